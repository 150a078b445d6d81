#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_services.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/test_files.h"

namespace {

std::vector<uint8_t> image_bytes() { return std::vector<uint8_t>(board.eeprom_image, board.eeprom_image + eeprom_size); }

std::vector<uint8_t> pattern(uint8_t seed, size_t size = eeprom_size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + 3 * i);
    return bytes;
}

// A settings image that passes the program's check: the pattern with the
// boot program's signature and the checksums, resized to `size`.
std::vector<uint8_t> settings_file(uint8_t seed, size_t size = eeprom_size)
{
    std::array<uint8_t, 128> image{};
    std::vector<uint8_t> bytes = pattern(seed);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    std::copy(boot_signature.begin(), boot_signature.end(), image.begin() + 120);
    seal_settings_image(image);
    bytes.assign(image.begin(), image.end());
    bytes.resize(size, 0x77);
    return bytes;
}

struct eeprom_file_test : testing::Test {
    std::string folder;
    std::string path;
    void SetUp() override
    {
        folder = make_test_folder("eeprom");
        path = folder + "/dustmoor.nv";
        // The signature the check wants comes from the program data.
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        std::memcpy(factory_eeprom, pattern(0x40).data(), eeprom_size);
        reset_board();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        eeprom_file = {};
        remove_folder(folder);
    }
    // Runs host frames until the file changes or `limit` frames pass; returns the frames run.
    int frames_until_written(int limit)
    {
        std::vector<uint8_t> before = read_file(path);
        for (int frame = 1; frame <= limit; ++frame) {
            update_eeprom_file(false);
            if (read_file(path) != before)
                return frame;
        }
        return -1;
    }
};

// A file of another length is not an image of this EEPROM: it is set aside
// as dustmoor.nv.bad, never silently replaced, and the factory image is taken.
TEST_F(eeprom_file_test, only_a_file_of_exactly_128_bytes_is_taken)
{
    for (size_t size : {size_t(128), size_t(127), size_t(129), size_t(0)}) {
        bool taken = size == eeprom_size;
        std::remove((path + ".bad").c_str());
        reset_board();
        write_file(path, settings_file(0x90, size));
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        load_eeprom_file(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  taken ? "EEPROM: " + path + "\n"
                        : "EEPROM: " + path + " is not 128 bytes, the factory's taken (the old file is kept as " +
                              path + ".bad)\n")
            << size;
        testing::internal::CaptureStderr();
        EXPECT_EQ(image_bytes(), taken ? settings_file(0x90) : pattern(0x40)) << size;
        // Nothing changed since the load: no file is written, even at shutdown.
        save_eeprom_file();
        EXPECT_EQ(read_file(taken ? path : path + ".bad"), settings_file(0x90, size)) << size;
        EXPECT_EQ(file_exists(path), taken) << size;
        EXPECT_EQ(file_exists(path + ".bad"), !taken) << size;
        if (!taken) {
            // The factory image is written once the program changes it; the set-aside file stays.
            board.eeprom_image[9] ^= 1;
            save_eeprom_file();
            EXPECT_EQ(read_file(path), image_bytes()) << size;
            EXPECT_EQ(read_file(path + ".bad"), settings_file(0x90, size)) << size;
        }
    }
}

