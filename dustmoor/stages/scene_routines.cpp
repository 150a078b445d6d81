#include "dustmoor/stages/scene_routines.h"

#include <cstdint>

#include "runtime/src/bus.h"

void clear_tilemap_columns_600004()
{
    for (uint32_t row = 0; row < 32; ++row) {
        uint32_t line = 0x600000 + 0x80 * row;
        for (uint32_t column = 0; column < 64; ++column) {
            if (column >= 14 && column < 50)
                continue;
            bus_write_word(line + 2 * column, 0x0000, lane_high);
            bus_write_word(line + 2 * column, 0x0090, lane_low);
        }
    }
}

void run_stage_end_steps() {} // not built yet
