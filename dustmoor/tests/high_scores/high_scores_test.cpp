// The high-score table: the defaults, the insertion of scores, the check at
// game over with the players' places, the initials entry with its countdown
// and the attract sequence's scrolling table.
#include <ostream>
#include <string>
#include <vector>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/high_scores.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

// Single bits of an input byte, so a test can press several at once: bomb | shoot is 0x30.
constexpr uint8_t up = 0x04, down = 0x08, shoot = 0x10, bomb = 0x20;

// Where the synthetic data prints (fixed layer and layer B).
constexpr uint32_t fixed_cell(uint32_t row, uint32_t column) { return 0x600000 + 128 * row + 2 * column; }
// The players' lines stand four rows apart, at rows 6, 10, 14 and 18. A row is 128 bytes and a
// column 2, so player 1's rank cell is 0x600000 + 768 + 20 = 0x600314.
constexpr uint32_t player_row(uint32_t player) { return 6 + 4 * player; }
constexpr uint32_t title_cell = fixed_cell(2, 4);
constexpr uint32_t player_text_cell(uint32_t player) { return fixed_cell(player_row(player), 2); }
constexpr uint32_t rank_cell(uint32_t player) { return fixed_cell(player_row(player), 10); }
constexpr uint32_t score_cell(uint32_t player) { return fixed_cell(player_row(player), 16); }
constexpr uint32_t initials_cell(uint32_t player) { return fixed_cell(player_row(player), 30); }
constexpr uint32_t label_cell = fixed_cell(26, 20);
constexpr uint32_t countdown_cell = fixed_cell(26, 30);
constexpr uint32_t table_row_cell(uint32_t row) { return 0x602000 + 128 * row; }

constexpr uint32_t default_record(uint32_t place) { return 0x0A0000 + 16 * place; }
constexpr uint32_t ranking_text(uint32_t place) { return 0x0A1000 + 4 * place; }
// Each row text has a 32-byte slot; a longer one would have its end overwritten when the next row
// is put in.
constexpr uint32_t table_text(uint32_t row) { return 0x0A2000 + 32 * row; }
constexpr uint8_t accept_sounds[4] = {0x71, 0x72, 0x73, 0x74};

// Packs eight decimal digits into nibbles, lowest digit first: 9900 becomes 0x00009900. Digits
// beyond the eighth are dropped. Packed scores keep their order, so they compare like the plain
// numbers.
uint32_t bcd(uint32_t value)
{
    uint32_t result = 0;
    for (uint32_t digit = 0; digit < 8; ++digit, value /= 10)
        result |= (value % 10) << (4 * digit);
    return result;
}

// The text character of a letter number in the synthetic letter map.
uint8_t letter_character(uint32_t letter) { return uint8_t(letter < 26 ? 'A' + letter : '0' + (letter - 26)); }
// Glyph codes count from the character '0': '0' gives 0 and 'A' gives 0x11.
uint8_t glyph(uint8_t character) { return uint8_t(character - 0x30); }

// Starts from the record of an empty text and appends the size byte, the characters and the '?'
// that closes a text in this data.
std::vector<uint8_t> font_text(uint32_t tile_address, uint8_t colour, uint8_t size, const std::string& characters)
{
    std::vector<uint8_t> bytes = font_record(tile_address, colour, "");
    bytes.push_back(size);
    for (char c : characters)
        bytes.push_back(uint8_t(c));
    bytes.push_back('?');
    return bytes;
}

