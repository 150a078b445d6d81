// The set pieces through the real object loop: the zoom pulse and its four
// flags and lifetime, the two wobbles, the colour cycle, the scrolling strips
// and their 9-bit wrap; every simple piece's set-up, cull rectangle and later
// states, with the hop, the scripted piece's two sounds, the swell, the
// random stream delay and the landing at y 72; the collapsing row's release,
// delays, fall, landing and sinking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/set_piece_fixture.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

// The head's record. The parts of a chain follow it 0x80 bytes apart, so the fourth sprite of a
// strip is at 0x180D80.
constexpr uint32_t piece = 0x180C00;
constexpr int8_t piece_type = 0x20;

// ---------------------------------------------------------------- steppers

// Zoom lists: list v holds the scale_table indexes 32 v + i; scale_table[k]
// = 1000 + k; the wobble list the indexes 100 + i.
constexpr uint32_t zoom_lists = 0x0A7000;
// The zoom expected at step i of a variant's list: variant 2 at step 3 reads index 67 and so gives
// 1067.
uint16_t pulse_zoom(uint32_t variant, uint32_t i) { return uint16_t(1000 + 32 * variant + i); }
uint16_t wobble_zoom(uint32_t i) { return uint16_t(1100 + i); }

// Fills the tables so that each zoom names the list and step it came from: the pulse lists give
// 1000 to 1095 and the wobble list 1100 to 1131, which do not overlap. SetUp leaves start to the
// tests, since a test may still change the margins or work memory around it.
struct stepper_test : set_piece_test {
    void SetUp() override
    {
        set_piece_test::SetUp();
        for (uint32_t k = 0; k < 256; ++k)
            put_word(program, 0x0134C0 + 2 * k, uint16_t(1000 + k));
        // The pulse lists are reached through three long pointers, 4 bytes apart, that lead to
        // lists of 32 bytes each. The list bytes are indexes into the scale table, not zooms.
        for (uint32_t v = 0; v < 3; ++v) {
            put_long(program, 0x04133C + 4 * v, zoom_lists + 32 * v);
            for (uint32_t i = 0; i < 32; ++i)
                put_bytes(program, zoom_lists + 32 * v + i, {uint8_t(32 * v + i)});
        }
        for (uint32_t i = 0; i < 32; ++i)
            put_bytes(program, 0x041348 + i, {uint8_t(100 + i)});
        // Types that share a list address write the same items there, so the order of these calls
        // does not matter. The two strips need 4 records, one for each sprite; the others are
        // single records.
        put_piece(program, 0x20, 0x041256, 0x0412BE, 1);
        put_piece(program, 0x21, 0x0413A8, 0x0412BE, 1);
        put_piece(program, 0x22, 0x0413C6, 0x0412BE, 1);
        put_piece(program, 0x23, 0x0414E8, 0x041528, 1);
        put_piece(program, 0x24, 0x04157E, 0x041528, 1);
        put_piece(program, 0x25, 0x0419F8, 0x041A38, 1);
        put_piece(program, 0x26, 0x041AE2, 0x041B40, 4);
        put_piece(program, 0x27, 0x041BB2, 0x041B40, 4);
        for (uint32_t k = 0; k < 8; ++k)
            put_bytes(program, 0x04175E + k, {uint8_t(0x31 + k)});
    }
};

TEST_F(stepper_test, the_pulse_set_up_takes_its_pose_from_the_scroll_direction_and_speed)
{
    // The pose field is given 7 before the set-up frame, so an expected 7 means that the routine
    // left it alone. At speed 0 directions 0 and 1 give pose 2, and directions 2 and 3 give 0; at
    // 0x10000 direction 1 gives 1.
    struct pose_case {
        uint8_t direction;
        uint32_t speed;
        uint8_t pose;
    } cases[] = {{0, 0x10000, 7}, {1, 0x10000, 1}, {1, 0, 2}, {0, 0, 2}, {2, 0, 0}, {3, 0, 0}, {2, 0x8000, 7}};
    for (const pose_case& c : cases) {
        start();
        write_work_byte(scroll_direction_106009, c.direction);
        write_work_long(speed_a_x, c.speed);
        put_record_byte(piece, 0x13, 7);
        set_up(piece, 0x20, 1);
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.speed));
        EXPECT_EQ(record_byte(piece, 0x13), c.pose);
        EXPECT_EQ(record_long(piece, 0x4C), 0x042F2Au);
        EXPECT_EQ(record_byte(piece, 0x06), 128);
        EXPECT_EQ(record_word(piece, 0x32), 416);
        EXPECT_EQ(record_byte(piece, 0x31), 1);
    }
}

TEST_F(stepper_test, each_of_the_four_flags_frees_the_pulse_on_its_first_frame)
{
    for (uint32_t flag : {game_phase_step, wave_flag_10432b, scroll_flag_1060ad, object_flag_104318}) {
        start();
        set_up(piece, 0x20, 1);
        // The flag is raised after the set-up frame, so it meets a pulse that is already in state
        // 1. A zoom still at 0 then shows that the flags are checked before the step is taken.
        write_work_byte(flag, 1);
        run_type_frames(1);
        EXPECT_FALSE(live(piece)) << std::hex << flag;
        EXPECT_EQ(record_word(piece, 0x10), 0) << "no step was taken";
    }
}

TEST_F(stepper_test, the_pulse_steps_every_frame_through_its_variants_list_and_wraps_at_32)
{
    // 0x041256 keeps what +0x30 held (0 in a fresh record); the other two
    // write variants 1 and 2.
    for (int8_t type : {0x20, 0x21, 0x22}) {
        start();
        set_up(piece, type, 1);
        uint32_t variant = uint32_t(type - 0x20);
        // The set-up frame takes no step, so the first frame here reads index 0. Forty frames pass
        // the end of the list: frame 32 reads index 0 again, and +0x35 ends on the next index to
        // read, 40 - 32 = 8.
        for (uint32_t frame = 0; frame < 40; ++frame) {
            run_type_frames(1);
            ASSERT_EQ(record_word(piece, 0x10), pulse_zoom(variant, frame % 32)) << int(type) << " " << frame;
            ASSERT_EQ(record_word(piece, 0x14), pulse_zoom(variant, frame % 32));
        }
        EXPECT_EQ(record_byte(piece, 0x35), 40 % 32);
    }
}

