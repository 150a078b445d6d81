/*
 * Runs one boss object as a state machine on two levels: the mode byte picks a routine and the
 * state byte picks the step inside it. After the entry in mode 0, mode 1 sends the boss walking
 * (2) or jumping (4), the walk ends in aimed fire (3), and fire leads back to mode 1. Many steps
 * wait on countdown_72, which an earlier step must have loaded, or on an animation's end. Bit 7 of
 * type_state diverts the boss to mode 5, which walks it off the screen and advances the game
 * phase.
 */
#include "dustmoor/commands/boss_021a72.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/hit_damage.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_streams.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t throw_script_021b48 = 0x021B48;
constexpr uint32_t attack_record_0157e4 = 0x0157E4;
// The aim countdowns by difficulty rank, two bytes a rank: before the first
// shot and between shots.
constexpr uint32_t first_aim_countdowns = 0x0159FC, next_aim_countdowns = 0x0159FD;

// The three parts that turn with the head's aim: parts 7, 8 and 9.
constexpr uint32_t aimed_part = 7 * object_record_size;
constexpr uint32_t aimed_parts = 3;

constexpr uint8_t defeated = 0x80;
constexpr uint8_t defeat_pose = 12;
constexpr uint8_t sound_jump = 19, sound_fire = 10;
constexpr uint16_t jump_speed = 512;
constexpr int16_t landing_level = 64;

bool is_defeated(uint32_t record) { return (object_byte(record, type_state) & defeated) != 0; }

// The defeat check at the start of a step: true when the step does nothing more.
bool defeat_check(uint32_t record)
{
    // The kill mark is dealt with first, so whatever that changes in the record is already in
    // place when bit 7 is tested.
    finish_boss_on_kill_mark(record);
    return enter_mode_5_when_defeated(record);
}

// A defeated object shows its defeat pose at once, after one step of its
// streams in the pose just requested.
void show_defeat_pose(uint32_t record)
{
    run_part_streams(record);
    set_object_pose(record, defeat_pose);
}

// The throw's script; the object it created is linked back to this one.
void start_throw_script(uint32_t record)
{
    object_script_result step = start_object_script(record, throw_script_021b48);
    // A result of 15 without a created record (the script over, or a stop
    // record) has no record to link.
    if (step.value == 15 && step.new_head != 0)
        set_object_long(step.new_head, type_data, record);
}

// At a screen edge: the x word with the left margin below 8, or at the
// right bound with both margins and beyond (unsigned 16-bit values).
bool at_screen_edge(uint32_t record)
{
    uint16_t left = left_margin_in_force(), right = right_margin_in_force();
    // With both margins 0, an x of 7 or 504 is at an edge while 8 to 503 is not. An x of -1 wraps
    // to 65535 and so passes the second test.
    uint16_t position = uint16_t(object_word(record, x) + left);
    return position < 8 || position >= uint16_t(left + right + 504);
}

void stop_walking(uint32_t record)
{
    // The acceleration goes with the speed; left in place it would set the object moving again.
    set_object_word(record, x_accel, 0);
    set_object_word(record, x_speed, 0);
}

// The aim toward the targeted player, held within 96 either side of up and
// turned into the head and parts 7, 8 and 9.
void aim_at_target(uint32_t record)
{
    aim_angle_toward_object(record, record, get_target_player_object(record).head);
    // The angle is read back as a signed byte so that both sides of up can be limited alike: 112
    // becomes 96, and 144, which is -112, becomes -96 and is stored as 160.
    int8_t aim = int8_t(object_byte(record, aim_angle));
    uint8_t held = uint8_t(aim > 96 ? 96 : aim < -96 ? -96 : aim);
    set_object_byte(record, aim_angle, held);
    set_object_byte(record, angle, held);
    // The parts' records follow the head's in memory, so one call starting seven records on covers
    // the three of them. They must get the same held angle as the head, or they would point
    // elsewhere.
    set_byte_of_records(record + aimed_part, aimed_parts, angle, held);
}

void choose_mode_1(uint32_t record)
{
    enter_boss_mode(record, 1);
    set_object_byte(record, countdown_72, 0);
}

