/*
 * Writes PNG files from rows that already carry their filter bytes, and reads back the narrow RGB
 * form used for shots. The writer takes the header fields as given, without checking them against
 * the rows, so a test can make inconsistent files. The reader does not verify CRCs and reports
 * failure through an empty picture.
 */
#include "tests/support/png_files.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Length, type, data and the CRC-32 of the type and the data.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data, uint32_t crc_flip)
{
    put_u32(out, uint32_t(data.size()));
    // Marks the start of the type, after the length field, because the CRC leaves the length out.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, uint32_t(crc32(0, &out[start], uInt(out.size() - start))) ^ crc_flip);
}

} // namespace

std::vector<uint8_t> png_bytes(const png_contents& c)
{
    uLongf packed_size = compressBound(uLong(c.filtered.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, c.filtered.data(), uLong(c.filtered.size()), c.compression_level) !=
        Z_OK)
        return {};
    // compress2 has replaced the worst-case size with the real one; without the cut, IDAT would
    // carry trailing zeros.
    packed.resize(packed_size);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    put_u32(header, c.width);
    put_u32(header, c.height);
    header.insert(header.end(), {c.depth, c.colour_type, 0, 0, c.interlace}); // deflate, filter method 0
    put_chunk(out, "IHDR", header, c.crc_flip);
    if (!c.palette.empty())
        put_chunk(out, "PLTE", c.palette, c.crc_flip);
    put_chunk(out, "IDAT", packed, c.crc_flip);
    put_chunk(out, "IEND", {}, c.crc_flip);
    return out;
}

namespace {

uint32_t be32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

} // namespace

shot_picture read_shot_png(const std::string& path)
{
    shot_picture picture;
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk; byte 25 is the colour type. A
    // file that cannot be opened reads as empty and fails here too.
    if (bytes.size() < 33 || bytes.compare(12, 4, "IHDR") != 0 || bytes[25] != 2)
        return picture;
    uint32_t width = be32(bytes, 16), height = be32(bytes, 20);
    size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos || idat < 4)
        return picture;
    uint32_t length = be32(bytes, idat - 4);
    // The match guarantees idat + 4 bytes, so the subtraction cannot wrap, and the length read
    // from the file must fit in what follows.
    if (length > bytes.size() - idat - 4)
        return picture;
    // Each row is a filter byte and three bytes a pixel: a 2 × 2 picture needs 14 bytes.
    std::vector<uint8_t> raw(size_t(height) * (1 + 3 * size_t(width)));
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(bytes.data() + idat + 4), length) != Z_OK ||
        size != raw.size())
        return picture;
    picture.width = width;
    picture.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + size_t(y) * (1 + 3 * size_t(width));
        // Returns a new picture because this one already has its size and perhaps some rows.
        if (row[0] != 0)
            return {};
        picture.rgb.insert(picture.rgb.end(), row + 1, row + 1 + 3 * size_t(width));
    }
    return picture;
}
