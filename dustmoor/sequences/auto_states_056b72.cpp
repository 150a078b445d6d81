// The automatic states 0x056B72-0x057240: the rider heads for its carrier,
// boards it, waits for it and takes its side, runs the carrier's pose scripts
// with their effects and drops with its award; it lands on its mount height
// and rides to rest, waits for the scene flag, stops past the right edge,
// lands lying down and stands up, and takes the main record back from its
// riderless horse. Each state takes the body it runs on (the main record M
// unless said otherwise; its auxiliary record is M + 0x80, its carrier C the
// record in auxiliary +0x5C).
//
// quirk: every wait here (on the carrier's state, a pose hold byte, the scene
// flag, the ground or the mount height) has no time limit, as on the board.
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/auto_states.h"
#include "dustmoor/sequences/mounting.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/sequences/sequence_bodies.h"
#include "dustmoor/stages/terrain_probe.h"

using namespace object_field;

namespace {

// The carrier's type state in which the rider takes its side.
constexpr uint8_t carrier_ready = 5;
// The object script the rider's main record runs when it leaves its carrier
// from the upper pose.
constexpr uint32_t carrier_drop_script = 0x0682CE;
// The height offset of a standing body.
constexpr uint16_t standing_height = 0xFFDF;
// The x beyond which a rider has left the 288-column picture to the right.
constexpr uint16_t right_edge_x = 476;

uint32_t carrier_of(uint32_t main) { return player_long(main, player_carrier); }
uint8_t stage() { return read_work_byte(stage_number); }
uint8_t body_hold(uint32_t main) { return player_byte(main, player_body_hold); }
uint16_t body_pose_number(uint32_t main) { return player_word(main, player_body_pose); }
bool flag_bit_1(uint32_t main) { return (player_byte(main, player_pose_flags) & 0x02) != 0; }
bool scene_released() { return (read_work_byte(scene_flag_10611e) & 0x80) != 0; }

void set_state(uint32_t main, uint8_t value) { set_player_byte(main, player_state, value); }

// Body script `script` with the upper pose hidden.
void body_script_alone(uint32_t main, uint16_t script)
{
    start_player_pose(main, script);
    reapply_saved_pose_blink(main);
}

// Body pose `pose` (hold 0) with the upper pose hidden.
void body_pose_alone(uint32_t main, uint16_t pose)
{
    reapply_player_pose_default(main, pose);
    reapply_saved_pose_blink(main);
}

// The carrier scripts' common end: body script 45 alone and state 9.
void end_on_script_45(uint32_t main)
{
    body_script_alone(main, 45);
    set_state(main, 9);
}

// The probe under the rider's feet at the height `dy`; with ground the rider
// stands on it (its y moved by the height step).
bool land_on_ground(uint32_t main, int16_t dy)
{
    const rider_probe feet = keep_in_cells(probe_terrain_8(main, 0, dy, 0));
    if (!feet.hit)
        return false;
    set_player_word(main, y, uint16_t(player_word(main, y) + feet.correction));
    return true;
}

} // namespace

// 0x056B72
void player_state_056b72(uint32_t main)
{
    show_player_block(main);
    update_carrier_side_byte(main);
    set_player_contact(main, uint16_t(player_contact(main) & 0x3FFF));
    player_state_056b82(main);
}

// 0x056B82
void player_state_056b82(uint32_t main)
{
    set_player_byte(main, player_sprite_priority, 2);
    set_player_byte(main, player_saved_sprite_byte, player_byte(main, player_sprite_byte));
    set_player_byte(main, player_sprite_byte, 4);
    clear_speeds(main);
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    measure_offset_to_carrier(main);
    steer_player_toward_target(main, int16_t(*cell(cell_x_offset)), int16_t(*cell(cell_y_offset)));
}

// 0x056C04
void player_state_056c04(uint32_t main)
{
    measure_offset_to_carrier(main);
    // Aboard within 3 pixels either side: dx + 3 below 7 as an unsigned word.
    if (uint16_t(*cell(cell_x_offset) + 3) >= 7)
        return;
    const uint32_t carrier = carrier_of(main);
    body_pose_alone(main, 339);
    remove_part5_at_stream_mark(main);
    set_player_word(main, x, object_word(carrier, x));
    set_player_word(main, x + 2, 0);
    set_player_word(main, y, object_word(carrier, y));
    set_player_word(main, player_y_fraction, 0);
    clear_speeds(main);
    set_object_byte(carrier, carrier_signal, 1);
    set_player_byte(main, player_sprite_byte, 2);
    advance_player_state(main);
}

