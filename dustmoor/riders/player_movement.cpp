/*
 * Turns a rider's held inputs into speed, aim, pose and status bits. The held-input byte selects a
 * movement routine through a code table; neutral, up and down have their own code, while the two
 * level and four diagonal directions share two routines driven by constant direction records. A
 * routine first lets a mount take the input, then gives up on blocking status bits, and then picks
 * a case from the status word, such as hanging, riding, airborne or on the ground. The order of
 * those tests differs between routines and decides which case wins when several bits are set. The
 * stored aim step remembers the direction posed last, so that in most cases a held direction does
 * not restart its pose.
 */
#include "dustmoor/riders/player_movement.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"
#include "runtime/src/ram_access.h"

using namespace object_field;

namespace {

// Any single one of these bits is enough to end a movement routine.
constexpr uint16_t status_blocks_movement = 0xE804;
constexpr uint16_t status_hanging = 0x0020;
constexpr uint16_t status_special_ground = 0x0010;
// These are two separate bits, and either one counts as being in the air.
constexpr uint16_t status_in_air = 0x0402;

uint16_t status_of(uint32_t main) { return player_status(main); }
bool held_object(uint32_t main) { return player_byte(main, player_held_object_flag) != 0; }
// A flip of 0x00 gives 0x40, level right, and a flip of 0x10 gives 0xC0, level left.
uint8_t facing_level_aim(uint32_t main) { return uint8_t((player_byte(main, player_flip) + 8) * 8); }

// The mounted case that every movement routine tests first: the mount turns
// toward the direction's angle and the rider stays at the mount point.
bool turn_mount(uint32_t main, uint8_t angle_value, uint8_t code)
{
    // True tells the caller that the mount has taken the input and that it must return. The
    // callers ask this before testing the blocking bits, so those bits do not stop a mount from
    // turning.
    if (player_byte(main, player_stance_in_use) != 4)
        return false;
    set_aim_turn_step(main, angle_value);
    set_player_byte(main, player_aim_step, code);
    set_player_byte(main, player_countdown, 0);
    place_rider_on_mount(main);
    return true;
}

// The direction code is the angle in eighths of a turn, 0 to 7: 0x60 gives 3 and 0xC0 gives 6. It
// differs from the aim step, which is one higher for the same direction and keeps 0 for neutral.
void set_direction_bytes(uint32_t main, uint8_t angle_value)
{
    set_player_byte(main, player_direction, angle_value);
    set_player_byte(main, player_direction_code, uint8_t(angle_value >> 5));
}

void accelerate(uint32_t main, bool left)
{
    if (left)
        accelerate_player_left(main);
    else
        accelerate_player_right(main);
}

// One of the six walking directions: the four diagonals and the two levels.
struct walk_direction {
    // A full turn is 256, with 0x00 up, 0x40 right, 0x80 down and 0xC0 left.
    uint8_t angle;
    // The value compared with and stored in player_aim_step, to tell whether the direction is
    // already posed.
    uint8_t code;
    bool left;
    // Set for the two downward diagonals, which may stay crouched and which let go of a hang
    // instead of climbing.
    bool lower;
    // Two pose numbers in one long, from which reapply_pose_by_flag takes its pose: 0x010E00FE
    // holds 270 and 254.
    uint32_t riding_pair;
    // Read only for a crouched rider on a lower diagonal, so the other directions leave it 0.
    uint32_t riding_crouched_pair;
    // Used by the special-ground case of the diagonals; the level directions never read them and
    // hold 0.
    uint16_t turn_body, turn_upper;
    void (*set_direction)(uint32_t);
    // The first of these poses the upper body for walking, the second for the air. Both are given
    // the status as it was on entry.
    void (*pose_upper_script)(uint32_t, uint16_t);
    void (*pose_upper_rest)(uint32_t, uint16_t);
};

// As a signed word 0xFE80 is -0x0180, so both directions walk equally fast.
uint16_t walk_speed(const walk_direction& d) { return d.left ? 0xFE80 : 0x0180; }
uint8_t own_flip(const walk_direction& d) { return d.left ? 0x10 : 0x00; }

void aim_on_moving_object(uint32_t main, const walk_direction& d)
{
    if (d.left)
        aim_on_moving_object_left(main, d.angle);
    else
        aim_on_moving_object_right(main, d.angle);
}

// The hang ends with map contact while the body faces the other way.
bool hang_ends(uint32_t main, const walk_direction& d)
{
    // Pressing left ends the hang only while the body faces right, and pressing right only while
    // it faces left. Without ground contact neither does.
    const bool contact = (player_contact(main) & contact_ground) != 0;
    const bool facing_left = (player_byte(main, player_flip) & 0x10) != 0;
    return contact && (d.left ? !facing_left : facing_left);
}

// The status passed in is the one from the routine's entry. The caller may have cleared bits such
// as the hanging bit since then, and the pose calls still get to see them.
void walking_pose(uint32_t main, const walk_direction& d, uint16_t s0)
{
    start_player_body_pose_0(main, s0);
    d.pose_upper_script(main, s0);
    set_standing_hit_box(main);
    set_player_byte(main, player_countdown, 4);
    or_status(main, 0x0080);
}

// Riding a horse: the aim's poses once, then the walk (or the speed-up in the
// air).
void ride(uint32_t main, const walk_direction& d)
{
    // Status 0x0200 counts as posed too, so the aim and pose stay untouched while it is set and
    // only direction and speed follow the input.
    const bool posed = player_byte(main, player_aim_step) == d.code || (status_of(main) & 0x0200);
    if (status_of(main) & status_in_air) {
        and_status(main, 0xFEFF);
        if (!posed) {
            set_aim(main, d.angle);
            pose_rider_airborne_for_aim(main);
            reapply_pose_by_flag(main, d.riding_pair);
            set_player_byte(main, player_aim_step, d.code);
        }
        // The direction bytes are written even when no new pose was made, so they follow the input
        // in either case.
        set_direction_bytes(main, d.angle);
        set_player_byte(main, player_countdown, 0);
        // In the air the speed is built up by acceleration, whereas on the ground the walking
        // speed is set outright.
        accelerate(main, d.left);
        return;
    }
    if (!posed) {
        set_aim(main, d.angle);
        // A crouched rider stays crouched on a lower diagonal: this branch clears 0x0100 alone,
        // while the upright branch clears 0x0001 with it.
        if (d.lower && (status_of(main) & status_crouching)) {
            pose_rider_crouched_for_aim(main);
            reapply_pose_by_flag(main, d.riding_crouched_pair);
            and_status(main, 0xFEFF);
        } else {
            pose_rider_for_aim(main);
            reapply_pose_by_flag(main, d.riding_pair);
            and_status(main, 0xFEFE);
        }
        set_player_byte(main, player_aim_step, d.code);
        set_player_byte(main, player_countdown, 4);
    }
    set_direction_bytes(main, d.angle);
    set_player_status(main, uint16_t((status_of(main) & 0xFEFF) | 0x0080));
    walk_player(main, walk_speed(d));
}

// The status-0x0200 cases: only the direction bytes (and the stop on a turn).
void hold_direction(uint32_t main, const walk_direction& d)
{
    // The aim step is deliberately not written here. The first call without status 0x0200
    // therefore still finds a new direction and gives it its pose.
    and_status(main, 0xFEFF);
    set_direction_bytes(main, d.angle);
}

// The crouched lower diagonals on the ground.
void crouched_aim(uint32_t main, const walk_direction& d)
{
    // The diagonal aim is allowed on stage 5 while bit 0 of the scroll flag is clear, or with
    // contact bit 0x0800. Otherwise the crouched aim goes level, so down-right aims at 0x40
    // instead of 0x60.
    const bool down_aim = (read_work_byte(stage_number) == 5 && !(read_work_byte(scroll_flag_1060ad) & 1)) ||
                          (player_contact(main) & 0x0800);
    const uint8_t aim = down_aim ? d.angle : (d.left ? 0xC0 : 0x40);
    if (status_of(main) & 0x0200) {
        set_direction_bytes(main, aim);
        return;
    }
    // With a held object the pose, box and speed are left alone, and just the facing and direction
    // bytes change.
    if (!held_object(main)) {
        set_player_word(main, x_speed, 0);
        start_player_pose_6_parts(main);
        set_hit_box(main, 6, 11, 0, 0);
        reapply_pose_by_flag(main, down_aim ? 0x01780175 : 0x01850182);
        set_aim(main, aim);
        set_direction_bytes(main, aim);
        // The diagonal's own code is stored even when the aim was made level, so code 4 can go
        // with aim 0x40.
        set_player_byte(main, player_aim_step, d.code);
        set_player_byte(main, player_flip, own_flip(d));
        return;
    }
    set_player_byte(main, player_flip, own_flip(d));
    set_direction_bytes(main, aim);
}

// The diagonal routines (up-right, up-left, down-right, down-left).
void move_diagonally(uint32_t main, const walk_direction& d)
{
    // The tests below use this entry copy, so the case chosen does not shift when a branch changes
    // the live status.
    const uint16_t s0 = status_of(main);
    // The mount must stand first in the condition, since it has to act even when a blocking bit is
    // set.
    if (turn_mount(main, d.angle, d.code) || (s0 & status_blocks_movement))
        return;
    if (s0 & status_hanging) {
        if (!hang_ends(main, d)) {
            // As long as the hang lasts, a lower diagonal lets go and an upper one climbs or jumps
            // off.
            if (d.lower)
                drop_from_hang(main);
            else
                climb_or_jump_off(main);
            return;
        }
        // The hang is over: its bit goes first, then the body gets a fresh pose and the rider
        // walks in the same call.
        and_status(main, uint16_t(~status_hanging));
        start_player_pose(main, 0);
        if (player_byte(main, player_stance_in_use) != 0) {
            walking_pose(main, d, s0);
        } else {
            start_upper_pose_17_action_9(main);
            stop_x_speed_on_turn(main, own_flip(d));
        }
        walk_player(main, walk_speed(d));
        d.set_direction(main);
        return;
    }
    // On special ground a diagonal turns the aim without walking. Nothing happens if the direction
    // is already posed or status 0x0200 is set.
    if (s0 & status_special_ground) {
        if ((s0 & 0x0200) || player_byte(main, player_aim_step) == d.code)
            return;
        resume_aim_action_in_stance(main);
        // The stance in use is taken back from the stored stance after the action is resumed and
        // before the turn poses are applied.
        set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
        reapply_player_pose_default(main, d.turn_body);
        reapply_saved_pose_plain(main, d.turn_upper);
        and_status(main, 0xFF7F);
        d.set_direction(main);
        clear_speeds(main);
        return;
    }
    if (s0 & status_riding) {
        ride(main, d);
        return;
    }
    if (s0 & status_in_air) {
        // With stance 0 in use the upper body gets pose 17 on each call; the aim step is consulted
        // only for other stances.
        if (player_byte(main, player_stance_in_use) == 0) {
            start_upper_pose_17_action_9(main);
            stop_x_speed_on_turn(main, own_flip(d));
        } else if (player_byte(main, player_aim_step) != d.code) {
            // Status 0x0200 keeps the pose but still lets the rider steer in the air.
            if (s0 & 0x0200) {
                accelerate(main, d.left);
                hold_direction(main, d);
                return;
            }
            reapply_player_pose_default(main, 20);
            d.pose_upper_rest(main, s0);
            set_standing_hit_box(main);
        }
        accelerate(main, d.left);
        d.set_direction(main);
        return;
    }
    // On a platform the diagonal changes facing and aim only; no walking speed is set.
    if (s0 & status_on_platform) {
        set_player_byte(main, player_flip, own_flip(d));
        aim_on_moving_object(main, d);
        return;
    }
    // An upper diagonal does not enter here, so it takes a crouching rider on to the walking cases
    // below.
    if (d.lower && (s0 & status_crouching)) {
        crouched_aim(main, d);
        return;
    }
    // Status 0x1000 forces a new walking pose even when the direction has not changed, which is
    // why it is tested before the aim step.
    if (s0 & 0x1000) {
        walking_pose(main, d, s0);
    } else if (player_byte(main, player_aim_step) == d.code) {
        or_status(main, 0x0080);
    } else if (s0 & 0x0200) {
        // This case returns without walk_player, so a new direction under status 0x0200 turns the
        // rider's direction but starts no walk.
        stop_x_speed_on_turn(main, own_flip(d));
        hold_direction(main, d);
        return;
    } else if (player_byte(main, player_stance_in_use) != 0) {
        walking_pose(main, d, s0);
    } else {
        start_upper_pose_17_action_9(main);
        stop_x_speed_on_turn(main, own_flip(d));
    }
    walk_player(main, walk_speed(d));
    d.set_direction(main);
}

// The end of the level routines' on-foot cases.
void face_level(uint32_t main, const walk_direction& d)
{
    set_player_byte(main, player_flip, own_flip(d));
    apply_player_height_offset(main);
    // Clearing 0x0100 ends the settled neutral state, so the next neutral input sets up the
    // standing pose again.
    and_status(main, uint16_t(~0x0101));
    d.set_direction(main);
}

// The level routines (right, left).
void move_level(uint32_t main, const walk_direction& d)
{
    const uint16_t s0 = status_of(main);
    if (turn_mount(main, d.angle, d.code) || (s0 & status_blocks_movement))
        return;
    if (s0 & status_hanging) {
        // The climb stops on any level input, even when the test below finds that the hang goes
        // on.
        set_player_word(main, y_speed, 0);
        and_status(main, 0xFF7F);
        if (!hang_ends(main, d))
            return;
        and_status(main, uint16_t(~status_hanging));
        start_player_body_pose_0(main, s0);
        d.pose_upper_script(main, s0);
        set_standing_hit_box(main);
        set_player_byte(main, player_countdown, 4);
        walk_player(main, walk_speed(d));
        face_level(main, d);
        return;
    }
    if (s0 & status_riding) {
        ride(main, d);
        return;
    }
    if (s0 & status_in_air) {
        // Unlike the diagonals, the level routine does not look at the stance in use here; a
        // changed direction is enough for a new pose.
        if (player_byte(main, player_aim_step) != d.code) {
            if (s0 & 0x0200) {
                accelerate(main, d.left);
                hold_direction(main, d);
                return;
            }
            reapply_player_pose_default(main, 20);
            d.pose_upper_rest(main, s0);
            set_standing_hit_box(main);
        }
        accelerate(main, d.left);
        face_level(main, d);
        return;
    }
    if (s0 & status_special_ground) {
        if (s0 & 0x0200)
            return;
        // If the head probe fails, the rider leaves the special ground and lands, and this call
        // sets no speed of its own.
        if (!probe_head_height(main)) {
            and_status(main, uint16_t(~status_special_ground));
            land_player(main);
            return;
        }
        // The live status is read again after the probe instead of the entry copy. Bit 0x0080
        // means the move is already under way, so just the aim action is resumed.
        if (status_of(main) & 0x0080) {
            resume_aim_action(main);
            return;
        }
        cancel_player_action(main);
        restart_player_walk_pose(main);
        // The speed here is 0x0100 either way, two thirds of the 0x0180 used for walking.
        set_player_word(main, x_speed, d.left ? 0xFF00 : 0x0100);
        set_standing_hit_box(main);
        // Setting the bit sends the next call into the resume branch above, so the walk pose is
        // not restarted on every frame.
        or_status(main, 0x0080);
        face_level(main, d);
        return;
    }
    if (s0 & status_on_platform) {
        aim_on_moving_object(main, d);
        return;
    }
    // A direction that is already posed skips straight to the walk, which keeps the running pose
    // from starting over.
    if (player_byte(main, player_aim_step) != d.code) {
        if (s0 & 0x0200) {
            stop_x_speed_on_turn(main, own_flip(d));
            hold_direction(main, d);
            return;
        }
        start_player_body_pose_0(main, s0);
        d.pose_upper_script(main, s0);
        set_player_word(main, box_offset_x, 0);
        set_player_word(main, box_offset_y, 0);
        // The walking pose starts the dust countdown as in the other walks.
        set_player_byte(main, player_countdown, 4);
    }
    walk_player(main, walk_speed(d));
    face_level(main, d);
}

// Mirrored directions have angles that add up to 256, as 0x20 and 0xE0 do here, and they share
// their turn poses.
constexpr walk_direction up_right{0x20, 2, false, false, 0x010E00FE, 0, 323, 324, set_player_direction_20,
                                  pose_upper_body_up_diagonal, pose_upper_body_airborne_up_diagonal};
constexpr walk_direction up_left{0xE0, 8, true, false, 0x00F700E9, 0, 323, 324, set_player_direction_e0,
                                 pose_upper_body_up_diagonal, pose_upper_body_airborne_up_diagonal};
// The zeros belong to fields that the level routine and a rider who is not on a lower diagonal
// never read.
constexpr walk_direction right{0x40, 3, false, false, 0x01120101, 0, 0, 0, set_aim_angle_40,
                               pose_upper_body_level, pose_upper_body_airborne_level};
constexpr walk_direction left{0xC0, 7, true, false, 0x00F300E6, 0, 0, 0, set_aim_angle_c0,
                              pose_upper_body_level, pose_upper_body_airborne_level};
// Both halves of the crouched pair are equal, so the pose is 380 whichever one is taken.
constexpr walk_direction down_right{0x60, 4, false, true, 0x01160104, 0x017C017C, 331, 332, set_player_direction_60,
                                    pose_upper_body_down_diagonal, pose_upper_body_airborne_down_diagonal};
constexpr walk_direction down_left{0xA0, 6, true, true, 0x00EF00E3, 0x017F017F, 331, 332, set_player_direction_a0,
                                   pose_upper_body_down_diagonal, pose_upper_body_airborne_down_diagonal};

} // namespace