void put_high_score_data(synthetic_program& program)
{
    // Default records, best score 9,900 at place 0, the list from the tenth place up.
    for (uint32_t place = 0; place < 10; ++place) {
        uint32_t score = bcd(9900 - 1000 * place);
        // A record is three initials, '?' and the score as a big-endian long: place 0 is K, D, 0,
        // '?', then 00 00 99 00.
        put_bytes(program, default_record(place),
                  {uint8_t('K' + place), 'D', uint8_t('0' + place), '?', uint8_t(score >> 24), uint8_t(score >> 16),
                   uint8_t(score >> 8), uint8_t(score)});
        // The pointer list runs backwards: place 9's record comes first, at 0xAC54, and place 0's
        // last, at 0xAC78. Loading it in list order would turn the table upside down.
        put_long(program, 0x00AC54 + 4 * (9 - place), default_record(place));
    }
    // Differs from the best record's 9,900, so a top score copied from the table would show.
    put_long(program, 0x00AC80, 0x00012345);

    // The entry screen's texts and positions.
    put_bytes(program, 0x00A726, font_text(title_cell, 1, 0, "HI"));
    for (uint32_t player = 0; player < 4; ++player) {
        // Ten bytes per text: the four slots end at 0xA768, exactly where the list of rank cells
        // begins, so a longer last text would run into it.
        put_bytes(program, 0x00A740 + 10 * player, font_text(player_text_cell(player), 1, 0, std::string("P") + char('1' + player)));
        put_long(program, 0x00A768 + 4 * player, rank_cell(player));
        put_long(program, 0x00A7DC + 4 * player, score_cell(player));
        put_long(program, 0x00AA6C + 4 * player, initials_cell(player));
        // The low byte alone is expected in the sound ring: slot 0 holds 0x1171 and queues 0x71.
        // The different high byte gives away a read of the wrong half.
        put_word(program, 0x00AA52 + 2 * player, uint16_t(0x1100 * (player + 1) + accept_sounds[player]));
    }
    for (uint32_t place = 0; place < 10; ++place) {
        put_long(program, 0x00A778 + 4 * place, ranking_text(place));
        put_bytes(program, ranking_text(place), {0x02, 0x00, uint8_t('0' + place), '?'});
    }
    put_bytes(program, 0x00AA5A, font_text(label_cell, 4, 0, "T"));
    put_long(program, 0x00AA68, countdown_cell);
    // Letter numbers run from 0 to 31: A to Z are 0 to 25, and the digits 0 to 5 are 26 to 31.
    for (uint32_t letter = 0; letter < 32; ++letter)
        put_bytes(program, 0x00AA7C + letter, {letter_character(letter)});

    // The screen's palettes and colour animations: none.
    put_word(program, 0x00DA40, 0x0000);
    put_word(program, 0x010DA4, 0x0000);
    put_word(program, 0x011098, 0x0000);

    // The attract table: 21 rows of a big letter and 15 blanks on layer B.
    for (uint32_t row = 0; row < 21; ++row) {
        put_long(program, 0x00AF0A + 4 * row, table_text(row));
        // '@' prints as a blank glyph, so the cells 8 and 24 bytes into a row stay blank unless a
        // table entry is printed over them.
        put_bytes(program, table_text(row),
                  font_text(table_row_cell(row), 1, 1, std::string(1, char('A' + row)) + std::string(15, '@')));
    }
}

// The base set-up runs first and the high-score data then goes into its program. Tests call
// start() next and fill the work RAM after it, since start() also rewinds the queues.
struct high_scores_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        put_high_score_data(program);
    }
    void start()
    {
        print_test::start();
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_byte(game_in_progress, 1);
    }
    // Reads from the queue's start up to the write pointer, so it shows what was queued since the
    // last rewind, as long as the pointer has not gone round.
    std::vector<uint16_t> jobs()
    {
        std::vector<uint16_t> words;
        for (uint32_t a = job_queue_start; a < read_work_long(job_queue_write); a += 2)
            words.push_back(read_work_word(a));
        return words;
    }
    std::vector<uint8_t> sounds()
    {
        std::vector<uint8_t> codes;
        for (uint32_t a = sound_ring_start; a < read_work_long(sound_ring_write); ++a)
            codes.push_back(read_work_byte(a));
        return codes;
    }
    void forget_queues()
    {
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(sound_ring_write, sound_ring_start);
    }
};

// A table entry as it stands in work RAM.
struct entry_record {
    // All four stored characters, the closing '?' included, so a comparison needs "AAA?" and not
    // "AAA".
    std::string initials;
    uint32_t score;
    bool operator==(const entry_record&) const = default;
};
std::ostream& operator<<(std::ostream& out, const entry_record& e)
{
    return out << e.initials << " " << std::hex << e.score;
}

entry_record table_entry(uint32_t place)
{
    // Eight bytes per place: four characters, then the score long. Places from 10 up lie past the
    // table, so callers must stay below that.
    uint32_t entry = high_score_table + 8 * place;
    std::string initials;
    for (uint32_t k = 0; k < 4; ++k)
        initials.push_back(char(read_work_byte(entry + k)));
    return {initials, read_work_long(entry + 4)};
}

void set_table_entry(uint32_t place, const entry_record& e)
{
    uint32_t entry = high_score_table + 8 * place;
    for (uint32_t k = 0; k < 4; ++k)
        write_work_byte(entry + k, uint8_t(e.initials[k]));
    write_work_long(entry + 4, e.score);
}

// Ten entries 10,000 down to 1,000 with initials that tell them apart ("AX0?" to "JX9?").
entry_record standard_entry(uint32_t place)
{
    return {std::string{char('A' + place), 'X', char('0' + place), '?'}, bcd(10000 - 1000 * place)};
}
void put_standard_table()
{
    for (uint32_t place = 0; place < 10; ++place)
        set_table_entry(place, standard_entry(place));
}

