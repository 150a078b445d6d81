// data/layout.txt and the family files of the program's data; the packing of
// tile maps and maps.
#include "assets/folder/program_data.h"
#include "assets/folder/tests/folder_test_support.h"
#include "assets/folder/tile_map.h"

#include <cstring>

namespace {

using bytes = std::vector<uint8_t>;

// Writes a layout and one family file into the folder, loads them and reads the pieces back by
// name or by index. The loaded pieces are kept program-wide, outside the fixture, so they outlive
// load and stay until free_program_data. load and load_section hand back the failure text, or ""
// for a load that went well, and bytes_of then shows what a piece received.
struct program_data_folder : folder_test {
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so no pieces are left for the next test. Some tests have
        // freed already, so a second free with nothing loaded must do no harm.
        free_program_data();
        folder_test::TearDown();
    }
    // An empty family_text writes no family file, which leaves a test free to write its own
    // beforehand or to go without one.
    std::string load(const std::string& layout, const std::string& family_text, const std::string& family = "tables")
    {
        write_text("data/layout.txt", layout);
        if (!family_text.empty())
            write_text("data/" + family + ".txt", family_text);
        const char* failure = load_program_data(folder.c_str());
        return failure ? failure : "";
    }
    // A name that is not there and a piece without bytes both come back empty, so an empty result
    // cannot tell the two apart.
    bytes bytes_of(const char* name) const
    {
        const data_piece* piece = find_data_piece(name);
        if (!piece || !piece->bytes)
            return {};
        return bytes(piece->bytes, piece->bytes + piece->length);
    }
    // A piece "p" of `length` bytes at 0x1000 (and a piece "other" at
    // 0x2000) whose section holds the given lines.
    std::string load_section(const std::string& lines, size_t length, const std::string& kind = "")
    {
        return load("p 0x1000 " + std::to_string(length) + " tables\nother 0x2000 4 tables\n",
                    "[other]\n  u32 0x0\n[p]" + kind + "\n" + lines + "\n");
    }
};

TEST_F(program_data_folder, pieces_come_in_place_order_with_their_bytes)
{
    write_text("data/texts.txt", "[greeting]\n  text \"HI YOU\"\n");
    // Places are hex with or without 0x, lengths are decimal, and both kinds of line end are
    // taken. A data line starts with two blanks, and a type holds for the values behind it until
    // the next type. The nine bytes of first are 01 02, then FF FE for -2, BE EF, 7F 80 and 81,
    // high byte first.
    ASSERT_EQ(load("# NAME PLACE LENGTH FAMILY\r\n\n"
                   "greeting 2000 6 texts\r\n"
                   "first 0x00158E 9 tables\n",
                   "; notes and comments are skipped\n"
                   "[first] some words # a table   \n"
                   "  row u8 0x01 0x02 # a comment\r\n"
                   "  s16 -2\n"
                   " u8 0xFF (one blank: not a data line)\n"
                   "\tu8 0xFF (a tab: not a data line)\n"
                   "  u16 0xBEEF u8 0x7F 0x80\n"
                   "  u8 0x81\n"),
              "");
    uint32_t place = 0, length = 0;
    const uint8_t* data = nullptr;
    // Index 0 is the lowest place, 158E, although the layout names that piece second.
    ASSERT_TRUE(program_data_piece(0, &place, &length, &data));
    EXPECT_EQ(place, 0x158Eu);
    EXPECT_EQ(bytes(data, data + length), (bytes{0x01, 0x02, 0xFF, 0xFE, 0xBE, 0xEF, 0x7F, 0x80, 0x81}));
    ASSERT_TRUE(program_data_piece(1, &place, &length, &data));
    EXPECT_EQ(place, 0x2000u);
    // The blank between the words is stored as 0x40, the code of '@'.
    EXPECT_EQ(bytes(data, data + length), (bytes{'H', 'I', '@', 'Y', 'O', 'U'}));
    // The first index behind the last piece returns false, which is how a walk over the pieces
    // ends.
    EXPECT_FALSE(program_data_piece(2, &place, &length, &data));
    // Freeing has to empty both ways in, by index and by name.
    free_program_data();
    EXPECT_FALSE(program_data_piece(0, &place, &length, &data));
    EXPECT_EQ(find_data_piece("first"), nullptr);
}

