// The menu screens' input on a started board: each screen's rows, values and
// wraps, the back table, the time-out, the CONTROLS binding wait, the
// secret sequence, and the menu sounds and idle tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/menu_screens.h"
#include "extended/tests/row_colours.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "sound/program/sound_program.h"
#include "sound/z80_runtime.h"
#include "tests/support/board_fixture.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/queue_readers.h"

// Puts the board, the front end and the settings into one known state, for the tests here and in
// menu_texts_test.cpp, which declares it itself; it therefore stays outside the unnamed namespace.
// It returns void because the ASSERT macros need that. A failed load returns early with the rest
// undone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void start_menu_board()
{
    ASSERT_EQ(load_program(base_program()), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    give_rows_their_colours();
    // The limit lies outside front_end and settings and would outlast a test that lowers it, as
    // the window test below does.
    set_window_scale_limit(largest_window_scale);
    front_end = initial_front_end;
    settings = default_settings;
    // Fixed values on top of the defaults, so the tests start from the same difficulty and lives
    // whatever the defaults say.
    settings.difficulty = 3;
    settings.lives = 3;
}

namespace {

using sounds = std::vector<uint8_t>;

// Each test begins on the main menu with an empty sound queue. Some tests call SetUp again in a
// loop, so it has to restore whatever a case may have changed.
struct menus_test : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_menu_board());
        front_end.last_stereo = 1;
        sound_test_tune = 0;
        // The history of inputs is shared by the whole program. Entries left by an earlier test
        // could complete or spoil the secret sequence.
        std::fill(std::begin(code_input_history), std::end(code_input_history), 0);
        // Zeros also clear bit 7 in the channel records, so no channel counts as playing and none
        // holds back the idle tune.
        std::fill(z80_ram, z80_ram + z80_ram_size, 0);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_byte(game_mode, 1);
        set_front_end_state(state_menu);
    }
    // Goes straight to a screen and row, without the inputs that would lead there.
    static void at(int32_t state, int32_t cursor)
    {
        set_front_end_state(state);
        front_end.cursor = cursor;
    }
};

TEST_F(menus_test, main_menu_rows_with_and_without_velkor_code)
{
    // The cursor wraps over the rows listed: up from row 0 gives 4 without VELKOR CODE and 5 with
    // it. Row 4 is therefore EXIT in one list and VELKOR CODE in the other.
    struct {
        bool listed;
        int32_t cursor, flags;
        int32_t state, new_cursor;
        bool exit;
    } table[] = {
        {false, 0, menu_down, state_menu, 1, false},
        {false, 0, menu_up, state_menu, 4, false},      // wraps to EXIT
        {true, 0, menu_up, state_menu, 5, false},
        {false, 4, menu_down, state_menu, 0, false},
        {false, 1, menu_accept, state_bounty_hunt, 0, false},
        {false, 3, menu_press, state_options, 0, false},
        {false, 4, menu_accept, state_menu, 4, true},   // the fifth row is EXIT
        {true, 4, menu_accept, state_velkor_code, 0, false},
        {true, 5, menu_accept, state_menu, 5, true},
        {false, 2, menu_back, state_menu, 2, false},    // back does nothing here
        {false, 1, menu_right, state_menu, 1, false},   // nor a step
    };
    for (auto t : table) {
        // Starts afresh for each case, because exit_chosen or a changed screen would carry over
        // into the next.
        SetUp();
        settings.velkor_code = t.listed;
        front_end.cursor = t.cursor;
        handle_menu_input(t.flags);
        EXPECT_EQ(front_end.state, t.state) << t.cursor << " " << t.flags;
        EXPECT_EQ(front_end.cursor, t.new_cursor) << t.cursor << " " << t.flags;
        EXPECT_EQ(front_end.exit_chosen != 0, t.exit) << t.cursor << " " << t.flags;
    }
    // ARCADE and a BOUNTY HUNT mode start the rider choice with their mode.
    at(state_menu, 0);
    // Both are set to something else first, so the checks show that ARCADE itself puts them back.
    front_end.velkor_code_game = 1;
    front_end.bounty_mode = mode_boss_rush;
    handle_menu_input(menu_accept);
    EXPECT_EQ(front_end.bounty_mode, mode_arcade);
    EXPECT_EQ(front_end.velkor_code_game, 0);
    at(state_bounty_hunt, 2);
    handle_menu_input(menu_press);
    EXPECT_EQ(front_end.bounty_mode, mode_bonus_stages);
    at(state_bounty_hunt, 4);
    handle_menu_input(menu_accept);
    EXPECT_EQ(front_end.state, state_menu);
    EXPECT_EQ(front_end.cursor, 1);
}

