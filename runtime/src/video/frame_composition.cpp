// Frame composition, the priority mixer and colours.
//
// The colour table's products are single-precision and computed in one fixed
// order; the build passes -ffp-contract=off and no fast-math, so the
// picture is the same in every build.
#include <cstring>

#include "runtime/src/video/pixel_kernels.h"
#include "runtime/src/video/renderer_state.h"

namespace video {

namespace {

inline uint32_t channel(unsigned c5, float multiplier)
{
    float c8 = static_cast<float>((c5 << 3) | (c5 >> 2));
    float product = c8 * multiplier;
    int value = static_cast<int>(product); // truncated toward zero
    if (value < 0)
        value = 0;
    if (value > 255)
        value = 255;
    return static_cast<uint32_t>(value);
}

inline uint32_t pixel_of(unsigned red, unsigned green, unsigned blue, float multiplier)
{
    return channel(red, multiplier) << 16 | channel(green, multiplier) << 8 | channel(blue, multiplier);
}

// Steps 2 and 3: colour bases and the layers' order from the mixer's registers.
void read_priority_mixer()
{
    const uint8_t* reg = board.priority_registers;
    const int r9 = reg[9] & 0x3F, r10 = reg[10] & 0x3F;
    state.background_entry = static_cast<uint16_t>((r9 & 3) * 512);
    state.sprite_colour_base = ((r9 >> 2) & 3) * 32;
    const int bases[layer_count] = {((r9 >> 4) & 3) * 32, ((r10 >> 3) & 7) * 16, (r10 & 7) * 16};
    for (int layer = 0; layer < layer_count; ++layer) {
        if (state.layer_colour_base[layer] != bases[layer])
            state.layers[layer].all_dirty = true;
        state.layer_colour_base[layer] = bases[layer];
    }

    state.layer_priority[0] = reg[2] & 0x3F;
    state.layer_priority[1] = reg[4] & 0x3F;
    state.layer_priority[2] = reg[3] & 0x3F;
    // Back to front: the largest value at the back; between equal values the
    // lower-numbered layer further back.
    int order[layer_count] = {0, 1, 2};
    for (int i = 1; i < layer_count; ++i)
        for (int j = i; j > 0; --j) {
            int a = order[j - 1], b = order[j];
            bool b_further_back = state.layer_priority[b] > state.layer_priority[a] ||
                                  (state.layer_priority[b] == state.layer_priority[a] && b < a);
            if (!b_further_back)
                break;
            order[j - 1] = b;
            order[j] = a;
        }
    for (int i = 0; i < layer_count; ++i)
        state.layer_order[i] = order[i];
    state.sorted_priority[0] = state.layer_priority[order[2]]; // front
    state.sorted_priority[1] = state.layer_priority[order[1]]; // middle
    state.sorted_priority[2] = state.layer_priority[order[0]]; // back
}

// Whether all count entries from colour on are below the colour table's size.
inline bool entries_in_table(const uint16_t* colour, int count)
{
    int i = 0;
#ifdef DUSTMOOR_VIDEO_SSE2
    // Saturating entry - (size - 1) is 0 exactly for the entries in the table.
    const __m128i last = _mm_set1_epi16(static_cast<short>(colour_table_size - 1));
    __m128i over = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8)
        over = _mm_or_si128(over, _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i)), last));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    for (; i < count; ++i)
        if (colour[i] >= colour_table_size)
            return false;
    return true;
}

#ifdef DUSTMOOR_VIDEO_SSE2
// channel of eight 5-bit values at once: the same single-precision product,
// truncated and clamped.
__attribute__((target("avx2"))) inline __m256i channels8(__m256i c5, __m256 multiplier)
{
    const __m256 c8 = _mm256_cvtepi32_ps(_mm256_or_si256(_mm256_slli_epi32(c5, 3), _mm256_srli_epi32(c5, 2)));
    const __m256i value = _mm256_cvttps_epi32(_mm256_mul_ps(c8, multiplier));
    return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// pixel_of of eight colours at one multiplier.
__attribute__((target("avx2"))) inline __m256i pixels_of8(__m256i red, __m256i green, __m256i blue, float multiplier)
{
    const __m256 m = _mm256_set1_ps(multiplier);
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(channels8(red, m), 16), _mm256_slli_epi32(channels8(green, m), 8)),
        channels8(blue, m));
}

