// What the host shell calls of the extended edition's front end, wide picture
// and multiplayer.
#pragma once

#include <cstdint>

struct frame_canvas_view {
    uint32_t* pixels;
    int stride;      // in pixels
    int left_extra;  // canvas columns left of the board's 288
    int right_extra; // canvas columns right of them
};

// Front end.
bool reset_front_end(const char* folder);
// The extra pixels per side of wide modes 0 (off), 1 16:9, 2 20:9, 3 16:10.
extern const int wide_extra_widths[4];
int current_wide_mode();
void set_auto_wide_mode(int mode);
// The window scales 1 to 6; the host tells the front end the largest whose
// window fits the display, which VIDEO shows in place of a larger setting.
constexpr int largest_window_scale = 6;
void set_window_scale_limit(int largest);
void update_wide_picture();
void route_player_inputs(const uint8_t inputs[4], uint8_t start_presses);
// The given control bits taken as the previous frame's, so that presses made
// meanwhile (in the pause menu) do not reach the game as new.
void store_previous_inputs(const uint8_t inputs[4]);
void add_menu_keys(uint8_t keys);
void note_attract_press();
bool take_defaults_request();
int controls_screen_player();
int control_being_bound();
void end_control_binding();
bool controls_row_position(int row, int* x, int* y);
void draw_small_text(const frame_canvas_view& canvas, int x, int y, const char* text);
void draw_front_end_overlay(const frame_canvas_view& canvas);
// From this call on, each text the overlay draws is noted as one line
// "x y size colour text" (size 0 the pixel font, colour in hexadecimal), for
// a scripted run's shots.
void start_overlay_text_log();
// The lines noted since start_overlay_text_log; the noting stops.
const char* take_overlay_text_log();
void insert_coin(int player);
bool coin_play_active();
bool pause_allowed();
bool start_opens_pause(int player);
// The PAUSE menu's modal loop (the host's): the board stands still until
// the player chooses or backs out.
void run_pause_menu();
// The pause overlay with row `selection` (0 CONTINUE, 1 RESTART, 2 QUIT GAME)
// highlighted, over the whole canvas dimmed.
void draw_pause_menu(const frame_canvas_view& canvas, int selection);
// One pass's menu flags (up, down, accept, back) on the selection: the menu
// goes on, a row is chosen, or the player backs out.
enum pause_step_result : int { pause_goes_on = 0, pause_chosen = 1, pause_backed_out = 2 };
int step_pause_menu(int* selection, int32_t flags);
// A chosen RESTART or QUIT GAME handed to the game; CONTINUE and backing out
// simply go on.
void carry_out_pause_choice(int result, int selection);
bool fast_forward_wanted();
bool exit_requested();

// Multiplayer.
bool multiplayer_active();
bool run_multiplayer_frame(uint32_t inputs, bool player1_start);
void leave_multiplayer();
bool multiplayer_start_pending();
void start_multiplayer_game();
