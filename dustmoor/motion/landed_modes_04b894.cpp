/*
 * Holds an object still after a landing, then picks its next mode from the ground below. State 0
 * stops it, sets it on the floor and gives it the pose; state 1 waits for the animation and reacts
 * to a fresh probe. Ground that is a step leads to a second probe higher up, which separates a
 * jump from a turn.
 */
#include "dustmoor/motion/landed_modes_04b894.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

// State 0 of the landed modes: stopped and standing on the floor in the
// pose; no floor, a fall. The carrier under a mode-14 object moves it.
void stand_landed(uint32_t record, const motion_probe_record& probe, uint8_t pose, bool ride)
{
    // Speeds are cleared before the probe, so an object that finds no floor does not bring its old
    // speed into the fall.
    clear_speeds(record);
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    if (ride)
        apply_carrier_motion(ground.code, record, ground.carrier);
    // State 1 is written only after contact; otherwise it would overwrite the state that goes with
    // the fall.
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    set_object_pose(record, pose);
}

// State 1 of the landed modes once the animation has ended: the next mode
// by the ground.
void react_to_landed_ground(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    walk_on_by_ground(record, probe, ground);
}

} // namespace

void walk_on_by_ground(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground)
{
    switch (ground.code) {
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: check_step_ahead_results_3_6(record, probe); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_7(record); break;
    case 6: switch_to_mode_5(record); break;
    case 8: switch_to_mode_38(record); break;
    // The carrier found by the probe is handed on, since the riding mode needs to know which
    // object it is on.
    case 10: ride_object_mode_11(record, ground.carrier); break;
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break; // above 15 nothing
    }
}

void motion_04b894_mode_14_state_0(uint32_t record, motion_probe_record& probe)
{
    stand_landed(record, probe, 14, true);
}

void motion_04b894_mode_14_state_1(uint32_t record, motion_probe_record& probe)
{
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    if (animation_ended(record))
        react_to_landed_ground(record, probe);
}

void motion_04b894_mode_15_state_0(uint32_t record, motion_probe_record& probe)
{
    stand_landed(record, probe, 15, false);
}

void motion_04b894_mode_15_state_1(uint32_t record, motion_probe_record& probe)
{
    // Mode 15 is timed by the third record's animation, mode 14 by the first's.
    if (animation_ended(record + 2 * object_record_size))
        react_to_landed_ground(record, probe);
}

void check_step_ahead_results_3_6(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result above = probe_ahead(record, probe, 72);
    // A contact 72 higher that is not itself a step counts as free, so it also leads to the jump.
    if (!above.contact || !is_step(above)) {
        switch_to_mode_5(record); // the step is low enough to jump
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    // Negating in eight bits mirrors the angle: 64 becomes 192 and 192 becomes 64, while 0 and 128
    // stay. It is done only after a floor is found, so a falling object keeps its angle.
    set_byte_of_three(record, angle, uint8_t(0 - object_byte(record, angle)));
    switch_to_mode_1(record);
}
