// The network game in one process: the host's settings taken at the start,
// the device's own back at the end, and the frame's exchange between this
// device and a peer session on loopback (the merged bytes masked, slots that
// stop being present, the wait for a silent peer, the state hashes, and the
// ends by OUT OF STEP, a lost host and the pause key).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/network_game.h"
#include "extended/tests/network_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/ram_access.h"

namespace {

using bytes = std::vector<uint8_t>;

// The device's own settings before a network game, unlike any host's.
settings_record own_settings()
{
    // Fields not set below keep their defaults. The values set here are also what the short rows
    // of the settings table expect, since nothing from the host is taken there: difficulty 6,
    // lives 7, continues 2, wide 4.
    settings_record s = default_settings;
    s.difficulty = 6;
    s.lives = 7;
    s.continues = 2;
    s.coins = 1;
    s.wide = 4;
    s.demo_sound = 0;
    s.screen = 1;
    s.sound = 0;
    // Neighbouring slots alternate, so a flag array that was cleared, shifted or left as the game
    // set it cannot match this one when it is compared at the end of a game.
    s.auto_shoot[0] = 0;
    s.auto_shoot[1] = 1;
    s.auto_shoot[2] = 0;
    s.auto_shoot[3] = 1;
    s.menu_screen = 2;
    std::snprintf(s.name, sizeof s.name, "OWN");
    return s;
}

// The room owns both sessions. The peer pointer and network_game.session only alias its two
// members, so they must be dropped together with it.
struct network_game_test : testing::Test {
    test_room room{};
    netplay_session* peer = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_network_board());
        choose_network_port();
    }
    void TearDown() override
    {
        // Two tests call this by hand between their table rows and the framework calls it again at
        // the end. Emptying the room keeps a session from being destroyed twice, and the fresh
        // network_game record drops its pointer to a destroyed one.
        netplay_destroy(room.host);
        netplay_destroy(room.member);
        room = test_room{};
        peer = nullptr;
        network_game = network_game_record{};
    }

    // Starts a game from raw bytes without any session. The length is stored apart from the bytes,
    // so a list of seven or none stands for a short or missing record from the host.
    static void start_with(const bytes& host_bytes)
    {
        std::copy(host_bytes.begin(), host_bytes.end(), network_game.start_settings);
        network_game.start_settings_length = uint32_t(host_bytes.size());
        start_multiplayer_game();
    }

    // A game between this device ("DEVICE") and a peer session ("PEER"), this
    // device the host or the member.
    void play_with_peer(bool device_hosts)
    {
        // The host plays slot 0 and the member slot 1. With device_hosts true, this device's input
        // therefore shows up at index 0 and the peer's at index 1.
        room = device_hosts ? make_test_room("DEVICE", "PEER") : make_test_room("HOST", "DEVICE");
        ASSERT_TRUE(room.host && room.member);
        ASSERT_NO_FATAL_FAILURE(start_test_game(room, {3, 3, 3, 0, 0, 1, 0, 1}));
        network_game.session = device_hosts ? room.host : room.member;
        peer = device_hosts ? room.member : room.host;
        // The settings and the player's slot must be in network_game before
        // start_multiplayer_game, which reads them from there.
        ASSERT_TRUE(netplay_take_start_settings(network_game.session, network_game.start_settings,
                                                &network_game.start_settings_length,
                                                &network_game.first_player_slot));
        // The peer takes its start too, but the contents are discarded: it has no front end here
        // and is driven by hand through peer_frame.
        ASSERT_TRUE(netplay_take_start_settings(peer, nullptr, nullptr, nullptr));
        start_multiplayer_game();
    }

    // One frame of the peer: its bytes in, a merged frame taken when one is in.
    void peer_frame(bytes input, uint8_t* merged = nullptr)
    {
        // A merged frame holds two bytes for each of the four slots, controls first and flags
        // second, so slot 2 is at out[4] and out[5].
        uint8_t out[8];
        netplay_tick(peer);
        netplay_put_input(peer, input.data());
        // When no frame is in, the caller's buffer stays as it was, so after several calls it
        // holds the last frame received.
        if (netplay_get_frame_inputs(peer, out) && merged)
            std::memcpy(merged, out, sizeof out);
    }

    // Peer and device frames in turn until the device has run `frames`.
    void run_frames(int frames, const bytes& input, uint32_t device_inputs = 0, bool start = false)
    {
        // Only calls that ran a frame count as done; a call that had to wait costs a turn. The
        // limit of 400 turns ends the loop if the game stalls or is over, and the caller's checks
        // then show the missing frames.
        for (int done = 0, turns = 0; done < frames && turns < 400; ++turns) {
            peer_frame(input);
            if (run_multiplayer_frame(device_inputs, start))
                ++done;
        }
    }
};

