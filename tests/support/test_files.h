// File helpers of the tests: temporary folders, whole files in and out, and
// runs of the real programs in a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new empty folder under the system's temporary folder (ending without
// "/"), removed with remove_folder.
std::string make_test_folder(const char* tag);
// Removes the folder and everything under it, following no link.
void remove_folder(const std::string& folder);

// Writes the whole file (aborts when it cannot be opened).
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);
// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> read_file(const std::string& path);
std::string read_text(const std::string& path);
// Whether anything is at the path: a file, a folder, a pipe or a link (even
// one that leads nowhere).
bool file_exists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder);
// A text's lines, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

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
// In a child process: becomes the program with the arguments, or exits 127
// when it cannot be started.
[[noreturn]] void exec_program(const std::string& program, const std::vector<std::string>& arguments);
// The output files are written in `folder` and removed afterwards.
run_result run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const run_settings& settings = {});
