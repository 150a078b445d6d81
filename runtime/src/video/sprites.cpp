// Sprites of the VS7320: sorting by order number, placement,
// zoom, flips and mirrors, and the pixel rule against the layers.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "runtime/src/video/pixel_kernels.h"
#include "runtime/src/video/renderer_state.h"

namespace video {

bool allow_ssse3 = true;
bool allow_avx2 = true;

namespace {

// The 16 pens of a sprite tile's row, pixel i in byte i of left (0-7) or
// right (8-15).
struct row_pens {
    uint64_t left, right;
    bool any() const { return (left | right) != 0; }
    uint8_t at(int i) const { return static_cast<uint8_t>((i < 8 ? left : right) >> (8 * (i & 7))); }
    row_pens reversed() const { return {reverse_bytes(right), reverse_bytes(left)}; }
};

// The planes of row r's left half (its right half's are 32 bytes on).
inline const uint8_t* sprite_row_planes(uint32_t code, int r)
{
    return sprite_rom + (code & 0x3FFF) * 128 + (r & 7) * 4 + (r & 8) * 8;
}

inline row_pens sprite_row(uint32_t code, int r)
{
    const uint8_t* row = sprite_row_planes(code, r);
    return {tile_row_pen_bytes(row), tile_row_pen_bytes(row + 32)};
}

// Word 1's low five bits rearranged: new bit 1 = bit 2, 2 = bit 4, 3 = bit 1, 4 = bit 3.
inline uint32_t sprite_code(uint16_t word)
{
    uint32_t code = word & ~0x1Eu;
    code |= ((word >> 2) & 1) << 1;
    code |= ((word >> 4) & 1) << 2;
    code |= ((word >> 1) & 1) << 3;
    code |= ((word >> 3) & 1) << 4;
    return code;
}

inline clip_rect intersect(const clip_rect& a, int left, int right, int top, int bottom)
{
    return {std::max(a.left, left), std::min(a.right, right), std::max(a.top, top), std::min(a.bottom, bottom)};
}

inline const uint16_t* sprite_entry(int entry) { return board.sprite_buffer + 8 * entry; }

} // namespace

void sort_sprites()
{
    std::fill(std::begin(state.sprite_order), std::end(state.sprite_order), -1);
    for (int r = 0; r < sprite_count; ++r) {
        uint16_t w0 = sprite_entry(r)[0];
        if (!(w0 & 0x8000))
            continue;
        int order = w0 & 0x7F;
        if (r != 0 && order == 0)
            continue;
        if (state.sprite_order[order] < 0)
            state.sprite_order[order] = r;
    }
}

bool sprite_spans_picture(int entry)
{
    const uint16_t* w = sprite_entry(entry);
    int width = 16 << ((w[0] >> 8) & 3);
    if (width < 64)
        return false;
    if (w[4] != 64 || (!(w[0] & 0x4000) && w[5] != 64))
        return false;
    unsigned bits = 0;
    for (int slot = 0; slot < sprite_count; ++slot) {
        int other = state.sprite_order[slot];
        if (other < 0)
            continue;
        const uint16_t* o = sprite_entry(other);
        if (((o[0] ^ w[0]) & 0x7F00) || o[1] != w[1] || o[2] != w[2] || o[4] != 64 || o[6] != w[6])
            continue;
        int dx = (o[3] - w[3]) & 511;
        if (dx % width)
            continue;
        bits |= 1u << (dx / width);
    }
    return bits == (1u << (512 / width)) - 1;
}

void draw_sprite_tile(uint32_t code, int x, int y, bool hflip, bool vflip, const clip_rect& clip,
                      const sprite_pen_rule& rule)
{
    const int x0 = std::max(x, clip.left), x1 = std::min(x + 15, clip.right);
    const int y0 = std::max(y, clip.top), y1 = std::min(y + 15, clip.bottom);
    if (x0 > x1 || y0 > y1)
        return;
    const int offset = x0 - x, count = x1 - x0 + 1;
#ifdef DUSTMOOR_VIDEO_SSE2
    const sprite_rule_vectors v(rule);
#endif
    for (int line = y0; line <= y1; ++line) {
        row_pens pens = sprite_row(code, vflip ? 15 - (line - y) : line - y);
        if (!pens.any())
            continue; // a row whose 16 pens are all 0
        if (hflip)
            pens = pens.reversed();
        uint16_t* colour = &state.colour[line][x0 + buffer_origin];
        uint8_t* priority = &state.priority[line][x0 + buffer_origin];
#ifdef DUSTMOOR_VIDEO_SSE2
        if (count == 16) { // the whole row
            if (!all_closed16(priority))
                plot_sprite_pixels16(colour, priority,
                                     _mm_set_epi64x(static_cast<long long>(pens.right),
                                                    static_cast<long long>(pens.left)),
                                     v);
            continue;
        }
#endif
        plot_sprite_span(colour, priority, count, rule, [&pens, offset](int i) { return pens.at(offset + i); });
    }
}

void draw_zoomed_sprite_tile(uint32_t code, int x, int y, int width, int height, bool hflip, bool vflip,
                             const clip_rect& clip, const sprite_pen_rule& rule)
{
    if (width <= 0 || height <= 0)
        return;
    const int x0 = std::max(x, clip.left), x1 = std::min(x + width - 1, clip.right);
    const int y0 = std::max(y, clip.top), y1 = std::min(y + height - 1, clip.bottom);
    if (x0 > x1 || y0 > y1)
        return;
    const int step_x = 0x100000 / width;
    const int step_y = 0x100000 / height;
    // The texel column of each visible pixel.
    const int count = x1 - x0 + 1;
    uint8_t texel_column[buffer_width];
    for (int px = x0; px <= x1; ++px) {
        const int k = px - x;
        texel_column[px - x0] =
            static_cast<uint8_t>(hflip ? ((width - 1) * step_x - k * step_x) >> 16 : (k * step_x) >> 16);
    }
    int last_texel_row = -1;
    row_pens pens{0, 0};
    for (int line = y0; line <= y1; ++line) {
        const int k = line - y;
        const int texel_row = vflip ? ((height - 1) * step_y - k * step_y) >> 16 : (k * step_y) >> 16;
        if (texel_row != last_texel_row) {
            last_texel_row = texel_row;
            pens = sprite_row(code, texel_row);
        }
        if (!pens.any())
            continue;
        uint16_t* colour = &state.colour[line][x0 + buffer_origin];
        uint8_t* priority = &state.priority[line][x0 + buffer_origin];
        plot_sprite_span(colour, priority, count, rule,
                         [&pens, &texel_column](int i) { return pens.at(texel_column[i]); });
    }
}

namespace {

// A sprite's tiles: box j spans columns box_left [j] to box_left [j + 1] - 1,
// box n lines box_top [n] to box_top [n + 1] - 1.
struct sprite_layout {
    int width, height; // tiles
    int box_left[9], box_top[9];
    uint32_t tile[8][8]; // [n][j]
    bool column_flip[8], row_flip[8];
};

// Step 10 tile by tile: the unzoomed drawer for 16 x 16 boxes, the zoomed one
// for any other.
void draw_sprite_tiles(const sprite_layout& s, int copy, const clip_rect& clip, const sprite_pen_rule& rule,
                       bool unzoomed)
{
    for (int n = 0; n < s.height; ++n) {
        const int box_top = s.box_top[n], box_bottom = s.box_top[n + 1] - 1;
        if (box_bottom < clip.top || box_top > clip.bottom)
            continue;
        for (int j = 0; j < s.width; ++j) {
            const int box_left = s.box_left[j] + copy, box_right = s.box_left[j + 1] - 1 + copy;
            if (box_left > clip.right || box_right < clip.left)
                continue;
            if (unzoomed)
                draw_sprite_tile(s.tile[n][j], box_left, box_top, s.column_flip[j], s.row_flip[n], clip, rule);
            else
                draw_zoomed_sprite_tile(s.tile[n][j], box_left, box_top, box_right - box_left + 1,
                                        box_bottom - box_top + 1, s.column_flip[j], s.row_flip[n], clip, rule);
        }
    }
}

#ifdef DUSTMOOR_VIDEO_SSE2
// The planes of a sprite tile's row: its left half's four in bytes 0-3, its
// right half's in bytes 4-7.
inline __m128i sprite_row_plane_bytes(uint32_t code, int r)
{
    const uint8_t* row = sprite_row_planes(code, r);
    uint32_t left, right;
    std::memcpy(&left, row, 4);
    std::memcpy(&right, row + 32, 4);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)), _mm_cvtsi32_si128(static_cast<int>(right)));
}

