/*
 * Plays the animation streams of an object's record chain, one step for each record in a run. A
 * run finds the list for the head's pose, then steps the records in order: each takes its list
 * item if the pose is new, counts down, and at the end of the countdown reads entries until one is
 * shown. Command entries can change attributes, call an operation, jump, or set a new pose, which
 * starts a nested run and ends the outer one. The shared register file's A7 is lowered and raised
 * along with the calls, so each path must restore it.
 */
#include "dustmoor/objects/part_streams.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/sprite_frame_layout.h"
#include "dustmoor/objects/stream_operations.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The size of a 68000 return address. Each run and each record step lowers A7 by it, so an
// operation in an outermost run has its save 4 + 4 + 44 = 52 bytes below the caller's A7; each
// nested run adds 8.
constexpr uint32_t return_slot = 4;

void or_byte(uint32_t record, uint32_t offset, uint8_t bits)
{
    set_object_byte(record, offset, uint8_t(object_byte(record, offset) | bits));
}
void and_byte(uint32_t record, uint32_t offset, uint8_t bits)
{
    set_object_byte(record, offset, uint8_t(object_byte(record, offset) & bits));
}
// The low byte of an operand word.
uint8_t operand_low_byte(uint32_t* stream)
{
    // The operand takes a whole word of the stream although half of it is used, which keeps the
    // following data at an even address.
    uint8_t value = uint8_t(stream_word(*stream));
    *stream += 2;
    return value;
}
int8_t operand_signed_byte(uint32_t* stream)
{
    int8_t value = int8_t(stream_byte(*stream));
    *stream += 1;
    return value;
}
void add_to_word(uint32_t record, uint32_t offset, int32_t delta)
{
    set_object_word(record, offset, uint16_t(object_word(record, offset) + delta));
}
// Adds the two signed operand bytes to the record's x and y words.
void move_by_operands(uint32_t record, uint32_t x_word, uint32_t y_word, uint32_t* stream)
{
    // Two statements fix the order, x byte first; as arguments of one call the reads could happen
    // in either order.
    int8_t dx = operand_signed_byte(stream);
    int8_t dy = operand_signed_byte(stream);
    add_to_word(record, x_word, dx);
    add_to_word(record, y_word, dy);
}

// With ends_step the runner returns at once and stores no stream address, countdown or frame, so
// the record stays as the operation left it.
enum class operation_end { goes_on, ends_step };

