// The stream operations, one row each, called as a part stream calls them:
// the third record of an object runs a command entry with the operation and
// its operands, then a display entry of frame 9, which shows only when the
// operands were consumed as they should be.
#include "dustmoor/objects/stream_operations.h"

#include <functional>
#include <string>

#include "dustmoor/objects/part_streams.h"
#include "dustmoor/tests/object_animation/animation_fixture.h"

namespace {

constexpr uint32_t head = 0x180000;
constexpr uint32_t first_part = head + 0x80;
constexpr uint32_t record = head + 0x100; // the record whose stream calls the operation
// The regions must not overlap: sixteen pointers of four bytes take 0x40 bytes from stream_table,
// well short of list at +0x100, and the 0x50 frame pointers take 0x140 of the 0x1000 bytes before
// descriptions.
constexpr uint32_t stream_table = 0x0A0000;
constexpr uint32_t frames = 0x0A1000;
constexpr uint32_t descriptions = 0x0A2000;
constexpr uint32_t list = 0x0A0100;
constexpr uint32_t still_streams = 0x0A0200;
constexpr uint32_t operation_stream = 0x0A0400;
constexpr uint32_t follow_table = 0x0A0600;
constexpr uint8_t shown_after = 9;

// One row of the tests. run_case calls set_up once the standard object is in place, so a row may
// overwrite its defaults, and calls check after the streams have run.
struct operation_case {
    std::string name;
    uint32_t routine;
    std::vector<uint8_t> operands;
    // The empty lambdas let run_case call both functions without a test; calling an empty
    // std::function would throw std::bad_function_call.
    std::function<void()> set_up = [] {};
    std::function<void()> check = [] {};
    uint8_t first_part_frame = 0;
    // False for an operation that leaves its own stream, as the display entry after the operands
    // is then not reached.
    bool shows_the_next_entry = true;
};

struct stream_operation_test : animation_test {
    // Rebuilds the program and the fixture for each row, so that no row sees what an earlier one
    // wrote. The program data is complete before start() and the records are written after it;
    // then come set_up, one call of run_part_streams and the checks.
    void run_case(const operation_case& c)
    {
        SCOPED_TRACE(c.name);
        program = object_program_data();
        animation_test::SetUp();
        put_long(program, stream_table - 4, frames);
        // Each of the sixteen poses leads to the same list, so rows that set the head's pose to 3,
        // 10 or 11 still run the same three streams.
        for (uint32_t pose = 0; pose < 16; ++pose)
            put_long(program, stream_table + 4 * pose, list);
        // 0x50 frames take in 0x4F, the highest that a row shows. The code 0x1000 + f tells them
        // apart once laid out: frame 0x41 gives 0x1041.
        for (uint32_t f = 0; f < 0x50; ++f) {
            put_long(program, frames + 4 * f, descriptions + 0x10 * f);
            sub_frame s;
            s.code = uint16_t(0x1000 + f);
            put_inline_frame(program, descriptions + 0x10 * f, 0, {s});
        }
        put_frame_angle_step(program, 1, 0, 8);
        // A display entry is two bytes, so still_streams + 2 is the second one: the head shows
        // frame 0, the first part c.first_part_frame, and the third record runs the operation.
        put_pose_list(program, list, {still_streams, still_streams + 2, operation_stream});
        put_bytes(program, still_streams, join({display_entry(255, 0), display_entry(255, c.first_part_frame)}));
        // Two bytes of command, four of routine address, the operands, then two of display entry:
        // with two operands the stream ends at operation_stream + 10, the address expected below.
        put_bytes(program, operation_stream,
                  join({command_entry(0x20, {long_bytes(c.routine), c.operands}), display_entry(1, shown_after)}));
        // The table of 0x01382E: entries (duration, frame), one before it.
        put_bytes(program, follow_table - 2, {0x09, 0x4F, 0x03, 0x41, 0x04, 0x42});
        // The indices are the operands that the rows pass as signed words: 0x0002 and 0xFFFF for
        // these pairs, 0x0001 and 0xFFFE for the single words after them. The negative ones lie in
        // front of the table.
        put_word_pair(program, 2, 0x1111, 0x2222);
        put_word_pair(program, -1, 0x3333, 0x4444);
        put_word_023d54(program, 1, 0x5151);
        put_word_023d54(program, -2, 0x5252);
        start();
        put_head(head, 0x01, 3, 1);
        put_record_long(head, 0x4C, stream_table);
        // The marker 0x5555 in the seven records after the head makes a write to a wrong record
        // show. The head's own word at +0x5C is left to the row's set_up.
        for (uint32_t r = 1; r < 8; ++r) {
            put_record_byte(head + 0x80 * r, 0x02, 0x01);
            put_record_word(head + 0x80 * r, 0x5C, 0x5555);
        }
        c.set_up();
        run_part_streams(head);
        if (c.shows_the_next_entry) {
            // The interpreter reads on from where the operation left the stream. With a byte too
            // few or too many taken, it would read an operand as an entry or miss the display
            // entry, and the frame or the address would come out wrong.
            EXPECT_EQ(record_byte(record, 0x1A), shown_after) << "the operands were consumed";
            EXPECT_EQ(record_long(record, 0x1C), operation_stream + 8 + c.operands.size());
        }
        c.check();
        // a7 is the 68000's stack pointer. It must be back where it began, so no operation may
        // leave anything on the stack or take too much off it.
        EXPECT_EQ(register_file.a7, test_stack);
    }
};

// Value k is compared with record k, the head being record 0. Records past the end of the list are
// not looked at.
void expect_5c(std::initializer_list<uint16_t> values)
{
    uint32_t r = head;
    for (uint16_t v : values) {
        EXPECT_EQ(record_word(r, 0x5C), v) << std::hex << r;
        r += 0x80;
    }
}

TEST_F(stream_operation_test, operations_of_the_interpreter)
{
    // Operands stand as bytes in stream order, high byte first: for 0x013688, {0xFF, 0x40} is one
    // word of which only the low byte reaches the flags.
    const operation_case cases[] = {
        {"0x013652 frees the head", 0x013652, {},
         [] {
             put_record_word(head, 0x00, 0xFFFF);
             put_record_word(head, 0x60, 0xFFFF);
             put_record_byte(head, 0x06, 0x10);
             put_record_byte(head, 0x03, 0x80);
             put_record_word(head, 0x22, 0x0007);
         },
         [] {
             EXPECT_EQ(record_word(head, 0x60), 0);
             EXPECT_EQ(record_byte(head, 0x02), 0);
             EXPECT_EQ(record_byte(head, 0x03), 0);
             EXPECT_EQ(record_byte(head, 0x06), 0);
             EXPECT_EQ(record_byte(head, 0x07), 0);
             EXPECT_EQ(record_word(head, 0x22), 0x0007) << "the program stays";
         }},
        {"0x013668 zooms from the scale table", 0x013668, {0x10, 0x30}, [] {},
         [] {
             EXPECT_EQ(record_word(record, 0x14), synthetic_scale(0x10));
             EXPECT_EQ(record_word(record, 0x10), synthetic_scale(0x30));
         }},
        {"0x013688 sets stream flags", 0x013688, {0xFF, 0x40}, [] {},
         [] { EXPECT_EQ(record_byte(record, 0x16), 0x48); }},
        {"0x013690 clears stream flags", 0x013690, {0x00, 0x08}, [] {},
         [] { EXPECT_EQ(record_byte(record, 0x16), 0x00); }},
        {"0x01369A", 0x01369A, {}, [] { put_record_byte(record, 0x60, 0x01); },
         [] { EXPECT_EQ(record_byte(record, 0x60), 0xC1); }},
        {"0x0136A2", 0x0136A2, {}, [] { put_record_byte(record, 0x60, 0xFF); },
         [] { EXPECT_EQ(record_byte(record, 0x60), 0x3F); }},
        {"0x0136AA", 0x0136AA, {}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x60), 0x80); }},
        {"0x0136B2", 0x0136B2, {}, [] { put_record_byte(record, 0x60, 0xFF); },
         [] { EXPECT_EQ(record_byte(record, 0x60), 0x7F); }},
        {"0x0136BA", 0x0136BA, {}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x60), 0x40); }},
        {"0x0136C2", 0x0136C2, {}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x02), 0x41); }},
        {"0x0136CA", 0x0136CA, {}, [] { put_record_byte(record, 0x02, 0xFF); },
         [] { EXPECT_EQ(record_byte(record, 0x02), 0xBF); }},
        {"0x0136D2", 0x0136D2, {}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x16), 0x88); }},
        {"0x0136DA keeps the zoom index", 0x0136DA, {}, [] { put_record_byte(record, 0x0F, 0x11); },
         [] {
             // The byte at +0x16 already holds 0x08 when an operation runs, so setting 0x40 gives
             // 0x48 here, setting 0x80 gives 0x88 in the row for 0x0136D2, and clearing 0x08 gives
             // 0 in the one for 0x013690.
             EXPECT_EQ(record_byte(record, 0x16), 0x48);
             EXPECT_EQ(record_byte(record, 0x0F), 0x11);
         }},
        {"0x0136E2 moves the head", 0x0136E2, {0xFE, 0x03},
         [] {
             // The position has its whole part in the high word, and the operands are signed bytes
             // added to that: 100 - 2 = 98 (0x62) and 50 + 3 = 53 (0x35).
             put_record_long(head, 0x50, 0x00640000);
             put_record_long(head, 0x54, 0x00320000);
         },
         [] {
             EXPECT_EQ(record_long(head, 0x50), 0x00620000u);
             EXPECT_EQ(record_long(head, 0x54), 0x00350000u);
         }},
        {"0x0136F4 moves the sprite", 0x0136F4, {0x05, 0xF0},
         [] {
             // Signed bytes again: 100 + 5 = 105, and 0xF0 is -16, so 10 - 16 = -6.
             put_record_word(record, 0x0C, 100);
             put_record_word(record, 0x08, 10);
         },
         [] {
             EXPECT_EQ(record_word(record, 0x0C), 105);
             EXPECT_EQ(record_word(record, 0x08), uint16_t(-6));
         }},
        {"0x013706 queues a sound", 0x013706, {0x12, 0x34}, [] {},
         [] { EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0x34}); }},
        {"0x013714 queues a sound and skips four bytes", 0x013714, {0x00, 0x35, 1, 2, 3, 4}, [] {},
         [] { EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0x35}); }},
        {"0x01372A", 0x01372A, {0x00, 0x02}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x18), 0x02); }},
        {"0x013732", 0x013732, {0x00, 0x20}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x06), 0x20); }},
        {"0x01373A", 0x01373A, {}, [] {}, [] { EXPECT_EQ(record_byte(record, 0x03), 0x80); }},
        {"0x013742", 0x013742, {}, [] { put_record_byte(record, 0x03, 0xFF); },
         [] { EXPECT_EQ(record_byte(record, 0x03), 0x7F); }},
        {"0x013818 clears +0x5C of the head and the records at +0x300 to +0x480", 0x013818, {},
         [] { put_record_word(head, 0x5C, 0x5555); },
         [] { expect_5c({0, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0, 0}); }},
        {"an unknown address consumes no operands", 0x012346, {}, [] {}, [] {}},
    };
    for (const operation_case& c : cases)
        run_case(c);
}

