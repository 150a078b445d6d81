// The sound queue's decisions, the pacing schedule, the controller
// mappings' platform filter and the message boxes' line breaks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/message_box.h"
#include "runtime/src/host/sound_output.h"
#include "runtime/src/host/start_up_steps.h"
#include "runtime/src/video/renderer.h"

namespace {

// Pieces handed to record_piece, in call order. The list outlives a test, so a test clears it
// before its first call.
std::vector<std::vector<int16_t>> queued_pieces;

// The size is in bytes, two to a value: 3780 bytes become 1890 values. They are copied, so later
// checks do not depend on the caller's buffer.
void record_piece(const void* bytes, uint32_t size)
{
    const int16_t* values = static_cast<const int16_t*>(bytes);
    queued_pieces.emplace_back(values, values + size / 2);
}

// Makes a repeating ramp from -27000 to 27000 in steps of 9000. The subtraction wraps in uint32_t
// and the cast brings it back into range: i = 0 gives -27000.
std::vector<int16_t> frame_samples(uint32_t count)
{
    std::vector<int16_t> samples(count);
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = int16_t((i % 7) * 9000 - 27000);
    return samples;
}

// 1890 values are 3780 bytes, under the limit of a silence block, so both blocks are as long as
// the frame: 2 * 3780 + 3780 = 11340 bytes. Volume 5 leaves samples unchanged, so the third piece
// can be compared directly.
TEST(frame_sound, an_empty_queue_gets_two_blocks_of_silence_first)
{
    std::vector<int16_t> samples = frame_samples(1890);
    queued_pieces.clear();
    EXPECT_EQ(queue_sound_samples(samples.data(), 1890, 0, 5, record_piece), 2u * 3780 + 3780);
    ASSERT_EQ(queued_pieces.size(), 3u);
    EXPECT_EQ(queued_pieces[0], std::vector<int16_t>(1890, 0));
    EXPECT_EQ(queued_pieces[1], std::vector<int16_t>(1890, 0));
    EXPECT_EQ(queued_pieces[2], samples);

    // A longer frame: the silence blocks are 4096 bytes at most.
    std::vector<int16_t> longer = frame_samples(3000);
    queued_pieces.clear();
    queue_sound_samples(longer.data(), 3000, 0, 5, record_piece);
    ASSERT_EQ(queued_pieces.size(), 3u);
    EXPECT_EQ(queued_pieces[0].size(), 2048u);
    EXPECT_EQ(queued_pieces[1].size(), 2048u);
}

// With a frame of 3780 bytes, 22680 bytes waiting still let it in. At 22681 it is turned away
// whole: the return is 0 and the callback is not called.
TEST(frame_sound, a_backlog_of_six_frames_is_the_most_that_still_takes_a_frame)
{
    std::vector<int16_t> samples = frame_samples(1890);
    queued_pieces.clear();
    EXPECT_EQ(queue_sound_samples(samples.data(), 1890, 6 * 3780, 5, record_piece), 3780u);
    ASSERT_EQ(queued_pieces.size(), 1u);
    EXPECT_EQ(queued_pieces[0], samples);
    queued_pieces.clear();
    EXPECT_EQ(queue_sound_samples(samples.data(), 1890, 6 * 3780 + 1, 5, record_piece), 0u);
    EXPECT_TRUE(queued_pieces.empty());
    // A frame of no samples puts nothing, not even the silence that an empty queue otherwise gets
    // first.
    EXPECT_EQ(queue_sound_samples(samples.data(), 0, 0, 5, record_piece), 0u);
    EXPECT_TRUE(queued_pieces.empty());
}

// A sample becomes sample * volume / 5, cut towards zero and clamped to 16 bits. At volume 4,
// 32767 gives 26213.6 and so 26213; at volume 10, 20000 would be 40000 and stops at 32767.
TEST(frame_sound, the_volume_scales_towards_zero_and_clamps)
{
    const std::vector<int16_t> samples = {0, 1, -1, 7, -7, 20000, -20000, 32767, -32768};
    struct volume_case {
        int volume;
        std::vector<int16_t> expected;
    };
    const volume_case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 1, -1, 4000, -4000, 6553, -6553}},
        {4, {0, 0, 0, 5, -5, 16000, -16000, 26213, -26214}},
        {10, {0, 2, -2, 14, -14, 32767, -32768, 32767, -32768}},
    };
    for (const volume_case& c : cases) {
        queued_pieces.clear();
        // The 100 bytes said to be waiting keep the leading silence away, so the scaled frame is
        // the one piece, even at volume 0.
        queue_sound_samples(samples.data(), uint32_t(samples.size()), 100, c.volume, record_piece);
        ASSERT_EQ(queued_pieces.size(), 1u) << c.volume;
        EXPECT_EQ(queued_pieces[0], c.expected) << c.volume;
    }
    // At most 8192 values are scaled and put.
    std::vector<int16_t> many = frame_samples(9000);
    queued_pieces.clear();
    EXPECT_EQ(queue_sound_samples(many.data(), 9000, 100, 3, record_piece), 8192u * 2);
}

