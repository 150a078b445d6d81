// The map priority and collision level of an object's parts, the normal
// priority, the scroll following of sprite words and the streams' restart.
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/tests/object_contacts/contact_test_support.h"

namespace {

// Records lie 0x80 bytes apart. The record beyond comes straight after the three-record chain, so
// a walk that goes one step too far leaves its mark there.
constexpr uint32_t head = walker, middle = walker + 0x80, last = walker + 0x100, beyond = walker + 0x180;
constexpr int16_t head_x = 200, head_y = 100;

struct part_priority_test : contact_test {
    void SetUp() override
    {
        contact_test::SetUp();
        // The base set-up runs first, then the board starts, and only then is the chain written.
        // Tests with several cases repeat the last two steps for each case.
        start();
        place_chain(0x01);
    }
    // A chain of three records, only the middle one taking the map priority,
    // and a fourth record after it; every +0x19 0x7F, +0x03 0xFF, +0x06 0x40.
    void place_chain(uint8_t head_status)
    {
        put_head(head, head_status, 3, 0);
        put_position(head, head_x, head_y);
        // Bit 2 of +0x02 makes a part take the map priority. The record beyond has it too, so only
        // the chain's length of 3 can keep that record unchanged.
        put_record_byte(middle, 0x02, 0x04);
        put_record_byte(last, 0x02, 0x01);
        put_record_byte(beyond, 0x02, 0x04);
        for (uint32_t record : {head, middle, last, beyond}) {
            // With all the priority bits set beforehand, a routine must clear a bit to give its
            // answer, and bits it should leave alone are seen to survive.
            put_record_byte(record, 0x19, 0x7F);
            put_record_byte(record, 0x03, 0xFF);
            put_record_byte(record, 0x06, 0x40);
        }
    }
};

} // namespace

TEST_F(part_priority_test, map_priority_reaches_only_the_parts_that_take_it)
{
    struct priority_case {
        const char* name;
        uint8_t floor;
        bool normal;      // set_parts_priority_normal in place of the map
        uint8_t priority; // the middle record's +0x19 afterwards
    };
    // Bits 6 and 5 of +0x19 hold the priority. From 0x7F, clearing bit 6 gives 0x3F (in front) and
    // clearing bit 5 gives 0x5F (behind). The last case stands on a floor that would give 0x5F, so
    // its 0x3F cannot come from the map.
    const priority_case cases[] = {
        {"in front of the map", floor_code(0), false, 0x3F},
        {"behind the map", floor_behind, false, 0x5F},
        {"no floor: in front", no_floor, false, 0x3F},
        {"normal priority", floor_behind, true, 0x3F},
    };
    for (const priority_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_chain(0x01);
        put_floor(150, 250, head_y, c.floor);
        if (c.normal) {
            set_parts_priority_normal(head);
            EXPECT_TRUE(probe_offsets().empty());
        } else {
            EXPECT_EQ(set_parts_priority_from_map(head, 4, -2), 0xFFFF);
            // One probe serves the whole chain, made with the caller's offsets.
            EXPECT_EQ(probe_offsets(), (std::vector<std::pair<int16_t, int16_t>>{{4, -2}}));
        }
        EXPECT_EQ(record_byte(middle, 0x19), c.priority);
        // Head and last lack bit 2 of +0x02 and keep their priority. This routine leaves the level
        // and group bytes +0x03 and +0x06 alone in these records.
        for (uint32_t record : {head, last, beyond}) {
            EXPECT_EQ(record_byte(record, 0x19), 0x7F);
            EXPECT_EQ(record_byte(record, 0x03), 0xFF);
            EXPECT_EQ(record_byte(record, 0x06), 0x40);
        }
    }
}

TEST_F(part_priority_test, the_priority_entry_takes_its_offsets_first)
{
    put_floor(150, 250, head_y, floor_behind);
    // Same result as set_parts_priority_from_map, but the record comes last in the argument list.
    // Swapped offsets would show in the logged probe.
    EXPECT_EQ(set_parts_priority_entry(-6, 3, head), 0xFFFF);
    EXPECT_EQ(probe_offsets(), (std::vector<std::pair<int16_t, int16_t>>{{-6, 3}}));
    EXPECT_EQ(record_byte(middle, 0x19), 0x5F);
}

