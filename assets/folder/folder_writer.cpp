// Writes an assets folder from the load in force: program data and sound data
// as u8 values, tiles and sprites as 4-bit palette PNG sheets, samples as raw
// 8-bit WAV files, the EEPROM as text.
#include "assets/folder/folder_build.h"
#include "assets/folder/png_writer.h"

#include "assets/assets_paths.h"
#include "runtime/src/game_program/program_tables.h"
#include "sound/sound_board.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// The text of each failure in the writer. A returned message outlives the function that made it,
// but the next fail() overwrites it.
char message[512];

// The attribute has the compiler check the arguments against the format, as it does for printf.
const char* fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Builds the message and returns it, never null, so a caller can return the result directly as its
// failure. Longer texts are cut to the buffer; callers print paths with "%.400s" so that the words
// after the path still fit.
const char* fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    return message;
}

// A folder that already exists counts as made, so an earlier export can be written over. mkdir
// makes one level only, so parents must be made first.
bool make_folder(const char* path) { return mkdir(path, 0777) == 0 || errno == EEXIST; }

// An output file; writing failures are collected and reported at closing.
struct out_file {
    // Null while no file is open; write_program_data relies on this to know which family files to
    // close.
    std::FILE* file;
    char path[assets_path_size];
};

// Opens a file for writing, emptying any old one, and keeps its path for the message of close_out.
// Callers pass a zeroed out_file, so the file stays null when the path is too long.
const char* open_out(out_file& out, const char* folder, const char* name)
{
    if (!format_path(out.path, sizeof out.path, "%s/%s", folder, name))
        return fail("%.400s", path_too_long_message(folder));
    out.file = std::fopen(out.path, "wb");
    if (!out.file)
        return fail("%.400s cannot be written", out.path);
    return nullptr;
}

const char* close_out(out_file& out)
{
    // The error flag has to be read before fclose, which ends the stream. fclose comes first in
    // the next condition so that it runs even after an error, and its own result counts because
    // buffered bytes may only reach the disk then.
    bool good = std::ferror(out.file) == 0;
    good = std::fclose(out.file) == 0 && good;
    out.file = nullptr;
    return good ? nullptr : fail("%.400s cannot be written", out.path);
}

// Data lines of u8 values, sixteen a line; a run of eight or more equal
// bytes is written with a repeat count.
void write_u8_lines(std::FILE* file, const uint8_t* bytes, uint32_t length)
{
    uint32_t on_line = 0;
    for (uint32_t i = 0; i < length;) {
        uint32_t run = 1;
        // Measures the run of equal bytes from i, stopping at the end of the data.
        while (i + run < length && bytes[i + run] == bytes[i])
            ++run;
        if (on_line == 0)
            std::fputs("  u8", file);
        // A repeat counts as four values towards the line's sixteen, whatever its length. Fifteen
        // single bytes followed by ten zeros give fifteen values and " 0x00*10" on one line, a
        // count of 19, and the line ends there.
        if (run >= 8) {
            std::fprintf(file, " 0x%02X*%u", bytes[i], run);
            i += run;
            on_line += 4;
        } else {
            // A shorter run goes out one byte at a time and is measured again from the next byte,
            // where it is one shorter, so it cannot turn into a repeat halfway.
            std::fprintf(file, " 0x%02X", bytes[i]);
            ++i;
            ++on_line;
        }
        // The second test ends the last line when it is not full.
        if (on_line >= 16 || i == length) {
            std::fputc('\n', file);
            on_line = 0;
        }
    }
}

// Gives the name of the table that begins exactly at this place, or one made from the address,
// such as data_012340 for 0x012340. The made name lives in the caller's buffer, which must last as
// long as the name is used.
const char* program_piece_name(uint32_t place, char* buffer, size_t size)
{
    for (const program_table_record& table : program_table_records)
        if (table.address == place)
            return table.name;
    std::snprintf(buffer, size, "data_%06x", place);
    return buffer;
}

