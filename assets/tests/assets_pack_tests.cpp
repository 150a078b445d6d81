// The assets pack: written from a load, read back, every refusal of a pack
// that is not this build's, and the damage its checksums find.
#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "assets/rom_set.h"
#include "assets/rom_set_import.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"
#include "runtime/src/board.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

// Where a region of the build's layout lies in its pack: its record (count,
// spans, bytes and padding), then the record's CRC-32.
struct region_place {
    size_t record;     // the span count's offset
    size_t bytes;      // the first span's bytes
    size_t byte_sum;   // the spans' bytes in all
    size_t crc;        // the CRC-32's offset, right after the padding
};

// The places are computed from assets_layout alone, without reading a pack, so the tests hold the
// written bytes against offsets worked out apart from the writer.
std::vector<region_place> region_places()
{
    std::vector<region_place> places;
    // The records start after 12 header bytes: four of tag, four of format and four of layout
    // version.
    size_t offset = 12;
    for (int region = 0; region < assets_pack_spec.region_count; ++region) {
        const assets_layout_region& layout = assets_layout[region];
        // The record opens with a 4-byte count, then 8 bytes for each span, its start and its
        // length. With two spans the bytes would begin 4 + 16 = 20 past the record.
        region_place place = {offset, offset + 4 + 8 * size_t(layout.span_count), 0, 0};
        for (uint32_t i = 0; i < layout.span_count; ++i)
            place.byte_sum += layout.spans[i].length;
        // Rounds the byte sum up to a multiple of four: 0xD8F2 bytes take up 0xD8F4. Since the
        // header and the span lists are multiples of four too, each record and each CRC-32 starts
        // on a 4-byte boundary.
        place.crc = place.bytes + ((place.byte_sum + 3) & ~size_t(3));
        places.push_back(place);
        offset = place.crc + 4;
    }
    return places;
}

// The pack of the build's layout: the header, then per region its record and CRC.
uint64_t expected_pack_size() { return region_places().back().crc + 4; }

// Reads a little-endian value. The last byte is widened to unsigned before its shift, because 0x80
// or more shifted by 24 would not fit a signed int. The caller must make sure that at + 3 lies
// within the bytes.
uint32_t get_32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// Every test starts with a folder of its own that holds the forged set and a pack written from it.
// The loader's state is global, so SetUp's load is also what a test finds when it begins.
struct assets_pack : testing::Test {
    std::string folder;
    std::string pack;
    std::vector<uint8_t> pack_bytes;
    void SetUp() override
    {
        folder = make_test_folder("pack");
        pack = folder + "/dustmoor.assets";
        std::string set = folder + "/set";
        run_shell("mkdir '" + set + "'");
        write_loose_rows(set);
        assets_region_target targets[assets_max_regions];
        // The order matters here: the targets must be filled before the set is loaded into them,
        // and the pack is written from that load. The assertions stop SetUp at the first step that
        // fails.
        board_region_targets(targets);
        ASSERT_EQ(take_assets_from_rom_set(set.c_str(), targets), nullptr);
        ASSERT_EQ(write_assets_pack(pack.c_str()), nullptr);
        // Tests change copies of these bytes, which stay the reference for what a correct pack
        // holds.
        pack_bytes = read_file(pack);
    }
    void TearDown() override { remove_folder(folder); }

    // Reads altered bytes under a second name, so that the good pack stays as SetUp wrote it. The
    // result is read_assets_pack's own: null when the pack was read, otherwise the message of the
    // refusal.
    const char* read_variant(const std::vector<uint8_t>& bytes)
    {
        write_file(folder + "/variant.assets", bytes);
        return read_assets_pack((folder + "/variant.assets").c_str());
    }
};

// Writes a value as get_32 reads it, lowest byte first. A region's CRC-32 is not touched, so a
// change inside a record still needs mend_crc if the test is to get past the checksum.
void put_32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

