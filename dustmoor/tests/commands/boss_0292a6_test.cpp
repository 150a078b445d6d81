// Command 0x0292A6 call by call: the entry, the guard against near rider
// shots and the close action, the waits between leaps, the leap's planning,
// the fan of bursts and the landing, and the defeat; then the boss of type
// routine 0x0291B8 run through the object loop with its attack step, from
// the leap in to its rest after the defeat.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/commands/boss_0292a6.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/tests/commands/command_fixture.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_types.h"

namespace {

// Binds the second boss's command and adds helpers for rider shots, which set off its guard. Here
// too the record after the boss holds command state: the guard's flags and the plan of a leap.
struct boss_0292a6_test : command_test {
    void SetUp() override
    {
        command_test::SetUp();
        command = object_mode_handler_0292a6;
    }
    uint32_t shot(uint32_t slot) { return rider_shot_slots + 0x80 * slot; }
    // Only the fields the shot search depends on are written: the status, where 0 means dead, and
    // the position.
    void put_shot(uint32_t slot, int16_t x, int16_t y, uint8_t status = 1)
    {
        put_record_byte(shot(slot), 0x02, status);
        put_record_word(shot(slot), 0x50, uint16_t(x));
        put_record_word(shot(slot), 0x54, uint16_t(y));
    }
    // Clears the status of all 32 slots. Tests that place several bosses after a single start()
    // need it, since shots from an earlier row would still be found.
    void remove_shots()
    {
        for (uint32_t slot = 0; slot < 32; ++slot)
            put_record_byte(shot(slot), 0x02, 0);
    }
    uint32_t part1() { return boss + 0x80; }
};

TEST_F(boss_0292a6_test, the_entry_leaps_in_lands_at_56_and_takes_its_attack)
{
    start();
    put_boss(400, 150, 0, 0);
    write_work_byte(object_flag_104318, 1);
    run();
    // Two pixels a frame to the left and four up, losing a quarter of a pixel a frame: a speed of
    // 1024 reaches 0 after 1024 / 64 = 16 frames.
    EXPECT_EQ(word(0x78), -512);
    EXPECT_EQ(word(0x7C), 1024);
    EXPECT_EQ(word(0x7E), -64);
    EXPECT_EQ(record_byte(boss, 0x13), 5);
    all_parts_ended();
    // A vertical speed of 0 marks the top of the arc, where the first three records resume. The
    // fourth keeps its end bit.
    put_record_word(boss, 0x7C, 0);
    run();
    EXPECT_EQ(record_byte(boss + 0x100, 0x16), 0) << "resumed at the top";
    EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0x04);
    put_record_word(boss, 0x7C, uint16_t(-100));
    // At 57 the falling boss stays in the air. Anything lower lands and is set to 56, so 50 is
    // lifted back up.
    put_record_word(boss, 0x54, 57);
    run();
    EXPECT_EQ(state(), 1) << "57 is not below 57";
    put_record_word(boss, 0x54, 50);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(word(0x54), 56);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(record_byte(boss, 0x13), 0);
    // The landing waits for the third record's animation, not for the boss's own.
    part_ended(2);
    run();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 15);
    put_record_byte(boss, 0x72, 0);
    part_ended(2);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 2);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0x40);
    // The attack's data address, the same one the object loop test fills.
    EXPECT_EQ(record_long(boss, 0x48), 0x0152E4u);
    // quirk: the first wait is what +0x72 held: 0 leaps at once.
    chosen_ranges = {30};
    run();
    EXPECT_EQ(mode(), 3);
    EXPECT_EQ(record_byte(boss, 0x72), 30);
}

// The entry's landing comes only while falling: at the top of the arc (y
// speed 0) a boss already low stays in the air.
TEST_F(boss_0292a6_test, the_entry_lands_only_while_falling)
{
    for (int16_t y_speed : {0, 1, -1}) {
        SCOPED_TRACE("y speed " + std::to_string(y_speed));
        start();
        put_boss(200, 50, 0, 1);
        // The boss stands at 50, below the landing line, in all three rows, so the sign of the
        // speed is the only thing that decides.
        put_record_word(boss, 0x7C, uint16_t(y_speed));
        run();
        EXPECT_EQ(state(), y_speed < 0 ? 2 : 1);
        EXPECT_EQ(word(0x54), y_speed < 0 ? 56 : 50);
    }
}

