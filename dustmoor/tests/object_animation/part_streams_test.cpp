// The part streams: entries frame by frame, pose changes and their restarted
// run, halts, signals, the attribute block, the bounds on jumps and restarts,
// and the register save around an operation.
#include "dustmoor/objects/part_streams.h"

#include <array>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/tests/object_animation/animation_fixture.h"

namespace {

constexpr uint32_t head = 0x180000;
constexpr uint32_t stream_table = 0x0A0000;
constexpr uint32_t first_frames = 0x0A1000, second_frames = 0x0A1400;
constexpr uint32_t descriptions = 0x0A2000;
constexpr uint32_t lists = 0x0A0100;
constexpr uint32_t streams = 0x0A0400;

// The code that frame f of the first frame table shows.
constexpr uint16_t code_of_frame(uint32_t f) { return uint16_t(0x1000 + f); }

// Frames 0-63, each of one sub-frame whose code tells the frame; the angle
// steps of one sub-frame always choose sub-frame 0.
void put_coded_frames(synthetic_program& program)
{
    for (uint32_t f = 0; f < 64; ++f) {
        uint32_t description = descriptions + 0x20 * f;
        put_long(program, first_frames + 4 * f, description);
        put_long(program, second_frames + 4 * f, description);
        sub_frame s;
        s.code = code_of_frame(f);
        put_inline_frame(program, description, 0, {s});
    }
    put_frame_angle_step(program, 1, 0, 8);
}

// A stream table whose every pose (0-15) has list `lists` + 0x40 × pose.
void put_stream_table_of_lists(synthetic_program& program)
{
    put_long(program, stream_table - 4, first_frames);
    put_long(program, stream_table - 8, second_frames);
    for (uint32_t pose = 0; pose < 16; ++pose)
        put_long(program, stream_table + 4 * pose, lists + 0x40 * pose);
}

struct part_stream_test : animation_test {
    void SetUp() override
    {
        animation_test::SetUp();
        put_coded_frames(program);
        put_stream_table_of_lists(program);
    }
    void start_object(uint8_t chain)
    {
        start();
        put_head(head, 0x01, chain, 1);
        for (uint32_t r = 1; r < chain; ++r)
            put_record_byte(head + 0x80 * r, 0x02, 0x01);
        put_record_long(head, 0x4C, stream_table);
    }
    static uint16_t code(uint32_t record) { return record_word(record, 0x04); }
};

TEST_F(part_stream_test, a_pose_change_in_the_second_record_restarts_the_run_and_parts_keep_their_streams)
{
    const uint32_t sa = streams, sb = streams + 0x100, sb1 = streams + 0x140, sc = streams + 0x200;
    put_pose_list(program, lists, {sa, sb, sc});
    put_pose_list(program, lists + 0x40, {keep_stream, sb1, keep_stream});
    put_bytes(program, sa, join({display_entry(2, 1), display_entry(2, 2), display_entry(2, 3), display_entry(2, 4),
                                 display_entry(2, 5)}));
    put_bytes(program, sb, join({display_entry(3, 11), command_entry(0x08, {word_bytes(0x0001)})}));
    put_bytes(program, sb1, display_entry(5, 15));
    put_bytes(program, sc, join({display_entry(2, 21), display_entry(2, 22), display_entry(2, 23)}));
    start_object(3);

    // The codes of the three records frame by frame: on frame 4 the second
    // record changes the pose; the restarted run counts the head down a
    // second time (frame 3 a frame early), gives the second record its new
    // stream at once and leaves the third to count once.
    const std::array<std::array<uint16_t, 3>, 6> expected = {{
        {1, 11, 21},
        {1, 11, 21},
        {2, 11, 22},
        {3, 15, 22},
        {3, 15, 23},
        {4, 15, 23},
    }};
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        run_part_streams(head);
        for (uint32_t r = 0; r < 3; ++r)
            EXPECT_EQ(code(head + 0x80 * r), code_of_frame(expected[frame][r])) << "frame " << frame + 1 << " record " << r;
    }
    EXPECT_EQ(record_byte(head, 0x13), 1);
    EXPECT_EQ(record_byte(head, 0x16) & 0x08, 0x08) << "the head has taken the new pose";
    EXPECT_EQ(record_long(head + 0x100, 0x1C), sc + 6) << "the kept stream goes on where it was";
    EXPECT_EQ(record_byte(head + 0x80, 0x17), 3);
    EXPECT_EQ(register_file.a7, test_stack);
}

