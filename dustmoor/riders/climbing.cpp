/*
 * Moves a player between floor levels as a state machine: each call runs one step for the current
 * player_state. Several steps move on by adding 1 to that state, so the right state must be in
 * place before they run. A climb waits in state 4, looks for ground above in 5, takes off in 6 and
 * flies in 7; the drop runs through 8 and 9, the hop through 17 and 18. States 25 and 27 to 29
 * first wait for status bits to clear and then join these chains. Positive y is up, so a y_accel
 * of 0xFFC0 (-64) acts as gravity.
 */
#include "dustmoor/riders/climbing.h"

#include <utility>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/stages/terrain_probe.h"

using namespace object_field;

namespace {

// Records of 4 bytes, the first for body pose 21: a word of x speed, then a word added to y.
constexpr uint32_t take_off_records = 0x055F14;
constexpr uint16_t climb_height_offset = 0xFFD7; // -41

bool waits_on(uint32_t main, uint16_t mask) { return (player_status(main) & mask) != 0; }

// True only on the call that takes the count from 1 to 0. A count already at 0 wraps to 255 and
// needs 256 calls to run out.
bool runs_out(uint32_t main, uint32_t field)
{
    const uint8_t count = player_byte(main, field);
    set_player_byte(main, field, uint8_t(count - 1));
    return count == 1;
}

void body_pose_without_upper(uint32_t main, uint16_t body_pose)
{
    set_player_byte(main, player_body_parts, 0);
    rebuild_player_pose(main, body_pose, 0);
    hide_player_upper_pose(main);
}

// Ground that a climb can stand on: found, of a kind other than 3.
bool climbable(const rider_probe& probe) { return probe.hit && (probe.result & 7) != 3; }

// The probe is also kept in the register cells, because choose_climb_pose takes its depth from
// there on a later call.
rider_probe probe_above(uint32_t main, int16_t dy)
{
    return keep_in_cells(probe_terrain_8_plain(main, 0, dy, 0));
}

// Skips the timed wait of state 4: the state is set to 4 only so that
// react_to_ground_under_player, which adds 1, leaves the player in 5. Setting it after that call
// would undo the step.
void start_climb_up(uint32_t main)
{
    set_player_byte(main, player_zone_hold, 0);
    set_player_byte(main, player_state, 4);
    set_player_status(main, player_status(main) | 0x0800);
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    react_to_ground_under_player(main);
    cancel_player_action(main);
}

// The climb's pose once the ground above is known (k its result word).
void take_climb_pose(uint32_t main, uint16_t k, int16_t depth)
{
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    // Kind 5 ground, in the low three bits, places the player by the probe's depth and takes pose
    // 94; status bit 0x0010 stays set until launch_player_upward clears it at take-off.
    if ((k & 7) == 5) {
        set_player_word(main, y, uint16_t(player_word(main, y) + depth + 24));
        set_player_byte(main, player_walking_in, 0);
        start_player_pose(main, 94);
        set_player_status(main, player_status(main) | 0x0010);
    } else {
        // The mask drops bits 3 to 7, among them the 0x0010 marker added by
        // react_to_ground_under_player: 0x0212 is kept as 0x0202.
        set_player_word(main, player_saved_contact_word, k & 0xFF07);
        start_player_pose(main, 2);
    }
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
}

// Leaves the climb chain for state 2 with an upward acceleration; the mask clears status bits
// 0x4000 and 0x0800.
void start_climb_over(uint32_t main)
{
    set_player_word(main, y_accel, 0x0080);
    set_player_status(main, player_status(main) & 0xB7FF);
    set_player_contact_flags(main);
    set_player_byte(main, player_state, 2);
    pose_player_by_direction(main);
}

} // namespace

void wait_to_jump(uint32_t main)
{
    // The whole low nibble is compared with 4 or 8, so a diagonal starts neither the climb nor the
    // drop.
    const uint8_t stick = player_byte(main, player_held_inputs) & 0x0F;
    const uint16_t contact = player_contact(main);
    const bool up = (contact & 0x0200) && stick == 4;
    const bool down = !up && (contact & 0x0400) && stick == 8;
    if (up || down) {
        // The countdown is saved across start_player_jump_up and put back, so the state chosen
        // next goes on from the time already waited.
        const uint8_t countdown = player_byte(main, player_action_timer);
        start_player_jump_up(main);
        set_player_byte(main, player_action_timer, countdown);
        if (up)
            set_player_state_4_or_27(main);
        else
            set_player_state_28(main);
        return;
    }
    if (runs_out(main, player_action_timer))
        start_player_high_jump(main);
}

