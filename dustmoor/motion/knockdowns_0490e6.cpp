/*
 * Runs the knock-downs of engine 0x0490e6, with the state byte choosing one step a frame. Modes 34
 * and 35 share a routine that differs only in pose and sound, while mode 36 strings together steps
 * taken from the dying code. All of them finish in the same blink step at state 4. The small
 * wrappers at the end give those shared steps the common handler signature and fill in their fixed
 * arguments.
 */
#include "dustmoor/motion/knockdowns_0490e6.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/dying_0490e6.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/jumps_0490e6.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/score_awards.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t sound_rider_shot = 32;
constexpr uint16_t blink_frames = 63;

// Modes 34 and 35: knocked down where it stands (or once it has dropped onto
// the floor) in the pose, then the blink-out.
void run_knock_down(uint32_t record, motion_probe_record& probe, uint8_t pose, bool with_sound)
{
    switch (object_byte(record, state)) {
    case 0: motion_0490e6_mode_34_state_0(record, probe); break;
    case 1: knockdown_flight_step(record, probe); break;
    case 2:
        draw_bits_step(record, probe);
        set_object_pose(record, pose);
        advance_state(record);
        if (with_sound)
            queue_sound_code(sound_rider_shot);
        break;
    case 3:
        draw_bits_step(record, probe);
        // Until the animation ends, only the draw bits are refreshed. The blink count is written
        // together with the move to state 4, so that state never starts on an old count.
        if (animation_ended(record)) {
            advance_state(record);
            set_object_word(record, countdown_74, blink_frames);
        }
        break;
    case 4: move_parts_and_blink_entry(record, probe); break;
    default: break;
    }
}

} // namespace

void motion_0490e6_mode_34(uint32_t record, motion_probe_record& probe) { run_knock_down(record, probe, 34, true); }

// Chooses between lying down at once and dropping first. With ground contact the state goes from 0
// to 2; without it, from 0 to 1, the flight. No carrier motion is applied here, and the depth is
// added whatever the ground code is.
void motion_0490e6_mode_34_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    object_probe_result ground = probe_ground(record, probe);
    if (ground.contact) {
        set_object_byte(record, state, uint8_t(object_byte(record, state) + 2)); // no drop
        raise_y(record, ground.depth);
        clear_speeds(record);
    } else {
        advance_state(record);
        set_object_word(record, y_accel, gravity); // it drops, keeping its other speeds
    }
    // Runs on both paths; since each has moved the state on, it is not reached again in this
    // knock-down.
    award_score_for_object(record);
}

// The fall itself is mode 7's state 1; the sort priority is refreshed first, from the position
// before this frame's move.
void knockdown_flight_step(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    motion_0490e6_mode_7_state_1(record, probe);
}

void motion_0490e6_mode_35(uint32_t record, motion_probe_record& probe) { run_knock_down(record, probe, 35, false); }

void motion_0490e6_mode_36(uint32_t record, motion_probe_record& probe)
{
    switch (object_byte(record, state)) {
    case 0: knock_down_and_award_score(record, probe); break;
    case 1: launch_when_part_anim_ends(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 2: fall_and_land_with_pose(record, probe); break;
    case 3: move_parts_until_anim_end_entry(record, probe); break;
    case 4: move_parts_and_blink_entry(record, probe); break;
    default: break;
    }
}

// The last argument asks the shared dying flight for the variant used here.
void fall_and_land_with_pose(uint32_t record, motion_probe_record& probe)
{
    dying_flight_0490e6(record, probe, true);
}

void move_parts_until_anim_end_entry(uint32_t record, motion_probe_record& probe)
{
    start_blink_after_animation(record, probe.ground_x_offset);
}

void move_parts_and_blink_entry(uint32_t record, motion_probe_record& probe)
{
    blink_away_by_flicker_pattern(record, probe);
}
