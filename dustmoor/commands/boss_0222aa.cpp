/*
 * Drives a second boss object through nine modes, again with a state byte for the step inside a
 * mode. Mode 1 is the hub: it scans the player shots, dodges one if needed, waits out a decision
 * delay and then picks a move by the nearest player's distance. Modes 2 and 3 fire from a stance,
 * 4 and 5 only change stance, 6 and 7 leap, and these lead back to mode 1, the leaps by way of
 * mode 4. Mode 0 is the entry and mode 8 a closing sequence that advances the game phase. Terrain
 * probes decide walls and landings.
 */
#include "dustmoor/commands/boss_0222aa.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The command's own fields: the stance (+0x30: 0 that of pose 2, 1 that of
// pose 3) and the window scan's scratch, the chosen shot's distance (word
// +0x40, 0xFFFF none) and direction (+0x42) and, on part 1, its y word
// (+0x40).
constexpr uint32_t stance = 0x30;
// This delay has a byte of its own, apart from countdown_72, so it keeps its value while a mode's
// steps use the other countdown.
constexpr uint32_t decision_delay = countdown_32;
constexpr uint32_t shot_distance = 0x40, shot_angle = 0x42, shot_y = 0x40;

constexpr uint32_t part_1 = 1, part_6 = 6, part_8 = 8;
constexpr uint32_t eleven_records = 11;

constexpr uint32_t entry_script_02237e = 0x02237E;
constexpr uint32_t leap_script_022acc = 0x022ACC;
constexpr uint32_t spawn_script_022c4c = 0x022C4C;

constexpr uint32_t player_shot_slots = 32;
constexpr uint8_t shot_live = 0x80;

// Results of the terrain probe.
constexpr uint8_t step_code = 3;

// As a signed word this is -64, a weaker downward pull than the -80 used for the leaps.
constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t jump_gravity = uint16_t(-80);
constexpr uint16_t leap_speed = 512;

constexpr uint8_t sound_leap_a = 9, sound_leap_b = 254, sound_landing = 78;

constexpr int16_t ground_level = 16;

uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }

fall_probe_record read_probe(const program_table_record& word_0, const program_table_record& words_1_3)
{
    // The first value comes from one table and the other three from elements 0 to 2 of the second;
    // they fill the record in its field order.
    return {int16_t(program_table_element(word_0, 0)), int16_t(program_table_element(words_1_3, 0)),
            int16_t(program_table_element(words_1_3, 1)), int16_t(program_table_element(words_1_3, 2))};
}

// The x offset of the point ahead, toward the side the object faces.
int16_t ahead_x(uint32_t record, const fall_probe_record& probe)
{
    // The table holds the offset for facing right, and a nonzero facing means left: an offset of
    // 24 becomes -24.
    return object_byte(record, facing) != 0 ? int16_t(-probe.ahead_x) : probe.ahead_x;
}

bool ground_ahead(uint32_t record, const fall_probe_record& probe, int16_t raise = 0)
{
    // Y grows upward, so a positive raise looks for ground higher than the usual point ahead.
    return probe_object_terrain(record, ahead_x(record, probe), int16_t(probe.ahead_y + raise)).contact;
}

// A speed of exactly 0 still counts as rising; the falling states begin with the first negative
// value.
bool rising(uint32_t record) { return int16_t(object_word(record, y_speed)) >= 0; }

// Modes 2 to 5: pose 2 and stance 0, or pose 3 and stance 1.
void take_stance(uint32_t record, uint8_t stance_number)
{
    // Stance 0 gives pose 2 and stance 1 gives pose 3. The stance is also stored because the shot
    // search and the move choice in mode 1 read it later.
    set_object_pose(record, uint8_t(2 + stance_number));
    set_state(record, 1);
    set_object_byte(record, stance, stance_number);
    set_object_byte(record, countdown_72, 1);
}

// Modes 2 and 3.
void fire_from_stance(uint32_t record, uint8_t stance_number)
{
    // The stance is taken, the part streams are resumed for the attack, part 1's animation is
    // waited out, and a last countdown returns to mode 1 with a new decision delay.
    switch (object_byte(record, state)) {
    case 0: take_stance(record, stance_number); break;
    case 1: resume_parts_after_countdown(record); break;
    case 2: advance_when_part1_anim_ends(record); break;
    case 3: return_to_search_by_difficulty(record); break;
    default: break;
    }
}

