/*
 * Builds the sound program's memory image from the text and music sources under sound_data.
 * load_sound_data fills the shared table sound_pieces from layout.txt, which gives each piece its
 * family, place and length; load_sound_pieces then parses one text file per family and copies the
 * bytes to their places. load_music runs second, because it needs the octave_steps piece, and
 * compiles the music into a scratch image that must cover the music pieces exactly. Names in the
 * data resolve to addresses through the same table, so they work only while a load is running.
 */
#include "assets/folder/sound_data.h"

#include "assets/assets_paths.h"
#include "assets/folder/data_pieces.h"
#include "assets/folder/folder_files.h"
#include "assets/folder/music_compiler.h"
#include "assets/folder/samples.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shared by the whole load and emptied at both its ends. In a piece outside the music, bytes stays
// null until its section has been read, and both the duplicate check and the missing-section check
// rely on that.
piece_table sound_pieces;

// The music pieces, by place and by name, for the compiler's services.
struct music_places {
    // Keeps the order of sound_pieces. music_piece_covering searches it by halves, so that order
    // must be ascending by place.
    data_piece** by_place;
    // Sorted with strcmp, the order in which resolve_music_name searches.
    data_piece** by_name;
    size_t count;
};

// The sign also decides how a value is written: value_fits takes only decimal for signed types and
// only hex for unsigned ones.
struct sound_type {
    const char* name;
    unsigned width;
    bool is_signed;
};

const sound_type sound_types[] = {
    {"u8", 1, false}, {"s8", 1, true}, {"u16", 2, false}, {"s16", 2, true}, {"u32", 4, false},
};

// One buffer for all failures here: a new message overwrites the last, so a text that is to go
// into another message has to be copied out first.
char* message() { return sound_message(); }

const char* no_memory() { return std::strcpy(message(), "no memory for the sound's assets"); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only tells numbers from words; read_number does the full check. A bare "0x" passes here by its
// leading 0 and is refused there, while "-x" counts as a word.
bool starts_a_number(const char* t)
{
    if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && is_hex_digit(t[2]))
        return true;
    return is_digit(t[0]) || (t[0] == '-' && is_digit(t[1]));
}

// Reads a value with an optional repeat: "0x7F*3" gives 127, hex, count 3, and "-5" gives -5,
// decimal, count 1. A hex value takes no minus sign, and anything left after the number makes it
// fail. The outputs may already be set when it returns false.
bool read_number(const char* t, int64_t* value, bool* hex, uint64_t* count)
{
    // Clamping to 2^40 after each digit keeps the 64-bit sums from overflowing however long the
    // number is. The cap is beyond the range of every type and every accepted count, so a clamped
    // number is still refused.
    const uint64_t cap = uint64_t(1) << 40;
    uint64_t magnitude = 0;
    bool negative = false;
    *hex = t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    if (*hex) {
        t += 2;
        if (!is_hex_digit(*t))
            return false;
        for (; is_hex_digit(*t); ++t)
            if ((magnitude = magnitude * 16 + uint64_t(hex_digit_value(*t))) > cap)
                magnitude = cap;
    } else {
        if (*t == '-') {
            negative = true;
            ++t;
        }
        if (!is_digit(*t))
            return false;
        for (; is_digit(*t); ++t)
            if ((magnitude = magnitude * 10 + uint64_t(*t - '0')) > cap)
                magnitude = cap;
    }
    *value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    *count = 1;
    if (*t == '*') {
        ++t;
        // A star needs a digit after it, so "5*" fails; "5*0" is accepted and adds no bytes.
        if (!is_digit(*t))
            return false;
        uint64_t repeat = 0;
        for (; is_digit(*t); ++t)
            if ((repeat = repeat * 10 + uint64_t(*t - '0')) > cap)
                repeat = cap;
        *count = repeat;
    }
    return *t == 0;
}

