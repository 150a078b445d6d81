// The menu screens: the main menu, BOUNTY HUNT, OPTIONS, CONTROLS, VIDEO,
// SOUND, VELKOR CODE and SOUND TEST, with their sounds and idle tune.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// The ten menu inputs (1 up, 2 down, 3 left, 4 right, 5 shoot, 6 back,
// 7 accept) that open the VELKOR CODE screen from the main menu.
constexpr int code_sequence_length = 10;
extern const uint8_t velkor_code_sequence[code_sequence_length];
// The last ten menu inputs of the main menu, the newest last (0xFF several flags).
extern uint8_t code_input_history[code_sequence_length];
// The SOUND TEST's tune, 0-24.
extern int32_t sound_test_tune;
// The largest window scale whose window fits the display, as the host last
// said (set_window_scale_limit); 6 until it says.
extern int32_t window_scale_limit;
// The window scale VIDEO shows and steps from: the setting, or the largest
// that fits when the setting is larger (the file keeps the setting until
// WINDOW is changed). WINDOW steps 1 to the largest that fits, wrapping.
int32_t shown_window_scale();

// One frame's menu input applied to the current screen.
void handle_menu_input(int32_t flags);
// One frame of the current menu screen with the frame's menu input, its
// sounds and the idle tune.
void run_menu_frame(int32_t flags);
// The current menu screen, drawn over the picture.
void draw_menu_screen(const frame_canvas_view& canvas);
// A labelled row at y + 14 × row_offset with its value ending at x 240.
void draw_option_row(const frame_canvas_view& canvas, int y, int row_offset, int row, const char* label,
                     const char* value);
void draw_video_screen(const frame_canvas_view& canvas);
// Back to the main menu from a rider choice or a game's end.
void return_to_menu();
// A hash of everything the menus can change.
uint32_t settings_hash();
// Appends a frame's input to the history; true when the sequence is complete.
bool match_input_sequence(int32_t flags);
// The VELKOR CODE screen listed from now on, with the code's sound.
void note_code_entered();
