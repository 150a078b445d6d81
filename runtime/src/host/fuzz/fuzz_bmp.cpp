// libFuzzer target: a BMP picture as the programs load font.bmp and
// input_prompts.bmp: SDL's reader, the conversion to 32-bit ARGB, then the
// font's glyph widths measured from the pixels.
#include "assets/rom_set_window.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t read_le(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// SDL takes the whole picture's memory before it reads a row: a header that
// claims a picture of gigabytes would only measure the machine's memory.
bool claims_a_huge_picture(const uint8_t* data, size_t size)
{
    // A short file's missing bytes read as zeros, as SDL's reader takes the
    // bytes that are there into a zeroed value.
    uint8_t header[26] = {};
    std::memcpy(header, data, size < sizeof header ? size : sizeof header);
    // The old header's sizes are unsigned 16-bit words (65535 x 65535 is 4 GB);
    // the later headers' are signed 32-bit, a negative height meaning top-down.
    bool core = read_le(header + 14, 4) == 12;
    int64_t width = core ? int64_t(read_le(header + 18, 2)) : int64_t(int32_t(read_le(header + 18, 4)));
    int64_t height = core ? int64_t(read_le(header + 20, 2)) : int64_t(int32_t(read_le(header + 22, 4)));
    return std::abs(width) * std::abs(height) > (int64_t(1) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (claims_a_huge_picture(data, size))
        return 0;
    SDL_RWops* bytes = SDL_RWFromConstMem(data, int(size));
    if (!bytes)
        return 0;
    SDL_Surface* loaded = SDL_LoadBMP_RW(bytes, 1);
    if (!loaded)
        return 0;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface)
        return 0;
    if (SDL_LockSurface(surface) == 0) {
        int widths[window_font_glyphs];
        measure_window_font(static_cast<const unsigned*>(surface->pixels), surface->w, surface->h, surface->pitch / 4,
                            widths);
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return 0;
}
