/*
 * Turns PNG sheets of tile and sprite cells into planar graphics images. load_sheets clears the
 * images, then runs load_sheet_list for the tiles and for the sprites; a list line names a sheet,
 * then the hex codes of its cells in reading order. planar_block converts each cell in 8 by 8
 * blocks, which land at the code times bytes_per_code. The first failure ends the load and leaves
 * the images as far as they were filled.
 */
#include "assets/folder/sheets.h"

#include "assets/assets_paths.h"
#include "assets/folder/eeprom_text.h"
#include "assets/folder/folder_files.h"
#include "assets/folder/png_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The limit times bytes_per_code is the size an image and its map must have: 0x8000 * 32 =
// 0x100000 bytes for tiles, 0x4000 * 128 = 0x200000 for sprites.
const sheet_list_kind tile_sheets = {"tiles", 8, 32, 32, 0x8000};
const sheet_list_kind sprite_sheets = {"sprites", 16, 16, 128, 0x4000};

namespace {

bool is_separator(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The next token of a line from `at`: false when none is left. A token too
// long for the buffer keeps its beginning and sets *cut.
bool next_token(const char* line, size_t length, size_t* at, char* token, size_t token_size, bool* cut = nullptr)
{
    // Zero bytes count as separators too, so a token never holds one.
    while (*at < length && (is_separator(line[*at]) || !line[*at]))
        ++*at;
    if (*at >= length)
        return false;
    size_t start = *at;
    while (*at < length && !is_separator(line[*at]) && line[*at])
        ++*at;
    size_t count = *at - start;
    // Taken before count is clamped. *at is already past the whole token, so the dropped rest does
    // not come back as a token of its own.
    if (cut)
        *cut = count >= token_size;
    if (count >= token_size)
        count = token_size - 1;
    std::memcpy(token, line + start, count);
    token[count] = 0;
    return true;
}

} // namespace

// The caller makes sure the block lies inside the picture. A row whose leftmost pixel is 5 and
// whose others are 0 gives the bytes 80 00 80 00, since bits 0 and 2 of 5 are set; pixel bits
// above bit 3 are dropped.
void planar_block(uint32_t width, const uint8_t* pixels, uint32_t x, uint32_t y, uint8_t block[32])
{
    for (uint32_t row = 0; row < 8; ++row) {
        const uint8_t* line = pixels + size_t(y + row) * width + x;
        for (int plane = 0; plane < 4; ++plane) {
            uint8_t byte = 0;
            for (int column = 0; column < 8; ++column)
                byte = uint8_t(byte | ((line[column] >> plane) & 1) << (7 - column));
            block[row * 4 + plane] = byte;
        }
    }
}

// Codes not listed are left alone, so clearing is up to the caller. A code listed twice keeps the
// later cell.
const char* load_sheet_list(const char* folder, const sheet_list_kind& kind, uint8_t* image, uint8_t* presence)
{
    char* message = folder_text_message();
    char list_name[64];
    std::snprintf(list_name, sizeof list_name, "%s/%s.txt", kind.name, kind.name);
    char* text = nullptr;
    size_t size = 0;
    if (const char* failure = read_assets_file(folder, list_name, &text, &size))
        return failure;

    const char* result = nullptr;
    const char* line_start = text;
    const char* end = text + size;
    while (!result && line_start < end) {
        const char* newline = static_cast<const char*>(std::memchr(line_start, '\n', size_t(end - line_start)));
        size_t length = newline ? size_t(newline - line_start) : size_t(end - line_start);
        const char* line = line_start;
        // Moved on before the line is looked at, so that the continue below cannot meet the same
        // line again.
        line_start += length + 1;
        size_t at = 0;
        char sheet[256];
        bool cut = false;
        if (!next_token(line, length, &at, sheet, sizeof sheet, &cut) || sheet[0] == '#')
            continue;
        char path[assets_path_size];
        png_picture picture = {};
        // A name longer than the buffer is not cut into another file's name.
        const char* png_failure = !cut && format_path(path, sizeof path, "%s/%s/%s.png", folder, kind.name, sheet)
                                      ? read_png_indexes(path, &picture)
                                      : "cannot be read";
        if (png_failure) {
            std::snprintf(message, 512, "%s/%.200s.png %s", kind.name, sheet, png_failure);
            result = message;
            break;
        }
        char token[128];
        for (size_t n = 0; next_token(line, length, &at, token, sizeof token); ++n) {
            uint32_t code = 0;
            if (!parse_hex32(token, &code) || code >= kind.code_limit) {
                std::snprintf(message, 512, "%s/%s.txt: %.200s, %.100s is no code of the %s", kind.name, kind.name,
                              sheet, token, kind.name);
                result = message;
                break;
            }
            // A cell's position follows from its index in the line: for tiles, n = 33 is column 33
            // % 32 = 1 and row 33 / 32 = 1, so x = 8 and y = 8.
            uint64_t x = uint64_t(n % kind.cells_per_row) * kind.cell_size;
            uint64_t y = uint64_t(n / kind.cells_per_row) * kind.cell_size;
            if (x + kind.cell_size > picture.width || y + kind.cell_size > picture.height) {
                std::snprintf(message, 512, "%s/%.200s.png is smaller than its codes", kind.name, sheet);
                result = message;
                break;
            }
            uint8_t* place = image + size_t(code) * kind.bytes_per_code;
            // The quarters go top left, top right, bottom left, bottom right: quarter 2 is at x, y
            // + 8. A tile has 32 bytes and stops after quarter 0.
            for (uint32_t quarter = 0; quarter * 32 < kind.bytes_per_code; ++quarter) {
                uint32_t qx = uint32_t(x) + (quarter & 1) * 8, qy = uint32_t(y) + (quarter >> 1) * 8;
                planar_block(picture.width, picture.pixels, qx, qy, place + quarter * 32);
            }
            if (presence)
                std::memset(presence + size_t(code) * kind.bytes_per_code, 1, kind.bytes_per_code);
        }
        // The code loop leaves by break, not return, so that a bad code still frees the picture
        // here and the text below.
        free_png_indexes(&picture);
    }
    std::free(text);
    return result;
}

const char* load_sheets(const char* folder, uint8_t* tile_image, uint8_t* sprite_image, uint8_t* tile_presence,
                        uint8_t* sprite_presence)
{
    const size_t tile_size = size_t(tile_sheets.code_limit) * tile_sheets.bytes_per_code;
    const size_t sprite_size = size_t(sprite_sheets.code_limit) * sprite_sheets.bytes_per_code;
    std::memset(tile_image, 0, tile_size);
    std::memset(sprite_image, 0, sprite_size);
    if (tile_presence)
        std::memset(tile_presence, 0, tile_size);
    if (sprite_presence)
        std::memset(sprite_presence, 0, sprite_size);
    if (const char* failure = load_sheet_list(folder, tile_sheets, tile_image, tile_presence))
        return failure;
    return load_sheet_list(folder, sprite_sheets, sprite_image, sprite_presence);
}
