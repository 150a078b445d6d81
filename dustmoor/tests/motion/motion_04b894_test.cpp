// The handlers of engine 0x04b894 on the motion fixture: the landing table
// and the landed reaction, the airborne steps, the step check, the walks
// and vertical moves, the screen-edge turn, the shooter sequence, the leap,
// the random-aim attack and the deaths, with the terrain and the random
// numbers scripted. The attack runner's reports are the +0x39 bits a test
// writes between frames; the aiming and the score award are stand-ins.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/jumps_04b894.h"
#include "dustmoor/motion/landed_modes_04b894.h"
#include "dustmoor/motion/leap_and_attack_04b894.h"
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/motion/shooters_04b894.h"
#include "dustmoor/motion/walks_04b894.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/motion/motion_04b894_stand_ins.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// The engine's probe record: ground point (6, -8), look-ahead (16, 10).
constexpr int16_t gx = 6, gy = -8, ax = 16, ay = 10;
// put() clears the 0x80 bytes here, so a carrier placed by an earlier row does not survive into
// the next one.
constexpr uint32_t carrier_slot = 0x180400;
// As a signed word this is -64, added to a y speed whose positive direction is up.
constexpr uint16_t gravity = 0xFFC0;

// Program data: the rectangle of 0x04720E (x 0..1000, y -1000..1000),
// difficulty tables for rank 1, the random aim angles and the blink pattern.
constexpr uint8_t first_shots = 3, further_shots = 2, stand_wait = 0, first_hold = 4, further_hold = 6;
// The attack test draws 0x000B, which selects entry 3 here (11 & 7), the angle 40.
constexpr uint8_t aim_angles[8] = {10, 20, 30, 40, 50, 60, 70, 80};
// Count n reads bit n & 15 of word n >> 4. The blink starts at 63, so it begins with bit 15 of the
// last word, 0xF00F, and ends with bit 0 of the first.
constexpr uint16_t blink_pattern[4] = {0x0001, 0x8421, 0x0000, 0xF00F};

// Writes the tables the handlers read into the synthetic program. It has to run before the program
// is started, which both the fixture and the object loop test do.
void put_engine_04b894_data(synthetic_program& program)
{
    // The rectangle's bounds are signed words: left, right, bottom, top. Tests that need the
    // object outside put its x at 1200, past the right bound of 1000.
    for (auto [address, word] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
             {0x04720E, 0}, {0x047210, 1000}, {0x047212, uint16_t(-1000)}, {0x047214, 1000}})
        put_word(program, address, word);
    // The bytes expected at rank 1 sit at offsets 2 and 3 of these tables. The neighbours hold
    // other values, so a read at the wrong rank changes the count: the standing wait, for one,
    // would be 9 instead of 0.
    put_bytes(program, 0x015ABC, {0, 0, first_shots, further_shots});
    put_bytes(program, 0x01595C, {9, 9, stand_wait, 9});
    put_bytes(program, 0x015A1C, {0, 0, first_hold, further_hold});
    put_bytes(program, 0x04D296, std::vector<uint8_t>(aim_angles, aim_angles + 8));
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x04D71C + 2 * k, blink_pattern[k]);
    put_long(program, 0x40, 0); // a carrier link of 0 reads its motion here
}

// Holds one mover, made of three linked records, at x 200 and y 100 unless a test moves it, and
// calls the engine on it directly. Carriers shift it, but frame() does not apply its own speed: a
// falling mover without a floor still has y 100 after a frame. Height changes in the tests
// therefore come from probe results, carriers or fixed floors.
struct engine_04b894_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        put_engine_04b894_data(program);
        start();
        write_work_byte(difficulty_rank, 1);
        put_mover(1, 1);
        // aim_script is a global shared by the tests, so a player number or angle scripted by one
        // must go back to its defaults, 1 and 64, before the next.
        aim_script = {};
    }
    void TearDown() override
    {
        motion_test::TearDown();
#if !DUSTMOOR_ARCADE
        // The margins are globals that the edge-turn test sets to 55. Left that way, they would
        // move the turning limits for later tests.
        wide_left_margin = wide_right_margin = 0;
#endif
    }
    // One frame is one direct engine call with no object loop around it, so a test must itself
    // write the +0x39 bits that report a shot.
    void frame() { motion_engine_04b894(mover, 0); }
    // Returns a copy, so a test can mirror its look-ahead point without changing the engine's own
    // record.
    motion_probe_record probe() const { return probe_04b894; }
    // The mover in a mode and state, falling (y speed -256) where asked.
    void put(uint8_t mode, uint8_t state, uint8_t angle = 0x40)
    {
        put_mover(mode, state, angle);
        for (uint32_t k = 0; k < 0x80; ++k)
            write_sprite_byte(carrier_slot + k, 0);
        // Terrain scripted earlier is dropped here, and so are the logged calls. A test must
        // therefore call put() first and script its ground, carrier and random numbers afterwards;
        // without any script the probes find nothing.
        forget_handler_calls();
        forget_motion_terrain();
    }
    // Speeds count in 1/256 pixel, so this is one pixel down per frame. Several handlers look for
    // a floor only while this word is negative.
    void fall() { put_record_word(mover, 0x7C, uint16_t(-256)); }
    // The handlers wait for this flag before they react. The record can be chosen because mode 15
    // watches its third record instead of the mover.
    void end_animation(uint32_t record = mover) { put_record_byte(record, 0x16, 0x04); }
    uint8_t mode() { return record_byte(mover, 0x2A); }
    uint8_t state() { return record_byte(mover, 0x73); }
    uint8_t sub() { return record_byte(mover, 0x75); }
    int16_t y() { return int16_t(record_word(mover, 0x54)); }
    // A turn must reach the three records of the object together, so a change to the first one
    // alone fails here.
    void expect_angles(uint8_t angle)
    {
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            EXPECT_EQ(record_byte(r, 0x26), angle) << std::hex << r;
    }
    // Covers the x speed +0x78, the y speed +0x7C and the gravity word +0x7E together with +0x7A,
    // since a leftover acceleration would set a landed object moving again.
    void expect_stopped()
    {
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(mover, offset), 0) << std::hex << offset;
    }
    // The expected words come from the same velocity_from_angle the engine has available, so this
    // checks the choice of angle and speed and not the trigonometry.
    void expect_velocity(uint8_t angle, int16_t speed)
    {
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x));
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y));
    }
    // The offsets are relative to the mover's start at (200, 100), so passing gx and gy puts the
    // carrier right under the ground point. The motion is in 1/256 pixel: 512 moves a rider by 2.
    void put_carrier(uint8_t kind, int16_t dx, int16_t dy, int16_t x_motion = 0, int16_t y_motion = 0)
    {
        put_solid_object(carrier_slot, kind, uint16_t(200 + dx), uint16_t(100 + dy), 4, 4);
        put_carrier_motion(carrier_slot, x_motion, y_motion);
    }
};

// ---- The landing table and the landed reaction ----

