#include "dustmoor/behaviours/death_handlers.h"

// 0x01C500
void death_behaviour_01c500(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C574
void death_behaviour_01c574(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C716
void death_behaviour_01c716(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C8C8
void death_behaviour_01c8c8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C8F4
void death_behaviour_01c8f4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01C96A
void death_behaviour_01c96a(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01CA3C
void death_behaviour_01ca3c(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01E1CE
void death_behaviour_01e1ce(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01E582
void death_behaviour_01e582(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01E668
void death_behaviour_01e668(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x01E6B8
void death_behaviour_01e6b8(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x02003A
void death_behaviour_02003a(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x0203AA
void death_behaviour_0203aa(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
// 0x0204E4
void death_behaviour_0204e4(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
