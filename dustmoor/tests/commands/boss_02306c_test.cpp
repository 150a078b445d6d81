// The boss of command 0x02306C (type routine 0x022FA8) run through the
// object loop: its entrance, its death from the defeat to the second flow
// step; and its steps called one by one: the aim from the four pattern
// tables, the pose request, the two landings and the fall cap, and a series
// broken off in the death.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dustmoor/commands/boss_02306c.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_records.h"
#include "dustmoor/tests/types/boss_calls.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/queue_readers.h"
#include "tests/support/type_frames.h"

namespace {

// The boss has eight records of 0x80 bytes from here, up to 0x181400; the floor object lies below
// them, so neither overwrites the other.
constexpr uint32_t boss = 0x181000;
constexpr uint32_t floor_object = 0x180800;
constexpr int8_t boss_type = 0x32;
constexpr uint16_t boss_program = 6;
constexpr uint32_t patterns_at = 0x0B2000;
constexpr uint32_t frame_lists_at = 0x0B2100;
constexpr uint32_t shot_list = 0x0B2400;

// The angle of aim step s in pattern p: pattern p lists the frame lists p to
// p + 3, frame list f the indices 8f to 8f + 7, and index i gives 3i + 1.
uint8_t pattern_angle(uint32_t p, uint32_t s)
{
    // Aim 13 of pattern 2 falls in its second list: f = 2 + 1 = 3, index 8 * 3 + 5 = 29, angle 3 *
    // 29 + 1 = 88. The mask restarts the pattern after 32 aims, and the largest angle, 166, still
    // fits a byte.
    uint32_t f = p + ((s & 0x1F) >> 3);
    return uint8_t(3 * (8 * f + (s & 7)) + 1);
}

struct boss_02306c_test : boss_frames {

    void SetUp() override
    {
        put_type_with_command(program, boss_type, 0x022FA8, boss_program, 0x02306C);
        put_state_table(program, 0x022FBC, {{0, 0x022FC4}, {1, 0x023034}, {-1, 0x02303E}, {-2, code_bytes}});
        // Open to the riders and their shots, spared the kill of its own defeat.
        const part_item item = {0x0000, 0xC020, 0x0010, 0x20, 0x00};
        // One item for each of the eight records.
        put_part_list(program, 0x022FEC, {item, item, item, item, item, item, item, item}, {100, 200, 300, 400});
        // The last two arguments are the 1 and the 3 of the formula in pattern_angle, which has to
        // change with them.
        put_pattern_aim_tables(program, patterns_at, frame_lists_at, 1, 3);
        // The angles of the series fired in the death, picked by the count in byte 0x75: count 0
        // gives 10, count 3 gives 40.
        put_bytes(program, 0x0234EE, {10, 20, 30, 40, 50, 60, 70, 80});
        put_rank_byte_table(program, 0x015A9C, {0x21, 0x22, 0x23});
        // The first attack is the one mode 1 starts after the entrance, the second the one of the
        // death. Each has two shots, which is why the death below aims twice.
        put_two_shot_attack(program, 0x0158A8, 0x0B2200, shot_list);
        put_two_shot_attack(program, 0x0158C4, 0x0B2300, shot_list + 0x10);
    }
    void start()
    {
        start_type_frames(program);
        write_work_byte(player_count, 1);
        forget_boss_calls();
        put_type_object(boss, boss_type, 8, boss_program, 200, 150);
    }
    uint8_t mode() { return record_byte(boss, 0x2A); }
    uint8_t state() { return record_byte(boss, 0x73); }
};

TEST_F(boss_02306c_test, the_entrance_counts_down_turns_the_eight_records_and_starts_the_attack)
{
    start();
    // Set by hand so that the clearing at the end of the entrance can be seen.
    write_work_byte(object_flag_104318, 1);
    frames(1);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x06), 2);
    // The expected numbers are exact lengths; the 300 is only a bound that keeps a boss stuck in a
    // state from running on.
    EXPECT_EQ(frames_until([&] { return state() == 2; }, 300), 128u);
    EXPECT_EQ(frames_until([&] { return state() == 3; }, 300), 109u);
    EXPECT_EQ(record_byte(boss, 0x13), 1);
    EXPECT_EQ(frames_until([&] { return state() == 4; }, 300), 112u);
    EXPECT_EQ(record_byte(boss, 0x13), 2);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(record_byte(boss + 0x80 * k, 0x26), 0xA0) << "record " << k;
    frames(3);
    EXPECT_EQ(state(), 4) << "waits for part 1's animation";
    animation_ends(boss + 0x80);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    frames(1);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(record_byte(boss, 0x32), 64);
    frames(1);
    // Mode 1 has loaded its attack: long 0x48 holds the address of the two-shot attack put there
    // by SetUp.
    EXPECT_EQ(record_long(boss, 0x48), 0x0158A8u);
    EXPECT_EQ(state(), 1);
}

