// The PNG reader on sheets that ImageMagick writes (every bit depth, every
// row filter, interlaced and cut files) and on hand-made files for the
// cases a tool does not write.
#include "assets/folder/png_reader.h"
#include "assets/folder/tests/folder_test_support.h"
#include "tests/support/png_files.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <map>

namespace {

// Checks that palette PNGs decode to the right indexes and that anything else is refused with a
// fixed message. Success is a null message and leaves pixels that the test must hand to
// free_png_indexes. In the ImageMagick tests a generated picture goes out as a PPM, is converted
// by a shell command and read back, with a second, zlib-based reader supplying the palette and
// header facts to compare with. The other tests fill in the header fields and filtered rows
// themselves and decode from memory.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// What a PNG file holds, read with zlib: the header fields, the palette and
// the filter type of each row.
struct png_facts {
    uint32_t width = 0, height = 0;
    // The type and interlace start at -1, a value no header byte can give, so a file without IHDR
    // cannot pass for greyscale (0) or non-interlaced (0).
    int depth = 0, colour_type = -1, interlace = -1;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<int> filters;
};

png_facts inspect_png(const std::vector<uint8_t>& file)
{
    png_facts facts;
    std::vector<uint8_t> stream;
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type
    // and CRC, four each. That is both the least that must remain for another round and what the
    // step adds to the length.
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = be32(&file[at]);
        std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            facts.width = be32(data);
            facts.height = be32(data + 4);
            facts.depth = data[8];
            facts.colour_type = data[9];
            facts.interlace = data[12];
        } else if (type == "PLTE") {
            for (uint32_t i = 0; i + 2 < length; i += 3)
                facts.palette.push_back({data[i], data[i + 1], data[i + 2]});
        } else if (type == "IDAT") {
            // A PNG may split its zlib stream over several IDAT chunks, so the pieces are joined
            // before anything is expanded.
            stream.insert(stream.end(), data, data + length);
        }
        at += 12 + length;
    }
    // Bytes in a row, rounded up, plus one for the filter type. At depth 4 and width 37 that is
    // (148 + 7) / 8 + 1 = 20. The sum counts one sample per pixel, as palette images have.
    size_t row = (size_t(facts.depth) * facts.width + 7) / 8 + 1;
    std::vector<uint8_t> raw(row * facts.height);
    uLongf size = raw.size();
    // Interlaced data is stored in passes of differing row lengths, so a fixed row step would not
    // land on the filter bytes. If the data does not fit the computed size, uncompress fails. In
    // both cases the filters stay empty, and a comparison with an expected list fails.
    if (facts.interlace == 0 && uncompress(raw.data(), &size, stream.data(), stream.size()) == Z_OK)
        for (uint32_t y = 0; y < facts.height; ++y)
            facts.filters.push_back(raw[y * row]);
    return facts;
}

// A picture of `colours` distinct colours in a pattern that changes along
// rows and columns, so that every filter has work to do.
struct source_picture {
    uint32_t width, height;
    std::vector<std::array<uint8_t, 3>> pixels;
};

