// Ledge climbs of modes 8 and 23 of engine 0x0490e6.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_8(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_8_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_23(uint32_t record, motion_probe_record& probe);
void start_mode_23_jump(uint32_t record, motion_probe_record& probe);
void launch_up_1152_after_animation(uint32_t record, motion_probe_record& probe);
void settle_and_next_state_with_part(uint32_t record, motion_probe_record& probe);
void launch_up_1216(uint32_t record, motion_probe_record& probe);
void land_then_walk_by_result(uint32_t record, motion_probe_record& probe);
