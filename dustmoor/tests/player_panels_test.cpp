// The player panels: the picture and the credit line of each panel state,
// and the continue countdown with its expiry hold.
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/print_test_support.h"
#if !DUSTMOOR_ARCADE
#include "extended/host/settings.h"
#endif

namespace {

// The panel pictures are one cell each; their codes tell them apart.
constexpr uint8_t waiting = 0xA2;   // 0x004A02
constexpr uint8_t credits = 0xAA;   // 0x004A2A
constexpr uint8_t playing = 0xB2;   // 0x004A52
constexpr uint8_t expired = 0xBA;   // 0x004A7A
constexpr uint8_t countdown = 0xCA; // 0x004ACA

// Player 2's panel, record and the places of its texts.
constexpr uint8_t player = 1;
constexpr uint32_t panel = 0x6001AE;
// Comes to 0x600134. Cells are two bytes apart, so the five cells of the line end at panel - 114
// and panel - 112 is the cell just after them.
constexpr uint32_t line = panel - 122;
constexpr uint32_t continue_text_tile = 0x600700;
constexpr uint32_t join_text_tile = 0x600900;
// Where the program's credit pointers lead in these tests: a byte a player.
constexpr uint32_t own_credit_bytes = 0x105100;
// Reached through the pointer that SetUp stores at 0x004834 + 4 * player, and read for the credits
// when separate_credits_setting is on.
constexpr uint32_t own_credits = own_credit_bytes + player;

// Adds the panel routine's pictures, pointers and texts to the print fixture's program data. The
// base SetUp runs first and these entries go on top of it; each test then calls start, sets work
// RAM and calls draw.
struct player_panels_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        // The two arrays run in parallel: codes[k] becomes the single cell of the picture list at
        // lists[k], so reading one cell at panel tells which list was drawn.
        const uint32_t lists[5] = {0x004A02, 0x004A2A, 0x004A52, 0x004A7A, 0x004ACA};
        const uint8_t codes[5] = {waiting, credits, playing, expired, countdown};
        for (uint32_t k = 0; k < 5; ++k)
            put_bytes(program, lists[k], {0x00, codes[k], 0x00, 0xFF});
        // Each player's text lies 0x10 bytes beyond the one before, which is why the checks for
        // player 2 add 0x10 to the text tiles.
        for (uint32_t p = 0; p < 4; ++p) {
            put_long(program, 0x004834 + 4 * p, own_credit_bytes + p);
            put_long(program, 0x009940 + 4 * p, continue_text_tile + 0x10 * p);
            put_long(program, 0x0049E8 + 4 * p, join_text_tile + 0x10 * p);
        }
        put_text(program, 0x009950, "C?");
        put_text(program, 0x0049F8, "J?");
        // Gives each nibble value its own tile, 0xD0 + n. A picture byte of 0x05 therefore shows
        // as the pair 0xD0, 0xD5, which is what the continue screen case expects for a countdown
        // of 5.
        for (uint32_t n = 0; n < 16; ++n)
            put_bytes(program, 0x00995A + n, {uint8_t(0xD0 + n)});
        // Big countdown pictures: picture n's bytes all (n >> 4, n & 15).
        for (uint32_t n = 0; n < 32; ++n)
            put_bytes(program, 0x00A058 + 36 * n, std::vector<uint8_t>(36, uint8_t(n)));
    }
    void draw() { draw_player_panel(panel, player, player_records_104240); }
};

void set_lives(uint8_t lives) { bus_write_byte(player_records_104240, lives); }
// Byte 0x0B of the record holds the countdown and, once that has expired, the frames left of the
// expiry hold.
void set_countdown(uint8_t value) { bus_write_byte(player_records_104240 + 0x0B, value); }
uint8_t countdown_left() { return bus_read_byte(player_records_104240 + 0x0B); }
void in_game() { write_work_byte(game_in_progress, 1); }
// Puts the player in the state where a countdown runs: game in progress and the player's bit, 1 <<
// 1 = 2, set in continue_players. The frame count of 1 is not a multiple of 64, so a draw straight
// after this takes no timed step.
void counting_down(uint8_t value)
{
    in_game();
    write_work_byte(continue_players, uint8_t(1 << player));
    set_countdown(value);
    write_work_byte(vblank_count_low, 0x01);
}

// Covers all six cells: five blank ones with attribute 0, then the cell at panel - 112 with its
// own code and attribute, which a line of up to five cells leaves in place.
void expect_cleared_line()
{
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(code_at(line + 2 * k), blank_tile) << k;
        EXPECT_EQ(attribute_at(line + 2 * k), 0) << k;
    }
    EXPECT_EQ(attribute_at(panel - 112), 0x21);
    EXPECT_EQ(code_at(panel - 112), 0x7A);
}

