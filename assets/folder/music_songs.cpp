// Songs of the music compiler: a MIDI file's tracks become the driver's
// channels; the song's header, its song-table entries and the channels'
// bytes are placed.
#include "assets/folder/music_compiler.h"
#include "assets/folder/music_driver.h"

#include "assets/assets_paths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes into the shared message buffer, where a later message replaces an earlier one, and
// returns false so that a caller can report and give up in one statement.
bool fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(music_message(), 512, format, arguments);
    va_end(arguments);
    return false;
}

constexpr size_t context_size = 240;

// A 'U' event, kept until the channels' bytes are placed. Its payload is a place's name, a zero
// and the bytes, borrowed from the MIDI event.
struct song_bytes_event {
    const uint8_t* payload;
    uint32_t length;
    char context[context_size];
};

// What the tracks of one song add up to. The names and arrays are owned and freed by free_song;
// codes points into an 'N' event, so the tracks have to outlive its use.
struct song_record {
    char* header_name;
    char header_context[context_size];
    const uint8_t* codes;
    uint32_t code_count;
    bool has_header;
    song_bytes_event* extras;
    size_t extra_count;
    size_t extra_capacity;
    song_channel* channels;
    size_t channel_count;
    size_t channel_capacity;
};

// The channel counts of the four song layouts (YM2151, VP7330).
const int song_layouts[4][2] = {{6, 2}, {7, 3}, {8, 3}, {8, 4}};

// Returns null when memory runs out; the caller frees the copy. The length leaves out the
// terminator.
char* copy_name(const uint8_t* bytes, size_t length)
{
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (text) {
        std::memcpy(text, bytes, length);
        text[length] = 0;
    }
    return text;
}

void free_channel(song_channel& channel)
{
    std::free(channel.start_name);
    free_byte_buffer(channel.command_bytes);
    std::free(channel.commands);
    std::free(channel.steps);
    channel = {};
}

void free_song(song_record& song)
{
    std::free(song.header_name);
    std::free(song.extras);
    for (size_t i = 0; i < song.channel_count; ++i)
        free_channel(song.channels[i]);
    std::free(song.channels);
    song = {};
}

bool no_memory() { return fail("no memory for the music"); }

// A driver event's step: the last step when it has this tick, else a new one.
bool step_for(song_channel& channel, long long tick, channel_step** step)
{
    // Comparing with the last step alone relies on events coming in tick order; compile_song sorts
    // each track before it is read.
    if (channel.step_count && channel.steps[channel.step_count - 1].tick == tick) {
        *step = &channel.steps[channel.step_count - 1];
        return true;
    }
    // Commands belong to a note, rest, tie or end at their own tick. A new tick while the last
    // step still holds commands alone means nothing followed them.
    if (channel.step_count && channel.steps[channel.step_count - 1].kind == step_commands)
        return fail("%s, tick %lld: commands with no step after them", channel.context,
                    (long long)channel.steps[channel.step_count - 1].tick);
    if (!grow_array(channel.steps, channel.step_capacity, channel.step_count + 1))
        return no_memory();
    channel.steps[channel.step_count] = {tick, channel.command_count, 0, step_commands, -1, 0, 0, -1};
    *step = &channel.steps[channel.step_count++];
    return true;
}

