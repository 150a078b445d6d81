/*
 * Starts, flies and lands a player's jumps and falls, on foot and mounted. A start routine writes
 * the speed words, the status bits and the state byte of the player block. The flight steps then
 * add the y acceleration to the y speed on each call and look for a landing once the speed is
 * negative. A landing zeroes the speeds and picks the next state. While status bit 0x0200 marks a
 * running action, several of these changes are parked in a waiting state, with the x speed of a
 * parked jump kept in the block until it starts.
 */
#include "dustmoor/riders/player_jumps.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/riders/slides.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// This is -0x40 as a signed word, and a positive y speed is upward. A start speed of 0x600
// therefore reaches 0 after 24 steps, and 0x480 after 18.
constexpr uint16_t jump_gravity = 0xFFC0;
// This is -0x600 as a signed word, reached 24 steps after the top of a jump.
constexpr uint16_t fastest_fall = 0xFA00;
constexpr uint8_t jump_sound = 28;

// The three tables of jump starts by the joystick's direction nibble.

// A +0x54: a word the mounted landings and the hard landing clear.
// The x fraction of the main record.


// The landing or catching of a rider marks the record's collision level.
void set_collision_level(uint32_t main, uint8_t level)
{
    // The level occupies bits 0x30 of the byte, so callers pass 0x10 or 0x20; the mask drops the
    // old level and keeps the other bits.
    set_object_byte(main, status_2, uint8_t((object_byte(main, status_2) & 0xCF) | level));
}

// The ground "in a bounded scene" keeps the rider from rising at 201 or more.
bool bounded_high_up(uint32_t main)
{
    // y is compared as an unsigned 16.16 value, so 0x00C90000 is exactly 201, and a y below 0 also
    // counts as high.
    return (read_work_byte(scroll_mode_106118) & 0x08) != 0 && player_long(main, y) >= 0x00C90000u;
}

// The upper-body animations that a jump on horseback carries on.
struct carried_upper_pose {
    // Each entry covers three consecutive upper poses starting at `first`. The two-element arrays
    // are indexed by bit 0x02 of the pose flags, and each `scripts` value is the address of four
    // long pointers, one per player kind.
    uint16_t first;
    uint16_t base[2];
    uint32_t scripts[2];
};
constexpr carried_upper_pose carried_upper_poses[] = {
    {236, {263, 282}, {0x05506A, 0x05509A}},
    {380, {260, 278}, {0x05505A, 0x05508A}},
    {383, {227, 239}, {0x05504A, 0x05507A}},
};

// Maps the current upper pose to its jump counterpart at the same position in the animation; a
// pose outside the three ranges changes nothing. For example, pose 237 with the flag clear gives i
// = 1, so pose 264 is applied.
void carry_upper_pose_into_jump(uint32_t main)
{
    // The pose is read before pose_rider_for_aim runs, so the range and the position come from the
    // pose shown before the jump.
    const uint16_t upper = player_word(main, player_upper_pose);
    const int k = (player_byte(main, player_pose_flags) & 0x02) ? 1 : 0;
    for (const carried_upper_pose& range : carried_upper_poses) {
        if (upper < range.first || upper > range.first + 2)
            continue;
        const uint16_t i = uint16_t(upper - range.first);
        pose_rider_for_aim(main);
        reapply_saved_pose(main, uint16_t(range.base[k] + i), player_byte(main, player_upper_hold));
        // With a hold of 0 the script pointer is left as it is. Otherwise it is moved to the entry
        // after the one just applied, wrapping from the third to the first: i = 1 gives script +
        // 8, i = 2 gives script + 0.
        if (player_byte(main, player_upper_hold) != 0) {
            const uint16_t next = (i + 1 == 3) ? 0 : uint16_t(i + 1);
            const uint32_t entry = range.scripts[k] + 4u * (player_byte(main, player_kind) & 3);
            const uint32_t script = m68k_read_long(entry);
            set_player_long(main, player_upper_pose_script, script + 4u * next);
        }
        return;
    }
}

