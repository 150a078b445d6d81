/*
 * Holds the shared pieces of walking: setting speed by angle and facing, starting to walk or
 * stand, choosing a player to face or jump towards, and reacting to a step ahead. The target
 * choice is paced by a countdown in the object's record, which the standing start fills and each
 * expiry refills at random. Level jumps need both a reason, a level difference or a random draw,
 * and a jump mark in the terrain's result word. Most decisions end by switching the mode, after
 * which the routine returns.
 */
#include "dustmoor/behaviours/walking_routines.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/screen_edge_tests.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;
using motion_04b894::probe_ahead;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;


bool faces_left(uint32_t record) { return object_byte(record, facing) != 0; }

// The angle gives just the direction; the magnitude is the object's own speed word.
void set_speed_at(uint32_t record, uint8_t walk_angle)
{
    set_velocity_from_angle(walk_angle, int16_t(object_word(record, speed)), record);
}

// The level of the object or the target: +0x03 bits 4-5.
uint8_t level_of(uint32_t record) { return uint8_t((object_byte(record, status_2) >> 4) & 3); }

// Steps 2 to 5 of the target choices, with the mode of the jump up.
void choose_target_with_jump(uint32_t record, uint16_t result_word, uint8_t jump_up_mode)
{
    random_player_pick pick = maybe_pick_random_player(record);
    // With no player found the countdown is not touched, so it resumes where it stood.
    if (pick.choice == player_choice::none) {
        face_inward_at_screen_edge(record);
        return;
    }
    uint8_t left = object_byte(record, countdown_72);
    if (left != 0) {
        set_object_byte(record, countdown_72, uint8_t(left - 1));
        // A count of 3 becomes 2 and then 1 on two calls that return here; the third makes it 0
        // and goes on to choose in the same call. A count already at 0 chooses at once.
        if (left != 1) {
            face_inward_at_screen_edge(record);
            return;
        }
    }
    set_random_countdown_16_to_64(record);
    // A blocked choice has no target of its own: no level jump, and the
    // facing below does not read the target in either blocking case.
    if (pick.choice == player_choice::picked) {
        // Levels run from 0 to 3. A lower target needs the down mark and a higher one the up mark;
        // without the matching mark, or on equal levels, the object just turns to face the target.
        uint8_t theirs = level_of(pick.target), ours = level_of(record);
        if (theirs < ours && (result_word & jump_mark_down)) {
            switch_mode_and_stop(record, 9);
            return;
        }
        if (theirs > ours && (result_word & jump_mark_up)) {
            switch_mode_and_stop(record, jump_up_mode);
            return;
        }
    }
    face_toward_target(record, pick.target);
}

} // namespace

// 224 is 256 - 32, the same slope mirrored for facing left; 160 mirrors 96 in the same way.
void set_speed_at_angle_32_by_facing(uint32_t record) { set_speed_at(record, faces_left(record) ? 224 : 32); }

void set_speed_at_angle_96_by_facing(uint32_t record) { set_speed_at(record, faces_left(record) ? 160 : 96); }

void set_speed_at_own_angle(uint32_t record)
{
    uint8_t own = object_byte(record, angle);
    // The negation wraps within a byte: an own angle of 64 becomes 192.
    set_speed_at(record, faces_left(record) ? uint8_t(0 - own) : own);
}

void set_speed_at_own_angle_pose_3(uint32_t record)
{
    set_object_pose(record, 3);
    set_speed_at_own_angle(record);
}

void set_slope_walk_32_pose_3(uint32_t record)
{
    set_object_pose(record, 3);
    set_speed_at_angle_32_by_facing(record);
}

void set_slope_walk_96_pose_3(uint32_t record)
{
    set_object_pose(record, 3);
    set_speed_at_angle_96_by_facing(record);
}

// The target is 0 unless the choice is picked, so callers must look at the choice before reading
// the target as a record.
random_player_pick maybe_pick_random_player(uint32_t record)
{
    bool scrolling_back = int8_t(read_work_byte(scroll_direction_104302)) < 0;
    if (scrolling_back || object_word(record + object_record_size, countdown_74) == 0)
        return {player_choice::blocked, 0};
    player_pick pick = pick_random_live_player();
    if (!pick.found)
        return {player_choice::none, 0};
    return {player_choice::picked, pick.head};
}

