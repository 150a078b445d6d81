#include "assets/rom_set.h"

#include "assets/assets_paths.h"
#include "assets/inflate.h"
#include "runtime/src/board.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const rom_row rom_rows[rom_row_count] = {
    {"q17mxc02.8e", 0x5A5425F4, 0x40000},
    {"q17mxc03.8g", 0x093C00FB, 0x40000},
    {"q17mxb04.10e", 0xEF2315BD, 0x20000},
    {"q17mxb05.10g", 0x51D6FBC4, 0x20000},
    {"q17e01.2f", 0x44B9BC52, 0x10000},
    {"q17e12.16k", 0xE2BDC619, 0x80000},
    {"q17e11.12k", 0x2D8CA8B0, 0x80000},
    {"q17e09.7l", 0x4160C372, 0x100000},
    {"q17e07.3l", 0x64DD673C, 0x100000},
    {"q17e06.1d", 0x59810DF9, 0x100000},
    {"dustmoor_mxc.nv", 0xF6D641A7, 0x80},
};

uint8_t program_rom[0xC0000];

namespace {

const char not_a_zip[] = "not a .zip";
const char no_memory[] = "no memory for the ROM set";
const char no_file_suffix[] = " (or not this version of it)";
const char damaged_infix[] = " is damaged (";
// Room for an archive's path and an entry's name.
char missing_message[assets_path_size + 200];

uint32_t crc_table[256];
bool crc_table_built = false;

// An entry of a zip that is the row's file by its directory (its CRC-32 and
// size), but whose data are damaged: where it is and what is wrong with it.
struct damaged_entry {
    const char* archive;
    char name[64];
    const char* fault;
};

// One buffer per row, filled when a file that matches the row was read
// whole; and the first damaged entry seen for a row still empty.
struct rom_slots {
    uint8_t* bytes[rom_row_count];
    damaged_entry damaged[rom_row_count];
};

// An entry's name as a message may show it: printable ASCII, each other byte
// as "?" (the name comes from the archive and may hold line ends), at most 60
// characters with "..." after a longer one.
void entry_name_for_message(const uint8_t* name, size_t length, char (&out)[64])
{
    size_t shown = length > 60 ? 57 : length;
    for (size_t i = 0; i < shown; ++i)
        out[i] = name[i] >= 0x20 && name[i] < 0x7F ? char(name[i]) : '?';
    if (shown < length) {
        std::memcpy(out + shown, "...", 3);
        shown += 3;
    }
    out[shown] = 0;
}

uint32_t read_16(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8; }
uint32_t read_32(const uint8_t* p) { return read_16(p) | read_16(p + 2) << 16; }

enum class zip_result { done, not_a_zip, no_memory };

// Takes the entries of a zip that match empty slots by CRC-32 and size;
// `archive` names the zip in the message of a damaged entry.
zip_result scan_zip(const uint8_t* zip, size_t size, const char* archive, rom_slots& slots)
{
    if (size < 22)
        return zip_result::not_a_zip;
    // The end record lies within 65,557 bytes of the end (its comment is at
    // most 65,535 bytes long).
    size_t end_record = size - 22;
    for (;;) {
        if (read_32(zip + end_record) == 0x06054B50)
            break;
        if (end_record == 0 || size - end_record >= 65557)
            return zip_result::not_a_zip;
        --end_record;
    }
    uint32_t entries = read_16(zip + end_record + 10);
    uint64_t directory = read_32(zip + end_record + 16);
    for (uint32_t entry = 0; entry < entries; ++entry) {
        if (directory > size || size - directory < 46)
            return zip_result::not_a_zip;
        const uint8_t* header = zip + directory;
        if (read_32(header) != 0x02014B50)
            return zip_result::not_a_zip;
        uint32_t method = read_16(header + 10);
        uint32_t crc = read_32(header + 16);
        uint64_t packed_size = read_32(header + 20);
        uint32_t unpacked_size = read_32(header + 24);
        uint64_t local = read_32(header + 42);
        uint32_t name_length = read_16(header + 28);
        const uint8_t* name = header + 46;
        if (name_length > size - directory - 46)
            name_length = uint32_t(size - directory - 46); // a name cut by the end of the file
        directory += 46ull + read_16(header + 28) + read_16(header + 30) + read_16(header + 32);

        int row = 0;
        while (row < rom_row_count &&
               (slots.bytes[row] || rom_rows[row].crc != crc || rom_rows[row].size != unpacked_size))
            ++row;
        if (row == rom_row_count)
            continue;
        if (local > size || size - local < 30 || read_32(zip + local) != 0x04034B50)
            continue;
        uint64_t data = local + 30 + read_16(zip + local + 26) + read_16(zip + local + 28);
        if (data > size || packed_size > size - data)
            continue;
        if (method == 0 && packed_size != unpacked_size)
            continue;
        if (method != 0 && method != 8)
            continue;
        uint8_t* bytes = static_cast<uint8_t*>(std::malloc(unpacked_size));
        if (!bytes)
            return zip_result::no_memory;
        bool read = true;
        if (method == 0)
            std::memcpy(bytes, zip + data, unpacked_size);
        else
            read = inflate_raw(zip + data, size_t(packed_size), bytes, unpacked_size);
        bool whole = read && crc32_of(bytes, unpacked_size) == crc;
        if (whole) {
            slots.bytes[row] = bytes;
            continue;
        }
        std::free(bytes);
        damaged_entry& damaged = slots.damaged[row];
        if (!damaged.fault) {
            damaged.archive = archive;
            entry_name_for_message(name, name_length, damaged.name);
            damaged.fault = read ? "its data do not match its CRC-32" : "its data cannot be inflated";
        }
    }
    return zip_result::done;
}

// Reads a loose file of the set: it must be a regular file of the row's size.
const char* read_loose_file(const char* folder, int row, rom_slots& slots)
{
    char path[assets_path_size];
    if (!format_path(path, sizeof path, "%s/%s", folder, rom_rows[row].name))
        return path_too_long_message(folder);
    uint64_t size;
    if (!is_regular_file(path, &size) || size != rom_rows[row].size)
        return nullptr;
    size_t read_size;
    uint8_t* bytes = read_whole_file(path, rom_rows[row].size, &read_size);
    if (!bytes)
        return nullptr;
    if (read_size == rom_rows[row].size && crc32_of(bytes, read_size) == rom_rows[row].crc)
        slots.bytes[row] = bytes;
    else
        std::free(bytes);
    return nullptr;
}

void interleave_words(uint8_t* image, const uint8_t* first, const uint8_t* second, uint32_t words)
{
    for (uint32_t i = 0; i < words; ++i) {
        image[4 * i] = first[2 * i];
        image[4 * i + 1] = first[2 * i + 1];
        image[4 * i + 2] = second[2 * i];
        image[4 * i + 3] = second[2 * i + 1];
    }
}

void assemble_images(const rom_slots& slots)
{
    for (uint32_t k = 0; k < 0x40000; ++k) {
        program_rom[2 * k] = slots.bytes[0][k];
        program_rom[2 * k + 1] = slots.bytes[1][k];
    }
    for (uint32_t k = 0; k < 0x20000; ++k) {
        program_rom[0x80000 + 2 * k] = slots.bytes[2][k];
        program_rom[0x80000 + 2 * k + 1] = slots.bytes[3][k];
    }
    std::memcpy(sound_rom, slots.bytes[4], sound_rom_size);
    interleave_words(tile_rom, slots.bytes[5], slots.bytes[6], 0x40000);
    interleave_words(sprite_rom, slots.bytes[7], slots.bytes[8], 0x80000);
    std::memcpy(sample_rom, slots.bytes[9], sample_rom_size);
    std::memcpy(factory_eeprom, slots.bytes[10], eeprom_size);
}

const char* fill_slots(const char* path, rom_slots& slots)
{
    uint64_t size;
    // A file that reads whole is taken as a zip archive, read strictly; an
    // empty one does not read, and goes on as a folder.
    if (is_regular_file(path, &size) && size > 0) {
        if (size > largest_rom_archive)
            return not_a_zip;
        size_t read_size;
        uint8_t* zip = read_whole_file(path, largest_rom_archive, &read_size);
        if (!zip)
            return "the ROM set cannot be read";
        zip_result result = scan_zip(zip, read_size, path, slots);
        std::free(zip);
        if (result == zip_result::not_a_zip)
            return not_a_zip;
        if (result == zip_result::no_memory)
            return no_memory;
        return nullptr;
    }
    // Otherwise a folder: its loose files, then a dustmoor.zip in it for
    // the rows still missing, read leniently.
    for (int row = 0; row < rom_row_count; ++row)
        if (const char* message = read_loose_file(path, row, slots))
            return message;
    static char zip_path[assets_path_size]; // named by the message of a damaged entry
    if (!format_path(zip_path, sizeof zip_path, "%s/dustmoor.zip", path))
        return path_too_long_message(path);
    if (is_regular_file(zip_path, &size) && size <= largest_rom_archive) {
        size_t read_size;
        if (uint8_t* zip = read_whole_file(zip_path, largest_rom_archive, &read_size)) {
            zip_result result = scan_zip(zip, read_size, zip_path, slots);
            std::free(zip);
            if (result == zip_result::no_memory)
                return no_memory;
        }
    }
    return nullptr;
}

} // namespace

