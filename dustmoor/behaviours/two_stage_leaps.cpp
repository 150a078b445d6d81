/*
 * Runs an eight-state leap through one dispatcher. Each of the four handlers gives it a table of
 * step functions and says whether the second part follows the scroll; states 3 and 4 use the same
 * steps for all tables. The state byte in the object's record carries the leap from frame to
 * frame: a step does its share, advances the byte when its condition is met, and the next call
 * picks the following step. Losing the floor in the first launch wait leaves the leap early for
 * mode 7, and the last step leaves it by the terrain.
 */
#include "dustmoor/behaviours/two_stage_leaps.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/landing_steps.h"
#include "dustmoor/behaviours/terrain_reactions.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;
using motion_04b894::clear_animation_ended_of_two;
using motion_04b894::gravity;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr uint8_t status_dying = 0x40;

// The steps that each table keeps once: the landing pose and the mode-7
// setter of its family.
struct leap_steps {
    void (*land)(uint32_t, const motion_probe_record&);
    void (*launch)(uint32_t, const motion_probe_record&);
    void (*rise)(uint32_t, const motion_probe_record&);
    void (*launch_up)(uint32_t, const motion_probe_record&);
    void (*fall)(uint32_t, const motion_probe_record&);
    // State 7, the end of the leap: it leaves by setting another mode, so no later state is
    // needed.
    void (*react)(uint32_t, const motion_probe_record&);
};

// State 1. The floor is probed before the animation is tested, so a floor lost at any point of the
// wait ends the leap, and the height step is added on waiting frames too.
void launch_when_animation_ends(uint32_t record, const motion_probe_record& probe)
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        uint32_t third = record + 2 * object_record_size;
        // The bit is merged in so that the third record's other status bits survive.
        set_object_byte(third, status, uint8_t(object_byte(third, status) | status_dying));
        set_object_byte(record, mode, 7);
        // Mode 7 has to begin at its own state 0, not at the leap's state 1.
        clear_state_and_speeds(record);
        return;
    }
    raise_y(record, ground.depth);
    if (!animation_ended(record))
        return;
    advance_state(record);
    // State 5 waits on the same animation-ended bit; left set here, it could let that wait pass at
    // once.
    clear_animation_ended_of_two(record);
    // Has to come before the velocity is set, or it would wipe out the launch speed.
    clear_speeds(record);
    // No gravity: the object rises at this speed until it finds a floor.
    set_velocity_from_angle(0, 1152, record);
}

// State 5. No floor is probed here, so this wait neither adds a height step nor drops to mode 7.
void launch_up_when_animation_ends(uint32_t record)
{
    if (!animation_ended(record))
        return;
    advance_state(record);
    clear_animation_ended_of_two(record);
    set_object_word(record, x_accel, 0);
    // Gravity goes in together with the launch speed, so this second rise slows and turns into a
    // fall by itself, unlike the first one.
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(0, 1216, record);
}

// The state is read once, so a step that advances it takes effect on the next call and one call
// never runs two steps.
void two_stage_leap(uint32_t record, const motion_probe_record& probe, const leap_steps& steps, bool follow_scroll)
{
    if (enter_dying_if_killed(record))
        return;
    uint8_t now = object_byte(record, state);
    // The test uses the state from before the step: the frame that goes from 0 to 1 does not
    // follow the scroll yet, while the one that goes from 5 to 6 still does.
    if (follow_scroll && now >= 1 && now <= 5)
        part2_follow_scroll(record);
    switch (now) {
    case 0: steps.land(record, probe); break;
    case 1: steps.launch(record, probe); break;
    case 2: steps.rise(record, probe); break;
    case 3: next_state_when_falling(record); break;
    case 4: land_and_next_state_with_part(record, probe); break;
    case 5: steps.launch_up(record, probe); break;
    case 6: steps.fall(record, probe); break;
    case 7: steps.react(record, probe); break;
    default: break;
    }
}

// Unpacks the probe record's ground offsets so that the shared step fits the table's signature.
void move_until_floor_within_56_1(uint32_t record, const motion_probe_record& probe)
{
    move_until_floor_within_56(record, probe.ground_x_offset, probe.ground_y_offset);
}

constexpr leap_steps steps_01cb3c_pose_10{leap_land_pose_10, launch_after_animation, move_until_floor_within_56_1,
                                          launch_up_1216_after_animation, airborne_fall_step_with_parts,
                                          apply_terrain_result_after_animation};
constexpr leap_steps steps_01cb3c_pose_16{leap_land_pose_16, launch_after_animation, move_until_floor_within_56_1,
                                          launch_up_1216_after_animation, airborne_fall_step_with_parts,
                                          apply_terrain_result_after_animation};
// The launch, rise and second launch do the same work as in the first family. The landing differs
// in its mode-7 setter, and the last step takes mode 5 at a result 3 where the first family takes
// the jump mode.
constexpr leap_steps steps_01e9fa_pose_10{leap_land_pose_10_2, launch_after_animation_2,
                                          move_until_floor_within_56_2, launch_up_1216_after_animation_2,
                                          airborne_fall_step_with_parts_2, apply_terrain_result_after_animation_2};
constexpr leap_steps steps_01e9fa_pose_16{leap_land_pose_16_2, launch_after_animation_2,
                                          move_until_floor_within_56_2, launch_up_1216_after_animation_2,
                                          airborne_fall_step_with_parts_2, apply_terrain_result_after_animation_2};

} // namespace

void leap_land_pose_10(uint32_t record, const motion_probe_record& probe)
{
    land_with_pose(record, probe, 10, switch_to_mode_7);
}

void leap_land_pose_16(uint32_t record, const motion_probe_record& probe)
{
    land_with_pose(record, probe, 16, switch_to_mode_7);
}

void leap_land_pose_10_2(uint32_t record, const motion_probe_record& probe)
{
    land_with_pose(record, probe, 10, set_mode_7_and_stop);
}

void leap_land_pose_16_2(uint32_t record, const motion_probe_record& probe)
{
    land_with_pose(record, probe, 16, set_mode_7_and_stop);
}

void launch_after_animation(uint32_t record, const motion_probe_record& probe)
{
    launch_when_animation_ends(record, probe);
}

void launch_after_animation_2(uint32_t record, const motion_probe_record& probe)
{
    launch_when_animation_ends(record, probe);
}

void move_until_floor_within_56_2(uint32_t record, const motion_probe_record& probe)
{
    move_until_floor_within_56(record, probe.ground_x_offset, probe.ground_y_offset);
}

// The probe record is unused and is taken just to match the table's signature.
void launch_up_1216_after_animation(uint32_t record, const motion_probe_record&)
{
    launch_up_when_animation_ends(record);
}

void launch_up_1216_after_animation_2(uint32_t record, const motion_probe_record&)
{
    launch_up_when_animation_ends(record);
}

// 0x01D894
void leap_behaviour_01d894(uint32_t record, motion_probe_record& probe)
{
    two_stage_leap(record, probe, steps_01cb3c_pose_10, false);
}

// 0x01DADE
void leap_behaviour_01dade(uint32_t record, motion_probe_record& probe)
{
    two_stage_leap(record, probe, steps_01cb3c_pose_16, true);
}

// 0x01F6DE
void behaviour_01f6de(uint32_t record, motion_probe_record& probe)
{
    two_stage_leap(record, probe, steps_01e9fa_pose_10, false);
}

// 0x01F930
void behaviour_01f930(uint32_t record, motion_probe_record& probe)
{
    two_stage_leap(record, probe, steps_01e9fa_pose_16, true);
}
