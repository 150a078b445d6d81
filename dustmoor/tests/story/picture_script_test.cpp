// The picture-script player: its delay, and the entries' end, jump, sound,
// routine, event bits and reversed direction; the black-out and white-out
// entries that end a script.
#include "dustmoor/flow/story.h"
#include "dustmoor/stages/tile_animations.h"
#include "dustmoor/tests/story/story_test_support.h"

namespace {

constexpr uint32_t cases = 0x0B5000; // case i's entries at cases + 0x40 i
constexpr uint32_t record = picture_script_record;

// One entry and what a single run must make of it. The first word holds control bits and event
// bits in its high byte and the delay in its low byte. A sound, a routine address or a jump offset
// may follow, and the picture offset comes last.
struct entry_case {
    const char* name;
    std::vector<uint16_t> entries; // at the case's address
    uint8_t flags;                 // the record's flags byte
    uint8_t delay;                 // the record's delay afterwards
    // -1 is free to serve as a mark because entries are made of words and their addresses are
    // even; -2 is a real distance, used by the reversed case.
    int32_t next;                  // the next entry, from the case's address (-1: the first entry kept)
    bool next_from_base;           // `next` counts from the script's base instead
    int picture;                   // the picture drawn (-1: none)
    uint8_t sound;                 // 0: none queued
    uint8_t events;
};

const std::vector<entry_case>& entry_cases()
{
    // Picture offsets are 0x20 apart, so 0x0020 is picture 1. The jump case adds up the events of
    // both entries it passes: 1 from 0x4100 and 2 from 0x0202 give 0x03. The routine case is 8
    // bytes long, as its address takes two words.
    static const std::vector<entry_case> table = {
        {"plain", {0x0305, 0x0020}, 0, 5, 4, false, 1, 0, 0x03},
        {"sound", {0x2007, 0x0031, 0x0000}, 0, 7, 6, false, 0, 0x31, 0},
        // A jump to base + 0x200, where the entry with picture 2 stands.
        {"jump", {0x4100, 0x0200}, 0, 2, 0x204, true, 2, 0, 0x03},
        {"unknown routine", {0x1004, 0x0012, 0x3456, 0x0000}, 0, 4, 8, false, 0, 0, 0},
        {"end", {0x8800, 0x0020}, 0, 0, -1, false, -1, 0, 0x08},
        {"reversed", {0x0003, 0x0020}, 0x10, 3, -2, false, 1, 0, 0},
        // A jump to itself: taken as the script's end.
        {"endless jumps", {0x4000, 0x0300}, 0, 0, -1, false, -1, 0, 0},
    };
    return table;
}

struct picture_script_test : story_test {
    void SetUp() override
    {
        story_test::SetUp();
        const auto& table = entry_cases();
        for (size_t i = 0; i < table.size(); ++i)
            for (size_t k = 0; k < table[i].entries.size(); ++k)
                put_word(program, cases + 0x40 * uint32_t(i) + 2 * uint32_t(k), table[i].entries[k]);
        // The target of the "jump" case: delay 2, events 2, picture 2. It is 4 bytes long, hence
        // the expected 0x204.
        put_word(program, story_picture_base + 0x200, 0x0202);
        put_word(program, story_picture_base + 0x202, 0x0040);
        // This entry jumps to its own offset, 0x300, so following it never reaches a picture.
        put_word(program, story_picture_base + 0x300, 0x4000);
        put_word(program, story_picture_base + 0x302, 0x0300);
        // A black-out and a white-out entry, each followed by a further entry.
        put_bytes(program, 0x0B5400, {0x10, 0x09, 0x00, 0x05, 0xC2, 0x1C, 0x00, 0x20, 0x00, 0x04, 0x00, 0x40});
        // Both scripts read as delay 9, a routine address and picture 1, then a plain entry with
        // delay 4 and picture 2. The second entry is there to show whether the script goes on.
        put_bytes(program, 0x0B5440, {0x10, 0x09, 0x00, 0x05, 0xC2, 0x48, 0x00, 0x20, 0x00, 0x04, 0x00, 0x40});
    }
    // The record due to read `entry` at the next frame.
    void point_record_at(uint32_t entry, uint8_t flags)
    {
        write_work_byte(record, flags);
        // A delay of 1 runs out at the next call, which then reads the entry. 0 would mean a
        // finished script.
        write_work_byte(record + 1, 1);
        write_work_long(record + 2, story_picture_base);
        write_work_long(record + 6, entry);
    }
    bool picture_drawn(uint32_t k) { return bus_read_byte(story_picture_cell(k) + 1) == 0x40 + k; }
};

} // namespace

