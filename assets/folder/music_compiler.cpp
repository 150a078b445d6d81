/*
 * Places song bytes into a 64 KB image and reads MIDI file bytes into arrays of events. A run of
 * placing starts with begin_music_placing, which sets up the shared state that place_music_bytes
 * writes through, and ends with end_music_placing, which frees it. read_midi_file walks the chunks
 * of a file and hands the track chunks to read_track; meta events keep pointers into the file's
 * bytes, so those bytes must outlive the tracks. Failures return false and leave their text in one
 * shared buffer, where a later failure overwrites it.
 */
#include "assets/folder/music_compiler.h"

#include "assets/assets_paths.h"
#include "assets/folder/folder_files.h"
#include "assets/folder/music_driver.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// emit_channel_step writes here through music_message with a limit of 512, so the size must not
// shrink.
char message[512];

// One run of placing.
struct placing_state {
    // Points at the caller's object, which must live until the run ends.
    const music_services* services;
    uint8_t* image;
    uint8_t* written;
    uint32_t* owners; // per address: 0, or the number (from 1) of its context
    char** contexts;
    size_t context_count;
    size_t context_capacity;
};

placing_state placing;

// The first byte is the most significant: 01 E0 gives 1 * 256 + 224 = 480. More than 4 bytes would
// push the first ones out of the value.
uint32_t big_endian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns false so that a caller can set the message and leave in one statement. The arguments
// must not point into the message itself, which is being overwritten.
bool fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    return false;
}

} // namespace

char* music_message() { return message; }

const music_services* current_music_services() { return placing.services; }

uint8_t* read_music_file(const char* path, size_t* size)
{
    uint8_t* bytes = nullptr;
    if (read_whole_file(path, &bytes, size) != file_read_ok) {
        // Bytes starts as null, so this frees nothing unless the reader had already stored a
        // buffer.
        std::free(bytes);
        return nullptr;
    }
    return bytes;
}

bool begin_music_placing(const music_services& services, uint8_t* image, uint8_t* written)
{
    // Drops what an earlier run still holds, so starting twice in a row leaks nothing.
    end_music_placing();
    placing.services = &services;
    placing.image = image;
    placing.written = written;
    // Zeroed memory marks the whole region as having no known owner.
    placing.owners = static_cast<uint32_t*>(std::calloc(0x10000, sizeof(uint32_t)));
    if (!placing.owners)
        return fail("no memory for the music");
    return true;
}

// Resetting the state to null pointers and zero counts lets this be called twice, or with no run
// in force.
void end_music_placing()
{
    for (size_t i = 0; i < placing.context_count; ++i)
        std::free(placing.contexts[i]);
    std::free(placing.contexts);
    std::free(placing.owners);
    placing = {};
}

// A byte equal to the one already there is accepted, so songs can share data; a different one is
// refused. Bytes placed before the failing one stay in the image.
bool place_music_bytes(uint32_t address, const uint8_t* bytes, size_t count, const char* context)
{
    uint32_t owner = 0;
    for (size_t i = 0; i < count; ++i) {
        // Added in 64 bits, so an address near the top of 32 bits cannot wrap round to a low place
        // and pass the check.
        uint64_t place = uint64_t(address) + i;
        if (place > 0xFFFF)
            return fail("%s: the place %04llX is past the sound region", context, (unsigned long long)place);
        if (!placing.written[place]) {
            // The context is copied once a call, at the first byte that is new, so a call that
            // repeats existing data adds none.
            if (!owner) {
                if (!grow_array(placing.contexts, placing.context_capacity, placing.context_count + 1))
                    return fail("no memory for the music");
                size_t length = std::strlen(context);
                char* copy = static_cast<char*>(std::malloc(length + 1));
                if (!copy)
                    return fail("no memory for the music");
                std::memcpy(copy, context, length + 1);
                placing.contexts[placing.context_count++] = copy;
                // The count after the increment is the index plus 1: context 0 gets number 1,
                // which keeps 0 free for no owner.
                owner = uint32_t(placing.context_count);
            }
            placing.image[place] = bytes[i];
            placing.written[place] = 1;
            placing.owners[place] = owner;
        } else if (placing.image[place] != bytes[i]) {
            char where[128];
            placing.services->describe(placing.services->user, uint32_t(place), where, sizeof where);
            // Owner 0 on a written byte means it was marked by something other than this run's
            // calls, and is shown as a question mark.
            uint32_t earlier = placing.owners[place];
            return fail("%s: the byte at %s comes back as %02X, and as %02X from %s", context, where, bytes[i],
                        placing.image[place], earlier ? placing.contexts[earlier - 1] : "?");
        }
    }
    return true;
}

// Reading MIDI files.

void free_midi_tracks(midi_track* tracks, size_t track_count)
{
    // The events' data is not freed, since it points into the file's bytes.
    for (size_t i = 0; i < track_count; ++i)
        std::free(tracks[i].events);
    std::free(tracks);
}

void sort_midi_events(midi_track& track)
{
    std::sort(track.events, track.events + track.count, [](const midi_event& a, const midi_event& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        // With offs first, a note that ends where another begins is closed before the new one
        // opens.
        bool a_off = a.kind == midi_note_off, b_off = b.kind == midi_note_off;
        if (a_off != b_off)
            return a_off;
        // std::sort does not keep equal elements in order, so the track position settles ties.
        return a.order < b.order;
    });
}

