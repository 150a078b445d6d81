// Synthetic sound data for the sound program's tests: a 64 KB sound image
// with the 21 tables at their addresses, song and effect headers, FM voices,
// PCM sample records, a drum kit and a synthetic sample memory; and a fixture
// that starts the board on the game's sound program and runs it pass by pass
// while it logs every chip write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime/src/board.h"
#include "sound/program/sound_program.h"
#include "sound/sound_board.h"
#include "sound/z80_runtime.h"

// ---- Layout of the synthetic image ----

constexpr uint16_t fm_voice_0 = 0x3000;        // CON 7, only C2 sounding
constexpr uint16_t fm_voice_1 = 0x3020;        // CON 4, carriers C1 and C2; TLs M1 0x20, C1 0x10,
                                               // M2 0x30, C2 0x08; D1L/RR 0x12, 0x23, 0x34, 0x45
constexpr uint16_t effect_voice_0 = 0x3100;    // like FM voice 0
constexpr uint16_t sample_record_0 = 0x6800;   // one-part, 4 KB from bank 1
constexpr uint16_t sample_record_1 = 0x6820;   // two-part: whole 0x200, tail from +0x100
constexpr uint16_t sample_record_2 = 0x6840;   // one-part, 0x40 bytes, with the ADPCM flag (flag byte 0x10)
constexpr uint16_t drum_kit_0 = 0x6900;
constexpr uint16_t drum_record_1 = 0x6A00;     // drum 1 of kit 0
constexpr uint16_t effect_drum_record = 0x6A40; // a one-shot for PCM effects
constexpr uint16_t end_track = 0x7F00;         // FF
constexpr uint16_t track_area = 0x8000;        // free for the tests' tracks
constexpr uint16_t effect_data_area = 0xA000;
constexpr uint16_t random_bytes = 0x093C;      // 0x093C-0x0B3C

// The semitone number and key code of the synthetic rom_161C: semitone s is
// octave s / 12, note s % 12.
uint8_t synthetic_key_code(int semitone);
// The chip rate pcm_pitches gives semitone s (1 and above).
uint16_t synthetic_pcm_rate(int semitone);
// The frequency in Hz that the YM2151 plays for a key code (MUL 1, no detune).
double key_code_frequency(uint8_t key_code);

void put_bytes(uint16_t address, std::initializer_list<uint8_t> bytes);
void put_bytes(uint16_t address, const std::vector<uint8_t>& bytes);
void put_word(uint16_t address, uint16_t value);
// A song header for code 0x80 + n with the given kind; tracks not given end at once.
void put_song(uint8_t code, uint8_t kind, std::initializer_list<uint16_t> tracks);
// An effect header (class, priority_decay, priority) with its data addresses.
void put_effect(uint8_t code, uint8_t effect_class, uint8_t decay, uint8_t priority_value,
                std::initializer_list<uint16_t> data);
// Fills the image and the sample memory with the synthetic data.
void build_synthetic_sound_data();
// Until the board's next restart the program bytes first..last are not in the
// sound data, as between two pieces of a pack: reading one stops the program.
void leave_out_sound_bytes(uint16_t first, uint16_t last);

// One logged chip write: YM2151 registers as (register, value) with address
// 0xF801; VP7330 writes with their address.
struct chip_write_event {
    int pass;
    uint16_t address;
    uint8_t reg;
    uint8_t value;
};

class sound_program_fixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Resets the board with the synthetic data (after the test changed it).
    void restart_board();
    // Runs the reset routine (the board's start).
    void start();
    void run_passes(int n);
    void send(uint8_t code);
    // Runs a pass after raising the interrupt with the code.
    void command(uint8_t code);

    std::vector<chip_write_event> fm_writes(uint8_t reg) const;
    std::vector<chip_write_event> pcm_writes(uint16_t address) const;
    // Passes at which channel ch was keyed on (0x78 | ch) or off (ch) by register 0x08.
    std::vector<int> key_ons(int ch) const;
    std::vector<int> key_offs(int ch) const;
    void clear_log();

    int pass = 0;
};

extern std::vector<chip_write_event> chip_log;
