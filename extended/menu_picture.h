// The picture behind the menus (the game's title, a WANTED poster or a
// stage's scenery) and the hand-over to a VELKOR CODE stage.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// A WANTED poster: the VELKOR CODE screen's STAGE choice, in stage order.
struct wanted_poster {
    const char* label;
    const char* name;
    uint8_t stage;
    uint8_t bonus;
};
constexpr int wanted_poster_count = 10;
extern const wanted_poster wanted_posters[wanted_poster_count];
// The texts of a poster (the first for an index out of range).
const char* poster_label(int index);
const char* poster_name(int index);

// SAME RIDER's patch of the program data: the four slots' rider bytes as
// they were, and whether the patch is applied.
constexpr uint32_t rider_bytes_offset = 22;
constexpr uint32_t rider_byte_count = 8;
struct same_rider_patch_record {
    uint8_t saved[4][rider_byte_count];
    uint8_t applied;
};
extern same_rider_patch_record same_rider_patch;

void start_menu_picture();
void leave_menu_picture();
// The picture stands.
bool menu_picture_ready();
// The menu picture is still being prepared: the game runs unpaced.
bool menu_picture_pending();
// Each frame of a menu screen: whether the game's attract routine runs.
bool run_menu_picture();
// When a game has started: the VELKOR CODE rider patch and stage hand-over.
void apply_code_start();
// The program data patched for a VELKOR CODE start put back.
void restore_code_patches();
// Each play frame of a game, before the extended-mode rules.
void run_code_stage_upkeep();
// The unpaced run-up to a VELKOR CODE bonus stage is on.
bool code_run_up_active();
void draw_code_stage_card(const frame_canvas_view& canvas);
// The menu picture's overlay under a menu screen.
void draw_menu_picture_overlay(const frame_canvas_view& canvas);
// Every slot plays rider `rider` (0-3); below 0 each its own again.
void patch_same_rider(int rider);
