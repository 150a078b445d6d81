// The join checks, the extra lives and the lost-life check.
#include "dustmoor/flow/joining.h"
#include "dustmoor/flow/high_scores.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/tests/joining/joining_test_support.h"

namespace {

// ---- Joining from attract ---------------------------------------------------

struct attract_join_case {
    // The name also becomes the test's name, with each character that is not a letter or digit
    // turned into an underscore.
    const char* name;
    uint8_t credits;
    uint8_t lives_setting;
    uint8_t free_play;
    bool new_press; // else the button is held from the frame before
    bool joins;
    // Compared only when the player joins; the rows that do not join hold 0 here, while the test
    // expects the 4 lives it set beforehand.
    uint8_t lives;
};

// Lives are credits times the lives setting, cut off at 255: 100 credits at 3 lives make 300 and
// give 255. Free play counts as one credit, whatever the credit byte holds.
const attract_join_case attract_join_cases[] = {
    {"3 credits at 3 lives each", 3, 3, 0, true, true, 9},
    {"1 credit at 5 lives", 1, 5, 0, true, true, 5},
    {"free play gives one credit's lives", 3, 3, 1, true, true, 3},
    {"free play without credits", 0, 2, 1, true, true, 2},
    {"many credits stop at 255 lives", 100, 3, 0, true, true, 255},
    {"no credits", 0, 3, 0, true, false, 0},
    {"a held button is no press", 3, 3, 0, false, false, 0},
};

struct attract_join_test : joining_test, ::testing::WithParamInterface<attract_join_case> {};

// Player 2 is the one who presses, so the expected player bits are 1 << 2 = 0x04. The other three
// records show what a starting game does to players who stay out.
TEST_P(attract_join_test, turns_credits_into_lives_and_starts_the_game)
{
    const attract_join_case& c = GetParam();
    start();
    write_work_byte(lives_setting, c.lives_setting);
    write_work_byte(free_play_setting, c.free_play);
    write_work_byte(credits_of(2), c.credits);
    c.new_press ? press(2) : hold(2);
    // Left over from an earlier game: the records of the players who do not
    // join are cleared, but for their scores and extra-life progress.
    for (uint32_t n = 0; n < 4; ++n) {
        // In a record, the long at + 2 is the score for the next extra life, the long at + 6 the
        // score, the byte at + 0x0A the extra lives already given and the byte at + 0x0B the
        // continue countdown.
        write_work_long(record_of(n) + 2, 0x00770000);
        write_work_long(record_of(n) + 6, 0x00012345);
        write_work_byte(record_of(n) + 0x0A, 2);
        write_work_byte(record_of(n) + 0x0B, 7);
        set_lives(n, 4);
    }
    // Stale bits in both bytes show that the join replaces them: join_flags must end as 0x04 or 0,
    // not as a mix with the old value.
    write_work_byte(join_flags, 0xFF);
    write_work_byte(players_starting, 0x0F);
    // A set join_blocked does not stop a join from attract. The join clears it, while a failed
    // attempt leaves it at 1.
    write_work_byte(join_blocked, 1);

    join_from_attract();

    // Without a join only join_flags changes. The leftover 4 lives stay, since the records are
    // cleared only when a game starts.
    if (!c.joins) {
        EXPECT_EQ(read_work_byte(join_flags), 0);
        EXPECT_EQ(read_work_byte(game_in_progress), 0);
        EXPECT_EQ(read_work_byte(credits_of(2)), c.credits);
        EXPECT_EQ(lives_of(2), 4);
        EXPECT_EQ(read_work_byte(join_blocked), 1);
        EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{});
        return;
    }
    EXPECT_EQ(lives_of(2), c.lives);
    // The credits are used up in free play too: the row with 3 credits gives 3 lives and still
    // ends at 0.
    EXPECT_EQ(read_work_byte(credits_of(2)), 0);
    EXPECT_EQ(read_work_byte(join_flags), 0x04);
    EXPECT_EQ(read_work_byte(active_players_10404d), 0x04);
    EXPECT_EQ(read_work_byte(joined_players), 0x04);
    EXPECT_EQ(read_work_byte(players_to_start), 0x04);
    EXPECT_EQ(read_work_byte(players_starting), 0);
    EXPECT_EQ(read_work_byte(game_in_progress), 1);
    EXPECT_EQ(read_work_byte(game_started_104171), 1);
    EXPECT_EQ(read_work_byte(join_blocked), 0);
    // One job for each of the four players, not only for the one who joined; the low byte is the
    // player's bit.
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0501, 0x0502, 0x0504, 0x0508}));
    for (uint32_t n = 0; n < 4; ++n) {
        // The next extra-life score goes back to first_extend_score, which start() set to
        // 0x00100000.
        EXPECT_EQ(read_work_long(record_of(n) + 2), 0x00100000u) << n;
        EXPECT_EQ(read_work_byte(record_of(n) + 0x0A), 0) << n;
        EXPECT_EQ(read_work_byte(record_of(n) + 0x0B), 0) << n;
        EXPECT_EQ(read_work_long(record_of(n) + 6), 0x00012345u) << "the score job clears it later";
        if (n != 2) {
            EXPECT_EQ(lives_of(n), 0) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(cases, attract_join_test, ::testing::ValuesIn(attract_join_cases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// With 3 lives a credit from start(), player 0 gets 1 * 3 and player 3 gets 2 * 3. Their bits 0x01
// and 0x08 make 0x09.
TEST_F(joining_test, several_players_join_from_attract_in_one_frame)
{
    start();
    write_work_byte(credits_of(0), 1);
    write_work_byte(credits_of(3), 2);
    write_work_byte(credits_of(1), 1); // has credits but does not press
    press(0);
    press(3);
    join_from_attract();
    EXPECT_EQ(read_work_byte(joined_players), 0x09);
    EXPECT_EQ(lives_of(0), 3);
    EXPECT_EQ(lives_of(3), 6);
    EXPECT_EQ(read_work_byte(credits_of(1)), 1);
}

// ---- Joining during a game --------------------------------------------------

struct game_join_test : joining_test {
    // This hides joining_test::start(), which is not virtual, so it has to call the base version
    // itself. Player 0 is in the game and player 1 waits with two credits, worth 6 lives.
    void start()
    {
        joining_test::start();
        write_work_byte(game_in_progress, 1);
        write_work_byte(joined_players, 0x01);
        write_work_byte(active_players_10404d, 0x01);
        set_lives(0, 2);
        write_work_byte(credits_of(1), 2);
    }
};

// The join itself resets the extra-life progress, but leaves clearing the score to the queued job
// 0x0502, whose low byte is player 1's bit.
TEST_F(game_join_test, a_new_player_starts_from_a_cleared_score)
{
    start();
    write_work_long(record_of(1) + 2, 0x00300000);
    write_work_byte(record_of(1) + 0x0A, 2);
    write_work_long(record_of(1) + 6, 0x00054321); // an earlier player's score
    press(1);
    join_during_game();
    EXPECT_EQ(read_work_byte(join_flags), 0x02);
    EXPECT_EQ(read_work_byte(joined_players), 0x03);
    EXPECT_EQ(read_work_byte(active_players_10404d), 0x03);
    EXPECT_EQ(read_work_byte(players_to_start), 0x02);
    EXPECT_EQ(lives_of(1), 6);
    EXPECT_EQ(read_work_byte(credits_of(1)), 0);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0502}));
    EXPECT_EQ(read_work_long(record_of(1) + 2), 0x00100000u);
    EXPECT_EQ(read_work_byte(record_of(1) + 0x0A), 0);
}

// Ten table entries of 0x00090000, 0x00080000, ... 0x00000000.
void fill_high_score_table()
{
    for (uint32_t place = 0; place < 10; ++place)
        write_work_long(high_score_table + 8 * place + 4, 0x00090000 - 0x00010000 * place);
}

// 0x00054321 lies between place 3 (0x00060000) and place 4 (0x00050000). It must take place 4 and
// push the old entry down to place 5.
TEST_F(game_join_test, a_new_player_enters_the_earlier_players_score_into_the_table)
{
    start();
    fill_high_score_table();
    write_work_long(record_of(1) + 6, 0x00054321);
    press(1);
    join_during_game();
    EXPECT_EQ(read_work_long(high_score_table + 8 * 4 + 4), 0x00054321u);
    EXPECT_EQ(read_work_byte(high_score_table + 8 * 4), 'A');
    EXPECT_EQ(read_work_long(high_score_table + 8 * 5 + 4), 0x00050000u);
}

TEST_F(game_join_test, a_continuing_player_enters_nothing_into_the_table)
{
    start();
    fill_high_score_table();
    // The bit in continue_players is what makes this join a continue; without it the same score
    // would enter the table, as in the test before.
    write_work_byte(continue_players, 0x02);
    write_work_long(record_of(1) + 6, 0x00054321);
    press(1);
    join_during_game();
    for (uint32_t place = 0; place < 10; ++place)
        EXPECT_EQ(read_work_long(high_score_table + 8 * place + 4), 0x00090000 - 0x00010000 * place) << place;
}

// No score job may be queued here, since that job would clear the score the player continues with.
// The credits still buy lives as in a new join, 2 * 3 = 6.
TEST_F(game_join_test, a_continue_keeps_the_score_and_the_extra_life_progress)
{
    start();
    write_work_byte(joined_players, 0);
    write_work_byte(continue_players, 0x02);
    write_work_long(record_of(1) + 2, 0x00300000);
    write_work_byte(record_of(1) + 0x0A, 1);
    write_work_long(record_of(1) + 6, 0x00154321);
    write_work_byte(record_of(1) + 0x0B, 12);
    press(1);
    join_during_game();
    EXPECT_EQ(read_work_byte(continue_players), 0);
    EXPECT_EQ(read_work_byte(joined_players), 0x02);
    EXPECT_EQ(lives_of(1), 6);
    EXPECT_EQ(read_work_byte(record_of(1) + 0x0B), 0) << "the countdown ends";
    EXPECT_EQ(read_work_long(record_of(1) + 6), 0x00154321u);
    EXPECT_EQ(read_work_long(record_of(1) + 2), 0x00300000u);
    EXPECT_EQ(read_work_byte(record_of(1) + 0x0A), 1);
    EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{});
}