// The caller must have written the x speed already, as only the y speed is set from here on. The
// mask clears bits 0x0181, which include the crouching bit that start_player_high_jump would leave
// set.
void start_jump_on_foot(uint32_t main)
{
    set_player_byte(main, player_countdown, 0);
    set_player_status(main, uint16_t((player_status(main) | status_airborne) & 0xFE7E));
    start_player_high_jump(main);
}

} // namespace

// Takes one of three ways: a mounted jump at once, a wait in state 26 for a crouching player whose
// action is running, or a jump on foot.
void start_player_jump(uint32_t main, uint16_t x_speed)
{
    if (player_byte(main, player_stance_in_use) == 4)
        set_player_byte(main, player_stance_in_use, 0);
    const uint8_t stance = stance_bits(main);
    if (stance & 0x08) {
        set_player_word(main, object_field::x_speed, x_speed);
        set_player_word(main, x_accel, 0);
        set_player_byte(main, player_countdown, 0);
        // The crouching bit must be read from the `stance` copy taken above, and the pose carried
        // over before the status mask below clears that bit.
        if (stance & 0x01)
            carry_upper_pose_into_jump(main);
        queue_sound_code(jump_sound);
        set_player_status(main, uint16_t((player_status(main) | status_airborne) & 0xFE7E));
        set_player_byte(main, player_state, 22);
        // 0x480 is a multiple of the 0x40 gravity, so the speed passes through exactly 0 on the
        // 18th step, which fly_mounted_jump needs in order to see the top.
        set_player_word(main, y_speed, 0x480);
        set_player_word(main, y_accel, jump_gravity);
        set_player_long(main, player_jump_start_y, player_long(main, y));
        set_player_word(main, player_saved_contact_word, player_contact(main));
        pose_player_by_angle(main, 0x00CB012D); // body poses 203 and 301
        reapply_pose_for_kind(main);
        release_player_part_kind_6(main);
        react_to_ground_kind_4(main);
        set_player_box(main, 10, 10, -8, 42);
        return;
    }
    // Only the x speed is stored; start_deferred_jump takes it back from the same word and makes
    // the jump on foot.
    if ((stance & 0x01) && (player_status(main) & 0x0200)) {
        // An action runs: the jump waits in state 26 until it ends.
        set_player_word(main, player_stored_x_speed, x_speed);
        set_player_byte(main, pose, 1);
        set_player_byte(main, player_state, 26);
        return;
    }
    set_player_word(main, object_field::x_speed, x_speed);
    start_jump_on_foot(main);
}

// 0x054D8C
void start_player_jump_up(uint32_t main)
{
    // Stance bit 0x20 refuses the straight jump here; the left and right starts do not make this
    // test.
    if (stance_bits(main) & 0x20)
        return;
    start_player_jump(main, 0);
}

// 0x054D9A
void start_player_jump_right(uint32_t main)
{
    // The sideways speed is dropped high up in a bounded scene unless bit 0 of the scroll
    // direction is set; the left jump has the opposite condition. The jump itself still starts,
    // with x speed 0.
    uint16_t speed = 0x200;
    if (bounded_high_up(main) && (read_work_byte(scroll_direction_106009) & 0x01) == 0)
        speed = 0;
    start_player_jump(main, speed);
}

// 0x054DDE
void start_player_jump_left(uint32_t main)
{
    // 0xFE00 is -0x200, the mirror of the right jump's speed.
    uint16_t speed = 0xFE00;
    if (bounded_high_up(main) && (read_work_byte(scroll_direction_106009) & 0x01) != 0)
        speed = 0;
    start_player_jump(main, speed);
}

// Jumps to the side the player faces, flip bit 0x10 meaning left. Status bit 0x8000 is off while
// the jump is being set up and on afterwards, whatever it was before.
void start_player_side_jump(uint32_t main)
{
    set_player_status(main, player_status(main) & 0x7FFF);
    if (player_byte(main, player_flip) & 0x10)
        start_player_jump_left(main);
    else
        start_player_jump_right(main);
    set_player_status(main, player_status(main) | 0x8000);
}

