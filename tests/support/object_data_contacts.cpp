/*
 * Fills the fields of live records that contact and collision code reads, using the record
 * helpers. put_box_record is the common base: it marks the record live, sets the whole contact
 * byte and adds the box, and the solid, platform and shot helpers build on it.
 */
#include "tests/support/object_data_contacts.h"

void put_position(uint32_t record, int16_t x, int16_t y)
{
    // The cast to uint16_t stops sign extension before the shift: x = -3 becomes 0xFFFD0000.
    put_record_long(record, 0x50, uint32_t(uint16_t(x)) << 16);
    put_record_long(record, 0x54, uint32_t(uint16_t(y)) << 16);
}

void put_box(uint32_t record, uint16_t cx, uint16_t cy, uint16_t half_width, uint16_t half_height)
{
    put_record_word(record, 0x3C, cx);
    put_record_word(record, 0x3E, cy);
    put_record_word(record, 0x64, half_width);
    put_record_word(record, 0x66, half_height);
}

void put_box_record(uint32_t record, uint8_t contact, uint16_t cx, uint16_t cy, uint16_t half_width,
                    uint16_t half_height)
{
    put_record_byte(record, 0x02, 1);
    put_record_byte(record, 0x60, contact);
    put_box(record, cx, cy, half_width, half_height);
}

void put_solid_object(uint32_t record, uint8_t surface_kind, uint16_t cx, uint16_t cy, uint16_t half_width,
                      uint16_t half_height)
{
    put_box_record(record, contact_solid, cx, cy, half_width, half_height);
    // Only the low four bits of the kind survive: 3 gives 0x30, with the low nibble cleared.
    put_record_byte(record, 0x6E, uint8_t(surface_kind << 4));
}

void put_platform_object(uint32_t record, uint8_t surface_kind, uint16_t cx, uint16_t cy, uint16_t half_width,
                         uint16_t half_height)
{
    put_box_record(record, contact_platform, cx, cy, half_width, half_height);
    put_record_byte(record, 0x6E, uint8_t(surface_kind << 4));
}

void put_carrier_motion(uint32_t record, int16_t x_motion, int16_t y_motion)
{
    // Motion is signed: 0x0180 is 1.5 pixels and -128 half a pixel backwards.
    put_record_word(record, 0x40, uint16_t(x_motion));
    put_record_word(record, 0x42, uint16_t(y_motion));
}

void put_player_shot(uint32_t shot, uint8_t contact, int16_t x, int16_t y, uint16_t half_width,
                     uint16_t half_height)
{
    // The box centre words stay 0, because a shot is placed by its position.
    put_box_record(shot, contact, 0, 0, half_width, half_height);
    put_position(shot, x, y);
}
