// The hopping special object, the caption walker, the jumper and the
// approacher, run through the object loop: the hop's height frame by frame
// and the landing, signals taken early; the walker's variants, its caption
// printed and erased in tile RAM, its flags; the jumper's release, jump,
// landing line, hiding and walk-off; the approacher's entry, snap window,
// timed sounds, its choice of rider and the stop without a special object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/tests/types/explosion_fixture.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/scripted_objects.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/child_process.h"

namespace {

// The head of the object under test. Its chain follows at steps of 0x80, and even the approacher's
// fourth record, at 0x180580, stays well below the special object's.
constexpr uint32_t a = 0x180400;
constexpr uint32_t special = 0x180C00;
constexpr int8_t object_type = 0x20;
constexpr part_item taken_part = {0x8100, 0x4012, 0x0005, 0x03, 0x00};
constexpr uint32_t caption_cell = 0x600100;

// Each test's object runs under one type number whose table entry is pointed at the routine
// wanted, so the same fixture serves all the routines here.
struct scripted_object_test : effect_test {
    void SetUp() override
    {
        effect_test::SetUp();
        for (uint32_t list : {0x0264CAu, 0x026820u, 0x026A3Au})
            for (uint32_t k = 0; k < 4; ++k)
                put_part_list(program, list + 8 * k, {taken_part});
    }
    // The type entry goes into the program before start(), the object into its record after it.
    // The set-up then happens in the first frame that the test runs.
    void start_with(uint32_t routine, uint8_t chain, int16_t x = 100, int16_t y = 100)
    {
        put_type_entry(program, object_type, routine);
        start();
        put_type_object(a, object_type, chain, 0, x, y);
    }
    uint8_t state() { return record_byte(a, 0x31); }
};

// ---- The hopping special object ----

TEST_F(scripted_object_test, the_hopper_sets_up_signals_the_special_object_and_hops_47_and_a_half_pixels)
{
    start_with(0x026430, 3);
    // Needed before the first frame, because the set-up signals the special object through this
    // pointer at once.
    write_work_long(script_pointer_10615c, special);
    frames(1);
    EXPECT_EQ(record_byte(special, 0x42), 1);
    EXPECT_EQ(read_work_long(script_pointer_106158), a);
    EXPECT_EQ(record_byte(a, 0x13), 13);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_byte(a + 0x80 * k, 0x06), 4) << "record " << k;
    // The set-up chooses its own x, so the 100 given by start_with plays no part.
    EXPECT_EQ(record_word(a, 0x50), 287) << "288, then a pixel of its speed";
    EXPECT_EQ(record_word(a + 0x80, 0x54), 112);
    std::vector<int> heights;
    for (uint32_t frame = 1; frame <= 45; ++frame) {
        // B's height is taken before the frame, so the check sees one frame's change; 0x20000 is
        // two pixels in 16.16 fixed point.
        uint32_t b_y = record_long(a + 0x80, 0x54);
        frames(1);
        EXPECT_EQ(record_long(a + 0x80, 0x54), b_y - 0x20000) << "B sinks two pixels a frame";
        uint16_t height = record_word(a + 0x100, 0x54);
        heights.push_back(height);
        // The third record's height is a word with 8 fraction bits, and the shift brings it to the
        // 16 of a y long: 12160 is 47.5 pixels and becomes 0x2F8000. The head's y is that height
        // added to B's y.
        EXPECT_EQ(record_long(a, 0x54), (uint32_t(height) << 8) + record_long(a + 0x80, 0x54)) << frame;
    }
    EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 12160) << "47.5 pixels";
    // The heights fit steps that shrink by 64 a frame: 1216 + 1152 + ... + 64 = 64 * 190 = 12160
    // after 19 frames. One step of 0 and 19 steps down follow, which makes 39 frames and puts the
    // return to 0 at index 38.
    EXPECT_EQ(heights[18], 12160);
    EXPECT_NE(heights[37], 0);
    EXPECT_EQ(heights[38], 0) << "back at 0 in the 39th frame";
    for (size_t k = 38; k < heights.size(); ++k)
        EXPECT_EQ(heights[k], 0) << "never below 0";
    // Holding the height at 0 does not stop the speed, which goes on falling below -1280. State 1
    // lasts until a floor is found, and none is given here.
    EXPECT_LT(int16_t(record_word(a + 0x100, 0x7C)), -64 * 20) << "its speed keeps falling";
    EXPECT_EQ(state(), 1);
}

