// The screen-entry script handlers, the landing platform's states and the
// flight bend toward straight down.
#include "dustmoor/behaviours/flight_and_countdowns.h"
#include "dustmoor/behaviours/screen_entry_handlers.h"
#include "dustmoor/behaviours/type_state_steps.h"
#include "dustmoor/tests/behaviours/death_test_support.h"

namespace {

using namespace death_tests;

// Each test places a waiting mover for one handler and advances it with frame(). Byte +0x75 is the
// sub-state of the entry: 0 waits for the object to come inside, 1 waits for the pose to end and
// starts the script, 2 waits for the end of that animation.
struct screen_entry_test : death_test {
    // Null until put_waiting sets it, so put_waiting has to come before the first frame().
    void (*h)(uint32_t, motion_probe_record&) = nullptr;
    void put_waiting(void (*handler)(uint32_t, motion_probe_record&), int16_t x, int16_t y, uint8_t sub_state = 0)
    {
        h = handler;
        // put_dying fills the whole mover first; the lines below then replace its pose 0xEE and
        // put it where the test wants it. Called last, it would undo them.
        put_dying(1, 0);
        put_record_byte(mover, 0x02, 0x01);
        put_record_byte(mover, 0x13, 1);
        put_record_byte(mover, 0x75, sub_state);
        put_position(mover, x, y);
    }
    void frame()
    {
        // Handlers take the record by a reference they may write through, so each frame gets a
        // fresh copy of the constant and no change carries over to the next.
        motion_probe_record probe = death_probe;
        h(mover, probe);
    }
    // Coming inside shows as pose 26 together with sub-state 1, in the same frame.
    bool entering() { return pose() == 26 && record_byte(mover, 0x75) == 1; }
};

TEST_F(screen_entry_test, state_0_waits_in_pose_1)
{
    for (auto handler : {behaviour_01df92, behaviour_01fed8}) {
        // Sub-state 7 and the set animation bit are leftovers that state 0 has to clear. Position
        // (0, 0) lies outside both the window and the rectangle, so the entry itself cannot begin
        // here.
        put_waiting(handler, 0, 0, 7);
        put_record_byte(mover, 0x73, 0);
        put_record_byte(mover, 0x16, 0x04);
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x75), 0);
        EXPECT_EQ(pose(), 1);
        EXPECT_EQ(record_byte(mover, 0x16), 0);
    }
}

// Without margins the window runs from x 96 to 423 and from y 16 to 223, both ends included. The
// cases stand on each edge and one pixel beyond it.
TEST_F(screen_entry_test, the_wide_screen_window_holds_the_object_until_it_is_inside)
{
    struct window_case {
        uint16_t margin; // L = R
        int16_t x, y;
        bool inside;
    };
    std::vector<window_case> cases = {{0, 95, 100, false},  {0, 96, 100, true},   {0, 423, 100, true},
                                      {0, 424, 100, false}, {0, 200, 15, false},  {0, 200, 16, true},
                                      {0, 200, 223, true},  {0, 200, 224, false}, {0, 200, 10, false},
                                      {0, -1, 100, false}};
#if !DUSTMOOR_ARCADE
    // The margins widen the window sideways only: 96 - 55 = 41 and 423 + 55 = 478 are the new
    // edges, while y 10 stays outside as before.
    for (window_case c : std::vector<window_case>{{55, 40, 100, false}, {55, 41, 100, true},
                                                  {55, 478, 100, true}, {55, 479, 100, false},
                                                  {55, 200, 10, false}})
        cases.push_back(c);
#endif
    for (const window_case& c : cases) {
        SCOPED_TRACE("margin " + std::to_string(c.margin) + " at " + std::to_string(c.x) + ", " +
                     std::to_string(c.y));
        set_margins(c.margin, c.margin);
        put_waiting(behaviour_01df92, c.x, c.y);
        frame();
        EXPECT_EQ(entering(), c.inside);
        if (!c.inside) {
            EXPECT_EQ(pose(), 1);
        }
    }
}

