/*
 * Drives shooters that stand, fire a volley of aimed shots and then walk off, rest or arm again.
 * The state byte picks the frame's handler. In state 1 the sub-state byte steps through the
 * volley: 0 arms the attack record, 1 waits and picks a target, 2 aims, 3 and 4 wait for the
 * animation and the attack runner's signals, 7 and 8 lead back to 3 for another shot, 5 and 6 wind
 * down. The volley_member argument carries the differing poses, delays and endings. Several waits
 * share the countdown +0x74, so it must be loaded before a later step counts it.
 */
#include "dustmoor/motion/volley_shooters_0459aa.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/point_in_rectangle.h"
#include "dustmoor/motion/shooters_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

// Two bytes a difficulty rank: the delay before the first aim, before a further one.
constexpr uint32_t volley_delays_by_difficulty = 0x01593C;
// Only the second byte of a rank is read here, as mode 10's delay before a further aim.
constexpr uint32_t aim_time_by_difficulty = 0x01595C;

constexpr uint8_t status_layer = 0x20;
constexpr uint8_t status_2_volley = 0x10;
constexpr int8_t type_of_other_records = 6;
// Mode 43 probes both points this far up, whatever the probe record says.
constexpr int16_t mode_43_probe_y = 37;

bool first_round_of_stage_0()
{
    return read_work_byte(round_flag_10430b) == 0 && read_work_byte(stage_number) == 0;
}

bool of_type_6(uint32_t record) { return int8_t(object_byte(record, type)) == type_of_other_records; }

// The early part of the first round overrides the type: there a scroll of 1536 still gives
// 0x015704, while 1537 falls through to the choice by type.
uint32_t attack_record_24(uint32_t record)
{
    if (first_round_of_stage_0() && read_work_word(map_scroll_x) <= 1536)
        return 0x015704;
    return of_type_6(record) ? 0x015694 : 0x0156CC;
}

// The order of the tests is the priority: the layer bit beats the stage, and the stage beats the
// type. In the first round of stage 0 the type is not looked at: scroll 2304 gives 0x015678 and
// 2305 gives 0x015624.
uint32_t attack_record_27(uint32_t record)
{
    if (object_byte(record, status) & status_layer)
        return 0x015640;
    if (first_round_of_stage_0())
        return read_work_word(map_scroll_x) > 2304 ? 0x015624 : 0x015678;
    return of_type_6(record) ? 0x015624 : 0x01565C;
}

uint32_t attack_record_43(uint32_t record) { return of_type_6(record) ? 0x01573C : 0x015758; }

// The attack record armed afresh and the first delay.
void arm(uint32_t record, uint32_t attack, uint8_t delay)
{
    set_object_long(record, attack_record, attack);
    set_object_word(record, attack_state, 0); // the attack runner arms the record afresh
    set_object_byte(record, countdown_74, delay);
    // Leaving sub-state 0 keeps the callers from arming again on the next frame, which would
    // reload the delay before it could run out.
    set_sub_state(record, 1);
}

// The target player's angle into +0x28; true while the object is inside the
// rectangle of 0x04720E.
bool aim_at_target(uint32_t record)
{
    // The aim angle is written before the rectangle test, so it changes even when the answer is
    // false. The object itself turns only when the caller goes on to turn_to_aim.
    player_pick target = get_target_player_object(record);
    aim_angle_toward_object(record, record, target.head);
    return is_inside_rect_04720e(record);
}

void turn_to_aim(uint32_t record) { set_byte_of_three(record, angle, object_byte(record, aim_angle)); }

uint32_t further_delay_table(volley_member member)
{
    return member == volley_member::stand_10 ? aim_time_by_difficulty + 1 : volley_delays_by_difficulty + 1;
}

// The pose that ends a volley (mode 43 keeps its pose).
void end_pose(uint32_t record, volley_member member)
{
    switch (member) {
    case volley_member::stand_10: set_object_pose(record, 10); break;
    case volley_member::walk_24: set_object_pose(record, 26); break;
    case volley_member::rest_27: set_object_pose(record, 28); break;
    case volley_member::walk_43: break;
    }
}

