// Test mode. Every frame the vertical-blank handler runs one step: the entry
// steps set the screen up and read the settings, then the menu table's entry
// of game_phase runs the menu or one of its pages. A page is a list of step
// routines in the program data, taken one by one by game_phase_step; its texts
// are job 25 messages and its screen work waits for pending_jobs.
#include "dustmoor/flow/test_mode.h"

#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/eeprom.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/rom_checks.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/pictures.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Four screens here load this set: the main menu, the ROM check, the sound test and the page
// opened by test_step_open_page_e19a.
constexpr uint32_t test_palettes_e19a = 0x00E19A;
constexpr uint32_t test_palettes_e174 = 0x00E174;
constexpr uint32_t test_palettes_e260 = 0x00E260;

// This table and the two highlight tables below hold four bytes per item: first the job word that
// draws the item plain, then the job word that draws it highlighted. Item 2's pair is thus at
// offsets 8 and 10.
constexpr uint32_t save_prompt_choices = 0x019414;
constexpr uint32_t game_item_highlights = 0x0193C4;
constexpr uint32_t coin_item_highlights = 0x0193F4;
// A list of long pointers, one per item, to records that draw_settings_items reads: a long naming
// the drawing routine, a word offset into the settings image and a long tile address.
constexpr uint32_t game_display_records = 0x019070;
constexpr uint32_t coin_display_records = 0x01905C;

// Staging-image offsets the pages edit.
constexpr uint32_t staged(uint32_t offset) { return staging_image + offset; }
constexpr uint32_t free_play_offset = 0x00;
constexpr uint32_t extra_coins_offset = 0x01;
constexpr uint32_t separate_credits_offset = 0x06;

// The message number fills the low byte of the job word, so message 0x27 is queued as 0x1927.
void queue_message(uint8_t message) { queue_job(uint16_t(0x1900 | message)); }

// The count goes up before the job is queued, so a later step that tests pending_jobs for zero
// holds until the count has come back down.
void start_pending_job(uint16_t word)
{
    add_to_byte(pending_jobs, 1);
    queue_job(word);
}

void return_to_menu() { write_work_long(mode_and_phase_long, 0); }

// Clears game_phase, phase_countdown, game_phase_step and the bytes after.
void return_to_menu_clearing_counters()
{
    // The end address is included, and the loop relies on these flow bytes lying next to each
    // other in work RAM.
    for (uint32_t a = game_phase; a <= flow_substep; ++a)
        set_byte(a, 0);
}

uint8_t presses() { return byte_at(test_menu_presses); }

// Works the press out from the raw inputs instead of test_menu_presses, so it does not depend on
// run_test_state having refreshed that byte this frame.
bool new_shoot_of_player_1()
{
    return (byte_at(raw_inputs) & press_shoot) && !(byte_at(raw_inputs_previous) & press_shoot);
}

// One step of a value in first..last, wrapping at both ends.
uint8_t stepped(uint8_t value, bool lower, uint8_t first, uint8_t last)
{
    // A value outside the range is pulled back in: lowering gives last and raising gives first.
    // With 1..9, lowering 1 gives 9, and raising either 9 or 12 gives 1.
    if (lower)
        return value <= first || value > last ? last : uint8_t(value - 1);
    return value >= last || value < first ? first : uint8_t(value + 1);
}

// Flips all eight bits, so 0 and 0xFF swap. A byte holding 1 would become 0xFE and still count as
// on.
void toggle_staged(uint32_t offset) { set_byte(staged(offset), uint8_t(~byte_at(staged(offset)))); }

// Copies the whole 128-byte settings image as 32 longs, the same span that
// test_step_compare_settings checks.
void copy_settings(uint32_t to, uint32_t from)
{
    for (uint32_t k = 0; k < 128; k += 4)
        write_work_long(to + k, read_work_long(from + k));
}

// This and the next test read the staging image, so the coin page follows an edit at once, before
// it is applied or saved.
bool free_play_on() { return byte_at(staged(free_play_offset)) != 0; }
bool separate_credits_on() { return byte_at(staged(separate_credits_offset)) != 0; }

// The entry packs coins in the high byte and credits in the low byte. Stored as a word at 0x02 it
// puts coins at 0x02 and credits at 0x03; at 0x04 it does the same for the second slot.
uint16_t coins_credits_entry(uint8_t index) { return uint16_t(program_table_element(coin_setting_coins_credits, index)); }

// The digits go in from right to left, two bytes per cell, behind a fixed leading zero: code 0x97
// shows as 097.
void draw_sound_test_code()
{
    uint8_t code = byte_at(sound_test_code);
    put_hex_digit(0, code, 0x6005C6);
    put_hex_digit(0, uint8_t(code >> 4), 0x6005C4);
    put_hex_digit(0, 0, 0x6005C2);
}

// The display records name their routine by program address, and this switch maps that address to
// the function here. A new routine in the records needs a case, or its item draws nothing.
void draw_value(uint32_t routine, uint8_t g, uint8_t v, uint32_t tile_address)
{
    switch (routine) {
    case 0x017D78: draw_count_value(g, v, tile_address); break;
    case 0x017D98: draw_extend_value(g, v, tile_address); break;
    case 0x017E38: draw_difficulty_value(g, v, tile_address); break;
    case 0x017E6A: draw_switch_value_a(g, v, tile_address); break;
    case 0x017E7C: draw_switch_value_b(g, v, tile_address); break;
    case 0x017E8E: draw_switch_value_c(g, v, tile_address); break;
    case 0x0182CE: draw_switch_value_d(g, v, tile_address); break;
    case 0x018304: draw_extra_coin_value(g, v, tile_address); break;
    case 0x01833A: draw_coin_setting_a(g, v, tile_address); break;
    case 0x01839C: draw_coin_setting_b(g, v, tile_address); break;
    default: break; // 0x017E58, 0x017EA0 and 0x0182E4 draw nothing
    }
}

