// The moving handlers of engine 0x0459aa on the motion fixture, entered
// through the engine's command: the level walks and the step check, the jump
// chances and the turn at the picture's sides, the slope walks, the jumps,
// drops and falls, the level jumps, the landed modes, the timed jump and the
// slow walk, with the terrain and the random numbers scripted and the states
// borrowed from engines 0x04b894 and 0x0490e6 running for real.
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/landed_modes_0459aa.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// The engine's probe record: ground point (3, -5), look-ahead (24, 7).
constexpr int16_t gx = 3, gy = -5, ax = 24, ay = 7;
// The record where tests place a solid object for the mover to stand on; put() clears it.
constexpr uint32_t carrier_slot = 0x180400;
// As a signed word this is -64, a downward pull, since y grows upward here.
constexpr uint16_t gravity = 0xFFC0;
// Mark bits in a scripted ground result. The first leads to the jump modes 8 and 23, the second to
// mode 9.
constexpr uint16_t above = 0x200, below = 0x400;

// Program data: the rectangle of 0x04720E (x 0..1000, y -1000..1000).
void put_engine_0459aa_data(synthetic_program& program)
{
    // The words are the lowest x, highest x, lowest y and highest y. Tests that want no countdown
    // put the mover at y 1200, above the top of 1000.
    for (auto [address, word] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
             {0x04720E, 0}, {0x047210, 1000}, {0x047212, uint16_t(-1000)}, {0x047214, 1000}})
        put_word(program, address, word);
    put_long(program, 0x40, 0); // a carrier link of 0 (map ground) reads its motion here
}

// Each case follows one pattern: put() sets up the mover, the terrain and random numbers are
// scripted, frame() runs the engine once, and the record bytes are compared. Velocity is not added
// to the position here, so y changes only by height steps, carrier motion and the fixed shifts of
// a mode.
struct engine_0459aa_move_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        put_engine_0459aa_data(program);
        start();
        put(1, 1);
    }
    void TearDown() override
    {
        motion_test::TearDown();
#if !DUSTMOOR_ARCADE
        // The margins are globals that outlive the fixture, so a test that widens the picture
        // would otherwise change the tests after it.
        wide_left_margin = wide_right_margin = 0;
#endif
    }
    void frame() { motion_engine_0459aa(mover, 0); }
    // The mover in a mode and state, its chain facing the same way, with a
    // countdown +0x72 of 9 (so that a screen-edge check shows as 8).
    void put(uint8_t mode, uint8_t state, uint8_t angle = 0x40)
    {
        // The mover stands at x 200, y 100 after this, which is where the expected positions in
        // the tests start from.
        put_mover(mode, state, angle);
        for (uint32_t r : {mover_part_1, mover_part_2})
            put_record_byte(r, 0x26, angle);
        put_record_byte(mover, 0x72, 9);
        // Removes a solid object left by an earlier case of the same test, which would otherwise
        // still be ground under the mover.
        for (uint32_t k = 0; k < 0x80; ++k)
            write_sprite_byte(carrier_slot + k, 0);
        forget_handler_calls();
        // This drops the scripted terrain, so script_ground() and script_randoms() must come after
        // put(). A point that is not scripted gives no contact.
        forget_motion_terrain();
    }
    // Negative speeds go down. The default of -256 is stored as 0xFF00 in the y velocity word.
    void fall(int16_t speed = -256) { put_record_word(mover, 0x7C, uint16_t(speed)); }
    // Bit 0x04 of +0x16 tells a handler that the record's animation has ended. Mode 15 looks at
    // the third record instead of the mover, hence the parameter.
    void end_animation(uint32_t record = mover) { put_record_byte(record, 0x16, 0x04); }
    uint8_t mode() { return record_byte(mover, 0x2A); }
    uint8_t state() { return record_byte(mover, 0x73); }
    uint8_t pose() { return record_byte(mover, 0x13); }
    int16_t y() { return int16_t(record_word(mover, 0x54)); }
    // Holds only for one frame after put(), which sets the count to 9, and only while the mover is
    // inside the rectangle; outside it the count does not move.
    bool edge_checked() { return record_byte(mover, 0x72) == 8; }
    // The mover and its two chained parts must agree, so a handler that updates only the first
    // record fails here.
    void expect_three(uint32_t offset, uint8_t value)
    {
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            EXPECT_EQ(record_byte(r, offset), value) << std::hex << r << " +" << offset;
    }
    void expect_angles(uint8_t angle) { expect_three(0x26, angle); }
    void expect_stopped()
    {
        // Besides the two velocity words this covers +0x7A and +0x7E, the latter being where
        // gravity is stored; a stop that left gravity behind would start a new fall.
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(mover, offset), 0) << std::hex << offset;
    }
    void expect_velocity(uint8_t angle, int16_t speed)
    {
        // The expected value comes from the same angle function the program offers, so this checks
        // which angle and speed a handler chose and not the arithmetic.
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x));
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y));
    }
    // The arcade build has no margins, so the call does nothing there and the parameters go
    // unused.
    void set_margins([[maybe_unused]] uint16_t left, [[maybe_unused]] uint16_t right)
    {
#if !DUSTMOOR_ARCADE
        wide_left_margin = left;
        wide_right_margin = right;
#endif
    }
};

// ---- The level walks, the slopes and the walk-on reaction ----

