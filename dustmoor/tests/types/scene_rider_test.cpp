// The horse riders of the between-stage scene: their set-up from the tables
// by rider index, colour index and status, the rise, hold, descent and hide
// that the state table leads them through, the hit entry's walk back, an
// entry that the assets lack, and the scene loop calling only records of
// type 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_types.h"

namespace {

// Riders lie 0x100 apart so that each head has room for its part at +0x80; rider 1's head, for
// example, is at 0x180100 and its part at 0x180180.
constexpr uint32_t rider_record(uint32_t i) { return 0x180000 + 0x100 * i; }
constexpr uint32_t rising_entry = 0x007B00; // below the descent's entry
constexpr uint32_t hiding_entry = 0x007C60; // above it
// One long before the state table at 0x007A7C: the offset 0xFFFC, -4 as a signed word, lands here.
constexpr uint32_t hit_state_table = 0x007A78;

// The tables, by rider index i (0-7), colour index c (0-3) and status s.
constexpr uint8_t colour_of(uint32_t c) { return uint8_t(0x10 * (c + 1)); }
// Kept to the low three bits, clear of colour_of's high nibble, so the OR of the two shows both:
// rider 3 with colour 2 gives 0x30 | 0x03 = 0x33.
constexpr uint8_t colour_bits_of(uint32_t i) { return uint8_t(i); }
constexpr uint8_t draw_order_of(uint32_t i) { return uint8_t(1u << i); }
// Riders 0 and 3 share status 0 while rider 7 has status 1, so a scale read by rider index instead
// of status would show up.
constexpr uint8_t status_of(uint32_t i) { return uint8_t(i % 3); }
constexpr uint8_t scale_of(uint32_t s) { return uint8_t(24 + 4 * s); }
constexpr uint16_t rise_of(uint32_t i) { return uint16_t(0x100 + 0x20 * i); }
constexpr uint16_t x_of(uint32_t i) { return uint16_t(40 + 30 * i); }
// Negative heights wrap to unsigned words, as the record stores them: rider 0 gets 0xFFEC and
// rider 7 gets 0xFFE5.
constexpr uint16_t y_of(uint32_t i) { return uint16_t(-20 - int(i)); }
// Hold times by colour index and, at 3, for the sequence's first step.
constexpr uint8_t hold_of[4] = {5, 7, 0, 3};

// SetUp writes the tables into the program image; a test adds entries of its own before start(),
// then places its riders and drives them with ride().
struct scene_rider_test : boss_frames {
    void SetUp() override
    {
        // The states run 1 set-up, 2 rise, 3 hold, 4 descent and back to 0, which idles. The last
        // two entry addresses matter as well as their order, since a countdown's end is judged by
        // where the entry lies.
        put_state_table(program, 0x007A7C,
                        {{0, 0x007A90}, {1, 0x007A92}, {2, rising_entry}, {3, 0x007BD8}, {4, 0x007C0E}});
        for (uint32_t c = 0; c < 4; ++c) {
            put_bytes(program, 0x007B42 + c, {colour_of(c)});
            put_bytes(program, 0x007BD4 + c, {hold_of[c]});
        }
        for (uint32_t i = 0; i < 8; ++i) {
            put_bytes(program, 0x007B46 + i, {colour_bits_of(i)});
            put_bytes(program, 0x007B4E + i, {draw_order_of(i)});
            put_bytes(program, 0x007B56 + i, {status_of(i)});
            put_word(program, 0x007B64 + 2 * i, rise_of(i));
            // x and y are interleaved words, so a rider's pair takes four bytes, while the rise
            // speeds above take two.
            put_word(program, 0x007B74 + 4 * i, x_of(i));
            put_word(program, 0x007B76 + 4 * i, y_of(i));
        }
        for (uint32_t s = 0; s < 3; ++s)
            put_bytes(program, 0x007B5E + s, {scale_of(s)});
    }
    void start()
    {
        start_type_frames(program);
        sounds.clear();
    }
    // The scene's rider i: a head and its part, started with colour c.
    uint32_t put_rider(uint32_t i, uint8_t c)
    {
        uint32_t record = rider_record(i);
        put_record_byte(record, 0x02, 0x01);
        put_record_byte(record, 0x21, 2);
        put_record_byte(record + 0x80, 0x02, 0x01);
        put_record_byte(record, 0x26, uint8_t(i));
        put_record_byte(record, 0x27, c);
        // State 1 asks for the set-up, which the next ride() carries out.
        put_record_byte(record, 0x31, 1);
        return record;
    }
    // The table holds longs, so the state is scaled by 4. It is read afresh on each call, so
    // repeated calls follow the transitions by themselves.
    void ride(uint32_t record) { scene_horse_rider(4u * record_byte(record, 0x31), record); }
    // Counts the call that leaves the state too, so a hold of 5 returns 5. The limit of 1000 turns
    // a state that is not left into a failed comparison instead of an endless loop.
    uint32_t calls_in_state(uint32_t record, uint8_t state)
    {
        uint32_t calls = 0;
        while (record_byte(record, 0x31) == state && calls < 1000) {
            ride(record);
            ++calls;
        }
        return calls;
    }
};

TEST_F(scene_rider_test, a_rider_is_set_up_from_the_tables_by_its_index_colour_and_status)
{
    for (uint32_t i : {0u, 3u, 7u})
        for (uint8_t c : {0, 2}) {
            SCOPED_TRACE(std::to_string(i) + " colour " + std::to_string(c));
            start();
            uint32_t record = put_rider(i, c);
            // Leftover values in 0x13 and 0x32, which the set-up has to clear.
            put_record_byte(record, 0x13, 5);
            put_record_byte(record, 0x32, 1);
            ride(record);
            uint32_t s = status_of(i);
            EXPECT_EQ(record_long(record, 0x4C), 0x008148u);
            EXPECT_EQ(record_byte(record, 0x13), 0);
            // The status comes from a byte table but fills a whole word here, so the high byte
            // must be 0.
            EXPECT_EQ(record_word(record, 0x22), s);
            EXPECT_EQ(record_word(record, 0x7C), rise_of(i));
            EXPECT_EQ(record_byte(record, 0x30), 16);
            EXPECT_EQ(record_word(record, 0x50), x_of(i));
            EXPECT_EQ(record_word(record, 0x54), y_of(i));
            EXPECT_EQ(record_byte(record, 0x32), 0);
            EXPECT_EQ(record_byte(record, 0x31), 2);
            // Colour, draw order, scale and the shown bit 0x80 must reach the part as well as the
            // head.
            for (uint32_t r : {record, record + 0x80}) {
                EXPECT_EQ(record_byte(r, 0x6C), colour_of(c) | colour_bits_of(i));
                EXPECT_EQ(record_byte(r, 0x06), draw_order_of(i));
                EXPECT_EQ(record_byte(r, 0x0F), scale_of(s));
                EXPECT_EQ(record_byte(r, 0x02), 0x81);
            }
        }
}

TEST_F(scene_rider_test, a_rider_rises_16_frames_holds_by_its_colour_descends_16_and_hides)
{
    struct ride_row {
        uint8_t colour;
        uint8_t sequence_step;
        uint32_t hold;
    };
    // In sequence step 1 the hold is 3 whatever the colour; in steps 0 and 2 it comes from the
    // colour. Colour 2 has a hold of 0, which lasts 256 calls because the byte countdown wraps to
    // 255 before it gets back to 0.
    const ride_row rows[] = {{0, 0, 5}, {1, 2, 7}, {0, 1, 3}, {1, 1, 3}, {2, 0, 256}};
    for (const ride_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.colour) + " step " + std::to_string(row.sequence_step));
        start();
        write_work_byte(sequence_step, row.sequence_step);
        uint32_t record = put_rider(4, row.colour);
        ride(record);
        // The flag goes up 4 frames before the rise ends.
        for (uint32_t k = 1; k <= 16; ++k) {
            // Read before the k-th call: the flag is up from k = 13, so the 12th call raised it,
            // as the countdown went from 16 to 4.
            EXPECT_EQ(record_byte(record, 0x32), k >= 13 ? 1 : 0) << k;
            ride(record);
        }
        EXPECT_EQ(record_byte(record, 0x31), 3);
        EXPECT_EQ(record_word(record, 0x7C), 0);
        // Bit 0x04 is put on head and part so that its clearing during the hold can be seen.
        put_record_byte(record, 0x16, 0x04);
        put_record_byte(record + 0x80, 0x16, 0x04);
        EXPECT_EQ(calls_in_state(record, 3), row.hold);
        EXPECT_EQ(record_byte(record, 0x16), 0) << "the animations run";
        EXPECT_EQ(record_byte(record + 0x80, 0x16), 0);
        // The call that ends the hold also loads the descent: rider 4 rose with 0x180 and goes
        // down with 0xFE80, for the same 16 frames.
        EXPECT_EQ(record_word(record, 0x7C), uint16_t(-rise_of(4)));
        EXPECT_EQ(record_byte(record, 0x30), 16);
        for (uint32_t k = 1; k <= 16; ++k) {
            EXPECT_EQ(record_byte(record, 0x32), k >= 13 ? 0 : 1) << k;
            ride(record);
        }
        EXPECT_EQ(record_byte(record, 0x31), 0);
        EXPECT_EQ(record_word(record, 0x7C), 0);
        EXPECT_EQ(record_long(record, 0x4C), 0u);
        EXPECT_EQ(record_byte(record, 0x02), 0x01) << "hidden, still live";
        EXPECT_EQ(record_byte(record + 0x80, 0x02), 0x01);
        // State 0 must leave the record as it is, so the whole image is compared and not just a
        // few bytes.
        record_image idle = record_bytes(record);
        ride(record);
        EXPECT_EQ(record_bytes(record), idle);
    }
}

