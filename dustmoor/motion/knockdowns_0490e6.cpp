#include "dustmoor/motion/knockdowns_0490e6.h"

void motion_0490e6_mode_34(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_34_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void knockdown_flight_step(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_35(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_36(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void fall_and_land_with_pose(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void move_parts_until_anim_end_entry(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void move_parts_and_blink_entry(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
