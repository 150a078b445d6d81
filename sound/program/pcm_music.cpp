// The PCM voice sequencer: a song's sample parts on the four voices of the
// VP7330. A note sets the voice's rate from the pitch table, its volume from
// the level and the attenuations, its pan and its sample; between notes the
// voice runs its gate and software release, its glide and its pitch, level
// and pan shapes. In drum mode a note names a drum of a kit, started as a
// one-shot.
//
// Block T-states of these routines (chosen once; the sound hash depends on them):
//   run_pcm_voice: entry 32, effect test 20, counting tick 36 (+38 stretch),
//     tick without a note 30, gate and release 44, rate 48, level 36,
//     pan 36, tail test 40 and tail start 96;
//   track reading: 26 per byte taken, then the handler's own count
//     (1-byte commands 20, 2-byte 31, 3 bytes or more 44, E0 96, loops,
//     calls, sections and sweeps 52, jumps 30);
//   note start 80, length 40 (+64 for a gate), key off 60, note rate 58,
//     sample registers 90; volume write 74; write_pcm_pan 58;
//   shape steps 40 + 24 per shape byte; glide_pcm_rate 48 + 64 for the step;
//   select_pcm_sample 120; key-register waits 22 a poll.
#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"

using namespace pcm;

// Where this sequencer's channel records keep their tempo.
constexpr tempo_fields tempo = {unit, step, halved_step, stretch_period, stretch_counter};

// The semitones of 0 to 3 octaves of a PCM transposition.
const uint8_t octave_semitones[4] = {0, 12, 24, 36};

// Sets the RAM copy and the chip register together. The byte is shared by the voices, so callers
// change bits in pcm_key_bits and pass the whole byte; a value built from one voice's bit alone
// would stop the others.
void write_pcm_key_bits(uint8_t value)
{
    set8(pcm_key_bits, value);
    chip_write(0xFA28, value);
}

// Polls the chip until the current voice's bit clears. Callers clear the voice's key bit first,
// since this loop has no limit of its own.
void wait_pcm_voice_stopped()
{
    do
        z80_cycles(22);
    while (z80_read_byte(0xFA29) & voice_key_bit());
}

