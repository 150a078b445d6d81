// The mode commands' frame on the commands of 0x0222AA and 0x021A72: modes
// and states outside a command's list leave every record as it was, a
// countdown found at 0 lasts 256 frames, and the short modes of 0x0222AA:
// the entry (part 8's mark cleared once), firing from a stance and changing
// stance.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/tests/commands/command_fixture.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using command_conventions_test = command_test;

TEST_F(command_conventions_test, modes_and_states_outside_the_lists_leave_the_records_byte_for_byte)
{
    struct row {
        void (*command)(uint32_t, uint32_t);
        const char* name;
        uint8_t mode;
        uint8_t state;
    };
    const row rows[] = {
        {enemy_mode_handler_0222aa, "0222AA", 9, 0},   {enemy_mode_handler_0222aa, "0222AA", 255, 0},
        {enemy_mode_handler_0222aa, "0222AA", 0, 7},   {enemy_mode_handler_0222aa, "0222AA", 2, 4},
        {enemy_mode_handler_0222aa, "0222AA", 3, 4},   {enemy_mode_handler_0222aa, "0222AA", 4, 2},
        {enemy_mode_handler_0222aa, "0222AA", 5, 2},   {enemy_mode_handler_0222aa, "0222AA", 6, 5},
        {enemy_mode_handler_0222aa, "0222AA", 7, 5},   {enemy_mode_handler_0222aa, "0222AA", 8, 9},
        {enemy_mode_handler_021a72, "021A72", 6, 0},   {enemy_mode_handler_021a72, "021A72", 0, 7},
        {enemy_mode_handler_021a72, "021A72", 2, 8},   {enemy_mode_handler_021a72, "021A72", 3, 8},
        {enemy_mode_handler_021a72, "021A72", 3, 0x80}, {enemy_mode_handler_021a72, "021A72", 4, 4},
        {enemy_mode_handler_021a72, "021A72", 5, 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " mode " + std::to_string(r.mode) + " state " + std::to_string(r.state));
        start();
        put_boss(200, 100, r.mode, r.state);
        // Every wait would end now: the countdown at 1 and every animation ended.
        put_record_byte(boss, 0x72, 1);
        put_record_byte(boss, 0x32, 1);
        all_parts_ended();
        put_player(1, 150, 100);
        auto before = records_of(boss, boss_records + 1);
        r.command(boss, 0);
        EXPECT_EQ(records_of(boss, boss_records + 1), before);
        EXPECT_EQ(read_work_byte(game_phase_step), 0);
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{});
    }
}

TEST_F(command_conventions_test, a_countdown_found_at_0_lasts_256_frames)
{
    start();
    put_boss(200, 100, 0, 1);
    put_record_byte(boss, 0x72, 0);
    run(255);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x72), 1);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss, 0x72), 86);
}

TEST_F(command_conventions_test, the_entry_clears_part_8s_mark_once_and_ends_in_the_search)
{
    put_object_script(program, 0x02237E, {{0x80, 0, 0, 0, 0, 0, 0}});
    start();
    put_boss(200, 100, 0, 0);
    write_work_byte(object_flag_104318, 1);
    part_ended(8);
    part_ended(9);
    run();
    EXPECT_EQ(state(), 1);
    run(127);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss + 0x400, 0x16), 0x04);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss + 0x400, 0x16), 0x00) << "part 8 resumed";
    EXPECT_EQ(record_byte(boss + 0x480, 0x16), 0x04) << "part 9 kept";
    part_ended(8);
    run(86);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 1);
    run(3);
    EXPECT_EQ(state(), 3) << "waits for part 6";
    part_ended(6);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    EXPECT_EQ(record_long(boss, 0x44), 0x02237Eu) << "the entry's script";
    run(32);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(record_byte(boss, 0x13), 2);
    run();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(record_byte(boss, 0x72), 1);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(record_byte(boss, 0x32), 64);
    EXPECT_EQ(record_byte(boss + 0x400, 0x16), 0x04) << "cleared only once";
}

TEST_F(command_conventions_test, modes_4_and_5_take_their_stance_and_return_on_the_second_frame)
{
    for (uint8_t m : {4, 5}) {
        SCOPED_TRACE("mode " + std::to_string(m));
        start();
        put_boss(200, 100, m, 0);
        put_record_byte(boss, 0x30, m == 4 ? 1 : 0);
        put_record_byte(boss, 0x32, 77);
        put_record_byte(boss, 0x16, 0x0C);
        run();
        EXPECT_EQ(record_byte(boss, 0x13), m - 2);
        EXPECT_EQ(record_byte(boss, 0x16), 0);
        EXPECT_EQ(record_byte(boss, 0x30), m - 4);
        EXPECT_EQ(state(), 1);
        run();
        EXPECT_EQ(mode(), 1);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(record_byte(boss, 0x32), 77) << "a dodge keeps the delay";
    }
}

TEST_F(command_conventions_test, modes_2_and_3_fire_and_return_with_the_delay_of_the_signed_rank)
{
    // The byte before the table is that of rank -1.
    put_bytes(program, walk_countdown_by_difficulty.address - 1, {99, 10, 11, 12});
    for (auto [m, rank, delay] : {std::tuple<uint8_t, uint8_t, uint8_t>{2, 0, 10}, {3, 2, 12}, {2, 0xFF, 99}}) {
        SCOPED_TRACE("mode " + std::to_string(m) + " rank " + std::to_string(rank));
        start();
        write_work_byte(difficulty_rank, rank);
        put_boss(200, 100, m, 0);
        // The stance is written even where the object has it already.
        put_record_byte(boss, 0x30, uint8_t(m - 2));
        all_parts_ended();
        run();
        EXPECT_EQ(record_byte(boss, 0x13), m);
        EXPECT_EQ(record_byte(boss, 0x30), m - 2);
        EXPECT_EQ(record_byte(boss, 0x72), 1);
        part_ended(0);
        run();
        EXPECT_EQ(state(), 2);
        for (uint32_t k = 0; k < boss_records; ++k)
            EXPECT_EQ(record_byte(boss + 0x80 * k, 0x16), 0) << "record " << k << " resumed";
        EXPECT_EQ(record_byte(boss + 0x80 * boss_records, 0x16), 0x04) << "the twelfth record kept";
        run(2);
        EXPECT_EQ(state(), 2) << "waits for part 1";
        part_ended(1);
        run();
        EXPECT_EQ(state(), 3);
        run();
        EXPECT_EQ(mode(), 1);
        EXPECT_EQ(record_byte(boss, 0x32), delay);
    }
}

} // namespace
