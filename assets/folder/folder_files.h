// Small helpers shared by the assets-folder readers: whole-file reads and
// growable arrays of plain records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

enum file_read_result {
    file_read_ok,
    file_cannot_open,  // the file cannot be opened for reading
    file_cannot_read,  // its size cannot be taken, or fewer bytes than its size were read
    file_no_memory,
};

// Reads a file whole into a new buffer with a 0 byte added (freed with free).
// An empty file gives a buffer holding the 0 byte alone.
file_read_result read_whole_file(const char* path, uint8_t** bytes, size_t* size);

// Makes room for `needed` items in a realloc'd array; false when memory runs out
// (the array is then unchanged). For plain records only.
template <typename T> bool grow_array(T*& items, size_t& capacity, size_t needed)
{
    if (needed <= capacity)
        return true;
    size_t next = capacity ? capacity : 16;
    while (next < needed) {
        if (next > SIZE_MAX / 2 / sizeof(T))
            return false;
        next *= 2;
    }
    void* more = std::realloc(static_cast<void*>(items), next * sizeof(T));
    if (!more)
        return false;
    items = static_cast<T*>(more);
    capacity = next;
    return true;
}

// A growable byte buffer.
struct byte_buffer {
    uint8_t* bytes;
    size_t size;
    size_t capacity;
};

bool append_bytes(byte_buffer& buffer, const uint8_t* bytes, size_t count);
bool append_byte(byte_buffer& buffer, uint8_t byte);
void free_byte_buffer(byte_buffer& buffer);

// Text helpers.
bool is_hex_digit(char c);
int hex_digit_value(char c);
// A hexadecimal number of at most 32 bits: an optional 0x or 0X prefix, at
// least one digit, nothing after it.
bool parse_hex32(const char* text, uint32_t* value);
// The same without the prefix.
bool parse_bare_hex32(const char* text, uint32_t* value);
// Decimal digits only, at most 32 bits.
bool parse_decimal32(const char* text, uint32_t* value);

// Splits a text into lines at "\n". Each call gives the next line (without
// the "\n") and its length; false at the end.
struct line_reader {
    const char* text;
    size_t size;
    size_t position;
};
bool next_line(line_reader& reader, const char** line, size_t* length);

// Copies a line into `line` (room for `longest` characters and the 0 byte),
// dropping carriage returns; `kept` gets the characters copied. False when the
// line is longer than `longest` (what fits is copied).
bool copy_text_line(const char* start, size_t length, char* line, size_t longest, size_t* kept);
