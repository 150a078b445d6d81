// The 68000 program's data of an assets folder: data/layout.txt lists the
// pieces of the program region, family files beside it give their bytes as
// typed values, texts and references.
#pragma once

#include "assets/folder/data_pieces.h"
#include "assets/folder/folder_files.h"

#include <cstddef>
#include <cstdint>

// How the loader reads its files: read_whole_file, unless a test or a fuzz
// target serves them from memory.
using data_file_reader = file_read_result (*)(const char* path, uint8_t** bytes, size_t* size);
extern data_file_reader program_data_file_reader;

// Frees any earlier table, then reads data/layout.txt of the folder and the
// family files. None, or the message (the table is then freed).
const char* load_program_data(const char* folder);
// The pieces in place order; false past the last.
bool program_data_piece(size_t index, uint32_t* place, uint32_t* length, const uint8_t** bytes);
void free_program_data();
data_piece* find_data_piece(const char* name);
// A name whose last "_" is followed by exactly six hexadecimal digits names
// that 68000 address, when no piece covers it.
bool parse_code_place(const char* name, uint32_t* address);
