// The piece tables of the program's and the sound program's data: what a
// layout.txt lists, sorted by place, with an index sorted by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct data_piece {
    char* name;   // at most 127 characters
    char* family; // at most 127 characters
    uint32_t place;
    uint32_t length;
    uint8_t* bytes; // none until the piece's section has been read
};

struct piece_table {
    data_piece* pieces; // sorted by place
    size_t count;
    size_t capacity;
    data_piece** by_name; // sorted by name
    size_t cached;        // the piece an address lookup last landed in
    bool cache_valid;
};

constexpr size_t longest_layout_line = 8191;
constexpr int most_families = 64;

// Reads a layout.txt into the table (which must be empty). `sound_space`
// refuses places past the sound program's 64 KB. None, or the message in
// `message` (512 bytes).
const char* read_piece_layout(piece_table& table, const char* text, size_t size, bool sound_space, char* message);
void free_piece_table(piece_table& table);
data_piece* find_piece(const piece_table& table, const char* name);
// The last piece whose place is not above the address, when it covers the
// address (also kept as the table's cached piece); none otherwise.
data_piece* piece_covering(piece_table& table, uint32_t address);
