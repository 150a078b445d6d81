// The motion engines: the probe record each loads and mirrors, the handler
// or inline state that each of the 256 modes reaches, the inline modes' hit
// check and draw step, and the steps built into the engines themselves.
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/motion/point_in_rectangle.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

// How a mode is served: by one handler whatever the state, or inline by
// the engine, with or without the hit check, with a draw step (priority 'p',
// draw bits 'd') or none ('-'), by the state routines listed ("" = a state
// whose step is built into the engine, tested on its own).
struct mode_row {
    // A mode that no row of its engine lists is expected to call nothing and leave the object
    // unchanged, so leaving a mode out of the table is itself a claim under test.
    std::vector<int> modes;
    char kind; // 'h' handler, 'c' inline with the hit check, 'n' inline without, 'e' the engine's own step
    char draw;
    // For kind 'h' this holds the one handler expected in any state. For inline kinds the index is
    // the state number, so the order counts, and a state past the end is expected to call nothing.
    // An empty string differs from a missing entry: it makes the table test skip that state.
    std::vector<std::string> states;
};

// Ties an engine function to the probe record its handlers must receive and to its table of modes.
// The tests pass the record's address as the first engine argument and 0 as the second.
struct engine_case {
    const char* name;
    void (*engine)(uint32_t, uint32_t);
    motion_probe_record probe;
    std::vector<mode_row> rows;
};

