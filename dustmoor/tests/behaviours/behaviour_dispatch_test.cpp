// The behaviour tables: the five entries, the two dispatchers' probe records
// and facing tests, the handler of every known address and nothing for any
// other, the stay countdown, and objects on the entries run frame by frame.
#include "dustmoor/behaviours/behaviour_tables.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"

namespace {

// A table of the test's own beyond the program's: entry k holds the k-th
// known address, then the two that run nothing, then an unknown one.
constexpr uint32_t test_table = 0x0B4000;
constexpr uint32_t test_probe = 0x0B3FF0;
constexpr motion_probe_record behaviour_probe{-3, 12, 16, -9};

struct known_handler {
    uint32_t address;
    const char* name;
};
const std::vector<known_handler> known_handlers = {
#define DUSTMOOR_LIST_HANDLER(length, name, address) {address, #name},
    DUSTMOOR_BEHAVIOUR_STAND_INS(DUSTMOOR_LIST_HANDLER)
#undef DUSTMOOR_LIST_HANDLER
    {0x01C4FC, nullptr},
    {0x01C4FE, nullptr},
    {0x01BDFE, nullptr}, // between two handlers: no handler starts there
    {0x00000000, nullptr},
    {0xFF01BDFC, nullptr}, // a known address with a high byte: not one of them
};

struct behaviour_dispatch_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        put_behaviour_probe(program, test_probe, behaviour_probe);
        uint32_t mode = 0;
        for (const known_handler& h : known_handlers)
            put_handler_entry(program, test_table, uint8_t(mode++), h.address);
        for (const behaviour_entry_data& entry : behaviour_entries) {
            put_behaviour_probe(program, entry.probe_record, behaviour_probe);
            // Mode 0 of each table walks; mode 1 is an address the tables never hold.
            put_handler_table(program, entry.table, {0x01BF10, 0x01234567});
        }
        // Mode 200 of table 0x01CB3C lies in bytes that hold a known address.
        put_handler_entry(program, behaviour_01cb3c.table, 200, 0x01C140);
        put_handler_entry(program, behaviour_01e9fa.table, 200, 0x12345678);
        start();
    }
    void dispatch(bool by_angle, uint8_t mode, uint8_t facing = 0, uint8_t angle = 0x40)
    {
        put_mover(mode, 3, angle);
        put_record_byte(mover, 0x2B, facing);
        before = mover_bytes();
        forget_handler_calls();
        if (by_angle)
            run_behaviour_table_by_angle(mover, test_probe, test_table);
        else
            dispatch_behaviour_handler(mover, test_probe, test_table);
    }
    std::vector<uint8_t> before;
};

TEST_F(behaviour_dispatch_test, every_known_address_runs_its_handler_through_both_dispatchers_and_others_nothing)
{
    for (bool by_angle : {false, true}) {
        for (size_t mode = 0; mode < known_handlers.size(); ++mode) {
            const known_handler& h = known_handlers[mode];
            SCOPED_TRACE(std::string(by_angle ? "by angle " : "by facing ") + std::to_string(mode));
            dispatch(by_angle, uint8_t(mode));
            if (h.name == nullptr) {
                EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
                EXPECT_EQ(mover_bytes(), before);
                continue;
            }
            ASSERT_EQ(handler_call_names(), std::vector<std::string>{h.name});
            EXPECT_EQ(motion_stand_ins.handler_calls[0].record, mover);
            EXPECT_EQ(motion_stand_ins.handler_calls[0].probe, behaviour_probe);
        }
    }
    EXPECT_EQ(known_handlers.size(), 68u + 5u);
}

TEST_F(behaviour_dispatch_test, the_facing_byte_or_the_direction_mirrors_the_look_ahead_by_dispatcher)
{
    struct {
        bool by_angle;
        uint8_t facing, angle;
        int16_t ahead;
    } cases[] = {
        {false, 0, 0x40, 16}, {false, 1, 0x40, -16}, {false, 2, 0x40, -16}, {false, 0xFF, 0x40, -16},
        {false, 0, 0xC0, 16}, // the direction does not count for this one
        {true, 0, 0x40, 16},  {true, 0, 0x80, -16}, {true, 0, 0xFF, -16},
        {true, 1, 0x7F, 16},  // nor the facing byte for this one
    };
    for (const auto& c : cases) {
        dispatch(c.by_angle, 0, c.facing, c.angle);
        ASSERT_EQ(motion_stand_ins.handler_calls.size(), 1u);
        EXPECT_EQ(motion_stand_ins.handler_calls[0].probe,
                  (motion_probe_record{-3, 12, c.ahead, -9}))
            << c.by_angle << " " << int(c.facing) << " " << int(c.angle);
    }
    EXPECT_EQ(int16_t(m68k_read_word(test_probe + 4)), 16) << "the program data stay";
}

