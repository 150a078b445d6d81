// A small synthetic story and ending: palette sets, scene records whose
// layer-B pieces differ by scene, fades, picture scripts, credits pages and
// rider groups; and a fixture that runs the frames with the main loop's
// scene jobs carried out in between.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"

// Metatile n: 16 cells of tile n in colour n & 7.
constexpr uint32_t story_metatiles = 0x0B8000;
// Palette k (k = 0-7) of the palette set: pen p red 2p + 1, green 4k, blue 31 - 2p.
constexpr uint32_t story_palettes = 0x0B0100;
constexpr uint16_t story_colour(uint32_t k, uint32_t p) { return uint16_t((2 * p + 1) | (4 * k) << 5 | (31 - 2 * p) << 10); }
// The fades' target: every pen of the palette white.
constexpr uint16_t fade_target_colour = 0x7FFF;
// Scene s's layer-B piece: 16 x 8 metatiles, metatile (8 s + column + row) & 0xFF.
constexpr uint32_t story_piece(uint32_t scene) { return 0x0B1000 + 0x100 * scene; }
constexpr uint8_t story_piece_metatile(uint32_t scene, uint32_t column, uint32_t row)
{
    return uint8_t(8 * scene + column + row);
}
// The picture records of the picture scripts: picture k is a band of 16 x 1
// metatiles of metatile 0x40 + k across layer A from row 6 + 8k.
constexpr uint32_t story_picture_base = 0x0B4000;
constexpr uint32_t story_picture_cell(uint32_t k) { return 0x601000 + 128 * (6 + 8 * k); }
// The story's first picture script (0x06FC9C): picture 0 with sound 0x31 and
// delay 4; picture 1 with the normal colour bases and delay 3; a jump to
// base + 0x100: picture 2 with delay 2; the end.
constexpr uint8_t story_script_sound = 0x31;
// A credits page's text: the cell of character i of entry e.
constexpr uint32_t credits_cell(uint32_t page, uint32_t entry, uint32_t i)
{
    return 0x600000 + 128 * (10 + 2 * entry + 6 * page) + 2 * (16 + i);
}
constexpr uint8_t credits_colour(uint32_t entry) { return uint8_t(0x20 + 0x40 * entry); }
constexpr uint8_t credits_wait_first = 5, credits_wait_second = 3;
constexpr uint8_t credits_stay_first = 6, credits_stay_second = 7;

void put_story_data(synthetic_program& program);
// Tiles with a frame of pen 15 around a square of pen 1 + t % 14 (tile 0x10
// transparent), for pictures.
void put_story_tiles();

struct story_test : ::testing::Test {
    synthetic_program program = base_program();
    std::vector<uint16_t> jobs; // the job words carried out, in order
    bool hold_jobs = false;     // leave the queue alone, as a slow main loop would
    void SetUp() override { put_story_data(program); }
    // Loads the data, starts the board in attract mode with the demo sound on,
    // empty queues and blank layers.
    void start();
    // Carries out the queued jobs that the story and the ending use (0, 15, 21, 22).
    void run_jobs();
    // One story frame and the main loop after it.
    void story_frame();
    // Story frames until the step is reached; false after `limit` frames.
    bool story_until_step(uint8_t step, int limit = 2000);
    // The sound codes queued since the last call.
    std::vector<uint8_t> sounds();
    uint8_t byte(uint32_t address) const { return read_work_byte(address); }
    void set(uint32_t address, uint8_t value) const { write_work_byte(address, value); }
    uint8_t step() const { return read_work_byte(sequence_step); }
    uint8_t scene() const { return read_work_byte(sequence_flag_106157); }
    uint8_t priority(uint32_t address) const { return board.priority_registers[(address >> 1) & 15]; }
};

// Counts of a value in a list.
template <typename T>
int count_of(const std::vector<T>& values, T value)
{
    int n = 0;
    for (T v : values)
        n += v == value;
    return n;
}
