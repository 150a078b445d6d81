// Tilemap layers of the VT7310: the shadow of the chip's store,
// cell decoding, the scroll tables and the drawing of one layer.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "runtime/src/video/pixel_kernels.h"
#include "runtime/src/video/renderer_state.h"

namespace video {

namespace {

void mark_cells_with_bank(int bank)
{
    for (int layer = 0; layer < layer_count; ++layer) {
        layer_record& rec = state.layers[layer];
        const uint8_t* attributes = state.tile_shadow + layer * 0x800;
        for (int c = 0; c < layer_cells; ++c)
            if (((attributes[c] >> 2) & 3) == bank)
                rec.dirty[c] = 1;
    }
}

void shadow_register_changed(uint32_t offset, uint8_t old_value, uint8_t value)
{
    switch (offset) {
    case control_offset:
        state.control = value;
        mark_all_layers_dirty();
        break;
    case scroll_mode_offset:
        state.scroll_mode = value;
        break;
    case bank_01_offset:
    case bank_23_offset: {
        int first = offset == bank_01_offset ? 0 : 2;
        uint8_t low = value & 15, high = value >> 4;
        if (low != state.bank[first]) {
            state.bank[first] = low;
            mark_cells_with_bank(first);
        }
        if (high != state.bank[first + 1]) {
            state.bank[first + 1] = high;
            mark_cells_with_bank(first + 1);
        }
        break;
    }
    case flip_offset: {
        if ((old_value ^ value) & 6)
            for (layer_record& rec : state.layers)
                rec.all_dirty = true;
        state.flip = value & 7;
        bool screen_flip = value & 1;
        for (layer_record& rec : state.layers) {
            if (rec.screen_flip != screen_flip)
                rec.all_dirty = true;
            rec.screen_flip = screen_flip;
        }
        break;
    }
    default:
        break;
    }
}

// The rows of a tile that hold an opaque pen: a row is transparent when its
// four plane bytes are all zero. Taken from the tile ROM when a cell is
// decoded, so the drawing skips transparent rows without computing pens.
inline uint8_t opaque_tile_rows(uint16_t code)
{
    const uint8_t* tile = tile_rom + (static_cast<uint32_t>(code) << 5);
#ifdef DUSTMOOR_VIDEO_SSE2
    // Four rows a vector: a 32-bit lane equal to zero is a transparent row.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tile)), zero);
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tile + 16)), zero);
    const int transparent = _mm_movemask_ps(_mm_castsi128_ps(low)) | _mm_movemask_ps(_mm_castsi128_ps(high)) << 4;
    return static_cast<uint8_t>(~transparent);
#else
    unsigned rows = 0;
    for (int row = 0; row < 8; ++row) {
        uint32_t planes;
        std::memcpy(&planes, tile + 4 * row, 4);
        rows |= unsigned(planes != 0) << row;
    }
    return static_cast<uint8_t>(rows);
#endif
}

// The listed cells' opaque rows and their eight map lines in the layer's map
// entries (the cells' other fields decoded).
void write_map_entries(layer_record& rec, const uint16_t* cells, int count)
{
    for (int n = 0; n < count; ++n) {
        const int c = cells[n];
        const decoded_cell& cell = rec.cells[c];
        const uint8_t tile_rows = opaque_tile_rows(cell.code);
        const uint8_t* tile = tile_rom + (static_cast<uint32_t>(cell.code) << 5);
        const int column = c & 63, first_line = 8 * (c >> 6);
        const uint16_t entry_base = static_cast<uint16_t>(cell.colour << 4);
        unsigned line_rows = 0;
        for (int r = 0; r < 8; ++r) {
            const int row = cell.vflip ? 7 - r : r;
            const bool opaque = (tile_rows >> row) & 1;
            const uint64_t pens = opaque ? tile_row_pen_bytes(tile + 4 * row) : 0;
            store_layer_entries8(rec.map_entries[first_line + r] + 8 * column, pens, entry_base);
            line_rows |= unsigned{opaque} << r;
        }
        rec.opaque_cells += (line_rows != 0) - (rec.opaque_rows[c] != 0);
        rec.opaque_rows[c] = static_cast<uint8_t>(line_rows);
    }
}