// For s8 the limit is 1 << 7 = 128, which allows -128 to 127; for u8 the top is (1 << 8) - 1 =
// 255. So "0x80" suits u8 but not s8, and a decimal "12" suits s8 but not u8.
bool value_fits(const sound_type& type, int64_t value, bool hex)
{
    if (type.is_signed) {
        int64_t limit = int64_t(1) << (8 * type.width - 1);
        return !hex && value >= -limit && value < limit;
    }
    return hex && value >= 0 && value <= int64_t((uint64_t(1) << (8 * type.width)) - 1);
}

// The width may be at most 4, the size of out. Negative values arrive in two's complement: -2 at
// width 2 comes in as 0xFFFFFFFE and is stored as FE FF.
bool append_little_endian(byte_buffer& bytes, uint32_t value, unsigned width)
{
    uint8_t out[4];
    for (unsigned i = 0; i < width; ++i)
        out[i] = uint8_t(value >> (8 * i));
    return append_bytes(bytes, out, width);
}

// One sound data line. None, or the failure text (300 bytes).
const char* parse_sound_line(byte_buffer& bytes, char* line, size_t length, char* failure)
{
    // Splits the line in place by writing 0 bytes into it, so the buffer needs one byte of room
    // after length. A type holds for the numbers after it up to the next type or the line's end.
    // "name u8 0x01*3 s16 -2" appends 01 01 01 FE FF: the first word is passed over as a label,
    // then come three u8 values and one s16.
    const size_t failure_size = 300;
    if (char* comment = static_cast<char*>(std::memchr(line, '#', length)))
        length = size_t(comment - line);
    line[length] = 0;
    const sound_type* type = nullptr;
    size_t at = 0;
    for (bool first = true;; first = false) {
        while (at < length && is_blank(line[at]))
            ++at;
        if (at >= length)
            break;
        char* token = line + at;
        while (at < length && !is_blank(line[at]))
            ++at;
        // Noted before the 0 goes in, since that may replace the blank that ended the token. The 0
        // itself must be stepped over: it is not a blank, and the next round would take it for an
        // empty word.
        bool more = at < length;
        line[at] = 0;
        if (more)
            ++at;
        const sound_type* named = nullptr;
        for (const sound_type& candidate : sound_types)
            if (std::strcmp(candidate.name, token) == 0)
                named = &candidate;
        if (named) {
            type = named;
        } else if (std::strcmp(token, "ref") == 0) {
            // The name after ref is taken here, so it is never tried as a type or a number. A ref
            // leaves the current type as it was.
            while (at < length && is_blank(line[at]))
                ++at;
            if (at >= length)
                return std::strcpy(failure, "ref with no name");
            char* target = line + at;
            while (at < length && !is_blank(line[at]))
                ++at;
            more = at < length;
            line[at] = 0;
            if (more)
                ++at;
            uint32_t address = 0;
            if (!resolve_sound_ref(target, &address)) {
                // Copied out of message() because wrap writes its own text there.
                std::snprintf(failure, failure_size, "%s", message());
                return failure;
            }
            // Only the low 16 bits of the address are stored, low byte first, whatever type is in
            // force.
            if (!append_little_endian(bytes, address, 2))
                return std::strcpy(failure, "no memory for the sound's assets");
        } else if (starts_a_number(token)) {
            if (!type) {
                std::snprintf(failure, failure_size, "%.100s with no type before it", token);
                return failure;
            }
            int64_t value = 0;
            bool hex = false;
            uint64_t count = 1;
            if (!read_number(token, &value, &hex, &count) || !value_fits(*type, value, hex)) {
                std::snprintf(failure, failure_size, "a value that is not %s's", type->name);
                return failure;
            }
            // Bounds the work of a single token. Whether the section has the right size as a whole
            // is left to finish_sound_section.
            if (count > 65536)
                return std::strcpy(failure, "a count of more bytes than the sound program holds");
            for (uint64_t i = 0; i < count; ++i)
                if (!append_little_endian(bytes, uint32_t(value), type->width))
                    return std::strcpy(failure, "no memory for the sound's assets");
        } else if (!first) {
            // Reached only from the second token on; an unknown word at the start of a line is a
            // label.
            std::snprintf(failure, failure_size, "%.100s, a word the format does not have", token);
            return failure;
        }
    }
    return nullptr;
}

