// The input router by the frames the board's ports see: coins as pulses on
// the chosen slot's coin line, the start pulse that waits for them, the
// in-game routing with auto shoot, continues and the late continue, the
// menus' translation of the controls, and the panel's PRESS / START.
#include <string>
#include <vector>

#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/input_routing.h"
#include "extended/tests/front_end_fixture.h"
#include "runtime/src/board.h"
#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"
#include "tests/support/queue_readers.h"

namespace {

using front_end_spine_tests = front_end_test;

constexpr uint8_t shoot = control_shoot_bit;
constexpr uint8_t jump = control_jump_bit;
constexpr uint8_t right = control_right_bit;

// The bits a slot's port holds pressed (the port is active low).
uint8_t slot_pressed(int slot) { return uint8_t(~board.input_ports[1 + slot] & 0x3F); }
// Port 0 is active low too: slot 2's coin clears bit 2, so the whole port reads 0xFB during that
// coin and 0xFF at rest.
bool coin_line_on(int slot) { return (board.input_ports[0] & (1 << slot)) == 0; }

// One call is one frame of routing. The router keeps pulses and previous controls between calls,
// so the tests below count calls as frames, and a control passed twice running is held, not
// pressed again. Bit n of start_mask is the START of player n.
void route(uint8_t p0 = 0, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t start_mask = 0)
{
    const uint8_t inputs[4] = {p0, p1, p2, p3};
    route_player_inputs(inputs, start_mask);
}

// Puts the front end in its game state and writes the mode, phase and step that the router reads
// from work RAM. It routes nothing itself, so the effects of a phase show after the next route().
void in_game(uint8_t phase, uint8_t phase_step = 0)
{
    front_end.state = state_game;
    write_work_byte(game_mode, 2);
    write_work_byte(game_phase, phase);
    write_work_byte(game_phase_step, phase_step);
}

// The eight characters that the panel text of a slot shows (tile code + 0x30).
std::string panel_text(uint32_t slot)
{
    std::string text;
    // A cell is two bytes with the attribute first, so the tile code sits at the odd offset. Tile
    // 0x11 reads back as 'A' (0x41), and the '@' (0x40) that the tests expect for a blank is tile
    // 0x10.
    for (uint32_t k = 0; k < 8; ++k)
        text += char(bus_read_byte(join_text_tile(slot) + 2 * k + 1) + 0x30);
    return text;
}

TEST_F(front_end_spine_tests, two_coins_for_one_slot_reach_the_game_5_frames_apart_and_the_start_waits_for_both)
{
    settings.coins = 1;
    front_end.player_slot[0] = 2;
    enter_starting_state(0x04);
    insert_coin(0);
    insert_coin(0);
    EXPECT_EQ(front_end.credits[0], 2);
    EXPECT_TRUE(take_queued_sounds().empty()) << "a player who drives a slot hears no COIN sound";
    std::string coin_line, shoot_line, other_lines;
    for (int frame = 1; frame <= 15; ++frame) {
        route();
        coin_line += coin_line_on(2) ? '1' : '.';
        shoot_line += slot_pressed(2) & shoot ? '1' : '.';
        // Compares the whole of port 0, not just the slot's bit, so a stray coin on another line
        // is caught. Collecting frame numbers in a string makes a failure name the frames that
        // went wrong.
        if (board.input_ports[0] != uint8_t(coin_line_on(2) ? 0xFB : 0xFF) || slot_pressed(0) || slot_pressed(1) ||
            slot_pressed(3))
            other_lines += std::to_string(frame) + " ";
    }
    EXPECT_EQ(coin_line, "11...11........");
    EXPECT_EQ(shoot_line, "..........111..");
    EXPECT_EQ(other_lines, "");
    EXPECT_EQ(front_end.credits[0], 0);
}

// The mask 0x09 starts slots 0 and 3. The frame with shoot released comes first so that the three
// pressed frames begin with a fresh press, even if shoot was down before.
TEST_F(front_end_spine_tests, a_start_pulse_is_one_frame_with_shoot_released_then_three_with_it_pressed)
{
    enter_starting_state(0x09);
    std::string slot_0, slot_3;
    for (int frame = 1; frame <= 6; ++frame) {
        // Players 0 and 3 hold shoot for all six frames. If their controls leaked through, the
        // strings below would read "111111" instead of ".111..".
        route(shoot, 0, 0, shoot);
        slot_0 += slot_pressed(0) & shoot ? '1' : '.';
        slot_3 += slot_pressed(3) & shoot ? '1' : '.';
        EXPECT_EQ(slot_pressed(1), 0);
        EXPECT_EQ(board.input_ports[0], 0xFF) << "no coins without coin play";
    }
    EXPECT_EQ(slot_0, ".111..") << "the players' own controls do not reach a starting game";
    EXPECT_EQ(slot_3, ".111..");
}

TEST_F(front_end_spine_tests, coins_pulse_only_in_coin_play_and_in_the_choice_start_and_game)
{
    settings.coins = 1;
    // The credit is written directly, without insert_coin(), so this checks the sending of pulses
    // apart from the rules for accepting a coin. In the three states of the loop the credit must
    // also stay unspent.
    front_end.credits[1] = 1;
    for (int32_t state : {state_presentation, state_attract, state_menu}) {
        front_end.state = state;
        route();
        EXPECT_EQ(board.input_ports[0], 0xFF) << state;
    }
    EXPECT_EQ(front_end.credits[1], 1);
    front_end.state = state_rider_choice;
    route();
    EXPECT_TRUE(coin_line_on(1));
    // The credit is taken in the frame in which its pulse begins, not when the pulse ends. From
    // then on the coin exists only as the running pulse.
    EXPECT_EQ(front_end.credits[1], 0);
    // A VELKOR CODE game has no coins: the pulse being sent stops.
    front_end.velkor_code_game = 1;
    route();
    EXPECT_EQ(board.input_ports[0], 0xFF);
}

TEST_F(front_end_spine_tests, a_coin_is_a_credit_of_the_player_up_to_255_and_the_coin_sound_for_one_without_a_slot)
{
    settings.coins = 1;
    front_end.state = state_starting;
    // Player 3 has no slot and so gets the sound, while player 1 has one and stays silent. The
    // queue must therefore hold exactly one sound after the two coins.
    front_end.player_slot[3] = -1;
    insert_coin(3);
    insert_coin(1);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{1});
    // Starts one below the limit: the first coin makes 255 and the second must leave it there,
    // because a byte that went on counting would wrap to 0 and lose the credits.
    front_end.credits[3] = 254;
    insert_coin(3);
    insert_coin(3);
    EXPECT_EQ(front_end.credits[3], 255);
    EXPECT_EQ(front_end.credits[1], 1);
    // In the presentation and the attract a coin only opens the menu.
    front_end.state = state_attract;
    insert_coin(1);
    EXPECT_EQ(front_end.menu_input, menu_press);
    EXPECT_EQ(front_end.credits[1], 1);
    front_end.state = state_menu;
    insert_coin(1);
    EXPECT_EQ(front_end.credits[1], 1);
    // The rider choice takes the coin's player in.
    front_end.state = state_rider_choice;
    insert_coin(2);
    EXPECT_EQ(arguments_of("enter_rider_choice"), std::vector<uint32_t>{2});
    EXPECT_EQ(front_end.credits[2], 1);
    // With unlimited coins a COIN press is no coin at all.
    settings.coins = 0;
    insert_coin(2);
    insert_coin(-1);
    insert_coin(4);
    EXPECT_EQ(front_end.credits[2], 1);
}

