/*
 * Opens libarchive at run time and gives callers a table of its functions. load_archive_library
 * takes a lock, opens the library and has find_call look up each symbol into a local table; only a
 * table with no gap is copied to the shared one and marked as loaded. Later calls return that same
 * table, so its address stays good, while a failed try leaves the shared table untouched and can
 * be repeated.
 */
#include "assets/archive_library.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>

const char* archive_library_file = "libarchive.so.13";

namespace {

archive_library calls;
bool loaded = false;
std::mutex load_lock;

template <typename call>
bool find_call(void* library, const char* name, call& out)
{
    // dlsym gives an untyped address; the cast takes its type from the table's field, which the
    // header declares from libarchive's own prototype.
    out = reinterpret_cast<call>(dlsym(library, name));
    if (!out)
        std::fprintf(stderr, "7z: %s has no %s\n", archive_library_file, name);
    return out != nullptr;
}

} // namespace

const archive_library* load_archive_library()
{
    std::lock_guard<std::mutex> hold(load_lock);
    if (loaded)
        return &calls;
    void* library = dlopen(archive_library_file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "7z: %s cannot be loaded: %s\n", archive_library_file, dlerror());
        return nullptr;
    }
    archive_library found{};
    // The chain stops at the first missing symbol, so a failed load reports one name and not all
    // that are missing.
    bool whole = find_call(library, "archive_read_new", found.read_new) &&
                 find_call(library, "archive_read_free", found.read_free) &&
                 find_call(library, "archive_read_support_format_7zip", found.read_support_format_7zip) &&
                 find_call(library, "archive_read_open_filename", found.read_open_filename) &&
                 find_call(library, "archive_read_next_header", found.read_next_header) &&
                 find_call(library, "archive_read_data", found.read_data) &&
                 find_call(library, "archive_errno", found.error_number) &&
                 find_call(library, "archive_error_string", found.error_string) &&
                 find_call(library, "archive_entry_is_encrypted", found.entry_is_encrypted) &&
                 find_call(library, "archive_entry_filetype", found.entry_filetype) &&
                 find_call(library, "archive_entry_pathname_w", found.entry_pathname_w) &&
                 find_call(library, "archive_entry_size_is_set", found.entry_size_is_set) &&
                 find_call(library, "archive_entry_size", found.entry_size);
    if (!whole) {
        dlclose(library);
        return nullptr;
    }
    // The library stays loaded for the rest of the run.
    calls = found;
    loaded = true;
    return &calls;
}
