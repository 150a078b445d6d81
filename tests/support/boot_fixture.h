// Test support: the smallest program data with which the real program boots
// (reset, boot tests, main loop) on the board runtime, and helpers to run it.
#pragma once

#include <array>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The settings the fixture's factory record holds.
constexpr uint8_t boot_price_extra = 0;   // byte 1: extra coins of a player's first credit
constexpr uint8_t boot_coins = 1;         // byte 2: coins of a credit
constexpr uint8_t boot_credits = 1;       // byte 3: credits a payment gives
constexpr uint8_t boot_lives = 3;         // byte 16
constexpr uint8_t boot_demo_sound = 1;    // byte 17
constexpr uint8_t boot_stereo = 1;        // byte 20
// The signature, EEPROM bytes 120-125.
constexpr std::array<uint8_t, 6> boot_signature = {'D', 'M', 'O', 'O', 'R', '1'};

// Where the fixture puts its texts: error text i (for bit i of the error
// word) prints the character 'A' + i at cell i of the fixed layer's row 2.
constexpr uint32_t boot_error_text(uint32_t bit) { return 0x001F00 + 8 * bit; }
constexpr uint32_t boot_error_text_cell(uint32_t bit) { return 0x600100 + 2 * bit; }
// The tile address at which the report prints its first ROM sum; the
// others follow five cells apart (the longs at 0x001E80-0x001E8F).
constexpr uint32_t boot_sums_tile_address = 0x600400;

// The 16-bit sum of the bytes of a settings image.
uint16_t settings_sum(const std::array<uint8_t, 128>& image);
// The fixture's factory record (program data 0x019A52): bytes 118-119 and
// 126-127 a complement pair, so that the written image validates.
std::array<uint8_t, 128> boot_factory_record();
// The image the factory settings leave in the EEPROM: the record's settings,
// the signature and the checksums.
std::array<uint8_t, 128> boot_factory_eeprom();
// Recomputes bytes 118-119 and 126-127 of an image so that it validates.
void seal_settings_image(std::array<uint8_t, 128>& image);

// base_program() and: the boot texts (empty, but for the error texts), the
// RAM tests' mask tables, the boot colours, the signature, the report's text
// pointers and sums position, the factory record and the default high scores.
// It also holds the main loop's palette record (0x00D1AA: the boot colours
// in the first two palettes of bank 0x140000).
synthetic_program boot_program();

// boot_program() with texts in its boot text lists, for a picture a person
// can read: the power-on EEPROM test's lists print "TEST" (0x00175C),
// "RELEASE TEST SWITCH" (0x001770), and "TEST SWITCH HELD" with
// "DUSTMOOR BOOT" (0x001790); the memory tests' list prints "MEMORY TEST"
// (0x001CD4). Palette 0 draws pen 15 white, palette 1 yellow.
synthetic_program boot_program_with_texts();
// Where the texts stand: the first cell of each (fixed layer).
constexpr uint32_t boot_release_text_cell = 0x600000 + 128 * 12 + 2 * 18;
constexpr uint32_t boot_held_text_cell = 0x600000 + 128 * 14 + 2 * 18;
constexpr uint32_t boot_title_text_cell = 0x600000 + 128 * 18 + 2 * 20;

// Writes a small font into the tile ROM (after the program is loaded, which
// empties it): tiles 0x00-0x09 the digits, 0x11-0x2A the letters A-Z, in
// pen 15 on transparent pixels, five pixels wide from pixel 1, rows 0-6; the
// blank tile 0x10 and every other tile stay transparent.
void put_boot_font();
// The 5 x 7 pattern of a digit or letter: row r's pixels in bits 4 (left) to 0.
uint8_t boot_font_row(char character, int row);

