// The camera's step factors from the players in play, the frame steps of the
// knocked-down and automatic routines, the shared movement steps and the
// small setters and tests of the rider routines.
#pragma once

#include <cstdint>

// player_scroll_step_x / _y (0x106000 / 0x106002, 8.8) from the players in
// play whose routine is not 4.
void update_player_extents();
// The flag, or 1 when the rider must hold the vertical camera.
uint32_t stops_vertical_scroll(uint32_t flag, uint32_t record);

void player_down_step(uint32_t body);
void player_auto_step(uint32_t body);
// Auxiliary +0x38 / +0x3C = x / y, then the parts follow.
void save_player_position(uint32_t body);

// Moves a rider standing on a platform object by the object's x speed; gives x.
uint32_t carry_player_on_platform(uint32_t body);
// The next x by the x speed unless a wall on that side holds it; x itself is
// not written.
struct next_x {
    uint32_t step;
    uint32_t candidate;
    uint32_t old;
};
next_x next_player_x(uint32_t body);
// y += y speed unless the tied scroll's ceiling stops it; true when y moved.
bool move_player_y_below_ceiling(uint32_t body);

// Zoom words of the auxiliary record from scale_table entry `index`, and
// 2048 / zoom. A zoom of 0 traps as the board's division does.
void set_player_zoom_from_table(uint16_t index, uint32_t body);
void scale_player_step_64(uint32_t body);
// Offsets a part's sprite words by the body pose's entry of a part table.
void offset_part_for_pose(uint32_t main, uint32_t part);

// Direction setters: angle, aim byte, direction index and code. The aim
// setters 20, 40, c0 and e0 are also called set_player_direction_20_plain,
// set_player_direction_40, set_player_direction_c0 and
// set_player_direction_e0_plain.
void set_aim_angle_20(uint32_t main);
void set_aim_angle_40(uint32_t main);
void set_part_shape_60(uint32_t main);
void set_player_direction_60(uint32_t main);
void set_player_direction_80(uint32_t main);
void set_part_shape_a0(uint32_t main);
void set_aim_angle_c0(uint32_t main);
void set_aim_angle_e0(uint32_t main);
void set_player_code_5(uint32_t main);

// Priority, sprite byte and flip bits from a probe's result word; gives the
// sprite byte.
uint8_t set_facing_from_input(uint16_t input, uint32_t main);
// Hit box 6 / 21 / 0 / 0 (also called reset_player_box); stopping also zeroes
// the four speed words (also called stop_player_and_reset_box).
void set_standing_hit_box(uint32_t main);
void stop_player_standing(uint32_t main);
// Also called sync_pose_59_62_to_y.
void set_player_attack_box_for_pose(uint32_t main);
struct pose_pick {
    uint16_t pose;
    uint16_t part_value;
};
pose_pick pick_pose_by_status(uint16_t status_word);
// Also called reapply_pose_34_39.
void reapply_pose_34_to_39(uint32_t main);
// x within -2..1 of the target word.
bool is_player_at_target_x(uint32_t main);
bool is_grab_bit_clear(uint32_t main);
void queue_rider_sound(uint32_t main);
void spawn_rider_effect_from_table(uint32_t main);