// convert_colour of entries i to i + 7 with AVX2; words holds their palette
// words.
__attribute__((target("avx2"))) void convert_colours8(int i, const uint16_t* words, float factor)
{
    const float shadowed = factor * 0.6f;
    const float highlighted = factor * 1.6666666f;
    const __m256i five = _mm256_set1_epi32(31);
    const __m256i w = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
    const __m256i red = _mm256_and_si256(w, five);
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(w, 5), five);
    const __m256i blue = _mm256_and_si256(_mm256_srli_epi32(w, 10), five);
    uint32_t* table = state.colour_table + i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(table), pixels_of8(red, green, blue, factor));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + colour_entries), pixels_of8(red, green, blue, shadowed));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + 2 * colour_entries),
                        pixels_of8(red, green, blue, highlighted));
}
#endif

void update_colour_table()
{
    float factors[8];
    compute_bank_dimming(factors);
    const uint8_t* palette = board.palette_ram;
    state.table_changed = false;
#ifdef DUSTMOOR_VIDEO_SSE2
    const bool avx2 = cpu_has_avx2();
#endif
    for (int bank = 0; bank < 8; ++bank) {
        const bool all = !state.colour_table_converted || factors[bank] != state.bank_factor[bank];
#ifdef DUSTMOOR_VIDEO_SSE2
        if (avx2) {
            // Eight entries a step: where any of them changed (all of them at
            // a new factor), all eight are converted again; an unchanged one,
            // at the same factor, gets the value it has.
            for (int i = bank * 256; i < bank * 256 + 256; i += 8) {
                uint16_t words[8];
                bool changed = all;
                for (int k = 0; k < 8; ++k) {
                    words[k] = static_cast<uint16_t>(palette[2 * (i + k)] << 8 | palette[2 * (i + k) + 1]);
                    changed |= words[k] != state.palette_copy[i + k];
                }
                if (!changed)
                    continue;
                convert_colours8(i, words, factors[bank]);
                std::memcpy(state.palette_copy + i, words, sizeof words);
                state.table_changed = true;
            }
            state.bank_factor[bank] = factors[bank];
            continue;
        }
#endif
        for (int i = bank * 256; i < bank * 256 + 256; ++i) {
            uint16_t word = static_cast<uint16_t>(palette[2 * i] << 8 | palette[2 * i + 1]);
            if (all || word != state.palette_copy[i]) {
                convert_colour(i, word, factors[bank]);
                state.palette_copy[i] = word;
                state.table_changed = true;
            }
        }
        state.bank_factor[bank] = factors[bank];
    }
    state.colour_table_converted = true;
}

// One line of colour entries, all in the table, put through it.
void look_up_line(uint32_t* line, const uint16_t* colour, int width, const uint32_t* table)
{
    // Four lookups a step: the loop's own counting and branch cost
    // as much as a lookup, and the compiler does not unroll it.
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        const uint32_t a = table[colour[i]], b = table[colour[i + 1]];
        const uint32_t c = table[colour[i + 2]], d = table[colour[i + 3]];
        line[i] = a;
        line[i + 1] = b;
        line[i + 2] = c;
        line[i + 3] = d;
    }
    for (; i < width; ++i)
        line[i] = table[colour[i]];
}

#ifdef DUSTMOOR_VIDEO_SSE2
// entries_in_table with AVX2, sixteen entries a step.
__attribute__((target("avx2"))) bool entries_in_table_avx2(const uint16_t* colour, int count)
{
    const __m256i last = _mm256_set1_epi16(static_cast<short>(colour_table_size - 1));
    __m256i over = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i entries = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour + i));
        over = _mm256_or_si256(over, _mm256_subs_epu16(entries, last));
    }
    return _mm256_testz_si256(over, over) && entries_in_table(colour + i, count - i);
}

// The same eight entries a step: the entries read as two 64-bit words and the
// eight pixels stored as one vector. Eight scalar loads outrun AVX2's gather
// on the processors measured, and the two word loads in place of eight halves
// leave the load ports to the table. The function starts on a 64-byte
// boundary: where its loop fell across the boundaries as other code moved,
// the output took up to a third longer.
__attribute__((target("avx2"), aligned(64))) void look_up_line_avx2(uint32_t* line, const uint16_t* colour, int width,
                                                       const uint32_t* table)
{
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t low, high;
        std::memcpy(&low, colour + i, 8);
        std::memcpy(&high, colour + i + 4, 8);
        const __m256i pixels = _mm256_setr_epi32(
            static_cast<int>(table[low & 0xFFFF]), static_cast<int>(table[(low >> 16) & 0xFFFF]),
            static_cast<int>(table[(low >> 32) & 0xFFFF]), static_cast<int>(table[low >> 48]),
            static_cast<int>(table[high & 0xFFFF]), static_cast<int>(table[(high >> 16) & 0xFFFF]),
            static_cast<int>(table[(high >> 32) & 0xFFFF]), static_cast<int>(table[high >> 48]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), pixels);
    }
    for (; i < width; ++i)
        line[i] = table[colour[i]];
}
#endif