TEST_F(menus_test, back_goes_to_the_parent_screen)
{
    // The cursor expected on the parent is the row that opens the screen left. Leaving SOUND TEST
    // also sends code 0, the same as its STOP row.
    struct { int32_t from, to, cursor; sounds pushed; } table[] = {
        {state_bounty_hunt, state_menu, 1, {}},   {state_options, state_menu, 3, {}},
        {state_controls, state_options, 0, {}},   {state_video, state_options, 4, {}},
        {state_sound, state_options, 5, {}},      {state_velkor_code, state_menu, 4, {}},
        {state_sound_test, state_sound, 3, {0}},
    };
    for (auto& t : table) {
        at(t.from, 2);
        take_queued_sounds();
        // Accept is pressed along with back to show that back wins; accept alone would act on row
        // 2.
        handle_menu_input(menu_back | menu_accept);
        EXPECT_EQ(front_end.state, t.to) << t.from;
        EXPECT_EQ(front_end.cursor, t.cursor) << t.from;
        EXPECT_EQ(take_queued_sounds(), t.pushed) << t.from;
    }
}

TEST_F(menus_test, back_rows_leave_only_when_chosen)
{
    // Each screen's BACK row: a step stays on the screen, accept or shoot
    // leaves to the parent with its cursor.
    struct { int32_t state, back_row, parent, parent_cursor; } screens[] = {
        {state_bounty_hunt, 4, state_menu, 1}, {state_options, 7, state_menu, 3},
        {state_controls, 11, state_options, 0}, {state_video, 8, state_options, 4},
        {state_sound, 4, state_options, 5},
    };
    struct { int32_t flags; bool leaves; } presses[] = {
        {menu_left, false}, {menu_right, false}, {menu_accept, true}, {menu_press, true},
    };
    for (auto& s : screens) {
        for (auto& p : presses) {
            at(s.state, s.back_row);
            // Cleared for each press, so the last check shows that neither staying on BACK nor
            // leaving by it marks the settings as changed.
            settings.settings_dirty = 0;
            handle_menu_input(p.flags);
            EXPECT_EQ(front_end.state, p.leaves ? s.parent : s.state) << s.state << " flags " << p.flags;
            EXPECT_EQ(front_end.cursor, p.leaves ? s.parent_cursor : s.back_row) << s.state << " flags " << p.flags;
            EXPECT_EQ(settings.settings_dirty, 0) << s.state << " flags " << p.flags;
        }
    }
}

// A value row: the screen and row, the flags, the setting read and its
// value before and after.
struct value_case {
    const char* what;
    int32_t state, row, flags;
    // Points at an int32_t, so settings of other widths do not fit this table; the on/off rows are
    // tried separately after the loop.
    int32_t* field;
    int32_t before, after;
};

TEST_F(menus_test, values_step_and_wrap_and_mark_the_settings)
{
    // Accept and shoot step upwards as right does. The cases sit at the ends of the ranges: lives
    // run from 1 to 9, so right from 9 gives 1, while continues go one past 9, to 10 for
    // unlimited, before returning to 0.
    value_case table[] = {
        {"difficulty left", state_options, 1, menu_left, &settings.difficulty, 0, 7},
        {"difficulty chosen", state_options, 1, menu_accept, &settings.difficulty, 7, 0},
        {"lives right", state_options, 2, menu_right, &settings.lives, 9, 1},
        {"lives left", state_options, 2, menu_left, &settings.lives, 1, 9},
        {"continues to unlimited", state_options, 3, menu_right, &settings.continues, 9, 10},
        {"continues wrap", state_options, 3, menu_press, &settings.continues, 10, 0},
        {"coins", state_options, 6, menu_right, &settings.coins, 0, 1},
        {"window", state_video, 0, menu_left, &settings.window_scale, 1, 6},
        {"window up", state_video, 0, menu_right, &settings.window_scale, 6, 1},
        {"pixels", state_video, 2, menu_left, &settings.pixels, 0, 3},
        {"volume", state_sound, 1, menu_right, &settings.volume, 10, 0},
    };
    for (auto& t : table) {
        at(t.state, t.row);
        *t.field = t.before;
        // Cleared first, so the 1 expected below comes from this step.
        settings.settings_dirty = 0;
        handle_menu_input(t.flags);
        EXPECT_EQ(*t.field, t.after) << t.what;
        EXPECT_EQ(settings.settings_dirty, 1) << t.what;
        EXPECT_EQ(front_end.state, t.state) << t.what;
    }
    // Toggles, and the push into the game's work RAM at once.
    at(state_sound, 0);
    // A toggle has two values, so left turns 1 into 0 just as right would. The game's own byte
    // must follow within the same call, with no later step to copy it.
    settings.demo_sound = 1;
    handle_menu_input(menu_left);
    EXPECT_EQ(settings.demo_sound, 0);
    EXPECT_EQ(read_work_byte(demo_sound_enabled), 0);
    at(state_video, 7);
    handle_menu_input(menu_accept);
    EXPECT_EQ(settings.screen, 1);
    EXPECT_EQ(read_work_byte(live_flip_setting), 1);
    // Rows that open screens change nothing.
    settings.settings_dirty = 0;
    // Row 4 opens VIDEO. A sideways step on it does nothing, accept enters, and neither marks the
    // settings.
    at(state_options, 4);
    handle_menu_input(menu_right);
    EXPECT_EQ(front_end.state, state_options);
    handle_menu_input(menu_accept);
    EXPECT_EQ(front_end.state, state_video);
    EXPECT_EQ(settings.settings_dirty, 0);
}

