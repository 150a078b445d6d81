/*
 * Builds the synthetic programs that boot and test mode read, and loads them with a matching
 * EEPROM image. The programs are layers: boot_program writes over base_program,
 * boot_program_with_texts replaces some of its empty texts, and put_test_mode_data adds the test
 * pages, so a later layer wins where addresses meet. load_boot_program loads the program region
 * first and then copies the EEPROM image into factory_eeprom. The halt watch is separate: its hook
 * counts watchdog accesses and hands control back to the main task when the program only spins.
 */
#include "tests/support/boot_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/src/game_program/program_tables.h"

namespace {

// An empty boot text list: a header (tile offset 0, colour 0) and the end mark.
void put_empty_text(synthetic_program& program, uint32_t address)
{
    put_bytes(program, address, {0x00, 0x00, 0x00, 0x00, '?'});
}

// Runs as the board's watchdog hook. The count since the baseline is stored on each call, so it
// can be read even when the limit of 150000 is not reached.
void halt_watch_hook()
{
    uint32_t since_frame = board.watchdog_accesses - board.watchdog_baseline;
    halt_watch.watchdog_reads = since_frame;
    if (since_frame >= 150000) {
        // Set before the switch, because nothing after the switch runs unless the program's task
        // is resumed.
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

// Writes each line as a tile offset word, a zero byte, the colour and the characters. Row 10,
// column 18 becomes 128 * 10 + 2 * 18 = 0x0524, stored high byte first.
void put_boot_text(synthetic_program& program, uint32_t address, std::initializer_list<boot_text_line> lines)
{
    std::vector<uint8_t> bytes;
    for (const boot_text_line& line : lines) {
        // The '/' stands between records, so the first one gets none; the '?' after the loop ends
        // the whole list.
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

// Written by the hook and cleared by install_halt_watch; it keeps the result after the run has
// ended.
halt_watch_record halt_watch;

// Digits take entries 0-9 of the table and letters 10-35, so 'A' is entry 10. Other characters and
// rows outside 0-6 give a blank row, which put_boot_font relies on for the codes between '9' and
// 'A'.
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

// Puts each character at the tile of its code less 0x30: '0' is tile 0 and 'A' tile 0x11. '@'
// lands on tile 0x10, which stays blank, and that is why the texts can use it as a space.
void put_boot_font()
{
    std::memset(tile_rom, 0, tile_rom_size);
    for (int character = '0'; character <= 'Z'; ++character) {
        uint32_t tile = uint8_t(character - 0x30);
        for (int row = 0; row < 7; ++row) {
            // Moves the five pixels to bits 6-2, leaving one blank column on the left and two on
            // the right: 0x11 becomes 0x44.
            uint8_t pixels = uint8_t(boot_font_row(char(character), row) << 2);
            // The same byte in all four planes gives a lit pixel colour 15 and an unlit one colour
            // 0.
            for (uint32_t plane = 0; plane < 4; ++plane)
                tile_rom[32 * tile + 4 * row + plane] = pixels;
        }
    }
}

synthetic_program boot_program_with_texts()
{
    synthetic_program program = boot_program();
    // Overwrites four of the six empty lists of boot_program; 0x0017D0 and 0x001CE6 stay empty. A
    // text must end before the next list: the one at 0x001770 takes 24 bytes and stops short of
    // 0x001790.
    put_boot_text(program, 0x00175C, {{10, 18, 0, "TEST"}});
    put_boot_text(program, 0x001770, {{12, 18, 0, "RELEASE@TEST@SWITCH"}});
    put_boot_text(program, 0x001790, {{14, 18, 0, "TEST@SWITCH@HELD"}, {18, 20, 1, "DUSTMOOR@BOOT"}});
    put_boot_text(program, 0x001CD4, {{12, 18, 0, "MEMORY@TEST"}});
    // Lit font pixels use colour 15, so this entry of each of the two palettes decides the text's
    // colour. It must follow boot_program, which fills the same words with its colour ramp.
    put_word(program, 0x00E1C0 + 2 * 15, 0x7FFF);
    put_word(program, 0x00E1E0 + 2 * 15, 0x03FF);
    return program;
}

// 128 bytes of at most 255 add up to 32640, so the 16-bit sum cannot wrap.
uint16_t settings_sum(const std::array<uint8_t, 128>& image)
{
    uint16_t sum = 0;
    for (uint8_t b : image)
        sum = uint16_t(sum + b);
    return sum;
}

// Stores the sum in bytes 126-127 and its complement in 118-119, so that the sum over all 128
// bytes equals the stored one. Must be the last step, as a later change to the image breaks that
// match.
void seal_settings_image(std::array<uint8_t, 128>& image)
{
    image[118] = image[119] = image[126] = image[127] = 0;
    // Each sum byte and its complement add up to 255, together 510 whatever the sum is. If the
    // other bytes give 0x1000, the stored sum is 0x11FE with complement 0xEE01, and the four bytes
    // add the missing 0x1FE.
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
    // Filler for the bytes without a named setting. The factor 7 keeps these 78 values distinct
    // modulo 256, so a byte copied to the wrong place shows. Bytes 118 and 119 are left to the
    // seal.
    for (uint32_t k = 40; k < 118; ++k)
        image[k] = uint8_t(k * 7);
    for (uint32_t k = 0; k < 6; ++k)
        image[120 + k] = 0xEE; // the program writes the signature table's bytes instead
    seal_settings_image(image);
    return image;
}

// The factory record with the signature in place of the six 0xEE bytes. Those bytes are part of
// the sum, so the image has to be sealed again.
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
        // The pointers run from the highest bit down: bit 14 comes first at 0x001DCC and bit 0
        // last at 0x001E04.
        put_long(program, 0x001DCC + 4 * (14 - bit), boot_error_text(bit));
        // The list holds an offset into tile RAM, while boot_error_text_cell gives the full
        // address.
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
    // Default high scores: ten record pointers, ten records of 8 bytes (three
    // initials, the end mark, the BCD score), the best score.
    for (uint32_t place = 0; place < 10; ++place) {
        // The records stand best first but the pointers run the other way, so place 0 is reached
        // through the last pointer, 0x00AC78.
        put_long(program, 0x00AC54 + 4 * (9 - place), 0x00AC90 + 8 * place);
        // Counts the hundreds above 10000. Place 3 gives 50 - 15 = 35, packed as 0x35, and the
        // bytes 00 01 35 00 read 13500.
        uint32_t thousands = 50 - 5 * place; // 15000 down to 10500, in BCD
        put_bytes(program, 0x00AC90 + 8 * place,
                  {'D', 'M', 'R', '?', 0x00, 0x01, uint8_t((thousands / 10) << 4 | thousands % 10), 0x00});
    }
    // Has to agree with place 0's score above.
    put_long(program, 0x00AC80, 0x00015000);
    // The main loop's palette record: bank 0x140000 from a list of eight
    // palettes, the boot colours in the first two.
    put_word(program, 0x00D1AA, 0x0001);
    put_long(program, 0x00D1AC, 0x00D1B0);
    // The list begins right behind the record's pointer. Only palette 1 takes the second sixteen
    // boot colours; the others repeat the first sixteen.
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
    // Copied only after a successful load; on failure the caller gets the loader's message and
    // this function leaves factory_eeprom alone.
    std::memcpy(factory_eeprom, eeprom.data(), eeprom_size);
    return nullptr;
}

// Starts the board without entering the program's task, so that a test can call single routines. A
// program must have been loaded before.
void start_board_for_routines(bool service)
{
    start_game_program(service, false);
    // Supervisor mode with interrupt mask 7, which holds off levels 1 to 6 while a routine runs.
    register_file.sr = 0x2700;
}

void install_halt_watch()
{
    // Clears what an earlier run left, so an old halt is not taken for a new one.
    halt_watch = {};
    board.watchdog_hook = halt_watch_hook;
}

namespace {

// A plain-font text: its characters and the end mark.
void put_test_text(synthetic_program& program, uint32_t address, const char* characters)
{
    std::vector<uint8_t> bytes;
    for (const char* c = characters; *c; ++c)
        bytes.push_back(uint8_t(*c));
    bytes.push_back('?');
    put_bytes(program, address, bytes);
}

// A message of job 25: one record (tile address, attribute, characters).
void put_message(synthetic_program& program, uint32_t& cursor, uint32_t number, uint32_t row, uint32_t column,
                 uint8_t attribute, const char* characters)
{
    // Points the message's number at the cursor, writes the record there and moves the caller's
    // cursor past the end mark. Successive calls thus pack their records, and a number used twice
    // keeps the later one.
    put_long(program, 0x019AD2 + 4 * number, cursor);
    put_long(program, cursor, 0x600000 + 128 * row + 2 * column);
    put_bytes(program, cursor + 4, {attribute});
    uint32_t at = cursor + 5;
    for (const char* c = characters; *c; ++c)
        put_bytes(program, at++, {uint8_t(*c)});
    put_bytes(program, at++, {0x7E});
    cursor = at;
}

void put_step_list(synthetic_program& program, uint32_t table, std::initializer_list<uint32_t> steps)
{
    uint32_t at = table;
    for (uint32_t step : steps) {
        put_long(program, at, step);
        at += 4;
    }
}

} // namespace

synthetic_program test_mode_program()
{
    synthetic_program program = boot_program_with_texts();
    put_test_mode_data(program);
    return program;
}

// Can be laid over another program, but that program must supply the palette list at 0x00D1B0, to
// which the page records below point.
void put_test_mode_data(synthetic_program& program)
{
    // The four entries end at 0x0179F8, the address that the first entry names. The other lists
    // are also at fixed places, so adding an entry can run into what follows.
    put_step_list(program, 0x0179E8, {0x0179F8, 0x017A36, 0x017A54, 0x017A94});
    put_step_list(program, 0x017AEA,
                  {0x017B0E, 0x017C6C, 0x018212, 0x018A9C, 0x018AD8, 0x018E50, 0x018A46, 0x018A4E, 0x019052});
    // The settings pages: set-up, the page, the prompt, the save and the exit.
    for (uint32_t table : {0x017C8Cu, 0x01821Cu})
        put_step_list(program, table,
                      {0x017CC0, 0x017CD8, 0x017CE6, table == 0x017C8C ? 0x017D02u : 0x018250u,
                       table == 0x017C8C ? 0x017D22u : 0x018274u, 0x01884C, 0x0188DE, 0x01897A, 0x0189A4, 0x0189BC,
                       0x0189E4, 0x018A16, 0x018A26});
    put_step_list(program, 0x018A58, {0x017CC0, 0x018A64, 0x018A88});
    put_step_list(program, 0x018AA6, {0x017CC0, 0x018AB2, 0x018A88});
    put_step_list(program, 0x018AE2, {0x017CC0, 0x018AEE, 0x018B14});
    put_step_list(program, 0x018E5A, {0x017CC0, 0x018E66, 0x018EA8});

    // The palettes of the pages: the boot colours' list.
    for (uint32_t record : {0x00E19Au, 0x00E174u, 0x00E260u}) {
        put_word(program, record, 0x0001);
        put_long(program, record + 2, 0x00D1B0);
    }

    // Messages: every number prints nothing visible unless named below.
    uint32_t cursor = 0x01A400;
    // One record without characters, shared by all 128 numbers. The loop must come before the
    // put_message calls, which point the named numbers at their own records.
    uint32_t blank = cursor;
    put_long(program, cursor, 0x600000 + 128 * 31 + 2 * 20);
    put_bytes(program, cursor + 4, {0x00, 0x7E});
    cursor += 6;
    for (uint32_t number = 0; number < 128; ++number)
        put_long(program, 0x019AD2 + 4 * number, blank);
    put_message(program, cursor, 0x27, 4, 22, 0x00, "TEST@MENU");
    static const char* const items[8] = {"GAME@SETTINGS", "COIN@SETTINGS", "TEXT@PAGE",  "INPUT@TEST",
                                         "SOUND@TEST",    "ROM@CHECK",     "SCREEN@TEST", "EXIT"};
    for (uint32_t item = 1; item <= 8; ++item) {
        // Each item has two messages at the same cell: the even number with attribute 0x00, the
        // odd one with 0x20. Item 1 has numbers 0x28 and 0x29 in row 8, item 8 has 0x36 and 0x37
        // in row 22.
        put_message(program, cursor, 0x26 + 2 * item, 6 + 2 * item, 20, 0x00, items[item - 1]);
        put_message(program, cursor, 0x27 + 2 * item, 6 + 2 * item, 20, 0x20, items[item - 1]);
    }
    put_message(program, cursor, 0x40, 3, 20, 0x00, "GAME@SETTINGS");
    put_message(program, cursor, 0x41, 3, 20, 0x00, "COIN@SETTINGS");
    put_message(program, cursor, 0x43, 26, 18, 0x00, "SAVE@YES@NO");
    put_message(program, cursor, 0x76, 27, 18, 0x00, "NOT@SAVED");
    put_message(program, cursor, 0x79, 3, 20, 0x00, "SOUND@TEST");

    // The settings pages' texts.
    put_test_text(program, 0x019120, "@@LIVES");
    put_test_text(program, 0x019132, "@@LIFE@");
    put_test_text(program, 0x019144, "NO@EXTEND");
    put_test_text(program, 0x01915A, "ONE@ONLY");
    put_test_text(program, 0x01916C, "1ST@EXT@@@@@@@@@");
    put_test_text(program, 0x01917E, "2ND@EXT@@@@@@@@@");
    // Each text takes 14 bytes with its digit and end mark and so fits its 16-byte slot.
    for (uint32_t level = 0; level < 8; ++level) {
        put_long(program, 0x017ED0 + 4 * level, 0x01A300 + 16 * level);
        std::string text = "@@LEVEL@@@@@" + std::to_string(level);
        put_test_text(program, 0x01A300 + 16 * level, text.c_str());
    }
    put_test_text(program, 0x019246, "OFF@@");
    put_test_text(program, 0x019252, "ON@@@");
    put_test_text(program, 0x01925E, "YES@");
    put_test_text(program, 0x019268, "NO@@");
    // With its end mark this text fills the four bytes up to 0x019276; a longer one would have its
    // end overwritten by the next call.
    put_test_text(program, 0x019272, "ON@");
    put_test_text(program, 0x019276, "NO@");
    put_test_text(program, 0x01927A, "OFF@");
    put_test_text(program, 0x019280, "PLUS");
    put_test_text(program, 0x01929C, "@@@@@@@@@@@@@@@");
    put_test_text(program, 0x0192AC, "FREE@PLAY");
    put_test_text(program, 0x019316, "COMMON");
    put_test_text(program, 0x01932E, "SLOT@A");
    put_test_text(program, 0x01933C, "SLOT@B");
    put_test_text(program, 0x01934A, "EACH@A");
    put_test_text(program, 0x019358, "EACH@B");
    put_test_text(program, 0x019376, "EXTRA");
    // Display records: the game page's nine, the coin page's five.
    static const uint32_t game_routines[9] = {0x017D78, 0x017D98, 0x017E38, 0x017E58, 0x017E6A,
                                              0x017E7C, 0x017E8E, 0x017EA0, 0x0182E4};
    static const uint16_t game_offsets[9] = {0x10, 0x22, 0x13, 0x23, 0x1E, 0x14, 0x11, 0x21, 0x20};
    for (uint32_t i = 0; i < 9; ++i) {
        // Ten bytes a record: the routine, an offset word and the tile address of the value's
        // cell. The nine end at 0x01A05A, below the coin page's records at 0x01A080.
        uint32_t record = 0x01A000 + 10 * i;
        put_long(program, 0x019070 + 4 * i, record);
        put_long(program, record, game_routines[i]);
        put_word(program, record + 4, game_offsets[i]);
        put_long(program, record + 6, test_game_value_cell(i));
    }
    static const uint32_t coin_routines[5] = {0x0182CE, 0x0182CE, 0x018304, 0x01833A, 0x01839C};
    static const uint16_t coin_offsets[5] = {0x00, 0x06, 0x01, 0x07, 0x08};
    for (uint32_t i = 0; i < 5; ++i) {
        uint32_t record = 0x01A080 + 10 * i;
        // These five pointers end at 0x019070, where the game page's pointers begin.
        put_long(program, 0x01905C + 4 * i, record);
        put_long(program, record, coin_routines[i]);
        put_word(program, record + 4, coin_offsets[i]);
        put_long(program, record + 6, test_coin_value_cell(i));
    }
    // Each entry is a pair of words, plain then highlighted. Twelve pairs end at 0x0193F4, where
    // the coin items start, and those eight end at 0x019414, where the prompt's two start.
    for (uint32_t item = 0; item < 12; ++item) {
        put_word(program, 0x0193C4 + 4 * item, test_game_item_plain(item));
        put_word(program, 0x0193C6 + 4 * item, test_game_item_highlighted(item));
    }
    for (uint32_t item = 0; item < 8; ++item) {
        put_word(program, 0x0193F4 + 4 * item, test_coin_item_plain(item));
        put_word(program, 0x0193F6 + 4 * item, test_coin_item_highlighted(item));
    }
    for (uint32_t choice = 0; choice < 2; ++choice) {
        put_word(program, 0x019414 + 4 * choice, test_prompt_plain(choice));
        put_word(program, 0x019416 + 4 * choice, test_prompt_highlighted(choice));
    }
    for (uint32_t setting = 0; setting < 4; ++setting) {
        put_long(program, 0x0180B4 + 8 * setting, test_first_extend(setting));
        put_long(program, 0x0180B8 + 8 * setting, test_second_extend(setting));
    }
    // The pairs lie at offsets 0 and 4; the two bytes between them are written as zeros so that
    // they are present.
    put_bytes(program, 0x01814C, {test_cabinet_pair_0[0], test_cabinet_pair_0[1], 0x00, 0x00,
                                  test_cabinet_pair_4[0], test_cabinet_pair_4[1]});
    for (uint32_t entry = 0; entry < 16; ++entry)
        put_word(program, 0x01879E + 2 * entry, test_coins_credits(entry));

    // The input test's joystick pictures: picture d shows tile 0x11 + d in all
    // fourteen cells, attribute 0x40.
    for (uint32_t d = 0; d < 16; ++d) {
        // Fourteen cells of two bytes, attribute then tile, make 28 bytes. With the tiles of
        // put_boot_font, picture d reads as the letter 'A' + d.
        uint32_t picture = 0x01B000 + 28 * d;
        put_long(program, 0x018C50 + 4 * d, picture);
        for (uint32_t c = 0; c < 14; ++c)
            put_bytes(program, picture + 2 * c, {0x40, uint8_t(0x11 + d)});
    }

    // The ROM check: the countdown's place (its digits come from the table of
    // powers of two in BCD), the expected sums and the texts.
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t value = 1u << k;
        // Collects the decimal digits from the lowest up, four bits each. For k = 10, 1024 becomes
        // 0x001024 and is stored as 00 10 24; the largest value, 32768, needs five digits and fits
        // the three bytes.
        uint32_t bcd = 0;
        for (uint32_t shift = 0; value != 0; shift += 4, value /= 10)
            bcd |= (value % 10) << shift;
        put_bytes(program, 0x008BBE + 3 * k, {uint8_t(bcd >> 16), uint8_t(bcd >> 8), uint8_t(bcd)});
    }
    put_long(program, 0x00CA54, test_countdown_cell);
    for (uint32_t i = 0; i < 4; ++i)
        put_word(program, 0x00CC98 + 2 * i, test_expected_sums[i]);
    for (uint32_t n = 8; n < 16; ++n) {
        // Eight bytes a record, of which seven are used. Numbers 8 to 15 fill 0x01A3C0 to
        // 0x01A3FF, directly below the messages that start at 0x01A400.
        uint32_t record = 0x01A380 + 8 * n;
        put_long(program, 0x009C0A + 4 * n, record);
        put_long(program, record, test_rom_text_cell(n));
        put_bytes(program, record + 4, {0x00, uint8_t('A' + n - 8), '?'});
    }
}

void load_boot_program_or_exit(const synthetic_program& program, const char* failure)
{
    // A message already passed in skips both loads, so the first failure is the one printed. The
    // tables are loaded last because they are read from the loaded program.
    if (!failure)
        failure = load_boot_program(program);
    if (!failure)
        failure = load_program_tables();
    if (failure) {
        std::fprintf(stderr, "%s\n", failure);
        std::exit(1);
    }
}
