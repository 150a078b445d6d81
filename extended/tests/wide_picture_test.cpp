// The wide picture's extents, easing, bars and margins on a started board
// with synthetic map views in work RAM and screen-bound records in the
// program data; the extents' map trust test is a stand-in (--wrap)
// answering `map_trusted`, and the real one is tested on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/assets_loader.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/wide_map.h"
#include "extended/wide_picture.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"
#include "runtime/src/video/renderer_state.h"
#include "tests/support/board_fixture.h"
#include "tests/support/boot_fixture.h"

namespace {
bool map_trusted = true;
}

extern "C" bool __wrap__Z16map_matches_chipRK8map_view(const map_view&) { return map_trusted; }
extern "C" bool __real__Z16map_matches_chipRK8map_view(const map_view& view);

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

namespace {

// A layer's page of tile RAM: 0x800 cells, upper lanes from n * 0x800, lower
// lanes 0x2000 further.
uint32_t page_of(int layer) { return uint32_t(layer + 1) * 0x800; }
// The tile RAM cell of map cell (a, b) for non-negative a and b.
uint32_t cell_index(int layer, int a, int b) { return page_of(layer) + uint32_t((b + 2) % 32 * 64 + (a + 12) % 64); }
map_cell_bytes chip_cell(uint32_t index) { return {board.tile_ram[index], board.tile_ram[0x2000 + index]}; }
void put_chip_cell(uint32_t index, map_cell_bytes cell)
{
    board.tile_ram[index] = cell.attribute;
    board.tile_ram[0x2000 + index] = cell.code;
}
constexpr map_cell_bytes marker{0xEE, 0xEE};
void mark_page(int layer)
{
    for (uint32_t k = 0; k < 0x800; ++k)
        put_chip_cell(page_of(layer) + k, marker);
}

TEST_F(map_read_test, the_chip_matches_while_at_most_half_of_the_sampled_cells_differ)
{
    start();
    map_view v = view();
    v.y = 240; // top row (256 - 240 - 8) / 8 = 1
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 32; ++b)
            put_chip_cell(cell_index(0, a, b), map_cell(v, a, b));
    EXPECT_TRUE(__real__Z16map_matches_chipRK8map_view(v));
    // The sample: columns 1 to 34 of the view at x 336, rows 2, 6, ..., 26:
    // 238 cells. Cells outside it do not count.
    put_chip_cell(cell_index(0, 0, 2), marker);
    put_chip_cell(cell_index(0, 35, 2), marker);
    put_chip_cell(cell_index(0, 1, 3), marker);
    EXPECT_TRUE(__real__Z16map_matches_chipRK8map_view(v));
    // Exactly half differ (one only by its attribute, one only by its code).
    int differing = 0;
    for (int a = 1; a <= 34 && differing < 119; ++a)
        for (int b = 2; b <= 26 && differing < 119; b += 4, ++differing) {
            map_cell_bytes cell = map_cell(v, a, b);
            if (differing == 0)
                cell.attribute ^= 0x40;
            else if (differing == 1)
                cell.code ^= 0x01;
            else
                cell = marker;
            put_chip_cell(cell_index(0, a, b), cell);
        }
    EXPECT_TRUE(__real__Z16map_matches_chipRK8map_view(v)) << "119 of 238";
    put_chip_cell(cell_index(0, 34, 26), marker);
    EXPECT_FALSE(__real__Z16map_matches_chipRK8map_view(v)) << "120 of 238";
    v.flags = map_switched_off;
    EXPECT_TRUE(__real__Z16map_matches_chipRK8map_view(v)) << "a switched-off layer always matches";
}

