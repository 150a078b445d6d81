// The attract sequence: its step machine (credit screen, story, coins,
// joins, the front end's shortcut byte), the demo's set-up and alternation,
// the title's star zoom, the logo's slide and screen, the sprite lists and
// the scene-sprite loop, and whole cycles of the ten steps.
#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/flow_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/tile_animations.h"
#include "dustmoor/tests/attract/attract_fixture.h"
#include "dustmoor/tests/attract/stand_ins.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"

namespace {
constexpr uint32_t credits(uint32_t player) { return player_credits + 2 * player; }
// Records are 0x80 bytes apart, so the two-entry credit list of player n, at 0x180000 + 0x100 n,
// starts at record(2 * n).
constexpr uint32_t record(uint32_t k) { return 0x180000 + 0x80 * k; }

uint8_t byte(uint32_t address) { return read_work_byte(address); }
void set(uint32_t address, uint8_t value) { write_work_byte(address, value); }
uint8_t step() { return byte(game_mode_step); }

struct attract_test : ::testing::Test {
    synthetic_program program = base_program();
    void SetUp() override
    {
        put_attract_data(program);
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        prepare_attract_board();
        reset_attract_stand_ins();
        set(game_mode, 1);
    }
    // Puts the sequence at a step, phase and phase step.
    static void enter(uint8_t mode_step_value, uint8_t phase = 0, uint8_t phase_step_value = 0)
    {
        // Written as a word, which also sets the byte beside the step to 0. flow_substep and
        // sequence_step are not touched here; a test that depends on them sets them itself.
        write_work_word(game_mode_step_word, mode_step_value);
        set(game_phase, phase);
        set(game_phase_step, phase_step_value);
    }
    // Frames in which the main loop finishes every queued job.
    static void frames(int count)
    {
        // The jobs of these frames are thrown away. A test that wants to see them, or wants the
        // sequence to stay waiting, calls attract_frame itself.
        for (int k = 0; k < count; ++k) {
            attract_frame();
            take_attract_jobs();
        }
    }
    // Frames until `done` holds (at most `limit`); the frames taken.
    template <typename F> static int frames_until(F done, int limit = 4000)
    {
        // On a sequence that is stuck the loop ends at the limit, and the returned count then
        // fails the caller's comparison instead of hanging the test.
        int count = 0;
        while (!done() && count < limit) {
            frames(1);
            ++count;
        }
        return count;
    }
};

uint16_t palette_colour(uint32_t address) { return bus_read_word(address, lane_both); }

} // namespace

// Walks from step 0 to step 4 with no credits. Phase, phase step and substep start with leftover
// values, so the zeros after the first change of step prove that they were cleared.
TEST_F(attract_test, without_credits_the_credit_screen_gives_way_to_the_story)
{
    enter(0, 5, 3);
    set(flow_substep, 2);
    attract_frame();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(byte(game_phase), 0);
    EXPECT_EQ(byte(game_phase_step), 0);
    EXPECT_EQ(byte(flow_substep), 0);

    attract_frame();
    EXPECT_EQ(take_attract_sounds(), std::vector<uint8_t>{0x00}) << "the attract sound's silence";
    EXPECT_EQ(byte(game_phase_step), 1);
    EXPECT_EQ(byte(pending_jobs), 1);
    // The job of the frame before has not been taken, so pending_jobs is still 1 and this frame
    // may not move on. Taking the job afterwards opens the way.
    attract_frame();
    EXPECT_EQ(byte(game_phase_step), 1) << "waits for the cleared layers";
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{0x0007});

    set(port_1c0300_shadow, 0xFF);
    attract_frame();
    EXPECT_EQ(step(), 2) << "no credits, no free play: left at once";
    EXPECT_EQ(byte(port_1c0300_shadow), 0x0F) << "the screen reset turns the shadow off";
    EXPECT_EQ(read_sprite_byte(record(0)), 0) << "no sprite list";

    // The story runs for three frames and reports its end on the next call, which makes the four
    // calls counted below.
    attract_stand_ins.story_frames = 3;
    attract_frame();
    EXPECT_EQ(step(), 3);
    frames(3);
    EXPECT_EQ(step(), 3) << "stays while the story runs";
    // The bytes are made non-zero just before the frame that leaves the story, so that its
    // clearing of them can be seen.
    for (uint32_t a : {flow_countdown_low, flow_byte_10400f, sequence_step, flow_substep, game_phase_step})
        set(a, 9);
    frames(1);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(attract_calls_of("run_story_sequence"), 4);
    for (uint32_t a : {flow_countdown_low, flow_byte_10400f, sequence_step, flow_substep, game_phase_step, game_phase})
        EXPECT_EQ(byte(a), 0) << std::hex << a;
}