source_picture make_source(uint32_t width, uint32_t height, int colours)
{
    source_picture picture{width, height, {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Gives an index from 0 to colours - 1. With 16 colours, x = 3 and y = 2 give 21 + 6 +
            // 1 = 28, so index 12.
            int index = int((x * 7 + y * 3 + (x * y) % 5) % unsigned(colours));
            // The green value, 255 - index, differs for every index up to 255, which alone keeps
            // the colours distinct. Index 12 becomes (188, 243, 132).
            picture.pixels.push_back({uint8_t(index * 37 % 256), uint8_t(255 - index), uint8_t(index * 11 % 256)});
        }
    return picture;
}

void write_ppm(const std::string& path, const source_picture& picture)
{
    std::string head = "P6 " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " 255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    for (const auto& pixel : picture.pixels)
        bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    ::write_file(path, bytes);
}

struct png_reader_with_imagemagick : folder_test {
    std::string convert;
    void SetUp() override
    {
        folder_test::SetUp();
        convert = imagemagick_convert();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no command line
        // is built around an empty program name.
        ASSERT_FALSE(convert.empty()) << "ImageMagick is not installed (apt-get install imagemagick)";
    }
    // Each call writes source.ppm anew, and a repeated name replaces the earlier PNG. The options
    // stand between input and output, so they apply to the picture already read. A failed command
    // is only an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::string make_png(const source_picture& picture, const std::string& options, const std::string& name)
    {
        write_ppm(path("source.ppm"), picture);
        std::string out = path(name);
        EXPECT_EQ(run_shell(convert + " '" + path("source.ppm") + "' " + options + " 'PNG8:" + out + "'"), 0);
        return out;
    }
};

// Every pixel's index, through the file's own palette, gives the source's colour.
void expect_pixels_match(const std::string& file, const source_picture& source)
{
    png_facts facts = inspect_png(read_file(file));
    png_picture picture;
    ASSERT_EQ(read_png_indexes(file.c_str(), &picture), nullptr);
    ASSERT_EQ(picture.width, source.width);
    ASSERT_EQ(picture.height, source.height);
    for (size_t i = 0; i < source.pixels.size(); ++i) {
        // Checked before the palette is indexed with this pixel on the next line. Colours are
        // compared, not indexes, because the converter is free to order the palette as it likes.
        ASSERT_LT(picture.pixels[i], facts.palette.size()) << "pixel " << i;
        ASSERT_EQ(facts.palette[picture.pixels[i]], source.pixels[i]) << "pixel " << i;
    }
    free_png_indexes(&picture);
    // Freeing must also clear the pointer, so that the struct does not keep an address that is no
    // longer valid.
    EXPECT_EQ(picture.pixels, nullptr);
}

TEST_F(png_reader_with_imagemagick, reads_every_depth_with_every_filter)
{
    ASSERT_TRUE(tool_is_installed("optipng")) << "OptiPNG is not installed (apt-get install optipng)";
    const struct {
        int depth, colours;
    } depths[] = {{1, 2}, {2, 4}, {4, 16}, {8, 200}};
    for (const auto& depth : depths)
        for (int filter = 0; filter <= 4; ++filter) {
            SCOPED_TRACE("depth " + std::to_string(depth.depth) + ", filter " + std::to_string(filter));
            // An odd width of 37 leaves the last byte of a row partly used at every depth below 8:
            // 37, 74 and 148 bits are none of them whole bytes.
            source_picture source = make_source(37, 13, depth.colours);
            std::string written = make_png(source,
                                           "-define png:bit-depth=" + std::to_string(depth.depth) +
                                               " -define png:color-type=3",
                                           "written.png");
            // ImageMagick writes palette images without filters; OptiPNG
            // rewrites the same image with the filter forced and no reductions.
            std::string file = path("sheet.png");
            ASSERT_EQ(run_shell("optipng -quiet -f" + std::to_string(filter) +
                                " -zc9 -zm8 -zs0 -nx -force -clobber -out '" + file + "' '" + written + "'"),
                      0);
            png_facts facts = inspect_png(read_file(file));
            ASSERT_EQ(facts.colour_type, 3);
            ASSERT_EQ(facts.depth, depth.depth);
            ASSERT_EQ(facts.interlace, 0);
            // Proves that the tool really used the wanted filter on all 13 rows. Without this, a
            // pass could come from a file that never exercised it.
            ASSERT_EQ(facts.filters, std::vector<int>(13, filter));
            expect_pixels_match(file, source);
        }
}

TEST_F(png_reader_with_imagemagick, refuses_interlaced_and_other_colour_types)
{
    source_picture source = make_source(16, 16, 4);
    png_picture picture;
    std::string interlaced = make_png(source, "-define png:color-type=3 -interlace PNG", "interlaced.png");
    ASSERT_EQ(inspect_png(read_file(interlaced)).interlace, 1);
    EXPECT_STREQ(read_png_indexes(interlaced.c_str(), &picture), "is interlaced or of a method the game does not read");
    EXPECT_EQ(picture.pixels, nullptr);

    write_ppm(path("source.ppm"), source);
    // Each entry opens a shell quote before its format prefix, and the command below closes it
    // after the path.
    const char* others[] = {"-type Grayscale 'PNG:", "-type TrueColor 'PNG24:", "-depth 16 'PNG48:"};
    for (const char* other : others) {
        SCOPED_TRACE(other);
        ASSERT_EQ(run_shell(convert + " '" + path("source.ppm") + "' " + other + path("other.png") + "'"), 0);
        // Confirms that the converter did not fall back to a palette image, for which the refusal
        // below would be the wrong expectation.
        EXPECT_NE(inspect_png(read_file(path("other.png"))).colour_type, 3);
        EXPECT_STREQ(read_png_indexes(path("other.png").c_str(), &picture), "is not a PNG of palette indexes");
    }
}

TEST_F(png_reader_with_imagemagick, cut_files)
{
    source_picture source = make_source(40, 40, 16);
    std::string file = make_png(source, "-define png:bit-depth=4 -define png:color-type=3", "whole.png");
    std::vector<uint8_t> whole = read_file(file);
    // Where the IDAT chunk ends: cutting there leaves a readable file without IEND.
    size_t after_idat = 0;
    // Steps from chunk to chunk by length plus 12. If there were several IDAT chunks, the end of
    // the last would remain.
    for (size_t at = 8; at + 12 <= whole.size(); at += 12 + be32(&whole[at]))
        if (std::memcmp(&whole[at + 4], "IDAT", 4) == 0)
            after_idat = at + 12 + be32(&whole[at]);
    ASSERT_GT(after_idat, 0u);

    png_picture picture;
    auto read_cut = [&](size_t size) {
        ::write_file(path("cut.png"), std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)));
        return read_png_indexes(path("cut.png").c_str(), &picture);
    };
    EXPECT_STREQ(read_cut(0), "cannot be read");
    EXPECT_STREQ(read_cut(7), "is not a PNG");
    // The signature alone is complete, but no IHDR follows it.
    EXPECT_STREQ(read_cut(8), "is not a PNG of palette indexes");
    // The signature and IHDR take 8 + 25 = 33 bytes, so 30 ends inside IHDR's CRC.
    EXPECT_STREQ(read_cut(30), "is cut short");
    // Only the last byte of IDAT's CRC is lacking, so a chunk counts as whole only with its full
    // CRC.
    EXPECT_STREQ(read_cut(after_idat - 1), "is cut short");
    EXPECT_STREQ(read_cut(after_idat - 20), "is cut short");
    EXPECT_EQ(read_cut(after_idat), nullptr);
    // The read before this succeeded and holds memory, which has to be released before the struct
    // is used again.
    free_png_indexes(&picture);
    EXPECT_STREQ(read_png_indexes(path("none.png").c_str(), &picture), "cannot be read");
    EXPECT_STREQ(read_png_indexes(folder.c_str(), &picture), "cannot be read");
}

