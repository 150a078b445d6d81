#include "dustmoor/motion/leap_and_attack_04b894.h"

void motion_04b894_mode_16(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_16_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_16_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_16_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_30(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_34(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_34_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_34_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
