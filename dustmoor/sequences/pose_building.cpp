/*
 * Turns pose scripts into the sprite records of a rider's block. A script step gives a pose
 * number, a command and a hold byte, and the build then fills consecutive records from the pose's
 * 6-byte entries. The body pose comes first: it leaves the next record in player_upper_pose_start,
 * where the upper pose begins. player_body_parts carries the running part count between the two.
 */
#include "dustmoor/sequences/pose_building.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/sequences/player_parts.h"
#include "dustmoor/riders/player_bus.h"

namespace {

using namespace object_field;

constexpr uint32_t block_records = 6;


// The pose record of a pose number: the table entry at pose × 4, taken as a
// signed 16-bit offset.
uint32_t pose_record(uint32_t main, uint16_t pose)
{
    // The product is cut to 16 bits before the sign is taken: pose 0x1FFF gives +0x7FFC, but pose
    // 0x2000 gives -0x8000 and reads below the table.
    const int16_t offset = int16_t(uint16_t(pose * 4));
    return bus_long(player_long(main, player_pose_records) + uint32_t(int32_t(offset)));
}

// Index of a record in the block, or a value past the block for a record
// below the main one.
uint32_t record_index(uint32_t main, uint32_t record)
{
    // Without the compare, a record below the main one would wrap to a huge unsigned distance.
    return record >= main ? (record - main) / object_record_size : block_records;
}

void clear_pose_marks(uint32_t main, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
        set_object_byte(main + k * object_record_size, player_pose_mark, 0);
}

void add_part_count(uint32_t main, uint8_t parts)
{
    // The cap keeps the total within the six records: 4 parts plus 4 more give 8, stored as 6.
    uint8_t total = uint8_t(player_byte(main, player_body_parts) + parts);
    if (total >= 7)
        total = 6;
    set_player_byte(main, player_body_parts, total);
}


} // namespace

pose_slot body_pose_slot(uint32_t main)
{
    return {main + player_body_pose_script, main + player_body_pose, main + player_body_hold, 0};
}

pose_slot upper_pose_slot(uint32_t main)
{
    return {main + player_upper_pose_script, main + player_upper_pose, main + player_upper_hold, 1};
}

// Returns the record after the last one written together with the part count from the pose data.
// The two can disagree, since the loop stops at the end of the block while the count stays as
// read.
pose_build build_player_pose(uint32_t main, uint32_t first, uint16_t pose, uint8_t hold, uint8_t upper,
                             uint32_t pose_store, uint32_t hold_store)
{
    bus_write_word(pose_store, pose, lane_both);
    bus_write_byte(hold_store, hold);
    if (hold & 0x80) {
        // A hidden pose: the marks go and the part-count cell keeps what the
        // last build left there.
        clear_pose_marks(main, block_records);
        return {first, uint8_t(*cell(cell_pose_part_count))};
    }
    const uint32_t pose_data = pose_record(main, pose);
    // The data stores the count minus one, so 0 still means one part.
    const uint16_t last = bus_word(pose_data);
    const uint8_t parts = uint8_t(last + 1);
    *cell(cell_pose_part_count) = (*cell(cell_pose_part_count) & 0xFFFFFF00u) | parts;
    uint32_t entry = pose_data + 2;
    if (upper) {
        // An upper pose clears the marks from the main record through its own first record; the
        // loop then sets the mark of each part it builds.
        const uint32_t i0 = uint8_t((first - main) / object_record_size);
        if (i0 < block_records)
            clear_pose_marks(main, i0 + 1);
    }
    uint32_t part = first;
    const uint32_t count = uint32_t(last) + 1; // a 16-bit count
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t k = record_index(main, part);
        if (k >= block_records)
            break;
        // An entry holds a flag byte, a colour byte, a code word and two offset bytes. In the flag
        // byte, bits 0-3 go to the sprite control, bits 4-5 to the part flip, bit 6 adds the rider
        // kind to the colour and bit 7 sets marks.
        const uint8_t flags = bus_read_byte(entry);
        set_object_byte(part, sprite_control, uint8_t(flags & 0x0F));
        set_object_byte(part, player_part_flip, uint8_t(flags & 0x30));
        uint8_t mark = 0;
        if (flags & 0x80) {
            // Bit 7 marks every earlier record with 1, overwriting what those parts had, and gives
            // this part minus its index: the part at index 3 gets 0xFD.
            for (uint32_t j = 0; j < k; ++j)
                set_object_byte(main + j * object_record_size, player_pose_mark, 1);
            mark = uint8_t(-int32_t(k));
        }
        if (upper)
            set_object_byte(part, player_pose_mark, mark);
        set_object_byte(part, player_part_kind, 0);
        // A copy is passed because the decoder replaces the flags with the code word.
        uint16_t code_flags = flags;
        set_part_colour_and_shape(main, part, &code_flags, entry + 1);
        // Must be set before the offsets are loaded, as the loader tests this flag for upper poses
        // 176-178.
        set_object_byte(part, player_part_offset_flag, upper);
        load_player_sprite_offsets(main, part, entry + 4);
        set_object_word(part, zoom_x, player_word(main, zoom_x));
        set_object_word(part, zoom_y, player_word(main, zoom_y));
        set_object_byte(part, status, uint8_t(object_byte(part, status) | 0x81));
        set_object_byte(part, status_2, player_byte(main, status_2));
        part += object_record_size;
        entry += 6;
    }
    return {part, parts};
}

