// The handlers of engine 0x0490e6 on the motion fixture, entered through the
// engine's command: the walks and slope walks with the step check, the
// vertical jumps, the jumps, falls and landings, the ledge climbs, the hit,
// dying and knock-down modes and the carrying and throwing, with the terrain
// and the random numbers scripted. The aiming routines and the score award
// are the stand-ins of motion_04b894_stand_ins.h.
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/kind_4_contact.h"
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/motion/motion_04b894_stand_ins.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

// The engine's probe record: ground point (4, -6), look-ahead (20, 8).
constexpr int16_t gx = 4, gy = -6, ax = 20, ay = 8;
// The lowest of the slots that put() clears. Tests set a solid object here, under the mover's
// ground point, when the floor has to be an object and not the scripted map.
constexpr uint32_t carrier_slot = 0x180400;
// The carried object and its second record, outside the box objects' slots.
constexpr uint32_t load = 0x181000;
// As a signed word this is -64. Height grows upward in these tests, so a launch has a positive y
// speed and this value in +0x7E pulls it down.
constexpr uint16_t gravity = 0xFFC0;
// One word covers 16 frames of the blink-out. The countdown starts at 63, so the last word is used
// first and word 0 last.
constexpr uint16_t blink_pattern[4] = {0x0001, 0x8421, 0x0000, 0xF00F};


// Program data: the rectangle of 0x04720E (x 0..1000, y -1000..1000) and the
// blink pattern.
void put_engine_0490e6_data(synthetic_program& program)
{
    // The address and value pairs are written one word at a time. The negative bound is stored as
    // its two's complement word, which the code under test has to read back as signed for a mover
    // at y 100 to lie inside.
    for (auto [address, word] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
             {0x04720E, 0}, {0x047210, 1000}, {0x047212, uint16_t(-1000)}, {0x047214, 1000}})
        put_word(program, address, word);
    // The words sit two bytes apart, so word k is at 0x04AC88 + 2 * k; word 3 is at 0x04AC8E.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x04AC88 + 2 * k, blink_pattern[k]);
}

// Fixture shared by the tests below. A case normally starts with put(), scripts the terrain and
// random numbers it needs, runs single frames and reads the records back. Many tests write the
// state byte directly to enter a handler in the middle of its sequence.
struct engine_0490e6_test : motion_test {
    // The base set-up comes first, then the engine's tables go into the program data before
    // start(), and the mover is placed last. Tests may therefore call frame() at once, with the
    // mover in mode 1, state 1.
    void SetUp() override
    {
        motion_test::SetUp();
        put_engine_0490e6_data(program);
        start();
        put(1, 1);
        // put() does not reset the aiming answers, so they are reset here; within one test they
        // stay as set from case to case.
        aim_script = {};
    }
    // One call is one frame of the handler. The handlers set speeds but do not add them to the
    // position: a mover with a y speed still reads y 100 after a frame, and y changes here just
    // through a probe's height step or a write by the test.
    void frame() { motion_engine_0490e6(mover, 0); }
    // The mover in a mode and state, its chain facing the same way; the
    // carrier, load and platform slots cleared.
    void put(uint8_t mode, uint8_t state, uint8_t angle = 0x40)
    {
        put_mover(mode, state, angle);
        for (uint32_t r : {mover_part_1, mover_part_2})
            put_record_byte(r, 0x26, angle);
        // Both ends are included: 0x180400 to 0x180B80 in steps of 0x80 is 16 slots. An object
        // left over from the previous case would otherwise still be found by a probe or by the
        // platform search.
        for (uint32_t slot = 0x180400; slot <= 0x180B80; slot += 0x80)
            for (uint32_t k = 0; k < 0x80; ++k)
                write_sprite_byte(slot + k, 0);
        // 0x100 bytes take in the load's two records, at load and load + 0x80.
        for (uint32_t k = 0; k < 0x100; ++k)
            write_sprite_byte(load + k, 0);
        // Recorded calls, scripted terrain and queued sounds are dropped here. Scripts must
        // therefore follow put(), and the call and sound counts a test checks run from the latest
        // put().
        forget_handler_calls();
        forget_motion_terrain();
        clear_queues();
    }
    // The default is a plain downward speed. The airborne handlers look for a floor while the y
    // speed is negative, so a test calls this before it expects a landing.
    void fall(int16_t speed = -256) { put_record_word(mover, 0x7C, uint16_t(speed)); }
    // Writes the whole byte, not just bit 0x04, so other bits a test had set in +0x16 are lost.
    void end_animation(uint32_t record = mover) { put_record_byte(record, 0x16, 0x04); }
    uint8_t mode() { return record_byte(mover, 0x2A); }
    uint8_t state() { return record_byte(mover, 0x73); }
    uint8_t sub() { return record_byte(mover, 0x75); }
    uint8_t pose() { return record_byte(mover, 0x13); }
    // Signed, because heights below zero are used too, such as the -5 of the leap test.
    int16_t y() { return int16_t(record_word(mover, 0x54)); }
    // The mover is a chain of three records, and the handlers must keep certain bytes equal in
    // them: the facing at +0x26, and the values checked at +0x06 and +0x16.
    void expect_three(uint32_t offset, uint8_t value)
    {
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            EXPECT_EQ(record_byte(r, offset), value) << std::hex << r << " +" << offset;
    }
    void expect_angles(uint8_t angle) { expect_three(0x26, angle); }
    // Stopped means that the speeds at +0x78 and +0x7C and the accelerations at +0x7A and +0x7E
    // are zero, so leftover gravity fails this check too.
    void expect_stopped()
    {
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(mover, offset), 0) << std::hex << offset;
    }
    // Angles run 256 to the turn, with 0 up, 64 right and 192 left. The expected pair comes from
    // velocity_from_angle, so this checks which angle and speed were chosen, not the trigonometry.
    // The accelerations are not looked at.
    void expect_velocity(uint8_t angle, int16_t speed, uint32_t record = mover)
    {
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(record, 0x78), uint16_t(v.x));
        EXPECT_EQ(record_word(record, 0x7C), uint16_t(v.y));
    }
    // A carried object in a type state, held by the mover.
    void carry(uint8_t type_state)
    {
        // The object's two records both get 0x81 at +0x02. Its type state at +0x31 decides whether
        // it can be dropped or thrown, and the mover's long at +0x40 holds its address; zero there
        // means nothing is carried.
        put_head(load, 0x81, 2, 0);
        put_record_byte(load + 0x80, 0x02, 0x81);
        put_record_byte(load, 0x31, type_state);
        put_record_long(mover, 0x40, load);
    }
};

// ---- Walks and slope walks ----

TEST_F(engine_0490e6_test, each_walker_reacts_to_the_floor_by_its_column)
{
    // The mode after one frame of state 1 (rightward, the look-ahead point on
    // level ground); W = walks on (state 1 stays), T = turned back into
    // mode 1 (t: mode 2), S = the step check, free above: mode 5.
    constexpr int W = -1, T = -2, t = -3, S = 5;
    // The order gives the columns of the table below: index k picks both the walker and c.mode[k].
    const uint8_t walkers[6] = {0, 1, 2, 3, 4, 38};
    struct row {
        int code; // -1 no contact
        int mode[6];
    };
    std::vector<row> rows = {
        {-1, {7, 7, 7, 7, 7, 7}}, {0, {1, W, 1, 1, 1, 1}},   {1, {3, 3, 3, W, 3, 3}},
        {2, {4, 4, 4, 4, W, 4}},  {3, {S, T, t, T, S, T}},   {4, {2, 2, W, 2, 2, 2}},
        {5, {W, W, W, W, W, W}},  {6, {W, W, W, W, W, W}},   {7, {1, 1, 1, 1, 1, 1}},
        {8, {38, 1, 38, 38, 38, W}},
    };
    // Results 9 to 15 send the six walkers to mode 1, including mode 1 itself, which restarts in
    // state 0 rather than walking on.
    for (int code = 9; code <= 15; ++code)
        rows.push_back({code, {1, 1, 1, 1, 1, 1}});
    // From 16 up the walkers ignore the result and go on in state 1, though all but mode 0 still
    // take the height step.
    for (int code = 16; code <= 20; ++code)
        rows.push_back({code, {W, W, W, W, W, W}});
    for (const row& c : rows) {
        for (int k = 0; k < 6; ++k) {
            uint8_t walker = walkers[k];
            SCOPED_TRACE("mode " + std::to_string(walker) + " result " + std::to_string(c.code));
            put(walker, 1);
            // Level ground ahead keeps the front probe quiet, so the outcome depends on the ground
            // point alone.
            script_ground(ax, ay, ground(0));
            if (c.code >= 0)
                script_ground(gx, gy, ground(uint8_t(c.code), 3));
            frame();
            int expected = c.mode[k];
            // W has to be told apart from a restart in the same mode. Both leave the mode byte
            // equal, so the state decides: 1 for walking on, 0 for a restart.
            if (expected == W) {
                EXPECT_EQ(mode(), walker);
                EXPECT_EQ(state(), 1);
            } else {
                // A turn negates the facing, 64 becoming 192 (256 - 64), and starts the walk over.
                // T and t differ just in the mode they restart: mode 2 turns back into itself.
                uint8_t expected_mode = expected == T ? 1 : expected == t ? 2 : uint8_t(expected);
                EXPECT_EQ(mode(), expected_mode);
                EXPECT_EQ(state(), 0);
                expect_angles(expected == T || expected == t ? 192 : 64);
            }
            bool settled = c.code >= 0 && walker != 0;
            // The scripted height step of 3 takes y from 100 to 103. With no contact there is no
            // step to apply, so the falling row stays at 100.
            EXPECT_EQ(y(), settled ? 103 : 100) << "mode 0 does not settle before its table";
        }
    }
}

