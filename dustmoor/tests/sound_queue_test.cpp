// The sound ring's filters and its wrap.
#include <gtest/gtest.h>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

// Starts each test on a booted board with an empty ring: both pointers sit at its start, so
// nothing waits between them.
struct sound_queue_test : ::testing::Test {
    void SetUp() override
    {
        // A failed assertion here returns from SetUp, and gtest then skips the test body, so no
        // test runs on a program that did not load.
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
        start_board_for_routines();
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_long(sound_ring_write, sound_ring_start);
    }
    // Counts bytes by plain subtraction, so it holds only while the write pointer has not wrapped;
    // the wrap test compares addresses instead.
    uint32_t queued() { return read_work_long(sound_ring_write) - sound_ring_start; }
};

struct filter_case {
    uint8_t mode;
    uint8_t in_game;
    uint8_t demo_sound;
    uint8_t code;
    bool queued;
};

} // namespace

TEST_F(sound_queue_test, queue_sound_code_filters_by_mode_game_and_demo_sound)
{
    constexpr filter_case cases[] = {
        {1, 0, 0, 0x06, false}, // attract without demo sound
        {1, 0, 1, 0x06, true},  // an effect with demo sound
        {1, 0, 1, 0x93, false}, // music never outside a game
        {1, 0, 1, 0x7F, true},
        {1, 0, 1, 0x80, false},
        {3, 0, 0, 0x06, true}, // test mode queues everything
        {3, 0, 0, 0x93, true},
        {2, 1, 0, 0x93, true}, // a game too
        {1, 1, 0, 0x8E, true},
    };
    for (const filter_case& c : cases) {
        write_work_long(sound_ring_write, sound_ring_start);
        // None of the cases queues 0xFF, so a code left by the row before cannot pass for a new
        // one.
        write_work_byte(sound_ring_start, 0xFF);
        write_work_byte(game_mode, c.mode);
        write_work_byte(game_in_progress, c.in_game);
        write_work_byte(demo_sound_enabled, c.demo_sound);
        queue_sound_code(c.code);
        EXPECT_EQ(queued(), c.queued ? 1u : 0u) << "mode " << int(c.mode) << " code " << int(c.code);
        if (c.queued) {
            EXPECT_EQ(read_work_byte(sound_ring_start), c.code);
        }
    }
}

TEST_F(sound_queue_test, push_always_queues_and_demo_codes_need_the_demo_sound)
{
    write_work_byte(game_mode, 1);
    push_sound_code(0xFB);
    EXPECT_EQ(queued(), 1u);
    // 0x93 is held back by the missing demo sound alone: with the flag set the same call queues
    // it, though queue_sound_code refuses that code in attract mode.
    queue_demo_sound_code(0x93);
    EXPECT_EQ(queued(), 1u);
    write_work_byte(demo_sound_enabled, 1);
    queue_demo_sound_code(0x93);
    EXPECT_EQ(queued(), 2u);
    EXPECT_EQ(read_work_byte(sound_ring_start + 1), 0x93);
}

TEST_F(sound_queue_test, the_pointers_wrap_at_the_ring_end)
{
    write_work_long(sound_ring_write, sound_ring_last);
    // With both pointers on the last byte the ring is empty, so send_sound_code finds just the one
    // code pushed below.
    write_work_long(sound_ring_read, sound_ring_last);
    push_sound_code(0x21);
    EXPECT_EQ(read_work_long(sound_ring_write), sound_ring_start);
    EXPECT_EQ(read_work_byte(sound_ring_last), 0x21);
    send_sound_code();
    EXPECT_EQ(read_work_long(sound_ring_read), sound_ring_start);
    EXPECT_EQ(board.sound_latches[0], 0x21);
}
