// The stage flash event, its pieces and the swinging objects through the
// real object loop: the event's set-up and shrinking, the countdown to the
// flash, the flash colours and colour-base writes, the second wave, the wait
// and the closing fade; the pieces' set-ups, bursts and ends; the fliers'
// slides, arcs and their end with the event.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/bus_write_log.h"
#include "tests/support/child_process.h"

namespace {

// The event and the special record lie below the spawn area, which begins at 0x180C00, so
// spawned_types and live_of_type do not count them. The piece sits in the area's first slot; it is
// put there by hand only in tests that run without the event's scripts.
constexpr uint32_t event = 0x180400;
constexpr uint32_t special = 0x180800;
constexpr uint32_t piece = 0x180C00;

// Each number means what the type entry in SetUp makes of it: the type is only an index, and SetUp
// points it at a routine. The idle type is the first of those put_spawn_area fills with a routine
// that does nothing.
constexpr int8_t event_type = 0x20, signal_piece_type = 0x21, launched_type = 0x22, burst_type = 0x23;
constexpr int8_t idle_type = 0x50;
// All eight words differ, so a bank showing the wrong entry, or an entry with its two words
// swapped, cannot pass bank_holds.
constexpr uint32_t colours[4] = {0x11112222, 0x33334444, 0x55556666, 0x77778888};

struct flash_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void SetUp() override
    {
        put_spawn_area(program);
        put_type_entry(program, event_type, 0x026E82);
        put_type_entry(program, signal_piece_type, 0x02730A);
        put_type_entry(program, launched_type, 0x0273B4);
        put_type_entry(program, burst_type, 0x02739C);
        for (int8_t type : {event_type, signal_piece_type, launched_type, burst_type})
            put_part_count(program, uint8_t(type), 1);
        // Both kept from the cull: the event drifts right past the rectangle.
        put_part_list(program, 0x026FDA, {{0x0200, 0, 0xFFFF, 0, 0}});
        put_part_list(program, 0x027360, {{0x0200, 0, 0xFFFF, 0, 0}});
        put_word(program, 0x06F1A6, 0); // fades of no palettes: their length is the frame count the test sets
        put_word(program, 0x06F1C2, 0);
        for (uint32_t k = 0; k < 4; ++k)
            put_long(program, 0x02711C + 4 * k, colours[k]);
        // The first wave: five signal pieces, five burst pieces, five idle
        // ones; the second: nineteen launched pieces.
        for (uint32_t k = 0; k < 15; ++k)
            put_spawn_script(program, 0x026FE2 + 8 * k,
                             uint8_t(k < 5 ? signal_piece_type : k < 10 ? burst_type : idle_type));
        // The spawn area holds 0x1000 / 0x80 = 32 records, fewer than the 15 + 19 = 34 objects of
        // both waves. The second wave fits only because the five signal pieces are gone by then:
        // 10 + 19 = 29.
        for (uint32_t k = 0; k < 19; ++k)
            put_spawn_script(program, 0x02724C + 8 * k, uint8_t(launched_type));
    }
    void start() { start_type_frames(program); }
    // The event set up in frame 1 with a first fade of `fade_frames`.
    void set_up_event(uint16_t fade_frames)
    {
        // Starts over, so a test may call this several times. Frame 1 runs the set-up state, and
        // only then is the fade's count written; the fade therefore ends `fade_frames` frames
        // after frame 1. With 16 the event is in state 2 at the end of frame 17.
        start();
        put_type_object(event, event_type);
        run_type_frames(1);
        write_work_word(fade_frames_left, fade_frames);
    }
    // Counts live objects in the spawn area only. The type is compared as an unsigned byte, the
    // form in which spawned_types returns it.
    uint32_t live_of_type(int8_t type)
    {
        uint32_t n = 0;
        for (uint8_t t : spawned_types())
            n += t == uint8_t(type);
        return n;
    }
};

