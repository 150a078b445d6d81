// The FM effect sequencer: an effect on an FM channel record in effect mode.
// Every event lasts the same number of ticks; notes give a pitch directly or
// as an offset from the last one; pitch, attenuation and the LFO are
// recomputed every tick, so an effect can slide, sweep and jitter. Effects
// ignore the tempo skip, the song fade and the global attenuation.
//
// Block T-states of these routines (chosen once; the sound hash depends on them):
//   run_fm_effect_channel: entry 34, ordinary tick 28, priority decay 22,
//     LFO fade-in 62, slide 40, pitch 52; new event 30, key-off part 20;
//   data reading: 26 per byte taken, then the handler's own count
//     (1-byte commands 20, 2-byte 31, 3 bytes or more 44, set-up 96,
//     loops, calls, sections and sweeps 52, jumps 30);
//   note start 88; set_fm_effect_attenuation 66 (+30 fade);
//   step_fm_effect_pitch_shape 42 + 24 per shape byte; jitter 56;
//   glide_fm_effect_pitch 48 + 64 for the step; load_fm_effect_voice 40.
#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"

using namespace fm_effect;

namespace {

// This order matches the one in which load_fm_effect_voice fills release_bytes, so entry i of both
// belongs to the same operator. Change the two together.
const uint8_t release_registers[4] = {0xE0, 0xF0, 0xE8, 0xF8}; // M1, C1, M2, C2

int channel() { return ram8(fm_channel_number) & 7; }

// Only adds bits. start_effect_note clears 0x04 and 0x08 (levels to write) and 0x20 and 0x80
// (key-on due, resting); 0x40 selects notes given as plain offsets.
void set_flag_bits(uint16_t record, uint8_t bits)
{
    set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) | bits));
}

// Key off with the fastest release on all four operators.
void key_off_fast(uint16_t record, int ch)
{
    // Register 0x08 with the four operator bits clear is a key off for this channel.
    ym_write_register(0x08, uint8_t(ch));
    // The stored release bytes are passed on but not changed in the record, so start_effect_note
    // can put the voice's own releases back before its key on.
    for (int i = 0; i < 4; ++i)
        ym_write_release(uint8_t(release_registers[i] + ch), field8(record, uint16_t(release_bytes + i)));
}

// A key-on due: bit 5, the channel's PMS/AMS off, key off, fast release.
void release_for_key_on(uint16_t record, int ch)
{
    z80_cycles(20);
    // Bit 5 is what makes start_effect_note key on again; without it the next note would only
    // change the pitch of a released channel.
    set_flag_bits(record, 0x20);
    ym_write_register(uint8_t(0x38 + ch), 0);
    key_off_fast(record, ch);
}

// Two counters in a chain: the delay must run out first, then every lfo_step_period calls raise
// the depth by one step. It runs on ordinary ticks only, never on the tick that starts a note.
void lfo_fade_in(uint16_t record, int ch)
{
    if (field8(record, lfo_step_period) == 0)
        return;
    z80_cycles(62);
    uint8_t delay = field8(record, lfo_delay_counter);
    set_field8(record, lfo_delay_counter, uint8_t(delay - 1));
    if (delay != 1)
        return;
    // Holding the counter at 1 lets every later call pass the delay test until the next note
    // reloads it.
    set_field8(record, lfo_delay_counter, 1);
    uint8_t steps = field8(record, lfo_step_counter);
    set_field8(record, lfo_step_counter, uint8_t(steps - 1));
    if (steps != 1)
        return;
    set_field8(record, lfo_step_counter, field8(record, lfo_step_period));
    // Adding 0x11 raises both nibbles together: 0x11, 0x22 and so on up to 0x77. The next sum,
    // 0x88, is put back to 0x77, so the depth stays at its maximum.
    uint8_t level = uint8_t(field8(record, lfo_level) + 0x11);
    if (level > 0x87)
        level = 0x77;
    set_field8(record, lfo_level, level);
    // The high nibble becomes the pitch sensitivity in bits 4-6, and the low nibble is halved to
    // the two-bit amplitude sensitivity. Level 0x44 writes 0x42, and 0x77 writes 0x73.
    ym_write_register(uint8_t(0x38 + ch), uint8_t(((level >> 1) & 3) | (level & 0x70)));
}

