/*
 * Encodes animation data as the big-endian bytes and tables that the object code reads. Small
 * builders return byte vectors for single stream entries, join strings them together, and the put
 * functions store the result at addresses the caller picks. A record's picture is reached in
 * steps: stream table to pose list, to part stream, to a frame number, to a frame description in
 * the frame table. put_still_animation builds that whole chain, and put_rider_sprite_tables fills
 * fixed addresses with values that tell which table and index they came from.
 */
#include "tests/support/object_data_animation.h"

void put_stream_table(synthetic_program& program, uint32_t table, uint32_t first_frames, uint32_t second_frames,
                      std::initializer_list<uint32_t> pose_lists)
{
    // The two frame table addresses sit below the table so that pose p stays at table + 4p.
    put_long(program, table - 4, first_frames);
    put_long(program, table - 8, second_frames);
    uint32_t at = table;
    for (uint32_t list : pose_lists) {
        put_long(program, at, list);
        at += 4;
    }
}

void put_pose_list(synthetic_program& program, uint32_t address, std::initializer_list<uint32_t> items)
{
    for (uint32_t item : items) {
        // The marker takes two bytes and a stream four, so later items shift: {s, keep_stream, t}
        // at A puts s at A, 0x8000 at A + 4 and t at A + 6.
        if (item == keep_stream) {
            put_word(program, address, 0x8000);
            address += 2;
        } else {
            put_long(program, address, item);
            address += 4;
        }
    }
}

std::vector<uint8_t> display_entry(uint8_t duration, uint8_t frame) { return {duration, frame}; }

