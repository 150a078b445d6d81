// The automatic states 0x0572E8-0x057AA8 run through the dispatchers on the
// program whose code tables lead through them in address order: arrivals,
// flag waits and the scene entry; the act beside the special object, the
// carrier pick and the jumps; the ride at the horse goal, the walks over the
// gaps and the side at the carrier.
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/tests/riders_auto_states/auto_state_fixture.h"
#include "dustmoor/tests/riders_auto_states/states_0572e8_stand_ins.h"
#include "tests/support/rider_data_auto_0572e8.h"

namespace {

// start_in stores S in script_pointer_106158 and Q in script_pointer_10615c, so a test can place
// either object by writing to its record.
constexpr uint32_t S = special_object, Q = scene_object_q;

// Runs one state at a time: start_in puts the rider at a routine's table entry, the test adjusts
// the record, and frame() dispatches once. Many tests loop over cases in one body and count on
// start_in for a fresh record and an empty call log in each round.
struct states_test : auto_state_test {
    states_test() { program = auto_state_0572e8_program(); }
    void TearDown() override
    {
        auto_state_test::TearDown();
        // The probe and random answers are globals that outlive the fixture, so they are put back
        // for the next test.
        reset_states_0572e8_stand_ins();
    }
    // Player 1 in the automatic routine at the state whose entry names `routine`.
    void start_in(uint32_t routine, int16_t x = 200, int16_t y = 100)
    {
        // 5 goes to the routine byte 0x31 and the looked-up number to the state byte 0x35. Looking
        // the number up by address ties a test to the code table in the program data and not to a
        // fixed index.
        start(5, auto_state_for(routine), x, y);
        write_work_long(script_pointer_106158, S);
        write_work_long(script_pointer_10615c, Q);
        // This comes last, so next_probe and next_random have to be set after start_in; set before
        // it, they would be lost.
        reset_states_0572e8_stand_ins();
    }
    // One frame of the automatic state.
    void frame() { run_player_auto_state(main); }
    // The state number of a routine's entry, plus a step. The table follows address order, so a
    // step of 1 names the next routine: state_after(0x0575B2, 1) is state_after(0x0575FE).
    uint8_t state_after(uint32_t routine, int by = 0) { return uint8_t(auto_state_for(routine) + by); }
    uint8_t aux_byte(uint32_t offset) { return read_sprite_byte(aux + offset); }
    uint16_t aux_word(uint32_t offset) { return read_sprite_word(aux + offset); }
};

// ---- Arrivals, flag waits and the scene entry ----

TEST_F(states_test, the_arrival_at_the_target_x_takes_x_within_minus_2_to_plus_1)
{
    // d is the rider's x less the target's. The two inner values are the ends of the window and
    // the two outer ones the first misses. The window is four pixels wide, so a walk of 2 pixels a
    // frame cannot step over it.
    for (const int d : {-3, -2, 1, 2}) {
        start_in(0x0572E8, int16_t(200 + d));
        write_sprite_word(aux + 0x2C, 200);
        set_word(0x78, 0x0200);
        frame();
        // Arriving hands the rider back to routine 3, state 0, with its speed cleared and the hit
        // timer set once. A miss leaves routine, state and speed as they were.
        const bool arrives = d == -2 || d == 1;
        EXPECT_EQ(byte(0x31), arrives ? 3 : 5) << d;
        EXPECT_EQ(byte(0x35), arrives ? 0 : state_after(0x0572E8)) << d;
        EXPECT_EQ(word(0x78), arrives ? 0 : 0x0200) << d;
        EXPECT_EQ(calls_named("set_hit_timer_180").size(), arrives ? 1u : 0u) << d;
    }
}

TEST_F(states_test, the_height_wait_treats_bit_15_as_below_and_clamps_a_height_above)
{
    struct height_case {
        uint16_t y, target;
        bool arrives;
        uint16_t y_after;
    };
    // The comparison cannot rest on the sign of y - target alone: 0x8000 - 0x0010 is 0x7FF0, which
    // would pass as an arrival. An equal height arrives, and a greater one is pulled back to the
    // target, even from 0x7FFF.
    for (const height_case& c : {height_case{0x8000, 0x0010, false, 0x8000}, height_case{0xFFF0, 0x0010, false, 0xFFF0},
                                 height_case{0x004F, 0x0050, false, 0x004F}, height_case{0x0050, 0x0050, true, 0x0050},
                                 height_case{0x0061, 0x0050, true, 0x0050}, height_case{0x7FFF, 0x0050, true, 0x0050}}) {
        // The cast passes the same 16 bits on, so 0xFFF0 goes in as -16.
        start_in(0x0573CA, 200, int16_t(c.y));
        write_sprite_word(aux + 0x2C, c.target);
        frame();
        EXPECT_EQ(word(0x54), c.y_after) << std::hex << c.y;
        EXPECT_EQ(byte(0x31), c.arrives ? 3 : 5) << std::hex << c.y;
    }
}

TEST_F(states_test, the_posing_countdown_turns_the_rider_and_skips_a_state)
{
    start_in(0x057482);
    // The first frame takes 2 to 1 and does nothing else. The second reaches 0, poses the rider
    // and goes on by two states, passing over the one between.
    set_byte(0x34, 2);
    frame();
    EXPECT_EQ(byte(0x35), state_after(0x057482));
    EXPECT_TRUE(call_names().empty());
    frame();
    EXPECT_EQ(byte(0x34), 0);
    EXPECT_EQ(byte(0x35), state_after(0x057482, 2));
    EXPECT_EQ(call_names(), std::vector<std::string>{"pose_player_for_stage_direction"});

    // A countdown of 0 wraps and runs 255 more frames.
    start_in(0x057482);
    frame();
    EXPECT_EQ(byte(0x34), 255);
    EXPECT_EQ(byte(0x35), state_after(0x057482));
}

TEST_F(states_test, the_object_flag_holds_the_rider_until_it_is_cleared)
{
    // Two frames under the flag show that waiting changes nothing. Byte 0x6C becomes 1 and the
    // block is shown in the one frame that finds the flag at 0.
    start_in(0x057504);
    write_work_byte(object_flag_104318, 1);
    frame();
    frame();
    EXPECT_EQ(byte(0x31), 5);
    EXPECT_EQ(byte(0x6C), 0);
    EXPECT_TRUE(call_names().empty());
    write_work_byte(object_flag_104318, 0);
    frame();
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(calls_named("show_player_block").size(), 1u);
}

TEST_F(states_test, entering_a_scene_waits_for_the_scroll_flag_then_steers_from_the_start_to_the_goal)
{
    struct entry_case {
        uint8_t stage;
        uint8_t kind;
    };
    // Stage 6 has start records of its own, while stages 2 and 0 use the common ones. Kind 1 is
    // the case that steers right, so both directions of the steer are covered.
    for (const entry_case& c : {entry_case{2, 0}, entry_case{6, 0}, entry_case{0, 1}, entry_case{6, 3}}) {
        start_in(0x057558, 10, 20);
        write_work_byte(stage_number, c.stage);
        set_byte(0x20, c.kind);
        // All bits start set, so the result shows which ones the entry clears: 0xFFFF to 0xF9F4
        // drops bits 0, 1, 3, 9 and 10.
        set_word(0x22, 0xFFFF);
        set_byte(0x06, 0x10);
        set_byte(0x3B, 1);
        set_word(0x68, 0x1234);
        set_word(0x6A, 0x5678);
        write_work_byte(scene_flag_10611e, 1);
        write_work_byte(scroll_flag_1060ad, 0);
        frame();
        // With the scroll flag at 0 the frame must leave state, position and scene flag alone.
        // These are assertions because a too early entry would make the checks after the flag
        // meaningless.
        ASSERT_EQ(byte(0x35), state_after(0x057558));
        ASSERT_EQ(word(0x50), 10);
        ASSERT_EQ(read_work_byte(scene_flag_10611e), 1);

        write_work_byte(scroll_flag_1060ad, 1);
        frame();
        const start_record r = start_record_of(c.stage == 6, c.kind);
        const std::string where = "stage " + std::to_string(c.stage) + " kind " + std::to_string(c.kind);
        EXPECT_EQ(word(0x50), r.x) << where;
        EXPECT_EQ(word(0x54), r.y) << where;
        EXPECT_EQ(aux_word(0x2C), r.goal_y) << where;
        EXPECT_EQ(byte(0x35), 21) << where;
        EXPECT_EQ(read_work_byte(scene_flag_10611e), 0);
        EXPECT_EQ(byte(0x02), 0x11 | 0x81);
        EXPECT_EQ(word(0x22), 0xF9F4);
        EXPECT_EQ(byte(0x06), 0x20);
        EXPECT_EQ(byte(0x3B), 5);
        EXPECT_EQ(word(0x68), 0);
        EXPECT_EQ(word(0x6A), 0);
        // 512 along the angle toward the goal: left and up, or (kind 1) right and down.
        const int16_t vx = int16_t(word(0x78)), vy = int16_t(word(0x7C));
        const bool toward_left = r.goal_x < r.x;
        EXPECT_EQ(vx < 0, toward_left) << where;
        EXPECT_EQ(vy > 0, r.goal_y > r.y) << where;
        // The tolerance is 5 percent of the square, so speeds from about 499 to 524 pass. That
        // leaves room for the rounding of the two components while still fixing the length of the
        // vector.
        EXPECT_NEAR(vx * vx + vy * vy, 512 * 512, 512 * 512 / 20) << where;
        EXPECT_EQ(byte(0x0B), toward_left ? 0x10 : 0x00) << where;
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{38});
    }
}

