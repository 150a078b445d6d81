/*
 * Runs three modes of engine 0x04b894: a leap with a landing (16), a standing attack that repeats
 * (30) and a knock-down with a blink-out (34). Each handler does one step a frame, chosen by the
 * state byte, and mode 30 nests a second machine in the sub-state byte. Modes 16 and 34 share the
 * landing test, which acts only on a falling object. Modes 16 and 30 first check for a kill and
 * give up the frame if it fires, while mode 34 has no such check and clears the status bit itself.
 */
#include "dustmoor/motion/leap_and_attack_04b894.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/jumps_04b894.h"
#include "dustmoor/motion/shooters_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/score_awards.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint32_t hold_counts_30 = 0x015A1C; // first byte: the first aim, second: a further volley
constexpr uint32_t attack_record_30 = 0x015838;
constexpr uint32_t attack_record_30_type_31 = 0x01588C;
constexpr uint8_t status_killed = 0x08;
constexpr uint8_t sound_knock_down = 32;
constexpr uint16_t blink_frames = 63;

void priority_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}

void draw_bits_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}

// Once falling, the floor under the ground point stops the flight:
// true then, the object standing and stopped.
bool land_when_falling(uint32_t record, const motion_probe_record& probe)
{
    // The speed is read as signed, with up as positive: 0xFFFF is -1 and falling. A speed of 0, at
    // the top of the flight, does not land yet.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return false;
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact)
        return false;
    raise_y(record, ground.depth);
    clear_speeds(record);
    return true;
}

void arm_attack_by_difficulty_30(uint32_t record)
{
    // The type decides which of two attack records the runner is given.
    bool four_records = int8_t(object_byte(record, type)) == four_record_type;
    set_object_long(record, attack_record, four_records ? attack_record_30_type_31 : attack_record_30);
    set_object_word(record, attack_state, 0); // the attack runner arms the record afresh
    // Outside the rectangle the hold count is 1, so the hold of sub-state 2 lasts a single frame.
    // Inside, the first table byte for the rank sets it.
    set_object_byte(record, countdown_74, is_inside_rect_04720e(record) ? rank_table_byte(hold_counts_30) : 1);
    set_object_byte(record, countdown_72, 0);
    set_sub_state(record, 1);
    set_object_pose(record, 30);
}

void aim_randomly(uint32_t record)
{
    if (!aim_wait_over(record))
        return;
    // The mask keeps the index within 0 to 7, so a draw of 13 picks entry 5. The number is drawn
    // only after the wait, not on every waiting frame.
    uint32_t index = draw_random_number(cell(cell_result)) & 7u;
    uint8_t aim = mirrored_if_leftward(record, uint8_t(program_table_element(rider_random_aim_angles, index)));
    // The same mirrored angle goes into the aim field and the angle of the whole chain, which
    // keeps the parts turned the way the shot is aimed.
    set_object_byte(record, aim_angle, aim);
    set_byte_of_chain(record, angle, aim);
    set_object_pose(record, 31);
    set_sub_state(record, 2);
}

// Reads the signals of the running attack. A broken-off attack is tested first and leaves the
// cycle at once. After a shot, the fire signal chooses between another volley through sub-state 7
// and the way out through 5 and 6; without a shot nothing changes.
void handle_attack_flags_30(uint32_t record)
{
    if (take_signal(record, signal_broken_off)) {
        next_state_clear_substate(record);
        return;
    }
    if (!take_signal(record, signal_shot))
        return;
    set_object_pose(record, 11);
    if (take_signal(record, signal_fire)) {
        set_sub_state(record, 7);
        // The further volley takes its hold from the second byte of the table entry, replacing the
        // used-up first count.
        set_object_byte(record, countdown_74, rank_table_byte(hold_counts_30 + 1));
    } else {
        set_sub_state(record, 5);
    }
}

void random_aim_attack_cycle(uint32_t record)
{
    switch (object_byte(record, sub_state)) {
    case 0: arm_attack_by_difficulty_30(record); break;
    case 1: aim_randomly(record); break;
    case 2: {
        // The test uses the value before the decrement: a count of 3 moves on in the third frame,
        // a count of 1 in the first. A count of 0 wraps to 255 and holds for 256 frames.
        uint8_t hold = object_byte(record, countdown_74);
        set_object_byte(record, countdown_74, uint8_t(hold - 1));
        if (hold == 1)
            set_sub_state(record, 3);
        break;
    }
    case 3: advance_substate_on_anim_end(record); break;
    case 4: handle_attack_flags_30(record); break;
    case 5: set_substate_6_on_anim_end(record); break;
    case 6: next_state_clear_substate(record); break;
    case 7:
        if (animation_ended(record)) {
            // Goes back to sub-state 1, not 0, so the attack record is not set up again and the
            // hold count loaded for the further volley survives.
            set_sub_state(record, 1);
            set_object_byte(record, countdown_72, 0);
            set_object_pose(record, 30);
        }
        break;
    default: break;
    }
}

} // namespace

