// Aiming: the aim entry of the stance and the aim direction from the three
// aim tables, its aiming pose and, when allowed and a shot record is free,
// the shot; the aim held or repeated; the shoot button on a press and while
// held; the aim from the joystick.
#pragma once

#include <cstdint>

// The aim entry of the current stance and aim direction; with `no_fire` only
// the aiming pose (the standing entries fire all the same).
void run_player_aim_direction(uint32_t main, bool no_fire);
// The shared routines of the aim entries: firing script pair (low byte, the
// byte above it with pose flag bit 1), aiming pose pair (low word, high word).
void aim_and_fire(uint32_t main, bool no_fire, uint16_t firing, uint32_t aiming);
void aim_and_fire_at_body_angle(uint32_t main, bool no_fire, uint16_t firing, uint32_t aiming);
void aim_and_fire_standing(uint32_t main, uint16_t upper_script, uint16_t still_pose, uint16_t body_pose);
void run_player_aim_action(uint32_t main);
void pose_player_by_aim(uint32_t main);
void start_fire_burst(uint32_t main);
void check_shoot_press(uint32_t main);
void repeat_fire_while_held(uint32_t main);
void begin_shot_action(uint32_t main);
void set_aim_from_joystick(uint8_t held, uint32_t main);