// Modes 4 and 5.
void change_stance(uint32_t record, uint8_t stance_number)
{
    // This is the firing sequence without its middle: stance, countdown, back to mode 1. It loads
    // no decision delay, so one set beforehand still applies.
    switch (object_byte(record, state)) {
    case 0: take_stance(record, stance_number); break;
    case 1: return_to_search_after_countdown(record); break;
    default: break;
    }
}

// |a - b| of two 16-bit words, their difference taken as a signed word.
uint16_t word_distance(uint16_t a, uint16_t b)
{
    // Taking the difference as a signed word gives the short way round at the wrap: 2 and 65534
    // are 4 apart, not 65532. The widening to 32 bits lets -32768 be negated.
    int32_t difference = int16_t(uint16_t(a - b));
    return uint16_t(difference < 0 ? -difference : difference);
}

// Step 2 of the search: a chosen shot that the current stance and facing
// do not already dodge changes them. True when the frame ends here.
bool dodge_shot(uint32_t record)
{
    // quirk: the distance is read as a signed word, so a shot chosen 0x8000
    // pixels or more away counts as none.
    if (int16_t(object_word(record, shot_distance)) < 0)
        return false;
    // The shot moving right: the object turns left, toward where it came from.
    uint8_t side = (object_byte(record, shot_angle) & 0x80) == 0 ? 1 : 0;
    // Results of 0 to 16 call for stance 0, that is a shot from 5 below the object's y to 11 above
    // it. At 6 below, the result is 17; at 12 above, it wraps to 65535; both call for stance 1.
    uint16_t height = uint16_t(object_word(record, y) - object_word(part_record(record, part_1), shot_y) + 11);
    bool high = height > 16;
    bool has_stance = high ? object_byte(record, stance) != 0 : object_byte(record, stance) == 0;
    // When stance and facing already fit, the shot needs no answer and the search goes on to the
    // delay and the move.
    if (has_stance && object_byte(record, facing) == side)
        return false;
    set_object_byte(record, facing, side);
    enter_boss_mode(record, high ? 5 : 4);
    return true;
}

// Step 3: the decision delay. True while it still waits.
bool decision_waits(uint32_t record)
{
    uint8_t delay = object_byte(record, decision_delay);
    // quirk: a delay of 0 does not wait.
    if (delay == 0)
        return false;
    // A delay of 3 is stored as 2 and waits; a delay of 1 is stored as 0 and lets the decision run
    // in the same frame.
    set_object_byte(record, decision_delay, uint8_t(delay - 1));
    return delay != 1;
}

void fire_toward(uint32_t record, uint8_t side, uint8_t mode_number)
{
    set_object_byte(record, facing, side);
    enter_boss_mode(record, mode_number);
}

// Fires from where it stands at the screen's side, else jumps or hops on.
void advance_toward(uint32_t record, uint8_t side, uint8_t fire_mode, uint8_t move_mode)
{
    set_object_byte(record, facing, side);
    // At the screen's side there is no room to move on, so the fire mode is taken in place of the
    // leap.
    if (is_past_screen_side(side, record)) {
        enter_boss_mode(record, fire_mode);
        return;
    }
    enter_boss_mode(record, move_mode);
    set_object_byte(record, decision_delay, 4);
}

// Steps 4 and 5: the nearest player and the move toward it.
void decide_move(uint32_t record)
{
    // This must run before target_player is tested. With no target the object stays in mode 1 and
    // looks again at the next call.
    nearest_player nearest = target_nearest_player(record);
    if (object_byte(record, target_player) == 0)
        return;
    uint32_t player = get_target_player_object(record).head;
    // Equal x gives side 0, facing right, and equal y counts as not below.
    uint8_t side = object_word(player, x) < object_word(record, x) ? 1 : 0;
    bool below = object_word(player, y) < object_word(record, y);
    uint16_t dx = nearest.dx, dy = nearest.dy;
    // From 96 pixels away the object closes in: it uses mode 7 and stance 1 for a player below it,
    // mode 6 and stance 0 otherwise.
    if (dx >= 96) {
        if (below)
            advance_toward(record, side, 3, 7);
        else
            advance_toward(record, side, 2, 6);
    } else if (!below) {
        // A near player less than 34 above is fired at from stance 0; a higher one is leapt after.
        if (dy < 34)
            fire_toward(record, side, 2);
        else
            advance_toward(record, side, 2, 6);
    } else if (dy >= 50) {
        advance_toward(record, side, 3, 7);
    } else if (object_byte(record, stance) != 0) {
        // In stance 1 a player 32 to 47 pixels away makes the object move on, while one nearer or
        // farther is fired at. So dx 40 leaps and dx 20 fires.
        if (dx < 32 || dx >= 48)
            fire_toward(record, side, 3);
        else
            advance_toward(record, side, 3, 7);
    } else {
        // From stance 0, a player up to 33 lower is fired at in the same stance, and one 34 to 49
        // lower from stance 1.
        fire_toward(record, side, dy < 34 ? 2 : 3);
    }
}

