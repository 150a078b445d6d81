/*
 * Supplies the shared steps of rider movement: aiming, walking, climbing, crouching, mount poses
 * and the jumps off a step. The routines work on one rider record and keep several fields in
 * agreement: the aim angle, the direction, its code, the aim step, the flip byte and the status
 * bits. Angles have 256 units to a turn, with 0 up, 0x40 right, 0x80 down and 0xC0 left. The
 * upper-body routines choose between the stance poses and the plain ones by player_stance_in_use,
 * which resume_aim_action and start_player_crouch fill from player_stance.
 */
#include "dustmoor/riders/movement_helpers.h"

#include <algorithm>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

constexpr uint32_t upper_scripts_065f80 = 0x065F80;
// Tables of 4-byte entries, one for each pose of a set of eight: the first goes with poses
// 205-212, the second with 303-310.
constexpr uint32_t horse_scripts_a = 0x066188;
constexpr uint32_t horse_scripts_b = 0x06631C;
constexpr uint32_t low_body_scripts = 0x066270;
constexpr uint32_t hang_attack_records = 0x065EF4;


bool paired_poses(uint32_t main) { return (player_byte(main, player_pose_flags) & 0x02) != 0; }


// The stance member's common steps, with its pose pair.
void pose_stance(uint32_t main, uint16_t status, uint32_t pair)
{
    // A held object rules out the aim poses altogether; upper pose 46 is started only while 0x0200
    // is clear, so it isn't restarted on each call.
    if (player_byte(main, player_held_object_flag) != 0) {
        if (!(status & 0x0200))
            start_player_upper_pose(main, 46);
        return;
    }
    if (status & 0x1000)
        return;
    resume_aim_action_in_stance(main);
    reapply_pose_by_flag(main, pair);
}

// Fills each direction field from one angle so that they can't disagree. The code counts eighths
// of a turn and the step is one more: 0xA0 gives code 5 and step 6.
void set_full_direction(uint32_t main, uint8_t angle, uint8_t flip)
{
    apply_player_height_offset(main);
    and_status(main, 0xFEFE);
    set_player_byte(main, player_direction, angle);
    set_aim(main, angle);
    set_player_byte(main, player_direction_code, uint8_t(angle >> 5));
    set_player_byte(main, player_aim_step, uint8_t((angle >> 5) + 1));
    set_player_byte(main, player_flip, flip);
}

void aim_on_moving_object(uint32_t main, uint8_t direction, bool left)
{
    if (player_status(main) & 0x0200) {
        clear_speeds(main);
        return;
    }
    const uint8_t code = left ? 7 : 3;
    // The aim step doubles as the mark that this side is already set up. Poses, hit box and x
    // speed are set only when it differs, so the carrier's speed is taken once and not followed on
    // later calls. The step must be written after this test.
    if (player_byte(main, player_aim_step) != code) {
        start_player_pose(main, 9);
        start_player_upper_pose(main, 10);
        set_standing_hit_box(main);
        const uint16_t carried = object_word(player_long(main, player_carrier), x_speed);
        set_player_word(main, x_speed, uint16_t(left ? 0x80 + carried : 0x80 - carried));
        apply_player_height_offset(main);
    }
    set_player_status(main, uint16_t((player_status(main) | 0x0080) & ~0x0101));
    set_player_byte(main, player_direction, direction);
    set_aim(main, direction);
    set_player_byte(main, player_direction_code, left ? 6 : 2);
    set_player_byte(main, player_aim_step, code);
    set_player_byte(main, player_flip, left ? 0x10 : 0x00);
}

// The jump of the four aimed steps after their aim: kind 1, y speed 0x600.
void start_step_jump(uint32_t main, uint16_t x_speed_given, uint8_t flip)
{
    set_player_byte(main, player_flip, flip);
    start_player_jump_from_step(main, x_speed_given, 0x0600, 1);
}

