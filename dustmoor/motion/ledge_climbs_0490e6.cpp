#include "dustmoor/motion/ledge_climbs_0490e6.h"

void motion_0490e6_mode_8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_8_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_23(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void start_mode_23_jump(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_up_1152_after_animation(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void settle_and_next_state_with_part(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_up_1216(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_then_walk_by_result(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
