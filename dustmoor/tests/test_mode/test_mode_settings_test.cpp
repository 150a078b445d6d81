// The settings pages: editing the staging image with player 1's joystick, the
// cursor's paths, the values' displays, the save prompt, and the save itself
// through the EEPROM jobs with its check, its retries and the next boot.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "dustmoor/flow/eeprom.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/test_mode/test_mode_support.h"

namespace {

// Every test starts with the factory image in both the live settings and the staging image, so
// nothing counts as changed until a test stages a value. Staging offsets match those of the EEPROM
// image: the lives are staging byte 0x10 and image byte 16.
struct settings_test : ::testing::Test {
    void SetUp() override
    {
        load_test_mode_program();
        start_test_mode_routines();
        std::array<uint8_t, 128> factory = boot_factory_eeprom();
        for (uint32_t k = 0; k < 128; ++k) {
            write_work_byte(free_play_setting + k, factory[k]);
            write_work_byte(staging_image + k, factory[k]);
        }
    }
};

uint8_t staged(uint32_t offset) { return work_byte(staging_image + offset); }
void stage(uint32_t offset, uint8_t value) { write_work_byte(staging_image + offset, value); }
// The previous frame's byte is 0, so every bit given counts as a new press, even when the call
// before pressed the same button.
void press(uint8_t bits) { set_player_1(bits, 0); }

} // namespace

TEST_F(settings_test, game_page_items_change_their_values_with_wrapping)
{
    struct edit_case {
        uint8_t item;
        uint32_t offset;
        uint8_t before;
        uint8_t pressed;
        uint8_t after;
    };
    // Item 0 runs from 1 to 9, item 1 from 0 to 3 and item 2 from 0 to 7; a step past an end lands
    // on the other, so 1 with left gives 9. Item 5 flips bit 0 and keeps the top bit, so 0x81
    // becomes 0x80. Items 6 to 8 turn between 0x00 and 0xFF.
    const edit_case cases[] = {
        {0, 0x10, 1, left, 9},           {0, 0x10, 9, right, 1},  {0, 0x10, 3, right, 4},
        {0, 0x10, 3, left | right, 2},   // left wins
        {2, 0x13, 0, left, 7},           {2, 0x13, 7, right, 0},  {1, 0x22, 3, right, 0},
        {1, 0x22, 0, left, 3},           {3, 0x23, 0, right, 1},  {3, 0x23, 2, left, 1},
        {5, 0x14, 0x81, right, 0x80},    {6, 0x11, 0x00, left, 0xFF}, {7, 0x21, 0xFF, right, 0x00},
        {8, 0x20, 0x00, right, 0xFF},    {0, 0x10, 5, shoot, 5},  // items 0-8 ignore shoot
    };
    for (const edit_case& c : cases) {
        // The cursor is written directly because moving it would never stop on items 3, 7 and 8.
        write_work_byte(test_item_cursor, c.item);
        stage(c.offset, c.before);
        press(c.pressed);
        edit_game_settings();
        EXPECT_EQ(staged(c.offset), c.after) << "item " << int(c.item) << " from " << int(c.before);
        EXPECT_EQ(work_byte(test_item_cursor), c.item);
    }
}

