// The automatic-sequence and kind-state dispatches through their code tables.
#include "dustmoor/riders/player_control.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/tests/riders_sequences/sequence_test_support.h"

namespace {

using dispatch_test = sequence_test;

// What the state routine saw when the stand-in ran: its contact word, +0x32
// and the work cell.
struct seen_by_state {
    uint16_t contact = 0;
    uint8_t countdown = 0;
    uint32_t work = 0;
};

// The contact word loses bits 4 and 5 (0xFFFF to 0xFFCF). The work cell gets the table offset in
// its low half only: state 7 gives 28, so 0xABCD1234 becomes 0xABCD001C.
TEST_F(dispatch_test, auto_state_clears_the_edge_bits_and_the_countdown_before_the_state_runs)
{
    put_long(program, auto_state_table + 4 * 7, 0x056B72);
    start(5, 7);
    set_word(0x36, 0xFFFF);
    set_byte(0x32, 0x28);
    register_file.cell[cell_work] = 0xABCD1234;
    seen_by_state seen;
    // Checking after run_player_auto_state returns could not show the order. The hook reads the
    // fields at the moment the state is called.
    call_log.action = [&](const std::string& name, uint32_t, uint32_t) {
        if (name == "player_state_056b72")
            seen = {word(0x36), byte(0x32), register_file.cell[cell_work]};
    };
    run_player_auto_state(main);
    ASSERT_EQ(calls_named("player_state_056b72").size(), 1u);
    EXPECT_EQ(seen.contact, 0xFFCF);
    EXPECT_EQ(seen.countdown, 0);
    EXPECT_EQ(seen.work, 0xABCD0000u | (7 * 4));
}

// The entry for a state: which ones run the state routine at 0x056B72 in each
// dispatch, all 32 bits compared, the empty routines of each doing nothing.
struct entry_case {
    uint32_t entry;
    bool runs;
};

TEST_F(dispatch_test, auto_state_runs_only_a_known_target)
{
    // 0x01056B72 differs from the known target only in its top byte, and 0x056B74 by two, yet
    // neither may run. That rules out comparing 24 bits or taking a near match.
    for (const entry_case& c : {entry_case{0x056B72, true}, entry_case{0x01056B72, false},
                                entry_case{0x058768, false}, entry_case{0x0574D4, false},
                                entry_case{0x057574, false}, entry_case{0x056B74, false}}) {
        SCOPED_TRACE(c.entry);
        put_long(program, auto_state_table + 4 * 3, c.entry);
        start(5, 3);
        set_word(0x36, 0x0030);
        run_player_auto_state(main);
        EXPECT_EQ(calls_named("player_state_056b72").size(), c.runs ? 1u : 0u);
        EXPECT_EQ(call_log.calls.size(), c.runs ? 1u : 0u);
        // The edge bits are cleared for unknown targets too, since the clearing does not depend on
        // what the table entry holds.
        EXPECT_EQ(word(0x36), 0x0000);
        EXPECT_EQ(byte(0x35), 3);
    }
}

TEST_F(dispatch_test, kind_state_runs_only_a_known_target)
{
    // The kind dispatch must make the same full 32-bit compare, here with 0xFF in the top byte.
    // The kind index keeps its value whether or not a routine runs.
    for (const entry_case& c : {entry_case{0x056B72, true}, entry_case{0xFF056B72, false},
                                entry_case{0x0574D4, false}, entry_case{0x057574, false},
                                entry_case{0x058768, false}}) {
        SCOPED_TRACE(c.entry);
        put_long(program, kind_state_table + 4 * 5, c.entry);
        start();
        write_sprite_byte(aux + 0x4D, 0x05);
        run_player_kind_state(main);
        EXPECT_EQ(calls_named("player_state_056b72").size(), c.runs ? 1u : 0u);
        EXPECT_EQ(read_sprite_byte(aux + 0x4D), 0x05);
    }
}

TEST_F(dispatch_test, state_255_reads_the_long_1020_bytes_into_the_table)
{
    // The state byte is used unsigned and without a limit: 255 * 4 = 1020, and the work cell must
    // show that offset.
    put_long(program, auto_state_table + 1020, 0x056B72);
    start(5, 255);
    run_player_auto_state(main);
    EXPECT_EQ(calls_named("player_state_056b72").size(), 1u);
    EXPECT_EQ(register_file.cell[cell_work] & 0xFFFF, 1020u);
}

TEST_F(dispatch_test, kind_state_status_bits_hold_the_state_back)
{
    struct status_case {
        uint16_t status;
        bool runs;
    };
    put_long(program, kind_state_table + 4 * 5, 0x056B72);
    // The bits that hold the state back are those in 0x7E26. 0x0002 and 0x4001 each share a bit
    // with it, while 0x8000 and 0x0119 share none and let the state run.
    for (const status_case& c : {status_case{0x8000, true}, status_case{0x0002, false},
                                 status_case{0x4001, false}, status_case{0x0119, true}}) {
        SCOPED_TRACE(c.status);
        start();
        set_word(0x22, c.status);
        write_sprite_byte(aux + 0x4D, 0x05);
        register_file.cell[cell_work] = 0x11110000;
        register_file.cell[cell_result] = 0x22220000;
        run_player_kind_state(main);
        EXPECT_EQ(calls_named("player_state_056b72").size(), c.runs ? 1u : 0u);
        EXPECT_EQ(register_file.cell[cell_result], 0x22220000u | c.status);
        // The work cell tells how far the dispatch got. When held back it keeps the masked status,
        // such as 0x4000 for 0x4001; when the state runs it has been overwritten by the offset 5 *
        // 4 = 20. The upper half stays 0x1111 in both.
        EXPECT_EQ(register_file.cell[cell_work], 0x11110000u | (c.runs ? 5u * 4 : (c.status & 0x7E26u)));
    }
}

TEST_F(dispatch_test, kind_state_index_ignores_bit_7)
{
    put_long(program, kind_state_table + 4 * 5, 0x056B72);
    start();
    // 0x85 must act as index 5, offset 20. The automatic dispatch differs, as its state 255 uses
    // all eight bits.
    write_sprite_byte(aux + 0x4D, 0x85);
    run_player_kind_state(main);
    EXPECT_EQ(calls_named("player_state_056b72").size(), 1u);
    EXPECT_EQ(register_file.cell[cell_work] & 0xFFFF, 20u);
}

TEST_F(dispatch_test, automatic_routine_runs_the_second_body_after_the_main_record)
{
    put_long(program, auto_state_table + 4 * 2, 0x056B72);
    put_long(program, auto_state_table + 4 * 9, 0x057240);
    start(5, 2);
    const uint32_t second = main + 0x100;
    // With +0x3B at 1 the record at main+0x100 runs too, from its own state byte: 9 there, 2 in
    // the main record.
    set_byte(0x3B, 1);
    write_sprite_byte(second + 0x02, 0x11);
    write_sprite_byte(second + 0x35, 9);
    forget_calls();
    player_routine_050dcc(main);
    // The routine may log other calls as well, so only names that begin with player_state_ are
    // kept. Their order is preserved, and the main record must come first.
    const std::vector<logged_call> states = [] {
        std::vector<logged_call> found;
        for (const logged_call& call : call_log.calls)
            if (call.name.rfind("player_state_", 0) == 0)
                found.push_back(call);
        return found;
    }();
    EXPECT_EQ(states, (std::vector<logged_call>{{"player_state_056b72", main, 0},
                                                  {"player_state_057240", second, 0}}));
}

} // namespace
