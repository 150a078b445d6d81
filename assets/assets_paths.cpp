/*
 * Builds path texts in fixed buffers, tests files, and replaces a file through a neighbour that is
 * renamed over it. replace_file has resolve_replaced_file follow the links to the final name,
 * writes and closes the new file there, and renames it last. format_path reports a text that does
 * not fit, which ends a replacement before any file is touched. A system failure travels in errno
 * to replace_failure_reason, so nothing that changes errno may run between the two.
 */
#include "assets/assets_paths.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool format_path(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text needs, without its ending 0, so a length equal
    // to size is already a cut text: "abcd" in 4 bytes fails, in 5 it fits.
    if (length < 0 || size_t(length) >= size) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    return true;
}

const char* path_too_long_message(const char* start)
{
    // One buffer serves all calls, so the next call overwrites a message still being held.
    static char message[160];
    std::snprintf(message, sizeof message, "the path %.80s... is too long", start ? start : "");
    return message;
}

bool is_regular_file(const char* path, uint64_t* size)
{
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (size)
        *size = uint64_t(info.st_size);
    return true;
}

bool can_open_for_reading(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

size_t folder_part_length(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // "data/a.bin" gives 5; a path without a slash gives 0, so the caller puts nothing before the
    // name.
    return slash ? size_t(slash - path) + 1 : 0;
}

namespace {

// As many links in a row as the system itself follows.
constexpr int most_links_followed = 40;

// Follows the links from the path to the name that is finally written.
replace_result resolve_replaced_file(const char* path, char* target, size_t size)
{
    if (!format_path(target, size, "%s", path))
        return replace_result::too_long;
    for (int links = 0;; ++links) {
        struct stat info;
        // lstat looks at the link itself, where stat would go straight through it. A link to a
        // missing file ends here too, and the file it names is then created.
        if (lstat(target, &info) != 0)
            return errno == ENOENT ? replace_result::replaced : replace_result::not_written; // ENOENT: a new file
        if (S_ISREG(info.st_mode))
            return replace_result::replaced;
        if (!S_ISLNK(info.st_mode))
            return replace_result::not_a_file;
        // Stops a ring of links: 40 are followed, and a name that is still a link after them is
        // refused.
        if (links == most_links_followed)
            return replace_result::not_written;
        char named[assets_path_size];
        ssize_t length = readlink(target, named, sizeof named);
        if (length < 0)
            return replace_result::not_written;
        // readlink cuts silently and adds no ending 0. A full buffer may therefore hold a cut
        // name, and a shorter one leaves room for the 0.
        if (size_t(length) >= sizeof named)
            return replace_result::too_long;
        named[length] = 0;
        // A relative link names a file beside the link itself.
        char next[assets_path_size];
        // With target "data/a.bin", a link reading "b.bin" becomes "data/b.bin". The text is built
        // in next because target is still being read as its source.
        bool fits = named[0] == '/' ? format_path(next, sizeof next, "%s", named)
                                    : format_path(next, sizeof next, "%.*s%s", int(folder_part_length(target)),
                                                  target, named);
        if (!fits || !format_path(target, size, "%s", next))
            return replace_result::too_long;
    }
}

} // namespace

replace_result replace_file(const char* path, file_contents_writer write, const void* context)
{
    char target[assets_path_size];
    replace_result resolved = resolve_replaced_file(path, target, sizeof target);
    if (resolved != replace_result::replaced)
        return resolved;
    // The 4 extra bytes hold ".new", so a target that fitted its own buffer fits here as well.
    char new_path[assets_path_size + 4];
    if (!format_path(new_path, sizeof new_path, "%s.new", target))
        return replace_result::too_long;
    // A new file of our own: whatever held the name before (a leftover, or a
    // link someone put there) is removed, never written through.
    unlink(new_path);
    int descriptor = open(new_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return replace_result::not_written;
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        // close and remove may change errno, so the error of fdopen is kept across them.
        int error = errno;
        close(descriptor);
        std::remove(new_path);
        errno = error;
        return replace_result::not_written;
    }
    // The contents must be on the disk before the rename makes them the file.
    bool written = write(file, context);
    // Each call stands before "&& written" so that it runs even after an earlier failure. The
    // flush must precede fsync, which sees just what has left the stdio buffer, and fclose must
    // run to release the descriptor.
    written = std::fflush(file) == 0 && std::ferror(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(new_path, target) != 0) {
        int error = errno; // the failing call's, for replace_failure_reason
        std::remove(new_path);
        errno = error;
        return replace_result::not_written;
    }
    return replace_result::replaced;
}

const char* replace_failure_reason(replace_result result, const char* path)
{
    // Read first, since the stat below may change it. A path that is too long sets no errno of its
    // own, so its error is chosen here.
    int error = errno;
    if (result == replace_result::too_long) {
        error = ENAMETOOLONG;
    } else if (result == replace_result::not_a_file) {
        struct stat info;
        error = stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (error == 0) {
        error = EIO;
    }
    return std::strerror(error);
}
