#include "dustmoor/motion/jumps_0490e6.h"

#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/motion/walks_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/sequences/rider_effects.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

using state_step = void (*)(uint32_t record, motion_probe_record& probe);

// Modes 5, 6, 7 and 22: the hit check, the priority step, then states 0-2
// with the shared landing as state 2.
void run_airborne_mode(uint32_t record, motion_probe_record& probe, state_step launch, state_step airborne)
{
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: launch(record, probe); break;
    case 1: airborne(record, probe); break;
    case 2: land_from_jump(record, probe); break;
    default: break;
    }
}

// The launches of modes 22 and 6: from the floor under gravity at the angle
// (mirrored leftward); without a floor, a fall.
void launch_from_floor(uint32_t record, const motion_probe_record& probe, uint8_t pose, uint8_t launch_angle,
                       int16_t launch_speed)
{
    if (land_and_pose(record, probe, pose))
        launch_with_gravity(mirrored_if_leftward(record, launch_angle), launch_speed, record);
}

// The airborne step of the jump (which marks its third record when it lands)
// and of the hop. Rising it passes through everything; falling a wall ahead
// takes its x speed, and a ground point inside a wall (result 3 there and
// 8 lower) does not land it.
void airborne_step(uint32_t record, const motion_probe_record& probe, bool marks_third_record)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact && ahead.code == 3)
        set_object_word(record, x_speed, 0);
    object_probe_result ground = probe_ground(record, probe);
    if (ground.contact)
        land_unless_inside_wall(record, probe, ground, marks_third_record);
}

void launch_jump_5(uint32_t record, motion_probe_record& probe)
{
    launch_falling_object(probe.ground_x_offset, probe.ground_y_offset, record);
}

// Landed, state 0: stopped and stood on the floor in the pose, or a fall.
void stand_landed(uint32_t record, const motion_probe_record& probe, uint8_t pose)
{
    clear_speeds(record);
    land_and_pose(record, probe, pose);
}

// Landed, state 1, once the landing animation (of `animated`) has ended:
// the walk by the ground.
void walk_on_after_landing(uint32_t record, const motion_probe_record& probe, uint32_t animated)
{
    if (!animation_ended(animated))
        return;
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    walk_by_result(record, probe, ground.code, check_step_ahead_then_turn_or_jump);
}

} // namespace

void motion_0490e6_mode_5(uint32_t record, motion_probe_record& probe)
{
    run_airborne_mode(record, probe, launch_jump_5, motion_0490e6_mode_5_state_1);
}

void motion_0490e6_mode_5_state_1(uint32_t record, motion_probe_record& probe)
{
    airborne_step(record, probe, true);
}

void land_from_jump(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    land_by_result(record, ground.code);
}

void motion_0490e6_mode_22(uint32_t record, motion_probe_record& probe)
{
    run_airborne_mode(record, probe, motion_0490e6_mode_22_state_0, motion_0490e6_mode_22_state_1);
}

void motion_0490e6_mode_22_state_0(uint32_t record, motion_probe_record& probe)
{
    launch_from_floor(record, probe, 22, 8, 1600);
}

void motion_0490e6_mode_22_state_1(uint32_t record, motion_probe_record& probe)
{
    part2_follow_scroll(record);
    motion_0490e6_mode_5_state_1(record, probe);
}

void motion_0490e6_mode_6(uint32_t record, motion_probe_record& probe)
{
    run_airborne_mode(record, probe, motion_0490e6_mode_6_state_0, motion_0490e6_mode_6_state_1);
}

void motion_0490e6_mode_6_state_0(uint32_t record, motion_probe_record& probe)
{
    launch_from_floor(record, probe, 6, 12, 1152);
}

void motion_0490e6_mode_6_state_1(uint32_t record, motion_probe_record& probe)
{
    airborne_step(record, probe, false);
}

void motion_0490e6_mode_7(uint32_t record, motion_probe_record& probe)
{
    run_airborne_mode(record, probe, motion_0490e6_mode_7_state_0, motion_0490e6_mode_7_state_1);
}

void motion_0490e6_mode_7_state_0(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground(record, probe);
    if (ground.contact) { // still standing on something
        raise_y(record, ground.depth);
        land_by_result(record, ground.code);
        return;
    }
    start_fall_from_rest(record);
}

void motion_0490e6_mode_7_state_1(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    clear_speeds(record);
    advance_state(record);
}

void motion_0490e6_mode_14_state_0(uint32_t record, motion_probe_record& probe) { stand_landed(record, probe, 14); }

void motion_0490e6_mode_14_state_1(uint32_t record, motion_probe_record& probe)
{
    walk_on_after_landing(record, probe, record);
}

void motion_0490e6_mode_15_state_0(uint32_t record, motion_probe_record& probe) { stand_landed(record, probe, 15); }

void motion_0490e6_mode_15_state_1(uint32_t record, motion_probe_record& probe)
{
    walk_on_after_landing(record, probe, record + 2 * object_record_size);
}
