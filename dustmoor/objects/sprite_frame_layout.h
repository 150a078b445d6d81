// The sprite frame layout: a record's frame number turned into its sprite
// words, sub-frame, zoom, offsets and collision box.
#pragma once

#include <cstdint>

// The table of angle steps by sub-frame count: byte 0 the angle offset, byte
// 1 the shift (its low 6 bits).
constexpr uint32_t frame_angle_steps_013460 = 0x013460;

// Lays the record's current frame out from the head's frame table (the
// second one while the record's stream_flags bit 4 is set).
void lay_out_part_frame(uint32_t head, uint32_t record);