TEST_F(scripted_object_test, the_hopper_lands_with_sound_78_and_takes_its_signals_on_their_first_frame)
{
    start_with(0x026430, 3);
    write_work_long(script_pointer_10615c, special);
    frames(3);
    // The floor appears only after three frames in the air, so the landing belongs to the next
    // frame.
    floor_of(6, 0x0001);
    uint16_t y_word = record_word(a, 0x54);
    (void)y_word;
    frames(1);
    EXPECT_EQ(state(), 2);
    // The last probe made must be the one that found the floor, taken at a y offset of -25.
    EXPECT_EQ(terrain_double.calls.back().dy, -25);
    EXPECT_EQ(record_word(a, 0x78), 0);
    EXPECT_EQ(record_byte(a, 0x13), 14);
    EXPECT_EQ(record_byte(a + 0x100, 0x06), 64);
    EXPECT_EQ(sounds, std::vector<uint8_t>{78});
    // A signal set early is taken in the first frame of each waiting state.
    for (uint8_t waiting : {3, 5}) {
        // Set before the animation that leads into the waiting state has ended. The signal must
        // survive that change of state and be taken one frame later.
        put_record_byte(a, 0x42, 1);
        put_record_byte(a + 0x80, 0x16, 0x04);
        animation_ends(a);
        EXPECT_EQ(state(), waiting);
        frames(1);
        EXPECT_EQ(state(), waiting + 1);
        EXPECT_EQ(record_byte(a, 0x42), 0);
        EXPECT_EQ(record_byte(a + 0x80, 0x16), 0) << "B resumed";
    }
    EXPECT_EQ(state(), 6);
    // A value other than 1 releases state 6 as well, and unlike states 3 and 5 it does not clear
    // the signal.
    put_record_byte(a, 0x42, 4);
    frames(1);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(record_byte(a, 0x42), 4) << "state 6 leaves the signal set";
}

TEST_F(scripted_object_test, the_hopper_without_a_special_object_stops_at_the_record_access)
{
    start_with(0x026430, 3);
    // With a null pointer the signal's write goes to an address outside the sprite RAM, where the
    // record access ends the process.
    write_work_long(script_pointer_10615c, 0);
    unsigned sr = register_file.sr;
    // Run in a child because the stop ends the process with status 3. The status register is read
    // beforehand, since the expected message contains it.
    child_result result = run_in_child([] { run_type_frames(1); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text, stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0));
}

// ---- The caption walker ----

struct walker_test : scripted_object_test {
    void SetUp() override
    {
        scripted_object_test::SetUp();
        // Pairs by variant: frames until the walker stops, then its colour. Variant 2 therefore
        // stops after 12 frames and has colour 0x23.
        put_bytes(program, 0x026664, {10, 0x21, 11, 0x22, 12, 0x23});
        // One record of two characters at the caption cell, colour 5.
        put_long(program, 0x02691E, caption_cell);
        // The colour byte comes first, then the characters; '?' ends the text and is not printed.
        put_bytes(program, 0x026922, {0x05, 'A', 'B', '?'});
    }
    // The walker walked, stopped and turned, and played its animation twice.
    void walk_to_state_3(uint8_t variant)
    {
        start_with(0x0265AE, 3);
        // The set-up copies the variant from this cell into 0x43, so it has to be there before the
        // first frame.
        write_work_byte(scene_signal_106185, variant);
        // A marker address. Variant 2 replaces it with the walker's own, while variant 1 leaves it
        // alone, which is how the tests tell them apart.
        write_work_long(script_pointer_106158, 0x181000);
        frames(1);
        EXPECT_EQ(record_word(a, 0x50), 311);
        EXPECT_EQ(record_byte(a, 0x43), variant);
        EXPECT_EQ(record_byte(a + 0x100, 0x6C), 0x21 + variant);
        EXPECT_EQ(record_byte(a + 0x80, 0x26), 192);
        EXPECT_EQ(frames_until([&] { return state() == 2; }, 40), uint32_t(10 + variant));
        EXPECT_EQ(record_word(a, 0x78), 0);
        EXPECT_EQ(record_byte(a + 0x100, 0x26), 64);
        EXPECT_EQ(record_byte(a, 0x13), 20);
        // State 2 plays the animation twice. The first end only turns the third record from 64 to
        // 192, and the second one moves on to state 3.
        animation_ends(a);
        EXPECT_EQ(state(), 2) << "played once";
        EXPECT_EQ(record_byte(a + 0x100, 0x26), 192);
        animation_ends(a);
        EXPECT_EQ(state(), 3);
    }
    // A cell's attribute and tile bytes.
    uint16_t cell(uint32_t address) { return uint16_t(bus_read_byte(address) << 8 | bus_read_byte(address + 1)); }
    // The value is read back at once, so a cell that does not hold what was written fails here and
    // not later as a wrong caption.
    void put_cell(uint32_t address, uint16_t value)
    {
        bus_write_byte(address, uint8_t(value >> 8));
        bus_write_byte(address + 1, uint8_t(value));
        ASSERT_EQ(cell(address), value);
    }
};