// True only if all 256 longs from 0x140C00 up to 0x141000 hold the entry, read through the bus as
// two words. For 0x11112222 each long must read 0x1111 and then 0x2222; a single odd long makes it
// false.
bool bank_holds(uint32_t entry)
{
    for (uint32_t a = 0x140C00; a < 0x141000; a += 4)
        if (bus_read_word(a, lane_both) != uint16_t(entry >> 16) || bus_read_word(a + 2, lane_both) != uint16_t(entry))
            return false;
    return true;
}

TEST_F(flash_test, the_set_up_makes_the_event_the_special_object_and_starts_fifteen_scripts)
{
    set_up_event(100);
    // The event writes its own address into the special pointer. The pieces find it there, which
    // is why later tests can redirect them by changing this pointer.
    EXPECT_EQ(read_work_long(script_pointer_106158), event);
    EXPECT_EQ(record_byte(event, 0x31), 1);
    EXPECT_EQ(record_byte(event, 0x0F), 40);
    EXPECT_EQ(record_byte(event, 0x13), 18);
    EXPECT_EQ(record_byte(event, 0x06), 64);
    EXPECT_EQ(record_long(event, 0x4C), 0x037416u);
    EXPECT_EQ(record_word(event, 0x50), 176);
    EXPECT_EQ(record_word(event, 0x54), 96);
    EXPECT_EQ(record_word(event, 0x78), 106);
    EXPECT_EQ(record_word(event, 0x7C), 45);
    // This word counts down to the flash. During the flash the same two bytes are used apart, 0x32
    // as the frames left of a colour and 0x33 as the next colour's number; afterwards the word
    // counts the wait.
    EXPECT_EQ(record_word(event, 0x32), 270);
    std::vector<uint8_t> expected;
    for (uint32_t k = 0; k < 15; ++k)
        expected.push_back(uint8_t(k < 5 ? signal_piece_type : k < 10 ? burst_type : idle_type));
    EXPECT_EQ(spawned_types(), expected) << "one object a script, in order";
}

// Fifteen scripts at the set-up and nineteen after the flash, no more: the
// records after them are not started.
TEST_F(flash_test, the_two_waves_start_fifteen_and_nineteen_scripts_and_not_the_next)
{
    // Both numbers come from the idle range 0x50 to 0x63, so an object started by mistake would
    // live on in the spawn area and be counted. The scripts go straight behind the last one of
    // each wave, at 8 * 15 and 8 * 19.
    constexpr uint8_t past_first = 0x5E, past_second = 0x5F;
    put_spawn_script(program, 0x026FE2 + 8 * 15, past_first);
    put_spawn_script(program, 0x02724C + 8 * 19, past_second);
    set_up_event(100);
    EXPECT_EQ(spawned_types().size(), 15u);
    EXPECT_EQ(live_of_type(int8_t(past_first)), 0u);
    // The flash signal frees the signal pieces; the last flash colour then
    // brings the second wave.
    put_record_byte(event, 0x31, 3);
    // With the signal set and the colour countdown at 5, this frame frees the signal pieces
    // without bringing the next colour. State, signal and countdown are forced here instead of
    // running the 270 frames.
    put_record_byte(event, 0x40, 1);
    put_record_byte(event, 0x32, 5);
    run_type_frames(1);
    // An assertion rather than an expectation, because the count of nineteen below depends on
    // these five slots being free.
    ASSERT_EQ(live_of_type(signal_piece_type), 0u);
    // Colour number 3 is the last of the four, and a countdown of 1 runs out in the next frame, so
    // that one frame shows the last colour, starts the second wave and moves the event to state 4.
    put_record_byte(event, 0x33, 3);
    put_record_byte(event, 0x32, 1);
    run_type_frames(1);
    ASSERT_EQ(record_byte(event, 0x31), 4);
    EXPECT_EQ(live_of_type(launched_type), 19u);
    EXPECT_EQ(live_of_type(int8_t(past_second)), 0u);
}