// The five bytes of a player's entry are the cursor (0 to 2, or 0xFF once done), three letter
// numbers and the frames left until a held direction repeats.
void set_record(uint32_t player, uint8_t cursor, uint8_t l0, uint8_t l1, uint8_t l2, uint8_t timer = 0)
{
    uint32_t record = initials_entry_record(player);
    write_work_byte(record, cursor);
    write_work_byte(record + 1, l0);
    write_work_byte(record + 2, l1);
    write_work_byte(record + 3, l2);
    write_work_byte(record + 4, timer);
}

uint8_t record_byte(uint32_t player, uint32_t field) { return read_work_byte(initials_entry_record(player) + field); }

} // namespace

TEST_F(high_scores_test, defaults_come_from_the_reversed_record_list_with_the_top_score)
{
    start();
    load_default_high_scores();
    for (uint32_t place = 0; place < 10; ++place) {
        SCOPED_TRACE(place);
        entry_record e = table_entry(place);
        EXPECT_EQ(e.initials, (std::string{char('K' + place), 'D', char('0' + place), '?'}));
        EXPECT_EQ(e.score, bcd(9900 - 1000 * place));
    }
    EXPECT_EQ(read_work_long(top_score), 0x00012345u);
}

TEST_F(high_scores_test, insertion_places_a_score_below_equal_ones_and_drops_the_tenth)
{
    struct insert_case {
        const char* what;
        uint32_t score;
        uint8_t place;
        bool entered;
    };
    // The table holds 10,000 − 1,000 × place. So 5,500 falls between place 4 (6,000) and place 5
    // (5,000) and takes 5, while 5,000 ties with place 5 and goes to 6. Place 10 stands for a
    // score that did not get in.
    const insert_case cases[] = {
        {"above all", bcd(20000), 0, true},
        {"in the middle", bcd(5500), 5, true},
        {"a tie goes below the equal entry", bcd(5000), 6, true},
        {"just above the tenth", bcd(1001), 9, true},
        {"equal to the tenth", bcd(1000), 10, false},
        {"below the tenth", bcd(999), 10, false},
        {"zero", 0, 10, false},
    };
    start();
    for (const insert_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_standard_table();
        high_score_place result = insert_high_score(c.score);
        EXPECT_EQ(result.place, c.place);
        EXPECT_EQ(result.entered, c.entered);
        for (uint32_t place = 0; place < 10; ++place) {
            SCOPED_TRACE(place);
            if (!c.entered || place < c.place)
                EXPECT_EQ(table_entry(place), standard_entry(place));
            else if (place == c.place)
                EXPECT_EQ(table_entry(place), (entry_record{"AAA?", c.score}));
            else
                EXPECT_EQ(table_entry(place), standard_entry(place - 1)) << "moved down one, the tenth dropped";
        }
    }
}

TEST_F(high_scores_test, insertion_compares_scores_as_unsigned_longs)
{
    start();
    put_standard_table();
    // As signed longs both values would be negative, and 0x80000000 would rank below the standard
    // scores instead of at place 1.
    set_table_entry(0, {"BIG?", 0x90000000});
    EXPECT_EQ(insert_high_score(0x80000000).place, 1);
    EXPECT_EQ(table_entry(0).score, 0x90000000u);
    EXPECT_EQ(table_entry(1).score, 0x80000000u);
}

