#include "dustmoor/motion/shooters_04af92.h"

void motion_04af92_mode_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_3(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_10(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_12(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