TEST_F(boss_02306c_test, the_aims_draw_a_pattern_every_32_and_set_the_shot_delay_every_8)
{
    start();
    write_work_byte(difficulty_rank, 1);
    uint32_t pattern = 0;
    // Forty aims run past the end of a pattern, so the second draw at aim 32 is covered as well as
    // the first at aim 0.
    for (uint32_t step = 0; step < 40; ++step) {
        SCOPED_TRACE("aim " + std::to_string(step));
        bool draws = (step & 0x1F) == 0;
        // A value no draw gives, where one is due; else a pattern to keep.
        put_record_byte(boss, 0x74, draws ? 0xFC : uint8_t(pattern));
        // Not one of the delays in the rank table, so it stays visible when no delay is written.
        // With rank 1 the 0x22 must appear at aims 0, 8, 16, 24 and 32 only.
        put_record_byte(boss, 0x37, 0xAB);
        // Bit 0 is set beforehand to show that the aim adds 0x10 to the byte and keeps what is
        // there. Byte 0x16 of record 4 is tested the same way, from 0x40 to 0x41.
        put_record_byte(boss, 0x39, 0x01);
        put_record_byte(boss, 0x73, 1);
        put_record_byte(boss + 0x200, 0x16, 0x40);
        aim_parts_from_pattern_tables(boss);
        if (draws) {
            ASSERT_LE(record_byte(boss, 0x74), 3);
            pattern = record_byte(boss, 0x74);
        }
        EXPECT_EQ(record_byte(boss, 0x74), pattern);
        uint8_t angle = pattern_angle(pattern, step);
        EXPECT_EQ(record_byte(boss, 0x28), angle);
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_EQ(record_byte(boss + 0x80 * k, 0x26), angle) << "record " << k;
        EXPECT_EQ(record_byte(boss, 0x37), (step & 7) == 0 ? 0x22 : 0xAB);
        // The count runs on past 32 and is not reset by a draw; the place in the pattern comes
        // from its low five bits.
        EXPECT_EQ(record_byte(boss, 0x75), step + 1);
        EXPECT_EQ(record_byte(boss, 0x39), 0x11);
        EXPECT_EQ(record_byte(boss, 0x13), 3);
        EXPECT_EQ(record_byte(boss + 0x200, 0x16), 0x41) << "part 4 laid out again";
        EXPECT_EQ(state(), 2);
    }
}

TEST_F(boss_02306c_test, the_pose_request_comes_before_the_state)
{
    start();
    put_record_byte(boss, 0x2A, 1);
    put_record_byte(boss, 0x60, 0x02);
    // quirk: in the frame in which state 1 aims, the aim's pose 3 stays.
    put_record_byte(boss, 0x73, 1);
    // The request sets pose 4 first, then the aim of state 1 writes 3 over it. Swapping the two
    // would leave 4 here.
    boss_mode_handler_02306c(boss, 0);
    EXPECT_EQ(record_byte(boss, 0x13), 3);
    // In the other states the request's pose 4 stays.
    put_record_byte(boss, 0x16, 0x04);
    boss_mode_handler_02306c(boss, 0);
    EXPECT_EQ(record_byte(boss, 0x13), 4);
    EXPECT_EQ(record_byte(boss, 0x16), 0);
    // Without the request a state from 4 up waits as state 4 does.
    put_record_byte(boss, 0x60, 0x00);
    // Neither the request nor the aim gives pose 9, so finding it afterwards shows that no pose
    // was written.
    put_record_byte(boss, 0x13, 9);
    put_record_byte(boss, 0x73, 200);
    put_record_byte(boss + 0x80, 0x16, 0x04);
    put_record_byte(boss, 0x39, 0);
    boss_mode_handler_02306c(boss, 0);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss, 0x39), 0x10);
    EXPECT_EQ(record_byte(boss, 0x13), 9);
}