TEST_F(network_game_test, the_hosts_settings_are_taken_with_their_limits)
{
    // The host's bytes are difficulty, lives, continues, coins, wide and then the three switches.
    // Lives outside 1 to 9 become 3, continues stop at 10, wide above 3 becomes 0, and a nonzero
    // switch becomes 1. So {9, 9, 10, 0, 0, 7, 2, 9} gives 9, 9, 10, wide 0 and all three switches
    // on. With fewer than eight bytes none is applied.
    struct {
        const char* what;
        bytes host;
        int32_t difficulty, lives, continues, wide;
        uint8_t demo_sound, screen, sound;
    } table[] = {
        {"plain", {2, 5, 4, 1, 2, 1, 1, 1}, 2, 5, 4, 2, 1, 1, 1},
        {"no lives", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 3, 0, 0, 0, 0, 0},
        {"ten lives", {1, 10, 1, 0, 1, 0, 0, 0}, 1, 3, 1, 1, 0, 0, 0},
        {"the host's own lives ('game')", {1, 0xFF, 1, 0, 3, 0, 0, 0}, 1, 3, 1, 3, 0, 0, 0},
        {"difficulty 9", {9, 9, 10, 0, 0, 7, 2, 9}, 1, 9, 10, 0, 1, 1, 1},
        {"continues 11", {7, 1, 11, 0, 0, 0, 0, 0}, 7, 1, 10, 0, 0, 0, 0},
        {"wide 4 (auto) is off", {0, 3, 0, 0, 4, 0, 0, 0}, 0, 3, 0, 0, 0, 0, 0},
        {"wide 200", {0, 3, 0, 0, 200, 0, 0, 0}, 0, 3, 0, 0, 0, 0, 0},
        {"seven bytes keep the device's own", {2, 5, 4, 1, 2, 1, 1}, 6, 7, 2, 4, 0, 1, 0},
        {"none", {}, 6, 7, 2, 4, 0, 1, 0},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        // Each row needs a record with no game running, or it would start on top of the previous
        // row's game.
        network_game = network_game_record{};
        settings = own_settings();
        // Set beforehand so that the 0 expected below can only come from the start itself.
        front_end.settings_pushed = 1;
        start_with(t.host);
        EXPECT_EQ(settings.difficulty, t.difficulty);
        EXPECT_EQ(settings.lives, t.lives);
        EXPECT_EQ(settings.continues, t.continues);
        EXPECT_EQ(settings.wide, t.wide);
        EXPECT_EQ(settings.demo_sound, t.demo_sound);
        EXPECT_EQ(settings.screen, t.screen);
        EXPECT_EQ(settings.sound, t.sound);
        // Never applied: coins (always unlimited here) and the menu picture.
        EXPECT_EQ(settings.coins, 0);
        // The device's own record has coins 1 and menu picture 2, so both zeros are forced by the
        // start, even in the rows that keep the other settings.
        EXPECT_EQ(settings.menu_screen, 0);
        EXPECT_TRUE(settings.settings_dirty);
        EXPECT_TRUE(multiplayer_active());
        EXPECT_EQ(front_end.state, state_menu);
        EXPECT_EQ(front_end.network_start_pending, 1);
        EXPECT_EQ(front_end.settings_pushed, 0) << "the front end starts afresh";
    }
}