// Sets the upward half of a jump and leaves the x speed to the caller. The masks clear status bits
// 0x2180 and the carried contact bit, so a player leaving a platform object is no longer marked as
// carried by it. State 2 is entered even when the upward speed is 0.
void start_player_high_jump(uint32_t main)
{
    queue_sound_code(jump_sound);
    set_player_status(main, uint16_t((player_status(main) & 0xDE7F) | status_airborne));
    set_player_contact(main, player_contact(main) & 0xEFFF);
    set_player_byte(main, player_state, 2);
    set_player_word(main, y_speed, 0x600);
    // quirk: in a bounded scene the rider gets no upward speed at y 201 or
    // more; the jump is a drop from where it stands.
    if (bounded_high_up(main))
        set_player_word(main, y_speed, 0);
    set_player_word(main, y_accel, jump_gravity);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    pose_player_by_direction(main);
}

// The two speed arguments go only into the stored words; the y speed in use comes from
// start_player_high_jump, and start_stored_jump later loads the stored pair. `kind` fills the
// terrain flags beside bit 0x80, which is kept. The status mask also clears stance bit 0x20, which
// otherwise selects another jump table.
void start_player_jump_from_step(uint32_t main, uint16_t x_speed, uint16_t y_speed_word, uint8_t kind)
{
    set_player_word(main, player_stored_y_speed, y_speed_word);
    set_player_byte(main, player_terrain_flags, uint8_t((player_byte(main, player_terrain_flags) & 0x80) | kind));
    set_player_word(main, player_stored_x_speed, x_speed);
    set_player_byte(main, player_countdown, 0);
    set_player_status(main, uint16_t((player_status(main) | status_airborne) & 0xFE5E));
    set_player_word(main, y_accel, jump_gravity);
    set_player_long(main, player_jump_start_y, player_long(main, y));
    start_player_high_jump(main);
}

// Puts the terrain word in the low half of the shared work cell, keeping the high half, before the
// terrain move. The stored speeds are loaded after that move, so they replace anything it left in
// the speed words.
void start_stored_jump(uint32_t main, uint16_t terrain_word)
{
    uint32_t& work = *cell(cell_work);
    work = (work & 0xFFFF0000u) | terrain_word;
    move_player_on_terrain(main);
    set_player_status(main, player_status(main) & 0xDFFF);
    set_player_word(main, object_field::x_speed, player_word(main, player_stored_x_speed));
    set_player_word(main, y_speed, player_word(main, player_stored_y_speed));
    set_player_word(main, y_accel, jump_gravity);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    queue_sound_code(jump_sound);
    pose_player_by_direction(main);
}

// Turns a newly pressed jump input into a call through one of three code tables. Holding the
// button is not enough, because the new-input byte is tested and not the held one.
void start_jump_by_direction(uint32_t main)
{
    const bool jump_pressed = (player_byte(main, player_new_inputs) & 0x20) != 0;
    // State 3 is the down pose after a hard landing, and a jump may break it off. Clearing bits
    // 0x4C02 removes the airborne and falling marks, which would refuse a jump in the other
    // states.
    if (player_byte(main, player_state) == 3) {
        if (!jump_pressed)
            return;
        set_player_byte(main, player_aim_step, 0);
        set_player_status(main, player_status(main) & 0xB3FD);
    } else {
        // 0xCC06 covers out of control, falling and airborne along with bits 0x4000, 0x0800 and
        // 0x0004; one of them is enough to refuse the jump. Bit 7 of the scroll direction byte
        // refuses it too.
        if ((player_status(main) & 0xCC06) || int8_t(read_work_byte(scroll_direction_104302)) < 0)
            return;
        if (!jump_pressed)
            return;
    }
    if ((player_byte(main, player_stance_in_use) == 4 || player_byte(main, player_held_object_flag) != 0) &&
        (player_status(main) & 0x0200))
        return;
    const uint8_t stance = stance_bits(main);
    // Bit 0x10, set by stand_player_on_ground, is tested first and wins when bit 0x20 is set as
    // well.
    const uint32_t table = (stance & 0x10) ? jump_table_0010 : (stance & 0x20) ? jump_table_0020 : jump_table_054b66;
    uint32_t& work = *cell(cell_work);
    // The table call takes only the table address, so the held inputs and the player record travel
    // in the shared cells and must be written before it. Only the low byte of the work cell is
    // replaced.
    work = (work & ~0xFFu) | player_byte(main, player_held_inputs);
    *cell(cell_object_address) = main;
    jump_through_code_table(table);
}