// Checks consecutive cells from start, which share one attribute, moving two bytes per code.
void expect_cells(uint32_t start, std::initializer_list<uint8_t> codes, uint8_t attribute)
{
    uint32_t cell = start;
    for (uint8_t code : codes) {
        EXPECT_EQ(code_at(cell), code) << std::hex << cell;
        EXPECT_EQ(attribute_at(cell), attribute) << std::hex << cell;
        cell += 2;
    }
}

// One row of the state table: set_up writes work RAM before the draw, picture is the code expected
// at panel, and check looks at the rest afterwards. Plain function pointers take only lambdas
// without captures, so rows use the constants and helpers above and cannot reach the fixture.
struct panel_case {
    const char* name;
    void (*set_up)();
    uint8_t picture;
    void (*check)();
};

const panel_case panel_cases[] = {
    {"idle without credits", [] {}, waiting, expect_cleared_line},
    {"idle with shared credits", [] { write_work_byte(player_credits, 2); }, credits, expect_cleared_line},
    {"idle with ten own credits",
     [] {
         write_work_byte(separate_credits_setting, 1);
         write_work_byte(own_credits, 10);
     },
     credits,
     [] {
         // Ten credits print as the digits 1 and 0, which fill the five-cell line exactly and
         // leave the sixth cell at 0x7A.
         expect_cells(line, {0x80, 0x81, 0x82, 1, 0}, 0xA0);
         EXPECT_EQ(code_at(panel - 112), 0x7A);
     }},
    {"three-digit own credits overwrite the cell after them",
     [] {
         write_work_byte(separate_credits_setting, 1);
         write_work_byte(own_credits, 123);
     },
     credits, [] { expect_cells(line, {0x80, 0x81, 0x82, 1, 2, 3}, 0xA0); }},
    {"free play with own credits",
     [] {
         write_work_byte(separate_credits_setting, 1);
         write_work_byte(free_play_setting, 1);
     },
     credits, [] { expect_cells(line, {0x16, 0x22, 0x15, 0x15}, 0xA0); }},
    {"free play with shared credits", [] { write_work_byte(free_play_setting, 1); }, credits, expect_cleared_line},
    {"playing, last life",
     [] {
         in_game();
         set_lives(1);
     },
     playing,
     [] {
         expect_cleared_line();
         EXPECT_EQ(code_at(panel + 2 + 10), glyph_prefix) << "the score";
     }},
    {"playing, five lives",
     [] {
         in_game();
         set_lives(5);
     },
     playing,
     [] {
         // Lives beyond the current one are shown: 5 - 1 = 4 symbols fill panel - 120 to panel -
         // 114 and stop short of the 0x7A cell.
         expect_cells(panel - 120, {0x5E, 0x5E, 0x5E, 0x5E}, 0x00);
         EXPECT_EQ(code_at(panel - 112), 0x7A);
     }},
    {"playing, six lives",
     [] {
         in_game();
         set_lives(6);
     },
     playing,
     [] {
         // Five spare lives no longer fit in four cells, so one symbol is followed by the number 6
         // - 1 = 5, and the two remaining cells are blanked.
         expect_cells(panel - 120, {0x5E, 5, blank_tile, blank_tile}, 0);
     }},
    {"a single player's countdown", [] { counting_down(9); }, countdown,
     [] {
         EXPECT_EQ(code_at(panel + 14), 9);
         // The colour sits in the top three bits: 4 * 0x20 + 1 = 0x81, and colour 5 in the join
         // prompt gives 0xA1.
         EXPECT_EQ(attribute_at(panel + 14), 0x81) << "colour 4";
         EXPECT_EQ(code_at(continue_text_tile + 0x10), 0x00) << "no continue text";
         expect_cleared_line();
     }},
    {"the continue screen without credits",
     [] {
         // On the continue screen the countdown moves out of the panel into the big picture below
         // the text, so the panel itself shows the waiting or credits picture instead of the
         // countdown one.
         counting_down(5);
         write_work_byte(continue_screen_active, 1);
     },
     waiting,
     [] {
         uint32_t text = continue_text_tile + 0x10;
         EXPECT_EQ(code_at(text), 'C' - 0x30);
         EXPECT_EQ(attribute_at(text), 0x81);
         expect_cells(text + 2 + 496, {0xD0, 0xD5, 0xD0, 0xD5}, 0x40);
         expect_cleared_line();
     }},
    {"the continue screen with credits",
     [] {
         counting_down(5);
         write_work_byte(continue_screen_active, 1);
         write_work_byte(player_credits, 1);
     },
     credits, [] { EXPECT_EQ(code_at(continue_text_tile + 0x10), 'C' - 0x30); }},
    {"the continue screen's join prompt",
     [] {
         // Differs from the two cases above in leaving continue_players alone: with no countdown
         // running for this player, the join text is expected instead of the continue text.
         in_game();
         write_work_byte(continue_screen_active, 1);
         write_work_byte(player_credits, 1);
#if !DUSTMOOR_ARCADE
         // With coins counting the extended edition's front end leaves the
         // game's own prompt (else it writes PRESS / START over it).
         settings.coins = 1;
#endif
     },
     credits,
     [] {
         EXPECT_EQ(code_at(join_text_tile + 0x10), 'J' - 0x30);
         EXPECT_EQ(attribute_at(join_text_tile + 0x10), 0xA1) << "colour 5";
     }},
    {"no join prompt off the continue screen", [] { write_work_byte(player_credits, 1); }, credits,
     [] { EXPECT_EQ(code_at(join_text_tile + 0x10), 0x00); }},
};

} // namespace

