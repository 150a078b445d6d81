// The front end's states in the vertical-blank handler's hooks: the settings
// each attract frame leaves in the game's work RAM, the presentation, the
// attract, the rider choice and the start by their frames, the PAUSE menu's
// RESTART and QUIT GAME, and what the host asks between frames.
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/tests/front_end_fixture.h"
#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"
#include "tests/support/queue_readers.h"

namespace {

using front_end_spine_tests = front_end_test;

void set_phase(uint8_t mode, uint8_t phase)
{
    // Both bytes are set together because the pause and fast-forward answers depend on the pair.
    // Phase 4 allows the pause in game_mode 2 but not in game_mode 1.
    write_work_byte(game_mode, mode);
    write_work_byte(game_phase, phase);
}

// ---- The settings in work RAM ----

TEST_F(front_end_spine_tests, each_attract_frame_writes_the_settings_bytes_that_the_game_reads)
{
    struct settings_case {
        int coins;
        uint8_t velkor_code_game;
        int bounty_mode;
        uint8_t free_play, lives;
    };
    // Free play is expected for 0 coins, for 5 coins, and for 1 coin when velkor_code_game is set.
    // The lives follow the setting of 4 in arcade and free play mode, while boss rush and lone
    // rider give 5 in spite of it.
    const settings_case cases[] = {
        {0, 0, mode_arcade, 1, 4},     {1, 0, mode_arcade, 0, 4},      {0, 1, mode_arcade, 1, 4},
        {1, 1, mode_arcade, 1, 4},     {1, 0, mode_free_play, 0, 4},   {1, 0, mode_boss_rush, 0, 5},
        {0, 0, mode_lone_rider, 1, 5}, {5, 0, mode_arcade, 1, 4},
    };
    for (const settings_case& c : cases) {
        // A fresh record for each case keeps the code and bounty mode of the last case, and what
        // the front end remembers of earlier frames, out of this one.
        front_end = initial_front_end;
        front_end.state = state_attract;
        settings.coins = c.coins;
        settings.lives = 4;
        settings.difficulty = 6;
        settings.demo_sound = 0;
        settings.sound = 0;
        front_end.velkor_code_game = c.velkor_code_game;
        front_end.bounty_mode = c.bounty_mode;
        // Step 4 is not the credit screen. At step 1 the free play byte is held at 0, which would
        // hide the value under test.
        write_work_byte(game_mode_step, 4);
        attract_frame_hook();
        EXPECT_EQ(read_work_byte(free_play_setting), c.free_play) << c.coins << " " << int(c.velkor_code_game);
        EXPECT_EQ(read_work_byte(lives_setting), c.lives) << c.bounty_mode;
        EXPECT_EQ(read_work_byte(demo_sound_enabled), 0);
        EXPECT_EQ(read_work_byte(difficulty_setting), 6);
        EXPECT_EQ(read_work_byte(stereo_setting), 0);
    }
    // The credit screen (attract step 1) shows the credits: no free play there.
    settings.coins = 0;
    write_work_byte(game_mode_step, 1);
    attract_frame_hook();
    EXPECT_EQ(read_work_byte(free_play_setting), 0);
}

TEST_F(front_end_spine_tests, the_games_own_difficulty_and_lives_become_numbers_on_the_first_attract_frame_only)
{
    struct game_value_case {
        uint8_t difficulty_byte, lives_byte;
        int difficulty, lives;
    };
    // The difficulty keeps the low three bits of the byte, so 0x0D gives 5 and 0xF8 gives 0. Lives
    // from 1 to 9 are taken as they are, while 0 and 10 are out of range and become 3.
    const game_value_case cases[] = {{0x0D, 7, 5, 7}, {0x03, 0, 3, 3}, {0xF8, 10, 0, 3}, {0x07, 9, 7, 9}, {0x00, 1, 0, 1}};
    for (const game_value_case& c : cases) {
        // Both resets are needed in each round. The defaults leave the two values to the game
        // again, and the new record makes the next frame count as the first attract frame.
        front_end = initial_front_end;
        settings = default_settings;
        write_work_byte(difficulty_setting, c.difficulty_byte);
        write_work_byte(lives_setting, c.lives_byte);
        attract_frame_hook();
        EXPECT_EQ(settings.difficulty, c.difficulty) << int(c.difficulty_byte);
        EXPECT_EQ(settings.lives, c.lives) << int(c.lives_byte);
        // The resolved number is also written back over the game's byte, so 0x0D in work RAM has
        // become 5 after the frame.
        EXPECT_EQ(read_work_byte(difficulty_setting), c.difficulty);
        EXPECT_EQ(read_work_byte(lives_setting), c.lives);
        // Taking over the game's own values does not count as a change by the user, so the
        // settings are not marked for saving.
        EXPECT_EQ(settings.settings_dirty, 0);
    }
    // Set back to "game" later (as a network game's end may), the setting is
    // not resolved again.
    settings.difficulty = -1;
    // If the setting were resolved a second time, this byte would turn it into 2, so a setting
    // still at -1 shows that the byte was not read again.
    write_work_byte(difficulty_setting, 2);
    attract_frame_hook();
    EXPECT_EQ(settings.difficulty, -1);
}

TEST_F(front_end_spine_tests, the_flip_and_the_stereo_go_to_the_board_only_when_they_change)
{
    settings.screen = 1;
    settings.sound = 1;
    attract_frame_hook();
    EXPECT_EQ(calls_of("set_screen_flip"), 1u);
    EXPECT_EQ(calls_named("set_screen_flip")[0].record, 1u) << "the flip byte is written before the flip is applied";
    EXPECT_EQ(read_work_byte(live_flip_setting), 1);
    EXPECT_EQ(read_work_byte(flip_shadow) & 0x01, 1);
    // Sound 1 queues 0xFB and sound 0 queues 0xFA. Taking the sounds also empties the queue, which
    // is why the check after three more frames can expect nothing.
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0xFB});
    for (int frame = 0; frame < 3; ++frame)
        attract_frame_hook();
    EXPECT_EQ(calls_of("set_screen_flip"), 1u);
    EXPECT_TRUE(take_queued_sounds().empty());

    settings.screen = 0;
    settings.sound = 0;
    // Two frames run after the change but the count rises by one, so the second frame finds
    // nothing left to do.
    attract_frame_hook();
    attract_frame_hook();
    EXPECT_EQ(calls_of("set_screen_flip"), 2u);
    EXPECT_EQ(read_work_byte(flip_shadow) & 0x01, 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0xFA});
    // The game's own flip byte changed under the front end is put back.
    write_work_byte(live_flip_setting, 1);
    // The screen setting is still 0 here. The third call shows that the front end compares the
    // setting with the byte in work RAM, not just with the value it last applied.
    attract_frame_hook();
    EXPECT_EQ(calls_of("set_screen_flip"), 3u);
    EXPECT_EQ(read_work_byte(live_flip_setting), 0);
}