TEST_F(menus_test, window_steps_within_the_largest_scale_that_fits)
{
    // The setting, the largest that fits, the press, the setting after.
    struct { int32_t setting, largest, flags, after; } table[] = {
        {6, 4, menu_right, 1}, // X4 shown: on from there, wrapping at the largest
        {6, 4, menu_left, 3},
        {5, 4, menu_accept, 1},
        {4, 4, menu_right, 1},
        {1, 4, menu_left, 4},
        {2, 4, menu_right, 3},
        {1, 1, menu_right, 1},
        {6, 6, menu_right, 1}, // everything fits
        {1, 6, menu_left, 6},
    };
    for (auto t : table) {
        SCOPED_TRACE(std::to_string(t.setting) + " of " + std::to_string(t.largest) + " flags " +
                     std::to_string(t.flags));
        at(state_video, 0);
        set_window_scale_limit(t.largest);
        settings.window_scale = t.setting;
        EXPECT_EQ(shown_window_scale(), std::min(t.setting, t.largest));
        // The limit changes what is shown and leaves the stored value alone until a step writes a
        // new one.
        EXPECT_EQ(settings.window_scale, t.setting) << "the setting kept until WINDOW is changed";
        handle_menu_input(t.flags);
        EXPECT_EQ(settings.window_scale, t.after);
    }
}

TEST_F(menus_test, wide_steps_in_its_own_order)
{
    // auto 4, off 0, 16:10 3, 16:9 1, 20:9 2.
    struct { int32_t from, right, left; } table[] = {{4, 0, 2}, {0, 3, 4}, {3, 1, 0}, {1, 2, 3}, {2, 4, 1}};
    for (auto t : table) {
        at(state_video, 4);
        settings.wide = t.from;
        handle_menu_input(menu_right);
        EXPECT_EQ(settings.wide, t.right) << t.from;
        // Right has already changed the value. From 3 it became 1, and left has to start at 3
        // again to give 0.
        settings.wide = t.from;
        handle_menu_input(menu_left);
        EXPECT_EQ(settings.wide, t.left) << t.from;
    }
}

TEST_F(menus_test, the_main_menu_times_out_after_1776_idle_frames)
{
    // These 1000 frames would run out the time early if the press after them did not restart the
    // count, since 1000 + 776 already makes 1776.
    for (int k = 0; k < 1000; ++k)
        handle_menu_input(0);
    handle_menu_input(menu_down); // restarts the count
    // One frame short of the limit. The call after the check is the 1776th.
    for (int k = 0; k < 1775; ++k)
        handle_menu_input(0);
    EXPECT_EQ(front_end.state, state_menu);
    // A value other than 0 shows that entering the attract state resets the step.
    write_work_byte(game_mode_step, 7);
    handle_menu_input(0);
    EXPECT_EQ(front_end.state, state_attract);
    EXPECT_EQ(read_work_byte(game_mode_step), 0);
}

