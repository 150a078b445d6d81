/*
 * Loads the EEPROM image from eeprom.txt in the assets folder. load_eeprom_text reads the file
 * whole, parse_eeprom_text turns its tokens into bytes, and the text is freed whatever the
 * outcome. Functions that can fail return null for success or a pointer to one shared message
 * buffer, so a later failure overwrites an earlier message.
 */
#include "assets/folder/eeprom_text.h"

#include "assets/assets_paths.h"
#include "assets/folder/folder_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char message[512];

bool is_separator(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

} // namespace

char* folder_text_message() { return message; }

// On success the caller owns the text and releases it with free; on failure the text is null.
const char* read_assets_file(const char* folder, const char* name, char** text, size_t* size)
{
    *text = nullptr;
    char path[assets_path_size];
    uint8_t* bytes = nullptr;
    if (!format_path(path, sizeof path, "%s/%s", folder, name) ||
        read_whole_file(path, &bytes, size) != file_read_ok) {
        std::free(bytes);
        std::snprintf(message, sizeof message, "no %s in the assets", name);
        return message;
    }
    *text = reinterpret_cast<char*>(bytes);
    return nullptr;
}

// A line reads "u8 FF 00 # note", which gives two bytes; blank and comment lines give none. The
// bytes may be spread over any number of lines, as the count runs on across them.
const char* parse_eeprom_text(const char* text, size_t size, uint8_t* image)
{
    uint8_t bytes[factory_eeprom_size];
    unsigned count = 0;
    line_reader reader = {text, size, 0};
    const char* line;
    size_t length;
    while (next_line(reader, &line, &length)) {
        // Shortening the line here keeps the loop below from ever seeing the comment.
        const char* comment = static_cast<const char*>(std::memchr(line, '#', length));
        if (comment)
            length = size_t(comment - line);
        bool first = true;
        size_t at = 0;
        while (at < length) {
            while (at < length && is_separator(line[at]))
                ++at;
            if (at >= length)
                break;
            size_t start = at;
            while (at < length && !is_separator(line[at]) && line[at])
                ++at;
            // Stepping over the 0 byte keeps the loop moving; without it, at would stay here for
            // good. Such a byte also ends the token before it.
            if (at == start) { // a 0 byte in the line: not a token character
                ++at;
                continue;
            }
            char token[64];
            std::snprintf(token, sizeof token, "%.*s", int(at - start < 63 ? at - start : 63), line + start);
            // The copy holds at most 63 characters, and a token of 63 or more counts as cut and is
            // refused, so no value is read from part of a token.
            bool whole = at - start < 63;
            if (first) {
                if (!whole || std::strcmp(token, "u8") != 0) {
                    std::snprintf(message, sizeof message, "eeprom.txt: a line no format reads: %s", token);
                    return message;
                }
                first = false;
                continue;
            }
            uint32_t value = 0;
            // The count is tested before the store, so a surplus byte is refused instead of
            // written past the array.
            if (!whole || !parse_hex32(token, &value) || value > 0xFF || count >= factory_eeprom_size) {
                std::snprintf(message, sizeof message, "eeprom.txt: %s is no byte of the EEPROM's %d", token,
                              factory_eeprom_size);
                return message;
            }
            bytes[count++] = uint8_t(value);
        }
    }
    if (count != factory_eeprom_size) {
        std::snprintf(message, sizeof message, "eeprom.txt gives %u bytes, the EEPROM has %d", count,
                      factory_eeprom_size);
        return message;
    }
    // The image is written just once, when the count is exact; a failure above leaves it as it
    // was.
    std::memcpy(image, bytes, factory_eeprom_size);
    return nullptr;
}

const char* load_eeprom_text(const char* folder, uint8_t* image)
{
    char* text = nullptr;
    size_t size = 0;
    if (const char* failure = read_assets_file(folder, "eeprom.txt", &text, &size))
        return failure;
    // A failure message holds its own copy of the token, so it outlives the text freed next.
    const char* result = parse_eeprom_text(text, size, image);
    std::free(text);
    return result;
}
