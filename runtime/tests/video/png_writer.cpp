/*
 * Turns a picture of 0x00RRGGBB pixels into PNG scanlines, has png_bytes compress and wrap them,
 * and writes the result in one go. Failures come back as text.
 */
#include "runtime/tests/video/png_writer.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "tests/support/png_files.h"

std::string write_png(const std::string& path, const uint32_t* pixels, int width, int height, int stride)
{
    // Raw scanlines: filter byte 0, then red, green, blue.
    std::vector<uint8_t> raw;
    // Each line takes one filter byte and three bytes a pixel, so 288 pixels make 865 bytes.
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[y * stride + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    png_contents contents;
    contents.width = static_cast<uint32_t>(width);
    contents.height = static_cast<uint32_t>(height);
    contents.colour_type = 2;
    contents.filtered = std::move(raw);
    contents.compression_level = 9;
    std::vector<uint8_t> file = png_bytes(contents);
    if (file.empty())
        return "zlib could not compress the picture";

    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return "cannot open " + path;
    bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing flushes buffered data and can fail by itself. It stands left of && so that the file
    // is closed after a short write too.
    ok = std::fclose(out) == 0 && ok;
    return ok ? std::string() : "cannot write " + path;
}