// Shape, jitter and glide on pitch p, then the chip's key code and fraction.
void sound_pitch(uint16_t record, int ch, uint16_t p, bool glide_starts)
{
    // Only the stepping depends on shape_number. The stored offset is added either way, and the
    // same holds for the jitter below.
    if (field8(record, shape_number))
        step_fm_effect_pitch_shape(record);
    p = uint16_t(p + field16(record, shape_offset));
    if (field8(record, jitter_period))
        jitter_fm_effect_pitch(record);
    p = uint16_t(p + field16(record, jitter_offset));
    if (field8(record, glide_rate)) {
        // Only a note start arms the glide; the later ticks carry on with the one in progress.
        if (glide_starts)
            set_field8(record, glide_active, 1);
        p = glide_fm_effect_pitch(record, p);
    }
    // Stored even when no glide is set, and before the wrap below, so a glide switched on later
    // starts from the pitch that last sounded.
    set_field16(record, glide_pitch, p);
    // One semitone is 64 units, so the high byte counts groups of four semitones and 24 of them
    // make the chip's eight octaves. The remainder keeps the key code index within 0-95. Pitch
    // 0x1A50 becomes 0x0250: index 9, with 0x40 as the fraction byte.
    uint16_t chip = uint16_t(((p >> 8) % 24) << 8 | (p & 0xFF));
    set_field16(record, chip_pitch, chip);
    ym_write_register(uint8_t(0x28 + ch), table_byte(table_key_codes, (chip >> 6) & 0xFF));
    ym_write_register(uint8_t(0x30 + ch), uint8_t(chip << 2));
}

// last_byte is the address of the last byte taken, not of the next one, because read_effect_data
// adds 1 when it resumes. q is the pitch before detune and sweep.
void start_effect_note(uint16_t record, int ch, uint16_t last_byte, uint16_t q)
{
    z80_cycles(88);
    set_field16(record, track_pointer, last_byte);
    set_field8(record, shape_loop_start, 0);
    set_field8(record, shape_loop_count, 0);
    set_field8(record, lfo_level, 0);
    // A counter of 1 runs out at its next use, so jitter and shape act within this very call, and
    // the slide takes its first step on the following tick.
    set_field8(record, jitter_counter, 1);
    set_field8(record, slide_counter, 1);
    set_field8(record, shape_speed_counter, 1);
    set_field8(record, lfo_step_counter, 1);
    // The shape routine adds 1 before it reads, so 0xFF wraps to index 0, the first shape byte.
    set_field8(record, shape_index, 0xFF);
    set_field8(record, shape_delay_counter, field8(record, shape_delay));
    set_field8(record, lfo_delay_counter, field8(record, lfo_delay));
    set_field16(record, slide_offset, 0);

    // Detune and sweep go into note_pitch but not into base_pitch, so they don't pile up when
    // later notes are counted from the same base.
    uint16_t pitch = uint16_t(q + field16(record, detune) + field16(record, sweep_pitch));
    set_field16(record, note_pitch, pitch);
    sound_pitch(record, ch, pitch, true);

    uint8_t flags = field8(record, channel_flags);
    // A new voice (0x04) or a changed attenuation (0x08) must reach the chip before the key on.
    // Otherwise the note would start at the old levels, which are next refreshed on an ordinary
    // tick.
    if (flags & 0x0C) {
        set_fm_effect_attenuation(record);
        set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) & ~0x0C));
    }
    flags = field8(record, channel_flags);
    // Set after a release or a rest. With neither bit set the key is still down, and the note only
    // moves the pitch, without a new attack.
    if (flags & 0xA0) {
        set_field8(record, channel_flags, uint8_t(flags & ~0xA0));
        // key_off_fast left its fast release in these registers, so the voice's own values go back
        // before the key on.
        for (int i = 0; i < 4; ++i)
            ym_write_register(uint8_t(release_registers[i] + ch), field8(record, uint16_t(release_bytes + i)));
        ym_write_register(0x08, uint8_t(0x78 | ch));
    }
}

