// Runs of the real programs, headless, on a pack made from the boot fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/boot_pack.h"
#include "tests/support/test_files.h"
#include "tests/support/boot_fixture.h"

namespace {

// Both programs must print this text byte for byte: on standard error after a bad command line, on
// standard output for --help. The tests compare the whole stream with it, so a change to the
// programs' options has to be repeated here, final newline included.
const char usage[] =
    "Usage: dustmoor [--script FILE [--fast]] [--hashes FILE] [--video-hashes FILE] [--sound-hashes FILE] "
    "[--service] [--assets FOLDER or PACK] [--game ROMSET] [--write-pack FILE] [--eeprom FILE]; "
    "dustmoor --prepare --game ROMSET\n";

// The two editions under test. Tests that loop over both expect the same of each, except where a
// flag or a second set of expectations tells them apart.
const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// One pack serves the whole suite, because it is built once before the first test and no test
// names it as a file to write. Everything a test does write goes under its own folder, made before
// it and removed after it, so leftovers of one test cannot change another.
struct program_runs : testing::Test {
    static std::string pack_folder;
    static std::string pack;
    std::string folder;

    static void SetUpTestSuite()
    {
        pack_folder = make_test_folder("host_pack");
        pack = pack_folder + "/dustmoor.assets";
        // A null return means success. The message is streamed only when the assertion fails, and
        // then it is not null.
        const char* message = write_boot_pack(pack.c_str());
        ASSERT_EQ(message, nullptr) << message;
    }
    static void TearDownTestSuite() { remove_folder(pack_folder); }
    void SetUp() override { folder = make_test_folder("host_run"); }
    void TearDown() override { remove_folder(folder); }