TEST_F(engine_04b894_test, the_landing_table_and_the_landed_reaction_by_result)
{
    // Mode after the landing step (modes 5 and 22 state 2, the end of the
    // leap of mode 16) and after mode 14's reaction; 0 = no change.
    struct row {
        int code; // -1 no contact
        uint8_t landing;
        uint8_t landed;
    };
    // A landing only separates 14, 15, 7 and 38; the mode 14 reaction then picks the walk. Result
    // 4, for example, lands in mode 15, while a mode 14 object that finds it goes to mode 2.
    // Result 10 is left out because it needs a real carrier and has its own test.
    std::vector<row> rows = {{-1, 7, 7}, {0, 14, 1}, {1, 14, 3}, {2, 14, 4}, {3, 14, 5}, {4, 15, 2},
                             {5, 7, 7},  {6, 14, 5}, {7, 14, 1}, {8, 38, 38}, {9, 14, 1}};
    for (int code = 11; code <= 15; ++code)
        rows.push_back({code, 14, 1});
    // Results 16 to 20 leave mode and state as they are, which the row writes as 0.
    for (int code = 16; code <= 20; ++code)
        rows.push_back({code, 0, 0});
    struct runner {
        const char* name;
        uint8_t mode, state;
    };
    // Each runner starts in the state that waits for the landing animation, so a single frame is
    // enough to reach the reaction.
    for (const runner& r : {runner{"mode 5 state 2", 5, 2}, runner{"mode 22 state 2", 22, 2},
                            runner{"mode 16 state 3", 16, 3}, runner{"mode 14 state 1", 14, 1}}) {
        for (const row& c : rows) {
            SCOPED_TRACE(std::string(r.name) + " result " + std::to_string(c.code));
            put(r.mode, r.state);
            // A nonzero x speed is needed for expect_stopped to prove that the reaction clears it.
            put_record_word(mover, 0x78, 0x1234);
            end_animation();
            if (c.code >= 0)
                script_ground(gx, gy, ground(uint8_t(c.code), 3));
            frame();
            uint8_t expected = r.mode == 14 ? c.landed : c.landing;
            if (expected == 0) {
                EXPECT_EQ(mode(), r.mode);
                EXPECT_EQ(state(), r.state) << "it probes again next frame";
            } else {
                EXPECT_EQ(mode(), expected);
                EXPECT_EQ(state(), 0);
                expect_stopped();
            }
            // The height step of 3 is applied for each scripted contact, even for results 16 to
            // 20, where the mode does not change.
            EXPECT_EQ(y(), c.code >= 0 ? 103 : 100);
        }
    }
}

// Both ways onto a carrier, the landing of a jump and the reaction of mode 14, must store the
// carrier's address in the second record's +0x40. Mode 11 follows that link later without probing.
TEST_F(engine_04b894_test, result_10_puts_the_object_on_its_carrier_in_mode_11)
{
    for (uint8_t from_mode : {5, 14}) {
        put(from_mode, from_mode == 5 ? 2 : 1);
        end_animation();
        put_carrier(10, gx, gy);
        // These words follow x (+0x50) and y (+0x54). The mover takes them over from the carrier,
        // so that both start riding from the same fraction of a pixel.
        put_record_word(carrier_slot, 0x52, 0x1111);
        put_record_word(carrier_slot, 0x56, 0x2222);
        frame();
        EXPECT_EQ(mode(), 11);
        EXPECT_EQ(record_long(mover_part_1, 0x40), carrier_slot);
        EXPECT_EQ(record_word(mover, 0x52), 0x1111);
        EXPECT_EQ(record_word(mover, 0x56), 0x2222);
    }
}

// Two waits are checked: mode 14 for the mover's own animation, and mode 15 for that of the third
// record. Only the first half has a moving carrier, to show that riding goes on during the wait.
TEST_F(engine_04b894_test, a_landed_object_waits_for_its_animation_and_mode_15_for_its_third_records)
{
    put(14, 1);
    put_carrier(11, gx, gy, 512, 256);
    frame();
    EXPECT_EQ(mode(), 14) << "no reaction before the animation ends";
    // A motion of 512 by 256 is 2 pixels right and 1 up, so (200, 100) becomes (202, 101).
    EXPECT_EQ(record_word(mover, 0x50), 202) << "it still rides its carrier";
    EXPECT_EQ(record_word(mover, 0x54), 101);

    put(15, 1);
    script_ground(gx, gy, ground(0));
    end_animation();
    frame();
    EXPECT_EQ(mode(), 15) << "its own animation does not count";
    end_animation(mover_part_2);
    frame();
    EXPECT_EQ(mode(), 1);
}

TEST_F(engine_04b894_test, the_landed_set_up_stands_on_the_floor_and_mode_14_moves_with_a_carrier)
{
    // Both set-ups stop the object and take their own mode number as the pose, but only mode 14 is
    // carried along: x goes to 201 with it and stays at 200 with mode 15.
    for (uint8_t landed : {14, 15}) {
        put(landed, 0);
        put_record_word(mover, 0x7C, 0x300);
        put_carrier(11, gx, gy, 256, 0);
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x13), landed);
        expect_stopped();
        EXPECT_EQ(record_word(mover, 0x50), landed == 14 ? 201 : 200);
    }
    // put() has cleared the carrier of the loop above, so nothing is left to stand on and the
    // set-up goes over to the fall.
    put(14, 0);
    frame();
    EXPECT_EQ(mode(), 7) << "no floor";
}

// ---- Airborne ----

TEST_F(engine_04b894_test, a_rising_jump_probes_nothing_and_passes_through)
{
    put(5, 1);
    put_record_word(mover, 0x7C, 0x200);
    // A contact is scripted for the whole terrain, so a probe made by mistake while rising would
    // show up in the list and could land the object.
    script_ground_elsewhere(ground(0));
    motion_probe_record p = probe();
    motion_04b894_mode_5_state_1(mover, p);
    EXPECT_TRUE(probed_points().empty());
    EXPECT_EQ(state(), 1);
}

TEST_F(engine_04b894_test, the_fall_is_capped_and_a_wall_ahead_stops_the_x_speed)
{
    put(5, 1);
    // -2000 is beyond the limit of -1792 (0xF900). Reaching the limit also clears the gravity
    // word, which keeps the speed from growing again.
    put_record_word(mover, 0x7C, uint16_t(-2000));
    put_record_word(mover, 0x7E, gravity);
    put_record_word(mover, 0x78, 300);
    script_ground(ax, ay, ground(6));
    motion_probe_record p = probe();
    motion_04b894_mode_5_state_1(mover, p);
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900);
    EXPECT_EQ(record_word(mover, 0x7E), 0);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(state(), 1) << "no floor: it keeps falling";
    // The order is part of the check: the low point 37 above the mover comes first, then the
    // look-ahead, then the ground point.
    EXPECT_EQ(probed_points(), (std::vector<std::pair<int16_t, int16_t>>{{gx, 37}, {ax, ay}, {gx, gy}}));
}

// A wall result, 3 or 6, at the ground point is not decisive by itself. The step probes again 8
// lower: nothing or a floor there means the object has reached the top of the wall and lands,
// while a wall there means it is inside. The drop differs from the jump in one case, since a 6
// below does not stop it from landing.
TEST_F(engine_04b894_test, the_airborne_steps_land_stay_in_a_wall_or_take_the_slow_ground)
{
    struct row {
        const char* name;
        uint8_t mode; // 5 the jump, 6 the drop
        int ground_code, lower_code;
        bool lands;
    };
    const row rows[] = {
        {"jump on a floor", 5, 0, -1, true},        {"jump, nothing", 5, -1, -1, false},
        {"jump on result 5", 5, 5, -1, false},      {"jump in a wall", 5, 3, 3, false},
        {"jump, wall over 6", 5, 3, 6, false},      {"jump, wall over floor", 5, 6, 0, true},
        {"jump, wall over nothing", 5, 3, -1, true}, {"drop in a wall", 6, 3, 3, false},
        {"drop, wall over 6", 6, 6, 6, true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.mode, 1);
        fall();
        put_record_word(mover, 0x78, 100);
        if (c.ground_code >= 0)
            script_ground(gx, gy, ground(uint8_t(c.ground_code), 2));
        // The lower contact carries a height of 7 and the upper one 2, so the y check shows which
        // of the two was used: 102 comes from the first probe.
        if (c.lower_code >= 0)
            script_ground(gx, gy - 8, ground(uint8_t(c.lower_code), 7));
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), c.lands ? 2 : 1);
        EXPECT_EQ(y(), c.lands ? 102 : 100) << "the first ground probe's height";
        if (c.lands)
            expect_stopped();
        // Bit 6 of the third record's +0x02 is set when a jump lands. Neither the drop nor a jump
        // that stays in the air may set it.
        bool marked = (record_byte(mover_part_2, 0x02) & 0x40) != 0;
        EXPECT_EQ(marked, c.lands && c.mode == 5) << "the jump marks its third record";
    }
    // The fall reacts to result 5 only at the low point (6, 37); the same result at the ground
    // point lets a jump pass, as the row above shows.
    put(7, 1);
    script_ground(gx, 37, ground(5, 4));
    frame();
    EXPECT_EQ(mode(), 17) << "the slow ground at the low point";
    EXPECT_EQ(y(), 104);
}

