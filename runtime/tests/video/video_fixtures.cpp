// The renderer's fixture cases: small synthetic chip states and the pixels
// they must show. Each expectation is worked out from the chips' rules by hand
// (see the comments), not taken from the renderer; the hashes lock the whole
// picture of cases whose every pixel is not listed.
#include "runtime/tests/video/video_fixtures.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "runtime/src/board.h"
#include "runtime/src/video/renderer.h"

namespace video_fixtures {

// ---- Colours ----

uint16_t palette_word(int entry)
{
    // The low four bits of an entry are its pen and the next seven its colour. Pen sets red, and
    // colour is split between green and blue, so each of the 2048 entries gets a word of its own
    // and a wrong pen or colour shows up as a wrong pixel. Entry 37 is colour 2, pen 5: red 11,
    // green 11, blue 1, word 0x056B. Entries from 2048 on repeat the pattern.
    int pen = entry & 15, colour = (entry >> 4) & 127;
    int red = pen * 2 + 1, green = (colour & 7) * 4 + 3, blue = (colour >> 3) * 2 + 1;
    return static_cast<uint16_t>(red | green << 5 | blue << 10);
}

uint32_t rgb_of_word(uint16_t word, float multiplier)
{
    uint32_t pixel = 0;
    for (int shift : {0, 5, 10}) {
        // Five bits become eight by repeating the top three below them, so 31 gives 255 and 0
        // stays 0.
        unsigned c = (word >> shift) & 31;
        float value = static_cast<float>((c << 3) | (c >> 2)) * multiplier;
        // The product is cut off, not rounded, and then clamped: 255 at factor 0.65 is 165.75 and
        // gives 165, while 255 at 1.6666666 is about 425 and gives 255.
        int v = static_cast<int>(value);
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        // red in bits 0-4 of the word goes to bits 16-23 of the pixel
        pixel |= static_cast<uint32_t>(v) << (shift == 0 ? 16 : shift == 5 ? 8 : 0);
    }
    return pixel;
}

uint32_t entry_rgb(int entry)
{
    // Entries come in three ranges of 2048 over the same palette: as stored, shadowed (x 0.6) and
    // highlighted (x 1.6666666). Entry 37 + 2048 = 2085 is therefore entry 37's word at 0.6. The
    // shadow cases rely on this to name a shaded pixel by adding an offset.
    if (entry < 2048)
        return rgb_of_word(palette_word(entry), 1.0f);
    if (entry < 4096)
        return rgb_of_word(palette_word(entry - 2048), 1.0f * 0.6f);
    return rgb_of_word(palette_word(entry - 4096), 1.0f * 1.6666666f);
}

float dimming_factor(int level)
{
    // Each level takes away 0.05: level 7 gives 0.65 and level 15 gives 0.25. The constant is a
    // float widened to double, and the result is narrowed only at the end. Other precision could
    // change the factor's last bits, and the cut-off in rgb_of_word can turn that into a different
    // colour byte.
    return static_cast<float>(1.0 - static_cast<double>(level) * static_cast<double>(0.4f) * 0.125);
}

// ---- Chip state ----

void load_palette()
{
    // Palette words are stored high byte first, the opposite of the scroll words in
    // set_scroll_word.
    for (int i = 0; i < 2048; ++i) {
        uint16_t word = palette_word(i);
        board.palette_ram[2 * i] = static_cast<uint8_t>(word >> 8);
        board.palette_ram[2 * i + 1] = static_cast<uint8_t>(word);
    }
}

// Gives each fixture the same starting point. Zeroed sprite words have bit 15 clear, so all
// sprites are off, and zeroed cells show tile 0, which is blank. The tile ROMs are wiped as well,
// so a set-up has to write the tiles it uses. Picture margins and the narrow layer's shift are not
// set here.
void clear_chip_state()
{
    std::memset(board.tile_ram, 0, sizeof board.tile_ram);
    std::memset(board.palette_ram, 0, sizeof board.palette_ram);
    std::memset(board.sprite_buffer, 0, sizeof board.sprite_buffer);
    std::memset(board.vs7320_registers, 0, sizeof board.vs7320_registers);
    std::memset(board.priority_registers, 0, sizeof board.priority_registers);
    std::memset(tile_rom, 0, sizeof tile_rom);
    std::memset(sprite_rom, 0, sizeof sprite_rom);
    board.shadow_level = 0;
    board.video_bits_1c0200 = 0x10; // shadow mode, dimming level = shadow level
    board.priority_registers[5] = 0x3E; // no bank dimmed
    load_palette();
}

// A layer tile is 32 bytes: four for each line, one per bit plane, with the leftmost pixel in bit
// 7. Pen 5 at x = 0 sets 0x80 in the bytes of planes 0 and 2. Each byte is built up and then
// stored, so writing a tile again replaces it. Codes wrap at 0x8000.
void write_layer_tile(uint32_t code, const std::function<int(int, int)>& pen)
{
    uint8_t* tile = tile_rom + (code & 0x7FFF) * 32;
    for (int y = 0; y < 8; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            uint8_t byte = 0;
            for (int x = 0; x < 8; ++x)
                if ((pen(x, y) >> plane) & 1)
                    byte |= static_cast<uint8_t>(0x80 >> x);
            tile[y * 4 + plane] = byte;
        }
}

void write_sprite_tile(uint32_t code, const std::function<int(int, int)>& pen)
{
    uint8_t* tile = sprite_rom + (code & 0x3FFF) * 128;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int block = (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
            for (int plane = 0; plane < 4; ++plane)
                if ((pen(x, y) >> plane) & 1)
                    tile[block * 32 + (y & 7) * 4 + plane] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
}

// Each layer has 0x800 attribute bytes, and its codes lie 0x2000 above them. Columns wrap at 64
// and rows at 32. Layer 1, column 20, row 2 is cell 148, so its attribute is at 0x894 and its code
// at 0x2894.
void set_cell(int layer, int column, int row, uint8_t attribute, uint8_t code)
{
    int c = (column & 63) + 64 * (row & 31);
    board.tile_ram[layer * 0x800 + c] = attribute;
    board.tile_ram[0x2000 + layer * 0x800 + c] = code;
}

// Both ends of the column and row ranges are included.
void fill_cells(int layer, int column0, int column1, int row0, int row1, uint8_t attribute, uint8_t code)
{
    for (int row = row0; row <= row1; ++row)
        for (int column = column0; column <= column1; ++column)
            set_cell(layer, column, row, attribute, code);
}

// Layers 1 and 2 have scroll registers in separate halves of the tile RAM. Layer 0 has none here,
// and passing 0 would change layer 2's values.
static uint32_t lane_base(int layer) { return layer == 1 ? 0 : 0x2000; }

// Low byte first. The 256 words of a layer fill 0x200 bytes from 0x1A00 (layer 1) or 0x3A00 (layer
// 2), so m must stay within 0 to 255.
void set_scroll_word(int layer, int m, uint16_t value)
{
    uint32_t b = lane_base(layer);
    board.tile_ram[b + 0x1A00 + 2 * m] = static_cast<uint8_t>(value);
    board.tile_ram[b + 0x1A01 + 2 * m] = static_cast<uint8_t>(value >> 8);
}

void set_column_byte(int layer, int k, uint8_t value) { board.tile_ram[lane_base(layer) + 0x1800 + k] = value; }
// This is the same byte as column byte 12 (0x1800 + 12), so a later call of either function
// replaces what the other one wrote.
void set_vertical_scroll(int layer, uint8_t value) { board.tile_ram[lane_base(layer) + 0x180C] = value; }

// Both layers share one byte: layer 1 has bits 0-2 and layer 2 bits 3-5. Just the layer's own
// field is replaced, so the calls can come in either order. Mode 3 for layer 1 and mode 1 for
// layer 2 together give 0x0B. Layer 0 would make the shift negative and is not allowed.
void set_scroll_mode(int layer, int mode)
{
    uint8_t& byte = board.tile_ram[0x1C80];
    int shift = 3 * (layer - 1);
    byte = static_cast<uint8_t>((byte & ~(7 << shift)) | (mode & 7) << shift);
}

// The whole byte is replaced. The cases use bit 0 for the screen flip and bit 2 for the cells'
// vertical flip, so a case that wants both must pass 5.
void set_flip_byte(uint8_t value) { board.tile_ram[0x1E80] = value; }
void set_control_byte(uint8_t value) { board.tile_ram[0x1C00] = value; }
void set_bank_bytes(uint8_t bank_01, uint8_t bank_23)
{
    board.tile_ram[0x1D80] = bank_01;
    board.tile_ram[0x1F00] = bank_23;
}

// Provides the tiles that most set-ups draw with. The solid tiles start at pen 1, so the tile at
// tile_solid itself is not written. The gradients use pens 1 to 8 and so have no transparent
// pixel, while the checkerboard has pen 3 where x + y is odd and the transparent pen 0 elsewhere.
void write_standard_tiles()
{
    for (int pen = 1; pen < 16; ++pen)
        write_layer_tile(tile_solid + pen, [pen](int, int) { return pen; });
    // The gradients exist a second time 0x200 higher, because attribute bit 1 is also code bit 9.
    // A cell that sets the bit to ask for a flip then still shows the same drawing.
    for (uint32_t high : {0x000u, 0x200u}) {
        write_layer_tile(high + tile_x_gradient, [](int x, int) { return 1 + x; });
        write_layer_tile(high + tile_y_gradient, [](int, int y) { return 1 + y; });
    }
    write_layer_tile(tile_checker, [](int x, int y) { return (x + y) & 1 ? 3 : 0; });
}

// Colour is the column modulo 8 and pen the pixel within the tile, so the 64 pixels of a stretch
// all differ and a shift by even one pixel is noticed. The pattern repeats after 64 pixels, so an
// error of exactly that size would not show. x_map_rgb gives the matching expectation.
void fill_x_map(int layer)
{
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 64; ++column)
            set_cell(layer, column, row, static_cast<uint8_t>((column & 7) << 5), tile_x_gradient);
}

// The same idea turned by 90 degrees: colour follows the row and pen the line within the tile. The
// whole map line has one colour, so these cases check vertical positions whatever the horizontal
// ones are.
void fill_y_map(int layer)
{
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 64; ++column)
            set_cell(layer, column, row, static_cast<uint8_t>((row & 7) << 5), tile_y_gradient);
}

