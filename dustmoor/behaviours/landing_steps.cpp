/*
 * Brings falling objects down to the floor and picks what they do next. A fall step caps the
 * speed, waits until the y speed is negative, probes the ground point and on a landing adds the
 * height step, clears the speeds and moves the state on. The landing steps belong to the state
 * after that: they probe again and turn the ground result into a mode. y and its speed grow
 * upward, so lower means smaller. Result 5 is contact without a floor in the falls that test for
 * it.
 */
#include "dustmoor/behaviours/landing_steps.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::clear_animation_ended_of_two;
using motion_04b894::gravity;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;
using motion_04b894::set_byte_of_three;

constexpr uint8_t floor_line_stage = 4;
constexpr int16_t floor_line_y = 16;
// Both are ORed into a status byte so that its other bits stay: 0x20 in the object's own record,
// 0x40 in the third record.
constexpr uint8_t status_second_scroll = 0x20, status_dying = 0x40;
constexpr uint8_t sort_low = 8, sort_high = 0x20;

// The probe had contact and its result is not 5.
bool floor_met(const object_probe_result& ground) { return ground.contact && ground.code != 5; }

// Ends a fall. The cleared speeds stop the object from sinking on, and the state moves by one, so
// this must run once for each landing.
void land(uint32_t record, int16_t depth)
{
    raise_y(record, depth);
    clear_speeds(record);
    advance_state(record);
}

// Speed 0, as at the top of a hop, does not count as falling.
bool falling(uint32_t record) { return int16_t(object_word(record, y_speed)) < 0; }

// The landing test: the floor at the ground point, a result of the recheck
// set (3, and 6 where asked) landed on only when the point 8 lower is not
// in the set too. True on a landing.
bool land_at_ground(uint32_t record, const motion_probe_record& probe, bool recheck_6)
{
    auto rechecked = [recheck_6](uint8_t code) { return code == 3 || (recheck_6 && code == 6); };
    object_probe_result first = probe_ground(record, probe);
    if (!floor_met(first))
        return false;
    // Result 3 with another 3 found 8 lower is no landing and the object falls on; result 3 with
    // result 0 there lands.
    if (rechecked(first.code)) {
        object_probe_result lower =
            probe_object_terrain(record, probe.ground_x_offset, int16_t(probe.ground_y_offset - 8));
        if (lower.contact && rechecked(lower.code))
            return false;
    }
    // Uses the depth of the first probe; the lower one only decides whether to land.
    land(record, first.depth);
    return true;
}

// Where the five fall steps differ.
enum class at_rest { nothing, start_gravity, fall_on };
// The callers fill this by position, so the order of the fields matters.
struct fall_rule {
    // What happens at y speed 0: wait, start gravity, or go on as if falling.
    at_rest rest;
    // Turns on the death below y 16 in stage 4.
    bool floor_line;
    bool recheck_6;
    // A landing also sets 0x40 in the third record's status.
    bool mark_part;
};

void fall_step(uint32_t record, const motion_probe_record& probe, const fall_rule& rule)
{
    cap_fall_speed(record);
    int16_t y_speed_now = int16_t(object_word(record, y_speed));
    if (y_speed_now > 0)
        return;
    if (y_speed_now == 0) {
        // Gravity is given only where no acceleration runs, so one already set is kept. The step
        // then returns, and the fall is handled from a later frame.
        if (rule.rest == at_rest::start_gravity && object_word(record, y_accel) == 0)
            set_object_word(record, y_accel, gravity);
        if (rule.rest != at_rest::fall_on)
            return;
        clear_animation_ended(record);
    }
    stop_at_step(record, probe.ahead_x_offset, probe.ahead_y_offset);
    // The compare is signed, so a y below 0 is under the line too. It comes before the landing
    // test, so an object under the line dies even where a floor would catch it.
    if (rule.floor_line && read_work_byte(stage_number) == floor_line_stage &&
        int16_t(object_word(record, y)) < floor_line_y) {
        die_below_height_16(record);
        return;
    }
    // The landing happens inside this test, so it must stay the first operand; the rule only
    // decides about the mark.
    if (land_at_ground(record, probe, rule.recheck_6) && rule.mark_part) {
        // The parts' records lie one after another, which puts the third two record sizes further
        // on.
        uint32_t third = record + 2 * object_record_size;
        set_object_byte(third, status, uint8_t(object_byte(third, status) | status_dying));
    }
}

