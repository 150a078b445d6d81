// The low-hit-points blink test of the hit flash, and which records take the
// flash colour.
#pragma once

#include <cstdint>

// Whether the head shows the blink colour this frame: the pattern of its
// hit-point level (eighths of the initial hit points) at the frame's bit.
// While the test runs it keeps the flash countdown at 1.
bool damage_flash_due(uint32_t head);
// Whether the record takes the hit flash's colour: neither +0x61 bit 4 (no
// hit flash) nor +0x03 bit 7 (blinking) is set.
bool takes_hit_flash(uint32_t record);