TEST_F(boss_02306c_test, the_first_landing_refuses_a_wall_and_the_fall_is_capped)
{
    start();
    // The boss's foot is 36 below its position: at y 130 it reaches 94, six below this floor.
    // There is contact, so only the surface's code can refuse the landing.
    put_floor(floor_object, 100, 0x30); // a surface of result code 3
    put_record_byte(boss, 0x2A, 2);
    put_record_byte(boss, 0x73, 2);
    put_record_word(boss, 0x54, 130);
    put_record_word(boss, 0x7C, uint16_t(-1800));
    put_record_word(boss, 0x7E, 0xFFE0);
    land_and_bounce_up(boss);
    EXPECT_EQ(state(), 2) << "code 3 is no landing";
    EXPECT_EQ(int16_t(record_word(boss, 0x7C)), -1792);
    EXPECT_EQ(record_word(boss, 0x7E), 0);
    EXPECT_EQ(record_word(boss, 0x54), 130);

    // The second landing takes any contact, but only while falling.
    put_record_byte(boss, 0x73, 3);
    // Still in contact with the same floor but moving up. The sign of the speed alone holds the
    // landing back, as the next call with -0x0100 lands at once.
    put_record_word(boss, 0x7C, 0x0100);
    land_when_falling(boss);
    EXPECT_EQ(state(), 3) << "still rising";
    put_record_word(boss, 0x7C, uint16_t(-0x0100));
    // Only bit 0x04 may be cleared when the streams resume, so another bit is set beside it.
    // Record 7 is the last of the boss.
    put_record_byte(boss + 0x380, 0x16, 0x05);
    land_when_falling(boss);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(boss, 0x54), 136) << "100 + 36";
    EXPECT_EQ(record_word(boss, 0x7C), 0);
    EXPECT_EQ(record_byte(boss + 0x380, 0x16), 0x01) << "the streams resumed";

    // On a floor of another code the first landing bounces.
    put_floor(floor_object, 100, 0x10);
    // State and height are put back because the second landing changed both. 0xFEC0 is a drift of
    // -320, there to be stopped by the bounce.
    put_record_byte(boss, 0x73, 2);
    put_record_word(boss, 0x54, 130);
    put_record_word(boss, 0x78, 0xFEC0);
    land_and_bounce_up(boss);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_word(boss, 0x54), 136);
    EXPECT_EQ(record_word(boss, 0x78), 0);
    EXPECT_EQ(record_word(boss, 0x7C), 1152);
    EXPECT_EQ(record_word(boss, 0x7E), 0xFFC0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{78});
}

TEST_F(boss_02306c_test, a_series_broken_off_in_the_death_waits_for_part_3_and_aims_at_the_next_angle)
{
    start();
    put_record_byte(boss, 0x2A, 2);
    put_record_byte(boss, 0x73, 7);
    put_record_byte(boss, 0x75, 3);
    // Bit 1 of byte 0x39 is what breaks the series off. Three angles are already used, so the next
    // aim must take the fourth.
    put_record_byte(boss, 0x39, 0x13);
    boss_mode_handler_02306c(boss, 0);
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(record_byte(boss, 0x13), 7);
    EXPECT_EQ(record_byte(boss, 0x39), 0x11) << "only bit 1 taken";
    // The broken-off shot makes no sound, while a fired one queues sound 10.
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
    boss_mode_handler_02306c(boss, 0);
    EXPECT_EQ(state(), 9) << "waits for part 3";
    put_record_byte(boss + 0x180, 0x16, 0x04);
    boss_mode_handler_02306c(boss, 0);
    // State 9 leads back to state 6, which loads the attack anew, and state 7 is reached with the
    // next angle. The count is kept through the break, so no angle is repeated.
    EXPECT_EQ(state(), 6);
    boss_mode_handler_02306c(boss, 0);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(record_byte(boss, 0x28), 40) << "the fourth angle";
    EXPECT_EQ(record_byte(boss + 0x380, 0x26), 40);
    EXPECT_EQ(record_byte(boss, 0x75), 4);
}

