// The MIDI reader on files csvmidi writes, and the music compiler on small
// songs whose bytes follow from the driver's rules.
#include "assets/folder/music_compiler.h"
#include "assets/folder/music_driver.h"
#include "assets/folder/tests/folder_test_support.h"

#include <cstring>
#include <map>

namespace {

using bytes = std::vector<uint8_t>;

// The places of the songs: names to addresses, and addresses back to names.
std::map<std::string, uint32_t> test_places = {
    {"header", 0x7000}, {"other_header", 0x7100}, {"ch0", 0x6000}, {"loop", 0x6002}, {"extra", 0x7F00},
};

// Takes "+0x" and the hexadecimal digits off the name, then looks up the rest: "extra+0x2" is
// 0x7F02. Channel n above 0 is worked out as 0x6000 + 0x100 * n, so ch3 is 0x6300 without an entry
// in the map. An unknown name gives false, and the refusal tests count on that.
bool test_resolve(const void*, const char* name, uint32_t* address)
{
    std::string text = name;
    size_t plus = text.find("+0x");
    uint32_t offset = 0;
    if (plus != std::string::npos) {
        offset = uint32_t(std::stoul(text.substr(plus + 3), nullptr, 16));
        text = text.substr(0, plus);
    }
    if (text.rfind("ch", 0) == 0 && text != "ch0") { // ch1 ... ch11 follow ch0
        *address = 0x6000 + 0x100 * uint32_t(std::stoul(text.substr(2))) + offset;
        return true;
    }
    auto found = test_places.find(text);
    if (found == test_places.end())
        return false;
    *address = found->second + offset;
    return true;
}

void test_describe(const void*, uint32_t address, char* text, size_t size)
{
    // Only the 0x100 bytes from ch0 on get a name, and the expected messages are written for that:
    // 0x6003 is "ch0+0x3". At 0x6000 itself the format has no place for the offset, and printf
    // ignores an argument left over.
    if (address >= 0x6000 && address < 0x6100)
        std::snprintf(text, size, address == 0x6000 ? "ch0" : "ch0+0x%X", address - 0x6000);
    else
        std::snprintf(text, size, "%05X", address);
}

// The octave steps lie 12 keys apart, so expected values can be worked out by hand: after F4 a
// channel's octave is 48, the step at index 4.
const music_services services = {test_resolve, test_describe, nullptr, {0, 12, 24, 36, 48, 60, 72, 84}};

// A song of `channels` tracks: track 1 carries the header event and the
// events a test gives; the others only their start.
struct song_builder {
    std::vector<bytes> tracks;
    // 96 MIDI ticks a quarter are the driver's own quarter after E2 08 (four units of 24), so in
    // most songs here a MIDI tick is a driver's tick. Another value makes the compiler convert.
    uint16_t division = 96;
    // The 'N' payload is the header's place, a zero byte and the song commands that start the
    // song. Every track then gets an 'S' naming its channel's place, ch0 for the first track. All
    // of it stands at tick 0, before anything a test adds.
    explicit song_builder(int channels = 8, std::vector<uint8_t> codes = {0x80})
    {
        tracks.resize(size_t(channels));
        bytes header = text_bytes("header");
        header.push_back(0);
        header.insert(header.end(), codes.begin(), codes.end());
        midi_driver_event(tracks[0], 0, 'N', header);
        for (int c = 0; c < channels; ++c)
            midi_driver_event(tracks[size_t(c)], 0, 'S', text_bytes("ch" + std::to_string(c)));
    }
    bytes& first() { return tracks[0]; }
    // Works on copies of the tracks, so the end-of-track event does not get into the builder, and
    // a test may add events after one file was made and ask for another.
    bytes file()
    {
        midi_writer writer;
        writer.division = division;
        for (bytes track : tracks) {
            midi_end_of_track(track);
            writer.tracks.push_back(track);
        }
        return writer.bytes();
    }
};

// Runs of the compiler on one song or more, in one run of placing.
struct music_run : testing::Test {
    // The run of placing is given the storage of both vectors, so they must not be resized between
    // begin and end. Several songs compiled in one run share them, which is how a later song is
    // checked against the bytes of an earlier one.
    bytes image = bytes(0x10000), written = bytes(0x10000);
    void SetUp() override { ASSERT_TRUE(begin_music_placing(services, image.data(), written.data())); }
    void TearDown() override { end_music_placing(); }
    std::string compile(const bytes& file, const char* name = "song.mid")
    {
        return compile_song(file.data(), file.size(), name) ? "" : music_message();
    }
    // A new run of placing over a cleared image.
    void restart()
    {
        // The old run ends before its buffers are cleared. Both are cleared: a mark left in
        // written would make the bytes of an earlier song count against the next one.
        end_music_placing();
        image.assign(0x10000, 0);
        written.assign(0x10000, 0);
        ASSERT_TRUE(begin_music_placing(services, image.data(), written.data()));
    }
    bytes at(uint32_t address, size_t count) const
    {
        return bytes(image.begin() + address, image.begin() + long(address + count));
    }
};

void command(bytes& track, uint32_t delta, bytes command_bytes) { midi_driver_event(track, delta, 'C', command_bytes); }
// The length is the delta of the Note Off, so the next event's delta counts from the end of this
// note.
void note(bytes& track, uint32_t delta, uint8_t key, uint32_t length)
{
    midi_note_on_event(track, delta, key);
    midi_note_off_event(track, length, key);
}

TEST_F(music_run, notes_rests_header_and_song_table)
{
    // Two song commands on one header: each gets its own entry in the song table.
    song_builder song(8, {0x80, 0x8F});
    bytes& t = song.first();
    command(t, 0, {0xE2, 0x08}); // 24 ticks a unit
    // In this octave the pitch nibble is the key less 59: 60 gives 1, 71 gives 12 and 72 gives 13.
    // It is the high half of the note byte, and the length in units the low half, so 48 ticks of
    // key 60 are 2 units and the byte is 12.
    command(t, 0, {0xF4});       // octave 48
    note(t, 0, 60, 48);          // nibble 1, 2 units
    note(t, 0, 71, 48);          // nibble 12
    note(t, 0, 72, 384);         // nibble 13, 16 units (length nibble 0)
    midi_driver_event(t, 0, 'R');
    // A rest carries no length; it lasts until the channel's next event. Here the end 24 ticks
    // later makes it one unit, the byte 01.
    midi_driver_event(t, 24, 'Z');
    ASSERT_EQ(compile(song.file()), "");
    EXPECT_EQ(at(0x6000, 7), (bytes{0xE2, 0x08, 0xF4, 0x12, 0xC2, 0xD0, 0x01}));
    // The end event places no byte of its own: the channel's data stop after the rest.
    EXPECT_EQ(written[0x6007], 0);
    // The header is the layout number and then one address a channel, low byte first: 1 + 8 * 2 =
    // 17 bytes.
    bytes header = {0x00};
    for (int c = 0; c < 8; ++c)
        header.insert(header.end(), {0x00, uint8_t(0x60 + c)});
    EXPECT_EQ(at(0x7000, 17), header);
    // An entry is two bytes, so the one for 8F lies 2 * 0x0F = 0x1E after the one for 80: 0x5735 +
    // 0x1E = 0x5753. Both hold the header's address 0x7000.
    EXPECT_EQ(at(0x5735, 2), (bytes{0x00, 0x70}));
    EXPECT_EQ(at(0x5753, 2), (bytes{0x00, 0x70}));
}

TEST_F(music_run, a_loop_is_read_twice_at_the_same_places)
{
    song_builder song;
    bytes& t = song.first();
    command(t, 0, {0xE2, 0x08});
    command(t, 0, {0xFA}); // opens loop A at 6002
    note(t, 0, 13, 24);    // 21 at 6003 (key 13 is the lowest: nibble 2)
    // The opening FA is one byte and the closing one has its count after it. The closing FA 02
    // lies at 6004 and 6005 and sends the reading back to 6003 once, so the MIDI file spells out
    // both passes while the image holds the loop once.
    command(t, 0, {0xFA, 0x02});
    note(t, 0, 13, 24); // the second pass reads 6003 again
    command(t, 0, {0xFA, 0x02});
    note(t, 0, 14, 24); // after the loop: 31 at 6006
    midi_driver_event(t, 0, 'Z');
    ASSERT_EQ(compile(song.file()), "");
    EXPECT_EQ(at(0x6000, 7), (bytes{0xE2, 0x08, 0xFA, 0x21, 0xFA, 0x02, 0x31}));

    // A second pass that gives another byte is refused, naming both reads.
    restart();
    song_builder wrong;
    bytes& w = wrong.first();
    command(w, 0, {0xE2, 0x08});
    command(w, 0, {0xFA});
    note(w, 0, 13, 24);
    command(w, 0, {0xFA, 0x02});
    // Key 14 gives 31 where the first pass placed 21. The message gives the tick of the second
    // read, 24, and that of the first, 0.
    note(w, 0, 14, 24);
    midi_driver_event(w, 0, 'Z');
    EXPECT_EQ(compile(wrong.file()), "song.mid, YM2151 channel 1, tick 24: the byte at ch0+0x3 comes back as 31, "
                                     "and as 21 from song.mid, YM2151 channel 1, tick 0");
}

TEST_F(music_run, a_jump_and_the_bytes_of_u_events)
{
    song_builder song;
    bytes& t = song.first();
    command(t, 0, {0xE2, 0x08});
    note(t, 0, 13, 24);
    // The event names the place after the F9, and the compiler writes the address in its stead,
    // low byte first: 02 60. Reading goes on at 6002, so the second note gives the 21 that is
    // already there and nothing is placed after 6005.
    bytes jump = {0xF9};
    bytes name = text_bytes("loop");
    jump.insert(jump.end(), name.begin(), name.end());
    command(t, 0, jump); // back to 6002, where the note is
    note(t, 0, 13, 24);
    midi_driver_event(t, 0, 'Z');
    // A 'U' payload is a place, a zero byte and the bytes to put there. The event stands in the
    // fourth track but its bytes go to 7F02, not into that channel's data.
    bytes extra = text_bytes("extra+0x2");
    extra.insert(extra.end(), {0, 0xAA, 0xBB});
    midi_driver_event(song.tracks[3], 0, 'U', extra);
    ASSERT_EQ(compile(song.file()), "");
    EXPECT_EQ(at(0x6000, 6), (bytes{0xE2, 0x08, 0x21, 0xF9, 0x02, 0x60}));
    EXPECT_EQ(at(0x7F02, 2), (bytes{0xAA, 0xBB}));
}

TEST_F(music_run, a_note_off_at_a_tick_comes_before_the_next_note_on)
{
    song_builder song;
    bytes& t = song.first();
    command(t, 0, {0xE2, 0x08});
    midi_note_on_event(t, 0, 13);
    // At tick 24 the file has the second Note On before the first Note Off. Taken in that order,
    // the second note would start inside the first and be refused; with the offs sorted first,
    // both last 24 ticks and give 21.
    midi_note_on_event(t, 24, 13); // written before the note off of the same tick
    midi_note_off_event(t, 0, 13);
    midi_note_off_event(t, 24, 13);
    midi_driver_event(t, 0, 'Z');
    ASSERT_EQ(compile(song.file()), "");
    EXPECT_EQ(at(0x6000, 4), (bytes{0xE2, 0x08, 0x21, 0x21}));
}

TEST_F(music_run, ties_periods_and_short_steps)
{
    song_builder song;
    bytes& t = song.first();
    command(t, 0, {0xE2, 0x08});
    // The 'H' event tells how the length of the step at its tick is to be written: a D9 for 16
    // units and then a byte for the last one. 17 units of 24 are the 408 ticks of the note, whose
    // pitch goes into the last byte, 21.
    midi_driver_event(t, 0, 'H', {0xD9, 0x01}); // 17 units
    midi_note_on_event(t, 0, 13);
    midi_note_off_event(t, 408, 13);
    command(t, 0, {0xE2, 0x03}); // 9 ticks a unit
    // After this each note lasts 9 ticks of the file but only 8 count, as the period skips one. 8
    // ticks at 4 a unit are 2 units, so both notes are written 22.
    command(t, 0, {0xDF});       // period 9, countdown 8, 4 ticks a unit
    note(t, 0, 13, 9);           // 8 ticks counted: 2 units
    note(t, 0, 13, 9);           // the countdown left 7: the 7th tick is skipped
    midi_driver_event(t, 0, 'Z');
    ASSERT_EQ(compile(song.file()), "");
    EXPECT_EQ(at(0x6000, 9), (bytes{0xE2, 0x08, 0xD9, 0x21, 0xE2, 0x03, 0xDF, 0x22, 0x22}));
}

// One-channel songs that the compiler refuses, with their messages.
TEST_F(music_run, refusals)
{
    using builder = void (*)(bytes&);
    // Both ways of naming the place mean the track the builder fills: "track 1" counts from 1, "fm
    // channel 0" from 0. A length fails when it is no whole number of units, as 30 ticks at 24 a
    // unit. Key 90 in octave 48 would need 90 - 59 = 31, which does not fit in a nibble.
    const struct {
        const char* what;
        builder events;
        const char* message;
    } cases[] = {
        {"no length", [](bytes& t) { command(t, 0, {0xE2, 0x08}); note(t, 0, 13, 30); midi_driver_event(t, 0, 'Z'); },
         "song.mid: fm channel 0, tick 0: no length of this channel's makes a step count 30 ticks (unit 24)"},
        {"a tie of another length",
         [](bytes& t) {
             // D9 01 stands for 17 units, 408 ticks at this unit. The end event leaves the tied
             // step 400 ticks, so the written form and the time disagree.
             command(t, 0, {0xE2, 0x08});
             midi_driver_event(t, 0, 'H', {0xD9, 0x01});
             midi_driver_event(t, 400, 'Z');
         },
         "song.mid: fm channel 0, tick 0: no length of this channel's makes a step count 400 ticks (unit 24)"},
        {"a tie of no D9",
         [](bytes& t) { command(t, 0, {0xE2, 0x08}); midi_driver_event(t, 0, 'H', {0x01}); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: a tie's bytes ('H') are D9s and then a byte"},
        {"no unit", [](bytes& t) { note(t, 0, 13, 24); midi_driver_event(t, 0, 'Z'); },
         "song.mid: fm channel 0, tick 0: a step before the track sets its unit (E0 or E2)"},
        {"no nibble",
         [](bytes& t) { command(t, 0, {0xE2, 0x08}); command(t, 0, {0xF4}); note(t, 0, 90, 24); midi_driver_event(t, 0, 'Z'); },
         "song.mid: fm channel 0, tick 0: no pitch nibble gives the key 90 (octave 48, transpositions 0 and 0)"},
        // The first unit (E2 08) makes the driver's quarter 96 ticks, as the file's.
        {"a skipped last tick",
         [](bytes& t) { command(t, 0, {0xE2, 0x08}); command(t, 0, {0xE2, 0x03}); command(t, 0, {0xDF}); note(t, 0, 13, 8); midi_driver_event(t, 0, 'Z'); },
         "song.mid: fm channel 0, tick 0: a step of 8 ticks ends on one the period skips"},
        {"E7", [](bytes& t) { command(t, 0, {0xE2, 0x08, }); command(t, 0, {0xE7, 0x01}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: E7 hangs the driver (E7/E8 go back to the same byte)"},
        {"EE", [](bytes& t) { command(t, 0, {0xEE, 0x01}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: EE (a loop with a pitch sweep) in a song: no song has one, the model has not"},
        {"a call", [](bytes& t) { command(t, 0, {0xE2, 0x08}); command(t, 0, {0xFC, 0x00, 0x10}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: 6002: FC (a call) in a song: no song has one, the model has not"},
        {"a short command", [](bytes& t) { command(t, 0, {0xE2}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: the command E2 has 1 bytes; the driver reads 2 here"},
        {"E0 alone", [](bytes& t) { command(t, 0, {0xE0}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: E0 with no byte after it"},
        {"a note byte as a command", [](bytes& t) { command(t, 0, {0xC5, 0x01}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: C5 01 is no command"},
        {"D9 as a command", [](bytes& t) { command(t, 0, {0xD9}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid: fm channel 0, tick 0: D9 is no command"},
        {"no step after it", [](bytes& t) { command(t, 0, {0xE2, 0x08}); midi_driver_event(t, 0, 'R'); },
         "song.mid: fm channel 0, tick 0: no step after it says how long it is"},
        {"a rest during a note",
         [](bytes& t) {
             // The note runs from 96 to 96 + 48 + 48 = 192, but the rest at 144 asks for a new
             // byte while it still sounds. A channel reads its next byte only where the step
             // before ends, so the two cannot both be kept.
             command(t, 0, {0xE2, 0x08});
             midi_driver_event(t, 0, 'R');
             midi_note_on_event(t, 96, 13);
             midi_driver_event(t, 48, 'R');
             midi_note_off_event(t, 48, 13);
             midi_driver_event(t, 0, 'Z');
         },
         "song.mid, track 1, tick 96: the note ends at tick 192; the channel's next read is at 144"},
        {"no note off", [](bytes& t) { command(t, 0, {0xE2, 0x08}); midi_note_on_event(t, 0, 13); midi_driver_event(t, 24, 'Z'); },
         "song.mid, track 1, tick 0: the note has no Note Off"},
        {"two notes at once",
         [](bytes& t) { command(t, 0, {0xE2, 0x08}); midi_note_on_event(t, 0, 13); midi_note_on_event(t, 24, 14); },
         "song.mid, track 1, tick 24: a note starts before the one at tick 0 ends"},
        {"a command after the note", [](bytes& t) { midi_note_on_event(t, 0, 13); command(t, 0, {0xE2, 0x08}); },
         "song.mid, track 1, tick 0: an event after the tick's step"},
        {"a note after a rest", [](bytes& t) { midi_driver_event(t, 0, 'R'); midi_note_on_event(t, 0, 13); },
         "song.mid, track 1, tick 0: a second step at a tick"},
        {"commands alone", [](bytes& t) { command(t, 0, {0xE2, 0x08}); note(t, 24, 13, 24); },
         "song.mid, track 1, tick 0: commands with no step after them"},
        {"commands at the end", [](bytes& t) { command(t, 0, {0xE2, 0x08}); },
         "song.mid, track 1, tick 0: commands with no step after them"},
        {"after the end", [](bytes& t) { midi_driver_event(t, 0, 'Z'); midi_driver_event(t, 24, 'R'); },
         "song.mid, track 1, tick 24: an event after the channel's end"},
        {"after FF", [](bytes& t) { command(t, 0, {0xFF}); command(t, 24, {0xE2, 0x08}); },
         "song.mid, track 1, tick 24: an event after the channel's end"},
        {"an empty command", [](bytes& t) { command(t, 0, {}); },
         "song.mid, track 1, tick 0: a command with no bytes"},
        {"a jump nowhere",
         [](bytes& t) { command(t, 0, {0xF9, 'x'}); midi_driver_event(t, 0, 'R'); midi_driver_event(t, 24, 'Z'); },
         "song.mid, track 1, tick 0: no place is named x"},
        {"a U without a place", [](bytes& t) { midi_driver_event(t, 7, 'U', {'a', 'b'}); },
         "song.mid, track 1, tick 7: a 'U' event with no place"},
    };
    // All cases go through one run of placing with no restart between them, so the expected
    // messages hold only as long as the bytes of a refused song do not clash with those of the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        song_builder song;
        c.events(song.first());
        EXPECT_EQ(compile(song.file()), c.message);
    }
}

TEST_F(music_run, song_level_refusals)
{
    // A minimal song that compiles: a unit, a rest of 24 ticks and the end, which places E2 08 01
    // at ch0. The other tracks have a start and no steps, and that is enough for their channels.
    auto ended = [](int channels, std::vector<uint8_t> codes = {0x80}) {
        song_builder song(channels, codes);
        command(song.first(), 0, {0xE2, 0x08});
        midi_driver_event(song.first(), 0, 'R');
        midi_driver_event(song.first(), 24, 'Z');
        return song;
    };
    // The count of tracks with a start picks the layout. 8 and 10 have one, 9 has none, and
    // neither has the single track of the csvmidi test further down.
    EXPECT_EQ(compile(ended(9).file()), "song.mid: 9 tracks with a start ('S'); no layout has that many");
    EXPECT_EQ(compile(ended(8, {0x99}).file()), "song.mid, track 1, tick 0: the 'N' event's 99 is no song command");
    restart();
    song_builder ten = ended(10);
    ASSERT_EQ(compile(ten.file(), "ten.mid"), "");
    EXPECT_EQ(image[0x7000], 1); // layout 1: 7 YM2151 and 3 VP7330 channels
    // The high byte of the tenth channel's address: one layout byte, nine addresses of two bytes,
    // then the low byte of ch9, which is 0x6900.
    EXPECT_EQ(image[0x7000 + 1 + 2 * 9 + 1], 0x69);

    song_builder no_header;
    // Clearing the track drops both its header event and its start. The start is put back, so the
    // header is the one thing that is absent.
    no_header.first().clear();
    midi_driver_event(no_header.first(), 0, 'S', text_bytes("ch0"));
    EXPECT_EQ(compile(no_header.file()), "song.mid: no 'N' event says its song header");
    song_builder no_start = ended(8);
    // The builder has already given track 8 a start at ch7. This second 'S' names a place the
    // resolver does not know.
    midi_driver_event(no_start.tracks[7], 0, 'S', text_bytes("nowhere"));
    EXPECT_EQ(compile(no_start.file()), "song.mid, track 8, its start: no place is named nowhere");
    song_builder before_start;
    before_start.tracks[2].clear();
    command(before_start.tracks[2], 5, {0xE2, 0x08});
    EXPECT_EQ(compile(before_start.file()), "song.mid, track 3, tick 5: the driver's events come before its start ('S')");

    // With 480 MIDI ticks a quarter and the driver's 96, MIDI tick 120 is 24.
    song_builder fine = ended(8);
    // Five MIDI ticks now make one of the driver's. The note of 120 is 24 ticks, but the end comes
    // at 120 + 101 = 221, and 221 / 5 is not whole. The track is cleared and written again because
    // its ticks were meant for a division of 96.
    fine.division = 480;
    fine.first().clear();
    bytes header = text_bytes("header");
    header.insert(header.end(), {0, 0x81});
    midi_driver_event(fine.first(), 0, 'N', header);
    midi_driver_event(fine.first(), 0, 'S', text_bytes("ch0"));
    command(fine.first(), 0, {0xE2, 0x08});
    note(fine.first(), 0, 13, 120);
    midi_driver_event(fine.first(), 101, 'Z');
    EXPECT_EQ(compile(fine.file()), "song.mid, track 1: the tick 221 is no whole driver's tick");

    // Two songs may write the same byte, not another one.
    restart();
    ASSERT_EQ(compile(ended(8).file()), "");
    // The same song under another file name gives the same bytes at the same places, so nothing
    // clashes.
    song_builder again = ended(8);
    EXPECT_EQ(compile(again.file(), "again.mid"), "");
    song_builder other(8);
    command(other.first(), 0, {0xE2, 0x08});
    // D0 is a command of one byte and lands at 6002, where the first song has its rest, 01. The
    // message names the song and tick that placed the earlier byte.
    command(other.first(), 0, {0xD0});
    midi_driver_event(other.first(), 0, 'R');
    midi_driver_event(other.first(), 24, 'Z');
    EXPECT_EQ(compile(other.file(), "other.mid"),
              "other.mid, YM2151 channel 1, tick 0: the byte at ch0+0x2 comes back as D0, and as 01 from "
              "song.mid, YM2151 channel 1, tick 0");
}

TEST(driver_model, command_lengths_by_chip)
{
    // The zeroed model stands for a YM2151 channel; only the other one has its chip set.
    channel_model ym = {}, vp = {};
    vp.chip = chip_vp7330;
    char failure[300];
    // Each command is given just as far as its length depends on it. The answer may be larger than
    // the bytes passed in: E0 00 is two bytes here, and the driver reads 7 of them on a YM2151
    // channel and 5 on a VP7330 one.
    const struct {
        bytes command;
        uint32_t ym, vp;
    } cases[] = {
        {{0xD0}, 1, 1}, {{0xD8, 0}, 2, 2}, {{0xDC, 0}, 3, 2}, {{0xE0, 0x00}, 7, 5}, {{0xE0, 0x12}, 5, 3},
        {{0xE0, 0x02}, 5, 5}, {{0xE5, 0x01}, 3, 3}, {{0xE5, 0x00}, 2, 2}, {{0xE6}, 2, 1}, {{0xEA}, 2, 1},
        {{0xE9, 0x01}, 6, 1}, {{0xE9, 0x00}, 2, 1}, {{0xEF}, 3, 3}, {{0xF9}, 3, 3}, {{0xFA}, 1, 1},
        {{0xFE, 0xFE}, 1, 1}, {{0xFF}, 1, 1}, {{0xF8}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.command));
        EXPECT_EQ(driver_command_length(ym, c.command.data(), uint32_t(c.command.size()), failure), c.ym);
        EXPECT_EQ(driver_command_length(vp, c.command.data(), uint32_t(c.command.size()), failure), c.vp);
    }
    // A length of 0 means a refusal, with the reason in failure. The chip decides here as well: a
    // VP7330 channel takes E7 as an ordinary command of two bytes, and its E9 is complete without
    // a second byte.
    const uint8_t e7[] = {0xE7, 0x01}, e8[] = {0xE8}, e9[] = {0xE9};
    EXPECT_EQ(driver_command_length(ym, e7, 2, failure), 0u);
    EXPECT_STREQ(failure, "E7 hangs the driver (E7/E8 go back to the same byte)");
    EXPECT_EQ(driver_command_length(vp, e7, 2, failure), 2u);
    EXPECT_EQ(driver_command_length(ym, e8, 1, failure), 0u);
    EXPECT_STREQ(failure, "E8 hangs the driver (E7/E8 go back to the same byte)");
    EXPECT_EQ(driver_command_length(ym, e9, 1, failure), 0u);
    EXPECT_STREQ(failure, "E9 with no byte after it");
    EXPECT_EQ(driver_command_length(vp, e9, 1, failure), 1u);
    // An open loop reads its count; the repeat's FE FE form on its odd counts.
    ym.loop_start[0] = 0x6000;
    const uint8_t fa[] = {0xFA, 0x02}, fefe[] = {0xFE, 0xFE};
    EXPECT_EQ(driver_command_length(ym, fa, 2, failure), 2u);
    // With the counter at 2 the coming FE is the third, and the second FE is part of the command.
    // With the counter at 0, as in the table above, the first FE only marks the start and is one
    // byte.
    ym.repeat_counter = 2;
    EXPECT_EQ(driver_command_length(ym, fefe, 2, failure), 2u);
}

TEST(driver_model, repeats_and_transpositions)
{
    channel_model model = {};
    std::memcpy(model.octave_steps, services.octave_steps, 8);
    song_model song = {};
    char failure[300];
    uint32_t next = 0;
    // One counter of 8 bits drives all the FEs. The first marks the place after it, 0x101, and the
    // second goes on. The third notes its own end, 0x122, sets 255 and goes back to 0x101. When
    // the second FE comes round again, 255 + 1 wraps to 0 and the reading leaves for 0x122. The
    // part from 0x101 thus plays twice, with a different ending each time.
    const uint8_t fe[] = {0xFE}, fefe[] = {0xFE, 0xFE};
    ASSERT_TRUE(apply_driver_command(model, 0x100, fe, 1, &next, song, failure)); // 1: the start
    EXPECT_EQ(next, 0x101u);
    ASSERT_TRUE(apply_driver_command(model, 0x110, fe, 1, &next, song, failure)); // 2: goes on
    EXPECT_EQ(next, 0x111u);
    ASSERT_TRUE(apply_driver_command(model, 0x120, fefe, 2, &next, song, failure)); // 3: back, FE FE: 255
    EXPECT_EQ(next, 0x101u);
    EXPECT_EQ(model.repeat_counter, 255);
    EXPECT_EQ(model.repeat_end, 0x122u);
    ASSERT_TRUE(apply_driver_command(model, 0x110, fe, 1, &next, song, failure)); // 0 (256): to the end
    EXPECT_EQ(next, 0x122u);

    // The first form changes this channel alone, the second the song that all channels share.
    // There the 2 is kept negated in an unsigned byte, as 254, hence the cast in the comparison.
    const uint8_t ec_channel[] = {0xEC, 0x13}, ec_song[] = {0xEC, 0xC2};
    ASSERT_TRUE(apply_driver_command(model, 0, ec_channel, 2, &next, song, failure));
    EXPECT_EQ(model.transposition, 15); // octave_steps[1] + 3
    ASSERT_TRUE(apply_driver_command(model, 0, ec_song, 2, &next, song, failure));
    EXPECT_EQ(song.transposition, uint8_t(-2)); // negated, to the song
    // E2 04 sets 3 * 4 = 12 ticks a unit. DD switches to a third of that, 4, and the next DD
    // switches back, so a pair of them leaves the unit as it was.
    const uint8_t dd[] = {0xDD}, e2[] = {0xE2, 0x04};
    ASSERT_TRUE(apply_driver_command(model, 0, e2, 2, &next, song, failure));
    ASSERT_TRUE(apply_driver_command(model, 0, dd, 1, &next, song, failure));
    EXPECT_EQ(model.ticks_a_unit, 4);
    ASSERT_TRUE(apply_driver_command(model, 0, dd, 1, &next, song, failure));
    EXPECT_EQ(model.ticks_a_unit, 12);
}

TEST(driver_model, short_steps_and_drum_kits)
{
    channel_model model = {};
    // A step is refused before its track has set a unit, so a model made by hand needs this flag
    // besides the ticks.
    model.unit_set = true;
    model.ticks_a_unit = 24;
    // This flag makes the coming step a short one. Encoding it moves the model on to 0x40, under
    // which the next step pays for it, and then to 0. The 15 ticks are 3 * 5, so the nibble is 5.
    // The step after it lasts 2 * 24 - 15 = 33, and both together fill two whole units.
    model.flags = 0x20;
    song_model song = {};
    uint8_t out[8];
    uint32_t count = 0;
    char failure[300];
    // A short step on a YM2151 channel lasts 3 × its length nibble.
    ASSERT_TRUE(encode_step(model, step_rest, 15, -1, nullptr, 0, song, out, &count, sizeof out, failure));
    EXPECT_EQ(out[0], 0x05);
    EXPECT_EQ(model.flags, 0x40);
    // The step after it is shortened by that length: 2 units of 24 less 15.
    ASSERT_TRUE(encode_step(model, step_rest, 33, -1, nullptr, 0, song, out, &count, sizeof out, failure));
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(model.flags, 0x00);

    channel_model drums = {};
    drums.chip = chip_vp7330;
    const uint8_t e0[] = {0xE0, 0x32};
    uint32_t next = 0;
    ASSERT_TRUE(apply_driver_command(drums, 0, e0, 3, &next, song, failure));
    EXPECT_EQ(drums.flags & 0x02, 0x02);
    // On a drum channel this field holds the number of the kit, as the message at the end of the
    // test shows.
    EXPECT_EQ(drums.octave, 2);
    EXPECT_EQ(drums.ticks_a_unit, 6);
    // 12 ticks at 6 a unit are 2 units, the low nibble. The high one comes from the kit's list of
    // drums and not from an octave, so a key the kit does not have, such as 60, is refused.
    ASSERT_TRUE(encode_step(drums, step_note, 12, 40, nullptr, 0, song, out, &count, sizeof out, failure));
    EXPECT_EQ(out[0], 0x62); // drum 40 = nibble 6
    EXPECT_FALSE(encode_step(drums, step_note, 12, 60, nullptr, 0, song, out, &count, sizeof out, failure));
    EXPECT_STREQ(failure, "no pitch nibble gives the key 60 (drum kit 2)");
}

// Songs written by csvmidi (midicsv) from a CSV, through compile_music.
struct music_folder : folder_test {
    // compile_music takes the buffers itself, so unlike music_run this fixture makes no begin or
    // end call around it. The buffers are not cleared between two compiles of one test.
    bytes image = bytes(0x10000), written = bytes(0x10000);
    void SetUp() override
    {
        folder_test::SetUp();
        ASSERT_TRUE(tool_is_installed("csvmidi")) << "csvmidi is not installed (apt-get install midicsv)";
    }
    // The name comes without an ending, the same as the song list gives it; the .mid is made
    // beside the list that compile() writes.
    void csv_song(const std::string& name, const std::string& csv)
    {
        write_text(name + ".csv", csv);
        ASSERT_EQ(run_shell("csvmidi '" + path(name + ".csv") + "' '" + path(name + ".mid") + "'"), 0);
    }
    std::string compile(const std::string& list)
    {
        write_text("music.txt", list);
        const char* failure = compile_music(folder.c_str(), services, image.data(), written.data());
        return failure ? failure : "";
    }
};

// The CSV of a song of 8 tracks whose first channel plays the given lines.
std::string csv_of(int format, const std::string& first_track)
{
    // A format 0 file may have one track only, so the track count in the header follows the
    // format.
    std::string csv = "0, 0, Header, " + std::to_string(format) + ", " + (format == 0 ? "1" : "8") + ", 96\n";
    // csvmidi writes the bytes of a sequencer-specific event as decimal numbers.
    auto start = [](int track, int channel) {
        std::string line = std::to_string(track) + ", 0, Sequencer_specific, 5, 125, 83, 99, 104, " +
                           std::to_string('0' + channel) + "\n";
        return line;
    };
    if (format == 0) {
        // One track: every start event in it, the last one wins; so format 0
        // carries one channel only and the song needs 8: refused by its count.
        return csv + "1, 0, Start_track\n" + start(1, 0) + first_track + "1, 1000, End_track\n0, 0, End_of_file\n";
    }
    // Tracks count from 1 and channels from 0. The start comes before the 'N' event of the first
    // track's lines here, the other way round than in song_builder; at one tick either order is
    // accepted.
    for (int track = 1; track <= 8; ++track) {
        csv += std::to_string(track) + ", 0, Start_track\n";
        csv += start(track, track - 1);
        if (track == 1)
            csv += first_track;
        csv += std::to_string(track) + ", 1000, End_track\n";
    }
    return csv + "0, 0, End_of_file\n";
}

// Two notes of 48 ticks, which become 12 and C2 in octave 48. The text, the system exclusive and
// the controller event are there to be passed over: the expected bytes show no trace of them. The
// number after Sequencer_specific counts the bytes that follow, for 'N' 1 + 1 + 6 + 1 + 1 = 10.
const std::string csv_first_track =
    "1, 0, Sequencer_specific, 10, 125, 78, 104, 101, 97, 100, 101, 114, 0, 128\n" // N "header" 80
    "1, 0, Text_t, \"a remark\"\n"
    "1, 0, System_exclusive, 3, 1, 2, 247\n"
    "1, 0, Sequencer_specific, 4, 125, 67, 226, 8\n"  // C E2 08
    "1, 0, Sequencer_specific, 3, 125, 67, 244\n"     // C F4
    "1, 0, Note_on_c, 0, 60, 100\n"
    "1, 48, Note_on_c, 0, 60, 0\n"                    // running status, velocity 0
    "1, 48, Note_on_c, 0, 71, 90\n"
    "1, 96, Note_off_c, 0, 71, 0\n"
    "1, 96, Control_c, 0, 7, 100\n"
    "1, 96, Sequencer_specific, 2, 125, 90\n";        // Z

TEST_F(music_folder, songs_written_by_csvmidi)
{
    const std::string& first = csv_first_track;
    csv_song("title", csv_of(1, first));
    std::vector<uint8_t> file = read_file(path("title.mid"));
    // csvmidi uses running status: the note off right after a note on has no status byte.
    const uint8_t running[] = {0x90, 60, 100, 0x30, 60, 0};
    EXPECT_NE(std::search(file.begin(), file.end(), running, running + 6), file.end());
    // Only the first word of a line names a song: blanks before it and a remark after it do no
    // harm, and empty lines are skipped.
    ASSERT_EQ(compile("# the songs\n  title  a remark\n\n"), "");
    EXPECT_EQ(bytes(image.begin() + 0x6000, image.begin() + 0x6005), (bytes{0xE2, 0x08, 0xF4, 0x12, 0xC2}));
    EXPECT_EQ(bytes(image.begin() + 0x5735, image.begin() + 0x5737), (bytes{0x00, 0x70}));

    csv_song("single", csv_of(0, first));
    EXPECT_EQ(compile("single\n"), "single.mid: 1 tracks with a start ('S'); no layout has that many");
}

TEST_F(music_folder, the_song_list)
{
    // A list that names no song is a success, so a folder may have no music.
    EXPECT_EQ(compile(""), "");
    EXPECT_EQ(compile("#title\n"), "");
    // A # starts a comment only in the first column. After a blank it is read as a song's name.
    EXPECT_EQ(compile(" #\n"), "music.txt names #, and there is no #.mid");
    EXPECT_EQ(compile("\t title\r\n"), "music.txt names title, and there is no title.mid");
    EXPECT_EQ(compile(std::string(128, 'n') + "\n"), "music.txt: a name too long");
    // The right four letters, but far fewer bytes than a header needs.
    write_text("broken.mid", "MThd");
    EXPECT_EQ(compile("broken\n"), "broken.mid is no Standard MIDI File");
    remove_folder(path("music.txt"));
    // Called directly, because compile() would write music.txt again.
    EXPECT_EQ(std::string(compile_music(folder.c_str(), services, image.data(), written.data())),
              "no music.txt in " + folder);
}

// The MIDI reader alone.
struct midi_reading : testing::Test {
    // The reader allocates the tracks and this fixture frees them, after each test and before each
    // new read. With no tracks read, the free call gets null and 0.
    midi_track* tracks = nullptr;
    size_t count = 0;
    uint16_t division = 0;
    void TearDown() override { free_midi_tracks(tracks, count); }
    std::string read(const bytes& file)
    {
        // The pointer and the count are reset after freeing, so that a read that fails cannot lead
        // to the same tracks being freed a second time.
        free_midi_tracks(tracks, count);
        tracks = nullptr;
        count = 0;
        return read_midi_file(file.data(), file.size(), "m.mid", &division, &tracks, &count) ? "" : music_message();
    }
    // Adds no end-of-track event: the bytes go into the chunk just as given, which the tests of
    // broken tracks need.
    bytes one_track(const bytes& events, uint16_t time = 96)
    {
        midi_writer writer;
        writer.division = time;
        writer.tracks.push_back(events);
        return writer.bytes(0);
    }
};

TEST_F(midi_reading, events_and_their_order)
{
    bytes t;
    midi_note_on_event(t, 10, 60);
    // The status 0x90 of the event before is used again, and the velocity of 0 turns the Note On
    // into a Note Off.
    t.insert(t.end(), {0x00, 61, 0}); // running status: a note off
    t.insert(t.end(), {0x00, 0xC0, 5}); // a program change: 1 data byte, dropped
    t.insert(t.end(), {0x00, 0xF0, 0x03, 1, 2, 0xF7}); // sysex, skipped
    midi_driver_event(t, 0, 'R');
    midi_note_off_event(t, 0, 60);
    midi_end_of_track(t, 5);
    // An event with no data after its status. If the reader went past the end of the track, it
    // would refuse the file as ending inside an event.
    t.insert(t.end(), {0x00, 0x90}); // after the end of the track: not read
    bytes file = one_track(t);
    file.insert(file.end(), {'X', 'T', 'R', 'A', 0, 0, 0, 1, 0}); // another chunk: skipped
    ASSERT_EQ(read(file), "");
    ASSERT_EQ(count, 1u);
    // The two Note Offs, the Note On and the driver event. The program change, the system
    // exclusive and the end of the track are not kept.
    ASSERT_EQ(tracks[0].count, 4u);
    // Reading keeps the order of the file, and sorting is a step of its own. The offs of one tick
    // move to the front but keep their order among themselves, 61 before 60.
    sort_midi_events(tracks[0]);
    // At tick 10: the note offs first, then the others in track order.
    EXPECT_EQ(tracks[0].events[0].kind, midi_note_off);
    EXPECT_EQ(tracks[0].events[0].note, 61);
    EXPECT_EQ(tracks[0].events[1].kind, midi_note_off);
    EXPECT_EQ(tracks[0].events[1].note, 60);
    EXPECT_EQ(tracks[0].events[2].kind, midi_note_on);
    EXPECT_EQ(tracks[0].events[3].kind, midi_meta);
    EXPECT_EQ(tracks[0].events[3].meta_type, 0x7F);
    // The 7D and the letter: the length counts the payload without the type byte.
    EXPECT_EQ(tracks[0].events[3].length, 2u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tracks[0].events[i].tick, 10u);
}

TEST_F(midi_reading, refusals)
{
    bytes t;
    midi_note_on_event(t, 0, 60);
    bytes header = one_track(t);
    // Bytes 12 and 13 are the time division. With the top bit set it counts frames a second and
    // ticks a frame, not ticks a quarter note.
    header[12] = 0xE7;
    header[13] = 0x28;
    bytes zero_time = one_track(t, 0);
    // The first file is one byte short of the 14-byte header. The quantity FF FF FF FF 00 still
    // asks for more at its fourth byte. 81 00 is a delta of 128, which is why F4 is reported at
    // that tick.
    const struct {
        bytes file;
        const char* message;
    } cases[] = {
        {{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0}, "m.mid is no Standard MIDI File"},
        {text_bytes("RIFF0000000000000000"), "m.mid is no Standard MIDI File"},
        {header, "m.mid: its time is no ticks a quarter note"},
        {zero_time, "m.mid: its time is no ticks a quarter note"},
        {one_track({0xFF, 0xFF, 0xFF, 0xFF, 0x00}), "m.mid: track 1: a variable-length quantity of more than 4 bytes"},
        {one_track({0x00, 0x90, 60}), "m.mid: track 1 ends inside an event"},
        {one_track({0x00, 0xFF, 0x7F, 0x85}), "m.mid: track 1 ends inside an event"},
        {one_track({0x00, 0xFF}), "m.mid: track 1 ends inside an event"},
        {one_track({0x81, 0x00, 0xF4}), "m.mid: track 1, tick 128: a status byte F4"},
        {one_track({0x00, 60, 100}), "m.mid: track 1, tick 0: data with no status before it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(read(c.file), c.message);
    }
}

TEST_F(midi_reading, lengths_are_cut_at_the_chunks_end)
{
    // A sysex and a meta event whose lengths run past the chunk: both are cut
    // there, and the track simply ends.
    bytes sysex = one_track({0x00, 0xF0, 0x8F, 0x7F, 1, 2, 3});
    // 8F 7F is a length of 15 * 128 + 127 = 2047 with three bytes left. This second track is still
    // found, because the next chunk is looked for by the chunk's length and not by the event's.
    sysex.insert(sysex.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x90, 60, 1});
    ASSERT_EQ(read(sysex), "");
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(tracks[0].count, 0u);
    EXPECT_EQ(tracks[1].count, 1u);
    // The text event claims 0x40 = 64 bytes and has two. It is kept, with its length cut to 2.
    ASSERT_EQ(read(one_track({0x00, 0xFF, 0x01, 0x40, 'a', 'b'})), "");
    ASSERT_EQ(tracks[0].count, 1u);
    EXPECT_EQ(tracks[0].events[0].length, 2u);
    // A chunk length past the file is cut to what the file holds.
    bytes cut = one_track({0x00, 0x90, 60, 1});
    // The lowest byte of the track's length: 14 bytes of header, 4 of "MTrk", then the length in
    // bytes 18 to 21. The chunk now claims 255 bytes and has 4, and its Note On is still read.
    cut[21] = 0xFF;
    ASSERT_EQ(read(cut), "");
    EXPECT_EQ(tracks[0].count, 1u);
}

} // namespace
