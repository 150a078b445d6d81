// A synthetic song played by the real dustmoor-arcade, headless: the 68000
// program boots on the boot fixture, a script sends the song's code through
// the sound latch as the program's vertical blank does, and the sound board
// plays it from the pack's sound data. Two runs write the same sound hashes,
// and their digest is the recorded one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/program/tests/song_pack.h"
#include "tests/support/test_files.h"

namespace {

// FNV-1a over the whole --sound-hashes text.
uint64_t text_digest(const std::string& text)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text)
        h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// The digest of the song's 151 lines of sound hashes. Any change of a T-state
// of the sound program, of the Z80 runtime's timing or of a chip model's
// output changes it. Re-record it only for a change meant to alter what the
// board plays: run this test, check that the change explains the new sound,
// and write the digest the failure prints here.
constexpr uint64_t recorded_song_digest = 0x9C126E1E2F0297CAull;

} // namespace

TEST(song_run, a_song_queued_by_a_script_plays_with_the_same_hashes_twice)
{
    std::string folder = make_test_folder("song");
    std::string pack = folder + "/song.assets";
    ASSERT_EQ(write_song_pack(pack.c_str()), nullptr);

    std::string script = folder + "/song.txt";
    std::ofstream(script) << song_script;

    std::string hashes[2];
    for (int run = 0; run < 2; ++run) {
        std::string path = folder + "/sound" + std::to_string(run) + ".txt";
        run_result result =
            ::run(DUSTMOOR_ARCADE_PROGRAM, {"--assets", pack, "--script", script, "--fast", "--sound-hashes", path},
                folder);
        ASSERT_EQ(result.status, 0) << result.err;
        hashes[run] = read_text(path);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(text_digest(hashes[0]), recorded_song_digest)
        << "the song's sound hashes changed; their digest is now 0x" << std::hex << text_digest(hashes[0]);

    // One line a frame; the output hash changes from frame to frame once the
    // song plays.
    std::istringstream lines(hashes[0]);
    std::string line;
    std::vector<std::string> outputs;
    unsigned long long frame = 0, output = 0, ram = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(std::sscanf(line.c_str(), "%llu %llx %llx", &frame, &output, &ram), 3) << line;
        outputs.push_back(line.substr(line.find(' ') + 1, 16));
    }
    ASSERT_EQ(outputs.size(), 151u);
    int changes = 0;
    for (size_t i = 1; i < outputs.size(); ++i)
        if (outputs[i] != outputs[i - 1])
            ++changes;
    EXPECT_EQ(outputs[39], outputs[30]) << "silent before the code";
    EXPECT_GT(changes, 10);
    remove_folder(folder);
}
