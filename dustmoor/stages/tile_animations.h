// Tile animations of the stages: metatiles copied into the tilemap on a
// script's timing, up to 80 at once; and the start of a picture script.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// A slot: +0 flags (0x10 backwards), +1 delay (0 free), +2 next entry,
// +6 destination, +10 metatile base. The destination and the base are kept
// apart so that every frame draws where the first one did.
constexpr uint32_t slot_flags = 0, slot_delay = 1, slot_next = 2, slot_destination = 6, slot_base = 10;

void start_tile_animations(uint32_t table);
void step_tile_animations();
void step_picture_script(uint32_t script);
