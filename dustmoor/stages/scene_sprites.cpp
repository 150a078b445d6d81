// Scene sprites live in object records of sprite RAM from 0x180000, below
// the player blocks at 0x181C80.
#include "dustmoor/stages/scene_sprites.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/register_cells.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

#include <initializer_list>

namespace {

// Turns lists of scene sprites into object records 0x80 bytes apart and keeps their picture, place
// and scale. The layout stores an entry's position, lets the frame script choose the picture, then
// derives zoom and drawn position from the offsets that the script step left. Moving a sprite
// changes only its logical position, so apply_scene_sprite_scale must run again before the drawn
// position follows.
constexpr uint32_t scene_records_end = 0x181C80;

void add_word(uint32_t address, uint16_t value)
{
    write_sprite_word(address, uint16_t(read_sprite_word(address) + value));
}

} // namespace

// A script entry is a flags byte, a delay byte, a sound word if flag 0x20 is set, and a signed
// frame index. With flag 0x40 the long at offset 2 is a link to another entry instead.
void step_scene_sprite_script(uint32_t record, uint32_t script)
{
    uint8_t flags = program_byte(script);
    // A chain of links only would never end: at most 64 are followed.
    for (int links = 0; links < 64 && (flags & 0x40); ++links) {
        script = m68k_read_long(script + 2);
        flags = program_byte(script);
    }
    uint8_t delay = program_byte(script + 1);
    uint32_t at = script + 2;
    if (flags & 0x20) {
        uint16_t sound = m68k_read_word(at);
        *cell(cell_scene_sprite_count) = (*cell(cell_scene_sprite_count) & 0xFFFF0000u) | sound;
        queue_sound_code(uint8_t(sound));
        at += 2;
    }
    write_sprite_byte(record + object_field::stream_flags, flags);
    write_sprite_byte(record + object_field::stream_countdown, delay);
    // Flag 0x80 stops before a picture is read: flags and delay are stored, while the old picture
    // and stream address stay.
    if (flags & 0x80)
        return;
    // Frames are 8 bytes each and the index is signed: 3 means 24 bytes past the base, -1 means 8
    // before it.
    uint32_t frame = read_work_long(script_pointer_10615c) + uint32_t(int32_t(int16_t(m68k_read_word(at)) * 8));
    at += 2;
    write_sprite_byte(record + object_field::sprite_control, program_byte(frame));
    if (program_byte(frame + 1) == 0x20)
        write_sprite_byte(record + object_field::zoom_index, 0x20);
    write_sprite_word(record + object_field::sprite_code, m68k_read_word(frame + 2));
    write_sprite_word(record + object_field::sprite_attributes, m68k_read_word(frame + 4));
    write_sprite_word(record + object_field::sprite_offset_x, uint16_t(int16_t(int8_t(program_byte(frame + 6)))));
    write_sprite_word(record + object_field::sprite_offset_y, uint16_t(int16_t(int8_t(program_byte(frame + 7)))));
    write_sprite_long(record + object_field::stream_address, at);
}

// The list's first word is the number of entries less one: 2 lays out three sprites, and 0 still
// lays out one.
scene_layout_end lay_out_scene_sprites_at(uint32_t list, uint32_t first_record, uint8_t first_number)
{
    uint32_t record = first_record;
    uint8_t number = first_number;
    *cell(cell_scene_sprite_count) = m68k_read_word(list);
    list += 2;
    for (;;) {
        write_sprite_word(record + object_field::x, m68k_read_word(list));
        write_sprite_word(record + object_field::y, m68k_read_word(list + 2));
        write_sprite_byte(record + object_field::status, 1);
        step_scene_sprite_script(record, m68k_read_long(list + 4));
        write_sprite_byte(record + object_field::draw_order, number);
        number = uint8_t(number + 1);
        apply_scene_sprite_scale(record);
        list += 8;
        record += 0x80;
        // Read after the script step, which keeps a sound word in this same cell. The record limit
        // bounds the loop at 57 records from 0x180000.
        uint16_t left = uint16_t(*cell(cell_scene_sprite_count));
        if (left == 0 || record >= scene_records_end)
            break;
        *cell(cell_scene_sprite_count) = (*cell(cell_scene_sprite_count) & 0xFFFF0000u) | uint16_t(left - 1);
    }
    return {list, record, number};
}

