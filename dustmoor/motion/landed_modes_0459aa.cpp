#include "dustmoor/motion/landed_modes_0459aa.h"

void motion_0459aa_mode_14_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_15(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_16(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_or_fall_into_mode_14_15_38(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_17(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
