// The map's priority and collision level copied into an object's part chain,
// the normal priority, the scroll following of a part's sprite words and the
// restart of eleven records' streams.
//
// The part chain is the head and the records after it, 0x80 apart, +0x21 of
// the head records in all. (dx, dy) are the probe offsets, as for every
// terrain probe.
#pragma once

#include <cstdint>

// What the draw-bits steps hand back in the caller's offset registers.
struct draw_bits_offsets {
    uint16_t dx; // 0xFFFF
    uint16_t dy; // the last sprite-order group written
};

// Bit 8 of the map's result word under the point into bits 5-6 of +0x19 of
// every part with +0x02 bit 2: 0x40 behind the map, else 0x20. Gives the
// caller's new dx word, 0xFFFF.
uint16_t set_parts_priority_from_map(uint32_t object, int16_t dx, int16_t dy);
// The handlers' entry of the same.
uint16_t set_parts_priority_entry(int16_t dx, int16_t dy, uint32_t object);
// The priority as above, and in every part the collision level (bit 11 of
// the map's word) and the sprite-order group.
draw_bits_offsets set_parts_draw_bits_from_map(uint32_t object, int16_t dx, int16_t dy);
draw_bits_offsets set_parts_draw_bits_entry(int16_t dx, int16_t dy, uint32_t object);
// The normal priority (0x20) in every part with +0x02 bit 2.
void set_parts_priority_normal(uint32_t object);
// b's sprite words follow the scroll of a's layer (+0x02 bit 5). Gives the
// x delta subtracted, negated.
uint16_t follow_scroll_sprite_words(uint32_t a, uint32_t b);
// The sprite words of the part at +0x100 follow the scroll, unless it is dying.
void part2_follow_scroll(uint32_t object);
// Bit 2 of +0x16 cleared in the object and the ten records after it.
void resume_streams_of_11_records(uint32_t object);
