/*
 * Moves an object by one frame: the mode byte of its record picks a handler in one of four
 * engines, each with its own probe tables and mode map. An engine first builds the probe record,
 * mirrored for a leftward object, and passes it to either a complete mode handler or an inline
 * list of state routines indexed by the state byte. Modes and states persist only in the object
 * records, so a change made by a handler is dispatched on the next call. Many routines sit in the
 * lists of several modes or engines, and editing one reaches them all.
 */
#include "dustmoor/motion/motion_engines.h"

#include <initializer_list>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/carried_enemies_0459aa.h"
#include "dustmoor/motion/carrying_0490e6.h"
#include "dustmoor/motion/dying_0459aa.h"
#include "dustmoor/motion/dying_0490e6.h"
#include "dustmoor/motion/dying_04af92.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/jumps_0459aa.h"
#include "dustmoor/motion/jumps_0490e6.h"
#include "dustmoor/motion/jumps_04b894.h"
#include "dustmoor/motion/knockdowns_0459aa.h"
#include "dustmoor/motion/knockdowns_0490e6.h"
#include "dustmoor/motion/landed_modes_0459aa.h"
#include "dustmoor/motion/landed_modes_04b894.h"
#include "dustmoor/motion/leap_and_attack_04b894.h"
#include "dustmoor/motion/ledge_climbs_0490e6.h"
#include "dustmoor/motion/level_jumps_0459aa.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/modes_19_23_38_0459aa.h"
#include "dustmoor/motion/mounted_rider_0459aa.h"
#include "dustmoor/motion/shooters_0459aa.h"
#include "dustmoor/motion/shooters_04af92.h"
#include "dustmoor/motion/shooters_04b894.h"
#include "dustmoor/motion/slope_walks_0459aa.h"
#include "dustmoor/motion/stand_and_shoot_0459aa.h"
#include "dustmoor/motion/vertical_jumps_0490e6.h"
#include "dustmoor/motion/volley_shooters_0459aa.h"
#include "dustmoor/motion/walks_0490e6.h"
#include "dustmoor/motion/walks_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;

using state_routine = void (*)(uint32_t record, motion_probe_record& probe);

// A single bit of the status byte; here start_split_04af92 clears it and leaves the other seven
// alone.
constexpr uint8_t status_killed = 0x08;
constexpr uint8_t sound_enemy_hit = 6;
// Keeps the low 24 bits of a stored long as the address: 0xFF104000 becomes 0x104000.
constexpr uint32_t address_mask = 0xFFFFFF;

// The engine's probe record from its one-word and three-word tables, the
// look-ahead mirrored while the direction +0x26 points leftward.
motion_probe_record load_engine_probe(const program_table_record& x_table, const program_table_record& offsets,
                                      uint32_t record)
{
    // The first table gives one word and the second three, in the field order of the probe record.
    // The casts make them signed, so a table word 0xFFF0 is an offset of -16.
    motion_probe_record probe{int16_t(program_table_element(x_table, 0)), int16_t(program_table_element(offsets, 0)),
                              int16_t(program_table_element(offsets, 1)), int16_t(program_table_element(offsets, 2))};
    // Bit 7 splits the circle in half: angle 192 mirrors the look-ahead, angle 64 does not. The
    // record is rebuilt from the tables on each call, so the mirroring never piles up from frame
    // to frame.
    if (object_byte(record, angle) & 0x80)
        mirror_look_ahead(probe);
    return probe;
}

// The inline modes' per-frame draw steps at the ground point.
void priority_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}
// Has the same signature as priority_step, so that run_checked_states can take either of them as
// its draw step.
void draw_bits_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}

// The state routine of +0x73 from an inline mode's list; a state past the
// list does nothing.
void run_state(uint32_t record, motion_probe_record& probe, std::initializer_list<state_routine> states)
{
    // The position in the list is the state number. Inserting or reordering entries therefore
    // renumbers the states, while routines such as ride_and_rearm_04b894 write fixed numbers into
    // this byte.
    uint8_t current = object_byte(record, state);
    // With a list of three, states 0 to 2 run and state 3 or higher falls through without touching
    // the object. The test also keeps the index inside the list.
    if (current < states.size())
        states.begin()[current](record, probe);
}