// The same command opens and closes a sweep, told apart by sweep_count. The opening form has three
// operands; the closing one is a single byte that goes back to the body, so a count of 3 plays the
// body three times, moving pitch and attenuation between passes.
uint16_t sweep_marker(uint16_t record, uint16_t address)
{
    z80_cycles(52);
    uint8_t count = field8(record, sweep_count);
    if (count == 0) {
        uint8_t y = z80_read_byte(uint16_t(address + 2));
        uint8_t z = z80_read_byte(uint16_t(address + 3));
        uint8_t period = uint8_t((z >> 4) & 7);
        if (period == 0)
            period = 1;
        set_field8(record, sweep_count, z80_read_byte(uint16_t(address + 1)));
        set_field16(record, sweep_pitch_step, signed_magnitude(y));
        // Bit 7 set makes each step quieter, clear makes it louder; bits 4-6 say how many passes
        // one step takes. 0xA5 adds 5 every second pass, 0x25 takes 5 off.
        set_field8(record, sweep_attenuation_step, uint8_t(z & 0x80 ? (z & 0x0F) : -(z & 0x0F)));
        set_field8(record, sweep_attenuation_period, period);
        set_field8(record, sweep_attenuation_counter, period);
        // This is the last operand's address; the closing marker adds 1 to reach the first byte of
        // the body.
        set_field16(record, sweep_loop_address, uint16_t(address + 3));
        set_field8(record, sweep_attenuation, 0);
        set_field16(record, sweep_pitch, 0);
        return uint16_t(address + 4);
    }
    set_field8(record, sweep_count, uint8_t(count - 1));
    if (count == 1) {
        // The sweep is over, so both offsets go back to 0, and the flag makes the next note write
        // its levels without them.
        set_field8(record, sweep_attenuation, 0);
        set_field16(record, sweep_pitch, 0);
        set_field8(record, sweep_count, 0);
        set_flag_bits(record, 0x08);
        return uint16_t(address + 1);
    }
    set_field16(record, sweep_pitch, uint16_t(field16(record, sweep_pitch) + field16(record, sweep_pitch_step)));
    uint8_t counter = field8(record, sweep_attenuation_counter);
    set_field8(record, sweep_attenuation_counter, uint8_t(counter - 1));
    if (counter == 1) {
        set_flag_bits(record, 0x08);
        set_field8(record, sweep_attenuation_counter, field8(record, sweep_attenuation_period));
        set_field8(record, sweep_attenuation,
                   uint8_t(field8(record, sweep_attenuation) + field8(record, sweep_attenuation_step)));
    }
    return uint16_t(field16(record, sweep_loop_address) + 1);
}

// Operand bit 4 asks for legato, flag bit 1. Callers store the result over the whole flag byte,
// which also drops the plain-offset mode and whatever was pending.
uint8_t legato_flags(uint8_t x) { return x & 0x10 ? 3 : 1; }

