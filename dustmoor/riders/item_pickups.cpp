/*
 * Credits items to a rider and hands riders over to automatic scene routines. An item becomes a
 * life, a score or an upgrade, and upgrades are written both to the rider and to its stats record.
 * The two scene checks first take control away and then look at the status, so a busy rider can
 * stay out of control until a later call finds it ready. A rider that has to come down first goes
 * through set_player_state_28 instead of entering routine 5.
 */
#include "dustmoor/riders/item_pickups.h"

#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_selection.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint8_t sound_extra_life = 110;
constexpr uint8_t sound_score_item = 93;
constexpr uint8_t sound_upgrade = 24;

constexpr uint8_t pose_flag_repeat_fire = 0x01;
constexpr uint8_t pose_flag_paired_shots = 0x02;

// The work-RAM byte of the player's stats record at offset k.
uint8_t& stats_byte(uint32_t main, uint32_t k)
{
    // Returns a reference into work RAM, so assigning to it changes the stats record directly.
    return *work_ram_pointer(player_long(main, player_stats_record) + k, 1);
}

uint8_t score_job(uint32_t main, uint8_t entry)
{
    const uint8_t n = player_byte(main, player_number) & 3;
    // The high four bits mark the player and the low four the entry: player 0 with entry 9 gives
    // 0x19, player 1 gives 0x29. Entries must stay below 16 or they would run into the player
    // bits.
    return uint8_t((0x10 << n) + entry);
}

// Has to run after both fields are final, since it copies them as they stand.
void save_upgrades(uint32_t main)
{
    stats_byte(main, stats_pose_flags) = player_byte(main, player_pose_flags);
    stats_byte(main, stats_shot_limit) = player_byte(main, player_shot_limit);
}

// An upgrade the rider holds already: the flash, its sound and score entry 9.
void score_held_upgrade(uint32_t main)
{
    set_hit_timer_180(main);
    queue_sound_code(sound_upgrade);
    add_score_to_players(score_job(main, 9));
}

// Walking poses of the scene walks: body script 10, upper script 9.
void start_scene_walk_poses(uint32_t main)
{
    start_player_pose(main, 10);
    start_player_upper_pose(main, 9);
}

// The common start of a scene's take-over: the request byte +0x60 and the
// walk-in byte +0x6C cleared, the rider out of the player's control.
void take_rider_for_scene(uint32_t main)
{
    set_player_byte(main, player_collision_flags, 0);
    set_player_byte(main, player_walks_in, 0);
    set_player_status(main, player_status(main) | status_out_of_control);
}

} // namespace

void player_collect_item(uint32_t main, uint8_t item)
{
    if (item == 0) {
        // quirk: the extra life leaves the item code 11 in +0x6F.
        uint8_t& lives = stats_byte(main, stats_lives);
        lives = uint8_t(lives + 1);
        queue_sound_code(sound_extra_life);
        return;
    }
    // Items 1 to 4 become kinds 0 to 3.
    award_collected_item(main, uint8_t(item - 1));
}

void award_collected_item(uint32_t main, uint8_t kind)
{
    set_player_byte(main, player_control_sub_state, 0);
    if (kind <= 1) {
        set_hit_timer_180(main);
        queue_sound_code(sound_score_item);
        // Kind 0 scores entry 6 and kind 1 entry 10; neither touches the upgrades.
        add_score_to_players(score_job(main, kind == 0 ? 6 : 10));
        return;
    }
    const uint8_t flags = player_byte(main, player_pose_flags);
    if (kind == 2) {
        // quirk: an upgrade held already scores entry 9 instead.
        if (flags & pose_flag_repeat_fire) {
            score_held_upgrade(main);
            return;
        }
        set_player_byte(main, player_pose_flags, flags | pose_flag_repeat_fire);
    } else {
        if (flags & pose_flag_paired_shots) {
            score_held_upgrade(main);
            return;
        }
        set_player_byte(main, player_pose_flags, flags | pose_flag_paired_shots);
        // The pose is rebuilt at once only for a rider free to show it: not in routine 5, in a
        // stance other than 0, holding nothing, not in action 5 and with the status bits of 0xF824
        // clear. Others still get the upgrade.
        if (player_byte(main, player_routine) != 5 && player_byte(main, player_stance_in_use) != 0 &&
            player_byte(main, player_held_object_flag) == 0 && player_byte(main, player_action) != 5 &&
            (player_status(main) & 0xF824) == 0)
            pose_player_by_aim(main);
        // The flag test above lets this happen only while the upgrade is not held: a limit of 4
        // becomes 8, and a second item scores instead of making it 16.
        set_player_byte(main, player_shot_limit, uint8_t(player_byte(main, player_shot_limit) * 2));
    }
    save_upgrades(main);
    set_hit_timer_180(main);
    queue_sound_code(sound_upgrade);
}