// The order of the engines matters, since later tests pick them by index: 0 is 0459aa, 1 is
// 04b894, 2 is 0490e6 and 3 is 04af92. Add a new engine at the end, or those tests will drive the
// wrong one.
const std::vector<engine_case> engine_cases = {
    {"0459aa",
     motion_engine_0459aa,
     probe_0459aa,
     {
         {{0, 11, 12, 13}, 'h', '-', {"motion_0459aa_mode_0"}},
         {{1}, 'h', '-', {"motion_0459aa_mode_1"}},
         {{2}, 'h', '-', {"motion_0459aa_mode_2"}},
         {{3}, 'h', '-', {"motion_0459aa_mode_3"}},
         {{4}, 'h', '-', {"motion_0459aa_mode_4"}},
         {{5}, 'c', 'p', {"motion_04b894_mode_5_state_0", "jump_airborne_step", "land_after_jump"}},
         {{6}, 'h', '-', {"motion_0459aa_mode_6"}},
         {{7}, 'h', '-', {"motion_0459aa_mode_7"}},
         {{8}, 'h', '-', {"motion_0459aa_mode_8"}},
         {{9}, 'h', '-', {"motion_0459aa_mode_9"}},
         {{10}, 'h', '-', {"motion_0459aa_mode_10"}},
         {{14}, 'c', 'd', {"motion_04b894_mode_14_state_0", "motion_0459aa_mode_14_state_1"}},
         {{15}, 'h', '-', {"motion_0459aa_mode_15"}},
         {{16}, 'h', '-', {"motion_0459aa_mode_16"}},
         {{17}, 'h', '-', {"motion_0459aa_mode_17"}},
         {{18}, 'h', '-', {"motion_0459aa_mode_18"}},
         {{19}, 'h', '-', {"motion_0459aa_mode_19"}},
         {{20}, 'h', '-', {"motion_0459aa_mode_20"}},
         {{21}, 'h', '-', {"motion_0459aa_mode_21"}},
         {{22}, 'c', 'p', {"motion_04b894_mode_22_state_0", "jump_airborne_step", "land_after_jump"}},
         {{23}, 'h', '-', {"motion_0459aa_mode_23"}},
         {{24, 25, 26}, 'h', '-', {"motion_0459aa_mode_24"}},
         {{27, 29}, 'h', '-', {"motion_0459aa_mode_27"}},
         {{28}, 'h', '-', {"motion_0459aa_mode_28"}},
         {{30, 31}, 'h', '-', {"motion_0459aa_mode_30"}},
         {{32, 33},
          'n',
          '-',
          {"motion_0459aa_mode_32_state_0", "launch_hit_flight", "motion_0459aa_mode_32_state_2",
           "motion_04b894_mode_32_state_3", "motion_0459aa_dying_state_4"}},
         {{34}, 'h', '-', {"motion_0459aa_mode_34"}},
         {{35}, 'h', '-', {"motion_0459aa_mode_35"}},
         {{36, 37},
          'n',
          '-',
          {"motion_0459aa_mode_36_state_0", "motion_0459aa_mode_36_state_1", "motion_04b894_mode_36_state_2",
           "motion_04b894_mode_32_state_3", "motion_0459aa_dying_state_4"}},
         {{38}, 'h', '-', {"motion_0459aa_mode_38"}},
         {{39}, 'h', '-', {"motion_0459aa_mode_39"}},
         {{40}, 'n', '-', {"motion_0459aa_mode_40_state_0", "motion_0459aa_mode_40_state_1",
                           "motion_0459aa_mode_40_state_2", "", "", "", ""}},
         {{41}, 'h', '-', {"motion_0459aa_mode_41"}},
         {{42},
          'n',
          '-',
          {"motion_0459aa_mode_42_state_0", "motion_0459aa_mode_42_state_1", "motion_0459aa_mode_42_state_2",
           "motion_0459aa_mode_42_state_3"}},
         {{43}, 'h', '-', {"motion_0459aa_mode_43"}},
     }},
    {"04b894",
     motion_engine_04b894,
     probe_04b894,
     {
         {{0, 8, 9, 17, 18, 19, 23, 35, 38}, 'h', '-', {"motion_04b894_mode_0"}},
         {{1}, 'h', '-', {"motion_04b894_mode_1"}},
         {{2}, 'h', '-', {"motion_04b894_mode_2"}},
         {{3}, 'h', '-', {"motion_04b894_mode_3"}},
         {{4}, 'h', '-', {"motion_04b894_mode_4"}},
         {{5},
          'c',
          'p',
          {"motion_04b894_mode_5_state_0", "motion_04b894_mode_5_state_1", "motion_04b894_mode_5_state_2"}},
         {{6}, 'h', '-', {"motion_04b894_mode_6"}},
         {{7}, 'h', '-', {"motion_04b894_mode_7"}},
         {{10}, 'h', '-', {"motion_04b894_mode_10"}},
         {{11, 20}, 'c', '-', {"motion_04b894_mode_11_state_0", "motion_04b894_mode_11_state_1", ""}},
         {{12}, 'h', '-', {"motion_04b894_mode_12"}},
         {{13}, 'h', '-', {"motion_04b894_mode_13"}},
         {{14}, 'c', 'd', {"motion_04b894_mode_14_state_0", "motion_04b894_mode_14_state_1"}},
         {{15}, 'c', 'd', {"motion_04b894_mode_15_state_0", "motion_04b894_mode_15_state_1"}},
         {{16}, 'h', '-', {"motion_04b894_mode_16"}},
         {{21},
          'c',
          'd',
          {"motion_04b894_mode_11_state_0", "motion_04b894_mode_11_state_1", "leave_carrier_into_walk"}},
         {{22},
          'c',
          'p',
          {"motion_04b894_mode_22_state_0", "motion_04b894_mode_22_state_1", "motion_04b894_mode_5_state_2"}},
         {{24, 25, 26}, 'h', '-', {"motion_04b894_mode_24"}},
         {{27, 28, 29}, 'h', '-', {"motion_04b894_mode_27"}},
         {{30, 31}, 'h', '-', {"motion_04b894_mode_30"}},
         {{32, 33},
          'n',
          '-',
          {"motion_04b894_mode_32_state_0", "motion_04b894_mode_32_state_1", "motion_04b894_mode_32_state_2",
           "motion_04b894_mode_32_state_3", "motion_04b894_mode_32_state_4"}},
         {{34}, 'h', '-', {"motion_04b894_mode_34"}},
         {{36, 37},
          'n',
          '-',
          {"knock_down_and_award_score", "", "motion_04b894_mode_36_state_2", "motion_04b894_mode_32_state_3",
           "motion_04b894_mode_32_state_4"}},
     }},
    {"0490e6",
     motion_engine_0490e6,
     probe_0490e6,
     {
         {{0, 10, 11, 12, 13, 17, 18, 20, 21, 27, 28, 29, 30, 31}, 'h', '-', {"motion_0490e6_mode_0"}},
         {{1}, 'h', '-', {"motion_0490e6_mode_1"}},
         {{2}, 'h', '-', {"motion_0490e6_mode_2"}},
         {{3}, 'h', '-', {"motion_0490e6_mode_3"}},
         {{4}, 'h', '-', {"motion_0490e6_mode_4"}},
         {{5}, 'h', '-', {"motion_0490e6_mode_5"}},
         {{6}, 'h', '-', {"motion_0490e6_mode_6"}},
         {{7}, 'h', '-', {"motion_0490e6_mode_7"}},
         {{8}, 'h', '-', {"motion_0490e6_mode_8"}},
         {{9},
          'c',
          '-',
          {"motion_0490e6_mode_9_state_0", "motion_0490e6_mode_9_state_1", "motion_0490e6_mode_9_state_2",
           "land_into_mode_14_15_or_38"}},
         {{14}, 'c', 'd', {"motion_0490e6_mode_14_state_0", "motion_0490e6_mode_14_state_1"}},
         {{15}, 'c', 'd', {"motion_0490e6_mode_15_state_0", "motion_0490e6_mode_15_state_1"}},
         {{16}, 'h', '-', {"motion_0490e6_mode_16"}},
         {{19}, 'c', '-', {"motion_0490e6_mode_19_state_0", "", "motion_0490e6_mode_19_state_2",
                           "land_into_mode_14_15_or_38"}},
         {{22}, 'h', '-', {"motion_0490e6_mode_22"}},
         {{23}, 'h', '-', {"motion_0490e6_mode_23"}},
         {{24, 26}, 'h', '-', {"motion_0490e6_mode_24"}},
         {{25}, 'h', '-', {"motion_0490e6_mode_25"}},
         {{32, 33}, 'h', '-', {"motion_0490e6_mode_32"}},
         {{34}, 'h', '-', {"motion_0490e6_mode_34"}},
         {{35}, 'h', '-', {"motion_0490e6_mode_35"}},
         {{36, 37}, 'h', '-', {"motion_0490e6_mode_36"}},
         {{38}, 'h', '-', {"motion_0490e6_mode_38"}},
     }},
    {"04af92",
     motion_engine_04af92,
     probe_04af92,
     {
         {{1, 2}, 'h', '-', {"motion_04af92_mode_1"}},
         {{3, 4}, 'h', '-', {"motion_04af92_mode_3"}},
         {{10}, 'h', '-', {"motion_04af92_mode_10"}},
         {{12}, 'h', '-', {"motion_04af92_mode_12"}},
         {{8, 9, 14, 15, 23}, 'e', '-', {}},
         {{32, 33}, 'n', '-', {"", "motion_04af92_mode_32_state_1", "motion_04af92_mode_32_state_2"}},
         {{34, 35}, 'h', '-', {"motion_04af92_mode_34"}},
         {{36, 37}, 'h', '-', {"motion_04af92_mode_36"}},
     }},
};

