// Test support: the riders' program data over object_program_data() and
// player blocks set up through the checked accessors of runtime/src/ram_access.h.
// The code tables that the player code dispatches through are present and
// hold 0 (no routine) until a test puts a routine address into an entry.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tests/support/object_data.h"

// The code tables of the player code's dispatch and the entries they hold.
constexpr uint32_t rider_routine_table = 0x04FD84;
constexpr uint32_t rider_routine_table_after_stage = 0x04FF40;
constexpr uint32_t rider_exit_table = 0x05073C;
constexpr uint32_t rider_exit_table_riding = 0x05077C;
constexpr uint32_t rider_movement_table = 0x051F60;
constexpr uint32_t rider_action_table = 0x053E76;
constexpr uint32_t rider_dispatch_entry = 0x054B5A; // the dispatch's own bytes, read as a table on re-entry
constexpr uint32_t rider_part_table = 0x0553CA;
constexpr uint32_t rider_shot_table = 0x058BCE;
constexpr uint32_t rider_scale_table = 0x0134C0;
constexpr uint32_t rider_pose_offset_tables = 0x0505CA; // 0x0505CA, 0x0505E2, 0x0505EE
constexpr uint32_t rider_sound_bytes = 0x054ACA;

// object_program_data() with every table above present: the code tables and
// the dispatch's own 64 bytes zero, scale_table entry i = 0x40 + i for
// i = 0-127, the pose offset tables zero, the rider sound bytes 0x054ACA-0x054AD1
// zero.
synthetic_program rider_program_data();

// Entry `index` of a code table: a 68000 routine address.
void put_code_entry(synthetic_program& program, uint32_t table, uint32_t index, uint32_t routine);

// A player in play in block n: +0x02 = 0x11, its player number, +0x3B = 5,
// the player_stats record 0x104200 + 0x40 n, its shot records from
// 0x182880 + 0x400 n, height offset -33, half width 8, the routine and state,
// and x, y in whole pixels. Every other byte of the block is 0.
void put_player_in_play(uint32_t n, uint8_t routine, uint8_t state, int16_t x = 200, int16_t y = 100);
// The six records of block n are all zero.
void clear_player_block(uint32_t n);