TEST_F(stepper_test, the_pulse_lives_416_frames)
{
    start();
    set_up(piece, 0x20, 1);
    // The set-up writes the lifetime of 416 without counting it down, so 415 frames leave 1 and
    // the next frame frees the pulse.
    run_type_frames(415);
    EXPECT_TRUE(live(piece));
    run_type_frames(1);
    EXPECT_FALSE(live(piece));

    // quirk: a lifetime found at 0 ends the pulse at once, as 1 does.
    start();
    set_up(piece, 0x20, 1);
    put_record_word(piece, 0x32, 0);
    run_type_frames(1);
    EXPECT_FALSE(live(piece));
}

TEST_F(stepper_test, the_wobble_widens_every_second_frame_while_the_map_flag_is_set)
{
    start();
    write_work_byte(scroll_flag_1060ad, 1);
    set_up(piece, 0x23, 1);
    EXPECT_EQ(record_long(piece, 0x4C), 0x04302Cu);
    EXPECT_EQ(record_byte(piece, 0x06), 4);
    EXPECT_EQ(record_word(piece, 0x10), 64);
    EXPECT_EQ(record_word(piece, 0x14), 64);
    // Seventy frames make 35 steps, enough to pass the end of the 32-byte list: frames 64 and 65
    // show index 0 again.
    for (uint32_t frame = 0; frame < 70; ++frame) {
        // Each step writes 64 to +0x10 again, so clearing the field before the frame tells a step
        // from a frame that only counts. The zoom in +0x14 is left alone and must keep its last
        // value through the frame without a step.
        put_record_word(piece, 0x10, 0);
        run_type_frames(1);
        // A step in the first frame, then one every second frame.
        bool step = frame % 2 == 0;
        ASSERT_EQ(record_word(piece, 0x14), wobble_zoom((frame / 2) % 32)) << frame;
        ASSERT_EQ(record_word(piece, 0x10), step ? 64 : 0) << frame;
    }
    write_work_byte(scroll_flag_1060ad, 0);
    run_type_frames(1);
    EXPECT_FALSE(live(piece));
}

TEST_F(stepper_test, the_timed_wobble_lives_128_frames_right_of_x_128)
{
    start();
    set_up(piece, 0x24, 1, 200);
    EXPECT_EQ(record_long(piece, 0x4C), 0x04304Eu);
    EXPECT_EQ(record_byte(piece, 0x30), 128);
    run_type_frames(127);
    EXPECT_TRUE(live(piece));
    // Steps fall on the even frames counted from 0, so after 127 frames the last one was at frame
    // 126. That is step 63, index 31 of the list, and a zoom of 1131.
    EXPECT_EQ(record_word(piece, 0x14), wobble_zoom(63 % 32));
    run_type_frames(1);
    EXPECT_FALSE(live(piece));

    // The left margin moves the bound outwards: a margin of 40 puts it at 128 - 40 = 88, where 88
    // is kept and 87 is freed. The case of -1 needs a signed comparison, as its word 0xFFFF would
    // otherwise lie far to the right.
    struct bound_case {
        int16_t x;
        uint16_t margin;
        bool kept;
    } cases[] = {{128, 0, true}, {127, 0, false}, {-1, 0, false},
#if !DUSTMOOR_ARCADE
                 {88, 40, true}, {87, 40, false},
#endif
    };
    for (const bound_case& c : cases) {
        start();
        set_margins(c.margin, 0);
        set_up(piece, 0x24, 1, 200);
        // The x is changed only after a set-up at 200, so the bound is tested on a wobble in its
        // running state. A lifetime still at 128 shows that the bound is checked before the count.
        put_record_word(piece, 0x50, uint16_t(c.x));
        run_type_frames(1);
        EXPECT_EQ(live(piece), c.kept) << c.x << " " << c.margin;
        EXPECT_EQ(record_byte(piece, 0x30), c.kept ? 127 : 128) << "freed before its lifetime counts";
    }
    set_margins(0, 0);
}

TEST_F(stepper_test, the_colour_piece_cycles_its_colour_by_the_frame_count)
{
    start();
    set_up(piece, 0x25, 1);
    EXPECT_EQ(record_long(piece, 0x4C), 0x04342Cu);
    EXPECT_EQ(record_byte(piece, 0x06), 32);
    EXPECT_EQ(record_word(piece, 0x7A), 0xFFF4);
    EXPECT_EQ(record_word(piece, 0x7E), 0xFFFA);
    EXPECT_EQ(record_byte(piece, 0x5D), 0) << "not in the set-up frame";
    // The colour follows the global frame count and not a counter of the piece: a count of 10 has
    // low bits 2 and gives 0x33. Twelve frames run past the eight colours, so the return to the
    // first is covered too.
    for (uint32_t frame = 0; frame < 12; ++frame) {
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x5D), 0x31 + (read_work_byte(vblank_count_low) & 7));
    }
}