#ifdef DUSTMOOR_VIDEO_SSE2
// write_map_entries with AVX2: the tile's 32 bytes in one load, its rows put in
// the order of the map lines under the cell's flip, give the cell's opaque
// rows (a row with no opaque pen has four zero plane bytes, so its pens come
// out 0) and, four rows a step, its pens. All the cells in one call keep the
// pen decoder's constants in registers.
__attribute__((target("avx2"))) void write_map_entries_avx2(layer_record& rec, const uint16_t* cells, int count)
{
    const __m256i reversed_rows = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (int n = 0; n < count; ++n) {
        const int c = cells[n];
        const decoded_cell cell = rec.cells[c]; // a copy: the stores below cannot change it
        const uint8_t* tile = tile_rom + (static_cast<uint32_t>(cell.code) << 5);
        // Map lines 0-3 in the low lane, 4-7 in the high one.
        __m256i planes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tile));
        if (cell.vflip)
            planes = _mm256_permutevar8x32_epi32(planes, reversed_rows);
        const unsigned rows = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(planes, _mm256_setzero_si256())))) ^ 0xFFu;
        rec.opaque_cells += (rows != 0) - (rec.opaque_rows[c] != 0);
        rec.opaque_rows[c] = static_cast<uint8_t>(rows);
        const __m256i entry_base = _mm256_set1_epi16(static_cast<short>(cell.colour << 4));
        // Lines 0, 1 | 4, 5 from the lanes' first eight bytes, then lines 2, 3 | 6, 7.
        const __m256i pens_0145 = two_rows_pen_bytes2(planes);
        const __m256i pens_2367 = two_rows_pen_bytes2(_mm256_srli_si256(planes, 8));
        const __m256i lines_01 = _mm256_or_si256(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(pens_0145)), entry_base);
        const __m256i lines_45 =
            _mm256_or_si256(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(pens_0145, 1)), entry_base);
        const __m256i lines_23 = _mm256_or_si256(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(pens_2367)), entry_base);
        const __m256i lines_67 =
            _mm256_or_si256(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(pens_2367, 1)), entry_base);
        __m128i* entries = reinterpret_cast<__m128i*>(rec.map_entries[8 * (c >> 6)] + 8 * (c & 63));
        constexpr int line = 512 / 8; // a map line in vectors
        _mm_store_si128(entries, _mm256_castsi256_si128(lines_01));
        _mm_store_si128(entries + line, _mm256_extracti128_si256(lines_01, 1));
        _mm_store_si128(entries + 2 * line, _mm256_castsi256_si128(lines_23));
        _mm_store_si128(entries + 3 * line, _mm256_extracti128_si256(lines_23, 1));
        _mm_store_si128(entries + 4 * line, _mm256_castsi256_si128(lines_45));
        _mm_store_si128(entries + 5 * line, _mm256_extracti128_si256(lines_45, 1));
        _mm_store_si128(entries + 6 * line, _mm256_castsi256_si128(lines_67));
        _mm_store_si128(entries + 7 * line, _mm256_extracti128_si256(lines_67, 1));
    }
}
#endif

// The opaque-cell marks of the eight map lines of a row of cells, from the
// cells' opaque rows.
void mark_opaque_cells(layer_record& rec, int cell_row)
{
    const uint8_t* rows = rec.opaque_rows + 64 * cell_row;
    for (int r = 0; r < 8; ++r) {
        uint64_t marks = 0;
#ifdef DUSTMOOR_VIDEO_SSE2
        // Bit r of each byte moved to its bit 7, sixteen cells a step (the
        // word shift brings a byte only its own bits at bit 7).
        const __m128i count = _mm_cvtsi32_si128(7 - r);
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_sll_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 16 * k)), count);
            marks |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(v))} << (16 * k);
        }