// Players 1 and 3 have credits and player 2 has none, which shows that each list keeps its own
// place in sprite RAM instead of closing up.
TEST_F(attract_test, with_credits_the_credit_screen_stays_fourteen_periods)
{
    set(credits(0), 1);
    set(credits(2), 2);
    enter(1);
    // One frame asks for the cleared layers and the next finds the job done. From here
    // attract_frame is used, because the queued jobs are compared.
    frames(2);
    EXPECT_EQ(byte(game_phase), 1);
    attract_frame();
    EXPECT_EQ(take_attract_jobs(), (std::vector<uint16_t>{0x0D01, 0x0D02}));
    EXPECT_EQ(palette_colour(0x140000), attract_palette_colour);
    EXPECT_EQ(palette_colour(attract_animated_colour), 0x7FFF) << "the colour animation starts";
    EXPECT_EQ(read_sprite_byte(record(5) + 1), 5) << "slots numbered";

    attract_frame();
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{attract_credit_jobs_full});
    EXPECT_EQ(read_sprite_word(0x180000 + 0x04), attract_credit_entry(0, 0).words[1]);
    EXPECT_EQ(read_sprite_word(0x180080 + 0x04), attract_credit_entry(0, 1).words[1]);
    EXPECT_EQ(read_sprite_word(0x180200 + 0x04), attract_credit_entry(2, 0).words[1]);
    EXPECT_EQ(read_sprite_word(0x180100 + 0x04), 0) << "player 2 has no credits";
    EXPECT_EQ(byte(mode_countdown), 14);

    // The countdown moves on the frames whose vblank_count has its low 6 bits 0.
    write_work_word(vblank_count, 0);
    int stayed = frames_until([] { return step() != 1; });
    // attract_frame raises the count before the routine looks at it. From 0 the first drop
    // therefore comes at 64 and the fourteenth at 896, the frame that leaves the screen.
    EXPECT_EQ(stayed, 14 * 64);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(read_work_word(vblank_count), 14 * 64);
    EXPECT_EQ(byte(colour_animation_slots + 1), 0) << "colour animations stopped";
    EXPECT_EQ(bus_read_byte(panel_tile_address(0) + 1), attract_panel_credits) << "the panels are drawn";
}

// The coin arrives after part of the screen's time has gone, so both the new sprite list and the
// restarted countdown can be told from the old ones.
TEST_F(attract_test, a_coin_on_the_credit_screen_draws_it_again_with_the_new_credit)
{
    set(credits(0), 1);
    enter(1);
    frames(4);
    ASSERT_EQ(byte(game_phase_step), 1);
    // A hundred frames cross at least one multiple of 64; here they cross one, which takes the
    // countdown from 14 to 13.
    frames(100);
    EXPECT_EQ(byte(mode_countdown), 13);

    set(credits(1), 1);
    set(coin_event_10404c, 0x02);
    // This frame only sets the phase step back. The lists are laid out in the next one, in which
    // the coin event is already cleared and does not set it back again.
    attract_frame();
    EXPECT_EQ(byte(game_phase_step), 0);
    attract_frame();
    EXPECT_EQ(read_sprite_word(0x180100 + 0x04), attract_credit_entry(1, 0).words[1]);
    EXPECT_EQ(byte(mode_countdown), 14) << "the screen's time starts again";
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{attract_credit_jobs_full});
    EXPECT_EQ(step(), 1);
}

// Steps 2 to 9 each get a coin with leftovers in their phase and sequence bytes. All must land at
// the start of step 1, and the routine of the old step must not run any more in that frame.
TEST_F(attract_test, a_coin_sends_the_marked_steps_back_to_the_credit_screen)
{
    struct coin_case {
        uint8_t step, phase;
        const char* routine; // not run in the coin's frame
    };
    const coin_case cases[] = {
        {2, 0, ""},
        {3, 0, "run_story_sequence"},
        {4, 2, ""},
        {5, 4, "run_play_frame"},
        {6, 0, ""},
        {7, 5, "show_high_score_screen"},
        {8, 2, ""},
        {9, 2, ""},
    };
    for (const coin_case& c : cases) {
        // The recorded calls are dropped for each case, so a count of 0 speaks for that case
        // alone.
        reset_attract_stand_ins();
        enter(c.step, c.phase, 3);
        set(flow_substep, 2);
        set(sequence_step, 7);
        set(sequence_flag_106157, 0);
        set(mode_countdown, 1);
        set(port_1c0300_shadow, 0x7F);
        set(coin_event_10404c, 0x01);
        attract_frame();
        EXPECT_EQ(step(), 1) << int(c.step);
        EXPECT_EQ(byte(game_phase), 0) << int(c.step);
        EXPECT_EQ(byte(game_phase_step), 0) << int(c.step);
        EXPECT_EQ(byte(flow_substep), 0) << int(c.step);
        EXPECT_EQ(byte(sequence_step), 0) << int(c.step);
        // The shadow was set to 0x7F, so 0x0F can only come from a screen reset. The check leaves
        // out step 3.
        if (c.step != 3) {
            EXPECT_EQ(byte(port_1c0300_shadow), 0x0F) << int(c.step);
        }
        if (*c.routine) {
            EXPECT_EQ(attract_calls_of(c.routine), 0) << int(c.step);
        }
        // The logo screen sets this flag to 1 when it starts, as its own test shows, so a 0 after
        // step 8 means it was not entered.
        EXPECT_EQ(byte(sequence_flag_106157), 0) << "the logo screen did not run";
    }
}

