/*
 * Runs the rider's frame under control, on the way out of it and after it. run_player_control
 * first tests for a loss off the screen, a scene, a held object to let go and a pending request,
 * which can end the frame early; then it moves the rider on the terrain and runs the control
 * steps, which finish by bounding x and saving the position. A request marks the rider out of
 * control and raises player_routine. The down and auto routines step a second body too, and point
 * the shared object cell at it first.
 */
#include "dustmoor/riders/player_control.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/control_states.h"
#include "dustmoor/riders/item_pickups.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_movement.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/ride_in.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_routines.h"
#include "runtime/src/bus.h"

#include "extended/front_end_hooks.h"

using namespace object_field;

namespace {

int32_t left_margin() { return left_margin_in_force(); }
int32_t right_margin() { return right_margin_in_force(); }

void add_y_speed(uint32_t body)
{
    // The speed counts 1/256 pixel and y is a long with the pixel in its upper word: speed 0x0180
    // adds 0x00018000, one and a half pixels. The speed is signed, so a negative one lowers y.
    set_player_long(body, y, player_long(body, y) + uint32_t(int32_t(player_signed_word(body, y_speed)) * 256));
}

void leave_control(uint32_t main)
{
    set_player_status(main, player_status(main) | status_out_of_control);
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    // Callers that need the old status must store it before this call, as leave_control_by_request
    // does with the stats record.
    set_player_byte(main, player_routine, uint8_t(player_byte(main, player_routine) + 1));
}

// The jump takes just the table address, so the rider and the table index go through shared cells,
// which must be filled first. The index replaces the low word of the work cell and its upper word
// is kept.
void run_control_exit(uint32_t main, uint32_t table)
{
    *cell(cell_object_address) = main;
    uint32_t& work = *cell(cell_work);
    work = (work & 0xFFFF0000u) | player_byte(main, player_control_sub_state);
    jump_through_code_table(table);
}

void clear_unless_hidden(uint32_t main, uint32_t field)
{
    // 0xFF marks a hidden block rather than a running hold, so it must survive the clearing.
    if (player_byte(main, field) != 0xFF)
        set_player_byte(main, field, 0);
}

// The off-screen loss: true when the rider was lost.
bool lost_off_screen(uint32_t main)
{
    const bool scrolling_back = int8_t(read_work_byte(scroll_direction_104302)) < 0;
    // While the screen scrolls back the rider cannot be lost, except in stage 5, where the test on
    // y still applies.
    if (read_work_byte(stage_number) != 5 && scrolling_back)
        return false;
    if (player_word(main, y) >= 288) {
        lose_player_off_screen(main);
        return true;
    }
    if (scrolling_back || (player_status(main) & status_out_of_control) ||
        player_byte(main, player_routine) == 5 || player_byte(main, player_beside_object) != 0)
        return false;
    const int32_t l = left_margin(), r = right_margin();
    // One unsigned comparison covers both sides. With margins 0, x = 98 gives -1, which wraps to a
    // huge value, and x = 408 gives 309; both are lost, while 99 to 407 stay. A margin moves its
    // own side outward.
    const uint32_t shifted = player_long(main, x) + (uint32_t(l - 99) << 16);
    if (shifted >= (uint32_t(l + r + 309) << 16)) {
        lose_player_off_screen(main);
        return true;
    }
    return false;
}

// A held object that has left its held state is let go; true when the frame ends.
bool release_held_object(uint32_t main)
{
    if (player_byte(main, player_held_object_flag) == 0)
        return false;
    const uint32_t held = player_long(main, player_held_object);
    // States below 4 still count as held.
    if (object_byte(held, type_state) < 4)
        return false;
    set_player_long(main, player_held_object, 0);
    set_player_byte(main, player_stance_in_use, 0);
    set_player_byte(main, player_held_object_flag, 0);
    set_player_byte(main, player_action, 0);
    set_player_byte(main, pose, 0);
    set_player_status(main, player_status(main) & 0xECFF);
    // A collision waiting on a rider who walks in takes over here: the rider stops, goes out of
    // control and the frame ends. This is the one path that returns true.
    if (read_work_byte(collision_skip_104162) == 0 && player_byte(main, player_walks_in) != 0 &&
        (player_byte(main, player_collision_flags) & 0x80)) {
        set_player_byte(main, player_collision_flags, 0xC0);
        set_player_byte(main, player_state, 0);
        clear_speeds(main);
        set_player_status(main, player_status(main) | status_out_of_control);
        clear_unless_hidden(main, player_upper_hold);
        clear_unless_hidden(main, player_body_hold);
        return true;
    }
    const uint16_t stance = player_status(main);
    if ((stance & 0xE804) != 0)
        return false;
    if (stance & status_crouching) {
        start_player_pose_6_parts(main);
        reapply_pose_by_flag(main, 0x007D007A);
        // y drops by 8 and the height offset rises by 8, so their sum stays the same through the
        // change of pose.
        set_player_word(main, y, uint16_t(player_word(main, y) - 8));
        set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 8));
        set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
    } else if (stance & 0x0402) {
        pose_player_by_direction(main);
    } else {
        return false;
    }
    set_player_byte(main, player_aim_step, 0);
    return false;
}

