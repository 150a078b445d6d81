// The background records' hooks of the wide picture against the board's own
// routines on the synthetic stage: with margins 0 they do what the routines
// do; with margins they keep, draw and start records in the wider view.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/background_records.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "extended/stage_hooks.h"
#include "extended/wide_picture.h"
#include "runtime/src/board.h"

namespace {

constexpr uint32_t spawn_list = 0x0B7100;
// A spawn entry names its list by a 16-bit offset from 0x068996, so this list is written there as
// 0x200 and the next one as 0x210.
constexpr uint32_t single_list = 0x068996 + 0x200; // one record at offset 0
constexpr uint32_t left_list = 0x068996 + 0x210;   // one record at x offset -4
constexpr uint32_t script = 0x068BE4;              // metatile 5 for 3 frames, then the end

uint32_t record_at(uint32_t k) { return background_records_1061d8 + 12 * k; }

struct wide_hooks_test : stage_test {
    void SetUp() override
    {
        stage_test::SetUp();
        put_bytes(program, single_list, {0, 0, 0, 0, 0, 0, 0, 0});
        // The second word, 0xFFFC, is the x offset -4 as a signed 16-bit number.
        put_bytes(program, left_list, {0, 0, 0xFF, 0xFC, 0, 0, 0, 0});
        put_bytes(program, script, {0x00, 3, 0x00, 0x05, 0x80, 0});
        start();
        write_work_byte(stage_number, 0);
        init_stage_scroll();
        write_work_long(speed_a_x, 0);
        write_work_long(speed_a_y, 0);
        // The margins are global state, so they go back to 0 here and a test sets only the ones it
        // needs.
        wide_state = {};
    }
    // A record of layer 1 at x, with the test script.
    static void put_record(uint32_t record, uint16_t x)
    {
        // Tests reuse the same record, so its 12 bytes are cleared first. Otherwise the tile
        // offset at 6 and other leftovers of an earlier step would carry over.
        for (uint32_t b = 0; b < 12; ++b)
            write_work_byte(record + b, 0);
        write_work_byte(record, 1);
        write_work_word(record + 2, x);
        write_work_word(record + 4, 100);
        write_work_long(record + 8, script);
    }
    static std::vector<uint8_t> tile_ram_and_record(uint32_t record)
    {
        // The 0x4000 bytes hold both lanes of tile RAM, the lower one 0x2000 after the upper. With
        // the record appended, one comparison catches a difference in drawing as well as in the
        // record.
        std::vector<uint8_t> bytes(board.tile_ram, board.tile_ram + 0x4000);
        for (uint32_t b = 0; b < 12; ++b)
            bytes.push_back(read_work_byte(record + b));
        return bytes;
    }
};

TEST_F(wide_hooks_test, with_margins_0_the_record_hooks_do_what_the_routines_do)
{
    for (int16_t speed : {-1, 0, 1}) {
        write_work_word(speed_a_x, uint16_t(speed));
        // With d = x - 96, the values 95 and 96 give d = -1 and 0, and 447 and 448 give 351 and
        // 352, the two sides of each limit of the board. 511 and 512 straddle a 9-bit wrap, and
        // -200 is stored as 0xFF38.
        for (int x : {-200, -20, 0, 95, 96, 100, 300, 420, 447, 448, 511, 512, 700, 0x7FFF}) {
            SCOPED_TRACE(testing::Message() << "speed " << speed << " x " << x);
            put_record(record_at(0), uint16_t(x));
            EXPECT_EQ(background_off_screen_hook(record_at(0)), is_background_record_off_screen(record_at(0)));
            fill_layer(0x601000, 0x55, 0x55);
            step_background_record(record_at(0));
            std::vector<uint8_t> own = tile_ram_and_record(record_at(0));
            // The routine's step may have changed the record and tile RAM, so both are set up
            // again to give the hook the same start.
            put_record(record_at(0), uint16_t(x));
            fill_layer(0x601000, 0x55, 0x55);
            background_record_hook(record_at(0));
            EXPECT_EQ(tile_ram_and_record(record_at(0)), own);
        }
    }
}

TEST_F(wide_hooks_test, records_in_a_margin_stay_and_beyond_it_leave)
{
    struct keep_case {
        int16_t speed;
        int left, right;
        int x;
        int stays;
    };
    // The margin cases sit on the two sides of a limit: d = 406 stays and 407 leaves at 352 + 55,
    // d = -71 stays and -72 leaves at 55 + 16. The last case shows that a right margin does not
    // help a record when moving right.
    const keep_case cases[] = {
        // Moving left the board drops d = x - 96 from 352 on; the right margin keeps 55 more.
        {-1, 0, 55, 96 + 352 + 54, 1},
        {-1, 0, 55, 96 + 352 + 55, 0},
        {-1, 0, 0, 96 + 352, 0},
        // Moving right the board drops d < 0; the left margin keeps 16 more than itself.
        {1, 55, 0, 96 - 71, 1},
        {1, 55, 0, 96 - 72, 0},
        {1, 0, 55, 96 - 1, 0},
    };
    for (const keep_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " left " << c.left << " right " << c.right);
        write_work_word(speed_a_x, uint16_t(c.speed));
        wide_state.wide_left = c.left;
        wide_state.wide_right = c.right;
        put_record(record_at(0), uint16_t(c.x));
        // Despite the name, 0 means the record is dropped and 1 that it stays. The board's routine
        // drops the record in each case, so a 1 from the hook comes from the margin.
        EXPECT_EQ(is_background_record_off_screen(record_at(0)), 0);
        EXPECT_EQ(background_off_screen_hook(record_at(0)), c.stays);
    }
}

