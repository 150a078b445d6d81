/*
 * Works out, frame by frame, how far the game's picture reaches past the board's 288 columns and
 * covers what is left of the target width with black bars. update_wide_picture is the frame step:
 * it takes the pending requests, gets the target from solve_wide_extents, moves the shown widths
 * towards it, fills the extra columns and publishes the result through apply_wide_margins.
 * Everything passes through wide_state, where hold_wide_picture and current_extra_width only leave
 * flags for the next update. The screen bounds in the program data are rewritten from a saved
 * copy, so they follow the margins without drifting.
 */
#include "extended/wide_picture.h"

#include <algorithm>
#include <cstdio>

#include "assets/assets_loader.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/wide_map.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"
#include "runtime/src/video/renderer.h"

// Indexed by wide mode, not sorted by size: mode 3 gives 35 pixels a side, less than mode 1's 55.
const int wide_extra_widths[4] = {0, 55, 105, 35};

wide_state_record wide_state;

const screen_bound_record screen_bound_records[screen_bound_record_count] = {
    {0x014486, 0}, {0x01448E, 0}, {0x014496, 0}, {0x01449E, 0}, {0x0144A6, 0},
    {0x0144AE, 0}, {0x0144B6, 0}, {0x0144BE, 0}, {0x0144C6, 0}, {0x0144CE, 0},
    {0x025944, 0}, {0x025E2C, 0}, {0x04720E, 0}, {0x047216, 0}, {0x04721E, 1},
};

namespace {

// Each record's four bytes as the program data holds them.
uint8_t saved_bounds[screen_bound_record_count][4];
// Never cleared, so only the first missing record is reported.
bool missing_logged;

// The four bytes of a record in the program data, or none when any is absent.
bool record_bytes(uint32_t address, uint8_t* bytes[4])
{
    // A failure can leave the array partly filled, so callers use it only after true.
    for (uint32_t k = 0; k < 4; ++k)
        if (!(bytes[k] = find_program_byte(address + k)))
            return false;
    return true;
}

void put_word(uint8_t* bytes[4], int k, uint16_t value)
{
    *bytes[k] = uint8_t(value >> 8);
    *bytes[k + 1] = uint8_t(value);
}

// Never overshoots: from 50 to 55 by 4 gives 54, then 55.
int step_towards(int value, int target, int most)
{
    return value < target ? std::min(value + most, target) : std::max(value - most, target);
}

int mode_width(int mode) { return mode >= 0 && mode <= 3 ? wide_extra_widths[mode] : 0; }

} // namespace

void shift_screen_bounds(int left, int right)
{
    // The first call always passes this test, even with margins of 0, because the original bytes
    // have not been saved yet.
    if (wide_state.bounds_saved && left == wide_state.bounds_left && right == wide_state.bounds_right)
        return;
    for (int i = 0; i < screen_bound_record_count; ++i) {
        uint8_t* bytes[4];
        if (!record_bytes(screen_bound_records[i].address, bytes)) {
            if (!missing_logged)
                std::fprintf(stderr, "The screen bounds at 0x%06X are missing from the program data; "
                                     "they are not widened.\n", unsigned(screen_bound_records[i].address));
            missing_logged = true;
            continue;
        }
        if (!wide_state.bounds_saved)
            for (int k = 0; k < 4; ++k)
                saved_bounds[i][k] = *bytes[k];
        // The bounds are signed big-endian words, taken from the saved bytes rather than the
        // current ones; otherwise each change of margins would add to the last.
        int own_left = int16_t(saved_bounds[i][0] << 8 | saved_bounds[i][1]);
        int own_right = int16_t(saved_bounds[i][2] << 8 | saved_bounds[i][3]);
        int new_left = own_left - left;
        // A bound that began at or above 0 stops at 0, while a negative one moves freely: with a
        // left margin of 55, 16 becomes 0 and -32 becomes -87.
        if (own_left >= 0 && new_left < 0)
            new_left = 0;
        put_word(bytes, 0, uint16_t(new_left));
        put_word(bytes, 2, uint16_t(screen_bound_records[i].flag ? own_right : own_right + right));
    }
    wide_state.bounds_saved = 1;
    wide_state.bounds_left = left;
    wide_state.bounds_right = right;
}

