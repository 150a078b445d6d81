/*
 * Steps a rider's body and upper pose scripts once a frame, runs effect parts in the records the
 * poses leave over, and turns runs of records into sprites. The body pose is stepped first and the
 * upper pose after it, and the count in player_body_parts tells how many records remain. Sprite
 * placing is a separate pass that riders and one-record shots share. hold_player_in_pose stops the
 * rider and sets status bit 0x20, which freezes the script countdown.
 */
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/part_routines.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/riders/player_bus.h"

namespace {

using namespace object_field;

constexpr uint32_t record_size = 0x80;


void clear_part_record(uint32_t record)
{
    set_object_word(record, sprite_control, 0);
    set_object_byte(record, status, 0);
    set_object_byte(record, status_2, 0);
    set_object_byte(record, player_part_offset_flag, 0);
    set_object_byte(record, player_part_kind, 0);
    set_object_byte(record, draw_layer, 0);
    set_object_byte(record, player_pose_mark, 0);
}

} // namespace

void step_player_pose_script(uint32_t main, const pose_slot& slot, uint32_t first)
{
    const uint8_t hold = bus_read_byte(slot.hold_store);
    // Bit 7 hides the pose: no records are added, and the upper pose start becomes `first`. After
    // a hidden body pose the upper pose therefore begins at the block's first record.
    if (hold & 0x80) {
        set_player_long(main, player_upper_pose_start, first);
        return;
    }
    // Hold 0 keeps the entry without counting, and status bit 0x20 without 0x80 freezes the count.
    // The records are still added, since the part count restarts at 0 each frame.
    if (hold == 0 || (player_status(main) & 0x00A0) == 0x0020) {
        add_player_parts_from_pose(main, slot.pose_store, first);
        return;
    }
    // A hold of 3 shows the stored pose on two steps, going 3 to 2 to 1, and the third step takes
    // the next script entry.
    if (hold == 1) {
        set_player_pose_from_script(main, slot, first);
        return;
    }
    bus_write_byte(slot.hold_store, uint8_t(hold - 1));
    add_player_parts_from_pose(main, slot.pose_store, first);
}

void run_player_part_routines(uint32_t body)
{
    set_player_byte(body, player_body_parts, 0);
    step_player_pose_script(body, body_pose_slot(body), body);
    step_player_pose_script(body, upper_pose_slot(body), player_long(body, player_upper_pose_start));
    // Both bytes are signed and the loop takes n + 1 records: last record 9 with 6 parts in use
    // gives n = 3, so four records. A negative n leaves no record to walk.
    const int n = int(int8_t(player_byte(body, player_last_body_record))) - int(int8_t(player_byte(body, player_body_parts)));
    if (n < 0)
        return;
    // The walk overwrites both cells for each jump, so the caller's values are saved here and put
    // back at the end.
    const uint32_t saved_record = *cell(cell_object_address);
    const uint32_t saved_work = *cell(cell_work);
    uint32_t part = player_long(body, player_upper_pose_start);
    for (int k = 0; k <= n; ++k, part += record_size) {
        const uint8_t kind = object_byte(part, player_part_kind);
        if (kind == 0) {
            // Without this, a record that an earlier, longer pose used would keep its sprite bits.
            clear_part_record(part);
            continue;
        }
        if (kind > 10)
            continue;
        *cell(cell_object_address) = part;
        *cell(cell_work) = (*cell(cell_work) & 0xFFFFFF00u) | kind;
        jump_through_code_table(part_routine_table);
        if (*cell(cell_done_flag) != 0)
            clear_part_record(part);
    }
    *cell(cell_object_address) = saved_record;
    *cell(cell_work) = saved_work;
}

sprite_placing place_player_sprite_parts(uint32_t count, uint16_t base_x, uint16_t base_y, uint32_t first)
{
    sprite_placing placed{base_x, base_y, first};
    if (count == 0)
        return placed; // both poses hidden: no record is touched
    // The first record's status decides for the whole run, and the base position is returned
    // unchanged.
    if (object_byte(first, status) == 0) {
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t record = first + k * record_size;
            set_object_byte(record, status, 0);
            set_object_byte(record, status_2, 0);
            set_object_byte(record, draw_layer, 0);
            set_object_byte(record, player_pose_mark, 0);
            set_object_word(record, contact, 0);
            set_object_word(record, sprite_control, 0);
        }
        placed.next_record = first + count * record_size;
        return placed;
    }
    // The count's low three bits make a cycle of eight: 6 and 7 hide the records whose status_2
    // has bit 7, 0 to 5 show them.
    const bool blink_off = (read_work_byte(vblank_count_low) & 7) >= 6;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t record = first + k * record_size;
        placed.x = uint16_t(base_x + object_word(record, sprite_offset_x));
        placed.y = uint16_t(base_y + object_word(record, sprite_offset_y));
        set_object_word(record, sprite_x, placed.x);
        set_object_word(record, sprite_y, placed.y);
        uint8_t control = uint8_t(object_byte(record, sprite_control) & 0x7F);
        const bool drawn = (object_byte(record, status) & 0x80) && !((object_byte(record, status_2) & 0x80) && blink_off);
        if (drawn)
            control |= 0x80;
        set_object_byte(record, sprite_control, control);
    }
    placed.next_record = first + count * record_size;
    return placed;
}

void add_shot_offsets(uint32_t body)
{
    const uint16_t base_x = player_word(body, player_saved_x);
    const uint16_t base_y = player_word(body, player_saved_y);
    set_player_word(body, box_x, uint16_t(base_x + player_word(body, box_offset_x)));
    set_player_word(body, box_y, uint16_t(base_y + player_word(body, box_offset_y)));
    place_player_sprite_parts(player_byte(body, player_body_parts), base_x, base_y, body);
}

uint16_t shot_screen_test(uint32_t shot)
{
    const uint16_t shot_y = object_word(shot, y);
    place_player_sprite_parts(1, object_word(shot, x), shot_y, shot);
    return shot_y;
}

void hold_player_in_pose(uint32_t body)
{
    clear_speeds(body);
    set_player_word(body, player_carrier_offsets, 0);
    set_player_byte(body, player_terrain_flags, uint8_t(player_byte(body, player_terrain_flags) & 0x80));
    set_player_byte(body, pose, 0);
    // The mask also clears 0x80, which would otherwise override the freeze that 0x20 gives in
    // step_player_pose_script.
    set_player_status(body, uint16_t((player_status(body) | 0x0020) & 0xA23D));
    set_player_byte(body, player_body_parts, 0);
    set_player_long(body, player_body_pose_script, get_player_pose_pointer(body, 29));
    set_player_pose_from_script(body, body_pose_slot(body), body);
    rebuild_player_pose(body, 59, 8);
    reapply_saved_pose(body, 0, 0xFF);
    set_player_word(body, box_half_width, 6);
    set_player_word(body, box_half_height, 0x15);
    set_player_word(body, box_offset_x, 0);
    set_player_word(body, box_offset_y, 0);
    cancel_player_action(body);
}

void hold_pose_unless_blocked(uint32_t main)
{
    // This is the low byte of a big-endian status word, and 0x20 is the bit hold_player_in_pose
    // sets, so a rider already held is not posed again.
    if (player_byte(main, player_status_word + 1) & 0x20)
        return;
    hold_player_in_pose(main);
}