uint32_t load_player_sprite_offsets(uint32_t main, uint32_t part, uint32_t data)
{
    const uint16_t upper_pose = player_word(main, player_upper_pose);
    // quirk: upper poses 176-178 keep their parts' offsets from before.
    if (object_byte(part, player_part_offset_flag) != 0 && upper_pose >= 176 && upper_pose <= 178)
        return data + 2;
    const uint8_t flip = player_byte(main, player_flip);
    // The bytes are signed and widened before the flip negates them, so 0x80 becomes +128 without
    // overflow. The flip is the main record's, not the part's.
    int16_t dx = int8_t(bus_read_byte(data));
    int16_t dy = int8_t(bus_read_byte(data + 1));
    if (flip & 0x10)
        dx = int16_t(-dx);
    if (flip & 0x20)
        dy = int16_t(-dy);
    set_object_word(part, sprite_offset_x, uint16_t(dx));
    set_object_word(part, sprite_offset_y, uint16_t(dy));
    return data + 2;
}

void run_pose_command(uint8_t command, uint32_t main)
{
    switch (command) {
    case 1: set_player_byte(main, player_flip, 0x30); break;
    case 2: set_player_byte(main, player_flip, 0); break;
    case 3: queue_sound_code(15); break;
    case 4: queue_sound_code(27); break;
    case 5: queue_sound_code((player_contact(main) & 0x0F) == 4 ? 20 : 31); break;
    case 6: queue_sound_code(25); break;
    case 7: queue_sound_code(19); break;
    case 8: queue_sound_code(107); break;
    case 9: queue_sound_code(108); break;
    case 10: queue_sound_code(23); break;
    default: break;
    }
}

uint32_t get_player_pose_pointer(uint32_t main, uint16_t script)
{
    return bus_long(player_long(main, player_pose_scripts) + 4 * uint32_t(script & 0xFF));
}

void set_player_pose_from_script(uint32_t main, const pose_slot& slot, uint32_t first)
{
    // Splits the field's address into its 128-byte record and the offset inside it.
    const uint32_t position_record = slot.script_position & ~0x7Fu;
    const uint32_t position_field = slot.script_position & 0x7Fu;
    uint32_t position = object_long(position_record, position_field);
    const uint16_t pose = bus_word(position);
    const uint16_t command_and_hold = bus_word(position + 2);
    position += 4;
    // Runs before the build, because commands 1 and 2 change the flip that the sprite offsets are
    // loaded with.
    run_pose_command(uint8_t(command_and_hold >> 8), main);
    uint8_t hold = uint8_t(command_and_hold);
    // Bit 6 means a long follows with the position to continue from. The mask drops bit 7 too, so
    // such a step is never hidden: 0x0144 runs command 1, holds 4 and jumps.
    if (hold & 0x40) {
        position = bus_long(position);
        hold &= 0x3F;
    }
    bus_write_word(slot.script_position, uint16_t(position >> 16), lane_both);
    bus_write_word(slot.script_position + 2, uint16_t(position), lane_both);
    const pose_build built = build_player_pose(main, first, pose, hold, slot.upper, slot.pose_store, slot.hold_store);
    add_part_count(main, built.parts);
    // The upper pose starts at the record after the body's last part.
    set_player_long(main, player_upper_pose_start, built.next_record);
}

