// Named handles of the 68000 program's tables: each is the record of one
// table, read through program_table_element or program_table_field.
#pragma once

#include "runtime/src/game_program/program_table_list.h"
#include "runtime/src/game_program/program_tables.h"

#define DUSTMOOR_TABLE_DECLARATION(name, address, size) extern const program_table_record& name;
DUSTMOOR_PROGRAM_TABLES(DUSTMOOR_TABLE_DECLARATION)
#undef DUSTMOOR_TABLE_DECLARATION
