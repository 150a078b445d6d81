#include "dustmoor/behaviours/walks_01e9fa.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/ground_reactions.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::is_step;
using motion_04b894::probe_ahead;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

// The far left bound of this table's walkers lies 9 pixels further right.
constexpr uint16_t outer_left_bound = 97;

// A touched player (while the stay countdown runs) keeps the object on
// its slope (mode 24) where the ground goes on as the last probe's `code`
// did, else turns it about into a jump (mode 5). True then.
bool touch_player(uint32_t record, const motion_probe_record& probe, uint8_t code)
{
    if (!touch_any_player_if_armed(record).contact)
        return false;
    continue_slope_or_turn(record, probe.ground_x_offset, probe.ground_y_offset, code);
    return true;
}

// The look ahead of the start, the walk and the step-up walk: nothing
// there (not even a slope's result) drops (mode 6); a step (result 3 or 6)
// is climbed by its height and handed to `at_step`. True when the frame's
// work is done.
bool drop_or_step_ahead(uint32_t record, const motion_probe_record& probe,
                        void (*at_step)(uint32_t, const motion_probe_record&))
{
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact && ahead.code != 1 && ahead.code != 2) {
        switch_to_mode_6(record);
        return true;
    }
    if (ahead.contact && is_step(ahead)) {
        raise_y(record, ahead.depth);
        at_step(record, probe);
        return true;
    }
    return false;
}

void turn_or_fall_at_step(uint32_t record, const motion_probe_record& probe)
{
    turn_or_fall_at_step_ahead(record, probe.ahead_x_offset, probe.ahead_y_offset, probe.ground_x_offset,
                               probe.ground_y_offset);
}

// Mode 22, the step up.
void step_up(uint32_t record) { switch_mode_and_stop(record, 22); }

// The step-up walk at a step: a low one is stepped up (mode 22); a high one
// turns the object about into the result-4 walk (mode 2) over floor, else
// it falls.
void step_up_or_turn(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result high = probe_ahead(record, probe, 72);
    if (!high.contact || !is_step(high)) {
        step_up(record);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        set_mode_7_and_stop(record);
        return;
    }
    set_object_byte(record, facing, uint8_t(object_byte(record, facing) ^ 1));
    switch_to_mode_2(record);
}

void retarget(uint32_t record, const motion_probe_record&, const object_probe_result&)
{
    retarget_on_countdown(record);
}

void ride(uint32_t record, const motion_probe_record&, const object_probe_result& ground)
{
    ride_object_mode_11(record, ground.carrier);
}

void turn_or_fall(uint32_t record, const motion_probe_record& probe, const object_probe_result&)
{
    turn_or_fall_at_step(record, probe);
}

constexpr auto mode_1 = react_with<set_mode_1_and_stop>;
constexpr auto mode_2 = react_with<switch_to_mode_2>;
constexpr auto mode_5 = react_with<switch_to_mode_5>;
constexpr auto mode_7 = react_with<set_mode_7_and_stop>;
constexpr auto mode_22 = react_with<step_up>;
constexpr auto mode_38 = react_with<set_mode_38_and_stop>;
constexpr auto mode_4_or_3 = react_with<set_mode_4_if_facing_else_3>;
constexpr auto mode_3_or_4 = react_with<set_mode_3_if_facing_else_4>;

// By result 0-15.
constexpr ground_reactions start_reactions{mode_1, mode_4_or_3, mode_3_or_4, turn_or_fall, mode_2, mode_7,
                                           keep_walking, mode_1, mode_38, mode_1, ride, mode_1,
                                           mode_1, mode_1, mode_1, mode_1};
// quirk: result 8 (a moving floor) is walked as level ground.
constexpr ground_reactions walk_reactions{retarget, mode_4_or_3, mode_3_or_4, mode_5, mode_2,
                                          react_with<switch_to_mode_6>, keep_walking, mode_1, mode_1, mode_1,
                                          ride, retarget, retarget, mode_1, mode_1, mode_1};
