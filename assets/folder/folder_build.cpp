/*
 * Runs the loaders of an assets folder in a fixed order and hands what they loaded to the region
 * bookkeeping. The program data arrives as pieces with their own places. The other regions are
 * written straight into the target images, and a map of one byte per image byte records what was
 * loaded; the maps then become the region's runs. The first message ends the build, and the outer
 * function frees the program data and maps on success and failure alike.
 */
#include "assets/folder/folder_build.h"

#include "assets/folder/eeprom_text.h"
#include "assets/folder/program_data.h"
#include "assets/folder/samples.h"
#include "assets/folder/sheets.h"
#include "assets/folder/sound_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char build_message[512];

const char* build_with_maps(const char* folder, const assets_region_target* targets, uint8_t* maps[6])
{
    if (const char* failure = begin_assets_load(assets_pack_spec, targets))
        return failure;
    // The program region gets no map, because its spans come from the pieces added below.
    for (int region = region_sound; region <= region_eeprom; ++region) {
        if (!targets[region].image) {
            std::snprintf(build_message, sizeof build_message, "the %s region has no memory to load into",
                          assets_pack_spec.regions[region].name);
            return build_message;
        }
        // Zeroed memory means that nothing is loaded yet.
        maps[region] = static_cast<uint8_t*>(std::calloc(size_t(assets_pack_spec.regions[region].size), 1));
        if (!maps[region])
            return std::strcpy(build_message, "no memory to load the assets");
    }
    if (const char* failure = load_program_data(folder))
        return failure;
    uint32_t place = 0, length = 0;
    const uint8_t* bytes = nullptr;
    for (size_t index = 0; program_data_piece(index, &place, &length, &bytes); ++index)
        if (!add_region_piece(region_program, place, bytes, length))
            return assets_message();
    if (const char* failure = load_sheets(folder, targets[region_tiles].image, targets[region_sprites].image,
                                          maps[region_tiles], maps[region_sprites]))
        return failure;
    if (const char* failure = load_samples(folder, targets[region_samples].image, maps[region_samples]))
        return failure;
    if (const char* failure = load_sound_data(folder, targets[region_sound].image, maps[region_sound]))
        return failure;
    if (const char* failure = load_eeprom_text(folder, targets[region_eeprom].image))
        return failure;
    // The EEPROM loader takes no map: its text fills the whole image, so every byte is marked
    // here.
    std::memset(maps[region_eeprom], 1, size_t(assets_pack_spec.regions[region_eeprom].size));
    for (int region = region_sound; region <= region_eeprom; ++region)
        if (!add_region_runs(region, targets[region].image, maps[region]))
            return assets_message();
    return finish_assets_load();
}

} // namespace

const char* build_folder_assets(const char* folder, const assets_region_target* targets)
{
    // Null entries let the cleanup pass maps that were not allocated to free, which ignores null.
    uint8_t* maps[6] = {};
    const char* result = build_with_maps(folder, targets, maps);
    free_program_data();
    for (uint8_t* map : maps)
        std::free(map);
    return result;
}
