// The renderer's inner loops: pens of planar tile rows, a tile row of a layer
// written into the frame buffers, and a span of sprite pens put through the
// sprite pixel rule. SSE2 (every x86-64) where available, with plain
// loops that give the same result elsewhere.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// DUSTMOOR_VIDEO_NO_SIMD builds the plain loops only (to check that they give
// the same pictures).
#if defined(__SSE2__) && !defined(DUSTMOOR_VIDEO_NO_SIMD)
#include <immintrin.h>
#define DUSTMOOR_VIDEO_SSE2 1
#endif

#include "runtime/src/video/renderer_state.h"

namespace video {

#ifdef DUSTMOOR_VIDEO_SSE2
// Whether the processor has SSSE3 / AVX2 and the renderer may use it (tests
// clear allow_ssse3 and allow_avx2 to check that the other paths give the
// same pictures).
inline bool cpu_has_ssse3()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has && allow_ssse3;
}
inline bool cpu_has_avx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has && allow_avx2;
}
#endif

// Pen words keep pixel i in byte i, which is the byte at address i only on a
// little-endian host (x86-64, ARM64); the priority bytes are updated through them.
static_assert(std::endian::native == std::endian::little, "the renderer's pen words assume a little-endian host");

// byte_spread[b]: the eight bits of a planar byte moved to bit 0 of the bytes of
// their pixels (bit 7 is the leftmost pixel, byte 0).
constexpr std::array<uint64_t, 256> make_byte_spread()
{
    std::array<uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        uint64_t v = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (b & (1u << bit))
                v |= uint64_t{1} << (8 * (7 - bit));
        table[b] = v;
    }
    return table;
}
inline constexpr std::array<uint64_t, 256> byte_spread = make_byte_spread();

// The eight pens of a tile row (4 planar bytes), pixel i in byte i.
inline uint64_t tile_row_pen_bytes(const uint8_t* row)
{
    return byte_spread[row[0]] | byte_spread[row[1]] << 1 | byte_spread[row[2]] << 2 | byte_spread[row[3]] << 3;
}

#ifdef DUSTMOOR_VIDEO_SSE2
// The shuffle control that spreads plane p of two rows over their pixels: the
// first row's byte p over bytes 0-7, the second's (byte 4 + p) over 8-15.
[[gnu::always_inline]] inline __m128i plane_control(char p)
{
    const char a = p, b = static_cast<char>(4 + p);
    return _mm_set_epi8(b, b, b, b, b, b, b, b, a, a, a, a, a, a, a, a);
}

// Pen bit 1 << p where plane p's bit of the pixel is set: pixel i of a row
// takes bit 7 - i of the plane's byte.
__attribute__((target("ssse3"), always_inline)) inline __m128i plane_pen_bits(__m128i planes, char p)
{
    const __m128i bits = _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i spread = _mm_shuffle_epi8(planes, plane_control(p));
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits), _mm_set1_epi8(static_cast<char>(1 << p)));
}

// tile_row_pen_bytes of two rows at once with SSSE3: the four planes of the
// first row in bytes 0-3 of planes, the second's in bytes 4-7; their pens in
// bytes 0-7 and 8-15. The planes are written out one by one so that each
// shuffle's control is a constant kept in a register (a loop over the planes
// had its controls built at run time, a byte at a time).
__attribute__((target("ssse3"), always_inline)) inline __m128i two_rows_pen_bytes(__m128i planes)
{
    return _mm_or_si128(_mm_or_si128(plane_pen_bits(planes, 0), plane_pen_bits(planes, 1)),
                        _mm_or_si128(plane_pen_bits(planes, 2), plane_pen_bits(planes, 3)));
}

// plane_pen_bits on two pairs of rows, one pair a lane.
__attribute__((target("avx2"), always_inline)) inline __m256i plane_pen_bits2(__m256i planes, char p)
{
    const __m256i bits =
        _mm256_broadcastsi128_si256(_mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128));
    const __m256i spread = _mm256_shuffle_epi8(planes, _mm256_broadcastsi128_si256(plane_control(p)));
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits),
                            _mm256_set1_epi8(static_cast<char>(1 << p)));
}

