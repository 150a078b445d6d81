/*
 * Drives a boss through seven modes, running one state per call after lowering a stay countdown
 * that limits how long it keeps its place. The entrance lists the cover objects and leads into a
 * jump, and each landing picks the firing mode by the wound count: mode 1 with walks to cover
 * (mode 4), or mode 5 once badly wounded. Mode 6 is the drop between the two, and mode 3 the
 * defeat. Part 1's record carries the fire-at-once flag and the next walk across mode changes. The
 * cover list must be filled before modes 4 and 6 read it.
 */
#include "dustmoor/commands/boss_02792e.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The head and parts 1-3 turn, resume and are marked together.
constexpr uint32_t four_records = 4;
constexpr uint32_t part_1 = object_record_size, part_3 = 3 * object_record_size;

// The boss's own fields: the stay countdown (word +0x34), the landing
// height (word +0x40), the wound sub-state (+0x75: 0 unhurt, 1 wounded, 2
// and up badly wounded) and, on part 1, the fire-at-once flag (+0x73) and
// the walk that mode 1 takes next (+0x75).
constexpr uint32_t stay_countdown = countdown_34;
constexpr uint32_t landing_height = 0x40;
constexpr uint32_t dropped = kind_byte_43;
constexpr uint32_t wound = sub_state;
// These names reuse the general state and sub_state offsets, so they are valid only with `record +
// part_1`. Used on the head, they would overwrite its own state and wound count.
constexpr uint32_t fire_at_once = state, next_walk = sub_state;

constexpr uint32_t attack_record_0152c8 = 0x0152C8;
// The countdown pairs by difficulty rank: the aiming countdown's base and
// the pause after a shot with more to come.
constexpr uint32_t aim_countdowns = 0x01593C, shot_pauses = 0x01593D;

constexpr uint8_t cover_type = 0xEA;
constexpr uint32_t cover_slots_first = 0x180200, cover_slots_last = 0x180880;
// Six addresses can be stored, but the scans and the random pick use only the first four, so the
// last two are never walked to or hidden behind.
constexpr uint32_t cover_list_entries = 6, cover_scan_entries = 4;

constexpr uint8_t hittable = 0x40, touches_riders = 0x80;
constexpr uint8_t redraw = 0x01;
// Speeds are signed words with 256 to the pixel, and y grows upward. Gravity is thus -64, a
// quarter pixel per frame added each frame, and the cap below is -1792, or 7 pixels a frame
// downward.
constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t fall_cap = 0xF900;
constexpr uint8_t sound_entrance = 40, sound_defeat = 66;
constexpr uint16_t drop_x = 280, drop_floor = 100;

uint16_t draw() { return draw_random_number(cell(cell_result)); }

uint32_t cover_entry(uint32_t k) { return read_work_long(type_ea_list + 4 * k); }

bool is_cover(uint32_t entry)
{
    // The list holds bare addresses taken once at the entrance, so a slot may have emptied or
    // changed type since. Readers that need a live cover test it again.
    return object_byte(entry, type) == cover_type && object_byte(entry, status) != 0;
}

void set_contact_bits(uint32_t record, uint8_t bits, bool set)
{
    uint8_t flags = object_byte(record, contact);
    set_object_byte(record, contact, set ? uint8_t(flags | bits) : uint8_t(flags & ~bits));
}

void resume_four(uint32_t record) { resume_records(record, four_records); }
void mark_four(uint32_t record) { set_bits_of_records(record, four_records, stream_flags, redraw); }
void turn_four(uint32_t record, uint8_t direction) { set_byte_of_records(record, four_records, angle, direction); }

// 64 (rightward) left of x 256, else 192.
uint8_t direction_to_middle(uint32_t record) { return object_word(record, x) < 256 ? 64 : 192; }

// Marked, state `next` and firing allowed: the part attack step fires.
void fire_series(uint32_t record, uint8_t next)
{
    mark_four(record);
    set_state(record, next);
    allow_fire(record);
}

void set_speeds_but_x(uint32_t record)
{
    // The x speed is left out because walk_to_cover sets it right afterwards from the distance to
    // the cover.
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
}