TEST_F(front_end_spine_tests, a_coin_in_a_game_from_a_player_without_a_slot_tries_a_join_in)
{
    settings.coins = 1;
    in_game(4);
    // Player 2 has no slot while player 0 keeps one. Both insert a coin, but only player 2's may
    // reach start_join_in.
    front_end.player_slot[2] = -1;
    insert_coin(2);
    insert_coin(0);
    EXPECT_EQ(arguments_of("start_join_in"), std::vector<uint32_t>{2});
    // With the join-in under way, a further coin must not start it again. It is still kept: the
    // coin before and this one make the 2 credits checked below.
    front_end.joining[2] = 1;
    insert_coin(2);
    EXPECT_EQ(calls_of("start_join_in"), 1u) << "a joining player's coin only counts";
    EXPECT_EQ(front_end.credits[2], 2);
}

TEST_F(front_end_spine_tests, credit_is_the_players_coins_a_running_pulse_or_the_games_credit_byte_of_their_slot)
{
    // The game's credit bytes are two apart, so slot -1 would compute to player_credits - 2. The 9
    // written there would give player 1 a false credit if the missing slot were not ruled out
    // first.
    front_end.player_slot[1] = -1;
    // The byte before slot 0's credits is no slot's.
    write_work_byte(player_credits - 2, 9);
    EXPECT_FALSE(has_credit(1));
    front_end.credits[1] = 1;
    EXPECT_TRUE(has_credit(1));
    EXPECT_FALSE(has_credit(2));
    // During a pulse the coin has already left the player's credits and may not have reached the
    // game's byte yet. Counting the pulse closes that gap, in which the player would seem to have
    // no credit.
    front_end.coin_pulse[2] = 3;
    EXPECT_TRUE(has_credit(2));
    front_end.coin_pulse[2] = 0;
    write_work_byte(player_credits + 2 * 3, 1);
    EXPECT_TRUE(has_credit(3));
    EXPECT_FALSE(has_credit(0));
}