// Reads the effect's data up to its next note (or its rest or end).
void read_effect_data(uint16_t record, int ch)
{
    // track_pointer rests on the last byte taken, so reading resumes one further on.
    uint16_t address = uint16_t(field16(record, track_pointer) + 1);
    for (uint32_t taken = 0;; ++taken) {
        // Commands take no ticks of their own, so a loop without a note, rest or end would never
        // leave this function.
        if (taken > track_read_limit)
            sound_data_fault("an FM effect plays no note", address);
        z80_cycles(26);
        uint8_t b = z80_read_byte(address);
        // Tested before the mode bit because in plain-offset mode all other byte values are notes;
        // this is the one byte that can switch the mode off.
        if (b == 0xDF) {
            set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) ^ 0x40));
            address = uint16_t(address + 1);
            continue;
        }
        uint16_t base = field16(record, base_pitch);
        if (field8(record, channel_flags) & 0x40) {
            // In this mode the whole byte is an unsigned offset of 0-255 units. base_pitch stays
            // as it is.
            start_effect_note(record, ch, address, uint16_t(base + b));
            return;
        }
        if (b < 0x20) {
            base = uint16_t(b << 8 | z80_read_byte(uint16_t(address + 1)));
            // Only a pitch given directly moves the base, so notes given as offsets count from the
            // last direct pitch, not from each other.
            set_field16(record, base_pitch, base);
            start_effect_note(record, ch, uint16_t(address + 1), base);
            return;
        }
        if (b < 0xD0) {
            // The offset is the product of the two nibbles: 0x34 is 3 * 4 = 12 units above the
            // base, and a zero nibble repeats the base.
            start_effect_note(record, ch, address, uint16_t(base + (b >> 4) * (b & 0x0F)));
            return;
        }
        // The table holds one word per command byte from 0xD0 up. The handler address found there
        // serves as the command's identity in the switch.
        uint16_t handler = table_word(table_track_commands, uint32_t(b - 0xD0) * 2);
        switch (handler) {
        case 0x1FC9: // volume step
            z80_cycles(20);
            set_field8(record, step_attenuation,
                       uint8_t(table_byte(table_volume_steps, b & 0x0F) * (field8(record, step_scale) + 1)));
            set_flag_bits(record, 0x08);
            address = uint16_t(address + 1);
            break;
        case 0x1FE4: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // The limit keeps the factor used by the volume step, step_scale + 1, within 1-19.
            set_field8(record, step_scale, x > 18 ? 18 : x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x1FF3: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // The low two bits of x become the left and right output bits. Feedback and connection
            // share this register, so they are written again from the record.
            ym_write_register(uint8_t(0x20 + ch), uint8_t(x << 6 | field8(record, connection)));
            address = uint16_t(address + 2);
            break;
        }
        case 0x200E: // rest
            z80_cycles(20);
            // The pointer stays on the rest byte itself, as after a note. Bit 7 keeps the ticks of
            // the rest idle and makes the next note key on, even in legato.
            set_field16(record, track_pointer, address);
            set_flag_bits(record, 0x80);
            set_field8(record, event_counter, field8(record, event_length));
            key_off_fast(record, ch);
            return;
        case 0x204D:
            z80_cycles(20);
            set_field8(record, channel_flags, uint8_t(field8(record, channel_flags) ^ 0x40));
            address = uint16_t(address + 1);
            break;
        case 0x2062: { // set-up
            uint8_t x = track_operand(address, 1);
            uint8_t y = track_operand(address, 2);
            z80_cycles(96);
            // This replaces all the flags, so it must come before the voice load and the key-on
            // flag below, which add their own bits.
            set_field8(record, channel_flags, legato_flags(x));
            set_field8(record, event_length, y);
            // The counter was already reloaded with the old length when this event began; setting
            // it here gives the coming note the new length at once.
            set_field8(record, event_counter, y);
            uint16_t a = load_fm_effect_voice(record, uint16_t(address + 3));
            set_field8(record, attenuation, z80_read_byte(uint16_t(a + 1)));
            set_flag_bits(record, 0x20);
            address = uint16_t(a + 2);
            break;
        }
        case 0x2085: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, channel_flags, legato_flags(x));
            address = uint16_t(address + 2);
            break;
        }
        case 0x2094: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, event_length, x);
            set_field8(record, event_counter, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x209F:
            z80_cycles(31);
            address = uint16_t(load_fm_effect_voice(record, uint16_t(address + 1)) + 1);
            // In legato the event began without a release, so the new voice forces one here and
            // the next note keys on. Otherwise the release has already been done.
            if (field8(record, channel_flags) & 0x02)
                release_for_key_on(record, ch);
            break;
        case 0x20AC: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, attenuation, x);
            set_flag_bits(record, 0x08);
            address = uint16_t(address + 2);
            break;
        }
        case 0x20B8: { // pitch shape
            uint8_t x = track_operand(address, 1);
            z80_cycles(44);
            set_field8(record, shape_number, x);
            if (x) {
                uint8_t y = track_operand(address, 2);
                set_field16(record, shape_pointer, table_word(table_fm_shapes, rotate_left(x)));
                // The high nibble n gives a delay of 2n + 1, so the counter never starts at 0.
                // Operand 0x35 means delay 7 and scale 5.
                set_field8(record, shape_delay, uint8_t(((y >> 3) & 0x1E) | 1));
                set_field8(record, shape_scale, uint8_t(y & 0x0F));
                address = uint16_t(address + 3);
            } else {
                address = uint16_t(address + 2);
            }
            break;
        }
        case 0x20E4: { // jitter
            uint8_t x = track_operand(address, 1);
            z80_cycles(44);
            set_field8(record, jitter_period, x);
            if (x) {
                uint8_t y = track_operand(address, 2);
                uint8_t z = track_operand(address, 3);
                uint8_t w = track_operand(address, 4);
                uint8_t v = track_operand(address, 5);
                set_field16(record, jitter_mask, uint16_t(y << 8 | z));
                set_field16(record, jitter_bits, uint16_t(w << 8 | v));
                address = uint16_t(address + 6);
            } else {
                // sound_pitch adds the offset even with jitter off, so the last random value must
                // be cleared here.
                set_field16(record, jitter_offset, 0);
                address = uint16_t(address + 2);
            }
            break;
        }
        case 0x210D: { // slide
            uint8_t x = track_operand(address, 1);
            z80_cycles(44);
            set_field8(record, slide_period, x);
            if (x) {
                uint8_t y = track_operand(address, 2);
                uint8_t z = track_operand(address, 3);
                uint16_t size = uint16_t((y << 8 | z) & 0x7FFF);
                // The size is 15 bits with the sign apart in bit 7 of y: bytes 0x80 0x10 give -16,
                // stored as 0xFFF0.
                set_field16(record, slide_step, y & 0x80 ? uint16_t(-size) : size);
                address = uint16_t(address + 4);
            } else {
                address = uint16_t(address + 2);
            }
            set_field16(record, slide_offset, 0);
            break;
        }
        case 0x213F: { // fade
            uint8_t x = track_operand(address, 1);
            z80_cycles(44);
            set_field8(record, fade_period, x);
            if (x) {
                uint8_t y = track_operand(address, 2);
                set_field8(record, fade_counter, x);
                // Bit 7 set fades out, clear fades in: 0x82 adds 2 to the attenuation every x
                // calls, 0x02 stores 0xFE, which is -2.
                set_field8(record, fade_step, uint8_t(y & 0x80 ? (y & 0x7F) : -(y & 0x7F)));
                set_field8(record, fade_offset, 0);
                address = uint16_t(address + 3);
            } else {
                // The fade routine tests the step, not the period, so a zero step is what stops
                // it.
                set_field8(record, fade_step, 0);
                set_field8(record, fade_offset, 0);
                address = uint16_t(address + 2);
            }
            break;
        }
        case 0x2160: { // LFO
            uint8_t x = track_operand(address, 1);
            uint8_t y = track_operand(address, 2);
            uint8_t z = track_operand(address, 3);
            z80_cycles(44);
            uint8_t w = track_operand(address, 4);
            uint8_t v = track_operand(address, 5);
            // These LFO registers serve the whole chip, so the other channels' vibrato changes
            // too. Register 0x19 takes both depths: bit 7 set selects pitch, clear selects
            // amplitude.
            ym_write_register(0x18, x);
            ym_write_register(0x19, uint8_t(y | 0x80));
            ym_write_register(0x19, uint8_t(z & 0x7F));
            ym_write_register(0x1B, uint8_t(w & 3));
            // The high nibble counts pairs of ticks per fade-in step, so 0x30 gives 6. The result
            // is at least 1, as a zero period would turn lfo_fade_in off.
            set_field8(record, lfo_step_period, w < 0x10 ? 1 : uint8_t((w >> 4) * 2));
            set_field8(record, lfo_delay, v);
            address = uint16_t(address + 6);
            break;
        }
        case 0x218F: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, lfo_delay, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x2197: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, glide_rate, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x219F: // detune
            address = detune_command(record, address, detune);
            break;
        case 0x21B5:
            address = sweep_marker(record, address);
            break;
        case 0x225B: { // slide from now
            uint8_t x = track_operand(address, 1);
            z80_cycles(44);
            set_field8(record, slide_period, x);
            if (x) {
                uint8_t y = track_operand(address, 2);
                uint8_t z = track_operand(address, 3);
                set_field8(record, slide_counter, x);
                uint16_t size = uint16_t((y & 0x7F) << 8 | z);
                set_field16(record, slide_step, y & 0x80 ? uint16_t(-size) : size);
                set_field16(record, slide_offset, 0);
                address = uint16_t(address + 4);
            } else {
                address = uint16_t(address + 2);
            }
            break;
        }
        case 0x2292:
            // Lets a legato effect strike its next note anew.
            release_for_key_on(record, ch);
            address = uint16_t(address + 1);
            break;
        case 0x22D6: // jump
            address = jump_command(address);
            break;
        case 0x22E1:
            address = fm_loop_marker(record, address, loop_a_start, loop_a_count);
            break;
        case 0x2313:
            address = fm_loop_marker(record, address, loop_b_start, loop_b_count);
            break;
        case 0x2345:
            address = fm_call_marker(record, address, call_a_return);
            break;
        case 0x236F:
            address = fm_call_marker(record, address, call_b_return);
            break;
        case 0x2399:
            address = section_marker(record, address, section_count, section_start, section_resume);
            break;
        case 0x23DC: // end
            z80_cycles(20);
            finish_track(record);
            key_off_fast(record, ch);
            return;
        case 0x2414:
            z80_cycles(20);
            address = uint16_t(address + 1);
            break;
        default:
            // An unknown handler releases like 0x2292 without the key-on due.
            z80_cycles(20);
            ym_write_register(uint8_t(0x38 + ch), 0);
            key_off_fast(record, ch);
            address = uint16_t(address + 1);
            break;
        }
    }
}

} // namespace

