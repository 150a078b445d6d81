// The stage obstacles through the real object loop: the barrier pieces'
// damage steps, signal, terrain opening and fall; the wrecks' hit test,
// destruction, map patches and rider calls; the exploding obstacles' blink,
// contact and death blocks; the block drawers' drift, blocks and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/child_process.h"

namespace {

// Records lie 0x80 bytes apart, so even a chain of four from here ends at 0x180600, short of the
// controller and of the group records.
constexpr uint32_t head = 0x180400;
constexpr uint32_t controller = 0x180800;
// Group records are placed by index from here, 0x80 bytes each. The tests go up to index 5, which
// ends at 0x180C00.
constexpr uint32_t group_record = 0x180900;

// The numbers go up by two because each of the first three kinds has a second variant, entered at
// its own type number plus 1.
constexpr int8_t barrier_type = 0x10, wreck_type = 0x12, obstacle_type = 0x14, drawer_type = 0x16;

// This is bit 7 of the byte alone. A hidden record can still be in use, so the tests for a freed
// record compare the whole byte with 0 instead.
bool drawn(uint32_t record) { return (record_byte(record, 0x02) & 0x80) != 0; }

// The wide picture's margins; the arcade edition has none.
void set_margins([[maybe_unused]] uint16_t left, [[maybe_unused]] uint16_t right)
{
#if !DUSTMOOR_ARCADE
    wide_left_margin = left;
    wide_right_margin = right;
#endif
}

struct obstacle_test : ::testing::Test {
    // The program data is filled in by SetUp and by the tests, and start() hands it to the object
    // loop. Type entries, state tables, part lists and blocks therefore have to be put in before
    // start().
    synthetic_program program = object_program_data();
    void SetUp() override
    {
        put_patch_stage(program);
        put_spawn_area(program);
        set_margins(0, 0);
    }
    // The margins are globals and outlive a test, so they go back to 0 here even when a test ends
    // before its own reset.
    void TearDown() override { set_margins(0, 0); }
    // Tests with a table of cases call this again for each case, through their set-up helper, so
    // that no case starts from the records of the one before.
    void start()
    {
        start_type_frames(program);
        start_patch_stage();
    }
};

// ---------------------------------------------------------------- barriers

// The barrier piece of object_type_024d42 (or, through the loop's own
// dispatch, object_type_024cea) with a three-record chain of 200 hit points.
struct barrier_test : obstacle_test {
    void SetUp() override
    {
        // The base adds the patch stage and the spawn area to the same program data that the
        // entries below extend.
        obstacle_test::SetUp();
        put_type_entry(program, barrier_type, 0x024D42);
        // States below 0 are stored in the byte +0x31 and read back unsigned: -1 shows as 255, -2
        // as 254, -3 as 253, -6 as 250, -7 as 249 and -8 as 248.
        put_state_table(program, 0x024D66,
                        {{0, 0x024D80}, {1, 0x024DEE}, {-1, 0x024E6A}, {-2, 0x024E7A}, {-3, 0x024EEA},
                         {-6, 0x024EFA}, {-7, 0x024F24}, {-8, 0x024F72}});
        put_type_entry(program, barrier_type + 1, 0x024CEA);
        // The second variant has entries for the set-up and the watch only, so tests that go on
        // into the dying or falling states must use barrier_type.
        put_state_table(program, 0x024D0E, {{0, 0x024D6E}, {1, 0x024DD8}});
        // There is one row for each record of the chain. The second word lands at +0x60 and the
        // third in the hit points at +0x0A, so the head starts with the contact byte 0x80 and 200
        // hit points.
        put_part_list(program, 0x024DC0,
                      {{0x0010, 0x8000, 200, 0, 0}, {0x0010, 0x0000, 0xFFFF, 0, 0}, {0x0010, 0, 0xFFFF, 0, 0}});
        // The second argument reads back from the terrain as 0x40 plus itself, the first from the
        // tiles as 0x30 plus itself. This block therefore gives terrain 0x42 and the next one
        // 0x45, and a tile drawn by mistake would show too.
        put_block(program, 0x024ECA, 1, 1, {metatile_word(3, 2)});
        put_block(program, 0x024ED4, 1, 1, {metatile_word(4, 5)});
    }
    void set_up_piece(int8_t type)
    {
        start();
        put_type_object(head, type, 3);
        // The one frame runs state 0, which leaves the head in state 1. The caller's next frame is
        // then the first frame of the watch.
        run_type_frames(1);
    }
};

TEST_F(barrier_test, the_set_ups_give_the_pose_group_threshold_and_the_type_s_own_byte)
{
    set_up_piece(barrier_type);
    EXPECT_EQ(record_byte(head, 0x31), 1);
    EXPECT_EQ(record_long(head, 0x4C), 0x038F64u);
    EXPECT_EQ(record_byte(head, 0x13), 36);
    EXPECT_EQ(record_byte(head, 0x18), 1);
    EXPECT_EQ(record_byte(head, 0x2B), 0);
    // 0xC0 is 192, the first of the thresholds that the watch lowers by 0x20 with each step.
    EXPECT_EQ(record_byte(head, 0x72), 0xC0);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_byte(head + 0x80 * k, 0x06), 0x10) << k;
    // 200 lies above the first threshold of 192, so a fresh piece takes no step until it has lost
    // at least 8 hit points.
    EXPECT_EQ(record_word(head, 0x0A), 200) << "the part list";