TEST_F(stepper_test, a_strip_lays_out_four_sprites_192_apart_and_scrolls_by_its_own_pair)
{
    start();
    set_up(piece, 0x26, 4, 100, 50);
    EXPECT_EQ(record_long(piece, 0x4C), 0x043660u);
    // The sprites stand 128 apart around the strip's own x, which none of them shares. Their
    // screen x keeps nine bits, so at x 100 the first sprite is at 100 - 192 = -92, stored as 420.
    const int16_t offsets[4] = {-192, -64, 64, 192};
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t r = piece + 0x80 * k;
        EXPECT_EQ(record_byte(r, 0x06), 1);
        EXPECT_EQ(record_word(r, 0x58), uint16_t(offsets[k]));
        EXPECT_EQ(record_word(r, 0x0C), (100 + offsets[k]) & 0x1FF) << k;
        EXPECT_EQ(record_word(r, 0x08), 50);
    }
    // 64 × 1024 is one pixel; the other pair moves the strip not.
    write_work_word(scroll_delta_104110, 64);
    // The vertical delta counts whole pixels, unlike the horizontal one: 3 takes y from 50 to 53.
    // The last two deltas belong to type 0x27 and are set to 500 so that a strip reading the wrong
    // pair is far off.
    write_work_word(scroll_delta_104112, 3);
    write_work_word(scroll_delta_104114, 500);
    write_work_word(scroll_delta_104116, 500);
    run_type_frames(1);
    EXPECT_EQ(record_word(piece, 0x50), 99);
    EXPECT_EQ(record_word(piece, 0x54), 53);
    EXPECT_EQ(record_word(piece + 0x180, 0x0C), 99 + 192);
    EXPECT_EQ(record_word(piece + 0x100, 0x08), 53);
    write_work_word(scroll_delta_104110, 16); // a quarter pixel
    // The quarter pixels must add up in the fraction word at +0x52 from frame to frame. Four of
    // them take x from 99 to 98 exactly and leave the fraction at 0.
    run_type_frames(4);
    EXPECT_EQ(record_word(piece, 0x50), 98);
    EXPECT_EQ(record_word(piece, 0x52), 0);
}

TEST_F(stepper_test, a_strip_wraps_at_nine_bits_both_ways)
{
    // The two strips scale their deltas differently: 64 is a whole pixel for type 0x26 but half a
    // pixel for 0x27, where 128 is needed. The wrap holds for the strip's own x as well as for its
    // sprites: at 511 the third sprite is at 511 + 64 - 512 = 63.
    struct wrap_case {
        int8_t type;
        uint32_t dx_at;
        int16_t x;
        int16_t dx;
        uint16_t after;
    } cases[] = {{0x26, scroll_delta_104110, 0, 64, 511},   {0x26, scroll_delta_104110, 511, -64, 0},
                 {0x27, scroll_delta_104114, 0, 128, 511},  {0x27, scroll_delta_104114, 511, -128, 0},
                 {0x27, scroll_delta_104114, 100, 64, 99}}; // with the fraction 0x8000 left over
    for (const wrap_case& c : cases) {
        start();
        set_up(piece, c.type, 4, c.x, 50);
        write_work_word(c.dx_at, uint16_t(c.dx));
        run_type_frames(1);
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.x));
        EXPECT_EQ(record_word(piece, 0x50), c.after);
        EXPECT_EQ(record_word(piece + 0x100, 0x0C), (c.after + 64) & 0x1FF);
        EXPECT_EQ(record_word(piece, 0x0C), (c.after - 192) & 0x1FF);
    }
}

// ----------------------------------------------------------- simple pieces

struct simple_row {
    const char* name;
    uint32_t routine;
    uint32_t list;
    // Serves as the part count, the length of the part list and the chain's length. The layers and
    // colours are indexed up to it, so both must have this many entries.
    uint8_t records;
    uint32_t state_table; // 0: the routine switches on the state itself
    // The targets of states 0 and 1 in the state table. They are not used when state_table is 0.
    uint32_t set_up_target;
    uint32_t later_target;
    uint32_t animation_set;
    std::vector<uint8_t> layers;  // +0x06 of the records
    std::vector<uint8_t> colours; // +0x6C of the records
    uint8_t pose;
    uint16_t x_speed;
    uint16_t y_accel;
    uint8_t attributes; // +0x18
    uint8_t scale;      // +0x0F
    // The sounds queued by the set-up frame alone, in order; sounds of later states are checked
    // separately.
    std::vector<uint8_t> sounds;
    uint32_t cull; // 0: none
};

