// The stream operations: the small 68000 routines that a part stream's
// command entry calls by address, with their operands in the stream.
//
// Every operation takes the object's head, the record whose stream runs and
// the stream address, which it moves past the operands it reads. Stream data
// (entries, operands, stream tables and pose lists) is read through the bus,
// as the 68000 reads it.
#pragma once

#include <cstdint>

#include "runtime/src/bus.h"

inline uint8_t stream_byte(uint32_t address) { return bus_read_byte(address); }
// A big-endian word or long of stream data, byte by byte so that an odd
// address reads the bytes that lie there.
inline uint16_t stream_word(uint32_t address)
{
    if ((address & 1) == 0)
        return bus_read_word(address, lane_both);
    return uint16_t(stream_byte(address) << 8 | stream_byte(address + 1));
}
inline uint32_t stream_long(uint32_t address)
{
    return uint32_t(stream_word(address)) << 16 | stream_word(address + 2);
}

// 0x01374A, operand word k: +0x5C of the head and of head + 0x100 = the first
// word of entry k of the pair table 0x013792; head + 0x180 and + 0x200 get the
// second word, or the first while the head's pose is 11.
void set_part_words_5c_01374a(uint32_t head, uint32_t record, uint32_t* stream);
// 0x0137C4, operand word k: the same table for the head and head + 0x300 and
// the records at + 0x380, + 0x400, + 0x480 (the first word for pose 10).
void set_part_words_5c_0137c4(uint32_t head, uint32_t record, uint32_t* stream);
// 0x01382E, operand long T: the record shows, in step with the first part,
// the entry of T that the first part's frame number selects; ends the step.
void follow_first_part_frame_01382e(uint32_t head, uint32_t record, uint32_t* stream);
// 0x023D3C, operand word k: +0x5C of head + 0x80 and + 0x100 = word k of 0x023D54.
void set_part_words_5c_023d3c(uint32_t head, uint32_t record, uint32_t* stream);
void clear_facing_and_raise_colour_023db0(uint32_t head, uint32_t record, uint32_t* stream);
void raise_colour_023db4(uint32_t head, uint32_t record, uint32_t* stream);
void lower_colour_023dba(uint32_t head, uint32_t record, uint32_t* stream);
// 0x0247FA and 0x02B314: start the scripts 0x024810 and 0x02B32A on the head.
void start_object_script_024810(uint32_t head, uint32_t record, uint32_t* stream);
void start_object_script_02b32a(uint32_t head, uint32_t record, uint32_t* stream);
void copy_colour_byte_to_part(uint32_t head, uint32_t record, uint32_t* stream);
void hurt_sound_and_clear_colour(uint32_t head, uint32_t record, uint32_t* stream);
void clear_colour_byte_6c(uint32_t head, uint32_t record, uint32_t* stream);
void clear_strike_bit_0260dc(uint32_t head, uint32_t record, uint32_t* stream);
void reverse_direction_of_three_parts(uint32_t head, uint32_t record, uint32_t* stream);
void place_part_at_head_028506(uint32_t head, uint32_t record, uint32_t* stream);
void set_layer_by_angle_028580(uint32_t head, uint32_t record, uint32_t* stream);
void copy_layer_from_head_02859a(uint32_t head, uint32_t record, uint32_t* stream);
void raise_and_set_four_part_attributes(uint32_t head, uint32_t record, uint32_t* stream);
void set_four_part_attributes(uint32_t head, uint32_t record, uint32_t* stream);

// Status bit 6 (dying) of the record cleared.
void clear_dying_bit(uint32_t record);