TEST_F(wide_hooks_test, a_record_in_a_margin_is_stepped_and_its_x_kept)
{
    wide_state.wide_right = 55;
    put_record(record_at(0), 420);
    // The fill differs from code 5, so finding 5 below proves that the step drew the metatile.
    fill_layer(0x601000, 0x55, 0x55);
    background_record_hook(record_at(0));
    EXPECT_EQ(read_work_word(record_at(0) + 2), 420);
    // A script entry is two words, the frame count and the metatile, so one step moves the pointer
    // by 4.
    EXPECT_EQ(read_work_long(record_at(0) + 8), script + 4) << "stepped";
    uint32_t cell = 0x600000 + read_work_word(record_at(0) + 6);
    EXPECT_EQ(code_at(cell), 5) << "drawn";
}

struct spawn_case {
    const char* name;
    int left, right;
    uint16_t position, entry_at;
    uint16_t x;
    uint32_t list;
    // Written to speed_a_y; a value other than 0 holds back the early start.
    uint16_t blocking;
    bool starts;
    // On the right the distance to the entry is added, 420 + 0 + 40 = 460. On the left it is
    // subtracted after the list's own offset, 90 - 4 - 40 = 46.
    uint16_t started_x;
};

TEST_F(wide_hooks_test, spawn_entries_within_the_margin_start_early)
{
    const spawn_case cases[] = {
        {"40 ahead, margin 55", 0, 55, 0x100, 0x128, 420, single_list, 0, true, 460},
        {"40 ahead, margin 35", 0, 35, 0x100, 0x128, 420, single_list, 0, false, 0},
        {"margins 0", 0, 0, 0x100, 0x128, 420, single_list, 0, false, 0},
        {"left side", 55, 0, 0x100, 0x128, 90, left_list, 0, true, 46},
        {"left side, record to the right", 55, 0, 0x100, 0x128, 90, single_list, 0, true, 50},
        {"right side, record to the left", 0, 55, 0x100, 0x128, 420, left_list, 0, false, 0},
        {"between the sides", 55, 55, 0x100, 0x128, 200, single_list, 0, false, 0},
        {"blocked", 0, 55, 0x100, 0x128, 420, single_list, 1, false, 0},
    };
    for (const spawn_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Freeing the records makes record 0 the one to be filled, and removes what an earlier
        // case started.
        for (uint32_t k = 0; k < background_record_count; ++k)
            write_work_byte(record_at(k), 0);
        // The entry, then the end of the list.
        std::vector<uint8_t> entry = {uint8_t(c.entry_at >> 8), uint8_t(c.entry_at), uint8_t(c.x >> 8), uint8_t(c.x),
                                      0, 100, uint8_t((c.list - 0x068996) >> 8), uint8_t(c.list - 0x068996), 0xFF, 0xFF};
        for (uint32_t b = 0; b < entry.size(); ++b)
            write_work_byte(0x107000 + b, entry[b]);
        // A started entry moves this pointer on by its 8 bytes, so each case sets it back to the
        // first entry.
        write_work_long(background_spawn_list_a, 0x107000);
        write_work_word(map_scroll_x, c.position);
        write_work_word(speed_a_y, c.blocking);
        wide_state.wide_left = c.left;
        wide_state.wide_right = c.right;
        background_spawn_a_hook();
        EXPECT_EQ(read_work_long(background_spawn_list_a), c.starts ? 0x107008u : 0x107000u);
        EXPECT_EQ(read_work_byte(record_at(0)), c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(read_work_word(record_at(0) + 2), c.started_x);
        }
    }
}

} // namespace
