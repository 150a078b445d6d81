/*
 * Drives a rider's aiming, throwing, object-turning and timed steps as a state machine on the
 * action byte. A call runs one step, chosen by the switch in run_player_action or by the code
 * table in run_player_action_routine. A step hands over by writing the action byte, directly or
 * through next_action, and a later call picks up from there. Waits rest on the upper or body hold
 * byte reaching 0, on the aim hold word or on the sequence timer. The steps also share status
 * bits, such as 0x1000, which is set as upper pose 17 starts and cleared when the aim ends.
 */
#include "dustmoor/riders/player_actions.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// Nonzero covers a pose still counting down and one hidden by bit 7. Steps that wait on this go on
// only once the script has come to an entry with hold 0.
bool upper_pose_held(uint32_t main) { return player_byte(main, player_upper_hold) != 0; }
// Chooses between two sets of upper poses: 28 instead of 19, 26 instead of 17, and the high word
// of a pose pair instead of the low one.
bool paired_poses(uint32_t main) { return (player_byte(main, player_pose_flags) & 0x02) != 0; }
bool scrolling_back() { return (read_work_byte(scroll_direction_104302) & 0x80) != 0; }

void clear_burst(uint32_t main)
{
    set_player_byte(main, player_burst_pair, 0);
    set_player_byte(main, player_burst_count, 0);
}

// The timer byte - 1; true when it passed from 1 to 0.
bool timer_ran_out(uint32_t main)
{
    // A timer set to 16 gives true on the 16th call. One that is already 0 wraps to 255 and gives
    // false, so the timer must be set before the step that counts it.
    const uint8_t timer = player_byte(main, player_sequence_timer);
    set_player_byte(main, player_sequence_timer, uint8_t(timer - 1));
    return timer == 1;
}

// The aim hold word - 1; true when it passed from 1 to 0.
bool aim_hold_ran_out(uint32_t main)
{
    // Counts like the timer byte, but a hold of 0 wraps to 0xFFFF. The usual 120 runs out on the
    // 120th call.
    const uint16_t hold = player_word(main, player_aim_hold);
    set_player_word(main, player_aim_hold, uint16_t(hold - 1));
    return hold == 1;
}

// Actions 3, 4, 10 and 11 of the switch: waits for the status word, then ends
// the aim pose.
void wait_and_restore(uint32_t main)
{
    const uint16_t s = player_status(main);
    if (s & 0x087C)
        return;
    // finish_aim_when_idle tests the wider mask 0x2C7F, so this path can still wait on bits
    // 0x2000, 0x0400 and 0x0003.
    if (!(s & status_crouching)) {
        finish_aim_when_idle(main);
        return;
    }
    and_status(main, uint16_t(~status_crouching));
    // The current offset has to be applied before the next line replaces it with 0xFFDF, which is
    // -33 as a signed word.
    apply_player_height_offset(main);
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
}

void raise_upper(uint32_t main)
{
    next_action(main);
    start_player_default_pose(main);
    start_player_upper_pose(main, paired_poses(main) ? 28 : 19);
}

// The pose pair of the direction code, read as the board reads it: past the
// table's copy the program data at the address.
uint32_t direction_pose_pair(uint32_t main)
{
    return program_table_element(animation_pairs_055b30, player_byte(main, player_direction_code));
}

void aim_pair(uint32_t main)
{
    and_status(main, 0xEFFF);
    pose_player_straight_aim(main);
    const uint32_t pair = direction_pose_pair(main);
    reapply_saved_pose_plain(main, uint16_t(paired_poses(main) ? pair >> 16 : pair));
    end_aim_action(main);
}

// Returns the rider to action 0, for which the switch does nothing, and loads a fresh aim hold of
// 120. The default pose is started before the pose for the rider's index.
void end_stance_poses(uint32_t main)
{
    start_player_default_pose(main);
    pose_by_rider_index(main);
    set_player_word(main, player_aim_hold, 120);
    set_player_byte(main, player_action, 0);
    set_player_byte(main, player_stance_in_use, 0);
    set_player_byte(main, player_aim_step, 0);
}

} // namespace

