// Collected items and the two scene checks of the control frame.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/item_pickups.h"
#include "dustmoor/tests/riders_sequences/sequence_test_support.h"

namespace {

// Tests start under player control, routine 3. player_stats holds the saved copies of the rider's
// upgrades, read here by offset.
struct pickup_test : sequence_test {
    void SetUp() override { start(); }
    uint8_t stats_byte(uint32_t k) { return read_work_byte(player_stats + k); }
};

TEST_F(pickup_test, an_extra_life_adds_one_and_leaves_the_item_code)
{
    write_work_byte(player_stats, 0xFF);
    // The item code 11 must still be there afterwards, whereas the score items clear it to 0.
    set_byte(0x6F, 11);
    player_collect_item(main, 0);
    EXPECT_EQ(stats_byte(0), 0x00); // the lives byte wraps
    EXPECT_EQ(byte(0x6F), 11);
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{110});
    EXPECT_TRUE(calls_named("add_score_to_players").empty());
}

TEST_F(pickup_test, score_items_score_by_player_bit_and_entry)
{
    struct score_case {
        uint8_t item;
        uint8_t player;
        uint32_t job;
    };
    // The score job packs the player as a bit in the high nibble and a table entry in the low one.
    // Item 1 uses entry 6 and item 2 entry 0xA, so player 3 with item 1 gives 0x80 + 6 = 0x86.
    for (const score_case& c : {score_case{1, 0, 0x16}, score_case{2, 0, 0x1A}, score_case{1, 3, 0x86},
                                score_case{2, 2, 0x4A}}) {
        SCOPED_TRACE(int(c.item));
        start();
        // The upper six bits are filled with ones to show that only the low two choose the player.
        write_sprite_byte(aux + 0x7F, uint8_t(0xFC | c.player));
        set_byte(0x6F, uint8_t(11 + c.item));
        player_collect_item(main, c.item);
        EXPECT_EQ(byte(0x6F), 0);
        EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{93});
        EXPECT_EQ(arguments_of("add_score_to_players"), std::vector<uint32_t>{c.job});
        EXPECT_EQ(calls_named("set_hit_timer_180").size(), 1u);
    }
}

// The first pickup sets bit 0 of +0x27 and saves both that byte and the shot limit at +0x1B, to
// stats 0x11 and 0x14. The second finds the bit set and scores instead: 0x19 is player 0's bit
// with entry 9. The sound is 24 both times.
TEST_F(pickup_test, repeat_fire_is_saved_and_a_second_one_scores_entry_9)
{
    set_byte(0x1B, 4);
    player_collect_item(main, 3);
    EXPECT_EQ(byte(0x27), 0x01);
    EXPECT_EQ(stats_byte(0x11), 0x01);
    EXPECT_EQ(stats_byte(0x14), 4);
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{24});
    EXPECT_TRUE(calls_named("add_score_to_players").empty());

    // The log is emptied so that the lists below hold only the second pickup's calls.
    forget_calls();
    player_collect_item(main, 3);
    EXPECT_EQ(byte(0x27), 0x01);
    EXPECT_EQ(arguments_of("add_score_to_players"), std::vector<uint32_t>{0x19});
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{24});
}

TEST_F(pickup_test, paired_shots_double_the_shot_limit_once_and_save_it)
{
    set_byte(0x1B, 4);
    // Repeat fire is already held, so the result 0x03 shows that the new flag is added to it and
    // does not replace it.
    set_byte(0x27, 0x01);
    player_collect_item(main, 4);
    EXPECT_EQ(byte(0x27), 0x03);
    EXPECT_EQ(byte(0x1B), 8);
    EXPECT_EQ(stats_byte(0x11), 0x03);
    EXPECT_EQ(stats_byte(0x14), 8);

    forget_calls();
    player_collect_item(main, 4);
    // The limit went from 4 to 8 with the first pickup and must not become 16. The flag bit that
    // is already set turns the repeat into a score.
    EXPECT_EQ(byte(0x1B), 8);
    EXPECT_EQ(arguments_of("add_score_to_players"), std::vector<uint32_t>{0x19});
}

