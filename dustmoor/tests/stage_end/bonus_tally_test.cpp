// The bonus tally: darkening, the headings, the blinking hit lines with the
// every-target line, the payment lines (every target counts double) and the
// payments one tick at a time, then the hand-back to the stage-end step.
#include "dustmoor/flow/stage_end.h"
#include "dustmoor/tests/stage_end/stage_end_support.h"

#include <array>
#include <map>
#include <string>

#include "dustmoor/flow/text_printing.h"
#include "runtime/src/board.h"

namespace {

constexpr uint32_t heading_tile(uint32_t k) { return 0x600400 + 8 * k; }
// The four hit lines end at 0x600B00 and the payment lines go on from 0x600C00, so neither block
// overwrites the other.
constexpr uint32_t hit_line_tile(uint32_t n) { return 0x600800 + 0x100 * n; }
constexpr uint32_t payment_heading_tile = 0x600480;
constexpr uint32_t payment_line_tile(uint32_t n) { return 0x600C00 + 0x100 * n; }

// A font text with size: tile address, colour, size 0 (tall), characters.
std::vector<uint8_t> sized_text(uint32_t tile, uint8_t colour, const std::string& characters)
{
    // An empty record supplies the address and colour, and the size byte must follow before the
    // characters. The closing '?' is not added here; callers put it in the string.
    std::vector<uint8_t> bytes = font_record(tile, colour, "");
    bytes.push_back(0);
    for (char c : characters)
        bytes.push_back(uint8_t(c));
    return bytes;
}

// The tall glyphs follow the character codes from '0' on: 'A' is 0x41 and gives 0x11.
uint8_t tall(char c) { return uint8_t(c - 0x30); }

// The tally keeps its sub-state in flow_countdown_low: 0 darkens, 1 waits with the headings, 2
// blinks the hits, 3 prints the payment lines in one frame, 4 pays and 5 waits before the
// hand-back. Tests walk through these in order or write the byte to enter at a later one.
struct bonus_tally_test : stage_end_test {
    void SetUp() override
    {
        stage_end_test::SetUp();
        const uint32_t headings[5] = {0x006BFC, 0x006C0C, 0x006C16, 0x006C20, 0x006C2A};
        for (uint32_t k = 0; k < 5; ++k)
            put_bytes(program, headings[k], sized_text(heading_tile(k), 0, std::string(1, char('A' + k)) + "?"));
        for (uint32_t n = 0; n < 4; ++n) {
            // Hit line n in colour n + 1; the every-target line at the same place.
            put_bytes(program, 0x006DDC + 14 * n, sized_text(hit_line_tile(n), uint8_t(n + 1), "H?"));
            // Four hit records of 14 bytes end where these begin: 0x006DDC + 56 is 0x006E14.
            put_bytes(program, 0x006E14 + 14 * n, sized_text(hit_line_tile(n), uint8_t(n + 1), "E?"));
            put_bytes(program, 0x006FAE + 8 * n, sized_text(payment_line_tile(n), 2, "L?"));
        }
        put_bytes(program, 0x006F9E, sized_text(payment_heading_tile, 2, "P?"));
    }
    void start_tally(uint8_t joined, std::array<uint8_t, 4> hits)
    {
        start_game();
        write_work_byte(joined_players, joined);
        for (uint32_t n = 0; n < 4; ++n)
            write_work_byte(bonus_hits + n, hits[n]);
        write_work_byte(sequence_step, 3);
        for (uint32_t n = 0; n < 4; ++n) {
            // 16 cells reach past the digits, which start 16 bytes into a hit line, so unprinted
            // digits show as 0x77.
            fill_cells(hit_line_tile(n), 16, 0x77, 0x77);
            fill_cells(payment_line_tile(n), 16, 0x77, 0x77);
        }
    }
    // Frames of the tally until its sub-state leaves `state`.
    int frames_in_state(uint8_t state, int limit = 2000)
    {
        int frames = 0;
        // The call that leaves the state is counted too. A tally already in another state gives 0
        // and a stuck one gives the limit, so comparing the count also checks the order of the
        // sub-states.
        while (read_work_byte(flow_countdown_low) == state && frames < limit) {
            run_bonus_tally();
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(bonus_tally_test, darkens_shows_the_hits_blinking_and_hands_back)
{
    start_tally(0x05, {12, 7, 50, 0});
    write_work_byte(port_1c0300_shadow, 0x05);
    // Seven levels of four frames and the frame that leaves make 29; the low nibble 5 must come
    // through unchanged.
    EXPECT_EQ(frames_in_state(0), 29) << "one level every 4 frames up to level 7";
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x75);
    EXPECT_EQ(board.shadow_level, 7);

    EXPECT_EQ(frames_in_state(1), 8);
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(code_at(heading_tile(k)), tall(char('A' + k)));

    // The first frame of the hits: players 1 and 3 are joined.
    run_bonus_tally();
    EXPECT_EQ(code_at(hit_line_tile(0)), tall('H'));
    EXPECT_EQ(attribute_at(hit_line_tile(0)), 0x21) << "colour 1";
    EXPECT_EQ(code_at(hit_line_tile(0) + 16), 1) << "big digits in the line's colour";
    EXPECT_EQ(attribute_at(hit_line_tile(0) + 16), 0x21);
    // Big digits are two cells wide, so the 2 of "12" stands four bytes after the 1.
    EXPECT_EQ(code_at(hit_line_tile(0) + 20), 2);
    EXPECT_EQ(code_at(hit_line_tile(2)), tall('E')) << "every target";
    EXPECT_EQ(code_at(hit_line_tile(2) + 16), 0x77) << "no digits";
    EXPECT_EQ(code_at(hit_line_tile(1)), 0x77) << "player 2 is not joined";

    // The lines are off while the countdown's low nibble is below 4.
    std::vector<int> off;
    for (int frame = 2; frame <= 32; ++frame) {
        run_bonus_tally();
        if (code_at(hit_line_tile(0)) == blank_tile)
            off.push_back(frame);
    }
    // The countdown stands at 160 minus the frame number: frame 13 leaves 147, or 0x93, and frame
    // 16 leaves 0x90, all with a low nibble below 4. Frame 17 has 0x8F, so the lines come back.
    EXPECT_EQ(off, (std::vector<int>{13, 14, 15, 16, 29, 30, 31, 32}));
    EXPECT_EQ(code_at(hit_line_tile(2)), blank_tile) << "the hit line's place is erased";
    EXPECT_EQ(frames_in_state(2), 160 - 32) << "160 frames in all";

    run_bonus_tally();
    EXPECT_EQ(read_work_byte(flow_countdown_low), 4);
    EXPECT_EQ(code_at(payment_heading_tile), tall('P'));
    // Player 1: 3,600 where the line ended.
    uint32_t number = payment_line_tile(0) + 2;
    // Each hit is worth three payments of 100: 12 hits make 36 payments and 3,600. Digits take two
    // cells but the comma one, so the 6 follows the comma by two bytes.
    EXPECT_EQ(code_at(payment_line_tile(0)), tall('L'));
    EXPECT_EQ(code_at(number), 3);
    EXPECT_EQ(attribute_at(number), 0x61) << "colour 3";
    EXPECT_EQ(code_at(number + 4), 47) << "the comma";
    EXPECT_EQ(code_at(number + 6), 6);
    EXPECT_EQ(code_at(number + 10), 0);
    // Player 3: every target counts as 100 hits, 30,000.
    number = payment_line_tile(2) + 2;
    EXPECT_EQ(read_work_byte(bonus_hits + 2), 100);
    EXPECT_EQ(code_at(number), 3);
    EXPECT_EQ(code_at(number + 4), 0);
    EXPECT_EQ(code_at(number + 8), 47);
    EXPECT_EQ(code_at(payment_line_tile(1)), 0x77) << "player 2 gets no line";
    EXPECT_EQ(read_work_word(bonus_payments + 0), 36);
    EXPECT_EQ(read_work_word(bonus_payments + 2), 0);
    // 300 does not fit in a byte, so the counts lie two bytes apart.
    EXPECT_EQ(read_work_word(bonus_payments + 4), 300) << "a word";

    for (int frame = 0; frame < 1000 && read_work_byte(flow_countdown_low) == 4; ++frame) {
        run_bonus_tally();
        // Emptied on each frame, so that 336 payment words do not pile up in the queue.
        take_queued_jobs();
    }
    EXPECT_EQ(frames_in_state(5), 16);
    EXPECT_EQ(read_work_byte(flow_substep), 1) << "handed back to the stage-end step";
    EXPECT_EQ(read_work_byte(sequence_step), 0);
    EXPECT_EQ(read_work_byte(flow_countdown_low), 0);
}

// A row's ticks are the largest payment count among its joined players, as all of them are paid on
// the same tick; the sounds are half of that.
struct payment_case {
    uint8_t joined;
    std::array<uint8_t, 4> hits;
    std::map<uint16_t, int> jobs; // job word: times queued
    int ticks;
    int sounds;
};

const payment_case payment_cases[] = {
    {0x05, {12, 7, 50, 0}, {{0x0412, 36}, {0x0442, 300}}, 300, 150},
    // A player with no hits is paid nothing; the other one tick at a time.
    {0x03, {0, 2, 0, 0}, {{0x0422, 6}}, 6, 3},
    // Nobody is due: one tick with its sound, then the end.
    {0x01, {0, 0, 0, 0}, {}, 1, 1},
};

TEST_F(bonus_tally_test, payments_go_one_a_tick_with_a_sound_every_second_tick)
{
    for (const payment_case& c : payment_cases) {
        SCOPED_TRACE(testing::Message() << "players " << int(c.joined));
        start_tally(c.joined, c.hits);
        // Enters at the payment lines, so one call turns the hits into payment counts without the
        // darkening and the blinking.
        write_work_byte(flow_countdown_low, 3);
        run_bonus_tally();
        // Drops what was queued up to here, so that only the sounds of the payment frames are
        // counted.
        take_queued_sounds();
        std::map<uint16_t, int> jobs;
        int sounds = 0, ticks = 0, frames = 0;
        int first_tick = 0;
        while (read_work_byte(flow_countdown_low) == 4 && frames < 1000) {
            uint8_t tick_count = read_work_byte(countdown_frames);
            run_bonus_tally();
            ++frames;
            for (uint16_t word : take_queued_jobs())
                ++jobs[word];
            // Only a change of the byte is looked at, not its value, so the count of 300 ticks is
            // not cut short by a byte's range.
            if (read_work_byte(countdown_frames) != tick_count) {
                ++ticks;
                if (first_tick == 0)
                    first_tick = frames;
            }
            for (uint8_t code : take_queued_sounds())
                sounds += code == 0x25;
        }
        EXPECT_EQ(jobs, c.jobs);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(first_tick, 32);
        // For 300 ticks this is 32 + 2 * 299 = 630 frames, well inside the loop's limit of 1000.
        EXPECT_EQ(frames, 32 + 2 * (c.ticks - 1)) << "a tick every second frame";
        // Already loaded for the closing wait, the 16 frames that the first test counts in
        // sub-state 5.
        EXPECT_EQ(read_work_byte(flow_countdown), 16);
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(read_work_word(bonus_payments + 2 * n), 0);
    }
}

TEST_F(bonus_tally_test, two_players_paid_queue_two_words_a_tick)
{
    start_tally(0x09, {1, 0, 0, 1});
    // Enters the payments directly with one frame left, so the first call is a tick. The counts
    // are written by hand and the hits play no part.
    write_work_byte(flow_countdown_low, 4);
    write_work_byte(flow_countdown, 1);
    write_work_word(bonus_payments + 0, 2);
    write_work_word(bonus_payments + 6, 2);
    run_bonus_tally();
    EXPECT_EQ(take_queued_jobs(), (std::vector<uint16_t>{0x0412, 0x0482}));
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0x25});
    // Two calls bring the second tick, which pays both players' last payment and so moves on to
    // sub-state 5.
    run_bonus_tally();
    run_bonus_tally();
    EXPECT_EQ(take_queued_jobs(), (std::vector<uint16_t>{0x0412, 0x0482}));
    EXPECT_TRUE(take_queued_sounds().empty()) << "every second tick";
    EXPECT_EQ(read_work_byte(flow_countdown_low), 5);
}
