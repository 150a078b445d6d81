// The map-patch scripts that redraw the tilemap under an object, and two
// object-program commands.
#pragma once

#include <cstdint>

// One step of a map-patch script; +0x40 becomes the address of the next step.
void step_map_patch_script(uint32_t head, uint32_t step);

// Object-program commands: (head, operand pointer).
void pick_speed_023dc0(uint32_t head, uint32_t operands);
void wait_for_type_state_0249c2(uint32_t head, uint32_t operands);