// Result 1 is a slope that rises to the right. Rightward it belongs to mode 3, which climbs, and
// leftward to mode 4, which descends; result 2 is the mirror image. A leftward mode 3 walker on
// result 1 therefore changes to mode 4.
TEST_F(engine_0490e6_test, the_slope_walkers_keep_their_own_slope_by_direction)
{
    struct row {
        uint8_t walker, angle, code, mode; // mode = walker: walks on
    };
    for (const row& c : {row{3, 192, 1, 4}, row{3, 192, 2, 3}, row{4, 192, 1, 4}, row{4, 192, 2, 3}}) {
        SCOPED_TRACE(std::to_string(c.walker) + " result " + std::to_string(c.code));
        put(c.walker, 1, c.angle);
        // The look-ahead point is left without ground on purpose: the slope walkers pass an edge,
        // so the ground result alone decides.
        script_ground(gx, gy, ground(c.code));
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), c.mode == c.walker ? 1 : 0);
    }
}

// The height in a row tells which probe was applied. 102 is the ground point's step of 2, 105 is
// the look-ahead's step of 5, and 100 means that neither was. Only result 3 above blocks the step;
// other ground there still lets the walker jump.
TEST_F(engine_0490e6_test, the_front_probe_hops_off_edges_jumps_steps_and_turns_at_walls)
{
    // The ground under the object is level; the look-ahead point and the
    // point 72 above it are scripted. turned: +0x26 negated.
    struct row {
        const char* name;
        uint8_t walker;
        int ahead, above; // -1 no contact
        bool floor;
        uint8_t mode;
        bool turned;
        int16_t y;
    };
    // A high wall turns the walker back if there is floor below it and makes it fall if there is
    // none. The low step needs no such choice and leads to mode 5, or to mode 22 for a mode 2
    // walker.
    const row rows[] = {
        {"mode 1, edge", 1, -1, -1, true, 6, false, 100},
        {"mode 0, edge", 0, -1, -1, true, 6, false, 100},
        {"mode 2, edge", 2, -1, -1, true, 6, false, 100},
        {"mode 38, edge", 38, -1, -1, true, 6, false, 100},
        {"mode 3 passes an edge", 3, -1, -1, true, 3, false, 102},
        {"mode 4 passes an edge", 4, -1, -1, true, 1, false, 102},
        {"mode 1, low step", 1, 3, -1, true, 5, false, 105},
        {"mode 1, step under a ledge", 1, 3, 0, true, 5, false, 105},
        {"mode 1, high wall", 1, 3, 3, true, 1, true, 105},
        {"mode 1, high wall, no floor", 1, 3, 3, false, 7, false, 105},
        {"mode 38, high wall", 38, 3, 3, true, 1, true, 105},
        {"mode 2, low step", 2, 3, -1, true, 22, false, 105},
        {"mode 2, high wall", 2, 3, 3, true, 2, true, 105},
        {"mode 2, high wall, no floor", 2, 3, 3, false, 7, false, 105},
        {"mode 3, low step unsettled", 3, 3, -1, true, 5, false, 100},
        {"mode 4, high wall", 4, 3, 3, true, 1, true, 100},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.walker, 1);
        // A non-zero x speed, so that expect_stopped() below proves the speed was cleared and had
        // not been zero from the start.
        put_record_word(mover, 0x78, 77);
        if (c.ahead >= 0)
            script_ground(ax, ay, ground(uint8_t(c.ahead), 5));
        // The point above lies at 8 + 72 = 80 over the object. An entry of -1 leaves it without
        // contact, which counts as free.
        if (c.above >= 0)
            script_ground(ax, ay + 72, ground(uint8_t(c.above)));
        // Mode 3 on result 1 walks on; mode 4 on result 0 restarts as mode 1.
        if (c.floor)
            script_ground(gx, gy, ground(c.walker == 3 ? 1 : 0, 2));
        frame();
        EXPECT_EQ(mode(), c.mode);
        expect_angles(c.turned ? 192 : 64);
        EXPECT_EQ(y(), c.y);
        // Changing mode and turning both stop the object. A walker that simply walks on keeps its
        // speed and is not checked.
        if (c.mode != c.walker || c.turned)
            expect_stopped();
    }
}

// A slope can drop away faster than the height step follows, so the slope walkers get a second
// probe 8 lower.
TEST_F(engine_0490e6_test, a_slope_walker_without_floor_looks_8_lower_before_it_falls)
{
    put(3, 1);
    // The point scripted is at -6 - 8 = -14. The object goes down 8 and then takes this probe's
    // step: 100 - 8 + 2 = 94.
    script_ground(gx, gy - 8, ground(1, 2));
    frame();
    EXPECT_EQ(mode(), 3);
    EXPECT_EQ(state(), 1) << "its own slope: it walks on";
    EXPECT_EQ(y(), 94) << "8 down, then the lower probe's height step";

    // put() dropped the script, so the lower probe misses as well. The 8 down is then not kept:
    // the fall starts at y 100.
    put(4, 1);
    frame();
    EXPECT_EQ(mode(), 7);
    EXPECT_EQ(y(), 100);
}

// State 0 settles on the floor and turns the facing into a direction of travel. Level walkers use
// the facing itself, mode 3 goes 45 degrees above it and mode 4 the same below it. Facing 64, that
// is 32 for mode 3 and 96 for mode 4; facing 192 gives 224 and 160.
TEST_F(engine_0490e6_test, the_walkers_land_and_launch_in_state_0)
{
    struct row {
        uint8_t walker, angle;
        uint8_t launch_angle;
    };
    for (const row& c : {row{1, 64, 64}, row{1, 192, 192}, row{2, 192, 192}, row{3, 64, 32}, row{3, 192, 224},
                         row{4, 64, 96}, row{4, 192, 160}}) {
        SCOPED_TRACE(std::to_string(c.walker) + " at " + std::to_string(c.angle));
        put(c.walker, 0, c.angle);
        // The walking speed comes from +0x76, so this value has to turn up as the length of the
        // launch vector.
        put_record_word(mover, 0x76, 300);
        put_record_word(mover, 0x7E, 0x1234);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), c.walker);
        EXPECT_EQ(y(), 102);
        expect_velocity(c.launch_angle, 300);
        EXPECT_EQ(record_word(mover, 0x7E), 0x1234) << "the accelerations stay";
    }
    // The three draws agree with the high four bits plus one: 0x35 gives 3 + 1 = 4 and 0xF7 gives
    // 15 + 1 = 16, so the standing time in +0x72 runs from 1 to 16.
    for (auto [random, count] : {std::pair<uint16_t, uint8_t>{0x00, 1}, {0xF7, 16}, {0x35, 4}}) {
        put(0, 0);
        script_ground(gx, gy, ground(0, 2));
        script_randoms({random});
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), 0);
        EXPECT_EQ(record_byte(mover, 0x72), count);
        EXPECT_EQ(record_word(mover, 0x78), 0) << "mode 0 stands";
    }
    // put() leaves no floor, and state 0 checks for one before anything else here: each of the six
    // walkers falls instead of starting.
    for (uint8_t walker : {0, 1, 2, 3, 4, 38}) {
        put(walker, 0);
        frame();
        EXPECT_EQ(mode(), 7) << int(walker);
    }
}