TEST_F(game_join_test, nobody_joins_when_the_join_is_not_open)
{
    struct blocked_case {
        const char* name;
        // Runs after start() and press(1), so each case spoils one condition of a join that would
        // otherwise succeed.
        void (*set_up)();
    } cases[] = {
        {"in the demo", [] { write_work_byte(game_in_progress, 0); }},
        {"join blocked", [] { write_work_byte(join_blocked, 1); }},
        {"already playing", [] { write_work_byte(joined_players, 0x03); }},
        {"no credits", [] { write_work_byte(credits_of(1), 0); }},
        {"button held", [] { hold(1); }},
    };
    for (const blocked_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        press(1);
        // The old flags must go even when nobody joins.
        write_work_byte(join_flags, 0x0F);
        c.set_up();
        // Read after set_up, because the "already playing" case changes joined_players itself.
        uint8_t joined = read_work_byte(joined_players);
        join_during_game();
        EXPECT_EQ(read_work_byte(join_flags), 0);
        EXPECT_EQ(read_work_byte(joined_players), joined);
        // 6 is what player 1's two credits would have bought.
        EXPECT_NE(lives_of(1), 6);
        EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{});
    }
}

// Player 2 gets the lives of one credit, 3, and joins player 0: 0x01 and 0x04 make 0x05.
TEST_F(game_join_test, free_play_lets_a_player_without_credits_join)
{
    start();
    write_work_byte(free_play_setting, 1);
    write_work_byte(credits_of(2), 0);
    press(2);
    join_during_game();
    EXPECT_EQ(read_work_byte(joined_players), 0x05);
    EXPECT_EQ(lives_of(2), 3);
}