void start_step_jump_left(uint32_t main) { start_step_jump(main, 0xFE00, 0x10); }

} // namespace

uint8_t aim_of(uint32_t main) { return player_byte(main, player_aim_angle); }
void set_aim(uint32_t main, uint8_t angle) { set_player_byte(main, player_aim_angle, angle); }

void set_hit_box(uint32_t main, uint16_t half_width, uint16_t half_height, uint16_t offset_x, uint16_t offset_y)
{
    set_player_word(main, box_half_width, half_width);
    set_player_word(main, box_half_height, half_height);
    set_player_word(main, box_offset_x, offset_x);
    set_player_word(main, box_offset_y, offset_y);
}

void place_rider_on_mount(uint32_t main)
{
    const uint32_t k = aim_of(main) >> 4;
    const uint32_t mount = player_long(main, player_carrier);
    // Links the mount back to its rider, while player_carrier links the rider to its mount.
    set_object_long(mount, type_data, main);
    // Each sixteenth of a turn has two signed bytes, x then y: aim 0x40 gives k 4 and reads bytes
    // 8 and 9. The position is rebuilt from the mount, so the rider's former x and y words are
    // lost.
    const int8_t dx = int8_t(program_table_element(rider_mount_point_offsets, 2 * k));
    const int8_t dy = int8_t(program_table_element(rider_mount_point_offsets, 2 * k + 1));
    set_player_word(main, x, uint16_t(object_word(mount, x) + dx));
    set_player_word(main, y, uint16_t(object_word(mount, y) + dy));
}

// Returns the flip byte as it was and doesn't write the new one, which leaves the turn itself to
// the caller.
uint8_t stop_x_speed_on_turn(uint32_t main, uint8_t flip)
{
    const uint8_t facing = player_byte(main, player_flip);
    if (facing != flip)
        set_player_word(main, x_speed, 0);
    return facing;
}

void set_aim_turn_step(uint32_t main, uint8_t target)
{
    set_player_byte(main, player_turn_target, target);
    const uint8_t aim = aim_of(main);
    // Both distances wrap at 256, so they add up to 256 or are both 0. Aim 0x10 and target 0x30
    // give d1 0xE0 and d2 0x20, so the step is +4; swapped, it is -4. Exactly opposite angles turn
    // by +4, and equal ones give 0.
    const int d1 = uint8_t(aim - target);
    const int d2 = uint8_t(target - aim);
    // quirk: the board limits the longer way round to 4, so the step is a
    // whole 4 even when the target lies 1-3 away (it overshoots there).
    const int step = d2 > d1 ? -std::min(d2, 4) : std::min(d1, 4);
    set_player_byte(main, player_turn_step, uint8_t(int8_t(step)));
}

// Leaves player_direction_code unchanged, so a caller that needs code 0 has to write it, as
// climb_or_jump_off does.
void aim_player_up(uint32_t main)
{
    apply_player_height_offset(main);
    and_status(main, 0xFE7E);
    set_player_byte(main, player_aim_step, 1);
    set_aim(main, 0);
    set_player_byte(main, player_countdown, 0);
    set_player_byte(main, player_direction, 0);
}

void aim_player_along_facing(uint32_t main)
{
    const uint8_t flip = player_byte(main, player_flip);
    // Turns the flip byte into an angle: 0 gives 8 * 8 = 0x40 and code 2, 0x10 gives 0x18 * 8 =
    // 0xC0 and code 6.
    set_aim(main, uint8_t((flip + 8) * 8));
    set_player_byte(main, player_direction_code, uint8_t((flip >> 2) + 2));
    set_direction_from_facing(main);
}

void set_direction_from_facing(uint32_t main)
{
    set_player_byte(main, player_aim_step, 0);
    set_player_byte(main, player_countdown, 0);
    // The mask drops the low four bits of the flip byte, which would otherwise shift the angle by
    // 8 each.
    set_player_byte(main, player_direction, uint8_t(((player_byte(main, player_flip) & 0xF0) + 8) * 8));
}

