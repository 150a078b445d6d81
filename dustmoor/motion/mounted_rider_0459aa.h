// Engine 0x0459aa's mounted rider of mode 18.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_18(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_18_state_0(uint32_t record, motion_probe_record& probe);

// +0x26 turned toward +0x27 by at most the step +0x29 (the whole way when
// nearer); gives the new direction.
uint8_t turn_toward_aim_angle(uint32_t record);
// The rider put on its mount +0x40 at the offset of its direction, with the
// sort byte of its direction; the mount's +0x40 points back at it.
void sit_on_mount(uint32_t rider);
