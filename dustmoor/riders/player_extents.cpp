/*
 * Works out how far the riders push the screen, and moves riders and poses their bodies. Positions
 * are longs with the pixel in the high word and speeds are signed words in 1/256 pixel, so a speed
 * is multiplied by 256 before it is added. The down and automatic steps run a state first and move
 * the body afterwards, so a speed set by the state counts at once. The current body travels
 * through cell_object_address, and several helpers leave their result in cell_work as well. The
 * rest are small setters for direction, zoom, boxes and poses.
 */
#include "dustmoor/riders/player_extents.h"

#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/item_pickups.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_control.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/player_parts.h"
#include "dustmoor/sequences/pose_routines.h"
#include "runtime/src/m68k_runtime.h"

using namespace object_field;

namespace {

constexpr uint32_t scale_table_address = 0x0134C0;
constexpr uint32_t attack_record_table = 0x065EE0;
constexpr uint32_t rider_sound_bytes = 0x054ACB;

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// One direction setter's values.
void set_direction(uint32_t main, uint8_t angle_value, uint8_t index)
{
    // The angle is 0x20 times the index and the aim step one more than the index: 0xA0 goes with 5
    // and 6.
    set_player_byte(main, angle, angle_value);
    set_player_byte(main, player_aim_angle, angle_value);
    set_player_byte(main, player_direction_code, index);
    set_player_byte(main, player_aim_step, uint8_t(index + 1));
}

} // namespace

void update_player_extents()
{
    // One long clears both push words, so each early return leaves no push.
    write_work_long(push_x_106000, 0);
    // With the scroll flag set, b and min_y stay 0 and the mode 0x08 part below leaves both pushes
    // at 0.
    int32_t b = 0;
    uint32_t min_y = 0;
    const uint8_t mode = read_work_byte(scroll_mode_106118);
    const bool stage_5 = read_work_byte(stage_number) == 5;
    if (read_work_byte(scroll_flag_1060ad) == 0) {
        uint32_t max_x = 0, min_x = 0xFFFFFFFF, max_y = 0, flag = 0;
        min_y = 0xFFFFFFFF;
        bool any = false;
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t main = player_head(n);
            // Knocked-down riders are left out, so they neither push the screen nor hold it.
            if (player_byte(main, status) == 0 || player_byte(main, player_routine) == 4)
                continue;
            any = true;
            const uint32_t px = player_long(main, x), py = player_long(main, y);
            max_x = px > max_x ? px : max_x;
            min_x = px < min_x ? px : min_x;
            max_y = py > max_y ? py : max_y;
            min_y = py < min_y ? py : min_y;
            flag = stops_vertical_scroll(flag, main);
        }
        if (!any)
            return;
        int32_t a;
        // a is how far the leading rider is past its line, b the room the rearmost one leaves.
        // Scrolling left the lines are columns 252 and 368, otherwise 260 and 144.
        if (int32_t(read_work_long(speed_a_x)) < 0) {
            a = int32_t(0xFC0000u - min_x);
            b = int32_t(0x1700000u - max_x);
        } else {
            a = int32_t(max_x - 0x1040000u);
            b = int32_t(min_x - 0x900000u);
        }
        // Both must be reached before the screen moves, at most 1.5 pixels. With a at 2 pixels and
        // b at 1, the push is 0x0100.
        if (a >= 0 && b >= 0) {
            a = smaller(a, 0x18000);
            b = smaller(b, 0x18000);
            write_work_word(push_x_106000, uint16_t(uint32_t(smaller(a, b)) >> 8));
        }
        if (flag == 0) {
            int32_t ya, yb;
            if (int32_t(read_work_long(speed_a_y)) < 0) {
                ya = int32_t(0x980000u - max_y);
                yb = int32_t(0x580000u - min_y);
            } else {
                // The line is row 152 during horizontal scroll, else 88 in stage 5 and 56
                // elsewhere.
                const uint32_t t = read_work_long(speed_a_x) != 0 ? 0x980000u : stage_5 ? 0x580000u : 0x380000u;
                ya = yb = int32_t(min_y - t);
            }
            // The cap is 2 pixels: a rider 4 past the line gives 0x0200.
            if (ya >= 0 && yb >= 0)
                write_work_word(push_y_106002,
                                uint16_t(uint32_t(smaller(smaller(ya, 0x20000), smaller(yb, 0x20000))) >> 8));
        }
    }
    if (!(mode & 0x08))
        return;
    const uint16_t step_x = read_work_word(push_x_106000), step_y = read_work_word(push_y_106002);
    // Here both axes share one step: the larger push, lowered to b if b is smaller as an unsigned
    // word. Pushes of 0x0100 and 0x0200 with b at 0x18000 give 0x0180.
    uint16_t s = step_x > step_y ? step_x : step_y;
    const uint16_t b_steps = uint16_t(uint32_t(b) >> 8);
    if (b_steps <= s)
        s = b_steps;
    write_work_word(push_x_106000, s);
    const int32_t floor_y = stage_5 ? 0x580000 : 0x380000;
    // If any condition fails, the vertical push keeps its own value from above.
    if (read_work_long(speed_a_y) != 0 && !(mode & 0x80) && int32_t(min_y) > floor_y)
        write_work_word(push_y_106002, s);
}