void write_output(uint32_t* frame)
{
#ifdef DUSTMOOR_VIDEO_SSE2
    const bool avx2 = cpu_has_avx2();
#endif
    const clip_rect& clip = state.clip;
    const int width = clip.right - clip.left + 1;
    const bool wide = width > frame_width;
    const int left_margin = board_left - clip.left;
    // With the output kept, a line whose entries and colours are those the
    // same frame's line was last written from already holds its pixels. A
    // line written takes the count of changes this frame brings it to.
    const bool may_keep = output_kept && frame == state.last_output && !state.table_changed &&
                          clip.left == state.last_output_left && width == state.last_output_width;
    bool changed = !may_keep;
    const uint64_t changes = state.output_changes + 1;
    for (int y = first_line; y <= last_line; ++y) {
        const uint16_t* colour = &state.colour[y][clip.left + buffer_origin];
        if (output_kept) {
            uint16_t* kept = state.output_entries[y - first_line];
            if (may_keep && std::memcmp(kept, colour, width * sizeof(uint16_t)) == 0)
                continue;
            std::memcpy(kept, colour, width * sizeof(uint16_t));
            changed = true;
        }
        state.line_changes[y - first_line] = changes;
        uint32_t* const out = line_target ? line_target(y - first_line) : frame + (y - first_line) * frame_width;
        uint32_t* line = wide ? state.wide_pixels + (y - first_line) * wide_picture_stride : out;
        const uint32_t* table = state.colour_table;
#ifdef DUSTMOOR_VIDEO_SSE2
        if (avx2 && entries_in_table_avx2(colour, width)) {
            look_up_line_avx2(line, colour, width, table);
        } else if (!avx2 && entries_in_table(colour, width)) {
#else
        if (entries_in_table(colour, width)) {
#endif
            look_up_line(line, colour, width, table);
        } else {
            for (int i = 0; i < width; ++i) {
                const unsigned entry = colour[i]; // below 6144 as drawn; the mod is kept for safety
                line[i] = table[entry < colour_table_size ? entry : entry % colour_table_size];
            }
        }
        if (wide)
            std::memcpy(out, line + left_margin, frame_width * sizeof(uint32_t));
    }
    state.wide_width = wide ? width : frame_width;
    state.wide_left = wide ? left_margin : 0;
    state.last_output = frame;
    state.last_output_left = clip.left;
    state.last_output_width = width;
    state.output_changes += changed;
}

} // namespace

void compute_bank_dimming(float factors[8])
{
    int level = board.shadow_level & 7;
    if (!(board.video_bits_1c0200 & 0x10))
        level += 8;
    const double product = static_cast<double>(level) * static_cast<double>(0.4f) * 0.125;
    const float factor = static_cast<float>(1.0 - product);
    for (int k = 0; k < 8; ++k)
        factors[k] = 1.0f;
    const int r5 = board.priority_registers[5] & 0x3F;
    if (r5 == 0x3E)
        return;
    factors[(state.layer_colour_base[1] / 16) & 7] = factor;
    if (!(r5 & 0x10)) {
        const int sprite_bank = state.sprite_colour_base / 16;
        factors[sprite_bank & 7] = factor;
        factors[(sprite_bank | 1) & 7] = factor;
        factors[(state.layer_colour_base[2] / 16) & 7] = factor;
    }
}

void convert_colour(int index, uint16_t word, float factor)
{
    const unsigned red = word & 31, green = (word >> 5) & 31, blue = (word >> 10) & 31;
    const float shadowed = factor * 0.6f;
    const float highlighted = factor * 1.6666666f;
    state.colour_table[index] = pixel_of(red, green, blue, factor);
    state.colour_table[index + colour_entries] = pixel_of(red, green, blue, shadowed);
    state.colour_table[index + 2 * colour_entries] = pixel_of(red, green, blue, highlighted);
}

} // namespace video

using namespace video;

void render_frame(uint32_t* frame)
{
    // 1. Highlight mode and the shading offset.
    const bool highlight = !(board.video_bits_1c0200 & 0x10);
    state.shading_offset = highlight ? 4096 : 2048;
    // 2-3. The mixer's colour bases and layer order.
    read_priority_mixer();
    // 4-5. Background and layers, back to front.
    draw_layers();
    // 6. Sprites.
    draw_sprites(highlight);
    // 7. Colours.
    update_colour_table();
    // 8. Output.
    write_output(frame);
}

fnv1a_chain picture_chain(const uint32_t* frame) { return {fnv1a_basis, {}, {}, frame, frame_pixel_count}; }

uint64_t picture_hash(const uint32_t* frame)
{
    fnv1a_chain chain = picture_chain(frame);
    fnv1a_add_chains(&chain, 1);
    return chain.hash;
}