// The wound check: true when it sent the boss into the drop.
bool wound_check(uint32_t record)
{
    // Each call that finds the hit points low raises the count. The first, 0 to 1, lets the caller
    // carry on; the second, 1 to 2, enters mode 6. On true the mode has already changed, so the
    // caller must return at once or it would overwrite the new state. Only mode 1 makes this
    // check.
    if (!is_hit_points_low(record))
        return false;
    uint8_t sub = uint8_t(object_byte(record, wound) + 1);
    set_object_byte(record, wound, sub);
    if (sub == 1)
        return false;
    enter_boss_mode(record, 6);
    return true;
}

bool near_shot(uint32_t record) { return is_shot_within_40_of_box(record).contact; }

bool has_target(uint32_t record)
{
    // The nearest rider is chosen anew on each call, and later aims use that choice, so this has
    // to succeed before a state that aims is entered.
    target_nearest_player(record);
    return object_byte(record, target_player) != 0;
}

void jump_away(uint32_t record) { enter_boss_mode(record, 2); }

void leave_for_jump(uint32_t record)
{
    // A fresh stay is drawn before the jump because the old one may have run out. Left at 0, it
    // would send the boss into another jump soon after landing. jump_away alone keeps the stay
    // that is running.
    set_object_word(record, stay_countdown, uint16_t(random_in_range(120, 300)));
    jump_away(record);
}

// The angle to the targeted rider into +0x28, held by `hold`, and turned
// into the four records.
void aim_held(uint32_t record, uint8_t (*hold)(uint8_t))
{
    // The unlimited angle stays in aim_angle; only the angle turned into the records passes
    // through `hold`.
    aim_angle_toward_object(record, record, get_target_player_object(record).head);
    aim_records(record, four_records, hold(object_byte(record, aim_angle)));
}

// Keeps the aim within 80 to 176: 70 becomes 80, 190 becomes 176, and 128 stays.
uint8_t hold_80_176(uint8_t a) { return a < 80 ? 80 : a > 176 ? 176 : a; }

uint8_t hold_64_192(uint8_t a)
{
    // The reverse of the range above: angles strictly between 64 and 192 are pushed out to the
    // nearer side. 100 becomes 64, 150 becomes 192, and 30 or 220 stay as they are.
    if (a >= 65 && a <= 127)
        return 64;
    if (a >= 128 && a <= 191)
        return 192;
    return a;
}

// The attack step's report of a series in mode 1 (or 5): the states for a
// broken-off series, a shot with more to come (after the pause) and the
// last shot.
void take_series_report(uint32_t record, uint8_t broken, uint8_t more, uint8_t last)
{
    shot_report report = take_shot_report(record);
    if (report == shot_report::none)
        return;
    // A broken-off series fired nothing to follow up, so the streams and the fire-at-once flag are
    // left alone.
    if (report == shot_report::broken_off) {
        set_state(record, broken);
        return;
    }
    resume_four(record);
    // The flag lets only the first shot skip the aiming countdown; once a shot is out, later
    // series wait for it again.
    set_object_byte(record + part_1, fire_at_once, 0);
    if (report == shot_report::more_to_come) {
        set_state(record, more);
        set_object_byte(record, countdown_72, rank_table_byte(shot_pauses));
    } else {
        set_state(record, last);
    }
}

// After the pause between shots: state `aim` with the nearest rider, or
// state `none` without one.
void retarget_after_pause(uint32_t record, uint8_t aim, uint8_t none)
{
    if (!count_down_72(record))
        return;
    // The aiming state is set first and replaced when no rider is found, so the boss never stays
    // in the pause once the countdown is over.
    set_state(record, aim);
    if (!has_target(record))
        set_state(record, none);
}

// Mode 5 with pose 6 and the next series fired at once.
void fire_after_drop(uint32_t record)
{
    enter_boss_mode(record, 5);
    set_object_pose(record, 6);
    // Mode 5 tests this flag before it looks for near shots or counts down, so the first series
    // after entry is neither delayed nor dodged.
    set_object_byte(record + part_1, fire_at_once, 1);
}

