// The vertical-blank handler, delivered as the runtime delivers it: the frame
// guard, the input histories, the scroll registers and the mode dispatch.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

// Plays one vertical blank from request to return. The pending flag goes up first because delivery
// acts on it, and by the time this returns the handler has run and the flag is down again, as the
// first test checks.
void run_vblank()
{
    board.irq_pending = true;
    // On the 68000 this is supervisor mode with interrupt mask 0, so the mask holds nothing back.
    // The first test expects the same value after the handler's RTE.
    set_status_register(0x2000);
    deliver_interrupts();
}

// The hook takes no argument, so its count lives at file scope and the sound test must zero it
// before use.
int sound_interrupts;
void count_sound_interrupt() { ++sound_interrupts; }

struct vblank_test : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
        start_board_for_routines();
        // Bit 2 is set in both the shadow and the register; the first test looks for it in
        // interrupt_control once the handler is done.
        write_work_byte(vblank_control_shadow, 0x04);
        bus_write_byte(0x603A00, 0x04);
        write_work_byte(game_mode, 4); // a mode without a frame routine
        // Equal read and write pointers make an empty ring, so frames send no sound code until a
        // test pushes one.
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_long(sound_ring_write, sound_ring_start);
    }
};

} // namespace

TEST_F(vblank_test, a_frame_still_running_only_counts_coins)
{
    // A nonzero guard marks the previous frame as unfinished. The handler then takes its short
    // path and leaves the guard as it found it.
    write_work_byte(frame_guard, 0xFF);
    write_work_byte(coin_records + 1, 1); // one coin a credit
    write_work_byte(coin_records + 2, 1);
    board.input_ports[0] = 0xFE; // coin slot 1
    // Pressed on purpose: raw_inputs staying 0 below shows that the short path does not latch the
    // player inputs.
    board.input_ports[1] = 0xEF; // player 1 shoot
    run_vblank();
    EXPECT_EQ(read_work_byte(player_credits), 1) << "the coin was credited";
    EXPECT_EQ(read_work_word(vblank_count), 0) << "no game frame ran";
    EXPECT_EQ(read_work_byte(raw_inputs), 0);
    EXPECT_EQ(read_work_byte(frame_guard), 0xFF);
    EXPECT_TRUE(board.vt7310_latches.interrupt_control & 0x04) << "the next vertical blank can interrupt";
    EXPECT_FALSE(board.irq_pending);
    EXPECT_EQ(get_status_register(), 0x2000) << "the handler returned with its RTE";
    EXPECT_EQ(interrupt_depth(), 0u);
}

TEST_F(vblank_test, a_game_frame_latches_the_inputs_and_clears_the_guard)
{
    // Starts nonzero so that the 0 expected at the end proves that the frame cleared it.
    write_work_byte(coin_event_10404c, 0x01);
    // The ports are active low: 0xEF inverted is 0x10, the value expected in raw_inputs.
    board.input_ports[1] = 0xEF; // shoot held for one frame
    board.input_ports[5] = 0;    // test switch held
    run_vblank();
    EXPECT_EQ(read_work_word(vblank_count), 1);
    EXPECT_EQ(read_work_byte(raw_inputs), 0x10);
    EXPECT_EQ(read_work_byte(input_mix), 0x10);
    EXPECT_TRUE(read_work_byte(status_inputs) & 0x80);
    EXPECT_EQ(read_work_byte(frame_guard), 0) << "a mode above 3 runs nothing but still clears the guard";
    EXPECT_EQ(read_work_byte(coin_event_10404c), 0);

    board.input_ports[1] = 0xFF;
    run_vblank();
    EXPECT_EQ(read_work_byte(raw_inputs), 0x00);
    EXPECT_EQ(read_work_byte(raw_inputs_previous), 0x10) << "the press moved into the previous frame's byte";
    // A third frame moves the press one byte further: 0x10 goes from the previous frame's byte to
    // the one before it, and the released state follows behind.
    run_vblank();
    EXPECT_EQ(read_work_byte(raw_inputs_2_frames_before), 0x10);
    EXPECT_EQ(read_work_byte(raw_inputs_previous), 0x00);
}

