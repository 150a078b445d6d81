#include "dustmoor/motion/shooters_0459aa.h"

void motion_0459aa_mode_20(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_20_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_21(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void leave_volley_for_walk(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_30(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void fixed_aim_volley_cycle(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
