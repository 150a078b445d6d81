// The player code's dispatch: the masked index, the work cell as it leaves,
// the entries handled inside, a re-entry through the dispatch's own entry,
// the fallback for an unknown address and the stop of a table that re-enters
// without end.
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/tests/riders/rider_test_support.h"
#include "tests/support/child_process.h"

namespace {

// The last test looks for this address, printed as 051F60, in the stop message, so the two must
// change together.
constexpr uint32_t any_table = 0x051F60;

struct code_table_test : rider_test {
    // Loads the record and work cells the dispatch takes its input from, jumps, and returns the
    // work cell as the dispatch and its target left it.
    uint32_t run(uint32_t table, uint32_t work, uint32_t record = block_1)
    {
        *cell(cell_object_address) = record;
        *cell(cell_work) = work;
        jump_through_code_table(table);
        return *cell(cell_work);
    }
};

struct index_case {
    uint32_t work;
    uint32_t entry;
    uint32_t work_after;
};

TEST_F(code_table_test, only_the_low_four_bits_of_the_index_count_and_the_upper_word_stays)
{
    // The low four bits times 4 replace the low word, while the upper word stays: 0xABCD001F gives
    // 15 * 4 = 0x3C, so 0xABCD003C. In 0x12340100 the set bit lies above the index and is dropped.
    const index_case cases[] = {
        {0x00000003, 3, 0x0000000C},
        {0x00000013, 3, 0x0000000C},
        {0x00000010, 0, 0x00000000},
        {0xABCD001F, 15, 0xABCD003C},
        {0x12340100, 0, 0x12340000},
    };
    // Every entry is filled first and the three expected ones are written over it afterwards, so a
    // wrongly masked index lands on another target and shows in the log.
    for (uint32_t e = 0; e < 16; ++e)
        put_code_entry(program, any_table, e, 0x052534 + 0x10000 * (e & 1)); // 0x052534 or unknown 0x062534
    put_code_entry(program, any_table, 3, 0x052884);
    put_code_entry(program, any_table, 0, 0x0530D4);
    put_code_entry(program, any_table, 15, 0x05366C);
    start();
    // Only 0, 3 and 15 get a name; a new case with another index needs one too, since the rest
    // stay null.
    const char* routine_of[16] = {};
    routine_of[3] = "move_player_right";
    routine_of[0] = "move_player_up_right";
    routine_of[15] = "move_player_down_right";
    for (const index_case& c : cases) {
        // The log has to be emptied for each case, because exactly one call is expected below.
        forget_rider_stand_ins();
        EXPECT_EQ(run(any_table, c.work), c.work_after) << std::hex << c.work;
        ASSERT_EQ(call_log.calls.size(), 1u);
        EXPECT_EQ(call_log.calls[0], (logged_call{routine_of[c.entry], block_1, 0})) << std::hex << c.work;
    }
}

TEST_F(code_table_test, the_done_flag_is_cleared_before_the_target_runs)
{
    put_code_entry(program, any_table, 2, 0x0550E8);
    start();
    // 99 is neither the set nor the cleared flag, so a target that never ran also fails the check.
    uint32_t flag_seen = 99;
    call_log.action = [&](const std::string&, uint32_t, uint32_t) { flag_seen = *cell(cell_done_flag); };
    *cell(cell_done_flag) = 1;
    run(any_table, 2, block_2 + 0x100);
    EXPECT_EQ(flag_seen, 0u);
    EXPECT_EQ(call_names(), std::vector<std::string>{"player_step_0550e8"});
    EXPECT_EQ(call_log.calls[0].record, block_2 + 0x100) << "the part record is the routine's record";
}

TEST_F(code_table_test, the_empty_routine_does_nothing_and_the_two_inner_steps_act_on_the_record)
{
    put_code_entry(program, any_table, 1, 0x054176);
    put_code_entry(program, any_table, 2, 0x054C26);
    put_code_entry(program, any_table, 3, 0x054C34);
    start();
    // State 7 in byte 0x35 is the mark that entry 1 must leave alone and entry 2 must change to
    // 25.
    put_player_in_play(1, 3, 7);
    run(any_table, 1);
    EXPECT_TRUE(call_log.calls.empty());
    EXPECT_EQ(record_byte(block_1, 0x35), 7);

    run(any_table, 2);
    EXPECT_EQ(record_byte(block_1, 0x13), 1);
    EXPECT_EQ(record_byte(block_1, 0x35), 25);
    EXPECT_TRUE(call_log.calls.empty());

    // Entry 3 runs twice, without and then with bit 0x0200 of word 0x36 set by the test; the two
    // logged names show that this bit picks the second routine.
    run(any_table, 3);
    put_record_word(block_1, 0x36, 0x0200);
    run(any_table, 3);
    EXPECT_EQ(call_names(), (std::vector<std::string>{"start_player_jump_up", "set_player_state_4_or_27"}));
}

TEST_F(code_table_test, an_entry_naming_the_dispatch_reads_the_dispatch_as_a_table_with_the_index_times_four)
{
    // Entry 3 names the dispatch: the index becomes 12, read again at
    // 0x054B5A + 48.
    put_code_entry(program, any_table, 3, 0x054B5A);
    // The first pass turns 3 into 12, the second turns 12 into 48 = 0x30, and the upper word 5
    // survives both.
    put_code_entry(program, rider_dispatch_entry, 12, 0x054D9A);
    start();
    EXPECT_EQ(run(any_table, 0x00050003), 0x00050030u);
    EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{"start_player_jump_right", block_1, 0}}));
}

TEST_F(code_table_test, an_address_that_is_no_routine_runs_the_shot_fallback_on_whatever_record)
{
    put_code_entry(program, rider_routine_table, 6, 0x123456);
    start();
    // 0x180400 is passed on unchanged to the fallback, which shows that the record cell is not
    // checked against the player blocks.
    run(rider_routine_table, 6, 0x180400);
    run(rider_routine_table, 7, block_0); // an entry left at 0
    EXPECT_EQ(call_log.calls,
              (std::vector<logged_call>{{"shot_state_fallback", 0x180400, 0}, {"shot_state_fallback", block_0, 0}}));
}

TEST_F(code_table_test, a_table_that_names_the_dispatch_for_ever_stops_the_program_with_the_table)
{
    // Entry 0 of 0x054B5A names 0x054B5A itself: index 0 stays 0 for ever.
    put_code_entry(program, any_table, 0, 0x054B5A);
    put_code_entry(program, rider_dispatch_entry, 0, 0x054B5A);
    start();
    // The stop ends the whole process, so the jump runs in a child and only its exit status and
    // error text come back.
    const child_result result = run_in_child([&] { run(any_table, 0); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_NE(result.error_text.find("the player code's table at 051F60 names its own dispatch"), std::string::npos) << result.error_text;
}

} // namespace