// The walk of mode 4 toward a record dx pixels away (signed); the walk
// lasts the low byte of `distance` frames (0 counting as 1).
void walk_to_cover(uint32_t record, int16_t dx, uint16_t distance)
{
    uint16_t walk_speed = 256;
    uint8_t direction = 64;
    if (dx < 0) {
        walk_speed = 0xFF00;
        direction = 192;
    }
    uint8_t frames = uint8_t(distance);
    // The walk moves 256, one pixel, a frame, so the distance doubles as the frame count. A cover
    // 40 pixels to the left gives speed -256, direction 192 and 40 frames. Only the low byte
    // counts: 300 gives 44 frames.
    set_object_byte(record, countdown_72, frames == 0 ? 1 : frames);
    set_object_word(record, x_speed, walk_speed);
    turn_four(record, direction);
}

void start_cover_walk(uint32_t record)
{
    set_state(record, 1);
    set_object_pose(record, 7);
    set_speeds_but_x(record);
}

// Mode 1 by 4 × the signed state.
void object_02792e_mode_1(uint32_t record)
{
    // State 0 finds a rider, 1 checks for danger, 2 aims and counts down, and 3 awaits the report.
    // After the last shot 4 and 5 choose what follows; after a shot with more to come, 6 pauses
    // and 7 fires the next.
    switch (int8_t(object_byte(record, state))) {
    case 0: object_02792e_mode_1_state_0(record); break;
    case 1: object_02792e_mode_1_state_1(record); break;
    case 2: object_02792e_mode_1_state_2(record); break;
    case 3: object_02792e_mode_1_state_3(record); break;
    case 4:
        if (animation_has_ended(record))
            set_state(record, 5);
        break;
    case 5: object_02792e_mode_1_state_5(record); break;
    case 6: object_02792e_mode_1_state_6(record); break;
    case 7: object_02792e_mode_1_state_7(record); break;
    default: break;
    }
}

void object_02792e_mode_2(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: object_02792e_mode_2_state_0(record); break;
    case 1: object_02792e_mode_2_state_1(record); break;
    case 2: object_02792e_mode_2_state_2(record); break;
    case 3: object_02792e_mode_2_state_3(record); break;
    default: object_02792e_mode_2_state_4(record); break;
    }
}

void object_02792e_mode_4(uint32_t record)
{
    // This has to run before the state, since state 1 clears the hittable bit when the walk ends
    // and that write must stand.
    update_cover_flag(record);
    switch (object_byte(record, state)) {
    case 0: object_02792e_mode_4_state_0(record); break;
    case 1: object_02792e_mode_4_state_1(record); break;
    case 2: object_02792e_mode_4_state_2(record); break;
    default: break;
    }
}

// Moves the x word by `pixels` in the direction of +0x26 (64 right).
void step_along_direction(uint32_t record, int16_t pixels)
{
    // Every angle other than exactly 64 steps left. Mode 2 turns the boss to 64 or 192 before it
    // comes here.
    int16_t step = object_byte(record, angle) == 64 ? pixels : int16_t(-pixels);
    set_object_word(record, x, uint16_t(object_word(record, x) + step));
}

// Mode 6 from x 280 on: walk left toward it.
bool walk_to_drop(uint32_t record)
{
    // X 280 still walks and 279 stops. On stopping, state 2 is set here and false is returned, so
    // a caller must not set another state after a false result.
    if (object_word(record, x) < drop_x) {
        set_object_word(record, x_speed, 0);
        set_state(record, 2);
        return false;
    }
    set_object_word(record, x_speed, 0xFF00);
    turn_four(record, 192);
    return true;
}

} // namespace

// 0x02792E
void enemy_mode_handler_02792e(uint32_t head, uint32_t /*operands*/)
{
    uint16_t stay = object_word(head, stay_countdown);
    // The test for 0 keeps the word from wrapping to 65535. It is lowered before the mode runs, so
    // a stay of 1 already reads as over in the same call, and it runs on during jumps and walks
    // too.
    if (stay != 0)
        set_object_word(head, stay_countdown, uint16_t(stay - 1));
    switch (object_byte(head, mode)) {
    case 0: object_02792e_mode_0(head); break;
    case 1: object_02792e_mode_1(head); break;
    case 2: object_02792e_mode_2(head); break;
    case 3: object_02792e_mode_3(head); break;
    case 4: object_02792e_mode_4(head); break;
    case 5: object_02792e_mode_5(head); break;
    case 6: object_02792e_mode_6(head); break;
    default: break;
    }
}

