// The low-hit-points blink test of the hit flash.
#pragma once

#include <cstdint>

// Whether the head shows the blink colour this frame: the pattern of its
// hit-point level (eighths of the initial hit points) at the frame's bit.
// While the test runs it keeps the flash countdown at 1.
bool damage_flash_due(uint32_t head);
