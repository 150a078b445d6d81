/*
 * Writes a PNG without compressing it. The rows are wrapped in a zlib stream of stored blocks,
 * built whole in memory, and then written as the signature and the chunks, each with its CRC. The
 * caller supplies rows that already carry their filter bytes; neither they nor the sizes are
 * checked against each other.
 */
#include "assets/folder/png_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Takes the CRC so far, 0 at the start, so write_chunk can run it over the type and then the data.
// The table is built on first use; entry 1 is nonzero once filled.
uint32_t crc32_of(const uint8_t* bytes, size_t size, uint32_t crc)
{
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put_32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

bool write_chunk(std::FILE* file, const char* type, const uint8_t* data, uint32_t length)
{
    uint8_t head[8], tail[4];
    put_32(head, length);
    std::memcpy(head + 4, type, 4);
    put_32(tail, crc32_of(data, length, crc32_of(head + 4, 4, 0)));
    return std::fwrite(head, 1, 8, file) == 8 && (length == 0 || std::fwrite(data, 1, length, file) == length) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

} // namespace

png_write_result write_stored_png(const char* path, uint32_t width, uint32_t height, uint8_t depth,
                                  uint8_t colour_type, const uint8_t* palette, uint32_t palette_size,
                                  const uint8_t* rows, size_t rows_size)
{
    // A stored block holds at most 65535 bytes, so the division rounds up: 65536 bytes need 2
    // blocks, each with 5 bytes of header.
    const size_t block_count = (rows_size + 65534) / 65535;
    uint8_t* stream = static_cast<uint8_t*>(std::malloc(2 + rows_size + 5 * block_count + 4));
    if (!stream)
        return png_write_result::no_memory;
    size_t at = 0;
    stream[at++] = 0x78;
    stream[at++] = 0x01;
    uint32_t adler_a = 1, adler_b = 0;
    for (size_t done = 0; done < rows_size;) {
        size_t count = rows_size - done < 65535 ? rows_size - done : 65535;
        // 1 marks the last block. The count follows, low byte first, then its complement: 5 gives
        // 05 00 FA FF.
        stream[at++] = done + count == rows_size ? 1 : 0;
        stream[at++] = uint8_t(count);
        stream[at++] = uint8_t(count >> 8);
        stream[at++] = uint8_t(~count);
        stream[at++] = uint8_t(~count >> 8);
        std::memcpy(stream + at, rows + done, count);
        for (size_t i = 0; i < count; ++i) {
            adler_a = (adler_a + rows[done + i]) % 65521;
            adler_b = (adler_b + adler_a) % 65521;
        }
        at += count;
        done += count;
    }
    put_32(stream + at, adler_b << 16 | adler_a);
    at += 4;

    // Opening the file only now means that running out of memory leaves an older file at this path
    // untouched.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::free(stream);
        return png_write_result::not_written;
    }
    static const uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t header[13] = {};
    put_32(header, width);
    put_32(header + 4, height);
    header[8] = depth;
    header[9] = colour_type;
    bool good = std::fwrite(signature, 1, 8, file) == 8 && write_chunk(file, "IHDR", header, 13) &&
                (palette_size == 0 || write_chunk(file, "PLTE", palette, palette_size)) &&
                write_chunk(file, "IDAT", stream, uint32_t(at)) && write_chunk(file, "IEND", nullptr, 0);
    std::free(stream);
    good = std::ferror(file) == 0 && good;
    // fclose stands on the left so that it runs even after a failure; a failed flush at closing
    // also counts as not written.
    good = std::fclose(file) == 0 && good;
    return good ? png_write_result::written : png_write_result::not_written;
}
