// The menus stand over a picture that the game's own attract sequence draws:
// the front end runs the attract (unpaced for the poster and the scenery)
// until the picture stands and then stops calling the game. A VELKOR CODE
// game is steered to its chosen stage through the stage number in work RAM,
// and SAME RIDER patches the players' records in the loaded program data.
#include "extended/menu_picture.h"

#include <algorithm>
#include <cstdio>

#include "assets/assets_loader.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/extended_modes.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/overlay.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

const wanted_poster wanted_posters[wanted_poster_count] = {
    {"1", "MORTON VASKE", 0, 0},       {"2", "SQUINT JORY HALBECK", 1, 0}, {"BONUS 1", "SHOOT ENEMIES", 1, 1},
    {"3", "DUSK STALLION", 2, 0},      {"4", "THE QUILLAN BROS", 3, 0},    {"5", "EL TORVO", 4, 0},
    {"BONUS 2", "SHOOT ENEMIES", 4, 1}, {"6", "CHIEF ORLAN", 5, 0},        {"7", "TITO RAYO", 6, 0},
    {"8", "SIR EDMUND THORNE", 7, 0},
};

same_rider_patch_record same_rider_patch{};

namespace {

// The attract step that prepares a poster or a stage's scenery behind the menu.
constexpr uint8_t picture_step = 5;
enum menu_screen_value : int32_t { screen_title = 0, screen_poster = 1, screen_scenery = 2 };
constexpr int32_t scenery_settle_frames = 180;
// The fixed layer's first 4 KB, where the attract prints its texts.
constexpr uint32_t fixed_layer_texts = 0x600000;
constexpr uint32_t fixed_layer_texts_end = 0x601000;
constexpr uint16_t blank_cell = 0x0010;
constexpr int32_t code_run_up_limit = 1200;
constexpr int32_t code_stage_play_frames = 30;
constexpr uint32_t card_yellow = 0xF7E700;

const wanted_poster& poster(int index) { return wanted_posters[index >= 0 && index < wanted_poster_count ? index : 0]; }
const wanted_poster& chosen_poster() { return poster(front_end.code_stage); }

bool at_picture_step() { return read_work_byte(game_mode_step) == picture_step; }
uint8_t phase() { return read_work_byte(game_phase); }
bool poster_sequence_at_its_picture()
{
    return phase() == 2 && read_work_byte(game_phase_step) == 1 && read_work_byte(flow_substep) == 4;
}

uint32_t rider_byte_address(uint32_t slot, uint32_t k)
{
    return program_table_element(player_records, slot) + rider_bytes_offset + k;
}
uint8_t* rider_byte(uint32_t slot, uint32_t k) { return find_program_byte(rider_byte_address(slot, k)); }

} // namespace

const char* poster_label(int index) { return poster(index).label; }
const char* poster_name(int index) { return poster(index).name; }

void start_menu_picture()
{
    reset_game_to_attract();
    front_end.idle_tune_started = 0;
    front_end.picture_timer = 0;
    // With the title the game stays at attract step 4, whose title screen is
    // the picture.
    if (settings.menu_screen != screen_title) {
        write_work_byte(demo_number, 0);
        set_attract_step(picture_step);
    }
}

void leave_menu_picture()
{
    if (at_picture_step())
        reset_game_to_attract();
}

bool menu_picture_ready()
{
    if (!at_picture_step())
        return attract_at_title();
    if (settings.menu_screen == screen_poster)
        return poster_sequence_at_its_picture() && read_work_word(sequence_timer) <= 160;
    if (settings.menu_screen == screen_scenery)
        return phase() == 4 && front_end.picture_timer >= scenery_settle_frames;
    return false;
}

bool menu_picture_pending() { return at_picture_step() && !menu_picture_ready(); }

bool run_menu_picture()
{
    if (settings.menu_screen == screen_scenery && at_picture_step()) {
        // The poster that comes before the scenery is cut short.
        if (poster_sequence_at_its_picture() && read_work_word(sequence_timer) > 1)
            write_work_word(sequence_timer, 1);
        if (phase() == 4) {
            if (front_end.picture_timer < scenery_settle_frames)
                ++front_end.picture_timer;
            // The game's texts taken off the fixed layer, every frame. The
            // chip takes a word write in each cell's attribute lane, so the
            // cells keep their codes in attribute 0.
            if (front_end.picture_timer >= scenery_settle_frames)
                for (uint32_t address = fixed_layer_texts; address < fixed_layer_texts_end; address += 2)
                    bus_write_word(address, blank_cell, lane_both);
        }
    }
    return !menu_picture_ready();
}

