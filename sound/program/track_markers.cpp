// The track markers, tempo commands, the shared track commands and the glide
// step that the sequencers share.
#include "sound/program/sound_program_internal.h"

// Carries out track commands for the sequencers: each function gets a record and the address of
// the command's code byte, or just one of them, and most return the address to read next. The
// layouts differ, so callers pass field offsets, and a command's state stays in the record between
// calls. In the loop and call markers a zero address field means that none is open, so one code
// serves as both start and end, and neither can nest in itself. The glide step returns a value
// instead of an address.
uint16_t fm_loop_marker(uint16_t record, uint16_t address, uint16_t start_field, uint16_t count_field)
{
    z80_cycles(52);
    if (field16(record, start_field) == 0) {
        set_field16(record, start_field, uint16_t(address + 1));
        set_field8(record, count_field, 0);
        return uint16_t(address + 1);
    }
    uint8_t count = uint8_t(field8(record, count_field) + 1);
    set_field8(record, count_field, count);
    // The count byte follows the closing marker and gives the total number of plays: with 2, the
    // first arrival counts 1 and jumps back, the second counts 2 and goes on past the byte.
    if (count == z80_read_byte(uint16_t(address + 1))) {
        set_field16(record, start_field, 0);
        return uint16_t(address + 2);
    }
    return field16(record, start_field);
}

// Calls when no return address is saved, otherwise returns. The returning marker reads no
// operands, so it may be the last byte of a piece.
uint16_t fm_call_marker(uint16_t record, uint16_t address, uint16_t return_field)
{
    z80_cycles(52);
    uint16_t back = field16(record, return_field);
    if (back == 0) {
        set_field16(record, return_field, uint16_t(address + 3));
        return z80_read_word(uint16_t(address + 1));
    }
    set_field16(record, return_field, 0);
    return back;
}

// Plays a shared section with changing endings. For markers A, B, C around x, y and then z, the
// order is x y x z: the third marker jumps back to A, and the fourth arrival, at B, skips to what
// follows C.
uint16_t section_marker(uint16_t record, uint16_t address, uint16_t count_field, uint16_t start_field,
                        uint16_t resume_field)
{
    z80_cycles(52);
    uint8_t n = uint8_t(field8(record, count_field) + 1);
    set_field8(record, count_field, n);
    if (n == 1) {
        set_field16(record, start_field, address);
        return uint16_t(address + 1);
    }
    if ((n & 1) == 0)
        return n == 2 ? uint16_t(address + 1) : field16(record, resume_field);
    uint16_t resume = uint16_t(address + 1);
    if (z80_read_byte(resume) == 0xFE) {
        resume = uint16_t(address + 2);
        // FE marks the last ending. The count wraps from 0xFF to 0 at the next marker, which still
        // takes the resume address and leaves the markers ready for a new section.
        set_field8(record, count_field, 0xFF);
    }
    set_field16(record, resume_field, resume);
    return uint16_t(field16(record, start_field) + 1);
}

uint16_t transposition_command(uint16_t record, uint16_t address, uint16_t transposition_field,
                               const uint8_t* octave_steps)
{
    uint8_t x = track_operand(address, 1);
    z80_cycles(44);
    // Bits 4 and 5 choose the octave, so octave_steps needs four entries.
    uint8_t value = uint8_t(octave_steps[(x >> 4) & 3] + (x & 0x0F));
    if (x & 0x80)
        value = uint8_t(-value);
    if (x & 0x40)
        set8(global_transposition, value);
    else
        set_field8(record, transposition_field, value);
    return uint16_t(address + 2);
}

uint16_t detune_command(uint16_t record, uint16_t address, uint16_t detune_field)
{
    uint8_t x = track_operand(address, 1);
    z80_cycles(31);
    set_field16(record, detune_field, signed_magnitude(x));
    return uint16_t(address + 2);
}

uint16_t global_attenuation_command(uint16_t address)
{
    uint8_t x = track_operand(address, 1);
    uint8_t y = track_operand(address, 2);
    z80_cycles(44);
    set16(global_attenuation, signed_magnitude(x));
    set16(pcm_global_attenuation, signed_magnitude(y));
    return uint16_t(address + 3);
}

uint16_t jump_command(uint16_t address)
{
    uint8_t x = track_operand(address, 1);
    uint8_t y = track_operand(address, 2);
    z80_cycles(30);
    return uint16_t(x | y << 8);
}

// Charges no T-states itself.
void finish_track(uint16_t record)
{
    set_field8(record, sound_code, 0);
    set_field8(record, priority, 0);
}

uint16_t toggle_step(uint16_t record, uint16_t address, const tempo_fields& f)
{
    z80_cycles(20);
    uint8_t u = field8(record, f.unit);
    // A step that is neither the unit nor three times it also returns to the unit.
    set_field8(record, f.step, field8(record, f.step) == u ? uint8_t(3 * u) : u);
    return uint16_t(address + 1);
}

uint16_t toggle_halving(uint16_t record, uint16_t address, const tempo_fields& f)
{
    z80_cycles(20);
    uint8_t s = field8(record, f.step);
    // The saved step doubles as the flag: nonzero means halved.
    if (field8(record, f.halved_step) == 0) {
        set_field8(record, f.halved_step, s);
        if (s & 1) {
            set_field8(record, f.stretch_period, s);
            set_field8(record, f.stretch_counter, uint8_t(s - 1));
        }
        set_field8(record, f.step, uint8_t(s >> 1));
    } else {
        set_field8(record, f.step, field8(record, f.halved_step));
        set_field8(record, f.stretch_counter, 0);
        set_field8(record, f.stretch_period, 0);
        set_field8(record, f.halved_step, 0);
    }
    return uint16_t(address + 1);
}

// Returns the next value without storing it in value_field. Without an active glide the target is
// returned directly.
uint16_t glide_toward(uint16_t record, uint16_t target, uint16_t active_field, uint16_t value_field,
                      uint16_t rate_field)
{
    z80_cycles(48);
    uint8_t active = field8(record, active_field);
    if (!(active & 1))
        return target;
    uint16_t current = field16(record, value_field);
    if (current == target) {
        // Clears bit 0 alone; the field's other bits are kept.
        set_field8(record, active_field, uint8_t(active & ~1));
        return target;
    }
    uint16_t d = target > current ? uint16_t(target - current) : uint16_t(current - target);
    z80_add_cycles(64);
    uint16_t step_size = scale_by_fraction(d, field8(record, rate_field));
    // A small distance can scale to 0; moving by at least 1 keeps the glide from stalling short of
    // its target.
    if (step_size == 0)
        step_size = 1;
    return target > current ? uint16_t(current + step_size) : uint16_t(current - step_size);
}
