/*
 * Sets a rider moving toward the horse, first along the ground to an x and then in both axes to a
 * mount point. Speeds, poses and states are written once here, and the automatic states carry the
 * movement on. player_target serves both stages: it holds an x during the walk and a y during the
 * mount.
 */
#include "dustmoor/sequences/mounting.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/player_bus.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/sequences/auto_states.h"
#include "dustmoor/sequences/pose_selection.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

constexpr int16_t steering_speed = 512;

uint8_t stage() { return read_work_byte(stage_number); }
uint32_t kind_index(uint32_t main) { return player_byte(main, player_kind) & 3u; }

} // namespace

void steer_player_toward_target(uint32_t main, int16_t dx, int16_t dy)
{
    set_velocity_from_angle(angle_from_delta(dx, dy).angle, steering_speed, main);
    pose_player_for_steering(main);
}

void pose_player_for_steering(uint32_t main)
{
    start_player_pose(main, 38);
    reapply_saved_pose_blink(main);
    // Reads the x speed, so callers must write the speeds first; a speed of 0 faces right.
    set_player_byte(main, player_flip, player_signed_word(main, x_speed) < 0 ? player_flip_left : 0x00);
    advance_player_state(main);
}

void start_walk_to_target_x(uint32_t main, uint16_t target)
{
    set_player_word(main, player_target, target);
    // A negative x (signed) always walks right.
    const uint16_t own = player_word(main, x);
    // The compare is unsigned and strict: from x 0x0120 to target 0x0100 the rider goes left at
    // 0xFE00 (-512), while an equal x goes right.
    const bool left = int16_t(own) >= 0 && target < own;
    set_player_word(main, x_speed, left ? uint16_t(-steering_speed) : uint16_t(steering_speed));
    set_player_byte(main, player_flip, left ? player_flip_left : 0x00);
    start_player_pose(main, 10);
    const bool kind_3_stage_4 = player_byte(main, player_kind) == 3 && stage() == 4 &&
                                player_byte(main, player_kind_state) != 0;
    start_player_upper_pose(main, kind_3_stage_4 ? 119 : 9);
    set_player_byte(main, player_state, 20);
}

void start_walk_to_horse(uint32_t main)
{
    const uint32_t table = program_table_element(horse_x_tables, stage());
    const uint16_t horse_x = mirror_x_for_stage_5(bus_word(table + 2 * kind_index(main)));
    // The walk start forces state 20, so the caller's state is kept here and put back. The kind
    // state rises only after that call, because the choice of upper pose 119 tests its old value.
    const uint8_t state = player_byte(main, player_state);
    start_walk_to_target_x(main, horse_x);
    set_player_byte(main, player_state, state);
    set_player_byte(main, player_kind_state, uint8_t(player_byte(main, player_kind_state) + 1));
    // A rider already at the horse's x stops and picks the next state at once instead of walking a
    // frame past it.
    if (!is_player_at_target_x(main))
        return;
    clear_speeds(main);
    set_player_status(main, uint16_t(player_status(main) & 0xFF7F));
    reset_player_pose_with_height(main);
    select_auto_state(main);
}

void resume_walk_to_target(uint32_t main)
{
    start_walk_to_target_x(main, player_word(main, player_target));
    set_player_byte(main, player_state, 47);
    player_state_05799a(main);
}

// 0x05839C
void player_state_05839c(uint32_t main)
{
    const uint32_t k = kind_index(main);
    const uint16_t mx = uint16_t(program_table_element(mounted_player_x_by_kind, 2 * k));
    const uint16_t my = uint16_t(program_table_element(mounted_player_y_by_kind, 2 * k));
    // The target is now a height: player_state_0583e0 waits until the rider's y is no longer below
    // this value.
    set_player_word(main, player_target, my);
    const int16_t dx = int16_t(mx - player_word(main, x));
    const int16_t dy = int16_t(my - player_word(main, y));
    if (player_byte(main, player_kind) == 1) {
        // Rider kind 1 mounts along a fixed line whatever the mount point's direction.
        set_player_word(main, x_speed, 0xFF00);
        set_player_word(main, y_speed, 0x0020);
        pose_player_for_steering(main);
        return;
    }
    steer_player_toward_target(main, dx, dy);
}