namespace {

enum vlq_result { vlq_ok, vlq_too_long, vlq_cut };

// Seven bits come from each byte and a set high bit says that more follow: 81 48 gives 1 * 128 +
// 72 = 200. The position moves even on failure, but the value is stored on success alone.
vlq_result read_vlq(const uint8_t* bytes, size_t end, size_t* at, uint32_t* value)
{
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        if (*at >= end)
            return vlq_cut;
        uint8_t byte = bytes[(*at)++];
        result = result << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) {
            *value = result;
            return vlq_ok;
        }
    }
    return vlq_too_long;
}

bool read_track(const uint8_t* bytes, size_t start, size_t end, const char* file_name, size_t number,
                midi_track& track)
{
    uint64_t tick = 0;
    int running = 0;
    size_t at = start;
    auto cut = [&]() { return fail("%s: track %zu ends inside an event", file_name, number); };
    auto vlq = [&](uint32_t* value) {
        vlq_result result = read_vlq(bytes, end, &at, value);
        if (result == vlq_too_long)
            return fail("%s: track %zu: a variable-length quantity of more than 4 bytes", file_name, number);
        if (result == vlq_cut)
            return cut();
        return true;
    };
    // Sets the order from the array index, so the 0 the callers pass for it is replaced.
    auto add = [&](const midi_event& event) {
        if (!grow_array(track.events, track.capacity, track.count + 1))
            return fail("no memory for a MIDI file's events");
        track.events[track.count] = event;
        track.events[track.count].order = track.count;
        ++track.count;
        return true;
    };
    while (at < end) {
        uint32_t delta = 0;
        if (!vlq(&delta))
            return false;
        tick += delta;
        if (at >= end)
            return cut();
        uint8_t status = bytes[at];
        if (status == 0xFF) {
            ++at;
            if (at >= end)
                return cut();
            uint8_t type = bytes[at++];
            uint32_t length = 0;
            if (!vlq(&length))
                return false;
            // End of track: the rest of the chunk is ignored. A chunk that runs out between events
            // without this mark is accepted too.
            if (type == 0x2F)
                return true;
            // A length past the chunk's end is cut to what is left, so the data stays inside the
            // buffer.
            uint32_t kept = length < end - at ? length : uint32_t(end - at);
            if (!add({tick, 0, midi_meta, type, 0, bytes + at, kept}))
                return false;
            at += kept;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            ++at;
            uint32_t length = 0;
            if (!vlq(&length))
                return false;
            // Cut at the chunk's end, as a meta event's data is.
            at += length < end - at ? length : end - at;
            continue;
        }
        if (status > 0xF0)
            return fail("%s: track %zu, tick %lld: a status byte %02X", file_name, number, (long long)tick, status);
        if (status >= 0x80) {
            // Kept for later events that start with a data byte. In that case the position is not
            // moved here, as the byte read as status is the event's first data byte.
            running = status;
            ++at;
        } else if (!running) {
            return fail("%s: track %zu, tick %lld: data with no status before it", file_name, number,
                        (long long)tick);
        }
        const int kind = running & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const size_t data_bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (end - at < data_bytes)
            return cut();
        const uint8_t note = bytes[at], velocity = data_bytes == 2 ? bytes[at + 1] : 0;
        at += data_bytes;
        // A note on with velocity 0 is a note off by the MIDI standard. Kinds other than notes are
        // stepped over, but their delta times have already been counted.
        if (kind == 0x80 || (kind == 0x90 && velocity == 0)) {
            if (!add({tick, 0, midi_note_off, 0, note, nullptr, 0}))
                return false;
        } else if (kind == 0x90) {
            if (!add({tick, 0, midi_note_on, 0, note, nullptr, 0}))
                return false;
        }
    }
    return true;
}

} // namespace

bool read_midi_file(const uint8_t* bytes, size_t size, const char* file_name, uint16_t* ticks_a_quarter,
                    midi_track** tracks, size_t* track_count)
{
    *tracks = nullptr;
    *track_count = 0;
    // 14 bytes are the 8 of the chunk header and the 6 of header data, which the division read
    // below relies on.
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0)
        return fail("%s is no Standard MIDI File", file_name);
    const uint16_t division = uint16_t(big_endian(bytes + 12, 2));
    // A set top bit means SMPTE time, which has no ticks a quarter note.
    if ((division & 0x8000) || division == 0)
        return fail("%s: its time is no ticks a quarter note", file_name);
    *ticks_a_quarter = division;
    const uint32_t header_length = big_endian(bytes + 4, 4);
    // The position stays at or below the size, so the unsigned subtractions below cannot wrap.
    size_t at = header_length <= size - 8 ? 8 + size_t(header_length) : size;
    size_t capacity = 0;
    while (size - at >= 8) {
        const uint8_t* type = bytes + at;
        uint32_t length = big_endian(bytes + at + 4, 4);
        at += 8;
        size_t kept = length < size - at ? length : size - at;
        if (std::memcmp(type, "MTrk", 4) == 0) {
            if (!grow_array(*tracks, capacity, *track_count + 1)) {
                free_midi_tracks(*tracks, *track_count);
                *tracks = nullptr;
                *track_count = 0;
                return fail("no memory for a MIDI file's tracks");
            }
            // Counted before it is read, so that a failure part way frees this track's events as
            // well.
            midi_track& track = (*tracks)[(*track_count)++];
            track = {};
            if (!read_track(bytes, at, at + kept, file_name, *track_count, track)) {
                free_midi_tracks(*tracks, *track_count);
                *tracks = nullptr;
                *track_count = 0;
                return false;
            }
        }
        at += kept;
    }
    return true;
}
