// Shooter modes of engine 0x04b894: the stand-and-shoot mode 10, the riders
// of carriers (11, 20, 21) and the volleys of modes 24-29.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_10(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_10_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_11_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_11_state_1(uint32_t record, motion_probe_record& probe);
void ride_carrier_step(uint32_t record, motion_probe_record& probe);
void leave_carrier_into_walk(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_24(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_24_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_24_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_24_state_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_27(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_27_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_27_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_27_state_2(uint32_t record, motion_probe_record& probe);

// Bit 5 of +0x02 becomes bit 6 of +0x03.
void restore_layer_bit_from_flags(uint32_t record);
// The next state +0x73, sub-state +0x75 back to 0.
void next_state_clear_substate(uint32_t record);