// The speed is the carrier's +0x76 less the mover's own, used along angle 192. With 300 and 100
// that is 200 to the left; without a carrier it is 0 - 100 = -100, which along 192 means 100 to
// the right. The facing is set to 64 whichever way it moves.
TEST_F(engine_0490e6_test, mode_38_faces_right_and_moves_at_192_with_the_carriers_speed_less_its_own)
{
    struct row {
        const char* name;
        bool carrier;
        uint16_t carrier_speed;
        int16_t speed;
    };
    for (const row& c : {row{"carrier faster", true, 300, 200}, row{"equal words", true, 100, 0},
                         row{"no carrier", false, 0, -100}}) {
        SCOPED_TRACE(c.name);
        put(38, 0, 192);
        put_record_word(mover, 0x76, 100);
        if (c.carrier) {
            // The object is centred on the ground point, (200 + 4, 100 - 6), so that the probe
            // meets it. The first argument after the slot gives it surface 8.
            put_solid_object(carrier_slot, 8, 200 + gx, 100 + gy, 4, 4);
            put_record_word(carrier_slot, 0x76, c.carrier_speed);
        } else {
            // The map returns the same result 8 but offers no object to take a speed from, so the
            // carrier's share is zero.
            script_ground(gx, gy, ground(8));
        }
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), 1);
        expect_angles(64);
        expect_three(0x06, 32);
        expect_velocity(192, c.speed);
    }
}

// ---- Vertical jumps ----

TEST_F(engine_0490e6_test, mode_16_draws_its_column_once_and_crouches)
{
    // The columns agree with 12 plus bits 4 to 6 of the draw: 0x35 gives 12 + 3 = 15. Bit 7 has no
    // effect, so 0x7F and 0xFF both give 19 and the range is 12 to 19.
    for (auto [random, column] : {std::pair<uint16_t, uint8_t>{0x00, 12}, {0x7F, 19}, {0xFF, 19}, {0x35, 15}}) {
        SCOPED_TRACE(random);
        put(16, 0);
        script_randoms({random});
        frame();
        EXPECT_EQ(record_byte(mover, 0x74), column);
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), 16);
        expect_three(0x06, 4);
        // A second frame in state 1 must not draw again, or the target column would move while the
        // object waits for it.
        frame();
        EXPECT_EQ(motion_terrain.random_registers.size(), 1u) << "drawn in state 0 only";
    }
}

// A column is 16 wide: x 255 is in column 15 and x 256 in column 16. The same pair straddles the
// middle, so the first turns right and the second left. Starting at angle 128 makes either turn
// visible.
TEST_F(engine_0490e6_test, at_its_column_mode_16_turns_toward_the_middle_and_leaps_at_the_next_animation_end)
{
    struct row {
        int16_t x;
        uint8_t column;
        uint8_t angle;
    };
    for (const row& c : {row{255, 15, 64}, row{256, 16, 192}}) {
        SCOPED_TRACE(c.x);
        put(16, 1, 128);
        put_record_word(mover, 0x50, uint16_t(c.x));
        // One column too far. The animation has ended in two records, and the mover still may not
        // leap.
        put_record_byte(mover, 0x74, uint8_t(c.column + 1));
        end_animation();
        end_animation(mover_part_1);
        frame();
        EXPECT_EQ(state(), 1) << "not at its column: it waits";
        put(16, 1, 128);
        put_record_word(mover, 0x50, uint16_t(c.x));
        put_record_byte(mover, 0x74, c.column);
        end_animation();
        end_animation(mover_part_1);
        frame();
        // Zeroing the mark shows that the turn is done, and the next animation end then leads to
        // the leap. The turn clears the ended bits so that the same end does not start the leap at
        // once.
        EXPECT_EQ(record_byte(mover, 0x74), 0);
        expect_angles(c.angle);
        EXPECT_EQ(state(), 1) << "the ended bits were cleared first";
        EXPECT_EQ(record_byte(mover_part_1, 0x16), 0);
        // A fresh animation end, now without a mark: the leap goes straight up at 1600, with
        // gravity set.
        end_animation();
        frame();
        EXPECT_EQ(state(), 2);
        expect_velocity(0, 1600);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
    }
}

// Mode 19 shares pose 16 with mode 16 but does not wait for a column: any mark that is not zero
// makes it turn at the next animation end.
TEST_F(engine_0490e6_test, mode_19_turns_first_with_a_column_mark_and_leaps_without_one)
{
    put(19, 0);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 16);
    put_record_byte(mover, 0x74, 3);
    // x 400 is in column 25, far from the mark of 3, yet the turn takes place. It faces 192
    // because 400 lies right of the middle.
    put_record_word(mover, 0x50, 400);
    end_animation();
    frame();
    EXPECT_EQ(state(), 1);
    expect_angles(192);
    // No mark is written in between, so this leap also shows that the turn cleared it.
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    expect_velocity(0, 1600);
}

// Three conditions are tried: the height limit of 208, a downward speed, and a height below zero.
// As an unsigned word -5 is 0xFFFB, far above 208, and the object does not land there even with a
// floor scripted.
TEST_F(engine_0490e6_test, a_falling_leap_probes_only_at_208_and_below)
{
    struct row {
        int16_t y, speed;
        bool lands;
    };
    for (const row& c : {row{209, -256, false}, row{208, -256, true}, row{100, 256, false}, row{-5, -256, false}}) {
        SCOPED_TRACE(c.y);
        put(19, 2);
        put_record_word(mover, 0x54, uint16_t(c.y));
        fall(c.speed);
        script_ground(gx, gy, ground(0, 3));
        frame();
        EXPECT_EQ(state(), c.lands ? 3 : 2);
        if (c.lands) {
            EXPECT_EQ(y(), c.y + 3);
            expect_stopped();
            expect_three(0x06, 8);
        }
    }
    put(16, 2);
    // -2000 is beyond the limit of -1792, which is 0xF900 as a word. The speed is set to the limit
    // and gravity is cleared, so later frames do not push it past again.
    fall(-2000);
    put_record_word(mover, 0x7E, gravity);
    frame();
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900) << "the fall is capped";
    EXPECT_EQ(record_word(mover, 0x7E), 0);
}

// The floor script is relative to the object and stays in place, so the object finds the floor it
// stands on at any height. The level noted in +0x74 at take-off is what lets it drop through that
// floor and land lower down.
TEST_F(engine_0490e6_test, mode_9_hops_and_sinks_below_its_level_before_it_lands)
{
    put(9, 0);
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(y(), 102);
    EXPECT_EQ(pose(), 9);
    expect_three(0x06, 16);
    frame();
    EXPECT_EQ(state(), 1) << "until the animation ends";
    EXPECT_EQ(y(), 104) << "it stands on the floor meanwhile";

    // The settle comes before the level is taken: 38 + 2 = 40, and 40 / 16 - 1 = 1. Using the
    // height before the step would give the same level here but not near a multiple of 16.
    put_record_word(mover, 0x54, 38);
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(mover, 0x74), 1) << "taken off at y 40 (after the settle): level 1";
    expect_velocity(0, 1152);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);

    fall();
    // It lands once its own level, y / 16, is less than the one noted. 32 and 16 are levels 2 and
    // 1, not below 1, while 15 is level 0 and lands, settling to 17.
    for (int16_t height : {32, 16}) {
        put_record_word(mover, 0x54, uint16_t(height));
        frame();
        EXPECT_EQ(state(), 2) << height << ": it sinks through the floor it left";
    }
    put_record_word(mover, 0x54, 15);
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(y(), 17);
    expect_three(0x06, 32);

    // quirk: taken off below y 16 the level wraps to 0xFF.
    put(9, 1);
    // The settle gives 10, which is level 0, and one less wraps in the byte. Any level from 0 up
    // to 0xFE is then below the mark, so the first floor it falls on stops it.
    put_record_word(mover, 0x54, 8);
    script_ground(gx, gy, ground(0, 2));
    end_animation();
    frame();
    EXPECT_EQ(record_byte(mover, 0x74), 0xFF);
    fall();
    frame();
    EXPECT_EQ(state(), 3) << "it lands on the floor it hopped from";

    put(9, 0);
    frame();
    EXPECT_EQ(mode(), 7);
}

