// 7z sets made by 7-Zip's 7zz: extracted flat, read as a folder, removed.
#include "assets/archive_library.h"
#include "assets/rom_set.h"
#include "assets/rom_set_7z.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// Exercises the 7z extractor against archives that the real 7zz builds from forged rows. A test
// stages files in its temporary folder, packs them, and passes the archive to extract_7z_archive,
// which returns nullptr on success or a message on refusal. The record filled by that call is what
// remove_extracted_files later uses to undo it, so the two calls go in pairs over the same
// extraction folder. Removal has to come before the next extraction, because a file already
// present under the same name makes the extractor refuse.
struct seven_zip_set : testing::Test {
    std::string folder;
    std::string extraction; // ends with "/"
    extraction_record record;
    void SetUp() override
    {
        // The folder is made before the tool check, since TearDown runs even when SetUp fails and
        // removes whatever this names.
        folder = make_test_folder("7z");
        extraction = folder + "/dustmoor-7z/";
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so a machine without
        // 7zz reports a failure rather than a pass.
        if (!tool_is_installed("7zz"))
            FAIL() << "7-Zip's 7zz is not installed";
    }
    void TearDown() override { remove_folder(folder); }

    // Archives the files of the staging folder with 7zz's switches.
    std::string archive(const std::string& stage, const std::string& switches, const char* name = "set.7z")
    {
        std::string path = folder + "/" + name;
        // Changing into the staging folder and archiving "." keeps the stored paths relative to
        // it. The check is an EXPECT because ASSERT macros return without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(run_shell("cd '" + stage + "' && 7zz a -bd -bso0 -bsp0 " + switches + " '" + path + "' . >/dev/null"), 0);
        return path;
    }
    std::string archive_of_set(const std::string& switches, const std::string& sub_folder = "")
    {
        std::string stage = folder + "/stage";
        // With an empty sub_folder the path is just the staging folder with a trailing slash,
        // which mkdir -p accepts, so one command serves both layouts.
        run_shell("rm -rf '" + stage + "' && mkdir -p '" + stage + "/" + sub_folder + "'");
        write_loose_rows(stage + "/" + sub_folder);
        std::string path = archive(stage, switches);
        remove_folder(stage);
        return path;
    }
};

TEST_F(seven_zip_set, archives_of_the_set)
{
    struct seven_zip_case {
        const char* what;
        const char* switches;
        const char* sub_folder;
    };
    // With -ms=off each file is compressed in a block of its own, while -ms=on packs files
    // together, so reaching a later file means decoding those before it. The last case checks that
    // rows stored under directories are found as well.
    const seven_zip_case cases[] = {
        {"LZMA", "-m0=LZMA -mx=1 -ms=off", ""},
        {"LZMA2", "-m0=LZMA2 -mx=1 -ms=off", ""},
        {"solid", "-m0=LZMA2 -mx=3 -ms=on", ""},
        {"in a sub-folder", "-mx=1", "dustmoor/roms"},
    };
    for (const seven_zip_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = archive_of_set(c.switches, c.sub_folder);
        ASSERT_EQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), nullptr);
        EXPECT_EQ(record.count, rom_row_count);
        std::string bare = extraction.substr(0, extraction.size() - 1);
        EXPECT_EQ(read_rom_set(bare.c_str()), nullptr);
        EXPECT_EQ(program_rom[0], forged_set().rows[0][0]);
        EXPECT_EQ(program_rom[1], forged_set().rows[1][0]);
        // The path has no sub-folder even for the case that archived the rows under dustmoor/roms:
        // only the last part of a stored path is kept.
        EXPECT_EQ(read_file(extraction + rom_rows[9].name), forged_set().rows[9]);
        remove_extracted_files(record);
        EXPECT_FALSE(file_exists(bare));
        // The command "7zz a" adds to an archive that already exists. If set.7z stayed, the
        // sub-folder case would hold the rows twice, once at the top and once under dustmoor/roms.
        std::remove(path.c_str());
    }
}