TEST_F(boss_0292a6_test, the_shot_window_is_56_either_side_and_turns_the_boss_toward_a_shot_from_the_left_only_when_low)
{
    struct row {
        int16_t dx, dy;
        bool found;
    };
    start();
    // The window takes -56 but not 56 on either axis, so it is 112 pixels wide and high and
    // reaches one pixel less to the right and above.
    for (row r : {row{-56, 0, true}, {55, 0, true}, {56, 0, false}, {0, -56, true}, {0, 55, true}, {0, 56, false},
                  {-57, 0, false}}) {
        SCOPED_TRACE("shot at " + std::to_string(r.dx) + ", " + std::to_string(r.dy));
        put_boss(200, 60, 1, 0);
        remove_shots();
        put_shot(3, int16_t(200 + r.dx), int16_t(60 + r.dy));
        // This dead shot lies right on the box in a lower slot than the live one. A search that
        // skipped the status test would report it in the rows that expect nothing.
        put_shot(1, 200, 60, 0); // a dead shot on the box
        EXPECT_EQ(find_shot_near_box(boss), r.found);
    }

    // The first live slot decides the turn.
    struct turn {
        int16_t y;
        uint8_t facing;
        int16_t shot_dx;
        uint8_t new_facing;
        int16_t x;
    };
    // Low, the boss turns to 1 for a shot on its left and to 0 otherwise, also for one at its own
    // x. From y 88 up it turns to 0 whatever the side, and coming from 1 it also moves 16 pixels
    // to the right. At 87 the low rule still holds.
    for (turn t : {turn{60, 0, -10, 1, 200}, {60, 1, 10, 0, 200}, {60, 1, 0, 0, 200}, {100, 0, -10, 0, 200},
                   {100, 1, -10, 0, 216}, {100, 1, 10, 0, 216}, {87, 1, 10, 0, 200}}) {
        SCOPED_TRACE("y " + std::to_string(t.y) + " facing " + std::to_string(t.facing) + " shot " +
                     std::to_string(t.shot_dx));
        put_boss(200, t.y, 1, 0);
        put_record_byte(boss, 0x2B, t.facing);
        remove_shots();
        put_shot(2, int16_t(200 + t.shot_dx), t.y);
        // A second shot mirrored on the other side, in a later slot. If the last shot found
        // decided the turn, the low rows with a shot to one side would come out reversed.
        put_shot(9, int16_t(200 - t.shot_dx), t.y);
        EXPECT_TRUE(find_shot_near_box(boss));
        EXPECT_EQ(record_byte(boss, 0x2B), t.new_facing);
        EXPECT_EQ(word(0x50), t.x);
    }
}

TEST_F(boss_0292a6_test, the_guard_rises_with_a_near_shot_and_falls_when_it_has_gone)
{
    for (auto [y, pose] : {std::pair<int16_t, uint8_t>{60, 4}, {120, 3}}) {
        SCOPED_TRACE("y " + std::to_string(y));
        start();
        put_boss(200, y, 1, 0);
        put_record_byte(boss, 0x72, 50);
        put_shot(0, 210, y);
        run();
        EXPECT_EQ(state(), 1);
        // Bits 7 and 6 of the second record's +0x60 are the guard. Raising it sets both.
        EXPECT_EQ(record_byte(part1(), 0x60), 0xC0);
        EXPECT_EQ(record_byte(boss, 0x13), pose);
        run();
        EXPECT_EQ(state(), 1) << "the guard stays";
        remove_shots();
        // Adds other bits to the guard's two. Lowering the guard must clear just those two: 0xE5
        // becomes 0x25.
        put_record_byte(part1(), 0x60, 0xE5);
        run();
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(record_byte(part1(), 0x60), 0x25);
        EXPECT_EQ(record_byte(boss, 0x13), 2);
        // Three calls have passed, so 50 has become 47: holding the guard does not delay the next
        // leap.
        EXPECT_EQ(record_byte(boss, 0x72), 47) << "ticked every frame";
    }

    // The leap comes first: a near shot does not hold a due leap.
    start();
    put_boss(200, 60, 1, 1);
    // The wait runs out on this very call while a shot is 10 pixels away, so the two reasons to
    // act compete.
    put_record_byte(boss, 0x72, 1);
    put_shot(0, 210, 60);
    // The queued value is wider than the byte it goes into, so only 0x50 of 0x150 remains.
    chosen_ranges = {0x150};
    run();
    EXPECT_EQ(mode(), 3);
    EXPECT_EQ(record_byte(boss, 0x72), 0x50) << "the low byte";
}