TEST_F(network_game_test, the_start_logs_the_devices_player_and_covers_the_picture)
{
    // Slots count from 0 and the log counts players from 1, so slot 2 is logged as player 3.
    network_game.first_player_slot = 2;
    testing::internal::CaptureStderr();
    start_with({3, 3, 3, 0, 0, 1, 0, 1});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("MULTIPLAYER: the game starts, player 3\n"), std::string::npos) << log;
    test_canvas canvas;
    // A colour other than black, so a pixel the cover missed is noticed.
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0x123456u);
    draw_front_end_overlay(canvas.view());
    for (size_t k = 0; k < canvas.pixels.size(); ++k) {
        // The canvas is 288 pixels wide, so k / 288 is the row: pixel 32256 is the first of row
        // 112, where the status line begins. Rows 112 to 120 are left out because they hold its
        // letters. The mask ignores the top byte of the pixel.
        if (k / 288 < 112 || k / 288 > 120) {
            ASSERT_EQ(canvas.pixels[k] & 0xFFFFFF, 0u) << "black until the attract title, but the status line";
        }
    }
    // One centred status line, and none of the menu's texts it restarted into.
    EXPECT_EQ(drawn_texts(draw_front_end_overlay), std::vector<std::string>{"112 112 1 1000003 STARTING"});
    // The line is centred with 8 pixels a letter: STARTING has 8 letters, (288 - 64) / 2 = 112,
    // and WAITING FOR MEMBER1 has 19, (288 - 152) / 2 = 68.
    std::snprintf(network_game.waiting_name, sizeof network_game.waiting_name, "MEMBER1");
    EXPECT_EQ(drawn_texts(draw_front_end_overlay), std::vector<std::string>{"68 112 1 1000003 WAITING FOR MEMBER1"});
    front_end.network_start_pending = 0;
    network_game.waiting_name[0] = 0;
    EXPECT_NE(drawn_texts(draw_front_end_overlay), std::vector<std::string>{}) << "the menu once the cover is gone";
}