// Starts the rise towards the level above and looks for its ground at once. Both callers here
// arrive in state 4, so the added 1 gives state 5, choose_climb_pose.
void react_to_ground_under_player(uint32_t main)
{
    set_player_status(main, uint16_t((player_status(main) & 0xDE7F) | 0x0802));
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
    set_player_word(main, y_speed, 0x600);
    body_pose_without_upper(main, 21);
    set_player_byte(main, player_walking_in, 1);
    set_player_byte(main, player_sprite_byte, 16);
    queue_sound_code(29);
    react_to_ground_kind_4(main);
    set_player_word(main, player_height_offset, climb_height_offset);
    // Each pair adds up to 45, the distance choose_climb_pose probes at. Ground found at 31 lowers
    // the player by 14, which puts the probed point 45 above the new y. The nearest probe goes
    // first and the first hit wins.
    const std::pair<int16_t, int16_t> probes[] = {{31, 14}, {39, 6}, {45, 0}};
    for (const auto& [dy, lower] : probes) {
        const rider_probe above = probe_above(main, dy);
        if (climbable(above)) {
            // The marker 0x0010 keeps the word from being 0 even when the probe's result is 0;
            // choose_climb_pose takes 0 to mean that no ground has been found.
            set_player_word(main, player_climb_ground, uint16_t(above.result | 0x0010));
            set_player_word(main, y, uint16_t(player_word(main, y) - lower));
            return;
        }
    }
}

void wait_then_climb(uint32_t main)
{
    if (!runs_out(main, player_action_timer))
        return;
    // The level above is tested again only when the timer ends; if it is no longer in reach, the
    // wait turns into a high jump.
    if (player_contact(main) & 0x0200) {
        react_to_ground_under_player(main);
        return;
    }
    set_player_word(main, player_stored_y_speed, 0x600);
    set_player_word(main, y_accel, 0xFFC0);
    set_player_status(main, player_status(main) & 0xB7FF);
    set_player_contact_flags(main);
    start_player_high_jump(main);
}

void choose_climb_pose(uint32_t main)
{
    // Ground already found by react_to_ground_under_player is used without a new probe.
    const uint16_t k = player_word(main, player_climb_ground);
    if (k != 0) {
        // The depth the last terrain probe left in the y-offset cell.
        take_climb_pose(main, k, int16_t(*cell(cell_y_offset) & 0xFFFF));
        return;
    }
    if (player_word(main, y) >= 192) {
        // The board's acceleration is kept: the rider may rise off the top
        // (the speed word wraps as on the board).
        start_climb_over(main);
        return;
    }
    // Without climbable ground the state stays at 5, so the probe is repeated on the next call.
    const rider_probe above = probe_above(main, 45);
    if (climbable(above))
        take_climb_pose(main, above.result, above.correction);
}

void launch_player_upward(uint32_t main)
{
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_speed, 0);
    // Both speeds are zeroed on each call, and the player moves only on calls where the hold
    // stands at 1.
    if (player_byte(main, player_body_hold) != 1)
        return;
    const uint16_t p = player_word(main, player_body_pose);
    // Pose 24 reads record 3, at 0x055F14 + 12 = 0x055F20. The pose must be 21 or more: a lower
    // one wraps in 16 bits and reads far beyond the records.
    const uint32_t record = take_off_records + 4u * uint16_t(p - 21);
    uint16_t speed = m68k_read_word(record);
    if (player_byte(main, player_flip) & 0x10)
        speed = uint16_t(-speed);
    set_player_word(main, x_speed, speed);
    set_player_word(main, y, uint16_t(player_word(main, y) + m68k_read_word(record + 2)));
    if (p != 24)
        return;
    // Pose 24 ends the take-off: its record's x speed is dropped again and the player leaves for
    // state 7, rising at 0x400. With -64 a call the speed reaches 0 on the 16th call of
    // fly_player_climb.
    set_player_status(main, player_status(main) & 0xFFEF);
    set_player_word(main, y_speed, 0x400);
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_accel, 0xFFC0);
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
}

void fly_player_climb(uint32_t main)
{
    const uint16_t speed = uint16_t(player_word(main, y_speed) + player_word(main, y_accel));
    set_player_word(main, y_speed, speed);
    if (int16_t(speed) < 0) {
        limit_fall_speed(main);
        if (player_contact(main) & contact_ground) {
            set_player_contact_flags(main);
            land_player_hard(main);
        } else {
            land_on_terrain_kind_5(main);
        }
        return;
    }
    // The top of the flight is an exact 0, met because the starting speed 0x400 is a multiple of
    // 64. A start speed that is not would skip this pose change.
    if (speed == 0) {
        start_player_pose(main, 3);
        set_player_byte(main, player_walking_in, 0);
        set_player_byte(main, player_sprite_byte, 8);
    }
}

