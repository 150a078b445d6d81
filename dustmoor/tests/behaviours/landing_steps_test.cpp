// The landing and fall steps and the terrain reactions after a landing,
// called with the walkers' probe record on a falling or landed mover.
#include "dustmoor/behaviours/landing_steps.h"
#include "dustmoor/behaviours/terrain_reactions.h"
#include "dustmoor/tests/behaviours/walk_test_support.h"

namespace {

using namespace walk_tests;

// As a signed word this is -64, a quarter of a pixel per frame, since a speed of 256 moves an
// object by one pixel. Height grows upward, so the negative sign pulls the y speed down.
constexpr uint16_t gravity = 0xFFC0;

// The tests place a mover in the air, script what the terrain probes answer, call one step and
// look at the record. Mode 12, state 2, y 100 and x speed 0x123 are the starting values, so any
// change to one of them shows which path the step took.
struct landing_test : walk_test {
    // The mover in mode 12, state 2, with a y speed (falling when negative)
    // and an x speed, gravity on.
    void put_falling(int16_t y_speed = -256)
    {
        // The general set-up comes first, because the writes after it replace the mode and the
        // vertical motion with the values the tests start from.
        put(walker_named("walk_behaviour_01cd82"), 2, 0);
        put_record_byte(mover, 0x2A, 12);
        put_record_word(mover, 0x7C, uint16_t(y_speed));
        put_record_word(mover, 0x7E, gravity);
    }
    // A plain landing moves state 2 on to 3, clears the speeds, adds the height step to y and
    // leaves the mode alone. The mode check tells it apart from the landings that enter another
    // mode.
    bool landed(int16_t y_after)
    {
        return state() == 3 && stopped() && y() == y_after && mode() == 12;
    }
    // Valid for a mover left at the y of 100 that put_falling gives. The steps do not move the
    // object by its own speed, so y stays 100 even at -256, and a changed y means that a height
    // step was added.
    bool still_falling() { return state() == 2 && y() == 100 && record_word(mover, 0x78) == 0x123; }
};

using step_routine = void (*)(uint32_t, const motion_probe_record&);

// Result 3 at the ground point may be the face of a step rather than a floor, so the routines
// probe again 8 lower: the same kind of result there means no landing. Two of the routines treat
// result 6 in the same way.
TEST_F(landing_test, a_step_under_the_ground_point_is_landed_on_only_when_the_point_8_lower_is_free_of_it)
{
    struct recheck_case {
        const char* name;
        step_routine step;
        // True where result 6 at the ground point also needs the second probe, and where 3 and 6
        // both count as a step at the lower point.
        bool rechecks_6;
    };
    const recheck_case routines[] = {
        {"land_unless_step", land_unless_step, false},
        {"step_when_falling", step_when_falling, false},
        {"fall_step_starting_gravity", fall_step_starting_gravity, false},
        {"fall_step_marking_part", fall_step_marking_part, false},
        {"fall_step_3_6_marking_part", fall_step_3_6_marking_part, true},
        {"fall_step_3_6", fall_step_3_6, true},
    };
    // The two expectations differ when a 6 is involved: a routine that knows only result 3 takes a
    // 6 for ordinary floor, at either point.
    struct floor_case {
        uint8_t first;
        scripted_ground lower;
        bool lands;      // with the recheck of 3 only
        bool lands_3_6;  // with 3 and 6
    };
    // For 3 above and 6 below, the recheck of 3 finds no second 3 and lands, while the recheck of
    // 3 and 6 keeps falling. For 0 above and 3 below both land, because a plain floor is not
    // rechecked. Result 5 is no floor, whatever lies below.
    const floor_case floors[] = {
        {3, ground(3), false, false}, {3, ground(0), true, true},  {3, no_ground(), true, true},
        {3, ground(6), true, false},  {6, ground(6), true, false}, {6, ground(3), true, false},
        {6, ground(1), true, true},   {0, ground(3), true, true},  {5, ground(0), false, false},
    };
    for (const recheck_case& r : routines) {
        for (const floor_case& f : floors) {
            SCOPED_TRACE(std::string(r.name) + " first " + std::to_string(f.first));
            put_falling();
            // The height step of 4 belongs to the upper probe, so a landing must end at 100 + 4 =
            // 104 even when the lower probe decided whether it happens.
            script_ground(gx, gy, ground(f.first, 4));
            script_ground(gx, int16_t(gy - 8), f.lower);
            r.step(mover, walk_probe);
            if (r.rechecks_6 ? f.lands_3_6 : f.lands)
                EXPECT_TRUE(landed(104)) << "with the first probe's height step";
            else
                EXPECT_TRUE(still_falling());
        }
    }
}

// Each step is run at rest, falling and rising over the same floor. Falling lands in all five and
// rising in none, so the y speed of 0 is where they part.
TEST_F(landing_test, the_fall_steps_differ_at_rest_and_in_what_a_landing_marks)
{
    // At y speed 0 with floor under the object.
    struct at_rest_case {
        const char* name;
        step_routine step;
        // True for the two 3_6 steps, which take a y speed of 0 as falling; the other three need a
        // negative speed.
        bool lands_at_rest;
        // Whether a landing sets 0x40 in byte +0x02 of the second part. The mark goes with the
        // landing, so fall_step_marking_part leaves the byte at 0 at rest and sets it after a
        // fall.
        bool marks;
    };
    const at_rest_case cases[] = {
        {"step_when_falling", step_when_falling, false, false},
        {"fall_step_starting_gravity", fall_step_starting_gravity, false, false},
        {"fall_step_marking_part", fall_step_marking_part, false, true},
        {"fall_step_3_6_marking_part", fall_step_3_6_marking_part, true, true},
        {"fall_step_3_6", fall_step_3_6, true, false},
    };
    for (const at_rest_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_falling(0);
        // Bits 0 and 1 are set beside the animation-ended bit 0x04, so that 0x07 becoming 0x03
        // proves that a landing clears that one bit and keeps its neighbours.
        put_record_byte(mover, 0x16, 0x07);
        script_ground(gx, gy, ground(0, 2));
        c.step(mover, walk_probe);
        EXPECT_EQ(landed(102), c.lands_at_rest);
        EXPECT_EQ(record_byte(mover, 0x16), c.lands_at_rest ? 0x03 : 0x07) << "the animation bit at rest";
        EXPECT_EQ(record_byte(mover_part_2, 0x02), c.lands_at_rest && c.marks ? 0x40 : 0);

        put_falling(-256);
        script_ground(gx, gy, ground(0, 2));
        c.step(mover, walk_probe);
        EXPECT_TRUE(landed(102));
        EXPECT_EQ(record_byte(mover_part_2, 0x02), c.marks ? 0x40 : 0x00);

        put_falling(256); // rising: nothing
        script_ground(gx, gy, ground(0, 2));
        c.step(mover, walk_probe);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(y(), 100);
    }
}

// Starting from no acceleration the step writes 0xFFC0, and starting from 0xFFC0 it leaves the
// value as it is instead of adding to it. The floor below does not matter, as this step does not
// land at y speed 0.
TEST_F(landing_test, gravity_starts_at_rest_only_when_there_is_none)
{
    for (uint16_t accel : {uint16_t(0), gravity}) {
        put_falling(0);
        put_record_word(mover, 0x7E, accel);
        script_ground(gx, gy, ground(0));
        fall_step_starting_gravity(mover, walk_probe);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        EXPECT_EQ(state(), 2);
    }
}

TEST_F(landing_test, a_fall_is_capped_and_a_step_ahead_stops_the_x_speed)
{
    // -2000 is beyond the cap of 0xF900, which is -1792 or seven pixels per frame. Reaching the
    // cap also clears the acceleration, otherwise gravity would push the speed past it again in
    // the next frame.
    put_falling(-2000);
    // The step is scripted at the look-ahead point and nothing at the ground point, so the x speed
    // is stopped by the obstacle and not by a landing.
    script_ground(ax, ay, ground(3));
    step_when_falling(mover, walk_probe);
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900);
    EXPECT_EQ(record_word(mover, 0x7E), 0);
    EXPECT_EQ(record_word(mover, 0x78), 0) << "falls straight down past the step";
    EXPECT_EQ(state(), 2);
}

