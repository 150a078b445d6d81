// The extended edition's settings: the record that the menus change and the
// host, the front end and the wide picture read, and its file dustmoor.ini.
#pragma once

#include <cstdint>

struct settings_record {
    int32_t window_scale;  // 1-6, the window in multiples of the picture
    uint8_t full_screen;   // 0/1
    int32_t pixels;        // 0 sharp, 1 smooth, 2 bilinear, 3 crt
    int32_t wide;          // 0 off, 1 16:9, 2 20:9, 3 16:10, 4 auto
    uint8_t integer_scale; // 0/1
    uint8_t vsync;         // 0/1
    uint8_t fps;           // 0/1: frames a second at the picture's top right
    uint8_t screen;        // 0 normal, 1 flipped
    int32_t volume;        // 0-10; 5 is the game's own level
    uint8_t demo_sound;    // 0/1
    uint8_t sound;         // 1 stereo, 0 mono
    int32_t difficulty;    // -1 the game's own, else 0-7 (EASIEST to HARDEST)
    int32_t lives;         // -1 the game's own, else 1-9
    int32_t continues;     // 0-9, 10 unlimited
    uint8_t velkor_code;   // 0/1: the VELKOR CODE screen is listed
    uint8_t auto_shoot[4]; // per player 0/1
    int32_t coins;         // 0 unlimited (free play), 1 insert
    int32_t menu_screen;   // 0 title, 1 poster, 2 scenery
    uint8_t settings_dirty; // a setting changed since the file was last written
    char name[11];         // this device's name in multiplayer rooms, at most 10 characters
};
extern settings_record settings;

// The values before the file is read.
extern const settings_record default_settings;

// Paths are kept in a buffer of this size; a longer path is refused.
constexpr int settings_path_size = 1100;

// Reads the settings file at `path` into `settings` and keeps the path for
// writing (also when the file is missing). False when the file cannot be
// opened (the values stay) or the path is too long to keep.
bool read_settings_file(const char* path);
// Rewrites the kept file whole from `settings`, through "%s.new" renamed over
// it; a failure is logged and leaves the old file as it was.
void write_settings_file();