TEST_F(boss_0292a6_test, a_close_rider_while_low_starts_the_close_action)
{
    struct row {
        int16_t dx, dy, y;
        bool close;
        uint8_t facing;
    };
    // The close window is -48 to 47 on both axes and counts only below y 88. The facing becomes 1
    // for a rider to the left and 0 otherwise.
    for (row r : {row{-48, 0, 60, true, 1}, {47, 0, 60, true, 0}, {48, 0, 60, false, 9}, {0, -48, 60, true, 0},
                  {0, 48, 60, false, 9}, {-10, 0, 88, false, 9}, {-10, 0, 87, true, 1}}) {
        SCOPED_TRACE("rider at " + std::to_string(r.dx) + ", " + std::to_string(r.dy) + " y " + std::to_string(r.y));
        start();
        put_boss(200, r.y, 1, 0);
        put_record_byte(boss, 0x72, 50);
        // 9 is a facing the command does not produce, so it shows whether the facing was written
        // at all.
        put_record_byte(boss, 0x2B, 9);
        put_player(3, int16_t(200 + r.dx), int16_t(r.y + r.dy));
        run();
        EXPECT_EQ(mode(), r.close ? 2 : 1);
        EXPECT_EQ(record_byte(boss, 0x2B), r.facing);
    }

    // The close action: pose 6, a step of one pixel, back to the guard.
    start();
    put_boss(200, 60, 2, 0);
    put_record_byte(boss, 0x2B, 1);
    put_record_byte(boss, 0x72, 0);
    run();
    EXPECT_EQ(record_byte(boss, 0x13), 6);
    EXPECT_EQ(record_byte(boss, 0x72), 0) << "the tick stops at 0";
    all_parts_ended();
    run();
    EXPECT_EQ(state(), 2);
    // With facing 1 the step goes one pixel left, from 200 to 199.
    EXPECT_EQ(word(0x50), 199);
    EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0);
    // Four records resume here, one more than at the top of the entry leap, and the fifth is left
    // alone.
    EXPECT_EQ(record_byte(boss + 0x200, 0x16), 0x04);
    part_ended(0);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 2);
}

TEST_F(boss_0292a6_test, the_wait_between_leaps_shortens_with_difficulty)
{
    // The bounds fit 20 - 2 * rank and 96 - 8 * rank: rank 3 gives 14 and 72. From rank 7 on they
    // stay at 6 and 40, so rank 12 cannot push the lower one below 0.
    for (auto [rank, lo, hi] : {std::tuple<uint8_t, uint16_t, uint16_t>{0, 20, 96}, {3, 14, 72}, {7, 6, 40}, {12, 6, 40}}) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        start();
        write_work_byte(difficulty_rank, rank);
        put_boss(200, 60, 1, 0);
        range_calls.clear();
        start_leap_after_wait(boss);
        EXPECT_EQ(range_calls, (std::vector<std::pair<uint16_t, uint16_t>>{{lo, hi}}));
        EXPECT_EQ(mode(), 3);
        EXPECT_GE(record_byte(boss, 0x72), lo);
        // The upper bound itself is excluded, so rank 0 waits at most 95 frames.
        EXPECT_LT(record_byte(boss, 0x72), hi);
    }
}