int current_wide_mode()
{
    int wide = settings.wide;
    if (wide >= 1 && wide <= 3)
        return wide;
    if (wide == 4)
        return wide_state.auto_wide_mode;
    return 0;
}

// Anything outside 0-3 becomes 0, so the stored mode can index the width table.
void set_auto_wide_mode(int mode) { wide_state.auto_wide_mode = mode >= 0 && mode <= 3 ? mode : 0; }

int taken_auto_wide_mode() { return wide_state.auto_wide_mode; }

// Not a plain getter: each call also makes the next update_wide_picture skip the extents and show
// equal margins.
int current_extra_width()
{
    wide_state.wide_reset_request = 1;
    return mode_width(current_wide_mode());
}

int wide_bar_left() { return wide_state.bar_left; }
int wide_bar_right() { return wide_state.bar_right; }

// Leaves the two request flags alone, so hold_wide_picture can set its flag first. The zeroed
// target also keeps phase 2 from widening again.
void clear_wide_picture()
{
    wide_state.wide_target = 0;
    wide_state.wide_left = wide_state.wide_right = 0;
    wide_state.bar_left = wide_state.bar_right = 0;
    wide_state.eased_left = wide_state.eased_right = 0;
    wide_left_margin = wide_right_margin = 0;
    shift_screen_bounds(0, 0);
    clear_column_cache(0);
    clear_column_cache(1);
    set_picture_margins(0, 0);
    set_narrow_layer_shift(0, 224);
}

void reset_wide_picture()
{
    reset_layer_fill(0);
    reset_layer_fill(1);
    clear_wide_picture();
}

void hold_wide_picture()
{
    wide_state.wide_held = 1;
    clear_wide_picture();
}

void apply_wide_margins()
{
    wide_right_margin = uint16_t(wide_state.wide_right);
    // Only this margin and the bounds stop at 112; the picture margins below use the full
    // wide_left, which can be larger near the end of the long stage 0.
    wide_left_margin = uint16_t(std::min(wide_state.wide_left, 112));
    shift_screen_bounds(wide_left_margin, wide_right_margin);
    set_picture_margins(wide_state.wide_left + wide_state.bar_left, wide_state.wide_right + wide_state.bar_right);
    // Half the difference between the sides: 20 on the left and 90 on the right give 35, equal
    // sides give 0.
    set_narrow_layer_shift(
        (wide_state.wide_right + wide_state.bar_right - wide_state.wide_left - wide_state.bar_left) / 2, 224);
}

int solve_wide_extents(int* left, int* right)
{
    *left = *right = 0;
    int mode = current_wide_mode();
    uint8_t phase = read_work_byte(game_phase);
    // Phase 2 can keep a picture that is already wide but cannot start one; phase 3 has to reach
    // step 4 first.
    if (mode == 0 || read_work_byte(game_mode) != 2 || phase == 0 || phase == 1 ||
        (phase == 2 && wide_state.wide_target == 0) || (phase == 3 && read_work_byte(game_phase_step) < 4) ||
        read_work_byte(screen_flag_1060ac) != 0 || (bus_read_byte(0x603D00) & 1))
        return 0;
    uint8_t stage = read_work_byte(stage_number);
    int left_limit = 112, right_limit = 224;
    int scroll0 = 0;
    uint16_t width0 = 0;
    for (int layer = 0; layer < 2; ++layer) {
        map_view view = load_map_view(layer);
        if (layer == 0) {
            scroll0 = view.x;
            width0 = view.width;
        }
        // One layer that does not match rules out widening for both, with the extents still at 0.
        if (!map_matches_chip(view))
            return 0;
        if ((view.flags & map_switched_off) || view.width == 0)
            continue;
        // Map pixels left of the screen. With x 436 and width 1024, p is 100, leaving 100 pixels
        // on the left and 1024 - 100 - 288 = 636 on the right, before the caps of 112 and 224.
        int p = view.x - 336;
        if (layer == 1 && stage == 1) {
            left_limit = p >= view.width ? 0 : std::min(left_limit, view.width - p);
        } else {
            left_limit = std::min(left_limit, std::max(p, 0));
            if (!(view.flags & map_wraps))
                right_limit = std::min(right_limit, std::max(view.width - p - 288, 0));
        }
    }
    bool long_stage_0 = stage == 0 && width0 == 0xC00;
    if (long_stage_0)
        right_limit = 224;
    // What one side cannot show goes to the other: with t 55 and a left limit of 20, left is 20
    // and right becomes 110 - 20 = 90.
    int t = mode_width(mode);
    *left = std::min({t, left_limit, std::max(scroll0 - 352, 0)});
    *right = std::min(t, right_limit);
    *right = std::min(right_limit, 2 * t - *left);
    *left = std::min(left_limit, 2 * t - *right);
    // Moves the window left without changing its total: at scroll 3120 and t 105, left is 121 and
    // right 89.
    if (long_stage_0 && scroll0 > 3104) {
        int e = scroll0 - 3104;
        *left = t + e;
        *right = t - e;
    }
    return t;
}

