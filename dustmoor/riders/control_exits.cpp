/*
 * Takes a rider out of its normal course when it is hit or claimed by the map. A hit exit picks a
 * state, a pose and a launch or stop, and run_player_down_state then carries the motion on from
 * that state. Exits that bring the rider to rest end in stop_struck_player, which clears the
 * speeds, so a throw meant for later has to be kept in another field. Map code 15 either mounts
 * the rider on the zone object or moves the routine on and splits the block. The other starters
 * act at once or leave a waiting state when an action is still running.
 */
#include "dustmoor/riders/control_exits.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_control.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// The striker lies to the right (bit 7 of the hit record): the reaction
// moves the rider left and it faces right; else it moves right facing left.
bool struck_from_right(uint32_t main)
{
    const bool right = (player_byte(main, player_control_sub_state) & 0x80) != 0;
    set_player_byte(main, player_flip, right ? 0 : 0x10);
    return right;
}


} // namespace

// 0x050852
void control_substate_050852(uint32_t main)
{
    // The call also writes the flip. 0xFB00 is -0x0500 as a signed word, so both sides throw
    // equally hard.
    set_player_word(main, x_speed, struck_from_right(main) ? 0xFB00 : 0x0500);
    set_player_byte(main, player_state, 8);
    reapply_player_pose_default(main, 65);
    reapply_saved_pose_blink(main);
    set_player_word(main, x_accel, 0);
    // With -0x80 added per step, 0x0600 reaches 0 after 12 steps. Down state 8 waits until the
    // speed is negative before it passes to the fall.
    set_player_word(main, y_speed, 0x0600);
    set_player_word(main, y_accel, 0xFF80);
    set_player_status(main, player_status(main) & ~0x0030);
    queue_sound_code(7);
    move_uncontrolled_player_pair(main);
}

// 0x0508A2
void control_substate_0508a2(uint32_t main)
{
    // Kept apart from x_speed because stop_struck_player clears the speeds below. Down state 0
    // copies it back once the hold of the body pose is 0.
    set_player_word(main, player_stored_x_speed, struck_from_right(main) ? 0xFF00 : 0x0100);
    if (player_contact(main) & 0x0400) {
        set_player_byte(main, player_state, 5);
        start_player_pose(main, 7);
    } else {
        set_player_byte(main, player_state, 0);
        start_player_pose(main, 6);
    }
    reapply_saved_pose_blink(main);
    queue_sound_code(7);
    stop_struck_player(main);
}

// 0x0508EE
void control_substate_0508ee(uint32_t main)
{
    set_player_byte(main, player_state, 17);
    clear_speeds(main);
    // On the ground start_player_spin replaces state 17 with 9. In the air 17 stays until the map
    // is touched, which starts the same spin.
    if (player_contact(main) & contact_ground) {
        start_player_spin(main);
    } else {
        pose_player_by_direction(main);
        set_player_status(main, player_status(main) & 0xB3FD);
        cancel_player_action(main);
    }
    // The stop clears the accelerations too: down state 17 falls at the
    // speed limit from its first frame.
    stop_struck_player(main);
}

// 0x050924
void control_substate_050924(uint32_t main)
{
    if (player_status(main) & 0x0402) {
        control_substate_050852(main);
        return;
    }
    set_player_word(main, player_countdown, 360);
    set_object_byte(main, status_2, object_byte(main, status_2) | 0x08);
    set_player_byte(main, player_sprite_byte, 2);
    set_player_byte(main, player_state, 7);
    apply_player_height_offset(main);
    // Lowers y and raises the offset by the same 28, so their sum holds: y 100 with offset -33
    // becomes 72 with -5, 67 both times.
    set_player_word(main, y, uint16_t(player_word(main, y) - 28));
    set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 28));
    reapply_player_pose_default(main, 19);
    start_player_upper_pose(main, 35);
    queue_sound_code(7);
    stop_struck_player(main);
}

void stop_struck_player(uint32_t main)
{
    set_player_status(main, player_status(main) & ~0x0030);
    clear_speeds(main);
    move_uncontrolled_player_pair(main);
}

// 0x0509DE
void control_substate_0509de(uint32_t main)
{
    const uint32_t second = main + 2 * object_record_size;
    release_player_part_kind_6(main);
    set_object_byte(main, status, object_byte(main, status) | 0x02);
    set_player_byte(main, player_last_body_record, 1);
    // Must come before the branch, since start_player_fall_pose adds 1 to the state. A grounded
    // rider goes straight to 13; one in the air stays in 12, falls to its rest position and
    // reaches 13 from there.
    set_player_byte(main, player_state, 12);
    set_player_word(second, player_body_pose, player_word(main, player_body_pose));
    if (player_status(main) & 0x0402) {
        set_player_word(main, x_accel, 0);
        set_player_word(main, x_speed, 0);
        set_player_word(main, y_speed, 0);
        set_player_word(main, y_accel, 0xFFC0);
        reapply_player_pose_default(main, 294);
        reapply_saved_pose_blink(main);
    } else {
        start_player_fall_pose(main);
    }
    start_second_body(main, 14);
    set_object_byte(second, draw_layer, object_byte(main, draw_layer));
    set_player_long(second, player_shot_records, player_long(main, player_shot_records));
    place_at_pose_offset(player_long(second, player_edge_start_x), player_long(second, player_edge_start_y), main, second);
    // The second body comes to rest 16 lower than the main one: a rest position of 48 gives 32,
    // where land_second_body stops it.
    set_player_word(second, player_rest_position, uint16_t(player_word(main, player_rest_position) - 16));
    set_player_word(second, x_speed, 0x0180);
    set_player_word(second, x_accel, 0);
    set_player_word(second, y_speed, 0x0300);
    set_player_word(second, y_accel, 0xFFC0);
    start_player_pose(second, 60);
    reapply_saved_pose_blink(second);
    queue_sound_code(7);
    move_uncontrolled_player_pair(main);
}