#else
        for (int column = 0; column < 64; ++column)
            marks |= uint64_t{(rows[column] >> r) & 1u} << column;
#endif
        rec.opaque_line_cells[8 * cell_row + r] = marks;
    }
}

// Scroll word m of a lane (base 0 for layer 1, 0x2000 for layer 2).
inline uint16_t scroll_word(uint32_t base, int m)
{
    const uint8_t* s = state.tile_shadow;
    return static_cast<uint16_t>(s[base + 0x1A01 + 2 * m] << 8 | s[base + 0x1A00 + 2 * m]);
}

} // namespace

void mark_all_layers_dirty()
{
    for (layer_record& rec : state.layers)
        rec.all_dirty = true;
}

void sync_tile_shadow()
{
    constexpr uint32_t block = 64;
    const uint8_t* store = board.tile_ram;
    uint8_t* shadow = state.tile_shadow;
    for (uint32_t start = 0; start < tile_ram_store_size; start += block) {
        if (std::memcmp(store + start, shadow + start, block) == 0)
            continue;
#ifdef DUSTMOOR_VIDEO_SSE2
        if ((start & 0x1FFF) < 0x1800) {
            // A block of cells (the registers start on a block's boundary):
            // a changed byte marks its cell, 16 bytes a step.
            uint8_t* dirty = state.layers[(start >> 11) & 3].dirty + (start & 0x7FF);
            for (uint32_t k = 0; k < block; k += 16) {
                const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(store + start + k));
                const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shadow + start + k));
                const __m128i changed = _mm_andnot_si128(_mm_cmpeq_epi8(now, was), _mm_set1_epi8(1));
                __m128i* marks = reinterpret_cast<__m128i*>(dirty + k);
                _mm_storeu_si128(marks, _mm_or_si128(_mm_loadu_si128(marks), changed));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(shadow + start + k), now);
            }
            continue;
        }
#endif
        for (uint32_t i = start; i < start + block; ++i) {
            uint8_t value = store[i];
            uint8_t old_value = shadow[i];
            if (value == old_value)
                continue;
            shadow[i] = value;
            if ((i & 0x1FFF) < 0x1800)
                state.layers[(i >> 11) & 3].dirty[i & 0x7FF] = 1;
            else
                shadow_register_changed(i, old_value, value);
        }
    }
}

