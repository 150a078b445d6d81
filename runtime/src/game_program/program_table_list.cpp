// The records of the 68000 program's named data tables, from their list.
#include "runtime/src/game_program/program_table_list.h"
#include "runtime/src/game_program/program_tables.h"

program_table_record program_table_records[program_table_count] = {
#define DUSTMOOR_TABLE_RECORD(name, address, size) {#name, address, size, nullptr, 0},
    DUSTMOOR_PROGRAM_TABLES(DUSTMOOR_TABLE_RECORD)
#undef DUSTMOOR_TABLE_RECORD
};
