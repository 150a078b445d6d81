// Walks, slopes and vertical moves of engine 0x04b894.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_3(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_4(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_12(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_13(uint32_t record, motion_probe_record& probe);

// Inside the rectangle of 0x04720E (while the byte 0x105856 is 0) the
// countdown +0x72 runs to mode 24; else, while the wave flag allows it, an
// object at the picture's side turns back inward into mode 1.
void turn_back_at_screen_edge_04b894(uint32_t record);
// While `counts`, the countdown +0x72 of 0 or 1 gives mode 24 (else it
// counts down); otherwise, or still counting, the turn at the picture's side
// while the wave flag allows it.
void count_down_to_mode_24_or_turn_at_edge(uint32_t record, bool counts);
// Inside the rectangle the countdown +0x72 runs to mode 27.
void count_down_to_mode_27_in_rect(uint32_t record);
