// The attack records that an object's parts carry.
#pragma once

#include <cstdint>

// The object loop's per-frame step of the attack records of a head's parts.
void run_part_attack_records(uint32_t head);