// Scans the rows in order and returns the first that lists the mode, so a mode entered twice would
// be judged by its earlier row alone. The pointer leads into the constant table and stays valid
// for the whole run.
const mode_row* row_of(const engine_case& engine, int mode)
{
    for (const mode_row& row : engine.rows)
        for (int m : row.modes)
            if (m == mode)
                return &row;
    // Callers must check for null: 04af92 has no row for mode 0, for example, and no engine has
    // one for mode 200.
    return nullptr;
}

// Fixture for the engine tests. Tests that need extra fields in the object call put_mover and the
// engine themselves, because run() puts the object anew and would overwrite what they had set.
struct motion_engine_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        start();
    }
    // Runs one frame of an engine on a freshly put object. The default angle 0x40 keeps the
    // look-ahead unmirrored, so a handler's probe can be compared with engine.probe directly. The
    // default status 0x01 lacks the killed bit 0x08, so the hit check lets the state run.
    void run(const engine_case& engine, uint8_t mode, uint8_t state, uint8_t status = 0x01, uint8_t angle = 0x40)
    {
        put_mover(mode, state, angle, status);
        // Both logs are cleared after the object is placed and just before the engine call, so the
        // checks that follow see the calls and probes of this frame alone.
        forget_handler_calls();
        forget_motion_terrain();
        engine.engine(mover, 0);
    }
};