TEST_F(program_data_folder, data_lines)
{
    const struct {
        const char* line;
        // For an accepted line its size also serves as the layout's length for p.
        bytes expected; // or, when empty, the message
        const char* message;
    } cases[] = {
        {"  u8 0x0c", {0x0C}, nullptr},
        {"  u8 12", {}, "a value that is not u8's"},
        {"  s8 -12", {0xF4}, nullptr},
        {"  s8 0x0c", {}, "a value that is not s8's"},
        {"  s8 128", {}, "a value that is not s8's"},
        {"  s16 -32768 32767", {0x80, 0x00, 0x7F, 0xFF}, nullptr},
        {"  s16 32768", {}, "a value that is not s16's"},
        {"  u16 0x1234*3", {0x12, 0x34, 0x12, 0x34, 0x12, 0x34}, nullptr},
        {"  u16 0x1234*0 0x0001", {0x00, 0x01}, nullptr},
        {"  u32 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, nullptr},
        {"  u32 0x100000000", {}, "a value that is not u32's"},
        {"  rgb 0xFF8000 0x0000FF", {0x02, 0x1F, 0x7C, 0x00}, nullptr},
        {"  rgb 0x1000000", {}, "a value that is not rgb's"},
        {"  u8 0x1*", {}, "a value that is not u8's"},
        {"  u8 0x1*x", {}, "a value that is not u8's"},
        {"  u8 0x1z", {}, "a value that is not u8's"},
        {"  u8 0x00*99999999999", {}, "a count of more bytes than the program's data holds"},
        {"  0x01", {}, "0x01 with no type before it"},
        {"  -1", {}, "-1 with no type before it"},
        {"  label u8 0x01", {0x01}, nullptr},
        {"  u8 0x01 word", {}, "word, a word the format does not have"},
        // It begins with a digit: a decimal number, not wholly one.
        {"  u8 0xZZ", {}, "a value that is not u8's"},
        {"  u8 x0", {}, "x0, a word the format does not have"},
        {"  text \"A B\"", {0x41, 0x40, 0x42}, nullptr},
        {"  text \"\\x23\\x00\\xfF\"", {0x23, 0x00, 0xFF}, nullptr},
        {"  text \"a@\"", {}, "a character the texts do not have (\\xNN gives any byte)"},
        {"  text \"a\tb\"", {}, "a character the texts do not have (\\xNN gives any byte)"},
        {"  text \"\\q\"", {}, "a \\ in a text that is no \\xNN"},
        {"  text \"\\x4\"", {}, "a \\ in a text that is no \\xNN"},
        {"  text \"a#b\"", {}, "a text with no end"},
        {"  text", {}, "text with no \"...\" after it"},
        {"  text abc", {}, "text with no \"...\" after it"},
        {"  \"abc\"", {}, "a text with no 'text' before it"},
        {"  u8 0x01 \"abc", {}, "a text with no end"},
        {"  ref other", {0x00, 0x00, 0x20, 0x00}, nullptr},
        {"  ref other+10", {0x00, 0x00, 0x20, 0x10}, nullptr},
        {"  ref other+0x10", {0x00, 0x00, 0x20, 0x10}, nullptr},
        {"  ref p+4", {0x00, 0x00, 0x10, 0x04}, nullptr},
        {"  ref other+", {}, "no piece, nor a place in the code, named other+"},
        {"  ref other+1g", {}, "no piece, nor a place in the code, named other+1g"},
        {"  ref missing", {}, "no piece, nor a place in the code, named missing"},
        {"  ref \"other\"", {}, "no piece, nor a place in the code, named \"other\""},
        {"  ref", {}, "no piece, nor a place in the code, named "},
        {"  ref handler_0abcde", {0x00, 0x0A, 0xBC, 0xDE}, nullptr},
        {"  ref handler_0ABCDE+2", {0x00, 0x0A, 0xBC, 0xE0}, nullptr},
        {"  ref handler_001003", {}, "no piece, nor a place in the code, named handler_001003"},
        {"  ref handler_002000", {}, "no piece, nor a place in the code, named handler_002000"},
        {"  ref handler_00abcde", {}, "no piece, nor a place in the code, named handler_00abcde"},
    };
    // u8 wants hex with 0x and s8 wants decimal, so 12 and 0x0c are each refused by one of them.
    // rgb keeps five bits a colour with red lowest: FF8000 gives 31 + 16 * 32 = 0x021F. A count of
    // 0 drops its value. A # begins a comment even between quotes, so a text has to write it as
    // \x23.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A refused line reports its own message before the section's bytes are counted, so the 4
        // is only a filler there. An accepted line needs the exact length, or the load fails with
        // the byte count.
        size_t length = c.message ? 4 : c.expected.size();
        std::string failure = load_section(c.line, length);
        if (c.message) {
            EXPECT_EQ(failure, std::string("tables.txt [p], line 1: ") + c.message);
        } else {
            EXPECT_EQ(failure, "");
            // ref stores a 32-bit address, and its offset is hex even without 0x: other+10 is
            // 0x2000 + 0x10 = 0x2010. A name ending in an underscore and six hex digits is a place
            // in the code, but only outside the pieces: handler_001003 is refused because p covers
            // 1000 to 1003.
            EXPECT_EQ(bytes_of("p"), c.expected);
        }
        // The pieces would otherwise still be there when the next case loads its own.
        free_program_data();
    }
}

