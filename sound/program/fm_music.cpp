// The FM music sequencer: one tick of a song's FM channel per main-loop pass.
// A channel counts its note down, reads the next note and the commands before
// it when the note ends, loads voices, computes pitch and attenuation and
// writes the YM2151's registers; between notes it runs the gate, the LFO
// fade-in, the pitch shape and the glide.
//
// Block T-states of these routines (chosen once; the sound hash depends on them):
//   run_fm_channel: entry 30, effect test 20, counting tick 36 (+38 stretch),
//     tick without a note 24, LFO fade-in 62, gate 44, pitch effects 40;
//   track reading: 26 per byte taken, then the handler's own count
//     (1-byte commands 20, 2-byte 31, 3-byte 44, E0 96, E5/E9 70, loops,
//     calls and sections 52, jumps 30);
//   note start: 96, length 40 (+ 8 per gate round), note pitch 58;
//   set_fm_attenuation 70; step_fm_pitch_shape 42 + 24 per shape byte;
//   glide_fm_pitch 48 + 8 per round; load_fm_voice 40.
#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"

using namespace fm_music;

// Where this sequencer's channel records keep their tempo.
constexpr tempo_fields tempo = {unit, step, halved_step, stretch_period, stretch_counter};

namespace {

// Same operator order as release_bytes in the channel record, which load_fm_voice fills, so index
// i means the same operator in both; the channel number is added to get the register.
const uint8_t release_registers[4] = {0xE0, 0xF0, 0xE8, 0xF8}; // M1, C1, M2, C2

// load_fm_voice and set_fm_attenuation take no channel argument and get it from here, so
// run_fm_channel must have stored the number first. The mask keeps it within 0 to 7, so adding it
// to a register base stays inside that register group.
int channel() { return ram8(fm_channel_number) & 7; }

// Register 0x08 takes the channel in its low bits and the operators in bits 3 to 6; with those
// clear, all four operators are keyed off. start_note sets them with 0x78.
void key_off(int ch) { ym_write_register(0x08, uint8_t(ch)); }

// The four D1L/RR registers from the release bytes, fastest release or as kept.
void write_release_bytes(uint16_t record, int ch, bool fastest)
{
    for (int i = 0; i < 4; ++i) {
        uint8_t value = field8(record, uint16_t(release_bytes + i));
        if (fastest)
            ym_write_release(uint8_t(release_registers[i] + ch), value);
        else
            ym_write_register(uint8_t(release_registers[i] + ch), value);
    }
}

// Pitch counts 64 steps to the semitone. The upper 8 of its 14 used bits pick the key code from
// the table, and the low 6 become the key fraction, which the chip wants in bits 7 to 2. For
// example 3152 is 49 * 64 + 16: table entry 49 and fraction byte 0x40.
void write_key_code(int ch, uint16_t pitch)
{
    ym_write_register(uint8_t(0x28 + ch), table_byte(table_rom_161C, (pitch & 0x3FFF) >> 6));
    ym_write_register(uint8_t(0x30 + ch), uint8_t(pitch << 2));
}

// Raises the channel's LFO sensitivity in steps after a note starts: first the delay runs out,
// then one step is taken every lfo_step_period ticks. A delay of 0 does not start at once: it
// wraps to 255 and comes due only on the 256th call, which is why the commands that set a real
// delay store 1 in place of 0.
void lfo_fade_in(uint16_t record, int ch)
{
    if (field8(record, lfo_step_period) == 0)
        return;
    z80_cycles(62);
    uint8_t delay = field8(record, lfo_delay_counter);
    set_field8(record, lfo_delay_counter, uint8_t(delay - 1));
    if (delay != 1)
        return;
    // Held at 1 so that the delay test passes on each later tick and only the step counter
    // decides.
    set_field8(record, lfo_delay_counter, 1);
    uint8_t steps = field8(record, lfo_step_counter);
    set_field8(record, lfo_step_counter, uint8_t(steps - 1));
    if (steps != 1)
        return;
    set_field8(record, lfo_step_counter, field8(record, lfo_step_period));
    // Both nibbles rise together: 0x11, 0x22 and so on, and the 0x88 that would follow 0x77 is put
    // back to 0x77, so the level stays at its top.
    uint8_t level = uint8_t(field8(record, lfo_level) + 0x11);
    if (level > 0x87)
        level = 0x77;
    set_field8(record, lfo_level, level);
    // Pitch sensitivity goes in bits 6 to 4 and amplitude sensitivity in bits 1 and 0, the latter
    // at half the nibble's value. Level 0x44 writes 0x42, and the top level 0x77 writes 0x73.
    ym_write_register(uint8_t(0x38 + ch), uint8_t(((level >> 1) & 3) | (level & 0x70)));
}

// A tick that starts no note.
void continue_note(uint16_t record, int ch)
{
    z80_cycles(24);
    // A resting channel has been keyed off already, so gate, fade and pitch work all stop until a
    // note clears the flag.
    if (field8(record, channel_flags) & 0x80)
        return;
    lfo_fade_in(record, ch);

    // Zero means the key-off has been sent; testing it first keeps the counter from wrapping. The
    // pitch effects below still run afterwards, so the release tail keeps bending.
    uint16_t gate_left = field16(record, gate_counter);
    if (gate_left) {
        z80_cycles(44);
        gate_left = uint16_t(gate_left - 1);
        set_field16(record, gate_counter, gate_left);
        if (gate_left == 0)
            key_off(ch);
    }

    z80_cycles(40);
    // Each tick starts again from the note's own pitch, which is the glide's target; without a
    // glide it is used as it stands.
    uint16_t pitch = field16(record, note_pitch);
    bool took = false;
    if (field8(record, shape_number))
        took = step_fm_pitch_shape(record);
    uint8_t glide = field8(record, glide_rate);
    if (glide)
        pitch = glide_fm_pitch(record, pitch);
    // Stored without the shape offset, so the offset is added to a clean base each time and does
    // not pile up.
    set_field16(record, glide_pitch, pitch);
    // The chip is written only when the shape gave a new value or a glide is set. While only the
    // glide moves, the last shape offset still counts.
    if (took || glide) {
        uint16_t p = uint16_t(pitch + field16(record, shape_offset));
        set_field16(record, sounding_pitch, p);
        write_key_code(ch, p);
    }
}

// The note byte at `address` with length count n; resting: the rest flag
// was set by the reading (a rest reached through D9 does not set it).
void start_note(uint16_t record, int ch, uint16_t address, uint8_t note, uint32_t n)
{
    z80_cycles(96);
    // The pointer is left on the note byte itself, since read_track begins one byte after it.
    set_field16(record, track_pointer, address);
    // Clears the sensitivity the last note's fade-in built up; lfo_level is reset to match further
    // down.
    ym_write_register(uint8_t(0x38 + ch), 0);
    uint8_t flags = field8(record, channel_flags);
    // The flag is set both for a rest just read and for a note that follows one, because it is
    // cleared only further down. In either case the release rates in the chip are left alone, so a
    // rest lets the last note die away at the rate already set.
    if (!(flags & 0x80))
        write_release_bytes(record, ch, true);

    z80_cycles(40);
    uint16_t length;
    // A short note ignores step and n and lasts three ticks per count of its low nibble. Flag 0x20
    // then turns into 0x40, which makes the next note give back the same time. With step 12, a
    // short note of 2 counts lasts 6 ticks and a following 4-count note lasts 48 - 6 = 42, so the
    // pair ends on the beat.
    if (flags & 0x20) {
        flags = uint8_t((flags & ~0x20) | 0x40);
        length = uint16_t((note & 0x0F) * 3);
        set_field8(record, short_note_length, uint8_t(length));
    } else {
        length = uint16_t(field8(record, step) * n);
        if (flags & 0x40) {
            flags = uint8_t(flags & ~0x40);
            length = uint16_t(length - field8(record, short_note_length));
        }
    }
    // Must be stored before the rest exit below, or a short note's flags would not move on to the
    // next note.
    set_field8(record, channel_flags, flags);
    set_field16(record, note_counter, length);

    // With no gate fraction the gate equals the length. As long as no tick is skipped or
    // stretched, it still stands at 1 when the next note is read, so no key-off comes between the
    // two.
    uint8_t gate_fraction = field8(record, gate);
    uint16_t g = length;
    if (gate_fraction) {
        z80_add_cycles(64);
        g = scale_by_fraction(length, gate_fraction);
        // A gate of 0 would count as already finished in continue_note and send no key-off, so the
        // minimum is 2, which keys off on the second tick after the start.
        if (g < 2)
            g = 2;
    }
    set_field16(record, gate_counter, g);

    // Each note restarts its effects. Counters set to 1 come due at their first test, and
    // shape_index 0xFF wraps to 0 when it is advanced, giving the shape's first byte.
    set_field16(record, shape_offset, 0);
    set_field8(record, shape_loop_start, 0);
    set_field8(record, shape_loop_count, 0);
    set_field8(record, lfo_level, 0);
    set_field8(record, lfo_step_counter, 1);
    set_field8(record, shape_speed_counter, 1);
    set_field8(record, shape_index, 0xFF);
    set_field8(record, shape_delay_counter, field8(record, shape_delay));
    set_field8(record, lfo_delay_counter, field8(record, lfo_delay));

    // A zero key nibble is a rest: it has its length and fresh effect counters by now, but gets no
    // pitch and no key-on.
    if ((note >> 4) == 0) {
        key_off(ch);
        return;
    }

    z80_cycles(58);
    flags = uint8_t(field8(record, channel_flags) & ~0x80);
    set_field8(record, channel_flags, flags);
    // The sum wraps at 8 bits, so a downward transposition is simply added as its two's
    // complement. With octave 48, key 5 and transposition 0xFF, s is 52 and the pitch 52 * 64 =
    // 3328 before detune.
    uint8_t s = uint8_t(field8(record, sweep_transposition) + ram8(global_transposition) + (note >> 4) +
                        field8(record, octave) + field8(record, transposition));
    uint16_t pitch = uint16_t(s * 64 + field16(record, detune));
    set_field16(record, note_pitch, pitch);

    // A shape whose delay is 1 gives its first value here, before the key-on. The result can be
    // ignored because the key code is written below in any case.
    if (field8(record, shape_number))
        step_fm_pitch_shape(record);
    // glide_pitch is overwritten only after the call, so during it the field still holds the pitch
    // reached by the previous note.
    if (field8(record, glide_rate)) {
        set_field8(record, glide_active, 1);
        pitch = glide_fm_pitch(record, pitch);
    }
    set_field16(record, glide_pitch, pitch);
    uint16_t p = uint16_t(pitch + field16(record, shape_offset));
    set_field16(record, sounding_pitch, p);
    write_key_code(ch, p);

    // Levels are rewritten only after a new voice (0x04), a volume change (0x08) or during a fade.
    // The flags are cleared after the call because set_fm_attenuation reads 0x04 to choose which
    // operators to write.
    flags = field8(record, channel_flags);
    if ((flags & 0x0C) || ram8(fade_countdown))
        set_fm_attenuation(record);
    set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) & ~0x0C));

    // The note's own release rates replace the fast ones from the start of this routine. Key-on
    // comes last, so the note sounds with its pitch, levels and release already in place.
    write_release_bytes(record, ch, false);
    ym_write_register(0x08, uint8_t(0x78 | ch));
}