// The colour fill_x_map puts at tilemap pixel x. Pixel 112 is column 14, so colour 6 and pen 1:
// entry 97. The wrap at 512 lets callers pass sums of position and scroll directly: 1110 is read
// as pixel 86.
uint32_t x_map_rgb(int colour_base, int x)
{
    x &= 511;
    return entry_rgb(((colour_base + ((x >> 3) & 7)) & 0x7F) * 16 + 1 + (x & 7));
}

uint32_t y_map_rgb(int colour_base, int y)
{
    y &= 255;
    return entry_rgb(((colour_base + ((y >> 3) & 7)) & 0x7F) * 16 + 1 + (y & 7));
}

void sprite_words(const sprite_spec& s, uint16_t w[8])
{
    // Sizes are stored as powers of two, 1, 2, 4 or 8 tiles. Anything between is rounded down, so
    // a width of 3 gives a sprite 2 tiles wide.
    auto size_bits = [](int tiles) { return tiles >= 8 ? 3 : tiles >= 4 ? 2 : tiles >= 2 ? 1 : 0; };
    w[0] = static_cast<uint16_t>(0x8000 | (s.same_zoom ? 0x4000 : 0) | (s.flip_y ? 0x2000 : 0) |
                                 (s.flip_x ? 0x1000 : 0) | size_bits(s.height) << 10 | size_bits(s.width) << 8 |
                                 (s.order & 0x7F));
    w[1] = s.code;
    // centre Y = (-7 - y) mod 1024 and centre X = x - 96 + 93 with no offsets.
    w[2] = static_cast<uint16_t>(-7 - s.centre_y);
    // A centre at column 60 is stored as 63. Columns left of the screen become large values
    // through the cast: -20 is stored as 0xFFEF.
    w[3] = static_cast<uint16_t>(s.centre_x + 3);
    w[4] = s.zoom_y;
    w[5] = s.zoom_x;
    // Colour takes bits 0-4, the priority class bits 5-6, shadow bit 7 and the two mirrors bits 8
    // and 9. Values too large for their field are cut off so that they cannot spill into the next
    // one.
    w[6] = static_cast<uint16_t>((s.colour & 0x1F) | (s.priority_class & 3) << 5 | (s.shadow ? 0x80 : 0) |
                                 (s.mirror_x ? 0x100 : 0) | (s.mirror_y ? 0x200 : 0));
    w[7] = 0;
}

// An entry is eight words, and the buffer is used here for entries 0 to 127. All eight words are
// replaced, so changes made directly to the buffer must come after this call.
void set_sprite(int entry, const sprite_spec& spec) { sprite_words(spec, board.sprite_buffer + 8 * entry); }

// The pens run from 1 to 12, which leaves 13 and 14 free for the edge markers and 15 for shadows.
// Tiles side by side differ by 1 and tiles above each other by 3, modulo 12: tile 0 has pen 1,
// tile 1 pen 2, tile 8 pen 4 and tile 9 pen 5.
int sprite_tile_pen(int t) { return ((t & 7) + 3 * ((t >> 3) & 7)) % 12 + 1; }

void write_standard_sprite_tiles()
{
    // The left column is pen 14 and the top row pen 13, with the corner counted to the column.
    // Finding these lines on the opposite side is how the cases recognise a flipped tile.
    for (int t = 0; t < 64; ++t)
        write_sprite_tile(t, [t](int x, int y) { return x == 0 ? 14 : y == 0 ? 13 : sprite_tile_pen(t); });
    // Pen 15 all over: with the shadow bit set, the whole box of the sprite shades what lies under
    // it.
    write_sprite_tile(0x40, [](int, int) { return 15; });
    // These tiles are all alike, so a sprite of several tiles from code 0x41 on is one even area
    // as long as its tiles stay in this range.
    for (int t = 0x41; t < 0x80; ++t)
        write_sprite_tile(t, [](int, int) { return 6; });
}

// ---- Scenes of the benchmark ----

namespace {

uint32_t random_state = 12345;
// A fixed generator in place of the library's, because the scenes' hashes need the same numbers in
// each build. The lowest eight bits are dropped since the low bits of such a generator repeat
// after very few steps. An added, removed or reordered draw changes all that follow and with them
// the pinned pictures.
uint32_t next_random()
{
    random_state = random_state * 1103515245u + 12345u;
    return random_state >> 8;
}

// For the sprites two draws are combined with AND, so a bit is set about a quarter of the time.
// All four planes are then clear for about a third of the pixels, (3/4)^4 = 0.32, and these are
// transparent. AND gives the same result whichever draw the compiler makes first.
void fill_rom_with_noise()
{
    for (uint32_t i = 0; i < tile_rom_size; ++i)
        tile_rom[i] = static_cast<uint8_t>(next_random());
    for (uint32_t i = 0; i < sprite_rom_size; ++i)
        sprite_rom[i] = static_cast<uint8_t>(next_random() & next_random()); // some transparency
}

// The sprites' x words as the scene set them up; each frame moves them by
// -8 to +7 pixels around those, so that they stay where the scene put them.
uint16_t sprite_x[128];
// Must run after the last set_sprite of a set-up. Sprites added later would be moved by
// sway_sprites around an outdated position.
void keep_sprite_positions()
{
    for (int s = 0; s < 128; ++s)
        sprite_x[s] = board.sprite_buffer[8 * s + 3];
}
// The offset is added to the stored position and not to the current one, so the sprites do not
// drift however many frames are run. Sprite 3 is moved by -5 in frame 0 and by -4 in frame 1.
void sway_sprites(int frame)
{
    for (int s = 0; s < 128; ++s)
        board.sprite_buffer[8 * s + 3] = static_cast<uint16_t>(sprite_x[s] + ((frame + s) & 15) - 8);
}

} // namespace

// Margins of 112 on both sides widen the picture to 288 + 224 = 512 columns, the width the
// worst_case_scene fixture expects. The narrow layer is moved left by 50 pixels over its first 40
// lines.
void set_worst_scene_picture()
{
    set_picture_margins(112, 112);
    set_narrow_layer_shift(-50, 40);
}

void set_up_typical_scene()
{
    // The set-up always starts from the same seed, so its picture does not depend on what was
    // drawn from the generator before.
    random_state = 12345;
    clear_chip_state();
    fill_rom_with_noise();
    board.priority_registers[2] = 0x10; // layer 0 in front
    board.priority_registers[4] = 0x30; // layer 1, the playfield, in the middle
    board.priority_registers[3] = 0x38; // layer 2 at the back
    board.priority_registers[9] = 0x18;
    board.priority_registers[10] = 0x13;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 64; ++column) {
            // The code is drawn before the attributes: the order the scene's
            // pinned picture was made with, spelt out so that every compiler
            // draws the numbers in it.
            uint8_t code = (column + row) % 5 == 0 ? static_cast<uint8_t>(next_random()) : 0;
            set_cell(0, column, row, static_cast<uint8_t>(next_random() & 0xE0), code);
            for (int layer = 1; layer <= 2; ++layer) {
                code = static_cast<uint8_t>(next_random());
                set_cell(layer, column, row, static_cast<uint8_t>(next_random() & 0xE3), code);
            }
        }
    // tile 0 transparent for layer 0's empty cells
    for (int i = 0; i < 32; ++i)
        tile_rom[i] = 0;
    // Layer 1 gets a scroll word per line, which step_typical_scene refills for all 256 lines. For
    // layer 2 the step sets word 0 alone.
    set_scroll_mode(1, 3);
    set_scroll_mode(2, 1);
    // Entries 1 to 48 are used, with order numbers equal to the entry. Each sprite therefore has
    // an order of its own, which matters because of two sprites with the same order just one is
    // drawn.
    for (int s = 0; s < 48; ++s) {
        sprite_spec spec;
        spec.centre_x = 20 + static_cast<int>(next_random() % 260);
        spec.centre_y = 20 + static_cast<int>(next_random() % 190);
        spec.width = 2 << (s % 2);
        spec.height = 2 << ((s / 2) % 2);
        spec.order = s + 1;
        // Clearing the low six bits starts the sprite at the beginning of a block of 64 tiles.
        spec.code = static_cast<uint16_t>(next_random() & 0x3FC0);
        spec.colour = s & 31;
        spec.priority_class = s & 3;
        spec.shadow = s % 12 == 0;
        // Every third sprite is zoomed, with values from 48 to 93. Below 64 it grows and above 64
        // it shrinks.
        if (s % 3 == 0)
            spec.zoom_x = spec.zoom_y = static_cast<uint16_t>(48 + s);
        set_sprite(s + 1, spec);
    }
    keep_sprite_positions();
}

// Builds on the state the previous step left: it draws further random numbers and toggles palette
// bits. The picture of a frame is therefore reproducible only when the set-up is run first and the
// steps follow in order from 0.
void step_typical_scene(int frame)
{
    for (int m = 0; m < 256; ++m)
        set_scroll_word(1, m, static_cast<uint16_t>(frame * 2 + (m > 160 ? m / 8 : 0)));
    set_scroll_word(2, 0, static_cast<uint16_t>(frame));
    // One column of the playfield is replaced in each frame, and after 64 frames the steps start
    // over at column 0.
    int column = frame & 63;
    for (int row = 0; row < 32; ++row) {
        const uint8_t code = static_cast<uint8_t>(next_random()); // before the attributes, as in the set-up
        set_cell(1, column, row, static_cast<uint8_t>(next_random() & 0xE3), code);
    }
    for (int i = 0; i < 16; ++i) {
        int colour = (frame * 16 + i) & 2047;
        // This is the high byte of the palette word, so the mask flips bits 8 and 12: one bit of
        // green and one of blue. Sixteen entries change in a frame, and after 128 frames the same
        // ones come round again and return to their former colour.
        board.palette_ram[2 * colour] ^= 0x11;
    }
    sway_sprites(frame);
}

