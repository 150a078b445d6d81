// A small PNG writer for looking at the renderer's pictures: 8-bit RGB, no
// interlace, the image data compressed with zlib.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels (0x00RRGGBB, line stride `stride` pixels) to
// path. Returns an empty text on success, else what went wrong.
std::string write_png(const std::string& path, const uint32_t* pixels, int width, int height, int stride);