TEST_F(assets_pack, reads_back_the_spans_and_bytes_written)
{
    // The size is asserted first because the reads below use computed offsets without checking
    // them against the end.
    ASSERT_EQ(pack_bytes.size(), expected_pack_size());
    EXPECT_EQ(std::memcmp(pack_bytes.data(), "DMAP\2\0\0\0", 8), 0);
    // Each region's CRC-32 (zlib's) covers its record, padding included.
    for (const region_place& place : region_places())
        EXPECT_EQ(get_32(pack_bytes, place.crc),
                  uint32_t(crc32(0, pack_bytes.data() + place.record, uInt(place.crc - place.record))))
            << place.record;
    uint32_t version = pack_bytes[8] | pack_bytes[9] << 8 | pack_bytes[10] << 16 | uint32_t(pack_bytes[11]) << 24;
    EXPECT_EQ(version, assets_layout_version());

    // What the load holds now, then the same after reading the pack into
    // cleared images.
    std::vector<uint8_t> sound(sound_rom, sound_rom + sound_rom_size), sprites(sprite_rom, sprite_rom + sprite_rom_size);
    std::vector<uint8_t> program;
    // Program bytes are fetched one address at a time through find_program_byte, which may return
    // null; such an address is noted as 0 here, but the comparison after the read demands that
    // each one be present.
    for (uint32_t address = 0; address < program_rom_size; ++address)
        program.push_back(find_program_byte(address) ? *find_program_byte(address) : 0);
    // Overwriting both images makes sure that the comparisons below see what the pack's reading
    // put there and not what SetUp's load left behind.
    std::memset(sound_rom, 0xEE, sound_rom_size);
    std::memset(sprite_rom, 0xEE, sprite_rom_size);
    ASSERT_EQ(read_assets_pack(pack.c_str()), nullptr);

    for (int region = 0; region < assets_pack_spec.region_count; ++region) {
        const assets_span* spans = nullptr;
        uint32_t count = region_spans(region, &spans);
        // The count is asserted, not just expected, since the loop below indexes the build's
        // layout with it.
        ASSERT_EQ(count, assets_layout[region].span_count) << region;
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(spans[i].start, assets_layout[region].spans[i].start);
            EXPECT_EQ(spans[i].length, assets_layout[region].spans[i].length);
        }
    }
    EXPECT_EQ(std::vector<uint8_t>(sound_rom, sound_rom + sound_rom_size), sound);
    EXPECT_EQ(std::vector<uint8_t>(sprite_rom, sprite_rom + sprite_rom_size), sprites);
    bool same = true;
    // The loop ends at the first difference and reports it once, which spares the log a failure
    // for each wrong address.
    for (uint32_t address = 0; address < program_rom_size && same; ++address)
        same = find_program_byte(address) && *find_program_byte(address) == program[address];
    EXPECT_TRUE(same);
    // These two bytes are compared with the forged set itself. The comparisons above would also
    // pass if the first load had put the rows in the wrong places and the pack had kept that
    // mistake.
    EXPECT_EQ(*find_program_byte(0), forged_set().rows[0][0]);
    EXPECT_EQ(*find_program_byte(0xBFFFF), forged_set().rows[3][0x1FFFF]);
}

TEST_F(assets_pack, sound_region_is_padded_to_four_bytes)
{
    // The sound region follows the header and the program region and its CRC.
    size_t program_bytes = 0;
    // The sum below adds no padding after the program region, so it holds as long as the program's
    // bytes come to a multiple of four.
    for (uint32_t i = 0; i < assets_layout[region_program].span_count; ++i)
        program_bytes += assets_layout[region_program].spans[i].length;
    size_t sound = 12 + 4 + 8 * assets_layout[region_program].span_count + program_bytes + 4;
    size_t sound_bytes = 0;
    for (uint32_t i = 0; i < assets_layout[region_sound].span_count; ++i)
        sound_bytes += assets_layout[region_sound].spans[i].length;
    // 0xD8F2 leaves a remainder of 2 when divided by four, so this region needs two padding bytes.
    // Were the size to become a multiple of four, the test would no longer exercise padding at
    // all.
    EXPECT_EQ(sound_bytes, 0xD8F2u);
    size_t padding = sound + 4 + 8 * assets_layout[region_sound].span_count + sound_bytes;
    EXPECT_EQ(pack_bytes[padding], 0);
    EXPECT_EQ(pack_bytes[padding + 1], 0);
    EXPECT_EQ(padding + 2, region_places()[region_sound].crc);
    // Two padding bytes and the 4-byte CRC-32 bring the next record to padding + 6, which shows
    // that the regions follow each other without a gap.
    EXPECT_EQ(get_32(pack_bytes, padding + 6), 1u); // the tiles region's span count
}

