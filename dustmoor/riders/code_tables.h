// The player code's one computed jump: a routine address read from a table
// of the program data and run among the routines the player code can reach.
#pragma once

#include <cstdint>

// The program tables that go through the dispatch.
constexpr uint32_t player_routine_table = 0x04FD84;
constexpr uint32_t player_routine_table_after_stage = 0x04FF40;
constexpr uint32_t control_exit_table = 0x05073C;
constexpr uint32_t control_exit_table_riding = 0x05077C;
constexpr uint32_t movement_table_051f60 = 0x051F60;
constexpr uint32_t code_table_053e76 = 0x053E76;
constexpr uint32_t jump_table_054b66 = 0x054B66;
constexpr uint32_t jump_table_0010 = 0x054BA6;
constexpr uint32_t jump_table_0020 = 0x054BE6;
constexpr uint32_t part_routine_table = 0x0553CA;
constexpr uint32_t shot_state_table = 0x058BCE;
// The dispatch's own entry, which a table may name.
constexpr uint32_t code_table_dispatch = 0x054B5A;

// Runs the routine of entry (work cell & 15) of the table on the record in
// the object-address cell; the work cell's low word leaves as (index & 15) * 4,
// its upper word as it was. The done flag is cleared first. An entry that
// names no routine of the player code runs shot_state_fallback. Re-entries
// through an entry of the dispatch itself stop the program after 16.
void jump_through_code_table(uint32_t table); // 0x054B5A

// The routine at a 68000 address among those the tables may name, on a record.
void run_code_table_target(uint32_t address, uint32_t record);

// Entry 0x054C26: pose byte 1, player_state 25.
void player_step_054c26(uint32_t main); // 0x054C26
// Entry 0x054C34: a level above in reach starts the climb, else a jump up.
void player_step_054c34(uint32_t main); // 0x054C34