namespace {

// What decoding a layer's cells reads besides the cells' own bytes.
struct cell_decoding {
    const uint8_t* attributes;
    const uint8_t* codes;
    bool own_bits, cell_vflip;
    int colour_base;
};

// The fields of cell c (its code, colour and flip).
inline void decode_cell_fields(layer_record& rec, int c, const cell_decoding& d)
{
    unsigned a = d.attributes[c];
    unsigned e = d.codes[c];
    unsigned bank = state.bank[(a >> 2) & 3];
    unsigned bits = d.own_bits ? (a >> 2) & 3 : bank & 3;
    unsigned code = e | (a & 3) << 8 | ((a >> 4) & 1) << 10 | bits << 11 | (bank >> 2) << 13;
    decoded_cell& cell = rec.cells[c];
    cell.code = static_cast<uint16_t>(code & 0x7FFF);
    cell.colour = static_cast<uint8_t>(((a >> 5) + d.colour_base) & 0x7F);
    cell.vflip = (a & 2) && d.cell_vflip;
}

#ifdef DUSTMOOR_VIDEO_SSE2
static_assert(sizeof(decoded_cell) == 4 && offsetof(decoded_cell, colour) == 2 && offsetof(decoded_cell, vflip) == 3,
              "decode_cell_fields8 stores a cell as one 32-bit word");

// decode_cell_fields of cells c to c + 7 at once, a field eight words a step.
__attribute__((target("avx2"))) void decode_cell_fields8(layer_record& rec, int c, const cell_decoding& d)
{
    const __m128i attribute_bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d.attributes + c));
    const __m128i a = _mm_cvtepu8_epi16(attribute_bytes);
    const __m128i e = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d.codes + c)));
    const __m128i three = _mm_set1_epi16(3);
    const __m128i select = _mm_and_si128(_mm_srli_epi16(a, 2), three);
    uint32_t banks;
    std::memcpy(&banks, state.bank, 4);
    const __m128i bank = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(banks)),
                                          _mm_packus_epi16(select, _mm_setzero_si128()));
    const __m128i bank16 = _mm_cvtepu8_epi16(bank);
    const __m128i bits = d.own_bits ? select : _mm_and_si128(bank16, three);
    __m128i code = _mm_or_si128(e, _mm_slli_epi16(_mm_and_si128(a, three), 8));
    code = _mm_or_si128(code, _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(a, 4), _mm_set1_epi16(1)), 10));
    code = _mm_or_si128(code, _mm_slli_epi16(bits, 11));
    code = _mm_and_si128(_mm_or_si128(code, _mm_slli_epi16(_mm_srli_epi16(bank16, 2), 13)), _mm_set1_epi16(0x7FFF));
    const __m128i colour_base = _mm_set1_epi16(static_cast<short>(d.colour_base));
    const __m128i colour = _mm_and_si128(_mm_add_epi16(_mm_srli_epi16(a, 5), colour_base), _mm_set1_epi16(0x7F));
    const __m128i vflip = d.cell_vflip ? _mm_and_si128(_mm_srli_epi16(a, 1), _mm_set1_epi16(1)) : _mm_setzero_si128();
    const __m128i colour_flip = _mm_or_si128(colour, _mm_slli_epi16(vflip, 8));
    __m128i* cells = reinterpret_cast<__m128i*>(rec.cells + c);
    _mm_storeu_si128(cells, _mm_unpacklo_epi16(code, colour_flip));
    _mm_storeu_si128(cells + 1, _mm_unpackhi_epi16(code, colour_flip));
}
#endif

} // namespace

void decode_layer_cells(int layer)
{
    layer_record& rec = state.layers[layer];
    if (rec.all_dirty) {
        std::memset(rec.dirty, 1, sizeof rec.dirty);
        rec.all_dirty = false;
    }
    const cell_decoding d = {state.tile_shadow + layer * 0x800, state.tile_shadow + 0x2000 + layer * 0x800,
                             (state.control & 0x40) != 0, (state.flip & 4) != 0, state.layer_colour_base[layer]};
#ifdef DUSTMOOR_VIDEO_SSE2
    const bool avx2 = cpu_has_avx2();
#endif
    // The fields of the dirty cells first, then their map entries in one call
    // and the marks of the rows of cells they are in.
    uint16_t decoded[layer_cells];
    int count = 0;
    uint32_t cell_rows = 0;
    for (int c = 0; c < layer_cells; c += 8) {
        // Eight marks at once: most frames change few cells, and a clean
        // group of eight has nothing to decode.
        uint64_t group;
        std::memcpy(&group, rec.dirty + c, 8);
        if (group == 0)
            continue;
        cell_rows |= 1u << (c >> 6);
        std::memset(rec.dirty + c, 0, 8);
#ifdef DUSTMOOR_VIDEO_SSE2
        if (avx2 && group == 0x0101010101010101u) { // a whole group dirty, as when a layer is redrawn
            decode_cell_fields8(rec, c, d);
            for (int k = 0; k < 8; ++k)
                decoded[count++] = static_cast<uint16_t>(c + k);
            continue;
        }
#endif
        for (int k = 0; k < 8; ++k, group >>= 8)
            if (group & 0xFF) {
                decode_cell_fields(rec, c + k, d);
                decoded[count++] = static_cast<uint16_t>(c + k);
            }
    }
#ifdef DUSTMOOR_VIDEO_SSE2
    if (avx2)
        write_map_entries_avx2(rec, decoded, count);
    else
#endif
        write_map_entries(rec, decoded, count);
    for (; cell_rows != 0; cell_rows &= cell_rows - 1)
        mark_opaque_cells(rec, std::countr_zero(cell_rows));
}

