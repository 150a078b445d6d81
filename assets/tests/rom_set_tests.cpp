// The ROM-set reader on zip archives made by Info-ZIP's zip and on folders.
#include "assets/rom_set.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"
#include "runtime/src/board.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks every byte of the six images against the forged rows.
void expect_images_hold_forged_set()
{
    const forged_rom_set& set = forged_set();
    bool same = true;
    for (uint32_t k = 0; k < 0x40000 && same; ++k)
        same = program_rom[2 * k] == set.rows[0][k] && program_rom[2 * k + 1] == set.rows[1][k];
    for (uint32_t k = 0; k < 0x20000 && same; ++k)
        same = program_rom[0x80000 + 2 * k] == set.rows[2][k] && program_rom[0x80000 + 2 * k + 1] == set.rows[3][k];
    EXPECT_TRUE(same) << "program_rom";
    EXPECT_EQ(std::memcmp(sound_rom, set.rows[4].data(), sound_rom_size), 0);
    same = true;
    for (uint32_t i = 0; i < 0x40000 && same; ++i)
        same = tile_rom[4 * i] == set.rows[5][2 * i] && tile_rom[4 * i + 1] == set.rows[5][2 * i + 1] &&
               tile_rom[4 * i + 2] == set.rows[6][2 * i] && tile_rom[4 * i + 3] == set.rows[6][2 * i + 1];
    EXPECT_TRUE(same) << "tile_rom";
    same = true;
    for (uint32_t i = 0; i < 0x80000 && same; ++i)
        same = sprite_rom[4 * i] == set.rows[7][2 * i] && sprite_rom[4 * i + 1] == set.rows[7][2 * i + 1] &&
               sprite_rom[4 * i + 2] == set.rows[8][2 * i] && sprite_rom[4 * i + 3] == set.rows[8][2 * i + 1];
    EXPECT_TRUE(same) << "sprite_rom";
    EXPECT_EQ(std::memcmp(sample_rom, set.rows[9].data(), sample_rom_size), 0);
    EXPECT_EQ(std::memcmp(factory_eeprom, set.rows[10].data(), eeprom_size), 0);
}

struct rom_set_folder : testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = make_test_folder("rom-set");
        std::memset(program_rom, 0, sizeof program_rom);
    }
    void TearDown() override { remove_folder(folder); }
};

// Zips the rows (those whose bit is set) from a staging folder, under the
// names `name_of` gives, with zip's options; the archive's path.
std::string zip_rows(const std::string& folder, const char* options, unsigned rows = 0x7FF,
                     const std::string& prefix = "", const char* archive = "set.zip")
{
    if (!tool_is_installed("zip")) {
        ADD_FAILURE() << "Info-ZIP zip is not installed";
        return "";
    }
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "/" + prefix + "'");
    std::string names;
    for (int row = 0; row < rom_row_count; ++row) {
        if (!(rows & (1u << row)))
            continue;
        std::string name = prefix + rom_rows[row].name;
        write_file(stage + "/" + name, forged_set().rows[row]);
        names += " '" + name + "'";
    }
    std::string path = folder + "/" + archive;
    EXPECT_EQ(run_shell("cd '" + stage + "' && zip -q " + options + " '" + path + "'" + names), 0);
    remove_folder(stage);
    return path;
}

TEST_F(rom_set_folder, zips_made_by_info_zip)
{
    struct zip_case {
        const char* what;
        const char* options;
        const char* prefix;
    };
    const zip_case cases[] = {
        {"stored", "-0", ""},
        {"deflated", "-9", ""},
        {"in a sub-folder", "-6", "roms/dustmoor/"},
        {"renamed", "-1", "renamed-"},
    };
    for (const zip_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string zip = zip_rows(folder, c.options, 0x7FF, c.prefix, "case.zip");
        std::memset(sound_rom, 0, sound_rom_size);
        EXPECT_EQ(read_rom_set(zip.c_str()), nullptr);
        expect_images_hold_forged_set();
        std::remove(zip.c_str());
    }
}

TEST_F(rom_set_folder, zip_with_a_long_comment)
{
    std::string zip = zip_rows(folder, "-1");
    std::string comment(1000, 'c');
    ASSERT_EQ(run_shell("echo '" + comment + "' | zip -q -z '" + zip + "'"), 0);
    EXPECT_EQ(read_rom_set(zip.c_str()), nullptr);
    expect_images_hold_forged_set();
}

TEST_F(rom_set_folder, zip_reports_the_first_missing_or_damaged_row)
{
    // q17mxc03.8g damaged (one byte changed), q17e01.2f absent: the first is named.
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "'");
    write_loose_rows(stage, 0x7FF & ~(1u << 4));
    std::vector<uint8_t> damaged = forged_set().rows[1];
    damaged[100] ^= 0x20;
    write_file(stage + "/" + rom_rows[1].name, damaged);
    ASSERT_EQ(run_shell("cd '" + stage + "' && zip -q -6 ../damaged.zip *"), 0);
    std::memset(sound_rom, 0x5A, sound_rom_size);
    EXPECT_STREQ(read_rom_set((folder + "/damaged.zip").c_str()), "no q17mxc03.8g (or not this version of it)");
    // A failed read leaves the images as they were.
    EXPECT_EQ(sound_rom[0], 0x5A);
    EXPECT_EQ(sound_rom[sound_rom_size - 1], 0x5A);

    std::string without_first = zip_rows(folder, "-1", 0x7FE);
    EXPECT_STREQ(read_rom_set(without_first.c_str()), "no q17mxc02.8e (or not this version of it)");
}