    // Every call writes the same file, so a second script in one test replaces the first, and a
    // path returned earlier then leads to the new text. Run a script before making the next one.
    std::string script(const std::string& text)
    {
        std::string path = folder + "/run.script";
        write_text(path, text);
        return path;
    }
    // A scripted --fast run with the three hash files; their texts in order.
    run_result hashed_run(const std::string& program, const std::string& script_path, std::vector<std::string>* texts,
                          std::vector<std::string> more = {}, const run_settings& settings = {})
    {
        // The script is passed explicitly as a path, so that one script can be run by both
        // programs, or twice by the same one, without being written again.
        std::vector<std::string> arguments = {"--assets", pack, "--script", script_path, "--fast",
                                              "--hashes", folder + "/h", "--video-hashes", folder + "/v",
                                              "--sound-hashes", folder + "/s"};
        // The extra options come last, after the complete set for a hashed run, so a test adds to
        // the run without repeating that set.
        arguments.insert(arguments.end(), more.begin(), more.end());
        run_result result = run(program, arguments, folder, settings);
        texts->clear();
        // The order here fixes the index that the tests use: 0 for --hashes (the board), 1 for
        // --video-hashes and 2 for --sound-hashes. Each file is removed once it is read, so a
        // later run in the same folder cannot be credited with lines that an earlier one wrote.
        for (const char* name : {"/h", "/v", "/s"}) {
            texts->push_back(read_text(folder + name));
            std::remove((folder + name).c_str());
        }
        return result;
    }
};

std::string program_runs::pack_folder;
std::string program_runs::pack;

TEST_F(program_runs, a_script_run_writes_a_line_a_frame_until_its_end_and_repeats_exactly)
{
    for (const std::string& program : {arcade_program, extended_program}) {
        // Script frames count from 0 and the frame of "end" still runs, so "119 end" gives 120
        // lines. The lines themselves are numbered from 1.
        std::string path = script("# boot and a few inputs\n30 press coin1\n+20 hold shoot1\n119 end\n");
        std::vector<std::string> first, second;
        run_result result = hashed_run(program, path, &first);
        ASSERT_EQ(result.status, 0) << program << "\n" << result.err;
        for (size_t file = 0; file < 3; ++file) {
            std::vector<std::string> lines = lines_of(first[file]);
            ASSERT_EQ(lines.size(), 120u) << program << " file " << file;
            for (size_t k = 0; k < lines.size(); ++k) {
                // The space belongs to the compared prefix: without it the "1" of the first line
                // would also match a line that starts with "10" or "120".
                std::string frame = std::to_string(k + 1) + " ";
                ASSERT_EQ(lines[k].compare(0, frame.size(), frame), 0) << lines[k];
                ASSERT_EQ(lines[k].size(), frame.size() + (file == 2 ? 33 : 16)) << lines[k];
            }
        }
        // The boot changes the board from frame to frame.
        std::vector<std::string> board_lines = lines_of(first[0]);
        // Both lines are cut at their first space, because the frame numbers 1 and 120 differ
        // anyway and would let the check pass on a board that stands still.
        EXPECT_NE(board_lines[0].substr(board_lines[0].find(' ')), board_lines[119].substr(board_lines[119].find(' ')));
        ASSERT_EQ(hashed_run(program, path, &second).status, 0);
        EXPECT_EQ(first, second) << program;
    }
}

// The lines are written while later frames run: a run of one frame, and a
// run whose program stops (the boot fixture's stops at frame 1076, which ends
// the process at once), still hold every line up to their end, the same as
// the first lines of a longer run.
TEST_F(program_runs, a_run_of_one_frame_and_a_run_whose_program_stops_write_every_line)
{
    // A script with the exit status and the number of lines that its run must leave.
    struct end_case {
        const char* script;
        int status;
        size_t lines;
    };
    // The second script asks for 1200 frames, but the program stops after 1076 of them, and the
    // stop shows as status 3 instead of 0.
    const end_case cases[] = {{"0 end\n", 0, 1}, {"1199 end\n", 3, 1076}};
    std::vector<std::string> longest;
    // The reference run ends by its script on frame 1075, the last one before the stop, so it
    // holds 1076 lines and returns 0. That is as many as the longer case below has.
    ASSERT_EQ(hashed_run(arcade_program, script("1075 end\n"), &longest).status, 0);
    for (const end_case& c : cases) {
        std::vector<std::string> texts;
        run_result result = hashed_run(arcade_program, script(c.script), &texts);
        EXPECT_EQ(result.status, c.status) << c.script << result.err;
        for (size_t file = 0; file < 3; ++file) {
            std::vector<std::string> lines = lines_of(texts[file]), reference = lines_of(longest[file]);
            ASSERT_EQ(lines.size(), c.lines) << c.script << " file " << file;
            // This form of std::equal takes its length from the first range alone, so the
            // reference must hold at least as many lines: 1076 against 1 in the first case and
            // 1076 in the second.
            EXPECT_TRUE(std::equal(lines.begin(), lines.end(), reference.begin())) << c.script << " file " << file;
        }
    }
}

TEST_F(program_runs, the_picture_and_board_of_both_editions_agree_on_the_boot)
{
    std::string path = script("59 end\n");
    std::vector<std::string> arcade, extended;
    ASSERT_EQ(hashed_run(arcade_program, path, &arcade).status, 0);
    ASSERT_EQ(hashed_run(extended_program, path, &extended).status, 0);
    EXPECT_EQ(arcade[1], extended[1]);
}

TEST_F(program_runs, only_a_run_without_fast_opens_the_audio_device)
{
    // A driver that does not exist: opening the device fails and says so.
    run_settings settings;
    // These runs call run() directly, since hashed_run() adds --fast to every run. The status must
    // be 0 both times: a missing sound device is reported in the log but does not fail the run.
    settings.audio_driver = "none_such";
    std::string path = script("1 end\n");
    for (const std::string& program : {arcade_program, extended_program}) {
        run_result paced = run(program, {"--assets", pack, "--script", path}, folder, settings);
        ASSERT_EQ(paced.status, 0) << paced.err;
        EXPECT_NE(paced.err.find("The sound cannot be opened"), std::string::npos) << paced.err;
        run_result fast = run(program, {"--assets", pack, "--script", path, "--fast"}, folder, settings);
        ASSERT_EQ(fast.status, 0) << fast.err;
        EXPECT_EQ(fast.err.find("The sound cannot be opened"), std::string::npos) << fast.err;
    }
}

TEST_F(program_runs, the_command_line_takes_only_its_options)
{
    // An option the programs do not know is named before the usage; a value
    // option without its value gets the usage alone.
    struct line_case {
        // The arguments, and the text expected in front of the usage, which is empty when an
        // option lacks its value.
        std::vector<std::string> arguments;
        std::string named;
    };
    // The cases that begin with a complete --assets pair show that a good option ahead of the bad
    // one changes nothing. "--help-me" shows that an option which merely starts like --help is not
    // taken for it.
    const line_case cases[] = {
        {{"--bogus"}, "unknown option --bogus\n"},
        {{"--assets", pack, "-x"}, "unknown option -x\n"},
        {{"--assets", pack, "--help-me"}, "unknown option --help-me\n"},
        {{"--eeprom"}, ""},
        {{"--assets", pack, "--script"}, ""},
        {{"--hashes"}, ""},
        {{"--game"}, ""},
    };
    for (const std::string& program : {arcade_program, extended_program}) {
        for (const line_case& c : cases) {
            run_result result = run(program, c.arguments, folder);
            EXPECT_EQ(result.status, 1) << c.arguments.back();
            // The whole of standard error is compared, not searched, so nothing may be logged
            // before the refusal. For --bogus it is "unknown option --bogus", a line end, and then
            // the usage.
            EXPECT_EQ(result.err, c.named + usage) << c.arguments.back();
            EXPECT_EQ(result.out, "") << c.arguments.back();
        }
    }
}

// --help is an answer, not a failure: the usage on standard output, status
// 0, nothing on standard error (where a failure's message box goes too), and
// the program goes no further (no assets are looked for).
TEST_F(program_runs, help_prints_the_usage_and_ends_the_program)
{
    for (const std::string& program : {arcade_program, extended_program}) {
        // In the second list --help stands between a valid option and an unknown one. The usage
        // must still come out with status 0, and --bogus must not be named.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--help"}, std::vector<std::string>{"--fast", "--help", "--bogus"}}) {
            run_result result = run(program, arguments, folder);
            EXPECT_EQ(result.status, 0) << program << " " << arguments[0];
            EXPECT_EQ(result.out, usage) << program << " " << arguments[0];
            EXPECT_EQ(result.err, "") << program << " " << arguments[0];
        }
    }
}