TEST_F(stream_operation_test, operations_of_their_own)
{
    // p is captured by value because the returned lambda runs after this call has ended. The head
    // gets the 0x5555 marker too, so that the rows for 0x023D3C can show its word left alone.
    auto set_head_pose = [](uint8_t p) { return [p] { put_record_byte(head, 0x13, p); put_record_word(head, 0x5C, 0x5555); }; };
    // The head's pose decides which word of the pair the later records take. 0x01374A gives
    // records 3 and 4 the second word at poses 0 and 3 but the first at 11; 0x0137C4 gives records
    // 7 to 9 the first word at pose 10 and the second at 11.
    const operation_case cases[] = {
        {"0x01374A with pose 11: the first word everywhere", 0x01374A, {0x00, 0x02}, set_head_pose(11),
         [] { expect_5c({0x1111, 0x5555, 0x1111, 0x1111, 0x1111}); }},
        {"0x01374A with pose 3: the second word in the last two", 0x01374A, {0x00, 0x02}, set_head_pose(3),
         [] { expect_5c({0x1111, 0x5555, 0x1111, 0x2222, 0x2222}); }},
        {"0x01374A with entry -1: below the table", 0x01374A, {0xFF, 0xFF}, set_head_pose(0),
         [] { expect_5c({0x3333, 0x5555, 0x3333, 0x4444, 0x4444}); }},
        {"0x0137C4 with pose 10", 0x0137C4, {0x00, 0x02}, set_head_pose(10),
         [] { expect_5c({0x1111, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x1111, 0x1111, 0x1111, 0x1111}); }},
        {"0x0137C4 with pose 11", 0x0137C4, {0x00, 0x02}, set_head_pose(11),
         [] { expect_5c({0x1111, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x1111, 0x2222, 0x2222, 0x2222}); }},
        {"0x023D3C", 0x023D3C, {0x00, 0x01}, set_head_pose(0),
         [] { expect_5c({0x5555, 0x5151, 0x5151, 0x5555}); }},
        {"0x023D3C with entry -2", 0x023D3C, {0xFF, 0xFE}, set_head_pose(0),
         [] { expect_5c({0x5555, 0x5252, 0x5252, 0x5555}); }},
        {"0x023DB0 clears the facing and raises the override, wrapping", 0x023DB0, {},
         [] {
             // The override rises by 2 within a byte: 0xFF + 2 = 0x101, of which 0x01 stays.
             // 0x023DB4 goes up by the same step and 0x023DBA down by it, from 0x01 to 0xFF.
             put_record_byte(head, 0x2B, 1);
             put_record_byte(record, 0x6C, 0xFF);
         },
         [] {
             EXPECT_EQ(record_byte(head, 0x2B), 0);
             EXPECT_EQ(record_byte(record, 0x6C), 0x01);
         }},
        {"0x023DB4", 0x023DB4, {}, [] { put_record_byte(record, 0x6C, 0x10); },
         [] { EXPECT_EQ(record_byte(record, 0x6C), 0x12); }},
        {"0x023DBA wraps below 0", 0x023DBA, {}, [] { put_record_byte(record, 0x6C, 0x01); },
         [] { EXPECT_EQ(record_byte(record, 0x6C), 0xFF); }},
        {"0x0247FA starts the script 0x024810", 0x0247FA, {}, [] {},
         [] { EXPECT_EQ(script_stand_in.calls, (std::vector<script_call>{{head, 0x024810}})); }},
        {"0x02B314 starts the script 0x02B32A", 0x02B314, {}, [] {},
         [] { EXPECT_EQ(script_stand_in.calls, (std::vector<script_call>{{head, 0x02B32A}})); }},
        {"0x025A44", 0x025A44, {}, [] { put_record_byte(head, 0x43, 0x0E); },
         [] { EXPECT_EQ(record_byte(record, 0x6C), 0x0E); }},
        {"0x025A4C", 0x025A4C, {}, [] { put_record_byte(record, 0x6C, 0x0E); },
         [] {
             EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{20});
             EXPECT_EQ(record_byte(record, 0x6C), 0);
         }},
        {"0x025A5A", 0x025A5A, {}, [] { put_record_byte(record, 0x6C, 0x0E); },
         [] { EXPECT_EQ(record_byte(record, 0x6C), 0); }},
        {"0x0260DC", 0x0260DC, {}, [] { put_record_byte(record, 0x60, 0xFF); },
         [] { EXPECT_EQ(record_byte(record, 0x60), 0x7F); }},
        {"0x026908 turns the head and gives both parts its angle", 0x026908, {},
         [] {
             // Four different angles tell a copied one from one left alone: the head's 0x50 plus
             // 0x80 is 0xD0, records 1 and 2 take that, and record 3 keeps 0x30.
             put_record_byte(head, 0x26, 0x50);
             put_record_byte(head + 0x80, 0x26, 0x10);
             put_record_byte(head + 0x100, 0x26, 0x20);
             put_record_byte(head + 0x180, 0x26, 0x30);
         },
         [] {
             EXPECT_EQ(record_byte(head, 0x26), 0xD0);
             EXPECT_EQ(record_byte(head + 0x80, 0x26), 0xD0);
             EXPECT_EQ(record_byte(head + 0x100, 0x26), 0xD0);
             EXPECT_EQ(record_byte(head + 0x180, 0x26), 0x30);
         }},
        {"0x028506 places the record at the head", 0x028506, {},
         [] {
             // With the head at 100 and 50, the record lands at 100 + 20 = 120 and 50 - 1 = 49,
             // the latter written at +0x54 as well. 0xC1 turning into 0x81 shows bit 6 cleared.
             put_record_long(head, 0x50, 0x00640000);
             put_record_long(head, 0x54, 0x00320000);
             put_record_byte(record, 0x02, 0xC1);
         },
         [] {
             EXPECT_EQ(record_word(record, 0x0C), 120);
             EXPECT_EQ(record_word(record, 0x08), 49);
             EXPECT_EQ(record_word(record, 0x54), 49);
             EXPECT_EQ(record_byte(record, 0x02), 0x81);
         }},
        {"0x028580 at angle 104", 0x028580, {},
         [] {
             // These four rows hold both edges of the range: angles 104 to 151 give 16, while 103
             // and 152, just outside, give the head's own byte, 2.
             put_record_byte(record, 0x26, 104);
             put_record_byte(head, 0x06, 2);
         },
         [] { EXPECT_EQ(record_byte(record, 0x06), 16); }},
        {"0x028580 at angle 151", 0x028580, {},
         [] {
             put_record_byte(record, 0x26, 151);
             put_record_byte(head, 0x06, 2);
         },
         [] { EXPECT_EQ(record_byte(record, 0x06), 16); }},
        {"0x028580 at angle 103", 0x028580, {},
         [] {
             put_record_byte(record, 0x26, 103);
             put_record_byte(head, 0x06, 2);
         },
         [] { EXPECT_EQ(record_byte(record, 0x06), 2); }},
        {"0x028580 at angle 152", 0x028580, {},
         [] {
             put_record_byte(record, 0x26, 152);
             put_record_byte(head, 0x06, 2);
         },
         [] { EXPECT_EQ(record_byte(record, 0x06), 2); }},
        {"0x02859A", 0x02859A, {}, [] { put_record_byte(head, 0x06, 8); },
         [] { EXPECT_EQ(record_byte(record, 0x06), 8); }},
        {"0x028BD6 keeps bits 0-4 of the head's override in four records", 0x028BD6, {},
         [] {
             // 0xFF & 0x1F is 0x1F, and with 0x20 set that makes 0x3F. The fifth record, at
             // +0x200, holds 0x01 to show that the loop ends at the fourth.
             put_record_byte(head, 0x6C, 0xFF);
             put_record_byte(head + 0x200, 0x6C, 0x01);
         },
         [] {
             for (uint32_t r = head; r < head + 0x200; r += 0x80) {
                 EXPECT_EQ(record_byte(r, 0x6C), 0x3F);
                 EXPECT_EQ(record_byte(r, 0x06), 16);
             }
             EXPECT_EQ(record_byte(head + 0x200, 0x6C), 0x01);
         }},
        {"0x028BD0 raises the head first", 0x028BD0, {},
         [] {
             // The whole part drops by 17, 16 - 17 = -1, and the work of 0x028BD6 follows: 0xC4 &
             // 0x1F = 0x04, and with 0x20 set 0x24.
             put_record_long(head, 0x54, 0x00100000);
             put_record_byte(head, 0x6C, 0xC4);
         },
         [] {
             EXPECT_EQ(record_long(head, 0x54), 0xFFFF0000u);
             EXPECT_EQ(record_byte(head + 0x180, 0x6C), 0x24);
         }},
    };
    for (const operation_case& c : cases)
        run_case(c);
}

