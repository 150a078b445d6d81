// The command's frame: the two countdowns it runs before every handler, the
// modes and states it ignores, and the shared screen and band tests.
#include "dustmoor/tests/commands/boss_029adc_fixture.h"

namespace {

using frame_029adc = boss_029adc_test;

// The frame takes one from +0x32 before the handler, and mode 12 takes another, so the count drops
// by two a call. From 24 the handler finds 23, 21 and so on down to 1, which it brings to 0 in the
// 12th call. From 23 it finds 22, 20 and finally 0, so its own step wraps to 255 and misses the
// end.
TEST_F(frame_029adc, a_countdown_of_24_counted_again_by_mode_12_acts_in_the_12th_frame_and_23_never)
{
    start_029adc();
    put_029adc(300, 16, 12, 1);
    set(0x32, 24);
    // Eleven calls take 22 off the count and leave 2, so the state must still be 1 here.
    for (int frame = 1; frame <= 11; ++frame) {
        run();
        ASSERT_EQ(state(), 1) << "frame " << frame;
    }
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(read_work_byte(join_hold_1061a2), 1);

    // quirk: an odd count is read only at even values (0 becomes 255) and
    // never acts.
    put_029adc(300, 16, 12, 1);
    set(0x32, 23);
    // A wrapped count needs 128 calls to come round again, so 600 calls cover several rounds and
    // show that a wrap does not let it act later.
    run(600);
    EXPECT_EQ(state(), 1);
}

// Mode and state numbers beyond the handlers must fall through without a write. The scroll flag is
// set so that mode 0 is not merely waiting for the map.
TEST_F(frame_029adc, modes_of_15_and_up_and_entrance_states_above_8_change_only_the_two_countdowns)
{
    start_029adc();
    write_work_byte(scroll_flag_1060ad, 1);
    const struct {
        uint8_t mode, state;
    } rows[] = {{15, 0}, {15, 3}, {200, 1}, {0, 9}, {0, 255}};
    for (const auto& row : rows) {
        put_029adc(250, 16, row.mode, row.state);
        set(0x32, 5);
        set(0x74, 0);
        set(0x72, 7);
        // The copy covers all eight records, so a stray write to any part of the boss shows up.
        // The 7 in +0x72 must survive as well, since that countdown belongs to the states.
        std::vector<record_image> before = records_of(boss, 8);
        run();
        before[0][0x32] = 4; // the frame's count; +0x74 stops at 0
        EXPECT_EQ(records_of(boss, 8), before) << int(row.mode) << "/" << int(row.state);
    }
}

// The walk bound is one pixel wider than the screen on the right: x 384 is already off screen but
// not yet past the bound, which starts at 385.
TEST_F(frame_029adc, the_on_screen_test_and_the_walk_bound_move_out_by_the_margins)
{
    start_029adc();
    put_029adc(0, 16, 1, 0);
    struct row {
        int16_t x;
        bool on_screen, past_walk_bound;
    };
    const row arcade_rows[] = {{127, false, true}, {128, true, false}, {383, true, false}, {384, false, false},
                               {385, false, true}, {-1, false, true}};
    set_margins(0, 0);
    for (const row& r : arcade_rows) {
        put_record_word(boss, 0x50, uint16_t(r.x));
        EXPECT_EQ(is_boss_029adc_on_screen(boss), r.on_screen) << r.x;
        EXPECT_EQ(is_past_walk_bound(boss), r.past_walk_bound) << r.x;
    }
    // Margins 112 and 55: on screen from 16 to 438, the walk from 16 to 439.
    const row wide_rows[] = {{15, false, true}, {16, true, false}, {438, true, false}, {439, false, false},
                             {440, false, true}, {-16, false, true}};
    set_margins(112, 55);
    for (const row& r : wide_rows) {
        put_record_word(boss, 0x50, uint16_t(r.x));
        // The left edge moves from 128 to 128 - 112 = 16 and the right one from 384 to 384 + 55 =
        // 439. Where margins_count is zero, the same call must leave the screen test on 128 to
        // 383.
        if (margins_count) {
            EXPECT_EQ(is_boss_029adc_on_screen(boss), r.on_screen) << r.x;
            EXPECT_EQ(is_past_walk_bound(boss), r.past_walk_bound) << r.x;
        } else {
            bool arcade_on = r.x >= 128 && r.x < 384;
            EXPECT_EQ(is_boss_029adc_on_screen(boss), arcade_on) << r.x;
        }
    }
}

// Motion stops only when it does not lead back to the screen. At x 384 a speed of 0 counts as
// stopped while -256 goes on, and x -1 gives the same answers because it is taken as a large
// unsigned number.
TEST_F(frame_029adc, the_screen_edge_stop_takes_a_negative_x_as_beyond_the_right_edge)
{
    start_029adc();
    put_029adc(0, 16, 1, 0);
    const struct {
        int16_t x, speed;
        bool stopped;
    } rows[] = {{-1, -256, false}, {-1, 0, true}, {-1, 256, true},   {127, -256, true}, {127, 256, false},
                {128, -256, false}, {383, 256, false}, {384, 0, true}, {384, -256, false}};
    for (const auto& r : rows) {
        put_record_word(boss, 0x50, uint16_t(r.x));
        put_record_word(boss, 0x78, uint16_t(r.speed));
        // The 9 is a marker: +0x7A must be cleared together with the speed or left alone with it.
        put_record_word(boss, 0x7A, 9);
        stop_x_motion_at_screen_edge(boss);
        EXPECT_EQ(word(0x78), r.stopped ? 0 : r.speed) << r.x << " " << r.speed;
        EXPECT_EQ(word(0x7A), r.stopped ? 0 : 9) << r.x << " " << r.speed;
    }
    if (margins_count) {
        // With the margins the edges move out: x 20 moving left still goes.
        set_margins(112, 55);
        put_record_word(boss, 0x50, 20);
        put_record_word(boss, 0x78, uint16_t(-256));
        stop_x_motion_at_screen_edge(boss);
        EXPECT_EQ(word(0x78), -256);
        // 439 is the first x beyond the moved right edge, 384 + 55.
        put_record_word(boss, 0x50, 439);
        put_record_word(boss, 0x78, 256);
        stop_x_motion_at_screen_edge(boss);
        EXPECT_EQ(word(0x78), 0);
    }
}

TEST_F(frame_029adc, the_bands_are_160_to_239_and_280_to_335)
{
    start_029adc();
    put_029adc(0, 16, 1, 0);
    const struct {
        int16_t x;
        bool outside;
    } rows[] = {{159, true}, {160, false}, {239, false}, {240, true}, {279, true},
                {280, false}, {335, false}, {336, true}, {-200, true}};
    // Both ends of each band belong to it, and the gap from 240 to 279 counts as outside.
    for (const auto& r : rows) {
        put_record_word(boss, 0x50, uint16_t(r.x));
        EXPECT_EQ(is_x_outside_bands(boss), r.outside) << r.x;
    }
}

} // namespace