// 0x054C94
void player_step_054c94(uint32_t main, uint8_t kind) { start_player_jump_from_step(main, 0, 0x600, kind); }

// 0x054D2A
void player_step_054d2a(uint32_t main)
{
    set_player_byte(main, pose, 1);
    set_player_byte(main, player_state, 23);
}

// 0x0550E8
void player_step_0550e8(uint32_t main)
{
    // A mounted player jumps to the right; on foot the same input asks for a slide.
    if (stance_bits(main) & 0x08) {
        start_player_jump_right(main);
        return;
    }
    const uint16_t contact = player_contact(main);
    // A wall on the right, the right edge or ground kind 1 refuses the slide; player_step_055128
    // mirrors this with the left bits and kind 2.
    if ((contact & 0x4010) || (contact & 0x0F) == 1)
        return;
    request_player_slide(main, 0x400, 0);
}

// 0x055116
void player_step_055116(uint32_t main)
{
    set_part_shape_60(main);
    // A stored y speed of 0 means that start_stored_jump begins with a drop, not a rise.
    start_player_jump_from_step(main, 0x200, 0, 2);
}

// 0x055128
void player_step_055128(uint32_t main)
{
    if (stance_bits(main) & 0x08) {
        start_player_jump_left(main);
        return;
    }
    const uint16_t contact = player_contact(main);
    if ((contact & 0x8020) || (contact & 0x0F) == 2)
        return;
    // 0xFC00 is -0x400, the right slide's speed mirrored.
    request_player_slide(main, 0xFC00, 0x10);
}

// 0x0551DE
void player_step_0551de(uint32_t main)
{
    set_part_shape_a0(main);
    start_player_jump_from_step(main, 0xFE00, 0, 2);
}

// Call this only with a negative speed. The comparison is unsigned, so a rising speed such as
// 0x0400 is also below 0xFA00 and would become the fastest fall; the flight steps return early
// while the player rises.
void limit_fall_speed(uint32_t main)
{
    // Unsigned: 0xF9C0 (falling faster) becomes 0xFA00, 0xFA40 stays.
    if (player_word(main, y_speed) < fastest_fall)
        set_player_word(main, y_speed, fastest_fall);
}

// The whole low nibble must be 4 here, while the landings test only its low three bits and so also
// accept 12.
void react_to_ground_kind_4(uint32_t main)
{
    if ((player_contact(main) & 0x0F) == 4)
        spawn_player_part_kind_2(main, 128, 8);
}

// Changes only the speed, not y. The result is false at exactly 0: 0x0040 gives 0 and false, and
// the next step gives 0xFFC0 and true.
bool fall_step(uint32_t main)
{
    const uint16_t speed = uint16_t(player_word(main, y_speed) + player_word(main, y_accel));
    set_player_word(main, y_speed, speed);
    return int16_t(speed) < 0;
}

static bool on_ground(uint32_t main) { return (player_contact(main) & contact_ground) != 0; }

// Does nothing but slow the rise until the speed is negative. After that, ground contact is tested
// first, then stage 3 looks for a platform object and the other stages probe the terrain.
void fly_player_jump(uint32_t main)
{
    if (!fall_step(main))
        return;
    // The countdown runs only while falling, since the rise returns above. A count of 0 is left
    // alone, so it cannot wrap to 255.
    const uint8_t countdown = player_byte(main, player_countdown);
    if (countdown != 0) {
        set_player_byte(main, player_countdown, uint8_t(countdown - 1));
        if (countdown == 1)
            set_player_byte(main, player_walking_in, 0);
    }
    limit_fall_speed(main);
    if (on_ground(main)) {
        land_player_hard(main);
        return;
    }
    if (read_work_byte(stage_number) != 3) {
        land_on_terrain_kind_5(main);
        return;
    }
    const box_object_hit hit = find_platform_object_at_point(0, 34, main);
    if (!hit.found || hit.surface_kind != 11)
        return;
    // The carrier record and the carried bit are set together; start_player_high_jump later clears
    // the bit but leaves the record address.
    set_player_long(main, player_carrier, hit.record);
    set_player_contact(main, player_contact(main) | contact_carried);
    // Lifts the player by the depth less 22: a depth of 25 raises y by 3, and a depth of 20 lowers
    // it by 2.
    set_player_word(main, y, uint16_t(player_word(main, y) + hit.depth - 22));
    set_player_contact_flags(main);
    set_collision_level(main, 0x10);
    stand_player_on_ground(main);
}

