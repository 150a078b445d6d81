// Coin credits and the coin routine: prices, lives for playing players,
// the switch debounce, the coin counters and new button presses.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/flow/coins.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

// Calls the credit, coin and button routines straight on work RAM and checks what they leave
// there, with no main loop running. SetUp loads the program, readies the board and points both
// ends of the sound ring at its start, so the ring is empty and the write pointer's distance gives
// the sounds queued. The tests then set a price, feed coins directly or as switch bytes frame by
// frame, and read back credits, lives, flags and the counter output.
struct coins_test : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
        start_board_for_routines();
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
    }
    // The coin records as the main loop's set-up fills them from the settings.
    void set_price(uint8_t extra, uint8_t coins, uint8_t credits)
    {
        // Only byte 1, the coins still due, includes the extra price; byte 3 has the plain price
        // for the credits after it. With 1, 2, 1 the first credit takes 3 coins and later ones 2.
        write_work_byte(price_extra_setting, extra);
        write_work_byte(settings_copy + 2, coins);
        write_work_byte(settings_copy + 3, credits);
        for (uint32_t k = 0; k < 4; ++k) {
            uint32_t record = coin_records + 5 * k;
            write_work_byte(record + 1, uint8_t(extra + coins));
            write_work_byte(record + 2, credits);
            write_work_byte(record + 3, coins);
            write_work_byte(record + 4, credits);
        }
    }
    // One vertical blank's coin part with this frame's coin and service byte (active high).
    void coin_frame(uint8_t switches)
    {
        // The history moves oldest byte first. In the other order the newest byte would be copied
        // into all the older places and a press could no longer be told from a held switch.
        write_work_byte(coin_history + 3, read_work_byte(coin_history + 2));
        write_work_byte(coin_history + 2, read_work_byte(coin_history + 1));
        write_work_byte(coin_history + 1, read_work_byte(coin_history));
        write_work_byte(coin_history, switches);
        count_coins();
    }
    // This holds while the write pointer has not come round to the ring's start, so a test must
    // queue only a few sounds after SetUp.
    uint32_t sounds_queued() { return read_work_long(sound_ring_write) - sound_ring_start; }
};

} // namespace

