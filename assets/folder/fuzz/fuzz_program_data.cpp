// libFuzzer target: the program data's text reader. The input is the layout
// file, a 0 byte, then the text every family file is read as.
#include "assets/folder/program_data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const uint8_t* input;
size_t input_size;

file_read_result serve_from_input(const char* path, uint8_t** bytes, size_t* size)
{
    const void* zero = std::memchr(input, 0, input_size);
    size_t layout_size = zero ? size_t(static_cast<const uint8_t*>(zero) - input) : input_size;
    bool is_layout = std::strstr(path, "/data/layout.txt") != nullptr;
    const uint8_t* start = is_layout ? input : input + layout_size + (zero ? 1 : 0);
    size_t length = is_layout ? layout_size : input_size - size_t(start - input);
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(length + 1));
    if (!copy)
        return file_no_memory;
    std::memcpy(copy, start, length);
    copy[length] = 0;
    *bytes = copy;
    *size = length;
    return file_read_ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input = data;
    input_size = size;
    program_data_file_reader = serve_from_input;
    load_program_data("fuzz");
    free_program_data();
    return 0;
}
