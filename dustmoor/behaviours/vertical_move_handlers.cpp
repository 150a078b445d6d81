#include "dustmoor/behaviours/vertical_move_handlers.h"

// 0x01FB10
void vertical_move_behaviour_01fb10(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01FB54
void vertical_move_behaviour_01fb54(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