namespace {

bool voice3_channel_playing() { return ram8(voice3_channel_record + sound_code) != 0; }

// The chip rate of semitone s: entry s of the table that begins one entry
// before pcm_pitches, at the 8-bit offset 2s.
uint16_t pitch_rate(uint8_t s)
{
    // The doubling wraps at 8 bits, so semitones 128 apart share an entry: s = 130 gives offset 4,
    // the same as s = 2.
    uint8_t offset = uint8_t(2 * s);
    // Offset 0 comes from s = 0 or 128 and lies one word before the table, where offset - 2 would
    // be negative, so that word is read by its address.
    if (offset == 0)
        return z80_read_word(0x460F - 2);
    return table_word(table_pcm_pitches, uint32_t(offset - 2));
}

void write_rate(uint16_t registers, uint16_t rate)
{
    chip_write(registers, uint8_t(rate));
    chip_write(uint16_t(registers + 1), uint8_t(rate >> 8));
}

// Works the volume out afresh from the record's fields and stores nothing back, so it can run each
// tick. With level 0x60, attenuation 0x10, step attenuation 0x08 and the rest 0, t is 0x18 and the
// volume is 0x48.
void write_pcm_volume(uint16_t record, uint16_t registers)
{
    z80_cycles(74);
    uint8_t l = field8(record, level) & 0x7F;
    uint8_t a = uint8_t(field8(record, attenuation) + field8(record, step_attenuation));
    uint8_t fade = uint8_t(2 * ram8(pcm_fade_level));
    a = a + fade > 0xFF ? 0x7F : uint8_t(a + fade);
    // The sweep and global terms are words in two's complement; the cast to 16 signed bits brings
    // their sign back. For example 0x10 plus 0xFFF8 becomes 8.
    int16_t t = int16_t(a + field16(record, sweep_attenuation) + field8(record, extra_attenuation) +
                        field8(record, release_attenuation) + ram16(pcm_global_attenuation));
    if (t >= 0x80)
        t = 0x7F;
    // A negative sum (a negative global attenuation) makes the voice louder.
    uint8_t volume = uint8_t(l - uint8_t(t));
    // The first test catches a level smaller than the attenuation, where the 8-bit subtraction
    // would wrap: 0x10 - 0x20 would give 0xF0, nearly full volume. Results below 4 are written as
    // silence.
    if (l < t || volume < 4)
        volume = 0;
    chip_write(uint16_t(registers + 7), volume);
}

// The pitch shape after its delay; answers nothing, moves pitch_shape_offset.
void run_pitch_shape(uint16_t record)
{
    // The call that brings the delay to 0 goes straight on to the shape. With a delay of 3, two
    // calls return early and the third may take the first step; the call at the note start counts
    // as one of them.
    uint8_t delay = field8(record, pitch_shape_delay_counter);
    if (delay) {
        delay = uint8_t(delay - 1);
        set_field8(record, pitch_shape_delay_counter, delay);
        if (delay)
            return;
    }
    // A speed of 0 reloads the counter with 0, which wraps to 255 here and so lasts 256 calls.
    uint8_t counter = uint8_t(field8(record, pitch_shape_counter) - 1);
    set_field8(record, pitch_shape_counter, counter);
    if (counter == 0) {
        set_field8(record, pitch_shape_counter, field8(record, pitch_shape_speed));
        step_pcm_pitch_shape(record);
    }
}

// Rate with glide and pitch shape; written to the chip.
void update_rate(uint16_t record, uint16_t registers, bool at_note_start)
{
    z80_cycles(48);
    uint16_t rate = field16(record, note_rate);
    uint8_t glide = field8(record, glide_rate);
    if (glide) {
        if (at_note_start)
            set_field8(record, glide_active, 1);
        rate = glide_pcm_rate(record, rate);
    }
    // Stored before the pitch shape is added, so the field handed to glide_toward never contains
    // the shape's offset. It is kept up without a glide too.
    set_field16(record, glide_rate_value, rate);
    bool shaped = field8(record, pitch_shape_number) != 0;
    // Between notes a rate that nothing moves is already in the chip. At a note start the write
    // must happen even for a plain note.
    if (!at_note_start && !glide && !shaped)
        return;
    // quirk: a glide runs the pitch shape too, even with no shape number,
    // over the bytes the record's shape pointer still names.
    if (shaped || glide)
        run_pitch_shape(record);
    // The offset is a two's complement word, so the wrapping sum also lowers the rate: 0x1000 +
    // 0xFFF0 gives 0x0FF0. note_rate itself stays unshaped, so offsets don't pile up from tick to
    // tick.
    uint16_t sounding = uint16_t(rate + field16(record, pitch_shape_offset));
    set_field16(record, sounding_rate, sounding);
    write_rate(registers, sounding);
}

// Bit 7 of the level says a shape is running; step_pcm_level_shape puts the bit back with each new
// value. The volume is written even without a shape, because the fade, the release and the other
// attenuations can change between ticks.
void update_level(uint16_t record, uint16_t registers)
{
    z80_cycles(36);
    if (field8(record, level) & 0x80) {
        uint8_t counter = uint8_t(field8(record, level_shape_counter) - 1);
        set_field8(record, level_shape_counter, counter);
        if (counter == 0) {
            set_field8(record, level_shape_counter, field8(record, level_shape_speed));
            step_pcm_level_shape(record);
        }
    }
    write_pcm_volume(record, registers);
}

// Works as update_level does, with bit 7 of the pan as the shape flag. The flag is stripped before
// the write because it is no part of the pan value.
void update_pan(uint16_t record)
{
    z80_cycles(36);
    if (field8(record, pan) & 0x80) {
        uint8_t counter = uint8_t(field8(record, pan_shape_counter) - 1);
        set_field8(record, pan_shape_counter, counter);
        if (counter == 0) {
            // The reload must come before the step: step_pcm_pan_shape multiplies this counter by
            // the hold of the value it takes, and a later reload would lose that hold.
            set_field8(record, pan_shape_counter, field8(record, pan_shape_speed));
            step_pcm_pan_shape(record);
        }
    }
    write_pcm_pan(uint8_t(field8(record, pan) & 0x7F));
}

// A tick that starts no note.
void continue_voice(int v, uint16_t record, uint16_t registers)
{
    z80_cycles(30);
    uint8_t flags = field8(record, voice_flags);
    // Bit 0x80 marks a rest. The voice was keyed off when the rest began, so there is nothing to
    // run until the next note.
    if (flags & 0x80)
        return;
    if (flags & 0x02) {
        continue_pcm_one_shot(record, registers);
        return;
    }
    // While the other channel record for voice 3 holds a sound, the music leaves the chip's voice
    // alone. Its gate and shapes stand still, but its note counter has already moved on in
    // run_pcm_voice.
    if (v == 3 && voice3_channel_playing())
        return;

    z80_cycles(44);
    uint16_t gate_left = uint16_t(field16(record, gate_counter) - 1);
    set_field16(record, gate_counter, gate_left);
    if (gate_left == 0) {
        // Held at 1, the gate counter reaches 0 again on each following tick, so the release keeps
        // running until the next note.
        set_field16(record, gate_counter, 1);
        uint8_t counter = field8(record, release_counter);
        set_field8(record, release_counter, uint8_t(counter - 1));
        // The note start sets this counter to 1, so the first release step falls on the tick the
        // gate ends and later ones follow every release_period ticks. A period of 4 and a step of
        // 2 add 2 to the attenuation every 4 ticks, up to 0x7F.
        if (counter == 1) {
            set_field8(record, release_counter, field8(record, release_period));
            uint32_t release = field8(record, release_attenuation) + field8(record, release_step);
            set_field8(record, release_attenuation, release > 0x7F ? 0x7F : uint8_t(release));
        }
    }

    update_rate(record, registers, false);
    // Comes after the release step above, so a new release attenuation is heard on the same tick.
    update_level(record, registers);
    update_pan(record);

    // A two-part sample starts its tail each time the chip reports the voice
    // stopped. The test compares the whole flag byte, so one-part samples
    // with the reverse or ADPCM flag take this path too.
    z80_cycles(40);
    if ((z80_read_byte(0xFA29) & voice_key_bit()) == 0 && field8(record, sample_flags) >= 2) {
        z80_cycles(96);
        // The tail changes size and start address alone; the rate, volume and bank registers keep
        // what they had.
        uint16_t size = field16(record, tail_size), start = field16(record, tail_start);
        chip_write(uint16_t(registers + 2), uint8_t(size));
        chip_write(uint16_t(registers + 3), uint8_t(size >> 8));
        chip_write(uint16_t(registers + 4), uint8_t(start));
        chip_write(uint16_t(registers + 5), uint8_t(start >> 8));
        uint8_t keys = ram8(pcm_key_bits);
        // Written to the chip directly, so the RAM copy keeps the key bit during the short key
        // off. The voice has to report a stop before the key on that follows.
        chip_write(0xFA28, uint8_t(keys & ~voice_key_bit()));
        wait_pcm_voice_stopped();
        write_pcm_key_bits(uint8_t(keys | voice_key_bit()));
    }
}

// Starts a note, a rest or a drum. The address is that of the note byte itself, since
// read_pcm_track resumes one byte after the stored pointer; n is the length in steps.
void start_pcm_note(int v, uint16_t record, uint16_t registers, uint16_t address, uint8_t note, uint32_t n)
{
    z80_cycles(80);
    set_field16(record, track_pointer, address);

    z80_cycles(40);
    uint8_t flags = field8(record, voice_flags);
    uint16_t length;
    // A short note lasts 3 ticks per length count whatever the step is, and bit 0x40 makes the
    // next normal note give those ticks up. With step 18, a short note of 2 lasts 6 ticks and a
    // following note of 4 lasts 72 - 6 = 66.
    if (flags & 0x20) {
        flags = uint8_t((flags & ~0x20) | 0x40);
        length = uint8_t(n * 3);
        set_field8(record, short_note_length, uint8_t(length));
    } else {
        length = uint16_t(field8(record, step) * n);
        if (flags & 0x40) {
            flags = uint8_t(flags & ~0x40);
            length = uint16_t(length - field8(record, short_note_length));
        }
    }
    set_field8(record, voice_flags, flags);
    // Loaded before any of the returns below, so rests, drums and a voice 3 in use elsewhere all
    // keep the track in time.
    set_field16(record, note_counter, length);

    if (flags & 0x02) {
        if ((note >> 4) == 0) {
            set_field8(record, voice_flags, uint8_t(flags | 0x80));
            write_pcm_key_bits(uint8_t(ram8(pcm_key_bits) & ~voice_key_bit()));
            return;
        }
        // In drum mode the octave field holds the kit number. The note's high nibble picks a word
        // in the kit: note 0x35 reads the drum address at kit + 6.
        uint16_t kit = table_word(table_pcm_drum_kits, rotate_left(field8(record, octave)));
        uint16_t drum = z80_read_word(uint16_t(kit + 2 * (note >> 4)));
        start_pcm_one_shot(drum, record, registers);
        return;
    }
    if (v == 3 && voice3_channel_playing())
        return;

    uint8_t gate_fraction = field8(record, gate);
    // A gate of 0 means the whole note. With no skipped or stretched ticks, a length of 18 sees 17
    // continuing ticks, which leave the gate at 1, so the release never begins.
    uint16_t g = length;
    if (gate_fraction) {
        z80_add_cycles(64);
        g = scale_by_fraction(length, gate_fraction);
        // A gate of 0 ticks would wrap to 0xFFFF on the next decrement and hold the note open, so
        // the shortest gate is 1.
        if (g < 1)
            g = 1;
    }
    set_field16(record, gate_counter, g);

    // Key off; a music note always plays its sample as 8-bit PCM.
    z80_cycles(60);
    write_pcm_key_bits(uint8_t(ram8(pcm_key_bits) & ~voice_key_bit()));
    wait_pcm_voice_stopped();
    uint8_t mode = uint8_t(ram8(pcm_mode_bits) & ~voice_high_bit());
    set8(pcm_mode_bits, mode);
    chip_write(0xFA2A, mode);
    set_field16(record, pitch_shape_offset, 0);
    // A loop start of 0 means no loop is open. One left over from the last note would make
    // walk_pcm_shape take the new note's first loop marker for a loop end.
    clear_fields(record, level_loop_start, pan_loop_count);
    // A counter of 1 runs out at its first decrement, so shapes give their first value at once.
    // The loop walks the record by offset: a field moved into or out of this range changes what is
    // reset.
    for (uint16_t o = level_shape_counter; o <= release_counter; ++o)
        set_field8(record, o, 1);
    // The shape walk begins at index + 1, so 0xFF wraps round to the shape's first byte.
    set_field8(record, level_shape_index, 0xFF);
    set_field8(record, pitch_shape_index, 0xFF);
    set_field8(record, pan_shape_index, 0xFF);
    set_field8(record, pitch_shape_delay_counter, field8(record, pitch_shape_delay));

    // A rest comes this far so that the voice is keyed off and its shapes are reset; bit 0x80 then
    // makes continue_voice pass it by.
    if ((note >> 4) == 0) {
        set_field8(record, voice_flags, uint8_t(field8(record, voice_flags) | 0x80));
        return;
    }

    z80_cycles(58);
    set_field8(record, voice_flags, uint8_t(field8(record, voice_flags) & ~0x80));
    // The high nibble counts semitones from 1 and the octave field already holds semitones. Note
    // 0x54 with octave 24 and no transposition gives s = 29. The sum wraps at 8 bits, which lets
    // downward transpositions be stored as two's complement.
    uint8_t s = uint8_t((note >> 4) + field8(record, octave) + field8(record, transposition) +
                        field8(record, sweep_transposition) + ram8(global_transposition));
    // The detune is added after the table look-up, so it is in units of chip rate, not semitones.
    set_field16(record, note_rate, uint16_t(pitch_rate(s) + field16(record, detune)));
    // A music note starts without a software release.
    set_field8(record, release_attenuation, 0);

    // Rate, volume and pan are set while the voice is stopped, so the key on at the end starts
    // with the new note's values.
    update_rate(record, registers, true);
    update_level(record, registers);
    update_pan(record);

    z80_cycles(90);
    uint16_t size = field16(record, sample_size), start = field16(record, sample_start);
    chip_write(uint16_t(registers + 2), uint8_t(size));
    chip_write(uint16_t(registers + 3), uint8_t(size >> 8));
    chip_write(uint16_t(registers + 4), uint8_t(start));
    chip_write(uint16_t(registers + 5), uint8_t(start >> 8));
    chip_write(uint16_t(registers + 6), field8(record, sample_bank));
    // The key on has to be last, after the sample's size, start and bank are in place. This write
    // also carries to the chip the direction bit that select_pcm_sample left in the RAM copy.
    write_pcm_key_bits(uint8_t(ram8(pcm_key_bits) | voice_key_bit()));
}

// One marker byte both opens and closes a loop; a start field of 0 tells which. The closing marker
// is followed by the number of passes: with 2, the first close goes back and the second goes on,
// so the body plays twice. A count of 0 matches after 256 passes. The two pairs of fields let one
// kind of loop sit inside the other.
uint16_t loop_marker(uint16_t record, uint16_t address, uint16_t start_field, uint16_t count_field)
{
    z80_cycles(52);
    if (field16(record, start_field) == 0) {
        set_field16(record, start_field, address);
        set_field8(record, count_field, 0);
        return uint16_t(address + 1);
    }
    uint8_t count = uint8_t(field8(record, count_field) + 1);
    set_field8(record, count_field, count);
    if (count == z80_read_byte(uint16_t(address + 1))) {
        set_field16(record, start_field, 0);
        return uint16_t(address + 2);
    }
    // Goes back to the byte after the opening marker; reading the marker again would count as a
    // close.
    return uint16_t(field16(record, start_field) + 1);
}

// The same marker calls and returns. With no return address held it saves one and jumps to the
// word after the marker; otherwise it clears the address and goes back. So this marker can't call
// itself again from inside its own call. The return address is kept high byte first, hence the two
// byte writes.
uint16_t call_marker_a(uint16_t record, uint16_t address)
{
    z80_cycles(52);
    uint16_t back = uint16_t(field8(record, call_a_return) << 8 | field8(record, call_a_return + 1));
    if (back == 0) {
        // Points at the last operand byte, and the return adds 1: a call at 0x8000 saves 0x8002
        // and comes back to 0x8003.
        uint16_t r = uint16_t(address + 2);
        set_field8(record, call_a_return, uint8_t(r >> 8));
        set_field8(record, call_a_return + 1, uint8_t(r));
        return z80_read_word(uint16_t(address + 1));
    }
    set_field8(record, call_a_return, 0);
    set_field8(record, call_a_return + 1, 0);
    return uint16_t(back + 1);
}

// Works as call_marker_a does, with its own return field, so one kind of call can be made inside
// the other.
uint16_t call_marker_b(uint16_t record, uint16_t address)
{
    z80_cycles(52);
    uint16_t back = field16(record, call_b_return);
    if (back == 0) {
        set_field16(record, call_b_return, uint16_t(address + 2));
        return z80_read_word(uint16_t(address + 1));
    }
    set_field16(record, call_b_return, 0);
    return uint16_t(back + 1);
}

// A loop whose passes shift in pitch and volume. The opening marker has three operands, the
// closing one none; a count of 0 means no sweep is open. With a count of 3, the closes find 3, 2
// and 1, so the body plays three times, the first time unshifted.
uint16_t sweep_marker(uint16_t record, uint16_t address)
{
    z80_cycles(52);
    uint8_t count = field8(record, sweep_count);
    if (count == 0) {
        uint8_t y = z80_read_byte(uint16_t(address + 2));
        uint8_t z = z80_read_byte(uint16_t(address + 3));
        set_field8(record, sweep_count, z80_read_byte(uint16_t(address + 1)));
        set_field8(record, sweep_pitch_step, uint8_t(signed_magnitude(y)));
        // Bit 7 set makes the passes quieter, clear makes them louder by a negative attenuation.
        // The low nibble is the amount and bits 4 to 6 the passes between changes: 0xA3 adds 3
        // every second pass, 0x23 takes 3 off.
        set_field16(record, sweep_attenuation_step, uint16_t(z & 0x80 ? (z & 0x0F) : -(z & 0x0F)));
        set_field8(record, sweep_attenuation_period, uint8_t((z >> 4) & 7));
        set_field8(record, sweep_attenuation_counter, uint8_t((z >> 4) & 7));
        set_field16(record, sweep_loop_address, uint16_t(address + 3));
        set_field16(record, sweep_attenuation, 0);
        set_field8(record, sweep_transposition, 0);
        return uint16_t(address + 4);
    }
    set_field8(record, sweep_count, uint8_t(count - 1));
    if (count == 1) {
        set_field16(record, sweep_attenuation, 0);
        set_field8(record, sweep_transposition, 0);
        set_field8(record, sweep_count, 0);
        return uint16_t(address + 1);
    }
    set_field8(record, sweep_transposition,
               uint8_t(field8(record, sweep_transposition) + field8(record, sweep_pitch_step)));
    uint8_t counter = field8(record, sweep_attenuation_counter);
    // With a period of 0 the counter wraps to 255 and a sweep of at most 255 passes ends before it
    // reaches 1, so the attenuation stays as it is.
    set_field8(record, sweep_attenuation_counter, uint8_t(counter - 1));
    if (counter == 1) {
        set_field8(record, sweep_attenuation_counter, field8(record, sweep_attenuation_period));
        set_field16(record, sweep_attenuation,
                    uint16_t(field16(record, sweep_attenuation) + field16(record, sweep_attenuation_step)));
    }
    return uint16_t(field16(record, sweep_loop_address) + 1);
}

// Each long-note byte adds 16 to the length of the note that follows the run. D9 D9 34 has k = 2
// and lasts 4 + 32 = 36 steps; a low nibble of 0 counts as 16, as in a plain note.
void long_note(int v, uint16_t record, uint16_t registers, uint16_t address)
{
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
    start_pcm_note(v, record, registers, a, note, ((note & 0x0F) ? (note & 0x0F) : 16) + 16 * k);
}

uint16_t shape_entry(sound_table_index table, uint8_t number)
{
    // The 8-bit doubling drops bit 7, so a number with the shape flag still set finds its entry:
    // 0x83 gives offset 6, as 3 does.
    return table_word(table, uint8_t(number * 2));
}

// Carries out commands, which take no playing time, until a note, a long note or the end of the
// track. The stored pointer names the last byte taken, hence the + 1.
void read_pcm_track(int v, uint16_t record, uint16_t registers)
{
    uint16_t address = uint16_t(field16(record, track_pointer) + 1);
    for (uint32_t taken = 0;; ++taken) {
        // Stops a track whose jumps or loops come round without reaching a note, which would
        // otherwise never leave this loop.
        if (taken > track_read_limit)
            sound_data_fault("a PCM music track plays no note", address);
        z80_cycles(26);
        uint8_t b = z80_read_byte(address);
        if (b < 0xD0) {
            start_pcm_note(v, record, registers, address, b, (b & 0x0F) ? (b & 0x0F) : 16);
            return;
        }
        // Maps bytes 0xD0 to 0xFF to entries 0 to 0x2F. The cases are handler addresses held in
        // the table, so the table decides which byte gives which command.
        uint16_t handler = table_word(table_track_commands_3, uint32_t((b + 0x30) & 0x7F) * 2);
        switch (handler) {
        case 0x480E: { // volume step
            z80_cycles(20);
            uint8_t scale = field8(record, step_scale);
            if (scale == 0)
                scale = 1;
            // The scale is applied here and the result stored, so a new scale has no effect until
            // the next volume step.
            set_field8(record, step_attenuation, uint8_t((table_byte(table_pcm_volume_steps, b & 0x0F) * scale) & 0x7F));
            address = uint16_t(address + 1);
            break;
        }
        case 0x4834: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, step_scale, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x4852: { // pan
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, pan, x);
            // A non-zero track pan makes select_pcm_sample keep the track's pan instead of the
            // sample's own; 0 hands the choice back from the next sample on.
            set_field8(record, track_pan, x);
            if (x & 0x80)
                set_field16(record, pan_shape_pointer, shape_entry(table_pcm_shapes_62, x));
            address = uint16_t(address + 2);
            break;
        }
        case 0x4873: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, gate, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x487B: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, release_step, uint8_t(x & 0x0F));
            set_field8(record, release_period, uint8_t(x >> 4));
            // A period of 0 means no release, so the gate is opened to the whole note.
            if ((x >> 4) == 0)
                set_field8(record, gate, 0);
            address = uint16_t(address + 2);
            break;
        }
        case 0x4895: // step toggle
            address = toggle_step(record, address, tempo);
            break;
        case 0x48AD:
            z80_cycles(20);
            // Used up by the next start_pcm_note, so it shortens one note.
            set_field8(record, voice_flags, uint8_t(field8(record, voice_flags) | 0x20));
            address = uint16_t(address + 1);
            break;
        case 0x48B4: // halving toggle
            address = toggle_halving(record, address, tempo);
            break;
        case 0x48E5: { // set-up
            uint8_t x = track_operand(address, 1);
            z80_cycles(96);
            // The first operand chooses the mode. From 0x10 up it is drum mode: 0x26 means kit 1,
            // unit 6 and a step of 18 ticks. Below 0x10 it is the unit alone, with a sample
            // number, an attenuation and a gate after it.
            if (x >= 0x10) {
                uint8_t y = track_operand(address, 2);
                set_field8(record, octave, uint8_t((x >> 4) - 1));
                set_field8(record, unit, uint8_t(x & 0x0F));
                set_field8(record, step, uint8_t(3 * (x & 0x0F)));
                set_field8(record, attenuation, y);
                set_field8(record, voice_flags, uint8_t(field8(record, voice_flags) | 0x02));
                address = uint16_t(address + 3);
            } else {
                set_field8(record, voice_flags, 0);
                set_field8(record, unit, x);
                set_field8(record, step, uint8_t(3 * x));
                uint16_t a = select_pcm_sample(record, uint16_t(address + 2));
                set_field8(record, attenuation, uint8_t(z80_read_byte(uint16_t(a + 1)) & 0x7F));
                // Must follow select_pcm_sample, which sets the gate from the sample's data; the
                // track's own gate then replaces it.
                set_field8(record, gate, z80_read_byte(uint16_t(a + 2)));
                address = uint16_t(a + 3);
            }
            break;
        }
        case 0x492B: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, voice_flags, uint8_t(field8(record, voice_flags) & ~0x80));
            if (x) {
                set_field8(record, octave, uint8_t(x - 1));
                set_field8(record, voice_flags, uint8_t(field8(record, voice_flags) | 0x02));
            }
            address = uint16_t(address + 2);
            break;
        }
        case 0x4940: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, unit, x);
            set_field8(record, step, uint8_t(3 * x));
            address = uint16_t(address + 2);
            break;
        }
        case 0x494E:
            z80_cycles(31);
            address = uint16_t(select_pcm_sample(record, uint16_t(address + 1)) + 1);
            break;
        case 0x4954: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, attenuation, uint8_t(x & 0x7F));
            address = uint16_t(address + 2);
            break;
        }
        case 0x495E: { // pitch shape
            uint8_t x = track_operand(address, 1);
            z80_cycles(44);
            set_field8(record, pitch_shape_number, x);
            // Shape 0 has no second operand, so the command is two bytes long when it turns the
            // shape off and three when it sets one.
            if (x) {
                uint8_t y = track_operand(address, 2);
                set_field16(record, pitch_shape_pointer, shape_entry(table_pcm_shapes_60, x));
                // The delay is counted in steps and turned into ticks with the step of this
                // moment. Operand 0x23 with step 18 gives a delay of 36 and a scale of 3; the
                // product is cut to 8 bits.
                set_field8(record, pitch_shape_delay, uint8_t((y >> 4) * field8(record, step)));
                set_field8(record, pitch_shape_scale, (y & 0x0F) ? uint8_t(y & 0x0F) : 1);
                address = uint16_t(address + 3);
            } else {
                address = uint16_t(address + 2);
            }
            break;
        }
        case 0x499C: { // level shape
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            // Shape 0 puts back the level that the last non-zero shape command found.
            if (x == 0) {
                set_field8(record, level, field8(record, saved_level));
            } else {
                set_field8(record, saved_level, field8(record, level));
                set_field8(record, level, uint8_t(x | 0x80));
                set_field16(record, level_shape_pointer, shape_entry(table_pcm_shapes_5e, x));
            }
            address = uint16_t(address + 2);
            break;
        }
        case 0x49C9: {
            uint8_t x = track_operand(address, 1);
            z80_cycles(31);
            set_field8(record, glide_rate, x);
            address = uint16_t(address + 2);
            break;
        }
        case 0x49D1: // transposition, twelve semitones an octave
            address = transposition_command(record, address, transposition, octave_semitones);
            break;
        case 0x4A00: // detune
            address = detune_command(record, address, detune);
            break;
        case 0x4A17:
            address = sweep_marker(record, address);
            break;
        case 0x4AB3: // global attenuation
            address = global_attenuation_command(address);
            break;
        case 0x4AE1:
            z80_cycles(20);
            // The octave field has two uses: a low nibble of 3 means kit 2 in drum mode and 36
            // semitones otherwise.
            if (field8(record, voice_flags) & 0x02)
                set_field8(record, octave, uint8_t((b & 0x0F) - 1));
            else
                set_field8(record, octave, uint8_t((b & 0x0F) * 12));
            address = uint16_t(address + 1);
            break;
        case 0x4AB0:
            z80_cycles(20);
            address = uint16_t(address + 1);
            break;
        case 0x4AFB: // jump
            address = jump_command(address);
            break;
        case 0x4B06:
            address = loop_marker(record, address, loop_a_start, loop_a_count);
            break;
        case 0x4B3B:
            address = loop_marker(record, address, loop_b_start, loop_b_count);
            break;
        case 0x4B70:
            address = call_marker_a(record, address);
            break;
        case 0x4B9A:
            address = call_marker_b(record, address);
            break;
        case 0x4BC4:
            address = section_marker(record, address, section_count, section_start, section_resume);
            break;
        case 0x4C07: // end
            z80_cycles(20);
            write_pcm_key_bits(uint8_t(ram8(pcm_key_bits) & ~voice_key_bit()));
            finish_track(record);
            return;
        default: // the long-note handler
            long_note(v, record, registers, address);
            return;
        }
    }
}