void aim_horseback_up(uint32_t main)
{
    // The argument packs two pose numbers, one in each half of the long. Like the level version,
    // this routine leaves the aim angle alone.
    reapply_pose_by_flag(main, 0x010A00FB); // 266 / 251
    set_player_byte(main, player_direction, 0);
    set_player_byte(main, player_direction_code, 0);
    and_status(main, 0xFE7E);
    set_player_byte(main, player_aim_step, 1);
    set_player_byte(main, player_countdown, 0);
}

void aim_horseback_level(uint32_t main)
{
    reapply_pose_by_flag(main, 0x01120101); // 274 / 257
    or_status(main, 0x0100);
    set_player_byte(main, player_direction, 0x40);
    set_player_byte(main, player_direction_code, 2);
    and_status(main, 0xFF7E);
    set_player_byte(main, player_aim_step, 0);
    set_player_byte(main, player_countdown, 0);
}

// Adopts the current stance before it runs the aim action, whereas resume_aim_action_in_stance
// needs a stance already in use. Both return at once when the action is an aiming one, so it isn't
// started over.
void resume_aim_action(uint32_t main)
{
    if (action_is_aiming(main))
        return;
    set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
    run_player_aim_action(main);
}

void resume_aim_action_in_stance(uint32_t main)
{
    if (action_is_aiming(main))
        return;
    if (player_byte(main, player_stance_in_use) != 0)
        run_player_aim_action(main);
}

void start_upper_pose_17_action_9(uint32_t main)
{
    start_upper_pose_17(main);
    set_player_byte(main, player_action, 9);
}

void start_player_body_pose_0(uint32_t main, uint16_t status)
{
    // Tests the status word passed in, not the record's, so the caller decides which moment's
    // status counts.
    if ((status & 0x0080) || (player_byte(main, player_held_object_flag) != 0 && (status & 0x0200)))
        start_player_default_pose(main);
    else
        start_player_pose(main, 0);
}

void walk_player(uint32_t main, uint16_t speed)
{
    // A rider busy with a held object only loses 0x0080; its speeds and the countdown stay as they
    // are.
    if (player_byte(main, player_held_object_flag) != 0 && (player_status(main) & 0x0200)) {
        and_status(main, 0xFF7F);
        return;
    }
    set_player_word(main, x_speed, speed);
    const uint16_t ground = player_contact(main) & 7;
    if (ground == 4) {
        const uint8_t count = player_byte(main, player_countdown);
        set_player_byte(main, player_countdown, uint8_t(count - 1));
        // On ground 4 the part and the sound come on every 12th call, since the countdown is
        // reloaded with 12 when it runs out. A countdown of 0 wraps to 255 first, which delays the
        // first one.
        if (count == 1) {
            spawn_player_part_kind_3(main, 0x80, 12);
            set_player_byte(main, player_countdown, 12);
            queue_sound_code(20);
        }
    }
    // Cleared before the slope cases, so level ground leaves no vertical speed. Ground 1 rises for
    // flip 0 and falls for flip 0x10; ground 2 does the reverse.
    set_player_word(main, y_speed, 0);
    if (ground == 1)
        set_vertical_speed_by_side(main, 0x0180);
    else if (ground == 2)
        set_vertical_speed_by_side(main, 0xFE80);
}

void set_vertical_speed_by_side(uint32_t main, uint16_t speed)
{
    // Negation in 16 bits: 0x0180 becomes 0xFE80 and 0xFE80 becomes 0x0180, so one slope serves
    // both walking directions.
    set_player_word(main, y_speed, (player_byte(main, player_flip) & 0x10) ? uint16_t(-speed) : speed);
}