TEST_F(engine_0459aa_move_test, each_walker_and_the_landed_modes_react_to_the_ground_by_their_column)
{
    // The mode after one frame (rightward, state 1, the look-ahead point on
    // level ground; the landed modes with their animation ended); W = the
    // state stays; E = the screen-edge check (state stays, +0x72 counted);
    // J = the random jump chance, here at x 200 only the edge check;
    // S = the step check, free above: mode 5; M = a jump mode by the marks
    // (none here: 5); R = mode 1 restarted.
    constexpr int W = -1, E = -2, R = -3;
    // The seven entries of each row below follow this order. For result 3, for example, mode 2
    // goes to 22 and the other six go to 5.
    const uint8_t walkers[7] = {0, 1, 2, 3, 4, 14, 15};
    struct row {
        int code; // -1 no contact
        int mode[7];
    };
    std::vector<row> rows = {
        {-1, {7, 7, 7, 7, 7, 7, 7}},          {0, {1, E, 1, 1, 1, 1, 1}},
        {1, {3, 3, 3, E, 3, 3, 3}},           {2, {4, 4, 4, 4, E, 4, 4}},
        {3, {5, 5, 22, 5, 5, 5, 5}},          {4, {2, 2, E, 2, 2, 2, 2}},
        {5, {7, 6, 7, 7, 7, 7, 7}},           {6, {W, W, W, W, W, W, W}},
        {7, {1, R, 1, 1, 1, 1, 1}},           {8, {38, R, 38, 38, 38, 38, 38}},
        {9, {1, R, 1, 1, 1, 1, 1}},           {10, {1, R, 1, 1, 1, 1, 1}},
        {11, {1, E, 1, 1, 1, 1, 1}},          {12, {1, E, 1, 1, 1, 1, 1}},
        {13, {1, R, 1, 1, 1, 1, 1}},          {14, {1, R, 1, 1, 1, 1, 1}},
        {15, {18, 18, 1, 1, 1, 1, 1}},
    };
    // Results 16 to 20 change nothing for these modes: no new mode, no new state and no edge
    // check.
    for (int code = 16; code <= 20; ++code)
        rows.push_back({code, {W, W, W, W, W, W, W}});
    for (const row& c : rows) {
        for (int k = 0; k < 7; ++k) {
            uint8_t walker = walkers[k];
            SCOPED_TRACE("mode " + std::to_string(walker) + " result " + std::to_string(c.code));
            put(walker, 1);
            // Level ground ahead keeps the front probe from starting a drop or a step check, so
            // only the ground point decides the outcome.
            script_ground(ax, ay, ground(0));
            if (c.code >= 0)
                script_ground(gx, gy, ground(uint8_t(c.code), 3));
            // Mode 14 waits for the mover's animation and mode 15 for the third record's, so both
            // are ended to let the two modes choose in this frame.
            end_animation();
            end_animation(mover_part_2);
            frame();
            int expected = c.mode[k];
            if (expected == W || expected == E) {
                EXPECT_EQ(mode(), walker);
                EXPECT_EQ(state(), 1);
            } else {
                // A restart of mode 1 looks like a change of mode: the state goes back to 0 and
                // the velocity is cleared. That is what separates R from E, where state 1 stays.
                EXPECT_EQ(mode(), expected == R ? 1 : expected);
                EXPECT_EQ(state(), 0);
                expect_stopped();
            }
            EXPECT_EQ(edge_checked(), expected == E);
            // The ground is scripted with a height step of 3, so a mode that adds it ends at 103.
            bool settled = c.code >= 0 && walker != 0;
            EXPECT_EQ(y(), settled ? 103 : 100) << "mode 0 does not add the height step";
        }
    }
}

TEST_F(engine_0459aa_move_test, the_walkers_start_with_their_pose_and_velocity_and_mode_0_with_a_random_count)
{
    struct row {
        uint8_t walker, angle, launch_angle;
    };
    // A full circle is 256, with 0 up, 64 right and 192 left. Mode 3 climbs halfway between up and
    // right at 32, mode 4 descends at 96, and facing left mirrors them to 256 - 32 = 224 and 256 -
    // 96 = 160.
    for (const row& c : {row{1, 64, 64}, row{2, 192, 192}, row{3, 64, 32}, row{3, 192, 224}, row{4, 64, 96},
                         row{4, 192, 160}}) {
        SCOPED_TRACE(std::to_string(c.walker) + " at " + std::to_string(c.angle));
        put(c.walker, 0, c.angle);
        put_record_word(mover, 0x76, 300);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), c.walker);
        EXPECT_EQ(y(), 102);
        expect_velocity(c.launch_angle, 300);
        expect_angles(c.angle); // the direction byte stays
        // The speed word changes after the start, so a handler that set the velocity again in
        // state 1 would show 900.
        put_record_word(mover, 0x76, 900);
        // The look-ahead point is on the side the mover faces; bit 7 of the angle means left, so
        // its x offset is negated.
        script_ground(c.angle & 0x80 ? -ax : ax, ay, ground(0));
        script_ground(gx, gy, ground(6));
        frame();
        EXPECT_EQ(state(), 1);
        expect_velocity(c.launch_angle, 300); // quirk: set only in state 0
    }
    // With no terrain scripted, state 0 of these walkers already turns into a fall.
    for (uint8_t walker : {1, 2, 3, 4}) {
        put(walker, 0);
        frame();
        EXPECT_EQ(mode(), 7) << int(walker);
    }
    put(0, 0);
    script_randoms({0x00F3});
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 0);
    EXPECT_EQ(record_byte(mover, 0x72), 16);
    ASSERT_EQ(motion_terrain.random_registers.size(), 1u);
    // As a word, -5 is 0xFFFB, so the high byte handed to the random routine must be 0xFF. The
    // routine's input is part of what the engine has to reproduce, not only its output.
    EXPECT_EQ(motion_terrain.random_registers[0] & 0xFF00u, 0xFF00u)
        << "bits 8-15 the high byte of the ground y offset (-5)";
    EXPECT_TRUE(probed_points().size() <= 1u) << "only the draw step: nothing moves";
}

