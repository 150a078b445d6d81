/*
 * Works out, for one player record, what the body stands on, falls from, runs into or can hang
 * from. move_player_on_terrain drops the old contact bits, lets a platform object at the feet
 * react, settles the ground and last tests the right and left edges. The steps pass their findings
 * on through the player's contact word and status, and through shared register cells: a kept probe
 * leaves its result word in cell_result, which the grab and wall tests read and may rewrite. The
 * edges therefore have to come after the ground. The x speed helpers at the end stand apart from
 * this path.
 */
#include "dustmoor/riders/player_terrain.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/stages/terrain_probe.h"

using namespace object_field;

namespace {

constexpr uint16_t stance_no_grab = 0x0004;
constexpr uint16_t stance_hanging = 0x0020;
constexpr uint16_t attribute_wall = 3;
constexpr uint16_t attribute_edge = 6;

// Probes at the player's own x, y_offset away from its y, and leaves height and result in the
// shared cells. The low byte of the work cell is cleared first, as before the other probes kept
// through keep_in_cells.
rider_probe probe_feet(uint32_t main, int16_t y_offset)
{
    uint32_t& work = *cell(cell_work);
    work &= ~0xFFu;
    return keep_in_cells(probe_terrain_8(main, 0, y_offset, 0));
}

int16_t height_offset(uint32_t main) { return player_signed_word(main, player_height_offset); }

void clear_platform_stance(uint32_t main)
{
    set_player_status(main, player_status(main) & ~status_on_platform);
}

// ground leads to stand_on_ground and fall to fall(); none calls neither, though by then the
// probe's bits are already in the contact word.
enum class ground_outcome { none, ground, fall };

// The ground under the feet, on foot; the outcome says where it lands.
ground_outcome find_ground(uint32_t main)
{
    const uint16_t previous = player_word(main, player_previous_contact_word);
    rider_probe feet;
    // On a platform object the object carries the player, so the look goes to a fixed 84 below y
    // and its correction is dropped; only the surface bits are of use.
    if (player_status(main) & status_on_platform) {
        feet = probe_feet(main, -84);
        set_low_word(cell_y_offset, 0);
        feet.correction = 0;
    } else {
        feet = probe_feet(main, height_offset(main));
        // Nothing under the feet. If the last frame's class was 1 or 2 and none of the status bits
        // 0x4C02 is set, the player still counts as grounded and takes the correction, so walking
        // over dropping ground does not start a fall.
        if (!feet.hit) {
            set_player_word(main, player_y_step, uint16_t(feet.correction));
            // The 0x0800 flag comes from the previous contact, not from the empty probe: previous
            // 0x0801 and result 0x0000 give 0x0800.
            const uint16_t result = uint16_t((feet.result & ~0x0800) | (previous & 0x0800));
            const uint16_t last_class = previous & 7;
            if ((player_status(main) & 0x4C02) == 0 && (last_class == 1 || last_class == 2))
                return ground_outcome::ground;
            set_player_word(main, player_y_step, 0);
            set_player_contact(main, player_contact(main) | result);
            return ground_outcome::fall;
        }
    }
    set_player_contact(main, player_contact(main) | feet.result);
    const uint16_t ground_class = feet.result & 7;
    // Class 5 does not hold the player, whatever the probe's height says.
    if (ground_class == 5)
        return ground_outcome::fall;
    // Class 3 is solid at the feet. Unless the player is dropping, a second probe 8 higher looks
    // for the top of a low step: a hit of another class lifts y by 8 and keeps the player
    // grounded, anything else is a fall.
    if (ground_class == 3) {
        if (player_byte(main, player_dropping) == 0) {
            const rider_probe step = probe_feet(main, int16_t(height_offset(main) + 8));
            if (step.hit && (step.result & 7) != 3) {
                set_player_word(main, y, uint16_t(player_word(main, y) + 8));
                set_player_word(main, player_y_step, uint16_t(step.correction));
                return ground_outcome::ground;
            }
        }
        return ground_outcome::fall;
    }
    const uint8_t stage = read_work_byte(stage_number);
    // Status bit 0x0002 without 0x4800. Ground counts at once in stage 1, when the saved contact
    // has 0x0800, or when the surface found lacks that flag; flagged ground met from unflagged
    // ground has to pass the tests below.
    if ((player_status(main) & 0x4802) == 2) {
        if (stage == 1 || (player_word(main, player_saved_contact_word) & 0x0800) || !(feet.result & 0x0800)) {
            set_player_word(main, player_y_step, uint16_t(feet.correction));
            return ground_outcome::ground;
        }
        if (feet.result & 0x0400)
            return ground_outcome::none;
        // The correction is stored before the last two tests, so it stays in the record even when
        // the outcome is none.
        set_player_word(main, player_y_step, uint16_t(feet.correction));
        if (read_work_byte(scroll_mode_106119) & 0x10)
            return ground_outcome::none;
        // The offset is 8 less, so this second look lies below the feet; ground has to be there
        // too before the player lands.
        const rider_probe higher = probe_feet(main, int16_t(height_offset(main) - 8));
        return higher.hit ? ground_outcome::ground : ground_outcome::none;
    }
    // The unsigned subtraction makes one compare a range test: scroll 0x5F8 to 0x6B0 gives 0 to
    // 0xB8 and passes, while 0x5F7 wraps to 0xFFFF and fails.
    if ((stage == 0 && uint16_t(read_work_word(map_scroll_x) - 0x5F8) < 0xB9) || player_byte(main, pose) == 0) {
        set_player_word(main, player_y_step, uint16_t(feet.correction));
        return ground_outcome::ground;
    }
    // The countdown keeps the 6 only when the surface has 0x0400; on the way to normal ground it
    // is cleared again.
    set_player_byte(main, player_countdown, 6);
    if (feet.result & 0x0400)
        return ground_outcome::none;
    set_player_byte(main, player_countdown, 0);
    set_player_word(main, player_y_step, uint16_t(feet.correction));
    return ground_outcome::ground;
}

// Marks the ground contact, which test_edge and try_grab_edge read later in the same step. With
// one of the status bits 0x4C72 set, the y delta is not added.
void stand_on_ground(uint32_t main)
{
    set_player_contact(main, player_contact(main) | contact_ground);
    if ((player_status(main) & 0x4C72) == 0)
        add_y_delta(main);
}

// Ends in land_player, except in stage 4, where feet under height 9 request a hit and put the
// player on the ground instead. Routine 5 is left out of that exception.
void fall(uint32_t main)
{
    if (player_byte(main, player_routine) != 5 && read_work_byte(stage_number) == 4) {
        const int16_t feet = int16_t(player_word(main, y) + height_offset(main));
        if (feet < 9) {
            // The feet have dropped out of the bottom of the stage.
            set_player_byte(main, status, player_byte(main, status) | 0x30);
            set_player_byte(main, player_walking_in, 0);
            set_player_byte(main, player_hit_request, player_byte(main, pose) != 0 ? 2 : 1);
            // Brings the feet back to height 8: y 36 with offset -33 puts them at 3, and the step
            // becomes 5.
            set_player_word(main, player_y_step, uint16_t(8 - feet));
            stand_on_ground(main);
            return;
        }
    }
    land_player(main);
}

// Sets the priority from contact bit 0x0100 even in the air; the facing bits change only with
// ground contact, so a player in the air keeps the last ones.
void turn_to_ground(uint32_t main)
{
    const uint16_t w = player_contact(main);
    set_player_byte(main, player_sprite_priority, (w & 0x0100) ? 2 : 1);
    if (!(w & contact_ground))
        return;
    // Both turn bits are cleared first, so that just one of 0x10 and 0x20 is set at the end.
    set_player_byte(main, status_2, player_byte(main, status_2) & 0xCF);
    const bool mirrored = w & 0x0800;
    const uint8_t sprite_byte = mirrored ? 8 : 0x20, flip_bits = mirrored ? 0x20 : 0x10;
    if (!(player_byte(main, status_2) & 0x08) && player_byte(main, player_stance_in_use) != 4) {
        set_player_byte(main, player_sprite_byte, sprite_byte);
        release_part_sprite_bytes(main);
    }
    set_player_byte(main, status_2, player_byte(main, status_2) | flip_bits);
}

// One edge of the body: right (+half width) or left (-half width).
void test_edge(uint32_t main, bool right)
{
    const int16_t half_width = player_signed_word(main, player_half_width);
    const rider_probe edge = probe_player_edge(main, right ? half_width : int16_t(-half_width));
    if (!edge.hit)
        return;
    const uint16_t stance = player_status(main);
    const int16_t speed = player_signed_word(main, x_speed);
    bool wall = false, grab_check = true;
    // An attribute-0 contact in the air can still block. If a second probe finds no terrain and
    // the speed points to the tested side, the edge becomes a wall and no grab is tried.
    if ((edge.result & 0x0F) == 0 && (read_work_byte(stage_number) == 4 || !(edge.result & 0x0800)) &&
        (stance & 0x0402) && !(player_contact(main) & contact_ground)) {
        // quirk: the left edge's second look is also at +(half width) + 8,
        // on the right side of the body, as the board has it.
        const int16_t x_offset = right ? int16_t(half_width - 8) : int16_t(half_width + 8);
        const terrain_probe_result beside = probe_terrain_8_plain(main, x_offset, height_offset(main), 0);
        if (!beside.contact && (right ? speed > 0 : speed < 0)) {
            wall = true;
            grab_check = false;
        }
    }
    // The grab comes before the wall test because a refused grab turns attribute 6 into 3 in the
    // result cell, which the wall test then picks up.
    if (grab_check) {
        if (right ? try_grab_right_edge(main) : try_grab_left_edge(main)) {
            wall = true;
        } else if ((*cell(cell_result) & 0xFF) == attribute_wall) {
            const uint16_t result = uint16_t(*cell(cell_result));
            // In this state a wall flagged 0x0800 does not block unless the saved contact has the
            // flag as well: 0x0803 lets the player through, 0x0003 does not. A refused grab leaves
            // a plain 3 without flags and so blocks.
            if ((stance & 0x4802) == 2 && !(player_word(main, player_saved_contact_word) & 0x0800))
                wall = !(result & 0x0800);
            else
                wall = true;
        }
    }
    if (wall)
        set_player_contact(main, player_contact(main) | (right ? contact_wall_right : contact_wall_left));
}

// Needs attribute 6 both at the edge and at the grab point, the right facing and a status that
// permits it. True means the player now hangs there; test_edge then records a wall on that side
// too.
bool try_grab_edge(uint32_t main, bool left)
{
    if ((*cell(cell_result) & 0x0F) != attribute_edge)
        return false;
    const uint16_t stance = player_status(main);
    // Mode 0 permits a grab at any vertical speed, mode 1 only with a negative y speed, 2 and 3
    // not at all.
    const uint8_t mode = uint8_t((player_long(main, player_terrain_flags) >> 24) & 3);
    const bool facing = left ? (player_byte(main, player_flip) & 0x10) : !(player_byte(main, player_flip) & 0x10);
    const bool may = !(stance & stance_no_grab) && !(stance & 0x4000) && player_byte(main, player_routine) != 4 &&
                     facing && (mode == 0 || (mode == 1 && player_signed_word(main, y_speed) < 0));
    const int16_t half_width = player_signed_word(main, player_half_width);
    // The grab point probe overwrites the result cell, so a refusal has to write the wall
    // attribute back for the caller.
    if (!may || !probe_player_grab_point(main, left ? int16_t(-half_width) : half_width)) {
        set_low_word(cell_result, attribute_wall);
        return false;
    }
    set_player_byte(main, player_terrain_flags, player_byte(main, player_terrain_flags) | 0x80);
    // A player with ground contact lets go at once; this relies on find_ground having run before
    // the edges.
    if (player_contact(main) & contact_ground) {
        release_player_grab(main);
        set_low_word(cell_result, attribute_wall);
        return false;
    }
    set_player_byte(main, player_flip, left ? 0x10 : 0);
    hold_pose_unless_blocked(main);
    return true;
}

} // namespace

