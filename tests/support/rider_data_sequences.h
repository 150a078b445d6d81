// Test support: the rider sequences' program data over rider_program_data():
// the two code tables of the automatic states, the horse x tables of the
// stages and the mount points of the rider kinds, and a special-object record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/rider_data.h"

constexpr uint32_t auto_state_table = 0x0569FA;
constexpr uint32_t kind_state_table = 0x05846A;
constexpr uint32_t horse_x_table_list = 0x05866C;
// Stage s's horse x table (one word a rider kind) lies at horse_x_words + 0x10 s.
constexpr uint32_t horse_x_words = 0x06B000;
constexpr uint32_t mount_points = 0x067A06;
// A special-object record in sprite RAM, as the scene pointers name one.
constexpr uint32_t special_object = 0x183E00;

struct mount_point {
    uint16_t x;
    uint16_t y;
};
// Mount point of rider kind k.
constexpr mount_point mount_point_of_kind[4] = {{180, 120}, {170, 118}, {160, 116}, {150, 114}};
// Horse x of rider kind k in stage s: 100 + 20 k + s.
constexpr uint16_t sequence_horse_x_of(uint32_t stage, uint32_t kind) { return uint16_t(100 + 20 * kind + stage); }

// A code-table entry: the index (a player_state or a kind-state index) and
// the routine its entry names.
struct routine_entry {
    uint8_t index;
    uint32_t routine;
};
// The index whose entry names `routine`, or `none` when no entry does.
template <size_t count>
constexpr uint8_t index_of_routine(const routine_entry (&entries)[count], uint32_t routine, uint8_t none)
{
    for (const routine_entry& e : entries)
        if (e.routine == routine)
            return e.index;
    return none;
}
// The same for routines in consecutive entries from index `first` on.
template <size_t count>
constexpr uint8_t index_of_routine(const uint32_t (&routines)[count], uint8_t first, uint32_t routine, uint8_t none)
{
    for (size_t i = 0; i < count; ++i)
        if (routines[i] == routine)
            return uint8_t(first + i);
    return none;
}

// rider_program_data() with both code tables present and zero (256 and 128
// entries), the horse x tables of stages 0-7 and the mount points.
synthetic_program rider_sequence_program_data();