TEST_F(high_scores_test, game_over_check_gives_tied_player_1_the_higher_place_and_shifts_earlier_places)
{
    struct check_case {
        const char* what;
        uint32_t scores[4];
        uint8_t places[4];
    };
    // A place of 10 or more: not entered. A score that is not entered takes
    // place 10, which moves the earlier places of 10 and more on by one too.
    const check_case cases[] = {
        // P1 at 5, P2 (tied) below at 6, P3 above all moves both down, P4 not entered.
        {"tie and shift", {bcd(5500), bcd(5500), bcd(20000), 0}, {6, 7, 0, 10}},
        // P2's better score takes P1's place and moves P1 down.
        {"same place", {bcd(5500), bcd(5600), 0, 0}, {6, 5, 11, 10}},
        // P1 enters tenth, P2's better score pushes P1 out of the table.
        {"pushed out", {bcd(1001), bcd(20000), 0, 0}, {12, 0, 11, 10}},
        // Insertions below an earlier one leave it; P4 ties P1 and pushes
        // P2 and P3 down, P3 out of the table.
        {"below", {bcd(9500), bcd(3500), bcd(3500), bcd(9500)}, {1, 9, 10, 2}},
    };
    start();
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_standard_table();
        forget_queues();
        for (uint32_t player = 0; player < 4; ++player)
            write_work_long(player_score(player), c.scores[player]);
        write_work_byte(pending_jobs, 0);
        write_work_word(sequence_timer, 0);
        // Players are taken in order from 1 to 4, which decides ties and shifts. In "pushed out",
        // player 1 enters at 9, player 2's place 0 moves that to 10, and the two zero scores, each
        // taking place 10, move it on to 11 and 12. In "below", players 2 and 3 first get 8 and 9;
        // player 4's place 2 then makes them 9 and 10.
        check_high_scores();
        for (uint32_t player = 0; player < 4; ++player) {
            EXPECT_EQ(read_work_byte(high_score_player_places + player), c.places[player]) << "player " << player + 1;
        }
        for (uint32_t player = 0; player < 4; ++player) {
            if (c.places[player] < 10) {
                EXPECT_EQ(table_entry(c.places[player]), (entry_record{"AAA?", c.scores[player]}));
            }
        }
        EXPECT_EQ(read_work_byte(sequence_step), 1);
        EXPECT_EQ(read_work_byte(pending_jobs), 1);
        EXPECT_EQ(jobs(), std::vector<uint16_t>{0x0007});
        EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x00, 0x96}));
    }
}

TEST_F(high_scores_test, game_over_check_without_an_entry_clears_the_scores_and_ends_the_step)
{
    start();
    put_standard_table();
    // Equal to the tenth entry, so by the tie rule all four scores stay out.
    for (uint32_t player = 0; player < 4; ++player)
        write_work_long(player_score(player), bcd(1000));
    write_work_byte(game_phase_step, 8);
    // Nonzero values make the clearing visible. This byte goes from 8 to 9 instead, which is why
    // the loop further down passes over it.
    write_work_byte(phase_countdown, 9);
    write_work_byte(flow_byte_104008, 3);
    write_work_byte(sequence_timer, 4);
    check_high_scores();
    EXPECT_EQ(read_work_byte(game_phase_step), 9);
    for (uint32_t a = phase_countdown; a <= sequence_step; ++a) {
        if (a != game_phase_step) {
            EXPECT_EQ(read_work_byte(a), 0) << std::hex << a;
        }
    }
    // Four jobs, their low bytes the single bits 1, 2, 4 and 8, one for each player.
    EXPECT_EQ(jobs(), (std::vector<uint16_t>{0x0501, 0x0502, 0x0504, 0x0508}));
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x00});
    for (uint32_t place = 0; place < 10; ++place)
        EXPECT_EQ(table_entry(place), standard_entry(place));
}

TEST_F(high_scores_test, the_entry_screen_waits_for_the_layers_and_its_picture)
{
    // The game-over check and the attract table set up the same screen.
    for (bool attract : {false, true}) {
        SCOPED_TRACE(attract ? "attract" : "game over");
        start();
        put_standard_table();
        write_work_long(player_score(0), bcd(20000));
        write_work_byte(pending_jobs, 0);
        write_work_word(flow_byte_104008, 0);
        write_work_word(sequence_timer, 0);
        write_work_byte(port_1c0300_shadow, 0x7A);
        write_work_long(table_scroll_y, 0x123456);
        auto step = attract ? show_high_score_screen : check_high_scores;
        step();
        EXPECT_EQ(read_work_byte(sequence_step), 1);
        EXPECT_EQ(read_work_byte(pending_jobs), 1);
        EXPECT_EQ(jobs().back(), 0x0007);

        step();
        EXPECT_EQ(read_work_byte(sequence_step), 1) << "waits while the layers are cleared";
        // The test stands in for the finished job by clearing pending_jobs itself, and later does
        // the same with screen_flag_1060ac for the picture.
        write_work_byte(pending_jobs, 0);
        forget_queues();
        step();
        EXPECT_EQ(read_work_byte(sequence_step), 2);
        EXPECT_EQ(board.priority_registers[2], 0x24);
        EXPECT_EQ(board.priority_registers[3], 0x2C);
        EXPECT_EQ(board.priority_registers[4], 0x34);
        EXPECT_EQ(board.priority_registers[5], 0x26);
        // From 0x7A to 0x0A: the bits of 0x70 are cleared and the low four kept.
        EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x0A) << "shadow level off";
        EXPECT_EQ(read_work_long(table_scroll_y), 0u) << "scroll registers reset";
        EXPECT_EQ(jobs(), std::vector<uint16_t>{0x1B00});
        EXPECT_EQ(read_work_byte(screen_flag_1060ac), 1);

        write_work_byte(sequence_timer, 5);
        step();
        EXPECT_EQ(read_work_byte(flow_substep), 0) << "waits for the picture";
        write_work_byte(screen_flag_1060ac, 0);
        step();
        EXPECT_EQ(read_work_byte(flow_substep), 1);
        EXPECT_EQ(read_work_word(sequence_timer), 0);
    }
}