TEST_F(states_test, the_rest_state_clears_the_stance_and_the_walk_to_the_special_object_starts)
{
    start_in(0x057564);
    set_byte(0x2C, 4);
    frame();
    EXPECT_EQ(byte(0x2C), 0);
    EXPECT_EQ(byte(0x35), state_after(0x057564, 1));
    EXPECT_EQ(call_names(), std::vector<std::string>{"reset_player_pose_with_height"});

    start_in(0x057576);
    // The object is 50 pixels to the left of the rider's default x of 200, so the walk gets a
    // negative speed: 0xFE80 is -0x0180, or 1.5 pixels a frame, with the flip bit 0x10 set.
    write_sprite_word(S + 0x50, 150);
    frame();
    EXPECT_EQ(word(0x78), 0xFE80);
    EXPECT_EQ(byte(0x0B), 0x10);
    EXPECT_EQ(byte(0x35), state_after(0x057576, 1));
    EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{36});
}

TEST_F(states_test, the_kind_state_table_knows_two_empty_routines_among_these)
{
    for (const uint32_t empty : {0x0574D4u, 0x057574u}) {
        start_in(0x0572E8);
        // This dispatcher takes its index from the second record's byte 0x4D and not from byte
        // 0x35. An index that is off by one would reach the arrival next to an empty routine and
        // change byte 0x31.
        write_sprite_byte(aux + 0x4D, kind_state_for(empty));
        write_sprite_word(aux + 0x2C, 200); // the neighbouring arrival would end the sequence
        run_player_kind_state(main);
        EXPECT_EQ(byte(0x31), 5);
        EXPECT_EQ(aux_byte(0x4D), kind_state_for(empty));
        EXPECT_TRUE(call_names().empty());
    }
    // The arrival itself through the kind-state table.
    start_in(0x057504);
    // The automatic state was started at 0x057504, a different routine, so an arrival here can
    // come only from the kind-state index.
    write_sprite_byte(aux + 0x4D, kind_state_for(0x0572E8));
    write_sprite_word(aux + 0x2C, 200);
    run_player_kind_state(main);
    EXPECT_EQ(byte(0x31), 3);
}

