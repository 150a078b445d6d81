/*
 * Plays out an object's death as a small state machine for each handler address. Each
 * death_behaviour function holds a table of steps, and run_state calls the one that the record's
 * state byte selects. The common path is a hit reaction that sets a pose, a launch or fall once
 * the pose's animation has ended, a landing, and a blink that frees the record. Progress is kept
 * in the object record alone: steps move the state on themselves and leave the pose, the speeds
 * and the count at +0x74 for the steps after them.
 */
#include "dustmoor/behaviours/death_handlers.h"

#include "dustmoor/behaviours/blink_away_steps.h"
#include "dustmoor/behaviours/death_steps.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/motion/jumps_0490e6.h"
#include "dustmoor/motion/kind_4_contact.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/objects/score_awards.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

using state_step = void (*)(uint32_t record, motion_probe_record& probe);

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t can_be_hit = 0xC0;
constexpr uint16_t mark_pass_through = 0x400;
constexpr uint8_t sound_hit = 63;
constexpr uint8_t sound_fall = 32;
// The blink step also runs on count 0, so where blink_records counts, 63 gives 64 frames.
constexpr uint16_t blink_frames = 63;

// The state's step; a state beyond the last does nothing.
template <size_t n>
void run_state(uint32_t record, motion_probe_record& probe, const state_step (&steps)[n])
{
    // One step runs per call, so a step that changes the state has its successor run at the next
    // dispatch, not in the same frame.
    uint8_t s = object_byte(record, state);
    if (s < n && steps[s] != nullptr)
        steps[s](record, probe);
}

// The struck_by byte packs two values: the low four bits are the kind of hit, and bit 7 is set
// when the shot flew leftward. 0x83 is thus kind 3 from a leftward shot.
uint8_t hit_kind(uint32_t record) { return uint8_t(object_byte(record, struck_by) & 0x0F); }

// Facing away from the shot: 1 (left) when the shot flew rightward.
uint8_t facing_away_from_shot(uint32_t record) { return uint8_t(((object_byte(record, struck_by) >> 7) & 1) ^ 1); }

void clear_killed_bit(uint32_t record)
{
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
}

// Unlike switch_mode_and_stop, this leaves the speeds as they are. The new mode's handler starts
// at the next dispatch.
void set_mode_and_state_0(uint32_t record, uint8_t new_mode)
{
    set_object_byte(record, mode, new_mode);
    set_object_byte(record, state, 0);
}

// Writes the records at +0x80 and +0x100; the main record's own byte is left alone.
void set_byte_of_parts(uint32_t record, uint32_t offset, uint8_t value)
{
    set_object_byte(record + object_record_size, offset, value);
    set_object_byte(record + 2 * object_record_size, offset, value);
}

// With a floor at the ground point, a random number of 96 or more lets the
// flight pass through floors marked 0x400 (sub-state 4) down to the height
// byte +0x74 of the y word's band.
void choose_pass_through(uint32_t record, const motion_probe_record& probe)
{
    // Cleared before the probe, so that without a floor, or with a low random number, the flight
    // starts in sub-state 0.
    set_object_byte(record, sub_state, 0);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact)
        return;
    // Values 96 to 255 go on, 160 of the 256. The number is drawn only after a floor is found, so
    // moving the draw ahead of the contact test would change how many numbers are taken.
    if (uint8_t(draw_random_number(cell(cell_result))) <= 95)
        return;
    // The floor found must itself carry the mark for sub-state 4; the height byte below is written
    // either way.
    set_object_byte(record, sub_state, (ground.result_word & mark_pass_through) ? 4 : 0);
    int16_t y_word = int16_t(object_word(record, y));
    // A y of 120 gives 30, then 24, then 6; a y of 24 gives 0, and one of 0 gives -2, stored as
    // 0xFE. The blink steps count a word at this same offset, so the count has to be written
    // afresh before they run.
    set_object_byte(record, countdown_74, uint8_t(int16_t((y_word >> 2) - 6) >> 2));
}