TEST_F(flash_test, the_event_shrinks_from_40_to_32_in_16_frames_and_then_stays)
{
    // A fade of 100 frames outlasts the 20 watched here, so the whole shrinking is seen in state
    // 1.
    set_up_event(100);
    std::vector<int> scales;
    for (uint32_t frame = 0; frame < 20; ++frame) {
        // Bit 0 is cleared before each frame, so what is read afterwards was set in that frame. It
        // must appear exactly when the scale changes, in frames 1, 3, 5 and so on up to 15 of this
        // loop.
        put_record_byte(event, 0x16, 0);
        run_type_frames(1);
        scales.push_back(record_byte(event, 0x0F));
        EXPECT_EQ(record_byte(event, 0x16) & 1, frame % 2 == 1 && frame < 16 ? 1 : 0) << frame;
    }
    // One step in every second frame: eight steps take 40 down to 32, the last one in loop frame
    // 15, and the four frames after it leave the scale alone.
    EXPECT_EQ(scales, (std::vector<int>{40, 39, 39, 38, 38, 37, 37, 36, 36, 35, 35, 34, 34, 33, 33, 32, 32, 32, 32, 32}));
}

// Only the states before the flash shrink the event; from the flash on a
// scale above 32 stays as it is, whatever the step countdown says.
TEST_F(flash_test, the_event_shrinks_in_states_1_and_2_only)
{
    const struct {
        uint8_t state;
        uint8_t scale_after;
    } rows[] = {{1, 35}, {2, 35}, {3, 36}, {4, 36}, {5, 36}};
    for (const auto& r : rows) {
        set_up_event(100);
        put_record_byte(event, 0x31, r.state);
        put_record_byte(event, 0x0F, 36);
        // A step countdown of 1 makes a shrink step due in this very frame, so a state that
        // shrinks must go from 36 to 35 at once.
        put_record_byte(event, 0x72, 1);
        // 0x0A00 suits both uses of the field: as a word it is 2560 frames, as the byte 0x32 it is
        // 10. Neither runs out in one frame, so no state moves on by itself and only the shrinking
        // is measured.
        put_record_word(event, 0x32, 0x0A00);
        put_record_byte(event, 0x16, 0);
        run_type_frames(1);
        EXPECT_EQ(record_byte(event, 0x31), r.state) << "nothing else moved the state on";
        EXPECT_EQ(record_byte(event, 0x0F), r.scale_after) << "state " << int(r.state);
        EXPECT_EQ(record_byte(event, 0x16) & 1, r.scale_after == 35 ? 1 : 0) << "state " << int(r.state);
    }
}

TEST_F(flash_test, the_flash_comes_270_frames_after_the_set_up_and_a_longer_fade_takes_the_count_below_0)
{
    set_up_event(16);
    start_bus_write_log({{0x5C0700, 0x5C0720}});
    run_type_frames(16);
    EXPECT_EQ(record_byte(event, 0x31), 2) << "the fade has ended";
    // The set-up frame, 16 frames of fade and these 253 make 270 frames. The countdown began at
    // 270 after frame 1, so one frame is still missing, and neither the port log nor the signal
    // may show anything yet.
    run_type_frames(253);
    EXPECT_EQ(type_frames.frame, 270u);
    EXPECT_TRUE(bus_writes().empty());
    EXPECT_EQ(record_byte(event, 0x40), 0);
    run_type_frames(1);
    EXPECT_EQ(record_byte(event, 0x31), 3);
    EXPECT_EQ(record_byte(event, 0x40), 1) << "the flash signal";
    // The first colour is already on show, so this is the number of the next one.
    EXPECT_EQ(record_byte(event, 0x33), 1);
    EXPECT_EQ(bus_writes(), (std::vector<bus_write>{{0x5C0712, 0x003C, 0x00FF}, {0x5C0714, 0x0036, 0x00FF}}));
    stop_bus_write_log();

    // The word counts on during the fade, but reaching 0 in state 1 starts nothing. After 300
    // frames it is 270 - 300 = -30, which reads 0xFFE2, and state 2 would have to count it through
    // the whole word range before it meets 0.
    set_up_event(300);
    run_type_frames(300);
    EXPECT_EQ(record_byte(event, 0x31), 2);
    EXPECT_EQ(record_word(event, 0x32), 0xFFE2);
    EXPECT_EQ(record_byte(event, 0x40), 0) << "no flash until the word comes round to 0";
}

