// PNG writing without a compressor: the rows go into one IDAT of stored
// DEFLATE blocks with real CRCs and Adler-32, so other tools read the files
// and every build writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

enum class png_write_result { written, no_memory, not_written };

// Writes the PNG of `rows` (each row a filter byte and its pixels' bytes,
// height rows in all) with the given bit depth and colour type, and a PLTE
// chunk of `palette` when palette_size is not 0.
png_write_result write_stored_png(const char* path, uint32_t width, uint32_t height, uint8_t depth,
                                  uint8_t colour_type, const uint8_t* palette, uint32_t palette_size,
                                  const uint8_t* rows, size_t rows_size);