TEST_F(engine_0459aa_move_test, the_front_probe_drops_at_edges_and_checks_steps)
{
    struct row {
        const char* name;
        uint8_t walker;
        int ahead, high; // the look-ahead point and 72 above it; -1 no contact
        int floor;       // the ground point's result, -1 none
        uint16_t marks;
        uint8_t mode;
        bool turned;
        int16_t y;
    };
    // The y column shows whose height step was added: 104 is the 4 of the look-ahead point, 102
    // the 2 of the ground point, and 100 neither. Mode 3 at an edge, for instance, goes on to its
    // ground point and ends at 102.
    const row rows[] = {
        {"mode 0, edge", 0, -1, -1, 0, 0, 6, false, 100},
        {"mode 1, edge", 1, -1, -1, 0, 0, 6, false, 100},
        {"mode 2, edge", 2, -1, -1, 0, 0, 6, false, 100},
        {"mode 3 passes an edge", 3, -1, -1, 0, 0, 1, false, 102},
        {"mode 1, low step", 1, 3, -1, 0, 0, 5, false, 104},
        {"mode 0, low step", 0, 3, 0, 0, 0, 5, false, 104},
        {"mode 1, tall step, mark 0x200", 1, 3, 3, 0, above, 8, false, 104},
        {"mode 1, tall step, mark 0x400", 1, 3, 3, 0, below, 9, false, 104},
        {"mode 1, tall step, both marks", 1, 3, 3, 0, above | below, 8, false, 104},
        {"mode 1, tall step, no mark", 1, 3, 3, 0, 0, 1, true, 104},
        {"mode 0, tall step, no mark", 0, 3, 3, 0, 0, 1, true, 104},
        {"mode 1, tall step, no floor", 1, 3, 3, -1, 0, 7, false, 104},
        {"mode 2, low step", 2, 3, -1, 0, 0, 22, false, 104},
        {"mode 2, tall step, mark 0x200", 2, 3, 3, 0, above, 23, false, 104},
        {"mode 2, tall step, mark 0x400", 2, 3, 3, 0, below, 9, false, 104},
        {"mode 2, tall step, no mark", 2, 3, 3, 0, 0, 2, true, 104},
        {"mode 2, tall step, no floor", 2, 3, 3, -1, 0, 7, false, 104},
        {"mode 3, step ahead, no height step", 3, 3, -1, 0, 0, 5, false, 100},
        {"mode 4, tall step, no mark", 4, 3, 3, 0, 0, 1, true, 100},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.walker, 1);
        // A nonzero velocity gives the stop check below something to find cleared.
        put_record_word(mover, 0x78, 77);
        if (c.ahead >= 0)
            script_ground(ax, ay, ground(uint8_t(c.ahead), 4));
        // A step counts as tall when the point 72 higher gives result 3 as well. The low step of
        // mode 0 has result 0 up there and is still low.
        if (c.high >= 0)
            script_ground(ax, ay + 72, ground(uint8_t(c.high)));
        // The marks are scripted on the ground point, so a tall step is decided by the ground
        // underfoot: a mark chooses a jump, no mark turns the mover round, and no floor makes it
        // fall.
        if (c.floor >= 0)
            script_ground(gx, gy, ground(uint8_t(c.floor), 2, c.marks));
        frame();
        EXPECT_EQ(mode(), c.mode);
        expect_angles(c.turned ? 192 : 64);
        EXPECT_EQ(y(), c.y);
        // A turn restarts the walk even when the mode number stays the same, as for mode 2 at a
        // tall step without a mark.
        if (c.mode != c.walker || c.turned) {
            EXPECT_EQ(state(), 0);
            expect_stopped();
        }
    }
}

TEST_F(engine_0459aa_move_test, the_ground_marks_choose_the_jump_modes_of_modes_1_and_2_and_the_slopes)
{
    struct row {
        uint8_t walker;
        uint16_t marks;
        uint8_t mode;
    };
    // Mode 4 takes mode 5 even with mark 0x200, while modes 1 and 3 take 8 and mode 2 takes 23.
    for (const row& c : {row{1, 0, 5}, row{1, above, 8}, row{1, below, 9}, row{2, 0, 22}, row{2, above, 23},
                         row{2, below, 9}, row{3, above, 8}, row{3, 0, 5}, row{4, above, 5}}) {
        SCOPED_TRACE(std::to_string(c.walker) + " marks " + std::to_string(c.marks));
        put(c.walker, 1);
        script_ground(ax, ay, ground(0));
        // The step is under the mover here and not in front of it, so the marks count without a
        // look at the point 72 higher.
        script_ground(gx, gy, ground(3, 0, c.marks));
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), 0);
    }
}

TEST_F(engine_0459aa_move_test, mode_1_and_mode_2_move_with_a_carrier_under_them)
{
    for (uint8_t walker : {1, 2}) {
        put(walker, 1);
        script_ground(ax, ay, ground(0));
        put_solid_object(carrier_slot, 11, 200 + gx, 100 + gy, 4, 4);
        // Carrier speeds are in 256ths, so 512 moves the mover 2 to the right, from 200 to 202.
        // Mode 2 also becomes mode 1, as it does on level ground.
        put_carrier_motion(carrier_slot, 512, -256);
        frame();
        EXPECT_EQ(record_word(mover, 0x50), 202) << int(walker);
        EXPECT_EQ(mode(), 1);
    }
}

