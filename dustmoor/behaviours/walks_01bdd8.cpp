#include "dustmoor/behaviours/walks_01bdd8.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/ground_reactions.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::probe_ahead;
using motion_04b894::probe_ground;
using motion_04b894::probe_ground_or_fall;
using motion_04b894::raise_y;

void turn_at_step(uint32_t record, const motion_probe_record& probe, const object_probe_result&)
{
    turn_at_step_ahead(record, probe.ahead_x_offset, probe.ahead_y_offset);
}

constexpr auto mode_1 = react_with<switch_to_mode_1>;
constexpr auto mode_6 = react_with<switch_to_mode_6>;
constexpr auto mode_3_or_2 = react_with<set_behaviour_mode_3_or_2>;
constexpr auto mode_2_or_3 = react_with<set_behaviour_mode_2_or_3>;

// By result 0-15.
constexpr ground_reactions start_reactions{mode_1, mode_3_or_2, mode_2_or_3, turn_at_step, mode_1, mode_6,
                                           mode_1, mode_1,      mode_1,      mode_1,       mode_1, mode_1,
                                           mode_1, mode_1,      mode_1,      mode_1};
constexpr ground_reactions walk_reactions{keep_walking, mode_3_or_2,  mode_2_or_3,  turn_at_step,
                                          keep_walking, react_with<switch_to_mode_5>, keep_walking, keep_walking,
                                          keep_walking, keep_walking, keep_walking, keep_walking,
                                          keep_walking, keep_walking, keep_walking, keep_walking};
constexpr ground_reactions slope_32_reactions{
    mode_1, restart_by_facing<3, true>, restart_by_facing<3, false>, react_with<set_mode_4_and_stop>,
    mode_1, mode_6, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1};
constexpr ground_reactions slope_96_reactions{
    mode_1, restart_by_facing<2, false>, restart_by_facing<2, true>, turn_at_step,
    mode_1, mode_6, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1};

// The walk's look ahead: nothing there (not even a slope's result) jumps
// (mode 5); a step is climbed by its height and tested 72 higher. True when
// the frame's work is done.
bool jump_or_climb_ahead(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact && ahead.code != 1 && ahead.code != 2) {
        switch_to_mode_5(record);
        return true;
    }
    if (ahead.contact && ahead.code == 3) {
        raise_y(record, ahead.depth);
        turn_at_step(record, probe, ahead);
        return true;
    }
    return false;
}

// The slope walks' look ahead: a step turns (its height is not added).
bool turn_at_step_seen_ahead(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact || ahead.code != 3)
        return false;
    turn_at_step(record, probe, ahead);
    return true;
}

// A walking frame: the look ahead, then the ground (a drop, mode 6,
// without it) and the walker's reaction to it.
void walk_on(uint32_t record, const motion_probe_record& probe, bool (*look_ahead)(uint32_t, const motion_probe_record&),
             bool ride, const ground_reactions& reactions)
{
    if (look_ahead(record, probe))
        return;
    object_probe_result ground = stand_on_ground(record, probe, ride, switch_to_mode_6);
    if (ground.contact)
        react_to_ground(record, probe, ground, reactions);
}

// The slope walks: on a floor other than result 5 the set-up walks with
// the slope's speed, else drops (mode 6); then walking frames.
void walk_slope(uint32_t record, const motion_probe_record& probe, void (*set_speed)(uint32_t),
                const ground_reactions& reactions)
{
    if (object_byte(record, state) != 0) {
        walk_on(record, probe, turn_at_step_seen_ahead, false, reactions);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        switch_to_mode_6(record);
        return;
    }
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    set_speed(record);
}

void draw_at_ground(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
}

} // namespace

// 0x01BDFC
void start_behaviour_01bdfc(uint32_t record, motion_probe_record& probe)
{
    draw_at_ground(record, probe);
    if (object_byte(record, state) == 0) {
        set_object_byte(record, state, 1);
        set_object_pose(record, 2);
        return;
    }
    if (jump_or_climb_ahead(record, probe))
        return;
    // The standing object keeps its height: no step is added.
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_6);
    // quirk: every floor result up to 15 sends the standing object on to
    // another mode the frame after its set-up.
    if (ground.contact)
        react_to_ground(record, probe, ground, start_reactions);
}

// 0x01BF10
void walk_behaviour_01bf10(uint32_t record, motion_probe_record& probe)
{
    draw_at_ground(record, probe);
    if (object_byte(record, state) != 0) {
        walk_on(record, probe, jump_or_climb_ahead, true, walk_reactions);
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_6);
    if (!ground.contact)
        return;
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    set_speed_at_own_angle_pose_3(record);
}

// 0x01BFC8
void slope_walk_behaviour_01bfc8(uint32_t record, motion_probe_record& probe)
{
    draw_at_ground(record, probe);
    walk_slope(record, probe, set_slope_walk_32_pose_3, slope_32_reactions);
}

// 0x01C084
void slope_walk_behaviour_01c084(uint32_t record, motion_probe_record& probe)
{
    draw_at_ground(record, probe);
    walk_slope(record, probe, set_slope_walk_96_pose_3, slope_96_reactions);
}
