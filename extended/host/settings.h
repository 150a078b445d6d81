// The extended edition's settings as the host reads them, and their file.
#pragma once

struct settings_record {
    int window_scale;   // 1-6
    bool full_screen;
    int pixels;         // 0 sharp, 1 smooth, 2 bilinear, 3 crt
    bool integer_scale;
    bool vsync;
    bool fps;
    int volume;         // 0-10; 5 is the game's own level
    bool settings_dirty; // changed since the file was last written
};
extern settings_record settings;

// Reads dustmoor.ini into `settings` and keeps the path for writing; a
// missing file leaves the defaults.
void read_settings_file(const char* path);
// Rewrites the settings file whole from `settings`.
void write_settings_file();
