// WAV files written by SoX, through samples.txt into the sample region, by
// kind; and the messages of samples.txt.
#include "assets/folder/samples.h"
#include "assets/folder/tests/folder_test_support.h"

#include <cstring>

namespace {

// Puts WAV files made by SoX and a samples.txt into the folder and loads them into two arrays that
// cover the sample region. image takes the bytes, and presence marks the ones a line has given. A
// load succeeds only when the lines together give the whole region. The small tests therefore
// expect the message about the first byte not given and then look at image, which is filled even
// so.
struct samples_folder : folder_test {
    std::vector<uint8_t> image = std::vector<uint8_t>(sample_region_size);
    std::vector<uint8_t> presence = std::vector<uint8_t>(sample_region_size);

    // A fatal failure here keeps the test body from running, so a machine without SoX sees failed
    // tests, not skipped ones.
    void SetUp() override
    {
        folder_test::SetUp();
        ASSERT_TRUE(tool_is_installed("sox")) << "SoX is not installed (apt-get install sox)";
    }
    // A WAV of the given raw sample bytes, written by SoX (no dither).
    void sox_wav(const std::string& name, const std::vector<uint8_t>& raw, const std::string& format)
    {
        // The same raw.bin is written anew by each call; only the WAV keeps a name of its own.
        write_file("raw.bin", raw);
        make_folders(path("sounds"));
        // Raw input has no header, so its rate and format must be on the command line, and the
        // quotes keep a path with blanks whole. The rate is fixed at 8000, while thud is listed
        // with 16000 and still loads: the two are not compared.
        ASSERT_EQ(run_shell("sox -D -t raw -r 8000 " + format + " '" + path("raw.bin") + "' '" +
                            path("sounds/" + name + ".wav") + "'"),
                  0);
    }
    // image and presence are not reset between calls, so a test that loads twice still sees the
    // bytes of the first load where the second gives none.
    const char* load(const std::string& list)
    {
        write_text("sounds/samples.txt", list);
        return load_samples(folder.c_str(), image.data(), presence.data());
    }
    // place + count must stay within the region, because the iterators are not checked.
    std::vector<uint8_t> region(uint32_t place, size_t count) const
    {
        return std::vector<uint8_t>(image.begin() + place, image.begin() + long(place + count));
    }
};

const std::string unsigned_8 = "-e unsigned-integer -b 8 -c 1";
// -L puts the low byte first, so the raw pair 34 12 is the level 0x1234.
const std::string signed_16 = "-e signed-integer -b 16 -c 1 -L";

TEST_F(samples_folder, sox_files_of_each_kind)
{
    // An odd number of 8-bit levels: the data chunk is padded to an even size.
    sox_wav("ping", {0x80, 0x81, 0x7F, 0x00, 0xFF}, unsigned_8);
    // 16-bit levels keep their high byte, its top bit flipped.
    sox_wav("thud", {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}, signed_16);
    sox_wav("steps", {0x80, 0x81, 0x83, 0x87, 0x7F, 0x7F}, unsigned_8);
    sox_wav("odd_steps", {0x81, 0x83, 0x82, 0x80, 0x60}, unsigned_8);
    // Places are hex with or without 0x, and lengths are decimal. For vadpcm the length counts
    // packed bytes, so the six levels of steps are listed as 3.
    EXPECT_STREQ(load("ping 0x100 5 pcm 8000\n"
                      "thud 200 5 raw 16000\n"
                      "steps 0X300 3 vadpcm 8000\n"
                      "odd_steps 400 2 vadpcm 8000 \n"),
                 "000000: no line of samples.txt gives this byte");
    // pcm stores the level with its top bit flipped, which makes it signed: 80 becomes 00 and 7F
    // becomes FF.
    EXPECT_EQ(region(0x100, 5), (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x80, 0x7F}));
    // raw keeps unsigned levels, so the high byte 12 of a signed 16-bit level becomes 92.
    EXPECT_EQ(region(0x200, 5), (std::vector<uint8_t>{0x92, 0x7F, 0x00, 0xFF, 0x80}));
    // vadpcm stores steps, the first one taken from 0x80. Here they are 0, 1, 2, 4, -8 and 0, with
    // the nibbles 0, 1, 2, 3, C and 0. The earlier nibble is the low one, which gives 10 32 0C.
    EXPECT_EQ(region(0x300, 3), (std::vector<uint8_t>{0x10, 0x32, 0x0C}));
    // Steps 1, 2, -1, -2, -32: nibbles 1, 2, 15, 14 and 10 (which is dropped).
    EXPECT_EQ(region(0x400, 2), (std::vector<uint8_t>{0x21, 0xEF}));
    // A failed load takes nothing of the region.
    EXPECT_EQ(std::count(presence.begin(), presence.end(), 0), long(sample_region_size));
}