// Seven modes share these landing rules, entered in different states. Results above 15 leave the
// mode and state as they are, though the height step is still applied.
TEST_F(engine_0490e6_test, the_landing_steps_choose_the_landed_mode_by_result)
{
    // Mode after the landing: 7 without a floor, 15 on result 4, 38 on 8,
    // 14 on the rest up to 15, none above 15.
    std::vector<std::pair<int, uint8_t>> rows = {{-1, 7}, {4, 15}, {8, 38}};
    for (int code : {0, 1, 2, 3, 5, 6, 7, 9, 15})
        rows.push_back({code, 14});
    for (int code : {16, 20})
        rows.push_back({code, 0});
    struct runner {
        uint8_t mode, state;
    };
    // The hop and the two leaps land in state 3, since they crouch before take-off; the jumps and
    // the fall land in state 2.
    for (runner r : {runner{9, 3}, runner{16, 3}, runner{19, 3}, runner{5, 2}, runner{6, 2}, runner{7, 2},
                     runner{22, 2}}) {
        for (auto [code, expected] : rows) {
            SCOPED_TRACE("mode " + std::to_string(r.mode) + " result " + std::to_string(code));
            put(r.mode, r.state);
            put_record_word(mover, 0x78, 99);
            if (code >= 0)
                script_ground(gx, gy, ground(uint8_t(code), 4));
            frame();
            // Zero in the table stands for no change, so the runner's own mode and landing state
            // are expected.
            if (expected == 0) {
                EXPECT_EQ(mode(), r.mode);
                EXPECT_EQ(state(), r.state);
            } else {
                EXPECT_EQ(mode(), expected);
                EXPECT_EQ(state(), 0);
                expect_stopped();
            }
            EXPECT_EQ(y(), code >= 0 ? 104 : 100);
        }
    }
}

// ---- Jumps, falls and landings ----

TEST_F(engine_0490e6_test, the_launches_take_their_angle_speed_and_pose)
{
    struct row {
        uint8_t mode, angle;
        uint8_t launch_angle;
        int16_t speed;
    };
    for (const row& c : {row{5, 64, 8, 1600}, row{5, 192, 248, 1600}, row{22, 64, 8, 1600}, row{22, 192, 248, 1600},
                         row{6, 64, 12, 1152}, row{6, 192, 244, 1152}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.angle));
        put(c.mode, 0, c.angle);
        // A leftover x acceleration has to be cleared by the launch, or it would bend the jump.
        put_record_word(mover, 0x7A, 5);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), c.mode);
        EXPECT_EQ(y(), 102);
        EXPECT_EQ(record_word(mover, 0x7A), 0);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        expect_velocity(c.launch_angle, c.speed);
    }
    // The launch needs a floor to push off from; without one it becomes a fall.
    for (uint8_t launching : {5, 6, 22}) {
        put(launching, 0);
        frame();
        EXPECT_EQ(mode(), 7) << int(launching);
    }
}

// For the jumps and the hop, result 3 at the ground point is ambiguous: it may be the top of a
// step or the inside of a wall. A second probe 8 lower decides. If it gives 3 as well the object
// is in a wall and flies on; anything else, even no contact, is a landing. The fall, mode 7, makes
// no such check and lands on 3 over 3.
TEST_F(engine_0490e6_test, the_airborne_steps_stop_at_walls_and_land_unless_the_ground_point_is_in_a_wall)
{
    struct row {
        const char* name;
        uint8_t mode;
        int ahead, ground_code, lower; // -1 no contact
        bool lands;
    };
    const row rows[] = {
        {"jump on a floor", 5, -1, 0, -1, true},        {"jump, nothing under", 5, -1, -1, -1, false},
        {"jump, wall ahead", 5, 3, -1, -1, false},       {"jump in a wall", 5, -1, 3, 3, false},
        {"jump onto a step", 5, -1, 3, 0, true},         {"jump, step, nothing lower", 5, -1, 3, -1, true},
        {"jump on a step of result 6", 5, -1, 6, 6, true}, {"mode 22 in a wall", 22, -1, 3, 3, false},
        {"mode 22 on a floor", 22, -1, 0, -1, true},     {"hop on a floor", 6, -1, 0, -1, true},
        {"hop in a wall", 6, 3, 3, 3, false},            {"fall on a floor", 7, 3, 3, 3, true},
        {"fall past a wall", 7, 3, -1, -1, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(c.mode, 1);
        fall();
        put_record_word(mover, 0x78, 100);
        if (c.ahead >= 0)
            script_ground(ax, ay, ground(uint8_t(c.ahead)));
        if (c.ground_code >= 0)
            script_ground(gx, gy, ground(uint8_t(c.ground_code), 2));
        // The lower probe's height of 7 differs from the first one's 2, so y 102 proves that the
        // lower probe decides the landing but does not set the height.
        if (c.lower >= 0)
            script_ground(gx, gy - 8, ground(uint8_t(c.lower), 7));
        frame();
        EXPECT_EQ(state(), c.lands ? 2 : 1);
        EXPECT_EQ(y(), c.lands ? 102 : 100) << "the first ground probe's height";
        if (c.lands) {
            expect_stopped();
        } else {
            // A wall ahead takes the x speed of the jumps and the hop, while mode 7 leaves it at
            // 100. Being in a wall with nothing scripted ahead does not clear it either.
            EXPECT_EQ(record_word(mover, 0x78), c.ahead == 3 && c.mode != 7 ? 0 : 100);
        }
        // Bit 0x40 of the third record's +0x02 is set when a jump lands. The hop and the fall land
        // without setting it.
        bool marked = (record_byte(mover_part_2, 0x02) & 0x40) != 0;
        EXPECT_EQ(marked, c.lands && (c.mode == 5 || c.mode == 22)) << "only the jumps mark the third record";
    }
    // With ground at whatever point is probed, a positive y speed must still keep the object in
    // flight; otherwise it would land in the frame after its launch.
    for (uint8_t airborne : {5, 6, 7}) {
        put(airborne, 1);
        fall(256);
        script_ground_elsewhere(ground(0));
        frame();
        EXPECT_EQ(state(), 1) << "rising through everything";
    }
}

// The two scroll words differ so that the result tells which one is used: the record moves by 5,
// the word at scroll_delta_104112, and not by 3.
TEST_F(engine_0490e6_test, mode_22s_third_record_follows_the_scroll_until_it_lands)
{
    write_work_word(scroll_delta_104110, 3);
    write_work_word(scroll_delta_104112, 5);
    put(22, 1);
    fall();
    put_record_word(mover_part_2, 0x08, 50);
    frame();
    EXPECT_EQ(record_word(mover_part_2, 0x08), 55);
    script_ground(gx, gy, ground(0));
    // The landing frame still follows the scroll, 55 + 5 = 60, before the mark takes effect.
    frame();
    EXPECT_EQ(record_word(mover_part_2, 0x08), 60);
    EXPECT_EQ(state(), 2);
    // Going back to state 1 by hand shows that the mark, not the state, ends the follow.
    put_record_byte(mover, 0x73, 1);
    frame();
    EXPECT_EQ(record_word(mover_part_2, 0x08), 60) << "the landing's mark stops the follow";
}

// A fall that starts on a floor skips its flight and landing states. The landed mode depends on
// the result as after a real landing, and the height step of 3 is applied.
TEST_F(engine_0490e6_test, mode_7_on_a_floor_goes_straight_to_a_landed_mode)
{
    for (auto [code, landed] : {std::pair<uint8_t, uint8_t>{0, 14}, {4, 15}, {8, 38}}) {
        put(7, 0);
        script_ground(gx, gy, ground(code, 3));
        frame();
        EXPECT_EQ(mode(), landed);
        EXPECT_EQ(y(), 103);
    }
    // In the air state 0 clears the speeds and the x acceleration first, so the object drops
    // straight down whatever it was doing.
    put(7, 0);
    put_record_word(mover, 0x78, 50);
    put_record_word(mover, 0x7C, 50);
    put_record_word(mover, 0x7A, 50);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 7);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(record_word(mover, 0x7A), 0);
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
}

