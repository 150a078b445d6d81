// The board state hash: what two boards that ran the same inputs from the same
// start share after a frame. Its coverage and order are fixed: the hash files
// and the multiplayer peers compare it.
//
// Also the FNV-1a forms that every hash of the system uses to keep its cost
// low: runs of zero bytes folded into one multiply, and several chains carried
// in one loop. They give exactly the values of the plain definition.
#include <algorithm>
#include <cstring>

#include "runtime/src/board.h"

namespace {

// 68000 ranges of work RAM the hash leaves out: scratch bytes the program
// rewrites every frame, and the 68000 stack.
constexpr uint32_t scratch_start = 0x104700, scratch_end = 0x10473C;
constexpr uint32_t stack_start = 0x104A00, stack_end = 0x104E00;

constexpr size_t board_hash_size = work_ram_size - (scratch_end - scratch_start) - (stack_end - stack_start) +
                                   palette_ram_size + tile_ram_store_size + sprite_ram_size + 6 + 8 +
                                   sizeof board_record::priority_registers + io_ram_1c0500_size + eeprom_size;
uint8_t board_hash_bytes[board_hash_size];

constexpr uint64_t prime_power(unsigned n)
{
    uint64_t power = 1;
    for (unsigned i = 0; i < n; ++i)
        power *= fnv1a_prime;
    return power;
}
constexpr uint64_t prime_3 = prime_power(3), prime_6 = prime_power(6), prime_8 = prime_power(8);

// Longer zero runs are folded a block at a time: 64 bytes, or 16 pixels (48
// bytes), one multiply.
constexpr size_t zero_block_bytes = 64, zero_block_pixels = 16;
constexpr uint64_t prime_48 = prime_power(3 * zero_block_pixels), prime_64 = prime_power(zero_block_bytes);

inline bool zero_byte_block(const uint8_t* bytes)
{
    uint64_t words[zero_block_bytes / 8];
    std::memcpy(words, bytes, sizeof words);
    uint64_t any = 0;
    for (uint64_t word : words)
        any |= word;
    return any == 0;
}

inline bool zero_pixel_block(const uint32_t* pixels)
{
    uint32_t any = 0;
    for (size_t i = 0; i < zero_block_pixels; ++i)
        any |= pixels[i];
    return (any & 0xFFFFFF) == 0;
}

inline uint64_t add_byte(uint64_t hash, unsigned byte) { return (hash ^ byte) * fnv1a_prime; }

// Eight bytes in address order (a little-endian load).
inline uint64_t add_word(uint64_t hash, const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    if (word == 0)
        return hash * prime_8;
    for (int i = 0; i < 8; ++i, word >>= 8)
        hash = add_byte(hash, unsigned(word & 0xFF));
    return hash;
}

inline uint64_t add_pixel(uint64_t hash, uint32_t pixel)
{
    pixel &= 0xFFFFFF;
    if (pixel == 0)
        return hash * prime_3;
    hash = add_byte(hash, pixel >> 16);
    hash = add_byte(hash, (pixel >> 8) & 0xFF);
    return add_byte(hash, pixel & 0xFF);
}

inline uint64_t add_pixel_pair(uint64_t hash, const uint32_t* pixels)
{
    if (((pixels[0] | pixels[1]) & 0xFFFFFF) == 0)
        return hash * prime_6;
    return add_pixel(add_pixel(hash, pixels[0]), pixels[1]);
}

// Bytes and pixels a chain takes in one turn: small, so that the turns of
// the other chains come soon enough to overlap with it.
constexpr size_t turn_bytes = 16, turn_pixels = 4;

// One turn of a chain; false once it has ended.
inline bool take_turn(fnv1a_chain& chain)
{
    uint64_t hash = chain.hash;
    if (chain.pixels) {
        if (chain.pixel_count == 0)
            return false;
        if (chain.pixel_count >= zero_block_pixels && ((chain.pixels[0] | chain.pixels[1]) & 0xFFFFFF) == 0 &&
            zero_pixel_block(chain.pixels)) {
            hash *= prime_48;
            chain.pixels += zero_block_pixels;
            chain.pixel_count -= zero_block_pixels;
        } else if (chain.pixel_count >= turn_pixels) {
            hash = add_pixel_pair(hash, chain.pixels);
            hash = add_pixel_pair(hash, chain.pixels + 2);
            chain.pixels += turn_pixels;
            chain.pixel_count -= turn_pixels;
        } else {
            for (; chain.pixel_count > 0; --chain.pixel_count)
                hash = add_pixel(hash, *chain.pixels++);
        }
        chain.hash = hash;
        return true;
    }
    if (chain.counts[0] == 0) {
        if (chain.counts[1] == 0)
            return false;
        chain.bytes[0] = chain.bytes[1];
        chain.counts[0] = chain.counts[1];
        chain.counts[1] = 0;
    }
    if (chain.counts[0] >= zero_block_bytes && chain.bytes[0][0] == 0 && zero_byte_block(chain.bytes[0])) {
        hash *= prime_64;
        chain.bytes[0] += zero_block_bytes;
        chain.counts[0] -= zero_block_bytes;
    } else if (chain.counts[0] >= turn_bytes) {
        hash = add_word(hash, chain.bytes[0]);
        hash = add_word(hash, chain.bytes[0] + 8);
        chain.bytes[0] += turn_bytes;
        chain.counts[0] -= turn_bytes;
    } else {
        hash = fnv1a_add(hash, chain.bytes[0], chain.counts[0]);
        chain.counts[0] = 0;
    }
    chain.hash = hash;
    return true;
}

} // namespace