// A step on item 1 also copies the new index's two scores into the staging image, the first to
// 0x1A and the second to 0x16. Item 3 touches other bytes only when it wraps: 2 to 0 loads pair 0
// and 0 to 2 loads pair 4 into 0x12 and 0x1F. The presses build on each other, so their order
// matters.
TEST_F(settings_test, the_extend_setting_loads_both_scores_and_the_cabinet_wraps_take_their_pairs)
{
    write_work_byte(test_item_cursor, 1);
    stage(0x22, 0);
    press(right);
    edit_game_settings();
    EXPECT_EQ(staged(0x22), 1);
    EXPECT_EQ(read_work_long(staging_image + 0x1A), test_first_extend(1));
    EXPECT_EQ(read_work_long(staging_image + 0x16), test_second_extend(1));

    write_work_byte(test_item_cursor, 3);
    stage(0x23, 2);
    press(right);
    edit_game_settings();
    EXPECT_EQ(staged(0x23), 0);
    EXPECT_EQ(staged(0x12), test_cabinet_pair_0[0]);
    EXPECT_EQ(staged(0x1F), test_cabinet_pair_0[1]);
    press(left);
    edit_game_settings();
    EXPECT_EQ(staged(0x23), 2);
    EXPECT_EQ(staged(0x12), test_cabinet_pair_4[0]);
    EXPECT_EQ(staged(0x1F), test_cabinet_pair_4[1]);
    // A marker in the pair's first byte: loading a pair would write over it, and the step from 2
    // to 1 must not.
    stage(0x12, 0x99);
    press(left);
    edit_game_settings();
    EXPECT_EQ(staged(0x23), 1);
    EXPECT_EQ(staged(0x12), 0x99) << "a move inside the range changes only the setting";

    // The flip item reaches the flip register at once.
    write_work_byte(test_item_cursor, 4);
    stage(0x1E, 0);
    press(right);
    edit_game_settings();
    EXPECT_EQ(staged(0x1E), 0xFF);
    EXPECT_EQ(bus_read_byte(0x603D00) & 1, 1);
}

// The items the cursor reaches form a ring of 0, 1, 2, 4, 5, 6, 9, 10 and 11, so up from 0 gives
// 11 and down from 6 gives 9. Up and down together leave it alone.
TEST_F(settings_test, the_game_page_cursor_skips_items_3_7_and_8_and_highlights_its_moves)
{
    struct move_case {
        uint8_t from;
        uint8_t pressed;
        uint8_t to;
    };
    const move_case cases[] = {
        {0, up, 11}, {11, down, 0}, {2, down, 4}, {4, up, 2},   {6, down, 9},
        {9, up, 6},  {5, down, 6},  {0, down, 1}, {1, up | down, 1},
    };
    for (const move_case& c : cases) {
        clear_queues();
        write_work_byte(test_item_cursor, c.from);
        press(c.pressed);
        edit_game_settings();
        EXPECT_EQ(work_byte(test_item_cursor), c.to) << "from " << int(c.from);
        std::vector<uint16_t> expected;
        // A move queues the item left behind in plain first, then the new one highlighted; a press
        // that moves nothing queues no job.
        if (c.to != c.from)
            expected = {test_game_item_plain(c.from), test_game_item_highlighted(c.to)};
        EXPECT_EQ(queued_jobs(), expected) << "from " << int(c.from);
    }
}

// Item 9 puts the factory bytes back, the flip setting included. Item 11 goes to step 5, which
// compares the settings first, while item 10 goes to step 7, where the prompt's first choice also
// leads, and so passes the question by.
TEST_F(settings_test, the_game_page_shoot_items_restore_the_factory_values_or_move_the_page_on)
{
    stage(0x10, 7);
    stage(0x1E, 0xFF);
    write_work_byte(test_item_cursor, 9);
    press(shoot);
    edit_game_settings();
    EXPECT_EQ(staged(0x10), boot_lives);
    EXPECT_EQ(staged(0x1E), 0);
    EXPECT_EQ(bus_read_byte(0x603D00) & 1, 0);

    for (uint8_t item : {10, 11}) {
        write_work_byte(game_phase_step, 4);
        write_work_byte(test_item_cursor, item);
        press(left);
        edit_game_settings();
        EXPECT_EQ(work_byte(game_phase_step), 4) << "only shoot";
        press(shoot);
        edit_game_settings();
        EXPECT_EQ(work_byte(game_phase_step), item == 10 ? 7 : 5);
    }
}