TEST_F(flash_test, the_flash_shows_four_colours_two_frames_apart_then_the_second_wave_the_wait_and_the_fade)
{
    set_up_event(1);
    // Together with the set-up this makes frame 270, the last one before the flash. The signal
    // pieces are counted here so that their absence one frame later can only come from the flash
    // frame.
    run_type_frames(269);
    EXPECT_EQ(live_of_type(signal_piece_type), 5u);
    start_bus_write_log({{0x5C0700, 0x5C0720}});
    run_type_frames(1);
    EXPECT_TRUE(bank_holds(colours[0]));
    EXPECT_EQ(live_of_type(signal_piece_type), 0u) << "freed as the flash begins";
    EXPECT_EQ(live_of_type(burst_type), 5u);
    // Each colour stays for two frames: the first run of a round must still show the old entry,
    // the second the new one. The four colours thus take 1 + 3 * 2 = 7 frames.
    for (uint32_t entry = 1; entry < 4; ++entry) {
        run_type_frames(1);
        EXPECT_TRUE(bank_holds(colours[entry - 1])) << entry;
        EXPECT_EQ(record_byte(event, 0x31), 3);
        // Sets the animation-end bit just before the last colour, so that the 0 expected below
        // proves that the step into state 4 clears the byte rather than finding it clear.
        if (entry == 3)
            put_record_byte(event, 0x16, 0x04);
        run_type_frames(1);
        EXPECT_TRUE(bank_holds(colours[entry])) << entry;
    }
    // The log runs from the flash frame to the last colour and holds the whole list, so exactly
    // two pairs of writes belong to the seven frames, in this order.
    EXPECT_EQ(bus_writes(), (std::vector<bus_write>{{0x5C0712, 0x003C, 0x00FF},
                                                    {0x5C0714, 0x0036, 0x00FF},
                                                    {0x5C0712, 0x0004, 0x00FF},
                                                    {0x5C0714, 0x003F, 0x00FF}}));
    stop_bus_write_log();
    EXPECT_EQ(record_byte(event, 0x31), 4);
    EXPECT_EQ(record_byte(event, 0x16), 0);
    EXPECT_EQ(record_word(event, 0x32), 144);
    EXPECT_EQ(live_of_type(launched_type), 19u) << "nineteen more";

    // The wait of 144 is tested from both sides: after 143 frames the event is still in state 4,
    // and the next one takes it to state 5.
    run_type_frames(143);
    EXPECT_EQ(record_byte(event, 0x31), 4);
    run_type_frames(1);
    EXPECT_EQ(record_byte(event, 0x31), 5);
    // The closing fade is given its length only now that state 5 has begun, as with the opening
    // fade. Four frames leave everything alive and the fifth ends it.
    write_work_word(fade_frames_left, 5);
    run_type_frames(4);
    EXPECT_NE(record_byte(event, 0x02), 0);
    EXPECT_EQ(live_of_type(launched_type), 19u);
    EXPECT_EQ(live_of_type(burst_type), 5u);
    run_type_frames(1);
    EXPECT_EQ(record_byte(event, 0x02), 0) << "freed when the fade ends";
    EXPECT_EQ(live_of_type(launched_type), 0u) << "the pieces after it in the same frame";
    EXPECT_EQ(live_of_type(burst_type), 0u);
    // The idle objects never look at the event and survive it. The other pieces therefore end by
    // their own test of its record, not because the spawn area is cleared.
    EXPECT_EQ(live_of_type(idle_type), 5u);
}