void print_switch_text(uint8_t g, uint8_t v, uint32_t tile_address, uint32_t on_text, uint32_t off_text)
{
    print_test_text(g, tile_address, v != 0 ? on_text : off_text);
}

// The coin page's display of one slot: coins, their plural cell, credits and theirs.
void draw_coin_slot(uint8_t g, uint32_t tile_address, uint8_t coins, uint8_t credits)
{
    // The text is printed first and its end address used to overwrite single cells within it.
    // Offsets are bytes at two per cell, so the coin count sits 17 cells back.
    uint32_t end = print_test_text(g, tile_address, 0x01929C);
    // The count itself serves as the tile number, with no split into decimal digits.
    write_cell(end - 34, g, coins);
    // The plural cell is blanked for exactly 1; a count of 0 keeps the plural.
    write_cell(end - 22, g, coins == 1 ? blank_tile : 0x23);
    write_cell(end - 18, g, credits);
    write_cell(end - 2, g, credits == 1 ? blank_tile : 0x23);
}

} // namespace

// game_mode_step 0 runs the four entry steps by game_phase, and 1 runs the menu and pages. The
// tables give program addresses, which the cases turn into calls; an address without a case does
// nothing that frame.
void run_test_state()
{
    switch (byte_at(game_mode_step)) {
    case 0:
        switch (program_table_element(code_table_0179e8, byte_at(game_phase))) {
        case 0x0179F8: test_entry_start(); break;
        case 0x017A36: test_entry_clear_layers(); break;
        case 0x017A54: set_test_video_registers(); break;
        case 0x017A94: test_entry_read_settings(); break;
        default: break;
        }
        break;
    case 1:
        // Keeps the bits that are down now and were up last frame: 0x0B now and 0x09 before gives
        // 0x02. It is done once before the dispatch, so the menu and pages share one set of
        // presses, taken from the first player's input byte.
        set_byte(test_menu_presses, uint8_t(byte_at(raw_inputs) & ~byte_at(raw_inputs_previous)));
        switch (program_table_element(code_table_017aea, byte_at(game_phase))) {
        case 0x017B0E: run_test_main_menu(); break;
        case 0x017C6C: run_test_page(code_table_017c8c); break;
        case 0x018212: run_test_page(code_table_01821c); break;
        case 0x018A4E: run_test_page(code_table_018a58); break;
        case 0x018A9C: run_test_page(code_table_018aa6); break;
        case 0x018AD8: run_test_page(code_table_018ae2); break;
        case 0x018E50: run_test_page(code_table_018e5a); break;
        case 0x018A46: run_rom_check_page(); break;
        case 0x019052: leave_test_mode(); break;
        default: break;
        }
        break;
    default:
        break;
    }
}

// 0x0179F8
void test_entry_start()
{
    // Returning without raising game_phase repeats this step next frame, until the jobs queued
    // earlier are done.
    if (byte_at(pending_jobs) != 0)
        return;
    add_to_byte(game_phase, 1);
    push_sound_code(0xF9);
    clear_scene_memory();
    clear_row_scroll();
    reset_scroll_registers();
}

// 0x017A36
void test_entry_clear_layers()
{
    add_to_byte(game_phase, 1);
    clear_colour_animation_slots();
    // This step does not wait for its own job; set_test_video_registers does, since it returns
    // while pending_jobs is nonzero.
    start_pending_job(0x0007);
}

// 0x017A54
void set_test_video_registers()
{
    if (byte_at(pending_jobs) != 0)
        return;
    bus_write_byte(0x5C0709, 0x34);
    bus_write_byte(0x5C0707, 0x2C);
    bus_write_byte(0x5C0713, 0x04);
    bus_write_byte(0x5C0715, 0x25);
    bus_write_byte(0x603B00, 0x10);
    bus_write_byte(0x603E00, 0x32);
    add_to_byte(game_phase, 1);
}

// 0x017A94
void test_entry_read_settings()
{
    // The cursor is set here and not in the menu's own steps, so coming back from a page finds it
    // on the item last chosen.
    read_eeprom_image();
    set_byte(test_menu_cursor, 1);
    return_to_menu();
    // Raised after the phase has been cleared, so the next frame starts at the menu's table entry
    // and not at a leftover entry phase.
    add_to_byte(game_mode_step, 1);
}

// 0x017B0E
void run_test_main_menu()
{
    switch (byte_at(game_phase_step)) {
    case 0:
        // The clear job is counted in pending_jobs, and step 1 holds the menu texts back until it
        // is done, so the clear cannot wipe them.
        start_pending_job(0x0007);
        add_to_byte(game_phase_step, 1);
        break;
    case 1:
        if (byte_at(pending_jobs) != 0)
            return;
        set_byte(mode_countdown, 0);
        set_byte(game_phase_step, 2);
        set_byte(phase_countdown, 0);
        load_palettes(test_palettes_e19a);
        queue_message(0x27);
        // Item n has a plain message 0x26 + 2n and a highlighted one 0x27 + 2n: item 1 uses 0x28
        // and 0x29, item 8 uses 0x36 and 0x37.
        for (uint8_t item = 1; item <= 8; ++item)
            queue_message(uint8_t(0x26 + 2 * item));
        push_sound_code(byte_at(stereo_setting) != 0 ? 0xFB : 0xFA);
        push_sound_code(0xF9);
        // Queued after the plain items, so the highlighted text replaces the plain one at the
        // cursor.
        queue_message(uint8_t(0x27 + 2 * byte_at(test_menu_cursor)));
        break;
    case 2: {
        uint8_t p = presses();
        uint8_t cursor = byte_at(test_menu_cursor);
        // Shoot is tested before movement, so a press of both opens the item under the old cursor.
        // The cursor value 1-8 becomes game_phase directly, which ties the menu order to the order
        // of code_table_017aea.
        if (p & press_shoot) {
            set_byte(game_phase, cursor);
            set_byte(game_phase_step, 0);
            return;
        }
        // Up and down pressed in the same frame cancel out.
        uint8_t moves = p & (press_up | press_down);
        if (moves == 0 || moves == (press_up | press_down))
            return;
        uint8_t next = moves == press_up ? (cursor <= 1 ? 8 : uint8_t(cursor - 1))
                                         : (cursor >= 8 ? 1 : uint8_t(cursor + 1));
        set_byte(test_menu_cursor, next);
        queue_message(uint8_t(0x26 + 2 * cursor));
        queue_message(uint8_t(0x27 + 2 * next));
        break;
    }
    default:
        break;
    }
}