void run_player_movement(uint32_t main)
{
    uint32_t& work = *cell(cell_work);
    // The input byte replaces the low byte and the upper 24 bits stay, as the jump gets nothing
    // but the table's address.
    work = (work & 0xFFFFFF00u) | player_byte(main, player_held_inputs);
    *cell(cell_object_address) = main;
    jump_through_code_table(movement_table_051f60);
}

// 0x051FA0
void move_player_neutral(uint32_t main)
{
    // Without a direction the mount turns to the level angle on the side the rider faces, and the
    // aim step becomes 0.
    if (turn_mount(main, facing_level_aim(main), 0))
        return;
    const uint16_t s = status_of(main);
    if (s & status_blocks_movement)
        return;
    // Bit 0x0100 says that the neutral pose is already set up. Later calls then come here and
    // merely continue the aim or count down the hold.
    if (s & 0x0100) {
        if (s & status_special_ground) {
            if (action_is_aiming(main))
                return;
            set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
            run_player_aim_action(main);
            return;
        }
        if ((s & 0x0028) || held_object(main) || player_byte(main, player_action) != 0)
            return;
        // quirk: a hold timer of 0 wraps to 65535 frames.
        const uint16_t hold = player_word(main, player_aim_hold);
        // The action starts when the value read is 1, so a hold of 3 runs out on the third call.
        set_player_word(main, player_aim_hold, uint16_t(hold - 1));
        if (hold != 1)
            return;
        set_player_byte(main, player_action, 7);
        if (player_byte(main, player_stance) == 2) {
            set_player_byte(main, player_stance_in_use, 2);
            // Stance 2 replaces the action 7 just written with 8 and also sets status 0x1000,
            // which makes the next walk take a new pose.
            set_player_byte(main, player_action, 8);
            or_status(main, 0x1000);
            start_player_default_pose(main);
            reapply_pose_bit1(main, 17);
        } else {
            start_player_default_pose(main);
            start_player_upper_pose(main, 37);
        }
        return;
    }
    if (s & status_riding) {
        if (!(s & status_in_air)) {
            // Status 0x0200 protects the pose, but the speeds are cleared in any case, so a rider
            // on the ground stops.
            if (!(s & 0x0200)) {
                set_aim(main, 0x40);
                pose_rider_for_aim(main);
                aim_horseback_level(main);
            }
            clear_speeds(main);
            return;
        }
        // In the air the speeds are left alone, so letting go of the direction does not break off
        // the flight.
        and_status(main, 0xFF7E);
        if (s & 0x0200)
            return;
        set_aim(main, 0x40);
        pose_rider_airborne_for_aim(main);
        aim_horseback_level(main);
        return;
    }
    // Stops both axes, clears status 0x0081 and turns the aim to the facing side. Callers choose
    // the body pose beforehand.
    const auto stand_still = [main] {
        set_player_word(main, y_speed, 0);
        set_player_word(main, y_accel, 0);
        apply_player_height_offset(main);
        and_status(main, 0xFF7E);
        set_player_word(main, x_speed, 0);
        set_player_word(main, x_accel, 0);
        aim_player_along_facing(main);
    };
    if (s & status_special_ground) {
        if (s & 0x0200)
            return;
        // With this bit set, the next neutral call goes to the aim branch at the top instead of
        // posing again.
        or_status(main, 0x0100);
        cancel_player_action(main);
        reapply_pose_34_to_39(main);
        apply_player_height_offset(main);
        and_status(main, 0xFF7E);
        set_player_word(main, x_speed, 0);
        set_player_word(main, x_accel, 0);
        aim_player_along_facing(main);
        return;
    }
    if (!(s & status_in_air)) {
        if (s & status_hanging) {
            stand_still();
        } else if (!held_object(main) && (s & 0x0200)) {
            and_status(main, 0xFF7F);
            clear_speeds(main);
            // A crouching rider keeps the body pose. Otherwise direction code 0, straight up,
            // selects pose 69 and every other code pose 1.
            if (!(s & status_crouching))
                reapply_player_pose_default(main, player_byte(main, player_direction_code) == 0 ? 69 : 1);
            set_direction_from_facing(main);
        } else if (!held_object(main)) {
            reset_player_body_pose(main);
            or_status(main, 0x0100);
            stand_still();
        } else {
            if (s & 0x0200)
                return;
            start_player_pose(main, 31);
            reapply_saved_pose_blink(main);
            set_standing_hit_box(main);
            or_status(main, 0x0100);
            stand_still();
        }
        return;
    }
    and_status(main, 0xFF7E);
    if (s & 0x0200)
        return;
    const int16_t speed = player_signed_word(main, x_speed);
    const uint8_t aim = aim_of(main);
    // Angles 0x81 to 0xFF point left and 0x01 to 0x7F right. Straight up and straight down have no
    // side and are never mirrored.
    const bool against = (speed > 0 && aim >= 0x81) || (speed < 0 && aim >= 0x01 && aim <= 0x7F);
    if (against) {
        // Forgetting the posed direction makes the next direction input set its pose anew.
        set_player_byte(main, player_aim_step, 0);
        // The subtraction mirrors the angle left to right: flying right with aim 0xC0 gives 0x40,
        // and 0xE0 gives 0x20.
        const uint8_t mirrored = uint8_t(256 - aim);
        set_aim(main, mirrored);
        set_direction_bytes(main, mirrored);
        set_player_byte(main, player_flip, mirrored >= 0x81 ? 0x10 : 0x00);
    }
    // The code is fetched before the aim is turned to the facing side, so the test below uses the
    // direction held until now.
    const uint8_t code = player_byte(main, player_direction_code);
    aim_player_along_facing(main);
    // Codes 2 and 6 are level right and level left, which need no new pose.
    if (code != 2 && code != 6)
        pose_player_by_direction(main);
}

