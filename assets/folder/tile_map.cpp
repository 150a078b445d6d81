/*
 * Turns uncompressed map data into the two layouts the header describes. The packer walks the
 * cells once from left to right: at each position it measures the runs that start there, takes the
 * first command form that fits, appends it and moves on by the cells covered. The reordering works
 * apart from that, through a temporary copy. Both return null on success and otherwise the
 * caller's message buffer, filled with the reason.
 */
#include "assets/folder/tile_map.h"

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace {

// The runs as measure_cell_runs gives them, each cut at `limit`: the packer
// only needs to know whether a run reaches 2, 3 or 255 cells.
void measure_runs_up_to(const uint8_t* cells, size_t count, size_t i, size_t limit, size_t runs[4])
{
    const uint8_t high = cells[2 * i], low = cells[2 * i + 1];
    bool open[4] = {true, true, true, true};
    for (int r = 0; r < 4; ++r)
        runs[r] = 1;
    for (size_t k = 1; i + k < count && k < limit && (open[0] || open[1] || open[2] || open[3]); ++k) {
        const uint8_t h = cells[2 * (i + k)], l = cells[2 * (i + k) + 1];
        // Compared without wrapping to 8 bits: from low byte 0xFE the run takes 0xFF and ends
        // there, since 0xFE + 2 is 0x100 and not 0x00.
        const bool rising = size_t(low) + k == l;
        open[0] = open[0] && h == high && l == low;
        open[1] = open[1] && h == high && rising;
        open[2] = open[2] && h == high;
        open[3] = open[3] && rising;
        for (int r = 0; r < 4; ++r)
            if (open[r])
                runs[r] = k + 1;
    }
}

constexpr size_t run_cap = 256;

} // namespace

void measure_cell_runs(const uint8_t* cells, size_t count, size_t i, size_t runs[4])
{
    measure_runs_up_to(cells, count, i, count, runs);
}

const char* compress_tile_map(const uint8_t* cells, size_t count, bool overrun, byte_buffer& out, char* message)
{
    auto put = [&out](std::initializer_list<uint8_t> bytes) {
        return append_bytes(out, bytes.begin(), bytes.size());
    };
    const char* no_memory = "no memory for the program's data";
    size_t runs[4];
    for (size_t a = 0; a < count;) {
        measure_runs_up_to(cells, count, a, run_cap, runs);
        const uint8_t high = cells[2 * a], low = cells[2 * a + 1];
        size_t n;
        if (runs[0] >= 2) {
            // A longer run goes on in the next command: 300 equal cells become 255 and then 45.
            n = runs[0] < 255 ? runs[0] : 255;
            if (!put({0x01, uint8_t(n), high, low}))
                return std::strcpy(message, no_memory);
        } else if (runs[1] >= 2) {
            n = runs[1] < 255 ? runs[1] : 255;
            if (!put({0x04, high, 0x05, low, uint8_t(n)}))
                return std::strcpy(message, no_memory);
        } else if (runs[2] >= 2) {
            n = 1;
            size_t at[4];
            for (size_t b = a + 1; b < count; ++b) {
                if (cells[2 * b] != high)
                    break;
                // Only a run of 3 or more ends this command. Two equal cells stay inside, as they
                // cost 2 low bytes here against 4 bytes as a command of their own.
                measure_runs_up_to(cells, count, b, 3, at);
                if (at[0] >= 3 || at[3] >= 3)
                    break;
                ++n;
            }
            if (n > 255) {
                std::snprintf(message, 512, "%zu cells under one high byte, more than a command holds", n);
                return message;
            }
            if (!put({0x04, high, 0x02, uint8_t(n)}))
                return std::strcpy(message, no_memory);
            for (size_t k = 0; k < n; ++k)
                if (!append_byte(out, cells[2 * (a + k) + 1]))
                    return std::strcpy(message, no_memory);
        } else {
            // A raw run. Its count byte holds up to 256 cells (0 standing for
            // 256), the overrun cell included; a longer run is split.
            n = 1;
            size_t at[4];
            for (size_t b = a + 1; b < count && n < run_cap; ++b) {
                measure_runs_up_to(cells, count, b, 2, at);
                if (at[0] != 1 || at[1] != 1 || at[2] != 1)
                    break;
                ++n;
            }
            bool ends_the_map = a + n == count;
            // Counting the overrun cell would make 257, which the count byte cannot express. The
            // last cell is left for another pass, which writes it with count 2.
            if (overrun && ends_the_map && n == run_cap) {
                --n;
                ends_the_map = false;
            }
            // The extra cell is only counted, its bytes are not written: 3 raw cells at the end
            // give count 4 and 6 bytes of data.
            size_t count_byte = (overrun && ends_the_map) ? n + 1 : n;
            if (!put({0x03, uint8_t(count_byte % 256)}) || !append_bytes(out, cells + 2 * a, 2 * n))
                return std::strcpy(message, no_memory);
        }
        a += n;
    }
    return nullptr;
}

const char* reorder_map_chunks(uint8_t* bytes, size_t size, uint32_t rows, uint32_t values, uint32_t width,
                               bool irregular, char* message)
{
    if (irregular || (width != 1 && width != 2) || values == 0 || rows % 8 || values % 8 ||
        uint64_t(rows) * values * width != size) {
        std::snprintf(message, 512, "%u rows of %u entries, which are no chunks of 8 by 8", rows, values);
        return message;
    }
    // At least 1 byte is asked for, because malloc(0) may return null, which would read as a
    // failure when there are no rows.
    uint8_t* reordered = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!reordered)
        return std::strcpy(message, "no memory for the program's data");
    for (uint64_t r = 0; r < rows; ++r)
        for (uint64_t c = 0; c < values; ++c) {
            // Within a band of 8 rows the entries go column by column, so 8 columns fill 64
            // consecutive places. With 16 values, row 1 column 2 goes to 1 + 16 = 17, and row 9
            // column 0 to 1 + 128 = 129.
            uint64_t index = (r % 8) + 8 * c + 8 * uint64_t(values) * (r / 8);
            std::memcpy(reordered + index * width, bytes + (r * values + c) * width, width);
        }
    std::memcpy(bytes, reordered, size);
    std::free(reordered);
    return nullptr;
}
