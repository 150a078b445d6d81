// Finding and converting the set: the messages the user reads, and what a
// conversion leaves behind.
#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "assets/rom_set.h"
#include "assets/rom_set_import.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"
#include "runtime/src/board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

struct rom_set_import : testing::Test {
    std::string folder;
    std::string pack;
    char message[700];
    void SetUp() override
    {
        folder = make_test_folder("import");
        pack = folder + "/dustmoor.assets";
        message[0] = 0;
    }
    void TearDown() override { remove_folder(folder); }
};

TEST(is_7z_name_test, names)
{
    EXPECT_TRUE(is_7z_name("dustmoor.7z"));
    EXPECT_TRUE(is_7z_name("a.7Z"));
    EXPECT_TRUE(is_7z_name("x.7z"));
    EXPECT_FALSE(is_7z_name(".7z"));
    EXPECT_FALSE(is_7z_name("dustmoor.zip"));
    EXPECT_FALSE(is_7z_name("dustmoor.7"));
}

TEST_F(rom_set_import, converts_a_folder_into_the_layouts_bytes)
{
    std::string set = folder + "/set";
    run_shell("mkdir '" + set + "'");
    write_loose_rows(set);
    ASSERT_TRUE(convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message)) << message;
    EXPECT_TRUE(is_assets_pack(pack.c_str()));
    // The 68000 image is only needed during the conversion.
    EXPECT_EQ(board.program_rom, nullptr);
    bool cleared = true;
    for (uint8_t b : program_rom)
        cleared = cleared && b == 0;
    EXPECT_TRUE(cleared);
    // The regions hold exactly the layout's bytes of the set.
    EXPECT_EQ(*find_program_byte(0x001000), forged_set().rows[0][0x800]);
    EXPECT_EQ(*find_program_byte(0x001001), forged_set().rows[1][0x800]);
    EXPECT_EQ(sound_rom[0x0B3C], forged_set().rows[4][0x0B3C]);
    EXPECT_EQ(sound_rom[0x0B3D], 0); // between two sound spans
    EXPECT_EQ(sound_rom[0x111B], forged_set().rows[4][0x111B]);
    EXPECT_EQ(factory_eeprom[0x7F], forged_set().rows[10][0x7F]);
}

TEST_F(rom_set_import, failures_as_the_user_reads_them)
{
    std::string partial = folder + "/partial";
    run_shell("mkdir '" + partial + "'");
    write_loose_rows(partial, 0x7FE);
    write_file(folder + "/text.zip", std::vector<uint8_t>(300, 't'));
    write_file(folder + "/text.7z", std::vector<uint8_t>(300, 't'));
    std::string whole = folder + "/whole";
    run_shell("mkdir '" + whole + "'");
    write_loose_rows(whole);

    // Each names the set it tried, or the pack it could not write with the
    // folder and the system's reason; and says what the failure lacks.
    struct failure {
        std::string set;
        std::string pack;
        std::string message;
        rom_set_failure lacks;
    };
    const failure cases[] = {
        {partial, pack, "Not the set: no q17mxc02.8e (or not this version of it): " + partial, rom_set_failure::set},
        {folder + "/text.zip", pack, "Not the set: not a .zip: " + folder + "/text.zip", rom_set_failure::set},
        {folder + "/text.7z", pack, "Not the set: not a 7z archive: " + folder + "/text.7z", rom_set_failure::set},
        {folder + "/missing.7z", pack, "The 7z archive cannot be opened: " + folder + "/missing.7z",
         rom_set_failure::set},
        {whole, folder + "/no-such-folder/dustmoor.assets",
         "The assets pack cannot be written: " + folder + "/no-such-folder/dustmoor.assets (the folder " + folder +
             "/no-such-folder/: No such file or directory)",
         rom_set_failure::pack_write},
    };
    for (const failure& c : cases) {
        last_rom_set_failure = rom_set_failure::pack_write;
        EXPECT_FALSE(convert_rom_set(c.set.c_str(), c.pack.c_str(), message, sizeof message));
        EXPECT_EQ(std::string(message), c.message);
        EXPECT_EQ(int(last_rom_set_failure), int(c.lacks)) << c.message;
        EXPECT_FALSE(file_exists(folder + "/dustmoor-7z"));
        EXPECT_FALSE(file_exists(pack));
    }
}

