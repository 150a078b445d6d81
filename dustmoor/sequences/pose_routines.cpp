#include "dustmoor/sequences/pose_routines.h"

void run_player_auto_state(uint32_t /*body*/) {} // not built yet
void run_player_kind_state(uint32_t /*main*/) {} // not built yet