void start_climb_launch(uint32_t main)
{
    if (waits_on(main, 0x0200))
        return;
    set_player_byte(main, pose, 0);
    // Joins the climb at launch_player_upward, past the search for ground, with the same pose 94
    // that kind 5 ground gets.
    set_player_byte(main, player_state, 6);
    set_player_status(main, uint16_t((player_status(main) | 0x0802) & 0xBE7F));
    cancel_player_action(main);
    set_player_byte(main, player_body_parts, 0);
    set_player_long(main, player_body_pose_script, get_player_pose_pointer(main, 94));
    set_player_pose_from_script(main, body_pose_slot(main), main);
    hide_player_upper_pose(main);
    set_player_word(main, y, uint16_t(player_word(main, y) + 16));
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
}

void climb_when_action_ends(uint32_t main)
{
    // Either of the bits 0x1000 and 0x0200 keeps the player waiting.
    if (waits_on(main, 0x1200))
        return;
    set_player_byte(main, pose, 0);
    start_climb_up(main);
}

void drop_when_action_ends(uint32_t main)
{
    if (waits_on(main, 0x1200))
        return;
    set_player_byte(main, pose, 0);
    start_player_state_8(main);
}

void hop_when_action_ends(uint32_t main)
{
    if (waits_on(main, 0x1200))
        return;
    set_player_byte(main, pose, 0);
    start_player_jump_up(main);
    // Must follow the jump start, since it replaces the state and speed with those of the hop.
    start_player_state_17(main);
}

// 0x05774C
void start_climb_jump_05774c(uint32_t main)
{
    if (runs_out(main, player_action_timer))
        start_player_climb_jump(main);
}

void start_player_climb_jump(uint32_t main)
{
    set_player_status(main, uint16_t((player_status(main) & 0xDE7A) | 0x4002));
    // State 8 becomes 9 (the drop) and 17 becomes 18 (the hop).
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    // The stored speed has to be written before this call; start_player_state_17 stores 0x280,
    // which -64 a call brings to 0 in 10 calls.
    set_player_word(main, y_speed, player_word(main, player_stored_y_speed));
    set_player_word(main, y_accel, 0xFFC0);
    body_pose_without_upper(main, 63);
    apply_player_height_offset(main);
    set_player_word(main, player_height_offset, climb_height_offset);
    set_player_byte(main, player_walking_in, 1);
    queue_sound_code(28);
    react_to_ground_kind_4(main);
}

void step_player_fall(uint32_t main)
{
    const uint16_t speed = uint16_t(player_word(main, y_speed) + player_word(main, y_accel));
    set_player_word(main, y_speed, speed);
    if (speed == 0) {
        rebuild_player_pose(main, 64, 0);
        set_player_byte(main, player_sprite_byte, 16);
        return;
    }
    if (int16_t(speed) > 0)
        return;
    limit_fall_speed(main);
    const bool on_platform = (player_status(main) & status_on_platform) != 0;
    // Landing is held off until y has come down to player_target, or the floor being left would
    // catch the player at once. On a platform this wait is skipped.
    if (!on_platform && player_word(main, player_target) < player_word(main, y)) {
        // Still falling through the floor it left.
        set_player_byte(main, player_sprite_priority, 1);
        return;
    }
    set_player_byte(main, player_walking_in, 0);
    if (!(player_contact(main) & contact_ground) || (player_contact(main) & 0x0800))
        return;
    set_player_contact_flags(main);
    set_player_byte(main, player_sprite_byte, 32);
    if (on_platform)
        set_player_word(main, y, uint16_t(player_word(main, y) - 8));
    land_player_hard(main);
}

// Unlike step_player_fall, this has no target height to pass: ground contact counts as soon as the
// speed is negative.
void fly_player_hop_up(uint32_t main)
{
    const uint16_t speed = uint16_t(player_word(main, y_speed) + player_word(main, y_accel));
    set_player_word(main, y_speed, speed);
    if (speed == 0) {
        rebuild_player_pose(main, 64, 0);
        return;
    }
    if (int16_t(speed) > 0)
        return;
    limit_fall_speed(main);
    set_player_byte(main, player_walking_in, 0);
    if (player_contact(main) & contact_ground)
        land_player_hard(main);
}

void start_player_state_17(uint32_t main)
{
    // State 17 lasts only until start_player_climb_jump below adds 1, so the hop goes on in state
    // 18 without a timed wait.
    set_player_byte(main, player_state, 17);
    set_player_status(main, player_status(main) | 0x4000);
    set_player_contact(main, player_contact(main) & 0xEFFF);
    set_player_word(main, player_stored_y_speed, 0x280);
    set_player_word(main, player_target, uint16_t(player_word(main, y) + 8));
    start_player_climb_jump(main);
    cancel_player_action(main);
}