// sprite_row with SSSE3, the 16 pens in one vector.
__attribute__((target("ssse3"))) inline __m128i sprite_row_ssse3(uint32_t code, int r)
{
    return two_rows_pen_bytes(sprite_row_plane_bytes(code, r));
}

// Step 10 line by line across the whole sprite, with SSSE3 (or AVX2). The
// tiles' boxes do not overlap, so drawing a line of the sprite at once gives
// what drawing it tile by tile gives; the pixel of box column k reads texel
// column (k x step) >> 16 (mirrored with the column's flip), step = 0x100000 /
// box width, which for a 16-pixel box is the unzoomed drawer's k. Each chunk
// of 16 pixels picks its pens from the texel rows of the tiles it crosses.
//
// The plan of a line: for each chunk its parts, each a tile column j and the
// texel columns of the chunk's pixels in box j (0x80 elsewhere). It is the
// same for every line of the sprite.
struct line_plan {
    static constexpr int max_chunks = buffer_width / 16 + 2;
    static constexpr int max_parts = max_chunks + 8;
    int x0, x1, y0, y1;
    int parts, chunks;
    alignas(16) uint8_t index[max_parts][16];
    uint8_t part_column[max_parts];
    uint8_t chunk_parts[max_chunks]; // parts of chunk c end at chunk_parts [c]
};