// Repeats a stretch of track while shifting its pitch and volume each time round. One command byte
// does both ends: with sweep_count at 0 it opens the stretch and has three operands, otherwise it
// closes it and stands alone. A count of 3 plays the stretch three times: the closing marker jumps
// back at 3 and 2 and falls through at 1.
uint16_t sweep_marker(uint16_t record, uint16_t address)
{
    z80_cycles(52);
    uint8_t count = field8(record, sweep_count);
    if (count == 0) {
        uint8_t y = z80_read_byte(uint16_t(address + 2));
        uint8_t z = z80_read_byte(uint16_t(address + 3));
        set_field8(record, sweep_count, z80_read_byte(uint16_t(address + 1)));
        set_field8(record, sweep_pitch_step, uint8_t(signed_magnitude(y)));
        // Bit 7 set means quieter on each change, clear means louder. 0x92 adds 2 at every repeat;
        // 0x23 takes off 3 at every second one. A period of 0 wraps the counter and no repeat
        // count is long enough to reach a change.
        set_field8(record, sweep_attenuation_step, uint8_t(z & 0x80 ? (z & 0x0F) : -(z & 0x0F)));
        set_field8(record, sweep_attenuation_period, uint8_t((z >> 4) & 7));
        set_field8(record, sweep_attenuation_counter, uint8_t((z >> 4) & 7));
        set_field16(record, sweep_loop_address, uint16_t(address + 3));
        set_field8(record, sweep_attenuation, 0);
        set_field8(record, sweep_transposition, 0);
        return uint16_t(address + 4);
    }
    set_field8(record, sweep_count, uint8_t(count - 1));
    // Last time round: the shifts are dropped, and flag 0x08 makes the next note write its level
    // without them.
    if (count == 1) {
        set_field8(record, sweep_attenuation, 0);
        set_field8(record, sweep_transposition, 0);
        set_field8(record, sweep_count, 0);
        set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x08));
        return uint16_t(address + 1);
    }
    // Takes effect from the next note, as start_note adds it into the key number.
    set_field8(record, sweep_transposition,
               uint8_t(field8(record, sweep_transposition) + field8(record, sweep_pitch_step)));
    uint8_t counter = field8(record, sweep_attenuation_counter);
    set_field8(record, sweep_attenuation_counter, uint8_t(counter - 1));
    if (counter == 1) {
        set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x08));
        set_field8(record, sweep_attenuation_counter, field8(record, sweep_attenuation_period));
        set_field8(record, sweep_attenuation,
                   uint8_t(field8(record, sweep_attenuation) + field8(record, sweep_attenuation_step)));
    }
    // The stored address is that of the opening marker's last operand, so one more is the first
    // byte of the stretch.
    return uint16_t(field16(record, sweep_loop_address) + 1);
}

