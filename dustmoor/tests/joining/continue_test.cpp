// The continue screen, its countdown, game over and the end of a game.
#include "dustmoor/flow/joining.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/joining/joining_test_support.h"

namespace {

// The priority chip's colour-base registers and the shadow level, as the
// board holds them (neither reads back through the bus).
uint8_t colour_base(uint32_t register_address) { return board.priority_registers[(register_address >> 1) & 15]; }
uint8_t shadow_level() { return board.shadow_level; }
uint8_t step() { return read_work_byte(game_phase_step); }

// Phase 7 of a game whose last player (player 2) ran out of lives.
struct continue_test : joining_test {
    // Runs the base fixture's set-up first, so that the writes below land on top of it. The step
    // is left as the base leaves it; tests that begin further on write game_phase_step themselves.
    void start()
    {
        joining_test::start();
        write_work_byte(game_in_progress, 1);
        write_work_byte(game_phase, 7);
        write_work_byte(continue_screen_active, 1);
        // One bit per player: 0x02 is player 2, whose helpers take the index 1, as in record_of(1)
        // and press(1).
        write_work_byte(continue_players, 0x02);
        write_work_byte(record_of(1) + 0x0B, 19);
        write_work_long(record_of(1) + 6, 0x00012340);
        // Not a multiple of 64 (1 & 63 is 1), so no flash starts in tests that leave this count
        // alone.
        write_work_byte(vblank_count_low, 0x01);
    }
    // The countdown itself: step 2, sub-step 0.
    void counting()
    {
        // Jumps straight to the state that the first test reaches after two calls: step 2,
        // sub-step 0, a countdown of 80 and 0x73 in the port shadow. phase_countdown is not
        // written here.
        start();
        write_work_byte(game_phase_step, 2);
        write_work_byte(flow_substep, 0);
        write_work_byte(flow_countdown, 80);
        write_work_byte(port_1c0300_shadow, 0x73);
    }
};

TEST_F(continue_test, the_screen_darkens_and_shows_its_bars)
{
    start();
    // The low bits must survive the darkening: 0x03 becomes 0x73, and bits 4 to 6 of that value
    // give the shadow level of 7 expected below.
    write_work_byte(port_1c0300_shadow, 0x03);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0FC3}));

    run_continue_and_game_over();
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(read_work_byte(flow_substep), 0);
    EXPECT_EQ(read_work_byte(phase_countdown), 20);
    EXPECT_EQ(read_work_byte(flow_countdown), 80);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x73);
    EXPECT_EQ(shadow_level(), 7) << "the darkest shadow level";
    // Samples two rows of each bar. A row is 128 bytes, so row 17 starts 2176 bytes after the
    // bar's first cell; the rows between are not checked.
    for (uint32_t bar = 0; bar < 3; ++bar)
        for (uint32_t row : {0u, 17u}) {
            EXPECT_EQ(attribute_at(bar_cell(bar) + 128 * row), 0xC1) << bar;
            EXPECT_EQ(code_at(bar_cell(bar) + 128 * row), 0xFD) << bar;
        }
}

// With game_in_progress at 0, step 1 moves on to phase 8 instead of setting up the countdown. The
// bytes written non-zero beforehand make their clearing visible.
TEST_F(continue_test, the_demo_goes_to_the_ending_instead)
{
    start();
    write_work_byte(game_in_progress, 0);
    write_work_byte(game_phase_step, 1);
    write_work_byte(lost_life_players, 0x01);
    write_work_byte(sequence_step, 5);
    write_work_byte(flow_countdown_low, 6);
    run_continue_and_game_over();
    EXPECT_EQ(read_work_byte(game_phase), 8);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(read_work_byte(lost_life_players), 0);
    EXPECT_EQ(read_work_byte(sequence_step), 0);
    EXPECT_EQ(read_work_byte(flow_countdown_low), 0);
}

// The colours follow the counter as it stood when the call began. Count 0x40 loads the counter but
// still shows 0x04; the next two calls find 2 and 1 and show the flash colours; the fourth finds 0
// and restores 0x04 and 0x25. The flash thus lasts two frames, starting one frame after the
// multiple of 64.
TEST_F(continue_test, the_screen_flashes_every_64_frames)
{
    counting();
    write_work_byte(vblank_count_low, 0x40);
    run_continue_and_game_over();
    EXPECT_EQ(colour_base(0x5C0713), 0x04) << "the counter was 0 this frame";
    EXPECT_EQ(read_work_byte(flash_counter), 2);

    write_work_byte(vblank_count_low, 0x41);
    run_continue_and_game_over();
    EXPECT_EQ(colour_base(0x5C0713), 0x0C);
    EXPECT_EQ(colour_base(0x5C0715), 0x36);
    EXPECT_EQ(read_work_byte(flash_counter), 1);

    write_work_byte(vblank_count_low, 0x42);
    run_continue_and_game_over();
    EXPECT_EQ(colour_base(0x5C0713), 0x0C);
    EXPECT_EQ(read_work_byte(flash_counter), 0);

    write_work_byte(vblank_count_low, 0x43);
    run_continue_and_game_over();
    EXPECT_EQ(colour_base(0x5C0713), 0x04);
    EXPECT_EQ(colour_base(0x5C0715), 0x25);
}