// An inline mode with the hit check and a draw step (or none) before its states.
void run_checked_states(uint32_t record, motion_probe_record& probe,
                        void (*draw_step)(uint32_t, const motion_probe_record&),
                        std::initializer_list<state_routine> states)
{
    // A true result ends the frame before the draw step and the states, so no routine of the old
    // mode runs after the object has gone over to dying.
    if (enter_dying_if_killed(record))
        return;
    // A null draw step is allowed for modes whose states need different draw work; in engine
    // 0x0490e6's mode 19, for example, state 1 makes its own priority_step call.
    if (draw_step)
        draw_step(record, probe);
    run_state(record, probe, states);
}

// Mode 22's airborne state: the third record follows the scroll first.
void follow_scroll_then_jump_airborne_step(uint32_t record, motion_probe_record& probe)
{
    part2_follow_scroll(record);
    jump_airborne_step(record, probe);
}

// Mode 40 from state 3 on: the slide stops once the x speed has crossed zero.
void stop_sliding_jump_off(uint32_t record)
{
    // The word is read as signed: 0x0010 or 0 returns here and is left alone, while 0xFFF0 is -16
    // and goes on to be stopped.
    if (int16_t(object_word(record, x_speed)) >= 0)
        return;
    // The acceleration has to go together with the speed, or it could push the object below zero
    // again on a later frame.
    set_object_word(record, x_accel, 0);
    set_object_word(record, x_speed, 0);
}

void run_mode_40_0459aa(uint32_t record, motion_probe_record& probe)
{
    // Tested before the list is used, because the list ends at state 2 and run_state would do
    // nothing from 3 on.
    if (object_byte(record, state) >= 3) {
        stop_sliding_jump_off(record);
        return;
    }
    run_state(record, probe,
              {motion_0459aa_mode_40_state_0, motion_0459aa_mode_40_state_1, motion_0459aa_mode_40_state_2});
}

// State 2 of modes 11 and 20 of engine 0x04b894: the ride, then the next attack at once.
void ride_and_rearm_04b894(uint32_t record, motion_probe_record& probe)
{
    ride_carrier_step(record, probe);
    set_object_pose(record, 24);
    // These writes are unconditional, so they override whatever state the ride step left. State 1
    // is the second entry of the mode's list: after the first pass the mode alternates between
    // states 1 and 2 and does not return to state 0.
    set_object_byte(record, state, 1);
    set_object_byte(record, sub_state, 0);
}

void launch_after_part_animation(uint32_t record, motion_probe_record& probe)
{
    // Unpacks the probe record, since the called routine takes the two ground offsets while the
    // state lists need the common signature.
    launch_when_part_anim_ends(record, probe.ground_x_offset, probe.ground_y_offset);
}

// State 1 of engine 0x0490e6's mode 19: the turn while a column mark is set,
// else the leap.
void wait_or_launch_up_0490e6(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    // Tested anew on each frame of state 1, so the leap can begin only on a frame that finds the
    // byte at 0.
    if (object_byte(record, countdown_74) != 0)
        motion_0490e6_mode_19_state_1(record, probe);
    else
        launch_up_after_animation(record, probe);
}

// The linked record +0x40 of engine 0x0490e6 is held 32 pixels above the object.
void place_linked_record(uint32_t record)
{
    uint32_t linked = object_long(record, type_data) & address_mask;
    // Zero after masking means that no record is linked, and nothing is written.
    if (linked == 0)
        return;
    set_object_word(linked, x, object_word(record, x));
    // The subtraction is cut back to 16 bits, so a y of 16 is stored as 0xFFF0.
    set_object_word(linked, y, uint16_t(object_word(record, y) - 32));
}

// Engine 0x04af92's level modes: 64 or 192, keeping the leftward bit, on three records.
void level_direction_04af92(uint32_t record)
{
    // Bit 7 is kept and the rest replaced: 0xA5 gives 0x80 + 0x40 = 192, and 0x23 gives 0 + 0x40 =
    // 64.
    uint8_t level = uint8_t((object_byte(record, angle) & 0x80) + 0x40);
    // The object's three records lie one after another, and the direction is kept equal in them.
    for (uint32_t r : {record, record + object_record_size, record + 2 * object_record_size})
        set_object_byte(r, angle, level);
}

