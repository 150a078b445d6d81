#include "dustmoor/motion/walks_04b894.h"

void motion_04b894_mode_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_3(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_12(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_13(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