// Counts the D9 bytes from `address` (the first included) and starts the
// note after them with 16 more counts for each.
void long_note(uint16_t record, int ch, uint16_t address)
{
    // The byte after the D9 run is taken as the note whatever its value, so no command can stand
    // between them. D9 D9 34 gives k = 2 and n = 4 + 32 = 36 counts of key 3.
    z80_cycles(31);
    uint32_t k = 1;
    uint16_t a = uint16_t(address + 1);
    while (z80_read_byte(a) == 0xD9) {
        if (++k > track_read_limit)
            sound_data_fault("a long note never ends", address);
        a = uint16_t(a + 1);
        z80_cycles(26);
    }
    uint8_t note = z80_read_byte(a);
    uint32_t n = ((note & 0x0F) ? (note & 0x0F) : 16) + 16 * k;
    start_note(record, ch, a, note, n);
}

// Runs commands until a note byte starts a note or the track ends, all within one tick. The
// position lives in a local variable that each handler moves on; start_note saves it to the
// record.
void read_track(uint16_t record, int ch)
{
    uint16_t address = uint16_t(field16(record, track_pointer) + 1);
    for (uint32_t taken = 0;; ++taken) {
        // Stops a track whose jumps or loops go round without meeting a note, which would
        // otherwise hang the program.
        if (taken > track_read_limit)
            sound_data_fault("an FM music track plays no note", address);
        z80_cycles(26);
        uint8_t b = z80_read_byte(address);
        // The high nibble is the key, 0 for a rest, and the low nibble the length, with 0 standing
        // for 16. 0x34 is key 3 for 4 counts, or 24 ticks when step is 6.
        if (b < 0xD0) {
            if ((b >> 4) == 0)
                set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x80));
            start_note(record, ch, address, b, (b & 0x0F) ? (b & 0x0F) : 16);
            return;
        }
        // Dispatch goes by the handler address found in the sound data's table, so the table
        // decides which command byte means what, and several bytes may share one case.
        uint16_t handler = table_word(table_track_commands_2, uint32_t(b - 0xD0) * 2);
        switch (handler) {
        case 0x167E: // volume step
            z80_cycles(20);
            set_field8(record, step_attenuation,
                       uint8_t(table_byte(table_volume_steps, b & 0x0F) * field8(record, step_scale)));
            // Nothing is written to the chip yet; the flag has the next note do it.
            set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x08));
            address = uint16_t(address + 1);
            break;
        case 0x169F: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // Limited to 18. The current step_attenuation is not recomputed, so a new scale shows
            // only from the next volume step on.
            set_field8(record, step_scale, x > 18 ? 18 : x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x16AE:
            long_note(record, ch, address);
            return;
        case 0x16C2: { // pan
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // The low two bits of x become the two output enables in bits 7 and 6, above the
            // feedback and algorithm bits kept in connection. When stereo is off both outputs are
            // forced on, so a panned part is still heard.
            uint8_t value = uint8_t(x << 6 | field8(record, connection));
            if (ram8(stereo_output) == 0)
                value |= 0xC0;
            ym_write_register(uint8_t(0x20 + ch), value);
            address = uint16_t(address + 2);
            break;
        }
        case 0x16E7: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, gate, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x16EF: {
            uint8_t x = track_operand(address, 1);
            uint8_t y = track_operand(address, 2);
            z80_cycles(44);
            // Four release rates, one nibble each, in the order M1, C1, M2, C2. Each replaces the
            // whole D1L/RR byte, leaving the decay level at 0, and reaches the chip with the next
            // note.
            set_field8(record, release_bytes + 0, uint8_t(x >> 4));
            set_field8(record, release_bytes + 1, uint8_t(x & 0x0F));
            set_field8(record, release_bytes + 2, uint8_t(y >> 4));
            set_field8(record, release_bytes + 3, uint8_t(y & 0x0F));
            address = uint16_t(address + 3);
            break;
        }
        case 0x1714: // step toggle
            address = toggle_step(record, address, tempo);
            break;
        case 0x172C:
            z80_cycles(20);
            // Read by start_note, which makes the next note a short one.
            set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x20));
            address = uint16_t(address + 1);
            break;
        case 0x1733: // halving toggle
            address = toggle_halving(record, address, tempo);
            break;
        case 0x1761: { // set-up
            uint8_t x = track_operand(address, 1);
            z80_cycles(96);
            // The operands are unit, voice, attenuation and gate; a leading 0 puts a new tempo in
            // front of them. The command thus takes 5 or 7 bytes. load_fm_voice returns the
            // address of the voice byte, hence the offsets 1, 2 and 3 after it.
            uint16_t a = uint16_t(address + 1);
            uint8_t u = x;
            if (x == 0) {
                uint8_t y = track_operand(address, 2);
                set8(tempo_period, y);
                set8(tempo_counter, y);
                a = uint16_t(address + 3);
                u = z80_read_byte(a);
            }
            set_field8(record, unit, u);
            set_field8(record, step, uint8_t(3 * u));
            a = load_fm_voice(uint16_t(a + 1));
            set_field8(record, attenuation, z80_read_byte(uint16_t(a + 1)));
            set_field8(record, gate, z80_read_byte(uint16_t(a + 2)));
            address = uint16_t(a + 3);
            break;
        }
        case 0x178A: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // Replaces the whole flag byte, pending voice, volume and short-note flags included.
            // Setting bit 0 hands the channel to run_fm_effect_channel from the next tick on.
            set_field8(record, channel_flags, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x1792: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, unit, x);
            set_field8(record, step, uint8_t(3 * x));
            address = uint16_t(address + 2);
            break;
        }
        case 0x17A0:
            z80_cycles(31);
            address = uint16_t(load_fm_voice(uint16_t(address + 1)) + 1);
            break;
        case 0x17A6: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, attenuation, x);
            set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x08));
            address = uint16_t(address + 2);
            break;
        }
        case 0x17B2: { // pitch shape
            uint8_t x = track_operand(address, 1);
            z80_cycles(70);
            // shape_number stays set. It is the zero delay that holds the shape back: the counter
            // wraps at the next note's start and comes due only after 255 more ticks.
            if (x == 0) {
                set_field16(record, shape_offset, 0);
                set_field8(record, shape_delay, 0);
                address = uint16_t(address + 2);
            } else {
                uint8_t y = track_operand(address, 2);
                set_field8(record, shape_number, x);
                set_field16(record, shape_pointer, table_word(table_fm_shapes, rotate_left(x)));
                // The extra 1 is there because the counter fires on 1, so a high nibble of 0
                // starts the shape with the note. With y = 0x23 and step 12 the delay is 25 and
                // the scale 3.
                set_field8(record, shape_delay, uint8_t((y >> 4) * field8(record, step) + 1));
                set_field8(record, shape_scale, (y & 0x0F) ? uint8_t(y & 0x0F) : 1);
                address = uint16_t(address + 3);
            }
            break;
        }
        case 0x17FD: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // The sum wraps at 8 bits, so an operand of 0xFF lowers the period by 1. The tempo is
            // not part of the channel record, so the change reaches beyond this channel.
            uint8_t period = uint8_t(ram8(tempo_period) + x);
            set8(tempo_period, period);
            set8(tempo_counter, period);
            address = uint16_t(address + 2);
            break;
        }
        case 0x19A1:
            // E7 and E8 have no place in an FM music track; they are passed over.
            z80_cycles(20);
            address = uint16_t(address + 1);
            break;
        case 0x180D: { // LFO
            uint8_t x = track_operand(address, 1);
            z80_cycles(70);
            if (x == 0) {
                set_field8(record, lfo_delay, 0);
                address = uint16_t(address + 2);
            } else {
                uint8_t y = track_operand(address, 2);
                uint8_t z = track_operand(address, 3);
                uint8_t w = track_operand(address, 4);
                uint8_t v = track_operand(address, 5);
                // These LFO registers belong to the whole chip, so speed, depth and waveform
                // change for other channels too. Register 0x19 holds two depths, told apart by bit
                // 7: set for pitch, clear for amplitude.
                ym_write_register(0x18, x);
                ym_write_register(0x19, uint8_t(y | 0x80));
                ym_write_register(0x19, uint8_t(z & 0x7F));
                // Twice the high nibble, so w = 0x32 gives a step every 6 ticks and waveform 2. It
                // is never 0, because lfo_fade_in takes 0 as no fade at all.
                set_field8(record, lfo_step_period, (w & 0xF0) ? uint8_t((w & 0xF0) >> 3) : 1);
                ym_write_register(0x1B, uint8_t(w & 3));
                set_field8(record, lfo_delay, v ? v : 1);
                address = uint16_t(address + 6);
            }
            break;
        }
        case 0x1840: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, lfo_delay, x ? x : 1);
            address = uint16_t(address + 2);
            break;
        }
        case 0x184C: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // Stored negated; 0 stays 0, which switches the glide off.
            set_field8(record, glide_rate, uint8_t(-x));
            address = uint16_t(address + 2);
            break;
        }
        case 0x1856: // transposition, octaves from the sound data's table
            address = transposition_command(record, address, transposition, sound_table_pointers[table_octave_steps]);
            break;
        case 0x1881: // detune
            address = detune_command(record, address, detune);
            break;
        case 0x1897:
            address = sweep_marker(record, address);
            break;
        case 0x1923: // global attenuation
            address = global_attenuation_command(address);
            break;
        case 0x194F:
            z80_cycles(20);
            set_field8(record, octave, table_byte(table_octave_steps, b & 0x0F));
            address = uint16_t(address + 1);
            break;
        case 0x1965: // release now
            z80_cycles(20);
            // The registers are written at once and reading goes on in the same tick, so the old
            // note is cut before whatever follows.
            key_off(ch);
            write_release_bytes(record, ch, true);
            address = uint16_t(address + 1);
            break;
        case 0x199A: // jump
            address = jump_command(address);
            break;
        case 0x19A4:
            // The A and B markers keep separate fields, so one loop can run inside the other; the
            // call markers below do likewise.
            address = fm_loop_marker(record, address, loop_a_start, loop_a_count);
            break;
        case 0x19D6:
            address = fm_loop_marker(record, address, loop_b_start, loop_b_count);
            break;
        case 0x1A08:
            address = fm_call_marker(record, address, call_a_return);
            break;
        case 0x1A32:
            address = fm_call_marker(record, address, call_b_return);
            break;
        case 0x1A5C:
            address = section_marker(record, address, section_count, section_start, section_resume);
            break;
        // Returns without starting a note, so nothing here saves the reading position.
        case 0x1A9F: // end
            z80_cycles(20);
            key_off(ch);
            finish_track(record);
            write_release_bytes(record, ch, true);
            return;
        default:
            // An unknown handler starts a note at the command byte, the byte
            // itself standing for the length count.
            start_note(record, ch, address, b, b);
            return;
        }
    }
}

} // namespace