// Height 15 is below the stage's fixed floor at 16, so the object is lifted to 16 and dies in mode
// 32. At exactly 16 it lands as usual, which is why both rows end with the same y.
TEST_F(engine_04b894_test, in_stage_4_a_jump_below_16_dies_on_the_ground)
{
    write_work_byte(stage_number, 4);
    for (int16_t height : {15, 16}) {
        put(5, 1);
        put_record_word(mover, 0x54, uint16_t(height));
        fall();
        script_ground(gx, gy, ground(0));
        frame();
        EXPECT_EQ(mode(), height == 15 ? 32 : 5) << height;
        EXPECT_EQ(y(), 16);
    }
}

// Angle 0 points up, 64 right, 128 down and 192 left. A jump leans 8 away from straight up and a
// drop 12, mirrored to 248 and 244 for an object facing left.
TEST_F(engine_04b894_test, the_launches_take_their_angle_speed_and_pose)
{
    struct row {
        const char* name;
        uint8_t mode, angle;
        bool raised_contact;
        uint8_t expected_angle;
        int16_t speed;
        uint8_t pose;
    };
    const row rows[] = {
        {"jump, obstacle above", 5, 64, true, 8, 1600, 5},  {"jump, free", 5, 64, false, 8, 1344, 5},
        {"jump leftward", 5, 192, false, 248, 1344, 5},     {"fixed jump", 22, 192, false, 248, 1600, 22},
        {"drop", 6, 64, false, 12, 896, 6},                  {"drop leftward", 6, 192, false, 244, 896, 6},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.mode, 0, c.angle);
        script_ground(gx, gy, ground(0, 2));
        int16_t raised_x = c.angle & 0x80 ? -ax : ax;
        // The jump probes 40 above its look-ahead point. A contact there, at (16, 50), raises the
        // launch speed from 1344 to 1600; mode 22 uses 1600 without it.
        if (c.raised_contact)
            script_ground(raised_x, ay + 40, ground(0));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(y(), 102);
        EXPECT_EQ(record_byte(mover, 0x13), c.pose);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        expect_velocity(c.expected_angle, c.speed);
    }
    // Stage 5 with the boarded flag set gives the drop a wider and faster launch, 16 at 1600
    // instead of 12 at 896.
    write_work_byte(stage_number, 5);
    write_work_byte(carrier_boarded_105856, 1);
    put(6, 0);
    script_ground(gx, gy, ground(0));
    frame();
    expect_velocity(16, 1600);
    // put() has dropped the floor, and each of the three launching modes must then fall instead of
    // starting its jump in mid-air.
    for (uint8_t launching : {5, 6, 22}) {
        put(launching, 0);
        frame();
        EXPECT_EQ(mode(), 7) << "no floor to launch from";
    }
    put(7, 0);
    // The fall starts straight down: an x speed left over from the mode before is cleared, and
    // only gravity is set.
    put_record_word(mover, 0x78, 99);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x13), 7);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
}

// ---- The step check ----

TEST_F(engine_04b894_test, the_step_check_jumps_turns_or_falls)
{
    // The decision depends on the point 72 above the look-ahead. Nothing or a result 0 there
    // leaves room for the jump, mode 5. A 3 or 6 blocks it; then a floor underfoot gives a turn
    // into mode 1, and no floor gives the fall with the direction kept.
    struct row {
        const char* name;
        uint8_t angle;
        int above_code;
        bool floor;
        uint8_t mode;
        uint8_t turned;
    };
    const row rows[] = {
        {"free", 64, -1, true, 5, 64},           {"low step", 64, 0, true, 5, 64},
        {"blocked, floor", 64, 3, true, 1, 192}, {"blocked leftward, floor", 192, 6, true, 1, 64},
        {"blocked, no floor", 64, 3, false, 7, 64},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(0, 1, c.angle);
        // expect_angles reads the three records even in rows without a turn, so the two parts need
        // the starting angle as well.
        for (uint32_t r : {mover_part_1, mover_part_2})
            put_record_byte(r, 0x26, c.angle);
        put_record_word(mover, 0x78, 55);
        motion_probe_record p = probe();
        // The step check expects a probe already mirrored for an object facing left. Scripting the
        // obstacle through p.ahead_x_offset keeps it on the mirrored side.
        if (c.angle & 0x80)
            mirror_look_ahead(p);
        if (c.above_code >= 0)
            script_ground(p.ahead_x_offset, ay + 72, ground(uint8_t(c.above_code)));
        if (c.floor)
            script_ground(gx, gy, ground(0));
        check_step_ahead_results_3_6(mover, p);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), 0);
        expect_stopped();
        expect_angles(c.turned);
    }
}

// ---- Walks ----

TEST_F(engine_04b894_test, each_walk_reacts_to_the_ground_by_its_own_table)
{
    // Mode after one frame of state 1 by the ground result (the look-ahead
    // point on a floor); 0 = stays in state 1; 'r' marks a restart of the
    // walking mode itself (state 0 again).
    struct row {
        uint8_t walk;
        std::vector<std::pair<int, uint8_t>> results;
    };
    // The same ground leads each walk elsewhere. Result 5 sends mode 1 into the drop, mode 6, but
    // the others into the fall, mode 7, and result 3 makes mode 2 jump in mode 22 where modes 0, 1
    // and 3 use 5. Where the expected mode equals the walk, as for mode 1 on result 7, the walk
    // starts over in state 0.
    const row rows[] = {
        {0, {{-1, 7}, {0, 1}, {1, 3}, {2, 4}, {3, 5}, {4, 2}, {5, 7}, {6, 5}, {7, 1}, {8, 38}, {9, 1},
             {11, 1}, {15, 1}, {16, 0}}},
        {1, {{-1, 7}, {0, 0}, {1, 3}, {2, 4}, {3, 5}, {4, 2}, {5, 6}, {6, 5}, {7, 1}, {8, 1}, {9, 1},
             {11, 0}, {12, 0}, {13, 1}, {15, 1}, {16, 0}}},
        {2, {{-1, 7}, {0, 1}, {1, 3}, {2, 4}, {3, 22}, {4, 0}, {5, 7}, {6, 22}, {8, 38}, {10, 1}, {11, 1},
             {13, 1}, {15, 1}, {16, 0}}},
        {3, {{0, 1}, {3, 5}, {4, 2}, {5, 7}, {6, 5}, {8, 38}, {9, 1}, {15, 1}, {16, 0}}},
        {4, {{0, 1}, {4, 2}, {5, 7}, {6, 5}, {8, 38}, {11, 1}, {16, 0}}},
    };
    for (const row& r : rows) {
        for (auto [code, expected] : r.results) {
            SCOPED_TRACE("mode " + std::to_string(r.walk) + " result " + std::to_string(code));
            put(r.walk, 1);
            put_record_byte(mover, 0x72, 9); // the edge turn's countdown runs, nothing turns
            // Without a floor at the look-ahead point the walk would take the edge for a drop and
            // go to mode 6 before its ground table mattered.
            script_ground(ax, ay, ground(0));
            if (code >= 0)
                script_ground(gx, gy, ground(uint8_t(code), 2));
            else if (r.walk >= 3)
                continue; // the slopes re-probe lower; tested on their own
            frame();
            if (expected == 0) {
                EXPECT_EQ(mode(), r.walk);
                EXPECT_EQ(state(), 1);
            } else {
                EXPECT_EQ(mode(), expected);
                EXPECT_EQ(state(), 0);
            }
            // The contact's height of 2 moves modes 1 to 4 to 102, while mode 0 stays at 100.
            bool adjusted = code >= 0 && r.walk != 0;
            EXPECT_EQ(y(), adjusted ? 102 : 100) << "the default mode keeps its y word";
        }
    }
}