TEST_F(continue_test, the_flow_countdown_sounds_when_it_runs_out)
{
    counting();
    // Two calls from the end: 2 to 1 is silent, 1 to 0 queues 0x85. The sound belongs to that
    // change, not to the value 0, so the third call adds nothing to the queue.
    write_work_byte(flow_countdown, 2);
    run_continue_and_game_over();
    EXPECT_EQ(read_work_byte(flow_countdown), 1);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
    run_continue_and_game_over();
    EXPECT_EQ(read_work_byte(flow_countdown), 0);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x85}));
    run_continue_and_game_over();
    EXPECT_EQ(read_work_byte(flow_countdown), 0) << "stays out";
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x85}));
    EXPECT_EQ(step(), 2) << "the players' countdowns still run";
}

// Resuming takes two stages. The call that sees the press takes the player in, ends the screen and
// queues a job; a later call, once pending_jobs is 0, returns to phase 4 and queues the tune.
TEST_F(continue_test, a_continue_resumes_the_stage_with_its_tune)
{
    counting();
    write_work_byte(credits_of(1), 1);
    // A flash is under way when the button is pressed, so the continue has to put the normal
    // colours back itself.
    write_work_byte(flash_counter, 1);
    // Bits 0 to 2 are set, and only bit 2 may remain after the resume: 0x07 becomes 0x04.
    write_work_byte(stage_part_bits, 0x07);
    write_work_byte(current_tune_code, 0x2A);
    write_work_byte(stage_flag_104308, 1);
    write_work_byte(object_flag_104317, 1);
    write_work_byte(lost_life_players, 0x02);
    press(1);
    run_continue_and_game_over();

    EXPECT_EQ(read_work_byte(joined_players), 0x02);
    EXPECT_EQ(read_work_byte(continue_players), 0);
    EXPECT_EQ(lives_of(1), 3);
    EXPECT_EQ(read_work_long(record_of(1) + 6), 0x00012340u) << "the score is kept";
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(read_work_byte(flow_substep), 1);
    EXPECT_EQ(read_work_byte(pending_jobs), 1);
    EXPECT_EQ(read_work_byte(continue_screen_active), 0);
    EXPECT_EQ(read_work_byte(flow_countdown), 0);
    EXPECT_EQ(read_work_byte(flash_counter), 0);
    EXPECT_EQ(read_work_byte(phase_countdown), 0);
    EXPECT_EQ(colour_base(0x5C0713), 0x04);
    EXPECT_EQ(colour_base(0x5C0715), 0x25);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x03);
    EXPECT_EQ(shadow_level(), 0);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0001}));
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x00}));
    // Empties the queues so that the checks below see only what the later calls add.
    clear_queues();

    run_continue_and_game_over();
    EXPECT_EQ(step(), 2) << "waits for the layer to be cleared";
    EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{});

    // The queued job is not run in this test, so the test reports its completion by zeroing the
    // count.
    write_work_byte(pending_jobs, 0);
    run_continue_and_game_over();
    EXPECT_EQ(read_work_byte(game_phase), 4);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(read_work_byte(flow_substep), 0);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0200, 0x0601}));
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x2A}));
    EXPECT_EQ(read_work_byte(lost_life_players), 0);
    EXPECT_EQ(read_work_byte(stage_part_bits), 0x04);
    EXPECT_EQ(read_work_byte(stage_flag_104308), 0);
    EXPECT_EQ(read_work_byte(object_flag_104317), 0);
}

TEST_F(continue_test, a_stage_without_a_tune_resumes_silently)
{
    counting();
    // Enters at the resume stage with no tune code written by the test; the 0x2A of the test above
    // is what put a tune in the queue there.
    write_work_byte(flow_substep, 1);
    run_continue_and_game_over();
    EXPECT_EQ(read_work_byte(game_phase), 4);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
}

