// The automatic states from 0x057B3E to 0x05818C: the award on leaving a
// carrier, the walks to a goal x that end in body pose 33, the run to the
// screen's right edge and to the rider kind's map place, the jumps, falls and
// landings on the carrier, the walks off to the left and right, and the
// ground step with its kind-dependent count.
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/item_pickups.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/auto_states.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/sequences/sequence_bodies.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// The object script the rider starts when its walk to x 320 ends.
constexpr uint32_t goal_pose_object_script = 0x057CC8;
// A rider's map x is its x + map_scroll_x - 416.
constexpr uint16_t map_x_offset = 416;
constexpr uint16_t side_jump_map_x = 1232;
constexpr uint16_t carrier_release_map_x = 1968;
constexpr uint16_t screen_right_edge = 432;
constexpr uint16_t walk_speed = 0x0200;
constexpr uint8_t right = 64, left = 192;
constexpr uint16_t jump_gravity = 0xFFC0;
constexpr uint8_t touched_terrain = 0x40; // bit 6 of the contact word's low byte

// The states from 0x057DCA on mark the record with bit 1 of +0x02 each frame.
void mark_in_sequence(uint32_t main) { set_object_byte(main, status, uint8_t(object_byte(main, status) | 0x02)); }

uint16_t kind_entry(const program_table_record& table, uint32_t main)
{
    return uint16_t(program_table_element(table, player_byte(main, player_kind) & 3u));
}

uint16_t map_x_of(uint32_t main)
{
    return uint16_t(player_word(main, x) + read_work_word(map_scroll_x) - map_x_offset);
}

void start_goal_walk_poses(uint32_t main)
{
    start_player_pose(main, 10);
    start_player_upper_pose(main, 9);
}

// Facing toward larger x at walking speed, with the aim byte at 40 where the
// direction is 64.
void walk_right_aiming_40(uint32_t main)
{
    set_player_byte(main, player_flip, 0);
    set_player_byte(main, player_direction, right);
    // quirk: the board writes 40 to the aim angle beside a direction of 64.
    set_player_byte(main, player_aim_angle, 40);
    set_player_word(main, x_speed, walk_speed);
}

// The rider stands at its goal: stopped, 20 higher with the height offset
// raised by as much, in body pose 33 without an upper pose. False while it is
// still walking.
bool stand_at_goal(uint32_t main)
{
    if (!is_player_at_target_x(main))
        return false;
    set_player_word(main, x_speed, 0);
    set_player_word(main, y, uint16_t(player_word(main, y) - 20));
    set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 20));
    rebuild_player_pose(main, 33, 0);
    reapply_saved_pose_blink(main);
    return true;
}

// Part of a hand-back to control: the walk-in byte and the show countdown.
void start_show_countdown(uint32_t main)
{
    set_player_byte(main, player_walks_in, 1);
    set_hit_timer_180(main);
}

// Lets go of the carrier: the pose number and aim step cleared, bits 0-6 of
// the auxiliary byte +0x40 cleared.
void leave_carrier_flags(uint32_t main)
{
    set_player_byte(main, pose, 0);
    set_player_byte(main, player_terrain_flags, uint8_t(player_byte(main, player_terrain_flags) & 0x80));
}

// A fall that ends knocked down on the terrain; true on the frame it lands.
bool fall_until_touchdown(uint32_t main)
{
    if (player_signed_word(main, y_speed) >= 0)
        return false;
    limit_fall_speed(main);
    move_player_on_terrain(main);
    return (player_byte(main, player_contact_word + 1) & touched_terrain) != 0;
}

// The high jump under gravity -64, handing on to `next`.
void high_jump_into(uint32_t main, uint8_t next)
{
    start_player_high_jump(main);
    set_player_word(main, y_accel, jump_gravity);
    set_player_byte(main, player_state, next);
}

} // namespace

