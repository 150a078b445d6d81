// Routines of the object damage subsystem that the attack records call.
#pragma once

#include <cstdint>

// The part's countdown and shots for the difficulty; the attack runs.
void arm_part_attack_record(uint32_t part, uint32_t attack_record);
