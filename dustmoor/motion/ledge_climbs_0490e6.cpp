/*
 * Climbs an object onto a ledge in eight states, one state's work per frame: crouch, steady rise,
 * wait for the fall, catch, second hop, fall and landing. Modes 8 and 23 share one dispatcher and
 * differ in the crouch pose and in whether the third record follows the scroll. Progress lives in
 * the object's state byte, and the states lean on each other: the catch clears the ended bits that
 * the second hop then waits for.
 */
#include "dustmoor/motion/ledge_climbs_0490e6.h"

#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/motion/walks_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

// The catch: the point this far above the object stands on the ledge.
constexpr int16_t catch_probe_y = 24;

// The climb of modes 8 and 23, state by state; mode 23's third record
// follows the scroll in states 1-5.
void run_climb(uint32_t record, motion_probe_record& probe, void (*crouch)(uint32_t, motion_probe_record&),
               bool follows_scroll)
{
    if (enter_dying_if_killed(record))
        return;
    // Read once, before the dispatch: a state that advances takes effect on the next frame, and
    // the scroll test uses the state the frame began with.
    uint8_t current = object_byte(record, state);
    if (follows_scroll && current >= 1 && current <= 5)
        part2_follow_scroll(record);
    switch (current) {
    case 0: crouch(record, probe); break;
    case 1: launch_up_1152_after_animation(record, probe); break;
    case 2: move_until_floor_within_56(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 3: next_state_when_falling(record); break;
    case 4: settle_and_next_state_with_part(record, probe); break;
    case 5: launch_up_1216(record, probe); break;
    case 6: fall_with_parts_and_land(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 7: land_then_walk_by_result(record, probe); break;
    default: break;
    }
}

void crouch_for_climb(uint32_t record, const motion_probe_record& probe, uint8_t pose)
{
    priority_step(record, probe);
    if (land_and_pose(record, probe, pose))
        set_sort_of_three(record, 16);
}

// Fits turn_and_restart_mode_1 to the callback form that walk_by_result takes.
void turn_at_step(uint32_t record, const motion_probe_record& /*probe*/) { turn_and_restart_mode_1(record); }

} // namespace

void motion_0490e6_mode_8(uint32_t record, motion_probe_record& probe)
{
    run_climb(record, probe, motion_0490e6_mode_8_state_0, false);
}

void motion_0490e6_mode_8_state_0(uint32_t record, motion_probe_record& probe) { crouch_for_climb(record, probe, 8); }

void motion_0490e6_mode_23(uint32_t record, motion_probe_record& probe)
{
    run_climb(record, probe, start_mode_23_jump, true);
}

void start_mode_23_jump(uint32_t record, motion_probe_record& probe) { crouch_for_climb(record, probe, 23); }

void launch_up_1152_after_animation(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        // Two record sizes on lies the third record; the bit is or-ed in so that its other status
        // bits survive.
        uint32_t third = record + 2 * object_record_size;
        set_object_byte(third, status, uint8_t(object_byte(third, status) | status_no_scroll));
        switch_to_mode_7(record);
        return;
    }
    // Done before the animation test, so the object is held to the floor on the waiting frames
    // too.
    raise_y(record, ground.depth);
    if (!animation_ended(record))
        return;
    advance_state(record);
    clear_animation_ended_of_two(record);
    // A steady rise without gravity until a floor lies close above.
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, 0);
    set_velocity_from_angle(0, 1152, record);
}

void settle_and_next_state_with_part(uint32_t record, motion_probe_record& probe)
{
    // Until this higher point touches, the routine changes nothing and the object stays in state
    // 4.
    object_probe_result ledge = probe_object_terrain(record, probe.ground_x_offset, catch_probe_y);
    if (!ledge.contact)
        return;
    advance_state(record);
    raise_y(record, ledge.depth);
    clear_speeds(record);
    // State 5 waits for animation_ended, so an ended bit left set here would start the second hop
    // at once.
    clear_animation_ended_of_two(record);
}

void launch_up_1216(uint32_t record, motion_probe_record& /*probe*/)
{
    if (!animation_ended(record))
        return;
    advance_state(record);
    launch_with_gravity(0, 1216, record); // the ended bits stay
}

void land_then_walk_by_result(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground_or_fall(record, probe);
    // Unlike in launch_up_1152_after_animation, the height correction waits for the animation's
    // end and is applied just before the walk is chosen.
    if (!ground.contact || !animation_ended(record))
        return;
    raise_y(record, ground.depth);
    walk_by_result(record, probe, ground.code, turn_at_step);
}
