#include "assets/assets_paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

bool format_path(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    if (length < 0 || size_t(length) >= size) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    return true;
}

const char* path_too_long_message(const char* start)
{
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
    return slash ? size_t(slash - path) + 1 : 0;
}