// Reloads only the sprite offsets of a pose already built and counts its parts again; colours,
// codes and marks stay as they are.
void add_player_parts_from_pose(uint32_t main, uint32_t pose_store, uint32_t first)
{
    const uint16_t pose = bus_word(pose_store);
    const uint32_t pose_data = pose_record(main, pose);
    const uint16_t last = bus_word(pose_data);
    const uint8_t sum = uint8_t(player_byte(main, player_body_parts) + uint8_t(last + 1));
    set_player_byte(main, player_body_parts, sum);
    const uint32_t k = record_index(main, first);
    uint32_t count = 0;
    if (int8_t(sum) <= 6) {
        // The board walks all c + 1 entries; a count from edited data must not
        // reach past the block, so the walk stops at its sixth record.
        count = uint32_t(last) + 1;
        const uint32_t room = k < block_records ? block_records - k : 0;
        if (count > room)
            count = room;
    } else {
        set_player_byte(main, player_body_parts, 6);
        const uint8_t excess = uint8_t(sum - 6);
        // Trims the pose to the room left: with 4 parts counted and 4 more in the pose, the sum is
        // 8 and the excess 2, so d is 1 and 2 parts are walked. If those would pass the sixth
        // record, none are.
        const int32_t d = int32_t(last & 0xFF) - excess;
        if (d >= 0 && first >= main && k < block_records && int32_t(5 - k) >= d)
            count = uint32_t(d) + 1;
    }
    uint32_t part = first;
    uint32_t entry = pose_data + 2;
    for (uint32_t n = 0; n < count; ++n) {
        load_player_sprite_offsets(main, part, entry + 4);
        part += object_record_size;
        entry += 6;
    }
    set_player_long(main, player_upper_pose_start, part);
}

void start_player_default_pose(uint32_t main)
{
    // The count restarts here because the body is always the first pose added. A hidden body
    // leaves it at 0 and lets the upper pose start at the main record.
    set_player_byte(main, player_body_parts, 0);
    if (player_byte(main, player_body_hold) & 0x80) {
        set_player_long(main, player_upper_pose_start, main);
        return;
    }
    add_player_parts_from_pose(main, main + player_body_pose, main);
}

void set_pose_from_rom_list(uint32_t main)
{
    if (player_byte(main, player_action) != 0)
        return;
    start_player_default_pose(main);
    // Body poses 5-10 become steps 0-5; pose 4 wraps to 0xFFFF, whose low byte fails the test. The
    // default pose has already been restarted by then.
    const uint16_t f = uint16_t(player_word(main, player_body_pose) - 5);
    if (uint8_t(f) >= 6)
        return;
    uint32_t pose_words = 0x06837E, script = 0x065F80;
    if (player_byte(main, player_kind) == 2 && (player_byte(main, player_pose_flags) & 0x02)) {
        pose_words = 0x06838A;
        script = 0x066D20;
    }
    const uint32_t step = uint8_t(f);
    // Stores the position of the following 4-byte script step, since this step is built directly
    // below. Body pose 7 is step 2 and stores script + 12; step 5 wraps to the start.
    set_player_long(main, player_upper_pose_script, step == 5 ? script : script + 4 * (step + 1));
    const pose_slot slot = upper_pose_slot(main);
    // Reuses the body's hold byte, so the upper pose gets the same hold count and is hidden
    // whenever the body is.
    build_player_pose(main, player_long(main, player_upper_pose_start), bus_word(pose_words + 2 * step),
                      player_byte(main, player_body_hold), 1, slot.pose_store, slot.hold_store);
}
