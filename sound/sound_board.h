// The sound board as the rest of the system sees it: its start, its
// connection to the board's bus, its frame, its output and its hashes.
#pragma once

#include <cstdint>

// Clears the Z80's RAM and the board's state, starts the Z80's clock from
// cpu_time, resets the chips and resolves the sound tables. Returns a message
// text, or none.
const char* reset_sound_board();

// Installs sound_catch_up_hook and z80_irq_hook in the board record.
void connect_sound_board();

// Output rate in samples a second (3579545 / 64).
uint32_t sound_output_rate();

// Runs the sound program and the chips up to this 68000 time and takes the
// frame's samples.
void run_sound_frame(uint64_t cpu_time);

// The frame's mixed samples, interleaved signed 16-bit stereo (left first),
// and their number of 16-bit values. Valid until the next run_sound_frame.
const int16_t* get_sound_output(uint32_t* count);

// FNV-1a over the frame's samples as the two chips gave them (FM's floats,
// then PCM's), and over the Z80's RAM below 0x780 with the two bytes to the
// main board.
uint64_t sound_output_hash();
uint64_t sound_ram_hash();
// Their chains, to be carried with others (fnv1a_add_chains).
struct fnv1a_chain;
fnv1a_chain sound_output_chain();
fnv1a_chain sound_ram_chain();

// The Z80 sound program's named data tables, in ascending address order.
struct sound_table_record {
    const char* name;
    uint16_t address;
};
constexpr int sound_table_count = 21;
extern const sound_table_record sound_table_records[sound_table_count];
// The host pointers through which the sound program reads those tables, in
// the same order; resolved at every reset_sound_board.
extern const uint8_t* sound_table_pointers[sound_table_count];
