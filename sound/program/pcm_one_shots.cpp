// PCM one-shots: one sample on a PCM voice described by a drum record (rate,
// pitch shape, sample, level, gate, release and pan). A music voice in drum
// mode starts one for each drum note; a PCM effect plays one on a voice
// record in effect mode or on the voice-3 channel, which uses voice 3's
// registers.
//
// Block T-states of these routines (chosen once; the sound hash depends on them):
//   run_pcm_effect_voice 30 (+40 for the start); run_voice3_channel 24;
//   start_pcm_one_shot: rate 70, flags 60, sample registers 96, level 50,
//     gate and release 46, pan 40, key 52, the ADPCM pause 9 x 29;
//   continue_pcm_one_shot: gate and release 48, level 40, volume 36, pitch 44,
//     pan 36, end test 40; set_pcm_drum_volume 82.
#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"

using namespace pcm;

namespace {

// Doubling in a byte drops bit 7, so a level or pan byte can be passed with its shape flag still
// set: 0x85 gives 0x0A, the same entry as number 5.
uint16_t shape_entry(sound_table_index table, uint8_t number) { return table_word(table, uint8_t(number * 2)); }

void write_rate(uint16_t registers, uint16_t rate)
{
    chip_write(registers, uint8_t(rate));
    chip_write(uint16_t(registers + 1), uint8_t(rate >> 8));
}

// The effect is over: its record goes idle.
void end_effect(uint16_t record)
{
    // Sound code 0 is what run_voice3_channel takes for idle, and priority 0 lets an effect of
    // whatever priority take the record.
    set_field8(record, priority, 0);
    set_field8(record, sound_code, 0);
}

} // namespace

// Bit 0x10 of voice_flags tells a running one-shot from a new one. The first pass sets it, keys
// the voice off and starts the sample; later passes go straight to continue_pcm_one_shot.
// track_pointer holds the address of the drum record itself, not of a track that is read step by
// step.
void run_pcm_effect_voice(uint16_t record, uint16_t registers)
{
    z80_cycles(30);
    uint8_t flags = field8(record, voice_flags);
    if (flags & 0x10) {
        continue_pcm_one_shot(record, registers);
        return;
    }
    z80_cycles(40);
    set_field8(record, voice_flags, uint8_t(flags | 0x10));
    write_pcm_key_bits(uint8_t(ram8(pcm_key_bits) & ~voice_key_bit()));
    start_pcm_one_shot(field16(record, track_pointer), record, registers);
}

// Needs pcm_voice_mask already set to voice 3's bits, as the main loop does just before the call,
// because the key bit used further down is the current voice's.
void run_voice3_channel()
{
    z80_cycles(24);
    if (ram8(voice3_channel_record + sound_code) != 0)
        run_pcm_effect_voice(voice3_channel_record, pcm_voice_registers(3));
}