// Runs once a tick. With an event length of 3, two ordinary ticks see the counter at 3 and 2, and
// the tick that sees 1 reads the next event. A length of 0 wraps and lasts 256 ticks.
void run_fm_effect_channel(uint16_t record)
{
    z80_cycles(34);
    int ch = channel();
    uint8_t counter = field8(record, event_counter);
    set_field8(record, event_counter, uint8_t(counter - 1));
    if (counter != 1) {
        z80_cycles(28);
        uint8_t flags = field8(record, channel_flags);
        // A rest skips everything below, so slide, fade and LFO stand still until the next event.
        if (flags & 0x80)
            return;
        if (flags & 0x20) {
            uint8_t decay = field8(record, priority_decay);
            uint8_t p = field8(record, priority);
            // A step that would go below 0 is not taken: priority 5 with decay 3 falls to 2 and
            // stays there.
            if (p >= decay) {
                z80_cycles(22);
                set_field8(record, priority, uint8_t(p - decay));
            }
        }
        lfo_fade_in(record, ch);
        uint8_t period = field8(record, slide_period);
        if (period) {
            z80_cycles(40);
            uint8_t slide = field8(record, slide_counter);
            set_field8(record, slide_counter, uint8_t(slide - 1));
            if (slide == 1) {
                set_field8(record, slide_counter, period);
                // The slide adds up in its own field while note_pitch keeps the start pitch, so
                // shape, jitter and glide are always applied to a fresh sum.
                set_field16(record, slide_offset,
                            uint16_t(field16(record, slide_offset) + field16(record, slide_step)));
            }
        }
        z80_cycles(52);
        sound_pitch(record, ch, uint16_t(field16(record, note_pitch) + field16(record, slide_offset)), false);
        set_fm_effect_attenuation(record);
        return;
    }

    z80_cycles(30);
    // Reloaded before the data is read, so that a length command there can still overwrite it for
    // this event.
    set_field8(record, event_counter, field8(record, event_length));
    // Without legato the old note is released before any data is read, so a voice change in the
    // data comes after the key off.
    if (!(field8(record, channel_flags) & 0x02))
        release_for_key_on(record, ch);
    read_effect_data(record, ch);
}