// 0x057B3E
void player_state_057b3e(uint32_t main)
{
    if (player_byte(main, player_upper_hold) != 0)
        return;
    const uint32_t carrier = player_long(main, player_carrier);
    set_object_byte(carrier, carrier_signal, 1);
    const uint8_t side = object_byte(carrier, carrier_side);
    uint8_t kind = side != 0 ? 3 : 2;
    if (side == 2)
        kind = 1;
    award_collected_item(main, kind);
    end_rider_effect_parts(main);
    cancel_player_action(main);
    set_player_byte(main, pose, 0);
    set_player_byte(main, player_stance_in_use, 0);
    set_player_status(main, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_direction_from_flip(main);
    start_show_countdown(main);
    set_player_byte(main, player_routine, 3);
    set_player_byte(main, player_state, 0);
    reset_player_pose_with_height(main);
    set_player_status(main, uint16_t(player_status(main) | 0x0100));
}

// 0x057BAC
void player_state_057bac(uint32_t main)
{
    if (map_x_of(main) < side_jump_map_x)
        return;
    set_object_byte(main, status, uint8_t(object_byte(main, status) & ~0x20));
    move_player_on_terrain(main);
    start_player_side_jump(main);
    set_player_byte(main, player_state, 58);
    set_player_byte(main, player_sprite_byte, 32);
}

// 0x057C04
void player_state_057c04(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    cancel_player_action(main);
    set_player_byte(main, pose, 0);
    set_player_byte(main, player_direction, right);
    set_player_byte(main, player_aim_angle, right);
    set_player_byte(main, player_direction_code, 2);
    reset_player_pose_with_height(main);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, uint16_t((player_status(main) & 0x137D) | 0x0100));
    set_player_byte(main, player_routine, 3);
    start_show_countdown(main);
}

// 0x057C54
void player_state_057c54(uint32_t main)
{
    start_goal_walk_poses(main);
    walk_right_aiming_40(main);
    set_player_word(main, player_target, 320);
    advance_player_state(main);
    player_state_057c88(main);
}

// 0x057C88
void player_state_057c88(uint32_t main)
{
    if (!stand_at_goal(main))
        return;
    set_player_byte(main, player_sequence_timer, 6);
    start_object_script(main, goal_pose_object_script);
    advance_player_state(main);
}

// 0x057CD0
void player_state_057cd0(uint32_t main)
{
    if (count_down_player_byte(main, player_sequence_timer))
        advance_player_state(main);
}

// 0x057CDC
void player_state_057cdc(uint32_t main)
{
    apply_player_height_offset(main);
    set_player_word(main, player_height_offset, 0xFFDF);
    start_goal_walk_poses(main);
    const uint16_t goal = kind_entry(player_rider_goal_x_by_kind, main);
    set_player_word(main, player_target, goal);
    const bool toward_right = goal >= player_word(main, x);
    set_player_byte(main, player_flip, toward_right ? 0 : player_flip_left);
    const uint8_t angle = toward_right ? right : left;
    set_player_byte(main, player_direction, angle);
    set_player_byte(main, player_aim_angle, angle);
    set_player_word(main, x_speed, toward_right ? walk_speed : uint16_t(-walk_speed));
    advance_player_state(main);
    player_state_057d3e(main);
}

// 0x057D3E
void player_state_057d3e(uint32_t main)
{
    if (stand_at_goal(main))
        advance_player_state(main);
}

// 0x057D72
void player_state_057d72(uint32_t main)
{
    // The special object is read through the bus: a pointer of 0 reads the
    // program's byte there.
    if (bus_read_byte(read_work_long(script_pointer_106158) + status) != 0)
        return;
    set_player_word(main, y, uint16_t(player_word(main, y) + 20));
    set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) - 20));
    start_goal_walk_poses(main);
    walk_right_aiming_40(main);
    advance_player_state(main);
}

// 0x057DBA
void player_state_057dba(uint32_t main)
{
    if (is_past_right_edge(player_word(main, x), screen_right_edge))
        set_player_byte(main, player_state, 40);
}

