#include "runtime/src/host/host_input.h"

#include <SDL.h>

#include "runtime/src/board.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/m68k_runtime.h"

void pump_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // The events left in the queue stay there.
            switch_to_main_fiber();
            return;
        }
    }
}

void sample_player_inputs(uint8_t inputs[4], uint8_t* start_presses)
{
    for (int player = 0; player < 4; ++player)
        inputs[player] = 0;
    *start_presses = 0;
}

void sample_arcade_inputs()
{
    for (int port = 0; port < 5; ++port)
        board.input_ports[port] = 0xFF;
    board.input_ports[5] = host_options.service ? 0 : 1;
}

// The default bindings stay in force; nothing is read or written yet.
void read_controls_file(const char*) {}

void restore_default_controls(int) {}
