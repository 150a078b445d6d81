// The pool's run: which records it visits, the picture's edges of its own
// step and of move_shot_and_test_edges (with and without the margins), the
// anchored shots, the frozen ones, the colour, and the vanish sequence over
// its frames.
#include <string>
#include <vector>

#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/riders_shots/shot_test_support.h"
#include "tests/support/object_data.h"

namespace {

// Adds nothing to shot_test; the type gives these cases a suite name of their own. Each case calls
// start() before it writes a record, and again for each row of a table, so that no row inherits
// what the last one left.
struct shot_pool_test : shot_test {};

// A record is in play while byte +0x02 is not 0, whichever of its bits are set; freeing a shot
// clears it.
bool live(uint32_t record) { return record_byte(record, 0x02) != 0; }

// A shot in the wait-free state with its stream running: the state does
// nothing, so only the pool's own step moves and tests it.
void put_idle_shot(uint32_t record, int16_t x, int16_t y, int16_t vx, int16_t vy, uint16_t y_fraction = 0)
{
    put_shot(record, 2, owner_0, x, y);
    // The y is written again because put_shot takes whole pixels. A position is a long with the
    // pixel in the high word and the fraction in the low one.
    put_position(record, 0x54, y, y_fraction);
    // Speeds count 1/256 pixel a frame: 0x100 is one pixel, and the rows' speed of 1 gives a
    // direction without changing the pixel.
    put_record_word(record, 0x78, uint16_t(vx));
    put_record_word(record, 0x7C, uint16_t(vy));
}

struct edge_row {
    const char* name;
    int16_t x, y;
    int16_t vx, vy;
    uint16_t y_fraction; // so that a speed of -1/256 leaves the pixel as it is
    uint16_t left, right;
    bool freed;
};

TEST_F(shot_pool_test, the_pool_step_frees_shots_at_the_picture_edges)
{
    // The limits as the rows pin them are y 16 to 239 and x 96 to 399. The lower one counts for a
    // falling shot, the upper for a rising one and the sides for one with x speed, so a level shot
    // at y 300 and a still one at x 40 stay. Margins widen the sides: 96 - 55 = 41 and 399 + 55 =
    // 454. With 105 the left limit is 96 - 105 = -9, so x has to be compared as a signed number.
    const std::vector<edge_row> rows = {
        {"falling at y 16", 200, 16, 0, -1, 0x8000, 0, 0, false},
        {"falling at y 15", 200, 15, 0, -1, 0x8000, 0, 0, true},
        {"rising at y 239", 200, 239, 0, 1, 0, 0, 0, false},
        {"rising at y 240", 200, 240, 0, 1, 0, 0, 0, true},
        {"level at y 300", 200, 300, 0, 0, 0, 0, 0, false},
        {"still past the left edge", 40, 100, 0, 0, 0, 0, 0, false},
        {"moving at x 95", 95, 100, 1, 0, 0, 0, 0, true},
        {"moving at x 96", 96, 100, 1, 0, 0, 0, 0, false},
        {"moving at x 399", 399, 100, 1, 0, 0, 0, 0, false},
        {"moving at x 400", 400, 100, 1, 0, 0, 0, 0, true},
        {"moving at x -10", -10, 100, 1, 0, 0, 0, 0, true},
#if !DUSTMOOR_ARCADE
        {"margins 55: x 40", 40, 100, 1, 0, 0, 55, 55, true},
        {"margins 55: x 41", 41, 100, 1, 0, 0, 55, 55, false},
        {"margins 55: x 454", 454, 100, 1, 0, 0, 55, 55, false},
        {"margins 55: x 455", 455, 100, 1, 0, 0, 55, 55, true},
        {"margins 105 and 0: x -9 and on", -9, 100, 1, 0, 0, 105, 0, false},
#endif
    };
    for (const edge_row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        set_margins(row.left, row.right);
        put_idle_shot(first_shot, row.x, row.y, row.vx, row.vy, row.y_fraction);
        run_player_shots();
        EXPECT_EQ(!live(first_shot), row.freed);
        EXPECT_EQ(record_byte(owner_0, 0x16), row.freed ? 2 : 3) << "the owner's count of shots in flight";
        EXPECT_EQ(calls_named("shot_screen_test").size(), row.freed ? 0u : 1u) << "placed only when kept";
    }
}

TEST_F(shot_pool_test, move_shot_and_test_edges_answers_in_the_done_flag)
{
    struct row {
        const char* name;
        int16_t x, y;
        uint8_t kind;
        uint16_t left, right;
        bool gone;
    };
    // No row sets a speed: unlike in the pool's own step, y 15, y 240 and x 95 are enough by
    // themselves. Kind 5 at +0x1A skips the test, even at x 20, y 300.
    const std::vector<row> rows = {
        {"inside", 200, 100, 0, 0, 0, false},
        {"y 15", 200, 15, 0, 0, 0, true},
        {"y 16", 200, 16, 0, 0, 0, false},
        {"y 239", 200, 239, 0, 0, 0, false},
        {"y 240", 200, 240, 0, 0, 0, true},
        {"x 95 (no speed needed)", 95, 100, 0, 0, 0, true},
        {"x 399", 399, 100, 0, 0, 0, false},
        {"x 400", 400, 100, 0, 0, 0, true},
        {"an anchored record is never gone", 20, 300, 5, 0, 0, false},
#if !DUSTMOOR_ARCADE
        {"margins 55: x 41", 41, 100, 0, 55, 55, false},
        {"margins 55: x 455", 455, 100, 0, 55, 55, true},
#endif
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start();
        set_margins(r.left, r.right);
        put_shot(first_shot, 7, owner_0, r.x, r.y);
        put_record_byte(first_shot, 0x1A, r.kind);
        *cell(cell_done_flag) = 7;
        EXPECT_EQ(move_shot_and_test_edges(first_shot), r.gone);
        // The flag held 7, so both answers have to be written; a routine that left it alone would
        // fail for 0 as well as for 1.
        EXPECT_EQ(*cell(cell_done_flag), r.gone ? 1u : 0u);
        EXPECT_EQ(calls_named("shot_screen_test").size(), r.gone ? 0u : 1u);
        EXPECT_TRUE(live(first_shot)) << "the caller frees the record";
    }
}

TEST_F(shot_pool_test, the_pool_visits_its_32_records_only)
{
    start();
    put_idle_shot(first_shot, 200, 100, 0, 0);
    // Records are 0x80 bytes apart, so the 32nd starts 31 * 0x80 = 0xF80 after the first. The next
    // two slots border the pool on either side.
    put_idle_shot(0x183800, 210, 100, 0, 0);
    put_idle_shot(0x183880, 220, 100, 0, 0); // the first projectile slot
    put_idle_shot(0x182800, 230, 100, 0, 0); // a record of player 4's block
    run_player_shots();
    const std::vector<logged_call> expected = {{"shot_screen_test", first_shot, 0}, {"shot_screen_test", 0x183800, 0}};
    EXPECT_EQ(call_log.calls, expected);
    // 10 is the countdown put_shot gives; one stream step would make it 9.
    EXPECT_EQ(record_byte(0x183880, 0x17), 10) << "a record beyond the pool is not stepped";
}

TEST_F(shot_pool_test, a_frozen_record_is_placed_and_coloured_but_never_moved)
{
    start();
    // Three pixels a frame both ways: three frames of motion would end at x 209, y 109.
    put_idle_shot(first_shot, 200, 100, 0x300, 0x300);
    put_record_byte(first_shot, 0x22, 1);
    put_record_byte(first_shot, 0x1B, 0xFF); // its state would free it
    put_record_byte(first_shot, 0x19, 0xE5);
    put_record_byte(first_shot, 0x38, 2);
    for (int frame = 0; frame < 3; ++frame)
        run_player_shots();
    EXPECT_TRUE(live(first_shot));
    EXPECT_EQ(record_long(first_shot, 0x50), 200u << 16);
    EXPECT_EQ(record_long(first_shot, 0x54), 100u << 16);
    EXPECT_EQ(record_byte(first_shot, 0x17), 10) << "its stream is not stepped";
    EXPECT_EQ(record_byte(first_shot, 0x19), 0x45) << "colour 2 from +0x38 over bits 5-7";
    EXPECT_EQ(calls_named("shot_screen_test").size(), 3u);
}

TEST_F(shot_pool_test, the_colour_comes_from_0x72_or_else_0x38)
{
    struct row {
        uint8_t c72, c38, in19, out19;
    };
    // +0x72 wins when it is not 0, otherwise +0x38 counts: 3 << 5 | 0x01 = 0x61 and 6 << 5 | 0x1E
    // = 0xDE. Three bits of the colour are used, so 0x0D gives 5 and 0xA0. With both 0 the old
    // colour bits are still cleared, 0xFF to 0x1F.
    for (const row& r : std::vector<row>{{0, 0, 0xFF, 0x1F}, {3, 6, 0x01, 0x61}, {0, 6, 0x1E, 0xDE}, {7, 0, 0x00, 0xE0},
                                         {0x0D, 0, 0x00, 0xA0}}) {
        SCOPED_TRACE(testing::Message() << int(r.c72) << " " << int(r.c38));
        start();
        put_idle_shot(first_shot, 200, 100, 0, 0);
        put_record_byte(first_shot, 0x22, 1);
        put_record_byte(first_shot, 0x72, r.c72);
        put_record_byte(first_shot, 0x38, r.c38);
        put_record_byte(first_shot, 0x19, r.in19);
        run_player_shots();
        EXPECT_EQ(record_byte(first_shot, 0x19), r.out19);
    }
}

TEST_F(shot_pool_test, an_anchored_shot_follows_its_owner_until_released)
{
    start();
    put_shot(first_shot, 0, owner_0, 50, 50);
    put_record_byte(first_shot, 0x1A, 5);
    put_record_word(first_shot, 0x30, 2); // the state byte +0x31 is its low byte
    // Non-zero offsets, so that the logged 0x0003FFFE shows they reached +0x58 and +0x5A before
    // the placing.
    put_record_word(first_shot, 0x5C, 3);
    put_record_word(first_shot, 0x5E, 0xFFFE);
    put_record_word(first_shot, 0x78, 0x100);
    put_record_byte(first_shot, 0x72, 1);
    run_player_shots();
    EXPECT_EQ(record_word(first_shot, 0x50), owner_x + placement_dx + 1) << "placed, then moved once";
    EXPECT_EQ(record_word(first_shot, 0x54), uint16_t(owner_y + placement_dy));
    EXPECT_EQ(record_word(first_shot, 0x30), 1);
    EXPECT_EQ(record_byte(first_shot, 0x17), 10) << "no stream step";
    EXPECT_EQ(record_byte(first_shot, 0x19) >> 5, 1);
    const std::vector<logged_call> placed = {{"shot_screen_test", first_shot, 0x0003FFFE}};
    EXPECT_EQ(call_log.calls, placed);

    // Released on the next frame without being placed, the owner's count kept.
    forget_shot_stand_ins();
    // These writes put non-zero values in fields the release has to clear, so a forgotten one
    // shows. The count word +0x30 stands at 1 and runs out in this frame.
    put_record_byte(first_shot, 0x06, 8);
    put_record_byte(first_shot, 0x07, 9);
    put_record_word(first_shot, 0x60, 0x8001);
    put_record_byte(first_shot, 0x03, 0x80);
    put_record_word(first_shot, 0x00, 0x9000);
    put_record_byte(first_shot, 0x22, 4);
    run_player_shots();
    EXPECT_FALSE(live(first_shot));
    for (uint32_t offset : {0x00u, 0x01u, 0x03u, 0x06u, 0x07u, 0x1Au, 0x60u, 0x61u})
        EXPECT_EQ(record_byte(first_shot, offset), 0) << std::hex << offset;
    EXPECT_EQ(record_byte(first_shot, 0x22), 4) << "not among the fields the release clears";
    EXPECT_EQ(record_word(first_shot, 0x50), owner_x + placement_dx + 1) << "not placed";
    EXPECT_TRUE(call_log.calls.empty());
    EXPECT_EQ(record_byte(owner_0, 0x16), 3);
}

TEST_F(shot_pool_test, the_vanish_sequence_rises_16_pixels_and_frees_the_record_48_frames_later)
{
    start();
    put_shot(first_shot, 0, owner_0, 200, 100);
    // The vanish routine takes over entry 0, the shot's state. start has already loaded the
    // program, so the changed data has to be loaded again, the program first and then its tables.
    put_code_entry(program, rider_shot_table, 0, state_vanish);
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    put_record_byte(first_shot, 0x35, 1);
    run_player_shots(); // phase 1
    EXPECT_EQ(record_byte(first_shot, 0x35), 2);
    // Counts from the run after phase 1: 32 frames that rise 16 pixels and grow the size from 8 to
    // 40, then 16 more at the same height. The record is still live before run 48 and free after
    // it.
    for (int frame = 1; frame <= 48; ++frame) {
        ASSERT_TRUE(live(first_shot)) << "frame " << frame;
        run_player_shots();
        if (frame == 32) {
            EXPECT_EQ(record_byte(first_shot, 0x35), 3);
            EXPECT_EQ(record_byte(first_shot, 0x34), 16);
            EXPECT_EQ(record_byte(first_shot, 0x0F), 8 + 32);
            EXPECT_EQ(record_long(first_shot, 0x54), 116u << 16);
        }
    }
    EXPECT_FALSE(live(first_shot));
    EXPECT_EQ(record_long(first_shot, 0x54), 116u << 16);
    EXPECT_EQ(record_byte(first_shot, 0x1A), 0);
    EXPECT_EQ(record_byte(owner_0, 0x16), 3) << "the owner's count stays as it was";
}

TEST_F(shot_pool_test, a_state_that_frees_its_record_ends_the_frame_for_it)
{
    start();
    put_idle_shot(first_shot, 200, 100, 0x100, 0);
    // Marks the stream as ended, which makes state 2 free the record. The pool must then leave out
    // its own step, or x would be 201.
    put_record_byte(first_shot, 0x1B, 0xFF);
    run_player_shots();
    EXPECT_FALSE(live(first_shot));
    EXPECT_EQ(record_word(first_shot, 0x50), 200) << "not moved after the state";
    EXPECT_TRUE(call_log.calls.empty());
}

} // namespace
