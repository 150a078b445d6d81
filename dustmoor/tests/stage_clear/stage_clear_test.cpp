// The steps of a cleared stage: the shares of the bounty and its winner, the
// tally screen's darkening and lines, and the reward's payments.
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/stage_clear.h"

#include <string>
#include <vector>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/print_test_support.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"

namespace {
constexpr uint32_t first_shot = 0x182880, first_projectile = 0x183880;

// The player bits of the program data: the bit in the low nibble and a mark
// in the high one, so that a winner byte taken from anywhere else shows.
constexpr uint8_t player_bit[4] = {0x31, 0x32, 0x34, 0x38};

// Where the tally screen's texts land on the fixed layer. The winner's line,
// name and reward are one tall glyph each: 'A' + player index, 'E' + rider,
// '0' + stage. Player n's line is "PL" and its number, the closing line "END".
constexpr uint32_t winner_cell = 0x600408;
constexpr uint32_t name_cell = 0x600508;
constexpr uint32_t reward_cell = 0x600608;
// Lines lie 0x100 apart, so players 1 to 4 get 0x600808 to 0x600B08 and the closing line follows
// at 0x600C08.
constexpr uint32_t line_cell(uint32_t player) { return 0x600808 + 0x100 * player; }
// A cell is two bytes, so the share starts right after the three cells of "PL" and the number.
constexpr uint32_t percent_cell(uint32_t player) { return line_cell(player) + 6; }
constexpr uint32_t closing_cell = 0x600C08;
// 0x500 cells of two bytes reach from 0x600400 up to 0x600E00, which takes in the closing line and
// the texts above it.
constexpr uint32_t screen_start = 0x600400, screen_cells = 0x500;
constexpr uint8_t untouched = 0xEE;

// Adding 1 makes the code differ from the stage number, so a job word built from the raw number
// would show.
constexpr uint8_t reward_code_of_stage(uint32_t stage) { return uint8_t(stage + 1); }

uint8_t tall_code(char character) { return glyph_of(uint8_t(character)); }

std::vector<uint8_t> sized_font_text(uint32_t tile_address, char character)
{
    // The tile address goes in high byte first, then colour 1, size 0 for a tall glyph, the
    // character and the closing '?'. Colour 1 reads back from the cell as attribute 0x21.
    return {uint8_t(tile_address >> 24), uint8_t(tile_address >> 16), uint8_t(tile_address >> 8), uint8_t(tile_address),
            1, 0, uint8_t(character), '?'};
}

std::vector<uint8_t> plain_text(uint32_t tile_address, uint8_t attribute, const std::string& characters)
{
    // Unlike the sized texts, this one has no size byte, and its attribute is given as the cell
    // will show it: 0x20 for the player lines.
    std::vector<uint8_t> bytes = font_record(tile_address, attribute, characters);
    bytes.push_back('?');
    return bytes;
}

void put_tally_data(synthetic_program& program)
{
    put_bytes(program, 0x005302, {player_bit[0], player_bit[1], player_bit[2], player_bit[3]});
    // Text index by the winner's bit: 1, 2, 4, 8 give 0-3.
    std::vector<uint8_t> index(16, 0);
    // A winner byte of 0x34 has the low nibble 4, and index[4] is 2, player 3's text. The other
    // entries stay 0, so a winner byte of 0 gives player 1's text.
    for (uint32_t i = 0; i < 4; ++i)
        index[1u << i] = uint8_t(i);
    put_bytes(program, 0x0054E4, index);
    for (uint32_t i = 0; i < 4; ++i) {
        put_long(program, 0x0054F4 + 4 * i, 0x00A000 + 0x10 * i);
        put_bytes(program, 0x00A000 + 0x10 * i, sized_font_text(winner_cell, char('A' + i)));
        // This table holds addresses, not riders: each entry points at the work RAM byte with that
        // player's rider, and the rider found there picks the name from the next table.
        put_long(program, 0x00552C + 4 * i, rider_of_player + i);
        put_long(program, 0x00553C + 4 * i, 0x00A100 + 0x10 * i);
        put_bytes(program, 0x00A100 + 0x10 * i, sized_font_text(name_cell, char('E' + i)));
        put_bytes(program, 0x005678 + 10 * i, plain_text(line_cell(i), 0x20, std::string("PL") + char('1' + i)));
    }
    for (uint32_t stage = 0; stage < 8; ++stage) {
        // A stage has two entries that must agree on its number: the pointer to its reward text
        // and the one-byte code that goes into the payment jobs.
        put_long(program, 0x00558C + 4 * stage, 0x00A200 + 0x10 * stage);
        put_bytes(program, 0x00A200 + 0x10 * stage, sized_font_text(reward_cell, char('0' + stage)));
        put_bytes(program, 0x005720 + stage, {reward_code_of_stage(stage)});
    }
    put_bytes(program, 0x00565E, plain_text(closing_cell, 0x40, "END"));
}

// The pictures of the player panels that every step redraws.
void put_panel_pictures(synthetic_program& program)
{
    for (uint32_t list : {0x004A02u, 0x004A2Au, 0x004A52u, 0x004A7Au, 0x004ACAu})
        put_bytes(program, list, {0x00, 0xA0, 0x00, 0xFF});
}

// The map streamers of a layer that stands still: each descriptor's position
// words are two equal words of work RAM and its phase byte lies in work RAM,
// where the fixture parks it on a phase that draws nothing.
constexpr uint32_t column_streamers[2] = {0x04F352, 0x04F38A};
constexpr uint32_t row_streamers[2] = {0x04F55E, 0x04F586};
constexpr uint32_t column_phase_bytes[2] = {0x106054, 0x10604A};
constexpr uint32_t row_phase_bytes[2] = {0x106055, 0x10604B};

void put_still_streamers(synthetic_program& program)
{
    for (uint32_t k = 0; k < 2; ++k) {
        put_long(program, column_streamers[k], 0);
        // The same address at +4 and +8 makes the two position words equal whatever that RAM
        // holds, so the streamer sees no movement.
        put_long(program, column_streamers[k] + 4, staging_image);
        put_long(program, column_streamers[k] + 8, staging_image);
        put_long(program, column_streamers[k] + 12, column_phase_bytes[k]);
        put_long(program, row_streamers[k], no_rows_106404);
        put_long(program, row_streamers[k] + 12, row_phase_bytes[k]);
    }
}

// Splits the setup in two. SetUp lays the program data down once per test; start() brings up the
// board and its work RAM, and a test may call it again for each case. The two cursors remember how
// far new_jobs and new_sounds have read, and start() does not rewind them.
struct stage_clear_test : print_test {
    uint32_t jobs_seen = job_queue_start;
    uint32_t sounds_seen = sound_ring_start;