void start_split_04af92(uint32_t record, motion_probe_record& /*probe*/)
{
    set_object_byte(record, state, 1);
    // Clears only the killed bit: a status of 0x1A becomes 0x12.
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    queue_sound_code(sound_enemy_hit);
}

} // namespace

// 0x0459AA
void motion_engine_0459aa(uint32_t head, uint32_t /*operands*/)
{
    // The probe record is local to this call, so what a handler changes in it through the
    // reference is gone by the next frame.
    motion_probe_record probe = load_engine_probe(rider_physics_probe_x, rider_physics_probe_offsets, head);
    switch (object_byte(head, mode)) {
    // Modes 11 to 13 have no routine of their own in this engine and run the start mode's handler.
    case 0: case 11: case 12: case 13: motion_0459aa_mode_0(head, probe); break;
    case 1: motion_0459aa_mode_1(head, probe); break;
    case 2: motion_0459aa_mode_2(head, probe); break;
    case 3: motion_0459aa_mode_3(head, probe); break;
    case 4: motion_0459aa_mode_4(head, probe); break;
    case 5:
        // Modes 5 and 22 end in the same landing routine. They differ in the set-up and in the
        // airborne state, where mode 22 also lets the third record follow the scroll.
        run_checked_states(head, probe, priority_step,
                           {motion_04b894_mode_5_state_0, jump_airborne_step, land_after_jump});
        break;
    case 6: motion_0459aa_mode_6(head, probe); break;
    case 7: motion_0459aa_mode_7(head, probe); break;
    case 8: motion_0459aa_mode_8(head, probe); break;
    case 9: motion_0459aa_mode_9(head, probe); break;
    case 10: motion_0459aa_mode_10(head, probe); break;
    case 14:
        run_checked_states(head, probe, draw_bits_step, {motion_04b894_mode_14_state_0, motion_0459aa_mode_14_state_1});
        break;
    case 15: motion_0459aa_mode_15(head, probe); break;
    case 16: motion_0459aa_mode_16(head, probe); break;
    case 17: motion_0459aa_mode_17(head, probe); break;
    case 18: motion_0459aa_mode_18(head, probe); break;
    case 19: motion_0459aa_mode_19(head, probe); break;
    case 20: motion_0459aa_mode_20(head, probe); break;
    case 21: motion_0459aa_mode_21(head, probe); break;
    case 22:
        run_checked_states(head, probe, priority_step,
                           {motion_04b894_mode_22_state_0, follow_scroll_then_jump_airborne_step, land_after_jump});
        break;
    case 23: motion_0459aa_mode_23(head, probe); break;
    case 24: case 25: case 26: motion_0459aa_mode_24(head, probe); break;
    case 27: case 29: motion_0459aa_mode_27(head, probe); break;
    case 28: motion_0459aa_mode_28(head, probe); break;
    case 30: case 31: motion_0459aa_mode_30(head, probe); break;
    case 32: case 33:
        // Calls run_state directly, so neither the hit check nor a draw step comes before these
        // states.
        run_state(head, probe,
                  {motion_0459aa_mode_32_state_0, launch_hit_flight, motion_0459aa_mode_32_state_2,
                   motion_04b894_mode_32_state_3, motion_0459aa_dying_state_4});
        break;
    case 34: motion_0459aa_mode_34(head, probe); break;
    case 35: motion_0459aa_mode_35(head, probe); break;
    case 36: case 37:
        // States 3 and 4 are the same routines as in modes 32 and 33, so both sequences finish
        // alike and their numbering must stay in step.
        run_state(head, probe,
                  {motion_0459aa_mode_36_state_0, motion_0459aa_mode_36_state_1, motion_04b894_mode_36_state_2,
                   motion_04b894_mode_32_state_3, motion_0459aa_dying_state_4});
        break;
    case 38: motion_0459aa_mode_38(head, probe); break;
    case 39: motion_0459aa_mode_39(head, probe); break;
    case 40: run_mode_40_0459aa(head, probe); break;
    case 41: motion_0459aa_mode_41(head, probe); break;
    case 42:
        run_state(head, probe,
                  {motion_0459aa_mode_42_state_0, motion_0459aa_mode_42_state_1, motion_0459aa_mode_42_state_2,
                   motion_0459aa_mode_42_state_3});
        break;
    case 43: motion_0459aa_mode_43(head, probe); break;
    default: break;
    }
}