// Drives each engine through all 256 mode values and compares the logged calls with the table.
// Handlers must be reached in any state, state routines only in their own, and unlisted modes must
// do nothing.
TEST_F(motion_engine_test, every_mode_reaches_its_handler_or_its_state_routine_and_the_others_nothing)
{
    for (const engine_case& engine : engine_cases) {
        for (int mode = 0; mode < 256; ++mode) {
            const mode_row* row = row_of(engine, mode);
            if (row && row->kind == 'e')
                continue; // tested on its own, below
            // State 9 lies past every list in the table, the longest being the seven entries of
            // mode 40 in 0459aa. State 5 lies past all the others.
            for (uint8_t state : {0, 1, 2, 3, 4, 5, 9}) {
                SCOPED_TRACE(std::string(engine.name) + " mode " + std::to_string(mode) + " state " +
                             std::to_string(state));
                // The object is put here only for the snapshot; run() puts it again in the same
                // way. The defaults of put_mover therefore have to match the angle and status that
                // run() passes, or the comparison of bytes below would fail without any engine
                // fault.
                put_mover(uint8_t(mode), state);
                std::vector<uint8_t> before = mover_bytes();
                run(engine, uint8_t(mode), state);
                // Stays empty when nothing should be called. Mode 5 of 0459aa expects
                // jump_airborne_step in state 1 and nothing in state 3, while mode 0 expects its
                // handler in both.
                std::vector<std::string> expected;
                if (row && row->kind == 'h')
                    expected = row->states;
                else if (row && state < row->states.size() && !row->states[state].empty())
                    expected = {row->states[state]};
                // Skips all the checks for this state, not just the one on names, because a
                // built-in step may write to the object, call routines or probe in ways the table
                // does not describe.
                if (row && state < row->states.size() && row->states[state].empty())
                    continue; // a step of the engine's own, below
                EXPECT_EQ(handler_call_names(), expected);
                // The count is asserted first so that a missing call ends the test here instead of
                // reading element 0 of an empty list.
                if (!expected.empty()) {
                    ASSERT_EQ(motion_stand_ins.handler_calls.size(), 1u);
                    EXPECT_EQ(motion_stand_ins.handler_calls[0].record, mover);
                    EXPECT_EQ(motion_stand_ins.handler_calls[0].probe, engine.probe);
                }
                // The draw step does not depend on the state being valid: mode 14 of 0459aa in
                // state 2 calls no routine but still probes once. Handler rows expect no probe
                // from the engine.
                bool draws = row && row->kind != 'h' && row->draw != '-';
                EXPECT_EQ(probed_points().size(), draws ? 1u : 0u);
                // The bytes are compared only when neither a draw step nor a routine was due,
                // since the draw-bits step writes the sort byte even if no state routine follows.
                if (!draws && expected.empty()) {
                    EXPECT_EQ(mover_bytes(), before) << "the mode changes nothing";
                }
            }
        }
    }
}