void capture_scroll_tables()
{
    for (int layer = 1; layer <= 2; ++layer) {
        layer_record& rec = state.layers[layer];
        const uint32_t b = layer == 1 ? 0 : 0x2000;
        const uint8_t* s = state.tile_shadow;
        unsigned mode = (state.scroll_mode >> (3 * (layer - 1))) & 7;
        static constexpr int counts[4] = {1, 1, 32, 256};
        int count = counts[mode & 3];
        bool column_scroll = mode & 4;
        if (!column_scroll) {
            rec.v_count = 1;
            rec.v_values[0] = s[b + 0x180C];
            if (count == 1) {
                rec.h_count = 1;
                rec.h_values[0] = scroll_word(b, 0);
            } else {
                unsigned v = s[b + 0x180C];
                rec.h_count = 256;
                for (int j = 0; j < 256; ++j)
                    rec.h_values[(v + j) & 0xFF] = scroll_word(b, count == 256 ? j & 0xFF : j & 0xF8);
            }
        } else {
            rec.v_count = 64;
            if (count == 1) {
                uint16_t x = scroll_word(b, 0);
                rec.h_count = 1;
                rec.h_values[0] = x;
                for (int k = 0; k < 64; ++k)
                    rec.v_values[((x >> 3) + k) & 0x3F] = s[b + 0x1800 + k];
            } else {
                int factor = count == 256 ? 1 : 8;
                rec.h_count = count;
                for (int k = 0; k < count; ++k)
                    rec.h_values[k] = scroll_word(b, k * factor);
                for (int k = 0; k < 64; ++k)
                    rec.v_values[k] = s[b + 0x1800 + k];
            }
        }
    }
    layer_record& fixed = state.layers[0];
    fixed.h_count = 1;
    fixed.v_count = 1;
    fixed.h_values[0] = 0;
    fixed.v_values[0] = 0;
}

namespace {

// How the tilemap row of a run is found (its three cases).
enum class row_mode { combined, one_vertical, per_column };

// count pixels of a layer from their colour entries (merge_layer_entries8).
inline void merge_layer_span(uint16_t* colour, uint8_t* priority, const uint16_t* entries, int count, uint8_t bit)
{
    int x = 0;
    for (; x + 8 <= count; x += 8)
        merge_layer_entries8(colour + x, priority + x, entries + x, bit);
    for (; x < count; ++x)
        if (entries[x] & 15) {
            colour[x] = entries[x];
            priority[x] |= bit;
        }
}

// Eight map entries from entries on, in reverse order.
inline void store_reversed_entries8(uint16_t* out, const uint16_t* entries)
{
#ifdef DUSTMOOR_VIDEO_SSE2
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(v, 0x4E));
#else
    for (int i = 0; i < 8; ++i)
        out[i] = entries[7 - i];
#endif
}

// count entries copied, eight a step: short copies of varying length, which
// a string copy starts slowly.
inline void copy_entries(uint16_t* to, const uint16_t* from, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        std::memcpy(to + i, from + i, 16);
    for (; i < count; ++i)
        to[i] = from[i];
}

// A layer's lines in a frame: its scroll values in effect, the columns and
// lines it covers, and how a line's entries are found (line, one of the
// layer_line cases; null when the layer draws nothing).
struct layer_lines {
    const layer_record* rec;
    int h[256], w[64];
    int nh, nv;
    clip_rect clip;
    int shift;
    const uint16_t* (*line)(const layer_lines& l, int y, uint16_t* buffer);
};

