// A variant of the campaign pack for the object program's own commands and
// the stage's scroll events: in stage 0, where the game starts, a wave at
// the stage's start brings a ten-record object whose program walks through
// the interpreter's small commands (poses and their ends, the rank waits,
// rectangles, targets and signals, the map patches under it, the x bands,
// the hit falls) and whose first part's animation calls the stream
// operations one after another; stage 0's scroll record is a copy of its
// own whose layer A script names every scroll event, one every few pixels
// as the riders walk on, the camera hold last, and the events that follow
// the hold at its distance. Every other stage is the campaign's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

constexpr uint8_t scene_o1_type = 0x6A;
constexpr uint16_t scene_o1_program_index = 220;
constexpr uint32_t scene_o1_records = 10;

// The object program's steps, by number: each a command at its 68000 address.
struct scene_o1_step {
    uint32_t command;
    const char* what;
};
extern const scene_o1_step scene_o1_steps[];
extern const size_t scene_o1_step_count;
// The step the hit reaction sends the program back to.
constexpr uint8_t scene_o1_hit_reaction_step = 8;

// The scroll events of layer A's script, in order (the event routines'
// addresses), the first at this distance and then every few pixels; the
// last ones at the hold's distance.
extern const uint32_t scene_o1_scroll_events[];
extern const size_t scene_o1_scroll_event_count;
constexpr uint16_t scene_o1_first_event_distance = 48;
constexpr uint16_t scene_o1_event_spacing = 6;

synthetic_program scene_o1_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_o1_pack(const char* path);
// The kept run: the campaign script's first frames.
constexpr size_t scene_o1_run_frames = 1000;
std::string scene_o1_script();

// The story's variant: the attract pack whose story scenes name the scene
// routines in their records (palettes, speeds, picture scripts whose
// entries call the colour-base routines, scene sprites, row scroll), so
// that the story's set-ups run them; the kept run is the attract with no
// coin, through the story.
struct scene_o1_scene_routine {
    uint8_t scene;
    uint32_t routine;
};
extern const scene_o1_scene_routine scene_o1_scene_routines[];
extern const size_t scene_o1_scene_routine_count;
synthetic_program scene_o1_story_program();
const char* write_scene_o1_story_pack(const char* path);
constexpr size_t scene_o1_story_run_frames = 3000;
std::string scene_o1_story_script();
