// Colour animations: the entries' flags, the slot limit, stopping in slot
// order, and a colour-base script's timing.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/tests/stages/stage_test_support.h"

namespace {

// Builds two short colour scripts and two lists of them in program space, starts them through the
// lists, and reads the results from colour memory and from the 10-byte animation slots in work
// RAM. A start shows a script's first colour at once; after that, the step functions count down
// byte 1 of a slot and read the next entry when it runs out. Two other tests drive a colour-base
// script, whose state is a countdown and an entry index. The tests share one memory image, so
// start() comes before the slots or the countdown are set up.
constexpr uint32_t script_a = 0x0B7400; // bank 0 colour 3
constexpr uint32_t script_b = 0x0B7440; // bank 1 colour 5
constexpr uint32_t list_ab = 0x0B7480;
constexpr uint32_t list_ba = 0x0B74A0;

uint16_t colour(uint32_t address) { return bus_read_word(address, 0xFFFF); }

struct colour_animations_test : stage_test {
    void SetUp() override
    {
        stage_test::SetUp();
        // These two longs are the colour addresses of banks 0 and 1. A script's first word selects
        // from them: 0x1005 is bank 1, colour 5, so its colour stands at 0x140400 + 2 * 5 =
        // 0x14040A.
        put_long(program, 0x00CE52, 0x140000);
        put_long(program, 0x00CE56, 0x140400);
        // Colour 1 for 2 frames, 2 for 3 turning back (event bit 1), 3 for 2.
        put_word(program, script_a, 0x0003);
        put_bytes(program, script_a + 2, {0x00, 2, 0x00, 0x01, 0x11, 3, 0x00, 0x02, 0x04, 2, 0x00, 0x03});
        put_word(program, script_b, 0x1005);
        // Flag 0x40 marks a link and the long after it is the target, 0x0B7450. There one entry
        // shows 0x7FFF for 1 frame, then 0x82 ends the script and raises event bits 0x02.
        put_bytes(program, script_b + 2, {0x40, 0, 0x00, 0x0B, 0x74, 0x50});
        put_bytes(program, 0x0B7450, {0x00, 1, 0x7F, 0xFF, 0x82, 0, 0, 0});
        put_word(program, list_ab, 2);
        put_long(program, list_ab + 2, script_a);
        put_long(program, list_ab + 6, script_b);
        put_word(program, list_ba, 2);
        put_long(program, list_ba + 2, script_b);
        put_long(program, list_ba + 6, script_a);
    }
};

} // namespace

TEST_F(colour_animations_test, entries_turn_back_and_end)
{
    start();
    start_colour_animations(list_ab);
    EXPECT_EQ(colour(0x140006), 0x0001);
    EXPECT_EQ(colour(0x14040A), 0x7FFF) << "the first entry's link is followed";
    EXPECT_EQ(read_work_byte(colour_animation_slots), 0x20) << "bank 0";
    EXPECT_EQ(read_work_byte(colour_animation_slots + 10), 0);
    step_colour_animations(); // script B's end: its slot is free
    EXPECT_EQ(read_work_byte(colour_animation_slots + 11), 0);
    EXPECT_EQ(read_work_byte(colour_event_bits), 0x02);
    step_colour_animations(); // script A's turn-back entry
    EXPECT_EQ(colour(0x140006), 0x0002);
    // The value is 0x01 and not 0x03: script B's bit from the step before is gone, so the byte
    // describes one step.
    EXPECT_EQ(read_work_byte(colour_event_bits), 0x01);
    EXPECT_EQ(read_work_byte(colour_animation_slots) & 0x10, 0x10);
    for (int frame = 0; frame < 3; ++frame)
        step_colour_animations();
    EXPECT_EQ(colour(0x140006), 0x0001) << "backwards: the entry before";
}

TEST_F(colour_animations_test, starts_stop_at_the_last_slot_and_stops_go_in_slot_order)
{
    start();
    // A nonzero byte 1 marks a slot as taken. Filling slots 0 to 62 leaves slot 63, at offset 630,
    // for script A; the long at + 6 in a slot is its colour address.
    for (uint32_t k = 0; k < 63; ++k)
        write_work_byte(colour_animation_slots + 10 * k + 1, 9);
    start_colour_animations(list_ab);
    EXPECT_EQ(read_work_long(colour_animation_slots + 630 + 6), 0x140006u);
    EXPECT_EQ(colour(0x14040A), 0) << "no slot for the second script";

    start();
    start_colour_animations(list_ab); // A in slot 0, B in slot 1
    // The search does not return to slot 0 for the next list entry, so a list stops all its
    // scripts only when its order agrees with the order of their slots.
    stop_colour_animations(list_ba);  // B found in slot 1; A is searched after it
    EXPECT_EQ(read_work_byte(colour_animation_slots + 1), 2) << "A keeps running";
    EXPECT_EQ(read_work_byte(colour_animation_slots + 11), 0);
    EXPECT_EQ(read_work_long(colour_animation_slots + 16), 0u);
}

