#include "dustmoor/riders/climbing.h"

void wait_to_jump(uint32_t /*main*/) {} // not built yet
void wait_then_climb(uint32_t /*main*/) {} // not built yet
void choose_climb_pose(uint32_t /*main*/) {} // not built yet
void launch_player_upward(uint32_t /*main*/) {} // not built yet
void fly_player_climb(uint32_t /*main*/) {} // not built yet
void start_climb_jump_05774c(uint32_t /*main*/) {} // not built yet
void step_player_fall(uint32_t /*main*/) {} // not built yet
void fly_player_hop_up(uint32_t /*main*/) {} // not built yet
void start_climb_launch(uint32_t /*main*/) {} // not built yet
void climb_when_action_ends(uint32_t /*main*/) {} // not built yet
void drop_when_action_ends(uint32_t /*main*/) {} // not built yet
void hop_when_action_ends(uint32_t /*main*/) {} // not built yet
void start_player_state_17(uint32_t /*main*/) {} // not built yet
