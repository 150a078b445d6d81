// The object records of sprite RAM: the checked pointer to a span of it, the
// field accessors of a 128-byte record, and clearing and freeing a record.
//
// Sprite RAM is byte-reversed like work RAM, so field k of width w of the
// record at R has its lowest host byte 128 - k - w bytes above the record's
// lowest host byte. Every field access checks the whole record first: a
// record that does not lie wholly in 0x180000-0x183FFF is reported (the
// program stops; with DUSTMOOR_RAM_SURVEY the access is logged and taken
// inside the area).
#pragma once

#include <cstdint>

#include "dustmoor/memory/object_record.h"
#include "runtime/src/ram_access.h"

// The lowest host byte of the `size`-byte span at the 68000 address.
inline uint8_t* sprite_ram_pointer(uint32_t address, uint32_t size)
{
    return board.sprite_ram + sprite_ram_offset(address, size);
}

// Field accessors by record and 68000 offset (object_field::...).
inline uint8_t* object_field_pointer(uint32_t record, uint32_t offset, uint32_t width)
{
    return sprite_ram_pointer(record, object_record_size) + (object_record_size - offset - width);
}
inline uint8_t object_byte(uint32_t record, uint32_t offset) { return *object_field_pointer(record, offset, 1); }
inline uint16_t object_word(uint32_t record, uint32_t offset)
{
    return host_word(object_field_pointer(record, offset, 2));
}
inline uint32_t object_long(uint32_t record, uint32_t offset)
{
    return host_long(object_field_pointer(record, offset, 4));
}
inline void set_object_byte(uint32_t record, uint32_t offset, uint8_t value)
{
    *object_field_pointer(record, offset, 1) = value;
}
inline void set_object_word(uint32_t record, uint32_t offset, uint16_t value)
{
    set_host_word(object_field_pointer(record, offset, 2), value);
}
inline void set_object_long(uint32_t record, uint32_t offset, uint32_t value)
{
    set_host_long(object_field_pointer(record, offset, 4), value);
}
// A new pose: +0x13 and then +0x16 = 0, so that the part streams start it.
inline void set_object_pose(uint32_t record, uint8_t number)
{
    set_object_byte(record, object_field::pose, number);
    set_object_byte(record, object_field::stream_flags, 0);
}

// Bit 2 of +0x16 (the animation has ended) becomes 0, the other bits stay.
inline void clear_animation_ended(uint32_t record)
{
    set_object_byte(record, object_field::stream_flags,
                    uint8_t(object_byte(record, object_field::stream_flags) & ~stream_flag_animation_ended));
}

// The records of the head's part chain, head included: +0x21, the count that
// every loop over a chain takes. Creation never writes 0 there, but an edited
// assets folder can: a length of 0 is the head alone (nothing past it is
// read), where the board's count-down loop would run through 65,536 records
// past the end of sprite RAM; the first such chain is logged.
uint32_t chain_records(uint32_t head);
// Set once a chain of length 0 has been logged.
extern bool empty_chain_reported;

// Every byte of the record becomes 0.
void clear_object_record(uint32_t record);
// Frees a record without clearing it: words +0x00, +0x60 and +0x22 and bytes
// +0x02, +0x03, +0x06 and +0x07 become 0.
void free_record(uint32_t record);
// Takes a record out of the loops and the sprite list: bytes +0x02 and +0x03,
// words +0x60 and +0x00 (the draw order too) and bytes +0x06 and +0x07 become
// 0; the program index stays.
void free_record_and_sprite(uint32_t record);