// The texel columns of chunk pixels start to end (start + 15 at most) in a box
// of box_width from box_left, 0x80 outside it. Only the pixels in the box are
// worked out, their products stepped along.
inline void plan_texels(uint8_t* texels, int start, int end, int box_left, int box_width, bool flip)
{
    const int step = 0x100000 / box_width;
    std::memset(texels, 0x80, 16);
    const int first = std::max(start, box_left), last = std::min(end, box_left + box_width - 1);
    int product = (first - box_left) * step; // k x step for pixel k of the box
    const int flipped = (box_width - 1) * step;
    for (int x = first; x <= last; ++x, product += step)
        texels[x - start] = static_cast<uint8_t>((flip ? flipped - product : product) >> 16);
}

// Fills plan for the sprite's copy under clip; false when nothing of it shows.
// Without with_parts only the span, the lines and the count of chunks.
bool plan_sprite_lines(const sprite_layout& s, int copy, const clip_rect& clip, line_plan& plan, bool with_parts = true)
{
    const int x0 = plan.x0 = std::max(s.box_left[0] + copy, clip.left);
    const int x1 = plan.x1 = std::min(s.box_left[s.width] - 1 + copy, clip.right);
    plan.y0 = std::max(s.box_top[0], clip.top);
    plan.y1 = std::min(s.box_top[s.height] - 1, clip.bottom);
    if (x0 > x1 || plan.y0 > plan.y1)
        return false;
    if (!with_parts) {
        plan.parts = 0;
        plan.chunks = (x1 - x0) / 16 + 1;
        return true;
    }
    int parts = 0, chunks = 0;
    int j = 0;
    while (s.box_left[j + 1] + copy <= x0) // the first box with visible pixels
        ++j;
    for (int start = x0; start <= x1; start += 16, ++chunks) {
        const int end = std::min(start + 15, x1);
        for (int column = j; column < s.width && s.box_left[column] + copy <= end; ++column) {
            const int box_left = s.box_left[column] + copy, box_width = s.box_left[column + 1] - s.box_left[column];
            if (box_width <= 0 || box_left + box_width - 1 < start)
                continue;
            plan_texels(plan.index[parts], start, end, box_left, box_width, s.column_flip[column]);
            plan.part_column[parts++] = static_cast<uint8_t>(column);
        }
        plan.chunk_parts[chunks] = static_cast<uint8_t>(parts);
        while (j < s.width && s.box_left[j + 1] + copy <= end + 1) // boxes that end in this chunk
            ++j;
    }
    plan.parts = parts;
    plan.chunks = chunks;
    return true;
}