// On stage 4 four of the five steps compare the height with 16 before they look at the floor. A
// mover below it is put at 16 and sent to mode 32 with its speeds cleared.
TEST_F(landing_test, stage_4s_floor_line_kills_a_fall_below_height_16_before_any_landing)
{
    struct line_case {
        step_routine step;
        // step_when_falling is the one without the line: on stage 4 it lands at any of the three
        // heights like an ordinary fall.
        bool has_line;
    };
    const line_case routines[] = {{step_when_falling, false},         {fall_step_starting_gravity, true},
                                  {fall_step_marking_part, true},     {fall_step_3_6_marking_part, true},
                                  {fall_step_3_6, true}};
    for (const line_case& r : routines) {
        // 15 and 16 are the two sides of the limit, and 16 itself still lands. The -1 shows that
        // the height is compared as a signed number, since 0xFFFF read unsigned would lie far
        // above 16.
        for (int16_t y_before : {15, -1, 16}) {
            for (uint8_t f : {0, 1}) {
                SCOPED_TRACE("y " + std::to_string(y_before) + " facing " + std::to_string(f));
                put_falling();
                write_work_byte(stage_number, 4);
                put_record_word(mover, 0x54, uint16_t(y_before));
                put_record_byte(mover, 0x2B, f);
                // The direction for the hit byte: 0x46 & 0xF1 is 0x40 and bit 0 makes 0x41. With
                // facing 1 it is first mirrored to 0x100 - 0x46 = 0xBA, which gives 0xB0 and then
                // 0xB1.
                put_record_byte(mover, 0x26, 0x46);
                put_record_byte(mover, 0x02, 0x01);
                // Starting values with extra bits set show what the line changes: 0xE1 loses bits
                // 6 and 7 and becomes 0x21, and 0x5A loses its low bits and becomes 0x50, while
                // 0x01 at +0x02 gains 0x20.
                put_record_byte(mover, 0x60, 0xE1);
                put_record_byte(mover, 0x61, 0x5A);
                // A floor with a height step of 2 is within reach. From 15 a landing would end at
                // 17, so the expected 16 proves that the line is tested first.
                script_ground(gx, gy, ground(0, 2));
                r.step(mover, walk_probe);
                if (r.has_line && y_before < 16) {
                    EXPECT_EQ(mode(), 32);
                    EXPECT_EQ(state(), 0);
                    EXPECT_TRUE(stopped());
                    EXPECT_EQ(y(), 16);
                    EXPECT_EQ(record_byte(mover, 0x02), 0x21);
                    EXPECT_EQ(record_byte(mover, 0x60), 0x21);
                    EXPECT_EQ(record_byte(mover, 0x61), 0x50);
                    // 0x46, or 0xBA mirrored, masked with 0xF1, with bit 0.
                    EXPECT_EQ(record_byte(mover, 0x6F), f ? 0xB1 : 0x41);
                } else {
                    EXPECT_EQ(mode(), 12);
                    EXPECT_EQ(state(), 3) << "landed";
                    EXPECT_EQ(y(), y_before + 2);
                }
            }
        }
    }
    // The same low fall on stage 3 lands as usual, at 10 + 2 = 12, so the line depends on the
    // stage number and not on the height alone.
    put_falling();
    write_work_byte(stage_number, 3);
    put_record_word(mover, 0x54, 10);
    script_ground(gx, gy, ground(0, 2));
    fall_step_3_6(mover, walk_probe);
    EXPECT_EQ(state(), 3) << "other stages have no line";
}