// A probe of the rider: the height goes to the y-offset cell, the result word
// to the result cell.
rider_probe keep_in_cells(const terrain_probe_result& probe)
{
    set_low_word(cell_y_offset, uint16_t(probe.height));
    set_low_word(cell_result, probe.surface);
    return {probe.contact, probe.surface, probe.height};
}

void move_player_on_terrain(uint32_t main)
{
    set_player_word(main, player_y_step, 0);
    set_player_byte(main, player_ground_skip, 0);
    // The old contact is saved before it is cleared, since find_ground needs last frame's class
    // and 0x0800 flag. Only the bits 0xC000 survive into the new word.
    set_player_word(main, player_previous_contact_word, player_contact(main));
    set_player_byte(main, player_terrain_flags, player_byte(main, player_terrain_flags) & 0x7F);
    set_player_contact(main, player_contact(main) & 0xC000);
    // Runs before the ground test because it sets or clears the platform status that find_ground
    // looks at, and its results can make the ground test be skipped.
    react_to_map_contact(main);
    if (player_byte(main, player_stance_in_use) != 4) {
        bool turn = false;
        if (player_status(main) & status_riding) {
            const stage6_area_result area = test_stage6_area(main, 0, height_offset(main));
            set_player_contact(main, player_contact(main) | area.result);
            turn = true;
        } else if (!(player_contact(main) & contact_carried) && player_byte(main, player_ground_skip) == 0) {
            switch (find_ground(main)) {
            case ground_outcome::ground: stand_on_ground(main); break;
            case ground_outcome::fall: fall(main); break;
            case ground_outcome::none: break;
            }
            turn = player_byte(main, player_walking_in) == 0;
        }
        if (turn)
            turn_to_ground(main);
    }
    test_edge(main, true);
    test_edge(main, false);
}

