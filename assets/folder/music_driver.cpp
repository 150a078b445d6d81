/*
 * Models how the sound driver reads a channel, in order to turn the channel's steps into the bytes
 * it would read. For one step, emit_channel_step sizes each command with driver_command_length,
 * stores it as a chunk and lets apply_driver_command update the model; encode_step then finds the
 * byte whose length under that state fits the time to the next step. Steps must be passed in
 * order, because lengths, pitches and read addresses depend on the commands before them. The
 * transposition in song_model is separate from the channel's own and is added to it for pitches.
 */
#include "assets/folder/music_driver.h"

#include "assets/folder/music_compiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The functions here get the failure text as a bare pointer, so a caller's buffer must hold at
// least this many bytes.
constexpr size_t failure_size = 300;

bool refuse(char* failure, const char* format, unsigned value)
{
    std::snprintf(failure, failure_size, format, value);
    return false;
}

const char* hangs = "%02X hangs the driver (E7/E8 go back to the same byte)";

} // namespace

// Leaves an empty list that can be filled again.
void free_chunk_list(chunk_list& list)
{
    std::free(list.chunks);
    free_byte_buffer(list.bytes);
    list = {};
}

// The length depends on the chip, on the next byte and on open loops, so the model must be in the
// state it has just before this command. At least one byte must be given; count says how many may
// be looked at.
uint32_t driver_command_length(const channel_model& model, const uint8_t* bytes, uint32_t count, char* failure)
{
    const uint8_t first = bytes[0];
    const bool ym = model.chip == chip_ym2151;
    const bool has_next = count >= 2;
    const uint8_t next = has_next ? bytes[1] : 0;
    // These commands choose their length by the next byte, so without one there is no answer.
    if ((first == 0xE0 || first == 0xE5 || (first == 0xE9 && ym)) && !has_next) {
        refuse(failure, "%02X with no byte after it", first);
        return 0;
    }
    switch (first) {
    case 0xD8: case 0xDA: case 0xDB: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xEB: case 0xEC: case 0xED:
        return 2;
    case 0xDC: return ym ? 3 : 2;
    case 0xE0:
        if (ym)
            return next == 0 ? 7 : 5;
        // On this chip a second byte of 23 has high nibble 2 and makes 3 bytes; 03 has high nibble
        // 0 and makes 5.
        return (next >> 4) ? 3 : 5;
    case 0xE5: return next ? 3 : 2;
    case 0xE6: case 0xEA: return ym ? 2 : 1;
    case 0xE7:
        if (ym) {
            refuse(failure, hangs, first);
            return 0;
        }
        return 2;
    case 0xE8: case 0xD9:
        if (ym) {
            refuse(failure, hangs, first);
            return 0;
        }
        return 1;
    case 0xE9:
        if (ym)
            return next ? 6 : 2;
        return 1;
    case 0xEE:
        std::snprintf(failure, failure_size,
                      "EE (a loop with a pitch sweep) in a song: no song has one, the model has not");
        return 0;
    case 0xEF: case 0xF9: case 0xFC: case 0xFD: return 3;
    // With no loop open the byte stands alone as the loop's start. With one open it is the loop's
    // end and a pass count follows.
    case 0xFA: return model.loop_start[0] ? 2 : 1;
    case 0xFB: return model.loop_start[1] ? 2 : 1;
    case 0xFE: {
        // This is the count the FE will have once applied. The second FE belongs to the command at
        // an odd count above 1: with 2 counted so far this is 3, so FE FE is read as one command
        // of 2 bytes.
        unsigned counter = (model.repeat_counter + 1u) & 0xFF;
        return (has_next && next == 0xFE && counter % 2 == 1 && counter > 1) ? 2 : 1;
    }
    default: return 1; // D0-D7, DD, DE, DF, F0-F8, FF
    }
}