// 0x057DCA
void player_state_057dca(uint32_t main)
{
    mark_in_sequence(main);
    if (player_signed_word(main, x_speed) > int16_t(walk_speed))
        set_player_word(main, x_speed, walk_speed);
    const uint16_t goal = kind_entry(player_rider_map_x_by_kind, main);
    if (map_x_of(main) >= goal) {
        clear_speeds(main);
        reset_player_pose_with_height(main);
        advance_player_state(main);
        return;
    }
    if (player_word(main, x) >= 320)
        return;
    const terrain_probe_result ahead =
        probe_terrain_8(main, 8, player_signed_word(main, player_height_offset), uint8_t(goal));
    if (ahead.contact && (ahead.surface & 0xFF) != 3)
        return;
    set_player_byte(main, player_routine, 3);
    cancel_player_action(main);
    start_player_jump_right(main);
    set_player_byte(main, player_flip, 0);
}

// 0x057E56
void player_state_057e56(uint32_t main)
{
    mark_in_sequence(main);
    set_player_word(main, x,
                    uint16_t(kind_entry(player_rider_map_x_by_kind, main) - read_work_word(map_scroll_x) +
                             map_x_offset));
}

// 0x057E80
void player_state_057e80(uint32_t main)
{
    mark_in_sequence(main);
    start_player_jump_up(main);
    set_player_byte(main, player_state, 71);
}

// 0x057E94
void player_state_057e94(uint32_t main)
{
    mark_in_sequence(main);
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    high_jump_into(main, 71);
}

// 0x057EB4
void player_state_057eb4(uint32_t main)
{
    mark_in_sequence(main);
    if (!fall_until_touchdown(main))
        return;
    set_player_contact(main, uint16_t(player_contact(main) & ~contact_carried));
    land_player_hard(main);
    set_player_byte(main, player_state, 72);
    write_work_byte(scroll_mode_106118, uint8_t(read_work_byte(scroll_mode_106118) & 0x7F));
    write_work_byte(scroll_mode_106119, uint8_t(read_work_byte(scroll_mode_106119) & 0x7F));
    const uint32_t carrier = player_long(main, player_carrier);
    set_player_byte(main, player_carrier_offset_x, uint8_t(player_word(main, x) - object_word(carrier, sprite_x)));
    set_player_byte(main, player_carrier_offset_y, uint8_t(player_word(main, y) - object_word(carrier, sprite_y)));
}

// 0x057F14
void player_state_057f14(uint32_t main)
{
    mark_in_sequence(main);
    if (count_down_player_byte(main, player_sequence_timer)) {
        leave_carrier_flags(main);
        reset_player_pose_with_height(main);
        advance_player_state(main);
        set_player_byte(main, player_aim_step, 0);
        set_player_status(main, uint16_t(player_status(main) & 0x937D));
    }
    place_player_at_carrier_offset(main);
}

// 0x057F60
void player_state_057f60(uint32_t main)
{
    mark_in_sequence(main);
    if (read_work_word(map_scroll_x) < carrier_release_map_x) {
        place_player_at_carrier_offset(main);
        return;
    }
    set_player_state_4_or_27(main);
    set_player_byte(main, player_state, 75);
    write_work_byte(scroll_mode_106118, uint8_t(read_work_byte(scroll_mode_106118) & ~0x20));
}

// 0x057F86
void player_state_057f86(uint32_t main)
{
    mark_in_sequence(main);
    move_player_on_terrain(main);
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    react_to_ground_under_player(main);
    set_player_byte(main, player_state, 75);
}

// 0x057FA6
void player_state_057fa6(uint32_t main)
{
    mark_in_sequence(main);
    uint16_t landing = player_word(main, player_drop_word);
    if (landing == 0) {
        const terrain_probe_result below = probe_terrain_8_plain(main, 0, 45, 0);
        if (!below.contact || (below.surface & 7) == 3)
            return;
        landing = below.surface;
    }
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    set_player_word(main, player_saved_contact_word, landing);
    start_player_pose(main, 2);
    advance_player_state(main);
}

