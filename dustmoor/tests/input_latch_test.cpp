// The latched inputs: live in a game, replayed from the demo's streams with
// their join bit, and recorded by the recorder with its end at the area's edge.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/flow/input_latch.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

constexpr uint32_t stream_1 = 0x0A0000;
constexpr uint32_t stream_2 = 0x0A0100;

struct input_latch_test : ::testing::Test {
    void SetUp() override
    {
        synthetic_program program = boot_program();
        // Player 1: shoot for 3 frames, then left with the join bit for 2, then right.
        put_bytes(program, stream_1, {0x10, 3, 0x41, 2, 0x02, 255});
        // Player 2: jump with the join bit for 1 frame, then nothing.
        put_bytes(program, stream_2, {0x60, 1, 0x00, 255});
        ASSERT_EQ(load_boot_program(program), nullptr);
        start_board_for_routines();
    }
    // The demo set-up: the four stream pointers and countdowns of 1.
    void start_demo()
    {
        write_work_long(demo_stream_pointers, stream_1);
        write_work_long(demo_stream_pointers + 4, stream_2);
        write_work_long(demo_stream_pointers + 8, stream_2);
        write_work_long(demo_stream_pointers + 12, stream_2);
        for (uint32_t n = 0; n < 4; ++n)
            write_work_byte(demo_countdowns + n, 1);
    }
};

} // namespace

TEST_F(input_latch_test, demo_streams_hold_each_byte_for_its_count)
{
    start_demo();
    write_work_byte(joined_players, 0x0C); // players 3 and 4 are in already
    std::vector<int> player_1;
    for (int frame = 0; frame < 7; ++frame) {
        latch_player_inputs();
        player_1.push_back(read_work_byte(latched_inputs));
    }
    EXPECT_EQ(player_1, (std::vector<int>{0x10, 0x10, 0x10, 0x01, 0x01, 0x02, 0x02}));
    EXPECT_EQ(read_work_byte(previous_inputs), 0x02) << "the previous latched byte";
    // Player 1 joined at its 0x41 pair, player 2 in its first frame; players 3
    // and 4 were in and only took the latched byte.
    EXPECT_EQ(read_work_byte(joined_players), 0x0F);
    EXPECT_EQ(read_work_byte(players_to_start), 0x03);
    EXPECT_EQ(read_work_byte(player_stats), 1);
    EXPECT_EQ(read_work_byte(player_records_104240), 1);
    EXPECT_EQ(read_work_byte(player_stats + 2 * 0x40), 0);
    EXPECT_EQ(read_work_byte(latched_inputs + 2), 0x00);
    EXPECT_EQ(read_work_long(demo_stream_pointers), stream_1 + 6);
}

TEST_F(input_latch_test, a_join_clears_the_players_record_but_its_score)
{
    for (uint32_t k = 0; k < 64; ++k)
        write_work_byte(player_stats + k, 0x77);
    start_demo();
    latch_player_inputs();
    latch_player_inputs();
    latch_player_inputs();
    latch_player_inputs(); // the 0x41 pair
    EXPECT_EQ(read_work_byte(player_stats), 1);
    EXPECT_EQ(read_work_byte(player_stats + 1), 0);
    for (uint32_t k = 2; k <= 10; ++k)
        EXPECT_EQ(read_work_byte(player_stats + k), 0x77) << "score byte " << k;
    EXPECT_EQ(read_work_byte(player_stats + 11), 0);
    EXPECT_EQ(read_work_byte(player_stats + 63), 0);
}

TEST_F(input_latch_test, a_game_latches_the_raw_inputs)
{
    write_work_byte(game_in_progress, 1);
    write_work_byte(latched_inputs, 0x05);
    write_work_byte(raw_inputs, 0x30);
    write_work_byte(raw_inputs + 3, 0x08);
    latch_player_inputs();
    EXPECT_EQ(read_work_byte(latched_inputs), 0x30);
    EXPECT_EQ(read_work_byte(latched_inputs + 3), 0x08);
    EXPECT_EQ(read_work_byte(previous_inputs), 0x05);
}

TEST_F(input_latch_test, a_recording_splits_long_holds_into_pairs_of_255)
{
    write_work_byte(input_recording, 1);
    for (uint32_t n = 0; n < 4; ++n)
        write_work_long(recording_area(n), recording_area(n) + 4);
    write_work_byte(raw_inputs, 0x10);
    for (int frame = 0; frame < 300; ++frame)
        latch_player_inputs();
    write_work_byte(raw_inputs, 0x41); // left with the join bit
    latch_player_inputs();
    // The first pair counted on from the bytes that stood there (0, 0).
    EXPECT_EQ(read_work_byte(recording_pointers + 6), 0x10);
    EXPECT_EQ(read_work_byte(recording_pointers + 7), 255);
    EXPECT_EQ(read_work_byte(recording_pointers + 8), 0x10);
    EXPECT_EQ(read_work_byte(recording_pointers + 9), 300 - 255);
    EXPECT_EQ(read_work_byte(recording_pointers + 10), 0x41);
    EXPECT_EQ(read_work_byte(recording_pointers + 11), 1);
    EXPECT_EQ(read_work_long(recording_area(0)), recording_pointers + 10);
    EXPECT_EQ(read_work_byte(latched_inputs), 0x41) << "the raw bytes are latched while recording";
    EXPECT_EQ(read_work_byte(joined_players) & 0x01, 0x01);
    EXPECT_EQ(read_work_byte(join_flags), 0x41);
}

TEST_F(input_latch_test, a_full_recording_area_stops_its_players_recording)
{
    write_work_byte(input_recording, 1);
    uint32_t area = recording_area(3); // player 4's area ends at the top of work RAM
    write_work_long(area, area + 0x3FE); // the last pair of the area
    write_work_byte(area + 0x3FE, 0x01);
    write_work_byte(area + 0x3FF, 7);
    write_work_byte(raw_inputs + 3, 0x02);
    latch_player_inputs();
    EXPECT_EQ(read_work_long(area), area + 0x400) << "the pointer moves past the area: the recording ends";
    EXPECT_EQ(read_work_byte(area + 0x3FE), 0x01);
    EXPECT_EQ(read_work_byte(area + 0x3FF), 7);
    // It stays ended, whatever the inputs do.
    write_work_byte(raw_inputs + 3, 0x01);
    latch_player_inputs();
    EXPECT_EQ(read_work_byte(area + 0x3FF), 7);
    EXPECT_EQ(read_work_long(area), area + 0x400);
    EXPECT_EQ(read_work_byte(latched_inputs + 3), 0x01) << "the inputs are still latched";
}