// Other tests pick their rows by position (4, 6, 9, 17, 20, 21 and 22), so a new row belongs at
// the end, or those indexes must be changed with it.
const simple_row simple_rows[] = {
    {"040fe2", 0x040FE2, 0x041024, 2, 0x041002, 0x04100A, 0x0B0F00, 0x042C02, {0, 0}, {0, 0}, 0, 0, 0, 0, 0, {}, 0x01448E},
    {"041038", 0x041038, 0x041024, 2, 0x041058, 0x041060, 0x041034, 0x042C02, {0, 0}, {0xA5, 0xA5}, 0, 0, 0, 0, 0, {}, 0x01448E},
    {"04106e", 0x04106E, 0x041024, 2, 0x04108E, 0x041096, 0x041036, 0x042C02, {0, 0}, {0xA6, 0xA6}, 0, 0, 0, 0, 0, {}, 0x01448E},
    {"0410a6", 0x0410A6, 0x041024, 2, 0x0410C6, 0x0410CE, 0x0B0F00, 0x042C02, {0, 0}, {0xA7, 0xA7}, 0, 0, 0, 0, 0, {}, 0x01448E},
    {"0410de", 0x0410DE, 0x04111C, 1, 0x0410F2, 0x0410FA, 0x041124, 0x042D66, {0}, {0}, 0, 0, 0, 0, 0, {17}, 0},
    {"041144", 0x041144, 0x04111C, 1, 0x041158, 0x0B0F00, 0x041142, 0x042D66, {0}, {59}, 0, 0, 0, 0, 0, {17}, 0},
    {"041168", 0x041168, 0x0411A4, 1, 0, 0, 0, 0x042E3C, {2}, {0}, 0, 0, 0, 0, 0, {}, 0},
    {"04120a", 0x04120A, 0x041244, 2, 0, 0, 0, 0x042EB6, {2, 2}, {0, 0}, 0, 0, 0, 0, 0, {}, 0},
    {"041618", 0x041618, 0x04165A, 1, 0x041638, 0x041640, 0x0B0F00, 0x043070, {0}, {0}, 0, 0, 0, 0, 0, {}, 0x014496},
    {"041a5a", 0x041A5A, 0x041A9E, 1, 0, 0, 0, 0x04347E, {8}, {0}, 0, 896, 0xFFE0, 0, 0, {}, 0},
    {"041bf6", 0x041BF6, 0x041C48, 3, 0, 0, 0, 0x0434E4, {128, 128, 128}, {0, 0, 0}, 0, 0xFA00, 0, 0, 0, {}, 0x0144A6},
    {"041c62", 0x041C62, 0x041CAE, 2, 0, 0, 0, 0x0434E4, {128, 128}, {0, 0}, 0, 0xFA00, 0, 0, 0, {}, 0x0144A6},
    {"041cbe", 0x041CBE, 0x041D4C, 3, 0, 0, 0, 0x04353E, {2, 2, 2}, {0, 0, 0}, 0, 0, 0, 1, 0, {}, 0x0144AE},
    {"041d66", 0x041D66, 0x041DB4, 1, 0, 0, 0, 0x043598, {2}, {0}, 0, 0, 0, 0, 0, {}, 0},
    {"041e1a", 0x041E1A, 0x041E6A, 1, 0, 0, 0, 0x0435A8, {2}, {0}, 0, 0xFE00, 0, 0, 0, {}, 0},
    {"04222e", 0x04222E, 0x04227A, 3, 0, 0, 0, 0x04412A, {128, 128, 2}, {0, 0, 0}, 0, 0xFE00, 0, 2, 0, {}, 0},
    {"042294", 0x042294, 0x04227A, 3, 0, 0, 0, 0x04412A, {128, 128, 2}, {0, 0, 0}, 1, 0xFE00, 0, 2, 0, {}, 0},
    {"0422b0", 0x0422B0, 0x0422F2, 1, 0, 0, 0, 0x0441D2, {64}, {0}, 0, 0, 0, 0, 8, {}, 0},
    {"04233c", 0x04233C, 0x04237C, 1, 0, 0, 0, 0x04423E, {128}, {0}, 0, 0, 0, 0, 0, {}, 0x0144B6},
    {"04238c", 0x04238C, 0x04237C, 1, 0, 0, 0, 0x04423E, {4}, {0}, 1, 0, 0, 0, 0, {}, 0x0144B6},
    {"0423b0", 0x0423B0, 0x04237C, 2, 0, 0, 0, 0x04423E, {2, 2}, {0, 0}, 2, 0, 0, 0, 0, {}, 0x0144B6},
    {"042570", 0x042570, 0x0425AE, 1, 0, 0, 0, 0x044394, {64}, {0}, 0, 0, 0, 0, 0, {}, 0x0144B6},
    {"042a62", 0x042A62, 0x042A94, 1, 0, 0, 0, 0x044812, {4}, {0}, 0, 0, 0, 0, 0, {}, 0},
};

// Rectangle k of set_piece_rectangles ends at x 200 + 8 k.
int16_t rectangle_right(uint32_t rectangle)
{
    // Each rectangle ends at its own x, so a piece that uses the wrong one is culled at the wrong
    // place: 0x0144AE is entry 3 and ends at 224. An address that is not in the list gives 0.
    for (uint32_t k = 0; k < std::size(set_piece_rectangles); ++k)
        if (set_piece_rectangles[k] == rectangle)
            return int16_t(200 + 8 * k);
    return 0;
}

// Replaces the wide rectangles of the base fixture by ones with different right edges. The formula
// here must stay the same as the one in rectangle_right, which the cull checks rely on.
struct simple_piece_test : set_piece_test {
    void SetUp() override
    {
        set_piece_test::SetUp();
        for (uint32_t k = 0; k < std::size(set_piece_rectangles); ++k)
            put_rectangle(program, set_piece_rectangles[k], -512, int16_t(200 + 8 * k), -512, 512);
        put_object_script(program, 0x041DBC, {{0x80, 0, 0, 0, 0, 0, 0}});
    }
    // Must be called before start, since it changes the program only. Each row takes the same type
    // number, so a second call replaces the routine of the first.
    void put_row(const simple_row& row)
    {
        put_piece(program, piece_type, row.routine, row.list, row.records);
        if (row.state_table != 0)
            put_state_table(program, row.state_table, {{0, row.set_up_target}, {1, row.later_target}});
    }
};

TEST_F(simple_piece_test, every_member_sets_itself_up_and_is_culled_by_its_own_rectangle_alone)
{
    for (const simple_row& row : simple_rows) {
        SCOPED_TRACE(row.name);
        // The program is kept and put back after the row, so that no list or state table of one
        // piece is left for the next.
        synthetic_program base = program;
        put_row(row);
        start();
        set_up(piece, piece_type, row.records, 100, 200);
        EXPECT_EQ(record_byte(piece, 0x31), 1);
        EXPECT_EQ(record_long(piece, 0x4C), row.animation_set);
        for (uint32_t k = 0; k < row.records; ++k) {
            EXPECT_EQ(record_byte(piece + 0x80 * k, 0x06), row.layers[k]) << k;
            EXPECT_EQ(record_byte(piece + 0x80 * k, 0x6C), row.colours[k]) << k;
        }
        EXPECT_EQ(record_byte(piece, 0x13), row.pose);
        EXPECT_EQ(record_word(piece, 0x78), row.x_speed);
        EXPECT_EQ(record_word(piece, 0x7E), row.y_accel);
        EXPECT_EQ(record_byte(piece, 0x18), row.attributes);
        EXPECT_EQ(record_byte(piece, 0x0F), row.scale);
        EXPECT_EQ(take_queued_sounds(), row.sounds);
        EXPECT_EQ(record_word(piece + 0x80 * (row.records - 1), 0x02) & 0x0200, 0x0200) << "the whole list was read";

        // Later frames set nothing up again.
        for (uint32_t frame = 0; frame < 3; ++frame) {
            // The position is put back before each frame because some pieces move by themselves.
            // Without this a row with a speed could leave its rectangle, or the falling piece
            // could reach its landing height, and the state would no longer be 1.
            put_record_word(piece, 0x50, 100);
            put_record_word(piece, 0x54, 200);
            run_type_frames(1);
        }
        EXPECT_EQ(record_byte(piece, 0x31), 1);
        // The scripted piece plays its first sound in its first frame of state 1.
        EXPECT_EQ(take_queued_sounds(), row.routine == 0x041D66 ? std::vector<uint8_t>{12} : std::vector<uint8_t>{});

        // A row without a rectangle is tested at 400, past the widest one here, which ends at 256.
        // Staying alive there shows that it uses none of them.
        int16_t right = row.cull != 0 ? rectangle_right(row.cull) : 400;
        put_record_word(piece, 0x50, uint16_t(right - 1));
        run_type_frames(1);
        EXPECT_TRUE(live(piece)) << "inside its rectangle";
        put_record_word(piece, 0x50, uint16_t(right));
        run_type_frames(1);
        EXPECT_EQ(live(piece), row.cull == 0) << "at the rectangle's right edge";
        program = base;
    }
}