void set_up_worst_scene()
{
    random_state = 54321;
    clear_chip_state();
    fill_rom_with_noise();
    // Layers 0, 1, 2 at 0x28, 0x30, 0x38: sprites of classes 0 and 1 in front of
    // everything, class 2 behind layer 0, class 3 behind layers 0 and 1.
    board.priority_registers[2] = 0x28;
    board.priority_registers[4] = 0x30;
    board.priority_registers[3] = 0x38;
    board.priority_registers[5] = 0x00; // every dimmable bank dimmed
    board.priority_registers[9] = 0x18;
    board.priority_registers[10] = 0x13;
    set_scroll_mode(1, 7);
    set_scroll_mode(2, 7);
    for (int s = 0; s < 128; ++s) {
        sprite_spec spec;
        // Centres range from -100 to 399, so sprites also lie in the margins and across the edges
        // of the wide picture.
        spec.centre_x = -100 + static_cast<int>(next_random() % 500);
        spec.centre_y = 10 + static_cast<int>(next_random() % 210);
        spec.width = spec.height = 4;
        // Order 0 falls on entry 0, the one entry for which it counts. All 128 sprites are
        // therefore drawn.
        spec.order = s;
        spec.code = static_cast<uint16_t>(next_random() & 0x3FC0);
        spec.colour = s & 31;
        spec.priority_class = s & 3;
        spec.flip_x = s & 4;
        spec.flip_y = s & 8;
        spec.mirror_x = s % 7 == 0;
        spec.shadow = s % 5 == 0;
        spec.zoom_x = spec.zoom_y = 43; // 64 / 43 x 64 = 95 pixels
        set_sprite(s, spec);
    }
    keep_sprite_positions();
    set_worst_scene_picture();
}

// Changes all cells, scroll words, column bytes and palette entries in each frame, so little can
// be reused from the one before. The values are computed from the frame number alone, without
// random draws, so they are the same whichever steps ran earlier.
void step_worst_scene(int frame)
{
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 2048; ++c) {
            board.tile_ram[0x2000 + layer * 0x800 + c] = static_cast<uint8_t>(c + frame);
            // The mask keeps the colour in bits 5-7 and the two code bits 0-1, and clears bits
            // 2-4.
            board.tile_ram[layer * 0x800 + c] = static_cast<uint8_t>(((c + frame) * 37) & 0xE3);
        }
    for (int m = 0; m < 256; ++m) {
        set_scroll_word(1, m, static_cast<uint16_t>(frame + m));
        set_scroll_word(2, m, static_cast<uint16_t>(3 * frame - m));
    }
    for (int k = 0; k < 64; ++k) {
        set_column_byte(1, k, static_cast<uint8_t>(frame + 5 * k));
        set_column_byte(2, k, static_cast<uint8_t>(frame * 2 + 3 * k));
    }
    for (int i = 0; i < 2048; ++i) {
        uint16_t word = static_cast<uint16_t>((i * 13 + frame * 7) & 0x7FFF);
        board.palette_ram[2 * i] = static_cast<uint8_t>(word >> 8);
        board.palette_ram[2 * i + 1] = static_cast<uint8_t>(word);
    }
    // The dimming level runs through 0 to 7. The fixture's three steps are frames 0 to 2, so it is
    // rendered at shadow level 2.
    board.shadow_level = static_cast<uint8_t>(frame & 7);
    sway_sprites(frame);
}


// ---- Expectation helpers ----