    set_up_piece(barrier_type + 1);
    EXPECT_EQ(record_byte(head, 0x13), 35);
    EXPECT_EQ(record_byte(head, 0x2B), 1) << "object_type_024cea faces left";
    EXPECT_EQ(record_byte(head, 0x18), 0);
}

// Hit points that fall from 200 to 50 at once: one step a frame at the
// thresholds 192, 160, 128, 96 and 64, then none; which records each step
// lets go on is the watch's own.
TEST_F(barrier_test, hit_points_falling_from_200_to_50_take_five_steps_on_five_frames)
{
    struct watch_case {
        int8_t type;
        std::vector<uint32_t> first_step; // records resumed by the first step
        std::vector<uint32_t> later_step; // by each later step
    };
    const watch_case cases[] = {
        {barrier_type, {head + 0x80}, {}},                      // object_state_024dee
        {int8_t(barrier_type + 1), {head, head + 0x100}, {head + 0x100}}, // object_state_024dd8
    };
    for (const watch_case& c : cases) {
        set_up_piece(c.type);
        // 50 is below all five thresholds at once, yet the watch takes only one step in a frame,
        // so the drop is worked off over five frames.
        put_record_word(head, 0x0A, 50);
        // These are the thresholds left after each frame. The step at 192 leaves 0xA0 = 160, and
        // the one at 64 leaves 0x20 = 32. As 50 is above 32, the last two frames change nothing.
        const uint8_t thresholds[] = {0xA0, 0x80, 0x60, 0x40, 0x20, 0x20, 0x20};
        for (uint32_t frame = 0; frame < 7; ++frame) {
            // Bit 2 is set again in all three records before each frame, so a 0 afterwards can
            // only come from the step of that very frame.
            for (uint32_t k = 0; k < 3; ++k)
                put_record_byte(head + 0x80 * k, 0x16, 0x04);
            run_type_frames(1);
            EXPECT_EQ(record_byte(head, 0x72), thresholds[frame]) << int(c.type) << " frame " << frame;
            // Frame 0 takes the first step, frames 1 to 4 the later ones, and from frame 5 on no
            // record may be resumed.
            const std::vector<uint32_t>& resumed = frame == 0 ? c.first_step : frame < 5 ? c.later_step
                                                                                          : std::vector<uint32_t>{};
            for (uint32_t k = 0; k < 3; ++k) {
                uint32_t record = head + 0x80 * k;
                bool expected = std::find(resumed.begin(), resumed.end(), record) != resumed.end();
                EXPECT_EQ(record_byte(record, 0x16), expected ? 0 : 0x04)
                    << int(c.type) << " frame " << frame << " record " << k;
            }
        }
        // The damage steps do not leave the watch: even after the fifth one the piece still waits
        // in state 1.
        EXPECT_EQ(record_byte(head, 0x31), 1);
    }
}

// A step comes when the threshold has come down to the hit points: at equal
// values it is taken, one hit point more is not enough, and the hit points
// are read as a whole word.
TEST_F(barrier_test, a_step_is_taken_at_hit_points_equal_to_the_threshold_and_not_at_one_more)
{
    // 0x01C0 is 448, and its low byte equals the threshold 0xC0. A comparison of bytes would take
    // a step there, while the whole word is too large for one.
    const struct {
        uint8_t threshold;
        uint16_t hit_points;
        uint8_t after;
    } rows[] = {{0xC0, 0x00C0, 0xA0}, {0xC0, 0x00C1, 0xC0}, {0xA0, 0x00A0, 0x80},
                {0xA0, 0x00A1, 0xA0}, {0xC0, 0x01C0, 0xC0}, {0xC0, 0x00BF, 0xA0}};
    for (int8_t type : {barrier_type, int8_t(barrier_type + 1)}) {
        for (const auto& r : rows) {
            set_up_piece(type);
            // The threshold is overwritten after the set-up frame, which stores 0xC0 itself. This
            // reaches the rows at 0xA0 without first taking a step.
            put_record_byte(head, 0x72, r.threshold);
            put_record_word(head, 0x0A, r.hit_points);
            run_type_frames(1);
            EXPECT_EQ(record_byte(head, 0x72), r.after)
                << int(type) << ": threshold " << int(r.threshold) << ", hit points " << r.hit_points;
        }
    }
}

TEST_F(barrier_test, an_unhurt_piece_takes_no_step_and_the_scroll_flag_rewrites_its_contact_byte)
{
    set_up_piece(barrier_type);
    // 0xFFFF has to count as 65535. Read as a signed word it would be -1, below every threshold,
    // and the piece would step in the first frame.
    put_record_word(head, 0x0A, 0xFFFF);
    run_type_frames(10);
    EXPECT_EQ(record_byte(head, 0x72), 0xC0);
    EXPECT_EQ(record_byte(head, 0x60), 0x80) << "the part list's contact byte while the flag is clear";
    write_work_byte(scroll_flag_1060ad, 1);
    // 0xC1 has bits 7, 6 and 0 set. The result of 0x40 shows that the byte is replaced as a whole,
    // not merged with what was there.
    for (uint8_t contact : {0x80, 0xC1}) {
        put_record_byte(head, 0x60, contact);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x60), 0x40);
    }
}

