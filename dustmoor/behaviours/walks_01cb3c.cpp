#include "dustmoor/behaviours/walks_01cb3c.h"

// 0x01CBD8
void start_behaviour_01cbd8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01CD82
void walk_behaviour_01cd82(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01CFF2
void walk_behaviour_01cff2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01D21C
void slope_walk_behaviour_01d21c(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01D366
void slope_walk_behaviour_01d366(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01E0D8
void walk_behaviour_01e0d8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