uint32_t crc32_of(const uint8_t* bytes, size_t length)
{
    if (!crc_table_built) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc_table[n] = c;
        }
        crc_table_built = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = crc_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint8_t* read_whole_file(const char* path, uint64_t limit, size_t* size)
{
    uint64_t file_size;
    if (!is_regular_file(path, &file_size) || file_size < 1 || file_size > limit)
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    uint8_t* bytes = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long length = std::ftell(file);
        if (length >= 1 && uint64_t(length) <= limit && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes = static_cast<uint8_t*>(std::malloc(size_t(length)));
            if (bytes && std::fread(bytes, 1, size_t(length), file) == size_t(length)) {
                *size = size_t(length);
            } else {
                std::free(bytes);
                bytes = nullptr;
            }
        }
    }
    std::fclose(file);
    return bytes;
}

const char* read_rom_set(const char* path)
{
    rom_slots slots = {};
    const char* message = fill_slots(path, slots);
    if (!message) {
        for (int row = 0; row < rom_row_count; ++row) {
            if (slots.bytes[row])
                continue;
            // The row's file is in the archive, but damaged: said apart
            // from a file that is not there, which may be another version.
            const damaged_entry& damaged = slots.damaged[row];
            if (damaged.fault)
                std::snprintf(missing_message, sizeof missing_message, "the entry %s of %s%s%s)", damaged.name,
                              damaged.archive, damaged_infix, damaged.fault);
            else
                std::snprintf(missing_message, sizeof missing_message, "no %s%s", rom_rows[row].name,
                              no_file_suffix);
            message = missing_message;
            break;
        }
    }
    if (!message)
        assemble_images(slots);
    for (uint8_t* bytes : slots.bytes)
        std::free(bytes);
    return message;
}

bool is_wrong_rom_set_message(const char* message)
{
    if (!message)
        return false;
    if (std::strcmp(message, not_a_zip) == 0)
        return true;
    size_t length = std::strlen(message);
    size_t suffix = sizeof no_file_suffix - 1;
    return std::strncmp(message, "no ", 3) == 0 && length > suffix &&
           std::strcmp(message + length - suffix, no_file_suffix) == 0;
}

bool is_damaged_entry_message(const char* message)
{
    return message && std::strncmp(message, "the entry ", 10) == 0 && std::strstr(message, damaged_infix);
}