// Line y of a layer for one scroll case and flip, so that the per-cell choices
// are made once: the colour entries of its pixels from l.clip.left on (an
// entry whose pen is 0 is transparent), or null when every cell the line
// crosses is transparent on it.
//
// A line's pixels are map entries (the layer's map_entries). Without a flip
// and with one vertical scroll for the line, they are one run of a map line,
// wrapping at its 512th entry: the map line itself, or the run put together
// in buffer where it wraps. Otherwise the cells the line crosses copy their
// eight entries of the map line their column's scroll selects into buffer,
// cell after cell in the order the line visits them (reversed under the screen
// flip), and pixel x takes entry x + (f & 7). A scroll that is not a multiple
// of 8 thus costs no split runs: the line is merged in whole vector steps
// whatever the cells' boundaries.
template <row_mode mode, bool flip>
const uint16_t* layer_line(const layer_lines& l, int y, uint16_t* buffer)
{
    const layer_record& rec = *l.rec;
    const int lines_per_h = 256 / l.nh;
    const int pixels_per_v = 512 / l.nv;
    const int width = l.clip.right - l.clip.left + 1;
    int hx, t = 0, e = 0;
    if constexpr (mode == row_mode::combined) {
        const int g = y / lines_per_h;
        hx = l.h[g];
        const int d = rec.h_values[flip ? l.nh - 1 - g : g] & ~7; // the raw value
        e = flip ? d : -d;
    } else if constexpr (mode == row_mode::one_vertical) {
        t = (y - l.w[0]) & 255;
        hx = l.h[t / lines_per_h];
    } else {
        hx = l.h[0];
    }
    const int f0 = (l.clip.left - hx - l.shift) & 511;
    if constexpr (mode == row_mode::one_vertical && !flip) {
        if (rec.opaque_line_cells[t] == 0)
            return nullptr; // the map line is transparent
        const uint16_t* map_line = rec.map_entries[t];
        if (f0 + width <= 512)
            return map_line + f0;
        copy_entries(buffer, map_line + f0, 512 - f0);
        copy_entries(buffer + (512 - f0), map_line, width - (512 - f0));
        return buffer;
    }
    const int start = f0 & 7;
    const int cell_count = (start + width + 7) >> 3;
    uint64_t any = 0;
    // The combined case's column of vertical scroll values moves on by one a cell.
    int column = mode == row_mode::combined ? (((f0 & ~7) + e) >> 3) & 63 : 0; // arithmetic shift
    for (int k = 0, f = f0 & ~7; k < cell_count; ++k, f = (f + 8) & 511) {
        int u;
        if constexpr (mode == row_mode::combined) {
            u = (y - l.w[column]) & 255;
            column = (column + 1) & 63;
        } else if constexpr (mode == row_mode::one_vertical) {
            u = t;
        } else {
            u = (y - l.w[f / pixels_per_v]) & 255;
        }
        const int tx = flip ? 511 - f : f;
        const int ty = flip ? 255 - u : u;
        any |= rec.opaque_line_cells[ty] >> (tx >> 3); // bit 0: this cell's mark
        // Under the flip, pixel X & 7 leftwards: entry F & 7 on is map entry tx - (F & 7).
        if constexpr (flip)
            store_reversed_entries8(buffer + 8 * k, rec.map_entries[ty] + tx - 7);
        else
            std::memcpy(buffer + 8 * k, rec.map_entries[ty] + tx, 16);
    }
    if (!(any & 1))
        return nullptr; // every cell is transparent on this line
    return buffer + start;
}

template <row_mode mode>
auto layer_line_case(bool flip) -> const uint16_t* (*)(const layer_lines&, int, uint16_t*)
{
    return flip ? layer_line<mode, true> : layer_line<mode, false>;
}

