// The object program: step words and entries, the re-run passes and their
// bound, and the seven commands that the interpreter carries out itself.
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_program.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/tests/objects/object_test_support.h"

namespace {

// The address of the object record that the tests run the interpreter on.
constexpr uint32_t head = 0x180400;
constexpr uint32_t header = 0x0A0000, base = 0x0A1000;
// Step entries at base + 0x10 × k.
constexpr uint32_t entry(uint32_t k) { return base + 0x10 * k; }
// A step word is the entry's byte distance from `base`: k = 2 gives 0x0020, for the entry at
// 0x0A1020. Words with bit 15 set, such as the 0x8000 used below, end the pass instead.
constexpr uint16_t step_to(uint32_t k) { return uint16_t(0x10 * k); }
// Command addresses as they stand at the start of a step entry; the operands follow 4 bytes in.
constexpr uint32_t set_signal = 0x0458CC, skip_steps = 0x0456F6;

struct object_program_test : object_test {
    // Program 5 with the given step words.
    void put_program(std::initializer_list<uint16_t> steps) { put_object_program(program, 5, header, base, steps); }
    void start_head(uint8_t step = 0)
    {
        start();
        // The closing 5 is the program number that put_program fills; the tests change it through
        // the record word at 0x22.
        put_head(head, 0x01, 1, 0, 5);
        put_record_byte(head, 0x71, step);
    }
    static uint8_t step() { return record_byte(head, 0x71); }
    // The commands' calls: the test's own calls of the interpreter are noted
    // too, since --wrap takes every reference to it.
    static std::vector<logged_call> commands()
    {
        std::vector<logged_call> calls;
        for (const logged_call& c : call_log.calls)
            if (c.name != "run_object_program")
                calls.push_back(c);
        return calls;
    }
    // The command stand-ins advance and ask for a re-run when `rerun` is set.
    static void advance_and_rerun(bool rerun)
    {
        // `rerun` is captured by value because the action outlives this call. Moving the step on
        // is the command's work: an action that leaves byte 0x71 alone makes the same step run
        // again.
        object_stand_ins.command_action = [rerun](const char*, uint32_t h, uint32_t) {
            put_record_byte(h, 0x71, uint8_t(record_byte(h, 0x71) + 1));
            if (rerun)
                write_work_byte(program_rerun_flag, 1);
        };
    }
};

TEST_F(object_program_test, a_command_gets_its_operands_and_the_step_word_and_a_rerun_runs_the_next_step_at_once)
{
    // Step 0 runs entry 1, step 1 runs entry 2 and step 2 stops. The fourth word leads back to
    // entry 1, so a pass that went on beyond the stop would show up as an extra call.
    put_program({step_to(1), step_to(2), 0x8000, step_to(1)});
    put_step_entry(program, entry(1), set_signal, {0xAA});
    put_step_entry(program, entry(2), skip_steps, {0xBB});
    start_head();
    put_record_byte(head, 0x1B, 0xF5);
    *cell(cell_result) = 0x12340000;
    // The result cell starts as 0x12340000, so the 0x12340020 seen later shows that only the low
    // word is replaced, by step word 0x0020.
    uint32_t step_word_seen = 0;
    object_stand_ins.command_action = [&](const char* name, uint32_t h, uint32_t) {
        if (std::string(name) == "skip_steps_0456f6")
            step_word_seen = *cell(cell_result);
        put_record_byte(h, 0x71, uint8_t(record_byte(h, 0x71) + 1));
        write_work_byte(program_rerun_flag, 1);
    };
    run_object_program(head);
    std::vector<logged_call> expected = {{"set_signal_0458cc", head, entry(1) + 4},
                                         {"skip_steps_0456f6", head, entry(2) + 4}};
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(step_word_seen, 0x12340020u) << "the step word in the result cell's low word";
    EXPECT_EQ(step(), 2) << "the bit-15 step stops the re-run pass";
    EXPECT_EQ(record_byte(head, 0x1B), 0x05);
    EXPECT_EQ(read_work_byte(program_rerun_flag), 0) << "cleared for the pass that stopped";
}

TEST_F(object_program_test, without_a_rerun_one_step_runs_a_frame)
{
    // All three steps lead to the same entry, so the step byte and the number of calls alone tell
    // how many steps ran.
    put_program({step_to(1), step_to(1), step_to(1)});
    put_step_entry(program, entry(1), set_signal);
    start_head();
    advance_and_rerun(false);
    run_object_program(head);
    EXPECT_EQ(step(), 1);
    run_object_program(head);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(commands().size(), 2u);
}

TEST_F(object_program_test, nothing_runs_for_a_free_record_or_program_0_but_the_control_nibble_is_cleared)
{
    put_program({step_to(1)});
    put_step_entry(program, entry(1), set_signal);
    struct case_row {
        uint8_t status, status_2;
        uint16_t index;
        bool runs;
    };
    // A record counts as in use through either status byte: 0x10 in the second is enough with the
    // first at 0. Index 0 runs nothing even for a record in use.
    const case_row rows[] = {{0, 0, 5, false}, {0, 0x10, 5, true}, {0x01, 0, 0, false}, {0x01, 0, 5, true}};
    for (const case_row& row : rows) {
        // Starting afresh for each row empties the call log, so commands() holds this row's calls
        // only.
        start_head();
        put_record_byte(head, 0x02, row.status);
        put_record_byte(head, 0x03, row.status_2);
        put_record_word(head, 0x22, row.index);
        put_record_byte(head, 0x1B, 0xA3);
        run_object_program(head);
        EXPECT_EQ(!commands().empty(), row.runs) << int(row.status) << " " << row.index;
        // 0xA3 becomes 0x03 in every row, so the high nibble is cleared before the interpreter
        // decides whether to run.
        EXPECT_EQ(record_byte(head, 0x1B), 0x03);
    }
}

TEST_F(object_program_test, an_unknown_command_keeps_its_step)
{
    put_program({step_to(1)});
    // An address that matches none of the interpreter's commands; the second run below meets the
    // same entry again.
    put_step_entry(program, entry(1), 0x012344);
    start_head();
    run_object_program(head);
    run_object_program(head);
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(object_program_test, a_step_of_128_or_more_reads_its_word_before_the_header)
{
    put_program({step_to(1)});
    // The word of step k lies at header + 4 + 2 × k with k signed, so step 0x80 reads at 0x0A0004
    // - 0x100 = 0x09FF04.
    put_word(program, header + 4 - 256, step_to(2)); // step 0x80 = -128
    put_step_entry(program, entry(2), set_signal);
    start_head(0x80);
    run_object_program(head);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].argument, entry(2) + 4);
}

