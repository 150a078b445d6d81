// Raw DEFLATE (no zlib or gzip wrapper) into a buffer of the exact expected size.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the stream decodes without error and its final block ends with
// exactly output_size bytes written; false otherwise (the output then holds
// what was written so far). Bytes after the final block are ignored.
bool inflate_raw(const uint8_t* input, size_t input_size, uint8_t* output, size_t output_size);
