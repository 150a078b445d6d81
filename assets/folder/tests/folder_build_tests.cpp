// Building the regions from an assets folder, and the round trip: a forged
// ROM set is prepared into a pack, the pack written out as an assets folder,
// and the folder built and packed again into the same bytes.
#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "assets/folder/folder_build.h"
#include "assets/folder/tests/folder_test_support.h"
#include "assets/rom_set_import.h"

namespace {

// Every test starts from the same state: a forged ROM set, its pack, and the assets folder written
// from that pack. The ASSERTs in SetUp stop a test whose starting point could not be made.
struct assets_round_trip : folder_test {
    std::string first_pack, assets;
    void SetUp() override
    {
        folder_test::SetUp();
        first_pack = path("dustmoor.assets");
        assets = path("assets");
        make_folders(path("roms"));
        write_loose_rows(path("roms"));
        // The conversion that --prepare runs (the program itself is run below).
        char message[512] = "";
        ASSERT_TRUE(convert_rom_set(path("roms").c_str(), first_pack.c_str(), message, sizeof message)) << message;
        // The order matters: write_assets_folder is given no pack, only a path, and writes out the
        // regions that read_assets_pack has just filled.
        ASSERT_EQ(read_assets_pack(first_pack.c_str()), nullptr);
        ASSERT_EQ(write_assets_folder(assets.c_str()), nullptr);
    }
    // Builds into the board's own regions, the same that write_assets_pack takes its data from, so
    // a test can pack right after a build. Null means success, else the failing loader's message.
    const char* build()
    {
        assets_region_target targets[assets_max_regions];
        board_region_targets(targets);
        return build_folder_assets(assets.c_str(), targets);
    }
};

TEST_F(assets_round_trip, a_prepared_pack_comes_back_from_its_folder)
{
    ASSERT_EQ(build(), nullptr);
    std::string second_pack = path("again.assets");
    ASSERT_EQ(write_assets_pack(second_pack.c_str()), nullptr);
    std::vector<uint8_t> first = read_file(first_pack), second = read_file(second_pack);
    // The packs are compared inside EXPECT_TRUE, so a difference does not print both of them byte
    // by byte.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "the packs differ";
}

TEST_F(assets_round_trip, the_program_prepares_the_same_pack)
{
    std::string prepared = path("prepared");
    make_folders(prepared);
    // The program runs inside its own folder with BRIMVAULT_DATA pointing there, so its pack
    // cannot overwrite first_pack. Its error output goes to a log file in the test folder.
    int status = 0;
    command_output("cd '" + prepared + "' && BRIMVAULT_DATA='" + prepared + "/' '" DUSTMOOR_PROGRAM
                   "' --prepare --game '" + path("roms") + "' 2>'" + folder + "/log'",
                   &status);
    ASSERT_EQ(status, 0) << "--prepare did not build the pack";
    EXPECT_TRUE(read_file(prepared + "/dustmoor.assets") == read_file(first_pack));
}

TEST_F(assets_round_trip, the_folders_sheets_are_read_by_other_tools)
{
    std::string convert = imagemagick_convert();
    ASSERT_FALSE(convert.empty()) << "ImageMagick is not installed (apt-get install imagemagick)";
    // ImageMagick checks the CRCs and the zlib stream that our reader skips.
    std::string info = command_output(convert + " '" + assets + "/tiles/tiles_0000.png' -format '%w %h %[type]' info: 2>&1");
    // "Palette" shows that the sheet keeps colour indices and was not written as true colour.
    EXPECT_EQ(info, "256 256 Palette");
    ASSERT_TRUE(tool_is_installed("sox")) << "SoX is not installed (apt-get install sox)";
    EXPECT_EQ(command_output("soxi -c '" + assets + "/sounds/samples_000000.wav'"), "1\n");
}

TEST_F(assets_round_trip, the_first_loader_that_fails_ends_the_build)
{
    const struct {
        const char* file;
        std::string text;
        std::string message;
    } cases[] = {
        {"eeprom.txt", "u8 00\n", "eeprom.txt gives 1 bytes, the EEPROM has 128"},
        {"sounds/samples.txt", "bytes 0 00\n", "000001: no line of samples.txt gives this byte"},
        {"tiles/tiles.txt", "tiles_0000 8000\n", "tiles/tiles.txt: tiles_0000, 8000 is no code of the tiles"},
        {"sound_data/music/music.txt", "missing\n",
         "sound_data/music: music.txt names missing, and there is no missing.mid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The good bytes are kept and put back after the case, so exactly one file is wrong in
        // each build.
        std::vector<uint8_t> kept = read_file(path(std::string("assets/") + c.file));
        write_text(std::string("assets/") + c.file, c.text);
        const char* failure = build();
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(std::string(failure).substr(0, c.message.size()), c.message);
        // A refused build must leave no program span behind; the good build at the end of this
        // test counts one.
        EXPECT_EQ(count_program_spans(), 0u);
        write_file(std::string("assets/") + c.file, kept);
    }
    // A piece past the program region's end is refused by the region.
    write_text("assets/data/layout.txt", "far_away 0xBFFF0 17 late\n");
    // 17 bytes from 0xBFFF0 end at 0xC0001, one past the end 0xC0000.
    write_text("assets/data/late.txt", "[far_away]\n  u8 0x00*17\n");
    EXPECT_STREQ(build(), "a piece past the program region's end (BFFF0)");
    // 16 bytes end exactly at 0xC0000 and are accepted. The new layout lists this one piece, hence
    // the single span.
    write_text("assets/data/layout.txt", "far_away 0xBFFF0 16 late\n");
    write_text("assets/data/late.txt", "[far_away]\n  u8 0x00*16\n");
    EXPECT_EQ(build(), nullptr);
    EXPECT_EQ(count_program_spans(), 1u);
}

} // namespace
