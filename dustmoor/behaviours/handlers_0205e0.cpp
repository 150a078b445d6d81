#include "dustmoor/behaviours/handlers_0205e0.h"

// 0x0205F4
void start_behaviour_0205f4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x0206A4
void walk_behaviour_0206a4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x020738
void slope_walk_behaviour_020738(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x0207E0
void slope_walk_behaviour_0207e0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x020888
void fall_behaviour_020888(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
