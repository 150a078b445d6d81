/*
 * Loading turns a layout file and the text files of its families into a table of pieces, each
 * holding its own bytes. load_pieces reads the layout first, then runs read_family_file once per
 * family; that opens a section at a header, appends the values of its data lines to a buffer, and
 * at the end converts, checks and hands the buffer to its piece. A null result means success,
 * otherwise the pointer is a text to show. The table and the message buffer are shared by these
 * functions, so only one load may run at a time.
 */
#include "assets/folder/program_data.h"

#include "assets/assets_paths.h"
#include "assets/folder/tile_map.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Replaceable by the caller. load_pieces releases the buffer it gets with std::free, so a
// replacement has to allocate with malloc.
data_file_reader program_data_file_reader = read_whole_file;

namespace {

// Failure texts are formatted here and returned as pointers into it, so a later failure overwrites
// an earlier text.
char message[512];
// A piece whose bytes are still null has had no section yet; both the check for a repeated section
// and the last check of load_pieces rely on that.
piece_table pieces;

// A section is refused once it holds more than this; no piece is near it.
constexpr size_t largest_section = 0x1000000;

// The width is in bytes as stored. For rgb it is 2, although the value is written with 24 bits,
// because rgb_word packs it.
struct value_type {
    const char* name;
    unsigned width;
    bool is_signed;
    bool is_rgb;
};

const value_type value_types[] = {
    {"u8", 1, false, false}, {"s8", 1, true, false},   {"u16", 2, false, false},
    {"s16", 2, true, false}, {"u32", 4, false, false}, {"rgb", 2, false, true},
};

const value_type* find_type(const char* token)
{
    for (const value_type& type : value_types)
        if (std::strcmp(type.name, token) == 0)
            return &type;
    return nullptr;
}

// What is known of the section being read. A null piece means that no header has been accepted
// yet, and data lines are then skipped.
struct section_state {
    data_piece* piece;
    // The text after the # of the header line; finish_section compares it with the kinds that need
    // a conversion.
    char kind[64];
    // Owned by the section until finish_section gives the storage to the piece.
    byte_buffer bytes;
    uint32_t row_lines;
    // Values and type width of the first row line, against which later rows are compared. A
    // repeated value such as 0x00*4 counts as one here.
    uint32_t row_values;
    uint32_t row_width;
    bool irregular;
    bool overrun;
    // Data lines so far in this section, not lines of the file; 0 makes report_section_line leave
    // the line number out.
    uint32_t data_lines;
};

const char* no_memory() { return std::strcpy(message, "no memory for the program's data"); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A token of a data line: a word, or a quoted text with its quotes.
struct line_token {
    const char* start;
    size_t length;
    bool quoted;
    bool closed; // a quoted text that has its closing quote
};

// Takes the token at *at and moves *at past it. Only a quote at a token's start opens a text, and
// blanks inside the quotes belong to it: text "A B" gives the word text, then a token of 5
// characters. False means only blanks were left.
bool next_data_token(const char* line, size_t length, size_t* at, line_token* token)
{
    while (*at < length && is_blank(line[*at]))
        ++*at;
    if (*at >= length)
        return false;
    size_t start = *at;
    token->start = line + start;
    token->quoted = line[start] == '"';
    token->closed = false;
    if (token->quoted) {
        // With the quote as the line's last character the count is 0, so nothing is found and the
        // token stays unclosed.
        const void* end = std::memchr(line + start + 1, '"', length - start - 1);
        if (end) {
            token->closed = true;
            *at = size_t(static_cast<const char*>(end) - line) + 1;
        } else {
            *at = length;
        }
    } else {
        while (*at < length && !is_blank(line[*at]))
            ++*at;
    }
    token->length = *at - start;
    return true;
}

bool token_is(const line_token& token, const char* word)
{
    // A token is a slice of the line with no terminator, so the lengths must agree before the
    // bytes are compared.
    return !token.quoted && token.length == std::strlen(word) && std::memcmp(token.start, word, token.length) == 0;
}

// A copy of a word token for messages and lookups (cut at the buffer's end).
void token_text(const line_token& token, char* text, size_t size)
{
    // The size must be at least 1, or size - 1 would wrap.
    size_t count = token.length < size - 1 ? token.length : size - 1;
    std::memcpy(text, token.start, count);
    text[count] = 0;
}

// Looks only at the first characters. A token such as 12ab passes here and is then refused by
// read_number, so it is reported as a bad value and not as an unknown word.
bool starts_a_number(const line_token& token)
{
    const char* t = token.start;
    size_t n = token.length;
    if (token.quoted || n == 0)
        return false;
    if (n >= 3 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && is_hex_digit(t[2]))
        return true;
    return is_digit(t[0]) || (n >= 2 && t[0] == '-' && is_digit(t[1]));
}

// Reads a number token: its value, whether it was hexadecimal, and its
// repeat count (1 when none). False when it is not wholly a number.
bool read_number(const line_token& token, int64_t* value, bool* hex, uint64_t* count)
{
    const char* t = token.start;
    const char* end = t + token.length;
    bool negative = false;
    uint64_t magnitude = 0;
    // Clamping at each digit keeps the product far below 64 bits however long the number is, and
    // value_fits then refuses the clamped value.
    const uint64_t cap = uint64_t(1) << 40; // past every type's range
    *hex = t + 1 < end && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    if (*hex) {
        t += 2;
        if (t >= end || !is_hex_digit(*t))
            return false;
        for (; t < end && is_hex_digit(*t); ++t)
            if ((magnitude = magnitude * 16 + uint64_t(hex_digit_value(*t))) > cap)
                magnitude = cap;
    } else {
        if (*t == '-') {
            negative = true;
            ++t;
        }
        if (t >= end || !is_digit(*t))
            return false;
        for (; t < end && is_digit(*t); ++t)
            if ((magnitude = magnitude * 10 + uint64_t(*t - '0')) > cap)
                magnitude = cap;
    }
    *value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    *count = 1;
    // The count after the * is decimal even when the value is hexadecimal: 0x00*16 gives value 0
    // and count 16.
    if (t < end && *t == '*') {
        ++t;
        if (t >= end || !is_digit(*t))
            return false;
        uint64_t repeat = 0;
        for (; t < end && is_digit(*t); ++t)
            if ((repeat = repeat * 10 + uint64_t(*t - '0')) > cap)
                repeat = cap;
        *count = repeat;
    }
    // Characters left after the number make the whole token invalid.
    return t == end;
}

// Signed types take decimal only, unsigned types and rgb hexadecimal only. For s8 the limit is 1
// << 7, so -128 to 127 pass; for u8 the top is 0xFF.
bool value_fits(const value_type& type, int64_t value, bool hex)
{
    if (type.is_signed) {
        int64_t limit = int64_t(1) << (8 * type.width - 1);
        return !hex && value >= -limit && value < limit;
    }
    // The shift is done in 64 bits because u32 shifts by 32, which a 32-bit operand does not
    // allow.
    int64_t top = type.is_rgb ? 0xFFFFFF : int64_t((uint64_t(1) << (8 * type.width)) - 1);
    return hex && value >= 0 && value <= top;
}

// Packs a 24-bit colour into 15 bits, red lowest and blue highest. 0xFF8000 gives red 31, green 16
// and blue 0, so the word is 31 | 16 << 5 = 0x021F.
uint32_t rgb_word(uint32_t colour)
{
    // Adding 127 before the division rounds to the nearest of the 32 steps: 0x80 gives 4095 / 255
    // = 16.
    auto scale = [](uint32_t c) { return (c * 31 + 127) / 255; };
    return scale(colour >> 16 & 0xFF) | scale(colour >> 8 & 0xFF) << 5 | scale(colour & 0xFF) << 10;
}

// Stores the lowest width bytes, highest first, as the 68000 reads them; the width may be at most
// 4. A negative number arrives in two's complement, so -2 as s16 becomes FF FE.
bool append_value(byte_buffer& bytes, uint32_t value, unsigned width)
{
    uint8_t out[4];
    for (unsigned i = 0; i < width; ++i)
        out[i] = uint8_t(value >> (8 * (width - 1 - i)));
    return append_bytes(bytes, out, width);
}

// The bytes of a quoted text (without its quotes).
const char* append_text(byte_buffer& bytes, const char* text, size_t length, char* failure)
{
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        uint8_t byte;
        if (c == '\\') {
            // The test on i + 3 keeps both digits inside the text, since the closing quote and the
            // rest of the line follow it.
            if (i + 3 < length && text[i + 1] == 'x' && is_hex_digit(text[i + 2]) && is_hex_digit(text[i + 3])) {
                byte = uint8_t(hex_digit_value(text[i + 2]) << 4 | hex_digit_value(text[i + 3]));
                i += 3;
            } else {
                return std::strcpy(failure, "a \\ in a text that is no \\xNN");
            }
        } else if (c == ' ') {
            // A space is stored as 0x40, which is the ASCII code of @; that is why the next branch
            // refuses @ itself.
            byte = 0x40;
        } else if (c >= 0x21 && c <= 0x7E && c != '@') {
            byte = uint8_t(c);
        } else {
            return std::strcpy(failure, "a character the texts do not have (\\xNN gives any byte)");
        }
        if (!append_byte(bytes, byte))
            return std::strcpy(failure, "no memory for the program's data");
    }
    return nullptr;
}

// The place a `ref` token names: a piece or a place in the code, and an
// optional +offset in hexadecimal.
bool resolve_reference(const line_token& token, uint32_t* address)
{
    if (token.quoted)
        return false;
    // The name ends at the first +, so the name itself cannot contain one.
    const char* plus = static_cast<const char*>(std::memchr(token.start, '+', token.length));
    size_t name_length = plus ? size_t(plus - token.start) : token.length;
    if (name_length >= 128)
        return false;
    char name[128];
    std::memcpy(name, token.start, name_length);
    name[name_length] = 0;
    uint32_t offset = 0;
    if (plus) {
        char digits[64];
        size_t count = token.length - name_length - 1;
        // A + with nothing after it is refused, as are digits that would leave no room for the
        // terminator.
        if (count == 0 || count >= sizeof digits)
            return false;
        std::memcpy(digits, plus + 1, count);
        digits[count] = 0;
        if (!parse_hex32(digits, &offset))
            return false;
    }
    uint32_t base = 0;
    // A piece's name is tried first, and only a name that is no piece is read as a place in the
    // code. A piece at 0x1000 with an offset of 0x1A gives 0x101A.
    if (const data_piece* piece = find_piece(pieces, name))
        base = piece->place;
    else if (!parse_code_place(name, &base))
        return false;
    *address = base + offset;
    return true;
}

// One data line of a section. None, or the message in `failure` (300 bytes).
const char* parse_data_line(section_state& section, const char* line, size_t length, char* failure)
{
    const size_t failure_size = 300;
    // The comment is cut off before tokens are read, even inside quotes, so a # in a text has to
    // be written \x23.
    if (const void* comment = std::memchr(line, '#', length))
        length = size_t(static_cast<const char*>(comment) - line);
    // The type holds until another is named or the line ends; it does not carry over to the next
    // line.
    const value_type* type = nullptr;
    bool is_row = false;
    uint32_t values = 0;
    size_t at = 0;
    line_token token;
    char text[128];
    for (bool first = true; next_data_token(line, length, &at, &token); first = false) {
        if (token.quoted) {
            if (!token.closed)
                return std::strcpy(failure, "a text with no end");
            return std::strcpy(failure, "a text with no 'text' before it");
        }
        token_text(token, text, sizeof text);
        if (token.length < 8 && find_type(text)) {
            type = find_type(text);
        } else if (token_is(token, "text")) {
            line_token quoted;
            if (!next_data_token(line, length, &at, &quoted) || !quoted.quoted)
                return std::strcpy(failure, "text with no \"...\" after it");
            if (!quoted.closed)
                return std::strcpy(failure, "a text with no end");
            // Drops the two quotes; a closed token has at least those, so the length cannot go
            // below 0. No type is needed before a text.
            if (append_text(section.bytes, quoted.start + 1, quoted.length - 2, failure))
                return failure;
        } else if (token_is(token, "ref")) {
            line_token target = {};
            uint32_t address = 0;
            bool found = next_data_token(line, length, &at, &target);
            if (!found || !resolve_reference(target, &address)) {
                if (found)
                    token_text(target, text, sizeof text);
                else
                    text[0] = 0;
                std::snprintf(failure, failure_size, "no piece, nor a place in the code, named %.100s", text);
                return failure;
            }
            // A reference is always four bytes, whatever type is in force, and does not count
            // among the row's values.
            if (!append_value(section.bytes, address, 4))
                return std::strcpy(failure, "no memory for the program's data");
        } else if (starts_a_number(token)) {
            if (!type) {
                std::snprintf(failure, failure_size, "%.100s with no type before it", text);
                return failure;
            }
            int64_t value = 0;
            bool hex = false;
            uint64_t count = 1;
            if (!read_number(token, &value, &hex, &count) || !value_fits(*type, value, hex)) {
                std::snprintf(failure, failure_size, "a value that is not %s's", type->name);
                return failure;
            }
            // Dividing the room that is left avoids a product that could overflow. With an empty
            // buffer and u32, up to 0x400000 repeats pass.
            if (count > (largest_section - section.bytes.size) / type->width)
                return std::strcpy(failure, "a count of more bytes than the program's data holds");
            uint32_t word = type->is_rgb ? rgb_word(uint32_t(value)) : uint32_t(value);
            for (uint64_t i = 0; i < count; ++i)
                if (!append_value(section.bytes, word, type->width))
                    return std::strcpy(failure, "no memory for the program's data");
            ++values;
        } else if (first) {
            // Reached by a first word that is no type, text, ref or number. One that is neither
            // row nor overrun is passed over in silence, while the same word later in the line is
            // an error.
            if (token_is(token, "row"))
                is_row = true;
            else if (token_is(token, "overrun"))
                section.overrun = true;
        } else {
            std::snprintf(failure, failure_size, "%.100s, a word the format does not have", text);
            return failure;
        }
    }
    if (is_row) {
        // The last type named on the line stands for the whole row.
        uint32_t width = type ? type->width : 0;
        if (section.row_lines == 0) {
            section.row_values = values;
            section.row_width = width;
        } else if (values != section.row_values || width != section.row_width) {
            // Not an error here: reorder_map_chunks is told of it and the other kinds of section
            // ignore it.
            section.irregular = true;
        }
        ++section.row_lines;
    }
    return nullptr;
}

const char* report_section_line(const char* family, const section_state& section, const char* failure)
{
    // The failure may be a text kept in message itself: copy it first, at most
    // as much of it as the message below keeps.
    char inner[301];
    std::snprintf(inner, sizeof inner, "%.300s", failure);
    if (section.data_lines)
        std::snprintf(message, sizeof message, "%s.txt [%.100s], line %u: %.300s", family, section.piece->name,
                      section.data_lines, inner);
    else
        std::snprintf(message, sizeof message, "%s.txt [%.100s]: %.300s", family, section.piece->name, inner);
    return message;
}

// Ends a section: converts the bytes if the kind asks for it, checks their length and moves them
// into the piece. On failure the buffer stays in the section and read_family_file frees it.
const char* finish_section(const char* family, section_state& section)
{
    char failure[512];
    byte_buffer& bytes = section.bytes;
    const bool tile_map = std::strcmp(section.kind, "tile map") == 0;
    const bool map = std::strcmp(section.kind, "map") == 0 || std::strcmp(section.kind, "map chunks") == 0;
    // What fails from here on concerns the section as a whole, so no line number may appear in the
    // message.
    section.data_lines = 0;
    if (section.row_lines && tile_map) {
        size_t cells = 0;
        // Bytes 4 and 5 of the six-byte head are the two dimensions, with 0 standing for 256. 32
        // by 16 makes 512 cells of two bytes, so 1030 bytes in all are wanted.
        if (bytes.size >= 6)
            cells = size_t(bytes.bytes[4] ? bytes.bytes[4] : 256) * size_t(bytes.bytes[5] ? bytes.bytes[5] : 256);
        if (bytes.size < 6 || bytes.size != 6 + 2 * cells) {
            std::snprintf(failure, sizeof failure, "%zu bytes, want the head and %zu cells", bytes.size, cells);
            return report_section_line(family, section, failure);
        }
        byte_buffer packed = {};
        // The head goes in as it is, before the compressed cells; compress_tile_map gets only what
        // follows it.
        if (!append_bytes(packed, bytes.bytes, 6)) {
            free_byte_buffer(packed);
            return report_section_line(family, section, "no memory for the program's data");
        }
        if (compress_tile_map(bytes.bytes + 6, cells, section.overrun, packed, failure)) {
            free_byte_buffer(packed);
            return report_section_line(family, section, failure);
        }
        // The unpacked buffer must go before its pointer is overwritten. The packed one is not
        // freed here, as the section now owns it.
        free_byte_buffer(bytes);
        bytes = packed;
    } else if (section.row_lines && map) {
        if (reorder_map_chunks(bytes.bytes, bytes.size, section.row_lines, section.row_values, section.row_width,
                               section.irregular, failure))
            return report_section_line(family, section, failure);
    }
    // Checked after the conversion, so the layout's length for a tile map is the compressed one.
    // An empty section is refused even if the layout says 0, because null bytes mark a piece as
    // not read.
    if (bytes.size != section.piece->length || bytes.size == 0) {
        std::snprintf(failure, sizeof failure, "%zu bytes, the layout says %u", bytes.size, section.piece->length);
        return report_section_line(family, section, failure);
    }
    // The piece takes over the storage. Clearing the section's copy keeps read_family_file from
    // freeing memory that the table now owns.
    section.piece->bytes = bytes.bytes;
    bytes = {};
    return nullptr;
}

// Opens a section from its header line, or gives the message.
const char* open_section(const char* family, const char* line, size_t length, section_state& section)
{
    const void* close = std::memchr(line, ']', length);
    // Counts the characters between the brackets: in [abc] the ] is at 4, which gives 3. The
    // caller has made sure that the line starts with [.
    size_t name_length = close ? size_t(static_cast<const char*>(close) - line) - 1 : 0;
    if (!close || name_length > 127) {
        std::snprintf(message, sizeof message, "%s.txt: the section %.100s", family, line);
        return message;
    }
    char name[128];
    std::memcpy(name, line + 1, name_length);
    name[name_length] = 0;
    // Forgets the buffer without freeing it, so the section before must have gone through
    // finish_section.
    section = {};
    const char* after = static_cast<const char*>(close) + 1;
    const char* end = line + length;
    if (const void* hash = std::memchr(after, '#', size_t(end - after))) {
        const char* kind = static_cast<const char*>(hash) + 1;
        while (kind < end && is_blank(*kind))
            ++kind;
        size_t kind_length = size_t(end - kind);
        if (kind_length > 63)
            kind_length = 63;
        // Trailing blanks would make the exact comparison of the kind fail in finish_section.
        while (kind_length && is_blank(kind[kind_length - 1]))
            --kind_length;
        std::memcpy(section.kind, kind, kind_length);
        section.kind[kind_length] = 0;
    }
    data_piece* piece = find_piece(pieces, name);
    // The section before is finished before this one opens, so even two neighbouring headers with
    // one name are caught.
    if (piece && piece->bytes) {
        std::snprintf(message, sizeof message, "%s.txt: [%s] twice", family, name);
        return message;
    }
    if (!piece || std::strcmp(piece->family, family) != 0) {
        std::snprintf(message, sizeof message, "%s.txt: [%s], which layout.txt does not have there", family, name);
        return message;
    }
    section.piece = piece;
    return nullptr;
}

// A line starting with [ opens a section, and one indented by two spaces is data once a section is
// open. Other lines are skipped.
const char* read_family_file(const char* family, const char* text, size_t size)
{
    // Overwritten by each line, so whatever is kept from a line has to be copied out of it.
    static char line[longest_layout_line + 2];
    section_state section = {};
    line_reader reader = {text, size, 0};
    const char* start;
    size_t length;
    const char* failure = nullptr;
    char line_failure[300];
    while (!failure && next_line(reader, &start, &length)) {
        size_t kept = 0;
        bool too_long = !copy_text_line(start, length, line, longest_layout_line, &kept);
        if (kept > 0 && line[0] == '[' && !too_long) {
            // The old section has to hand over its bytes before open_section resets the state.
            if (section.piece)
                failure = finish_section(family, section);
            if (!failure)
                failure = open_section(family, line, kept, section);
            continue;
        }
        if (!section.piece || kept < 2 || line[0] != ' ' || line[1] != ' ')
            continue;
        ++section.data_lines;
        if (too_long) {
            std::snprintf(line_failure, sizeof line_failure, "a line longer than %zu characters",
                          longest_layout_line);
            failure = report_section_line(family, section, line_failure);
        } else if (parse_data_line(section, line, kept, line_failure)) {
            failure = report_section_line(family, section, line_failure);
        }
    }
    // No header follows the last section, so it is finished here.
    if (!failure && section.piece)
        failure = finish_section(family, section);
    // Releases what a failed section still holds; after a successful finish the buffer is already
    // empty.
    free_byte_buffer(section.bytes);
    return failure;
}

const char* read_file_message(const char* path, file_read_result result)
{
    if (result == file_no_memory)
        return no_memory();
    std::snprintf(message, sizeof message, result == file_cannot_open ? "%.400s cannot be read"
                                                                      : "%.400s cannot be read whole",
                  path);
    return message;
}

const char* load_pieces(const char* folder)
{
    char path[assets_path_size];
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!format_path(path, sizeof path, "%s/data/%s", folder, "layout.txt"))
        return read_file_message(path_too_long_message(folder), file_cannot_open);
    file_read_result read = program_data_file_reader(path, &bytes, &size);
    if (read != file_read_ok)
        return read_file_message(path, read);
    const char* failure = read_piece_layout(pieces, reinterpret_cast<const char*>(bytes), size, false, message);
    std::free(bytes);
    if (failure)
        return failure;