TEST_F(walker_test, a_walker_of_another_variant_takes_pose_22_and_rests_touching_nothing)
{
    walk_to_state_3(1);
    put_cell(caption_cell, 0x7777);
    frames(1);
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(record_byte(a, 0x13), 22);
    // Longer than the 720 frames for which variant 2 keeps its caption, so a late print, flag or
    // sound would be caught.
    frames(800);
    EXPECT_EQ(read_work_long(script_pointer_106158), 0x181000u);
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
    EXPECT_EQ(read_work_byte(scene_signal_106185), 1);
    EXPECT_EQ(cell(caption_cell), 0x7777) << "no caption";
    EXPECT_EQ(sounds, std::vector<uint8_t>{});
}

TEST_F(walker_test, variant_2_prints_its_caption_raises_the_flags_on_time_and_erases_exactly_its_cells)
{
    walk_to_state_3(2);
    EXPECT_EQ(read_work_long(script_pointer_106158), a);
    // Each character takes one two-byte cell, so the caption fills +0 and +2. This marks the first
    // cell after it.
    put_cell(caption_cell + 4, 0x7777);
    frames(1);
    EXPECT_EQ(record_byte(a, 0x13), 23);
    // State 4 lasts 64 frames, and the first frame of state 5 then prints the caption and plays
    // the sound.
    EXPECT_EQ(frames_until([&] { return state() == 5; }, 100), 64u);
    frames(1);
    EXPECT_EQ(record_byte(a, 0x13), 21);
    EXPECT_EQ(sounds, std::vector<uint8_t>{73});
    // High byte the colour, low byte the tile; 'A' is 0x41 and its tile 0x11, so the tile is the
    // character code less 0x30.
    EXPECT_EQ(cell(caption_cell), 0x0511) << "'A' in colour 5";
    EXPECT_EQ(cell(caption_cell + 2), 0x0512);
    // Counted from the frame after the print, the n-th frame reads the timer at 721 - n: 600 in
    // the 121st. Another 599 frames make 720, where it reads 1 and runs out.
    EXPECT_EQ(frames_until([&] { return read_work_byte(sequence_flag_106157) == 2; }, 200), 121u)
        << "the frame the timer reads 600";
    EXPECT_EQ(frames_until([&] { return record_byte(a, 0x33) == 2; }, 800), 599u) << "the caption's 720th frame";
    EXPECT_EQ(record_byte(a, 0x13), 22);
    EXPECT_EQ(record_byte(a, 0x35), 1);
    EXPECT_EQ(cell(caption_cell), 0x0511) << "still shown";
    // The caption stays up through these last 64 frames and is erased only as state 6 begins.
    EXPECT_EQ(frames_until([&] { return state() == 6; }, 100), 64u);
    EXPECT_EQ(cell(caption_cell), 0x0510) << "the blank in the record's colour";
    EXPECT_EQ(cell(caption_cell + 2), 0x0510);
    EXPECT_EQ(cell(caption_cell + 4), 0x7777) << "the cell after it untouched";
    EXPECT_EQ(read_work_byte(scene_signal_106185), 3);
}

TEST_F(walker_test, a_caption_ending_right_after_its_colour_byte_erases_nothing)
{
    // A record with no characters: the erase must count none, and not run on past the terminator.
    put_bytes(program, 0x026922, {0x05, '?'});
    walk_to_state_3(2);
    put_cell(caption_cell, 0x7777);
    // One frame leaves state 3, 64 pass in state 4, one prints, 720 show the caption and 64 end
    // it: 850 frames in all.
    frames(64 + 2 + 720 + 64);
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(cell(caption_cell), 0x7777);
}

// ---- The jumper ----