// Turns one track into a channel with one step a tick: first any commands, then a note, rest, tie
// or end. A track with neither an 'S' nor driver events adds no channel and still succeeds. On
// failure the half-built channel is freed here, and what the song already holds is left to
// compile_song.
bool read_song_track(song_record& song, const midi_track& track, const char* file_name, size_t track_index)
{
    song_channel channel = {};
    channel.sounding = -1;
    std::snprintf(channel.context, sizeof channel.context, "%s, track %zu", file_name, track_index + 1);
    bool ok = true;
    for (size_t e = 0; ok && e < track.count; ++e) {
        const midi_event& event = track.events[e];
        const long long tick = (long long)event.tick;
        // Only a Note Off for the sounding pitch counts. It has to come before a Note On at the
        // same tick, or the new note is refused.
        if (event.kind == midi_note_off) {
            if (channel.sounding >= 0 && channel.steps[channel.sounding].note == event.note) {
                channel.steps[channel.sounding].end_tick = tick;
                channel.sounding = -1;
            }
            continue;
        }
        char letter = 0;
        const uint8_t* payload = nullptr;
        uint32_t length = 0;
        if (event.kind == midi_meta) {
            // The events meant for this compiler are sequencer-specific metas (7F) whose data are
            // 7D, a letter and the payload; five bytes of data leave a payload of three. Other
            // metas are passed over.
            if (event.meta_type != 0x7F || event.length < 2 || event.data[0] != 0x7D)
                continue;
            letter = char(event.data[1]);
            payload = event.data + 2;
            length = event.length - 2;
            // strchr also finds the string's closing zero, so a zero letter needs its own test.
            if (!std::strchr("SNUCRHZ", letter) || !letter)
                continue;
        }
        // These two count in a track without a start too. In a 6-byte payload with its zero at
        // index 3, the name has 3 characters and 6 - 3 - 1 = 2 bytes follow.
        if (letter == 'N' || letter == 'U') {
            const void* zero = std::memchr(payload, 0, length);
            if (!zero) {
                ok = fail("%s, tick %lld: %s event with no place", channel.context, tick,
                          letter == 'N' ? "an 'N'" : "a 'U'");
                break;
            }
            size_t name_length = size_t(static_cast<const uint8_t*>(zero) - payload);
            if (letter == 'N') {
                std::free(song.header_name);
                song.header_name = copy_name(payload, name_length);
                if (!song.header_name) {
                    ok = no_memory();
                    break;
                }
                std::snprintf(song.header_context, sizeof song.header_context, "%s, tick %lld", channel.context,
                              tick);
                song.codes = payload + name_length + 1;
                song.code_count = uint32_t(length - name_length - 1);
                song.has_header = true;
            } else {
                if (!grow_array(song.extras, song.extra_capacity, song.extra_count + 1)) {
                    ok = no_memory();
                    break;
                }
                // compile_song_record looks for the payload's zero again and does not test the
                // result; it relies on the check above.
                song_bytes_event& extra = song.extras[song.extra_count++];
                extra.payload = payload;
                extra.length = length;
                std::snprintf(extra.context, sizeof extra.context, "%s, tick %lld", channel.context, tick);
            }
            continue;
        }
        if (letter == 'S') {
            std::free(channel.start_name);
            channel.start_name = copy_name(payload, length);
            if (!channel.start_name) {
                ok = no_memory();
                break;
            }
            channel.started = true;
            continue;
        }
        // A note on, or C, R, H, Z: a driver event.
        if (!channel.started) {
            ok = fail("%s, tick %lld: the driver's events come before its start ('S')", channel.context, tick);
            break;
        }
        if (channel.ended) {
            ok = fail("%s, tick %lld: an event after the channel's end", channel.context, tick);
            break;
        }
        // The pointer serves this event only, as the steps array may move when it grows;
        // channel.sounding keeps an index for that reason.
        channel_step* step = nullptr;
        if (!step_for(channel, tick, &step)) {
            ok = false;
            break;
        }
        if (event.kind == midi_note_on) {
            // A note may close a tick's commands or join a tie that has no note yet. The joined
            // step stays a tie, so 'H' must come before the Note On; after it, the check below
            // refuses 'H'.
            if (step->kind != step_commands && !(step->kind == step_tie && step->note < 0)) {
                ok = fail("%s, tick %lld: a second step at a tick", channel.context, tick);
                break;
            }
            if (channel.sounding >= 0) {
                ok = fail("%s, tick %lld: a note starts before the one at tick %lld ends", channel.context, tick,
                          (long long)channel.steps[channel.sounding].tick);
                break;
            }
            if (step->kind == step_commands)
                step->kind = step_note;
            step->note = event.note;
            channel.sounding = (long long)(step - channel.steps);
            continue;
        }
        if (step->kind != step_commands) {
            ok = fail("%s, tick %lld: an event after the tick's step", channel.context, tick);
            break;
        }
        if (letter == 'C') {
            // Every command holds at least one byte; compile_song_record reads the first without
            // asking.
            if (length == 0) {
                ok = fail("%s, tick %lld: a command with no bytes", channel.context, tick);
                break;
            }
            if (!grow_array(channel.commands, channel.command_capacity, channel.command_count + 1)) {
                ok = no_memory();
                break;
            }
            // An offset is kept, not a pointer, because the byte buffer may move as it grows.
            size_t first = channel.command_bytes.size;
            if (!append_bytes(channel.command_bytes, payload, length)) {
                ok = no_memory();
                break;
            }
            channel.commands[channel.command_count++] = {first, length, 0};
            ++step->command_count;
            // FF ends the channel by itself, so its step may stay commands alone; the check after
            // the loop lets that pass.
            if (payload[0] == 0xFF)
                channel.ended = true;
        } else if (letter == 'R') {
            step->kind = step_rest;
        } else if (letter == 'H') {
            size_t first = channel.command_bytes.size;
            if (!append_bytes(channel.command_bytes, payload, length)) {
                ok = no_memory();
                break;
            }
            step->kind = step_tie;
            step->tie_first_byte = first;
            step->tie_length = length;
        } else if (letter == 'Z') {
            step->kind = step_end;
            channel.ended = true;
        }
    }
    if (ok && channel.started && channel.step_count &&
        channel.steps[channel.step_count - 1].kind == step_commands && !channel.ended)
        ok = fail("%s, tick %lld: commands with no step after them", channel.context,
                  (long long)channel.steps[channel.step_count - 1].tick);
    if (ok && channel.started) {
        if (!grow_array(song.channels, song.channel_capacity, song.channel_count + 1)) {
            ok = no_memory();
        } else {
            // The struct is copied with its pointers, so the song now owns the arrays and this
            // return must skip free_channel.
            song.channels[song.channel_count++] = channel;
            return true;
        }
    }
    free_channel(channel);
    return ok;
}