void climb_or_jump_off(uint32_t main)
{
    if (player_byte(main, player_direction_code) != 0)
        set_player_attack_box_for_pose(main);
    // While 0x80 is set the rider goes on climbing at 0x0180. Once it is clear the code below
    // turns the climb into a jump towards the facing side.
    if (player_byte(main, player_terrain_flags) & 0x80) {
        set_player_word(main, y_speed, 0x0180);
        set_player_status(main, uint16_t((player_status(main) | 0x0080) & 0xEFFF));
        set_player_byte(main, player_direction_code, 0);
        set_player_byte(main, player_aim_step, 1);
        set_aim(main, 0);
        set_player_byte(main, player_countdown, 0);
        set_player_byte(main, player_direction, 0);
        return;
    }
    and_status(main, 0xFF5F);
    set_player_word(main, x_speed, (player_byte(main, player_flip) & 0x10) ? 0xFE00 : 0x0200);
    set_player_word(main, x_accel, 0);
    set_player_byte(main, player_countdown, 0);
    // Height and contact are saved before the jump starts, so they describe the place the rider
    // leaves.
    set_player_long(main, player_jump_start_y, player_long(main, y));
    set_player_word(main, player_saved_contact_word, player_contact(main));
    // quirk: the board sets both angles to 0x40 (right) whichever way the
    // rider faces.
    set_player_byte(main, player_direction, 0x40);
    set_aim(main, 0x40);
    set_player_byte(main, player_direction_code, 2);
    start_player_high_jump(main);
}

bool probe_head_height(uint32_t main)
{
    // Stage 3 looks for a zone object and the other stages for terrain, both at the point 34 above
    // the rider.
    return read_work_byte(stage_number) != 3 ? probe_ground_code_5(main) : probe_map_code_11(main);
}

bool probe_ground_code_5(uint32_t main)
{
    const terrain_probe_result probe = probe_terrain_8_plain(main, 0, 34, 0);
    if (!probe.contact || (probe.surface & 7) != 5)
        return false;
    // Surface bit 0x0800 picks the layer bits. A probe that finds nothing, or another surface
    // kind, returns before status_2 is touched.
    const uint8_t bits = (probe.surface & 0x0800) ? 0x20 : 0x10;
    set_player_byte(main, status_2, uint8_t((player_byte(main, status_2) & ~0x30) | bits));
    return true;
}

bool probe_map_code_11(uint32_t main)
{
    const box_object_hit hit = find_platform_object_at_point(0, 34, main);
    if (!hit.found || (hit.surface_kind & 0x0F) != 11)
        return false;
    // Carrier and contact bit change only on a hit of code 11, so a failed probe keeps the
    // previous carrier.
    set_player_long(main, player_carrier, hit.record);
    set_player_contact(main, player_contact(main) | contact_carried);
    return true;
}

void start_upper_script_065f80(uint32_t main)
{
    // Eight entries, chosen by the body pose: pose 36 gives 39 & 7 = 7 and pose 37 gives 0.
    // Copying the body's hold as well keeps the upper body in time with it.
    const uint32_t entry = (player_word(main, player_body_pose) + 3u) & 7u;
    set_player_long(main, player_upper_pose_script, upper_scripts_065f80 + 4 * entry);
    set_player_byte(main, player_upper_hold, player_byte(main, player_body_hold));
}

void set_flip_and_sprite_byte(uint32_t main, uint16_t word)
{
    set_player_byte(main, player_flip, uint8_t(word));
    const uint8_t own = player_byte(main, player_saved_sprite_byte);
    // Covers the five 0x80-byte records after the rider's own, main + 0x80 to main + 0x280.
    // Clearing the flag doesn't restore their draw_layer.
    for (uint32_t n = 1; n <= 5; ++n) {
        const uint32_t record = main + 0x80 * n;
        const uint8_t flags = object_byte(record, status_2);
        if (word & 0x8000) {
            set_object_byte(record, status_2, flags | 0x08);
            set_object_byte(record, draw_layer, own);
        } else {
            set_object_byte(record, status_2, flags & ~0x08);
        }
    }
    // Bit 15 makes the rider take half of the carrier's draw_layer, so player_carrier must be
    // valid then; a layer of 0x40 gives 0x20. Otherwise the rider's saved byte comes back.
    if (word & 0x8000)
        set_player_byte(main, player_sprite_byte, uint8_t(object_byte(player_long(main, player_carrier), draw_layer) >> 1));
    else
        set_player_byte(main, player_sprite_byte, own);
}