TEST_F(engine_04b894_test, the_walks_drop_at_an_edge_and_take_a_step_ahead)
{
    for (uint8_t walk : {0, 1, 2}) {
        SCOPED_TRACE(walk);
        put(walk, 1);
        // There is a floor underfoot but none at the look-ahead point, which makes this an edge.
        script_ground(gx, gy, ground(0));
        frame();
        EXPECT_EQ(mode(), 6) << "nothing ahead: a drop";
        put(walk, 1);
        // The look-ahead contact decides alone here, with no ground scripted under the mover. Its
        // height of 5 is applied in mode 0 too, although that mode ignores the height of the
        // ground below it.
        script_ground(ax, ay, ground(3, 5));
        frame();
        EXPECT_EQ(mode(), walk == 2 ? 22 : 5) << "a free step: the jump";
        EXPECT_EQ(y(), 105);
    }
    // Mode 2 turns at a high step and walks on in mode 2.
    put(2, 1);
    script_ground(ax, ay, ground(6));
    // The obstacle 72 above the look-ahead blocks the jump, and the floor underfoot allows a turn.
    // The turn takes 64 to 192 but returns to mode 2, not to mode 1 as in the direct step check.
    script_ground(ax, ay + 72, ground(3));
    script_ground(gx, gy, ground(0));
    frame();
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(state(), 0);
    expect_angles(192);
}

// Each walk has one carrier result it boards, 10 for mode 1 and 12 for mode 2. The other's carrier
// only starts mode 1 and must not leave a link behind.
TEST_F(engine_04b894_test, mode_1_rides_on_result_10_and_mode_2_on_result_12)
{
    struct row {
        uint8_t walk, kind, mode;
    };
    for (const row& c : {row{1, 10, 11}, row{2, 10, 1}, row{2, 12, 11}, row{1, 12, 1}}) {
        SCOPED_TRACE(std::to_string(c.walk) + "/" + std::to_string(c.kind));
        put(c.walk, 1);
        put_record_byte(mover, 0x72, 9);
        script_ground(ax, ay, ground(0));
        put_carrier(c.kind, gx, gy);
        // A row that boards leaves the carrier's address in this link, so it is cleared before the
        // next row checks for 0.
        put_record_long(mover_part_1, 0x40, 0);
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(record_long(mover_part_1, 0x40), c.mode == 11 ? carrier_slot : 0);
    }
}

TEST_F(engine_04b894_test, the_slope_walks_by_their_direction)
{
    // Result 1 and 2 by direction: the other slope mode, or the edge turn
    // (which leaves the walk in state 1 here).
    struct row {
        uint8_t walk, angle;
        uint8_t code;
        uint8_t mode;
    };
    // The outcome depends on direction and result, not on the walk the object is in. Facing 192,
    // result 1 gives mode 4 and result 2 mode 3; facing 64 it is the reverse. When the object is
    // already in that mode, it stays in state 1 and only the edge turn runs.
    const row rows[] = {
        {3, 192, 1, 4}, {3, 64, 1, 3}, {3, 192, 2, 3}, {3, 64, 2, 4},
        {4, 192, 1, 4}, {4, 64, 1, 3}, {4, 192, 2, 3}, {4, 64, 2, 4},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.walk) + " angle " + std::to_string(c.angle) + " result " +
                     std::to_string(c.code));
        put(c.walk, 1, c.angle);
        put_record_byte(mover, 0x72, 9);
        script_ground(gx, gy, ground(c.code));
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), c.mode == c.walk ? 1 : 0);
    }
    // Result 3: mode 3 jumps, mode 4 runs the step check (blocked above: a turn).
    for (uint8_t walk : {3, 4}) {
        put(walk, 1);
        script_ground(gx, gy, ground(3));
        // The jump is blocked above for both walks. Mode 3 jumps all the same because it makes no
        // step check on this result, while mode 4 makes one and turns.
        script_ground(ax, ay + 72, ground(3));
        frame();
        EXPECT_EQ(mode(), walk == 3 ? 5 : 1);
    }
    // A step ahead runs the step check at once.
    put(3, 1);
    script_ground(ax, ay, ground(3));
    frame();
    EXPECT_EQ(mode(), 5);
    // The last probe at (16, 82) shows that the step check ran in the same frame.
    EXPECT_EQ(probed_points().back(), std::make_pair(ax, int16_t(ay + 72)));
}

// On a slope the ground can fall away by a few pixels between frames, so a miss is followed by a
// second probe 8 lower. A hit there moves the object down by 8 and then up by the contact's
// height, 100 - 8 + 3 = 95. When both miss, the fall begins from the unchanged y.
TEST_F(engine_04b894_test, a_slope_walker_without_ground_tries_8_lower)
{
    put(4, 1);
    script_ground(gx, gy - 8, ground(0, 3));
    frame();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(y(), 100 - 8 + 3);
    put(3, 1);
    frame();
    EXPECT_EQ(mode(), 7);
    EXPECT_EQ(y(), 100);
}

TEST_F(engine_04b894_test, the_walks_launch_along_their_angle)
{
    struct row {
        uint8_t walk, angle, launch;
    };
    // Modes 1 and 2 move along their facing. Mode 3 tilts it halfway to up (64 to 32, 192 to 224)
    // and mode 4 halfway to down (64 to 96, 192 to 160).
    for (const row& c : {row{1, 192, 192}, row{2, 64, 64}, row{3, 64, 32}, row{3, 192, 224}, row{4, 64, 96},
                         row{4, 192, 160}}) {
        SCOPED_TRACE(std::to_string(c.walk) + "/" + std::to_string(c.angle));
        put(c.walk, 0, c.angle);
        // The walks take their speed from +0x76, so an odd value such as 700 proves that no
        // built-in speed is used.
        put_record_word(mover, 0x76, 700);
        script_ground(gx, gy, ground(0, 1));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x13), c.walk);
        EXPECT_EQ(y(), 101);
        expect_velocity(c.launch, 700);
    }
    put(0, 0);
    // The low byte's upper nibble becomes the countdown: 0xF3 >> 4 is 15, plus 1 makes 16.
    script_randoms({0x00F3});
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x72), 0x0F + 1);
    EXPECT_TRUE(probed_points().size() == 1) << "only the draw step probes";
}

TEST_F(engine_04b894_test, the_vertical_moves_stop_at_their_floor_or_count_down_to_mode_27)
{
    for (uint8_t move : {12, 13}) {
        put(move, 0, 64);
        // The countdown is the drawn nibble plus 24: 0x30 >> 4 is 3, giving 27. Mode 12 moves up
        // and mode 13 down, and both write the angle into +0x26 and +0x27.
        script_randoms({0x0030});
        frame();
        EXPECT_EQ(record_byte(mover, 0x26), move == 12 ? 0 : 128);
        EXPECT_EQ(record_byte(mover, 0x27), move == 12 ? 0 : 128);
        expect_velocity(move == 12 ? 0 : 128, 320);
        EXPECT_EQ(record_byte(mover, 0x72), 3 + 24);
    }
    put(12, 1);
    // Moving up, the object stops at a contact 32 above and leaps in mode 16; the move down in the
    // next loop stops at one 112 below and drops in mode 6.
    script_ground(gx, 32, ground(0));
    frame();
    EXPECT_EQ(mode(), 16);
    // The drop turns towards the middle of the screen, which lies at x 256: from 255 it faces
    // right, from 256 left.
    for (int16_t x : {255, 256}) {
        put(13, 1);
        put_record_word(mover, 0x50, uint16_t(x));
        script_ground(gx, -112, ground(0));
        frame();
        EXPECT_EQ(mode(), 6);
        expect_angles(x == 255 ? 64 : 192);
    }
    struct row {
        uint8_t count;
        bool inside;
        uint8_t mode, left;
    };
    // Counts 0 and 1 both end the move at once with 0 left, so a count of 0 does not wrap round.
    // Outside the rectangle the countdown stands still, and the 1 is kept.
    for (const row& c : {row{0, true, 27, 0}, row{1, true, 27, 0}, row{5, true, 12, 4}, row{1, false, 12, 1}}) {
        put(12, 1);
        put_record_byte(mover, 0x72, c.count);
        if (!c.inside)
            put_record_word(mover, 0x50, 1200);
        frame();
        EXPECT_EQ(mode(), c.mode) << int(c.count);
        EXPECT_EQ(record_byte(mover, 0x72), c.left);
    }
}