// ---- The states of an attract frame ----

TEST_F(front_end_spine_tests, the_splash_answers_decide_the_presentation_frame)
{
    struct splash_case {
        int answer;
        int32_t state;
        bool game_runs;
        bool menu_picture;
    };
    // Answers 0 and 1 both stay in the presentation and differ in whether the game's frame runs.
    // Answer 2 goes on to the attract and runs the game in the same frame. Answer 3 opens the menu
    // picture without a game frame.
    const splash_case cases[] = {
        {0, state_presentation, true, false},
        {1, state_presentation, false, false},
        {2, state_attract, true, false},
        {3, state_menu, false, true},
    };
    for (const splash_case& c : cases) {
        front_end = initial_front_end;
        forget_calls();
        answers.splash = c.answer;
        front_end.menu_input = menu_press;
        // The flow bytes get a value that is not zero, so that the check below can tell a cleared
        // byte from an untouched one. Only answer 2 may clear them.
        for (uint32_t a = mode_countdown; a <= flow_byte_10400f; ++a)
            write_work_byte(a, 0x5A);
        write_work_byte(game_mode_step, 5);
        attract_frame_hook();
        EXPECT_EQ(arguments_of("step_splash"), std::vector<uint32_t>{menu_press}) << c.answer;
        EXPECT_EQ(front_end.state, c.state) << c.answer;
        EXPECT_EQ(calls_of("run_attract_state"), c.game_runs ? 1u : 0u) << c.answer;
        EXPECT_EQ(calls_of("start_menu_picture"), c.menu_picture ? 1u : 0u) << c.answer;
        EXPECT_EQ(front_end.menu_input, 0) << c.answer;
        EXPECT_EQ(front_end.binding_row, -1);
        // The splash's end hands over to the attract at its step 9.
        uint8_t step = read_work_byte(game_mode_step);
        EXPECT_EQ(step, c.answer == 2 ? 9 : 5) << c.answer;
        for (uint32_t a = mode_countdown; a <= flow_byte_10400f; ++a)
            EXPECT_EQ(read_work_byte(a), c.answer == 2 ? 0 : 0x5A) << c.answer << " " << std::hex << a;
        // A frame that stays in the presentation is counted, while a change of state leaves the
        // counter at 0 for the new state.
        EXPECT_EQ(front_end.frames_in_state, c.answer == 0 || c.answer == 1 ? 1u : 0u) << c.answer;
    }
}