// The walk shared by the three PCM shapes. Returns the value byte taken.
struct shape_walk {
    // These are offsets of fields in the channel record, not their values, so one walk can read
    // and update the state of whichever shape it is given.
    uint16_t index, loop_start, loop_count, speed, counter, pointer;
    bool escape; // 0x80 makes the next byte a value
};

// Reads on from the byte after the last value, obeying loop and speed bytes on the way, until it
// meets a value. Control bytes take no ticks.
uint8_t walk_pcm_shape(uint16_t record, const shape_walk& w)
{
    uint16_t base = field16(record, w.pointer);
    uint8_t i = uint8_t(field8(record, w.index) + 1);
    for (uint32_t walked = 0;; ++walked) {
        if (walked > shape_walk_limit)
            sound_data_fault("a PCM shape gives no value", base);
        z80_cycles(24);
        uint8_t b = z80_read_byte(uint16_t(base + i));
        // Pitch values use bit 7 as their sign, so large negative ones look like control bytes;
        // the escape lets 0x80 0xF5 mean -0x75. A bare 0x80 would be minus zero, so no value is
        // lost to the escape.
        if (w.escape && b == 0x80) {
            i = uint8_t(i + 1);
            b = z80_read_byte(uint16_t(base + i));
        } else if (b == 0xF0) {
            uint8_t start = field8(record, w.loop_start);
            if (start == 0) {
                set_field8(record, w.loop_start, uint8_t(i + 1));
                i = uint8_t(i + 1);
            } else {
                uint8_t count = uint8_t(field8(record, w.loop_count) + 1);
                set_field8(record, w.loop_count, count);
                // The byte after the closing marker is the number of passes, and 0xFF there
                // repeats without end. F0 v F0 02 gives v twice and then goes on past the count.
                uint8_t end = z80_read_byte(uint16_t(base + uint8_t(i + 1)));
                if (end != 0xFF && end == count) {
                    set_field8(record, w.loop_start, 0);
                    set_field8(record, w.loop_count, 0);
                    i = uint8_t(i + 2);
                } else {
                    i = start;
                }
            }
            continue;
        } else if (b > 0xF0 && b < 0xFF) {
            // The counter is set along with the speed, so the value that follows already lasts the
            // new number of ticks.
            set_field8(record, w.speed, uint8_t(b & 0x0F));
            set_field8(record, w.counter, uint8_t(b & 0x0F));
            i = uint8_t(i + 1);
            continue;
        } else if (b == 0xFF) {
            // Steps back to the value before the end byte and takes it again, so the shape holds
            // its last value. That byte must be a plain value: a speed byte there would lead
            // straight back here until the walk limit.
            i = uint8_t(i - 1);
            continue;
        }
        set_field8(record, w.index, i);
        return b;
    }
}

} // namespace

