// The steps that carry a dying object of the behaviour tables through its
// knock-back: the shared set-ups (the hit flag, the parts' ended bits, the
// diagonal launch, the chosen object script), the flights that bounce once
// and the landings that settle and start the blink countdown 63. Each state
// step takes the object and its probe record for the frame and advances the
// state +0x73 when its landing happens.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// state + 1; the killed bit (+0x02 bit 3) cleared; facing right; stopped;
// +0x16 := 0.
void next_state_clear_hit_flag(uint32_t record);
// The part that follows the record: +0x80 when the byte +0x40 is not 0,
// else +0x100.
uint32_t following_part(uint32_t record);
// Bit 2 of +0x16 cleared in the record and its following part.
void clear_anim_end_with_part(uint32_t record);
// +0x75 := 0; a launch at angle 32 facing left, else 224, at speed 1600.
void launch_diagonal_by_facing(uint32_t record);
// The object script chosen by +0x42 (2, 3, else by the stage and +0x03
// bit 5) started and stepped once.
void start_chosen_object_script(uint32_t record);

// The knock-back flight from (ground x, -16): through floors marked 0x400
// down to the height byte +0x74 while +0x75 is set; on landing pose 20
// (result 4) or 24 (not in mode 32), then a hop.
void death_flight_step(uint32_t record, motion_probe_record& probe);
// After the hop: settles on a floor, then the blink countdown 63.
void death_landing_step(uint32_t record, motion_probe_record& probe);
// Falls onto a floor of result 0-7, a result-3 floor with another 8 lower
// letting it fall on: state 2 bounces, state 3 settles.
void death_01c574_state_2(uint32_t record, motion_probe_record& probe);
void death_01c574_state_3(uint32_t record, motion_probe_record& probe);
void death_01c716_state_2(uint32_t record, motion_probe_record& probe);
void death_01c716_state_3(uint32_t record, motion_probe_record& probe);
// The fixed floor at height 152: a bounce, then the settle.
void bounce_at_height_152(uint32_t record, motion_probe_record& probe);
void land_at_height_152(uint32_t record, motion_probe_record& probe);
// The fixed floor at 24 (120 in stage 1): the record switches scroll pairs
// and hops straight up at 384.
void bounce_and_switch_scroll_pair(uint32_t record, motion_probe_record& probe);