// ---- Jump chances ----

TEST_F(engine_0459aa_move_test, the_jump_chance_of_mode_1_is_taken_at_a_column_end_by_the_random_number_and_marks)
{
    struct row {
        uint16_t x;
        uint8_t r;
        uint16_t marks;
        uint8_t mode; // 1 = the edge check only
    };
    // The low byte of the draw falls into bands: 0 to 31 jumps to mode 9 if mark 0x400 is set, 32
    // to 63 to mode 8 if 0x200 is set, and from 64 on nothing happens. With both marks, 31 gives 9
    // and 63 gives 8; a band whose mark is absent falls back to the edge check.
    const row rows[] = {
        {0x011D, 0, below, 1},        {0x011E, 0, below, 9},          {0x011F, 31, below, 9},
        {0x011E, 31, above, 1},       {0x011E, 32, above, 8},         {0x011E, 63, above, 8},
        {0x011E, 32, below, 1},       {0x011E, 64, above | below, 1}, {0x011E, 31, above | below, 9},
        {0x011E, 63, above | below, 8},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.x) + " r " + std::to_string(c.r) + " marks " + std::to_string(c.marks));
        put(1, 1);
        put_record_word(mover, 0x50, c.x);
        script_ground(ax, ay, ground(0));
        script_ground(gx, gy, ground(0, 0, c.marks));
        // The high byte is filled with 0x44 to show that only the low byte of the draw decides.
        script_randoms({uint16_t(0x4400 | c.r)});
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(edge_checked(), c.mode == 1);
        bool drew = c.x != 0x011D;
        // At x 0x011D no number may be drawn at all, since an extra draw would shift the random
        // sequence for whatever draws next.
        ASSERT_EQ(motion_terrain.random_registers.size(), drew ? 1u : 0u);
        if (drew) {
            EXPECT_EQ(motion_terrain.random_registers[0] & 0xFF00u, 0u) << "input bits 8-15 are 0";
        }
    }
}

TEST_F(engine_0459aa_move_test, on_stage_2_with_the_wave_flag_a_low_chance_needs_both_marks)
{
    write_work_byte(stage_number, 2);
    struct row {
        uint8_t wave;
        uint16_t marks;
        uint8_t mode;
    };
    // The draw is 5, in the low band. With the wave flag set, both marks together give mode 8 and
    // mark 0x400 alone gives no jump; without the flag either case gives the usual mode 9.
    for (const row& c : {row{1, above | below, 8}, row{1, below, 1}, row{0, below, 9}, row{0, above | below, 9}}) {
        SCOPED_TRACE(std::to_string(c.wave) + " marks " + std::to_string(c.marks));
        write_work_byte(wave_flag_10432b, c.wave);
        put(1, 1);
        put_record_word(mover, 0x50, 0x011E);
        put_record_word(mover, 0x54, 1200); // outside the rectangle: no countdown
        script_ground(ax, ay, ground(0));
        script_ground(gx, gy, ground(0, 0, c.marks));
        script_randoms({5});
        frame();
        EXPECT_EQ(mode(), c.mode);
    }
}

TEST_F(engine_0459aa_move_test, the_jump_chance_of_mode_2_gives_9_or_23)
{
    struct row {
        uint16_t x;
        uint8_t r;
        uint16_t marks;
        uint8_t mode; // 2 = the edge check only
    };
    // The bands are those of mode 1, but the upper one gives 23 instead of 8. The last row shows
    // that a low draw with only mark 0x200 does not slip into the upper band.
    for (const row& c : {row{0x011D, 0, below, 2}, row{0x011E, 31, below, 9}, row{0x011E, 32, below, 2},
                         row{0x011E, 32, above, 23}, row{0x011E, 63, above, 23}, row{0x011E, 64, above | below, 2},
                         row{0x011E, 0, above, 2}}) {
        SCOPED_TRACE(std::to_string(c.x) + " r " + std::to_string(c.r));
        put(2, 1);
        put_record_word(mover, 0x50, c.x);
        script_ground(ax, ay, ground(0));
        // Result 4 is the ground on which mode 2 keeps walking; level ground would change it to
        // mode 1 before the jump chance.
        script_ground(gx, gy, ground(4, 0, c.marks));
        script_randoms({c.r});
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(edge_checked(), c.mode == 2);
    }
}

// ---- The turn at the picture's sides ----

TEST_F(engine_0459aa_move_test, inside_the_rectangle_the_countdown_runs_to_mode_24_before_the_edge_test)
{
    write_work_byte(wave_flag_10432b, 1);
    struct row {
        uint8_t count;
        uint8_t mode, left;
    };
    // Counts of 0 and 1 both end in mode 24 with 0 left, so a count of 0 does not wrap to 255. A
    // count of 5 drops to 4 and the edge test then runs.
    for (const row& c : {row{0, 24, 0}, row{1, 24, 0}, row{5, 1, 4}}) {
        SCOPED_TRACE(c.count);
        put(1, 1, 192);
        // At x 20 and facing left the mover is already past the side, so the edge test would turn
        // it. Mode 24 with the angle still 192 proves that the countdown ended the call first.
        put_record_word(mover, 0x50, 20);
        put_record_byte(mover, 0x72, c.count);
        turn_back_at_screen_edge(mover);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(record_byte(mover, 0x72), c.left);
        expect_angles(c.mode == 24 ? 192 : 64); // the edge test follows the count
    }
}

