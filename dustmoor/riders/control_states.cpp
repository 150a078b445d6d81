/*
 * Runs one step of the rider's current control state, chosen by player_state, and holds the
 * handlers for landing and stagger. A deferred landing goes from 31 to 3 and then to 0. The
 * stagger goes through 13, 14 and 15 back to 0, except that rider kind 3 leaves 14 for 32 and then
 * alternates between 33 and 34 until its time is up. Several handlers advance by adding 1 to the
 * state, so the order of the state numbers matters. The stagger steps share player_countdown, and
 * each one loads it for its successor.
 */
#include "dustmoor/riders/control_states.h"

#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/riders/slides.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"

using namespace object_field;

namespace {


// Subtracts 1 from the word; true when it passed from 1 to 0 (0 wraps to 65535).
bool count_down_word(uint32_t main, uint32_t field)
{
    const uint16_t count = player_word(main, field);
    set_player_word(main, field, uint16_t(count - 1));
    return count == 1;
}

bool waits_on(uint32_t main, uint16_t mask) { return (player_status(main) & mask) != 0; }

// The common end of the stagger. Bit 15 of the status, set when the stagger began, is cleared
// here, and the state is already 0 when held fire is taken up again.
void back_to_standing(uint32_t main)
{
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
    set_player_status(main, player_status(main) & 0x7FFF);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    repeat_fire_while_held(main);
}

// Body pose `pose` with hold 0 built from the main record, the upper pose hidden.
void hold_body_pose(uint32_t main, uint16_t body_pose)
{
    set_player_byte(main, player_body_parts, 0);
    rebuild_player_pose(main, body_pose, 0);
    hide_player_upper_pose(main);
}

} // namespace

// Stops at 0, unlike count_down_word, so the hop states can read a value other than 0 as time
// left.
void count_down_word_32(uint32_t main)
{
    const uint16_t count = player_word(main, player_countdown);
    if (count != 0)
        set_player_word(main, player_countdown, uint16_t(count - 1));
}

void run_player_control_state(uint32_t main)
{
    // The state is read once per call, so a state written by a handler first runs on the next
    // call. States 8 and 17 share one handler.
    switch (player_byte(main, player_state)) {
    case 1: wait_to_jump(main); break;
    case 2: fly_player_jump(main); break;
    case 3: finish_player_landing(main); break;
    case 4: wait_then_climb(main); break;
    case 5: choose_climb_pose(main); break;
    case 6: launch_player_upward(main); break;
    case 7: fly_player_climb(main); break;
    case 8: start_climb_jump_05774c(main); break;
    case 9: step_player_fall(main); break;
    case 10: dive_player(main); break;
    case 11: slide_player(main); break;
    case 12: rise_from_slide(main); break;
    case 13: push_player_back(main); break;
    case 14: stop_pushed_player(main); break;
    case 15: shake_player(main); break;
    case 16: end_map_code_9_stop(main); break;
    case 17: start_climb_jump_05774c(main); break;
    case 18: fly_player_hop_up(main); break;
    case 22: fly_mounted_jump(main); break;
    case 23: wait_to_fall(main); break;
    case 24: fly_player_fall(main); break;
    case 25: start_climb_launch(main); break;
    case 26: start_deferred_jump(main); break;
    case 27: climb_when_action_ends(main); break;
    case 28: drop_when_action_ends(main); break;
    case 29: hop_when_action_ends(main); break;
    case 30: slide_when_action_ends(main); break;
    case 31: finish_deferred_landing(main); break;
    case 32: wait_to_hop(main); break;
    case 33: fly_player_hop(main); break;
    case 34: pause_between_hops(main); break;
    default: break; // 0, 19-21 and 35-255 have no handler
    }
}

void finish_player_landing(uint32_t main)
{
    // The crouch lasts as long as the action timer; nothing else changes until it runs out.
    if (!count_down_player_byte(main, player_action_timer))
        return;
    set_player_byte(main, pose, 0);
    set_player_byte(main, player_walking_in, 0);
    set_player_byte(main, player_terrain_flags, player_byte(main, player_terrain_flags) & 0x80);
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    // Clears 0x6C02, which includes the 0x2000 that finish_deferred_landing and stand_player_up
    // set when the crouch begins.
    set_player_status(main, player_status(main) & 0x93FD);
    repeat_fire_while_held(main);
}