// ---- The screen-edge turn ----

TEST_F(engine_04b894_test, the_edge_turn_by_the_margins)
{
    struct row {
        uint16_t margin; // left and right alike
        int16_t x;
        uint8_t turned; // 0 = no turn
    };
    // Without margins the object may walk from 80 to 431, and the first pixel beyond either limit
    // turns it inward. An x of -1 is treated as the right edge, not the left, and gives 192.
    std::vector<row> rows = {{0, 79, 64}, {0, 80, 0}, {0, 431, 0}, {0, 432, 192}, {0, -1, 192}};
#if !DUSTMOOR_ARCADE
    // A margin of 55 widens the range to 80 - 55 = 25 and 431 + 55 = 486. The switch from left
    // edge to right edge moves along with it: -55 still turns right, -56 turns left.
    for (row r : {row{55, 24, 64}, row{55, 25, 0}, row{55, 486, 0}, row{55, 487, 192}, row{55, -56, 192},
                  row{55, -55, 64}})
        rows.push_back(r);
#endif
    write_work_byte(wave_flag_10432b, 1);
    write_work_byte(carrier_boarded_105856, 1); // no countdown to mode 24
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.margin) + " x " + std::to_string(c.x));
#if !DUSTMOOR_ARCADE
        wide_left_margin = wide_right_margin = c.margin;
#endif
        // Angle 128 faces neither side, so a turn to 64 or 192 is visible in each row and no row
        // is skipped for already facing inward.
        put(1, 1, 128);
        put_record_word(mover, 0x50, uint16_t(c.x));
        turn_back_at_screen_edge_04b894(mover);
        EXPECT_EQ(state(), c.turned ? 0 : 1);
        if (c.turned) {
            expect_angles(c.turned);
        } else {
            EXPECT_EQ(record_byte(mover, 0x26), 128);
        }
    }
    put(1, 1, 64);
    put_record_word(mover, 0x50, 10);
    turn_back_at_screen_edge_04b894(mover);
    EXPECT_EQ(state(), 1) << "already facing inward";
    // This places the object where it would turn, at x 10 and not facing inward, so only the flag
    // can be what holds it back.
    write_work_byte(object_flag_104318, 1);
    put(1, 1, 128);
    put_record_word(mover, 0x50, 10);
    turn_back_at_screen_edge_04b894(mover);
    EXPECT_EQ(state(), 1) << "the object flag stops the turn";
}

// At x 200 the object is far from both edges, so no turn hides the countdown. Counts 0 and 1 both
// start the shooter mode with 0 left, and 5 only drops to 4.
TEST_F(engine_04b894_test, inside_the_rectangle_the_edge_turn_counts_down_to_mode_24)
{
    struct row {
        uint8_t count, mode, left;
    };
    for (const row& c : {row{0, 24, 0}, row{1, 24, 0}, row{5, 1, 4}}) {
        put(1, 1);
        put_record_byte(mover, 0x72, c.count);
        turn_back_at_screen_edge_04b894(mover);
        EXPECT_EQ(mode(), c.mode) << int(c.count);
        EXPECT_EQ(record_byte(mover, 0x72), c.left);
    }
    write_work_byte(carrier_boarded_105856, 1);
    put(1, 1);
    turn_back_at_screen_edge_04b894(mover);
    EXPECT_EQ(mode(), 1) << "0x105856 set: no countdown";
    EXPECT_EQ(state(), 1);
}

// ---- Shooters ----

TEST_F(engine_04b894_test, one_volley_of_mode_24_through_the_sub_states)
{
    put(24, 0);
    script_ground_elsewhere(ground(0));
    // Starts nonzero so that the clearing done by the arming frame can be seen.
    put_record_word(mover, 0x36, 0xFFFF);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x13), 24);
    frame(); // arms
    EXPECT_EQ(record_long(mover, 0x48), 0x015800u);
    EXPECT_EQ(record_word(mover, 0x36), 0);
    EXPECT_EQ(record_byte(mover, 0x74), first_shots);
    EXPECT_EQ(sub(), 1);
    frame();
    EXPECT_EQ(sub(), 1) << "waits for the animation";
    aim_script = {2, 80};
    end_animation();
    frame();
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(record_byte(mover, 0x12), 2);
    EXPECT_EQ(record_byte(mover, 0x74), first_shots - 1);
    frame(); // the aim turns it
    expect_angles(80);
    EXPECT_EQ(record_byte(mover, 0x13), 25);
    EXPECT_EQ(record_byte(mover, 0x74), first_shots - 2);
    EXPECT_EQ(sub(), 1);
    end_animation();
    frame();
    EXPECT_EQ(record_byte(mover, 0x74), 0);
    // Pose 25 is written together with a turn. The object already faces 80, so clearing the pose
    // first shows that the last aim does not write it again.
    put_record_byte(mover, 0x13, 0);
    frame(); // the count's last aim, inside: fire
    EXPECT_EQ(record_byte(mover, 0x13), 0) << "no turn: no pose";
    EXPECT_EQ(sub(), 3);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(record_byte(mover, 0x39), 0x10) << "the fire request";
    frame();
    EXPECT_EQ(sub(), 4) << "no shot reported yet";
    // Bit 0 reports a fired shot, and bit 4 still set means that the runner has more. The shooter
    // then takes both bits away, loads the shorter further count of 2 and aims again.
    put_record_byte(mover, 0x39, 0x11); // a shot, more to come
    frame();
    EXPECT_EQ(record_byte(mover, 0x13), 26);
    EXPECT_EQ(record_byte(mover, 0x39), 0);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(record_byte(mover, 0x72), 16);
    EXPECT_EQ(record_byte(mover, 0x74), further_shots);
    // Goes straight back to the wait for a report instead of repeating the aiming. With bit 4
    // clear, the same report now ends the attack.
    put_record_byte(mover, 0x75, 4);
    put_record_byte(mover, 0x39, 0x01); // the last shot
    frame();
    EXPECT_EQ(sub(), 5);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 6);
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(sub(), 0);
}

