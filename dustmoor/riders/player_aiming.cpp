/*
 * Turns the rider's stance and aim angle into a pose and, when a sprite record is free, a shot.
 * The button tests store an action and its pose; a later aim lookup reads a table long for the
 * angle's eighth of a turn, finds the row with that address in aim_entries and takes the fire,
 * body-angle or standing path. The paths work on the same rider fields: a shot sets status 0x0200,
 * which stops both button tests until it is cleared, as run_player_aim_action does. The aim fields
 * must be current before the lookup, since it reads the stored angle and not the joystick.
 */
#include "dustmoor/riders/player_aiming.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// The three tables lie 32 bytes apart, room for eight longs each, one for each value of angle >>
// 5.
constexpr uint32_t code_table_053f5a = 0x053F5A;
constexpr uint32_t code_table_053f7a = 0x053F7A;
constexpr uint32_t code_table_053f9a = 0x053F9A;
constexpr uint32_t aim_records_054916 = 0x054916;
constexpr uint32_t riding_aim_scripts = 0x06631C;
// The index counts longs, so 8 gives 0x055B30 + 32 = 0x055B50; pose_player_by_aim adds 0-4 to it.
constexpr uint32_t stance_bit_0_pairs = 8; // animation_pairs_055b30 from 0x055B50

// fire keeps the aim angle and gives way to a held object; body_angle takes the angle from the
// rider's direction and ignores a held object; standing also stops the rider.
enum class aim_routine { fire, body_angle, standing };

// One aim entry's values; with stance bit 0 set the `alt_` ones.
struct aim_entry {
    // The search key: the long read from the table is compared with it, not jumped to.
    uint32_t address;
    aim_routine routine;
    uint16_t firing;
    uint32_t aiming;
    uint16_t alt_firing;
    uint32_t alt_aiming;
};

// scripts(11, 20) gives 0x140B; both numbers must fit in a byte.
constexpr uint16_t scripts(uint8_t normal, uint8_t paired) { return uint16_t(paired << 8 | normal); }
// poses(66, 102) gives 0x00660042; numbers such as 386 need the full word.
constexpr uint32_t poses(uint16_t normal, uint16_t paired) { return uint32_t(paired) << 16 | normal; }

// The standing entries hold U, S, B in firing, aiming (low word), alt_firing.
constexpr aim_entry aim_entries[] = {
    {0x053FBA, aim_routine::fire, scripts(11, 20), poses(66, 102), scripts(11, 20), poses(66, 102)},
    {0x053FC8, aim_routine::fire, scripts(15, 24), poses(79, 118), scripts(16, 25), poses(122, 125)},
    {0x053FF4, aim_routine::fire, scripts(13, 22), poses(0, 110), scripts(112, 113), poses(386, 389)},
    {0x054014, aim_routine::fire, scripts(12, 21), poses(71, 106), scripts(12, 21), poses(71, 106)},
    {0x054020, aim_routine::fire, scripts(14, 23), poses(76, 114), scripts(108, 109), poses(373, 376)},
    {0x05408E, aim_routine::body_angle, scripts(67, 76), poses(251, 266), scripts(67, 76), poses(251, 266)},
    {0x05409C, aim_routine::body_angle, scripts(71, 80), poses(263, 282), scripts(57, 66), poses(236, 236)},
    {0x0540BE, aim_routine::body_angle, scripts(69, 78), poses(257, 274), scripts(69, 78), poses(257, 274)},
    {0x0540CA, aim_routine::body_angle, scripts(55, 64), poses(230, 243), scripts(55, 64), poses(230, 243)},
    {0x0540D6, aim_routine::body_angle, scripts(68, 77), poses(254, 270), scripts(68, 77), poses(254, 270)},
    {0x0540E2, aim_routine::body_angle, scripts(56, 65), poses(233, 247), scripts(56, 65), poses(233, 247)},
    {0x0540EE, aim_routine::body_angle, scripts(70, 79), poses(260, 278), scripts(110, 110), poses(380, 380)},
    {0x05410E, aim_routine::body_angle, scripts(54, 63), poses(227, 239), scripts(111, 111), poses(383, 383)},
    {0x054192, aim_routine::standing, 84, 320, 319, 0},
    {0x0541B6, aim_routine::standing, 85, 324, 323, 0},
    {0x0541AA, aim_routine::standing, 86, 328, 327, 0},
    {0x0541C2, aim_routine::standing, 87, 332, 331, 0},
    {0x05419E, aim_routine::standing, 88, 336, 335, 0},
};