// Free play decides first: with it on, the cursor goes round 0, 5, 6 and 7 whatever separate
// credits says. With it off, separate credits picks the path: on, item 3 is skipped and 2 goes
// down to 4; off, 2 goes down to 3.
TEST_F(settings_test, the_coin_page_cursor_follows_free_play_and_separate_credits)
{
    struct move_case {
        bool free_play;
        bool separate;
        uint8_t from;
        uint8_t pressed;
        uint8_t to;
    };
    const move_case cases[] = {
        // Free play: only 0, 5, 6 and 7.
        {true, false, 0, down, 5}, {true, false, 5, up, 0},  {true, true, 5, up, 0},
        {true, false, 0, up, 7},   {true, false, 7, down, 0}, {true, true, 0, down, 5},
        // Separate credits off: 0, 2, 3, 4 ... with 1 reached upwards from 3.
        {false, false, 0, down, 2}, {false, false, 2, down, 3}, {false, false, 3, up, 1},
        {false, false, 2, up, 0},   {false, false, 1, up, 0},   {false, false, 4, down, 5},
        {false, false, 3, down, 4},
        // Separate credits on: item 1 is never reached.
        {false, true, 0, down, 2}, {false, true, 2, up, 0},  {false, true, 2, down, 4},
        {false, true, 4, up, 2},   {false, true, 5, up, 4},
    };
    for (const move_case& c : cases) {
        // Only the staging image gets these flags, so an edit changes the cursor's path before
        // anything is saved.
        stage(0x00, c.free_play ? 0xFF : 0x00);
        stage(0x06, c.separate ? 0xFF : 0x00);
        write_work_byte(test_item_cursor, c.from);
        press(c.pressed);
        edit_coin_settings();
        EXPECT_EQ(work_byte(test_item_cursor), c.to)
            << "free play " << c.free_play << " separate " << c.separate << " from " << int(c.from);
    }
}

// Each slot has an index byte, 0x07 for slot A and 0x08 for slot B, and a word of coins and
// credits from that index's table entry; the two must change together. The steps build on each
// other, with separate credits on from the first step until item 5 restores the factory values.
TEST_F(settings_test, coin_items_edit_the_slots_and_their_table_entries)
{
    // Item 1 turns separate credits on: slot A takes slot B's entry.
    stage(0x06, 0);
    stage(0x01, 3);
    stage(0x08, 6);
    write_work_byte(test_item_cursor, 1);
    press(right);
    edit_coin_settings();
    EXPECT_EQ(staged(0x06), 0xFF);
    EXPECT_EQ(staged(0x01), 0);
    EXPECT_EQ(staged(0x07), 6);
    EXPECT_EQ(read_work_word(staging_image + 0x02), test_coins_credits(6));

    // Item 4 with separate credits on sets both slots.
    write_work_byte(test_item_cursor, 4);
    stage(0x08, 15);
    press(right);
    edit_coin_settings();
    EXPECT_EQ(staged(0x08), 0);
    EXPECT_EQ(read_work_word(no_rows_106404), test_coins_credits(0));
    EXPECT_EQ(staged(0x07), 0);
    EXPECT_EQ(read_work_word(staging_image + 0x02), test_coins_credits(0));

    // Item 3 steps slot A's entry, wrapping below 0.
    write_work_byte(test_item_cursor, 3);
    stage(0x07, 0);
    press(left);
    edit_coin_settings();
    EXPECT_EQ(staged(0x07), 15);
    EXPECT_EQ(read_work_word(staging_image + 0x02), test_coins_credits(15));

    // Item 2: the extra coins, 0-4.
    write_work_byte(test_item_cursor, 2);
    stage(0x01, 4);
    press(right);
    edit_coin_settings();
    EXPECT_EQ(staged(0x01), 0);

    // Item 5 restores bytes 0-15 only.
    stage(0x10, 9);
    // Byte 0x10 is the first one past the restored range, so the 9 staged there must survive.
    write_work_byte(test_item_cursor, 5);
    press(shoot);
    edit_coin_settings();
    EXPECT_EQ(staged(0x06), 0);
    EXPECT_EQ(staged(0x02), boot_coins);
    EXPECT_EQ(staged(0x10), 9);
}