// Handles the platform object at the feet by its surface kind. With status 0x4802 and no 0x2000, a
// player whose y speed is zero or positive is not caught by platforms and loses the platform
// status.
void react_to_map_contact(uint32_t main)
{
    const uint16_t stance = player_status(main);
    if ((stance & 0x4802) && !(stance & 0x2000) && player_signed_word(main, y_speed) >= 0) {
        clear_platform_stance(main);
        return;
    }
    const int16_t x_offset = (stance & status_riding) ? 28 : 0;
    if (player_byte(main, player_zone_hold) != 0) {
        react_to_map_while_held(main);
        return;
    }
    const box_object_hit hit = find_platform_object_at_point(x_offset, height_offset(main), main);
    if (!hit.found) {
        clear_platform_stance(main);
        return;
    }
    *cell(cell_second_address) = hit.record;
    switch (hit.surface_kind & 0x0F) {
    // Kind 3 acts like kind 10, but only in stage 5 with a negative scroll direction; otherwise it
    // changes nothing, not even the platform status.
    case 3:
        if (read_work_byte(stage_number) == 5 && int8_t(read_work_byte(scroll_direction_104302)) < 0)
            react_to_map_code_10(main, hit.record, hit.depth);
        break;
    case 6: react_to_map_code_6(main, hit.record); break;
    case 8: react_to_map_code_8(main, hit.record, hit.depth); break;
    case 9: react_to_map_code_9(main, hit.record); break;
    case 10: react_to_map_code_10(main, hit.record, hit.depth); break;
    case 11: react_to_map_code_11(main, hit.record, hit.depth); break;
    case 12: react_to_map_code_12(main, hit.record, hit.depth); break;
    case 13: react_to_map_code_13(main, hit.record); break;
    case 14: react_to_map_code_14(main); break;
    case 15: react_to_map_code_15(main, hit.record); break;
    default: break;
    }
}

