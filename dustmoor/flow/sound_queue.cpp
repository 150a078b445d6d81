// The sound ring: 128 code bytes in work RAM, written by the game and sent
// one a frame by the vertical-blank handler. It has no full test: the 129th
// code between two sends overwrites unsent ones, as on the board.
#include "dustmoor/flow/sound_queue.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

uint32_t next_sound_slot(uint32_t slot) { return slot + 1 > sound_ring_last ? sound_ring_start : slot + 1; }

void store_sound_code(uint8_t code)
{
    uint32_t slot = read_work_long(sound_ring_write);
    write_work_byte(slot, code);
    write_work_long(sound_ring_write, next_sound_slot(slot));
}

} // namespace

void queue_sound_code(uint8_t code)
{
    if (read_work_byte(game_mode) == 3 || read_work_byte(game_in_progress) != 0) {
        store_sound_code(code);
        return;
    }
    if (code < 0x80 && read_work_byte(demo_sound_enabled) != 0)
        store_sound_code(code);
}

void push_sound_code(uint8_t code) { store_sound_code(code); }

void queue_demo_sound_code(uint8_t code)
{
    if (read_work_byte(demo_sound_enabled) != 0)
        store_sound_code(code);
}

void send_sound_code()
{
    uint32_t slot = read_work_long(sound_ring_read);
    if (slot == read_work_long(sound_ring_write))
        return;
    uint8_t code = read_work_byte(slot);
    write_work_long(sound_ring_read, next_sound_slot(slot));
    bus_write_byte(0x5C0601, code);
    bus_write_byte(0x5C0605, 0);
}