TEST_F(landing_test, the_landing_steps_choose_the_mode_by_the_floor)
{
    // The mode after land_or_fall_step and land_into_mode_14_or_15; "s" the
    // state stays (y as the cell says), "-" no contact.
    struct row {
        // The result under the ground point; -1 scripts nothing there, so the probe finds no
        // floor.
        int code;
        const char* fall;
        const char* fourteen;
        int16_t fall_y, fourteen_y;
    };
    // Result 5 separates the two steps: land_or_fall_step adds the height step and then falls into
    // mode 6, while land_into_mode_14_or_15 leaves both y and state untouched. Results 4 and 8
    // choose modes 15 and 38 in the second column only. For 16 and 20 both add the step and stay
    // in the state.
    std::vector<row> rows = {{-1, "6", "7", 100, 100}, {0, "7", "14", 102, 102}, {3, "7", "14", 102, 102},
                             {4, "7", "15", 102, 102}, {5, "6", "s", 102, 100},  {6, "7", "14", 102, 102},
                             {8, "7", "38", 102, 102}, {10, "7", "14", 102, 102}, {15, "7", "14", 102, 102},
                             {16, "s", "s", 102, 102}, {20, "s", "s", 102, 102}};
    for (const row& r : rows) {
        for (bool fourteen : {false, true}) {
            SCOPED_TRACE(std::to_string(r.code) + (fourteen ? " into 14 or 15" : " land or fall"));
            put_falling();
            if (r.code >= 0)
                script_ground(gx, gy, ground(uint8_t(r.code), 2));
            (fourteen ? land_into_mode_14_or_15 : land_or_fall_step)(mover, walk_probe);
            std::string cell = fourteen ? r.fourteen : r.fall;
            // This branch must come before the conversion below, because std::stoi throws on a
            // cell that holds no number. The kept x speed shows that the object was not stopped.
            if (cell == "s") {
                EXPECT_EQ(mode(), 12);
                EXPECT_EQ(state(), 2);
                EXPECT_EQ(record_word(mover, 0x78), 0x123);
            } else {
                EXPECT_EQ(mode(), std::stoi(cell));
                EXPECT_EQ(state(), 0);
                EXPECT_TRUE(stopped());
            }
            EXPECT_EQ(y(), fourteen ? r.fourteen_y : r.fall_y);
        }
    }
}