// The extra columns of a layer over the fixture's map (byte entries of code
// 1) in work RAM: a map one strip group high at y 240, so that the top row
// filled is 0; 55 extra pixels each side.
struct column_fill_test : map_read_test {
    void SetUp() override
    {
        map_read_test::SetUp();
        start();
        write_work_byte(stage_number, 2);
        write_work_byte(layer_mode_106008, uint8_t(map_switched_off << 4));
        wide_state = {};
        wide_state.wide_left = wide_state.wide_right = 55;
        reset_layer_fill(0);
        reset_layer_fill(1);
    }
    static void place(int layer, uint8_t flags, int16_t x, uint32_t map_end = test_map + 0x200)
    {
        uint8_t mode = read_work_byte(layer_mode_106008);
        mode = layer == 0 ? uint8_t((mode & 0xF0) | flags) : uint8_t((mode & 0x0F) | flags << 4);
        write_work_byte(layer_mode_106008, mode);
        write_work_long(layer == 0 ? map_start_a : map_start_b, test_map);
        write_work_long(layer == 0 ? map_end_a : map_end_b, map_end);
        write_work_long(layer == 0 ? metatile_base_a : metatile_base_b, test_cells);
        write_work_word(layer == 0 ? layer_a_x : layer_b_x, uint16_t(x));
        write_work_word(layer == 0 ? layer_a_y_sway : layer_b_y_sway, 240);
        write_work_byte(layer == 0 ? map_height_a : map_height_b, 1);
        write_work_word(layer == 0 ? map_width_a : map_width_b, 0x1000);
    }
    // The tile RAM columns whose row 1 the fill wrote (the marker is gone).
    static std::vector<int> written_columns(int layer)
    {
        std::vector<int> columns;
        for (int k = 0; k < 64; ++k)
            if (chip_cell(page_of(layer) + 3 * 64 + uint32_t(k)) != marker)
                columns.push_back(k);
        return columns;
    }
};

struct column_range {
    int first, last; // cell columns
};
struct fill_case {
    const char* name;
    int layer;
    uint8_t flags, scroll_mode;
    int16_t previous_x, x; // x - 336 is the view's left edge on the map
    int bar_left, bar_right, wide_left;
    std::vector<column_range> written;
};

TEST_F(column_fill_test, a_frame_writes_the_columns_beside_the_view_within_64)
{
    // At p = x - 336 = 400 the board's view covers cell columns 50-85.
    const fill_case cases[] = {
        {"plain", 0, 0, 0, 736, 736, 0, 0, 55, {{43, 49}, {86, 92}}},
        {"bars", 0, 0, 0, 736, 736, 10, 20, 55, {{41, 49}, {86, 95}}},
        // The scroll step widens the side it moves to.
        {"moving right 5", 0, 0, 0, 731, 736, 0, 0, 55, {{43, 49}, {86, 93}}},
        {"moving left 9", 0, 0, 0, 745, 736, 0, 0, 55, {{42, 49}, {86, 92}}},
        {"a jump of 20 is no step", 0, 0, 0, 716, 736, 0, 0, 55, {{43, 49}, {86, 92}}},
        // A wrapping layer in the chip's scroll mode (bit 1, layer 1 bit 4)
        // is filled over 64 columns ending at the last one.
        {"wrapping, scroll mode", 0, map_wraps, 0x02, 736, 736, 0, 0, 55, {{29, 49}, {86, 92}}},
        {"wrapping, other layer's bit", 0, map_wraps, 0x10, 736, 736, 0, 0, 55, {{43, 49}, {86, 92}}},
        {"layer 1 wrapping, scroll mode", 1, map_wraps, 0x10, 736, 736, 0, 0, 55, {{29, 49}, {86, 92}}},
        {"not wrapping, scroll mode", 0, 0, 0x02, 736, 736, 0, 0, 55, {{43, 49}, {86, 92}}},
        // More than 64 columns: cut on the side the view does not move to.
        {"over 64 still", 0, 0, 0, 736, 736, 50, 50, 112, {{29, 49}, {86, 92}}},
        {"over 64 moving right", 0, 0, 0, 734, 736, 50, 50, 112, {{36, 49}, {86, 99}}},
        {"switched off", 0, map_switched_off, 0, 736, 736, 0, 0, 55, {}},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_layer_fill(c.layer);
        bus_write_word(0x603900, uint16_t(c.scroll_mode << 8), lane_both);
        wide_state.bar_left = c.bar_left;
        wide_state.bar_right = c.bar_right;
        wide_state.wide_left = c.wide_left;
        // The frame before: the layer off, at the previous position.
        place(c.layer, map_switched_off, c.previous_x);
        fill_extra_columns(c.layer);
        mark_page(c.layer);
        mark_page(1 - c.layer);
        place(c.layer, c.flags, c.x);
        fill_extra_columns(c.layer);
        std::vector<int> expected;
        for (const column_range& range : c.written)
            for (int column = range.first; column <= range.last; ++column)
                expected.push_back((column + 12) % 64);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written_columns(c.layer), expected);
        EXPECT_TRUE(written_columns(1 - c.layer).empty()) << "the other layer's page";
    }
}

