// The assets loader: pieces, spans, lookups and the load's failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/assets_loader.h"
#include "runtime/src/board.h"

namespace {

// Exercises the assets loader in its order of calls: begin a load with the board's targets, add
// pieces in any order, then finish, after which spans and lookups answer. The fixture begins a
// load before each of its tests, so a test body starts by adding pieces; the targets stay a member
// so that a test can alter them and begin again. The loader's state is shared by its free
// functions, and a new begin replaces what an earlier load left. Calls that return text give
// nullptr on success and the message on failure.
struct assets_loader_test : ::testing::Test {
    assets_region_target targets[assets_max_regions];
    void SetUp() override
    {
        board_region_targets(targets);
        ASSERT_EQ(begin_assets_load(assets_pack_spec, targets), nullptr);
    }
    // Copies the spans into a vector so that a whole list can be compared in one check.
    std::vector<assets_span> spans_of(int region)
    {
        const assets_span* spans = nullptr;
        uint32_t count = region_spans(region, &spans);
        return std::vector<assets_span>(spans, spans + count);
    }
};

// The values wrap after 0xFF, so 0x100 bytes from 0 run through every byte value once.
std::vector<uint8_t> counting_bytes(uint32_t length, uint8_t first)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

} // namespace

// Kept outside the unnamed namespace so that the vector comparison finds it by argument-dependent
// lookup on assets_span.
static bool operator==(const assets_span& a, const assets_span& b)
{
    return a.start == b.start && a.length == b.length;
}

TEST_F(assets_loader_test, nothing_answers_before_a_load_has_finished)
{
    std::vector<uint8_t> bytes = counting_bytes(16, 0);
    ASSERT_TRUE(add_region_piece(region_program, 0x1000, bytes.data(), 16));
    // The piece has been accepted, but spans and lookups stay empty until the load is finished.
    EXPECT_EQ(count_program_spans(), 0u);
    EXPECT_EQ(find_program_byte(0x1000), nullptr);
    ASSERT_EQ(finish_assets_load(), nullptr);
    EXPECT_EQ(count_program_spans(), 1u);
    EXPECT_EQ(*find_program_byte(0x1005), 5);
}

TEST_F(assets_loader_test, program_pieces_stay_apart_and_are_found)
{
    std::vector<uint8_t> a = counting_bytes(0x10, 0x10), b = counting_bytes(8, 0x80), c = counting_bytes(4, 0xC0);
    // Added from the highest address down; the spans must still come out in ascending order.
    ASSERT_TRUE(add_region_piece(region_program, 0x158E, c.data(), 4));
    ASSERT_TRUE(add_region_piece(region_program, 0x1010, b.data(), 8));
    ASSERT_TRUE(add_region_piece(region_program, 0x1000, a.data(), 0x10));
    ASSERT_EQ(finish_assets_load(), nullptr);
    // Touching pieces stay two spans.
    std::vector<assets_span> expected = {{0x1000, 0x10}, {0x1010, 8}, {0x158E, 4}};
    EXPECT_EQ(spans_of(region_program), expected);
    EXPECT_EQ(*find_program_byte(0x00158E), 0xC0);
    // The top byte of the address plays no part: 0xAB00158F answers as 0x158F, the second byte of
    // the piece at 0x158E.
    EXPECT_EQ(*find_program_byte(0xAB00158F), 0xC1);
    // One past the end of the piece at 0x1010, and below it one before the first piece.
    EXPECT_EQ(find_program_byte(0x1018), nullptr);
    EXPECT_EQ(find_program_byte(0x0FFF), nullptr);
    uint32_t left = 0;
    // The count left includes the byte itself, so the last byte of the piece at 0x1010 gives 1.
    EXPECT_EQ(*find_region_byte(region_program, 0x1017, &left), 0x87);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(*find_region_byte(region_program, 0x1003, &left), 0x13);
    // 0x10 - 3 = 13: the count stops at the end of its own piece, although another one touches it
    // at 0x1010.
    EXPECT_EQ(left, 13u);
    // The bytes stay writable after the load.
    *find_program_byte(0x1000) = 0x99;
    EXPECT_EQ(*find_program_byte(0x1000), 0x99);
}

