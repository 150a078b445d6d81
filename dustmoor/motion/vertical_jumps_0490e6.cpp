#include "dustmoor/motion/vertical_jumps_0490e6.h"

void motion_0490e6_mode_16(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_19_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_19_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_up_after_animation(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_19_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_9_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_9_state_1(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_9_state_2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_into_mode_14_15_or_38(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
