/*
 * Moves a rider out of an automatic state, either back to control (routine 3) or on to another
 * state number for a walk, jump, carrier drop or the split from the horse. The routines change the
 * record in place, so a later write to the same field wins and their order matters. Some values
 * pass through shared register cells: release_carrier_and_drop leaves the award kind in the work
 * cell for drop_from_carrier_with_award. The carrier's side byte links calls as well, since the
 * value 2 set by start_carrier_pose_41 later decides that award.
 */
#include "dustmoor/sequences/sequence_bodies.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/item_pickups.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_bus.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

using namespace object_field;

namespace {

// The body pose script the split horse continues in, 4 bytes an entry.
constexpr uint32_t horse_run_script = 0x066340;
// The layer-B distance below which stage 1's wait turns the camera.
constexpr uint16_t stage_1_camera_distance = 0x1480;

// Neither this nor its callers test the pointer for zero, so a carrier must be set before any
// carrier routine runs.
uint32_t carrier_of(uint32_t main) { return player_long(main, player_carrier); }

} // namespace

void return_player_to_control(uint32_t main)
{
    set_player_byte(main, player_routine, 3);
    set_player_byte(main, player_walks_in, 1);
    set_player_byte(main, player_state, 0);
    // Keeps status bits 3-6 and forces bit 8 on; end_player_auto_sequence uses the same mask but
    // leaves bit 8 as it was.
    set_player_status(main, uint16_t((player_status(main) & 0x0178) | 0x0100));
    set_player_byte(main, player_aim_step, 0);
    set_player_direction_from_flip(main);
    reset_player_pose_with_height(main);
    set_player_word(main, player_half_width, 8);
}

void continue_auto_state_with_flag(uint32_t main)
{
    set_player_byte(main, player_walks_in, 1);
    // return_player_to_control does not show the block itself, so it is done here first.
    show_player_block(main);
    return_player_to_control(main);
}

// The fuller way back to control: besides what return_player_to_control resets, it cancels the
// action and clears the contact, terrain and beside-object marks.
void end_player_auto_sequence(uint32_t main)
{
    // Drops the top two contact bits and keeps the other fourteen.
    set_player_contact(main, uint16_t(player_contact(main) & 0x3FFF));
    set_object_byte(main, status, uint8_t(object_byte(main, status) & ~0x02));
    cancel_player_action(main);
    set_player_byte(main, pose, 0);
    write_work_byte(object_flag_104318, 0);
    set_player_byte(main, player_terrain_flags, uint8_t(player_byte(main, player_terrain_flags) & 0x80));
    set_player_direction_from_flip(main);
    reset_player_pose_with_height(main);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, uint16_t(player_status(main) & 0x0178));
    set_player_byte(main, player_beside_object, 0);
    set_player_byte(main, player_routine, 3);
    set_player_byte(main, player_walks_in, 1);
    show_player_block(main);
}

void set_player_direction_from_flip(uint32_t main)
{
    // The code and the angle bytes must agree: the code is the angle in steps of 0x20, so 0x40
    // gives 2 and 0xC0 gives 6.
    const bool left = player_byte(main, player_flip) & player_flip_left;
    set_player_byte(main, player_direction_code, left ? 6 : 2);
    set_player_byte(main, player_direction, left ? 0xC0 : 0x40);
    set_player_byte(main, player_aim_angle, left ? 0xC0 : 0x40);
}

void finish_walk_to_target(uint32_t main)
{
    show_player_block(main);
    clear_speeds(main);
    set_player_status(main, uint16_t(player_status(main) & 0xFF7F));
    // Sampled once, so the cancel and the choice of ending below act on the same value. Zero hands
    // the rider back to control; anything else leads to state 22.
    const bool held = read_work_byte(object_flag_104318) != 0;
    if (held)
        cancel_player_action(main);
    reset_player_pose_with_height(main);
    set_player_direction_from_flip(main);
    if (!held) {
        set_player_byte(main, player_walks_in, 1);
        set_hit_timer_180(main);
        return_player_to_control(main);
        return;
    }
    set_player_byte(main, player_sequence_timer, 1);
    // The old state is tested here, so state 22 must not be written before this point. The timer
    // is 1 in the ordinary case and 48 when the camera is turned.
    if (player_byte(main, player_state) != 44 && read_work_byte(stage_number) == 1 &&
        read_work_word(odometer_b) < stage_1_camera_distance) {
        set_player_byte(main, player_sequence_timer, 48);
        // Clears bit 1 only; bit 0 of this same byte is what set_camera_rate_3_once tests next.
        write_work_byte(scroll_mode_106119, uint8_t(read_work_byte(scroll_mode_106119) & ~0x02));
        set_camera_rate_3_once(scroll_mode_106119);
        show_player_block(main);
    }
    set_player_byte(main, player_state, 22);
}