// State 0 is the same for both modes. In state 1 they wait on different records: mode 14 on the
// mover's own animation, mode 15 on that of the third record.
TEST_F(engine_0490e6_test, the_landed_modes_stand_wait_for_their_animation_and_walk_by_the_ground)
{
    for (uint8_t landed : {14, 15}) {
        put(landed, 0);
        put_record_word(mover, 0x7C, 0x300);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), landed);
        EXPECT_EQ(y(), 102);
        expect_stopped();
    }
    put(14, 0);
    frame();
    EXPECT_EQ(mode(), 7);

    // The mover's own ended bit is set first and must not be enough.
    put(15, 1);
    script_ground(gx, gy, ground(0));
    end_animation();
    frame();
    EXPECT_EQ(mode(), 15) << "mode 15 waits for its third record's animation";
    end_animation(mover_part_2);
    frame();
    EXPECT_EQ(mode(), 1);
    // The reverse case: put() starts it afresh, and the third record's bit alone must not release
    // mode 14.
    put(14, 1);
    script_ground(gx, gy, ground(0));
    end_animation(mover_part_2);
    frame();
    EXPECT_EQ(mode(), 14) << "mode 14 for its own";

    // The walk by the ground; 0 = stays.
    std::vector<std::pair<int, uint8_t>> rows = {{-1, 7}, {0, 1}, {1, 3}, {2, 4}, {3, 5}, {4, 2},
                                                 {5, 0},  {6, 0}, {7, 1}, {8, 38}, {9, 1}, {15, 1}, {16, 0}};
    for (auto [code, expected] : rows) {
        SCOPED_TRACE(code);
        put(14, 1);
        end_animation();
        if (code >= 0)
            script_ground(gx, gy, ground(uint8_t(code), 1));
        frame();
        EXPECT_EQ(mode(), expected == 0 ? 14 : expected);
        // The height step of 1 is applied whenever there is contact, also in the rows that stay in
        // mode 14.
        EXPECT_EQ(y(), code >= 0 ? 101 : 100);
    }
}

// ---- Ledge climbs ----

TEST_F(engine_0490e6_test, the_ledge_climb_runs_its_eight_states_in_order)
{
    for (uint8_t climb : {8, 23}) {
        SCOPED_TRACE(climb);
        put(climb, 0);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), climb);
        expect_three(0x06, 16);
        frame();
        EXPECT_EQ(state(), 1) << "crouched until the animation ends";
        end_animation();
        // The second record's bit is set too, to show that leaving the crouch clears it as well as
        // the mover's.
        end_animation(mover_part_1);
        frame();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(record_byte(mover_part_1, 0x16), 0);
        expect_velocity(0, 1152);
        EXPECT_EQ(record_word(mover, 0x7E), 0) << "a rise without gravity";

        // The rise has left the floor, so the ground point is emptied. Both upper points then give
        // result 3, which must not count as a ledge.
        script_ground(gx, gy, no_ground());
        script_ground(gx, 56, ground(3));
        script_ground(gx, 24, ground(3));
        frame();
        EXPECT_EQ(state(), 2) << "a step above does not stop the rise";
        // Passing a floor at 56 switches gravity on. Until then the rise has a constant speed, so
        // it goes on to whatever height the ledge has.
        script_ground(gx, 56, ground(0));
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);

        frame();
        EXPECT_EQ(state(), 3) << "still rising";
        // The rise is now over and the animation has ended, and the object starts to look for the
        // ledge.
        fall();
        end_animation();
        frame();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(record_byte(mover, 0x16), 0);

        // Without contact at 24 it keeps falling in state 4. The height step of 5 then places the
        // point 24 above, not the feet, on the ledge.
        script_ground(gx, 24, no_ground());
        frame();
        EXPECT_EQ(state(), 4) << "nothing to catch yet";
        script_ground(gx, 24, ground(0, 5));
        int16_t before = y();
        frame();
        EXPECT_EQ(state(), 5);
        EXPECT_EQ(y(), before + 5) << "the point 24 above stands on the ledge";
        expect_stopped();

        frame();
        EXPECT_EQ(state(), 5) << "hanging until the climb animation ends";
        // The hop onto the ledge goes straight up at 1216, a little more than the 1152 of the
        // first rise, and this time with gravity from the start.
        end_animation();
        frame();
        EXPECT_EQ(state(), 6);
        expect_velocity(0, 1216);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        EXPECT_EQ(record_byte(mover, 0x16), 0x04) << "the hop keeps the ended bits";

        // From here on it is an ordinary landing: the ground point counts again, and state 7 waits
        // for the landing animation.
        fall();
        script_ground(gx, gy, ground(0, 1));
        frame();
        EXPECT_EQ(state(), 7);
        expect_three(0x06, 8);

        // The end of the animation alone is not enough; the result must also name a walk. With 5
        // it stays, and with 3 the same ended bit releases it into mode 1, turned round.
        script_ground(gx, gy, ground(5));
        end_animation();
        frame();
        EXPECT_EQ(state(), 7) << "result 5 keeps it in state 7";
        script_ground(gx, gy, ground(3));
        frame();
        EXPECT_EQ(mode(), 1);
        expect_angles(192); // a step turns it back
    }
}

// The landing state does nothing to the height until the animation ends. Then the step of 3 and
// the change of mode come in one frame.
TEST_F(engine_0490e6_test, the_climbs_walk_on_only_after_the_landing_animation_and_fall_without_floor)
{
    put(8, 7);
    script_ground(gx, gy, ground(4, 3));
    frame();
    EXPECT_EQ(mode(), 8);
    EXPECT_EQ(y(), 100) << "no settle before the animation ends";
    end_animation();
    frame();
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(y(), 103);

    // States 0, 1 and 7 are those that stand on a floor. The others are in the air or hang from
    // the ledge, where having no floor is normal.
    for (uint8_t state_without_floor : {0, 1, 7}) {
        put(23, state_without_floor);
        frame();
        EXPECT_EQ(mode(), 7) << int(state_without_floor);
        bool marked = (record_byte(mover_part_2, 0x02) & 0x40) != 0;
        EXPECT_EQ(marked, state_without_floor == 1) << "the rise's fall stops the third record's follow";
    }
}

TEST_F(engine_0490e6_test, mode_23s_third_record_follows_the_scroll_in_states_1_to_5_only)
{
    // The follow is checked over the full range of states for both climbs. In state 1 there is no
    // floor here, so mode 23 changes to the fall, yet its third record has already moved by 5 in
    // that frame.
    write_work_word(scroll_delta_104112, 5);
    for (uint8_t climb : {8, 23}) {
        for (uint8_t s = 0; s <= 7; ++s) {
            SCOPED_TRACE(std::to_string(climb) + " state " + std::to_string(s));
            put(climb, s);
            put_record_word(mover_part_2, 0x08, 50);
            frame();
            bool follows = climb == 23 && s >= 1 && s <= 5;
            EXPECT_EQ(record_word(mover_part_2, 0x08), follows ? 55 : 50);
        }
    }
}

// ---- Hit, dying and knock-down ----

TEST_F(engine_0490e6_test, a_killed_carrier_drops_its_load_whatever_the_hit)
{
    for (uint8_t held : {2, 7, 8, 255}) {
        SCOPED_TRACE(held);
        put(32, 0);
        carry(held);
        // A value that is not gravity, so that a load left alone can be told from one that was
        // dropped.
        put_record_word(load, 0x7E, 0x1111);
        put_record_byte(mover, 0x6F, 3);
        frame();
        EXPECT_EQ(record_long(mover, 0x40), 0u);
        bool dropped = held < 8;
        EXPECT_EQ(record_byte(load, 0x31), dropped ? 3 : held);
        EXPECT_EQ(record_word(load, 0x7E), dropped ? gravity : 0x1111);
        EXPECT_EQ(mode(), 34);
    }
}