// A record that takes a new stream on a new pose starts it with stream_flags
// 8 whatever it held (a halt, a signal); one that keeps its stream keeps them.
TEST_F(part_stream_test, a_new_stream_on_a_new_pose_sets_the_records_stream_flags_to_8)
{
    const uint32_t sa = streams, sb = streams + 0x100;
    put_pose_list(program, lists, {keep_stream, sa, keep_stream});
    put_bytes(program, sa, display_entry(2, 1));
    put_bytes(program, sb, display_entry(2, 2));
    start_object(3);
    put_record_long(head + 0x100, 0x1C, sb);
    put_record_byte(head + 0x100, 0x17, 1);
    put_record_byte(head, 0x16, 0x20);         // the head's own bits stay: it gains bit 3
    put_record_byte(head + 0x80, 0x16, 0xF7);  // every bit but 3
    put_record_byte(head + 0x100, 0x16, 0x84); // halted, and bit 7
    run_part_streams(head);
    EXPECT_EQ(record_byte(head, 0x16), 0x28);
    EXPECT_EQ(record_byte(head + 0x80, 0x16), 0x08) << "the new stream's record";
    EXPECT_EQ(code(head + 0x80), code_of_frame(1));
    EXPECT_EQ(record_byte(head + 0x100, 0x16), 0x84) << "a kept stream keeps its bits and stays halted";
}

TEST_F(part_stream_test, a_halted_stream_keeps_its_frame_and_countdown_until_resumed)
{
    const uint32_t s = streams;
    put_pose_list(program, lists, {s, s});
    put_bytes(program, s, join({command_entry(0x80), display_entry(3, 5), display_entry(1, 6)}));
    start_object(2);

    run_part_streams(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x1A), 5);
    EXPECT_EQ(record_byte(head + 0x80, 0x16), 0x0C) << "halted";
    for (int frame = 0; frame < 5; ++frame)
        run_part_streams(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x1A), 5);
    EXPECT_EQ(record_byte(head + 0x80, 0x17), 3);

    // While halted, bit 1 lays the frame out again every frame (the colour
    // override shows at once); without it the sprite stays as it was.
    put_record_byte(head + 0x80, 0x6C, 0x21);
    run_part_streams(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x19), 0x00);
    put_record_byte(head + 0x80, 0x16, uint8_t(record_byte(head + 0x80, 0x16) | 0x02));
    run_part_streams(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x19), 0x21);

    resume_part_streams(head);
    EXPECT_EQ(record_byte(head, 0x16) & 0x04, 0);
    EXPECT_EQ(record_byte(head + 0x80, 0x16) & 0x04, 0);
    run_part_streams(head);
    run_part_streams(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x1A), 5) << "the countdown it had";
    run_part_streams(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x1A), 6);
}

TEST_F(part_stream_test, signal_bits_reach_the_head_for_one_run_and_a_display_of_duration_0_freezes_the_record)
{
    const uint32_t s = streams;
    put_pose_list(program, lists, {s});
    put_bytes(program, s, join({command_entry(0x05), display_entry(0, 7), display_entry(1, 8)}));
    start_object(1);
    put_record_byte(head, 0x1B, 0xA0);

    run_part_streams(head);
    EXPECT_EQ(record_byte(head, 0x1B), 0xA5);
    EXPECT_EQ(record_byte(head, 0x1A), 7);
    EXPECT_EQ(code(head), code_of_frame(7));
    for (int frame = 0; frame < 10; ++frame)
        run_part_streams(head);
    EXPECT_EQ(record_byte(head, 0x1B), 0xA0);
    // quirk kept: the record stays on frame 7 with no countdown.
    EXPECT_EQ(record_byte(head, 0x1A), 7);
    EXPECT_EQ(record_byte(head, 0x17), 0);
    EXPECT_EQ(record_long(head, 0x1C), s + 4);
}