TEST_F(engine_04b894_test, the_shooter_flags_and_the_last_aim)
{
    put(24, 1);
    script_ground_elsewhere(ground(0));
    put_record_byte(mover, 0x75, 4);
    put_record_byte(mover, 0x13, 7);
    // Bit 1 breaks the attack off even while a shot is reported in bit 0. The handler clears bit 1
    // alone and goes to state 2 without a new pose.
    put_record_byte(mover, 0x39, 0x03);
    frame();
    EXPECT_EQ(state(), 2) << "broken off";
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(record_byte(mover, 0x39), 0x01) << "only bit 1 is taken";
    EXPECT_EQ(record_byte(mover, 0x13), 7);

    // With a count of 1 this is the last aim. Inside the rectangle it leads on to the shot,
    // outside the attack ends without one.
    for (bool inside : {true, false}) {
        put(24, 1);
        script_ground_elsewhere(ground(0));
        if (!inside)
            put_record_word(mover, 0x50, 1200);
        put_record_byte(mover, 0x75, 2);
        put_record_byte(mover, 0x74, 1);
        frame();
        EXPECT_EQ(state(), inside ? 1 : 2);
        EXPECT_EQ(sub(), inside ? 3 : 0);
    }

    put(24, 1);
    script_ground_elsewhere(ground(0));
    put_record_byte(mover, 0x75, 1);
    put_record_byte(mover, 0x74, 5);
    end_animation();
    // Player number 0 keeps the shooter from aiming, yet each of the two frames still takes one
    // off the count, 5 to 3. The attack therefore cannot wait for ever for a player.
    aim_script.nearest_player = 0;
    frame();
    frame();
    EXPECT_EQ(sub(), 1) << "no live player";
    EXPECT_EQ(record_byte(mover, 0x74), 3) << "a shot off the count every frame";
}

// An object with 0x31 in +0x20 has a fourth record at +0x180 that must turn with the other three.
// While it shoots, 128 becomes 112 in +0x26, but +0x27 keeps 128, and that direction is what
// brings it back to the downward move, mode 13.
TEST_F(engine_04b894_test, a_type_31_shooter_turns_four_records_and_arms_its_own_record)
{
    put(27, 0, 128);
    put_record_byte(mover, 0x20, 0x31);
    frame();
    EXPECT_EQ(record_byte(mover, 0x27), 128);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(mover + 0x80 * k, 0x26), 112) << k;
    frame();
    EXPECT_EQ(record_long(mover, 0x48), 0x015870u);
    // Skips the attack itself and starts at the state that returns to the earlier move and
    // restores the angle in all four records.
    put_record_byte(mover, 0x73, 2);
    frame();
    EXPECT_EQ(mode(), 13) << "back to the move it came from";
    EXPECT_EQ(record_byte(mover + 0x180, 0x26), 128);
}

// The first wait is a single frame, so the object shoots almost at once; later waits come from the
// difficulty table. State 3 is set by hand to stand for the end of the first attack.
TEST_F(engine_04b894_test, mode_10_waits_inside_the_rectangle_then_shoots_again)
{
    put(10, 0);
    script_ground(gx, gy, ground(0, 1));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x74), 1);
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(mover, 0x13), 24);
    put_record_byte(mover, 0x73, 3);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x74), stand_wait);
    EXPECT_EQ(record_byte(mover, 0x13), 10);
    put_record_word(mover, 0x50, 1200);
    frame();
    EXPECT_EQ(record_byte(mover, 0x74), stand_wait) << "outside the count does not run";
    put_record_word(mover, 0x50, 200);
    // The byte is lowered before it is tested, so 0 becomes 255 in the first frame. After 255
    // frames 1 is left, and the 256th brings it to 0 and starts the attack. The frame spent
    // outside is not among them.
    for (int k = 0; k < 255; ++k)
        frame();
    EXPECT_EQ(state(), 1) << "a wait byte of 0 counts 256 frames";
    frame();
    EXPECT_EQ(state(), 2);
}

TEST_F(engine_04b894_test, mode_11_rides_every_frame_and_modes_20_21_only_on_results_11_and_12)
{
    put(11, 1);
    put_record_byte(mover, 0x75, 9);
    // The carrier is far from the ground point, so the ride can only come from the link in the
    // second record. The motion of 256 by -512 takes (200, 100) to (201, 98).
    put_carrier(0, 500, 500, 256, -512);
    put_record_long(mover_part_1, 0x40, carrier_slot);
    frame();
    EXPECT_EQ(record_word(mover, 0x50), 201);
    EXPECT_EQ(record_word(mover, 0x54), 98);
    EXPECT_TRUE(probed_points().empty());

    struct row {
        uint8_t mode;
        int code;
        uint8_t levels, layer;
        bool moves;
    };
    // Mode 20 rides on result 11 and mode 21 on 12. A match replaces bits 4 and 5 of +0x03 and the
    // layer in +0x06; otherwise the starting 0x31 and 0x77 must survive. The low bit of +0x03 is
    // kept either way, so mode 20 on result 11 ends with 0x21.
    for (const row& c : {row{20, 11, 0x20, 0x08, true}, row{21, 12, 0x10, 0x20, true}, row{20, 10, 0x30, 0x77, false},
                         row{20, -1, 0x30, 0x77, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.code));
        put(c.mode, 1);
        put_record_byte(mover, 0x75, 9);
        for (uint32_t r : {mover, mover_part_1, mover_part_2}) {
            put_record_byte(r, 0x03, 0x31);
            put_record_byte(r, 0x06, 0x77);
        }
        if (c.code >= 0)
            put_carrier(uint8_t(c.code), gx, gy, 512, 0);
        frame();
        EXPECT_EQ(record_word(mover, 0x50), c.moves ? 202 : 200);
        for (uint32_t r : {mover, mover_part_1, mover_part_2}) {
            EXPECT_EQ(record_byte(r, 0x03), uint8_t(0x01 | c.levels));
            EXPECT_EQ(record_byte(r, 0x06), c.layer);
        }
    }
}

TEST_F(engine_04b894_test, the_rider_sets_up_then_arms_only_inside_and_mode_21_walks_off)
{
    put(11, 0);
    put_record_byte(mover, 0x02, 0x21);
    // Bit 5 of +0x02 follows bit 6 of +0x03. With that bit clear, 0x21 becomes 0x01.
    put_record_byte(mover, 0x03, 0x00);
    put_record_long(mover_part_1, 0x40, 0);
    frame();
    EXPECT_EQ(record_byte(mover, 0x02), 0x01) << "the layer bit from +0x03 bit 6";
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x13), 24);
    put_record_word(mover, 0x50, 1200);
    frame();
    EXPECT_EQ(sub(), 0) << "outside: no arming";
    put_record_word(mover, 0x50, 200);
    frame();
    EXPECT_EQ(sub(), 1);

    // Leaving mode 21 brings 0xC8 back to the plain left direction 0xC0, because the walk moves
    // along this angle. Clearing the word at +0x74 resets the count and the sub-state together, so
    // the next attack starts from its arming step.
    put(21, 2, 0xC8);
    put_record_word(mover, 0x74, 0x1234);
    script_randoms({0x00F0});
    frame();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    expect_angles(0xC0);
    EXPECT_EQ(record_byte(mover, 0x72), (0xF0 >> 2) + 64);
    EXPECT_EQ(record_word(mover, 0x74), 0);
}

TEST_F(engine_04b894_test, mode_24_walks_on_by_the_ground_after_its_attack)
{
    struct row {
        int code;
        uint8_t mode;
    };
    // Results 16 and 255 keep the object in mode 24. Others choose by the ground: 5 the slow
    // ground in mode 17, 6 the jump, 8 mode 38, and no contact the fall.
    for (const row& c : {row{-1, 7}, row{0, 1}, row{5, 17}, row{6, 5}, row{10, 1}, row{8, 38}, row{16, 24}, row{7, 1},
                         row{9, 1}, row{15, 1}, row{255, 24}}) {
        put(24, 2, 0xC8);
        put_record_byte(mover, 0x54, 0);
        if (c.code >= 0)
            script_ground(gx, gy, ground(uint8_t(c.code), 5));
        script_randoms({0x0040});
        frame();
        EXPECT_EQ(mode(), c.mode) << c.code;
        // The drawn 0x40 is divided by 4 and 32 is added, so the next countdown starts at 48. It
        // is set even when the mode does not change.
        EXPECT_EQ(record_byte(mover, 0x72), 16 + 32);
        EXPECT_EQ(y(), 100) << "no height step";
        if (c.code >= 0)
            expect_angles(0xC0);
    }
}

// ---- The leap and the random-aim attack ----

