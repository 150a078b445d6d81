#include "dustmoor/behaviours/hop_handlers.h"

// 0x01DB96
void contact_behaviour_01db96(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01DE08
void contact_behaviour_01de08(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F9E8
void behaviour_01f9e8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FCF6
void behaviour_01fcf6(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
