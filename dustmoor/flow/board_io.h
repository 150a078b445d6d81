// Small accesses of the board's I/O space that many routines share.
#pragma once

#include <cstdint>

#include "runtime/src/bus.h"

// A read of the watchdog: the runtime counts these between frame ends.
inline void read_watchdog() { bus_read_word(0x1C0400, lane_both); }

// The status byte 0x1C0103: bit 7 test switch released, bit 3 beam in the
// picture, bit 2 blanking (always 0 on this board), bit 1 EEPROM ready, bit 0
// EEPROM data out.
inline uint8_t read_status_byte() { return bus_read_byte(0x1C0103); }

// Waits until the blanking bit of the status byte is clear.
inline void wait_blanking_clear()
{
    while (read_status_byte() & 0x04) {
    }
}

// The sprite chip's offset registers, upright or flipped.
inline void set_sprite_offsets_upright()
{
    bus_write_byte(0x5A0000, 0x03);
    bus_write_byte(0x5A0001, 0xA3);
    bus_write_byte(0x5A0004, 0x02);
    bus_write_byte(0x5A0005, 0xF9);
}
inline void set_sprite_offsets_flipped()
{
    bus_write_byte(0x5A0000, 0x00);
    bus_write_byte(0x5A0001, 0x5D);
    bus_write_byte(0x5A0004, 0x03);
    bus_write_byte(0x5A0005, 0xF9);
}