// The low byte of the scripted word is still the floor result, so bit 8 does not disturb the
// choice of mode: 0x0104 acts as result 4 and gives 15, and 0x0108 acts as 8 and gives 38. The bit
// shows up in the priority field of +0x19 instead.
TEST_F(landing_test, the_landings_with_the_priority_step_and_the_settling)
{
    put_falling();
    script_ground(gx, gy, {true, 0x0104, 2, std::nullopt}); // bit 8: behind the map
    put_record_byte(mover, 0x02, 0x05);
    land_into_mode_14_or_15_step(mover, walk_probe);
    EXPECT_EQ(mode(), 15);
    // The mask 0x60 picks the two priority bits out of the byte, so the other bits of +0x19 may
    // hold anything.
    EXPECT_EQ(record_byte(mover, 0x19) & 0x60, 0x40);

    put_falling();
    put_record_byte(mover, 0x02, 0x05);
    script_ground(gx, gy, {true, 0x0108, 2, std::nullopt});
    settle_on_landing_step(mover, walk_probe);
    EXPECT_EQ(mode(), 38);
    EXPECT_EQ(y(), 102);
    EXPECT_EQ(record_byte(mover, 0x19) & 0x60, 0x40);
}

// This landing asks only whether the probe touched something. Results 5 and 20, which other
// landings refuse, lead to state 3 here just as 0 does.
TEST_F(landing_test, the_landing_with_a_part_lands_on_anything_24_above_even_result_5)
{
    for (scripted_ground floor : {ground(5, 3), ground(0, 3), ground(20, 3)}) {
        put_falling();
        // All three records start with the animation-ended bit set. The landing clears it in the
        // mover and the first part, 0x0F becoming 0x0B, and leaves the second part alone.
        put_record_byte(mover, 0x16, 0x0F);
        put_record_byte(mover_part_1, 0x16, 0x0F);
        put_record_byte(mover_part_2, 0x16, 0x0F);
        script_ground(gx, 24, floor);
        land_and_next_state_with_part(mover, walk_probe);
        EXPECT_TRUE(landed(103));
        EXPECT_EQ(record_byte(mover, 0x16), 0x0B);
        EXPECT_EQ(record_byte(mover_part_1, 0x16), 0x0B);
        EXPECT_EQ(record_byte(mover_part_2, 0x16), 0x0F);
    }
    // The counter-check: a floor at the usual ground point, with nothing scripted 24 above, must
    // go unnoticed.
    put_falling();
    script_ground(gx, gy, ground(0, 3)); // the ground point itself is not probed
    land_and_next_state_with_part(mover, walk_probe);
    EXPECT_TRUE(still_falling());
}