// highlight_coin_item takes the item being left and finds the new one in the cursor, which has to
// be set first. return_coin_cursor_to_top also takes the item being left but writes the cursor
// itself.
TEST_F(settings_test, coin_highlights_use_their_own_words_for_items_3_and_4_without_separate_credits)
{
    stage(0x06, 0);
    write_work_byte(test_item_cursor, 4);
    highlight_coin_item(3);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x1952, 0x1913}));
    clear_queues();
    stage(0x06, 0xFF);
    highlight_coin_item(3);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{test_coin_item_plain(3), test_coin_item_highlighted(4)}));
    clear_queues();
    return_coin_cursor_to_top(2);
    EXPECT_EQ(work_byte(test_item_cursor), 0);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{test_coin_item_plain(2), test_coin_item_highlighted(0)}));
}

// The colour sits in the attribute's upper three bits: 0x60 is 3 * 32 and 0x20 is 1 * 32. A
// letter's code is its character minus 0x30, so 'S' is 0x23, while a digit's code is its own
// value.
TEST_F(settings_test, values_equal_to_the_factory_byte_draw_in_colour_3_and_others_in_colour_1)
{
    draw_settings_items(0x019070, 9);
    uint32_t lives = test_game_value_cell(0);
    EXPECT_EQ(cell_attribute(lives), 0x60);
    // "@@LIVES" ends 7 cells on; the digit is 7 cells back from there.
    EXPECT_EQ(cell_code(lives), boot_lives);
    EXPECT_EQ(cell_code(lives + 2 * 6), 'S' - 0x30);
    stage(0x10, 1);
    draw_settings_items(0x019070, 9);
    EXPECT_EQ(cell_attribute(lives), 0x20);
    EXPECT_EQ(cell_attribute(lives + 2 * 2), 0x20);
    EXPECT_EQ(cell_code(lives), 1);
    EXPECT_EQ(cell_code(lives + 2 * 5), 'E' - 0x30) << "the singular text";
}

// Setting 3 shows no extend even though both scores are staged. In the other two calls the second
// score decides: 0xFFFFFFFF there means that no second extend exists, and the one-extend text is
// drawn.
TEST_F(settings_test, the_extend_display_shows_no_extend_one_extend_or_both_scores)
{
    uint32_t at = test_game_value_cell(1);
    write_work_long(staging_image + 0x1A, 0x00123400);
    write_work_long(staging_image + 0x16, 0x00567800);
    draw_extend_value(0x20, 3, at);
    EXPECT_EQ(cell_code(at), 'N' - 0x30);

    draw_extend_value(0x20, 0, at);
    EXPECT_EQ(cell_code(at), '1' - 0x30);
    // "1ST@EXT@@@@@@@@@" is 16 cells; the six digits start ten cells before its end.
    uint32_t digits = at + 2 * 6;
    // The score is packed decimal, a digit to each nibble: the low six nibbles of 0x00123400 give
    // 1, 2, 3, 4, 0, 0, and the trailing zeros are drawn too.
    const uint8_t first[6] = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00};
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(cell_code(digits + 2 * k), first[k]) << "digit " << k;
    // digits + 12 is the cell after the sixth digit; 102 bytes more make at + 126, one row of 128
    // bytes down and one cell to the left.
    uint32_t second = digits + 12 + 102;
    EXPECT_EQ(cell_code(second), '2' - 0x30);
    EXPECT_EQ(cell_code(second + 2 * 6), 0x05);

    write_work_long(staging_image + 0x16, 0xFFFFFFFF);
    draw_extend_value(0x20, 1, at);
    EXPECT_EQ(cell_code(second), 'O' - 0x30) << "the one-extend text";
}

