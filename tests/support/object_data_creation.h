// Test support: the program data of object creation, laid over
// object_program_data(): slot groups, part counts, object scripts, wave
// lists and wave scripts, stall records, the area bytes, map-patch scripts
// and the set piece's tables, each written in the form the program reads.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/object_data.h"

constexpr uint32_t slot_groups_address = 0x013FB4;
constexpr uint32_t part_counts_address = 0x015128;
constexpr uint32_t wave_scripts_address = 0x015FEC;
constexpr uint32_t stall_records_address = 0x0161EC; // five records of 10 bytes
constexpr uint32_t area_bytes_address = 0x012FBC;
constexpr uint32_t stage_wave_lists_address = 0x016D9C; // two longs a stage
constexpr uint32_t stage_wave_shifts_address = 0x016DDC; // two bytes a stage
constexpr uint32_t set_piece_offset_tables_address = 0x041752;
constexpr uint32_t set_piece_spawn_list_address = 0x041826;
constexpr uint32_t set_piece_spawn_scripts_address = 0x04182A;
constexpr uint32_t set_piece_fall_script_address = 0x041966;
constexpr uint32_t set_piece_weak_point_script_address = 0x0419E4;
constexpr uint32_t set_piece_release_script_address = 0x0419EE;

// Slot group g: records [start, end).
void put_slot_group(synthetic_program& program, uint8_t group, uint32_t start, uint32_t end);
// The part count of a type (indexed signed, as the creators do).
void put_part_count(synthetic_program& program, uint8_t type, uint8_t count);

// The spawn position word of an offset in pixels (multiples of 4 from -256
// to 252), with the two bits of the field before it.
uint16_t spawn_position_word(int x, int y, uint16_t high_bits = 0);

// One 8-byte object-script record.
struct script_record {
    uint8_t control;
    uint8_t delay;
    uint8_t groups; // low nibble slot group, high nibble spawn group
    uint8_t type;
    uint16_t program;
    int8_t dx;
    int8_t dy;
};
// A jump record to `target`, with its own control byte (bit 6 is set).
script_record script_jump(uint8_t control, uint8_t delay, uint32_t target);
void put_object_script(synthetic_program& program, uint32_t address, std::initializer_list<script_record> records);

// One wave-list entry: the position (its high ten bits count), y / 8, the
// wave script index and the condition bits of byte 3.
struct wave_entry {
    uint16_t position;
    uint8_t y8;
    int16_t script;
    uint8_t conditions;
};
// The entry never reached: position 0xFFC0 under shift 0.
constexpr wave_entry unreached_wave = {0xFFC0, 0, 0, 0};
void put_wave_list(synthetic_program& program, uint32_t address, const std::vector<wave_entry>& entries);

// A wave record's bytes: a creation of 5 bytes or a command of 3.
std::vector<uint8_t> wave_creation(uint8_t argument, uint8_t type, int16_t program, int x, int y);
std::vector<uint8_t> wave_command(uint8_t command);
// A wave script: the table entry `index` points at `address`; the header's
// flags A and B, the first delay, and the records each with the delay that
// follows it (the last one's is not written).
struct wave_step {
    std::vector<uint8_t> record;
    uint8_t next_delay;
};
void put_wave_script(synthetic_program& program, int16_t index, uint32_t address, uint8_t flags_a, uint8_t flags_b,
                     uint8_t first_delay, const std::vector<wave_step>& steps);

// Stall record k (0-4) at its fixed address.
void put_stall_record(synthetic_program& program, uint32_t k, uint16_t base_x, uint16_t base_y, uint8_t flags,
                      uint8_t argument, uint8_t type, int16_t program_index, int x, int y);
void put_area_byte(synthetic_program& program, uint8_t stage, uint8_t value);

// A map-patch step: the delay, the second byte (255 ends), and for a patch
// the offsets, the layer word and the patch's own bytes.
struct map_patch_step {
    uint8_t delay;
    uint8_t second;
    int8_t dx;
    uint8_t dy;
    uint16_t layer;
    std::vector<uint8_t> data;
};
// Writes the steps one after another; returns the address after the last.
uint32_t put_map_patch_script(synthetic_program& program, uint32_t address, const std::vector<map_patch_step>& steps);

// The set piece's tables: offset pattern p (8 bytes at `pattern_address`
// + 8p, pointed at by the table's long p), the spawn list, and the spawn
// scripts' longs.
void put_set_piece_tables(synthetic_program& program, uint32_t pattern_address,
                          const std::vector<std::vector<uint8_t>>& patterns, const std::vector<uint8_t>& spawn_list,
                          const std::vector<uint32_t>& spawn_scripts);

// Where the fixtures keep the unreached entry.
constexpr uint32_t unreached_wave_list = 0x0BFFE0;
// Every stage's wave lists at one entry never reached (written at
// `address`), shift 0, for fixtures whose play frames should open no wave.
void put_unreached_wave_lists(synthetic_program& program, uint32_t address, uint32_t stages = 8);
// The same for a fixture that skips the stage set-up: the work-RAM list
// pointers and shifts at the entry put by put_unreached_wave_lists.
void point_wave_lists_at(uint32_t address);
