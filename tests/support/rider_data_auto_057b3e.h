// Test support: the program data of the automatic states 0x057B3E-0x05818C
// over rider_sequence_program_data() and the body data of
// rider_body_program() (poses and pose scripts): the goal x and map x of each rider kind,
// the object script the goal pose starts (one stop record), and code-table
// entries that lead through the states in address order.
#pragma once

#include <cstdint>

#include "tests/support/rider_data.h"
#include "tests/support/rider_data_sequences.h"

// The body data's pose record table and pose script table (the block's +0x4C
// and auxiliary +0x24), as rider_data_bodies.h has them.
constexpr uint32_t auto_057b3e_pose_table = 0x0B0000;
constexpr uint32_t auto_057b3e_script_table = 0x0B0800;
// Pose scripts 2, 3, 9 and 10 (the ones the states start) each show pose
// script_pose(s), so the pose number the block keeps tells them apart.
constexpr uint16_t script_pose(uint8_t s) { return uint16_t(100 + s); }

constexpr uint32_t rider_goal_x_table = 0x057D6A;
constexpr uint32_t rider_map_x_table = 0x057E4E;
constexpr uint32_t goal_pose_script = 0x057CC8;

// Goal x and map x of rider kind k.
constexpr uint16_t rider_goal_x_of_kind[4] = {240, 260, 120, 100};
constexpr uint16_t rider_map_x_of_kind[4] = {1300, 1320, 1340, 1360};

// The automatic state that leads to each routine: the walks and hand-backs
// from 30, the edge run and map places at 39-41 (0x057DBA hands on to 40),
// the jumps, falls and walks off at 69-85 (the states they hand on to by
// number, 71, 72, 75, 78, 82 and 83, are the routines that follow them).
constexpr routine_entry states_057b3e[] = {
    {30, 0x057B3E}, {31, 0x057BAC}, {32, 0x057C04}, {33, 0x057C54}, {34, 0x057C88}, {35, 0x057CD0},
    {36, 0x057CDC}, {37, 0x057D3E}, {38, 0x057D72}, {39, 0x057DBA}, {40, 0x057DCA}, {41, 0x057E56},
    {69, 0x057E80}, {70, 0x057E94}, {71, 0x057EB4}, {72, 0x057F14}, {73, 0x057F60}, {74, 0x057F86},
    {75, 0x057FA6}, {76, 0x057FC8}, {77, 0x057FD4}, {78, 0x058018}, {79, 0x058076}, {80, 0x0580BE},
    {81, 0x058104}, {82, 0x05812A}, {83, 0x058158}, {84, 0x058184}, {85, 0x05818C},
};
constexpr uint8_t state_of(uint32_t routine) { return index_of_routine(states_057b3e, routine, 0); }
// The kind-state index that leads to the ground step 0x05818C.
constexpr uint8_t kind_state_05818c = 9;

// Both programs' data with the tables, the script and the entries above.
synthetic_program rider_auto_057b3e_program_data();