TEST_F(flash_test, the_launched_pieces_take_their_scale_pose_and_speeds)
{
    struct piece_case {
        uint32_t routine;
        uint8_t scale, pose;
        uint16_t y_speed;
    };
    // All eight routines share the leftward x speed 0xFF80, which is -128, and differ in scale,
    // pose and y speed. The y speeds are signed words too: 0xFFD0 is -48.
    const piece_case cases[] = {
        {0x0273B4, 32, 20, 32},  {0x0273C8, 32, 21, 0xFFD0}, {0x0273DC, 32, 22, 0},  {0x0273F0, 32, 23, 0xFF80},
        {0x027404, 32, 24, 128}, {0x027418, 40, 21, 0},      {0x02742C, 16, 23, 32}, {0x027440, 24, 20, 0},
    };
    for (const piece_case& c : cases) {
        // The program data is built afresh for each case and SetUp is called again by hand,
        // because the case's routine replaces the launched type's entry and must be in place
        // before the frames start.
        program = object_program_data();
        SetUp();
        put_type_entry(program, launched_type, c.routine);
        start();
        // An idle object stands in for the event. It keeps its record unchanged, so the piece
        // lives until the test itself clears the record's byte 0x02.
        put_type_object(special, idle_type);
        write_work_long(script_pointer_106158, special);
        put_type_object(piece, launched_type);
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x0F), c.scale) << std::hex << c.routine;
        EXPECT_EQ(record_byte(piece, 0x13), c.pose) << std::hex << c.routine;
        EXPECT_EQ(record_word(piece, 0x78), 0xFF80) << std::hex << c.routine;
        EXPECT_EQ(record_word(piece, 0x7C), c.y_speed) << std::hex << c.routine;
        EXPECT_EQ(record_byte(piece, 0x06), 64);
        EXPECT_EQ(record_long(piece, 0x4C), 0x037416u);
        EXPECT_EQ(record_byte(piece, 0x31), 1);
        run_type_frames(3);
        EXPECT_NE(record_byte(piece, 0x02), 0);
        put_record_byte(special, 0x02, 0);
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x02), 0) << std::hex << c.routine;
    }
}

TEST_F(flash_test, a_burst_piece_plays_its_burst_waits_48_to_87_frames_and_plays_it_again_until_the_event_is_gone)
{
    start();
    put_type_object(special, idle_type);
    write_work_long(script_pointer_106158, special);
    put_type_object(piece, burst_type);
    run_type_frames(1);
    EXPECT_EQ(record_byte(piece, 0x13), 25);
    EXPECT_EQ(record_word(piece, 0x78), 0xFFC0);
    for (uint32_t burst = 0; burst < 3; ++burst) {
        // The wait is read anew in every round, since each return to state 1 brings a fresh one.
        // The bounds allow 40 values, 48 to 87.
        uint8_t wait = record_byte(piece, 0x74);
        EXPECT_GE(wait, 48);
        EXPECT_LT(wait, 88);
        // An animation-end bit left standing during the wait must neither start the burst nor be
        // touched. With a wait of 48 it stays for 47 frames, and the 48th moves to state 2 and
        // clears it.
        put_record_byte(piece, 0x16, 0x04);
        run_type_frames(wait - 1u);
        EXPECT_EQ(record_byte(piece, 0x31), 1) << burst;
        EXPECT_EQ(record_byte(piece, 0x16), 0x04);
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x31), 2) << burst;
        EXPECT_EQ(record_byte(piece, 0x16), 0x00) << "the burst starts";
        run_type_frames(5);
        EXPECT_EQ(record_byte(piece, 0x31), 2);
        // The end is arranged for the next frame, and by the frame after that the piece must be
        // waiting again. The new wait is counted from there when the loop comes round.
        end_animation_at(piece, type_frames.frame + 1);
        run_type_frames(2);
        EXPECT_EQ(record_byte(piece, 0x31), 1) << burst;
    }
    put_record_byte(special, 0x02, 0);
    run_type_frames(1);
    EXPECT_EQ(record_byte(piece, 0x02), 0);
}