// 0x017C6C, 0x018212, 0x018A4E, 0x018A9C, 0x018AD8, 0x018E50 (one routine a page, each with its own step table)
void run_test_page(const program_table_record& steps)
{
    // This one test holds back the whole page while jobs are pending, so the step routines need no
    // wait of their own.
    if (byte_at(pending_jobs) != 0)
        return;
    // A page moves by changing game_phase_step, sometimes by 3, 6 or -2. Inserting or removing a
    // step in a table therefore changes where those jumps land.
    run_test_step(program_table_element(steps, byte_at(game_phase_step)));
}

void run_test_step(uint32_t address)
{
    // An address without a case leaves game_phase_step as it is, so the page would stay on that
    // step.
    switch (address) {
    case 0x017CC0: test_step_clear_screen(); break;
    case 0x017CD8: test_step_clear_asked(); break;
    case 0x017CE6: test_step_copy_settings(); break;
    case 0x017D02: test_step_open_game_settings(); break;
    case 0x017D22: run_game_settings_page(); break;
    case 0x018250: test_step_open_coin_settings(); break;
    case 0x018274: run_coin_settings_page(); break;
    case 0x01884C: test_step_compare_settings(); break;
    case 0x0188DE: run_save_prompt(); break;
    case 0x01897A: test_step_apply_settings(); break;
    case 0x0189A4: test_step_save_eeprom(); break;
    case 0x0189BC: test_step_verify_eeprom(); break;
    case 0x0189E4: test_step_check_save(); break;
    case 0x018A16: test_step_arm_countdown(); break;
    case 0x018A26: test_step_countdown_exit(); break;
    case 0x018A64: test_step_screen_picture(); break;
    case 0x018A88: test_step_wait_shoot(); break;
    case 0x018AB2: test_step_open_page_e260(); break;
    case 0x018AEE: test_step_open_page_e19a(); break;
    case 0x018B14: run_input_test(); break;
    case 0x018E66: test_step_open_sound_test(); break;
    case 0x018EA8: run_sound_test(); break;
    default: break;
    }
}

// 0x019052
void leave_test_mode() { queue_job(0x2000); }

// 0x017CC0
void test_step_clear_screen()
{
    start_pending_job(0x0007);
    add_to_byte(game_phase_step, 1);
}

// 0x017CD8
void test_step_clear_asked()
{
    add_to_byte(game_phase_step, 1);
    // Cleared on the way into a page so that a flag left from an earlier visit cannot suppress the
    // save prompt.
    set_byte(settings_asked_flag, 0);
}

// 0x017CE6
void test_step_copy_settings()
{
    add_to_byte(game_phase_step, 1);
    // The page edits this staged copy, while settings_copy keeps the old values for the comparison
    // on leaving.
    copy_settings(staging_image, settings_copy);
}

// 0x017D02
void test_step_open_game_settings()
{
    add_to_byte(game_phase_step, 1);
    set_byte(test_item_cursor, 0);
    queue_message(0x40);
    // The +2 picks the highlighted job of item 0, matching the cursor just reset.
    queue_job(m68k_read_word(game_item_highlights + 2));
}

// 0x018250
void test_step_open_coin_settings()
{
    add_to_byte(game_phase_step, 1);
    set_byte(test_item_cursor, 0);
    queue_message(0x41);
    // The cursor must already be 0 here, because the texts take their highlight from it.
    draw_coin_page_texts();
    queue_job(m68k_read_word(coin_item_highlights + 2));
}

// 0x01884C
void test_step_compare_settings()
{
    bool equal = true;
    for (uint32_t k = 0; k < 128; k += 4)
        if (read_work_long(settings_copy + k) != read_work_long(staging_image + k))
            equal = false;
    // With nothing changed, or the question already asked, the page goes back to the menu without
    // a prompt. The flag is cleared too, so the next visit can ask again.
    if (equal || byte_at(settings_asked_flag) != 0) {
        set_byte(settings_asked_flag, 0);
        return_to_menu();
        return;
    }
    add_to_byte(game_phase_step, 1);
    set_byte(settings_asked_flag, 0xFF);
    // The cursor still holds the page's item here, so this choice has to come before the reset to
    // 0 below, after which the same byte holds the prompt's choice.
    queue_message(byte_at(test_item_cursor) == 6 ? 0x5A : 0x48);
    queue_message(0x43);
    set_byte(test_item_cursor, 0);
    queue_job(m68k_read_word(save_prompt_choices + 2));
}