// Byte 0x02 holds slot A's coins, 0x03 its credits and 0x01 the extra coins, which are added for
// display: 1 + 2 gives the 3 two cells before the text. A count of 1 leaves '@' (0x10) in the
// plural's cell, and a larger one puts 'S' (0x23) there.
TEST_F(settings_test, the_coin_page_draws_slots_free_play_and_plurals)
{
    stage(0x00, 0);
    stage(0x01, 0);
    stage(0x02, 1);
    stage(0x03, 1);
    uint32_t slot = test_coin_value_cell(3);
    // The 15-cell text ends at slot + 30.
    draw_coin_setting_a(0x60, 0, slot);
    EXPECT_EQ(cell_code(slot + 30 - 34), 1);
    EXPECT_EQ(cell_code(slot + 30 - 22), 0x10);
    EXPECT_EQ(cell_code(slot + 30 - 18), 1);
    EXPECT_EQ(cell_code(slot + 30 - 2), 0x10);
    stage(0x01, 2);
    stage(0x03, 3);
    draw_coin_setting_a(0x60, 0, slot);
    EXPECT_EQ(cell_code(slot + 30 - 34), 3) << "the extra coins count in slot A";
    EXPECT_EQ(cell_code(slot + 30 - 22), 0x23);
    EXPECT_EQ(cell_code(slot + 30 - 2), 0x23);

    stage(0x00, 0xFF);
    draw_coin_page_texts();
    EXPECT_EQ(cell_code(0x60041E), 'F' - 0x30);
    write_cell(slot, 0, 0x10);
    draw_coin_setting_a(0x60, 0, slot);
    EXPECT_EQ(cell_code(slot), 0x10) << "nothing with free play on";
}

// The cursor holds the choice, 0 or 1. Choice 1 goes to step 12 with phase_countdown at 120, and
// choice 0 goes to step 7, which leads to the save.
TEST_F(settings_test, the_save_prompt_toggles_and_its_choices_move_the_page_on)
{
    write_work_byte(game_phase_step, 6);
    write_work_byte(test_item_cursor, 0);
    press(right);
    run_save_prompt();
    EXPECT_EQ(work_byte(test_item_cursor), 1);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{test_prompt_plain(0), test_prompt_highlighted(1)}));
    clear_queues();
    press(left | right);
    run_save_prompt();
    EXPECT_EQ(work_byte(test_item_cursor), 1);
    EXPECT_TRUE(queued_jobs().empty());

    press(shoot);
    run_save_prompt();
    EXPECT_EQ(work_byte(game_phase_step), 12);
    EXPECT_EQ(work_byte(phase_countdown), 120);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x19C3, 0x1976}));

    clear_queues();
    write_work_byte(game_phase_step, 6);
    write_work_byte(test_item_cursor, 0);
    press(shoot);
    run_save_prompt();
    EXPECT_EQ(work_byte(game_phase_step), 7);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x19C3}));
}

// settings_asked_flag keeps the question from coming twice. The first pass with a changed byte
// sets it and goes to step 6. The next pass finds it set, leaves although byte 0x10 still differs,
// and clears it so that a later visit can ask again.
TEST_F(settings_test, the_compare_step_asks_only_about_changed_settings_and_only_once)
{
    write_work_byte(game_phase, 1);
    write_work_byte(game_phase_step, 5);
    test_step_compare_settings();
    EXPECT_EQ(read_work_long(mode_countdown), 0u) << "unchanged: back to the menu";
    EXPECT_TRUE(queued_jobs().empty());

    write_work_byte(game_phase, 1);
    write_work_byte(game_phase_step, 5);
    write_work_byte(test_item_cursor, 6);
    stage(0x10, 8);
    test_step_compare_settings();
    EXPECT_EQ(work_byte(game_phase_step), 6);
    EXPECT_EQ(work_byte(settings_asked_flag), 0xFF);
    EXPECT_EQ(work_byte(test_item_cursor), 0);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x195A, 0x1943, test_prompt_highlighted(0)}));

    write_work_byte(game_phase_step, 5);
    test_step_compare_settings();
    EXPECT_EQ(read_work_long(mode_countdown), 0u) << "asked already";
    EXPECT_EQ(work_byte(settings_asked_flag), 0);
}