TEST_F(program_data_folder, the_layout_file)
{
    const struct {
        std::string layout;
        std::string message;
    } cases[] = {
        {"", "layout.txt: no pieces"},
        {"# only a comment\n\n", "layout.txt: no pieces"},
        {"a 10 4\n", "layout.txt: 'a 10 4' is not NAME PLACE LENGTH FAMILY"},
        {"a 10 4 f extra\n", "layout.txt: 'a 10 4 f extra' is not NAME PLACE LENGTH FAMILY"},
        {"a 1g 4 f\n", "layout.txt: the place or the length of a"},
        {"a 10 0x4 f\n", "layout.txt: the place or the length of a"},
        {"a 10 -4 f\n", "layout.txt: the place or the length of a"},
        {"a 10 4 f\nb 30 4 f\na 20 4 f\n", "layout.txt: a twice"},
        {"b 1010 4 f\na 1000 32 f\n", "layout.txt: a and b share bytes"},
        {"a " + std::string(8190, 'x') + "\n", "layout.txt: 'a " + std::string(98, 'x') +
                                                   "' is not NAME PLACE LENGTH FAMILY"},
        {"a 10 4 missing\n", folder + "/data/missing.txt cannot be read"},
    };
    // f.txt does not exist while these cases run, so a layout message also shows that the layout
    // was checked before a family file was read. In the shared bytes case a covers 1000 to 101F,
    // its 32 being decimal, and b starts inside it at 1010. The quoted line is cut to 100
    // characters, "a " and 98 x.
    for (const auto& c : cases) {
        // Keeps the line of 8192 characters out of the trace.
        SCOPED_TRACE(c.layout.substr(0, 40));
        EXPECT_EQ(load(c.layout, ""), c.message);
    }
    // Pieces that only touch are apart.
    EXPECT_EQ(load("a 1000 16 f\nb 1010 1 f\n", "[a]\n  u8 0x00*16\n[b]\n  u8 0x01\n", "f"), "");
}

TEST_F(program_data_folder, at_most_64_families)
{
    std::string layout;
    // The 65 pieces of one byte lie at 0x100 to 0x140, touching without sharing, and each family
    // file is valid. That leaves the number of families as the one thing to refuse.
    for (int family = 0; family < 65; ++family) {
        char line[64];
        // The place is printed in hex because the layout reads it so: a decimal 256 would be taken
        // as 0x256.
        std::snprintf(line, sizeof line, "piece%d %X 1 family%d\n", family, 0x100 + family, family);
        layout += line;
        write_text("data/family" + std::to_string(family) + ".txt", "[piece" + std::to_string(family) + "]\n  u8 0x00\n");
    }
    EXPECT_EQ(load(layout, ""), "layout.txt: more than 64 families");
}