// Follows the lines of a sprite down its box rows: the row n of boxes a line
// is in and the tiles' texel row it reads.
struct line_walk {
    int n = -1, texel_row = -1;
    int box_height = 0, step = 0; // of box row n
    // Moves to line (from the first line down); answers whether the texel row
    // changed.
    bool to(const sprite_layout& s, int line)
    {
        if (n < 0 || s.box_top[n + 1] <= line) {
            n = std::max(n, 0);
            while (s.box_top[n + 1] <= line)
                ++n;
            box_height = s.box_top[n + 1] - s.box_top[n];
            step = 0x100000 / box_height; // once a box row, not once a line
        }
        const int k = line - s.box_top[n];
        const int row = s.row_flip[n] ? ((box_height - 1) * step - k * step) >> 16 : (k * step) >> 16;
        const bool changed = row != texel_row;
        texel_row = row;
        return changed;
    }
};

// The texel rows of the line's tiles (row [j] for tile column j); answers
// whether any of their pens is not 0.
__attribute__((target("ssse3"))) inline bool fetch_sprite_rows(const sprite_layout& s, const line_walk& walk,
                                                               __m128i* row)
{
    __m128i all = _mm_setzero_si128();
    for (int column = 0; column < s.width; ++column) {
        row[column] = sprite_row_ssse3(s.tile[walk.n][column], walk.texel_row);
        all = _mm_or_si128(all, row[column]);
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())) != 0xFFFF;
}

// The pens of chunk c of the plan from the line's texel rows.
__attribute__((target("ssse3"), always_inline)) inline __m128i chunk_pens(const line_plan& plan, int c,
                                                                                 const __m128i* row)
{
    __m128i pens = _mm_setzero_si128();
    for (int q = c == 0 ? 0 : plan.chunk_parts[c - 1]; q < plan.chunk_parts[c]; ++q)
        pens = _mm_or_si128(pens, _mm_shuffle_epi8(row[plan.part_column[q]],
                                                   _mm_load_si128(reinterpret_cast<const __m128i*>(plan.index[q]))));
    return pens;
}

// The texel rows' pens are read from the sprite ROM only when a chunk that is
// not wholly closed needs them: a closed chunk keeps its pixels whatever the
// pens, and under many overlapping sprites most chunks are closed, so this
// skips most of the ROM's reads (and their cache misses).
__attribute__((target("ssse3"))) void draw_sprite_lines_ssse3(const sprite_layout& s, int copy,
                                                              const clip_rect& clip, const sprite_pen_rule& rule)
{
    line_plan plan;
    if (!plan_sprite_lines(s, copy, clip, plan))
        return;
    const sprite_rule_vectors v(rule);
    __m128i row[8];
    bool fetched = false, any = false;
    line_walk walk;
    for (int line = plan.y0; line <= plan.y1; ++line) {
        if (walk.to(s, line))
            fetched = false;
        if (fetched && !any)
            continue;
        uint16_t* colour = &state.colour[line][plan.x0 + buffer_origin];
        uint8_t* priority = &state.priority[line][plan.x0 + buffer_origin];
        for (int c = 0; c < plan.chunks; ++c) {
            if (all_closed16(priority + 16 * c))
                continue;
            if (!fetched) {
                fetched = true;
                any = fetch_sprite_rows(s, walk, row);
            }
            if (!any)
                break; // the line's pens are all 0
            plot_sprite_pixels16(colour + 16 * c, priority + 16 * c, chunk_pens(plan, c, row), v);
        }
    }
}

