/*
 * Takes objects through jumps and a drop: a launch from the floor, the flight, then a landing that
 * picks the next mode. Two drivers hold the state order, and each handler supplies its launch, and
 * for one driver also the pose and the airborne steps. The airborne steps test for players first
 * and then run a fall step, which lands the object and moves the state on. The launch reads the
 * look-ahead point of the probe record, the landing the ground point.
 */
#include "dustmoor/behaviours/jump_handlers.h"

#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/landing_steps.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::gravity;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr uint8_t far_jump_stage = 4;
constexpr uint8_t touch_pose = 27, fall_pose = 9;

void leap(uint32_t record, const motion_probe_record& probe)
{
    // Gives launch_leap the look-ahead point in the form that the jump drivers call.
    launch_leap(record, probe.ahead_x_offset, probe.ahead_y_offset);
}

// The launch of a jump: on the floor (any contact, or the floor met) the
// next state, the height step, the launch pose and the launch; else
// `no_floor`.
void launch_from_floor(uint32_t record, const motion_probe_record& probe, bool any_contact, uint8_t launch_pose,
                       void (*launch)(uint32_t, const motion_probe_record&), void (*no_floor)(uint32_t))
{
    object_probe_result ground = probe_ground(record, probe);
    // Result 5 is contact but not floor: it launches with `any_contact` and goes to `no_floor`
    // without it.
    if (!ground.contact || (!any_contact && ground.code == 5)) {
        no_floor(record);
        return;
    }
    advance_state(record);
    // Comes before the launch because launch_jump probes the terrain from the object's own
    // position.
    raise_y(record, ground.depth);
    set_object_pose(record, launch_pose);
    launch(record, probe);
}

// The jumps of table 0x01BDD8: no hit check; a launch on any contact, a
// drop (mode 6) without one; one falling state, then the landing.
void jump_01bdd8(uint32_t record, const motion_probe_record& probe,
                 void (*launch)(uint32_t, const motion_probe_record&))
{
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: launch_from_floor(record, probe, true, 4, launch, switch_to_mode_6); break;
    // This one state covers the rise and the fall, since the step does nothing until the y speed
    // is below 0.
    case 1: step_when_falling(record, probe); break;
    case 2: land_or_fall_step(record, probe); break;
    default: break;
    }
}

// The jumps of table 0x01CB3C: the hit check; a launch on the floor, a
// fall (mode 7) without one; the player tests in the air and the landing
// into mode 14 or 15.
using probe_step = void (*)(uint32_t, const motion_probe_record&);

void jump_01cb3c(uint32_t record, const motion_probe_record& probe, uint8_t launch_pose, probe_step launch,
                 bool follow_scroll, probe_step rising, probe_step falling)
{
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    // Read once, so a state that a step moves on takes effect in the next frame.
    uint8_t now = object_byte(record, state);
    // The second part follows the scroll only in the two airborne states, not at the launch or the
    // landing.
    if (follow_scroll && (now == 1 || now == 2))
        part2_follow_scroll(record);
    switch (now) {
    case 0: launch_from_floor(record, probe, false, launch_pose, launch, switch_to_mode_7); break;
    case 1: rising(record, probe); break;
    case 2: falling(record, probe); break;
    case 3: land_into_mode_14_or_15(record, probe); break;
    default: break;
    }
}

// The player tests of jump_behaviour_01d6e8, whose fall starts gravity
// again at rest.
void rise_with_gravity_restart(uint32_t record, const motion_probe_record& probe)
{
    // The touch test runs before the fall step can change the height, so it sees the object where
    // the frame began.
    pose_27_on_touch_after_anim(record);
    fall_step_starting_gravity(record, probe);
}

void fall_with_gravity_restart(uint32_t record, const motion_probe_record& probe)
{
    pose_27_on_touching_player(record);
    fall_step_starting_gravity(record, probe);
}

} // namespace