// Player 4's coin stops the play phase before its routine is called. Four frames later the credit
// screen has laid out his list at 0x180300, while player 1's place stays empty.
TEST_F(attract_test, a_coin_during_the_demo_ends_it_and_shows_the_new_credit)
{
    enter(5, 4);
    set(credits(3), 1);
    set(coin_event_10404c, 0x08);
    attract_frame();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(attract_calls_of("run_play_frame"), 0);
    frames(4);
    EXPECT_EQ(byte(game_phase), 2);
    EXPECT_EQ(byte(game_phase_step), 1);
    EXPECT_EQ(read_sprite_word(0x180300 + 0x04), attract_credit_entry(3, 0).words[1]);
    EXPECT_EQ(read_sprite_word(0x180000 + 0x04), 0);
}

TEST_F(attract_test, input_recording_skips_the_story)
{
    enter(3);
    set(input_recording, 1);
    attract_stand_ins.story_frames = 10;
    attract_frame();
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(attract_calls_of("run_story_sequence"), 0);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1) << "the demo is set up";
}

TEST_F(attract_test, the_front_ends_shortcut_byte_shortens_the_sequence)
{
    set(front_end_flag_104160, 1);

    // Free play lays out every player's list; the second job list is left out.
    set(free_play_setting, 1);
    // Starts in the phase that lays out the lists. No player has credits here, so all four lists
    // can only come from the free play setting.
    enter(1, 2, 0);
    attract_frame();
    EXPECT_TRUE(take_attract_jobs().empty());
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(read_sprite_word(0x180000 + 0x100 * n + 0x04), attract_credit_entry(n, 0).words[1]) << n;

    // The title goes from the star zoom straight to its end.
    wait_and_clear_sprite_ram();
    enter(4, 2, 0);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 3);
    // In the ordinary sequence this countdown starts at 255; with 1 the very next frame ends the
    // title.
    EXPECT_EQ(byte(mode_countdown), 1);
    EXPECT_EQ(read_sprite_word(record(0) + 0x0C), 0) << "no stars";
    attract_frame();
    EXPECT_EQ(byte(game_phase), 4);
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{0x0007});

    // The logo screen is skipped.
    enter(8, 0);
    // Fills the range that leaving the logo screen clears. game_phase is spared because it must
    // still hold 0, the phase being tested.
    for (uint32_t a = mode_countdown; a < job_queue_write; ++a)
        if (a != game_phase)
            set(a, 0x5A);
    attract_frame();
    EXPECT_EQ(step(), 9);
    for (uint32_t a = mode_countdown; a < job_queue_write; ++a)
        EXPECT_EQ(byte(a), 0) << std::hex << a;
    EXPECT_TRUE(take_attract_jobs().empty());
}

// Runs the first two frames of each demo: one reads the record, the other rearranges the riders
// and joins the players. The joined bits agree with the lives: 0x05 goes with lives 3, 0, 4, 0 and
// 0x0A with 0, 5, 0, 6.
TEST_F(attract_test, the_demo_is_set_up_from_its_record)
{
    for (uint8_t demo = 0; demo < 2; ++demo) {
        const attract_demo_record& d = attract_demos[demo];
        enter(5, 0, 4);
        set(demo_number, demo);
        // Everything from here to the frame is leftover from a game. The checks below tell which
        // of these bytes the set-up clears and which it fills from the record.
        write_work_word(vblank_count, 0x1234);
        write_work_word(random_seed, 0x5555);
        set(players_starting, 9);
        set(player_stats + 0x0B, 19);
        set(stage_number + 0x10, 7);
        attract_frame();
        EXPECT_EQ(byte(stage_number), d.bytes[0]);
        EXPECT_EQ(byte(difficulty_rank), 0) << "game record cleared";
        EXPECT_EQ(byte(joined_players), d.bytes[1]);
        EXPECT_EQ(byte(players_to_start), d.bytes[1]);
        EXPECT_EQ(byte(game_started_104171), 1);
        EXPECT_EQ(byte(players_starting), 0);
        EXPECT_EQ(byte(player_stats + 0x0B), 0) << "player record cleared";
        for (uint32_t n = 0; n < 4; ++n) {
            EXPECT_EQ(byte(player_stats + 0x40 * n), d.bytes[2 + n]) << "lives " << n;
            EXPECT_EQ(byte(rider_of_player + n), d.bytes[6 + n]) << "rider " << n;
            // Each player's recording area is 0x400 bytes, and its first long points just behind
            // itself: player 2's pointer at +0x400 holds the address at +0x404.
            EXPECT_EQ(read_work_long(recording_pointers + 0x400 * n), recording_pointers + 4 + 0x400 * n);
            EXPECT_EQ(read_work_long(demo_stream_pointers + 4 * n), attract_demo_stream(demo, n)) << "stream " << n;
            EXPECT_EQ(byte(demo_countdowns + n), 1);
        }
        // The frame had raised the count to 0x1235 before the set-up ran. Both values end at 0, so
        // a demo starts from the same count and seed whatever came before it.
        EXPECT_EQ(read_work_word(vblank_count), 0);
        EXPECT_EQ(read_work_word(random_seed), 0);
        EXPECT_EQ(byte(game_phase), 1);
        EXPECT_EQ(byte(game_phase_step), 0);

        reset_attract_stand_ins();
        attract_frame();
        EXPECT_EQ(byte(game_phase), 2);
        // Neither record has its riders in this order (3, 2, 1, 0 and 1, 0, 3, 2), so the result
        // must have been written in this frame.
        for (uint8_t n = 0; n < 4; ++n)
            EXPECT_EQ(byte(rider_of_player + n), n) << "riders 1-4 in order";
        EXPECT_EQ(attract_calls_of("join_during_game"), 1);
    }
}

