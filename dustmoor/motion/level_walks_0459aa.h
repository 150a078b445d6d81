// Engine 0x0459aa's level walks: the start mode, the walk and the walk on
// result-4 ground, and the steps its walking and landing handlers share.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_2(uint32_t record, motion_probe_record& probe);

// At a step: a jump over it (mode 5) when the point 72 above the look-ahead
// point is free of a step; else, on a floor, mode 8 on its mark 0x200, 9 on
// 0x400, or the object reversed into mode 1; without a floor a fall (mode 7).
void check_step_ahead_with_jump_flags(uint32_t record, const motion_probe_record& probe);
// Mode 8 on the result word's mark 0x200, else 9 on 0x400, else 5.
void set_motion_jump_mode(uint16_t result_word, uint32_t record);
// Mode 23 on the mark 0x200, else 9 on 0x400, else 22.
void set_motion_mode_22_23_or_9(uint16_t result_word, uint32_t record);
void set_motion_mode_18(uint32_t record);
// At the last two pixels of a 32-pixel column a random chance of a jump to
// the marked level (8 up, 9 down); else the screen-edge turn.
void try_jump_8_or_9_else_turn(uint16_t result_word, uint32_t record);
// The same chance of mode 9 or 23.
void try_jump_9_or_23_else_turn(uint16_t result_word, uint32_t record);
// Inside the rectangle +0x72 of 0 or 1 gives mode 24, else it counts down;
// then, while the wave flag allows it, the object at a side of the picture
// turns inward into mode 1.
void turn_back_at_screen_edge(uint32_t record);
