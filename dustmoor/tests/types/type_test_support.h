// Helpers of the type-frame tests: whole records compared byte by byte.
#pragma once

#include <array>
#include <cstdint>

#include "tests/support/type_frames.h"

using record_image = std::array<uint8_t, 128>;

inline record_image record_bytes(uint32_t record)
{
    record_image bytes{};
    for (uint32_t k = 0; k < 128; ++k)
        bytes[k] = record_byte(record, k);
    return bytes;
}

// The record's bytes without the type byte +0x20, for comparing an object
// with a twin of another type.
inline record_image record_bytes_but_type(uint32_t record)
{
    record_image bytes = record_bytes(record);
    bytes[0x20] = 0;
    return bytes;
}
