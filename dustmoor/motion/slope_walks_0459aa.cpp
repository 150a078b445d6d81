#include "dustmoor/motion/slope_walks_0459aa.h"

void motion_0459aa_mode_3(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
