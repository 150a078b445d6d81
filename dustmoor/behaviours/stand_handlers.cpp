/*
 * Puts an object into a standing pose on the floor and, once a watched animation has ended, passes
 * it to a terrain reaction. Four handlers share the same two states and differ by a stand_rule,
 * which holds the pose, the flags and the functions to call. State 0 stops the object and either
 * stands it up or hands it to the mode-7 setter; state 1 waits and then reacts. The entry check
 * must succeed before either state runs.
 */
#include "dustmoor/behaviours/stand_handlers.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/terrain_reactions.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr uint8_t touchable = 0x80;

// How the members stand: the pose, whether they ride a carrier and wait for
// their own animation (else for the third record's), whether they make the
// object untouchable, and their family's mode-7 setter and terrain reaction.
struct stand_rule {
    uint8_t pose;
    bool rides;
    bool untouchable;
    void (*no_floor)(uint32_t);
    void (*react)(uint32_t, const motion_probe_record&);
};

// State 0: stopped, then standing up on a floor (not result 5).
void stand_up(uint32_t record, const motion_probe_record& probe, const stand_rule& rule)
{
    // Comes before the floor test, so the object is already stopped when no_floor takes over.
    clear_speeds(record);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        rule.no_floor(record);
        return;
    }
    // The carrier's motion is applied from the same probe whose depth raises the object below;
    // there is no second probe in between.
    if (rule.rides)
        apply_carrier_motion(ground.code, record, ground.carrier);
    advance_state(record);
    raise_y(record, ground.depth);
    // quirk: nothing makes the object touchable again afterwards.
    if (rule.untouchable)
        set_object_byte(record, contact, uint8_t(object_byte(record, contact) & ~touchable));
    set_object_pose(record, rule.pose);
}

// The first two rules clear the touchable bit and use switch_to_mode_7; the last two leave the bit
// alone and use set_mode_7_and_stop. In each pair, pose 12 rides a carrier and pose 13 does not.
constexpr stand_rule rule_01dcca{12, true, true, switch_to_mode_7, apply_terrain_result};
constexpr stand_rule rule_01dda0{13, false, true, switch_to_mode_7, apply_terrain_result};
constexpr stand_rule rule_01fbc0{12, true, false, set_mode_7_and_stop, apply_terrain_result_2};
constexpr stand_rule rule_01fc92{13, false, false, set_mode_7_and_stop, apply_terrain_result_2};

void stand(uint32_t record, const motion_probe_record& probe, const stand_rule& rule)
{
    switch (object_byte(record, state)) {
    case 0: stand_up(record, probe, rule); return;
    case 1: {
        if (rule.rides)
            probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
        // Without riding, the bit is read from the record two places after the object, so that
        // record's animation sets the length of the stand.
        uint32_t watched = rule.rides ? record : record + 2 * object_record_size;
        // The state is not advanced here, so the reaction is called again on later frames while
        // the bit stays set and the object stays in this state.
        if (animation_ended(watched))
            rule.react(record, probe);
        return;
    }
    default: return;
    }
}

} // namespace

void land_with_pose_12(uint32_t record, const motion_probe_record& probe)
{
    // Runs the state 0 step whatever the state is, so the caller must choose the moment; on a
    // floor the state goes up by one from its present value.
    stand_up(record, probe, rule_01dcca);
}

// 0x01DCCA
void stand_behaviour_01dcca(uint32_t record, motion_probe_record& probe)
{
    if (check_and_draw_from_map(record, probe))
        stand(record, probe, rule_01dcca);
}

// 0x01DDA0
void stand_behaviour_01dda0(uint32_t record, motion_probe_record& probe)
{
    if (check_and_draw_from_map(record, probe))
        stand(record, probe, rule_01dda0);
}

// 0x01FBC0
void stand_pose_12_behaviour_01fbc0(uint32_t record, motion_probe_record& probe)
{
    // This pair is gated by check_and_draw_entry, where the first two handlers use
    // check_and_draw_from_map.
    if (check_and_draw_entry(record, probe))
        stand(record, probe, rule_01fbc0);
}

// 0x01FC92
void stand_pose_13_behaviour_01fc92(uint32_t record, motion_probe_record& probe)
{
    if (check_and_draw_entry(record, probe))
        stand(record, probe, rule_01fc92);
}
