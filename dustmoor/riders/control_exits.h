// The control exits of a pending hit (the knock-back, the standing exit, the
// spin or drop, the timed exit and the split of the block), the reaction to
// map code 15 (mounting a stage object in stage 7, the split elsewhere) and
// the starters that other routines share.
#pragma once

#include <cstdint>

void control_substate_050852(uint32_t main); // 0x050852
void control_substate_0508a2(uint32_t main); // 0x0508A2
void control_substate_0508ee(uint32_t main); // 0x0508EE
void control_substate_050924(uint32_t main); // 0x050924
void control_substate_0509de(uint32_t main); // 0x0509DE
void stop_struck_player(uint32_t main);
void react_to_map_code_15(uint32_t main, uint32_t zone);
void set_player_state_28(uint32_t main);
void player_step_054ca0(uint32_t main); // 0x054CA0
void release_player_grab(uint32_t main);