void set_camera_rate_3_once(uint32_t flag)
{
    if (bus_read_byte(flag) & 0x01)
        return;
    // Bit 2 goes into both the current and the pending direction.
    write_work_byte(scroll_direction_106009, uint8_t(read_work_byte(scroll_direction_106009) | 0x04));
    write_work_byte(pending_direction, uint8_t(read_work_byte(pending_direction) | 0x04));
    write_work_byte(scroll_state_106104, 1);
    set_camera_rate(3, flag);
}

void start_walk_toward_object(uint32_t main, uint32_t object)
{
    // An unsigned compare of the x words; equal positions count as walking right. 0xFE80 is
    // -0x0180, so the pace is the same both ways.
    const bool left = bus_word(object + x) < player_word(main, x);
    set_player_word(main, x_speed, left ? 0xFE80 : 0x0180);
    set_player_byte(main, player_flip, left ? player_flip_left : 0);
    start_player_pose(main, 97);
    start_player_upper_pose(main, 36);
    // Steps to the following state number, so a caller's state must have its walking state
    // directly after it.
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
}

ground_ahead probe_ground_ahead(uint32_t main)
{
    const int16_t dx = (player_byte(main, player_flip) & player_flip_left) ? -8 : 8;
    const terrain_probe_result probe =
        probe_terrain_8(main, dx, player_signed_word(main, player_height_offset), 0);
    // The surface word is handed back whole even when ground is false.
    return {probe.contact && (probe.surface & 0xFF) != 3, probe.surface};
}

void jump_off_ground_edge(uint32_t main)
{
    move_player_on_terrain(main);
    start_player_side_jump(main);
    // Written after the side jump has started, so this speed replaces one set there.
    set_player_word(main, x_speed, 0x0100);
    set_player_byte(main, player_state, 49);
}

void update_carrier_side_byte(uint32_t main)
{
    const uint32_t carrier = carrier_of(main);
    const uint8_t side = object_byte(carrier, carrier_side);
    const uint8_t flags = player_byte(main, player_pose_flags);
    // One call makes at most one change: with side 0 and both flag bits set, the side becomes 1
    // and stays so. A side of 2 also goes back to 0 on bit 0.
    if (side == 0 && (flags & 0x02))
        set_object_byte(carrier, carrier_side, 1);
    else if (side != 0 && (flags & 0x01))
        set_object_byte(carrier, carrier_side, 0);
}

void measure_offset_to_carrier(uint32_t main)
{
    const uint32_t carrier = carrier_of(main);
    register_file.cell[cell_second_address] = carrier;
    // Differences wrap in 16 bits: a carrier at 0x0100 and a rider at 0x0120 give 0xFFE0, or -32.
    set_low_word(cell_x_offset, uint16_t(object_word(carrier, x) - player_word(main, x)));
    set_low_word(cell_y_offset, uint16_t(object_word(carrier, y) - player_word(main, y)));
}

void start_carrier_pose_41(uint32_t main)
{
    start_player_pose(main, 41);
    reapply_saved_pose_blink(main);
    set_player_byte(main, player_state, 4);
    // The flags are read after pose 41 has started. Side 2 is the mark that
    // release_carrier_and_drop turns into award kind 1.
    if (player_byte(main, player_pose_flags) & 0x01) {
        set_object_byte(carrier_of(main), carrier_side, 2);
        spawn_rider_effect_0678e2(main);
    } else {
        spawn_rider_effect_0678ce(main);
    }
}

void release_carrier_and_drop(uint32_t main)
{
    set_player_byte(main, player_state, 12);
    const uint32_t carrier = carrier_of(main);
    set_object_byte(carrier, carrier_signal, 1);
    // The kind must be in the cell before the call below, which takes no other argument for it.
    register_file.cell[cell_work] = object_byte(carrier, carrier_side) == 2 ? 1 : 2;
    drop_from_carrier_with_award(main);
}

