#include "dustmoor/motion/mounted_rider_0459aa.h"

void motion_0459aa_mode_18(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_18_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