// Order matters here: the channel number is stored before anything else because routines further
// down read it back through channel(). A record with sound_code 0 is idle and is left alone.
void run_fm_channel(int ch, uint16_t record)
{
    z80_cycles(30);
    set8(fm_channel_number, uint8_t(ch));
    if (field8(record, sound_code) == 0)
        return;
    z80_cycles(20);
    if (field8(record, channel_flags) & 1) {
        run_fm_effect_channel(record);
        return;
    }
    // A skipped tick holds only the note length; continue_note still runs, so gate, fade-in, shape
    // and glide go on at full rate.
    if (ram8(tick_skipped) == 0) {
        z80_cycles(36);
        uint8_t period = field8(record, stretch_period);
        // Every period-th counted tick adds 1 to the counter, which cancels the decrement below.
        // With a period of 4, three ticks in four count and notes last about a third longer.
        if (period) {
            z80_cycles(38);
            uint8_t counter = field8(record, stretch_counter);
            set_field8(record, stretch_counter, uint8_t(counter - 1));
            if (counter == 1) {
                set_field8(record, stretch_counter, period);
                set_field16(record, note_counter, uint16_t(field16(record, note_counter) + 1));
            }
        }
        uint16_t left = uint16_t(field16(record, note_counter) - 1);
        set_field16(record, note_counter, left);
        if (left == 0) {
            read_track(record, ch);
            return;
        }
    }
    continue_note(record, ch);
}

