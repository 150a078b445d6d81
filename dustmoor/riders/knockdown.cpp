/*
 * Carries a knocked-down rider from the hit to its removal, one state step per call. The usual
 * chain falls, lands, bounces once, lands again, hides the block and clears its records after a
 * delay. Other chains spin, drop below the starting height first, or slide a split body until it
 * is slow enough to stop. States hand over through player_state and the two timers, so whoever
 * enters a state must load the timer it counts. The functions at the end start the spin, the
 * recovery crouch and the stagger for callers elsewhere.
 */
#include "dustmoor/riders/knockdown.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"

#include "extended/front_end_hooks.h"

using namespace object_field;

namespace {

constexpr uint8_t blink_bit = 0x80;

// Subtracts 1; true on the frame whose value before was 1.
bool runs_out_byte(uint32_t body, uint32_t field)
{
    const uint8_t count = player_byte(body, field);
    set_player_byte(body, field, uint8_t(count - 1));
    return count == 1;
}

// Like the byte form, a count of 0 wraps and does not report the end, so the timer has to be
// loaded with at least 1.
bool runs_out_word(uint32_t body, uint32_t field)
{
    const uint16_t count = player_word(body, field);
    set_player_word(body, field, uint16_t(count - 1));
    return count == 1;
}

// The fall of the down states: nothing while rising; true once falling (the
// speed limited).
bool falling(uint32_t body)
{
    if (player_signed_word(body, y_speed) >= 0)
        return false;
    limit_fall_speed(body);
    return true;
}

bool touches_map(uint32_t body) { return (player_contact(body) & contact_ground) != 0; }

void body_pose(uint32_t body, uint16_t pose_number) { rebuild_player_pose(body, pose_number, 0); }

void set_blink(uint32_t record) { set_object_byte(record, status_2, object_byte(record, status_2) | blink_bit); }

int16_t left_bound_margin() { return int16_t(left_margin_in_force()); }

void hold_at_left_bound(uint32_t body)
{
    // The sum is a 16-bit word compared unsigned: a rider far to the left
    // (a negative x) is far to the right of the bound and is left alone.
    const int16_t margin = left_bound_margin();
    // With a margin of 8, x 3 gives 11 and is moved to 8. The sum is then exactly 16, so the next
    // call leaves the rider where it is.
    if (uint16_t(player_word(body, x) + uint16_t(margin)) < 16) {
        set_player_word(body, x, uint16_t(16 - margin));
        // Keeps only bit 4 of the status byte.
        set_object_byte(body, status, object_byte(body, status) & 0x10);
    }
}

void slide_end(uint32_t body, uint16_t script)
{
    const int16_t speed = player_signed_word(body, x_speed);
    const int magnitude = speed < 0 ? -speed : speed;
    // A speed of 0 means the slide has already been stopped, so the stop runs once and later calls
    // only check the left edge. The second body starts at 0x0180 and slows by 0x10 per step, which
    // leaves 16 after 23 steps, the first value under 17.
    if (speed != 0 && magnitude < 17)
        stop_down_player_slide(body, script);
    else
        remove_player_past_left_edge(body);
}

} // namespace

void run_player_down_state(uint32_t body)
{
    // quirk: the high byte of the state timer is cleared every frame, so the
    // word timers count only in their low byte (360 becomes 104 frames).
    set_player_byte(body, player_countdown, 0);
    switch (player_byte(body, player_state)) {
    // Waits for the hit pose, then makes the throw that control_substate_0508a2 stored. At -0x20
    // per step the rise of 0x0200 lasts 16 steps.
    case 0:
        if (player_byte(body, player_body_hold) != 0)
            return;
        react_to_ground_kind_4(body);
        set_player_word(body, x_speed, player_word(body, player_stored_x_speed));
        set_player_word(body, y_speed, 0x0200);
        set_player_word(body, y_accel, 0xFFE0);
        set_player_byte(body, player_state, 1);
        return;
    case 1:
        if (falling(body) && touches_map(body))
            land_down_player(body);
        return;
    // After the first landing the rider lies still for the 4 counts set by land_down_player, then
    // bounces. The x speed was cleared there, so the bounce goes straight up.
    case 2:
        if (!runs_out_byte(body, player_action_timer))
            return;
        body_pose(body, 44);
        set_player_word(body, y_speed, 0x0180);
        set_player_word(body, y_accel, 0xFFC0);
        set_player_byte(body, player_state, 3);
        return;
    case 3: land_down_player_after_bounce(body); return;
    // The block is already hidden here. Its records are cleared only when the timer of 32 loaded
    // by the previous state runs out.
    case 4:
        if (runs_out_byte(body, player_action_timer))
            clear_player_block_records(body);
        return;
    case 5: start_down_player_drop(body); return;
    case 6: step_down_player_drop(body); return;
    case 7:
        if (!runs_out_word(body, player_countdown))
            return;
        set_player_byte(body, player_action_timer, 32);
        hide_player_block(body);
        clear_player_shots(body);
        set_player_byte(body, player_state, 4);
        return;
    // The rise of the knock-back from control_substate_050852. Once the speed turns negative the
    // rider joins the common fall in state 1.
    case 8:
        if (player_signed_word(body, y_speed) >= 0)
            return;
        body_pose(body, 42);
        set_player_byte(body, player_state, 1);
        return;
    // start_player_spin loads 64 and this loads another 64 for state 10, so the spin lasts 128
    // calls in all.
    case 9:
        if (!runs_out_word(body, player_countdown))
            return;
        set_player_word(body, player_countdown, 64);
        set_player_byte(body, player_state, 10);
        return;
    case 10: end_down_player_spin(body); return;
    case 11:
        if (player_byte(body, player_upper_hold) == 0)
            clear_player_block_records(body);
        return;
    // The main body of a split made in the air. y is set exactly to the rest position, and
    // start_player_fall_pose then adds 1, which makes the state 13.
    case 12:
        if (!falling(body))
            return;
        if (player_word(body, y) > player_word(body, player_rest_position))
            return;
        set_player_word(body, y, player_word(body, player_rest_position));
        start_player_fall_pose(body);
        return;
    case 13:
        // quirk: no way out of its own; a split main body leaves play with
        // its second body.
        hold_at_left_bound(body);
        return;
    case 14: land_second_body(body); return;
    case 15: slide_end(body, 83); return;
    case 16: step_down_player_slide(body); return;
    // No test for rising is needed, since the speeds were cleared on entry. Touching the map turns
    // this state into the spin of state 9.
    case 17:
        limit_fall_speed(body);
        if (touches_map(body))
            start_player_spin(body);
        return;
    case 18:
        if (!runs_out_byte(body, player_action_timer))
            return;
        clear_player_shots(body);
        clear_player_block_records(body);
        return;
    default: return; // 19 and more have no step
    }
}

