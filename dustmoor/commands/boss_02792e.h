// The mode routines of the boss command 0x02792E (type routine 0x027852):
// the entrance that lists the type-0xEA records it takes cover behind, the
// firing from spot to spot (modes 1 and 5), the jump, the walk to cover, the
// drop when badly wounded and the defeat (the command itself is declared with
// the other mode commands in mode_commands.h). The command acts on the head
// and its parts 1-3, "the four records".
#pragma once

#include <cstdint>

void list_type_ea_objects();
void update_cover_flag(uint32_t record);

void object_02792e_mode_0(uint32_t record);
void object_02792e_mode_0_state_1(uint32_t record);
void object_02792e_mode_0_state_2(uint32_t record);
void object_02792e_mode_3(uint32_t record);
void object_02792e_mode_3_state_0(uint32_t record);
void fall_fourth_part_to_floor(uint32_t record);

void aim_clamped_80_176(uint32_t record);
void aim_clamped_64_192(uint32_t record);
void duck_or_jump_02792e(uint32_t record);
void set_aim_countdown_by_difficulty(uint32_t record);
void object_02792e_mode_1_state_0(uint32_t record);
void object_02792e_mode_1_state_1(uint32_t record);
void object_02792e_mode_1_state_2(uint32_t record);
void object_02792e_mode_1_state_3(uint32_t record);
void object_02792e_mode_1_state_5(uint32_t record);
void object_02792e_mode_1_state_6(uint32_t record);
void object_02792e_mode_1_state_7(uint32_t record);
void object_02792e_mode_5(uint32_t record);
void object_02792e_mode_5_state_0(uint32_t record);
void object_02792e_mode_5_state_1(uint32_t record);
void object_02792e_mode_5_state_2(uint32_t record);
void object_02792e_mode_5_state_5(uint32_t record);
void object_02792e_mode_5_state_6(uint32_t record);

void object_02792e_mode_2_state_0(uint32_t record);
void object_02792e_mode_2_state_1(uint32_t record);
void object_02792e_mode_2_state_2(uint32_t record);
void object_02792e_mode_2_state_3(uint32_t record);
void object_02792e_mode_2_state_4(uint32_t record);
void object_02792e_mode_4_state_0(uint32_t record);
void object_02792e_mode_4_state_1(uint32_t record);
void object_02792e_mode_4_state_2(uint32_t record);
void object_02792e_mode_6(uint32_t record);
void object_02792e_mode_6_state_0(uint32_t record);
void object_02792e_mode_6_state_1(uint32_t record);
void object_02792e_mode_6_state_3(uint32_t record);
void object_02792e_mode_6_state_4(uint32_t record);
void object_02792e_mode_6_state_5(uint32_t record);
void object_02792e_mode_6_state_6(uint32_t record);
