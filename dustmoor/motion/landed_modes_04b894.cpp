#include "dustmoor/motion/landed_modes_04b894.h"

void motion_04b894_mode_14_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_14_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_15_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_15_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