void draw_menu_picture_overlay(const frame_canvas_view& canvas)
{
    if (!at_picture_step())
        return;
    int left = -canvas.left_extra, width = canvas.left_extra + 288 + canvas.right_extra;
    if (!menu_picture_ready()) {
        fill_rect(canvas, left, 0, width, 224, 0x000000);
        return;
    }
    bool main_menu = front_end.state == state_menu;
    if (settings.menu_screen == screen_scenery) {
        dim_rect(canvas, left, 0, width, 224, 150);
        if (main_menu)
            draw_text_centred(canvas, 40, 2, colour_title, "GALLOWMOOR");
    } else if (settings.menu_screen == screen_poster && main_menu) {
        dim_rect(canvas, 72, 92, 144, settings.velkor_code == 1 ? 92 : 78, 88);
    }
}

void patch_same_rider(int rider)
{
    same_rider_patch_record& patch = same_rider_patch;
    if (rider < 0) {
        if (!patch.applied)
            return;
        for (uint32_t slot = 0; slot < 4; ++slot)
            for (uint32_t k = 0; k < rider_byte_count; ++k)
                if (uint8_t* byte = rider_byte(slot, k))
                    *byte = patch.saved[slot][k];
        patch.applied = 0;
        return;
    }
    if (rider > 3)
        return;
    // Every byte is checked before any is written: a patch half applied
    // would mix two riders in one slot.
    for (uint32_t slot = 0; slot < 4; ++slot)
        for (uint32_t k = 0; k < rider_byte_count; ++k)
            if (!rider_byte(slot, k)) {
                std::fprintf(stderr, "SAME RIDER: the player record byte at %06X is not in the assets; "
                                     "every slot plays its own rider\n",
                             unsigned(rider_byte_address(slot, k)));
                std::fflush(stderr);
                return;
            }
    if (!patch.applied)
        for (uint32_t slot = 0; slot < 4; ++slot)
            for (uint32_t k = 0; k < rider_byte_count; ++k)
                patch.saved[slot][k] = *rider_byte(slot, k);
    for (uint32_t slot = 0; slot < 4; ++slot)
        for (uint32_t k = 0; k < rider_byte_count; ++k)
            *rider_byte(slot, k) = patch.saved[rider][k];
    patch.applied = 1;
}

void apply_code_start()
{
    patch_same_rider(front_end.velkor_code_game ? front_end.code_same_rider - 1 : -1);
    front_end.code_stage_pending = front_end.velkor_code_game;
    front_end.code_stage_timer = 0;
    front_end.code_run_up_frames = 0;
}

void restore_code_patches()
{
    front_end.code_stage_pending = 0;
    patch_same_rider(-1);
}

void run_code_stage_upkeep()
{
    if (!front_end.velkor_code_game)
        return;
    const wanted_poster& p = chosen_poster();
    bool starting_or_game = front_end.state == state_starting || front_end.state == state_game;
    if (starting_or_game && front_end.code_stage_pending && p.bonus && front_end.code_run_up_frames < code_run_up_limit)
        ++front_end.code_run_up_frames;
    if (front_end.code_stage_pending) {
        if (phase() <= 3) {
            set_stage_to_play(p.stage);
        } else if (!p.bonus) {
            front_end.code_stage_pending = 0;
        } else if (phase() == 4) {
            if (front_end.code_stage_timer >= code_stage_play_frames) {
                end_stage_now();
                front_end.code_stage_pending = 0;
            } else {
                ++front_end.code_stage_timer;
            }
        } else {
            front_end.code_stage_pending = 0;
        }
    }
    if (front_end.code_infinite_lives)
        raise_lives_of_slots_in_play(uint8_t(std::max(2, int(settings.lives))));
}

bool code_run_up_active()
{
    return (front_end.state == state_starting || front_end.state == state_game) && front_end.velkor_code_game &&
           front_end.code_stage_pending && chosen_poster().bonus && front_end.code_run_up_frames < code_run_up_limit;
}

void draw_code_stage_card(const frame_canvas_view& canvas)
{
    if (!code_run_up_active())
        return;
    fill_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224, 0x000000);
    draw_text_centred(canvas, 104, 2, card_yellow, chosen_poster().label);
}
