// The riders' steps of the shot states: freeing a chain, the record a shot
// rides on, the stream step, the probes' offsets and marks, the floor and
// the ground.
#include <optional>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/riders/shot_steps.h"
#include "dustmoor/tests/riders_shots/shot_test_support.h"
#include "tests/support/object_data.h"

namespace {

struct shot_steps_test : shot_test {};

// The first shot's +0x21 chains two records, so the third is a guard that must keep its 0x81. The
// owner's count at +0x16 loses one for each freed record: 3 from start(), 1 at the end.
TEST_F(shot_steps_test, freeing_a_chain_clears_each_record_and_counts_the_owners_shots_down)
{
    start();
    for (uint32_t record : {first_shot, second_shot, second_shot + 0x80}) {
        put_shot(record, 3, owner_0, 200, 100);
        put_record_word(record, 0x00, 0x9234);
        put_record_byte(record, 0x03, 0x80);
        put_record_word(record, 0x60, 0x8102);
        put_record_byte(record, 0x06, 0x40);
        put_record_byte(record, 0x07, 0x11);
        put_record_byte(record, 0x22, 3);
        put_record_byte(record, 0x23, 2);
        put_record_byte(record, 0x1A, 6);
    }
    put_record_byte(first_shot, 0x21, 2);
    free_shot_chain(first_shot);
    for (uint32_t record : {first_shot, second_shot}) {
        SCOPED_TRACE(record);
        for (uint32_t offset : {0x00u, 0x01u, 0x02u, 0x03u, 0x06u, 0x07u, 0x22u, 0x60u, 0x61u})
            EXPECT_EQ(record_byte(record, offset), 0) << std::hex << offset;
        EXPECT_EQ(record_byte(record, 0x23), 2) << "the byte after +0x22 stays";
        EXPECT_EQ(record_byte(record, 0x1A), 6);
        EXPECT_EQ(record_byte(record, 0x31), 3);
    }
    EXPECT_EQ(record_byte(second_shot + 0x80, 0x02), 0x81) << "beyond the chain";
    EXPECT_EQ(record_byte(owner_0, 0x16), 1) << "once a record";
}

TEST_F(shot_steps_test, freeing_without_an_owner_or_with_a_chain_of_0)
{
    start();
    // With owner 0 there is no count to take down, so player 1's stays at the 3 from start().
    put_shot(first_shot, 3, 0, 200, 100);
    free_shot_chain(first_shot);
    EXPECT_EQ(record_byte(first_shot, 0x02), 0);
    EXPECT_EQ(record_byte(owner_0, 0x16), 3);

    // A chain count of 0 frees the shot itself (the board's loop would run
    // off the end of sprite RAM).
    put_shot(first_shot, 3, owner_0, 200, 100);
    put_shot(second_shot, 3, owner_0, 200, 100);
    // The count of 0 acts as 1: the owner goes from 3 to 2 and the second shot is untouched.
    put_record_byte(first_shot, 0x21, 0);
    free_shot_chain(first_shot);
    EXPECT_EQ(record_byte(first_shot, 0x02), 0);
    EXPECT_EQ(record_byte(second_shot, 0x02), 0x81);
    EXPECT_EQ(record_byte(owner_0, 0x16), 2);
}

// Status bit 0 without bit 3 picks by kind alone, the owner for 0 and the next record for 1,
// whatever +0x74 says. With bit 3 set or bit 0 clear the lowest flagged record wins, so flags at
// 0x180 and 0x100 give 0x100. The highest offset tried is 0x280, the sixth record of 0x80 bytes.
TEST_F(shot_steps_test, the_record_a_shot_rides_on)
{
    struct row {
        const char* name;
        uint16_t status_word;
        uint8_t kind;
        std::vector<uint32_t> flagged; // records of the block with +0x74 set
        std::optional<uint32_t> found;
    };
    const std::vector<row> rows = {
        {"crouched: the owner", 0x0001, 0, {0x100}, owner_0},
        {"crouched, kind 1: the second record", 0x0001, 1, {}, owner_0 + 0x80},
        {"riding: the first flagged record", 0x0009, 1, {0x180, 0x100}, owner_0 + 0x100},
        {"the owner itself flagged", 0x0000, 0, {0x000, 0x280}, owner_0},
        {"the last record", 0x0008, 0, {0x280}, owner_0 + 0x280},
        {"none", 0x0000, 1, {}, std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start();
        put_record_word(owner_0, 0x22, r.status_word);
        put_record_byte(owner_0, 0x20, r.kind);
        for (uint32_t offset : r.flagged)
            put_record_byte(owner_0 + offset, 0x74, 1);
        const record_search found = skip_rider_part_records(owner_0);
        EXPECT_EQ(found.none, !r.found.has_value());
        if (r.found) {
            EXPECT_EQ(found.record, *r.found);
        }
    }
}

TEST_F(shot_steps_test, the_stream_step_counts_down_and_then_reads_the_next_entry)
{
    start();
    put_shot(first_shot, 0, owner_0, 200, 100);
    // From a count of 2 the first step counts down to 1 and clears the stream control. The second
    // reaches 0 and loads the entry at the pointer: its code, a new count of 3 and a pointer 8
    // bytes further on.
    put_record_byte(first_shot, 0x17, 2);
    put_record_long(first_shot, 0x1C, 0x067752);
    put_record_byte(first_shot, 0x1B, 0x0F);
    step_shot_stream(first_shot);
    EXPECT_EQ(record_byte(first_shot, 0x17), 1);
    EXPECT_EQ(record_byte(first_shot, 0x1B), 0);
    EXPECT_EQ(record_word(first_shot, 0x04), 0);
    step_shot_stream(first_shot);
    EXPECT_EQ(record_word(first_shot, 0x04), shot_stream_code(0x067752));
    EXPECT_EQ(record_byte(first_shot, 0x17), 3);
    EXPECT_EQ(record_long(first_shot, 0x1C), 0x067752u + 8);
    // The end entry: the stream control 0xFF, which the next step clears again.
    put_record_byte(first_shot, 0x17, 1);
    step_shot_stream(first_shot);
    EXPECT_EQ(record_byte(first_shot, 0x1B), 0xFF);
    step_shot_stream(first_shot);
    EXPECT_EQ(record_byte(first_shot, 0x1B), 0);
    // 0 less 1 in a byte: the count goes on past zero after the end entry.
    EXPECT_EQ(record_byte(first_shot, 0x17), 0xFF);
}

TEST_F(shot_steps_test, the_zoom_words_take_the_scale_table_entry_of_the_step)
{
    start();
    put_shot(first_shot, 0, owner_0, 200, 100);
    put_record_byte(first_shot, 0x0F, 37);
    set_shot_zoom_from_step(first_shot);
    EXPECT_EQ(record_word(first_shot, 0x10), 0x40 + 37);
    EXPECT_EQ(record_word(first_shot, 0x14), 0x40 + 37);
}

// The sign of a speed sets the offset, not its size: 4 across and 8 up or down, or 0 for no speed,
// so 0x10 and 0x7FFF both give 4. A miss is stored as answered. Hits ending in 3 come back with
// bits 4 and 5 both set, 0x0113 as 0x0133; the one ending in 2 gains bit 6 and stores its depth of
// -3 at +0x76.
TEST_F(shot_steps_test, the_probe_ahead_looks_along_the_speeds_and_keeps_its_marks)
{
    struct row {
        int16_t vx, vy;
        int16_t dx, dy;
        terrain_probe_result answer;
        uint16_t contact;
        uint16_t height_step;
    };
    const std::vector<row> rows = {
        {0x10, 0x10, 4, 8, probe_answer(false, 0x0801), 0x0801, 0x1111},
        {-1, -0x300, -4, -8, probe_answer(true, 0x0113), 0x0133, 0x1111},
        {0, 0, 0, 0, probe_answer(true, 0x0402, -3), 0x0442, 0xFFFD},
        {0x7FFF, 0, 4, 0, probe_answer(true, 0x0023), 0x0033, 0x1111},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.vx << " " << r.vy);
        start();
        put_shot(first_shot, 0, owner_0, 200, 100);
        put_record_word(first_shot, 0x78, uint16_t(r.vx));
        put_record_word(first_shot, 0x7C, uint16_t(r.vy));
        put_record_word(first_shot, 0x36, 0xFFFF);
        put_record_word(first_shot, 0x76, 0x1111);
        shot_stand_ins.terrain = [&r](int, int16_t, int16_t) { return r.answer; };
        probe_shot_ahead(first_shot);
        // Both offsets share one argument, across in the high half: -4 and -8 make 0xFFFCFFF8.
        const std::vector<logged_call> probe = {
            {"probe_terrain_32", first_shot, uint32_t(uint16_t(r.dx)) << 16 | uint16_t(r.dy)}};
        EXPECT_EQ(call_log.calls, probe);
        EXPECT_EQ(record_word(first_shot, 0x36), r.contact) << "cleared first";
        EXPECT_EQ(record_word(first_shot, 0x76), r.height_step);
    }
}

TEST_F(shot_steps_test, the_probe_below_adds_stage_2s_floor)
{
    struct row {
        uint8_t stage;
        uint16_t floor;
        uint16_t contact;
    };
    // With the shot at y 100 on stage 2, a floor of 100 touches and 99 does not. 0xFFFF touches as
    // well, so the floor is compared as unsigned; read as -1 it would lie below the shot. Stage 1
    // takes no notice of the floor.
    for (const row& r : std::vector<row>{{2, 100, 0x40}, {2, 0xFFFF, 0x40}, {2, 99, 0}, {1, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << int(r.stage) << " " << r.floor);
        start();
        write_work_byte(stage_number, r.stage);
        put_shot(first_shot, 0, owner_0, 200, 100);
        put_record_word(first_shot, 0x62, r.floor);
        put_record_word(first_shot, 0x36, 0x0080);
        probe_shot_below(first_shot);
        EXPECT_EQ(record_word(first_shot, 0x36), r.contact);
    }
}

TEST_F(shot_steps_test, landing_needs_state_0_and_a_falling_shot)
{
    // Each row breaks one condition: 0xFF00 is a falling speed but in state 1, while 0 and 0x100
    // in state 0 are not falling. The terrain answers with ground, so a probe could have led to a
    // landing.
    for (const auto& [state, vy] : std::vector<std::pair<uint8_t, uint16_t>>{{1, 0xFF00}, {0, 0}, {0, 0x100}}) {
        SCOPED_TRACE(testing::Message() << int(state) << " " << vy);
        start();
        put_shot(first_shot, state, owner_0, 200, 100);
        put_record_word(first_shot, 0x7C, vy);
        shot_stand_ins.terrain = [](int, int16_t, int16_t) { return probe_answer(true, 3); };
        land_shot_on_ground(first_shot);
        EXPECT_TRUE(call_log.calls.empty()) << "no probe, no sound";
        EXPECT_EQ(record_byte(first_shot, 0x31), state);
    }
}

TEST_F(shot_steps_test, a_shot_is_not_hit_while_bit_0_of_its_contact_is_clear)
{
    start();
    put_shot(first_shot, 0, owner_0, 200, 100);
    // 0x80 and 0xFE have other bits set and are still not hit, while 0x01 is a hit without bit 7.
    for (const auto& [value, not_hit] : std::vector<std::pair<uint8_t, bool>>{{0x80, true}, {0x81, false}, {0x01, false}, {0xFE, true}}) {
        put_record_byte(first_shot, 0x60, value);
        EXPECT_EQ(is_not_hit(first_shot), not_hit) << int(value);
    }
}

} // namespace
