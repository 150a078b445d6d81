// The automatic states of the scene walks, the walk to the horse and the
// scene events: the rider walks left into a scene or to its target, waits for
// the mount height and the scene's object, and acts out the events in which
// one picked rider gets the sounds, the action and the special object's script.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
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
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/sequences/auto_states.h"
#include "dustmoor/sequences/mounting.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/sequence_bodies.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// The object script the special object in script_pointer_10615c starts at the
// picked rider's signal.
constexpr uint32_t special_object_script = 0x05892E;
// The special objects the scene pointers name are read through the bus (the
// records need not lie in sprite RAM): their type state, their state and this
// signal byte.
constexpr uint32_t special_signal = 0x40;
// The upper pose pair (0 without, 110 with pose flags bit 1).
constexpr uint32_t upper_pair_0_110 = 0x006E0000;
// The upper script pair 107 / 117 of the picked rider's poses.
constexpr uint32_t upper_scripts_107_117 = 117u << 8 | 107u;
constexpr uint16_t walk_left_speed = 0xFE80;

uint8_t stage() { return read_work_byte(stage_number); }
bool scene_walk_goes_on() { return (read_work_byte(scroll_mode_106119) & 0x20) != 0; }
bool is_picked(uint32_t main) { return player_byte(main, player_picked) != 0; }

void set_kind_state(uint32_t main, uint8_t index) { set_player_byte(main, player_kind_state, index); }
void advance_kind_state(uint32_t main, uint8_t by = 1)
{
    set_kind_state(main, uint8_t(player_byte(main, player_kind_state) + by));
}

// The ground probe at the rider (x offset dx, the height offset as y offset);
// with contact the height found is added to the y word.
terrain_probe_result probe_ground(uint32_t main, int16_t dx)
{
    const terrain_probe_result probe =
        probe_terrain_8(main, dx, player_signed_word(main, player_height_offset), 0);
    if (probe.contact)
        set_player_word(main, y, uint16_t(player_word(main, y) + probe.height));
    return probe;
}

uint8_t ground_code(const terrain_probe_result& probe) { return uint8_t(probe.surface & 0x0F); }

void face(uint32_t main, bool left)
{
    set_player_byte(main, player_flip, left ? player_flip_left : 0);
    set_player_byte(main, player_direction, left ? 0xC0 : 0x40);
    set_player_byte(main, player_aim_angle, left ? 0xC0 : 0x40);
}

// The scene walk ends unless bit 5 of scroll_mode_106119 keeps it going.
void end_scene_walk(uint32_t main)
{
    and_status(main, 0xDF78);
    clear_speeds(main);
    continue_auto_state_with_flag(main);
}

void stop_walk(uint32_t main)
{
    reset_player_pose_with_height(main);
    clear_speeds(main);
}

void jump_off_missing_ground(uint32_t main)
{
    move_player_on_terrain(main);
    start_player_side_jump(main);
    set_player_byte(main, player_state, 89);
}

// The picked rider's share of a scene event: sound 132, the event moved on
// by 2 and action 12; every rider goes on to kind state 6.
void signal_scene_event(uint32_t main)
{
    if (is_picked(main)) {
        queue_sound_code(132);
        write_work_byte(scene_event_105830, uint8_t(read_work_byte(scene_event_105830) + 2));
        set_player_byte(main, player_action, 12);
    }
    set_kind_state(main, 6);
}

bool upper_pose_held(uint32_t main) { return player_byte(main, player_upper_hold) != 0; }

uint32_t special_object_10615c() { return read_work_long(script_pointer_10615c); }
uint32_t special_object_106158() { return read_work_long(script_pointer_106158); }

// The countdown +0x34; on the picked rider the sound and the upper scripts
// 107/117; the kind-state index + 1 on every rider.
void pose_picked_player_and_advance(uint32_t main, uint8_t sound, uint8_t countdown)
{
    set_player_byte(main, player_sequence_timer, countdown);
    if (is_picked(main)) {
        queue_sound_code(sound);
        start_player_default_pose(main);
        start_pose_with_flag_27(main, upper_scripts_107_117);
    }
    advance_kind_state(main);
}

} // namespace

uint8_t mark_picked_player(uint32_t main)
{
    const uint8_t forced = read_work_byte(bounty_winner);
    uint8_t picked = 0;
    for (uint8_t n = 0; n < 4 && picked == 0; ++n)
        if (forced & (1u << n))
            picked = uint8_t(n + 1);
    for (uint8_t n = 0; n < 4 && picked == 0; ++n)
        if (object_byte(player_head(n), status) != 0)
            picked = uint8_t(n + 1);
    if (picked == 0) {
        set_kind_state(main, 6);
        return 0;
    }
    // quirk: a forced pick of a player not in play marks no rider.
    if (player_byte(main, player_number) == picked - 1)
        set_player_byte(main, player_picked, 1);
    return picked;
}

// 0x058206
void player_state_058206(uint32_t main)
{
    set_object_byte(main, status, uint8_t(object_byte(main, status) | 0x02));
    const terrain_probe_result probe = probe_ground(main, 0);
    set_facing_from_input(probe.surface, main);
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    write_work_byte(scroll_mode_106118, uint8_t(read_work_byte(scroll_mode_106118) & ~0x10));
    clear_speeds(main);
    end_player_auto_sequence(main);
}