void pose_player_by_phase_angle(uint32_t main)
{
    const uint32_t k = aim_of(main) >> 4;
    // Each table entry holds two words, the flip word and then the pose, and the top four bits of
    // the aim pick one of sixteen.
    set_flip_and_sprite_byte(main, uint16_t(program_table_field(player_phase_angle_poses, k, 0, 2)));
    reapply_player_pose_default(main, uint16_t(program_table_field(player_phase_angle_poses, k, 2, 2)));
    reapply_saved_pose_blink(main);
}

void pose_rider_for_aim(uint32_t main)
{
    uint16_t pose = player_word(main, player_body_pose);
    const bool paired = paired_poses(main);
    // Leaves the crouched set but keeps the place within it: 288 is the third pose and becomes 305
    // with the paired flag, 207 without it.
    if (pose >= 286 && pose <= 293)
        pose = uint16_t((paired ? 303 : 205) + (pose - 286));
    const bool set_b = paired || (player_byte(main, player_kind) == 2 && aim_of(main) == 0xE0);
    const uint16_t base = set_b ? 303 : 205, other = set_b ? 205 : 303;
    // The unsigned cast lets one comparison catch poses below the set as well as above it, because
    // a negative difference wraps to a large number. Pose 207 then moves to 305 when the base is
    // 303.
    if (uint16_t(pose - base) >= 8)
        pose = uint16_t(pose - other + base);
    rebuild_player_pose(main, pose, player_byte(main, player_body_hold));
    const uint32_t scripts = set_b ? horse_scripts_b : horse_scripts_a;
    // Points at the entry after the current pose, wrapping at the end of the set: pose 305 is
    // index 2 and takes entry 3, while 310 is index 7 and takes entry 0.
    set_player_long(main, player_body_pose_script, scripts + 4 * ((uint16_t(pose - base) + 1u) & 7u));
    set_hit_box(main, 8, 11, 0, 33);
}

void pose_rider_airborne_for_aim(uint32_t main)
{
    uint16_t pose = player_word(main, player_body_pose);
    // These sets have two poses each, 203-204 and 301-302. The exception for aim 0xE0 depends on
    // player_stance here, where pose_rider_for_aim looks at player_kind.
    const bool high = paired_poses(main) || (player_byte(main, player_stance) == 2 && aim_of(main) == 0xE0);
    const uint16_t base = high ? 301 : 203, other = high ? 203 : 301;
    if (uint16_t(pose - base) >= 2)
        pose = uint16_t(pose - other + base);
    reapply_player_pose_default(main, pose);
}

void pose_rider_crouched_for_aim(uint32_t main)
{
    uint16_t pose = player_word(main, player_body_pose);
    const uint16_t base = paired_poses(main) ? 303 : 205;
    // Moves a riding pose to the same place in 286-293, as 209 to 290. A pose that is already
    // crouched falls outside the test and stays.
    if (uint16_t(pose - base) < 8)
        pose = uint16_t(pose - base + 286);
    rebuild_player_pose(main, pose, player_byte(main, player_body_hold));
    const uint32_t stored = player_word(main, player_body_pose);
    // Adding 3 makes the low three bits point to the next pose: 286 gives entry 1, and 293 wraps
    // to entry 0.
    set_player_long(main, player_body_pose_script, low_body_scripts + 4 * ((stored + 3u) & 7u));
    set_hit_box(main, 8, 6, 2, 18);
}

