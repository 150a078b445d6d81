// Hit and dying modes 32/33 of engine 0x0490e6, and the dying flight and the
// blink-out that its knock-down modes share.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_32(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_32_state_0(uint32_t record, motion_probe_record& probe);
void launch_hit_flight(uint32_t record, motion_probe_record& probe);
void hit_flight_and_landing(uint32_t record, motion_probe_record& probe);
void blink_away_by_flicker_pattern(uint32_t record, motion_probe_record& probe);

// The flight of a dying object from its probe point (ground x, -24): through
// floors down to its height mark +0x74 when the sub-state +0x75 is set, then
// down onto a floor of result 0-7 (result 3 only where the point 8 lower is
// clear of the wall). On landing: the landing pose, stood on the floor,
// stopped, the next state. `landing_poses` gives modes 36/37's poses (33 on
// result 4, else 37, with +0x16 0); without it only result 4 sets pose 33 and
// the ended bits of two records are cleared.
void dying_flight_0490e6(uint32_t record, const motion_probe_record& probe, bool landing_poses);
