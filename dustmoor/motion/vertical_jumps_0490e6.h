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

// The timed leap of mode 16 (both engines): the column drawn with the
// register `random_input` in state 0, the wait and leap, the airborne step and
// the engine's `landing` in state 3.
void run_timed_leap(uint32_t record, motion_probe_record& probe, uint32_t* random_input,
                    void (*landing)(uint32_t, motion_probe_record&));
// Mode 9's fall (both engines): through floors while the row of y is at or
// above the mark +0x74, then down onto a floor (not onto result 5 unless
// `lands_on_result_5`): stopped, the next state and the chain's sort 32.
void fall_below_level_mark(uint32_t record, const motion_probe_record& probe, bool lands_on_result_5);
