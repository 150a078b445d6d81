// Test support: the program data of the automatic states 0x056B72-0x057240
// over rider_sequence_program_data(): the automatic-state code table leads
// through them in address order (the boarding of a carrier in states 0-12,
// the mount landing, the rest, the scene hold and the horse split in 13-15,
// the riderless horse in 16, the rider's own body in 17-19), with the kind
// states at the same indexes; the rest x of each rider kind; the pose offset
// of the riding poses; and a carrier record in sprite RAM.
#pragma once

#include <cstdint>

#include "tests/support/rider_data_sequences.h"

// The states' place in both code tables.
namespace auto_056b72 {
constexpr uint8_t head_for_carrier = 0;  // 0x056B72, continuing in 0x056B82 (+1)
constexpr uint8_t board_carrier = 1;     // 0x056C04
constexpr uint8_t wait_for_carrier = 2;  // 0x056C72
constexpr uint8_t stage_2_drop = 3;      // 0x056D3A
constexpr uint8_t after_pose_41 = 4;     // 0x056D48
constexpr uint8_t keep_body = 5;         // 0x056D6A
constexpr uint8_t script_45 = 6;         // 0x056DBC
constexpr uint8_t effect_at_pose = 7;    // 0x056DD8
constexpr uint8_t release_or_45 = 8;     // 0x056E18
constexpr uint8_t part_at_pose_185 = 9;  // 0x056E30
constexpr uint8_t release = 10;          // 0x056E4C
constexpr uint8_t drop_from_upper = 11;  // 0x056E70
constexpr uint8_t back_to_control = 12;  // 0x056ECA
constexpr uint8_t land_on_mount = 13;    // 0x056F3C
constexpr uint8_t ride_to_rest = 14;     // 0x057054
constexpr uint8_t hold_for_scene = 15;   // 0x057078
constexpr uint8_t stop_past_edge = 16;   // 0x05719E (the riderless horse)
constexpr uint8_t land_lying = 17;       // 0x0571C2 (the rider's body)
constexpr uint8_t stand_up = 18;         // 0x05721A
constexpr uint8_t take_main_back = 19;   // 0x057240
constexpr uint8_t steer_only = 20;       // 0x056B82 on its own
} // namespace auto_056b72

// The routine that each of the indexes 0-20 above holds.
constexpr uint32_t auto_056b72_routines[] = {
    0x056B72, 0x056C04, 0x056C72, 0x056D3A, 0x056D48, 0x056D6A, 0x056DBC, 0x056DD8, 0x056E18, 0x056E30, 0x056E4C,
    0x056E70, 0x056ECA, 0x056F3C, 0x057054, 0x057078, 0x05719E, 0x0571C2, 0x05721A, 0x057240, 0x056B82};

// The carrier record: a general slot of sprite RAM.
constexpr uint32_t carrier_record = 0x180400;
// Rest x of rider kind k (mounted_player_rest_y_by_kind, 0x0682D6).
constexpr uint16_t rest_x_of_kind(uint32_t k) { return uint16_t(250 + k); }
// The rider's offset from its horse in riding pose 205 + i (the pose offset
// table at 0x050C40, 4 bytes a pose from 202): (16 + i, 20 + i).
constexpr int16_t riding_offset_x(uint32_t i) { return int16_t(16 + i); }
constexpr int16_t riding_offset_y(uint32_t i) { return int16_t(20 + i); }

synthetic_program rider_auto_056b72_program_data();
