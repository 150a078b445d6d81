// The entrance (mode 0): in step with the companion's animations, hidden 48
// frames, shown 96 pixels higher, and a landing that patches the terrain.
#include "dustmoor/tests/commands/boss_029adc_fixture.h"

namespace {

using entrance_029adc = boss_029adc_test;

uint8_t shown_bits()
{
    uint8_t bits = 0;
    for (uint32_t k = 0; k < 8; ++k)
        bits = uint8_t(bits | ((record_byte(boss + 0x80 * k, 0x02) & 0x80) >> 7) << k);
    return bits;
}

TEST_F(entrance_029adc, waits_for_the_map_then_plays_the_companions_steps_and_lands_once)
{
    start_029adc();
    write_work_byte(difficulty_rank, 3);
    put_029adc(250, 40, 0, 0);
    put_record_byte(boss, 0x03, 0x10);

    // While scroll_flag_1060ad is 0 nothing happens.
    std::vector<record_image> before = records_of(companion, 2);
    run(30);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(records_of(companion, 2), before);

    write_work_byte(scroll_flag_1060ad, 1);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(companion, 0x42), 1);
    put_record_byte(companion, 0x42, 0);

    // State 1 waits for the companion's part 1, then the sprite group 32.
    run(5);
    EXPECT_EQ(state(), 1);
    put_record_byte(companion + 0x80, 0x16, 0x04);
    part_ended(3);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0) << "the marks of parts 1-4 are cleared";
    EXPECT_EQ(record_byte(companion + 0x80, 0x16), 0x04) << "the companion's are not";
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(record_byte(boss + 0x80 * k, 0x06), 32) << k;

    // State 2: part 1's end starts a pause of 66 frames, then pose 1.
    part_ended(1);
    run();
    EXPECT_EQ(state(), 3);
    run(65);
    EXPECT_EQ(state(), 3);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(byte(0x13), 1);

    // State 4: the object script; state 5: the companion's second signal.
    part_ended(1);
    run();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(calls_named("start_object_script"), (std::vector<logged_call>{{"start_object_script", boss, 0x029C7C}}));
    part_ended(1);
    run();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(record_byte(companion, 0x42), 1);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(record_byte(boss + 0x80 * k, 0x06), 8) << k;

    // State 6: the companion's own end hides the boss for 48 frames.
    run(3);
    EXPECT_EQ(state(), 6);
    put_record_byte(companion, 0x16, 0x04);
    run();
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(shown_bits(), 0);
    run(47);
    EXPECT_EQ(shown_bits(), 0);
    run();
    EXPECT_EQ(shown_bits(), 0xFF);
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(word(0x54), 136);
    EXPECT_EQ(byte(0x03) & 0x30, 0x20);
    EXPECT_EQ(word(0x7C), -256);
    EXPECT_EQ(byte(0x13), 3);

    // State 8 falls (the motion moves it) until the foot point finds ground.
    write_work_byte(object_flag_104318, 1);
    run(4);
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(calls_named("patch_terrain_at_point").size(), 0u);
    floor_cell(200, 300, 103, 0x0001);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_TRUE(hittable());
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    EXPECT_EQ(byte(0x32), 20) << "23 - rank";
    EXPECT_EQ(calls_named("patch_terrain_at_point"),
              (std::vector<logged_call>{{"patch_terrain_at_point", 104u << 16 | 32u, 0x029DF2}}));
}

TEST_F(entrance_029adc, a_mark_left_from_before_lets_a_waiting_state_pass_at_once)
{
    start_029adc();
    put_029adc(250, 40, 0, 2);
    part_ended(1);
    run();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(byte(0x72), 66);
}

} // namespace
