// The automatic states 0x0572E8-0x057AA8: arrivals at a target x or height,
// the waits for the stage's flags, the entry into a scene at the rider kind's
// start point, the act beside the special object, the pick of the scene's
// carrier, the climb jumps and falls of a sequence, the ride at the horse
// goal, the walks over the ground that jump the gaps, and the choice of a side
// at the carrier.
//
// The special object S (script_pointer_106158), the scene object Q
// (script_pointer_10615c) and the carrier C (auxiliary +0x5C, which may be Q)
// are read and written through the bus: their addresses come from scene data
// and need not lie in sprite RAM, and a pointer of 0 reads program data.
#include "dustmoor/sequences/auto_states.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_bus.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/mounting.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/sequences/sequence_bodies.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

constexpr uint16_t gravity = 0xFFC0; // -64
constexpr int16_t walk_speed = 512;

// Fields of the other records the states look at.
constexpr uint32_t signal_byte = 0x42; // S +0x42: the rider's signal to the special object
// A byte +0x2C: the act's repeat counter, the high byte of the target word.
constexpr uint32_t act_repeats = player_target;
// M +0x23: the status word's low byte.
constexpr uint32_t status_low = player_status_word + 1;

uint8_t state_of(uint32_t main) { return player_byte(main, player_state); }
void set_state(uint32_t main, uint8_t state) { set_player_byte(main, player_state, state); }

uint32_t special_object() { return read_work_long(script_pointer_106158); }
uint32_t scene_object() { return read_work_long(script_pointer_10615c); }
uint16_t x_of(uint32_t record) { return bus_word(record + x); }
// Only the byte: the other bytes of the object's long +0x40 are its own.
void signal_special_object() { bus_write_byte(special_object() + signal_byte, 1); }

uint16_t rider_x(uint32_t main) { return player_word(main, x); }
int16_t height_offset(uint32_t main) { return player_signed_word(main, player_height_offset); }

// The distance test to Q: Q's x within -32 ... +31 of the rider's.
bool close_to_scene_object(uint32_t main)
{
    return uint16_t(x_of(scene_object()) - rider_x(main) + 32) < 64;
}

void take_scene_object_as_carrier(uint32_t main)
{
    set_player_long(main, player_carrier, read_work_long(script_pointer_10615c));
    set_state(main, 37);
}

void clear_ride_marks(uint32_t main)
{
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, uint16_t(player_status(main) & 0x927D));
}

} // namespace

// 0x0572E8
void player_state_0572e8(uint32_t main)
{
    if (is_player_at_target_x(main))
        finish_walk_to_target(main);
}

// 0x0573CA
void player_state_0573ca(uint32_t main)
{
    const uint16_t height = player_word(main, y);
    const uint16_t target = player_word(main, player_target);
    // A y with bit 15 set counts as below every target.
    if ((height & 0x8000) || height < target)
        return;
    set_player_word(main, y, target);
    finish_walk_to_target(main);
}

// 0x057482
void player_state_057482(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    pose_player_for_stage_direction(main);
    // quirk: the board skips the state after this one.
    advance_player_state(main, 2);
}

// 0x057504
void player_state_057504(uint32_t main)
{
    if (read_work_byte(object_flag_104318) != 0)
        return;
    continue_auto_state_with_flag(main);
}

// 0x057558
void player_state_057558(uint32_t main)
{
    if (read_work_byte(scroll_flag_1060ad) == 0)
        return;
    write_work_byte(scene_flag_10611e, 0);
    set_object_byte(main, status, uint8_t(object_byte(main, status) | 0x81));
    set_player_status(main, uint16_t(player_status(main) & 0xF9F4));
    set_state(main, 20);
    set_player_byte(main, player_sprite_byte, 0x20);
    set_player_byte(main, player_last_body_record, 5);
    set_player_word(main, box_offset_x, 0);
    set_player_word(main, box_offset_y, 0);
    const stage_place start = place_player_for_stage(main);
    // The goal pair follows the start pair in the kind's 8-byte start record
    // (laid out reversed: the goal x word at host offset 2, the goal y at 0).
    const uint8_t* record = m68k_read_record(start.next - 4, 8);
    const uint16_t goal_x = host_word(record + 2), goal_y = host_word(record);
    set_player_word(main, player_target, goal_y);
    steer_player_toward_target(main, int16_t(goal_x - start.x), int16_t(goal_y - start.y));
}

// 0x057564
void player_state_057564(uint32_t main)
{
    set_player_byte(main, player_stance_in_use, 0);
    reset_player_pose_with_height(main);
    advance_player_state(main);
}

// 0x057576
void player_state_057576(uint32_t main) { start_walk_toward_object(main, special_object()); }