// Expects the length that driver_command_length gave, as operands such as the third byte of F9 are
// read without a check. The next read defaults to the byte after the command; jumps, loops and
// repeats replace it.
bool apply_driver_command(channel_model& model, uint32_t read_address, const uint8_t* bytes, uint32_t count,
                          uint32_t* next_read, song_model& song, char* failure)
{
    const uint8_t first = bytes[0];
    const bool ym = model.chip == chip_ym2151;
    const uint8_t second = count >= 2 ? bytes[1] : 0;
    *next_read = read_address + count;
    auto set_unit = [&model](uint8_t unit) {
        model.unit = unit;
        model.unit_set = true;
        // Three ticks a unit until DD changes it, kept in 8 bits: unit 6 gives 18, while unit 86
        // gives 258, which wraps to 2.
        model.ticks_a_unit = uint8_t(3 * unit);
    };
    switch (first) {
    case 0xFF: model.alive = false; return true;
    // The address has its low byte first: F9 34 12 goes on at 1234.
    case 0xF9: *next_read = uint32_t(bytes[2]) << 8 | bytes[1]; return true;
    case 0xFA: case 0xFB: {
        int loop = first - 0xFA;
        // A start address of 0 means that no loop is open; FA and FB have separate slots, so one
        // can run inside the other.
        if (!model.loop_start[loop]) {
            model.loop_start[loop] = read_address;
            model.loop_counter[loop] = 0;
        } else if (count >= 2) {
            model.loop_counter[loop] = uint8_t(model.loop_counter[loop] + 1);
            // With a pass count of 2, the first arrival counts 1 and goes back to the byte after
            // the start mark, and the second counts 2 and goes on, so the body is read twice. A
            // pass count of 0 is met when the 8-bit counter wraps, after 256 passes.
            if (model.loop_counter[loop] == second)
                model.loop_start[loop] = 0;
            else
                *next_read = model.loop_start[loop] + 1;
        }
        return true;
    }
    // One mark serves as start, first ending and end. In FE A FE B FE C the counts 1 and 2 go on,
    // 3 goes back to A, and 4, met after A, skips B to C: A B A C is read.
    case 0xFE: {
        model.repeat_counter = uint8_t(model.repeat_counter + 1);
        unsigned counter = model.repeat_counter;
        if (counter == 1) {
            model.repeat_start = read_address;
        } else if (counter % 2 == 0) {
            // 2 goes on; 4, 6, ... (and 0, which is 256) go to the repeat's end.
            if (counter != 2)
                *next_read = model.repeat_end;
        } else {
            // The doubled FE closes the repeat: the next mark wraps the count to 0 and jumps to
            // the end, and the one after it counts 1 and opens a new repeat. After a single FE the
            // count goes on to 5, which would return to the same start.
            if (count >= 2)
                model.repeat_counter = 255;
            model.repeat_end = read_address + count;
            *next_read = model.repeat_start + 1;
        }
        return true;
    }
    case 0xFC: case 0xFD:
        std::snprintf(failure, failure_size, "%04X: %02X (a call) in a song: no song has one, the model has not",
                      read_address, first);
        return false;
    case 0xDD:
        // Toggles between one and three ticks for each step of the unit: after unit 6 gave 18, DD
        // gives 6 and another DD gives 18 again.
        if (model.unit_set && model.ticks_a_unit == model.unit)
            model.ticks_a_unit = uint8_t(3 * model.unit);
        else
            model.ticks_a_unit = model.unit;
        model.unit_set = true;
        return true;
    // Stays pending until encode_step uses it on the next step.
    case 0xDE: model.flags |= 0x20; return true;
    case 0xDF:
        // A second DF undoes the first by restoring the saved ticks and stopping the period.
        if (model.has_saved_ticks) {
            model.period = 0;
            model.ticks_a_unit = model.saved_ticks;
            model.has_saved_ticks = false;
        } else {
            model.saved_ticks = model.ticks_a_unit;
            model.has_saved_ticks = true;
            // Half of an odd number loses a half tick, which the period makes up by skipping
            // ticks. With 9 ticks a unit the period is 9 and the halved unit 4: 9 real ticks hold
            // 8 counted ones, or two units.
            if (model.ticks_a_unit & 1) {
                model.period = model.ticks_a_unit;
                model.countdown = uint8_t(model.ticks_a_unit - 1);
            }
            model.ticks_a_unit = uint8_t(model.ticks_a_unit / 2);
        }
        return true;
    case 0xE2: set_unit(second); return true;
    case 0xEC: {
        // Bits 4 and 5 pick an octave step, the low nibble adds semitones, bit 7 negates and bit 6
        // makes it the song's. If step 1 is 12, the operand 93 gives 12 + 3 = 15, stored negated
        // as 241 for this channel; pitches are added modulo 256, so that acts as minus 15.
        uint8_t t = uint8_t(model.octave_steps[(second >> 4) & 3] + (second & 0xF));
        if (second & 0x80)
            t = uint8_t(-t);
        if (second & 0x40)
            song.transposition = t;
        else
            model.transposition = t;
        return true;
    }
    default: break;
    }
    if (ym) {
        if (first == 0xE0)
            set_unit(second == 0 ? bytes[3] : second);
        else if (first == 0xE1)
            model.flags = second;
        else if (first >= 0xF0 && first <= 0xF7) {
            model.octave = model.octave_steps[first & 7];
            model.octave_set = true;
        }
        return true;
    }
    if (first == 0xE0) {
        // The high nibble decides between melody and drum kit: 06 clears the flags and sets unit
        // 6, while 23 picks drum kit 1 with unit 3.
        if ((second >> 4) == 0) {
            model.flags = 0;
            set_unit(second);
        } else {
            model.octave = uint8_t((second >> 4) - 1);
            model.flags |= 0x02;
            set_unit(second & 0xF);
        }
    } else if (first == 0xE1 && second != 0) {
        model.octave = uint8_t(second - 1);
        model.octave_set = true;
        model.flags |= 0x02;
    } else if (first >= 0xF0 && first <= 0xF6) {
        // The same byte picks a drum kit or an octave by the flag: F3 gives kit 2 or 36 semitones.
        model.octave = (model.flags & 0x02) ? uint8_t((first & 0xF) - 1) : uint8_t((first & 0xF) * 12);
        model.octave_set = true;
    }
    return true;
}