TEST_F(boss_0292a6_test, the_leap_is_planned_to_a_column_a_rider_or_a_random_step)
{
    struct row {
        const char* name;
        int16_t x, y;
        // Long position as stored at +0x50, with the fraction in the low word: 0x01048000 is
        // 260.5.
        uint32_t player_x; // 16.16; 0: no rider
        uint16_t draw, range;
        int16_t x_speed, y_speed;
        uint16_t landing;
        uint8_t facing;
        int16_t x_after;
    };
    // The speeds fit distance * 256 / frames, with 8 pixels taken off going right and 24 added
    // going left. A high leap of 50 over 48 frames gives 42 * 256 / 48 = 224 to the right and 74 *
    // 256 / 48 = 394 to the left. For the rider at 0x2000 the dividend is (0x2000 - 208) * 256 =
    // 0x1F3000; its quotient does not fit a signed word, so the low word 0x3000 is kept.
    const row rows[] = {
        {"low at 200: column 282", 200, 60, 0, 0, 0, 430, 2112, 172, 0, 200},
        {"low at 250: column 186", 250, 60, 0, 0, 0, -512, 2112, 172, 1, 250},
        {"low at 300: column 378", 300, 60, 0, 0, 0, 338, 2112, 140, 0, 300},
        {"low at 340: column 282", 340, 60, 0, 0, 0, -477, 2112, 172, 1, 340},
        {"high, a rider and bit 3", 200, 100, 0x01048000, 0x08, 0, 280, 1216, 56, 0, 200},
        {"high, a rider without bit 3", 200, 100, 0x01048000, 0x00, 50, 224, 1216, 56, 0, 200},
        {"high at 281: right", 281, 100, 0, 0, 50, 224, 1216, 56, 0, 281},
        {"high at 282: left", 282, 100, 0, 0, 50, -394, 1216, 56, 1, 266},
        {"high from y 192: 53 frames", 200, 192, 0, 0, 50, 202, 1216, 56, 0, 200},
        {"a quotient too large: the dividend's low word", 200, 100, 0x20000000, 0x08, 0, 0x3000, 1216, 56, 0, 200},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start();
        range_calls.clear();
        put_boss(r.x, r.y, 3, 1);
        if (r.player_x != 0) {
            put_player(2, 0, 100);
            // Written as a long over the x that put_player set, because the plan also uses the
            // fraction: (60.5 - 8) * 256 / 48 = 280.
            put_record_long(player_heads[1], 0x50, r.player_x);
            put_record_byte(boss, 0x12, 2);
        }
        // Bit 3 of the draw chooses the rider as the goal of a high leap; with it clear a random
        // step is taken even when a rider is there.
        chosen_draws = {r.draw};
        chosen_ranges = {r.range};
        run();
        // The plan goes into the second record, not into the boss's own speeds. It waits there
        // until the crouch has ended.
        EXPECT_EQ(int16_t(record_word(part1(), 0x78)), r.x_speed);
        EXPECT_EQ(int16_t(record_word(part1(), 0x7C)), r.y_speed);
        EXPECT_EQ(int16_t(record_word(part1(), 0x7E)), -64);
        EXPECT_EQ(record_word(part1(), 0x72), r.landing);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(record_byte(boss, 0x13), 5);
        EXPECT_EQ(record_byte(boss, 0x2B), r.facing);
        EXPECT_EQ(word(0x50), r.x_after) << "a turn while high steps 16";
        // The random step is asked for only by a high leap, with bounds 40 and 88. Low leaps go to
        // fixed columns.
        if (r.player_x == 0 && r.y >= 88) {
            EXPECT_EQ(range_calls, (std::vector<std::pair<uint16_t, uint16_t>>{{40, 88}}));
        }
    }
}