// ---- Extra lives ------------------------------------------------------------

struct extra_life_test : joining_test {
    void start()
    {
        joining_test::start();
        write_work_byte(game_in_progress, 1);
        write_work_byte(joined_players, 0x01);
        set_lives(0, 2);
        write_work_long(record_of(0) + 2, 0x00100000);
    }
    // The score is packed BCD, a decimal digit in each four bits, so comparing two scores as plain
    // numbers keeps their decimal order.
    void score(uint32_t bcd) { write_work_long(record_of(0) + 6, bcd); }
};

TEST_F(extra_life_test, gives_at_most_two_extra_lives)
{
    start();
    score(0x00099990);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 2) << "below the first extend score";

    // Reaching the score exactly is enough. The life also moves the next one to
    // second_extend_score, 0x00300000, so the repeated check below gives nothing.
    score(0x00100000);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 3);
    EXPECT_EQ(read_work_byte(record_of(0) + 0x0A), 1);
    EXPECT_EQ(read_work_long(record_of(0) + 2), 0x00300000u);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x6E}));

    check_extra_lives();
    EXPECT_EQ(lives_of(0), 3) << "one extra life per score";

    score(0x00300010);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 4);
    EXPECT_EQ(read_work_byte(record_of(0) + 0x0A), 2);

    // Drops the sounds of the two lives given so far, so that a silent third check shows as an
    // empty queue.
    clear_queues();
    score(0x09999999);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 4) << "the third qualifying score gives nothing";
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
}