bool resolve_place(const char* name, const char* context, uint32_t* address)
{
    const music_services* services = current_music_services();
    if (!services->resolve(services->user, name, address))
        return fail("%s: no place is named %s", context, name);
    return true;
}

struct channel_read {
    long long tick;
    int channel;
    size_t step;
};

// Merges the steps of all channels by tick and emits them one by one, each channel with its own
// model, all with the same song model. If a step fails, the chunks are freed here; on success the
// caller frees them.
bool compile_channels(song_channel* channels, size_t count, const uint32_t* starts, const char* file_name,
                      int ym_channels, const uint8_t* octave_steps, song_model& song, chunk_list& chunks)
{
    // Twelve is the largest layout, 8 + 4, and the caller has already matched the count to a
    // layout.
    channel_model models[12];
    for (size_t i = 0; i < count; ++i) {
        models[i] = {};
        models[i].chip = int(i) < ym_channels ? chip_ym2151 : chip_vp7330;
        models[i].number = int(i) < ym_channels ? int(i) : int(i) - ym_channels;
        models[i].read_address = starts[i];
        models[i].alive = true;
        std::memcpy(models[i].octave_steps, octave_steps, 8);
    }
    song.transposition = 0;
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += channels[i].step_count;
    // malloc(0) may return null, which would pass for a lack of memory, so at least one entry is
    // asked for.
    channel_read* reads = static_cast<channel_read*>(std::malloc((total ? total : 1) * sizeof(channel_read)));
    if (!reads)
        return no_memory();
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
        for (size_t s = 0; s < channels[i].step_count; ++s)
            reads[n++] = {(long long)channels[i].steps[s].tick, int(i), s};
    // No two entries compare equal, so the order is fixed. With steps at ticks 0 and 48 in channel
    // 0, and 0 and 24 in channel 1, the channels are read in the order 0, 1, 1, 0.
    std::sort(reads, reads + n, [](const channel_read& a, const channel_read& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.channel != b.channel)
            return a.channel < b.channel;
        return a.step < b.step;
    });
    bool ok = true;
    for (size_t r = 0; ok && r < n; ++r)
        ok = emit_channel_step(chunks, models[reads[r].channel], channels[reads[r].channel], reads[r].step,
                               reads[r].channel, song, file_name);
    std::free(reads);
    if (!ok)
        free_chunk_list(chunks);
    return ok;
}