void airborne_fall_with_parts(uint32_t record, const motion_probe_record& probe)
{
    cap_fall_speed(record);
    if (!falling(record)) {
        // The rise is drawn with normal priority; the map decides only once the object falls.
        set_parts_priority_normal(record);
        return;
    }
    priority_step(record, probe);
    // Written on every falling frame, not just at the landing.
    set_byte_of_three(record, draw_layer, sort_low);
    object_probe_result ground = probe_ground(record, probe);
    if (!floor_met(ground))
        return;
    land(record, ground.depth);
    clear_animation_ended_of_two(record);
}

void fall_and_land_below_height_mark(uint32_t record, const motion_probe_record& probe)
{
    cap_fall_speed(record);
    if (!falling(record)) {
        priority_step(record, probe);
        return;
    }
    uint8_t band = uint8_t(object_word(record, y) >> 4);
    // Lets the object fall past the floor it left. A take-off at y 100 gives mark 5, so from y 80
    // up the floor is not probed and the priority is normal; y 79 is band 4 and can land.
    if (object_byte(record, countdown_74) <= band) {
        set_parts_priority_normal(record);
        return;
    }
    priority_step(record, probe);
    object_probe_result ground = probe_ground(record, probe);
    if (!floor_met(ground))
        return;
    land(record, ground.depth);
    set_byte_of_three(record, draw_layer, sort_high);
}

// The two sorting falls: the priority step every frame, a landing on the
// floor while falling. True on a landing.
bool fall_and_land(uint32_t record, const motion_probe_record& probe)
{
    cap_fall_speed(record);
    priority_step(record, probe);
    // The priority step has already run, so a rising object keeps its priority up to date.
    if (!falling(record))
        return false;
    object_probe_result ground = probe_ground(record, probe);
    if (!floor_met(ground))
        return false;
    land(record, ground.depth);
    return true;
}

} // namespace

// Tests no speed, so the caller decides when a landing may happen.
void land_unless_step(uint32_t record, const motion_probe_record& probe) { land_at_ground(record, probe, false); }

void step_when_falling(uint32_t record, const motion_probe_record& probe)
{
    fall_step(record, probe, {at_rest::nothing, false, false, false});
}

void fall_step_starting_gravity(uint32_t record, const motion_probe_record& probe)
{
    fall_step(record, probe, {at_rest::start_gravity, true, false, false});
}

void fall_step_marking_part(uint32_t record, const motion_probe_record& probe)
{
    fall_step(record, probe, {at_rest::nothing, true, false, true});
}

void fall_step_3_6_marking_part(uint32_t record, const motion_probe_record& probe)
{
    // Probes the floor at y speed 0 as well, and results 3 and 6 both need the second look 8
    // lower.
    fall_step(record, probe, {at_rest::fall_on, true, true, true});
}

void fall_step_3_6(uint32_t record, const motion_probe_record& probe)
{
    fall_step(record, probe, {at_rest::fall_on, true, true, false});
}