TEST_F(vblank_test, the_coin_history_shifts_each_frame_and_a_press_needs_two_frames_off)
{
    // Switches active high (the port reads them inverted), one byte a frame.
    struct history_case {
        const char* name;
        std::vector<uint8_t> switches;
        // Indexed by the same frame number as switches, so both lists need the same length.
        std::vector<uint8_t> presses; // coin_presses after each frame
        uint8_t history[4];           // coin_history's four bytes after the last frame
        uint8_t credits[4];           // of players 1-4
    };
    // A press is a bit that is on now and was off in both frames before. With 01, 00, 01 the third
    // frame still sees the first, so nothing counts; with 01, 00, 00, 01 the fourth does. The
    // history is newest first. Bits 0 to 3 credit players 1 to 4, and service bit 7 credits player
    // 4 as well, hence the 2 in the last case.
    const history_case cases[] = {
        {"a press after one frame off", {0x01, 0x00, 0x01}, {0x01, 0x00, 0x00}, {0x01, 0x00, 0x01, 0x00}, {1, 0, 0, 0}},
        {"a press after two frames off", {0x01, 0x00, 0x00, 0x01}, {0x01, 0x00, 0x00, 0x01}, {0x01, 0x00, 0x00, 0x01},
         {2, 0, 0, 0}},
        {"a held coin", {0x02, 0x02, 0x02, 0x02}, {0x02, 0x00, 0x00, 0x00}, {0x02, 0x02, 0x02, 0x02}, {0, 1, 0, 0}},
        {"two slots in one frame", {0x05}, {0x05}, {0x05, 0x00, 0x00, 0x00}, {1, 0, 1, 0}},
        {"a service button beside a held coin", {0x08, 0x88}, {0x08, 0x80}, {0x88, 0x08, 0x00, 0x00}, {0, 0, 0, 2}},
    };
    for (const history_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts on an empty history and no credits. Without a new set-up, the 0x01 left
        // by the first case would hide the second case's opening press.
        SetUp();
        // The coin records lie 5 bytes apart, while the credits read back below lie 2 bytes apart.
        for (uint32_t k = 0; k < 4; ++k) { // one coin a credit
            write_work_byte(coin_records + 5 * k + 1, 1);
            write_work_byte(coin_records + 5 * k + 2, 1);
        }
        for (size_t f = 0; f < c.switches.size(); ++f) {
            board.input_ports[0] = uint8_t(~c.switches[f]);
            run_vblank();
            EXPECT_EQ(read_work_byte(coin_presses), c.presses[f]) << "frame " << f;
            EXPECT_EQ(read_work_byte(coin_service_inputs), c.switches[f]) << "the game frame's copy, frame " << f;
        }
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(read_work_byte(coin_history + k), c.history[k]) << "history byte " << k;
            EXPECT_EQ(read_work_byte(player_credits + 2 * k), c.credits[k]) << "player " << k + 1;
        }
    }
}

TEST_F(vblank_test, sound_codes_reach_the_latch_one_a_frame)
{
    board.z80_irq_hook = count_sound_interrupt;
    sound_interrupts = 0;
    // All ten codes are queued before the first frame, so the ring has to hold them and give them
    // out in order. As the codes run from 1 to 10, each also equals the number of interrupts so
    // far.
    for (uint8_t code = 1; code <= 10; ++code)
        push_sound_code(code);
    for (uint8_t code = 1; code <= 10; ++code) {
        run_vblank();
        EXPECT_EQ(board.sound_latches[0], code);
        EXPECT_EQ(sound_interrupts, code);
    }
    run_vblank();
    EXPECT_EQ(sound_interrupts, 10) << "an empty ring sends nothing";
    // The board outlives this test, so the counter is unhooked here.
    board.z80_irq_hook = nullptr;
}

namespace {

struct row_scroll_case {
    uint8_t first_band_entries_minus_one;
    uint8_t second_band_entries_minus_one;
    int first_band_end;  // entries before this come from the first band
    int second_band_end; // then the second band, then the common source
};

} // namespace

