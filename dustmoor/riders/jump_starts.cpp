#include "dustmoor/riders/jump_starts.h"

void start_player_high_jump(uint32_t /*main*/) {} // not built yet
void start_player_jump_from_step(uint32_t /*main*/, uint16_t /*x_speed*/, uint16_t /*y_speed*/, uint8_t /*kind*/) {} // not built yet