    void SetUp() override
    {
        print_test::SetUp();
        put_panel_pictures(program);
        put_tally_data(program);
        put_still_streamers(program);
        put_wave_list(program, unreached_wave_list, {unreached_wave});
        put_projectile_kind(program, 0, 0); // a projectile of type 0 runs no kind routine
    }
    void start()
    {
        print_test::start();
        // A fatal assertion inside the base start() ends only that function, so the failure has to
        // be looked for here before work RAM is written.
        if (HasFatalFailure())
            return;
        point_wave_lists_at(unreached_wave_list);
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_byte(game_in_progress, 1);
        // Code and attribute both get the marker, so a cell that no text reached can be told from
        // a printed one.
        fill_cells(screen_start, screen_cells, untouched, untouched);
        for (uint32_t k = 0; k < 2; ++k)
            write_work_byte(column_phase_bytes[k], 4);
    }
    // The job words and sound codes queued since the last look.
    std::vector<uint16_t> new_jobs()
    {
        std::vector<uint16_t> words;
        // Reads from the cursor up to the write pointer, so a call with nothing new returns an
        // empty list. If the write pointer is set back below the cursor, the loop goes round the
        // whole ring and picks up old words.
        for (uint32_t end = read_work_long(job_queue_write); jobs_seen != end;) {
            words.push_back(read_work_word(jobs_seen));
            // The step past the last word returns to the start, as the queue's own pointer does;
            // without it the cursor would run out of the ring and not meet the write pointer.
            jobs_seen = jobs_seen + 2 > job_queue_last ? job_queue_start : jobs_seen + 2;
        }
        return words;
    }
    // The same walk as new_jobs over the sound ring, in steps of one byte.
    std::vector<uint8_t> new_sounds()
    {
        std::vector<uint8_t> codes;
        for (uint32_t end = read_work_long(sound_ring_write); sounds_seen != end;) {
            codes.push_back(read_work_byte(sounds_seen));
            sounds_seen = sounds_seen + 1 > sound_ring_last ? sound_ring_start : sounds_seen + 1;
        }
        return codes;
    }
};

// The high byte of a share is the whole percent and the low byte the fraction in 256ths: 0x2300 is
// 35 percent, 0x3150 is 49 and 80/256.
uint16_t share(uint32_t player) { return read_work_word(bounty_share_words + 2 * player); }
void set_share(uint32_t player, uint16_t value) { write_work_word(bounty_share_words + 2 * player, value); }
void set_counter(uint32_t player, uint16_t value) { write_work_word(bounty_share_counters + 2 * player, value); }

// What a share's print shows: "(35)" for the opening glyph, the digits in
// colour 4 and the closing glyph; '!' marks a cell that is none of these.
std::string percent_shown(uint32_t cell)
{
    if (attribute_at(cell) != 0x81 || code_at(cell) != 0xF5)
        return "!";
    std::string shown = "(";
    // Four cells are enough for the longest share: "(100)" has three digits in cells 1 to 3 and
    // the closing glyph in cell 4. Without a closing glyph by then the result ends in '!', which
    // matches no expected text.
    for (uint32_t k = 1; k <= 4; ++k) {
        uint32_t at = cell + 2 * k;
        if (attribute_at(at) == 0x81 && code_at(at) == 0xF7)
            return shown + ")";
        // A digit's tile code is the digit itself. Colour 4 sits in the attribute's upper bits as
        // 0x80; the two enclosing glyphs have the low bit set as well.
        if (attribute_at(at) != 0x80 || code_at(at) > 9)
            return shown + "!";
        shown += char('0' + code_at(at));
    }
    return shown + "!";
}

// The three cells of player n's line.
bool line_printed(uint32_t player)
{
    // The letters are compared through the font's glyph codes, but the player number is the bare
    // digit: player index 0 shows code 1.
    return code_at(line_cell(player)) == tall_code('P') && code_at(line_cell(player) + 2) == tall_code('L') &&
           code_at(line_cell(player) + 4) == uint8_t(1 + player) && attribute_at(line_cell(player)) == 0x20;
}

// ---- Shares and winner ----

struct share_case {
    const char* name;
    uint8_t joined;
    uint16_t counters[4];
    uint16_t shares[4];
    int winner; // player index, or -1 for none
};

// The words fit count * 256 / total, rounded down, times 100. For 5, 3, 2, 1 the total is 11: 5 *
// 256 / 11 is 116, giving 11600 or 0x2D50, 45 percent. The others get 26, 17 and 8, so 96 percent
// is handed out and the missing 4 go to the winner: 0x3150. Apart from the all-zero row, the whole
// percents of each row add up to 100.
const share_case share_cases[] = {
    {"1, 1, 1, 0: player 2 ties, takes a percent from player 1, and the remainder", 0x0F, {1, 1, 1, 0},
     {0x2034, 0x2300, 0x2134, 0x0000}, 1},
    {"all zero: the last joined player wins", 0x0B, {0, 0, 0, 0}, {0, 0, 0, 0}, 3},
    {"a single player takes it all", 0x04, {0, 0, 5, 0}, {0, 0, 0x6400, 0}, 2},
    {"a player who left keeps a share but cannot win", 0x01, {3, 1, 0, 0}, {0x4B00, 0x1900, 0, 0}, 0},
    {"uneven counts: the remainder goes to the largest share", 0x0F, {5, 3, 2, 1}, {0x3150, 0x1AF4, 0x11F8, 0x08FC},
     0},
    {"a tie from 2 percent with a smaller fraction: the best gains a percent", 0x03, {19, 18, 57, 0},
     {0x1600, 0x1224, 0x3C8C, 0}, 0},
    {"a tie below 2 percent with a smaller fraction: the best stays", 0x03, {3, 2, 124, 0},
     {0x03F4, 0x012C, 0x6018, 0}, 0},
    {"a tie below 2 percent with a larger fraction: the later player wins", 0x03, {2, 3, 124, 0},
     {0x012C, 0x03F4, 0x6018, 0}, 1},
    {"no player joined: no winner", 0x00, {1, 1, 0, 0}, {0x3200, 0x3200, 0, 0}, -1},
};

TEST_F(stage_clear_test, shares_in_percent_pick_the_winner_from_the_player_bits)
{
    for (const share_case& c : share_cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh start, because counting also moves the phase step on and takes
        // shots and projectiles out of play.
        start();
        write_work_byte(joined_players, c.joined);
        for (uint32_t player = 0; player < 4; ++player) {
            set_counter(player, c.counters[player]);
            // A share of 0 must be written too, so the old value is one that no row expects.
            set_share(player, 0xDEAD);
        }
        // In the row with no winner this byte must turn into 0, which it would not do if the count
        // just left it alone.
        write_work_byte(bounty_winner, 0xEE);
        // A tie compares whole percents. For 1, 1, 1 each player has 0x2134, 33 percent. Player 2
        // ties with player 1, goes to 34 and leaves player 1 at 32; the missing percent then makes
        // it 35, with the fraction cleared: 0x2300. Player 3 with 33 is no longer level. Below 2
        // percent no percent changes hands and the fraction decides.
        count_bounty_shares();
        for (uint32_t player = 0; player < 4; ++player)
            EXPECT_EQ(share(player), c.shares[player]) << "player " << player + 1;
        // The whole table byte is expected, mark included: 0x32 for player 2, not the bare bit 2.
        EXPECT_EQ(read_work_byte(bounty_winner), c.winner < 0 ? 0 : player_bit[c.winner]);
    }
}

TEST_F(stage_clear_test, the_shares_frame_moves_on_to_the_walk_off)
{
    start();
    write_work_byte(game_phase_step, 1);
    // The done flag and the countdown start out set, so the zeros expected below have to come from
    // the call.
    write_work_byte(riders_walk_done, 1);
    write_work_byte(phase_countdown, 40);
    // Cleared first, so the values checked at the end must have been written by this frame.
    // Register r lies at 0x5C0700 + 2 * r: 9 is 0x5C0712.
    for (uint32_t r : {5u, 9u, 10u})
        board.priority_registers[r] = 0;
    write_sprite_byte(first_shot + 0x02, 1);
    // A frozen shot: the players' frame places it without its state table.
    write_sprite_byte(first_shot + 0x22, 1);
    write_sprite_byte(first_projectile + 0x02, 1);
    count_bounty_shares();
    EXPECT_EQ(read_sprite_byte(first_shot + 0x02), 0) << "shots are taken out of play";
    EXPECT_EQ(read_sprite_byte(first_projectile + 0x02), 0) << "and projectiles";
    EXPECT_EQ(read_work_byte(game_phase_step), 2);
    EXPECT_EQ(read_work_byte(riders_walk_done), 0);
    EXPECT_EQ(read_work_byte(phase_countdown), 0);
    EXPECT_EQ(board.priority_registers[9], 0x04) << "0x5C0712";
    EXPECT_EQ(board.priority_registers[10], 0x25) << "0x5C0714";
    EXPECT_EQ(board.priority_registers[5], 0x26) << "0x5C070A";
}

// ---- Tally screen ----

TEST_F(stage_clear_test, the_tally_waits_while_the_riders_walk)
{
    start();
    write_work_byte(game_phase_step, 3);
    write_work_byte(phase_countdown, 5);
    write_work_byte(port_1c0300_shadow, 0x05);
    // 300 frames are far more than the 57 the whole darkening takes, so a tally that ignored the
    // walk would have printed by now.
    for (int frame = 0; frame < 300; ++frame)
        run_tally_screen();
    EXPECT_EQ(read_work_byte(game_phase_step), 3);
    EXPECT_EQ(read_work_byte(phase_countdown), 5);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x05);
    EXPECT_EQ(code_at(winner_cell), untouched);
}