// Four falls share the cap, the refusal of result 5 and the landing into state 3. They differ in
// when they write the sort byte +0x06, in which records, and in whether the animation is
// restarted.
TEST_F(landing_test, the_falls_with_parts_sort_and_land_on_the_floor_only)
{
    struct parts_case {
        const char* name;
        step_routine step;
        uint8_t sort_falling[3]; // +0x06 of the three records after a falling frame without floor
        uint8_t sort_landed[3];  // after the landing
        bool clears_animation;
    };
    // 0x77 is the sort byte the mover starts with, so it means not written yet. The two airborne
    // steps write 8 to all three records while still falling; the other two wait for the landing,
    // one changing the mover alone and the other all three.
    const parts_case cases[] = {
        {"airborne_fall_step_with_parts", airborne_fall_step_with_parts, {8, 8, 8}, {8, 8, 8}, true},
        {"airborne_fall_step_with_parts_2", airborne_fall_step_with_parts_2, {8, 8, 8}, {8, 8, 8}, true},
        {"fall_and_land_sort_8", fall_and_land_sort_8, {0x77, 0, 0}, {8, 0, 0}, false},
        {"fall_and_land_sort_32", fall_and_land_sort_32, {0x77, 0, 0}, {0x20, 0x20, 0x20}, true},
    };
    for (const parts_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_falling(-2000);
        c.step(mover, walk_probe);
        EXPECT_EQ(record_word(mover, 0x7C), 0xF900) << "capped";
        EXPECT_TRUE(still_falling());
        // The mover and its two parts lie 0x80 bytes apart, so one loop reaches the three records
        // in the order of the tables.
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(mover + 0x80 * k, 0x06), c.sort_falling[k]) << k;

        put_falling();
        script_ground(gx, gy, ground(5, 2));
        c.step(mover, walk_probe);
        EXPECT_TRUE(still_falling()) << "result 5 is no floor";

        put_falling();
        // The animation-ended bit is set beforehand in the mover and the first part, so that
        // clearing it can be told from leaving it. fall_and_land_sort_8 keeps both at 4.
        put_record_byte(mover, 0x16, 0x04);
        put_record_byte(mover_part_1, 0x16, 0x04);
        script_ground(gx, gy, ground(0, 2));
        c.step(mover, walk_probe);
        EXPECT_TRUE(landed(102));
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(mover + 0x80 * k, 0x06), c.sort_landed[k]) << k;
        EXPECT_EQ(record_byte(mover, 0x16), c.clears_animation ? 0 : 4);
        EXPECT_EQ(record_byte(mover_part_1, 0x16), c.clears_animation ? 0 : 4);

        put_falling(0); // not falling: no landing
        script_ground(gx, gy, ground(0, 2));
        c.step(mover, walk_probe);
        EXPECT_EQ(state(), 2);
    }
}

// The mark counts bands of 16 pixels. The fall lands only when bits 4 to 11 of y, read as an
// unsigned byte, are less than the mark, so the object drops through the floors at or above its
// band.
TEST_F(landing_test, a_fall_below_the_height_mark_passes_through_floors_until_its_band_lies_below)
{
    for (step_routine step : {fall_and_land_below_mark, fall_and_land_below_mark_2}) {
        struct mark_case {
            uint8_t mark;
            int16_t y;
            bool lands;
        };
        // With mark 10, y 175 and 160 are both in band 10 and pass through, while 159 is in band 9
        // and lands. At y -1 the band is 0xFF, not a small negative number, so mark 0x10 does not
        // let it land. At 0x0EFF the band is 0xEF, just below 0xF0.
        for (const mark_case& c : {mark_case{10, 175, false}, {10, 160, false}, {10, 159, true},
                                   {0x10, -1, false}, {0xF0, 0x0EFF, true}}) {
            SCOPED_TRACE("mark " + std::to_string(c.mark) + " y " + std::to_string(c.y));
            put_falling();
            put_record_byte(mover, 0x74, c.mark);
            put_record_word(mover, 0x54, uint16_t(c.y));
            script_ground(gx, gy, ground(0, 2));
            step(mover, walk_probe);
            EXPECT_EQ(state(), c.lands ? 3 : 2);
            EXPECT_EQ(y(), c.lands ? c.y + 2 : c.y);
            uint8_t sort = c.lands ? 0x20 : 0;
            EXPECT_EQ(record_byte(mover_part_1, 0x06), sort);
            EXPECT_EQ(record_byte(mover_part_2, 0x06), sort);
        }
    }
}