void run_player_action(uint32_t main)
{
    // Actions 2, 5 and 9 do nothing until the upper hold byte is 0; the other steps make their own
    // tests.
    switch (player_byte(main, player_action)) {
    case 1: run_player_aim_direction(main, true); break;
    case 2:
        if (!upper_pose_held(main))
            run_player_aim_action(main);
        break;
    case 3:
    case 4:
    case 10:
    case 11: wait_and_restore(main); break;
    case 5:
        if (!upper_pose_held(main))
            raise_upper(main);
        break;
    case 6: player_action_054410(main); break;
    case 8: player_action_054458(main); break;
    case 9:
        if (!upper_pose_held(main))
            aim_pair(main);
        break;
    case 12: set_player_action_13(main); break;
    case 13: count_down_action_timer(main); break;
    case 14: set_player_action_timer_16(main); break;
    case 15: player_step_action_15(main); break;
    case 16: set_player_action_timer_32(main); break;
    case 17: finish_player_action_sequence(main); break;
    default: break; // 0, 7, 18 and 19-255: nothing
    }
}

void run_player_actions_and_aim(uint32_t main)
{
    // Runs before the action byte is read, so an action it starts is carried out in the same call.
    check_shoot_press(main);
    run_player_action_routine(main);
}

void run_player_action_routine(uint32_t main)
{
    uint32_t& work = *cell(cell_work);
    // Only the low byte of the work cell takes the action number. Both cells keep their new values
    // after the jump.
    work = (work & 0xFFFFFF00u) | player_byte(main, player_action);
    *cell(cell_object_address) = main;
    jump_through_code_table(code_table_053e76);
}

// 0x053F14
void player_action_053f14(uint32_t main) { run_player_aim_direction(main, false); }

// 0x05424E
void player_action_05424e(uint32_t main)
{
    if (!upper_pose_held(main))
        run_player_aim_action(main);
}

// 0x05428E
void player_action_05428e(uint32_t main)
{
    if (scrolling_back()) {
        finish_aim_when_idle(main);
        return;
    }
    if (!aim_hold_ran_out(main))
        return;
    // A burst count of 3 goes to 2 and fires, then to 1 and fires, then to 0, where only input bit
    // 0x10 still held keeps the aim going. With no burst the input bit alone decides.
    const uint8_t burst = player_byte(main, player_burst_count);
    bool fire = false;
    if (burst != 0) {
        set_player_byte(main, player_burst_count, uint8_t(burst - 1));
        fire = burst != 1;
    }
    if (!fire && !(player_byte(main, player_held_inputs) & 0x10)) {
        end_aim_action(main);
        return;
    }
    const uint8_t stance = uint8_t(player_status(main));
    if ((stance & 0x40) && !(stance & 0x01) && player_byte(main, player_aim_angle) != 0)
        reset_player_pose_with_height(main);
    set_player_byte(main, player_upper_hold, 0);
    set_player_byte(main, player_action, 1);
}

// 0x054306
void player_action_054306(uint32_t main)
{
    if (scrolling_back()) {
        if (!(player_contact(main) & contact_carried))
            finish_aim_when_idle(main);
        return;
    }
    // The hold is counted last, so it stands still while the direction code is not 2 or 6 or while
    // one of the 0xAC7F status bits is set.
    const uint8_t code = player_byte(main, player_direction_code);
    if (code != 2 && code != 6)
        return;
    if (player_status(main) & 0xAC7F)
        return;
    if (!aim_hold_ran_out(main))
        return;
    clear_burst(main);
    and_status(main, 0xEFFF);
    start_player_default_pose(main);
    update_player_stance_pose(main);
}