void rest_after_volley_pose(uint32_t record, volley_member member)
{
    set_sub_state(record, 6);
    end_pose(record, member);
}

// The volley gives up: the walkers walk, mode 10 re-arms, modes 27-29 rest.
void give_up(uint32_t record, volley_member member)
{
    // Used before the first shot, when there is no target or the object is outside the rectangle.
    // Only modes 27-29 go through an end pose here; once a shot has been fired, the other members
    // do too, by way of rest_after_volley_pose.
    switch (member) {
    case volley_member::stand_10: set_sub_state(record, 0); break;
    case volley_member::walk_24:
    case volley_member::walk_43: stop_volley_and_walk(record); break;
    case volley_member::rest_27: rest_after_volley_pose(record, member); break;
    }
}

// Sub-state 1: the first delay, then the target.
void first_delay_and_target(uint32_t record, volley_member member)
{
    if (member == volley_member::rest_27) {
        if (!animation_ended(record))
            return;
        // The count starts only after the pose has ended, so the two waits add up. A non-zero flag
        // skips the count altogether and leaves +0x74 as it is.
        if (read_work_byte(object_flag_104317) == 0 && !count_down_74(record))
            return;
    } else if (!count_down_74(record)) {
        return;
    }
    // Set before the target check because give_up writes its own sub-state over it; the other way
    // round would undo the giving up.
    set_sub_state(record, 2);
    target_nearest_player(record);
    if (object_byte(record, target_player) == 0) {
        give_up(record, member);
        return;
    }
    if (member == volley_member::stand_10) {
        // Keeps only the left or right side of the old angle and drops any tilt left by an earlier
        // aim.
        set_byte_of_three(record, angle, uint8_t((object_byte(record, angle) & leftward_bit) | 0x40));
        set_object_pose(record, 25);
        // Counted by first_aim from the next frame on: 15 calls fail and the 16th aims.
        set_object_byte(record, countdown_74, 16);
    }
}

// Sub-state 2: the first aim.
void first_aim(uint32_t record, volley_member member)
{
    // The other members load no second count. Theirs has normally run down to 0 by now, and
    // counting it once more would wrap it to 255.
    if (member == volley_member::stand_10 && !count_down_74(record))
        return;
    if (!aim_at_target(record)) {
        give_up(record, member);
        return;
    }
    set_sub_state(record, 3);
    turn_to_aim(record);
    switch (member) {
    case volley_member::stand_10: set_object_pose(record, 25); break;
    case volley_member::walk_43: set_object_pose(record, 43); break;
    // These keep their pose, so the old end mark must go; otherwise sub-state 3 would pass at once
    // instead of waiting for the next end.
    case volley_member::walk_24:
    case volley_member::rest_27: clear_animation_ended_of_three(record); break;
    }
}

// Sub-state 4: what the attack runner reported. quirk: bit 1 wins over bit 0
// and leaves bit 0 set for the next time.
void react_to_shot_flags(uint32_t record, volley_member member)
{
    if (take_signal(record, signal_broken_off)) {
        rest_after_volley_pose(record, member);
        return;
    }
    if (!take_signal(record, signal_shot))
        return;
    // Sub-state 5 waits for an animation end, which has to be a new one after the shot.
    clear_animation_ended_of_three(record);
    // A fire signal along with the shot means that another aim follows, through sub-states 7 and
    // 8; without it the volley winds down.
    if (take_signal(record, signal_fire)) {
        set_sub_state(record, 7);
        set_object_byte(record, countdown_74, rank_table_byte(further_delay_table(member)));
    } else {
        set_sub_state(record, 5);
    }
}

// Sub-state 6: the end of the volley once the pose has played.
void end_of_volley(uint32_t record, volley_member member)
{
    if (!animation_ended(record))
        return;
    switch (member) {
    case volley_member::stand_10: set_sub_state(record, 0); break;
    case volley_member::walk_24:
    case volley_member::walk_43: stop_volley_and_walk(record); break;
    case volley_member::rest_27:
        // Back to the rest state of modes 27 and 28, where wait_rest_countdown counts the value
        // drawn here.
        set_object_byte(record, state, 2);
        set_sub_state(record, 0);
        set_object_byte(record, countdown_74, uint8_t(random_in_range(96, 240)));
        break;
    }
}

