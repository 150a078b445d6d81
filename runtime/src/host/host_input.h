// The host's events and the players' inputs. For now the event pump ends the
// program on SDL's quit event and the players have no controls: the inputs
// read released (the controls, their file and the hot keys come with the
// window's own controls).
#pragma once

#include <cstdint>

// Empties SDL's event queue; a quit event ends the program (switches to the
// main task, so this may not return to its caller's frame).
void pump_events();

// The four players' active-high input bytes and the mask of START presses.
void sample_player_inputs(uint8_t inputs[4], uint8_t* start_presses);
// The arcade edition's sampler, which writes the board's ports itself.
void sample_arcade_inputs();

// The controls file and the restore of a player's default bindings.
void read_controls_file(const char* path);
void restore_default_controls(int player);