// The aiming pose without a shot, then the aim held or repeated.
void show_aim(uint32_t main, uint32_t aiming)
{
    // The default pose comes first so that the aiming pair goes on top of it.
    // run_player_aim_action must be last: it may pose again by direction and it decides whether
    // the aim is held or ends.
    start_player_default_pose(main);
    reapply_pose_by_flag(main, aiming);
    run_player_aim_action(main);
}

// A free shot record when the player may fire another shot.
bool find_shot_record(uint32_t main, record_search& found)
{
    // At the stream limit no search is made and `found` keeps its starting values, so callers must
    // go by the result and not by the record.
    if (stream_count_reached(main))
        return false;
    found = find_free_rider_sprite_record(main);
    return !found.none;
}

void send_shot(uint32_t main, const record_search& found)
{
    start_fire_burst(main);
    select_rider_body_stream(main, found.record, found.second);
}

void fire(uint32_t main, bool no_fire, uint16_t firing, uint32_t aiming, bool at_body_angle)
{
    if (no_fire) {
        show_aim(main, aiming);
        return;
    }
    // Tested after no_fire, so a mere aim with an object in hand does not start the contact pose.
    if (!at_body_angle && player_byte(main, player_held_object_flag) != 0) {
        pose_player_for_map_contact(main);
        return;
    }
    // Set before the record search, so the aim angle follows the body even when no record is free;
    // the no_fire return above leaves the angle as it was.
    if (at_body_angle)
        set_player_byte(main, player_aim_angle, player_byte(main, player_direction));
    record_search found{};
    if (!find_shot_record(main, found)) {
        show_aim(main, aiming);
        return;
    }
    if (at_body_angle)
        start_player_default_pose(main);
    else
        pose_player_straight_aim(main);
    // From here the shot is certain. Sound, next action and the shot bit wait for a free record,
    // so a failed search leaves them untouched and just shows the aim.
    queue_rider_sound(main);
    next_action(main);
    set_player_status(main, player_status(main) | 0x0200);
    start_pose_with_flag_27(main, firing);
    send_shot(main, found);
}

} // namespace

void run_player_aim_direction(uint32_t main, bool no_fire)
{
    if (player_byte(main, player_upper_hold) != 0)
        return;
    // begin_shot_action starts upper pose 17 only while 0x1000 is clear, so clearing it here lets
    // a later shot show that pose again.
    set_player_status(main, player_status(main) & 0xEFFF);
    const uint8_t stance = stance_bits(main);
    // Stance bit 3 wins over bit 4 when both are set.
    const uint32_t table = (stance & 0x08) ? code_table_053f7a
                           : (stance & 0x10) ? code_table_053f9a
                                             : code_table_053f5a;
    // The top three bits pick the eighth: angles 192 to 223 all give 6 and read the long at table
    // + 24.
    const uint32_t direction = player_byte(main, player_aim_angle) >> 5;
    const uint32_t address = m68k_read_long(table + 4 * direction);
    const bool alternative = (stance & 0x01) != 0;
    for (const aim_entry& entry : aim_entries) {
        if (entry.address != address)
            continue;
        const uint16_t firing = alternative ? entry.alt_firing : entry.firing;
        const uint32_t aiming = alternative ? entry.alt_aiming : entry.aiming;
        switch (entry.routine) {
        case aim_routine::fire: aim_and_fire(main, no_fire, firing, aiming); break;
        case aim_routine::body_angle: aim_and_fire_at_body_angle(main, no_fire, firing, aiming); break;
        case aim_routine::standing:
            // The entry's own fields are passed because stance bit 0 has no say here; the chosen
            // values would swap the script for the body pose. Row 0x054192 passes script 84, still
            // pose 320 and body pose 319.
            aim_and_fire_standing(main, entry.firing, uint16_t(entry.aiming), entry.alt_firing);
            break;
        }
        return;
    }
    // An address that is none of the aim entries: nothing, the action stays.
}