TEST_F(barrier_test, the_controller_s_signal_sends_a_watching_piece_to_its_own_fall)
{
    set_up_piece(barrier_type);
    // The piece finds its controller through this pointer, which must be in place before the first
    // frame that reads the signal at +0x41.
    write_work_long(script_pointer_106158, controller);
    // A value that is neither 0 nor 1 shows that the signal is compared with 1 and not merely
    // tested for being set.
    put_record_byte(controller, 0x41, 2);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x31), 1) << "only a signal of 1 counts";
    put_record_byte(controller, 0x41, 1);
    run_type_frames(1);
    // 253 is state -3. A signalled piece thus passes by states 255 and 254, in which the first
    // piece to die opens the terrain and sends the signal.
    EXPECT_EQ(record_byte(head, 0x31), 253);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x13), 40) << "the pose step of 253";
    EXPECT_EQ(record_byte(head, 0x31), 252);
}

TEST_F(barrier_test, the_piece_that_dies_first_opens_the_terrain_under_three_points_and_signals)
{
    set_up_piece(barrier_type);
    write_work_long(script_pointer_106158, controller);
    // The four bytes all differ from the signal value, so a write wider than the one byte at +0x41
    // would show in the long read back below.
    put_record_long(controller, 0x40, 0x11FE3344);
    // The dying state is written directly, so the test does not depend on how the hit points ran
    // out.
    put_record_byte(head, 0x31, 255);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x13), 38);
    EXPECT_EQ(record_byte(head, 0x31), 254);
    // The tile code is read before the frame in state 254, the one that opens the terrain, to
    // compare with it afterwards.
    uint8_t tile_before = tile_code_under(0, 200, 32);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x31), 250);
    EXPECT_EQ(record_long(controller, 0x40), 0x11013344u) << "byte +0x41 = 1, the others stay";
    // The first point takes the block with terrain 2, giving 0x42. The two points in row 224 share
    // the block with terrain 5, giving 0x45 at both.
    EXPECT_EQ(terrain_under(200, 32), 0x42);
    EXPECT_EQ(terrain_under(200, 224), 0x45);
    EXPECT_EQ(terrain_under(296, 224), 0x45);
    EXPECT_EQ(terrain_under(248, 224), 0x00) << "only the cells under the points";
    EXPECT_EQ(tile_code_under(0, 200, 32), tile_before) << "the tiles stay";
    EXPECT_EQ(tile_code_under(0, 296, 224), tile_before);
}

TEST_F(barrier_test, opening_the_terrain_without_a_controller_stops_at_the_record_access)
{
    set_up_piece(barrier_type);
    // State 254 is entered with script_pointer_106158 not set by the test, so the write of the
    // signal goes through address 0.
    put_record_byte(head, 0x31, 254);
    // The stop message contains the status register, so its value is taken before the run for the
    // expected text.
    unsigned sr = register_file.sr;
    // The failing access ends the process with status 3. It runs in a child so that the test
    // program itself goes on.
    child_result result = run_in_child([] { run_type_frames(1); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text,
              stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0));
}

TEST_F(barrier_test, a_falling_piece_probes_first_in_the_eighth_call_and_lands_on_a_first_level_floor_only)
{
    set_up_piece(barrier_type);
    // State 250 prepares the fall in one frame and passes on to 249, where the falling itself is
    // done.
    put_record_byte(head, 0x31, 250);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x31), 249);
    EXPECT_EQ(record_byte(head, 0x60) & 0x80, 0x80);
    // As a signed word this is -48. The y axis points up, so the negative value pulls the piece
    // down.
    EXPECT_EQ(record_word(head, 0x7E), 0xFFD0);
    // The byte that held the damage threshold now holds the count to the first probe: with 8 in
    // it, the eighth call is the first to look for a floor.
    EXPECT_EQ(record_byte(head, 0x72), 8);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_byte(head + 0x80 * k, 0x06), 0x40) << k;

    // A floor of the second level under the piece from the start.
    terrain_double.contact = true;
    terrain_double.surface = 0x0801;
    terrain_double.height = 5;
    // The frame number is noted before the fall begins, so that the recorded probes can be placed
    // by the call in which they were made.
    uint32_t first_fall_frame = type_frames.frame + 1;
    // Nine calls give exactly two probes, in the eighth and the ninth; the seven before them must
    // leave the list empty.
    run_type_frames(9);
    ASSERT_EQ(terrain_double.calls.size(), 2u);
    EXPECT_EQ(terrain_double.calls[0].frame, first_fall_frame + 7) << "the eighth call";
    EXPECT_EQ(terrain_double.calls[0].dx, 0);
    // With y growing upward, -16 puts the probe 16 pixels below the piece's own position.
    EXPECT_EQ(terrain_double.calls[0].dy, -16);
    EXPECT_EQ(terrain_double.calls[1].frame, first_fall_frame + 8) << "then every call";
    EXPECT_EQ(record_byte(head, 0x31), 249) << "the second level does not stop it";

    terrain_double.surface = 0x0301;
    // Bits 2 and 0 are both set. The landing must clear bit 2, which lets the animation go on, and
    // keep bit 0, so 0x05 becomes 0x01.
    for (uint32_t k = 0; k < 3; ++k)
        put_record_byte(head + 0x80 * k, 0x16, 0x05);
    // The fall has moved the piece by now, so the height has to be read just before the landing
    // frame. That frame adds the probe's height of 5 and nothing for motion.
    uint16_t y_before = record_word(head, 0x54);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x31), 248);
    EXPECT_EQ(record_word(head, 0x54), uint16_t(y_before + 5)) << "raised by the height step, then no motion";
    EXPECT_EQ(record_word(head, 0x7C), 0);
    EXPECT_EQ(record_word(head, 0x7E), 0);
    EXPECT_EQ(record_byte(head, 0x6E), 4);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_byte(head + 0x80 * k, 0x16), 0x01) << k;

    run_type_frames(3);
    EXPECT_NE(record_byte(head, 0x02), 0) << "freed only when its animation ends";
    // The landed piece waits for its animation and not for a count of frames, so the test has to
    // bring the end about itself.
    end_animation_at(head, type_frames.frame + 1);
    run_type_frames(2);
    EXPECT_EQ(record_byte(head, 0x02), 0);
}