// Where the data of the entry named `name` begin in a zip (its local
// header's), or 0.
size_t entry_data_offset(const std::vector<uint8_t>& zip, const std::string& name)
{
    auto read_16 = [&](size_t at) { return size_t(zip[at] | zip[at + 1] << 8); };
    for (size_t at = 0; at + 30 + name.size() <= zip.size(); ++at) {
        if (zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 3 && zip[at + 3] == 4 &&
            read_16(at + 26) == name.size() && std::memcmp(zip.data() + at + 30, name.data(), name.size()) == 0)
            return at + 30 + name.size() + read_16(at + 28);
    }
    return 0;
}

// An entry that is the set's file by its directory (its CRC-32 and size) but
// whose data are damaged is named with its archive, apart from a file that
// is missing or of another version; the first row in table order that is
// still empty is the one reported, and a whole copy of the file elsewhere in
// the archive is taken over a damaged one.
TEST_F(rom_set_folder, a_damaged_entry_is_named_with_its_archive)
{
    ASSERT_TRUE(tool_is_installed("zip")) << "Info-ZIP zip is not installed";
    const std::string sprites = rom_rows[8].name;
    struct damage_case {
        const char* what;
        const char* options;
        std::string entry;   // the damaged entry's name in the archive
        std::string copy;    // a second, whole copy of its file, or none
        unsigned rows;       // the rows in the archive
        bool inside_folder;  // the archive is dustmoor.zip in a folder that is the set
        std::string message; // with ARCHIVE for the archive's path
    };
    const damage_case cases[] = {
        {"stored, a byte of its data changed", "-0", sprites, "", 0x7FF, false,
         "the entry " + sprites + " of ARCHIVE is damaged (its data do not match its CRC-32)"},
        {"deflated, a block of no known type", "-6", sprites, "", 0x7FF, false,
         "the entry " + sprites + " of ARCHIVE is damaged (its data cannot be inflated)"},
        {"in a sub-folder of the archive", "-0", "roms/dustmoor/" + sprites, "", 0x7FF, false,
         "the entry roms/dustmoor/" + sprites + " of ARCHIVE is damaged (its data do not match its CRC-32)"},
        {"a name that holds a line end", "-0", "bad\nname", "", 0x7FF & ~(1u << 8), false,
         "the entry bad?name of ARCHIVE is damaged (its data do not match its CRC-32)"},
        {"in the dustmoor.zip of a set's folder", "-0", sprites, "", 0x7FF, true,
         "the entry " + sprites + " of ARCHIVE is damaged (its data do not match its CRC-32)"},
        {"an earlier row missing", "-0", sprites, "", 0x7FF & ~(1u << 4), false,
         "no q17e01.2f (or not this version of it)"},
        {"a whole copy under another name", "-0", sprites, "whole-copy", 0x7FF, false, ""},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string stage = folder + "/stage", set = folder + "/set";
        ASSERT_EQ(run_shell("rm -rf '" + stage + "' '" + set + "' && mkdir -p '" + set + "' '" + stage + "/" +
                            c.entry.substr(0, c.entry.rfind('/') + 1) + "'"),
                  0);
        write_loose_rows(stage, c.rows & ~(1u << 8));
        write_file(stage + "/" + c.entry, forged_set().rows[8]);
        if (!c.copy.empty())
            write_file(stage + "/" + c.copy, forged_set().rows[8]);
        std::string archive = set + "/" + (c.inside_folder ? "dustmoor.zip" : "set.zip");
        // The damaged entry first, so that a copy after it is read later.
        std::string names = "'" + c.entry + "' $(ls | grep -v '^roms$' | grep -vxF '" + c.entry + "')";
        ASSERT_EQ(run_shell("cd '" + stage + "' && zip -q " + c.options + " '" + archive + "' " + names), 0);
        std::vector<uint8_t> bytes = read_file(archive);
        size_t data = entry_data_offset(bytes, c.entry);
        ASSERT_NE(data, 0u);
        if (std::string(c.options) == "-0")
            bytes[data + 1000] ^= 0x10;
        else
            bytes[data] |= 0x06; // block type 3
        write_file(archive, bytes);

        std::string expected = c.message;
        if (size_t at = expected.find("ARCHIVE"); at != std::string::npos)
            expected.replace(at, 7, archive);
        const char* message = read_rom_set((c.inside_folder ? set : archive).c_str());
        EXPECT_EQ(std::string(message ? message : ""), expected);
        EXPECT_EQ(is_damaged_entry_message(message), expected.rfind("the entry ", 0) == 0);
        EXPECT_EQ(is_wrong_rom_set_message(message), expected.rfind("no ", 0) == 0);
        if (!message)
            expect_images_hold_forged_set();
    }
}