TEST_F(object_program_test, a_step_word_with_bit_15_is_never_an_offset_below_the_base)
{
    // The word is 0xFFE0. Read as a signed offset it would reach base - 0x20, where a valid
    // command is placed so that such a reading would be logged.
    put_program({uint16_t(-0x20)});
    put_step_entry(program, base - 0x20, set_signal);
    start_head();
    run_object_program(head);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(step(), 0);
}

TEST_F(object_program_test, a_step_that_always_asks_for_a_rerun_ends_the_frame_after_1024_passes)
{
    put_program({step_to(1)});
    put_step_entry(program, entry(1), set_signal);
    start_head();
    // The flag is set but the step stays at 0, so nothing except the pass limit can end the call.
    object_stand_ins.command_action = [](const char*, uint32_t, uint32_t) { write_work_byte(program_rerun_flag, 1); };
    run_object_program(head);
    EXPECT_EQ(commands().size(), size_t(program_pass_limit));
    run_object_program(head);
    // The log is not emptied between the two calls, hence twice the limit.
    EXPECT_EQ(commands().size(), size_t(2 * program_pass_limit)) << "and goes on next frame";
}

// The interpreter's own commands.

TEST_F(object_program_test, command_024354_skips_a_step_when_the_signal_of_the_record_at_its_distance_is_set)
{
    struct signal_case {
        uint16_t distance;
        uint8_t signals, step_after, signals_after;
    };
    // Bit 0x10 of byte 0x39 is the signal. When set it is cleared and the step moves by 2 (0x13
    // becomes 0x03); when clear the step moves by 1. Distance 0 means the head's own record.
    const signal_case cases[] = {{0x0080, 0x13, 2, 0x03}, {0x0080, 0x03, 1, 0x03}, {0x0000, 0xFF, 2, 0xEF},
                                 {0xFF80, 0x10, 2, 0x00}};
    for (const signal_case& c : cases) {
        // Steps 1 and 2 both stop, so the step byte stays where the command left it.
        put_program({step_to(1), 0x8000, 0x8000});
        // The distance operand is a word with its high byte first.
        put_step_entry(program, entry(1), 0x024354, {uint8_t(c.distance >> 8), uint8_t(c.distance)});
        start_head();
        // The distance is signed: 0xFF80 is -0x80, which gives record 0x180380.
        uint32_t record = head + uint32_t(int32_t(int16_t(c.distance)));
        put_record_byte(record, 0x39, c.signals);
        run_object_program(head);
        EXPECT_EQ(step(), c.step_after) << c.distance << " " << int(c.signals);
        EXPECT_EQ(record_byte(record, 0x39), c.signals_after);
    }
}

TEST_F(object_program_test, command_02436e_loads_the_rank_wait_then_counts_it_down_to_the_advance)
{
    put_program({step_to(1), 0x8000});
    put_step_entry(program, entry(1), 0x02436E);
    start_head();
    write_work_byte(difficulty_rank, 2); // table value 5
    int frames = 0;
    // The limit of 100 frames keeps a countdown that never ends from hanging the test.
    while (step() == 0 && frames < 100) {
        run_object_program(head);
        ++frames;
    }
    // The first frame loads 5 and the next five count it down; the frame that reaches 0 also
    // advances the step.
    EXPECT_EQ(frames, 6) << "a frame to load, then the countdown";
    EXPECT_EQ(record_byte(head, 0x74), 0);
}