TEST_F(column_fill_test, columns_hold_the_map_cells_of_rows_0_to_30_and_defaults_past_the_map)
{
    // The map ends after its first strip group: cell columns 64 on are none.
    place(0, 0, 736, test_map + 128);
    mark_page(0);
    fill_extra_columns(0);
    for (int b = 0; b <= 30; ++b) {
        EXPECT_EQ(chip_cell(cell_index(0, 43, b)), (map_cell_bytes{uint8_t(b % 4 * 4 + 43 % 4), 1})) << b;
        EXPECT_EQ(chip_cell(cell_index(0, 90, b)), (map_cell_bytes{0, 16})) << b;
    }
    EXPECT_EQ(chip_cell(cell_index(0, 43, 31)), marker) << "31 rows a column";
    // Stage 1's layer 1 far left of its map: default cells only.
    write_work_byte(stage_number, 1);
    place(1, 0, 336 - 368);
    mark_page(1);
    fill_extra_columns(1);
    // p = -368: cell columns -53 to -47 lie left of the view (tile columns 23-29).
    EXPECT_EQ(chip_cell(page_of(1) + 3 * 64 + 23), (map_cell_bytes{0, 16}));
    place(1, 0, 336 + 400);
    fill_extra_columns(1);
    EXPECT_EQ(chip_cell(cell_index(1, 43, 1)), (map_cell_bytes{uint8_t(1 * 4 + 3), 1}));
}

TEST_F(column_fill_test, a_stage_start_left_of_the_map_writes_defaults_inside_the_layer_only)
{
    // x 0: p = -336, cell columns -49 to -43 and -6 to 0 beside the view.
    write_work_byte(stage_number, 5);
    place(0, 0, 0);
    place(1, 0, 0);
    mark_page(0);
    mark_page(1);
    board.tile_ram[0x7FF] = board.tile_ram[0x27FF] = 0x55; // the cell before layer 0's page
    board.tile_ram[0x1800] = board.tile_ram[0x3800] = 0x55; // the cell after layer 1's page
    fill_extra_columns(0);
    fill_extra_columns(1);
    // Column -49 is tile column 27; column -1 is 11; column 0 (the map's
    // first) is 12; column -7 (the game's) is 5.
    EXPECT_EQ(chip_cell(page_of(0) + 3 * 64 + 27), (map_cell_bytes{0, 16}));
    EXPECT_EQ(chip_cell(page_of(0) + 3 * 64 + 11), (map_cell_bytes{0, 16}));
    EXPECT_EQ(chip_cell(page_of(0) + 3 * 64 + 12), (map_cell_bytes{1 * 4, 1}));
    EXPECT_EQ(chip_cell(page_of(0) + 3 * 64 + 5), marker);
    EXPECT_EQ(chip_cell(page_of(1) + 3 * 64 + 27), (map_cell_bytes{5, 97})) << "stage 5's layer 1 default";
    EXPECT_EQ(board.tile_ram[0x7FF], 0x55);
    EXPECT_EQ(board.tile_ram[0x27FF], 0x55);
    EXPECT_EQ(board.tile_ram[0x1800], 0x55);
    EXPECT_EQ(board.tile_ram[0x3800], 0x55);
}

