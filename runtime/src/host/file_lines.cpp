/*
 * Keeps its tally in the caller's record: begin_file_lines resets it, the reader then refuses or
 * takes lines, finish_file_lines turns the two counts into keep_as_bad, and keep_file_not_taken
 * acts on that flag.
 */
#include "runtime/src/host/file_lines.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "assets/assets_paths.h"

void begin_file_lines(file_lines_record& lines, const char* path) { lines = {path, 0, 0, false}; }

void refuse_file_line(file_lines_record& lines, int number, const char* format, ...)
{
    // Counts past the limit too, for finish_file_lines: of 13 refused lines, ten are printed and 3
    // reported as more.
    if (lines.refused++ >= most_file_lines_logged)
        return;
    // A longer reason is cut to 399 characters.
    char why[400];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(why, sizeof why, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s:%d: %s\n", lines.path, number, why);
}

void take_file_line(file_lines_record& lines) { ++lines.taken; }

void finish_file_lines(file_lines_record& lines)
{
    if (lines.refused > most_file_lines_logged)
        std::fprintf(stderr, "%s: %d more lines are not taken\n", lines.path,
                     lines.refused - most_file_lines_logged);
    // With nothing refused, as in an empty file, there is nothing to keep.
    lines.keep_as_bad = lines.refused > 0 && lines.taken == 0;
}

void keep_file_not_taken(file_lines_record& lines, const char* what)
{
    if (!lines.keep_as_bad)
        return;
    // Cleared before the attempt, so a failed rename is not tried again at the next write.
    lines.keep_as_bad = false;
    char bad[assets_path_size + 4];
    if (!format_path(bad, sizeof bad, "%s.bad", lines.path)) {
        std::fprintf(stderr, "%s: no line of %s is taken, and %s\n", what, lines.path,
                     path_too_long_message(lines.path));
        return;
    }
    if (std::rename(lines.path, bad) == 0)
        std::fprintf(stderr, "%s: no line of %s is taken; the old file is kept as %s\n", what, lines.path, bad);
    else if (errno != ENOENT) // gone since it was read: nothing to keep
        std::fprintf(stderr, "%s: no line of %s is taken; it cannot be kept as %s: %s\n", what, lines.path, bad,
                     std::strerror(errno));
}