TEST_F(samples_folder, a_whole_region_loads_and_marks_every_byte)
{
    std::vector<uint8_t> levels(sample_region_size);
    // i * 7 alone repeats after 256 bytes. Adding i / 256 makes neighbouring blocks differ, so
    // bytes loaded one block off would show.
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i * 7 + i / 256);
    sox_wav("everything", levels, unsigned_8);
    sox_wav("a_part", std::vector<uint8_t>(levels.begin() + 0x1000, levels.begin() + 0x1010), unsigned_8);
    // The lines for a_part and bytes cover places that everything has given already. That is
    // allowed because they repeat the same values.
    EXPECT_EQ(load("# the whole region\n\neverything 0 1048576 raw 8000\n"
                   "  a_part   1000\t16 raw 8000   \r\n"
                   "bytes FFFFE " + [&] {
                       // One byte is printed in upper and one in lower case, so both forms of hex
                       // digit are read.
                       char hex[8];
                       std::snprintf(hex, sizeof hex, "%02X%02x", levels[0xFFFFE], levels[0xFFFFF]);
                       return std::string(hex);
                   }() + "\n"
                         "ignored 0 1 raw 8000 in a later version\n"),
              nullptr);
    EXPECT_EQ(image, levels);
    EXPECT_EQ(std::count(presence.begin(), presence.end(), 1), long(sample_region_size));
}

TEST_F(samples_folder, files_that_are_no_mono_pcm)
{
    sox_wav("stereo", {0x80, 0x80, 0x81, 0x81}, "-e unsigned-integer -b 8 -c 2");
    sox_wav("alaw", {0x80, 0x81, 0x82, 0x83}, "-e a-law -b 8 -c 1");
    sox_wav("float", {0, 0, 0, 0}, "-e floating-point -b 32 -c 1");
    // SoX writes these as proper WAV files, so it is the format that is refused, and the message
    // names the WAV, not the line of the list.
    for (const char* name : {"stereo", "alaw", "float"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string(load(std::string(name) + " 0 4 raw 8000\n")),
                  std::string(name) + ".wav: not a mono 8 or 16-bit PCM WAV");
    }
    EXPECT_STREQ(load("nothing 0 4 raw 8000\n"), "nothing.wav: missing (samples.txt lists it)");
}

