// Test support: the program data of the automatic states of the scene walks,
// the walk to the horse and the picked rider's scene events, over
// rider_sequence_program_data(): both code tables leading through those states,
// the two object scripts they start (each a single stop record), and a special
// object record that both scene pointers name.
#pragma once

#include <cstdint>

#include "tests/support/rider_data_sequences.h"

// The object scripts started on the rider (0x058418) and on the special object
// in script_pointer_10615c (0x05892E).
constexpr uint32_t mount_wait_script = 0x058418;
constexpr uint32_t special_object_script = 0x05892E;

// code_table_0569fa: the player_state values of the scene walk and the mount.
constexpr uint8_t state_walk_end = 85;     // 0x058206
constexpr uint8_t state_walk_setup = 86;   // 0x05823A
constexpr uint8_t state_walk_left = 87;    // 0x0582D8 (the value 0x058380 writes)
constexpr uint8_t state_walk_delay = 88;   // 0x058380
constexpr uint8_t state_steer = 91;        // 0x05839C
constexpr uint8_t state_mount_height = 92; // 0x0583E0
constexpr uint8_t state_scene_object = 93; // 0x058420
constexpr uint8_t state_hand_back = 27;    // 0x05823A again: the value 0x058420 writes

// code_table_05846a, by kind-state index; each routine's fixed targets
// (5 and 13 of select_auto_state, 3, 6, 8, 10 and 22) lead on through it.
constexpr routine_entry kind_states_058206[] = {
    {0, 0x058572},  {1, 0x05855C},  {2, 0x0584C6},  {3, 0x0585E4},  {4, 0x0586BC},  {5, 0x05873C},
    {6, 0x0588F4},  {7, 0x05890A},  {8, 0x058936},  {9, 0x058958},  {10, 0x05898C}, {11, 0x0589B0},
    {12, 0x058850}, {13, 0x058864}, {14, 0x058894}, {15, 0x0588D6}, {16, 0x058886}, {17, 0x0587E0},
    {18, 0x0587FA}, {19, 0x05882E}, {21, 0x0589E6}, {22, 0x058A02},
};
// The kind-state index of a routine of the table above.
uint8_t kind_index_of(uint32_t routine);

// Pose tables for the states' poses: every pose number names a one-part pose
// and every script number a script that shows pose 0, held.
constexpr uint32_t auto_pose_table = 0x0B0000;   // 512 longs
constexpr uint32_t auto_script_table = 0x0B0800; // 256 longs

// rider_sequence_program_data() with the two code tables above, the two
// scripts and the pose tables.
synthetic_program rider_auto_058206_program_data();
// Player n in play as put_player_in_play puts it, with the pose tables above.
void put_rider_in_play(uint32_t n, uint8_t routine, uint8_t state, int16_t x = 200, int16_t y = 100);

// Puts the special object in play at `special_object` (status 1, x, its state
// +0x31 and phase +0x73) and names it in both scene pointers.
void put_special_object(uint16_t x, uint8_t state = 0, uint8_t phase = 0);