TEST_F(stage_clear_test, the_tally_darkens_in_steps_of_eight_frames_then_prints)
{
    start();
    write_work_byte(game_phase_step, 3);
    write_work_byte(riders_walk_done, 1);
    write_work_byte(port_1c0300_shadow, 0x05);
    // The board's own level starts at 0, so the check in the loop sees the port being written and
    // not just its shadow byte.
    board.shadow_level = 0;
    std::vector<int> darkened;
    int printed = 0;
    // The limit of 80 frames ends the loop when nothing prints; printed then stays 0 and fails the
    // check for 57.
    for (int frame = 1; frame <= 80 && printed == 0; ++frame) {
        uint8_t before = read_work_byte(port_1c0300_shadow);
        run_tally_screen();
        uint8_t after = read_work_byte(port_1c0300_shadow);
        if (after != before) {
            darkened.push_back(frame);
            EXPECT_EQ(after, uint8_t(before + 0x10)) << "frame " << frame;
            EXPECT_EQ(board.shadow_level, after >> 4) << "the port, frame " << frame;
        }
        if (read_work_byte(game_phase_step) == 4)
            printed = frame;
        else
            EXPECT_EQ(code_at(winner_cell), untouched) << "frame " << frame;
    }
    // The first frame darkens at once and each later step waits eight frames: level 1 on frame 1,
    // level 7 on frame 1 + 6 * 8 = 49. Eight frames on, at 57, the level is already 7 and the
    // texts are printed instead.
    EXPECT_EQ(darkened, (std::vector<int>{1, 9, 17, 25, 33, 41, 49}));
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x75) << "the low bits stay";
    EXPECT_EQ(printed, 57);
    EXPECT_EQ(code_at(winner_cell), tall_code('A'));
    EXPECT_EQ(read_work_byte(phase_countdown), 0);
    // The printing frame also sets up the payments: 100 of them, the first after 32 frames, which
    // is where pay_bounty_reward takes over.
    EXPECT_EQ(read_work_word(reward_payments_left), 100);
    EXPECT_EQ(read_work_byte(reward_countdown), 32);
}