// ---- The act beside the special object, the carrier pick and the jumps ----

TEST_F(states_test, the_rider_stands_beside_the_special_object_4_to_8_pixels_to_its_left)
{
    // d is the object's x less the rider's. 4 and 8 are the ends of the accepted range, 3 and 9
    // the first values outside it.
    for (const int d : {3, 4, 8, 9}) {
        start_in(0x0575B2, 200, 100);
        write_sprite_word(S + 0x50, uint16_t(200 + d));
        set_word(0x78, 0x0180);
        set_byte(0x0B, 0x10);
        frame();
        const bool beside = d == 4 || d == 8;
        EXPECT_EQ(byte(0x35), state_after(0x0575B2, beside ? 1 : 0)) << d;
        // The rider is put 8 pixels left of the object wherever in the range it stopped: d 4 puts
        // the object at 204 and the rider at 196, d 8 leaves the rider at 200. It also goes 16
        // down, from y 100 to 84, which the end of the act gives back.
        EXPECT_EQ(word(0x50), beside ? 200 + d - 8 : 200) << d;
        EXPECT_EQ(word(0x54), beside ? 84 : 100) << d;
        EXPECT_EQ(word(0x78), beside ? 0 : 0x0180) << d;
        EXPECT_EQ(byte(0x0B), beside ? 0 : 0x10) << d;
        if (beside) {
            EXPECT_EQ(byte(0x34), 16);
            EXPECT_EQ(arguments_of("reapply_player_pose_default"), std::vector<uint32_t>{33});
            EXPECT_EQ(calls_named("reapply_saved_pose_blink").size(), 1u);
        }
    }
}

// The whole act through the dispatcher, a frame at a time: 16 frames beside
// S, 78 frames of the first pose (sound 67), the signal, the wait for S's
// state 5, 66 frames (sound 68), 84 frames (sound 69) and the end signal.
TEST_F(states_test, the_act_beside_the_special_object_runs_its_counts_sounds_and_signals)
{
    start_in(0x0575B2, 200, 100);
    // 6 pixels to the right is inside the range of 4 to 8, so the first frame already starts the
    // act.
    write_sprite_word(S + 0x50, 206);
    write_sprite_long(S + 0x40, 0xA1B2C3D4);
    // Frames until the state or the signal changes or a sound is queued.
    auto frames_to_next_event = [&]() {
        // 400 is well above the longest count of 84 frames. If nothing changes the result is 0,
        // which matches none of the expected counts, so a stuck act fails instead of looping on.
        for (int n = 1; n <= 400; ++n) {
            const uint8_t state = byte(0x35), signal = read_sprite_byte(S + 0x42);
            // Sounds are watched as well because one turn of the act shows in nothing else: after
            // the 66 frames state and signal stay the same and sound 69 alone marks the repeat.
            const size_t sounds = calls_named("queue_sound_code").size();
            frame();
            if (byte(0x35) != state || read_sprite_byte(S + 0x42) != signal ||
                calls_named("queue_sound_code").size() != sounds)
                return n;
        }
        return 0;
    };
    EXPECT_EQ(frames_to_next_event(), 1);
    EXPECT_EQ(byte(0x35), state_after(0x0575FE));
    EXPECT_EQ(frames_to_next_event(), 16);
    EXPECT_EQ(byte(0x35), state_after(0x05762C));
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{67});
    EXPECT_EQ(arguments_of("reapply_player_pose_default"), (std::vector<uint32_t>{33, 340}));
    EXPECT_EQ(frames_to_next_event(), 78);
    EXPECT_EQ(byte(0x35), state_after(0x057654));
    // The signal is the byte +0x42 alone.
    EXPECT_EQ(read_sprite_long(S + 0x40), 0xA1B201D4u);
    EXPECT_EQ(arguments_of("reapply_saved_pose_plain"), std::vector<uint32_t>{341});

    // The object takes the signal and answers later with its state 5.
    write_sprite_byte(S + 0x42, 0);
    // The cleared signal alone must not move the rider on, so ten more frames have to leave the
    // state where it is.
    for (int n = 0; n < 10; ++n)
        frame();
    EXPECT_EQ(byte(0x35), state_after(0x057654));
    write_sprite_byte(S + 0x31, 5);
    // The frame that sees state 5 sets two repeats and queues sound 68. The 66 frames end the
    // first repeat (2 to 1) with sound 69, and the 84 after them end the second (1 to 0) and with
    // it the act.
    EXPECT_EQ(frames_to_next_event(), 1);
    EXPECT_EQ(byte(0x35), state_after(0x05768C));
    EXPECT_EQ(aux_byte(0x2C), 2);
    EXPECT_EQ(frames_to_next_event(), 66);
    EXPECT_EQ(byte(0x35), state_after(0x05768C));
    EXPECT_EQ(arguments_of("queue_sound_code"), (std::vector<uint32_t>{67, 68, 69}));
    EXPECT_EQ(read_sprite_byte(S + 0x42), 0);
    EXPECT_EQ(frames_to_next_event(), 84);
    EXPECT_EQ(byte(0x35), state_after(0x0576DC));
    EXPECT_EQ(read_sprite_byte(S + 0x42), 1);
    // The 16 pixels taken off when the rider stepped beside the object are added back: 84 + 16.
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(byte(0x34), 16);
    EXPECT_EQ(arguments_of("start_player_upper_pose"), (std::vector<uint32_t>{89, 89, 89}));
    EXPECT_EQ(calls_named("reset_player_pose_with_height").size(), 1u);
    // The end of the act adds no sound to the three.
    EXPECT_EQ(arguments_of("queue_sound_code").size(), 3u);
}