// Lands only on surface kind 5, probed at the same offset of 34 as the platform test. Surface bit
// 0x0800 selects collision level 0x20 instead of 0x10. A probe height of 5 raises y by 2.
void land_on_terrain_kind_5(uint32_t main)
{
    const terrain_probe_result probe = probe_terrain_8_plain(main, 0, 34, 0);
    if (!probe.contact || (probe.surface & 7) != 5)
        return;
    set_collision_level(main, (probe.surface & 0x0800) ? 0x20 : 0x10);
    set_player_word(main, y, uint16_t(player_word(main, y) + probe.height - 3));
    set_player_contact_flags(main);
    stand_player_on_ground(main);
}

// Ends a flight in state 0. The mask clears bits 0x4DC2, among them airborne, falling and
// on-platform, but keeps the 0x10 just set, which selects the jump table for the next jump.
void stand_player_on_ground(uint32_t main)
{
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_speed, 0);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_byte(main, pose, 0);
    set_player_status(main, uint16_t((player_status(main) | 0x0010) & 0xB23D));
    start_player_pose(main, 1);
    // Body pose 34 shows for 6 frames before the script goes on.
    rebuild_player_pose(main, 34, 6);
    hide_player_upper_pose(main);
    set_player_box(main, 6, 16, 0, 0);
    // 0xFFDF is -33. The word is kept for apply_player_height_offset, which the deferred jump and
    // the down pose call.
    set_player_word(main, player_height_offset, 0xFFDF);
    cancel_player_action(main);
}

// Adds the acceleration itself instead of calling fall_step, because it must tell a speed of
// exactly 0 from a negative one. The landing height is the rest position, not ground contact.
void fly_mounted_jump(uint32_t main)
{
    const uint16_t speed = uint16_t(player_word(main, y_speed) + player_word(main, y_accel));
    set_player_word(main, y_speed, speed);
    // The pose and box for the way down are set only in this step. A start speed that is not a
    // multiple of the gravity would skip 0 and keep the rising pose and box until the landing.
    if (speed == 0) {
        // The top of the jump.
        if (stance_bits(main) & 0x08) {
            pose_player_by_angle(main, 0x00CC012E); // body poses 204 and 302
            reapply_pose_for_kind(main);
            set_player_box(main, 8, 12, 4, 24);
        }
        return;
    }
    if (int16_t(speed) > 0)
        return;
    limit_fall_speed(main);
    const uint16_t landing = player_word(main, player_rest_position);
    // Unsigned words: a y below 0 is far above the landing height.
    if (landing < player_word(main, y))
        return;
    // y is set to the rest position, since the last step may have carried the player below it.
    set_player_word(main, y, landing);
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    if ((player_contact(main) & 7) == 4)
        spawn_player_part_kind_2(main, 91, 0);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_status(main, player_status(main) & 0xB3FD);
    start_landing_pose_script(main, 0x513E);
    reapply_pose_for_kind(main);
    spawn_player_part_at_map(main);
    set_player_box(main, 8, 11, 0, 33);
}

// `script_pair` packs two script numbers, the normal one in the low byte. 0x513E gives 0x3E (62),
// or 0x51 (81) when pose flag 0x02 is set or when stance 2 aims at angle 0xE0.
void start_landing_pose_script(uint32_t main, uint16_t script_pair)
{
    uint16_t script = script_pair & 0xFF;
    if ((player_byte(main, player_pose_flags) & 0x02) ||
        (player_byte(main, player_stance) == 2 && player_byte(main, player_aim_angle) == 0xE0))
        script = script_pair >> 8;
    set_player_byte(main, player_body_parts, 0);
    set_player_long(main, player_body_pose_script, get_player_pose_pointer(main, script));
    set_player_pose_from_script(main, body_pose_slot(main), main);
}