TEST_F(samples_folder, the_messages_of_the_list)
{
    sox_wav("ping", {0x80, 0x81, 0x83}, unsigned_8);
    // A step from 80 to 83 is 3, which is no power of two and so has no nibble. The message counts
    // levels from 0, hence level 1 for the second.
    sox_wav("jump", {0x80, 0x83}, unsigned_8);
    const struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"ping 0 3 raw\n", "samples.txt, line 1 (ping): a token is missing"},
        {"\n# x\nping 0 3 raw 8000 # a remark\n", "samples.txt, line 3 (ping): an extra token"},
        {"ping 0xG 3 raw 8000\n", "samples.txt, line 1 (ping): the place is not a hex number"},
        {"ping 0x 3 raw 8000\n", "samples.txt, line 1 (ping): the place is not a hex number"},
        {"ping 100000000 3 raw 8000\n", "samples.txt, line 1 (ping): the place is not a hex number"},
        {"ping 0 0x3 raw 8000\n", "samples.txt, line 1 (ping): the length is not a decimal number"},
        {"ping 0 3 raw -8000\n", "samples.txt, line 1 (ping): the rate is not a decimal number"},
        {"ping 0 3 adpcm 8000\n", "samples.txt, line 1 (ping): the kind is none of pcm, vadpcm and raw"},
        {"ping 0 4 raw 8000\n", "ping.wav: 3 bytes, samples.txt says 4"},
        {"jump 0 1 vadpcm 8000\n", "samples.txt, line 1 (jump): level 1: a step of 3, which no nibble gives"},
        {"bytes 10\n", "samples.txt, line 1 (bytes): a token is missing"},
        {"bytes 10 0102 03\n", "samples.txt, line 1 (bytes): an extra token"},
        {"bytes 1x 0102\n", "samples.txt, line 1 (bytes): the place is not a hex number"},
        {"bytes 10 010\n", "samples.txt, line 1 (bytes): the hex has an odd number of digits"},
        {"bytes 10 0x01\n", "samples.txt, line 1 (bytes): the hex is not a hex number"},
        {"bytes FFFFF 0102\n", "bytes FFFFF: 0FFFFF-100000 runs past the region's end"},
        {"bytes 100000 01\n", "bytes 100000: 100000-100000 runs past the region's end"},
        // PLACE + count wraps past 32 bits: still past the end.
        {"bytes FFFFFFFF 0102\n", "bytes FFFFFFFF: FFFFFFFF-100000000 runs past the region's end"},
        // The owner of a byte is the last line that gave it.
        {"ping 10 3 raw 8000\nbytes 11 8183\nbytes 12 84\n", "bytes 12 and bytes 11 differ at 000012"},
        {"bytes 12 84\nping 10 3 raw 8000\n", "ping.wav and bytes 12 differ at 000012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // In the owner case ping gives 80 81 83 at 10 to 12. bytes 11 repeats 81 83 and so becomes
        // the owner of 11 and 12, and the 84 that follows is reported against bytes 11, not
        // against ping.
        EXPECT_STREQ(load(c.list), c.message);
    }
    // load would write the list again, so the call below goes to load_samples itself.
    remove_folder(path("sounds/samples.txt"));
    EXPECT_EQ(std::string(load_samples(folder.c_str(), image.data(), nullptr)),
              folder + "/sounds/samples.txt: missing");
}

