// The host's events and the players' inputs: the event pump with its hot
// keys, the four players' controls (keys and gamepad inputs), their sampling
// into input bytes and the controls file that keeps the bindings.
#pragma once

#include <cstdint>

#include <SDL.h>

// Four players; the extended edition has eight controls a player, the arcade
// edition seven (no start).
constexpr int host_player_count = 4;
#if DUSTMOOR_ARCADE
constexpr int control_count = 7;
#else
constexpr int control_count = 8;
#endif
constexpr int control_key_slots = 2;
constexpr int control_pad_slots = 3;

// Pad inputs: 0-20 SDL gamepad buttons, these two the triggers; -1 none.
constexpr int pad_left_trigger = 26;
constexpr int pad_right_trigger = 27;

// The controls by index.
enum control_index : int {
    control_up = 0,
    control_down = 1,
    control_left = 2,
    control_right = 3,
    control_shoot = 4,
    control_jump = 5,
#if DUSTMOOR_ARCADE
    control_coin = 6,
#else
    control_start = 6,
    control_coin = 7,
#endif
};

struct control_binding {
    const char* name;
    int32_t keys[control_key_slots]; // SDL scancodes; 0 none; slot 0 the newest
    int32_t pad[control_pad_slots];  // pad inputs; -1 none; slot 0 the newest
};
extern control_binding controls[host_player_count][control_count];

// The open gamepads; slot i belongs to player i + 1.
extern SDL_GameController* gamepad_slots[host_player_count];

// Empties SDL's event queue: the hot keys, the menu flags, the bindings of
// the CONTROLS screen and the gamepad slots. A quit event ends the program
// (switches to the main task, so this may not return to its caller's frame).
void pump_events();
// Closes the gamepads of the slots.
void close_gamepad_slots();

// Whether one of the control's keys, or with a gamepad one of its pad inputs, is down.
bool is_control_down(int player, SDL_GameController* gamepad, int control);

// The four players' active-high input bytes (left 0x01, right 0x02, up 0x04,
// down 0x08, shoot 0x10, jump 0x20) and the mask of START presses; COIN
// presses go to the front end.
void sample_player_inputs(uint8_t inputs[4], uint8_t* start_presses);
// The arcade edition's sampler, which writes the board's ports itself.
void sample_arcade_inputs();

// Binds a key or a pad input to a player's control as its newest binding,
// clears it from the player's other controls and rewrites the controls file.
void bind_key(int player, int control, int scancode);
void bind_pad_input(int player, int control, int pad_input);

void set_default_controls(int player);
// The defaults, then the controls file rewritten.
void restore_default_controls(int player);

// The controls file: read at start (the defaults first; written when it
// cannot be opened), rewritten whole after every change.
// Lines the reader does not take are logged once with their place; a file
// of which no line is taken is kept as controls.ini.bad before its next write.
void read_controls_file(const char* path);
void write_controls_file();
// What parse_control_line made of a line.
enum class control_line {
    passed_over,   // a comment, or a control this edition does not have
    taken,
    taken_in_part, // a control's line with names SDL does not know, or too many
    not_taken,     // no control's line
};
// Applies one line; where it is not taken whole, `why` receives the reason.
control_line parse_control_line(int player, const char* line, char* why, size_t why_size);
// The text without leading blanks and tabs and without trailing blanks,
// tabs, CR and LF, written into `out` (at most size - 1 characters).
void trim_spaces(const char* text, char* out, int size);