// The knock-back set-up: next state, the killed bit cleared, stopped, facing
// away from the shot, the pass-through choice, sound 63 and pose 19.
void knock_back(uint32_t record, const motion_probe_record& probe)
{
    // Moves on to the launch state, which waits for the animation of the pose set at the end here.
    // The facing is written now because launch_knock_back later takes its side from it.
    advance_state(record);
    clear_killed_bit(record);
    clear_speeds(record);
    set_object_byte(record, facing, facing_away_from_shot(record));
    choose_pass_through(record, probe);
    queue_sound_code(sound_hit);
    set_object_pose(record, 19);
}

// The hit reaction's start: the priority step and the ground probe, whose
// contact byte decides a hit of kind 4.
uint8_t hit_reaction_start(uint32_t record, const motion_probe_record& probe)
{
    // The priority step runs before the probe, and the probe is made whatever the kind of hit;
    // callers decide whether the contact byte matters.
    priority_step(record, probe);
    return kind_4_contact_byte(probe_ground(record, probe));
}

// The knock-back launch: at 240 (16 facing left) at speed 768.
void launch_knock_back(uint32_t record)
{
    // Angles are bytes with 256 to the full turn, so 16 (256 - 240) is the mirror image of 240.
    launch_with_gravity(object_byte(record, facing) != 0 ? uint8_t(256 - 240) : 240, 768, record);
}

// Clears the top two bits of the contact byte and keeps the lower six.
void make_unhittable(uint32_t record)
{
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & ~can_be_hit));
}

// 0x01E1CE state 0.
void death_01e1ce_state_0(uint32_t record, motion_probe_record& probe)
{
    // Taken before anything else changes the record; the value counts only for a hit of kind 4.
    uint8_t v = hit_reaction_start(record, probe);
    // The choice is set to 0 once its script has been started, so the same choice does not start
    // it twice.
    if (object_byte(record, script_choice) != 0) {
        start_chosen_object_script(record);
        set_object_byte(record, script_choice, 0);
    }
    // Done ahead of the choice by kind, so both the mode switches and the knock-back leave the
    // object with these bits clear.
    make_unhittable(record);
    uint8_t k = hit_kind(record);
    // Kind 3 goes to mode 34, kind 4 to mode 35 only when the contact byte is not 0, and kind 5 to
    // mode 36. A kind 4 hit without contact is knocked back like the remaining kinds. The mode
    // switches do not clear the killed bit; knock_back does.
    if (k == 3 || (k == 4 && v != 0) || k == 5) {
        queue_sound_code(sound_hit);
        set_mode_and_state_0(record, k == 3 ? 34 : k == 4 ? 35 : 36);
        return;
    }
    knock_back(record, probe);
}

// Once the hit pose has run: the next state, the ended bits of two records
// cleared; true then.
bool launch_due(uint32_t record, const motion_probe_record& probe)
{
    // Runs on each waiting frame too, so the priority follows the map while the pose plays.
    priority_step(record, probe);
    if (!animation_ended(record))
        return false;
    advance_state(record);
    // A stale ended bit would make a later wait on the animation finish at once.
    clear_animation_ended_of_two(record);
    return true;
}

void death_01e1ce_state_1(uint32_t record, motion_probe_record& probe)
{
    if (!launch_due(record, probe))
        return;
    if (hit_kind(record) == 5)
        launch_diagonal_by_facing(record);
    else
        launch_knock_back(record);
}

void death_02003a_state_0(uint32_t record, motion_probe_record& probe)
{
    // The contact byte is not used here: a hit of kind 4 is knocked back whether or not there is
    // ground. The call is still needed for its priority step.
    hit_reaction_start(record, probe);
    make_unhittable(record);
    // Only kind 3 leaves for another mode, and without queuing sound 63, unlike in 0x01E1CE.
    if (hit_kind(record) == 3) {
        set_mode_and_state_0(record, 34);
        return;
    }
    knock_back(record, probe);
}

void death_02003a_state_1(uint32_t record, motion_probe_record& probe)
{
    if (!launch_due(record, probe))
        return;
    if (hit_kind(record) == 5) {
        // quirk: only the thrown kind scores here.
        award_score_for_object(record);
        launch_diagonal_by_facing(record);
    } else {
        launch_knock_back(record);
    }
}

