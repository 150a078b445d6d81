// 7z decoding is libarchive's, restricted to its 7z format; this is the glue
// that checks the archive's frame, writes the files and maps the results.
#include "assets/rom_set_7z.h"

#include "assets/archive_library.h"
#include "assets/assets_paths.h"
#include "assets/rom_set.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char message_no_memory[] = "no memory for the 7z archive";
const char message_crc[] = "the 7z archive is damaged (a CRC differs)";
const char message_method[] = "the 7z archive's method is not one the game reads (LZMA, LZMA2)";
const char message_not_whole[] = "the 7z archive is not whole";
const char message_not_7z[] = "not a 7z archive";
const char message_unreadable[] = "the 7z archive cannot be read";
const char message_cannot_open[] = "the 7z archive cannot be opened";
const char message_too_many[] = "the 7z archive has too many files for a ROM set";
const char message_cannot_write[] = "the 7z archive's files cannot be written";
const char message_no_library[] = "libarchive cannot be loaded to read the 7z archive";

const char* const wrong_set_messages[] = {message_crc, message_method, message_not_whole,
                                          message_not_7z, message_unreadable, message_too_many};

constexpr size_t look_ahead_size = 0x40000;

// libarchive's calls, for the extraction under way.
const archive_library* library = nullptr;

uint64_t read_le(const uint8_t* p, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// The archive's frame: its signature, the start header's CRC, and the next
// header inside the file with the CRC it claims.
const char* check_7z_frame(const char* path)
{
    uint64_t size;
    if (!is_regular_file(path, &size))
        return message_cannot_open;
    if (size > largest_rom_archive)
        return message_not_7z;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return message_cannot_open;
    uint8_t start[32];
    size_t got = std::fread(start, 1, sizeof start, file);
    const char* message = nullptr;
    static const uint8_t signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    if (got < 6 || std::memcmp(start, signature, 6) != 0) {
        message = message_not_7z;
    } else if (got < 32 || crc32_of(start + 12, 20) != read_le(start + 8, 4)) {
        message = message_not_whole;
    } else {
        uint64_t offset = read_le(start + 12, 8);
        uint64_t length = read_le(start + 20, 8);
        uint32_t crc = uint32_t(read_le(start + 28, 4));
        if (offset > size - 32 || length > size - 32 - offset || length > largest_rom_archive) {
            message = message_not_whole;
        } else if (length > 0) {
            uint8_t* header = static_cast<uint8_t*>(std::malloc(size_t(length)));
            if (!header)
                message = message_no_memory;
            else if (std::fseek(file, long(32 + offset), SEEK_SET) != 0 ||
                     std::fread(header, 1, size_t(length), file) != length)
                message = message_not_whole;
            else if (crc32_of(header, size_t(length)) != crc)
                message = message_crc;
            std::free(header);
        }
    }
    std::fclose(file);
    return message;
}

// The part of an archive name after its last "/" or "\", when it can name a
// file of the folder: 1 to 63 printable ASCII characters, no ":", not "." or "..".
bool flat_name(const wchar_t* name, char out[64])
{
    if (!name)
        return false;
    size_t length = std::wcslen(name);
    if (length < 1 || length > 255)
        return false;
    const wchar_t* base = name;
    for (const wchar_t* c = name; *c; ++c)
        if (*c == L'/' || *c == L'\\')
            base = c + 1;
    size_t base_length = std::wcslen(base);
    if (base_length == 0 || base_length >= 64)
        return false;
    for (size_t i = 0; i < base_length; ++i) {
        if (base[i] < 0x20 || base[i] > 0x7E || base[i] == L':')
            return false;
        out[i] = char(base[i]);
    }
    out[base_length] = 0;
    return std::strcmp(out, ".") != 0 && std::strcmp(out, "..") != 0;
}

// The folder's path without its trailing separators.
bool bare_folder(const char* folder, char out[assets_path_size])
{
    if (!format_path(out, assets_path_size, "%s", folder))
        return false;
    size_t length = std::strlen(out);
    while (length > 1 && out[length - 1] == '/')
        out[--length] = 0;
    return true;
}

int recorded_name(const extraction_record& record, const char* name)
{
    for (int i = 0; i < record.count; ++i)
        if (std::strcmp(record.names[i], name) == 0)
            return i;
    return -1;
}

const char* describe_read_failure(struct archive* reader, struct archive_entry* entry)
{
    if (library->entry_is_encrypted(entry))
        return message_method;
    int error = library->error_number(reader);
    const char* text = library->error_string(reader);
    if (error == ENOMEM)
        return message_no_memory;
    if (text && (std::strstr(text, "nsupported") || std::strstr(text, "ncrypt") || std::strstr(text, "codec")))
        return message_method;
    if (text && (std::strstr(text, "runcated") || std::strstr(text, "remature")))
        return message_not_whole;
    return message_unreadable;
}

// Reads the current entry's data to its end, the first bytes into `bytes`
// (room for the largest ROM file and one byte more). The byte count, at most
// that room (a file too large for the set, which the caller skips), or -1
// with a message. Files that are skipped are read through as well: libarchive
// loses its place in a solid block when a file before others is left unread.
long read_entry(struct archive* reader, struct archive_entry* entry, uint8_t* bytes, const char** message)
{
    constexpr size_t room = largest_rom_file + 1;
    size_t total = 0;
    for (;;) {
        size_t kept = total < room ? total : 0; // past the room, later bytes are dropped
        la_ssize_t got = library->read_data(reader, bytes + kept, room - kept);
        if (got == 0)
            return long(total);
        if (got == ARCHIVE_WARN) {
            // libarchive ends a file whose CRC differs with a warning.
            *message = message_crc;
            return -1;
        }
        if (got < 0) {
            *message = describe_read_failure(reader, entry);
            return -1;
        }
        total = total < room ? total + size_t(got) : room;
    }
}

enum class write_result { written, not_created, failed };

// Writes one file into the folder: never through a link, never over a file
// this extraction did not write.
write_result write_extracted_file(int folder_fd, const char* name, bool ours, const uint8_t* bytes, size_t size)
{
    int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (ours ? O_TRUNC : O_CREAT | O_EXCL);
    int fd = openat(folder_fd, name, flags, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "7z: %s cannot be written: %s\n", name, std::strerror(errno));
        return write_result::not_created;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += size_t(wrote);
    }
    bool closed = close(fd) == 0;
    return done == size && closed ? write_result::written : write_result::failed;
}