// 0x0188DE
void run_save_prompt()
{
    uint8_t p = presses();
    uint8_t sides = p & (press_left | press_right);
    // With two choices, left and right both just switch to the other one. Both pressed together
    // are ignored.
    if (sides != 0 && sides != (press_left | press_right)) {
        uint8_t old_choice = byte_at(test_item_cursor);
        uint8_t choice = old_choice == 0 ? 1 : 0;
        set_byte(test_item_cursor, choice);
        queue_job(m68k_read_word(save_prompt_choices + 4u * old_choice));
        queue_job(m68k_read_word(save_prompt_choices + 4u * choice + 2));
    }
    // Tested after the move, so a side press and shoot in the same frame confirm the new choice.
    if (!(p & press_shoot))
        return;
    if (byte_at(test_item_cursor) == 0) {
        add_to_byte(game_phase_step, 1);
        queue_message(0xC3);
    } else {
        // Choice 1 jumps past the steps that choice 0 goes through and sets its own countdown.
        // test_step_countdown_exit lowers that by one per run, so 120 keeps the message up for 120
        // runs.
        add_to_byte(game_phase_step, 6);
        queue_message(0xC3);
        queue_message(0x76);
        set_byte(phase_countdown, 120);
    }
}

// 0x01897A
void test_step_apply_settings()
{
    add_to_byte(game_phase_step, 1);
    queue_message(0x63);
    // Allows three failed checks in all: test_step_check_save goes back to save again after the
    // first two and queues job 0x1F00 on the third.
    set_byte(save_retries, 3);
    // The edits replace the working settings here, before any EEPROM job is queued.
    copy_settings(settings_copy, staging_image);
}

// 0x0189A4
void test_step_save_eeprom()
{
    // Setting the count to 1 equals adding one here, since run_test_page enters a step with
    // pending_jobs at 0. It is set before the job is queued, so the next step waits for this job.
    set_byte(pending_jobs, 1);
    add_to_byte(game_phase_step, 1);
    queue_job(0x1D00);
}

// 0x0189BC
void test_step_verify_eeprom()
{
    add_to_byte(game_phase_step, 1);
    // Cleared before the verify job is queued, so test_step_check_save sees the result of this
    // attempt and not of the one before.
    set_byte(eeprom_check_failed, 0);
    set_byte(pending_jobs, 1);
    queue_job(0x1E00);
}

// 0x0189E4
void test_step_check_save()
{
    if (byte_at(eeprom_check_failed) == 0) {
        add_to_byte(game_phase_step, 1);
        return;
    }
    uint8_t retries = byte_at(save_retries);
    set_byte(save_retries, uint8_t(retries - 1));
    // The value before the decrement is tested. Starting from 3, failures find 3, then 2, and step
    // back by two; the third finds 1 and gives up.
    if (retries == 1)
        queue_job(0x1F00);
    else
        add_to_byte(game_phase_step, -2);
}

// 0x018A16
void test_step_arm_countdown()
{
    add_to_byte(game_phase_step, 1);
    // A count of 1 makes the countdown step leave on its first run.
    set_byte(phase_countdown, 1);
}

// 0x018A26
void test_step_countdown_exit()
{
    // Lowered before the test, so the count must be at least 1 on entry; 0 would wrap to 255 and
    // hold the page for 256 runs.
    add_to_byte(phase_countdown, -1);
    if (byte_at(phase_countdown) != 0)
        return;
    // Editing the flip item changes the screen at once from the staged value. This sets it from
    // the live setting, so a discarded edit does not stay visible.
    set_tilemap_flip(byte_at(live_flip_setting));
    set_byte(settings_asked_flag, 0);
    return_to_menu();
}

// 0x018A64
void test_step_screen_picture()
{
    add_to_byte(game_phase_step, 1);
    load_palettes(test_palettes_e174);
    set_byte(pending_jobs, 1);
    queue_job(0x1C00);
}

// 0x018A88
void test_step_wait_shoot()
{
    // Tests for a new press, so the shoot that opened the page from the menu does not close it
    // while still held.
    if (presses() & press_shoot)
        return_to_menu();
}

// 0x018AB2
void test_step_open_page_e260()
{
    add_to_byte(game_phase_step, 1);
    load_palettes(test_palettes_e260);
    queue_message(0x77);
    queue_message(0x78);
}

// 0x018AEE
void test_step_open_page_e19a()
{
    add_to_byte(game_phase_step, 1);
    load_palettes(test_palettes_e19a);
    queue_message(0x02);
    queue_message(0x3F);
}

// The settings pages.

// 0x017D22
void run_game_settings_page()
{
    // Editing comes before drawing, so a changed value is shown in the same frame.
    edit_game_settings();
    draw_settings_items(game_display_records, 9);
    // Items 0-8 hold values and 9-11 are actions, and the message at the foot of the work changes
    // with that split.
    queue_message(byte_at(test_item_cursor) < 9 ? 0x98 : 0x18);
}

// 0x018274
void run_coin_settings_page()
{
    edit_coin_settings();
    draw_coin_page_texts();
    draw_settings_items(coin_display_records, 5);
    // The coin page divides at 5: items below it hold values, 5-7 are actions.
    queue_message(byte_at(test_item_cursor) < 5 ? 0x98 : 0x18);
}

void draw_settings_items(uint32_t record_list, uint32_t count)
{
    // Every item is redrawn on each call, so values that change together, such as the two coin
    // slots, need no redraw logic of their own.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = m68k_read_long(record_list + 4 * i);
        uint32_t routine = m68k_read_long(record);
        uint16_t offset = m68k_read_word(record + 4);
        uint32_t tile_address = m68k_read_long(record + 6);
        uint8_t v = byte_at(staging_image + offset);
        // The factory image has the same layout as the staging image, so one offset serves both. A
        // value equal to the factory one is drawn with 0x60, a changed one with 0x20.
        uint8_t f = program_byte(factory_settings_image + offset);
        draw_value(routine, v == f ? 0x60 : 0x20, v, tile_address);
    }
}

