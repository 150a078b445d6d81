// The behaviour tables' death handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// These handlers share one signature, so one kind of function pointer can hold any of them. The
// record is passed as a number, not a C++ pointer, and the probe by non-const reference, so a
// handler may change it for whoever reads it next. Nothing is returned: a caller learns the
// outcome from the state a handler leaves behind.
void death_behaviour_01c500(uint32_t record, motion_probe_record& probe);
void death_behaviour_01c574(uint32_t record, motion_probe_record& probe);
void death_behaviour_01c716(uint32_t record, motion_probe_record& probe);
void death_behaviour_01c8c8(uint32_t record, motion_probe_record& probe);
void death_behaviour_01c8f4(uint32_t record, motion_probe_record& probe);
void death_behaviour_01c96a(uint32_t record, motion_probe_record& probe);
void death_behaviour_01ca3c(uint32_t record, motion_probe_record& probe);
void death_behaviour_01e1ce(uint32_t record, motion_probe_record& probe);
void death_behaviour_01e582(uint32_t record, motion_probe_record& probe);
void death_behaviour_01e668(uint32_t record, motion_probe_record& probe);
void death_behaviour_01e6b8(uint32_t record, motion_probe_record& probe);
void death_behaviour_02003a(uint32_t record, motion_probe_record& probe);
void death_behaviour_0203aa(uint32_t record, motion_probe_record& probe);
void death_behaviour_0204e4(uint32_t record, motion_probe_record& probe);
