/*
 * Each handler call runs one state of the mode held in the head record, so a change of state takes
 * effect on the next call. After the entrance the boss waits on guard (mode 1), which leads to the
 * close action (mode 2) or, once the countdown at +0x72 is 0, to the leap (mode 3); both come back
 * through return_to_guard. The leap is planned on part 1, copied to the head when its pose has
 * played, and fires its fan late in the flight. Heights grow upward, so a negative y speed means
 * falling.
 */
#include "dustmoor/commands/boss_0292a6.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t part_1 = object_record_size, part_2 = 2 * object_record_size;
constexpr uint32_t attack_record_0152e4 = 0x0152E4;

// The leap's fields: the bursts left (+0x43), the fan's sub-state (+0x75:
// 0 aim, 1 sweep, 2 done) and, on part 1, the planned leap's speeds and
// its landing height (word +0x72).
constexpr uint32_t bursts_left = kind_byte_43;
constexpr uint32_t fan_state = sub_state;
constexpr uint32_t planned_landing = countdown_72;

constexpr uint32_t player_shot_slots = 32;
// The guard mask contains the hittable bit as well as 0x80. The code sets hittable on the head and
// guard on part 1, so raising the guard leaves the head's own contact byte alone.
constexpr uint8_t hittable = 0x40, guard = 0xC0;
constexpr uint8_t fire_allowed = 0x10;
// As a signed word this is -64, against a positive, rising y speed.
constexpr uint16_t gravity = 0xFFC0;
// Divides the floor at y 56 from the high landings at 140 and 172, so one comparison tells where
// the boss stands.
constexpr uint16_t high_ground = 88;
constexpr int16_t floor_level = 56;
constexpr uint8_t sound_defeat = 51;

// The cap keeps the formulas built on it in range: in start_leap_after_wait a rank of 12 would
// turn 20 - 2 × c negative and wrap the word.
uint8_t rank_up_to_7()
{
    uint8_t rank = read_work_byte(difficulty_rank);
    return rank < 8 ? rank : 7;
}

// The fan's step between bursts: 18, 16, 14 or 12 by difficulty.
uint8_t fan_step() { return uint8_t(18 - (rank_up_to_7() & 6)); }

void set_contact_bits(uint32_t record, uint8_t bits, bool set)
{
    uint8_t flags = object_byte(record, contact);
    set_object_byte(record, contact, set ? uint8_t(flags | bits) : uint8_t(flags & ~bits));
}

bool low(uint32_t record) { return object_word(record, y) < high_ground; }

// Within -reach..reach-1 of `centre`: the biased difference below 2 × reach.
bool within(uint16_t value, uint16_t centre, uint16_t reach) { return uint16_t(value - centre + reach) < 2 * reach; }

// The landing of a leap on the floor at y 56; true when it landed.
bool land_on_floor_56(uint32_t record)
{
    // Only a falling object may land. Without the sign test a leap that starts at y 56 would end
    // on its first step, since that height already passes the second test.
    if (int16_t(object_word(record, y_speed)) >= 0 || object_word(record, y) >= floor_level + 1)
        return false;
    // Sets the exact height, because a fast fall can pass 56 between two calls.
    set_object_word(record, y, uint16_t(floor_level));
    clear_speeds(record);
    return true;
}

// Leaves +0x72 as it is, so the guard goes on with whatever wait the head still holds.
void return_to_guard(uint32_t record)
{
    enter_boss_mode(record, 1);
    set_object_pose(record, 2);
}

void object_0292a6_mode_3(uint32_t record)
{
    switch (int8_t(object_byte(record, state))) {
    case 0:
        // The target is chosen once per leap; the planning in state 1 and the aiming in state 4
        // then both read the same choice.
        target_nearest_player(record);
        set_state(record, 1);
        break;
    case 1: object_0292a6_mode_3_state_1(record); break;
    case 2: object_0292a6_mode_3_state_2(record); break;
    case 3: object_0292a6_mode_3_state_3(record); break;
    case 4: object_0292a6_mode_3_state_4(record); break;
    case 5: object_0292a6_mode_3_state_5(record); break;
    default: break;
    }
}

} // namespace

// 0x0292A6
void object_mode_handler_0292a6(uint32_t head, uint32_t /*operands*/)
{
    switch (object_byte(head, mode)) {
    case 0: object_0292a6_mode_0(head); break;
    case 1: object_0292a6_mode_1(head); break;
    case 2: object_0292a6_mode_2(head); break;
    case 3: object_0292a6_mode_3(head); break;
    case 4: object_0292a6_mode_4(head); break;
    default: break;
    }
}