// Runs each inline mode twice in state 0, first killed and then alive, to show that the hit check
// can end the frame early and that the draw step comes ahead of the state routine.
TEST_F(motion_engine_test, an_inline_mode_runs_its_hit_check_and_draw_step_before_its_state)
{
    for (const engine_case& engine : engine_cases) {
        for (const mode_row& row : engine.rows) {
            if (row.kind == 'h' || row.kind == 'e')
                continue;
            for (int mode : row.modes) {
                SCOPED_TRACE(std::string(engine.name) + " mode " + std::to_string(mode));
                // Killed: the hit check puts the object in mode 32 and nothing else runs.
                run(engine, uint8_t(mode), 0, 0x09);
                // A killed object ends with mode 32 at offset 0x2A and bit 0x40 set at offset
                // 0x02. The empty call and probe lists show that the frame stops there, before the
                // draw step.
                if (row.kind == 'c') {
                    EXPECT_EQ(record_byte(mover, 0x2A), 32);
                    EXPECT_EQ(record_byte(mover, 0x02) & 0x40, 0x40);
                    EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
                    EXPECT_EQ(probed_points().size(), 0u);
                } else if (!(engine.engine == motion_engine_04af92)) {
                    // Without the hit check a killed object keeps its mode and its state routine
                    // still runs. Modes such as 36 or 40 prove this; for mode 32 itself the number
                    // would be the same either way.
                    EXPECT_EQ(record_byte(mover, 0x2A), mode) << "no hit check";
                    if (!row.states[0].empty()) {
                        EXPECT_EQ(handler_call_names(), std::vector<std::string>{row.states[0]});
                    }
                }
                // Alive: the draw step probes the ground point first.
                run(engine, uint8_t(mode), 0);
                // Rows marked '-' must not probe at all, and the remaining checks concern the draw
                // step alone, so the loop moves on to the next mode.
                if (row.draw == '-') {
                    EXPECT_EQ(probed_points().size(), 0u);
                    continue;
                }
                // Exactly one point is expected, equal to the two ground offsets of the engine's
                // own probe record, so an engine that loaded another engine's differing offsets
                // would fail here.
                EXPECT_EQ(probed_points(),
                          (std::vector<std::pair<int16_t, int16_t>>{
                              {engine.probe.ground_x_offset, engine.probe.ground_y_offset}}));
                // Looking at the first logged call checks the order, which the list of probed
                // points alone could not show.
                EXPECT_EQ(call_names().front(), "probe_terrain_16") << "the draw step runs before the state";
                // The draw-bits step writes the sort byte; the priority step does not.
                EXPECT_EQ(record_byte(mover, 0x06), row.draw == 'd' ? 0x20 : 0x77);
            }
        }
    }
}

// The top bit of the angle decides the side: 0x7F is the last value that keeps the look-ahead at
// 24, and 0x80 the first that turns it to -24. The two middle cases pin that boundary.
TEST_F(motion_engine_test, a_leftward_object_gets_the_look_ahead_mirrored_for_the_frame_only)
{
    struct { uint8_t angle; int16_t ahead; } cases[] = {{0x40, 24}, {0x7F, 24}, {0x80, -24}, {0xC0, -24}};
    for (const auto& c : cases) {
        // Mode 1 is served by a handler, so the probe logged with its call shows the record as the
        // engine passed it on.
        run(engine_cases[0], 1, 0, 0x01, c.angle);
        ASSERT_EQ(motion_stand_ins.handler_calls.size(), 1u);
        motion_probe_record expected = probe_0459aa;
        expected.ahead_x_offset = c.ahead;
        EXPECT_EQ(motion_stand_ins.handler_calls[0].probe, expected) << int(c.angle);
        // The word 2 bytes into the program's offsets is the look-ahead. It must still read 24
        // after a leftward frame, or the next frame would start from a value already negated.
        EXPECT_EQ(m68k_read_word(engine_0459aa.probe_offsets + 2), 24) << "the program data stay";
    }
}