// two_rows_pen_bytes of two pairs of rows at once with AVX2, one pair a lane.
__attribute__((target("avx2"), always_inline)) inline __m256i two_rows_pen_bytes2(__m256i planes)
{
    return _mm256_or_si256(_mm256_or_si256(plane_pen_bits2(planes, 0), plane_pen_bits2(planes, 1)),
                           _mm256_or_si256(plane_pen_bits2(planes, 2), plane_pen_bits2(planes, 3)));
}
#endif

inline uint64_t reverse_bytes(uint64_t v) { return __builtin_bswap64(v); }

// The colour entries of eight pixels of a layer cell: entry_base | pen, pixel
// i from byte i of pens. A pen of 0 gives an entry whose low four bits are 0,
// which merge_layer_entries8 leaves out (entry_base is colour x 16).
inline void store_layer_entries8(uint16_t* entries, uint64_t pens, uint16_t entry_base)
{
#ifdef DUSTMOOR_VIDEO_SSE2
    const __m128i p = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(pens)), _mm_setzero_si128());
    _mm_store_si128(reinterpret_cast<__m128i*>(entries), _mm_or_si128(p, _mm_set1_epi16(static_cast<short>(entry_base))));
#else
    for (int i = 0; i < 8; ++i)
        entries[i] = static_cast<uint16_t>(entry_base | ((pens >> (8 * i)) & 0xFF));
#endif
}

// Eight pixels of a layer from their colour entries: an opaque entry (low four
// bits not 0) replaces the colour entry and ORs bit into the priority byte; a
// transparent one leaves both.
inline void merge_layer_entries8(uint16_t* colour, uint8_t* priority, const uint16_t* entries, uint8_t bit)
{
#ifdef DUSTMOOR_VIDEO_SSE2
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
    const __m128i transparent = _mm_cmpeq_epi16(_mm_and_si128(e, _mm_set1_epi16(15)), _mm_setzero_si128());
    if (_mm_movemask_epi8(transparent) == 0xFFFF)
        return;
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour),
                     _mm_or_si128(_mm_and_si128(transparent, old), _mm_andnot_si128(transparent, e)));
    // 0xFF in the low eight bytes where the pixel is opaque.
    const __m128i opaque = _mm_packs_epi16(_mm_cmpeq_epi16(transparent, _mm_setzero_si128()), _mm_setzero_si128());
    const __m128i prio = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(priority));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(priority),
                     _mm_or_si128(prio, _mm_and_si128(opaque, _mm_set1_epi8(static_cast<char>(bit)))));
#else
    for (int i = 0; i < 8; ++i)
        if (entries[i] & 15) {
            colour[i] = entries[i];
            priority[i] |= bit;
        }
#endif
}

// The sprite pixel rule (plot_sprite_pixel) on 16 positions at once.
//
// The vector form relies on what the priority bytes can hold: the layers' bits
// 0-7, 31 once a sprite pen closed the position, and bits 6-7 added by a
// shadow; so d & 31 is 0-7 or 31 and "bit (d & 31) of the layer mask" is
// "d & 31 is 31, or d & 7 reaches the first layer value the mask hides".
#ifdef DUSTMOOR_VIDEO_SSE2
struct sprite_rule_vectors {
    __m128i threshold, shadow_bits, shade, base, shadow_sprite;
    // 0xFF at index d & 15 where the rule hides a pen over priority byte d:
    // 15 (from 31, closed) and the layer values from the threshold up.
    __m128i hidden_by;
    bool shadow;

    explicit sprite_rule_vectors(const sprite_pen_rule& rule)
    {
        // 0xF0 -> 4, 0xFC -> 2, 0xFE -> 1, none -> 8
        const uint32_t m = rule.layer_mask & 0xFF;
        const int first_hidden = m == 0 ? 8 : __builtin_ctz(m);
        threshold = _mm_set1_epi8(static_cast<char>(first_hidden));
        alignas(16) uint8_t hidden[16];
        for (int i = 0; i < 16; ++i)
            hidden[i] = i == 15 || (i < 8 && i >= first_hidden) ? 0xFF : 0;
        hidden_by = _mm_load_si128(reinterpret_cast<const __m128i*>(hidden));
        shadow_bits = _mm_set1_epi8(static_cast<char>(rule.shadow_bits));
        shade = _mm_set1_epi16(static_cast<short>(rule.shading));
        base = _mm_set1_epi16(static_cast<short>(rule.colour16));
        shadow_sprite = rule.shadow ? _mm_set1_epi8(-1) : _mm_setzero_si128();
        shadow = rule.shadow;
    }
};

