// Hit and dying modes 32/33 of engine 0x0490e6.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_32(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_32_state_0(uint32_t record, motion_probe_record& probe);
void launch_hit_flight(uint32_t record, motion_probe_record& probe);
void hit_flight_and_landing(uint32_t record, motion_probe_record& probe);
void blink_away_by_flicker_pattern(uint32_t record, motion_probe_record& probe);