// The operand of 0x01382E is a table address T, and the entry shown is the one at T + 2 * (frame -
// 8), frame being the first part's. Frame 9 picks T + 2, which shows 0x42, and the stream then
// stands just past it at T + 4.
TEST_F(stream_operation_test, the_third_record_follows_the_first_part_frame_and_ends_its_step)
{
    struct row {
        uint8_t first_part_frame;
        uint8_t frame;
        uint32_t address;
    };
    const row rows[] = {
        {8, 0x41, follow_table + 2},
        {9, 0x42, follow_table + 4},
        {7, 0x4F, follow_table}, // quirk kept: below frame 8 the entry lies before T
    };
    for (const row& r : rows) {
        operation_case c{"0x01382E from frame " + std::to_string(r.first_part_frame), 0x01382E,
                         long_bytes(follow_table), [] {},
                         [r] {
                             EXPECT_EQ(record_byte(record, 0x1A), r.frame);
                             // Not the duration in the table, 3, 4 or 9, but the 255 of the first
                             // part's still stream.
                             EXPECT_EQ(record_byte(record, 0x17), 255) << "the first part's countdown";
                             EXPECT_EQ(record_long(record, 0x1C), r.address);
                             // The new frame's code is in place after the same call, so the frame
                             // does not wait for a later step to be laid out.
                             EXPECT_EQ(record_word(record, 0x04), 0x1000 + r.frame) << "laid out";
                         },
                         r.first_part_frame, false};
        run_case(c);
    }
}

} // namespace
