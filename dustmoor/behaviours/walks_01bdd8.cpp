#include "dustmoor/behaviours/walks_01bdd8.h"

// 0x01BDFC
void start_behaviour_01bdfc(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01BF10
void walk_behaviour_01bf10(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01BFC8
void slope_walk_behaviour_01bfc8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C084
void slope_walk_behaviour_01c084(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
