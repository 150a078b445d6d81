// sound_data/layout.txt, its family files and the music that fills the
// music pieces.
#include "assets/folder/samples.h"
#include "assets/folder/sound_data.h"
#include "assets/folder/tests/folder_test_support.h"

namespace {

using bytes = std::vector<uint8_t>;

// A song of 8 channels: channel 0 plays E2 08, a rest of one unit and its
// end (E2 08 01 at ch0); the others start inside ch0 and play nothing.
bytes small_song(const std::string& start = "ch0", const bytes& extra = {})
{
    // One track for each channel, and the loop over c relies on there being eight.
    midi_writer writer;
    writer.tracks.resize(8);
    // The name is followed by a 0 and then by the byte that belongs to it; the extra event of the
    // refusals has the same form.
    bytes header = text_bytes("song_header");
    header.insert(header.end(), {0, 0x80});
    midi_driver_event(writer.tracks[0], 0, 'N', header);
    // Channel 0 starts at the given name and the others at ch0+0x1, which is 0x6001 in the layout
    // below.
    for (int c = 0; c < 8; ++c)
        midi_driver_event(writer.tracks[size_t(c)], 0, 'S', text_bytes(c ? "ch0+0x1" : start));
    midi_driver_event(writer.tracks[0], 0, 'C', {0xE2, 0x08});
    midi_driver_event(writer.tracks[0], 0, 'R');
    // The end comes 24 ticks after the rest, which is the one unit stored as 01.
    midi_driver_event(writer.tracks[0], 24, 'Z');
    if (!extra.empty())
        midi_driver_event(writer.tracks[1], 0, 'U', extra);
    // The end of track comes after the extra event, which goes on track 1.
    for (bytes& track : writer.tracks)
        midi_end_of_track(track);
    return writer.bytes();
}

// The header's 17 bytes are one byte and eight starts of two bytes each. ch0 has room for exactly
// E2 08 01.
const std::string music_layout = "song_pointers 0x5735 2 music\nsong_header 0x7000 17 music\nch0 0x6000 3 music\n";
const std::string octave_layout = "octave_steps 0x195D 8 tables\n";
// The values climb by 12, from 0 to 84. load_sound_data refuses data without this piece at its
// eight bytes, so the other tests add it to their own layout.
const std::string octave_section = "[octave_steps]\n  u8 0x00 0x0C 0x18 0x24 0x30 0x3C 0x48 0x54\n";

struct sound_data_folder : folder_test {
    // 0xEE and 7 are values the load does not leave behind, so a byte it cleared can be told from
    // one it did not touch.
    bytes image = bytes(sound_space_size, 0xEE), presence = bytes(sound_space_size, 7);
    std::string load(const std::string& layout, const std::string& tables, const bytes& song = small_song())
    {
        write_text("sound_data/layout.txt", layout);
        write_text("sound_data/tables.txt", tables);
        write_text("sound_data/music/music.txt", "song\n");
        write_file("sound_data/music/song.mid", song);
        // The result is nullptr on success and is turned into "", so that one comparison serves
        // both outcomes.
        const char* failure = load_sound_data(folder.c_str(), image.data(), presence.data());
        return failure ? failure : "";
    }
    bytes at(uint32_t address, size_t count) const
    {
        return bytes(image.begin() + address, image.begin() + long(address + count));
    }
};

TEST_F(sound_data_folder, tables_and_music_fill_their_pieces)
{
    ASSERT_EQ(load(music_layout + octave_layout + "volumes 0x1950 6 tables\nlast 0xFFF0 16 tables\n",
                   octave_section + "[volumes] anything here is ignored\n  u16 0x1234\n  ref volumes+0x10 ref last\n"
                   "[last]\n  u8 0xFF*16\n"),
              "");
    // Values are stored low byte first: 0x1234 is 34 12, volumes+0x10 is 0x1960, and last, which
    // the layout puts at 0xFFF0, is F0 FF.
    EXPECT_EQ(at(0x1950, 6), (bytes{0x34, 0x12, 0x60, 0x19, 0xF0, 0xFF}));
    EXPECT_EQ(at(0x6000, 3), (bytes{0xE2, 0x08, 0x01}));
    // The music fills the pointer with the place of song_header, 0x7000.
    EXPECT_EQ(at(0x5735, 2), (bytes{0x00, 0x70}));
    EXPECT_EQ(image[0x7000], 0);
    EXPECT_EQ(at(0x7003, 2), (bytes{0x01, 0x60})); // channel 1 starts at ch0+0x1
    // 0x6002 is the last byte of ch0 and 0x6003 the first behind it, so the marks end exactly with
    // the piece.
    EXPECT_EQ(presence[0x6002], 1);
    EXPECT_EQ(presence[0x6003], 0);
    EXPECT_EQ(presence[0xFFFF], 1);
    EXPECT_EQ(image[0x6003], 0); // cleared
}

TEST_F(sound_data_folder, data_lines)
{
    const struct {
        const char* line;
        bytes expected;
        const char* message;
    } cases[] = {
        {"  u16 0x1234", {0x34, 0x12}, nullptr},
        {"  s16 -2 u32 0x01020304", {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01}, nullptr},
        {"  label u8 0x01", {0x01}, nullptr},
        // Only the first word is a label, and it means nothing here.
        {"  row u8 0x01", {0x01}, nullptr},
        {"  row overrun u8 0x01", {}, "overrun, a word the format does not have"},
        {"  ref octave_steps+10", {0x6D, 0x19}, nullptr},
        {"  ref octave_steps+0X10", {0x6D, 0x19}, nullptr},
        {"  ref ch0", {0x00, 0x60}, nullptr},
        {"  ref", {}, "ref with no name"},
        {"  ref nothing", {}, "no piece named nothing"},
        {"  ref octave_steps+", {}, "bad offset in octave_steps+"},
        {"  ref octave_steps+0x10000", {}, "bad offset in octave_steps+0x10000"},
        {"  ref octave_steps+0xFFFF", {}, "octave_steps+0xFFFF is past the sound program's end"},
        {"  u8 0x00*65537", {}, "a count of more bytes than the sound program holds"},
        {"  u8 12", {}, "a value that is not u8's"},
        {"  0x12", {}, "0x12 with no type before it"},
        {"  rgb 0x12", {}, "0x12 with no type before it"},
        {"  text \"A\"", {}, "\"A\", a word the format does not have"},
    };
    // An offset is hex with or without 0x, so octave_steps+10 is 0x195D + 0x10 = 0x196D. 0x10000
    // is already too large as an offset, while 0xFFFF is accepted and then carries the address
    // past the end. rgb and text are no types here: as first words they pass as labels, and the
    // word behind them is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        size_t length = c.message ? 2 : c.expected.size();
        // octave_steps and the music go along in each case, because the load would otherwise fail
        // for want of them and not for the line under test.
        std::string failure = load(music_layout + octave_layout + "p 0x1000 " + std::to_string(length) + " tables\n",
                                   octave_section + "[p]\n" + c.line + "\n");
        if (c.message) {
            EXPECT_EQ(failure, std::string("tables.txt [p], line 1: ") + c.message);
        } else {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(at(0x1000, c.expected.size()), c.expected);
        }
    }
}