// The layer's lines under clip with shift (the layer moved right), its cells
// decoded first.
void prepare_layer_lines(layer_lines& l, int layer, const clip_rect& clip, int shift)
{
    decode_layer_cells(layer);
    const layer_record& rec = state.layers[layer];
    l.rec = &rec;
    l.clip = clip;
    l.shift = shift;
    l.line = nullptr;
    if (rec.opaque_cells == 0 || clip.left > clip.right || clip.top > clip.bottom)
        return;
    const bool flip = rec.screen_flip;
    int nh = rec.h_count, nv = rec.v_count;
    const int base = rec.x_base;

    // Effective scroll values.
    for (int i = 0; i < nh; ++i)
        l.h[i] = flip ? (rec.h_values[nh - 1 - i] - base - 192) & 511 : (base - rec.h_values[i]) & 511;
    for (int i = 0; i < nv; ++i)
        l.w[i] = flip ? rec.v_values[nv - 1 - i] : (-rec.v_values[i]) & 255;
    // Two or more values in both lists: the combined mode, even when they are
    // equal. Otherwise a list of equal values counts as one value.
    const bool combined = nh >= 2 && nv >= 2;
    if (!combined) {
        bool equal = true;
        for (int i = 1; i < nh && equal; ++i)
            equal = l.h[i] == l.h[0];
        if (equal)
            nh = 1;
        equal = true;
        for (int i = 1; i < nv && equal; ++i)
            equal = l.w[i] == l.w[0];
        if (equal)
            nv = 1;
    }
    l.nh = nh;
    l.nv = nv;
    l.line = combined  ? layer_line_case<row_mode::combined>(flip)
             : nv == 1 ? layer_line_case<row_mode::one_vertical>(flip)
                       : layer_line_case<row_mode::per_column>(flip);
}

// Entries of a layer absent from a span: all transparent.
alignas(32) const uint16_t no_entries[buffer_width + 16] = {};

// count pixels from the background and the layers' entries (back, middle,
// front; null for a layer absent from the span): the background entry and
// priority 0, then each layer merged over them in turn.
void compose_span(uint16_t* colour, uint8_t* priority, const uint16_t* const* entries, int count,
                  uint16_t background)
{
    static constexpr uint8_t bits[layer_count] = {1, 2, 4}; // back, middle, front
    std::fill(colour, colour + count, background);
    std::memset(priority, 0, count);
    for (int i = 0; i < layer_count; ++i)
        if (entries[i])
            merge_layer_span(colour, priority, entries[i], count, bits[i]);
}

#ifdef DUSTMOOR_VIDEO_SSE2
// Sixteen pixels of compose_span_avx2 from x on: their colour words stored,
// their priority bits returned as words.
__attribute__((target("avx2"), always_inline)) inline __m256i
compose16_avx2(const uint16_t* back, const uint16_t* middle, const uint16_t* front, __m256i fill, uint16_t* colour,
               int x)
{
    const __m256i pen_bits = _mm256_set1_epi16(15);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(back + x));
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(middle + x));
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(front + x));
    const __m256i back_clear = _mm256_cmpeq_epi16(_mm256_and_si256(b, pen_bits), zero);
    const __m256i middle_clear = _mm256_cmpeq_epi16(_mm256_and_si256(m, pen_bits), zero);
    const __m256i front_clear = _mm256_cmpeq_epi16(_mm256_and_si256(f, pen_bits), zero);
    __m256i c = _mm256_blendv_epi8(b, fill, back_clear);
    c = _mm256_blendv_epi8(m, c, middle_clear);
    c = _mm256_blendv_epi8(f, c, front_clear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(colour + x), c);
    return _mm256_or_si256(_mm256_or_si256(_mm256_andnot_si256(back_clear, _mm256_set1_epi16(1)),
                                           _mm256_andnot_si256(middle_clear, _mm256_set1_epi16(2))),
                           _mm256_andnot_si256(front_clear, _mm256_set1_epi16(4)));
}
#endif