void death_0204e4_state_0(uint32_t record, motion_probe_record& probe)
{
    // Does the work of knock_back with a score award added, pose 23 in place of 19 and no sound.
    // The kind of hit is not looked at.
    advance_state(record);
    clear_killed_bit(record);
    clear_speeds(record);
    award_score_for_object(record);
    set_object_byte(record, facing, facing_away_from_shot(record));
    choose_pass_through(record, probe);
    set_object_pose(record, 23);
}

void death_01e6b8_state_1(uint32_t record, motion_probe_record& probe)
{
    // The launch of 0x0204E4 without its score award.
    if (launch_due(record, probe))
        launch_diagonal_by_facing(record);
}

void death_0204e4_state_1(uint32_t record, motion_probe_record& probe)
{
    if (!launch_due(record, probe))
        return;
    // quirk: the score is awarded a second time at the launch.
    award_score_for_object(record);
    launch_diagonal_by_facing(record);
}

void start_death_pose_20(uint32_t record, motion_probe_record& /*probe*/)
{
    next_state_clear_hit_flag(record);
    // Bit 7 of the shot picks the side: 0x83 gives direction 0xC0, 0x03 gives 0x40. Only the two
    // parts get it; the main record's direction is not written here.
    set_byte_of_parts(record, angle, uint8_t((object_byte(record, struck_by) & 0x80) | 0x40));
    set_object_pose(record, 20);
}

void prioritise_then_pose_20(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    start_death_pose_20(record, probe);
}

void hop_after_part_animation(uint32_t record, motion_probe_record& /*probe*/)
{
    // The wait is on the first part's animation, not on the main record's.
    uint32_t part_1 = record + object_record_size;
    if (!animation_ended(part_1))
        return;
    advance_state(record);
    clear_animation_ended(part_1);
    clear_animation_ended(record + 2 * object_record_size);
    // The side comes from the main record's direction, not from the parts': 0 launches at 16, any
    // other value at the mirrored 240.
    launch_with_gravity(object_byte(record, angle) != 0 ? 240 : 16, 320, record);
}

void prioritise_then_hop(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    hop_after_part_animation(record, probe);
}

void death_01c574_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    next_state_clear_hit_flag(record);
    // The same direction rule as in start_death_pose_20, but here the main record gets it as well
    // as one part.
    uint8_t d = uint8_t((object_byte(record, struck_by) & 0x80) | 0x40);
    set_object_byte(record, angle, d);
    // A part_follower other than 0 selects the part at +0x80 and pose 12; 0 selects the part at
    // +0x100 and pose 6.
    bool first = object_byte(record, part_follower) != 0;
    set_object_byte(record + (first ? 1 : 2) * object_record_size, angle, d);
    set_object_pose(record, first ? 12 : 6);
}

// Once the death pose has run: the next state, the ended bits of the record
// and its part cleared; true then.
bool death_pose_over(uint32_t record)
{
    // Callers act only on true, which comes once: the state has moved on by then and the ended
    // bits are cleared for the next wait.
    if (!animation_ended(record))
        return false;
    advance_state(record);
    clear_anim_end_with_part(record);
    return true;
}

void death_01c574_state_1(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    // Gravity is set only when the pose is over, so this handler adds no fall while the pose still
    // plays.
    if (death_pose_over(record))
        set_object_word(record, y_accel, gravity);
}

void death_01c96a_state_1(uint32_t record, motion_probe_record& /*probe*/)
{
    if (!death_pose_over(record))
        return;
    // The main record and the one after it change layer together as the fall begins.
    set_object_byte(record, draw_layer, 2);
    set_object_byte(record + object_record_size, draw_layer, 2);
    set_object_word(record, y_accel, gravity);
}