// ------------------------------------------------------------------ wrecks

struct wreck_test : obstacle_test {
    void SetUp() override
    {
        obstacle_test::SetUp();
        put_type_entry(program, wreck_type, 0x024F80);
        put_state_table(program, 0x024F94, {{0, 0x024F9C}, {1, 0x024FE6}, {-1, 0x024FF8}, {-2, 0x025056}});
        put_part_list(program, 0x024FCE,
                      {{0x0210, 0x8000, 300, 0, 0}, {0x0010, 0, 0xFFFF, 0, 0}, {0x0010, 0, 0xFFFF, 0, 0}});
        put_type_entry(program, wreck_type + 1, 0x0250D6);
        put_state_table(program, 0x0250EE,
                        {{0, 0x0250F6}, {1, 0x025164}, {-1, 0x02516C}, {-2, 0x0251B4}, {-3, 0x025230}});
        put_part_list(program, 0x025144,
                      {{0x8210, 0x8000, 300, 0, 0}, {0x8010, 0, 0xFFFF, 0, 0}, {0x8010, 0, 0xFFFF, 0, 0},
                       {0x8010, 0, 0xFFFF, 0, 0}});
        // The three scripts lie 8 bytes apart, so the quotient is 0, 1 and 2 and the types are
        // 0x51, 0x52 and 0x53. The types then tell which scripts ran and in what order.
        for (uint32_t a : {0x02503Eu, 0x025046u, 0x02504Eu})
            put_spawn_script(program, a, uint8_t(0x51 + (a - 0x02503E) / 8));
        put_spawn_script(program, 0x0251A4, 0x56);
        put_spawn_script(program, 0x0251AC, 0x57);
        put_block(program, 0x0250C2, 1, 1, {metatile_word(2, 3)});
        // This is a plain tile word and not a metatile. It goes to layer 1, where it reads back as
        // 0x36, and leaves the terrain alone.
        put_block(program, 0x0250D0, 1, 1, {6});
        put_block(program, 0x02520A, 1, 1, {metatile_word(2, 6)});
        put_block(program, 0x025216, 1, 1, {metatile_word(2, 7)});
    }
    void set_up_wreck(int8_t type, int16_t x, int16_t y, uint8_t chain)
    {
        start();
        put_type_object(head, type, chain, 0, x, y);
        run_type_frames(1);
        // The half sizes are 16 by 8. With the 4 by 4 of a group record, the boxes touch up to a
        // distance of 16 + 4 = 20 across and 8 + 4 = 12 up or down.
        put_record_word(head, 0x64, 16);
        put_record_word(head, 0x66, 8);
    }
    // Group record k over the wreck's box centre, moved by (dx, dy).
    void put_group_record(uint32_t k, int16_t dx, int16_t dy, uint8_t level, uint8_t kind, uint8_t player)
    {
        // The position is taken from the wreck's box centre as it stands at the call, so changes
        // to the centre must come before this.
        uint32_t g = group_record + 0x80 * k;
        put_record_byte(g, 0x60, 0x80);
        put_record_byte(g, 0x03, level);
        put_record_word(g, 0x3C, uint16_t(record_word(head, 0x3C) + dx));
        put_record_word(g, 0x3E, uint16_t(record_word(head, 0x3E) + dy));
        put_record_word(g, 0x64, 4);
        put_record_word(g, 0x66, 4);
        put_record_byte(g, 0x6E, kind);
        put_record_byte(g, 0x61, player);
        // The low byte is 0 beforehand. A hit sets it to 0xFF in the hitter, so 0x12FF marks a
        // record that hit and 0x1200 one that did not.
        put_record_word(g, 0x32, 0x1200);
    }
};