TEST_F(front_end_spine_tests, auto_shoot_sends_three_frames_pressed_and_three_released_in_phases_4_and_8_only)
{
    settings.auto_shoot[0] = 1;
    // Slots 0 and 1 must be in play, since a slot that is not loses its shoot bit and both strings
    // would come out empty. Player 1 is the control case without auto shoot.
    write_work_byte(joined_players, 0x03);
    for (uint8_t phase : {4, 8, 5, 7}) {
        in_game(phase);
        // Puts the cycle back to its start for each phase, so the expected string always begins
        // with the three pressed frames, wherever the phase before left off.
        front_end.auto_shoot_phase[0] = 0;
        std::string sent, plain;
        for (int frame = 0; frame < 12; ++frame) {
            route(shoot, shoot);
            sent += slot_pressed(0) & shoot ? '1' : '.';
            plain += slot_pressed(1) & shoot ? '1' : '.';
        }
        bool cycles = phase == 4 || phase == 8;
        EXPECT_EQ(sent, cycles ? "111...111..." : "111111111111") << int(phase);
        EXPECT_EQ(plain, "111111111111") << "player 2 has no auto shoot";
    }
    // Released, the cycle starts again from its pressed frames.
    in_game(4);
    // Three frames use up the pressed half of the cycle. Without the restart on release, the fifth
    // call would fall in the released half and the last check would fail.
    route(shoot);
    route(shoot);
    route(shoot);
    route(0);
    route(shoot);
    EXPECT_TRUE(slot_pressed(0) & shoot);
}

TEST_F(front_end_spine_tests, in_a_game_each_player_drives_the_slot_of_their_rider)
{
    in_game(4);
    write_work_byte(joined_players, 0x0F);
    // No player keeps the slot of their own number: the order is fully reversed. A router that
    // used the player's number as the slot would fail each of the four checks.
    front_end.player_slot[0] = 3;
    front_end.player_slot[1] = 2;
    front_end.player_slot[2] = 1;
    front_end.player_slot[3] = 0;
    route(right, jump, shoot, control_up_bit | control_down_bit);
    EXPECT_EQ(slot_pressed(3), right);
    EXPECT_EQ(slot_pressed(2), jump);
    EXPECT_EQ(slot_pressed(1), shoot);
    EXPECT_EQ(slot_pressed(0), control_up_bit | control_down_bit);
    // A slot not in play keeps its moves but loses shoot and jump.
    write_work_byte(joined_players, 0x07);
    route(right | shoot | jump, jump);
    EXPECT_EQ(slot_pressed(3), right);
    EXPECT_EQ(slot_pressed(2), jump);
    // A joining player's controls go to the join-in choice only.
    front_end.joining[1] = 3;
    // Player 1 held jump in the call before, so only right is a new press. The logged value is
    // right with 0x100 beside it, in a frame that also carries this player's START.
    route(0, right | jump, 0, 0, 0x02);
    EXPECT_EQ(slot_pressed(2), 0);
    ASSERT_EQ(calls_of("run_join_in_choice"), 1u);
    EXPECT_EQ(calls_named("run_join_in_choice")[0], (logged_call{"run_join_in_choice", 1, right | 0x100}))
        << "the new presses (jump was held before)";
}

