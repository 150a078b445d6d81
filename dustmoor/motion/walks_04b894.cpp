/*
 * Runs the walking, slope and vertical modes of one object, one call a frame. Each handler starts
 * with the kill check and the draw bits, then splits on the state byte: state 0 sets the mode up
 * and ends the frame, later frames probe the terrain and pick the next mode. In the walks the
 * probe ahead goes before the one underfoot, and the code of the ground found decides whether to
 * go on, turn or switch. Helpers that return true, or a probe without contact, mean that the
 * handler must stop. The countdown +0x72 and the angle are shared by the modes, and the edge turn
 * rewrites the angle.
 */
#include "dustmoor/motion/walks_04b894.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/landed_modes_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/part_priority.h"

#include "extended/front_end_hooks.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

// Both offsets serve twice in their mode, for the draw bits and for the terrain probe. Larger y is
// higher, so 32 probes above the object and -112 below it.
constexpr int16_t rising_floor_y = 32;
constexpr int16_t sinking_floor_y = -112;

// The hit check and the draw-bits step at (ground x, dy); false on a kill.
bool check_and_draw(uint32_t record, const motion_probe_record& probe, int16_t dy)
{
    // The kill check goes first, so on a kill neither the draw bits nor the rest of the mode
    // handler runs.
    if (enter_dying_if_killed(record))
        return false;
    set_parts_draw_bits_entry(probe.ground_x_offset, dy, record);
    return true;
}

// State 0 of the walks: on the floor, state 1, the pose and the launch.
void start_walk(uint32_t record, const motion_probe_record& probe, uint8_t pose, uint8_t launch_angle)
{
    // Without ground the function leaves before state 1, pose and velocity are written, so a walk
    // never starts in the air.
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    set_object_pose(record, pose);
    set_velocity_from_angle(launch_angle, int16_t(object_word(record, speed)), record);
}

// The countdown +0x72: true when it is 0, or runs from 1 to 0 now.
bool countdown_72_runs_out(uint32_t record)
{
    // A count of 3 gives false, false, true over three calls. At 0 it stays 0 and gives true on
    // every further call, rather than wrapping to 255.
    uint8_t count = object_byte(record, countdown_72);
    if (count == 0)
        return true;
    set_object_byte(record, countdown_72, uint8_t(count - 1));
    return count == 1;
}

// State 0 of the vertical moves: straight up (0) or down (128) at 320.
void start_vertical_move(uint32_t record, uint8_t pose, uint8_t move_angle)
{
    set_object_byte(record, state, 1);
    set_object_pose(record, pose);
    // Old accelerations are cleared, or they would change the constant speed set below.
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, 0);
    set_object_byte(record, angle, move_angle);
    set_object_byte(record, angle_2, move_angle);
    set_velocity_from_angle(move_angle, 320, record);
    set_object_byte(record, countdown_72, random_count(4, 24));
}

// Turned to `direction` (three records) and the walk restarted, unless it
// already goes that way.
void turn_inward(uint32_t record, uint8_t direction)
{
    // Without this test an object still beyond the side would be restarted on each call, even
    // though it is already walking back.
    if (object_byte(record, angle) == direction)
        return;
    set_byte_of_three(record, angle, direction);
    switch_mode_and_stop(record, 1);
}

// 64 left of the picture's middle column 256, else 192.
uint8_t direction_toward_middle(uint32_t record) { return int16_t(object_word(record, x)) < 256 ? 64 : 192; }

// Nothing ahead: a drop off the edge (mode 6); a step ahead: the step check.
// True then.
bool drop_or_step_ahead(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact) {
        switch_to_mode_6(record);
        return true;
    }
    if (!is_step(ahead))
        return false;
    // The object is lifted by the depth of the step first, so the step check works from the raised
    // height.
    raise_y(record, ahead.depth);
    check_step_ahead_results_3_6(record, probe);
    return true;
}

} // namespace

void motion_04b894_mode_0(uint32_t record, motion_probe_record& probe)
{
    // Mode 0 sets no velocity in its set-up and does no terrain probe there; probing begins on the
    // following frame.
    if (!check_and_draw(record, probe, probe.ground_y_offset))
        return;
    if (object_byte(record, state) == 0) {
        set_object_byte(record, state, 1);
        set_object_pose(record, 0);
        set_object_byte(record, countdown_72, random_count(4, 1));
        return;
    }
    if (take_slow_ground_at_low_point(record, probe))
        return;
    if (drop_or_step_ahead(record, probe))
        return;
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    walk_on_by_ground(record, probe, ground); // the y word stays as it is
}

