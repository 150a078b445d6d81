// Shared helpers of the assets-folder tests: temporary folders, text files,
// outside tools and a small writer of Standard MIDI Files.
#pragma once

#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A test that owns a fresh temporary folder.
struct folder_test : testing::Test {
    std::string folder;
    void SetUp() override { folder = make_test_folder("folder"); }
    void TearDown() override { remove_folder(folder); }
    // Writes a text file under the folder, making its folders.
    void write_text(const std::string& name, const std::string& text) const;
    void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string path(const std::string& name) const { return folder + "/" + name; }
};

void make_folders(const std::string& path);

// The real ImageMagick "convert" (the one in PATH may be a stand-in), or
// empty when it is not installed.
std::string imagemagick_convert();

// Runs a command and gives its standard output (and its exit status).
std::string command_output(const std::string& command, int* status = nullptr);

// Standard MIDI Files, byte by byte.
struct midi_writer {
    std::vector<std::vector<uint8_t>> tracks;
    uint16_t division = 96;
    std::vector<uint8_t> bytes(uint16_t format = 1) const;
};

void put_vlq(std::vector<uint8_t>& out, uint32_t value);
// Events appended to a track: a delta time, then the event.
void midi_note_on_event(std::vector<uint8_t>& track, uint32_t delta, uint8_t note, uint8_t velocity = 100);
void midi_note_off_event(std::vector<uint8_t>& track, uint32_t delta, uint8_t note);
// A driver event: the sequencer-specific meta event 7D, letter, payload.
void midi_driver_event(std::vector<uint8_t>& track, uint32_t delta, char letter,
                       const std::vector<uint8_t>& payload = {});
void midi_end_of_track(std::vector<uint8_t>& track, uint32_t delta = 0);
std::vector<uint8_t> text_bytes(const std::string& text);

// An 8-bit palette-index PNG of the pixels, compressed by zlib.
std::vector<uint8_t> index_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels);