void update_wide_picture()
{
    bool presentation = front_end.state == state_attract && read_work_byte(game_mode_step) == 3 &&
                        read_work_byte(sequence_step) < 98;
    if (wide_state.wide_reset_request || presentation) {
        wide_state.wide_reset_request = wide_state.wide_held = 0;
        clear_wide_picture();
        int extra = mode_width(current_wide_mode());
        // Has to follow the clear, which sets these margins to 0.
        set_picture_margins(extra, extra);
        return;
    }
    // Copied before the flags are dropped, so a hold lasts one update and must be renewed each
    // frame.
    bool held = wide_state.wide_held;
    wide_state.wide_reset_request = wide_state.wide_held = 0;
    if (held) {
        clear_wide_picture();
        return;
    }
    int left, right;
    int t = solve_wide_extents(&left, &right);
    // With the target unchanged each side moves at most 4 pixels per update; a new target is taken
    // at once.
    if (t == wide_state.wide_target) {
        wide_state.wide_left = step_towards(wide_state.wide_left, left, 4);
        wide_state.wide_right = step_towards(wide_state.wide_right, right, 4);
    } else {
        wide_state.wide_left = left;
        wide_state.wide_right = right;
    }
    wide_state.wide_target = t;
    int shown = wide_state.wide_left + wide_state.wide_right;
    if (2 * t > shown) {
        // An odd pixel goes to the right bar: 13 missing pixels give 6 and 7.
        int d = 2 * t - shown;
        wide_state.bar_left = d / 2;
        wide_state.bar_right = d - wide_state.bar_left;
    } else {
        wide_state.bar_left = wide_state.bar_right = 0;
    }
    if (t == 0) {
        clear_wide_picture();
        return;
    }
    for (int layer = 0; layer < 2; ++layer) {
        if (read_work_byte(game_phase) == 3)
            refresh_column_cache(layer);
        fill_extra_columns(layer);
    }
    apply_wide_margins();
    // Has to come after apply_wide_margins, which sets the full margins again each frame. Here
    // only the margins and bounds shrink to 0; the picture keeps its width.
    if (read_work_byte(game_phase) == 4 && read_work_byte(stage_number) == 1 &&
        read_work_word(map_scroll_x) >= 0x7100 && read_work_byte(stage_flag_104308) == 0) {
        wide_state.eased_left = step_towards(wide_state.eased_left, 0, 4);
        wide_state.eased_right = step_towards(wide_state.eased_right, 0, 4);
        wide_left_margin = uint16_t(wide_state.eased_left);
        wide_right_margin = uint16_t(wide_state.eased_right);
        shift_screen_bounds(wide_state.eased_left, wide_state.eased_right);
    } else {
        // Follows the current margins so that the easing starts from them without a jump.
        wide_state.eased_left = wide_left_margin;
        wide_state.eased_right = wide_right_margin;
    }
}