// Takes the address of the voice number and returns it unchanged, so callers step past it
// themselves. Total levels and release rates are only stored here; the attenuation routine and the
// note start write them to the chip.
uint16_t load_fm_effect_voice(uint16_t record, uint16_t address)
{
    z80_cycles(40);
    int ch = channel();
    uint8_t v = z80_read_byte(address);
    uint16_t voice = table_word(table_effect_fm_voice_pointers, rotate_left(v));
    ym_write_memory(uint8_t(0x20 + ch), voice);
    // The two output bits are dropped so that the pan command can combine its own with this value.
    set_field8(record, connection, uint8_t(z80_read_byte(voice) & 0x3F));
    static const uint8_t offsets[4] = {0x00, 0x10, 0x08, 0x18};       // M1, C1, M2, C2
    // The levels are stored in the reverse order, C2 first, because set_fm_effect_attenuation
    // walks them that way.
    static const uint16_t level_fields[4] = {0x33, 0x31, 0x32, 0x30}; // M1, C1, M2, C2
    uint16_t p = voice;
    for (int op = 0; op < 4; ++op) {
        uint8_t o = offsets[op];
        ym_write_next(uint8_t(0x40 + o + ch), &p);
        // p stays on the last byte taken, so it must be stepped before each direct read.
        p = uint16_t(p + 1);
        set_field8(record, level_fields[op], z80_read_byte(p));
        ym_write_next(uint8_t(0x80 + o + ch), &p);
        ym_write_next(uint8_t(0xA0 + o + ch), &p);
        ym_write_next(uint8_t(0xC0 + o + ch), &p);
        p = uint16_t(p + 1);
        set_field8(record, uint16_t(release_bytes + op), z80_read_byte(p));
    }
    // Asks for all four levels to be written; otherwise the modulators would keep those of the
    // previous voice.
    set_flag_bits(record, 0x04);
    return address;
}

