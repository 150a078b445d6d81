/*
 * Drives leaping objects from take-off through the fall to the landing, each handler switching on
 * the object's state byte. Three handlers share leap_01e9fa, which is given a launch step and a
 * fall step: state 0 looks for a floor and launches, state 1 falls, state 2 settles. The fourth
 * turns, waits for its pose to end, launches, then uses the airborne and landed steps, which probe
 * at points shifted by the facing. Positive y speed is upward. Progress is kept in the object's
 * record, so a step that leaves the state alone is repeated on the next call.
 */
#include "dustmoor/behaviours/leap_handlers.h"

#include <utility>

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/landing_steps.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/program_steps.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;
using motion_04b894::gravity;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr int16_t leap_raise = 16;
constexpr uint8_t hop_stage = 5;
constexpr uint8_t other_landing_kind = 14;

bool faces_left(uint32_t record) { return object_byte(record, facing) != 0; }

// Angles are one byte, so the negation wraps at 256: facing left, 8 becomes 248, 12 becomes 244
// and 16 becomes 240.
uint8_t mirrored_by_facing(uint32_t record, uint8_t launch_angle)
{
    return faces_left(record) ? uint8_t(0 - launch_angle) : launch_angle;
}

// The probe at the moved ground point, with its carrier's motion.
void ride_at(uint32_t record, int16_t dx, int16_t dy)
{
    object_probe_result ridden = probe_object_terrain(record, dx, dy);
    if (ridden.contact)
        apply_carrier_motion(ridden.code, record, ridden.carrier);
}

// The landing test of the leap's fall: a carrier (11, 12) or the results
// 0-2, 4, 6 and 7; a step (3) unless the point 8 lower is in the step too.
bool leap_lands_on(uint32_t record, int16_t dx, int16_t dy, const object_probe_result& ground)
{
    // The code is read without looking at the contact flag, so the caller must have checked that
    // first. A code not listed, such as 5, lets the fall go on.
    switch (ground.code) {
    case 0: case 1: case 2: case 4: case 6: case 7: case 11: case 12: return true;
    case 3: {
        object_probe_result lower = probe_object_terrain(record, dx, int16_t(dy - 8));
        return !(lower.contact && lower.code == 3);
    }
    default: return false;
    }
}

// The leaps of table 0x01E9FA: on a floor (not result 5) the next state,
// the height step, the pose and the launch; else mode 7.
bool land_for_launch(uint32_t record, const motion_probe_record& probe, uint8_t launch_pose)
{
    // False means the object is already in mode 7, so the caller must not launch it. On success
    // the state has moved on before the launch, and the next frame runs the fall step.
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        set_mode_7_and_stop(record);
        return false;
    }
    advance_state(record);
    raise_y(record, ground.depth);
    set_object_pose(record, launch_pose);
    return true;
}

// A killed object gets neither priority nor motion. Nothing here advances the state: the launch
// step must take it from 0 to 1, and the fall step from 1 to 2.
void leap_01e9fa(uint32_t record, const motion_probe_record& probe,
                 void (*launch)(uint32_t, const motion_probe_record&), bool follow_scroll,
                 void (*fall_step)(uint32_t, const motion_probe_record&))
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    switch (object_byte(record, state)) {
    case 0: launch(record, probe); break;
    case 1:
        if (follow_scroll)
            part2_follow_scroll(record);
        fall_step(record, probe);
        break;
    case 2: settle_on_landing(record, probe.ground_x_offset, probe.ground_y_offset); break;
    default: break;
    }
}

} // namespace

std::pair<int16_t, int16_t> probe_point_by_facing(uint32_t record, int16_t ground_x, int16_t ahead_x)
{
    // Facing left, a ground x of 0 becomes -1 and a look-ahead x of -32 becomes -1; facing right,
    // 0 and 32 both become 1.
    if (faces_left(record))
        return {int16_t(ground_x - 1), int16_t(ahead_x + 31)};
    return {int16_t(ground_x + 1), int16_t(ahead_x - 31)};
}

