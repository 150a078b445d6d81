/*
 * Turns synthetic program data into assets packs on disk. Zeroed region buffers receive the
 * program and the factory EEPROM, pass through the loader into the board's region targets, and the
 * pack is then written. The ROM-set variant first adds a checksum table and pads each chip until
 * its sum matches.
 */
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
        // Growing the outer vector moves the inner ones but not their heap buffers, so pointers
        // already stored in images stay valid.
        regions.emplace_back(size_t(assets_pack_spec.regions[region].size), 0);
        images[region] = regions.back().data();
    }
    std::memcpy(images[region_program], program.image.data(), program.image.size());
    std::memcpy(images[region_eeprom], eeprom.data(), eeprom.size());
    // Painting follows both copies, so a painter can also change program or EEPROM bytes.
    if (paint)
        paint(images);
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    if (const char* message = load_from_region_images(assets_pack_spec, images, targets))
        return message;
    return write_assets_pack(path);
}

const char* write_boot_pack(const char* path) { return write_program_pack(path, boot_program(), nullptr); }

synthetic_program rom_set_boot_program()
{
    synthetic_program program = boot_program();
    constexpr uint32_t half = 0x60000, blocks = half / 0x2000;
    // The sums lie where the program holds nothing, each made up by spare
    // bytes of its chip below them that the program does not hold either.
    constexpr uint32_t sums_at = 0x0BFF80;
    const uint16_t sums[4] = {0x1357, 0x2468, 0x9ABC, 0xFEDC};
    for (uint32_t chip = 0; chip < 4; ++chip) {
        const uint32_t start = (chip / 2) * half + chip % 2;
        const uint32_t entry = 0x001C8C + 10 * chip;
        put_long(program, entry, start);
        put_word(program, entry + 4, uint16_t(blocks));
        put_long(program, entry + 6, sums_at + 2 * chip);
        put_word(program, sums_at + 2 * chip, sums[chip]);
    }
    // This needs its own pass: the table and the stored sums lie inside the chips and count
    // towards their totals.
    for (uint32_t chip = 0; chip < 4; ++chip) {
        const uint32_t start = (chip / 2) * half + chip % 2, end = start + half;
        uint16_t sum = 0;
        for (uint32_t a = start; a < end; a += 2)
            sum = uint16_t(sum + program.image[a]);
        uint16_t missing = uint16_t(sums[chip] - sum);
        // The shortfall, taken modulo 0x10000, is spread over absent bytes, at most 0xFF each:
        // 0x0200 becomes 0xFF, 0xFF and 0x02. This relies on absent bytes having counted as zero
        // above.
        for (uint32_t a = end - 0x200; missing != 0; a -= 2) {
            if (program.presence[a])
                continue;
            const uint8_t take = missing < 0xFF ? uint8_t(missing) : 0xFF;
            put_bytes(program, a, {take});
            missing = uint16_t(missing - take);
        }
    }
    return program;
}

const char* write_rom_set_boot_pack(const char* path)
{
    return write_program_pack(path, rom_set_boot_program(), nullptr);
}