TEST_F(simple_piece_test, the_piece_of_041d4c_takes_its_priority_by_its_height_and_the_stage)
{
    // Heights up to 144 get the raised layer, 32 or on stage 4 64, and others get 2. The
    // comparison is unsigned: -1 is read as 0xFFFF, lies above 144 and gets layer 2.
    struct height_case {
        int16_t y;
        uint8_t stage;
        uint8_t layer;
        bool bit_5_cleared;
    } cases[] = {{144, 0, 32, false}, {144, 4, 64, true}, {0, 4, 64, true},
                 {145, 0, 2, false},  {145, 4, 2, false}, {-1, 4, 2, false}};
    put_type_entry(program, piece_type, 0x041CBE);
    // The items are written out here with 0x2200, where put_piece would give 0x0200. The extra bit
    // is bit 5 of the byte at +0x02, which must be set at first for its clearing to be seen.
    put_part_list(program, 0x041D4C, {{0x2200, 0, 0xFFFF, 0, 0}, {0x2200, 0, 0xFFFF, 0, 0}, {0x2200, 0, 0xFFFF, 0, 0}});
    for (const height_case& c : cases) {
        start();
        write_work_byte(stage_number, c.stage);
        set_up(piece, piece_type, 3, 100, c.y);
        SCOPED_TRACE(std::to_string(c.y) + " on stage " + std::to_string(c.stage));
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(piece + 0x80 * k, 0x06), c.layer) << k;
        EXPECT_EQ(record_byte(piece, 0x02) & 0x20, c.bit_5_cleared ? 0 : 0x20);
        EXPECT_EQ(record_byte(piece + 0x80, 0x02) & 0x20, 0x20) << "the parts keep theirs";
    }
}

TEST_F(simple_piece_test, the_falling_piece_caps_its_fall_and_lands_below_y_72)
{
    put_row(simple_rows[9]); // 041a5a
    start();
    set_up(piece, piece_type, 1, 100, 72);
    // Speeds are in 1/256 pixel, and negative ones go down. The fall of 0xF800 is 8 pixels a
    // frame, past the limit of 7 (0xF900), so the frame limits it, stops the acceleration and
    // moves y from 72 to 65.
    put_record_long(piece, 0x54, 72u << 16);
    put_record_word(piece, 0x7C, 0xF800);
    put_record_word(piece, 0x7E, 0xFFE0);
    run_type_frames(1);
    EXPECT_EQ(record_byte(piece, 0x31), 1) << "at 72 it only caps the fall";
    EXPECT_EQ(record_word(piece, 0x7C), 0xF900);
    EXPECT_EQ(record_word(piece, 0x7E), 0);
    EXPECT_EQ(record_word(piece, 0x54), 65) << "moved by the capped speed";

    // 71 is the greatest whole height that lands. The fraction of a half is there to show that
    // landing sets the height word to 72 and leaves the word below it, so y ends at 72.5.
    put_record_word(piece, 0x54, 71);
    put_record_word(piece, 0x56, 0x8000);
    run_type_frames(1);
    EXPECT_EQ(record_byte(piece, 0x31), 2);
    EXPECT_EQ(record_word(piece, 0x54), 72);
    EXPECT_EQ(record_word(piece, 0x56), 0x8000) << "the word alone is set";
    for (uint32_t field : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
        EXPECT_EQ(record_word(piece, field), 0) << field;
    EXPECT_EQ(record_byte(piece, 0x60) & 0x10, 0x10) << "a platform now";
    EXPECT_EQ(record_byte(piece, 0x16) & 0x04, 0x04);
    run_type_frames(5);
    EXPECT_EQ(record_word(piece, 0x54), 72) << "state 2 does nothing";
}

TEST_F(simple_piece_test, the_hopper_hops_72_frames_then_waits_64_to_127_while_the_flag_is_set)
{
    put_row(simple_rows[6]); // 041168
    // The wait is the low six bits of the draw with 64 added: 0x0005 gives 69 and 0xFFFF gives
    // 127. 0x0040 gives 64, the shortest, because its only set bit is masked away first.
    for (uint16_t drawn : {0x0005, 0xFFFF, 0x0040}) {
        start();
        set_up(piece, piece_type, 1);
        run_type_frames(10);
        EXPECT_EQ(record_byte(piece, 0x31), 1) << "waits for the flag";
        write_work_byte(scroll_flag_1060ad, 1);
        // The bit is set beforehand so that the start of the hop can be seen to clear it.
        put_record_byte(piece, 0x16, 0x04);
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x31), 2);
        EXPECT_EQ(record_byte(piece, 0x13), 1);
        EXPECT_EQ(record_byte(piece, 0x16), 0);
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{19});
        chosen_random_numbers = {drawn};
        // The frame that starts the hop is not counted. State 2 lasts through 71 more frames, and
        // the 72nd ends it and draws the wait, so the number must be queued before that frame.
        run_type_frames(71);
        EXPECT_EQ(record_byte(piece, 0x31), 2);
        run_type_frames(1);
        uint8_t wait = uint8_t((drawn & 63) | 64);
        EXPECT_EQ(record_byte(piece, 0x31), 3);
        EXPECT_EQ(record_byte(piece, 0x30), wait);
        EXPECT_EQ(record_byte(piece, 0x13), 0);
        // The wait is counted down from the frame after the draw: for 64, the piece is still
        // waiting after 63 frames and returns to state 1 on the next. As the flag is still set,
        // one more frame starts the next hop.
        run_type_frames(wait - 1u);
        EXPECT_EQ(record_byte(piece, 0x31), 3) << drawn;
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x31), 1);
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x31), 2) << "the next hop";
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{19});
        write_work_byte(scroll_flag_1060ad, 0);
    }
}