// Only the third field may change, which is why the others hold 1, 2 and 4. Negating -32768 gives
// 32768, which does not fit in 16 signed bits and wraps back to -32768.
TEST(motion_probe_mirror, negates_in_16_bits)
{
    struct { int16_t in, out; } cases[] = {{24, -24}, {-24, 24}, {0, 0}, {-32768, -32768}, {32767, -32767}};
    for (const auto& c : cases) {
        motion_probe_record probe{1, 2, c.in, 4};
        mirror_look_ahead(probe);
        EXPECT_EQ(probe, (motion_probe_record{1, 2, c.out, 4})) << c.in;
    }
}

// The linked record, whose address lies at offset 0x40 of the object, takes the object's x and a y
// 32 less. With the object at 321, 20 that gives x 321 and y -12, stored as 0xFFF4.
TEST_F(motion_engine_test, engine_0490e6_holds_its_linked_record_above_the_object_in_every_mode)
{
    constexpr uint32_t linked = 0x180400;
    // Modes 1 and 38 have handlers while 39 and 200 have none, so the placement cannot depend on a
    // handler being reached.
    for (uint8_t mode : {1, 38, 39, 200}) {
        SCOPED_TRACE(int(mode));
        // Returned to 0, 0 on every pass, so that a position left by the previous mode cannot
        // satisfy the checks.
        put_position(linked, 0, 0);
        // Must come before the position and the link are written. The last part of this test
        // relies on put_mover alone to leave the object without a link.
        put_mover(mode);
        put_position(mover, 321, 20);
        put_record_long(mover, 0x40, linked);
        motion_engine_0490e6(mover, 0);
        EXPECT_EQ(record_word(linked, 0x50), 321);
        EXPECT_EQ(record_word(linked, 0x54), uint16_t(20 - 32));
        EXPECT_EQ(record_word(linked, 0x52), 0) << "the fractions stay";
    }
    // Without a link nothing is placed.
    put_position(linked, 7, 8);
    put_mover(200);
    motion_engine_0490e6(mover, 0);
    EXPECT_EQ(record_word(linked, 0x50), 7);
    EXPECT_EQ(record_word(linked, 0x54), 8);
}

// Modes that the table marks 'e' are tested here. Any angle below 0x80 becomes 0x40 and any other
// 0xC0, as 0x7F and 0x80 show at the boundary, and all three records must end with the same value.
TEST_F(motion_engine_test, engine_04af92_levels_the_direction_of_three_records)
{
    struct { uint8_t angle, level; } cases[] = {{0xC8, 0xC0}, {0x10, 0x40}, {0x80, 0xC0}, {0x7F, 0x40}};
    for (uint8_t mode : {8, 9, 14, 15, 23}) {
        for (const auto& c : cases) {
            run(engine_cases[3], mode, 0, 0x01, c.angle);
            for (uint32_t r : {mover, mover_part_1, mover_part_2})
                EXPECT_EQ(record_byte(r, 0x26), c.level) << int(mode) << " " << int(c.angle);
            EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
        }
    }
}

// Follows state 0 of mode 32 into state 1. The first frame clears the killed bit, queues sound 6
// and moves the state byte at offset 0x73 to 1 without calling a routine.
TEST_F(motion_engine_test, engine_04af92_starts_the_split_with_one_hit_sound_then_runs_state_1)
{
    run(engine_cases[3], 32, 0, 0x09);
    EXPECT_EQ(record_byte(mover, 0x73), 1);
    EXPECT_EQ(record_byte(mover, 0x02), 0x01) << "the killed bit is cleared";
    EXPECT_EQ(record_byte(mover, 0x2A), 32);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{6});
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{});

    // The engine is called directly because run() would put the object back into state 0 and start
    // the split again. The empty sound list afterwards shows that the sound is queued once, not on
    // each frame.
    motion_engine_04af92(mover, 0);
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{"motion_04af92_mode_32_state_1"});
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{});
    // States past the three in the table neither call a routine nor repeat the sound.
    for (uint8_t state : {3, 4, 200}) {
        run(engine_cases[3], 33, state);
        EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{});
    }
}

