// libFuzzer target: the PNG reader on any bytes, with its checksums checked
// and then without them, so that changed bytes reach the decoder too.
#include "assets/folder/png_reader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool checked : {true, false}) {
        png_checksums_checked = checked;
        png_picture picture;
        if (!decode_png_indexes(data, size, &picture))
            free_png_indexes(&picture);
    }
    return 0;
}