// Loads a voice into the channel now being run. The operators' total levels are only stored in the
// record; flag 0x04 makes the next note write them with the volume added. The address comes back
// unchanged, so the caller steps over the voice byte.
uint16_t load_fm_voice(uint16_t address)
{
    z80_cycles(40);
    int ch = channel();
    uint16_t record = fm_record(ch);
    set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | 0x04));
    uint8_t v = z80_read_byte(address);
    uint16_t voice = table_word(table_fm_voice_pointers, uint32_t(v) * 2);
    ym_write_pan(uint8_t(0x20 + ch), voice);
    // The two output bits are removed so that the pan command can put its own above these.
    set_field8(record, connection, uint8_t(z80_read_byte(voice) & 0x3F));
    static const uint8_t offsets[4] = {0x00, 0x10, 0x08, 0x18};       // M1, C1, M2, C2
    // By rising offset these run C2, C1, M2, M1, the order in which set_fm_attenuation walks the
    // levels, so the two must change together.
    static const uint16_t level_fields[4] = {0x2C, 0x2A, 0x2B, 0x29}; // M1, C1, M2, C2
    // p stands on the last byte taken, at first the connection byte, so it is moved on before each
    // direct read.
    uint16_t p = voice;
    for (int op = 0; op < 4; ++op) {
        uint8_t o = offsets[op];
        ym_write_next(uint8_t(0x40 + o + ch), &p);
        p = uint16_t(p + 1);
        set_field8(record, level_fields[op], z80_read_byte(p));
        ym_write_next(uint8_t(0x80 + o + ch), &p);
        ym_write_next(uint8_t(0xA0 + o + ch), &p);
        ym_write_next(uint8_t(0xC0 + o + ch), &p);
        p = uint16_t(p + 1);
        set_field8(record, uint16_t(release_bytes + op), z80_read_byte(p));
    }
    return address;
}