TEST_F(part_stream_test, a_free_head_or_one_without_a_stream_table_runs_nothing)
{
    put_pose_list(program, lists, {streams});
    put_bytes(program, streams, display_entry(1, 3));
    start_object(1);
    put_record_byte(head, 0x02, 0);
    run_part_streams(head);
    EXPECT_EQ(record_byte(head, 0x1A), 0);
    put_record_byte(head, 0x02, 1);
    put_record_long(head, 0x4C, 0);
    run_part_streams(head);
    EXPECT_EQ(record_byte(head, 0x1A), 0);
    EXPECT_EQ(record_byte(head, 0x16), 0);
    EXPECT_EQ(register_file.a7, test_stack);
}

// The attribute block's length depends on the new +0x03: the display after
// it shows only when its data were consumed as they should be.
TEST_F(part_stream_test, the_attribute_block_sets_status_layer_zoom_and_hit_points_by_its_status_bits)
{
    struct row {
        uint8_t status_2;
        std::vector<uint8_t> tail; // box and hit-point bytes
        uint16_t hit_points;
    };
    const row rows[] = {
        {0x00, {}, 0x7777},
        {0x80, {0x11, 0x12, 0x01, 0x23}, 0x0123},
        {0x40, {0xF3, 0x04, 0x02, 0x34}, 0x0234},
        {0xC0, {0x11, 0x12, 0xF3, 0x04, 0x03, 0x45}, 0x0345},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.status_2));
        program = object_program_data();
        SetUp();
        put_pose_list(program, lists, {streams});
        // Bit 4 then bit 5: the operation 0x0136DA keeps the zoom index for the layout.
        put_bytes(program, streams,
                  join({command_entry(0x30, {{0x91, r.status_2, 0x08, 0x77}, word_bytes(0x0024), r.tail,
                                             long_bytes(0x0136DA)}),
                        display_entry(1, 3)}));
        start_object(1);
        put_record_word(head, 0x0A, 0x7777);
        put_record_word(head, 0x14, 0x4444);
        put_record_byte(head, 0x18, 0x03);
        run_part_streams(head);
        EXPECT_EQ(record_byte(head, 0x1A), 3);
        EXPECT_EQ(record_byte(head, 0x02), 0x91);
        EXPECT_EQ(record_byte(head, 0x03), r.status_2);
        EXPECT_EQ(record_byte(head, 0x06), 0x08);
        EXPECT_EQ(record_byte(head, 0x0F), 0x24);
        EXPECT_EQ(record_word(head, 0x0A), r.hit_points);
        EXPECT_EQ(record_word(head, 0x14), 0);
        EXPECT_EQ(record_byte(head, 0x18), 0);
    }
}

// Chains of n jumps, each entry jumping to the next, then a display entry.
TEST_F(part_stream_test, jumps_are_followed_in_the_same_frame_up_to_the_bound)
{
    struct row {
        uint32_t jumps;
        bool shown_at_once;
    };
    const row rows[] = {{1, true}, {3, true}, {63, true}, {64, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.jumps);
        program = object_program_data();
        SetUp();
        put_pose_list(program, lists, {streams});
        for (uint32_t i = 0; i < r.jumps; ++i)
            put_bytes(program, streams + 6 * i, command_entry(0x40, {long_bytes(streams + 6 * (i + 1))}));
        uint32_t display = streams + 6 * r.jumps;
        put_bytes(program, display, display_entry(4, 9));
        start_object(1);
        run_part_streams(head);
        if (r.shown_at_once) {
            EXPECT_EQ(record_byte(head, 0x1A), 9);
            EXPECT_EQ(record_byte(head, 0x17), 4);
        } else {
            EXPECT_EQ(record_byte(head, 0x1A), 0);
            EXPECT_EQ(record_long(head, 0x1C), display) << "the step ends on the entry reached";
            EXPECT_EQ(record_byte(head, 0x17), 1);
            run_part_streams(head);
            EXPECT_EQ(record_byte(head, 0x1A), 9) << "and goes on from there next frame";
        }
    }
}

