/*
 * Prepares two things for the host: a place for standard error to go, and the gamepad mappings
 * handed to SDL. The log step acts only when descriptor 2 is closed, and turns stderr into a log
 * file that keeps two older generations. The mapping step filters the built-in lines, the
 * environment's lines and one gamecontrollerdb.txt by platform, joins them in a single growing
 * text and passes that to SDL as a hint.
 */
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/src/host/host_services.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/start_up_steps.h"

namespace {

#if DUSTMOOR_ARCADE
// Each edition has its own log name, so their logs do not rotate each other away in a shared
// folder.
constexpr const char log_name[] = "dustmoor-arcade";
#else
constexpr const char log_name[] = "dustmoor";
#endif

// A short list of common Linux mappings; SDL carries its own database, and the
// environment and gamecontrollerdb.txt extend it.
constexpr const char builtin_gamepad_mappings[] =
    "030000005e0400008e02000010010000,Xbox 360 Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,"
    "righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n"
    "050000004c050000cc09000000810000,PS4 Controller,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,"
    "guide:b10,leftshoulder:b4,leftstick:b11,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b12,"
    "righttrigger:a5,rightx:a3,righty:a4,start:b9,x:b3,y:b2,platform:Linux,\n"
    "030000007e0500000920000011810000,Nintendo Switch Pro Controller,a:b0,b:b1,back:b9,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,guide:b11,leftshoulder:b5,leftstick:b12,lefttrigger:b7,leftx:a0,lefty:a1,rightshoulder:b6,"
    "rightstick:b13,righttrigger:b8,rightx:a2,righty:a3,start:b10,x:b3,y:b2,platform:Linux,\n"
    "03000000d62000000228000001010000,PowerA Xbox One Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b8,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,"
    "rightstick:b9,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n";

// A growing text; a piece that does not fit is left out and the rest goes on.
struct mapping_text {
    // Null until the first append that succeeds; whoever holds the record frees it.
    char* text;
    size_t length;
    size_t capacity;
};

// Keeps the text 0-terminated, hence the one byte more in the size test. Capacity starts at 4096
// and doubles, so a piece of 5000 bytes on an empty text gives 8192. When realloc fails the old
// block and its length stay valid, and false is returned.
bool append(mapping_text& all, const char* piece, size_t length)
{
    if (all.length + length + 1 > all.capacity) {
        size_t capacity = all.capacity ? all.capacity : 4096;
        while (all.length + length + 1 > capacity)
            capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(all.text, capacity));
        if (!grown)
            return false;
        all.text = grown;
        all.capacity = capacity;
    }
    std::memcpy(all.text + all.length, piece, length);
    all.length += length;
    all.text[all.length] = 0;
    return true;
}

// Copies the line's own 0 along with it and turns that byte into the line break; append has
// already put a new 0 behind it.
void append_line(mapping_text& all, const char* line)
{
    size_t length = std::strlen(line);
    if (append(all, line, length + 1)) {
        all.text[all.length - 1] = '\n';
    }
}

// Appends the platform's lines of one gamecontrollerdb.txt; false when the
// file does not open.
bool read_gamecontrollerdb(mapping_text& all, const char* folder)
{
    char path[host_path_size];
    // The folder must end in its separator, since the file name follows directly. A path that
    // would be cut counts as not found.
    if (!folder || std::snprintf(path, sizeof path, "%sgamecontrollerdb.txt", folder) >= int(sizeof path))
        return false;
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    const char* platform = SDL_GetPlatform();
    char line[2048];
    int count = 0;
    while (std::fgets(line, sizeof line, file)) {
        size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            line[--length] = 0;
        if (length == 0 || line[0] == '#' || !mapping_line_for_platform(line, platform))
            continue;
        append_line(all, line);
        ++count;
    }
    std::fclose(file);
    std::fprintf(stderr, "Game controllers: %s, %d mappings for %s\n", path, count, platform);
    return true;
}

} // namespace