TEST_F(pickup_test, paired_shots_repose_only_an_idle_rider_under_control)
{
    struct pose_case {
        uint8_t routine, stance, held, action;
        uint16_t status;
        bool posed;
    };
    // The first case meets every condition, and the next five each break one: routine, stance,
    // held object, action or status bit 0x0800. The last shows that status bit 0x0008 does not
    // matter.
    for (const pose_case& c : {pose_case{3, 1, 0, 0, 0x0000, true}, pose_case{5, 1, 0, 0, 0x0000, false},
                               pose_case{3, 0, 0, 0, 0x0000, false}, pose_case{3, 1, 1, 0, 0x0000, false},
                               pose_case{3, 1, 0, 5, 0x0000, false}, pose_case{3, 1, 0, 0, 0x0800, false},
                               pose_case{3, 1, 0, 0, 0x0008, true}}) {
        start(c.routine);
        set_byte(0x2C, c.stance);
        set_byte(0x2E, c.held);
        set_byte(0x75, c.action);
        set_word(0x22, c.status);
        player_collect_item(main, 4);
        EXPECT_EQ(calls_named("pose_player_by_aim").size(), c.posed ? 1u : 0u)
            << int(c.routine) << " " << int(c.stance) << " " << int(c.held) << " " << int(c.action) << " "
            << c.status;
    }
}

// The scene-walk request other than 1 by the rider's y.
TEST_F(pickup_test, a_scene_walk_request_of_2_walks_by_height)
{
    struct walk_case {
        int16_t y;
        uint8_t state;
        uint16_t speed;
        uint8_t flip;
        bool poses;
    };
    // The heights sit on both sides of each limit: below 80 the rider walks left in state 0x4F,
    // from 80 to 143 right in state 0x50, and from 144 on it enters state 0x54 with no pose.
    for (const walk_case& c : {walk_case{79, 0x4F, 0xFE00, 0x10, true}, walk_case{80, 0x50, 0x0200, 0x00, true},
                               walk_case{143, 0x50, 0x0200, 0x00, true},
                               walk_case{144, 0x54, 0x1234, 0x08, false}}) {
        SCOPED_TRACE(c.y);
        start(3, 0, 200, c.y);
        // The speed 0x1234 and flip 0x08 are values that no walking case produces, so finding them
        // again at y 144 proves that they were not written.
        set_word(0x78, 0x1234);
        set_byte(0x0B, 0x08);
        set_byte(0x60, 0x01);
        set_byte(0x13, 7);
        write_sprite_byte(aux + 0x7A, 2);
        check_scene_walk_request(main);
        EXPECT_EQ(byte(0x31), 5);
        EXPECT_EQ(byte(0x35), c.state);
        EXPECT_EQ(word(0x78), c.speed);
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(word(0x22) & 0x8000, 0x8000);
        EXPECT_EQ(byte(0x60), 0);
        EXPECT_EQ(byte(0x13), 0);
        EXPECT_EQ(read_sprite_byte(aux + 0x7A), 2); // quirk: the request stays
        EXPECT_EQ(arguments_of("start_player_pose"), c.poses ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
        EXPECT_EQ(calls_named("cancel_player_action").size(), 1u);
    }
}

TEST_F(pickup_test, a_scene_walk_request_of_1_walks_off_to_the_right)
{
    // The rider faces left at first, so the cleared flip shows that it is turned. The 0x40 must
    // reach both +0x26 and aux+0x4C.
    set_byte(0x0B, 0x10);
    write_sprite_byte(aux + 0x7A, 1);
    check_scene_walk_request(main);
    EXPECT_EQ(byte(0x31), 5);
    EXPECT_EQ(byte(0x35), 0x43);
    EXPECT_EQ(word(0x78), 0x0200);
    EXPECT_EQ(byte(0x0B), 0x00);
    EXPECT_EQ(byte(0x26), 0x40);
    EXPECT_EQ(read_sprite_byte(aux + 0x4C), 0x40);
    EXPECT_EQ(byte(0x02) & 0x02, 0x02);
    EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{9});
}