TEST_F(engine_0490e6_test, the_kind_of_hit_hands_over_to_the_knock_down_modes)
{
    // The probe's x-offset byte on the map: by default x + dx - 96 = 108.
    struct row {
        const char* name;
        uint8_t kind;
        scripted_ground under;
        bool solid;
        uint8_t mode, state;
        std::vector<uint8_t> sounds;
    };
    // Kinds 3 and 5 go straight to their own modes. Kind 4 looks below: on a floor or a solid
    // object it gives mode 35, and over empty map it depends on the probe's byte, where 0 and 1
    // mean the ordinary knock-back. That knock-back already runs in the same frame, hence state 1
    // and sound 8.
    const row rows[] = {
        {"kind 3", 3, ground(0), false, 34, 0, {}},
        {"kind 5", 5, ground(0), false, 36, 0, {8}},
        {"kind 4 on the floor", 4, {true, 0, 0, 0}, false, 35, 0, {}},
        {"kind 4, no floor, byte 0", 4, {false, 0, 0, 0}, false, 32, 1, {8}},
        {"kind 4, no floor, byte 1", 4, {false, 0, 0, 1}, false, 32, 1, {8}},
        {"kind 4, no floor, byte 2", 4, {false, 0, 0, 2}, false, 35, 0, {}},
        {"kind 4, no floor, the map's own byte", 4, no_ground(), false, 35, 0, {}},
        {"kind 4 on a solid object", 4, no_ground(), true, 35, 0, {}},
        {"kind 1", 1, ground(0), false, 32, 1, {8}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(32, 0);
        put_record_byte(mover, 0x6F, c.kind);
        script_ground(gx, gy, c.under);
        if (c.solid)
            put_solid_object(carrier_slot, 0, 200 + gx, 100 + gy, 4, 4);
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(queued_sounds(), c.sounds);
    }
    // Both expected values agree with halving the last field and setting bit 7 for a contact: 3
    // gives 1 + 0x80 = 0x81, and 0xFF without contact gives 0x7F. Bytes 0 and 1 both halve to 0,
    // which fits the two rows above that keep mode 32.
    object_probe_result solid{true, 0, 0, 0, carrier_slot, 3};
    EXPECT_EQ(kind_4_contact_byte(solid), 0x81);
    object_probe_result map{false, 0, 0, 0, 0, 0xFF};
    EXPECT_EQ(kind_4_contact_byte(map), 0x7F);
}

// Two adjoining draws show the limit: 95 gives no pass-through and leaves +0x74 alone, while 96
// writes the height mark there. The sub-state becomes 4 only if the floor also has mark 0x400.
// Without a floor no random number is taken at all.
TEST_F(engine_0490e6_test, the_knock_back_faces_away_from_the_shot_and_draws_its_pass_through_on_a_floor)
{
    struct row {
        int random; // -1: no floor, no draw
        uint16_t marks;
        uint8_t shot_side;
        uint8_t sub, mark, angle;
    };
    for (const row& c : {row{95, 0x400, 0x80, 0, 0xEE, 64}, row{96, 0x400, 0x00, 4, 4, 192},
                         row{96, 0, 0x00, 0, 4, 192}, row{-1, 0x400, 0x80, 0, 0xEE, 64}}) {
        SCOPED_TRACE(c.random);
        put(32, 0);
        // Bit 0x08 is the one that must go; bit 0x01 has to survive.
        put_record_byte(mover, 0x02, 0x09);
        put_record_byte(mover, 0x2B, 1);
        put_record_word(mover, 0x78, 40);
        put_record_byte(mover, 0x6F, c.shot_side);
        // Marker values: 0xEE shows whether the height mark was written, and the 9 shows that the
        // sub-state is reset even when nothing is drawn.
        put_record_byte(mover, 0x74, 0xEE);
        put_record_byte(mover, 0x75, 9);
        if (c.random >= 0)
            script_ground(gx, gy, ground(0, 0, c.marks));
        script_randoms({uint16_t(c.random < 0 ? 0 : c.random)});
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x02), 0x01) << "killed bit cleared";
        EXPECT_EQ(record_byte(mover, 0x2B), 0);
        expect_stopped();
        expect_angles(c.angle);
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(record_byte(mover, 0x74), c.mark);
        EXPECT_EQ(pose(), 32);
        EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{8});
        EXPECT_EQ(motion_terrain.random_registers.size(), c.random < 0 ? 0u : 1u);
    }
}

// The flight goes against the facing: a mover facing right, 64, leaves at 240, up and to the left,
// and one facing left at 16. Kind 5 is flung lower and faster, at 224 or 32 with 1600, and loses
// its pass-through sub-state; the other kind keeps it.
TEST_F(engine_0490e6_test, the_hit_flight_launches_up_and_back_when_the_hit_animation_ends)
{
    struct row {
        uint8_t kind, angle;
        uint8_t launch_angle;
        int16_t speed;
        uint8_t sub;
    };
    for (const row& c : {row{0, 64, 240, 768, 4}, row{0, 192, 16, 768, 4}, row{5, 64, 224, 1600, 0},
                         row{5, 192, 32, 1600, 0}}) {
        put(32, 1, c.angle);
        put_record_byte(mover, 0x6F, c.kind);
        put_record_byte(mover, 0x75, 4);
        // The first frame has no ended animation, so the launch has to wait.
        frame();
        EXPECT_EQ(state(), 1);
        end_animation();
        frame();
        EXPECT_EQ(state(), 2);
        expect_velocity(c.launch_angle, c.speed);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        EXPECT_EQ(sub(), c.sub);
    }
}

// The dying flights probe at -24, where the lying body would rest, and at -32 to tell a wall from
// a step. Results up to 7 can stop them, and 8 does not. Landing in mode 36 also changes the pose
// to 37, while mode 32 changes it for result 4 only.
TEST_F(engine_0490e6_test, the_dying_flights_pass_through_floors_stop_at_walls_and_land_in_their_poses)
{
    // States 2 of modes 32 (pose kept, 33 on result 4) and 36 (37, 33 on 4).
    struct row {
        const char* name;
        int code, lower; // the probe at (gx, -24) and at (gx, -32)
        uint16_t marks;
        uint8_t sub;
        int16_t y;
        bool lands;
        uint8_t pose_32, pose_36;
    };
    const row rows[] = {
        {"floor", 0, -1, 0, 0, 100, true, 32, 37},
        {"result 4", 4, -1, 0, 0, 100, true, 33, 33},
        {"result 7", 7, -1, 0, 0, 100, true, 32, 37},
        {"result 8 passes", 8, -1, 0, 0, 100, false, 32, 36},
        {"nothing", -1, -1, 0, 0, 100, false, 32, 36},
        {"wall, clear below", 3, -1, 0, 0, 100, true, 32, 37},
        {"wall, wall below", 3, 3, 0, 0, 100, false, 32, 36},
        {"pass-through floor", 0, -1, 0x400, 4, 60, false, 32, 36},
        {"plain floor while passing", 0, -1, 0, 4, 60, true, 32, 37},
        {"above the height mark", 0, -1, 0, 4, 64, false, 32, 36},
    };
    for (uint8_t dying : {32, 36}) {
        for (const row& c : rows) {
            SCOPED_TRACE(std::to_string(dying) + " " + c.name);
            put(dying, 2);
            put_record_byte(mover, 0x13, dying);
            // Bit 0x08 is set beside the ended bit to show how much of the byte a landing clears.
            put_record_byte(mover, 0x16, 0x0C);
            put_record_byte(mover_part_1, 0x16, 0x04);
            put_record_word(mover, 0x54, uint16_t(c.y));
            put_record_byte(mover, 0x75, c.sub);
            // With a height mark of 4 and sub-state 4, y 64 is level 4 and is not probed, while y
            // 60 is level 3 and is. Below the mark a floor with mark 0x400 still lets the object
            // through, and a plain one stops it.
            put_record_byte(mover, 0x74, 4);
            fall();
            put_record_word(mover, 0x78, 100);
            if (c.code >= 0)
                script_ground(gx, -24, ground(uint8_t(c.code), 3, c.marks));
            if (c.lower >= 0)
                script_ground(gx, -32, ground(uint8_t(c.lower)));
            frame();
            EXPECT_EQ(state(), c.lands ? 3 : 2);
            EXPECT_EQ(pose(), dying == 32 ? c.pose_32 : c.pose_36);
            EXPECT_EQ(y(), c.lands ? c.y + 3 : c.y);
            if (c.lands) {
                expect_stopped();
                EXPECT_EQ(record_byte(mover, 0x16) & 0x04, 0);
                EXPECT_EQ(record_byte(mover_part_1, 0x16), dying == 32 ? 0 : 0x04)
                    << "mode 36 leaves the second record's ended bit";
                // A landing that sets a new pose clears the whole byte. The plain landing of mode
                // 32 is held to bit 0x04 alone, by the check above.
                if (dying == 36 || c.code == 4) {
                    EXPECT_EQ(record_byte(mover, 0x16), 0);
                }
            } else if (c.code == 3) {
                EXPECT_EQ(record_word(mover, 0x78), 0) << "a wall takes the x speed";
            }
            // Here no probe may be made at all; a probe that was made and then ignored would fail
            // this.
            if (c.y == 64) {
                EXPECT_TRUE(probed_points().empty());
            }
        }
    }
    put(32, 2);
    put_record_word(mover, 0x7C, 0x100);
    script_ground_elsewhere(ground(0));
    frame();
    EXPECT_EQ(state(), 2) << "rising it passes through";
}