TEST_F(seven_zip_set, refusals)
{
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "'");
    // The mask 1u << 4 is 0x10, so only row 4 is written; the loop below looks for that one name
    // after each refusal.
    write_loose_rows(stage, 1u << 4);
    std::string good = archive(stage, "-m0=LZMA2 -mx=1", "good.7z");
    // The Copy method stores data uncompressed, so a chosen byte of the file can be changed at a
    // known offset without upsetting a decoder first.
    std::string stored = archive(stage, "-m0=Copy", "stored.7z");
    // With -mhe=off only the file data are encrypted and the names stay readable; with -mhe=on the
    // header is encrypted too. Both must end in the same message.
    std::string encrypted = archive(stage, "-pSECRET -mhe=off", "aes.7z");
    std::string encrypted_names = archive(stage, "-pSECRET -mhe=on", "aes-names.7z");
    std::string other_method = archive(stage, "-m0=Deflate64", "deflate64.7z");

    std::vector<uint8_t> bytes = read_file(good);
    // A 7z archive keeps its main header at the end, so losing the last 10 bytes breaks the header
    // and not the file data.
    write_file(folder + "/cut.7z", std::vector<uint8_t>(bytes.begin(), bytes.end() - 10));
    // Twenty bytes keep the 6-byte signature but not the whole 32-byte start header, so this is
    // reported as a 7z archive that is not whole, unlike text.7z, which lacks the signature.
    write_file(folder + "/head.7z", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
    bytes = read_file(stored);
    // The packed data begin right after the 32-byte start header, so this is byte 1000 of row 4.
    // The headers stay intact and only the CRC of the data can reveal the change.
    bytes[32 + 1000] ^= 0x40; // a byte of the stored file's data
    write_file(folder + "/damaged.7z", bytes);
    write_file(folder + "/text.7z", std::vector<uint8_t>(100, 'x'));

    struct refusal {
        std::string path;
        const char* message;
    };
    const refusal cases[] = {
        {folder + "/text.7z", "not a 7z archive"},
        {folder + "/cut.7z", "the 7z archive is not whole"},
        {folder + "/head.7z", "the 7z archive is not whole"},
        {folder + "/damaged.7z", "the 7z archive is damaged (a CRC differs)"},
        {encrypted, "the 7z archive's method is not one the game reads (LZMA, LZMA2)"},
        {encrypted_names, "the 7z archive's method is not one the game reads (LZMA, LZMA2)"},
        {other_method, "the 7z archive's method is not one the game reads (LZMA, LZMA2)"},
        {folder + "/missing.7z", "the 7z archive cannot be opened"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(extract_7z_archive(c.path.c_str(), extraction.c_str(), record), c.message);
        EXPECT_FALSE(file_exists(extraction + rom_rows[4].name));
    }
    // A good archive must still extract with the same folder and record, which shows that the
    // refusals before it left nothing in the way.
    EXPECT_EQ(extract_7z_archive(good.c_str(), extraction.c_str(), record), nullptr);
    remove_extracted_files(record);
}

// libarchive is loaded when the first archive is read; without it the
// archive is refused with its own message and nothing is extracted. In a
// fresh process, since a library once loaded stays.
TEST_F(seven_zip_set, without_libarchive)
{
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "'");
    write_loose_rows(stage, 1u << 4);
    std::string path = archive(stage, "-mx=1", "good.7z");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process exits with 0 only if the first call is refused with nothing written and
    // the second, under the real library name, succeeds. A failed load must therefore not be
    // remembered. The parent also matches the child's standard error against the last argument.
    EXPECT_EXIT(
        {
            archive_library_file = "libarchive-not-here.so.0";
            const char* message = extract_7z_archive(path.c_str(), extraction.c_str(), record);
            bool refused = message && std::strcmp(message, "libarchive cannot be loaded to read the 7z archive") == 0 &&
                           !file_exists(extraction + rom_rows[4].name);
            archive_library_file = "libarchive.so.13";
            bool then_read = refused && !extract_7z_archive(path.c_str(), extraction.c_str(), record) &&
                             file_exists(extraction + rom_rows[4].name);
            remove_extracted_files(record);
            std::exit(then_read ? 0 : 1);
        },
        testing::ExitedWithCode(0), "libarchive-not-here.so.0 cannot be loaded");
}

