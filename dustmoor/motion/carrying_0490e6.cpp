/*
 * Lets an object pick up a platform object, carry it and throw it towards a player. The pick-up
 * check starts mode 25, whose states stand the object on the floor, store the load's address in
 * the carrier's type_data and hand over to mode 24, or to mode 1 when nothing was taken. Mode 24
 * stands, runs a throw cycle stepped by sub_state, then walks. Progress is kept in the record
 * between frames, and countdown_74 serves two waits of the cycle, so it has to be loaded before
 * the sub-state that counts it down.
 */
#include "dustmoor/motion/carrying_0490e6.h"

#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/motion/walks_0490e6.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr uint8_t surface_kind_carriable = 9;
constexpr uint8_t contact_platform = 0x10;
constexpr uint8_t status_shown = 0x80;
constexpr uint8_t type_state_taken = 2;
constexpr uint8_t type_state_thrown = 3;
constexpr uint8_t type_state_not_throwable = 5;
// The records the look-out searches for a platform object, every 0x80 bytes.
constexpr uint32_t look_out_first = 0x180900;
constexpr uint16_t look_out_reach = 96;
constexpr int16_t throw_speed = 960;

// A surface-kind-9 platform object at the ground point (0 none).
uint32_t carriable_platform_at_ground(uint32_t record, const motion_probe_record& probe)
{
    // A hit of another surface kind gives 0 just as a miss does, so callers need a single test.
    box_object_hit hit = find_platform_object_at_point(probe.ground_x_offset, probe.ground_y_offset, record);
    return hit.found && hit.surface_kind == surface_kind_carriable ? hit.record : 0;
}

void clear_status_bit(uint32_t record, uint8_t bit)
{
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~bit));
}

void clear_animation_ended_of_three(uint32_t record)
{
    for (uint32_t k = 0; k < 3; ++k)
        clear_animation_ended(record + k * object_record_size);
}

void next_sub_state(uint32_t record) { set_sub_state(record, uint8_t(object_byte(record, sub_state) + 1)); }

// Sub-states 4-6: the next pose once the animation has ended.
void pose_after_animation(uint32_t record, uint8_t pose)
{
    if (!animation_ended(record))
        return;
    set_object_pose(record, pose);
    next_sub_state(record);
}

// State 0 of modes 24 and 25: stood on the floor in the pose, or the level
// fall without one. True on the floor.
bool crouch(uint32_t record, const motion_probe_record& probe, uint8_t pose)
{
    return land_and_pose(record, probe, pose, switch_to_mode_7_level);
}

// False means the kill check has taken the record over, so the mode handlers return at once
// instead of running a state of their own on it.
bool check_and_prioritise(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    priority_step(record, probe);
    return true;
}

} // namespace

void count_down_to_mode_24(uint32_t record, const motion_probe_record& probe)
{
    // The switch comes on the frame that finds the count at 1 or already at 0. A count of 3 is
    // stored as 2, then as 1, and the third frame stores 0 and enters mode 24. Outside the
    // rectangle the count is left as it stands.
    if (is_inside_rect_04720e(record) && carried_object(record) != 0) {
        uint8_t count = object_byte(record, countdown_72);
        if (count != 0) {
            set_object_byte(record, countdown_72, uint8_t(count - 1));
            if (count != 1)
                return;
        }
        switch_mode_and_stop(record, 24);
    }
    board_platform_object(record, probe);
}

void board_platform_object(uint32_t record, const motion_probe_record& probe)
{
    // A non-zero load ends the check before the terrain lookup, so a carrier cannot take a second
    // object over its first.
    if (carried_object(record) != 0 || carriable_platform_at_ground(record, probe) == 0)
        return;
    switch_mode_and_stop(record, 25);
    set_sub_state(record, 0);
}

void motion_0490e6_mode_25(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_prioritise(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: crouch(record, probe, 10); break;
    case 1: land_and_take_platform_object(record, probe); break;
    case 2:
        if (!animation_ended(record))
            return;
        // State 1 moves on even if it found nothing to take, so the load is tested here to choose
        // between throwing and mode 1.
        set_object_byte(record, mode, carried_object(record) != 0 ? 24 : 1);
        set_object_byte(record, state, 0);
        set_sub_state(record, 0); // the speeds stay
        break;
    default: break;
    }
}

void land_and_take_platform_object(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    // The object is looked up again, since the one that started mode 25 may have gone while the
    // carrier was getting to the floor. A miss leaves type_data as it was.
    uint32_t taken = carriable_platform_at_ground(record, probe);
    if (taken != 0) {
        set_object_byte(taken, type_state, type_state_taken);
        // With this bit off, face_platform_object_within_96 passes over the taken object when it
        // looks for the next one.
        set_object_byte(taken, contact, uint8_t(object_byte(taken, contact) & ~contact_platform));
        clear_status_bit(taken, status_shown);
        clear_status_bit(taken + object_record_size, status_shown);
        set_object_long(record, type_data, taken);
    }
    advance_state(record);
    clear_animation_ended_of_two(record);
}

void motion_0490e6_mode_24(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_prioritise(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0:
        if (crouch(record, probe, 0))
            set_sub_state(record, 0);
        break;
    case 1: run_throw_cycle(record, probe); break;
    case 2: {
        object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
        if (ground.contact) // no settle here
            walk_by_result(record, probe, ground.code, check_step_ahead_then_turn_or_jump);
        break;
    }
    default: break;
    }
}

