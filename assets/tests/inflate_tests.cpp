// The DEFLATE decoder against zlib's raw deflate output and hand-made
// streams; the CRC-32 against zlib's.
#include "assets/inflate.h"
#include "assets/rom_set.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> zlib_raw_deflate(const std::vector<uint8_t>& data, int level)
{
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, uLong(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<uint8_t> random_bytes(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(generator());
    return bytes;
}

// Text-like bytes: words from a small vocabulary, so that every length and
// distance code turns up.
std::vector<uint8_t> compressible_bytes(size_t size, uint32_t seed)
{
    static const char* const words[] = {"dust ", "moor ", "rider ", "gallows ", "iron ", "brand ", "\n", "0123 ",
                                        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        const char* word = words[generator() % 9];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        if (generator() % 7 == 0)
            bytes.push_back(uint8_t(generator()));
    }
    bytes.resize(size);
    return bytes;
}

bool inflates_to(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& expected)
{
    std::vector<uint8_t> out(expected.size());
    return inflate_raw(stream.data(), stream.size(), out.data(), out.size()) && out == expected;
}

TEST(inflate_raw_test, decodes_zlib_output_at_every_level)
{
    const std::vector<uint8_t> inputs[] = {random_bytes(70000, 1), compressible_bytes(200000, 2),
                                           compressible_bytes(1, 3), random_bytes(65535 + 100, 4)};
    for (const std::vector<uint8_t>& input : inputs) {
        for (int level = 0; level <= 9; ++level) {
            SCOPED_TRACE(testing::Message() << "size " << input.size() << " level " << level);
            EXPECT_TRUE(inflates_to(zlib_raw_deflate(input, level), input));
        }
    }
}

TEST(inflate_raw_test, needs_the_exact_size_and_a_whole_stream)
{
    std::vector<uint8_t> input = compressible_bytes(50000, 5);
    std::vector<uint8_t> stream = zlib_raw_deflate(input, 6);
    std::vector<uint8_t> out(input.size() + 1);
    EXPECT_FALSE(inflate_raw(stream.data(), stream.size(), out.data(), input.size() + 1)); // ends short
    EXPECT_FALSE(inflate_raw(stream.data(), stream.size(), out.data(), input.size() - 1)); // no room
    for (size_t cut : {size_t(0), size_t(1), stream.size() / 2, stream.size() - 1})
        EXPECT_FALSE(inflate_raw(stream.data(), cut, out.data(), input.size())) << "cut at " << cut;
    // Bytes after the final block are ignored.
    stream.insert(stream.end(), {1, 2, 3});
    EXPECT_TRUE(inflates_to(stream, input));
}

// Writes bits lowest first, as DEFLATE reads them; Huffman codes go most
// significant bit first.
struct bit_writer {
    std::vector<uint8_t> bytes;
    int used = 8;
};

void put_bits(bit_writer& writer, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        if (writer.used == 8) {
            writer.bytes.push_back(0);
            writer.used = 0;
        }
        writer.bytes.back() |= uint8_t(((value >> i) & 1) << writer.used++);
    }
}

void put_code(bit_writer& writer, uint32_t code, int length)
{
    for (int i = length - 1; i >= 0; --i)
        put_bits(writer, (code >> i) & 1, 1);
}

// A literal or length symbol in the fixed code.
void put_fixed_symbol(bit_writer& writer, int symbol)
{
    if (symbol < 144)
        put_code(writer, 0x30 + symbol, 8);
    else if (symbol < 256)
        put_code(writer, 0x190 + symbol - 144, 9);
    else if (symbol < 280)
        put_code(writer, symbol - 256, 7);
    else
        put_code(writer, 0xC0 + symbol - 280, 8);
}

std::vector<uint8_t> stored_block(const std::vector<uint8_t>& data, bool final_block)
{
    bit_writer writer;
    put_bits(writer, final_block ? 1 : 0, 1);
    put_bits(writer, 0, 2);
    uint32_t length = uint32_t(data.size());
    for (uint32_t field : {length, ~length & 0xFFFF})
        for (int i = 0; i < 2; ++i)
            writer.bytes.push_back(uint8_t(field >> (8 * i)));
    for (uint8_t b : data)
        writer.bytes.push_back(b);
    return writer.bytes;
}

TEST(inflate_raw_test, stored_blocks)
{
    std::vector<uint8_t> five = {1, 2, 3, 4, 5};
    std::vector<uint8_t> stream = stored_block(five, true);
    uint8_t out[6];
    EXPECT_TRUE(inflate_raw(stream.data(), stream.size(), out, 5));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), five);
    EXPECT_FALSE(inflate_raw(stream.data(), stream.size(), out, 6));
    EXPECT_FALSE(inflate_raw(stream.data(), stream.size(), out, 4));

    // A block not marked final, with nothing after it.
    std::vector<uint8_t> open = stored_block(five, false);
    EXPECT_FALSE(inflate_raw(open.data(), open.size(), out, 5));
    // Two blocks, the second final.
    std::vector<uint8_t> two = stored_block({1, 2}, false);
    std::vector<uint8_t> rest = stored_block({3, 4, 5}, true);
    two.insert(two.end(), rest.begin(), rest.end());
    EXPECT_TRUE(inflates_to(two, five));
    // NLEN that is not LEN's complement.
    stream[3] ^= 1;
    EXPECT_FALSE(inflate_raw(stream.data(), stream.size(), out, 5));
    // Block type 3.
    uint8_t reserved[] = {0x07, 0, 0, 0, 0};
    EXPECT_FALSE(inflate_raw(reserved, sizeof reserved, out, 5));
}

