// Helpers that the parts of the sound program share: record fields in Z80
// RAM, the resolved sound tables, chip writes and the program's fault.
#pragma once

#include <cstdint>

#include "sound/program/sound_program.h"
#include "sound/sound_board.h"
#include "sound/z80_runtime.h"

inline uint8_t ram8(uint16_t address) { return z80_read_byte(address); }
inline uint16_t ram16(uint16_t address) { return z80_read_word(address); }
inline void set8(uint16_t address, uint8_t value) { z80_write_byte(address, value); }
inline void set16(uint16_t address, uint16_t value) { z80_write_word(address, value); }

inline uint8_t field8(uint16_t record, uint16_t offset) { return z80_read_byte(uint16_t(record + offset)); }
inline uint16_t field16(uint16_t record, uint16_t offset) { return z80_read_word(uint16_t(record + offset)); }
inline void set_field8(uint16_t record, uint16_t offset, uint8_t value)
{
    z80_write_byte(uint16_t(record + offset), value);
}
inline void set_field16(uint16_t record, uint16_t offset, uint16_t value)
{
    z80_write_word(uint16_t(record + offset), value);
}
inline void clear_fields(uint16_t record, uint16_t first, uint16_t last)
{
    for (uint16_t o = first; o <= last; ++o)
        set_field8(record, o, 0);
}

// The 8-bit rotation left by one bit that the table indexes use.
inline uint8_t rotate_left(uint8_t n) { return uint8_t(n << 1 | n >> 7); }

// A byte or a little-endian word of a resolved sound table. The offsets the
// program uses stay below 0x200, well inside every resolved table.
inline uint8_t table_byte(sound_table_index table, uint32_t offset) { return sound_table_pointers[table][offset]; }
inline uint16_t table_word(sound_table_index table, uint32_t offset)
{
    return uint16_t(sound_table_pointers[table][offset] | sound_table_pointers[table][offset + 1] << 8);
}

// A chip register write through the memory map, seen by the observer.
inline void chip_write(uint16_t address, uint8_t value)
{
    z80_write_byte(address, value);
    if (chip_write_observer)
        chip_write_observer(address, value);
}

// Operand k (1 the byte after the code) of the track command at `address`.
// A handler reads only the operands of its own command, so that a command on
// the last byte of a piece reads nothing beyond it.
inline uint8_t track_operand(uint16_t address, int k) { return z80_read_byte(uint16_t(address + k)); }

// Sign-and-magnitude operands: bits 6-0 the size, bit 7 the sign.
inline uint16_t signed_magnitude(uint8_t x) { return uint16_t(x & 0x80 ? -(x & 0x7F) : (x & 0x7F)); }

// value x fraction / 256 by eight rounds of halving and adding, from the
// fraction's bit 7 down, as the program computes gates and glide steps.
inline uint16_t scale_by_fraction(uint16_t value, uint8_t fraction)
{
    uint16_t result = 0;
    for (int bit = 7; bit >= 0; --bit) {
        value = uint16_t(value >> 1);
        if (fraction >> bit & 1)
            result = uint16_t(result + value);
    }
    return result;
}

// Data that sends a sequencer round for ever (a track that jumps to itself, a
// shape that never gives a value) ends the program with a message, exit 3.
// The limits lie far beyond anything real sound data does in one tick.
constexpr uint32_t track_read_limit = 0x10000; // commands read before one note
constexpr uint32_t shape_walk_limit = 0x1000;  // shape bytes read for one value
[[noreturn]] void sound_data_fault(const char* what, uint16_t address);

// Key bits of the voice being run (bits 3-0) and its reverse / ADPCM bits (7-4).
inline uint8_t voice_key_bit() { return uint8_t(ram8(pcm_voice_mask) & 0x0F); }
inline uint8_t voice_high_bit() { return uint8_t(ram8(pcm_voice_mask) & 0xF0); }

// Key register writes of the PCM code: the copy, then the chip.
void write_pcm_key_bits(uint8_t value);
// Waits in blocks while 0xFA29 shows the voice being run playing.
void wait_pcm_voice_stopped();

// Track markers shared by the sequencers (each record kind keeps the fields at
// its own offsets). The FM sequencers' loops A and B: an opening marker, or a
// closing one with its count; their calls A and B: the first pass jumps to the
// address after the marker and notes the way back, the second returns.
uint16_t fm_loop_marker(uint16_t record, uint16_t address, uint16_t start_field, uint16_t count_field);
uint16_t fm_call_marker(uint16_t record, uint16_t address, uint16_t return_field);
// Sections: the first marker notes the start, odd markers after it go back to
// the start once more (a following 0xFE ends the repeats), even ones resume.
uint16_t section_marker(uint16_t record, uint16_t address, uint16_t count_field, uint16_t start_field,
                        uint16_t resume_field);

// Track commands shared by the sequencers, each charging what every sequencer
// charges for it and returning the address to read next. Transposition (44
// T-states): bits 3-0 semitones plus bits 5-4 octaves of `octave_steps`
// semitones each, negated by bit 7, for the whole song (bit 6) or the record.
uint16_t transposition_command(uint16_t record, uint16_t address, uint16_t transposition_field,
                               const uint8_t* octave_steps);
// Detune (31): the record's detune word from a sign-and-magnitude operand.
uint16_t detune_command(uint16_t record, uint16_t address, uint16_t detune_field);
// Global attenuation (44): the FM and the PCM global attenuation words from
// two sign-and-magnitude operands.
uint16_t global_attenuation_command(uint16_t address);
// Jump (30): to the little-endian address of the two operands.
uint16_t jump_command(uint16_t address);
// End of a track: the record plays nothing and holds no priority. The caller
// charges the command and silences its channel in its own order.
void finish_track(uint16_t record);

// The tempo fields of a music channel record (an FM and a PCM channel keep
// them at other offsets).
struct tempo_fields {
    uint16_t unit;
    uint16_t step;
    uint16_t halved_step;
    uint16_t stretch_period;
    uint16_t stretch_counter;
};
// The step toggle (the step goes between the unit and three units) and the
// halving toggle (an odd step is stretched over its halves); both return the
// address after the command byte.
uint16_t toggle_step(uint16_t record, uint16_t address, const tempo_fields& fields);
uint16_t toggle_halving(uint16_t record, uint16_t address, const tempo_fields& fields);
// One step of a glide toward `target`: while bit 0 of the active byte is set
// the value (a word) moves by the rate's fraction of the distance, at least
// 1, and the glide ends where it arrives; returns the value to use.
uint16_t glide_toward(uint16_t record, uint16_t target, uint16_t active_field, uint16_t value_field,
                      uint16_t rate_field);
