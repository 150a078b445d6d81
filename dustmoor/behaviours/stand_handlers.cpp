#include "dustmoor/behaviours/stand_handlers.h"

// 0x01DCCA
void stand_behaviour_01dcca(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01DDA0
void stand_behaviour_01dda0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FBC0
void stand_pose_12_behaviour_01fbc0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FC92
void stand_pose_13_behaviour_01fc92(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
