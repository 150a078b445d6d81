// The launcher mode through the real program, and the layout tool through
// the real tool, on forged sets in temporary folders.
#include "assets/archive_library.h"
#include "assets/prepare.h"
#include "assets/rom_set.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

const std::string ready = "progress 0.1 Looking for the game's assets\n"
                          "progress 0.3 Taking the graphics and sounds out of the ROM set\n"
                          "progress 1 The graphics and sounds are ready\n";
const std::string already = "progress 0.1 Looking for the game's assets\nprogress 1 Already built\n";

struct program_run {
    int status;
    std::string output;
};

struct prepare_program : testing::Test {
    std::string folder;
    void SetUp() override { folder = make_test_folder("prepare"); }
    void TearDown() override { remove_folder(folder); }

    // Runs the program in the folder with the data folder there; its
    // standard output and exit status.
    program_run run(const std::string& arguments) { return run(arguments, folder); }
    program_run run(const std::string& arguments, const std::string& data_folder)
    {
        std::string command = "cd '" + folder + "' && BRIMVAULT_DATA='" + data_folder + "' '" DUSTMOOR_PROGRAM "' " +
                              arguments + " 2>>'" + folder + "/log'";
        program_run result = {-1, ""};
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, got);
        int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    void zip_set(const std::string& stage_rows_folder, const std::string& zip_name)
    {
        ASSERT_TRUE(tool_is_installed("zip")) << "Info-ZIP zip is not installed";
        ASSERT_EQ(run_shell("cd '" + stage_rows_folder + "' && zip -q -6 '" + folder + "/" + zip_name + "' *"), 0);
    }

    void expect_prepared_twice(const std::string& game)
    {
        program_run first = run("--prepare --game=" + game);
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(first.output, ready);
        EXPECT_TRUE(file_exists(folder + "/dustmoor.assets"));
        EXPECT_FALSE(file_exists(folder + "/dustmoor.assets.new"));
        EXPECT_FALSE(file_exists(folder + "/dustmoor-7z"));
        program_run second = run("--game " + game + " --prepare");
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.output, already);
    }
};

TEST_F(prepare_program, zip_set)
{
    std::string stage = folder + "/stage";
    run_shell("mkdir '" + stage + "'");
    write_loose_rows(stage);
    zip_set(stage, "dustmoor.zip");
    remove_folder(stage);
    expect_prepared_twice("dustmoor.zip");
}

TEST_F(prepare_program, seven_zip_set)
{
    ASSERT_TRUE(tool_is_installed("7zz")) << "7-Zip's 7zz is not installed";
    std::string stage = folder + "/stage";
    run_shell("mkdir '" + stage + "'");
    write_loose_rows(stage);
    ASSERT_EQ(run_shell("cd '" + stage + "' && 7zz a -bd -bso0 -bsp0 -mx=1 ../dustmoor.7z . >/dev/null"), 0);
    remove_folder(stage);
    expect_prepared_twice("dustmoor.7z");
}

TEST_F(prepare_program, folder_set)
{
    run_shell("mkdir '" + folder + "/roms'");
    write_loose_rows(folder + "/roms");
    expect_prepared_twice(folder + "/roms");
}

TEST_F(prepare_program, a_changed_byte_names_its_file)
{
    run_shell("mkdir '" + folder + "/roms'");
    write_loose_rows(folder + "/roms");
    std::vector<uint8_t> changed = forged_set().rows[5];
    changed[0x1234] ^= 0x01;
    write_file(folder + "/roms/" + rom_rows[5].name, changed);
    program_run result = run("--prepare --game roms");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "progress 0.1 Looking for the game's assets\n"
                             "progress 0.3 Taking the graphics and sounds out of the ROM set\n"
                             "wrong-input game Not the set: no q17e12.16k (or not this version of it): roms. Pick "
                             "MAME's dustmoor set (4 Players ver MXC): dustmoor.zip, dustmoor.7z or its folder.\n");
    EXPECT_FALSE(file_exists(folder + "/dustmoor.assets"));
}

TEST_F(prepare_program, without_a_set)
{
    const char* const arguments[] = {"--prepare", "--prepare --game", "--script x --prepare --fast --game"};
    for (const char* a : arguments) {
        program_run result = run(a);
        EXPECT_EQ(result.status, 3) << a;
        EXPECT_EQ(result.output, "progress 0.1 Looking for the game's assets\n"
                                 "--prepare takes the ROM set: --game=dustmoor.zip\n")
            << a;
    }
}

