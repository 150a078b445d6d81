/*
 * Runs enemies made of three consecutive object records that ride on a carrier, attack from it and
 * finally jump off. Modes 39 and 41 both begin each call with ride_carrier, which keeps the enemy
 * at the carrier's position; mode 39 then fires volleys, while mode 41 starts object scripts from
 * a repeating list of eight. Once the carrier is in mode 1, ride_carrier switches the enemy to
 * mode 40, whose states 0 to 2 hold a pose on the carrier, leap and land. Progress lives in the
 * record's state and sub_state, so every call picks up where the last one stopped.
 */
#include "dustmoor/motion/carried_enemies_0459aa.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/motion/volley_shooters_0459aa.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

// 68000 addresses are 24 bits wide, so the top byte of a stored long is dropped before it is used
// as a pointer.
constexpr uint32_t address_mask = 0xFFFFFF;
constexpr uint32_t colour_lists = 0x041752;           // a long a carrier kind: a list of 8 colour bytes
constexpr uint32_t carried_script_order = 0x048F6A;   // 8 indices into the script list
constexpr uint32_t carried_scripts = 0x048F72;        // longs: object-script record addresses
constexpr uint32_t throw_delay_by_difficulty = 0x01597C;
constexpr uint32_t volley_delays_by_difficulty = 0x01593C;
constexpr uint32_t carried_attack_record = 0x0157C8;
constexpr uint8_t contact_strikes_and_struck = 0xC0;
constexpr uint8_t status_killed = 0x08;
constexpr uint8_t sound_enemy_hit = 6;
constexpr int16_t jump_off_x = 16;
constexpr int16_t landing_y = 64;

uint32_t carrier_of(uint32_t record) { return object_long(record, type_data) & address_mask; }

// Steps 1-3 of modes 39 and 41: handed to mode 40 when the carrier walks on,
// else put on the carrier; false when the handler does nothing more.
bool ride_carrier(uint32_t record)
{
    uint32_t carrier = carrier_of(record);
    if (object_byte(carrier, mode) == 1) {
        // quirk: before the hit check, and mode 40 clears the killed bit.
        set_object_byte(record, contact, uint8_t(object_byte(record, contact) & ~contact_strikes_and_struck));
        set_object_byte(record, mode, 40);
        set_object_byte(record, state, 0);
        set_sub_state(record, 0);
        return false;
    }
    // Placed before the hit check, so an enemy killed this frame starts dying at the carrier's
    // current position.
    place_spawn_at_parent(record, carrier);
    return !enter_dying_if_killed(record);
}

// Outside the rectangle nothing is written and sub_state stays 0, so arming is tried again on the
// next call.
void arm_volley_39(uint32_t record)
{
    if (!is_inside_rect_04720e(record))
        return;
    set_object_long(record, attack_record, carried_attack_record);
    set_object_word(record, attack_state, 0);
    set_object_byte(record, countdown_74, rank_table_byte(volley_delays_by_difficulty));
    clear_animation_ended_of_three(record);
    set_sub_state(record, 1);
}

void start_next_script_from_list(uint32_t record)
{
    if (!animation_ended(record))
        return;
    // Cleared before the script starts, so that step 3 waits for a new end and not the one just
    // seen.
    clear_animation_ended_of_two(record);
    // Here countdown_72 is a position in the order list, not a timer. Position 2 reads the byte at
    // 0x048F6C, whose value picks the script's long; 3 is then stored, and after 7 the position
    // returns to 0.
    uint8_t index = object_byte(record, countdown_72);
    uint8_t script = *m68k_byte_pointer(carried_script_order + index);
    start_object_script(record, m68k_read_long(carried_scripts + 4u * script));
    set_object_byte(record, countdown_72, uint8_t((index + 1) & 7));
    set_sub_state(record, 3);
}

// Steps: 0 loads the delay, 1 counts it down, 2 waits for the animation to end and starts a
// script, 3 waits for that to end and returns to 0.
void carried_attack_cycle(uint32_t record)
{
    switch (object_byte(record, sub_state)) {
    case 0:
        if (is_inside_rect_04720e(record)) {
            set_object_byte(record, countdown_74, rank_table_byte(throw_delay_by_difficulty));
            set_sub_state(record, 1);
        }
        break;
    case 1: // the delay pauses while the object is outside the rectangle
        if (is_inside_rect_04720e(record) && count_down_74(record)) {
            clear_animation_ended_of_two(record);
            set_sub_state(record, 2);
        }
        break;
    case 2: start_next_script_from_list(record); break;
    case 3:
        if (animation_ended(record))
            set_sub_state(record, 0);
        break;
    default: break;
    }
}

} // namespace

