// The ends of an object: free_multi_part_object clears exactly seven fields
// of each record of the chain, the head alone for a chain length of 0, and
// as command 0x0239FE it ends the object through the loop's placement step.
#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t head = 0x180400;

// The bytes of the seven fields that freeing clears: words +0x00, +0x60,
// +0x22, bytes +0x02, +0x03, +0x06, +0x07.
bool freed_byte(uint32_t offset)
{
    return offset <= 0x03 || offset == 0x06 || offset == 0x07 || offset == 0x22 || offset == 0x23 ||
           offset == 0x60 || offset == 0x61;
}

// Every byte of five records not 0 and different from its neighbours'.
void fill_records()
{
    for (uint32_t k = 0; k < 5; ++k)
        for (uint32_t offset = 0; offset < 128; ++offset)
            put_record_byte(head + 0x80 * k, offset, uint8_t(0x80 | (k << 5) | (offset & 0x1F)) ^ uint8_t(offset >> 5));
}

TEST(object_ends, freeing_clears_the_seven_fields_of_each_record_of_the_chain_and_nothing_else)
{
    struct end_case {
        uint8_t chain;
        uint32_t freed_records;
    };
    for (end_case c : {end_case{3, 3}, end_case{1, 1}, end_case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "chain " << int(c.chain));
        start_type_frames(object_program_data());
        fill_records();
        put_record_byte(head, 0x21, c.chain);
        std::array<record_image, 5> before{};
        for (uint32_t k = 0; k < 5; ++k)
            before[k] = record_bytes(head + 0x80 * k);
        free_multi_part_object(head);
        for (uint32_t k = 0; k < 5; ++k) {
            record_image expected = before[k];
            for (uint32_t offset = 0; offset < 128 && k < c.freed_records; ++offset) {
                if (freed_byte(offset))
                    expected[offset] = 0;
            }
            EXPECT_EQ(record_bytes(head + 0x80 * k), expected) << "record " << k;
        }
    }
}

TEST(object_ends, the_command_ends_the_object_and_the_placement_step_lowers_its_spawn_group)
{
    synthetic_program program = object_program_data();
    put_type_with_command(program, 4, 0x0B0F00, 2, 0x0239FE);
    put_type_with_command(program, 5, 0x0B0F00);
    start_type_frames(program);
    put_type_object(head, 4, 2, 2);
    put_record_byte(head + 0x80, 0x02, 0x80);
    put_record_byte(head, 0x2C, 3);
    write_work_byte(spawn_group_counters + 3, 5);
    put_type_object(head + 0x100, 5); // the next object goes on
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x02), 0);
    EXPECT_EQ(record_byte(head + 0x80, 0x02), 0);
    EXPECT_EQ(record_word(head, 0x22), 0) << "the program index is freed too";
    EXPECT_EQ(read_work_byte(spawn_group_counters + 3), 4);
    EXPECT_EQ(record_byte(head + 0x100, 0x02), 0x80);
    EXPECT_EQ(type_frames.stream_heads, (std::vector<uint32_t>{head, head + 0x100}));
}

} // namespace