// 128 bytes that the program's own check rejects would keep the board on its
// error page: the file is set aside as dustmoor.nv.bad and the factory image
// is taken, as for a file of another size.
TEST_F(eeprom_file_test, an_image_that_fails_the_programs_check_is_set_aside)
{
    struct invalid_case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wrong_sum = settings_file(0x90);
    wrong_sum[5] ^= 0x01;
    // A signature byte changed with the sum kept (byte 5 makes up for it).
    std::vector<uint8_t> wrong_signature = settings_file(0x90);
    wrong_signature[123] = uint8_t(wrong_signature[123] + 1);
    wrong_signature[5] = uint8_t(wrong_signature[5] - 1);
    std::vector<uint8_t> wrong_first_signature_byte = settings_file(0x90);
    wrong_first_signature_byte[120] = uint8_t(wrong_first_signature_byte[120] + 1);
    wrong_first_signature_byte[5] = uint8_t(wrong_first_signature_byte[5] - 1);
    const invalid_case cases[] = {
        {"all 0x00", std::vector<uint8_t>(eeprom_size, 0x00)},
        {"all 0xFF", std::vector<uint8_t>(eeprom_size, 0xFF)},
        {"a wrong checksum", wrong_sum},
        {"a wrong signature", wrong_signature},
        {"a wrong first signature byte", wrong_first_signature_byte},
    };
    for (const invalid_case& c : cases) {
        std::remove((path + ".bad").c_str());
        reset_board();
        write_file(path, c.bytes);
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        load_eeprom_file(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "EEPROM: " + path + " is not a valid settings image; the factory's taken (the old file is kept as " +
                      path + ".bad)\n")
            << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(image_bytes(), pattern(0x40)) << c.what;
        EXPECT_EQ(read_file(path + ".bad"), c.bytes) << c.what;
        EXPECT_FALSE(file_exists(path)) << c.what;
        // The factory image is written once the program changes it.
        board.eeprom_image[9] ^= 1;
        save_eeprom_file();
        EXPECT_EQ(read_file(path), image_bytes()) << c.what;
        EXPECT_EQ(read_file(path + ".bad"), c.bytes) << c.what;
    }
}

TEST_F(eeprom_file_test, a_missing_file_leaves_the_factory_image)
{
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    load_eeprom_file(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "EEPROM: the factory's (no " + path + ")\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(image_bytes(), pattern(0x40));
    save_eeprom_file();
    EXPECT_FALSE(file_exists(path));
}

TEST_F(eeprom_file_test, written_60_frames_after_the_last_change_through_a_new_file)
{
    write_file(path, pattern(0x90, 127));
    // A second name of the old file: a rename over the path leaves it whole.
    ASSERT_EQ(link(path.c_str(), (folder + "/old").c_str()), 0);
    load_eeprom_file(path.c_str());
    update_eeprom_file(false);
    board.eeprom_image[5] ^= 0xFF;
    EXPECT_EQ(frames_until_written(30), -1);
    board.eeprom_image[6] ^= 0xFF; // a further change starts the count again
    // The first frame sees the change; the file is written 60 frames later.
    EXPECT_EQ(frames_until_written(200), 61);
    EXPECT_EQ(read_file(path), image_bytes());
    EXPECT_EQ(read_file(folder + "/old"), pattern(0x90, 127));
    EXPECT_FALSE(file_exists(path + ".new"));
    EXPECT_EQ(frames_until_written(200), -1);
}

TEST_F(eeprom_file_test, the_first_frame_that_sees_the_change_starts_the_countdown)
{
    load_eeprom_file(path.c_str());
    board.eeprom_image[0] ^= 1;
    update_eeprom_file(false); // sees the change
    for (int frame = 1; frame < 60; ++frame)
        update_eeprom_file(false);
    EXPECT_FALSE(file_exists(path));
    update_eeprom_file(false);
    EXPECT_EQ(read_file(path), image_bytes());
}

TEST_F(eeprom_file_test, an_unwritable_file_is_reported_and_tried_again)
{
    std::string blocked = folder + "/no_such_folder/dustmoor.nv";
    load_eeprom_file(blocked.c_str());
    board.eeprom_image[1] ^= 1;
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    save_eeprom_file();
    save_eeprom_file();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "EEPROM: " + blocked + " cannot be written\nEEPROM: " + blocked + " cannot be written\n");
    testing::internal::CaptureStderr();
}

