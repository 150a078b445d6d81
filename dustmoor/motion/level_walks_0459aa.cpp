#include "dustmoor/motion/level_walks_0459aa.h"

void motion_0459aa_mode_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