void tick_countdown_72(uint32_t record)
{
    // quirk: unlike the other countdowns this one stops at 0.
    uint8_t count = object_byte(record, countdown_72);
    // Staying at 0 matters because the guard tests for 0: a leap that falls due during the close
    // action is still due when mode 1 resumes.
    if (count != 0)
        set_object_byte(record, countdown_72, uint8_t(count - 1));
}

// Takes the first match in slot order, not the nearest shot. With the centre at 300, a shot at 260
// gives 260 - 300 + 56 = 16, below 56, so side is 1 when low; a shot at 310 gives 66 and side 0.
// Standing high, side is 0 for either.
bool find_shot_near_box(uint32_t record)
{
    uint16_t cx = object_word(record, box_x), cy = object_word(record, box_y);
    for (uint32_t slot = 0; slot < player_shot_slots; ++slot) {
        uint32_t shot = shot_pool_start + object_record_size * slot;
        if (object_byte(shot, status) == 0)
            continue;
        uint16_t sx = object_word(shot, x);
        if (!within(sx, cx, 56) || !within(object_word(shot, y), cy, 56))
            continue;
        // Standing low it turns toward a shot from the left.
        uint8_t side = low(record) && uint16_t(sx - cx + 56) < 56 ? 1 : 0;
        face_and_step_0292a6(side, record);
        return true;
    }
    return false;
}

bool find_player_near_box_when_low(uint32_t record)
{
    if (!low(record))
        return false;
    uint16_t cx = object_word(record, box_x), cy = object_word(record, box_y);
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t head = player_head(n);
        if (object_byte(head, status) == 0)
            continue;
        uint16_t px = object_word(head, x);
        if (!within(px, cx, 48) || !within(object_word(head, y), cy, 48))
            continue;
        // Facing 1 means toward lower x: the biased difference is below 48 just when the rider is
        // left of the centre.
        set_object_byte(record, facing, uint16_t(px - cx + 48) < 48 ? 1 : 0);
        return true;
    }
    return false;
}

void start_leap_after_wait(uint32_t record)
{
    uint8_t c = rank_up_to_7();
    // Rank 0 draws between 20 and 96, rank 7 between 6 and 40. The leap itself does not count this
    // value down, so it becomes the wait of the guard that follows the leap.
    set_object_byte(record, countdown_72, uint8_t(random_in_range(uint16_t(20 - 2 * c), uint16_t(96 - 8 * c))));
    enter_boss_mode(record, 3);
}

void object_0292a6_mode_0(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        set_object_word(record, x_speed, uint16_t(-512));
        set_object_word(record, y_speed, 1024);
        set_object_word(record, y_accel, gravity);
        set_object_pose(record, 5);
        set_state(record, 1);
        break;
    case 1: land_at_56_0292a6(record); break;
    case 2:
        // The entrance waits on the animation of part 2, where the later modes test the head's.
        if (!animation_has_ended(record + part_2))
            return;
        set_object_pose(record, 15);
        set_state(record, 3);
        break;
    case 3:
        if (!animation_has_ended(record + part_2))
            return;
        write_work_byte(object_flag_104318, 0);
        // Set only here, at the end of the entrance, just before the guard begins.
        set_contact_bits(record, hittable, true);
        set_object_long(record, attack_record, attack_record_0152e4);
        // quirk: the first wait of mode 1 is what +0x72 holds now.
        return_to_guard(record);
        break;
    default: break;
    }
}

void land_at_56_0292a6(uint32_t record)
{
    cap_fall_speed(record);
    // Catches the top of the leap by an exact 0. The start speed 1024 is 16 times 64, so steps of
    // the gravity reach 0 exactly; a start speed that is no multiple of 64 would miss this test.
    if (object_word(record, y_speed) == 0)
        resume_records(record, 3);
    if (!land_on_floor_56(record))
        return;
    set_state(record, 2);
    set_object_pose(record, 0);
}

// State 0 watches for shots and riders; state 1 holds the raised guard for as long as a shot stays
// near the box, and each such call may turn the boss again.
void object_0292a6_mode_1(uint32_t record)
{
    tick_countdown_72(record);
    switch (object_byte(record, state)) {
    case 0: object_0292a6_mode_1_state_0(record); break;
    case 1:
        if (object_byte(record, countdown_72) == 0) {
            start_leap_after_wait(record);
            return;
        }
        if (find_shot_near_box(record))
            return;
        // Drops both guard bits on part 1, undoing what state 0 set when the shot came near.
        set_object_byte(record + part_1, contact, uint8_t(object_byte(record + part_1, contact) & 0x3F));
        set_object_pose(record, 2);
        set_state(record, 0);
        break;
    default: break;
    }
}