// A move takes precedence over shoot, left and right pressed in the same frame, which are then
// ignored.
void edit_game_settings()
{
    uint8_t p = presses();
    if (p == 0)
        return;
    uint8_t cursor = byte_at(test_item_cursor);
    uint8_t moves = p & (press_up | press_down);
    if (moves == (press_up | press_down))
        return;
    if (moves == press_up) {
        uint8_t next = cursor == 0 ? 11 : uint8_t(cursor - 1);
        // Items 3, 7 and 8 are stepped over: up goes 4 to 2 and 9 to 6, down goes 2 to 4 and 6 to
        // 9.
        if (next == 3)
            next = 2;
        else if (next == 7 || next == 8)
            next = 6;
        // The new cursor must be stored before the highlight call, which gets the old item as its
        // argument but reads the new one from test_item_cursor.
        set_byte(test_item_cursor, next);
        highlight_game_item(cursor);
        return;
    }
    if (moves == press_down) {
        uint8_t next = cursor >= 11 ? 0 : uint8_t(cursor + 1);
        if (next == 3)
            next = 4;
        else if (next == 7 || next == 8)
            next = 9;
        set_byte(test_item_cursor, next);
        highlight_game_item(cursor);
        return;
    }
    if (cursor >= 9) {
        if (!(p & press_shoot))
            return;
        // Item 9 loads the factory values and stays on the page. Items 10 and 11 leave it, going
        // three steps and one step ahead in the page's table.
        if (cursor == 9)
            apply_setting_values(factory_settings_image);
        else if (cursor == 10)
            add_to_byte(game_phase_step, 3);
        else
            add_to_byte(game_phase_step, 1);
        return;
    }
    if (!(p & (press_left | press_right)))
        return;
    // If left and right are pressed together, left wins.
    bool lower = (p & press_left) != 0;
    switch (cursor) {
    case 0: set_byte(staged(0x10), stepped(byte_at(staged(0x10)), lower, 1, 9)); break;
    case 1: {
        uint8_t n = stepped(byte_at(staged(0x22)), lower, 0, 3);
        set_byte(staged(0x22), n);
        // The setting number and both score longs must change together, because draw_extend_value
        // prints its digits from the longs and not from the number. The index is 2n, so setting 3
        // reads element 6 of each table.
        write_work_long(staged(0x1A), program_table_element(extend_setting_scores, 2u * n));
        write_work_long(staged(0x16), program_table_element(first_extend_score_by_setting, 2u * n));
        break;
    }
    case 2: set_byte(staged(0x13), stepped(byte_at(staged(0x13)), lower, 0, 7)); break;
    case 3: {
        uint8_t value = byte_at(staged(0x23));
        if (!lower && value >= 2) {
            set_byte(staged(0x23), 0);
            set_byte(staged(0x12), uint8_t(program_table_element(cabinet_type_option_values, 0)));
            set_byte(staged(0x1F), uint8_t(program_table_element(fourth_option_extra_values, 0)));
        } else if (lower && value == 0) {
            set_byte(staged(0x23), 2);
            set_byte(staged(0x12), uint8_t(program_table_element(cabinet_type_option_values, 4)));
            set_byte(staged(0x1F), uint8_t(program_table_element(fourth_option_extra_values, 4)));
        } else {
            set_byte(staged(0x23), uint8_t(lower ? value - 1 : value + 1));
        }
        break;
    }
    case 4:
        toggle_staged(0x1E);
        // Applied immediately as a preview; test_step_countdown_exit puts the live setting back.
        set_tilemap_flip(byte_at(staged(0x1E)));
        break;
    // Switches bit 0 alone, unlike the complement used by the other toggles, so the value stays 0
    // or 1 if it was.
    case 5: set_byte(staged(0x14), uint8_t(byte_at(staged(0x14)) ^ 0x01)); break;
    case 6: toggle_staged(0x11); break;
    case 7: toggle_staged(0x21); break;
    case 8: toggle_staged(0x20); break;
    default: break;
    }
}

void highlight_game_item(uint8_t old_item)
{
    // The old item is redrawn plain before the new one is highlighted. If both are the same item,
    // it ends up highlighted.
    queue_job(m68k_read_word(game_item_highlights + 4u * old_item));
    queue_job(m68k_read_word(game_item_highlights + 4u * byte_at(test_item_cursor) + 2));
}

void highlight_coin_item(uint8_t old_item)
{
    bool separate = separate_credits_on();
    uint8_t item = byte_at(test_item_cursor);
    // With separate credits off, items 3 and 4 show other texts, so their plain and highlighted
    // jobs are fixed words here instead of table entries. This must agree with the texts
    // draw_coin_page_texts picks.
    if (!separate && old_item == 3)
        queue_job(0x1952);
    else if (!separate && old_item == 4)
        queue_job(0x1912);
    else
        queue_job(m68k_read_word(coin_item_highlights + 4u * old_item));
    if (!separate && item == 3)
        queue_job(0x1953);
    else if (!separate && item == 4)
        queue_job(0x1913);
    else
        queue_job(m68k_read_word(coin_item_highlights + 4u * item + 2));
}

void return_coin_cursor_to_top(uint8_t old_item)
{
    // Stored first because highlight_coin_item takes the new item from this byte.
    set_byte(test_item_cursor, 0);
    highlight_coin_item(old_item);
}

