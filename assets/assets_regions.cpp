// The regions of this game's assets.
#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "sound/sound_board.h"

#include <cstring>

namespace {

// "program" is the one region marked true, and the one board_region_targets gives no image.
const assets_region game_regions[] = {
    {"program", 0xC0000, true, "the 68000 program's data: its pieces, by their addresses"},
    {"sound", 0x10000, false, "the Z80 program's data and music: the stretches the sound data gives"},
    {"tiles", 0x100000, false, "the VT7310's tiles: the stretches the sheets give"},
    {"sprites", 0x200000, false, "the VS7320's sprites: the stretches the sheets give"},
    {"samples", 0x100000, false, "the VP7330's samples: the stretches the samples give"},
    {"eeprom", 0x80, false, "the ER5911 as the board leaves the factory"},
};

// Each byte is mixed into the running hash before the multiply, so the order of the bytes counts.
// The hash comes in and goes out, which lets calls be chained over several pieces of data.
uint32_t hash_bytes(uint32_t hash, const void* bytes, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ p[i]) * 0x01000193u;
    return hash;
}

uint32_t hash_name_and_address(uint32_t hash, const char* name, uint32_t address)
{
    // The ending 0 is hashed too, so a name cannot run into the address bytes after it.
    hash = hash_bytes(hash, name, std::strlen(name) + 1);
    // The address is split low byte first, 0x12345678 as 78 56 34 12, so the hash does not depend
    // on the machine's byte order.
    uint8_t bytes[4] = {uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16), uint8_t(address >> 24)};
    return hash_bytes(hash, bytes, 4);
}

} // namespace

// A pack is tied to the build by the names and addresses of the programs'
// data tables as well as by the layout.
uint32_t hash_table_records(uint32_t hash)
{
    // Program tables go in before sound tables, each in array order; moving a record changes the
    // input of the hash just as renaming it does.
    for (const program_table_record& table : program_table_records)
        hash = hash_name_and_address(hash, table.name, table.address);
    for (const sound_table_record& table : sound_table_records)
        hash = hash_name_and_address(hash, table.name, table.address);
    return hash;
}

const assets_spec assets_pack_spec = {
    {'D', 'M', 'A', 'P'}, 6, game_regions, assets_layout, hash_table_records, "dustmoor_assets_check",
};

void board_region_targets(assets_region_target targets[assets_max_regions])
{
    // Every slot is cleared first, so a region without an image below reads as null rather than as
    // what the caller's array held.
    for (int i = 0; i < assets_max_regions; ++i)
        targets[i] = {nullptr, nullptr};
    targets[region_sound].image = sound_rom;
    targets[region_tiles].image = tile_rom;
    targets[region_sprites].image = sprite_rom;
    targets[region_samples].image = sample_rom;
    targets[region_eeprom].image = factory_eeprom;
}
