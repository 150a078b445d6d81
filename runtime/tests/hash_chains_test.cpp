// The fast forms of FNV-1a against the plain definition (fnv1a_add): zero
// runs folded, chains of two spans, pictures and several chains in one loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/src/board.h"

namespace {

std::vector<uint8_t> random_bytes(std::mt19937& random, size_t count)
{
    // Runs of zeros of every length between the random bytes, so that zero
    // words fall on every alignment and partly zero words occur; now and then
    // a long one, which holds whole zero blocks and ends inside one.
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count;) {
        size_t run = random() % 8 == 0 ? random() % 200 : random() % 24;
        bool zero = random() % 2;
        for (size_t k = 0; k < run && i < count; ++k, ++i)
            bytes[i] = zero ? 0 : uint8_t(random());
    }
    return bytes;
}

uint64_t plain_pixels(uint64_t hash, const uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t bytes[3] = {uint8_t(pixels[i] >> 16), uint8_t(pixels[i] >> 8), uint8_t(pixels[i])};
        hash = fnv1a_add(hash, bytes, 3);
    }
    return hash;
}

uint64_t chained(fnv1a_chain chain)
{
    fnv1a_add_chains(&chain, 1);
    return chain.hash;
}

TEST(hash_chains, a_zero_run_is_one_multiply_by_the_power)
{
    std::vector<uint8_t> zeros(20000, 0);
    for (uint64_t count : {0ull, 1ull, 2ull, 3ull, 7ull, 8ull, 9ull, 63ull, 64ull, 1000ull, 8192ull, 19999ull})
        EXPECT_EQ(fnv1a_add_zeros(0x0123456789ABCDEFull, count), fnv1a_add(0x0123456789ABCDEFull, zeros.data(), count))
            << count;
}

TEST(hash_chains, byte_chains_of_every_length_alignment_and_split_match_the_definition)
{
    std::mt19937 random(7);
    std::vector<uint8_t> data = random_bytes(random, 600);
    // A zero stretch of 150 bytes from 101: whole zero blocks, entered and
    // left off their boundaries.
    std::fill(data.begin() + 101, data.begin() + 251, 0);
    for (size_t length = 0; length <= 300; ++length) {
        for (size_t offset : {0, 1, 5}) {
            const uint8_t* bytes = data.data() + offset;
            uint64_t expected = fnv1a_add(fnv1a_basis, bytes, length);
            EXPECT_EQ(chained({fnv1a_basis, {bytes, nullptr}, {length, 0}, nullptr, 0}), expected) << length;
            // Split into two spans anywhere, the first possibly empty.
            for (size_t split : {size_t(0), length / 3, length})
                EXPECT_EQ(chained({fnv1a_basis, {bytes, bytes + split}, {split, length - split}, nullptr, 0}),
                          expected)
                    << length << " split at " << split;
        }
    }
}

TEST(hash_chains, picture_chains_take_red_green_blue_and_ignore_the_top_byte)
{
    std::mt19937 random(11);
    std::vector<uint32_t> pixels(200);
    for (uint32_t& pixel : pixels) {
        switch (random() % 4) {
        case 0: pixel = 0; break;
        case 1: pixel = 0xFF000000u; break; // black with a top byte
        case 2: pixel = uint32_t(random()) & 0x000000FFu; break;
        default: pixel = uint32_t(random()); break;
        }
    }
    // A black stretch of 40 pixels (some with a top byte) from 37: whole
    // blocks of black, entered and left off their boundaries.
    for (size_t i = 37; i < 77; ++i)
        pixels[i] = i % 5 == 0 ? 0xFF000000u : 0;
    std::vector<uint32_t> clean(pixels);
    for (uint32_t& pixel : clean)
        pixel &= 0xFFFFFF;
    for (size_t count = 0; count <= pixels.size(); ++count) {
        uint64_t expected = plain_pixels(fnv1a_basis, clean.data(), count);
        EXPECT_EQ(chained({fnv1a_basis, {}, {}, pixels.data(), count}), expected) << count;
    }
}