// 0x0543F8
void player_action_0543f8(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    next_action(main);
    start_player_default_pose(main);
    reapply_pose_bit1(main, 19);
}

// 0x054410
void player_action_054410(uint32_t main)
{
    if (!upper_pose_held(main))
        end_stance_poses(main);
}

// 0x054436
void player_action_054436(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    // Keeps the stance the pose began in, as start_upper_pose_17 does; end_stance_poses sets it
    // back to 0.
    set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
    next_action(main);
    set_player_status(main, player_status(main) | 0x1000);
    start_player_default_pose(main);
    reapply_pose_bit1(main, 17);
}

// 0x054458
void player_action_054458(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    and_status(main, 0xEFFF);
    clear_burst(main);
    start_player_default_pose(main);
    update_player_stance_pose(main);
}

// 0x054468
void player_action_054468(uint32_t main)
{
    if (upper_pose_held(main))
        return;
    // Same course as aim_pair, except that the whole pose pair is passed on and the choice of half
    // is left to reapply_pose_by_flag.
    and_status(main, 0xEFFF);
    pose_player_straight_aim(main);
    reapply_pose_by_flag(main, direction_pose_pair(main));
    end_aim_action(main);
}

// 0x054496
void player_action_054496(uint32_t main)
{
    if (player_status(main) & 0x2000) {
        // The throw comes first because it ends in next_action; the stance reset then puts the
        // action back to 0. In the other order the action would be left advanced.
        throw_held_object(main);
        reset_player_stance(main);
        return;
    }
    if (player_byte(main, player_body_hold) == 0)
        throw_held_object(main);
}

// 0x054568
void player_action_054568(uint32_t main)
{
    const uint16_t s = player_status(main);
    if (s & 0x2000) {
        reset_player_stance(main);
        return;
    }
    if (player_byte(main, player_body_hold) != 0) {
        // While the body pose is still held, the low word of the work cell takes the status word
        // and the action stays as it is.
        uint32_t& work = *cell(cell_work);
        work = (work & 0xFFFF0000u) | s;
        return;
    }
    // `s` was read before this, so the tests below still see the status as it was on entry.
    and_status(main, 0xFCFF);
    set_player_byte(main, player_held_object_flag, 0);
    set_player_byte(main, player_stance_in_use, 0);
    if (s & status_crouching) {
        and_status(main, uint16_t(~status_crouching));
        apply_player_height_offset(main);
        // Only when the low four input bits are exactly 8 does the rider go straight into a new
        // crouch. That path returns early and skips end_stance_poses.
        if ((player_byte(main, player_held_inputs) & 0x0F) == 8) {
            start_player_crouch(main);
            return;
        }
        reset_player_pose_with_height(main);
    } else if (!(s & 0x0402)) {
        apply_player_height_offset(main);
        reset_player_pose_with_height(main);
    } else {
        // With 0x0400 or 0x0002 set the pose is chosen before the height offset is applied, the
        // reverse of the branch above.
        pose_player_by_direction(main);
        apply_player_height_offset(main);
    }
    end_stance_poses(main);
}

