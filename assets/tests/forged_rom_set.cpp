#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

#include "assets/rom_set.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

uint32_t crc_table_entry(uint32_t n)
{
    for (int bit = 0; bit < 8; ++bit)
        n = (n & 1) ? 0xEDB88320u ^ (n >> 1) : n >> 1;
    return n;
}

// The CRC register after the bytes (not complemented).
uint32_t crc_register(const uint8_t* bytes, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = crc_table_entry((crc ^ bytes[i]) & 0xFF) ^ (crc >> 8);
    return crc;
}

forged_rom_set build_forged_set()
{
    forged_rom_set set;
    for (int row = 0; row < rom_row_count; ++row) {
        std::vector<uint8_t>& bytes = set.rows[row];
        bytes.resize(rom_rows[row].size);
        // A block of 4 KB repeated, with a counter every 512 bytes: deflate
        // finds long matches, and no two places of a row are alike.
        uint32_t state = 0x9E3779B9u * uint32_t(row + 1);
        uint8_t block[4096];
        for (uint8_t& b : block) {
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = block[i % sizeof block];
        for (size_t i = 0; i + 3 < bytes.size(); i += 512) {
            bytes[i] = uint8_t(i >> 9);
            bytes[i + 1] = uint8_t(i >> 17);
            bytes[i + 2] = uint8_t(row);
        }
        steer_crc32(bytes.data(), bytes.size(), rom_rows[row].crc);
    }
    return set;
}

} // namespace

void steer_crc32(uint8_t* bytes, size_t size, uint32_t target)
{
    // Four bytes W appended to register r give G(r ^ W) for the linear map G
    // of four zero bytes; so W = G^-1(target register) ^ r.
    uint32_t reg = crc_register(bytes, size - 4);
    uint32_t want = target ^ 0xFFFFFFFFu;
    for (int step = 0; step < 4; ++step) {
        uint32_t k = 0;
        while ((crc_table_entry(k) >> 24) != (want >> 24))
            ++k;
        want = ((want ^ crc_table_entry(k)) << 8) | k;
    }
    uint32_t word = want ^ reg;
    for (int i = 0; i < 4; ++i)
        bytes[size - 4 + i] = uint8_t(word >> (8 * i));
}

const forged_rom_set& forged_set()
{
    static const forged_rom_set set = build_forged_set();
    return set;
}

void write_loose_rows(const std::string& folder, unsigned rows)
{
    for (int row = 0; row < rom_row_count; ++row)
        if (rows & (1u << row))
            write_file(folder + "/" + rom_rows[row].name, forged_set().rows[row]);
}

int run_shell(const std::string& command)
{
    int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool tool_is_installed(const char* tool)
{
    return run_shell(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0;
}
