// The difficulty rank on synthetic rank tables, and the player count.
#include "dustmoor/flow/difficulty_rank.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/joining/joining_test_support.h"

namespace {

// Bases by difficulty setting; step table i holds 12 i + j at index j.
constexpr uint8_t bases[8] = {0, 32, 64, 96, 128, 160, 200, 240};
// Each table takes 16 bytes and the next begins right behind it: table 1 is at 0x011E10, table 8
// at 0x011E80.
constexpr uint32_t step_table(uint32_t i) { return 0x011E00 + 0x10 * i; }

struct rank_case {
    const char* name;
    uint8_t difficulty;
    uint8_t deaths[4];
    uint8_t stage;
    uint8_t round;
    bool in_game;
    uint8_t rank;
};

// The expected rank is base plus step, divided by 16 and rounded down. The deaths of the four
// players together choose the table, and stage plus round is the index in it: in the second-round
// case 2 + 8 gives index 10, so 32 + 10 = 42 and the rank is 2.
const rank_case rank_cases[] = {
    {"easiest start", 0, {0, 0, 0, 0}, 0, 0, true, 0},
    {"difficulty and stage", 2, {0, 0, 0, 0}, 7, 0, true, 4},           // 64 + 7
    {"two deaths", 2, {1, 1, 0, 0}, 3, 0, true, 5},                     // 64 + 24 + 3
    {"second round", 1, {0, 0, 0, 0}, 2, 8, true, 2},                   // 32 + 10
    {"seven deaths", 0, {3, 0, 2, 2}, 0, 0, true, 5},                   // 84
    {"eight deaths", 0, {2, 2, 2, 2}, 0, 0, true, 6},                   // 96
    {"nine deaths use the last table", 0, {3, 3, 3, 0}, 0, 0, true, 6}, // 96
    {"a sum past 255 uses the last table", 0, {255, 2, 0, 0}, 0, 0, true, 6},
    {"base 200 and step 100 overflow to 240", 6, {8, 0, 0, 0}, 4, 0, true, 15},
    {"four deaths late in the round", 4, {1, 1, 1, 1}, 7, 0, true, 11},     // 128 + 48 + 7
    {"the demo has no rank", 7, {8, 0, 0, 0}, 4, 0, false, 0},
};

struct difficulty_rank_test : joining_test, ::testing::WithParamInterface<rank_case> {
    void SetUp() override
    {
        joining_test::SetUp();
        put_bytes(program, 0x011D8C, std::vector<uint8_t>(bases, bases + 8));
        // Nine tables serve 0 to 8 deaths. The highest step, 12 * 8 + 15 = 111, still fits a byte.
        for (uint32_t i = 0; i < 9; ++i) {
            put_long(program, 0x011D94 + 4 * i, step_table(i));
            std::vector<uint8_t> steps;
            for (uint32_t j = 0; j < 16; ++j)
                steps.push_back(uint8_t(12 * i + j));
            put_bytes(program, step_table(i), steps);
        }
    }
};

TEST_P(difficulty_rank_test, follows_the_setting_the_stage_and_the_lives_lost)
{
    const rank_case& c = GetParam();
    start();
    write_work_byte(difficulty_setting, c.difficulty);
    for (uint32_t n = 0; n < 4; ++n)
        write_work_byte(deaths_counters + n, c.deaths[n]);
    write_work_byte(stage_number, c.stage);
    write_work_byte(round_flag_10430b, c.round);
    write_work_byte(game_in_progress, c.in_game ? 1 : 0);
    // No case expects 0xAA, so a rank of 0 must have been written and cannot be left over.
    write_work_byte(difficulty_rank, 0xAA);
    EXPECT_EQ(update_difficulty_rank(), c.rank);
    EXPECT_EQ(read_work_byte(difficulty_rank), c.rank);
}

INSTANTIATE_TEST_SUITE_P(cases, difficulty_rank_test, ::testing::ValuesIn(rank_cases), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores here, and the names must still
    // differ after the replacement.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// A plain TEST_F on a parameterised fixture has no parameter, so it must not call GetParam().
TEST_F(difficulty_rank_test, counts_the_joined_players)
{
    start();
    // Only the low four bits count: 0xF2 has five bits set but gives 1.
    for (auto [joined, count] : {std::pair{0x00, 0}, {0x0B, 3}, {0x0F, 4}, {0xF2, 1}}) {
        write_work_byte(joined_players, uint8_t(joined));
        update_difficulty_rank();
        EXPECT_EQ(read_work_byte(player_count), count) << joined;
    }
}

} // namespace