TEST_F(part_priority_test, draw_bits_give_every_part_the_level_and_group_of_the_map)
{
    struct draw_case {
        const char* name;
        uint8_t head_status;
        uint8_t floor;
        uint8_t priority; // the middle record's +0x19
        uint8_t levels;   // +0x03 of the three records
        uint8_t group;    // their +0x06
    };
    // Bits 5 and 4 of +0x03 hold the level: from 0xFF, the first level leaves 0xDF, the raised one
    // 0xEF, and the second layer clears both for 0xCF. Status bit 5 (0x21) selects the second
    // layer, which gives group 1 even on a raised floor.
    const draw_case cases[] = {
        {"first level", 0x01, floor_code(0), 0x3F, 0xDF, 0x20},
        {"raised level", 0x01, floor_raised, 0x3F, 0xEF, 8},
        {"behind the map, first level", 0x01, floor_behind, 0x5F, 0xDF, 0x20},
        {"second layer: no level whatever the map", 0x21, floor_raised, 0x3F, 0xCF, 1},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_chain(c.head_status);
        put_floor(150, 250, head_y, c.floor);
        // Stage 0's second layer reads layer A's map words through layer B.
        draw_bits_offsets offsets = c.head_status & 0x20 ? set_parts_draw_bits_entry(0, 0, head)
                                                         : set_parts_draw_bits_from_map(head, 0, 0);
        EXPECT_EQ(offsets.dx, 0xFFFF);
        // The returned pair carries no offsets here: dx is 0xFFFF and dy holds the group that was
        // written to the parts.
        EXPECT_EQ(offsets.dy, c.group);
        EXPECT_EQ(record_byte(middle, 0x19), c.priority);
        // Level and group go to all three records, whereas the priority goes only to the middle
        // one, which has bit 2 of +0x02.
        for (uint32_t record : {head, middle, last}) {
            EXPECT_EQ(record_byte(record, 0x03), c.levels);
            EXPECT_EQ(record_byte(record, 0x06), c.group);
        }
        EXPECT_EQ(record_byte(head, 0x19), 0x7F);
        EXPECT_EQ(record_byte(beyond, 0x03), 0xFF) << "past the chain";
        EXPECT_EQ(record_byte(beyond, 0x06), 0x40);
    }
}

TEST_F(part_priority_test, sprite_words_follow_the_scroll_pair_of_their_layer)
{
    // The first pair is 3 and -2, the second 0x10 and 0x20. The first word of a pair is subtracted
    // from sprite x and the second added to sprite y: 0x1000 - 3 = 0x0FFD and 0x1000 - 2 = 0x0FFE.
    write_work_word(scroll_delta_104110, 3);
    write_work_word(scroll_delta_104112, 0xFFFE);
    write_work_word(scroll_delta_104114, 0x0010);
    write_work_word(scroll_delta_104116, 0x0020);
    struct follow_case {
        const char* name;
        bool part2;
        uint8_t status, status_2, part_status;
        uint16_t sprite_y, sprite_x;
    };
    // Bit 5 selects the second pair, read from +0x02 by the words routine and from +0x03 by the
    // part 2 routine. The two bytes disagree in each case, so reading the wrong one fails. Bit 6
    // in the part's own status (0x41) stops the move.
    const follow_case cases[] = {
        {"words: first pair", false, 0x01, 0x20, 0, 0x0FFE, 0x0FFD},
        {"words: second pair by +0x02", false, 0x21, 0x00, 0, 0x1020, 0x0FF0},
        {"part 2: first pair by +0x03, whatever +0x02", true, 0x21, 0x00, 0x01, 0x0FFE, 0x0FFD},
        {"part 2: second pair by +0x03", true, 0x01, 0x20, 0x01, 0x1020, 0x0FF0},
        {"part 2 dying: not moved", true, 0x01, 0x20, 0x41, 0x1000, 0x1000},
    };
    for (const follow_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_record_byte(head, 0x02, c.status);
        put_record_byte(head, 0x03, c.status_2);
        put_record_byte(last, 0x02, c.part_status);
        put_record_word(last, 0x08, 0x1000);
        put_record_word(last, 0x0C, 0x1000);
        if (c.part2) {
            // Only the head is passed; the routine itself finds the record two places further on.
            part2_follow_scroll(head);
        } else {
            uint16_t delta = follow_scroll_sprite_words(head, last);
            // The result is the x movement as a 16-bit word, 0xFFFD for the first pair and 0xFFF0
            // for the second.
            EXPECT_EQ(delta, uint16_t(-(c.status & 0x20 ? 0x10 : 3)));
        }
        EXPECT_EQ(record_word(last, 0x08), c.sprite_y);
        EXPECT_EQ(record_word(last, 0x0C), c.sprite_x);
    }
}

TEST_F(part_priority_test, streams_resume_in_eleven_records_whatever_the_chain)
{
    // The chain at head has 3 records, yet 11 are resumed, so the count is fixed. The twelfth
    // record guards the end.
    for (uint32_t n = 0; n < 12; ++n)
        put_record_byte(head + 0x80 * n, 0x16, 0x0F);
    resume_streams_of_11_records(head);
    for (uint32_t n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        // Resuming clears bit 2 of +0x16 and keeps the rest: 0x0F becomes 0x0B.
        EXPECT_EQ(record_byte(head + 0x80 * n, 0x16), n < 11 ? 0x0B : 0x0F);
    }
}