void object_0292a6_mode_1_state_0(uint32_t record)
{
    // A due leap comes before any shot.
    if (object_byte(record, countdown_72) == 0) {
        start_leap_after_wait(record);
        return;
    }
    if (find_shot_near_box(record)) {
        set_state(record, 1);
        set_contact_bits(record + part_1, guard, true);
        set_object_pose(record, low(record) ? 4 : 3);
        return;
    }
    // Riders are looked for only when no shot is near, so guarding wins over the close action.
    if (find_player_near_box_when_low(record))
        enter_boss_mode(record, 2);
}

void object_0292a6_mode_2(uint32_t record)
{
    // The wait for the next leap keeps running during the close action.
    tick_countdown_72(record);
    switch (object_byte(record, state)) {
    case 0:
        set_state(record, 1);
        set_object_pose(record, 6);
        break;
    case 1: object_0292a6_mode_2_state_1(record); break;
    default:
        if (animation_has_ended(record))
            return_to_guard(record);
        break;
    }
}

void object_0292a6_mode_2_state_1(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    // Moves one pixel the way it faces. Only the whole-pixel word of x changes; the fraction below
    // it is kept.
    int16_t step = object_byte(record, facing) != 0 ? -1 : 1;
    set_object_word(record, x, uint16_t(object_word(record, x) + step));
    resume_records(record, 4);
    set_state(record, 2);
}

// Works out the whole flight before take-off and stores it on part 1, so the head's own speeds
// stay untouched until state 2. From the floor it goes to a high landing, from a high place back
// to y 56.
void object_0292a6_mode_3_state_1(uint32_t record)
{
    uint32_t plan = record + part_1;
    uint16_t position = object_word(record, x), height = object_word(record, y);
    uint32_t x_long = object_long(record, x);
    uint32_t tx;
    int32_t frames;
    uint16_t landing;
    if (height < high_ground) {
        // Standing low: one of three columns.
        set_object_word(plan, y_speed, 2112);
        uint16_t column = 282;
        frames = 44;
        landing = 172;
        // The column depends on where it stands: from 234-281 it goes to 186, from 282-329 to 378
        // with its longer flight and lower landing, and from elsewhere to 282.
        if (position >= 234 && position < 282) {
            column = 186;
        } else if (position >= 282 && position < 330) {
            column = 378;
            frames = 53;
            landing = 140;
        }
        tx = uint32_t(column) << 16;
    } else {
        // Standing high: the target's x, or a random step.
        set_object_word(plan, y_speed, 1216);
        landing = 56;
        player_pick player = get_target_player_object(record);
        // The random number is drawn only when a player was found, so the order of the two tests
        // affects the random sequence.
        if (player.found && (draw_random_number(cell(cell_result)) & 0x08) != 0) {
            tx = object_long(player.head, x);
        } else {
            uint32_t r = uint32_t(uint16_t(random_in_range(40, 88))) << 16;
            // The random step leads back across x 282: from 378 with a step of 60 it aims at 318.
            tx = position >= 282 ? x_long - r : x_long + r;
        }
        frames = height < 192 ? 48 : 53;
    }
    set_object_word(plan, planned_landing, landing);
    // Moving left it aims 24 pixels beyond the column, moving right 8 short.
    bool leftward = tx < x_long;
    int32_t bias = leftward ? 0x180000 : 0x80000;
    // Turns the 16.16 distance into 1/256 pixels, the unit of the speed words. From x 250 to
    // column 186: 186 - 250 - 24 = -88 pixels, or -22528, and over 44 frames that gives a speed of
    // -512, two pixels a frame to the left.
    int32_t v = int32_t(tx - x_long - uint32_t(bias)) >> 8;
    int32_t quotient = v / frames;
    // A quotient too large for a word leaves the dividend's low word.
    uint16_t speed_word = quotient < -32768 || quotient > 32767 ? uint16_t(v) : uint16_t(quotient);
    set_object_word(plan, x_speed, speed_word);
    set_object_word(plan, y_accel, gravity);
    set_state(record, 2);
    set_object_pose(record, 5);
    face_and_step_0292a6(leftward ? 1 : 0, record);
}

void object_0292a6_mode_3_state_2(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    uint32_t plan = record + part_1;
    set_object_word(record, x_speed, object_word(plan, x_speed));
    set_object_word(record, y_speed, object_word(plan, y_speed));
    set_object_word(record, y_accel, object_word(plan, y_accel));
    set_state(record, 3);
}

void object_0292a6_mode_3_state_3(uint32_t record)
{
    cap_fall_speed(record);
    // The comparison is unsigned, so a negative speed counts as large too. The step is taken only
    // with a speed of 0 to 511, near the top of the leap; gravity's steps of 64 cannot jump over
    // that range.
    if (object_word(record, y_speed) >= 512)
        return;
    resume_records(record, 3);
    // quirk: from the top of its first leap on the boss cannot be hit.
    set_contact_bits(record, hittable, false);
    // An earlier leap can leave this at 2, which would keep the new fan from starting.
    set_object_byte(record, fan_state, 0);
    set_object_byte(record, countdown_74, 8);
    set_state(record, 4);
}

