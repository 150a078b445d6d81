/*
 * Runs the volley cycles of three shooter modes. Modes 20 and 21 share a cycle that follows a
 * player, while mode 30 fires in the fixed direction 192. Each cycle arms an attack record inside
 * the rectangle, counts down, waits for an animation and then reacts to the signal bits of the
 * object. The steps hand over through the state, the sub-state and the counts +0x72 and +0x74. A
 * finished volley sets state 2, where mode 20 starts again, mode 21 changes to mode 1 and mode 30
 * to mode 0.
 */
#include "dustmoor/motion/shooters_0459aa.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/shooters_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/motion/volley_shooters_0459aa.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint32_t volley_delays_by_difficulty = 0x01593C;
constexpr uint32_t aim_time_by_difficulty = 0x01595C;
constexpr uint32_t fixed_aim_attack_record = 0x015720;
constexpr uint32_t walk_on_attack_record = 0x0156CC;
constexpr uint8_t status_layer = 0x20;
constexpr uint8_t collision_levels = 0x30;
constexpr uint8_t stream_flag_waiting = 0x01;

void draw_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}

// The ground step of modes 20 and 21: on a carrier of result 11 or 12 the
// collision level and sort byte of its kind, and its motion. On anything
// else the object neither falls nor changes mode.
void ride_carrier_with_layer(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || (ground.code != 11 && ground.code != 12))
        return;
    uint8_t levels = ground.code == 11 ? 0x20 : 0x10;
    // Both level bits are cleared before one is set, so passing from a carrier of code 11 to one
    // of code 12 changes 0x20 to 0x10 and does not leave both set.
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t r = record + k * object_record_size;
        set_object_byte(r, status_2, uint8_t((object_byte(r, status_2) & ~collision_levels) | levels));
        set_object_byte(r, draw_layer, ground.code == 11 ? 8 : 32);
    }
    apply_carrier_motion(ground.code, record, ground.carrier);
}

// The caller has already chosen its state for this frame, so state 2 is acted on in the next one.
void end_volley_20(uint32_t record)
{
    set_object_byte(record, state, 2);
    set_sub_state(record, 0);
}

// Does nothing until the object is inside the rectangle. The pause of 0 lets the first target
// search run on the next frame.
void arm_volley_20(uint32_t record)
{
    if (!is_inside_rect_04720e(record))
        return;
    // This record is kept only while the round flag and the stage number are 0 and the scroll is
    // at most 1536; from 1537 on, the status bit picks one of the other two.
    uint32_t attack = 0x0156E8;
    if (read_work_byte(round_flag_10430b) != 0 || read_work_byte(stage_number) != 0 ||
        read_work_word(map_scroll_x) > 1536)
        attack = (object_byte(record, status) & status_layer) ? 0x0156B0 : 0x015694;
    set_object_long(record, attack_record, attack);
    set_object_word(record, attack_state, 0);
    set_object_byte(record, countdown_74, rank_table_byte(aim_time_by_difficulty));
    set_object_byte(record, countdown_72, 0);
    set_sub_state(record, 1);
    // An end flag left by an earlier animation would let sub-state 3 pass too early.
    clear_animation_ended_of_three(record);
}

// Mode 21 faces the middle of the picture while it waits to arm.
void face_by_x_and_arm_volley(uint32_t record)
{
    set_byte_of_three(record, angle, object_word(record, x) < 256 ? 64 : 192);
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t r = record + k * object_record_size;
        set_object_byte(r, stream_flags, uint8_t(object_byte(r, stream_flags) | stream_flag_waiting));
    }
    arm_volley_20(record);
}

// A fresh aim, then the count: tracked again on the next frame while the
// count was 2 or more, else fired inside the rectangle.
void aim_volley_at_target(uint32_t record)
{
    player_pick target = get_target_player_object(record);
    aim_angle_toward_object(record, record, target.head);
    set_byte_of_three(record, angle, object_byte(record, aim_angle));
    set_object_pose(record, 25);
    uint8_t count = object_byte(record, countdown_74);
    set_object_byte(record, countdown_74, uint8_t(count - 1));
    if (count >= 2)
        set_sub_state(record, 1);
    else if (is_inside_rect_04720e(record))
        set_sub_state(record, 3);
    else
        end_volley_20(record);
}

// Breaking off is tested before the shot, so it wins when both signals are set. After a shot,
// signal_fire leads to another round of tracking behind a pause of 16; without it the volley waits
// for its animation to end.
void react_to_shot_flags_20(uint32_t record)
{
    if (take_signal(record, signal_broken_off)) {
        set_sub_state(record, 6);
        return;
    }
    if (!take_signal(record, signal_shot))
        return;
    clear_animation_ended_of_three(record);
    if (take_signal(record, signal_fire)) {
        set_sub_state(record, 1);
        set_object_byte(record, countdown_72, 16);
        set_object_byte(record, countdown_74, rank_table_byte(volley_delays_by_difficulty + 1));
    } else {
        set_sub_state(record, 5);
    }
}

// Sub-states 1 and 2 alternate while the target is tracked, 3 waits for the animation and 4 for
// the signals. From 4 the path returns to 1 for another shot, goes through 5 to 6 when the volley
// is done, or straight to 6 when it is broken off. The flag faces_middle changes only the wait
// before arming.
void tracking_volley(uint32_t record, bool faces_middle)
{
    switch (object_byte(record, sub_state)) {
    case 0:
        if (faces_middle)
            face_by_x_and_arm_volley(record);
        else
            arm_volley_20(record);
        break;
    case 1: count_down_and_pick_target(record, end_volley_20); break;
    case 2: aim_volley_at_target(record); break;
    case 3: advance_substate_on_anim_end(record); break;
    case 4: react_to_shot_flags_20(record); break;
    case 5: set_substate_6_on_anim_end(record); break;
    case 6: end_volley_20(record); break;
    default: break;
    }
}

