#include "tests/support/png_files.h"

#include <zlib.h>

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Length, type, data and the CRC-32 of the type and the data.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data, uint32_t crc_flip)
{
    put_u32(out, uint32_t(data.size()));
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