TEST_F(front_end_spine_tests, any_input_in_the_attract_opens_the_menu_over_its_picture)
{
    front_end.state = state_attract;
    attract_frame_hook();
    EXPECT_EQ(calls_of("run_attract_state"), 1u);
    front_end.menu_input = menu_down;
    attract_frame_hook();
    EXPECT_EQ(front_end.state, state_menu);
    EXPECT_EQ(front_end.menu_input, 0);
    EXPECT_EQ(calls_of("start_menu_picture"), 1u);
    // The count is still 1 after the second frame. The game does not step in the frame that opens
    // the menu.
    EXPECT_EQ(calls_of("run_attract_state"), 1u);
}

TEST_F(front_end_spine_tests, the_rider_choice_runs_the_game_unless_it_left_for_a_menu)
{
    for (int32_t left_to : {state_rider_choice, state_starting, state_menu, state_bounty_hunt}) {
        front_end = initial_front_end;
        front_end.state = state_rider_choice;
        front_end.menu_input = menu_back;
        forget_calls();
        call_log.action = [left_to](const std::string& name, uint32_t, uint32_t) {
            if (name == "run_rider_choice_frame")
                front_end.state = left_to;
        };
        attract_frame_hook();
        EXPECT_EQ(arguments_of("run_rider_choice_frame"), std::vector<uint32_t>{menu_back});
        EXPECT_EQ(front_end.menu_input, 0);
        // A choice that moves on to the start still needs the game's frame, just like one that
        // stays open. The two menus do not get it.
        bool runs = left_to != state_menu && left_to != state_bounty_hunt;
        EXPECT_EQ(calls_of("run_attract_state"), runs ? 1u : 0u) << left_to;
    }
}

TEST_F(front_end_spine_tests, the_menus_run_the_game_when_their_picture_asks_or_a_start_or_the_attract_follows)
{
    struct menu_case {
        int32_t state_after;
        bool picture_asks;
        bool game_runs;
    };
    // Either reason is enough for the game to run. The options menu stays still until its picture
    // asks, while a change to the start or the attract runs the game even though the picture does
    // not ask.
    const menu_case cases[] = {
        {state_options, false, false}, {state_options, true, true}, {state_starting, false, true},
        {state_attract, false, true},  {state_multiplayer, true, true},
    };
    for (const menu_case& c : cases) {
        front_end = initial_front_end;
        front_end.state = state_video;
        front_end.menu_input = menu_accept;
        answers.menu_picture_runs_game = c.picture_asks;
        forget_calls();
        int32_t after = c.state_after;
        call_log.action = [after](const std::string& name, uint32_t, uint32_t) {
            if (name == "run_menu_frame")
                front_end.state = after;
        };
        attract_frame_hook();
        EXPECT_EQ(arguments_of("run_menu_frame"), std::vector<uint32_t>{menu_accept});
        EXPECT_EQ(front_end.menu_input, 0);
        EXPECT_EQ(calls_of("run_attract_state"), c.game_runs ? 1u : 0u) << c.state_after << " " << c.picture_asks;
    }
}

