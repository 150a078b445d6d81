// The walking and climbing shooters of engine 0x04af92: objects of six
// records whose records +0x180 and +0x200 carry the aim.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04af92_mode_1(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_3(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_10(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_12(uint32_t record, motion_probe_record& probe);

// A killed object (+0x02 bit 3) enters mode 32 with its speeds and no dying
// bit; true then.
bool enter_mode_32_if_killed(uint32_t record);
// Bits 5-6 of +0x19 of every chain record that takes the map priority: 0x20,
// or 0x40 in stage 6 while the head is above y 143.
void set_chain_priority_for_stage_6(uint32_t head);
// The sort byte of the six records from the draw-order table by the head's y.
void set_draw_order_by_height(uint32_t head);
