#include "tests/support/boot_pack.h"

#include <cstring>
#include <vector>

#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "tests/support/boot_fixture.h"

const char* write_program_pack(const char* path, const synthetic_program& program, pack_painter paint)
{
    std::array<uint8_t, 128> eeprom = boot_factory_eeprom();
    std::vector<std::vector<uint8_t>> regions;
    uint8_t* images[assets_max_regions] = {};
    for (int region = 0; region < assets_pack_spec.region_count; ++region) {
        regions.emplace_back(size_t(assets_pack_spec.regions[region].size), 0);
        images[region] = regions.back().data();
    }
    std::memcpy(images[region_program], program.image.data(), program.image.size());
    std::memcpy(images[region_eeprom], eeprom.data(), eeprom.size());
    if (paint)
        paint(images);
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    if (const char* message = load_from_region_images(assets_pack_spec, images, targets))
        return message;
    return write_assets_pack(path);
}

const char* write_boot_pack(const char* path) { return write_program_pack(path, boot_program(), nullptr); }
