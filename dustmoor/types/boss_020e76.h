// The boss that comes down, summons into spawn groups 1 and 2, aims over a
// clamped arc and, defeated, falls, bounces and ends the stage: the mode
// routines of its command 0x020F3E (its type routine and the command are
// declared with the other types in object_types.h).
#pragma once

#include <cstdint>

void object_020f3e_mode_0(uint32_t record);
void object_020f3e_mode_0_state_3(uint32_t record);
void object_020f3e_mode_0_state_4(uint32_t record);
void object_020f3e_mode_1(uint32_t record);
void object_020f3e_mode_1_state_1(uint32_t record);
void object_020f3e_mode_1_state_2(uint32_t record);
void object_020f3e_mode_1_state_6(uint32_t record);
void object_020f3e_mode_2(uint32_t record);
void object_020f3e_mode_2_state_0(uint32_t record);
void enter_object_020f3e_mode_1(uint32_t record);
void object_020f3e_mode_3(uint32_t record);
void object_020f3e_mode_3_state_0(uint32_t record);
void object_020f3e_mode_3_state_2(uint32_t record);
void object_020f3e_mode_3_state_3(uint32_t record);
