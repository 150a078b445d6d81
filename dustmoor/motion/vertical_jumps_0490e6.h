// Vertical jumps of engine 0x0490e6: mode 16 and the states of the inline
// modes 9 and 19 (also run by engine 0x0459aa).
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_16(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_19_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_19_state_1(uint32_t record, motion_probe_record& probe);
void launch_up_after_animation(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_19_state_2(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_9_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_9_state_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_9_state_2(uint32_t record, motion_probe_record& probe);
void land_into_mode_14_15_or_38(uint32_t record, motion_probe_record& probe);