// 0x0545EC
void player_action_0545ec(uint32_t main)
{
    const uint32_t operated = player_long(main, player_carrier);
    const uint8_t state = object_byte(operated, type_state);
    uint32_t& result = *cell(cell_result);
    // Only state 2 lets the rider turn the object. States 0 and 1 give result 1, and states above
    // 2 give 0.
    if (state != 2) {
        result = state < 2 ? 1 : 0;
        return;
    }
    result = 0;
    and_status(main, 0xFDFF);
    // The signed step moves direction and aim together, wrapping at 256. The turn stops only on an
    // exact match: aim 60 with step 4 and target 64 gives 64, and the step becomes 0.
    const int8_t step = int8_t(player_byte(main, player_turn_step));
    set_player_byte(main, player_direction, uint8_t(player_byte(main, player_direction) + step));
    const uint8_t aim = uint8_t(player_byte(main, player_aim_angle) + step);
    set_player_byte(main, player_aim_angle, aim);
    if (aim == player_byte(main, player_turn_target))
        set_player_byte(main, player_turn_step, 0);
    set_object_byte(operated, angle, aim);
    set_object_byte(operated, pose, 0);
    set_object_byte(operated, stream_flags, 0);
    // One bit for each rider number: number 2 gives 1 << 2 = 4.
    set_object_byte(operated, operated_power, uint8_t(1u << (player_byte(main, player_number) & 3)));
    if (!(player_byte(main, player_held_inputs) & 0x10)) {
        pose_player_by_phase_angle(main);
        return;
    }
    set_object_byte(operated, type_state, 3);
    set_player_status(main, player_status(main) | 0x0200);
    // The high four bits pick one of sixteen entries: aim 0x47 takes entry 4. Its first word holds
    // the flip and sprite bits, its second the pose.
    const uint32_t k = aim >> 4;
    set_flip_and_sprite_byte(main, uint16_t(program_table_field(player_first_group_angle_poses, k, 0, 2)));
    start_player_pose(main, uint16_t(program_table_field(player_first_group_angle_poses, k, 2, 2)));
    reapply_saved_pose_blink(main);
    next_action(main);
    set_player_byte(main, player_sequence_timer, 4);
}

// Does nothing while a 0x2C7F bit is set, so the caller has to try again on later frames until the
// rider is idle.
void finish_aim_when_idle(uint32_t main)
{
    if (player_status(main) & 0x2C7F)
        return;
    clear_burst(main);
    and_status(main, 0xEFFF);
    start_player_default_pose(main);
    update_player_stance_pose(main);
}

// Clears both bits that start_upper_pose_17 sets (0x1000 and 0x0200) and leaves action 4. In
// run_player_action that action waits for the status bits and then restores the pose.
void end_aim_action(uint32_t main)
{
    clear_burst(main);
    and_status(main, 0xEDFF);
    if (player_status(main) & status_on_platform)
        set_player_byte(main, player_aim_step, 0);
    set_player_word(main, player_aim_hold, 120);
    set_player_byte(main, player_action, 4);
}

void pose_player_straight_aim(uint32_t main)
{
    // Only aim angle 0 gets the special poses, 70 with status 0x0400 or 0x0002 and 69 without.
    // Other angles take the default pose and keep status bit 0x80.
    if (player_byte(main, player_aim_angle) != 0) {
        start_player_default_pose(main);
        return;
    }
    reapply_player_pose_default(main, (player_status(main) & 0x0402) ? 70 : 69);
    and_status(main, 0xFF7F);
}

void throw_held_object(uint32_t main)
{
    const uint32_t held = player_long(main, player_held_object);
    const uint8_t n = player_byte(main, player_number) & 3;
    // The low four bits become the thrower's bit alone, so marks of other riders are dropped,
    // while the high four bits stay.
    set_object_byte(held, contact_2, uint8_t((object_byte(held, contact_2) & 0xF0) | (1u << n)));
    set_object_byte(held, type_state, 3);
    const pose_pick pick = pick_pose_by_status(player_status(main));
    const bool left = (player_byte(main, player_flip) & 0x10) != 0;
    // The start offset and the x speed have opposite signs: with flip bit 0x10 set the object
    // starts at +18 with speed -0x300, otherwise at -18 with +0x300.
    set_object_word(held, x, uint16_t(player_word(main, x) + (left ? 18 : -18)));
    set_object_word(held, y, uint16_t(player_word(main, y) + pick.part_value));
    set_object_byte(held, angle, left ? 192 : 64);
    set_object_word(held, x_accel, 0);
    // 0xFFC0 is -64, so a y speed of 0x0400 (1024) falls to 0 after 16 steps if it is added once a
    // step.
    set_object_word(held, y_accel, 0xFFC0);
    set_object_word(held, x_speed, left ? 0xFD00 : 0x0300);
    set_object_word(held, y_speed, 0x0400);
    set_player_byte(main, player_held_object_flag, player_byte(main, player_held_object_flag) | 0x80);
    // Pose 0 from the pick means that the current body pose is kept.
    if (pick.pose != 0)
        start_player_pose(main, pick.pose);
    next_action(main);
}