TEST_F(object_program_test, command_02436e_with_a_table_value_of_0_never_advances)
{
    // Only the table's first byte is replaced, so the test relies on the rank being 0 after the
    // start.
    put_bytes(program, rank_wait_table_address, {0});
    put_program({step_to(1), 0x8000});
    put_step_entry(program, entry(1), 0x02436E);
    start_head();
    // Fifty frames is far beyond the six that a table value of 5 takes.
    for (int frame = 0; frame < 50; ++frame)
        run_object_program(head);
    EXPECT_EQ(step(), 0);
}

TEST_F(object_program_test, command_0241c6_patches_the_map_with_the_kinds_tile_list_when_its_countdown_runs_out)
{
    constexpr uint32_t table = 0x0A2000;
    put_program({step_to(1), 0x8000});
    put_step_entry(program, entry(1), 0x0241C6, {0x00, 0x0A, 0x20, 0x00});
    // The operand is the table's address and byte 0x43 picks one of its longs: kind 3 reads table
    // + 12 and finds 0x0A3000.
    put_long(program, table + 4 * 3, 0x0A3000);
    start_head();
    put_record_byte(head, 0x43, 3);
    put_record_byte(head, 0x32, 2);
    run_object_program(head);
    EXPECT_TRUE(calls_named("patch_map_tiles_at_object").empty());
    EXPECT_EQ(record_byte(head, 0x32), 1);
    run_object_program(head);
    const uint32_t expected[5] = {32, head, 0xFFF0, 0, 0x0A3000};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(object_stand_ins.patch_arguments[k], expected[k]) << k;
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(record_byte(head, 0x32), 0);

    // The countdown is lowered before it is tested, so a start at 0 goes to 255 and neither
    // patches nor advances.
    start_head();
    put_record_byte(head, 0x32, 0);
    run_object_program(head);
    EXPECT_EQ(record_byte(head, 0x32), 255) << "a countdown of 0 wraps";
    EXPECT_EQ(step(), 0);
}

TEST_F(object_program_test, commands_0242b4_and_0242ca_start_and_step_the_map_patch_script)
{
    constexpr uint32_t table = 0x0A2000;
    put_program({step_to(1), step_to(2), 0x8000});
    put_step_entry(program, entry(1), 0x0242B4, {0x00, 0x0A, 0x20, 0x00});
    put_step_entry(program, entry(2), 0x0242CA);
    // Byte 0x35 picks the script here: 2 reads table + 8 and finds 0x0A4000.
    put_long(program, table + 4 * 2, 0x0A4000);
    start_head();
    put_record_byte(head, 0x35, 2);
    run_object_program(head);
    EXPECT_EQ(calls_named("step_map_patch_script"),
              (std::vector<logged_call>{{"step_map_patch_script", head, 0x0A4000}}));
    EXPECT_EQ(step(), 1);
    put_record_long(head, 0x40, 0x0A4010);
    put_record_byte(head, 0x32, 2);
    // Drops the first command's call, so the checks below see only what the second one does.
    forget_object_stand_ins();
    run_object_program(head);
    EXPECT_TRUE(calls_named("step_map_patch_script").empty());
    run_object_program(head);
    EXPECT_EQ(calls_named("step_map_patch_script"),
              (std::vector<logged_call>{{"step_map_patch_script", head, 0x0A4010}}));
    EXPECT_EQ(step(), 1) << "the script advances the program itself";
}

TEST_F(object_program_test, command_02430a_waits_for_the_scroll_flag_while_the_object_flag_is_clear)
{
    struct flag_case {
        uint8_t object_flag, scroll_flag, step_after;
    };
    // Only a clear object flag together with a scroll flag other than 0 advances; 0x80 counts as
    // well as 1.
    const flag_case cases[] = {{0, 1, 1}, {0, 0, 0}, {1, 1, 0}, {0, 0x80, 1}};
    for (const flag_case& c : cases) {
        put_program({step_to(1), 0x8000});
        put_step_entry(program, entry(1), 0x02430A);
        start_head();
        write_work_byte(object_flag_104318, c.object_flag);
        write_work_byte(scroll_flag_1060ad, c.scroll_flag);
        run_object_program(head);
        EXPECT_EQ(step(), c.step_after) << int(c.object_flag) << " " << int(c.scroll_flag);
    }
}

TEST_F(object_program_test, command_024320_advances_when_the_scripts_result_value_is_not_0)
{
    const uint8_t values[] = {0, 1, 15};
    for (uint8_t value : values) {
        put_program({step_to(1), 0x8000});
        put_step_entry(program, entry(1), 0x024320, {0x00, 0x0A, 0x50, 0x00});
        start_head();
        // Set after start_head, which would reset it. The other two values are not 0, so a command
        // that tested the wrong one would advance in the first case.
        object_stand_ins.script_result = {value, 0x40, 0x180800};
        run_object_program(head);
        EXPECT_EQ(calls_named("start_object_script"),
                  (std::vector<logged_call>{{"start_object_script", head, 0x0A5000}}));
        EXPECT_EQ(step(), value != 0 ? 1 : 0) << int(value);
    }
}

} // namespace