TEST_F(menus_test, controls_binding_waits_gives_up_and_holds_input_off)
{
    // Cursor row 3 is control 2, as row 0 is PLAYER. The frame count starts at 50 to show that
    // beginning a wait sets it to 0, so the whole waiting time counts from the press.
    at(state_controls, 3);
    front_end.frames_in_state = 50;
    handle_menu_input(menu_press);
    EXPECT_EQ(front_end.binding_row, 2) << "LEFT waits for its key";
    EXPECT_EQ(front_end.frames_in_state, 0u);
    EXPECT_EQ(control_being_bound(), 2);
    handle_menu_input(menu_down | menu_back);
    EXPECT_EQ(front_end.cursor, 3) << "input is ignored while it waits";
    EXPECT_EQ(front_end.state, state_controls);
    // The count is set by hand around the limit: at 300 the wait goes on, at 301 it is given up.
    front_end.frames_in_state = 300;
    handle_menu_input(0);
    EXPECT_EQ(front_end.binding_row, 2);
    front_end.frames_in_state = 301;
    handle_menu_input(0);
    EXPECT_EQ(front_end.binding_row, -1) << "given up";

    // A binding the host ends holds menu input off for 10 frames.
    handle_menu_input(menu_accept);
    // Giving up does not hold input off: the very next accept starts the wait again.
    ASSERT_EQ(front_end.binding_row, 2);
    end_control_binding();
    EXPECT_EQ(control_being_bound(), -1);
    // The ten held frames ignore down, and the eleventh moves the cursor from 3 to 4.
    for (int k = 0; k < 10; ++k)
        handle_menu_input(menu_down);
    EXPECT_EQ(front_end.cursor, 3);
    handle_menu_input(menu_down);
    EXPECT_EQ(front_end.cursor, 4);

    // PLAYER, AUTO SHOOT and DEFAULTS.
    at(state_controls, 0);
    // Left from player 0 wraps to 3. AUTO SHOOT and DEFAULTS below then act on that player's
    // entry.
    handle_menu_input(menu_left);
    EXPECT_EQ(front_end.controls_player, 3);
    EXPECT_EQ(controls_screen_player(), 3);
    at(state_controls, 9);
    handle_menu_input(menu_accept);
    EXPECT_EQ(settings.auto_shoot[3], 1);
    EXPECT_EQ(settings.settings_dirty, 1);
    at(state_controls, 10);
    handle_menu_input(menu_right);
    EXPECT_FALSE(take_defaults_request()) << "DEFAULTS acts only when chosen";
    handle_menu_input(menu_press);
    EXPECT_EQ(settings.auto_shoot[3], 0);
    // Taking the request clears it, so the host sees it once.
    EXPECT_TRUE(take_defaults_request());
    EXPECT_FALSE(take_defaults_request());

    int x = 0, y = 0;
    // The row here counts controls, not cursor rows: 0 to 7 are valid, and control 7 lies at 52 +
    // 112 = 164. Row 8 is refused, and so is any row asked for on another screen.
    EXPECT_TRUE(controls_row_position(7, &x, &y));
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 52 + 16 * 7);
    EXPECT_FALSE(controls_row_position(8, &x, &y));
    at(state_options, 0);
    EXPECT_FALSE(controls_row_position(0, &x, &y));
    // A wait left set after the screen has changed must not be reported to the host.
    front_end.binding_row = 1;
    EXPECT_EQ(control_being_bound(), -1) << "only on the CONTROLS screen";
}

TEST_F(menus_test, the_secret_sequence_opens_velkor_code)
{
    // The sequence stores codes and the menu takes flags: code n is flag 1 << (n - 1), so code 5
    // is flag 16.
    std::vector<int32_t> flags;
    for (uint8_t code : velkor_code_sequence)
        flags.push_back(1 << (code - 1));
    // A two-flag frame is a wrong input.
    for (size_t k = 0; k + 1 < flags.size(); ++k)
        handle_menu_input(flags[k]);
    // Stands between the next-to-last input and the last, so the last no longer follows directly
    // on the others.
    handle_menu_input(menu_up | menu_down);
    handle_menu_input(flags.back());
    EXPECT_EQ(front_end.state, state_menu) << "the two-flag frame broke it";
    // Clears the history of the failed try, and the settings as well, before the sequence is
    // entered properly.
    SetUp();
    take_queued_sounds();
    for (size_t k = 0; k < flags.size(); ++k) {
        handle_menu_input(0); // empty frames are not recorded
        // Once VELKOR CODE has opened, a further flag would act on that screen, so none is sent
        // after the main menu is left.
        if (front_end.state == state_menu)
            handle_menu_input(flags[k]);
    }
    EXPECT_EQ(front_end.state, state_velkor_code);
    EXPECT_EQ(settings.velkor_code, 1);
    EXPECT_EQ(settings.settings_dirty, 1);
    EXPECT_EQ(take_queued_sounds(), sounds{1});
}

// Works on match_input_sequence directly, so the recorded history can be checked without the menu
// reacting to the inputs.
TEST_F(menus_test, a_two_flag_frame_breaks_the_sequence)
{
    for (size_t k = 0; k + 1 < code_sequence_length; ++k)
        EXPECT_FALSE(match_input_sequence(1 << (velkor_code_sequence[k] - 1)));
    EXPECT_FALSE(match_input_sequence(menu_left | menu_right));
    // The newest input stands at the end of the history. Two flags at once are stored as 0xFF,
    // which matches no single input, so the right last input after it still fails.
    EXPECT_EQ(code_input_history[code_sequence_length - 1], 0xFF);
    EXPECT_FALSE(match_input_sequence(1 << (velkor_code_sequence[code_sequence_length - 1] - 1)));
    for (uint8_t code : velkor_code_sequence)
        match_input_sequence(1 << (code - 1));
    // Clearing on a match means a new match needs the whole sequence again.
    EXPECT_EQ(code_input_history[0], 0) << "the history is cleared once it matched";
    // The exception to the 0xFF rule: shoot pressed together with accept is stored as code 5.
    match_input_sequence(menu_press | menu_accept);
    EXPECT_EQ(code_input_history[code_sequence_length - 1], 5) << "shoot with accept counts as shoot";
}

