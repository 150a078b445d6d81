#include "dustmoor/motion/jumps_0459aa.h"

void jump_airborne_step(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void drop_airborne_step(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_after_jump(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_6(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_drop(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_7(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