void land_down_player(uint32_t main)
{
    body_pose(main, 43);
    set_player_byte(main, player_action_timer, 4);
    set_player_byte(main, player_state, 2);
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    add_y_delta(main);
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    // Lowers y and raises the offset by the same amount, so the sum is kept: 96 with -33 becomes
    // 80 with -17, 63 both times.
    set_player_word(main, y, uint16_t(player_word(main, y) - 16));
    set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 16));
    // Only the low three bits count: 0x0C passes as 4, while 5 does not.
    if ((player_contact(main) & 7) == 4)
        spawn_player_part_kind_2(main, 43, 0);
}

void land_down_player_after_bounce(uint32_t main)
{
    // falling has to come first: it also limits the fall speed, which must happen on falling
    // frames that do not yet touch the map.
    if (!falling(main) || !touches_map(main))
        return;
    body_pose(main, 45);
    add_y_delta(main);
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    set_player_byte(main, player_action_timer, 32);
    set_player_byte(main, player_state, 4);
    hide_player_block(main);
    clear_player_shots(main);
}

void start_down_player_drop(uint32_t main)
{
    if (player_byte(main, player_body_hold) != 0)
        return;
    // Sets the height at which map contact begins to count, 24 below the start. A y under 24 wraps
    // to a large word, so the first falling step already passes it.
    set_player_word(main, player_target, uint16_t(player_word(main, y) - 24));
    set_player_byte(main, player_dropping, 1);
    set_player_byte(main, player_walking_in, 1);
    set_player_byte(main, player_sprite_priority, 1);
    set_player_word(main, y_speed, 0xFF00);
    set_player_word(main, y_accel, 0xFF80);
    start_player_pose(main, 8);
    set_player_status(main, player_status(main) | 0x0800);
    const bool facing_left = (player_byte(main, player_flip) & 0x10) != 0;
    // Moves the rider 16 backwards, against the way it faces.
    set_player_word(main, x, uint16_t(player_word(main, x) + (facing_left ? 16 : -16)));
    set_player_byte(main, player_state, 6);
}

void step_down_player_drop(uint32_t main)
{
    if (!falling(main))
        return;
    // Contact is ignored above the target, so the ground the rider drops from cannot end the drop
    // at once.
    if (player_word(main, y) > player_word(main, player_target))
        return;
    set_player_byte(main, player_walking_in, 0);
    if (!touches_map(main))
        return;
    const bool facing_left = (player_byte(main, player_flip) & 0x10) != 0;
    // Another 8 backwards, worked out from the old facing before the flip turns. A rider facing
    // left at x 100 goes to 116 at the start and 124 here, then faces right and lands like any
    // other fall.
    set_player_word(main, x, uint16_t(player_word(main, x) + (facing_left ? 8 : -8)));
    set_player_byte(main, player_flip, player_byte(main, player_flip) ^ 0x10);
    land_down_player(main);
}