TEST_F(high_scores_test, entry_ranks_show_the_entered_players_and_start_the_countdown)
{
    start();
    // The 0x77 marks cells that nothing has been printed on.
    fill_cells(0x600000, 2048, 0x00, 0x77);
    // Places 3 and 9 are in the table, 10 and 11 are not: players 1 and 3 enter, so the mask is
    // bits 0 and 2, 0x05.
    write_work_byte(high_score_player_places + 0, 3);
    write_work_byte(high_score_player_places + 1, 10);
    write_work_byte(high_score_player_places + 2, 9);
    write_work_byte(high_score_player_places + 3, 11);
    write_work_long(player_score(0), bcd(4321));
    write_work_long(player_score(2), bcd(1500));
    write_work_byte(countdown_frames, 7);
    run_initials_entry();

    EXPECT_EQ(read_work_byte(initials_entering_players), 0x05);
    EXPECT_EQ(code_at(title_cell), glyph('H'));
    for (uint32_t player : {0u, 2u}) {
        SCOPED_TRACE(player);
        uint32_t place = read_work_byte(high_score_player_places + player);
        EXPECT_EQ(code_at(player_text_cell(player) + 2), glyph(uint8_t('1' + player)));
        EXPECT_EQ(code_at(rank_cell(player)), glyph(uint8_t('0' + place)));
        // The attribute is the colour times 0x20 plus 1, here as in the later tests: 2 gives 0x41,
        // 3 gives 0x61, 4 gives 0x81 and 6 gives 0xC1.
        EXPECT_EQ(attribute_at(rank_cell(player)), 0x41) << "the ranking text's colour 2";
        EXPECT_EQ(code_at(score_cell(player)), glyph_blank) << "right-aligned in seven cells";
    }
    // The seven cells for 4,321 are two blanks, the prefix glyph and four digits; at two bytes a
    // cell, the prefix is at +4 and the 4 at +6.
    EXPECT_EQ(code_at(score_cell(0) + 4), glyph_prefix);
    EXPECT_EQ(code_at(score_cell(0) + 6), 4);
    for (uint32_t player : {1u, 3u}) {
        EXPECT_EQ(code_at(player_text_cell(player)), 0x77) << "not entered: nothing shown";
        EXPECT_EQ(code_at(rank_cell(player)), 0x77);
    }
    EXPECT_EQ(read_work_byte(sequence_step), 1);
    EXPECT_EQ(read_work_word(flow_countdown), 20);
    EXPECT_EQ(read_work_byte(countdown_frames), 0);
}

TEST_F(high_scores_test, buttons_move_the_cursor_and_finish_with_the_riders_sound)
{
    start();
    // The calls below pass the rider, the inputs now, the inputs before and the entry record. A
    // button counts when its bit is set now and was not before.
    set_record(0, 0, 4, 5, 6);
    // Rider 6 of player 1 takes the sound of rider slot 2.
    enter_player_initials(6, shoot, 0, initials_entry_record(0));
    EXPECT_EQ(record_byte(0, 0), 1);
    enter_player_initials(6, shoot, shoot, initials_entry_record(0));
    EXPECT_EQ(record_byte(0, 0), 1) << "a held button is no new press";
    enter_player_initials(6, bomb | shoot, shoot, initials_entry_record(0));
    EXPECT_EQ(record_byte(0, 0), 2);
    enter_player_initials(6, shoot | up, 0, initials_entry_record(0));
    EXPECT_EQ(record_byte(0, 0), 0xFF) << "past the third letter: done";
    EXPECT_EQ(record_byte(0, 3), 6) << "a button wins over a direction";
    EXPECT_EQ(sounds(), (std::vector<uint8_t>(3, accept_sounds[2])));

    enter_player_initials(6, shoot | up, 0, initials_entry_record(0));
    EXPECT_EQ(record_byte(0, 0), 0xFF);
    EXPECT_EQ(record_byte(0, 3), 6);
    EXPECT_EQ(sounds().size(), 3u) << "a done entry takes no more input";

    for (uint8_t rider = 0; rider < 4; ++rider) {
        forget_queues();
        // Player 2's record with riders 0 to 3: the sound follows the rider and not the player.
        // With the cursor on the last letter, one press finishes the entry.
        set_record(1, 2, 0, 0, 0);
        enter_player_initials(rider, bomb, 0, initials_entry_record(1));
        EXPECT_EQ(sounds(), std::vector<uint8_t>{accept_sounds[rider]});
    }
}