// 0x0575B2
void player_state_0575b2(uint32_t main)
{
    const uint16_t object_x = x_of(special_object());
    if (uint16_t(object_x - rider_x(main) - 4) >= 5)
        return;
    set_player_word(main, x, uint16_t(object_x - 8));
    set_player_word(main, y, uint16_t(player_word(main, y) - 16));
    set_player_byte(main, player_sequence_timer, 16);
    set_player_word(main, x_speed, 0);
    set_player_byte(main, player_flip, 0);
    reapply_player_pose_default(main, 33);
    reapply_saved_pose_blink(main);
    advance_player_state(main);
}

// 0x0575FE
void player_state_0575fe(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    reapply_player_pose_default(main, 340);
    start_player_upper_pose(main, 89);
    queue_sound_code(67);
    set_player_byte(main, player_sequence_timer, 78);
    advance_player_state(main);
}

// 0x05762C
void player_state_05762c(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    start_player_default_pose(main);
    reapply_saved_pose_plain(main, 341);
    signal_special_object();
    advance_player_state(main);
}

// 0x057654
void player_state_057654(uint32_t main)
{
    if (bus_read_byte(special_object() + type_state) != 5)
        return;
    start_player_default_pose(main);
    start_player_upper_pose(main, 89);
    set_player_byte(main, act_repeats, 2);
    set_player_byte(main, player_sequence_timer, 66);
    queue_sound_code(68);
    advance_player_state(main);
}

// 0x05768C
void player_state_05768c(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    // quirk: a repeat counter of 0 wraps to 255 and the act repeats 255 times more.
    const uint8_t repeats = uint8_t(player_byte(main, act_repeats) - 1);
    set_player_byte(main, act_repeats, repeats);
    if (repeats != 0) {
        set_player_byte(main, player_sequence_timer, 84);
        queue_sound_code(69);
        start_player_default_pose(main);
        start_player_upper_pose(main, 89);
        return;
    }
    signal_special_object();
    reset_player_pose_with_height(main);
    set_player_word(main, y, uint16_t(player_word(main, y) + 16));
    set_player_byte(main, player_sequence_timer, 16);
    advance_player_state(main);
}

// 0x0576DC
void player_state_0576dc(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    signal_special_object();
    set_state(main, 27);
}

// 0x0576F6
void player_state_0576f6(uint32_t main)
{
    if (close_to_scene_object(main))
        take_scene_object_as_carrier(main);
    else
        start_walk_toward_object(main, scene_object());
}

// 0x0576FE
void player_state_0576fe(uint32_t main)
{
    if (close_to_scene_object(main))
        take_scene_object_as_carrier(main);
}

// 0x057726
void player_state_057726(uint32_t main)
{
    if (bus_read_byte(player_long(main, player_carrier) + type_state) == 1)
        advance_player_state(main);
}

// 0x057738
void player_state_057738(uint32_t main)
{
    set_player_state_28(main);
    set_player_word(main, y_accel, gravity);
    set_state(main, 43);
}

// 0x05774C: the climb jump's countdown of control states 8 and 17, with the
// sequence's own gravity unless the jump has left state 42.
void player_state_05774c(uint32_t main)
{
    start_climb_jump_05774c(main);
    if (state_of(main) != 42)
        set_player_word(main, y_accel, gravity);
}

// 0x057762
void player_state_057762(uint32_t main)
{
    move_player_on_terrain(main);
    step_player_fall(main);
    if (state_of(main) == 3)
        set_state(main, 44);
}

// 0x05777E
void player_state_05777e(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    reset_player_pose_with_height(main);
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, uint16_t(player_status(main) & 0x93FD));
    set_state(main, 28);
}

// 0x05779C
void player_state_05779c(uint32_t main)
{
    set_player_contact(main, uint16_t(player_contact(main) & 0x3FFF));
    run_player_action_routine(main);
    set_player_byte(main, player_flip, 0);
    set_player_byte(main, player_direction_code, 2);
    set_player_byte(main, player_direction, 0x40);
    set_player_byte(main, player_aim_angle, 0x40);
    if (!(player_byte(main, status_low) & 0x80)) {
        apply_player_height_offset(main);
        start_player_pose(main, 0);
        if (player_byte(main, player_stance_in_use) == 0) {
            start_player_upper_pose(main, 36);
        } else if (player_byte(main, player_upper_hold) == 0xFF) {
            set_player_byte(main, player_action, 8);
            update_player_stance_pose(main);
        } else {
            reapply_pose_for_kind(main);
        }
    }
    const uint16_t goal = load_player_stage_data(main).x;
    set_player_word(main, player_target, goal);
    const uint16_t own = rider_x(main);
    uint16_t speed;
    if (int16_t(own) < 0) {
        speed = uint16_t(0x100 + 4 * player_byte(main, player_kind));
    } else {
        const uint16_t e = uint16_t(goal - own + 2);
        if (e < 5)
            speed = 0x180; // the goal within -2 ... +2
        else if (int16_t(e - 5) >= 0)
            speed = 0x280; // the goal 3 or more ahead
        else
            speed = 0x080; // the goal 3 or more behind
    }
    set_player_word(main, x_speed, speed);
    advance_player_state(main);
    set_player_byte(main, player_aim_step, 3);
    set_player_status(main, uint16_t((player_status(main) | 0x8080) & 0xDEFE));
    if (player_contact(main) & contact_carried) {
        jump_off_ground_edge(main);
        set_player_word(main, x_speed, uint16_t(player_word(main, x_speed) + 0x100));
        return;
    }
    step_on_probed_ground(main, probe_terrain_8(main, 0, height_offset(main), 0));
}

