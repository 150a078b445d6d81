// The brothers boss run frame by frame through the object loop with its two
// real type routines and command 0x028788: the paired entrance through the
// brothers' signal, the delay before each script by kind, signal and rider,
// the rider test at the delay's end, the scripts by kind, and the two
// endings of a defeat, the second of which ends the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/commands/brothers_boss_028788.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/tests/types/chosen_randoms.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "runtime/src/ram_access.h"

namespace {

// The leader (the first kind, +0x43 = 0) in the lower slot, the waiting
// brother (the second kind) above it.
constexpr uint32_t leader = 0x180400;
constexpr uint32_t waiter = 0x180800;
constexpr int8_t first_kind_type = 0x30, second_kind_type = 0x31;
constexpr uint16_t brother_program = 6;
constexpr uint8_t first_kind_script_type = 0x50, second_kind_script_type = 0x51, ending_script_type = 0x52;
// The delay table's values by rank & 15.
const std::vector<uint8_t> delay_table = {1, 5, 90, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct brothers_fight_test : boss_frames {
    void SetUp() override
    {
        put_spawn_area(program);
        put_type_with_command(program, first_kind_type, 0x028676, brother_program, 0x028788);
        put_type_with_command(program, second_kind_type, 0x028692, brother_program, 0x028788);
        put_state_table(program, 0x02868A, {{0, 0x0286AE}, {1, 0x028756}, {-1, 0x028758}, {-2, code_bytes}});
        put_state_table(program, 0x0286A6, {{0, 0x0286D2}, {1, 0x028756}, {-1, 0x028758}, {-2, code_bytes}});
        // Open to the shots from the start; the command opens them to the riders.
        const part_item item = {0x8100, 0x4000, 0x0010, 0x20, 0x00};
        put_part_list(program, 0x02872E, {item, item, item, item}, {200, 300, 400, 500});
        for (uint32_t k = 0; k < delay_table.size(); ++k)
            put_bytes(program, 0x02895E + k, {delay_table[k]});
        // The kill's score: no points.
        put_bytes(program, 0x015228 + first_kind_type, {0, 0});
        put_spawn_script(program, 0x028BC0, second_kind_script_type);
        put_spawn_script(program, 0x028BC8, first_kind_script_type);
        // The ending script spawns once, 3 frames after its start, reaches its
        // stop record 50 frames later and is over in the step after it.
        put_object_script(program, 0x028B66,
                          {{0x11, 3, spawn_group, ending_script_type, 0, 0, 0}, {0x80, 50, 0, 0, 0, 0, 0}});
    }
    void start()
    {
        start_type_frames(program);
        write_work_byte(player_count, 1);
        forget_chosen_randoms();
        put_type_object(leader, first_kind_type, 4, brother_program, 150, 120);
        put_record_byte(leader, 0x2A, 1);
        put_type_object(waiter, second_kind_type, 4, brother_program, 250, 120);
        put_record_byte(waiter, 0x2A, 0);
    }
    // Both in the fight, each about to choose its delay.
    void start_fighting()
    {
        start();
        frames(1);
        for (uint32_t brother : {leader, waiter}) {
            put_record_byte(brother, 0x2A, 2);
            put_record_byte(brother, 0x73, 0);
            put_record_byte(brother, 0x60, 0xC0);
        }
        write_work_byte(object_flag_104318, 0);
    }
    void put_rider(uint32_t n, bool second_level)
    {
        uint32_t head = player_heads[n - 1];
        put_record_byte(head, 0x02, 0x80);
        put_record_byte(head, 0x60, 0x80);
        put_record_byte(head, 0x03, second_level ? 0x20 : 0x10);
    }
    // A hit that takes the last hit points: the hit step sets the kill mark.
    void strike(uint32_t brother)
    {
        put_record_word(brother, 0x0A, 1);
        put_record_byte(brother, 0x60, uint8_t(record_byte(brother, 0x60) | 0x01));
    }
    uint8_t mode(uint32_t brother) { return record_byte(brother, 0x2A); }
    uint8_t state(uint32_t brother) { return record_byte(brother, 0x73); }
};

TEST_F(brothers_fight_test, the_entrance_hands_the_signal_back_and_forth_and_both_enter_the_fight)
{
    start();
    frames(1);
    EXPECT_EQ(read_work_byte(object_flag_104318), 1) << "the set-up holds the attacks";
    EXPECT_EQ(state(leader), 1);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(leader + 0x80 * k, 0x26), 64) << "record " << k;
    EXPECT_EQ(state(waiter), 0);
    animation_ends(leader);
    EXPECT_EQ(record_byte(leader, 0x13), 8);
    EXPECT_EQ(state(leader), 2);
    EXPECT_EQ(read_work_byte(scene_signal_106185), 0);
    put_record_byte(waiter + 0x100, 0x16, 0x04);
    put_record_byte(waiter + 0x180, 0x16, 0x04);
    animation_ends(leader);
    EXPECT_EQ(read_work_byte(scene_signal_106185), 1);
    EXPECT_EQ(state(leader), 3);
    // The waiter above the leader sees the signal in the frame it is raised.
    EXPECT_EQ(state(waiter), 1);
    EXPECT_EQ(record_byte(waiter, 0x2B), 1);
    EXPECT_EQ(record_byte(waiter + 0x100, 0x16), 0) << "part 2 resumed";
    EXPECT_EQ(record_byte(waiter + 0x180, 0x16), 0x04) << "part 3 not";
    animation_ends(waiter);
    EXPECT_EQ(record_byte(waiter, 0x13), 7);
    EXPECT_EQ(state(waiter), 2);
    EXPECT_EQ(frames_until([&] { return read_work_byte(scene_signal_106185) == 0; }, 40), 16u);
    EXPECT_EQ(state(waiter), 3);
    EXPECT_EQ(mode(waiter), 0) << "the leader has not let the attacks go yet";
    frames(1);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    for (uint32_t brother : {leader, waiter}) {
        SCOPED_TRACE(brother);
        EXPECT_EQ(mode(brother), 2);
        EXPECT_EQ(record_byte(brother, 0x60) & 0xC0, 0xC0);
    }
    EXPECT_EQ(record_byte(leader, 0x13), 3);
    EXPECT_EQ(record_byte(waiter, 0x13), 2);
}

TEST_F(brothers_fight_test, the_delay_by_kind_signal_and_rider_less_the_rank_table_value)
{
    struct delay_row {
        const char* name;
        uint8_t kind;
        bool signal;
        bool rider_high;
        uint16_t lo;
        uint16_t hi;
    };
    const delay_row rows[] = {
        {"second kind, signal", 1, true, false, 0xFF80, 0xFF90},
        {"second kind, a rider on the second level", 1, false, true, 0xFF80, 0xFF90},
        {"second kind, nobody high", 1, false, false, 0xFF98, 0xFFB0},
        {"first kind, signal", 0, true, false, 80, 104},
        {"first kind, a rider on the second level", 0, false, true, 80, 104},
        {"first kind, nobody high", 0, false, false, 88, 104},
    };
    for (const delay_row& row : rows)
        for (uint16_t offset : {uint16_t(0), uint16_t(row.hi - row.lo - 1)}) {
            SCOPED_TRACE(std::string(row.name) + " offset " + std::to_string(offset));
            start_fighting();
            uint32_t brother = row.kind ? waiter : leader;
            write_work_byte(scene_signal_106185, row.signal ? 1 : 0);
            write_work_byte(difficulty_rank, 17);
            if (row.rider_high)
                put_rider(3, true);
            else
                put_rider(2, false);
            chosen_randoms.range_offsets = {offset};
            start_brother_countdown(brother);
            ASSERT_EQ(chosen_randoms.ranges.size(), 1u);
            EXPECT_EQ(chosen_randoms.ranges[0].first, row.lo);
            EXPECT_EQ(chosen_randoms.ranges[0].second, row.hi);
            EXPECT_EQ(record_byte(brother, 0x72), uint8_t(row.lo + offset - delay_table[1])) << "rank 17 reads index 1";
            EXPECT_EQ(state(brother), 1);
        }
    // quirk: a table value above the drawn byte wraps it.
    start_fighting();
    write_work_byte(scene_signal_106185, 1);
    write_work_byte(difficulty_rank, 2);
    start_brother_countdown(leader);
    EXPECT_EQ(record_byte(leader, 0x72), 246) << "80 - 90";
}

TEST_F(brothers_fight_test, at_the_delays_end_a_live_rider_releases_the_script_of_the_brothers_kind)
{
    start_fighting();
    write_work_byte(scene_signal_106185, 1);
    chosen_randoms.range_offsets = {0, 0};
    frames(1);
    EXPECT_EQ(state(leader), 1);
    EXPECT_EQ(record_byte(leader, 0x72), 79) << "80 less the table's 1 at rank 0";
    frames(78);
    EXPECT_EQ(state(leader), 1);
    frames(1);
    EXPECT_EQ(state(leader), 1) << "no rider: the test repeats";
    EXPECT_EQ(record_byte(leader, 0x72), 1);
    frames(5);
    EXPECT_EQ(state(leader), 1);
    for (uint32_t k = 0; k < 4; ++k)
        put_record_byte(leader + 0x80 * k, 0x16, 0x04);
    put_rider(4, false);
    frames(1);
    EXPECT_EQ(state(leader), 2) << "in the first frame a rider passes";
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(leader + 0x80 * k, 0x16), 0) << "record " << k;
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});
    animation_ends(leader);
    EXPECT_EQ(state(leader), 3);
    EXPECT_EQ(record_long(leader, 0x44), 0x028BD0u);
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{first_kind_script_type});
    animation_ends(leader);
    EXPECT_EQ(state(leader), 0);
    frames(1);
    EXPECT_EQ(state(leader), 1) << "a new delay";
    EXPECT_EQ(chosen_randoms.ranges.size(), 3u) << "both brothers' first delays, then the leader's second";

    // The second kind brings its own script.
    put_record_byte(waiter, 0x73, 2);
    animation_ends(waiter);
    EXPECT_EQ(record_long(waiter, 0x44), 0x028BC8u);
    EXPECT_EQ(spawned_types(), (std::vector<uint8_t>{first_kind_script_type, second_kind_script_type}));
}