// ---- Terrain reactions ----

using reaction = void (*)(uint32_t, const motion_probe_record&);

// Five reactions share one table. Results 1 and 2 trade places with the facing: 1 facing 1 ends
// like 2 facing 0. Result 10 is absent because it depends on a carrier and has its own test.
TEST_F(landing_test, the_terrain_reactions_by_the_result_under_the_object)
{
    // The columns: apply_terrain_result, _after_animation, _2,
    // _after_animation_2, walk_by_terrain_after_landing; the animation has
    // ended. Cells as expect_outcome's, "s" the state stays.
    const reaction reactions[] = {apply_terrain_result, apply_terrain_result_after_animation, apply_terrain_result_2,
                                  apply_terrain_result_after_animation_2, walk_by_terrain_after_landing};
    struct row {
        int code;
        uint8_t facing;
        std::vector<std::string> cells;
    };
    // The last column answers a missing floor with mode 6 instead of 7, and takes results 6 and 8
    // as plain floor. Results 16 and 255 keep the state in every column.
    const std::vector<row> rows = {
        {-1, 0, {"7", "7", "7", "7", "6"}},      {0, 0, {"1", "1", "1", "1", "1"}},
        {1, 0, {"3", "3", "3", "3", "2"}},       {1, 1, {"4", "4", "4", "4", "3"}},
        {2, 0, {"4", "4", "4", "4", "3"}},       {2, 1, {"3", "3", "3", "3", "2"}},
        {3, 0, {"T", "8", "T", "5", "T"}},       {4, 0, {"2", "2", "2", "2", "1"}},
        {5, 0, {"7", "7", "7", "7", "6"}},       {6, 0, {"s", "s", "s", "s", "1"}},
        {7, 0, {"1", "1", "1", "1", "1"}},       {8, 0, {"38", "38", "38", "38", "1"}},
        {9, 0, {"1", "1", "1", "1", "1"}},       {11, 0, {"1", "1", "1", "1", "1"}},
        {15, 0, {"1", "1", "1", "1", "1"}},      {16, 0, {"s", "s", "s", "s", "s"}},
        {255, 0, {"s", "s", "s", "s", "s"}},
    };
    for (const row& r : rows) {
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE("result " + std::to_string(r.code) + " facing " + std::to_string(r.facing) + " column " +
                         std::to_string(k));
            put_falling(0);
            put_record_byte(mover, 0x2B, r.facing);
            // With the animation already ended, the variants that wait for it act in this same
            // call and can be compared with those that do not wait.
            put_record_byte(mover, 0x16, 0x04);
            if (r.code >= 0)
                script_ground(gx, gy, ground(uint8_t(r.code), 2, mark_level_above));
            // A step going on 72 above the look ahead, floor under the object.
            script_ground(ax, int16_t(ay + 72), ground(3));
            reactions[k](mover, walk_probe);
            const std::string& cell = r.cells[k];
            if (cell == "s") {
                EXPECT_EQ(mode(), 12);
                EXPECT_EQ(state(), 2);
            } else if (cell == "T" && k == 0) {
                // handle_step_ahead with the mark 0x200 under the object: mode 8.
                expect_outcome(*this, "8", 12, r.facing);
            } else {
                expect_outcome(*this, cell, 12, r.facing);
            }
            // The height step is added for all the scripted results, even 5, which then falls, and
            // 16, which keeps the state. Without a floor there is nothing to add.
            EXPECT_EQ(y(), r.code >= 0 ? 102 : 100);
        }
    }
}

