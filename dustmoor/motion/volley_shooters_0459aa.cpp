#include "dustmoor/motion/volley_shooters_0459aa.h"

void motion_0459aa_mode_24(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_24_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void walk_by_terrain_result(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_27(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void stand_for_volley_27(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void wait_rest_countdown(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_28(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_43(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_43_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
