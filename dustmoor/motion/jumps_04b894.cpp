#include "dustmoor/motion/jumps_04b894.h"

void motion_04b894_mode_5_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_5_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_5_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_22_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_22_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_6(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_6_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_6_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_7(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void airborne_step_with_fall_cap(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
