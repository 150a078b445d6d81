/*
 * Builds a program image whose two code tables reach the state routines at different indexes, and
 * gives the lookups that turn a routine's address into its index. Lookups and builder work from
 * the same arrays and first indexes, so they agree as long as both change together.
 * start_record_of likewise serves the builder and a caller that needs the expected start and goal.
 */
#include "tests/support/rider_data_auto_0572e8.h"

#include <iterator>

namespace {

// The order matters: position i becomes index 64 + i. The two extra routines shift what follows
// them, so 0x057504 is index 68 here but player_state 103.
constexpr uint32_t kind_state_routines[] = {
    0x0572E8, 0x0573CA, 0x057482, 0x0574D4, 0x057504, 0x057558, 0x057564, 0x057574, 0x057576, 0x0575B2,
    0x0575FE, 0x05762C, 0x057654, 0x05768C, 0x0576DC, 0x0576F6, 0x0576FE, 0x057726, 0x057738, 0x05774C,
    0x057762, 0x05777E, 0x05779C, 0x057880, 0x05799A, 0x0579D6, 0x057A16, 0x057A70, 0x057A92, 0x057AA8};

// Four kinds of 8 bytes fill 0x20, so the stage 6 block starts right where the other ends.
constexpr uint32_t start_records = 0x0682DE, start_records_stage_6 = 0x0682FE;
constexpr uint32_t horse_goal_list = 0x067A16;
constexpr uint32_t horse_goal_records = 0x0B1000; // stage s at + 0x10 s, 4 bytes a kind

} // namespace

uint8_t auto_state_for(uint32_t routine)
{
    return index_of_routine(auto_states_0572e8, first_auto_state_0572e8, routine, 0);
}

uint8_t kind_state_for(uint32_t routine)
{
    return index_of_routine(kind_state_routines, first_kind_state_0572e8, routine, 0);
}

start_record start_record_of(bool stage_6, uint32_t kind)
{
    const uint16_t base = stage_6 ? 40 : 0;
    const uint16_t x = uint16_t(150 + base + 8 * kind), y = uint16_t(60 + base + 4 * kind);
    // Outside stage 6, kind 2 goes from (166, 68) to (126, 98), kind 1 from (158, 64) to (188,
    // 24).
    if (kind == 1)
        return {x, y, uint16_t(x + 30), uint16_t(y - 40)};
    return {x, y, uint16_t(x - 40), uint16_t(y + 30)};
}

synthetic_program auto_state_0572e8_program()
{
    synthetic_program program = rider_sequence_program_data();
    for (size_t i = 0; i < std::size(auto_states_0572e8); ++i)
        put_code_entry(program, auto_state_table, uint32_t(first_auto_state_0572e8 + i), auto_states_0572e8[i]);
    for (size_t i = 0; i < std::size(kind_state_routines); ++i)
        put_code_entry(program, kind_state_table, uint32_t(first_kind_state_0572e8 + i), kind_state_routines[i]);
    for (uint32_t k = 0; k < 4; ++k) {
        for (const bool stage_6 : {false, true}) {
            const start_record r = start_record_of(stage_6, k);
            const uint32_t at = (stage_6 ? start_records_stage_6 : start_records) + 8 * k;
            put_word(program, at, r.x);
            put_word(program, at + 2, r.y);
            put_word(program, at + 4, r.goal_x);
            put_word(program, at + 6, r.goal_y);
        }
    }
    for (uint32_t s = 0; s < 8; ++s) {
        put_long(program, horse_goal_list + 4 * s, horse_goal_records + 0x10 * s);
        for (uint32_t k = 0; k < 4; ++k) {
            put_word(program, horse_goal_records + 0x10 * s + 4 * k, horse_goal_x_of(s, k));
            // Goals run from 300 to 337, so this filler cannot pass for one.
            put_word(program, horse_goal_records + 0x10 * s + 4 * k + 2, 0xEEEE);
        }
    }
    return program;
}