TEST_F(simple_piece_test, the_scripted_piece_plays_sound_12_twice_56_frames_apart)
{
    put_type_entry(program, piece_type, 0x041D66);
    // The item sets bit 5 of the byte at +0x02, so that the set-up on stage 4 has something to
    // clear.
    put_part_list(program, 0x041DB4, {{0x2200, 0, 0xFFFF, 0, 0}});
    start();
    write_work_byte(stage_number, 4);
    set_up(piece, piece_type, 1);
    EXPECT_EQ(record_byte(piece, 0x02) & 0x20, 0) << "cleared on stage 4";
    EXPECT_EQ(record_long(piece, 0x44), 0x041DBCu) << "its script started";
    std::vector<uint32_t> sound_frames;
    // Frames are counted from 1, the first one after the set-up. The run goes far past the second
    // sound at frame 57, so a third one or a repeating pair would be found.
    for (uint32_t frame = 1; frame <= 400; ++frame) {
        run_type_frames(1);
        for (uint8_t code : take_queued_sounds()) {
            EXPECT_EQ(code, 12);
            sound_frames.push_back(frame);
        }
    }
    EXPECT_EQ(sound_frames, (std::vector<uint32_t>{1, 57}));
}

TEST_F(simple_piece_test, the_swell_grows_24_frames_holds_40_and_shrinks_away_in_25)
{
    put_row(simple_rows[17]); // 0422b0
    start();
    set_up(piece, piece_type, 1);
    std::vector<int> scales;
    // The set-up leaves the scale at 8. It is 9 after the first frame and 32 after the 24th, stays
    // there through frame 63, then falls from 31 at frame 64 to 8 at frame 87; one further frame
    // would make it 7 and frees the piece.
    for (uint32_t frame = 0; frame < 24 + 40 + 24; ++frame) {
        // The byte is cleared before each frame, so a 1 found afterwards was written in that
        // frame. This separates frames that change the scale from those that hold it.
        put_record_byte(piece, 0x16, 0);
        run_type_frames(1);
        scales.push_back(record_byte(piece, 0x0F));
        bool changing = frame < 24 || frame >= 64;
        ASSERT_EQ(record_byte(piece, 0x16), changing ? 1 : 0) << frame;
    }
    EXPECT_EQ(scales[0], 9);
    EXPECT_EQ(scales[23], 32);
    EXPECT_EQ(scales[63], 32);
    EXPECT_EQ(scales[64], 31);
    EXPECT_EQ(scales[87], 8);
    EXPECT_EQ(record_byte(piece, 0x31), 3);
    EXPECT_TRUE(live(piece));
    run_type_frames(1);
    EXPECT_FALSE(live(piece)) << "freed when the scale falls to 7";
}

TEST_F(simple_piece_test, the_random_stream_delay_lasts_1_to_4_frames_when_the_streams_marked_it)
{
    put_row(simple_rows[4]); // 0410de, state 1 = 0x041124
    start();
    set_up(piece, piece_type, 1);
    // The delay is the low two bits of the draw plus 1, so these four numbers give 1, 2, 3 and 4,
    // and never a delay of 0.
    for (uint16_t drawn : {0x0000, 0x0001, 0x1232, 0xFFFF}) {
        // The mark has to be written again for each draw, because the piece clears it when it sets
        // the delay.
        put_record_byte(piece, 0x1B, 0x0C);
        chosen_random_numbers = {drawn};
        run_type_frames(1);
        EXPECT_EQ(record_byte(piece, 0x17), (drawn & 3) + 1);
        EXPECT_EQ(record_byte(piece, 0x1B), 0);
    }
    // 9 is outside the range of 1 to 4, so finding it unchanged shows that no delay was written.
    // The number left in the queue shows that the generator was not called either.
    put_record_byte(piece, 0x17, 9);
    chosen_random_numbers = {2};
    run_type_frames(1);
    EXPECT_EQ(record_byte(piece, 0x17), 9) << "no mark, no draw";
    EXPECT_EQ(chosen_random_numbers.size(), 1u);
}

TEST_F(simple_piece_test, the_hum_plays_sound_85_every_64_frames)
{
    put_row(simple_rows[20]); // 0423b0
    start();
    set_up(piece, piece_type, 2);
    EXPECT_EQ(record_byte(piece, 0x03), 0x80);
    EXPECT_EQ(record_byte(piece + 0x80, 0x03), 0x80);
    std::vector<uint32_t> sound_counts;
    // The sound is tied to the global frame count. Any 256 frames in a row hold exactly four
    // counts that are multiples of 64, so the total does not depend on where the count starts.
    for (uint32_t frame = 0; frame < 256; ++frame) {
        run_type_frames(1);
        for (uint8_t code : take_queued_sounds()) {
            EXPECT_EQ(code, 85);
            EXPECT_EQ(read_work_byte(vblank_count_low) & 63, 0);
            sound_counts.push_back(frame);
        }
    }
    EXPECT_EQ(sound_counts.size(), 4u);
}