// Runs one tick of a voice. A sound code of 0 means the channel is idle, and flag bit 0 hands the
// voice to the effect routine in place of the music.
void run_pcm_voice(int v, uint16_t record, uint16_t registers)
{
    z80_cycles(32);
    if (field8(record, sound_code) == 0)
        return;
    z80_cycles(20);
    if (field8(record, voice_flags) & 1) {
        run_pcm_effect_voice(record, registers);
        return;
    }
    // A skipped tick holds back the note counter alone; gate, glide and shapes still run below.
    if (ram8(tick_skipped) == 0) {
        z80_cycles(36);
        uint8_t period = field8(record, stretch_period);
        // Each time the stretch counter runs out, the tick is added back to the note. With a
        // period of 4, three ticks in four count, so notes last longer.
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
        // The new note makes its own first rate, level and pan update, so continue_voice must not
        // run on this tick as well.
        if (left == 0) {
            read_pcm_track(v, record, registers);
            return;
        }
    }
    continue_voice(v, record, registers);
}

// Loads a sample's header into the record. Size, start and bank reach the chip at the next note,
// but the mode register is written at once. The address comes back unchanged, so callers add the
// operand's own byte themselves.
uint16_t select_pcm_sample(uint16_t record, uint16_t address)
{
    z80_cycles(120);
    uint8_t x = z80_read_byte(address);
    uint16_t sample = table_word(table_pcm_sample_pointers, rotate_left(x));
    uint8_t flags = z80_read_byte(sample);
    uint8_t high = voice_high_bit(), key = voice_key_bit();

    // Changes the RAM copy alone; the chip gets the bit with the next key write, which keeps a
    // note still sounding from changing direction.
    uint8_t keys = uint8_t(ram8(pcm_key_bits) & ~high);
    if (flags & 0x08)
        keys |= high;
    set8(pcm_key_bits, keys);
    uint8_t mode = uint8_t(ram8(pcm_mode_bits) & ~(high | key));
    if (flags & 0x10)
        mode |= high;
    if (flags & 0x01)
        mode |= key;
    set8(pcm_mode_bits, mode);
    chip_write(0xFA2A, mode);
    set_field8(record, sample_flags, flags);

    uint16_t p;
    // A two-part sample gives the offset of its tail, its whole size and its start. With offset
    // 0x1000, size 0x3000 and start 0x8000, the first pass plays all 0x3000 and the tail is 0x2000
    // from 0x9000.
    if ((flags & 3) == 2) {
        uint16_t a = z80_read_word(uint16_t(sample + 1));
        uint16_t s = z80_read_word(uint16_t(sample + 3));
        uint16_t b = z80_read_word(uint16_t(sample + 5));
        set_field16(record, sample_size, s);
        set_field16(record, tail_size, uint16_t(s - a));
        set_field16(record, sample_start, b);
        set_field16(record, tail_start, uint16_t(b + a));
        set_field8(record, sample_bank, z80_read_byte(uint16_t(sample + 7)));
        p = uint16_t(sample + 8);
    } else {
        uint16_t size = z80_read_word(uint16_t(sample + 1));
        uint16_t start = z80_read_word(uint16_t(sample + 3));
        // A reversed sample is read downwards, so it starts from its far end.
        if (flags & 0x08)
            start = uint16_t(start + size);
        set_field16(record, sample_size, size);
        set_field16(record, sample_start, start);
        set_field8(record, sample_bank, z80_read_byte(uint16_t(sample + 5)));
        p = uint16_t(sample + 6);
    }

    uint8_t level_byte = z80_read_byte(p);
    set_field8(record, level, level_byte);
    if (level_byte & 0x80)
        set_field16(record, level_shape_pointer, shape_entry(table_pcm_shapes_5e, level_byte));
    set_field8(record, gate, z80_read_byte(uint16_t(p + 1)));
    uint8_t release = z80_read_byte(uint16_t(p + 2));
    set_field8(record, release_period, uint8_t(release >> 4));
    set_field8(record, release_step, uint8_t(release & 0x0F));
    if ((release >> 4) == 0)
        set_field8(record, gate, 0);
    if (field8(record, track_pan) == 0) {
        uint8_t pan_byte = z80_read_byte(uint16_t(p + 3));
        set_field8(record, pan, pan_byte);
        if (pan_byte & 0x80)
            set_field16(record, pan_shape_pointer, shape_entry(table_pcm_shapes_62, pan_byte));
    }
    return address;
}