// The countdown is kept as a word in +0x74, starting at 63. The frame that finds it at 0 still
// runs, which makes 64 blink frames.
TEST_F(engine_0490e6_test, the_dying_object_waits_for_its_landing_then_blinks_64_frames_and_is_freed)
{
    put(32, 3);
    frame();
    EXPECT_EQ(state(), 3);
    end_animation();
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(mover, 0x74), 63);

    // Bit 0x40 is set as well, to show that blinking changes bit 0x80 and leaves the rest of the
    // byte alone.
    put_record_byte(mover, 0x02, 0x41);
    put_record_byte(mover_part_1, 0x02, 0x41);
    put_record_byte(mover_part_2, 0x02, 0x41);
    for (int count = 63; count >= 0; --count) {
        SCOPED_TRACE(count);
        frame();
        // The upper part of the count picks the word and the low four bits pick the bit: count 21
        // reads bit 5 of word 1, and count 63 bit 15 of word 3.
        bool bit = (blink_pattern[count >> 4] >> (count & 15)) & 1;
        EXPECT_EQ((record_byte(mover_part_1, 0x02) & 0x80) != 0, bit);
        // At count 0 the mover's own byte is cleared as it is freed, so its blink bit can no
        // longer be compared.
        if (count > 0) {
            EXPECT_EQ((record_byte(mover, 0x02) & 0x80) != 0, bit);
        }
    }
    EXPECT_EQ(record_byte(mover, 0x02), 0) << "freed in the 64th frame";
    EXPECT_EQ(record_byte(mover, 0x06), 0);
    EXPECT_EQ(record_word(mover, 0x60), 0);
    EXPECT_EQ(record_byte(mover_part_1, 0x02), 0xC1) << "bit 0 of word 0 applied last; only the head is freed";
    EXPECT_EQ(record_byte(mover_part_2, 0x02), 0x41);
}

// On a floor the drop state is skipped and state 0 leads to state 2. In the air the object waits
// in state 1 until it falls onto a floor. Both paths then share the landing, the animation and the
// blink-out.
TEST_F(engine_0490e6_test, modes_34_and_35_knock_down_on_the_floor_or_after_a_drop_with_one_score)
{
    for (uint8_t knocked : {34, 35}) {
        for (bool on_floor : {true, false}) {
            SCOPED_TRACE(std::to_string(knocked) + (on_floor ? " on the floor" : " in the air"));
            put(knocked, 0);
            put_record_byte(mover, 0x02, 0x09);
            put_record_word(mover, 0x78, 40);
            if (on_floor)
                script_ground(gx, gy, ground(0, 2));
            frame();
            EXPECT_EQ(record_byte(mover, 0x02), 0x01);
            EXPECT_EQ(state(), on_floor ? 2 : 1);
            if (on_floor) {
                expect_stopped();
                EXPECT_EQ(y(), 102);
            } else {
                EXPECT_EQ(record_word(mover, 0x7E), gravity);
                EXPECT_EQ(record_word(mover, 0x78), 40) << "it drops keeping its other speeds";
                // These two frames separate the conditions for leaving the drop: first there is
                // neither a fall nor a floor, then a fall without a floor. Both must stay in state
                // 1.
                frame();
                EXPECT_EQ(state(), 1);
                fall();
                frame();
                EXPECT_EQ(state(), 1);
                script_ground(gx, gy, ground(0, 2));
                frame();
                EXPECT_EQ(state(), 2);
                expect_stopped();
            }
            frame();
            EXPECT_EQ(state(), 3);
            EXPECT_EQ(pose(), knocked);
            // Nothing empties the queue between put() and here, so this covers the sounds of the
            // whole knock-down so far: one for mode 34, none for mode 35.
            EXPECT_EQ(queued_sounds(), knocked == 34 ? std::vector<uint8_t>{32} : std::vector<uint8_t>{});
            frame();
            EXPECT_EQ(state(), 3);
            end_animation();
            frame();
            EXPECT_EQ(state(), 4);
            EXPECT_EQ(record_word(mover, 0x74), 63);
            frame();
            EXPECT_EQ(record_word(mover, 0x74), 62) << "the blink-out";
            // Counted since put(), over each frame of the sequence, so an award repeated in a
            // waiting state would show up here.
            EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);
        }
    }
}

// Mode 36 does its knock-back in its own state 0, with the same draw as mode 32: 200 is above the
// limit of 96 and the floor has mark 0x400, so the sub-state becomes 4. The launch then clears it.
TEST_F(engine_0490e6_test, mode_36_knocks_back_with_a_score_and_launches_without_pass_through)
{
    put(36, 0);
    put_record_byte(mover, 0x02, 0x09);
    put_record_byte(mover, 0x6F, 0x80);
    script_ground(gx, gy, ground(0, 0, 0x400));
    script_randoms({200});
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 36);
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);
    expect_angles(64);
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(sub(), 0);
    // The same throw as for a kind 5 hit, though +0x6F holds 0x80 here: in this mode the launch
    // does not depend on the kind.
    expect_velocity(224, 1600);
    // The flight is skipped by setting the landed state by hand; the ended animation then leads to
    // the blink-out.
    put_record_byte(mover, 0x73, 3);
    end_animation();
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(mover, 0x74), 63);
    frame();
    EXPECT_EQ(record_word(mover, 0x74), 62);
}

// ---- Carrying and throwing ----

TEST_F(engine_0490e6_test, a_carrier_inside_the_rectangle_counts_down_to_mode_24)
{
    put(1, 1);
    carry(2);
    script_ground(ax, ay, ground(0));
    script_ground(gx, gy, ground(0));
    frame();
    EXPECT_EQ(mode(), 24) << "+0x72 of 0: at once";

    put(1, 1);
    carry(2);
    put_record_byte(mover, 0x72, 5);
    script_ground(ax, ay, ground(0));
    script_ground(gx, gy, ground(0));
    for (int walked = 1; walked <= 4; ++walked) {
        frame();
        EXPECT_EQ(mode(), 1) << walked;
    }
    frame();
    EXPECT_EQ(mode(), 24) << "the fifth frame";
    EXPECT_EQ(state(), 0);

    put(1, 1);
    carry(2);
    put_record_byte(mover, 0x72, 5);
    // x 1500 is past the right bound of 1000. The count must stay at 5, not merely fail to run
    // out.
    put_record_word(mover, 0x50, 1500);
    script_ground(ax, ay, ground(0));
    script_ground(gx, gy, ground(0));
    frame();
    EXPECT_EQ(mode(), 1) << "outside the rectangle";
    EXPECT_EQ(record_byte(mover, 0x72), 5);
}

TEST_F(engine_0490e6_test, a_walker_boards_a_surface_9_platform_object_only_when_it_carries_nothing)
{
    constexpr uint32_t platform = 0x180800;
    struct row {
        const char* name;
        uint8_t kind;
        bool carrying;
        int16_t x; // 1500: outside the rectangle, where a carrier does not count down
        uint8_t mode;
    };
    for (const row& c : {row{"kind 9", 9, false, 200, 25}, row{"kind 8", 8, false, 200, 1},
                         row{"carrying", 9, true, 1500, 1}}) {
        SCOPED_TRACE(c.name);
        put(1, 1);
        put_record_word(mover, 0x50, uint16_t(c.x));
        // A leftover sub-state, which boarding has to clear because mode 25 starts from sub-state
        // 0.
        put_record_byte(mover, 0x75, 7);
        if (c.carrying)
            carry(2);
        // The object is placed at the mover's ground point, so the probe finds it for whichever x
        // the row uses.
        put_platform_object(platform, c.kind, uint16_t(c.x + gx), 100 + gy, 8, 8);
        script_ground(ax, ay, ground(0));
        script_ground(gx, gy, ground(0));
        frame();
        EXPECT_EQ(mode(), c.mode);
        if (c.mode == 25) {
            EXPECT_EQ(sub(), 0);
        }
    }
}

