// The front end's states over the game: in the vertical-blank handler's place
// of the attract and play routines it pushes the user's settings into the
// game's work RAM and decides, frame by frame, whether the game's routine
// runs; between frames the host asks it about the pause, fast-forward and
// the program's end.
#include "extended/front_end.h"

#include <initializer_list>

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/extended_modes.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/menu_picture.h"
#include "extended/menu_screens.h"
#include "extended/network_game.h"
#include "extended/overlay.h"
#include "extended/rider_choice.h"
#include "extended/wide_picture.h"
#include "runtime/src/ram_access.h"

const char* const front_end_state_names[front_end_state_count] = {
    "presentation", "attract",     "menu",         "bounty hunt", "options",          "controls",
    "video",        "sound",       "velkor code",  "sound test",  "rider choice",     "starting",
    "game",         "multiplayer", "multiplayer name", "multiplayer join", "multiplayer room",
};

// The -1 in last_stereo equals neither 0 nor 1, so the first push_settings_to_game sends the
// stereo or mono command whatever the setting is.
const front_end_record initial_front_end = [] {
    front_end_record r{};
    for (int k = 0; k < 4; ++k) {
        r.player_slot[k] = k;
        r.choice_cursor[k] = -1;
    }
    r.binding_row = -1;
    r.last_stereo = -1;
    r.name_cursor = -1;
    r.sound_test_effect = 36;
    return r;
}();

// It copies initial_front_end and must stay below it, since objects in one file are initialised
// from top to bottom.
front_end_record front_end = initial_front_end;

namespace {

// A start that has not reached game_mode 2 after this many frames gives up.
constexpr uint32_t start_give_up_frames = 120;
constexpr uint8_t stereo_command = 0xFB;
constexpr uint8_t mono_command = 0xFA;

bool in_bounty_hunt() { return front_end.bounty_mode != mode_arcade; }

// The game back in attract after a game of the front end.
bool return_from_game()
{
    // False tells attract_frame_hook to stop for this frame because the bounty menu has taken
    // over; true lets the attract routine go on.
    if (in_bounty_hunt()) {
        start_menu_picture();
        back_to_bounty_menu();
        return false;
    }
    set_front_end_state(state_attract);
    restore_code_patches();
    return true;
}

void enter_menu()
{
    set_front_end_state(state_menu);
    start_menu_picture();
}

void carry_out_pause_action()
{
    // The restart flag is read before both requests are cleared, so the action is carried out
    // once.
    bool restart = front_end.restart_requested != 0;
    front_end.pause_action = 0;
    front_end.restart_requested = 0;
    queue_sound_code(0);
    if (restart) {
        reset_game_to_attract();
        uint8_t mask = 0;
        for (int player = 0; player < 4; ++player) {
            // The mask is built from the front end's own player table, because the reset above has
            // cleared joined_players in work RAM. Players 0 and 2 in slots 0 and 2 give 0x05.
            int slot = front_end.player_slot[player];
            if ((front_end.players_in_game & (1 << player)) && slot >= 0)
                mask = uint8_t(mask | 1 << slot);
        }
        leave_menu_picture();
        enter_starting_state(mask);
        return;
    }
    if (in_bounty_hunt()) {
        start_menu_picture();
        back_to_bounty_menu();
        return;
    }
    start_menu_picture();
    // Outside a bounty mode, a pending lobby return decides between the multiplayer screen and the
    // main menu.
    set_front_end_state(take_lobby_return() ? state_multiplayer : state_menu);
}

} // namespace

void set_front_end_state(int32_t state)
{
    // Clearing menu_input keeps the key that caused the change from acting again in the new state,
    // and frames_in_state restarts the count used by the start time limit. A caller that wants
    // another cursor row must set it after this call.
    front_end.state = state;
    front_end.cursor = 0;
    front_end.frames_in_state = 0;
    front_end.idle_frames = 0;
    front_end.menu_input = 0;
    front_end.binding_row = -1;
}

void set_front_end_state(int32_t state, int32_t cursor)
{
    set_front_end_state(state);
    front_end.cursor = cursor;
}

void set_attract_step(uint8_t step)
{
    write_work_byte(game_mode_step, step);
    // The whole range up to and including flow_byte_10400f is cleared, so the new step does not
    // begin with a countdown or phase of the old one.
    for (uint32_t address = mode_countdown; address <= flow_byte_10400f; ++address)
        write_work_byte(address, 0);
}

void reset_game_to_attract()
{
    clear_scene_memory();
    write_work_byte(game_in_progress, 0);
    clear_player_records();
    for (uint32_t address : {joined_players, game_started_104171, lost_life_players, continue_players,
                             active_players_10404d, players_to_start})
        write_work_byte(address, 0);
    // Mode 1 with attract step 4 leads to the title that attract_at_title waits for. The step is
    // set last, after the scene and player bytes are cleared.
    write_work_byte(game_mode, 1);
    restore_code_patches();
    set_attract_step(4);
}

