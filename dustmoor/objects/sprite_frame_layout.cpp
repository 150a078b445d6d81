#include "dustmoor/objects/sprite_frame_layout.h"

#include "dustmoor/objects/damage_flash.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

constexpr uint8_t unscaled_zoom = 32;

uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }

// Where the element of sub-frame m of each array of a frame description lies.
struct frame_elements {
    uint32_t control, colour, code, zoom, byte07, offsets, box;
};

// The inline form (n < 0): arrays of k elements from byte 2, in the order
// control, colour, code (words), zoom, byte +0x07, offsets (pairs), box (4 bytes).
frame_elements inline_elements(uint32_t description, uint32_t k, uint32_t m)
{
    uint32_t arrays = description + 2;
    return {arrays + m,         arrays + k + m,     arrays + 2 * k + 2 * m, arrays + 4 * k + m,
            arrays + 5 * k + m, arrays + 6 * k + 2 * m, arrays + 8 * k + 4 * m};
}

// The pointer form (n >= 0): seven longs from byte 2, the offsets before byte +0x07.
frame_elements pointer_elements(uint32_t description, uint32_t m)
{
    auto array = [description](uint32_t i) { return m68k_read_long(description + 2 + 4 * i); };
    return {array(0) + m, array(1) + m, array(2) + 2 * m, array(3) + m, array(5) + m, array(4) + 2 * m,
            array(6) + 4 * m};
}

// The sub-frame that the angle selects: ((o + a - base) & 0xFF) >> s, a byte
// shift, so a shift of 8 or more gives 0.
uint8_t sub_frame_for_angle(uint32_t k, uint8_t a, uint8_t base)
{
    uint8_t o = program_byte(frame_angle_steps_013460 + 2 * k);
    uint32_t shift = program_byte(frame_angle_steps_013460 + 2 * k + 1) & 0x3F;
    uint8_t turned = uint8_t(o + a - base);
    return shift >= 8 ? 0 : uint8_t(turned >> shift);
}

void lay_out_colour(uint32_t head, uint32_t record, uint8_t flags, uint8_t frame_colour)
{
    uint8_t value = frame_colour;
    uint8_t override = object_byte(record, colour_override);
    if ((flags & 0x20) == 0 && override != 0)
        value = override;
    uint32_t target = sprite_attributes + 1;
    // quirk: during a hit flash the new colour waits in +0x0E and the flash colour stays.
    if (takes_hit_flash(record) && (object_byte(record, flash_countdown) != 0 || object_byte(head, flash_countdown) != 0))
        target = held_colour;
    if (object_byte(head, status) & 0x04)
        value = uint8_t((object_byte(record, target) & 0x60) | (value & ~0x60));
    set_object_byte(record, target, value);
}

} // namespace

void lay_out_part_frame(uint32_t head, uint32_t record)
{
    uint8_t flags = uint8_t(object_byte(record, stream_flags) & ~0x01);
    set_object_byte(record, stream_flags, flags);
    bool left = object_byte(head, facing) != 0;

    uint32_t frame_table = m68k_read_long(object_long(head, stream_table) - ((flags & 0x10) ? 8 : 4));
    uint32_t description = m68k_read_long(frame_table + 4 * uint32_t(object_byte(record, frame_number)));
    int32_t n = int8_t(program_byte(description));
    uint32_t k = uint32_t(n < 0 ? -n : n); // n = -128 gives 128 sub-frames
    uint8_t base = program_byte(description + 1);
    set_object_byte(record, sub_frame_count, uint8_t(k));
    set_object_byte(record, angle_base, base);
    if (k != 0) {
        uint8_t a = object_byte(record, angle);
        if (left)
            a = uint8_t(-a);
        set_object_byte(record, sub_frame_index, sub_frame_for_angle(k, a, base));
    }
    uint32_t m = object_byte(record, sub_frame_index);
    frame_elements at = n < 0 ? inline_elements(description, k, m) : pointer_elements(description, m);

    uint8_t control = program_byte(at.control);
    if (left)
        control ^= 0x10;
    set_object_byte(record, sprite_control, control);
    lay_out_colour(head, record, flags, program_byte(at.colour));
    set_object_word(record, sprite_code, m68k_read_word(at.code));
    if ((flags & 0x40) == 0)
        set_object_byte(record, zoom_index, program_byte(at.zoom));
    if (n < 0)
        set_object_byte(record, layout_byte_07, program_byte(at.byte07));
    uint8_t z = object_byte(record, zoom_index);
    if ((flags & 0x80) == 0) {
        int32_t dx = int8_t(program_byte(at.offsets));
        int32_t dy = int8_t(program_byte(at.offsets + 1));
        if (left)
            dx = -dx;
        if (z != unscaled_zoom) {
            // Signed products shifted arithmetically: -3 at zoom 16 gives -2.
            dy = (dy * int32_t(z)) >> 5;
            dx = (dx * int32_t(z)) >> 5;
        }
        set_object_word(record, sprite_offset_x, uint16_t(dx));
        set_object_word(record, sprite_offset_y, uint16_t(dy));
    }
    // quirk: the layout never writes zoom_x (+0x14), only zoom_y.
    if (control & 0x40)
        set_object_word(record, zoom_y, uint16_t(program_table_element(scale_table, z)));
    if (n >= 0)
        set_object_byte(record, layout_byte_07, program_byte(at.byte07));
    set_object_word(record, box_half_width, program_byte(at.box));
    set_object_word(record, box_half_height, program_byte(at.box + 1));
    int32_t box_dx = int8_t(program_byte(at.box + 2));
    set_object_word(record, box_offset_x, uint16_t(left ? -box_dx : box_dx));
    set_object_word(record, box_offset_y, uint16_t(int16_t(int8_t(program_byte(at.box + 3)))));
}