TEST_F(network_game_test, the_end_gives_every_own_setting_back_and_returns_to_the_multiplayer_menu)
{
    // Only a game under way or starting has something to quit, so the rider choice and the menu
    // must leave pause_action at 0.
    struct {
        int32_t state;
        uint8_t quits;
    } table[] = {{state_game, 1}, {state_starting, 1}, {state_rider_choice, 0}, {state_menu, 0}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.state);
        network_game = network_game_record{};
        const settings_record own = own_settings();
        settings = own;
        start_with({1, 5, 9, 0, 2, 1, 0, 1});
        // What the game's frames set: the merged auto-shoot flags.
        std::memset(settings.auto_shoot, 0, sizeof settings.auto_shoot);
        // The flags are now 0, 0, 1, 0 against the device's own 0, 1, 0, 1, so three of the four
        // slots must be restored for the comparison to hold.
        settings.auto_shoot[2] = 1;
        // The start has already marked the settings dirty. Clearing the mark shows that the end
        // sets it again.
        settings.settings_dirty = 0;
        front_end.state = t.state;
        front_end.pause_action = 0;
        testing::internal::CaptureStderr();
        // Without a reason the log line ends after "over"; with one, a colon and the reason
        // follow.
        end_multiplayer_game(nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "MULTIPLAYER: the game is over\n");
        EXPECT_EQ(settings.difficulty, own.difficulty);
        EXPECT_EQ(settings.lives, own.lives);
        EXPECT_EQ(settings.continues, own.continues);
        EXPECT_EQ(settings.coins, own.coins);
        EXPECT_EQ(settings.wide, own.wide);
        EXPECT_EQ(settings.demo_sound, own.demo_sound);
        EXPECT_EQ(settings.screen, own.screen);
        EXPECT_EQ(settings.sound, own.sound);
        EXPECT_EQ(0, std::memcmp(settings.auto_shoot, own.auto_shoot, sizeof own.auto_shoot));
        EXPECT_EQ(settings.menu_screen, own.menu_screen);
        EXPECT_STREQ(settings.name, own.name);
        EXPECT_TRUE(settings.settings_dirty) << "the settings file is written with them";
        EXPECT_FALSE(multiplayer_active());
        EXPECT_EQ(front_end.network_start_pending, 0);
        EXPECT_EQ(front_end.pause_action, t.quits) << "QUIT GAME in a game or its start";
        EXPECT_EQ(network_game.lobby_return, 1);
        // The end only asks for the return to the lobby. The attract upkeep carries it out and
        // clears the request, which is followed here from the menu state.
        if (t.state == state_menu) {
            multiplayer_attract_upkeep();
            EXPECT_EQ(front_end.state, state_multiplayer);
            EXPECT_EQ(network_game.lobby_return, 0) << "taken";
        }
        // A second end changes nothing.
        testing::internal::CaptureStderr();
        // A reason is passed this time, so a second end that was not ignored would be seen in the
        // log.
        end_multiplayer_game("OUT OF STEP");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(network_game_test, merged_bytes_are_masked_and_absent_slots_stay_zero)
{
    ASSERT_NO_FATAL_FAILURE(play_with_peer(true));
    // The device sends its auto-shoot flag from the saved settings, because the live ones are
    // overwritten by each merged frame. It is set after play_with_peer, since the start is what
    // fills the saved record.
    network_game.saved_settings.auto_shoot[0] = 1;
    // The peer sends every bit; this device its control bits with bits 6-7.
    run_frames(8, {0xFF, 0xFF}, 0xFFFFFFFF, true);
    EXPECT_EQ(front_end.previous_input[0], 0x3F);
    EXPECT_EQ(front_end.previous_input[1], 0x3F) << "a peer's bits 6-7 never reach a port";
    EXPECT_EQ(front_end.previous_input[2], 0);
    EXPECT_EQ(front_end.previous_input[3], 0);
    // One bit for each slot: bit 0 for this device and bit 1 for the peer.
    EXPECT_EQ(network_game.slots_present, 0x03);
    EXPECT_EQ(settings.auto_shoot[0], 1);
    EXPECT_EQ(settings.auto_shoot[1], 1);
    EXPECT_EQ(settings.auto_shoot[2], 0) << "no device drives slot 2";
    EXPECT_EQ(settings.auto_shoot[3], 0);
    // What this device sent, as the peer receives the merged frame.
    uint8_t merged[8] = {};
    // Inputs sent earlier are still on their way when the loop starts. Several turns let them
    // pass, and merged keeps the newest frame.
    for (int k = 0; k < 6; ++k) {
        peer_frame({0x01, 0x80}, merged);
        run_multiplayer_frame(0xFFFFFFFF, true);
    }
    EXPECT_EQ(merged[0], 0x3F);
    // 0x80 is the presence bit, the same one the peer sends in its second byte; the two low bits
    // carry auto shoot and START.
    EXPECT_EQ(merged[1], 0x83) << "present, auto shoot, START";
    EXPECT_EQ(merged[4], 0);
    EXPECT_EQ(merged[5], 0);
}

TEST_F(network_game_test, a_slot_that_stops_being_present_leaves_the_rider_choice_and_any_join_in)
{
    // A cursor that was still moving is taken away, set to -1, while a locked choice keeps its
    // rider 2.
    struct {
        uint8_t locked;
        int32_t cursor_after;
    } table[] = {{0, -1}, {1, 2}};
    for (const auto& t : table) {
        SCOPED_TRACE(int(t.locked));
        // Each row needs its own board and sessions, as the row before has left slot 1 absent.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(start_network_board());
        ASSERT_NO_FATAL_FAILURE(play_with_peer(true));
        run_frames(6, {0x00, 0x80});
        ASSERT_EQ(network_game.slots_present & 2, 2);
        // The choice is set up only after the peer has been seen as present, because the cleanup
        // is tied to the change from present to absent.
        front_end.state = state_rider_choice;
        front_end.choice_cursor[1] = 2;
        front_end.choice_locked[1] = t.locked;
        front_end.joining[1] = 3;
        // The peer's cleared presence bit reaches the merged frames some frames later. The loop
        // stops at the frame where the slot drops out, and the limit of 20 keeps a failure from
        // running on.
        for (int k = 0; k < 20 && (network_game.slots_present & 2); ++k)
            run_frames(1, {0x00, 0x00});
        EXPECT_EQ(network_game.slots_present & 2, 0);
        EXPECT_EQ(front_end.choice_cursor[1], t.cursor_after);
        EXPECT_EQ(front_end.joining[1], 0);
        EXPECT_EQ(front_end.choice_cursor[0], -1) << "the device's own slot is untouched";
    }
}

TEST_F(network_game_test, a_silent_peer_is_named_after_21_ticks_not_20)
{
    ASSERT_NO_FATAL_FAILURE(play_with_peer(true));
    run_frames(10, {0x00, 0x80});
    // The peer's last datagram reaches this device in its next tick.
    peer_frame({0x00, 0x80});
    // This call hears the peer for the last time, so the silent ticks are counted from the next
    // one.
    run_multiplayer_frame(0, false);
    for (int tick = 1; tick <= 20; ++tick) {
        run_multiplayer_frame(0, false);
        ASSERT_STREQ(network_game.waiting_name, "") << tick;
    }
    // The 21st silent tick: the call reports that no frame ran, and only now is the peer named.
    EXPECT_FALSE(run_multiplayer_frame(0, false));
    EXPECT_STREQ(network_game.waiting_name, "PEER");
    // The start is still pending after play_with_peer. It is cleared so that the overlay is drawn
    // as in a game under way.
    front_end.network_start_pending = 0;
    std::vector<std::string> texts = drawn_texts(draw_multiplayer_overlay);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(" 112 1 1000003 WAITING FOR PEER"), std::string::npos) << texts[0];
    // Heard again: the name goes once a frame runs.
    run_frames(1, {0x00, 0x80});
    EXPECT_STREQ(network_game.waiting_name, "");
}