void pose_player_for_map_contact_entry(uint32_t main) { pose_player_for_map_contact(main); }

void pose_upper_body_airborne_up_diagonal(uint32_t main, uint16_t status)
{
    if (player_byte(main, player_stance_in_use) != 0)
        pose_stance_up_diagonal(main, status);
    else if (!(status & 0x1000))
        pose_by_rider_index(main);
}

// Differs from the two diagonals in that 0x1000 doesn't hold back the pose when no stance is in
// use.
void pose_upper_body_airborne_level(uint32_t main, uint16_t status)
{
    if (player_byte(main, player_stance_in_use) != 0)
        pose_stance_level(main, status);
    else
        pose_by_rider_index(main);
}

void pose_upper_body_airborne_down_diagonal(uint32_t main, uint16_t status)
{
    if (player_byte(main, player_stance_in_use) != 0)
        pose_stance_down_diagonal(main, status);
    else if (!(status & 0x1000))
        pose_by_rider_index(main);
}

void pose_upper_body_up_diagonal(uint32_t main, uint16_t status)
{
    if (player_byte(main, player_stance_in_use) != 0) {
        pose_stance_up_diagonal(main, status);
        return;
    }
    if (status & 0x1000)
        return;
    // With 0x0080 set the upper body follows the body pose's phase; otherwise it gets the fixed
    // pose 36.
    if (status & 0x0080)
        start_upper_script_065f80(main);
    else
        start_player_upper_pose(main, 36);
}

void pose_upper_body_level(uint32_t main, uint16_t status)
{
    if (player_byte(main, player_stance_in_use) != 0) {
        pose_stance_level(main, status);
        return;
    }
    if (status & 0x0080)
        start_upper_script_065f80(main);
    else
        start_player_upper_pose(main, (player_byte(main, player_kind) == 2 && paired_poses(main)) ? 37 : 36);
}

void pose_upper_body_down_diagonal(uint32_t main, uint16_t status)
{
    if (player_byte(main, player_stance_in_use) != 0) {
        pose_stance_down_diagonal(main, status);
        return;
    }
    if (status & 0x1000)
        return;
    if (status & 0x0080)
        start_upper_script_065f80(main);
    else
        start_player_upper_pose(main, 36);
}

// Two pose numbers in one long: 0x006A0047 holds 106 and 71, 0x006E0000 holds 110 and 0, and
// 0x0072004C holds 114 and 76.
void pose_stance_up_diagonal(uint32_t main, uint16_t status) { pose_stance(main, status, 0x006A0047); }
void pose_stance_level(uint32_t main, uint16_t status) { pose_stance(main, status, 0x006E0000); }
void pose_stance_down_diagonal(uint32_t main, uint16_t status) { pose_stance(main, status, 0x0072004C); }

void set_player_direction_20(uint32_t main) { set_full_direction(main, 0x20, 0x00); }
void set_player_direction_a0(uint32_t main) { set_full_direction(main, 0xA0, 0x10); }
void set_player_direction_e0(uint32_t main) { set_full_direction(main, 0xE0, 0x10); }

void aim_on_moving_object_right(uint32_t main, uint8_t direction) { aim_on_moving_object(main, direction, false); }
void aim_on_moving_object_left(uint32_t main, uint8_t direction) { aim_on_moving_object(main, direction, true); }