// Every call also moves the fade on, both on ordinary ticks and at a note start with new levels
// due, so an extra call would speed the fade up.
void set_fm_effect_attenuation(uint16_t record)
{
    z80_cycles(66);
    int ch = channel();
    if (field8(record, fade_step)) {
        z80_cycles(30);
        uint8_t counter = field8(record, fade_counter);
        set_field8(record, fade_counter, uint8_t(counter - 1));
        if (counter == 1) {
            set_field8(record, fade_counter, field8(record, fade_period));
            set_field8(record, fade_offset, uint8_t(field8(record, fade_offset) + field8(record, fade_step)));
        }
    }
    // The 8-bit wrap is what makes a negative fade work: 0x10 + 0xFE gives 0x0E.
    uint8_t a = uint8_t(field8(record, attenuation) + field8(record, fade_offset));
    int8_t sweep = int8_t(field8(record, sweep_attenuation));
    if (sweep < 0)
        a = a + sweep < 0 ? 0 : uint8_t(a + sweep);
    else
        a = uint8_t(a + sweep);
    a = uint8_t(a + field8(record, step_attenuation));

    uint8_t mask = table_byte(table_effect_carrier_masks, field8(record, connection) & 7);
    uint16_t pair = uint16_t(mask << 8 | a);
    static const uint8_t level_registers[4] = {0x78, 0x70, 0x68, 0x60}; // C2, C1, M2, M1
    // Total level has seven bits, so a sum from 0x80 up can't be written as a level; the mute
    // helper gets the carrier mask instead.
    if (a >= 0x80) {
        for (int op = 0; op < 4; ++op)
            ym_mute_if_masked(uint8_t(level_registers[op] + ch), &pair);
        return;
    }
    uint16_t p = uint16_t(record + voice_levels - 1);
    if (field8(record, channel_flags) & 0x04) {
        for (int op = 0; op < 4; ++op)
            ym_write_level(uint8_t(level_registers[op] + ch), &p, &pair);
        return;
    }
    // C2 is a carrier in all eight connections of the chip, so it needs no mask test.
    ym_write_level_added(uint8_t(level_registers[0] + ch), &p, a);
    for (int op = 1; op < 4; ++op) {
        // Mask bits run in the order C2, C1, M2, M1, and the carriers form an unbroken run from
        // C2, so the first clear bit ends the work. Mask 0x03 writes C2 and C1; the modulators
        // keep their levels and with them the timbre.
        if (!(mask >> op & 1))
            break;
        ym_write_level_added(uint8_t(level_registers[op] + ch), &p, a);
    }
}