TEST_F(engine_04b894_test, the_leap_turns_inward_rises_through_and_lands_by_the_table)
{
    // The leap turns towards the middle at x 256 and puts the three records on layer 0x40. The
    // loop's last object, at x 256, is the one that goes on to jump.
    for (int16_t x : {255, 256}) {
        put(16, 0, 0);
        put_record_word(mover, 0x50, uint16_t(x));
        frame();
        expect_angles(x == 255 ? 64 : 192);
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            EXPECT_EQ(record_byte(r, 0x06), 0x40);
    }
    frame();
    EXPECT_EQ(state(), 1) << "waits for the animation";
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    expect_velocity(0, 1600);
    // The floor is in reach from the start of the leap, but it must be ignored until the y speed
    // turns negative. Only then does its height of 4 put the object at 104.
    script_ground(gx, gy, ground(0, 4));
    frame();
    EXPECT_EQ(state(), 2) << "rising: no floor";
    fall();
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(y(), 104);
    expect_stopped();
    EXPECT_EQ(record_byte(mover_part_2, 0x06), 0x20);
}

TEST_F(engine_04b894_test, the_random_aim_attack_holds_aims_and_fires)
{
    put(30, 0, 192);
    script_ground(gx, gy, ground(0));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x13), 10);
    frame();
    EXPECT_EQ(record_long(mover, 0x48), 0x015838u);
    EXPECT_EQ(record_byte(mover, 0x74), first_hold);
    EXPECT_EQ(record_byte(mover, 0x13), 30);
    end_animation();
    // Of the drawn word the low three bits choose the aim: 0x0B & 7 is 3, the angle 40. An object
    // facing left mirrors it to 256 - 40 = 216.
    script_randoms({0x000B});
    frame();
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(record_byte(mover, 0x28), uint8_t(256 - aim_angles[3])) << "mirrored leftward";
    expect_angles(uint8_t(256 - aim_angles[3]));
    EXPECT_EQ(record_byte(mover, 0x13), 31);
    // The hold is 4, so three more frames stay in sub-state 2 and the fourth moves on.
    for (int k = 1; k < first_hold; ++k)
        frame();
    EXPECT_EQ(sub(), 2);
    frame();
    EXPECT_EQ(sub(), 3);
    end_animation();
    frame();
    // A shot with more to come leads through sub-state 7 and its own animation back to 1, now with
    // the further hold of 6, instead of straight into the next aim.
    put_record_byte(mover, 0x39, 0x11);
    frame();
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(record_byte(mover, 0x13), 11);
    EXPECT_EQ(record_byte(mover, 0x74), further_hold);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(record_byte(mover, 0x13), 30);

    put(30, 1);
    // Arming outside the rectangle ignores the difficulty table and holds for one frame. State 2
    // then starts the attack over from sub-state 0, so this mode repeats.
    put_record_word(mover, 0x50, 1200);
    frame();
    EXPECT_EQ(record_byte(mover, 0x74), 1) << "armed outside: a hold of one frame";
    put_record_byte(mover, 0x73, 2);
    put_record_byte(mover, 0x75, 5);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(sub(), 0);
}

// ---- Deaths ----

TEST_F(engine_04b894_test, the_hit_reaction_hands_over_in_its_order)
{
    struct row {
        const char* name;
        uint16_t index;
        uint8_t stage, status, kind;
        uint8_t mode, state;
        std::vector<uint8_t> sounds;
    };
    // The first matching condition wins. Index 21 or 22 goes to mode 40 even with the layer bit
    // and kind 3 set. Next comes bit 5 of +0x02 with mode 42, except in stage 4, where the object
    // dies in place. Kinds 3 and 5 then choose modes 34 and 36, and the remaining kind shown stays
    // in mode 32.
    const row rows[] = {
        {"program 21", 21, 4, 0x21, 3, 40, 0, {}},
        {"program 22", 22, 0, 0x01, 0, 40, 0, {}},
        {"layer bit", 5, 0, 0x21, 3, 42, 0, {}},
        {"layer bit in stage 4", 5, 4, 0x21, 0, 32, 1, {6}},
        {"kind 3", 5, 0, 0x01, 3, 34, 0, {}},
        {"kind 5", 5, 0, 0x01, 5, 36, 0, {6}},
        {"kind 1", 5, 0, 0x01, 1, 32, 1, {6}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        write_work_byte(stage_number, c.stage);
        put(32, 0);
        put_record_byte(mover, 0x02, c.status);
        put_record_word(mover, 0x22, c.index);
        put_record_byte(mover, 0x6F, c.kind);
        // The sounds are compared as a whole list, so one left from the row before would fail the
        // next.
        clear_queues();
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(queued_sounds(), c.sounds);
        if (c.state == 1) {
            EXPECT_EQ(record_byte(mover, 0x13), 32);
        }
    }
}

TEST_F(engine_04b894_test, the_knock_back_draws_its_pass_through_only_on_a_floor)
{
    struct row {
        int random; // -1: no floor
        uint16_t marks;
        uint8_t sub, mark;
    };
    // A draw of 96 or more allows the pass-through, but only a floor marked 0x400 turns it on with
    // sub-state 4. On an unmarked floor the mark is written and the sub-state stays 0. A draw of
    // 95, or no floor at all, leaves the 0xEE in place.
    for (const row& c : {row{95, 0x400, 0, 0xEE}, row{96, 0x400, 4, 4}, row{96, 0, 0, 4}, row{-1, 0x400, 0, 0xEE}}) {
        SCOPED_TRACE(c.random);
        put(36, 0);
        put_record_byte(mover, 0x02, 0x09);
        put_record_byte(mover, 0x2B, 1);
        // Bit 7 of +0x6F chooses the direction of the knock-back, 64 when set and 192 when clear.
        put_record_byte(mover, 0x6F, c.random == 95 ? 0x80 : 0x00);
        put_record_byte(mover, 0x74, 0xEE);
        put_record_byte(mover, 0x75, 9);
        if (c.random >= 0)
            script_ground(gx, gy, ground(0, 0, c.marks));
        script_randoms({uint16_t(c.random < 0 ? 0 : c.random)});
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x02), 0x01);
        EXPECT_EQ(record_byte(mover, 0x2B), 0);
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(record_byte(mover, 0x74), c.mark) << "(100 - 24) >> 4";
        // Without a floor no random number may be taken, since an extra draw would shift the ones
        // that follow.
        EXPECT_EQ(motion_terrain.random_registers.size(), c.random < 0 ? 0u : 1u);
        expect_angles(c.random == 95 ? 64 : 192);
        EXPECT_EQ(record_byte(mover, 0x13), 36);
        EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);
    }
}

TEST_F(engine_04b894_test, the_flight_passes_through_down_to_its_mark_and_bounces)
{
    struct row {
        const char* name;
        uint8_t mode;
        int16_t height;
        uint8_t sub;
        uint16_t marks;
        uint8_t code;
        bool bounces;
        uint8_t pose;
    };
    // In sub-state 4 the object ignores floors until y >> 4 is below the mark of 5: 96 gives 6 and
    // falls on, 79 gives 4 and bounces. A floor marked 0x400 is passed even then, but it stops an
    // object in sub-state 0. Results 5 and 9 never bounce here, and result 4 gives both modes pose
    // 33.
    const row rows[] = {
        {"above the mark", 32, 96, 4, 0, 0, false, 0},
        {"below the mark", 32, 79, 4, 0, 0, true, 0},
        {"below, marked floor", 32, 79, 4, 0x400, 0, false, 0},
        {"no pass-through", 32, 96, 0, 0x400, 0, true, 0},
        {"on result 4", 32, 96, 0, 0, 4, true, 33},
        {"36 on result 0", 36, 96, 0, 0, 0, true, 37},
        {"36 on result 4", 36, 96, 0, 0, 4, true, 33},
        {"on a carrier", 32, 96, 0, 0, 11, true, 0},
        {"on result 5", 32, 96, 0, 0, 5, false, 0},
        {"on result 9", 36, 96, 0, 0, 9, false, 0},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.mode, 2);
        put_record_word(mover, 0x54, uint16_t(c.height));
        put_record_byte(mover, 0x74, 5); // the mark: y >> 4 below 5
        put_record_byte(mover, 0x75, c.sub);
        fall();
        script_ground(gx, -16, ground(c.code, 2, c.marks));
        frame();
        EXPECT_EQ(state(), c.bounces ? 3 : 2);
        EXPECT_EQ(record_byte(mover, 0x13), c.pose);
        // The bounce goes straight up at 576 and sets gravity again; the floor's height of 2 is
        // added to y first.
        if (c.bounces) {
            EXPECT_EQ(y(), c.height + 2);
            expect_velocity(0, 576);
            EXPECT_EQ(record_word(mover, 0x7E), gravity);
        }
    }
}