TEST_F(engine_0459aa_move_test, the_edge_test_turns_inward_at_the_picture_sides)
{
    set_margins(55, 55);
    struct row {
        uint16_t x;
        uint8_t angle, turned; // 0: no turn
    };
#if DUSTMOOR_ARCADE
    // The mover turns up to x 79 on the left and from 432 on the right, and only when it faces
    // outward: at 79 facing right it walks on.
    const std::vector<row> rows = {{79, 192, 64}, {80, 192, 0}, {431, 64, 0}, {432, 64, 192}, {79, 64, 0},
                                   {432, 192, 0}};
#else
    // With margins of 55 the right limit moves from 432 to 432 + 55 = 487. On the left, 20 turns
    // and 30 does not.
    const std::vector<row> rows = {{20, 192, 64}, {30, 192, 0}, {486, 64, 0}, {487, 64, 192}, {20, 64, 0},
                                   {487, 192, 0}};
#endif
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.x) + " at " + std::to_string(c.angle));
        write_work_byte(wave_flag_10432b, 1);
        put(3, 1, c.angle);
        put_record_word(mover, 0x50, c.x);
        put_record_word(mover, 0x54, 1200); // outside the rectangle
        // The velocity shows whether the walk was restarted: it stays 50 without a turn and is
        // cleared with one.
        put_record_word(mover, 0x78, 50);
        turn_back_at_screen_edge(mover);
        if (c.turned == 0) {
            EXPECT_EQ(mode(), 3);
            expect_angles(c.angle);
            EXPECT_EQ(record_word(mover, 0x78), 50);
        } else {
            // The turn also changes the mode, so a slope walker in mode 3 goes on as a level
            // walker in mode 1.
            EXPECT_EQ(mode(), 1);
            EXPECT_EQ(state(), 0);
            expect_angles(c.turned);
            expect_stopped();
        }
    }
    // At x 0 facing left the mover would turn if the test were on. Either a cleared wave flag or a
    // set object flag turns it off; the first still lets the countdown run from 9 to 8.
    for (auto [wave, flag] : {std::pair<uint8_t, uint8_t>{0, 0}, {1, 1}}) {
        write_work_byte(wave_flag_10432b, wave);
        write_work_byte(object_flag_104318, flag);
        put(3, 1, 192);
        put_record_word(mover, 0x50, 0);
        turn_back_at_screen_edge(mover);
        EXPECT_EQ(mode(), 3) << "gated off: wave " << int(wave) << " flag " << int(flag);
        EXPECT_EQ(record_byte(mover, 0x72), flag ? 9 : 8) << "the flag also empties the rectangle";
    }
    write_work_byte(object_flag_104318, 0);
}

// ---- Slopes ----

TEST_F(engine_0459aa_move_test, the_slope_walkers_look_8_lower_for_the_rest_of_the_frame)
{
    put(3, 1);
    // Nothing is scripted at the usual ground point, so the walker drops 8 and probes again: 100 -
    // 8 + 2 = 94.
    script_ground(gx, gy - 8, ground(1, 2));
    frame();
    EXPECT_EQ(mode(), 3);
    EXPECT_EQ(y(), 94) << "down 8, then the lower probe's height step";
    EXPECT_TRUE(edge_checked());

    put(3, 1);
    script_ground(gx, gy - 8, ground(3, 1));
    // Together with the step underfoot this would count as a tall step and turn the mover if mode
    // 3 ran the step check.
    script_ground(ax, ay + 72, ground(3));
    frame();
    EXPECT_EQ(mode(), 5) << "mode 3 on a step: the jump mode at once, without the step check";

    put(4, 1);
    script_ground(gx, gy - 8, ground(3, 1));
    // Had the step check probed the old ground point it would have found no floor and started a
    // fall, mode 7. The turn in mode 1 shows that the lowered point stays in use.
    script_ground(ax, ay + 72, ground(3));
    frame();
    EXPECT_EQ(mode(), 1) << "mode 4's step check probes the lowered ground point and finds its floor...";
    expect_angles(192);

    put(4, 1);
    script_ground(gx, gy - 8, ground(3, 1, below));
    script_ground(ax, ay + 72, ground(3));
    frame();
    EXPECT_EQ(mode(), 9) << "...and finds the mark there";

    put(3, 1);
    frame();
    EXPECT_EQ(mode(), 7) << "nothing at either point";

    put(3, 1);
    script_ground(gx, gy, ground(2));
    frame();
    EXPECT_EQ(mode(), 4) << "rightward onto result 2";
    // The frame before left mode 4 in state 0, so the speed has to be set now for the next frame
    // to turn it into a velocity at angle 96.
    put_record_word(mover, 0x76, 400);
    script_ground(gx, gy, ground(2));
    frame();
    expect_velocity(96, 400);
}

// ---- Jumps, drops and falls ----

