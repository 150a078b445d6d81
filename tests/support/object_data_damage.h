// Test support: the program data of hit damage, score awards, projectiles
// and the aiming routines, laid over object_program_data(): the damage
// tally's player table, the score index of each type, the hit-point level
// flash patterns, the projectile kinds with their state tables and launch
// data, the score displays' places, counters and stream sets, and the attack
// pattern countdowns, each written in the form the program reads.
#pragma once

#include <cstdint>

#include "tests/support/object_data.h"

constexpr uint32_t damage_player_table_address = 0x014132;
constexpr uint32_t score_index_table_address = 0x015228;
constexpr uint32_t flash_patterns_address = 0x014214;
constexpr uint32_t projectile_kinds_address = 0x015608;
constexpr uint32_t attack_pattern_countdowns_address = 0x01540C;
constexpr uint32_t score_places_address = 0x007CEA;
constexpr uint32_t score_counters_address = 0x0078C6;
constexpr uint32_t score_streams_address = 0x007D22;

// The six projectile kind routines, their state tables and the addresses of
// their state routines in their tables' order (0x044AB2 does nothing).
struct projectile_kind_data {
    uint32_t routine;
    uint32_t state_table;
    uint32_t states[4];
    uint32_t state_count;
};
constexpr projectile_kind_data projectile_kinds[6] = {
    {0x029948, 0x02995C, {0x029968, 0x029994, 0x0299B2, 0}, 3},
    {0x0449EC, 0x044A00, {0x044A08, 0x044A34, 0x044AA2, 0}, 3},
    {0x044AB4, 0x044AC8, {0x044AD0, 0x044A34, 0x044AA2, 0x044AB2}, 4},
    {0x044AFC, 0x044B10, {0x044B18, 0x044B2A, 0x044AA2, 0x044AB2}, 4},
    {0x044B6A, 0x044B7E, {0x044B86, 0x044BC0, 0x044AA2, 0x044AB2}, 4},
    {0x044CD6, 0x044CEA, {0x044CF2, 0x044D40, 0x044AA2, 0x044AB2}, 4},
};
// The type byte that selects kind k in projectile_damage_data() (type k + 1;
// type 0 is left for a test's own routine).
constexpr int8_t projectile_type(uint32_t k) { return int8_t(k + 1); }

// The launch data of the kinds (+0x02/+0x03 word, +0x60 word, +0x6E byte).
struct launch_data {
    uint16_t flags;
    uint16_t contact;
    uint8_t kind;
};
constexpr launch_data launch_a_data = {0x8311, 0x8012, 0};       // 0x029990
constexpr launch_data launch_b_data = {0x8321, 0x8022, 0x23};    // 0x044A2E
constexpr launch_data launch_c_data = {0x8331, 0x8032, 0x33};    // 0x044AF6
constexpr launch_data launch_044cf2_data = {0x8341, 0x8042, 0x43}; // 0x044D3A

// object_program_data() with: the tally table (each hit mask to the index of
// its lowest player bit, 0 for none), the six kinds at projectile_type(k)
// with their state tables and launch data, and flash patterns whose word
// for level n (0-8) has bit n alone, so that a level blinks only on frames
// whose vblank_count low nibble is n.
synthetic_program projectile_damage_data();

void put_damage_player(synthetic_program& program, uint8_t hit_mask, uint8_t player_index);
// The score index byte of a type (indexed signed).
void put_score_index(synthetic_program& program, int8_t type, uint8_t value);
void put_flash_pattern(synthetic_program& program, uint16_t level, uint16_t pattern);
// The kind routine of a projectile type (indexed signed).
void put_projectile_kind(synthetic_program& program, int8_t type, uint32_t routine);
// A state table's entry for a signed state (-1 reads the long before it).
void put_projectile_state(synthetic_program& program, uint32_t state_table, int8_t state, uint32_t routine);
// The attack-pattern countdowns of a difficulty rank.
void put_attack_pattern_countdowns(synthetic_program& program, uint8_t rank, uint8_t new_pattern,
                                   uint8_t next_attack);
// An attack record of 24 bytes whose long 0 points at the countdown entries
// and long 4 at the value bytes by difficulty rank.
void put_attack_record(synthetic_program& program, uint32_t record, uint32_t countdowns, uint32_t values);

// A score display's place record (x, y, tile address, colour word) for
// place index `index`, kept at `record`, and its counter's work-RAM address.
void put_score_place(synthetic_program& program, uint16_t index, uint32_t record, uint16_t x, uint16_t y,
                     uint32_t tile_address, uint16_t colour, uint32_t counter);
// The stream table of a stream-set index.
void put_score_streams(synthetic_program& program, uint16_t set, uint32_t stream_table);