// 0x0490E6
void motion_engine_0490e6(uint32_t head, uint32_t /*operands*/)
{
    motion_probe_record probe = load_engine_probe(rider_collision_probe_x, rider_collision_probe_offsets, head);
    switch (object_byte(head, mode)) {
    // These modes have no separate routine in this engine and fall back on mode 0's handler, which
    // keeps the object handled whatever one of these numbers the mode byte holds.
    case 0: case 10: case 11: case 12: case 13: case 17: case 18: case 20: case 21:
    case 27: case 28: case 29: case 30: case 31:
        motion_0490e6_mode_0(head, probe);
        break;
    case 1: motion_0490e6_mode_1(head, probe); break;
    case 2: motion_0490e6_mode_2(head, probe); break;
    case 3: motion_0490e6_mode_3(head, probe); break;
    case 4: motion_0490e6_mode_4(head, probe); break;
    case 5: motion_0490e6_mode_5(head, probe); break;
    case 6: motion_0490e6_mode_6(head, probe); break;
    case 7: motion_0490e6_mode_7(head, probe); break;
    case 8: motion_0490e6_mode_8(head, probe); break;
    case 9:
        // The null argument leaves out the common draw step; the hit check still runs first.
        run_checked_states(head, probe, nullptr,
                           {motion_0490e6_mode_9_state_0, motion_0490e6_mode_9_state_1, motion_0490e6_mode_9_state_2,
                            land_into_mode_14_15_or_38});
        break;
    case 14:
        run_checked_states(head, probe, draw_bits_step, {motion_0490e6_mode_14_state_0, motion_0490e6_mode_14_state_1});
        break;
    case 15:
        run_checked_states(head, probe, draw_bits_step, {motion_0490e6_mode_15_state_0, motion_0490e6_mode_15_state_1});
        break;
    case 16: motion_0490e6_mode_16(head, probe); break;
    case 19:
        run_checked_states(head, probe, nullptr,
                           {motion_0490e6_mode_19_state_0, wait_or_launch_up_0490e6, motion_0490e6_mode_19_state_2,
                            land_into_mode_14_15_or_38});
        break;
    case 22: motion_0490e6_mode_22(head, probe); break;
    case 23: motion_0490e6_mode_23(head, probe); break;
    case 24: case 26: motion_0490e6_mode_24(head, probe); break;
    case 25: motion_0490e6_mode_25(head, probe); break;
    case 32: case 33: motion_0490e6_mode_32(head, probe); break;
    case 34: motion_0490e6_mode_34(head, probe); break;
    case 35: motion_0490e6_mode_35(head, probe); break;
    case 36: case 37: motion_0490e6_mode_36(head, probe); break;
    case 38: motion_0490e6_mode_38(head, probe); break;
    default: break;
    }
    // Placed after the switch so that the linked record takes the position the handler has just
    // left. The cases must therefore end in break: a return would leave the linked record behind
    // for that frame. It runs for an unlisted mode as well.
    place_linked_record(head);
}

// 0x04AF92
void motion_engine_04af92(uint32_t head, uint32_t /*operands*/)
{
    motion_probe_record probe = load_engine_probe(enemy_action_probe_x, enemy_action_probe_offsets, head);
    switch (object_byte(head, mode)) {
    case 1: case 2: motion_04af92_mode_1(head, probe); break;
    case 3: case 4: motion_04af92_mode_3(head, probe); break;
    // These modes do no probing here; they only turn the direction to level, keeping its side.
    case 8: case 9: case 14: case 15: case 23: level_direction_04af92(head); break;
    case 10: motion_04af92_mode_10(head, probe); break;
    case 12: motion_04af92_mode_12(head, probe); break;
    case 32: case 33:
        // State 0 is the inline start_split_04af92, which sets state 1 itself, so the second
        // routine is first reached on the next call.
        run_state(head, probe, {start_split_04af92, motion_04af92_mode_32_state_1, motion_04af92_mode_32_state_2});
        break;
    case 34: case 35: motion_04af92_mode_34(head, probe); break;
    case 36: case 37: motion_04af92_mode_36(head, probe); break;
    // Modes without a case, such as 0 and 5, leave the object untouched in this engine.
    default: break;
    }
}