TEST(inflate_raw_test, fixed_block_with_a_back_reference)
{
    bit_writer writer;
    put_bits(writer, 1, 1); // final
    put_bits(writer, 1, 2); // fixed codes
    put_fixed_symbol(writer, 'x');
    put_fixed_symbol(writer, 285); // length 258
    put_code(writer, 0, 5);        // distance 1
    put_fixed_symbol(writer, 256);
    std::vector<uint8_t> expected(259, 'x');
    EXPECT_TRUE(inflates_to(writer.bytes, expected));

    // A distance beyond what was written.
    bit_writer far;
    put_bits(far, 1, 1);
    put_bits(far, 1, 2);
    put_fixed_symbol(far, 'x');
    put_fixed_symbol(far, 257); // length 3
    put_code(far, 1, 5);        // distance 2
    put_fixed_symbol(far, 256);
    uint8_t out[4];
    EXPECT_FALSE(inflate_raw(far.bytes.data(), far.bytes.size(), out, 4));

    // Length symbol 286 and distance symbol 30 are not codes of the format.
    for (bool bad_length : {true, false}) {
        bit_writer bad;
        put_bits(bad, 1, 1);
        put_bits(bad, 1, 2);
        put_fixed_symbol(bad, 'x');
        put_fixed_symbol(bad, bad_length ? 286 : 257);
        put_code(bad, 30, 5);
        put_fixed_symbol(bad, 256);
        EXPECT_FALSE(inflate_raw(bad.bytes.data(), bad.bytes.size(), out, 4));
    }
}

// A dynamic block whose code-length code gives symbols 18 and 1 one bit each
// (and symbol 0 one bit too when over-subscribed), whose literal code gives
// 'a' and the end of block one bit each, with one distance code of one bit
// (an incomplete code); its data are "aaa".
std::vector<uint8_t> dynamic_block(bool over_subscribed)
{
    bit_writer writer;
    put_bits(writer, 1, 1);
    put_bits(writer, 2, 2);
    put_bits(writer, 0, 5);  // 257 literal/length lengths
    put_bits(writer, 0, 5);  // 1 distance length
    put_bits(writer, 14, 4); // 18 code-length lengths, up to symbol 1
    // In the order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1.
    for (int i = 0; i < 18; ++i)
        put_bits(writer, (i == 2 || i == 17 || (i == 3 && over_subscribed)) ? 1 : 0, 3);
    auto zeros = [&](int count) {
        put_code(writer, 1, 1); // symbol 18
        put_bits(writer, count - 11, 7);
    };
    auto one = [&] { put_code(writer, 0, 1); }; // symbol 1
    zeros(97);  // 0-96
    one();      // 'a'
    zeros(138); // 98-235
    zeros(20);  // 236-255
    one();      // the end of block
    one();      // distance 0
    for (int i = 0; i < 3; ++i)
        put_code(writer, 0, 1); // 'a'
    put_code(writer, 1, 1);     // the end of block
    return writer.bytes;
}

TEST(inflate_raw_test, dynamic_blocks)
{
    EXPECT_TRUE(inflates_to(dynamic_block(false), {'a', 'a', 'a'}));
    std::vector<uint8_t> over = dynamic_block(true);
    uint8_t out[3];
    EXPECT_FALSE(inflate_raw(over.data(), over.size(), out, 3));
}

TEST(inflate_raw_test, dynamic_block_without_an_end_of_block_code)
{
    bit_writer writer;
    put_bits(writer, 1, 1);
    put_bits(writer, 2, 2);
    put_bits(writer, 0, 5);
    put_bits(writer, 0, 5);
    put_bits(writer, 14, 4);
    for (int i = 0; i < 18; ++i)
        put_bits(writer, (i == 2 || i == 17) ? 1 : 0, 3);
    auto zeros = [&](int count) {
        put_code(writer, 1, 1);
        put_bits(writer, count - 11, 7);
    };
    zeros(97);
    put_code(writer, 0, 1); // 'a' of length 1
    zeros(138);
    zeros(21); // 236-256: the end of block gets length 0
    put_code(writer, 0, 1); // the distance length
    put_code(writer, 0, 1); // data
    uint8_t out[1];
    EXPECT_FALSE(inflate_raw(writer.bytes.data(), writer.bytes.size(), out, 1));
}

TEST(crc32_of_test, agrees_with_zlib)
{
    for (size_t size : {size_t(0), size_t(1), size_t(3), size_t(4096), size_t(100001)}) {
        std::vector<uint8_t> bytes = random_bytes(size, uint32_t(size));
        EXPECT_EQ(crc32_of(bytes.data(), bytes.size()), uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))))
            << "size " << size;
    }
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc32_of(check, sizeof check), 0xCBF43926u);
}

} // namespace
