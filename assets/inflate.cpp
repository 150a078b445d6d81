// A small DEFLATE decoder: canonical Huffman codes walked one bit at a time,
// the output buffer doubling as the history of back references. The inputs
// are a few megabytes read once at import, so simplicity wins over speed.
#include "assets/inflate.h"

#include <cstring>

namespace {

constexpr int max_code_bits = 15;
constexpr int max_literal_codes = 286;
constexpr int max_distance_codes = 30;
// Two more than a dynamic block may declare: symbols 286 and 287 have codes in the fixed code but
// no meaning as lengths. They must still be counted, or the 9-bit codes would start at the wrong
// value.
constexpr int fixed_literal_codes = 288;

// Shared by all blocks of a stream, so bits left from one block start the next and back references
// can reach into earlier blocks. The positions never pass their sizes, which keeps the
// subtractions of remaining space from wrapping.
struct inflate_state {
    const uint8_t* input;
    size_t input_size;
    size_t input_position;
    uint32_t bit_buffer;
    int bit_count;
    uint8_t* output;
    size_t output_size;
    size_t written;
};

// Counts of codes per length and the symbols ordered by code, then value.
struct huffman_code {
    // Indexed by code length. Entry 0 collects the unused symbols while counting and is then
    // cleared.
    uint16_t counts[max_code_bits + 1];
    uint16_t symbols[fixed_literal_codes];
};

const uint16_t length_bases[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                   35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t length_extra_bits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distance_bases[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                     193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097,
                                     6145, 8193, 12289, 16385, 24577};
const uint8_t distance_extra_bits[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code length symbols; those cut off
// at the end stay 0.
const uint8_t code_length_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

bool fixed_codes_built = false;
huffman_code fixed_literal_code;
huffman_code fixed_distance_code;

// Takes `count` bits (at most 16), lowest first; false when the input ends.
bool take_bits(inflate_state& state, int count, uint32_t* value)
{
    // Bytes are loaded only when needed, so fewer than 8 bits remain after each call. The stored
    // block relies on this. With count 0 nothing is read and the value is 0.
    while (state.bit_count < count) {
        if (state.input_position >= state.input_size)
            return false;
        state.bit_buffer |= uint32_t(state.input[state.input_position++]) << state.bit_count;
        state.bit_count += 8;
    }
    *value = state.bit_buffer & ((1u << count) - 1);
    state.bit_buffer >>= count;
    state.bit_count -= count;
    return true;
}

// Fails only when the lengths over-subscribe the code space; an incomplete
// code is accepted (its missing codes fail when they are met).
bool build_huffman_code(huffman_code& code, const uint8_t* lengths, int count)
{
    for (uint16_t& c : code.counts)
        c = 0;
    for (int symbol = 0; symbol < count; ++symbol)
        ++code.counts[lengths[symbol]];
    code.counts[0] = 0;
    // The codes still free at the current length: each further bit doubles them, and the codes of
    // that length use some up. Lengths {2, 1, 3, 3} leave 1, 1 and then 0, a complete code.
    int left = 1;
    for (int bits = 1; bits <= max_code_bits; ++bits) {
        left <<= 1;
        left -= code.counts[bits];
        if (left < 0)
            return false;
    }
    uint16_t offsets[max_code_bits + 2];
    offsets[1] = 0;
    for (int bits = 1; bits <= max_code_bits; ++bits)
        offsets[bits + 1] = uint16_t(offsets[bits] + code.counts[bits]);
    // Going through the symbols in rising order keeps those of equal length sorted by value, as
    // canonical codes require. Lengths {2, 1, 3, 3} give the symbols 1, 0, 2, 3 with the codes 0,
    // 10, 110, 111.
    for (int symbol = 0; symbol < count; ++symbol)
        if (lengths[symbol] != 0)
            code.symbols[offsets[lengths[symbol]]++] = uint16_t(symbol);
    return true;
}

// Walks the code one bit at a time; -1 when the input ends or no code of up
// to 15 bits matches.
int decode_huffman_symbol(inflate_state& state, const huffman_code& code)
{
    int value = 0; // the code read so far
    int first = 0; // the first code of the current length
    int index = 0; // the index of that code's symbol
    for (int bits = 1; bits <= max_code_bits; ++bits) {
        uint32_t bit;
        if (!take_bits(state, 1, &bit))
            return -1;
        value |= int(bit);
        int count = code.counts[bits];
        // Codes of one length are consecutive, so the distance from the first one picks the
        // symbol. For lengths {2, 1, 3, 3} and the bits 110, the third step has value 6, first 6
        // and index 2, which gives symbol 2.
        if (value - first < count)
            return code.symbols[index + (value - first)];
        index += count;
        first += count;
        first <<= 1;
        value <<= 1;
    }
    return -1;
}

// Decodes literals and back references until symbol 256 ends the block. Bad codes, input that ends
// early and output beyond the expected size all return false.
bool inflate_codes(inflate_state& state, const huffman_code& literals, const huffman_code& distances)
{
    for (;;) {
        int symbol = decode_huffman_symbol(state, literals);
        if (symbol < 0)
            return false;
        if (symbol < 256) {
            if (state.written >= state.output_size)
                return false;
            state.output[state.written++] = uint8_t(symbol);
            continue;
        }
        if (symbol == 256)
            return true;
        // From here on an index into the length tables: symbol 265 becomes 8, base 11 with one
        // extra bit, so length 11 or 12.
        symbol -= 257;
        if (symbol >= 29)
            return false;
        uint32_t extra;
        if (!take_bits(state, length_extra_bits[symbol], &extra))
            return false;
        size_t length = length_bases[symbol] + extra;
        int distance_symbol = decode_huffman_symbol(state, distances);
        if (distance_symbol < 0 || distance_symbol >= max_distance_codes)
            return false;
        if (!take_bits(state, distance_extra_bits[distance_symbol], &extra))
            return false;
        size_t distance = distance_bases[distance_symbol] + extra;
        // Checked before any pointer is formed: the source must lie within the bytes already
        // written, and the copy must fit in what is left of the output.
        if (distance > state.written || length > state.output_size - state.written)
            return false;
        // Byte by byte, so that a distance below the length repeats recent bytes.
        uint8_t* to = state.output + state.written;
        const uint8_t* from = to - distance;
        for (size_t i = 0; i < length; ++i)
            to[i] = from[i];
        state.written += length;
    }
}

bool inflate_stored_block(inflate_state& state)
{
    // A stored block starts at a byte boundary. Fewer than 8 bits are held here, so clearing them
    // drops just the rest of the current byte and no whole byte.
    state.bit_buffer = 0;
    state.bit_count = 0;
    if (state.input_size - state.input_position < 4)
        return false;
    const uint8_t* header = state.input + state.input_position;
    uint32_t length = header[0] | uint32_t(header[1]) << 8;
    uint32_t complement = header[2] | uint32_t(header[3]) << 8;
    state.input_position += 4;
    // The length is sent twice, the second time inverted: 5 arrives as 05 00 FA FF.
    if (length != (~complement & 0xFFFF))
        return false;
    if (state.input_size - state.input_position < length || state.output_size - state.written < length)
        return false;
    if (length > 0)
        std::memcpy(state.output + state.written, state.input + state.input_position, length);
    state.input_position += length;
    state.written += length;
    return true;
}

bool inflate_fixed_block(inflate_state& state)
{
    // The fixed codes do not depend on the input, so the first such block builds them and later
    // ones, in later calls too, reuse them.
    if (!fixed_codes_built) {
        uint8_t lengths[fixed_literal_codes];
        int symbol = 0;
        for (; symbol < 144; ++symbol)
            lengths[symbol] = 8;
        for (; symbol < 256; ++symbol)
            lengths[symbol] = 9;
        for (; symbol < 280; ++symbol)
            lengths[symbol] = 7;
        for (; symbol < fixed_literal_codes; ++symbol)
            lengths[symbol] = 8;
        build_huffman_code(fixed_literal_code, lengths, fixed_literal_codes);
        // 30 codes of 5 bits leave two of the 32 unassigned; meeting one of those makes the
        // decoding fail.
        for (symbol = 0; symbol < max_distance_codes; ++symbol)
            lengths[symbol] = 5;
        build_huffman_code(fixed_distance_code, lengths, max_distance_codes);
        fixed_codes_built = true;
    }
    return inflate_codes(state, fixed_literal_code, fixed_distance_code);
}

bool inflate_dynamic_block(inflate_state& state)
{
    uint32_t literal_count, distance_count, code_length_count;
    if (!take_bits(state, 5, &literal_count) || !take_bits(state, 5, &distance_count) ||
        !take_bits(state, 4, &code_length_count))
        return false;
    literal_count += 257;
    distance_count += 1;
    code_length_count += 4;
    // The 5-bit fields can reach 288 and 32, more than the length array and the tables provide
    // for.
    if (literal_count > max_literal_codes || distance_count > max_distance_codes)
        return false;

    // Used twice: first for the 19 lengths of the code length code, then for the literal and
    // distance lengths. The second use overwrites all of the first, since the total is at least
    // 258 and the loop below fills every entry up to it.
    uint8_t lengths[max_literal_codes + max_distance_codes] = {};
    for (uint32_t i = 0; i < code_length_count; ++i) {
        uint32_t length;
        if (!take_bits(state, 3, &length))
            return false;
        lengths[code_length_order[i]] = uint8_t(length);
    }
    huffman_code length_code;
    if (!build_huffman_code(length_code, lengths, 19))
        return false;

    uint32_t total = literal_count + distance_count;
    uint32_t index = 0;
    // Both sets of lengths are read as one sequence, so a repeat may run from the literal lengths
    // into the distance lengths. Symbols 0 to 15 are lengths themselves, 16 repeats the previous
    // one 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives 11 to 138.
    while (index < total) {
        int symbol = decode_huffman_symbol(state, length_code);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[index++] = uint8_t(symbol);
            continue;
        }
        uint8_t repeated = 0;
        uint32_t repeat;
        if (symbol == 16) {
            // There is no previous length to repeat yet.
            if (index == 0)
                return false;
            repeated = lengths[index - 1];
            if (!take_bits(state, 2, &repeat))
                return false;
            repeat += 3;
        } else if (symbol == 17) {
            if (!take_bits(state, 3, &repeat))
                return false;
            repeat += 3;
        } else {
            if (!take_bits(state, 7, &repeat))
                return false;
            repeat += 11;
        }
        // Keeps the fill below inside the declared lengths, and so inside the array.
        if (index + repeat > total)
            return false;
        while (repeat-- > 0)
            lengths[index++] = repeated;
    }
    // Without a code for symbol 256 the block could never end properly.
    if (lengths[256] == 0)
        return false;

    huffman_code literal_code, distance_code;
    if (!build_huffman_code(literal_code, lengths, int(literal_count)) ||
        !build_huffman_code(distance_code, lengths + literal_count, int(distance_count)))
        return false;
    return inflate_codes(state, literal_code, distance_code);
}

} // namespace

// Reads a 3-bit header for each block and hands the shared state to the decoder of that type,
// until a block marked final is done. Empty input fails at the first header.
bool inflate_raw(const uint8_t* input, size_t input_size, uint8_t* output, size_t output_size)
{
    inflate_state state = {input, input_size, 0, 0, 0, output, output_size, 0};
    for (;;) {
        uint32_t final_block, type;
        if (!take_bits(state, 1, &final_block) || !take_bits(state, 2, &type))
            return false;
        // Stays false for type 3, which is not a valid block type, so such a stream is rejected.
        bool decoded = false;
        if (type == 0)
            decoded = inflate_stored_block(state);
        else if (type == 1)
            decoded = inflate_fixed_block(state);
        else if (type == 2)
            decoded = inflate_dynamic_block(state);
        if (!decoded)
            return false;
        if (final_block)
            return state.written == state.output_size;
    }
}
