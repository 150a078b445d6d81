// The wide picture's extents, easing, bars and margins on a started board
// with synthetic map views in work RAM and screen-bound records in the
// program data; the map's trust test is a stand-in (--wrap) answering
// `map_trusted`.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/assets_loader.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/wide_map.h"
#include "extended/wide_picture.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"
#include "runtime/src/video/renderer_state.h"
#include "tests/support/board_fixture.h"
#include "tests/support/boot_fixture.h"

namespace {
bool map_trusted = true;
}

extern "C" bool __wrap__Z16map_matches_chipRK8map_view(const map_view&) { return map_trusted; }

namespace {

// The records' own bounds: left 16 + i, right 300 + i; record 12 has a
// negative left bound.
int16_t own_left(int i) { return int16_t(i == 12 ? -8 : 16 + i); }
int16_t own_right(int i) { return int16_t(300 + i); }

uint16_t program_word(uint32_t address)
{
    return uint16_t(*find_program_byte(address) << 8 | *find_program_byte(address + 1));
}

struct wide_picture_test : ::testing::Test {
    void SetUp() override
    {
        synthetic_program program = base_program();
        for (int i = 0; i < screen_bound_record_count; ++i) {
            put_word(program, screen_bound_records[i].address, uint16_t(own_left(i)));
            put_word(program, screen_bound_records[i].address + 2, uint16_t(own_right(i)));
        }
        ASSERT_EQ(load_program(program), nullptr);
        start_board_for_routines();
        map_trusted = true;
        wide_state = {};
        front_end.state = state_game;
        reset_wide_picture();
        settings.wide = 1;
        write_work_byte(game_mode, 2);
        write_work_byte(game_phase, 4);
        write_work_byte(stage_number, 2);
        // Layer 0 a 0x1000-wide map at the stage's start, layer 1 off.
        set_layer(0, 0, 336, 0x1000);
        set_layer(1, map_switched_off, 0, 0);
    }
    static void set_layer(int layer, uint8_t flags, int16_t x, uint16_t width)
    {
        uint8_t mode = read_work_byte(layer_mode_106008);
        mode = layer == 0 ? uint8_t((mode & 0xF0) | flags) : uint8_t((mode & 0x0F) | flags << 4);
        write_work_byte(layer_mode_106008, mode);
        write_work_word(layer == 0 ? layer_a_x : layer_b_x, uint16_t(x));
        write_work_word(layer == 0 ? map_width_a : map_width_b, width);
    }
    static void expect_records_own()
    {
        for (int i = 0; i < screen_bound_record_count; ++i) {
            EXPECT_EQ(int16_t(program_word(screen_bound_records[i].address)), own_left(i)) << i;
            EXPECT_EQ(int16_t(program_word(screen_bound_records[i].address + 2)), own_right(i)) << i;
        }
    }
};

struct extents_case {
    const char* name;
    int mode;
    uint8_t phase, phase_step, stage;
    uint8_t flags0;
    int16_t x0;
    uint16_t width0;
    uint8_t flags1;
    int16_t x1;
    uint16_t width1;
    uint8_t screen_flag, flip;
    int target, left, right;
};

TEST_F(wide_picture_test, extents_follow_the_mode_phase_and_maps)
{
    const uint8_t off = map_switched_off, wraps = map_wraps;
    const extents_case cases[] = {
        // At a stage's start nothing lies left of the view: the right takes 2t.
        {"start 16:9", 1, 4, 0, 2, 0, 336, 0x1000, off, 0, 0, 0, 0, 55, 0, 110},
        {"start 20:9", 2, 4, 0, 2, 0, 336, 0x1000, off, 0, 0, 0, 0, 105, 0, 210},
        {"mid-map 16:10", 3, 4, 0, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 35, 35, 35},
        // Near the map's end the right limit gives to the left, within 112.
        {"map end", 1, 4, 0, 2, 0, 0x1000 + 336 - 288 - 20, 0x1000, off, 0, 0, 0, 0, 55, 90, 20},
        {"past the end", 2, 4, 0, 2, 0, 0x1000 + 336 - 288, 0x1000, off, 0, 0, 0, 0, 105, 112, 0},
        // A wrapping layer sets no right limit.
        {"wrapping", 1, 4, 0, 2, wraps, 0x1000 + 336 - 288, 0x1000, off, 0, 0, 0, 0, 55, 55, 55},
        // The left is also held to layer 0's scroll - 352.
        {"scroll 360", 1, 4, 0, 2, 0, 360, 0x1000, off, 0, 0, 0, 0, 55, 8, 102},
        {"mode off", 0, 4, 0, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 0, 0, 0},
        {"phase 0", 1, 0, 0, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 0, 0, 0},
        {"phase 1", 1, 1, 0, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 0, 0, 0},
        {"phase 2 from none", 1, 2, 0, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 0, 0, 0},
        {"phase 3 step 3", 1, 3, 3, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 0, 0, 0},
        {"phase 3 step 4", 1, 3, 4, 2, 0, 1000, 0x1000, off, 0, 0, 0, 0, 55, 55, 55},
        {"screen flag", 1, 4, 0, 2, 0, 1000, 0x1000, off, 0, 0, 1, 0, 0, 0, 0},
        {"flipped", 1, 4, 0, 2, 0, 1000, 0x1000, off, 0, 0, 0, 1, 0, 0, 0},
        // A layer of width 0 sets no limit; layer 1 limits like layer 0.
        {"layer 1 width 0", 1, 4, 0, 2, 0, 1000, 0x1000, 0, 336, 0, 0, 0, 55, 55, 55},
        {"layer 1 limits", 1, 4, 0, 2, 0, 1000, 0x1000, 0, 346, 0x800, 0, 0, 55, 10, 100},
        // Layer 1 of stage 1 limits only the left, by the map's width - p.
        {"stage 1 layer 1", 1, 4, 0, 1, 0, 1000, 0x1000, 0, 336 + 300, 320, 0, 0, 55, 20, 90},
        {"stage 1 layer 1 past", 1, 4, 0, 1, 0, 1000, 0x1000, 0, 336 + 320, 320, 0, 0, 55, 0, 110},
        // Stage 0's 0xC00-wide map: no right limit, and the shift past 3104.
        {"stage 0 end", 1, 4, 0, 0, 0, 3104, 0xC00, off, 0, 0, 0, 0, 55, 55, 55},
        {"stage 0 past 3104", 1, 4, 0, 0, 0, 3114, 0xC00, off, 0, 0, 0, 0, 55, 65, 45},
    };
    for (const extents_case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.wide = c.mode;
        wide_state.wide_target = 0;
        write_work_byte(game_phase, c.phase);
        write_work_byte(game_phase_step, c.phase_step);
        write_work_byte(stage_number, c.stage);
        write_work_byte(layer_mode_106008, 0);
        set_layer(0, c.flags0, c.x0, c.width0);
        set_layer(1, c.flags1, c.x1, c.width1);
        write_work_byte(screen_flag_1060ac, c.screen_flag);
        bus_write_word(0x603D00, uint16_t(c.flip << 8), lane_both);
        int left = -1, right = -1;
        EXPECT_EQ(solve_wide_extents(&left, &right), c.target);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST_F(wide_picture_test, untrusted_map_and_auto_mode)
{
    set_layer(0, 0, 1000, 0x1000);
    int left, right;
    map_trusted = false;
    EXPECT_EQ(solve_wide_extents(&left, &right), 0);
    map_trusted = true;
    settings.wide = 4;
    set_auto_wide_mode(2);
    EXPECT_EQ(current_wide_mode(), 2);
    EXPECT_EQ(solve_wide_extents(&left, &right), 105);
    set_auto_wide_mode(7);
    EXPECT_EQ(current_wide_mode(), 0);
    settings.wide = 5;
    EXPECT_EQ(current_wide_mode(), 0);
}

TEST_F(wide_picture_test, eases_by_4_while_the_target_stays_and_jumps_on_a_mode_change)
{
    set_layer(0, 0, 1000, 0x1000);
    update_wide_picture(); // first frame: a jump
    EXPECT_EQ(wide_state.wide_left, 55);
    EXPECT_EQ(wide_state.wide_right, 55);
    // Towards the map's end the right extent shrinks to 20, the left grows to 90.
    set_layer(0, 0, 0x1000 + 336 - 288 - 20, 0x1000);
    update_wide_picture();
    EXPECT_EQ(wide_state.wide_left, 59);
    EXPECT_EQ(wide_state.wide_right, 51);
    for (int k = 0; k < 20; ++k)
        update_wide_picture();
    EXPECT_EQ(wide_state.wide_left, 90);
    EXPECT_EQ(wide_state.wide_right, 20);
    settings.wide = 2; // 20:9: straight to the new extents
    update_wide_picture();
    EXPECT_EQ(wide_state.wide_target, 105);
    EXPECT_EQ(wide_state.wide_left, 112);
    EXPECT_EQ(wide_state.wide_right, 20);
}

TEST_F(wide_picture_test, bars_cover_what_the_picture_cannot_show)
{
    settings.wide = 2;
    // Past the map's end: left 112, right 0; d = 210 - 112 = 98.
    set_layer(0, 0, 0x1000 + 336 - 288, 0x1000);
    update_wide_picture();
    EXPECT_EQ(wide_state.bar_left, 49);
    EXPECT_EQ(wide_state.bar_right, 49);
    EXPECT_EQ(video::state.left_margin, 112 + 49);
    EXPECT_EQ(video::state.right_margin, 49);
    EXPECT_EQ(video::state.requested_shift, (49 - 112 - 49) / 2);
    // An odd difference gives the extra pixel to the right. Layer 1 ends one
    // pixel right of the view; layer 0's position p limits the left.
    settings.wide = 1;
    set_layer(0, 0, 336 + 30, 0x1000);
    set_layer(1, 0, 336 + 100, 100 + 288 + 1);
    update_wide_picture(); // left 30, right 1: d = 79
    EXPECT_EQ(wide_state.wide_left, 30);
    EXPECT_EQ(wide_state.wide_right, 1);
    EXPECT_EQ(wide_state.bar_left, 39);
    EXPECT_EQ(wide_state.bar_right, 40);
    set_layer(0, 0, 336 + 31, 0x1000);
    wide_state.wide_target = 0;
    update_wide_picture(); // left 31, right 1: d = 78
    EXPECT_EQ(wide_state.bar_left, 39);
    EXPECT_EQ(wide_state.bar_right, 39);
}

TEST_F(wide_picture_test, margins_shift_the_screen_bounds_and_mode_off_restores_them)
{
    settings.wide = 2;
    set_layer(0, 0, 2000, 0x1000);
    update_wide_picture();
    ASSERT_EQ(wide_state.wide_left, 105);
    EXPECT_EQ(wide_left_margin, 105);
    EXPECT_EQ(wide_right_margin, 105);
    for (int i = 0; i < screen_bound_record_count; ++i) {
        uint32_t a = screen_bound_records[i].address;
        int left = i == 12 ? -8 - 105 : 0; // a non-negative bound stops at 0
        EXPECT_EQ(int16_t(program_word(a)), left) << i;
        EXPECT_EQ(int16_t(program_word(a + 2)), i == 14 ? own_right(i) : own_right(i) + 105) << i;
    }
    // A left extent above 112 (stage 0's end) leaves the margin at 112.
    write_work_byte(stage_number, 0);
    set_layer(0, 0, 3104 + 20, 0xC00);
    wide_state.wide_target = 0;
    update_wide_picture();
    EXPECT_EQ(wide_state.wide_left, 125);
    EXPECT_EQ(wide_left_margin, 112);
    EXPECT_EQ(wide_right_margin, 85);
    EXPECT_EQ(video::state.left_margin, 125);
    settings.wide = 0;
    update_wide_picture();
    EXPECT_EQ(wide_left_margin, 0);
    EXPECT_EQ(wide_right_margin, 0);
    EXPECT_EQ(video::state.left_margin, 0);
    EXPECT_EQ(video::state.right_margin, 0);
    expect_records_own();
}

TEST_F(wide_picture_test, held_presentation_and_stage_1_end)
{
    set_layer(0, 0, 1000, 0x1000);
    update_wide_picture();
    ASSERT_EQ(wide_left_margin, 55);
    hold_wide_picture();
    update_wide_picture();
    EXPECT_EQ(wide_state.wide_target, 0);
    EXPECT_EQ(wide_left_margin, 0);
    expect_records_own();
    // The presentation's plain widened frame.
    EXPECT_EQ(current_extra_width(), 55);
    update_wide_picture();
    EXPECT_EQ(video::state.left_margin, 55);
    EXPECT_EQ(video::state.right_margin, 55);
    EXPECT_EQ(wide_left_margin, 0);
    // Stage 1's end: the margins ease to 0 while the picture stays wide.
    update_wide_picture();
    write_work_byte(stage_number, 1);
    write_work_word(map_scroll_x, 0x7100);
    update_wide_picture();
    EXPECT_EQ(wide_left_margin, 51);
    EXPECT_EQ(wide_right_margin, 51);
    EXPECT_EQ(int16_t(program_word(screen_bound_records[0].address + 2)), own_right(0) + 51);
    EXPECT_EQ(video::state.left_margin, 55);
    write_work_byte(stage_flag_104308, 1);
    update_wide_picture();
    EXPECT_EQ(wide_left_margin, 55);
}

} // namespace

namespace {

constexpr uint32_t test_map = 0x0B1000, test_cells = 0x0B8000, second_index = 0x0B2000, second_entries = 0x0B2100;

// Map views written by hand over program data: a map of one strip height
// (8 block rows), byte entries all code 1 unless given, cell n k = (k, n).
struct map_read_test : ::testing::Test {
    synthetic_program program = base_program();
    void SetUp() override
    {
        for (uint32_t code = 0; code < 8; ++code)
            for (uint32_t k = 0; k < 16; ++k)
                put_bytes(program, test_cells + 32 * code + 2 * k, {uint8_t(k), uint8_t(code)});
        put_bytes(program, test_map, std::vector<uint8_t>(0x200, 1));
    }
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        start_board_for_routines();
    }
    static map_view view(uint8_t flags = 0)
    {
        map_view v{};
        v.flags = flags;
        v.map_start = test_map;
        v.map_end = test_map + 0x200;
        v.cell_table = test_cells;
        v.x = 336;
        v.height = 1;
        v.width = 0x1000;
        return v;
    }
};

TEST_F(map_read_test, sixteen_bit_entries_use_9_bits_and_cells_come_from_the_cell_table)
{
    // Block (1, 0) is entry 1: the word 0xFE03 reads as code 3.
    put_bytes(program, test_map + 2, {0xFE, 0x03});
    start();
    map_view v = view(map_16bit_entries);
    EXPECT_EQ(map_block(v, 1, 0), 3);
    // Cell (6, 1) lies in block (1, 0) at k = 1 * 4 + 2.
    EXPECT_EQ(map_cell(v, 6, 1), (map_cell_bytes{6, 3}));
    EXPECT_EQ(map_block(v, 0, 8), no_block) << "below the map's rows";
    v.map_end = test_map + 2;
    EXPECT_EQ(map_block(v, 1, 0), no_block) << "at the map's end";
}

TEST_F(map_read_test, positions_off_the_map_and_missing_data_give_the_default_cell)
{
    start();
    map_view v = view();
    write_work_byte(stage_number, 2);
    // Cell column -1 is block column -1 (rounded down), not 0.
    EXPECT_EQ(map_cell(v, -1, 0), (map_cell_bytes{0, 16}));
    EXPECT_EQ(map_cell(v, -4, 0), (map_cell_bytes{0, 16}));
    EXPECT_EQ(map_cell(v, 0, 0), (map_cell_bytes{0, 1}));
    write_work_byte(stage_number, 5);
    v.layer = 1;
    EXPECT_EQ(map_cell(v, -1, 0), (map_cell_bytes{5, 97}));
    // A wrapping layer takes the block column modulo 16, also below 0.
    v.flags = map_wraps;
    EXPECT_EQ(map_block(v, -1, 0), map_block(v, 15, 0));
    EXPECT_NE(map_block(v, -1, 0), no_block);
    // A cell table or map the program data lacks, or an address beyond work
    // RAM, reads as no data.
    v.flags = 0;
    v.cell_table = 0x0E0000;
    EXPECT_EQ(map_cell(v, 0, 0), (map_cell_bytes{5, 97}));
    v.map_start = 0x400000;
    v.map_end = 0x500000;
    EXPECT_EQ(map_block(v, 0, 0), no_block);
}

TEST_F(map_read_test, the_second_map_is_trusted_at_7_of_8_agreeing_blocks)
{
    // Both column groups use group 1 of the second entries, all code 1: the
    // view's 9 columns x 8 rows agree but where an entry of column k > 0 is 2.
    put_bytes(program, second_index, {1, 1});
    put_bytes(program, second_entries, std::vector<uint8_t>(64, 1));
    for (uint32_t n = 0; n < 9; ++n)
        put_bytes(program, second_entries + (n % 8) * 8 + 1 + n / 8, {2});
    start();
    map_view v = view();
    v.second_index = second_index;
    v.second_entries = second_entries;
    v.second_columns = 2;
    EXPECT_TRUE(second_map_trusted(v)) << "63 of 72";
    // One more differing block: 62 of 72.
    *find_program_byte(second_entries + 7 * 8 + 5) = 2;
    EXPECT_FALSE(second_map_trusted(v));
    v.second_columns = 0;
    EXPECT_FALSE(second_map_trusted(v)) << "no second map: nothing agrees";
}

} // namespace
