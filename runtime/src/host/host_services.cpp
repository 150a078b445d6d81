/*
 * Finds the data folder and ends the program on a fatal error, with a message box only where
 * message_box_possible finds a display.
 */
#include "runtime/src/host/host_services.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "assets/assets_finding.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/message_box.h"

char* get_data_folder() { return assets_data_folder(); }

namespace {

bool names_dummy(const char* driver) { return driver && strcasecmp(driver, "dummy") == 0; }

} // namespace

bool message_box_possible()
{
    // SDL has no current driver before its video starts, so the environment and the hint are asked
    // as well.
    if (names_dummy(SDL_GetCurrentVideoDriver()) || names_dummy(std::getenv("SDL_VIDEODRIVER")) ||
        names_dummy(SDL_GetHint(SDL_HINT_VIDEODRIVER)))
        return false;
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    return (x_display && x_display[0]) || (wayland_display && wayland_display[0]);
}

void fatal_error(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    // Flushed first, so the text is out while the box waits for an answer.
    std::fflush(stderr);
    if (message_box_possible())
        show_message_box(SDL_MESSAGEBOX_ERROR, window_title, text);
    std::exit(1);
}