TEST_F(high_scores_test, directions_change_the_letter_under_the_cursor_and_wrap)
{
    struct letter_case {
        uint8_t cursor, letter, input, expected;
    };
    // There are 32 letters, so up from 31 gives 0 and down from 0 gives 31. With both directions
    // pressed, up wins: 5 becomes 6.
    const letter_case cases[] = {
        {0, 0, up, 1}, {1, 31, up, 0}, {2, 0, down, 31}, {0, 17, down, 16}, {1, 5, up | down, 6},
    };
    start();
    for (const letter_case& c : cases) {
        SCOPED_TRACE(int(c.letter));
        forget_queues();
        // The other letters are 9 and the timer 3, so a change to the wrong letter shows, and so
        // does the timer's reload to 12.
        set_record(0, c.cursor, 9, 9, 9, 3);
        write_work_byte(initials_entry_record(0) + 1 + c.cursor, c.letter);
        enter_player_initials(0, c.input, 0, initials_entry_record(0));
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(0, 1 + k), k == c.cursor ? c.expected : 9);
        EXPECT_EQ(record_byte(0, 0), c.cursor);
        EXPECT_EQ(record_byte(0, 4), 12);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x25});
    }
}

TEST_F(high_scores_test, a_held_direction_repeats_every_12_frames_after_the_first_press)
{
    for (uint8_t held : {up, down}) {
        SCOPED_TRACE(held == up ? "up" : "down");
        start();
        set_record(0, 1, 0, 10, 0);
        // The first press changes the letter at once and sets the timer to 12, so the first repeat
        // falls on the loop's frame 12. With three repeats, up goes from 10 to 11 and on to 14;
        // down goes to 9 and on to 6.
        enter_player_initials(0, held, 0, initials_entry_record(0));
        std::vector<int> changes;
        uint8_t letter = record_byte(0, 2);
        for (int frame = 1; frame <= 40; ++frame) {
            enter_player_initials(0, held, held, initials_entry_record(0));
            if (record_byte(0, 2) != letter)
                changes.push_back(frame);
            letter = record_byte(0, 2);
        }
        EXPECT_EQ(changes, (std::vector<int>{12, 24, 36}));
        EXPECT_EQ(letter, held == up ? 14 : 6);
    }
    start();
    set_record(0, 0, 3, 0, 0, 1);
    enter_player_initials(0, 0, 0, initials_entry_record(0));
    EXPECT_EQ(record_byte(0, 1), 3) << "nothing held: nothing changes";
    EXPECT_EQ(record_byte(0, 4), 1);
}

TEST_F(high_scores_test, the_entry_counts_20_seconds_of_59_frames)
{
    start();
    write_work_byte(high_score_player_places + 1, 4);
    // Player 2 alone is entered and the test presses nothing, so the countdown has to end the
    // step.
    for (uint32_t player : {0u, 2u, 3u})
        write_work_byte(high_score_player_places + player, 10);
    write_work_byte(initials_entering_players, 0x02);
    write_work_word(flow_countdown, 20);
    write_work_byte(countdown_frames, 0);
    write_work_byte(sequence_step, 1);

    int frames = 0;
    uint16_t shown_first = 0xFFFF;
    while (read_work_byte(sequence_step) == 1 && frames < 2000) {
        run_initials_entry();
        ++frames;
        if (frames == 1)
            shown_first = code_at(countdown_cell) * 10 + code_at(countdown_cell + 2);
        // The first call shows 19, and every 59 calls later the number is one less: 18 on frame
        // 60, 0 on frame 1 + 19 × 59 = 1122. The 0 stays through frame 1180, and frame 1181 ends
        // the entry.
        if (frames == 60) {
            EXPECT_EQ(code_at(countdown_cell), 1);
            EXPECT_EQ(code_at(countdown_cell + 2), 8);
        }
        if (frames == 1180) {
            EXPECT_EQ(code_at(countdown_cell), 0) << "the last count shows 0";
        }
    }
    EXPECT_EQ(shown_first, 19);
    EXPECT_EQ(code_at(label_cell), glyph('T'));
    EXPECT_EQ(attribute_at(countdown_cell), 0x81) << "the number in the label's colour";
    EXPECT_EQ(frames, 1 + 20 * 59);
    EXPECT_EQ(read_work_byte(sequence_step), 2);
    EXPECT_EQ(read_work_word(flow_countdown), 64);
    EXPECT_EQ(sounds().back(), 0xFD);
}