uint32_t stops_vertical_scroll(uint32_t flag, uint32_t record)
{
    const uint16_t stance = player_status(record);
    // Status 0x0400 holds at once. Under mode bit 0x80 a rider also holds unless it faces the
    // mirrored way or has 0x0800 without 0x4000. The flag is never cleared here, so one rider is
    // enough.
    const bool holds = (stance & 0x0400) ||
                       ((read_work_byte(scroll_mode_106118) & 0x80) && !(player_byte(record, status_2) & 0x20) &&
                        !((stance & 0x0800) && !(stance & 0x4000)));
    return holds ? ((flag & ~0xFEu) | 1) : flag;
}

void player_down_step(uint32_t body)
{
    move_player_on_terrain(body);
    // The state may end the record, so the status is tested again before the body is moved.
    run_player_down_state(body);
    if (player_byte(body, status) != 0)
        move_uncontrolled_player(body);
}

void player_auto_step(uint32_t body)
{
    *cell(cell_object_address) = body;
    run_player_auto_state(body);
    // A state may move the record on to another body of the block.
    body = *cell(cell_object_address);
    // Uses the body read back from the cell; the parameter may be stale by now.
    run_player_part_routines(body);
    const next_x moved = move_player_by_speeds(body);
    if (player_byte(body, player_collision_flags) & 0x01) {
        // The bit is cleared first so that one contact collects one item. With a step whose low
        // byte is 0, sub-state 13 collects item 2, and 10 or less collects nothing.
        set_player_byte(body, player_collision_flags, player_byte(body, player_collision_flags) & ~0x01);
        const uint8_t code = uint8_t((player_byte(body, player_control_sub_state) & 0x0F) | (moved.step & 0xFF));
        if (code > 10)
            player_collect_item(body, uint8_t(code - 11));
    }
    save_player_position(body);
}

void save_player_position(uint32_t body)
{
    set_player_long(body, player_saved_x, player_long(body, x));
    set_player_long(body, player_saved_y, player_long(body, y));
    update_player_parts(body);
}

uint32_t carry_player_on_platform(uint32_t body)
{
    // The carrier must be valid whenever this bit is set. A platform speed of 0x0180 adds 1.5
    // pixels; the returned x is current either way.
    if (player_status(body) & status_on_platform) {
        const uint32_t platform = player_long(body, player_carrier);
        const int32_t speed = int16_t(object_word(platform, x_speed));
        set_player_long(body, x, player_long(body, x) + uint32_t(speed * 256));
    }
    return player_long(body, x);
}

next_x next_player_x(uint32_t body)
{
    const int16_t speed = player_signed_word(body, x_speed);
    const uint8_t walls = uint8_t(player_contact(body));
    // Only the wall on the side of travel stops the rider, so it can still move away. Nothing is
    // written: the caller gets step, new x and old x.
    const bool held = speed < 0 ? (walls & contact_wall_left) : (walls & contact_wall_right);
    const uint32_t step = held ? 0 : uint32_t(int32_t(speed) * 256);
    const uint32_t old = player_long(body, x);
    return {step, old + step, old};
}