// The texel rows of one row of boxes of a sprite, decoded at once when a line
// of the box row first needs them: row r holds texel row r of the box row's
// tiles, tile column j at 16 j (in screen order, each reversed under its
// column's flip, for whole_tile_chunks; in the tiles' order for the plans),
// then 32 zero pens. A whole tile is decoded from four loads, two rows a step,
// where a line at a time took four small loads for each pair of tiles.
struct box_row_pens {
    static constexpr int row_bytes = 8 * 16 + 32;
    int n = -1; // the box row decoded
    alignas(32) uint8_t rows[16][row_bytes];

    // A tile's two rows of pens (one a lane) at low and high, reversed under a flip.
    __attribute__((target("avx2"), always_inline)) static void store_rows(uint8_t* low, uint8_t* high, __m256i pens,
                                                                          bool reverse)
    {
        __m128i first = _mm256_castsi256_si128(pens), second = _mm256_extracti128_si256(pens, 1);
        if (reverse) {
            const __m128i reversed = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            first = _mm_shuffle_epi8(first, reversed);
            second = _mm_shuffle_epi8(second, reversed);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(low), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(high), second);
    }

    // Asks the memory for the sprite ROM's bytes of box row box_n's tiles: the
    // tiles of a frame's sprites are spread over the ROM, and reading them
    // one after the other when a row is decoded waited on each in turn.
    static void prefetch(const sprite_layout& s, int box_n)
    {
        if (box_n >= s.height)
            return;
        for (int j = 0; j < s.width; ++j) {
            const uint8_t* tile = sprite_rom + (s.tile[box_n][j] & 0x3FFF) * 128;
            __builtin_prefetch(tile);
            __builtin_prefetch(tile + 64);
        }
    }

    __attribute__((target("avx2"))) void decode(const sprite_layout& s, int box_row, bool screen_order)
    {
        n = box_row;
        prefetch(s, box_row + 1);
        for (int j = 0; j < s.width; ++j) {
            // Rows 0-7 (then 8-15): their left halves' planes in 32 bytes, then their right halves'.
            const uint8_t* tile = sprite_rom + (s.tile[n][j] & 0x3FFF) * 128;
            const bool reverse = screen_order && s.column_flip[j];
            for (int half = 0; half < 2; ++half) {
                const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tile + 64 * half));
                const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tile + 64 * half + 32));
                // Rows 0, 1 | 4, 5 of the half, each left then right, and rows 2, 3 | 6, 7.
                const __m256i rows_0145 = _mm256_unpacklo_epi32(left, right);
                const __m256i rows_2367 = _mm256_unpackhi_epi32(left, right);
                uint8_t(*out)[row_bytes] = rows + 8 * half;
                store_rows(out[0] + 16 * j, out[4] + 16 * j, two_rows_pen_bytes2(rows_0145), reverse);
                store_rows(out[1] + 16 * j, out[5] + 16 * j, two_rows_pen_bytes2(_mm256_srli_si256(rows_0145, 8)),
                           reverse);
                store_rows(out[2] + 16 * j, out[6] + 16 * j, two_rows_pen_bytes2(rows_2367), reverse);
                store_rows(out[3] + 16 * j, out[7] + 16 * j, two_rows_pen_bytes2(_mm256_srli_si256(rows_2367, 8)),
                           reverse);
            }
        }
        for (auto& row : rows)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 16 * s.width), _mm256_setzero_si256());
    }
};

// Where every box of a sprite is 16 pixels wide (no zoom), a line's pens are
// its tiles' rows in screen order side by side: chunk c is the 16 pens from
// pixel plan.x0 + 16 c - left on, those after plan.x1 cleared. No plan of
// parts is needed.
struct whole_tile_chunks {
    static constexpr bool screen_order = true;
    int first, last_chunk; // the pen of plan.x0; the plan's last chunk
    __m256i up_to_end;     // 0xFF for the pixels of the last chunk (high lane) up to plan.x1

