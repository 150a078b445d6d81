// The named handles of the 68000 program's tables: each refers to its record
// by the table's place in the list.
#include "runtime/src/game_program/program_table_names.h"

#include "runtime/src/game_program/program_table_list.h"

namespace {

enum program_table_index {
#define DUSTMOOR_TABLE_INDEX(name, address, size) program_table_index_##name,
    DUSTMOOR_PROGRAM_TABLES(DUSTMOOR_TABLE_INDEX)
#undef DUSTMOOR_TABLE_INDEX
    program_table_index_count
};
static_assert(program_table_index_count == program_table_count, "one record a listed table");

} // namespace

#define DUSTMOOR_TABLE_HANDLE(name, address, size) \
    const program_table_record& name = program_table_records[program_table_index_##name];
DUSTMOOR_PROGRAM_TABLES(DUSTMOOR_TABLE_HANDLE)
#undef DUSTMOOR_TABLE_HANDLE