namespace {

using pixels = std::vector<pixel_expectation>;

// A frame expectation at screen coordinates (the frame's pixel 0 is screen column 16, line 16).
pixel_expectation at(int sx, int sy, uint32_t rgb) { return {sx - 16, sy - 16, rgb}; }
// A wide-picture expectation at screen coordinates for a left margin.
pixel_expectation wide_at(int left_margin, int sx, int sy, uint32_t rgb)
{
    // With a left margin of 55 the picture's column 0 is screen column -39: -39 - 16 + 55 = 0.
    return {sx - 16 + left_margin, sy - 16, rgb};
}

// Valid while register 9 leaves the sprites' colour base at 0. The cases that set a base work out
// their entries themselves.
uint32_t sprite_rgb(int colour, int pen) { return entry_rgb(colour * 16 + pen); }

// Entry 0 is the background as long as bits 0-1 of register 9 are 0, which is how clear_chip_state
// leaves them.
const uint32_t background = entry_rgb(0);

// The three-layer stack of the layer-order cases: layer 0 (colour 1, pen 5) at
// screen columns 16-159, layer 1 (colour 2, pen 6) at 70-237, layer 2 (colour
// 3, pen 7) from 198 on, on tilemap rows row0-row1. With no scroll layer 0
// shows tilemap pixel sx + 96, layers 1 and 2 sx + 90.
void three_layer_stack(int row0, int row1)
{
    // Columns 14-31 are tilemap pixels 112 to 255, and less 96 they are screen columns 16 to 159.
    // Layer 1's columns 20-40 are pixels 160 to 327, less 90 screen columns 70 to 237, and layer
    // 2's column 36 begins at 288 - 90 = 198. Layers 0 and 1 thus overlap at 70-159, and layers 1
    // and 2 at 198-237.
    fill_cells(0, 14, 31, row0, row1, 1 << 5, tile_solid + 5);
    fill_cells(1, 20, 40, row0, row1, 2 << 5, tile_solid + 6);
    fill_cells(2, 36, 63, row0, row1, 3 << 5, tile_solid + 7);
}
// Palette entries 21, 38 and 55, one for each layer, with all colour bases at 0.
constexpr int stack_layer0 = 1 * 16 + 5, stack_layer1 = 2 * 16 + 6, stack_layer2 = 3 * 16 + 7;

// The registers are not in the order of the layers: layer 1's value is in register 4 and layer 2's
// in register 3. A smaller value is further in front.
void set_layer_priorities(int layer0, int layer1, int layer2)
{
    board.priority_registers[2] = static_cast<uint8_t>(layer0);
    board.priority_registers[4] = static_cast<uint8_t>(layer1);
    board.priority_registers[3] = static_cast<uint8_t>(layer2);
}

// Each entry pairs a set-up with functions that list the expected pixels. Nothing is drawn while
// the table is built: the functions run later, when this function's locals are gone, so the
// lambdas stored in the table must capture by value. Names have to be unique, because hashes are
// assigned and fixtures looked up by name.
std::vector<video_fixture> build_table()
{
    std::vector<video_fixture> t;

    // ---- Background ----
    t.push_back({"background_colour",
                 "register 9 bits 0-1 = 2 choose entry 1024 as the background; layer 1's checkerboard shows it "
                 "through its transparent pens",
                 [] {
                     write_standard_tiles();
                     board.priority_registers[9] = 2;
                     fill_cells(1, 0, 63, 0, 31, 1 << 5, tile_checker);
                 },
                 [] {
                     pixels p;
                     for (int sy = 16; sy < 24; ++sy)
                         for (int sx = 16; sx < 32; ++sx) {
                             // Tilemap column sx + 90 and line sy decide the checkerboard. Screen
                             // (16, 16) is x = 2, y = 0, an even sum, so the background shows
                             // through. At (17, 16) the sum is odd and layer 1's colour 1, pen 3
                             // is seen.
                             int x = (sx + 90) & 7, y = sy & 7;
                             p.push_back(at(sx, sy, (x + y) & 1 ? entry_rgb(16 + 3) : entry_rgb(1024)));
                         }
                     p.push_back(at(303, 239, ((303 + 90 + 239) & 1) ? entry_rgb(19) : entry_rgb(1024)));
                     return p;
                 }});

    // ---- The fixed layer ----
    t.push_back({"fixed_layer_36_columns",
                 "layer 0 shows tilemap pixels 112-399, columns 14 to 49, across the board's 288 columns",
                 [] {
                     write_standard_tiles();
                     fill_x_map(0);
                 },
                 [] {
                     pixels p;
                     // Top, middle and bottom lines are compared over the full width, so both
                     // edges of the 288 columns are covered.
                     for (int sy : {16, 127, 239})
                         for (int sx = 16; sx <= 303; ++sx)
                             p.push_back(at(sx, sy, x_map_rgb(0, 112 + (sx - 16))));
                     return p;
                 }});
    t.push_back({"fixed_layer_rows", "layer 0 shows tilemap line y at screen line y (no vertical scroll)",
                 [] {
                     write_standard_tiles();
                     fill_y_map(0);
                 },
                 [] {
                     pixels p;
                     for (int sy = 16; sy <= 239; ++sy)
                         p.push_back(at(16, sy, y_map_rgb(0, sy)));
                     return p;
                 }});

    // ---- Scrolling per line ----
    auto row_scroll_setup = [](bool y_map) {
        // Returns the actual set-up, so the same scroll values can be shown once with the x map,
        // where horizontal errors are seen, and once with the y map for vertical ones. A single
        // map would leave one direction unchecked.
        return [y_map] {
            write_standard_tiles();
            y_map ? fill_y_map(1) : fill_x_map(1);
            set_scroll_mode(1, 3);
            for (int m = 0; m < 256; ++m)
                set_scroll_word(1, m, static_cast<uint16_t>(3 * m));
            // The vertical value is not 0 on purpose: it moves the rows by 4 but must not move the
            // line words, which still go by the screen line.
            set_vertical_scroll(1, 4);
        };
    };
    t.push_back({"row_scroll_per_line",
                 "mode 3: a scroll word per line; the values are placed from the vertical value on, so screen "
                 "line y uses word y: tilemap X = sx + 90 + 3 sy",
                 row_scroll_setup(false),
                 [] {
                     pixels p;
                     for (int sy : {16, 17, 18, 19, 66, 116, 239})
                         for (int sx : {16, 17, 66, 303})
                             p.push_back(at(sx, sy, x_map_rgb(0, sx + 90 + 3 * sy)));
                     return p;
                 }});
    t.push_back({"row_scroll_per_line_rows", "the same layer's rows: vertical value 4 shows tilemap row sy + 4",
                 row_scroll_setup(true),
                 [] {
                     pixels p;
                     for (int sy : {16, 17, 100, 239})
                         for (int sx : {16, 200, 303})
                             p.push_back(at(sx, sy, y_map_rgb(0, sy + 4)));
                     return p;
                 }});
    t.push_back({"row_scroll_every_8_lines",
                 "mode 2 on layer 2: 32 values, word j & 0xF8 for line j: X = sx + 90 + 2 (sy & ~7)",
                 [] {
                     write_standard_tiles();
                     fill_x_map(2);
                     set_scroll_mode(2, 2);
                     // All 256 words get different values although the mode uses one in eight, so
                     // taking the wrong word of a group shows.
                     for (int m = 0; m < 256; ++m)
                         set_scroll_word(2, m, static_cast<uint16_t>(2 * m));
                 },
                 [] {
                     pixels p;
                     for (int sy : {16, 23, 24, 31, 32, 239})
                         for (int sx : {16, 150, 303})
                             p.push_back(at(sx, sy, x_map_rgb(0, sx + 90 + 2 * (sy & ~7))));
                     return p;
                 }});

    // ---- Scrolling per column ----
    auto column_scroll_setup = [](bool y_map) {
        return [y_map] {
            write_standard_tiles();
            y_map ? fill_y_map(2) : fill_x_map(2);
            set_scroll_mode(2, 4);
            set_scroll_word(2, 0, 20);
            // The loop also writes byte 12, the one set_vertical_scroll uses, so this layer gets
            // no separate vertical value.
            for (int k = 0; k < 64; ++k)
                set_column_byte(2, k, static_cast<uint8_t>(2 * k));
        };
    };
    t.push_back({"column_scroll",
                 "mode 4 on layer 2: one x value (20) and a vertical value per tilemap column, placed from "
                 "column 20 >> 3 = 2 on: line sy of tilemap column c shows row sy + 2 ((c - 2) & 63)",
                 column_scroll_setup(true),
                 [] {
                     pixels p;
                     for (int sy : {16, 100, 239})
                         for (int sx : {16, 17, 21, 22, 30, 100, 303}) {
                             int f = (sx + 110) & 511;
                             p.push_back(at(sx, sy, y_map_rgb(0, sy + 2 * (((f >> 3) - 2) & 63))));
                         }
                     return p;
                 }});
    t.push_back({"column_scroll_columns", "the same layer's columns: X = sx + 90 + 20",
                 column_scroll_setup(false),
                 [] {
                     pixels p;
                     // Steps of 7 columns reach all eight pixel positions of a tile without
                     // listing the whole line.
                     for (int sy : {16, 239})
                         for (int sx = 16; sx <= 303; sx += 7)
                             p.push_back(at(sx, sy, x_map_rgb(0, sx + 110)));
                     return p;
                 }});

    auto combined_setup = [](bool y_map) {
        // Line word m is m and column byte k is 3k, so the two kinds of offset cannot be mistaken
        // for each other in the result.
        return [y_map] {
            write_standard_tiles();
            y_map ? fill_y_map(1) : fill_x_map(1);
            set_scroll_mode(1, 7);
            for (int m = 0; m < 256; ++m)
                set_scroll_word(1, m, static_cast<uint16_t>(m));
            for (int k = 0; k < 64; ++k)
                set_column_byte(1, k, static_cast<uint8_t>(3 * k));
        };
    };
    t.push_back({"column_and_line_scroll_columns",
                 "mode 7: a value per line and per column (combined mode); line sy is moved by word sy",
                 combined_setup(false),
                 [] {
                     pixels p;
                     for (int sy : {16, 17, 120, 239})
                         for (int sx : {16, 17, 24, 160, 303})
                             p.push_back(at(sx, sy, x_map_rgb(0, sx + 90 + sy)));
                     return p;
                 }});
    t.push_back({"column_and_line_scroll_rows",
                 "mode 7: the column value is chosen by the screen column, ((F & ~7) - (x & ~7)) >> 3, so the "
                 "vertical offsets stay with the screen while the line scrolls",
                 combined_setup(true),
                 [] {
                     pixels p;
                     for (int sy : {16, 17, 120, 239})
                         for (int sx : {16, 17, 24, 160, 303}) {
                             // At screen (16, 16) f is 122, tilemap column 15. Taking off sy >> 3
                             // = 2, the part the line's scroll moved it by, leaves column 13 with
                             // the value 39, so row 55 is shown.
                             int f = (sx + 90 + sy) & 511;
                             int column = ((f >> 3) - (sy >> 3)) & 63;
                             p.push_back(at(sx, sy, y_map_rgb(0, sy + 3 * column)));
                         }
                     return p;
                 }});

    // ---- Screen flip ----
    t.push_back({"screen_flip_columns",
                 "flip byte bit 0: layer 1 with x = 0 reads tilemap pixel 511 - F: 393 at the left edge down "
                 "to 106 at the right",
                 [] {
                     write_standard_tiles();
                     fill_x_map(1);
                     set_flip_byte(1);
                 },
                 [] {
                     pixels p;
                     // Flipped, F is sx + 102 where it is sx + 90 unflipped, so the pixel read is
                     // 511 - (sx + 102) = 409 - sx.
                     for (int sy : {16, 239})
                         for (int sx = 16; sx <= 303; ++sx)
                             p.push_back(at(sx, sy, x_map_rgb(0, 409 - sx)));
                     return p;
                 }});
    t.push_back({"screen_flip_rows", "flip byte bit 0: layer 1 with y = 0 reads row 255 - u",
                 [] {
                     write_standard_tiles();
                     fill_y_map(1);
                     set_flip_byte(1);
                 },
                 [] {
                     pixels p;
                     // The y map is even along a line, so one column is enough to check all 224
                     // visible lines.
                     for (int sy = 16; sy <= 239; ++sy)
                         p.push_back(at(100, sy, y_map_rgb(0, 255 - sy)));
                     return p;
                 }});
    t.push_back({"screen_flip_fixed_layer", "the flipped fixed layer shows tilemap pixels 399 down to 112",
                 [] {
                     write_standard_tiles();
                     fill_x_map(0);
                     set_flip_byte(1);
                 },
                 [] {
                     pixels p;
                     // The visible part is the same 112 to 399 as without the flip, read
                     // backwards: 415 - 16 = 399 at the left edge and 415 - 303 = 112 at the
                     // right.
                     for (int sx = 16; sx <= 303; ++sx)
                         p.push_back(at(sx, 100, x_map_rgb(0, 415 - sx)));
                     return p;
                 }});
    t.push_back({"screen_flip_line_scroll",
                 "with flip the line values are taken in reverse: line sy uses word 255 - sy",
                 [row_scroll_setup] {
                     row_scroll_setup(false)();
                     set_vertical_scroll(1, 0);
                     set_flip_byte(1);
                 },
                 [] {
                     pixels p;
                     for (int sy : {16, 17, 130, 239})
                         for (int sx : {16, 17, 150, 303})
                             p.push_back(at(sx, sy, x_map_rgb(0, 409 - sx + 3 * (255 - sy))));
                     return p;
                 }});

    t.push_back({"screen_flip_column_scroll",
                 "column scroll with flip: the column values are taken in reverse (w [i] = y [63 - i]) and the "
                 "x value as x - base - 192; the tilemap is read at 511 - F, 255 - u",
                 [column_scroll_setup] {
                     column_scroll_setup(true)();
                     set_flip_byte(1);
                 },
                 [] {
                     pixels p;
                     // y [c] = column byte ((c - 2) & 63) = 2 ((c - 2) & 63); with flip w [i] = y [63 - i]
                     auto w = [](int i) { return (2 * ((61 - i) & 63)) & 255; };
                     for (int sy : {16, 17, 100, 239})
                         for (int sx : {16, 17, 21, 22, 30, 100, 303}) {
                             int f = (sx - ((20 + 90 - 192) & 511)) & 511;
                             int u = (sy - w(f >> 3)) & 255;
                             p.push_back(at(sx, sy, y_map_rgb(0, 255 - u)));
                         }
                     return p;
                 }});

    // ---- Cell flips ----
    auto cell_flip_setup = [](uint8_t flip_byte) {
        return [flip_byte] {
            write_standard_tiles();
            fill_y_map(1);
            // Just the even columns ask for the flip, so flipped and plain cells stand side by
            // side. The colour bits are the same as fill_y_map's, so the order of the lines within
            // a cell is the one thing that can differ.
            for (int row = 0; row < 32; ++row)
                for (int column = 0; column < 64; column += 2)
                    set_cell(1, column, row, static_cast<uint8_t>((row & 7) << 5 | 2), tile_y_gradient);
            set_flip_byte(flip_byte);
        };
    };
    auto cell_flip_pixels = [](bool flipped) {
        return [flipped] {
            pixels p;
            for (int sy : {16, 17, 23, 100, 239})
                for (int sx = 16; sx <= 48; ++sx) {
                    int column = ((sx + 90) >> 3) & 63;
                    int pen = (flipped && column % 2 == 0) ? 8 - (sy & 7) : 1 + (sy & 7);
                    p.push_back(at(sx, sy, entry_rgb(((sy >> 3) & 7) * 16 + pen)));
                }
            return p;
        };
    };
    t.push_back({"cell_vertical_flip",
                 "flip byte bit 2 lets attribute bit 1 flip the rows of the even columns' cells (attribute bit 1 "
                 "is also code bit 9: tile 0x221 is the same gradient)",
                 cell_flip_setup(4), cell_flip_pixels(true)});
    // With nothing flipped the picture is the plain y map, which is why its hash below equals that
    // of fixed_layer_rows.
    t.push_back({"cell_vertical_flip_off", "with flip byte bit 2 clear attribute bit 1 flips nothing",
                 cell_flip_setup(0), cell_flip_pixels(false)});

    // ---- Layer order ----
    struct order_case {
        const char* name;
        const char* story;
        int p0, p1, p2;
        // Palette entries expected at six screen columns. At 40 there is layer 0 alone, at 100 and
        // 155 layers 0 and 1, at 170 layer 1 alone, at 200 layers 1 and 2, and at 260 layer 2
        // alone. Columns 100, 155 and 200 therefore decide the order, and the others show that
        // each layer is present.
        int at_40, at_100, at_155, at_170, at_200, at_260;
    };
    const order_case orders[] = {
        {"layer_order_0_front_1_back", "registers 2, 3, 4 = 0x10, 0x20, 0x30: layer 0 in front, layer 2 in the "
                                       "middle, layer 1 at the back",
         0x10, 0x30, 0x20, stack_layer0, stack_layer0, stack_layer0, stack_layer1, stack_layer2, stack_layer2},
        {"layer_order_equal", "all three values equal: layer 0 at the back, layer 2 in front", 0x20, 0x20, 0x20,
         stack_layer0, stack_layer1, stack_layer1, stack_layer1, stack_layer2, stack_layer2},
        {"layer_order_1_front_2_back", "layer 1 (value 0x10) in front, layer 0 (0x20) middle, layer 2 (0x30) back",
         0x20, 0x10, 0x30, stack_layer0, stack_layer1, stack_layer1, stack_layer1, stack_layer1, stack_layer2},
    };
    for (const order_case& o : orders)
        t.push_back({o.name, o.story,
                     [o] {
                         write_standard_tiles();
                         three_layer_stack(0, 31);
                         set_layer_priorities(o.p0, o.p1, o.p2);
                     },
                     [o] {
                         pixels p;
                         for (int sy : {16, 239}) {
                             p.push_back(at(40, sy, entry_rgb(o.at_40)));
                             p.push_back(at(100, sy, entry_rgb(o.at_100)));
                             p.push_back(at(155, sy, entry_rgb(o.at_155)));
                             p.push_back(at(170, sy, entry_rgb(o.at_170)));
                             p.push_back(at(200, sy, entry_rgb(o.at_200)));
                             p.push_back(at(260, sy, entry_rgb(o.at_260)));
                         }
                         return p;
                     }});

    // ---- Sprites against the layers ----
    t.push_back({"sprite_priority_classes",
                 "layers 0 front (0x10), 2 middle (0x20), 1 back (0x30): class 0 (32) hides behind layer 0 only, "
                 "class 1 (40) behind layers 0 and 2, class 3 (56) behind every layer",
                 [] {
                     write_standard_tiles();
                     write_standard_sprite_tiles();
                     three_layer_stack(2, 15);
                     set_layer_priorities(0x10, 0x30, 0x20);
                     int entry = 1;
                     // Entry and order number go up together, so no two of these sprites share an
                     // order number.
                     auto put = [&entry](int x, int y, int cls, int colour) {
                         sprite_spec s;
                         s.centre_x = x, s.centre_y = y, s.code = 0x41, s.colour = colour;
                         s.priority_class = cls, s.order = entry;
                         set_sprite(entry++, s);
                     };
                     put(40, 30, 0, 10), put(170, 30, 0, 10), put(220, 30, 0, 10);
                     put(170, 60, 1, 11), put(220, 60, 1, 11);
                     put(170, 90, 3, 12), put(260, 90, 3, 12), put(170, 180, 3, 12);
                 },
                 [] {
                     // Class 0 has the value 32, the same as layer 2's 0x20, and is still expected
                     // in front at (220, 30): on equal values the sprite wins over the layer.
                     // Class 1 at 40 is behind layer 2 but in front of layer 1's 0x30, as (170,
                     // 60) shows.
                     return pixels{
                         at(40, 30, entry_rgb(stack_layer0)), at(170, 30, sprite_rgb(10, 6)),
                         at(220, 30, sprite_rgb(10, 6)),      at(170, 60, sprite_rgb(11, 6)),
                         at(220, 60, entry_rgb(stack_layer2)), at(170, 90, entry_rgb(stack_layer1)),
                         at(260, 90, entry_rgb(stack_layer2)), at(170, 180, sprite_rgb(12, 6)),
                     };
                 }});
    t.push_back({"sprite_hidden_blocks_behind",
                 "a class-3 sprite hidden behind layer 1 still keeps the class-0 sprite behind it from drawing",
                 [] {
                     write_standard_tiles();
                     write_standard_sprite_tiles();
                     fill_cells(1, 13, 31, 0, 31, 1 << 5, tile_solid + 5); // screen columns 14-165
                     // The value 40 lies between class 0 (32) and class 3 (56), so sprite b would
                     // be in front of the layer and sprite a is behind it.
                     set_layer_priorities(40, 40, 40);
                     sprite_spec a;
                     a.centre_x = 140, a.centre_y = 100, a.width = 2, a.height = 2, a.code = 0x41;
                     a.colour = 2, a.priority_class = 3, a.order = 60;
                     set_sprite(1, a);
                     sprite_spec b;
                     b.centre_x = 150, b.centre_y = 100, b.width = 4, b.height = 4, b.code = 0x41;
                     b.colour = 3, b.priority_class = 0, b.order = 30;
                     set_sprite(2, b);
                 },
                 [] {
                     return pixels{at(130, 100, entry_rgb(21)), at(140, 100, entry_rgb(21)),
                                   at(120, 100, sprite_rgb(3, 6)), at(170, 100, sprite_rgb(3, 6)),
                                   at(140, 70, sprite_rgb(3, 6)), at(100, 100, entry_rgb(21))};
                 }});

    // ---- Sprite zoom ----
    t.push_back({"sprite_zoom",
                 "zoom 64 draws 16 pixels a tile, 128 eight, 32 thirty-two, 0x2001 nothing; word 5 zooms "
                 "horizontally alone when word 0 bit 14 is clear; a 2 x 2 sprite at x 0xFF spans 236-267; zoom 96 "
                 "gives tile boxes of 11 and 10 pixels",
                 [] {
                     write_standard_sprite_tiles();
                     // A tile's size is 16 x 64 / zoom, so 128 gives 8 pixels and 32 gives 32. The
                     // entry also serves as the order number.
                     auto put = [](int entry, int x, int y, uint16_t zoom, int colour) {
                         sprite_spec s;
                         s.centre_x = x, s.centre_y = y, s.zoom_x = s.zoom_y = zoom, s.colour = colour;
                         s.order = entry;
                         set_sprite(entry, s);
                     };
                     put(1, 60, 60, 64, 1);
                     put(2, 100, 60, 128, 2);
                     put(3, 150, 60, 32, 3);
                     put(4, 200, 60, 0x2001, 4);
                     sprite_spec e;
                     // With same_zoom off, the two zoom words count separately: the height stays
                     // at 16 pixels and the width shrinks to 8.
                     e.centre_x = 240, e.centre_y = 60, e.same_zoom = false, e.zoom_y = 64, e.zoom_x = 128;
                     e.colour = 5, e.order = 5;
                     set_sprite(5, e);
                     sprite_spec f;
                     // set_sprite adds 3, so column 252 gives the x word 0xFF. Two tiles reach 16
                     // pixels to each side: 236 to 267.
                     f.centre_x = 252, f.centre_y = 150, f.width = 2, f.height = 2, f.colour = 6, f.order = 6;
                     set_sprite(6, f);
                     sprite_spec g;
                     g.centre_x = 60, g.centre_y = 150, g.width = 2, g.zoom_x = g.zoom_y = 96, g.colour = 7;
                     g.order = 7;
                     set_sprite(7, g);
                 },
                 [] {
                     const uint32_t bg = background;
                     // For each sprite the pixels just inside and just outside its edges are
                     // listed. An error of one pixel in position or size therefore fails, which a
                     // check of the centre would miss.
                     return pixels{
                         // zoom 64: box 52-67 x 52-67
                         at(52, 60, sprite_rgb(1, 14)), at(53, 52, sprite_rgb(1, 13)), at(53, 60, sprite_rgb(1, 1)),
                         at(67, 67, sprite_rgb(1, 1)), at(51, 60, bg), at(68, 60, bg), at(60, 51, bg),
                         at(60, 68, bg),
                         // zoom 128: box 96-103 x 56-63, pixel k shows texel 2k
                         at(96, 60, sprite_rgb(2, 14)), at(97, 56, sprite_rgb(2, 13)), at(97, 60, sprite_rgb(2, 1)),
                         at(103, 63, sprite_rgb(2, 1)), at(95, 60, bg), at(104, 60, bg), at(100, 55, bg),
                         at(100, 64, bg),
                         // zoom 32: box 134-165 x 44-75, pixel k shows texel k / 2
                         at(134, 60, sprite_rgb(3, 14)), at(135, 60, sprite_rgb(3, 14)),
                         at(136, 60, sprite_rgb(3, 1)), at(136, 44, sprite_rgb(3, 13)),
                         at(136, 45, sprite_rgb(3, 13)), at(136, 46, sprite_rgb(3, 1)),
                         at(165, 75, sprite_rgb(3, 1)), at(133, 60, bg), at(166, 60, bg), at(150, 43, bg),
                         at(150, 76, bg),
                         // zoom 0x2001: hidden
                         at(200, 60, bg),
                         // horizontal zoom 128 only: 8 x 16
                         at(236, 60, sprite_rgb(5, 14)), at(243, 60, sprite_rgb(5, 1)), at(235, 60, bg),
                         at(244, 60, bg), at(240, 52, sprite_rgb(5, 13)), at(240, 67, sprite_rgb(5, 1)),
                         at(240, 68, bg),
                         // 2 x 2 at x 0xFF: 236-267 x 134-165, tiles 0, 1, 8, 9
                         at(236, 140, sprite_rgb(6, 14)), at(237, 140, sprite_rgb(6, sprite_tile_pen(0))),
                         at(252, 140, sprite_rgb(6, 14)), at(253, 140, sprite_rgb(6, sprite_tile_pen(1))),
                         at(237, 155, sprite_rgb(6, sprite_tile_pen(8))),
                         at(253, 155, sprite_rgb(6, sprite_tile_pen(9))), at(267, 140, sprite_rgb(6, 2)),
                         at(235, 140, bg), at(268, 140, bg),
                         // zoom 96, 2 x 1: boxes 50-60 and 61-70, rows 145-155
                         at(50, 150, sprite_rgb(7, 14)), at(60, 150, sprite_rgb(7, 1)),
                         at(61, 150, sprite_rgb(7, 14)), at(70, 150, sprite_rgb(7, 2)), at(49, 150, bg),
                         at(71, 150, bg), at(55, 145, sprite_rgb(7, 13)), at(55, 155, sprite_rgb(7, 1)),
                         at(55, 156, bg), at(55, 144, bg),
                     };
                 }});

    // ---- Sprite flips and mirrors ----
    t.push_back({"sprite_flips_and_mirrors",
                 "4 x 1 sprites: plain (tiles 0 1 2 3), flipped (3 2 1 0, each flipped), mirrored (0 1 1 0, the "
                 "right two flipped; word 0's flip is then ignored); 1 x 4 sprites: plain, flipped, mirrored with "
                 "and without the vertical flip",
                 [] {
                     write_standard_sprite_tiles();
                     // Four tiles around column 80 cover columns 48 to 111, the same in all four
                     // rows, so that the cases differ by flip and mirror alone.
                     auto horizontal = [](int entry, int y, bool flip, bool mirror) {
                         sprite_spec s;
                         s.centre_x = 80, s.centre_y = y, s.width = 4, s.flip_x = flip, s.mirror_x = mirror;
                         s.colour = entry, s.order = entry;
                         set_sprite(entry, s);
                     };
                     horizontal(1, 40, false, false);
                     horizontal(2, 70, true, false);
                     horizontal(3, 100, false, true);
                     horizontal(4, 130, true, true);
                     auto vertical = [](int entry, int x, bool flip, bool mirror) {
                         sprite_spec s;
                         s.centre_x = x, s.centre_y = 100, s.height = 4, s.flip_y = flip, s.mirror_y = mirror;
                         s.colour = entry, s.order = entry;
                         set_sprite(entry, s);
                     };
                     vertical(5, 170, false, false);
                     vertical(6, 200, true, false);
                     vertical(7, 230, false, true);
                     vertical(8, 260, true, true);
                 },
                 [] {
                     pixels p;
                     // horizontal: tile j's box is 48 + 16 j .. 63 + 16 j
                     struct row_case { int entry, y; int column[4]; bool flipped[4]; };
                     const row_case rows[] = {
                         {1, 40, {0, 1, 2, 3}, {false, false, false, false}},
                         {2, 70, {3, 2, 1, 0}, {true, true, true, true}},
                         {3, 100, {0, 1, 1, 0}, {false, false, true, true}},
                         {4, 130, {0, 1, 1, 0}, {false, false, true, true}},
                     };
                     for (const row_case& r : rows)
                         for (int j = 0; j < 4; ++j) {
                             int left = 48 + 16 * j;
                             p.push_back(at(left + 8, r.y, sprite_rgb(r.entry, sprite_tile_pen(r.column[j]))));
                             // Pen 14 marks a tile's left column. A flipped tile has it at left +
                             // 15, and its opposite edge shows the tile's ordinary pen.
                             p.push_back(at(r.flipped[j] ? left + 15 : left, r.y, sprite_rgb(r.entry, 14)));
                             p.push_back(at(r.flipped[j] ? left : left + 15, r.y,
                                            sprite_rgb(r.entry, sprite_tile_pen(r.column[j]))));
                         }
                     // vertical: tile n's box is 68 + 16 n .. 83 + 16 n
                     struct column_case { int entry, x; int row[4]; bool flipped[4]; };
                     // A vertical mirror does not ignore the flip as the horizontal one does.
                     // Without it the rows are 3 2 2 3 with the upper two flipped, and with it 0 1
                     // 1 0 with the lower two flipped.
                     const column_case columns[] = {
                         {5, 170, {0, 1, 2, 3}, {false, false, false, false}},
                         {6, 200, {3, 2, 1, 0}, {true, true, true, true}},
                         {7, 230, {3, 2, 2, 3}, {true, true, false, false}},
                         {8, 260, {0, 1, 1, 0}, {false, false, true, true}},
                     };
                     for (const column_case& c : columns)
                         for (int n = 0; n < 4; ++n) {
                             int top = 68 + 16 * n;
                             // A step down in a sprite is 8 tiles within its block of 64, so row 2
                             // starts at tile 16, whose pen is 7.
                             int pen = sprite_tile_pen(8 * c.row[n]);
                             p.push_back(at(c.x, top + 8, sprite_rgb(c.entry, pen)));
                             p.push_back(at(c.x, c.flipped[n] ? top + 15 : top, sprite_rgb(c.entry, 13)));
                             p.push_back(at(c.x, c.flipped[n] ? top : top + 15, sprite_rgb(c.entry, pen)));
                         }
                     return p;
                 }});
    t.push_back({"sprite_screen_flip",
                 "register 5 = 3 flips the screen both ways: x 350 puts the centre at 509 - 350 = 159 and turns "
                 "the sprite (tiles 3 2 1 0, rows upside down); a mirrored sprite stays mirrored",
                 [] {
                     write_standard_sprite_tiles();
                     board.vs7320_registers[5] = 3;
                     sprite_spec s;
                     s.width = 4, s.colour = 1, s.order = 1;
                     set_sprite(1, s);
                     // set_sprite works out its positions for an unflipped screen, so the two
                     // position words are replaced by raw values afterwards. Index 8 + 3 is entry
                     // 1's word 3, and 16 + 3 is entry 2's.
                     board.sprite_buffer[8 + 3] = 350;
                     board.sprite_buffer[8 + 2] = 107; // Y = y - 7 = 100
                     s.mirror_x = true, s.colour = 2, s.order = 2;
                     set_sprite(2, s);
                     board.sprite_buffer[16 + 3] = 350;
                     board.sprite_buffer[16 + 2] = 157;
                 },
                 [] {
                     pixels p;
                     const int flipped_columns[4] = {3, 2, 1, 0};
                     const int mirrored_columns[4] = {0, 1, 1, 0};
                     for (int j = 0; j < 4; ++j) {
                         // The centre at 159 less half of 64 pixels gives the left edge 127, and
                         // the sprite ends at column 190.
                         int left = 127 + 16 * j;
                         p.push_back(at(left + 8, 100, sprite_rgb(1, sprite_tile_pen(flipped_columns[j]))));
                         p.push_back(at(left + 15, 100, sprite_rgb(1, 14)));
                         p.push_back(at(left + 8, 107, sprite_rgb(1, 13))); // the top row is at the bottom
                         p.push_back(at(left + 8, 92, sprite_rgb(1, sprite_tile_pen(flipped_columns[j]))));
                         p.push_back(at(left + 8, 150, sprite_rgb(2, sprite_tile_pen(mirrored_columns[j]))));
                         // The left two tiles are unflipped and have pen 14 at their left edge,
                         // the mirrored right two at their right edge.
                         p.push_back(at(j < 2 ? left : left + 15, 150, sprite_rgb(2, 14)));
                         p.push_back(at(left + 8, 157, sprite_rgb(2, 13))); // upside down too
                     }
                     return p;
                 }});
    t.push_back({"sprite_tile_code_bits",
                 "word 1's low five bits are rearranged (0x02 -> tile 0x08, 0x04 -> 0x02, 0x08 -> 0x10, 0x10 -> "
                 "0x04), and a block's tiles count from there within 64",
                 [] {
                     write_standard_sprite_tiles();
                     // The first four codes have one of the rearranged bits each. In 0x3F all of
                     // them are set, so it stays as it is and tests the wrap at the end of the
                     // block.
                     const uint16_t codes[] = {0x02, 0x04, 0x08, 0x10, 0x3F};
                     for (int i = 0; i < 5; ++i) {
                         sprite_spec s;
                         s.centre_x = 40 + 50 * i, s.centre_y = 60, s.width = 2, s.code = codes[i];
                         s.colour = 1 + i, s.order = 1 + i;
                         set_sprite(1 + i, s);
                     }
                 },
                 [] {
                     // rearranged codes 0x08, 0x02, 0x10, 0x04, 0x3F; the second tile is code + 1 within 64.
                     const int tiles[] = {0x08, 0x02, 0x10, 0x04, 0x3F};
                     pixels p;
                     for (int i = 0; i < 5; ++i) {
                         int left = 40 + 50 * i - 16;
                         p.push_back(at(left + 8, 60, sprite_rgb(1 + i, sprite_tile_pen(tiles[i]))));
                         // The tile after 0x3F is tile 0 of the same block and not 0x40, which
                         // would show pen 15.
                         p.push_back(at(left + 24, 60, sprite_rgb(1 + i, sprite_tile_pen((tiles[i] + 1) & 0x3F))));
                     }
                     return p;
                 }});

    // ---- Sprite order ----
    t.push_back({"sprite_order_numbers",
                 "of two sprites with one order number only the lower entry is drawn; order 0 counts only for "
                 "entry 0; a higher order number is in front; an entry without bit 15 is off",
                 [] {
                     write_standard_sprite_tiles();
                     auto put = [](int entry, int order, int x, int size, int colour) {
                         sprite_spec s;
                         s.centre_x = x, s.centre_y = 60, s.width = s.height = size, s.code = 0x41;
                         s.colour = colour, s.order = order;
                         set_sprite(entry, s);
                     };
                     put(5, 10, 60, 1, 1);
                     // This sprite is twice as large and would cover columns 44 to 75, so the
                     // background expected at (45, 45) proves that it is not drawn at all and is
                     // not just hidden by entry 5.
                     put(9, 10, 60, 2, 2); // same order: not drawn
                     put(3, 0, 120, 1, 3); // order 0 other than entry 0: skipped
                     put(0, 0, 160, 1, 4); // entry 0 with order 0: drawn
                     // The two sprites overlap at columns 200 to 207. Order 50 wins at 204, and at
                     // 212 order 40 is seen alone.
                     put(20, 50, 200, 1, 5);
                     put(21, 40, 208, 1, 6);
                     put(30, 70, 250, 1, 7);
                     // Removes the bit that sprite_words always sets. It has to happen after put.
                     board.sprite_buffer[8 * 30] &= 0x7FFF;
                 },
                 [] {
                     const uint32_t bg = background;
                     return pixels{at(60, 60, sprite_rgb(1, 6)), at(45, 45, bg),  at(120, 60, bg),
                                   at(160, 60, sprite_rgb(4, 6)), at(204, 60, sprite_rgb(5, 6)),
                                   at(212, 60, sprite_rgb(6, 6)), at(250, 60, bg)};
                 }});

    // ---- Shadow and highlight ----
    auto shadow_setup = [](bool highlight) {
        return [highlight] {
            write_standard_tiles();
            write_standard_sprite_tiles();
            // Port bit 4 chooses the effect: set for shadows, clear for highlights. Everything
            // else in the set-up is the same for both fixtures.
            board.video_bits_1c0200 = highlight ? 0x00 : 0x10;
            fill_cells(1, 13, 31, 2, 15, 2 << 5, tile_solid + 5); // entry 37 at 16-159 x 16-127
            set_layer_priorities(0x30, 0x30, 0x30);
            auto put = [](int entry, int order, int x, int y, int size, uint16_t code, int colour, bool shadow) {
                sprite_spec s;
                s.centre_x = x, s.centre_y = y, s.width = s.height = size, s.code = code;
                s.colour = colour, s.order = order, s.shadow = shadow;
                set_sprite(entry, s);
            };
            put(1, 20, 100, 60, 1, 0x40, 1, true);   // over the layer
            put(2, 21, 200, 60, 1, 0x40, 1, true);   // over the background
            put(3, 30, 100, 100, 1, 0x40, 1, true);  // two shadows overlapping at 100-107
            put(4, 29, 108, 100, 1, 0x40, 1, true);
            put(5, 40, 60, 150, 1, 0x40, 1, true);   // a shadow in front of ...
            put(6, 10, 60, 150, 2, 0x41, 4, false);  // ... a normal sprite
            put(7, 50, 200, 150, 1, 0x41, 5, false); // a normal sprite in front of ...
            put(8, 45, 208, 150, 1, 0x40, 1, true);  // ... a shadow (overlap 200-207)
            put(9, 55, 250, 150, 1, 0x40, 6, false); // pen 15 without the shadow bit
        };
    };
    auto shadow_pixels = [](bool highlight) {
        return [highlight] {
            // The distance to entry_rgb's range of shadowed or highlighted colours.
            const int offset = highlight ? 4096 : 2048;
            // Column 91 lies just left of the first shadow's box, 92 to 107. Columns 100 to 107
            // are under two shadows and are still shaded once. At (60, 150) the sprite of colour 4
            // is entry 70, and (46, 150) is the same sprite outside the shadow. At 204 the sprite
            // with the higher order covers the shadow, and at 212 the shadow falls on the
            // background.
            return pixels{
                at(100, 60, entry_rgb(37 + offset)),  at(91, 60, entry_rgb(37)),
                at(200, 60, entry_rgb(0 + offset)),   at(104, 100, entry_rgb(37 + offset)),
                at(95, 100, entry_rgb(37 + offset)),  at(112, 100, entry_rgb(37 + offset)),
                // behind a shadow a normal sprite is shaded only in highlight mode
                at(60, 150, entry_rgb(70 + (highlight ? 4096 : 0))), at(46, 150, entry_rgb(70)),
                at(204, 150, entry_rgb(86)),          at(212, 150, entry_rgb(0 + offset)),
                at(250, 150, entry_rgb(6 * 16 + 15)),
            };
        };
    };
    t.push_back({"shadow_pens",
                 "port bit 4 set: a shadow sprite's pen 15 moves what is under it to entries + 2048 (shadowed), "
                 "once however many shadows overlap; sprites behind it draw unshaded",
                 shadow_setup(false), shadow_pixels(false)});
    t.push_back({"highlight_pens",
                 "port bit 4 clear: the same sprites highlight (+ 4096, x 1.6666666, clamped); a normal sprite "
                 "behind a highlight is highlighted too",
                 shadow_setup(true), shadow_pixels(true)});

    // ---- Colour banks ----
    t.push_back({"colour_bases",
                 "register 9 = 0x18 and 10 = 0x13: layer 0 base 32, sprites 64, layer 1 base 32, layer 2 base 48",
                 [] {
                     write_standard_tiles();
                     write_standard_sprite_tiles();
                     three_layer_stack(2, 15);
                     // Layer 0's field (1) and the sprites' field (2) count in steps of 32
                     // colours: bases 32 and 64.
                     board.priority_registers[9] = 1 << 4 | 2 << 2;
                     // Layer 1's field (2) and layer 2's field (3) count in steps of 16 colours:
                     // bases 32 and 48.
                     board.priority_registers[10] = 2 << 3 | 3;
                     sprite_spec s;
                     s.centre_x = 100, s.centre_y = 180, s.code = 0x41, s.colour = 5;
                     set_sprite(1, s);
                 },
                 [] {
                     // The base is added to the cell's or sprite's own colour before the pen:
                     // layer 0's colour 1 and pen 5 become entry 33 x 16 + 5 = 533.
                     return pixels{at(40, 50, entry_rgb((32 + 1) * 16 + 5)), at(170, 50, entry_rgb((32 + 2) * 16 + 6)),
                                   at(260, 50, entry_rgb((48 + 3) * 16 + 7)),
                                   at(100, 180, entry_rgb((64 + 5) * 16 + 6))};
                 }});
    struct dimming_case {
        const char* name;
        const char* story;
        uint8_t port, r5;
        // The level the expectation uses. It is the shadow level 7, plus 8 when port bit 4 is
        // clear, and the flags beside it say which banks are dimmed by it.
        int level;
        bool layer1, others;
    };
    const dimming_case dims[] = {
        {"bank_dimming_layer_1",
         "shadow level 7 with port bit 4 set: factor 0.65 on layer 1's bank (register 5 bit 4 set)", 0x10, 0x10, 7,
         true, false},
        {"bank_dimming_sprites_and_layer_2",
         "register 5 bit 4 clear: the sprites' two banks and layer 2's bank are dimmed too", 0x10, 0x00, 7, true,
         true},
        {"bank_dimming_none", "register 5 = 0x3E dims nothing whatever the level", 0x10, 0x3E, 7, false, false},
        {"bank_dimming_level_15", "port bit 4 clear adds 8: level 15, factor 0.25", 0x00, 0x10, 15, true, false},
    };
    for (const dimming_case& d : dims)
        t.push_back({d.name, d.story,
                     [d] {
                         write_standard_tiles();
                         write_standard_sprite_tiles();
                         three_layer_stack(2, 15);
                         board.shadow_level = 7;
                         board.video_bits_1c0200 = d.port;
                         board.priority_registers[5] = d.r5;
                         board.priority_registers[9] = 2 << 2;      // sprites base 64: banks 4 and 5
                         board.priority_registers[10] = 1 << 3 | 2; // layer 1 base 16 (bank 1), layer 2 32 (bank 2)
                         sprite_spec s;
                         s.centre_x = 100, s.centre_y = 180, s.code = 0x41, s.colour = 5;
                         set_sprite(1, s);
                         // A bank is 16 colours. The first sprite's colour 69 lies in bank 4 and
                         // this one's 85 in bank 5, so both of the sprites' banks are checked.
                         sprite_spec s2 = s;
                         s2.centre_x = 150, s2.colour = 21, s2.order = 2; // colour 64 + 21 = 85: bank 5
                         set_sprite(2, s2);
                     },
                     [d] {
                         const float f = dimming_factor(d.level);
                         auto dimmed = [](int entry, bool dim, float factor) {
                             return rgb_of_word(palette_word(entry), dim ? factor : 1.0f);
                         };
                         // Layer 0 at (40, 50) and the background at (40, 200) use bank 0 and are
                         // expected undimmed in all four cases.
                         return pixels{at(40, 50, dimmed(1 * 16 + 5, false, f)),
                                       at(170, 50, dimmed((16 + 2) * 16 + 6, d.layer1, f)),
                                       at(260, 50, dimmed((32 + 3) * 16 + 7, d.others, f)),
                                       at(100, 180, dimmed((64 + 5) * 16 + 6, d.others, f)),
                                       at(150, 180, dimmed((64 + 21) * 16 + 6, d.others, f)),
                                       at(40, 200, dimmed(0, false, f))};
                     }});

    // ---- The wide picture ----
    auto wide_setup = [](int left, int right) {
        return [left, right] {
            write_standard_tiles();
            write_standard_sprite_tiles();
            // Layer 0 fills its whole map and is in front, so if it reached into the margins it
            // would hide layer 1 there and the case would fail.
            fill_cells(0, 0, 63, 0, 31, 1 << 5, tile_solid + 5);
            fill_x_map(1);
            set_layer_priorities(0x10, 0x30, 0x20);
            sprite_spec s;
            s.centre_x = -20, s.centre_y = 100, s.code = 0x41, s.colour = 3;
            set_sprite(1, s);
            set_picture_margins(left, right);
        };
    };
    auto wide_pixels = [](int left, int right) {
        return [left, right] {
            pixels p;
            // Margins of 55 give screen columns -39 to 358, which is 398 columns. Margins of 30
            // and 100 give -14 to 403, which is 418.
            const int first = 16 - left, last = 303 + right;
            for (int sy : {16, 239})
                for (int sx = first; sx <= last; ++sx)
                    p.push_back(wide_at(left, sx, sy,
                                        sx >= 16 && sx <= 303 ? entry_rgb(21) : x_map_rgb(0, sx + 90)));
            // The sprite's centre at column -20 is inside the picture from a left margin of 36 on,
            // so the case with a margin of 30 does not list it.
            if (left >= 36)
                p.push_back(wide_at(left, -20, 100, sprite_rgb(3, 6)));
            return p;
        };
    };
    // What the 288-column frame must show whatever the margins are: layer 0 alone, entry 21.
    auto board_columns = [] {
        pixels p;
        for (int sy : {16, 100, 239})
            for (int sx = 16; sx <= 303; ++sx)
                p.push_back(at(sx, sy, entry_rgb(21)));
        return p;
    };
    {
        video_fixture f{"wide_margins",
                        "margins 55 and 55: layer 1 and the sprites fill the extra columns, the fixed layer only "
                        "the board's 288, and the frame still gets screen columns 16-303",
                        wide_setup(55, 55), board_columns, wide_pixels(55, 55)};
        f.wide_width = 398;
        t.push_back(f);
    }
    {
        video_fixture f{"wide_margins_asymmetric", "margins 30 and 100: 418 columns from screen column -14",
                        wide_setup(30, 100), board_columns, wide_pixels(30, 100)};
        f.wide_width = 418;
        t.push_back(f);
    }
    {
        video_fixture f{"narrow_layer_shift",
                        "margins 55 and 55, shift -300 over 16 lines: the shift is clamped to -55, so the fixed "
                        "layer's top 16 lines start at screen column -39",
                        [] {
                            write_standard_tiles();
                            fill_x_map(0);
                            set_picture_margins(55, 55);
                            set_narrow_layer_shift(-300, 16);
                        },
                        [] {
                            pixels p;
                            for (int fx = 0; fx < 288; ++fx) {
                                p.push_back({fx, 0, fx <= 232 ? x_map_rgb(0, 167 + fx) : background});
                                p.push_back({fx, 15, fx <= 232 ? x_map_rgb(0, 167 + fx) : background});
                                p.push_back({fx, 16, x_map_rgb(0, 112 + fx)});
                            }
                            return p;
                        },
                        [] {
                            pixels p;
                            // The same picture in wide columns: shifted by the clamped 55, the
                            // layer fills columns 0 to 287, and unshifted it fills 55 to 342.
                            for (int x = 0; x < 398; ++x) {
                                p.push_back({x, 0, x < 288 ? x_map_rgb(0, 112 + x) : background});
                                p.push_back({x, 15, x < 288 ? x_map_rgb(0, 112 + x) : background});
                                p.push_back({x, 16, x >= 55 && x <= 342 ? x_map_rgb(0, 112 + x - 55) : background});
                                p.push_back({x, 223, x >= 55 && x <= 342 ? x_map_rgb(0, 57 + x) : background});
                            }
                            return p;
                        }};
        f.wide_width = 398;
        t.push_back(f);
    }
    {
        video_fixture f{"narrow_layer_shift_right", "shift +30 over 100 lines with margins 55 and 55",
                        [] {
                            write_standard_tiles();
                            fill_x_map(0);
                            set_picture_margins(55, 55);
                            set_narrow_layer_shift(30, 100);
                        },
                        nullptr,
                        [] {
                            pixels p;
                            for (int x = 0; x < 398; ++x) {
                                p.push_back({x, 99, x >= 85 && x <= 372 ? x_map_rgb(0, 112 + x - 85) : background});
                                p.push_back({x, 100, x >= 55 && x <= 342 ? x_map_rgb(0, 112 + x - 55) : background});
                            }
                            return p;
                        }};
        f.wide_width = 398;
        t.push_back(f);
    }
    t.push_back({"narrow_layer_shift_without_margins", "with both margins 0 the shift and line count do nothing",
                 [] {
                     write_standard_tiles();
                     fill_x_map(0);
                     // Called without set_picture_margins, so the margins stay 0. The result must
                     // be the plain fixed layer, and its hash below equals that of
                     // fixed_layer_36_columns.
                     set_narrow_layer_shift(20, 50);
                 },
                 [] {
                     pixels p;
                     for (int sx = 16; sx <= 303; ++sx) {
                         p.push_back(at(sx, 16, x_map_rgb(0, sx + 96)));
                         p.push_back(at(sx, 239, x_map_rgb(0, sx + 96)));
                     }
                     return p;
                 }});
    auto wrap_setup = [](int copies) {
        return [copies] {
            write_standard_sprite_tiles();
            set_picture_margins(55, 55);
            for (int k = 0; k < copies; ++k) {
                sprite_spec s;
                // The order numbers must differ, because of sprites with the same one just one
                // would be drawn and the row would have gaps.
                s.centre_y = 100, s.width = 4, s.code = 0x41, s.colour = 3, s.order = 1 + k;
                set_sprite(1 + k, s);
                // The x word is written directly as 64 k, which puts the centre at 64 k - 3 and
                // the box at 64 k - 35 to 64 k + 28. Eight sprites cover columns -35 to 476,
                // exactly 512. The wide picture begins at -39, so its first four columns can only
                // be filled by a wrapped copy.
                board.sprite_buffer[8 * (1 + k) + 3] = static_cast<uint16_t>(64 * k);
            }
        };
    };
    {
        video_fixture f{"sprite_wrap",
                        "eight 64-pixel sprites 64 apart fill the 512-pixel sprite space, so each is also drawn "
                        "512 to the left and right: the wide picture's left edge (screen -39 to -36) is covered",
                        wrap_setup(8), nullptr, [] {
                            pixels p;
                            for (int x = 0; x < 398; ++x)
                                p.push_back({x, 84, sprite_rgb(3, 6)});
                            return p;
                        }};
        f.wide_width = 398;
        t.push_back(f);
    }
    {
        video_fixture f{"sprite_wrap_incomplete", "seven of the eight do not span the space: no wrapped copies",
                        wrap_setup(7), nullptr, [] {
                            pixels p;
                            // The seven sprites cover columns -35 to 412, which reaches the right
                            // edge at 358 but leaves the picture's first four columns empty.
                            for (int x = 0; x < 4; ++x)
                                p.push_back({x, 84, background});
                            for (int x = 4; x < 398; ++x)
                                p.push_back({x, 84, sprite_rgb(3, 6)});
                            return p;
                        }};
        f.wide_width = 398;
        t.push_back(f);
    }

    // ---- Whole scenes: too many pixels to list, checked by their hash ----
    {
        // The steps belong to the set-up, so one render shows the state after frame 2. With no
        // pixel lists given, the hash is the whole check of the picture's content.
        video_fixture f{"typical_scene", "the benchmark's typical frame after three steps (hash only)", [] {
                            set_up_typical_scene();
                            for (int frame = 0; frame < 3; ++frame)
                                step_typical_scene(frame);
                        }};
        t.push_back(f);
    }
    {
        video_fixture f{"worst_case_scene", "the benchmark's worst case after three steps (hash only)", [] {
                            set_up_worst_scene();
                            for (int frame = 0; frame < 3; ++frame)
                                step_worst_scene(frame);
                        }};
        // The board's 288 columns and the margins of 112 on both sides, set by
        // set_worst_scene_picture.
        f.wide_width = 512;
        t.push_back(f);
    }

    // The pictures' hashes: the same in every build (the normal and the
    // sanitizer build run the same table). A fixture's listed pixels tell its
    // story; its hash locks the rest of the picture.
    const std::pair<const char*, uint64_t> hashes[] = {
        {"background_colour", 0xB93E8619648A9B25ull},
        {"fixed_layer_36_columns", 0xD207D31877E9F625ull},
        {"fixed_layer_rows", 0xF02254E9CF0AAE25ull},
        {"row_scroll_per_line", 0x6D2AD41667E715E5ull},
        {"row_scroll_per_line_rows", 0xA8B45F4806B952A5ull},
        {"row_scroll_every_8_lines", 0xAA953C71F4107B25ull},
        {"column_scroll", 0xC3129A00920842A5ull},
        {"column_scroll_columns", 0x3398A3DA81342525ull},
        {"column_and_line_scroll_columns", 0x1C6B4F2E187E09B5ull},
        {"column_and_line_scroll_rows", 0xA8EBEA05C1C28009ull},
        {"screen_flip_columns", 0x7A8AF352D048BC25ull},
        {"screen_flip_rows", 0xCEF179FAFD824325ull},
        {"screen_flip_fixed_layer", 0x6616989BEEB2BF25ull},
        {"screen_flip_column_scroll", 0xD8A3F456A1315E6Dull},
        {"screen_flip_line_scroll", 0xCB36410639E32AC5ull},
        {"cell_vertical_flip", 0x44B2D6A70A6DE225ull},
        {"cell_vertical_flip_off", 0xF02254E9CF0AAE25ull},
        {"layer_order_0_front_1_back", 0x67D93D4F1887BAE5ull},
        {"layer_order_equal", 0x3B9E42C7F83765E5ull},
        {"layer_order_1_front_2_back", 0xAFF9183826A4DFE5ull},
        {"sprite_priority_classes", 0x723F2EF83637C005ull},
        {"sprite_hidden_blocks_behind", 0xD6C1AF336AFDEFE5ull},
        {"sprite_zoom", 0xA565E4559CB3B5DBull},
        {"sprite_flips_and_mirrors", 0xC57B336F287FF251ull},
        {"sprite_screen_flip", 0x1ECEA53CA7C59B71ull},
        {"sprite_tile_code_bits", 0x389D91DEA150D5F2ull},
        {"sprite_order_numbers", 0x2E01E85BFC1EB4A5ull},
        {"shadow_pens", 0xD766EFEB30BF6425ull},
        {"highlight_pens", 0x3A589A4DF2039BA5ull},
        {"colour_bases", 0xF2AE505BF76E34E5ull},
        {"bank_dimming_layer_1", 0xD86871DDB61997C5ull},
        {"bank_dimming_sprites_and_layer_2", 0x148EB84D4905E585ull},
        {"bank_dimming_none", 0xC22408E39ABBFFC5ull},
        {"bank_dimming_level_15", 0xEC68FAD9DCB1FFC5ull},
        {"wide_margins", 0x4655892331E3B725ull},
        {"wide_margins_asymmetric", 0x4655892331E3B725ull},
        {"narrow_layer_shift", 0xC84BF0A6E6898525ull},
        {"narrow_layer_shift_right", 0xF08E3E2FD3C111DDull},
        {"narrow_layer_shift_without_margins", 0xD207D31877E9F625ull},
        {"sprite_wrap", 0x6F7AEE3AF885DB25ull},
        {"sprite_wrap_incomplete", 0x6F7AEE3AF885DB25ull},
        {"typical_scene", 0xF938D57FEA9BDB74ull},
        {"worst_case_scene", 0x0CCDA40C8E969E9Dull},
    };
    // Hashes are joined to the fixtures by name, so a new or renamed fixture needs a row above, or
    // it keeps its initial value. The two wide_margins cases have different wide pictures and the
    // same hash, as have the two sprite_wrap cases: it covers the 288-column frame, and the wide
    // picture is checked through its listed pixels.
    for (const auto& [name, hash] : hashes)
        for (video_fixture& f : t)
            if (f.name == name)
                f.hash = hash;
    return t;
}

} // namespace