// The landing under the foot point; a step that goes on 8 pixels lower is
// fallen through.
void fall_and_land(uint32_t record, const fall_probe_record& probe, bool wait_133)
{
    cap_fall_speed(record);
    // A wall ahead takes away the forward speed, but the fall goes on.
    if (ground_ahead(record, probe))
        set_object_word(record, x_speed, 0);
    object_probe_result foot = probe_object_terrain(record, probe.foot_x, probe.foot_y);
    if (foot.contact) {
        if (foot.code == step_code) {
            object_probe_result lower = probe_object_terrain(record, probe.foot_x, int16_t(probe.foot_y - 8));
            if (lower.contact && lower.code == step_code)
                return;
        }
        // The depth lifts the object out of the ground: y 100 with a depth of 3 becomes 103.
        set_object_word(record, y, uint16_t(object_word(record, y) + foot.depth));
        clear_speeds(record);
        // Stepping to the next state, not to a fixed one, lets this serve state 3 of the leaps as
        // well as state 2 of mode 8.
        next_state(record);
        resume_streams_of_11_records(record);
        if (wait_133)
            set_object_byte(record, countdown_72, 133);
    }
    stop_at_screen_edge(record);
}

// Modes 6 and 7.
void leap_toward_player(uint32_t record, bool jump)
{
    fall_probe_record probe = enemy_walk_fall_probe();
    switch (object_byte(record, state)) {
    case 0: crouch_before_jump(record); break;
    case 1:
        // Mode 6 picks its jump height by the terrain ahead; mode 7 uses a fixed lower hop, whose
        // 1280 is used up after 16 steps of -80. Both wait for the end of part 6's animation
        // before leaving the ground.
        if (jump) {
            jump_toward_ledge_after_part6(record, probe);
        } else if (part_animation_has_ended(record, part_6)) {
            set_state(record, 2);
            resume_streams_of_11_records(record);
            set_x_speed_by_facing(record, leap_speed);
            set_object_word(record, x_accel, 0);
            set_object_word(record, y_accel, jump_gravity);
            set_object_word(record, y_speed, 1280);
            stop_at_screen_edge(record);
        }
        break;
    case 2: fly_until_falling(record, probe); break;
    case 3: fall_until_landing(record, probe); break;
    case 4: land_and_set_dynamite_countdown(record); break;
    default: break;
    }
}

// The fall capped at -1792 with no more acceleration; true once the y word
// (signed) is below the ground level.
bool reached_ground_level(uint32_t record)
{
    cap_fall_speed(record);
    // The compare is signed, so a y that has fallen past 0 still counts as below; 16 itself does
    // not.
    return int16_t(object_word(record, y)) < ground_level;
}

} // namespace

fall_probe_record enemy_walk_fall_probe() { return read_probe(enemy_walk_fall_probe_x, enemy_walk_fall_probe_offsets); }

fall_probe_record boss_wave_probe() { return read_probe(boss_wave_probe_x, boss_wave_probe_offsets); }

// 0x0222AA
void enemy_mode_handler_0222aa(uint32_t head, uint32_t /*operands*/)
{
    switch (object_byte(head, mode)) {
    case 0: object_0222aa_mode_0(head); break;
    case 1: object_0222aa_mode_1(head); break;
    case 2: fire_from_stance(head, 0); break;
    case 3: fire_from_stance(head, 1); break;
    case 4: change_stance(head, 0); break;
    case 5: change_stance(head, 1); break;
    case 6: object_0222aa_mode_6(head); break;
    case 7: object_0222aa_mode_7(head); break;
    case 8: object_0222aa_mode_8(head); break;
    default: break;
    }
}