TEST_F(engine_04b894_test, a_wall_under_the_flight_and_the_stage_floors)
{
    struct row {
        const char* name;
        uint8_t mode, stage;
        uint16_t scroll;
        int16_t height;
        int lower;
        uint8_t state;
        int16_t y_after;
    };
    // A wall bounces the object only if the point 8 lower is not a wall as well. In stage 5, from
    // scroll 2528 on, mode 32 falls through the wall even when a floor is below; mode 36 has no
    // such rule. The fixed floor of stage 4 lifts mode 32 from 15 to 16 but does not stop the
    // flight of mode 36.
    const row rows[] = {
        {"wall over floor", 32, 0, 0, 96, 0, 3, 98},
        {"wall over wall", 32, 0, 0, 96, 6, 2, 96},
        {"deep walls of stage 5", 32, 5, 2528, 96, 0, 2, 96},
        {"stage 5 before the deep walls", 32, 5, 2527, 96, 0, 3, 98},
        {"36 in the deep walls", 36, 5, 2528, 96, 0, 3, 98},
        {"stage 4 floor", 32, 4, 0, 15, -1, 3, 16},
        {"no floor for 36", 36, 4, 0, 15, -1, 2, 15},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        write_work_byte(stage_number, c.stage);
        write_work_word(map_scroll_x, c.scroll);
        put(c.mode, 2);
        put_record_word(mover, 0x54, uint16_t(c.height));
        put_record_word(mover, 0x78, 77);
        fall();
        if (c.lower >= 0) {
            script_ground(gx, -16, ground(3, 2));
            script_ground(gx, -24, ground(uint8_t(c.lower)));
        }
        frame();
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(y(), c.y_after);
    }
    // The hops of state 3 stop at the stage-4 floor for both pairs.
    write_work_byte(stage_number, 4);
    // Mode 36 is not held by the stage floor in flight, but its hops are. They end at 16 and start
    // the blink with a count of 63.
    put(36, 3);
    put_record_word(mover, 0x54, 10);
    fall();
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(y(), 16);
    EXPECT_EQ(record_word(mover, 0x74), 63);
    expect_stopped();
}

TEST_F(engine_04b894_test, the_blink_out_runs_64_frames_by_the_pattern_then_frees_the_record)
{
    put(32, 4);
    put_record_byte(mover, 0x02, 0x41);
    put_record_byte(mover_part_1, 0x02, 0x41);
    put_record_word(mover, 0x74, 63);
    for (int count = 63; count >= 0; --count) {
        SCOPED_TRACE(count);
        frame();
        // The bit is read before the count goes down, so the first frame uses count 63 and the
        // last count 0, 64 frames in all.
        bool bit = (blink_pattern[count >> 4] >> (count & 15)) & 1;
        EXPECT_EQ((record_byte(mover_part_1, 0x02) & 0x80) != 0, bit);
        // In the last frame the mover's record is already freed, so the bit can only be checked on
        // its second record.
        if (count > 0) {
            EXPECT_EQ((record_byte(mover, 0x02) & 0x80) != 0, bit);
            EXPECT_EQ(record_word(mover, 0x74), uint16_t(count - 1));
        }
    }
    EXPECT_EQ(record_byte(mover, 0x02), 0) << "freed in the 64th frame";
    EXPECT_EQ(record_byte(mover, 0x03), 0);
    EXPECT_EQ(record_word(mover, 0x60), 0);
}

// Covers three starts: on a floor, on a carrier, and in the air. Each put() clears the call log,
// so the score count of 1 holds for each start by itself and the later landing must not award it
// again.
TEST_F(engine_04b894_test, the_knock_down_lands_scores_sounds_and_blinks)
{
    put(34, 0);
    put_record_byte(mover, 0x02, 0x09);
    script_ground(gx, gy, ground(0, 3));
    frame();
    EXPECT_EQ(state(), 2) << "on the floor: no fall";
    EXPECT_EQ(y(), 103);
    EXPECT_EQ(record_byte(mover, 0x02), 0x01);
    EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);

    put(34, 0);
    // Result 11 moves the object with its carrier, x 200 to 201, where an ordinary floor would
    // change its height.
    put_carrier(11, gx, gy, 256, 0);
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(y(), 100) << "result 11: no height step";
    EXPECT_EQ(record_word(mover, 0x50), 201);

    put(34, 0);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
    EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);
    frame();
    EXPECT_EQ(state(), 1) << "not falling yet";
    // The object does not look for the floor until its speed is negative, so the frame before this
    // stays in state 1.
    fall();
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(y(), 102);
    // Emptied just before the impact frame, so the list must hold sound 32 alone.
    clear_queues();
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(mover, 0x13), 34);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{32});
    frame();
    EXPECT_EQ(state(), 3);
    end_animation();
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(mover, 0x74), 63);
    // The count is a word at +0x74, and its low byte is the sub-state byte +0x75. State 4 must
    // therefore not use the sub-state for anything else.
    EXPECT_EQ(sub(), 63) << "the word covers the sub-state";
}

// ---- On the object loop ----

TEST(engine_04b894_frames, a_shooter_on_the_object_loop_fires_through_the_attack_runner_then_walks_on)
{
    synthetic_program program = object_program_data();
    put_engine_probe(program, engine_04b894, probe_04b894);
    put_engine_04b894_data(program);
    put_motion_program(program, 4, engine_04b894.command);
    start_type_frames(program);
    write_work_byte(difficulty_rank, 1);
    put_motion_object(mover, 4, 24);
    forget_handler_calls();
    forget_motion_terrain();
    script_ground_elsewhere(ground(0));
    aim_script = {};
    // Two shots cover both reports: the first leaves bit 4 set and sends the shooter back to aim,
    // the second clears it and ends the attack.
    attack_runner = {2, 0};
    // An animation end is planned for each frame, so no wait for one can hold the sequence up.
    for (uint32_t frame = 1; frame <= 100; ++frame)
        end_animation_at(mover, frame);
    uint32_t frames = 0;
    bool shot_pose = false;
    // The limit of 100 frames ends the loop if the shooter never leaves mode 24; the mode check
    // below then fails and reports the count.
    while (record_byte(mover, 0x2A) == 24 && frames < 100) {
        run_type_frames(1);
        ++frames;
        // Pose 26 can be replaced by a later one before the loop ends, so seeing it once is
        // remembered.
        shot_pose = shot_pose || record_byte(mover, 0x13) == 26;
    }
    EXPECT_EQ(record_byte(mover, 0x2A), 1) << "after " << frames << " frames";
    EXPECT_EQ(attack_runner.shots, 2u);
    EXPECT_TRUE(shot_pose);
    EXPECT_EQ(record_long(mover, 0x48), 0x015800u);
    EXPECT_EQ(record_byte(mover, 0x71), 0) << "the engine's command runs again every frame";
    // This test has no TearDown to clear the shared call log and terrain, so it does that itself
    // for the tests that follow.
    forget_handler_calls();
    forget_motion_terrain();
}

} // namespace