void list_type_ea_objects()
{
    // Clearing all the entries first leaves zeros behind a short list, and the scans take a zero
    // as no record.
    for (uint32_t k = 0; k < cover_list_entries; ++k)
        write_work_long(type_ea_list + 4 * k, 0);
    // The list has room for six; further matches are left out.
    uint32_t listed = 0;
    for (uint32_t r = cover_slots_first; r <= cover_slots_last && listed < cover_list_entries; r += object_record_size)
        if (is_cover(r))
            write_work_long(type_ea_list + 4 * listed++, r);
}

void update_cover_flag(uint32_t record)
{
    // Cover counts from 23 pixels left of the boss to 8 right of it. At x 200 the reach is 208, so
    // a cover at 177 to 208 hides the boss, and one at 176 is 32 away and does not.
    uint16_t reach = uint16_t(object_word(record, x) + 8);
    for (uint32_t k = 0; k < cover_scan_entries; ++k) {
        uint32_t entry = cover_entry(k);
        // An empty entry names no record.
        if (entry == 0 || !is_cover(entry))
            continue;
        uint16_t g = object_word(entry, x);
        if (g <= reach && uint16_t(reach - g) < 32) {
            set_contact_bits(record, hittable, false);
            return;
        }
    }
    set_contact_bits(record, hittable, true);
}

void object_02792e_mode_0(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        if (read_work_byte(scroll_state_106104) != 0)
            return;
        // The list is taken once, when the scroll state has come to 0, and is not renewed later.
        list_type_ea_objects();
        set_object_byte(record, countdown_72, 48);
        set_state(record, 1);
        break;
    case 1: object_02792e_mode_0_state_1(record); break;
    case 2: object_02792e_mode_0_state_2(record); break;
    case 3:
        if (!animation_has_ended(record))
            return;
        write_work_byte(object_flag_104318, 0);
        set_contact_bits(record, hittable, true);
        set_object_long(record, attack_record, attack_record_0152c8);
        // The stay is drawn before the jump because jump_away does not set one.
        set_object_word(record, stay_countdown, uint16_t(random_in_range(120, 300)));
        jump_away(record);
        break;
    default: break;
    }
}

void object_02792e_mode_0_state_1(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_state(record, 2);
    resume_four(record);
    queue_sound_code(sound_entrance);
    set_object_byte(record, countdown_72, 72);
}

void object_02792e_mode_0_state_2(uint32_t record)
{
    if (!count_down_72(record))
        return;
    turn_four(record, 128);
    set_object_pose(record, 2);
    set_state(record, 3);
}

void object_02792e_mode_3(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: object_02792e_mode_3_state_0(record); break;
    case 1:
        // The part's fall is moved on before the wait is tested, here and in state 2, so the early
        // returns do not halt it.
        fall_fourth_part_to_floor(record);
        if (!animation_has_ended(record))
            return;
        // Only the head and parts 1 and 2 resume; part 3 is left out, as it is falling on its own.
        resume_records(record, 3);
        queue_sound_code(sound_defeat);
        set_object_byte(record, countdown_72, 66);
        set_state(record, 2);
        break;
    case 2:
        fall_fourth_part_to_floor(record);
        if (!count_down_72(record))
            return;
        set_state(record, 3);
        set_object_pose(record, 5);
        break;
    case 3:
        if (!animation_has_ended(record))
            return;
        write_work_byte(scene_event_105830, 1);
        set_object_word(record, stay_countdown, 300);
        set_state(record, 4);
        break;
    case 4:
        // quirk: the command lowers the word too, so 300 ends in the 150th frame.
        if (!count_down_34(record))
            return;
        set_state(record, 5);
        advance_game_phase_step();
        break;
    default: break;
    }
}

void object_02792e_mode_3_state_0(uint32_t record)
{
    set_state(record, 1);
    clear_speeds(record);
    set_object_pose(record, 4);
    uint32_t part = record + part_3;
    // The part comes to rest 24 pixels below the boss's own y. The nonzero acceleration set below
    // also marks the fall as under way.
    set_object_word(part, landing_height, uint16_t(object_word(record, y) - 24));
    set_object_word(part, y_speed, 0);
    set_object_word(part, y_accel, gravity);
}