void start_player_crouch(uint32_t main)
{
    set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
    start_player_pose_6_parts(main);
    set_hit_box(main, 6, 11, 0, 0);
    // Runs only on the call that begins the crouch; without this guard each further call would
    // sink the rider another 16. The height offset takes up the same 16.
    if (!(player_status(main) & status_crouching)) {
        or_status(main, status_crouching);
        clear_speeds(main);
        set_player_word(main, y, uint16_t(player_word(main, y) - 16));
        set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 16));
    }
    const bool stage_5_scrolling = read_work_byte(stage_number) == 5 && !(read_work_byte(scroll_flag_1060ad) & 1);
    uint8_t aim = 0x80;
    // The aim follows the facing side unless stage 5 is scrolling or contact bit 0x0800 is set, as
    // react_to_map_code_11 does; then it stays 0x80, straight down.
    if (!stage_5_scrolling && !(player_contact(main) & 0x0800)) {
        reapply_pose_by_flag(main, 0x01850182);
        aim = (player_byte(main, player_flip) & 0x10) ? 0xC0 : 0x40;
    } else {
        reapply_pose_by_flag(main, 0x007D007A);
    }
    set_player_byte(main, player_direction, aim);
    set_aim(main, aim);
    set_player_byte(main, player_direction_code, uint8_t(aim >> 5));
    // Comes after the angle and its code are stored, so the aim action starts from the crouch's
    // own direction.
    resume_aim_action_in_stance(main);
    set_player_byte(main, player_aim_step, 5);
    and_status(main, uint16_t(~0x0180));
    set_player_byte(main, player_countdown, 0);
}

void restart_player_walk_pose(uint32_t main)
{
    const uint16_t pose = player_word(main, player_body_pose);
    // Keeps the stride across the restart: pose 37 gives k 3 and is rebuilt as 37, while a pose
    // outside 34-39 begins at 34. The old pose has to be read before pose 1 is started.
    const uint16_t k = (pose >= 34 && pose <= 39) ? uint16_t(pose - 34) : 0;
    start_player_pose(main, 1);
    rebuild_player_pose(main, uint16_t(34 + k), 6);
    reapply_saved_pose_blink(main);
}

uint8_t drop_from_hang(uint32_t main)
{
    // Code 4 means the rider is already on its way down, so this set-up runs only until the branch
    // below has stored it.
    if (player_byte(main, player_direction_code) != 4) {
        const uint16_t pose = player_word(main, player_body_pose);
        if (pose >= 59 && pose <= 62) {
            // The hold comes from the height and lies between 1 and 8: y 0x123 gives 3 + 1 = 4.
            // Poses 59 to 62 use records 3 down to 0.
            set_player_byte(main, player_body_hold, uint8_t((player_word(main, y) & 7) + 1));
            set_part_hit_box(main, uint8_t(62 - pose), hang_attack_records);
        } else {
            hold_player_in_pose(main);
        }
    }
    // Returns 0 while the rider still climbs down at -0x180, and 1 once it has left the hang
    // through land_player.
    if (player_byte(main, player_terrain_flags) & 0x80) {
        set_player_word(main, y_speed, 0xFE80);
        or_status(main, 0x0080);
        set_player_byte(main, player_direction, 0x80);
        set_aim(main, 0x80);
        set_player_byte(main, player_direction_code, 4);
        set_player_byte(main, player_aim_step, 5);
        return 0;
    }
    and_status(main, uint16_t(~0x00A0));
    aim_player_along_facing(main);
    land_player(main);
    return 1;
}

// 0x054D80
void player_step_054d80(uint32_t main) { start_player_jump_from_step(main, 0, 0, 2); }

// 0x054DC0
void player_step_054dc0(uint32_t main)
{
    // An aim to the right goes with x speed 0x0200 and flip 0; the two left steps use 0xFE00,
    // which is -0x200, and flip 0x10.
    set_aim_angle_40(main);
    start_step_jump(main, 0x0200, 0x00);
}

// 0x054DC8
void player_step_054dc8(uint32_t main)
{
    set_aim_angle_20(main);
    start_step_jump(main, 0x0200, 0x00);
}

// 0x054E36
void player_step_054e36(uint32_t main)
{
    set_aim_angle_c0(main);
    start_step_jump_left(main);
}

// 0x054E3E
void player_step_054e3e(uint32_t main)
{
    set_aim_angle_e0(main);
    start_step_jump_left(main);
}
