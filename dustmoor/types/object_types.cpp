#include "dustmoor/types/object_types.h"

// 0x02497E
void object_type_02497e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0249EE
void object_type_0249ee(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024A0E
void object_type_024a0e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024A2E
void object_type_024a2e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024B84
void object_type_024b84(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024BCC
void object_type_024bcc(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024C44
void object_type_024c44(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024CA0
void object_type_024ca0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0260E4
void object_type_0260e4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026268
void object_type_026268(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026322
void object_type_026322(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026430
void object_type_026430(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0265AE
void object_type_0265ae(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0267A2
void object_type_0267a2(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0269BE
void object_type_0269be(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026B46
void object_type_026b46(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026C62
void object_type_026c62(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026D3E
void object_type_026d3e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x026DFA
void object_type_026dfa(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