// save_retries is written once and the step itself counts it down: failures at 3 and 2 go back to
// step 8, and the one at 1 stays at step 10 and queues job 0x1F00.
TEST_F(settings_test, a_failed_check_saves_again_and_the_third_failure_restarts_the_board)
{
    write_work_byte(save_retries, 3);
    write_work_byte(eeprom_check_failed, 1);
    for (uint8_t retries : {3, 2}) {
        write_work_byte(game_phase_step, 10);
        test_step_check_save();
        EXPECT_EQ(work_byte(game_phase_step), 8) << "with " << int(retries) << " retries";
        EXPECT_TRUE(queued_jobs().empty());
    }
    write_work_byte(game_phase_step, 10);
    test_step_check_save();
    EXPECT_EQ(work_byte(game_phase_step), 10);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x1F00}));

    clear_queues();
    write_work_byte(eeprom_check_failed, 0);
    test_step_check_save();
    EXPECT_EQ(work_byte(game_phase_step), 11);
}

namespace {

struct save_run : ::testing::Test {
    void SetUp() override { load_test_mode_program(); }
};

// From the menu: the moves to a page's item and shoot, a pause while the
// page sets itself up, then the page's presses, each followed by a release.
std::vector<uint8_t> page_script(std::initializer_list<uint8_t> to_page, std::initializer_list<uint8_t> on_page)
{
    std::vector<uint8_t> script;
    // A press counts only if the bit was clear a frame earlier, so each needs a released frame
    // after it; two downs without one would move the cursor once.
    for (uint8_t bits : to_page)
        script.insert(script.end(), {bits, 0});
    script.push_back(shoot);
    // Nine released frames cover the page's setup. With an empty to_page, shoot is entry 0 and the
    // page's first press entry 10; with one move they are entries 2 and 12.
    script.resize(script.size() + 9, 0);
    for (uint8_t bits : on_page)
        script.insert(script.end(), {bits, 0});
    return script;
}

// The game page: raise the lives, walk down to the exit item and shoot,
// then confirm the prompt's first choice.
std::vector<uint8_t> change_lives_and_save()
{
    // Eight downs reach the exit item because the cursor skips three on the way: 0, 1, 2, 4, 5, 6,
    // 9, 10, 11.
    std::vector<uint8_t> script =
        page_script({}, {right, down, down, down, down, down, down, down, down, shoot});
    // With the release after the last shoot, these zeros give four released frames in which the
    // prompt can come up.
    script.insert(script.end(), {0, 0, 0, shoot});
    return script;
}

bool back_in_menu_after_the_page()
{
    // The menu is also waiting for input at the frame the script starts, so without the 30 frames
    // the run would end before the page was opened.
    return test_drive.menu_ready_frame >= 0 && boot_probe.frames > test_drive.menu_ready_frame + 30 &&
           menu_waits_for_input();
}

// The sum covers all 128 bytes, its own two fields included. This works because a word and its
// complement always add the same amount byte by byte: for 0x1234 and 0xEDCB, 0x12 + 0xED and 0x34
// + 0xCB are 0xFF each, 510 together. Both fields can therefore be filled in once the other bytes
// are known.
bool eeprom_valid(const uint8_t* image)
{
    uint16_t sum = 0;
    for (uint32_t k = 0; k < 128; ++k)
        sum = uint16_t(sum + image[k]);
    if (sum != uint16_t(image[126] << 8 | image[127]))
        return false;
    // ~ works on an int and sets its upper bits, so without the cast back to 16 bits the two sides
    // would never be equal.
    if (uint16_t(image[118] << 8 | image[119]) != uint16_t(~sum))
        return false;
    return std::memcmp(image + 120, boot_signature.data(), 6) == 0;
}

// Kept outside the test because run_test_mode takes a plain function pointer, and a lambda with
// captures does not convert to one.
int saves_seen = 0;

} // namespace