// The speed at offset 0x78 is read as signed: 0xFFE0 is -32 and 0x8000 is -32768, and both clear
// the speed and the acceleration at 0x7A. Speeds of 0 and 0x20 leave both words as they were, so a
// speed of exactly 0 does not yet stop the slide.
TEST_F(motion_engine_test, engine_0459aa_mode_40_stops_the_slide_once_the_x_speed_is_negative)
{
    struct { uint16_t speed; uint16_t speed_after, accel_after; } cases[] = {
        {0xFFE0, 0, 0}, {0x8000, 0, 0}, {0, 0, 0xFFE0}, {0x0020, 0x0020, 0xFFE0}};
    // 255 lies past the seven states listed for mode 40 and still runs the same step as 3 and 4.
    for (uint8_t state : {3, 4, 255}) {
        for (const auto& c : cases) {
            put_mover(40, state);
            put_record_word(mover, 0x78, c.speed);
            put_record_word(mover, 0x7A, 0xFFE0);
            motion_engine_0459aa(mover, 0);
            EXPECT_EQ(record_word(mover, 0x78), c.speed_after) << c.speed;
            EXPECT_EQ(record_word(mover, 0x7A), c.accel_after) << c.speed;
            EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
        }
    }
}

TEST_F(motion_engine_test, engine_0459aa_mode_22_moves_the_third_record_with_the_scroll_before_the_airborne_step)
{
    // The two deltas differ so that swapping the axes would show: 5 must arrive in the word at
    // 0x08, and -3, stored as 0xFFFD, in the word at 0x0C.
    write_work_word(scroll_delta_104110, 3);
    write_work_word(scroll_delta_104112, 5);
    run(engine_cases[0], 22, 1);
    // Its sprite words were 0: y gains the y delta, x loses the x delta.
    EXPECT_EQ(record_word(mover_part_2, 0x08), 5);
    EXPECT_EQ(record_word(mover_part_2, 0x0C), uint16_t(-3));
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{"jump_airborne_step"});
}

// The fields start with values unlike the expected ones, so each check proves a write: 7 becomes
// 24, 0xFF becomes 0 and 5 becomes 0, while the state byte at 0x73 goes from 2 back to 1.
TEST_F(motion_engine_test, engine_04b894_modes_11_and_20_ride_then_rearm_in_state_2)
{
    for (uint8_t mode : {11, 20}) {
        put_mover(mode, 2);
        put_record_byte(mover, 0x13, 7);
        put_record_byte(mover, 0x16, 0xFF);
        put_record_byte(mover, 0x75, 5);
        // Drops the call logged on the pass for mode 11, which would otherwise be counted with
        // that of mode 20.
        forget_handler_calls();
        motion_engine_04b894(mover, 0);
        EXPECT_EQ(handler_call_names(), std::vector<std::string>{"ride_carrier_step"});
        EXPECT_EQ(record_byte(mover, 0x13), 24);
        EXPECT_EQ(record_byte(mover, 0x16), 0);
        EXPECT_EQ(record_byte(mover, 0x73), 1);
        EXPECT_EQ(record_byte(mover, 0x75), 0);
    }
}

// Covers state 1 of modes 36 and 37, left empty in the table. The object stays in state 1 until
// the byte at offset 0x16 holds 0x04, then enters state 2 with 0xFFC0, or -64, in the word at
// 0x7E.
TEST_F(motion_engine_test, engine_04b894_knock_back_launches_once_the_part_animation_ends)
{
    run(engine_cases[1], 36, 1);
    EXPECT_EQ(record_byte(mover, 0x73), 1) << "waits for the animation";
    put_mover(37, 1);
    put_record_byte(mover, 0x16, 0x04);
    motion_engine_04b894(mover, 0);
    EXPECT_EQ(record_byte(mover, 0x73), 2);
    EXPECT_EQ(record_word(mover, 0x7E), 0xFFC0);
}