void set_random_countdown_16_to_64(uint32_t record)
{
    uint16_t number = draw_random_number(cell(cell_result));
    // The mask leaves 0, 16, 32 or 48, so the count is 16, 32, 48 or 64; a draw of 0x2B gives 0x20
    // and a count of 48.
    set_object_byte(record, countdown_72, uint8_t(16 + (number & 0x30)));
}

void start_walk_on_floor(uint32_t record, const motion_probe_record& probe, uint16_t outer_left_bound,
                         uint8_t walk_pose, void (*set_speed)(uint32_t))
{
    set_up_at_screen_edge(record, outer_left_bound);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        switch_to_mode_7(record);
        return;
    }
    // Set only once a floor is found; result 5 or no contact has already gone to mode 7.
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    if (object_byte(record, pose) != walk_pose)
        set_object_pose(record, walk_pose);
    set_speed(record);
}

void start_standing_with_target_countdown(uint32_t record)
{
    // quirk: this countdown is replaced at once, but its number is drawn.
    set_random_countdown_16_to_64(record);
    set_object_byte(record, state, 1);
    set_object_pose(record, 2);
    set_object_byte(record, countdown_72, motion_04b894::random_count(4, 8));
}

void choose_target_or_mode(uint32_t record, uint16_t result_word)
{
    // True on the last two pixels of each 32-pixel stretch: x 62 and 63 pass, 61 does not.
    if ((object_word(record, x) & 31) >= 30) {
        uint8_t r = uint8_t(draw_random_number(cell(cell_result)));
        // Of the 256 byte values, 32 try the jump down and 32 the jump up, whatever the target's
        // level. Other values, or a missing mark, fall through to the target choice.
        if (r < 32 && (result_word & jump_mark_down)) {
            switch_mode_and_stop(record, 9);
            return;
        }
        if (r >= 32 && r < 64 && (result_word & jump_mark_up)) {
            switch_mode_and_stop(record, 23);
            return;
        }
    }
    choose_target_with_jump(record, result_word, 23);
}

void choose_target_and_level_jump(uint32_t record, uint16_t result_word)
{
    choose_target_with_jump(record, result_word, 8);
}

void handle_step_ahead(uint32_t record, const motion_probe_record& probe)
{
    // A second look 72 higher: unless result 3 shows there as well, the step is left to mode 5.
    object_probe_result high = probe_ahead(record, probe, 72);
    if (!high.contact || high.code != 3) {
        switch_to_mode_5(record);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        // The marks are read from the ground under the object, not from the step. Up is tested
        // first, so a place with both marks takes mode 8.
        switch_to_mode_7(record);
    } else if (ground.result_word & jump_mark_up) {
        switch_mode_and_stop(record, 8);
    } else if (ground.result_word & jump_mark_down) {
        switch_mode_and_stop(record, 9);
    } else {
        set_object_byte(record, facing, uint8_t(object_byte(record, facing) ^ 1));
        switch_to_mode_1(record);
    }
}

void turn_at_step_ahead(uint32_t record, int16_t ahead_x, int16_t ahead_y)
{
    // The same test at 72 higher as in handle_step_ahead, but without looking for jump marks: a
    // high step always turns the object round.
    object_probe_result high = probe_object_terrain(record, ahead_x, int16_t(ahead_y + 72));
    if (high.contact && high.code == 3) {
        set_object_byte(record, facing, uint8_t(object_byte(record, facing) ^ 1));
        switch_to_mode_1(record);
    } else {
        set_mode_4_and_stop(record);
    }
}

// The sign of the y speed is not tested here, so contact while rising would land the object too.
// On result 5 it keeps moving and stays in its state.
void land_and_next_state(uint32_t record, int16_t dx, int16_t dy)
{
    cap_fall_speed(record);
    object_probe_result floor = probe_object_terrain(record, dx, dy);
    if (!floor.contact || floor.code == 5)
        return;
    raise_y(record, floor.depth);
    clear_speeds(record);
    motion_04b894::advance_state(record);
}

// Restores the height only if given the same depth that raise_y added: a step of 5 is taken back
// by adding -5.
void undo_height_step(uint32_t record, int16_t step) { raise_y(record, int16_t(0 - step)); }