void fall_fourth_part_to_floor(uint32_t record)
{
    uint32_t part = record + part_3;
    // Landing clears the acceleration, so further calls do nothing.
    if ((object_byte(part, status) & 0x40) != 0 || object_word(part, y_accel) == 0)
        return;
    // Starting from 0, the speed is -64 in the first frame and reaches the cap of -1792 in the
    // 28th.
    uint16_t speed_word = uint16_t(object_word(part, y_speed) + object_word(part, y_accel));
    // quirk: the cap is unsigned, so a rising speed becomes the cap as well.
    if (speed_word < fall_cap)
        speed_word = fall_cap;
    set_object_word(part, y_speed, speed_word);
    // The y long has the pixels in its upper word and the fraction in the lower, so a speed of 256
    // to the pixel is scaled by 256 again: -64 becomes -16384, a quarter of 65536. The sign is
    // extended first so that a fall borrows from the pixel word.
    set_object_long(part, y, object_long(part, y) + uint32_t(int32_t(int16_t(speed_word)) * 256));
    set_object_word(part, sprite_y, object_word(part, y));
    uint16_t floor = object_word(part, landing_height);
    if (object_word(part, y) > floor)
        return;
    // quirk: the floor sets the sprite word only; the y word stays below it.
    set_object_word(part, sprite_y, floor);
    set_object_word(part, y_accel, 0);
    set_object_word(part, y_speed, 0);
}

void aim_clamped_80_176(uint32_t record) { aim_held(record, hold_80_176); }

void aim_clamped_64_192(uint32_t record) { aim_held(record, hold_64_192); }

void duck_or_jump_02792e(uint32_t record)
{
    // An even chance between jumping away and ducking. Ducking clears the hittable bit and returns
    // to state 0, which holds the duck while a shot is still near.
    if (draw() & 1) {
        jump_away(record);
        return;
    }
    set_contact_bits(record, hittable, false);
    set_object_pose(record, 11);
    set_state(record, 0);
    set_object_byte(record + part_1, fire_at_once, 0);
}

void set_aim_countdown_by_difficulty(uint32_t record)
{
    // The result is the base for the rank plus 6 to 21; a base of 10 gives 16 to 31.
    set_object_byte(record, countdown_72, uint8_t(rank_table_byte(aim_countdowns) + 6 + (draw() & 15)));
}

void object_02792e_mode_1_state_0(uint32_t record)
{
    if (wound_check(record))
        return;
    if (object_word(record, stay_countdown) != 0) {
        // The boss stays as it is until no shot is near or the stay runs out; this is what keeps
        // it down after ducking.
        if (near_shot(record))
            return;
        if (has_target(record)) {
            aim_clamped_80_176(record);
            set_object_byte(record + part_1, fire_at_once, 1);
            set_state(record, 1);
            set_contact_bits(record, hittable, true);
            set_object_pose(record, 3);
            return;
        }
    }
    // Reached when the stay is over and also when no rider can be targeted.
    leave_for_jump(record);
}

void object_02792e_mode_1_state_1(uint32_t record)
{
    if (wound_check(record))
        return;
    if (object_word(record, stay_countdown) != 0) {
        if (near_shot(record)) {
            duck_or_jump_02792e(record);
            return;
        }
        // Both are needed: a boss that cannot be hit leaves as well, even with stay left.
        if (has_target(record) && (object_byte(record, contact) & hittable) != 0) {
            set_state(record, 2);
            return;
        }
    }
    leave_for_jump(record);
}

void object_02792e_mode_1_state_2(uint32_t record)
{
    if (wound_check(record))
        return;
    // The aim is renewed before the countdown is tested, so the boss follows the rider while it
    // waits.
    aim_clamped_80_176(record);
    // Without the fire-at-once flag the countdown runs every other frame.
    if (object_byte(record + part_1, fire_at_once) == 0 && !count_down_72(record)) {
        // Going back to state 1 repeats the checks for stay, near shots and a rider between two
        // counts. That detour is why the countdown moves only every other frame.
        set_state(record, 1);
        mark_four(record);
        return;
    }
    fire_series(record, 3);
}

// A broken-off series goes to state 5, a shot with more to come to the pause in 6, and the last
// shot to 4.
void object_02792e_mode_1_state_3(uint32_t record) { take_series_report(record, 5, 6, 4); }

