/*
 * Runs the shooting behaviour of objects that stand, ride a carrier, fire a volley on the ground
 * or interrupt a vertical move. The mode handlers first check for a kill and run the draw step,
 * then branch on the state byte; the states that shoot share one sequence, stepped by the
 * sub-state byte and varied by a small constant description. That sequence arms the attack, aims
 * several times, waits for signals in the object's record and finally advances the state. All
 * progress lives in the object's records, so each call does one step and the next frame picks it
 * up from there.
 */
#include "dustmoor/motion/shooters_04b894.h"

#include "dustmoor/motion/landed_modes_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

// Difficulty tables of two bytes a rank.
constexpr uint32_t shot_counts = 0x015ABC;         // first byte: the first volley, second: a further one
constexpr uint32_t stand_and_shoot_waits = 0x01595C;

// The first mask belongs to the byte `status`, the other two to `status_2`.
constexpr uint8_t status_layer = 0x20;
constexpr uint8_t status_2_layer = 0x40;
constexpr uint8_t collision_levels = 0x30;

// What tells one mode's shooter sequence from another's.
struct shooter_kind {
    uint32_t attack_record;         // armed in sub-state 0
    uint32_t attack_record_type_31; // the same for a type-0x31 object
    uint8_t aim_pose;               // when the aim turns the object
    uint8_t shot_pose;              // when a shot is reported
    bool arms_inside_only;          // sub-state 0 waits while the object is outside the rectangle
};
// Modes 10 and 24 use the standing kind and mode 27 the vertical one. The riding kind differs from
// the standing one only in its wait for the rectangle.
constexpr shooter_kind standing_shooter{0x015800, 0x015854, 25, 26, false};
constexpr shooter_kind riding_shooter{0x015800, 0x015854, 25, 26, true};
constexpr shooter_kind vertical_shooter{0x01581C, 0x015870, 28, 29, false};

// Loads everything the later sub-states count on. With +0x72 at 0, the first aim waits for the
// animation's end alone, while a further volley gets a delay of its own in handle_flags_with_pose.
void arm_shooter_by_difficulty(uint32_t record, const shooter_kind& kind)
{
    bool four_records = int8_t(object_byte(record, type)) == four_record_type;
    set_object_long(record, attack_record, four_records ? kind.attack_record_type_31 : kind.attack_record);
    set_object_word(record, attack_state, 0); // the attack runner arms the record afresh
    set_object_byte(record, countdown_74, rank_table_byte(shot_counts));
    set_object_byte(record, countdown_72, 0);
    set_sub_state(record, 1);
}

void aim_and_fire_countdown(uint32_t record)
{
    if (!aim_wait_over(record))
        return;
    // quirk: the count falls here and again at the aim, two a pass; with no
    // live player it falls every frame without the sub-state moving on.
    set_object_byte(record, countdown_74, uint8_t(object_byte(record, countdown_74) - 1));
    target_nearest_player(record);
    // Sub-state 2 looks the target up without testing the number, so 0 must not get past this
    // point.
    if (object_byte(record, target_player) != 0)
        set_sub_state(record, 2);
}

// The aim at the target player with the turning pose, then the count.
void aim_with_pose(uint32_t record, uint8_t pose)
{
    player_pick target = get_target_player_object(record);
    aim_angle_toward_object(record, record, target.head);
    uint8_t aim = object_byte(record, aim_angle);
    // The pose is set only when the direction changes; an object that already faces its target
    // keeps the animation it has.
    if (aim != object_byte(record, angle)) {
        set_byte_of_chain(record, angle, aim);
        set_object_pose(record, pose);
    }
    // The test uses the count before this decrement. With 4 loaded and a player found at once,
    // sub-state 1 leaves 3 and the aim reads 3; the next pass leaves 1, the aim reads 1 and the
    // aiming ends after two aims. A loaded 3 also gives two, with 2 and then 0 read; the byte then
    // wraps to 255 and is loaded again before the next volley.
    uint8_t count = object_byte(record, countdown_74);
    set_object_byte(record, countdown_74, uint8_t(count - 1));
    if (count > 1)
        set_sub_state(record, 1);
    else if (is_inside_rect_04720e(record))
        set_sub_state(record, 3);
    else
        next_state_clear_substate(record); // the last aim outside fires nothing
}

void aim_at_nearest_player(uint32_t record) { aim_with_pose(record, 25); }
void aim_at_nearest_player_pose_28(uint32_t record) { aim_with_pose(record, 28); }

// What the attack runner reported, with the shot's pose.
void handle_flags_with_pose(uint32_t record, uint8_t pose)
{
    // Tested first, so a broken-off attack ends the sequence even if a shot was reported in the
    // same frame. The other two bits are then left as they are.
    if (take_signal(record, signal_broken_off)) {
        next_state_clear_substate(record);
        return;
    }
    // Without a shot the fire bit is not taken either; it stays set until a frame that also
    // reports a shot.
    if (!take_signal(record, signal_shot))
        return;
    set_object_pose(record, pose);
    // A further volley goes back to the aim, not to sub-state 0, so the attack record is not armed
    // again. The 16 holds the aim back for 15 calls; the sixteenth goes on to the animation test.
    // Without the fire bit the sequence runs out through sub-states 5 and 6.
    if (take_signal(record, signal_fire)) {
        set_sub_state(record, 1);
        set_object_byte(record, countdown_72, 16);
        set_object_byte(record, countdown_74, rank_table_byte(shot_counts + 1));
    } else {
        set_sub_state(record, 5);
    }
}

