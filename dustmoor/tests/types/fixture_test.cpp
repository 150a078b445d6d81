// The type-frame fixture itself: what it lays into the program data reads
// back through the runtime's readers, its frames run the real object loop
// with the stream stand-in's marks, and a record address of 0 taken from a
// special-object pointer stops the program as the runtime's report says.
#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/bus_write_log.h"
#include "tests/support/child_process.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/type_frames.h"

namespace {

constexpr uint32_t head = 0x180400;
constexpr uint32_t state_table = 0x0B0010;
constexpr uint32_t part_list = 0x0B0100;
// A type whose routine is none of the known ones: the loop runs it as nothing.
constexpr uint32_t unknown_routine = 0x0B0F00;

TEST(type_frame_fixture, state_tables_and_part_lists_read_back_through_the_runtime)
{
    synthetic_program program = object_program_data();
    put_state_table(program, state_table, {{0, 0x02AA00}, {1, 0x02AA10}, {-1, 0x02AAF0}, {-3, 0x02AAF8}});
    uint32_t hit_points = put_part_list(program, part_list,
                                        {{0x8040, 0x00C0, 0x0010, 0x21, 0x00}, {0x0001, 0x0040, 0x0020, 0x32, 0x7F}},
                                        {100, 200, 300, 400});
    start_type_frames(program);
    EXPECT_EQ(m68k_read_long(state_table), 0x02AA00u);
    EXPECT_EQ(m68k_read_long(state_table + 4), 0x02AA10u);
    EXPECT_EQ(m68k_read_long(state_table - 4), 0x02AAF0u) << "the kill mark below the base";
    const uint8_t* low = m68k_byte_pointer(state_table - 12);
    EXPECT_EQ(*low, 0x00);
    EXPECT_EQ(*m68k_byte_pointer(state_table - 9), 0xF8);
    ASSERT_EQ(hit_points, part_list + 16);
    const uint8_t* item = m68k_read_record(part_list + 8, 8); // reversed: host byte k = 68000 byte 7 - k
    EXPECT_EQ(item[7], 0x00);
    EXPECT_EQ(item[6], 0x01);
    EXPECT_EQ(item[2], 0x20);
    EXPECT_EQ(item[1], 0x32);
    EXPECT_EQ(item[0], 0x7F);
    EXPECT_EQ(m68k_read_word(hit_points + 6), 400);
}

TEST(type_frame_fixture, frames_run_the_loop_count_vblank_and_mark_animation_ends_on_the_chosen_records)
{
    synthetic_program program = object_program_data();
    put_type_with_command(program, 5, unknown_routine);
    start_type_frames(program);
    put_type_object(head, 5, 2);
    put_record_word(head, 0x78, 0x0200); // two pixels a frame
    end_animation_at(head + 0x80, 2);
    end_animation_at(head + 0x100, 1); // outside the chain: never marked
    uint16_t vblank = read_work_word(vblank_count);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head + 0x80, 0x16), 0);
    run_type_frames(2);
    EXPECT_EQ(type_frames.frame, 3u);
    EXPECT_EQ(read_work_word(vblank_count), uint16_t(vblank + 3));
    EXPECT_EQ(record_byte(head + 0x80, 0x16), 0x04);
    EXPECT_EQ(record_byte(head, 0x16), 0);
    EXPECT_EQ(record_byte(head + 0x100, 0x16), 0);
    EXPECT_EQ(type_frames.stream_heads, (std::vector<uint32_t>{head, head, head}));
    EXPECT_EQ(int16_t(record_word(head, 0x50)), 106) << "the real motion step ran";
}

TEST(type_frame_fixture, a_one_step_program_runs_its_command_with_its_operands_and_then_stops)
{
    // 0x0458BA starts the pose of its operand word and advances; the second
    // step word stops the program.
    synthetic_program program = object_program_data();
    put_type_with_command(program, 6, unknown_routine, 3, 0x0458BA, {0x00, 0x1D});
    start_type_frames(program);
    put_type_object(head, 6, 1, 3);
    put_record_byte(head, 0x16, 0x04);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x13), 29);
    EXPECT_EQ(record_byte(head, 0x16), 0);
    EXPECT_EQ(record_byte(head, 0x71), 1);
    put_record_byte(head, 0x13, 7);
    run_type_frames(1);
    EXPECT_EQ(record_byte(head, 0x13), 7) << "the stop word holds the program";
}

TEST(type_frame_fixture, the_bus_log_keeps_the_writes_of_its_ranges)
{
    start_type_frames(object_program_data());
    start_bus_write_log({{0x5C0700, 0x5C0720}});
    bus_write_word(0x5C0712, 0x0C0C, 0x00FF);
    bus_write_word(0x140000, 0x7FFF, 0xFFFF);
    stop_bus_write_log();
    bus_write_word(0x5C0714, 0x3636, 0x00FF);
    EXPECT_EQ(bus_writes(), (std::vector<bus_write>{{0x5C0712, 0x0C0C, 0x00FF}}));
}

TEST(type_frame_fixture, a_record_address_of_zero_from_the_special_object_pointer_stops)
{
    start_type_frames(object_program_data());
    child_result result = run_in_child([] {
        uint32_t special = read_work_long(script_pointer_106158);
        set_object_byte(special, object_field::type_state, 2);
    });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_NE(result.error_text.find("68000 stopped"), std::string::npos) << result.error_text;
}

} // namespace