TEST_F(save_run, a_changed_setting_is_saved_with_a_valid_image_that_the_next_boot_accepts)
{
    run_test_mode(change_lives_and_save(), 120, back_in_menu_after_the_page);
    ASSERT_TRUE(boot_probe.done) << "phase " << int(work_byte(game_phase)) << " step "
                                 << int(work_byte(game_phase_step));
    EXPECT_EQ(board.eeprom_image[16], boot_lives + 1);
    EXPECT_EQ(work_byte(lives_setting), boot_lives + 1) << "the live settings took the staging image";
    EXPECT_TRUE(eeprom_valid(board.eeprom_image));
    EXPECT_EQ(work_byte(eeprom_check_failed), 0);

    std::array<uint8_t, 128> saved;
    std::memcpy(saved.data(), board.eeprom_image, 128);
    ASSERT_EQ(load_boot_program(test_mode_program(), saved), nullptr);
    run_boot(20, [](int) { boot_probe.done = current_game_mode() == 1; }, false, install_halt_watch);
    board.watchdog_hook = nullptr;
    EXPECT_FALSE(halt_watch.halted);
    EXPECT_TRUE(boot_probe.done) << "the boot accepted the saved image";
    EXPECT_EQ(work_byte(lives_setting), boot_lives + 1);
}

// Free play has to be switched on last, since with it on the cursor no longer reaches item 1.
TEST_F(save_run, the_coin_page_saves_free_play_and_separate_credits_without_a_prompt)
{
    // Down to 2, down to 3, up to 1 (separate credits on), up to 0 (free
    // play on), down to 5, down to 6: save at once.
    run_test_mode(page_script({down}, {down, down, up, right, up, right, down, down, shoot}), 120,
                  back_in_menu_after_the_page);
    ASSERT_TRUE(boot_probe.done) << "phase " << int(work_byte(game_phase)) << " step "
                                 << int(work_byte(game_phase_step));
    EXPECT_EQ(work_byte(settings_asked_flag), 0);
    EXPECT_EQ(board.eeprom_image[0], 0xFF) << "free play";
    EXPECT_EQ(board.eeprom_image[6], 0xFF) << "separate credits";
    EXPECT_EQ(board.eeprom_image[1], 0) << "the extra coins cleared";
    uint16_t slot_a = test_coins_credits(board.eeprom_image[8]);
    EXPECT_EQ(board.eeprom_image[7], board.eeprom_image[8]);
    EXPECT_EQ(board.eeprom_image[2], slot_a >> 8);
    EXPECT_EQ(board.eeprom_image[3], slot_a & 0xFF);
    EXPECT_TRUE(eeprom_valid(board.eeprom_image));

    std::array<uint8_t, 128> saved;
    std::memcpy(saved.data(), board.eeprom_image, 128);
    ASSERT_EQ(load_boot_program(test_mode_program(), saved), nullptr);
    run_boot(20, [](int) { boot_probe.done = current_game_mode() == 1; }, false, install_halt_watch);
    board.watchdog_hook = nullptr;
    EXPECT_FALSE(halt_watch.halted);
    EXPECT_TRUE(boot_probe.done);
    EXPECT_EQ(work_byte(free_play_setting), 0xFF);
}

TEST_F(save_run, a_save_whose_check_keeps_failing_is_tried_three_times_then_the_board_restarts)
{
    saves_seen = 0;
    // Each time a save has left a valid image, a changed settings byte spoils
    // it before the check reads it back.
    run_test_mode(change_lives_and_save(), 200, nullptr, [](int) {
        // Before step 9 the image may still be the valid one from before the save, which must be
        // neither counted nor spoiled.
        if (current_game_mode() != 3 || work_byte(game_phase) != 1 || work_byte(game_phase_step) < 9)
            return;
        if (eeprom_valid(board.eeprom_image)) {
            ++saves_seen;
            // The XOR changes the byte by less than 256, so the 16-bit sum no longer matches. The
            // image then stays invalid until the next save rewrites it, which is why each save is
            // counted once.
            board.eeprom_image[50] ^= 0x5A;
        }
    }, false, install_halt_watch);
    board.watchdog_hook = nullptr;
    EXPECT_EQ(saves_seen, 3);
    EXPECT_TRUE(halt_watch.halted) << "the restart's boot found the EEPROM bad and halted on its report";
}
