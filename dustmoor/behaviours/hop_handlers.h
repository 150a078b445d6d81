// The behaviour tables' hop handlers with player contact.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void contact_behaviour_01db96(uint32_t record, motion_probe_record& probe);
void contact_behaviour_01de08(uint32_t record, motion_probe_record& probe);
void behaviour_01f9e8(uint32_t record, motion_probe_record& probe);
void behaviour_01fcf6(uint32_t record, motion_probe_record& probe);
