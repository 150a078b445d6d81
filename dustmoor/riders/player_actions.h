// The rider's action: the small machine of the action byte +0x75 and its
// timer +0x34 beside the states. The fixed switch that the kind-state routine
// runs, the action table 0x053E76 that the control frame runs after the
// shoot press, the action routines, the timed sequence of actions 12-18 that
// signals a stage's end, the throw of a held object and the stance's end.
#pragma once

#include <cstdint>

void run_player_action(uint32_t main);
void run_player_actions_and_aim(uint32_t main);
void run_player_action_routine(uint32_t main);

void player_action_053f14(uint32_t main); // 0x053F14
void player_action_05424e(uint32_t main); // 0x05424E
void player_action_05428e(uint32_t main); // 0x05428E
void player_action_054306(uint32_t main); // 0x054306
void player_action_0543f8(uint32_t main); // 0x0543F8
void player_action_054410(uint32_t main); // 0x054410
void player_action_054436(uint32_t main); // 0x054436
void player_action_054458(uint32_t main); // 0x054458
void player_action_054468(uint32_t main); // 0x054468
void player_action_054496(uint32_t main); // 0x054496
void player_action_054568(uint32_t main); // 0x054568
// Turns the operated object in auxiliary +0x5C with the aim; the result cell
// is 1 while that object is not ready yet (its state below 2).
void player_action_0545ec(uint32_t main); // 0x0545EC

void finish_aim_when_idle(uint32_t main);
void end_aim_action(uint32_t main);
void pose_player_straight_aim(uint32_t main);
void throw_held_object(uint32_t main);
void start_player_action_1(uint32_t main);
void refresh_player_pose(uint32_t main);
void start_upper_pose_17(uint32_t main);
// Show countdown 180 and the block hidden (it blinks back in).
void set_hit_timer_180(uint32_t main);
void reset_player_stance(uint32_t main);

// The timed sequence: 48 frames, 16, the pose, 32 (held while the body hold
// byte is not 0), then work-RAM 0x104309 = 1.
void set_player_action_13(uint32_t main);
void count_down_action_timer(uint32_t main);
void set_player_action_timer_16(uint32_t main);
void player_step_action_15(uint32_t main);
void set_player_action_timer_32(uint32_t main);
void finish_player_action_sequence(uint32_t main);
