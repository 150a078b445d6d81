#include "dustmoor/behaviours/behaviour_tables.h"

// 0x01BDBE
void enter_behaviour_table_01bdd8(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
void enter_behaviour_table_01c4d8(uint32_t /*head*/, uint32_t /*state4*/) {} // not built yet
// 0x01CAF8
void enter_behaviour_table_01cb3c(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x01E9C6
void enter_behaviour_table_01e9fa(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0205C6
void enter_behaviour_table_0205e0(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
