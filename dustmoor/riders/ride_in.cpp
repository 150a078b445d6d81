/*
 * Brings a player into the stage on its mount and hands it over to normal control.
 * player_routine_04ff58 runs the entrance by player_state: state 0 is a short way in, while states
 * 1 to 5 pose, show, synchronise and wait. Both ways end in finish_player_ride_in, which moves
 * player_routine on. The two routines after it steer the player up to the entry point and set the
 * body up on foot, and a scene flag can divert the riding routines into automatic state 13. The
 * players read each other's routine, state and timer, so the order within a frame matters.
 */
#include "dustmoor/riders/ride_in.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/control_states.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_control.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/bus.h"

namespace {

using namespace object_field;

// Pose pairs hold one pose in each word: 0x0101 is 257 and 0x0112 is 274.
constexpr uint32_t upper_ride_poses = 0x01120101;         // poses 257 and 274
constexpr uint32_t upper_ride_poses_stage_6 = 0x0190018F; // poses 399 and 400

bool in_stage_6() { return read_work_byte(stage_number) == 6; }

// The closing steps of a frame. States 1 to 3 use this alone and so skip the terrain step; from
// state 4 on move_and_end_frame is used.
void end_frame(uint32_t main)
{
    run_player_part_routines(main);
    keep_player_inside_screen(main);
}

void move_and_end_frame(uint32_t main)
{
    move_player_on_terrain(main);
    end_frame(main);
}

// 0xFFDF is -33, the feet's offset below y. The half width of 24 is for the mount;
// player_routine_0501c4 narrows it to 8.
void set_ride_height(uint32_t main)
{
    set_player_word(main, player_height_offset, 0xFFDF);
    set_player_word(main, player_half_width, 24);
    set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
}

} // namespace

// 0x04FF58
void player_routine_04ff58(uint32_t main)
{
    // Tested before the state, so the flag cuts the entrance short at whatever point it has
    // reached.
    if (read_work_byte(scene_flag_10611e) != 0) {
        start_player_auto_state_13(main);
        return;
    }
    switch (player_byte(main, player_state)) {
    case 0: start_player_ride_in(main); break;
    case 1:
        set_player_word(main, x_speed, 0);
        set_player_word(main, x_accel, 0);
        set_player_word(main, y_speed, 0);
        set_player_word(main, y_accel, 0);
        pose_player_ride_in(main);
        break;
    case 2: show_player_ride_in(main); break;
    case 3:
        // The body hold freezes state 3; once it is 0, the pose and the 24-frame timer are set
        // again and the state moves on to 4.
        if (player_byte(main, player_body_hold) != 0)
            end_frame(main);
        else
            pose_player_ride_in(main);
        break;
    case 4: sync_player_ride_in(main); break;
    case 5: wait_player_ride_in(main); break;
    default: break; // a state the ride-in does not know: nothing this frame
    }
}

// The short way in. While another player is in routine 0 with a state other than 0, it returns
// with the state still 0, so the next call tries again; only the contact word has been refreshed.
void start_player_ride_in(uint32_t main)
{
    set_player_contact(main, test_stage6_area(main, 0, player_signed_word(main, player_height_offset)).result);
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t other = player_head(n);
        if (other != main && player_byte(other, player_routine) == 0 && player_byte(other, player_state) != 0)
            return;
    }
    // Script pairs hold one number in each byte: 0x3E is 62 and 0x51 is 81.
    start_player_pose_script(main, 0x513E); // scripts 62 and 81
    reapply_pose_by_flag(main, upper_ride_poses);
    spawn_player_part_at_map(main);
    set_ride_height(main);
    write_work_long(speed_a_x, 0x40000);
    finish_player_ride_in(main);
}

// Serves states 1 and 3 alike: it advances the state by itself, so the same code leads on to 2 or
// to 4.
void pose_player_ride_in(uint32_t main)
{
    start_player_pose_saved_flag(main, 0x012C00CA); // poses 202 and 300
    set_player_byte(main, player_action_timer, 24);
    reapply_pose_by_flag(main, in_stage_6() ? upper_ride_poses_stage_6 : upper_ride_poses);
    advance_player_state(main);
    end_frame(main);
}

void show_player_ride_in(uint32_t main)
{
    // The player's block stays as it was until the timer has run out; only then is it shown, with
    // new scripts.
    if (count_down_player_byte(main, player_action_timer)) {
        show_player_block(main);
        start_player_pose_script(main, 0x5B5D);                       // scripts 93 and 91
        start_pose_with_flag_27(main, in_stage_6() ? 0x7473 : 0x5C48); // scripts 115/116, 72/92
        advance_player_state(main);
    }
    end_frame(main);
}