TEST_F(stage_clear_test, a_shadow_of_0x6f_still_darkens_once_more)
{
    start();
    write_work_byte(game_phase_step, 3);
    write_work_byte(riders_walk_done, 1);
    // Level 6 with all low bits set is the highest value that still has to darken. The step adds
    // 0x10 to the whole byte, giving 0x7F, and the low bits must not be mistaken for a dark
    // screen.
    write_work_byte(port_1c0300_shadow, 0x6F);
    write_work_byte(phase_countdown, 1);
    run_tally_screen();
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x7F);
    EXPECT_EQ(read_work_byte(phase_countdown), 8);
    EXPECT_EQ(read_work_byte(game_phase_step), 3);
    // Cutting the countdown from 8 to 1 skips the wait; this time the level is 7, so the frame
    // prints and leaves the shadow as it is.
    write_work_byte(phase_countdown, 1);
    run_tally_screen();
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x7F);
    EXPECT_EQ(read_work_byte(game_phase_step), 4);
}

// The frame on which a dark screen prints.
void print_tally_now()
{
    write_work_byte(game_phase_step, 3);
    write_work_byte(riders_walk_done, 1);
    write_work_byte(port_1c0300_shadow, 0x70);
    // Both conditions must hold in the same call: the level is already 7, and the countdown runs
    // out on this frame.
    write_work_byte(phase_countdown, 1);
    run_tally_screen();
}

