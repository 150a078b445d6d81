// Carrying and throwing of engine 0x0490e6: the take of a platform object
// (mode 25), the throw at the nearest player (modes 24 and 26) and the carry
// countdown of the walkers.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_24(uint32_t record, motion_probe_record& probe);
void run_throw_cycle(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_25(uint32_t record, motion_probe_record& probe);
void land_and_take_platform_object(uint32_t record, motion_probe_record& probe);

// A walker on its own ground: inside the throwing rectangle a carrier counts
// +0x72 down to mode 24; otherwise (and after the switch) the pick-up check.
void count_down_to_mode_24(uint32_t record, const motion_probe_record& probe);
// Carrying nothing, a platform object of surface kind 9 at the ground point
// makes the object take it: mode 25.
void board_platform_object(uint32_t record, const motion_probe_record& probe);
// The steps of the throw cycle's sub-states 2, 3 and 7, and its end.
void aim_throw_at_target_player(uint32_t record);
void throw_carried_object(uint32_t record);
void wait_for_next_platform_object(uint32_t record);
// The first platform object among the records 0x180900-0x180B80 whose x word
// lies within 96 of the object's: the object and its two next records face
// it. Whether one was found.
bool face_platform_object_within_96(uint32_t record);
void end_throw_cycle(uint32_t record);