// Phases 2 to 7 each call one routine of the game, followed by the check for joining players.
// Phase 8 ends the demo, chooses the next one and moves to step 6.
TEST_F(attract_test, the_demo_runs_the_game_phases_and_its_end_alternates_the_demos)
{
    const char* routines[] = {"run_stage_intro", "run_stage_setup", "run_play_frame",
                              "run_stage_end", "run_all_players_out", "run_continue_and_game_over"};
    for (uint8_t phase = 2; phase <= 7; ++phase) {
        reset_attract_stand_ins();
        enter(5, phase);
        attract_frame();
        // Must stop the test on a mismatch, since the next two lines index the list.
        ASSERT_EQ(attract_stand_ins.calls.size(), 2u);
        EXPECT_EQ(attract_stand_ins.calls[0], routines[phase - 2]);
        EXPECT_EQ(attract_stand_ins.calls[1], "join_from_attract");
    }

    struct end_case {
        uint8_t demo, next;
    };
    // Demo 5 does not exist; it is followed by 0, so a stray number leads back to a real demo.
    for (end_case c : {end_case{0, 1}, end_case{1, 0}, end_case{5, 0}}) {
        enter(5, 8, 2);
        set(flow_substep, 3);
        set(sequence_step, 4);
        set(demo_number, c.demo);
        // The fill goes beyond lost_life_players on purpose: the clearing has to stop just before
        // that byte, and the bytes on both sides of the border are checked.
        for (uint32_t a = joined_players; a < continue_players; ++a)
            set(a, 0x0F);
        // Drops the sounds of earlier frames, so that the comparison holds only what the demo's
        // end queues.
        take_attract_sounds();
        attract_frame();
        EXPECT_EQ(byte(demo_number), c.next) << int(c.demo);
        EXPECT_EQ(take_attract_sounds(), std::vector<uint8_t>{0x00});
        for (uint32_t a = joined_players; a < lost_life_players; ++a)
            EXPECT_EQ(byte(a), 0) << std::hex << a;
        EXPECT_EQ(byte(lost_life_players), 0x0F) << "lost_life_players stays";
        EXPECT_EQ(step(), 6);
        EXPECT_EQ(byte(game_phase), 0);
        EXPECT_EQ(byte(game_phase_step), 0);
        EXPECT_EQ(byte(flow_substep), 0);
        EXPECT_EQ(byte(sequence_step), 0);
    }
}

// Unlike a coin, a join does not hold back the step's own routine: it runs once, and only then
// does the mode change to 2 with all step bytes cleared. Demo, high-score table and story are
// tried.
TEST_F(attract_test, a_join_starts_the_game_at_the_end_of_the_frame)
{
    struct join_case {
        uint8_t step, phase;
        const char* routine; // the step's routine, which still runs in the join's frame
    };
    const join_case cases[] = {
        {5, 4, "run_play_frame"},
        {5, 2, "run_stage_intro"},
        {7, 5, "show_high_score_screen"},
        {3, 0, "run_story_sequence"},
    };
    for (const join_case& c : cases) {
        reset_attract_stand_ins();
        enter(c.step, c.phase, 2);
        set(flow_substep, 0);
        set(game_mode, 1);
        // The mode is put back to 1 for each case, because the case before left it at 2.
        attract_stand_ins.join_mask = 0x02;
        take_attract_sounds();
        attract_frame();
        EXPECT_EQ(attract_calls_of(c.routine), 1) << c.routine;
        EXPECT_EQ(byte(game_mode), 2) << c.routine;
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(byte(game_phase), 0);
        EXPECT_EQ(byte(game_phase_step), 0);
        EXPECT_EQ(byte(flow_substep), 0);
        EXPECT_EQ(take_attract_sounds(), std::vector<uint8_t>{0x00});
    }

    // The test switch still wins after a join.
    enter(5, 4);
    set(game_mode, 1);
    attract_stand_ins.join_mask = 0x01;
    set(status_inputs, 0x80);
    // The join alone would leave mode 2, as in the cases above.
    attract_frame();
    EXPECT_EQ(byte(game_mode), 3);
}