namespace {

// The length in ticks of a note, rest or tie byte sequence, by the model's flags.
uint32_t candidate_length(const channel_model& model, const uint8_t* bytes, uint32_t count)
{
    const uint32_t low = bytes[count - 1] & 0xF;
    // A low nibble of 0 stands for 16 units, and each byte before the last adds 16: a two-byte tie
    // ending in 4 has 16 + 4 = 20 units.
    const uint32_t units = 16 * (count - 1) + (low ? low : 16);
    uint32_t length;
    if (model.flags & 0x20) {
        // A short step counts three ticks a unit whatever unit is set, so a low nibble of 4 makes
        // 12 ticks.
        length = model.chip == chip_ym2151 ? 3 * low : (3 * units) % 256;
    } else {
        uint32_t u = units % 256;
        length = (u ? u : 256) * model.ticks_a_unit;
        if (model.flags & 0x40)
            length = (length - model.remembered_length) % 65536;
    }
    // A result of 0 stands for 65,536 ticks, so no byte gives a step without time.
    return length ? length : 65536;
}

} // namespace

// Changes the model only on success, when the short-step flags move on; the output can already be
// written when it fails. The output needs room for at least one byte, also for steps that are no
// ties.
bool encode_step(channel_model& model, int kind, uint64_t counted_ticks, int note, const uint8_t* tie,
                 uint32_t tie_count, const song_model& song, uint8_t* out, uint32_t* out_count, size_t out_size,
                 char* failure)
{
    int nibble = 0;
    if (note >= 0) {
        // A step without a note keeps nibble 0, which is why the search for a key starts at 1.
        nibble = -1;
        const bool drum_kit = model.flags & 0x02;
        for (int n = 1; n <= 15 && nibble < 0; ++n) {
            if (drum_kit) {
                // In a drum kit the nibbles 1 to 15 stand for the keys 35 to 49, with no octave or
                // transposition.
                if (note == n + 34)
                    nibble = n;
                continue;
            }
            // The sum wraps at 256 so that negated transpositions work: 241 + 1 + 36 = 278 becomes
            // 22, which is key 33. The sums of the 15 nibbles differ, so at most one fits.
            int p = (song.transposition + model.transposition + n + model.octave) % 256;
            bool in_range = model.chip == chip_ym2151 ? (p >= 2 && p <= 97) : (p >= 1 && p <= 96);
            if (in_range && note == p + 11)
                nibble = n;
        }
        if (nibble < 0) {
            if (drum_kit)
                std::snprintf(failure, failure_size, "no pitch nibble gives the key %d (drum kit %u)", note,
                              unsigned(model.octave));
            else
                std::snprintf(failure, failure_size,
                              "no pitch nibble gives the key %d (octave %u, transpositions %u and %u)", note,
                              unsigned(model.octave), unsigned(model.transposition), unsigned(song.transposition));
            return false;
        }
    }
    // Without a unit the ticks a unit mean nothing, and no length could be worked out.
    if (!model.unit_set) {
        std::snprintf(failure, failure_size, "a step before the track sets its unit (E0 or E2)");
        return false;
    }
    uint8_t chosen[1] = {0};
    int matches = 0;
    uint32_t chosen_length = 0;
    if (kind == step_tie) {
        bool good = tie_count >= 2 && tie_count <= out_size;
        for (uint32_t i = 0; good && i + 1 < tie_count; ++i)
            good = tie[i] == 0xD9;
        if (!good) {
            std::snprintf(failure, failure_size, "a tie's bytes ('H') are D9s and then a byte");
            return false;
        }
        std::memcpy(out, tie, tie_count);
        // The given last byte supplies the length and the note found above the pitch: D9 04 with
        // nibble 3 becomes D9 34. Its length is then checked, not searched for.
        out[tie_count - 1] = uint8_t(nibble << 4 | (tie[tie_count - 1] & 0xF));
        chosen_length = candidate_length(model, out, tie_count);
        matches = chosen_length == counted_ticks ? 1 : 0;
        *out_count = tie_count;
    } else {
        // Tries the 16 low nibbles and counts the fits, so that an ambiguous length is refused and
        // not settled by the first fit. With 0 ticks a unit, for example, they all come to 65,536.
        for (int k = 0; k < 16; ++k) {
            uint8_t candidate = uint8_t(nibble << 4 | k);
            uint32_t length = candidate_length(model, &candidate, 1);
            if (length == counted_ticks) {
                if (!matches++) {
                    chosen[0] = candidate;
                    chosen_length = length;
                }
            }
        }
        out[0] = chosen[0];
        *out_count = 1;
    }
    if (matches != 1) {
        std::snprintf(failure, failure_size, "%s of this channel's makes a step count %llu ticks (unit %u)",
                      matches ? "more than one length" : "no length", (unsigned long long)counted_ticks,
                      unsigned(model.ticks_a_unit));
        return false;
    }
    // Turns the pending flag into the one for the step after, with the length that step must give
    // up. An ordinary step clears that flag, so the subtraction happens once.
    if (model.flags & 0x20) {
        model.flags = uint8_t((model.flags & ~0x20) | 0x40);
        model.remembered_length = chosen_length;
    } else {
        model.flags &= uint8_t(~0x40);
    }
    return true;
}