void launch_jump(uint32_t record, const motion_probe_record& probe)
{
    // Clearing these flags restarts the pose's animation, as a new angle sector does in
    // bend_flight_angle_toward_128.
    set_object_byte(record, stream_flags, 0);
    uint8_t jump_angle = 12;
    int16_t jump_speed = 896;
    uint16_t scroll = read_work_word(map_scroll_x);
    // Two stretches of the map count: scroll 1400 and 1664 do, 1500 does not.
    bool far_part = scroll >= 1664 || (scroll >= 1312 && scroll <= 1471);
    if (read_work_byte(stage_number) == far_jump_stage && far_part) {
        // y grows upward, so taking 32 away looks below the point. Contact there means ground
        // ahead, and the short jump is kept.
        object_probe_result below = probe_object_terrain(record, probe.ahead_x_offset, int16_t(probe.ahead_y_offset - 32));
        if (!below.contact) {
            jump_angle = 32;
            jump_speed = 1216;
        }
    }
    // The eight-bit negation mirrors the angle: 12 becomes 244 and 32 becomes 224.
    if (object_byte(record, facing) != 0)
        jump_angle = uint8_t(0 - jump_angle);
    launch_with_gravity(jump_angle, jump_speed, record);
}

bool touch_any_player_body(uint32_t record)
{
    // Ends at the first of the four players whose box gives contact; no pose or state is set here.
    for (uint32_t n = 0; n < 4; ++n)
        if (distance_to_player_box(record, player_head(n)).contact)
            return true;
    return false;
}

void airborne_step_with_player_contact(uint32_t record, const motion_probe_record& probe)
{
    pose_27_on_touching_player(record);
    fall_step_marking_part(record, probe);
}

void airborne_step_with_player_contact_after_animation(uint32_t record, const motion_probe_record& probe)
{
    pose_27_on_touch_after_anim(record);
    fall_step_marking_part(record, probe);
}

// 0x01C140
void jump_behaviour_01c140(uint32_t record, motion_probe_record& probe)
{
    // quirk: result 5 under the object counts as floor for the launch.
    jump_01bdd8(record, probe, leap);
}

// 0x01C210
void jump_behaviour_01c210(uint32_t record, motion_probe_record& probe) { jump_01bdd8(record, probe, launch_jump); }

// 0x01D4AE
void jump_behaviour_01d4ae(uint32_t record, motion_probe_record& probe)
{
    // Launches in pose 7; a floor met on the way down also marks the third record.
    jump_01cb3c(record, probe, 7, leap, false, airborne_step_with_player_contact_after_animation,
                airborne_step_with_player_contact);
}

// 0x01D63A
void jump_behaviour_01d63a(uint32_t record, motion_probe_record& probe)
{
    // Like jump_behaviour_01d4ae, but with pose 15 and the second part following the scroll in the
    // air.
    jump_01cb3c(record, probe, 15, leap, true, airborne_step_with_player_contact_after_animation,
                airborne_step_with_player_contact);
}

// 0x01D6E8
void jump_behaviour_01d6e8(uint32_t record, motion_probe_record& probe)
{
    // The one jump with player tests that uses launch_jump. Its fall steps give gravity back at
    // rest and leave the third record unmarked.
    jump_01cb3c(record, probe, 8, launch_jump, false, rise_with_gravity_restart, fall_with_gravity_restart);
}

// 0x01D816
void fall_behaviour_01d816(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    case 0:
        advance_state(record);
        // A player already in the box when the drop begins gives pose 27 at once. The floor is not
        // probed in this state.
        set_object_pose(record, touch_any_player_body(record) ? touch_pose : fall_pose);
        clear_speeds(record);
        // Set after the speeds are cleared, so the drop begins from rest.
        set_object_word(record, y_accel, gravity);
        break;
    case 1:
        pose_27_on_touching_player(record);
        // The only step here that can lead from state 1 to the landing; until then the player test
        // repeats each frame.
        land_and_next_state(record, probe.ground_x_offset, probe.ground_y_offset);
        break;
    case 2: land_into_mode_14_or_15(record, probe); break;
    default: break;
    }
}
