/*
 * Runs walking objects one frame at a time: a standing start, two level walks, two slope walks and
 * a walk on a moving floor. While the record's state byte is 0 a handler only sets the object up;
 * later frames look ahead, stand the object on the ground and act on the ground's result through a
 * 16-entry reaction table. A mode switch ends the frame's work, so the order of the tests decides
 * which mode wins. The player touch comes after the ground in walk_on, on look-ahead contact in
 * the slope walks and walk_behaviour_01cff2, and not at all in walk_behaviour_01e0d8.
 */
#include "dustmoor/behaviours/walks_01cb3c.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/ground_reactions.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;
using motion_04b894::probe_ahead;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;
using motion_04b894::set_byte_of_three;

constexpr uint16_t outer_left_bound = 88;
constexpr uint8_t jump_stage = 2;
// Mask for bit 0 of the player's stance byte; the other bits do not affect the choice of mode.
constexpr uint8_t crouching = 0x01;

// A touched player (while the stay countdown runs, and not in stage 0
// before the camera reaches 1536) stops the walk: mode 10 when the player
// crouches, else 24. True then.
bool touch_player(uint32_t record)
{
    // Tested first, so in this stretch the touch test is not even run and the walk goes on through
    // its other checks.
    if (scroll_below_1536_in_stage_0())
        return false;
    contact_answer touch = touch_any_player_if_armed(record);
    if (!touch.contact)
        return false;
    // On contact the answer's value is the touched player's record, so it may be read only after
    // the contact test above.
    bool crouches = (object_byte(touch.value, player_stance_byte) & crouching) != 0;
    switch_mode_and_stop(record, crouches ? 10 : 24);
    return true;
}

// The look ahead of the start and the walk: nothing there (not even a
// slope's result) drops (mode 6); a step is climbed by its height and
// handled. True when the frame's work is done.
bool drop_or_step_ahead(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ahead = probe_ahead(record, probe);
    // A probe without contact but with code 1 or 2 passes both tests and returns false, which
    // leaves the decision to the ground probe under the object.
    if (!ahead.contact && ahead.code != 1 && ahead.code != 2) {
        switch_to_mode_6(record);
        return true;
    }
    if (ahead.contact && ahead.code == 3) {
        // The height goes in before the step is handled, so handle_step_ahead works from the
        // raised object here, while walk_slope calls it without this raise.
        raise_y(record, ahead.depth);
        handle_step_ahead(record, probe);
        return true;
    }
    return false;
}

// The random level jump of the walk at x mod 32 = 30 or 31; true when it
// jumps.
bool random_level_jump(uint32_t record, uint16_t result_word)
{
    // The number is drawn only in the last two columns of each 32: x = 93 gives 29 and leaves, x =
    // 94 gives 30 and goes on.
    if ((object_word(record, x) & 31) < 30)
        return false;
    uint8_t r = uint8_t(draw_random_number(cell(cell_result)));
    // Draws of 32 to 63 try the jump up and draws below 32 the other jump; from 64 on nothing
    // happens. A draw of 40 with mark 0x200 gives mode 8, but without that mark it falls to the
    // next test and returns false.
    if (r >= 32 && r < 64 && (result_word & jump_mark_up)) {
        switch_mode_and_stop(record, 8);
        return true;
    }
    if (r >= 32)
        return false;
    // In stage 2 while the wave flag holds, the jump down becomes a jump up.
    bool jumps_up_only = read_work_byte(stage_number) == jump_stage && read_work_byte(wave_flag_10432b) != 0;
    // The mark must match the jump really taken. A draw of 10 normally needs 0x400 and gives mode
    // 9; in stage 2 with the wave flag set it needs 0x200 and gives mode 8.
    uint16_t mark = jumps_up_only ? jump_mark_up : jump_mark_down;
    if ((result_word & mark) == 0)
        return false;
    switch_mode_and_stop(record, jumps_up_only ? 8 : 9);
    return true;
}

// Fits the target choice to the reaction signature, so that it can serve both as a fallback and as
// the extra step of restart_by_facing in the slope tables.
void choose(uint32_t record, const motion_probe_record&, const object_probe_result& ground)
{
    choose_target_and_level_jump(record, ground.result_word);
}

void jump_at_random_or_choose(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground)
{
    // The choice runs only when no jump was taken; otherwise it could replace the jump's mode in
    // the same frame.
    if (!random_level_jump(record, ground.result_word))
        choose(record, probe, ground);
}

void choose_or_jump_at_random(uint32_t record, const motion_probe_record&, const object_probe_result& ground)
{
    // No call to random_level_jump is needed, because choose_target_or_mode makes its own random
    // jump, with mode 23 for the way up instead of 8.
    choose_target_or_mode(record, ground.result_word);
}

void jump_mode(uint32_t record, const motion_probe_record&, const object_probe_result& ground)
{
    set_behaviour_jump_mode(record, ground.result_word);
}

