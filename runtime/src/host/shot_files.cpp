// A scripted run's shots: the composed picture as an RGB PNG of stored
// DEFLATE blocks (no compressor, so every build writes the same bytes) and
// the overlay's texts of that frame beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/folder/png_writer.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"

namespace {

// Packs the picture into PNG scanlines in one buffer; false when that buffer cannot be allocated
// or the file is not written.
bool write_png(const char* path, const uint32_t* pixels, int stride, int width, int height)
{
    // A filter byte and three bytes per pixel: 288 pixels make a row of 865 bytes.
    size_t row_length = 1 + 3 * size_t(width);
    size_t rows_size = row_length * size_t(height);
    uint8_t* rows = static_cast<uint8_t*>(std::malloc(rows_size));
    if (!rows)
        return false;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + row_length * size_t(y);
        // Filter type 0 means the row's bytes are stored unfiltered.
        row[0] = 0;
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * size_t(stride) + size_t(x)];
            // The alpha byte is dropped: 0xFF102030 becomes 10 20 30.
            row[1 + 3 * x] = uint8_t(p >> 16);
            row[2 + 3 * x] = uint8_t(p >> 8);
            row[3 + 3 * x] = uint8_t(p);
        }
    }
    png_write_result result =
        write_stored_png(path, uint32_t(width), uint32_t(height), 8, 2, nullptr, 0, rows, rows_size);
    std::free(rows);
    return result == png_write_result::written;
}

} // namespace

// The two files are independent: a picture that fails is logged and the texts are still written.
void write_shot(const char* folder, const char* name, const uint32_t* pixels, int stride, int width, int height,
                const char* texts)
{
    // The test for an empty folder comes first, as there is no last character to look at then.
    const char* separator = folder[0] && folder[std::strlen(folder) - 1] != '/' ? "/" : "";
    char path[host_path_size];
    std::snprintf(path, sizeof path, "%s%s%s.png", folder, separator, name);
    if (!write_png(path, pixels, stride, width, height))
        std::fprintf(stderr, "Shot: %s cannot be written\n", path);
    std::snprintf(path, sizeof path, "%s%s%s.txt", folder, separator, name);
    std::FILE* file = std::fopen(path, "w");
    bool written = file && std::fputs(texts ? texts : "", file) >= 0;
    if (file)
        written = std::fclose(file) == 0 && written;
    // Buffered text may reach the disk only at fclose, so its result counts as well.
    if (!written)
        std::fprintf(stderr, "Shot: %s cannot be written\n", path);
}
