/*
 * Picks pose or script numbers for a rider and hands them to the pose builder, in two layers: body
 * and upper. The layers meet in player_upper_pose_start, which a body build writes and an upper
 * build reads, so wherever both are posed the body goes first. The helpers in the unnamed
 * namespace do the building, and the routines after them differ mainly in how they choose the
 * number. pose_player_by_direction and update_player_stance_pose also change status and action,
 * which steer the branches taken on later calls.
 */
#include "dustmoor/sequences/pose_selection.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;

bool flag_bit_1(uint32_t main) { return (player_byte(main, player_pose_flags) & 0x02) != 0; }
uint16_t by_flag(uint32_t main, uint32_t pose_pair)
{
    return flag_bit_1(main) ? uint16_t(pose_pair >> 16) : uint16_t(pose_pair);
}
uint8_t script_by_flag(uint32_t main, uint32_t script_pair)
{
    return flag_bit_1(main) ? uint8_t(script_pair >> 8) : uint8_t(script_pair);
}

void build_body(uint32_t main, uint16_t pose, uint8_t hold)
{
    set_player_byte(main, player_body_parts, 0);
    const pose_slot slot = body_pose_slot(main);
    const pose_build built = build_player_pose(main, main, pose, hold, 0, slot.pose_store, slot.hold_store);
    // A body with another number of parts moves this start, so an upper pose laid earlier has to
    // be built again after a new body.
    set_player_long(main, player_upper_pose_start, built.next_record);
}

void build_upper(uint32_t main, uint16_t pose, uint8_t hold)
{
    const pose_slot slot = upper_pose_slot(main);
    // The returned record is dropped, so the start stays put and another upper pose can be laid
    // over the same records without a new body.
    build_player_pose(main, player_long(main, player_upper_pose_start), pose, hold, 1, slot.pose_store,
                      slot.hold_store);
}

void start_body_script(uint32_t main, uint8_t script)
{
    set_player_byte(main, player_body_parts, 0);
    set_player_long(main, player_body_pose_script, get_player_pose_pointer(main, script));
    set_player_pose_from_script(main, body_pose_slot(main), main);
}

void start_upper_script(uint32_t main, uint8_t script)
{
    set_player_long(main, player_upper_pose_script, get_player_pose_pointer(main, script));
    set_player_pose_from_script(main, upper_pose_slot(main), player_long(main, player_upper_pose_start));
}

uint8_t aim_byte(uint32_t main) { return player_byte(main, player_aim_angle); }

} // namespace

void start_player_pose(uint32_t main, uint16_t script) { start_body_script(main, uint8_t(script)); }
void start_player_pose_script(uint32_t main, uint32_t script_pair)
{
    start_body_script(main, script_by_flag(main, script_pair));
}
void rebuild_player_pose(uint32_t main, uint16_t pose, uint8_t hold) { build_body(main, pose, hold); }
void reapply_player_pose_default(uint32_t main, uint16_t pose) { build_body(main, pose, 0); }
void start_player_pose_6_parts(uint32_t main) { build_body(main, 0, 0xFF); }
void start_player_pose_saved_flag(uint32_t main, uint32_t pose_pair) { build_body(main, by_flag(main, pose_pair), 0); }

void pose_player_by_angle(uint32_t main, uint32_t pose_pair)
{
    // The high pose is also taken without the flag when the stance is 2 and the aim is exactly
    // 0xE0. The pair 0x012E00CC then gives pose 302, otherwise 204.
    const bool high = flag_bit_1(main) || (player_byte(main, player_stance) == 2 && aim_byte(main) == 0xE0);
    build_body(main, high ? uint16_t(pose_pair >> 16) : uint16_t(pose_pair), 0);
}

void reset_player_body_pose(uint32_t main)
{
    // The body is built first so that whichever upper pose follows starts at the record where this
    // body ends.
    build_body(main, 1, 0);
    if (player_byte(main, player_stance_in_use) != 0)
        reapply_pose_by_flag(main, 0x006E0000);
    else
        pose_by_rider_index(main);
    set_standing_hit_box(main);
    set_player_status(main, uint16_t(player_status(main) & ~0x0080));
    set_player_byte(main, player_aim_step, 0);
}

void reset_player_pose_with_height(uint32_t main)
{
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
}

void pose_player_by_sprite_code(uint32_t main)
{
    // The index must be read before build_body, which passes the stored body pose's address to the
    // builder. Pose 288 lies in the run from 286, so i is 2 and the matching pose is built: 305
    // with the flag, 207 without. The hold is carried over.
    const uint16_t i = riding_pose_index(player_word(main, player_body_pose));
    const bool flag = flag_bit_1(main);
    build_body(main, uint16_t((flag ? 303 : 205) + i), player_byte(main, player_body_hold));
    reapply_pose_by_flag(main, 0x01120101);
    const uint32_t script = flag ? 0x06631C : 0x066188;
    // The script is left one entry ahead of the pose just built, and the mask closes the ring of
    // eight: i = 2 gives offset 12, while i = 7 gives 32, which masks to 0.
    set_player_long(main, player_body_pose_script, script + ((uint32_t(i + 1) * 4) & 0x1C));
    place_mounted_player_at_rest(main);
}