void motion_04b894_mode_1(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe, probe.ground_y_offset))
        return;
    if (object_byte(record, state) == 0) {
        start_walk(record, probe, 1, object_byte(record, angle));
        return;
    }
    // An edge or step ahead is settled first; on true the mode may already be another, so the
    // ground code must not choose again.
    if (drop_or_step_ahead(record, probe))
        return;
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
    // The height is corrected before the switch, so whichever mode follows starts at ground level.
    raise_y(record, ground.depth);
    // Codes 0, 11 and 12 keep the walk going apart from the edge turn. Codes 7, 8, 9, 13, 14 and
    // 15 reach the default and restart mode 1; codes above 15 change nothing.
    switch (ground.code) {
    case 0: case 11: case 12: turn_back_at_screen_edge_04b894(record); break;
    // Codes 1 and 2 are mirrored slopes. On code 1 an angle of 64 has bit 7 clear and gives mode
    // 3, while 192 gives mode 4; code 2 swaps the two.
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: case 6: switch_to_mode_5(record); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_6(record); break;
    case 10: ride_object_mode_11(record, ground.carrier); break;
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record); // a restart, which sets the speed again
        break;
    }
}

void motion_04b894_mode_2(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe, probe.ground_y_offset))
        return;
    if (object_byte(record, state) == 0) {
        start_walk(record, probe, 2, object_byte(record, angle));
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact) {
        switch_mode_and_stop(record, 6);
        return;
    }
    if (is_step(ahead)) {
        raise_y(record, ahead.depth);
        // The second probe looks 72 higher, from the already raised position. No step up there
        // means the obstacle is low enough for mode 22; a step there too means a wall, and the
        // object turns back.
        object_probe_result above = probe_ahead(record, probe, 72);
        if (!above.contact || !is_step(above)) {
            switch_mode_and_stop(record, 22);
            return;
        }
        object_probe_result ground = probe_ground_or_fall(record, probe);
        if (!ground.contact)
            return;
        // Negating the byte mirrors the direction: 64 becomes 192 and 192 becomes 64. All three
        // records get it so that they keep facing the same way.
        set_byte_of_three(record, angle, uint8_t(0 - object_byte(record, angle)));
        switch_mode_and_stop(record, 2);
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
    raise_y(record, ground.depth);
    // Code 4 is the ground this mode stays on, as mode 1 hands over to mode 2 there. An edge turn
    // still restarts mode 1, which comes back here on the next code 4. Code 0 falls to the default
    // and returns to mode 1.
    switch (ground.code) {
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: case 6: switch_mode_and_stop(record, 22); break;
    case 4: turn_back_at_screen_edge_04b894(record); break;
    case 5: switch_to_mode_7(record); break;
    case 8: switch_to_mode_38(record); break;
    case 12: ride_object_mode_11(record, ground.carrier); break; // 12, not 10, on this ground
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

namespace {

// State 1 of the slope walks; `mode_3` picks mode 3's column of the
// reactions, else mode 4's.
void walk_slope(uint32_t record, const motion_probe_record& probe, bool mode_3)
{
    // Unlike on the flat walks, nothing ahead is no drop here, since the ground on a slope may lie
    // out of reach of this probe. Just code 3 ahead leads to the step check.
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact && ahead.code == 3) {
        check_step_ahead_results_3_6(record, probe);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        // A second probe 8 lower catches ground that has dropped away under a descending walk;
        // mode 7 follows when that one misses as well.
        ground = probe_object_terrain(record, probe.ground_x_offset, int16_t(probe.ground_y_offset - 8));
        if (!ground.contact) {
            switch_to_mode_7(record);
            return;
        }
        // Moves the object down to the height of the lower probe, so that its depth applies. A
        // depth of 5 then gives a net change of -3.
        raise_y(record, -8);
    }
    raise_y(record, ground.depth);
    bool left = leftward(record);
    switch (ground.code) {
    case 1:
        // Code 1 belongs to mode 3 rightward and mode 4 leftward, the pairing mode 1 uses. Mode 3
        // going left has left == mode_3 and changes to 4; going right it is already correct and
        // does the edge check instead. Code 2 is the reverse.
        if (left == mode_3)
            switch_mode_and_stop(record, mode_3 ? 4 : 3);
        else
            turn_back_at_screen_edge_04b894(record);
        break;
    case 2:
        if (left == mode_3)
            turn_back_at_screen_edge_04b894(record);
        else
            switch_mode_and_stop(record, mode_3 ? 4 : 3);
        break;
    case 3:
        if (mode_3)
            switch_to_mode_5(record);
        else
            check_step_ahead_results_3_6(record, probe);
        break;
    case 6: switch_to_mode_5(record); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_7(record); break;
    case 8: switch_to_mode_38(record); break;
    case 10: ride_object_mode_11(record, ground.carrier); break;
    // Code 0 lands here, so an object leaving the slope for plain ground goes back to mode 1.
    default:
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

// The slope walks: mode 3 up at angle 32, mode 4 at 96 (mirrored leftward).
void run_slope_walk(uint32_t record, const motion_probe_record& probe, bool mode_3)
{
    if (!check_and_draw(record, probe, probe.ground_y_offset))
        return;
    if (object_byte(record, state) == 0)
        start_walk(record, probe, mode_3 ? 3 : 4, mirrored_if_leftward(record, mode_3 ? 32 : 96));
    else
        walk_slope(record, probe, mode_3);
}

} // namespace

void motion_04b894_mode_3(uint32_t record, motion_probe_record& probe) { run_slope_walk(record, probe, true); }

void motion_04b894_mode_4(uint32_t record, motion_probe_record& probe) { run_slope_walk(record, probe, false); }

void motion_04b894_mode_12(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe, rising_floor_y))
        return;
    if (object_byte(record, state) == 0) {
        start_vertical_move(record, 12, 0);
        return;
    }
    // Contact above ends the rise at once; the countdown moves just on frames without contact.
    if (probe_object_terrain(record, probe.ground_x_offset, rising_floor_y).contact)
        switch_mode_and_stop(record, 16);
    else
        count_down_to_mode_27_in_rect(record);
}

void motion_04b894_mode_13(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe, sinking_floor_y))
        return;
    if (object_byte(record, state) == 0) {
        start_vertical_move(record, 13, 128);
        return;
    }
    if (probe_object_terrain(record, probe.ground_x_offset, sinking_floor_y).contact) {
        // The set-up overwrote the angle with 128, straight down, so a sideways direction has to
        // be chosen anew before mode 6. An x of 100 gives 64, an x of 300 gives 192.
        set_byte_of_three(record, angle, direction_toward_middle(record));
        switch_mode_and_stop(record, 6);
    } else {
        count_down_to_mode_27_in_rect(record);
    }
}