TEST_F(scene_rider_test, a_rider_started_again_while_out_is_set_up_anew)
{
    start();
    uint32_t record = put_rider(2, 0);
    // One set-up call, 16 of the rise and 3 of the hold's 5 leave the rider in the middle of its
    // hold.
    for (uint32_t k = 0; k < 20; ++k)
        ride(record);
    ASSERT_EQ(record_byte(record, 0x31), 3);
    // A y that is not in the table, to prove that the new set-up loads the position again.
    put_record_word(record, 0x54, 77);
    put_record_byte(record, 0x31, 1);
    put_record_byte(record, 0x27, 3);
    ride(record);
    EXPECT_EQ(record_word(record, 0x54), y_of(2));
    EXPECT_EQ(record_byte(record, 0x6C), colour_of(3) | colour_bits_of(2));
    EXPECT_EQ(record_byte(record, 0x30), 16);
    EXPECT_EQ(record_byte(record, 0x31), 2);
}

TEST_F(scene_rider_test, the_hit_entry_walks_back_an_entry_above_the_descent_hides_and_a_lacking_one_idles)
{
    put_state_table(program, hit_state_table, {{0, 0x007C3C}});
    // State 5 follows the five normal states and gets an entry above the descent's 0x007C0E.
    put_state_table(program, 0x007A7C, {{5, hiding_entry}});
    start();
    uint32_t record = put_rider(1, 0);
    ride(record);
    // The state byte 255 is -1 when signed. ride() would pass 4 * 255 = 0x3FC, so the hit entry is
    // called directly with 0xFFFC, which is 4 * -1.
    put_record_byte(record, 0x31, 255);
    put_record_byte(record, 0x32, 1);
    put_record_byte(record, 0x30, 3);
    scene_horse_rider(0xFFFC, record);
    EXPECT_EQ(record_byte(record, 0x13), 1);
    EXPECT_EQ(record_byte(record, 0x16), 0x40);
    EXPECT_EQ(record_word(record, 0x7C), 0);
    // Hit states count downwards, from 255 to 254, and the countdown is loaded with 16 over the
    // leftover 3.
    EXPECT_EQ(record_byte(record, 0x31), 254);
    EXPECT_EQ(record_byte(record, 0x30), 16);
    EXPECT_EQ(record_byte(record, 0x32), 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{111});

    // Above the descent's entry: hidden at the countdown's end, the y speed
    // kept.
    put_record_byte(record, 0x31, 5);
    put_record_byte(record, 0x30, 2);
    // A speed the code has no reason to produce; finding it unchanged tells this ending from the
    // descent's, which sets the speed to 0.
    put_record_word(record, 0x7C, 0x0123);
    ride(record);
    EXPECT_EQ(record_byte(record, 0x02), 0x81);
    ride(record);
    EXPECT_EQ(record_byte(record, 0x02), 0x01);
    EXPECT_EQ(record_byte(record + 0x80, 0x02), 0x01);
    EXPECT_EQ(record_byte(record, 0x31), 0);
    EXPECT_EQ(record_long(record, 0x4C), 0u);
    EXPECT_EQ(record_word(record, 0x7C), 0x0123);

    // State 6 has no entry in the assets: neither countdown branch runs.
    put_record_byte(record, 0x31, 6);
    // With a countdown of 1, either branch would finish in this very call and change the record,
    // so equal images show that neither ran.
    put_record_byte(record, 0x30, 1);
    record_image before = record_bytes(record);
    ride(record);
    EXPECT_EQ(record_bytes(record), before);
}

TEST_F(scene_rider_test, the_scene_loop_runs_only_records_of_type_0_as_riders)
{
    start();
    uint32_t rider = put_rider(0, 1);
    uint32_t other = put_rider(1, 1);
    // Both records are ready for set-up and differ in type, so only the type can explain why the
    // second stays untouched.
    put_record_byte(other, 0x20, 5);
    record_image before = record_bytes(other);
    run_scene_object_loop();
    EXPECT_EQ(record_byte(rider, 0x31), 2);
    EXPECT_EQ(record_byte(rider, 0x06), draw_order_of(0));
    EXPECT_EQ(record_bytes(other), before);
}

} // namespace