TEST_F(wreck_test, of_two_overlapping_group_records_only_the_first_in_address_order_hits)
{
    set_up_wreck(wreck_type, 100, 100, 3);
    EXPECT_EQ(record_byte(head, 0x13), 41);
    EXPECT_EQ(record_byte(head + 0x100, 0x06), 2);
    put_group_record(1, -20, 0, 0x10, 0xA3, 0x02); // to the wreck's left: hit from the left
    put_group_record(4, 20, 0, 0x10, 0x05, 0x08);
    // The high nibble is filled beforehand to show that only the low one is replaced by the
    // hitter's player: 0x40 and 0x02 give 0x42.
    put_record_byte(head, 0x61, 0x40);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x60) & 0x01, 0x01);
    EXPECT_EQ(record_byte(head, 0x61), 0x42) << "the hitter's player, the high nibble kept";
    EXPECT_EQ(record_byte(head, 0x6F), 0x03) << "the first record's kind, from the left";
    EXPECT_EQ(record_word(group_record + 0x80, 0x32), 0x12FF);
    EXPECT_EQ(record_word(group_record + 0x200, 0x32), 0x1200) << "the second is not tested";

    // The first no longer overlaps (20 + 4 > 16 + 4 across): the other hits, from the right.
    put_record_byte(head, 0x60, 0x40);
    put_record_word(group_record + 0x80, 0x3C, uint16_t(record_word(head, 0x3C) - 21));
    run_type_frames(1);
    // Bit 7 stands for a hit from the right and the low nibble for the hitter's kind. Record 4 has
    // kind 5 and lies 20 to the right, which still touches, so the byte is 0x85.
    EXPECT_EQ(record_byte(head, 0x6F), 0x85);
    EXPECT_EQ(record_byte(head, 0x61) & 0x0F, 0x08);
}

// The side of the hit: from the right only when the wreck's box centre lies
// below the hitter's; a hitter at the wreck's own box x counts as from the
// left.
TEST_F(wreck_test, the_hit_is_from_the_right_only_when_the_hitter_s_box_x_is_above_the_wreck_s)
{
    const struct {
        int16_t dx;
        uint8_t struck_by;
    } rows[] = {{-1, 0x06}, {0, 0x06}, {1, 0x86}, {16, 0x86}, {-16, 0x06}};
    for (const auto& r : rows) {
        set_up_wreck(wreck_type, 100, 100, 3);
        // The byte is filled beforehand, so bits left over from an earlier hit would show in the
        // result.
        put_record_byte(head, 0x6F, 0x7F);
        // The kind 0xF6 has its high nibble set. Only the 6 may pass, since bit 7 has to come from
        // the side of the hit.
        put_group_record(0, r.dx, 0, 0x10, 0xF6, 0x01);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x60) & 0x01, 0x01) << r.dx;
        EXPECT_EQ(record_byte(head, 0x6F), r.struck_by) << "hitter at " << r.dx << " from the wreck's box x";
    }
}

TEST_F(wreck_test, a_group_record_hits_only_with_the_contact_bit_a_shared_level_and_overlapping_boxes)
{
    struct miss_case {
        const char* what;
        uint8_t contact;
        uint8_t level;
        int16_t dx, dy;
    };
    // Each row breaks a single condition. 21 is one more than the reach of 20 across, 13 one more
    // than the 12 up or down, and 0x40 sets a bit beside the contact bit 0x80.
    const miss_case cases[] = {
        {"other level", 0x80, 0x20, 0, 0},
        {"no contact bit", 0x40, 0x10, 0, 0},
        {"apart in x", 0x80, 0x10, 21, 0},
        {"apart in y", 0x80, 0x10, 0, -13},
    };
    for (const miss_case& c : cases) {
        set_up_wreck(wreck_type, 100, 100, 3);
        put_group_record(0, c.dx, c.dy, c.level, 0x01, 0x01);
        // The helper has stored 0x80 here, so the case's own contact byte must be written after
        // it.
        put_record_byte(group_record, 0x60, c.contact);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x60) & 0x01, 0) << c.what;
        EXPECT_EQ(record_word(group_record, 0x32), 0x1200) << c.what;
    }
    set_up_wreck(wreck_type, 100, 100, 3);
    // Both distances lie exactly on the bounds. The level 0x30 shares only the bit 0x10 with the
    // wreck, so one common bit is enough.
    put_group_record(0, 20, -12, 0x30, 0x01, 0x01);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x60) & 0x01, 1) << "the bounds are inclusive";

    // Box centres on both sides of 0: the distance is taken in 16 bits.
    set_up_wreck(wreck_type, 100, 100, 3);
    put_record_word(head, 0x3C, 4);
    // The hitter's centre becomes 4 - 8 = -4, stored as 0xFFFC. Subtracted in 16 bits the distance
    // is -8, while the plain unsigned values lie 65528 apart.
    put_group_record(0, -8, 0, 0x10, 0x01, 0x01);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x60) & 0x01, 1) << "-4 lies 8 from 4";
}

