// Boss 0x020E76 and its command 0x020F3E run through the object loop: the
// entry, two summonings into spawn groups 1 and 2, an attack series of two
// shots, the defeat, the fall, the bounce and the landing on a floor object,
// and the end of the death with the second flow step; then the aim's clamp,
// the attack without a live rider and a mode outside the command's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_records.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/types/boss_calls.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/boss_020e76.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/queue_readers.h"
#include "tests/support/type_frames.h"

namespace {

constexpr uint32_t boss = 0x181000;
constexpr uint32_t floor_object = 0x180800;
constexpr uint32_t rider = 0x181C80;
constexpr int8_t boss_type = 0x30, summoned_type = 0x31;
constexpr uint16_t boss_program = 5;
constexpr uint32_t do_nothing_routine = 0x0B0F00;
constexpr uint32_t attack_tables_at = 0x0B0E00;
constexpr uint32_t shot_list = 0x0B1000;

struct boss_020e76_test : boss_frames {

    void SetUp() override
    {
        put_type_with_command(program, boss_type, 0x020E76, boss_program, 0x020F3E);
        put_type_with_command(program, summoned_type, do_nothing_routine);
        put_part_count(program, uint8_t(summoned_type), 1);
        put_slot_group(program, 2, 0x181400, 0x181800);
        put_state_table(program, 0x020E8A, {{0, 0x020E92}, {1, 0x020F0A}, {-1, 0x020F16}, {-2, code_bytes}});
        // Riders collide with it and it is spared the kill of its own defeat (+0x61 bit 5).
        const part_item item = {0x0000, 0x8020, 0x0010, 0x20, 0x00};
        put_part_list(program, 0x020EBA, {item, item, item}, {100, 200, 300, 400});
        put_word(program, 0x00E542, 0); // a fade of no palettes: done at its first step
        // Summons: one object into spawn group 1 (or 2), then the end.
        put_object_script(program, 0x0212C6,
                          {{0x01, 1, 0x12, uint8_t(summoned_type), 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
        put_object_script(program, 0x0212D8,
                          {{0x01, 1, 0x22, uint8_t(summoned_type), 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
        put_object_script(program, 0x0213E4, {{0x80, 0, 0, 0, 0, 0, 0}});
        put_two_shot_attack(program, 0x015774, attack_tables_at, shot_list);
        put_bytes(program, 0x0210A0, {1, 2, 3, 3, 7}); // summonings by player count, then the round's
        put_bytes(program, 0x01593C, {4, 6});           // rank 0: after a series, after a shot
    }
    void start()
    {
        start_type_frames(program);
        write_work_byte(player_count, 1);
        forget_boss_calls();
    }
    void put_boss(int16_t x, int16_t y)
    {
        put_type_object(boss, boss_type, 3, boss_program, x, y);
        put_record_word(boss, 0x76, 0x0200);
    }
    void put_rider(int16_t box_x, int16_t box_y)
    {
        put_record_byte(rider, 0x02, 0x80);
        put_record_byte(rider, 0x60, 0xC0);
        put_record_word(rider, 0x3C, uint16_t(box_x));
        put_record_word(rider, 0x3E, uint16_t(box_y));
    }
    uint8_t mode() { return record_byte(boss, 0x2A); }
    uint8_t state() { return record_byte(boss, 0x73); }
};

TEST_F(boss_020e76_test, the_fight_runs_from_the_entry_to_the_end_of_the_death)
{
    start();
    put_boss(268, 196);
    put_rider(300, 120);
    put_floor(floor_object, 40, 0x10);

    // Entry: waits while x is right of 266, then 16 frames, the fade and the
    // descent to y 192.
    frames(2);
    EXPECT_EQ(record_byte(boss, 0x31), 1) << "set up";
    EXPECT_EQ(record_word(boss, 0x0A), 100) << "one player";
    EXPECT_EQ(state(), 0);
    put_record_word(boss, 0x50, 266);
    frames(1);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(frames_until([&] { return state() == 2; }, 40), 16u);
    EXPECT_EQ(record_word(boss, 0x7C), 0xFE00) << "down at its speed";
    frames(1);
    EXPECT_EQ(state(), 3);
    frames_until([&] { return state() == 4; }, 20);
    EXPECT_LE(record_word(boss, 0x54), 192);
    EXPECT_EQ(record_word(boss, 0x7C), 0);
    EXPECT_EQ(record_byte(boss, 0x13), 1);
    EXPECT_EQ(count_of(sounds, 38), 1);
    EXPECT_EQ(frames_until([&] { return mode() == 2; }, 200), 108u);
    EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0x40) << "open to the riders' shots";
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_byte(boss + 0x80 * k, 0x26), 128);
    EXPECT_EQ(record_byte(boss, 0x75), 2) << "summonings for one player";

    // Two summonings: group 1, then group 2, then the attack.
    frames(1);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 3);
    EXPECT_EQ(read_work_byte(spawn_group_counters + 1), 1);
    EXPECT_EQ(read_work_byte(spawn_group_counters + 2), 0);
    frames(3);
    EXPECT_EQ(state(), 1) << "waits for the animation";
    animation_ends(boss);
    EXPECT_EQ(state(), 2) << "one summoning left and group 2 empty";
    EXPECT_EQ(record_byte(boss, 0x75), 1);
    frames(1);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(read_work_byte(spawn_group_counters + 2), 1) << "the second script for the second group";
    frames(1);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x75), 0);
    EXPECT_EQ(record_byte(boss, 0x13), 4);
    EXPECT_EQ(record_byte(boss, 0x06), 8);
    EXPECT_EQ(record_byte(boss + 0x80, 0x06), 32);

    // The attack: aims, two shots, the animations, the next round.
    frames_until([&] { return state() == 5; }, 40);
    EXPECT_EQ(count_of(sounds, 10), 1);
    EXPECT_EQ(record_byte(boss, 0x72), 6) << "the wait after a shot";
    EXPECT_EQ(record_byte(0x183880, 0x20), 0x41) << "the first shot launched";
    frames_until([&] { return state() == 3; }, 40);
    EXPECT_EQ(count_of(sounds, 10), 2);
    EXPECT_EQ(record_byte(0x183900, 0x20), 0x41) << "the second shot";
    animation_ends(boss);
    EXPECT_EQ(state(), 4);
    frames(1);
    EXPECT_EQ(state(), 0) << "the animation had ended already";
    EXPECT_EQ(record_byte(boss, 0x72), 4);

    // The defeat and the death.
    EXPECT_EQ(read_work_byte(game_phase_step), 0);
    put_record_byte(boss, 0x31, 255);
    frames(1);
    EXPECT_EQ(record_byte(boss, 0x31), 254);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(mode(), 3);
    EXPECT_EQ(state(), 1) << "the command ran its state 0 in the same frame";
    EXPECT_EQ(record_byte(boss, 0x13), 5);
    animation_ends(boss);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_word(boss, 0x7E), 0xFFD0);
    frames_until([&] { return state() == 3; }, 200);
    EXPECT_EQ(int16_t(record_word(boss, 0x7C)), 1152 - 64) << "bouncing up, one frame of gravity on";
    EXPECT_EQ(record_word(boss, 0x7E), 0xFFC0);
    EXPECT_EQ(count_of(sounds, 78), 1);
    frames_until([&] { return state() == 4; }, 200);
    EXPECT_EQ(int16_t(record_word(boss, 0x54)), 40 + 32) << "on the floor";
    EXPECT_EQ(record_word(boss, 0x7C), 0);
    animation_ends(boss);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(count_of(sounds, 39), 1);
    EXPECT_EQ(frames_until([&] { return state() == 6; }, 200), 132u);
    EXPECT_EQ(record_byte(boss, 0x13), 6);
    EXPECT_EQ(read_work_byte(scene_event_105830), 0);
    animation_ends(boss);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(frames_until([&] { return state() == 8; }, 200), 128u);
    EXPECT_EQ(read_work_byte(game_phase_step), 2);
    frames(50);
    EXPECT_EQ(state(), 8) << "at rest";
    EXPECT_EQ(read_work_byte(game_phase_step), 2);