#ifdef DUSTMOOR_VIDEO_SSE2
// compose_span with AVX2 in one pass over the frame buffers, sixteen pixels a
// step: each pixel's colour is the front opaque layer's entry (else the
// background's) and its priority the layers' bits ORed, written once, where
// clearing the line and merging three layers into it read and wrote each
// pixel four times.
__attribute__((target("avx2"))) void compose_span_avx2(uint16_t* colour, uint8_t* priority,
                                                       const uint16_t* const* entries, int count,
                                                       uint16_t background)
{
    const uint16_t* back = entries[0] ? entries[0] : no_entries;
    const uint16_t* middle = entries[1] ? entries[1] : no_entries;
    const uint16_t* front = entries[2] ? entries[2] : no_entries;
    const __m256i fill = _mm256_set1_epi16(static_cast<short>(background));
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m256i bits = _mm256_packus_epi16(compose16_avx2(back, middle, front, fill, colour, x),
                                                 compose16_avx2(back, middle, front, fill, colour, x + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(priority + x), _mm256_permute4x64_epi64(bits, 0xD8));
    }
    if (x + 16 <= count) {
        const __m256i bits = compose16_avx2(back, middle, front, fill, colour, x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(priority + x),
                         _mm_packus_epi16(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1)));
        x += 16;
    }
    const uint16_t* const rest[layer_count] = {entries[0] ? back + x : nullptr, entries[1] ? middle + x : nullptr,
                                               entries[2] ? front + x : nullptr};
    compose_span(colour + x, priority + x, rest, count - x, background);
}
#endif

} // namespace

void draw_layers()
{
    const clip_rect& clip = state.clip;
    const uint16_t background = state.background_entry;
    // Back, middle and front layer; layer 0 has only the board's 288 columns:
    // its top lines shifted by the narrow shift (in lines [layer_count]), the
    // rest in place.
    layer_lines lines[layer_count + 1];
    const int n = state.narrow_lines, s = state.narrow_shift;
    int fixed = 0;
    for (int i = 0; i < layer_count; ++i) {
        const int layer = state.layer_order[i];
        if (layer == 0) {
            fixed = i;
            prepare_layer_lines(lines[i], 0, {board_left, board_right, first_line + n, last_line}, 0);
            const clip_rect shifted = {board_left + s, board_right + s, first_line, first_line + n - 1};
            prepare_layer_lines(lines[layer_count], 0, shifted, s);
        } else {
            prepare_layer_lines(lines[i], layer, clip, 0);
        }
    }
#ifdef DUSTMOOR_VIDEO_SSE2
    const bool avx2 = cpu_has_avx2();
#endif
    alignas(16) uint16_t buffers[layer_count][buffer_width + 16];
    for (int y = clip.top; y <= clip.bottom; ++y) {
        const uint16_t* entries[layer_count];
        int fixed_left = clip.left, fixed_right = clip.right;
        for (int i = 0; i < layer_count; ++i) {
            const layer_lines& l = i == fixed && y < first_line + n ? lines[layer_count] : lines[i];
            entries[i] = l.line && y >= l.clip.top && y <= l.clip.bottom ? l.line(l, y, buffers[i]) : nullptr;
            if (i == fixed) {
                fixed_left = l.clip.left;
                fixed_right = l.clip.right;
            }
        }
        // The columns left of the fixed layer's, its own and those right of
        // them (only with margins is there more than the middle span).
        const int spans[4] = {clip.left, fixed_left, fixed_right + 1, clip.right + 1};
        for (int k = 0; k < 3; ++k) {
            const int from = spans[k], count = spans[k + 1] - from;
            if (count <= 0)
                continue;
            const uint16_t* span_entries[layer_count];
            for (int i = 0; i < layer_count; ++i) {
                const int left = i == fixed ? fixed_left : clip.left;
                span_entries[i] = entries[i] && (i != fixed || k == 1) ? entries[i] + (from - left) : nullptr;
            }
            uint16_t* colour = &state.colour[y][from + buffer_origin];
            uint8_t* priority = &state.priority[y][from + buffer_origin];
#ifdef DUSTMOOR_VIDEO_SSE2
            if (avx2) {
                compose_span_avx2(colour, priority, span_entries, count, background);
                continue;
            }
#endif
            compose_span(colour, priority, span_entries, count,
                         background);
        }
    }
}

} // namespace video