TEST_F(program_data_folder, sections)
{
    // p has the lower place, so tables.txt is read before others.txt. This order decides which
    // message a stray [q] in tables.txt gets.
    const std::string layout = "p 0x1000 4 tables\nq 0x3000 2 others\n";
    write_text("data/others.txt", "[q]\n  u16 0x0102\n");
    const struct {
        std::string family_text;
        std::string message;
    } cases[] = {
        {"[p\n", "tables.txt: the section [p"},
        {"[" + std::string(128, 'n') + "]\n", "tables.txt: the section [" + std::string(99, 'n')},
        {"[nothing]\n", "tables.txt: [nothing], which layout.txt does not have there"},
        // q is of another family: before its own file gave it, it is not there...
        {"[q]\n  u16 0x0102\n", "tables.txt: [q], which layout.txt does not have there"},
        {"[p]\n  u32 0x0\n[p]\n", "tables.txt: [p] twice"},
        {"", "tables.txt: no section for p"},
        {"[p]\n  u16 0x1\n", "tables.txt [p]: 2 bytes, the layout says 4"},
        {"[p]\n\tu32 0x1\n", "tables.txt [p]: 0 bytes, the layout says 4"},
        {"[p]\n  u16 0x1\n  u8 0x1 0x2 0x3\n", "tables.txt [p]: 5 bytes, the layout says 4"},
        {"[p]\n  u16 0x1\n  u16 0x1 " + std::string(8200, 'x') + "\n", "tables.txt [p], line 2: a line longer than 8191 characters"},
        {"[p]\n" + std::string(9000, '-') + "\n  u32 0x1\n", ""},
    };
    // A wrong length is reported without a line number, since it is known only at the section's
    // end. The limit of 8191 characters holds for data lines: the x line starts with two blanks
    // and is refused, while the 9000 dashes are skipped like a note. A long section name is cut to
    // 100 characters, the bracket and 99 of the 128 n.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family_text.substr(0, 40));
        // The file is written here and load gets "", so the case without a section still has a
        // file that can be read.
        write_text("data/tables.txt", c.family_text.empty() ? "; nothing\n" : c.family_text);
        EXPECT_EQ(load(layout, ""), c.message);
    }
    // ...and after it, twice: others.txt is read first when q comes first.
    write_text("data/tables.txt", "[q]\n  u16 0x0102\n[p]\n  u32 0\n");
    // The others.txt from the start of the test still stands and has given q its 2 bytes by then.
    EXPECT_EQ(load("q 0x0800 2 others\np 0x1000 4 tables\n", ""), "tables.txt: [q] twice");
    // A section without bytes is refused even where the layout says 0, which is why the two
    // numbers in the message agree.
    EXPECT_EQ(load("z 0x1000 0 tables\n", "[z]\n"), "tables.txt [z]: 0 bytes, the layout says 0");
}

TEST_F(program_data_folder, code_places)
{
    // parse_code_place compares an address with the loaded pieces, so they must be there first. p
    // covers 1000 to 1003 and the other piece 2000 to 2001.
    ASSERT_EQ(load("p 0x1000 4 tables\nlooks_like_002000 0x2000 2 tables\n",
                   "[p]\n  ref looks_like_002000\n[looks_like_002000]\n  u16 0x0\n"),
              "");
    // A piece whose name has the form is taken as the piece.
    EXPECT_EQ(bytes_of("p"), (bytes{0x00, 0x00, 0x20, 0x00}));
    uint32_t address = 0;
    EXPECT_TRUE(parse_code_place("routine_0abcdE", &address));
    EXPECT_EQ(address, 0x0ABCDEu);
    EXPECT_FALSE(parse_code_place("routine_001002", &address)); // inside p
    EXPECT_FALSE(parse_code_place("routine_002001", &address)); // inside the other piece
    EXPECT_TRUE(parse_code_place("routine_002002", &address));  // just behind it
    // The digits are taken after the last underscore, and 0xFFF is the byte just before p.
    EXPECT_TRUE(parse_code_place("a_b_000FFF", &address));
    // Five digits, no underscore and a seventh character: six hex digits must follow the
    // underscore and end the name.
    EXPECT_FALSE(parse_code_place("routine_0abcd", &address));
    EXPECT_FALSE(parse_code_place("routine0abcde", &address));
    EXPECT_FALSE(parse_code_place("routine_0abcdex", &address));
}

// Gives the failure text as bytes in place of the packed cells, so one comparison serves both
// outcomes. A cell is two bytes, high byte first, hence the halved size.
bytes pack(const bytes& cells, bool overrun = false)
{
    byte_buffer out = {};
    char message[512];
    const char* failure = compress_tile_map(cells.data(), cells.size() / 2, overrun, out, message);
    // The copy has to be made before the buffer is freed and before message goes out of scope, as
    // the failure text may lie in it.
    bytes result = failure ? bytes(failure, failure + std::strlen(failure)) : bytes(out.bytes, out.bytes + out.size);
    free_byte_buffer(out);
    return result;
}