void start_player_action_1(uint32_t main)
{
    set_player_byte(main, player_upper_hold, 0);
    set_player_byte(main, player_action, 1);
    const uint8_t stance = uint8_t(player_status(main));
    // The body pose is refreshed only with 0x40 set and 0x10 clear; refresh_player_pose then
    // leaves a crouching rider alone.
    if ((stance & 0x40) && !(stance & 0x10))
        refresh_player_pose(main);
}

void refresh_player_pose(uint32_t main)
{
    const uint16_t s = player_status(main);
    if (s & status_crouching)
        return;
    const bool up = player_byte(main, player_aim_angle) == 0;
    uint16_t pose;
    // Either bit of 0x0402 selects poses 70 and 20 and leaves the aim step alone. Without them the
    // poses are 69 and 1, and the aim step and bit 0x80 are cleared.
    if (s & 0x0402) {
        pose = up ? 70 : 20;
    } else {
        and_status(main, 0xFF7F);
        set_player_byte(main, player_aim_step, 0);
        pose = up ? 69 : 1;
    }
    rebuild_player_pose(main, pose, 0);
}

void start_upper_pose_17(uint32_t main)
{
    start_player_default_pose(main);
    start_player_upper_pose(main, paired_poses(main) ? 26 : 17);
    set_player_status(main, player_status(main) | 0x1200);
    set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
}

void set_hit_timer_180(uint32_t main)
{
    set_player_byte(main, player_show_countdown, 180);
    hide_player_block(main);
}

void reset_player_stance(uint32_t main)
{
    // Clears status bits 0x0200, 0x0100 and 0x0001 before end_stance_poses chooses the new poses.
    and_status(main, 0xFCFE);
    set_player_byte(main, player_held_object_flag, 0);
    set_player_byte(main, player_stance_in_use, 0);
    end_stance_poses(main);
    *cell(cell_work) = 0;
}

// Starts a timed sequence that the steps below carry on through next_action. Action 12 takes one
// call, 13 counts 48, 14 takes one and 15 counts 16, so the new body pose starts on the 66th call.
void set_player_action_13(uint32_t main)
{
    set_player_byte(main, player_action, 13);
    set_player_byte(main, player_sequence_timer, 48);
}

void count_down_action_timer(uint32_t main)
{
    if (timer_ran_out(main))
        next_action(main);
}

void set_player_action_timer_16(uint32_t main)
{
    set_player_byte(main, player_sequence_timer, 16);
    next_action(main);
}

void player_step_action_15(uint32_t main)
{
    if (!timer_ran_out(main))
        return;
    next_action(main);
    // Only rider kind 3 on stage 4 gets pose 118; every other pairing gets 53.
    const bool kind_3_stage_4 = player_byte(main, player_kind) == 3 && read_work_byte(stage_number) == 4;
    start_player_pose(main, kind_3_stage_4 ? 118 : 53);
    reapply_saved_pose_blink(main);
}

void set_player_action_timer_32(uint32_t main)
{
    // Waits for the body pose started by the step before to reach an entry with hold 0, and only
    // then starts the last count of 32.
    if (player_byte(main, player_body_hold) != 0)
        return;
    set_player_byte(main, player_sequence_timer, 32);
    next_action(main);
}

void finish_player_action_sequence(uint32_t main)
{
    if (!timer_ran_out(main))
        return;
    // Written once, when the last count runs out. The action then moves on past 17, where the
    // switch has no step, so the sequence rests.
    write_work_byte(riders_walk_done, 1);
    next_action(main);
}
