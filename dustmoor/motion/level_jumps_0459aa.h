// Engine 0x0459aa's jumps to the level above (mode 8) and below (mode 9) and
// their states.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_8(uint32_t record, motion_probe_record& probe);
void stand_for_jump_8(uint32_t record, motion_probe_record& probe);
void launch_up_1152(uint32_t record, motion_probe_record& probe);
void land_with_part_or_mode_17(uint32_t record, motion_probe_record& probe);
void land_by_terrain_result(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_9(uint32_t record, motion_probe_record& probe);
void stand_for_jump_9(uint32_t record, motion_probe_record& probe);
void launch_jump_9(uint32_t record, motion_probe_record& probe);
void fall_below_launch_height(uint32_t record, motion_probe_record& probe);
