// libFuzzer target: the PNG reader on any bytes.
#include "assets/folder/png_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    png_picture picture;
    if (!decode_png_indexes(data, size, &picture))
        free_png_indexes(&picture);
    return 0;
}
