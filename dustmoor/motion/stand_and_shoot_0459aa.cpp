#include "dustmoor/motion/stand_and_shoot_0459aa.h"

void motion_0459aa_mode_10(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
