/*
 * Decodes a palette PNG into one byte a pixel. The chunks are walked once to take the size from
 * IHDR and join the IDAT data; that stream is expanded, its rows are unfiltered in place, and the
 * packed indexes are spread out. Each stage relies on the checks before it, and the picture is
 * filled only after the last, so a failure leaves it empty. Reading by path only loads the file
 * and hands its bytes to the same decoder.
 */
#include "assets/folder/png_reader.h"

#include "assets/folder/folder_files.h"
#include "assets/inflate.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

const uint8_t png_signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Each byte is widened before its shift, since a byte promoted to int could overflow at 24 bits.
// 00 00 01 02 gives 258.
uint32_t big_endian_32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Picks the neighbour nearest to left + above - upper_left; ties go to left, then above, as the
// PNG filter requires. For 10, 20 and 15 the estimate is 15, so upper_left wins.
int paeth_predictor(int left, int above, int upper_left)
{
    int estimate = left + above - upper_left;
    int to_left = std::abs(estimate - left), to_above = std::abs(estimate - above),
        to_upper_left = std::abs(estimate - upper_left);
    if (to_left <= to_above && to_left <= to_upper_left)
        return left;
    return to_above <= to_upper_left ? above : upper_left;
}

// Undoes the row filters in place; false on an unknown filter type.
bool unfilter_rows(uint8_t* rows, uint64_t height, uint64_t row_length)
{
    const uint64_t stride = row_length + 1;
    for (uint64_t y = 0; y < height; ++y) {
        uint8_t* row = rows + y * stride + 1;
        const uint8_t* above = y ? row - stride : nullptr;
        uint8_t filter = row[-1];
        // Rows and bytes go forwards because left, up and upper_left must already be restored
        // values. With at most 8 bits a pixel the left neighbour is one byte back.
        for (uint64_t x = 0; x < row_length; ++x) {
            int left = x ? row[x - 1] : 0;
            int up = above ? above[x] : 0;
            int upper_left = (above && x) ? above[x - 1] : 0;
            int add;
            switch (filter) {
            case 0: add = 0; break;
            case 1: add = left; break;
            case 2: add = up; break;
            case 3: add = (left + up) / 2; break;
            case 4: add = paeth_predictor(left, up, upper_left); break;
            default: return false;
            }
            // The sum wraps at 256, as the filters are defined: 200 + 100 gives 44.
            row[x] = uint8_t(row[x] + add);
        }
    }
    return true;
}

} // namespace

bool png_checksums_checked = true;

void free_png_indexes(png_picture* picture)
{
    std::free(picture->pixels);
    *picture = {};
}

