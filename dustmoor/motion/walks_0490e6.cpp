#include "dustmoor/motion/walks_0490e6.h"

#include "dustmoor/motion/carrying_0490e6.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/random_numbers.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr uint8_t mode_on_carrier = 38;

// What a walker does at a step (result 3) under its ground point.
enum class at_step { check, turn_mode_1, turn_mode_2 };

// A walker's column of the floor table: its mode, and what a step does.
struct walker {
    uint8_t mode;
    at_step step;
};

void turn(uint32_t record, uint8_t mode)
{
    set_byte_of_three(record, angle, uint8_t(0 - object_byte(record, angle)));
    switch_mode_and_stop(record, mode);
}

void start_walk(uint32_t record, const motion_probe_record& probe, uint8_t pose, uint8_t launch_angle)
{
    if (land_and_pose(record, probe, pose))
        set_velocity_from_angle(launch_angle, int16_t(object_word(record, speed)), record);
}

// At a step ahead of a mode-2 walker: a jump onto it (mode 22), or at a
// high wall the turn back into mode 2 (a fall without a floor).
void jump_or_turn_at_step_2(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result above = probe_ahead(record, probe, 72);
    if (!above.contact || above.code != 3) {
        switch_mode_and_stop(record, 22);
        return;
    }
    if (probe_ground_or_fall(record, probe).contact)
        turn_and_restart_mode_2(record);
}

bool hop_or_check_step_ahead(uint32_t record, const motion_probe_record& probe)
{
    return hop_or_step_ahead(record, probe, check_step_ahead_then_turn_or_jump);
}

bool hop_or_jump_step_ahead_2(uint32_t record, const motion_probe_record& probe)
{
    return hop_or_step_ahead(record, probe, jump_or_turn_at_step_2);
}

// The slopes' front probe: no edge test; a step goes to the step check.
bool check_step_ahead_of_slope(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact || ahead.code != 3)
        return false;
    check_step_ahead_then_turn_or_jump(record, probe);
    return true;
}

// The floor probe of state 1; without a floor the object falls (false).
bool probe_floor(uint32_t record, const motion_probe_record& probe, object_probe_result& ground)
{
    ground = probe_ground_or_fall(record, probe);
    return ground.contact;
}

// The slopes' floor probe: without a floor at the ground point it looks
// 8 lower and, finding one there, goes down onto it.
bool probe_slope_floor(uint32_t record, const motion_probe_record& probe, object_probe_result& ground)
{
    ground = probe_ground(record, probe);
    if (ground.contact)
        return true;
    ground = probe_object_terrain(record, probe.ground_x_offset, int16_t(probe.ground_y_offset - 8));
    if (!ground.contact) {
        switch_to_mode_7(record);
        return false;
    }
    raise_y(record, -8);
    return true;
}

// The floor table of state 1 for a walker. The ground that the walker
// walks on (its own slope, result 0 in mode 1, result 4 in mode 2) runs the
// carry checks.
void react_to_floor(uint32_t record, const motion_probe_record& probe, const walker& w, uint8_t code)
{
    switch (code) {
    case 0:
        if (w.mode == 1)
            count_down_to_mode_24(record, probe);
        else
            switch_to_mode_1(record);
        break;
    case 1:
    case 2: {
        uint8_t slope = (code == 1) == leftward(record) ? 4 : 3;
        if (slope == w.mode)
            count_down_to_mode_24(record, probe);
        else
            switch_mode_and_stop(record, slope);
        break;
    }
    case 3:
        switch (w.step) {
        case at_step::check: check_step_ahead_then_turn_or_jump(record, probe); break;
        case at_step::turn_mode_1: turn_and_restart_mode_1(record); break;
        case at_step::turn_mode_2: turn_and_restart_mode_2(record); break;
        }
        break;
    case 4:
        if (w.mode == 2)
            count_down_to_mode_24(record, probe);
        else
            switch_to_mode_2(record);
        break;
    case 5: case 6: break;
    case 8:
        if (w.mode == 1)
            switch_to_mode_1(record); // a restart, which sets the speed again
        else if (w.mode != mode_on_carrier)
            switch_to_mode_38(record);
        break;
    default:
        if (code <= 15)
            switch_to_mode_1(record);
        break; // above 15 it walks on
    }
}