void drop_from_carrier_with_award(uint32_t main)
{
    // The cell is read before the other calls and zeroed further down, so a kind serves one drop.
    award_collected_item(main, uint8_t(register_file.cell[cell_work]));
    end_rider_effect_parts(main);
    show_player_block(main);
    start_player_pose(main, 39);
    reapply_saved_pose_blink(main);
    register_file.cell[cell_work] = 0;
    set_player_byte(main, player_sprite_byte, 4);
    set_player_word(main, y_speed, 0xFE00);
}

uint16_t place_player_at_carrier_offset(uint32_t main)
{
    const uint32_t carrier = carrier_of(main);
    // The offset bytes are signed: 0xF8 places the rider 8 to the left of the carrier's sprite
    // position. measure_offset_to_carrier works from the carrier's x and y instead.
    const int8_t dx = int8_t(player_byte(main, player_carrier_offset_x));
    const int8_t dy = int8_t(player_byte(main, player_carrier_offset_y));
    const uint16_t new_y = uint16_t(object_word(carrier, sprite_y) + dy);
    set_player_word(main, x, uint16_t(object_word(carrier, sprite_x) + dx));
    set_player_word(main, y, new_y);
    return new_y;
}

// The main record carries on as the horse, while the rider becomes a second body in the part
// records of the same block.
void split_rider_from_horse(uint32_t main)
{
    const uint32_t rider = main + player_part_records;
    const uint32_t rider_aux = rider + player_auxiliary_record;
    // Saved before the rebuild below gives the main record its horse pose; both the rider's copy
    // and the horse pose number come from it.
    const uint16_t riding = player_word(main, player_body_pose);
    set_player_word(rider, player_body_pose, riding);
    set_player_byte(main, player_last_body_record, 1);
    const uint16_t horse = uint16_t(riding_pose_index(riding) + 311);
    rebuild_player_pose(main, horse, player_byte(main, player_body_hold));
    reapply_saved_pose_blink(main);
    // Enters the run script one entry on, wrapping at eight: riding index 0 gives pose 311 and
    // entry 1 (0x066344), index 7 gives pose 318 and entry 0. It follows the rebuild so that this
    // script stands.
    set_player_long(main, player_body_pose_script, horse_run_script + 4u * ((horse - 310) & 7));
    set_player_word(main, x_speed, 0x0600);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    set_player_byte(main, player_state, 16);
    set_player_byte(main, player_aim_step, 0);
    // Clears status bits 1, 3, 10, 11 and 14.
    set_player_status(main, uint16_t(player_status(main) & 0xB3F5));
    cancel_player_action(main);

    start_second_body(main, 17);
    set_player_byte(rider, player_stance, player_byte(main, player_stance));
    set_player_byte(rider, player_sprite_byte, 0x20);
    set_player_byte(main, player_stance_in_use, 0);
    // The offsets come from the rider's own records, so the second body has to be started first.
    place_at_pose_offset(object_long(rider, stream_offset_x), object_long(rider_aux, x), main, rider);
    set_player_word(rider, x_speed, 0x0180);
    set_player_word(rider, x_accel, 0);
    // Speed and acceleration have opposite signs: 0x0400 reaches zero after 16 steps of -0x40,
    // then turns negative.
    set_player_word(rider, y_speed, 0x0400);
    set_player_word(rider, y_accel, 0xFFC0);
    set_player_word(rider, player_height_offset, 0xFFDF);
    set_player_word(rider, player_half_width, 8);
    rebuild_player_pose(rider, 20, 0);
    pose_by_rider_index(rider);
    set_player_byte(rider, player_flip, 0);
    reset_player_direction(rider);
}

bool is_past_right_edge(uint16_t x_word, uint16_t edge)
{
#if DUSTMOOR_ARCADE
    // Unsigned, so an x just left of the screen, such as 0xFFF8, also counts as past the edge.
    return x_word >= edge;
#else
    // With a left margin of 8 or more, an x of 0xFFF8 wraps to a small number and is not taken for
    // the right side.
    return uint16_t(wide_left_margin + x_word) >= uint16_t(wide_left_margin + wide_right_margin + edge);
#endif
}

void step_on_probed_ground(uint32_t main, const terrain_probe_result& probe)
{
    if (probe.contact) {
        set_player_word(main, y, uint16_t(player_word(main, y) + probe.height));
        // The low byte of the y speed survives: x speed 0x0180 with y speed 0x0040 gives 0x0140.
        if ((probe.surface & 0x0F) == 1)
            set_player_byte(main, y_speed, player_byte(main, x_speed)); // the high bytes only
    }
    // Runs without contact too; in that case y and the y speed stay as they were.
    set_facing_from_input(probe.surface, main);
}