TEST_F(flash_test, a_piece_follows_whatever_record_the_special_pointer_holds)
{
    // A second special object registers itself: the piece no longer watches the event.
    set_up_event(1);
    // The pointer is changed after the set-up, in which the event registered itself. The event
    // still counts and flashes, but its signal goes into its own record while the pieces read byte
    // 0x40 of the other one.
    write_work_long(script_pointer_106158, special);
    put_type_object(special, idle_type);
    run_type_frames(270);
    EXPECT_EQ(record_byte(event, 0x40), 1) << "the event has flashed";
    EXPECT_EQ(live_of_type(signal_piece_type), 5u) << "the pieces watch the other record";
}

// The pieces read the special object without a test for 0: with none the
// program stops at the record access.
TEST_F(flash_test, a_piece_without_a_special_object_stops_at_the_record_access)
{
    for (int8_t type : {launched_type, burst_type, signal_piece_type}) {
        start();
        put_type_object(piece, type);
        // The set-up frame does not need the special object and runs in the test process. The next
        // frame stops the program, so it runs in a child, whose exit status and message are then
        // compared.
        run_type_frames(1);
        // The stop message contains the status register, so its value is taken before the child
        // starts. The address 0x000000 in the message is the pointer's own value.
        unsigned sr = register_file.sr;
        child_result result = run_in_child([] { run_type_frames(1); });
        EXPECT_EQ(result.exit_status, 3) << int(type);
        EXPECT_EQ(result.error_text,
                  stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0))
            << int(type);
    }
}

// ------------------------------------------------------------- swinging

struct swing_test : ::testing::Test {
    synthetic_program program = object_program_data();
    // Three records apart from the special object at 0x180800, so that the test can change or
    // remove what they watch without touching the fliers.
    static constexpr uint32_t fliers[3] = {0x180400, 0x180500, 0x180600};
    void SetUp() override
    {
        put_spawn_area(program);
        put_type_entry(program, 0x30, 0x02756C);
        put_type_entry(program, 0x31, 0x027584);
        put_type_entry(program, 0x32, 0x0277E2);
        put_part_list(program, 0x0275F8, {{0x0000, 0, 0xFFFF, 0, 0}});
        start_type_frames(program);
        put_type_object(special, idle_type);
        write_work_long(script_pointer_106158, special);
    }
};

TEST_F(swing_test, the_fliers_slide_in_for_26_and_6_frames_and_anchor_where_the_slide_ends)
{
    struct slide_case {
        int8_t type;
        uint32_t frames;
        uint16_t anchor_x, x_speed;
        uint8_t phase, scale;
    };
    // The slide starts at x 288 and goes two pixels a frame to the left: 26 frames end at 288 - 52
    // = 236 and 6 frames at 288 - 12 = 276. The two types then enter the figure at opposite
    // phases, one moving left and one right.
    const slide_case cases[] = {{0x30, 26, 236, 0xFE00, 0, 40}, {0x31, 6, 276, 0x0200, 2, 12}};
    for (const slide_case& c : cases) {
        SetUp();
        put_type_object(fliers[0], c.type);
        run_type_frames(1);
        EXPECT_EQ(record_word(fliers[0], 0x50), 286) << "set at 288, two pixels a frame to the left";
        EXPECT_EQ(record_word(fliers[0], 0x54), 160);
        EXPECT_EQ(record_byte(fliers[0], 0x18), 3);
        EXPECT_EQ(record_byte(fliers[0], 0x13), 51);
        EXPECT_EQ(record_byte(fliers[0], 0x06), 64);
        // With the frame above this completes the slide, yet the state is still 1. The change to
        // state 2, which stores the anchor, takes one further frame.
        run_type_frames(c.frames - 1);
        EXPECT_EQ(record_byte(fliers[0], 0x31), 1) << int(c.type);
        run_type_frames(1);
        EXPECT_EQ(record_byte(fliers[0], 0x31), 2) << int(c.type);
        EXPECT_EQ(record_word(fliers[0], 0x40), c.anchor_x) << int(c.type);
        EXPECT_EQ(record_word(fliers[0], 0x42), 160);
        EXPECT_EQ(record_word(fliers[0], 0x78), c.x_speed);
        EXPECT_EQ(record_word(fliers[0], 0x7C), 0x0200);
        EXPECT_EQ(record_byte(fliers[0], 0x35), c.phase);
        // The short slide is caught while the scale is still growing, at 12; the long one shows
        // the limit, since 26 steps of 2 would go beyond 40.
        EXPECT_EQ(record_byte(fliers[0], 0x0F), c.scale) << "grown by 2 a frame up to 40";
    }
}