TEST_F(brothers_fight_test, the_first_brother_down_rests_and_the_second_ends_the_stage)
{
    start_fighting();
    strike(leader);
    frames(1);
    EXPECT_EQ(record_byte(leader, 0x31), 254);
    EXPECT_EQ(mode(leader), 3);
    EXPECT_EQ(read_work_byte(game_phase_step), 0) << "the first brother does not move the flow on";
    EXPECT_EQ(read_work_byte(scene_signal_106185), 1);
    EXPECT_EQ(state(leader), 1);
    EXPECT_EQ(record_byte(leader, 0x13), 4);
    EXPECT_EQ(count_of(sounds, 46), 1);
    EXPECT_EQ(frames_until([&] { return state(leader) == 9; }, 100), 78u);

    sounds.clear();
    put_record_word(waiter, 0x54, 120);
    strike(waiter);
    frames(1);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(read_work_byte(object_flag_104317), 1);
    EXPECT_EQ(state(waiter), 2);
    EXPECT_EQ(record_byte(waiter, 0x13), 5);
    EXPECT_EQ(record_byte(waiter, 0x2B), 0);
    EXPECT_EQ(sounds, (std::vector<uint8_t>{47, 254}));
    EXPECT_EQ(frames_until([&] { return state(waiter) == 3; }, 200), 96u);
    EXPECT_EQ(record_byte(waiter, 0x13), 9);
    animation_ends(waiter);
    EXPECT_EQ(state(waiter), 4);
    EXPECT_EQ(record_word(waiter, 0x7E), 0xFFC0);
    frames_until([&] { return state(waiter) == 5; }, 100);
    EXPECT_EQ(record_word(waiter, 0x54), 96) << "on the ground line";
    EXPECT_EQ(record_word(waiter, 0x7C), 0);
    EXPECT_EQ(record_word(waiter, 0x7E), 0);
    EXPECT_EQ(count_of(sounds, 78), 1);
    EXPECT_EQ(record_byte(waiter, 0x02) & 0x80, 0x80);
    frames(39);
    EXPECT_EQ(record_byte(waiter, 0x02) & 0x80, 0x80);
    frames(1);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(waiter + 0x80 * k, 0x02) & 0x80, 0) << "hidden, record " << k;
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{ending_script_type});
    EXPECT_EQ(state(waiter), 5) << "the script runs on";
    EXPECT_EQ(frames_until([&] { return state(waiter) == 6; }, 100), 13u) << "in the step after its stop record";
    EXPECT_EQ(frames_until([&] { return read_work_byte(scene_event_105830) == 1; }, 100), 40u);
    EXPECT_EQ(state(waiter), 7);
    EXPECT_EQ(frames_until([&] { return read_work_byte(game_phase_step) == 2; }, 400), 300u);
    EXPECT_EQ(state(waiter), 8);
    frames(300);
    EXPECT_EQ(read_work_byte(game_phase_step), 2) << "exactly two steps";
    EXPECT_EQ(state(leader), 9);
}