bool move_player_y_below_ceiling(uint32_t body)
{
    const int16_t speed = player_signed_word(body, y_speed);
    const uint32_t candidate = player_long(body, y) + uint32_t(int32_t(speed) * 256);
    const uint16_t stance = player_status(body);
    if ((read_work_byte(scroll_mode_106118) & 0x08) && speed > 0 && !(stance & 0x0800)) {
        // The limits are rows 217 and 201. From row 200 a speed of 0x0200 would reach 202, so the
        // rider stays at 200 with its speed cleared.
        const uint32_t limit = (stance & status_airborne) ? 0xD90000u : 0xC90000u;
        if (candidate >= limit) {
            set_player_word(body, y_speed, 0);
            return false;
        }
    }
    set_player_long(body, y, candidate);
    return true;
}

void set_player_zoom_from_table(uint16_t index, uint32_t body)
{
    const uint16_t zoom = m68k_read_word(scale_table_address + 2u * index);
    set_player_word(body, player_auxiliary_record + zoom_y, zoom);
    set_player_word(body, player_auxiliary_record + zoom_x, zoom);
    // The board divides by the word; a zoom of 0 traps into its endless loop.
    if (zoom == 0) {
        // Returning here keeps the divisions below from running with 0.
        loop_forever();
        return;
    }
    // A zoom of 60 gives reciprocal 34; the work cell gets remainder 8 in its high word and 34 in
    // its low word.
    set_player_word(body, player_zoom_reciprocal, uint16_t(2048 / zoom));
    *cell(cell_work) = (uint32_t(2048 % zoom) << 16) | (2048 / zoom);
}

// 64 is the index into the scale table, not the zoom.
void scale_player_step_64(uint32_t body) { set_player_zoom_from_table(64, body); }

void offset_part_for_pose(uint32_t main, uint32_t part)
{
    // A part whose countdown has run out keeps its place.
    if (object_byte(part, countdown_74) == 0)
        return;
    const uint16_t d = player_word(main, player_body_pose);
    uint32_t entry;
    if (d >= 5 && d <= 10)
        entry = 0x0505CA + 4u * (d - 5);
    else if (d >= 202 && d <= 212)
        entry = 0x0505E2 + 4u * (d - 202);
    else if (d >= 286 && d <= 293)
        entry = 0x0505EE + 4u * (d - 286);
    else if (d >= 300 && d <= 310)
        entry = 0x0505E2 + 4u * (d - 300);
    else if (d == 350 || d == 351)
        entry = 0x0505E2;
    else
        return;
    // Entries are pairs of signed words, and pose ranges share them: 205, 286 and 303 all read the
    // pair at 0x0505EE.
    int16_t dx = int16_t(m68k_read_word(entry));
    const int16_t dy = int16_t(m68k_read_word(entry + 2));
    if (player_byte(main, player_flip) & 0x10)
        dx = int16_t(-dx);
    // Adds to the place the part already has, so it must run once after each placing.
    set_object_word(part, sprite_x, uint16_t(object_word(part, sprite_x) + dx));
    set_object_word(part, sprite_y, uint16_t(object_word(part, sprite_y) + dy));
}

void set_aim_angle_20(uint32_t main) { set_direction(main, 0x20, 1); }
void set_aim_angle_40(uint32_t main) { set_direction(main, 0x40, 2); }
void set_part_shape_60(uint32_t main)
{
    set_direction(main, 0x60, 3);
    set_player_byte(main, player_flip, 0);
}
void set_player_direction_60(uint32_t main)
{
    apply_player_height_offset(main);
    // Clears status bits 0x0100 and 0x0001 after the height offset has been applied.
    set_player_status(main, player_status(main) & 0xFEFE);
    set_direction(main, 0x60, 3);
    set_player_byte(main, player_flip, 0);
}
void set_player_direction_80(uint32_t main)
{
    // Clears 0x0180; unlike 0x60 and 0xA0, this direction leaves the flip as it was.
    set_player_status(main, player_status(main) & 0xFE7F);
    set_direction(main, 0x80, 4);
    set_player_byte(main, player_countdown, 0);
}
void set_part_shape_a0(uint32_t main)
{
    set_direction(main, 0xA0, 5);
    set_player_byte(main, player_flip, 0x10);
}
void set_aim_angle_c0(uint32_t main) { set_direction(main, 0xC0, 6); }
void set_aim_angle_e0(uint32_t main) { set_direction(main, 0xE0, 7); }
void set_player_code_5(uint32_t main)
{
    // The same step as direction 0x80, but the angles and the code stay.
    set_player_byte(main, player_aim_step, 5);
    set_player_byte(main, player_countdown, 0);
}

