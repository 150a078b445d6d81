#include "dustmoor/motion/modes_19_23_38_0459aa.h"

void motion_0459aa_mode_19(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_23(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void stand_for_jump_23(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_38(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