void object_0222aa_mode_0(uint32_t record)
{
    // The entry is a chain of countdowns and part animations. The entry script starts at state 3,
    // and mode 1 follows after pose 2 and a short wait.
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, countdown_72, 128);
        set_state(record, 1);
        break;
    case 1:
        if (!count_down_72(record))
            return;
        set_state(record, 2);
        clear_animation_ended(part_record(record, part_8));
        set_object_byte(record, countdown_72, 86);
        break;
    case 2:
        if (!count_down_72(record))
            return;
        set_state(record, 3);
        set_object_pose(record, 1);
        break;
    case 3:
        if (!part_animation_has_ended(record, part_6))
            return;
        set_state(record, 4);
        write_work_byte(object_flag_104318, 0);
        set_object_byte(record, countdown_72, 32);
        start_object_script(record, entry_script_02237e);
        break;
    case 4:
        if (!count_down_72(record))
            return;
        set_state(record, 5);
        set_object_pose(record, 2);
        break;
    case 5:
        set_object_byte(record, countdown_72, 1);
        set_state(record, 6);
        break;
    case 6:
        if (!count_down_72(record))
            return;
        enter_boss_mode(record, 1);
        // The first move is held back by this delay, but a shot can be dodged during it, since
        // mode 1 tests for shots first.
        set_object_byte(record, decision_delay, 64);
        break;
    default: break;
    }
}

void object_0222aa_mode_1(uint32_t record)
{
    find_shot_in_search_window(record);
    // The order matters: a dodge ends the frame before the delay is counted, and the move is
    // decided only when neither applies.
    if (dodge_shot(record) || decision_waits(record))
        return;
    decide_move(record);
}

void find_shot_in_search_window(uint32_t record)
{
    // The value 0xFFFF lets the first shot in the window pass the distance compare below, and read
    // as a signed word it is -1, which the dodge takes as no shot.
    set_object_word(record, shot_distance, 0xFFFF);
    // The stance's 8-byte window entry: the centre's x and y offsets, then
    // the horizontal and vertical reaches.
    uint32_t entry = 4u * object_byte(record, stance);
    uint16_t centre_x = uint16_t(object_word(record, x) + program_table_element(target_search_window_x, entry));
    uint16_t centre_y =
        uint16_t(object_word(record, y) + program_table_element(target_search_window_offsets, entry));
    uint16_t reach_x = uint16_t(program_table_element(target_search_window_offsets, entry + 1));
    uint16_t reach_y = uint16_t(program_table_element(target_search_window_offsets, entry + 2));
    for (uint32_t slot = 0; slot < player_shot_slots; ++slot) {
        uint32_t shot = shot_pool_start + object_record_size * slot;
        if ((object_byte(shot, contact) & shot_live) == 0)
            continue;
        uint16_t dx = word_distance(object_word(shot, x), centre_x);
        // The shot's half width widens the reach, so its box counts and not just its centre: with
        // a reach of 40 and a half width of 6, a dx of 46 is inside and 47 is outside.
        if (dx > uint16_t(reach_x + object_word(shot, box_half_width)))
            continue;
        uint16_t dy = word_distance(object_word(shot, y), centre_y);
        if (dy > uint16_t(reach_y + object_word(shot, box_half_height)))
            continue;
        // A later shot at the same distance replaces an earlier one.
        if (dx > object_word(record, shot_distance))
            continue;
        // The stored distance is the smallest so far and the limit for the slots that follow.
        // Angle and y must be written with it, so that the three describe the same shot.
        set_object_word(record, shot_distance, dx);
        set_object_byte(record, shot_angle, object_byte(shot, angle));
        set_object_word(part_record(record, part_1), shot_y, object_word(shot, y));
    }
}

void resume_parts_after_countdown(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_state(record, 2);
    resume_streams_of_11_records(record);
}

void advance_when_part1_anim_ends(uint32_t record)
{
    // The attack lasts as long as part 1's animation, so a change to that animation changes the
    // timing of the mode.
    if (!part_animation_has_ended(record, part_1))
        return;
    set_state(record, 3);
    set_object_byte(record, countdown_72, 1);
}