// Sub-state 8: a further aim.
void re_aim(uint32_t record, volley_member member)
{
    // Shots have already been fired, so leaving the rectangle ends the volley through its end pose
    // instead of give_up.
    if (!aim_at_target(record)) {
        rest_after_volley_pose(record, member);
        return;
    }
    turn_to_aim(record);
    uint8_t pose_aimed = 25;
    if (member == volley_member::walk_43)
        pose_aimed = 43;
    else if (member == volley_member::rest_27)
        pose_aimed = 29;
    set_object_pose(record, pose_aimed);
    // Closes the loop: sub-state 3 waits for this pose to end before the signals are read again.
    set_sub_state(record, 3);
}

// The ground under a standing shooter; without contact the fall (mode 7 level).
bool stand_on_ground(uint32_t record, const motion_probe_record& probe, bool rides)
{
    // False means that the object has already been switched to the fall, so callers must return
    // without writing state, sub-state or pose.
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return false;
    if (rides)
        apply_carrier_motion(ground.code, record, ground.carrier);
    raise_y(record, ground.depth);
    return true;
}

// Modes 27-29: armed only inside the rectangle.
void run_resting_volley(uint32_t record, bool (*inside)(uint32_t))
{
    // The rectangle gates only the arming. A volley under way goes on outside it, though each aim
    // still makes its own test in aim_at_target.
    if (object_byte(record, sub_state) != 0) {
        run_volley_steps(record, volley_member::rest_27);
        return;
    }
    if (!inside(record))
        return;
    arm(record, attack_record_27(record), rank_table_byte(volley_delays_by_difficulty));
    // The first delay waits for the animation to end, and an end left from before would let it
    // through at once.
    clear_animation_ended_of_three(record);
}

// State 0 runs once, then 1 and 2 alternate. None of them probes the ground, so nothing here makes
// these shooters fall.
void run_mode_27_or_28(uint32_t record, motion_probe_record& probe, bool (*inside)(uint32_t))
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: stand_for_volley_27(record, probe); break;
    case 1: run_resting_volley(record, inside); break;
    case 2: wait_rest_countdown(record, probe); break;
    default: break;
    }
}

} // namespace

void clear_animation_ended_of_three(uint32_t record)
{
    for (uint32_t k = 0; k < 3; ++k)
        clear_animation_ended(record + k * object_record_size);
}

void stand_in_pose(uint32_t record, const motion_probe_record& probe, uint8_t pose, bool rides)
{
    if (!stand_on_ground(record, probe, rides))
        return;
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    set_object_pose(record, pose);
}

bool count_down_74(uint32_t record)
{
    // quirk: a count of 0 wraps to 255, a wait of 256 frames.
    uint8_t count = object_byte(record, countdown_74);
    // The old value is tested, so a count of n ends on the nth call: 3 gives false, false, true.
    set_object_byte(record, countdown_74, uint8_t(count - 1));
    return count == 1;
}

void run_volley_steps(uint32_t record, volley_member member)
{
    switch (object_byte(record, sub_state)) {
    case 1: first_delay_and_target(record, member); break;
    case 2: first_aim(record, member); break;
    case 3: advance_substate_on_anim_end(record); break;
    case 4: react_to_shot_flags(record, member); break;
    case 5:
        if (animation_ended(record))
            rest_after_volley_pose(record, member);
        break;
    case 6: end_of_volley(record, member); break;
    case 7:
        if (!count_down_74(record))
            break;
        set_sub_state(record, 8);
        // The nearest player is picked again for each further shot, so the target can change
        // within a volley. With none left, the sub-state 8 just set is replaced by 6.
        target_nearest_player(record);
        if (object_byte(record, target_player) == 0)
            rest_after_volley_pose(record, member);
        break;
    case 8: re_aim(record, member); break;
    default: break;
    }
}

void stop_volley_and_walk(uint32_t record)
{
    // The side is read from the angle that the last aim left, so the object walks off the way it
    // was shooting.
    set_byte_of_three(record, angle, leftward(record) ? 192 : 64);
    advance_state(record);
    set_sub_state(record, 0);
    set_object_byte(record, countdown_72, random_count(2, 32));
}