// Runs the operation at a 68000 address; an unknown address does nothing and
// consumes no operands.
operation_end run_stream_operation(uint32_t routine, uint32_t head, uint32_t record, uint32_t* stream)
{
    switch (routine) {
    case 0x013652: // frees the head
        free_record_and_sprite(head);
        break;
    case 0x013668: {
        uint8_t zoom_x_index = stream_byte(*stream);
        uint8_t zoom_y_index = stream_byte(*stream + 1);
        *stream += 2;
        set_object_word(record, zoom_x, uint16_t(program_table_element(scale_table, zoom_x_index)));
        set_object_word(record, zoom_y, uint16_t(program_table_element(scale_table, zoom_y_index)));
        break;
    }
    case 0x013688: or_byte(record, stream_flags, operand_low_byte(stream)); break;
    case 0x013690: and_byte(record, stream_flags, uint8_t(~operand_low_byte(stream))); break;
    // The contact operations work on bits 7 and 6: this one and the next set and clear both, the
    // three after them set bit 7, clear bit 7 and set bit 6.
    case 0x01369A: or_byte(record, contact, 0xC0); break;
    case 0x0136A2: and_byte(record, contact, 0x3F); break;
    case 0x0136AA: or_byte(record, contact, 0x80); break;
    case 0x0136B2: and_byte(record, contact, 0x7F); break;
    case 0x0136BA: or_byte(record, contact, 0x40); break;
    // Bit 6 of +0x02 is the one that part2_follow_scroll tests: while it is set, part 2 no longer
    // follows the scroll there.
    case 0x0136C2: or_byte(record, status, 0x40); break;
    case 0x0136CA: and_byte(record, status, uint8_t(~0x40)); break;
    case 0x0136D2: or_byte(record, stream_flags, 0x80); break;
    case 0x0136DA: or_byte(record, stream_flags, 0x40); break;
    // Moves the head's position, whichever record's stream asks for it; the next operation moves
    // the sprite words of the stream's own record.
    case 0x0136E2: move_by_operands(head, x, y, stream); break;
    case 0x0136F4: move_by_operands(record, sprite_x, sprite_y, stream); break;
    case 0x013706: queue_sound_code(operand_low_byte(stream)); break;
    // Takes six bytes of the stream: the sound word and four more that are stepped over unread.
    case 0x013714:
        queue_sound_code(operand_low_byte(stream));
        *stream += 4;
        break;
    case 0x01372A: set_object_byte(record, sprite_attributes, operand_low_byte(stream)); break;
    case 0x013732: set_object_byte(record, draw_layer, operand_low_byte(stream)); break;
    case 0x01373A: or_byte(record, status_2, 0x80); break;
    case 0x013742: and_byte(record, status_2, 0x7F); break;
    case 0x01374A: set_part_words_5c_01374a(head, record, stream); break;
    case 0x0137C4: set_part_words_5c_0137c4(head, record, stream); break;
    case 0x013818:
        // Clears the word in the head and in records 6 to 9 of the chain (0x300 / 0x80 = 6, 0x480
        // / 0x80 = 9).
        set_object_word(head, stream_offset_x, 0);
        for (uint32_t distance = 0x300; distance <= 0x480; distance += 0x80)
            set_object_word(head + distance, stream_offset_x, 0);
        break;
    case 0x01382E: follow_first_part_frame_01382e(head, record, stream); return operation_end::ends_step;
    case 0x023D3C: set_part_words_5c_023d3c(head, record, stream); break;
    case 0x023DB0: clear_facing_and_raise_colour_023db0(head, record, stream); break;
    case 0x023DB4: raise_colour_023db4(head, record, stream); break;
    case 0x023DBA: lower_colour_023dba(head, record, stream); break;
    case 0x0247FA: start_object_script_024810(head, record, stream); break;
    case 0x025A44: copy_colour_byte_to_part(head, record, stream); break;
    case 0x025A4C: hurt_sound_and_clear_colour(head, record, stream); break;
    case 0x025A5A: clear_colour_byte_6c(head, record, stream); break;
    case 0x0260DC: clear_strike_bit_0260dc(head, record, stream); break;
    case 0x026908: reverse_direction_of_three_parts(head, record, stream); break;
    case 0x028506: place_part_at_head_028506(head, record, stream); break;
    case 0x028580: set_layer_by_angle_028580(head, record, stream); break;
    case 0x02859A: copy_layer_from_head_02859a(head, record, stream); break;
    case 0x028BD0: raise_and_set_four_part_attributes(head, record, stream); break;
    case 0x028BD6: set_four_part_attributes(head, record, stream); break;
    case 0x02B314: start_object_script_02b32a(head, record, stream); break;
    default: break;
    }
    return operation_end::goes_on;
}

// The cells of the register save, by their place in it (see part_streams.h);
// places 5-7 are the head, the record and the list pointer.
constexpr int saved_data_cells[5] = {cell_work, cell_result, cell_x_offset, cell_y_offset, cell_text_colour};
// These go to places 8-10, after the head, the record and the list, which are stored but not read
// back.
constexpr int saved_address_cells[3] = {cell_object_address, cell_second_address, cell_picture_attribute};

void store_saved_long(uint32_t save, int place, uint32_t value) { write_work_long(save + 4 * uint32_t(place), value); }

// A stream operation with the interpreter's registers saved on the 68000
// stack around it; the stream address is not saved, so consumed operands stay
// consumed.
operation_end call_stream_operation(uint32_t routine, uint32_t head, uint32_t record, uint32_t list,
                                    uint32_t* stream)
{
    // A7 goes down before the operation runs, so that whatever the operation pushes lies below the
    // save and cannot overwrite it.
    register_file.a7 -= part_stream_save_size;
    uint32_t save = register_file.a7;
    for (int i = 0; i < 5; ++i)
        store_saved_long(save, i, *cell(saved_data_cells[i]));
    store_saved_long(save, 5, head);
    store_saved_long(save, 6, record);
    store_saved_long(save, 7, list);
    for (int i = 0; i < 3; ++i)
        store_saved_long(save, 8 + i, *cell(saved_address_cells[i]));

    operation_end end = run_stream_operation(routine, head, record, stream);

    // The values come from the stack memory and not from local copies, so an operation that writes
    // into the save area changes what the cells hold afterwards.
    for (int i = 0; i < 5; ++i)
        *cell(saved_data_cells[i]) = read_work_long(save + 4 * uint32_t(i));
    for (int i = 0; i < 3; ++i)
        *cell(saved_address_cells[i]) = read_work_long(save + 4 * uint32_t(8 + i));
    register_file.a7 += part_stream_save_size;
    return end;
}