// One byte changed in a sheet that ImageMagick wrote: the chunk's CRC-32
// finds it wherever it is; with the CRC made right again over a change to the
// picture data, the stream's Adler-32 (or the expansion) finds it.
TEST_F(png_reader_with_imagemagick, a_changed_byte_is_found_by_the_checksums)
{
    source_picture source = make_source(40, 24, 16);
    std::vector<uint8_t> whole =
        read_file(make_png(source, "-define png:bit-depth=4 -define png:color-type=3", "whole.png"));
    struct chunk_place {
        // The offset is that of the chunk's length field: the type is at + 4, the data at + 8 and
        // the CRC at + 8 + length.
        size_t at, length;
    };
    std::map<std::string, chunk_place> chunks;
    for (size_t at = 8; at + 12 <= whole.size(); at += 12 + be32(&whole[at]))
        chunks[std::string(reinterpret_cast<const char*>(&whole[at + 4]), 4)] = {at, be32(&whole[at])};
    ASSERT_TRUE(chunks.count("IHDR") && chunks.count("PLTE") && chunks.count("IDAT") && chunks.count("IEND"));
    const chunk_place idat = chunks["IDAT"];

    png_picture picture;
    auto read_changed = [&](const std::vector<uint8_t>& bytes) {
        ::write_file(path("changed.png"), bytes);
        return read_png_indexes(path("changed.png").c_str(), &picture);
    };
    ASSERT_EQ(read_changed(whole), nullptr);
    free_png_indexes(&picture);
    const struct {
        const char* where;
        size_t at;
    } flips[] = {
        {"IHDR's width", chunks["IHDR"].at + 8 + 3},
        {"IHDR's CRC", chunks["IHDR"].at + 8 + 13},
        {"a palette colour", chunks["PLTE"].at + 8 + 4},
        {"the zlib header", idat.at + 8},
        {"the picture data", idat.at + 8 + idat.length / 2},
        {"the Adler-32", idat.at + 8 + idat.length - 1},
        {"IDAT's CRC", idat.at + 8 + idat.length + 2},
        {"IEND's type", chunks["IEND"].at + 5},
    };
    for (const auto& f : flips) {
        std::vector<uint8_t> bytes = whole;
        // Flips one bit, which can leave a plausible file: the width 40 becomes 44, and IEND
        // becomes IAND. Only the CRC, which covers type and data, gives these away.
        bytes[f.at] ^= 0x04;
        EXPECT_STREQ(read_changed(bytes), "has a chunk whose checksum is wrong") << f.where;
        EXPECT_EQ(picture.pixels, nullptr) << f.where;
    }

    // The IDAT's CRC made right over a changed Adler-32 or picture byte.
    auto with_idat_crc = [&](std::vector<uint8_t> bytes) {
        // A chunk's CRC covers the type and the data but not the length field, hence the start at
        // + 4 and the 4 extra bytes. It is stored with the high byte first.
        uint32_t crc = uint32_t(crc32(0, &bytes[idat.at + 4], uInt(4 + idat.length)));
        for (int i = 0; i < 4; ++i)
            bytes[idat.at + 8 + idat.length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return bytes;
    };
    std::vector<uint8_t> adler = whole;
    adler[idat.at + 8 + idat.length - 1] ^= 0x04;
    EXPECT_STREQ(read_changed(with_idat_crc(adler)), "has picture data whose checksum is wrong");
    for (size_t k = 1; k <= 4; ++k) {
        std::vector<uint8_t> data = whole;
        // Leaves out the 2-byte zlib header and the 4-byte Adler-32 and changes a byte one to four
        // fifths into the compressed data. With a length of 106 the offsets past the header would
        // be 20, 40, 60 and 80.
        data[idat.at + 8 + 2 + k * (idat.length - 6) / 5] ^= 0x04;
        const char* message = read_changed(with_idat_crc(data));
        ASSERT_NE(message, nullptr) << k;
        // Which message comes depends on the byte hit: the stream may no longer expand properly,
        // or it may expand to other bytes that fail the Adler-32.
        EXPECT_TRUE(std::strcmp(message, "has picture data whose checksum is wrong") == 0 ||
                    std::strcmp(message, "is damaged") == 0)
            << k << ": " << message;
    }
}

// Hand-made files, through zlib.
struct png_file {
    uint32_t width = 0, height = 0;
    int depth = 8, colour_type = 3, interlace = 0;
    std::vector<uint8_t> filtered; // the rows with their filter bytes
    bool bad_crc = false;
    // Builds the file afresh from the current fields, so a test can copy a png_file, change one
    // field and encode it again.
    std::vector<uint8_t> bytes() const
    {
        png_contents contents;
        contents.width = width;
        contents.height = height;
        contents.depth = uint8_t(depth);
        contents.colour_type = uint8_t(colour_type);
        contents.interlace = uint8_t(interlace);
        contents.filtered = filtered;
        contents.crc_flip = bad_crc ? 1 : 0;
        return png_bytes(contents);
    }
};

// The rows are left empty. The caller fills in filtered, one filter byte before each row, to suit
// the size and depth given here.
png_file make_file(uint32_t width, uint32_t height, int depth)
{
    png_file file;
    file.width = width;
    file.height = height;
    file.depth = depth;
    return file;
}

// The encoded bytes are gone when this returns, while the tests go on to read the pixels, so the
// picture must not point into them.
const char* decode(const png_file& file, png_picture* picture)
{
    std::vector<uint8_t> bytes = file.bytes();
    return decode_png_indexes(bytes.data(), bytes.size(), picture);
}

TEST(png_reader, one_bit_rows_keep_the_leftmost_pixel_in_the_high_bit)
{
    png_file file = make_file(10, 2, 1);
    // Ten pixels take two bytes a row. In the first row 0x80 sets pixel 0, and 0x40 in the second
    // byte sets pixel 9. In the second, 0x01 sets pixel 7 and 0xC0 pixels 8 and 9. The six low
    // bits of each second byte are padding.
    file.filtered = {0, 0x80, 0x40, /* row 2 */ 0, 0x01, 0xC0};
    png_picture picture;
    ASSERT_EQ(decode(file, &picture), nullptr);
    // The output has one byte per pixel and no gap between rows, so 10 by 2 pixels are 20 bytes.
    std::vector<uint8_t> pixels(picture.pixels, picture.pixels + 20);
    std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, /**/ 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    EXPECT_EQ(pixels, expected);
    free_png_indexes(&picture);
}

TEST(png_reader, picture_data_of_another_size_or_filter_is_damaged)
{
    png_picture picture;
    png_file file = make_file(3, 2, 8);
    // Two rows of one filter byte and three pixels make exactly 8 bytes. The loop below tries 9
    // and 7.
    file.filtered = {0, 1, 2, 3, 0, 4, 5, 6};
    ASSERT_EQ(decode(file, &picture), nullptr);
    free_png_indexes(&picture);
    for (auto change : {+1, -1}) {
        png_file other = file;
        if (change > 0)
            other.filtered.push_back(7);
        else
            other.filtered.pop_back();
        EXPECT_STREQ(decode(other, &picture), "is damaged");
        EXPECT_EQ(picture.pixels, nullptr);
    }
    png_file unknown_filter = file;
    // Byte 4 is the second row's filter type, and 5 is one past the last type PNG defines.
    unknown_filter.filtered[4] = 5;
    EXPECT_STREQ(decode(unknown_filter, &picture), "is damaged");
}

TEST(png_reader, headers_that_promise_more_than_is_there)
{
    png_picture picture;
    // One more than 65535, the width and height that the next case gets past the size limit with.
    png_file wide = make_file(65536, 1, 8);
    wide.filtered = {0, 1};
    EXPECT_STREQ(decode(wide, &picture), "is too large");
    // The largest sheet with a stream of a few bytes: refused without allocating gigabytes.
    png_file huge = make_file(65535, 65535, 8);
    huge.filtered = {0, 1, 2, 3};
    // The rows would expand to about 4.3 GB. The message shows that the size itself is allowed and
    // that the lack of data is what refuses it.
    EXPECT_STREQ(decode(huge, &picture), "is damaged");
    png_file empty = make_file(0, 4, 8);
    empty.filtered = {0};
    EXPECT_STREQ(decode(empty, &picture), "has no picture");
    png_file grey = make_file(2, 2, 16);
    grey.colour_type = 0;
    grey.filtered = {0, 0, 0, 0, 0};
    EXPECT_STREQ(decode(grey, &picture), "is not a PNG of palette indexes");
    // The colour type stays 3, so only the depth is wrong: PNG has no 3-bit samples.
    png_file depth3 = make_file(2, 2, 3);
    depth3.filtered = {0, 0, 0, 0};
    EXPECT_STREQ(decode(depth3, &picture), "is not a PNG of palette indexes");
}

TEST(png_reader, a_chunk_longer_than_the_file_is_cut_short)
{
    png_file file = make_file(2, 1, 8);
    file.filtered = {0, 5, 6};
    std::vector<uint8_t> bytes = file.bytes();
    // The length is stored with its high byte first at offset 8, so this is its low byte and 13
    // becomes 255. The chunk's end must be checked against the file size before its CRC can be
    // looked up there.
    bytes[8 + 3] = 0xFF; // IHDR's length
    png_picture picture;
    EXPECT_STREQ(decode_png_indexes(bytes.data(), bytes.size(), &picture), "is cut short");
}

} // namespace
