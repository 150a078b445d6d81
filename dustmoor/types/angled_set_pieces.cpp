// The set pieces that move by angles: a flyer that turns toward each player
// in the game in turn and then leaves; a piece that flies off along its
// direction once its pose is set and settles with a pose chosen by what it
// lands on; and a platform that other objects take, which launches object
// scripts in one of 16 directions while it is held.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/set_pieces.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The flyer's fields: its straight-flight countdown, the next player index
// and the players it homes on (the joined players at its set-up).
constexpr uint32_t flight_timer = 0x30, next_player = 0x32, players_to_visit = 0x34;
// The thrown piece's byte that settles it at once.
constexpr uint32_t settle_at_once = 0x33;
// The liftable piece's launch countdown, the value handed to what it
// launches, and the link that its taker writes in every frame it holds it.
constexpr uint32_t launch_countdown = 0x32, launch_value = 0x34, taker_link = 0x40;

constexpr uint8_t leaving_angle = 32;
constexpr uint8_t sound_fire = 10;
constexpr int16_t throw_speed = 1024;
constexpr uint8_t liftable_angle = 160;
constexpr uint32_t liftable_records = 3;

void take_next_player(uint32_t record)
{
    for (;;) {
        uint8_t c = object_byte(record, next_player);
        if (c >= 4) {
            set_object_byte(record, angle_2, leaving_angle);
            set_object_byte(record, type_state, 4);
            return;
        }
        set_object_byte(record, next_player, uint8_t(c + 1));
        if (object_byte(record, players_to_visit) & (1u << c)) {
            set_object_byte(record, target_player, uint8_t(c + 1));
            add_to_type_state(record, 1);
            return;
        }
    }
}

void home_on_player(uint32_t record)
{
    player_pick player = get_target_player_object(record);
    if (player.found && read_work_byte(collision_skip_104162) == 0 && (object_byte(player.head, status) & 0x01) != 0) {
        angle_byte_27_toward_object(record, record, player.head);
        turn_and_fly_toward_target(record);
        return;
    }
    add_to_type_state(record, -1);
}

} // namespace

// 0x0413E4
void object_type_0413e4(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_piece_04144e(record); return;
    case 4:
        if (count_down_byte(record, flight_timer))
            add_to_type_state(record, 1);
        return;
    case 8: take_next_player(record); return;
    case 12: home_on_player(record); return;
    case 16:
        turn_and_fly_toward_target(record);
        remove_outside_rect_014486(record);
        return;
    default: return;
    }
}

// 0x04144E
void set_up_piece_04144e(uint32_t record)
{
    add_to_type_state(record, 1);
    set_object_long(record, stream_table, 0x042F9A);
    set_up_part_chain(record, 0x04144E);
    set_object_byte(record, draw_layer, 128);
    set_object_byte(record, next_player, 0);
    set_object_byte(record, players_to_visit, read_work_byte(joined_players));
    set_object_byte(record, flight_timer, 48);
    set_object_byte(record, turn_step, 4);
    set_object_word(record, speed, 832);
    set_object_byte(record, angle, 96);
    set_velocity_from_own_angle(record);
}

void turn_and_fly_toward_target(uint32_t record)
{
    uint8_t turned = turn_angle_toward_target(object_byte(record, angle_2), object_byte(record, angle),
                                              object_byte(record, turn_step));
    set_object_byte(record, angle, turned);
    set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 0x01));
    set_velocity_from_angle(turned, int16_t(object_word(record, speed)), record);
}

uint8_t turn_angle_toward_target(uint8_t target, uint8_t current, uint8_t step)
{
    return step_angle_toward(current, target, step).angle;
}

// 0x042968
void object_type_042968(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x042978, state4)) {
    case 0x042984: {
        add_to_type_state(record, 1);
        set_object_byte(record, draw_layer, 64);
        set_object_long(record, stream_table, 0x0454EA);
        uint8_t kept = object_byte(record, contact_2);
        set_up_part_chain(record, 0x0429AC);
        set_object_byte(record, contact_2, uint8_t(object_byte(record, contact_2) | kept));
        return;
    }
    case 0x0429B4:
        if (object_byte(record, pose) == 0)
            return;
        add_to_type_state(record, 1);
        set_object_word(record, speed, uint16_t(throw_speed));
        set_velocity_from_angle(object_byte(record, angle), throw_speed, record);
        queue_sound_code(sound_fire);
        return;
    case 0x0429E4: land_thrown_piece(record); return;
    case 0x042A5C: free_set_piece(record); return;
    default: return;
    }
}

void land_thrown_piece(uint32_t record)
{
    if (object_byte(record, pose) != 1)
        return;
    uint8_t settled_pose = 5;
    if (object_byte(record, settle_at_once) != 255) {
        // The probe point is the piece's own position, as the projectiles'
        // landing probe takes it.
        terrain_probe_result ground = probe_terrain_32_plain(record, 0, 0, layer_flag(record));
        if (!ground.contact)
            return;
        uint8_t result = uint8_t(ground.surface);
        settled_pose = result == 4 ? 3 : result == 3 ? 5 : 2;
    }
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & 0x7F));
    set_object_byte(record, pose, settled_pose);
    set_object_byte(record, stream_flags, 0);
    clear_speeds(record);
}

// 0x04278C
void object_type_04278c(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_piece_0427ee(record); break;
    case 8:
        if (object_long(record, taker_link) == 0)
            reset_liftable_piece(record);
        break;
    case 12:
        if (object_long(record, taker_link) != 0) {
            set_object_byte(record, launch_countdown, 4);
            add_to_type_state(record, 1);
        } else {
            reset_liftable_piece(record);
        }
        break;
    case 16: launch_child_script_by_angle(record); break;
    default: break;
    }
    set_object_word(record, carrier_motion_x, 0);
    set_object_word(record, carrier_motion_y, 0);
}

// 0x0427EE
void set_up_piece_0427ee(uint32_t record)
{
    set_byte_of_records(record, liftable_records, angle, liftable_angle);
    set_up_piece(record, 0x0427EE, 0x0445CE, liftable_records, 32);
}

void reset_liftable_piece(uint32_t record)
{
    set_object_byte(record, launch_value, 0);
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | 0x30));
    set_byte_of_records(record, liftable_records, angle, liftable_angle);
    set_object_pose(record, 0);
    set_object_byte(record, type_state, 1);
}

void launch_child_script_by_angle(uint32_t record)
{
    if (object_long(record, taker_link) == 0) {
        reset_liftable_piece(record);
        return;
    }
    if (object_byte(record, launch_countdown) != 0 && !count_down_byte(record, launch_countdown))
        return;
    uint8_t direction = object_byte(record, angle);
    uint32_t sector = uint8_t(direction + 8) >> 4;
    object_script_result step = start_object_script(record, program_table_element(child_script_table_0428a8, sector));
    // A step that created nothing leaves nothing to hand on, and the piece
    // waits on in this state.
    if (step.value == 0 || step.new_head == 0)
        return;
    set_object_byte(step.new_head, contact_2, uint8_t(object_byte(record, launch_value) & 15));
    set_object_byte(step.new_head, angle, direction);
    set_object_byte(record, type_state, 2);
    set_object_pose(record, 1);
}