// The pack's regions table with the CRC-32 of a region record made right
// again over what a test changed in it.
void mend_crc(std::vector<uint8_t>& bytes, int region)
{
    // The range comes from the build's layout and not from the altered bytes, so a changed span
    // count does not shift what is summed or where the sum is stored.
    const region_place place = region_places()[size_t(region)];
    put_32(bytes, place.crc, uint32_t(crc32(0, bytes.data() + place.record, uInt(place.crc - place.record))));
}

TEST_F(assets_pack, refuses_what_is_not_this_builds_pack)
{
    std::vector<uint8_t> other_format = pack_bytes;
    // The format field is at offset 4 and holds 2 in a current pack. Header fields lie outside the
    // regions' checksums, so neither this change nor the next needs mending.
    put_32(other_format, 4, 1);
    std::vector<uint8_t> other_version = pack_bytes;
    put_32(other_version, 8, assets_layout_version() ^ 1);
    // Spans of another layout whose CRC-32 vouches for them.
    std::vector<uint8_t> other_count = pack_bytes;
    // Offset 12 is the first region's span count. With its CRC-32 mended, the pack must be refused
    // by the comparison with the layout, not by the checksum.
    put_32(other_count, 12, assets_layout[0].span_count + 1);
    mend_crc(other_count, 0);
    std::vector<uint8_t> other_span = pack_bytes;
    // Offset 20 is the first span's length: the count is at 12 and the span's start at 16.
    put_32(other_span, 12 + 4 + 4, assets_layout[0].spans[0].length + 1);
    mend_crc(other_span, 0);
    // The missing byte is the last one of the last region's CRC-32, so every span and all the
    // asset bytes are still there.
    std::vector<uint8_t> cut(pack_bytes.begin(), pack_bytes.end() - 1);
    std::vector<uint8_t> longer = pack_bytes;
    longer.insert(longer.end(), 4, 0);
    std::vector<uint8_t> other_tag = pack_bytes;
    other_tag[0] = 'X';
    // Sixteen bytes hold the header and the first span count, but none of the spans it announces.
    std::vector<uint8_t> lists_only(pack_bytes.begin(), pack_bytes.begin() + 16);

    char version_message[200];
    std::snprintf(version_message, sizeof version_message,
                  "the assets pack is of another version of the game (%08X; this one reads %08X): it is to be made "
                  "again from the ROM set",
                  assets_layout_version() ^ 1, assets_layout_version());
    auto cut_at = [](size_t at) {
        return "the assets pack is cut short at byte " + std::to_string(at) + " (a whole one is " +
               std::to_string(expected_pack_size()) + " bytes long)";
    };
    struct refusal {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // The cases also fix which check speaks first. Three correct bytes of the tag are too few to
    // be a pack, while 11 bytes with the whole tag are a pack cut short within its header.
    const refusal cases[] = {
        {"empty", {}, "the file is not an assets pack"},
        {"3 bytes of the tag", {'D', 'M', 'A'}, "the file is not an assets pack"},
        {"11 bytes", std::vector<uint8_t>(pack_bytes.begin(), pack_bytes.begin() + 11), cut_at(11)},
        {"another tag", other_tag, "the file is not an assets pack"},
        {"format 1", other_format,
         "the assets pack is of another format (1; this game reads 2): it is to be made again"},
        {"another version", other_version, version_message},
        {"another span count", other_count, "the assets pack does not hold this game's layout"},
        {"another span", other_span, "the assets pack does not hold this game's layout"},
        {"span list cut", lists_only, cut_at(16)},
        {"last byte missing", cut, cut_at(pack_bytes.size() - 1)},
        {"4 bytes more", longer, "the assets pack holds more than this game's layout"},
    };
    for (const refusal& c : cases) {
        EXPECT_EQ(std::string(read_variant(c.bytes)), c.message) << c.what;
        // The first case runs right after SetUp's load, so a count of zero there shows that a
        // refusal drops the load that was in place before it.
        EXPECT_EQ(count_program_spans(), 0u) << c.what << ": a refused pack leaves no load in force";
        // None of these refusals counts as damage, not even a pack cut short: the path is
        // remembered for a failed checksum, as the next test shows.
        EXPECT_STREQ(damaged_assets_pack(), "") << c.what;
    }
    EXPECT_STREQ(read_assets_pack((folder + "/missing").c_str()), "the assets pack cannot be read");
    // A folder gets the same message as a missing file, and is_assets_pack does not take it for a
    // pack.
    EXPECT_STREQ(read_assets_pack(folder.c_str()), "the assets pack cannot be read");
    EXPECT_FALSE(is_assets_pack(folder.c_str()));
    EXPECT_TRUE(is_assets_pack(pack.c_str()));
}

// One byte changed anywhere in a region's record or its CRC-32 refuses the
// pack, naming the file and the region; one changed in the header is refused
// for what that field says.
TEST_F(assets_pack, a_changed_byte_is_refused_with_its_region)
{
    const std::vector<region_place> places = region_places();
    struct flip {
        int region;
        const char* where;
        size_t at;
    };
    std::vector<flip> flips;
    for (int region = 0; region < assets_pack_spec.region_count; ++region) {
        const region_place& p = places[size_t(region)];
        // Changing the count without its CRC-32 must read as damage, whereas the same field with a
        // mended CRC-32 reads as another layout in the test above. The checksum is what tells the
        // two apart.
        flips.push_back({region, "span count", p.record});
        // This is the third byte of the first span's start, so flipping 0x10 in it moves the start
        // by 0x100000.
        flips.push_back({region, "a span's start", p.record + 4 + 2});
        flips.push_back({region, "first byte", p.bytes});
        flips.push_back({region, "middle byte", p.bytes + p.byte_sum / 2});
        flips.push_back({region, "last byte", p.bytes + p.byte_sum - 1});
        // Here the record is intact and the stored sum itself is wrong, which must be refused in
        // the same way.
        flips.push_back({region, "CRC-32", p.crc + 3});
    }
    // The sound region is used because it is known to have padding. In a region without any, this
    // offset would already be the first byte of the CRC-32.
    flips.push_back({region_sound, "padding", places[region_sound].bytes + places[region_sound].byte_sum});
    const std::string variant = folder + "/variant.assets";
    for (const flip& f : flips) {
        std::vector<uint8_t> bytes = pack_bytes;
        // One bit is flipped in a fresh copy each time, and a CRC-32 finds any single changed bit.
        bytes[f.at] ^= 0x10;
        const std::string expected = "the assets pack " + variant + " is damaged (its " +
                                     assets_pack_spec.regions[f.region].name +
                                     " region): it is made again when the game starts with the ROM set beside it, "
                                     "or with --prepare --game=dustmoor.zip";
        EXPECT_EQ(std::string(read_variant(bytes)), expected) << f.where << " at " << f.at;
        EXPECT_EQ(count_program_spans(), 0u) << f.where << ": a damaged pack leaves no load in force";
        EXPECT_EQ(std::string(damaged_assets_pack()), variant) << f.where;
    }

    // Bytes 1 and 5 lie in the tag and the format, 8 and 11 are the lowest and highest bytes of
    // the version. Flipping bit 0 of byte 5 turns format 2 into 0x102.
    const struct {
        size_t at;
        const char* begins;
    } header[] = {
        {1, "the file is not an assets pack"},
        {5, "the assets pack is of another format"},
        {8, "the assets pack is of another version of the game"},
        {11, "the assets pack is of another version of the game"},
    };
    for (const auto& h : header) {
        std::vector<uint8_t> bytes = pack_bytes;
        bytes[h.at] ^= 0x01;
        std::string message = read_variant(bytes);
        // Searching backwards from position 0 can match at the very start only, so this tests how
        // the message begins and leaves out the numbers in it.
        EXPECT_EQ(message.rfind(h.begins, 0), 0u) << h.at << ": " << message;
        EXPECT_EQ(count_program_spans(), 0u) << h.at;
    }
    // The pack itself still reads, and a good read forgets the damaged one.
    EXPECT_EQ(read_assets_pack(pack.c_str()), nullptr);
    EXPECT_STREQ(damaged_assets_pack(), "");
}

// A damaged pack made again from the set is first kept aside as PATH.bad;
// a pack that is only of another version is written over.
TEST_F(assets_pack, a_damaged_pack_is_kept_aside_when_made_again)
{
    std::vector<uint8_t> damaged = pack_bytes;
    // The changed byte is among the tiles' bytes, so the header is still right and the checksum is
    // what refuses the pack.
    damaged[region_places()[region_tiles].bytes + 100] ^= 0x01;
    write_file(pack, damaged);
    // The pack is read and refused before the conversion, which leaves its path in
    // damaged_assets_pack. The pack of format 1 further down is refused too, but not as a damaged
    // one.
    ASSERT_NE(read_assets_pack(pack.c_str()), nullptr);
    std::string set = folder + "/set";
    char message[700];
    ASSERT_TRUE(convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message)) << message;
    EXPECT_EQ(read_file(pack + ".bad"), damaged);
    // Converting the same set again must give the same bytes as SetUp's pack, so a pack may not
    // contain anything that varies from one run to the next.
    EXPECT_EQ(read_file(pack), pack_bytes);
    EXPECT_EQ(read_assets_pack(pack.c_str()), nullptr);

    std::vector<uint8_t> older = pack_bytes;
    put_32(older, 4, 1);
    write_file(pack, older);
    // The copy kept in the first half has to go, or the check that no .bad file appears would find
    // that one.
    std::remove((pack + ".bad").c_str());
    ASSERT_NE(read_assets_pack(pack.c_str()), nullptr);
    ASSERT_TRUE(convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message)) << message;
    EXPECT_FALSE(file_exists(pack + ".bad"));
    EXPECT_EQ(read_file(pack), pack_bytes);
}