TEST_F(states_test, the_repeats_of_the_act_end_at_1_and_wrap_at_0)
{
    struct repeat_case {
        uint8_t repeats;
        bool ends;
    };
    // The act ends when the decrement gives exactly 0. From 1 it does; from 0 the byte wraps to
    // 255 and the act goes on, as it does from 2.
    for (const repeat_case& c : {repeat_case{1, true}, repeat_case{0, false}, repeat_case{2, false}}) {
        start_in(0x05768C, 200, 84);
        set_byte(0x34, 1);
        write_sprite_byte(aux + 0x2C, c.repeats);
        // Other states keep the target x as a word at 0x2C. The repeats use its first byte alone,
        // so a decrement of the whole word would show here as 0x76.
        write_sprite_byte(aux + 0x2D, 0x77);
        frame();
        EXPECT_EQ(aux_byte(0x2C), uint8_t(c.repeats - 1)) << int(c.repeats);
        EXPECT_EQ(aux_byte(0x2D), 0x77);
        EXPECT_EQ(byte(0x35), state_after(0x05768C, c.ends ? 1 : 0)) << int(c.repeats);
        // 84 frames for another repeat, or 16 for the state after the act.
        EXPECT_EQ(byte(0x34), c.ends ? 16 : 84) << int(c.repeats);
        EXPECT_EQ(word(0x54), c.ends ? 100 : 84) << int(c.repeats);
        EXPECT_EQ(read_sprite_byte(S + 0x42), c.ends ? 1 : 0) << int(c.repeats);
        EXPECT_EQ(arguments_of("queue_sound_code"), c.ends ? std::vector<uint32_t>{} : std::vector<uint32_t>{69});
    }
}

TEST_F(states_test, the_last_countdown_signals_the_object_and_goes_to_state_27)
{
    start_in(0x0576DC);
    // At 2 the first frame must stay silent; the signal comes in the frame that reaches 0,
    // together with the change of state.
    set_byte(0x34, 2);
    frame();
    EXPECT_EQ(read_sprite_byte(S + 0x42), 0);
    frame();
    EXPECT_EQ(read_sprite_byte(S + 0x42), 1);
    EXPECT_EQ(byte(0x35), 27);
}

TEST_F(states_test, the_scene_object_becomes_the_carrier_within_minus_32_to_plus_31)
{
    struct pick_case {
        uint32_t routine;
        int d; // Q.x - x
        bool picked;
        uint16_t speed; // the walk toward Q, 0 none
    };
    // The window equals the test that d + 32, taken as an unsigned 16-bit value, is below 64: 31
    // gives 63 and -32 gives 0, while 32 gives 64 and -33 wraps to 65535. Outside it, 0x0576F6
    // starts a walk toward the object, but 0x0576FE stands and waits.
    for (const pick_case& c : {pick_case{0x0576F6, 31, true, 0}, pick_case{0x0576F6, 32, false, 0x0180},
                               pick_case{0x0576F6, -32, true, 0}, pick_case{0x0576F6, -33, false, 0xFE80},
                               pick_case{0x0576FE, 32, false, 0}, pick_case{0x0576FE, -32, true, 0}}) {
        start_in(c.routine, 200);
        write_sprite_word(Q + 0x50, uint16_t(200 + c.d));
        frame();
        const std::string which = std::to_string(c.routine) + " at " + std::to_string(c.d);
        EXPECT_EQ(read_sprite_long(aux + 0x5C), c.picked ? Q : 0u) << which;
        EXPECT_EQ(word(0x78), c.speed) << which;
        // A pick leads to state 37 from either routine. A miss goes on by one state if a walk was
        // started and otherwise stays, so the speed column also decides the expected state.
        const uint8_t state = c.picked ? 37 : state_after(c.routine, c.speed ? 1 : 0);
        EXPECT_EQ(byte(0x35), state) << which;
    }
}

TEST_F(states_test, a_scene_pointer_of_0_reads_the_program_through_the_bus)
{
    // The "record" at 0: its state byte 0 and its x word.
    put_word(program, 0x30, 0);
    // start_in leaves the rider at x 200, so 210 is 10 pixels away and inside the pick window. The
    // pick therefore succeeds and stores the pointer itself, 0, as the carrier.
    put_word(program, 0x50, 210);
    start_in(0x0576FE);
    write_work_long(script_pointer_10615c, 0);
    frame();
    EXPECT_EQ(byte(0x35), 37);
    EXPECT_EQ(read_sprite_long(aux + 0x5C), 0u);
    // The carrier wait reads its state byte there too (0x31 is 0).
    set_byte(0x35, auto_state_for(0x057726));
    frame();
    EXPECT_EQ(byte(0x35), auto_state_for(0x057726));
}

TEST_F(states_test, the_carrier_wait_ends_at_the_carriers_state_1)
{
    start_in(0x057726);
    write_sprite_long(aux + 0x5C, Q);
    // State 2 is above 1 and still has to wait, which rules out a test for 1 or more.
    write_sprite_byte(Q + 0x31, 2);
    frame();
    EXPECT_EQ(byte(0x35), state_after(0x057726));
    write_sprite_byte(Q + 0x31, 1);
    frame();
    EXPECT_EQ(byte(0x35), state_after(0x057726, 1));
}

