// The renderer's own state and its inner steps.
//
// The entry points the rest of the system calls are in renderer.h; this header
// is for the renderer's sources and for the tests that look at its state.
// Everything is process-wide and static: nothing is allocated per frame.
#pragma once

#include <cstdint>

#include "runtime/src/board.h"
#include "runtime/src/video/renderer.h"

namespace video {

// ---- Frame buffers ----

// 240 lines of 832 entries; screen column x is entry x + 224 (columns -224 to
// 607); lines 16 to 239 are drawn.
constexpr int buffer_lines = 240;
constexpr int buffer_width = 832;
constexpr int buffer_origin = 224;
constexpr int first_line = 16;
constexpr int last_line = 239;
// The board's own 288 columns.
constexpr int board_left = 16;
constexpr int board_right = 303;

// Colour entries: 0-2047 normal, 2048-4095 shadowed, 4096-6143 highlighted.
constexpr int colour_entries = 2048;
constexpr int colour_table_size = 3 * colour_entries;

struct clip_rect {
    int left, right, top, bottom; // inclusive, screen coordinates
};

// ---- Tilemap layers ----

constexpr int layer_count = 3;
constexpr int layer_cells = 2048; // 64 columns x 32 rows

// Offsets of the chip's registers in the tile store (upper lane).
constexpr uint32_t control_offset = 0x1C00;     // 68000 0x603800, bit 6 used
constexpr uint32_t scroll_mode_offset = 0x1C80; // 0x603900
constexpr uint32_t bank_01_offset = 0x1D80;     // 0x603B00
constexpr uint32_t flip_offset = 0x1E80;        // 0x603D00
constexpr uint32_t bank_23_offset = 0x1F00;     // 0x603E00

struct decoded_cell {
    uint16_t code;   // 15-bit tile code
    uint8_t colour;  // 7-bit colour
    uint8_t vflip;   // the cell's rows are flipped
};

struct layer_record {
    int x_base; // -96 for layer 0, -90 for layers 1 and 2
    int h_count; // 1 to 256
    int v_count; // 1 to 64
    uint16_t h_values[256];
    uint8_t v_values[64];
    bool screen_flip;
    bool all_dirty;
    uint8_t dirty[layer_cells];
    decoded_cell cells[layer_cells];
    // The whole tilemap as colour entries (colour x 16 + pen), map pixel x of
    // map line v at [v][x], written when its cell is decoded: a line of the
    // layer is then a run of map entries, not a tile row's pens per cell.
    alignas(16) uint16_t map_entries[256][512];
    // Bit r of cell c: the cell's map line r (after its flip) has an opaque pen.
    uint8_t opaque_rows[layer_cells];
    // Bit m of map line v: cell column m has an opaque pen on that line (the
    // opaque rows of the cells on the line, gathered once a row of cells changed).
    uint64_t opaque_line_cells[256];
    int opaque_cells; // cells with at least one opaque row: none, and the layer draws nothing
};

// ---- Sprites ----

constexpr int sprite_count = 128;

// What the pixel rule needs of one sprite.
struct sprite_pen_rule {
    uint32_t layer_mask; // bit (priority byte & 31) set = hidden; bit 31 always set
    uint16_t colour16;   // colour x 16
    uint16_t shading;    // the shading offset, 2048 or 4096
    uint8_t shadow_bits; // 0xC0 in highlight mode, 0x80 otherwise
    bool shadow;         // pen 15 shades instead of drawing
};

// ---- The whole state ----

struct renderer_state {
    // The shadow of the chip's store and the register copies.
    uint8_t tile_shadow[tile_ram_store_size];
    uint8_t control;
    uint8_t scroll_mode;
    uint8_t flip;
    uint8_t bank[4];
    int layer_colour_base[layer_count];
    layer_record layers[layer_count];

    // The frame buffers and the frame's clip.
    uint16_t colour[buffer_lines][buffer_width];
    uint8_t priority[buffer_lines][buffer_width];
    clip_rect clip;

    // Colours.
    uint32_t colour_table[colour_table_size];
    uint16_t palette_copy[colour_entries];
    float bank_factor[8];
    bool colour_table_converted;

    // Set from the priority mixer each frame.
    int sprite_colour_base;
    int layer_priority[layer_count]; // the layers' priority values
    int layer_order[layer_count];    // back, middle, front layer numbers
    int sorted_priority[layer_count]; // front, middle, back values
    uint16_t background_entry;
    int shading_offset;

