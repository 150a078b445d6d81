// The music compiler's model of the sound driver's channel reader: the bytes
// each command has, the state it changes and where the next read goes, and
// the encoding of a channel's steps into note, rest and tie bytes.
#pragma once

#include "assets/folder/folder_files.h"

#include <cstddef>
#include <cstdint>

enum step_kind { step_commands = 0, step_note = 1, step_rest = 2, step_tie = 3, step_end = 4 };

struct song_command {
    size_t first_byte; // in the channel's command bytes
    uint32_t length;
    uint32_t jump_address; // the resolved place of a jump (F9)
};

struct channel_step {
    int64_t tick;
    size_t first_command;
    size_t command_count;
    int kind;
    int note; // -1 for none
    size_t tie_first_byte;
    uint32_t tie_length;
    int64_t end_tick; // -1 until its note off
};

// One channel of a song, from one track.
struct song_channel {
    char* start_name;
    char context[200];
    byte_buffer command_bytes; // the commands' and the ties' bytes
    song_command* commands;
    size_t command_count;
    size_t command_capacity;
    channel_step* steps;
    size_t step_count;
    size_t step_capacity;
    bool started;
    bool ended;
    long long sounding; // the step whose note sounds, or -1
};

enum music_chip { chip_ym2151 = 0, chip_vp7330 = 1 };

struct channel_model {
    int chip;
    int number;
    uint32_t read_address;
    bool alive;
    uint8_t unit;
    bool unit_set;
    uint8_t ticks_a_unit;
    uint8_t saved_ticks;
    bool has_saved_ticks;
    uint8_t period;
    uint8_t countdown;
    uint8_t flags; // 0x20 a short step pending, 0x40 the step after one, 0x02 drum kit
    uint32_t remembered_length;
    uint8_t octave;
    bool octave_set;
    uint8_t transposition;
    uint32_t loop_start[2];
    uint8_t loop_counter[2];
    uint8_t repeat_counter;
    uint32_t repeat_start;
    uint32_t repeat_end;
    uint8_t octave_steps[8];
};

struct song_model {
    uint8_t transposition;
};

struct music_chunk {
    uint32_t address;
    size_t first_byte; // in the chunks' byte pool
    uint32_t count;
    int channel;
    long long tick;
};

struct chunk_list {
    music_chunk* chunks;
    size_t count;
    size_t capacity;
    byte_buffer bytes;
};

void free_chunk_list(chunk_list& list);

// The bytes the driver reads for the command, or 0 with `failure` (300
// bytes) set when the model refuses it.
uint32_t driver_command_length(const channel_model& model, const uint8_t* bytes, uint32_t count, char* failure);
bool apply_driver_command(channel_model& model, uint32_t read_address, const uint8_t* bytes, uint32_t count,
                          uint32_t* next_read, song_model& song, char* failure);
bool encode_step(channel_model& model, int kind, uint64_t counted_ticks, int note, const uint8_t* tie,
                 uint32_t tie_count, const song_model& song, uint8_t* out, uint32_t* out_count, size_t out_size,
                 char* failure);
// One read of a channel: its step's commands and the step. False with the
// music message set.
bool emit_channel_step(chunk_list& chunks, channel_model& model, const song_channel& channel, size_t step_index,
                       int channel_index, song_model& song, const char* song_name);
