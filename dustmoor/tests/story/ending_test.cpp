// The ending: the skip that shoot allows from the first credits page on, the
// credits pages, the rider groups and the last zoom; then the second round or
// the game-over screen.
#include "dustmoor/flow/ending.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/story.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/tests/story/story_test_support.h"

namespace {

// Puts the game directly into phase 8 and plays it frame by frame. Tests either run from the
// beginning or enter at a chosen step, and read the outcome from work RAM, sprite RAM, the tile
// cells and the recorded jobs.
struct ending_test : story_test {
    void start_ending()
    {
        start();
        set(game_mode, 2);
        set(game_in_progress, 1); // a game in progress
        set(game_phase, 8);
        jobs.clear();
    }
    // Jobs run after the state code, so what a step queues is done before the next frame's step
    // looks for it, unless a test sets pending_jobs by hand.
    void ending_frame()
    {
        run_ending_state();
        run_jobs();
    }
    // The step is checked before each frame, so no frame runs if the target is already reached.
    // The limit is an upper bound: arriving early also passes, and running out returns false.
    bool ending_until_step(uint8_t target, int limit = 2000)
    {
        for (int f = 0; f < limit && step() != target; ++f)
            ending_frame();
        return step() == target;
    }
    // A scene step of sub-step 2, with its timer.
    void at_scene_step(uint8_t scene_step, uint8_t frames)
    {
        set(flow_substep, 2);
        set(sequence_step, scene_step);
        set(sequence_timer, frames);
        // Entering in mid-sequence skips the earlier steps, so the pointer is supplied here.
        write_work_long(script_pointer_10615c, 0x06AFC0);
    }
    // A cell is one word, with the attribute in its even byte and the tile code in its odd byte.
    uint8_t code_at(uint32_t cell) const { return bus_read_byte(cell + 1); }
    uint8_t attribute_at(uint32_t cell) const { return bus_read_byte(cell); }
};

} // namespace

TEST_F(ending_test, shoot_skips_the_scenes_only_from_the_first_credits_page_on)
{
    start_ending();
    set(raw_inputs, 0x10); // player 1 holds shoot throughout
    int frames = 0;
    // The signal marks the point from which the skip is allowed. Until then sub-step 3, the skip's
    // result, must not appear although the button is down; the frame limit keeps the loop finite.
    while (byte(scene_signal_106185) == 0 && frames < 2000) {
        ending_frame();
        ++frames;
        ASSERT_LE(byte(flow_substep), 2) << "no skip before the first page, frame " << frames;
    }
    ASSERT_EQ(byte(scene_signal_106185), 1);
    EXPECT_EQ(step(), 17) << "set as the first page's fade ends";
    // Tile codes are the character minus 0x30, so 'A' (0x41) is drawn as 0x11.
    EXPECT_EQ(code_at(credits_cell(0, 0, 0)), 'A' - 0x30);
    EXPECT_EQ(attribute_at(credits_cell(0, 0, 0)), credits_colour(0));
    EXPECT_EQ(code_at(credits_cell(0, 1, 2)), 'E' - 0x30);
    EXPECT_EQ(attribute_at(credits_cell(0, 1, 2)), credits_colour(1));
    // The list holds everything queued since start_ending cleared it, so both the order and the
    // absence of extra jobs are checked.
    EXPECT_EQ(jobs, (std::vector<uint16_t>{0x0007, 0x1600, 0x0006, 0x1510, 0x1681, 0x1600, 0x0006, 0x1511, 0x1681}));
    // Reading the sounds empties the queue, so the check after the next frame sees just what the
    // skip queued.
    sounds();

    ending_frame();
    EXPECT_EQ(byte(flow_substep), 3) << "skipped at once";
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x00});
    EXPECT_EQ(step(), 17) << "the scene step did not run";
    for (int f = 0; f < 3; ++f)
        ending_frame();
    EXPECT_EQ(byte(game_phase_step), 1);
    // The skip must clear this whole stretch of work RAM, up to but not including job_queue_write,
    // so it is checked byte by byte.
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        EXPECT_EQ(byte(a), 0) << std::hex << a;
    EXPECT_EQ(jobs.back(), 0x0007);
}