// object_type_024f80 tests only while it is on the screen; the right edge
// moves with the wide picture's margins.
TEST_F(wreck_test, the_first_wreck_is_tested_only_left_of_the_right_edge)
{
#if DUSTMOOR_ARCADE
    const int16_t last_tested = 407;
#else
    // This is the arcade edge of 407 plus the right margin of 16 that the test sets below.
    const int16_t last_tested = 423;
#endif
    for (int16_t x : {last_tested, int16_t(last_tested + 1)}) {
        set_up_wreck(wreck_type, x, 100, 3);
        // The margins are set after the set-up frame, and left and right differ so that use of the
        // wrong one would move the edge to another x.
        set_margins(8, 16);
        // The hitter sits right on the wreck's centre, which leaves the screen edge as the only
        // thing that decides.
        put_group_record(0, 0, 0, 0x10, 0x01, 0x01);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x60) & 0x01, x == last_tested ? 1 : 0) << x;
        set_margins(0, 0);
    }
}

TEST_F(wreck_test, the_first_wreck_spawns_its_debris_and_12_frames_later_patches_the_map_and_calls_the_riders)
{
    set_up_wreck(wreck_type, 100, 40, 3);
    for (uint32_t n = 0; n < 4; ++n) {
        // Players 0 and 2 are in use and 1 and 3 are not. The 0x77 in the record after each head
        // shows whether a rider call reached that player.
        put_record_byte(player_heads[n], 0x02, n % 2 == 0 ? 0x01 : 0x00);
        put_record_byte(player_heads[n] + 0x80, 0x7A, 0x77);
    }
    // Bit 0 is set beforehand. The call adds 0x20 and has to keep it, which gives 0x21.
    write_work_byte(scroll_mode_106118, 0x01);
    uint8_t tile_before = tile_code_under(0, 100, 56);
    uint8_t terrain_before = read_work_byte(terrain_attributes + patch_cell_index(1, 196, 248));
    put_record_byte(head, 0x31, 255);
    run_type_frames(1);
    EXPECT_EQ(spawned_types(), (std::vector<uint8_t>{0x51, 0x52, 0x53})) << "the scripts in order";
    EXPECT_EQ(read_work_byte(object_flag_104317), 1);
    EXPECT_EQ(read_work_byte(object_flag_104318), 1);
    EXPECT_EQ(record_byte(head, 0x31), 254);

    // State 254 counts 12 frames. After 11 of them the wreck is still there and the map untouched;
    // the next one patches, calls the riders and frees it.
    run_type_frames(11);
    EXPECT_NE(record_byte(head, 0x02), 0);
    EXPECT_EQ(terrain_under(100, 56), 0);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x02), 0) << "freed";
    EXPECT_EQ(terrain_under(100, 56), 0x43) << "the terrain 16 above";
    EXPECT_EQ(tile_code_under(0, 100, 56), tile_before) << "terrain only";
    EXPECT_EQ(tile_code_under(1, 196, 248), 0x36) << "the tiles of layer 1 at y 40 - 48 = 248";
    EXPECT_EQ(read_work_byte(terrain_attributes + patch_cell_index(1, 196, 248)), terrain_before);
    EXPECT_EQ(read_work_byte(object_flag_104317), 0);
    EXPECT_EQ(read_work_byte(object_flag_104318), 1) << "the riders clear the other flag";
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(record_byte(player_heads[n] + 0x80, 0x7A), n % 2 == 0 ? 1 : 0x77) << n;
    EXPECT_EQ(read_work_byte(scroll_mode_106118), 0x21);
}

TEST_F(wreck_test, the_second_wreck_hides_patches_and_stays_until_the_riders_sequence_is_over)
{
    start();
    // The layer's y of 30 less its sway of 10 raises the wreck by 20, from 60 to 80.
    write_work_word(layer_a_y, 30);
    write_work_word(layer_a_y_sway, 10);
    put_type_object(head, wreck_type + 1, 4, 0, 200, 60);
    run_type_frames(1);
    EXPECT_EQ(record_word(head, 0x54), 80) << "raised by the layer's y without its sway";
    // The wreck leaves its own address here while it lives and takes it out again when it is
    // freed, so the pointer does not outlast the record.
    EXPECT_EQ(read_work_long(script_pointer_10615c), head);
    EXPECT_EQ(record_byte(head, 0x13), 42);
    EXPECT_EQ(record_byte(head + 0x180, 0x06), 2);

    // Tested wherever it is.
    put_record_word(head, 0x64, 16);
    put_record_word(head, 0x66, 8);
    put_group_record(5, 0, 0, 0x10, 0x02, 0x04);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x60) & 0x01, 1);

    put_record_byte(player_heads[1], 0x02, 0x01);
    put_record_byte(head, 0x31, 255);
    run_type_frames(1);
    EXPECT_EQ(spawned_types(), (std::vector<uint8_t>{0x56, 0x57}));
    // As with the first wreck, state 254 lasts 12 frames, but it ends in 253: the chain is hidden
    // and kept, not freed.
    run_type_frames(12);
    EXPECT_EQ(record_byte(head, 0x31), 253);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_FALSE(drawn(head + 0x80 * k)) << k;
    // 280 is the raised y of 80 plus 200. The map wraps at 256, so the cell is read at y 24.
    EXPECT_EQ(terrain_under(56, uint8_t(280)), 0x46);
    EXPECT_EQ(terrain_under(216, 120), 0x47);
    // The riders are given 2 here, where the first wreck gives them 1.
    EXPECT_EQ(record_byte(player_heads[1] + 0x80, 0x7A), 2);
    EXPECT_EQ(read_work_byte(scroll_mode_106118), 0x10);
    EXPECT_EQ(read_work_byte(object_flag_104317), 0);

    run_type_frames(5);
    EXPECT_NE(record_byte(head, 0x02), 0) << "kept while bit 4 is set";
    EXPECT_EQ(read_work_long(script_pointer_10615c), head);
    // The new value is not 0 but lacks bit 4, so the wait must look at that bit alone and not at
    // the whole byte.
    write_work_byte(scroll_mode_106118, 0x20);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x02), 0);
    EXPECT_EQ(read_work_long(script_pointer_10615c), 0u);
}