TEST_F(landing_test, the_reactions_after_the_animation_wait_without_adding_the_step)
{
    for (reaction step : {apply_terrain_result_after_animation, apply_terrain_result_after_animation_2,
                          walk_by_terrain_after_landing}) {
        put_falling(0);
        // 0xFB has every bit but 0x04 set, so a routine that tested the wrong bit, or the whole
        // byte, would not wait.
        put_record_byte(mover, 0x16, 0xFB);
        script_ground(gx, gy, ground(0, 2));
        step(mover, walk_probe);
        EXPECT_EQ(mode(), 12);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(y(), 100);
    }
    // Without floor the two after-animation steps fall at once, the walk waits.
    for (auto [step, mode_after] : {std::pair<reaction, uint8_t>{apply_terrain_result_after_animation, 7},
                                    {apply_terrain_result_after_animation_2, 7},
                                    {walk_by_terrain_after_landing, 12}}) {
        put_falling(0);
        step(mover, walk_probe);
        EXPECT_EQ(mode(), mode_after);
    }
}

TEST_F(landing_test, result_6_repeats_the_probe_and_result_10_rides_only_with_the_carriers_link)
{
    put_falling(0);
    // Result 6 keeps the state, so the next call probes again and gets the same answer: y goes
    // 102, 104, 106.
    script_ground(gx, gy, ground(6, 2));
    for (int frame = 1; frame <= 3; ++frame) {
        apply_terrain_result(mover, walk_probe);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(y(), 100 + 2 * frame) << "the step is added every frame";
    }

    // The same floor object answers 10 to both routines. The one with the link enters mode 11,
    // stores the carrier's address at +0x40 of the first part and takes over its word at +0x52;
    // the other sees plain floor and goes to mode 1.
    for (bool links : {true, false}) {
        put_falling(0);
        put_record_byte(mover, 0x16, 0x04);
        put_floor_object(10, 2);
        put_record_word(carrier_slot, 0x52, 0x1111);
        (links ? apply_terrain_result_2 : apply_terrain_result)(mover, walk_probe);
        EXPECT_EQ(mode(), links ? 11 : 1);
        EXPECT_EQ(record_long(mover_part_1, 0x40), links ? carrier_slot : 0u);
        EXPECT_EQ(record_word(mover, 0x52), links ? 0x1111 : 0);
        EXPECT_EQ(y(), 102);
    }
}

TEST_F(landing_test, the_walk_after_landing_rides_its_carrier_while_the_animation_runs)
{
    put_falling(0);
    put_floor_object(11, 0);
    // 512 and -256 are two pixels right and one down per frame, so one call takes (200, 100) to
    // (202, 99). The animation bit is clear, so the mode stays 12.
    put_carrier_motion(carrier_slot, 512, -256);
    walk_by_terrain_after_landing(mover, walk_probe);
    EXPECT_EQ(record_word(mover, 0x50), 202);
    EXPECT_EQ(y(), 99);
    EXPECT_EQ(mode(), 12);
}

// Riding comes before the animation check: the second call still moves the object from 201 to 202
// and then enters mode 0 in the same frame.
TEST_F(landing_test, standing_until_the_animation_ends_rides_and_then_gives_mode_0)
{
    put_falling(0);
    put_floor_object(12, 0);
    put_carrier_motion(carrier_slot, 256, 0);
    stand_until_animation_end_then_mode_0(mover, walk_probe);
    EXPECT_EQ(record_word(mover, 0x50), 201);
    EXPECT_EQ(mode(), 12);
    put_record_byte(mover, 0x16, 0x04);
    stand_until_animation_end_then_mode_0(mover, walk_probe);
    EXPECT_EQ(record_word(mover, 0x50), 202);
    expect_outcome(*this, "0", 12, 0);

    // Landing then standing: a carrier moves the object twice a frame.
    put_falling(0);
    put_floor_object(11, 0);
    put_carrier_motion(carrier_slot, 256, 0);
    land_then_stand(mover, walk_probe);
    EXPECT_EQ(record_word(mover, 0x50), 202);
    EXPECT_EQ(state(), 2);

    for (scripted_ground floor : {no_ground(), ground(5)}) {
        // An x and a y speed are both present, because losing the floor must hand them on to mode
        // 7 unchanged, unlike a landing, which clears them.
        put_falling(-300);
        script_ground(gx, gy, floor);
        land_then_stand(mover, walk_probe);
        EXPECT_EQ(mode(), 7);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(-300)) << "the speeds are kept";
        EXPECT_EQ(record_word(mover, 0x78), 0x123);
    }
}

} // namespace