// In stage 7 the mount is the only outcome, as both ways through that branch return before the
// split. Elsewhere the split needs a rider in routine 3, status 0x0402 clear and bit 7 of the
// collision flags set.
void react_to_map_code_15(uint32_t main, uint32_t zone)
{
    const bool controlled = player_byte(main, player_routine) == 3;
    if (read_work_byte(stage_number) == 7) {
        // Stance 4 is what the mount itself writes below, so touching the zone again does not
        // mount the rider twice.
        if (!controlled || player_byte(main, player_walking_in) != 0 ||
            player_byte(main, player_stance_in_use) == 4 || (player_status(main) & 0x8606))
            return;
        set_player_long(main, player_carrier, zone);
        set_object_byte(zone, contact, object_byte(zone, contact) & 0xCF);
        set_player_status(main, player_status(main) & 0xA67A);
        set_object_byte(main, status_2, uint8_t((object_byte(main, status_2) & 0xCF) | 0x10));
        set_player_byte(main, player_sprite_byte, 0x20);
        set_object_byte(zone, type_state, 2);
        set_player_byte(main, player_state, 0);
        apply_player_height_offset(main);
        // check_scene_walk_request puts this copy back when it takes over a rider in stance 4.
        set_player_byte(main, player_saved_sprite_byte, player_byte(main, player_sprite_byte));
        place_rider_on_mount(main);
        pose_player_by_phase_angle(main);
        set_player_byte(main, player_stance_in_use, 4);
        set_player_byte(main, player_action, 12);
        set_player_byte(main, player_turn_step, 0);
        set_player_byte(main, player_turn_target, player_byte(main, player_aim_angle));
        clear_speeds(main);
        return;
    }
    if (read_work_byte(collision_skip_104162) != 0)
        return;
    if (!controlled || (player_status(main) & 0x0402) || !(player_byte(main, player_collision_flags) & 0x80))
        return;
    // The status is saved before bit 15 is set, so the record holds the value from before the
    // knockdown.
    write_work_word(player_long(main, player_stats_record) + stats_saved_status, player_status(main));
    set_player_status(main, player_status(main) | 0x8000);
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    // The routine is 3 here, as tested above, so it becomes 4.
    set_player_byte(main, player_routine, uint8_t(player_byte(main, player_routine) + 1));
    // Has to precede the split: start_player_fall_pose selects pose 58 plus this mark, so with no
    // other bit set it starts 59.
    set_player_byte(main, player_knockdown_mark, player_byte(main, player_knockdown_mark) | 0x01);
    control_substate_0509de(main);
}

void set_player_state_28(uint32_t main)
{
    if (player_status(main) & status_riding) {
        start_player_jump_up(main);
        return;
    }
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    if (player_status(main) & 0x0200) {
        // Status 0x0200 defers the drop: state 28 runs drop_when_action_ends. The low word of the
        // result cell becomes 0 and its high word is kept.
        set_player_byte(main, player_state, 28);
        *cell(cell_result) &= 0xFFFF0000u;
        return;
    }
    start_player_state_8(main);
}

// 0x054CA0
void player_step_054ca0(uint32_t main)
{
    // Both flags are taken once, so the calls below cannot change which branch is chosen at the
    // end.
    const bool riding = (player_status(main) & status_riding) != 0;
    const bool busy = (player_status(main) & 0x0200) != 0;
    if (!riding && !busy)
        apply_player_height_offset(main);
    if (riding || !busy) {
        set_player_byte(main, player_direction, 0x80);
        set_player_byte(main, player_direction_code, 4);
    }
    const uint16_t contact = player_contact(main);
    // Contact bit 0x1000 leads to the drop only in stage 3; in other stages such a rider needs bit
    // 0x0400 as well.
    if ((read_work_byte(stage_number) == 3 && (contact & 0x1000)) || (contact & 0x0400)) {
        set_player_state_28(main);
        return;
    }
    if (riding)
        start_player_jump_up(main);
    else if (!busy)
        start_player_state_17(main);
    else
        set_player_byte(main, player_state, 29);
}

void release_player_grab(uint32_t main)
{
    const uint8_t stance = player_byte(main, player_status_word + 1);
    // Clears 0x20 together with 0x80, so 0xA5 becomes 0x05. The result word is 3 whether or not
    // the bit was set.
    if (stance & 0x20) {
        set_player_byte(main, player_status_word + 1, stance & ~0xA0);
        set_player_word(main, y_speed, 0);
        reset_player_pose_with_height(main);
    }
    uint32_t& result = *cell(cell_result);
    result = (result & 0xFFFF0000u) | 3;
}