TEST_F(continue_test, when_every_countdown_is_out_the_game_is_over)
{
    counting();
    // No player is left to continue, which sends step 2 to the game-over steps even though
    // flow_countdown still stands at 80.
    write_work_byte(continue_players, 0);
    write_work_byte(flash_counter, 2);
    write_work_byte(flow_byte_104008, 0x05);
    // Marks byte 1 of all 128 slots, 0x80 bytes apart, so that a slot left without its number
    // would still read 0xEE.
    for (uint32_t slot = 0; slot < 128; ++slot)
        write_sprite_byte(0x180000 + 0x80 * slot + 0x01, 0xEE);
    write_sprite_byte(0x180000 + 0x80 * 5 + 0x20, 0x33);
    write_work_byte(colour_animation_slots + 1, 0x55); // a colour animation slot in use
    run_continue_and_game_over();

    EXPECT_EQ(step(), 3);
    // Read as a word, so the byte after the 0x05 must be 0 too.
    EXPECT_EQ(read_work_word(flow_byte_104008), 0);
    EXPECT_EQ(read_work_byte(continue_screen_active), 0);
    EXPECT_EQ(read_work_byte(flash_counter), 0);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x03);
    EXPECT_EQ(colour_base(0x5C0713), 0x04);
    EXPECT_EQ(read_work_byte(colour_animation_slots + 1), 0);
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x80 * 5 + 0x20), 0) << "sprite RAM cleared";
    // The numbering has to come after the clearing, which would otherwise wipe it: slot 5 reads 0
    // at offset 0x20 but 5 at offset 1.
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x80 * 5 + 0x01), 5) << "and the slots numbered";
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x80 * 127 + 0x01), 127);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0200, 0x0007}));
    EXPECT_EQ(read_work_byte(pending_jobs), 1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x00}));
}

TEST_F(continue_test, game_over_waits_for_the_layers_then_for_a_button_or_its_time)
{
    start();
    write_work_byte(continue_players, 0);
    write_work_byte(game_phase_step, 3);
    // One job outstanding holds step 3: the call must change neither the step nor the job queue.
    write_work_byte(pending_jobs, 1);
    write_work_byte(port_1c0300_shadow, 0x73);
    write_work_byte(lost_life_players, 0x02);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{});

    write_work_byte(pending_jobs, 0);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x03);
    EXPECT_EQ(shadow_level(), 0);
    EXPECT_EQ(read_work_byte(phase_countdown), 240);
    EXPECT_EQ(read_work_byte(lost_life_players), 0);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0F41}));
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x86}));
    clear_queues();

    // The screen stays 240 frames unless a button cuts it short.
    for (int frame = 0; frame < 239; ++frame)
        run_continue_and_game_over();
    // The call that loaded 240 did not count, so 239 calls leave 1 and the next one ends the
    // screen.
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(read_work_byte(phase_countdown), 1);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x00}));

    // Goes back to step 4 with 100 frames left, so that leaving it can only come from the button
    // and not from the time.
    write_work_byte(game_phase_step, 4);
    write_work_byte(phase_countdown, 100);
    hold(0);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 4) << "a held button";
    press(3);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 5) << "a new press of any player";

    run_continue_and_game_over();
    run_continue_and_game_over();
    EXPECT_EQ(step(), 7);
    // Fills the bytes from flow_byte_104008 up to, but not including, job_queue_write; the call in
    // step 7 must zero them all. The queue's write position lies outside both the fill and the
    // check.
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        write_work_byte(a, 0x11);
    run_continue_and_game_over();
    EXPECT_EQ(step(), 8);
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        EXPECT_EQ(read_work_byte(a), 0) << std::hex << a;
}

// Starts at the last stage, step 9 with sub-step 1, and fills the game's state with non-zero
// values, so each zero expected below has to come from the one call.
TEST_F(continue_test, the_end_of_the_game_goes_back_to_the_attract_high_scores)
{
    start();
    write_work_byte(game_mode, 2);
    write_work_byte(game_phase_step, 9);
    write_work_byte(flow_substep, 1);
    write_work_byte(joined_players, 0x01);
    write_work_byte(game_started_104171, 1);
    set_lives(0, 4);
    write_work_byte(record_of(0) + 0x20, 9);
    write_work_byte(stage_number, 5); // the stage
    write_work_byte(picture_script_record, 0x77);
    run_continue_and_game_over();

    EXPECT_EQ(read_work_byte(game_mode), 1);
    // A word read checks both bytes at once: the high one must be 0 and the low one 7.
    EXPECT_EQ(read_work_word(game_mode_step_word), 7);
    EXPECT_EQ(read_work_byte(game_phase), 0);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(read_work_byte(flow_substep), 0);
    EXPECT_EQ(read_work_byte(game_in_progress), 0);
    EXPECT_EQ(read_work_byte(joined_players), 0);
    EXPECT_EQ(read_work_byte(game_started_104171), 0);
    EXPECT_EQ(lives_of(0), 0);
    EXPECT_EQ(read_work_byte(record_of(0) + 0x20), 0);
    EXPECT_EQ(read_work_byte(stage_number), 0);
    EXPECT_EQ(read_work_byte(picture_script_record), 0) << "the scene memory";
}

} // namespace
