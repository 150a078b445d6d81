/*
 * Moves a shot through its life by changing its record in place: the sprite stream and zoom, the
 * stop at a floor height or on the ground, and the release of its chain. Both stops act only in
 * type state 0 and leave it at 1, so a shot stops once. The owner's address in the shot's record
 * links it to the rider, whose count of shots in flight and contact words are used here.
 */
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/shot_steps.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/sequences/rider_effects.h"
#include "runtime/src/game_program/program_table_names.h"

using namespace object_field;

namespace {

constexpr uint32_t settle_stream_0677a8 = 0x0677A8;
constexpr uint32_t landing_stream_0675ae = 0x0675AE;
constexpr uint8_t landing_sound = 59;
constexpr uint8_t part_kind_at_map = 6;

constexpr uint32_t records_in_block = 6;

void set_y_word(uint32_t record, uint16_t value) { set_object_word(record, y, value); }

} // namespace

void step_shot_stream(uint32_t shot)
{
    // A count of 1 takes the next stream entry; a count of 0 wraps to 255, so the entry then comes
    // on the 256th call. The lowered count is stored first, so one written by the stream step
    // stays.
    const uint8_t count = object_byte(shot, stream_countdown);
    set_object_byte(shot, stream_countdown, uint8_t(count - 1));
    if (count == 1)
        step_sprite_stream(shot, object_long(shot, stream_address));
    else
        set_object_byte(shot, stream_control, 0);
}

void set_shot_zoom_from_step(uint32_t shot)
{
    const uint16_t zoom = uint16_t(program_table_element(scale_table, object_byte(shot, zoom_index)));
    set_object_word(shot, zoom_y, zoom);
    set_object_word(shot, zoom_x, zoom);
}

void free_shot_chain(uint32_t shot)
{
    const uint32_t owner = object_long(shot, shot_field::owner);
    uint32_t records = chain_records(shot);
    for (uint32_t k = 0; k < records; ++k) {
        const uint32_t record = shot + object_record_size * k;
        set_object_word(record, sprite_control, 0);
        set_object_byte(record, status, 0);
        set_object_byte(record, status_2, 0);
        set_object_word(record, contact, 0);
        set_object_byte(record, draw_layer, 0);
        set_object_byte(record, layout_byte_07, 0);
        set_object_byte(record, shot_field::frozen, 0);
        // A chain of 3 records lowers an owner's count of 5 to 2; with owner 0 there is no count
        // to lower.
        if (owner != 0)
            set_object_byte(owner, player_shots_in_flight, uint8_t(object_byte(owner, player_shots_in_flight) - 1));
    }
}

void settle_shot_at_floor_height(uint32_t shot)
{
    // This stands before the state test, so it also acts on a shot that has already settled: a
    // shot moving left keeps its x acceleration until its speed reaches 0 or turns positive.
    if (int16_t(object_word(shot, x_speed)) >= 0)
        set_object_word(shot, x_accel, 0);
    const uint16_t floor = object_word(shot, shot_field::floor_height);
    if (object_byte(shot, type_state) != 0 || object_word(shot, y) > floor)
        return;
    set_y_word(shot, floor);
    set_object_byte(shot, type_state, 1);
    set_object_word(shot, y_speed, 0);
    step_sprite_stream(shot, settle_stream_0677a8);
}

void land_shot_on_ground(uint32_t shot)
{
    if (object_byte(shot, type_state) != 0 || int16_t(object_word(shot, y_speed)) >= 0)
        return;
    const terrain_probe_result below = probe_shot_below(shot);
    // Either sign of ground is enough: surface type 3 in the probe's low three bits, or bit 0x40
    // of the terrain contact word. The shot falls on only when both are absent.
    if ((below.surface & 7) != 3 && (object_word(shot, shot_field::terrain_contact) & 0x40) == 0)
        return;
    set_y_word(shot, uint16_t(object_word(shot, y) + object_word(shot, shot_field::height_step)));
    set_object_byte(shot, type_state, uint8_t(object_byte(shot, type_state) + 1));
    clear_speeds(shot);
    step_sprite_stream(shot, landing_stream_0675ae);
    queue_sound_code(landing_sound);
}

void spawn_part_on_owner_signal(uint32_t shot)
{
    const uint32_t owner = object_long(shot, shot_field::owner);
    // The byte at +1 is the low half of the big-endian contact word. Words 0x4012 and 0x8012 both
    // give 2, so a change in the upper bits alone spawns nothing.
    const uint8_t signal = player_byte(owner, player_contact_word + 1) & 0x0F;
    const uint8_t seen = uint8_t(player_word(owner, player_previous_contact_word) & 0x0F);
    if (signal == seen)
        return;
    if (object_byte(shot, shot_field::record_kind) == part_kind_at_map)
        spawn_player_part_at_map(owner);
    else
        spawn_player_part_kind_8(owner);
}

record_search skip_rider_part_records(uint32_t owner)
{
    // Bit 0 must be set and bit 3 clear for this direct choice; a status with both bits set goes
    // to the search below, where the first record with a part offset flag wins.
    if ((object_word(owner, player_status_word) & 0x0009) == 0x0001) {
        const uint32_t record = object_byte(owner, player_kind) == 1 ? owner + player_auxiliary_record : owner;
        return {record, 0, false};
    }
    for (uint32_t k = 0; k < records_in_block; ++k) {
        const uint32_t record = owner + object_record_size * k;
        if (object_byte(record, player_part_offset_flag) != 0)
            return {record, 0, false};
    }
    return {0, 0, true};
}

bool is_not_hit(uint32_t shot) { return (object_byte(shot, contact) & 0x01) == 0; }
