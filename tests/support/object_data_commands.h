// Test support: the program data of the object attacks and the small
// program commands, laid over object_program_data(): attack records of both
// kind tags with their six tables, the rank tables of the commands and the x
// bands that command 0x0246A0 picks from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/object_data.h"

constexpr uint32_t x_band_starts_address = 0x0246C8;
constexpr uint32_t x_band_ends_address = 0x0246CA;

// An attack record's tables, indexed by difficulty rank from 0.
struct attack_tables {
    uint32_t kind;                      // the tag before the record: 0x013882 or 0x0139B8
    std::vector<uint16_t> delays;       // high byte the first delay, low byte the gap between shots
    std::vector<uint8_t> bursts;        // shots in a burst
    std::vector<uint16_t> parameters;   // the launch parameter
    std::vector<uint16_t> distances;    // the least distance of the nearest player
    std::array<int8_t, 32> launch_points; // (dx, dy) of the 16 direction sectors
    uint32_t projectile_list;           // handed to the launcher as it stands
};

// The attack record at `record` (its kind tag the long before it), its
// tables laid from `tables` on in the order of the record's longs, with no
// gap between them (a negative rank reads the end of the table before).
void put_attack_record(synthetic_program& program, uint32_t record, uint32_t tables, const attack_tables& attack);
// The launch points of the sixteen sectors: sector s at (s + 1, -(s + 1) × 2),
// so that each sector's pair can be told from its neighbours'.
std::array<int8_t, 32> numbered_launch_points();

// The same tables at each of `ranks` ranks: the delay word, the shots of a
// burst and the launch parameter, no least distance, the launch points all
// (0, 0).
attack_tables same_attack_at_every_rank(uint32_t kind, uint32_t ranks, uint16_t delays, uint8_t bursts,
                                        uint16_t parameter, uint32_t projectile_list);

// The aim tables of boss command 0x02306C, from its pattern table 0x023282:
// pattern p (0-3) at `patterns` lists the frame lists p to p + 3; frame list
// f (0-6) at `frame_lists` the angle indices 8f to 8f + 7; angle index i
// (0-55) the angle `first_angle` + `angle_step` × i.
void put_pattern_aim_tables(synthetic_program& program, uint32_t patterns, uint32_t frame_lists, uint8_t first_angle,
                            uint8_t angle_step);

// A rank table of the commands: the byte for rank r at table + 2 × r (the
// byte after it is filled with 0xEE, which no command reads).
void put_rank_byte_table(synthetic_program& program, uint32_t table, const std::vector<uint8_t>& bytes_by_rank);

// The x bands: band i runs from word i to word i + 1 of the nine words at
// 0x0246C8 (the ends' table is the starts' shifted by one word).
void put_x_bands(synthetic_program& program, const std::array<uint16_t, 9>& words);
