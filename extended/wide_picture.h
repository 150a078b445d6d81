// The wide picture: how many columns beside the board's 288 the game's
// picture shows, eased as the stage allows, with black bars for the rest.
// The host's calls (update_wide_picture, set_auto_wide_mode,
// current_wide_mode, wide_extra_widths) are in extended/host/front_end_calls.h.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

struct wide_state_record {
    int32_t wide_target;            // the last frame's target extra width per side (0: none)
    int32_t wide_left, wide_right;  // the extra pixels the game's picture shows (eased)
    int32_t bar_left, bar_right;    // black bars over the rest of each side
    uint8_t wide_held;              // the menus keep the wide picture cleared this frame
    uint8_t wide_reset_request;     // the presentation asks for the plain widened frame
    uint8_t bounds_saved;           // the screen-bound records' own bytes are saved
    int32_t bounds_left, bounds_right; // the margins last applied to those records
    int32_t auto_wide_mode;         // the mode auto has chosen (0-3)
    int32_t eased_left, eased_right; // the margins eased towards 0 at stage 1's end
};
extern wide_state_record wide_state;

// The program data's screen-bound records: a left and a right bound word at
// each address; a set flag keeps the right bound as it is.
struct screen_bound_record {
    uint32_t address;
    uint8_t flag;
};
constexpr int screen_bound_record_count = 15;
extern const screen_bound_record screen_bound_records[screen_bound_record_count];

// The black bars beside the game's picture, in pixels.
int wide_bar_left();
int wide_bar_right();
void reset_wide_picture();
void clear_wide_picture();
void hold_wide_picture();
// The extra width of the mode in force; asks for the plain widened frame.
int current_extra_width();
// The wide mode (0-3) that the auto setting has taken.
int taken_auto_wide_mode();
// The target extra width per side, with the extents the game's picture can
// show left and right.
int solve_wide_extents(int* left, int* right);
void apply_wide_margins();
void shift_screen_bounds(int left, int right);
