/*
 * Applies the effect of a touched zone object to a rider: it corrects the height, stores the zone
 * as player_carrier, and sets the status and contact bits that later movement code reads. Codes 10
 * and 12 share attach_player_to_zone, while codes 8 and 11 do their own standing on the zone. Code
 * 13 claims the zone through take_rider first and gives the rider away through hand_over_rider,
 * which may have to wait; react_to_map_while_held then repeats the status test and completes it.
 * Pose 33 and state 16 belong to code 9 alone.
 */
#include "dustmoor/riders/map_contact.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// y word += depth with no fraction: the probe point on the zone's top edge.
void stand_on_zone(uint32_t main, uint16_t depth)
{
    // y grows upward, so adding the depth lifts the rider: a probe point at y 100 that is 3 deep
    // ends at 103.
    set_player_word(main, y, uint16_t(player_word(main, y) + depth));
    set_player_word(main, player_y_fraction, 0);
}

void face_zone_layer(uint32_t main, uint8_t bits)
{
    // Replaces the two layer bits 0x30 as a pair and keeps the rest of status_2, so the callers'
    // 0x10 and 0x20 can't both stay set.
    set_player_byte(main, status_2, uint8_t((player_byte(main, status_2) & ~0x30) | bits));
}

// The zone takes the rider over: held, the zone no longer one.
void take_rider(uint32_t main, uint32_t zone)
{
    set_player_long(main, player_carrier, zone);
    set_object_byte(zone, contact, 0);
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    set_object_byte(zone, zone_taken, 1);
}

// The rider goes to its automatic sequence unless it holds an object, whose
// pose and action 10 it takes instead.
void hand_over_rider(uint32_t main)
{
    // With an object held, player_zone_hold and player_routine stay as they are, so the hand-over
    // can be tried again later.
    if (player_byte(main, player_held_object_flag) == 0) {
        set_player_byte(main, player_zone_hold, 0);
        set_player_byte(main, player_state, 0);
        set_player_byte(main, player_routine, 5);
        cancel_player_action(main);
    } else {
        pose_player_for_map_contact(main);
    }
}

} // namespace

void react_to_map_code_8(uint32_t main, uint32_t zone, uint16_t depth)
{
    // Tested before the bit is set below, so the aim step is reset only on the frame the rider
    // gets on, not while it stays there.
    if (!(player_status(main) & status_on_platform))
        set_player_byte(main, player_aim_step, 0);
    stand_on_zone(main, depth);
    set_player_status(main, player_status(main) | status_on_platform);
    set_player_long(main, player_carrier, zone);
    set_player_contact(main, player_contact(main) | contact_ground);
}

void react_to_map_code_9(uint32_t main, uint32_t zone)
{
    // Lifting starts only from routine 3 and pose 0 with both hands free; a single set bit of
    // 0xCC76 or 0x0200 refuses it and leaves the zone untouched.
    if (player_byte(main, player_routine) != 3 || (player_status(main) & 0xCC76) || player_byte(main, pose) != 0 ||
        player_byte(main, player_held_object_flag) != 0 || (player_status(main) & 0x0200))
        return;
    cancel_player_action(main);
    set_player_long(main, player_held_object, zone);
    set_object_byte(zone, status, object_byte(zone, status) & 0x7F);
    set_object_byte(zone + 0x80, status, object_byte(zone + 0x80, status) & 0x7F);
    set_object_byte(zone, contact, object_byte(zone, contact) & ~0x10);
    set_player_byte(main, player_countdown, 6);
    reapply_player_pose_default(main, 33);
    reapply_saved_pose_blink(main);
    apply_player_height_offset(main);
    // y drops by 20 and the height offset grows by 20, so their sum stays the same and the rider
    // can be raised again exactly.
    set_player_word(main, y, uint16_t(player_word(main, y) - 20));
    set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 20));
    set_hit_box(main, 8, 12, 0, 0);
    set_player_status(main, uint16_t((player_status(main) | 0x8000) & 0x9278));
    set_player_byte(main, player_state, 16);
    clear_speeds(main);
}

void react_to_map_code_10(uint32_t main, uint32_t zone, uint16_t depth)
{
    if (player_contact(main) & contact_carried) {
        attach_player_to_zone(main, zone, depth);
        return;
    }
    // Signed distance from rider to zone: zone x 288 and rider x 240 give 48, so a resting zone is
    // only stood on; rider x 270 gives 18 and attaches. A rider past the zone gets a negative
    // distance and attaches too.
    const int32_t ahead = int32_t(int16_t(object_word(zone, x))) - int16_t(player_word(main, x));
    if (object_word(zone, x_speed) == 0 && ahead >= 42) {
        set_player_contact(main, player_contact(main) | contact_ground);
        set_player_byte(main, player_ground_skip, 1);
        stand_on_zone(main, depth);
        set_player_long(main, player_carrier, zone);
        face_zone_layer(main, 0x10);
        set_player_byte(main, player_sprite_byte, 0x20);
        return;
    }
    // Counts only riders that arrive without contact_carried; the early return above keeps a
    // carried one from being counted again.
    set_object_byte(zone, zone_rider_counter, uint8_t(object_byte(zone, zone_rider_counter) + 1));
    attach_player_to_zone(main, zone, depth);
}

