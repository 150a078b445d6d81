// The terrain probe: what lies in the background map at a point near an
// object, and the stage-6 zone test.
//
// The probe answers in one record, terrain_probe_result, which every caller
// (objects, riders, sequences, type routines) takes as it is:
//   contact      the attribute word has a bit of the asked class (8, 16, 32);
//   negative,    the condition codes the probe leaves (the overflow code is
//   zero         always clear), set as each case below says;
//   height       signed pixels: how far the point lies below the surface of
//                its cell (7 - p with contact, -p without, p being the
//                point's pixel row in its cell; refined on slopes);
//   point_x      the probe point's x (object x + x offset - 96);
//   surface      surface kind in bits 8-11, slope class in bits 0-2;
//   attribute    the attribute word with its low byte masked by the class
//                (rewritten by the height refinement);
//   slope_class  the attribute word's bits 0-2 (1 rising right, 2 rising left);
//   flags        the probe's own flag byte: the caller's byte >> 3 (so a
//                flagged probe has bit 4), the layer's mode bits in bits 1-2,
//                bit 7 layer B, bit 6 the map data were read, bit 5 the point
//                lies beyond the map's edge;
//   cell         on the window path the address of the cell's byte in
//                terrain_attributes, else 0.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"

struct terrain_probe_result {
    bool contact;
    bool negative;
    bool zero;
    int16_t height;
    int16_t point_x;
    uint16_t surface;
    uint16_t attribute;
    uint16_t slope_class;
    uint8_t flags;
    uint32_t cell;
};

// Caller's flag byte: bit 0 layer B, bit 7 the height refinement.
constexpr uint8_t probe_layer_b = 0x01;
constexpr uint8_t probe_flagged = 0x80;

// The flag byte for an object record: layer B when its +0x02 bit 5 (the
// second layer) is set, else 0.
inline uint8_t layer_flag(uint32_t record)
{
    return (object_byte(record, object_field::status) & 0x20) != 0 ? probe_layer_b : 0;
}

// The core: the point in probe terms (x already less 96; y grows upward).
terrain_probe_result probe_terrain(int16_t x, int16_t y, uint8_t flags, uint8_t mask);

// The entries: object record (sprite RAM), offsets and the caller's flags.
terrain_probe_result probe_terrain_flagged(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags,
                                           uint8_t mask);
terrain_probe_result probe_terrain_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags,
                                         uint8_t mask);
terrain_probe_result probe_terrain_8(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags);
terrain_probe_result probe_terrain_16(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags);
terrain_probe_result probe_terrain_32(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags);
terrain_probe_result probe_terrain_8_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags);
terrain_probe_result probe_terrain_16_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags);
terrain_probe_result probe_terrain_32_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags);

// The stage-6 zone test's answer: inside (carry), the result word (256 left
// of the zone's start, bit 2 inside), c (the x-offset cell), xA - 352 and the
// chosen limit.
struct stage6_area_result {
    bool inside;
    uint16_t result;
    int16_t c;
    int16_t layer_x;
    uint16_t limit;
};
stage6_area_result test_stage6_area(uint32_t record, uint8_t x_offset, int16_t y_offset);