void aim_and_fire(uint32_t main, bool no_fire, uint16_t firing, uint32_t aiming)
{
    fire(main, no_fire, firing, aiming, false);
}

void aim_and_fire_at_body_angle(uint32_t main, bool no_fire, uint16_t firing, uint32_t aiming)
{
    fire(main, no_fire, firing, aiming, true);
}

void aim_and_fire_standing(uint32_t main, uint16_t upper_script, uint16_t still_pose, uint16_t body_pose)
{
    set_player_byte(main, player_aim_angle, player_byte(main, player_direction));
    set_player_word(main, x_speed, 0);
    set_player_status(main, player_status(main) & 0xFF7F);
    record_search found{};
    // The search comes before the posing, but the body pose is shown either way. A free record
    // adds the upper script and the shot, none adds the still pose and the aim action.
    const bool free = find_shot_record(main, found);
    reapply_player_pose_default(main, body_pose);
    if (!free) {
        reapply_saved_pose_plain(main, still_pose);
        run_player_aim_action(main);
        return;
    }
    queue_rider_sound(main);
    next_action(main);
    set_player_status(main, player_status(main) | 0x0200);
    start_player_upper_pose(main, upper_script);
    send_shot(main, found);
}

void start_fire_burst(uint32_t main)
{
    // A count still running is left alone, so further shots do not stretch a burst by setting it
    // back to 3.
    if ((player_byte(main, player_pose_flags) & 0x01) && player_byte(main, player_burst_count) == 0)
        set_player_byte(main, player_burst_count, 3);
}

void run_player_aim_action(uint32_t main)
{
    set_player_status(main, player_status(main) & 0xEDFF);
    if (player_status(main) & status_on_platform)
        set_player_byte(main, player_aim_step, 0);
    pose_player_by_aim(main);
    // Action 3 asks for the same pose flag bit 0 as repeat_fire_while_held, and for an idle pose
    // byte; in the other cases the aim ends at once.
    if ((player_byte(main, player_pose_flags) & 0x01) && !(player_status(main) & 0x8000) &&
        player_byte(main, pose) == 0) {
        set_player_word(main, player_aim_hold, 1);
        set_player_byte(main, player_action, 3);
        return;
    }
    end_aim_action(main);
}

void pose_player_by_aim(uint32_t main)
{
    const uint8_t stance = stance_bits(main);
    if (!(player_byte(main, player_pose_flags) & 0x02) || (stance & 0x10))
        return;
    const uint8_t code = player_byte(main, player_direction_code);
    uint32_t pair;
    if (stance & 0x08) {
        if (stance & 0x01)
            return;
        const uint16_t before = player_word(main, player_body_pose);
        uint16_t pose = before;
        const bool in_air = (player_status(main) & 0x0402) != 0;
        // The aiming poses lie 98 above the plain ones: 203 becomes 301 in the air, 205 becomes
        // 303 on the ground. Poses outside the two ranges are rebuilt unchanged.
        if (in_air ? (pose == 203 || pose == 204) : (pose >= 205 && pose <= 212))
            pose = uint16_t(pose + 98);
        rebuild_player_pose(main, pose, player_byte(main, player_body_hold));
        // The index comes from the pose before the shift and wraps within eight longs: 205 gives
        // 828 & 0x1C = 28, the last one, and 206 gives 0. The shifted pose would pick another
        // script, since 98 is not a multiple of 8.
        if (!in_air)
            set_player_long(main, player_body_pose_script, riding_aim_scripts + ((before * 4u + 8u) & 0x1Cu));
        pair = program_table_element(player_rider_direction_sprites, code);
    } else if (stance & 0x01) {
        start_player_default_pose(main);
        // Codes 2-6 give 0-4. Codes 0 and 1 wrap to 254 and 255, so one test rejects both ends;
        // the default pose started above then stays.
        const uint8_t i = uint8_t(code - 2);
        if (i > 4)
            return;
        pair = program_table_element(animation_pairs_055b30, stance_bit_0_pairs + i);
    } else {
        start_player_default_pose(main);
        pair = program_table_element(animation_pairs_055b30, code);
    }
    reapply_pose_by_flag(main, pair);
}