// Only a regular file is replaced: a folder or a pipe in the file's place is
// reported as unwritable and left as it is, with no new file beside it.
TEST_F(eeprom_file_test, what_is_not_a_file_is_reported_and_left_alone)
{
    for (const char* name : {"/folder", "/pipe"}) {
        std::string occupied = folder + name;
        load_eeprom_file(occupied.c_str()); // nothing there yet: the factory's
        if (name[1] == 'f') {
            ASSERT_EQ(mkdir(occupied.c_str(), 0755), 0);
        } else {
            ASSERT_EQ(mkfifo(occupied.c_str(), 0644), 0);
        }
        board.eeprom_image[2] ^= 1;
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        save_eeprom_file();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "EEPROM: " + occupied + " cannot be written\n");
        testing::internal::CaptureStderr();
        struct stat info;
        ASSERT_EQ(lstat(occupied.c_str(), &info), 0);
        EXPECT_TRUE(name[1] == 'f' ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode)) << name;
        EXPECT_FALSE(file_exists(occupied + ".new")) << name;
    }
}

// Through a link, the file the link names is replaced and the link stays.
TEST_F(eeprom_file_test, a_link_leads_to_the_file_it_names)
{
    ASSERT_EQ(mkdir((folder + "/saves").c_str(), 0755), 0);
    ASSERT_EQ(symlink("saves/kept.nv", path.c_str()), 0);
    load_eeprom_file(path.c_str()); // a link to no file yet
    board.eeprom_image[5] ^= 1;
    save_eeprom_file();
    EXPECT_EQ(read_file(folder + "/saves/kept.nv"), image_bytes());
    board.eeprom_image[6] ^= 1;
    save_eeprom_file(); // and again over the file now there
    EXPECT_EQ(read_file(folder + "/saves/kept.nv"), image_bytes());
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"dustmoor.nv", "saves"}));
    EXPECT_EQ(folder_names(folder + "/saves"), std::vector<std::string>{"kept.nv"});
}

TEST_F(eeprom_file_test, no_path_writes_nothing)
{
    load_eeprom_file(nullptr);
    board.eeprom_image[3] ^= 1;
    for (int frame = 0; frame < 70; ++frame)
        update_eeprom_file(false);
    save_eeprom_file();
    EXPECT_TRUE(folder_names(folder).empty());
}

TEST_F(eeprom_file_test, a_network_game_never_reaches_the_file)
{
    write_file(path, settings_file(0x90));
    load_eeprom_file(path.c_str());
    EXPECT_EQ(image_bytes(), settings_file(0x90));
    board.eeprom_image[4] ^= 1;
    std::vector<uint8_t> own = image_bytes();
    freeze_eeprom_file(); // saves the player's own image first
    EXPECT_EQ(read_file(path), own);
    board.eeprom_image[7] ^= 0x55;
    for (int frame = 0; frame < 100; ++frame)
        update_eeprom_file(true);
    save_eeprom_file();
    EXPECT_EQ(read_file(path), own);
    update_eeprom_file(false); // thaws: the player's own image is back
    EXPECT_FALSE(eeprom_file.frozen);
    EXPECT_EQ(image_bytes(), own);
    for (int frame = 0; frame < 100; ++frame)
        update_eeprom_file(false);
    EXPECT_EQ(read_file(path), own);
}

TEST(data_folder, brimvault_data_gets_a_final_separator)
{
    struct folder_case {
        const char* value;
        const char* folder;
    };
    const folder_case cases[] = {
        {"/data/dustmoor", "/data/dustmoor/"},
        {"/data/dustmoor/", "/data/dustmoor/"},
        {"C:\\games\\dustmoor\\", "C:\\games\\dustmoor\\"},
        {"d", "d/"},
    };
    const char* saved = std::getenv("BRIMVAULT_DATA");
    std::string kept = saved ? saved : "";
    for (const folder_case& c : cases) {
        setenv("BRIMVAULT_DATA", c.value, 1);
        char* folder = get_data_folder();
        ASSERT_NE(folder, nullptr);
        EXPECT_STREQ(folder, c.folder);
        std::free(folder);
    }
    setenv("BRIMVAULT_DATA", "", 1);
    char* own = get_data_folder();
    char* base = SDL_GetBasePath();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own, base);
    std::free(own);
    SDL_free(base);
    if (saved)
        setenv("BRIMVAULT_DATA", kept.c_str(), 1);
    else
        unsetenv("BRIMVAULT_DATA");
}

} // namespace