TEST_F(engine_0459aa_move_test, the_airborne_steps_cap_the_fall_stop_at_walls_and_land)
{
    struct row {
        const char* name;
        uint8_t mode;
        int ahead, ground_code, lower; // -1 no contact
        bool lands;
    };
    // When the ground point gives result 3, the point 8 lower decides: another 3 is a wall and the
    // mover stays in the air, a floor there is a landing.
    const row rows[] = {
        {"jump on a floor", 5, -1, 0, -1, true},   {"jump, wall ahead", 5, 3, -1, -1, false},
        {"jump, 3 then 3", 5, -1, 3, 3, false},    {"jump, 3 then floor", 5, -1, 3, 0, true},
        {"jump on result 5", 5, -1, 5, -1, false}, {"jump on result 6", 5, -1, 6, 6, true},
        {"mode 22 on a floor", 22, -1, 0, -1, true}, {"drop on a floor", 6, -1, 0, -1, true},
        {"drop, 3 then 3", 6, 3, 3, 3, false},     {"fall on a floor", 7, -1, 0, -1, true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.mode, 1);
        fall();
        // The x velocity shows a hit against a wall: result 3 ahead clears it without a landing,
        // and otherwise it stays 100 until the mover lands.
        put_record_word(mover, 0x78, 100);
        if (c.ahead >= 0)
            script_ground(ax, ay, ground(uint8_t(c.ahead)));
        if (c.ground_code >= 0)
            script_ground(gx, gy, ground(uint8_t(c.ground_code), 2));
        // The height step of 7 differs from the ground point's 2, so an expected y of 102 proves
        // that a landing uses the first probe's height even if the lower point decided it.
        if (c.lower >= 0)
            script_ground(gx, gy - 8, ground(uint8_t(c.lower), 7));
        frame();
        EXPECT_EQ(state(), c.lands ? 2 : 1);
        EXPECT_EQ(y(), c.lands ? 102 : 100);
        if (c.lands) {
            expect_stopped();
        } else {
            EXPECT_EQ(record_word(mover, 0x78), c.ahead == 3 ? 0 : 100);
        }
        // Bit 0x40 of +0x02 on the third record is set when a jump lands; drops and falls leave it
        // alone.
        bool marked = (record_byte(mover_part_2, 0x02) & 0x40) != 0;
        EXPECT_EQ(marked, c.lands && (c.mode == 5 || c.mode == 22)) << "only the jump marks its third record";
        EXPECT_EQ(record_byte(mover, 0x72), c.mode == 7 ? 9 : 8) << "the jump and drop count +0x72 down";
    }
    put(5, 1);
    // -2000 is below the cap of 0xF900, which is -1792. The frame raises the speed to the cap and
    // clears gravity, so the fall goes no faster.
    fall(-2000);
    put_record_word(mover, 0x7E, gravity);
    frame();
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900);
    EXPECT_EQ(record_word(mover, 0x7E), 0);

    for (uint8_t airborne : {5, 6, 7}) {
        put(airborne, 1);
        fall();
        // Result 5 is looked for at a y offset of 37 and not at the usual -5. Finding it there
        // starts the slow walk, mode 17, with the height step of 4 added.
        script_ground(gx, 37, ground(5, 4));
        frame();
        EXPECT_EQ(mode(), 17) << int(airborne);
        EXPECT_EQ(y(), 104);
    }
    put(5, 1);
    fall(256);
    // Ground everywhere must not end a jump while the y velocity is positive.
    script_ground_elsewhere(ground(0));
    frame();
    EXPECT_EQ(state(), 1) << "rising through everything";
}

TEST_F(engine_0459aa_move_test, on_stage_4_a_jump_below_y_16_dies_on_the_ground)
{
    write_work_byte(stage_number, 4);
    // At 15 the mover is lifted to 16 and goes to mode 32; at exactly 16 it keeps dropping. Both
    // cases therefore end at y 16.
    for (int16_t height : {15, 16}) {
        put(6, 1);
        put_record_word(mover, 0x54, uint16_t(height));
        fall();
        frame();
        EXPECT_EQ(mode(), height == 15 ? 32 : 6) << height;
        EXPECT_EQ(y(), 16);
    }
}

TEST_F(engine_0459aa_move_test, the_drop_reaches_farther_on_stage_4_where_the_scroll_has_no_ground_below_ahead)
{
    write_work_byte(stage_number, 4);
    struct row {
        uint16_t scroll;
        bool far_range;
    };
    // The far drop needs a scroll from 1312 to 1471, or from 1664 on. The rows test both sides of
    // each limit.
    for (const row& c : {row{1311, false}, row{1312, true}, row{1471, true}, row{1472, false}, row{1663, false},
                         row{1664, true}}) {
        for (bool ground_below : {false, true}) {
            for (uint8_t angle : {64, 192}) {
                SCOPED_TRACE(std::to_string(c.scroll) + (ground_below ? " ground" : " none") + " " +
                             std::to_string(angle));
                write_work_word(map_scroll_x, c.scroll);
                put(6, 0, angle);
                script_ground(gx, gy, ground(0, 2));
                // This point is 32 below the look-ahead point and on the side the mover faces.
                // Ground there means a short drop is enough, even inside the far range.
                script_ground(angle == 64 ? ax : -ax, ay - 32, ground_below ? ground(0) : no_ground());
                frame();
                EXPECT_EQ(state(), 1);
                EXPECT_EQ(pose(), 6);
                EXPECT_EQ(y(), 102);
                bool far = c.far_range && !ground_below;
                // A far drop starts steeper and faster, at angle 32 and speed 1216 against 12 and
                // 896. Facing left mirrors the angles to 224 and 244.
                uint8_t drop_angle = far ? 32 : 12;
                expect_velocity(angle == 64 ? drop_angle : uint8_t(256 - drop_angle), far ? 1216 : 896);
                EXPECT_EQ(record_word(mover, 0x7E), gravity);
            }
        }
    }
    write_work_byte(stage_number, 3);
    // 1400 lies inside the far range and no ground is scripted below ahead, so only the stage
    // number keeps this drop short.
    write_work_word(map_scroll_x, 1400);
    put(6, 0);
    script_ground(gx, gy, ground(0));
    frame();
    expect_velocity(12, 896);
}