// Writes each span of the program region as one piece: a line in layout.txt and a section of the
// same name in a family file. Errors inside the loop leave it rather than return, so that the
// files opened so far are closed below.
const char* write_program_data(const char* folder)
{
    char data[assets_path_size];
    if (!format_path(data, sizeof data, "%s/data", folder) || !make_folder(data))
        return fail("%.400s/data cannot be made", folder);
    const assets_span* spans = nullptr;
    uint32_t count = region_spans(region_program, &spans);
    out_file layout = {};
    if (const char* failure = open_out(layout, data, "layout.txt"))
        return failure;
    std::fprintf(layout.file, "# The 68000 program's data: NAME PLACE LENGTH FAMILY, one piece a line.\n");
    // One family file for each 64 KB of the program's addresses.
    out_file families[16] = {};
    const char* failure = nullptr;
    for (uint32_t i = 0; i < count && !failure; ++i) {
        char name_buffer[32];
        const char* name = program_piece_name(spans[i].start, name_buffer, sizeof name_buffer);
        // Bits 16 to 19 of the address choose the family: 0x0A1234 gives band 10 and the file
        // data_0a.txt. The mask keeps the index within the sixteen entries.
        unsigned band = (spans[i].start >> 16) & 15;
        char family[32];
        std::snprintf(family, sizeof family, "data_%02x", band);
        std::fprintf(layout.file, "%s 0x%06X %u %s\n", name, spans[i].start, spans[i].length, family);
        // A family is opened at its first piece and stays open to the end, since opening it again
        // would empty it.
        if (!families[band].file) {
            char file[48];
            std::snprintf(file, sizeof file, "%s.txt", family);
            if ((failure = open_out(families[band], data, file)))
                break;
        }
        uint32_t left = 0;
        const uint8_t* bytes = find_region_byte(region_program, spans[i].start, &left);
        // The whole span must be readable from this one pointer, because the lines below read its
        // full length from it.
        if (!bytes || left < spans[i].length) {
            failure = fail("the program's bytes at %06X are not loaded", spans[i].start);
            break;
        }
        std::fprintf(families[band].file, "[%s]\n", name);
        write_u8_lines(families[band].file, bytes, spans[i].length);
    }
    for (out_file& family : families)
        if (family.file) {
            const char* closed = close_out(family);
            failure = failure ? failure : closed;
        }
    const char* closed = close_out(layout);
    return failure ? failure : closed;
}

// Cuts the sound region's spans into named pieces, listed in layout.txt with their bytes in
// sound.txt. The music folder gets a song list that holds only a comment line.
const char* write_sound_data(const char* folder, const uint8_t* image)
{
    char sound[assets_path_size], music[assets_path_size];
    if (!format_path(sound, sizeof sound, "%s/sound_data", folder) || !make_folder(sound) ||
        !format_path(music, sizeof music, "%s/sound_data/music", folder) || !make_folder(music))
        return fail("%.400s/sound_data cannot be made", folder);
    out_file list = {};
    if (const char* failure = open_out(list, music, "music.txt"))
        return failure;
    std::fprintf(list.file, "# The songs, one MIDI file a line. The music of this folder is in sound.txt.\n");
    if (const char* failure = close_out(list))
        return failure;

    out_file layout = {}, family = {};
    if (const char* failure = open_out(layout, sound, "layout.txt"))
        return failure;
    if (const char* failure = open_out(family, sound, "sound.txt")) {
        // The closing at the end is not reached from here, so the layout is closed now.
        close_out(layout);
        return failure;
    }
    std::fprintf(layout.file, "# The Z80 program's data: NAME PLACE LENGTH FAMILY, one piece a line.\n");
    const assets_span* spans = nullptr;
    uint32_t count = region_spans(region_sound, &spans);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t end = spans[i].start + spans[i].length;
        for (uint32_t start = spans[i].start; start < end;) {
            // A piece ends where a named table begins, and octave_steps holds
            // its 8 bytes alone.
            uint32_t piece_end = end;
            // Goes through all the tables, in whatever order they stand: one that begins at start
            // names the piece, and the nearest one after start ends it. A span 0x1000 to 0x1100
            // with tables at 0x1000 and 0x1040 gives pieces of 0x40 and 0xC0 bytes.
            const char* name = nullptr;
            for (const sound_table_record& table : sound_table_records) {
                if (table.address == start) {
                    name = table.name;
                    // Only ever shortens the piece, so a nearer end already found stays. Bytes
                    // after the eight start a new piece, named by address unless a table begins
                    // there.
                    if (std::strcmp(table.name, "octave_steps") == 0 && start + 8 < piece_end)
                        piece_end = start + 8;
                } else if (table.address > start && table.address < piece_end) {
                    piece_end = table.address;
                }
            }
            char name_buffer[32];
            if (!name) {
                std::snprintf(name_buffer, sizeof name_buffer, "sound_%04x", start);
                name = name_buffer;
            }
            std::fprintf(layout.file, "%s 0x%04X %u sound\n", name, start, piece_end - start);
            std::fprintf(family.file, "[%s]\n", name);
            write_u8_lines(family.file, image + start, piece_end - start);
            // The end is always past start, so each turn moves on and the loop finishes.
            start = piece_end;
        }
    }
    const char* failure = close_out(family);
    const char* closed = close_out(layout);
    return failure ? failure : closed;
}