// Reads walk through pieces and the gaps between them in every order: each
// answer is that of the pieces themselves, whatever the read before it was
// (a remembered gap or piece must not answer for another address), and a new
// load forgets the last one's gaps.
TEST_F(assets_loader_test, reads_in_any_order_answer_from_the_pieces_and_a_new_load_forgets_the_gaps)
{
    struct piece {
        uint32_t start, length;
    };
    // Two touching pieces, a single byte, a gap of one byte at 0x0101, and wider gaps around them.
    const piece pieces[] = {{0x0010, 4}, {0x0014, 2}, {0x0100, 1}, {0x0102, 0x30}, {0x0200, 8}};
    std::vector<int> expected(0x240, -1); // the byte at each address, -1 where none
    // The 63 bytes get the values 1 to 63, so a read answered from the wrong place cannot match by
    // chance.
    uint8_t value = 1;
    for (const piece& p : pieces) {
        std::vector<uint8_t> bytes(p.length);
        for (uint32_t i = 0; i < p.length; ++i)
            expected[p.start + i] = bytes[i] = value++;
        ASSERT_TRUE(add_region_piece(region_program, p.start, bytes.data(), p.length));
    }
    ASSERT_EQ(finish_assets_load(), nullptr);
    std::vector<uint32_t> ascending(expected.size()), descending, scattered;
    for (uint32_t a = 0; a < ascending.size(); ++a)
        ascending[a] = a;
    descending.assign(ascending.rbegin(), ascending.rend());
    for (uint32_t k = 0; k < ascending.size(); ++k)
        scattered.push_back((k * 97) % uint32_t(ascending.size()));
    for (const std::vector<uint32_t>* order : {&ascending, &descending, &scattered}) {
        for (uint32_t a : *order) {
            const uint8_t* byte = find_program_byte(a);
            ASSERT_EQ(byte ? int(*byte) : -1, expected[a]) << "address " << a;
        }
    }
    EXPECT_EQ(find_program_byte(0xFFFFFF), nullptr);

    // Read inside a gap, then load a piece there.
    ASSERT_EQ(find_program_byte(0x0180), nullptr);
    ASSERT_EQ(begin_assets_load(assets_pack_spec, targets), nullptr);
    const uint8_t filled[1] = {0x5A};
    ASSERT_TRUE(add_region_piece(region_program, 0x0180, filled, 1));
    ASSERT_EQ(finish_assets_load(), nullptr);
    ASSERT_NE(find_program_byte(0x0180), nullptr);
    EXPECT_EQ(*find_program_byte(0x0180), 0x5A);
    // The new piece is one byte long, so the addresses on both sides of it must still find
    // nothing.
    EXPECT_EQ(find_program_byte(0x017F), nullptr);
    EXPECT_EQ(find_program_byte(0x0181), nullptr);
}

TEST_F(assets_loader_test, overlapping_program_pieces_fail_the_load)
{
    // 0x11 bytes from 0x1000 reach 0x1010, the first byte of the other piece. Both adds succeed;
    // the clash shows when the load is finished, and then none of its pieces can be found.
    std::vector<uint8_t> a = counting_bytes(0x11, 0), b = counting_bytes(8, 0);
    ASSERT_TRUE(add_region_piece(region_program, 0x1010, b.data(), 8));
    ASSERT_TRUE(add_region_piece(region_program, 0x1000, a.data(), 0x11));
    EXPECT_STREQ(finish_assets_load(), "program: two pieces at 01010");
    EXPECT_EQ(count_program_spans(), 0u);
    EXPECT_EQ(find_program_byte(0x1000), nullptr);
}

TEST_F(assets_loader_test, image_spans_merge)
{
    std::vector<uint8_t> bytes = counting_bytes(0x100, 0);
    // Touching stretches in either order, and a stretch added twice.
    ASSERT_TRUE(add_region_piece(region_sound, 0x0200, bytes.data(), 0x100));
    // Touches the stretch before it from below: 0x0100-0x01FF and 0x0200-0x02FF become one span of
    // 0x200, where a program region would keep two.
    ASSERT_TRUE(add_region_piece(region_sound, 0x0100, bytes.data(), 0x100));
    ASSERT_TRUE(add_region_piece(region_sound, 0x0100, bytes.data(), 0x100));
    ASSERT_TRUE(add_region_piece(region_sound, 0x0150, bytes.data(), 0x10));
    ASSERT_TRUE(add_region_piece(region_sound, 0x1000, bytes.data(), 0x10));
    ASSERT_EQ(finish_assets_load(), nullptr);
    std::vector<assets_span> expected = {{0x0100, 0x200}, {0x1000, 0x10}};
    EXPECT_EQ(spans_of(region_sound), expected);
    // The later piece wins: the one at 0x0150 puts its first byte, 0, over the 0x50 written
    // before.
    EXPECT_EQ(sound_rom[0x0150], 0x00);
    EXPECT_EQ(sound_rom[0x01FF], 0xFF);
    EXPECT_EQ(sound_rom[0x0201], 0x01);
    // An image region has no pieces to look up.
    EXPECT_EQ(find_region_byte(region_sound, 0x0100, nullptr), nullptr);
}