TEST_F(engine_0459aa_move_test, the_landing_choice_of_the_airborne_modes)
{
    // An expected mode of 0 means that the mover stays in its airborne mode and in state 2, as
    // result 20 does. The results added below lead to mode 14.
    std::vector<std::pair<int, uint8_t>> rows = {{-1, 7}, {4, 15}, {5, 7}, {8, 38}, {10, 14}, {20, 0}};
    for (int code : {0, 1, 2, 3, 6, 7, 9, 15})
        rows.push_back({code, 14});
    for (uint8_t airborne : {5, 6, 7, 22}) {
        for (auto [code, expected] : rows) {
            SCOPED_TRACE(std::to_string(airborne) + " result " + std::to_string(code));
            put(airborne, 2);
            if (code >= 0)
                script_ground(gx, gy, ground(uint8_t(code), 3));
            frame();
            EXPECT_EQ(mode(), expected == 0 ? airborne : expected);
            EXPECT_EQ(state(), expected == 0 ? 2 : 0);
            EXPECT_EQ(y(), code >= 0 ? 103 : 100);
        }
    }
    // A fall starts straight down: state 0 clears the x velocity left from the walk and sets
    // gravity.
    put(7, 0);
    put_record_word(mover, 0x78, 5);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 7);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
}

// ---- Level jumps ----

TEST_F(engine_0459aa_move_test, mode_8_climbs_to_the_level_above_in_eight_states)
{
    put(8, 0);
    // A scripted point stays in force over several frames and is relative to the mover, so the
    // step of 2 is added again in the second frame: 102, then 104.
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 8);
    expect_three(0x06, 16);
    frame();
    EXPECT_EQ(state(), 1) << "no launch while the animation runs";
    EXPECT_EQ(y(), 104) << "the ground's height step every frame";
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    // Angle 0 is straight up. Gravity stays 0 in this state, so the climb does not slow down until
    // the level above is found.
    expect_velocity(0, 1152);
    EXPECT_EQ(record_word(mover, 0x7E), 0);

    // A step at offset 56 alone does not end the climb. Once there is also ground at offset 24,
    // the next state begins and gravity is switched on.
    script_ground(gx, 56, ground(3));
    frame();
    EXPECT_EQ(state(), 2);
    script_ground(gx, 24, ground(0));
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
    // State 3 waits for the rise to end; a downward speed moves it on to state 4, the landing on
    // the level above.
    fall();
    frame();
    EXPECT_EQ(state(), 4);

    script_ground(gx, 24, ground(0, 6));
    int16_t before = y();
    frame();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(y(), before + 6);
    expect_stopped();
    end_animation();
    frame();
    EXPECT_EQ(state(), 6);
    // After the animation on the upper level a second launch, a little faster, brings the mover up
    // to stand there.
    expect_velocity(0, 1216);
    fall();
    // Result 20 is accepted as a floor for this landing, although in state 7 it chooses no mode.
    script_ground(gx, gy, ground(20, 1));
    frame();
    EXPECT_EQ(state(), 7);
    expect_three(0x06, 8);
    end_animation();
    frame();
    EXPECT_EQ(state(), 7) << "result 20 after the animation: nothing";
    script_ground(gx, gy, ground(3, 0, below));
    frame();
    EXPECT_EQ(mode(), 9) << "a step: the jump mode by its marks";

    put(8, 4);
    // Only the point at offset 24 is scripted: in state 4 the mover looks for ground there and not
    // at its usual ground point.
    script_ground(gx, 24, ground(5, 3));
    frame();
    EXPECT_EQ(mode(), 17) << "result 5 on the level above";
    EXPECT_EQ(y(), 103);

    put(8, 7);
    script_ground(gx, gy, ground(4, 3));
    frame();
    EXPECT_EQ(mode(), 8);
    EXPECT_EQ(y(), 100) << "while the animation runs the height step is not added";

    // In these states the mover stands on the ground, so losing it starts a fall. Only state 1
    // also marks the third record on the way out.
    for (uint8_t s : {0, 1, 7}) {
        put(8, s);
        frame();
        EXPECT_EQ(mode(), 7) << int(s);
        EXPECT_EQ((record_byte(mover_part_2, 0x02) & 0x40) != 0, s == 1);
    }
}

TEST_F(engine_0459aa_move_test, mode_9_from_y_160_ignores_floors_until_it_is_below_144)
{
    put(9, 0);
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 9);
    expect_three(0x06, 16);
    put_record_word(mover, 0x54, 160);
    script_ground(gx, gy, ground(0));
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    // From y 160 the stored mark is 9, and 9 times 16 is 144, the height below which floors count
    // again.
    EXPECT_EQ(record_byte(mover, 0x74), 9);
    expect_velocity(0, 1152);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);

    fall();
    // A floor lies under the mover at each of these heights and is ignored, so the jump passes
    // through the level it started from. 144 itself still counts as too high.
    for (int16_t height : {160, 150, 144}) {
        put_record_word(mover, 0x54, uint16_t(height));
        frame();
        EXPECT_EQ(state(), 2) << height;
    }
    put_record_word(mover, 0x54, 143);
    script_ground(gx, gy, ground(5, 2));
    frame();
    EXPECT_EQ(state(), 2) << "not onto result 5";
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 3);
    // 143 plus the height step of 2.
    EXPECT_EQ(y(), 145);
    expect_three(0x06, 32);
    expect_stopped();
    script_ground(gx, gy, ground(5));
    frame();
    EXPECT_EQ(mode(), 7) << "the landing choice: result 5 falls";
}