void leap_airborne_step(uint32_t record, const motion_probe_record& probe)
{
    auto [dx, ahead_dx] = probe_point_by_facing(record, probe.ground_x_offset, probe.ahead_x_offset);
    int16_t dy = probe.ground_y_offset;
    ride_at(record, dx, dy);
    set_parts_priority_from_map(record, dx, dy);
    cap_fall_speed(record);
    // Carrier motion and priority also apply on the way up, but the step and floor tests below
    // wait for a negative y speed, so a rising object does not land on a floor it passes.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    set_object_pose(record, 9); // requested again every falling frame
    stop_at_step(record, ahead_dx, probe.ahead_y_offset);
    // ride_at does not hand back its result, so the point is probed again for the landing code and
    // depth.
    object_probe_result ground = probe_object_terrain(record, dx, dy);
    if (!ground.contact || !leap_lands_on(record, dx, dy, ground))
        return;
    raise_y(record, ground.depth);
    // Without this the speeds of the fall would remain set while leap_landed_step plays the
    // landing pose.
    clear_speeds(record);
    advance_state(record);
    set_object_pose(record, object_byte(record, kind_byte_43) == other_landing_kind ? 10 : 11);
}

void leap_landed_step(uint32_t record, const motion_probe_record& probe)
{
    auto [dx, ahead_dx] = probe_point_by_facing(record, probe.ground_x_offset, probe.ahead_x_offset);
    (void)ahead_dx;
    ride_at(record, dx, probe.ground_y_offset);
    set_parts_draw_bits_from_map(record, dx, probe.ground_y_offset);
    if (!animation_ended(record))
        return;
    // Reached only when the landing pose has ended; until then the object just rides and refreshes
    // its draw bits.
    advance_program_step(record);
    set_object_byte(record, sub_state, 0);
    set_object_byte(record, draw_layer, 8);
}

void land_then_leap(uint32_t record, const motion_probe_record& probe)
{
    if (land_for_launch(record, probe, 7))
        launch_leap(record, probe.ahead_x_offset, probe.ahead_y_offset);
}

void land_then_leap_1600(uint32_t record, const motion_probe_record& probe)
{
    if (land_for_launch(record, probe, 15))
        launch_with_gravity(mirrored_by_facing(record, 8), 1600, record);
}

void land_then_hop(uint32_t record, const motion_probe_record& probe)
{
    if (!land_for_launch(record, probe, 8))
        return;
    // Both conditions are needed: in stage 5 with the boarded byte still 0, the short hop at 896
    // is used.
    bool far = read_work_byte(stage_number) == hop_stage && read_work_byte(carrier_boarded_105856) != 0;
    launch_with_gravity(mirrored_by_facing(record, far ? 16 : 12), far ? 1600 : 896, record);
}

// 0x01C35A
void leap_behaviour_01c35a(uint32_t record, motion_probe_record& probe)
{
    // The probe points lie 16 higher for the whole frame.
    probe.ground_y_offset = int16_t(probe.ground_y_offset + leap_raise);
    // Both offsets are changed in the caller's record, so the raise is still there after the
    // handler returns.
    probe.ahead_y_offset = int16_t(probe.ahead_y_offset + leap_raise);
    switch (object_byte(record, state)) {
    case 0:
        // The draw-bits step gives no carrier record: no carrier motion here.
        set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
        advance_state(record);
        // An x of 287 gives facing 1 and 288 gives 0. State 1 picks its launch angle from this
        // byte, so it must be set first.
        set_object_byte(record, facing, object_word(record, x) < 288 ? 1 : 0);
        set_object_pose(record, 8);
        break;
    case 1:
        // The probe's result is not used, so losing the floor during the pose does not prevent the
        // launch.
        probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
        if (!animation_ended(record))
            break;
        advance_state(record);
        set_object_word(record, x_accel, 0);
        set_object_word(record, y_accel, gravity);
        // The signs are the reverse of mirrored_by_facing: facing left takes the plain 24, and
        // facing right takes 232, which is 256 - 24.
        set_velocity_from_angle(faces_left(record) ? 24 : 232, 1024, record);
        break;
    case 2: leap_airborne_step(record, probe); break;
    case 3: leap_landed_step(record, probe); break;
    default: break;
    }
}

// 0x01F2F2
void leap_behaviour_01f2f2(uint32_t record, motion_probe_record& probe)
{
    leap_01e9fa(record, probe, land_then_leap, false, fall_step_3_6_marking_part);
}

// 0x01F4BE
void behaviour_01f4be(uint32_t record, motion_probe_record& probe)
{
    // The only one of the three that runs part2_follow_scroll, and it does so before each fall
    // step.
    leap_01e9fa(record, probe, land_then_leap_1600, true, fall_step_3_6_marking_part);
}

// 0x01F55E
void behaviour_01f55e(uint32_t record, motion_probe_record& probe)
{
    leap_01e9fa(record, probe, land_then_hop, false, fall_step_3_6);
}
