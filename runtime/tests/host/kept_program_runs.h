// The real programs' kept end-to-end runs: one --fast run of a program on a
// pack and a script with the three hash files, read back as text, and the
// FNV digests of those files that the tests keep. A kept run's files repeat
// exactly between runs and editions, and a change to the run's behaviour
// changes its digests, which are then recorded again on purpose from the
// failure's message.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct program_hashes {
    std::string board, video, sound;
};

// Runs `program` in `folder` (its data folder too) with `--assets pack
// --script script --fast` and the three hash files, which it reads back and
// removes. Expects exit 0, no stop line, `frames` lines of board and picture
// hashes and some sound hashes.
program_hashes hashed_program_run(const std::string& program, const std::string& pack, const std::string& script,
                                  const std::string& folder, size_t frames);

// Expects each of the three files of `a` and `b` to be equal; `what` names
// the pair in the failure ("two runs", "the editions").
void expect_same_hashes(const program_hashes& a, const program_hashes& b, const std::string& what);

// Expects the digests of the three files to be the kept ones.
void expect_kept_digests(const program_hashes& hashes, uint64_t board, uint64_t video, uint64_t sound);

// One of several kept runs on one script: its pack, NAME.assets, written by
// `write_pack`, and the digests it keeps.
struct kept_pack_run {
    const char* name;
    const char* (*write_pack)(const char* path);
    uint64_t board_digest, video_digest, sound_digest;
};

// A suite of runs of the real programs on one pack: a folder made for the
// suite holds the pack and the scripts, and is removed after it.
struct kept_run_suite : testing::Test {
    static std::string folder, pack;

    struct script_file {
        const char* name;
        std::string text;
    };
    // Makes the folder (make_test_folder(folder_name)) and writes into it the
    // pack, by `write`, as `pack_name`, and each script under its name.
    static void write_run_files(const char* folder_name, const char* pack_name, const char* (*write)(const char* path),
                                std::initializer_list<script_file> scripts = {});
    static void TearDownTestSuite();
    // hashed_program_run of `program` on the pack with the folder's `script`.
    static program_hashes hashed_run(const std::string& program, const std::string& script, size_t frames);
    // Makes the folder as write_run_files does and writes into it the
    // `count` runs' packs, each as NAME.assets, and `script`.
    static void write_pack_runs(const char* folder_name, const kept_pack_run* runs, size_t count,
                                const script_file& script);
    // Expects each run's pack, played by `program` with the folder's `script`
    // for `frames` frames, to keep the run's digests.
    static void expect_pack_runs_kept(const std::string& program, const kept_pack_run* runs, size_t count,
                                      const std::string& script, size_t frames);
};

uint64_t text_digest(const std::string& text);
std::string hex_digest(uint64_t value);