TEST_F(front_end_spine_tests, a_start_gives_up_on_its_121st_frame_without_game_mode_2)
{
    // A mode other than arcade is set so that the reset to arcade at the end can be seen.
    front_end.bounty_mode = mode_bonus_stages;
    // The mask holds slots, one bit each. 0x05 is slots 0 and 2, so those two get a start pulse of
    // 4 and slot 1 gets none.
    enter_starting_state(0x05);
    EXPECT_EQ(front_end.state, state_starting);
    EXPECT_EQ(front_end.start_slots, 0x05);
    EXPECT_EQ(front_end.start_pulse[0], 4);
    EXPECT_EQ(front_end.start_pulse[1], 0);
    EXPECT_EQ(front_end.start_pulse[2], 4);
    EXPECT_EQ(calls_of("leave_menu_picture"), 1u);
    for (int frame = 1; frame <= 120; ++frame)
        attract_frame_hook();
    EXPECT_EQ(front_end.state, state_starting);
    EXPECT_EQ(front_end.frames_in_state, 120u);
    EXPECT_EQ(calls_of("run_attract_state"), 120u);
    // The frame that gives up still runs the game once, hence 121 calls. The counter is back at 0
    // because the menu is a new state.
    attract_frame_hook();
    EXPECT_EQ(front_end.state, state_menu);
    EXPECT_EQ(front_end.bounty_mode, mode_arcade);
    EXPECT_EQ(front_end.frames_in_state, 0u);
    EXPECT_EQ(calls_of("run_attract_state"), 121u);
}

TEST_F(front_end_spine_tests, a_start_that_reaches_game_mode_2_becomes_a_game_of_the_started_players)
{
    // The masks for slots and for players are different things. The first player drives slot 2 and
    // the third drives slot 0, so started slots 0x05 turn into player bits 0 and 2, which is 0x05
    // again.
    front_end.player_slot[0] = 2;
    front_end.player_slot[1] = -1;
    front_end.player_slot[2] = 0;
    front_end.player_slot[3] = 3;
    // A half-finished join and a used continue are left over on purpose, because the new game has
    // to clear both.
    front_end.joining[3] = 2;
    front_end.continues_used[0] = 4;
    enter_starting_state(0x05);
    uint8_t idle[4] = {0, 0, 0, 0};
    // The change from starting to game is made while the inputs are routed, not in the attract
    // frame hook, so it shows even with no button pressed.
    route_player_inputs(idle, 0);
    EXPECT_EQ(front_end.state, state_starting) << "game_mode is still 1";
    // The game has taken the started slots in when it enters game_mode 2.
    write_work_byte(joined_players, 0x05);
    write_work_byte(game_mode, 2);
    route_player_inputs(idle, 0);
    EXPECT_EQ(front_end.state, state_game);
    EXPECT_EQ(front_end.players_in_game, 0x05) << "players 1 and 3 drive slots 2 and 0";
    EXPECT_EQ(front_end.slots_in_play_seen, 0x05);
    EXPECT_EQ(front_end.joining[3], 0);
    EXPECT_EQ(front_end.continues_used[0], 0) << "the start is no continue";
    EXPECT_EQ(front_end.continues_used[2], 0);
    EXPECT_EQ(calls_of("apply_code_start"), 1u);
    EXPECT_EQ(calls_of("reset_mode_counters"), 1u);
}

