// The mode routines of the boss command 0x021A72 (type routine 0x02194A):
// the entry, the walk that turns at the screen's edges and throws in the
// middle of the picture, the aimed fire, the jump and the defeat that walks
// off the picture and ends the stage (the command itself is declared with
// the other mode commands in mode_commands.h). Most steps first turn a kill
// mark into the defeat pose (finish_boss_on_kill_mark) and leave for mode 5
// once the type state has bit 7 set.
#pragma once

#include <cstdint>

// Mode 5 once +0x31 has bit 7 set: true when it entered it.
bool enter_mode_5_when_defeated(uint32_t record);
// Bit n - 1 for player n whose head has +0x60 bit 6 and +0x03 bit 4 set.
uint8_t live_player_mask();

void object_021a72_mode_0(uint32_t record);
void stop_and_start_script_021b48(uint32_t record);

void object_021a72_mode_2(uint32_t record);
void turn_at_screen_edge(uint32_t record);
void stop_mid_screen_and_throw(uint32_t record);

void object_021a72_mode_3(uint32_t record);
void aim_and_count_down_021a72(uint32_t record);
void read_attack_flags_021a72(uint32_t record);
void aim_again_021a72(uint32_t record);

void object_021a72_mode_4(uint32_t record);
void resume_7_records_when_falling(uint32_t record);
void land_at_64_and_choose_mode(uint32_t record);

void object_021a72_mode_5(uint32_t record);
void walk_off_after_animation(uint32_t record);
void end_scene_ride_off_screen(uint32_t record);
