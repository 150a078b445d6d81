#include "dustmoor/behaviours/two_stage_leaps.h"

// 0x01D894
void leap_behaviour_01d894(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01DADE
void leap_behaviour_01dade(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F6DE
void behaviour_01f6de(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01F930
void behaviour_01f930(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