// With --prepare on the command line the other options are not checked, so arguments that would
// end a normal run with status 1 are let through. The two runs cover a preparation that lacks its
// ROM set and one that finds its work done.
TEST_F(program_runs, prepare_looks_at_no_other_option)
{
    std::string data = folder + "/data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    // --bogus comes before --prepare and is still not refused. --game has no value, and that is
    // reported by the preparation itself on standard output with status 3, not by the usage. The
    // data folder is given with a final slash here and without one below; both must work.
    run_result missing = run(arcade_program, {"--bogus", "--prepare", "--game"}, folder, {data + "/"});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.out,
              "progress 0.1 Looking for the game's assets\n--prepare takes the ROM set: --game=dustmoor.zip\n");
    // A finished pack under this name in the data folder is what makes the next run answer
    // "Already built", without a ROM set being named.
    write_file(data + "/dustmoor.assets", read_file(pack));
    // --eeprom has no value of its own here, and --prepare right behind it must not be swallowed
    // as that value. --hashes at the end lacks its value too.
    run_result built = run(extended_program, {"--eeprom", "--prepare", "--hashes"}, folder, {data});
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out, "progress 0.1 Looking for the game's assets\nprogress 1 Already built\n");
}

TEST_F(program_runs, a_hash_file_that_cannot_be_written_fails_the_run)
{
    std::string path = script("9 end\n");
    std::string blocked = folder + "/no_such_folder/h";
    // The folder does not exist, so the file cannot even be opened. Standard error must hold this
    // one message and nothing else, which means the program gives up before it logs anything about
    // the run.
    run_result unopened = run(arcade_program, {"--hashes", blocked, "--assets", pack, "--script", path}, folder);
    EXPECT_EQ(unopened.status, 1);
    EXPECT_EQ(unopened.err, blocked + ": cannot be written\n");

    // A file that opens but takes no bytes (a full disk): the run must not end as a success.
    for (const char* option : {"--hashes", "--video-hashes", "--sound-hashes"}) {
        // /dev/full is a Linux device that opens normally and fails every write for lack of space.
        // Each of the three options is tried alone, so that a failure in one file cannot hide a
        // missing check in another.
        run_result full = run(extended_program, {"--assets", pack, "--script", path, "--fast", option, "/dev/full"},
                              folder);
        EXPECT_EQ(full.status, 1) << option;
        // The message is searched for, not compared whole, since this run gets far enough to log
        // other lines as well.
        EXPECT_NE(full.err.find("/dev/full: cannot be written\n"), std::string::npos) << option << full.err;
    }
}