struct jumper_test : scripted_object_test {
    void SetUp() override
    {
        scripted_object_test::SetUp();
        // Out of the shots' way: the stage flag's kill would take it.
        for (uint32_t k = 0; k < 2; ++k)
            put_part_list(program, 0x026820 + 8 * k, {{0x8100, 0x0000, 0xFFFF, 0x00, 0x00}});
        // After state 1 the jumper's states count down, and the state byte is a signed index: 255
        // is entry -1, 254 is -2, and 251 is -5.
        put_state_table(program, 0x0267C2,
                        {{0, 0x0267CA}, {1, 0x026830}, {-1, 0x02684E}, {-2, 0x026876}, {-3, 0x026894}, {-4, 0x0268BC},
                         {-5, code_bytes}});
    }
    // Runs the set-up frame too, so the tests begin in state 1. Only x can be chosen, because it
    // decides the side on which the jumper leaves.
    void start_jumper(int16_t x = 100)
    {
        start_with(0x0267A2, 2, x, 100);
        frames(1);
    }
};

TEST_F(jumper_test, the_flag_or_the_signal_releases_the_jump_and_it_lands_on_its_line)
{
    struct release_row {
        bool flag;
        uint8_t signal;
        bool released;
    };
    // Either the stage's flag or the object's own signal is enough; with neither, the jumper must
    // stay in state 1.
    for (const release_row& row : {release_row{false, 0, false}, release_row{true, 0, true}, release_row{false, 3, true}}) {
        SCOPED_TRACE(std::to_string(row.flag) + " " + std::to_string(row.signal));
        start_jumper();
        EXPECT_EQ(record_byte(a, 0x13), 24);
        EXPECT_EQ(record_word(a, 0x54), 104);
        EXPECT_EQ(record_byte(a + 0x80, 0x26), 64);
        write_work_byte(object_flag_104317, row.flag ? 1 : 0);
        put_record_byte(a, 0x42, row.signal);
        frames(1);
        EXPECT_EQ(state(), row.released ? 255 : 1);
        if (!row.released)
            continue;
        EXPECT_EQ(record_byte(a, 0x42), 0);
        EXPECT_EQ(record_byte(a, 0x60), 0);
        frames(1);
        EXPECT_EQ(state(), 254);
        // The landing line is fixed as the jump begins: 116, which is 12 pixels below the 104
        // where it stood.
        EXPECT_EQ(record_word(a, 0x40), 116);
        EXPECT_EQ(record_byte(a, 0x13), 25);
        uint32_t landing = frames_until([&] { return state() == 253; }, 60);
        // The line lies below the starting point, so more than 20 frames show a real jump and not
        // a short drop onto it.
        EXPECT_GT(landing, 20u);
        // The frame that reaches the line may go past it, so y is set to the line exactly and both
        // words at 0x7C and 0x7E are cleared.
        EXPECT_EQ(record_word(a, 0x54), 116) << "snapped to its line";
        EXPECT_EQ(record_word(a, 0x7C), 0);
        EXPECT_EQ(record_word(a, 0x7E), 0);
    }
}

TEST_F(jumper_test, after_the_landing_animation_it_leaves_at_once_with_the_flag_or_hides_until_signalled)
{
    for (bool flag : {true, false})
        for (int16_t x : {287, 288}) {
            SCOPED_TRACE(std::to_string(flag) + " at " + std::to_string(x));
            start_jumper(x);
            // Starts straight in the landing state, so the jump need not be played for every row.
            put_record_byte(a, 0x31, 253);
            write_work_byte(object_flag_104317, flag ? 1 : 0);
            animation_ends(a);
            if (!flag) {
                EXPECT_EQ(state(), 252);
                EXPECT_EQ(record_byte(a, 0x02) & 0x80, 0) << "hidden";
                EXPECT_EQ(record_byte(a + 0x80, 0x02) & 0x80, 0);
                // Without a signal the hidden state must hold. The signal that follows shows both
                // records again, and the walk-off begins in that same frame.
                frames(3);
                EXPECT_EQ(state(), 252);
                put_record_byte(a, 0x42, 1);
                frames(1);
            }
            EXPECT_EQ(state(), 251);
            EXPECT_EQ(record_byte(a, 0x13), 19);
            EXPECT_EQ(record_word(a, 0x78), x < 288 ? 0xFF00 : 0x0100);
            EXPECT_EQ(record_byte(a + 0x80, 0x26), x < 288 ? 192 : 64);
            EXPECT_EQ(record_byte(a, 0x02) & 0x80, 0x80) << "shown";
            EXPECT_EQ(record_byte(a + 0x80, 0x02) & 0x80, 0x80);
            EXPECT_EQ(record_byte(a, 0x42), 0);
        }
}