TEST_F(part_stream_test, a_jump_cycle_ends_the_step_each_frame_instead_of_freezing)
{
    put_pose_list(program, lists, {streams});
    put_bytes(program, streams, command_entry(0x40, {long_bytes(streams)}));
    start_object(1);
    for (int frame = 0; frame < 3; ++frame) {
        run_part_streams(head);
        EXPECT_EQ(record_long(head, 0x1C), streams);
        EXPECT_EQ(record_byte(head, 0x17), 1);
    }
}

TEST_F(part_stream_test, a_stream_that_sets_its_pose_again_restarts_at_most_eight_times_a_run)
{
    // Each run of the stream queues a sound, then sets pose 0 again.
    const uint32_t again = streams + 0x20;
    put_pose_list(program, lists, {streams});
    put_bytes(program, streams, command_entry(0x60, {long_bytes(0x013706), word_bytes(0x0033), long_bytes(again)}));
    put_bytes(program, again, command_entry(0x08, {word_bytes(0x0000)}));
    start_object(1);
    run_part_streams(head);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>(9, 0x33)) << "the run and eight restarts";
    EXPECT_EQ(record_byte(head, 0x13), 0);
    EXPECT_EQ(record_byte(head, 0x16), 0) << "the pose starts again next frame";
    EXPECT_EQ(register_file.a7, test_stack);
    run_part_streams(head);
    EXPECT_EQ(take_queued_sounds().size(), 9u);
}

TEST_F(part_stream_test, an_operation_runs_with_the_registers_saved_below_a7_and_its_cell_changes_undone)
{
    put_pose_list(program, lists, {streams, streams + 0x20});
    put_bytes(program, streams, display_entry(9, 1));
    put_bytes(program, streams + 0x20, join({command_entry(0x20, {long_bytes(0x0247FA)}), display_entry(2, 4)}));
    start_object(2);
    const int cells[] = {cell_work, cell_result, cell_x_offset, cell_y_offset, cell_text_colour,
                         cell_object_address, cell_second_address, cell_picture_attribute};
    for (int c : cells)
        *cell(c) = 0x01010101u * uint32_t(c + 1);

    uint32_t a7_inside = 0;
    std::array<uint32_t, 11> saved{};
    uint8_t first_byte = 0;
    script_stand_in.action = [&](uint32_t, uint32_t) {
        a7_inside = register_file.a7;
        for (uint32_t i = 0; i < 11; ++i)
            saved[i] = read_work_long(a7_inside + 4 * i);
        first_byte = read_work_byte(a7_inside);
        for (int c : cells)
            *cell(c) = 0xDEADBEEF;
    };
    run_part_streams(head);

    // Below the return slots of run_part_streams and step_part_stream.
    EXPECT_EQ(a7_inside, test_stack - 4 - 4 - 44);
    const std::array<uint32_t, 11> expected = {
        0x0E0E0E0E, 0x10101010, 0x12121212, 0x14141414, 0x16161616, // cells 13, 15, 17, 19, 21
        head, head + 0x80, lists + 8,                                // head, record, list pointer
        0x02020202, 0x04040404, 0x01010101,                         // cells 1, 3, 0
    };
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(first_byte, 0x0E) << "longs are big-endian on the stack";
    for (int c : cells)
        EXPECT_EQ(*cell(c), 0x01010101u * uint32_t(c + 1)) << "cell " << c;
    EXPECT_EQ(register_file.a7, test_stack);
    EXPECT_EQ(script_stand_in.calls, (std::vector<script_call>{{head, 0x024810}}));
    EXPECT_EQ(record_byte(head + 0x80, 0x1A), 4);
}

} // namespace