void check_scene_walk_request(uint32_t main)
{
    // quirk: the request byte is left as it is; the hand-over to routine 5
    // keeps this check from acting again.
    const uint8_t request = player_byte(main, player_beside_object);
    if (request == 0)
        return;
    // Done before the status test, so a rider that is still busy loses control now and is looked
    // at again on the next call.
    take_rider_for_scene(main);
    set_player_byte(main, object_field::pose, 0);
    // Only requests other than 1 also wait for bit 0x2000. A rider with just that bit set starts
    // the walk of request 1 but holds back the others.
    if (player_status(main) & (request == 1 ? 0x4C06 : 0x6C06))
        return;
    // A mounted rider gets back the sprite byte that react_to_map_code_15 saved.
    if (player_byte(main, player_stance_in_use) == 4) {
        set_player_byte(main, player_sprite_byte, player_byte(main, player_saved_sprite_byte));
        release_part_sprite_bytes(main);
    }
    if (player_status(main) & status_crouching)
        apply_player_height_offset(main);
    // The routine is left unchanged on this path and the request stays set, so the walk can still
    // start after the drop.
    if (player_byte(main, object_field::status_2) & 0x20) {
        set_player_state_28(main);
        return;
    }
    set_player_byte(main, player_routine, 5);
    if (request == 1) {
        set_player_byte(main, player_state, 0x43);
        start_scene_walk_poses(main);
        set_player_word(main, object_field::x_speed, 0x0200);
        set_player_byte(main, player_flip, 0x00);
        set_player_byte(main, player_direction, 0x40);
        set_player_byte(main, player_aim_angle, 0x40);
        cancel_player_action(main);
        set_player_byte(main, object_field::status, player_byte(main, object_field::status) | 0x02);
        return;
    }
    const uint16_t y = player_word(main, object_field::y);
    // The word is compared unsigned, so a y below 0 also lands here. Under 0x90 the height picks
    // the side: 0x4F walks left at -0x0200, 0x50 walks right at 0x0200.
    if (y >= 0x90) {
        set_player_byte(main, player_state, 0x54);
        cancel_player_action(main);
        return;
    }
    const bool high = y < 0x50;
    set_player_byte(main, player_state, high ? 0x4F : 0x50);
    set_player_word(main, object_field::x_speed, high ? 0xFE00 : 0x0200);
    set_player_byte(main, player_flip, high ? 0x10 : 0x00);
    start_scene_walk_poses(main);
    cancel_player_action(main);
}

void check_player_scene_entry(uint32_t main)
{
    if (read_work_byte(scroll_mode_106119) & 0x20) {
        // Here the status is tested before control is taken, so a busy rider is left untouched.
        if (player_status(main) & 0x5E7E)
            return;
        take_rider_for_scene(main);
        set_player_byte(main, object_field::pose, 0);
        if (player_byte(main, player_held_object_flag) != 0) {
            pose_player_for_map_contact_entry(main);
            return;
        }
        if (player_byte(main, object_field::status_2) & 0x20) {
            set_player_state_28(main);
            return;
        }
        set_player_byte(main, player_routine, 5);
        set_player_byte(main, player_walks_in, 0);
        set_player_byte(main, player_state, 0x57);
        return;
    }
    // With bit 7 of the direction set the two flag tests are skipped. Otherwise bit 0 of the
    // scroll flag must be set, and an object flag of 0 clears status bit 15 instead of starting
    // the scene.
    if (int8_t(read_work_byte(scroll_direction_104302)) >= 0) {
        if ((read_work_byte(scroll_flag_1060ad) & 0x01) == 0)
            return;
        if (read_work_byte(object_flag_104318) == 0) {
            set_player_status(main, player_status(main) & 0x7FFF);
            return;
        }
    }
    take_rider_for_scene(main);
    // Turns the rider the way it is travelling. With no x speed the flip stays as it is, except in
    // stage 5, where it is set to right.
    if (player_status(main) & 0x0402) {
        const int16_t x_speed = int16_t(player_word(main, object_field::x_speed));
        if (x_speed < 0)
            set_player_byte(main, player_flip, 0x10);
        else if (x_speed > 0)
            set_player_byte(main, player_flip, 0x00);
        else if (read_work_byte(stage_number) == 5)
            set_player_byte(main, player_flip, 0x00);
    }
    // Both bits of 0x0402 lie within 0x5E7E, so a rider turned above does not start the automatic
    // state on this call.
    if ((player_status(main) & 0x5E7E) == 0)
        start_player_auto_state_45(main);
}
