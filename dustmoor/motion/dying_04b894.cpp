#include "dustmoor/motion/dying_04b894.h"

void motion_04b894_mode_32_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_32_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_32_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_32_state_3(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_32_state_4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void knock_down_and_award_score(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_04b894_mode_36_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
