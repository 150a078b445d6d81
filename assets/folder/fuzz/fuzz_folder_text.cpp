// libFuzzer target: the text files of an assets folder. The folder is the
// forged ROM set's, written once; the input's first byte chooses one of its
// text files (its list is folder_text_files()), the rest replaces that file,
// and the loader that reads it runs on the folder: the EEPROM text, the
// sample list, the tile and sprite lists, the sound data's layout, sections
// and song list. (The program data's layout and sections are fuzz_program_data's.)
#include "assets/folder/eeprom_text.h"
#include "assets/folder/samples.h"
#include "assets/folder/sheets.h"
#include "assets/folder/sound_data.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct text_file {
    std::string name;
    std::vector<uint8_t> bytes; // as written
};

std::string folder;
std::vector<text_file> files;
uint8_t image[0x200000];
uint8_t presence[0x200000];

bool starts_with(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

void load_for(const std::string& name, const uint8_t* data, size_t size)
{
    if (name == "eeprom.txt") {
        // The same parser as load_eeprom_text, on the text in memory.
        std::vector<char> text(data, data + size);
        text.push_back(0);
        parse_eeprom_text(text.data(), size, image);
    } else if (starts_with(name, "sounds/")) {
        load_samples(folder.c_str(), image, presence);
    } else if (starts_with(name, "tiles/")) {
        load_sheet_list(folder.c_str(), tile_sheets, image, presence);
    } else if (starts_with(name, "sprites/")) {
        load_sheet_list(folder.c_str(), sprite_sheets, image, presence);
    } else if (starts_with(name, "sound_data/")) {
        load_sound_data(folder.c_str(), image, presence);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = fuzz_folder() + "/assets";
    if (const char* failure = write_forged_assets_folder(folder)) {
        std::fprintf(stderr, "the assets folder cannot be written: %s\n", failure);
        std::abort();
    }
    for (const std::string& name : folder_text_files(folder))
        files.push_back({name, read_file(folder + "/" + name)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || files.empty())
        return 0;
    const text_file& file = files[data[0] % files.size()];
    std::string path = folder + "/" + file.name;
    write_fuzz_file(path, data + 1, size - 1);
    load_for(file.name, data + 1, size - 1);
    write_fuzz_file(path, file.bytes.data(), file.bytes.size());
    return 0;
}