TEST_F(high_scores_test, the_entry_ends_when_every_player_is_done)
{
    start();
    write_work_byte(high_score_player_places + 0, 0);
    write_work_byte(high_score_player_places + 1, 10);
    write_work_byte(high_score_player_places + 2, 1);
    write_work_byte(high_score_player_places + 3, 12);
    write_work_byte(initials_entering_players, 0x05);
    write_work_byte(rider_of_player + 0, 0);
    write_work_byte(rider_of_player + 2, 2);
    write_work_word(flow_countdown, 20);
    write_work_byte(sequence_step, 1);
    // Player 1 is on the last letter and needs one press; player 3 is on the second and needs two.
    set_record(0, 2, 1, 2, 3);
    set_record(2, 1, 7, 8, 9);
    write_work_byte(vblank_count_low, 0x02); // the cursor letter blinks off

    write_work_byte(latched_inputs + 0, shoot);
    run_initials_entry();
    EXPECT_EQ(read_work_byte(initials_entering_players), 0x04);
    EXPECT_EQ(read_work_byte(sequence_step), 1);
    // Letters stand 4 bytes apart, so +8 is the third one; letter number 3 prints as D.
    EXPECT_EQ(code_at(initials_cell(0) + 8), glyph('D')) << "a done entry shows all three letters";
    EXPECT_EQ(code_at(initials_cell(2) + 4), glyph_blank) << "the cursor letter blinks";
    EXPECT_EQ(code_at(initials_cell(2)), glyph('H'));
    EXPECT_EQ(attribute_at(initials_cell(2)), 0x61);

    // The test sets both input bytes by hand: a bit in latched_inputs that is not in
    // previous_inputs is a press. Player 1's shoot now counts as held, while player 3's bomb is
    // new.
    write_work_byte(previous_inputs + 0, shoot);
    write_work_byte(latched_inputs + 2, bomb);
    run_initials_entry();
    EXPECT_EQ(read_work_byte(sequence_step), 1) << "player 3 still has a letter";
    // The held bomb does nothing on the next call; clearing previous_inputs then makes the same
    // bit a second press, which finishes player 3.
    write_work_byte(previous_inputs + 2, bomb);
    run_initials_entry();
    write_work_byte(previous_inputs + 2, 0);
    run_initials_entry();
    EXPECT_EQ(read_work_byte(initials_entering_players), 0);
    EXPECT_EQ(read_work_byte(sequence_step), 2);
    EXPECT_EQ(read_work_word(flow_countdown), 64);
    // One sound for player 1's press, two for player 3's, none for the held frame, then the
    // closing 0xFD.
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{accept_sounds[0], accept_sounds[2], accept_sounds[2], 0xFD}));
}

TEST_F(high_scores_test, time_out_stores_the_letters_shown_then)
{
    start();
    put_standard_table();
    for (uint32_t place : {0u, 2u})
        set_table_entry(place, {"AAA?", bcd(50000 - place)});
    write_work_byte(high_score_player_places + 0, 2);
    write_work_byte(high_score_player_places + 1, 0);
    write_work_byte(high_score_player_places + 2, 10);
    write_work_byte(high_score_player_places + 3, 13);
    // Letters 3, 5, 0 read D, F, A, and the next record's 31, 0, 26 read 5, A, 0.
    set_record(0, 1, 3, 5, 0);   // still on the second letter
    set_record(1, 0xFF, 31, 0, 26);
    set_record(3, 0, 1, 1, 1);   // not entered: never stored
    write_work_byte(vblank_count_low, 0x02);
    write_work_byte(sequence_step, 2);
    write_work_word(flow_countdown, 64);
    write_work_byte(game_phase_step, 8);
    // Fills the bytes with 0x55 so that the final clearing shows, sparing the step and both bytes
    // of the countdown, which drive this part. The range stops before job_queue_write, so the
    // queue pointer from start() survives.
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        if (a != sequence_step && a != flow_countdown && a != flow_countdown + 1)
            write_work_byte(a, 0x55);

    // With the countdown at 64, the first 63 calls must leave the table alone; the call after the
    // loop stores the letters.
    for (int frame = 1; frame < 64; ++frame) {
        run_initials_entry();
        ASSERT_EQ(table_entry(2).initials, "AAA?") << "frame " << frame;
    }
    EXPECT_EQ(record_byte(0, 0), 0xFF) << "the cursor is taken away";
    // The vertical blank count is again 0x02, which blanked the cursor letter in the test before;
    // with the cursor gone, the second letter shows.
    EXPECT_EQ(code_at(initials_cell(0) + 4), glyph('F')) << "no letter blinks any more";
    EXPECT_EQ(code_at(countdown_cell), 0);
    EXPECT_TRUE(jobs().empty());

    run_initials_entry();
    EXPECT_EQ(table_entry(2), (entry_record{"DFA?", bcd(49998)}));
    EXPECT_EQ(table_entry(0), (entry_record{"5A0?", bcd(50000)}));
    EXPECT_EQ(table_entry(1), standard_entry(1));
    EXPECT_EQ(jobs(), (std::vector<uint16_t>{0x0501, 0x0502, 0x0504, 0x0508}));
    EXPECT_EQ(read_work_byte(game_phase_step), 9);
    EXPECT_EQ(read_work_byte(phase_countdown), 0);
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        EXPECT_EQ(read_work_byte(a), 0) << std::hex << a;
}