void finish_deferred_landing(uint32_t main)
{
    // The landing waits while either bit of 0x1200 is set, then enters the crouch of state 3 with
    // a timer of 2.
    if (waits_on(main, 0x1200))
        return;
    set_player_byte(main, pose, 0);
    build_player_down_pose(main);
    set_player_byte(main, player_action_timer, 2);
    set_player_byte(main, player_state, 3);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    set_player_status(main, player_status(main) | 0x2000);
}

void push_player_back(uint32_t main)
{
    // The countdown must not be 0 on entry: it would wrap to 65535 and the wait would last 65536
    // calls. stop_player_in_state_13 loads 4.
    if (!count_down_word(main, player_countdown))
        return;
    hold_body_pose(main, 2);
    set_player_word(main, player_countdown, 16);
    // Pushes the rider backwards: one facing left (0x10) moves right, one facing right gets
    // 0xFE00, which is -0x0200.
    set_player_word(main, x_speed, (player_byte(main, player_flip) & 0x10) ? 0x0200 : 0xFE00);
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
}

void stop_pushed_player(uint32_t main)
{
    if (!count_down_word(main, player_countdown))
        return;
    set_player_word(main, x_speed, 0);
    // Kind 3 leaves before the countdown is loaded again; wait_to_hop sets it when the hops begin.
    if (player_byte(main, player_kind) == 3) {
        start_player_pose(main, 37);
        set_player_byte(main, player_state, 32);
        return;
    }
    set_player_word(main, player_countdown, 60);
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
}

void shake_player(uint32_t main)
{
    if (count_down_word(main, player_countdown)) {
        back_to_standing(main);
        return;
    }
    // Uses the count after the subtraction. From 60 the steps run over 59 down to 1, which is 30
    // to the left and 29 to the right, so x ends 1 lower than it began.
    const int16_t step = (player_word(main, player_countdown) & 1) ? -1 : 1;
    set_player_word(main, x, uint16_t(player_word(main, x) + step));
}

void end_map_code_9_stop(uint32_t main)
{
    // Counts the byte +0x32 (the word's high byte).
    if (!count_down_player_byte(main, player_countdown))
        return;
    set_player_status(main, player_status(main) & 0x7FFF);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_byte(main, player_stance_in_use, 3);
    // Readers of this flag in the scene checks test only for a value other than 0.
    set_player_byte(main, player_held_object_flag, uint8_t(player_byte(main, player_held_object_flag) + 1));
    apply_player_height_offset(main);
    hold_body_pose(main, 52);
}

void start_player_hop(uint32_t main)
{
    set_player_byte(main, player_state, 33);
    // The hop goes the way the rider faces, opposite to the push of state 13.
    set_player_word(main, x_speed, (player_byte(main, player_flip) & 0x10) ? 0xFF80 : 0x0080);
    set_player_word(main, y_speed, 0x300);
    set_player_word(main, y_accel, 0xFFC0);
    rebuild_player_pose(main, 68, 0);
}

void wait_to_hop(uint32_t main)
{
    if (player_byte(main, player_body_hold) != 0)
        return;
    // Loaded once for the whole series. Flight and pause both count it down, and later hops do not
    // renew it.
    set_player_word(main, player_countdown, 52);
    start_player_hop(main);
}

void fly_player_hop(uint32_t main)
{
    count_down_word_32(main);
    // The speed is advanced here: 0x0300 less 0x40 per call is 0 after 12 calls and -0x40 on the
    // 13th, the first call that looks for the ground.
    const uint16_t speed = uint16_t(player_word(main, y_speed) + player_word(main, y_accel));
    set_player_word(main, y_speed, speed);
    if (int16_t(speed) >= 0)
        return;
    limit_fall_speed(main);
    if (!(player_contact(main) & contact_ground))
        return;
    clear_speeds(main);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    add_y_delta(main);
    // Time left leads to a pause of 4 in state 34; otherwise the rider stands up straight from the
    // landing.
    if (player_word(main, player_countdown) != 0) {
        rebuild_player_pose(main, 4, 0);
        set_player_byte(main, player_action_timer, 4);
        set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
        return;
    }
    back_to_standing(main);
}

void pause_between_hops(uint32_t main)
{
    count_down_word_32(main);
    if (!count_down_player_byte(main, player_action_timer))
        return;
    if (player_word(main, player_countdown) != 0) {
        // Turned before the hop starts, because start_player_hop takes its direction from the
        // flip. The hops therefore alternate between left and right.
        set_player_byte(main, player_flip, player_byte(main, player_flip) ^ 0x10);
        start_player_hop(main);
        return;
    }
    back_to_standing(main);
}