// The player leaves control by request code 0-9.
void leave_control_by_request(uint32_t main)
{
    // Stance 4 has replaced the sprite byte, so the saved one goes back before any exit is chosen.
    if (player_byte(main, player_stance_in_use) == 4) {
        set_player_byte(main, player_sprite_byte, player_byte(main, player_saved_sprite_byte));
        release_part_sprite_bytes(main);
        set_player_byte(main, player_stance_in_use, 0);
    }
    const uint32_t stats = player_long(main, player_stats_record);
    work_ram_offset(stats, 21);
    // Saved before the exits below set the out-of-control bit, so the record keeps the status the
    // rider had under control.
    write_work_word(stats + stats_saved_status, player_status(main));
    // A riding rider leaves through a table of its own, before the height offset and the throw, so
    // a held object is not touched on this path.
    if (player_status(main) & status_riding) {
        leave_control(main);
        run_control_exit(main, control_exit_table_riding);
        return;
    }
    apply_player_height_offset(main);
    // The low seven bits must hold something: a flag of exactly 0x80 throws nothing.
    if (player_byte(main, player_held_object_flag) & 0x7F) {
        // The held object is thrown.
        const uint32_t held = player_long(main, player_held_object);
        set_object_byte(held, type_state, 3);
        set_object_word(held, x, player_word(main, x));
        set_object_word(held, y, uint16_t(player_word(main, y) + 16));
        set_object_byte(held, angle, 0x40);
        // 0xFFC0 is -64: the object starts at rest and its y speed is driven toward lower y.
        set_object_word(held, y_accel, 0xFFC0);
        set_object_word(held, x_speed, 0);
        set_object_word(held, x_accel, 0);
        set_object_word(held, y_speed, 0);
        set_player_byte(main, player_held_object_flag, 0);
    }
    // Request 0 goes through the exit table and 1 knocks the rider down; any other value sends the
    // rider off at speed 0x0600. That last path raises the routine by 2 instead of 1 and runs its
    // first automatic step in this same frame.
    const uint8_t request = player_byte(main, player_hit_request);
    if (request == 0) {
        set_player_byte(main, status, player_byte(main, status) | 0x02);
        leave_control(main);
        run_control_exit(main, control_exit_table);
    } else if (request == 1) {
        queue_sound_code(7);
        set_player_byte(main, player_routine, uint8_t(player_byte(main, player_routine) + 1));
        start_player_knockdown(main);
        move_uncontrolled_player_pair(main);
    } else {
        set_player_word(main, x_speed, 0x0600);
        set_player_word(main, x_accel, 0);
        set_player_word(main, y_accel, 0);
        set_player_word(main, y_speed, 0);
        start_player_pose(main, 10);
        start_player_upper_pose(main, 9);
        cancel_player_action(main);
        set_player_byte(main, player_state, 0x38);
        set_player_byte(main, player_routine, uint8_t(player_byte(main, player_routine) + 2));
        set_player_byte(main, player_walks_in, 0);
        set_player_status(main, player_status(main) | status_out_of_control);
        set_player_byte(main, player_collision_flags, 0);
        set_player_byte(main, player_hit_request, 0);
        set_player_byte(main, player_flip, 0);
        set_player_byte(main, player_sprite_byte, 0x40);
        player_routine_050dcc(main);
    }
}

