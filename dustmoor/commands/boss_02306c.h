// The mode routines of the boss command 0x02306C: the entrance, the attack in
// aim patterns and the death that ends the stage (the command itself is
// declared with the other mode commands in mode_commands.h).
#pragma once

#include <cstdint>

void object_02306c_mode_0(uint32_t record);
void boss_02306c_step(uint32_t record);
void object_02306c_mode_1(uint32_t record);
void aim_parts_from_pattern_tables(uint32_t record);
void object_02306c_mode_1_state_2(uint32_t record);
void object_02306c_mode_1_state_3(uint32_t record);
void object_02306c_mode_1_state_4(uint32_t record);
void object_02306c_mode_2(uint32_t record);
void land_and_bounce_up(uint32_t record);
void land_when_falling(uint32_t record);
void object_02306c_mode_2_state_6(uint32_t record);
void object_02306c_mode_2_state_7(uint32_t record);