// As a signed long 0x90000000 is negative, and a signed comparison would give the life at
// 0x00500000 already.
TEST_F(extra_life_test, compares_the_scores_unsigned)
{
    start();
    write_work_long(record_of(0) + 2, 0x90000000);
    score(0x00500000);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 2);
    score(0x90000000);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 3);
}

TEST_F(extra_life_test, only_joined_players_in_a_game_and_lives_stop_at_255)
{
    start();
    // Above the first extend score throughout, so only the player's bit, the game flag and the
    // limit of 255 decide the results below.
    score(0x00200000);
    write_work_byte(joined_players, 0x02);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 2) << "not joined";

    write_work_byte(joined_players, 0x01);
    write_work_byte(game_in_progress, 0);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 2) << "the demo";

    write_work_byte(game_in_progress, 1);
    set_lives(0, 255);
    check_extra_lives();
    EXPECT_EQ(lives_of(0), 255);
    // At 255 lives the extra life still counts as given, although the number of lives cannot rise.
    EXPECT_EQ(read_work_byte(record_of(0) + 0x0A), 1);
}

// ---- Lost lives -------------------------------------------------------------

struct lost_life_test : joining_test {
    // Phase 4 with two players of 3 lives each. Tests that need a last life, another frame count
    // or the demo change those bytes after this call.
    void start()
    {
        joining_test::start();
        write_work_byte(game_in_progress, 1);
        write_work_byte(game_phase, 4);
        write_work_byte(joined_players, 0x03);
        write_work_byte(active_players_10404d, 0x03);
        set_lives(0, 3);
        set_lives(1, 3);
    }
    // The players are a bit mask, so 0x03 means that both die in the same frame. check_lives()
    // takes the mask and leaves it at 0.
    void die(uint8_t players)
    {
        write_work_byte(lost_life_players, players);
        check_lives();
    }
};

TEST_F(lost_life_test, a_death_takes_a_life_and_the_rider_comes_back)
{
    start();
    die(0x02);
    EXPECT_EQ(lives_of(1), 2);
    EXPECT_EQ(lives_of(0), 3);
    EXPECT_EQ(read_work_byte(deaths_counters + 1), 1);
    EXPECT_EQ(read_work_byte(players_to_start), 0x02);
    EXPECT_EQ(read_work_byte(last_lost_life_players), 0x02);
    EXPECT_EQ(read_work_byte(lost_life_players), 0);
    EXPECT_EQ(read_work_byte(joined_players), 0x03);
    EXPECT_EQ(read_work_byte(game_phase), 4);
}

// With no lives left the player moves from joined_players and active_players_10404d to
// continue_players, and the countdown starts at 19 in the record. No restart is asked for.
TEST_F(lost_life_test, the_last_life_starts_the_continue_countdown)
{
    start();
    set_lives(1, 1);
    die(0x02);
    EXPECT_EQ(lives_of(1), 0);
    EXPECT_EQ(read_work_byte(players_to_start), 0);
    EXPECT_EQ(read_work_byte(joined_players), 0x01);
    EXPECT_EQ(read_work_byte(active_players_10404d), 0x01);
    EXPECT_EQ(read_work_byte(continue_players), 0x02);
    EXPECT_EQ(read_work_byte(record_of(1) + 0x0B), 19);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x39}));
    EXPECT_EQ(read_work_byte(game_phase), 4) << "player 1 still plays";
}

TEST_F(lost_life_test, without_continues_a_player_out_is_out_for_good)
{
    start();
    // The same byte that stops joins during a game also rules out the continue, so neither
    // countdown nor sound starts.
    write_work_byte(join_blocked, 1);
    set_lives(1, 1);
    die(0x02);
    EXPECT_EQ(read_work_byte(joined_players), 0x01);
    EXPECT_EQ(read_work_byte(continue_players), 0);
    EXPECT_EQ(read_work_byte(record_of(1) + 0x0B), 0);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
}