// The low leap's column by x band, at each band's first and last x: below
// 234 and from 330 on to 282, 234-281 to 186, 282-329 to 378 (landing at
// 140); y 88 already counts as high.
TEST_F(boss_0292a6_test, the_low_leap_s_column_changes_at_each_band_s_edge)
{
    const struct {
        int16_t x, y;
        // 0 leaves the sign unchecked. It is used for the high row, where the speed and landing
        // height already tell the two kinds of leap apart.
        int sign; // of the planned x speed: toward the column
        int16_t y_speed;
        uint16_t landing;
    } rows[] = {{233, 60, 1, 2112, 172},  {234, 60, -1, 2112, 172}, {281, 60, -1, 2112, 172},
                {282, 60, 1, 2112, 140},  {329, 60, 1, 2112, 140},  {330, 60, -1, 2112, 172},
                {200, 87, 1, 2112, 172},  {200, 88, 0, 1216, 56}};
    for (const auto& r : rows) {
        SCOPED_TRACE("x " + std::to_string(r.x) + ", y " + std::to_string(r.y));
        start();
        put_boss(r.x, r.y, 3, 1);
        chosen_draws = {0};
        chosen_ranges = {50};
        run();
        int16_t x_speed = int16_t(record_word(part1(), 0x78));
        if (r.sign != 0) {
            EXPECT_EQ(x_speed > 0 ? 1 : x_speed < 0 ? -1 : 0, r.sign) << x_speed;
        }
        EXPECT_EQ(int16_t(record_word(part1(), 0x7C)), r.y_speed);
        EXPECT_EQ(record_word(part1(), 0x72), r.landing);
    }
}

TEST_F(boss_0292a6_test, the_leap_takes_its_plan_and_fires_from_below_512_rising)
{
    start();
    put_boss(200, 60, 3, 2);
    // Stands in for the planning state: the flight must take these three values over from the
    // second record, and only once the crouch has ended.
    put_record_word(part1(), 0x78, 430);
    put_record_word(part1(), 0x7C, 2112);
    put_record_word(part1(), 0x7E, uint16_t(-64));
    run();
    EXPECT_EQ(state(), 2) << "waits for the crouch";
    part_ended(0);
    run();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(word(0x78), 430);
    EXPECT_EQ(word(0x7C), 2112);
    EXPECT_EQ(word(0x7E), -64);
    put_record_byte(boss, 0x60, 0x40);
    // 512 itself is not below the limit, and 0xFF00, a falling speed, is 65280 when unsigned. A
    // boss that is already falling therefore does not start the fan here.
    for (uint16_t speed : {uint16_t(512), uint16_t(0xFF00)}) {
        put_record_word(boss, 0x7C, speed);
        run();
        EXPECT_EQ(state(), 3) << "speed " << speed << " taken unsigned";
    }
    all_parts_ended();
    // A leap of 2112 loses 64 a frame and stands at exactly 512 after 25 frames, so the fan opens
    // one frame later, at 448.
    put_record_word(boss, 0x7C, 511);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_byte(boss, 0x60), 0) << "no longer hittable";
    // Sets up the fan for its first burst. +0x75 is its progress: 0 not begun, 1 running, 2 done.
    EXPECT_EQ(record_byte(boss, 0x74), 8);
    EXPECT_EQ(record_byte(boss, 0x75), 0);
    EXPECT_EQ(record_byte(boss + 0x100, 0x16), 0);
    EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0x04);
}