TEST_F(stage_clear_test, the_tally_names_winner_rider_and_reward_and_lists_the_shares)
{
    start();
    write_work_byte(bounty_winner, player_bit[2]);
    // The rider differs from the player index, so the name must come by way of the rider byte: 'E'
    // + 3 is 'H', where index 2 would give 'G'.
    write_work_byte(rider_of_player + 2, 3);
    write_work_byte(stage_number, 5);
    // Players 1 and 3 are joined. A line needs a joined player or a share other than 0, so player
    // 2 is listed as well and player 4 is not.
    write_work_byte(joined_players, 0x05);
    set_share(0, 0x6400);
    set_share(1, 0x0780); // left during the stage, but has a share
    set_share(2, 0x2800);
    set_share(3, 0x0000);
    print_tally_now();

    EXPECT_EQ(code_at(winner_cell), tall_code('C')) << "player 3's text";
    EXPECT_EQ(attribute_at(winner_cell), 0x21) << "its colour";
    EXPECT_EQ(code_at(name_cell), tall_code('H')) << "rider 3's name";
    EXPECT_EQ(code_at(reward_cell), tall_code('5')) << "stage 5's reward";
    EXPECT_TRUE(line_printed(0));
    EXPECT_EQ(percent_shown(percent_cell(0)), "(100)");
    EXPECT_TRUE(line_printed(1));
    // 0x0780 is seven and a half percent; the print takes the high byte and drops the fraction
    // without rounding.
    EXPECT_EQ(percent_shown(percent_cell(1)), "(7)");
    EXPECT_TRUE(line_printed(2));
    EXPECT_EQ(percent_shown(percent_cell(2)), "(40)");
    EXPECT_EQ(code_at(line_cell(3)), untouched) << "player 4: not joined, no share";
    EXPECT_EQ(code_at(percent_cell(3)), untouched);
    EXPECT_EQ(code_at(closing_cell), tall_code('E'));
    EXPECT_EQ(read_work_byte(game_phase_step), 4);
    EXPECT_EQ(read_work_byte(phase_countdown), 0) << "the line count is cleared";
}