// Follows the title from its cleared screen through the stars' approach, their 24 zoom steps and
// the title sprite to step 5. Each part begins by clearing phase_countdown, which the test dirties
// beforehand in two places.
TEST_F(attract_test, the_title_screen_and_its_star_zoom)
{
    enter(4);
    set(port_1c0300_shadow, 0xFF);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1) << "waits for the cleared layers";
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{0x0007});
    set(phase_countdown, 9);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 2);
    EXPECT_EQ(byte(port_1c0300_shadow), 0x0F);
    EXPECT_EQ(byte(phase_countdown), 0);
    EXPECT_EQ(palette_colour(0x140000), attract_palette_colour);

    attract_frame();
    EXPECT_EQ(read_sprite_word(record(0) + 0x0C), attract_left_star_x);
    EXPECT_EQ(read_sprite_word(record(1) + 0x0C), attract_right_star_x);
    EXPECT_EQ(byte(game_phase_step), 1);

    // The stars move 2 pixels a frame toward each other; the move that
    // starts at x 130 is the last.
    frames(10);
    EXPECT_EQ(read_sprite_word(record(0) + 0x0C), 130);
    EXPECT_EQ(read_sprite_word(record(1) + 0x0C), attract_right_star_x + 20);
    EXPECT_EQ(byte(game_phase_step), 1);
    set(phase_countdown, 7);
    frames(1);
    EXPECT_EQ(read_sprite_word(record(0) + 0x0C), 128);
    EXPECT_EQ(byte(game_phase_step), 2);
    EXPECT_EQ(byte(phase_countdown), 0);

    for (uint32_t i = 0; i < 24; ++i) {
        frames(1);
        uint16_t a = attract_star_x_step(i);
        uint16_t b = attract_star_y_step(i);
        // The product is divided as a whole and the fraction dropped. For i = 0, b is 0 and y is
        // 197; for i = 23, b is 69, 53 * 69 / 32 is 114 and y is 83.
        uint16_t y = uint16_t(197 - 53 * b / 32);
        // The stars fly apart evenly around x 256: the first step puts them at 254 and 258, the
        // last, with a = 47, at 162 and 350.
        EXPECT_EQ(read_sprite_word(record(0) + 0x0C), 256 - 2 * a) << i;
        EXPECT_EQ(read_sprite_word(record(1) + 0x0C), 256 + 2 * a) << i;
        for (uint32_t k = 0; k < 2; ++k) {
            EXPECT_EQ(read_sprite_word(record(k) + 0x08), y) << i;
            // The field at +0x14 follows the x step and the one at +0x10 the y step. The two steps
            // are equal only for i = 1, so exchanged fields would fail in every other round.
            EXPECT_EQ(read_sprite_word(record(k) + 0x14), attract_scale(a)) << i;
            EXPECT_EQ(read_sprite_word(record(k) + 0x10), attract_scale(b)) << i;
        }
        EXPECT_EQ(byte(game_phase_step), i < 23 ? 2 : 3) << i;
    }

    attract_frame();
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{attract_title_jobs});
    EXPECT_EQ(read_sprite_word(record(0) + 0x04), attract_title_code);
    EXPECT_EQ(palette_colour(attract_animated_colour), 0x7FFF);
    EXPECT_EQ(byte(game_phase), 3);
    EXPECT_EQ(byte(mode_countdown), 255);
    EXPECT_EQ(byte(phase_countdown), 0);
    EXPECT_EQ(byte(game_phase_step), 0);

    // Here the countdown moves in every frame, not every 64th as on the credit screen. After 254
    // frames 1 is left, and the next frame ends the phase.
    frames(254);
    EXPECT_EQ(byte(game_phase), 3);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 4);
    attract_frame();
    EXPECT_EQ(step(), 4) << "waits for the cleared layers";
    take_attract_jobs();
    attract_frame();
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(byte(game_phase), 0);
}

