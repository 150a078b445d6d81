#include "dustmoor/objects/set_piece_commands.h"

// 0x0249D8
void become_platform_0249d8(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x025DD8
void wait_for_type_state_3(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x025DE6
void wait_12_frames(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x029166
void set_angle_mode_and_speed_029166(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0416A6
void run_set_piece_0416a6(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
