#include "dustmoor/behaviours/fall_and_land_handlers.h"

// 0x01C258
void fall_behaviour_01c258(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C28E
void land_behaviour_01c28e(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01DF1A
void land_behaviour_01df1a(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01E04E
void land_behaviour_01e04e(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F66E
void behaviour_01f66e(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