// Calls slide_logo directly, without the frame around it. The call that starts a stage sets
// flow_countdown, which is 24 for the first stage and 8 for the second, and the call that ends the
// second stage returns true.
TEST_F(attract_test, slide_logo_moves_the_logo_in_two_stages_then_clears_it)
{
    // A delay that has not run out holds the slide. The other two bytes are marks: one inside the
    // logo's record that must be cleared at the end, one in the next record that must survive.
    write_sprite_byte(record(0) + 0x17, 5);
    write_sprite_byte(record(0) + 0x40, 0x77);
    write_sprite_byte(record(1) + 0x02, 1);
    set(flow_countdown_low, 0);
    EXPECT_FALSE(slide_logo());
    EXPECT_EQ(read_sprite_word(record(0) + 0x78), 0) << "waits for the script's delay";
    EXPECT_EQ(byte(flow_countdown_low), 0);

    write_sprite_byte(record(0) + 0x17, 0);
    EXPECT_FALSE(slide_logo());
    EXPECT_EQ(read_sprite_word(record(0) + 0x7C), 0x00C0);
    EXPECT_EQ(read_sprite_word(record(0) + 0x7E), 0xFFFA);
    EXPECT_EQ(read_sprite_word(record(0) + 0x78), 0xFF58);
    EXPECT_EQ(byte(flow_countdown_low), 1);
    EXPECT_EQ(byte(flow_countdown), 24);

    // 23 calls use up all but the last frame of the first stage; the call after them starts the
    // second.
    for (int k = 0; k < 23; ++k)
        EXPECT_FALSE(slide_logo());
    EXPECT_EQ(read_sprite_word(record(0) + 0x78), 0xFF58);
    EXPECT_FALSE(slide_logo());
    EXPECT_EQ(read_sprite_word(record(0) + 0x7C), 0);
    EXPECT_EQ(read_sprite_word(record(0) + 0x7E), 0xFFF0);
    EXPECT_EQ(read_sprite_word(record(0) + 0x78), 0xFE80);
    EXPECT_EQ(byte(flow_countdown_low), 2);
    EXPECT_EQ(byte(flow_countdown), 8);

    for (int k = 0; k < 7; ++k)
        EXPECT_FALSE(slide_logo());
    // The mark is still there after seven of the eight calls, so the record is cleared only by the
    // last one.
    EXPECT_EQ(read_sprite_byte(record(0) + 0x40), 0x77);
    EXPECT_TRUE(slide_logo());
    for (uint32_t a = record(0); a < record(1); a += 4)
        EXPECT_EQ(read_sprite_long(a), 0u) << std::hex << a;
    EXPECT_EQ(read_sprite_byte(record(1) + 0x02), 1) << "the next record stays";
}

// Checks where each of the seven words goes. The fields do not follow the order of the words: word
// 2 goes to +0x18, behind the others.
TEST_F(attract_test, lay_out_sprite_list_fills_each_field_of_its_records)
{
    write_sprite_byte(0x180100 + 0x01, 0x77);
    lay_out_sprite_list(0x180100, attract_credit_list(1));
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t r = 0x180100 + 0x80 * k;
        attract_sprite_entry e = attract_credit_entry(1, k);
        // Entry 0 of player 2 has the word 0x4499, of which only 0x44 is kept.
        EXPECT_EQ(read_sprite_byte(r + 0x00), e.words[0] >> 8) << "the high byte of word 0";
        EXPECT_EQ(read_sprite_byte(r + 0x02), 0) << "no status";
        EXPECT_EQ(read_sprite_word(r + 0x04), e.words[1]);
        EXPECT_EQ(read_sprite_word(r + 0x18), e.words[2]);
        EXPECT_EQ(read_sprite_word(r + 0x08), e.words[3]);
        EXPECT_EQ(read_sprite_word(r + 0x0C), e.words[4]);
        EXPECT_EQ(read_sprite_word(r + 0x10), e.words[5]);
        EXPECT_EQ(read_sprite_word(r + 0x14), e.words[6]);
    }
    EXPECT_EQ(read_sprite_byte(0x180100 + 0x01), 0x77) << "the order byte stays";
    EXPECT_EQ(read_sprite_word(0x180200 + 0x04), 0) << "two entries, two records";

    lay_out_sprite_list_at_start(attract_credit_list(3));
    // Without a record argument the list goes to 0x180000; entry 0 of player 4 has x 50 + 180 =
    // 230.
    EXPECT_EQ(read_sprite_word(0x180000 + 0x0C), attract_credit_entry(3, 0).words[4]);
}

// Builds its own program, so it does without the fixture. The records at 0x183F00 and 0x183F80 are
// the last two; a third entry would be read at 0x0B701E, where this program holds no data.
TEST(attract_sprite_list, a_count_past_the_end_of_sprite_ram_stops_at_its_last_record)
{
    // Two entries are held and the count asks for 0x100; laid out from the
    // second last record, a third entry is never read.
    synthetic_program program = base_program();
    put_word(program, 0x0B7000, 0x0100);
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t w = 0; w < 7; ++w)
            put_word(program, 0x0B7002 + 14 * k + 2 * w, uint16_t(0x1100 * (k + 1) + w));
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    lay_out_sprite_list(0x183F00, 0x0B7000);
    EXPECT_EQ(read_sprite_word(0x183F00 + 0x04), 0x1101);
    EXPECT_EQ(read_sprite_word(0x183F80 + 0x04), 0x2201);
}

