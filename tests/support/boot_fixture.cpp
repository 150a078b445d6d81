#include "tests/support/boot_fixture.h"

#include <cstring>

namespace {

// An empty boot text list: a header (tile offset 0, colour 0) and the end mark.
void put_empty_text(synthetic_program& program, uint32_t address)
{
    put_bytes(program, address, {0x00, 0x00, 0x00, 0x00, '?'});
}

void halt_watch_hook()
{
    uint32_t since_frame = board.watchdog_accesses - board.watchdog_baseline;
    halt_watch.watchdog_reads = since_frame;
    if (since_frame >= 150000) {
        halt_watch.halted = true;
        switch_to_main_fiber();
    }
}

} // namespace

halt_watch_record halt_watch;

uint16_t settings_sum(const std::array<uint8_t, 128>& image)
{
    uint16_t sum = 0;
    for (uint8_t b : image)
        sum = uint16_t(sum + b);
    return sum;
}

void seal_settings_image(std::array<uint8_t, 128>& image)
{
    image[118] = image[119] = image[126] = image[127] = 0;
    uint16_t sum = uint16_t(settings_sum(image) + 510);
    image[126] = uint8_t(sum >> 8);
    image[127] = uint8_t(sum);
    image[118] = uint8_t(~sum >> 8);
    image[119] = uint8_t(~sum);
}

std::array<uint8_t, 128> boot_factory_record()
{
    std::array<uint8_t, 128> image{};
    image[1] = boot_price_extra;
    image[2] = boot_coins;
    image[3] = boot_credits;
    image[16] = boot_lives;
    image[17] = boot_demo_sound;
    image[20] = boot_stereo;
    for (uint32_t k = 40; k < 118; ++k)
        image[k] = uint8_t(k * 7);
    for (uint32_t k = 0; k < 6; ++k)
        image[120 + k] = 0xEE; // the program writes the signature table's bytes instead
    seal_settings_image(image);
    return image;
}

std::array<uint8_t, 128> boot_factory_eeprom()
{
    std::array<uint8_t, 128> image = boot_factory_record();
    for (uint32_t k = 0; k < 6; ++k)
        image[120 + k] = boot_signature[k];
    seal_settings_image(image);
    return image;
}

synthetic_program boot_program()
{
    synthetic_program program = base_program();
    for (uint32_t list : {0x00175Cu, 0x001770u, 0x001790u, 0x0017D0u, 0x001CD4u, 0x001CE6u})
        put_empty_text(program, list);
    // Mask tables of the RAM tests: palette, tile, work and sprite RAM.
    for (uint32_t table = 0x001CC4; table < 0x001CD4; table += 4)
        put_bytes(program, table, {0x01, 0x01, 0x02, 0x02});
    // The boot colours.
    for (uint32_t i = 0; i < 32; ++i)
        put_word(program, 0x00E1C0 + 2 * i, uint16_t(0x0421 * (i % 16) + (i / 16)));
    // The signature: eeprom_signature_entries and eeprom_signature_bytes.
    put_bytes(program, 0x001DC6, std::vector<uint8_t>(boot_signature.begin(), boot_signature.end()));
    // The error report's texts: bit i prints 'A' + i at its own cell.
    for (uint32_t bit = 0; bit < 15; ++bit) {
        put_long(program, 0x001DCC + 4 * (14 - bit), boot_error_text(bit));
        uint16_t offset = uint16_t(boot_error_text_cell(bit) - 0x600000);
        put_bytes(program, boot_error_text(bit),
                  {uint8_t(offset >> 8), uint8_t(offset), 0x00, 0x01, uint8_t('A' + bit), '?'});
    }
    put_long(program, 0x001E80, boot_sums_tile_address);
    // The factory record; its bytes 126 and 127 are two tables of their own.
    std::array<uint8_t, 128> record = boot_factory_record();
    put_bytes(program, 0x019A52, std::vector<uint8_t>(record.begin(), record.end()));
    // Default high scores: ten record pointers, ten records of 8 bytes, the best score.
    for (uint32_t place = 0; place < 10; ++place) {
        put_long(program, 0x00AC54 + 4 * (9 - place), 0x00AC90 + 8 * place);
        put_bytes(program, 0x00AC90 + 8 * place, {0x00, 0x01, uint8_t(0x50 - 5 * place), 0x00, 'D', 'M', 'R', 0x00});
    }
    put_long(program, 0x00AC80, 0x00015000);
    return program;
}

const char* load_boot_program(const synthetic_program& program)
{
    return load_boot_program(program, boot_factory_eeprom());
}

const char* load_boot_program(const synthetic_program& program, const std::array<uint8_t, 128>& eeprom)
{
    if (const char* message = load_program(program))
        return message;
    std::memcpy(factory_eeprom, eeprom.data(), eeprom_size);
    return nullptr;
}

void start_board_for_routines(bool service)
{
    start_game_program(service, false);
    register_file.sr = 0x2700;
}

void install_halt_watch()
{
    halt_watch = {};
    board.watchdog_hook = halt_watch_hook;
}
