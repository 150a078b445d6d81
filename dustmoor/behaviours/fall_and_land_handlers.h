// The behaviour tables' fall and land handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void fall_behaviour_01c258(uint32_t record, motion_probe_record& probe);
void land_behaviour_01c28e(uint32_t record, motion_probe_record& probe);
void land_behaviour_01df1a(uint32_t record, motion_probe_record& probe);
void land_behaviour_01e04e(uint32_t record, motion_probe_record& probe);
void behaviour_01f66e(uint32_t record, motion_probe_record& probe);