TEST_F(assets_pack, a_build_without_a_layout)
{
    // The loader keeps the regions table it was given: static, not on the stack.
    static assets_spec no_layout = assets_pack_spec;
    // Everything else in the copied table is unchanged and the pack's bytes are good, so the
    // missing layout is the sole reason to refuse.
    no_layout.layout = nullptr;
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    EXPECT_STREQ(load_pack_image(no_layout, pack_bytes.data(), pack_bytes.size(), targets),
                 "this build has no assets layout (assets_layout): it is to be written from the assets folder "
                 "(dustmoor_assets_check --write-layout) and the game built again");
}

TEST_F(assets_pack, writing_a_load_of_another_layout_writes_nothing)
{
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    // Beginning a load puts an end to SetUp's one. Until finish_assets_load is called there is
    // nothing to pack, which the first refusal below checks.
    ASSERT_EQ(begin_assets_load(assets_pack_spec, targets), nullptr);
    // Every program piece of the layout but its last one.
    static uint8_t bytes[0xC0000];
    // Written as i + 1 < count because the count is unsigned: count - 1 would wrap round for an
    // empty layout. The pieces are all zeros, as the spans and not their contents are what must
    // differ.
    for (uint32_t i = 0; i + 1 < assets_layout[0].span_count; ++i)
        ASSERT_TRUE(add_region_piece(0, assets_layout[0].spans[i].start, bytes, assets_layout[0].spans[i].length));
    std::string other = folder + "/other.assets";
    EXPECT_STREQ(write_assets_pack(other.c_str()), "no assets have been loaded to pack");
    ASSERT_EQ(finish_assets_load(), nullptr);
    EXPECT_STREQ(write_assets_pack(other.c_str()),
                 "the assets loaded do not have this build's layout (their program region differs): the layout "
                 "(assets_layout) is to be written again from them (dustmoor_assets_check --write-layout) and the "
                 "game built again");
    // The layout is compared before anything is opened for the pack, or at least nothing stays
    // behind: neither the pack nor its .new file exists.
    EXPECT_FALSE(file_exists(other));
    EXPECT_FALSE(file_exists(other + ".new"));
}