TEST_F(simple_piece_test, pieces_freed_by_an_animation_end_or_a_flag)
{
    put_row(simple_rows[21]); // 042570
    start();
    set_up(piece, piece_type, 1);
    run_type_frames(3);
    EXPECT_TRUE(live(piece));
    // The bit written by another routine ends it as well.
    put_record_byte(piece, 0x16, 0x04);
    run_type_frames(1);
    EXPECT_FALSE(live(piece));

    put_row(simple_rows[22]); // 042a62
    // The new row has changed the program, so it must be loaded again before its routine can run.
    start();
    set_up(piece, piece_type, 1);
    run_type_frames(3);
    EXPECT_TRUE(live(piece));
    write_work_byte(object_flag_104317, 1);
    run_type_frames(1);
    EXPECT_FALSE(live(piece));
}

// ------------------------------------------------------- the collapsing row

constexpr int8_t row_type = 0x30;
// Each copy is an object of its own and not a part of a chain, in the next record of 0x80 bytes:
// copy 8 is at 0x181000.
uint32_t copy_record(uint32_t n) { return piece + 0x80 * n; }

// A row of single-record objects of one type that work together through two bytes of work memory:
// a count, from which each copy takes its number, and a flag that starts the release. The number
// selects the copy's entry in the offset and delay tables laid out here.
struct collapse_test : set_piece_test {
    void SetUp() override
    {
        set_piece_test::SetUp();
        put_piece(program, row_type, 0x042400, 0x042474, 1, 0x3000);
        // The height offsets are signed bytes: 0xFC is -4, so copies 0, 1 and 2, placed at 100,
        // stand at 100, 104 and 96.
        put_bytes(program, 0x04246C, {0, 4, 0xFC});
        put_bytes(program, 0x0424B6, {2, 5, 1});
        put_object_script(program, 0x04255C, {{0x80, 0, 0, 0, 0, 0, 0}});
    }
    // Copies first to first + count - 1, created in one frame.
    void create_copies(uint32_t first, uint32_t count)
    {
        // The copies stand 16 pixels apart from x 20. The frame that follows sets up the new ones,
        // but it also runs those made by an earlier call.
        for (uint32_t n = first; n < first + count; ++n)
            put_type_object(copy_record(n), row_type, 1, 0, int16_t(20 + 16 * n), 100);
        run_type_frames(1);
    }
    uint8_t state(uint32_t n) { return record_byte(copy_record(n), 0x31); }
    bool falling(uint32_t n)
    {
        // State 3 alone is not enough: the copy must also have given up its platform bits (0x30 at
        // +0x60) and have its downward acceleration of 0xFFC0.
        return state(n) == 3 && (record_byte(copy_record(n), 0x60) & 0x30) == 0 &&
               record_word(copy_record(n), 0x7E) == 0xFFC0;
    }
};

TEST_F(collapse_test, copies_number_themselves_and_take_their_offsets)
{
    start();
    create_copies(0, 3);
    EXPECT_EQ(read_work_byte(collapse_piece_count_105850), 3);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(record_byte(copy_record(n), 0x30), n);
        EXPECT_EQ(record_byte(copy_record(n), 0x06), 32);
        EXPECT_EQ(record_long(copy_record(n), 0x4C), 0x044348u);
        EXPECT_EQ(record_byte(copy_record(n), 0x60), 0x30) << "a platform";
    }
    EXPECT_EQ(record_word(copy_record(0), 0x54), 100);
    EXPECT_EQ(record_word(copy_record(1), 0x54), 104);
    EXPECT_EQ(record_word(copy_record(2), 0x54), 96);
}

TEST_F(collapse_test, the_release_begins_at_map_1752_and_each_copy_waits_its_delay)
{
    start();
    create_copies(0, 3);
    write_work_word(map_scroll_x, 1751);
    // Twenty frames are longer than the greatest delay, 5. Copies still in state 1 have therefore
    // not begun to count.
    run_type_frames(20);
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(state(n), 1);
    write_work_word(map_scroll_x, 1752);
    run_type_frames(1);
    EXPECT_EQ(read_work_byte(collapse_started_105851), 1);
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(state(n), 2) << "every copy in the same frame";
    // Delays 2, 5, 1.
    std::vector<uint32_t> fall_frames(3, 0);
    // Frame 1 is the first after the release frame, and 0 in fall_frames means not fallen yet.
    // Only the first falling frame of each copy is kept, so the result can be compared with the
    // delay table directly.
    for (uint32_t frame = 1; frame <= 6; ++frame) {
        run_type_frames(1);
        for (uint32_t n = 0; n < 3; ++n)
            if (fall_frames[n] == 0 && falling(n))
                fall_frames[n] = frame;
    }
    EXPECT_EQ(fall_frames, (std::vector<uint32_t>{2, 5, 1}));
    EXPECT_EQ(record_byte(copy_record(0), 0x6E), 1);
}

TEST_F(collapse_test, a_row_whose_copy_0_was_culled_never_falls)
{
    // The rectangle is narrowed before start so that x 300 lies just outside it. Copies 1 and 2
    // stay at 36 and 52, well inside, and only copy 0 is culled.
    put_rectangle(program, 0x0144BE, -512, 300, -512, 512);
    start();
    create_copies(0, 3);
    put_record_word(copy_record(0), 0x50, 300);
    run_type_frames(1);
    EXPECT_FALSE(live(copy_record(0)));
    // The scroll is past 1752, yet the start flag stays 0: copy 0 is the one that sets it, and the
    // others only wait for it. Thirty frames exceed the greatest delay, so a late fall would show.
    write_work_word(map_scroll_x, 2000);
    run_type_frames(30);
    EXPECT_EQ(read_work_byte(collapse_started_105851), 0);
    EXPECT_EQ(state(1), 1);
    EXPECT_EQ(state(2), 1);
}

