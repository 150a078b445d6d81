/*
 * Reads whole files into memory, grows byte buffers, and parses numbers and lines for the folder's
 * text readers. File bytes get a 0 byte after them, so they can serve as text, while the line
 * reader goes by size and does not need that byte. The number parsers set their result only on
 * success, so a caller's earlier value survives a bad number.
 */
#include "assets/folder/folder_files.h"

#include <cstdio>
#include <sys/stat.h>

file_read_result read_whole_file(const char* path, uint8_t** bytes, size_t* size)
{
    *bytes = nullptr;
    if (size)
        *size = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return file_cannot_open;
    // Stays the answer for a failed seek, a failed size or a short read; only the branches below
    // change it.
    file_read_result result = file_cannot_read;
    long length = -1;
    // A folder opens on some systems, and its "size" is no size: only
    // regular files are read.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return file_cannot_read;
    }
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        // The extra byte holds the closing 0, and keeps the request above zero for an empty file.
        uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size_t(length) + 1));
        if (!buffer) {
            result = file_no_memory;
        } else if (std::fread(buffer, 1, size_t(length), file) == size_t(length)) {
            buffer[length] = 0;
            *bytes = buffer;
            if (size)
                *size = size_t(length);
            result = file_read_ok;
        } else {
            std::free(buffer);
        }
    }
    std::fclose(file);
    return result;
}

bool append_bytes(byte_buffer& buffer, const uint8_t* bytes, size_t count)
{
    // Tested by subtraction, since the sum itself could wrap round and pass as small.
    if (count > SIZE_MAX - buffer.size)
        return false;
    if (!grow_array(buffer.bytes, buffer.capacity, buffer.size + count))
        return false;
    // An empty append may come with null pointers, which memcpy must not be given.
    if (count)
        std::memcpy(buffer.bytes + buffer.size, bytes, count);
    buffer.size += count;
    return true;
}

bool append_byte(byte_buffer& buffer, uint8_t byte) { return append_bytes(buffer, &byte, 1); }

void free_byte_buffer(byte_buffer& buffer)
{
    std::free(buffer.bytes);
    buffer = {};
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parse_bare_hex32(const char* text, uint32_t* value)
{
    if (!text[0])
        return false;
    uint64_t result = 0;
    for (const char* c = text; *c; ++c) {
        int digit = hex_digit_value(*c);
        if (digit < 0)
            return false;
        result = result * 16 + uint64_t(digit);
        // Testing after each digit keeps the 64-bit result from wrapping: FFFFFFFF passes, and a
        // ninth digit after it fails.
        if (result > 0xFFFFFFFFu)
            return false;
    }
    *value = uint32_t(result);
    return true;
}

bool parse_hex32(const char* text, uint32_t* value)
{
    // "0x" alone leaves an empty text, which the bare parser refuses.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    return parse_bare_hex32(text, value);
}

bool parse_decimal32(const char* text, uint32_t* value)
{
    if (!text[0])
        return false;
    uint64_t result = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        result = result * 10 + uint64_t(*c - '0');
        if (result > 0xFFFFFFFFu)
            return false;
    }
    *value = uint32_t(result);
    return true;
}

bool next_line(line_reader& reader, const char** line, size_t* length)
{
    if (reader.position >= reader.size)
        return false;
    const char* start = reader.text + reader.position;
    const void* end = std::memchr(start, '\n', reader.size - reader.position);
    size_t count = end ? size_t(static_cast<const char*>(end) - start) : reader.size - reader.position;
    *line = start;
    *length = count;
    // Steps over the "\n" when there is one. "a\nb" gives "a" and "b"; "a\n" gives "a" alone, with
    // no empty line after it.
    reader.position += count + (end ? 1 : 0);
    return true;
}

bool copy_text_line(const char* start, size_t length, char* line, size_t longest, size_t* kept)
{
    size_t count = 0;
    bool fits = true;
    for (size_t i = 0; i < length; ++i) {
        if (start[i] == '\r')
            continue;
        // Tested after carriage returns are skipped, so "AB\r" fits where longest is 2.
        if (count == longest) {
            fits = false;
            break;
        }
        line[count++] = start[i];
    }
    line[count] = 0;
    *kept = count;
    return fits;
}