void motion_0459aa_mode_24(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    switch (object_byte(record, state)) {
    case 0: stand_in_pose(record, probe, 24, true); break;
    case 1: motion_0459aa_mode_24_state_1(record, probe); break;
    case 2: walk_by_terrain_result(record, probe); break;
    default: break;
    }
}

void motion_0459aa_mode_24_state_1(uint32_t record, motion_probe_record& probe)
{
    // Checked on each frame of the volley too: when the ground goes, the fall takes over and the
    // volley is dropped where it stands.
    if (!stand_on_ground(record, probe, true))
        return;
    if (object_byte(record, sub_state) == 0)
        arm(record, attack_record_24(record), rank_table_byte(volley_delays_by_difficulty));
    else
        run_volley_steps(record, volley_member::walk_24);
}

// Picks the walking mode from the ground's result code. Codes 1 and 2 are the two slopes, and the
// side the object faces decides between modes 3 and 4, in opposite ways for the two.
void walk_by_terrain_result(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
    switch (ground.code) {
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: check_step_ahead_with_jump_flags(record, probe); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_17(record); break;
    case 6: break;
    case 8: switch_to_mode_38(record); break;
    default:
        // Takes in 0, 7 and 9-15, which start the level walk. A code of 16 or more changes
        // nothing, so the object stays in this state and probes again next frame.
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

void motion_0459aa_mode_27(uint32_t record, motion_probe_record& probe)
{
    run_mode_27_or_28(record, probe, is_inside_rect_04720e);
}

void stand_for_volley_27(uint32_t record, motion_probe_record& /*probe*/)
{
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) | status_2_volley));
    // Applies to the first two records only; the third gets 0x20 on every stage.
    uint8_t front = read_work_byte(stage_number) == 4 ? 0x20 : 0x40;
    set_object_byte(record, sprite_attributes + 1, front);
    set_object_byte(record + object_record_size, sprite_attributes + 1, front);
    set_object_byte(record + 2 * object_record_size, sprite_attributes + 1, 0x20);
    // Must come before the test below, which reads the bit it restores. With the bit set, all
    // three records then get 0x20 over the values just written.
    restore_layer_bit_from_flags(record);
    if (object_byte(record, status) & status_layer) {
        set_byte_of_three(record, draw_layer, 1);
        set_byte_of_three(record, sprite_attributes + 1, 0x20);
    }
    set_object_pose(record, 27);
}

void wait_rest_countdown(uint32_t record, motion_probe_record& /*probe*/)
{
    if (read_work_byte(object_flag_104317) == 0 && !count_down_74(record))
        return;
    // The pose is not set again, so the next volley begins in the resting pose 28 and not in 27.
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
}

void motion_0459aa_mode_28(uint32_t record, motion_probe_record& probe)
{
    // Only the arming uses this other rectangle; the aims still test the one of 0x04720E.
    run_mode_27_or_28(record, probe, is_inside_rect_04721e);
}

void motion_0459aa_mode_43(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    // Written before the draw bits and the ground probes, which both take their offsets from this
    // record.
    probe.ground_y_offset = mode_43_probe_y;
    probe.ahead_y_offset = mode_43_probe_y;
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    switch (object_byte(record, state)) {
    case 0: stand_in_pose(record, probe, 43, false); break;
    case 1: motion_0459aa_mode_43_state_1(record, probe); break;
    case 2: {
        // Reached after the volley and left within one frame, since both branches switch the mode.
        // The plain probe is used because contact alone is not enough: any ground other than code
        // 5 also leads to the fall.
        object_probe_result ground = probe_ground(record, probe);
        if (ground.contact && ground.code == 5)
            switch_to_mode_17(record);
        else
            switch_to_mode_7_level(record);
        break;
    }
    default: break;
    }
}

void motion_0459aa_mode_43_state_1(uint32_t record, motion_probe_record& probe)
{
    if (!stand_on_ground(record, probe, false))
        return;
    if (object_byte(record, sub_state) == 0)
        arm(record, attack_record_43(record), 1); // the target is picked on the next frame
    else
        run_volley_steps(record, volley_member::walk_43);
}
