#include "dustmoor/behaviours/leap_handlers.h"

// 0x01C35A
void leap_behaviour_01c35a(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F2F2
void leap_behaviour_01f2f2(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F4BE
void behaviour_01f4be(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F55E
void behaviour_01f55e(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