void check_shoot_press(uint32_t main)
{
    if ((player_status(main) & 0xEA24) || (read_work_byte(scroll_direction_104302) & 0x80) ||
        player_byte(main, player_stance_in_use) == 4 || player_byte(main, pose) != 0 ||
        !(player_byte(main, player_new_inputs) & 0x10))
        return;
    if (player_byte(main, player_held_object_flag) != 0)
        pose_player_for_map_contact(main);
    else if (player_byte(main, player_stance_in_use) != 0)
        start_player_action_1(main);
    else
        begin_shot_action(main);
}

void repeat_fire_while_held(uint32_t main)
{
    if ((player_status(main) & 0xAA74) || !(player_byte(main, player_pose_flags) & 0x01) ||
        !(player_byte(main, player_held_inputs) & 0x10) || player_byte(main, player_held_object_flag) != 0)
        return;
    // The aim is refreshed before the action starts, so a held button follows the joystick from
    // shot to shot.
    set_aim_from_joystick(player_byte(main, player_held_inputs), main);
    if (player_byte(main, player_stance_in_use) != 0)
        start_player_action_1(main);
    else
        begin_shot_action(main);
}

void begin_shot_action(uint32_t main)
{
    const uint8_t stance = stance_bits(main);
    if (stance & 0x40) {
        set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
        // The aim lookup returns at once while the upper hold is not 0, so it is cleared for
        // action 1 to get through.
        set_player_byte(main, player_upper_hold, 0);
        set_player_byte(main, player_action, 1);
        refresh_player_pose(main);
    } else if (stance & 0x10) {
        set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
        start_player_action_1(main);
    } else {
        if (!(player_status(main) & 0x1000))
            start_upper_pose_17(main);
        set_player_byte(main, player_action, 1);
    }
}

void set_aim_from_joystick(uint8_t held, uint32_t main)
{
    const uint32_t j = held & 0x0F;
    // A record has four bytes: direction, aim angle, flip and direction code. Joystick value 1
    // reads from 0x05491A.
    if (j != 0) {
        const uint32_t record = aim_records_054916 + 4 * j;
        set_player_byte(main, player_direction, *m68k_byte_pointer(record));
        set_player_byte(main, player_aim_angle, *m68k_byte_pointer(record + 1));
        const uint8_t flip = *m68k_byte_pointer(record + 2);
        // A flip byte with bit 7 set keeps the side the rider already faces.
        if (!(flip & 0x80))
            set_player_byte(main, player_flip, flip);
        set_player_byte(main, player_direction_code, *m68k_byte_pointer(record + 3));
        return;
    }
    // quirk: with no direction held the board aims straight down (code 4,
    // angle 128) facing right and left (code 6, angle 192) facing left.
    const uint8_t k = (player_byte(main, player_flip) & 0x10) ? 6 : 4;
    set_player_byte(main, player_direction_code, k);
    set_player_byte(main, player_direction, uint8_t(k * 32));
    set_player_byte(main, player_aim_angle, uint8_t(k * 32));
}