TEST_F(assets_loader_test, pieces_past_a_region_end)
{
    std::vector<uint8_t> bytes = counting_bytes(17, 0);
    // 0xBFFF0 + 16 ends exactly at the region's end, 0xC0000, and is accepted; one byte more is
    // refused.
    EXPECT_TRUE(add_region_piece(region_program, 0xBFFF0, bytes.data(), 16));
    EXPECT_FALSE(add_region_piece(region_program, 0xBFFF0, bytes.data(), 17));
    EXPECT_STREQ(assets_message(), "a piece past the program region's end (BFFF0)");
    // The start is checked even for an empty piece: 0x81 is refused, while 0x80, the end itself,
    // is allowed below.
    EXPECT_FALSE(add_region_piece(region_eeprom, 0x81, bytes.data(), 0));
    EXPECT_STREQ(assets_message(), "a piece past the eeprom region's end (81)");
    EXPECT_TRUE(add_region_piece(region_eeprom, 0x80, bytes.data(), 0));
    EXPECT_FALSE(add_region_piece(6, 0, bytes.data(), 1));
    EXPECT_STREQ(assets_message(), "no such region");
    EXPECT_FALSE(add_region_piece(-1, 0, bytes.data(), 1));
}

TEST_F(assets_loader_test, runs_of_a_presence_map)
{
    // Both maps cover the whole region, with a nonzero presence byte for each image byte that
    // belongs to the load.
    std::vector<uint8_t> image(0x10000, 0), presence(0x10000, 0);
    for (uint32_t i = 0x10; i < 0x20; ++i) {
        image[i] = uint8_t(i);
        presence[i] = 1;
    }
    image[0xFFFF] = 0x42;
    // A run in the last byte has no absent byte after it to close it, so the region's end must do
    // so.
    presence[0xFFFF] = 1;
    ASSERT_TRUE(add_region_runs(region_sound, image.data(), presence.data()));
    ASSERT_EQ(finish_assets_load(), nullptr);
    std::vector<assets_span> expected = {{0x10, 0x10}, {0xFFFF, 1}};
    EXPECT_EQ(spans_of(region_sound), expected);
    EXPECT_EQ(sound_rom[0x15], 0x15);
    EXPECT_EQ(sound_rom[0xFFFF], 0x42);
}

TEST_F(assets_loader_test, presence_maps_are_filled)
{
    // Filled with 7 so that the clearing done by the new begin can be seen.
    std::vector<uint8_t> presence(0x10000, 7);
    targets[region_sound].presence = presence.data();
    ASSERT_EQ(begin_assets_load(assets_pack_spec, targets), nullptr);
    EXPECT_EQ(presence[0x20], 0);
    std::vector<uint8_t> bytes = counting_bytes(4, 1);
    ASSERT_TRUE(add_region_piece(region_sound, 0x20, bytes.data(), 4));
    // Marked as soon as the piece is added, with no finish needed, and just for its 4 bytes.
    EXPECT_EQ(presence[0x20], 1);
    EXPECT_EQ(presence[0x23], 1);
    EXPECT_EQ(presence[0x24], 0);
}

// Uses no fixture, because the begin itself is what must fail here.
TEST(assets_loader, refusals_of_a_load)
{
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    targets[region_tiles].image = nullptr;
    EXPECT_STREQ(begin_assets_load(assets_pack_spec, targets), "the tiles region has no memory to load into");

    // Changes a copy, so the spec that the other tests load with stays as it is.
    assets_spec too_many = assets_pack_spec;
    too_many.region_count = 17;
    EXPECT_STREQ(begin_assets_load(too_many, targets), "a game of 17 regions");
    std::vector<uint8_t> bytes(4, 0);
    // A refused begin leaves no load open: even the program region is unknown, and finishing
    // reports that nothing was begun.
    EXPECT_FALSE(add_region_piece(region_program, 0, bytes.data(), 4));
    EXPECT_STREQ(assets_message(), "no such region");
    EXPECT_STREQ(finish_assets_load(), "no load has begun");
}