// A failed write never destroys the pack that is there.
TEST_F(assets_pack, a_failed_write_keeps_the_old_pack)
{
    ASSERT_EQ(read_assets_pack(pack.c_str()), nullptr);
    // The new pack is first written under the name with .new added, so a folder of that name makes
    // the write fail before the old pack is touched.
    run_shell("mkdir '" + pack + ".new'");
    EXPECT_STREQ(write_assets_pack(pack.c_str()), "the assets pack cannot be written");
    // The pack's folder and the system's reason.
    EXPECT_EQ(std::string(assets_pack_write_reason ? assets_pack_write_reason : ""),
              "the folder " + folder + "/: File exists");
    EXPECT_EQ(read_file(pack), pack_bytes);
    EXPECT_TRUE(file_exists(pack + ".new")); // not the writer's to remove
    run_shell("rmdir '" + pack + ".new'");

    // A folder in the pack's place is not a file to replace: nothing is written.
    std::string occupied = folder + "/occupied";
    // The inner folder gives the later check something to find if the occupied folder were emptied
    // or replaced.
    run_shell("mkdir -p '" + occupied + "/inside'");
    EXPECT_STREQ(write_assets_pack(occupied.c_str()), "the assets pack cannot be written");
    EXPECT_STREQ(assets_pack_write_reason, "not a regular file, so it is not written over");
    EXPECT_TRUE(file_exists(occupied + "/inside"));
    EXPECT_FALSE(file_exists(occupied + ".new"));

    // A rewrite replaces the old pack whole.
    write_file(pack, {1, 2, 3});
    // The three bytes in the old file are no pack, and the writer must replace them all the same.
    EXPECT_EQ(write_assets_pack(pack.c_str()), nullptr);
    EXPECT_EQ(read_file(pack), pack_bytes);
    EXPECT_FALSE(file_exists(pack + ".new"));
}