// ------------------------------------------------------ exploding obstacles

struct exploding_test : obstacle_test {
    void SetUp() override
    {
        obstacle_test::SetUp();
        put_type_entry(program, obstacle_type, 0x025248);
        put_state_table(program, 0x025258, {{0, 0x02527E}, {1, 0x0252BA}, {-1, 0x0252EA}});
        put_type_entry(program, obstacle_type + 1, 0x025260);
        // Both variants share the routines of states 1 and -1 and differ in the set-up. It leaves
        // 0 or 1 at +0x40, by which the common code can tell them apart.
        put_state_table(program, 0x025270, {{0, 0x025278}, {1, 0x0252BA}, {-1, 0x0252EA}});
        put_part_list(program, 0x0252AA, {{0x0200, 0x8000, 100, 0, 0}, {0x8000, 0, 0xFFFF, 0, 0}});
        // In address order; the types tell the starts apart.
        const std::pair<uint32_t, uint8_t> debris[] = {{0x0253DA, 0x58}, {0x0253E2, 0x59}, {0x0253EA, 0x5A},
                                                       {0x0253F2, 0x5F}, {0x0253FA, 0x5B}, {0x025402, 0x5C},
                                                       {0x02540A, 0x5D}, {0x025412, 0x5E}, {0x02541A, 0x60},
                                                       {0x025422, 0x61}};
        // The script at 0x0253F2 gets 0x5F, out of sequence, because the first obstacle spawns it
        // eighth and not fourth, as its address would suggest.
        for (const auto& [address, type] : debris)
            put_spawn_script(program, address, type);
        put_block(program, 0x02542A, 1, 1, {metatile_word(7, 1)});
        put_block(program, 0x02543E, 1, 1, {metatile_word(8, 2)});
        put_block(program, 0x025444, 1, 1, {metatile_word(9, 3)});
    }
    void set_up_obstacle(int8_t type, int16_t x, int16_t y)
    {
        start();
        put_type_object(head, type, 2, 0, x, y);
        run_type_frames(1);
    }
};

TEST_F(exploding_test, the_second_record_blinks_four_frames_on_and_four_off)
{
    set_up_obstacle(obstacle_type, 100, 100);
    EXPECT_EQ(record_byte(head, 0x13), 44);
    EXPECT_EQ(record_byte(head + 0x80, 0x06), 0x10);
    EXPECT_EQ(record_byte(head, 0x40), 0);
    std::string pattern;
    for (uint32_t frame = 0; frame < 16; ++frame) {
        run_type_frames(1);
        pattern += drawn(head + 0x80) ? '#' : '.';
    }
    // The string begins inside an off phase, so its first run has three dots. The full phases
    // after it are four frames long.
    EXPECT_EQ(pattern, "...####....####.");
    EXPECT_TRUE(drawn(head)) << "the head stays";
}

TEST_F(exploding_test, only_an_obstacle_on_the_screen_is_marked_to_die_with_the_kill_flag)
{
#if DUSTMOOR_ARCADE
    const int16_t last_on = 383;
#else
    // 383 is the edge without margins, and 24 is the right margin set below. The left margin of 4
    // plays no part in it.
    const int16_t last_on = 383 + 24;
#endif
    for (int16_t x : {last_on, int16_t(last_on + 1)}) {
        set_up_obstacle(obstacle_type, x, 100);
        set_margins(4, 24);
        run_type_frames(1);
        // An obstacle within the edge has its contact byte changed to 0x40 in this frame. One
        // pixel further out it keeps the 0x80 of its part list.
        EXPECT_EQ(record_byte(head, 0x60), x == last_on ? 0x40 : 0x80) << x;
        set_margins(0, 0);
    }
}

