// Score awards: the job words of a defeated or hurt object, and the score
// display of the bonus scenes through its states and the scene loop.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/score_awards.h"
#include "dustmoor/tests/object_damage/damage_stand_ins.h"

namespace {

// Slot 8 of the object records: 0x180000 + 8 × 0x80.
constexpr uint32_t object = 0x180400;

TEST_F(damage_test, a_kill_scores_the_amount_of_the_type_for_the_credited_players)
{
    put_score_index(program, 7, 0x2A);
    // The type byte is taken as a signed index, so 0x80 reads the entry 128 bytes below the
    // table's base. The high nibble F is there to show that it does not reach the job word.
    put_score_index(program, -128, 0xF3); // a type byte of 0x80 reads 0x0151A8
    struct award_case {
        uint8_t type;
        uint8_t contact_2;
        uint16_t job;
    };
    // The expected job is 0x0400, with the low nibble of +0x61 in bits 4-7 and the low nibble of
    // the table byte in bits 0-3: 0x05 and 0x2A give 0x045A.
    const award_case cases[] = {
        {7, 0x05, 0x045A},    // players 1 and 3, amount index 10
        {7, 0xF5, 0x045A},    // +0x61 bits 4-7 are not players
        {0x80, 0x08, 0x0483}, // the table before 0x015228, low nibble only
        {7, 0x00, 0x040A},    // nobody credited: the job is still queued
    };
    for (const award_case& c : cases) {
        SCOPED_TRACE(int(c.type));
        start();
        *cell(cell_result) = 0x12345678;
        put_record_byte(object, 0x20, c.type);
        put_record_byte(object, 0x61, c.contact_2);
        award_score_for_object(object);
        EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{c.job});
        // The preset 0x1234 has to survive in the high half, so the award may write only the low
        // word of the cell.
        EXPECT_EQ(*cell(cell_result), 0x12340000u | c.job) << "the job word in the result register";
    }
}

TEST_F(damage_test, a_hurting_hit_scores_amount_index_1)
{
    start();
    // The low nibble A credits players 2 and 4 and the 9 above it is dropped: 0x0400 + 0xA0 +
    // amount index 1 = 0x04A1.
    put_record_byte(object, 0x61, 0x9A);
    award_score_index_1(object);
    EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{0x04A1});
}

// ---- The score display ----

constexpr uint32_t display = 0x180800; // the first score display of the bonus stage
constexpr uint32_t place_record = 0x0A1000;
constexpr uint32_t tile = 0x601E40;
constexpr uint32_t counter = bonus_hits + 2; // player 3's hit count, as the bonus stage counts
constexpr uint32_t streams = 0x0A2000;

// The set-up fills place entry 2 and stream entry 3 of the program's tables, and put_display makes
// a record that selects those two entries, so the two must stay in step. Each test calls start()
// before it writes a record or a work cell.
struct score_display_test : damage_test {
    void SetUp() override
    {
        // The values in order are the x and y pixels, the tile address of the number, the colour
        // word and the address of the count. Only the colour's low byte 0x03 shows up in the
        // prints.
        put_score_place(program, 2, place_record, 0x0150, 0x00C4, tile, 0x1203, counter);
        put_score_streams(program, 3, streams);
    }
    void put_display(uint8_t state)
    {
        // A chain of 2 makes display + 0x80 the second record of the object, which is why the
        // tests check both.
        put_head(display, 0xC1, 2, 1);
        put_record_word(display, 0x22, 2);
        put_record_word(display, 0x76, 3);
        put_record_byte(display, 0x31, state);
    }
    // The argument is four times the state, as the scene loop passes it, and it is read anew on
    // each call, so a state change takes effect in the next frame.
    void frame() { run_score_display(4u * record_byte(display, 0x31), display); }
    uint8_t state() { return record_byte(display, 0x31); }
    void expect_highlight(uint8_t colour)
    {
        EXPECT_EQ(record_byte(display, 0x6C), colour);
        EXPECT_EQ(record_byte(display + 0x80, 0x6C), colour);
    }
};

TEST_F(score_display_test, the_set_up_places_the_display_and_prints_a_count_of_0)
{
    start();
    put_display(0);
    put_record_word(display, 0x52, 0x4321);
    frame();
    EXPECT_EQ(record_long(display, 0x4C), streams);
    EXPECT_EQ(record_byte(display, 0x21), 2);
    EXPECT_EQ(record_long(display, 0x50), 0x01504321u) << "the pixel word; the fraction is kept";
    EXPECT_EQ(record_word(display, 0x54), 0x00C4);
    EXPECT_EQ(record_byte(display, 0x06), 0x80);
    EXPECT_EQ(record_byte(display + 0x80, 0x06), 0x80);
    EXPECT_EQ(damage_stand_ins.prints, (std::vector<damage_stand_in_record::print>{{0x03, 0, tile}}))
        << "the colour word's low byte";
    EXPECT_EQ(state(), 1);
    // A second frame in state 1 must print nothing, so the number of prints stays at 1.
    frame();
    EXPECT_EQ(state(), 1) << "state 1 waits";
    EXPECT_EQ(damage_stand_ins.prints.size(), 1u);
}

TEST_F(score_display_test, an_update_shows_colour_44_until_12_frames_after_the_last_update)
{
    start();
    put_display(1);
    write_work_byte(counter, 3);
    // State 2 is the request for an update. The test writes it by hand, and the display moves on
    // to state 3 by itself within the same frame.
    put_record_byte(display, 0x31, 2);
    frame();
    EXPECT_EQ(damage_stand_ins.prints, (std::vector<damage_stand_in_record::print>{{0x03, 3, tile}}));
    expect_highlight(44);
    EXPECT_EQ(record_byte(display, 0x16) & 1, 1);
    EXPECT_EQ(record_byte(display + 0x80, 0x16) & 1, 1);
    EXPECT_EQ(record_byte(display, 0x30), 12);
    EXPECT_EQ(state(), 3);
    for (int k = 0; k < 5; ++k)
        frame();
    // The second hit, 6 frames after the first.
    write_work_byte(counter, 4);
    // Five frames have passed since the timer at +0x30 was set to 12. If this update did not start
    // it again at 12, the highlight would end within the 11 frames checked below.
    put_record_byte(display, 0x31, 2);
    frame();
    EXPECT_EQ(damage_stand_ins.prints.back(), (damage_stand_in_record::print{0x03, 4, tile}));
    // The updates have left bit 0 set in both records. It is cleared here so that a later 1 can
    // come only from the end of the highlight.
    put_record_byte(display, 0x16, 0);
    put_record_byte(display + 0x80, 0x16, 0);
    for (int k = 0; k < 11; ++k)
        frame();
    expect_highlight(44);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(display, 0x16), 0) << "no change told before the end";
    // This is the 12th frame after the second update: the colour goes back to 0, both records are
    // flagged again and the display returns to its waiting state 1.
    frame();
    expect_highlight(0);
    EXPECT_EQ(record_byte(display, 0x16) & 1, 1);
    EXPECT_EQ(record_byte(display + 0x80, 0x16) & 1, 1);
    EXPECT_EQ(state(), 1);
}

TEST_F(score_display_test, the_scene_loop_runs_the_display_as_its_type_1)
{
    start();
    put_display(0);
    // The display's address is slot 16, inside the slots the scene loop walks, and type 1 with
    // state 0 leads to the same set-up as the direct call.
    run_scene_object_loop();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_word(display, 0x50), 0x0150);
    EXPECT_EQ(damage_stand_ins.prints.size(), 1u);
}

} // namespace
