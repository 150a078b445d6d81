// The regions of this game's assets.
#include "assets/assets_loader.h"
#include "runtime/src/board.h"

namespace {

const assets_region game_regions[] = {
    {"program", 0xC0000, true, "the 68000 program's data: its pieces, by their addresses"},
    {"sound", 0x10000, false, "the Z80 program's data and music: the stretches the sound data gives"},
    {"tiles", 0x100000, false, "the VT7310's tiles: the stretches the sheets give"},
    {"sprites", 0x200000, false, "the VS7320's sprites: the stretches the sheets give"},
    {"samples", 0x100000, false, "the VP7330's samples: the stretches the samples give"},
    {"eeprom", 0x80, false, "the ER5911 as the board leaves the factory"},
};

} // namespace

const assets_spec assets_pack_spec = {
    {'D', 'M', 'A', 'P'}, 6, game_regions, nullptr, nullptr, "dustmoor_assets_check",
};

void board_region_targets(assets_region_target targets[assets_max_regions])
{
    for (int i = 0; i < assets_max_regions; ++i)
        targets[i] = {nullptr, nullptr};
    targets[region_sound].image = sound_rom;
    targets[region_tiles].image = tile_rom;
    targets[region_sprites].image = sprite_rom;
    targets[region_samples].image = sample_rom;
    targets[region_eeprom].image = factory_eeprom;
}
