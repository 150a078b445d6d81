#include "dustmoor/behaviours/step_over_handlers.h"

// 0x01FDDE
void behaviour_01fdde(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FF74
void behaviour_01ff74(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FFCE
void behaviour_01ffce(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
