// eeprom.txt, and the tile and sprite sheets with their lists.
#include "assets/folder/eeprom_text.h"
#include "assets/folder/sheets.h"
#include "assets/folder/tests/folder_test_support.h"

namespace {

using bytes = std::vector<uint8_t>;

// Byte i of the text has the value i & 0xFF, sixteen bytes to a "u8" line, so a test can expect
// image[i] == i. A count of 20 gives two lines, the second with four bytes; a count of 0 gives
// just a newline.
std::string eeprom_lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i % 16 == 0)
            text += i ? "\nu8" : "u8";
        // The mask keeps each value at two digits, so a blank, the digits and the end mark take 4
        // of the 8 chars.
        char byte[8];
        std::snprintf(byte, sizeof byte, " %02x", unsigned(i & 0xFF));
        text += byte;
    }
    return text + "\n";
}

// The image lives as long as the test, so what one load leaves in it is still there after the
// next. load() turns the null of success into an empty string, which lets results and messages be
// compared alike.
struct eeprom_folder : folder_test {
    uint8_t image[factory_eeprom_size] = {};
    std::string load(const std::string& text)
    {
        write_text("eeprom.txt", text);
        const char* failure = load_eeprom_text(folder.c_str(), image);
        return failure ? failure : "";
    }
};

TEST_F(eeprom_folder, reads_128_bytes)
{
    ASSERT_EQ(load("# the factory image\n\n" + eeprom_lines(128)), "");
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(image[i], i);
    // The first line gives three bytes in mixed forms (prefix or none, either case, a tab, a
    // comment and a carriage return), and the 125 after it make 128. image[3] is therefore the 00
    // that starts eeprom_lines(125).
    ASSERT_EQ(load("u8 0x0A 0B\t0x0c # a comment\r\n   # only a comment\n" + eeprom_lines(125)), "");
    EXPECT_EQ(bytes(image, image + 4), (bytes{0x0A, 0x0B, 0x0C, 0x00}));
}