// Holds until the action bit 0x0200 clears, then starts the fall.
void wait_to_fall(uint32_t main)
{
    if (player_status(main) & 0x0200)
        return;
    set_player_byte(main, pose, 0);
    // land_player runs with bits 0x0010 and 0x8000 clear. Afterwards only bit 0x8000 is put back
    // from this copy, so its other status changes stay. State 24 is written last so that it
    // replaces any state set by that call.
    const uint16_t status = player_status(main) & 0xFFEF;
    set_player_status(main, status & 0x7FFF);
    land_player(main);
    set_player_status(main, uint16_t((player_status(main) & 0x7FFF) | (status & 0x8000)));
    set_player_byte(main, player_state, 24);
}

// Lands by ground contact alone, without the countdown, platform and terrain tests of
// fly_player_jump.
void fly_player_fall(uint32_t main)
{
    if (!fall_step(main))
        return;
    limit_fall_speed(main);
    if (on_ground(main))
        land_player_hard(main);
}

// Waits until both 0x0200 and 0x1000 are clear in the status word. The height offset is applied
// before the word is reloaded with -33, because the old value has to be the one used.
void start_deferred_jump(uint32_t main)
{
    if (player_status(main) & 0x1200)
        return;
    set_player_byte(main, pose, 0);
    apply_player_height_offset(main);
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
    set_player_word(main, x_speed, player_word(main, player_stored_x_speed));
    start_jump_on_foot(main);
}

// Offsets may be negative and are stored as two's complement words: -8 becomes 0xFFF8.
void set_player_box(uint32_t main, int16_t half_width, int16_t half_height, int16_t offset_x, int16_t offset_y)
{
    set_object_word(main, box_half_width, uint16_t(half_width));
    set_object_word(main, box_half_height, uint16_t(half_height));
    set_object_word(main, box_offset_x, uint16_t(offset_x));
    set_object_word(main, box_offset_y, uint16_t(offset_y));
}

// Overwrites the hold byte with 0xFF, so a caller that still needs the old hold must read it
// first, as build_player_down_pose does.
void hide_player_upper_pose(uint32_t main)
{
    set_player_byte(main, player_upper_hold, 0xFF);
    reapply_saved_pose(main, 0, player_byte(main, player_upper_hold));
}

// The collision flags are withheld while the show countdown is running, but the walks-in byte is
// set in either case.
void set_player_contact_flags(uint32_t main)
{
    if (player_byte(main, player_show_countdown) == 0)
        set_player_byte(main, player_collision_flags, 0xC0);
    set_player_byte(main, player_walks_in, 1);
}

// Stops all movement, then either parks the player in state 31 while an action runs or shows the
// down pose in state 3. Status bit 0x2000 is set only on the second way, and the next jump start
// clears it.
void land_player_hard(uint32_t main)
{
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    if ((player_contact(main) & 7) == 4) {
        // quirk: the dust is asked for and 22 queued even when the block has
        // no free record left for it.
        spawn_player_part_kind_2(main, 91, 0);
        queue_sound_code(22);
    } else {
        queue_sound_code(16);
    }
    add_y_delta(main);
    set_player_word(main, player_x_fraction, 0);
    if (player_status(main) & 0x0200) {
        set_player_byte(main, pose, 1);
        set_player_byte(main, player_state, 31);
        return;
    }
    build_player_down_pose(main);
    set_player_byte(main, player_action_timer, 2);
    set_player_byte(main, player_state, 3);
    set_player_word(main, player_saved_contact_word, player_contact(main));
    set_player_status(main, player_status(main) | 0x2000);
    set_player_byte(main, pose, 0);
}

void build_player_down_pose(uint32_t main)
{
    uint16_t down_pose = 18;
    // Pose 104 replaces 18 only when all three hold: kind 3, stage 4 and a kind state other than
    // 0.
    if (player_byte(main, player_kind) == 3 && read_work_byte(stage_number) == 4 &&
        player_byte(main, player_kind_state) != 0)
        down_pose = 104;
    set_player_byte(main, player_body_parts, 0);
    rebuild_player_pose(main, down_pose, 0);
    // Saves the hold before hide_player_upper_pose replaces it with 0xFF.
    set_object_byte(main, state, player_byte(main, player_upper_hold));
    hide_player_upper_pose(main);
    apply_player_height_offset(main);
    set_player_box(main, 6, 11, 0, 0);
}