TEST_F(lost_life_test, after_the_stage_is_cleared_the_last_life_is_kept)
{
    start();
    // With this step set, a death on the last life costs nothing and is not counted: player 1
    // stays at 1 life. Player 0 goes from 3 to 2 as usual, and both are put back in, 0x03.
    write_work_byte(game_phase_step, 1);
    set_lives(1, 1);
    die(0x03);
    EXPECT_EQ(lives_of(1), 1);
    EXPECT_EQ(read_work_byte(deaths_counters + 1), 0);
    EXPECT_EQ(lives_of(0), 2) << "a player with lives to spare still loses one";
    EXPECT_EQ(read_work_byte(deaths_counters), 1);
    EXPECT_EQ(read_work_byte(players_to_start), 0x03);
    EXPECT_EQ(read_work_byte(joined_players), 0x03);
}

TEST_F(lost_life_test, the_deaths_counter_stops_at_255)
{
    start();
    write_work_byte(deaths_counters, 255);
    die(0x01);
    EXPECT_EQ(read_work_byte(deaths_counters), 255);
}

// An empty mask leaves last_lost_life_players as it was, so it still names the players of the
// latest real loss.
TEST_F(lost_life_test, nothing_happens_without_a_lost_life)
{
    start();
    write_work_byte(last_lost_life_players, 0x0C);
    die(0);
    EXPECT_EQ(lives_of(0), 3);
    EXPECT_EQ(read_work_byte(last_lost_life_players), 0x0C);
}

// The player leaves joined_players at once, but the change to phase 6 waits for an even vblank
// count. The second check_lives() has no new death and acts on the empty joined_players alone.
TEST_F(lost_life_test, the_last_player_out_on_an_odd_frame_changes_phase_on_the_next_even_frame)
{
    start();
    write_work_byte(joined_players, 0x02);
    set_lives(1, 1);
    write_work_byte(vblank_count_low, 0x11);
    die(0x02);
    EXPECT_EQ(read_work_byte(joined_players), 0);
    EXPECT_EQ(read_work_byte(game_phase), 4);

    write_work_byte(vblank_count_low, 0x12);
    check_lives();
    EXPECT_EQ(read_work_byte(game_phase), 6);
    EXPECT_EQ(read_work_byte(game_phase_step), 0);
}

TEST_F(lost_life_test, the_last_player_out_on_an_even_frame_changes_phase_at_once)
{
    start();
    write_work_byte(joined_players, 0x02);
    set_lives(1, 1);
    write_work_byte(game_phase_step, 0);
    write_work_byte(vblank_count_low, 0x20);
    die(0x02);
    EXPECT_EQ(read_work_byte(game_phase), 6);
    // The change of phase does not cancel the continue: the last player can still be found in
    // continue_players.
    EXPECT_EQ(read_work_byte(continue_players), 0x02);
}

// The timer goes down by one in each check, 2 to 1 to 0, and the phase changes at 0. The riders
// still have lives, so only the timer can have ended the demo.
TEST_F(lost_life_test, the_demo_ends_when_its_timer_runs_out)
{
    start();
    write_work_byte(game_in_progress, 0);
    write_work_word(demo_timer, 2);
    check_lives();
    EXPECT_EQ(read_work_word(demo_timer), 1);
    EXPECT_EQ(read_work_byte(game_phase), 4);
    write_work_byte(vblank_count_low, 0x01);
    check_lives();
    EXPECT_EQ(read_work_byte(game_phase), 6) << "also on an odd frame";
}

TEST_F(lost_life_test, the_demo_ends_when_its_riders_are_out_without_continues)
{
    start();
    write_work_byte(game_in_progress, 0);
    write_work_word(demo_timer, 14400);
    set_lives(0, 1);
    set_lives(1, 1);
    die(0x03);
    EXPECT_EQ(read_work_byte(game_phase), 6);
    EXPECT_EQ(read_work_byte(continue_players), 0);
    // With 14399 still on the timer, the phase change must come from the riders being out.
    EXPECT_EQ(read_work_word(demo_timer), 14399);
}

} // namespace
