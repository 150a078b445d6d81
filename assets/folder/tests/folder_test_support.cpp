/*
 * Writes test files into a temporary folder, runs outside commands and builds MIDI and PNG files
 * in memory. The MIDI helpers append to a track's bytes, each with its delta time first, so they
 * have to be called in time order with the end of the track last. midi_writer then puts the header
 * and the chunk lengths around the tracks as they are.
 */
#include "assets/folder/tests/folder_test_support.h"
#include "tests/support/png_files.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

void make_folders(const std::string& path)
{
    // The error_code form does not throw, and a folder that is already there is no error.
    std::error_code error;
    std::filesystem::create_directories(path, error);
}

void folder_test::write_text(const std::string& name, const std::string& text) const
{
    write_file(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void folder_test::write_file(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    // The member hides the global function of the same name, which takes a full path; hence the ::
    // below.
    std::string full = path(name);
    make_folders(std::filesystem::path(full).parent_path().string());
    ::write_file(full, bytes);
}

std::string command_output(const std::string& command, int* status)
{
    std::string output;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    size_t got;
    // The pipe is read to its end before pclose, or a command with much output could be stopped
    // while still writing.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    int result = pclose(pipe);
    // -1 stands for a command ended by a signal, as it does for a pipe that did not open.
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

std::string imagemagick_convert()
{
    // The fixed paths come first because the bare name takes whatever PATH has. A candidate counts
    // only if its version text names ImageMagick.
    for (const char* candidate : {"/usr/bin/convert", "/usr/bin/convert-im6.q16", "convert"}) {
        std::string version = command_output(std::string(candidate) + " -version 2>/dev/null");
        if (version.find("ImageMagick") != std::string::npos)
            return candidate;
    }
    return "";
}

void put_vlq(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t groups[5];
    int count = 0;
    // Groups of 7 bits are collected lowest first and written highest first, with bit 7 on all but
    // the last. 408 gives the groups 18 and 03 and is written 83 18; 0 still gives one byte.
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count--)
        out.push_back(uint8_t(groups[count] | (count ? 0x80 : 0)));
}

void midi_note_on_event(std::vector<uint8_t>& track, uint32_t delta, uint8_t note, uint8_t velocity)
{
    put_vlq(track, delta);
    track.insert(track.end(), {0x90, note, velocity});
}

void midi_note_off_event(std::vector<uint8_t>& track, uint32_t delta, uint8_t note)
{
    put_vlq(track, delta);
    track.insert(track.end(), {0x80, note, 0});
}

void midi_driver_event(std::vector<uint8_t>& track, uint32_t delta, char letter, const std::vector<uint8_t>& payload)
{
    put_vlq(track, delta);
    track.insert(track.end(), {0xFF, 0x7F});
    // The length counts the 7D and the letter too.
    put_vlq(track, uint32_t(payload.size() + 2));
    track.push_back(0x7D);
    track.push_back(uint8_t(letter));
    track.insert(track.end(), payload.begin(), payload.end());
}

void midi_end_of_track(std::vector<uint8_t>& track, uint32_t delta)
{
    put_vlq(track, delta);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
}

std::vector<uint8_t> text_bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> midi_writer::bytes(uint16_t format) const
{
    // The track count has one byte here, so at most 255 tracks.
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(format), 0, uint8_t(tracks.size()),
                                uint8_t(division >> 8), uint8_t(division)};
    for (const auto& track : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        uint32_t size = uint32_t(track.size());
        out.insert(out.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

std::vector<uint8_t> index_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels)
{
    png_contents contents;
    contents.width = width;
    contents.height = height;
    // The palette stays black, as the tests look at indices only.
    contents.palette.assign(256 * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // Each row starts with its filter type, 0 for none.
        contents.filtered.push_back(0);
        contents.filtered.insert(contents.filtered.end(), pixels.begin() + long(y * width),
                                 pixels.begin() + long((y + 1) * width));
    }
    return png_bytes(contents);
}