void end_down_player_spin(uint32_t main)
{
    if (!runs_out_word(main, player_countdown))
        return;
    set_player_byte(main, player_body_parts, 0);
    // Empties the body pose with hold 0xFF and lets the upper pose play script 33 instead. State
    // 11 waits for the upper hold to reach 0 before it clears the records.
    rebuild_player_pose(main, 0, 0xFF);
    set_player_long(main, player_upper_pose_script, get_player_pose_pointer(main, 33));
    set_player_pose_from_script(main, upper_pose_slot(main), player_long(main, player_upper_pose_start));
    set_object_word(main + 0x80, zoom_x, 64);
    set_object_word(main + 0x80, zoom_y, 64);
    set_player_byte(main, player_state, 11);
    clear_player_shots(main);
}

void land_second_body(uint32_t body)
{
    if (!falling(body))
        return;
    if (player_word(body, y) > player_word(body, player_rest_position))
        return;
    set_player_word(body, y, player_word(body, player_rest_position));
    // Works against the rightward 0x0180 given at the split, so the body slows down until
    // slide_end stops it.
    set_player_word(body, x_accel, 0xFFF0);
    set_player_byte(body, player_state, 15);
    start_player_down_pose(body, 73);
}

void stop_down_player_slide(uint32_t body, uint16_t script)
{
    set_player_word(body, x_accel, 0);
    set_player_word(body, x_speed, 0);
    // Marks the body's own record and the two after it. For a second body, which starts two
    // records into the block, these are records 2 to 4.
    for (uint32_t k = 0; k < 3; ++k)
        set_blink(body + object_record_size * k);
    start_player_pose(body, script);
    hide_player_upper_pose(body);
    release_player_part_kind_8(body);
    remove_player_past_left_edge(body);
}

void step_down_player_slide(uint32_t main)
{
    set_object_byte(main, status, object_byte(main, status) | 0x30);
    const uint16_t last = player_word(main, player_body_pose);
    // Any pose outside these four means the knockdown pose is not showing yet, so it is started
    // before the speed is looked at.
    if (last != 225 && last != 226 && last != 44 && last != 45)
        start_player_knockdown(main);
    const int16_t speed = player_signed_word(main, x_speed);
    const int magnitude = speed < 0 ? -speed : speed;
    if (speed == 0 || magnitude >= 17) {
        // quirk: a slide at 17 or more goes on; one at 16 or less stops.
        remove_player_past_left_edge(main);
        return;
    }
    // Marks the upper three records here; stop_down_player_slide marks the first three, so all six
    // blink.
    for (uint32_t k = 3; k < 6; ++k)
        set_blink(main + object_record_size * k);
    stop_down_player_slide(main, 96);
}

void start_player_fall_pose(uint32_t main)
{
    clear_speeds(main);
    set_object_byte(main, status, object_byte(main, status) | 0x10);
    // Relies on the caller's state: both the split and state 12 arrive with 12 and leave with 13.
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
    set_player_status(main, player_status(main) & 0xF3F5);
    start_player_pose(main, uint16_t(58 + player_byte(main, player_knockdown_mark)));
    hide_player_upper_pose(main);
}

void start_player_spin(uint32_t main)
{
    clear_speeds(main);
    // Brings the offset to -1 whatever it was and moves y by the difference. With -33, h is -32,
    // so y 100 becomes 68 and the sum stays 67.
    const int16_t h = int16_t(player_signed_word(main, player_height_offset) + 1);
    set_player_word(main, y, uint16_t(player_word(main, y) + h));
    set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) - h));
    start_player_pose(main, 34);
    set_player_byte(main, player_upper_hold, 0);
    reapply_saved_pose(main, 91, player_byte(main, player_upper_hold));
    scale_player_step_64(main);
    set_player_word(main, player_countdown, 64);
    queue_sound_code(11);
    set_player_byte(main, player_state, 9);
}

// Prepares the same crouch as finish_deferred_landing but does not write player_state itself, so
// the caller has to choose the state that counts the timer of 2.
void stand_player_up(uint32_t main)
{
    build_player_down_pose(main);
    set_player_byte(main, player_action_timer, 2);
    clear_speeds(main);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    set_player_byte(main, player_hit_request, 0);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    set_player_status(main, player_status(main) | 0x2000);
    queue_sound_code(16);
}

void stop_player_in_state_13(uint32_t main)
{
    // Routine 4 is the one react_to_map_code_15 moves a knocked-down rider into, so such a rider
    // is not staggered as well.
    if (player_byte(main, player_routine) == 4)
        return;
    set_player_byte(main, pose, 0);
    // The mask keeps bit 15, so it ends up set in every case: 0x0402 becomes 0x8000.
    // back_to_standing clears it when the stagger is over.
    set_player_status(main, uint16_t((player_status(main) | 0x8000) & 0x9278));
    set_player_byte(main, player_state, 13);
    set_player_word(main, player_countdown, 4);
    clear_speeds(main);
    cancel_player_action(main);
    apply_player_height_offset(main);
    // A hold of 0xFF is left as it is; other values become 0, so the pose is no longer held by its
    // old count.
    if (player_byte(main, player_upper_hold) != 0xFF)
        set_player_byte(main, player_upper_hold, 0);
    if (player_byte(main, player_body_hold) != 0xFF)
        set_player_byte(main, player_body_hold, 0);
}
