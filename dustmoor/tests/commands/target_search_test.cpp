// The target search of command 0x0222AA (mode 1): the scan of the rider
// shots in the stance's window, the dodge by stance and facing, the
// decision delay and the decision table by the target's distances, and the
// screen-side test in both editions.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/commands/boss_0222aa.h"
#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/tests/commands/command_fixture.h"

namespace {

constexpr uint32_t window_table = 0x0225A0;

struct target_search_test : command_test {
    void SetUp() override
    {
        command_test::SetUp();
        // Stance 0: centre (+0, +20), reaches 30 and 10; stance 1: centre
        // (+10, -20), reaches 40 and 12.
        put_window(0, 0, 20, 30, 10);
        put_window(1, 10, uint16_t(-20), 40, 12);
    }
    void put_window(uint32_t stance, uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry)
    {
        const uint16_t words[4] = {cx, cy, rx, ry};
        for (uint32_t k = 0; k < 4; ++k)
            put_word(program, window_table + 8 * stance + 2 * k, words[k]);
    }
    // The search's boss at (200, 100) in mode 1.
    void start_search(uint8_t stance = 0, uint8_t facing = 0)
    {
        start();
        put_boss(200, 100, 1, 0);
        put_record_byte(boss, 0x30, stance);
        put_record_byte(boss, 0x2B, facing);
    }
    uint32_t shot(uint32_t slot) { return rider_shot_slots + 0x80 * slot; }
    void put_shot(uint32_t slot, int16_t x, int16_t y, uint8_t direction = 64, uint16_t half_height = 2,
                  uint8_t contact = 0x80)
    {
        put_record_byte(shot(slot), 0x60, contact);
        put_record_word(shot(slot), 0x50, uint16_t(x));
        put_record_word(shot(slot), 0x54, uint16_t(y));
        put_record_word(shot(slot), 0x64, 4);
        put_record_word(shot(slot), 0x66, half_height);
        put_record_byte(shot(slot), 0x26, direction);
    }
    void remove_shots()
    {
        for (uint32_t slot = 0; slot < 32; ++slot)
            put_record_byte(shot(slot), 0x60, 0);
    }
    uint16_t chosen_distance() { return record_word(boss, 0x40); }
    uint16_t chosen_y() { return record_word(boss + 0x80, 0x40); }
    void search() { run(); }
};

TEST_F(target_search_test, the_window_scan_takes_the_nearest_live_shot_the_later_of_equals)
{
    start_search();
    find_shot_in_search_window(boss);
    EXPECT_EQ(chosen_distance(), 0xFFFF) << "no shot";

    // Stance 0's centre is (200, 120): the reach is 30 + 4 across, 10 + 2 up and down.
    struct row {
        int16_t x, y;
        bool chosen;
    };
    for (row r : {row{234, 120, true}, {235, 120, false}, {166, 120, true}, {165, 120, false}, {200, 132, true},
                  {200, 133, false}, {200, 108, true}, {200, 107, false}}) {
        SCOPED_TRACE("shot at " + std::to_string(r.x) + ", " + std::to_string(r.y));
        remove_shots();
        put_shot(31, r.x, r.y, 0x33);
        find_shot_in_search_window(boss);
        if (r.chosen) {
            EXPECT_EQ(chosen_distance(), uint16_t(r.x > 200 ? r.x - 200 : 200 - r.x));
            EXPECT_EQ(record_byte(boss, 0x42), 0x33);
            EXPECT_EQ(chosen_y(), uint16_t(r.y));
        } else {
            EXPECT_EQ(chosen_distance(), 0xFFFF);
        }
    }

    remove_shots();
    put_shot(1, 200, 120, 1, 2, 0x40); // inside, but +0x60 bit 7 clear
    put_shot(3, 210, 121, 3);
    put_shot(9, 190, 122, 9);
    put_shot(12, 215, 123, 12);
    find_shot_in_search_window(boss);
    EXPECT_EQ(chosen_distance(), 10);
    EXPECT_EQ(record_byte(boss, 0x42), 9) << "the later of two at the same distance";
    EXPECT_EQ(chosen_y(), 122);
    put_shot(2, 205, 124, 2);
    find_shot_in_search_window(boss);
    EXPECT_EQ(chosen_distance(), 5);
    EXPECT_EQ(record_byte(boss, 0x42), 2) << "nearer beats later";

    // Stance 1's window lies 40 pixels lower: none of these is inside.
    put_record_byte(boss, 0x30, 1);
    find_shot_in_search_window(boss);
    EXPECT_EQ(chosen_distance(), 0xFFFF);
}

TEST_F(target_search_test, a_shot_changes_stance_and_facing_unless_both_already_dodge_it)
{
    struct row {
        uint8_t stance, facing, direction;
        int16_t shot_y;
        uint8_t mode, new_facing; // mode 1: no dodge
    };
    const row rows[] = {
        {0, 0, 64, 95, 4, 1},   // h = 16, low: only the facing differs
        {0, 1, 64, 95, 1, 1},   // already dodged
        {0, 0, 192, 94, 5, 0},  // h = 17, high
        {1, 0, 192, 94, 1, 0},  // already dodged
        {1, 0, 192, 95, 4, 0},  // low: stance 0
        {0, 1, 0x7F, 120, 5, 1}, // h = -9 taken unsigned: high
        {1, 1, 0x80, 94, 5, 0}, // moving left: face right
    };
    for (const row& r : rows) {
        SCOPED_TRACE("stance " + std::to_string(r.stance) + " facing " + std::to_string(r.facing) + " direction " +
                     std::to_string(r.direction) + " y " + std::to_string(r.shot_y));
        start_search(r.stance, r.facing);
        put_record_byte(boss, 0x32, 5);
        put_shot(0, 200, r.shot_y, r.direction, 40);
        search();
        EXPECT_EQ(mode(), r.mode);
        EXPECT_EQ(record_byte(boss, 0x2B), r.new_facing);
        EXPECT_EQ(state(), 0);
        // A dodge ends the frame before the delay; without one the delay runs.
        EXPECT_EQ(record_byte(boss, 0x32), r.mode == 1 ? 4 : 5);
    }
}

TEST_F(target_search_test, a_shot_chosen_0x8000_away_reads_as_none)
{
    put_window(0, 0, 20, 0x7FFC, 10);
    start_search(1, 0);
    put_record_byte(boss, 0x30, 0);
    put_record_byte(boss, 0x32, 5);
    put_shot(0, int16_t(200 + 0x8000), 120, 192);
    search();
    EXPECT_EQ(chosen_distance(), 0x8000);
    // quirk: the distance is signed; no dodge, the delay runs.
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x32), 4);
}