TEST(wav_reader, chunks_are_walked_as_the_file_gives_them)
{
    // Joins the chunks behind a RIFF head and then fills in the size, which is low byte first and
    // leaves out the 8 bytes of the id and the size itself.
    auto wav = [](std::vector<std::vector<uint8_t>> chunks) {
        std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        for (const auto& chunk : chunks)
            out.insert(out.end(), chunk.begin(), chunk.end());
        const size_t riff = out.size() - 8;
        for (int i = 0; i < 4; ++i)
            out[4 + size_t(i)] = uint8_t(riff >> (8 * i));
        return out;
    };
    const std::vector<uint8_t> fmt_8 = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0,
                                        0x40, 0x1F, 0, 0, 1, 0, 8, 0};
    std::vector<uint8_t> fmt_alaw = fmt_8;
    // Offset 8, just behind the chunk's id and size, is the format tag: 1 is PCM and 6 is A-law.
    fmt_alaw[8] = 6;
    const std::vector<uint8_t> data_3 = {'d', 'a', 't', 'a', 3, 0, 0, 0, 0x10, 0x20, 0x30, 0};
    // A chunk of odd size is followed by a pad byte that its size leaves out. A walk that forgot
    // it would look for fmt one byte early.
    const std::vector<uint8_t> odd_other = {'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0};
    // A data chunk whose size runs past the file.
    const std::vector<uint8_t> data_long = {'d', 'a', 't', 'a', 0xFF, 0xFF, 0, 0, 0x44, 0x55};
    const char* const past_end = "w.wav: a chunk runs past the file's end (it is cut short or damaged)";
    uint8_t* levels = nullptr;
    size_t count = 0;
    // Frees the levels of the call before, which the caller owns. parse_wav_levels must therefore
    // leave levels null or freshly allocated even when it fails, or the next call here would free
    // the same block twice.
    auto read = [&](const std::vector<uint8_t>& bytes) {
        std::free(levels);
        return parse_wav_levels(bytes.data(), bytes.size(), "w", &levels, &count);
    };
    ASSERT_EQ(read(wav({odd_other, fmt_8, data_3})), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(levels, levels + count), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
    // Good data was found already, but the walk goes on and refuses the file for a later chunk.
    EXPECT_STREQ(read(wav({fmt_8, data_3, data_long})), past_end);
    // Bytes after the RIFF chunk are not the file's chunks.
    std::vector<uint8_t> trailing = wav({fmt_8, data_3});
    // The RIFF size was set before these bytes were added, so the walk ends in front of them.
    trailing.insert(trailing.end(), data_long.begin(), data_long.end());
    ASSERT_EQ(read(trailing), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(levels, levels + count), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
    // A good fmt chunk behind a bad one does not rescue the file.
    EXPECT_STREQ(read(wav({fmt_alaw, fmt_8, data_3})), "w.wav: not a mono 8 or 16-bit PCM WAV");
    EXPECT_STREQ(read(wav({data_3})), "w.wav: not a mono 8 or 16-bit PCM WAV");
    EXPECT_STREQ(read(wav({fmt_8})), "w.wav: not a mono 8 or 16-bit PCM WAV");
    EXPECT_STREQ(read({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}), "w.wav: not a mono 8 or 16-bit PCM WAV");
    // A size of 5 claims 13 bytes where the file has 12; 4 would fit.
    EXPECT_STREQ(read({'R', 'I', 'F', 'F', 5, 0, 0, 0, 'W', 'A', 'V', 'E'}), past_end);
    std::free(levels);
}

// A WAV that SoX wrote, its sizes damaged by a byte or the file cut short:
// refused with the file named; a changed sample byte has no checksum to find.
TEST_F(samples_folder, damaged_sizes_are_refused)
{
    // Seven levels, an odd number, so that the file ends in a pad byte that can be cut.
    sox_wav("whole", {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86}, unsigned_8);
    const std::vector<uint8_t> whole = read_file(path("sounds/whole.wav"));
    // Chunks start at 12, behind RIFF, the size and WAVE. Two size bytes are enough for a file
    // this small, and an odd size adds its pad byte.
    size_t data = 12;
    while (data + 8 <= whole.size() && std::memcmp(&whole[data], "data", 4) != 0)
        data += 8 + (whole[data + 4] | whole[data + 5] << 8) + (whole[data + 4] & 1);
    ASSERT_LT(data + 8, whole.size()) << "no data chunk";
    ASSERT_EQ(whole[data + 4], 7);
    // Shows that the undamaged file is accepted: the seven bytes are taken and the load stops only
    // at byte 7, which no line gives.
    ASSERT_EQ(std::string(load("whole 0 7 raw 8000\n")), "000007: no line of samples.txt gives this byte");

    const struct {
        const char* what;
        size_t at;     // the byte changed, or the size cut to
        // A flip adds to the size only where the bits were clear, so another length for the file
        // means checking these values again.
        uint8_t flip;  // 0: cut the file there
    } cases[] = {
        {"the RIFF size one more", 4, 0x01},
        {"the RIFF size 256 more", 5, 0x01},
        {"the RIFF size cut below its chunks", 4, 0x08},
        {"the data size 256 more", data + 5, 0x01},
        {"the data size two more", data + 4, 0x0E}, // 7 -> 9
        {"the pad byte cut", whole.size() - 1, 0},
        {"a sample cut", whole.size() - 3, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = whole;
        if (c.flip)
            bytes[c.at] ^= c.flip;
        else
            bytes.resize(c.at);
        ::write_file(path("sounds/damaged.wav"), bytes);
        EXPECT_EQ(std::string(load("damaged 0 7 raw 8000\n")),
                  "damaged.wav: a chunk runs past the file's end (it is cut short or damaged)")
            << c.what;
    }
    std::vector<uint8_t> sample = whole;
    // Behind the 8 bytes of the chunk's head, index 3 is the level 83, which becomes 93.
    sample[data + 8 + 3] ^= 0x10;
    ::write_file(path("sounds/damaged.wav"), sample);
    EXPECT_EQ(std::string(load("damaged 0 7 raw 8000\n")), "000007: no line of samples.txt gives this byte");
    EXPECT_EQ(region(3, 1), std::vector<uint8_t>{0x93});
}

} // namespace