void object_02792e_mode_1_state_5(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    // A landing leaves 1 for a random cover, which is mode 4's state 0, or 2 for the nearest, its
    // state 2. The byte is cleared once used, so there is one walk for each landing.
    uint8_t walk = object_byte(record + part_1, next_walk);
    if (walk != 0) {
        enter_boss_mode(record, 4);
        set_state(record, walk == 1 ? 0 : 2);
        set_object_byte(record + part_1, next_walk, 0);
        return;
    }
    // Without a walk, one random bit decides between a jump and another round of aiming.
    if (draw() & 0x08) {
        jump_away(record);
        return;
    }
    set_state(record, 1);
    set_aim_countdown_by_difficulty(record);
}

void object_02792e_mode_1_state_6(uint32_t record)
{
    // The animation test comes first, so the wound count is not touched while the firing animation
    // still runs.
    if (!animation_has_ended(record) || wound_check(record))
        return;
    if (near_shot(record)) {
        duck_or_jump_02792e(record);
        return;
    }
    retarget_after_pause(record, 7, 5);
}

void object_02792e_mode_1_state_7(uint32_t record)
{
    if (wound_check(record))
        return;
    // The pause was served in state 6, so this shot goes out without a countdown or a check for
    // near shots.
    aim_clamped_80_176(record);
    fire_series(record, 3);
}

void object_02792e_mode_5(uint32_t record)
{
    // The course is that of mode 1 with fewer steps: 0 finds a rider, 1 aims, 2 awaits the report,
    // 3 and 4 follow the last shot, and 5 and 6 handle the next shot of a series. A near shot
    // leads to a jump here, with no ducking and no wound check.
    switch (int8_t(object_byte(record, state))) {
    case 0: object_02792e_mode_5_state_0(record); break;
    case 1: object_02792e_mode_5_state_1(record); break;
    case 2: object_02792e_mode_5_state_2(record); break;
    case 3:
        if (animation_has_ended(record))
            set_state(record, 4);
        break;
    case 4:
        if (!animation_has_ended(record))
            return;
        if (near_shot(record)) {
            jump_away(record);
            return;
        }
        set_state(record, 0);
        set_aim_countdown_by_difficulty(record);
        break;
    case 5: object_02792e_mode_5_state_5(record); break;
    case 6: object_02792e_mode_5_state_6(record); break;
    default: break;
    }
}

void object_02792e_mode_5_state_0(uint32_t record)
{
    if (object_word(record, stay_countdown) == 0) {
        leave_for_jump(record);
        return;
    }
    if (near_shot(record)) {
        jump_away(record);
        return;
    }
    // Without a rider the boss waits in this state until the stay runs out, where mode 1 would
    // jump at once.
    if (has_target(record))
        set_state(record, 1);
}

void object_02792e_mode_5_state_1(uint32_t record)
{
    aim_clamped_64_192(record);
    if (object_byte(record + part_1, fire_at_once) != 0) {
        fire_series(record, 2);
        return;
    }
    if (near_shot(record)) {
        jump_away(record);
        return;
    }
    if (count_down_72(record)) {
        fire_series(record, 2);
        return;
    }
    // As in mode 1, the detour through state 0 makes the countdown run every other frame.
    set_state(record, 0);
    mark_four(record);
}

void object_02792e_mode_5_state_2(uint32_t record) { take_series_report(record, 4, 5, 3); }

void object_02792e_mode_5_state_5(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    if (near_shot(record)) {
        jump_away(record);
        return;
    }
    retarget_after_pause(record, 6, 4);
}

void object_02792e_mode_5_state_6(uint32_t record)
{
    aim_clamped_64_192(record);
    fire_series(record, 2);
}

void object_02792e_mode_2_state_0(uint32_t record)
{
    set_state(record, 1);
    set_contact_bits(record, touches_riders, false);
    set_object_pose(record, 1);
    clear_speeds(record);
    turn_four(record, direction_to_middle(record));
}

void object_02792e_mode_2_state_1(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    // Four pixels a frame toward the middle. The boss has stood still since it was turned in state
    // 0, so the same test on x agrees with the direction it faces.
    set_object_word(record, x_speed, object_word(record, x) < 256 ? 1024 : 0xFC00);
    resume_four(record);
    set_object_word(record, y_speed, 384);
    set_object_word(record, y_accel, gravity);
    // The landing height is 8 below the take-off, which keeps state 2 from landing at once: from y
    // 100 it is 92, and state 3 adds the 8 back. The upward speed of 384 is used up after six
    // frames of gravity.
    set_object_word(record, landing_height, uint16_t(object_word(record, y) - 8));
    set_contact_bits(record, hittable, false);
    set_state(record, 2);
}

