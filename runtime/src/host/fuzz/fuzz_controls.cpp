// libFuzzer target: the controls file (controls.ini) read into the bindings,
// then written back from them.
#include "runtime/src/host/host_input.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_folder() + "/controls.ini";
    write_fuzz_file(path, data, size);
    read_controls_file(path.c_str());
    write_controls_file();
    return 0;
}