    __attribute__((target("avx2"))) whole_tile_chunks(const line_plan& plan, int left)
    {
        const int end = plan.x1 - plan.x0 - 16 * (plan.chunks - 1);
        alignas(32) uint8_t mask[32];
        for (int i = 0; i < 32; ++i)
            mask[i] = i < 16 || i - 16 <= end ? 0xFF : 0;
        first = plan.x0 - left;
        last_chunk = plan.chunks - 1;
        up_to_end = _mm256_load_si256(reinterpret_cast<const __m256i*>(mask));
    }

    // Chunks c and c + 1.
    __attribute__((target("avx2"), always_inline)) __m256i pens2(int c, const uint8_t* row) const
    {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first + 16 * c));
        return c + 1 == last_chunk ? _mm256_and_si256(p, up_to_end) : p;
    }
    __attribute__((target("avx2"), always_inline)) __m128i pens(int c, const uint8_t* row) const
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first + 16 * c));
        return c == last_chunk ? _mm_and_si128(p, _mm256_extracti128_si256(up_to_end, 1)) : p;
    }
};

// A plan whose chunks have two parts at most (boxes 16 pixels wide or more),
// the parts of chunk c at 2 c and 2 c + 1, a missing one reading nothing: the
// pens of a chunk without a loop over its parts.
struct paired_chunks {
    static constexpr bool screen_order = false;
    alignas(16) uint8_t index[line_plan::max_chunks][2][16];
    uint8_t column[line_plan::max_chunks][2];

    // Whether the plan's chunks have two parts at most (and then fills these).
    bool take(const line_plan& plan)
    {
        for (int c = 0, first = 0; c < plan.chunks; first = plan.chunk_parts[c++])
            if (plan.chunk_parts[c] - first > 2)
                return false;
        for (int c = 0, first = 0; c < plan.chunks; first = plan.chunk_parts[c++])
            for (int k = 0; k < 2; ++k) {
                const bool present = first + k < plan.chunk_parts[c];
                if (present)
                    std::memcpy(index[c][k], plan.index[first + k], 16);
                else
                    std::memset(index[c][k], 0x80, 16);
                column[c][k] = present ? plan.part_column[first + k] : 0;
            }
        return true;
    }

    __attribute__((target("ssse3"), always_inline)) __m128i pens(int c, const uint8_t* row) const
    {
        const __m128i* i = reinterpret_cast<const __m128i*>(index[c]);
        const __m128i* tiles = reinterpret_cast<const __m128i*>(row);
        return _mm_or_si128(_mm_shuffle_epi8(_mm_load_si128(tiles + column[c][0]), _mm_load_si128(i)),
                            _mm_shuffle_epi8(_mm_load_si128(tiles + column[c][1]), _mm_load_si128(i + 1)));
    }
    __attribute__((target("avx2"), always_inline)) __m256i pens2(int c, const uint8_t* row) const
    {
        return _mm256_set_m128i(pens(c + 1, row), pens(c, row));
    }
};

// Any plan: the parts of each chunk in turn.
struct planned_chunks {
    static constexpr bool screen_order = false;
    const line_plan& plan;

    __attribute__((target("ssse3"), always_inline)) __m128i pens(int c, const uint8_t* row) const
    {
        return chunk_pens(plan, c, reinterpret_cast<const __m128i*>(row));
    }
    __attribute__((target("avx2"), always_inline)) __m256i pens2(int c, const uint8_t* row) const
    {
        return _mm256_set_m128i(pens(c + 1, row), pens(c, row));
    }
};