TEST_F(front_end_spine_tests, a_game_back_in_attract_returns_to_the_attract_or_to_the_bounty_hunt_menu)
{
    // The fixture has game_mode at 1, so an attract frame that finds the front end still in its
    // game state means that the game has ended.
    front_end.state = state_game;
    attract_frame_hook();
    EXPECT_EQ(front_end.state, state_attract);
    EXPECT_EQ(calls_of("restore_code_patches"), 1u);
    EXPECT_EQ(calls_of("run_attract_state"), 1u);
    // The attract is entered and run in the same frame, so that frame already counts as its first.
    EXPECT_EQ(front_end.frames_in_state, 1u);

    forget_calls();
    front_end.state = state_game;
    front_end.bounty_mode = mode_boss_rush;
    attract_frame_hook();
    // The whole list is compared, which also shows that a bounty game's end runs no attract frame
    // and does not restore the code patches here.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"start_menu_picture", "back_to_bounty_menu"}));
}

// ---- The play frame ----

TEST_F(front_end_spine_tests, the_play_frame_runs_unless_the_mode_rules_skip_it)
{
    set_phase(2, 4);
    game_frame_hook();
    EXPECT_EQ(call_names(), std::vector<std::string>{"run_play_state"}) << "outside state 12 no rules run";
    forget_calls();
    front_end.state = state_game;
    game_frame_hook();
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"run_code_stage_upkeep", "run_mode_rules", "run_play_state"}));
    forget_calls();
    answers.mode_rules_skip = true;
    game_frame_hook();
    // The upkeep comes before the rules, so it still runs in a frame where the rules hold back the
    // play state.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"run_code_stage_upkeep", "run_mode_rules"}));
}

TEST_F(front_end_spine_tests, restart_clears_the_game_in_order_and_starts_the_same_players_on_their_slots)
{
    set_phase(2, 4);
    write_work_byte(game_in_progress, 1);
    for (uint32_t a : {joined_players, game_started_104171, players_to_start, lost_life_players, continue_players,
                       active_players_10404d})
        write_work_byte(a, 0x0F);
    front_end.state = state_game;
    front_end.player_slot[0] = 3;
    front_end.player_slot[1] = 0;
    front_end.player_slot[2] = 1;
    front_end.player_slot[3] = -1;
    // Bits 0, 2 and 3 are set. These players drive slots 3, 1 and none, which gives start slots
    // 0x08 | 0x02 = 0x0A. Slot 0 stays out because its player is not in the game.
    front_end.players_in_game = 0x0D; // players 1, 3 and 4
    // The request only leaves a mark. The clearing happens in the next play frame, which then does
    // not run the play state.
    request_restart();
    game_frame_hook();
    EXPECT_EQ(front_end.pause_action, 0);
    EXPECT_EQ(front_end.restart_requested, 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0}) << "the sound is stopped while the game still runs";
    // In the two clearing entries the first number is game_in_progress and the second is
    // game_mode, each as it stood at the call. That fixes the order of the writes between the
    // calls as well as the order of the calls.
    const std::vector<logged_call> expected = {
        {"clear_scene_memory", 1, 2},   // game_in_progress still set, game_mode 2
        {"clear_player_records", 0, 2}, // game_in_progress cleared, game_mode still 2
        {"restore_code_patches", 0, 0},
        {"leave_menu_picture", 0, 0},
        {"leave_menu_picture", 0, 0},
    };
    EXPECT_EQ(call_log.calls, expected);
    for (uint32_t a : {joined_players, game_started_104171, players_to_start, lost_life_players, continue_players,
                       active_players_10404d})
        EXPECT_EQ(read_work_byte(a), 0) << std::hex << a;
    EXPECT_EQ(read_work_byte(game_mode), 1);
    EXPECT_EQ(read_work_byte(game_mode_step), 4);
    EXPECT_EQ(front_end.state, state_starting);
    EXPECT_EQ(front_end.start_slots, 0x0A) << "slots 3 and 1; player 4 drives none";
    EXPECT_EQ(front_end.start_pulse[3], 4);
    EXPECT_EQ(front_end.start_pulse[1], 4);
    EXPECT_EQ(front_end.start_pulse[0], 0);
    EXPECT_EQ(calls_of("run_play_state"), 0u);
}