// Puts the family's file and the section in front of a failure. The line number counts the data
// lines of the section from 1, not the lines of the file; 0 leaves it out.
const char* wrap(const char* family, const data_piece& piece, unsigned line, const char* failure)
{
    // The failure is copied first so that message() can be written even if the failure lies in
    // that same buffer.
    char inner[300];
    std::snprintf(inner, sizeof inner, "%s", failure);
    if (line)
        std::snprintf(message(), 512, "%s.txt [%.100s], line %u: %.300s", family, piece.name, line, inner);
    else
        std::snprintf(message(), 512, "%s.txt [%.100s]: %.300s", family, piece.name, inner);
    return message();
}

// Closes a section and hands its buffer to the piece. An empty section fails even if the layout's
// length is 0. On failure the bytes stay with the caller, which frees them.
const char* finish_sound_section(const char* family, data_piece* piece, byte_buffer& bytes)
{
    if (bytes.size != piece->length || bytes.size == 0) {
        char failure[128];
        std::snprintf(failure, sizeof failure, "%zu bytes, the layout says %u", bytes.size, piece->length);
        return wrap(family, *piece, 0, failure);
    }
    piece->bytes = bytes.bytes;
    // The piece owns the memory now; without this reset the caller's free_byte_buffer would
    // release it under the piece.
    bytes = {};
    return nullptr;
}

// Reads one family's file. A line starting with "[" opens a section, lines starting with two
// spaces are its data, and the rest is ignored, as is data before the first section. The line
// buffer is static, so calls must not overlap.
const char* read_sound_family(const char* family, const char* text, size_t size)
{
    static char line[longest_layout_line + 2];
    data_piece* piece = nullptr;
    byte_buffer bytes = {};
    unsigned data_lines = 0;
    line_reader reader = {text, size, 0};
    const char* start;
    size_t length;
    const char* failure = nullptr;
    char line_failure[300];
    while (!failure && next_line(reader, &start, &length)) {
        size_t kept = 0;
        bool too_long = !copy_text_line(start, length, line, longest_layout_line, &kept);
        if (kept > 0 && line[0] == '[' && !too_long) {
            // The previous section is closed before the new name is looked up. That sets its
            // bytes, so even two sections of the same name in a row are caught as a duplicate.
            if (piece && (failure = finish_sound_section(family, piece, bytes)))
                break;
            piece = nullptr;
            free_byte_buffer(bytes);
            data_lines = 0;
            const char* close = static_cast<const char*>(std::memchr(line, ']', kept));
            // The line starts with "[", so close is at least one past it and the length cannot
            // drop below 0. At most 127 characters fit in name with its ending 0.
            size_t name_length = close ? size_t(close - line) - 1 : 0;
            if (!close || name_length > 127) {
                std::snprintf(message(), 512, "%s.txt: the section %.100s", family, line);
                failure = message();
                break;
            }
            char name[128];
            std::memcpy(name, line + 1, name_length);
            name[name_length] = 0;
            data_piece* named = find_piece(sound_pieces, name);
            if (named && named->bytes) {
                std::snprintf(message(), 512, "%s.txt: [%s] twice", family, name);
                failure = message();
            } else if (!named || std::strcmp(named->family, family) != 0) {
                std::snprintf(message(), 512, "%s.txt: [%s], which layout.txt does not have there", family, name);
                failure = message();
            } else {
                piece = named;
            }
            continue;
        }
        if (!piece || kept < 2 || line[0] != ' ' || line[1] != ' ')
            continue;
        // Counts blank and comment-only lines too, provided they start with the two spaces.
        ++data_lines;
        if (too_long) {
            std::snprintf(line_failure, sizeof line_failure, "a line longer than %zu characters",
                          longest_layout_line);
            failure = wrap(family, *piece, data_lines, line_failure);
        } else if (parse_sound_line(bytes, line, kept, line_failure)) {
            failure = wrap(family, *piece, data_lines, line_failure);
        }
    }
    // The last section has no header after it to close it.
    if (!failure && piece)
        failure = finish_sound_section(family, piece, bytes);
    // Frees what a failure left behind; after a finished section the buffer is already empty.
    free_byte_buffer(bytes);
    return failure;
}

