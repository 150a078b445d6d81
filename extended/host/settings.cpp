// Until the front end's options come, the settings keep their defaults: the
// file's path is kept, and nothing changes the settings that would need it
// written.
#include "extended/host/settings.h"

#include <cstdio>

settings_record settings = {
    3,     // window_scale
    false, // full_screen
    0,     // pixels: sharp
    false, // integer_scale
    true,  // vsync
    false, // fps
    5,     // volume
    false, // settings_dirty
};

namespace {

char settings_path[1100];

} // namespace

void read_settings_file(const char* path)
{
    std::snprintf(settings_path, sizeof settings_path, "%s", path ? path : "");
}

void write_settings_file() {}