TEST_F(exploding_test, a_dying_obstacle_records_its_breaker_spawns_its_debris_draws_its_blocks_and_goes)
{
    struct death_case {
        int8_t type;
        std::vector<uint8_t> debris;
    };
    const death_case cases[] = {
        {obstacle_type, {0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60}},
        {int8_t(obstacle_type + 1), {0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x61}},
    };
    for (const death_case& c : cases) {
        set_up_obstacle(c.type, 150, 100);
        EXPECT_EQ(record_byte(head, 0x40), c.type == obstacle_type ? 0 : 1);
        // Only the low nibble names the player, so 0x93 must be recorded as player 3.
        put_record_byte(head, 0x61, 0x93);
        put_record_byte(head, 0x31, 255);
        run_type_frames(1);
        EXPECT_EQ(read_work_byte(breaker_player_1061aa), 3) << int(c.type);
        EXPECT_EQ(spawned_types(), c.debris) << int(c.type);
        // Recording the breaker, spawning, drawing and freeing all happen in the one frame of
        // state 255.
        EXPECT_EQ(record_byte(head, 0x02), 0) << int(c.type);
        if (c.type == obstacle_type) {
            // y 100 - 120 wraps to 236.
            EXPECT_EQ(tile_code_under(0, 86, 236), 0x37);
            EXPECT_EQ(terrain_under(86, 236), 0x41);
            EXPECT_EQ(tile_code_under(0, 118, 140), 0x38);
            EXPECT_EQ(terrain_under(118, 140), 0x42);
        } else {
            // The second variant puts its own block at this place, tile 9 with terrain 3, and
            // leaves the place of the other's second block empty.
            EXPECT_EQ(tile_code_under(0, 86, 236), 0x39);
            EXPECT_EQ(terrain_under(86, 236), 0x43);
            EXPECT_EQ(terrain_under(118, 140), 0x00);
        }
    }
}

// ------------------------------------------------------------ block drawers

TEST_F(obstacle_test, a_block_drawer_drifts_32_frames_draws_its_blocks_at_its_x_then_and_goes_32_frames_later)
{
    // The x is an offset from where the drawer stands when it draws, while y is a fixed row of the
    // map.
    struct drawn_block {
        int16_t dx;
        uint8_t y;
        uint8_t code;
    };
    struct drawer_case {
        uint32_t routine;
        std::vector<uint32_t> blocks;
        uint32_t terrain_block;
        std::vector<drawn_block> expected;
    };
    const drawer_case cases[] = {
        {0x025650, {0x025746, 0x02574E, 0x025762}, 0x025768, {{-48, 160, 0x31}, {-16, 128, 0x32}, {80, 96, 0x33}}},
        {0x025668,
         {0x025804, 0x02580C, 0x025814, 0x025822},
         0x025826,
         {{-48, 160, 0x31}, {-16, 128, 0x32}, {16, 128, 0x33}, {80, 128, 0x34}}},
    };
    for (const drawer_case& c : cases) {
        // The data is built afresh for each routine, and SetUp has to be called by hand to put the
        // stage and the spawn area back in.
        program = object_program_data();
        SetUp();
        put_type_entry(program, drawer_type, c.routine);
        put_part_list(program, 0x0256BE, {{0x0000, 0, 0xFFFF, 0, 0}, {0x8000, 0, 0xFFFF, 0, 0}});
        // Block k gets k + 1 for both tile and terrain, so the first reads back as 0x31 and 0x41.
        // The terrain expected below is worked out from the tile code on this basis.
        for (uint32_t k = 0; k < c.blocks.size(); ++k)
            put_block(program, c.blocks[k], 1, 1, {metatile_word(uint16_t(k + 1), uint16_t(k + 1))});
        put_block(program, c.terrain_block, 1, 1, {metatile_word(12, 7)});
        start();
        put_type_object(head, drawer_type, 2, 0, 100, 100);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x13), 45);
        // Motion counts in 1/256 pixel: 0x0080 is half a pixel to the right a frame, and 0xFF40 =
        // -192 is three quarters of a pixel down.
        EXPECT_EQ(record_word(head, 0x78), 0x0080);
        EXPECT_EQ(record_word(head, 0x7C), 0xFF40);
        // After 31 of the 32 drift frames the map must still be empty; the blocks appear only with
        // the change to state 2.
        run_type_frames(31);
        EXPECT_EQ(record_byte(head, 0x31), 1) << std::hex << c.routine;
        EXPECT_EQ(tile_code_under(0, 116 - 48, 160), 0);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x31), 2) << std::hex << c.routine;
        const uint16_t x_then = 116; // 32 frames at half a pixel a frame
        for (const drawn_block& b : c.expected) {
            EXPECT_EQ(tile_code_under(0, uint16_t(x_then + b.dx), b.y), b.code) << std::hex << c.routine << b.dx;
            EXPECT_EQ(terrain_under(uint16_t(x_then + b.dx), b.y), 0x40 + b.code - 0x30) << std::hex << c.routine;
        }
        EXPECT_EQ(terrain_under(x_then - 48, 32), 0x47);
        EXPECT_EQ(tile_code_under(0, x_then - 48, 32), 0) << "terrain only";
        EXPECT_FALSE(drawn(head + 0x80));
        // The head stays, with a new countdown of 32, after its second record is hidden. It is
        // freed in the frame that brings the count to 0.
        EXPECT_EQ(record_byte(head, 0x74), 32);
        run_type_frames(31);
        EXPECT_NE(record_byte(head, 0x02), 0);
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x02), 0) << std::hex << c.routine;
    }
}

} // namespace
