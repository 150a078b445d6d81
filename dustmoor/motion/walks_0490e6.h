// Walks and slope walks of engine 0x0490e6, the step check and the turns.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_2(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_3(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_4(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_38(uint32_t record, motion_probe_record& probe);

// At a step ahead: a wall higher than 72 over the look-ahead point turns the
// object back into mode 1 on a floor, or lets it fall (mode 7) without one;
// a lower step is jumped (mode 5).
void check_step_ahead_then_turn_or_jump(uint32_t record, const motion_probe_record& probe);
// +0x26 negated in the object and its second and third records, then mode 1
// (or 2) from its set-up, stopped.
void turn_and_restart_mode_1(uint32_t record);
void turn_and_restart_mode_2(uint32_t record);