// A game path where nothing is: no set of the wrong version, but no file at
// all, named; the search goes on at the places.
TEST_F(rom_set_import, a_game_path_where_nothing_is_is_named)
{
    for (const std::string& game : {folder + "/nothing.zip", folder + "/no-folder/dustmoor.zip"}) {
        EXPECT_FALSE(find_rom_set(game.c_str(), nullptr, 0, pack.c_str(), message, sizeof message));
        EXPECT_EQ(std::string(message), "No such file: " + game);
        EXPECT_EQ(int(last_rom_set_failure), int(rom_set_failure::set));
    }
    std::string place = folder + "/place/";
    run_shell("mkdir -p '" + place + "rom'");
    write_loose_rows(place + "rom");
    const char* places[] = {place.c_str()};
    std::string game = folder + "/nothing.zip";
    EXPECT_TRUE(find_rom_set(game.c_str(), places, 1, pack.c_str(), message, sizeof message)) << message;
}

// The damaged entry's message names its archive, so the set's path is not
// added behind it.
TEST_F(rom_set_import, a_damaged_entry_is_not_called_another_set)
{
    ASSERT_TRUE(tool_is_installed("zip")) << "Info-ZIP zip is not installed";
    std::string stage = folder + "/stage";
    run_shell("mkdir '" + stage + "'");
    write_loose_rows(stage);
    std::string zip = folder + "/dustmoor.zip";
    ASSERT_EQ(run_shell("cd '" + stage + "' && zip -q -0 '" + zip + "' " + rom_rows[0].name), 0);
    std::vector<uint8_t> bytes = read_file(zip);
    bytes[bytes.size() / 2] ^= 0x01; // inside the one entry's data
    write_file(zip, bytes);
    EXPECT_FALSE(convert_rom_set(zip.c_str(), pack.c_str(), message, sizeof message));
    EXPECT_EQ(std::string(message), "The entry " + std::string(rom_rows[0].name) + " of " + zip +
                                        " is damaged (its data do not match its CRC-32)");
}

// A data folder the program may not write in: the pack's failure says so,
// with the system's reason. The write is made as nobody (root writes into
// any folder).
TEST_F(rom_set_import, a_read_only_pack_folder_is_named_with_the_reason)
{
    std::string set = folder + "/set", data = folder + "/data";
    run_shell("mkdir '" + set + "' '" + data + "' && chmod 755 '" + folder + "' '" + set + "' && chmod 555 '" + data +
              "'");
    write_loose_rows(set);
    run_shell("chmod 644 '" + set + "'/*");
    std::string data_pack = data + "/dustmoor.assets";
    child_result result = run_in_child([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            std::_Exit(9);
        bool converted = convert_rom_set(set.c_str(), data_pack.c_str(), message, sizeof message);
        std::fprintf(stderr, "message: %s\n", message);
        std::_Exit(!converted && last_rom_set_failure == rom_set_failure::pack_write ? 0 : 8);
    });
    EXPECT_EQ(result.exit_status, 0) << result.error_text;
    EXPECT_NE(result.error_text.find("message: The assets pack cannot be written: " + data_pack + " (the folder " +
                                     data + "/: Permission denied)\n"),
              std::string::npos)
        << result.error_text;
    EXPECT_FALSE(file_exists(data_pack));
    run_shell("chmod 755 '" + data + "'");
}

// The pack of a conversion (as --prepare makes it in the data folder)
// replaces only a regular file; through a link, the file the link names.
TEST_F(rom_set_import, the_pack_replaces_only_a_file)
{
    std::string set = folder + "/set";
    run_shell("mkdir '" + set + "' '" + folder + "/packs' && mkfifo '" + folder + "/pipe'");
    write_loose_rows(set);
    ASSERT_EQ(symlink("packs/kept.assets", pack.c_str()), 0);
    ASSERT_TRUE(convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message)) << message;
    EXPECT_TRUE(is_assets_pack((folder + "/packs/kept.assets").c_str()));
    EXPECT_EQ(read_file(pack), read_file(folder + "/packs/kept.assets"));
    EXPECT_FALSE(file_exists(pack + ".new"));
    std::remove(pack.c_str());
    EXPECT_TRUE(file_exists(folder + "/packs/kept.assets")); // only the link was the pack's name

    std::string pipe = folder + "/pipe";
    EXPECT_FALSE(convert_rom_set(set.c_str(), pipe.c_str(), message, sizeof message));
    EXPECT_EQ(std::string(message),
              "The assets pack cannot be written: " + pipe + " (not a regular file, so it is not written over)");
    EXPECT_FALSE(is_assets_pack(pipe.c_str()) || file_exists(pipe + ".new"));
}

TEST_F(rom_set_import, paths_too_long_are_refused)
{
    std::string long_folder = folder + "/" + std::string(1090, 'f');
    EXPECT_FALSE(find_rom_set(long_folder.c_str(), nullptr, 0, pack.c_str(), message, sizeof message));
    EXPECT_NE(std::strstr(message, "is too long"), nullptr) << message;
    std::string long_pack = folder + "/" + std::string(1090, 'd') + "/dustmoor.assets";
    write_file(folder + "/x.7z", std::vector<uint8_t>(300, 't'));
    EXPECT_FALSE(convert_rom_set((folder + "/x.7z").c_str(), long_pack.c_str(), message, sizeof message));
    EXPECT_NE(std::strstr(message, "is too long"), nullptr) << message;
}