// A previous deadline of 0 means there is no schedule yet. Up to 4000 ticks late, the deadline
// still moves on by one period, 10000 to 11000, and may lie in the past, so lost time can be made
// up. One tick later it is counted from now: 14001 + 1000.
TEST(pacing, late_frames_are_made_up_only_up_to_four_periods)
{
    const uint64_t period = 1000;
    EXPECT_EQ(next_pace_deadline(0, 5000, period), 6000u);         // the first paced frame
    EXPECT_EQ(next_pace_deadline(10000, 9500, period), 11000u);    // on time
    EXPECT_EQ(next_pace_deadline(10000, 14000, period), 11000u);   // four periods behind: caught up
    EXPECT_EQ(next_pace_deadline(10000, 14001, period), 15001u);   // more: the schedule restarts
    // The period is 16.896 ms. Multiplying before dividing keeps the fraction: 1000000000 ticks a
    // second give 16896000.
    EXPECT_EQ(frame_period_ticks(), SDL_GetPerformanceFrequency() * 101376 / 6000000);
}

// The wait is 6000 / 60 = 100 ticks since the last present. A last of 0 stands for no present at
// all, so tick 5 is due although 100 ticks have not passed.
TEST(pacing, a_fast_run_presents_once_a_sixtieth_of_a_second_and_at_its_last_frame)
{
    const uint64_t frequency = 6000; // 100 ticks a sixtieth
    struct present_case {
        uint64_t now, last;
        bool last_frame, due;
    };
    const present_case cases[] = {
        {5, 0, false, true},        // nothing presented yet
        {1099, 1000, false, false}, // a tick short of the sixtieth
        {1100, 1000, false, true},  // the sixtieth has passed
        {5000, 1000, false, true},  // long after
        {1001, 1000, true, true},   // the script's last frame, however soon
    };
    for (const present_case& c : cases)
        EXPECT_EQ(fast_present_due(c.now, c.last, frequency, c.last_frame), c.due) << c.now << " " << c.last;
}