const char* decode_png_indexes(const uint8_t* bytes, size_t size, png_picture* picture)
{
    *picture = {};
    if (size == 0)
        return "cannot be read";
    if (size < 8 || std::memcmp(bytes, png_signature, 8) != 0)
        return "is not a PNG";

    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = -1;
    byte_buffer stream = {};
    size_t offset = 8;
    // A chunk is its length, type and CRC, 12 bytes, plus its data. The length is compared with
    // what remains after those 12, so offset never passes size and the subtraction cannot wrap.
    while (size - offset >= 12) {
        uint32_t length = big_endian_32(bytes + offset);
        const uint8_t* type = bytes + offset + 4;
        const uint8_t* data = bytes + offset + 8;
        if (length > size - offset - 12) {
            free_byte_buffer(stream);
            return "is cut short";
        }
        // Each chunk's CRC-32 covers its type and data.
        if (png_checksums_checked &&
            uint32_t(crc32(0, type, uInt(4 + size_t(length)))) != big_endian_32(data + length)) {
            free_byte_buffer(stream);
            return "has a chunk whose checksum is wrong";
        }
        // At least 13 bytes are needed, as data[12] is read below.
        if (std::memcmp(type, "IHDR", 4) == 0 && length > 12) {
            width = big_endian_32(data);
            height = big_endian_32(data + 4);
            bit_depth = data[8];
            colour_type = data[9];
            if (data[10] || data[11] || data[12]) {
                free_byte_buffer(stream);
                return "is interlaced or of a method the game does not read";
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks form one zlib stream that may be split anywhere, so they are joined
            // before expanding.
            if (!append_bytes(stream, data, length)) {
                free_byte_buffer(stream);
                return "is too large";
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        offset += 12 + size_t(length);
    }

    // A stream needs 6 bytes, 2 of zlib header and 4 of checksum, or the size less 6 passed to
    // inflate_raw would wrap.
    const char* message = nullptr;
    if (colour_type != 3 || (bit_depth != 1 && bit_depth != 2 && bit_depth != 4 && bit_depth != 8))
        message = "is not a PNG of palette indexes";
    else if (width == 0 || height == 0 || stream.size <= 5)
        message = "has no picture";
    else if (width > png_largest_side || height > png_largest_side)
        message = "is too large";
    if (message) {
        free_byte_buffer(stream);
        return message;
    }

    // Sizes in 64 bits: with both sides capped none of these can overflow.
    const uint64_t row_length = (uint64_t(bit_depth) * width + 7) / 8;
    // Each row has a filter byte before its pixels: 10 pixels of 1 bit take 2 bytes, so 4 rows
    // take 4 * 3 = 12.
    const uint64_t filtered_size = uint64_t(height) * (row_length + 1);
    const uint64_t pixel_count = uint64_t(width) * height;
    // DEFLATE expands at most about 1032 to 1, so a header that promises more
    // than the stream can hold is damaged: no need to allocate for it.
    if (filtered_size > uint64_t(stream.size) * 1100 + 1024) {
        free_byte_buffer(stream);
        return "is damaged";
    }
    uint8_t* filtered = static_cast<uint8_t*>(std::malloc(size_t(filtered_size)));
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(pixel_count)));
    if (!filtered || !pixels) {
        std::free(filtered);
        std::free(pixels);
        free_byte_buffer(stream);
        return "is too large";
    }
    // The zlib header (2 bytes) is passed over; the Adler-32 checksum of
    // the expanded bytes (its last 4) is checked.
    bool expanded = inflate_raw(stream.bytes + 2, stream.size - 6, filtered, size_t(filtered_size));
    bool checked = expanded && (!png_checksums_checked || adler32_z(1, filtered, size_t(filtered_size)) ==
                                                              big_endian_32(stream.bytes + stream.size - 4));
    free_byte_buffer(stream);
    // The order matters: the checksum covers the filtered bytes, so it is compared before
    // unfilter_rows changes them.
    const char* failure = !expanded ? "is damaged"
                          : !checked ? "has picture data whose checksum is wrong"
                          : !unfilter_rows(filtered, height, row_length) ? "is damaged"
                                                                         : nullptr;
    if (failure) {
        std::free(filtered);
        std::free(pixels);
        return failure;
    }

    // The leftmost pixel sits in the highest bits. At 2 bits a pixel the mask is 3 and the shifts
    // are 6, 4, 2, 0, so 1B in hex gives the indexes 0, 1, 2, 3.
    const unsigned per_byte = 8 / unsigned(bit_depth);
    const unsigned mask = (1u << bit_depth) - 1;
    for (uint64_t y = 0; y < height; ++y) {
        const uint8_t* row = filtered + y * (row_length + 1) + 1;
        uint8_t* out = pixels + y * width;
        for (uint64_t j = 0; j < width; ++j) {
            unsigned shift = unsigned(bit_depth) * (per_byte - 1 - unsigned(j % per_byte));
            out[j] = uint8_t((row[j / per_byte] >> shift) & mask);
        }
    }
    std::free(filtered);
    picture->width = width;
    picture->height = height;
    picture->pixels = pixels;
    return nullptr;
}

const char* read_png_indexes(const char* path, png_picture* picture)
{
    *picture = {};
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (read_whole_file(path, &bytes, &size) != file_read_ok) {
        std::free(bytes);
        return "cannot be read";
    }
    const char* message = decode_png_indexes(bytes, size, picture);
    std::free(bytes);
    return message;
}
