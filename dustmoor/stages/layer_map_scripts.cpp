// Layer map scripts. A script is a list of 24-byte records: a trigger
// position, then a map piece; a record fires when its layer has reached the
// trigger in the direction of the layer's speed, at most one a frame.
#include "dustmoor/stages/layer_map_scripts.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/text_printing.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

void draw_map_piece(uint32_t layer_end, uint32_t columns, uint32_t rows, uint16_t skip, uint32_t destination,
                    uint32_t metatile_base, uint32_t stream)
{
    if (columns == 0)
        columns = 256;
    if (rows == 0)
        rows = 256;
    for (uint32_t row = 0; row < rows; ++row) {
        uint32_t at = destination;
        for (uint32_t column = 0; column < columns; ++column) {
            uint32_t tiles = metatile_base + 32u * program_byte(stream++);
            for (uint32_t j = 0; j < 4; ++j)
                for (uint32_t k = 0; k < 8; ++k)
                    bus_write_byte(at + 128 * j + k, program_byte(tiles + 8 * j + k));
            at += 8;
        }
        stream += skip;
        destination += 512;
        if (destination >= layer_end)
            destination -= 0x1000;
    }
}

void step_layer_map_script(uint32_t position, uint32_t script_pointer, uint32_t speed)
{
    uint32_t record = read_work_long(script_pointer);
    uint32_t trigger = m68k_read_long(record);
    if (trigger == 0xFFFFFFFF)
        return;
    uint32_t at = read_work_long(position);
    bool backwards = int16_t(read_work_word(speed)) < 0;
    if (backwards ? at > trigger : at < trigger)
        return;
    write_work_long(script_pointer, record + 24);
    draw_map_piece(m68k_read_long(record + 8), program_byte(record + 16), program_byte(record + 17),
                   m68k_read_word(record + 18), m68k_read_long(record + 4), m68k_read_long(record + 12),
                   m68k_read_long(record + 20));
}

void run_layer_map_scripts()
{
    step_layer_map_script(layer_a_x, odometer_a, speed_a_x);
    step_layer_map_script(layer_b_x, odometer_b, speed_b_x);
}