// The fan and the fall run side by side. Landing moves on to state 5, which no longer calls the
// fan, so bursts not yet fired by then are dropped.
void object_0292a6_mode_3_state_4(uint32_t record)
{
    switch (object_byte(record, fan_state)) {
    case 0: aim_at_target_by_difficulty(record); break;
    case 1: sweep_aim_between_bursts(record); break;
    default: break;
    }
    cap_fall_speed(record);
    // The landing may lie above the take-off, 172 against 56, so the height test counts only while
    // falling.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    uint16_t landing = object_word(record + part_1, planned_landing);
    if (landing < object_word(record, y))
        return;
    set_object_word(record, y, landing);
    clear_speeds(record);
    set_state(record, 5);
    set_object_pose(record, 13);
}

void object_0292a6_mode_3_state_5(uint32_t record)
{
    if (animation_has_ended(record))
        return_to_guard(record);
}

void aim_at_target_by_difficulty(uint32_t record)
{
    player_pick player = get_target_player_object(record);
    // With no target, or one whose contact bit 0x40 is clear, the fan is marked done and this leap
    // fires nothing.
    if (!player.found || (object_byte(player.head, contact) & 0x40) == 0) {
        set_object_byte(record, fan_state, 2);
        return;
    }
    // Uses the uncapped rank: 0-3 gives 2, raised to 3; 4-7 gives 3; 8-11 gives 4; 12-15 gives 5.
    uint8_t bursts = uint8_t(((read_work_byte(difficulty_rank) >> 2) & 3) + 2);
    set_object_byte(record, bursts_left, bursts < 3 ? 3 : bursts);
    set_object_byte(record, fan_state, 1);
    aim_angle_toward_object(record, record, player.head);
    // Starts one step to the side of the target so that the sweep passes over it: at rank 0 with
    // three bursts the angles are +18, 0 and -18 from the aim.
    set_object_byte(record, aim_angle, uint8_t(object_byte(record, aim_angle) + fan_step()));
    allow_fire(record);
}

void sweep_aim_between_bursts(uint32_t record)
{
    // The attack step clears bit 4 when its burst is out.
    if ((object_byte(record, signal_bits) & fire_allowed) != 0)
        return;
    uint8_t left = object_byte(record, bursts_left);
    set_object_byte(record, bursts_left, uint8_t(left - 1));
    // The count includes the burst just finished, so a value of 1 means that was the last one.
    if (left == 1) {
        set_object_byte(record, fan_state, 2);
        return;
    }
    set_object_byte(record, aim_angle, uint8_t(object_byte(record, aim_angle) - fan_step()));
    allow_fire(record);
}

void object_0292a6_mode_4(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: object_0292a6_mode_4_state_0(record); break;
    case 1:
        cap_fall_speed(record);
        if (!land_on_floor_56(record))
            return;
        set_state(record, 2);
        set_object_pose(record, 14);
        break;
    case 2:
        if (animation_has_ended(record))
            return;
        set_object_pose(record, 8);
        set_object_byte(record, facing, 1);
        queue_sound_code(sound_defeat);
        set_object_byte(record, countdown_72, 102);
        set_state(record, 3);
        break;
    case 3:
        if (!count_down_72(record))
            return;
        set_state(record, 4);
        set_object_pose(record, 9);
        break;
    case 4:
        if (!animation_has_ended(record))
            return;
        set_object_word(record, countdown_34, 48);
        set_state(record, 5);
        break;
    case 5:
        if (!count_down_34(record))
            return;
        // State 6 has no case, so the phase advances once and the boss then does nothing more
        // here.
        set_state(record, 6);
        advance_game_phase_step();
        break;
    default: break;
    }
}

void object_0292a6_mode_4_state_0(uint32_t record)
{
    set_contact_bits(record, hittable, false);
    set_state(record, 1);
    set_object_pose(record, 7);
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_speed, 1024);
    set_object_word(record, y_accel, gravity);
    // It leaps back toward the middle; between 224 and 287 the side of its
    // last hit decides.
    uint16_t position = object_word(record, x);
    // Above 287 it goes left, below 224 right. At 250, bit 0x80 of the last hit sends it left, a
    // clear bit right.
    bool leftward = position > 287 || (position >= 224 && (object_byte(record, struck_by) & 0x80) != 0);
    // Facing is set against the movement, so it flies backward at one pixel a frame.
    set_object_byte(record, facing, leftward ? 0 : 1);
    set_object_word(record, x_speed, leftward ? uint16_t(-256) : 256);
}