TEST_F(states_test, the_jump_states_set_their_gravity_and_states)
{
    // 0x057738: state 43 whatever the jump start chose.
    start_in(0x057738);
    // The action plays the real routine's part and chooses state 8. The jump state must write its
    // own 43 after that call; written before it, the 8 would remain.
    call_log.action = [](const std::string& name, uint32_t m, uint32_t) {
        if (name == "set_player_state_28")
            write_sprite_byte(m + 0x35, 8);
    };
    frame();
    EXPECT_EQ(byte(0x35), 43);
    EXPECT_EQ(word(0x7E), 0xFFC0);

    // 0x05774C: the climb jump's own gravity stays when it left state 42.
    struct climb_case {
        uint8_t state_left;
        uint16_t gravity_left, gravity;
    };
    // The gravity 0xFFA0 survives only beside state 42. With 43, or with the state left alone, it
    // becomes 0xFFC0 (-64).
    for (const climb_case& c : {climb_case{42, 0xFFA0, 0xFFA0}, climb_case{43, 0xFFA0, 0xFFC0},
                                climb_case{0, 0x0000, 0xFFC0}}) {
        start_in(0x05774C);
        // c is captured by value because the action stays in the call log after the loop variable
        // is gone.
        call_log.action = [c](const std::string& name, uint32_t m, uint32_t) {
            if (name != "start_climb_jump_05774c")
                return;
            // 0 stands for a jump start that does not touch the state byte.
            if (c.state_left)
                write_sprite_byte(m + 0x35, c.state_left);
            write_sprite_word(m + 0x7E, c.gravity_left);
        };
        frame();
        EXPECT_EQ(word(0x7E), c.gravity) << int(c.state_left);
        EXPECT_EQ(call_names(), std::vector<std::string>{"start_climb_jump_05774c"});
    }
}

TEST_F(states_test, the_fall_ends_in_state_44_instead_of_3)
{
    // Only a 3 left by the fall step is turned into 44. Another state it chose, here 9, is kept,
    // and the 0 case writes nothing, so the rider goes on falling in the same state.
    for (const uint8_t left : {uint8_t(3), uint8_t(9), uint8_t(0)}) {
        start_in(0x057762);
        call_log.action = [left](const std::string& name, uint32_t m, uint32_t) {
            if (name == "step_player_fall" && left)
                write_sprite_byte(m + 0x35, left);
        };
        frame();
        EXPECT_EQ(call_names(), (std::vector<std::string>{"move_player_on_terrain", "step_player_fall"}));
        const uint8_t expected = left == 3 ? 44 : left == 9 ? 9 : state_after(0x057762);
        EXPECT_EQ(byte(0x35), expected) << int(left);
    }
}

// ---- The ride at the horse goal, the walks over the gaps, the side at the carrier ----

TEST_F(states_test, the_stand_up_countdown_ends_in_state_28)
{
    start_in(0x05777E);
    set_byte(0x34, 2);
    // From all ones, 0x93FD shows bits 1, 10, 11, 13 and 14 cleared when the countdown ends.
    set_word(0x22, 0xFFFF);
    set_byte(0x12, 3);
    frame();
    EXPECT_EQ(byte(0x35), state_after(0x05777E));
    frame();
    EXPECT_EQ(byte(0x35), 28);
    EXPECT_EQ(word(0x22), 0x93FD);
    EXPECT_EQ(byte(0x12), 0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"reset_player_pose_with_height"});
}

TEST_F(states_test, the_ride_at_the_horse_goal_sets_its_speed_by_the_distance)
{
    struct ride_case {
        uint8_t kind;
        int x; // relative to the goal, or absolute when `absolute`
        bool absolute;
        uint16_t speed;
    };
    // The middle speed 0x0180 holds within 2 pixels of the goal. 3 pixels short of it the ride is
    // 0x0100 faster, 3 pixels past it 0x0100 slower. An x with bit 15 set, such as 0xFFF0, gets a
    // speed apart from these, and there kinds 3 and 0 differ.
    for (const ride_case& c : {ride_case{0, -2, false, 0x0180}, ride_case{0, 2, false, 0x0180},
                               ride_case{2, -3, false, 0x0280}, ride_case{1, 3, false, 0x0080},
                               ride_case{3, 0xFFF0, true, 0x010C}, ride_case{0, 0xFFF0, true, 0x0100}}) {
        start_in(0x05779C);
        write_work_byte(stage_number, 2);
        set_byte(0x20, c.kind);
        const uint16_t goal = horse_goal_x_of(2, c.kind);
        set_word(0x50, c.absolute ? uint16_t(c.x) : uint16_t(goal + c.x));
        // 0x2101 holds exactly the bits that the ride clears. It sets bits 7 and 15 as well, so
        // (0x2101 | 0x8080) & 0xDEFE comes to 0x8080.
        set_word(0x22, 0x2101);
        set_word(0x36, 0xC000);
        // The top bit alone is cleared, 0xC0 to 0x40 in the first byte. The other three bytes,
        // with the kind-state index at 0x4D among them, must come through unchanged.
        write_sprite_long(aux + 0x4C, 0xC0123456);
        set_byte(0x0B, 0x10);
        frame();
        const std::string which = "kind " + std::to_string(c.kind) + " x " + std::to_string(c.x);
        EXPECT_EQ(word(0x78), c.speed) << which;
        EXPECT_EQ(aux_word(0x2C), goal) << which;
        EXPECT_EQ(byte(0x35), state_after(0x05779C, 1));
        EXPECT_EQ(byte(0x12), 3);
        EXPECT_EQ(word(0x22), (0x2101 | 0x8080) & 0xDEFE);
        EXPECT_EQ(word(0x36) & 0xC000, 0);
        EXPECT_EQ(byte(0x0B), 0);
        EXPECT_EQ(byte(0x25), 2);
        EXPECT_EQ(byte(0x26), 0x40);
        EXPECT_EQ(read_sprite_long(aux + 0x4C), 0x40123456u);
    }
}