    // Families met so far, as pointers to names in the table, so that a file shared by several
    // pieces is read once.
    const char* families[most_families];
    int family_count = 0;
    for (size_t i = 0; i < pieces.count; ++i) {
        const char* family = pieces.pieces[i].family;
        bool known = false;
        for (int f = 0; f < family_count && !known; ++f)
            known = std::strcmp(families[f], family) == 0;
        if (known)
            continue;
        if (family_count == most_families) {
            std::snprintf(message, sizeof message, "layout.txt: more than %d families", most_families);
            return message;
        }
        families[family_count++] = family;
        char file[160];
        std::snprintf(file, sizeof file, "%s.txt", family);
        if (!format_path(path, sizeof path, "%s/data/%s", folder, file))
            return read_file_message(path_too_long_message(folder), file_cannot_open);
        read = program_data_file_reader(path, &bytes, &size);
        if (read != file_read_ok)
            return read_file_message(path, read);
        failure = read_family_file(family, reinterpret_cast<const char*>(bytes), size);
        // Freed before the failure is looked at, so both ways out release it; the failure text
        // lies in message and not in this buffer.
        std::free(bytes);
        if (failure)
            return failure;
    }
    // The sections could only fill pieces that the layout has; this finds those that no section
    // filled.
    for (size_t i = 0; i < pieces.count; ++i)
        if (!pieces.pieces[i].bytes) {
            std::snprintf(message, sizeof message, "%s.txt: no section for %.100s", pieces.pieces[i].family,
                          pieces.pieces[i].name);
            return message;
        }
    return nullptr;
}

} // namespace