TEST_F(brothers_fight_test, both_killed_in_one_frame_the_lower_slot_takes_the_first_ending)
{
    start_fighting();
    strike(leader);
    strike(waiter);
    frames(1);
    EXPECT_EQ(state(leader), 1);
    EXPECT_EQ(record_byte(leader, 0x13), 4);
    EXPECT_EQ(state(waiter), 2);
    EXPECT_EQ(record_byte(waiter, 0x13), 5);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(sounds, (std::vector<uint8_t>{46, 47, 254}));
}

TEST_F(brothers_fight_test, modes_and_states_outside_the_lists_do_nothing)
{
    start_fighting();
    for (auto [m, s] : {std::pair{0, 4}, std::pair{1, 4}, std::pair{2, 4}, std::pair{3, 8}, std::pair{3, 10}, std::pair{4, 0}}) {
        SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(s));
        put_record_byte(leader, 0x2A, uint8_t(m));
        put_record_byte(leader, 0x73, uint8_t(s));
        std::vector<uint8_t> before;
        for (uint32_t k = 0; k < 0x200; ++k)
            before.push_back(record_byte(leader, k));
        brother_boss_mode_handler_028788(leader, 0);
        for (uint32_t k = 0; k < 0x200; ++k)
            ASSERT_EQ(record_byte(leader, k), before[k]) << "byte " << k;
    }
}

} // namespace