void start_player_upper_pose(uint32_t main, uint16_t script) { start_upper_script(main, uint8_t(script)); }
void start_pose_with_flag_27(uint32_t main, uint32_t script_pair)
{
    start_upper_script(main, script_by_flag(main, script_pair));
}
void reapply_pose_bit1(uint32_t main, uint16_t script)
{
    start_upper_script(main, uint8_t(script + (flag_bit_1(main) ? 9 : 0)));
}
void reapply_saved_pose(uint32_t main, uint16_t pose, uint8_t hold) { build_upper(main, pose, hold); }
void reapply_saved_pose_plain(uint32_t main, uint16_t pose) { build_upper(main, pose, 0); }
void reapply_saved_pose_blink(uint32_t main) { build_upper(main, 0, 0xFF); }
void reapply_pose_by_flag(uint32_t main, uint32_t pose_pair) { build_upper(main, by_flag(main, pose_pair), 0); }
void reapply_pose_for_kind(uint32_t main)
{
    // Lays the upper pose again from its own stored number and hold, for use after a body build
    // that may have moved its start.
    build_upper(main, player_word(main, player_upper_pose), player_byte(main, player_upper_hold));
}

void pose_by_rider_index(uint32_t main)
{
    const uint8_t kind = player_byte(main, player_kind);
    if (kind <= 1)
        build_upper(main, 3, 0);
    else if (kind == 2)
        reapply_pose_by_flag(main, 0x00890097);
    else if (read_work_byte(stage_number) == 4 && player_byte(main, player_kind_state) != 0)
        build_upper(main, 108, 0);
    else
        build_upper(main, 151, 0);
}

void pose_player_by_direction(uint32_t main)
{
    const uint8_t code = player_byte(main, player_direction_code);
    if (player_status(main) & status_riding) {
        pose_player_by_angle(main, 0x012E00CC);
        reapply_pose_by_flag(main, program_table_element(player_rider_direction_sprites, code));
        return;
    }
    const uint16_t p = code == 0 ? 70 : 20;
    set_standing_hit_box(main);
    // The order of these tests is their priority: a held object wins over a stance in use, that
    // over bit 0x1000, and the bit over the direction code.
    if (player_byte(main, player_held_object_flag) != 0) {
        build_body(main, 20, 0);
        start_upper_script(main, 46);
    } else if (player_byte(main, player_stance_in_use) != 0) {
        if (player_status(main) & 0x0200) {
            build_body(main, aim_byte(main) != 0 ? 20 : 70, 0);
            reapply_pose_for_kind(main);
        } else {
            build_body(main, p, 0);
            reapply_pose_by_flag(main, uint16_t(program_table_element(animation_pairs_055b30, code)));
            if (player_byte(main, player_kind_state) == 0)
                set_player_byte(main, player_action, 2);
        }
    } else if (player_status(main) & 0x1000) {
        // Bit 0x1000 shows that the last branch has already started its script, so here the upper
        // pose is only laid again on the new body. Starting the script on each call would keep
        // sending it back to its beginning.
        build_body(main, 20, 0);
        reapply_pose_for_kind(main);
    } else if (code == 2 || code == 6) {
        build_body(main, p, 0);
        pose_by_rider_index(main);
        // The aim is over: a shot that has just left (bit 9) would otherwise
        // keep its bit with no action left to clear it, and a landing or a
        // climb that waits for it would wait for good.
        set_player_status(main, uint16_t(player_status(main) & 0xFDFF));
        set_player_byte(main, player_action, 0);
    } else {
        set_player_status(main, uint16_t(player_status(main) | 0x1000));
        build_body(main, 20, 0);
        start_upper_script(main, flag_bit_1(main) ? 26 : 17);
        if (player_byte(main, player_kind_state) == 0)
            set_player_byte(main, player_action, 2);
    }
    react_to_ground_kind_4(main);
    apply_player_height_offset(main);
}

void update_player_stance_pose(uint32_t main)
{
    if (player_status(main) & 0x0001) {
        // Bit 0 works as a one-time request and is cleared as it is served. The new word is stored
        // before the reset below, which reads the status again to clear bit 7.
        uint16_t status_word = uint16_t(player_status(main) & ~0x0001);
        if (int8_t(read_work_byte(scroll_direction_104302)) < 0)
            status_word |= 0x8000;
        set_player_status(main, status_word);
        apply_player_height_offset(main);
        set_player_word(main, player_height_offset, 0xFFDF);
        reset_player_body_pose(main);
    } else if (aim_byte(main) == 0) {
        set_player_byte(main, player_direction, 0x40);
        set_player_byte(main, player_aim_angle, 0x40);
        set_player_byte(main, player_flip, 0);
        set_player_byte(main, player_direction_code, 2);
        apply_player_height_offset(main);
        set_player_word(main, player_height_offset, 0xFFDF);
        reset_player_body_pose(main);
    }
    // Clears bits 0x1000 and 0x0200 on each path, so that pose_player_by_direction can start its
    // script anew instead of keeping the old upper pose.
    set_player_status(main, uint16_t(player_status(main) & 0xEDFF));
    if (player_byte(main, player_action) != 8 && player_byte(main, player_kind) >= 2) {
        set_player_byte(main, player_action, 6);
        // Replaces the upper pose that a reset above may have built. The flag adds nine to the
        // script, giving 19 or 28 here, just as the other branch chooses between 18 and 27.
        reapply_pose_bit1(main, 19);
    } else {
        set_player_byte(main, player_action, 5);
        start_upper_script(main, flag_bit_1(main) ? 27 : 18);
    }
}