// The attribute block of a command's bit 4: status bytes, layer, +0x07, zoom
// index, then the box and hit points as the new +0x03 asks.
void apply_attribute_block(uint32_t record, uint32_t* stream)
{
    // The block is 6 to 12 bytes long, depending on the new +0x03. A status word of 0x8540 gives
    // +0x02 = 0x85 and +0x03 = 0x40: box offsets and hit points follow, but no half sizes, 10
    // bytes in all. Data that disagrees with these bits shifts everything read after it.
    uint16_t status_word = stream_word(*stream);
    set_object_byte(record, status, uint8_t(status_word >> 8));
    set_object_byte(record, status_2, uint8_t(status_word));
    set_object_byte(record, draw_layer, stream_byte(*stream + 2));
    set_object_byte(record, layout_byte_07, stream_byte(*stream + 3));
    *stream += 4;
    set_object_byte(record, zoom_index, operand_low_byte(stream));
    uint8_t status_2_bits = uint8_t(status_word);
    if (status_2_bits & 0x80) {
        set_object_byte(record, box_half_width + 1, stream_byte(*stream));
        set_object_byte(record, box_half_height + 1, stream_byte(*stream + 1));
        *stream += 2;
    }
    if (status_2_bits & 0x40) {
        set_object_byte(record, box_offset_x + 1, stream_byte(*stream));
        set_object_byte(record, box_offset_y + 1, stream_byte(*stream + 1));
        *stream += 2;
    }
    if (status_2_bits & 0xC0) {
        set_object_word(record, hit_points, stream_word(*stream));
        *stream += 2;
    }
    set_object_word(record, zoom_x, 0);
    set_object_byte(record, sprite_attributes, 0);
}

// `next` is the entry to read when the countdown ends. The frame number is stored before the
// layout because the layout is handed just the two records.
void show_entry(uint32_t head, uint32_t record, uint8_t duration, uint8_t frame, uint32_t next)
{
    set_object_byte(record, frame_number, frame);
    set_object_byte(record, stream_countdown, duration);
    set_object_long(record, stream_address, next);
    lay_out_part_frame(head, record);
}

// Declared ahead because a pose change calls back into the run that is stepping the record.
void run_streams_at_depth(uint32_t head, int restarts);

// Reads the record's next entries (a stream_entry of 2 bytes each: duration,
// then the frame byte) until one is shown; true after a pose
// change. `restarts` counts the restarted runs that this run lies within.
bool advance_part_stream(uint32_t head, uint32_t record, uint32_t list, int restarts)
{
    uint32_t at = object_long(record, stream_address);
    int jumps = 0;
    for (;;) {
        uint8_t duration = stream_byte(at);
        uint8_t flags = stream_byte(at + 1);
        at += 2;
        if (duration != 0) {
            show_entry(head, record, duration, flags, at);
            return false;
        }
        // Collected in the head from all its records; each run clears these bits before its first
        // record.
        if (flags & 0x07)
            or_byte(head, stream_control, uint8_t(flags & 0x07));
        // A pose change drops the command's remaining flags and leaves the record's stream address
        // unsaved. At the limit just the pose is set. Either way true stops the outer loop, whose
        // list belongs to the old pose.
        if (flags & 0x08) {
            set_object_pose(head, uint8_t(stream_word(at)));
            if (restarts < part_stream_restart_limit)
                run_streams_at_depth(head, restarts + 1);
            return true;
        }
        // The data lies in the order of these tests: attribute block, operation address with its
        // operands, jump target. Flags 0x50 therefore read the block first and the target from the
        // bytes after it.
        if (flags & 0x10)
            apply_attribute_block(record, &at);
        if (flags & 0x20) {
            uint32_t routine = stream_long(at);
            at += 4;
            if (call_stream_operation(routine, head, record, list, &at) == operation_end::ends_step)
                return false;
        }
        if (flags & 0x40) {
            at = stream_long(at);
            // Reaching the limit saves the target with a countdown of 1, so the next run reads on
            // from there.
            if (++jumps == part_stream_jump_limit) {
                set_object_long(record, stream_address, at);
                set_object_byte(record, stream_countdown, 1);
                return false;
            }
            continue;
        }
        // Reached only without a jump, since the jump branch continues or returns first. The flag
        // stops the countdown in step_record until clear_animation_ended or a new stream resets
        // it.
        if (flags & 0x80)
            or_byte(record, stream_flags, stream_flag_animation_ended);
        // quirk: the entry after a command is shown whatever it holds; a
        // duration of 0 leaves the record on that frame with no countdown.
        show_entry(head, record, stream_byte(at), stream_byte(at + 1), at + 2);
        return false;
    }
}

