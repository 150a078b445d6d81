// Engine 0x0459aa's jump, drop and fall: the airborne steps, the landing
// choice and modes 6 and 7.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void jump_airborne_step(uint32_t record, motion_probe_record& probe);
void drop_airborne_step(uint32_t record, motion_probe_record& probe);
void land_after_jump(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_6(uint32_t record, motion_probe_record& probe);
void launch_drop(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_7(uint32_t record, motion_probe_record& probe);
