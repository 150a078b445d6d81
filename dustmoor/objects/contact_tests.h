// Solid objects, contact and distance tests.
#pragma once

#include <cstdint>

// ORs `bit` into the low byte of the caller's mask when the player head is
// live (+0x02 not 0) and can be touched (+0x60 bit 7).
void mark_live_player(uint8_t bit, uint32_t head, uint32_t* mask);