// A small regions table for the building rules.
const assets_region test_regions[] = {
    {"pieces", 0x20, true, "kept in pieces"},
    {"image", 0x10, false, "an image"},
};
// The two spans touch at 4 and still count as two, so their list takes 16 bytes in the record.
const assets_span test_piece_spans[] = {{0, 4}, {4, 4}};
// Bytes 8 and 9 belong to no span. The 14 bytes that do are followed by two bytes of padding.
const assets_span test_image_spans[] = {{0, 8}, {10, 6}};
// The second span ends at 12 + 6 = 18, past the 16 bytes of the image region.
const assets_span test_past_end[] = {{0, 8}, {12, 6}};

// Serves both regions from one table in which the byte at offset n is n + 1, up to offset 15. Any
// context that is not null makes the image's span at 10 missing, so one function covers both the
// good and the failing build.
const uint8_t* test_source(const void* context, int region, uint32_t, const assets_span& span)
{
    static const uint8_t bytes[0x20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    if (context && region == 1 && span.start == 10)
        return nullptr;
    return bytes + span.start;
}

TEST(assets_pack_building, layout_spans_must_be_there)
{
    // The layout is not const because the last part of the test puts other spans into it; the
    // table below points to it and so sees the change.
    static assets_layout_region layout[2] = {{test_piece_spans, 2}, {test_image_spans, 2}};
    static const assets_spec spec = {{'T', 'E', 'S', 'T'}, 2, test_regions, layout, nullptr, "tool"};
    char message[200] = "";
    size_t size = 0;
    uint8_t* image = build_pack_image(spec, test_source, nullptr, &size, message, sizeof message);
    ASSERT_NE(image, nullptr);
    // 12 + (4 + 16 + 8 + 4) + (4 + 16 + 14 + 2 padding + 4)
    EXPECT_EQ(size, 84u);
    // The image is left unset on purpose: byte 8 lies in the gap between the spans, so finding 0
    // there shows that the load cleared it. The region kept in pieces needs no target.
    uint8_t target_image[0x10];
    assets_region_target targets[assets_max_regions] = {{nullptr, nullptr}, {target_image, nullptr}};
    EXPECT_EQ(load_pack_image(spec, image, size, targets), nullptr);
    EXPECT_EQ(target_image[15], 16);
    EXPECT_EQ(target_image[8], 0);
    // The caller owns the built image and releases it with free.
    std::free(image);

    int flag = 1;
    EXPECT_EQ(build_pack_image(spec, test_source, &flag, &size, message, sizeof message), nullptr);
    // Messages give addresses in hexadecimal: A is the missing span's start at 10, and C below is
    // the start at 12 of the span that runs past the end.
    EXPECT_STREQ(message, "the image region's bytes at A are not there to pack");

    layout[1] = {test_past_end, 2};
    EXPECT_EQ(build_pack_image(spec, test_source, nullptr, &size, message, sizeof message), nullptr);
    EXPECT_STREQ(message, "the assets' layout is past the image region's end (C)");
}

// A load whose pieces will fill given spans clears the images and presence
// maps only around them; spans it cannot trust (out of order, overlapping or
// past the end) clear all.
TEST(assets_loading, a_load_over_known_spans_clears_only_around_them)
{
    // These spans cover the bytes 2 to 4 and 8 to 11. In the overlapping pair the first covers 2
    // to 7 and the second starts at 4; in the last pair the second would end at 18 in an image of
    // 16 bytes.
    static const assets_span in_order[] = {{2, 3}, {8, 4}};
    static const assets_span overlapping[] = {{2, 6}, {4, 4}};
    static const assets_span past_end[] = {{2, 3}, {12, 6}};
    struct clear_case {
        const char* what;
        const assets_span* spans;
        uint32_t count;
        bool only_around;
    };
    const clear_case cases[] = {
        {"in order", in_order, 2, true},
        {"overlapping", overlapping, 2, false},
        {"past the end", past_end, 2, false},
    };
    static const assets_spec spec = {{'T', 'E', 'S', 'T'}, 2, test_regions, nullptr, nullptr, "tool"};
    for (const clear_case& c : cases) {
        uint8_t image[0x10], presence[0x10];
        // The value 0xEE marks what the load left alone; anything it cleared reads 0.
        std::memset(image, 0xEE, sizeof image);
        std::memset(presence, 0xEE, sizeof presence);
        assets_region_target targets[assets_max_regions] = {{nullptr, nullptr}, {image, presence}};
        // The spans to be filled are passed with the call, while the table's own layout is null.
        // No piece is added afterwards, so what is seen below is the work of begin_assets_load
        // alone.
        const assets_layout_region filled[2] = {{nullptr, 0}, {c.spans, c.count}};
        ASSERT_EQ(begin_assets_load(spec, targets, filled), nullptr) << c.what;
        for (uint32_t at = 0; at < 0x10; ++at) {
            bool inside = (at >= 2 && at < 5) || (at >= 8 && at < 12);
            uint8_t expected = c.only_around && inside ? 0xEE : 0;
            EXPECT_EQ(image[at], expected) << c.what << " " << at;
            EXPECT_EQ(presence[at], expected) << c.what << " " << at;
        }
    }
}

} // namespace