TEST_F(menus_test, velkor_code_shoot_steps_and_starts_only_on_start)
{
    // Row 0 is the stage. Shoot steps it from 0 to 1, and two lefts go back through 0 to the last,
    // 9.
    at(state_velkor_code, 0);
    handle_menu_input(menu_press);
    EXPECT_EQ(front_end.code_stage, 1) << "shoot steps the stage";
    EXPECT_EQ(front_end.velkor_code_game, 0);
    handle_menu_input(menu_left);
    handle_menu_input(menu_left);
    EXPECT_EQ(front_end.code_stage, 9);
    at(state_velkor_code, 4);
    // Left from 0 wraps to 4, so the value runs from 0 to 4. The rider choice takes 3 as rider
    // index 2.
    handle_menu_input(menu_left);
    EXPECT_EQ(front_end.code_same_rider, 4);
    at(state_velkor_code, 2);
    handle_menu_input(menu_right);
    EXPECT_EQ(front_end.code_invincible, 1);
    EXPECT_EQ(settings.settings_dirty, 0) << "the code's options are no settings";
    at(state_velkor_code, 5);
    handle_menu_input(menu_press);
    EXPECT_EQ(front_end.velkor_code_game, 1);
    front_end.velkor_code_game = 0;
    // Row 1 holds a value that shoot or a step would change. Accept starts the game instead, and
    // the check on the lives shows that it left the value alone.
    at(state_velkor_code, 1);
    handle_menu_input(menu_accept);
    EXPECT_EQ(front_end.velkor_code_game, 1) << "accept starts from any row";
    EXPECT_EQ(front_end.code_infinite_lives, 0);
    at(state_velkor_code, 6);
    handle_menu_input(menu_press);
    EXPECT_EQ(front_end.state, state_menu);
    EXPECT_EQ(front_end.cursor, 4);
}

TEST_F(menus_test, sound_test_plays_tunes_and_effects)
{
    // The cases form one run: each starts from the tune and effect the case before left. Tune 0
    // steps left to 24, whose code is 151. An effect is sent as its number plus one, 37 as code
    // 38.
    struct { int32_t row, flags; int32_t tune, effect; sounds pushed; } table[] = {
        {0, menu_left, 24, 36, {}},
        {0, menu_accept, 24, 36, {0, 151}},
        {0, menu_right, 0, 36, {}},
        {1, menu_right, 0, 37, {}},
        {1, menu_press, 0, 37, {38}},
        {2, menu_accept, 0, 37, {0}},
    };
    at(state_sound_test, 0);
    for (auto& t : table) {
        front_end.cursor = t.row;
        take_queued_sounds();
        // Uses run_menu_frame because menu sound 37 comes from there on other screens; here a step
        // must queue nothing.
        run_menu_frame(t.flags);
        EXPECT_EQ(sound_test_tune, t.tune) << t.row << " " << t.flags;
        EXPECT_EQ(front_end.sound_test_effect, t.effect) << t.row << " " << t.flags;
        EXPECT_EQ(take_queued_sounds(), t.pushed) << "no menu sound on SOUND TEST, " << t.row;
    }
    front_end.sound_test_effect = 0;
    // The last case left the cursor on row 2, so up reaches row 1. Left from effect 0 then wraps
    // to 112.
    handle_menu_input(menu_up); // from STOP to EFFECT
    handle_menu_input(menu_left);
    EXPECT_EQ(front_end.sound_test_effect, 112);
    at(state_sound_test, 3);
    take_queued_sounds();
    handle_menu_input(menu_press);
    EXPECT_EQ(front_end.state, state_sound);
    EXPECT_EQ(front_end.cursor, 3);
    EXPECT_EQ(take_queued_sounds(), sounds{0});
}