// Sets up four records by hand: a live one, a free one, the last scene record at 0x181C00 and the
// first one behind it. Only the two live scene records may be stepped, hence two calls of
// follow_scroll.
TEST_F(attract_test, step_scene_sprites_steps_only_the_live_scene_records)
{
    // Record 0: live, 2 frames to wait, moving right one pixel a frame.
    write_sprite_byte(record(0) + 0x02, 1);
    write_sprite_byte(record(0) + 0x17, 2);
    write_sprite_long(record(0) + 0x1C, 0x06FBF4);
    // This step has 8 fraction bits, so 0x0100 moves the position at +0x50 from 10 to 11 in one
    // frame.
    write_sprite_word(record(0) + 0x78, 0x0100);
    write_sprite_word(record(0) + 0x50, 10);
    write_sprite_byte(record(0) + 0x0F, 0x20);
    // Record 1: free.
    write_sprite_byte(record(1) + 0x17, 5);
    // The last scene record, due now; the first record of the player blocks.
    write_sprite_byte(0x181C00 + 0x02, 1);
    write_sprite_byte(0x181C00 + 0x17, 1);
    write_sprite_long(0x181C00 + 0x1C, 0x06FBF4);
    write_sprite_byte(0x181C80 + 0x02, 1);
    write_sprite_byte(0x181C80 + 0x17, 1);

    // The logo screen sets this frame table pointer when it starts; here that screen does not run.
    write_work_long(script_pointer_10615c, 0x06FC08);
    step_scene_sprites();
    EXPECT_EQ(attract_calls_of("follow_scroll"), 2);
    EXPECT_EQ(read_sprite_byte(record(0) + 0x17), 1);
    EXPECT_EQ(read_sprite_word(record(0) + 0x50), 11);
    EXPECT_EQ(read_sprite_word(record(0) + 0x0C), 11) << "screen x from the scale";
    // The byte 0x20 at +0x0F picks the scale, 0x4000 + 0x20 = 0x4020.
    EXPECT_EQ(read_sprite_word(record(0) + 0x10), attract_scale(0x20));
    EXPECT_EQ(read_sprite_byte(record(1) + 0x17), 5);
    EXPECT_EQ(read_sprite_byte(0x181C00 + 0x16), 0x80) << "the held entry read";
    EXPECT_EQ(read_sprite_byte(0x181C00 + 0x17), 0);
    EXPECT_EQ(read_sprite_byte(0x181C80 + 0x17), 1) << "player blocks are not scene sprites";

    step_scene_sprites();
    EXPECT_EQ(read_sprite_byte(record(0) + 0x16), 0x80);
    // The count is lowered before it is tested, so a held 0 wraps to 255 instead of coming due.
    EXPECT_EQ(read_sprite_byte(0x181C00 + 0x17), 255) << "a delay of 0 waits 256 frames";
}