// True when all 16 positions are closed (priority 31): no pen can change them.
[[gnu::always_inline]] inline bool all_closed16(const uint8_t* priority)
{
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(priority));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(31))) == 0xFFFF;
}

[[gnu::always_inline]] inline void plot_sprite_pixels16(uint16_t* colour, uint8_t* priority, __m128i p,
                                                       const sprite_rule_vectors& v)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i b31 = _mm_set1_epi8(31);
    const __m128i transparent = _mm_cmpeq_epi8(p, zero);
    if (_mm_movemask_epi8(transparent) == 0xFFFF)
        return;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(priority));
    if (!v.shadow && _mm_movemask_epi8(d) == 0) {
        // The common case: no shadow pen and nothing shaded here (every d below
        // 128, so d is 0-7 or 31 and d >= the threshold is "hidden").
        const __m128i hidden = _mm_cmpeq_epi8(_mm_max_epu8(d, v.threshold), d);
        const __m128i draw = _mm_andnot_si128(_mm_or_si128(hidden, transparent), _mm_set1_epi8(-1));
        const __m128i new_d = _mm_or_si128(_mm_andnot_si128(transparent, b31), _mm_and_si128(transparent, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(priority), new_d);
        const __m128i draw_low = _mm_unpacklo_epi8(draw, draw), draw_high = _mm_unpackhi_epi8(draw, draw);
        __m128i* target = reinterpret_cast<__m128i*>(colour);
        const __m128i old_low = _mm_loadu_si128(target), old_high = _mm_loadu_si128(target + 1);
        const __m128i value_low = _mm_add_epi16(v.base, _mm_unpacklo_epi8(p, zero));
        const __m128i value_high = _mm_add_epi16(v.base, _mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(draw_low, value_low), _mm_andnot_si128(draw_low, old_low)));
        _mm_storeu_si128(target + 1,
                         _mm_or_si128(_mm_and_si128(draw_high, value_high), _mm_andnot_si128(draw_high, old_high)));
        return;
    }
    const __m128i layers = _mm_and_si128(d, _mm_set1_epi8(7));
    const __m128i hidden = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(d, b31), b31),
                                        _mm_cmpeq_epi8(_mm_max_epu8(layers, v.threshold), layers));
    const __m128i shading_pen = _mm_and_si128(v.shadow_sprite, _mm_cmpeq_epi8(p, _mm_set1_epi8(15)));
    const __m128i normal = _mm_andnot_si128(_mm_or_si128(transparent, shading_pen), _mm_set1_epi8(-1));
    const __m128i draw = _mm_andnot_si128(hidden, normal);
    const __m128i b127 = _mm_set1_epi8(127);
    const __m128i unshaded = _mm_cmpeq_epi8(_mm_max_epu8(d, b127), b127); // d < 128
    const __m128i shades = _mm_andnot_si128(hidden, _mm_and_si128(shading_pen, unshaded));
    const __m128i shaded_before = _mm_cmpeq_epi8(_mm_max_epu8(d, _mm_set1_epi8(static_cast<char>(192))), d);

    // 31 under a normal pen (hidden or not), d | the shadow bits under a shade.
    __m128i new_d = _mm_or_si128(_mm_and_si128(normal, b31), _mm_andnot_si128(normal, d));
    new_d = _mm_or_si128(new_d, _mm_and_si128(shades, v.shadow_bits));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(priority), new_d);

    const __m128i limit = _mm_set1_epi16(colour_entries);
    for (int half = 0; half < 2; ++half) {
        auto widen = [half](__m128i bytes) {
            return half == 0 ? _mm_unpacklo_epi8(bytes, bytes) : _mm_unpackhi_epi8(bytes, bytes);
        };
        const __m128i pen16 = half == 0 ? _mm_unpacklo_epi8(p, zero) : _mm_unpackhi_epi8(p, zero);
        __m128i* target = reinterpret_cast<__m128i*>(colour + 8 * half);
        const __m128i old = _mm_loadu_si128(target);
        const __m128i draw16 = widen(draw);
        const __m128i value = _mm_add_epi16(_mm_add_epi16(v.base, pen16), _mm_and_si128(widen(shaded_before), v.shade));
        const __m128i shade16 = _mm_and_si128(widen(shades), _mm_cmplt_epi16(old, limit));
        __m128i result = _mm_add_epi16(old, _mm_and_si128(shade16, v.shade));
        result = _mm_or_si128(_mm_and_si128(draw16, value), _mm_andnot_si128(draw16, result));
        _mm_storeu_si128(target, result);
    }
}