uint16_t glide_fm_pitch(uint16_t record, uint16_t target)
{
    return glide_toward(record, target, glide_active, glide_pitch, glide_rate);
}

// Advances the pitch shape and returns true only when a new offset was stored. The delay must run
// out first; then a value is taken every shape_speed ticks.
bool step_fm_pitch_shape(uint16_t record)
{
    z80_cycles(42);
    uint8_t delay = field8(record, shape_delay_counter);
    set_field8(record, shape_delay_counter, uint8_t(delay - 1));
    if (delay != 1)
        return false;
    // Held at 1 so the delay stays expired for the rest of the note.
    set_field8(record, shape_delay_counter, 1);
    uint8_t speed = field8(record, shape_speed_counter);
    set_field8(record, shape_speed_counter, uint8_t(speed - 1));
    if (speed != 1)
        return false;
    set_field8(record, shape_speed_counter, field8(record, shape_speed));

    uint16_t base = field16(record, shape_pointer);
    uint8_t i = uint8_t(field8(record, shape_index) + 1);
    // The limit catches a shape made of control bytes alone, which would never leave this loop.
    for (uint32_t walked = 0;; ++walked) {
        if (walked > shape_walk_limit)
            sound_data_fault("an FM pitch shape gives no value", base);
        z80_cycles(24);
        uint8_t b = z80_read_byte(uint16_t(base + i));
        if (b == 0x80) {
            i = uint8_t(i + 1);
        } else if (b == 0xF0) {
            // 0xF0 both opens and closes a loop. The stored start is the index after the opening
            // byte, which leaves 0 free to mean that no loop is open.
            uint8_t start = field8(record, shape_loop_start);
            if (start == 0) {
                set_field8(record, shape_loop_start, uint8_t(i + 1));
                i = uint8_t(i + 1);
            } else {
                uint8_t count = uint8_t(field8(record, shape_loop_count) + 1);
                set_field8(record, shape_loop_count, count);
                uint8_t end = z80_read_byte(uint16_t(base + uint8_t(i + 1)));
                // The byte after the closing 0xF0 is the number of times the body plays: with 3,
                // the counts 1 and 2 go back and 3 goes on past both bytes. 0xFF repeats without
                // end.
                if (end != 0xFF && end == count) {
                    set_field8(record, shape_loop_start, 0);
                    set_field8(record, shape_loop_count, 0);
                    i = uint8_t(i + 2);
                } else {
                    i = start;
                }
            }
        } else if (b >= 0xF1 && b <= 0xFE) {
            set_field8(record, shape_speed, uint8_t(b & 0x0F));
            set_field8(record, shape_speed_counter, uint8_t(b & 0x0F));
            i = uint8_t(i + 1);
        } else if (b == 0xFF) {
            // Steps back to the byte before. If that is a value it is taken again and its index
            // stored, so the next step meets 0xFF once more and the shape holds its last value.
            i = uint8_t(i - 1);
        } else {
            uint8_t scale = field8(record, shape_scale);
            // Below 0x80 the value raises the pitch; above, its low 7 bits lower it. 0x83 with
            // scale 2 gives -6, or 6/64 of a semitone down.
            uint16_t offset = b < 0x80 ? uint16_t(b * scale) : uint16_t(-((b & 0x7F) * scale));
            set_field8(record, shape_index, i);
            set_field16(record, shape_offset, offset);
            return true;
        }
    }
}

