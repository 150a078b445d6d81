#include "dustmoor/motion/dying_04af92.h"

void motion_04af92_mode_32_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_32_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_34(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_34_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_34_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_36(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_36_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04af92_mode_36_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