TEST_F(states_test, the_ride_poses_the_rider_by_its_stance_unless_status_bit_7_is_set)
{
    struct pose_case {
        uint8_t status_low, stance, upper_hold;
        std::vector<std::string> poses;
        uint8_t action;
    };
    // Bit 7 of the status suppresses all posing. Without it a stance of 0 gets an upper pose, and
    // any other stance tested here depends on byte 0x17: 0xFF updates the stance pose and sets
    // action 8, while 0 reapplies the pose for the kind.
    const std::vector<pose_case> cases = {
        {0x80, 0, 0, {}, 0},
        {0x00, 0, 0, {"apply_player_height_offset", "start_player_pose", "start_player_upper_pose"}, 0},
        {0x00, 1, 0xFF, {"apply_player_height_offset", "start_player_pose", "update_player_stance_pose"}, 8},
        {0x00, 1, 0x00, {"apply_player_height_offset", "start_player_pose", "reapply_pose_for_kind"}, 0},
    };
    for (const pose_case& c : cases) {
        start_in(0x05779C);
        // Byte 0x23 is the low half of the status word at 0x22. The ride sets bit 7 there itself,
        // so a ride entered again with the bit still set does not pose the rider a second time.
        set_byte(0x23, c.status_low);
        set_byte(0x2C, c.stance);
        set_byte(0x17, c.upper_hold);
        frame();
        std::vector<std::string> poses;
        // The action routine and the terrain probe are not poses, so their calls are left out of
        // the comparison.
        for (const std::string& name : call_names())
            if (name != "run_player_action_routine" && name != "probe_terrain_8")
                poses.push_back(name);
        EXPECT_EQ(poses, c.poses) << int(c.status_low) << " " << int(c.stance) << " " << int(c.upper_hold);
        EXPECT_EQ(byte(0x75), c.action);
        EXPECT_EQ(byte(0x35), state_after(0x05779C, 1));
        if (!c.poses.empty()) {
            EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{0});
        }
        if (c.status_low == 0 && c.stance == 0) {
            EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{36});
        }
    }
}

TEST_F(states_test, the_ride_follows_the_ground_or_jumps_on_contact_bit_12)
{
    // The ground 3 pixels up, rising right (code 1), with facing bits 8 and 11.
    start_in(0x05779C, 100, 100);
    // The goal of stage 2 is to the right of x 100, which gives the fast speed 0x0280. On rising
    // ground its high byte 0x02 replaces that of the y speed, and the low byte 0x33 stays.
    write_work_byte(stage_number, 2);
    set_word(0x7C, 0x0033);
    next_probe = {true, 3, 0x0901};
    frame();
    EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{0x0000FFDF});
    EXPECT_EQ(word(0x54), 103);
    EXPECT_EQ(word(0x78), 0x0280);
    EXPECT_EQ(word(0x7C), 0x0233); // the high byte of the x speed only
    EXPECT_EQ(byte(0x38), 2);
    EXPECT_EQ(byte(0x06), 8);

    // No ground: y stays, the facing still follows the result word.
    start_in(0x05779C, 100, 100);
    // The height of 3 must be ignored without contact. With bits 8 and 11 both set, bytes 0x38 and
    // 0x06 became 2 and 8; with both clear they become 1 and 0x20.
    next_probe = {false, 3, 0x0001};
    frame();
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(byte(0x38), 1);
    EXPECT_EQ(byte(0x06), 0x20);

    // Contact bit 12: the obstacle jump, 0x100 faster than it leaves the rider.
    start_in(0x05779C, 100, 100);
    // Bit 12 is tested before the ground: the rider goes to state 49 and the probe is not called
    // at all.
    set_word(0x36, 0x1000);
    frame();
    EXPECT_EQ(word(0x78), 0x0200);
    EXPECT_EQ(byte(0x35), 49);
    EXPECT_TRUE(calls_named("probe_terrain_8").empty());
    EXPECT_EQ(calls_named("start_player_side_jump").size(), 1u);
}

TEST_F(states_test, the_walk_over_the_ground_jumps_where_it_ends_and_slows_at_the_target)
{
    struct walk_case {
        probe_answer ground;
        uint16_t x; // the target is 200
        bool jumps;
        uint16_t y_after, x_speed, y_speed;
    };
    // Missing contact and surface code 3 both count as the end of the ground and start the jump at
    // x speed 0x0100. Otherwise y follows the probed height, and code 1 copies the x speed into
    // the y speed, while codes 0 and 2 clear it. At 200 and 201 the walk is at its target and
    // slows to 0x0180.
    for (const walk_case& c : {walk_case{{false, 0, 0}, 150, true, 100, 0x0100, 0},
                               walk_case{{true, 0, 3}, 150, true, 100, 0x0100, 0},
                               walk_case{{true, -2, 0x0001}, 150, false, 98, 0x0200, 0x0200},
                               walk_case{{true, 0, 0x0002}, 150, false, 100, 0x0200, 0},
                               walk_case{{true, 1, 0x0001}, 200, false, 101, 0x0180, 0x0180},
                               walk_case{{true, 1, 0x0000}, 201, false, 101, 0x0180, 0}}) {
        start_in(0x057880, int16_t(c.x), 100);
        write_sprite_word(aux + 0x2C, 200);
        set_word(0x78, 0x0200);
        set_word(0x7C, 0x0055);
        set_byte(0x0B, 0x10); // the walk probes ahead to the right whatever the facing
        next_probe = c.ground;
        frame();
        const std::string which = "x " + std::to_string(c.x) + " code " + std::to_string(c.ground.surface);
        // The probe point is 8 pixels ahead and 33 below the rider.
        EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{0x0008FFDF}) << which;
        EXPECT_EQ(byte(0x35), c.jumps ? 49 : state_after(0x057880)) << which;
        EXPECT_EQ(word(0x54), c.y_after) << which;
        EXPECT_EQ(word(0x78), c.x_speed) << which;
        EXPECT_EQ(word(0x7C), c.y_speed) << which;
        EXPECT_EQ(calls_named("set_pose_from_rom_list").size(), c.jumps ? 0u : 1u) << which;
    }
}

