// The attack records that an object's parts carry: per difficulty rank the
// first delay, the burst, the gap between shots, the least distance of the
// nearest player and the launch points by aiming direction.
#pragma once

#include <cstdint>

// The kind tags, the longs before an attack record.
constexpr uint32_t attack_kind_013882 = 0x013882;
constexpr uint32_t attack_kind_0139b8 = 0x0139B8;

// The object loop's per-frame step of the attack records of a head's parts.
void run_part_attack_records(uint32_t head);
// One frame of a running attack record of kind 0x013882.
void run_attack_record_013882(uint32_t head, uint32_t part);
