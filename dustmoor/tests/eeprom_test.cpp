// The EEPROM routines against the chip model: single bytes, write
// protection, the factory settings, validation and the two EEPROM jobs.
#include <gtest/gtest.h>

#include <cstring>

#include "dustmoor/flow/eeprom.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

// Each test loads the boot program and starts the board anew, because the cases read and overwrite
// the chip model's bytes directly. A load failure is a non-null result, and the ASSERT then
// returns before the board is started.
struct eeprom_test : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
        start_board_for_routines();
    }
    std::array<uint8_t, 128> image()
    {
        std::array<uint8_t, 128> copy;
        std::memcpy(copy.data(), board.eeprom_image, eeprom_size);
        return copy;
    }
    void set_image(const std::array<uint8_t, 128>& image) { std::memcpy(board.eeprom_image, image.data(), eeprom_size); }
};

} // namespace

TEST_F(eeprom_test, a_byte_write_changes_that_byte_only)
{
    std::array<uint8_t, 128> before = image();
    // The address argument carries the byte number times 0x200: byte 127 is 0xFE00, and bytes 30
    // and 31 in the next test are 0x3C00 and 0x3E00.
    write_eeprom_byte(0xFE00, 0x5A);
    std::array<uint8_t, 128> after = image();
    before[127] = 0x5A;
    EXPECT_EQ(after, before);
    // Both counts must end at 0xFFFF, the value a word holds once it has been counted one below
    // zero.
    EXPECT_EQ(*cell(cell_shift_count_low), 0xFFFFu);
    EXPECT_EQ(*cell(cell_shift_count_high), 0xFFFFu);
}

TEST_F(eeprom_test, reads_give_the_addressed_byte)
{
    board.eeprom_image[30] = 0xC3;
    board.eeprom_image[31] = 0x11;
    EXPECT_EQ(read_eeprom_byte(0x3C00), 0xC3);
    EXPECT_EQ(read_eeprom_byte(0x3E00), 0x11);
    read_eeprom_image();
    for (uint32_t k = 0; k < 128; ++k)
        ASSERT_EQ(read_work_byte(settings_copy + k), board.eeprom_image[k]) << k;
    EXPECT_EQ(*cell(cell_job_address), 0x01944Au);
}

TEST_F(eeprom_test, protection_refuses_writes_until_enabled)
{
    // The same address and value are written before and after enabling, so the enable alone can
    // make the second write land.
    disable_eeprom_writes();
    write_eeprom_byte(0x0000, 0x99);
    EXPECT_NE(board.eeprom_image[0], 0x99);
    enable_eeprom_writes();
    write_eeprom_byte(0x0000, 0x99);
    EXPECT_EQ(board.eeprom_image[0], 0x99);
}

TEST_F(eeprom_test, the_factory_settings_validate)
{
    // From a zeroed image, a nonzero factory byte found afterwards must have been written by the
    // routines.
    set_image({});
    enable_eeprom_writes();
    write_factory_settings();
    // The settings and the checksums go out as two writes, each waited for before the next step,
    // and protection comes back after the second.
    wait_eeprom_ready();
    write_eeprom_checksums(factory_image_checksum());
    wait_eeprom_ready();
    disable_eeprom_writes();
    std::array<uint8_t, 128> written = image();
    EXPECT_EQ(written, boot_factory_eeprom());
    // Bytes 118 and 119 hold the complements of the checksum bytes 126 and 127; a checksum high
    // byte of 0x12 would need 0xED at 118.
    EXPECT_EQ(uint8_t(~written[118]), written[126]);
    EXPECT_EQ(uint8_t(~written[119]), written[127]);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(written[120 + k], boot_signature[k]);
    EXPECT_EQ(settings_sum(written), uint16_t(written[126] << 8 | written[127]));
    // validate_eeprom answers true for a bad image, so false is the pass here.
    EXPECT_FALSE(validate_eeprom());
}