    // The sounds of the whole fight, each once: the tune's arming and the
    // tune, the landing, the defeat, the bounces.
    for (uint8_t code : {uint8_t(253), uint8_t(0x83), uint8_t(38), uint8_t(254), uint8_t(9), uint8_t(78), uint8_t(39)})
        EXPECT_EQ(count_of(sounds, code), 1) << int(code);
    EXPECT_LT(std::find(sounds.begin(), sounds.end(), 254), std::find(sounds.begin(), sounds.end(), 9));
}

TEST_F(boss_020e76_test, the_aim_is_clamped_to_80_to_176_in_the_three_records)
{
    start();
    struct aim_case {
        int16_t rider_x, rider_y;
        uint8_t expected;
    };
    // From the boss's box centre (200, 100): up and to the right (an angle
    // near 42), left and a little down (near 184), down and to the right
    // (96, inside the arc).
    uint8_t inside = angle_from_delta(100, -100).angle;
    ASSERT_GT(inside, 80);
    ASSERT_LT(inside, 176);
    const aim_case cases[] = {{300, 160, 80}, {100, 80, 176}, {300, 0, inside}};
    for (const aim_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rider_x) + ", " + std::to_string(c.rider_y));
        put_boss(200, 100);
        put_record_word(boss, 0x3C, 200);
        put_record_word(boss, 0x3E, 100);
        put_rider(c.rider_x, c.rider_y);
        put_record_byte(boss, 0x12, 1);
        put_record_byte(boss, 0x72, 5);
        for (uint32_t k = 0; k < 4; ++k)
            put_record_byte(boss + 0x80 * k, 0x26, 0x11);
        object_020f3e_mode_1_state_1(boss);
        uint8_t expected = c.expected;
        EXPECT_EQ(record_byte(boss, 0x28), expected);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(boss + 0x80 * k, 0x26), expected) << "record " << k;
        EXPECT_EQ(record_byte(boss + 0x180, 0x26), 0x11) << "part 3 keeps its direction";
        EXPECT_EQ(state(), 0) << "the countdown had not run out";
        EXPECT_EQ(record_byte(boss + 0x100, 0x16) & 1, 1);
    }
}