// ---- The approacher ----

struct approacher_test : scripted_object_test {
    void SetUp() override
    {
        scripted_object_test::SetUp();
        // Sound records 3 down to 0: delays 5, 0, 2, 1 and sounds 13, 12, 11, 10.
        for (uint32_t n = 0; n < 4; ++n)
            put_bytes(program, 0x026B17 + 12 * n, {uint8_t(n == 3 ? 5 : n == 2 ? 0 : n == 1 ? 2 : 1), 0, uint8_t(10 + n)});
    }
    // Gives the special object a fixed x of 200, which the snap and the choice of pose are
    // measured against. No frame is run, so each test picks the state it starts from.
    void start_approacher()
    {
        start_with(0x0269BE, 4);
        put_record_word(special, 0x50, 200);
        put_record_byte(special, 0x2B, 0);
        write_work_long(script_pointer_10615c, special);
    }
    // A player in play (its head live and byte +0x41 of its next record set)
    // at pixel x.
    void put_player_in_play(uint32_t n, int16_t x)
    {
        // Players are numbered from 1, while the array of heads starts at 0.
        uint32_t head = player_heads[n - 1];
        put_record_byte(head, 0x02, 0x80);
        put_record_byte(head + 0x80, 0x41, 1);
        put_record_word(head, 0x50, uint16_t(x));
    }
};

TEST_F(approacher_test, it_enters_beyond_the_right_edge_and_plays_its_sounds_on_their_delays)
{
    start_approacher();
#if !DUSTMOOR_ARCADE
    // A margin that is not zero shows that the entry point moves with the wide screen: 416 + 55 =
    // 471. Arcade builds do not have this variable.
    wide_right_margin = 55;
#endif
    // The routine is called directly with its state offset, four bytes to a state: 0 for the
    // set-up, 4 for the approach.
    object_type_0269be(0, a);
    EXPECT_EQ(record_word(a, 0x50), 416 + right_margin_in_force());
    EXPECT_EQ(record_word(a, 0x54), 56);
    // Minus one and a half pixels a frame, towards the left.
    EXPECT_EQ(record_word(a, 0x78), 0xFE80);
    EXPECT_EQ(record_byte(a, 0x2B), 1);
    EXPECT_EQ(record_byte(a + 0x180, 0x06), 8);
    EXPECT_EQ(read_work_long(script_pointer_106158), a);
#if !DUSTMOOR_ARCADE
    // Set back to 0 because it is a global and would otherwise carry over into later tests.
    wide_right_margin = 0;
#endif
    std::vector<std::pair<uint32_t, uint8_t>> heard;
    for (uint32_t frame = 1; frame <= 20; ++frame) {
        object_type_0269be(4, a);
        for (uint8_t sound : all_sounds())
            heard.push_back({frame, sound});
        sounds.clear();
    }
    // Each delay runs after its own sound: 13 in frame 1, 12 in 1 + 5 = 6, 11 in 7 since a delay
    // of 0 still costs a frame, and 10 in 7 + 2 = 9.
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, uint8_t>>{{1, 13}, {6, 12}, {7, 11}, {9, 10}}))
        << "a delay of 0 goes on in the next frame";
    // The index counts down from 3, and -1 marks that no sound is left.
    EXPECT_EQ(int8_t(record_byte(a, 0x72)), -1);
}

