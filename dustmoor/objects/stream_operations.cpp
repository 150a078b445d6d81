#include "dustmoor/objects/stream_operations.h"

#include <initializer_list>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/sprite_frame_layout.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

constexpr uint32_t word_pair_table_013792 = 0x013792;
constexpr uint32_t word_table_023d54 = 0x023D54;

// The operand word of a table operation, taken as a signed entry number.
int32_t signed_operand(uint32_t* stream)
{
    int32_t k = int16_t(stream_word(*stream));
    *stream += 2;
    return k;
}

void set_colour_override(uint32_t record, uint8_t value) { set_object_byte(record, colour_override, value); }
void add_to_colour_override(uint32_t record, int delta)
{
    set_colour_override(record, uint8_t(object_byte(record, colour_override) + delta));
}

// Writes the two words of entry k of 0x013792 into +0x5C: the first into the
// records at `first` and `second` from the head, the other into `rest`, with
// the first word in all of them while the head's pose is `same_pose`.
void set_part_words_5c(uint32_t head, uint32_t* stream, uint32_t first, uint32_t second,
                       std::initializer_list<uint32_t> rest, uint8_t same_pose)
{
    // The entry number is signed: entries below the table are read as they lie.
    uint32_t entry = word_pair_table_013792 + uint32_t(4 * signed_operand(stream));
    uint16_t w0 = m68k_read_word(entry);
    uint16_t w1 = m68k_read_word(entry + 2);
    set_object_word(head + first, stream_offset_x, w0);
    set_object_word(head + second, stream_offset_x, w0);
    uint16_t other = object_byte(head, pose) == same_pose ? w0 : w1;
    for (uint32_t distance : rest)
        set_object_word(head + distance, stream_offset_x, other);
}

} // namespace

// 0x01374A
void set_part_words_5c_01374a(uint32_t head, uint32_t /*record*/, uint32_t* stream)
{
    set_part_words_5c(head, stream, 0x000, 0x100, {0x180, 0x200}, 11);
}

// 0x0137C4
void set_part_words_5c_0137c4(uint32_t head, uint32_t /*record*/, uint32_t* stream)
{
    set_part_words_5c(head, stream, 0x000, 0x300, {0x380, 0x400, 0x480}, 10);
}

// 0x01382E
void follow_first_part_frame_01382e(uint32_t head, uint32_t record, uint32_t* stream)
{
    uint32_t table = stream_long(*stream);
    *stream += 4;
    uint32_t first_part = head + object_record_size;
    // quirk: entry f - 8 of T: a first part below frame 8 reads entries before T.
    int32_t entry = int32_t(object_byte(first_part, frame_number)) - 8;
    uint32_t at = table + uint32_t(2 * entry);
    set_object_byte(record, frame_number, stream_byte(at + 1));
    set_object_byte(record, stream_countdown, object_byte(first_part, stream_countdown));
    set_object_long(record, stream_address, at + 2);
    lay_out_part_frame(head, record);
}

// 0x023D3C
void set_part_words_5c_023d3c(uint32_t head, uint32_t /*record*/, uint32_t* stream)
{
    uint16_t v = m68k_read_word(word_table_023d54 + uint32_t(2 * signed_operand(stream)));
    set_object_word(head + 0x80, stream_offset_x, v);
    set_object_word(head + 0x100, stream_offset_x, v);
}

// 0x023DB0
void clear_facing_and_raise_colour_023db0(uint32_t head, uint32_t record, uint32_t* /*stream*/)
{
    set_object_byte(head, facing, 0);
    add_to_colour_override(record, 2);
}

// 0x023DB4
void raise_colour_023db4(uint32_t /*head*/, uint32_t record, uint32_t* /*stream*/)
{
    add_to_colour_override(record, 2);
}

// 0x023DBA
void lower_colour_023dba(uint32_t /*head*/, uint32_t record, uint32_t* /*stream*/)
{
    add_to_colour_override(record, -2);
}

// 0x0247FA
void start_object_script_024810(uint32_t head, uint32_t /*record*/, uint32_t* /*stream*/)
{
    start_object_script(head, 0x024810);
}

// 0x02B314
void start_object_script_02b32a(uint32_t head, uint32_t /*record*/, uint32_t* /*stream*/)
{
    start_object_script(head, 0x02B32A);
}

// 0x025A44
void copy_colour_byte_to_part(uint32_t head, uint32_t record, uint32_t* /*stream*/)
{
    set_colour_override(record, object_byte(head, kind_byte_43));
}

// 0x025A4C
void hurt_sound_and_clear_colour(uint32_t /*head*/, uint32_t record, uint32_t* /*stream*/)
{
    queue_sound_code(20);
    set_colour_override(record, 0);
}

// 0x025A5A
void clear_colour_byte_6c(uint32_t /*head*/, uint32_t record, uint32_t* /*stream*/)
{
    set_colour_override(record, 0);
}

// 0x0260DC
void clear_strike_bit_0260dc(uint32_t /*head*/, uint32_t record, uint32_t* /*stream*/)
{
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & 0x7F));
}

// 0x026908
void reverse_direction_of_three_parts(uint32_t head, uint32_t /*record*/, uint32_t* /*stream*/)
{
    uint8_t turned = uint8_t(object_byte(head, angle) + 128);
    set_object_byte(head, angle, turned);
    set_object_byte(head + 0x80, angle, turned);
    set_object_byte(head + 0x100, angle, turned);
}

// 0x028506
void place_part_at_head_028506(uint32_t head, uint32_t record, uint32_t* /*stream*/)
{
    set_object_word(record, sprite_x, uint16_t(object_word(head, x) + 20));
    uint16_t y_pixel = uint16_t(object_word(head, y) - 1);
    set_object_word(record, sprite_y, y_pixel);
    set_object_word(record, y, y_pixel);
    clear_dying_bit(record);
}

// 0x028580
void set_layer_by_angle_028580(uint32_t head, uint32_t record, uint32_t* /*stream*/)
{
    uint8_t a = object_byte(record, angle);
    set_object_byte(record, draw_layer, a >= 104 && a <= 151 ? 16 : object_byte(head, draw_layer));
}

// 0x02859A
void copy_layer_from_head_02859a(uint32_t head, uint32_t record, uint32_t* /*stream*/)
{
    set_object_byte(record, draw_layer, object_byte(head, draw_layer));
}

// 0x028BD0
void raise_and_set_four_part_attributes(uint32_t head, uint32_t record, uint32_t* stream)
{
    set_object_word(head, y, uint16_t(object_word(head, y) - 17));
    set_four_part_attributes(head, record, stream);
}

// 0x028BD6
void set_four_part_attributes(uint32_t head, uint32_t /*record*/, uint32_t* /*stream*/)
{
    uint8_t value = uint8_t((object_byte(head, colour_override) & 0x1F) | 0x20);
    for (uint32_t distance = 0; distance < 0x200; distance += 0x80) {
        set_colour_override(head + distance, value);
        set_object_byte(head + distance, draw_layer, 16);
    }
}

void clear_dying_bit(uint32_t record)
{
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~0x40));
}