uint64_t fnv1a_add_zeros(uint64_t hash, uint64_t count)
{
    uint64_t power = fnv1a_prime;
    for (; count != 0; count >>= 1) {
        if (count & 1)
            hash *= power;
        power *= power;
    }
    return hash;
}

namespace {

// A pixel's three bytes without a test for black: in a block that is not all
// black a test per pixel costs more than the two multiplies it saves.
inline uint64_t add_pixel_bytes(uint64_t hash, uint32_t pixel)
{
    hash = add_byte(hash, (pixel >> 16) & 0xFF);
    hash = add_byte(hash, (pixel >> 8) & 0xFF);
    return add_byte(hash, pixel & 0xFF);
}

// Picture chains carried together a block of 16 pixels at a time with
// their hashes held in registers and the chains interleaved pixel by pixel,
// so that each multiply waits only on its own chain's last. A black block is
// folded into one multiply as take_turn folds it. Stops at the whole blocks
// every chain has; take_turn carries the rest. The loops over the chains are
// unrolled, or the hashes would go through memory between the pixels.
template <int count>
void add_pixel_blocks(fnv1a_chain* const* chains)
{
    uint64_t hash[count];
    const uint32_t* pixels[count];
    size_t blocks = chains[0]->pixel_count / zero_block_pixels;
#pragma GCC unroll 4
    for (int c = 0; c < count; ++c) {
        hash[c] = chains[c]->hash;
        pixels[c] = chains[c]->pixels;
        blocks = std::min(blocks, chains[c]->pixel_count / zero_block_pixels);
    }
    for (size_t b = 0; b < blocks; ++b) {
        bool black[count], any_black = false;
#pragma GCC unroll 4
        for (int c = 0; c < count; ++c) {
            black[c] = zero_pixel_block(pixels[c]);
            any_black = any_black || black[c];
        }
        if (!any_black) {
            for (size_t k = 0; k < zero_block_pixels; ++k)
#pragma GCC unroll 4
                for (int c = 0; c < count; ++c)
                    hash[c] = add_pixel_bytes(hash[c], pixels[c][k]);
        } else {
#pragma GCC unroll 4
            for (int c = 0; c < count; ++c) {
                if (black[c]) {
                    hash[c] *= prime_48;
                    continue;
                }
                for (size_t k = 0; k < zero_block_pixels; ++k)
                    hash[c] = add_pixel_bytes(hash[c], pixels[c][k]);
            }
        }
#pragma GCC unroll 4
        for (int c = 0; c < count; ++c)
            pixels[c] += zero_block_pixels;
    }
#pragma GCC unroll 4
    for (int c = 0; c < count; ++c) {
        chains[c]->hash = hash[c];
        chains[c]->pixels = pixels[c];
        chains[c]->pixel_count -= blocks * zero_block_pixels;
    }
}

// The whole blocks of the picture chains, carried together until at most
// one has a block left (each pass ends where the shortest chain's blocks end;
// the next goes on without it). A lone chain goes faster turn by turn, its
// black pixels folded; so do byte chains, whose zero words take_turn folds.
void carry_pixel_blocks(fnv1a_chain* chains, int count)
{
    static_assert(fnv1a_max_chains == 4);
    for (;;) {
        fnv1a_chain* taken[fnv1a_max_chains];
        int n = 0;
        for (int c = 0; c < count; ++c)
            if (chains[c].pixels && chains[c].pixel_count >= zero_block_pixels)
                taken[n++] = &chains[c];
        switch (n) {
        case 0:
        case 1: return;
        case 2: add_pixel_blocks<2>(taken); break;
        case 3: add_pixel_blocks<3>(taken); break;
        default: add_pixel_blocks<4>(taken); break;
        }
    }
}

} // namespace

