// The state tables of the four types that the object loop dispatches through
// a second table: each table's own targets, the signed state (the kill mark
// below the table's base), an entry that matches none, and entries whose
// bytes the assets lack (no stop; one log line per table).
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/types/type_frame.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "tests/support/child_process.h"

namespace {

constexpr uint32_t head = 0x180400, twin = 0x180800;
constexpr int8_t type_under_test = 7, twin_type = 8;
// The twin's routine is none of the known ones: it shows what the loop's own
// steps do to a record in a frame.
constexpr uint32_t no_routine = 0x0B0F00;

struct dispatch_run {
    synthetic_program program = object_program_data();
    void start(uint32_t routine, uint8_t state)
    {
        put_type_with_command(program, type_under_test, routine);
        put_type_with_command(program, twin_type, no_routine);
        start_type_frames(program);
        put_type_object(head, type_under_test);
        put_type_object(twin, twin_type);
        put_record_byte(head, 0x31, state);
        put_record_byte(twin, 0x31, state);
    }
};

TEST(type_dispatch, each_second_table_runs_its_own_targets_and_nothing_for_any_other_entry)
{
    struct second_case {
        uint32_t routine, table, entry;
        int state;
        uint8_t facing, byte_40; // after the frame; both 0 = the record as its twin's
    };
    const second_case cases[] = {
        {0x024CEA, 0x024D0E, 0x024D6E, 2, 1, 0},
        {0x024D16, 0x024D3A, 0x024D6E, 2, 0, 0}, // the first table's target
        {0x025260, 0x025270, 0x025278, 2, 0, 1},
        {0x025248, 0x025258, 0x025278, 2, 0, 0}, // the fourth table's target
        {0x024CEA, 0x024D0E, 0xFF024D6E, 2, 0, 0}, // all 32 bits are compared
        {0x024CEA, 0x024D0E, 0x024D6E, -1, 1, 0},  // the kill mark at table - 4
        {0x025260, 0x025270, 0x025278, -2, 0, 1},  // state 254 at table - 8
        {0x024CEA, 0x024D0E, 0x024D7A, 0, 0, 0},
    };
    for (const second_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " entry " << c.entry << std::dec << " state "
                                        << c.state);
        dispatch_run run;
        put_state_table(run.program, c.table, {{c.state, c.entry}});
        run.start(c.routine, uint8_t(c.state));
        run_type_frames(1);
        EXPECT_EQ(record_byte(head, 0x2B), c.facing);
        EXPECT_EQ(record_byte(head, 0x40), c.byte_40);
        if (c.facing == 0 && c.byte_40 == 0) {
            EXPECT_EQ(record_bytes_but_type(head), record_bytes_but_type(twin));
        }
    }
}

TEST(type_dispatch, an_entry_the_assets_lack_is_no_target_and_is_logged_once_per_table)
{
    // Only state 0 of each table is there; the kill mark reads table - 4.
    dispatch_run run;
    put_state_table(run.program, 0x024D0E, {{0, 0x024D6E}});
    put_state_table(run.program, 0x025270, {{0, 0x025278}});
    put_type_with_command(run.program, 9, 0x025260);
    run.start(0x024CEA, 255);
    put_type_object(0x180C00, 9);
    put_record_byte(0x180C00, 0x31, 255);
    child_result result = run_in_child([] {
        run_type_frames(3);
        if (record_byte(head, 0x2B) != 0 || record_bytes_but_type(head) != record_bytes_but_type(twin) ||
            record_byte(0x180C00, 0x40) != 0)
            std::exit(5);
    });
    EXPECT_EQ(result.exit_status, 0) << result.error_text;
    EXPECT_EQ(result.error_text, "Object types: no state entry at 024D0A in the assets\n"
                                 "Object types: no state entry at 02526C in the assets\n");
}

TEST(type_dispatch, state_table_entries_take_the_argument_as_a_signed_word_and_need_all_four_bytes)
{
    synthetic_program program = object_program_data();
    put_state_table(program, 0x0B1000, {{0, 0x11223344}, {-1, 0x0250F0}, {-64, 0x0250F4}, {5, 0x0250F8}});
    put_bytes(program, 0x0B1100, {0x02, 0x50, 0xF0}); // three of four bytes
    start_type_frames(program);
    EXPECT_EQ(state_table_entry(0x0B1000, 0), 0x11223344u);
    EXPECT_EQ(state_table_entry(0x0B1000, 0xFFFC), 0x0250F0u);
    EXPECT_EQ(state_table_entry(0x0B1000, 0xFF00), 0x0250F4u);
    EXPECT_EQ(state_table_entry(0x0B1000, 0x12340014), 0x0250F8u) << "only the low word counts";
    bool missing = false;
    EXPECT_EQ(program_long_or_zero(0x0B1100, &missing), 0u);
    EXPECT_TRUE(missing);
    EXPECT_EQ(program_long_or_zero(0x0B1000, &missing), 0x11223344u);
    EXPECT_FALSE(missing);
}

TEST(type_dispatch, a_routine_other_than_the_object_types_logs_its_own_words)
{
    start_type_frames(object_program_data());
    child_result result = run_in_child([] {
        if (logged_table_entry("Behaviour tables: no entry", 0x0B2000, 8) != 0)
            std::exit(5);
        logged_table_entry("Behaviour tables: no entry", 0x0B2000, 12);
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text, "Behaviour tables: no entry at 0B2008 in the assets\n");
}

} // namespace