TEST_F(front_end_spine_tests, a_start_in_a_game_arms_a_pulse_outside_the_play_phases_or_for_a_continue)
{
    write_work_byte(joined_players, 0x01);
    in_game(4);
    route(0, 0, 0, 0, 0x01);
    EXPECT_EQ(front_end.start_pulse[0], 0) << "in play, in phase 4";
    EXPECT_EQ(front_end.skip_between_plays, 0);
    in_game(5);
    // Arming sets the pulse to 4 and the same call sends its first frame, which leaves 3. The skip
    // request is separate from the pulse: it lasts over the next frame without a START and is
    // dropped once phase 4 is routed.
    route(0, 0, 0, 0, 0x01);
    EXPECT_EQ(front_end.start_pulse[0], 3) << "armed, and its first frame sent";
    EXPECT_EQ(front_end.skip_between_plays, 1) << "between plays a START runs the game unpaced";
    route();
    EXPECT_EQ(front_end.skip_between_plays, 1);
    in_game(4);
    route();
    EXPECT_EQ(front_end.skip_between_plays, 0);
    // Not in play: a player with a slot continues, through a join-in when
    // coins count and the slot has no credit.
    in_game(7, 1);
    // Only slot 0 is in play, so player 1's START is a continue. The join-in is tried first and
    // refused here, since join_in_starts is not yet set, and the START then falls back to the
    // ordinary pulse.
    route(0, 0, 0, 0, 0x02);
    EXPECT_EQ(front_end.start_pulse[1], 3);
    EXPECT_EQ(arguments_of("start_join_in"), std::vector<uint32_t>{1}) << "without coin play it tries a join-in";
    forget_calls();
    settings.coins = 1;
    front_end.credits[2] = 1;
    route(0, 0, 0, 0, 0x04);
    EXPECT_TRUE(calls_named("start_join_in").empty()) << "a slot with credit goes straight to its continue";
    // The coin goes out first and holds back the start, so the counter still stands at its armed
    // value of 4 and not at 3 as in the cases above.
    EXPECT_EQ(front_end.start_pulse[2], 4) << "the pulse waits for the coin";
    answers.join_in_starts = true;
    route(0, 0, 0, 0, 0x08);
    EXPECT_EQ(arguments_of("start_join_in"), std::vector<uint32_t>{3});
    EXPECT_EQ(front_end.start_pulse[3], 0) << "the join-in took the START";
}

TEST_F(front_end_spine_tests, a_player_out_of_continues_gets_no_pulse_and_a_blank_panel)
{
    settings.continues = 1;
    in_game(7, 1);
    front_end.players_in_game = 0x03;
    front_end.slots_in_play_seen = 0x00;
    // One continue used against a limit of one leaves none for player 0, while player 1 has used
    // none. Both press START in the same frame, so the two outcomes are seen side by side.
    front_end.continues_used[0] = 1;
    write_work_byte(continue_players, 0x03);
    route(0, 0, 0, 0, 0x03);
    EXPECT_EQ(front_end.start_pulse[0], 0);
    EXPECT_EQ(front_end.start_pulse[1], 3);
    EXPECT_EQ(read_work_byte(continue_players), 0x02) << "the game's continue bit of slot 0 is cleared";
    EXPECT_FALSE(has_continues_left(0));
    EXPECT_TRUE(has_continues_left(1));
    EXPECT_TRUE(has_continues_left(2)) << "a player not in this game has all of them";

    // The word changes with the frame count: 0x20 shows PRESS and 0x1F, one frame earlier, shows
    // START. The count is set by hand because drawing does not depend on route().
    write_work_byte(vblank_count_low, 0x20);
    draw_panel_press_start(0);
    draw_panel_press_start(1);
    EXPECT_EQ(panel_text(0), "@@@@@@@@");
    EXPECT_EQ(panel_text(1), "@PRESS@@");
    EXPECT_EQ(bus_read_byte(join_text_tile(0)), 0xA0 | 0x01) << "tall glyphs in attribute 160";
    write_work_byte(vblank_count_low, 0x1F);
    draw_panel_press_start(1);
    EXPECT_EQ(panel_text(1), "@START@@");
    // In coin play a player with continues sees the game's own join text.
    settings.coins = 1;
    // Fills the panel with a marker tile first. In coin play only the four letters of JOIN may be
    // written, so the other four cells must still hold tile 0x50.
    fill_cells(join_text_tile(1), 8, 0, 0x50);
    draw_panel_press_start(1);
    EXPECT_EQ(panel_text(1).substr(0, 4), "JOIN");
    EXPECT_EQ(panel_text(1).substr(4), std::string(4, char(0x50 + 0x30)));
    draw_panel_press_start(0);
    EXPECT_EQ(panel_text(0), "@@@@@@@@");
}