// `list` walks the pose's pose_stream_list: a word with bit 15 (the record
// keeps its stream) or a long (its new stream) for each record of the chain.
bool step_record(uint32_t head, uint32_t record, uint32_t* list, uint8_t head_flags, int restarts)
{
    // Tests the flags as they were when the run began. The first record sets bit 3 in the head at
    // once, and a fresh read would make the later records miss their list items.
    if ((head_flags & 0x08) == 0) {
        or_byte(head, stream_flags, 0x08);
        if (stream_word(*list) & 0x8000) {
            *list += 2;
        } else {
            // The item's first word tells the two kinds apart, so a stream address must have its
            // top bit clear; the mask keeps the 24 address bits of the 68000.
            set_object_long(record, stream_address, stream_long(*list) & 0xFFFFFF);
            set_object_byte(record, stream_flags, 0x08);
            // A countdown of 1 makes the code below read the new stream's first entry in this same
            // step.
            set_object_byte(record, stream_countdown, 1);
            *list += 4;
        }
    }
    // A duration of 3 keeps a frame for three runs: the one that shows it, then those that count 3
    // to 2 and 2 to 1; the next finds 1 and reads on. A count of 0 never advances.
    uint8_t count = object_byte(record, stream_countdown);
    if ((object_byte(record, stream_flags) & stream_flag_animation_ended) == 0 && count != 0) {
        // quirk: records before the one that changes the pose that keep
        // their stream count down again in the restarted run.
        set_object_byte(record, stream_countdown, uint8_t(count - 1));
        if (count == 1)
            return advance_part_stream(head, record, *list, restarts);
    }
    // Bits 0-1 ask for a new layout in every run that reads no new entry, even when the stream has
    // halted.
    if (object_byte(record, stream_flags) & 0x03)
        lay_out_part_frame(head, record);
    return false;
}

bool step_at_depth(uint32_t head, uint32_t record, uint32_t* list, uint8_t head_flags, int restarts)
{
    register_file.a7 -= return_slot;
    bool restarted = step_record(head, record, list, head_flags, restarts);
    register_file.a7 += return_slot;
    return restarted;
}

void run_streams_at_depth(uint32_t head, int restarts)
{
    register_file.a7 -= return_slot;
    if (object_byte(head, status) != 0 && object_long(head, stream_table) != 0) {
        // The table holds one long for each pose: pose 3 reads its list address at +12.
        uint32_t list = stream_long(object_long(head, stream_table) + 4 * uint32_t(object_byte(head, pose)));
        uint8_t head_flags = object_byte(head, stream_flags);
        // A nested run clears the low four bits again, so those set by the outer run before the
        // pose change are lost.
        and_byte(head, stream_control, 0xF0);
        uint32_t records = chain_records(head);
        // `list` is shared by the whole loop, and an item is 2 or 4 bytes long, so the records
        // must be stepped in chain order with none left out.
        for (uint32_t i = 0; i < records; ++i)
            if (step_at_depth(head, head + object_record_size * i, &list, head_flags, restarts))
                break;
    }
    register_file.a7 += return_slot;
}

} // namespace

void run_part_streams(uint32_t head) { run_streams_at_depth(head, 0); }

bool step_part_stream(uint32_t head, uint32_t record, uint32_t* list, uint8_t head_flags)
{
    // Starts at depth 0, so a pose change here has the full number of restarts. A caller looping
    // over records must pass one `head_flags` value read before the first.
    return step_at_depth(head, record, list, head_flags, 0);
}

void resume_part_streams(uint32_t head)
{
    // Covers the chain's own length, unlike resume_streams_of_11_records with its fixed count.
    uint32_t records = chain_records(head);
    for (uint32_t i = 0; i < records; ++i)
        clear_animation_ended(head + object_record_size * i);
}