TEST_F(rom_set_folder, files_that_are_not_zips)
{
    const std::vector<uint8_t> contents[] = {
        std::vector<uint8_t>(1, 'x'),
        std::vector<uint8_t>(21, 'x'),
        std::vector<uint8_t>(5000, 'x'),
        {'P', 'K', 5, 6, 0, 0, 0, 0, 1, 0, 1, 0, 46, 0, 0, 0, 0xF0, 0xFF, 0, 0, 0, 0}, // directory past the end
    };
    for (const std::vector<uint8_t>& bytes : contents) {
        write_file(folder + "/not.zip", bytes);
        EXPECT_STREQ(read_rom_set((folder + "/not.zip").c_str()), "not a .zip") << bytes.size() << " bytes";
    }
}

// A file of 0 bytes does not read whole, so the path is taken as a folder,
// which holds none of the set's files.
TEST_F(rom_set_folder, an_empty_file_reports_the_first_missing_row)
{
    write_file(folder + "/dustmoor.zip", {});
    EXPECT_STREQ(read_rom_set((folder + "/dustmoor.zip").c_str()), "no q17mxc02.8e (or not this version of it)");
    size_t size = 1;
    EXPECT_EQ(read_whole_file((folder + "/dustmoor.zip").c_str(), largest_rom_archive, &size), nullptr);
}

// An archive whose entry claims sizes and offsets that wrap around in 32 bits
// is passed over, never read past its end.
TEST_F(rom_set_folder, zip_offsets_that_wrap_are_passed_over)
{
    std::string zip = zip_rows(folder, "-0", 1u << 10);
    std::vector<uint8_t> bytes = read_file(zip);
    ASSERT_GT(bytes.size(), 100u);
    size_t directory = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 && bytes[i + 3] == 2)
            directory = i;
    ASSERT_NE(directory, 0u);
    auto put_32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (8 * i));
    };
    const std::vector<uint8_t> original = bytes;
    put_32(directory + 10, 8);          // deflated, so that the sizes may differ
    put_32(directory + 20, 0xFFFFFFF0); // compressed size: data + it wraps
    write_file(folder + "/wrap.zip", bytes);
    EXPECT_STREQ(read_rom_set((folder + "/wrap.zip").c_str()), "no q17mxc02.8e (or not this version of it)");
    bytes = original;
    put_32(directory + 42, 0xFFFFFFF0); // local header offset near 4 GB
    write_file(folder + "/wrap.zip", bytes);
    EXPECT_STREQ(read_rom_set((folder + "/wrap.zip").c_str()), "no q17mxc02.8e (or not this version of it)");
}

TEST_F(rom_set_folder, loose_files)
{
    write_loose_rows(folder);
    EXPECT_EQ(read_rom_set(folder.c_str()), nullptr);
    expect_images_hold_forged_set();
    EXPECT_EQ(program_rom[0], forged_set().rows[0][0]);
    EXPECT_EQ(program_rom[1], forged_set().rows[1][0]);
}

TEST_F(rom_set_folder, loose_files_and_a_zip_that_fills_the_rest)
{
    write_loose_rows(folder, 0x0F5);
    // The zip holds the rows not loose, and row 2 again; the loose row 2 is
    // of the wrong contents, so the zip's fills it.
    zip_rows(folder, "-6", (0x7FF & ~0x0F5u) | 1u << 2, "", "dustmoor.zip");
    std::vector<uint8_t> wrong = forged_set().rows[2];
    wrong[0] ^= 1;
    write_file(folder + "/" + rom_rows[2].name, wrong);
    EXPECT_EQ(read_rom_set(folder.c_str()), nullptr);
    expect_images_hold_forged_set();
}

TEST_F(rom_set_folder, only_a_zip_inside)
{
    zip_rows(folder, "-6", 0x7FF, "", "dustmoor.zip");
    EXPECT_EQ(read_rom_set(folder.c_str()), nullptr);
    expect_images_hold_forged_set();
}

TEST_F(rom_set_folder, a_broken_zip_inside_reports_the_missing_rows)
{
    write_loose_rows(folder, 0x3FF);
    write_file(folder + "/dustmoor.zip", std::vector<uint8_t>(100, 'x'));
    EXPECT_STREQ(read_rom_set(folder.c_str()), "no dustmoor_mxc.nv (or not this version of it)");
}

TEST_F(rom_set_folder, a_folder_named_like_a_row_is_not_its_file)
{
    write_loose_rows(folder, 0x7FF & ~(1u << 4));
    ASSERT_EQ(run_shell("mkdir '" + folder + "/q17e01.2f'"), 0);
    EXPECT_STREQ(read_rom_set(folder.c_str()), "no q17e01.2f (or not this version of it)");
    EXPECT_STREQ(read_rom_set((folder + "/missing").c_str()), "no q17mxc02.8e (or not this version of it)");
}

} // namespace