// 0x05823A
void player_state_05823a(uint32_t main)
{
    if (!scene_walk_goes_on()) {
        end_scene_walk(main);
        return;
    }
    run_player_action_routine(main);
    face(main, true);
    set_player_byte(main, player_direction_code, 6);
    apply_player_height_offset(main);
    start_player_pose(main, 0);
    if (player_byte(main, player_stance_in_use) == 0) {
        start_player_upper_pose(main, 36);
    } else {
        set_player_byte(main, player_action, 8);
        update_player_stance_pose(main);
    }
    set_player_word(main, x_speed, walk_left_speed);
    advance_player_state(main);
    set_player_byte(main, player_aim_step, 7);
    set_player_status(main, uint16_t((player_status(main) | 0x8080) & 0xDEFE));
    set_player_contact(main, uint16_t(player_contact(main) & 0x3FFF));
    step_on_probed_ground(main, probe_terrain_8(main, 0, player_signed_word(main, player_height_offset), 0));
}

// 0x0582D8
void player_state_0582d8(uint32_t main)
{
    run_player_action_routine(main);
    set_player_word(main, y_speed, 0);
    const int16_t own_x = player_signed_word(main, x);
    // The signed test first: a negative x counts as past the goal.
    if (own_x < 0 || uint16_t(own_x) < 160) {
        stop_walk(main);
    } else {
        const terrain_probe_result ahead =
            probe_terrain_8(main, -8, player_signed_word(main, player_height_offset), 0);
        if (!ahead.contact) {
            jump_off_missing_ground(main);
            return;
        }
        if (ground_code(ahead) == 3) {
            stop_walk(main);
        } else {
            const terrain_probe_result under =
                probe_terrain_8(main, 0, player_signed_word(main, player_height_offset), 0);
            if (!under.contact) {
                jump_off_missing_ground(main);
                return;
            }
            step_on_probed_ground(main, under);
            set_pose_from_rom_list(main);
            set_player_word(main, x_speed, walk_left_speed);
            if (player_word(main, y_speed) != 0)
                set_player_word(main, y_speed, walk_left_speed);
        }
    }
    if (scene_walk_goes_on())
        return;
    end_scene_walk(main);
}

// 0x058380
void player_state_058380(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    set_player_byte(main, player_state, 87);
    set_player_byte(main, player_aim_step, 0);
    and_status(main, 0x9279);
    // quirk: the walk of state 87 runs at once, in the frame the countdown ends.
    player_state_0582d8(main);
}

// 0x0583E0
void player_state_0583e0(uint32_t main)
{
    if (player_word(main, y) < player_word(main, player_target))
        return;
    // Pose 114, the upper pose hidden, the object script 0x058418, state + 1.
    start_player_pose_114(main);
}

// 0x058420
void player_state_058420(uint32_t main)
{
    // The pointer is not tested: an address of 0 reads the program's bytes.
    if (bus_read_byte(special_object_106158() + object_field::type_state) < 4)
        return;
    reapply_player_pose_default(main, 69);
    reapply_saved_pose_plain(main, 370);
    set_player_byte(main, player_state, 27);
}

// 0x0584C6
void player_state_0584c6(uint32_t main)
{
    show_player_block(main);
    set_player_byte(main, player_held_inputs, 0);
    set_player_byte(main, player_new_inputs, 0);
    const bool left = player_facing_left(main);
    set_player_byte(main, player_direction, left ? 0xC0 : 0x40);
    set_player_byte(main, player_direction_code, left ? 6 : 2);
    if (player_status(main) & 0x0010) {
        player_step_054d2a(main);
        cancel_player_action(main);
        return;
    }
    apply_player_height_offset(main);
    if (stage() == 5) {
        set_player_byte(main, player_action, 0);
        reset_player_pose_with_height(main);
        advance_kind_state(main, 2);
    } else if (player_byte(main, player_action) != 0) {
        reapply_player_pose_default(main, 1);
        reapply_pose_for_kind(main);
    } else {
        reset_player_pose_with_height(main);
    }
    and_status(main, 0xFF7E);
    clear_speeds(main);
    write_work_byte(sequence_flag_106157, 1);
    advance_kind_state(main);
}

// 0x05855C
void player_state_05855c(uint32_t main)
{
    if (stage() == 7 || player_byte(main, player_stance_in_use) != 0)
        return;
    advance_kind_state(main);
}

// 0x058572
void player_state_058572(uint32_t main)
{
    if (object_byte(main, status_2) & 0x20)
        set_player_state_28(main);
    if (stage() == 4 && player_byte(main, player_kind) == 3) {
        face(main, object_word(player_head(0), x) <= player_word(main, x));
        set_kind_state(main, 10);
        return;
    }
    advance_kind_state(main);
}