void set_up_log()
{
    // An open descriptor 2 (a terminal or a redirection) is left alone; only EBADF, a closed
    // descriptor, leads to the log file.
    if (fcntl(2, F_GETFD) != -1 || errno != EBADF)
        return;
    char* data = get_data_folder();
    const char* folder = data ? data : "";
    char log[host_path_size], older[host_path_size], oldest[host_path_size];
    std::snprintf(log, sizeof log, "%s%s.log", folder, log_name);
    std::snprintf(older, sizeof older, "%s%s.%d.log", folder, log_name, 1);
    std::snprintf(oldest, sizeof oldest, "%s%s.%d.log", folder, log_name, 2);
    std::free(data);
    // Oldest first, so that no step overwrites a log still to be moved: .2 goes, .1 becomes .2,
    // the last log becomes .1. A missing file just makes its step fail, which does no harm on a
    // first run.
    std::remove(oldest);
    std::rename(older, oldest);
    std::remove(older);
    std::rename(log, older);
    if (std::freopen(log, "w", stderr)) {
        // Unbuffered, so the lines written before a crash are in the file.
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        return;
    }
    // Without a log file descriptor 2 stays taken, so that no file opened
    // later becomes standard error.
    int nothing = open("/dev/null", O_WRONLY);
    // open may have returned 2 itself, as the lowest free number; closing it then would undo the
    // step.
    if (nothing >= 0 && nothing != 2) {
        dup2(nothing, 2);
        close(nothing);
    }
}

// A line without a platform field suits every platform. Otherwise the name must be followed
// directly by a comma, so a longer name that merely begins with this platform's is refused.
bool mapping_line_for_platform(const char* line, const char* platform)
{
    const char* named = std::strstr(line, "platform:");
    if (!named)
        return true;
    named += std::strlen("platform:");
    size_t length = std::strlen(platform);
    return std::strncmp(named, platform, length) == 0 && named[length] == ',';
}

void gather_gamepad_mappings()
{
    mapping_text all{};
    const char* platform = SDL_GetPlatform();
    // The built-in lines pass the same platform filter as the file's.
    const char* p = builtin_gamepad_mappings;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        size_t length = end ? size_t(end - p) : std::strlen(p);
        char line[2048];
        // A line that does not fit the buffer with its 0 is passed over, not cut.
        if (length < sizeof line) {
            std::memcpy(line, p, length);
            line[length] = 0;
            if (mapping_line_for_platform(line, platform))
                append_line(all, line);
        }
        p += length + (end ? 1 : 0);
    }
    const char* environment = std::getenv("SDL_GAMECONTROLLERCONFIG");
    if (environment && environment[0]) {
        // Each of the environment's lines goes through the platform filter too.
        mapping_text own{};
        // A private copy, because the loop writes zeros into the text and getenv's string must not
        // be changed.
        append(own, environment, std::strlen(environment));
        if (own.text) {
            char* cursor = own.text;
            while (*cursor) {
                char* end = std::strchr(cursor, '\n');
                if (end)
                    *end = 0;
                size_t length = std::strlen(cursor);
                while (length > 0 && cursor[length - 1] == '\r')
                    cursor[--length] = 0;
                if (length > 0 && cursor[0] != '#' && mapping_line_for_platform(cursor, platform))
                    append_line(all, cursor);
                if (!end)
                    break;
                cursor = end + 1;
            }
            std::free(own.text);
        }
        std::fputs("Game controllers: the environment's SDL_GAMECONTROLLERCONFIG too\n", stderr);
    }
    char* data = get_data_folder();
    char* base = SDL_GetBasePath();
    // The file beside the program is read only when the data folder's does not open; the two are
    // not merged.
    if (!read_gamecontrollerdb(all, data))
        read_gamecontrollerdb(all, base);
    std::free(data);
    SDL_free(base);
    // SDL lets an environment variable win over a hint of lower priority, so override is needed
    // for the joined text to count. It also replaces the environment's value, which is why those
    // lines were gathered above. SDL reads the hint when its game controller part starts, so this
    // has to run before that.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG, all.text ? all.text : "", SDL_HINT_OVERRIDE);
    std::free(all.text);
}