void edit_coin_settings()
{
    uint8_t p = presses();
    if (p == 0)
        return;
    uint8_t cursor = byte_at(test_item_cursor);
    uint8_t moves = p & (press_up | press_down);
    if (moves == (press_up | press_down))
        return;
    // Both flags come from the staging image and decide which items the cursor may stop at.
    bool f = free_play_on();
    bool s = separate_credits_on();
    if (moves == press_up) {
        uint8_t next = cursor == 0 ? 7 : uint8_t(cursor - 1);
        // In free play, up from 5 lands on 0, past the coin items that have no effect then. With
        // separate credits on, up goes 5, 4, 2, 0 and item 3 is passed over, since editing item 4
        // sets both slots.
        switch (next) {
        case 1: next = 0; break;
        case 2:
            if (f) {
                return_coin_cursor_to_top(cursor);
                return;
            }
            next = s ? 2 : 1;
            break;
        case 3: next = f ? 0 : s ? 2 : 3; break;
        case 4: next = f ? 0 : 4; break;
        default: break;
        }
        set_byte(test_item_cursor, next);
        highlight_coin_item(cursor);
        return;
    }
    if (moves == press_down) {
        uint8_t next = cursor >= 7 ? 0 : uint8_t(cursor + 1);
        // The same rules downwards: in free play 0 goes straight to 5, and with separate credits
        // on the path is 0, 2, 4, 5.
        switch (next) {
        case 1: next = f ? 5 : 2; break;
        case 2: next = f ? 5 : s ? 2 : 3; break;
        case 3: next = f ? 5 : s ? 4 : 3; break;
        case 4: next = f ? 5 : 4; break;
        default: break;
        }
        set_byte(test_item_cursor, next);
        highlight_coin_item(cursor);
        return;
    }
    if (cursor >= 5) {
        if (!(p & press_shoot))
            return;
        // Item 5 restores just the first 16 bytes, which cover the coin settings this page edits
        // at 0x00-0x08, so edits from the game page are left alone.
        if (cursor == 5) {
            for (uint32_t k = 0; k < 16; ++k)
                set_byte(staged(k), program_byte(factory_settings_image + k));
        } else if (cursor == 6) {
            add_to_byte(game_phase_step, 3);
        } else {
            add_to_byte(game_phase_step, 1);
        }
        return;
    }
    if (!(p & (press_left | press_right)))
        return;
    bool lower = (p & press_left) != 0;
    switch (cursor) {
    case 0: toggle_staged(free_play_offset); break;
    case 1:
        toggle_staged(separate_credits_offset);
        // The extra coins are dropped on either change of the switch, since draw_coin_setting_a
        // adds them to the first slot's price.
        set_byte(staged(extra_coins_offset), 0);
        // Tests the value after the toggle. Switching on copies the second slot's entry to the
        // first, so both start equal; switching off leaves the entries as they are.
        if (separate_credits_on()) {
            set_byte(staged(0x07), byte_at(staged(0x08)));
            write_work_word(staged(0x02), coins_credits_entry(byte_at(staged(0x07))));
        }
        break;
    case 2: set_byte(staged(0x01), stepped(byte_at(staged(0x01)), lower, 0, 4)); break;
    case 3: {
        uint8_t entry = stepped(byte_at(staged(0x07)), lower, 0, 15);
        set_byte(staged(0x07), entry);
        // The index at 0x07 and the coins and credits word at 0x02 are two forms of one setting
        // and must be written together.
        write_work_word(staged(0x02), coins_credits_entry(entry));
        break;
    }
    case 4: {
        uint8_t entry = stepped(byte_at(staged(0x08)), lower, 0, 15);
        set_byte(staged(0x08), entry);
        write_work_word(staged(0x04), coins_credits_entry(entry));
        // With separate credits on, item 3 cannot be reached by the cursor, so the first slot is
        // kept equal to the second here.
        if (separate_credits_on()) {
            set_byte(staged(0x07), entry);
            write_work_word(staged(0x02), coins_credits_entry(entry));
        }
        break;
    }
    default: break;
    }
}

void draw_coin_page_texts()
{
    // Free play replaces the other coin texts with a single one, and the drawing routines for the
    // coin values return early for the same reason.
    if (free_play_on()) {
        print_test_text(0, 0x60041E, 0x0192AC);
        return;
    }
    uint8_t cursor = byte_at(test_item_cursor);
    // 0x80 marks the selected item. This has to follow the highlight used by the queued jobs,
    // because the page prints these texts again on every run.
    print_test_text(cursor == 2 ? 0x80 : 0, 0x60051E, 0x019376);
    if (separate_credits_on()) {
        print_test_text(cursor == 3 ? 0x80 : 0, 0x600624, 0x01934A);
        print_test_text(cursor == 4 ? 0x80 : 0, 0x600724, 0x019358);
    } else {
        print_test_text(cursor == 3 ? 0x80 : 0, 0x600624, 0x01932E);
        print_test_text(cursor == 4 ? 0x80 : 0, 0x600724, 0x01933C);
        // Goes to the same address as the item 2 text above and must be printed after it, so that
        // this text is the one left showing.
        print_test_text(0, 0x60051E, 0x019316);
    }
}

// 0x017D78
void draw_count_value(uint8_t g, uint8_t v, uint32_t tile_address)
{
    // Picks the singular text for 1. Both texts need the number's cell seven cells before their
    // end, where the next line writes it.
    uint32_t end = print_test_text(g, tile_address, v == 1 ? 0x019132 : 0x019120);
    write_cell(end - 14, g, v);
}