// Runs step 8 from its cleared screen to step 9. sequence_step leads through the parts: clearing,
// palettes, backdrop and logo sprite, slide, picture script and a last hold of 150 frames.
TEST_F(attract_test, the_logo_screen_slides_the_logo_in_and_shows_its_picture)
{
    enter(8, 0);
    set(sequence_step, 3);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1);
    EXPECT_EQ(byte(sequence_step), 0);
    EXPECT_EQ(read_sprite_byte(record(7) + 1), 7) << "slots numbered";
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1) << "waits for the cleared layers";
    take_attract_jobs();
    frames(1);
    EXPECT_EQ(byte(game_phase), 2);

    write_sprite_byte(record(3) + 0x04, 0x12);
    attract_frame();
    EXPECT_EQ(byte(sequence_flag_106157), 1);
    EXPECT_EQ(read_work_long(script_pointer_10615c), 0x06FC08u);
    EXPECT_EQ(read_sprite_byte(record(3) + 0x04), 0) << "sprite RAM cleared";
    EXPECT_EQ(byte(sequence_step), 1);
    attract_frame();
    EXPECT_EQ(byte(sequence_step), 1) << "waits for the cleared layers";
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{0x0007});
    set(palette_step_counter, 3);
    frames(1);
    EXPECT_EQ(byte(sequence_step), 2);
    EXPECT_EQ(byte(palette_step_counter), 0);
    EXPECT_EQ(palette_colour(0x140000), attract_palette_colour);
    EXPECT_EQ(palette_colour(0x140C00), 0x7FFF) << "bank 0x140C00 white";

    set(flow_countdown_low, 5);
    frames(1);
    EXPECT_EQ(byte(sequence_step), 3);
    EXPECT_EQ(byte(flow_countdown_low), 0);
    // The backdrop's first and last cell. A row is 0x80 bytes and a cell 2, so 28 rows of 40 cells
    // end at +27 * 0x80 + 39 * 2; the two cells just outside are checked next.
    for (uint32_t cell : {0x601118u, 0x601118u + 27 * 0x80 + 39 * 2}) {
        EXPECT_EQ(bus_read_byte(cell), 0x00);
        EXPECT_EQ(bus_read_byte(cell + 1), 0x31);
    }
    EXPECT_NE(bus_read_byte(0x601118 + 40 * 2 + 1), 0x31) << "40 cells a row";
    EXPECT_NE(bus_read_byte(0x601118 + 28 * 0x80 + 1), 0x31) << "28 rows";
    EXPECT_EQ(read_sprite_word(record(0) + 0x04), attract_logo_code);
    EXPECT_EQ(read_sprite_byte(record(0) + 0x17), attract_logo_delay - 1) << "stepped in its first frame";

    // The script's delay runs out, then 24 and 8 frames of the slide.
    int sliding = frames_until([] { return byte(sequence_step) != 3; });
    // 19 frames of the delay are left, one call starts the slide, 24 more reach its second stage
    // and 8 more end it: 52 frames.
    EXPECT_EQ(sliding, attract_logo_delay - 1 + 1 + 24 + 8);
    EXPECT_EQ(read_sprite_byte(record(0) + 0x02), 0) << "the logo's record cleared";
    // The picture script was started in the same frame that ended the slide: step_picture_script
    // has stored the 3 frames and drawn the first picture.
    EXPECT_EQ(byte(picture_script_record + 1), attract_logo_picture_frames);
    EXPECT_EQ(bus_read_byte(0x602118 + 1), 0x41) << "the first picture";

    take_attract_sounds();
    int showing = frames_until([] { return byte(sequence_step) != 4; });
    EXPECT_EQ(showing, attract_logo_picture_frames);
    EXPECT_EQ(take_attract_sounds(), std::vector<uint8_t>{0x6A});
    EXPECT_EQ(byte(sequence_timer), 150);

    int holding = frames_until([] { return step() != 8; });
    EXPECT_EQ(holding, 150);
    EXPECT_EQ(byte(sequence_flag_106157), 0);
    EXPECT_EQ(step(), 9);
    for (uint32_t a = mode_countdown; a < job_queue_write; ++a)
        EXPECT_EQ(byte(a), 0) << std::hex << a;
}

TEST_F(attract_test, the_high_score_table_and_the_blank_step)
{
    enter(7, 0);
    attract_stand_ins.table_frames = 3;
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1) << "waits for the cleared layers";
    EXPECT_EQ(take_attract_jobs(), std::vector<uint16_t>{0x0007});
    frames(3);
    EXPECT_EQ(byte(game_phase), 4);
    set(pending_jobs, 1);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 4);
    take_attract_jobs();
    frames(1);
    EXPECT_EQ(byte(game_phase), 5);
    frames(1);
    EXPECT_EQ(attract_calls_of("show_high_score_screen"), 1);
    frames(3);
    EXPECT_EQ(attract_calls_of("scroll_high_score_table"), 3);
    EXPECT_EQ(byte(game_phase), 6);
    set(sequence_step, 4);
    frames(1);
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(byte(sequence_step), 0);

    // Step 9: the cleared screen, one frame, and the start again.
    enter(9, 0);
    set(sequence_step, 4);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1);
    attract_frame();
    EXPECT_EQ(byte(game_phase), 1);
    take_attract_jobs();
    attract_frame();
    EXPECT_EQ(byte(game_phase), 2);
    // A countdown of 1 makes the blank screen last a single frame.
    EXPECT_EQ(byte(mode_countdown), 1);
    attract_frame();
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(byte(game_phase), 0);
    EXPECT_EQ(byte(sequence_step), 0);
}

TEST_F(attract_test, the_sequence_runs_through_its_ten_steps_again_and_again)
{
    attract_stand_ins.intro_ends_demo = true;
    enter(0);
    std::vector<uint8_t> steps{step()};
    // 21 entries are two rounds of ten steps and the return to 0. The frame limit ends a sequence
    // that is stuck, and the comparison below then fails.
    for (int frame = 0; frame < 6000 && steps.size() < 21; ++frame) {
        // The frames of the story and of the table are set one step ahead, in every round, so that
        // they are in place when their step begins.
        if (step() == 2)
            attract_stand_ins.story_frames = 5;
        if (step() == 6)
            attract_stand_ins.table_frames = 5;
        frames(1);
        if (step() != steps.back())
            steps.push_back(step());
    }
    std::vector<uint8_t> expected;
    for (int round = 0; round < 2; ++round)
        for (uint8_t s = 0; s < 10; ++s)
            expected.push_back(s);
    expected.push_back(0);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(byte(demo_number), 0) << "demo 0, then demo 1";
    EXPECT_EQ(attract_calls_of("run_stage_intro"), 2);
    EXPECT_EQ(byte(game_mode), 1);
}