TEST_F(collapse_test, a_second_row_numbers_on_past_the_tables_and_reads_the_program_data_there)
{
    start();
    create_copies(0, 3);
    // The count is not reset between rows, so these six get the numbers 3 to 8, while the tables
    // written by SetUp have only entries 0 to 2.
    create_copies(3, 6);
    EXPECT_EQ(read_work_byte(collapse_piece_count_105850), 9);
    for (uint32_t n = 3; n < 9; ++n)
        EXPECT_EQ(record_byte(copy_record(n), 0x30), n);
    // Bytes 3-7 past the offsets lie in a gap of the assets (0); byte 8 is
    // the part list's first byte, 0x02.
    for (uint32_t n = 3; n < 8; ++n)
        EXPECT_EQ(record_word(copy_record(n), 0x54), 100) << n;
    EXPECT_EQ(record_word(copy_record(8), 0x54), 102);
    // Their delays are 0 past the delay table: 256 frames.
    write_work_word(map_scroll_x, 1752);
    run_type_frames(1);
    run_type_frames(255);
    EXPECT_EQ(state(4), 2);
    run_type_frames(1);
    EXPECT_TRUE(falling(4));
}

TEST_F(collapse_test, a_delay_of_0_waits_256_frames)
{
    put_bytes(program, 0x0424B6, {0});
    start();
    create_copies(0, 1);
    write_work_word(map_scroll_x, 1752);
    run_type_frames(1);
    // +0x30 held the copy's number until now; at the release it takes the delay and becomes the
    // counter.
    EXPECT_EQ(record_byte(copy_record(0), 0x30), 0);
    run_type_frames(255);
    EXPECT_EQ(state(0), 2);
    // The byte is lowered before it is tested, so 0 goes to 255 first. After 255 frames it is 1,
    // and the next frame brings it to 0 and starts the fall.
    EXPECT_EQ(record_byte(copy_record(0), 0x30), 1);
    run_type_frames(1);
    EXPECT_TRUE(falling(0));
}

TEST_F(collapse_test, a_falling_copy_lands_by_the_probe_result_and_sinks_16_frames)
{
    // The map double gives both probes the same answer; a solid object of
    // kind 3 (a step) under one probe point alone answers that probe.
    constexpr uint32_t step_box = 0x180200;
    struct landing_case {
        // With the map alone, codes 0, 4 and 7 land at the first probe, and 8, 10, 11 and 12 keep
        // falling after it. Codes 6 and 3 lead to a second probe, 8 pixels lower, where 6 lands
        // and 3 does not.
        uint8_t code;     // the map's result
        int16_t box_dy;   // the probe point with the step object (0: none)
        bool lands;
        // Counts only the probes that reach the terrain double. With code 6 and the step at -40,
        // the map is asked once, at -32; the step answers the second probe, and the copy does not
        // land.
        uint32_t map_probes;
    } cases[] = {{0, 0, true, 1},    {4, 0, true, 1},     {7, 0, true, 1},     {8, 0, false, 1},
                 {10, 0, false, 1},  {11, 0, false, 1},   {12, 0, false, 1},   {6, 0, true, 2},
                 {3, 0, false, 2},   {6, -40, false, 1},  {5, -40, true, 1},   {0, -32, true, 1},
                 {6, -32, true, 1}};
    for (const landing_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " step at " + std::to_string(c.box_dy));
        start();
        create_copies(0, 1);
        uint32_t copy = copy_record(0);
        put_record_byte(copy, 0x31, 3);
        if (c.box_dy != 0) {
            // The copy stands at (20, 100); the box's top lies 5 above the point.
            put_record_byte(step_box, 0x60, 0x20);
            put_record_byte(step_box, 0x6E, 0x30);
            put_record_word(step_box, 0x3C, 20);
            // The box reaches 3 above and below its centre, which is 2 above the probe point. For
            // -40 the point is at y 60 and the box covers 59 to 65, so the other point, at 68, is
            // clear of it.
            put_record_word(step_box, 0x3E, uint16_t(100 + c.box_dy + 2));
            put_record_word(step_box, 0x64, 8);
            put_record_word(step_box, 0x66, 3);
        }
        terrain_double.contact = true;
        terrain_double.surface = c.code;
        terrain_double.height = 5;
        run_type_frames(1);
        EXPECT_EQ(state(0), c.lands ? 4 : 3);
        ASSERT_EQ(terrain_double.calls.size(), c.map_probes);
        // With the step at -32 the first probe never reaches the double, so its only call is the
        // second one, at -40.
        EXPECT_EQ(terrain_double.calls.back().dy, c.map_probes == 2 || c.box_dy == -32 ? -40 : -32);
        if (c.lands) {
            // 105 after the landing, then a pixel down in the same frame's motion.
            EXPECT_EQ(record_word(copy, 0x54), 104);
            EXPECT_EQ(record_word(copy, 0x7C), 0xFF00);
            EXPECT_EQ(record_word(copy, 0x7E), 0);
            EXPECT_EQ(record_byte(copy, 0x30), 16);
            EXPECT_EQ(record_long(copy, 0x44), 0x04255Cu) << "its script started";
        }
        put_record_byte(step_box, 0x60, 0);
    }
    // This goes on with the copy of the last case, which must therefore be one that lands. Its
    // landing frame has already moved it to 104; fifteen more frames at one pixel each bring it to
    // 89, and the sixteenth uses up the count of 16 and frees it.
    run_type_frames(15);
    EXPECT_TRUE(live(copy_record(0)));
    EXPECT_EQ(record_word(copy_record(0), 0x54), 89);
    run_type_frames(1);
    EXPECT_FALSE(live(copy_record(0)));
}

TEST_F(collapse_test, a_falling_copy_caps_its_speed)
{
    start();
    create_copies(0, 1);
    put_record_byte(copy_record(0), 0x31, 3);
    // 0xF8C0 is a fall of 7.25 pixels a frame, already past the limit of 7. The frame must bring
    // it back to 0xF900 and also clear the acceleration, or the next frame would pass the limit
    // again.
    put_record_word(copy_record(0), 0x7C, 0xF8C0);
    put_record_word(copy_record(0), 0x7E, 0xFFC0);
    run_type_frames(1);
    EXPECT_EQ(record_word(copy_record(0), 0x7C), 0xF900);
    EXPECT_EQ(record_word(copy_record(0), 0x7E), 0);
}

} // namespace
