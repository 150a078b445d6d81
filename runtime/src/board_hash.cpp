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

// The two kinds of chain, as the block form below takes them: pictures, 16
// pixels a block, and the first span of a byte chain, 64 bytes a block.
struct picture_kind {
    using item = uint32_t;
    static constexpr size_t block = zero_block_pixels;
    static constexpr uint64_t zero_power = prime_48;
    static const item* cursor(const fnv1a_chain& chain) { return chain.pixels; }
    static size_t length(const fnv1a_chain& chain) { return chain.pixels ? chain.pixel_count : 0; }
    static void advance(fnv1a_chain& chain, size_t items)
    {
        chain.pixels += items;
        chain.pixel_count -= items;
    }
    static bool zero(const item* pixels) { return zero_pixel_block(pixels); }
    // Step k of a block (one pixel) of every chain, the chains interleaved.
    static constexpr size_t steps = block;
    template <int count>
    [[gnu::always_inline]] static void step(uint64_t (&hash)[count], const item* const (&at)[count], size_t k)
    {
#pragma GCC unroll 4
        for (int c = 0; c < count; ++c)
            hash[c] = add_pixel_bytes(hash[c], at[c][k]);
    }
    static uint64_t alone(uint64_t hash, const item* pixels)
    {
        for (size_t k = 0; k < block; ++k)
            hash = add_pixel_bytes(hash, pixels[k]);
        return hash;
    }
};

struct byte_kind {
    using item = uint8_t;
    static constexpr size_t block = zero_block_bytes;
    static constexpr uint64_t zero_power = prime_64;
    static const item* cursor(const fnv1a_chain& chain) { return chain.bytes[0]; }
    static size_t length(const fnv1a_chain& chain) { return chain.pixels ? 0 : chain.counts[0]; }
    static void advance(fnv1a_chain& chain, size_t items)
    {
        chain.bytes[0] += items;
        chain.counts[0] -= items;
    }
    static bool zero(const item* bytes) { return zero_byte_block(bytes); }
    // Step k of a block (eight bytes, one load each) of every chain.
    static constexpr size_t steps = block / 8;
    template <int count>
    [[gnu::always_inline]] static void step(uint64_t (&hash)[count], const item* const (&at)[count], size_t k)
    {
        uint64_t word[count];
#pragma GCC unroll 4
        for (int c = 0; c < count; ++c)
            std::memcpy(&word[c], at[c] + 8 * k, 8);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
#pragma GCC unroll 4
            for (int c = 0; c < count; ++c)
                hash[c] = add_byte(hash[c], unsigned(word[c] >> (8 * i)) & 0xFF);
    }
    static uint64_t alone(uint64_t hash, const item* bytes) { return fnv1a_add(hash, bytes, block); }
};

// Chains of one kind carried a block at a time with their hashes held in
// registers and the chains interleaved step by step, so that each multiply
// waits only on its own chain's last. A zero block is folded into one
// multiply as take_turn folds it. Stops at the whole blocks every chain has;
// take_turn carries the rest. The loops over the chains are unrolled, or the
// hashes would go through memory between the steps.
template <typename kind, int count>
void add_blocks(fnv1a_chain* const* chains)
{
    uint64_t hash[count];
    const typename kind::item* at[count];
    size_t blocks = kind::length(*chains[0]) / kind::block;
#pragma GCC unroll 4
    for (int c = 0; c < count; ++c) {
        hash[c] = chains[c]->hash;
        at[c] = kind::cursor(*chains[c]);
        blocks = std::min(blocks, kind::length(*chains[c]) / kind::block);
    }
    for (size_t b = 0; b < blocks; ++b) {
        bool zero[count], any_zero = false;
#pragma GCC unroll 4
        for (int c = 0; c < count; ++c) {
            zero[c] = kind::zero(at[c]);
            any_zero = any_zero || zero[c];
        }
        if (!any_zero) {
            for (size_t k = 0; k < kind::steps; ++k)
                kind::template step<count>(hash, at, k);
        } else {
#pragma GCC unroll 4
            for (int c = 0; c < count; ++c)
                hash[c] = zero[c] ? hash[c] * kind::zero_power : kind::alone(hash[c], at[c]);
        }
#pragma GCC unroll 4
        for (int c = 0; c < count; ++c)
            at[c] += kind::block;
    }
#pragma GCC unroll 4
    for (int c = 0; c < count; ++c) {
        chains[c]->hash = hash[c];
        kind::advance(*chains[c], blocks * kind::block);
    }
}

// The whole blocks of the chains of one kind, carried together until no
// chain has a block left (each pass ends where the shortest chain's blocks
// end; the next goes on without it).
template <typename kind>
void carry_blocks(fnv1a_chain* chains, int count)
{
    static_assert(fnv1a_max_chains == 4);
    for (;;) {
        fnv1a_chain* taken[fnv1a_max_chains];
        int n = 0;
        for (int c = 0; c < count; ++c)
            if (kind::length(chains[c]) >= kind::block)
                taken[n++] = &chains[c];
        switch (n) {
        case 0: return;
        case 1: add_blocks<kind, 1>(taken); break;
        case 2: add_blocks<kind, 2>(taken); break;
        case 3: add_blocks<kind, 3>(taken); break;
        default: add_blocks<kind, 4>(taken); break;
        }
    }
}

} // namespace

void fnv1a_add_chains(fnv1a_chain* chains, int count)
{
    if (count <= fnv1a_max_chains) {
        // The pictures together and the byte chains together, their whole
        // blocks; then all of them, turn by turn, to their ends.
        carry_blocks<picture_kind>(chains, count);
        carry_blocks<byte_kind>(chains, count);
    }
    bool going = true;
    while (going) {
        going = false;
        for (int c = 0; c < count; ++c)
            going = take_turn(chains[c]) || going;
    }
}

const size_t board_state_size = board_hash_size;

void gather_board_state(uint8_t* out)
{
    auto put = [&out](const uint8_t* bytes, size_t count) {
        std::memcpy(out, bytes, count);
        out += count;
    };
    // Work RAM in ascending 68000 order: stored reversed, so walk the store
    // backwards, eight bytes a step where it can.
    auto put_work_ram = [&out](uint32_t start, uint32_t end) {
        // Store offset of the range's last byte; the range is within work RAM.
        const uint8_t* last = board.work_ram + (0x3FFF - ((end - 1) & 0x3FFF));
        const uint32_t count = end - start, words = count / 8;
        for (uint32_t k = 0; k < words; ++k) {
            uint64_t word;
            std::memcpy(&word, last + count - 8 * (k + 1), 8);
            word = __builtin_bswap64(word);
            std::memcpy(out + 8 * k, &word, 8);
        }
        for (uint32_t i = 8 * words; i < count; ++i)
            out[i] = last[count - 1 - i];
        out += count;
    };
    put_work_ram(work_ram_start, scratch_start);
    put_work_ram(scratch_end, stack_start);
    put_work_ram(stack_end, work_ram_start + work_ram_size);
    put(board.palette_ram, sizeof board.palette_ram);
    put(board.tile_ram, sizeof board.tile_ram);
    // Sprite RAM in descending 68000 order, which is its storage order.
    put(board.sprite_ram, sizeof board.sprite_ram);
    put(board.vs7320_registers, 6);
    put(board.vs7320_registers + 8, 8);
    put(board.priority_registers, sizeof board.priority_registers);
    put(board.io_ram_1c0500, sizeof board.io_ram_1c0500);
    put(board.eeprom_image, sizeof board.eeprom_image);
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
