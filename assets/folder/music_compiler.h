// The music compiler: turns the Standard MIDI Files of an assets folder's
// music (sound_data/music, listed in music.txt) back into the bytes of the
// sound program's song data, each written where the driver reads it.
#pragma once

#include <cstddef>
#include <cstdint>

// What the sound-data loader hands over.
struct music_services {
    // A place name, optionally with "+0x" and hexadecimal digits, to a Z80
    // address; false when there is no such place.
    bool (*resolve)(const void* user, const char* name, uint32_t* address);
    // A Z80 address as a text of at most 127 characters (a place name, a
    // name plus offset, or the address in hexadecimal).
    void (*describe)(const void* user, uint32_t address, char* text, size_t size);
    const void* user;
    uint8_t octave_steps[8];
};

// Compiles every song of music.txt in the folder into the image (64 KB),
// marking the bytes written in `written` (64 KB). None, or the message.
const char* compile_music(const char* folder, const music_services& services, uint8_t* image, uint8_t* written);

// The MIDI events the compiler reads.
enum midi_event_kind { midi_note_on = 0, midi_note_off = 1, midi_meta = 2 };

struct midi_event {
    uint64_t tick;  // from the track's start
    size_t order;   // its position in the track
    int kind;       // midi_event_kind
    uint8_t meta_type;
    uint8_t note;
    const uint8_t* data; // a meta event's data (inside the file's bytes)
    uint32_t length;
};

struct midi_track {
    midi_event* events;
    size_t count;
    size_t capacity;
};

// Reads a file's tracks (new arrays, freed with free_midi_tracks). False with
// the message set (music_message).
bool read_midi_file(const uint8_t* bytes, size_t size, const char* file_name, uint16_t* ticks_a_quarter,
                    midi_track** tracks, size_t* track_count);
void free_midi_tracks(midi_track* tracks, size_t track_count);
// By tick; note offs first at a tick; otherwise in track order.
void sort_midi_events(midi_track& track);

// Starts and ends a run of placing (the owner map and its contexts).
bool begin_music_placing(const music_services& services, uint8_t* image, uint8_t* written);
void end_music_placing();
// The services of the run of placing in force.
const music_services* current_music_services();
// Writes bytes at a place, each checked against what an earlier song wrote there.
bool place_music_bytes(uint32_t address, const uint8_t* bytes, size_t count, const char* context);

// Compiles one song (a MIDI file's bytes) inside a run of placing.
bool compile_song(const uint8_t* bytes, size_t size, const char* file_name);

// The compiler's message buffer (512 bytes).
char* music_message();

// Reads a file whole with a 0 byte added, or none.
uint8_t* read_music_file(const char* path, size_t* size);