TEST(hash_chains, chains_carried_together_end_as_each_alone)
{
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> a = random_bytes(random, random() % 400), b = random_bytes(random, random() % 100);
        std::vector<uint8_t> c = random_bytes(random, random() % 50);
        std::vector<uint32_t> pixels(random() % 150);
        // Single black pixels, and runs of black (some with a top byte set)
        // long enough to hold whole blocks.
        for (size_t i = 0; i < pixels.size();) {
            const size_t run = random() % 4 == 0 ? random() % 60 : 1;
            const bool black = random() % 3 == 0;
            for (size_t k = 0; k < run && i < pixels.size(); ++k, ++i)
                pixels[i] = black ? (random() % 2 ? 0xFF000000u : 0) : uint32_t(random()) & 0xFFFFFF;
        }
        uint64_t start = uint64_t(random()) << 32 | random();
        fnv1a_chain chains[fnv1a_max_chains] = {
            {start, {a.data(), b.data()}, {a.size(), b.size()}, nullptr, 0},
            {fnv1a_basis, {}, {}, pixels.data(), pixels.size()},
            {fnv1a_basis, {c.data(), nullptr}, {c.size(), 0}, nullptr, 0},
            {fnv1a_basis, {nullptr, nullptr}, {0, 0}, nullptr, 0},
        };
        fnv1a_add_chains(chains, fnv1a_max_chains);
        EXPECT_EQ(chains[0].hash, fnv1a_add(fnv1a_add(start, a.data(), a.size()), b.data(), b.size()));
        EXPECT_EQ(chains[1].hash, plain_pixels(fnv1a_basis, pixels.data(), pixels.size()));
        EXPECT_EQ(chains[2].hash, fnv1a_add(fnv1a_basis, c.data(), c.size()));
        EXPECT_EQ(chains[3].hash, fnv1a_basis);
    }
}

TEST(hash_chains, long_chains_carried_together_end_as_each_alone)
{
    // One to four pictures of different lengths, each with black blocks in
    // its own places (so that a block is black in some chains and not in
    // others), carried a block at a time together until the shorter ones
    // end; and four long byte chains, one of two spans and one empty.
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<uint32_t>> pictures(fnv1a_max_chains);
        for (std::vector<uint32_t>& pixels : pictures) {
            pixels.resize(random() % 3000);
            for (size_t i = 0; i < pixels.size();) {
                const size_t run = random() % 3 == 0 ? random() % 100 : random() % 8;
                const bool black = random() % 2 == 0;
                for (size_t k = 0; k < run && i < pixels.size(); ++k, ++i)
                    pixels[i] = black ? (random() % 4 ? 0 : 0xFF000000u) : uint32_t(random());
            }
        }
        fnv1a_chain picture_chains[fnv1a_max_chains];
        for (int c = 0; c < fnv1a_max_chains; ++c)
            picture_chains[c] = {fnv1a_basis + uint64_t(c), {}, {}, pictures[c].data(), pictures[c].size()};
        const int picture_count = 1 + round % fnv1a_max_chains;
        fnv1a_add_chains(picture_chains, picture_count);
        for (int c = 0; c < picture_count; ++c) {
            std::vector<uint32_t> clean(pictures[c]);
            for (uint32_t& pixel : clean)
                pixel &= 0xFFFFFF;
            EXPECT_EQ(picture_chains[c].hash, plain_pixels(fnv1a_basis + uint64_t(c), clean.data(), clean.size()))
                << "round " << round << " picture " << c;
        }

        std::vector<std::vector<uint8_t>> spans;
        for (int k = 0; k < 5; ++k)
            spans.push_back(random_bytes(random, random() % 5000));
        fnv1a_chain byte_chains[fnv1a_max_chains] = {
            {fnv1a_basis, {spans[0].data(), nullptr}, {spans[0].size(), 0}, nullptr, 0},
            {fnv1a_basis, {spans[1].data(), spans[2].data()}, {spans[1].size(), spans[2].size()}, nullptr, 0},
            {fnv1a_basis, {spans[3].data(), nullptr}, {spans[3].size(), 0}, nullptr, 0},
            {fnv1a_basis, {spans[4].data(), nullptr}, {round % 2 ? spans[4].size() : 0, 0}, nullptr, 0},
        };
        fnv1a_add_chains(byte_chains, fnv1a_max_chains);
        EXPECT_EQ(byte_chains[0].hash, fnv1a_add(fnv1a_basis, spans[0].data(), spans[0].size())) << round;
        EXPECT_EQ(byte_chains[1].hash,
                  fnv1a_add(fnv1a_add(fnv1a_basis, spans[1].data(), spans[1].size()), spans[2].data(), spans[2].size()))
            << round;
        EXPECT_EQ(byte_chains[2].hash, fnv1a_add(fnv1a_basis, spans[3].data(), spans[3].size())) << round;
        EXPECT_EQ(byte_chains[3].hash, fnv1a_add(fnv1a_basis, spans[4].data(), round % 2 ? spans[4].size() : 0))
            << round;
    }
}

} // namespace