TEST_F(stage_clear_test, a_tally_without_lines_has_no_closing_line)
{
    start();
    // With no winner bit the text index is 0, so player 1's text still appears, while the closing
    // line depends on at least one player line.
    write_work_byte(bounty_winner, 0);
    write_work_byte(joined_players, 0);
    for (uint32_t player = 0; player < 4; ++player)
        set_share(player, 0);
    print_tally_now();
    EXPECT_EQ(code_at(winner_cell), tall_code('A'));
    for (uint32_t player = 0; player < 4; ++player)
        EXPECT_EQ(code_at(line_cell(player)), untouched) << player;
    EXPECT_EQ(code_at(closing_cell), untouched);
    EXPECT_EQ(read_work_byte(game_phase_step), 4);
}

TEST_F(stage_clear_test, one_hit_each_for_three_players_shows_32_35_33_0)
{
    start();
    // Player 4 is joined without a hit and so gets a line with "(0)". The shares come from the
    // count itself here, not from set_share.
    write_work_byte(joined_players, 0x0F);
    for (uint32_t player = 0; player < 4; ++player)
        set_counter(player, player < 3 ? 1 : 0);
    count_bounty_shares();
    print_tally_now();
    EXPECT_EQ(code_at(winner_cell), tall_code('B')) << "player 2 wins";
    EXPECT_EQ(percent_shown(percent_cell(0)), "(32)");
    EXPECT_EQ(percent_shown(percent_cell(1)), "(35)");
    EXPECT_EQ(percent_shown(percent_cell(2)), "(33)");
    EXPECT_EQ(percent_shown(percent_cell(3)), "(0)");
}