TEST_F(eeprom_test, validation_finds_a_wrong_sum_or_signature)
{
    struct variant {
        const char* what;
        void (*change)(std::array<uint8_t, 128>&);
        bool bad;
    };
    const variant variants[] = {
        {"factory", [](std::array<uint8_t, 128>&) {}, false},
        {"a setting changed", [](std::array<uint8_t, 128>& e) { e[5] ^= 0x40; }, true},
        {"the checksum's high byte", [](std::array<uint8_t, 128>& e) { e[126] ^= 0x01; }, true},
        // The sum covers the checksum's own bytes: one more in its low byte
        // raises both sides alike, as on the board.
        {"the checksum's low byte plus one", [](std::array<uint8_t, 128>& e) { e[127] = uint8_t(e[127] + 1); }, false},
        {"a signature byte, the sum kept",
         [](std::array<uint8_t, 128>& e) {
             // One up and one down cancel in the byte sum as long as neither byte wraps, so the
             // comparison with the signature has to reject this image.
             e[123] = uint8_t(e[123] + 1);
             e[5] = uint8_t(e[5] - 1);
         },
         true},
        {"the first signature byte, resealed",
         [](std::array<uint8_t, 128>& e) {
             e[120] ^= 0x20;
             // Sealing makes the checksum right again, which leaves the signature as the one thing
             // wrong.
             seal_settings_image(e);
         },
         true},
        {"a setting changed and resealed",
         [](std::array<uint8_t, 128>& e) {
             e[40] ^= 0x0F;
             seal_settings_image(e);
         },
         false},
    };
    for (const variant& v : variants) {
        std::array<uint8_t, 128> e = boot_factory_eeprom();
        v.change(e);
        set_image(e);
        EXPECT_EQ(validate_eeprom(), v.bad) << v.what;
    }
    // Each signature byte on its own, with the checksum sealed again.
    for (uint32_t k = 120; k < 126; ++k) {
        std::array<uint8_t, 128> e = boot_factory_eeprom();
        e[k] ^= 0x01;
        seal_settings_image(e);
        set_image(e);
        EXPECT_TRUE(validate_eeprom()) << "signature byte " << k;
    }
}

TEST_F(eeprom_test, the_save_job_writes_the_staging_image_with_its_checksum)
{
    std::array<uint8_t, 128> staged = boot_factory_eeprom();
    staged[3] = 2;
    seal_settings_image(staged);
    for (uint32_t k = 0; k < 128; ++k)
        write_work_byte(staging_image + k, staged[k]);
    // The whole 4 must go, leaving 0 and not 3: the byte does not simply count down by one for a
    // finished job.
    write_work_byte(pending_jobs, 4);
    write_work_byte(vblank_control_shadow, 0x04);
    save_eeprom_job(0);
    EXPECT_EQ(image(), staged);
    EXPECT_FALSE(validate_eeprom());
    EXPECT_EQ(read_work_byte(pending_jobs), 0);
    EXPECT_TRUE(board.vt7310_latches.interrupt_control & 0x04) << "the vertical blank is on again";
    EXPECT_EQ(get_status_register() & 0x0700, 0) << "the mask is lowered again";
}

TEST_F(eeprom_test, the_recheck_job_leaves_its_parameter_plus_the_bad_flag)
{
    set_image(boot_factory_eeprom());
    write_work_byte(pending_jobs, 1);
    recheck_eeprom_job(2);
    EXPECT_EQ(read_work_byte(eeprom_check_failed), 2);
    EXPECT_EQ(read_work_byte(pending_jobs), 0);
    // The flag is the parameter plus one for a bad image, so this flipped bit, left without a new
    // checksum, turns the 2 into 3.
    board.eeprom_image[7] ^= 0x01;
    recheck_eeprom_job(2);
    EXPECT_EQ(read_work_byte(eeprom_check_failed), 3);
    EXPECT_EQ(read_work_word(calc_device_command), 0) << "the calculation device's command";
    EXPECT_EQ(read_work_byte(calc_device_argument + 1), 2);
}
