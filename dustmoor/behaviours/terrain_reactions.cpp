/*
 * Hands an object to its next mode by the terrain result under its ground point. Four of the steps
 * share one reaction routine and differ only in a small rule passed to it, which says whether to
 * wait for the animation, how to treat a step and whether to ride a result-10 carrier. The others
 * apply a carrier's motion first, then wait for the animation and choose a walking mode or mode 0.
 * A wait is a plain return, so the next call probes the floor afresh.
 */
#include "dustmoor/behaviours/terrain_reactions.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::animation_ended;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

// What a step (result 3) leads to, and whether a result-10 carrier is
// ridden.
enum class at_step { handle_step, jump_mode, turn_or_fall, mode_5 };
struct reaction_rule {
    // Also turns on the priority step, which then runs on each call, waiting or not.
    bool after_animation;
    at_step step;
    bool rides;
};

void react_to_floor(uint32_t record, const motion_probe_record& probe, const reaction_rule& rule)
{
    if (rule.after_animation)
        set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        set_mode_7_and_stop(record);
        return;
    }
    // Contact is tested before this wait, so losing the floor ends it at once in mode 7, while the
    // height step and the reaction hold back until the animation has ended.
    if (rule.after_animation && !animation_ended(record))
        return;
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 1: set_mode_4_if_facing_else_3(record); break;
    case 2: set_mode_3_if_facing_else_4(record); break;
    case 3:
        switch (rule.step) {
        case at_step::handle_step: handle_step_ahead(record, probe); break;
        case at_step::jump_mode: set_behaviour_jump_mode(record, ground.result_word); break;
        case at_step::turn_or_fall:
            turn_or_fall_at_step_ahead(record, probe.ahead_x_offset, probe.ahead_y_offset, probe.ground_x_offset,
                                       probe.ground_y_offset);
            break;
        case at_step::mode_5: switch_to_mode_5(record); break;
        }
        break;
    case 4: switch_to_mode_2(record); break;
    case 5: set_mode_7_and_stop(record); break;
    // The height step has been added by now; just the mode and state stay as they were.
    case 6: break;
    case 8: set_mode_38_and_stop(record); break;
    case 10:
        if (rule.rides)
            ride_object_mode_11(record, ground.carrier);
        else
            set_mode_1_and_stop(record);
        break;
    // Results 0, 7, 9 and 11 to 15 arrive here and take mode 1; a code of 16 or more leaves the
    // mode alone.
    default:
        if (ground.code <= 15)
            set_mode_1_and_stop(record);
        break;
    }
}

} // namespace

void apply_terrain_result(uint32_t record, const motion_probe_record& probe)
{
    react_to_floor(record, probe, {false, at_step::handle_step, false});
}

void apply_terrain_result_after_animation(uint32_t record, const motion_probe_record& probe)
{
    react_to_floor(record, probe, {true, at_step::jump_mode, false});
}

void apply_terrain_result_2(uint32_t record, const motion_probe_record& probe)
{
    react_to_floor(record, probe, {false, at_step::turn_or_fall, true});
}

void apply_terrain_result_after_animation_2(uint32_t record, const motion_probe_record& probe)
{
    react_to_floor(record, probe, {true, at_step::mode_5, false});
}

void walk_by_terrain_after_landing(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ridden = probe_ground(record, probe);
    if (ridden.contact)
        apply_carrier_motion(ridden.code, record, ridden.carrier);
    if (!animation_ended(record))
        return;
    // Probed again because the carrier's motion may have moved the object, which would make the
    // first probe's code and depth stale.
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        // Unlike in react_to_floor, a missing floor counts only after the animation's end, since
        // the wait comes before this test.
        switch_to_mode_6(record);
        return;
    }
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 1: set_behaviour_mode_3_or_2(record); break;
    case 2: set_behaviour_mode_2_or_3(record); break;
    case 3: turn_at_step_ahead(record, probe.ahead_x_offset, probe.ahead_y_offset); break;
    case 5: switch_to_mode_6(record); break;
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

void stand_until_animation_end_then_mode_0(uint32_t record, const motion_probe_record& probe)
{
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    if (animation_ended(record))
        switch_mode_and_stop(record, 0);
}

void land_then_stand(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ridden = probe_ground(record, probe);
    if (ridden.contact)
        apply_carrier_motion(ridden.code, record, ridden.carrier);
    object_probe_result ground = probe_ground(record, probe);
    // Result 5 is handled as no floor although the probe reports contact.
    if (ground.contact && ground.code != 5) {
        raise_y(record, ground.depth);
        stand_until_animation_end_then_mode_0(record, probe);
        return;
    }
    set_object_byte(record, mode, 7);
    set_object_byte(record, state, 0);
}
