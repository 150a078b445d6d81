// Reads palette-index PNG sheets into one byte a pixel (the pixel's palette
// index). Only non-interlaced palette PNG files of 1, 2, 4 or 8 bits a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

struct png_picture {
    uint32_t width;
    uint32_t height;
    uint8_t* pixels; // width × height bytes, row by row from the top
};

// The largest width or height read; larger pictures are "too large".
constexpr uint32_t png_largest_side = 65535;

// Whether the chunks' CRC-32 and the picture data's Adler-32 are checked
// (they are; the fuzz target turns them off too, to reach what lies behind
// them with changed bytes).
extern bool png_checksums_checked;

// Fills the picture and returns none, or returns a static message meant to
// follow the file's name ("is not a PNG") and leaves the picture empty.
const char* read_png_indexes(const char* path, png_picture* picture);
// The same on a file's bytes in memory.
const char* decode_png_indexes(const uint8_t* bytes, size_t size, png_picture* picture);
void free_png_indexes(png_picture* picture);