void lay_out_scene_sprites(uint32_t list) { lay_out_scene_sprites_at(list, 0x180000, 1); }

// Speeds count 1/256 pixel and positions 1/65536, hence the factor 256: 0x0180 moves 1.5 pixels.
// In slow mode the speed is divided by 10 and the acceleration comes once in ten calls.
void move_scene_sprite(uint32_t record)
{
    bool slow = read_sprite_byte(record + object_field::mode) != 0;
    bool accelerate = true;
    if (slow) {
        uint8_t countdown = read_sprite_byte(record + object_field::countdown_32);
        write_sprite_byte(record + object_field::countdown_32, uint8_t(countdown - 1));
        accelerate = countdown == 1;
        if (accelerate)
            write_sprite_byte(record + object_field::countdown_32, 10);
    }
    if (accelerate) {
        add_word(record + 0x78, read_sprite_word(record + object_field::x_accel));
        add_word(record + 0x7C, read_sprite_word(record + object_field::y_accel));
    }
    int32_t speed_x = int16_t(read_sprite_word(record + object_field::x_speed));
    int32_t speed_y = int16_t(read_sprite_word(record + object_field::y_speed));
    if (slow) {
        speed_x /= 10;
        speed_y /= 10;
    }
    write_sprite_long(record + object_field::x, read_sprite_long(record + object_field::x) + uint32_t(speed_x * 256));
    write_sprite_long(record + object_field::y, read_sprite_long(record + object_field::y) + uint32_t(speed_y * 256));
}

// A scale of 32 is full size, so an offset of 10 at scale 16 gives 160 >> 5 = 5. Negative results
// round down: -3 gives -2.
int16_t scale_scene_offset(int16_t value, uint32_t record)
{
    uint8_t scale = read_sprite_byte(record + object_field::zoom_index);
    // The product below is cut to 16 bits, so this exit also keeps large offsets whole: 2000 * 32
    // would wrap.
    if (scale == 0x20)
        return value;
    return int16_t(int16_t(uint16_t(int32_t(value) * scale)) >> 5);
}

void apply_scene_sprite_scale(uint32_t record)
{
    uint16_t zoom = uint16_t(program_table_element(scale_table, read_sprite_byte(record + object_field::zoom_index)));
    write_sprite_word(record + object_field::zoom_y, zoom);
    write_sprite_word(record + object_field::zoom_x, zoom);
    write_sprite_word(record + object_field::sprite_x, uint16_t(read_sprite_word(record + object_field::x) +
                                              scale_scene_offset(int16_t(read_sprite_word(record + object_field::sprite_offset_x)), record)));
    write_sprite_word(record + object_field::sprite_y, uint16_t(read_sprite_word(record + object_field::y) +
                                              scale_scene_offset(int16_t(read_sprite_word(record + object_field::sprite_offset_y)), record)));
}

// With y = 48, d is 40 and a step word of 0x0080 shifts x by 20 pixels. From y = 88 on, d stays 0,
// and a negative y does the same because it is read unsigned.
void scale_scene_group_by_height(uint32_t record)
{
    if (read_sprite_byte(record) == 0)
        return;
    uint16_t y = read_sprite_word(record + object_field::y);
    uint32_t d = y < 88 ? 88u - y : 0u;
    uint8_t scale = program_byte(depth_scales_05caea + d);
    uint32_t x = (uint32_t(read_sprite_word(record + 0x72)) << 16) +
                 uint32_t(int32_t(d) * int16_t(read_sprite_word(record + 0x70)) * 256);
    // A group is three records in a row, so groups start 0x180 apart; only the first record's
    // status is tested.
    for (uint32_t k = 0; k < 3; ++k) {
        write_sprite_byte(record + 0x80 * k + 0x0F, scale);
        write_sprite_long(record + 0x80 * k + 0x50, x);
    }
}

void scale_scene_groups()
{
    for (uint32_t record : {0x180000u, 0x180180u, 0x180300u, 0x180480u})
        scale_scene_group_by_height(record);
}