bool check_and_draw(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    draw_bits_step(record, probe);
    return true;
}

// State 1 of the slope walks.
void walk_slope(uint32_t record, const motion_probe_record& probe, const walker& w)
{
    if (check_step_ahead_of_slope(record, probe))
        return;
    object_probe_result ground;
    if (!probe_slope_floor(record, probe, ground))
        return;
    raise_y(record, ground.depth);
    react_to_floor(record, probe, w, ground.code);
}

void run_slope_walk(uint32_t record, const motion_probe_record& probe, const walker& w, uint8_t slope_angle)
{
    if (!check_and_draw(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: start_walk(record, probe, w.mode, mirrored_if_leftward(record, slope_angle)); break;
    case 1: walk_slope(record, probe, w); break;
    default: break;
    }
}

// State 1 of modes 1, 2 and 38: the front probe, then the floor under it.
void walk_level(uint32_t record, const motion_probe_record& probe, const walker& w,
                bool (*front)(uint32_t, const motion_probe_record&))
{
    if (front(record, probe))
        return;
    object_probe_result ground;
    if (!probe_floor(record, probe, ground))
        return;
    raise_y(record, ground.depth);
    react_to_floor(record, probe, w, ground.code);
}

// Modes 1 and 2: launched along +0x26 in state 0, walking in state 1.
void run_level_walk(uint32_t record, const motion_probe_record& probe, const walker& w,
                    bool (*front)(uint32_t, const motion_probe_record&))
{
    if (!check_and_draw(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: start_walk(record, probe, w.mode, object_byte(record, angle)); break;
    case 1: walk_level(record, probe, w, front); break;
    default: break;
    }
}

} // namespace

void motion_0490e6_mode_0(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0:
        if (land_and_pose(record, probe, 0))
            set_object_byte(record, countdown_72, random_count(4, 1));
        break;
    case 1: {
        if (hop_or_check_step_ahead(record, probe))
            return;
        object_probe_result ground;
        if (probe_floor(record, probe, ground))
            react_to_floor(record, probe, {0, at_step::check}, ground.code); // the y word stays
        break;
    }
    default: break;
    }
}

void motion_0490e6_mode_1(uint32_t record, motion_probe_record& probe)
{
    run_level_walk(record, probe, {1, at_step::turn_mode_1}, hop_or_check_step_ahead);
}

void motion_0490e6_mode_2(uint32_t record, motion_probe_record& probe)
{
    run_level_walk(record, probe, {2, at_step::turn_mode_2}, hop_or_jump_step_ahead_2);
}

void motion_0490e6_mode_3(uint32_t record, motion_probe_record& probe)
{
    run_slope_walk(record, probe, {3, at_step::turn_mode_1}, 32);
}

void motion_0490e6_mode_4(uint32_t record, motion_probe_record& probe)
{
    run_slope_walk(record, probe, {4, at_step::check}, 96);
}

void motion_0490e6_mode_38(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    priority_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: {
        object_probe_result ground = probe_ground(record, probe);
        if (!land_and_pose(record, ground, 1))
            return;
        set_sort_of_three(record, 32);
        set_byte_of_three(record, angle, 64);
        // The carrier's speed less its own; no carrier under it counts as 0.
        uint16_t carrier_speed = ground.carrier != 0 ? object_word(ground.carrier, speed) : 0;
        set_velocity_from_angle(192, int16_t(carrier_speed - object_word(record, speed)), record);
        break;
    }
    case 1: walk_level(record, probe, {mode_on_carrier, at_step::turn_mode_1}, hop_or_check_step_ahead); break;
    default: break;
    }
}

void check_step_ahead_then_turn_or_jump(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result above = probe_ahead(record, probe, 72);
    if (!above.contact || above.code != 3) {
        switch_to_mode_5(record); // low enough to jump onto
        return;
    }
    if (probe_ground_or_fall(record, probe).contact)
        turn_and_restart_mode_1(record);
}

void turn_and_restart_mode_1(uint32_t record) { turn(record, 1); }

void turn_and_restart_mode_2(uint32_t record) { turn(record, 2); }