void enter_starting_state(uint8_t slot_mask)
{
    leave_menu_picture();
    // The mask holds slots, not players. Each chosen slot gets a start_pulse of 4, and the state
    // change below sets the frame count to 0, from which attract_frame_hook measures the time
    // limit.
    front_end.code_stage_pending = front_end.velkor_code_game;
    front_end.start_slots = slot_mask;
    for (int slot = 0; slot < 4; ++slot)
        if (slot_mask & (1 << slot))
            front_end.start_pulse[slot] = 4;
    set_front_end_state(state_starting);
    front_end.skip_between_plays = 0;
    front_end.code_run_up_frames = 0;
}

bool attract_at_title()
{
    return read_work_byte(game_mode_step) == 4 && read_work_byte(game_phase) == 3 &&
           read_work_byte(mode_countdown) <= 2;
}

uint8_t slots_in_play()
{
    // A slot counts as soon as it is waiting to start, not only once joined: joined 0x01 with
    // to-start 0x04 gives 0x05. The mask drops bits above the four slots.
    return uint8_t((read_work_byte(joined_players) | read_work_byte(players_to_start) |
                    read_work_byte(active_players_10404d)) &
                   0x0F);
}

void push_settings_to_game()
{
    if (!front_end.settings_pushed) {
        // quirk: the game's own difficulty and lives become numbers in the
        // settings on the first attract frame, and a later write keeps them.
        if (settings.difficulty < 0)
            settings.difficulty = read_work_byte(difficulty_setting) & 7;
        if (settings.lives < 0) {
            // A lives byte outside 1-9 is replaced by 3 before it becomes the user's setting.
            uint8_t lives = read_work_byte(lives_setting);
            settings.lives = lives >= 1 && lives <= 9 ? lives : 3;
        }
        front_end.settings_pushed = 1;
    }
    write_work_byte(free_play_setting, coin_play_active() ? 0 : 1);
    // Modes from mode_boss_rush up get 5 lives, while arcade and FREE PLAY use the setting, as
    // lives_for_mode does.
    write_work_byte(lives_setting, uint8_t(front_end.bounty_mode >= mode_boss_rush ? 5 : settings.lives));
    write_work_byte(demo_sound_enabled, settings.demo_sound ? 1 : 0);
    write_work_byte(difficulty_setting, uint8_t(settings.difficulty));
    write_work_byte(stereo_setting, settings.sound ? 1 : 0);
    uint8_t flip = settings.screen ? 1 : 0;
    // This function runs on each attract frame, so the flip routine is called only when the value
    // differs from the one in work RAM.
    if (read_work_byte(live_flip_setting) != flip) {
        write_work_byte(live_flip_setting, flip);
        set_screen_flip();
    }
    int32_t stereo = settings.sound ? 1 : 0;
    // The sound command goes out only on a change, remembered in last_stereo; without the test it
    // would be sent on each attract frame.
    if (stereo != front_end.last_stereo) {
        push_sound_code(stereo ? stereo_command : mono_command);
        front_end.last_stereo = stereo;
    }
}

void multiplayer_attract_upkeep()
{
    if (multiplayer_active()) {
        // A network start takes several frames: the first resets the game, later ones wait for the
        // title, and then the rider choice opens. The early return keeps the test below from
        // ending the multiplayer game meanwhile.
        if (front_end.network_start_pending) {
            front_end.menu_input = 0;
            if (!network_game.start_reset_done) {
                reset_game_to_attract();
                network_game.start_reset_done = 1;
            } else if (attract_at_title()) {
                front_end.network_start_pending = 0;
                start_rider_choice(0);
            }
            return;
        }
        // The attract routine running in one of these states means that the multiplayer game is
        // over.
        if (front_end.state == state_game || front_end.state == state_attract || front_end.state == state_menu)
            finish_multiplayer_game(nullptr, multiplayer_reason_title);
    }
    // A start under way is not interrupted: lobby_return stays set until the state is no longer
    // state_starting.
    if (network_game.lobby_return && front_end.state != state_starting) {
        network_game.lobby_return = 0;
        front_end.pause_action = 0;
        start_menu_picture();
        set_front_end_state(state_multiplayer);
    }
}