uint8_t set_facing_from_input(uint16_t input, uint32_t main)
{
    set_player_byte(main, player_sprite_priority, (input & 0x0100) ? 2 : 1);
    const bool mirrored = input & 0x0800;
    const uint8_t sprite_byte = mirrored ? 8 : 0x20;
    // Both facing bits go out before one is set, so 0x10 and 0x20 are never on together after this
    // call.
    set_player_byte(main, status_2, player_byte(main, status_2) & 0xCF);
    set_player_byte(main, player_sprite_byte, sprite_byte);
    set_player_byte(main, status_2, player_byte(main, status_2) | (mirrored ? 0x20 : 0x10));
    uint32_t& work = *cell(cell_work);
    // Only the low byte of the work cell changes.
    work = (work & ~0xFFu) | sprite_byte;
    return sprite_byte;
}

void set_standing_hit_box(uint32_t main)
{
    // Half sizes, so the box is 12 wide and 42 high around the rider's point.
    set_player_word(main, box_half_width, 6);
    set_player_word(main, box_half_height, 21);
    set_player_word(main, box_offset_x, 0);
    set_player_word(main, box_offset_y, 0);
}

void stop_player_standing(uint32_t main)
{
    clear_speeds(main);
    set_standing_hit_box(main);
}

void set_player_attack_box_for_pose(uint32_t main)
{
    // Poses 59 to 62 give 0 to 3; a lower pose wraps to a large number and is caught by the same
    // test.
    const uint16_t k = uint16_t(player_word(main, player_body_pose) - 59);
    if (k > 3) {
        hold_player_in_pose(main);
        return;
    }
    // Ranges from 1 to 8, never 0: a y of 83 gives 5.
    set_player_byte(main, player_body_hold, uint8_t(8 - (player_word(main, y) & 7)));
    set_part_hit_box(main, uint8_t(k), attack_record_table);
}

pose_pick pick_pose_by_status(uint16_t status_word)
{
    // The order sets the priority: 0x0403 gives pose 50, although it also matches the test for 52.
    if (status_word & 0x2000)
        return {0, 0x20};
    if (status_word & 0x0001)
        return {50, 0x20};
    if (status_word & 0x0402)
        return {52, 0x1A};
    return {47, 0x20};
}

void reapply_pose_34_to_39(uint32_t main)
{
    const uint16_t body_pose = player_word(main, player_body_pose);
    // A pose already in the range is kept, so the sequence does not restart at 34.
    reapply_player_pose_default(main, (body_pose >= 34 && body_pose <= 39) ? body_pose : 34);
    reapply_saved_pose_blink(main);
}

bool is_player_at_target_x(uint32_t main)
{
    // Adding 2 lets one unsigned test cover differences from -2 to 1: with target 100, columns 98
    // to 101 pass and 102 gives 4 and fails.
    const uint16_t t = uint16_t(player_word(main, x) - player_word(main, player_target) + 2);
    uint32_t& work = *cell(cell_work);
    work = (work & 0xFFFF0000u) | t;
    return t < 4;
}

// The top bit of the long is bit 7 of the first terrain flag byte.
bool is_grab_bit_clear(uint32_t main) { return !(player_long(main, player_terrain_flags) & 0x80000000u); }


void queue_rider_sound(uint32_t main)
{
    const int8_t kind = int8_t(player_byte(main, player_kind));
    // Sound bytes lie two apart, so kind 2 reads 0x054ACF.
    queue_sound_code(*m68k_byte_pointer(uint32_t(int32_t(rider_sound_bytes) + 2 * kind)));
}

void spawn_rider_effect_from_table(uint32_t main)
{
    // Riding status decides which search is used; if no record is free, the effect is left out.
    const record_search found = (player_status(main) & status_riding) ? find_free_record_downward(main)
                                                                      : find_free_player_part(main);
    if (!found.none)
        start_rider_effect_object(main, found.record);
}
