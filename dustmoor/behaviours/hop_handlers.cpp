/*
 * Makes objects wait for an animation to end, hop straight up under gravity and land again. The
 * state byte leads through start, launch, fall and settling; the steps themselves move it on, and
 * two shared drivers only choose the step for the current state. One driver adds player contact
 * tests and gives the fall two states, the other has neither. The byte +0x74 passes a mark between
 * steps: a height to fall below in one hop, a column to wait for in another. A kill ends the frame
 * before any step runs.
 */
#include "dustmoor/behaviours/hop_handlers.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/landing_steps.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;
using motion_04b894::clear_animation_ended_of_two;
using motion_04b894::gravity;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr uint16_t screen_middle = 256;

// Facing left from the picture's middle column 256 on.
void face_by_middle(uint32_t record)
{
    // x 255 gives 0 and x 256 gives 1, so the object looks toward the middle from either side.
    set_object_byte(record, facing, object_word(record, x) >= screen_middle ? 1 : 0);
}

// Straight up under gravity.
void hop_up(uint32_t record, int16_t hop_speed)
{
    // With no sideways acceleration, and angle 0 giving no sideways speed, the object comes down
    // in the column it left.
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(0, hop_speed, record);
}

// Waits on the floor, following its height each frame, and launches on the frame that finds the
// animation ended. `no_floor` is the one difference between the two public versions.
void hop_when_animation_ends(uint32_t record, const motion_probe_record& probe, void (*no_floor)(uint32_t))
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        no_floor(record);
        return;
    }
    // Added before the mark is taken, so the mark counts from the floor's height: y 100 lies in
    // band 6 and gives mark 5.
    raise_y(record, ground.depth);
    if (!animation_ended(record))
        return;
    advance_state(record);
    // Without this the old end would still be set in the next state, and a step there that waits
    // for an animation to end would act at once.
    clear_animation_ended_of_two(record);
    // The height mark: one 16-pixel band below the take-off's.
    set_object_byte(record, countdown_74, uint8_t((object_word(record, y) >> 4) - 1));
    hop_up(record, 1152);
}

using hop_step = void (*)(uint32_t, const motion_probe_record&);

// The hops with the player test: states 0 and 1, then the contact tests
// over the fall, then the landing into mode 14 or 15.
void contact_hop(uint32_t record, const motion_probe_record& probe, hop_step start, hop_step launch, hop_step fall)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: start(record, probe); break;
    case 1: launch(record, probe); break;
    case 2:
        // This test can move the state on by itself; the fall step still runs in the same frame.
        pose_27_on_touch_after_anim(record);
        fall(record, probe);
        break;
    case 3:
        pose_27_on_touching_player(record);
        fall(record, probe);
        break;
    case 4: land_into_mode_14_or_15_step(record, probe); break;
    default: break;
    }
}

// The hops without it: states 0 and 1, the fall, the settling.
void plain_hop(uint32_t record, const motion_probe_record& probe, hop_step start, hop_step launch, hop_step fall)
{
    if (enter_dying_if_killed(record))
        return;
    // The fall has one state here, so a landing leads straight to the settling step.
    switch (object_byte(record, state)) {
    case 0: start(record, probe); break;
    case 1: launch(record, probe); break;
    case 2: fall(record, probe); break;
    case 3: settle_on_landing_step(record, probe); break;
    default: break;
    }
}

// State 1 of behaviour_01fcf6: at the animation's end the hop at 1600,
// with the priority step on that frame only.
void hop_after_animation_1600(uint32_t record, const motion_probe_record& probe)
{
    // Until the animation ends nothing else is done: the floor is not probed and the height is not
    // followed.
    if (!animation_ended(record))
        return;
    advance_state(record);
    priority_step(record, probe);
    clear_animation_ended_of_two(record);
    launch_with_gravity(0, 1600, record);
}

} // namespace

void hop_land_pose_11(uint32_t record, const motion_probe_record& probe) { land_with_pose(record, probe, 11, switch_to_mode_7); }

void hop_land_pose_11_2(uint32_t record, const motion_probe_record& probe)
{
    land_with_pose(record, probe, 11, set_mode_7_and_stop);
}

void hop_launch_after_animation(uint32_t record, const motion_probe_record& probe)
{
    hop_when_animation_ends(record, probe, switch_to_mode_7);
}

void hop_launch_after_animation_2(uint32_t record, const motion_probe_record& probe)
{
    hop_when_animation_ends(record, probe, set_mode_7_and_stop);
}

void hop_set_column_mark(uint32_t record, const motion_probe_record& probe)
{
    uint8_t number = uint8_t(draw_random_number(cell(cell_result)));
    // The high four bits choose the column: 0x5C gives 5 + 8 = 13, which is x 208-223. The lowest
    // mark is 8, so it can't be mistaken for 0, which hop_at_column_mark reads as column reached.
    set_object_byte(record, countdown_74, uint8_t(((number & 0xF0) >> 4) + 8));
    priority_step(record, probe);
    advance_state(record);
    set_object_pose(record, 14);
    set_object_byte(record, draw_layer, 4);
}

void hop_at_column_mark(uint32_t record, const motion_probe_record& probe)
{
    priority_step(record, probe);
    uint8_t mark = object_byte(record, countdown_74);
    // One state holds two waits: a mark other than 0 waits for the column, 0 waits for the
    // animation's end.
    if (mark != 0) {
        // The match needs a frame with x inside the 16-pixel column; a step that jumps over the
        // column misses it.
        if (uint8_t(object_word(record, x) >> 4) != mark)
            return;
        set_object_byte(record, countdown_74, 0);
        face_by_middle(record);
        // An end reached before the column must not count, so the hop waits for a new one.
        clear_animation_ended_of_two(record);
        return;
    }
    if (!animation_ended(record))
        return;
    advance_state(record);
    clear_animation_ended_of_two(record);
    hop_up(record, 1600);
}

void hop_face_centre_pose_14(uint32_t record, const motion_probe_record& probe)
{
    priority_step(record, probe);
    advance_state(record);
    set_object_pose(record, 14);
    face_by_middle(record);
    set_object_byte(record, draw_layer, 64);
}

// 0x01DB96
void contact_behaviour_01db96(uint32_t record, motion_probe_record& probe)
{
    // The launch and the fall belong together: the launch writes the height mark that the fall
    // reads.
    contact_hop(record, probe, hop_land_pose_11, hop_launch_after_animation, fall_and_land_below_mark);
}

// 0x01DE08
void contact_behaviour_01de08(uint32_t record, motion_probe_record& probe)
{
    // The mark is 0 by the time of this hop, and this fall does not read it.
    contact_hop(record, probe, hop_set_column_mark, hop_at_column_mark, fall_and_land_sort_8);
}

// 0x01F9E8
void behaviour_01f9e8(uint32_t record, motion_probe_record& probe)
{
    plain_hop(record, probe, hop_land_pose_11_2, hop_launch_after_animation_2, fall_and_land_below_mark_2);
}

// 0x01FCF6
void behaviour_01fcf6(uint32_t record, motion_probe_record& probe)
{
    plain_hop(record, probe, hop_face_centre_pose_14, hop_after_animation_1600, fall_and_land_sort_32);
}
