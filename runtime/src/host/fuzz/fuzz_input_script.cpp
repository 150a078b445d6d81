// libFuzzer target: the input script reader.
#include "runtime/src/host/input_script.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_folder() + "/input.script";
    write_fuzz_file(path, data, size);
    char message[512];
    // Only a script the reader accepts reaches script_end_frame and free_script, so an accepted
    // input also exercises the code that works on the parsed result and releases it.
    if (input_script* script = read_script(path.c_str(), message, sizeof message)) {
        script_end_frame(script);
        free_script(script);
    }
    return 0;
}
