#include "tests/support/boot_fixture.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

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

// A boot text list: records of (row, column, colour, characters), '@' for spaces.
struct boot_text_line {
    uint32_t row;
    uint32_t column;
    uint8_t colour;
    const char* characters;
};

void put_boot_text(synthetic_program& program, uint32_t address, std::initializer_list<boot_text_line> lines)
{
    std::vector<uint8_t> bytes;
    for (const boot_text_line& line : lines) {
        if (!bytes.empty())
            bytes.push_back('/');
        uint16_t offset = uint16_t(128 * line.row + 2 * line.column);
        bytes.insert(bytes.end(), {uint8_t(offset >> 8), uint8_t(offset), 0x00, line.colour});
        for (const char* c = line.characters; *c; ++c)
            bytes.push_back(uint8_t(*c));
    }
    bytes.push_back('?');
    put_bytes(program, address, bytes);
}

// Rows 0-6 of the digits and the letters, five pixels each.
constexpr uint8_t font_rows[36][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
};

} // namespace

halt_watch_record halt_watch;

uint8_t boot_font_row(char character, int row)
{
    if (row < 0 || row > 6)
        return 0;
    if (character >= '0' && character <= '9')
        return font_rows[character - '0'][row];
    if (character >= 'A' && character <= 'Z')
        return font_rows[10 + character - 'A'][row];
    return 0;
}

void put_boot_font()
{
    std::memset(tile_rom, 0, tile_rom_size);
    for (int character = '0'; character <= 'Z'; ++character) {
        uint32_t tile = uint8_t(character - 0x30);
        for (int row = 0; row < 7; ++row) {
            uint8_t pixels = uint8_t(boot_font_row(char(character), row) << 2);
            for (uint32_t plane = 0; plane < 4; ++plane)
                tile_rom[32 * tile + 4 * row + plane] = pixels;
        }
    }
}

synthetic_program boot_program_with_texts()
{
    synthetic_program program = boot_program();
    put_boot_text(program, 0x00175C, {{10, 18, 0, "TEST"}});
    put_boot_text(program, 0x001770, {{12, 18, 0, "RELEASE@TEST@SWITCH"}});
    put_boot_text(program, 0x001790, {{14, 18, 0, "TEST@SWITCH@HELD"}, {18, 20, 1, "DUSTMOOR@BOOT"}});
    put_boot_text(program, 0x001CD4, {{12, 18, 0, "MEMORY@TEST"}});
    put_word(program, 0x00E1C0 + 2 * 15, 0x7FFF);
    put_word(program, 0x00E1E0 + 2 * 15, 0x03FF);
    return program;
}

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
    // The sums' positions: one long a sum, each print taking the next.
    for (uint32_t sum = 0; sum < 4; ++sum)
        put_long(program, 0x001E80 + 4 * sum, boot_sums_tile_address + 10 * sum);
    // The factory record; its bytes 126 and 127 are two tables of their own.
    std::array<uint8_t, 128> record = boot_factory_record();
    put_bytes(program, 0x019A52, std::vector<uint8_t>(record.begin(), record.end()));
    // Default high scores: ten record pointers, ten records of 8 bytes, the best score.
    for (uint32_t place = 0; place < 10; ++place) {
        put_long(program, 0x00AC54 + 4 * (9 - place), 0x00AC90 + 8 * place);
        put_bytes(program, 0x00AC90 + 8 * place, {0x00, 0x01, uint8_t(0x50 - 5 * place), 0x00, 'D', 'M', 'R', 0x00});
    }
    put_long(program, 0x00AC80, 0x00015000);
    // The main loop's palette record: bank 0x140000 from a list of eight
    // palettes, the boot colours in the first two.
    put_word(program, 0x00D1AA, 0x0001);
    put_long(program, 0x00D1AC, 0x00D1B0);
    for (uint32_t palette = 0; palette < 8; ++palette)
        put_long(program, 0x00D1B0 + 4 * palette, palette == 1 ? 0x00E1E0 : 0x00E1C0);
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
