/*
 * Decides what an object does once a landing is over, and runs the timed leap of mode 16 and the
 * slow walk of mode 17. The landed modes wait for their animation, probe the ground, lift the
 * object onto it and let the ground code pick the next mode. The reaction to a step is passed in
 * as a function, so callers can share the rest of the table. Where the ground probe finds no
 * contact, the handlers stop at once, because the probing helper has already dealt with the fall.
 */
#include "dustmoor/motion/landed_modes_0459aa.h"

#include "dustmoor/motion/jumps_0459aa.h"
#include "dustmoor/motion/landed_modes_04b894.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/motion/vertical_jumps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr int16_t slow_ground_y = 37;
constexpr int16_t slow_walk_speed = 256;

// After a landing, once its animation has ended: the walk on by the ground.
void walk_on_after_landing(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    walk_on_by_result_0459aa(record, probe, ground, check_step_ahead_at_step);
}

// +0x72 inside the rectangle: true when it is 0 or runs from 1 to 0 now.
bool countdown_runs_out_in_rect(uint32_t record)
{
    // Outside the rectangle the count stands still and is not lost. Inside, a count of 3 gives
    // false, false, then true on the third call. A count of 0 returns true without a write, so it
    // cannot wrap to 255.
    if (!is_inside_rect_04720e(record))
        return false;
    uint8_t count = object_byte(record, countdown_72);
    if (count == 0)
        return true;
    set_object_byte(record, countdown_72, uint8_t(count - 1));
    return count == 1;
}

} // namespace

// Expects y to be corrected already, as it only selects a mode. Codes without a case of their own,
// such as 10, lead to mode 1 up to 15; code 16 leaves the mode as it is.
void walk_on_by_result_0459aa(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground,
                              void (*at_step)(uint32_t, const motion_probe_record&, const object_probe_result&))
{
    switch (ground.code) {
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: at_step(record, probe, ground); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_7(record); break;
    case 6: break;
    case 8: switch_to_mode_38(record); break;
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

void set_motion_jump_mode_at_step(uint32_t record, const motion_probe_record& /*probe*/,
                                  const object_probe_result& ground)
{
    // Passes the whole result word, not just the code that brought the walk here.
    set_motion_jump_mode(ground.result_word, record);
}

void check_step_ahead_at_step(uint32_t record, const motion_probe_record& probe, const object_probe_result& /*ground*/)
{
    check_step_ahead_with_jump_flags(record, probe);
}

void motion_0459aa_mode_14_state_1(uint32_t record, motion_probe_record& probe)
{
    // Riding comes before the animation test, so the object also follows its carrier in the frame
    // that ends the landing.
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    if (animation_ended(record))
        walk_on_after_landing(record, probe);
}

void motion_0459aa_mode_15(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    draw_bits_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_15_state_0(record, probe); break;
    case 1:
        // The animation that times this mode belongs to the third record of the object, two
        // records on from the first.
        if (animation_ended(record + 2 * object_record_size))
            walk_on_after_landing(record, probe);
        break;
    default: break;
    }
}

void motion_0459aa_mode_16(uint32_t record, motion_probe_record& probe)
{
    uint32_t input = 0; // the draw's input register: bits 8-15 are 0
    run_timed_leap(record, probe, &input, land_or_fall_into_mode_14_15_38);
}

void land_or_fall_into_mode_14_15_38(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    land_after_jump(record, probe);
}

void motion_0459aa_mode_17(uint32_t record, motion_probe_record& probe)
{
    // Both probe points at y offset 37, for the rest of the frame, also when
    // the hit check fires.
    probe.ground_y_offset = slow_ground_y;
    probe.ahead_y_offset = slow_ground_y;
    if (enter_dying_if_killed(record))
        return;
    draw_bits_step(record, probe);
    if (object_byte(record, state) == 0) {
        // The walking speed is set only when the landing step reports success.
        if (land_and_pose(record, probe, 17))
            set_velocity_from_angle(object_byte(record, angle), slow_walk_speed, record);
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    // The slow walk goes on only while the point ahead also finds code 5; no contact and any other
    // code both end it.
    if (!ahead.contact || ahead.code != 5) {
        // The negative value lowers the object by 8 before mode 7 takes over.
        raise_y(record, -8); // off the slow ground's end: a fall
        switch_to_mode_7(record);
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    // The ground below can differ from the ground ahead, so it needs its own test. Only with code
    // 5 at both points does the countdown run.
    if (ground.code != 5)
        switch_to_mode_7(record);
    else if (countdown_runs_out_in_rect(record))
        switch_mode_and_stop(record, 43);
}
