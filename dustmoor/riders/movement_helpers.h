// The routines that the nine movement routines share: the rider at its mount
// point and the turn of the mount's aim, the walking speed on the ground
// kinds, the climb or the jump off a hang, the head-height probe, the pose
// families by direction and stance, the horseback and low body poses, the
// direction setters, the aim on a moving object, the crouch, the walking
// pose's restart, the drop from a hang and the jump steps of the jump tables.
#pragma once

#include <cstdint>

// The mount in auxiliary +0x5C learns its rider, and the rider stands at the
// mount point of its aim angle (sixteenths of a turn). Also called
// place_player_on_ridden_object.
void place_rider_on_mount(uint32_t main);
// x speed 0 when the flip byte differs from `flip`; gives the flip byte.
// Also called stop_if_facing_away.
uint8_t stop_x_speed_on_turn(uint32_t main, uint8_t flip);
// The turn target and a step of at most 4 toward it (+4 toward the exact
// opposite). Also called set_ride_turn_target.
void set_aim_turn_step(uint32_t main, uint8_t target);
void aim_player_up(uint32_t main);
// The level aim of the facing; also called set_drop_aim.
void aim_player_along_facing(uint32_t main);
void set_direction_from_facing(uint32_t main);
void aim_horseback_up(uint32_t main);
void aim_horseback_level(uint32_t main);
// The aim action goes on unless an aim is already running (actions 1-3);
// also called continue_player_aim_level and, without the stance copy,
// continue_player_aim.
void resume_aim_action(uint32_t main);
void resume_aim_action_in_stance(uint32_t main);
// Upper pose 17 and action 9; also called start_player_action_9.
void start_upper_pose_17_action_9(uint32_t main);
// The walking body script 0, or the default body; `status` is the caller's
// copy of the status word. Also called pose_player_walking.
void start_player_body_pose_0(uint32_t main, uint16_t status);
// x speed, the dust of ground kind 4 every 12 frames with sound 20, and the
// slope speed of ground kinds 1 and 2 (the walking speed on the terrain).
void walk_player(uint32_t main, uint16_t speed);
void set_vertical_speed_by_side(uint32_t main, uint16_t speed);
// Also called climb_or_leap_from_hang.
void climb_or_jump_off(uint32_t main);
// Ground kind 5 (outside stage 3) or a code-11 zone (stage 3) 34 above y;
// also called probe_ground_code_5_or_11.
bool probe_head_height(uint32_t main);
// Ground kind 5 at (0, 34): sets the sprite layer bits by the probe's word.
bool probe_ground_code_5(uint32_t main);
// A zone of contact code 11 at (0, 34): the rider's carrier and contact bit.
bool probe_map_code_11(uint32_t main);
void start_upper_script_065f80(uint32_t main);
// Also called apply_pose_part_flags.
void set_flip_and_sprite_byte(uint32_t main, uint16_t word);
// The pose of the aim's sixteenth of a turn; also called pose_player_for_ride.
void pose_player_by_phase_angle(uint32_t main);
// The horseback body pose (poses 205-212 or 303-310) on the ground, in the
// air (203-204 or 301-302) and crouched (the low poses 286-293).
void pose_rider_for_aim(uint32_t main);
void pose_rider_airborne_for_aim(uint32_t main);
void pose_rider_crouched_for_aim(uint32_t main);
void pose_player_for_map_contact_entry(uint32_t main);

// The pose family of the walking directions; `status` is the caller's copy
// of the status word, taken before the caller changed it. The airborne
// members are the resting upper poses, the others the scripted ones.
void pose_upper_body_airborne_up_diagonal(uint32_t main, uint16_t status);
void pose_upper_body_airborne_level(uint32_t main, uint16_t status);
void pose_upper_body_airborne_down_diagonal(uint32_t main, uint16_t status);
void pose_upper_body_up_diagonal(uint32_t main, uint16_t status);
void pose_upper_body_level(uint32_t main, uint16_t status);
void pose_upper_body_down_diagonal(uint32_t main, uint16_t status);
void pose_stance_up_diagonal(uint32_t main, uint16_t status);
void pose_stance_level(uint32_t main, uint16_t status);
void pose_stance_down_diagonal(uint32_t main, uint16_t status);

// Direction setters that also put the body at rest height and face it.
void set_player_direction_20(uint32_t main);
void set_player_direction_a0(uint32_t main);
void set_player_direction_e0(uint32_t main);
// The aim while standing on a moving object (auxiliary +0x5C).
void aim_on_moving_object_right(uint32_t main, uint8_t direction);
void aim_on_moving_object_left(uint32_t main, uint8_t direction);
void start_player_crouch(uint32_t main);
void restart_player_walk_pose(uint32_t main);
// 0 while the grab mark holds the rider falling face down, 1 once it lands.
uint8_t drop_from_hang(uint32_t main);

void set_hit_box(uint32_t main, uint16_t half_width, uint16_t half_height, uint16_t offset_x, uint16_t offset_y);
// The aim byte: the top byte of auxiliary +0x4C.
uint8_t aim_of(uint32_t main);
void set_aim(uint32_t main, uint8_t angle);

// The jump steps of the jump tables.
void player_step_054d80(uint32_t main); // 0x054D80
void player_step_054dc0(uint32_t main); // 0x054DC0
void player_step_054dc8(uint32_t main); // 0x054DC8
void player_step_054e36(uint32_t main); // 0x054E36
void player_step_054e3e(uint32_t main); // 0x054E3E