// Adds up the volume sources and writes the level registers. Only carriers take the added
// attenuation, since changing a modulator's level would alter the tone instead of the loudness.
void set_fm_attenuation(uint16_t record)
{
    z80_cycles(70);
    int ch = channel();
    uint8_t t = uint8_t(field8(record, attenuation) + field8(record, step_attenuation) +
                        field8(record, sweep_attenuation) + ram8(global_attenuation) + ram8(fade_level));
    uint8_t mask = table_byte(table_carrier_masks, field8(record, connection) & 7);
    // Carrier mask in the high byte, attenuation in the low one. Mask bit 0 is C2, then C1, M2 and
    // M1, matching level_registers.
    uint16_t pair = uint16_t(mask << 8 | t);
    static const uint8_t level_registers[4] = {0x78, 0x70, 0x68, 0x60}; // C2, C1, M2, M1
    // Levels have 7 bits, so a sum past 0x7F mutes the carriers. A sum below zero wraps to a high
    // value and mutes as well.
    if (t >= 0x80) {
        for (int op = 0; op < 4; ++op)
            ym_mute_if_masked(uint8_t(level_registers[op] + ch), &pair);
        return;
    }
    // One before the first level, as the pointer rests on the last byte taken, like p in
    // load_fm_voice.
    uint16_t p = uint16_t(record + voice_levels - 1);
    // After a voice change all four levels are written, because the modulators still hold those of
    // the old voice.
    if (field8(record, channel_flags) & 0x04) {
        for (int op = 0; op < 4; ++op)
            ym_write_level(uint8_t(level_registers[op] + ch), &p, &pair);
        return;
    }
    // Only the carriers, in the cascade C2, C1, M2, M1.
    ym_write_level_added(uint8_t(level_registers[0] + ch), &p, t);
    // C2 is a carrier in all eight algorithms, and the others join in the order C1, M2, M1, so the
    // first clear bit ends the list.
    for (int op = 1; op < 4; ++op) {
        if (!(mask >> op & 1))
            break;
        ym_write_level_added(uint8_t(level_registers[op] + ch), &p, t);
    }
}