// 0x056C72
void player_state_056c72(uint32_t main)
{
    const uint32_t carrier = carrier_of(main);
    if (object_byte(carrier, type_state) != carrier_ready)
        return;
    set_player_byte(main, player_flip, 0);
    if (object_byte(carrier, carrier_side) != 0) {
        if (stage() != 2) {
            start_carrier_pose_41(main);
            return;
        }
        start_player_pose(main, 39);
        set_player_byte(main, player_sequence_timer, 16);
        set_player_word(main, y_speed, 0xFF00);
        set_state(main, 3);
        set_object_byte(carrier, carrier_signal, 1);
        set_player_byte(main, player_sprite_byte, 4);
        return;
    }
    reapply_player_pose_default(main, 165);
    start_player_upper_pose(main, 40);
    set_state(main, 11);
    if (stage() == 2) {
        set_player_word(main, y, uint16_t(player_word(main, y) - 8));
        set_object_byte(carrier, carrier_signal, 1);
        set_player_byte(main, player_sprite_byte, 4);
    }
    if (flag_bit_1(main)) {
        set_object_byte(carrier, carrier_side, 2);
        spawn_rider_effect_0678e2(main);
    } else {
        spawn_rider_effect_0678d8(main);
    }
}

// 0x056D3A
void player_state_056d3a(uint32_t main)
{
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    set_player_word(main, y_speed, 0);
    start_carrier_pose_41(main);
}

// 0x056D48
void player_state_056d48(uint32_t main)
{
    if (body_hold(main) != 0)
        return;
    start_player_pose(main, 42);
    start_player_upper_pose(main, 43);
    set_player_byte(main, player_sequence_timer, 44);
    advance_player_state(main);
}

// 0x056D6A
void player_state_056d6a(uint32_t main)
{
    // quirk: entered with a countdown of 1 it ends in that frame, and the body
    // is never kept in place.
    if (!count_down_player_byte(main, player_sequence_timer)) {
        start_player_default_pose(main);
        const uint32_t after_body = player_long(main, player_upper_pose_start);
        set_object_word(after_body, sprite_offset_x, 0);
        set_object_word(after_body, sprite_offset_y, body_pose_number(main) == 174 ? 0x10 : 0x11);
        return;
    }
    body_script_alone(main, 44);
    if (player_byte(main, player_kind) >= 2)
        set_state(main, 7);
    else
        advance_player_state(main);
}

// 0x056DBC
void player_state_056dbc(uint32_t main)
{
    if (body_hold(main) != 0)
        return;
    end_on_script_45(main);
}

// 0x056DD8
void player_state_056dd8(uint32_t main)
{
    if (player_byte(main, player_kind) == 3) {
        if (body_pose_number(main) == 180 && body_hold(main) == 1 && spawn_player_part_sound_59(main) == 0)
            advance_player_state(main);
        return;
    }
    if (body_hold(main) == 0 && spawn_rider_effect_067796(main) == 0) {
        advance_player_state(main);
        set_player_byte(main, player_sequence_timer, 44);
    }
}

// 0x056E18
void player_state_056e18(uint32_t main)
{
    if (player_byte(main, player_kind) == 3) {
        if (body_hold(main) == 0)
            release_carrier_and_drop(main);
        return;
    }
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    end_on_script_45(main);
}

// 0x056E30
void player_state_056e30(uint32_t main)
{
    if (body_pose_number(main) != 185 || body_hold(main) != 1)
        return;
    spawn_player_part_by_flag(main);
    advance_player_state(main);
}

// 0x056E4C
void player_state_056e4c(uint32_t main)
{
    if (body_hold(main) == 0)
        release_carrier_and_drop(main);
}

// 0x056E70
void player_state_056e70(uint32_t main)
{
    if (player_byte(main, player_upper_hold) != 0)
        return;
    advance_player_state(main);
    start_object_script(main, carrier_drop_script);
    const uint32_t carrier = carrier_of(main);
    set_object_byte(carrier, carrier_signal, 2);
    *cell(cell_work) = object_byte(carrier, carrier_side) == 2 ? 1 : 3;
    drop_from_carrier_with_award(main);
}

