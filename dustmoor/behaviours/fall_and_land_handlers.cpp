/*
 * Runs objects that begin a fall or have just come down, one state per call. A handler refreshes
 * the parts' priority or draw bits, then switches on the record's state byte; a value outside its
 * cases does nothing more. The steps move that byte on themselves, so the next case is reached on
 * the next call. A landing step that finds no floor can hand the object to another mode instead.
 * Some handlers first test for a killed object and stop there.
 */
#include "dustmoor/behaviours/fall_and_land_handlers.h"

#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/landing_steps.h"
#include "dustmoor/behaviours/terrain_reactions.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::gravity;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr uint8_t landing_sound = 64;

// The start of a fall from rest: the next state, the falling pose, the
// object stopped and gravity on.
void start_fall(uint32_t record, uint8_t fall_pose)
{
    advance_state(record);
    set_object_pose(record, fall_pose);
    clear_speeds(record);
    // Gravity is set last, after the speeds are cleared, so the fall starts from zero speed
    // whatever the object was doing before.
    set_object_word(record, y_accel, gravity);
}

// On the floor at the ground point: the carrier's motion, the next state,
// the height step and the landing pose; true then.
bool stand_with_pose(uint32_t record, const motion_probe_record& probe, uint8_t landing_pose)
{
    object_probe_result ground = probe_ground(record, probe);
    // Result 5 is no floor here, even with contact. Nothing has been written to the record yet, so
    // on false the caller is free to choose what happens to the object.
    if (!ground.contact || ground.code == 5)
        return false;
    apply_carrier_motion(ground.code, record, ground.carrier);
    advance_state(record);
    raise_y(record, ground.depth);
    set_object_pose(record, landing_pose);
    return true;
}

// The landings with sound: without a floor mode 7, the speeds kept.
void land_with_sound_64(uint32_t record, const motion_probe_record& probe, uint8_t landing_pose)
{
    if (stand_with_pose(record, probe, landing_pose)) {
        // quirk: every landing queues the sound, a second one of the same
        // object too.
        queue_sound_code(landing_sound);
        return;
    }
    // Mode and state are written together so that mode 7 begins at its state 0 rather than at a
    // number left by this mode. The pose is not touched either.
    set_object_byte(record, mode, 7);
    set_object_byte(record, state, 0);
}

} // namespace

void land_with_sound_64_pose_17(uint32_t record, const motion_probe_record& probe)
{
    land_with_sound_64(record, probe, 17);
}

void land_with_sound_64_pose_18(uint32_t record, const motion_probe_record& probe)
{
    land_with_sound_64(record, probe, 18);
}

// 0x01C258
void fall_behaviour_01c258(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: start_fall(record, 5); break;
    case 1: land_and_next_state(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 2: land_or_fall_step(record, probe); break;
    default: break;
    }
}

// 0x01C28E
void land_behaviour_01c28e(uint32_t record, motion_probe_record& probe)
{
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    switch (object_byte(record, state)) {
    case 0:
        // Cleared before the floor test, so the object is already stopped when it goes to mode 6.
        // The landings with sound differ: they keep their speeds and go to mode 7.
        clear_speeds(record);
        if (!stand_with_pose(record, probe, 5))
            switch_to_mode_6(record);
        break;
    case 1: walk_by_terrain_after_landing(record, probe); break;
    default: break;
    }
}

// 0x01DF1A
void land_behaviour_01df1a(uint32_t record, motion_probe_record& probe)
{
    // Returning at once keeps the steps below from running on an object that has just been sent
    // into dying, where they could overwrite its new state or pose.
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: land_with_sound_64_pose_18(record, probe); break;
    case 1: stand_until_animation_end_then_mode_0(record, probe); break;
    default: break;
    }
}

// 0x01E04E
void land_behaviour_01e04e(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    // Success moves to state 1, which stands the object; failure leaves this mode, so state 0 is
    // not retried here.
    case 0: land_with_sound_64_pose_17(record, probe); break;
    case 1: land_then_stand(record, probe); break;
    default: break;
    }
}

// 0x01F66E
void behaviour_01f66e(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    // The same opening as fall_behaviour_01c258 but with pose 9 instead of 5; the last state
    // differs too, ending in settle_on_landing.
    case 0: start_fall(record, 9); break;
    case 1: land_and_next_state(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 2: settle_on_landing(record, probe.ground_x_offset, probe.ground_y_offset); break;
    default: break;
    }
}