TEST_F(behaviour_dispatch_test, each_entry_reads_its_own_probe_record_and_table)
{
    for (const behaviour_entry_data& entry : behaviour_entries) {
        SCOPED_TRACE(std::to_string(entry.table));
        put_mover(0, 2, 0xC0);
        put_record_byte(mover, 0x2B, 1); // leftward by both tests
        forget_handler_calls();
        run_behaviour_entry(entry, mover);
        ASSERT_EQ(handler_call_names(), std::vector<std::string>{"walk_behaviour_01bf10"});
        EXPECT_EQ(motion_stand_ins.handler_calls[0].probe, (motion_probe_record{-3, 12, -16, -9}));

        // An unknown address: nothing happens.
        put_mover(1, 2);
        std::vector<uint8_t> before = mover_bytes();
        forget_handler_calls();
        run_behaviour_entry(entry, mover);
        EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
        if (!entry.counts_stay) {
            EXPECT_EQ(mover_bytes(), before);
        }
    }
}

TEST_F(behaviour_dispatch_test, a_mode_past_the_table_reads_the_bytes_after_it_and_a_missing_byte_gives_nothing)
{
    // Present bytes, read without a bound: a known address runs, another does not.
    put_mover(200);
    run_behaviour_entry(behaviour_01cb3c, mover);
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{"jump_behaviour_01c140"});
    forget_handler_calls();
    put_mover(200);
    run_behaviour_entry(behaviour_01e9fa, mover);
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{});

    // Absent bytes: no handler, no stop, one line for the table.
    testing::internal::CaptureStderr();
    for (uint8_t mode : {200, 200, 201}) {
        put_mover(mode, 4);
        put_record_word(mover, 0x78, 0x0123);
        std::vector<uint8_t> before = mover_bytes();
        run_behaviour_entry(behaviour_0205e0, mover);
        EXPECT_EQ(mover_bytes(), before) << "mode, state and speeds stay";
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(handler_call_names(), std::vector<std::string>{});
    EXPECT_EQ(log, "Behaviour tables: no handler entry at 020900 in the assets\n");
}

TEST_F(behaviour_dispatch_test, two_entries_count_the_stay_countdown_down_before_their_handler)
{
    for (const behaviour_entry_data& entry : behaviour_entries) {
        for (uint16_t stay : {1, 0, 0x8000, 0xFFFF}) {
            SCOPED_TRACE(std::to_string(entry.table) + " stay " + std::to_string(stay));
            put_mover(0);
            put_record_word(mover_part_1, 0x74, stay);
            uint16_t seen = 0xABCD;
            forget_handler_calls();
            motion_stand_ins.handler_action = [&](const std::string&, uint32_t record, motion_probe_record&) {
                seen = record_word(record + 0x80, 0x74);
            };
            run_behaviour_entry(entry, mover);
            uint16_t expected = entry.counts_stay && stay != 0 ? uint16_t(stay - 1) : stay;
            EXPECT_EQ(seen, expected) << "the handler sees the counted value";
            EXPECT_EQ(record_word(mover_part_1, 0x74), expected);
        }
    }
}

// The entries as object-program commands, run by the real object loop.
struct behaviour_frames_test : ::testing::Test {
    void TearDown() override
    {
        forget_handler_calls();
        forget_motion_terrain();
    }
};

TEST_F(behaviour_frames_test, a_command_entry_runs_every_frame_without_advancing_the_program)
{
    synthetic_program program = object_program_data();
    put_behaviour_probe(program, behaviour_01e9fa.probe_record, behaviour_probe);
    put_handler_table(program, behaviour_01e9fa.table, {0x01EA96, 0x01ECEE});
    put_motion_program(program, 4, behaviour_01e9fa.command);
    start_type_frames(program);
    put_motion_object(mover, 4, 1);
    put_record_word(mover_part_1, 0x74, 2);
    forget_handler_calls();
    run_type_frames(3);
    EXPECT_EQ(handler_call_names(),
              (std::vector<std::string>{"walk_behaviour_01ecee", "walk_behaviour_01ecee", "walk_behaviour_01ecee"}));
    EXPECT_EQ(record_byte(mover, 0x71), 0) << "the command runs again next frame";
    EXPECT_EQ(record_word(mover_part_1, 0x74), 0) << "counted once a frame, then held at 0";
}

} // namespace
