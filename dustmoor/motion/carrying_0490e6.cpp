#include "dustmoor/motion/carrying_0490e6.h"

void motion_0490e6_mode_24(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void run_throw_cycle(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_25(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_and_take_platform_object(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