TEST_F(front_end_spine_tests, quit_game_goes_to_the_menu_the_multiplayer_menu_or_the_bounty_hunt_menu)
{
    struct quit_case {
        int bounty_mode;
        bool lobby_return;
        int32_t state;
        std::vector<std::string> calls;
    };
    const quit_case cases[] = {
        {mode_arcade, false, state_menu, {"start_menu_picture", "take_lobby_return"}},
        {mode_arcade, true, state_multiplayer, {"start_menu_picture", "take_lobby_return"}},
        {mode_lone_rider, false, state_game, {"start_menu_picture", "back_to_bounty_menu"}},
    };
    for (const quit_case& c : cases) {
        front_end = initial_front_end;
        front_end.state = state_game;
        front_end.bounty_mode = c.bounty_mode;
        answers.lobby_return = c.lobby_return;
        write_work_byte(game_in_progress, 1);
        set_phase(2, 8);
        forget_calls();
        // Sounds of the last case are dropped, so that the single 0 expected below belongs to this
        // quit.
        clear_queues();
        request_quit_game();
        game_frame_hook();
        EXPECT_EQ(call_names(), c.calls);
        EXPECT_EQ(front_end.state, c.state);
        EXPECT_EQ(front_end.pause_action, 0);
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0});
        EXPECT_EQ(read_work_byte(game_mode), 2) << "the game is left to the menu picture";
    }
}

// ---- The host's questions ----

TEST_F(front_end_spine_tests, the_pause_opens_only_in_a_game_in_its_play_phases)
{
    struct pause_case {
        int32_t state;
        uint8_t mode, phase, pause_action;
        bool allowed;
    };
    // All four conditions must hold together: the game state, game_mode 2, phase 4 or 8, and no
    // pause action waiting. Each refused case breaks one of them.
    const pause_case cases[] = {
        {state_game, 2, 4, 0, true},  {state_game, 2, 8, 0, true},     {state_game, 2, 5, 0, false},
        {state_game, 2, 7, 0, false}, {state_game, 1, 4, 0, false},    {state_game, 2, 4, 1, false},
        {state_starting, 2, 4, 0, false}, {state_menu, 2, 4, 0, false},
    };
    for (const pause_case& c : cases) {
        front_end.state = c.state;
        front_end.pause_action = c.pause_action;
        set_phase(c.mode, c.phase);
        EXPECT_EQ(pause_allowed(), c.allowed) << c.state << " " << int(c.mode) << " " << int(c.phase);
    }
}

TEST_F(front_end_spine_tests, a_start_opens_the_pause_for_a_player_who_drives_a_slot_in_play)
{
    front_end.state = state_game;
    set_phase(2, 4);
    // Slot 0 is in play through joined_players and slot 1 through players_to_start, and either
    // byte is enough. Bit 4 in the third byte must not be taken for a slot.
    write_work_byte(joined_players, 0x01);
    write_work_byte(players_to_start, 0x02);
    write_work_byte(active_players_10404d, 0x10); // not a slot bit
    front_end.player_slot[2] = -1;
    front_end.joining[1] = 1;
    struct opens_case {
        int player;
        bool opens;
    };
    // The second player is refused while joining, the third has no slot, and the fourth's slot 3
    // is not in play. Player numbers -1 and 4 lie outside the four players and must be refused
    // too.
    const opens_case cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {-1, false}, {4, false}};
    for (const opens_case& c : cases)
        EXPECT_EQ(start_opens_pause(c.player), c.opens) << c.player;
    front_end.joining[1] = 0;
    EXPECT_TRUE(start_opens_pause(1)) << "slot 1 is in play through 0x104172";
    set_phase(2, 5);
    // Driving a slot in play is not enough, since phase 5 refuses the pause even to the first
    // player, who could open it before.
    EXPECT_FALSE(start_opens_pause(0));
}