// State 1 looks for the platform object again when its animation ends, so the object may have gone
// in the meantime. The mover then walks on in mode 1 with empty hands instead of going to mode 24.
TEST_F(engine_0490e6_test, mode_25_takes_the_platform_object_and_walks_on_carrying_it)
{
    constexpr uint32_t platform = 0x180800;
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        put(25, 0);
        script_ground(gx, gy, ground(0, 2));
        if (present) {
            // The object sits at 102 - 6: the first frame settles the mover by 2, and the search
            // is made from the new height.
            put_platform_object(platform, 9, 200 + gx, 102 + gy, 8, 8);
            put_record_byte(platform, 0x02, 0x81);
            put_record_byte(platform + 0x80, 0x02, 0x81);
        }
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), 10);
        end_animation();
        end_animation(mover_part_1);
        frame();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(record_byte(mover, 0x16), 0);
        EXPECT_EQ(record_byte(mover_part_1, 0x16), 0);
        EXPECT_EQ(record_long(mover, 0x40), present ? platform : 0u);
        // Taking the object makes it a load: type state 2, its platform byte at +0x60 cleared, and
        // bit 0x80 cleared in both of its records.
        if (present) {
            EXPECT_EQ(record_byte(platform, 0x31), 2);
            EXPECT_EQ(record_byte(platform, 0x60), 0) << "no longer a platform";
            EXPECT_EQ(record_byte(platform, 0x02), 0x01);
            EXPECT_EQ(record_byte(platform + 0x80, 0x02), 0x01);
        }
        // A marker for the x speed, to show that this change of mode does not stop the object as
        // others do.
        put_record_word(mover, 0x78, 33);
        frame();
        EXPECT_EQ(state(), 2) << "until the animation ends";
        end_animation();
        frame();
        EXPECT_EQ(mode(), present ? 24 : 1);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(record_word(mover, 0x78), 33) << "the speeds stay";
        if (present) {
            EXPECT_EQ(record_word(platform, 0x50), 200) << "held at the carrier's x";
            // The mover has settled twice by 2, from 100 to 104, so the load is held at y 72.
            EXPECT_EQ(record_word(platform, 0x54), 104 - 32) << "and 32 below it";
        }
    }
    put(25, 1);
    frame();
    EXPECT_EQ(mode(), 7);
}

// One full pass through mode 24. The sub-state in +0x75 counts through waiting, aiming, throwing,
// the three poses and the look-out; the state moves on to 2 when the last animation ends.
TEST_F(engine_0490e6_test, the_throw_cycle_aims_throws_plays_its_poses_and_walks_on)
{
    put(24, 0, 192);
    carry(2);
    script_ground(gx, gy, ground(0, 1));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 0);
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(record_byte(mover, 0x74), 2);
    // With no player to aim at, the short count of 2 runs out and the cycle starts over. The
    // search is made once, at the end of the count and not in each frame.
    aim_script.nearest_player = 0;
    frame();
    frame();
    EXPECT_EQ(sub(), 0) << "no live player: back to sub-state 0";
    EXPECT_EQ(calls_named("target_nearest_player").size(), 1u);
    aim_script.nearest_player = 2;
    aim_script.aim_angle = 100;
    // Three frames: one to set the count again and two to run it down, after which a player is
    // found.
    frame();
    frame();
    frame();
    EXPECT_EQ(sub(), 2);
    frame();
    EXPECT_EQ(sub(), 3);
    // The aim is kept in +0x28 and also becomes the facing of the three records.
    EXPECT_EQ(record_byte(mover, 0x28), 100);
    expect_angles(100);
    EXPECT_EQ(pose(), 24);

    // A pattern in both halves of the byte, to show that the throw clears the low four bits and
    // keeps the high ones: 0x37 becomes 0x30.
    put_record_byte(load, 0x61, 0x37);
    frame();
    EXPECT_EQ(sub(), 3) << "the throw waits for the aim's animation";
    end_animation();
    end_animation(mover_part_1);
    end_animation(mover_part_2);
    frame();
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(record_long(mover, 0x40), 0u);
    EXPECT_EQ(record_byte(load, 0x31), 3);
    EXPECT_EQ(record_byte(load, 0x26), 100);
    EXPECT_EQ(record_byte(load + 0x80, 0x26), 100);
    // The load flies a quarter turn before the aim angle: 100 - 64 = 36, up and to the right, at
    // 960. It starts 32 above the mover, where it was held 32 below it.
    expect_velocity(36, 960, load);
    EXPECT_EQ(record_word(load, 0x7E), gravity);
    EXPECT_EQ(record_word(load, 0x50), 200);
    EXPECT_EQ(record_word(load, 0x54), uint16_t(y() + 32));
    EXPECT_EQ(record_byte(load, 0x61), 0x30);
    expect_three(0x16, 0);

    // Each pose waits for its own animation end, so the frame without one must not advance the
    // sub-state.
    for (auto [next_sub, next_pose] : {std::pair<uint8_t, uint8_t>{5, 20}, {6, 21}, {7, 10}}) {
        frame();
        EXPECT_EQ(sub(), next_sub - 1);
        end_animation();
        frame();
        EXPECT_EQ(sub(), next_sub);
        EXPECT_EQ(pose(), next_pose);
    }
    EXPECT_EQ(record_byte(mover, 0x74), 128);
    // 127 frames take the count from 128 to 1. The animation end is set before the frame that
    // takes it to 0, and so both conditions are met in that frame.
    for (int k = 0; k < 127; ++k)
        frame();
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(record_byte(mover, 0x74), 1);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 8) << "the look-out ran out";
    frame();
    EXPECT_EQ(state(), 1);
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(sub(), 0);
    expect_angles(64); // level again, keeping the aim's side
    // State 2 chooses the walk from the ground result, here 4 for mode 2. The height step of 1 is
    // scripted to show that it is not applied.
    script_ground(gx, gy, ground(4, 1));
    int16_t before = y();
    frame();
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(y(), before) << "state 2 does not settle";
}

// The throw can be left out at two points: while aiming, when the mover is outside the rectangle,
// and at the throw itself, when the load cannot be thrown or there is none. Each leads to state 2,
// so the mover walks on and does not try again at once.
TEST_F(engine_0490e6_test, the_throw_is_left_out_outside_the_rectangle_or_for_an_unthrowable_load)
{
    put(24, 1, 64);
    carry(2);
    put_record_byte(mover, 0x75, 2);
    put_record_word(mover, 0x50, 1500);
    // The aim still decides the facing although nothing is thrown: 200 is on the left side and is
    // levelled to 192.
    aim_script.aim_angle = 200;
    script_ground(gx, gy, ground(0));
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(sub(), 0);
    expect_angles(192);
    EXPECT_EQ(record_long(mover, 0x40), load) << "it keeps its load";

    // The load keeps its type state and its link to the mover, so the mover walks on still
    // carrying it.
    for (uint8_t unthrowable : {5, 255}) {
        put(24, 1, 192);
        carry(unthrowable);
        put_record_byte(mover, 0x75, 3);
        script_ground(gx, gy, ground(0));
        end_animation();
        frame();
        EXPECT_EQ(state(), 2) << int(unthrowable);
        EXPECT_EQ(record_long(mover, 0x40), load);
        EXPECT_EQ(record_byte(load, 0x31), unthrowable);
    }
    // carry() is not called here, so there is no load to throw.
    put(24, 1, 192);
    put_record_byte(mover, 0x75, 3);
    script_ground(gx, gy, ground(0));
    end_animation();
    frame();
    EXPECT_EQ(state(), 2) << "nothing to throw";

    put(24, 1);
    put_record_byte(mover, 0x75, 4);
    frame();
    EXPECT_EQ(mode(), 7) << "no floor in the throw cycle";
}

// The distance counts along x alone, up to and including 96: from x 200 that is 104 to 296, and
// 297 is too far. The first object found in slot order wins. Those at 150 and 250 are equally far,
// and the lower slot gives the left.
TEST_F(engine_0490e6_test, the_look_out_faces_the_first_platform_object_within_96_on_either_side)
{
    struct row {
        const char* name;
        std::vector<std::pair<uint32_t, int16_t>> platforms; // slot and x
        bool found;
        uint8_t angle;
    };
    const std::vector<row> rows = {
        {"96 to the right", {{0x180980, 296}}, true, 64},
        {"96 to the left", {{0x180B80, 104}}, true, 192},
        {"97 away", {{0x180900, 297}}, false, 128},
        {"below the searched slots", {{0x180880, 210}}, false, 128},
        {"the first of two", {{0x180A00, 150}, {0x180A80, 250}}, true, 192},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put(24, 1, 128);
        put_record_byte(mover, 0x75, 7);
        put_record_byte(mover, 0x74, 40);
        script_ground(gx, gy, ground(0));
        for (auto [slot, x] : c.platforms) {
            put_platform_object(slot, 9, 0, 0, 1, 1);
            // The height of 500 is far from the mover's 100, to show that it plays no part in the
            // search.
            put_position(slot, x, 500);
        }
        frame();
        // Finding an object ends the look-out at once by zeroing the count; otherwise it goes down
        // by one, from 40 to 39, and the facing stays at 128.
        EXPECT_EQ(record_byte(mover, 0x74), c.found ? 0 : 39);
        expect_angles(c.angle);
        EXPECT_EQ(sub(), 7) << "then only the animation";
        // With the count at zero, sub-state 7 has only its animation to wait for.
        if (c.found) {
            end_animation();
            frame();
            EXPECT_EQ(sub(), 8);
        }
    }
}

} // namespace
