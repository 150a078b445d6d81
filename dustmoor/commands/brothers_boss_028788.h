// The mode routines of the brothers boss's command 0x028788: the paired
// entrance, the fight that brings a brother's script on a timer, and the two
// endings of a defeat (the command itself is declared with the other mode
// commands in mode_commands.h).
#pragma once

#include <cstdint>

void object_028788_mode_0(uint32_t record);
void object_028788_mode_1(uint32_t record);
void start_brother_countdown(uint32_t record);
void wait_for_player_then_resume(uint32_t record);
void start_brother_script_on_anim_end(uint32_t record);
void reset_state_when_anim_ends(uint32_t record);
// The brother's script: 0x028BC0 for the second kind (+0x43 not 0), else
// 0x028BC8, started with its first step.
void start_brother_script(uint32_t record);
// Whether one of the four player heads passes test_active_bits_60_03.
bool first_active_player_record();
void object_028788_mode_3(uint32_t record);
void object_028788_mode_3_state_0(uint32_t record);
void object_028788_mode_3_state_4(uint32_t record);
void object_028788_mode_3_state_5(uint32_t record);
void object_028788_mode_3_state_6(uint32_t record);
void object_028788_mode_3_state_7(uint32_t record);