TEST_F(boss_0292a6_test, the_fan_sweeps_its_bursts_across_the_target_until_it_lands)
{
    struct row {
        uint8_t rank;
        std::vector<uint8_t> angles;
    };
    // The sweep starts one step past the target's angle of 100 and goes down through it. The step
    // narrows from 18 at rank 0 to 14 at rank 5 and 12 at rank 8; rank 12 keeps 12 but fires five
    // bursts instead of four.
    for (const row& r : {row{12, {112, 100, 88, 76, 64}}, row{0, {118, 100, 82}}, row{5, {114, 100, 86}}, row{8, {112, 100, 88, 76}}}) {
        SCOPED_TRACE("rank " + std::to_string(r.rank));
        start();
        write_work_byte(difficulty_rank, r.rank);
        put_boss(200, 150, 3, 4);
        // A rising speed keeps the landing out of the way, so the fan can run to its own end.
        put_record_word(boss, 0x7C, 100);
        put_player(1, 100, 100);
        put_record_byte(boss, 0x12, 1);
        aim_fixed = true;
        fixed_aim = 100;
        std::vector<uint8_t> angles;
        for (uint32_t k = 0; k < 12 && record_byte(boss, 0x75) != 2; ++k) {
            run();
            if (record_byte(boss, 0x39) & 0x10) {
                angles.push_back(record_byte(boss, 0x28));
                // A second call with the request still set must not move on to the next angle, or
                // bursts would be lost while the attack step is busy.
                run();
                EXPECT_EQ(record_byte(boss, 0x28), angles.back()) << "waits for the burst";
                put_record_byte(boss, 0x39, 0); // the attack step's burst is out
            }
        }
        EXPECT_EQ(angles, r.angles);
        EXPECT_EQ(record_byte(boss, 0x75), 2);
        EXPECT_EQ(state(), 4) << "still rising";
    }

    // No bursts at a rider who cannot be hit; the landing at H ends the fan.
    start();
    put_boss(200, 150, 3, 4);
    put_record_word(boss, 0x7C, 100);
    // With status 0x80 the rider cannot be hit. The fan must then go straight to its end without a
    // request.
    put_player(1, 100, 100, 0x80);
    put_record_byte(boss, 0x12, 1);
    run();
    EXPECT_EQ(record_byte(boss, 0x75), 2);
    EXPECT_EQ(record_byte(boss, 0x39), 0);

    put_player(1, 100, 100);
    put_boss(200, 150, 3, 4);
    put_record_byte(boss, 0x75, 0);
    // The landing height from the plan. The boss is at 150, so it is still above it on the next
    // call and lands once y is 140.
    put_record_word(part1(), 0x72, 140);
    put_record_word(boss, 0x7C, uint16_t(-100));
    put_record_word(boss, 0x78, 300);
    put_record_byte(boss, 0x12, 1);
    run();
    EXPECT_EQ(record_byte(boss, 0x75), 1) << "the fan began";
    EXPECT_EQ(state(), 4) << "above H";
    put_record_word(boss, 0x54, 140);
    put_record_byte(boss, 0x39, 0);
    run();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(word(0x54), 140);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(record_byte(boss, 0x13), 13);
    // With no request pending the fan would be free to fire again; the landing must keep it from
    // doing so.
    put_record_byte(boss, 0x39, 0);
    part_ended(0);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 2);
    EXPECT_EQ(record_byte(boss, 0x39), 0) << "no further burst";
}

TEST_F(boss_0292a6_test, the_defeat_leaps_back_by_its_side_lands_pauses_and_advances_the_flow)
{
    struct row {
        int16_t x;
        uint8_t struck;
        uint8_t facing;
        int16_t x_speed;
    };
    // Below 224 the boss leaps right and from 288 on left, whatever side it was struck from.
    // Between them bit 7 of +0x6F decides: set means left, clear means right. The facing is
    // opposite to the motion, so it flies backward.
    for (row r : {row{223, 0x80, 1, 256}, {224, 0x80, 0, -256}, {224, 0x00, 1, 256}, {287, 0x80, 0, -256},
                  {287, 0x00, 1, 256}, {288, 0x00, 0, -256}}) {
        SCOPED_TRACE("x " + std::to_string(r.x) + " struck " + std::to_string(r.struck));
        start();
        put_boss(r.x, 120, 4, 0);
        put_record_byte(boss, 0x6F, r.struck);
        // Only bit 6 goes, so the boss can no longer be hit, while bit 7 stays set.
        put_record_byte(boss, 0x60, 0xC0);
        put_record_word(boss, 0x7A, 5);
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(boss, 0x2B), r.facing);
        EXPECT_EQ(word(0x78), r.x_speed);
        EXPECT_EQ(word(0x7A), 0);
        EXPECT_EQ(word(0x7C), 1024);
        EXPECT_EQ(word(0x7E), -64);
        EXPECT_EQ(record_byte(boss, 0x60), 0x80);
        EXPECT_EQ(record_byte(boss, 0x13), 7);
    }

    start();
    put_boss(200, 60, 4, 1);
    put_record_word(boss, 0x7C, uint16_t(-64));
    run();
    EXPECT_EQ(state(), 1);
    put_record_word(boss, 0x54, 56);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(word(0x54), 56);
    EXPECT_EQ(record_byte(boss, 0x13), 14);
    // This wait is the reverse of the others: the state goes on once the end bit is clear, not
    // once it is set.
    put_record_byte(boss, 0x16, 0x04);
    run();
    EXPECT_EQ(state(), 2) << "waits while the bit is set";
    put_record_byte(boss, 0x16, 0x00);
    run();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 8);
    EXPECT_EQ(record_byte(boss, 0x2B), 1);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{51});
    run(102);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_byte(boss, 0x13), 9);
    part_ended(0);
    run();
    EXPECT_EQ(state(), 5);
    // The last pause takes 48 calls. The flow must not advance before the 48th, and the 100 calls
    // at rest must not advance it again.
    run(47);
    EXPECT_EQ(state(), 5);
    run();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(read_work_byte(scene_event_105830), 0) << "this defeat leaves the riders' flag";
    run(100);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
}