TEST_F(ending_test, the_credits_pages_are_drawn_blanked_and_followed_to_the_list_end)
{
    start_ending();
    ASSERT_TRUE(ending_until_step(15));
    EXPECT_EQ(byte(sequence_timer), credits_wait_first);
    EXPECT_EQ(read_work_long(script_pointer_106158), 0x06AD7Au);
    // 0xFFFC is -4 as a signed word.
    EXPECT_EQ(read_sprite_word(0x180080 + 0x78), 0xFFFC);
    ASSERT_TRUE(ending_until_step(17));
    EXPECT_EQ(byte(sequence_timer), credits_stay_first) << "byte +5 of the page record";
    ASSERT_TRUE(ending_until_step(15));
    // Blanking replaces the code with 0x10 and leaves the attribute, which is why the colour check
    // on the next line still expects the page's colour.
    EXPECT_EQ(code_at(credits_cell(0, 0, 1)), 0x10) << "the first page blanked";
    EXPECT_EQ(attribute_at(credits_cell(0, 0, 1)), credits_colour(0));
    EXPECT_EQ(code_at(credits_cell(0, 1, 2)), 0x10);
    EXPECT_EQ(byte(sequence_timer), credits_wait_second);
    // 8 bytes past the first pointer: the list moves on by one page record, from 0x06AD7A to
    // 0x06AD82.
    EXPECT_EQ(read_work_long(script_pointer_106158), 0x06AD82u);
    ASSERT_TRUE(ending_until_step(16));
    EXPECT_EQ(code_at(credits_cell(1, 0, 0)), 'F' - 0x30);
    EXPECT_EQ(code_at(credits_cell(1, 1, 0)), 'H' - 0x30);
    EXPECT_EQ(code_at(credits_cell(1, 1, 1)), 0x10) << "'?' ends the block";
    ASSERT_TRUE(ending_until_step(19));
    EXPECT_EQ(byte(sequence_timer), 48) << "the list's end";
    // Cleared here so that the exact comparison below covers just the change to scene 18.
    jobs.clear();
    ASSERT_TRUE(ending_until_step(20, 48));
    EXPECT_EQ(scene(), 18);
    EXPECT_EQ(jobs, std::vector<uint16_t>{0x1600});
}

TEST_F(ending_test, a_credits_list_without_pages_goes_straight_to_its_end)
{
    start_ending();
    set(front_end_flag_104160, 1); // the front end's list
    at_scene_step(14, 0);
    // A marker value. An empty list must leave the pointer alone, and any write would replace it.
    write_work_long(script_pointer_106158, 0x12345678);
    ending_frame();
    EXPECT_EQ(step(), 19);
    EXPECT_EQ(byte(sequence_timer), 48);
    EXPECT_EQ(read_work_long(script_pointer_106158), 0x12345678u) << "no page to point at";
}

// The group is three records of 0x80 bytes, and the first one's height and speed decide for all
// three. At a speed above 48 the change is -2 below height 32 and -1 from 32 on; at 48 it is 0. A
// missing leader or a height of 15 changes nothing.
TEST_F(ending_test, a_rider_group_slows_down_and_vanishes_at_88)
{
    struct {
        const char* name;
        uint8_t present;
        uint16_t y, speed;
        uint16_t change; // +0x7E afterwards
        bool cleared;
    } cases[] = {
        {"absent", 0, 40, 100, 0x5555, false},  {"above 16", 1, 15, 100, 0x5555, false},
        {"slow", 1, 40, 48, 0x0000, false},     {"high", 1, 31, 49, 0xFFFE, false},
        {"low", 1, 32, 49, 0xFFFF, false},      {"at the line", 1, 88, 49, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_ending();
        // The fourth record, 0x180480, belongs to the next group and shows whether the clearing
        // goes too far. The marker 0x5555 tells a word left alone from one set to 0, as in the
        // "slow" case.
        for (uint32_t k = 0; k < 4; ++k) {
            uint32_t record = 0x180300 + 0x80 * k;
            write_sprite_byte(record, 1);
            write_sprite_word(record + 0x7E, 0x5555);
        }
        write_sprite_byte(0x180300, c.present);
        write_sprite_word(0x180300 + 0x54, c.y);
        write_sprite_word(0x180300 + 0x7C, c.speed);
        move_rider_group(0x180300);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(read_sprite_word(0x180300 + 0x80 * k + 0x7E), c.change) << k;
        EXPECT_EQ(read_sprite_byte(0x180380), c.cleared ? 0 : 1);
        EXPECT_EQ(read_sprite_byte(0x180480), 1) << "the next group stays";
    }
}

TEST_F(ending_test, the_groups_come_one_after_another_and_the_last_rider_grows)
{
    start_ending();
    at_scene_step(25, 1);
    ending_frame();
    ASSERT_EQ(step(), 26);
    EXPECT_EQ(byte(sequence_timer), 31);
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t record = 0x180300 + 0x80 * k;
        EXPECT_EQ(read_sprite_byte(record + 0x01), 7 + k);
        EXPECT_EQ(read_sprite_word(record + 0x7C), 208);
        EXPECT_EQ(read_sprite_byte(record + 0x0F), 0x20 - (88 - 20) / 4) << "scaled by its height";
    }

    // Step 28 waits for the last group to pass before its timer runs.
    at_scene_step(28, 1);
    write_sprite_byte(0x180480, 1);
    write_sprite_word(0x180480 + 0x54, 40);
    ending_frame();
    EXPECT_EQ(step(), 28);
    // The timer was set to 1, so a single counted frame would have ended the step. It still reads
    // 1 because the group is present.
    EXPECT_EQ(byte(sequence_timer), 1);
    write_sprite_byte(0x180480, 0);
    ending_frame();
    ASSERT_EQ(step(), 29);
    EXPECT_EQ(byte(sequence_timer), 255);
    EXPECT_EQ(read_sprite_byte(0x180300 + 0x02), 0) << "sprite RAM cleared";
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x02), 1);
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x0F), 4);
    // At both ends of the growth this word is 0x100 times the size byte: 4 gives 1024, and 0x20
    // gives 0x2000.
    EXPECT_EQ(read_sprite_word(0x180000 + 0x72), 1024);

    for (int f = 0; f < 4; ++f)
        ending_frame();
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x0F), 5);
    for (int f = 0; f < 200; ++f)
        ending_frame();
    EXPECT_EQ(read_sprite_byte(0x180000 + 0x0F), 0x20) << "grows to full size and stops";
    EXPECT_EQ(read_sprite_word(0x180000 + 0x72), 0x2000);
    EXPECT_EQ(byte(flow_substep), 2);
    // 4 + 200 + 51 frames make up the 255 of the timer. Sub-step 2 was still in force after 204,
    // long after the growth had stopped.
    for (int f = 0; f < 51; ++f)
        ending_frame();
    EXPECT_EQ(byte(flow_substep), 3) << "255 frames of the zoom";
}