// The search ends with low at the first piece that starts after the address, so low - 1 is the
// last one starting at or before it. With pieces at 0x100 (16 bytes) and 0x200, address 0x108
// finds the first, while 0x110 falls in the gap and gives null.
const data_piece* music_piece_covering(const music_places& places, uint32_t address)
{
    size_t low = 0, high = places.count;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (places.by_place[middle]->place <= address)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return nullptr;
    const data_piece* piece = places.by_place[low - 1];
    return address - piece->place < piece->length ? piece : nullptr;
}

// The music compiler's name lookup: "name" or "name+0x1A", music pieces only. It returns false
// without writing a message, and leaves *address alone in that case.
bool resolve_music_name(const void* user, const char* token, uint32_t* address)
{
    const music_places& places = *static_cast<const music_places*>(user);
    const char* plus = std::strchr(token, '+');
    size_t name_length = plus ? size_t(plus - token) : std::strlen(token);
    if (name_length >= 128)
        return false;
    char name[128];
    std::memcpy(name, token, name_length);
    name[name_length] = 0;
    uint32_t offset = 0;
    if (plus) {
        if (plus[1] != '0' || plus[2] != 'x' || !parse_bare_hex32(plus + 3, &offset) || offset > 0xFFFF)
            return false;
    }
    size_t low = 0, high = places.count;
    const data_piece* piece = nullptr;
    while (low < high && !piece) {
        size_t middle = low + (high - low) / 2;
        int order = std::strcmp(places.by_name[middle]->name, name);
        if (order == 0)
            piece = places.by_name[middle];
        else if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // The sum must stay inside the sound space, but the offset may run past the piece's own
    // length.
    if (!piece || uint64_t(piece->place) + offset >= sound_space_size)
        return false;
    *address = piece->place + offset;
    return true;
}

// Roughly the reverse of resolve_music_name, for messages: with a piece at 0x200, address 0x200
// gives its name and 0x21A gives the name with "+0x1A". An address outside the music becomes five
// hex digits.
void describe_sound_address(const void* user, uint32_t address, char* text, size_t size)
{
    const music_places& places = *static_cast<const music_places*>(user);
    const data_piece* piece = music_piece_covering(places, address);
    if (!piece)
        std::snprintf(text, size, "%05X", address);
    else if (address == piece->place)
        std::snprintf(text, size, "%.127s", piece->name);
    else
        std::snprintf(text, size, "%.100s+0x%X", piece->name, address - piece->place);
}

const char* load_sound_pieces(const char* folder, uint8_t* image, uint8_t* presence)
{
    char path[assets_path_size];
    const char* failure = nullptr;
    size_t size = 0;
    if (!format_path(path, sizeof path, "%s/sound_data/%s", folder, "layout.txt")) {
        std::snprintf(message(), 512, "%.400s cannot be read", path_too_long_message(folder));
        return message();
    }
    uint8_t* text = read_sound_file(path, &size, &failure);
    if (!text)
        return failure;
    // The whole layout is in the table before any data is parsed, so a ref can name a piece whose
    // section or file comes later.
    failure = read_piece_layout(sound_pieces, reinterpret_cast<const char*>(text), size, true, message());
    std::free(text);
    if (failure)
        return failure;

    // Each family's file is read once, at the first piece that belongs to it. The entries point at
    // strings inside sound_pieces, which must not change during the loop.
    const char* families[most_families];
    int family_count = 0;
    for (size_t i = 0; i < sound_pieces.count; ++i) {
        const char* family = sound_pieces.pieces[i].family;
        if (std::strcmp(family, "music") == 0)
            continue;
        bool known = false;
        for (int f = 0; f < family_count && !known; ++f)
            known = std::strcmp(families[f], family) == 0;
        if (known)
            continue;
        if (family_count == most_families) {
            std::snprintf(message(), 512, "layout.txt: more than %d families", most_families);
            return message();
        }
        families[family_count++] = family;
        char file[160];
        std::snprintf(file, sizeof file, "%s.txt", family);
        if (!format_path(path, sizeof path, "%s/sound_data/%s", folder, file)) {
            std::snprintf(message(), 512, "%.400s cannot be read", path_too_long_message(folder));
            return message();
        }
        text = read_sound_file(path, &size, &failure);
        if (!text)
            return failure;
        failure = read_sound_family(family, reinterpret_cast<const char*>(text), size);
        std::free(text);
        if (failure)
            return failure;
    }
    // Runs after all the families, when a piece still without bytes can only mean that no section
    // was written for it.
    for (size_t i = 0; i < sound_pieces.count; ++i) {
        const data_piece& piece = sound_pieces.pieces[i];
        if (std::strcmp(piece.family, "music") == 0)
            continue;
        if (!piece.bytes) {
            std::snprintf(message(), 512, "%s.txt: no section for %.100s", piece.family, piece.name);
            return message();
        }
        std::memcpy(image + piece.place, piece.bytes, piece.length);
        if (presence)
            std::memset(presence + piece.place, 1, piece.length);
    }
    return nullptr;
}

const char* load_music(const char* folder, uint8_t* image, uint8_t* presence)
{
    // The 8 bytes are copied into the compiler's services below, so a piece of another length is
    // refused here.
    const data_piece* octave_steps = find_piece(sound_pieces, "octave_steps");
    if (!octave_steps || !octave_steps->bytes || octave_steps->length != 8)
        return std::strcpy(message(), "sound_data: no file gives octave_steps");
    music_places places = {};
    for (size_t i = 0; i < sound_pieces.count; ++i)
        places.count += std::strcmp(sound_pieces.pieces[i].family, "music") == 0;
    // One entry more than needed, so that a layout without music does not ask for 0 bytes, for
    // which malloc may return null and look like a lack of memory.
    places.by_place = static_cast<data_piece**>(std::malloc((places.count + 1) * sizeof(data_piece*)));
    places.by_name = static_cast<data_piece**>(std::malloc((places.count + 1) * sizeof(data_piece*)));
    // The compiler writes here and not into the real image, so bytes outside the music pieces
    // never reach it. The written map tells a byte set to 0 from one never set.
    uint8_t* music_image = static_cast<uint8_t*>(std::calloc(sound_space_size, 1));
    uint8_t* written = static_cast<uint8_t*>(std::calloc(sound_space_size, 1));
    const char* failure = nullptr;
    if (!places.by_place || !places.by_name || !music_image || !written) {
        failure = no_memory();
    } else {
        size_t n = 0;
        for (size_t i = 0; i < sound_pieces.count; ++i)
            if (std::strcmp(sound_pieces.pieces[i].family, "music") == 0)
                places.by_place[n] = places.by_name[n] = &sound_pieces.pieces[i], ++n;
        std::sort(places.by_name, places.by_name + n,
                  [](const data_piece* a, const data_piece* b) { return std::strcmp(a->name, b->name) < 0; });
        music_services services = {resolve_music_name, describe_sound_address, &places, {}};
        std::memcpy(services.octave_steps, octave_steps->bytes, 8);
        char music_folder[assets_path_size];
        if (!format_path(music_folder, sizeof music_folder, "%s/sound_data/music", folder)) {
            std::snprintf(message(), 512, "sound_data/music: no music.txt in %.400s", path_too_long_message(folder));
            failure = message();
        } else if (const char* compiled = compile_music(music_folder, services, music_image, written)) {
            std::snprintf(message(), 512, "sound_data/music: %.400s", compiled);
            failure = message();
        }
        // Every byte of a music piece must have been written. If only bytes 4 to 7 of a piece are
        // not, missing ends at 4 and first_missing is its place + 4, which the message shows as
        // the name with "+0x4".
        for (size_t i = 0; !failure && i < n; ++i) {
            const data_piece& piece = *places.by_place[i];
            uint32_t missing = 0, first_missing = 0;
            for (uint32_t k = 0; k < piece.length; ++k)
                if (!written[piece.place + k] && !missing++)
                    first_missing = piece.place + k;
            if (missing) {
                char where[128];
                describe_sound_address(&places, first_missing, where, sizeof where);
                std::snprintf(message(), 512, "sound data: no MIDI file gives %s (%u bytes of %s)", where, missing,
                              piece.name);
                failure = message();
                break;
            }
            std::memcpy(image + piece.place, music_image + piece.place, piece.length);
            if (presence)
                std::memset(presence + piece.place, 1, piece.length);
        }
        // The opposite check: a written byte that no music piece covers is an error too.
        for (uint32_t address = 0; !failure && address < sound_space_size; ++address)
            if (written[address] && !music_piece_covering(places, address)) {
                std::snprintf(message(), 512, "sound data: the MIDI files give bytes outside the music, the first at %04X",
                              address);
                failure = message();
            }
    }
    // All paths after the allocations end here; free accepts the null pointers of a failed one.
    std::free(places.by_place);
    std::free(places.by_name);
    std::free(music_image);
    std::free(written);
    return failure;
}

} // namespace

