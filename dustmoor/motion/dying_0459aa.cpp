#include "dustmoor/motion/dying_0459aa.h"

void motion_0459aa_mode_32_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_32_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_dying_state_4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_36_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_36_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_42_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_42_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_42_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_42_state_3(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