void object_02792e_mode_2_state_2(uint32_t record)
{
    uint16_t height = object_word(record, landing_height);
    // Y is still above the landing height. Reaching it exactly counts as landed, and an overshoot
    // is corrected by writing the height back.
    if (height < object_word(record, y))
        return;
    set_object_word(record, y, height);
    clear_speeds(record);
    step_along_direction(record, 32);
    resume_four(record);
    set_state(record, 3);
}

void object_02792e_mode_2_state_3(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    resume_four(record);
    set_object_word(record, y, uint16_t(object_word(record, y) + 8));
    step_along_direction(record, 16);
    set_contact_bits(record, hittable, true);
    set_state(record, 4);
}

void object_02792e_mode_2_state_4(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    uint8_t sub = object_byte(record, wound);
    // A badly wounded boss goes to mode 5 and takes no more walks to cover.
    if (sub >= 2) {
        fire_after_drop(record);
        set_aim_countdown_by_difficulty(record);
        return;
    }
    // Wounded: a walk to a random cover; unhurt: to the nearest.
    set_object_byte(record + part_1, next_walk, sub == 1 ? 1 : 2);
    // Mode 1 fires its first series at once and starts the stored walk only afterwards, in its
    // state 5. Both bytes lie in part 1's record, apart from the head's own state.
    set_object_byte(record + part_1, fire_at_once, 1);
    enter_boss_mode(record, 1);
}

void object_02792e_mode_4_state_0(uint32_t record)
{
    start_cover_walk(record);
    // quirk: the random entry's type and status are not tested; an empty
    // entry (no record) counts as 0 pixels away.
    uint32_t entry = cover_entry(draw() & 3);
    // The difference is taken as a signed word: a cover at 100 with the boss at 180 gives -80, a
    // walk of 80 frames to the left.
    int16_t dx = entry == 0 ? 0 : int16_t(uint16_t(object_word(entry, x) - object_word(record, x)));
    walk_to_cover(record, dx, uint16_t(dx < 0 ? -dx : dx));
}

void object_02792e_mode_4_state_1(uint32_t record)
{
    if (object_word(record, stay_countdown) == 0) {
        leave_for_jump(record);
        return;
    }
    if (near_shot(record)) {
        jump_away(record);
        return;
    }
    if (!count_down_72(record))
        return;
    set_object_word(record, x_speed, 0);
    if (object_byte(record, wound) == 2) {
        fire_after_drop(record);
    } else {
        // The boss ends the walk ducked and out of reach, whether or not a cover is near. Mode 1
        // makes it hittable again when it finds a rider.
        set_contact_bits(record, hittable, false);
        enter_boss_mode(record, 1);
        set_object_pose(record, 11);
        set_object_byte(record + part_1, fire_at_once, 0);
    }
    set_aim_countdown_by_difficulty(record);
}

void object_02792e_mode_4_state_2(uint32_t record)
{
    start_cover_walk(record);
    // The nearest live cover record of the first four, the first on a tie.
    int16_t best_dx = 0;
    uint16_t best = 0xFFFF;
    for (uint32_t k = 0; k < cover_scan_entries; ++k) {
        uint32_t entry = cover_entry(k);
        if (entry == 0 || !is_cover(entry))
            continue;
        int16_t dx = int16_t(uint16_t(object_word(entry, x) - object_word(record, x)));
        uint16_t distance = uint16_t(dx < 0 ? -dx : dx);
        // The strict comparison keeps the first of two equally near covers.
        if (distance < best) {
            best = distance;
            best_dx = dx;
        }
    }
    // With no live cover the difference is still 0 and the distance 0xFFFF, whose low byte makes
    // the boss walk right for 255 frames.
    walk_to_cover(record, best_dx, best);
}