// 0x05221A
void move_player_up(uint32_t main)
{
    if (turn_mount(main, 0x00, 1))
        return;
    const uint16_t s = status_of(main);
    if (s & status_blocks_movement)
        return;
    const bool on_ground = !(s & status_in_air);
    if (s & status_special_ground) {
        if ((s & 0x0200) || player_byte(main, player_aim_step) == 1)
            return;
        resume_aim_action_in_stance(main);
        set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
        reapply_player_pose_default(main, 319);
        reapply_saved_pose_plain(main, 320);
        set_player_byte(main, player_direction_code, 0);
        aim_player_up(main);
        clear_speeds(main);
        return;
    }
    // This stands before the aim-step test so that climbing continues on every frame while up is
    // held.
    if ((s & status_hanging) || (player_byte(main, player_terrain_flags) & 0x80)) {
        climb_or_jump_off(main);
        return;
    }
    if (player_byte(main, player_aim_step) == 1)
        return;
    if (s & status_riding) {
        if (!on_ground) {
            and_status(main, 0xFE7F);
            if (s & 0x0200)
                return;
            set_aim(main, 0);
            pose_rider_airborne_for_aim(main);
            aim_horseback_up(main);
            return;
        }
        if (!(s & 0x0200)) {
            set_aim(main, 0);
            pose_rider_for_aim(main);
            aim_horseback_up(main);
        }
        // The horse stops even when status 0x0200 has kept the aim from changing.
        clear_speeds(main);
        return;
    }
    // On the ground the rider gets the first pose and is stopped; in the air the second pose and
    // the standing box, with the flight speed kept.
    const auto stand_or_box = [main, on_ground](uint16_t ground_pose, uint16_t air_pose) {
        reapply_player_pose_default(main, on_ground ? ground_pose : air_pose);
        if (on_ground)
            stop_player_standing(main);
        else
            set_standing_hit_box(main);
    };
    if (held_object(main)) {
        // With status 0x0200 set the held-object case changes no pose and falls through to the
        // shared end below.
        if (!(s & 0x0200)) {
            stand_or_box(1, 20);
            start_player_upper_pose(main, 46);
            set_player_byte(main, player_direction_code, 0);
            aim_player_up(main);
            return;
        }
    } else if (s & 0x0200) {
        if (on_ground)
            stop_player_standing(main);
    } else if (player_byte(main, player_stance_in_use) != 0) {
        // The body takes pose 69 on the ground or 70 in the air before the upper pose and the aim
        // are set on top of it.
        stand_or_box(69, 70);
        set_player_byte(main, player_direction_code, 0);
        reapply_pose_by_flag(main, 0x00660042); // 102 / 66
        resume_aim_action_in_stance(main);
        aim_player_up(main);
        return;
    } else {
        reapply_player_pose_default(main, on_ground ? 1 : 20);
        start_upper_pose_17_action_9(main);
        if (on_ground)
            stop_player_standing(main);
        else
            set_standing_hit_box(main);
        apply_player_height_offset(main);
        and_status(main, 0xFE7E);
    }
    // Reached by the cases that did not return above. It makes the direction straight up and
    // clears 0x0180, the walking and settled-neutral bits.
    and_status(main, 0xFE7F);
    set_player_byte(main, player_countdown, 0);
    set_player_byte(main, player_direction, 0);
    set_aim(main, 0);
    set_player_byte(main, player_direction_code, 0);
}