// The control frame from its fourth action on.
void run_control_steps(uint32_t main)
{
    check_scene_walk_request(main);
    check_player_scene_entry(main);
    // The two scene checks above may hand the rider to routine 5. The automatic step then replaces
    // the whole control frame, so the joystick is not read.
    if (player_byte(main, player_routine) == 5) {
        player_routine_050dcc(main);
        return;
    }
    // The inputs are read first because the later steps work from them. The screen limit comes
    // last, since it settles x and saves the position that the frame leaves behind.
    read_player_controls(main);
    run_player_movement(main);
    start_jump_by_direction(main);
    run_player_actions_and_aim(main);
    run_player_control_state(main);
    run_player_part_routines(main);
    keep_player_inside_screen(main);
}

void terrain_step_of_control(uint32_t main)
{
    move_player_on_terrain(main);
    // Cleared after the terrain move, so that move still sees a push left from before.
    set_player_contact(main, player_contact(main) & ~contact_pushed);
}

// The start of a move that the screen's edges bound: the edge bits cleared,
// the position kept as the edge test's start, the platform's carry, and the
// next x.
next_x start_edge_move(uint32_t main)
{
    set_player_contact(main, player_contact(main) & 0x3FFF);
    // The edge start is taken before the platform's carry and next.old after it, so a caller that
    // falls back to next.old refuses the rider's own step but keeps the carry.
    set_player_long(main, player_edge_start_x, player_long(main, x));
    set_player_long(main, player_edge_start_y, player_long(main, y));
    carry_player_on_platform(main);
    return next_player_x(main);
}

} // namespace

uint32_t second_player_body(uint32_t main)
{
    // The second body sits right behind the last body record: with 2 as the last, it is record 3.
    // A number above 4 or a status byte of 0 gives 0, which callers must test.
    const uint8_t n = player_byte(main, player_last_body_record);
    if (n > 4)
        return 0;
    const uint32_t second = main + object_record_size * (n + 1u);
    return bus_read_byte(second + status) != 0 ? second : 0;
}

// 0x05026A
void run_player_control(uint32_t main)
{
    // The order matters: a lost rider must not go on to scenes or requests, and a held object is
    // let go before a request could throw it.
    if (lost_off_screen(main))
        return;
    if (read_work_byte(scene_flag_10611e) != 0) {
        start_player_auto_state_13(main);
        return;
    }
    if (release_held_object(main))
        return;
    if (player_byte(main, player_hit_request) != 0 || (player_byte(main, player_collision_flags) & 0x01)) {
        set_player_byte(main, player_collision_flags, player_byte(main, player_collision_flags) & ~0x01);
        // The low four bits choose: 11-15 collect item 0-4 and the control frame goes on, 10 just
        // clears the code and ends the frame, and 0-9 leave control.
        const uint8_t code = player_byte(main, player_control_sub_state) & 0x0F;
        if (code >= 11) {
            player_collect_item(main, uint8_t(code - 11));
            terrain_step_of_control(main);
            if (player_byte(main, player_routine) != 4)
                run_control_steps(main);
        } else if (code == 10) {
            set_player_byte(main, player_control_sub_state, 0);
        } else {
            leave_control_by_request(main);
        }
        return;
    }
    terrain_step_of_control(main);
    // Routine 4 after the terrain move means that the rider left control during it, so the control
    // steps must not run.
    if (player_byte(main, player_routine) == 4)
        return;
    run_control_steps(main);
}

// 0x050C6C
void player_routine_050c6c(uint32_t main)
{
    if (player_byte(main, player_kind_state) & 0x80)
        return;
    move_player_on_terrain(main);
    // Set again each frame, before the action and state routines run.
    set_player_status(main, player_status(main) | status_out_of_control);
    run_player_action(main);
    run_player_control_state(main);
    run_player_kind_state(main);
    run_player_part_routines(main);
    const next_x next = start_edge_move(main);
    const int32_t right = (368 + right_margin()) << 16, left = (144 - left_margin()) << 16;
    // Speed 0 counts as forward. A rider beyond an edge is held only when moving further out, so
    // one coming back in may pass; the contact bit is set in both cases.
    const bool forward = player_signed_word(main, x_speed) >= 0;
    uint32_t new_x = next.candidate;
    if (int32_t(next.candidate) > right) {
        if (forward)
            new_x = next.old;
        set_player_contact(main, player_contact(main) | contact_right_edge);
    } else if (int32_t(next.candidate) < left) {
        if (!forward)
            new_x = next.old;
        set_player_contact(main, player_contact(main) | contact_left_edge);
    }
    set_player_long(main, x, new_x);
    add_y_speed(main);
    save_player_position(main);
}