// --write-pack replaces only a regular file; through a link, the file the
// link names. Whatever it cannot write ends the program as a failure.
TEST_F(program_runs, write_pack_replaces_only_a_file)
{
    std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};
    // Opening a pipe for writing normally waits until something reads it, so a program that did
    // not look at the kind of file first would hang here instead of failing.
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder + "/packs").c_str(), 0755), 0);
    write_file(folder + "/packs/dustmoor.assets", old_bytes);
    // A relative link target is resolved from the folder that holds the link, so this leads to
    // packs/dustmoor.assets beside it, whatever folder the program runs in.
    ASSERT_EQ(symlink("packs/dustmoor.assets", (folder + "/link.assets").c_str()), 0);

    for (const std::string& refused : {folder + "/pipe", folder + "/packs"}) {
        run_result result = run(arcade_program, {"--assets", pack, "--write-pack", refused}, folder);
        EXPECT_EQ(result.status, 1) << refused;
        EXPECT_NE(result.err.find(refused + ": the assets pack cannot be written (not a regular file, so it is not "
                                            "written over)\n"),
                  std::string::npos)
            << result.err;
    }
    // The refusal must leave both things as they were: still a pipe, still a folder, and no
    // half-made new file beside the pipe.
    struct stat info;
    ASSERT_EQ(stat((folder + "/pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(stat((folder + "/packs").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(file_exists(folder + "/pipe.new"));

    // A disk that takes only part of the pack.
    run_settings full_disk;
    // A write past this size fails with "File too large", which stands in for the full disk. This
    // run has to come before the one that succeeds, because it checks that the old three bytes
    // survive a failed write.
    full_disk.file_size_limit = 4096;
    run_result full = run(arcade_program, {"--assets", pack, "--write-pack", folder + "/link.assets"}, folder,
                          full_disk);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find(folder + "/link.assets: the assets pack cannot be written (the folder " + folder +
                            "/: File too large)\n"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(read_file(folder + "/packs/dustmoor.assets"), old_bytes);
    EXPECT_FALSE(file_exists(folder + "/packs/dustmoor.assets.new"));

    run_result linked = run(arcade_program, {"--assets", pack, "--write-pack", folder + "/link.assets"}, folder);
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(read_file(folder + "/packs/dustmoor.assets"), read_file(pack));
    // lstat looks at the link itself, where stat would follow it to the pack and S_ISLNK could not
    // hold. The link must still be there: the new pack replaces the file behind it.
    ASSERT_EQ(lstat((folder + "/link.assets").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_FALSE(file_exists(folder + "/link.assets.new"));
}

TEST_F(program_runs, a_bad_script_ends_the_program_before_it_runs)
{
    // The first line is valid and the second is not, so the message must carry the number 2.
    std::string path = script("10 hold up1\n20 tap shoot1\n");
    run_result result = run(arcade_program, {"--assets", pack, "--script", path}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(path + ":2: unknown action 'tap'\n"), std::string::npos) << result.err;
    // A run that gets as far as its picture logs a renderer line. Its absence shows that the
    // script is refused before that.
    EXPECT_EQ(result.err.find("Renderer:"), std::string::npos);

    run_result missing = run(arcade_program, {"--assets", pack, "--script", folder + "/none"}, folder);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(folder + "/none: cannot be read\n"), std::string::npos);
}

TEST_F(program_runs, unreadable_assets_end_the_program)
{
    std::string path = script("9 end\n");
    // The reason after the colon is left open in the check below; what counts is that the message
    // names the path that was given.
    run_result result = run(arcade_program, {"--assets", folder + "/nothing.assets", "--script", path}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The game's assets in " + folder + "/nothing.assets cannot be read: "),
              std::string::npos)
        << result.err;
}

TEST_F(program_runs, an_eeprom_file_of_another_length_leaves_the_factory_image)
{
    std::string path = script("99 end\n");
    std::vector<std::string> factory, other_length, own;
    // This run gives the reference: a path with no file behind it means the factory image, and its
    // hashes are what a rejected file must lead to as well.
    ASSERT_EQ(hashed_run(arcade_program, path, &factory, {"--eeprom", folder + "/absent.nv"}).status, 0);
    EXPECT_FALSE(file_exists(folder + "/absent.nv")); // the factory image is valid: nothing to write

    std::array<uint8_t, 128> image = boot_factory_eeprom();
    image[16] = 5; // five lives: a different, valid image
    // The seal is renewed after the byte changes so that the image passes the program's check. The
    // length is then the one thing wrong with the files below.
    seal_settings_image(image);
    std::vector<uint8_t> own_bytes(image.begin(), image.end());
    for (size_t size : {size_t(127), size_t(129)}) {
        std::vector<uint8_t> bytes(own_bytes);
        // For 127 the last byte is cut off; for 129 one byte of 0x77 is added.
        bytes.resize(size, 0x77);
        write_file(folder + "/other.nv", bytes);
        run_result result = hashed_run(arcade_program, path, &other_length, {"--eeprom", folder + "/other.nv"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("EEPROM: " + folder + "/other.nv is not 128 bytes, the factory's taken (the old "
                                  "file is kept as " + folder + "/other.nv.bad)\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(other_length[0], factory[0]) << size;
        // The second pass finds the .bad file of the first already there, and it must be replaced:
        // 127 bytes after the first pass, 129 after the second.
        EXPECT_EQ(read_file(folder + "/other.nv.bad"), bytes) << size;
        EXPECT_FALSE(file_exists(folder + "/other.nv")) << size; // the factory image is valid: nothing to write
    }
    write_file(folder + "/own.nv", own_bytes);
    ASSERT_EQ(hashed_run(arcade_program, path, &own, {"--eeprom", folder + "/own.nv"}).status, 0);
    // The counterpart to the checks above. At its right length the same image does change the
    // board's hashes, so the equal hashes before show that the file was not used, and not merely
    // that its contents make no difference.
    EXPECT_NE(own[0], factory[0]);
    EXPECT_EQ(read_file(folder + "/own.nv"), own_bytes);
}

// A 128-byte image that fails the program's own check would hold the board on
// its error page (and the run would stop at frame 0): it is set aside and the
// run goes on with the factory image.
TEST_F(program_runs, an_invalid_eeprom_image_is_set_aside_and_the_factory_image_runs)
{
    std::string path = script("99 end\n");
    std::vector<std::string> factory, invalid;
    ASSERT_EQ(hashed_run(arcade_program, path, &factory, {"--eeprom", folder + "/absent.nv"}).status, 0);
    // The length is right, so this file gets past the length check and is turned down for its
    // contents, with a different message.
    std::vector<uint8_t> bytes(128, 0xFF);
    std::string nv = folder + "/bad.nv";
    write_file(nv, bytes);
    run_result result = hashed_run(arcade_program, path, &invalid, {"--eeprom", nv});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("EEPROM: " + nv + " is not a valid settings image; the factory's taken (the old file is "
                              "kept as " + nv + ".bad)\n"),
              std::string::npos)
        << result.err;
    // All three texts are compared, so the board, the video and the sound must each match the
    // factory run on every frame.
    EXPECT_EQ(invalid, factory);
    EXPECT_EQ(read_file(nv + ".bad"), bytes);
    EXPECT_FALSE(file_exists(nv));
}

TEST_F(program_runs, a_changed_eeprom_is_written_through_a_new_file)
{
    // With the test switch held from power-on the boot rewrites the whole
    // EEPROM with test patterns and then the factory settings.
    std::string path = script("99 end\n");
    std::string nv = folder + "/dustmoor.nv";
    std::array<uint8_t, 128> own = boot_factory_eeprom();
    // The file has to differ from the factory settings at the start, or the final comparison with
    // them would pass even if nothing had been written.
    own[16] = 5;
    seal_settings_image(own);
    std::vector<uint8_t> old_bytes(own.begin(), own.end());
    write_file(nv, old_bytes);
    // A hard link is a second name for the same file. Writing into the file would change what both
    // names show, while renaming a new file over the first name leaves the old bytes under the
    // second.
    ASSERT_EQ(link(nv.c_str(), (folder + "/old.nv").c_str()), 0);
    std::vector<std::string> texts;
    run_result result = hashed_run(arcade_program, path, &texts, {"--service", "--eeprom", nv});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("EEPROM: " + nv + "\n"), std::string::npos) << result.err;
    std::array<uint8_t, 128> factory = boot_factory_eeprom();
    EXPECT_EQ(read_file(nv), std::vector<uint8_t>(factory.begin(), factory.end()));
    EXPECT_EQ(read_file(folder + "/old.nv"), old_bytes); // replaced by a rename, never rewritten in place
    EXPECT_FALSE(file_exists(nv + ".new"));
}

TEST_F(program_runs, a_script_without_eeprom_reads_and_writes_no_files_of_the_data_folder)
{
    std::string data = folder + "/data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    std::string path = script("199 end\n");
    for (const std::string& program : {arcade_program, extended_program}) {
        std::vector<std::string> without, with;
        // --service makes the boot rewrite the EEPROM, so there is a change that could be saved.
        // The empty folder afterwards shows that it was not saved without --eeprom.
        ASSERT_EQ(hashed_run(program, path, &without, {"--service"}, {data}).status, 0);
        EXPECT_TRUE(folder_names(data).empty()) << program;

        std::array<uint8_t, 128> image = boot_factory_eeprom();
        // These settings are valid and differ from the factory's, so a run that did read the file
        // would have an image it could accept. Equal hashes with and without the files show that
        // it was left alone.
        image[16] = 5;
        seal_settings_image(image);
        std::vector<uint8_t> nv(image.begin(), image.end());
        write_file(data + "/dustmoor.nv", nv);
        write_text(data + "/controls.ini", "version = 1\n");
        write_text(data + "/dustmoor.ini", "volume = 0\n");
        run_result result = hashed_run(program, path, &with, {"--service"}, {data});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(with, without) << program;
        EXPECT_EQ(read_file(data + "/dustmoor.nv"), nv);
        EXPECT_EQ(read_text(data + "/controls.ini"), "version = 1\n");
        EXPECT_EQ(read_text(data + "/dustmoor.ini"), "volume = 0\n");
        // The exact list also rules out extra files, such as a .new or .bad file or a log.
        EXPECT_EQ(folder_names(data), (std::vector<std::string>{"controls.ini", "dustmoor.ini", "dustmoor.nv"}));
        // The folder is emptied because the next program starts with the check that its run leaves
        // no files there.
        for (const std::string& name : folder_names(data))
            std::remove((data + "/" + name).c_str());
    }
}

// A run that takes the player's files (a host-input script, as a player's
// run) logs each line of them it does not take, with its place, and leaves
// the files as they are.
TEST_F(program_runs, the_lines_of_the_players_files_that_are_not_taken_are_logged)
{
    std::string data = folder + "/data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    // An action on a host key instead of a board input is what makes this scripted run take the
    // player's files, unlike the scripts of the test before.
    std::string path = script("10 press key:F24\n29 end\n");
    const std::string settings_text = "window_scale=99\nvolume=-3\nwide=32:9\n";
    const std::string controls_text = "version = 1\n[player 1]\nup = Up | dpup\nfire = Left Ctrl\n";
    for (const std::string& program : {arcade_program, extended_program}) {
        write_text(data + "/dustmoor.ini", settings_text);
        write_text(data + "/controls.ini", controls_text);
        run_result result = run(program, {"--assets", pack, "--script", path, "--fast"}, folder, {data});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find(data + "/controls.ini:4: fire = Left Ctrl is not taken (no control fire: "),
                  std::string::npos)
            << program << result.err;
        // The arcade edition does not report on dustmoor.ini. The comparison with this flag
        // therefore demands each message from the extended edition and its absence from the arcade
        // one, while the controls file is checked for both.
        bool extended = program == extended_program;
        for (const char* line : {":1: window_scale=99 is not taken (1 to 6)\n",
                                 ":2: volume=-3 is not taken (0 to 10)\n",
                                 ":3: wide=32:9 is not taken (off, 16:9, 20:9, 16:10 or auto)\n"})
            EXPECT_EQ(result.err.find(data + "/dustmoor.ini" + line) != std::string::npos, extended)
                << program << result.err;
        EXPECT_EQ(read_text(data + "/dustmoor.ini"), settings_text);
        EXPECT_EQ(read_text(data + "/controls.ini"), controls_text);
    }
}

TEST_F(program_runs, without_standard_error_the_log_goes_to_the_data_folder_with_two_older_logs)
{
    std::string data = folder + "/data/";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    std::string path = script("4 end\n");
    std::vector<std::string> texts;
    for (int run_number = 1; run_number <= 4; ++run_number) {
        // The second value starts the program without standard error, which is what sends the log
        // to a file in the data folder.
        run_settings settings{data, true};
        ASSERT_EQ(hashed_run(arcade_program, path, &texts, {}, settings).status, 0);
        // The run's number is added to the end of its log as a mark, so that the file can be
        // recognised after later runs have renamed it.
        write_text(data + "dustmoor-arcade.log", read_text(data + "dustmoor-arcade.log") + std::to_string(run_number));
    }
    // Each run moves the logs up by one name. After four runs the current log ends in 4, the .1
    // log in 3 and the .2 log in 2, and the log of run 1 is gone.
    EXPECT_EQ(folder_names(data),
              (std::vector<std::string>{"dustmoor-arcade.1.log", "dustmoor-arcade.2.log", "dustmoor-arcade.log"}));
    std::string log = read_text(data + "dustmoor-arcade.log");
    EXPECT_NE(log.find("SDL "), std::string::npos) << log;
    EXPECT_EQ(log.back(), '4');
    EXPECT_EQ(read_text(data + "dustmoor-arcade.1.log").back(), '3');
    EXPECT_EQ(read_text(data + "dustmoor-arcade.2.log").back(), '2');

    // The extended edition logs under a name of its own, so the two programs can share a data
    // folder without renaming each other's logs.
    ASSERT_EQ(hashed_run(extended_program, path, &texts, {}, {data, true}).status, 0);
    EXPECT_TRUE(file_exists(data + "dustmoor.log"));
}

} // namespace
