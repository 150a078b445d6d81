/*
 * Breaks a message into short lines in a fixed buffer and shows it in SDL's simple message box.
 * The wrapping works on one line of the source text at a time and writes through a small bounded
 * writer, so an overlong message loses its end but never overruns the buffer.
 */
#include "runtime/src/host/message_box.h"

#include <SDL.h>

#include <cstring>

namespace {

// A long path may break after its separators.
bool breaks_after(char c) { return c == '/' || c == '\\'; }

struct text_writer {
    char* out;
    size_t size;
    size_t used;
    void put(char c)
    {
        // Holds one byte back for the final 0: a size of 4 takes three characters and drops the
        // rest.
        if (used + 1 < size)
            out[used++] = c;
    }
    void put(const char* from, size_t count)
    {
        for (size_t k = 0; k < count; ++k)
            put(from[k]);
    }
};

} // namespace

void wrap_message_text(const char* text, int width, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    text_writer writer{out, size, 0};
    size_t limit = width > 0 ? size_t(width) : 1;
    const char* line = text ? text : "";
    while (*line) {
        size_t length = std::strcspn(line, "\n");
        while (length > limit) {
            // The last space within the limit (a space right after it fits too).
            size_t cut = 0, skip = 0;
            // Stops above 0, as a cut of 0 would make no progress. With a limit of 10, "hello
            // world foo" has its last usable space at 5 and becomes "hello" and "world foo".
            for (size_t k = limit; k > 0; --k) {
                if (line[k] == ' ') {
                    cut = k;
                    skip = 1;
                    break;
                }
            }
            if (cut == 0) {
                for (size_t k = limit; k > 0; --k) {
                    // Looks at the character before the cut, so the separator stays at the end of
                    // the upper line.
                    if (breaks_after(line[k - 1])) {
                        cut = k;
                        break;
                    }
                }
            }
            if (cut == 0)
                cut = limit;
            writer.put(line, cut);
            writer.put('\n');
            // The spaces at the break are not carried to the next line.
            while (skip < length - cut && line[cut + skip] == ' ')
                ++skip;
            line += cut + skip;
            length -= cut + skip;
        }
        writer.put(line, length);
        line += length;
        if (*line == '\n') {
            writer.put('\n');
            ++line;
        }
    }
    out[writer.used] = 0;
}

bool show_message_box(uint32_t flags, const char* title, const char* text)
{
    char wrapped[4096];
    wrap_message_text(text, message_box_line_length, wrapped, sizeof wrapped);
    return SDL_ShowSimpleMessageBox(flags, title, wrapped, nullptr) == 0;
}