TEST_F(colour_animations_test, a_colour_base_script_runs_its_routines_on_time)
{
    put_bytes(program, 0x0B7500, {0, 30, 0x00, 0x05, 0xC2, 0x48, 0, 5, 0x00, 0x05, 0xC2, 0x0A, 0xFF, 0xFF});
    start();
    // A countdown of 1 makes the first call run entry 0. That entry's own word, 30, is then the
    // wait before entry 1: calls 2 to 30 just count, and call 31 runs it.
    write_work_byte(flow_countdown, 1);
    write_work_byte(flow_countdown_low, 0);
    run_colour_base_script(0x0B7500);
    EXPECT_EQ(read_work_byte(flow_countdown_low), 1);
    EXPECT_EQ(read_work_byte(flow_countdown), 30);
    for (int frame = 0; frame < 29; ++frame)
        run_colour_base_script(0x0B7500);
    EXPECT_EQ(read_work_byte(flow_countdown_low), 1);
    run_colour_base_script(0x0B7500);
    EXPECT_EQ(read_work_byte(flow_countdown_low), 2) << "the second routine 30 frames later";
}

TEST_F(colour_animations_test, each_colour_base_routine_sets_its_own_bases)
{
    // One entry a frame for each routine, an unknown address, then the end.
    struct routine_case {
        uint32_t routine;
        uint8_t base_0712, base_0714; // the priority chip's registers 9 and 10
        uint16_t bank_140c00;         // 0x1234: left alone
    };
    const routine_case cases[] = {
        {0x05C20A, 0x04, 0x25, 0x1234}, {0x05C21C, 0x0C, 0x36, 0x0000}, {0x05C236, 0x04, 0x36, 0x1234},
        {0x05C248, 0x0C, 0x36, 0x7FFF}, {0x05C262, 0x04, 0x3F, 0x1234}, {0x05C270, 0x11, 0x22, 0x1234},
    };
    constexpr uint32_t script = 0x0B7500;
    for (uint32_t k = 0; k < 6; ++k) {
        put_word(program, script + 6 * k, 1);
        put_long(program, script + 6 * k + 2, cases[k].routine);
    }
    put_word(program, script + 36, 0xFFFF);
    start();
    write_work_byte(flow_countdown, 1);
    write_work_byte(flow_countdown_low, 0);
    for (const routine_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        // Seeded again before each call, so a register or colour the routine leaves alone shows
        // its seed and not the previous routine's value.
        bus_write_byte(0x5C0713, 0x11);
        bus_write_byte(0x5C0715, 0x22);
        for (uint32_t a = 0x140C00; a < 0x141000; a += 2)
            bus_write_word(a, 0x1234, 0xFFFF);
        run_colour_base_script(script);
        EXPECT_EQ(board.priority_registers[9], c.base_0712);
        EXPECT_EQ(board.priority_registers[10], c.base_0714);
        EXPECT_EQ(colour(0x140C00), c.bank_140c00);
        EXPECT_EQ(colour(0x140FFE), c.bank_140c00);
        EXPECT_EQ(colour(0x140BFE), 0) << "the bank before is not filled";
    }
    // Six entries of 6 bytes put the end mark at offset 36. This seventh call reads it and leaves
    // the index at 6.
    run_colour_base_script(script);
    EXPECT_EQ(read_work_byte(flow_countdown_low), 6) << "the end mark stops the script";
}

TEST_F(colour_animations_test, the_flagged_step_runs_only_bank_0_slots)
{
    start();
    start_colour_animations(list_ab); // A (bank 0) in slot 0, delay 2; B (bank 1) in slot 1, delay 1
    ASSERT_EQ(read_work_byte(colour_animation_slots + 10), 0);
    step_flagged_colour_animations();
    EXPECT_EQ(read_work_byte(colour_event_bits), 0) << "B's end (event bit 1) is not reached";
    step_flagged_colour_animations();
    step_flagged_colour_animations();
    EXPECT_EQ(read_work_byte(colour_animation_slots + 11), 1) << "B waits";
    EXPECT_EQ(colour(0x140006), 0x0002) << "A took its second entry after 2 frames";
    // The second flagged step loaded the new entry's delay of 3 and the third took 1 from it.
    EXPECT_EQ(read_work_byte(colour_animation_slots + 1), 2);
    step_colour_animations();
    EXPECT_EQ(read_work_byte(colour_animation_slots + 11), 0) << "the plain step ends B";
}
