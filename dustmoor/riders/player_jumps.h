// How a rider leaves the ground and comes back to it: the jump starts (on
// foot, on horseback, from a jump step, held back while an action runs), the
// jump steps of the jump button's direction tables, the control states of the
// flight, the landings, and the starters of the climb jump, states 4 and 27,
// the knock-down and the loss off the screen. Every routine takes the rider's
// main record; the auxiliary record follows it.
#pragma once

#include <cstdint>

// Jump starts.
void start_player_jump(uint32_t main, uint16_t x_speed);
void start_player_jump_up(uint32_t main);    // 0x054D8C
void start_player_jump_right(uint32_t main); // 0x054D9A
void start_player_jump_left(uint32_t main);  // 0x054DDE
void start_player_side_jump(uint32_t main);
void start_player_high_jump(uint32_t main);
void start_player_jump_from_step(uint32_t main, uint16_t x_speed, uint16_t y_speed, uint8_t kind);
void start_stored_jump(uint32_t main, uint16_t terrain_word);
// The jump press through jump_table_054b66 or its two siblings; also called
// run_player_jump_press.
void start_jump_by_direction(uint32_t main);

// Jump steps of the jump button's tables.
void player_step_054c94(uint32_t main, uint8_t kind); // 0x054C94
void player_step_054d2a(uint32_t main);               // 0x054D2A
void player_step_0550e8(uint32_t main);               // 0x0550E8
void player_step_055116(uint32_t main);               // 0x055116
void player_step_055128(uint32_t main);               // 0x055128
void player_step_0551de(uint32_t main);               // 0x0551DE

// The flight's control states: 2 on foot, 22 on horseback, 23 and 26 wait
// for the running action, 24 the fall after the wait.
void fly_player_jump(uint32_t main);
void fly_mounted_jump(uint32_t main);
void wait_to_fall(uint32_t main);
void fly_player_fall(uint32_t main);
void start_deferred_jump(uint32_t main);

// What every fall and landing shares.
// Adds the y acceleration to the y speed; true once the speed is negative (falling).
bool fall_step(uint32_t main);
void limit_fall_speed(uint32_t main);
void react_to_ground_kind_4(uint32_t main);
void stand_player_on_ground(uint32_t main);
void land_on_terrain_kind_5(uint32_t main);
void start_landing_pose_script(uint32_t main, uint16_t script_pair);
void set_player_contact_flags(uint32_t main);
// The rider's box: half width, half height, x and y offset.
void set_player_box(uint32_t main, int16_t half_width, int16_t half_height, int16_t offset_x, int16_t offset_y);
// Takes the upper pose off the body (pose 0, hold byte 0xFF).
void hide_player_upper_pose(uint32_t main);
void land_player_hard(uint32_t main);
void build_player_down_pose(uint32_t main);
void start_player_down_pose(uint32_t main, uint16_t script);

// Starters of other states.
void start_player_state_8(uint32_t main);
void set_player_state_4_or_27(uint32_t main);
void start_player_knockdown(uint32_t main);
void lose_player_off_screen(uint32_t main);
