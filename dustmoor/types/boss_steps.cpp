/*
 * Gives the boss routines small shared operations on object records: byte flags in one record or a
 * run of them, aiming, the exchange of marks with the attack step, the defeat and the landing. A
 * shot starts with allow_fire, and take_shot_report later reads the answer from the same byte. A
 * fall ends in land_on_probe, which bounce_straight_up may follow to start a new rise.
 */
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/types/boss_steps.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"

namespace {

using namespace object_field;

constexpr uint8_t step_or_wall = 3;
// As a signed word this is -64, a pull downward.
constexpr uint16_t gravity = 0xFFC0;
constexpr int16_t bounce_speed = 1152;
constexpr uint8_t landing_sound = 78;
constexpr uint8_t fire_allowed = 0x10;

} // namespace

bool animation_has_ended(uint32_t record)
{
    return (object_byte(record, stream_flags) & stream_flag_animation_ended) != 0;
}

void set_byte_bits(uint32_t record, uint32_t offset, uint8_t bits)
{
    set_object_byte(record, offset, uint8_t(object_byte(record, offset) | bits));
}

void clear_byte_bits(uint32_t record, uint32_t offset, uint8_t bits)
{
    set_object_byte(record, offset, uint8_t(object_byte(record, offset) & ~bits));
}

void set_bits_of_records(uint32_t record, uint32_t count, uint32_t offset, uint8_t bits)
{
    // A count of 0 writes nothing; the records must lie one after another, object_record_size
    // apart.
    for (uint32_t k = 0; k < count; ++k)
        set_byte_bits(record + object_record_size * k, offset, bits);
}

void clear_bits_of_records(uint32_t record, uint32_t count, uint32_t offset, uint8_t bits)
{
    for (uint32_t k = 0; k < count; ++k)
        clear_byte_bits(record + object_record_size * k, offset, bits);
}

void allow_fire(uint32_t record) { set_byte_bits(record, signal_bits, fire_allowed); }

void aim_records(uint32_t record, uint32_t count, uint8_t direction)
{
    // Only the first record receives the aim angle; the drawn angle goes to all `count` records.
    set_object_byte(record, aim_angle, direction);
    set_byte_of_records(record, count, angle, direction);
}

bool target_live_rider(uint32_t record)
{
    target_nearest_player(record);
    return object_byte(record, target_player) != 0;
}

bool take_signal_bits(uint32_t record, uint8_t bits)
{
    // The old value is kept for the test because the store clears the bits; bits not asked for
    // survive.
    uint8_t marks = object_byte(record, signal_bits);
    set_object_byte(record, signal_bits, uint8_t(marks & ~bits));
    return (marks & bits) != 0;
}

shot_report take_shot_report(uint32_t record)
{
    if (take_signal_bits(record, 0x02))
        return shot_report::broken_off;
    if (!take_signal_bits(record, 0x01))
        return shot_report::none;
    // Marks 0x11 give more_to_come and end as 0, while 0x01 gives last_shot. Marks 0x10 return
    // none above and keep bit 4, so the permission to fire lasts until a shot is reported.
    return take_signal_bits(record, 0x10) ? shot_report::more_to_come : shot_report::last_shot;
}

void hand_boss_defeat_to_flow(uint32_t record, uint8_t death_mode)
{
    set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) - 1));
    advance_game_phase_step();
    write_work_byte(object_flag_104317, 1);
    write_work_byte(stage_flag_104308, 1);
    enter_boss_mode(record, death_mode);
}

void enter_boss_mode(uint32_t record, uint8_t mode_number)
{
    set_object_byte(record, mode, mode_number);
    // State numbers mean different things in each mode, so a new mode has to begin at 0.
    set_object_byte(record, state, 0);
}

bool land_on_probe(uint32_t record, int16_t dy, bool refuse_walls)
{
    object_probe_result probe = probe_object_terrain(record, 0, dy);
    // Nothing is written without a landing, so the caller can simply probe again in its next call.
    if (!probe.contact || (refuse_walls && probe.code == step_or_wall))
        return false;
    set_object_word(record, y, uint16_t(object_word(record, y) + probe.depth));
    clear_speeds(record);
    return true;
}

void bounce_straight_up(uint32_t record)
{
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(0, bounce_speed, record);
    queue_sound_code(landing_sound);
}
