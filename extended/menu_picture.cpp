#include "extended/menu_picture.h"

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "runtime/src/ram_access.h"

namespace {

// The attract step that prepares a poster or a stage's scenery behind the menu.
constexpr uint8_t picture_step = 5;

} // namespace

void start_menu_picture()
{
    reset_game_to_attract();
    front_end.idle_tune_started = 0;
    front_end.picture_timer = 0;
    // With the title the game stays at attract step 4, whose title screen is
    // the picture.
    if (settings.menu_screen != 0) {
        write_work_byte(demo_number, 0);
        set_attract_step(picture_step);
    }
}

void leave_menu_picture()
{
    if (read_work_byte(game_mode_step) == picture_step)
        reset_game_to_attract();
}
// not built yet
bool menu_picture_pending() { return false; }
// not built yet: until the menu picture is built the attract runs under
// the menus.
bool run_menu_picture() { return true; }
// not built yet
void apply_code_start() {}
// not built yet
void restore_code_patches() {}
// not built yet
void run_code_stage_upkeep() {}
// not built yet
bool code_run_up_active() { return false; }
// not built yet
void draw_code_stage_card(const frame_canvas_view&) {}
// not built yet
void draw_menu_picture_overlay(const frame_canvas_view&) {}
