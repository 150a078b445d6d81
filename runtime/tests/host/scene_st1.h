// The stage's scrolling in play: the campaign pack with stage 0's own scroll
// record, whose layer scripts name every scroll event of the event table as
// the camera passes their distances (the scrolling sounds, layer B moving by
// itself and taking layer A's speeds, the camera rates, the row scroll's
// end, the flag bits of both layers, both layers moving by themselves and
// back, a palette change, the riders' scene flags and, last, the camera's
// hold), and whose background spawn lists start background records on both
// layers that draw their metatiles as the layers scroll; layer A's map has
// twice the small stage's rows, whose top rows the row streamers draw as the
// stage's map is built; a wave of commands sways the screen; and the play
// screen's jobs draw the stage's background pictures and a screen picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// One scripted scroll event: the layer whose script names it (0 A, 1 B),
// the distance (pixels of that layer's odometer), the event's code in the
// event table, its argument and the routine the table names for the code.
struct scene_st1_event {
    uint8_t layer;
    uint16_t distance;
    uint8_t code, argument;
    uint32_t routine;
};
extern const scene_st1_event scene_st1_events[];
extern const size_t scene_st1_event_count;

// The background records' metatiles: the two steps of their script, drawn
// in turn (tile codes of the stage's metatile graphics).
constexpr uint16_t scene_st1_background_metatiles[2] = {0xC7, 0xCB};
// The distances of layer A's odometer at which its spawn list starts a
// background group (one record, then two), and layer B's one.
constexpr uint16_t scene_st1_background_a_distances[2] = {120, 180};
constexpr uint16_t scene_st1_background_b_distance = 150;
// Layer A's tall map: 16 rows, 2 strips of 128 words.
constexpr uint32_t scene_st1_tall_map = 0x076200, scene_st1_tall_map_bytes = 2 * 2 * 128;
// The wave that sways the screen: its map position and the frames between
// the sway's start and its stop.
constexpr uint16_t scene_st1_sway_position = 250;
constexpr uint8_t scene_st1_sway_frames = 60;
// The play screen's pictures: the metatile of each of layer A's and
// layer B's cells, and the 0x0A60DA screen's row of eight cells (attribute,
// code) from its destination.
constexpr uint16_t scene_st1_play_screen_metatiles[2] = {0xD3, 0xD5};
constexpr uint32_t scene_st1_screen_destination = 0x600000 + 128 * 2 + 2 * 20;
constexpr uint8_t scene_st1_screen_cell[2] = {0x01, 0xE7};
// The colour that the palette change fills bank 0x140C00 with.
constexpr uint16_t scene_st1_palette_colour = 0x001F;

synthetic_program scene_st1_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_st1_pack(const char* path);
// The kept run: the campaign script's first frames, past the camera's hold.
constexpr size_t scene_st1_run_frames = 1000;
std::string scene_st1_script();

// The story's scenes set up by the scene routines: the attract pack with
// story scene `scene_st1_story_scenes[k].scene`'s record naming routine k
// (each routine's picture script shows the story's pictures, its sprite
// list the story's scene sprite at its own x), and with scene 1's first map
// a tilemap picture of every run kind.
struct scene_st1_story_scene {
    uint8_t scene;
    uint32_t routine;
    uint32_t picture_script; // 0: none
    uint32_t sprite_list;    // 0: none
};
extern const scene_st1_story_scene scene_st1_story_scenes[];
extern const size_t scene_st1_story_scene_count;
// The x of the first sprite each routine's list lays out: 40 + 8 a list.
constexpr uint16_t scene_st1_sprite_x(size_t list) { return uint16_t(40 + 8 * list); }
// Where the picture of every run kind starts, and its cells' codes: the
// repeat's, the codes', the pairs', and the sequence's first.
constexpr uint32_t scene_st1_picture_destination = 0x601000 + 128 * 4 + 2 * 4;
synthetic_program scene_st1_story_program();
const char* write_scene_st1_story_pack(const char* path);
// The kept run: the story from its start to scene 13's set-up and on.
constexpr size_t scene_st1_story_frames = 2700;
std::string scene_st1_story_script();
