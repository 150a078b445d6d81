// Synthetic chip states for the renderer's tests, the PNG tool and the
// benchmark: helpers that write tile RAM, sprite entries, palette RAM, the
// chips' registers and the tile and sprite ROM images, and the table of
// fixture cases with the pixels each one must show.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace video_fixtures {

// ---- Colours ----

// The fixtures' palette: entry e = colour x 16 + pen has red from the pen,
// green from the colour's low 3 bits and blue from its high 4, so every entry
// 0-2047 has its own colour.
uint16_t palette_word(int entry);
// The pixel of a palette word with each 8-bit channel multiplied in single
// precision, truncated and clamped (the colour conversion).
uint32_t rgb_of_word(uint16_t word, float multiplier);
// The pixel of a colour entry: normal (0-2047), shadowed (2048-4095) or
// highlighted (4096-6143), undimmed.
uint32_t entry_rgb(int entry);
// The dimming factor for a level 0-15.
float dimming_factor(int level);

// ---- Chip state ----

// Clears tile RAM, palette RAM, the sprite buffer, the chips' registers and
// both ROM images; then the fixtures' palette, no dimming (priority register
// 5 = 0x3E) and shadow mode (port bit 4 set).
void clear_chip_state();
void load_palette();

// Tile ROM: an 8 x 8 tile from a pen function of (x, y).
void write_layer_tile(uint32_t code, const std::function<int(int, int)>& pen);
// Sprite ROM: a 16 x 16 tile (code 0-16383) from a pen function.
void write_sprite_tile(uint32_t code, const std::function<int(int, int)>& pen);

// Layer cells (layer 0-2, column 0-63, row 0-31).
void set_cell(int layer, int column, int row, uint8_t attribute, uint8_t code);
void fill_cells(int layer, int column0, int column1, int row0, int row1, uint8_t attribute, uint8_t code);
// Scroll data of layers 1 and 2.
void set_scroll_word(int layer, int m, uint16_t value);
void set_column_byte(int layer, int k, uint8_t value);
void set_vertical_scroll(int layer, uint8_t value); // the byte at b + 0x180C
void set_scroll_mode(int layer, int mode);          // 0-7
void set_flip_byte(uint8_t value);
void set_control_byte(uint8_t value);
void set_bank_bytes(uint8_t bank_01, uint8_t bank_23);

// Tiles of the fixtures' tile ROM.
constexpr uint8_t tile_solid = 0x00;      // + pen 1-15: solid tiles (0 is blank)
constexpr uint8_t tile_x_gradient = 0x20; // pen 1 + x (also at 0x220)
constexpr uint8_t tile_y_gradient = 0x21; // pen 1 + y (also at 0x221)
constexpr uint8_t tile_checker = 0x22;    // pen 3 where x + y is odd, else transparent
void write_standard_tiles();

// Maps that tell a tilemap coordinate: the x map shows tilemap pixel X as
// colour (X >> 3) & 7 and pen 1 + (X & 7); the y map the same for Y.
void fill_x_map(int layer);
void fill_y_map(int layer);
uint32_t x_map_rgb(int colour_base, int x);
uint32_t y_map_rgb(int colour_base, int y);

// Sprite entries (0-127) of the sprite buffer.
struct sprite_spec {
    int centre_x = 0, centre_y = 0; // screen coordinates of the sprite's centre
    int width = 1, height = 1;      // in tiles: 1, 2, 4 or 8
    int order = 1;
    uint16_t code = 0;
    int colour = 0;        // 0-31
    int priority_class = 0; // 0-3
    bool flip_x = false, flip_y = false, mirror_x = false, mirror_y = false, shadow = false;
    uint16_t zoom_y = 64, zoom_x = 64;
    bool same_zoom = true; // word 0 bit 14
};
void set_sprite(int entry, const sprite_spec& spec);
// The words of a sprite entry for a spec (x offset 0, y offset 0, no screen flip).
void sprite_words(const sprite_spec& spec, uint16_t words[8]);
// The fixtures' sprite tiles: tile t (0-63) has pen 14 in its left column, 13 in
// its top row and sprite_tile_pen(t) elsewhere; 0x40 is solid 15, 0x41-0x48 solid 6.
int sprite_tile_pen(int t);
void write_standard_sprite_tiles();

// ---- Scenes of the benchmark ----

// A typical frame: the board's 288 columns, layer 0 sparse text, layer 1 a
// full playfield scrolled per line, layer 2 a full background; 48 sprites, a
// third zoomed, a few shadows; each step moves the scroll, rewrites one column
// of layer 1, changes 16 colours and sways the sprites. Tile and sprite ROMs
// are noise from a fixed seed.
void set_up_typical_scene();
void step_typical_scene(int frame);
// The worst case: the 512-column wide picture (margins 112 and 112, the
// narrow layer shifted by -50 over 40 lines); each step rewrites every cell of
// the three layers, gives layers 1 and 2 new per-line and per-column scroll
// values (mode 7), changes the whole palette and the dimming level; 128
// sprites of 4 x 4 tiles zoomed to 95 x 95 pixels, some flipped, mirrored or
// shadowed, sway around their places.
void set_up_worst_scene();
void step_worst_scene(int frame);
// The worst scene's margins and narrow shift (again after a renderer reset).
void set_worst_scene_picture();

// ---- The fixture table ----

struct pixel_expectation {
    int x, y;     // in the picture checked: the 288 x 224 frame or the wide picture
    uint32_t rgb; // 0x00RRGGBB
};

using pixel_list = std::function<std::vector<pixel_expectation>()>;

struct video_fixture {
    std::string name;
    std::string story;
    std::function<void()> setup; // after clear_chip_state and reset_renderer
    pixel_list frame_pixels;     // expectations of the 288 x 224 frame
    pixel_list wide_pixels;      // expectations of the wide picture
    int wide_width = 288;        // what get_wide_picture reports
    uint64_t hash = 0;           // picture_hash of the frame; 0 = not checked

    video_fixture(std::string name_, std::string story_, std::function<void()> setup_,
                  pixel_list frame_pixels_ = nullptr, pixel_list wide_pixels_ = nullptr, int wide_width_ = 288)
        : name(std::move(name_)), story(std::move(story_)), setup(std::move(setup_)),
          frame_pixels(std::move(frame_pixels_)), wide_pixels(std::move(wide_pixels_)), wide_width(wide_width_)
    {
    }
};

const std::vector<video_fixture>& fixture_table();
// How GoogleTest prints a fixture: its name.
void PrintTo(const video_fixture& fixture, std::ostream* out);
const video_fixture* find_fixture(const std::string& name);

// Clears the chips, resets the renderer, runs the fixture's setup and the two
// video steps, rendering into frame (288 x 224).
void render_fixture(const video_fixture& fixture, uint32_t* frame);

} // namespace video_fixtures