TEST_F(boss_02306c_test, the_death_runs_from_the_defeat_to_the_second_flow_step)
{
    start();
    put_floor(floor_object, 40, 0x10);
    // One frame for the type's set-up before the kill mark is written, then the sounds are cleared
    // so that the counts below cover the death alone.
    frames(1);
    sounds.clear();
    put_record_byte(boss, 0x2A, 1);
    put_record_byte(boss, 0x73, 3);
    // Movement in all four speed words, left over from an attack in progress, which the defeat has
    // to stop.
    for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
        put_record_word(boss, offset, 0x0040);
    put_record_byte(boss, 0x31, 255);
    frames(1);
    EXPECT_EQ(record_byte(boss, 0x31), 254);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 5);
    EXPECT_EQ(record_word(boss, 0x7C), 0) << "the defeat stopped the boss";
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds, (std::vector<uint8_t>{254, 9}));

    animation_ends(boss);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss, 0x06), 8);
    // -320 across, the drift that lasts until the first landing.
    EXPECT_EQ(record_word(boss, 0x78), 0xFEC0);
    frames_until([&] { return state() == 3; }, 300);
    EXPECT_EQ(record_word(boss, 0x78), 0) << "the drift stopped";
    EXPECT_EQ(count_of(sounds, 78), 1);
    frames_until([&] { return state() == 4; }, 300);
    EXPECT_EQ(record_word(boss, 0x54), 40 + 36);
    frames(5);
    EXPECT_EQ(state(), 4) << "waits for the stream's control bits";
    // State 4 is released by byte 0x1B and not by a count, so five frames alone do not move it.
    // The test writes the bit itself.
    put_record_byte(boss, 0x1B, 0x01);
    frames(1);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(frames_until([&] { return state() == 6; }, 300), 120u);
    EXPECT_EQ(record_long(boss, 0x48), 0x0158C4u);

    // The first shot of the series leaves more to come: state 9, then the
    // second angle; its last shot ends the series.
    frames_until([&] { return state() == 9; }, 40);
    EXPECT_EQ(record_byte(boss, 0x28), 10);
    EXPECT_EQ(count_of(sounds, 10), 1);
    animation_ends(boss + 0x180);
    // The last shot leads to state 8 instead of 9: no angle follows, and once part 3's animation
    // ends the death goes on to state 10.
    frames_until([&] { return state() == 8; }, 40);
    EXPECT_EQ(record_byte(boss, 0x28), 20);
    EXPECT_EQ(count_of(sounds, 10), 2);
    animation_ends(boss + 0x180);
    EXPECT_EQ(state(), 10);
    EXPECT_EQ(record_byte(boss, 0x13), 7);
    EXPECT_EQ(read_work_byte(scene_event_105830), 0);
    animation_ends(boss);
    EXPECT_EQ(state(), 11);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    // The second flow step comes when this count runs out. State 12 does nothing more, so the
    // value still has to be 2 after twenty frames.
    EXPECT_EQ(frames_until([&] { return state() == 12; }, 300), 128u);
    EXPECT_EQ(read_work_byte(game_phase_step), 2);
    frames(20);
    EXPECT_EQ(state(), 12) << "at rest";
    EXPECT_EQ(read_work_byte(game_phase_step), 2);
}

TEST_F(boss_02306c_test, a_mode_above_2_and_a_death_state_above_11_do_nothing)
{
    start();
    // 12 is the first death state past the last handled one and 255 the largest a byte can hold;
    // for mode 3 the state does not matter.
    for (auto [mode_byte, state_byte] : {std::pair<uint8_t, uint8_t>{3, 0}, {2, 12}, {2, 255}}) {
        put_record_byte(boss, 0x2A, mode_byte);
        put_record_byte(boss, 0x73, state_byte);
        // One count left and an ended animation are what a waiting state would act on, so a call
        // that wrongly reached one would change these bytes or the state.
        put_record_byte(boss, 0x72, 1);
        put_record_byte(boss, 0x16, 0x04);
        boss_mode_handler_02306c(boss, 0);
        EXPECT_EQ(state(), state_byte);
        EXPECT_EQ(record_byte(boss, 0x72), 1);
        EXPECT_EQ(record_byte(boss, 0x16), 0x04);
    }
    EXPECT_EQ(read_work_byte(game_phase_step), 0);
}

} // namespace