void attach_player_to_zone(uint32_t main, uint32_t zone, uint16_t depth)
{
    set_player_contact(main, player_contact(main) | 0x1040);
    stand_on_zone(main, depth);
    set_player_long(main, player_carrier, zone);
    face_zone_layer(main, 0x10);
    set_player_byte(main, player_sprite_byte, 0x20);
}

void react_to_map_code_11(uint32_t main, uint32_t zone, uint16_t depth)
{
    if (read_work_byte(stage_number) == 3 && (player_status(main) & 0x4000))
        return;
    stand_on_zone(main, depth);
    // The rider ends 4 below the zone's top edge, after the depth correction has put it exactly on
    // that edge.
    set_player_word(main, y, uint16_t(player_word(main, y) - 4));
    set_player_long(main, player_carrier, zone);
    set_player_contact(main, player_contact(main) | 0x1840);
    face_zone_layer(main, 0x20);
}

void react_to_map_code_12(uint32_t main, uint32_t zone, uint16_t depth)
{
    // Outside stage 5 a falling rider in a pose other than 0 passes a moving zone: only its sprite
    // byte changes, with no carrier and no contact bits.
    if (read_work_byte(stage_number) != 5 && (player_status(main) & status_falling) && player_byte(main, pose) != 0 &&
        object_word(zone, x_speed) != 0) {
        set_player_byte(main, player_sprite_byte, 0x40);
        return;
    }
    attach_player_to_zone(main, zone, depth);
}

void react_to_map_code_13(uint32_t main, uint32_t zone)
{
    if (player_byte(main, player_routine) != 3)
        return;
    if (read_work_byte(stage_number) == 3) {
        // In stage 3 the rider must have had ground contact in the previous contact word; the
        // inputs don't matter here.
        if (!(player_word(main, player_previous_contact_word) & contact_ground))
            return;
        take_rider(main, zone);
        set_player_status(main, player_status(main) | status_out_of_control);
        set_player_byte(main, player_state, 0x36);
        set_player_byte(main, player_routine, 5);
        clear_speeds(main);
        cancel_player_action(main);
        apply_player_height_offset(main);
        // 0xFFDF is -33, stored after the old offset has been applied so that the two don't mix.
        set_player_word(main, player_height_offset, 0xFFDF);
        reset_player_body_pose(main);
        return;
    }
    // quirk: only up alone takes the rider; up-left or up-right do nothing.
    if ((player_status(main) & 0x4C76) || (player_byte(main, player_held_inputs) & 0x0F) != 4)
        return;
    clear_speeds(main);
    set_player_status(main, player_status(main) | status_out_of_control);
    set_player_byte(main, player_zone_hold, 1);
    take_rider(main, zone);
    // With 0x0200 set and 0x1000 clear the hand-over is put off: the zone is already taken and
    // player_zone_hold stays 1.
    if ((player_status(main) & 0x1200) == 0x0200)
        return;
    hand_over_rider(main);
}

void react_to_map_code_14(uint32_t main)
{
    // quirk: the ground pushes every frame of contact, also a rider standing
    // still.
    set_player_word(main, x, uint16_t(player_word(main, x) - 4));
    set_player_contact(main, player_contact(main) | contact_pushed);
}

void react_to_map_while_held(uint32_t main)
{
    if ((player_status(main) & 0x1200) == 0x0200)
        return;
    hand_over_rider(main);
}

void pose_player_for_map_contact(uint32_t main)
{
    const uint16_t status_now = player_status(main);
    uint16_t script = 32;
    // Crouching is tested first, so a crouching rider gets script 49 even with a bit of 0x0402
    // set. Script 51 is the one that keeps the speeds.
    if (status_now & status_crouching)
        script = 49;
    else if (status_now & 0x0402)
        script = 51;
    if (script != 51)
        clear_speeds(main);
    start_player_pose(main, script);
    reapply_saved_pose(main, 0, 0xFF);
    // Status is read again here instead of reusing status_now, so bits changed by the pose calls
    // above aren't overwritten.
    set_player_status(main, uint16_t((player_status(main) | 0x0200) & 0xFF7F));
    set_player_byte(main, player_action, 10);
}