void handle_shooter_flags(uint32_t record) { handle_flags_with_pose(record, 26); }
void handle_shooter_flags_pose_29(uint32_t record) { handle_flags_with_pose(record, 29); }

// One step of the shooter sequence by the sub-state +0x75.
void run_shooter_sequence(uint32_t record, const shooter_kind& kind)
{
    // The sub-state is read once a call, so a step that changes it takes effect at the next call.
    switch (object_byte(record, sub_state)) {
    case 0:
        // A rider outside the rectangle stays in sub-state 0 and tests again at each call. Once
        // armed, it meets the rectangle again only at the last aim.
        if (!kind.arms_inside_only || is_inside_rect_04720e(record))
            arm_shooter_by_difficulty(record, kind);
        break;
    case 1: aim_and_fire_countdown(record); break;
    case 2:
        // Only 28 here and 29 below are told apart; a kind with any other value gets poses 25 and
        // 26.
        if (kind.aim_pose == 28)
            aim_at_nearest_player_pose_28(record);
        else
            aim_at_nearest_player(record);
        break;
    case 3: advance_substate_on_anim_end(record); break;
    case 4:
        if (kind.shot_pose == 29)
            handle_shooter_flags_pose_29(record);
        else
            handle_shooter_flags(record);
        break;
    case 5: set_substate_6_on_anim_end(record); break;
    case 6: next_state_clear_substate(record); break;
    default: break;
    }
}

// The hit check and the draw-bits step at the ground point; false on a kill.
bool check_and_draw(uint32_t record, const motion_probe_record& probe)
{
    // A caller must return on false: its state code would otherwise go on writing state and pose
    // over the dying object.
    if (enter_dying_if_killed(record))
        return false;
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    return true;
}

// Level again (64 or 192, keeping left or right) in the chain's records.
void level_direction(uint32_t record)
{
    // For example 0x20 and 0x70 both become 0x40, and 0xE0 becomes 0xC0.
    set_byte_of_chain(record, angle, uint8_t((object_byte(record, angle) & leftward_bit) | 0x40));
}

// +0x03's collision levels and +0x06 in the chain's records.
void set_ride_layers(uint32_t record, uint8_t levels, uint8_t layer, bool fourth_too)
{
    for (uint32_t k = 0; k < (fourth_too ? 4u : 3u); ++k) {
        uint32_t r = record + k * object_record_size;
        // Only bits 4-5 are replaced: 0x71 with levels 0x10 gives 0x51. `levels` must stay within
        // those two bits, or it would set others as well.
        set_object_byte(r, status_2, uint8_t((object_byte(r, status_2) & ~collision_levels) | levels));
        set_object_byte(r, draw_layer, layer);
    }
}

} // namespace

void motion_04b894_mode_10(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_10_state_0(record, probe); break;
    case 1:
        // The wait counts only inside the rectangle and pauses outside it. State 0 loads 1, so the
        // first shooting starts on the first frame inside; later rounds use the wait from state 3.
        if (is_inside_rect_04720e(record)) {
            // quirk: a wait byte of 0 counts 255, 254 ... and waits 256 frames.
            uint8_t wait = object_byte(record, countdown_74);
            set_object_byte(record, countdown_74, uint8_t(wait - 1));
            if (wait == 1) {
                set_object_byte(record, state, 2);
                set_object_pose(record, 24);
            }
        }
        break;
    // The sequence leaves by advancing the state to 3, which loads the next wait and returns to
    // state 1. Both states use +0x74, for the wait and then for the aims; arming reloads it in
    // between.
    case 2: run_shooter_sequence(record, standing_shooter); break;
    case 3:
        set_object_byte(record, countdown_74, rank_table_byte(stand_and_shoot_waits));
        set_object_pose(record, 10);
        set_object_byte(record, state, 1);
        break;
    default: break;
    }
}

void motion_04b894_mode_10_state_0(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    // The fall mode has been set by now, so nothing below may overwrite its state.
    if (!ground.contact)
        return;
    set_object_byte(record, state, 1);
    set_object_byte(record, countdown_74, 1);
    set_sub_state(record, 0);
    raise_y(record, ground.depth);
    copy_direction_to_fourth_record(record);
    set_object_pose(record, 10);
}

void motion_04b894_mode_11_state_0(uint32_t record, motion_probe_record& probe)
{
    restore_layer_bit_from_flags(record);
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    copy_direction_to_fourth_record(record);
    set_object_pose(record, 24);
    // The rider already follows its carrier in the set-up frame, not one frame later.
    ride_carrier_step(record, probe);
}

