// Hit and dying modes 32/33 and 36/37 of engine 0x04b894.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"
#include "runtime/src/game_program/program_tables.h"

void motion_04b894_mode_32_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_3(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_4(uint32_t record, motion_probe_record& probe);
void knock_down_and_award_score(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_36_state_2(uint32_t record, motion_probe_record& probe);

// The knock-back's start: next state, killed bit cleared, facing right and
// stopped, the direction away from the shot in three records, and with a
// floor under the ground point a random chance to fall through floors down to
// 24 under it (sub-state 4 where the floor carries the mark 0x400, height
// mark byte +0x74).
void knock_back_set_up(uint32_t record, const motion_probe_record& probe);
// The flight of modes 32/33 without the stage-5 deep walls that keep a
// falling object going: results 3 and 6 are always probed again 8 lower.
void dying_flight_without_deep_walls(uint32_t record, const motion_probe_record& probe);
// One frame of the blink-out from the word countdown +0x74: rides a carrier
// under (dx, dy), sets or clears the blink bit 7 of +0x02 in the object and
// its second record from the pattern, and frees the record once the count
// has passed 0.
void blink_out_by_platform_pattern(uint32_t record, int16_t dx, int16_t dy);
// The blink bit of one frame from the pattern table (word count >> 4, bit
// count & 15 of the word countdown +0x74) in the object and its second
// record, the count down by 1, and the record freed once it has passed 0.
void blink_by_pattern(uint32_t record, const program_table_record& pattern_table);