TEST(tile_map_packing, run_rules)
{
    // In the packed bytes 01 is followed by a count and one repeated cell, 03 by a count and whole
    // cells, and 04 by the high byte its cells share. Behind that high byte, 02 brings a count and
    // the low bytes, and 05 the first low byte and a count of rising ones. So 1010 1011 1012
    // becomes 04 10 05 10 03.
    const struct {
        bytes cells;
        // Raises the count of the raw run by one without adding a cell: the same three cells are
        // given the count 4.
        bool overrun;
        bytes packed;
    } cases[] = {
        {{0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}, false, {0x01, 0x04, 0x12, 0x34}},
        {{0x10, 0x10, 0x10, 0x11, 0x10, 0x12}, false, {0x04, 0x10, 0x05, 0x10, 0x03}},
        {{0x10, 0x05, 0x10, 0x09, 0x10, 0x01}, false, {0x04, 0x10, 0x02, 0x03, 0x05, 0x09, 0x01}},
        {{0x10, 0x01, 0x10, 0x05, 0x10, 0x05, 0x10, 0x05}, false, {0x04, 0x10, 0x02, 0x01, 0x01, 0x01, 0x03, 0x10, 0x05}},
        {{0x10, 0x05, 0x20, 0x09, 0x30, 0x01}, false, {0x03, 0x03, 0x10, 0x05, 0x20, 0x09, 0x30, 0x01}},
        {{0x10, 0x05, 0x20, 0x09, 0x30, 0x01}, true, {0x03, 0x04, 0x10, 0x05, 0x20, 0x09, 0x30, 0x01}},
        // A low-byte run of 3 ends a run under one high byte.
        {{0x10, 0x01, 0x10, 0x08, 0x20, 0x09, 0x30, 0x0A}, false,
         {0x04, 0x10, 0x02, 0x01, 0x01, 0x03, 0x03, 0x10, 0x08, 0x20, 0x09, 0x30, 0x0A}},
        // A rising run never wraps past FF.
        {{0x10, 0xFF, 0x10, 0x00}, false, {0x04, 0x10, 0x02, 0x02, 0xFF, 0x00}},
    };
    // Three equal cells get an 01 run of their own even under a shared high byte: 1001 and three
    // times 1005 become 04 10 02 01 01, then 01 03 10 05.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cells));
        EXPECT_EQ(pack(c.cells, c.overrun), c.packed);
    }
}

TEST(tile_map_packing, long_runs)
{
    bytes equal;
    for (int i = 0; i < 300; ++i)
        equal.insert(equal.end(), {0xAB, 0xCD});
    // The count of an equal run stops at FF, so 300 cells are 255 and then 45, which is 2D.
    EXPECT_EQ(pack(equal), (bytes{0x01, 0xFF, 0xAB, 0xCD, 0x01, 0x2D, 0xAB, 0xCD}));

    bytes rising;
    for (int i = 0; i < 300; ++i)
        rising.insert(rising.end(), {uint8_t(i >> 8), uint8_t(i)});
    // 0..255 under high byte 0 (255 then 1 more), then 256..299 under high byte 1.
    bytes packed = pack(rising);
    // Checks the first command alone: high byte 00 and 255 low bytes rising from 00.
    EXPECT_EQ(bytes(packed.begin(), packed.begin() + 5), (bytes{0x04, 0x00, 0x05, 0x00, 0xFF}));

    bytes scattered; // 300 cells under one high byte, no runs of any kind
    // The low bytes go 00 42 04 46 and so on, so neighbours are neither equal nor one apart.
    for (int i = 0; i < 300; ++i)
        scattered.insert(scattered.end(), {0x07, uint8_t(i * 2 % 256 ^ (i & 1 ? 0x40 : 0))});
    // Equal and raw runs are split when they grow too long, but separate low bytes under one high
    // byte are refused instead.
    const char* message = "300 cells under one high byte, more than a command holds";
    EXPECT_EQ(pack(scattered), bytes(message, message + std::strlen(message)));

    // Raw runs longer than a count byte holds are split: 256 cells, then the rest.
    bytes raw;
    // Neighbours differ in their high byte and the low bytes climb by 5, so no shorter command
    // fits and the cells stay raw.
    for (int i = 0; i < 300; ++i)
        raw.insert(raw.end(), {uint8_t(i), uint8_t(i * 5 + 1)});
    packed = pack(raw);
    // The lines below index up to 515, so a wrong size has to stop the test. A raw count of 00
    // stands for 256 cells: 2 + 512 bytes, then 2 + 88 for the other 44.
    ASSERT_EQ(packed.size(), 2u + 512 + 2 + 88);
    EXPECT_EQ(packed[0], 0x03);
    EXPECT_EQ(packed[1], 0x00);
    EXPECT_EQ(packed[514], 0x03);
    EXPECT_EQ(packed[515], 44);
}