TEST_F(front_end_spine_tests, a_slot_newly_in_play_counts_a_continue_of_a_player_already_in_the_game_up_to_255)
{
    in_game(7, 1);
    front_end.players_in_game = 0x01;
    front_end.slots_in_play_seen = 0x00;
    front_end.continues_used[0] = 254;
    // Player 2 gives up their slot, so slot 2 comes into play with no player behind it. It is
    // marked as seen (0x07), yet only players 0 and 1 are entered in the game (0x03).
    front_end.player_slot[2] = -1;
    write_work_byte(joined_players, 0x07);
    route();
    EXPECT_EQ(front_end.continues_used[0], 255);
    EXPECT_EQ(front_end.continues_used[1], 0) << "player 2 joins for the first time";
    EXPECT_EQ(front_end.players_in_game, 0x03);
    EXPECT_EQ(front_end.slots_in_play_seen, 0x07);
    route();
    EXPECT_EQ(front_end.continues_used[0], 255);
    // Slot 0 leaves play for a frame and then comes back through players_to_start instead of
    // joined_players. That return must not wrap the count from 255 to 0.
    write_work_byte(joined_players, 0x00);
    route();
    write_work_byte(players_to_start, 0x01);
    route();
    EXPECT_EQ(front_end.continues_used[0], 255) << "held at 255";
    EXPECT_EQ(front_end.continues_used[1], 0);
}

TEST_F(front_end_spine_tests, in_the_late_continue_a_player_without_a_slot_steers_the_first_free_slot)
{
    // Slots 1 and 3 are free. Player 1 gets slot 1, the lower one, and slot 3 must stay idle.
    // Phase 7 with step 3 is the late continue; with step 2 the same controls reach no slot.
    front_end.player_slot[1] = -1;
    front_end.player_slot[3] = -1;
    in_game(7, 3);
    route(0, right | shoot, 0, 0);
    EXPECT_EQ(slot_pressed(1), right | shoot) << "shoot is kept in the late continue";
    EXPECT_EQ(slot_pressed(3), 0);
    in_game(7, 2);
    route(0, right | shoot, 0, 0);
    EXPECT_EQ(slot_pressed(1), 0) << "before the late continue a player without a slot steers nothing";
    in_game(7, 3);
    route(right, 0, 0, 0);
    EXPECT_EQ(slot_pressed(0), right) << "a player with a slot keeps it";
}

