// The mode routines of the boss command 0x0292A6 (type routine 0x0291B8):
// the leap in, the guard against near rider shots, the close action, the
// leap attack with its fan of bursts, and the defeat that leaps back and
// ends the stage (the command itself is declared with the other mode
// commands in mode_commands.h).
#pragma once

#include <cstdint>

// +0x72 lowered by one unless it is 0.
void tick_countdown_72(uint32_t record);
// The first live rider shot within -56..55 pixels of the box centre on both
// axes; it may turn the object toward it.
bool find_shot_near_box(uint32_t record);
// While the object stands below y 88, the first live rider within -48..47
// pixels of the box centre on both axes; it faces the rider.
bool find_player_near_box_when_low(uint32_t record);
void start_leap_after_wait(uint32_t record);

void object_0292a6_mode_0(uint32_t record);
void land_at_56_0292a6(uint32_t record);
void object_0292a6_mode_1(uint32_t record);
void object_0292a6_mode_1_state_0(uint32_t record);
void object_0292a6_mode_2(uint32_t record);
void object_0292a6_mode_2_state_1(uint32_t record);

void object_0292a6_mode_3_state_1(uint32_t record);
void object_0292a6_mode_3_state_2(uint32_t record);
void object_0292a6_mode_3_state_3(uint32_t record);
void object_0292a6_mode_3_state_4(uint32_t record);
void object_0292a6_mode_3_state_5(uint32_t record);
void aim_at_target_by_difficulty(uint32_t record);
void sweep_aim_between_bursts(uint32_t record);

void object_0292a6_mode_4(uint32_t record);
void object_0292a6_mode_4_state_0(uint32_t record);