// The boss of type routine 0x0291B8 on its command in the object loop,
// every animation ending after one frame: the leap in, a leap attack whose
// fan the attack step fires, the kill mark after the first leap, the defeat.
TEST_F(boss_0292a6_test, in_the_object_loop_it_leaps_in_fires_a_fan_and_is_beaten)
{
    constexpr int8_t boss_type = 0x39;
    constexpr uint16_t boss_program = 10;
    put_type_with_command(program, boss_type, 0x0291B8, boss_program, 0x0292A6);
    // State -1 is where the object loop goes on a kill, so the kill mark set further down leads
    // there.
    put_state_table(program, 0x0291CC, {{0, 0x0291D4}, {1, 0x029288}, {-1, 0x02924C}, {-2, code_bytes}});
    // Kept when it leaves the cull rectangle.
    const part_item item = {0x0200, 0x0000, 0x0010, 0x20, 0x00};
    put_part_list(program, 0x029214, {item, item, item, item}, {1000, 1000, 1000, 1000});
    put_two_shot_attack(program, 0x0152E4, 0x0B4100, 0x0B4200);
    start();
    put_type_object(boss, boss_type, 4, boss_program, 330, 150);
    put_player(1, 200, 60);
    auto play_until = [&](const std::function<bool()>& done, uint32_t limit) {
        // The condition is tested before each frame and once more after the last. A condition that
        // never holds therefore plays exactly `limit` frames.
        for (uint32_t k = 0; k < limit; ++k) {
            if (done())
                return true;
            // The defeat's state 2 waits for the landing's animation to run
            // (the stand-in only ever sets the bit).
            if (mode() == 4 && state() == 2)
                put_record_byte(boss, 0x16, 0);
            else
                for (uint32_t r = 0; r < 4; ++r)
                    end_animation_at(boss + 0x80 * r, type_frames.frame + 1);
            frames(1);
        }
        return done();
    };
    ASSERT_TRUE(play_until([&] { return mode() == 1; }, 200)) << "the leap in";
    EXPECT_EQ(word(0x54), 56);
    EXPECT_EQ(record_byte(boss, 0x31), 1);
    ASSERT_TRUE(play_until([&] { return mode() == 3; }, 300)) << "a leap";
    // State 4 starts while the boss still rises slowly, below a speed of 512, and that is also
    // when it stops being hittable.
    ASSERT_TRUE(play_until([&] { return state() == 4; }, 200)) << "past the top";
    EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0);
    ASSERT_TRUE(play_until([&] { return mode() == 1; }, 300)) << "landed";
    EXPECT_EQ(record_byte(boss, 0x75), 2) << "the fan was fired to its end";
    // In the call-by-call tests a request in +0x39 is cleared by hand. Here a record of type 0x41
    // shows that the attack step took one up and launched from it.
    EXPECT_EQ(record_byte(0x183880, 0x20), 0x41) << "the attack step launched a burst";

    // Marks the kill directly instead of shooting the boss, so the test does not depend on its
    // guard or on when it can be hit.
    put_record_byte(boss, 0x31, 255);
    frames(1);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(mode(), 4);
    ASSERT_TRUE(play_until([&] { return state() == 6; }, 600)) << "the defeat comes to rest";
    EXPECT_EQ(word(0x54), 56);
    // Plays 100 frames at rest. The flow must stay at 2: one step from the kill and one from the
    // end of the defeat's pause.
    play_until([] { return false; }, 100);
    EXPECT_EQ(read_work_byte(game_phase_step), 2) << "two flow steps in all";
}

} // namespace