TEST_F(column_fill_test, cached_columns_stay_but_where_the_game_redraws_and_at_stage_0s_end)
{
    place(0, 0, 736);
    fill_extra_columns(0);
    fill_extra_columns(0); // the cell table's change rewrites 3 frames
    fill_extra_columns(0);
    fill_extra_columns(0);
    auto mark_column = [](int a) {
        for (int b = 0; b <= 30; ++b)
            put_chip_cell(cell_index(0, a, b), marker);
    };
    // Scrolling left 3 pixels a frame: column 42 comes in at p 397, and is
    // written once; 41 at p 391.
    mark_column(42);
    mark_column(45);
    place(0, 0, 733);
    fill_extra_columns(0);
    EXPECT_NE(chip_cell(cell_index(0, 42, 5)), marker) << "the new column";
    EXPECT_EQ(chip_cell(cell_index(0, 45, 5)), marker) << "cached";
    mark_column(42);
    place(0, 0, 730);
    fill_extra_columns(0);
    EXPECT_EQ(chip_cell(cell_index(0, 42, 5)), marker) << "written once";
    place(0, 0, 727);
    fill_extra_columns(0);
    EXPECT_NE(chip_cell(cell_index(0, 41, 5)), marker);

    // At x 736 the block under x starts at tile column 28: tile columns 32-35
    // (cell columns 84-87) are the game's fresh ones and rewritten; 88 is not.
    place(0, 0, 736);
    fill_extra_columns(0);
    mark_column(86);
    mark_column(88);
    fill_extra_columns(0);
    EXPECT_EQ(chip_cell(cell_index(0, 86, 5)), (map_cell_bytes{1 * 4 + 2, 1}));
    EXPECT_EQ(chip_cell(cell_index(0, 88, 5)), marker);
    // Likewise after the block under x - 384, the game's left column: at x
    // 1120 (p 784) with 105 pixels left, cell columns 84-87 are the first
    // four left of the view; 89 is not one of them.
    wide_state.wide_left = 105;
    place(0, 0, 1120);
    for (int k = 0; k < 4; ++k)
        fill_extra_columns(0);
    mark_column(85);
    mark_column(89);
    fill_extra_columns(0);
    EXPECT_NE(chip_cell(cell_index(0, 85, 5)), marker);
    EXPECT_EQ(chip_cell(cell_index(0, 89, 5)), marker);
    wide_state.wide_left = 55;

    // Stage 0's 0xC00-wide map: columns from 384 on are rewritten each frame.
    write_work_byte(stage_number, 0);
    place(0, 0, 3336);
    write_work_word(map_width_a, 0xC00);
    for (int k = 0; k < 4; ++k)
        fill_extra_columns(0);
    mark_column(370);
    mark_column(415);
    fill_extra_columns(0);
    EXPECT_EQ(chip_cell(cell_index(0, 370, 5)), marker);
    EXPECT_NE(chip_cell(cell_index(0, 415, 5)), marker);
}

TEST_F(column_fill_test, a_new_cell_table_top_row_or_refresh_rewrites_every_column_for_3_frames)
{
    place(0, 0, 736);
    for (int k = 0; k < 4; ++k)
        fill_extra_columns(0);
    auto marked_after_frames = [](int frames) {
        for (int k = 0; k < frames; ++k) {
            put_chip_cell(cell_index(0, 45, 5), marker);
            fill_extra_columns(0);
        }
        return chip_cell(cell_index(0, 45, 5)) == marker;
    };
    EXPECT_TRUE(marked_after_frames(1));
    refresh_column_cache(0);
    EXPECT_FALSE(marked_after_frames(3));
    EXPECT_TRUE(marked_after_frames(1));
    write_work_long(metatile_base_a, test_cells + 32);
    EXPECT_FALSE(marked_after_frames(3));
    EXPECT_EQ(chip_cell(cell_index(0, 45, 5)), (map_cell_bytes{1 * 4 + 1, 2})) << "the new table's cells";
    EXPECT_TRUE(marked_after_frames(1));
    write_work_word(layer_a_y_sway, 232); // top row 2
    EXPECT_FALSE(marked_after_frames(3));
    EXPECT_TRUE(marked_after_frames(1));
    clear_column_cache(0);
    EXPECT_FALSE(marked_after_frames(1));
}

} // namespace