// State 1 of mode 19 has two outcomes, so the table leaves it empty. With 14 in the byte at 0x74
// the engine probes once and calls the turning routine; put anew without that mark, the object
// launches.
TEST_F(motion_engine_test, engine_0490e6_mode_19_state_1_turns_while_a_column_is_marked_else_leaps)
{
    put_mover(19, 1);
    put_record_byte(mover, 0x74, 14);
    motion_engine_0490e6(mover, 0);
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{"motion_0490e6_mode_19_state_1"});
    EXPECT_EQ(probed_points().size(), 1u) << "the priority step first";

    run(engine_cases[2], 19, 1);
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{"launch_up_after_animation"});
}

// Rectangles {x min, x max, y min, y max} of the program data: at 0x047216
// x 100..300, y 50..200; at 0x04721E every x, y -20..0xFFF0.
struct point_in_rectangle_test : motion_test {
    // Each rectangle is four words, two bytes apart, in the order x min, x max, y min, y max. The
    // floor of -20 is stored as 0xFFEC, which is what makes a signed and an unsigned comparison
    // give different answers.
    void SetUp() override
    {
        motion_test::SetUp();
        for (auto [address, word] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
                 {0x047216, 100}, {0x047218, 300}, {0x04721A, 50}, {0x04721C, 200},
                 {0x04721E, 0}, {0x047220, 0xFFFF}, {0x047222, uint16_t(-20)}, {0x047224, 0xFFF0}})
            put_word(program, address, word);
        start();
        put_mover(0);
    }
    // Rewrites only the whole-pixel words of the position, so anything else set on the object
    // carries over from one call to the next.
    uint16_t test_at(uint32_t rectangle, uint16_t x, uint16_t y)
    {
        put_record_word(mover, 0x50, x);
        put_record_word(mover, 0x54, y);
        return test_point_in_rectangle(mover, rectangle);
    }
};

// The two y limits are compared differently. In the second rectangle y 0xFFF0 is -16, above the
// floor of -20 when signed, yet it fails because it is not below the top when unsigned. An x of
// 0xFFFF cannot be inside any rectangle, as no 16-bit x max exceeds it.
TEST_F(point_in_rectangle_test, takes_x_unsigned_in_its_half_open_span_y_signed_from_its_floor_and_unsigned_below_its_top)
{
    struct { uint32_t rectangle; uint16_t x, y, inside; } cases[] = {
        {0x047216, 100, 50, 1}, {0x047216, 99, 50, 0}, {0x047216, 299, 199, 1}, {0x047216, 300, 50, 0},
        {0x047216, 0xFFFF, 50, 0}, // x -1 lies above x max, unsigned
        {0x047216, 150, 49, 0},    {0x047216, 150, 200, 0},
        {0x047216, 150, 0xFFFF, 0}, // y -1: below the floor
        {0x04721E, 0, 5, 1},        // 5 lies above -20 only when compared signed
        {0x04721E, 0, uint16_t(-20), 1}, {0x04721E, 0, uint16_t(-21), 0},
        {0x04721E, 0, 0xFFF0, 0},   // the top compared unsigned
        {0x04721E, 0xFFFE, 0, 1},   {0x04721E, 0xFFFF, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test_at(c.rectangle, c.x, c.y), c.inside) << std::hex << c.rectangle << " " << c.x << ", " << c.y;
    // Set last, since it would turn every case above into 0. The point 150, 100 lies well within
    // the first rectangle, so only the flag can account for the result.
    write_work_byte(object_flag_104318, 1);
    EXPECT_EQ(test_at(0x047216, 150, 100), 0) << "the object flag keeps every object outside";
}

} // namespace