void object_02792e_mode_6(uint32_t record)
{
    // The states walk left past x 280, play the start of the drop, fall, and recover into mode 5.
    // No state here looks for near shots or checks wounds, so the drop runs to its end.
    switch (object_byte(record, state)) {
    case 0: object_02792e_mode_6_state_0(record); break;
    case 1: object_02792e_mode_6_state_1(record); break;
    case 2:
        set_state(record, 3);
        set_object_pose(record, 8);
        clear_speeds(record);
        set_contact_bits(record, hittable, false);
        break;
    case 3: object_02792e_mode_6_state_3(record); break;
    case 4: object_02792e_mode_6_state_4(record); break;
    case 5: object_02792e_mode_6_state_5(record); break;
    case 6: object_02792e_mode_6_state_6(record); break;
    default: break;
    }
}

void object_02792e_mode_6_state_0(uint32_t record)
{
    // On false the drop state is already set. A boss at x 250 goes straight to state 2 and never
    // takes the walking pose.
    if (!walk_to_drop(record))
        return;
    set_object_pose(record, 7);
    set_state(record, 1);
}

void object_02792e_mode_6_state_1(uint32_t record)
{
    update_cover_flag(record);
    walk_to_drop(record);
}

void object_02792e_mode_6_state_3(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    set_byte_of_records(record, four_records, draw_layer, 32);
    uint32_t base = record + part_1;
    // Part 1's record now holds the two halves of the fall, the base height in y and the hop above
    // it in the long at +0x40, which starts at 0.
    set_object_long(base, y, object_long(record, y));
    set_object_long(base, type_data, 0);
    set_object_word(base, y_accel, gravity);
    set_object_word(base, y_speed, 576);
    resume_four(record);
    set_object_word(record, landing_height, drop_floor);
    set_state(record, 4);
}

void object_02792e_mode_6_state_4(uint32_t record)
{
    // The x long also has the pixels in its upper word, so this is two pixels to the right each
    // frame.
    set_object_long(record, x, object_long(record, x) + 0x20000);
    // The first part carries the fall: its y word the base, lowered 4 a frame, and
    // its long +0x40 the hop above it, never below 0.
    uint32_t base = record + part_1;
    set_object_word(base, y, uint16_t(object_word(base, y) - 4));
    uint16_t hop_speed = uint16_t(object_word(base, y_speed) + object_word(base, y_accel));
    set_object_word(base, y_speed, hop_speed);
    // The speed is 512 after the first frame's gravity, so the hop is 2 pixels while the base
    // sinks 4, and the boss goes down by 2. The hop peaks at 9 pixels and is back at 0 in the 17th
    // frame, after which only the base moves.
    int32_t hop = int32_t(object_long(base, type_data)) + int32_t(int16_t(hop_speed)) * 256;
    set_object_long(base, type_data, uint32_t(hop < 0 ? 0 : hop));
    // landing_height is the upper word of the hop's long, so reading it here gives the hop in
    // whole pixels.
    set_object_word(record, y, uint16_t(object_word(base, y) + object_word(base, landing_height)));
    // The end is judged by the base alone; the boss is then put exactly on the floor height,
    // whatever the hop still holds.
    if (object_word(base, y) > object_word(record, landing_height))
        return;
    set_object_word(record, y, drop_floor);
    set_object_word(base, y_accel, 0);
    set_object_word(base, y_speed, 0);
    set_object_long(base, type_data, 0);
    set_object_long(base, y, 0);
    // Two pixels right and four down a frame, until state 5 stops both when the animation ends.
    set_object_word(record, x_speed, 512);
    set_object_word(record, y_speed, 0xFC00);
    resume_four(record);
    set_state(record, 5);
}

void object_02792e_mode_6_state_5(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    set_object_word(record, x_speed, 0);
    set_object_word(record, y_speed, 0);
    resume_four(record);
    // The boss has been out of reach since state 2 and can be hit again from here.
    set_contact_bits(record, hittable, true);
    set_state(record, 6);
}

void object_02792e_mode_6_state_6(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    set_object_byte(record, dropped, 1);
    // This is the table's base alone, without the random 6 to 21 that
    // set_aim_countdown_by_difficulty adds.
    set_object_byte(record, countdown_72, rank_table_byte(aim_countdowns));
    turn_four(record, direction_to_middle(record));
    enter_boss_mode(record, 5);
    set_object_pose(record, 6);
    // Clears bit 0x20 and sets bit 0x10 in one write, leaving the other bits of the byte as they
    // were.
    set_object_byte(record, status_2, uint8_t((object_byte(record, status_2) & ~0x20) | 0x10));
}