// A further shot goes through sub-states 7 and 8, which count down and face left again without a
// target search. The 16 is for sub-state 5, the wait after the last shot.
void react_to_shot_flags_30(uint32_t record)
{
    if (take_signal(record, signal_broken_off)) {
        set_sub_state(record, 6);
        return;
    }
    if (!take_signal(record, signal_shot))
        return;
    clear_animation_ended_of_three(record);
    if (take_signal(record, signal_fire)) {
        set_sub_state(record, 7);
        set_object_byte(record, countdown_74, rank_table_byte(volley_delays_by_difficulty + 1));
    } else {
        set_sub_state(record, 5);
        set_object_byte(record, countdown_74, 16);
    }
}

void face_left_for_volley(uint32_t record)
{
    set_sub_state(record, 3);
    set_object_byte(record, aim_angle, 192);
    set_byte_of_three(record, angle, 192);
}

} // namespace

// This step and the aiming step each take one from +0x74, so a tracking round costs two counts and
// two frames. From 6 the aims see 5, 3 and 1, and the third goes on to fire. The count must start
// at 1 or more, since 0 wraps to 255. The callback lets each engine end the volley in its own way.
void count_down_and_pick_target(uint32_t record, void (*end_volley)(uint32_t))
{
    uint8_t pause = object_byte(record, countdown_72);
    if (pause != 0) {
        set_object_byte(record, countdown_72, uint8_t(pause - 1));
        if (pause != 1)
            return;
    }
    set_object_byte(record, countdown_74, uint8_t(object_byte(record, countdown_74) - 1));
    target_nearest_player(record);
    if (object_byte(record, target_player) != 0)
        set_sub_state(record, 2);
    else
        end_volley(record);
}

void motion_0459aa_mode_20(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_0459aa_mode_20_state_0(record, probe); break;
    case 1:
        // The carrier's motion comes first, so the aim starts from the object's position after it.
        ride_carrier_with_layer(record, probe);
        tracking_volley(record, false);
        break;
    case 2: // the next volley with the same attack record, without the rectangle test
        ride_carrier_with_layer(record, probe);
        set_object_byte(record, countdown_74, rank_table_byte(aim_time_by_difficulty));
        set_object_byte(record, state, 1);
        set_sub_state(record, 1);
        set_object_byte(record, countdown_72, 0);
        break;
    default: break;
    }
}

// Also serves mode 21, whose later states do not probe for a carrier.
void motion_0459aa_mode_20_state_0(uint32_t record, motion_probe_record& probe)
{
    restore_layer_bit_from_flags(record);
    draw_step(record, probe);
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    set_object_pose(record, 24);
    ride_carrier_with_layer(record, probe);
}

void motion_0459aa_mode_21(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    draw_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: motion_0459aa_mode_20_state_0(record, probe); break;
    case 1: tracking_volley(record, true); break;
    case 2: leave_volley_for_walk(record, probe); break;
    default: break;
    }
}

void leave_volley_for_walk(uint32_t record, motion_probe_record& /*probe*/)
{
    set_byte_of_three(record, angle, leftward(record) ? 0xC0 : 0x40);
    // The bit 0x40 makes the count at least 64, whatever random_count gives.
    set_object_byte(record, countdown_72, uint8_t(random_count(2, 0) | 0x40));
    set_object_byte(record, mode, 1);
    set_object_byte(record, state, 0);
    set_object_word(record, countdown_74, 0); // the speed words stay
}

void motion_0459aa_mode_30(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    draw_step(record, probe);
    switch (object_byte(record, state)) {
    case 0: stand_in_pose(record, probe, 30, false); break;
    case 1: fixed_aim_volley_cycle(record, probe); break;
    case 2: // on in mode 0 with the next attack record armed
        set_object_byte(record, mode, 0);
        set_object_byte(record, state, 0);
        set_sub_state(record, 0);
        set_object_long(record, attack_record, walk_on_attack_record);
        set_object_word(record, attack_state, 0);
        break;
    default: break;
    }
}

// The first shot takes sub-states 0 to 4 in order; a further one takes 7 and 8 and rejoins at 3.
// The end goes through 5 and 6 to state 2, or straight from 4 to 6 when the volley is broken off.
void fixed_aim_volley_cycle(uint32_t record, motion_probe_record& /*probe*/)
{
    uint8_t step = object_byte(record, sub_state);
    switch (step) {
    case 0:
        if (!is_inside_rect_04720e(record))
            return;
        set_object_long(record, attack_record, fixed_aim_attack_record);
        set_object_word(record, attack_state, 0);
        set_object_byte(record, countdown_74, 1);
        set_sub_state(record, 1);
        break;
    case 1:
    case 7:
        if (count_down_74(record))
            set_sub_state(record, uint8_t(step + 1));
        break;
    case 2: face_left_for_volley(record); break;
    case 3: advance_substate_on_anim_end(record); break;
    case 4: react_to_shot_flags_30(record); break;
    case 5:
        // The count is reached only once the animation has ended, so the two waits follow each
        // other instead of overlapping.
        if (animation_ended(record) && count_down_74(record))
            set_sub_state(record, 6);
        break;
    case 6:
        set_object_byte(record, state, 2);
        set_sub_state(record, 0);
        break;
    case 8:
        set_object_pose(record, 30);
        face_left_for_volley(record);
        break;
    default: break;
    }
}
