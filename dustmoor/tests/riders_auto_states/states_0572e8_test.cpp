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

} // namespace
