// The front end's states: which of the game's attract and play routines runs
// each frame, the settings that the game's work RAM holds, and the calls
// that move the front end from one state to the next.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// The front end's states.
enum front_end_state_value : int32_t {
    state_presentation = 0,
    state_attract = 1,
    state_menu = 2,
    state_bounty_hunt = 3,
    state_options = 4,
    state_controls = 5,
    state_video = 6,
    state_sound = 7,
    state_velkor_code = 8,
    state_sound_test = 9,
    state_rider_choice = 10,
    state_starting = 11,
    state_game = 12,
    state_multiplayer = 13,
    state_multiplayer_name = 14,
    state_multiplayer_join = 15,
    state_multiplayer_room = 16,
};
constexpr int front_end_state_count = 17;
extern const char* const front_end_state_names[front_end_state_count];

// The menu input flags of a frame.
constexpr int32_t menu_up = 0x01;
constexpr int32_t menu_down = 0x02;
constexpr int32_t menu_left = 0x04;
constexpr int32_t menu_right = 0x08;
constexpr int32_t menu_press = 0x10; // shoot or any press
constexpr int32_t menu_back = 0x20;
constexpr int32_t menu_accept = 0x40;

// The extended game modes.
enum bounty_mode_value : int32_t {
    mode_arcade = 0,
    mode_free_play = 1,
    mode_boss_rush = 2,
    mode_bonus_stages = 3,
    mode_lone_rider = 4,
};

struct front_end_record {
    int32_t state;
    int32_t cursor;
    uint32_t frames_in_state; // frames counted by attract_frame_hook in the state
    int32_t idle_frames;      // frames of a menu screen without menu input
    int32_t menu_input;       // this frame's menu flags
    int32_t active_player;    // the user player who last pressed something in a menu
    int32_t player_slot[4];   // board slot (0-3) each user player drives, or -1
    int32_t choice_cursor[4]; // rider-choice cursors, -1 while not choosing
    uint8_t choice_locked[4];
    int32_t choice_start_timer;
    uint8_t choice_paid;
    uint8_t credits[4];       // coins a user player has put in that have not reached the game
    uint8_t coin_pulse[4];    // per board slot: the coin pulse's countdown, 0 idle
    int32_t picture_timer;
    uint8_t skip_between_plays; // run the game unpaced through a between-plays phase
    uint8_t idle_tune_started;
    int32_t idle_sound_timer;
    int32_t joining[4];       // per user player: 0, or 1 + the rider pointed at in a join-in choice
    uint8_t start_slots;      // the board slots that the last start sent into the game
    uint8_t players_in_game;  // the user players who have been in the current game
    uint8_t slots_in_play_seen; // the slots in play at the previous frame
    uint8_t continues_used[4];
    uint8_t start_pulse[4];   // per board slot: the start pulse's countdown, 0 idle
    uint8_t previous_input[4];
    uint8_t auto_shoot_phase[4]; // per user player: 0-5
    int32_t controls_player;
    int32_t binding_row;      // CONTROLS row waiting for a binding, -1 none
    int32_t menu_hold_off;    // frames during which menu input is ignored
    uint8_t defaults_request;
    uint8_t settings_pushed;  // the "game" difficulty and lives have been resolved
    int32_t last_stereo;      // the stereo value last sent to the sound board, -1 none
    uint8_t pause_action;     // RESTART or QUIT GAME chosen, for game_frame_hook
    uint8_t restart_requested;
    uint8_t exit_chosen;
    int32_t code_stage;
    uint8_t code_infinite_lives, code_invincible, code_one_shot_kill;
    int32_t code_same_rider;  // 0 off, 1-4 a rider
    uint8_t velkor_code_game; // the game was started from the VELKOR CODE screen
    uint8_t code_stage_pending;
    int32_t code_stage_timer;
    int32_t code_run_up_frames;
    uint8_t network_start_pending;
    int32_t bounty_mode;      // bounty_mode_value
    int32_t name_cursor;      // -1 none
    int32_t sound_test_effect;
};
extern front_end_record front_end;
// The record as the program starts.
extern const front_end_record initial_front_end;

// Enters a state: cursor, frames, idle frames and menu input cleared, no
// binding waiting.
void set_front_end_state(int32_t state);
// The same, with the cursor on `cursor`.
void set_front_end_state(int32_t state, int32_t cursor);
// The attract sequence's step, with the mode's countdowns and sequence bytes
// (0x104004-0x10400F) cleared.
void set_attract_step(uint8_t step);
// Clears the game and its players and puts the attract sequence at its title.
void reset_game_to_attract();
// Leaves the menu picture and sends start pulses on the slots of the mask.
void enter_starting_state(uint8_t slot_mask);
// The attract sequence stands at its title.
bool attract_at_title();
// The board slots in play: bits 0-3 of any of 0x104170, 0x104172 and 0x10404D.
uint8_t slots_in_play();
// The settings that the game reads from its work RAM, written each attract frame.
void push_settings_to_game();
// The network game's part of an attract frame.
void multiplayer_attract_upkeep();

void request_restart();
void request_quit_game();
