// The host shell's state: the options of the command line and the SDL objects
// and counters that start-up creates and the frame callback uses. Everything
// here lives on the main thread (the 68000 program's task belongs to it).
#pragma once

#include <cstdint>
#include <cstdio>

#include <SDL.h>

struct input_script;

// The title of the window and of the fatal-error message box.
#if DUSTMOOR_ARCADE
constexpr const char window_title[] = "Gallowmoor Arcade";
#else
constexpr const char window_title[] = "Gallowmoor Ironbrand Edition";
#endif

// Paths are built in buffers of this size.
constexpr size_t host_path_size = 1100;

// One hash file: its name (for the report of a failed write) and its stream.
struct hash_file_record {
    const char* path;
    std::FILE* file;
};

struct host_options_record {
    const char* script;
    bool fast;
    hash_file_record hashes;
    hash_file_record video_hashes;
    hash_file_record sound_hashes;
    bool service;
    const char* assets;
    const char* game;
    const char* write_pack;
    const char* eeprom;
};
extern host_options_record host_options;

struct host_objects_record {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* frame_texture;
    int frame_texture_width;
    SDL_AudioDeviceID audio_device; // 0: no sound output
    bool vsync_state;               // whether vsync is in force
    uint64_t pace_deadline;         // performance-counter value of the next frame; 0: none paced yet
    uint64_t last_present;          // performance-counter value of the last --fast present; 0: none yet
    bool pause_request;
    uint8_t menu_keys;
    uint8_t script_ports[4];        // the script's own view of input ports 1-4
    uint32_t fast_forward_count;
    input_script* script;
    uint64_t script_end_frame;      // 0: the script does not end the run
    SDL_Surface* glyph_sheet;       // the controls glyphs (32-bit ARGB), or none
};
extern host_objects_record host;
