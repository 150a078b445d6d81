// The program data of a whole attract sequence (the boot fixture's data, the
// credit screen, the story, the title, a demo on a small stage, the
// high-score table and the logo screen), and an assets pack made from it,
// for long runs of the real programs.
#pragma once

#include "tests/support/board_fixture.h"
#include "tests/support/font_texts.h"

#include <cstddef>
#include <cstdint>

synthetic_program attract_program();

// A palette fade at `at`: one entry of four frames onto palette 0 of the
// first bank.
void put_fade(synthetic_program& program, uint32_t at);

// Scene `scene` of the story and the ending: its palette set (the story's
// one) and its record, which draws the story's piece.
void put_story_scene(synthetic_program& program, uint32_t scene);

// Entry `entry` of the stage texts that job 15 prints: a text record at `at`.
void put_stage_text(synthetic_program& program, uint32_t entry, uint32_t at, uint32_t cell, uint8_t colour,
                    const char* text);

// The stage-start text that a game (not the demo) prints, big text 3: "GO"
// in the middle of the picture, its record at `at`. Without it the text job
// takes its tile address from the program's first bytes.
void put_play_text(synthetic_program& program, uint32_t at);

// The pack's graphics: framed tiles and solid sprite squares.
void paint_attract_graphics(uint8_t* const* images);

// Writes the pack of attract_program() with the boot fixture's factory
// EEPROM; returns the failure's text, or none.
const char* write_attract_pack(const char* path);

// The scripts the real programs run on the pack. With coins: the story, the
// title and the start of the first demo without credits; a coin in the
// demo's play brings the credit screen, a second one draws it again, the
// story follows and a coin ends it, then the credit screen once more.
extern const char attract_coin_script[];
constexpr size_t attract_coin_script_frames = 5000;
// Without coins: the story, the title and the first demo's stage title.
extern const char attract_plain_script[];
constexpr size_t attract_plain_script_frames = 3200;