void handle_step(uint32_t record, const motion_probe_record& probe, const object_probe_result&)
{
    handle_step_ahead(record, probe);
}

// A step under walk_behaviour_01cff2: a level jump by the marks, else a
// step up (mode 22).
void jump_or_step_up(uint32_t record, const motion_probe_record&, const object_probe_result& ground)
{
    uint16_t marks = ground.result_word;
    // The mark for up wins when both are set: 0x600 gives 23, 0x400 gives 9, and neither gives 22.
    switch_mode_and_stop(record, (marks & jump_mark_up) ? 23 : (marks & jump_mark_down) ? 9 : 22);
}

constexpr auto mode_1 = react_with<switch_to_mode_1>;
constexpr auto mode_2 = react_with<switch_to_mode_2>;
constexpr auto mode_7 = react_with<switch_to_mode_7>;
constexpr auto mode_38 = react_with<switch_to_mode_38>;
// Results 1 and 2 are the two slopes, so their reactions mirror each other: the facing that gives
// mode 4 on one gives mode 3 on the other.
constexpr auto mode_4_or_3 = react_with<set_mode_4_if_facing_else_3>;
constexpr auto mode_3_or_4 = react_with<set_mode_3_if_facing_else_4>;

// By result 0-15.
constexpr ground_reactions start_reactions{mode_1, mode_4_or_3, mode_3_or_4, handle_step, mode_2, mode_7,
                                           keep_walking, mode_1, mode_38, mode_1, mode_1, mode_1,
                                           mode_1, mode_1, mode_1, mode_1};
// Results 0, 11 and 12 are this walk's own ground, where it goes on and may jump or choose a
// target; result 4 passes it to mode 2.
constexpr ground_reactions walk_3_reactions{
    jump_at_random_or_choose, mode_4_or_3, mode_3_or_4, jump_mode, mode_2, mode_7, keep_walking, mode_1,
    mode_1, mode_1, mode_1, jump_at_random_or_choose, jump_at_random_or_choose, mode_1, mode_1, mode_1};
// Result 4 is the ground this walk stays on, and result 0 sends it to mode 1, the reverse of the
// table above.
constexpr ground_reactions walk_4_reactions{mode_1, mode_4_or_3, mode_3_or_4, jump_or_step_up,
                                            choose_or_jump_at_random, mode_7, keep_walking, mode_1,
                                            mode_38, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1, mode_1};
// On a slope, results 1 and 2 go through restart_by_facing with the target choice instead of the
// plain mode change. The two entries differ only in their flag, and the table for angle 96 swaps
// the flags and names mode 3.
constexpr ground_reactions slope_32_reactions{mode_1, restart_by_facing<4, true, choose>,
                                              restart_by_facing<4, false, choose>, jump_mode, mode_2, mode_7,
                                              keep_walking, mode_1, mode_38, mode_1, mode_1, mode_1,
                                              mode_1, mode_1, mode_1, mode_1};
constexpr ground_reactions slope_96_reactions{mode_1, restart_by_facing<3, false, choose>,
                                              restart_by_facing<3, true, choose>, handle_step, mode_2, mode_7,
                                              keep_walking, mode_1, mode_38, mode_1, mode_1, mode_1,
                                              mode_1, mode_1, mode_1, mode_1};
// Result 8 keeps walking here, where the start, slope and result-4 tables leave for mode 38.
constexpr ground_reactions moving_floor_reactions{mode_1, mode_4_or_3, mode_3_or_4, jump_mode, mode_2, mode_7,
                                                  keep_walking, mode_1, keep_walking, mode_1, mode_1, mode_1,
                                                  mode_1, mode_1, mode_1, mode_1};

// The start and the walk: the look ahead, the ground (a fall without it)
// with its carrier's motion, a player touch, then the reaction.
void walk_on(uint32_t record, const motion_probe_record& probe, const ground_reactions& reactions)
{
    if (drop_or_step_ahead(record, probe))
        return;
    object_probe_result ground = stand_on_ground(record, probe, true, switch_to_mode_7);
    // The touch is tested only with ground under the object, and a touch skips the reaction so
    // that mode 10 or 24 stands.
    if (ground.contact && !touch_player(record))
        react_to_ground(record, probe, ground, reactions);
}