TEST(frame_hashes, a_repeated_picture_takes_its_hash_again_and_a_changed_one_is_hashed)
{
    std::vector<uint32_t> a(frame_pixel_count, 0), b(frame_pixel_count, 0);
    for (int i = 0; i < frame_pixel_count; i += 7)
        a[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
    b = a;
    b[frame_pixel_count - 1] ^= 1; // the last byte of the last pixel
    const uint64_t hash_a = picture_hash(a.data()), hash_b = picture_hash(b.data());
    // With equal hashes the loop below could not tell a reused hash from a fresh one.
    ASSERT_NE(hash_a, hash_b);
    // A, A, B, A: the repeat reuses, the change in the last byte is seen, and
    // the way back is hashed again.
    for (const std::vector<uint32_t>* frame : {&a, &a, &b, &a, &b, &b}) {
        frame_hash_values values = compute_frame_hashes(false, true, false, frame->data());
        EXPECT_EQ(values.picture, frame == &a ? hash_a : hash_b);
        EXPECT_EQ(values.board, 0u);
        EXPECT_EQ(values.sound_output, 0u);
    }
}

TEST(gamepad_mappings, lines_for_another_platform_are_left_out)
{
    struct line_case {
        const char* line;
        bool kept;
    };
    const line_case cases[] = {
        {"0300,Pad,a:b0,platform:Linux,", true},
        {"0300,Pad,a:b0,platform:Windows,", false},
        {"0300,Pad,a:b0,platform:Linux", false},  // the name must be followed by ','
        {"0300,Pad,a:b0,platform:Linuxes,", false},
        {"0300,Pad,a:b0,", true},                // no platform: for every platform
    };
    for (const line_case& c : cases)
        EXPECT_EQ(mapping_line_for_platform(c.line, "Linux"), c.kept) << c.line;
}

// The size given to wrap_message_text counts the terminator. The '#' filling shows up in the
// comparison if the text is not ended where it stops.
std::string wrapped(const char* text, int width, size_t size = 4096)
{
    std::vector<char> out(size, '#');
    wrap_message_text(text, width, out.data(), size);
    return out.data();
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// A space wins over a later slash: at width 12 the path line breaks after "see", though "see
// /usr/" would fit. Without a space the line ends just after its last slash or backslash, and with
// neither it is cut at the width.
TEST(message_box_text, lines_break_at_the_last_space_that_fits)
{
    struct wrap_case {
        const char* text;
        int width;
        const char* expected;
    };
    const wrap_case cases[] = {
        {"short enough", 12, "short enough"},
        {"one two three", 7, "one two\nthree"},
        {"one two three", 8, "one two\nthree"},  // a space right after the limit still breaks there
        {"one two   three", 7, "one two\nthree"}, // the spaces at a break go
        {"one\n\ntwo three", 5, "one\n\ntwo\nthree"}, // breaks of the text stay
        {"see /usr/share/games/dustmoor/x.zip", 12, "see\n/usr/share/\ngames/\ndustmoor/\nx.zip"},
        {"C:\\Games\\dustmoor.zip", 10, "C:\\Games\\\ndustmoor.z\nip"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},   // no place to break: cut at the width
        {"", 10, ""},
    };
    for (const wrap_case& c : cases)
        EXPECT_EQ(wrapped(c.text, c.width), c.expected) << c.text << " at " << c.width;
}

std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while ((start = text.find_first_not_of(" \n", start)) != std::string::npos) {
        // For the last word end is npos: substr stops at the end of the text, and the next search
        // from npos ends the loop.
        size_t end = text.find_first_of(" \n", start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

TEST(message_box_text, a_long_message_keeps_its_words_in_full_lines_of_at_most_70)
{
    const std::string text =
        "The game takes its graphics and sounds from the arcade ROM set (dustmoor.zip or .7z: MAME's set, 4 "
        "Players ver MXC), and there is none beside it; the window that asks for one does not open (no font.bmp "
        "beside the game, or no window).\n\nno dustmoor.zip, dustmoor.7z or folder rom in /home/someone/games/";
    std::string out = wrapped(text.c_str(), message_box_line_length);
    EXPECT_EQ(words_of(out), words_of(text));
    std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[4], ""); // the text's empty line stays
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_LE(lines[k].size(), 70u) << lines[k];
        EXPECT_TRUE(lines[k].empty() || (lines[k].front() != ' ' && lines[k].back() != ' ')) << lines[k];
        // A line the wrapping ended could not have taken the next word.
        if (k + 1 < lines.size() && k != 3 && k != 4) {
            EXPECT_GT(lines[k].size() + 1 + words_of(lines[k + 1])[0].size(), 70u) << lines[k];
        }
    }
}

TEST(message_box_text, a_text_longer_than_the_buffer_is_cut_and_ended)
{
    // A size of 6 leaves 5 characters and the terminator. With 9 the cut falls right after the
    // second line feed, which stays.
    EXPECT_EQ(wrapped("one two three", 7, 6), "one t");
    EXPECT_EQ(wrapped("one two three", 3, 9), "one\ntwo\n");
    EXPECT_EQ(wrapped(nullptr, 70, 4), "");
}

} // namespace
