#include "dustmoor/motion/knockdowns_0459aa.h"

void motion_0459aa_mode_34(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_34_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_35(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