// The slope walks: a player touch on the look ahead, where a step is
// handled (its height not added); then the ground without carrier motion.
void walk_slope(uint32_t record, const motion_probe_record& probe, void (*set_speed)(uint32_t),
                const ground_reactions& reactions)
{
    if (!check_and_draw_from_map(record, probe))
        return;
    if (object_byte(record, state) == 0) {
        start_walk_on_floor(record, probe, outer_left_bound, 3, set_speed);
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    // Without contact ahead nothing drops here, unlike on the level walks; the ground probe below
    // decides. With contact, the touch comes before the step and so wins over it.
    if (ahead.contact) {
        if (touch_player(record))
            return;
        if (ahead.code == 3) {
            handle_step_ahead(record, probe);
            return;
        }
    }
    object_probe_result ground = stand_on_ground(record, probe, false, switch_to_mode_7);
    if (ground.contact)
        react_to_ground(record, probe, ground, reactions);
}

// The moving floor's speed: the carrier's +0x76 less the object's own; with
// no solid object under the probe the carrier's counts as 0.
int16_t speed_on_carrier(uint32_t record, uint32_t carrier)
{
    uint16_t carried = carrier == 0 ? 0 : bus_read_word(carrier + speed, lane_both);
    // The difference wraps in 16 bits and is then read as signed: 0x0300 less 0x0100 gives 512,
    // while no carrier and an own speed of 0x0100 give 0xFF00, which is -256.
    return int16_t(uint16_t(carried - object_word(record, speed)));
}

} // namespace

// 0x01CBD8
void start_behaviour_01cbd8(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_from_map(record, probe))
        return;
    if (object_byte(record, state) == 0)
        start_standing_with_target_countdown(record);
    else
        walk_on(record, probe, start_reactions);
}

// 0x01CD82
void walk_behaviour_01cd82(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_from_map(record, probe))
        return;
    if (object_byte(record, state) == 0)
        start_walk_on_floor(record, probe, outer_left_bound, 3, set_speed_at_own_angle);
    else
        walk_on(record, probe, walk_3_reactions);
}

// 0x01CFF2
void walk_behaviour_01cff2(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_from_map(record, probe))
        return;
    if (object_byte(record, state) == 0) {
        start_walk_on_floor(record, probe, outer_left_bound, 4, set_speed_at_own_angle);
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    // Stricter than drop_or_step_ahead: a missing contact drops the object even when the code is 1
    // or 2.
    if (!ahead.contact) {
        switch_to_mode_6(record);
        return;
    }
    if (touch_player(record))
        return;
    if (ahead.code == 3) {
        raise_y(record, ahead.depth);
        // The step counts as high only if result 3 with contact is also found 72 higher.
        object_probe_result high = probe_ahead(record, probe, 72);
        if (!high.contact || high.code != 3) {
            switch_mode_and_stop(record, 22); // a low step: stepped up
            return;
        }
        object_probe_result ground = probe_ground(record, probe);
        if (!ground.contact || ground.code == 5) {
            switch_to_mode_7(record);
        } else if (ground.result_word & (jump_mark_up | jump_mark_down)) {
            // With at least one mark known to be set, jump_or_step_up can only give 23 or 9 here,
            // not its mode 22.
            jump_or_step_up(record, probe, ground);
        } else {
            // The turn flips bit 0 of the facing and must come before the mode switch, which ends
            // the work on this step.
            set_object_byte(record, facing, uint8_t(object_byte(record, facing) ^ 1));
            switch_to_mode_2(record);
        }
        return;
    }
    object_probe_result ground = stand_on_ground(record, probe, true, switch_to_mode_7);
    if (ground.contact)
        react_to_ground(record, probe, ground, walk_4_reactions);
}

// 0x01D21C
void slope_walk_behaviour_01d21c(uint32_t record, motion_probe_record& probe)
{
    // Speed setter and table belong together: the setter for 32 goes with the table whose slopes
    // restart with mode 4, the one for 96 with mode 3.
    walk_slope(record, probe, set_speed_at_angle_32_by_facing, slope_32_reactions);
}

// 0x01D366
void slope_walk_behaviour_01d366(uint32_t record, motion_probe_record& probe)
{
    walk_slope(record, probe, set_speed_at_angle_96_by_facing, slope_96_reactions);
}

// 0x01E0D8
void walk_behaviour_01e0d8(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    if (object_byte(record, state) == 0) {
        // The set-up is done here instead of by start_walk_on_floor because the speed needs the
        // carrier that this ground probe finds.
        object_probe_result ground = probe_ground(record, probe);
        if (!ground.contact || ground.code == 5) {
            switch_to_mode_7(record);
            return;
        }
        set_object_byte(record, state, 1);
        raise_y(record, ground.depth);
        set_object_pose(record, 3);
        set_byte_of_three(record, draw_layer, 32);
        set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) | 0x30));
        set_byte_of_three(record, angle, 64);
        // The angles 192 and 64 lie half a turn of 256 apart, so a negative difference along 192
        // moves the object the way of the stored angle 64.
        set_velocity_from_angle(192, speed_on_carrier(record, ground.carrier), record);
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact) {
        switch_to_mode_6(record);
        return;
    }
    if (ahead.code == 3) {
        raise_y(record, ahead.depth);
        handle_step_ahead(record, probe);
        return;
    }
    // Carrier motion stays off because the carrier's speed already went into the velocity at
    // set-up; riding as well would count it twice.
    object_probe_result ground = stand_on_ground(record, probe, false, switch_to_mode_7);
    if (ground.contact)
        react_to_ground(record, probe, ground, moving_floor_reactions);
}