TEST_F(rom_set_import, finds_the_set)
{
    if (!tool_is_installed("zip"))
        FAIL() << "Info-ZIP zip is not installed";
    // The game path a folder holding dustmoor.zip.
    std::string game = folder + "/game";
    run_shell("mkdir -p '" + game + "/stage'");
    write_loose_rows(game + "/stage");
    ASSERT_EQ(run_shell("cd '" + game + "/stage' && zip -q -1 ../dustmoor.zip * && cd .. && rm -r stage"), 0);
    EXPECT_TRUE(find_rom_set(game.c_str(), nullptr, 0, pack.c_str(), message, sizeof message)) << message;
    std::remove(pack.c_str());

    // A place's rom folder with the loose files.
    std::string place = folder + "/place/";
    run_shell("mkdir -p '" + place + "rom'");
    write_loose_rows(place + "rom");
    const char* places[] = {"/nowhere/", place.c_str()};
    EXPECT_TRUE(find_rom_set(nullptr, places, 2, pack.c_str(), message, sizeof message)) << message;

    // Nothing anywhere: no message.
    const char* empty_places[] = {"/nowhere/"};
    EXPECT_FALSE(find_rom_set(nullptr, empty_places, 1, pack.c_str(), message, sizeof message));
    EXPECT_STREQ(message, "");
}

} // namespace

#include "assets/assets_finding.h"

#include <cstdlib>

namespace {

// The pack in the data folder is found; a broken one is logged and skipped,
// and without a set nothing is chosen.
TEST_F(rom_set_import, finds_the_pack_in_the_data_folder)
{
    std::string set = folder + "/set";
    run_shell("mkdir '" + set + "'");
    write_loose_rows(set);
    ASSERT_TRUE(convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message)) << message;
    setenv("BRIMVAULT_DATA", folder.c_str(), 1);
    char path[1100];
    const char* load_message = "unset";
    EXPECT_TRUE(find_game_assets(nullptr, path, sizeof path, &load_message));
    EXPECT_EQ(std::string(path), pack);
    EXPECT_EQ(load_message, nullptr);
    EXPECT_GT(count_program_spans(), 0u);

    const std::vector<uint8_t> good = read_file(pack);
    write_file(pack, {'N', 'O', 'P', 'E'});
    EXPECT_FALSE(find_game_assets(nullptr, path, sizeof path, &load_message));
    EXPECT_STREQ(last_pack_message(), "the file is not an assets pack");

    // With --game naming the set, the search converts it into the data folder's pack.
    EXPECT_TRUE(find_game_assets(set.c_str(), path, sizeof path, &load_message));
    EXPECT_EQ(std::string(path), pack);
    EXPECT_EQ(load_message, nullptr);
    EXPECT_FALSE(file_exists(pack + ".bad")) << "a pack that is not one is not kept";

    // A damaged pack without the set is refused with its region and kept;
    // with the set at hand it is kept aside as .bad and made again.
    std::vector<uint8_t> damaged = good;
    damaged[good.size() - 100] ^= 0x40;
    write_file(pack, damaged);
    EXPECT_FALSE(find_game_assets(nullptr, path, sizeof path, &load_message));
    EXPECT_EQ(std::string(last_pack_message()).rfind("the assets pack " + pack + " is damaged (its eeprom region)", 0),
              0u)
        << last_pack_message();
    EXPECT_EQ(read_file(pack), damaged);
    EXPECT_TRUE(find_game_assets(set.c_str(), path, sizeof path, &load_message));
    EXPECT_EQ(load_message, nullptr);
    EXPECT_EQ(read_file(pack + ".bad"), damaged);
    EXPECT_EQ(read_file(pack), good);
    unsetenv("BRIMVAULT_DATA");
}

// A file is read as a pack whatever its first bytes, so its faults are a
// pack's; only a folder is built as an assets folder.
TEST_F(rom_set_import, a_file_is_read_as_a_pack)
{
    const struct {
        std::vector<uint8_t> bytes;
        const char* message;
    } files[] = {
        {{}, "the file is not an assets pack"},
        {{'P', 'K', 3, 4, 0, 0}, "the file is not an assets pack"},
    };
    for (const auto& f : files) {
        write_file(pack, f.bytes);
        EXPECT_STREQ(load_game_assets(pack.c_str()), f.message) << f.bytes.size();
    }
    std::string message = load_game_assets(folder.c_str());
    EXPECT_NE(message.find("data/layout.txt"), std::string::npos) << message;
}

} // namespace