// Reads the drum record in order: rate word, pitch shape number, flags, sample data of 5 or 7
// bytes, level, gate word, release, pan. The record is thus 14 or 16 bytes long. The voice is
// keyed on only at the very end, when the registers hold the new values.
void start_pcm_one_shot(uint16_t drum, uint16_t record, uint16_t registers)
{
    // Every one-shot walks its shapes from their first byte.
    clear_fields(record, level_loop_start, pan_loop_count);
    // A counter of 1 reaches zero at the first decrement in continue_pcm_one_shot, which reloads
    // it from the shape's speed.
    set_field8(record, level_shape_counter, 1);
    set_field8(record, pitch_shape_counter, 1);
    set_field8(record, pan_shape_counter, 1);
    set_field8(record, level_shape_index, 0xFF);
    set_field8(record, pitch_shape_index, 0xFF);
    set_field8(record, pan_shape_index, 0xFF);

    z80_cycles(70);
    uint16_t rate = z80_read_word(drum);
    set_field16(record, note_rate, rate);
    uint8_t shape = z80_read_byte(uint16_t(drum + 2));
    set_field8(record, pitch_shape_number, shape);
    // Shape number 0 means a fixed pitch, and continue_pcm_one_shot then leaves the rate registers
    // alone. Otherwise the pointer must be set before the step, and the offset is read after it.
    // The sum wraps at 16 bits, so an offset of 0xFFFF lowers the rate by one.
    if (shape) {
        set_field16(record, pitch_shape_pointer, shape_entry(table_pcm_shapes_60, shape));
        step_pcm_pitch_shape(record);
        rate = uint16_t(rate + field16(record, pitch_shape_offset));
    }
    write_rate(registers, rate);

    z80_cycles(60);
    uint8_t flags = z80_read_byte(uint16_t(drum + 3));
    // The key and mode bytes are shared by the four voices, so only this voice's high bit is
    // replaced. The mode goes to the chip at once; the key byte is only stored here and is sent
    // with the key writes at the end.
    uint8_t high = voice_high_bit();
    uint8_t keys = uint8_t(ram8(pcm_key_bits) & ~high);
    if (flags & 0x08)
        keys |= high;
    set8(pcm_key_bits, keys);
    uint8_t mode = uint8_t(ram8(pcm_mode_bits) & ~high);
    if (flags & 0x10)
        mode |= high;
    set8(pcm_mode_bits, mode);
    chip_write(0xFA2A, mode);
    set_field8(record, sample_flags, flags);

    z80_cycles(96);
    uint16_t p;
    // Flag values 2 and 3 describe a sample with a tail that repeats. The first play has size s
    // from address b; the tail begins a bytes into it. With a = 0x1000, s = 0x3000 and b = 0x4000
    // the tail is 0x2000 bytes from 0x5000. Register 6 is not rewritten for the tail, so both
    // parts share its value.
    if ((flags & 3) >= 2) {
        uint16_t a = z80_read_word(uint16_t(drum + 4));
        uint16_t s = z80_read_word(uint16_t(drum + 6));
        uint16_t b = z80_read_word(uint16_t(drum + 8));
        set_field16(record, tail_size, uint16_t(s - a));
        set_field16(record, tail_start, uint16_t(b + a));
        chip_write(uint16_t(registers + 2), uint8_t(s));
        chip_write(uint16_t(registers + 3), uint8_t(s >> 8));
        chip_write(uint16_t(registers + 4), uint8_t(b));
        chip_write(uint16_t(registers + 5), uint8_t(b >> 8));
        chip_write(uint16_t(registers + 6), z80_read_byte(uint16_t(drum + 10)));
        p = uint16_t(drum + 11);
    } else {
        // Without a tail the five bytes go to registers 2 to 6 unchanged, and the level byte
        // follows two bytes earlier than in the long form.
        for (int i = 0; i < 5; ++i)
            chip_write(uint16_t(registers + 2 + i), z80_read_byte(uint16_t(drum + 4 + i)));
        p = uint16_t(drum + 9);
    }

    z80_cycles(50);
    set_field8(record, release_attenuation, 0);
    uint8_t level_byte = z80_read_byte(p);
    set_field8(record, level, level_byte);
    // Bit 7 makes the low seven bits a shape number. The level is read back from the record after
    // the step, and continue_pcm_one_shot tests bit 7 there again to keep the shape running.
    if (level_byte & 0x80) {
        set_field16(record, level_shape_pointer, shape_entry(table_pcm_shapes_5e, level_byte));
        step_pcm_level_shape(record);
    }
    uint8_t l = field8(record, level) & 0x7F;
    // A drum note's level is lowered by the track's attenuations, an effect's is written as it is.
    // The release attenuation was zeroed above because set_pcm_drum_volume adds it in.
    chip_write(uint16_t(registers + 7),
               field8(record, voice_flags) & 0x02 ? set_pcm_drum_volume(record, l) : l);

    z80_cycles(46);
    // The gate counts passes, and 0 wraps to 65536 of them. The release byte is split in nibbles:
    // 0x35 adds 5 to the attenuation every 3 passes. The counter of 1 puts the first addition on
    // the very pass in which the gate ends.
    set_field16(record, gate_counter, z80_read_word(uint16_t(p + 1)));
    set_field8(record, release_counter, 1);
    uint8_t release = z80_read_byte(uint16_t(p + 3));
    set_field8(record, release_period, uint8_t(release >> 4));
    set_field8(record, release_step, uint8_t(release & 0x0F));

    z80_cycles(40);
    // A nonzero track_pan keeps the pan already in the record; start_pcm_effect clears it, so
    // effects take the drum record's pan.
    if (field8(record, track_pan) == 0) {
        uint8_t pan_byte = z80_read_byte(uint16_t(p + 4));
        set_field8(record, pan, pan_byte);
        if (pan_byte & 0x80) {
            set_field16(record, pan_shape_pointer, shape_entry(table_pcm_shapes_62, pan_byte));
            step_pcm_pan_shape(record);
        }
    }
    write_pcm_pan(uint8_t(field8(record, pan) & 0x7F));

    z80_cycles(52);
    // The chip gets the byte without the key bit, the voice is given time to stop, and only then
    // is the bit sent set. Without the key-off in between, a voice still keyed on would not see a
    // new key-on.
    keys = uint8_t(ram8(pcm_key_bits) & ~voice_key_bit());
    write_pcm_key_bits(keys);
    set8(pcm_key_bits, uint8_t(keys | voice_key_bit()));
    wait_pcm_voice_stopped();
    if (ram8(pcm_mode_bits) & high)
        for (int i = 0; i < 9; ++i)
            z80_cycles(29);
    chip_write(0xFA28, ram8(pcm_key_bits));
}

