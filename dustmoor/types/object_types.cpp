#include "dustmoor/types/object_types.h"

// 0x020ABE
void object_type_020abe(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02153E
void object_type_02153e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02164A
void object_type_02164a(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02215C
void object_type_02215c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x022D3E
void object_type_022d3e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x022DE0
void object_type_022de0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x022E88
void object_type_022e88(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025910
void object_type_025910(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02592C
void object_type_02592c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02595C
void object_type_02595c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025978
void object_type_025978(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025BBC
void object_type_025bbc(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025BD4
void object_type_025bd4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025BEC
void object_type_025bec(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C04
void object_type_025c04(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C1C
void object_type_025c1c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C34
void object_type_025c34(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C4C
void object_type_025c4c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0263A0
void object_type_0263a0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0263B4
void object_type_0263b4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0263F6
void object_type_0263f6(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028624
void object_type_028624(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028EE4
void object_type_028ee4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028F8C
void object_type_028f8c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028FF8
void object_type_028ff8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
void scene_horse_rider(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