TEST_F(boss_020e76_test, without_a_live_rider_the_attack_never_fires)
{
    start();
    put_boss(200, 100);
    put_record_byte(boss, 0x31, 1);
    put_record_byte(boss, 0x2A, 1);
    put_record_long(boss, 0x48, 0x015774);
    frames(60);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(record_byte(boss, 0x12), 0);
    EXPECT_EQ(record_byte(0x183880, 0x02), 0) << "no projectile";
    EXPECT_EQ(count_of(sounds, 10), 0);

    // After a shot's wait the search fails too: back to state 4.
    put_record_byte(boss, 0x73, 5);
    put_record_byte(boss, 0x72, 1);
    boss_mode_handler_020f3e(boss, 0);
    EXPECT_EQ(state(), 4);
}

TEST_F(boss_020e76_test, summonings_follow_the_round_flag_and_live_groups_skip_the_script)
{
    start();
    put_boss(200, 100);
    put_record_byte(boss, 0x73, 4);
    put_record_byte(boss, 0x72, 1);
    write_work_byte(round_flag_10430b, 1);
    write_work_byte(player_count, 2);
    object_020f3e_mode_0_state_4(boss);
    EXPECT_EQ(record_byte(boss, 0x75), 7) << "entry 4 whatever the player count";
    EXPECT_EQ(record_long(boss, 0x48), 0x015774u);
    EXPECT_EQ(record_byte(boss, 0x72), 4);

    write_work_byte(spawn_group_counters + 1, 1);
    write_work_byte(spawn_group_counters + 2, 1);
    put_record_byte(boss, 0x13, 9);
    object_020f3e_mode_2_state_0(boss);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(record_byte(boss, 0x13), 9) << "no pose, no script";
    EXPECT_EQ(record_long(boss, 0x44), 0u);
}

TEST_F(boss_020e76_test, a_mode_outside_the_list_leaves_the_record_as_it_is)
{
    start();
    put_boss(200, 100);
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t offset = 0; offset < 0x80; ++offset)
            put_record_byte(boss + 0x80 * k, offset, uint8_t(offset * 7 + k));
    put_record_byte(boss, 0x2A, 4);
    std::vector<record_image> before;
    for (uint32_t k = 0; k < 3; ++k)
        before.push_back(record_bytes(boss + 0x80 * k));
    boss_mode_handler_020f3e(boss, 0);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_bytes(boss + 0x80 * k), before[k]) << "record " << k;
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
}

} // namespace