void return_to_search_by_difficulty(uint32_t record)
{
    if (!count_down_72(record))
        return;
    enter_boss_mode(record, 1);
    uint32_t rank = uint32_t(signed_difficulty_rank());
    // The delay is written on the way back to mode 1 and sets the pause before the next move by
    // difficulty rank.
    set_object_byte(record, decision_delay, uint8_t(program_table_element(walk_countdown_by_difficulty, rank)));
}

void return_to_search_after_countdown(uint32_t record)
{
    if (count_down_72(record))
        enter_boss_mode(record, 1);
}

void object_0222aa_mode_6(uint32_t record) { leap_toward_player(record, true); }

void object_0222aa_mode_7(uint32_t record) { leap_toward_player(record, false); }

void crouch_before_jump(uint32_t record)
{
    // Pose 4 is the crouch, and the end of part 6's animation in it releases the jump in state 1.
    set_state(record, 1);
    set_object_pose(record, 4);
}

void jump_toward_ledge_after_part6(uint32_t record, const fall_probe_record& probe)
{
    if (!part_animation_has_ended(record, part_6))
        return;
    set_state(record, 2);
    resume_streams_of_11_records(record);
    set_x_speed_by_facing(record, leap_speed);
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, jump_gravity);
    // Ground 72 pixels above the point ahead: the higher jump.
    set_object_word(record, y_speed, ground_ahead(record, probe, 72) ? 2176 : 1920);
    stop_at_screen_edge(record);
}

void fly_until_falling(uint32_t record, const fall_probe_record& probe)
{
    // The speed is set anew at each step of the rise, so an object held by a wall moves forward
    // again once it has climbed past the top.
    if (ground_ahead(record, probe))
        set_object_word(record, x_speed, 0);
    else
        set_x_speed_by_facing(record, leap_speed);
    if (!rising(record)) {
        set_state(record, 3);
        resume_streams_of_11_records(record);
    }
    stop_at_screen_edge(record);
}

void fall_until_landing(uint32_t record, const fall_probe_record& probe) { fall_and_land(record, probe, false); }

void fall_until_landing_wait_133(uint32_t record, const fall_probe_record& probe)
{
    fall_and_land(record, probe, true);
}

void land_and_set_dynamite_countdown(uint32_t record)
{
    if (!part_animation_has_ended(record, part_6))
        return;
    // The landing goes through mode 4, which takes stance 0 before returning to mode 1. The delay
    // written below is then still there for the search.
    enter_boss_mode(record, 4);
    // A byte table by player count for the difficulty rank.
    uint32_t table = program_table_element(dynamite_hit_countdown_tables, uint32_t(signed_difficulty_rank()));
    // The rank picks the address of a table and the player count indexes it directly: with two
    // players the byte at offset 2 is read.
    set_object_byte(record, decision_delay, program_byte(table + read_work_byte(player_count)));
}

void object_0222aa_mode_8(uint32_t record)
{
    fall_probe_record probe = boss_wave_probe();
    // The object is thrown back, lands, waits, turns to a player and starts a script. It then
    // drops past the terrain to the ground level, bounces once and ends when x is far enough left.
    switch (object_byte(record, state)) {
    case 0: start_boss_wave_jump(record); break;
    case 1: walk_or_stop_at_wall(record, probe); break;
    case 2: fall_until_landing_wait_133(record, probe); break;
    case 3: pick_boss_wave_target(record); break;
    case 4: start_script_022c4c_after_part6(record); break;
    case 5: set_order_group_after_part6(record); break;
    case 6: bounce_at_ground_level(record); break;
    case 7:
        if (!reached_ground_level(record))
            return;
        resume_streams_of_11_records(record);
        // The second landing ends the vertical movement for good: speed and pull are both cleared,
        // and x speed is left as it is.
        set_object_word(record, y, uint16_t(ground_level));
        set_object_word(record, y_accel, 0);
        set_object_word(record, y_speed, 0);
        set_state(record, 8);
        break;
    case 8:
        // The bound moves with the left margin: it is 72 with no margin and -28 with a margin of
        // 100, which is why x is compared as signed.
        if (int16_t(object_word(record, x)) >= 72 - int32_t(left_margin_in_force()))
            return;
        advance_game_phase_step();
        set_object_byte(record, status, 0);
        set_object_byte(record, status_2, 0);
        break;
    default: break;
    }
}

