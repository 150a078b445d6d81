// libFuzzer target: the lines of gamecontrollerdb.txt in the data folder
// filtered by platform into SDL's mapping hint, with the environment's
// mappings beside them.
#include "runtime/src/host/start_up_steps.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        setenv("BRIMVAULT_DATA", fuzz_folder().c_str(), 1);
        setenv("SDL_GAMECONTROLLERCONFIG",
               "03000000de280000ff11000001000000,Pad,a:b0,b:b1,platform:Linux,\n"
               "# comment\r\n03000000de280000ff11000001000000,Pad,a:b0,platform:Windows,", 1);
        return fuzz_folder();
    }();
    write_fuzz_file(folder + "/gamecontrollerdb.txt", data, size);
    gather_gamepad_mappings();
    return 0;
}