// Checks the layout, ticks, jumps and note ends before placing anything. The header goes first,
// then the table entries, the channels' bytes and the 'U' bytes; a failure among these leaves the
// earlier ones placed.
bool compile_song_record(song_record& song, const midi_track* tracks, size_t track_count, uint16_t division,
                         const char* file_name)
{
    for (size_t t = 0; t < track_count; ++t)
        if (!read_song_track(song, tracks[t], file_name, t))
            return false;
    if (!song.has_header)
        return fail("%s: no 'N' event says its song header", file_name);
    // The layouts' totals are 8, 10, 11 and 12, all different, so the count alone picks one: 11
    // channels give layout 2. Track order decides which channels are the YM2151's: they come
    // first.
    int layout = -1;
    for (int l = 0; l < 4 && layout < 0; ++l)
        if (size_t(song_layouts[l][0] + song_layouts[l][1]) == song.channel_count)
            layout = l;
    if (layout < 0)
        return fail("%s: %zu tracks with a start ('S'); no layout has that many", file_name, song.channel_count);
    uint32_t starts[12];
    for (size_t c = 0; c < song.channel_count; ++c) {
        char context[context_size + 16];
        std::snprintf(context, sizeof context, "%s, its start", song.channels[c].context);
        if (!resolve_place(song.channels[c].start_name, context, &starts[c]))
            return false;
    }
    // The driver's ticks a quarter note: 12 times the first channel's first unit.
    uint64_t driver_quarter = 96;
    const song_channel& first = song.channels[0];
    bool found = false;
    // The first E2 or E0 command that fits decides, and 96 stands when there is none. E2 08 gives
    // 12 * 8 = 96, E0 06 gives 72, and E0 00 with a fourth byte of 04 gives 48.
    for (size_t s = 0; s < first.step_count && !found; ++s)
        for (size_t c = 0; c < first.steps[s].command_count && !found; ++c) {
            const song_command& command = first.commands[first.steps[s].first_command + c];
            const uint8_t* bytes = first.command_bytes.bytes + command.first_byte;
            if (bytes[0] == 0xE2 && command.length >= 2) {
                driver_quarter = 12u * bytes[1];
                found = true;
            } else if (bytes[0] == 0xE0 && command.length >= 2 && bytes[1] != 0) {
                driver_quarter = 12u * bytes[1];
                found = true;
            } else if (bytes[0] == 0xE0 && command.length >= 4 && bytes[1] == 0) {
                driver_quarter = 12u * bytes[3];
                found = true;
            }
        }
    for (size_t c = 0; c < song.channel_count; ++c) {
        song_channel& channel = song.channels[c];
        auto scale = [&](int64_t* tick) {
            // 128 bits keep a large tick from overflowing the product. With a division of 480 and
            // a quarter of 96, tick 240 becomes 48, while 241 leaves a remainder of 96 and is
            // refused, not rounded.
            unsigned __int128 product = (unsigned __int128)uint64_t(*tick) * driver_quarter;
            if (product % division)
                return fail("%s: the tick %lld is no whole driver's tick", channel.context, (long long)*tick);
            *tick = int64_t(uint64_t(product / division));
            return true;
        };
        // All ticks are converted before the next loop, which compares a note's end with the
        // following step's tick. Its messages therefore give driver ticks, not MIDI ticks.
        for (size_t s = 0; s < channel.step_count; ++s) {
            if (!scale(&channel.steps[s].tick))
                return false;
            if (channel.steps[s].end_tick >= 0 && !scale(&channel.steps[s].end_tick))
                return false;
        }
        for (size_t s = 0; s < channel.step_count; ++s) {
            channel_step& step = channel.steps[s];
            char context[context_size + 32];
            std::snprintf(context, sizeof context, "%s, tick %lld", channel.context, (long long)step.tick);
            for (size_t k = 0; k < step.command_count; ++k) {
                song_command& command = channel.commands[step.first_command + k];
                const uint8_t* bytes = channel.command_bytes.bytes + command.first_byte;
                // F9 is followed by the name of the place to jump to; its address is looked up
                // here and kept in jump_address.
                if (bytes[0] != 0xF9)
                    continue;
                char* name = copy_name(bytes + 1, command.length - 1);
                if (!name)
                    return no_memory();
                bool resolved = resolve_place(name, context, &command.jump_address);
                std::free(name);
                if (!resolved)
                    return false;
            }
            const bool has_note = step.kind == step_note || (step.kind == step_tie && step.note >= 0);
            if (!has_note)
                continue;
            if (step.end_tick < 0)
                return fail("%s, tick %lld: the note has no Note Off", channel.context, (long long)step.tick);
            // A note must last exactly until the channel's next step, so a silence needs its own
            // rest. A note ending at 48 passes when the next step is at 48 and fails when it is at
            // 60. The last step has nothing to meet.
            if (s + 1 < channel.step_count && step.end_tick != channel.steps[s + 1].tick)
                return fail("%s, tick %lld: the note ends at tick %lld; the channel's next read is at %lld",
                            channel.context, (long long)step.tick, (long long)step.end_tick,
                            (long long)channel.steps[s + 1].tick);
        }
    }
    uint32_t header_address = 0;
    if (!resolve_place(song.header_name, song.header_context, &header_address))
        return false;
    // The layout number, then each channel's start with the low byte first: 1234 in hex becomes 34
    // 12. Eight channels take 1 + 2 * 8 = 17 bytes.
    uint8_t header[1 + 2 * 12];
    header[0] = uint8_t(layout);
    for (size_t c = 0; c < song.channel_count; ++c) {
        header[1 + 2 * c] = uint8_t(starts[c]);
        header[2 + 2 * c] = uint8_t(starts[c] >> 8);
    }
    char context[context_size + 64];
    std::snprintf(context, sizeof context, "%s's header", file_name);
    if (!place_music_bytes(header_address, header, 1 + 2 * song.channel_count, context))
        return false;
    std::snprintf(context, sizeof context, "%s's 'N'", file_name);
    for (uint32_t i = 0; i < song.code_count; ++i) {
        uint8_t code = song.codes[i];
        // Each accepted code gets its own table entry, all pointing to the one header. In hex,
        // code 80 lands at 5635 + 100 = 5735 and code 98 at 5765.
        if (code < 0x80 || code > 0x98)
            return fail("%s: the 'N' event's %02X is no song command", song.header_context, code);
        const uint8_t entry[2] = {uint8_t(header_address), uint8_t(header_address >> 8)};
        if (!place_music_bytes(0x5635u + 2u * code, entry, 2, context))
            return false;
    }
    chunk_list chunks = {};
    song_model shared = {};
    const int ym_channels = song_layouts[layout][0];
    if (!compile_channels(song.channels, song.channel_count, starts, file_name, ym_channels,
                          current_music_services()->octave_steps, shared, chunks))
        return false;
    bool ok = true;
    for (size_t k = 0; ok && k < chunks.count; ++k) {
        const music_chunk& chunk = chunks.chunks[k];
        const bool ym = chunk.channel < ym_channels;
        // The message counts channels from 1 within their chip: with 8 YM2151 channels, chunk
        // channel 9 is reported as VP7330 channel 9 - 8 + 1 = 2.
        std::snprintf(context, sizeof context, "%s, %s channel %d, tick %lld", file_name, ym ? "YM2151" : "VP7330",
                      (ym ? chunk.channel : chunk.channel - ym_channels) + 1, chunk.tick);
        ok = place_music_bytes(chunk.address, chunks.bytes.bytes + chunk.first_byte, chunk.count, context);
    }
    free_chunk_list(chunks);
    for (size_t e = 0; ok && e < song.extra_count; ++e) {
        const song_bytes_event& extra = song.extras[e];
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(extra.payload, 0, extra.length));
        size_t name_length = size_t(zero - extra.payload);
        char* name = copy_name(extra.payload, name_length);
        if (!name)
            return no_memory();
        uint32_t address = 0;
        ok = resolve_place(name, extra.context, &address) &&
             place_music_bytes(address, zero + 1, extra.length - name_length - 1, extra.context);
        std::free(name);
    }
    return ok;
}

} // namespace