// Each arc lasts 53 frames on a circle of radius 24 beside the anchor, its
// last step snapped to the end angle (85 to 87, 171 to 169); the climbs
// start from it.
TEST_F(swing_test, the_figure_of_eight_runs_two_arcs_of_53_frames_each_with_its_snap)
{
    put_type_object(fliers[0], 0x30);
    run_type_frames(27);
    ASSERT_EQ(record_byte(fliers[0], 0x31), 2);
    int16_t anchor_x = int16_t(record_word(fliers[0], 0x40)), anchor_y = int16_t(record_word(fliers[0], 0x42));
    struct arc {
        uint8_t phase;
        int centre_dx;
        uint8_t start_angle, before_end, end_angle, next_phase;
        uint16_t x_speed;
    };
    // The angle is a byte that steps by 4 and wraps. Phase 1 counts down: 52 steps from 41 are
    // 208, which leads through 0 to 89, and the 53rd would give 85 but is set to 87. Phase 3
    // counts up from 215 to 167 in the same way, and 171 becomes 169.
    const arc arcs[] = {{1, -32, 41, 89, 87, 2, 0x0200}, {3, 32, 215, 167, 169, 0, 0xFE00}};
    for (const arc& a : arcs) {
        // The guard keeps a flier that never reaches the phase from looping for ever; the
        // assertion below then reports it.
        uint32_t guard = 0;
        while (record_byte(fliers[0], 0x35) != a.phase && guard++ < 200)
            run_type_frames(1);
        ASSERT_EQ(record_byte(fliers[0], 0x35), a.phase);
        EXPECT_EQ(record_byte(fliers[0], 0x26), a.start_angle);
        // Both speeds are 0 on the arc because the angle alone places the flier; a speed left over
        // from the climb would carry it off the circle.
        EXPECT_EQ(record_word(fliers[0], 0x78), 0);
        EXPECT_EQ(record_word(fliers[0], 0x7C), 0);
        uint32_t frames = 0;
        uint8_t previous = 0;
        while (record_byte(fliers[0], 0x35) == a.phase && frames < 100) {
            previous = record_byte(fliers[0], 0x26);
            run_type_frames(1);
            ++frames;
            if (record_byte(fliers[0], 0x35) != a.phase)
                break; // the climb has moved it off the circle in the same frame
            // Positions are 16.16 longs. The difference from the centre is taken unsigned and then
            // read as signed, so points left of or below the centre come out negative before the
            // division turns them into pixels.
            double dx = int32_t(record_long(fliers[0], 0x50) - (uint32_t(anchor_x + a.centre_dx) << 16)) / 65536.0;
            double dy = int32_t(record_long(fliers[0], 0x54) - (uint32_t(anchor_y) << 16)) / 65536.0;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 24.0, 0.3) << int(a.phase) << " frame " << frames;
        }
        EXPECT_EQ(frames, 53u) << int(a.phase);
        EXPECT_EQ(previous, a.before_end);
        EXPECT_EQ(record_byte(fliers[0], 0x26), a.end_angle);
        EXPECT_EQ(record_byte(fliers[0], 0x35), a.next_phase);
        // Leaving the arc clears the fraction words of x and y, so the climb starts on whole
        // pixels and errors do not add up over the rounds.
        EXPECT_EQ(record_word(fliers[0], 0x52), 0);
        EXPECT_EQ(record_word(fliers[0], 0x56), 0);
        EXPECT_EQ(record_word(fliers[0], 0x78), a.x_speed);
        EXPECT_EQ(record_word(fliers[0], 0x7C), 0x0200);
    }
}