// True when all 32 positions are closed, with AVX2.
__attribute__((target("avx2"), always_inline)) inline bool all_closed32(const uint8_t* priority)
{
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(priority));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d, _mm256_set1_epi8(31)))) == 0xFFFFFFFFu;
}

// Byte masks 0-15 / 16-31 widened to 16 words, in pixel order.
__attribute__((target("avx2"), always_inline)) inline __m256i low_bytes_to_words(__m256i bytes)
{
    return _mm256_cvtepi8_epi16(_mm256_castsi256_si128(bytes));
}
__attribute__((target("avx2"), always_inline)) inline __m256i high_bytes_to_words(__m256i bytes)
{
    return _mm256_cvtepi8_epi16(_mm256_extracti128_si256(bytes, 1));
}

// The rule's vectors for plot_sprite_pixels32, with the constants it uses:
// kept in memory, so that each is one load where it is used (set in a
// register each time, a byte or word constant takes an integer move and a
// broadcast, and the loop has too few registers to keep them).
struct sprite_rule_vectors32 {
    sprite_rule_vectors narrow; // for a last, single chunk
    __m256i hidden_by, base, shade, shadow_bits, shadow_sprite;
    __m256i low_nibble, closed, shaded_before, pen_15, last_unshaded;

    __attribute__((target("avx2"))) explicit sprite_rule_vectors32(const sprite_pen_rule& rule) : narrow(rule)
    {
        hidden_by = _mm256_broadcastsi128_si256(narrow.hidden_by);
        base = _mm256_broadcastsi128_si256(narrow.base);
        shade = _mm256_broadcastsi128_si256(narrow.shade);
        shadow_bits = _mm256_broadcastsi128_si256(narrow.shadow_bits);
        shadow_sprite = _mm256_broadcastsi128_si256(narrow.shadow_sprite);
        low_nibble = _mm256_set1_epi8(15);
        closed = _mm256_set1_epi8(31);
        shaded_before = _mm256_set1_epi8(static_cast<char>(192));
        pen_15 = _mm256_set1_epi8(15);
        last_unshaded = _mm256_set1_epi16(colour_entries - 1);
    }
};