// 0x017D98
void draw_extend_value(uint8_t g, uint8_t v, uint32_t tile_address)
{
    // Setting 3 has a text of its own and prints no scores.
    if (v == 3) {
        print_test_text(g, tile_address, 0x019144);
        return;
    }
    uint32_t end = print_test_text(g, tile_address, 0x01916C);
    // Starts at 0x1B, the second byte of the score long at 0x1A, so the top byte is not printed.
    // The digits overwrite ten cells back from the end of the text.
    uint32_t after_digits = print_bcd_bytes(g, end - 20, staged(0x1B));
    // A tile row is 128 bytes, so 102 bytes on is one row down and 13 cells to the left of where
    // the digits ended.
    uint32_t second = after_digits + 102;
    // All ones in the long at 0x16 means there is no score to print, and a fixed text takes the
    // line.
    if (read_work_long(staged(0x16)) == 0xFFFFFFFFu) {
        print_test_text(g, second, 0x01915A);
        return;
    }
    end = print_test_text(g, second, 0x01917E);
    print_bcd_bytes(g, end - 20, staged(0x17));
}

// 0x017E38
void draw_difficulty_value(uint8_t g, uint8_t v, uint32_t tile_address)
{
    uint32_t end = print_test_text(g, tile_address, program_table_element(difficulty_level_font_pointers, v));
    // Overwrites the cell 12 back from the end with tile 0xFE; bit 0 is added to the attribute, so
    // 0x60 becomes 0x61.
    write_cell(end - 24, uint8_t(g | 0x01), 0xFE);
}

// 0x017E6A
void draw_switch_value_a(uint8_t g, uint8_t v, uint32_t tile_address)
{
    print_switch_text(g, v, tile_address, 0x019252, 0x019246);
}

// 0x017E7C
void draw_switch_value_b(uint8_t g, uint8_t v, uint32_t tile_address)
{
    print_switch_text(g, v, tile_address, 0x01925E, 0x019268);
}

// 0x017E8E
void draw_switch_value_c(uint8_t g, uint8_t v, uint32_t tile_address)
{
    print_switch_text(g, v, tile_address, 0x019272, 0x019276);
}

// 0x0182CE
void draw_switch_value_d(uint8_t g, uint8_t v, uint32_t tile_address)
{
    print_switch_text(g, v, tile_address, 0x019280, 0x01927A);
}

// 0x018304
void draw_extra_coin_value(uint8_t g, uint8_t v, uint32_t tile_address)
{
    // Extra coins apply to separate credits alone, so otherwise the line is left to the texts of
    // draw_coin_page_texts.
    if (free_play_on() || !separate_credits_on())
        return;
    if (v == 0) {
        print_test_text(g, tile_address, 0x01927A);
        return;
    }
    uint32_t end = print_test_text(g, tile_address, 0x019280);
    write_cell(end + 2, g, byte_at(staged(extra_coins_offset)));
}

// 0x01833A
void draw_coin_setting_a(uint8_t g, uint8_t, uint32_t tile_address)
{
    if (free_play_on())
        return;
    // The price shown includes the extra coins: 1 at 0x01, 2 at 0x02 and 1 at 0x03 show 3 coins
    // and 1 credit. The byte argument is unused because the slot needs several bytes.
    draw_coin_slot(g, tile_address, uint8_t(byte_at(staged(0x01)) + byte_at(staged(0x02))), byte_at(staged(0x03)));
}

// 0x01839C
void draw_coin_setting_b(uint8_t g, uint8_t, uint32_t tile_address)
{
    if (free_play_on())
        return;
    draw_coin_slot(g, tile_address, byte_at(staged(0x04)), byte_at(staged(0x05)));
}

// The input test.

// 0x018B14
void run_input_test()
{
    // Leaving takes shoot held by players 1 and 2 together, so that either button can be tested
    // alone. It looks at held buttons, not new presses.
    if ((byte_at(raw_inputs) & press_shoot) && (byte_at(raw_inputs + 1) & press_shoot)) {
        return_to_menu();
        return;
    }
    uint8_t coins_and_service = byte_at(coin_service_inputs);
    for (uint32_t p = 1; p <= 4; ++p) {
        uint8_t input = byte_at(raw_inputs + p - 1);
        // The service bits are 4-7, one per player: player 1 shifts by 4, player 4 by 7. Bits 0-3
        // are the coin inputs drawn below.
        uint8_t service = uint8_t((coins_and_service >> (3 + p)) & 1);
        draw_input_bits(input, service, 0x60052A + 18 * (p - 1));
        // Players stand 18 bytes, or nine cells, apart. The low four bits are the directions.
        draw_joystick_pattern(uint8_t(input & 0x0F), 0x60031E + 18 * (p - 1));
    }
    for (uint32_t bit = 0; bit < 4; ++bit) {
        bool set = (coins_and_service >> bit) & 1;
        // A set bit shows tile 1 with attribute 0x20, a clear one tile 0 with attribute 0.
        write_cell(0x600AC8 + 128 * bit, set ? 0x20 : 0x00, set ? 1 : 0);
    }
}

void draw_input_bits(uint8_t input, uint8_t service, uint32_t tile_address)
{
    // Maps input bits to display rows. Row 4 stays free between the four directions and the two
    // buttons, and the service bit goes in row 8.
    static constexpr uint32_t rows[6] = {0, 1, 2, 3, 5, 6};
    for (uint32_t bit = 0; bit < 6; ++bit) {
        bool set = (input >> bit) & 1;
        write_cell(tile_address + 128 * rows[bit], set ? 0x20 : 0x00, set ? 1 : 0);
    }
    bool set = service & 1;
    write_cell(tile_address + 128 * 8, set ? 0x20 : 0x00, set ? 1 : 0);
}