void step_fm_effect_pitch_shape(uint16_t record)
{
    z80_cycles(42);
    uint8_t delay = field8(record, shape_delay_counter);
    // The counter is left at 1 once the delay is over, so later calls go straight to the speed
    // counter.
    if (delay != 1) {
        set_field8(record, shape_delay_counter, uint8_t(delay - 1));
        return;
    }
    uint8_t speed = field8(record, shape_speed_counter);
    set_field8(record, shape_speed_counter, uint8_t(speed - 1));
    if (speed != 1)
        return;
    set_field8(record, shape_speed_counter, field8(record, shape_speed));

    uint16_t base = field16(record, shape_pointer);
    uint8_t i = uint8_t(field8(record, shape_index) + 1);
    for (uint32_t walked = 0;; ++walked) {
        // Loop, speed and hold codes give no value and are followed within the same tick, so data
        // made of codes alone would never end.
        if (walked > shape_walk_limit)
            sound_data_fault("an FM effect's pitch shape gives no value", base);
        z80_cycles(24);
        uint8_t b = z80_read_byte(uint16_t(base + i));
        // Escape: the next byte is a value even if it looks like a code, so 0x80 0xF3 gives -0x73.
        if (b == 0x80) {
            i = uint8_t(i + 1);
            b = z80_read_byte(uint16_t(base + i));
        } else if (b == 0xF0) {
            uint8_t start = field8(record, shape_loop_start);
            // The first 0xF0 opens a loop, the second closes it and is followed by the number of
            // passes: F0 05 0A F0 02 plays 05 0A twice. A count of 0xFF repeats until the next
            // note.
            if (start == 0) {
                set_field8(record, shape_loop_start, uint8_t(i + 1));
                i = uint8_t(i + 1);
            } else {
                uint8_t count = uint8_t(field8(record, shape_loop_count) + 1);
                set_field8(record, shape_loop_count, count);
                uint8_t end = z80_read_byte(uint16_t(base + uint8_t(i + 1)));
                if (end != 0xFF && end == count) {
                    set_field8(record, shape_loop_start, 0);
                    set_field8(record, shape_loop_count, 0);
                    i = uint8_t(i + 2);
                } else {
                    i = start;
                }
            }
            continue;
        } else if (b >= 0xF1 && b <= 0xFE) {
            set_field8(record, shape_speed, uint8_t(b & 0x0F));
            // The counter was just reloaded with the old speed, so it is set as well; the value
            // that follows then already lasts the new time.
            set_field8(record, shape_speed_counter, uint8_t(b & 0x0F));
            i = uint8_t(i + 1);
            continue;
        } else if (b == 0xFF) {
            // Goes back to the byte before, normally the last value. The index is saved there, so
            // every later step meets 0xFF again and the value holds.
            i = uint8_t(i - 1);
            continue;
        }
        int scale = field8(record, shape_scale);
        if (scale == 0)
            scale = 256;
        // Sign and magnitude: 0x85 with scale 4 gives -5 * 4 = -20, stored as 0xFFEC.
        int value = b & 0x80 ? -(b & 0x7F) : b;
        set_field8(record, shape_index, i);
        set_field16(record, shape_offset, uint16_t(value * scale));
        return;
    }
}

// Picks a new offset every jitter_period calls and holds it in between. It reads two bytes at
// random_pointer but doesn't move the pointer.
void jitter_fm_effect_pitch(uint16_t record)
{
    z80_cycles(56);
    uint8_t counter = field8(record, jitter_counter);
    set_field8(record, jitter_counter, uint8_t(counter - 1));
    if (counter != 1)
        return;
    set_field8(record, jitter_counter, field8(record, jitter_period));
    uint16_t source = ram16(random_pointer);
    uint16_t mask = field16(record, jitter_mask), bits = field16(record, jitter_bits);
    // The mask picks which random bits count and jitter_bits forces others on. Mask 0x000F with
    // bits 0xFFF0 gives offsets from -16 to -1.
    uint8_t low = uint8_t((z80_read_byte(source) & mask) | bits);
    uint8_t high = uint8_t((z80_read_byte(uint16_t(source + 1)) & (mask >> 8)) | (bits >> 8));
    set_field16(record, jitter_offset, uint16_t(high << 8 | low));
}

// Hands the effect's own glide fields to the shared routine. glide_pitch must still hold the
// previous tick's pitch here, which is why sound_pitch stores the new one only afterwards.
uint16_t glide_fm_effect_pitch(uint16_t record, uint16_t target)
{
    return glide_toward(record, target, glide_active, glide_pitch, glide_rate);
}