// 0x057FC8
void player_state_057fc8(uint32_t main)
{
    mark_in_sequence(main);
    launch_player_upward(main);
}

// 0x057FD4
void player_state_057fd4(uint32_t main)
{
    mark_in_sequence(main);
    const int16_t speed = player_signed_word(main, y_speed);
    if (speed < 0) {
        if (fall_until_touchdown(main)) {
            land_player_hard(main);
            set_player_byte(main, player_state, 78);
        }
    } else if (speed == 0) {
        start_player_pose(main, 3);
        set_player_byte(main, player_walking_in, 0);
        set_player_byte(main, player_sprite_byte, 8);
    }
}

// 0x058018
void player_state_058018(uint32_t main)
{
    mark_in_sequence(main);
    if (count_down_player_byte(main, player_sequence_timer))
        end_player_auto_sequence(main);
}

// 0x058076
void player_state_058076(uint32_t main)
{
    mark_in_sequence(main);
    set_player_word(main, x_speed, uint16_t(-walk_speed));
    const uint16_t own = player_word(main, x);
    if (int16_t(own) < 0) {
        set_player_word(main, x, 192);
    } else {
        if (own >= 192)
            return;
        // quirk: an x within 3 of 192 stays where it is.
        if (192 - own > 3)
            set_player_word(main, x, 192);
    }
    set_player_byte(main, player_routine, 3);
    cancel_player_action(main);
    start_player_jump_left(main);
    set_player_byte(main, player_flip, player_flip_left);
}

// 0x0580BE
void player_state_0580be(uint32_t main)
{
    mark_in_sequence(main);
    set_player_word(main, x_speed, walk_speed);
    const uint16_t own = player_word(main, x);
    if (int16_t(own) < 0 || own < 160)
        return;
    if (own - 160 > 3)
        set_player_word(main, x, 160);
    cancel_player_action(main);
    start_player_jump_right(main);
    set_player_byte(main, player_flip, 0);
    set_player_word(main, x_speed, 0x0180);
    set_player_byte(main, player_state, 82);
}

// 0x058104
void player_state_058104(uint32_t main)
{
    mark_in_sequence(main);
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    move_player_on_terrain(main);
    high_jump_into(main, 82);
}

// 0x05812A
void player_state_05812a(uint32_t main)
{
    mark_in_sequence(main);
    if (!fall_until_touchdown(main))
        return;
    land_player_hard(main);
    set_player_byte(main, player_state, 83);
}

// 0x058158
void player_state_058158(uint32_t main)
{
    mark_in_sequence(main);
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    advance_player_state(main);
    leave_carrier_flags(main);
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, uint16_t(player_status(main) & 0x9379));
    reset_player_pose_with_height(main);
}

// 0x058184
void player_state_058184(uint32_t main) { mark_in_sequence(main); }

// 0x05818C
void player_state_05818c(uint32_t main)
{
    mark_in_sequence(main);
    // The flag byte is what the dispatcher left in the work cell: 4 x the
    // state or kind-state index.
    const uint8_t flags = uint8_t(register_file.cell[cell_work]);
    const terrain_probe_result below =
        probe_terrain_8(main, 0, player_signed_word(main, player_height_offset), flags);
    uint8_t code = uint8_t(below.surface);
    if (below.contact) {
        set_player_word(main, y, uint16_t(player_word(main, y) + below.height));
        code &= 0x0F;
        if (code == 1) {
            set_player_byte(main, player_sequence_timer,
                            uint8_t((player_byte(main, player_kind) & 3u) * 8 - 112));
            set_player_word(main, x_speed, 0x0180);
            set_player_word(main, y_speed, 0x0180);
            advance_player_state(main);
        }
    }
    set_facing_from_input(uint16_t((below.surface & 0xFF00) | code), main);
}