// Runs once per pass after the start. The gate and release come first because the volume needs the
// new attenuation, and the end of the sample is tested last.
void continue_pcm_one_shot(uint16_t record, uint16_t registers)
{
    z80_cycles(48);
    uint16_t gate_left = uint16_t(field16(record, gate_counter) - 1);
    set_field16(record, gate_counter, gate_left);
    if (gate_left == 0) {
        // The counter is held at 1, so every later pass comes through this branch again and the
        // release goes on.
        set_field16(record, gate_counter, 1);
        uint8_t p = field8(record, priority), decay = field8(record, priority_decay);
        // During the release the priority falls each pass, which makes the voice easier to take.
        // It stops before going below zero: 5 with a decay of 2 goes 5, 3, 1 and stays at 1.
        if (p >= decay)
            set_field8(record, priority, uint8_t(p - decay));
        uint8_t counter = field8(record, release_counter);
        set_field8(record, release_counter, uint8_t(counter - 1));
        if (counter == 1) {
            // A period of 0 wraps the counter and gives 256 passes between additions.
            set_field8(record, release_counter, field8(record, release_period));
            uint32_t release = field8(record, release_attenuation) + field8(record, release_step);
            set_field8(record, release_attenuation, release > 0x7F ? 0x7F : uint8_t(release));
        }
    }

    z80_cycles(40);
    // Taken before the shape steps, so a level stepped in this pass is heard in the next one.
    uint8_t l = field8(record, level) & 0x7F;
    if (field8(record, level) & 0x80) {
        uint8_t counter = uint8_t(field8(record, level_shape_counter) - 1);
        set_field8(record, level_shape_counter, counter);
        if (counter == 0) {
            set_field8(record, level_shape_counter, field8(record, level_shape_speed));
            step_pcm_level_shape(record);
        }
    }

    z80_cycles(36);
    bool drum = field8(record, voice_flags) & 0x02;
    if (!drum) {
        uint8_t release = field8(record, release_attenuation);
        uint8_t v = uint8_t(l - release);
        // An effect ends as soon as its volume falls below 4, through the release or through its
        // level shape: level 0x20 with a release of 0x1D leaves 3. It is keyed off and its record
        // freed without waiting for the sample's end.
        if (l < release || v < 4 || v >= 0x80) {
            chip_write(uint16_t(registers + 7), 0);
            write_pcm_key_bits(uint8_t(ram8(pcm_key_bits) & ~voice_key_bit()));
            end_effect(record);
            return;
        }
        chip_write(uint16_t(registers + 7), v);
    } else {
        // A drum note that fades to 0 is not ended here, because its record belongs to the music
        // track.
        chip_write(uint16_t(registers + 7), set_pcm_drum_volume(record, l));
    }

    if (field8(record, pitch_shape_number)) {
        z80_cycles(44);
        uint8_t counter = uint8_t(field8(record, pitch_shape_counter) - 1);
        set_field8(record, pitch_shape_counter, counter);
        if (counter == 0) {
            set_field8(record, pitch_shape_counter, field8(record, pitch_shape_speed));
            step_pcm_pitch_shape(record);
        }
        // The offset is always applied to the starting rate, so offsets do not add up from pass to
        // pass.
        write_rate(registers, uint16_t(field16(record, note_rate) + field16(record, pitch_shape_offset)));
    }

    if (field8(record, pan) & 0x80) {
        z80_cycles(36);
        uint8_t counter = uint8_t(field8(record, pan_shape_counter) - 1);
        set_field8(record, pan_shape_counter, counter);
        if (counter == 0) {
            set_field8(record, pan_shape_counter, field8(record, pan_shape_speed));
            step_pcm_pan_shape(record);
        }
        write_pcm_pan(uint8_t(field8(record, pan) & 0x7F));
    }

    z80_cycles(40);
    // The voice's bit in 0xFA29 stays set while the sample plays; the code below runs only once it
    // has ended.
    if ((z80_read_byte(0xFA29) & voice_key_bit()) != 0)
        return;
    switch (field8(record, sample_flags) & 3) {
    case 1:
        break;
    case 2:
    case 3: {
        // The tail replays from its start: keyed off first, so that the
        // chip sees a new key-on.
        uint16_t size = field16(record, tail_size), start = field16(record, tail_start);
        // This happens at each end of the sample, so the tail repeats until the voice is keyed off
        // or restarted.
        chip_write(uint16_t(registers + 2), uint8_t(size));
        chip_write(uint16_t(registers + 3), uint8_t(size >> 8));
        chip_write(uint16_t(registers + 4), uint8_t(start));
        chip_write(uint16_t(registers + 5), uint8_t(start >> 8));
        uint8_t keys = uint8_t(ram8(pcm_key_bits) | voice_key_bit());
        chip_write(0xFA28, uint8_t(keys & ~voice_key_bit()));
        write_pcm_key_bits(keys);
        break;
    }
    default:
        // The chip has already stopped, so only the stored key bit is dropped. An effect frees its
        // record here; a drum note leaves it to the track.
        set8(pcm_key_bits, uint8_t(ram8(pcm_key_bits) & ~voice_key_bit()));
        if (!drum)
            end_effect(record);
        break;
    }
}

// Returns the volume and leaves the register write to the caller. The fade level counts double:
// level 0x60 with attenuations 0x10 and 0x04 and a fade level of 5 gives t = 0x1E and a volume of
// 0x42.
uint8_t set_pcm_drum_volume(uint16_t record, uint8_t level_value)
{
    z80_cycles(82);
    int16_t t = int16_t(((field8(record, attenuation) + field8(record, step_attenuation)) & 0xFF) +
                        field8(record, extra_attenuation) + field16(record, sweep_attenuation) +
                        ((2 * ram8(pcm_fade_level)) & 0xFF) + field8(record, release_attenuation) +
                        ram16(pcm_global_attenuation));
    // The total is signed, so a negative sum raises the volume; the cap at 0x7F keeps a large one
    // from wrapping when it is cut to a byte.
    if (t >= 0x80)
        t = 0x7F;
    uint8_t volume = uint8_t(level_value - uint8_t(t));
    // Volumes below 4 count as silence, the same limit at which continue_pcm_one_shot ends an
    // effect.
    if (level_value < t || volume < 4)
        volume = 0;
    return volume;
}