// Mode 1: walk while a player is live, else jump.
void choose_walk_or_jump(uint32_t record)
{
    if (defeat_check(record))
        return;
    // Mode 1 lasts one step: it leaves for mode 5, 2 or 4 in the same call.
    enter_boss_mode(record, live_player_mask() != 0 ? 2 : 4);
    set_object_byte(record, countdown_72, 0);
}

} // namespace

// 0x021A72
void enemy_mode_handler_021a72(uint32_t head, uint32_t /*operands*/)
{
    // One mode routine runs per call, so a mode entered during this call is first acted on at the
    // next one. A mode above 5 does nothing.
    switch (object_byte(head, mode)) {
    case 0: object_021a72_mode_0(head); break;
    case 1: choose_walk_or_jump(head); break;
    case 2: object_021a72_mode_2(head); break;
    case 3: object_021a72_mode_3(head); break;
    case 4: object_021a72_mode_4(head); break;
    case 5: object_021a72_mode_5(head); break;
    default: break;
    }
}

bool enter_mode_5_when_defeated(uint32_t record)
{
    // The bit is only read, not cleared. Mode 5 itself must therefore not call this check, or the
    // defeat would start over at its first step.
    if (!is_defeated(record))
        return false;
    enter_boss_mode(record, 5);
    return true;
}

uint8_t live_player_mask()
{
    // Both bits must be set for a player to count: if players 1 and 3 have them, the result is 1 +
    // 4 = 5. A result of 0 makes mode 1 choose the jump.
    uint8_t mask = 0;
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t head = player_head(n);
        if ((object_byte(head, contact) & 0x40) != 0 && (object_byte(head, status_2) & 0x10) != 0)
            mask = uint8_t(mask | (1u << n));
    }
    return mask;
}

void object_021a72_mode_0(uint32_t record)
{
    // The entry waits 128, walks toward lower x, brakes, throws, and after three more waits hands
    // over to mode 1. None of its steps looks at the kill mark or the defeated bit.
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, countdown_72, 128);
        set_state(record, 1);
        break;
    case 1:
        if (!count_down_72(record))
            return;
        set_state(record, 2);
        set_object_pose(record, 1);
        // The speed field holds a magnitude, negated here as a 16-bit word: 256 becomes 65280,
        // which reads as -256.
        set_object_word(record, x_speed, uint16_t(-object_word(record, speed)));
        break;
    case 2:
        if (object_word(record, x) > 352)
            return;
        set_state(record, 3);
        // The acceleration is opposed to the speed and so acts as a brake: a speed of -256 needs
        // four additions of 64 to reach 0. State 3 watches for that moment.
        set_object_word(record, x_accel, 64);
        break;
    case 3: stop_and_start_script_021b48(record); break;
    case 4:
        if (!count_down_72(record))
            return;
        set_state(record, 5);
        set_object_pose(record, 5);
        set_object_byte(record, countdown_72, 64);
        write_work_byte(object_flag_104318, 0);
        break;
    case 5:
        if (!count_down_72(record))
            return;
        set_state(record, 6);
        set_object_pose(record, 11);
        set_object_byte(record, countdown_72, 72);
        queue_sound_code(sound_jump);
        break;
    case 6:
        if (count_down_72(record))
            enter_boss_mode(record, 1);
        break;
    default: break;
    }
}

void stop_and_start_script_021b48(uint32_t record)
{
    // The walk is leftward, so a negative speed means the brake is still working. Zero already
    // counts as stopped.
    if (int16_t(object_word(record, x_speed)) < 0)
        return;
    clear_speeds(record);
    set_state(record, 4);
    set_object_pose(record, 4);
    set_object_byte(record, countdown_72, 190);
    start_throw_script(record);
}

