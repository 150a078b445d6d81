/*
 * Builds a small artificial stage in program data and work RAM and reads back what the code under
 * test left there. The program tables are put first; once the frames have started,
 * start_patch_stage writes the metatile bases and resets the terrain double. Spawn scripts fill a
 * fixed area of records, which spawned_types then walks. The probe replacement and the tests share
 * terrain_double: tests set the answer, and the probe logs its calls there.
 */
#include "dustmoor/tests/types/stage_object_fixture.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

terrain_double_state terrain_double;

void put_patch_stage(synthetic_program& program)
{
    // Each layer record is five longs, so the second starts 20 bytes on. Both position fields of a
    // layer name the same cell.
    const uint32_t layers[2][5] = {{layer_a_x, layer_a_x, patch_tiles_a, patch_tiles_b, metatile_base_a},
                                   {layer_b_x, layer_b_x, patch_tiles_b, 0x603000, metatile_base_b}};
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t f = 0; f < 5; ++f)
            put_long(program, patch_layer_records_00c3aa + 20 * r + 4 * f, layers[r][f]);
    // A metatile takes 32 bytes, and byte 1 is the low byte of its first tile word. Metatile 5
    // thus has its code 0x35 at offset 0xA1.
    for (uint32_t m = 0; m < 16; ++m)
        for (uint32_t k = 0; k < 32; ++k)
            put_bytes(program, patch_metatiles + 32 * m + k, {uint8_t(k == 1 ? 0x30 + m : 0x01)});
    for (uint32_t s = 0; s < 8; ++s)
        for (uint32_t k = 0; k < 16; ++k)
            put_bytes(program, metatile_attributes_05e1da.address + 16 * s + k, {uint8_t(0x40 + s)});
}

void start_patch_stage()
{
    write_work_long(metatile_base_a, patch_metatiles);
    write_work_long(metatile_base_b, patch_metatiles);
    // Also empties the call log, so counts begin at 0 after each start.
    terrain_double = {};
}

void put_block(synthetic_program& program, uint32_t address, uint8_t columns, uint8_t rows,
               std::initializer_list<uint16_t> words)
{
    put_bytes(program, address, {columns, rows});
    uint32_t at = address + 2;
    for (uint16_t word : words) {
        put_word(program, at, word);
        at += 2;
    }
}

uint8_t terrain_under(uint16_t x, uint8_t y) { return read_work_byte(terrain_attributes + patch_cell_index(0, x, y)); }

uint8_t tile_code_under(uint32_t layer, uint16_t x, uint8_t y)
{
    uint32_t tiles = layer == 0 ? patch_tiles_a : patch_tiles_b;
    // A tile is a word, hence twice the cell index, and the code is its low byte; terrain
    // attributes take one byte a cell.
    return bus_read_byte(tiles + 2 * patch_cell_index(layer, x, y) + 1);
}

void put_spawn_area(synthetic_program& program)
{
    put_slot_group(program, spawn_group, spawn_area_start, spawn_area_end);
    for (uint32_t type = 0x50; type < 0x64; ++type) {
        put_part_count(program, uint8_t(type), 1);
        put_type_entry(program, int8_t(type), idle_routine);
    }
}

void put_spawn_script(synthetic_program& program, uint32_t address, uint8_t type)
{
    // Control 0x11: spawn upward, result 1; a delay of 1 spawns in the start's
    // own step, which reads the delay of the stop record after it.
    put_object_script(program, address, {{0x11, 1, spawn_group, type, 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
}

std::vector<uint8_t> spawned_types()
{
    std::vector<uint8_t> types;
    // Records are 0x80 bytes apart, and a 0 in byte 0x02 marks a free one, which is skipped.
    for (uint32_t r = spawn_area_start; r < spawn_area_end; r += 0x80)
        if (record_byte(r, 0x02) != 0)
            types.push_back(record_byte(r, 0x20));
    return types;
}

extern "C" terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t /*record*/, int16_t x_offset,
                                                               int16_t y_offset, uint8_t flags)
{
    // The call is logged before the answer is built from the current state, so a test may change
    // the answer between two frames. The caller's flags are handed back unchanged.
    terrain_double.calls.push_back({type_frames.frame, x_offset, y_offset});
    terrain_probe_result result{};
    result.contact = terrain_double.contact;
    result.height = terrain_double.height;
    result.surface = terrain_double.surface;
    result.flags = flags;
    return result;
}