TEST_F(states_test, the_scroll_flag_sends_the_walk_on_toward_its_target)
{
    start_in(0x057880, 150, 100);
    // 240 is to the right of x 150, so the walk goes on at 0x0200. The frame that sees the scroll
    // flag also takes back the scene flag.
    write_sprite_word(aux + 0x2C, 240);
    write_work_byte(scroll_flag_1060ad, 1);
    write_work_byte(scene_flag_10611e, 1);
    frame();
    EXPECT_EQ(read_work_byte(scene_flag_10611e), 0);
    EXPECT_EQ(byte(0x35), 47);
    EXPECT_EQ(word(0x78), 0x0200);
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{10});
}

TEST_F(states_test, the_walk_toward_the_target_jumps_the_gaps_in_its_direction)
{
    struct gap_case {
        uint16_t x, target, speed;
        uint8_t flip;
        bool ground;
        uint16_t speed_after;
        uint8_t flip_after;
        uint32_t probe;
    };
    // The direction is chosen at speed 0 alone, by a signed comparison: 0xFFF0 is -16 and so left
    // of 0x0010. With a speed already set neither speed nor flip is touched, even when 0x0123
    // leads away from the target. The probe looks 8 pixels ahead on the side that the flip bit
    // gives.
    for (const gap_case& c : {
             gap_case{200, 100, 0, 0x00, true, 0xFE00, 0x10, 0xFFF8FFDF},       // starts left
             gap_case{100, 200, 0, 0x10, true, 0x0200, 0x00, 0x0008FFDF},       // starts right
             gap_case{0xFFF0, 0x0010, 0, 0x10, true, 0x0200, 0x00, 0x0008FFDF}, // a negative x walks right
             gap_case{200, 100, 0x0123, 0x00, true, 0x0123, 0x00, 0x0008FFDF},  // a running walk keeps on
             gap_case{200, 100, 0xFE00, 0x10, false, 0xFE00, 0x10, 0xFFF8FFDF}, // the gap, facing left
             gap_case{100, 200, 0x0200, 0x00, false, 0x0200, 0x00, 0x0008FFDF},
         }) {
        start_in(0x05799A, int16_t(c.x), 100);
        write_sprite_word(aux + 0x2C, c.target);
        set_word(0x78, c.speed);
        set_byte(0x0B, c.flip);
        next_probe = {c.ground, 0, 0};
        frame();
        const std::string which = "x " + std::to_string(c.x) + " speed " + std::to_string(c.speed);
        EXPECT_EQ(word(0x78), c.speed_after) << which;
        EXPECT_EQ(byte(0x0B), c.flip_after) << which;
        EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{c.probe}) << which;
        EXPECT_EQ(byte(0x35), c.ground ? state_after(0x05799A) : 52) << which;
        // At a gap the rider is first moved by its present speed and then starts the jump. The
        // probe comes before both.
        const std::vector<std::string> jump = {"probe_terrain_8", "move_player_on_terrain", "start_player_side_jump"};
        EXPECT_EQ(call_names(), c.ground ? std::vector<std::string>{"probe_terrain_8"} : jump) << which;
    }

    // At the target the walk is over.
    start_in(0x05799A, 200, 100);
    // The rider is 1 pixel short of the target, which counts as arrived. That is checked before
    // the ground, so no probe is made.
    write_sprite_word(aux + 0x2C, 201);
    frame();
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_TRUE(calls_named("probe_terrain_8").empty());
}

TEST_F(states_test, the_countdown_starts_the_stored_jump_in_the_next_state)
{
    start_in(0x0579D6);
    set_byte(0x34, 1);
    uint8_t state_in_jump = 0;
    // The state is read during the call because after the frame the order could no longer be seen.
    // The state byte has to be advanced before the jump starts.
    call_log.action = [&](const std::string& name, uint32_t m, uint32_t) {
        if (name == "start_stored_jump")
            state_in_jump = read_sprite_byte(m + 0x35);
    };
    frame();
    EXPECT_EQ(state_in_jump, state_after(0x0579D6, 1));
    // The work register as the dispatcher leaves it: 4 x player_state.
    EXPECT_EQ(arguments_of("start_stored_jump"), std::vector<uint32_t>{4u * state_after(0x0579D6)});
}

TEST_F(states_test, the_fall_lands_only_while_falling_onto_ground)
{
    struct fall_case {
        uint16_t y_speed, contact;
        std::vector<std::string> calls;
        bool lands;
    };
    // Landing needs a negative y speed and bit 6 of the contact word together. A rising or level
    // rider passes the ground untouched. When it does land, the fall speed is limited first, then
    // the height is corrected, and the rider is stood up last.
    const std::vector<fall_case> cases = {
        {0x0100, 0x0040, {"move_player_on_terrain"}, false},
        {0x0000, 0x0040, {"move_player_on_terrain"}, false},
        {0xFF00, 0x0000, {"move_player_on_terrain", "limit_fall_speed"}, false},
        {0xFF00, 0x0040, {"move_player_on_terrain", "limit_fall_speed", "add_y_delta", "stand_player_up"}, true},
    };
    for (const fall_case& c : cases) {
        start_in(0x057A16);
        set_word(0x7C, c.y_speed);
        set_word(0x36, c.contact);
        frame();
        EXPECT_EQ(call_names(), c.calls) << c.y_speed << " " << c.contact;
        EXPECT_EQ(byte(0x35), state_after(0x057A16, c.lands ? 1 : 0));
    }
}

