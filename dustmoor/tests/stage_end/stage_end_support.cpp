/*
 * Reads one priority register straight from the board and writes short panel lists into program
 * memory.
 */
#include "dustmoor/tests/stage_end/stage_end_support.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "runtime/src/board.h"

// Halving the byte address gives a word index, here register 6.
uint8_t priority_70c() { return board.priority_registers[(0x5C070C >> 1) & 15]; }

void put_panel_lists(synthetic_program& program)
{
    for (uint32_t list : {0x004A02u, 0x004A2Au, 0x004A52u, 0x004A7Au, 0x004ACAu})
        put_bytes(program, list, {0x00, 0xA0, 0x00, 0xFF});
}