// A 4-bit palette PNG of the given pixels (each 0-15).
const char* write_png_sheet(const char* path, uint32_t width, uint32_t height, const uint8_t* pixels)
{
    // Two pixels share a byte, with an odd width rounded up, and each row has one more byte in
    // front for its PNG filter. A sheet of 256 by 256 takes 256 * (128 + 1) = 33024 bytes.
    const size_t row_length = (size_t(width) + 1) / 2;
    const size_t raw_size = size_t(height) * (row_length + 1);
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(raw_size));
    if (!raw)
        return fail("no memory to write %.400s", path);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw + y * (row_length + 1);
        // Filter type 0 means that the row's bytes are stored unchanged.
        row[0] = 0;
        // The pixels are ORed in below, so the row must start as zeros. The left pixel of a pair
        // takes the high four bits: 5 then 12 gives 0x5C.
        std::memset(row + 1, 0, row_length);
        for (uint32_t x = 0; x < width; ++x)
            row[1 + x / 2] = uint8_t(row[1 + x / 2] | (pixels[size_t(y) * width + x] & 15) << ((x & 1) ? 0 : 4));
    }
    // Sixteen distinct colours, so that the indexes are told apart when drawing.
    uint8_t palette[48];
    // Red alone differs for each index, from 0 to 255 in steps of 17. Blue wraps at 256, so index
    // 4 gets 340 - 256 = 84.
    for (int i = 0; i < 16; ++i) {
        palette[3 * i] = uint8_t(i * 17);
        palette[3 * i + 1] = uint8_t(255 - i * 17);
        palette[3 * i + 2] = uint8_t(i * 85);
    }
    png_write_result result = write_stored_png(path, width, height, 4, 3, palette, 48, raw, raw_size);
    std::free(raw);
    if (result == png_write_result::no_memory)
        return fail("no memory to write %.400s", path);
    return result == png_write_result::written ? nullptr : fail("%.400s cannot be written", path);
}

// The pixels of the 8 by 8 block of 32 planar bytes at (x, y).
void unplanar_block(const uint8_t* block, uint8_t* pixels, uint32_t width, uint32_t x, uint32_t y)
{
    // Each row is four bytes, one for each bit plane, with the leftmost pixel in bit 7. Plane n
    // supplies bit n of the value: a row of 80 00 80 00 gives 1 + 4 = 5 for its first pixel and 0
    // for the others.
    for (uint32_t row = 0; row < 8; ++row)
        for (uint32_t column = 0; column < 8; ++column) {
            uint8_t value = 0;
            for (int plane = 0; plane < 4; ++plane)
                value = uint8_t(value | ((block[row * 4 + plane] >> (7 - column)) & 1) << plane);
            pixels[size_t(y + row) * width + x + column] = value;
        }
}

bool code_is_loaded(const assets_span* spans, uint32_t count, uint32_t start, uint32_t length)
{
    // The code's bytes must lie whole within a single span; a code that is only partly covered
    // counts as not loaded.
    for (uint32_t i = 0; i < count; ++i)
        if (start >= spans[i].start && start + length <= spans[i].start + spans[i].length)
            return true;
    return false;
}