TEST_F(menus_test, menu_sounds_and_the_idle_tune)
{
    front_end.idle_tune_started = 1;
    // A step or a changed value gives sound 37, and two of them in one frame still give it once.
    // Entering a screen and a frame without input are silent.
    struct { int32_t state, cursor, flags; sounds pushed; } table[] = {
        {state_menu, 0, menu_down, {37}},
        {state_options, 2, menu_right, {37}},          // a value change
        {state_options, 2, menu_up | menu_right, {37}}, // both at once: once
        {state_options, 0, menu_accept, {}},           // entering another screen
        {state_options, 2, 0, {}},
    };
    for (auto& t : table) {
        at(t.state, t.cursor);
        // With the flag at 1 the idle tune counts as started, so its codes do not mix with the
        // menu sounds.
        front_end.idle_tune_started = 1;
        take_queued_sounds();
        run_menu_frame(t.flags);
        EXPECT_EQ(take_queued_sounds(), t.pushed) << t.state << " " << t.flags;
    }

    at(state_menu, 0);
    front_end.idle_tune_started = 0;
    take_queued_sounds();
    run_menu_frame(0);
    EXPECT_EQ(take_queued_sounds(), (sounds{0, 147}));
    // pcm_record gives an address on the Z80's side; z80_ram begins at 0xF000, hence the
    // subtraction. Byte 1 with bit 7 set marks the channel as playing.
    z80_ram[pcm_record(3) + 1 - 0xF000] = 0x80; // the last channel plays
    // Longer than the 30 frames the tune waits at least, so only the playing channel can be
    // holding it back.
    for (int k = 0; k < 40; ++k)
        run_menu_frame(0);
    EXPECT_EQ(take_queued_sounds(), sounds{}) << "a channel still plays";
    // Clears bit 7 and sets the rest. The wait has long passed, so the tune starts in the next
    // frame.
    z80_ram[pcm_record(3) + 1 - 0xF000] = 0x7F;
    run_menu_frame(0);
    EXPECT_EQ(take_queued_sounds(), (sounds{0, 147}));
    // A new start begins a new wait: thirty frames stay silent and the thirty-first plays.
    for (int k = 0; k < 30; ++k)
        run_menu_frame(0);
    EXPECT_EQ(take_queued_sounds(), sounds{}) << "not before 30 frames";
    run_menu_frame(0);
    EXPECT_EQ(take_queued_sounds(), (sounds{0, 147}));
    // SOUND TEST clears the flag, so the idle tune counts as not started.
    at(state_sound_test, 0);
    run_menu_frame(0);
    EXPECT_EQ(front_end.idle_tune_started, 0);
}

TEST_F(menus_test, settings_hash_sees_every_value_but_not_the_names_tail)
{
    uint32_t base = settings_hash();
    // Each change must differ from what SetUp leaves, or the hash would rightly stay the same.
    // Some are in front_end, since the hash covers menu choices outside the settings too.
    std::vector<void (*)()> changes = {
        [] { settings.window_scale = 4; }, [] { settings.full_screen = 1; }, [] { settings.wide = 0; },
        [] { settings.auto_shoot[2] = 1; }, [] { settings.menu_screen = 2; }, [] { settings.name[0] = 'A'; },
        [] { front_end.code_stage = 3; },  [] { front_end.code_same_rider = 2; },
        [] { front_end.controls_player = 1; },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        // Undoes the change before, so each hash differs from the base by one value.
        SetUp();
        changes[k]();
        EXPECT_NE(settings_hash(), base) << k;
    }
    SetUp();
    settings.name[0] = 'A';
    uint32_t named = settings_hash();
    // The name has one letter and ends at index 1, so index 5 lies behind its end and must not
    // count.
    settings.name[5] = 'Z';
    EXPECT_EQ(settings_hash(), named) << "bytes after the end mark";
}

TEST_F(menus_test, return_to_menu_places_the_cursor)
{
    set_front_end_state(state_rider_choice);
    // A game started from VELKOR CODE returns to that row, 4; any other returns to row 0.
    front_end.velkor_code_game = 1;
    return_to_menu();
    EXPECT_EQ(front_end.state, state_menu);
    EXPECT_EQ(front_end.cursor, 4);
    set_front_end_state(state_rider_choice);
    front_end.velkor_code_game = 0;
    return_to_menu();
    EXPECT_EQ(front_end.cursor, 0);
}

} // namespace

#include "extended/input_routing.h"
#include "extended/rider_choice.h"