void turn_back_at_screen_edge_04b894(uint32_t record)
{
    // A boarded carrier byte other than 0 freezes the countdown but leaves the edge turn working.
    count_down_to_mode_24_or_turn_at_edge(record,
                                          is_inside_rect_04720e(record) && read_work_byte(carrier_boarded_105856) == 0);
}

void count_down_to_mode_24_or_turn_at_edge(uint32_t record, bool counts)
{
    // The test of counts must stay first, because the call after it steps the countdown.
    if (counts && countdown_72_runs_out(record)) {
        switch_mode_and_stop(record, 24);
        return;
    }
    if (read_work_byte(wave_flag_10432b) == 0 || read_work_byte(object_flag_104318) != 0)
        return;
    // With a left margin of 16, an x below 64 turns to direction 64. The left margin is on both
    // sides of the right-hand test, so that limit is x = 432 plus the right margin.
    uint16_t left = left_margin_in_force();
    // quirk: the sums are 16-bit unsigned, so an x far enough left that
    // x + left margin wraps counts as beyond the right side.
    uint16_t position = uint16_t(object_word(record, x) + left);
    if (position < 80)
        turn_inward(record, 64);
    else if (position >= uint16_t(left + right_margin_in_force() + 432))
        turn_inward(record, 192);
}

void count_down_to_mode_27_in_rect(uint32_t record)
{
    // Outside the rectangle the second test is not reached, so the countdown keeps its value until
    // the object is inside again.
    if (is_inside_rect_04720e(record) && countdown_72_runs_out(record))
        switch_mode_and_stop(record, 27);
}
