// The contact byte that the hit reactions test for a hit of kind 4: bit 7
// the probe's contact, bits 0-6 bits 1-7 of the low byte that the probe
// leaves in its x-offset register (dx on a solid object, the probe point's
// x - 96 on the map). A low byte of 0 or 1 leaves the contact alone to
// decide; any other makes the byte non-zero with or without contact.
#pragma once

#include <cstdint>

#include "dustmoor/objects/object_terrain.h"

inline uint8_t kind_4_contact_byte(const object_probe_result& probe)
{
    return uint8_t((probe.contact ? 0x80 : 0) | (probe.x_offset_low >> 1));
}
