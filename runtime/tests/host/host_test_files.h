// Small file helpers of the host shell's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new folder under /tmp, removed with remove_folder.
std::string make_test_folder(const char* name);
void remove_folder(const std::string& folder);

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);
std::vector<uint8_t> read_file(const std::string& path);
std::string read_text(const std::string& path);
bool file_exists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder);

// A run of a real program in a child process, headless (SDL's dummy drivers),
// with standard input from /dev/null.
struct run_result {
    int status;      // the exit status, or 128 + the signal
    std::string out; // standard output
    std::string err; // standard error
};
struct run_settings {
    std::string data_folder;  // BRIMVAULT_DATA, or unset when empty
    bool close_error = false; // started without standard error
    uint64_t file_size_limit = 0; // the largest file the program may write (a full disk), or 0
    std::string audio_driver = "dummy"; // SDL_AUDIODRIVER
};
// The output files are written in `folder` and removed afterwards.
run_result run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const run_settings& settings = {});

// A text's lines, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);