// 0x056ECA
void player_state_056eca(uint32_t main)
{
    if (!land_on_ground(main, int16_t(standing_height)))
        return;
    clear_speeds(main);
    cancel_player_action(main);
    set_player_byte(main, pose, 0);
    set_player_byte(main, player_stance_in_use, 0);
    set_player_status(main, 0x0100);
    set_player_byte(main, player_aim_step, 0);
    set_player_byte(main, player_walks_in, 1);
    set_hit_timer_180(main);
    set_player_byte(main, player_routine, 3);
    set_state(main, 0);
    set_player_byte(main, player_sprite_byte, player_byte(main, player_saved_sprite_byte));
    set_player_word(main, player_height_offset, standing_height);
    reset_player_body_pose(main);
    reset_player_direction(main);
}

// 0x056F3C
void player_state_056f3c(uint32_t main)
{
    const int16_t speed = player_signed_word(main, y_speed);
    if (speed == 0) {
        start_player_pose_saved_flag(main, 0x012E00CC);
        reapply_pose_for_kind(main);
        return;
    }
    if (speed > 0)
        return;
    limit_fall_speed(main);
    const uint16_t height = player_word(main, player_rest_position);
    if (player_word(main, y) > height)
        return;
    start_player_pose_script(main, 0x513E);
    reapply_pose_by_flag(main, 0x01120101);
    set_player_word(main, y, height);
    reset_player_direction(main);
    place_mounted_player_at_rest(main);
}

// 0x057054
void player_state_057054(uint32_t main)
{
    if (scene_released()) {
        split_rider_from_horse(main);
        return;
    }
    // At rest within -2 ... +1 of the rest x: x - rest + 2 below 4, unsigned.
    if (uint16_t(player_word(main, x) - player_word(main, player_rest_position) + 2) >= 4)
        return;
    set_player_word(main, x_speed, 0);
    advance_player_state(main);
}

// 0x057078
void player_state_057078(uint32_t main)
{
    if (scene_released())
        split_rider_from_horse(main);
}

// 0x05719E
void player_state_05719e(uint32_t main)
{
    if (!is_past_right_edge(player_word(main, x), right_edge_x))
        return;
    // quirk: the state stays, so the rider is stopped and posed again every frame.
    set_player_word(main, x_speed, 0);
    body_pose_alone(main, 339);
    release_player_part_kind_6(main);
}

// 0x0571C2
void player_state_0571c2(uint32_t main)
{
    follow_scroll(main);
    if (player_signed_word(main, y_speed) >= 0)
        return;
    limit_fall_speed(main);
    if (!land_on_ground(main, player_signed_word(main, player_height_offset)))
        return;
    build_player_down_pose(main);
    set_player_byte(main, player_stance_in_use, 0);
    set_player_byte(main, player_sequence_timer, 2);
    advance_player_state(main);
    clear_speeds(main);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    set_player_status(main, uint16_t(player_status(main) | 0x2000));
}

// 0x05721A
void player_state_05721a(uint32_t main)
{
    follow_scroll(main);
    if (!count_down_player_byte(main, player_sequence_timer))
        return;
    set_player_word(main, player_height_offset, standing_height);
    reset_player_body_pose(main);
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, uint16_t((player_status(main) & 0x93FD) | 0x0100));
    advance_player_state(main);
}

// 0x057240
void player_state_057240(uint32_t rider)
{
    follow_scroll(rider);
    // The riderless horse lies two records below the rider's second body.
    const uint32_t horse = rider - 2 * object_record_size;
    if (player_word(horse, x_speed) != 0)
        return;
    // The automatic step goes on with the main record for the rest of the frame.
    *cell(cell_object_address) = horse;
    set_object_byte(horse, status, uint8_t(object_byte(horse, status) | 0x81));
    set_player_status(horse, uint16_t(player_status(horse) & 0xF974));
    set_player_contact(horse, uint16_t(player_contact(horse) & 0x3FFF));
    set_player_byte(horse, player_sprite_byte, 0x20);
    set_player_byte(horse, player_last_body_record, 5);
    set_player_word(horse, box_offset_x, 0);
    set_player_word(horse, box_offset_y, 0);
    set_player_long(horse, x, player_long(rider, x));
    set_player_long(horse, y, player_long(rider, y));
    set_player_word(horse, player_height_offset, standing_height);
    reset_player_body_pose(horse);
    set_state(horse, 45);
}