    // Sprites: order table slot -> entry (-1 empty). The priority bytes hold
    // the layers' bits 0-7, 31 where a sprite pen closed the position, and
    // bits 6-7 added by a shadow (the sprite kernels rely on this).
    int sprite_order[sprite_count];

    // The output kept from frame to frame (keep_frame_output).
    bool table_changed; // a colour was converted this frame
    const uint32_t* last_output; // the frame written last, null since the reset
    int last_output_left, last_output_width;
    uint64_t output_changes;
    uint64_t line_changes[frame_height]; // output_changes after the frame that last wrote each line
    uint16_t output_entries[frame_height][buffer_width]; // what each line was last written from

    // The wide picture.
    int left_margin, right_margin;        // as set_picture_margins left them
    int requested_shift, requested_lines; // as set_narrow_layer_shift left them
    int narrow_shift, narrow_lines;       // in force for the frame
    uint32_t wide_pixels[frame_height * wide_picture_stride];
    int wide_width; // the clip width of the last frame
    int wide_left;  // the left margin it was rendered with
};

extern renderer_state state;
extern bool output_kept;
extern uint32_t* (*line_target)(int line); // set_rendered_line_target's

// ---- Steps of the tilemap layers ----

// Takes the store's changes into the shadow and marks what must be decoded.
void sync_tile_shadow();
// Decodes the layer's dirty cells (all of them when it is all-dirty).
void decode_layer_cells(int layer);
// Takes the scroll values of layers 1 and 2 from the shadow.
void capture_scroll_tables();
// Fills the frame buffers under the frame's clip with the background entry
// (priority 0) and the three layers in the mixer's order, back to front: an
// opaque pixel of the back, middle or front layer replaces the colour entry
// and ORs 1, 2 or 4 into the priority byte. Layer 0 covers only the board's
// columns, its top lines (narrow_lines) moved by the narrow shift.
void draw_layers();
// Marks every cell of the three layers for decoding.
void mark_all_layers_dirty();

// ---- Steps of the sprites ----

void draw_sprites(bool highlight);
// The order table of the sprite buffer, as draw_sprites builds it.
void sort_sprites();
bool sprite_spans_picture(int entry);
// The pixel rule at one buffer position.
inline void plot_sprite_pixel(uint16_t* colour, uint8_t* priority, unsigned pen, const sprite_pen_rule& rule)
{
    unsigned d = *priority;
    if (pen == 15 && rule.shadow) {
        if (d >= 128 || ((rule.layer_mask >> (d & 31)) & 1))
            return;
        if (*colour < colour_entries)
            *colour = static_cast<uint16_t>(*colour + rule.shading);
        *priority = static_cast<uint8_t>(d | rule.shadow_bits);
        return;
    }
    if (!((rule.layer_mask >> (d & 31)) & 1)) {
        unsigned entry = rule.colour16 + pen;
        if (d >= 192 && entry < colour_entries)
            entry += rule.shading;
        *colour = static_cast<uint16_t>(entry);
    }
    *priority = 31;
}
// One 16 x 16 tile at (x, y) unzoomed, clipped.
void draw_sprite_tile(uint32_t code, int x, int y, bool hflip, bool vflip, const clip_rect& clip,
                      const sprite_pen_rule& rule);
// One tile stretched to width x height pixels at (x, y), clipped.
void draw_zoomed_sprite_tile(uint32_t code, int x, int y, int width, int height, bool hflip, bool vflip,
                             const clip_rect& clip, const sprite_pen_rule& rule);
// Whether draw_sprites may draw whole sprite lines with SSSE3 where the
// processor has it (true), else tile by tile with the two drawers above; tests
// clear it to check that both give the same pictures.
extern bool allow_ssse3;
// Whether the layers may be merged and the output's colours looked up with
// AVX2 where the processor has it; tests clear it as they clear allow_ssse3.
extern bool allow_avx2;
// The sprite step of a zoom word: 0x10000 is 16 pixels a tile.
inline int sprite_zoom_step(uint32_t zoom)
{
    return zoom == 0 ? 0x800000 : static_cast<int>((zoom / 2 + 0x400000) / zoom);
}

// ---- Steps of the frame composition and colours ----

void compute_bank_dimming(float factors[8]);
void convert_colour(int index, uint16_t word, float factor);

} // namespace video