void fnv1a_add_chains(fnv1a_chain* chains, int count)
{
    if (count <= fnv1a_max_chains)
        carry_pixel_blocks(chains, count); // the pictures' whole blocks together first
    bool going = true;
    while (going) {
        going = false;
        for (int c = 0; c < count; ++c)
            going = take_turn(chains[c]) || going;
    }
}

const size_t board_state_size = board_hash_size;

void board_state_spans(board_state_span spans[board_state_span_count])
{
    int n = 0;
    // Work RAM in ascending 68000 order: stored reversed, so each range is
    // its store's bytes read backwards.
    auto work_ram = [&](uint32_t start, uint32_t end) {
        // Store offset of the range's last byte; the range is within work RAM.
        spans[n++] = {board.work_ram + (0x3FFF - ((end - 1) & 0x3FFF)), end - start, true};
    };
    auto plain = [&](const uint8_t* bytes, size_t count) { spans[n++] = {bytes, count, false}; };
    work_ram(work_ram_start, scratch_start);
    work_ram(scratch_end, stack_start);
    work_ram(stack_end, work_ram_start + work_ram_size);
    plain(board.palette_ram, sizeof board.palette_ram);
    plain(board.tile_ram, sizeof board.tile_ram);
    // Sprite RAM in descending 68000 order, which is its storage order.
    plain(board.sprite_ram, sizeof board.sprite_ram);
    plain(board.vs7320_registers, 6);
    plain(board.vs7320_registers + 8, 8);
    plain(board.priority_registers, sizeof board.priority_registers);
    plain(board.io_ram_1c0500, sizeof board.io_ram_1c0500);
    plain(board.eeprom_image, sizeof board.eeprom_image);
}

void copy_reversed(uint8_t* out, const uint8_t* bytes, size_t count)
{
    // Eight bytes a step where it can.
    const size_t words = count / 8;
    for (size_t k = 0; k < words; ++k) {
        uint64_t word;
        std::memcpy(&word, bytes + count - 8 * (k + 1), 8);
        word = __builtin_bswap64(word);
        std::memcpy(out + 8 * k, &word, 8);
    }
    for (size_t i = 8 * words; i < count; ++i)
        out[i] = bytes[count - 1 - i];
}

void gather_board_state(uint8_t* out)
{
    board_state_span spans[board_state_span_count];
    board_state_spans(spans);
    for (const board_state_span& span : spans) {
        if (span.reversed)
            copy_reversed(out, span.bytes, span.count);
        else
            std::memcpy(out, span.bytes, span.count);
        out += span.count;
    }
}

fnv1a_chain board_state_chain()
{
    gather_board_state(board_hash_bytes);
    return {fnv1a_basis, {board_hash_bytes, nullptr}, {board_hash_size, 0}, nullptr, 0};
}

uint64_t board_state_hash()
{
    fnv1a_chain chain = board_state_chain();
    fnv1a_add_chains(&chain, 1);
    return chain.hash;
}
