// A ROM set as a 7z archive: its files are extracted flat into a folder,
// read there as a folder set, and removed again.
#pragma once

#include <cstddef>

constexpr int extraction_max_files = 64;

struct extraction_record {
    char folder[1100]; // ends with "/"
    int count;
    char names[extraction_max_files][64];
};

// Extracts the archive's usable files into the folder (created when it does
// not exist). Returns a message, or none; on a failure nothing the extraction
// wrote is left behind.
const char* extract_7z_archive(const char* archive_path, const char* folder, extraction_record& record);

// Removes the files the record lists, then the folder when it is empty.
void remove_extracted_files(const extraction_record& record);

// Whether a message of extract_7z_archive says the archive is not the set
// (not a 7z archive, damaged, of a method the game does not read, ...).
bool is_wrong_7z_message(const char* message);

// Whether a message of extract_7z_archive says that libarchive, which reads
// the archive, cannot be loaded.
bool is_missing_library_message(const char* message);
