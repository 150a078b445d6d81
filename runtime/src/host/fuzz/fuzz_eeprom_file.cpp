// libFuzzer target: the EEPROM image file loaded at start, then saved again
// once the image changes.
#include "runtime/src/host/eeprom_file.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_folder() + "/dustmoor.nv";
    write_fuzz_file(path, data, size);
    load_eeprom_file(path.c_str());
    board.eeprom_image[0] ^= 0xFF;
    save_eeprom_file();
    return 0;
}
