// The routines that the behaviour tables' walkers, landings and jumps share:
// the walking speed along an angle, the random target countdown and the
// target choice with its level jumps, the step ahead of a walker and the
// landing of a falling object.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// The jump marks of a map probe's result word: a jump to the level above
// (0x200) or below (0x400) is allowed here.
constexpr uint16_t jump_mark_up = 0x200;
constexpr uint16_t jump_mark_down = 0x400;

// Speeds +0x78/+0x7C from an angle and the walking speed +0x76: angle 32
// (224 facing left), angle 96 (160 facing left), or the direction +0x26,
// mirrored (256 - angle) facing left.
void set_speed_at_angle_32_by_facing(uint32_t record);
void set_speed_at_angle_96_by_facing(uint32_t record);
void set_speed_at_own_angle(uint32_t record);
// The same with pose 3 started first.
void set_speed_at_own_angle_pose_3(uint32_t record);
void set_slope_walk_32_pose_3(uint32_t record);
void set_slope_walk_96_pose_3(uint32_t record);

// The random target choice: blocked while scroll_direction_104302 is
// negative or the stay countdown has run out; else a random live player
// (picked) or none.
enum class player_choice { picked, none, blocked };
struct random_player_pick {
    player_choice choice;
    uint32_t target; // the player's head when picked, else 0
};
random_player_pick maybe_pick_random_player(uint32_t record);

// +0x72 = 16, 32, 48 or 64 from a drawn number.
void set_random_countdown_16_to_64(uint32_t record);
// The standing start of the walkers: state 1, pose 2 and a first target
// countdown of 8 to 23.
void start_standing_with_target_countdown(uint32_t record);

// The set-up of the walkers of tables 0x01CB3C and 0x01E9FA: the picture's
// sides (set_up_at_screen_edge with the table's far left bound), then on a
// floor other than result 5 state 1, the height step added, `walk_pose`
// started unless it runs already, and the speed; else a fall (mode 7).
void start_walk_on_floor(uint32_t record, const motion_probe_record& probe, uint16_t outer_left_bound,
                         uint8_t walk_pose, void (*set_speed)(uint32_t));

// On the target countdown: a level jump toward the target's level where the
// result word's marks allow it, else a facing toward the target. The first
// also jumps at random at x mod 32 = 30 or 31 (mode 9 or 23); the second
// jumps up with mode 8 where the first takes 23.
void choose_target_or_mode(uint32_t record, uint16_t result_word);
void choose_target_and_level_jump(uint32_t record, uint16_t result_word);

// A step (result 3) ahead: a low one is jumped (mode 5); a high one gives a
// level jump by the ground's marks, a turn about (mode 1) or, without floor
// under the object, a fall (mode 7).
void handle_step_ahead(uint32_t record, const motion_probe_record& probe);
// A step going on 72 above the look-ahead point turns the object about
// (mode 1); anything else gives mode 4.
void turn_at_step_ahead(uint32_t record, int16_t ahead_x, int16_t ahead_y);
// The fall capped; on a floor other than result 5 at the point the object
// stands on it, stops and goes on to its next state.
void land_and_next_state(uint32_t record, int16_t dx, int16_t dy);
// y word -= the height step that a handler has just added.
void undo_height_step(uint32_t record, int16_t step);