TEST_F(eeprom_folder, refusals)
{
    // 0x55 is a mark that no case would write: the texts that begin with good bytes begin with 00,
    // so a loader that stored bytes while reading would change it.
    image[0] = 0x55;
    const struct {
        std::string text, message;
    } cases[] = {
        {eeprom_lines(127), "eeprom.txt gives 127 bytes, the EEPROM has 128"},
        {"", "eeprom.txt gives 0 bytes, the EEPROM has 128"},
        {eeprom_lines(128) + "u8 00\n", "eeprom.txt: 00 is no byte of the EEPROM's 128"},
        {"u8 100\n", "eeprom.txt: 100 is no byte of the EEPROM's 128"},
        {"u8 0x\n", "eeprom.txt: 0x is no byte of the EEPROM's 128"},
        {"u8 0g\n", "eeprom.txt: 0g is no byte of the EEPROM's 128"},
        {"00 01\n", "eeprom.txt: a line no format reads: 00"},
        {"u16 0001\n", "eeprom.txt: a line no format reads: u16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        EXPECT_EQ(load(c.text), c.message);
        EXPECT_EQ(image[0], 0x55); // written only when all 128 bytes were read
    }
    // The last case left its eeprom.txt behind; it has to go before the message for an absent file
    // can come.
    remove_folder(path("eeprom.txt"));
    EXPECT_STREQ(load_eeprom_text(folder.c_str(), image), "no eeprom.txt in the assets");
}

// The fill values differ from what a load writes: 0xEE in the pictures shows whether a byte was
// cleared, and 7 in the maps whether it was set to 0 or 1. The sizes hold 0x8000 tiles of 32 bytes
// and 0x4000 sprites of 128.
struct sheets_folder : folder_test {
    bytes tiles = bytes(0x100000, 0xEE), sprites = bytes(0x200000, 0xEE);
    bytes tile_map = bytes(0x100000, 7), sprite_map = bytes(0x200000, 7);
    void sheet(const std::string& name, uint32_t width, uint32_t height, const bytes& pixels)
    {
        write_file(name + ".png", index_png(width, height, pixels));
    }
    // Both lists are written anew at each call, while the sheets of earlier calls stay. Without a
    // second argument the sprite list is empty, which the loader accepts.
    std::string load(const std::string& tile_list, const std::string& sprite_list = "")
    {
        write_text("tiles/tiles.txt", tile_list);
        write_text("sprites/sprites.txt", sprite_list);
        const char* failure = load_sheets(folder.c_str(), tiles.data(), sprites.data(), tile_map.data(), sprite_map.data());
        return failure ? failure : "";
    }
};

TEST(planar_blocks, bit_planes_of_each_row)
{
    bytes pixels(8 * 8, 1);
    // One pixel of 2 among 1s shows the bit order: the leftmost pixel is bit 7, so plane 0 becomes
    // 0x7F and plane 1 0x80. A row's four plane bytes lie side by side, hence 4 * row below.
    pixels[0] = 2;
    uint8_t block[32];
    planar_block(8, pixels.data(), 0, 0, block);
    EXPECT_EQ(bytes(block, block + 4), (bytes{0x7F, 0x80, 0x00, 0x00}));
    for (int row = 1; row < 8; ++row)
        EXPECT_EQ(bytes(block + 4 * row, block + 4 * row + 4), (bytes{0xFF, 0x00, 0x00, 0x00}));
    pixels.assign(64, 0x13); // index 0x13 is stored as 3
    planar_block(8, pixels.data(), 0, 0, block);
    EXPECT_EQ(bytes(block, block + 4), (bytes{0xFF, 0xFF, 0x00, 0x00}));
}

TEST_F(sheets_folder, cells_go_to_their_codes)
{
    // A tile sheet of two rows of cells: cell n has every pixel n mod 16.
    bytes pixels(256 * 16);
    // Cells count along the row first, 32 to a row: the pixel at x 16, y 8 is in cell 34 and gets
    // the value 2.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            pixels[y * 256 + x] = uint8_t((y / 8 * 32 + x / 8) % 16);
    sheet("tiles/ground", 256, 16, pixels);
    // A sprite sheet of one cell whose quarters are 1, 2, 4 and 8.
    bytes sprite(16 * 16);
    // Quarter q holds 1 << q, so it sets plane q alone: the top right quarter is number 1 and its
    // pixels are 2.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            sprite[y * 16 + x] = uint8_t(1 << ((y / 8) * 2 + x / 8));
    sheet("sprites/rider", 16, 16, sprite);
    std::string codes = "ground";
    // The digits are decimal but the list is read as hexadecimal, so the tenth cell, written "10",
    // goes to code 0x10. Up to 9 both readings agree, and the codes stay distinct.
    for (int n = 0; n < 33; ++n) {
        codes += ' ';
        codes += n == 32 ? "0x7FFF" : std::to_string(n + 1);
    }
    ASSERT_EQ(load("# tiles\n\n" + codes + "\r\nground\n", "rider 3fff\n"), "");
    // Code 3 (the third cell, pixels 2): plane 1 set.
    EXPECT_EQ(bytes(tiles.begin() + 3 * 32, tiles.begin() + 3 * 32 + 4), (bytes{0x00, 0xFF, 0x00, 0x00}));
    // The 33rd code comes from the second row of cells (x 0, y 8): pixels 32 mod 16 = 0.
    EXPECT_EQ(bytes(tiles.begin() + 0x7FFF * 32, tiles.end()), bytes(32, 0));
    // This tile's pixels are all 0, the same as a cleared one; the map alone tells that it was
    // given.
    EXPECT_EQ(tile_map[0x7FFF * 32], 1);
    EXPECT_EQ(tiles[0], 0); // cleared, not given
    EXPECT_EQ(tile_map[0], 0);
    EXPECT_EQ(tile_map[32], 1);
    // A sprite is four quarters of 32 bytes, left to right and then down. 0x3FFF is the last code,
    // ending exactly at 0x200000. In quarter 2 the byte looked at is 2 * 32 + 2 = 66, the plane 2
    // byte of its first row.
    const size_t sprite_place = size_t(0x3FFF) * 128;
    for (int quarter = 0; quarter < 4; ++quarter)
        EXPECT_EQ(sprites[sprite_place + quarter * 32 + quarter], 0xFF) << quarter;
    EXPECT_EQ(sprite_map[sprite_place + 127], 1);
    EXPECT_EQ(sprite_map[sprite_place - 1], 0);
}

TEST_F(sheets_folder, refusals)
{
    // 255 pixels hold 31 whole cells, so a line of one or two codes fits and the line of 32 does
    // not. Code 0 given twice is no error.
    sheet("tiles/narrow", 255, 8, bytes(255 * 8));
    sheet("sprites/one", 16, 16, bytes(256));
    write_text("tiles/broken.png", "not a png");
    sheet("tiles/damaged", 8, 8, bytes(64, 3));
    bytes damaged = read_file(path("tiles/damaged.png"));
    // A PNG ends with a 12-byte IEND chunk, and the 4 bytes before it are the checksum of the
    // chunk in front. 20 from the end is thus inside that chunk's data, which no longer matches
    // its checksum.
    damaged[damaged.size() - 20] ^= 0x01; // in the picture data
    ::write_file(path("tiles/damaged.png"), damaged);
    std::string row_of_32 = "narrow";
    for (int n = 0; n < 32; ++n)
        row_of_32 += " 0";
    // The cases about sprites need a tile list that loads, hence their "narrow 0 0". Unlike
    // eeprom.txt, a list line takes no remark after its codes: the # is read as a code.
    const struct {
        std::string tiles, sprites, message;
    } cases[] = {
        {"narrow 8000", "", "tiles/tiles.txt: narrow, 8000 is no code of the tiles"},
        {"narrow 0 # a remark", "", "tiles/tiles.txt: narrow, # is no code of the tiles"},
        {"narrow 0x", "", "tiles/tiles.txt: narrow, 0x is no code of the tiles"},
        {"narrow 0 0", "one 4000", "sprites/sprites.txt: one, 4000 is no code of the sprites"},
        {"narrow 0 0", "one 0 1", "sprites/one.png is smaller than its codes"},
        {row_of_32, "", "tiles/narrow.png is smaller than its codes"},
        {"narrow 0 0\nbroken 1", "", "tiles/broken.png is not a PNG"},
        {"damaged 1", "", "tiles/damaged.png has a chunk whose checksum is wrong"},
        {"missing 1", "", "tiles/missing.png cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiles);
        EXPECT_EQ(load(c.tiles, c.sprites), c.message);
    }
    write_text("tiles/tiles.txt", "narrow 0\n");
    remove_folder(path("sprites"));
    EXPECT_STREQ(load_sheets(folder.c_str(), tiles.data(), sprites.data(), nullptr, nullptr),
                 "no sprites/sprites.txt in the assets");
}

} // namespace
