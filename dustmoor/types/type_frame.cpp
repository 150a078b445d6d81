#include "dustmoor/types/type_frame.h"

#include "runtime/src/game_program/program_tables.h"

#include <cstdio>

namespace {

// The tables whose missing entry was already logged.
struct logged_table_list {
    uint32_t count;
    uint32_t tables[256];
};
logged_table_list logged_tables = {0, {}};

// True the first time a table is named; later calls and a full list give false.
bool first_miss_of_table(uint32_t table)
{
    for (uint32_t i = 0; i < logged_tables.count; ++i)
        if (logged_tables.tables[i] == table)
            return false;
    if (logged_tables.count == sizeof logged_tables.tables / sizeof logged_tables.tables[0])
        return false;
    logged_tables.tables[logged_tables.count++] = table;
    return true;
}

} // namespace

uint32_t program_long_or_zero(uint32_t address, bool* missing)
{
    uint32_t value = 0;
    *missing = false;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint8_t* byte = program_rom_byte((address + k) & 0xFFFFFF);
        if (!byte) {
            *missing = true;
            return 0;
        }
        value = (value << 8) | *byte;
    }
    return value;
}

uint32_t logged_table_entry(const char* what, uint32_t table, uint32_t offset)
{
    uint32_t address = (table + uint32_t(int32_t(int16_t(offset)))) & 0xFFFFFF;
    bool missing = false;
    uint32_t entry = program_long_or_zero(address, &missing);
    if (missing && first_miss_of_table(table & 0xFFFFFF)) {
        std::fprintf(stderr, "%s at %06X in the assets\n", what, address);
        std::fflush(stderr);
    }
    return entry;
}

uint32_t state_table_entry(uint32_t table, uint32_t state4)
{
    return logged_table_entry("Object types: no state entry", table, state4);
}