TEST_F(front_end_spine_tests, fast_forward_is_wanted_for_the_run_ups_set_ups_skips_and_the_menu_picture)
{
    struct fast_case {
        int32_t state;
        uint8_t mode, phase;
        bool skip, run_up, setup, picture_pending;
        bool wanted;
    };
    // The skip setting works in phases 3 and 5 of a running game, but not in 4, 7 or 9. A code
    // run-up counts during the start and a mode set-up during play. A pending menu picture counts
    // in the main menu but not in the options.
    const fast_case cases[] = {
        {state_game, 2, 5, true, false, false, false, true},
        {state_game, 2, 3, true, false, false, false, true},
        {state_game, 2, 4, true, false, false, false, false},
        {state_game, 2, 7, true, false, false, false, false},
        {state_game, 2, 9, true, false, false, false, false},
        {state_game, 1, 5, true, false, false, false, false},
        {state_game, 2, 5, false, false, false, false, false},
        {state_starting, 2, 5, true, false, false, false, false},
        {state_starting, 1, 0, false, true, false, false, true},
        {state_game, 2, 4, false, false, true, false, true},
        {state_menu, 1, 0, false, false, false, true, true},
        {state_options, 1, 0, false, false, false, true, false},
        {state_menu, 1, 0, false, false, false, false, false},
    };
    for (const fast_case& c : cases) {
        front_end.state = c.state;
        front_end.skip_between_plays = c.skip;
        answers.code_run_up = c.run_up;
        answers.mode_setup = c.setup;
        answers.menu_picture_pending = c.picture_pending;
        set_phase(c.mode, c.phase);
        EXPECT_EQ(fast_forward_wanted(), c.wanted)
            << c.state << " " << int(c.mode) << " " << int(c.phase) << " " << c.skip << c.run_up << c.setup
            << c.picture_pending;
    }
}

TEST_F(front_end_spine_tests, menu_keys_reach_the_menus_but_not_a_starting_or_running_game)
{
    for (int32_t state : {state_presentation, state_attract, state_menu, state_rider_choice, state_starting,
                          state_game, state_multiplayer_room}) {
        front_end.state = state;
        front_end.menu_input = 0;
        add_menu_keys(menu_up | menu_accept);
        bool taken = state != state_starting && state != state_game;
        EXPECT_EQ(front_end.menu_input, taken ? menu_up | menu_accept : 0) << state;
        // The input is emptied again so that the next check sees the attract press alone.
        front_end.menu_input = 0;
        note_attract_press();
        // The comparison relies on the presentation and the attract having the lowest state
        // numbers. The other states ignore this press, even the menus that take keys.
        EXPECT_EQ(front_end.menu_input, state <= state_attract ? menu_press : 0) << state;
    }
}

TEST_F(front_end_spine_tests, the_program_starts_in_the_presentation_with_its_first_record)
{
    // Each field gets a value unlike its first one, so a field that the reset missed would show.
    front_end.state = state_game;
    front_end.menu_input = 3;
    front_end.binding_row = 2;
    front_end.frames_in_state = 9;
    // The answer tells whether a splash picture was found. The record is reset even when it is
    // false, as the checks below show.
    EXPECT_FALSE(reset_front_end("/nowhere/")) << "no splash picture there";
    EXPECT_EQ(front_end.state, state_presentation);
    EXPECT_EQ(front_end.menu_input, 0);
    EXPECT_EQ(front_end.binding_row, -1);
    EXPECT_EQ(front_end.frames_in_state, 0u);
    EXPECT_EQ(initial_front_end.player_slot[3], 3);
    EXPECT_EQ(initial_front_end.last_stereo, -1);
    EXPECT_EQ(initial_front_end.sound_test_effect, 36);
    EXPECT_STREQ(front_end_state_names[state_multiplayer_room], "multiplayer room");
    EXPECT_FALSE(exit_requested());
}

} // namespace
