// PNG files for the tests, through zlib: every PNG a test makes, from the
// pictures a person looks at to the damaged files a reader must refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct png_contents {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 8;
    uint8_t colour_type = 3; // 2 RGB, 3 palette indexes
    uint8_t interlace = 0;
    std::vector<uint8_t> palette;  // the PLTE chunk's bytes; no PLTE chunk when empty
    std::vector<uint8_t> filtered; // the rows, each after its filter byte
    uint32_t crc_flip = 0;         // xored into every chunk's CRC-32, to damage the file
    int compression_level = -1;    // zlib's level; -1 its default
};

// The signature, IHDR, PLTE, one IDAT of the compressed rows and IEND; empty
// when zlib cannot compress the rows.
std::vector<uint8_t> png_bytes(const png_contents& contents);

// A shot's picture: its RGB pixels.
struct shot_picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const
    {
        const uint8_t* p = &rgb[3 * (size_t(y) * width + size_t(x))];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Reads an RGB PNG of one IDAT chunk with filter 0 on every row (as the
// program writes its shots); empty on anything else.
shot_picture read_shot_png(const std::string& path);