void object_021a72_mode_2(uint32_t record)
{
    // States 0 to 3 lead up to the walk, 4 walks to a screen edge and turns, 5 pauses, 6 walks
    // back to the middle and throws, and 7 goes on to the aimed fire of mode 3.
    switch (object_byte(record, state)) {
    case 0:
        if (!defeat_check(record))
            set_state(record, 1);
        break;
    case 1:
        if (defeat_check(record))
            return;
        set_object_pose(record, 5);
        set_object_byte(record, countdown_72, 56);
        set_state(record, 2);
        queue_sound_code(sound_jump);
        break;
    case 2:
        if (defeat_check(record) || !count_down_72(record))
            return;
        set_state(record, 3);
        set_object_pose(record, 11);
        break;
    case 3:
        if (defeat_check(record) || animation_has_ended(record))
            return;
        set_state(record, 4);
        set_object_pose(record, 1);
        set_x_speed_by_facing(record, object_word(record, speed));
        break;
    case 4: turn_at_screen_edge(record); break;
    case 5:
        // quirk: states 4 to 6 only turn a kill mark into the defeat pose;
        // mode 5 waits for the next step with the full check.
        finish_boss_on_kill_mark(record);
        if (!count_down_72(record))
            return;
        set_state(record, 6);
        set_x_speed_by_facing(record, object_word(record, speed));
        break;
    case 6: stop_mid_screen_and_throw(record); break;
    case 7:
        if (defeat_check(record) || !count_down_72(record))
            return;
        enter_boss_mode(record, 3);
        break;
    default: break;
    }
}

void turn_at_screen_edge(uint32_t record)
{
    finish_boss_on_kill_mark(record);
    if (!at_screen_edge(record))
        return;
    stop_walking(record);
    // Flipping bit 0 swaps the two facings. State 5 sets the walking speed from the new facing
    // once its countdown of 16 is over.
    set_object_byte(record, facing, uint8_t(object_byte(record, facing) ^ 1));
    set_object_pose(record, 1);
    // A defeated boss still moves on to state 5 below; it leaves for mode 5 at state 7, where the
    // full check is made again.
    if (is_defeated(record))
        show_defeat_pose(record);
    set_state(record, 5);
    set_object_byte(record, countdown_72, 16);
}

void stop_mid_screen_and_throw(uint32_t record)
{
    finish_boss_on_kill_mark(record);
    uint16_t position = object_word(record, x);
    // The stretch is 192 to 319 inclusive, in plain x without the margins that the edge test adds.
    // The walk can enter it from either side.
    if (position < 192 || position > 319)
        return;
    stop_walking(record);
    set_state(record, 7);
    set_object_byte(record, countdown_72, 1);
    set_object_pose(record, 3);
    // A defeated boss makes no throw. State 7 is already set, so its defeat check takes over at
    // the next step.
    if (is_defeated(record)) {
        show_defeat_pose(record);
        return;
    }
    start_throw_script(record);
}

void object_021a72_mode_3(uint32_t record)
{
    // The check stands before the switch, so a defeat can break off the fire in whichever state it
    // is.
    if (defeat_check(record))
        return;
    switch (int8_t(object_byte(record, state))) {
    case 0:
        set_object_long(record, attack_record, attack_record_0157e4);
        set_state(record, 1);
        set_object_byte(record, countdown_72, rank_table_byte(first_aim_countdowns));
        break;
    case 1:
        // Without a target there is nothing to aim at, and mode 1 chooses between walk and jump
        // afresh.
        if (target_live_rider(record))
            set_state(record, 2);
        else
            choose_mode_1(record);
        break;
    case 2: aim_and_count_down_021a72(record); break;
    case 3: read_attack_flags_021a72(record); break;
    case 4:
        if (animation_has_ended(record))
            set_state(record, 5);
        break;
    case 5:
        if (animation_has_ended(record))
            choose_mode_1(record);
        break;
    case 6:
        if (!count_down_72(record))
            return;
        // State 7 is the normal way on and is replaced by 5 when no target is left, which ends the
        // attack after the running animation.
        set_state(record, 7);
        if (!target_live_rider(record))
            set_state(record, 5);
        break;
    case 7: aim_again_021a72(record); break;
    default: break;
    }
}

void aim_and_count_down_021a72(uint32_t record)
{
    aim_at_target(record);
    // The countdown moves only in state 2, which alternates with state 1, so a value of 20 lasts
    // about 40 calls.
    if (count_down_72(record)) {
        set_state(record, 3);
        allow_fire(record);
    } else {
        // States 1 and 2 alternate: the target is sought again every other frame.
        set_state(record, 1);
    }
    set_object_pose(record, 7);
}