namespace {

// Builds on the menu board: player 1 is in the rider choice with his cursor on rider 0, and the
// work RAM says the game shows its rider-select picture.
struct rider_choice_test : menus_test {
    void SetUp() override
    {
        // Must come first, as it resets the front end that start_rider_choice then changes.
        menus_test::SetUp();
        start_rider_choice(0);
        show_rider_select();
    }
    // The choice takes input only while these bytes say so; a test below sets the phase step to 0
    // and the cursors stop.
    static void show_rider_select()
    {
        write_work_byte(game_mode, 1);
        write_work_byte(game_mode_step, 1);
        write_work_byte(game_phase, 2);
        write_work_byte(game_phase_step, 1);
    }
    // One frame in which `player` newly presses `bits`.
    static void press(int player, uint8_t bits, uint8_t starts = 0)
    {
        uint8_t presses[4] = {0, 0, 0, 0};
        presses[player] = bits;
        handle_rider_choice_input(presses, starts);
    }
};

TEST_F(rider_choice_test, locked_riders_are_skipped_and_cursors_move_off_them)
{
    EXPECT_EQ(front_end.state, state_rider_choice);
    EXPECT_EQ(front_end.choice_cursor[0], 0);
    EXPECT_EQ(front_end.player_slot[0], -1);
    // The first shoot brings a player into the choice and does not lock a rider; that takes a
    // second press.
    press(1, control_shoot_bit); // 2P enters on rider 0
    EXPECT_EQ(front_end.choice_cursor[1], 0);
    take_queued_sounds();
    press(0, control_shoot_bit); // 1P locks in DARRO: 2P's cursor moves on
    EXPECT_EQ(front_end.player_slot[0], 0);
    EXPECT_EQ(front_end.choice_locked[0], 1);
    EXPECT_EQ(front_end.choice_cursor[1], 1);
    EXPECT_EQ(take_queued_sounds(), sounds{1});
    // From rider 1, left would reach rider 0. That one is locked, so the cursor goes on and wraps
    // to 3.
    press(1, control_left_bit); // left skips the locked rider 0
    EXPECT_EQ(front_end.choice_cursor[1], 3);
    press(2, 0, 0x04); // 3P enters by START on the first free rider
    EXPECT_EQ(front_end.choice_cursor[2], 1);
    press(2, control_jump_bit); // and backs out
    EXPECT_EQ(front_end.choice_cursor[2], -1);
    EXPECT_EQ(front_end.state, state_rider_choice);
    // Nothing moves while the game is not on its rider-select picture.
    write_work_byte(game_phase_step, 0);
    press(1, control_right_bit);
    EXPECT_EQ(front_end.choice_cursor[1], 3);
}

TEST_F(rider_choice_test, the_game_starts_on_the_45th_frame_after_the_last_lock)
{
    press(0, control_shoot_bit);
    press(1, control_shoot_bit); // 2P in the choice, not locked: no countdown
    // Sixty frames would be enough for the start on the 45th, so the player who has not locked is
    // what holds it back.
    for (int k = 0; k < 60; ++k)
        run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_rider_choice);
    EXPECT_EQ(front_end.choice_start_timer, 0);
    EXPECT_EQ(read_work_byte(mode_countdown), 14) << "the picture's own countdown is held";
    press(1, control_shoot_bit); // 2P locks rider 1
    for (int k = 0; k < 44; ++k)
        run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_rider_choice);
    run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_starting);
    // One bit for each slot taken: slots 0 and 1 give 0x03.
    EXPECT_EQ(front_end.start_slots, 0x03);
}

TEST_F(rider_choice_test, coin_mode_waits_for_a_paid_start_and_the_coins)
{
    settings.coins = 1;
    press(0, control_shoot_bit);
    // More frames than the countdown needs, so the unpaid start is what keeps the state.
    for (int k = 0; k < 50; ++k)
        run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_rider_choice) << "locked in without credit";
    EXPECT_EQ(read_work_byte(free_play_setting), 0);
    front_end.credits[0] = 1;
    // START pays while a credit is there. The start then waits until no credit is left to send, no
    // pulse runs and the game's own byte shows the coin.
    press(0, 0, 0x01); // START with credit pays
    EXPECT_EQ(front_end.choice_paid, 1);
    for (int k = 0; k < 50; ++k)
        run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_rider_choice) << "a coin still to send";
    front_end.credits[0] = 0;
    front_end.coin_pulse[0] = 2;
    run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_rider_choice) << "a coin pulse still running";
    front_end.coin_pulse[0] = 0;
    write_work_byte(player_credits, 1); // the coin has reached the game
    // A single frame is enough: the time already waited counts, and no new countdown of 45 frames
    // begins.
    run_rider_choice_frame(0);
    EXPECT_EQ(front_end.state, state_starting);
    EXPECT_EQ(front_end.start_slots, 0x01);
}

TEST_F(rider_choice_test, back_from_the_first_player_returns_to_the_menu)
{
    press(0, control_jump_bit);
    EXPECT_EQ(front_end.state, state_menu);
    // The first press left the choice, so it has to be opened again before the locked case can be
    // tried.
    start_rider_choice(0);
    show_rider_select();
    press(0, control_shoot_bit);
    run_rider_choice_frame(menu_back);
    EXPECT_EQ(front_end.state, state_rider_choice) << "locked in without coins: back does nothing";
}