namespace {

bool add_chunk(chunk_list& chunks, uint32_t address, const uint8_t* bytes, uint32_t count, int channel,
               long long tick)
{
    if (!grow_array(chunks.chunks, chunks.capacity, chunks.count + 1))
        return false;
    // Keeps an offset, not a pointer, because the byte pool can move when it grows.
    size_t first = chunks.bytes.size;
    if (!append_bytes(chunks.bytes, bytes, count))
        return false;
    // Counted last, so a failed append leaves no chunk that refers to missing bytes.
    chunks.chunks[chunks.count++] = {address, first, count, channel, tick};
    return true;
}

} // namespace

bool emit_channel_step(chunk_list& chunks, channel_model& model, const song_channel& channel, size_t step_index,
                       int channel_index, song_model& song, const char* song_name)
{
    char* message = music_message();
    const channel_step& step = channel.steps[step_index];
    char context[160];
    std::snprintf(context, sizeof context, "%s channel %d, tick %lld", model.chip == chip_ym2151 ? "fm" : "pcm",
                  model.number, (long long)step.tick);
    char failure[failure_size];
    // Puts the song, channel and tick before the text, so the text passed must not lie in the
    // message buffer itself.
    auto fail = [&](const char* text) {
        std::snprintf(message, 512, "%s: %s: %s", song_name, context, text);
        return false;
    };
    if (!model.alive)
        return fail("a read after the channel's end");
    for (size_t c = 0; c < step.command_count; ++c) {
        const song_command& command = channel.commands[step.first_command + c];
        const uint8_t* given = channel.command_bytes.bytes + command.first_byte;
        // Bytes below D0 are notes and rests and D9 belongs to a tie; encode_step writes those, so
        // they are refused as commands.
        if (command.length == 0 || given[0] < 0xD0 || given[0] == 0xD9) {
            char text[failure_size] = "nothing";
            size_t used = 0;
            for (uint32_t i = 0; i < command.length && used + 4 < sizeof text; ++i)
                used += size_t(std::snprintf(text + used, sizeof text - used, i ? " %02X" : "%02X", given[i]));
            // The cut leaves 16 bytes for the words after the list and the closing 0.
            std::snprintf(failure, sizeof failure, "%.*s is no command", int(sizeof failure) - 16, text);
            return fail(failure);
        }
        uint8_t jump[3];
        const uint8_t* bytes = given;
        uint32_t count = command.length;
        // The place was resolved beforehand and is written low byte first, as apply_driver_command
        // reads it back; given bytes after the F9 are not used.
        if (given[0] == 0xF9) {
            jump[0] = 0xF9;
            jump[1] = uint8_t(command.jump_address);
            jump[2] = uint8_t(command.jump_address >> 8);
            bytes = jump;
            count = 3;
        }
        uint32_t wanted = driver_command_length(model, bytes, count, failure);
        if (wanted == 0)
            return fail(failure);
        // With a different count the driver's next read would start inside this command or past
        // the following one's first byte.
        if (wanted != count) {
            std::snprintf(failure, sizeof failure, "the command %02X has %u bytes; the driver reads %u here",
                          bytes[0], count, wanted);
            return fail(failure);
        }
        // Stored before the command is applied, while the read address is still that of its first
        // byte.
        if (!add_chunk(chunks, model.read_address, bytes, count, channel_index, step.tick)) {
            std::strcpy(message, "no memory for the music");
            return false;
        }
        uint32_t next = 0;
        if (!apply_driver_command(model, model.read_address, bytes, count, &next, song, failure))
            return fail(failure);
        if (!model.alive)
            break;
        model.read_address = next;
    }
    // After FF nothing more is read, so it may close a group of bare commands but not come before
    // a note, rest or tie.
    if (!model.alive)
        return step.kind == step_commands ? true : fail("a step after the channel's FF");
    if (step.kind == step_commands)
        return fail("commands with no step after them");
    if (step.kind == step_end) {
        // Adds no byte of its own: the channel ends at the address where its commands led.
        model.alive = false;
        return true;
    }
    if (step_index + 1 >= channel.step_count)
        return fail("no step after it says how long it is");
    // A step lasts until the next one's tick. If both share a tick the count stays 0, which no
    // byte encodes, so encode_step refuses it.
    const int64_t ticks = channel.steps[step_index + 1].tick - step.tick;
    uint64_t counted = 0;
    // No step of more than 65,536 counted ticks has a length: a longer one is
    // refused by its encoding without walking the period through it.
    for (int64_t t = 0; t < ticks; ++t) {
        // Without a period the remaining ticks count in one go.
        if (model.period == 0 || ticks > 0x40000) {
            counted += uint64_t(ticks - t);
            break;
        }
        model.countdown = uint8_t(model.countdown - 1);
        // With period 9 and a countdown of 8, the eighth tick is skipped and the countdown
        // restarts at 9; it carries over into the next step.
        if (model.countdown == 0) {
            model.countdown = model.period;
            // A last tick that is skipped would give the same count as a step one tick shorter, so
            // the bytes could not tell the two apart.
            if (t == ticks - 1) {
                std::snprintf(failure, sizeof failure, "a step of %lld ticks ends on one the period skips",
                              (long long)ticks);
                return fail(failure);
            }
            continue;
        }
        ++counted;
    }
    // The pool can be null, and an offset must not be added to a null pointer.
    const uint8_t* tie = channel.command_bytes.bytes ? channel.command_bytes.bytes + step.tie_first_byte : nullptr;
    uint8_t encoded[4096];
    uint32_t encoded_count = 0;
    if (step.kind == step_tie && step.tie_length > sizeof encoded)
        return fail("a tie's bytes ('H') are D9s and then a byte");
    if (!encode_step(model, step.kind, counted, step.note, tie, step.tie_length, song, encoded, &encoded_count,
                     sizeof encoded, failure))
        return fail(failure);
    if (!add_chunk(chunks, model.read_address, encoded, encoded_count, channel_index, step.tick)) {
        std::strcpy(message, "no memory for the music");
        return false;
    }
    // Moved on after the chunk is stored, so the next step's commands start right behind this one.
    model.read_address += encoded_count;
    return true;
}
