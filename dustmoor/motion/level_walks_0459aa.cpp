#include "dustmoor/motion/level_walks_0459aa.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/landed_modes_0459aa.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/motion/walks_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr uint16_t mark_level_above = 0x200;
constexpr uint16_t mark_level_below = 0x400;
constexpr uint8_t stage_with_marked_waves = 2;

void reverse_into(uint32_t record, uint8_t walk)
{
    set_byte_of_three(record, angle, uint8_t(0 - object_byte(record, angle)));
    switch_mode_and_stop(record, walk);
}

// The random number's low byte for a jump chance: the input register's
// bits 8-15 are 0.
uint8_t jump_chance()
{
    uint32_t input = 0;
    return uint8_t(draw_random_number(&input));
}

// The chance is taken only at the last two pixels of a 32-pixel column.
bool at_column_end(uint32_t record) { return (object_word(record, x) & 31) >= 30; }

// State 0 of modes 1 and 2: on the floor, the pose and the velocity along
// +0x26 at the speed +0x76, set only here.
void start_level_walk(uint32_t record, const motion_probe_record& probe, uint8_t pose)
{
    if (land_and_pose(record, probe, pose))
        set_velocity_from_own_angle(record);
}

// The front probe of modes 0 and 1: no ground ahead, the drop (mode 6); a
// step, up by its height and the step check. True when it switched.
bool drop_or_check_step_ahead(uint32_t record, const motion_probe_record& probe)
{
    return hop_or_step_ahead(record, probe, check_step_ahead_with_jump_flags);
}

// Mode 2 at a step ahead: a jump onto it (mode 22) under free space; at a
// taller one, on a floor, the marked level (23 up, 9 down) or the reversal
// into mode 2; a fall without a floor.
void jump_or_reverse_at_step_2(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result above = probe_ahead(record, probe, 72);
    if (!above.contact || above.code != 3) {
        switch_mode_and_stop(record, 22);
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    if (ground.result_word & mark_level_above)
        switch_mode_and_stop(record, 23);
    else if (ground.result_word & mark_level_below)
        switch_mode_and_stop(record, 9);
    else
        reverse_into(record, 2);
}

// Mode 2 on a step under its ground point: the jump mode by its marks.
void jump_onto_step_2(uint32_t record, const motion_probe_record& /*probe*/, const object_probe_result& ground)
{
    set_motion_mode_22_23_or_9(ground.result_word, record);
}

bool check_and_draw(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    draw_bits_step(record, probe);
    return true;
}

bool jump_or_reverse_at_step_2_ahead(uint32_t record, const motion_probe_record& probe)
{
    return hop_or_step_ahead(record, probe, jump_or_reverse_at_step_2);
}

// A level walk's frame up to the ground under it: the hit check and the
// draw step, state 0's start, the front probe, then the floor (without one a
// fall), the carrier's motion and the height step. True with the ground to
// react to.
bool walk_onto_ground(uint32_t record, const motion_probe_record& probe, uint8_t pose,
                      bool (*front)(uint32_t, const motion_probe_record&), object_probe_result& ground)
{
    if (!check_and_draw(record, probe))
        return false;
    if (object_byte(record, state) == 0) {
        start_level_walk(record, probe, pose);
        return false;
    }
    if (front(record, probe))
        return false;
    ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return false;
    apply_carrier_motion(ground.code, record, ground.carrier);
    raise_y(record, ground.depth);
    return true;
}

} // namespace

void motion_0459aa_mode_0(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe))
        return;
    if (object_byte(record, state) == 0) {
        set_object_byte(record, state, 1);
        set_object_pose(record, 0);
        // The draw's input register carries the ground y offset's high byte in bits 8-15.
        uint32_t input = uint16_t(probe.ground_y_offset);
        set_object_byte(record, countdown_72, uint8_t((uint8_t(draw_random_number(&input)) >> 4) + 1));
        return;
    }
    if (take_slow_ground_at_low_point(record, probe) || drop_or_check_step_ahead(record, probe))
        return;
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    // The height step is not added here. quirk: on result 6 the object
    // stands in mode 0 for ever.
    if (ground.code == 15)
        set_motion_mode_18(record);
    else
        walk_on_by_result_0459aa(record, probe, ground, check_step_ahead_at_step);
}

void motion_0459aa_mode_1(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground;
    if (!walk_onto_ground(record, probe, 1, drop_or_check_step_ahead, ground))
        return;
    switch (ground.code) {
    case 0: case 11: case 12: try_jump_8_or_9_else_turn(ground.result_word, record); break;
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: set_motion_jump_mode(ground.result_word, record); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_6(record); break;
    case 6: break;
    case 15: set_motion_mode_18(record); break;
    default:
        // quirk: result 8 restarts the walk, so set-up and walking frames alternate there.
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

void motion_0459aa_mode_2(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground;
    if (!walk_onto_ground(record, probe, 2, jump_or_reverse_at_step_2_ahead, ground))
        return;
    if (ground.code == 4)
        try_jump_9_or_23_else_turn(ground.result_word, record);
    else
        walk_on_by_result_0459aa(record, probe, ground, jump_onto_step_2);
}

void check_step_ahead_with_jump_flags(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result above = probe_ahead(record, probe, 72);
    if (!above.contact || above.code != 3) {
        switch_to_mode_5(record);
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    if (ground.result_word & (mark_level_above | mark_level_below))
        set_motion_jump_mode(ground.result_word, record);
    else
        reverse_into(record, 1);
}

void set_motion_jump_mode(uint16_t result_word, uint32_t record) { set_behaviour_jump_mode(record, result_word); }

void set_motion_mode_22_23_or_9(uint16_t result_word, uint32_t record)
{
    switch_mode_and_stop(record, (result_word & mark_level_above)   ? 23
                                 : (result_word & mark_level_below) ? 9
                                                                    : 22);
}

void set_motion_mode_18(uint32_t record) { switch_mode_and_stop(record, 18); }

void try_jump_8_or_9_else_turn(uint16_t result_word, uint32_t record)
{
    if (!at_column_end(record)) {
        turn_back_at_screen_edge(record);
        return;
    }
    uint8_t r = jump_chance();
    uint8_t jump = 0;
    if (r >= 32 && r < 64) {
        if (result_word & mark_level_above)
            jump = 8;
    } else if (r < 32 && (result_word & mark_level_below)) {
        bool marked_wave = read_work_byte(stage_number) == stage_with_marked_waves && read_work_byte(wave_flag_10432b) != 0;
        if (!marked_wave)
            jump = 9;
        else if (result_word & mark_level_above)
            jump = 8;
    }
    if (jump != 0)
        switch_mode_and_stop(record, jump);
    else
        turn_back_at_screen_edge(record);
}

void try_jump_9_or_23_else_turn(uint16_t result_word, uint32_t record)
{
    if (!at_column_end(record)) {
        turn_back_at_screen_edge(record);
        return;
    }
    uint8_t r = jump_chance();
    if (r < 32 && (result_word & mark_level_below))
        switch_mode_and_stop(record, 9);
    else if (r >= 32 && r < 64 && (result_word & mark_level_above))
        switch_mode_and_stop(record, 23);
    else
        turn_back_at_screen_edge(record);
}

void turn_back_at_screen_edge(uint32_t record)
{
    count_down_to_mode_24_or_turn_at_edge(record, is_inside_rect_04720e(record));
}
