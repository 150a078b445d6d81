#include "dustmoor/motion/walks_0490e6.h"

void motion_0490e6_mode_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_3(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_38(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