// Loads the program and puts `eeprom` (default: boot_factory_eeprom()) in the
// board's factory image, which every start copies into the EEPROM.
const char* load_boot_program(const synthetic_program& program);
const char* load_boot_program(const synthetic_program& program, const std::array<uint8_t, 128>& eeprom);
// For a run in a child process: loads the program and its program tables,
// or, when either fails (or `failure`, an earlier step's, is given), prints
// the failure and ends the child with status 1.
void load_boot_program_or_exit(const synthetic_program& program, const char* failure = nullptr);

// Starts the board with start_game_program (no sound board), for tests that
// call routines directly on the main task.
void start_board_for_routines(bool service = false);

// A watchdog hook that notices a halt: when the program reads the watchdog
// 150,000 times without a frame end, it records the halt and switches back to
// the main task (the runtime's own watchdog would stop at 200,000).
struct halt_watch_record {
    bool halted;
    uint32_t watchdog_reads;
};
extern halt_watch_record halt_watch;
void install_halt_watch();

// boot_program_with_texts() and the data of test mode: its dispatch tables,
// its pages' step lists, its messages (job 25), the settings pages' display
// records, texts and highlight tables, the input test's joystick pictures,
// the sound test's and ROM check's texts, and the palettes they load.
// The menu's items open, in order: 1 the game settings, 2 the coin settings,
// 3 a page of two texts that waits for shoot, 4 the input test, 5 the sound
// test, 6 the ROM check, 7 the screen picture and 8 the exit.
// The menu prints "TEST MENU" (message 0x27) on row 4 and item n (messages
// 0x26 + 2n plain, 0x27 + 2n highlighted in palette 1) on row 6 + 2n.
synthetic_program test_mode_program();
// The data of test mode above, put into `program`.
void put_test_mode_data(synthetic_program& program);
// The job words of the settings pages' highlight tables and of the save prompt.
constexpr uint16_t test_game_item_plain(uint32_t item) { return uint16_t(0x1964 + item); }
constexpr uint16_t test_game_item_highlighted(uint32_t item) { return uint16_t(0x1919 + item); }
constexpr uint16_t test_coin_item_plain(uint32_t item) { return uint16_t(0x1904 + item); }
constexpr uint16_t test_coin_item_highlighted(uint32_t item) { return uint16_t(0x1937 + item); }
constexpr uint16_t test_prompt_plain(uint32_t choice) { return uint16_t(0x1944 + choice); }
constexpr uint16_t test_prompt_highlighted(uint32_t choice) { return uint16_t(0x1946 + choice); }
// The game page's display records: tile address of item i's value.
constexpr uint32_t test_game_value_cell(uint32_t item) { return 0x600000 + 128 * (6 + 2 * item) + 2 * 34; }
constexpr uint32_t test_coin_value_cell(uint32_t item) { return 0x600000 + 128 * (8 + 2 * item) + 2 * 34; }
// The extend table's entries (first extend score, second extend score) and the coins/credits table.
constexpr uint32_t test_first_extend(uint32_t setting) { return 0x00100000u * (setting + 1); }
constexpr uint32_t test_second_extend(uint32_t setting) { return setting == 1 ? 0xFFFFFFFFu : 0x00500000u * (setting + 1); }
constexpr uint16_t test_coins_credits(uint32_t entry) { return uint16_t((1 + entry / 4) << 8 | (1 + entry % 4)); }
// The cabinet table's pairs at +0 and +4.
constexpr uint8_t test_cabinet_pair_0[2] = {0x11, 0x22};
constexpr uint8_t test_cabinet_pair_4[2] = {0x33, 0x44};
// The graphics sums the ROM check expects (program data 0x00CC98).
constexpr uint16_t test_expected_sums[4] = {0x0000, 0x0000, 0x0000, 0x0000};
// Where the ROM check prints its countdown.
constexpr uint32_t test_countdown_cell = 0x600000 + 128 * 16 + 2 * 30;
// ROM-test text n (8, 10-15) prints the letter 'A' + n - 8 at this cell.
constexpr uint32_t test_rom_text_cell(uint32_t n) { return 0x600000 + 128 * 20 + 2 * (16 + n); }