TEST_F(screen_entry_test, the_rectangle_holds_the_object_until_it_is_inside)
{
    struct rect_case {
        int16_t x, y;
        uint8_t flag;
        bool inside;
    };
    // The rectangle includes its lower bounds and excludes its upper ones, so x 99, x 300 and y
    // 200 are outside. The last case is inside but held back by the nonzero flag byte.
    for (const rect_case& c : {rect_case{150, 100, 0, true}, {99, 100, 0, false}, {300, 100, 0, false},
                               {150, 200, 0, false}, {150, 100, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " flag " + std::to_string(c.flag));
        write_work_byte(object_flag_104318, c.flag);
        put_waiting(behaviour_01fed8, c.x, c.y);
        frame();
        EXPECT_EQ(entering(), c.inside);
    }
    // The flag is put back to 0, since a value of 1 would keep an object waiting in the rectangle
    // in whatever runs next on the same memory.
    write_work_byte(object_flag_104318, 0);
}

TEST_F(screen_entry_test, the_wide_screen_entry_starts_the_chosen_script_once_then_stands_to_mode_0)
{
    write_work_byte(stage_number, 3);
    put_waiting(behaviour_01df92, 200, 100, 1);
    // Choice 3, counted from 0, is the fourth script, at 0x01E9B6 with timer 0x24. The starting
    // frame already steps it once, so +0x3A reads 0x23, and the choice is cleared.
    put_record_byte(mover, 0x42, 3);
    frame();
    EXPECT_EQ(script(), 0u) << "the pose has not ended";
    // The bit is set in all three records because the start clears it in all three; the
    // rectangle's handler clears the mover's alone.
    for (uint32_t r : {mover, mover_part_1, mover_part_2})
        end_animation(r);
    frame();
    EXPECT_EQ(script(), 0x01E9B6u);
    EXPECT_EQ(record_byte(mover, 0x3A), 0x24 - 1);
    EXPECT_EQ(record_byte(mover, 0x42), 0);
    EXPECT_EQ(record_byte(mover, 0x75), 2);
    for (uint32_t r : {mover, mover_part_1, mover_part_2})
        EXPECT_FALSE(animation_ended(r));
    // Sub-state 2 stands on the floor until the next animation ends.
    script_ground(gx, gy, ground(0));
    frame();
    EXPECT_EQ(record_byte(mover, 0x3A), 0x24 - 1) << "the script is not stepped again";
    EXPECT_EQ(mode(), dying_mode);
    end_animation();
    frame();
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(state(), 0);
}

TEST_F(screen_entry_test, the_rectangle_entry_starts_the_script_by_facing_then_returns_to_mode_0_or_state_0_in_mode_11)
{
    for (uint8_t f : {0, 1}) {
        for (uint8_t riding : {0, 1}) {
            SCOPED_TRACE("facing " + std::to_string(f) + " riding " + std::to_string(riding));
            put_waiting(behaviour_01fed8, 150, 100, 1);
            put_record_byte(mover, 0x2B, f);
            // The same choice byte as in the other entry, but here the facing picks the script.
            // The byte is still cleared.
            put_record_byte(mover, 0x42, 3);
            if (riding)
                put_record_byte(mover, 0x2A, 11);
            // The x speed tells the two endings apart: a rider in mode 11 goes back to state 0
            // with 0x100 kept, while the change to mode 0 stops the object.
            put_record_word(mover, 0x78, 0x100);
            for (uint32_t r : {mover, mover_part_1})
                end_animation(r);
            frame();
            EXPECT_EQ(script(), f ? 0x0205BEu : 0x0205B6u);
            EXPECT_EQ(record_byte(mover, 0x42), 0);
            EXPECT_FALSE(animation_ended(mover));
            EXPECT_TRUE(animation_ended(mover_part_1)) << "only the record's bit is cleared";
            EXPECT_EQ(record_byte(mover, 0x75), 2);
            frame();
            EXPECT_EQ(state(), 1);
            end_animation();
            frame();
            EXPECT_EQ(state(), 0);
            EXPECT_EQ(mode(), riding ? 11 : 0);
            EXPECT_EQ(record_word(mover, 0x78), riding ? 0x100 : 0);
        }
    }
}

TEST_F(screen_entry_test, a_killed_object_does_not_wait)
{
    for (auto handler : {behaviour_01df92, behaviour_01fed8}) {
        put_waiting(handler, 200, 100);
        // Bit 0x08 marks the object as killed. At (200, 100) it is inside both the window and the
        // rectangle, so without the kill it would take pose 26 instead of going to mode 32.
        put_record_byte(mover, 0x02, 0x09);
        frame();
        EXPECT_EQ(pose(), 1);
        EXPECT_EQ(mode(), 32);
    }
}

// ---- The landing platform's states ----

TEST_F(screen_entry_test, the_thrown_piece_lands_while_falling_and_serves_as_a_platform)
{
    put_dying(0, 0);
    put_record_byte(mover, 0x60, 0x80);
    script_ground(0, -33, ground(0, 5));
    land_when_falling_029028(mover);
    EXPECT_EQ(state(), 0) << "at rest";
    // -1 is the smallest falling speed, and it is enough to land on the floor that was ignored at
    // rest.
    put_record_word(mover, 0x7C, uint16_t(-1));
    land_when_falling_029028(mover);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 29);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(y(), 100) << "the height step is not added";
    EXPECT_EQ(record_byte(mover, 0x6E), 0x60);
    EXPECT_EQ(record_byte(mover, 0x60), 0x10);
    // A fall past the cap is held there.
    put_dying(0, 0);
    // 0xF800 is -2048, beyond the cap of -1792. put_dying has dropped the scripted floor, so this
    // frame can only cap the fall and clear gravity.
    put_record_word(mover, 0x7C, 0xF800);
    put_record_word(mover, 0x7E, gravity);
    land_when_falling_029028(mover);
    EXPECT_EQ(state(), 0) << "no floor";
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900);
    EXPECT_EQ(record_word(mover, 0x7E), 0);

    // The wait: with the animation-ended bit set it never starts.
    put_dying(1, 0);
    put_record_byte(mover, 0x16, 0x04);
    start_wait_180_029028(mover);
    EXPECT_EQ(state(), 1) << "quirk";
    EXPECT_EQ(record_byte(mover, 0x60) & 0x10, 0x10);
    EXPECT_EQ(record_byte(mover, 0x31), 1);
    EXPECT_EQ(record_byte(mover, 0x6E), 0x60);
    put_record_byte(mover, 0x16, 0);
    start_wait_180_029028(mover);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(mover, 0x74), 180);

    // 180 frames a platform, then no longer one, with the word countdown 63.
    put_record_byte(mover, 0x75, 9);
    // The count is lowered before it is tested: 179 calls bring 180 down to 1, and the next one
    // reaches 0 and changes the state.
    for (int k = 0; k < 179; ++k) {
        count_down_then_next_029028(mover);
        ASSERT_EQ(state(), 2) << k;
        ASSERT_EQ(record_byte(mover, 0x60) & 0x10, 0x10);
    }
    count_down_then_next_029028(mover);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_word(mover, 0x74), 63);
    EXPECT_EQ(record_byte(mover, 0x60) & 0x10, 0);
    // A count of 0 wraps to 255.
    put_dying(2, 0);
    put_record_byte(mover, 0x74, 0);
    count_down_then_next_029028(mover);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(mover, 0x74), 255);
}