// plot_sprite_pixels16 on 32 positions at once with AVX2, the same rule in
// fewer steps: "hidden" is looked up by d & 15 (hidden_by: d & 31 is 0-7 or
// 31), the colour words take value or old by one blend on the kept positions
// and then add the shading where it applies, and the byte masks are widened
// to the words in pixel order.
__attribute__((target("avx2"), always_inline)) inline void
plot_sprite_pixels32(uint16_t* colour, uint8_t* priority, __m256i p, const sprite_rule_vectors32& v)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i transparent = _mm256_cmpeq_epi8(p, zero);
    if (static_cast<uint32_t>(_mm256_movemask_epi8(transparent)) == 0xFFFFFFFFu)
        return;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(priority));
    const __m256i hidden = _mm256_shuffle_epi8(v.hidden_by, _mm256_and_si256(d, v.low_nibble));
    __m256i* target = reinterpret_cast<__m256i*>(colour);
    const __m256i old_low = _mm256_loadu_si256(target), old_high = _mm256_loadu_si256(target + 1);
    const __m256i value_low = _mm256_add_epi16(v.base, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(p)));
    const __m256i value_high = _mm256_add_epi16(v.base, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(p, 1)));
    if (!v.narrow.shadow && _mm256_movemask_epi8(d) == 0) {
        // The common case: no shadow pen and nothing shaded here.
        const __m256i kept = _mm256_or_si256(hidden, transparent);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(priority), _mm256_blendv_epi8(v.closed, d, transparent));
        _mm256_storeu_si256(target, _mm256_blendv_epi8(value_low, old_low, low_bytes_to_words(kept)));
        _mm256_storeu_si256(target + 1, _mm256_blendv_epi8(value_high, old_high, high_bytes_to_words(kept)));
        return;
    }
    const __m256i shading_pen = _mm256_and_si256(v.shadow_sprite, _mm256_cmpeq_epi8(p, v.pen_15));
    const __m256i not_normal = _mm256_or_si256(transparent, shading_pen); // d not closed
    const __m256i kept = _mm256_or_si256(not_normal, hidden);           // the colour not drawn
    const __m256i shaded = _mm256_cmpgt_epi8(zero, d);                   // d >= 128
    const __m256i shades = _mm256_andnot_si256(_mm256_or_si256(hidden, shaded), shading_pen);
    const __m256i shaded_before = _mm256_cmpeq_epi8(_mm256_max_epu8(d, v.shaded_before), d);
    const __m256i new_d = _mm256_blendv_epi8(v.closed, d, not_normal);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(priority),
                        _mm256_or_si256(new_d, _mm256_and_si256(shades, v.shadow_bits)));
    // Where drawn the shading applies over d >= 192, where kept under a
    // shade (over an entry below the table's first shaded one).
    const __m256i shading = _mm256_blendv_epi8(shaded_before, shades, kept);
    const __m256i kept_low = low_bytes_to_words(kept), kept_high = high_bytes_to_words(kept);
    const __m256i unshadable_low = _mm256_and_si256(kept_low, _mm256_cmpgt_epi16(old_low, v.last_unshaded));
    const __m256i unshadable_high = _mm256_and_si256(kept_high, _mm256_cmpgt_epi16(old_high, v.last_unshaded));
    const __m256i add_low = _mm256_and_si256(_mm256_andnot_si256(unshadable_low, low_bytes_to_words(shading)), v.shade);
    const __m256i add_high =
        _mm256_and_si256(_mm256_andnot_si256(unshadable_high, high_bytes_to_words(shading)), v.shade);
    _mm256_storeu_si256(target, _mm256_add_epi16(_mm256_blendv_epi8(value_low, old_low, kept_low), add_low));
    _mm256_storeu_si256(target + 1, _mm256_add_epi16(_mm256_blendv_epi8(value_high, old_high, kept_high), add_high));
}
#endif

// A sprite's pens (one byte a pixel, 0 = transparent) over count buffer
// positions from colour / priority; pens (i) gives the pen of position i.
//
// The vector form works on whole chunks of 16: a last, shorter chunk is filled
// with pen 0, which leaves its positions as they are (they read and write back
// the same values). The buffer lines have room for the 15 positions past the
// clip's right edge.
template <typename pen_source>
inline void plot_sprite_span(uint16_t* colour, uint8_t* priority, int count, const sprite_pen_rule& rule,
                             pen_source pens)
{
#ifdef DUSTMOOR_VIDEO_SSE2
    const sprite_rule_vectors v(rule);
    for (int i = 0; i < count; i += 16) {
        if (all_closed16(priority + i))
            continue;
        // Built in registers, not stored byte by byte (a vector load of
        // freshly stored bytes would stall).
        const int n = count - i < 16 ? count - i : 16;
        uint64_t low = 0, high = 0;
        for (int k = 0; k < n && k < 8; ++k)
            low |= static_cast<uint64_t>(pens(i + k)) << (8 * k);
        for (int k = 8; k < n; ++k)
            high |= static_cast<uint64_t>(pens(i + k)) << (8 * (k - 8));
        plot_sprite_pixels16(colour + i, priority + i,
                             _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)), v);
    }
#else
    for (int i = 0; i < count; ++i)
        if (const unsigned pen = pens(i))
            plot_sprite_pixel(colour + i, priority + i, pen, rule);
#endif
}

} // namespace video