TEST_F(pickup_test, a_scene_walk_request_waits_for_a_busy_rider)
{
    struct busy_case {
        uint8_t request;
        uint16_t status;
        bool waits;
    };
    // Status bit 0x0002 holds request 1 back, but 0x2000 does not; the same 0x2000 does hold
    // request 2 back. So each request has its own set of blocking bits.
    for (const busy_case& c : {busy_case{1, 0x0002, true}, busy_case{1, 0x2000, false}, busy_case{2, 0x2000, true}}) {
        start();
        set_word(0x22, c.status);
        write_sprite_byte(aux + 0x7A, c.request);
        check_scene_walk_request(main);
        EXPECT_EQ(byte(0x31), c.waits ? 3 : 5) << int(c.request) << " " << c.status;
        // Bit 15 is set even when the walk has to wait, so it does not tell that the walk has
        // begun.
        EXPECT_EQ(word(0x22) & 0x8000, 0x8000);
    }
}

TEST_F(pickup_test, no_request_leaves_the_rider_alone)
{
    // +0x60 is one of the fields a request clears, so its staying at 1 shows that the check left
    // early.
    set_byte(0x60, 1);
    check_scene_walk_request(main);
    EXPECT_EQ(byte(0x60), 1);
    EXPECT_EQ(word(0x22), 0);
    EXPECT_TRUE(call_log.calls.empty());
}

TEST_F(pickup_test, scene_flag_bit_5_sends_the_rider_to_state_87_or_poses_a_held_object)
{
    // The three parts share the scene flag and differ in the rider. A free one goes to routine 5,
    // state 87, with bit 15 set. One with +0x2E set stays in routine 3 and is only posed. One with
    // status bit 0x0004 keeps its status word as it was.
    write_work_byte(scroll_mode_106119, 0x20);
    check_player_scene_entry(main);
    EXPECT_EQ(byte(0x31), 5);
    EXPECT_EQ(byte(0x35), 87);
    EXPECT_EQ(word(0x22), 0x8000);

    start();
    write_work_byte(scroll_mode_106119, 0x20);
    set_byte(0x2E, 1);
    check_player_scene_entry(main);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(calls_named("pose_player_for_map_contact_entry").size(), 1u);

    start();
    write_work_byte(scroll_mode_106119, 0x20);
    set_word(0x22, 0x0004);
    check_player_scene_entry(main);
    EXPECT_EQ(word(0x22), 0x0004);
}

TEST_F(pickup_test, a_rebuilt_map_without_the_object_flag_only_gives_control_back)
{
    write_work_byte(scroll_flag_1060ad, 0x01);
    // Only bit 15 may go: 0x8001 becomes 0x0001, and no call is logged.
    set_word(0x22, 0x8001);
    check_player_scene_entry(main);
    EXPECT_EQ(word(0x22), 0x0001);
    EXPECT_TRUE(call_log.calls.empty());
}

TEST_F(pickup_test, a_rider_in_the_air_turns_to_its_travel_and_waits_for_the_landing)
{
    struct air_case {
        uint16_t speed;
        uint8_t stage;
        uint8_t flip;
    };
    // The sign of the speed decides the facing. At speed 0 the stage matters: the rider ends
    // facing left as before in stage 1, but right in stage 5.
    for (const air_case& c : {air_case{0xFF00, 1, 0x10}, air_case{0x0100, 1, 0x00}, air_case{0, 1, 0x10},
                              air_case{0, 5, 0x00}}) {
        start();
        write_work_byte(scroll_direction_104302, 0x80);
        write_work_byte(stage_number, c.stage);
        set_byte(0x0B, 0x10);
        set_word(0x78, c.speed);
        // Bit 1 marks the rider as in the air. It gains bit 15 (0x8002), and state 45 must not
        // start yet; the run after the loop, without bit 1, starts it at once.
        set_word(0x22, 0x0002);
        check_player_scene_entry(main);
        EXPECT_EQ(byte(0x0B), c.flip) << c.speed << " " << int(c.stage);
        EXPECT_EQ(word(0x22), 0x8002);
        EXPECT_TRUE(calls_named("start_player_auto_state_45").empty());
    }
    start();
    write_work_byte(scroll_direction_104302, 0x80);
    check_player_scene_entry(main);
    EXPECT_EQ(calls_named("start_player_auto_state_45").size(), 1u);
}

} // namespace