// ---- Payments ----

TEST_F(stage_clear_test, the_reward_is_paid_in_100_payments_every_second_frame_after_32)
{
    start();
    write_work_byte(game_phase_step, 4);
    write_work_byte(bounty_winner, player_bit[3]);
    write_work_byte(stage_number, 2);
    write_work_word(reward_payments_left, 100);
    write_work_byte(reward_countdown, 32);
    // Player 4's bit 8 moves up to 0x80 and stage 2's code is 3, so each payment queues 0x0483.
    const uint16_t job = uint16_t(0x0480 | reward_code_of_stage(2)); // the mark's nibble is shifted out

    std::vector<int> paid, chimed;
    int done = 0;
    for (int frame = 1; frame <= 400 && done == 0; ++frame) {
        pay_bounty_reward();
        std::vector<uint16_t> jobs = new_jobs();
        std::vector<uint8_t> sounds = new_sounds();
        if (!jobs.empty()) {
            paid.push_back(frame);
            EXPECT_EQ(jobs, std::vector<uint16_t>{job}) << "frame " << frame;
        }
        // The step changes in the same call as the last payment. Its only sound is 0xFE, so that
        // frame is kept out of the chime list.
        if (read_work_byte(game_phase_step) != 4) {
            done = frame;
            EXPECT_EQ(sounds, std::vector<uint8_t>{0xFE}) << "the last payment is odd: no chime";
        } else if (!sounds.empty()) {
            chimed.push_back(frame);
            EXPECT_EQ(sounds, std::vector<uint8_t>{0x25}) << "frame " << frame;
        }
    }
    ASSERT_EQ(paid.size(), 100u);
    // The first payment falls on the frame when the 32 run out, then one every two frames: payment
    // 100 on 32 + 2 * 99 = 230.
    for (size_t k = 0; k < paid.size(); ++k)
        EXPECT_EQ(paid[k], 32 + 2 * int(k)) << "payment " << k + 1;
    ASSERT_EQ(chimed.size(), 50u);
    // A chime goes with an even number of payments left, counted before paying: 100, 98 and so on
    // down to 2, which makes 50 chimes four frames apart.
    for (size_t k = 0; k < chimed.size(); ++k)
        EXPECT_EQ(chimed[k], 32 + 4 * int(k)) << "chime " << k + 1;
    EXPECT_EQ(done, 230);
    EXPECT_EQ(read_work_byte(game_phase_step), 5);
    EXPECT_EQ(read_work_byte(phase_countdown), 32);
    EXPECT_EQ(read_work_word(reward_payments_left), 0);
}

TEST_F(stage_clear_test, each_payment_goes_to_the_winner_with_the_stage_amount)
{
    const uint8_t stage = 6;
    for (uint32_t player = 0; player < 4; ++player) {
        SCOPED_TRACE(player);
        start();
        // start() sets the queue's write pointer back but not this cursor, which still stands one
        // word on from the round before.
        jobs_seen = job_queue_start;
        write_work_byte(game_phase_step, 4);
        write_work_byte(bounty_winner, player_bit[player]);
        write_work_byte(stage_number, stage);
        write_work_word(reward_payments_left, 7);
        // One frame left, so this single call pays. It must take one payment off and load the
        // two-frame gap.
        write_work_byte(reward_countdown, 1);
        pay_bounty_reward();
        // The amount code is 7 for stage 6, so the four rounds expect 0x0417, 0x0427, 0x0447 and
        // 0x0487.
        EXPECT_EQ(new_jobs(), std::vector<uint16_t>{uint16_t(0x0400 | (0x10 << player) | reward_code_of_stage(stage))});
        EXPECT_EQ(read_work_word(reward_payments_left), 6);
        EXPECT_EQ(read_work_byte(reward_countdown), 2);
        EXPECT_EQ(read_work_byte(game_phase_step), 4);
    }
}

} // namespace