TEST_F(sound_data_folder, refusals)
{
    const struct {
        std::string layout, tables;
        bytes song;
        std::string message;
    } cases[] = {
        {music_layout + octave_layout + "end 0xFFF0 17 tables\n", octave_section, small_song(),
         "layout.txt: end is past the sound program's end"},
        {music_layout + octave_layout + "end 0x10001 0 tables\n", octave_section, small_song(),
         "layout.txt: end is past the sound program's end"},
        {music_layout + "octave_steps 0x195D 7 tables\n", "[octave_steps]\n  u8 0x00*7\n", small_song(),
         "sound_data: no file gives octave_steps"},
        {music_layout + "octave_steps 0x195D 8 music\n", "", small_song(), "sound_data: no file gives octave_steps"},
        {music_layout + octave_layout + "p 0x1000 2 tables\n", octave_section,
         small_song(), "tables.txt: no section for p"},
        {music_layout + octave_layout + "p 0x1000 2 tables\n", octave_section + "[p]\n  u8 0x01\n", small_song(),
         "tables.txt [p]: 1 bytes, the layout says 2"},
        {"song_pointers 0x5735 2 music\nsong_header 0x7000 17 music\nch0 0x6000 5 music\n" + octave_layout,
         octave_section, small_song(), "sound data: no MIDI file gives ch0+0x3 (2 bytes of ch0)"},
        {music_layout + octave_layout, octave_section, small_song("ch0", {'s', 'o', 'n', 'g', '_', 'h', 'e', 'a', 'd', 'e', 'r', '+', '0', 'x', '1', '1', 0, 0x55}),
         "sound data: the MIDI files give bytes outside the music, the first at 7011"},
        // The music's resolver wants "+0x" exactly.
        {music_layout + octave_layout, octave_section, small_song("ch0+10"),
         "sound_data/music: song.mid, track 1, its start: no place is named ch0+10"},
        {music_layout + octave_layout, octave_section, small_song("ch0+0X1"),
         "sound_data/music: song.mid, track 1, its start: no place is named ch0+0X1"},
        {music_layout + octave_layout, octave_section, small_song("octave_steps"),
         "sound_data/music: song.mid, track 1, its start: no place is named octave_steps"},
    };
    // 17 bytes at 0xFFF0 end one past 0xFFFF, and a place of 0x10001 is refused even with no
    // bytes. With ch0 listed as 5 bytes the song still gives 3, so 2 are missing from ch0+0x3 on.
    // The extra event writes to song_header+0x11, which is 0x7011, the first byte behind the
    // header's 17.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(load(c.layout, c.tables, c.song), c.message);
    }
    // The layout names a family whose file was not written, and the message carries its full path.
    EXPECT_EQ(load(music_layout + octave_layout + "ghost 0x100 2 missing\n", octave_section),
              folder + "/sound_data/missing.txt cannot be read");
    // load would write the layout again, so load_sound_data is called directly here.
    remove_folder(path("sound_data/layout.txt"));
    EXPECT_EQ(std::string(load_sound_data(folder.c_str(), image.data(), nullptr)),
              folder + "/sound_data/layout.txt cannot be read");
}

} // namespace
