/*
 * Writes the boot fixture's program and texts as an assets pack, with a font painted into the tile
 * region by a callback given to the pack writer.
 */
#include "runtime/tests/host/picture_pack.h"

#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/boot_fixture.h"

namespace {

// The boot font: tiles 0x00-0x2A as '0'-'Z', pen 15, pixels 1-5 of rows 0-6.
void paint_boot_font(uint8_t* const* images)
{
    uint8_t* tiles = images[region_tiles];
    for (int character = '0'; character <= 'Z'; ++character) {
        size_t tile = size_t(character - 0x30);
        for (int row = 0; row < 7; ++row) {
            // The shift moves the row's lowest bit to bit 2, so the two lowest bits stay clear.
            uint8_t pixels = uint8_t(boot_font_row(char(character), row) << 2);
            for (size_t plane = 0; plane < 4; ++plane)
                tiles[32 * tile + 4 * size_t(row) + plane] = pixels;
        }
    }
}

} // namespace

const char* write_picture_pack(const char* path)
{
    return write_program_pack(path, boot_program_with_texts(), paint_boot_font);
}
