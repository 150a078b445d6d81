#include "dustmoor/riders/later_rider_states.h"

void react_to_ground_kind_4(uint32_t /*main*/) {}      // not built yet
void set_player_state_28(uint32_t /*main*/) {}         // not built yet