void death_01c96a_state_3(uint32_t record, motion_probe_record& /*probe*/)
{
    cap_fall_speed(record);
    // Negative y speeds are downward, as y grows upward; while the object rises or hangs still it
    // cannot land.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    bool high_floor = read_work_byte(stage_number) == 1;
    // The comparison is signed, so a y already below 16 still lands. On stage number 1 a y of 121
    // gives 105 and falls on, while 120 gives 104 and lands; elsewhere the limit is a y of 24.
    if (int16_t(object_word(record, y) - 16) > (high_floor ? 104 : 8))
        return;
    // Puts the object exactly on the landing height, since a fast fall can pass it within one
    // frame.
    set_object_word(record, y, high_floor ? 120 : 24);
    clear_speeds(record);
    clear_anim_end_with_part(record);
    // The next state is 4, which the table of 0x01C96A does not have, so run_state does nothing
    // from then on.
    advance_state(record);
}

void death_01c500_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    next_state_clear_hit_flag(record);
    // The pose depends on part_follower as in 0x01C574, but no direction is written.
    set_object_pose(record, object_byte(record, part_follower) != 0 ? 11 : 5);
}

void death_01c500_state_1(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    if (!animation_ended(record))
        return;
    clear_anim_end_with_part(record);
    advance_state(record);
    // The count must be in place when the state moves on, as the blink starts from whatever the
    // word holds.
    set_object_word(record, countdown_74, blink_frames);
}

// The pose is a template argument so that each instance has the plain state_step signature and
// fits in a step table.
template <uint8_t pose_number>
void death_pose_then_free(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    next_state_clear_hit_flag(record);
    set_object_pose(record, pose_number);
}

void free_after_animation(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    // The record is freed as soon as the animation ends, without a blink, so no further state is
    // needed.
    if (animation_ended(record))
        free_record_and_sprite(record);
}

void draw_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
}

void death_0203aa_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    clear_killed_bit(record);
    award_score_for_object(record);
    object_probe_result ground = probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    // Without a floor the object goes to state 1 and falls. With one, adding 2 skips the fall and
    // goes straight to the landing pose of state 2.
    if (!ground.contact) {
        advance_state(record);
        set_object_word(record, y_accel, gravity);
        return;
    }
    // quirk: on a carrier of result 11 the state stays 0, and the next frame
    // awards the score again.
    if (ground.code != 11)
        set_object_byte(record, state, uint8_t(object_byte(record, state) + 2));
    // Lifts the object by the depth the probe reports, so that it stands on the floor, and then
    // stops it.
    raise_y(record, ground.depth);
    clear_speeds(record);
}

// The fall onto the floor under the ground point is engine 0x0490e6's.
void death_0203aa_state_1(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    motion_0490e6_mode_7_state_1(record, probe);
}

void death_0203aa_state_2(uint32_t record, motion_probe_record& probe)
{
    draw_step(record, probe);
    set_object_pose(record, 21);
    advance_state(record);
    queue_sound_code(sound_fall);
    // The ride is kept up on each frame of lying on the ground, so that a moving carrier takes the
    // body along.
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
}

void death_01e668_state_2(uint32_t record, motion_probe_record& probe)
{
    // Stands in for death_0203aa_state_2: pose 22, no sound, no ride on this frame, and three
    // records moved to layer 2.
    draw_step(record, probe);
    set_object_pose(record, 22);
    advance_state(record);
    set_byte_of_three(record, draw_layer, 2);
}

void death_0203aa_state_3(uint32_t record, motion_probe_record& probe)
{
    draw_step(record, probe);
    // The blink count is set on the frame the animation ends; the ride below goes on whether or
    // not it has ended.
    if (animation_ended(record)) {
        advance_state(record);
        set_object_word(record, countdown_74, blink_frames);
    }
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
}

void death_0203aa_state_4(uint32_t record, motion_probe_record& probe)
{
    // The draw bits come first because the blink may free the record in the same call.
    draw_step(record, probe);
    blink_away_on_ground(record, probe);
}

void death_01e582_state_4(uint32_t record, motion_probe_record& probe)
{
    // Differs from death_0203aa_state_4 in the blink alone, which here checks the chain length
    // before hiding the second record.
    draw_step(record, probe);
    blink_away_on_ground_with_part(record, probe);
}

void blink_with_part(uint32_t record, motion_probe_record& probe)
{
    // Passes on the ground x only; the callee puts -16 in place of the probe's ground y.
    move_and_blink_away_with_part(record, uint16_t(probe.ground_x_offset));
}

} // namespace

