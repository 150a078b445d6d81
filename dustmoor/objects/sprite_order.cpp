/*
 * Resets the sprites' draw order to slot order, or asks for a sort with two bus words written in
 * sequence.
 */
#include "dustmoor/objects/sprite_order.h"

#include <cstdint>

#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

void number_sprite_slots()
{
    for (uint32_t slot = 0; slot < 128; ++slot)
        write_sprite_byte(0x180000 + 0x80 * slot + 0x01, uint8_t(slot));
}

void trigger_sprite_priority_sort()
{
    bus_write_word(0x1C0800, 0xC601, lane_both);
    bus_write_word(0x1C0802, 0x2FDE, lane_both);
}
