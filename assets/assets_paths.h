// Path texts and file tests shared by the assets' readers and writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Paths are built in buffers of this size.
constexpr size_t assets_path_size = 1100;

// Formats a path into the buffer; false (the buffer then holds the empty
// text) when it does not fit. A path is never cut: a cut path may name
// another file.
bool format_path(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The message for a path that did not fit, with its beginning.
const char* path_too_long_message(const char* start);

// Whether the path names a regular file (links followed) of its size.
bool is_regular_file(const char* path, uint64_t* size);

// Whether the file can be opened for reading.
bool can_open_for_reading(const char* path);

// The length of the folder part of a path: up to and including its last '/'.
size_t folder_part_length(const char* path);

// Replacing a file whole. A link is followed to the file it finally names,
// which is the one replaced (the link stays a link); an existing target that
// is not a regular file (a device, a folder, a pipe) is refused untouched.
// The new contents go to "%s.new" beside the target, reach the disk, and are
// renamed over it: a failure anywhere leaves the old file whole and removes
// the new one.
enum class replace_result { replaced, not_a_file, too_long, not_written };
// Writes the new contents into the open file; false when it could not.
using file_contents_writer = bool (*)(std::FILE* file, const void* context);
replace_result replace_file(const char* path, file_contents_writer write, const void* context);

// The system's reason for a failed replace_file, as its text: called right
// after it, while errno still holds the failing call's error.
const char* replace_failure_reason(replace_result result, const char* path);