// ---- The flight bend ----

TEST_F(screen_entry_test, the_flight_bends_one_step_toward_128_when_its_countdown_runs_out)
{
    struct bend_case {
        uint8_t angle;
        int8_t type;
        uint8_t new_angle;
        bool restarts;
        uint8_t countdown;
    };
    // Angles below 128 go up by one and those above go down by one. In these cases the animation
    // restarts when the step enters another group of eight: 119 to 120 and 136 to 135 do, 137 to
    // 136 does not. Type 4 reloads the countdown with 1 instead of 2.
    for (const bend_case& c : {bend_case{119, 0, 120, true, 2}, {120, 0, 121, false, 2}, {120, 4, 121, false, 1},
                               {200, 0, 199, true, 2}, {137, 0, 136, false, 2}, {136, 0, 135, true, 2}, {0, 0, 1, false, 2},
                               {255, 0, 254, false, 2}, {128, 0, 128, false, 0}}) {
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " type " + std::to_string(c.type));
        put_dying(0, 0);
        put_record_byte(mover, 0x20, uint8_t(c.type));
        put_record_byte(mover, 0x26, c.angle);
        // A countdown of 1 runs out in this very call, so one call is enough to see the bend.
        put_record_byte(mover, 0x30, 1);
        put_record_word(mover, 0x76, 0x300);
        put_record_byte(mover, 0x16, 0x05);
        bend_flight_angle_toward_128(mover);
        EXPECT_EQ(record_byte(mover, 0x26), c.new_angle);
        EXPECT_EQ(record_byte(mover, 0x16), c.restarts ? 0 : 0x05);
        EXPECT_EQ(record_byte(mover, 0x30), c.countdown);
        // At 128 there is nothing to turn, so neither the speeds nor the countdown are written
        // again, and the countdown stays at 0.
        if (c.angle != 128) {
            velocity_components v = velocity_from_angle(c.new_angle, 0x300);
            EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x));
            EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y));
        } else {
            EXPECT_TRUE(stopped());
        }
    }
    // Before the countdown runs out nothing turns; at 128 it wraps and the
    // next bend comes 256 calls later.
    put_dying(0, 0);
    put_record_byte(mover, 0x26, 100);
    put_record_byte(mover, 0x30, 2);
    bend_flight_angle_toward_128(mover);
    EXPECT_EQ(record_byte(mover, 0x26), 100);
    EXPECT_EQ(record_byte(mover, 0x30), 1);
    put_record_byte(mover, 0x26, 128);
    // This call takes the countdown from 1 to 0 without reloading it. The 255 calls after it wrap
    // to 255 and come down to 1, so the next call is the first that can bend again, here from 127
    // to 128.
    bend_flight_angle_toward_128(mover);
    for (int k = 0; k < 255; ++k)
        bend_flight_angle_toward_128(mover);
    EXPECT_EQ(record_byte(mover, 0x30), 1);
    put_record_byte(mover, 0x26, 127);
    bend_flight_angle_toward_128(mover);
    EXPECT_EQ(record_byte(mover, 0x26), 128);
}

} // namespace
