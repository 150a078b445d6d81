// The behaviour tables' stand handlers: the object stops and stands up on
// the floor with pose 12 or 13, stands until an animation has run (its own,
// riding a carrier, or its third record's) and then takes the mode the
// terrain under it calls for. Each takes the object and its probe record
// for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void stand_behaviour_01dcca(uint32_t record, motion_probe_record& probe);
void stand_behaviour_01dda0(uint32_t record, motion_probe_record& probe);
void stand_pose_12_behaviour_01fbc0(uint32_t record, motion_probe_record& probe);
void stand_pose_13_behaviour_01fc92(uint32_t record, motion_probe_record& probe);

// The first one's stand-up: stopped; on a floor (not result 5) the carrier's
// motion, the next state, the height step, +0x60 bit 7 cleared and pose 12;
// else mode 7.
void land_with_pose_12(uint32_t record, const motion_probe_record& probe);