void draw_joystick_pattern(uint8_t directions, uint32_t tile_address)
{
    uint32_t picture = program_table_element(joystick_pattern_tile_addresses, directions & 0x0Fu);
    // A picture is 14 cells in rows of 3, 8 and 3, with an attribute byte and a tile byte each, 28
    // bytes in all. The pointer runs on from row to row, so the data has no padding.
    static constexpr uint32_t row_cells[3] = {3, 8, 3};
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t c = 0; c < row_cells[row]; ++c, picture += 2)
            write_cell(tile_address + 128 * row + 2 * c, program_byte(picture), program_byte(picture + 1));
}

// The sound test.

// 0x018E66
void test_step_open_sound_test()
{
    add_to_byte(game_phase_step, 1);
    load_palettes(test_palettes_e19a);
    queue_message(0x79);
    // Clears the whole run of sound test bytes, ends included, so it depends on their order in
    // work RAM.
    for (uint32_t a = sound_test_line; a <= sound_test_repeat; ++a)
        set_byte(a, 0);
    queue_message(0x7A);
    queue_message(0x7B);
    draw_sound_test_code();
}

// 0x018EA8
void run_sound_test()
{
    uint8_t p = presses();
    if (p & press_shoot) {
        return_to_menu();
        return;
    }
    if (p & (press_up | press_down)) {
        uint8_t line = byte_at(sound_test_line);
        // Three lines, 0-2, wrapping at both ends. If up and down are pressed together, up wins.
        uint8_t next = (p & press_up) ? (line == 0 ? 2 : uint8_t(line - 1)) : (line >= 2 ? 0 : uint8_t(line + 1));
        set_byte(sound_test_line, next);
        // Clearing the sent flag makes the new line send its sound once, further down in this same
        // call.
        set_byte(sound_test_sent, 0);
        set_byte(sound_test_repeat, 0);
        queue_message(uint8_t(0x7A + 2 * line));
        queue_message(uint8_t(0x7B + 2 * next));
    }
    uint8_t line = byte_at(sound_test_line);
    if (line == 0 || line == 1) {
        // The flag stops the code from being pushed again on every frame the cursor rests here.
        if (byte_at(sound_test_sent) == 0) {
            push_sound_code(line == 0 ? 0x97 : 0xF9);
            set_byte(sound_test_sent, 1);
        }
        return;
    }
    if (line != 2)
        return;
    bool changed = false;
    if (p & (press_left | press_right)) {
        // The code is a byte and wraps, so left from 0x00 gives 0xFF.
        add_to_byte(sound_test_code, (p & press_left) ? -1 : 1);
        // A held direction first repeats after 30 frames and then every 8, so a short press moves
        // the code by one.
        set_byte(sound_test_repeat, 30);
        changed = true;
    } else if (uint8_t held = byte_at(raw_inputs) & (press_left | press_right)) {
        add_to_byte(sound_test_repeat, -1);
        if (byte_at(sound_test_repeat) == 0) {
            set_byte(sound_test_repeat, 8);
            add_to_byte(sound_test_code, (held & press_left) ? -1 : 1);
            changed = true;
        }
    }
    if (changed) {
        // A changed code is redrawn and, through the cleared flag, sent below.
        set_byte(sound_test_sent, 0);
        draw_sound_test_code();
    }
    if (byte_at(sound_test_sent) == 0) {
        set_byte(sound_test_sent, 1);
        push_sound_code(0xF9);
        push_sound_code(byte_at(sound_test_code));
    }
}

// The ROM check.

// 0x018A46
void run_rom_check_page()
{
    // This page runs outside run_test_page, so step 1 has to test pending_jobs itself.
    switch (byte_at(game_phase_step)) {
    case 0:
        clear_scene_memory();
        start_pending_job(0x0007);
        add_to_byte(game_phase_step, 1);
        break;
    case 1:
        if (byte_at(pending_jobs) != 0)
            return;
        set_byte(tile_bank_shadow_low, 0);
        set_byte(game_phase_step, 2);
        bus_write_byte(0x603E00, 0);
        bus_write_byte(0x603B00, 0);
        reset_scroll_registers();
        load_palettes(test_palettes_e19a);
        print_rom_test_text(8);
        push_sound_code(0xFC);
        break;
    case 2:
        set_byte(phase_countdown, 7);
        set_byte(game_phase_step, 3);
        set_byte(flow_byte_104008, 59);
        // The flags and counters are set before the job is queued, so the job cannot start on
        // values left from an earlier check.
        set_byte(rom_check_running, 1);
        set_byte(rom_check_skip, 0);
        queue_job(0x1200);
        break;
    case 3: run_rom_check_countdown(); break;
    case 4: {
        if (presses() & press_shoot) {
            // Marks the check as skipped before leaving, so code that watches rom_check_skip can
            // still see it once the page is gone.
            set_byte(rom_check_skip, 255);
            return_to_menu_clearing_counters();
            return;
        }
        // The flag may also have been raised by note_rom_check_skip, which does not change the
        // page itself; the return to the menu happens here.
        if (byte_at(rom_check_skip) != 0) {
            return_to_menu_clearing_counters();
            return;
        }
        // A count of 1 leaves on this run. At 0 the page stays until shoot is pressed or the skip
        // flag is set.
        uint8_t countdown = byte_at(phase_countdown);
        if (countdown == 0)
            return;
        set_byte(phase_countdown, uint8_t(countdown - 1));
        if (countdown == 1)
            return_to_menu_clearing_counters();
        break;
    }
    default:
        break;
    }
}

void note_rom_check_skip()
{
    // Just raises the flag and leaves the flow bytes alone, so it can be called while another step
    // of the check is running.
    if (new_shoot_of_player_1())
        set_byte(rom_check_skip, 255);
}
