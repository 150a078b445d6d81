// libFuzzer target: the assets pack loader on any bytes, with a small layout
// of two regions (one an image, one kept in pieces).
#include "assets/assets_pack.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    assets_region_target targets[assets_max_regions];
    small_pack_targets(targets);
    load_pack_image(small_pack_spec, data, size, targets);
    return 0;
}