TEST_F(seven_zip_set, at_most_64_files)
{
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "'");
    for (int i = 0; i < 64; ++i)
        write_file(stage + "/file" + std::to_string(i), {uint8_t(i)});
    // Names the folder cannot hold are skipped and do not count.
    write_file(stage + "/caf\xc3\xa9", {1});
    write_file(stage + "/a:b", {2});
    write_file(stage + "/" + std::string(64, 'n'), {3});
    // The staging folder now holds 67 files, of which three have names that are skipped, so the
    // archive sits exactly at the limit of 64.
    std::string path = archive(stage, "-mx=1", "64.7z");
    ASSERT_EQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), nullptr);
    EXPECT_EQ(record.count, 64);
    remove_extracted_files(record);
    EXPECT_FALSE(file_exists(extraction));

    // This is the 65th file with a usable name. The refusal must leave no extraction folder
    // behind, whatever had been written before the limit was met.
    write_file(stage + "/file64", {64});
    path = archive(stage, "-mx=1", "65.7z");
    EXPECT_STREQ(extract_7z_archive(path.c_str(), extraction.c_str(), record),
                 "the 7z archive has too many files for a ROM set");
    EXPECT_FALSE(file_exists(extraction));
}

// The extraction never writes through a link and never replaces or removes a
// file it did not write.
TEST_F(seven_zip_set, leaves_what_it_did_not_write)
{
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "'");
    write_file(stage + "/a.bin", {1, 2, 3});
    write_file(stage + "/b.bin", {4, 5, 6});
    std::string path = archive(stage, "-mx=1", "two.7z");

    std::string outside = folder + "/outside";
    write_file(outside, {9});
    run_shell("mkdir -p '" + extraction + "'");
    // The link takes the name of the second archived file. The extraction must fail there, leave
    // the link and its target alone, and take back a.bin if it was already written.
    ASSERT_EQ(symlink(outside.c_str(), (extraction + "b.bin").c_str()), 0);
    EXPECT_STREQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), "the 7z archive's files cannot be written");
    EXPECT_EQ(read_file(outside), std::vector<uint8_t>{9});
    EXPECT_TRUE(file_exists(extraction + "b.bin"));
    EXPECT_FALSE(file_exists(extraction + "a.bin"));

    // A file of the same name already there is neither replaced nor removed.
    std::remove((extraction + "b.bin").c_str());
    write_file(extraction + "b.bin", {7});
    EXPECT_STREQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), "the 7z archive's files cannot be written");
    EXPECT_EQ(read_file(extraction + "b.bin"), std::vector<uint8_t>{7});
    std::remove((extraction + "b.bin").c_str());

    // The folder itself a link: not followed.
    std::string elsewhere = folder + "/elsewhere";
    // The folder must be empty for rmdir to succeed, which is why b.bin was removed just above.
    run_shell("rmdir '" + extraction + "' && mkdir '" + elsewhere + "'");
    // The link is created without the trailing slash, but the extractor is given the name with it,
    // and a path ending in a slash resolves through a link. The extractor has to detect the link
    // in spite of that.
    ASSERT_EQ(symlink(elsewhere.c_str(), (folder + "/dustmoor-7z").c_str()), 0);
    EXPECT_STREQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), "the 7z archive's files cannot be written");
    EXPECT_FALSE(file_exists(elsewhere + "/a.bin"));
}

