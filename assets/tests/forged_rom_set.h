// A forged ROM set for tests and benchmarks: for each row of the set, bytes
// of the row's size whose last four bytes steer the CRC-32 to the row's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct forged_rom_set {
    std::vector<uint8_t> rows[11];
};

// Built once per process.
const forged_rom_set& forged_set();

// Sets the last four bytes so that the CRC-32 of the whole equals `target`.
void steer_crc32(uint8_t* bytes, size_t size, uint32_t target);

// Writes each row of the set as a loose file named as the row (all rows, or
// those whose bit is set in `rows`) into the folder.
void write_loose_rows(const std::string& folder, unsigned rows = 0x7FF);

// Runs a shell command; its exit status (or -1).
int run_shell(const std::string& command);
// Fails the running test when the tool cannot be run (a missing zip or 7zz
// must not skip a test silently).
bool tool_is_installed(const char* tool);