// compile_music calls this between begin_music_placing and end_music_placing, the first of which
// is given the services. The tracks are freed last, because the song record borrows from their
// events.
bool compile_song(const uint8_t* bytes, size_t size, const char* file_name)
{
    uint16_t division = 0;
    midi_track* tracks = nullptr;
    size_t track_count = 0;
    if (!read_midi_file(bytes, size, file_name, &division, &tracks, &track_count))
        return false;
    for (size_t t = 0; t < track_count; ++t)
        sort_midi_events(tracks[t]);
    song_record song = {};
    bool ok = compile_song_record(song, tracks, track_count, division, file_name);
    free_song(song);
    free_midi_tracks(tracks, track_count);
    return ok;
}

namespace {

bool is_name_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

struct song_file {
    char file_name[136];
    uint8_t* bytes;
    size_t size;
};

} // namespace

// Returns null when every listed song compiled, else the shared message buffer. All the MIDI files
// are read before placing begins, so a missing one stops the work with nothing placed.
const char* compile_music(const char* folder, const music_services& services, uint8_t* image, uint8_t* written)
{
    char* message = music_message();
    message[0] = 0;
    char path[assets_path_size];
    size_t size = 0;
    uint8_t* list = format_path(path, sizeof path, "%s/music.txt", folder) ? read_music_file(path, &size) : nullptr;
    if (!list) {
        std::snprintf(message, 512, "no music.txt in %s", folder);
        return message;
    }
    song_file* songs = nullptr;
    size_t song_count = 0, song_capacity = 0;
    bool ok = true;
    line_reader reader = {reinterpret_cast<const char*>(list), size, 0};
    const char* line;
    size_t length;
    while (ok && next_line(reader, &line, &length)) {
        // Only a '#' in the first column makes a comment line. Otherwise the first word is the
        // song's name and the rest of the line is ignored.
        if (length && line[0] == '#')
            continue;
        size_t at = 0;
        while (at < length && is_name_blank(line[at]))
            ++at;
        size_t start = at;
        while (at < length && !is_name_blank(line[at]))
            ++at;
        size_t name_length = at - start;
        if (name_length == 0)
            continue;
        // The limit leaves room for the terminator in name, and with '.mid' added the longest
        // takes 132 of file_name's 136 bytes.
        if (name_length >= 128) {
            ok = fail("music.txt: a name too long");
            break;
        }
        char name[128];
        std::memcpy(name, line + start, name_length);
        name[name_length] = 0;
        if (!grow_array(songs, song_capacity, song_count + 1)) {
            ok = no_memory();
            break;
        }
        song_file& song = songs[song_count];
        song = {};
        std::snprintf(song.file_name, sizeof song.file_name, "%s.mid", name);
        uint8_t* bytes = format_path(path, sizeof path, "%s/%s", folder, song.file_name)
                             ? read_music_file(path, &song.size)
                             : nullptr;
        if (!bytes) {
            ok = fail("music.txt names %s, and there is no %s", name, song.file_name);
            break;
        }
        song.bytes = bytes;
        // An entry counts only once its bytes are read, so the freeing loop at the end covers just
        // the filled ones.
        ++song_count;
    }
    std::free(list);
    if (ok) {
        ok = begin_music_placing(services, image, written);
        for (size_t s = 0; ok && s < song_count; ++s)
            ok = compile_song(songs[s].bytes, songs[s].size, songs[s].file_name);
        end_music_placing();
    }
    for (size_t s = 0; s < song_count; ++s)
        std::free(songs[s].bytes);
    std::free(songs);
    return ok ? nullptr : message;
}
