#include "dustmoor/motion/vertical_jumps_0490e6.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/motion/jumps_0490e6.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

// Below this y word (unsigned) a falling leap looks for the floor.
constexpr uint16_t leap_floor_top = 208;

// The object's 16-pixel row: the low byte of the unsigned y word >> 4.
uint8_t row_of(uint16_t y_word) { return uint8_t(y_word >> 4); }

// On the floor under the ground point: stood on it and stopped, the next
// state, and the chain sorted into `sort`. True then.
bool land_on_floor(uint32_t record, const motion_probe_record& probe, uint8_t sort, bool lands_on_result_5 = true)
{
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || (!lands_on_result_5 && ground.code == 5))
        return false;
    raise_y(record, ground.depth);
    clear_speeds(record);
    advance_state(record);
    set_sort_of_three(record, sort);
    return true;
}

} // namespace

void motion_0490e6_mode_16(uint32_t record, motion_probe_record& probe)
{
    run_timed_leap(record, probe, cell(cell_result), land_into_mode_14_15_or_38);
}

void run_timed_leap(uint32_t record, motion_probe_record& probe, uint32_t* random_input,
                    void (*landing)(uint32_t, motion_probe_record&))
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: {
        // The column 12-19 (x 192-319) at which it turns and leaps.
        uint8_t r = uint8_t(draw_random_number(random_input));
        set_object_byte(record, countdown_74, uint8_t(12 + ((r >> 4) & 7)));
        motion_0490e6_mode_19_state_0(record, probe);
        break;
    }
    case 1: {
        priority_step(record, probe);
        uint8_t column = object_byte(record, countdown_74);
        if (column == 0)
            launch_up_after_animation(record, probe);
        // quirk: the column must match exactly, so an object faster than
        // 16 pixels a frame can pass it and wait for ever.
        else if (row_of(object_word(record, x)) == column)
            motion_0490e6_mode_19_state_1(record, probe);
        break;
    }
    case 2: motion_0490e6_mode_19_state_2(record, probe); break;
    case 3: landing(record, probe); break;
    default: break;
    }
}

void motion_0490e6_mode_19_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    advance_state(record);
    set_object_pose(record, 16);
    set_sort_of_three(record, 4);
}

void motion_0490e6_mode_19_state_1(uint32_t record, motion_probe_record& probe)
{
    set_object_byte(record, countdown_74, 0);
    set_byte_of_three(record, angle, object_word(record, x) < 256 ? 64 : 192);
    clear_animation_ended_of_two(record); // so the leap waits for the next end
    launch_up_after_animation(record, probe);
}

void launch_up_after_animation(uint32_t record, motion_probe_record& /*probe*/)
{
    if (!animation_ended(record))
        return;
    advance_state(record);
    clear_animation_ended_of_two(record);
    launch_with_gravity(0, 1600, record);
}

void motion_0490e6_mode_19_state_2(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    priority_step(record, probe);
    // Rising, or above 208, it passes through everything.
    if (int16_t(object_word(record, y_speed)) < 0 && object_word(record, y) <= leap_floor_top)
        land_on_floor(record, probe, 8);
}

void motion_0490e6_mode_9_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    if (land_and_pose(record, probe, 9))
        set_sort_of_three(record, 16);
}

void motion_0490e6_mode_9_state_1(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    if (!animation_ended(record))
        return;
    advance_state(record);
    clear_animation_ended_of_two(record);
    // The row below the take-off height. quirk: below y 16 it wraps to
    // 0xFF, and the object may land again on the floor it left.
    set_object_byte(record, countdown_74, row_of(uint16_t(object_word(record, y) - 16)));
    launch_with_gravity(0, 1152, record);
}

void motion_0490e6_mode_9_state_2(uint32_t record, motion_probe_record& probe)
{
    fall_below_level_mark(record, probe, true);
}

void fall_below_level_mark(uint32_t record, const motion_probe_record& probe, bool lands_on_result_5)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0) {
        priority_step(record, probe);
        return;
    }
    if (row_of(object_word(record, y)) >= object_byte(record, countdown_74)) {
        set_parts_priority_normal(record); // still sinking through floors and walls
        return;
    }
    priority_step(record, probe);
    land_on_floor(record, probe, 32, lands_on_result_5);
}

void land_into_mode_14_15_or_38(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    land_from_jump(record, probe);
}