// A player who meets the routine, status, collision, facing and enable conditions is stopped in
// state 13 with pose 0 and ground contact; failing one of them only ends the platform status.
// Objects of type 0xC0 and 0xC1 are left unmarked.
void react_to_map_code_6(uint32_t main, uint32_t touched)
{
    if (player_byte(main, player_routine) < 4 && !(player_status(main) & status_out_of_control) &&
        (player_byte(main, player_collision_flags) & 0x80) && is_player_facing_object(main, touched) &&
        (player_byte(main, player_code_6_enable) & 0x40)) {
        const uint8_t touched_type = object_byte(touched, type);
        if (touched_type != 0xC0 && touched_type != 0xC1) {
            set_object_byte(touched, contact, object_byte(touched, contact) & ~0x10);
            set_object_byte(touched, type_state, 0xFF);
        }
        stop_player_in_state_13(main);
        set_player_byte(main, pose, 0);
        queue_sound_code(0x1E);
        set_player_contact(main, player_contact(main) | contact_ground);
        return;
    }
    clear_platform_stance(main);
}

// Outside stage 5 the positions do not matter: facing right is enough. In stage 5 equal x counts
// as facing only for a player turned left.
bool is_player_facing_object(uint32_t main, uint32_t object)
{
    const bool faces_left = player_byte(main, player_flip) & 0x10;
    if (read_work_byte(stage_number) != 5)
        return !faces_left;
    const uint16_t mine = player_word(main, x), theirs = object_word(object, x);
    return faces_left ? mine >= theirs : mine < theirs;
}

