// libFuzzer target: a folder given as the ROM set, with two loose files of
// the set and a dustmoor.zip read leniently for the files still missing.
#include "assets/rom_set.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string set = fuzz_folder() + "/set";
        run_shell("mkdir -p '" + set + "'");
        write_loose_rows(set, 0x3);
        return set;
    }();
    write_fuzz_file(folder + "/dustmoor.zip", data, size);
    read_rom_set(folder.c_str());
    return 0;
}
