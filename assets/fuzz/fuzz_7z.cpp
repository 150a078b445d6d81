// libFuzzer target: a 7z archive given as the ROM set: the system's own checks
// of its frame, then the extraction of its files into a folder and their
// removal.
#include "assets/rom_set_7z.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string archive = fuzz_folder() + "/set.7z";
    static const std::string folder = fuzz_folder() + "/extracted/";
    write_fuzz_file(archive, data, size);
    static extraction_record record;
    if (!extract_7z_archive(archive.c_str(), folder.c_str(), record))
        remove_extracted_files(record);
    return 0;
}
