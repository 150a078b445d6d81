#include "dustmoor/motion/level_jumps_0459aa.h"

void motion_0459aa_mode_8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void stand_for_jump_8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_up_1152(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_with_part_or_mode_17(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void land_by_terrain_result(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0459aa_mode_9(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void stand_for_jump_9(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_jump_9(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void fall_below_launch_height(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