// 0x050CFE
void player_routine_050cfe(uint32_t main)
{
    const uint8_t state = player_byte(main, player_state);
    const uint16_t body_pose = player_word(main, player_body_pose);
    // In stage 4 a rider at y 41 or less is knocked down: 41 - 33 = 8 passes, 42 gives 9 and does
    // not. States 1 and 16 and body poses 43-45 are exempt, so a fall is not started over and
    // over.
    if (read_work_byte(stage_number) == 4 && state != 1 && int16_t(player_word(main, y) - 33) <= 8 &&
        state != 16 && (body_pose < 43 || body_pose > 45))
        start_player_knockdown(main);
    player_down_step(main);
    if (const uint32_t second = second_player_body(main)) {
        *cell(cell_object_address) = second;
        player_down_step(second);
    }
}

// 0x050DCC
void player_routine_050dcc(uint32_t main)
{
    player_auto_step(main);
    if (const uint32_t second = second_player_body(main)) {
        *cell(cell_object_address) = second;
        player_auto_step(second);
    }
}

void move_uncontrolled_player_pair(uint32_t main)
{
    move_uncontrolled_player(main);
    if (const uint32_t second = second_player_body(main))
        move_uncontrolled_player(second);
}

void move_uncontrolled_player(uint32_t body)
{
    run_player_part_routines(body);
    // Read after the part routines, so a state they change already picks the zoom of this frame.
    const uint8_t state = player_byte(body, player_state);
    if (state == 9)
        set_player_zoom_from_table(64, body);
    else if (state == 10)
        set_player_zoom_from_table(player_word(body, player_countdown), body);
    move_player_by_speeds(body);
    carry_player_on_platform(body);
    // The limit of 288 is the one lost_off_screen uses; a body past it is not saved.
    if (player_word(body, y) < 288)
        save_player_position(body);
    else
        lose_player_off_screen(body);
}

next_x move_player_by_speeds(uint32_t body)
{
    // The acceleration goes in before the move, so it acts in the same frame: y speed 0x0100 with
    // acceleration 0x0040 moves y by 0x0140, 1.25 pixels. The result still holds the x from before
    // the move.
    set_player_word(body, x_speed, uint16_t(player_word(body, x_speed) + player_word(body, x_accel)));
    const next_x next = next_player_x(body);
    set_player_long(body, x, next.candidate);
    set_player_word(body, y_speed, uint16_t(player_word(body, y_speed) + player_word(body, y_accel)));
    add_y_speed(body);
    return next;
}

void update_player_parts(uint32_t main)
{
    add_shot_offsets(main);
    const uint8_t last = player_byte(main, player_last_body_record);
    const uint8_t flip = player_byte(main, player_flip);
    for (uint32_t k = 0; k <= last; ++k) {
        const uint32_t record = main + object_record_size * k;
        // Parts with a frame number or an empty status keep their layer, flip and offset, but the
        // priority below is set for them too.
        if (object_byte(record, frame_number) == 0 && object_byte(record, status) != 0) {
            if (!(object_byte(record, status_2) & 0x08))
                set_object_byte(record, draw_layer, player_byte(main, player_sprite_byte));
            // Bits 4 and 5 are cleared before the new flip goes in. The exclusive or lets a part's
            // own bit turn it against the rider: flip 0x10 with 0x10 in the part gives 0.
            set_object_byte(record, sprite_control,
                            uint8_t((object_byte(record, sprite_control) & 0xCF) | (flip ^ object_byte(record, held_colour))));
            offset_part_for_pose(main, record);
        }
        uint8_t level = object_byte(record, player_part_priority);
        if (level == 0)
            level = player_byte(main, player_sprite_priority);
        const uint8_t attributes = object_byte(record, sprite_attributes + 1);
        // The level fills the top three bits and the low five stay: level 3 gives 0x60. Higher
        // bits are cut off, so level 9 acts like level 1.
        set_object_byte(record, sprite_attributes + 1, uint8_t((attributes & 0x1F) | ((level << 5) & 0xFF)));
    }
    const uint8_t held = player_byte(main, player_held_object_flag);
    // Values from 128 up do not carry the object along, although release_held_object still looks
    // at it.
    if (held >= 1 && held <= 127) {
        const uint32_t object = player_long(main, player_held_object);
        set_object_word(object, x, player_word(main, x));
        set_object_word(object, y, uint16_t(player_word(main, y) - 32));
    }
}

