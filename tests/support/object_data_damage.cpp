/*
 * Builds the program data for damage, scoring and projectile tests. projectile_damage_data starts
 * from object_program_data() and fills the tally, projectile and flash tables through the small
 * writers below it, which a test can also call on the returned program to change single entries.
 * Score indexes, score displays, streams and attack data are not part of that base, so a test that
 * needs them adds them itself. Tables indexed by a signed value also take entries below their base
 * address.
 */
#include "tests/support/object_data_damage.h"

synthetic_program projectile_damage_data()
{
    synthetic_program program = object_program_data();
    for (uint32_t mask = 0; mask < 16; ++mask) {
        uint8_t index = 0;
        // Finds the lowest set bit: mask 0b1100 gives 2. Mask 0 has no bit to find, so the first
        // test keeps the loop from running on and leaves index 0.
        while (mask != 0 && (mask & (1u << index)) == 0)
            ++index;
        put_damage_player(program, uint8_t(mask), index);
    }
    for (uint32_t k = 0; k < 6; ++k) {
        const projectile_kind_data& kind = projectile_kinds[k];
        put_projectile_kind(program, projectile_type(k), kind.routine);
        // Stops at state_count, so the filler 0 in a three-state kind is not written as a fourth
        // entry.
        for (uint32_t s = 0; s < kind.state_count; ++s)
            put_projectile_state(program, kind.state_table, int8_t(s), kind.states[s]);
        // The long before each table (the kill mark's entry) names nothing.
        put_projectile_state(program, kind.state_table, -1, 0);
    }
    // The kind byte is optional because launch_a's data is two words long: the byte after it,
    // 0x029994, is already the address of a state routine.
    auto put_launch = [&](uint32_t address, const launch_data& data, bool with_kind) {
        put_word(program, address, data.flags);
        put_word(program, address + 2, data.contact);
        if (with_kind)
            put_bytes(program, address + 4, {data.kind});
    };
    put_launch(0x029990, launch_a_data, false);
    put_launch(0x044A2E, launch_b_data, true);
    put_launch(0x044AF6, launch_c_data, true);
    put_launch(0x044D3A, launch_044cf2_data, true);
    for (uint16_t level = 0; level <= 8; ++level)
        put_flash_pattern(program, level, uint16_t(1u << level));
    return program;
}

void put_damage_player(synthetic_program& program, uint8_t hit_mask, uint8_t player_index)
{
    put_bytes(program, damage_player_table_address + hit_mask, {player_index});
}

void put_score_index(synthetic_program& program, int8_t type, uint8_t value)
{
    // The sum is done in signed arithmetic so that type -1 addresses the byte just before the
    // table.
    put_bytes(program, uint32_t(int32_t(score_index_table_address) + type), {value});
}

void put_flash_pattern(synthetic_program& program, uint16_t level, uint16_t pattern)
{
    put_word(program, flash_patterns_address + 2u * level, pattern);
}

void put_projectile_kind(synthetic_program& program, int8_t type, uint32_t routine)
{
    put_long(program, uint32_t(int32_t(projectile_kinds_address) + 4 * type), routine);
}

void put_projectile_state(synthetic_program& program, uint32_t state_table, int8_t state, uint32_t routine)
{
    put_long(program, uint32_t(int32_t(state_table) + 4 * state), routine);
}

void put_attack_pattern_countdowns(synthetic_program& program, uint8_t rank, uint8_t new_pattern,
                                   uint8_t next_attack)
{
    put_bytes(program, attack_pattern_countdowns_address + 2u * rank, {new_pattern, next_attack});
}

void put_attack_record(synthetic_program& program, uint32_t record, uint32_t countdowns, uint32_t values)
{
    put_long(program, record, countdowns);
    put_long(program, record + 4, values);
    // Zeroes the four remaining longs so that all 24 bytes of the record are present.
    for (uint32_t offset = 8; offset < 24; offset += 4)
        put_long(program, record + offset, 0);
}

void put_score_place(synthetic_program& program, uint16_t index, uint32_t record, uint16_t x, uint16_t y,
                     uint32_t tile_address, uint16_t colour, uint32_t counter)
{
    // The index selects two parallel tables, one pointing at the 10-byte place record and one
    // holding the counter's address, so both entries are written together.
    put_long(program, score_places_address + 4u * index, record);
    put_word(program, record, x);
    put_word(program, record + 2, y);
    put_long(program, record + 4, tile_address);
    put_word(program, record + 8, colour);
    put_long(program, score_counters_address + 4u * index, counter);
}

void put_score_streams(synthetic_program& program, uint16_t set, uint32_t stream_table)
{
    put_long(program, score_streams_address + 4u * set, stream_table);
}