// The lines of the plan with AVX2, two chunks (32 pixels) a step, their pens
// from source over the line's texel row; a last, single chunk is plotted
// alone. A box row's tiles are read from the sprite ROM only when a chunk of
// one of its lines is not wholly closed: a closed chunk keeps its pixels
// whatever the pens, and under many overlapping sprites most chunks are.
template <typename chunk_source>
__attribute__((target("avx2"))) void draw_planned_lines_avx2(const sprite_layout& s, const line_plan& plan,
                                                             const chunk_source& source, const sprite_pen_rule& rule)
{
    const sprite_rule_vectors32 v(rule);
    box_row_pens box_row;
    line_walk walk;
    walk.to(s, plan.y0);
    box_row_pens::prefetch(s, walk.n);
    for (int line = plan.y0; line <= plan.y1; ++line) {
        walk.to(s, line);
        uint16_t* colour = &state.colour[line][plan.x0 + buffer_origin];
        uint8_t* priority = &state.priority[line][plan.x0 + buffer_origin];
        const uint8_t* row = nullptr;
        auto texel_row = [&] {
            if (box_row.n != walk.n)
                box_row.decode(s, walk.n, chunk_source::screen_order);
            return box_row.rows[walk.texel_row];
        };
        int c = 0;
        for (; c + 2 <= plan.chunks; c += 2) {
            if (all_closed32(priority + 16 * c))
                continue;
            if (!row)
                row = texel_row();
            plot_sprite_pixels32(colour + 16 * c, priority + 16 * c, source.pens2(c, row), v);
        }
        if (c + 1 == plan.chunks && !all_closed16(priority + 16 * c)) {
            if (!row)
                row = texel_row();
            plot_sprite_pixels16(colour + 16 * c, priority + 16 * c, source.pens(c, row), v.narrow);
        }
    }
}

// The same as draw_sprite_lines_ssse3 with AVX2: whole tiles need no plan of
// parts, and a plan of two parts a chunk at most is read without a loop.
__attribute__((target("avx2"))) void draw_sprite_lines_avx2(const sprite_layout& s, int copy, const clip_rect& clip,
                                                            const sprite_pen_rule& rule)
{
    bool whole_tiles = true;
    for (int j = 0; j < s.width; ++j)
        whole_tiles &= s.box_left[j + 1] - s.box_left[j] == 16;
    line_plan plan;
    if (!plan_sprite_lines(s, copy, clip, plan, !whole_tiles))
        return;
    if (whole_tiles) {
        draw_planned_lines_avx2(s, plan, whole_tile_chunks(plan, s.box_left[0] + copy), rule);
        return;
    }
    paired_chunks paired;
    if (paired.take(plan))
        draw_planned_lines_avx2(s, plan, paired, rule);
    else
        draw_planned_lines_avx2(s, plan, planned_chunks{plan}, rule);
}
#endif

} // namespace