const char* extract_files(struct archive* reader, int folder_fd, extraction_record& record, uint8_t* bytes)
{
    struct archive_entry* entry;
    for (;;) {
        int result = library->read_next_header(reader, &entry);
        if (result == ARCHIVE_EOF)
            return nullptr;
        if (result == ARCHIVE_WARN && library->error_number(reader) == ENOMEM)
            return message_no_memory;
        if (result < ARCHIVE_WARN)
            return describe_read_failure(reader, entry);
        if (library->entry_filetype(entry) != AE_IFREG)
            continue;
        char name[64];
        // No file of the set is larger than largest_rom_file.
        bool usable = flat_name(library->entry_pathname_w(entry), name) &&
                      !(library->entry_size_is_set(entry) && library->entry_size(entry) > la_int64_t(largest_rom_file));
        bool encrypted = library->entry_is_encrypted(entry);
        if (!usable && encrypted)
            continue; // not decoded, so not read through either
        int already = usable ? recorded_name(record, name) : -1;
        if (usable && already < 0 && record.count == extraction_max_files)
            return message_too_many;
        if (encrypted)
            return message_method;
        const char* message = nullptr;
        long size = read_entry(reader, entry, bytes, &message);
        if (size < 0)
            return message;
        if (!usable || size > long(largest_rom_file))
            continue;
        if (already < 0) {
            // Recorded before it is written, so that a file half written is removed.
            std::memcpy(record.names[record.count], name, sizeof name);
            ++record.count;
            write_result result = write_extracted_file(folder_fd, name, false, bytes, size_t(size));
            if (result == write_result::not_created)
                --record.count; // whatever holds that name is not ours to remove
            if (result != write_result::written)
                return message_cannot_write;
        } else if (write_extracted_file(folder_fd, name, true, bytes, size_t(size)) != write_result::written) {
            return message_cannot_write;
        }
    }
}

} // namespace

const char* extract_7z_archive(const char* archive_path, const char* folder, extraction_record& record)
{
    record.count = 0;
    if (!format_path(record.folder, sizeof record.folder, "%s", folder))
        return path_too_long_message(folder);
    if (const char* message = check_7z_frame(archive_path))
        return message;
    library = load_archive_library();
    if (!library)
        return message_no_library;

    struct archive* reader = library->read_new();
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(largest_rom_file + 1));
    if (!reader || !bytes) {
        if (reader)
            library->read_free(reader);
        std::free(bytes);
        return message_no_memory;
    }
    const char* message = nullptr;
    library->read_support_format_7zip(reader);
    if (library->read_open_filename(reader, archive_path, look_ahead_size) != ARCHIVE_OK) {
        message = library->error_number(reader) == ENOMEM ? message_no_memory : message_unreadable;
    } else {
        char bare[assets_path_size];
        int folder_fd = -1;
        if (!bare_folder(folder, bare)) {
            message = path_too_long_message(folder);
        } else {
            if (mkdir(bare, 0755) != 0 && errno != EEXIST)
                std::fprintf(stderr, "7z: %s cannot be created: %s\n", bare, std::strerror(errno));
            // A link in the folder's place is not followed.
            folder_fd = open(bare, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder_fd < 0)
                message = message_cannot_write;
        }
        if (!message)
            message = extract_files(reader, folder_fd, record, bytes);
        if (folder_fd >= 0)
            close(folder_fd);
    }
    library->read_free(reader);
    std::free(bytes);
    if (message)
        remove_extracted_files(record);
    return message;
}

void remove_extracted_files(const extraction_record& record)
{
    char bare[assets_path_size];
    if (!bare_folder(record.folder, bare))
        return;
    int folder_fd = open(bare, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd < 0)
        return;
    for (int i = 0; i < record.count; ++i)
        unlinkat(folder_fd, record.names[i], 0);
    close(folder_fd);
    // Removes the folder only when nothing else is left in it.
    rmdir(bare);
}

bool is_wrong_7z_message(const char* message)
{
    if (!message)
        return false;
    for (const char* known : wrong_set_messages)
        if (std::strcmp(message, known) == 0)
            return true;
    return false;
}

bool is_missing_library_message(const char* message)
{
    return message && std::strcmp(message, message_no_library) == 0;
}
