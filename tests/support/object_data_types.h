// Test support: the program data of the object type routines, laid over
// object_program_data(): state tables (whose death states lie below the
// table's base) and part lists with the hit-point words that follow them.
// Object scripts and attack records come from put_object_script
// (object_data_creation.h) and put_attack_record (object_data_commands.h).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tests/support/object_data.h"

// One state-table entry: the signed type state and the 68000 address of its
// code; state s lies at table + 4 × s, so the kill mark (-1) at table - 4.
struct state_entry {
    int state;
    uint32_t target;
};
void put_state_table(synthetic_program& program, uint32_t table, std::initializer_list<state_entry> entries);

// One 8-byte part-list item, as set_up_part_chain reads it.
struct part_item {
    uint16_t status_bits; // ORed into +0x02 (high byte) and +0x03 (low byte)
    uint16_t contact;     // +0x60
    uint16_t hit_points;  // +0x0A and +0x62
    uint8_t kind;         // +0x6E
    uint8_t last;         // byte 7, given back for the last item
};
// The items at `address`, then the hit-point words by player count (1, 2 ...)
// right after them. Returns the address of the first hit-point word.
uint32_t put_part_list(synthetic_program& program, uint32_t address, std::initializer_list<part_item> items,
                       std::initializer_list<uint16_t> hit_points = {});

// An 8-byte rectangle of program data as remove_outside_rect reads it.
void put_rectangle(synthetic_program& program, uint32_t address, int16_t x_from, int16_t x_to, int16_t y_from,
                   int16_t y_to);
