// libarchive, loaded when a 7z ROM set is first read rather than at every
// start: only the import of a set needs it, and with the libraries it pulls
// in (the compressors, libxml2 and ICU) it is a fifth of the libraries a
// program would otherwise load before its first frame.
#pragma once

#include <archive.h>
#include <archive_entry.h>

// The calls the 7z reader makes, under libarchive's own names.
struct archive_library {
    decltype(&archive_read_new) read_new;
    decltype(&archive_read_free) read_free;
    decltype(&archive_read_support_format_7zip) read_support_format_7zip;
    decltype(&archive_read_open_filename) read_open_filename;
    decltype(&archive_read_next_header) read_next_header;
    decltype(&archive_read_data) read_data;
    decltype(&archive_errno) error_number;
    decltype(&archive_error_string) error_string;
    decltype(&archive_entry_is_encrypted) entry_is_encrypted;
    decltype(&archive_entry_filetype) entry_filetype;
    decltype(&archive_entry_pathname_w) entry_pathname_w;
    decltype(&archive_entry_size_is_set) entry_size_is_set;
    decltype(&archive_entry_size) entry_size;
};

// The file loaded: libarchive's shared library by its soname.
extern const char* archive_library_file;

// libarchive's calls, loaded on the first call; none, with the reason on
// standard error, when the library or one of its calls is not there (a later
// call tries again).
const archive_library* load_archive_library();