constexpr ground_reactions step_up_reactions{mode_1, mode_4_or_3, mode_3_or_4, mode_22, retarget, mode_7,
                                             mode_22, mode_1, mode_38, mode_1, ride, mode_1,
                                             mode_1, mode_1, mode_1, mode_1};
constexpr ground_reactions slope_32_reactions{mode_1, restart_by_facing<4, true, retarget>,
                                              restart_by_facing<4, false, retarget>, mode_5, mode_2, mode_7,
                                              keep_walking, mode_1, mode_38, mode_1, ride, mode_1,
                                              mode_1, mode_1, mode_1, mode_1};
constexpr ground_reactions slope_96_reactions{mode_1, restart_by_facing<3, false, retarget>,
                                              restart_by_facing<3, true, retarget>, turn_or_fall, mode_2, mode_7,
                                              keep_walking, mode_1, mode_38, mode_1, ride, mode_1,
                                              mode_1, mode_1, mode_1, mode_1};

// The start and the two walks: the look ahead with the walker's step, the
// ground (a fall without it) with its carrier's motion, a player touch,
// then the reaction.
void walk_on(uint32_t record, const motion_probe_record& probe,
             void (*at_step)(uint32_t, const motion_probe_record&), const ground_reactions& reactions)
{
    if (drop_or_step_ahead(record, probe, at_step))
        return;
    object_probe_result ground = stand_on_ground(record, probe, true, set_mode_7_and_stop);
    if (ground.contact && !touch_player(record, probe, ground.code))
        react_to_ground(record, probe, ground, reactions);
}

} // namespace

// 0x01EA96
void start_behaviour_01ea96(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_entry(record, probe))
        return;
    if (object_byte(record, state) == 0)
        start_standing_with_target_countdown(record);
    else
        walk_on(record, probe, turn_or_fall_at_step, start_reactions);
}

// 0x01ECEE
void walk_behaviour_01ecee(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_entry(record, probe))
        return;
    if (object_byte(record, state) == 0)
        start_walk_on_floor(record, probe, outer_left_bound, 3, set_speed_at_own_angle);
    else
        walk_on(record, probe, turn_or_fall_at_step, walk_reactions);
}

// 0x01EE92
void walk_step_up_behaviour_01ee92(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_entry(record, probe))
        return;
    if (object_byte(record, state) == 0)
        start_walk_on_floor(record, probe, outer_left_bound, 4, set_speed_at_own_angle);
    else
        walk_on(record, probe, step_up_or_turn, step_up_reactions);
}

// 0x01F070
void slope_walk_behaviour_01f070(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_entry(record, probe))
        return;
    if (object_byte(record, state) == 0) {
        start_walk_on_floor(record, probe, outer_left_bound, 3, set_speed_at_angle_32_by_facing);
        return;
    }
    // The player touch comes on look-ahead contact, before the ground.
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact) {
        if (touch_player(record, probe, ahead.code))
            return;
        if (ahead.code == 3) {
            turn_or_fall_at_step(record, probe);
            return;
        }
    }
    object_probe_result ground = stand_on_ground(record, probe, false, set_mode_7_and_stop);
    if (ground.contact)
        react_to_ground(record, probe, ground, slope_32_reactions);
}

// 0x01F1B2
void slope_walk_behaviour_01f1b2(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_entry(record, probe))
        return;
    if (object_byte(record, state) == 0) {
        start_walk_on_floor(record, probe, outer_left_bound, 3, set_speed_at_angle_96_by_facing);
        return;
    }
    // The player touch comes on ground contact, after the ground probe.
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact && ahead.code == 3) {
        turn_or_fall_at_step(record, probe);
        return;
    }
    object_probe_result ground = stand_on_ground(record, probe, false, set_mode_7_and_stop);
    if (ground.contact && !touch_player(record, probe, ground.code))
        react_to_ground(record, probe, ground, slope_96_reactions);
}
