/*
 * Turns the text of a layout.txt into a table of pieces and answers lookups in it by name or by
 * address. read_piece_layout parses the lines, sorts the pieces by place, builds the name index
 * over them and refuses duplicates and overlaps. Both lookups are binary searches that rest on
 * those orders, so they need a table it has accepted. The table owns its texts and bytes until
 * free_piece_table releases them.
 */
#include "assets/folder/data_pieces.h"

#include "assets/folder/folder_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char* copy_text(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

const char* not_a_layout_line(char* message, const char* line)
{
    std::snprintf(message, 512, "layout.txt: '%.100s' is not NAME PLACE LENGTH FAMILY", line);
    return message;
}

const char* no_memory(char* message, bool sound_space)
{
    std::snprintf(message, 512, "%s", sound_space ? "no memory for the sound's assets" : "no memory for the program's data");
    return message;
}

} // namespace

// Also fits a table left half filled by a failed read, since free accepts null. The reset at the
// end makes a second call harmless. Pointers from the lookups die here.
void free_piece_table(piece_table& table)
{
    for (size_t i = 0; i < table.count; ++i) {
        std::free(table.pieces[i].name);
        std::free(table.pieces[i].family);
        std::free(table.pieces[i].bytes);
    }
    std::free(table.pieces);
    std::free(table.by_name);
    table = {};
}

data_piece* find_piece(const piece_table& table, const char* name)
{
    size_t low = 0, high = table.count;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        // Must compare as the sort of by_name does, or the search goes astray.
        int order = std::strcmp(table.by_name[middle]->name, name);
        if (order == 0)
            return table.by_name[middle];
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

data_piece* piece_covering(piece_table& table, uint32_t address)
{
    // The unsigned difference wraps below the place, which the second test rejects. Comparing it
    // with the length avoids place + length, which could overflow. Place 0x100 with length 0x20
    // covers 0x11F but not 0x120.
    auto covers = [address](const data_piece& piece) { return address - piece.place < piece.length && address >= piece.place; };
    if (table.cache_valid && table.cached < table.count && covers(table.pieces[table.cached]))
        return &table.pieces[table.cached];
    size_t low = 0, high = table.count;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (table.pieces[middle].place <= address)
            low = middle + 1;
        else
            high = middle;
    }
    // low is now the number of pieces placed at or below the address. With places 0, 0x10 and
    // 0x40, address 0x20 ends with low at 2, so the candidate is pieces[1]. Low at 0 means the
    // address lies before the first piece.
    if (low == 0 || !covers(table.pieces[low - 1]))
        return nullptr;
    table.cached = low - 1;
    table.cache_valid = true;
    return &table.pieces[low - 1];
}

// A failure can leave the pieces read so far in the table, which the caller still has to free. The
// static line buffer rules out two reads at once.
const char* read_piece_layout(piece_table& table, const char* text, size_t size, bool sound_space, char* message)
{
    static char line[longest_layout_line + 2];
    line_reader reader = {text, size, 0};
    const char* start;
    size_t length;
    while (next_line(reader, &start, &length)) {
        size_t kept = 0;
        bool too_long = !copy_text_line(start, length, line, longest_layout_line, &kept);
        if (too_long)
            return not_a_layout_line(message, line);
        if (kept == 0 || line[0] == '#')
            continue;
        char name[128], place_text[16], length_text[16], family[128], extra[2];
        // Widths are one less than the arrays, for the ending 0. The fifth field catches surplus
        // text: a line of four fields returns 4, anything longer returns 5 and is refused, as is a
        // name of 130 characters, whose tail spills into the next field.
        if (std::sscanf(line, "%127s %15s %15s %127s %1s", name, place_text, length_text, family, extra) != 4)
            return not_a_layout_line(message, line);
        uint32_t place = 0, piece_length = 0;
        if (!parse_hex32(place_text, &place) || !parse_decimal32(length_text, &piece_length)) {
            std::snprintf(message, 512, "layout.txt: the place or the length of %.100s", name);
            return message;
        }
        // The first test keeps the subtraction from wrapping. Place 0xFF00 may have length 0x100,
        // but not 0x101.
        if (sound_space && (place > 0x10000 || piece_length > 0x10000 - place)) {
            std::snprintf(message, 512, "layout.txt: %.100s is past the sound program's end", name);
            return message;
        }
        if (!grow_array(table.pieces, table.capacity, table.count + 1))
            return no_memory(message, sound_space);
        data_piece& piece = table.pieces[table.count];
        piece = {copy_text(name), copy_text(family), place, piece_length, nullptr};
        // Counted before the copies are checked, so that free_piece_table releases the one that
        // succeeded.
        ++table.count;
        if (!piece.name || !piece.family)
            return no_memory(message, sound_space);
    }
    if (table.count == 0)
        return std::strcpy(message, "layout.txt: no pieces");
    std::stable_sort(table.pieces, table.pieces + table.count,
                     [](const data_piece& a, const data_piece& b) { return a.place < b.place; });
    // Built after the last growth and the sort by place, because it points into pieces and either
    // would move them.
    table.by_name = static_cast<data_piece**>(std::malloc(table.count * sizeof(data_piece*)));
    if (!table.by_name)
        return no_memory(message, sound_space);
    for (size_t i = 0; i < table.count; ++i)
        table.by_name[i] = &table.pieces[i];
    std::sort(table.by_name, table.by_name + table.count,
              [](const data_piece* a, const data_piece* b) { return std::strcmp(a->name, b->name) < 0; });
    // Equal names are neighbours after the sort, so comparing adjacent entries finds every
    // duplicate.
    for (size_t i = 1; i < table.count; ++i)
        if (std::strcmp(table.by_name[i - 1]->name, table.by_name[i]->name) == 0) {
            std::snprintf(message, 512, "layout.txt: %.100s twice", table.by_name[i]->name);
            return message;
        }
    for (size_t i = 1; i < table.count; ++i) {
        const data_piece& before = table.pieces[i - 1];
        // The order by place keeps the difference from wrapping. A piece at 0x100 of length 0x20
        // allows the next at 0x120 but not at 0x11F; gaps are allowed.
        if (table.pieces[i].place - before.place < before.length) {
            std::snprintf(message, 512, "layout.txt: %.100s and %.100s share bytes", before.name,
                          table.pieces[i].name);
            return message;
        }
    }
    table.cache_valid = false;
    return nullptr;
}