void motion_04b894_mode_16(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_16_state_0(record, probe); break;
    case 1: motion_04b894_mode_16_state_1(record, probe); break;
    case 2: motion_04b894_mode_16_state_2(record, probe); break;
    case 3:
        // State 3 waits for the landing animation, then hands the object to the state-2 step of
        // mode 5.
        if (!animation_ended(record))
            return;
        priority_step(record, probe);
        motion_04b894_mode_5_state_2(record, probe);
        break;
    default: break;
    }
}

void motion_04b894_mode_16_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    set_object_byte(record, state, 1);
    set_object_pose(record, 16);
    // The side of the map decides the direction: x 255 gives 64 and x 256 gives 192. Being signed,
    // an x of 0xFFF0 is -16 and gives 64.
    set_byte_of_three(record, angle, int16_t(object_word(record, x)) < 256 ? 64 : 192);
    // This layer stays for the whole leap; the landing in state 2 replaces it with 0x20.
    set_byte_of_three(record, draw_layer, 0x40);
}

void motion_04b894_mode_16_state_1(uint32_t record, motion_probe_record& probe)
{
    if (!animation_ended(record))
        return;
    set_object_byte(record, state, 2);
    priority_step(record, probe);
    clear_animation_ended_of_two(record);
    launch_with_gravity(0, 1600, record);
}

void motion_04b894_mode_16_state_2(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    priority_step(record, probe);
    if (!land_when_falling(record, probe))
        return; // rising, it passes through platforms
    set_object_byte(record, state, 3);
    // State 3 tests the animation-ended mark, so an old mark left standing would end the landing
    // pose at once.
    clear_animation_ended_of_two(record);
    set_byte_of_three(record, draw_layer, 0x20);
}

void motion_04b894_mode_30(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    draw_bits_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: {
        // Uses its own fall setter in place of the helper's default when there is no floor.
        object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
        if (!ground.contact)
            return;
        set_object_byte(record, state, 1);
        // Sub-state 0 makes the first frame of state 1 arm the attack afresh.
        set_sub_state(record, 0);
        raise_y(record, ground.depth);
        set_object_pose(record, 10);
        break;
    }
    case 1: random_aim_attack_cycle(record); break;
    case 2: // the attack starts again
        // The cycle leaves state 1 when it finishes or is broken off. Going back with sub-state 0
        // repeats the full setup, including the record and the hold count, but not the ground
        // probe of state 0.
        set_object_byte(record, state, 1);
        set_sub_state(record, 0);
        break;
    default: break;
    }
}

void motion_04b894_mode_34(uint32_t record, motion_probe_record& probe)
{
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_34_state_0(record, probe); break;
    case 1: motion_04b894_mode_34_state_1(record, probe); break;
    case 2:
        draw_bits_step(record, probe);
        set_object_pose(record, 34);
        set_object_byte(record, state, 3);
        queue_sound_code(sound_knock_down);
        probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
        break;
    case 3:
        draw_bits_step(record, probe);
        // The blink count is stored along with state 4, ready for its first frame.
        if (animation_ended(record)) {
            set_object_byte(record, state, 4);
            set_object_word(record, countdown_74, blink_frames);
        }
        probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
        break;
    case 4:
        draw_bits_step(record, probe);
        blink_out_by_platform_pattern(record, probe.ground_x_offset, probe.ground_y_offset);
        break;
    default: break;
    }
}

// Sorts the knock-down into two paths: on the floor the state goes from 0 to 2 with speeds
// cleared, in the air from 0 to 1 with gravity set and the present speeds kept. Either way the
// score is awarded once, as state 0 is left.
void motion_04b894_mode_34_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    object_probe_result ground = probe_ground(record, probe);
    if (ground.contact) {
        apply_carrier_motion(ground.code, record, ground.carrier);
        // On code 11 the depth is not added to y; the carrier's motion is applied on that code as
        // well.
        if (ground.code != 11)
            raise_y(record, ground.depth);
        set_object_byte(record, state, uint8_t(object_byte(record, state) + 2)); // on the floor: no fall
        clear_speeds(record);
    } else {
        advance_state(record);
        set_object_word(record, y_accel, gravity);
    }
    award_score_for_object(record);
}

void motion_04b894_mode_34_state_1(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    // The cap comes before the landing test, which clears the speeds on contact. An object still
    // rising from the hit passes the floor test by and stays in this state.
    cap_fall_speed(record);
    if (land_when_falling(record, probe))
        advance_state(record);
}
