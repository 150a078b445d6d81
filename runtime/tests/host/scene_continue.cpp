#include "runtime/tests/host/scene_continue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_mode_bosses.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/font_texts.h"

namespace {

// The tables and texts that the players' panels and the screen read.
constexpr uint32_t join_text_tile_addresses = 0x0049E8; // four longs
constexpr uint32_t join_text = 0x0049F8;
constexpr uint32_t vertical_bar_addresses = 0x009892; // three longs
constexpr uint32_t continue_text_tile_addresses = 0x009940; // four longs
constexpr uint32_t continue_text = 0x009950;
constexpr uint32_t big_digit_tile_codes = 0x00995A; // 16 bytes
constexpr uint32_t countdown_pictures = 0x00A058;   // 36 bytes a picture
constexpr uint32_t picture_bytes = 36;
// The countdown runs from 19 down to 0; the expiry hold shows picture 20.
constexpr uint32_t pictures = 21;

// Each player's part of the screen is nine cells wide, like its panel: the
// continue text on row 8 from the part's first cell, the countdown's
// picture under it (four rows down, 9 rows of 8 cells), and a bar in the
// ninth cell between one part and the next, from row 6 down.
constexpr uint32_t first_column = 14, part_width = 9;
constexpr uint32_t text_row = 8, bar_row = 6;

// The program data these write must be unwritten before them, or hold the
// zeros that the boot pack writes as every named table's first element.
void check_unwritten(const synthetic_program& program, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    for (const auto& [from, bytes] : ranges)
        for (uint32_t a = from; a < from + bytes; ++a)
            if (program.presence[a] && program.image[a] != 0) {
                std::fprintf(stderr, "continue screen: %06X is already written\n", unsigned(a));
                std::abort();
            }
}

// The digits of the countdown pictures: 3 cells wide, 5 rows high, a row
// a byte (bit 2 the left cell).
constexpr uint8_t digit_rows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Picture n: the tens digit (none below 10) in cells 0-2 and the units in
// cells 4-6 of rows 2 to 6; nibble 1 is a block, 0 the blank. Picture 20,
// the expiry hold's, is blank.
std::vector<uint8_t> countdown_picture(uint32_t n)
{
    std::vector<uint8_t> cells(72, 0);
    if (n < 20)
        for (uint32_t row = 0; row < 5; ++row)
            for (uint32_t x = 0; x < 3; ++x) {
                const uint32_t bit = 4u >> x;
                cells[8 * (row + 2) + 4 + x] = (digit_rows[n % 10][row] & bit) != 0;
                if (n >= 10)
                    cells[8 * (row + 2) + x] = (digit_rows[n / 10][row] & bit) != 0;
            }
    std::vector<uint8_t> bytes(picture_bytes);
    for (uint32_t k = 0; k < picture_bytes; ++k)
        bytes[k] = uint8_t(cells[2 * k] << 4 | cells[2 * k + 1]);
    return bytes;
}

// A text's characters with its end mark, '?'.
std::vector<uint8_t> text_bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

} // namespace

void put_continue_screen(synthetic_program& program)
{
    check_unwritten(program, {{join_text_tile_addresses, 16 + 10},
                              {vertical_bar_addresses, 12},
                              {continue_text_tile_addresses, 16 + 10 + 16},
                              {countdown_pictures, picture_bytes * pictures}});
    for (uint32_t p = 0; p < 4; ++p) {
        const uint32_t cell = text_cell(text_row, first_column + part_width * p);
        put_long(program, continue_text_tile_addresses + 4 * p, cell);
        put_long(program, join_text_tile_addresses + 4 * p, cell);
    }
    for (uint32_t bar = 0; bar < 3; ++bar)
        put_long(program, vertical_bar_addresses + 4 * bar,
                 text_cell(bar_row, first_column + part_width * bar + part_width - 1));
    // The tall font's glyphs: the continue text over each counting player's
    // picture, the join text ('@' the blank glyph) where a player may join.
    put_bytes(program, continue_text, text_bytes("CONTINUE?"));
    put_bytes(program, join_text, text_bytes("JOIN@IN?"));
    for (uint32_t nibble = 0; nibble < 16; ++nibble)
        put_bytes(program, big_digit_tile_codes + nibble, {uint8_t(nibble == 0 ? 0x10 : 0x7F)});
    for (uint32_t n = 0; n < pictures; ++n)
        put_bytes(program, countdown_pictures + picture_bytes * n, countdown_picture(n));
}

synthetic_program stage_4_boss_02194a_continue_program()
{
    synthetic_program program = stage_4_boss_02194a_striking_program();
    put_continue_screen(program);
    return program;
}

const char* write_stage_4_boss_02194a_continue_pack(const char* path)
{
    return write_program_pack(path, stage_4_boss_02194a_continue_program(), paint_attract_graphics);
}

namespace {

// The campaign script's lines up to the frame the boss comes in, without
// its end line.
std::string quiet_script()
{
    std::string s = campaign_script(stage_4_boss_02194a_continue_quiet_frame + 2);
    s.erase(s.rfind('\n', s.size() - 2) + 1);
    return s + "# the riders stop shooting; the boss knocks them down until both are out of lives\n";
}

std::string end_line(size_t frames) { return std::to_string(int(frames) - 1) + " end\n"; }

} // namespace

std::string stage_4_boss_02194a_continue_script()
{
    auto at = [](int frame) { return std::to_string(frame) + " "; };
    const int coin = stage_4_boss_02194a_continue_coin_frame;
    std::string s = quiet_script() + "# at the continue screen both players put in a coin and press their buttons\n";
    s += at(coin) + "press coin1\n" + at(coin + 10) + "press coin2\n";
    s += at(coin + 40) + "press shoot1\n" + at(coin + 40) + "press shoot2\n";
    s += "# then both stand where they come back in and shoot\n";
    s += at(coin + 40) + "release right1\n" + at(coin + 40) + "release right2\n";
    for (int f = coin + 100; f < int(stage_4_boss_02194a_continue_frames) - 2; f += 12)
        s += at(f) + "press shoot1\n" + at(f) + "press shoot2\n";
    return s + end_line(stage_4_boss_02194a_continue_frames);
}

std::string stage_4_boss_02194a_game_over_script()
{
    return quiet_script() + "# no coin: the countdowns run out\n" + end_line(stage_4_boss_02194a_game_over_frames);
}