void die_below_height_16(uint32_t record)
{
    // Puts the object on the line itself, so the test for y below 16 no longer holds.
    set_object_word(record, y, uint16_t(floor_line_y));
    set_object_byte(record, status, uint8_t(object_byte(record, status) | status_second_scroll));
    // Clears the top two bits here and the low four bits of the second contact byte; the others
    // stay.
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & 0x3F));
    set_object_byte(record, contact_2, uint8_t(object_byte(record, contact_2) & 0xF0));
    uint8_t direction = object_byte(record, angle);
    if (object_byte(record, facing) != 0)
        direction = uint8_t(0 - direction);
    // Keeps the 16-step sector of the direction and sets bit 0, so the byte is never 0: angle 12
    // gives 1, or 0xF1 facing left.
    set_object_byte(record, struck_by, uint8_t((direction & 0xF1) | 1));
    set_object_byte(record, mode, 32);
    // Comes after the mode is set, so mode 32 begins with the state cleared.
    clear_state_and_speeds(record);
}

void land_or_fall_step(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        switch_to_mode_6(record);
        return;
    }
    raise_y(record, ground.depth);
    // Result 5 ends in mode 6 like a missing floor, but with the height step kept.
    if (ground.code == 5)
        switch_to_mode_6(record);
    else if (ground.code <= 15)
        switch_to_mode_7(record);
}

void land_into_mode_14_or_15(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        switch_to_mode_7(record);
        return;
    }
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 4: switch_to_mode_15(record); break;
    // Takes the step back and changes no mode, so the same test runs again next frame.
    case 5: undo_height_step(record, ground.depth); break;
    case 8: switch_to_mode_38(record); break;
    // Results 0-3, 6, 7 and 9-15 end in mode 14; above 15 the mode stays.
    default:
        if (ground.code <= 15)
            switch_to_mode_14(record);
        break;
    }
}

void land_into_mode_14_or_15_step(uint32_t record, const motion_probe_record& probe)
{
    // For handlers that have not run the priority step this frame; jump_01cb3c runs it itself and
    // calls the plain version.
    priority_step(record, probe);
    land_into_mode_14_or_15(record, probe);
}

void settle_on_landing_step(uint32_t record, const motion_probe_record& probe)
{
    priority_step(record, probe);
    settle_on_landing(record, probe.ground_x_offset, probe.ground_y_offset);
}

void land_and_next_state_with_part(uint32_t record, const motion_probe_record& probe)
{
    // Probes at a fixed height offset of 24, not the record's own, and lands on any contact,
    // result 5 included.
    object_probe_result ground = probe_object_terrain(record, probe.ground_x_offset, 24);
    if (!ground.contact)
        return;
    land(record, ground.depth);
    clear_animation_ended_of_two(record);
}

void airborne_fall_step_with_parts(uint32_t record, const motion_probe_record& probe)
{
    airborne_fall_with_parts(record, probe);
}

void airborne_fall_step_with_parts_2(uint32_t record, const motion_probe_record& probe)
{
    airborne_fall_with_parts(record, probe);
}

void fall_and_land_below_mark(uint32_t record, const motion_probe_record& probe)
{
    // Needs the mark in +0x74 that the hop's launch wrote.
    fall_and_land_below_height_mark(record, probe);
}

void fall_and_land_below_mark_2(uint32_t record, const motion_probe_record& probe)
{
    fall_and_land_below_height_mark(record, probe);
}

void fall_and_land_sort_8(uint32_t record, const motion_probe_record& probe)
{
    // Sets the sort byte of the object's own record only, while fall_and_land_sort_32 sets it in
    // three.
    if (fall_and_land(record, probe))
        set_object_byte(record, draw_layer, sort_low);
}

void fall_and_land_sort_32(uint32_t record, const motion_probe_record& probe)
{
    if (!fall_and_land(record, probe))
        return;
    clear_animation_ended_of_two(record);
    set_byte_of_three(record, draw_layer, sort_high);
}

void land_with_pose(uint32_t record, const motion_probe_record& probe, uint8_t landing_pose,
                    void (*no_floor)(uint32_t))
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        no_floor(record);
        return;
    }
    // Does not go through land(): the speeds stay as they are, and only the state, height, pose
    // and sort byte change.
    advance_state(record);
    raise_y(record, ground.depth);
    set_object_pose(record, landing_pose);
    set_object_byte(record, draw_layer, 16);
}