TEST_F(vblank_test, row_scroll_entries_come_from_the_bands_then_the_layer)
{
    // The band sizes are stored less one: 7 and 7 give entries 0-7 and 8-15. A 40 asks for 41
    // entries, more than the 32 there are, so the first band fills them all and the second gets
    // none. 0 and 2 give entry 0, then 1-3.
    for (row_scroll_case c : {row_scroll_case{7, 7, 8, 16}, row_scroll_case{40, 0, 32, 32},
                              row_scroll_case{0, 2, 1, 4}}) {
        write_work_byte(scroll_mode_106118, 0x04);
        write_work_byte(row_scroll_band_1, c.first_band_entries_minus_one);
        write_work_byte(row_scroll_band_2, c.second_band_entries_minus_one);
        // Only the high word reaches the entries: 0x12340000 scrolls by 0x1234.
        write_work_long(band_scroll_a_1, 0x12340000);
        write_work_long(band_scroll_a_2, 0x56780000);
        write_work_long(scroll_register_shadow, 0x9ABC0000);
        run_vblank();
        for (int i = 0; i < 32; ++i) {
            uint16_t expected = i < c.first_band_end ? 0x1234 : i < c.second_band_end ? 0x5678 : 0x9ABC;
            // Entries are 0x20 bytes apart, with the low byte at +0 and the high byte at +2. Entry
            // 1 of the first case holds 0x34 at 0x603420 and 0x12 at 0x603422.
            uint32_t entry = 0x603400 + 0x20 * uint32_t(i);
            EXPECT_EQ(tile_byte(entry), expected & 0xFF) << "entry " << i;
            EXPECT_EQ(tile_byte(entry + 2), expected >> 8) << "entry " << i;
        }
        EXPECT_EQ(read_work_long(band_scroll_a_1 + 4), 0x12340000u) << "the band history moved on";
        EXPECT_EQ(read_work_long(band_scroll_a_2 + 4), 0x56780000u);
    }
}

TEST_F(vblank_test, reset_scroll_registers_puts_both_layers_at_x_6)
{
    // Both shadows start with nonzero values, so the results below can only come from the reset.
    write_work_long(scroll_register_shadow, 0x11223344);
    write_work_long(table_scroll_y, 0x55667788);
    reset_scroll_registers();
    EXPECT_EQ(tile_byte(0x603400), 0x06);
    EXPECT_EQ(tile_byte(0x603401), 0x06);
    EXPECT_EQ(tile_byte(0x603402), 0x00);
    EXPECT_EQ(tile_byte(0x603403), 0x00);
    EXPECT_EQ(tile_byte(0x603018), 0x00);
    EXPECT_EQ(tile_byte(0x603019), 0x00);
    // The x position sits in the high word: 6 becomes 0x60000, which matches the low byte 0x06 and
    // high byte 0x00 in the registers.
    EXPECT_EQ(read_work_long(scroll_register_shadow), 0x60000u);
    EXPECT_EQ(read_work_long(table_scroll_y), 0u);
    // The handler writes the same registers from the shadows.
    run_vblank();
    EXPECT_EQ(tile_byte(0x603400), 0x06);
    EXPECT_EQ(tile_byte(0x603402), 0x00);
    EXPECT_EQ(read_work_long(applied_scroll_shadows), 0x60000u);
}

TEST_F(vblank_test, set_screen_flip_follows_the_setting)
{
    write_work_byte(live_flip_setting, 1);
    set_screen_flip();
    EXPECT_EQ(tile_byte(0x603D00), 0x01);
    EXPECT_EQ(board.vs7320_registers[5], 0x03);
    EXPECT_EQ(board.vs7320_registers[1], 0x5D);
    // Turning the flip off after it was on shows that the call writes the unflipped values too.
    // The two values of register 1 are negatives of each other as bytes: 0x5D + 0xA3 = 0x100.
    write_work_byte(live_flip_setting, 0);
    set_screen_flip();
    EXPECT_EQ(tile_byte(0x603D00), 0x00);
    EXPECT_EQ(board.vs7320_registers[5], 0x00);
    EXPECT_EQ(board.vs7320_registers[1], 0xA3);
}