uint16_t glide_pcm_rate(uint16_t record, uint16_t target)
{
    return glide_toward(record, target, glide_active, glide_rate_value, glide_rate);
}

void step_pcm_pitch_shape(uint16_t record)
{
    z80_cycles(40);
    uint8_t v = walk_pcm_shape(record, {pitch_shape_index, pitch_loop_start, pitch_loop_count, pitch_shape_speed,
                                        pitch_shape_counter, pitch_shape_pointer, true});
    // The value is sign and magnitude: 0x85 with scale 3 gives -15, stored as 0xFFF1. It replaces
    // the old offset and isn't added to it.
    int magnitude = v & 0x80 ? -(v & 0x7F) : v;
    set_field16(record, pitch_shape_offset, uint16_t(magnitude * field8(record, pitch_shape_scale)));
}

void step_pcm_level_shape(uint16_t record)
{
    z80_cycles(40);
    uint8_t v = walk_pcm_shape(record, {level_shape_index, level_loop_start, level_loop_count, level_shape_speed,
                                        level_shape_counter, level_shape_pointer, false});
    // Bit 7 is set again because update_level stops stepping the shape once it is clear.
    set_field8(record, level, uint8_t(v | 0x80));
}

void step_pcm_pan_shape(uint16_t record)
{
    z80_cycles(40);
    uint8_t v = walk_pcm_shape(record, {pan_shape_index, pan_loop_start, pan_loop_count, pan_shape_speed,
                                        pan_shape_counter, pan_shape_pointer, false});
    set_field8(record, pan, uint8_t((v & 0x0F) | 0x80));
    uint8_t hold = (v >> 4) ? uint8_t(v >> 4) : 1;
    // The high nibble holds the value for that many periods, with 0 as 1. Value 0x43 at speed 2
    // means pan 3 for 8 ticks. The counter has been reloaded by now, by update_pan or by a speed
    // byte in the walk.
    set_field8(record, pan_shape_counter, uint8_t(hold * field8(record, pan_shape_counter)));
}

// Two voices share each pan register, so the other voice's bits come from a RAM copy and go back
// unchanged. Without stereo output the value is always 4.
void write_pcm_pan(uint8_t value)
{
    z80_cycles(58);
    if (ram8(stereo_output) == 0)
        value = 4;
    uint8_t v = ram8(pcm_voice_number);
    uint16_t copy = v < 2 ? pcm_pan_copy_01 : pcm_pan_copy_23;
    uint8_t old = ram8(copy);
    // Odd voices use bits 3 to 5 and even ones bits 0 to 2. Voice 1 with value 5 over an old 0x04
    // gives 0x2C.
    uint8_t pan_byte = v & 1 ? uint8_t((old & 0x07) | value << 3) : uint8_t((old & 0x38) | value);
    set8(copy, pan_byte);
    chip_write(v < 2 ? 0xFA2C : 0xFA2D, pan_byte);
}