TEST_F(swing_test, the_climb_test_is_unsigned)
{
    put_type_object(fliers[0], 0x31);
    run_type_frames(7);
    ASSERT_EQ(record_byte(fliers[0], 0x35), 2);
    // Read as signed, 0x8000 would be far below the climb's end and the climb would go on; read as
    // unsigned it is beyond it, so phase 3 begins at once with its start angle 215. The y speed is
    // set to 0 so that nothing moves the value first.
    put_record_word(fliers[0], 0x54, 0x8000);
    put_record_word(fliers[0], 0x7C, 0);
    run_type_frames(1);
    EXPECT_EQ(record_byte(fliers[0], 0x35), 3);
    EXPECT_EQ(record_byte(fliers[0], 0x26), 215);
}

TEST_F(swing_test, every_live_flier_turns_on_the_shadow_bits_and_all_end_when_the_event_reaches_state_5)
{
    put_type_object(fliers[0], 0x30);
    put_type_object(fliers[1], 0x31);
    put_type_object(fliers[2], 0x32, 1, 0, 120, 120);
    run_type_frames(30);
    // The shadows are overwritten after the fliers have been running, so the bits found at the end
    // must have been set again since. The low bits 0x05 and 0x02 show that the other bits are
    // kept.
    write_work_byte(port_1c0300_shadow, 0x05);
    write_work_byte(port_1c0200_shadow, 0x02);
    start_bus_write_log({{0x1C0200, 0x1C0202}, {0x1C0300, 0x1C0302}});
    // The values 4 and 6 lie on both sides of 5, so the fliers must test for exactly 5 and not for
    // a limit.
    for (uint8_t state : {0, 4, 6}) {
        put_record_byte(special, 0x31, state);
        run_type_frames(1);
    }
    // Unlike the flash pieces, the fliers accept an empty special pointer and simply go on.
    write_work_long(script_pointer_106158, 0);
    run_type_frames(3);
    for (uint32_t f : fliers)
        EXPECT_NE(record_byte(f, 0x02), 0) << "they go on";
    EXPECT_TRUE(bus_writes().empty());

    write_work_long(script_pointer_106158, special);
    put_record_byte(special, 0x31, 5);
    run_type_frames(1);
    for (uint32_t f : fliers)
        EXPECT_EQ(record_byte(f, 0x02), 0);
    // 0x05 with the bits 0x70 gives 0x75, and 0x02 with the bit 0x10 gives 0x12. At their end the
    // two sliding fliers each write both ports, which makes four writes with the same values
    // twice.
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x75);
    EXPECT_EQ(read_work_byte(port_1c0200_shadow), 0x12);
    EXPECT_EQ(bus_writes(), (std::vector<bus_write>{{0x1C0300, 0x0075, 0x00FF},
                                                    {0x1C0200, 0x0012, 0x00FF},
                                                    {0x1C0300, 0x0075, 0x00FF},
                                                    {0x1C0200, 0x0012, 0x00FF}}))
        << "the standing one writes no port";
    stop_bus_write_log();
}

TEST_F(swing_test, the_standing_one_stays_put_and_grows_to_the_first_scale_above_31)
{
    // Growing by 2 a frame, an odd start passes 31 and stops at 33 while an even one stops at 32.
    // The start scale is written after the set-up frame, and 25 frames are more than the 16 steps
    // needed.
    for (uint8_t start_scale : {1, 0}) {
        SetUp();
        put_type_object(fliers[2], 0x32, 1, 0, 120, 130);
        run_type_frames(1);
        EXPECT_EQ(record_word(fliers[2], 0x50), 120);
        EXPECT_EQ(record_word(fliers[2], 0x54), 130);
        EXPECT_EQ(record_byte(fliers[2], 0x18), 3);
        EXPECT_EQ(record_byte(fliers[2], 0x13), 51);
        put_record_byte(fliers[2], 0x0F, start_scale);
        run_type_frames(25);
        EXPECT_EQ(record_byte(fliers[2], 0x0F), start_scale == 1 ? 33 : 32);
        EXPECT_EQ(record_word(fliers[2], 0x50), 120);
    }
}

} // namespace