// 0x04B894
void motion_engine_04b894(uint32_t head, uint32_t /*operands*/)
{
    motion_probe_record probe = load_engine_probe(rider_state_probe_x, rider_state_probe_offsets, head);
    switch (object_byte(head, mode)) {
    // Like the other engines that have a mode 0 handler, this one uses it for modes it does not
    // treat separately.
    case 0: case 8: case 9: case 17: case 18: case 19: case 23: case 35: case 38:
        motion_04b894_mode_0(head, probe);
        break;
    case 1: motion_04b894_mode_1(head, probe); break;
    case 2: motion_04b894_mode_2(head, probe); break;
    case 3: motion_04b894_mode_3(head, probe); break;
    case 4: motion_04b894_mode_4(head, probe); break;
    case 5:
        run_checked_states(head, probe, priority_step,
                           {motion_04b894_mode_5_state_0, motion_04b894_mode_5_state_1, motion_04b894_mode_5_state_2});
        break;
    case 6: motion_04b894_mode_6(head, probe); break;
    case 7: motion_04b894_mode_7(head, probe); break;
    case 10: motion_04b894_mode_10(head, probe); break;
    case 11: case 20:
        // States 0 and 1 are shared with mode 21. The third entry makes the difference: here the
        // object rides on and attacks again, whereas mode 21 leaves the carrier for a walk.
        run_checked_states(head, probe, nullptr,
                           {motion_04b894_mode_11_state_0, motion_04b894_mode_11_state_1, ride_and_rearm_04b894});
        break;
    case 12: motion_04b894_mode_12(head, probe); break;
    case 13: motion_04b894_mode_13(head, probe); break;
    case 14:
        run_checked_states(head, probe, draw_bits_step, {motion_04b894_mode_14_state_0, motion_04b894_mode_14_state_1});
        break;
    case 15:
        run_checked_states(head, probe, draw_bits_step, {motion_04b894_mode_15_state_0, motion_04b894_mode_15_state_1});
        break;
    case 16: motion_04b894_mode_16(head, probe); break;
    case 21:
        // Unlike modes 11 and 20, mode 21 has the draw-bits step run before its states.
        run_checked_states(head, probe, draw_bits_step,
                           {motion_04b894_mode_11_state_0, motion_04b894_mode_11_state_1, leave_carrier_into_walk});
        break;
    case 22:
        // The landing is mode 5's state 2, so a change to that routine affects both jumps.
        run_checked_states(head, probe, priority_step,
                           {motion_04b894_mode_22_state_0, motion_04b894_mode_22_state_1, motion_04b894_mode_5_state_2});
        break;
    case 24: case 25: case 26: motion_04b894_mode_24(head, probe); break;
    case 27: case 28: case 29: motion_04b894_mode_27(head, probe); break;
    case 30: case 31: motion_04b894_mode_30(head, probe); break;
    case 32: case 33:
        run_state(head, probe,
                  {motion_04b894_mode_32_state_0, motion_04b894_mode_32_state_1, motion_04b894_mode_32_state_2,
                   motion_04b894_mode_32_state_3, motion_04b894_mode_32_state_4});
        break;
    case 34: motion_04b894_mode_34(head, probe); break;
    case 36: case 37:
        // As in engine 0x0459aa, the list joins the ending of modes 32 and 33 from state 3 on, and
        // no hit check is made before it.
        run_state(head, probe,
                  {knock_down_and_award_score, launch_after_part_animation, motion_04b894_mode_36_state_2,
                   motion_04b894_mode_32_state_3, motion_04b894_mode_32_state_4});
        break;
    default: break;
    }
}