TEST_F(rider_choice_test, same_rider_shows_one_rider_on_different_slots)
{
    front_end.velkor_code_game = 1;
    // Must be set before start_rider_choice, which places the cursor by it. The value counts from
    // 1, with 3 giving rider index 2.
    front_end.code_same_rider = 3; // LUM
    start_rider_choice(0);
    show_rider_select();
    EXPECT_EQ(front_end.choice_cursor[0], 2);
    press(0, control_shoot_bit);
    press(1, control_shoot_bit);
    // Right is pressed with shoot to show that the cursor stays on the fixed rider while the lock
    // still takes effect.
    press(1, control_right_bit | control_shoot_bit);
    press(2, control_shoot_bit);
    press(2, control_shoot_bit);
    int slots[3] = {front_end.player_slot[0], front_end.player_slot[1], front_end.player_slot[2]};
    // The first to lock gets the rider's own slot 2; the next ones take the lowest free slots, 0
    // and then 1.
    EXPECT_EQ(slots[0], 2);
    EXPECT_EQ(slots[1], 0);
    EXPECT_EQ(slots[2], 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(front_end.choice_cursor[k], 2) << k;
}

// A running game in a phase that allows joining: 1P plays on slot 0, 3P has slot 2 but is not
// playing, and the other two have no slot.
struct join_in_test : rider_choice_test {
    void SetUp() override
    {
        rider_choice_test::SetUp();
        set_front_end_state(state_game);
        for (int k = 0; k < 4; ++k)
            front_end.player_slot[k] = -1;
        front_end.player_slot[0] = 0;
        front_end.player_slot[2] = 2;
        write_work_byte(game_mode, 2);
        write_work_byte(game_phase, 4);
        write_work_byte(joined_players, 0x01); // slot 0 plays
    }
};

TEST_F(join_in_test, a_slot_with_its_continue_bit_is_kept_for_its_player)
{
    // One bit a slot, so 0x04 is slot 2. Other players' cursors must pass over it.
    write_work_byte(continue_players, 0x04); // slot 2 may still continue
    ASSERT_TRUE(start_join_in(1));
    // joining holds the slot plus one, so that 0 can mean the player is not joining.
    EXPECT_EQ(front_end.joining[1], 1 + 1) << "slot 0 plays: slot 1";
    run_join_in_choice(1, control_right_bit, false);
    EXPECT_EQ(front_end.joining[1], 3 + 1) << "slot 2 belongs to 3P's continue";
    run_join_in_choice(1, control_shoot_bit, false);
    // Taking the slot ends the join, records slot 3 for the player and starts a pulse on that
    // slot, not on the player's number.
    EXPECT_EQ(front_end.joining[1], 0);
    EXPECT_EQ(front_end.player_slot[1], 3);
    EXPECT_EQ(front_end.start_pulse[3], 4);
    ASSERT_TRUE(start_join_in(2));
    EXPECT_EQ(front_end.joining[2], 2 + 1) << "its own slot";
    // Phase 5 no longer allows joining: a join under way is dropped and a new one refused.
    write_work_byte(game_phase, 5);
    run_join_in_choice(2, 0, false);
    EXPECT_EQ(front_end.joining[2], 0) << "the phase closed";
    EXPECT_FALSE(start_join_in(2));
}

TEST_F(join_in_test, joining_on_a_new_slot_takes_the_earlier_slots_records)
{
    write_work_byte(joined_players, 0x00);
    write_work_byte(continue_players, 0x01); // 1P's slot 0 could continue
    write_work_long(player_stats_of(0) + 2, 0x00012345);
    write_work_long(player_stats_of(0) + 6, 0x00000777);
    write_work_byte(player_stats_of(0) + 10, 9);
    write_work_byte(deaths_counters + 0, 5);
    // The shares are words and the deaths are bytes, so slot 3 is at offset 6 here and at offset 3
    // there.
    write_work_word(bounty_share_counters + 0, 0x1234);
    // A score of its own in the new slot tells an exchange from a copy: at the end slot 0 must
    // hold this 0x11.
    write_work_long(player_stats_of(3) + 2, 0x11);
    front_end.joining[0] = 3 + 1;
    // No button is pressed; the last argument alone makes the player take the slot he is on.
    run_join_in_choice(0, 0, true);
    EXPECT_EQ(front_end.player_slot[0], 3);
    EXPECT_EQ(read_work_long(player_stats_of(3) + 2), 0x00012345u) << "the score moved with the player";
    EXPECT_EQ(read_work_long(player_stats_of(3) + 6), 0x777u);
    EXPECT_EQ(read_work_byte(player_stats_of(3) + 10), 9);
    EXPECT_EQ(read_work_byte(deaths_counters + 3), 5);
    EXPECT_EQ(read_work_word(bounty_share_counters + 6), 0x1234);
    EXPECT_EQ(read_work_long(player_stats_of(0) + 2), 0x11u);
    // The right to continue moves along with the records, from bit 0 to bit 3.
    EXPECT_EQ(read_work_byte(continue_players), 0x08);
}

} // namespace