// Clears status bits 0x0C0A, so the player is no longer falling, riding or airborne, and lowers y
// by 8. The x speed and acceleration are left alone, which lets a knockdown keep sliding.
void start_player_down_pose(uint32_t main, uint16_t script)
{
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    set_player_word(main, y, uint16_t(player_word(main, y) - 8));
    set_player_status(main, player_status(main) & 0xF3F5);
    set_object_byte(main, status, object_byte(main, status) | 0x10);
    start_player_pose(main, script);
    hide_player_upper_pose(main);
    spawn_player_part_kind_8(main);
    clear_player_shots(main);
}

// The target is 24 below the present y: from 100 it is 76. Bit 0x4000 makes
// start_jump_by_direction refuse a jump meanwhile, and both landings clear the dropping byte set
// here.
void start_player_state_8(uint32_t main)
{
    set_player_byte(main, player_state, 8);
    set_player_status(main, player_status(main) | 0x4000);
    set_player_word(main, player_stored_y_speed, 0x300);
    set_player_word(main, player_target, uint16_t(player_word(main, y) - 24));
    set_player_byte(main, player_dropping, 1);
    start_player_climb_jump(main);
    cancel_player_action(main);
}

// Ignored for a mounted player. The collision and walks-in bytes are cleared even when a running
// action sends the player to state 27; the speeds and status bit 0x0800 change only on the way to
// state 4.
void set_player_state_4_or_27(uint32_t main)
{
    if (stance_bits(main) & 0x08)
        return;
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    if (player_status(main) & 0x0200) {
        set_player_byte(main, player_state, 27);
        return;
    }
    set_player_byte(main, player_zone_hold, 0);
    set_player_byte(main, player_state, 4);
    set_player_status(main, player_status(main) | 0x0800);
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    react_to_ground_under_player(main);
    cancel_player_action(main);
}

void start_player_knockdown(uint32_t main)
{
    set_object_byte(main, status, object_byte(main, status) | 0x30);
    set_player_status(main, player_status(main) | 0x8000);
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    // Covers the six consecutive records of the block, k = 0 being the main record itself, so that
    // the parts change layer together with the body.
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t record = main + object_record_size * k;
        set_object_byte(record, status_2, object_byte(record, status_2) | 0x08);
        set_object_byte(record, draw_layer, 0x40);
    }
    const bool facing_left = (player_byte(main, player_flip) & 0x10) != 0;
    // The player slides the way it faces, and the acceleration opposes the speed: 0x200 less 0x10
    // a step reaches 0 after 32 steps.
    set_player_word(main, x_speed, facing_left ? 0xFE00 : 0x0200);
    set_player_word(main, x_accel, facing_left ? 0x0010 : 0xFFF0);
    set_player_byte(main, player_state, 16);
    start_player_down_pose(main, 95);
}

// Works in stages over repeated calls. The first, in routines 0 to 3, stops the player and enters
// routine 4, state 18, with a timer of 60. Calls made during that state do nothing, and a call
// after the state has changed clears the block's records.
void lose_player_off_screen(uint32_t main)
{
    const uint8_t routine = player_byte(main, player_routine);
    if (routine <= 3) {
        queue_sound_code(7);
        reapply_player_pose_default(main, 339);
        reapply_saved_pose_blink(main);
        set_player_byte(main, player_routine, 4);
        set_player_byte(main, player_state, 18);
        set_player_byte(main, player_action_timer, 60);
        set_player_word(main, x_accel, 0);
        set_player_word(main, x_speed, 0);
        set_player_word(main, y_accel, 0);
        set_player_word(main, y_speed, 0);
        remove_part5_at_stream_mark(main);
        return;
    }
    if (routine == 4 && player_byte(main, player_state) == 18)
        return;
    clear_player_block_records(main);
}