TEST_F(states_test, the_ride_and_walk_countdowns_clear_their_marks_and_go_on)
{
    // 0x057A70: state 45, then the ride at the goal adds one.
    start_in(0x057A70);
    // The countdown clears its marks before the ride sets its own: byte 0x12 ends at 3 and not 5,
    // and the status goes from 0xFFFF through 0x927D to 0x92FC. The first mask also drops bit 7,
    // which would otherwise keep the ride from posing the rider.
    write_work_byte(stage_number, 3);
    // Standing exactly on the goal gives the ride its middle speed 0x0180.
    set_word(0x50, horse_goal_x_of(3, 0));
    set_byte(0x34, 1);
    set_byte(0x12, 5);
    set_word(0x22, 0xFFFF);
    frame();
    EXPECT_EQ(byte(0x35), 46);
    EXPECT_EQ(byte(0x12), 3);
    EXPECT_EQ(word(0x22), ((0xFFFF & 0x927D) | 0x8080) & 0xDEFE);
    EXPECT_EQ(word(0x78), 0x0180);

    // 0x057A92: the walk to the target again.
    start_in(0x057A92, 100);
    // The target is 80 pixels to the right, so the walk starts at 0x0200. Nothing sets marks after
    // the clearing here: byte 0x12 stays 0 and the status stays at 0x927D.
    write_sprite_word(aux + 0x2C, 180);
    set_byte(0x34, 1);
    set_byte(0x12, 5);
    set_word(0x22, 0xFFFF);
    frame();
    EXPECT_EQ(byte(0x35), 47);
    EXPECT_EQ(byte(0x12), 0);
    EXPECT_EQ(word(0x22), 0x927D);
    EXPECT_EQ(word(0x78), 0x0200);
}

TEST_F(states_test, the_side_at_the_carrier_turns_away_from_a_side_taken)
{
    struct side_case {
        uint8_t taken;
        uint16_t random;
        uint8_t marker;
        const char* effect;
    };
    // With neither low bit of byte 0x27 set, bit 5 of the random number chooses: 0xFFDF has every
    // bit but that one and gives 0, 0x0020 gives 1. A set bit overrides the draw: 1 gives marker
    // 1, 2 gives 0, and 3 gives 2. Each marker has its own effect.
    for (const side_case& c : {side_case{0x03, 0x0000, 2, "spawn_rider_effect_0678e2"},
                               side_case{0x03, 0x0020, 2, "spawn_rider_effect_0678e2"},
                               side_case{0x01, 0x0000, 1, "spawn_rider_effect_0678d8"},
                               side_case{0x01, 0x0020, 1, "spawn_rider_effect_0678d8"},
                               side_case{0x00, 0xFFDF, 0, "spawn_rider_effect_0678ce"},
                               side_case{0x00, 0x0020, 1, "spawn_rider_effect_0678d8"},
                               side_case{0x02, 0x0020, 0, "spawn_rider_effect_0678ce"}}) {
        start_in(0x057AA8);
        write_sprite_long(aux + 0x5C, Q);
        write_sprite_byte(Q + 0x31, 252);
        write_sprite_word(Q + 0x50, 160);
        // The marker is the last byte of this long, at 0x43. The three bytes before it must keep
        // their values.
        write_sprite_long(Q + 0x40, 0x11223344);
        set_byte(0x27, c.taken);
        next_random = c.random;
        frame();
        const std::string which = "taken " + std::to_string(c.taken) + " random " + std::to_string(c.random);
        EXPECT_EQ(read_sprite_long(Q + 0x40), 0x11223300u | c.marker) << which;
        EXPECT_EQ(calls_named(c.effect).size(), 1u) << which;
        // This carrier faces right, so the rider is put 10 pixels to the right of its x of 160.
        EXPECT_EQ(word(0x50), 170) << which;
        EXPECT_EQ(byte(0x35), state_after(0x057AA8, 1));
        EXPECT_EQ(arguments_of("reapply_player_pose_default"), std::vector<uint32_t>{343});
        EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{90});
        EXPECT_EQ(calls_named("remove_part5_at_stream_mark").size(), 1u);
    }
}

TEST_F(states_test, the_side_waits_for_state_252_and_draws_on_the_result_cell_as_it_finds_it)
{
    start_in(0x057AA8);
    write_sprite_long(aux + 0x5C, Q);
    // One below the awaited 252: the frame must end before anything is drawn, posed or spawned.
    write_sprite_byte(Q + 0x31, 251);
    frame();
    EXPECT_TRUE(call_names().empty());

    // A carrier facing left: 10 pixels to its left. Through the kind-state
    // table the result cell's low word is the status word.
    write_sprite_byte(Q + 0x31, 252);
    // Bit 7 of byte 0x26 mirrors the offset, so the rider goes to 160 - 10 = 150.
    write_sprite_byte(Q + 0x26, 0x80);
    write_sprite_word(Q + 0x50, 160);
    write_sprite_byte(aux + 0x4D, kind_state_for(0x057AA8));
    set_word(0x22, 0x8000);
    *cell(cell_result) = 0x12340000;
    run_player_kind_state(main);
    EXPECT_EQ(word(0x50), 150);
    // The 1 says that the draw was given the shared result cell. Its value on entry joins the
    // upper half left by the test, 0x1234, to the status word 0x8000.
    EXPECT_EQ(calls_named("draw_random_number"), (std::vector<logged_call>{{"draw_random_number", 1, 0x12348000}}));
}

} // namespace
