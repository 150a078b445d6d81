// A part chain whose length byte (+0x21) is 0: every loop over a chain takes
// the head alone, reads nothing past it, and the first such chain is logged.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/part_streams.h"
#include "dustmoor/objects/set_piece_commands.h"
#include "dustmoor/objects/small_commands.h"
#include "dustmoor/riders/shot_steps.h"
#include "runtime/src/game_program/program_tables.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data.h"

namespace {

using namespace object_field;

// The last record of sprite RAM: a loop that ran on past the head would leave
// the area and stop the program.
constexpr uint32_t last_record = 0x183F80;
constexpr uint32_t operands = 0x020000; // program data of the one command case

struct part_chain_test : ::testing::Test {
    void SetUp() override
    {
        synthetic_program program = object_program_data();
        // The second and third bytes, 0x48 and 0x20, are the values that the
        // set_angle_mode_and_speed_029166 case looks for in the head's angle and draw_layer, so a
        // change here has to be made there too.
        put_bytes(program, operands, {0x00, 0x48, 0x20, 0x05, 0x01, 0x00});
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        // The flag outlives a single test, so it is lowered here. Otherwise a chain met in an
        // earlier test could already have used up the one message that the logging test expects.
        empty_chain_reported = false;
    }
};

// One loop under test: set_up gives the head a starting state, run calls the loop, and head_done
// tells whether the head got its change. A loop that takes no record at all therefore fails as
// well.
struct chain_case {
    const char* loop;
    void (*set_up)(uint32_t head);
    void (*run)(uint32_t head);
    bool (*head_done)(uint32_t head);
};

// The members are plain function pointers, so none of these lambdas may capture; the head comes in
// as an argument. Each expected value differs from the starting one: stream_flags 0xFF must become
// 0xFB, for example, which loses bit 2 alone.
const chain_case cases[] = {
    {"place_object_parts",
     [](uint32_t head) {
         set_object_byte(head, status, 0x80);
         set_object_word(head, box_offset_x, 5);
     },
     [](uint32_t head) { EXPECT_EQ(place_object_parts(head), head + object_record_size); },
     [](uint32_t head) { return object_word(head, box_x) == uint16_t(object_word(head, x) + 5); }},
    {"flash_part_chain_colour", [](uint32_t head) { set_object_byte(head, sprite_attributes + 1, 0x40); },
     [](uint32_t head) { flash_part_chain_colour(head); },
     [](uint32_t head) { return object_byte(head, held_colour) == 0x40; }},
    {"clear_chain_anim_ended_04588c", [](uint32_t head) { set_object_byte(head, stream_flags, 0xFF); },
     [](uint32_t head) { clear_chain_anim_ended_04588c(head, operands); },
     [](uint32_t head) { return object_byte(head, stream_flags) == 0xFB; }},
    {"resume_part_streams", [](uint32_t head) { set_object_byte(head, stream_flags, 0x04); },
     [](uint32_t head) { resume_part_streams(head); },
     [](uint32_t head) { return object_byte(head, stream_flags) == 0; }},
    {"set_parts_priority_normal",
     [](uint32_t head) {
         set_object_byte(head, status, 0x04);
         set_object_byte(head, sprite_attributes + 1, 0x40);
     },
     [](uint32_t head) { set_parts_priority_normal(head); },
     [](uint32_t head) { return object_byte(head, sprite_attributes + 1) == 0x20; }},
    {"set_angle_mode_and_speed_029166", [](uint32_t) {},
     [](uint32_t head) { set_angle_mode_and_speed_029166(head, operands); },
     [](uint32_t head) { return object_byte(head, angle) == 0x48 && object_byte(head, draw_layer) == 0x20; }},
    {"free_shot_chain", [](uint32_t head) { set_object_byte(head, status, 0x81); },
     [](uint32_t head) { free_shot_chain(head); }, [](uint32_t head) { return object_byte(head, status) == 0; }},
};

TEST_F(part_chain_test, a_chain_of_length_0_is_its_head_alone_in_every_loop)
{
    for (const chain_case& c : cases) {
        start_board_for_routines();
        clear_object_record(last_record);
        c.set_up(last_record);
        // Written after set_up, so that no case can replace the length of 0 under test.
        set_object_byte(last_record, chain_length, 0);
        // The empty chain is logged during the first case; capturing and dropping the text keeps
        // it out of the test output.
        testing::internal::CaptureStderr();
        c.run(last_record);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(c.head_done(last_record)) << c.loop;
        // The loops have to cope with the 0 without storing a corrected length in the record.
        EXPECT_EQ(object_byte(last_record, chain_length), 0) << c.loop;
    }
}

TEST_F(part_chain_test, the_records_after_the_head_are_left_alone)
{
    const uint32_t head = 0x181000, next = head + object_record_size;
    for (const chain_case& c : cases) {
        start_board_for_routines();
        clear_object_record(head);
        // The neighbour is filled with 0xA5, so a loop that clears, sets or adds to one of its
        // bytes leaves a visible change.
        for (uint32_t k = 0; k < object_record_size; ++k)
            *sprite_ram_pointer(next + k, 1) = 0xA5;
        c.set_up(head);
        set_object_byte(head, chain_length, 0);
        testing::internal::CaptureStderr();
        c.run(head);
        testing::internal::GetCapturedStderr();
        // The ASSERT leaves the whole test at the first changed byte, so the cases after a failing
        // one do not run.
        for (uint32_t k = 0; k < object_record_size; ++k)
            ASSERT_EQ(*sprite_ram_pointer(next + k, 1), 0xA5) << c.loop << " +" << k;
    }
}

TEST_F(part_chain_test, the_first_empty_chain_is_logged_and_later_ones_are_not)
{
    clear_object_record(last_record);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chain_records(last_record), 1u);
    EXPECT_EQ(chain_records(last_record), 1u);
    set_object_byte(last_record, chain_length, 3);
    EXPECT_EQ(chain_records(last_record), 3u);
    // 0xFF must count as 255 records: the length byte is unsigned, and 0 is the one value here
    // that is replaced.
    set_object_byte(last_record, chain_length, 0xFF);
    EXPECT_EQ(chain_records(last_record), 255u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Objects: the part chain of the object at 183F80 has length 0; its head alone is taken\n");
}

} // namespace