// 0x052534
void move_player_down(uint32_t main)
{
    if (turn_mount(main, 0x80, 5))
        return;
    const uint16_t s = status_of(main);
    if (s & status_blocks_movement)
        return;
    if (s & status_special_ground) {
        if ((s & 0x0200) || player_byte(main, player_aim_step) == 5)
            return;
        resume_aim_action_in_stance(main);
        set_player_byte(main, player_stance_in_use, player_byte(main, player_stance));
        reapply_player_pose_default(main, 335);
        reapply_saved_pose_plain(main, 336);
        set_player_direction_80(main);
        clear_speeds(main);
        return;
    }
    // Tested before the aim step, so a hanging rider lets go even if down was the direction posed
    // last.
    if (s & status_hanging) {
        drop_from_hang(main);
        return;
    }
    if (player_byte(main, player_aim_step) == 5)
        return;
    const bool in_air = (s & status_in_air) != 0;
    if (s & status_riding) {
        if (in_air) {
            and_status(main, 0xFE7F);
            if (s & 0x0200)
                return;
            set_aim(main, 0x80);
            pose_rider_airborne_for_aim(main);
            reapply_pose_by_flag(main, 0x011A0107);
            set_direction_bytes(main, 0x80);
            set_player_code_5(main);
            return;
        }
        if (!(s & 0x0200)) {
            pose_rider_crouched_for_aim(main);
            reapply_saved_pose_plain(main, 236);
            set_direction_bytes(main, 0x80);
            set_aim(main, 0x80);
            // One write clears 0x0180 and adds the crouching bit, which the lower diagonals test
            // later to stay crouched.
            set_player_status(main, uint16_t((status_of(main) & 0xFE7F) | status_crouching));
            set_player_code_5(main);
        }
        clear_speeds(main);
        return;
    }
    if (held_object(main)) {
        if (s & 0x0200) {
            set_player_direction_80(main);
            return;
        }
        if (in_air) {
            reapply_player_pose_default(main, 20);
            set_player_byte(main, player_direction, 0x80);
            set_aim(main, 0x80);
            set_player_byte(main, player_direction_code, 4);
            set_standing_hit_box(main);
            start_player_upper_pose(main, 46);
        } else {
            clear_speeds(main);
            start_player_pose(main, 48);
            reapply_saved_pose_blink(main);
            or_status(main, status_crouching);
            // The 8 taken from y is recorded in the height offset: y 100 with offset 0 becomes 92
            // with offset 8, so that the shift can be undone later.
            set_player_word(main, y, uint16_t(player_word(main, y) - 8));
            set_player_word(main, player_height_offset, uint16_t(player_word(main, player_height_offset) + 8));
            set_hit_box(main, 6, 16, 0, 0);
            // Crouching on the ground with an object aims level to the facing side, 0x40 or 0xC0,
            // although the aim step below records down.
            const uint8_t level = facing_level_aim(main);
            set_aim(main, level);
            set_direction_bytes(main, level);
        }
        // Step 5 makes the next call with down held return early. Without it the shift of y by 8
        // would be repeated on every frame.
        set_player_byte(main, player_aim_step, 5);
    } else if (s & 0x0200) {
        // Under status 0x0200 just the direction bytes change: straight down in the air, level to
        // the facing side on the ground.
        set_direction_bytes(main, in_air ? 0x80 : facing_level_aim(main));
    } else if (!in_air) {
        start_player_crouch(main);
        return;
    } else if (player_byte(main, player_stance_in_use) != 0) {
        // Status 0x1000 leaves the airborne poses as they are and goes on to the shared end.
        if (!(s & 0x1000)) {
            reapply_player_pose_default(main, 20);
            reapply_pose_by_flag(main, 0x0076004F);
            set_standing_hit_box(main);
            set_player_direction_80(main);
            resume_aim_action_in_stance(main);
            return;
        }
    } else {
        reapply_player_pose_default(main, 20);
        start_upper_pose_17_action_9(main);
        set_standing_hit_box(main);
    }
    // Clears the walking and settled-neutral bits, so the next neutral input poses the rider
    // again.
    and_status(main, uint16_t(~0x0180));
    set_player_byte(main, player_countdown, 0);
}

// 0x052884
void move_player_right(uint32_t main) { move_level(main, right); }
// 0x052B5E
void move_player_left(uint32_t main) { move_level(main, left); }
// 0x052E82
void move_player_up_left(uint32_t main) { move_diagonally(main, up_left); }
// 0x0530D4
void move_player_up_right(uint32_t main) { move_diagonally(main, up_right); }
// 0x05331E
void move_player_down_left(uint32_t main) { move_diagonally(main, down_left); }
// 0x05366C
void move_player_down_right(uint32_t main) { move_diagonally(main, down_right); }