// GoogleTest looks for this function in the type's own namespace, so it must stay in
// video_fixtures. It makes test messages show a fixture's name instead of its raw bytes.
void PrintTo(const video_fixture& fixture, std::ostream* out) { *out << fixture.name; }

// The table is built at the first call and then kept unchanged to the end of the program, so
// pointers to its entries, such as those find_fixture returns, stay valid.
const std::vector<video_fixture>& fixture_table()
{
    static const std::vector<video_fixture> table = build_table();
    return table;
}

// The name must match exactly. An unknown name gives a null pointer, which the caller has to
// check.
const video_fixture* find_fixture(const std::string& name)
{
    for (const video_fixture& f : fixture_table())
        if (f.name == name)
            return &f;
    return nullptr;
}

void render_fixture(const video_fixture& fixture, uint32_t* frame)
{
    // The order matters. Chip state and renderer are reset first, because the set-up writes into
    // both, some set-ups by calling set_picture_margins or set_narrow_layer_shift. The state is
    // captured once the set-up has finished, and the render follows. The frame buffer belongs to
    // the caller and must have room for the whole frame.
    clear_chip_state();
    reset_renderer();
    if (fixture.setup)
        fixture.setup();
    capture_video_state();
    render_video(frame);
}

} // namespace video_fixtures
