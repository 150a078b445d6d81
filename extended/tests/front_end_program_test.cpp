// The real extended edition without a script, as a player starts it: it
// reads dustmoor.ini from its data folder and its front end puts those
// settings into the game's attract; a run that changes no setting leaves
// the file as it was. The program runs paced until it is asked to quit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "tests/support/test_files.h"

namespace {

const std::string extended_program = DUSTMOOR_PROGRAM;

struct front_end_program_runs : testing::Test {
    static std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("front_end_program");
        const char* message = write_attract_pack((folder + "/dustmoor.assets").c_str());
        ASSERT_EQ(message, nullptr) << message;
    }
    static void TearDownTestSuite() { remove_folder(folder); }

    static bool file_has_bytes(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && info.st_size > 0;
    }
    // Runs the program with its data folder `data` until its hash file has
    // its first lines (at most a minute), then asks it to quit as the system
    // does (SIGINT); the board hashes.
    static std::vector<std::string> run_for_a_while(const std::string& data, int* status)
    {
        std::string hashes = data + "/hashes.txt";
        pid_t child = fork();
        if (child == 0) {
            setenv("BRIMVAULT_DATA", (data + "/").c_str(), 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (chdir(data.c_str()) != 0)
                _exit(126);
            exec_program(extended_program, {"--assets", folder + "/dustmoor.assets", "--hashes", hashes});
        }
        // The hash file's first block reaches the disk after some 180 frames.
        for (int wait = 0; wait < 600 && !file_has_bytes(hashes); ++wait)
            usleep(100 * 1000);
        kill(child, SIGINT);
        int wait_status = 0;
        waitpid(child, &wait_status, 0);
        *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
        std::vector<std::string> lines = lines_of(read_text(hashes));
        std::remove(hashes.c_str());
        return lines;
    }
};

std::string front_end_program_runs::folder;

TEST_F(front_end_program_runs, the_settings_file_reaches_the_attract_and_stays_as_it_was)
{
    std::string plain = folder + "/plain", flipped = folder + "/flipped";
    ASSERT_TRUE(std::system(("mkdir -p " + plain + " " + flipped).c_str()) == 0);
    const std::string flipped_text = "# by hand\nscreen=flipped\r\nsound=mono\n";
    write_text(flipped + "/dustmoor.ini", flipped_text);

    int plain_status = -1, flipped_status = -1;
    std::vector<std::string> plain_hashes = run_for_a_while(plain, &plain_status);
    std::vector<std::string> flipped_hashes = run_for_a_while(flipped, &flipped_status);
    ASSERT_EQ(plain_status, 0);
    ASSERT_EQ(flipped_status, 0);
    ASSERT_GT(plain_hashes.size(), 100u) << "the program ran paced for a while";
    ASSERT_GT(flipped_hashes.size(), 100u);
    // The same boot; from the first attract frame on the flipped screen
    // and the mono sound make the board another one.
    size_t same = 0;
    while (same < 12 && plain_hashes[same] == flipped_hashes[same])
        ++same;
    EXPECT_GE(same, 3u) << "the power-on frames are the same";
    EXPECT_LT(same, 10u) << "the settings reach the game in its first attract frames";

    // Nothing changed a setting: no file written, the user's file untouched.
    EXPECT_FALSE(file_exists(plain + "/dustmoor.ini"));
    EXPECT_EQ(read_text(flipped + "/dustmoor.ini"), flipped_text);
    EXPECT_FALSE(file_exists(flipped + "/dustmoor.ini.new"));
}

} // namespace
