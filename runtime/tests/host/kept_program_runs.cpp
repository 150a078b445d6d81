/*
 * Runs a program as a child process, reads back the three hash files it writes and checks them,
 * either against another run's texts or against kept 64-bit digests. The suite's set-up helpers
 * must come first: they make the shared folder and write the packs and scripts that later runs
 * name by path. Every run writes its hash files to the same three paths in its folder, so runs
 * sharing a folder must go one after another.
 */
#include "runtime/tests/host/kept_program_runs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/src/board.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

program_hashes hashed_program_run(const std::string& program, const std::string& pack, const std::string& script,
                                  const std::string& folder, size_t frames)
{
    run_settings settings;
    settings.data_folder = folder + "/";
    run_result result = run(program,
                            {"--assets", pack, "--script", script, "--fast", "--hashes", folder + "/h",
                             "--video-hashes", folder + "/v", "--sound-hashes", folder + "/s"},
                            folder, settings);
    // EXPECT, since gtest's ASSERT macros need a void function: after a failed run the files are
    // still read and the checks below add their own failures.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("68000 stopped"), std::string::npos) << result.err;
    program_hashes hashes{read_text(folder + "/h"), read_text(folder + "/v"), read_text(folder + "/s")};
    // The next run in this folder uses these names again, and a file left here could pass for its
    // output.
    for (const char* name : {"/h", "/v", "/s"})
        std::remove((folder + name).c_str());
    for (const std::string* text : {&hashes.board, &hashes.video})
        EXPECT_EQ(lines_of(*text).size(), frames);
    // Sound lines are not held to the frame count, only to there being some.
    EXPECT_FALSE(hashes.sound.empty());
    return hashes;
}

// Static because the suite's set-up fills them before any test object exists.
std::string kept_run_suite::folder;
std::string kept_run_suite::pack;

void kept_run_suite::write_run_files(const char* folder_name, const char* pack_name,
                                     const char* (*write)(const char* path), std::initializer_list<script_file> scripts)
{
    folder = make_test_folder(folder_name);
    pack = folder + "/" + pack_name;
    const char* message = write(pack.c_str());
    // Returns from this helper only: the scripts stay unwritten, but the caller goes on.
    ASSERT_EQ(message, nullptr) << message;
    for (const script_file& script : scripts)
        write_text(folder + "/" + script.name, script.text);
}

void kept_run_suite::TearDownTestSuite() { remove_folder(folder); }

void kept_run_suite::write_pack_runs(const char* folder_name, const kept_pack_run* runs, size_t count,
                                     const script_file& script)
{
    // Read before `count` is looked at, so there must be at least one run. Its pack also becomes
    // the suite's `pack`, the one hashed_run plays.
    const kept_pack_run& first = runs[0];
    write_run_files(folder_name, (std::string(first.name) + ".assets").c_str(), first.write_pack, {script});
    for (size_t k = 1; k < count; ++k) {
        const char* message = runs[k].write_pack((folder + "/" + runs[k].name + ".assets").c_str());
        ASSERT_EQ(message, nullptr) << message;
    }
}

void kept_run_suite::expect_pack_runs_kept(const std::string& program, const kept_pack_run* runs, size_t count,
                                           const std::string& script, size_t frames)
{
    for (size_t k = 0; k < count; ++k) {
        const kept_pack_run& run = runs[k];
        SCOPED_TRACE(run.name);
        // Hides the suite's `pack`, which stays the first run's.
        const std::string pack = folder + "/" + run.name + ".assets";
        const program_hashes hashes = hashed_program_run(program, pack, folder + "/" + script, folder, frames);
        expect_kept_digests(hashes, run.board_digest, run.video_digest, run.sound_digest);
    }
}

program_hashes kept_run_suite::hashed_run(const std::string& program, const std::string& script, size_t frames)
{
    return hashed_program_run(program, pack, folder + "/" + script, folder, frames);
}

void expect_same_hashes(const program_hashes& a, const program_hashes& b, const std::string& what)
{
    // Compared inside EXPECT_TRUE so that a failure doesn't print both whole texts.
    EXPECT_TRUE(a.board == b.board) << "the board hashes of " << what << " differ";
    EXPECT_TRUE(a.video == b.video) << "the picture hashes of " << what << " differ";
    EXPECT_TRUE(a.sound == b.sound) << "the sound hashes of " << what << " differ";
}

void expect_kept_digests(const program_hashes& hashes, uint64_t board, uint64_t video, uint64_t sound)
{
    // Compared as hex text, so a failure shows the new digest in the form the constants are
    // written in.
    EXPECT_EQ(hex_digest(text_digest(hashes.board)), hex_digest(board)) << "board_digest";
    EXPECT_EQ(hex_digest(text_digest(hashes.video)), hex_digest(video)) << "video_digest";
    EXPECT_EQ(hex_digest(text_digest(hashes.sound)), hex_digest(sound)) << "sound_digest";
}

uint64_t text_digest(const std::string& text)
{
    return fnv1a_add(fnv1a_basis, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string hex_digest(uint64_t value)
{
    // Needs 19 bytes: "0x", 16 zero-padded digits and the terminator; 0x1F gives
    // 0x000000000000001F.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}
