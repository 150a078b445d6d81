// Knock-down modes 34-37 of engine 0x0490e6.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_34(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_34_state_0(uint32_t record, motion_probe_record& probe);
void knockdown_flight_step(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_35(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_36(uint32_t record, motion_probe_record& probe);
void fall_and_land_with_pose(uint32_t record, motion_probe_record& probe);
void move_parts_until_anim_end_entry(uint32_t record, motion_probe_record& probe);
void move_parts_and_blink_entry(uint32_t record, motion_probe_record& probe);