// The launcher's line names the path it tried and what is wrong there, and
// asks for another set only where the set is at fault.
TEST_F(prepare_program, a_failure_names_its_path_and_what_is_lacking)
{
    const std::string pick = " Pick MAME's dustmoor set (4 Players ver MXC): dustmoor.zip, dustmoor.7z or its folder.";
    // A whole set, and a zip of it whose q17e07.3l entry is damaged.
    run_shell("mkdir '" + folder + "/roms'");
    write_loose_rows(folder + "/roms");
    ASSERT_TRUE(tool_is_installed("zip")) << "Info-ZIP zip is not installed";
    ASSERT_EQ(run_shell("cd '" + folder + "/roms' && zip -q -0 ../damaged.zip *"), 0);
    std::vector<uint8_t> zip = read_file(folder + "/damaged.zip");
    const std::string entry = rom_rows[8].name;
    size_t name_at = std::string(zip.begin(), zip.end()).find(entry);
    ASSERT_NE(name_at, std::string::npos);
    zip[name_at + entry.size() + 5000] ^= 0x01; // in the entry's stored data (no extra field is that long)
    write_file(folder + "/damaged.zip", zip);

    struct failure_case {
        std::string arguments;
        std::string data_folder; // BRIMVAULT_DATA
        std::string line;
    };
    const failure_case cases[] = {
        {"--prepare --game=/nonexistent/dustmoor.zip", folder,
         "wrong-input game No such file: /nonexistent/dustmoor.zip." + pick},
        {"--prepare --game nothing-here", folder, "wrong-input game No such file: nothing-here." + pick},
        {"--prepare --game=damaged.zip", folder,
         "wrong-input game The entry " + entry + " of damaged.zip is damaged (its data do not match its CRC-32)." +
             pick},
        // The set is good; the data folder is not there.
        {"--prepare --game=roms", folder + "/none",
         "wrong-input game The assets pack cannot be written: " + folder + "/none/dustmoor.assets (the folder " +
             folder + "/none/: No such file or directory)."},
    };
    for (const failure_case& c : cases) {
        program_run result = run(c.arguments, c.data_folder);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.output, "progress 0.1 Looking for the game's assets\n"
                                 "progress 0.3 Taking the graphics and sounds out of the ROM set\n" +
                                     c.line + "\n")
            << c.arguments;
        EXPECT_FALSE(file_exists(folder + "/dustmoor.assets")) << c.arguments;
    }
}

// Without libarchive a 7z set cannot be read: the advice names the library
// and the zip of the same set, not another set. In a fresh process (a library
// once loaded stays), which loads its libarchive under another name and
// checks the launcher's lines itself.
TEST_F(prepare_program, without_libarchive_a_7z_set_asks_for_the_library_or_a_zip)
{
    auto prepare_without_libarchive = [&] {
        std::string stage = folder + "/stage", set = folder + "/dustmoor.7z", out = folder + "/out";
        run_shell("mkdir '" + stage + "'");
        write_loose_rows(stage);
        if (run_shell("cd '" + stage + "' && 7zz a -bd -bso0 -bsp0 -mx=1 ../dustmoor.7z . >/dev/null") != 0)
            std::_Exit(8);
        setenv("BRIMVAULT_DATA", folder.c_str(), 1);
        archive_library_file = "libarchive-not-here.so.0";
        if (!std::freopen(out.c_str(), "w", stdout))
            std::_Exit(9);
        std::string game = "--game=" + set;
        char* arguments[] = {const_cast<char*>("dustmoor"), const_cast<char*>("--prepare"), game.data(), nullptr};
        int status = run_prepare(3, arguments);
        std::fflush(stdout);
        std::string expected = "progress 0.1 Looking for the game's assets\n"
                               "progress 0.3 Taking the graphics and sounds out of the ROM set\n"
                               "wrong-input game Libarchive cannot be loaded to read the 7z archive: " +
                               set +
                               ". Install libarchive (libarchive-not-here.so.0), or pick a zip of the same set: "
                               "dustmoor.zip.\n";
        std::string written = read_text(out);
        bool as_expected = written == expected && !file_exists(folder + "/dustmoor.assets");
        if (!as_expected)
            std::fprintf(stderr, "the launcher's lines: %s", written.c_str());
        remove_folder(folder);
        std::_Exit(as_expected ? status : 1);
    };
    ASSERT_TRUE(tool_is_installed("7zz")) << "7-Zip's 7zz is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(prepare_without_libarchive(), testing::ExitedWithCode(2), "libarchive-not-here.so.0 cannot be loaded");
}

