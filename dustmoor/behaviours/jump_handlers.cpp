#include "dustmoor/behaviours/jump_handlers.h"

// 0x01C140
void jump_behaviour_01c140(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C210
void jump_behaviour_01c210(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01D4AE
void jump_behaviour_01d4ae(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01D63A
void jump_behaviour_01d63a(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01D6E8
void jump_behaviour_01d6e8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01D816
void fall_behaviour_01d816(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
