/*
 * Gives fuzz targets a scratch folder, and builds the small pack layout and forged assets folder
 * they read. The scratch folder is made on the first call and its path is kept for the whole
 * process, so later calls share it. File write errors abort, while the assets folder builder
 * returns its failure as text. That builder goes from loose ROM rows to a pack and then to a
 * folder, and the listing function picks out the resulting text files.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <algorithm>
#include <filesystem>

#include "assets/assets_pack.h"
#include "assets/folder/folder_build.h"
#include "assets/rom_set_import.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

namespace {

std::string* folder = nullptr;

void remove_fuzz_folder()
{
    if (folder)
        remove_folder(*folder);
}

const assets_region small_regions[] = {
    {"whole", 64, false, "a region of one image"},
    {"pieces", 32, true, "a region kept in pieces"},
};
// Pairs are start and length: 0 to 15 and 40 to 63 are covered, leaving 16 to 39 of the 64 bytes
// outside any span.
const assets_span whole_spans[] = {{0, 16}, {40, 24}};
const assets_span piece_spans[] = {{4, 10}};
const assets_layout_region small_layout[] = {{whole_spans, 2}, {piece_spans, 1}};

uint8_t small_image[64];
uint8_t small_presence[64];

} // namespace

const std::string& fuzz_folder()
{
    if (!folder) {
        // In memory where the system has it: the targets write a file an input.
        char shm[] = "/dev/shm/dustmoor-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        // mkdtemp returns null when it cannot create the folder, for example without /dev/shm, and
        // the ordinary test folder is used instead. The string is never deleted, so the exit
        // handler can still read it.
        folder = new std::string(made ? made : make_test_folder("fuzz"));
        std::atexit(remove_fuzz_folder);
    }
    return *folder;
}

void write_fuzz_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    // An empty input skips fwrite, so `data` may be null then, and still leaves an empty file.
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    // Buffered bytes may only reach the file here, so a full disk can first show up at the close.
    if (std::fclose(file) != 0)
        std::abort();
}

const assets_spec small_pack_spec = {{'D', 'M', 'F', 'Z'}, 2, small_regions, small_layout, nullptr, "the fuzz target"};

void small_pack_targets(assets_region_target targets[assets_max_regions])
{
    for (int region = 0; region < assets_max_regions; ++region)
        targets[region] = {};
    // As the game's program region, the region kept in pieces has no image.
    targets[0] = {small_image, small_presence};
}

const char* write_forged_assets_folder(const std::string& assets)
{
    std::string set = assets + ".set";
    std::string pack = assets + ".assets";
    if (run_shell("mkdir -p '" + set + "'") != 0)
        return "the ROM set's folder cannot be made";
    write_loose_rows(set);
    // Static because the caller receives this pointer; a later failure overwrites the text.
    static char message[512];
    if (!convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message))
        return message;
    remove_folder(set);
    // The folder writer is given no pack path, so the pack has to be read first.
    const char* failure = read_assets_pack(pack.c_str());
    if (!failure)
        failure = write_assets_folder(assets.c_str());
    std::remove(pack.c_str());
    return failure;
}

std::vector<std::string> folder_text_files(const std::string& assets)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets, error))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            std::string name = std::filesystem::relative(entry.path(), assets).string();
            // The program data's texts have a target of their own, which
            // serves them from memory: read from this folder, every input
            // would parse its megabytes of families again.
            if (name.rfind("data/", 0) != 0)
                names.push_back(name);
        }
    // Directory order is unspecified. Corpus seeds store an index into this list, so adding or
    // removing a text file can shift which file a seed selects.
    std::sort(names.begin(), names.end());
    return names;
}