void keep_player_inside_screen(uint32_t main)
{
    const next_x next = start_edge_move(main);
    const int16_t speed = player_signed_word(main, x_speed);
    const uint16_t stance = player_status(main);
    const bool grounded = !(stance & 0x0402);
    uint32_t new_x = next.candidate;
    const int32_t right = (368 + right_margin()) << 16, left = (144 - left_margin()) << 16;
    // These riders take the next x unbounded, and their y is not moved here.
    if (((stance & status_on_platform) && speed <= 0) || player_byte(main, player_routine) < 2 ||
        player_byte(main, player_stance_in_use) == 4) {
        // a plain move
    } else if (int32_t(next.candidate) > right) {
        const bool moved = move_player_y_below_ceiling(main);
        // On the ground a failed y move also cancels the x step, and no edge contact is marked. In
        // the air the x step goes ahead.
        if (grounded && !moved) {
            new_x = next.old;
        } else {
            new_x = speed >= 0 ? uint32_t(right) : next.candidate;
            set_player_contact(main, player_contact(main) | contact_right_edge);
        }
    } else if (int8_t(read_work_byte(scroll_direction_104302)) < 0) {
        add_y_speed(main);
        set_player_contact(main, player_contact(main) | contact_left_edge);
    } else if ((read_work_long(set_piece_pointer_105852) == 0 || speed < 0) && int32_t(next.candidate) < left) {
        const bool moved = move_player_y_below_ceiling(main);
        if (grounded && !moved) {
            new_x = next.old;
        } else {
            if (speed < 0)
                new_x = next.old < uint32_t(left) ? next.old : uint32_t(left);
            set_player_contact(main, player_contact(main) | contact_left_edge);
        }
    } else {
        const bool moved = move_player_y_below_ceiling(main);
        if (grounded && !moved)
            new_x = next.old;
    }
    set_player_long(main, x, new_x);
    save_player_position(main);
}

// 0x054692
void player_action_054692(uint32_t main)
{
    // The turn waits for the body hold to run out; the timer stands still meanwhile, as it does
    // while the carrier is not in state 2.
    if (player_byte(main, player_body_hold) != 0)
        return;
    set_player_status(main, player_status(main) & ~0x0200);
    const uint32_t carrier = player_long(main, player_carrier);
    if (object_byte(carrier, type_state) == 2) {
        const int8_t step = int8_t(player_byte(main, player_turn_step));
        set_player_byte(main, angle, uint8_t(player_byte(main, angle) + step));
        // The sum wraps in a byte, so step -1 from angle 0 gives 255. The turn stops on exact
        // equality, so the steps must land on the target.
        const uint8_t aim = uint8_t(player_byte(main, player_aim_angle) + step);
        set_player_byte(main, player_aim_angle, aim);
        if (aim == player_byte(main, player_turn_target))
            set_player_byte(main, player_turn_step, 0);
        for (uint32_t k = 0; k < 3; ++k)
            set_object_byte(carrier + object_record_size * k, angle, aim);
        set_object_byte(carrier, pose, 0);
        set_object_byte(carrier, stream_flags, 0);
        // One bit for each player number: number 2 writes 4.
        set_object_byte(carrier, operated_power, uint8_t(1u << (player_byte(main, player_number) & 3)));
    } else {
        return;
    }
    const uint8_t timer = player_byte(main, player_action_timer);
    set_player_byte(main, player_action_timer, uint8_t(timer - 1));
    // The old value is tested, so a timer of 1 ends the action in this frame and one of 0 wraps to
    // 255 and runs on.
    if (timer == 1)
        set_player_byte(main, player_action, uint8_t(player_byte(main, player_action) - 1));
}