// Turns a piece's name, with an optional "+" and offset, into an address. Unlike
// resolve_music_name it searches all pieces, music included, and leaves the reason for a failure
// in message(). Offsets go up to 0xFFFF, and the result must lie inside the sound space.
bool resolve_sound_ref(const char* token, uint32_t* address)
{
    const char* plus = std::strchr(token, '+');
    size_t name_length = plus ? size_t(plus - token) : std::strlen(token);
    if (name_length >= 128) {
        std::snprintf(message(), 512, "no piece named %.100s", token);
        return false;
    }
    char name[128];
    std::memcpy(name, token, name_length);
    name[name_length] = 0;
    uint32_t offset = 0;
    if (plus && (!parse_hex32(plus + 1, &offset) || offset > 0xFFFF)) {
        std::snprintf(message(), 512, "bad offset in %.100s", token);
        return false;
    }
    const data_piece* piece = find_piece(sound_pieces, name);
    if (!piece) {
        std::snprintf(message(), 512, "no piece named %.100s", token);
        return false;
    }
    if (uint64_t(piece->place) + offset >= sound_space_size) {
        std::snprintf(message(), 512, "%.100s is past the sound program's end", token);
        return false;
    }
    *address = piece->place + offset;
    return true;
}

// Both steps need the table, so it is emptied only after the music. A failure can leave the image
// and the map partly filled.
const char* load_sound_data(const char* folder, uint8_t* image, uint8_t* presence)
{
    std::memset(image, 0, sound_space_size);
    if (presence)
        std::memset(presence, 0, sound_space_size);
    // Entries with bytes from an earlier load would make read_sound_family report their sections
    // as given twice.
    free_piece_table(sound_pieces);
    const char* failure = load_sound_pieces(folder, image, presence);
    if (!failure)
        failure = load_music(folder, image, presence);
    free_piece_table(sound_pieces);
    return failure;
}