void draw_sprites(bool highlight)
{
    sort_sprites();
    const uint8_t* reg = board.vs7320_registers;
    const int x_offset = reg[0] * 256 + reg[1];
    const int y_offset = reg[2] * 256 + reg[3];
    const bool screen_flip_x = reg[5] & 1;
    const bool screen_flip_y = reg[5] & 2;
    const bool has_margins = state.clip.left < board_left || state.clip.right > board_right;
    const int front = state.sorted_priority[0];
    const int middle = state.sorted_priority[1];
    const int back = state.sorted_priority[2];

    for (int slot = sprite_count - 1; slot >= 0; --slot) {
        const int entry = state.sprite_order[slot];
        if (entry < 0)
            continue;
        const uint16_t* w = sprite_entry(entry);

        // 1-2. Code, colour and the layer mask.
        const uint32_t code = sprite_code(w[1]);
        const int p = 32 + 8 * ((w[6] >> 5) & 3);
        uint32_t mask = p <= front ? 0 : p <= middle ? 0xF0 : p <= back ? 0xFC : 0xFE;
        sprite_pen_rule rule;
        rule.layer_mask = mask | 0x80000000u;
        rule.colour16 = static_cast<uint16_t>(((w[6] & 0x1F) + state.sprite_colour_base) << 4);
        rule.shading = static_cast<uint16_t>(state.shading_offset);
        rule.shadow_bits = highlight ? 0xC0 : 0x80;
        rule.shadow = w[6] & 0x80;

        // 3. Steps.
        const uint32_t zoom_y = w[4];
        const uint32_t zoom_x = (w[0] & 0x4000) ? w[4] : w[5];
        if (zoom_y > 0x2000 || zoom_x > 0x2000)
            continue;
        const int step_y = sprite_zoom_step(zoom_y);
        const int step_x = sprite_zoom_step(zoom_x);

        // 4-5. Flips, mirrors and position.
        const bool mirror_x = w[6] & 0x100;
        const bool mirror_y = w[6] & 0x200;
        bool flip_x = mirror_x ? false : (w[0] & 0x1000) != 0;
        bool flip_y = (w[0] & 0x2000) != 0;
        int v = x_offset + w[3] - 96;
        if (screen_flip_x) {
            v = 320 - v;
            if (!mirror_x)
                flip_x = !flip_x;
        }
        int y = w[2];
        if (screen_flip_y) {
            y = -y;
            if (!mirror_y)
                flip_y = !flip_y;
        }
        int centre_x = (v + 93) & 1023;
        if (centre_x >= 768)
            centre_x -= 1024;
        int centre_y = (-7 - y - y_offset) & 1023;
        if (centre_y >= 640)
            centre_y -= 1024;

        // 6-7. Wrap and the sprite's clip.
        const int wrap = has_margins && sprite_spans_picture(entry) ? 512 : 0;
        const clip_rect clip = intersect(state.clip, centre_x - wrap - 512, centre_x + wrap + 511,
                                         centre_y - 256, centre_y + 255);
        if (clip.left > clip.right || clip.top > clip.bottom)
            continue;

        // 8-9. The tiles and their boxes.
        sprite_layout layout;
        layout.width = 1 << ((w[0] >> 8) & 3);
        layout.height = 1 << ((w[0] >> 10) & 3);
        const int left = centre_x - static_cast<int>((static_cast<int64_t>(layout.width) * step_x) >> 13);
        const int top = centre_y - static_cast<int>((static_cast<int64_t>(layout.height) * step_y) >> 13);
        for (int j = 0; j <= layout.width; ++j)
            layout.box_left[j] = left + static_cast<int>((2048 + static_cast<int64_t>(j) * step_x) >> 12);
        for (int n = 0; n <= layout.height; ++n)
            layout.box_top[n] = top + static_cast<int>((2048 + static_cast<int64_t>(n) * step_y) >> 12);
        int columns[8], rows[8];
        for (int j = 0; j < layout.width; ++j) {
            if (mirror_x) { // the left half as it is, the right half mirrored
                const bool right_half = j >= layout.width / 2;
                columns[j] = right_half ? layout.width - 1 - j : j;
                layout.column_flip[j] = right_half;
            } else {
                columns[j] = flip_x ? layout.width - 1 - j : j;
                layout.column_flip[j] = flip_x;
            }
        }
        for (int n = 0; n < layout.height; ++n) {
            if (mirror_y) { // the rows for which (2n >= height) equals the flip are mirrored
                const bool mirrored = (2 * n >= layout.height) == flip_y;
                rows[n] = mirrored ? layout.height - 1 - n : n;
                layout.row_flip[n] = mirrored;
            } else {
                rows[n] = flip_y ? layout.height - 1 - n : n;
                layout.row_flip[n] = flip_y;
            }
        }
        for (int n = 0; n < layout.height; ++n)
            for (int j = 0; j < layout.width; ++j)
                layout.tile[n][j] = ((code + columns[j] + 8 * rows[n]) & 0x3F) | (code & ~0x3Fu);

        // 10. Each tile at its box, and 512 pixels left and right when wrapped.
        for (int copy = -wrap; copy <= wrap; copy += 512) {
#ifdef DUSTMOOR_VIDEO_SSE2
            if (cpu_has_avx2() && cpu_has_ssse3()) {
                draw_sprite_lines_avx2(layout, copy, clip, rule);
                continue;
            }
            if (cpu_has_ssse3()) {
                draw_sprite_lines_ssse3(layout, copy, clip, rule);
                continue;
            }
#endif
            draw_sprite_tiles(layout, copy, clip, rule, step_x == 0x10000 && step_y == 0x10000);
        }
    }
}

} // namespace video