// 0x01C500
void death_behaviour_01c500(uint32_t record, motion_probe_record& probe)
{
    // The position in the table is the state number, so steps that add 1 or 2 to the state depend
    // on this order.
    static const state_step steps[] = {death_01c500_state_0, death_01c500_state_1, blink_away_moving};
    run_state(record, probe, steps);
}

// 0x01C574
void death_behaviour_01c574(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_01c574_state_0, death_01c574_state_1, death_01c574_state_2,
                                       death_01c574_state_3, blink_away_moving};
    run_state(record, probe, steps);
}

// 0x01C716
void death_behaviour_01c716(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {prioritise_then_pose_20, prioritise_then_hop, death_01c716_state_2,
                                       death_01c716_state_3, blink_away_parts};
    run_state(record, probe, steps);
}

// 0x01C8C8
void death_behaviour_01c8c8(uint32_t record, motion_probe_record& probe)
{
    // Only two states: the pose, then the wait that frees the record. 0x01C8F4 is the same with
    // pose 28 for 16.
    static const state_step steps[] = {death_pose_then_free<16>, free_after_animation};
    run_state(record, probe, steps);
}

// 0x01C8F4
void death_behaviour_01c8f4(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_pose_then_free<28>, free_after_animation};
    run_state(record, probe, steps);
}

// 0x01C96A
void death_behaviour_01c96a(uint32_t record, motion_probe_record& probe)
{
    // quirk: after state 3 the object rests where it is and is never freed.
    static const state_step steps[] = {death_01c574_state_0, death_01c96a_state_1, bounce_and_switch_scroll_pair,
                                       death_01c96a_state_3};
    run_state(record, probe, steps);
}

// 0x01CA3C
void death_behaviour_01ca3c(uint32_t record, motion_probe_record& probe)
{
    // The first two steps are those of 0x01C716 without their priority step, and the blink is the
    // same.
    static const state_step steps[] = {start_death_pose_20, hop_after_part_animation, bounce_at_height_152,
                                       land_at_height_152, blink_away_parts};
    run_state(record, probe, steps);
}

// 0x01E1CE
void death_behaviour_01e1ce(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_01e1ce_state_0, death_01e1ce_state_1, death_flight_step,
                                       death_landing_step, blink_with_part};
    run_state(record, probe, steps);
}

// 0x01E582
void death_behaviour_01e582(uint32_t record, motion_probe_record& probe)
{
    // Shares states 0 to 3 with 0x0203AA; only the blink differs. 0x01E668 replaces state 2 as
    // well.
    static const state_step steps[] = {death_0203aa_state_0, death_0203aa_state_1, death_0203aa_state_2,
                                       death_0203aa_state_3, death_01e582_state_4};
    run_state(record, probe, steps);
}

// 0x01E668
void death_behaviour_01e668(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_0203aa_state_0, death_0203aa_state_1, death_01e668_state_2,
                                       death_0203aa_state_3, death_01e582_state_4};
    run_state(record, probe, steps);
}

// 0x01E6B8
void death_behaviour_01e6b8(uint32_t record, motion_probe_record& probe)
{
    // Starts as 0x0204E4 does, but its launch awards no score and it ends in the blink that takes
    // only the ground x.
    static const state_step steps[] = {death_0204e4_state_0, death_01e6b8_state_1, death_flight_step,
                                       death_landing_step, blink_with_part};
    run_state(record, probe, steps);
}

// 0x02003A
void death_behaviour_02003a(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_02003a_state_0, death_02003a_state_1, death_flight_step,
                                       death_landing_step, move_and_blink_away};
    run_state(record, probe, steps);
}

// 0x0203AA
void death_behaviour_0203aa(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_0203aa_state_0, death_0203aa_state_1, death_0203aa_state_2,
                                       death_0203aa_state_3, death_0203aa_state_4};
    run_state(record, probe, steps);
}

// 0x0204E4
void death_behaviour_0204e4(uint32_t record, motion_probe_record& probe)
{
    static const state_step steps[] = {death_0204e4_state_0, death_0204e4_state_1, death_flight_step,
                                       death_landing_step, move_and_blink_away};
    run_state(record, probe, steps);
}