TEST_F(prepare_program, a_broken_pack_is_built_again)
{
    write_file(folder + "/dustmoor.assets", {'D', 'M', 'A', 'P', 1});
    run_shell("mkdir '" + folder + "/roms'");
    write_loose_rows(folder + "/roms");
    program_run result = run("--prepare --game=roms");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, ready);
    EXPECT_EQ(run("--prepare").output, already);
}

// A pack with a changed byte is never "Already built": without the set it
// stays where it is, with it it is kept as .bad and made again.
TEST_F(prepare_program, a_damaged_pack_is_kept_aside_and_built_again)
{
    run_shell("mkdir '" + folder + "/roms'");
    write_loose_rows(folder + "/roms");
    ASSERT_EQ(run("--prepare --game=roms").status, 0);
    const std::string pack = folder + "/dustmoor.assets";
    const std::vector<uint8_t> good = read_file(pack);
    std::vector<uint8_t> damaged = good;
    damaged[good.size() / 2] ^= 0x01;
    write_file(pack, damaged);

    program_run without_set = run("--prepare");
    EXPECT_EQ(without_set.status, 3);
    EXPECT_EQ(without_set.output, "progress 0.1 Looking for the game's assets\n"
                                  "--prepare takes the ROM set: --game=dustmoor.zip\n");
    EXPECT_EQ(read_file(pack), damaged);
    EXPECT_NE(read_text(folder + "/log").find("the assets pack " + pack + " is damaged (its "),
              std::string::npos);

    program_run with_set = run("--prepare --game=roms");
    EXPECT_EQ(with_set.status, 0);
    EXPECT_EQ(with_set.output, ready);
    EXPECT_EQ(read_file(pack + ".bad"), damaged);
    EXPECT_EQ(read_file(pack), good);
    EXPECT_EQ(run("--prepare").output, already);
}

// The first start finds the damaged pack in the data folder and the set
// beside it: the pack is kept as .bad and made again, and loads (the forged
// set's program does not boot, so the start ends after its assets with
// --write-pack, which writes what was loaded).
TEST_F(prepare_program, the_first_start_makes_a_damaged_pack_again)
{
    run_shell("mkdir '" + folder + "/rom'");
    write_loose_rows(folder + "/rom");
    ASSERT_EQ(run("--prepare --game=rom").status, 0);
    const std::string pack = folder + "/dustmoor.assets";
    const std::vector<uint8_t> good = read_file(pack);
    std::vector<uint8_t> damaged = good;
    damaged[100] ^= 0x80;
    write_file(pack, damaged);

    program_run start = run("--write-pack loaded.assets");
    EXPECT_EQ(start.status, 0) << read_text(folder + "/log");
    EXPECT_EQ(read_file(pack + ".bad"), damaged);
    EXPECT_EQ(read_file(pack), good);
    EXPECT_EQ(read_file(folder + "/loaded.assets"), good);
    const std::string log = read_text(folder + "/log");
    EXPECT_NE(log.find(pack + ": the assets pack " + pack + " is damaged (its program region)"), std::string::npos)
        << log;
    EXPECT_NE(log.find("The damaged assets pack " + pack + " is kept as " + pack + ".bad"), std::string::npos);
    EXPECT_NE(log.find("Assets: " + pack), std::string::npos);
}

// The checked-in layout is what the tool writes from a finished load, here
// that of a pack and of a set.
TEST_F(prepare_program, the_layout_tool_reproduces_the_builds_layout)
{
    run_shell("mkdir '" + folder + "/roms'");
    write_loose_rows(folder + "/roms");
    ASSERT_EQ(run("--prepare --game=roms").status, 0);
    std::vector<uint8_t> checked_in = read_file(DUSTMOOR_LAYOUT_SOURCE);
    ASSERT_FALSE(checked_in.empty());
    for (const char* source : {"dustmoor.assets", "roms"}) {
        std::string output = folder + "/layout.cpp";
        std::remove(output.c_str());
        EXPECT_EQ(run_shell("cd '" + folder + "' && '" DUSTMOOR_ASSETS_CHECK "' --write-layout layout.cpp " + source +
                            " 2>>log"),
                  0)
            << source;
        EXPECT_EQ(read_file(output), checked_in) << source;
    }
}

} // namespace