TEST_F(coins_test, the_first_credit_can_cost_more)
{
    set_price(1, 2, 1);
    std::vector<int> credits_after;
    for (int coin = 0; coin < 7; ++coin) {
        credit_coin(0);
        credits_after.push_back(read_work_byte(player_credits));
    }
    // The credits come with coins 3, 5 and 7: one wait of 1 + 2 coins, then waits of 2.
    EXPECT_EQ(credits_after, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(read_work_byte(coin_counter_records + 1), 7) << "every coin gives a counter pulse";
    EXPECT_EQ(read_work_byte(coin_event_10404c), 0x01);
    EXPECT_EQ(read_work_byte(coin_inserted_players), 0x01);
}

TEST_F(coins_test, without_an_extra_price_every_credit_costs_the_same)
{
    set_price(0, 2, 1);
    credit_coin(1);
    // The credit bytes lie two apart, so index 1 is at + 2 and index 2 at + 4.
    EXPECT_EQ(read_work_byte(player_credits + 2), 0);
    EXPECT_EQ(read_work_byte(coin_event_10404c), 0) << "a coin that completes no credit changes no flag";
    EXPECT_EQ(read_work_byte(coin_inserted_players), 0);
    credit_coin(1);
    EXPECT_EQ(read_work_byte(player_credits + 2), 1);
    EXPECT_EQ(read_work_byte(coin_event_10404c), 0x02);
}

TEST_F(coins_test, a_playing_player_gets_lives_and_credits_stop_at_255)
{
    set_price(0, 1, 1);
    write_work_byte(lives_setting, 3);
    write_work_byte(active_players_10404d, 0x04); // player 3 plays
    write_work_byte(player_stats + 2 * 0x40, 2);
    credit_coin(2);
    EXPECT_EQ(read_work_byte(player_stats + 2 * 0x40), 5);
    EXPECT_EQ(read_work_byte(player_credits + 4), 0);
    EXPECT_EQ(read_work_byte(coin_event_10404c), 0);
    // 254 + 3 would wrap to 1 in a byte; the sum has to be held at 255 instead.
    write_work_byte(player_stats + 2 * 0x40, 254);
    credit_service(2);
    EXPECT_EQ(read_work_byte(player_stats + 2 * 0x40), 255);

    set_price(0, 1, 10);
    // 250 + 10 is 260, which would wrap to 4 without the limit.
    write_work_byte(player_credits, 250);
    credit_coin(0);
    EXPECT_EQ(read_work_byte(player_credits), 255);
    credit_service(0);
    EXPECT_EQ(read_work_byte(player_credits), 255);
    EXPECT_EQ(read_work_byte(coin_counter_records + 1), 2) << "the service switch gives no counter pulse";
}

TEST_F(coins_test, a_price_of_zero_coins_needs_256)
{
    // The coins due start at 0 and the count goes down before it is tested, so the first coin
    // makes it 255 and the 256th brings it back to 0.
    set_price(0, 0, 1);
    for (int coin = 0; coin < 255; ++coin)
        credit_coin(0);
    EXPECT_EQ(read_work_byte(player_credits), 0);
    credit_coin(0);
    EXPECT_EQ(read_work_byte(player_credits), 1);
}

TEST_F(coins_test, a_press_counts_after_two_frames_off)
{
    struct debounce_case {
        const char* frames; // the coin switch of slot 1 each frame
        int credits;
    };
    // A frame counts when the switch is on and was off in the two frames before. In 1101 the last
    // 1 has just one 0 before it and is ignored; in 110011 it has two and counts.
    for (debounce_case c : {debounce_case{"1111111111", 1}, debounce_case{"1101", 1}, debounce_case{"11011", 1},
                            debounce_case{"110011", 2}, debounce_case{"1010101", 1}, debounce_case{"1001001", 3}}) {
        // Each string needs a fresh start, or the credits, switch history and queued sounds of the
        // one before would spoil its counts.
        SetUp();
        set_price(0, 1, 1);
        for (const char* f = c.frames; *f; ++f)
            coin_frame(*f == '1' ? 0x01 : 0x00);
        EXPECT_EQ(read_work_byte(player_credits), c.credits) << c.frames;
        EXPECT_EQ(sounds_queued(), uint32_t(c.credits)) << "one coin sound a counted press";
    }
}

TEST_F(coins_test, test_mode_counts_no_press)
{
    set_price(0, 1, 1);
    write_work_byte(game_mode, 3);
    coin_frame(0x11);
    EXPECT_EQ(read_work_byte(player_credits), 0);
    // The press is dropped before it is recorded, not merely left without a credit.
    EXPECT_EQ(read_work_byte(coin_presses), 0);
    EXPECT_EQ(sounds_queued(), 0u);
}

TEST_F(coins_test, the_coin_counter_gives_its_pulses_61_frames_apart)
{
    set_price(0, 1, 1);
    // Three coins, three frames apart.
    std::vector<int> rises;
    bool was_on = false;
    for (int frame = 0; frame < 250; ++frame) {
        // Two frames off lie between the coins, so all three pass the debounce while the first
        // pulse is still running; the other two have to wait their turn.
        coin_frame(frame == 0 || frame == 3 || frame == 6 ? 0x01 : 0x00);
        bool on = read_work_byte(port_1c0300_shadow) & 0x01;
        if (on && !was_on)
            rises.push_back(frame);
        was_on = on;
    }
    ASSERT_EQ(rises.size(), 3u);
    EXPECT_EQ(rises[1] - rises[0], 61);
    EXPECT_EQ(rises[2] - rises[1], 61);
    EXPECT_EQ(read_work_byte(coin_counter_records + 1), 0);
}

TEST_F(coins_test, each_counter_pulse_is_on_30_frames_then_off_31)
{
    struct counter_case {
        uint32_t record;
        uint8_t bit; // of the output port's shadow
    };
    for (counter_case c : {counter_case{coin_counter_records, 0x01}, counter_case{coin_counter_records + 3, 0x02}}) {
        SCOPED_TRACE(c.record);
        SetUp();
        // Writing the pending count directly leaves the switches, debounce and credits out of this
        // test.
        write_work_byte(c.record + 1, 2); // two pulses pending
        std::vector<int> on_frames;
        for (int frame = 0; frame < 130; ++frame) {
            count_coins();
            if (read_work_byte(port_1c0300_shadow) & c.bit)
                on_frames.push_back(frame);
            EXPECT_EQ(read_work_byte(port_1c0300_shadow) & ~c.bit & 0x03, 0) << "the other counter stays off";
            if (frame == 0 || frame == 61) {
                EXPECT_EQ(read_work_byte(c.record + 2), 60) << "a pulse starts its timer at 60, frame " << frame;
            }
        }
        // The output goes off in the frame that finds the timer at 31: on in
        // frames 0-29, off in 30-60 until the timer has run out, the next
        // pulse from frame 61.
        std::vector<int> expected;
        // Frame 0 sets the timer to 60 and frame f leaves 60 - f, so frame 30 is the one that
        // finds 31. Frame 60 leaves 0, and frame 61 can start again.
        for (int frame = 0; frame <= 29; ++frame)
            expected.push_back(frame);
        for (int frame = 61; frame <= 90; ++frame)
            expected.push_back(frame);
        EXPECT_EQ(on_frames, expected);
        EXPECT_EQ(read_work_byte(c.record + 1), 0);
        EXPECT_EQ(read_work_byte(c.record), 0);
    }
}

TEST_F(coins_test, new_button_presses_are_the_buttons_just_pressed)
{
    write_work_byte(raw_inputs, 0x33); // player 1: shoot and jump and two directions
    write_work_byte(raw_inputs_previous, 0x10); // shoot was held already
    write_work_byte(raw_inputs + 1, 0x20);
    write_work_byte(raw_inputs_previous + 1, 0x20);
    write_work_byte(raw_inputs + 3, 0x10);
    // 0x33 without the held 0x10 is 0x23, and the directions 0x03 are masked out, which leaves
    // 0x20.
    EXPECT_EQ(new_button_presses_1(), 0x20);
    EXPECT_EQ(new_button_presses_2(), 0x00);
    EXPECT_EQ(new_button_presses_4(), 0x10);
    uint32_t p[4] = {0xAAAAAA00, 0, 0, 0};
    // The same presses are found again: the calls above do not use them up, as the previous inputs
    // stay unchanged.
    read_new_button_presses(&p[0], &p[1], &p[2], &p[3]);
    EXPECT_EQ(p[0], 0xAAAAAA20u) << "the results go to the low bytes";
    EXPECT_EQ(p[1], 0u);
    EXPECT_EQ(p[2], 0u);
    EXPECT_EQ(p[3], 0x10u);
}
