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

constexpr uint32_t S = special_object, Q = scene_object_q;

struct states_test : auto_state_test {
    states_test() { program = auto_state_0572e8_program(); }
    void TearDown() override
    {
        auto_state_test::TearDown();
        reset_states_0572e8_stand_ins();
    }
    // Player 1 in the automatic routine at the state whose entry names `routine`.
    void start_in(uint32_t routine, int16_t x = 200, int16_t y = 100)
    {
        start(5, auto_state_for(routine), x, y);
        write_work_long(script_pointer_106158, S);
        write_work_long(script_pointer_10615c, Q);
        reset_states_0572e8_stand_ins();
    }
    // One frame of the automatic state.
    void frame() { run_player_auto_state(main); }
    uint8_t state_after(uint32_t routine, int by = 0) { return uint8_t(auto_state_for(routine) + by); }
    uint8_t aux_byte(uint32_t offset) { return read_sprite_byte(aux + offset); }
    uint16_t aux_word(uint32_t offset) { return read_sprite_word(aux + offset); }
};

// ---- Arrivals, flag waits and the scene entry ----

TEST_F(states_test, the_arrival_at_the_target_x_takes_x_within_minus_2_to_plus_1)
{
    for (const int d : {-3, -2, 1, 2}) {
        start_in(0x0572E8, int16_t(200 + d));
        write_sprite_word(aux + 0x2C, 200);
        set_word(0x78, 0x0200);
        frame();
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
    for (const height_case& c : {height_case{0x8000, 0x0010, false, 0x8000}, height_case{0xFFF0, 0x0010, false, 0xFFF0},
                                 height_case{0x004F, 0x0050, false, 0x004F}, height_case{0x0050, 0x0050, true, 0x0050},
                                 height_case{0x0061, 0x0050, true, 0x0050}, height_case{0x7FFF, 0x0050, true, 0x0050}}) {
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
    for (const entry_case& c : {entry_case{2, 0}, entry_case{6, 0}, entry_case{0, 1}, entry_case{6, 3}}) {
        start_in(0x057558, 10, 20);
        write_work_byte(stage_number, c.stage);
        set_byte(0x20, c.kind);
        set_word(0x22, 0xFFFF);
        set_byte(0x06, 0x10);
        set_byte(0x3B, 1);
        set_word(0x68, 0x1234);
        set_word(0x6A, 0x5678);
        write_work_byte(scene_flag_10611e, 1);
        write_work_byte(scroll_flag_1060ad, 0);
        frame();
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
        write_sprite_byte(aux + 0x4D, kind_state_for(empty));
        write_sprite_word(aux + 0x2C, 200); // the neighbouring arrival would end the sequence
        run_player_kind_state(main);
        EXPECT_EQ(byte(0x31), 5);
        EXPECT_EQ(aux_byte(0x4D), kind_state_for(empty));
        EXPECT_TRUE(call_names().empty());
    }
    // The arrival itself through the kind-state table.
    start_in(0x057504);
    write_sprite_byte(aux + 0x4D, kind_state_for(0x0572E8));
    write_sprite_word(aux + 0x2C, 200);
    run_player_kind_state(main);
    EXPECT_EQ(byte(0x31), 3);
}

// ---- The act beside the special object, the carrier pick and the jumps ----

TEST_F(states_test, the_rider_stands_beside_the_special_object_4_to_8_pixels_to_its_left)
{
    for (const int d : {3, 4, 8, 9}) {
        start_in(0x0575B2, 200, 100);
        write_sprite_word(S + 0x50, uint16_t(200 + d));
        set_word(0x78, 0x0180);
        set_byte(0x0B, 0x10);
        frame();
        const bool beside = d == 4 || d == 8;
        EXPECT_EQ(byte(0x35), state_after(0x0575B2, beside ? 1 : 0)) << d;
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
    write_sprite_word(S + 0x50, 206);
    write_sprite_long(S + 0x40, 0xA1B2C3D4);
    // Frames until the state or the signal changes or a sound is queued.
    auto frames_to_next_event = [&]() {
        for (int n = 1; n <= 400; ++n) {
            const uint8_t state = byte(0x35), signal = read_sprite_byte(S + 0x42);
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
    for (int n = 0; n < 10; ++n)
        frame();
    EXPECT_EQ(byte(0x35), state_after(0x057654));
    write_sprite_byte(S + 0x31, 5);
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
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(byte(0x34), 16);
    EXPECT_EQ(arguments_of("start_player_upper_pose"), (std::vector<uint32_t>{89, 89, 89}));
    EXPECT_EQ(calls_named("reset_player_pose_with_height").size(), 1u);
    EXPECT_EQ(arguments_of("queue_sound_code").size(), 3u);
}

TEST_F(states_test, the_repeats_of_the_act_end_at_1_and_wrap_at_0)
{
    struct repeat_case {
        uint8_t repeats;
        bool ends;
    };
    for (const repeat_case& c : {repeat_case{1, true}, repeat_case{0, false}, repeat_case{2, false}}) {
        start_in(0x05768C, 200, 84);
        set_byte(0x34, 1);
        write_sprite_byte(aux + 0x2C, c.repeats);
        write_sprite_byte(aux + 0x2D, 0x77);
        frame();
        EXPECT_EQ(aux_byte(0x2C), uint8_t(c.repeats - 1)) << int(c.repeats);
        EXPECT_EQ(aux_byte(0x2D), 0x77);
        EXPECT_EQ(byte(0x35), state_after(0x05768C, c.ends ? 1 : 0)) << int(c.repeats);
        EXPECT_EQ(byte(0x34), c.ends ? 16 : 84) << int(c.repeats);
        EXPECT_EQ(word(0x54), c.ends ? 100 : 84) << int(c.repeats);
        EXPECT_EQ(read_sprite_byte(S + 0x42), c.ends ? 1 : 0) << int(c.repeats);
        EXPECT_EQ(arguments_of("queue_sound_code"), c.ends ? std::vector<uint32_t>{} : std::vector<uint32_t>{69});
    }
}

TEST_F(states_test, the_last_countdown_signals_the_object_and_goes_to_state_27)
{
    start_in(0x0576DC);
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
    for (const pick_case& c : {pick_case{0x0576F6, 31, true, 0}, pick_case{0x0576F6, 32, false, 0x0180},
                               pick_case{0x0576F6, -32, true, 0}, pick_case{0x0576F6, -33, false, 0xFE80},
                               pick_case{0x0576FE, 32, false, 0}, pick_case{0x0576FE, -32, true, 0}}) {
        start_in(c.routine, 200);
        write_sprite_word(Q + 0x50, uint16_t(200 + c.d));
        frame();
        const std::string which = std::to_string(c.routine) + " at " + std::to_string(c.d);
        EXPECT_EQ(read_sprite_long(aux + 0x5C), c.picked ? Q : 0u) << which;
        EXPECT_EQ(word(0x78), c.speed) << which;
        const uint8_t state = c.picked ? 37 : state_after(c.routine, c.speed ? 1 : 0);
        EXPECT_EQ(byte(0x35), state) << which;
    }
}

TEST_F(states_test, a_scene_pointer_of_0_reads_the_program_through_the_bus)
{
    // The "record" at 0: its state byte 0 and its x word.
    put_word(program, 0x30, 0);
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
    for (const climb_case& c : {climb_case{42, 0xFFA0, 0xFFA0}, climb_case{43, 0xFFA0, 0xFFC0},
                                climb_case{0, 0x0000, 0xFFC0}}) {
        start_in(0x05774C);
        call_log.action = [c](const std::string& name, uint32_t m, uint32_t) {
            if (name != "start_climb_jump_05774c")
                return;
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

} // namespace