// A new round starts in phase 2 unless second rounds are allowed and the round flag is already 8;
// then the phase stays 8 and the game-over screen follows. With second rounds not allowed the flag
// stays 0, so the rounds never run out.
TEST_F(ending_test, after_the_ending_a_second_round_or_the_end_of_the_game)
{
    struct {
        const char* name;
        uint8_t allowed, round;
        uint8_t phase, round_after;
    } cases[] = {
        {"first ending", 1, 0, 2, 8},
        {"second ending", 1, 8, 8, 8},
        {"endless rounds", 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_ending();
        set(second_round_allowed, c.allowed);
        set(round_flag_10430b, c.round);
        set(joined_players, 0x05);
        set(players_to_start, 0);
        // Filled with 3 so that a 0 afterwards can only come from the code under test.
        for (uint32_t a : {stage_number, stage_byte_104304, bonus_stages_played, players_out_104307, flow_countdown_low,
                           lost_life_players, active_players_10404d})
            set(a, 3);
        for (uint32_t n = 0; n < 4; ++n)
            set(player_stats + 0x40 * n, 2);
        set(game_phase_step, 1);
        // The first frame only moves the phase step from 1 to 2; the choice between the two
        // outcomes falls in the second. The sounds between them are dropped so that the later
        // checks see the second frame alone.
        ending_frame();
        EXPECT_EQ(byte(game_phase_step), 2);
        sounds();
        ending_frame();
        EXPECT_EQ(byte(game_phase), c.phase);
        EXPECT_EQ(byte(round_flag_10430b), c.round_after);
        if (c.phase == 2) {
            EXPECT_EQ(byte(game_phase_step), 0);
            EXPECT_EQ(byte(players_to_start), 0x05) << "the same players start";
            for (uint32_t a :
                 {stage_number, stage_byte_104304, bonus_stages_played, players_out_104307, flow_countdown_low})
                EXPECT_EQ(byte(a), 0) << std::hex << a;
            EXPECT_EQ(byte(player_stats), 2) << "lives kept";
            EXPECT_EQ(sounds(), std::vector<uint8_t>{0x00});
            // The remaining checks belong to the game-over screen and do not hold for a new round.
            continue;
        }
        EXPECT_EQ(byte(game_phase_step), 3);
        EXPECT_EQ(byte(phase_countdown), 240);
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(byte(player_stats + 0x40 * n), 0);
        EXPECT_EQ(byte(lost_life_players), 0);
        EXPECT_EQ(byte(active_players_10404d), 0);
        EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x00, 0x86}));
        EXPECT_EQ(jobs, std::vector<uint16_t>{0x0F41});
    }
}

TEST_F(ending_test, the_game_over_screen_ends_by_a_press_or_after_240_frames)
{
    for (bool press : {false, true}) {
        SCOPED_TRACE(press);
        start_ending();
        set(game_phase_step, 3);
        set(phase_countdown, 240);
        set(pending_jobs, 1);
        // 300 frames is more than the countdown of 240, so a countdown that ignored the pending
        // job would have left the screen by now.
        for (int f = 0; f < 300; ++f)
            ending_frame();
        EXPECT_EQ(byte(phase_countdown), 240) << "waits for the text job";
        set(pending_jobs, 0);
        int frames = 0;
        // A press is a bit set now and clear in the previous inputs. It is given in a byte other
        // than player 1's, so player 1 is not the only one who can end the screen.
        if (press) {
            set(raw_inputs + 2, 0x20);
            set(raw_inputs_previous + 2, 0x00);
        }
        sounds();
        while (byte(game_phase) == 8 && frames < 300) {
            ending_frame();
            ++frames;
        }
        // The two ways out differ in time alone: the phase, its step and the sound below are the
        // same for both.
        EXPECT_EQ(frames, press ? 1 : 240);
        EXPECT_EQ(byte(game_phase), 7);
        EXPECT_EQ(byte(game_phase_step), 6);
        EXPECT_EQ(byte(flow_substep), 0);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x00});
    }
}
