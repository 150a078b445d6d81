// The behaviour tables' jump handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void jump_behaviour_01c140(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01c210(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01d4ae(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01d63a(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01d6e8(uint32_t record, motion_probe_record& probe);
void fall_behaviour_01d816(uint32_t record, motion_probe_record& probe);