TEST_F(approacher_test, it_snaps_to_the_special_objects_x_within_2_pixels_and_faces_the_first_player_in_play)
{
    struct snap_row {
        int16_t x;
        bool snaps;
    };
    // The window takes in both its ends: 198 and 202 snap to 200, while 197 and 203 are three
    // pixels away and keep their x and speed.
    for (const snap_row& row : {snap_row{203, false}, snap_row{202, true}, snap_row{198, true}, snap_row{197, false}}) {
        SCOPED_TRACE(row.x);
        start_approacher();
        put_record_byte(special, 0x2B, 1);
        put_record_byte(a, 0x31, 1);
        put_record_word(a, 0x50, uint16_t(row.x));
        put_record_word(a, 0x78, 0xFE80);
        // The sounds are marked as finished, so this test sees the movement alone.
        put_record_byte(a, 0x72, 0xFF);
        object_type_0269be(4, a);
        EXPECT_EQ(state(), row.snaps ? 2 : 1);
        EXPECT_EQ(record_word(a, 0x50), row.snaps ? 200 : row.x);
        EXPECT_EQ(record_word(a, 0x78), row.snaps ? 0 : 0xFE80);
    }
    struct player_row {
        std::vector<std::pair<uint32_t, int16_t>> in_play;
        uint32_t expected;
        uint8_t pose;
    };
    // The rows fix the search order as player 2, 1, 3, 4, with player 4's head as the fallback
    // when nobody is in play. The approacher stands at 200: a player at 300 gives pose 11, one at
    // 100 pose 10.
    const player_row rows[] = {
        {{{1, 300}, {2, 100}, {3, 300}}, 0x181F80, 10},
        {{{1, 300}, {3, 100}}, 0x181C80, 11},
        {{{3, 100}, {4, 300}}, 0x182280, 10},
        {{{4, 300}}, 0x182580, 11},
        {{}, 0x182580, 10},
    };
    for (const player_row& row : rows) {
        start_approacher();
        for (auto [n, x] : row.in_play)
            put_player_in_play(n, x);
        player_in_play found = find_player_in_play();
        EXPECT_EQ(found.head, row.expected);
        // The flag is needed because the head alone cannot tell player 4 in play from the
        // fallback.
        EXPECT_EQ(found.none_in_play, row.in_play.empty());
        put_record_byte(a, 0x31, 1);
        put_record_word(a, 0x50, 200);
        put_record_byte(a, 0x72, 0xFF);
        object_type_0269be(4, a);
        EXPECT_EQ(record_byte(a, 0x13), row.pose);
        // The pose is kept in 0x40 as well, for the state after the last sound to take up again.
        EXPECT_EQ(record_byte(a, 0x40), row.pose);
    }
}

TEST_F(approacher_test, after_the_last_sound_it_resumes_its_fourth_record_and_takes_its_pose_after_the_last_delay)
{
    start_approacher();
    put_player_in_play(1, 300);
    put_record_byte(a, 0x31, 1);
    put_record_word(a, 0x50, 200);
    // Index 0 with its delay used up: the last sound is due in the next call, which also snaps x
    // and enters state 2.
    put_record_byte(a, 0x72, 0);
    put_record_byte(a, 0x74, 0);
    put_record_byte(a + 0x180, 0x16, 0x04);
    object_type_0269be(4, a);
    ASSERT_EQ(state(), 2);
    // Playing record 0 loads that record's own delay of 1.
    EXPECT_EQ(record_byte(a, 0x74), 1) << "the last record's delay";
    object_type_0269be(8, a);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(a + 0x180, 0x16), 0);
    // Pose 7 stands in for whatever the object shows meanwhile. With a delay of 2 the first call
    // must leave it, and the second puts back the kept 11, chosen for the player at 300.
    put_record_byte(a, 0x13, 7);
    put_record_byte(a, 0x74, 2);
    object_type_0269be(12, a);
    EXPECT_EQ(record_byte(a, 0x13), 7);
    object_type_0269be(12, a);
    EXPECT_EQ(record_byte(a, 0x13), 11) << "the kept pose";
    EXPECT_EQ(state(), 4);
}

TEST_F(approacher_test, without_a_special_object_it_stops_at_the_record_access)
{
    start_approacher();
    // Begins in the approach, whose snap reads the special object's x, so the null pointer is met
    // there and not in the set-up.
    put_record_byte(a, 0x31, 1);
    write_work_long(script_pointer_10615c, 0);
    unsigned sr = register_file.sr;
    child_result result = run_in_child([] { run_type_frames(1); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text, stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0));
}

} // namespace

// The hopper's floor probe answers from the terrain double too.
extern "C" terrain_probe_result __wrap__Z22probe_terrain_16_plainjssh(uint32_t /*record*/, int16_t x_offset,
                                                                     int16_t y_offset, uint8_t flags)
{
    // Each probe is logged with its frame and offsets, which lets a test check where the routine
    // looked for the floor as well as what it did with the answer.
    terrain_double.calls.push_back({type_frames.frame, x_offset, y_offset});
    // Value-initialised, so a field not set below reads as zero.
    terrain_probe_result result{};
    result.contact = terrain_double.contact;
    result.height = terrain_double.height;
    result.surface = terrain_double.surface;
    // The caller's flags are handed back unchanged; the other answers come from what the test has
    // set in the double.
    result.flags = flags;
    return result;
}
