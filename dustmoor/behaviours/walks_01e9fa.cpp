#include "dustmoor/behaviours/walks_01e9fa.h"

// 0x01EA96
void start_behaviour_01ea96(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01ECEE
void walk_behaviour_01ecee(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01EE92
void walk_step_up_behaviour_01ee92(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F070
void slope_walk_behaviour_01f070(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F1B2
void slope_walk_behaviour_01f1b2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