// Draws the region's graphics codes into PNG sheets and lists each sheet's codes in a text file
// named like its folder. A code's bytes start at code * bytes_per_code in the image, and its cell
// on the sheet follows from its distance to the sheet's first code.
const char* write_sheets(const char* folder, const char* list_name, int region, const uint8_t* image,
                         uint32_t cell_size, uint32_t cells_per_row, uint32_t bytes_per_code, uint32_t code_limit,
                         uint32_t codes_per_sheet)
{
    char sheets[assets_path_size];
    if (!format_path(sheets, sizeof sheets, "%s/%s", folder, list_name) || !make_folder(sheets))
        return fail("%.400s/%s cannot be made", folder, list_name);
    const assets_span* spans = nullptr;
    uint32_t span_count = region_spans(region, &spans);
    out_file list = {};
    char list_file[64];
    std::snprintf(list_file, sizeof list_file, "%s.txt", list_name);
    if (const char* failure = open_out(list, sheets, list_file))
        return failure;
    std::fprintf(list.file, "# SHEET CODE CODE ...: the n-th code is the sheet's n-th cell, %u cells a row.\n",
                 cells_per_row);
    const uint32_t width = cells_per_row * cell_size;
    const uint32_t height = codes_per_sheet / cells_per_row * cell_size;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height));
    // Without memory the loop is skipped, but the list is still closed at the end; free accepts
    // the null pointer.
    const char* failure = pixels ? nullptr : fail("no memory to write the %s", list_name);
    for (uint32_t first = 0; !failure && first < code_limit; first += codes_per_sheet) {
        bool any = false;
        // A sheet with no loaded code gets neither a file nor a line in the list.
        for (uint32_t code = first; code < first + codes_per_sheet && !any; ++code)
            any = code_is_loaded(spans, span_count, code * bytes_per_code, bytes_per_code);
        if (!any)
            continue;
        // The buffer is shared by all sheets, so the cells left undrawn would otherwise show the
        // sheet before.
        std::memset(pixels, 0, size_t(width) * height);
        char sheet[32];
        std::snprintf(sheet, sizeof sheet, "%s_%04x", list_name, first);
        std::fputs(sheet, list.file);
        // Codes whose bytes are not loaded end the line: the cells after
        // them would be read from the wrong places.
        for (uint32_t n = 0; n < codes_per_sheet; ++n) {
            uint32_t code = first + n;
            if (!code_is_loaded(spans, span_count, code * bytes_per_code, bytes_per_code))
                break;
            // With 16 cells of 16 pixels a row, n = 17 is the second cell of the second row, at x
            // = 16, y = 16.
            uint32_t x = n % cells_per_row * cell_size, y = n / cells_per_row * cell_size;
            // A code is made of blocks of 32 bytes, each 8 by 8 pixels. A 32-byte code is one
            // block; a 128-byte code is four, in the order top left, top right, bottom left,
            // bottom right.
            for (uint32_t quarter = 0; quarter * 32 < bytes_per_code; ++quarter)
                unplanar_block(image + size_t(code) * bytes_per_code + quarter * 32, pixels, width,
                               x + (quarter & 1) * 8, y + (quarter >> 1) * 8);
            std::fprintf(list.file, " %04x", code);
        }
        std::fputc('\n', list.file);
        char path[assets_path_size];
        if (!format_path(path, sizeof path, "%s/%s.png", sheets, sheet))
            failure = fail("%.400s", path_too_long_message(sheets));
        else
            failure = write_png_sheet(path, width, height, pixels);
    }
    std::free(pixels);
    const char* closed = close_out(list);
    return failure ? failure : closed;
}

