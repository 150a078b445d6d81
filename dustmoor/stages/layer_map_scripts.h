// Layer map scripts: fixed pieces of map drawn when a layer reaches given
// positions (title and story screens), and the piece drawer they share with
// the scene set-up.
#pragma once

#include <cstdint>

void run_layer_map_scripts();
void step_layer_map_script(uint32_t position, uint32_t script_pointer, uint32_t speed);
void draw_map_piece(uint32_t layer_end, uint32_t columns, uint32_t rows, uint16_t skip, uint32_t destination,
                    uint32_t metatile_base, uint32_t stream);
