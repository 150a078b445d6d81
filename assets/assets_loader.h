// The assets loader: the regions of the board's assets (the 68000 program's
// data, the Z80 program's data, tiles, sprites, samples, the factory EEPROM),
// what a load added to each, and the lookups the rest of the system makes.
#pragma once

#include <cstddef>
#include <cstdint>

struct assets_region {
    const char* name;
    uint64_t size;
    bool kept_in_pieces;
    const char* description;
};

struct assets_span {
    uint32_t start;
    uint32_t length;
};

// The layout of the assets a build carries: the spans of each region that a
// pack holds (written by the layout tool from a finished load).
struct assets_layout_region {
    const assets_span* spans;
    uint32_t span_count;
};

// Continues the pack's layout version (a 32-bit FNV-1a hash) over what else
// ties a pack to the build, and returns the hash.
using assets_version_hook = uint32_t (*)(uint32_t hash);

constexpr int assets_max_regions = 16;

struct assets_spec {
    char tag[4];
    int region_count;
    const assets_region* regions;
    const assets_layout_region* layout; // one per region (region_count of them), or none
    assets_version_hook version;        // or none
    const char* layout_tool;
};

enum assets_region_index {
    region_program = 0,
    region_sound = 1,
    region_tiles = 2,
    region_sprites = 3,
    region_samples = 4,
    region_eeprom = 5,
};

// The regions table of this game.
extern const assets_spec assets_pack_spec;

// One {image, presence map} pair per region; either may be absent.
struct assets_region_target {
    uint8_t* image;
    uint8_t* presence;
};

// The five region images (program has none) and no presence maps, as loads
// from a pack or a folder pass them.
void board_region_targets(assets_region_target targets[assets_max_regions]);

// The loader's operations. Each failure writes the message buffer and returns it.
// A load begins with the region images and presence maps cleared; when the
// caller will add every span of `filled` (one layout per region), only the
// bytes outside those spans are cleared, as the pieces write the rest.
const char* begin_assets_load(const assets_spec& spec, const assets_region_target* targets,
                              const assets_layout_region* filled = nullptr);
bool add_region_piece(int region, uint32_t start, const uint8_t* bytes, uint32_t length);
bool add_region_runs(int region, const uint8_t* bytes, const uint8_t* presence);
const char* finish_assets_load();
uint32_t region_spans(int region, const assets_span** spans);
uint8_t* find_region_byte(int region, uint32_t address, uint32_t* bytes_left);
const char* assets_message();
// Changes whenever the regions' pieces do (a load begun, a piece added, a
// load finished): pointers into the pieces hold while it stays the same.
uint32_t assets_load_serial();

// What the rest of the system calls.
uint32_t count_program_spans();
uint8_t* find_program_byte(uint32_t address);
uint32_t get_region_spans(int region, const assets_span** spans);
