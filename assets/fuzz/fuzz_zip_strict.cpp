// libFuzzer target: a file given as the ROM set is read as a zip archive,
// strictly (the central directory, the local headers, inflate and the CRCs).
#include "assets/rom_set.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_folder() + "/set.zip";
    write_fuzz_file(path, data, size);
    read_rom_set(path.c_str());
    return 0;
}