TEST_F(network_game_test, the_hash_of_frame_0_is_handed_over_when_the_call_for_frame_1_begins)
{
    ASSERT_NO_FATAL_FAILURE(play_with_peer(false));
    peer_frame({0x00, 0x80});
    ASSERT_TRUE(run_multiplayer_frame(0, false)) << "frame 0 is in from the start";
    // The board program runs its frame after run_multiplayer_frame returns, so the state after
    // frame 0 does not exist yet. Only the frame number is noted, and the hash is taken when the
    // next call begins.
    EXPECT_EQ(network_game.session->pending_hash_present, 0);
    EXPECT_EQ(network_game.hash_frame, 0);
    // The XOR is sure to change the byte, so a hash taken too early would differ from
    // after_frame_0.
    board.work_ram[100] ^= 0x5A; // what the board program's frame 0 did
    uint64_t after_frame_0 = board_state_hash();
    // The result is not checked: the hash of frame 0 is due whether or not frame 1 can run.
    run_multiplayer_frame(0, false);
    EXPECT_EQ(network_game.session->pending_hash_present, 1);
    EXPECT_EQ(network_game.session->pending_hash_frame, 0u);
    EXPECT_EQ(network_game.session->pending_hash, after_frame_0);
}

TEST_F(network_game_test, out_of_step_a_lost_host_and_the_pause_key_end_the_game_with_their_log_line)
{
    struct {
        const char* what;
        bool device_hosts;
        int end; // 0 a wrong hash of the peer, 1 the host leaves, 2 the pause key, 3 back to the title
        const char* line;
        const char* status;
    } table[] = {
        {"out of step, this device the host", true, 0, "MULTIPLAYER: the game is over: OUT OF STEP\n",
         "OUT OF STEP"},
        {"out of step, this device a member", false, 0, "MULTIPLAYER: the game is over: OUT OF STEP\n",
         "OUT OF STEP"},
        {"the host leaves", false, 1, "MULTIPLAYER: the game is over: HOST GONE\n", "HOST GONE"},
        {"the pause key", true, 2, "MULTIPLAYER: the game is over: LEFT WITH THE PAUSE KEY\n", nullptr},
        {"the game back at the title", false, 3, "MULTIPLAYER: the game is over: BACK TO THE TITLE\n", nullptr},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(start_network_board());
        ASSERT_NO_FATAL_FAILURE(play_with_peer(t.device_hosts));
        run_frames(5, {0x00, 0x80});
        testing::internal::CaptureStderr();
        if (t.end == 0) {
            // Every frame's hash of the peer is wrong.
            for (int k = 0; k < 60 && multiplayer_active(); ++k) {
                // The hash is given for the last frame the peer has completed: at current frame 6
                // it is for frame 5. It is put in before peer_frame, whose tick then has it to
                // send.
                netplay_put_state_hash(peer, netplay_current_frame(peer) - 1, 0x0BAD);
                peer_frame({0x00, 0x80});
                run_multiplayer_frame(0, false);
            }
        } else if (t.end == 1) {
            netplay_leave(peer);
            // The peer is not ticked again after leaving, so the device has to end the game from
            // its own frames alone.
            for (int k = 0; k < 60 && multiplayer_active(); ++k)
                run_multiplayer_frame(0, false);
        } else if (t.end == 2) {
            leave_multiplayer();
        } else {
            // While a start is pending the attract state does not end the game, so it must be
            // cleared for this to count as a return to the title.
            front_end.network_start_pending = 0;
            front_end.state = state_attract;
            multiplayer_attract_upkeep();
        }
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(multiplayer_active());
        EXPECT_NE(log.find(t.line), std::string::npos) << log;
        // The ends forced on the player leave a status text to show; leaving by the pause key or
        // at the title leaves none.
        if (t.status)
            EXPECT_STREQ(network_game.status_text, t.status);
        else
            EXPECT_EQ(network_game.status_text, nullptr);
        if (t.end == 3)
            EXPECT_EQ(front_end.state, state_multiplayer) << "the lobby return taken in the same upkeep";
        else
            EXPECT_EQ(network_game.lobby_return, 1);
        // With no game running the call must report true, or the caller would hold back its
        // ordinary frames.
        EXPECT_TRUE(run_multiplayer_frame(0, false)) << "no game: no wait";
    }
}