void read_attack_flags_021a72(uint32_t record)
{
    // State 3 repeats this poll until a report arrives. A shot broken off skips the sound and the
    // resumed streams and goes straight to the closing state 5.
    shot_report report = take_shot_report(record);
    if (report == shot_report::none)
        return;
    if (report == shot_report::broken_off) {
        set_state(record, 5);
        return;
    }
    // The shot resumes the head and the aimed parts.
    clear_animation_ended(record);
    resume_records(record + aimed_part, aimed_parts);
    queue_sound_code(sound_fire);
    // While shots remain, the states run 6, 7 and back to 3; after the last one, 4 and 5 wait out
    // the animations.
    if (report == shot_report::more_to_come) {
        set_state(record, 6);
        set_object_byte(record, countdown_72, rank_table_byte(next_aim_countdowns));
    } else {
        set_state(record, 4);
    }
}

void aim_again_021a72(uint32_t record)
{
    // State 6 has already done the waiting, so this aims once and permits the shot in the same
    // step, with no countdown of its own.
    aim_at_target(record);
    set_object_pose(record, 7);
    set_state(record, 3);
    allow_fire(record);
}

void object_021a72_mode_4(uint32_t record)
{
    // The jump does not leave for mode 5 while in the air. A defeat is acted on at the landing, so
    // that the boss ends up on its level first.
    switch (object_byte(record, state)) {
    case 0:
        set_object_pose(record, 3);
        set_state(record, 1);
        break;
    case 1:
        set_object_pose(record, 6);
        set_object_byte(record, countdown_72, 96);
        set_state(record, 2);
        set_object_word(record, y_speed, 1280);
        // Upward is positive: 1280 less 64 a step reaches 0 after 20 steps, and the next one makes
        // it negative, which starts the falling state.
        set_object_word(record, y_accel, uint16_t(-64));
        set_x_speed_by_facing(record, jump_speed);
        queue_sound_code(sound_jump);
        break;
    case 2: resume_7_records_when_falling(record); break;
    case 3: land_at_64_and_choose_mode(record); break;
    default: break;
    }
}

void resume_7_records_when_falling(uint32_t record)
{
    finish_boss_on_kill_mark(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    resume_records(record, 7);
    set_state(record, 3);
}

void land_at_64_and_choose_mode(uint32_t record)
{
    finish_boss_on_kill_mark(record);
    // A fall that reaches -2048 goes on at that speed.
    if (int16_t(object_word(record, y_speed)) <= -2048)
        set_object_word(record, y_accel, 0);
    if (object_word(record, y) > uint16_t(landing_level))
        return;
    clear_speeds(record);
    // The last step of the fall may pass the level, so y is put back to exactly 64.
    set_object_word(record, y, uint16_t(landing_level));
    set_object_pose(record, 3);
    if (is_defeated(record))
        show_defeat_pose(record);
    if (enter_mode_5_when_defeated(record))
        return;
    uint16_t position = object_word(record, x);
    // An x of 176 to 335 is central enough to fire at once; 175 or 336 leads to the walk of mode 2
    // instead.
    enter_boss_mode(record, position >= 176 && position < 336 ? 3 : 2);
    set_object_byte(record, countdown_72, 0);
}

void object_021a72_mode_5(uint32_t record)
{
    // The defeat waits 200, plays pose 9 to its end, then walks off. State 4, set at the end, has
    // no case here, so nothing further happens in this mode.
    switch (object_byte(record, state)) {
    case 0:
        set_state(record, 1);
        set_object_byte(record, countdown_72, 200);
        set_object_pose(record, 8);
        break;
    case 1:
        if (!count_down_72(record))
            return;
        set_state(record, 2);
        set_object_pose(record, 9);
        break;
    case 2: walk_off_after_animation(record); break;
    case 3: end_scene_ride_off_screen(record); break;
    default: break;
    }
}

void walk_off_after_animation(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    set_state(record, 3);
    set_object_pose(record, 10);
    set_x_speed_by_facing(record, jump_speed);
    write_work_byte(scene_event_105830, 1);
}

void end_scene_ride_off_screen(uint32_t record)
{
    if (!at_screen_edge(record))
        return;
    // Leaving state 3 keeps the game phase from being advanced a second time by this object.
    set_state(record, 4);
    advance_game_phase_step();
    stop_walking(record);
    // The record is free and has no contact.
    set_object_byte(record, status, 0);
    set_object_byte(record, status_2, 0);
    // This is a word write, so it clears the byte after contact as well.
    set_object_word(record, contact, 0);
}