TEST_F(high_scores_test, the_attract_table_prints_a_row_every_32_pixels_and_ends_after_21)
{
    start();
    put_standard_table();
    fill_cells(0x602000, 2048, 0x00, 0x77);
    write_work_long(table_scroll_y, 0);
    write_work_word(sequence_timer, 0);
    write_work_byte(game_phase, 5);
    write_work_byte(game_phase_step, 2);
    write_work_byte(flow_substep, 1);

    for (uint32_t row = 0; row < 21; ++row) {
        SCOPED_TRACE(row);
        // One call scrolls one pixel and a row prints every 32: row 0 on frame 0, row 1 on frame
        // 32, row 20 on frame 640.
        uint32_t first_frame = 32 * row; // frames counted from 0
        // Runs the frames between the last print and this one: none for row 0, 1 to 31 for row 1,
        // 33 to 63 for row 2.
        for (uint32_t frame = row == 0 ? 0 : 32 * (row - 1) + 1; frame < first_frame; ++frame) {
            scroll_high_score_table();
            ASSERT_EQ(read_work_byte(sequence_timer), row) << "frame " << frame;
        }
        // (The row above leaves the bottom half of its big glyphs there.)
        EXPECT_NE(code_at(table_row_cell(row)), glyph(uint8_t('A' + row))) << "not yet printed";
        scroll_high_score_table();
        EXPECT_EQ(code_at(table_row_cell(row)), glyph(uint8_t('A' + row)));
        // The pixels are in the high word, so one pixel is 0x10000; frames count from 0, hence the
        // + 1.
        EXPECT_EQ(read_work_long(table_scroll_y), 0x10000 * (first_frame + 1));
        // Rows 3 to 12 carry places 0 to 9; the three rows above and the eight below show just
        // their own text.
        if (row >= 3 && row <= 12) {
            entry_record e = standard_entry(row - 3);
            // The row text ends 64 units on: the initials start 8 units in,
            // the score 4 units after them.
            for (uint32_t k = 0; k < 3; ++k) {
                EXPECT_EQ(code_at(table_row_cell(row) + 8 + 4 * k), glyph(uint8_t(e.initials[k])));
                EXPECT_EQ(attribute_at(table_row_cell(row) + 8 + 4 * k), 0xC1) << "colour 6";
            }
            EXPECT_EQ(code_at(table_row_cell(row) + 24), glyph_prefix);
            EXPECT_EQ(attribute_at(table_row_cell(row) + 24), 0x61) << "colour 3";
            // The digits start right after the prefix: 10,000 is 0x10000 and shows 1 first, while
            // 6,000 is 0x6000 and shows 6.
            EXPECT_EQ(code_at(table_row_cell(row) + 28), e.score >> 16 ? 1 : (e.score >> 12));
        } else {
            EXPECT_EQ(code_at(table_row_cell(row) + 8), glyph_blank);
            EXPECT_EQ(code_at(table_row_cell(row) + 24), glyph_blank);
        }
        // The last row ends the phase instead, which the checks after the loop cover: game_phase
        // goes from 5 to 6 and the step bytes are cleared.
        if (row < 20) {
            EXPECT_EQ(read_work_byte(sequence_timer), row + 1);
            EXPECT_EQ(read_work_byte(game_phase), 5);
        }
    }
    EXPECT_EQ(read_work_byte(game_phase), 6);
    for (uint32_t a = phase_countdown; a <= sequence_step; ++a)
        EXPECT_EQ(read_work_byte(a), 0) << std::hex << a;
}
