/*
 * Handles an enemy from the hit that downs it to its blink-out. The first state of mode 32 sorts
 * the hit by program, layer and the low four bits of struck_by, then either starts a knock-back or
 * passes the record to another mode at state 0. Mode 42 is a fall off the upper layer, with a
 * bounce at a fixed height. Handlers keep their place in the record's mode and state bytes, so a
 * handler that changes mode returns at once.
 */
#include "dustmoor/motion/dying_0459aa.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/kind_4_contact.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/score_awards.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t status_layer = 0x20;
constexpr uint8_t sound_enemy_hit = 6;
constexpr uint8_t sound_enemy_death = 103;
constexpr int16_t blink_probe_y = -16;
constexpr int16_t lying_y = 120;
constexpr uint8_t stage_with_floor = 4;

void enter_mode(uint32_t record, uint8_t new_mode)
{
    set_object_byte(record, mode, new_mode);
    set_object_byte(record, state, 0);
}

// Mode 42's falls: true once the object has come down to y 120.
bool fell_to_lying_height(uint32_t record)
{
    cap_fall_speed(record);
    // Upward is positive, so a rising object never counts as landed. That lets the bounce, which
    // starts exactly at y 120, leave the ground. At y 118 with speed -50 the object is put back to
    // 120 and the result is true.
    if (int16_t(object_word(record, y_speed)) >= 0 || int16_t(object_word(record, y)) > lying_y)
        return false;
    // quirk: the height is fixed, whatever the terrain.
    set_object_word(record, y, uint16_t(lying_y));
    return true;
}

} // namespace

void motion_0459aa_mode_32_state_0(uint32_t record, motion_probe_record& probe)
{
    // These tests come before the terrain probe and win over the kind of hit: a record on program
    // 21 or 22 goes to mode 40 even when struck by kind 3.
    uint16_t index = object_word(record, program_index);
    if (index == 21 || index == 22) {
        enter_mode(record, 40); // jumps off its carrier
        return;
    }
    if (read_work_byte(stage_number) != stage_with_floor && (object_byte(record, status) & status_layer)) {
        enter_mode(record, 42);
        return;
    }
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    object_probe_result ground = probe_ground(record, probe);
    switch (object_byte(record, struck_by) & 0x0F) {
    case 3: enter_mode(record, 34); return;
    case 4:
        if (kind_4_contact_byte(ground) != 0) {
            enter_mode(record, 35);
            return;
        }
        // Kind 4 without the contact byte is treated as an ordinary knock-back.
        break;
    case 5: enter_mode(record, 36); return; // mode 36's start plays the sound
    default: break;
    }
    knock_back_set_up(record, probe);
    queue_sound_code(sound_enemy_death);
    set_object_pose(record, 32);
}

void motion_0459aa_mode_32_state_2(uint32_t record, motion_probe_record& probe)
{
    dying_flight_without_deep_walls(record, probe);
}

void motion_0459aa_dying_state_4(uint32_t record, motion_probe_record& probe)
{
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, blink_probe_y);
    blink_away_on_ground_by_pattern(record, probe.ground_x_offset, blink_probe_y);
}

void blink_away_on_ground_by_pattern(uint32_t record, int16_t dx, int16_t dy)
{
    // The probe is made for its ride effect and its result is dropped. It has to come before the
    // blink, which may free the record.
    probe_object_terrain_and_ride(record, dx, dy);
    blink_by_pattern(record, bit_masks_0489b2);
}

void motion_0459aa_mode_36_state_0(uint32_t record, motion_probe_record& probe)
{
    knock_back_set_up(record, probe);
    queue_sound_code(sound_enemy_hit);
    set_object_pose(record, 36);
    award_score_for_object(record);
}

void motion_0459aa_mode_36_state_1(uint32_t record, motion_probe_record& probe)
{
    launch_when_part_anim_ends(record, probe.ground_x_offset, probe.ground_y_offset);
}

void motion_0459aa_mode_42_state_0(uint32_t record, motion_probe_record& /*probe*/)
{
    set_object_byte(record, state, 1);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    set_object_byte(record, facing, 0);
    clear_speeds(record);
    // Bit 7 of struck_by chooses the side the object faces, and state 1 launches it the opposite
    // way.
    set_byte_of_three(record, angle, (object_byte(record, struck_by) & 0x80) ? 64 : 192);
    queue_sound_code(sound_enemy_hit);
    set_object_pose(record, 32);
}

void motion_0459aa_mode_42_state_1(uint32_t record, motion_probe_record& /*probe*/)
{
    if (!animation_ended(record))
        return;
    set_object_byte(record, state, 2);
    clear_animation_ended_of_two(record);
    set_byte_of_three(record, draw_layer, 2);
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, gravity);
    // Angle 0 is straight up and 64 is right, so 16 leans a little right and 240 a little left:
    // the object is thrown backwards from its facing.
    set_velocity_from_angle(leftward(record) ? 16 : 240, 768, record);
}

void motion_0459aa_mode_42_state_2(uint32_t record, motion_probe_record& /*probe*/)
{
    if (!fell_to_lying_height(record))
        return;
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_layer)); // now on the lower layer
    clear_animation_ended_of_two(record);
    set_object_byte(record, state, 3);
    set_object_word(record, x_accel, 0);
    set_object_word(record, x_speed, 0);
    // The sideways speed is gone by now, so the bounce goes straight up and state 3 meets the same
    // height again.
    set_object_word(record, y_speed, 384); // a bounce
    set_object_word(record, y_accel, gravity);
}

void motion_0459aa_mode_42_state_3(uint32_t record, motion_probe_record& /*probe*/)
{
    if (!fell_to_lying_height(record))
        return;
    clear_speeds(record);
    clear_animation_ended_of_two(record);
    set_object_byte(record, state, 4); // lies there; the record is not freed here
}
