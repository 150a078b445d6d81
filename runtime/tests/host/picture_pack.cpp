#include "runtime/tests/host/picture_pack.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "runtime/tests/host/boot_pack.h"
#include "tests/support/boot_fixture.h"

namespace {

// The boot font: tiles 0x00-0x2A as '0'-'Z', pen 15, pixels 1-5 of rows 0-6.
void paint_boot_font(uint8_t* const* images)
{
    uint8_t* tiles = images[region_tiles];
    for (int character = '0'; character <= 'Z'; ++character) {
        size_t tile = size_t(character - 0x30);
        for (int row = 0; row < 7; ++row) {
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

bool write_window_font(const std::string& path)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 96, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    SDL_FillRect(surface, nullptr, 0xFF000000u);
    uint32_t* pixels = static_cast<uint32_t*>(surface->pixels);
    int pitch = surface->pitch / 4;
    for (int c = 0x21; c <= 0x7E; ++c) {
        int cell_x = ((c - 0x20) % 16) * 16, cell_y = ((c - 0x20) / 16) * 16;
        char shown = char(std::toupper(c));
        bool known = std::isdigit(static_cast<unsigned char>(shown)) || std::isupper(static_cast<unsigned char>(shown));
        for (int row = 0; row < 7; ++row) {
            uint8_t bits = known ? boot_font_row(shown, row) : uint8_t(row >= 4 ? 0x0C : 0);
            for (int column = 0; column < 5; ++column) {
                if (!(bits & (0x10 >> column)))
                    continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        pixels[(cell_y + 1 + 2 * row + dy) * pitch + cell_x + 2 * column + dx] = 0xFFFFFFFFu;
            }
        }
    }
    bool written = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}