// While a network game's start is pending, the attract upkeep holds the menu
// input, resets the game to the attract once, keeps the game going whatever
// the front-end state, and starts the rider choice for user player 0 once
// the attract stands at its title (mode step 4, phase 3, countdown at most 2).
TEST_F(network_game_test, a_pending_network_start_resets_once_then_waits_for_the_title_to_choose_riders)
{
    start_with({3, 3, 3, 0, 0, 1, 0, 1});
    ASSERT_EQ(front_end.network_start_pending, 1);
    ASSERT_EQ(front_end.state, state_menu);
    // Any mode but 1 would do: it makes the reset to the attract visible.
    write_work_byte(game_mode, 2);
    front_end.menu_input = menu_accept;
    multiplayer_attract_upkeep();
    EXPECT_EQ(front_end.menu_input, 0);
    EXPECT_EQ(network_game.start_reset_done, 1);
    EXPECT_EQ(read_work_byte(game_mode), 1) << "reset to the attract";
    EXPECT_TRUE(multiplayer_active()) << "not ended in state 2 while the start is pending";

    // Reset once only; short of the title nothing else happens.
    const struct {
        // Each of the first four rows misses the title by one value. Countdown 0xFF checks that
        // the byte is compared unsigned, since as -1 it would pass for at most 2. The row at the
        // title must come last, because it clears the pending start.
        uint8_t mode_step, phase, countdown;
        bool at_title;
    } rows[] = {{3, 3, 0, false}, {4, 2, 0, false}, {4, 3, 3, false}, {4, 3, 0xFF, false}, {4, 3, 2, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE("step " + std::to_string(r.mode_step) + ", phase " + std::to_string(r.phase) + ", countdown " +
                     std::to_string(r.countdown));
        // The mode is put back to 2 for each row, so a repeated reset would show as 1.
        write_work_byte(game_mode, 2);
        write_work_byte(game_mode_step, r.mode_step);
        write_work_byte(game_phase, r.phase);
        write_work_byte(mode_countdown, r.countdown);
        front_end.menu_input = menu_press;
        multiplayer_attract_upkeep();
        EXPECT_EQ(front_end.menu_input, 0);
        EXPECT_EQ(read_work_byte(game_mode), 2) << "no second reset";
        EXPECT_TRUE(multiplayer_active());
        EXPECT_EQ(front_end.network_start_pending, r.at_title ? 0 : 1);
        EXPECT_EQ(front_end.state, r.at_title ? state_rider_choice : state_menu);
    }
    EXPECT_EQ(front_end.active_player, 0);
}

} // namespace