std::vector<uint8_t> command_entry(uint8_t flags, std::initializer_list<std::vector<uint8_t>> data)
{
    // The leading 0 stands where a display entry has its duration, so a display entry of duration
    // 0 would have the form of a command.
    std::vector<uint8_t> bytes{0, flags};
    for (const std::vector<uint8_t>& part : data)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// High byte first, as the 68000 stores words: 0x1234 becomes 0x12, 0x34.
std::vector<uint8_t> word_bytes(uint16_t value) { return {uint8_t(value >> 8), uint8_t(value)}; }
std::vector<uint8_t> long_bytes(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

namespace {

// The seven arrays of a frame description, each as its bytes.
struct frame_arrays {
    std::vector<uint8_t> control, colour, code, zoom, byte07, offsets, box;
};

// Turns the list of sub-frames into one array per field. Each sub-frame adds two bytes to code and
// offsets, four to box and one to each of the others, 12 in all.
frame_arrays arrays_of(const std::vector<sub_frame>& subs)
{
    frame_arrays a;
    for (const sub_frame& s : subs) {
        a.control.push_back(s.control);
        a.colour.push_back(s.colour);
        a.code.push_back(uint8_t(s.code >> 8));
        a.code.push_back(uint8_t(s.code));
        a.zoom.push_back(s.zoom);
        a.byte07.push_back(s.byte07);
        a.offsets.push_back(uint8_t(s.dx));
        a.offsets.push_back(uint8_t(s.dy));
        a.box.insert(a.box.end(), {s.half_width, s.half_height, uint8_t(s.box_dx), uint8_t(s.box_dy)});
    }
    return a;
}

} // namespace

void put_inline_frame(synthetic_program& program, uint32_t address, uint8_t angle_base,
                      const std::vector<sub_frame>& subs)
{
    frame_arrays a = arrays_of(subs);
    // The count is stored negated: two sub-frames give 0xFE. One to 128 sub-frames keep the byte
    // negative; an empty list gives 0.
    put_bytes(program, address, {uint8_t(-int(subs.size())), angle_base});
    // The arrays follow each other without padding. For n sub-frames the code words start at 2 +
    // 2n and are thus even offsets for odd n too.
    put_bytes(program, address + 2,
              join({a.control, a.colour, a.code, a.zoom, a.byte07, a.offsets, a.box}));
}

void put_pointer_frame(synthetic_program& program, uint32_t address, uint8_t n, uint8_t angle_base,
                       const std::vector<sub_frame>& subs)
{
    frame_arrays a = arrays_of(subs);
    put_bytes(program, address, {n, angle_base});
    // The arrays after the seven longs, in the pointer form's order (the
    // offsets before byte +0x07), each at an even address.
    const std::vector<uint8_t>* arrays[7] = {&a.control, &a.colour, &a.code, &a.zoom, &a.offsets, &a.byte07, &a.box};
    // The arrays start past the two head bytes and the seven longs, at address + 30. With one
    // sub-frame they begin at + 30, 32, 34, 36, 38, 40 and 42, as one-byte arrays are rounded up
    // to two.
    uint32_t at = address + 2 + 28;
    for (int i = 0; i < 7; ++i) {
        put_long(program, address + 2 + 4 * uint32_t(i), at);
        put_bytes(program, at, *arrays[i]);
        at += uint32_t(arrays[i]->size() + 1) & ~1u;
        // An empty array still moves on by two bytes, so that the seven pointers stay distinct.
        if (arrays[i]->empty())
            at += 2;
    }
}

void put_frame_table(synthetic_program& program, uint32_t table, std::initializer_list<uint32_t> descriptions)
{
    put_longs(program, table, descriptions);
}

void put_frame_angle_step(synthetic_program& program, uint32_t k, uint8_t offset, uint8_t shift)
{
    put_bytes(program, frame_angle_steps_address + 2 * k, {offset, shift});
}

void put_scale_table(synthetic_program& program)
{
    for (uint32_t z = 0; z < 256; ++z)
        put_word(program, scale_table_address + 2 * z, synthetic_scale(z));
}

void put_word_pair(synthetic_program& program, int32_t k, uint16_t w0, uint16_t w1)
{
    // Signed arithmetic lets a negative k reach below the table: k = -1 gives 0x01378E.
    uint32_t entry = uint32_t(int32_t(word_pair_table_address) + 4 * k);
    put_word(program, entry, w0);
    put_word(program, entry + 2, w1);
}

void put_word_023d54(synthetic_program& program, int32_t k, uint16_t v)
{
    put_word(program, uint32_t(int32_t(word_table_023d54_address) + 2 * k), v);
}

// The first byte tells the entries of a sprite stream apart: 0x01 here, 0x80 for a jump and 0xFF
// for the end.
std::vector<uint8_t> sprite_frame(uint8_t duration, uint8_t bits, uint8_t colour_shape, uint16_t sprite_word,
                                  int8_t dx, int8_t dy)
{
    return {0x01, duration, bits, colour_shape, uint8_t(sprite_word >> 8), uint8_t(sprite_word), uint8_t(dx),
            uint8_t(dy)};
}

std::vector<uint8_t> sprite_jump(uint32_t target) { return join({{0x80, 0x00}, long_bytes(target)}); }
std::vector<uint8_t> sprite_end() { return {0xFF, 0x00}; }

// The entries lie at + 0, 2, 4 and 6, and the last one's long holds at + 2. The loop therefore
// returns to the 0x80 command and not to the first display entry, which marks the end anew on each
// round.
void put_ending_stream(synthetic_program& program, uint32_t at, uint8_t frame)
{
    put_bytes(program, at,
              join({display_entry(12, frame), command_entry(0x80), display_entry(12, frame),
                    command_entry(0x40, {long_bytes(at + 2)})}));
}

void put_still_animation(synthetic_program& program, uint32_t table, uint32_t records)
{
    uint32_t frames = table + 0x40, description = table + 0x50, list = table + 0xC0;
    // The stream follows the pose list directly. With its 8 bytes, up to 76 records stay inside
    // the 0x200 bytes.
    uint32_t stream = list + 4 * records;
    put_stream_table(program, table, frames, frames, {list, list, list, list, list, list, list, list});
    put_frame_table(program, frames, {description});
    // The count is 0 although one default sub-frame is passed, so the seven pointers lead to
    // written bytes while nothing is counted for display.
    put_pointer_frame(program, description, 0, 0, {sub_frame{}});
    for (uint32_t r = 0; r < records; ++r)
        put_long(program, list + 4 * r, stream);
    // The stream jumps to its own start, so it never runs past its 8 bytes.
    put_bytes(program, stream, join({display_entry(255, 0), command_entry(0x40, {long_bytes(stream)})}));
}

namespace {

constexpr uint32_t rider_aim_tables[2] = {0x067364, 0x067384};
constexpr uint32_t rider_frame_tables[4] = {0x067AA6, 0x067D36, 0x067FC6, 0x068096};

} // namespace

uint16_t synthetic_aim_code(uint32_t aim_table, uint32_t sector)
{
    // Sector 3 gives 0x203 for the second aim table and 0x103 for the first; an address that is
    // neither counts as the first.
    return uint16_t((aim_table == rider_aim_tables[1] ? 0x200 : 0x100) + sector);
}

// Each table and riding state has its own thousand, so a wrong table or index shows in the value.
// Table 0x067FC6 while riding with k = -2 gives 1000 + 4000 + 1000 - 20 = 5980. An unknown table
// gives 0, which no entry written below holds.
int synthetic_attached_dx(uint32_t frame_table, int k, bool riding)
{
    for (int t = 0; t < 4; ++t)
        if (rider_frame_tables[t] == frame_table)
            return 1000 + 2000 * t + (riding ? 1000 : 0) + 10 * k;
    return 0;
}

void put_rider_sprite_tables(synthetic_program& program)
{
    for (uint32_t a = 0; a < 2; ++a)
        for (uint32_t s = 0; s < 8; ++s) {
            // Streams are 0x10 bytes apart and hold 8, so neighbours cannot overlap.
            uint32_t stream = 0x0A3100 + 0x100 * a + 0x10 * s;
            put_long(program, rider_aim_tables[a] + 4 * s, stream);
            put_bytes(program, stream, sprite_frame(5, 0x00, 0x00, synthetic_aim_code(rider_aim_tables[a], s), 0, 0));
        }
    for (uint32_t t = 0; t < 4; ++t)
        for (uint32_t riding = 0; riding < 2; ++riding) {
            // The extra 0x20 leaves room below the base for negative k: entry -2 starts 12 bytes
            // before it. Entry 12 ends 78 bytes after it, within the 0x100 bytes of each set.
            uint32_t base = 0x0A4000 + 0x100 * (2 * t + riding) + 0x20;
            // All four kinds share one set of entries; the riding pointers lie 0x148 bytes after
            // the others.
            for (uint32_t kind = 0; kind < 4; ++kind)
                put_long(program, rider_frame_tables[t] + 0x148 * riding + 4 * kind, base);
            for (int k = -2; k <= 12; ++k) {
                uint32_t entry = uint32_t(int32_t(base) + 6 * k);
                put_word(program, entry, uint16_t(synthetic_attached_dx(rider_frame_tables[t], k, riding != 0)));
                put_word(program, entry + 2, uint16_t(-k));
                put_bytes(program, entry + 4, {0x01, 0x00});
            }
        }
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t stream = 0x0A3400 + 0x10 * i;
        put_long(program, 0x0673A4 + 4 * i, stream);
        put_bytes(program, stream, sprite_frame(7, 0x00, 0x00, uint16_t(0x300 + i), 0, 0));
    }
    // The second table starts where the four entries of the first end, and its negative values
    // keep the two apart.
    for (uint32_t i = 0; i < 4; ++i) {
        put_word(program, 0x059FB2 + 4 * i, uint16_t(10 + i));
        put_word(program, 0x059FB2 + 4 * i + 2, uint16_t(20 + i));
        put_word(program, 0x059FC2 + 4 * i, uint16_t(-30 - int(i)));
        put_word(program, 0x059FC2 + 4 * i + 2, uint16_t(-40 - int(i)));
    }
    put_bytes(program, 0x0678E2, sprite_frame(3, 0x00, 0x00, 0x3AB, 0, 0));
}