TEST_F(front_end_spine_tests, in_the_menus_the_controls_become_menu_flags_of_new_presses)
{
    struct menu_case {
        uint8_t control;
        int32_t flag;
    };
    const menu_case cases[] = {{control_left_bit, menu_left}, {control_right_bit, menu_right},
                               {control_up_bit, menu_up},     {control_down_bit, menu_down},
                               {shoot, menu_press},           {jump, menu_back}};
    front_end.state = state_options;
    for (const menu_case& c : cases) {
        // The router adds to menu_input and does not clear it, so it is emptied here and again
        // before the held frame. Otherwise the flag of the first press would still be there and
        // hide the result.
        front_end.menu_input = 0;
        route(0, 0, c.control);
        EXPECT_EQ(front_end.menu_input, c.flag) << int(c.control);
        EXPECT_EQ(front_end.active_player, 2);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(slot_pressed(slot), 0);
        front_end.menu_input = 0;
        route(0, 0, c.control);
        EXPECT_EQ(front_end.menu_input, 0) << "a held control is no new press";
        route();
    }
    route(0, 0, 0, 0, 0x08);
    EXPECT_EQ(front_end.menu_input, menu_accept);
    EXPECT_EQ(front_end.active_player, 3);
    // The menu input gathers over a frame's players.
    front_end.menu_input = 0;
    // Two players press in the same frame. Their flags are joined, and active_player ends as the
    // higher number of the two, 1.
    route(control_up_bit, shoot);
    EXPECT_EQ(front_end.menu_input, menu_up | menu_press);
    EXPECT_EQ(front_end.active_player, 1);
}

TEST_F(front_end_spine_tests, the_rider_choice_takes_the_presses_and_the_board_sees_nothing)
{
    front_end.state = state_rider_choice;
    route(shoot, 0, right);
    // Shoot and right were down in the frame before, so jump is the one new press handed over,
    // together with the START mask. The handler is called in both frames, whether or not anything
    // changed.
    route(shoot | jump, 0, right, 0, 0x02);
    ASSERT_EQ(calls_of("handle_rider_choice_input"), 2u);
    EXPECT_EQ(calls_named("handle_rider_choice_input")[1], (logged_call{"handle_rider_choice_input", jump, 0x02}));
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(slot_pressed(slot), 0);
    EXPECT_EQ(front_end.menu_input, 0);
}

TEST_F(front_end_spine_tests, presses_stored_as_previous_are_not_new_after_the_pause)
{
    front_end.state = state_options;
    const uint8_t held[4] = {shoot, 0, 0, right};
    // Records the controls held at this moment as the previous ones. Without it the first routed
    // frame would see shoot and right as new and set menu_press and menu_right.
    store_previous_inputs(held);
    route(shoot, 0, 0, right);
    EXPECT_EQ(front_end.menu_input, 0);
}

// The continues limit in the arcade mode is the setting; 10 is unlimited,
// however many a player has used.
TEST_F(front_end_spine_tests, a_player_has_continues_left_below_the_limit_and_always_when_it_is_10)
{
    // The test is used < setting, so 9 used of 9 is out and 8 of 9 is not. A setting of 0 allows
    // none even to a player who has used none. For 10 the count is ignored, as the row with 200
    // used shows.
    const struct {
        int32_t setting;
        uint8_t used;
        bool left;
    } rows[] = {{10, 10, true}, {10, 200, true}, {9, 9, false}, {9, 8, true}, {0, 0, false}, {3, 2, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE("setting " + std::to_string(r.setting) + ", used " + std::to_string(r.used));
        settings.continues = r.setting;
        front_end.bounty_mode = 0;
        // The player has to be in the game for the count to matter, since a player outside it is
        // taken to have all of their continues.
        front_end.players_in_game = 0x01;
        front_end.continues_used[0] = r.used;
        EXPECT_EQ(has_continues_left(0), r.left);
    }
}

// A START in play asks for the unpaced run only between plays: phases 0-3
// and 5-6, not 4 and not from 7 on; outside them the request is dropped.
TEST_F(front_end_spine_tests, a_start_skips_only_the_phases_between_plays)
{
    write_work_byte(joined_players, 0x01);
    const struct {
        uint8_t phase;
        bool skips;
    } rows[] = {{0, true}, {3, true}, {4, false}, {5, true}, {6, true}, {7, false}, {8, false}, {9, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE("phase " + std::to_string(r.phase));
        // Starts from a request already set, so the phases that do not skip must actively clear
        // it. Starting from 0 would pass even if the router never dropped a request.
        front_end.skip_between_plays = 1;
        in_game(r.phase);
        route(0, 0, 0, 0, 0x01);
        EXPECT_EQ(front_end.skip_between_plays, r.skips ? 1 : 0);
        // Outside the play phases the START also armed a pulse. It is cleared so that it does not
        // run on into the next row.
        front_end.start_pulse[0] = 0;
    }
}

} // namespace