void attract_frame_hook()
{
    push_settings_to_game();
    // This must come before the state_game test below, since return_from_game would replace the
    // state it looks at.
    multiplayer_attract_upkeep();
    // Being in state_game here means the game has ended, because attract frames run again.
    if (front_end.state == state_game && !return_from_game())
        return;
    ++front_end.frames_in_state;
    bool run_game = true;
    switch (front_end.state) {
    case state_presentation:
        // Result 1 holds the game still for this frame, 2 goes on to attract at step 9 and 3 opens
        // the menu. Other results let the attract routine run behind the splash.
        switch (step_splash(front_end.menu_input)) {
        case 1:
            front_end.menu_input = 0;
            return;
        case 2:
            set_front_end_state(state_attract);
            set_attract_step(9);
            break;
        case 3:
            enter_menu();
            return;
        default: front_end.menu_input = 0; break;
        }
        break;
    case state_attract:
        if (front_end.menu_input != 0) {
            enter_menu();
            return;
        }
        // In step 1 this overrides the free play byte that push_settings_to_game wrote earlier in
        // the same frame; the next frame's push writes it again.
        if (read_work_byte(game_mode_step) == 1)
            write_work_byte(free_play_setting, 0);
        front_end.menu_input = 0;
        break;
    case state_rider_choice:
        run_rider_choice_frame(front_end.menu_input);
        front_end.menu_input = 0;
        // The state is tested after the rider choice has run, so going back to a menu stops the
        // attract routine in that same frame.
        run_game = front_end.state != state_menu && front_end.state != state_bounty_hunt;
        break;
    case state_starting:
        // The count was raised before the switch, so frames 1 to 120 wait and frame 121 gives up.
        // The mode goes back to arcade so that a failed start leaves no bounty mode set.
        if (front_end.frames_in_state > start_give_up_frames) {
            front_end.bounty_mode = mode_arcade;
            set_front_end_state(state_menu);
        }
        front_end.menu_input = 0;
        break;
    default:
        run_menu_frame(front_end.menu_input);
        front_end.menu_input = 0;
        // If the menu has just started a game or gone to attract, run_game stays true and the
        // attract routine runs at once; otherwise the menu picture decides.
        if (front_end.state != state_starting && front_end.state != state_attract)
            run_game = run_menu_picture();
        break;
    }
    if (run_game)
        run_attract_state();
}

void game_frame_hook()
{
    // A request is carried out before the mode rules and takes the place of the play routine. A
    // quit requested by run_mode_rules is therefore handled on the next call.
    if (front_end.pause_action) {
        carry_out_pause_action();
        return;
    }
    if (front_end.state == state_game) {
        run_code_stage_upkeep();
        if (run_mode_rules())
            return;
    }
    run_play_state();
}

bool reset_front_end(const char* folder)
{
    set_front_end_state(state_presentation);
    reset_splash();
    reset_wide_picture();
    return load_splash(folder);
}

void add_menu_keys(uint8_t keys)
{
    if (front_end.state != state_starting && front_end.state != state_game)
        front_end.menu_input |= keys;
}

void note_attract_press()
{
    if (front_end.state == state_presentation || front_end.state == state_attract)
        front_end.menu_input |= menu_press;
}

bool pause_allowed()
{
    uint8_t phase = read_work_byte(game_phase);
    // Pausing needs a running game in phase 4 or 8, no action already waiting and no multiplayer
    // game.
    return front_end.state == state_game && !front_end.pause_action && read_work_byte(game_mode) == 2 &&
           (phase == 4 || phase == 8) && !multiplayer_active();
}

bool start_opens_pause(int player)
{
    if (!pause_allowed() || player < 0 || player > 3)
        return false;
    int slot = front_end.player_slot[player];
    // The player must hold a slot that is in play and must not be joining, so a START press that
    // brings a player in does not open the pause.
    return slot >= 0 && front_end.joining[player] == 0 && (slots_in_play() & (1 << slot)) != 0;
}

void request_restart()
{
    // Only flags are set; carry_out_pause_action does the work on the next game frame.
    front_end.pause_action = 1;
    front_end.restart_requested = 1;
}

void request_quit_game() { front_end.pause_action = 1; }

bool exit_requested() { return front_end.exit_chosen != 0; }

bool fast_forward_wanted()
{
    uint8_t phase = read_work_byte(game_phase);
    // With skip_between_plays set, phases 0-3, 5 and 6 are hurried through, while play in phase 4
    // and phases from 7 up keep their normal pace.
    bool skipping = front_end.state == state_game && front_end.skip_between_plays &&
                    read_work_byte(game_mode) == 2 && phase != 4 && phase < 7;
    return code_run_up_active() || mode_setup_running() || skipping ||
           (front_end.state == state_menu && menu_picture_pending());
}

void draw_front_end_overlay(const frame_canvas_view& canvas)
{
    // A network start covers the picture with its one status line: the
    // menu it restarted into is not drawn under the cover.
    if (multiplayer_active() && front_end.network_start_pending) {
        draw_multiplayer_overlay(canvas);
        return;
    }
    switch (front_end.state) {
    case state_presentation: draw_splash(canvas); break;
    case state_attract: break;
    case state_rider_choice:
        draw_rider_choice(canvas);
        draw_mode_banners(canvas);
        break;
    case state_starting:
        draw_code_stage_card(canvas);
        draw_mode_banners(canvas);
        break;
    case state_game: {
        draw_code_stage_card(canvas);
        draw_mode_banners(canvas);
        int left = wide_bar_left(), right = wide_bar_right();
        // The side bars are measured inward from the canvas edges. With right_extra 56 and a right
        // bar of 20, the fill starts at x 324 and ends at the edge, 344.
        if (left > 0)
            fill_rect(canvas, -canvas.left_extra, 0, left, 224, 0x000000);
        if (right > 0)
            fill_rect(canvas, 288 + canvas.right_extra - right, 0, right, 224, 0x000000);
        // Drawn after the bars so that they cannot cover it.
        draw_join_in_choice(canvas);
        break;
    }
    default: draw_menu_screen(canvas); break;
    }
    // Drawn last, so the multiplayer overlay lies on top in each of these states.
    draw_multiplayer_overlay(canvas);
}