TEST_F(target_search_test, the_delay_waits_its_count_and_0_waits_nothing)
{
    start_search();
    search();
    EXPECT_EQ(mode(), 1) << "no live player: the search goes on";
    EXPECT_EQ(record_byte(boss, 0x12), 0);
    EXPECT_EQ(record_byte(boss, 0x32), 0);

    put_player(2, 180, 100);
    put_record_byte(boss, 0x32, 3);
    search();
    search();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x32), 1);
    search();
    EXPECT_EQ(mode(), 2) << "the third frame decides";
    EXPECT_EQ(record_byte(boss, 0x12), 2);
    EXPECT_EQ(record_byte(boss, 0x32), 0);

    // quirk: a delay of 0 does not wait.
    put_record_byte(boss, 0x2A, 1);
    search();
    EXPECT_EQ(mode(), 2);
}

TEST_F(target_search_test, the_decision_by_distance_stance_and_side)
{
    struct row {
        uint8_t stance;
        int16_t dx, dy; // player minus boss; dx < 0: the player is to the left
        int16_t boss_x;
        uint8_t mode, facing, delay;
    };
    const row rows[] = {
        {0, -96, 0, 250, 6, 1, 4},   // far: jump
        {1, -96, 0, 250, 6, 1, 4},   //
        {0, -96, -1, 250, 7, 1, 4},  // far and below: hop
        {0, -95, 33, 250, 2, 1, 0},  // near, level: fire
        {0, 95, -33, 250, 2, 0, 0},  // near and below, stance 0: fire from stance 0
        {0, -50, 34, 250, 6, 1, 4},  // near, high above: jump
        {0, -50, -34, 250, 3, 1, 0}, // below, stance 0: fire from stance 1
        {0, -50, -49, 250, 3, 1, 0}, //
        {0, -50, -50, 250, 7, 1, 4}, // far below: hop
        {1, -50, -50, 250, 7, 1, 4}, //
        {1, -20, -40, 250, 3, 1, 0}, // stance 1, below: fire, but hop between 32 and 47
        {1, -31, -40, 250, 3, 1, 0}, //
        {1, -32, -40, 250, 7, 1, 4}, //
        {1, -40, -40, 250, 7, 1, 4}, //
        {1, 47, -40, 250, 7, 0, 4},  //
        {1, 48, -40, 250, 3, 0, 0},  //
        {1, -60, -40, 250, 3, 1, 0}, //
        {1, -40, -20, 250, 7, 1, 4}, // the same below 34
        {1, -40, 20, 250, 2, 1, 0},  // not below: fire
        {0, -100, 0, 143, 2, 1, 0},  // at the left side facing left: fires in place
        {0, -100, 0, 144, 6, 1, 4},  //
        {0, 100, -1, 368, 3, 0, 0},  // at the right side facing right
        {0, 100, -1, 367, 7, 0, 4},  //
    };
    for (const row& r : rows) {
        SCOPED_TRACE("stance " + std::to_string(r.stance) + " dx " + std::to_string(r.dx) + " dy " +
                     std::to_string(r.dy) + " boss x " + std::to_string(r.boss_x));
        start();
        put_boss(r.boss_x, 100, 1, 0);
        put_record_byte(boss, 0x30, r.stance);
        put_record_byte(boss, 0x2B, uint8_t(1 - r.facing));
        put_player(1, int16_t(r.boss_x + r.dx), int16_t(100 + r.dy));
        search();
        EXPECT_EQ(mode(), r.mode);
        EXPECT_EQ(record_byte(boss, 0x2B), r.facing);
        EXPECT_EQ(record_byte(boss, 0x32), r.delay);
    }
}

TEST_F(target_search_test, the_screen_side_takes_the_margins_in_the_extended_edition)
{
    struct row {
        uint16_t left, right;
        uint8_t facing;
        int16_t x;
        bool past, past_with_margins;
    };
    const row rows[] = {
        {0, 0, 1, 143, true, true},       {0, 0, 1, 144, false, false},     {0, 0, 0, 368, true, true},
        {0, 0, 0, 367, false, false},     {112, 55, 1, 31, true, true},     {112, 55, 1, 32, true, false},
        {112, 55, 1, 144, false, false},  {112, 55, 0, 423, true, true},    {112, 55, 0, 422, true, false},
        {112, 55, 0, 367, false, false},  {112, 55, 1, -113, false, false}, {0, 0, 1, -1, false, false},
    };
    start();
    for (const row& r : rows) {
        SCOPED_TRACE("margins " + std::to_string(r.left) + "/" + std::to_string(r.right) + " facing " +
                     std::to_string(r.facing) + " x " + std::to_string(r.x));
        set_margins(r.left, r.right);
        put_boss(r.x, 100, 1, 0);
        EXPECT_EQ(is_past_screen_side(r.facing, boss), margins_count ? r.past_with_margins : r.past);
    }
}

} // namespace