// While hanging, the look is 44 higher. A set piece is tried before the terrain, and its answer
// carries 0x0800, so the flag rule in test_edge can let a player through it.
rider_probe probe_player_edge(uint32_t main, int16_t x_offset)
{
    int16_t y_offset = height_offset(main);
    if (player_status(main) & stance_hanging)
        y_offset = int16_t(y_offset + 44);
    if (read_work_long(set_piece_pointer_105852) != 0) {
        const box_object_hit hit = find_platform_object_at_point(x_offset, int16_t(y_offset + 1), main);
        if (hit.found && (hit.surface_kind & 0x0F) == 3) {
            // The set piece's edge counts as a wall of flagged ground.
            const uint16_t result = uint16_t((*cell(cell_result) & 0xFF00) | 0x0800 | attribute_wall);
            set_low_word(cell_result, result);
            set_low_word(cell_y_offset, 0);
            return {true, result, 0};
        }
    }
    *cell(cell_work) &= ~0xFFu;
    return keep_in_cells(probe_terrain_8_plain(main, x_offset, y_offset, 0));
}

// Looks 48 above the feet, at the height of the hands, and replaces the edge probe's result in the
// cells.
bool probe_player_grab_point(uint32_t main, int16_t x_offset)
{
    *cell(cell_work) &= ~0xFFu;
    const rider_probe point = keep_in_cells(probe_terrain_8_plain(main, x_offset, int16_t(height_offset(main) + 48), 0));
    return point.hit && (point.result & 0x0F) == attribute_edge;
}

bool try_grab_left_edge(uint32_t main) { return try_grab_edge(main, true); }
bool try_grab_right_edge(uint32_t main) { return try_grab_edge(main, false); }

// Takes the speed from the work cell, so both directions share one rule: add 96, cap at 512. 450
// becomes 512, not 546, and -200 becomes -104.
void step_player_x_speed(uint32_t main)
{
    if (player_byte(main, player_state) == 31)
        return;
    int32_t speed = int16_t(*cell(cell_work)) + 96;
    if (speed > 512)
        speed = 512;
    set_player_word(main, x_speed, uint16_t(speed));
}

void accelerate_player_right(uint32_t main)
{
    set_low_word(cell_work, player_word(main, x_speed));
    step_player_x_speed(main);
}

// Mirrors the speed, steps it as if to the right and mirrors it back: -450 becomes -512. A
// rightward 96 ends at 0, the case that returns false.
bool accelerate_player_left(uint32_t main)
{
    set_low_word(cell_work, uint16_t(-player_signed_word(main, x_speed)));
    step_player_x_speed(main);
    // quirk: in player_state 31 the step leaves the speed and it is still negated.
    const uint16_t speed = uint16_t(-player_signed_word(main, x_speed));
    set_player_word(main, x_speed, speed);
    return speed != 0;
}
