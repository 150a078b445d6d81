/*
 * Lays out the tables that object attacks and small commands read by difficulty rank, aim pattern
 * or x band. put_attack_record turns an attack_tables value into a record of pointers and the
 * tables behind them; same_attack_at_every_rank and numbered_launch_points make input for it. The
 * remaining functions write tables of their own and need no attack record.
 */
#include "tests/support/object_data_commands.h"

void put_attack_record(synthetic_program& program, uint32_t record, uint32_t tables, const attack_tables& attack)
{
    put_long(program, record - 4, attack.kind);
    uint32_t at = tables;
    // Stores the next free address in the record's slot, reserves the size rounded up to even and
    // returns the start. The order of the calls therefore fixes the layout: with three ranks the
    // delays start at tables + 0, the bursts at + 6 and the parameters at + 10.
    auto table = [&](uint32_t slot, uint32_t size) {
        put_long(program, record + slot, at);
        uint32_t start = at;
        at += (size + 1) & ~1u;
        return start;
    };
    uint32_t delays = table(0, 2 * uint32_t(attack.delays.size()));
    for (size_t r = 0; r < attack.delays.size(); ++r)
        put_word(program, delays + 2 * uint32_t(r), attack.delays[r]);
    std::vector<uint8_t> bursts = attack.bursts;
    if (bursts.size() % 2)
        bursts.push_back(0); // the tables stay word-aligned, the pad byte 0
    put_bytes(program, table(4, uint32_t(bursts.size())), bursts);
    uint32_t parameters = table(8, 2 * uint32_t(attack.parameters.size()));
    for (size_t r = 0; r < attack.parameters.size(); ++r)
        put_word(program, parameters + 2 * uint32_t(r), attack.parameters[r]);
    uint32_t distances = table(12, 2 * uint32_t(attack.distances.size()));
    for (size_t r = 0; r < attack.distances.size(); ++r)
        put_word(program, distances + 2 * uint32_t(r), attack.distances[r]);
    std::vector<uint8_t> points(attack.launch_points.begin(), attack.launch_points.end());
    put_bytes(program, table(16, 32), points);
    // This long is the caller's value, not a table laid here.
    put_long(program, record + 20, attack.projectile_list);
}

// A rank of `ranks` or more is outside these tables and reads into whatever lies behind.
attack_tables same_attack_at_every_rank(uint32_t kind, uint32_t ranks, uint16_t delays, uint8_t bursts,
                                        uint16_t parameter, uint32_t projectile_list)
{
    attack_tables attack{};
    attack.kind = kind;
    attack.delays = std::vector<uint16_t>(ranks, delays);
    attack.bursts = std::vector<uint8_t>(ranks, bursts);
    attack.parameters = std::vector<uint16_t>(ranks, parameter);
    attack.distances = std::vector<uint16_t>(ranks, 0);
    attack.launch_points = {};
    attack.projectile_list = projectile_list;
    return attack;
}

void put_pattern_aim_tables(synthetic_program& program, uint32_t patterns, uint32_t frame_lists, uint8_t first_angle,
                            uint8_t angle_step)
{
    // Pattern 3 lists frame lists 3 to 6, which is why seven lists and 56 angles follow. Pattern
    // 2's second byte, for example, leads to list 3 and angle indices 24 to 31.
    for (uint32_t p = 0; p < 4; ++p) {
        put_long(program, 0x023282 + 4 * p, patterns + 4 * p);
        put_bytes(program, patterns + 4 * p, {uint8_t(p), uint8_t(p + 1), uint8_t(p + 2), uint8_t(p + 3)});
    }
    for (uint32_t f = 0; f < 7; ++f) {
        put_long(program, 0x0232A2 + 4 * f, frame_lists + 8 * f);
        for (uint32_t j = 0; j < 8; ++j)
            put_bytes(program, frame_lists + 8 * f + j, {uint8_t(8 * f + j)});
    }
    // Angles wrap at 256: from 0xF0 in steps of 8, index 2 gives 0 and index 3 gives 8.
    for (uint32_t i = 0; i < 56; ++i)
        put_bytes(program, 0x0232DE + i, {uint8_t(first_angle + angle_step * i)});
}

std::array<int8_t, 32> numbered_launch_points()
{
    std::array<int8_t, 32> points{};
    // The last sector gives (16, -32), well within int8_t.
    for (int s = 0; s < 16; ++s) {
        points[size_t(2 * s)] = int8_t(s + 1);
        points[size_t(2 * s + 1)] = int8_t(-2 * (s + 1));
    }
    return points;
}

void put_rank_byte_table(synthetic_program& program, uint32_t table, const std::vector<uint8_t>& bytes_by_rank)
{
    for (size_t r = 0; r < bytes_by_rank.size(); ++r)
        put_bytes(program, table + 2 * uint32_t(r), {bytes_by_rank[r], 0xEE});
}

// Nine words make eight bands, since each inner word ends one band and starts the next.
void put_x_bands(synthetic_program& program, const std::array<uint16_t, 9>& words)
{
    for (size_t i = 0; i < words.size(); ++i)
        put_word(program, x_band_starts_address + 2 * uint32_t(i), words[i]);
}