// One sub-state runs per frame, and only with ground contact; without it the cycle stops here.
// Sub-states 0 and 1 wait and choose a player, 2 aims, 3 throws, 4 to 6 step through poses, 7
// looks out for another platform object, and 8 ends the cycle.
void run_throw_cycle(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    switch (object_byte(record, sub_state)) {
    case 0:
        // Sub-state 1 counts this down before testing it, so 2 means one idle frame and a choice
        // of player on the next.
        set_object_byte(record, countdown_74, 2);
        next_sub_state(record);
        break;
    case 1: {
        uint8_t wait = uint8_t(object_byte(record, countdown_74) - 1);
        set_object_byte(record, countdown_74, wait);
        if (wait != 0)
            break;
        next_sub_state(record);
        target_nearest_player(record);
        if (object_byte(record, target_player) == 0)
            set_sub_state(record, 0); // no live player: wait again
        break;
    }
    case 2: aim_throw_at_target_player(record); break;
    case 3: throw_carried_object(record); break;
    case 4: pose_after_animation(record, 20); break;
    case 5: pose_after_animation(record, 21); break;
    case 6:
        // The ended test is made here as well because pose_after_animation does not report whether
        // it acted; without it the 128 would be loaded on frames that are still waiting.
        if (!animation_ended(record))
            break;
        pose_after_animation(record, 10);
        set_object_byte(record, countdown_74, 128);
        break;
    case 7: wait_for_next_platform_object(record); break;
    case 8:
        if (animation_ended(record))
            end_throw_cycle(record);
        break;
    default: break;
    }
}

void aim_throw_at_target_player(uint32_t record)
{
    player_pick target = get_target_player_object(record);
    aim_angle_toward_object(record, record, target.head);
    // The turn is made before the rectangle test, so a cycle that ends here still leaves the
    // carrier on the player's side.
    set_byte_of_three(record, angle, object_byte(record, aim_angle));
    if (!is_inside_rect_04720e(record)) {
        end_throw_cycle(record);
        return;
    }
    next_sub_state(record);
    set_object_pose(record, 24);
}

void throw_carried_object(uint32_t record)
{
    if (!animation_ended(record))
        return;
    uint32_t load = carried_object(record);
    // The kill mark 255 counts as not throwable too.
    if (load == 0 || object_byte(load, type_state) >= type_state_not_throwable) {
        // The cycle ends without touching the load's speeds or type_state.
        end_throw_cycle(record);
        return;
    }
    uint8_t direction = object_byte(record, angle);
    set_object_byte(load, type_state, type_state_thrown);
    set_object_byte(load, angle, direction);
    set_object_byte(load + object_record_size, angle, direction);
    // The aim chooses just the side: the launch is at 36, or at its mirror 256 - 36 = 220 when
    // facing left, with a fixed speed. The aimed angle itself goes only into the angle bytes of
    // the load's two records.
    set_velocity_from_angle(leftward(record) ? 220 : 36, throw_speed, load);
    set_object_word(load, y_accel, gravity);
    set_object_word(load, x, object_word(record, x));
    // The load starts 32 above the carrier, at the same x.
    set_object_word(load, y, uint16_t(object_word(record, y) + 32));
    set_object_byte(load, contact_2, uint8_t(object_byte(load, contact_2) & 0xF0));
    // Dropping the link frees the carrier for another pick-up, since board_platform_object refuses
    // while it is set.
    set_object_long(record, type_data, 0);
    next_sub_state(record);
    clear_animation_ended_of_three(record);
}

void wait_for_next_platform_object(uint32_t record)
{
    uint8_t wait = object_byte(record, countdown_74);
    // The look-out lasts at most 128 frames from the value sub-state 6 loads. Finding an object
    // cuts it short.
    if (wait != 0 && !face_platform_object_within_96(record)) {
        set_object_byte(record, countdown_74, uint8_t(wait - 1));
        if (wait != 1)
            return;
    }
    // Zero is stored for the early find too, so later frames skip the search and wait just for the
    // animation.
    set_object_byte(record, countdown_74, 0);
    if (!animation_ended(record))
        return;
    next_sub_state(record);
    clear_animation_ended_of_three(record);
}

bool face_platform_object_within_96(uint32_t record)
{
    uint16_t own_x = object_word(record, x);
    for (uint32_t other = look_out_first; other <= box_objects_last; other += object_record_size) {
        if ((object_byte(other, contact) & contact_platform) == 0)
            continue;
        uint16_t other_x = object_word(other, x);
        // Only x is compared, so an object far above or below also counts.
        if (!within_reach(own_x, other_x, look_out_reach))
            continue;
        // 64 faces right and 192 left; an equal x gives 192.
        set_byte_of_three(record, angle, own_x < other_x ? 64 : 192);
        return true;
    }
    return false;
}

void end_throw_cycle(uint32_t record)
{
    advance_state(record);
    set_sub_state(record, 0);
    // Reduces the aimed angle to a level facing: the side bit is kept, 64 is set and the finer
    // bits are dropped.
    set_byte_of_three(record, angle, uint8_t((object_byte(record, angle) & leftward_bit) | 64));
}