const char* load_program_data(const char* folder)
{
    free_program_data();
    const char* failure = load_pieces(folder);
    // A failed load may have filled some of the pieces, and these must not remain visible to the
    // lookups.
    if (failure)
        free_program_data();
    return failure;
}

// The bytes still belong to the table and are valid until the next load or free_program_data. When
// the index is past the end, the outputs are left untouched.
bool program_data_piece(size_t index, uint32_t* place, uint32_t* length, const uint8_t** bytes)
{
    if (index >= pieces.count)
        return false;
    *place = pieces.pieces[index].place;
    *length = pieces.pieces[index].length;
    *bytes = pieces.pieces[index].bytes;
    return true;
}

// Pointers obtained from the table must not be used after this call, which load_program_data also
// makes at its start.
void free_program_data() { free_piece_table(pieces); }

data_piece* find_data_piece(const char* name) { return find_piece(pieces, name); }

bool parse_code_place(const char* name, uint32_t* address)
{
    // Only the last underscore counts, so loop_a_001234 names address 0x001234.
    const char* underscore = std::strrchr(name, '_');
    if (!underscore || std::strlen(underscore + 1) != 6)
        return false;
    uint32_t value = 0;
    if (!parse_bare_hex32(underscore + 1, &value))
        return false;
    // An address inside a piece must be named through that piece. The test needs the layout to be
    // loaded, as an empty table covers nothing.
    if (piece_covering(pieces, value))
        return false;
    *address = value;
    return true;
}
