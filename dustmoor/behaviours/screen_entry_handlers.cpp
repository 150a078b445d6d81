#include "dustmoor/behaviours/screen_entry_handlers.h"

// 0x01DF92
void behaviour_01df92(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FED8
void behaviour_01fed8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
