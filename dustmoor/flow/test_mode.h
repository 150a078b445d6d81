// Test mode: the menu, its pages (settings, screen picture, inputs, sounds,
// ROM check) and the steps they are built of.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/game_program/program_tables.h"

// The bits of test_menu_presses and of the players' input bytes.
constexpr uint8_t press_left = 0x01;
constexpr uint8_t press_right = 0x02;
constexpr uint8_t press_up = 0x04;
constexpr uint8_t press_down = 0x08;
constexpr uint8_t press_shoot = 0x10;

void run_test_state(); // frame routine of game_mode 3

// The entry steps (game_mode_step 0).
void test_entry_start();        // 0x0179F8
void test_entry_clear_layers(); // 0x017A36
void set_test_video_registers(); // 0x017A54
void test_entry_read_settings(); // 0x017A94

// Entries of the menu table.
void run_test_main_menu(); // 0x017B0E
// A page of the menu: nothing while a job is pending, else the step routine
// of the page's step list at game_phase_step.
void run_test_page(const program_table_record& steps);
void run_rom_check_page(); // 0x018A46
void leave_test_mode();    // 0x019052

// Runs the step routine at this 68000 address; others do nothing.
void run_test_step(uint32_t address);

void test_step_clear_screen();
void test_step_clear_asked();
void test_step_copy_settings();
void test_step_open_game_settings();
void run_game_settings_page();
void test_step_open_coin_settings();
void run_coin_settings_page();
void test_step_compare_settings();
void run_save_prompt();
void test_step_apply_settings();
void test_step_save_eeprom();
void test_step_verify_eeprom();
void test_step_check_save();
void test_step_arm_countdown();
void test_step_countdown_exit();
void test_step_screen_picture();
void test_step_wait_shoot();
void test_step_open_page_e260();
void test_step_open_page_e19a();
void run_input_test();
void test_step_open_sound_test();
void run_sound_test();

// The settings pages.
void edit_game_settings();
void edit_coin_settings();
void highlight_game_item(uint8_t old_item);
void highlight_coin_item(uint8_t old_item);
void return_coin_cursor_to_top(uint8_t old_item);
void draw_coin_page_texts();
// Draws the items of a page from its list of display-record addresses.
void draw_settings_items(uint32_t record_list, uint32_t count);
// The value routines: attribute g, value v, tile address T.
void draw_count_value(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_extend_value(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_difficulty_value(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_switch_value_a(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_switch_value_b(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_switch_value_c(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_switch_value_d(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_extra_coin_value(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_coin_setting_a(uint8_t g, uint8_t v, uint32_t tile_address);
void draw_coin_setting_b(uint8_t g, uint8_t v, uint32_t tile_address);

// The input test's drawing.
void draw_input_bits(uint8_t input, uint8_t service, uint32_t tile_address);
void draw_joystick_pattern(uint8_t directions, uint32_t tile_address);

// Between the banks of the tile-ROM sums: a new shoot press of player 1 ends
// the check.
void note_rom_check_skip();
