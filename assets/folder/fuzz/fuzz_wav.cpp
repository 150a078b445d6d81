// libFuzzer target: the WAV reader on any bytes.
#include "assets/folder/samples.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* levels = nullptr;
    size_t count = 0;
    parse_wav_levels(data, size, "fuzz", &levels, &count);
    std::free(levels);
    return 0;
}