void place_spawn_at_parent(uint32_t record, uint32_t carrier)
{
    set_object_word(record, x, uint16_t(object_word(carrier, x) + program_table_element(enemy_spawn_position_offset, 0)));
    set_object_word(record, y, uint16_t(object_word(carrier, y) + program_table_element(enemy_spawn_y_offset, 0)));
    // The kind is a signed index: a negative one reads the longs before the table.
    int32_t kind = int8_t(object_byte(carrier, carrier_kind));
    // A kind of 2 reads the long at 0x04175A, and -1 the one at 0x04174E. The low three bits of
    // vblank_count then choose one of the list's eight colours, so the colour changes as frames
    // pass.
    uint32_t list = m68k_read_long(uint32_t(int32_t(colour_lists) + 4 * kind)) & address_mask;
    uint8_t colour = *m68k_byte_pointer(list + (read_work_word(vblank_count) & 7));
    set_byte_of_three(record, carried_colour, colour);
}

void motion_0459aa_mode_39(uint32_t record, motion_probe_record& probe)
{
    // After false the record may already be set up for mode 40, so nothing below may touch its
    // state or sub_state.
    if (!ride_carrier(record))
        return;
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, state, 1);
        set_sub_state(record, 0);
        set_byte_of_three(record, sprite_attributes + 1, 0x20);
        set_object_pose(record, 27);
        break;
    case 1:
        if (object_byte(record, sub_state) == 0)
            arm_volley_39(record);
        else
            run_volley_steps(record, volley_member::rest_27);
        break;
    case 2: wait_rest_countdown(record, probe); break;
    default: break;
    }
}

void motion_0459aa_mode_40_state_0(uint32_t record, motion_probe_record& /*probe*/)
{
    place_spawn_at_parent(record, carrier_of(record));
    set_object_byte(record, state, 1);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    set_object_byte(record, facing, 0);
    set_byte_of_three(record, angle, 192);
    set_object_pose(record, 40);
    queue_sound_code(sound_enemy_hit);
}

void motion_0459aa_mode_40_state_1(uint32_t record, motion_probe_record& /*probe*/)
{
    // Still follows the carrier, so the leap starts from its latest position. This also rewrites
    // carried_colour, which is why the colour is reset only afterwards.
    place_spawn_at_parent(record, carrier_of(record));
    if (!animation_ended(record))
        return;
    set_object_byte(record, state, 2);
    set_object_word(record, x, uint16_t(object_word(record, x) - jump_off_x));
    set_byte_of_three(record, carried_colour, 0);
    set_byte_of_three(record, draw_layer, 16);
    for (uint32_t k = 0; k < 3; ++k) {
        // Each record's own angle is negated modulo 256: the 192 set in state 0 becomes 64.
        uint32_t r = record + k * object_record_size;
        set_object_byte(r, angle, uint8_t(0 - object_byte(r, angle))); // facing the other way
    }
    clear_animation_ended_of_two(record);
    set_object_word(record, x_speed, 768);
    set_object_word(record, y_speed, 512);
    set_object_word(record, y_accel, gravity);
}

void motion_0459aa_mode_40_state_2(uint32_t record, motion_probe_record& /*probe*/)
{
    cap_fall_speed(record);
    // Height grows upwards, so landing needs a negative y_speed as well as y at 64 or below; the
    // rising part of the leap can't end it.
    if (int16_t(object_word(record, y_speed)) >= 0 || int16_t(object_word(record, y)) > landing_y)
        return;
    // quirk: the landing height is fixed, whatever the terrain.
    set_object_word(record, y, uint16_t(landing_y));
    // Opposes the leap's positive x_speed, which is not cleared, so the enemy slides on after
    // landing.
    set_object_word(record, x_accel, uint16_t(-32));
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    clear_animation_ended_of_two(record);
    set_object_byte(record, state, 3);
}

void motion_0459aa_mode_41(uint32_t record, motion_probe_record& probe)
{
    if (!ride_carrier(record))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_0459aa_mode_41_state_0(record, probe); break;
    case 1: carried_attack_cycle(record); break;
    default: break;
    }
}

void motion_0459aa_mode_41_state_0(uint32_t record, motion_probe_record& /*probe*/)
{
    set_object_byte(record, state, 1);
    // Restarts the script list at its first entry.
    set_object_byte(record, countdown_72, 0);
    set_sub_state(record, 0);
    set_byte_of_three(record, sprite_attributes + 1, 0x20);
    set_object_pose(record, 41);
}
