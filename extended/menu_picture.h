// The picture behind the menus (the game's title, a WANTED poster or a
// stage's scenery) and the hand-over to a VELKOR CODE stage.
#pragma once

#include "extended/host/front_end_calls.h"

void start_menu_picture();
void leave_menu_picture();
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
