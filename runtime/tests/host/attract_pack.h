// The program data of a whole attract sequence (the boot fixture's data, the
// credit screen, the story, the title, a demo on a small stage, the
// high-score table and the logo screen), and an assets pack made from it,
// for long runs of the real programs.
#pragma once

#include "tests/support/board_fixture.h"

synthetic_program attract_program();

// Writes the pack of attract_program() with the boot fixture's factory
// EEPROM; returns the failure's text, or none.
const char* write_attract_pack(const char* path);