// ---- Modes 14-17 ----

TEST_F(engine_0459aa_move_test, a_landed_object_rides_its_carrier_until_its_animation_ends)
{
    put(14, 1);
    // The box is larger than in the walking test because the mover drifts 2 across it each frame
    // and has to stay on it for several frames.
    put_solid_object(carrier_slot, 11, 200 + gx, 100 + gy, 40, 40);
    put_carrier_motion(carrier_slot, 512, 256);
    frame();
    EXPECT_EQ(mode(), 14);
    EXPECT_EQ(record_word(mover, 0x50), 202);
    EXPECT_EQ(record_word(mover, 0x54), 101);
    // The ride repeats each frame while the animation runs, so x goes from 202 to 204.
    frame();
    EXPECT_EQ(record_word(mover, 0x50), 204);
    end_animation();
    frame();
    EXPECT_EQ(mode(), 1) << "then the walk on by the ground";

    put(15, 1);
    script_ground(gx, gy, ground(0));
    // Only the mover's own animation has ended here, which would be enough for mode 14.
    end_animation();
    frame();
    EXPECT_EQ(mode(), 15) << "mode 15 waits for the third record";
    end_animation(mover_part_2);
    frame();
    EXPECT_EQ(mode(), 1);

    put(15, 0);
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 15);
}

TEST_F(engine_0459aa_move_test, mode_16_leaps_at_the_column_of_its_random_mark)
{
    put(16, 0);
    script_randoms({0x5A});
    frame();
    EXPECT_EQ(record_byte(mover, 0x74), 17);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 16);
    ASSERT_EQ(motion_terrain.random_registers.size(), 1u);
    EXPECT_EQ(motion_terrain.random_registers[0] & 0xFF00u, 0u);
    // The mark 17 stands for the 16 positions from 17 times 16 = 272 to 287; 271 and 288 lie just
    // outside on either side.
    for (uint16_t x : {271, 288}) {
        put_record_word(mover, 0x50, x);
        frame();
        EXPECT_EQ(record_byte(mover, 0x74), 17) << x;
    }
    // Reaching the column clears the mark and turns the mover. The animation end set for this
    // frame does not launch it; that takes another one in the next frame.
    put_record_word(mover, 0x50, 272);
    end_animation();
    frame();
    EXPECT_EQ(record_byte(mover, 0x74), 0);
    expect_angles(192);
    EXPECT_EQ(state(), 1);
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    expect_velocity(0, 1600);

    // Result 5 is the case to pin because the landing in this state has to follow the same choice
    // as the other airborne modes of the engine.
    put(16, 3);
    script_ground(gx, gy, ground(5));
    frame();
    EXPECT_EQ(mode(), 7) << "this engine's landing falls on result 5";
}

TEST_F(engine_0459aa_move_test, mode_17_walks_slowly_on_result_5_and_counts_down_to_mode_43)
{
    put(17, 0, 192);
    // Mode 17 probes the ground at offset 37 instead of -5, so the scripts in this test use 37 for
    // both points.
    script_ground(gx, 37, ground(5, 2));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 17);
    EXPECT_EQ(y(), 102);
    // The slow walk starts at a fixed speed of 256 along the direction byte.
    expect_velocity(192, 256);

    put(17, 1);
    script_ground(gx, 37, ground(5, 1));
    // Level ground ahead ends the slow ground: 100 - 8 = 92, and the height step of 1 underfoot is
    // not added.
    script_ground(ax, 37, ground(0));
    frame();
    EXPECT_EQ(mode(), 7);
    EXPECT_EQ(y(), 92) << "off the end of the slow ground: 8 down and a fall";

    // Counts of 0 and 1 both lead to mode 43, while 2 still leaves one and keeps walking. The
    // height step is added in each case, giving 101.
    for (auto [count, expected] : {std::pair<uint8_t, uint8_t>{0, 43}, {1, 43}, {2, 17}}) {
        put(17, 1);
        put_record_byte(mover, 0x72, count);
        script_ground(gx, 37, ground(5, 1));
        script_ground(ax, 37, ground(5));
        frame();
        EXPECT_EQ(mode(), expected) << int(count);
        EXPECT_EQ(y(), 101);
    }
    put(17, 1);
    // Outside the rectangle the count stays at 9, so the slow walk can go on without running out.
    put_record_word(mover, 0x54, 1200);
    script_ground(gx, 37, ground(5));
    script_ground(ax, 37, ground(5));
    frame();
    EXPECT_EQ(mode(), 17) << "outside the rectangle";
    EXPECT_EQ(record_byte(mover, 0x72), 9);

    put(17, 1);
    // Result 0 underfoot is floor for other modes, but this one holds only on result 5 and falls
    // from anything else.
    script_ground(gx, 37, ground(0));
    script_ground(ax, 37, ground(5));
    frame();
    EXPECT_EQ(mode(), 7) << "other ground under it";

    // The handler is called directly with a local copy of the probe record, because the test needs
    // to see what it leaves in the offsets and must not change the engine's own record.
    motion_probe_record p = probe_0459aa;
    put(17, 1);
    // This value in +0x02 makes the handler kill the mover, which shows as mode 32.
    put_record_byte(mover, 0x02, 0x09);
    motion_0459aa_mode_17(mover, p);
    EXPECT_EQ(mode(), 32);
    EXPECT_EQ(p.ground_y_offset, 37);
    EXPECT_EQ(p.ahead_y_offset, 37) << "37 in both y offsets, also after a kill";
}

} // namespace