// 0x057880
void player_state_057880(uint32_t main)
{
    run_player_action_routine(main);
    set_player_word(main, y_speed, 0);
    const terrain_probe_result probe = probe_terrain_8(main, 8, height_offset(main), 0);
    if (!probe.contact || (probe.surface & 0x0F) == 3) {
        jump_off_ground_edge(main);
        return;
    }
    step_on_probed_ground(main, probe);
    set_pose_from_rom_list(main);
    if (is_player_at_target_x(main)) {
        set_player_word(main, x_speed, 0x180);
        if (player_word(main, y_speed) != 0)
            set_player_word(main, y_speed, 0x180);
    }
    if (read_work_byte(scroll_flag_1060ad) == 0)
        return;
    write_work_byte(scene_flag_10611e, 0);
    resume_walk_to_target(main);
}

// 0x05799A
void player_state_05799a(uint32_t main)
{
    if (is_player_at_target_x(main)) {
        finish_walk_to_target(main);
        return;
    }
    if (player_word(main, x_speed) == 0) {
        const uint16_t own = rider_x(main);
        // A negative x (signed) always walks right.
        const bool left = int16_t(own) >= 0 && player_word(main, player_target) < own;
        set_player_word(main, x_speed, uint16_t(left ? -walk_speed : walk_speed));
        set_player_byte(main, player_flip, left ? player_flip_left : 0);
    }
    if (probe_ground_ahead(main).ground)
        return;
    move_player_on_terrain(main);
    start_player_side_jump(main);
    const bool left = player_byte(main, player_flip) & player_flip_left;
    set_player_word(main, x_speed, uint16_t(left ? -walk_speed : walk_speed));
    set_state(main, 52);
}

// 0x0579D6
void player_state_0579d6(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    advance_player_state(main);
    // The stored jump takes the work register's low word as the state leaves it.
    start_stored_jump(main, uint16_t(*cell(cell_work)));
}

// 0x057A16
void player_state_057a16(uint32_t main)
{
    move_player_on_terrain(main);
    if (player_signed_word(main, y_speed) >= 0)
        return;
    limit_fall_speed(main);
    if (!(player_contact(main) & contact_ground))
        return;
    advance_player_state(main);
    add_y_delta(main);
    stand_player_up(main);
}

// 0x057A70
void player_state_057a70(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    set_state(main, 45);
    clear_ride_marks(main);
    set_player_word(main, x_speed, 0x180);
    player_state_05779c(main);
}

// 0x057A92
void player_state_057a92(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    clear_ride_marks(main);
    resume_walk_to_target(main);
}

// 0x057AA8
void player_state_057aa8(uint32_t main)
{
    const uint32_t carrier = player_long(main, player_carrier);
    if (bus_read_byte(carrier + type_state) != 252)
        return;
    remove_part5_at_stream_mark(main);
    const bool carrier_left = bus_read_byte(carrier + angle) & 0x80;
    set_player_word(main, x, uint16_t(x_of(carrier) + (carrier_left ? -10 : 10)));
    const uint8_t taken = player_byte(main, player_pose_flags);
    unsigned side = (draw_random_number(cell(cell_result)) >> 5) & 1;
    if (taken & (1u << side))
        side = 1 - side;
    bus_write_byte(carrier + object_field::carrier_side, uint8_t(side));
    reapply_player_pose_default(main, 343);
    start_player_upper_pose(main, 90);
    advance_player_state(main);
    if (taken & (1u << side)) {
        // Both sides taken.
        bus_write_byte(carrier + object_field::carrier_side, 2);
        spawn_rider_effect_0678e2(main);
    } else if (side == 0) {
        spawn_rider_effect_0678ce(main);
    } else {
        spawn_rider_effect_0678d8(main);
    }
}