void sync_player_ride_in(uint32_t main)
{
    // A timer already at 0 is not counted again, so a player waiting for the others goes straight
    // to the check below.
    if (player_byte(main, player_action_timer) != 0 && !count_down_player_byte(main, player_action_timer)) {
        move_and_end_frame(main);
        return;
    }
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t other = player_head(n);
        if (other == main || player_byte(other, status) == 0 || player_byte(other, player_routine) != 0)
            continue;
        const uint8_t other_state = player_byte(other, player_state);
        // Waits for players still before state 4 or with a running timer in it. If two timers end
        // in the same frame, the first one run still sees the other at 1 and waits; the second
        // sees 0 and goes on to state 5, and the first follows a frame later.
        if (other_state < 4 || (other_state == 4 && player_byte(other, player_action_timer) != 0)) {
            move_and_end_frame(main);
            return;
        }
    }
    set_hit_timer_180(main);
    start_player_pose_script(main, 0x4B3D); // scripts 61 and 75
    reapply_pose_by_flag(main, upper_ride_poses);
    spawn_player_part_at_map(main);
    set_camera_rate(0, scroll_mode_106118);
    if (in_stage_6())
        set_camera_rate(1, scroll_mode_106119);
    // The 48 frames are counted by wait_player_ride_in in state 5.
    set_player_byte(main, player_action_timer, 48);
    advance_player_state(main);
    set_ride_height(main);
    move_and_end_frame(main);
}

void wait_player_ride_in(uint32_t main)
{
    if (!count_down_player_byte(main, player_action_timer)) {
        move_and_end_frame(main);
        return;
    }
    // The next routine has to begin in state 0; on the short way the state is 0 already.
    set_player_byte(main, player_state, 0);
    finish_player_ride_in(main);
}

// Sets the collision box, keeps the present y as the rest position and moves to the next routine,
// whose first run comes with a later dispatch; this frame still gets its terrain step.
void finish_player_ride_in(uint32_t main)
{
    set_player_word(main, box_half_width, 8);
    set_player_word(main, box_half_height, 6);
    set_player_word(main, box_offset_x, 0);
    set_player_word(main, box_offset_y, 44);
    set_player_word(main, player_rest_position, player_word(main, y));
    set_player_byte(main, player_routine, uint8_t(player_byte(main, player_routine) + 1));
    move_and_end_frame(main);
}

// 0x05016C
void player_routine_05016c(uint32_t main)
{
    if (read_work_byte(scene_flag_10611e) != 0) {
        start_player_auto_state_13(main);
        return;
    }
    move_player_on_terrain(main);
    run_player_control_state(main);
    end_frame(main);
    const uint16_t at = player_word(main, x);
    // A negative x has to leave here: the compare below is unsigned, and -16 would read as 65520,
    // far past the entry point.
    if (int16_t(at) < 0)
        return;
    const uint16_t entry_point = uint16_t(184 + player_word(main, player_entry_offset));
    // The terrain step keeps only 0xC000 of the contact word, so a 0x2000 seen here was set during
    // this frame.
    if ((player_contact(main) & 0x2000) || at >= entry_point) {
        set_player_contact(main, uint16_t(player_contact(main) & ~0x2000));
        set_player_status(main, uint16_t(player_status(main) & 0x7FFF));
        set_player_word(main, x_speed, 0);
        set_player_byte(main, player_routine, 3);
        set_player_byte(main, player_walks_in, 1);
    }
}

// 0x0501C4
void player_routine_0501c4(uint32_t main)
{
    // Runs for one frame only, as it moves the routine on at once. The size is set before the
    // terrain step, which probes with it.
    set_player_byte(main, player_routine, uint8_t(player_byte(main, player_routine) + 1));
    set_player_word(main, player_half_width, 8);
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
    move_player_on_terrain(main);
    if (player_contact(main) & contact_ground) {
        set_player_byte(main, pose, 0);
        set_player_byte(main, player_walking_in, 0);
    }
}

// Forces routine 5, state 13, and runs player_routine_050dcc at once, so no frame is lost. With
// status 0x0402 the pose pair depends on the y speed: 204 and 302 at zero, 203 and 301 otherwise.
void start_player_auto_state_13(uint32_t main)
{
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    set_player_byte(main, player_routine, 5);
    set_player_byte(main, player_state, 13);
    if (player_status(main) & 0x0402) {
        start_player_pose_saved_flag(main, player_word(main, y_speed) == 0 ? 0x012E00CC : 0x012D00CB);
        reapply_pose_by_flag(main, upper_ride_poses);
    } else {
        pose_player_by_sprite_code(main);
    }
    player_routine_050dcc(main);
}

uint8_t read_player_controls(uint32_t main)
{
    uint8_t input = bus_read_byte(player_long(main, player_input));
    if ((input & 0x0F) == 0x08) {
        // quirk: down held alone takes effect only in its fifth frame; the
        // four before keep the previous stick bits.
        const uint8_t hold = player_byte(main, player_stick_hold);
        // The buttons held now are joined to the last accepted inputs, so a new button press gets
        // through while down is held back.
        const uint8_t kept = uint8_t((input & 0xF0) | player_byte(main, player_held_inputs));
        if (hold == 0) {
            set_player_byte(main, player_stick_hold, 4);
            input = kept;
        } else {
            // The hold runs 4, 3, 2, 1, 0 over five frames, and down passes at 0. The count then
            // starts anew, but the accepted inputs now contain down, so it stays in effect.
            set_player_byte(main, player_stick_hold, uint8_t(hold - 1));
            if (hold - 1 != 0)
                input = kept;
        }
    } else {
        set_player_byte(main, player_stick_hold, 0);
    }
    const uint8_t previous = bus_read_byte(player_long(main, player_previous_input));
    // Keeps bits that are set now and were clear before: input 0x11 after 0x01 gives 0x10.
    const uint8_t pressed = uint8_t((input ^ previous) & input);
    set_player_byte(main, player_held_inputs, input);
    set_player_byte(main, player_new_inputs, pressed);
    return pressed;
}