TEST_F(picture_script_test, each_kind_of_entry)
{
    const auto& table = entry_cases();
    for (size_t i = 0; i < table.size(); ++i) {
        const entry_case& c = table[i];
        SCOPED_TRACE(c.name);
        // Started afresh for each case, since a picture left from the case before would fail the
        // checks for pictures not drawn.
        start();
        uint32_t entry = cases + 0x40 * uint32_t(i);
        point_record_at(entry, c.flags);
        run_picture_script();
        EXPECT_EQ(byte(record + 1), c.delay);
        uint32_t from = c.next_from_base ? story_picture_base : entry;
        uint32_t expected_next = c.next == -1 ? entry : from + uint32_t(c.next);
        EXPECT_EQ(read_work_long(record + 6), expected_next);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(picture_drawn(k), c.picture == int(k)) << "picture " << k;
        std::vector<uint8_t> queued = sounds();
        EXPECT_EQ(queued, c.sound ? std::vector<uint8_t>{c.sound} : std::vector<uint8_t>{});
        EXPECT_EQ(byte(picture_event_bits), c.events);
        // The routine bit with an address the player does not know must be stepped over without
        // touching these registers; this entry's delay, picture and length still count.
        EXPECT_EQ(priority(0x5C0714), 0) << "no colour-base routine ran";
    }
}

// Follows one whole script: picture 0 for four frames, picture 1 for three, picture 2 for two,
// then the end.
TEST_F(picture_script_test, the_delay_counts_frames_and_a_finished_script_stays_finished)
{
    start();
    step_picture_script(0x06FC9C);
    EXPECT_TRUE(picture_drawn(0));
    EXPECT_EQ(sounds(), std::vector<uint8_t>{story_script_sound});
    EXPECT_EQ(byte(record + 1), 4);
    for (int f = 0; f < 3; ++f)
        run_picture_script();
    EXPECT_FALSE(picture_drawn(1)) << "three frames of the four";
    // The events and both registers are preset to other values than the entry leaves, so the
    // checks below show real writes.
    write_work_byte(picture_event_bits, 0x0F);
    bus_write_byte(0x5C0713, 0x0C);
    bus_write_byte(0x5C0715, 0x36);
    run_picture_script();
    EXPECT_TRUE(picture_drawn(1));
    EXPECT_EQ(priority(0x5C0712), 0x04) << "the entry's routine: the normal colour bases";
    EXPECT_EQ(priority(0x5C0714), 0x25);
    EXPECT_EQ(byte(picture_event_bits), 0) << "cleared at every call";
    // 14 bytes past the start: 6 for the entry with a sound and 8 for the entry with a routine.
    EXPECT_EQ(read_work_long(record + 6), 0x06FCAAu);
    for (int f = 0; f < 3; ++f)
        run_picture_script();
    EXPECT_TRUE(picture_drawn(2)) << "through the jump";
    run_picture_script();
    run_picture_script();
    EXPECT_EQ(byte(record + 1), 0) << "the end entry";
    // With the delay at 0 the record is at rest, so one more call must change neither the delay
    // nor the pointer.
    uint32_t next = read_work_long(record + 6);
    run_picture_script();
    EXPECT_EQ(byte(record + 1), 0);
    EXPECT_EQ(read_work_long(record + 6), next);
}

TEST_F(picture_script_test, black_out_and_white_out_entries_end_the_script)
{
    struct {
        uint32_t entry;
        uint16_t colour;
    } outs[] = {{0x0B5400, 0x0000}, {0x0B5440, 0x7FFF}};
    for (const auto& out : outs) {
        SCOPED_TRACE(out.entry);
        start();
        // Fills the range to be blanked with a colour that is neither black nor white; its first
        // and last words are checked below.
        for (uint32_t a = 0x140C00; a < 0x141000; a += 2)
            bus_write_word(a, 0x1234, lane_both);
        point_record_at(out.entry, 0);
        run_picture_script();
        EXPECT_TRUE(picture_drawn(1)) << "the entry's picture is still drawn";
        EXPECT_EQ(byte(record + 1), 0) << "its delay went past the record";
        // The pointer does not advance either: these entries leave the record as an end entry
        // does, with the delay 0 and the address kept.
        EXPECT_EQ(read_work_long(record + 6), out.entry);
        EXPECT_EQ(priority(0x5C0712), 0x0C);
        EXPECT_EQ(priority(0x5C0714), 0x36);
        EXPECT_EQ(bus_read_word(0x140C00, lane_both), out.colour);
        EXPECT_EQ(bus_read_word(0x140FFE, lane_both), out.colour);
        EXPECT_EQ(bus_read_word(0x1409FE, lane_both), 0) << "the banks below stay";
        run_picture_script();
        EXPECT_FALSE(picture_drawn(2)) << "the script ended with that entry";
    }
}