TEST_F(player_panels_test, each_state_shows_its_picture_and_credit_line)
{
    for (const panel_case& c : panel_cases) {
#if !DUSTMOOR_ARCADE
        // A row may change the host settings, as the join prompt row does with coins, and these
        // are global, so they go back to the defaults before each row.
        settings = default_settings;
#endif
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row depends on this call to drop the work
        // RAM writes of the row before; a leftover separate_credits_setting, for one, would change
        // the credit line of later rows.
        start();
        c.set_up();
        draw();
        EXPECT_EQ(code_at(panel), c.picture);
        c.check();
    }
}

TEST_F(player_panels_test, an_expired_countdown_holds_its_picture_for_96_frames_without_credits)
{
    start();
    counting_down(0);
    write_work_byte(coin_inserted_players, 0x0F);
    std::vector<uint8_t> pictures;
    for (uint32_t frame = 1; frame <= 200; ++frame) {
        write_work_byte(vblank_count_low, uint8_t(frame));
        draw();
        pictures.push_back(code_at(panel));
        // Frame 64 is the first multiple of 64, so the countdown already at 0 expires here. Bit 1
        // leaves coin_inserted_players, 0x0F to 0x0D, and this draw uses the first of the 96 hold
        // frames, leaving 95.
        if (frame == 64) {
            EXPECT_EQ(read_work_byte(continue_players), 0) << "the countdown ended";
            EXPECT_EQ(read_work_byte(coin_inserted_players), 0x0D);
            EXPECT_EQ(countdown_left(), 95);
        }
    }
    for (uint32_t frame = 1; frame <= 200; ++frame) {
        // Frames 1 to 63 show the countdown, 64 to 159 the expired picture and 160 onwards the
        // waiting one. The multiple of 64 at frame 128 falls inside the hold and must not restart
        // it.
        uint8_t wanted = frame < 64 ? countdown : frame < 64 + 96 ? expired : waiting;
        EXPECT_EQ(pictures[frame - 1], wanted) << "frame " << frame;
    }
}

TEST_F(player_panels_test, with_credits_the_expiry_shows_once)
{
    start();
    counting_down(0);
    write_work_byte(player_credits, 1);
    write_work_byte(coin_inserted_players, 0x0F);
    write_work_byte(vblank_count_low, 0x40);
    draw();
    EXPECT_EQ(code_at(panel), expired);
    EXPECT_EQ(read_work_byte(coin_inserted_players), 0x0F) << "a player with credits keeps the bit";
    write_work_byte(vblank_count_low, 0x41);
    draw();
    EXPECT_EQ(code_at(panel), credits);
    // The hold byte still has 95 frames in it, yet the credits picture is back: with credits the
    // hold is neither shown nor counted down.
    EXPECT_EQ(countdown_left(), 95);
}

TEST_F(player_panels_test, new_presses_on_the_continue_screen_speed_the_countdown)
{
    start();
    counting_down(9);
    write_work_byte(continue_screen_active, 1);
    write_work_byte(raw_inputs + player, 0x10); // player 2 presses shoot this frame
    draw();
    EXPECT_EQ(countdown_left(), 8);
    // A press is new when its bit is set in raw_inputs and clear in raw_inputs_previous. The test
    // writes both by hand, since drawing a panel does not latch the inputs.
    write_work_byte(raw_inputs_previous + player, 0x10); // held since the frame before: no new press
    draw();
    EXPECT_EQ(countdown_left(), 8);
    write_work_byte(raw_inputs_previous + player, 0x00);
    write_work_byte(vblank_count_low, 0x80); // and the 64-frame step on top
    draw();
    // The new press and the timed step at 0x80 each take one in the same draw: 8 - 1 - 1 = 6.
    EXPECT_EQ(countdown_left(), 6);

    // The inputs still read as a new press and 0x81 is no multiple of 64, so an unchanged 6 shows
    // that leaving the continue screen is what stops the press from counting.
    write_work_byte(continue_screen_active, 0);
    write_work_byte(vblank_count_low, 0x81);
    draw();
    EXPECT_EQ(countdown_left(), 6) << "presses count only on the continue screen";
}

// The shared credit byte applies to each player, so a single write gives all four panels the same
// picture to look for.
TEST_F(player_panels_test, all_four_panels_are_drawn)
{
    start();
    write_work_byte(player_credits, 1);
    draw_player_panels();
    for (uint32_t p = 0; p < 4; ++p)
        EXPECT_EQ(code_at(panel_tile_address(p)), credits) << p;
}