void motion_04b894_mode_11_state_1(uint32_t record, motion_probe_record& probe)
{
    ride_carrier_step(record, probe);
    run_shooter_sequence(record, riding_shooter);
}

void ride_carrier_step(uint32_t record, motion_probe_record& probe)
{
    // Mode 11 trusts the link and cannot lose its carrier here; the other modes must find theirs
    // under the ground point each time. Of the ground results only 11 and 12 carry, and the height
    // step is not applied for either.
    if (object_byte(record, mode) == 11) {
        // Every frame, without a probe: the carrier linked in the second
        // record. quirk: a link of 0 reads the program data at 0x40.
        uint32_t carrier = object_long(record + object_record_size, type_data) & 0xFFFFFF;
        apply_carrier_motion(11, record, carrier);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact)
        return;
    // Result 11 changes three records even for type 0x31; result 12 includes that type's fourth
    // record.
    if (ground.code == 11)
        set_ride_layers(record, 0x20, 0x08, false);
    else if (ground.code == 12)
        set_ride_layers(record, 0x10, 0x20, int8_t(object_byte(record, type)) == four_record_type);
    else
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
}

void leave_carrier_into_walk(uint32_t record, motion_probe_record& /*probe*/)
{
    level_direction(record);
    // The random part is 0 to 63, so the countdown lies between 64 and 127.
    set_object_byte(record, countdown_72, random_count(2, 64));
    set_object_byte(record, mode, 1);
    set_object_byte(record, state, 0);
    // A word write: it clears the count and also the sub-state in the byte after it.
    set_object_word(record, countdown_74, 0);
}

void motion_04b894_mode_24(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_24_state_0(record, probe); break;
    case 1: motion_04b894_mode_24_state_1(record, probe); break;
    case 2: motion_04b894_mode_24_state_2(record, probe); break;
    default: break;
    }
}

void motion_04b894_mode_24_state_0(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    raise_y(record, ground.depth);
    copy_direction_to_fourth_record(record);
    set_object_pose(record, 24);
}

void motion_04b894_mode_24_state_1(uint32_t record, motion_probe_record& probe)
{
    // The ground is probed again on every frame of the volley, so the object follows its height,
    // and losing it drops the object out of the sequence at whatever sub-state it had reached.
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
    raise_y(record, ground.depth);
    run_shooter_sequence(record, standing_shooter);
}

void motion_04b894_mode_24_state_2(uint32_t record, motion_probe_record& probe)
{
    // Done before the probe, so a falling object is level too. Bit 7 survives, and the slope
    // choice below still sees left or right. The countdown becomes 32 to 95.
    level_direction(record);
    set_object_byte(record, countdown_72, random_count(2, 32));
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    apply_carrier_motion(ground.code, record, ground.carrier);
    switch (ground.code) { // the y word stays as it is
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: check_step_ahead_results_3_6(record, probe); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_17(record); break;
    case 6: switch_to_mode_5(record); break;
    case 8: switch_to_mode_38(record); break;
    default:
        // Above 15 no mode is chosen: state 2 runs again next frame and draws a new countdown.
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

void motion_04b894_mode_27(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_27_state_0(record, probe); break;
    case 1: motion_04b894_mode_27_state_1(record, probe); break;
    case 2: motion_04b894_mode_27_state_2(record, probe); break;
    default: break;
    }
}

void motion_04b894_mode_27_state_0(uint32_t record, motion_probe_record& /*probe*/)
{
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    // The aim overwrites the direction during the volley, so the old one is kept in `angle_2`
    // until state 2. Nothing in between may write that byte.
    set_object_byte(record, angle_2, object_byte(record, angle));
    set_byte_of_chain(record, angle, 112);
    set_object_pose(record, 27);
}

void motion_04b894_mode_27_state_1(uint32_t record, motion_probe_record& /*probe*/)
{
    run_shooter_sequence(record, vertical_shooter);
}

void motion_04b894_mode_27_state_2(uint32_t record, motion_probe_record& /*probe*/)
{
    uint8_t saved = object_byte(record, angle_2);
    // The saved direction alone picks the mode: 0 returns to 12, any other value to 13. No ground
    // is probed in mode 27, so the object does not fall while it shoots.
    set_object_byte(record, mode, saved != 0 ? 13 : 12); // back to the vertical move it came from
    set_object_byte(record, state, 0);
    set_byte_of_chain(record, angle, saved);
}

void restore_layer_bit_from_flags(uint32_t record)
{
    // Cleared first, then set again only if bit 6 of `status_2` is set: 0x28 becomes 0x08 without
    // that bit and stays 0x28 with it.
    uint8_t status_bits = uint8_t(object_byte(record, status) & ~status_layer);
    set_object_byte(record, status, status_bits);
    if (object_byte(record, status_2) & status_2_layer)
        set_object_byte(record, status, uint8_t(status_bits | status_layer));
}

void next_state_clear_substate(uint32_t record)
{
    advance_state(record);
    // The shooter sequence has to start at 0 to arm. Left at 6, mode 10 would come back to state 2
    // and leave it at once without a shot.
    set_sub_state(record, 0);
}