// 0x0585E4
void player_state_0585e4(uint32_t main)
{
    if (player_byte(main, player_action) != 0)
        return;
    // The special object's phase through the bus: an address of 0 reads the
    // program's byte there and the program goes on.
    if (stage() == 5 && bus_read_byte(special_object_10615c() + object_field::state) < 2)
        return;
    start_walk_to_horse(main);
}

// 0x0586BC
void player_state_0586bc(uint32_t main)
{
    if (is_player_at_target_x(main)) {
        clear_speeds(main);
        and_status(main, 0xFF7F);
        reset_player_pose_with_height(main);
        select_auto_state(main);
        return;
    }
    if (probe_ground_ahead(main).ground)
        return;
    start_player_side_jump(main);
    set_player_word(main, x_speed, player_facing_left(main) ? 0xFE00 : 0x0200);
    set_player_byte(main, player_state, 0);
    and_status(main, 0xDE7D);
    set_kind_state(main, 8);
}

// 0x05873C
void player_state_05873c(uint32_t main)
{
    if (read_work_byte(scene_event_105830) == 0)
        return;
    mark_picked_player(main);
    signal_scene_event(main);
}

// 0x0587E0
void player_state_0587e0(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    advance_kind_state(main);
    // The work cell is passed on to the terrain step as the dispatcher left it.
    start_stored_jump(main, uint16_t(register_file.cell[cell_work]));
    set_player_byte(main, player_state, 0);
    and_status(main, 0xDFFD);
}

// 0x0587FA
void player_state_0587fa(uint32_t main)
{
    if (!fall_step(main))
        return;
    limit_fall_speed(main);
    if (!(player_contact(main) & contact_ground))
        return;
    advance_kind_state(main);
    stand_player_up(main);
    set_player_byte(main, player_state, 0);
    and_status(main, 0xDFFD);
}

// 0x05882E
void player_state_05882e(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    set_kind_state(main, 3);
    reset_player_pose_with_height(main);
    set_player_byte(main, player_aim_step, 0);
    and_status(main, 0x93FD);
    start_walk_to_horse(main);
}

// 0x058850
void player_state_058850(uint32_t main)
{
    start_player_default_pose(main);
    reapply_saved_pose_plain(main, 73);
    advance_kind_state(main);
}

// 0x058864
void player_state_058864(uint32_t main)
{
    if (player_byte(main, player_start_signal) == 0)
        return;
    start_player_default_pose(main);
    start_player_upper_pose(main, 45);
    set_player_byte(main, player_stance_in_use, 0);
    set_player_byte(main, player_action, 0);
    advance_kind_state(main);
}

// 0x058886
void player_state_058886(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    set_kind_state(main, 3);
}

// 0x058894
void player_state_058894(uint32_t main)
{
    if (player_byte(main, player_stance_in_use) == 0) {
        start_player_default_pose(main);
        reapply_pose_bit1(main, 17);
    }
    // Faces the special object: left when the rider is at or right of its x.
    face(main, player_word(main, x) >= bus_word(special_object_10615c() + x));
    advance_kind_state(main);
}

// 0x0588D6
void player_state_0588d6(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    start_player_default_pose(main);
    reapply_pose_by_flag(main, upper_pair_0_110);
    advance_kind_state(main);
}

// 0x0588F4
void player_state_0588f4(uint32_t main)
{
    mark_picked_player(main);
    if (is_picked(main))
        set_player_byte(main, player_sequence_timer, 64);
    advance_kind_state(main);
}

// 0x05890A
void player_state_05890a(uint32_t main)
{
    if (is_picked(main)) {
        if (!count_down_player_byte(main, player_sequence_timer))
            return;
        // A script start on an address of 0 is skipped.
        if (const uint32_t object = special_object_10615c())
            start_object_script(object, special_object_script);
    }
    advance_kind_state(main);
}

// 0x058936
void player_state_058936(uint32_t main)
{
    const uint32_t object = special_object_106158();
    if (object == 0 || bus_read_byte(object + object_field::type_state) != 4)
        return;
    pose_picked_player_and_advance(main, 68, 66);
}

// 0x058958
void player_state_058958(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    pose_picked_player_and_advance(main, 70, 72);
}

// 0x05898C
void player_state_05898c(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    set_player_byte(main, player_sequence_timer, 64);
    start_player_default_pose(main);
    reapply_pose_by_flag(main, upper_pair_0_110);
    advance_kind_state(main);
}

// 0x0589B0
void player_state_0589b0(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    if (const uint32_t object = special_object_10615c())
        bus_write_byte(object + special_signal, 1);
    start_player_default_pose(main);
    if (player_byte(main, player_kind) < 2) {
        reapply_pose_bit1(main, 18);
        advance_kind_state(main);
        return;
    }
    reapply_pose_bit1(main, 19);
    // quirk: rider kinds 2 and 3 jump to kind state 22, past the next one.
    set_kind_state(main, 22);
}

// 0x0589E6
void player_state_0589e6(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    start_player_default_pose(main);
    reapply_pose_bit1(main, 19);
    set_kind_state(main, 22);
}

// 0x058A02
void player_state_058a02(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    set_player_byte(main, player_stance_in_use, 0);
    reset_player_pose_with_height(main);
    signal_scene_event(main);
}
