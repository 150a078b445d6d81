/*
 * Runs a walker through its start, level walk, two slope walks and fall, one frame for each call.
 * The ground result at the object's ground point decides whether it stays on the floor or changes
 * mode. State 0 marks the first frame of a walk or fall, which sets the speeds; later frames
 * follow the floor and watch for its end. A floor's height step is added before the result is
 * acted on, so result 5 has to take the step back.
 */
#include "dustmoor/behaviours/handlers_0205e0.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::gravity;
using motion_04b894::leftward;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

// The ground point probed after the frame's draw-bits step there.
object_probe_result draw_and_probe(uint32_t record, const motion_probe_record& probe)
{
    // Comes before any contact test, so a frame that ends in a mode change has set its draw bits
    // too.
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    return probe_ground(record, probe);
}

// The slope walks: on a floor other than result 5 the first frame walks
// along the slope's angle (mirrored leftward); a step or no floor ends in
// mode 4, a level floor in mode 1, a result-5 floor keeps the height, and
// the other slope direction restarts the other slope walk.
void slope_walk(uint32_t record, const motion_probe_record& probe, uint8_t slope_angle, uint8_t other_walk,
                uint8_t leftward_restart_code)
{
    object_probe_result ground = draw_and_probe(record, probe);
    if (object_byte(record, state) == 0) {
        // The first frame has no walk to carry on, so result 5 ends in mode 4 here, while on later
        // frames it only undoes the height step.
        if (!ground.contact || ground.code == 5) {
            set_mode_4_and_stop(record);
            return;
        }
        set_object_byte(record, state, 1);
        raise_y(record, ground.depth);
        // The negation wraps in eight bits and mirrors the angle: 32 becomes 224, 96 becomes 160.
        uint8_t walk_angle = leftward(record) ? uint8_t(0 - slope_angle) : slope_angle;
        set_velocity_from_angle(walk_angle, int16_t(object_word(record, speed)), record);
        return;
    }
    if (!ground.contact) {
        set_mode_4_and_stop(record);
        return;
    }
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 1:
    case 2:
        // The other slope walk takes over on `leftward_restart_code` while
        // the object moves leftward and on the other slope result while it
        // moves rightward.
        if ((ground.code == leftward_restart_code) == leftward(record))
            switch_mode_and_stop(record, other_walk);
        break;
    case 3: set_mode_4_and_stop(record); break;
    case 5: undo_height_step(record, ground.depth); break;
    default:
        // Results 0, 4 and 6-15 arrive here. A result above 15 keeps the slope walk and the added
        // height.
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

} // namespace

// 0x0205F4
void start_behaviour_0205f4(uint32_t record, motion_probe_record& probe)
{
    // Only picks the mode to go on in: the depth is not used and the object's height stays as it
    // is.
    object_probe_result ground = draw_and_probe(record, probe);
    if (!ground.contact) {
        set_mode_4_and_stop(record);
        return;
    }
    switch (ground.code) {
    case 1: set_behaviour_mode_3_or_2_by_angle(record); break;
    case 2: set_behaviour_mode_2_or_3_by_angle(record); break;
    case 3:
    case 5: set_mode_4_and_stop(record); break;
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

// 0x0206A4
void walk_behaviour_0206a4(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = draw_and_probe(record, probe);
    // Tested before the state, so a walk that begins without a floor goes to mode 4 at once.
    if (!ground.contact) {
        set_mode_4_and_stop(record);
        return;
    }
    // The first frame does not look at the result number; a slope under the object is acted on
    // from the next frame.
    if (object_byte(record, state) == 0) {
        set_object_byte(record, state, 1);
        raise_y(record, ground.depth);
        set_velocity_from_own_angle(record);
        return;
    }
    apply_carrier_motion(ground.code, record, ground.carrier);
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 1: set_behaviour_mode_3_or_2_by_angle(record); break;
    case 2: set_behaviour_mode_2_or_3_by_angle(record); break;
    case 3: set_mode_4_and_stop(record); break;
    case 5: undo_height_step(record, ground.depth); break;
    default: break; // walks on
    }
}

// 0x020738
void slope_walk_behaviour_020738(uint32_t record, motion_probe_record& probe)
{
    // Angle 32, or 224 leftward. Mode 3 takes over on result 1 while moving leftward and on result
    // 2 while moving rightward.
    slope_walk(record, probe, 32, 3, 1);
}

// 0x0207E0
void slope_walk_behaviour_0207e0(uint32_t record, motion_probe_record& probe)
{
    // Angle 96, or 160 leftward. Mode 2 takes over on result 2 while moving leftward and on result
    // 1 while moving rightward.
    slope_walk(record, probe, 96, 2, 2);
}

// 0x020888
void fall_behaviour_020888(uint32_t record, motion_probe_record& probe)
{
    set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, state, 1);
        clear_speeds(record);
        // Written after the speeds are cleared, so the fall begins at rest.
        set_object_word(record, y_accel, gravity);
        break;
    case 1: land_and_next_state(record, probe.ground_x_offset, probe.ground_y_offset); break;
    // The floor is probed again after the landing. Result 5 takes the step back and stays in this
    // state, so the test repeats next frame; other results up to 15 restart in mode 0.
    case 2: {
        object_probe_result ground = probe_ground(record, probe);
        if (!ground.contact) {
            set_mode_4_and_stop(record);
            break;
        }
        raise_y(record, ground.depth);
        if (ground.code == 5)
            undo_height_step(record, ground.depth);
        else if (ground.code <= 15)
            switch_mode_and_stop(record, 0);
        break;
    }
    default: break;
    }
}