void put_16le(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// Low byte first, as WAV headers need whatever the machine's own byte order: 8000 (0x1F40) becomes
// 40 1F 00 00.
void put_32le(uint8_t* at, uint32_t value)
{
    put_16le(at, value);
    put_16le(at + 2, value >> 16);
}

// Writes the loaded sample bytes as WAV files, each with its line in samples.txt giving the place
// it came from. The files follow the spans and a size limit, not the bounds of single sounds.
const char* write_samples(const char* folder, const uint8_t* image)
{
    char sounds[assets_path_size];
    if (!format_path(sounds, sizeof sounds, "%s/sounds", folder) || !make_folder(sounds))
        return fail("%.400s/sounds cannot be made", folder);
    out_file list = {};
    if (const char* failure = open_out(list, sounds, "samples.txt"))
        return failure;
    std::fprintf(list.file, "# NAME PLACE LENGTH KIND RATE, or bytes PLACE HEX.\n");
    const assets_span* spans = nullptr;
    uint32_t count = region_spans(region_samples, &spans);
    const char* failure = nullptr;
    for (uint32_t i = 0; i < count && !failure; ++i)
        for (uint32_t start = spans[i].start; start < spans[i].start + spans[i].length && !failure;) {
            uint32_t length = spans[i].start + spans[i].length - start;
            // A file holds at most 64 KB, so a span of 0x18000 bytes becomes one of 0x10000 and
            // one of 0x8000.
            if (length > 0x10000)
                length = 0x10000;
            char name[32], file_name[40], path[assets_path_size];
            std::snprintf(name, sizeof name, "samples_%06x", start);
            std::snprintf(file_name, sizeof file_name, "%s.wav", name);
            std::fprintf(list.file, "%s 0x%06X %u raw 8000\n", name, start, length);
            out_file wav = {};
            if ((failure = open_out(wav, sounds, file_name)))
                break;
            uint8_t head[44];
            std::memcpy(head, "RIFF", 4);
            // The size leaves out the first 8 bytes of the file: 36 more header bytes, the data,
            // and a padding byte when the length is odd. For 5 bytes of data it is 36 + 5 + 1 =
            // 42, in a file of 50.
            put_32le(head + 4, 36 + length + (length & 1));
            std::memcpy(head + 8, "WAVEfmt ", 8);
            put_32le(head + 16, 16);
            put_16le(head + 20, 1);    // PCM
            put_16le(head + 22, 1);    // mono
            put_32le(head + 24, 8000); // sample rate
            put_32le(head + 28, 8000); // bytes a second
            put_16le(head + 32, 1);    // block size
            put_16le(head + 34, 8);    // bits a sample
            std::memcpy(head + 36, "data", 4);
            // The data chunk's own size does not count the padding byte.
            put_32le(head + 40, length);
            std::fwrite(head, 1, sizeof head, wav.file);
            std::fwrite(image + start, 1, length, wav.file);
            // RIFF chunks are padded to an even length.
            if (length & 1)
                std::fputc(0, wav.file);
            (void)path;
            failure = close_out(wav);
            start += length;
        }
    const char* closed = close_out(list);
    return failure ? failure : closed;
}

const char* write_eeprom(const char* folder, const uint8_t* image)
{
    out_file out = {};
    if (const char* failure = open_out(out, folder, "eeprom.txt"))
        return failure;
    std::fprintf(out.file, "# The EEPROM as the board leaves the factory: 128 bytes.\n");
    // Eight lines of sixteen values make the 128 bytes. The values are bare hexadecimal here,
    // without the 0x that write_u8_lines puts before them.
    for (int line = 0; line < 8; ++line) {
        std::fputs("u8", out.file);
        for (int i = 0; i < 16; ++i)
            std::fprintf(out.file, " %02X", image[line * 16 + i]);
        std::fputc('\n', out.file);
    }
    return close_out(out);
}

} // namespace

// Writes the parts one after another and stops at the first failure; files already written stay in
// the folder.
const char* write_assets_folder(const char* folder)
{
    // With a null pointer only the count of spans is asked for. Nothing is created on disk when
    // both regions are empty.
    if (region_spans(region_program, nullptr) == 0 && region_spans(region_eeprom, nullptr) == 0)
        return fail("no assets have been loaded to write");
    if (!make_folder(folder))
        return fail("%.400s cannot be made", folder);
    assets_region_target targets[assets_max_regions];
    // Supplies the images that the writers below read; the program's bytes are looked up through
    // find_region_byte instead.
    board_region_targets(targets);
    if (const char* failure = write_program_data(folder))
        return failure;
    if (const char* failure = write_sound_data(folder, targets[region_sound].image))
        return failure;
    // Tiles are 8 pixels wide and 32 bytes each. The 0x8000 codes at 1024 a sheet make up to 32
    // sheets of 256 by 256 pixels.
    if (const char* failure = write_sheets(folder, "tiles", region_tiles, targets[region_tiles].image, 8, 32, 32,
                                           0x8000, 1024))
        return failure;
    // Sprites are 16 pixels wide and 128 bytes each. The 0x4000 codes at 256 a sheet make up to 64
    // sheets, also 256 by 256.
    if (const char* failure = write_sheets(folder, "sprites", region_sprites, targets[region_sprites].image, 16, 16,
                                           128, 0x4000, 256))
        return failure;
    if (const char* failure = write_samples(folder, targets[region_samples].image))
        return failure;
    return write_eeprom(folder, targets[region_eeprom].image);
}