void start_boss_wave_jump(uint32_t record)
{
    set_state(record, 1);
    set_object_pose(record, 5);
    // Hit from the side that sets bit 7: it faces right.
    set_object_byte(record, facing, (object_byte(record, struck_by) & 0x80) != 0 ? 0 : 1);
    set_object_word(record, x_speed, 0);
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, gravity);
    // The hop is short: 768 against a pull of 64 is used up after 12 steps.
    set_object_word(record, y_speed, 768);
    start_object_script(record, leap_script_022acc);
    queue_sound_code(sound_leap_a);
    queue_sound_code(sound_leap_b);
    stop_at_screen_edge(record);
}

void walk_or_stop_at_wall(uint32_t record, const fall_probe_record& probe)
{
    // The object moves away from the side it faces, so the wall is looked
    // for behind it.
    bool left = object_byte(record, facing) != 0;
    if (probe_object_terrain(record, left ? probe.ahead_x : int16_t(-probe.ahead_x), probe.ahead_y).contact)
        set_object_word(record, x_speed, 0);
    else
        set_object_word(record, x_speed, left ? 256 : uint16_t(-256));
    if (!rising(record))
        set_state(record, 2);
    stop_at_screen_edge(record);
}

void pick_boss_wave_target(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_object_pose(record, 6);
    set_state(record, 4);
    // The highest-numbered player riding in state 3 who can be touched.
    uint8_t target = 0;
    for (uint32_t n = 4; n >= 1 && target == 0; --n)
        if (read_work_byte(rider_of_player + n - 1) == 3 && (object_byte(player_head(n - 1), contact) & 0x80) != 0)
            target = uint8_t(n);
    // Without a suitable player this stores 0. The pose and state have already moved on, so the
    // sequence continues with the old facing.
    set_object_byte(record, target_player, target);
    player_pick player = get_target_player_object(record);
    if (!player.found)
        return;
    // Right is the default, and left is taken only for a player at a lower x.
    set_object_byte(record, facing, 0);
    if (object_word(player.head, x) < object_word(record, x))
        set_object_byte(record, facing, 1);
}

void start_script_022c4c_after_part6(uint32_t record)
{
    if (!part_animation_has_ended(record, part_6))
        return;
    resume_streams_of_11_records(record);
    // The state changes before the script starts, so the sequence goes on even when no record is
    // created.
    set_state(record, 5);
    object_script_result step = start_object_script(record, spawn_script_022c4c);
    // A result without a created record (the script over, or a stop record)
    // has no record to aim.
    if (step.value == 0 || step.new_head == 0)
        return;
    set_object_byte(step.new_head, target_player, object_byte(record, target_player));
    // The angle follows the facing, 192 for left and 64 for right, which agrees with the dodge's
    // reading of bit 7 as movement to the left.
    set_object_byte(step.new_head, angle, object_byte(record, facing) != 0 ? 192 : 64);
}

void set_order_group_after_part6(uint32_t record)
{
    if (!part_animation_has_ended(record, part_6))
        return;
    resume_streams_of_11_records(record);
    // The landing cleared the speeds and no upward speed is given here, so the pull makes the
    // object fall at once.
    set_object_word(record, y_accel, gravity);
    set_state(record, 6);
    set_byte_of_records(record, eleven_records, draw_layer, 128);
}

void bounce_at_ground_level(uint32_t record)
{
    if (!reached_ground_level(record))
        return;
    // Bit 5 is added and the other status bits are kept: 0x80 becomes 0xA0.
    set_object_byte(record, status, uint8_t(object_byte(record, status) | 0x20));
    resume_streams_of_11_records(record);
    // Y is put back to exactly 16, which the below-level test does not accept, so state 7 waits
    // for the second fall. The bounce of 640 rises for 10 steps.
    set_object_word(record, y, uint16_t(ground_level));
    set_object_word(record, y_speed, 640);
    set_object_word(record, y_accel, gravity);
    set_state(record, 7);
    write_work_byte(scene_event_105830, 1);
    queue_sound_code(sound_landing);
}