// A path in a sub-folder of the archive, of so many characters.
std::string path_of_length(size_t length, const std::string& name)
{
    std::string directories;
    // Each round adds up to 100 letters and a slash, leaving room for the name. For length 255 and
    // a 9-character name the directories grow to 101, 202 and then 246 characters (43 letters and
    // a slash), and 246 + 9 = 255. Parts of 100 stay below the usual file system limit for one
    // name.
    while (directories.size() + name.size() < length)
        directories += std::string(std::min<size_t>(100, length - name.size() - directories.size() - 1), 'd') + "/";
    return directories + name;
}

// A file whose path is too long or whose name the folder cannot hold is
// skipped, and the archive, whole as 7-Zip tests it, is still read to its
// end: the files after the skipped one in the same block are extracted.
TEST_F(seven_zip_set, skipped_files_in_an_archive_that_is_whole)
{
    struct skipped_case {
        const char* what;
        std::string path; // of the file that holds row 4's bytes
        const char* switches;
        bool kept;
    };
    // The limit applies to the whole stored path, not to the name that is extracted: 255
    // characters are kept and 256 are not, although the name is the same.
    const skipped_case cases[] = {
        {"a path of 255 characters", path_of_length(255, rom_rows[4].name), "-mx=1", true},
        {"a path of 256 characters", path_of_length(256, rom_rows[4].name), "-mx=1", false},
        {"a path of 300 characters, solid", path_of_length(300, rom_rows[4].name), "-mx=3 -ms=on", false},
        {"a path of 300 characters, a block a file", path_of_length(300, rom_rows[4].name), "-mx=1 -ms=off", false},
        {"a name with a colon", "0:q17e01.2f", "-mx=1", false},
    };
    for (const skipped_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string stage = folder + "/stage";
        run_shell("rm -rf '" + stage + "' && mkdir -p '" + stage + "'");
        // 0x7FF & ~0x10 is 0x7EF, the rows other than row 4, which is then written separately at
        // the path under test.
        write_loose_rows(stage, 0x7FF & ~(1u << 4));
        size_t slash = c.path.rfind('/');
        if (slash != std::string::npos)
            run_shell("mkdir -p '" + stage + "/" + c.path.substr(0, slash) + "'");
        write_file(stage + "/" + c.path, forged_set().rows[4]);
        std::string path = archive(stage, c.switches);
        // 7zz's own test passes first, so a message from the extractor could not be put down to a
        // faulty archive.
        ASSERT_EQ(run_shell("7zz t -bd -bso0 -bsp0 '" + path + "' >/dev/null"), 0);

        ASSERT_STREQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), nullptr);
        EXPECT_EQ(record.count, c.kept ? rom_row_count : rom_row_count - 1);
        EXPECT_EQ(file_exists(extraction + rom_rows[4].name), c.kept);
        std::string bare = extraction.substr(0, extraction.size() - 1);
        // Skipping is not an error for the extractor; the gap shows only here, when the set is
        // read and row 4 is missing.
        EXPECT_STREQ(read_rom_set(bare.c_str()), c.kept ? nullptr : "no q17e01.2f (or not this version of it)");
        remove_extracted_files(record);
        EXPECT_FALSE(file_exists(bare));
        std::remove(path.c_str());
    }
}

TEST_F(seven_zip_set, a_file_larger_than_any_of_the_set_is_skipped)
{
    std::string stage = folder + "/stage";
    run_shell("mkdir -p '" + stage + "'");
    // One byte above the limit is enough to be skipped. The archive as a whole still succeeds, and
    // only small.bin is counted.
    write_file(stage + "/large.bin", std::vector<uint8_t>(largest_rom_file + 1, 0));
    write_file(stage + "/small.bin", {1});
    std::string path = archive(stage, "-mx=1", "large.7z");
    ASSERT_EQ(extract_7z_archive(path.c_str(), extraction.c_str(), record), nullptr);
    EXPECT_EQ(record.count, 1);
    EXPECT_FALSE(file_exists(extraction + "large.bin"));
    remove_extracted_files(record);
}

} // namespace