TEST_F(program_data_folder, tile_map_and_map_sections)
{
    // A tile map of 2 by 2 equal cells.
    EXPECT_EQ(load_section("  u32 0x00600000 u8 0x02 0x02\n  row u8 0x12 0x34 0x12 0x34\n  row u16 0x1234 0x1234", 10,
                           " # tile map"),
              "");
    // The head of six bytes, a u32, the width and the height, is kept as it is, and the row cells
    // behind it are packed. The layout's length is the packed one, 6 + 4.
    EXPECT_EQ(bytes_of("p"), (bytes{0x00, 0x60, 0x00, 0x00, 0x02, 0x02, 0x01, 0x04, 0x12, 0x34}));
    free_program_data();
    // Without row lines the section is taken as it stands.
    EXPECT_EQ(load_section("  u32 0x00600000 u8 0x02 0x02 0x01 0x04 0x12 0x34", 10, " # tile map"), "");
    EXPECT_EQ(bytes_of("p"), (bytes{0x00, 0x60, 0x00, 0x00, 0x02, 0x02, 0x01, 0x04, 0x12, 0x34}));
    free_program_data();
    // Two by two cells want 6 + 8 bytes. The 10 given equal the layout's length and are still
    // refused, because unpacked rows are measured against the head.
    EXPECT_EQ(load_section("  u32 0x00600000 u8 0x02 0x02\n  row u16 0x1234 0x1234", 10, " # tile map"),
              "tables.txt [p]: 10 bytes, want the head and 4 cells");
    free_program_data();
    // Two bytes are too few for a head, so there is no width or height to count cells from.
    EXPECT_EQ(load_section("  row u8 0x00 0x00", 10, " # tile map"), "tables.txt [p]: 2 bytes, want the head and 0 cells");
    free_program_data();
    // Width 0 and one row: 256 cells, 518 bytes before packing.
    EXPECT_EQ(load_section("  u32 0x0 u8 0x00 0x01\n  row u16 0x0101*256", 14, " # tile map"), "");
    // The equal run takes 255 of the 256 cells and the last one goes raw, which makes 6 + 4 + 4 =
    // 14 bytes.
    EXPECT_EQ(bytes_of("p"), (bytes{0, 0, 0, 0, 0, 1, 0x01, 0xFF, 0x01, 0x01, 0x03, 0x01, 0x01, 0x01}));
    free_program_data();

    // A map of 8 rows of 16 one-byte entries.
    std::string map;
    // An entry holds row * 16 + column, so a byte in the result tells where it came from.
    for (int row = 0; row < 8; ++row) {
        map += "  row u8";
        for (int column = 0; column < 16; ++column) {
            char value[8];
            std::snprintf(value, sizeof value, " 0x%02X", row * 16 + column);
            map += value;
        }
        map += "\n";
    }
    // Extra blanks and a further word behind map do not change the kind.
    ASSERT_EQ(load_section(map, 128, " #  map chunks  "), "");
    bytes chunks = bytes_of("p");
    // Each chunk is stored column by column: the first column fills bytes 0 to 7, the second
    // starts at 8, and the chunk to the right starts at 64.
    EXPECT_EQ(chunks[64], 0x08); // row 0, column 8
    EXPECT_EQ(chunks[1], 0x10);  // row 1, column 0
    EXPECT_EQ(chunks[8], 0x01);  // row 0, column 1
    free_program_data();
    // The 129 bytes agree with the layout, so only the shape is refused.
    EXPECT_EQ(load_section(map + "  row u8 0x00", 129, " # map"), "tables.txt [p]: 9 rows of 16 entries, which are no chunks of 8 by 8");
    free_program_data();
    // Bytes on a line that is no row line still count against the rows.
    EXPECT_EQ(load_section(map + "  u8 0x00 0x00", 130, " # map"),
              "tables.txt [p]: 8 rows of 16 entries, which are no chunks of 8 by 8");
    free_program_data();
    // The 16 u16 entries bring the section to 160 bytes where the layout says 144, yet the message
    // is about rows: the shape is checked before the length.
    EXPECT_EQ(load_section(map + "  row u16 0x0*16", 144, " # map"),
              "tables.txt [p]: 9 rows of 16 entries, which are no chunks of 8 by 8");
}

} // namespace
