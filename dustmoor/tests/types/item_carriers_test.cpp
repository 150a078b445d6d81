// The item carriers: the set-up's kind, colours and speed by x, the draw
// order by height, the lifetime held while the stage scrolls back, the
// crossing speed past the right edge (with the wide picture's margins in the
// extended program), the take-away of the load and the walk after it, and
// the cull by the carriers' rectangle.
#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// Runs the two carrier routines on hand-laid program data and checks the record fields they leave.
// start() writes the state, part, draw-order and cull tables into a fresh program, starts the
// frames and places one object of four records. run() then calls the chosen routine once for the
// state the object is in. The routine itself moves the state byte at +0x31, so repeated run()
// calls walk the object through its states. The first run() does the set-up, so tests make that
// call before planting the values they are about.
constexpr uint32_t carrier = 0x181000;
constexpr uint32_t load = carrier + 0x80;
constexpr int8_t carrier_type = 0x10;
// Stands in the state table for states 4, -1 and -2. The last test runs state 4 through it and
// still expects the priority and cull steps, so those do not depend on a state's own table entry.
constexpr uint32_t elsewhere = 0x4E754E75;

using type_routine = void (*)(uint32_t, uint32_t);

// What differs between the two carriers: the routine, its state table, its set-up state, and the
// kind and colour the set-up must leave.
struct carrier_row {
    type_routine routine;
    uint32_t table, set_up;
    uint8_t kind, colour;
};
const carrier_row carriers[] = {
    {object_type_023b80, 0x023B9E, 0x023BF4, 14, 82},
    {object_type_023bb2, 0x023BE0, 0x023C08, 15, 83},
};

const part_item carrier_part = {0x8000, 0x0080, 0xFFFF, 0x00, 0x00};

// The thresholds of the draw order by height, highest first.
constexpr int16_t thresholds[6] = {200, 150, 100, 50, 0, -20};

struct carriers_test : ::testing::Test {
    synthetic_program program = object_program_data();
    const carrier_row* row = &carriers[0];

    void start(const carrier_row& r, int16_t x = 100, int16_t y = 100)
    {
        row = &r;
        program = object_program_data();
        // Negative states lie below the table's base, four bytes each, so state -4 is the long at
        // base - 16. Both carriers share every state but the set-up.
        put_state_table(program, r.table,
                        {{0, r.set_up}, {1, 0x023C72}, {2, 0x023CBE}, {3, 0x023C9C}, {4, elsewhere}, {-1, elsewhere},
                         {-2, elsewhere}, {-3, 0x023CF0}, {-4, 0x023D18}});
        put_part_list(program, 0x023C52, {carrier_part, carrier_part, carrier_part, carrier_part});
        for (uint32_t k = 0; k < 7; ++k) {
            // Each entry takes four bytes: a filler, the group bit and the threshold word. Entry 2
            // lies at 0x023D9C and gives group 4 from y 100 up.
            put_bytes(program, 0x023D94 + 4 * k, {0xEE, uint8_t(1u << k)});
            // The seventh entry is taken without a comparison: y -21 gets group 64 although it is
            // far below 0x7FFF.
            put_word(program, 0x023D94 + 4 * k + 2, uint16_t(k < 6 ? thresholds[k] : 0x7FFF));
        }
        // The cull rectangle. At x 448 a carrier is freed, while the wide build's edge of 404
        // still lies inside.
        put_word(program, 0x01448E, uint16_t(-64));
        put_word(program, 0x014490, 448);
        put_word(program, 0x014492, uint16_t(-64));
        put_word(program, 0x014494, 288);
        // The tables must be complete before this call, which takes the program.
        start_type_frames(program);
        start_patch_stage();
        put_type_object(carrier, carrier_type, 4, 0, x, y);
    }
    // The state byte is signed and the offset is cut to 16 bits: state 3 gives 12, state 253 is -3
    // and gives 0xFFF4. Calling the routine directly leaves out the object loop and its motion
    // step.
    void run() { row->routine(uint16_t(4 * int8_t(record_byte(carrier, 0x31))), carrier); }
};

TEST_F(carriers_test, the_set_up_takes_kind_colours_and_the_speed_by_x)
{
    struct speed_case {
        int16_t x;
        uint16_t speed;
    };
    for (const carrier_row& r : carriers) {
        // 255 and 256 are the two sides of the limit, and -5 shows that x is compared signed. In
        // speed units 256 is one pixel a frame, so 1152 is 4.5 pixels and 896 is 3.5.
        for (const speed_case& c : {speed_case{-5, 1152}, speed_case{255, 1152}, speed_case{256, 896}}) {
            start(r, c.x);
            run();
            EXPECT_EQ(record_word(carrier, 0x78), c.speed) << c.x;
            EXPECT_EQ(record_byte(carrier, 0x43), r.kind);
            EXPECT_EQ(record_byte(load, 0x6C), r.colour);
            EXPECT_EQ(record_byte(carrier + 0x100, 0x6C), r.colour);
            // The colour goes to the second and third records; the fourth keeps 0.
            EXPECT_EQ(record_byte(carrier + 0x180, 0x6C), 0);
            EXPECT_EQ(record_long(carrier, 0x4C), 0x037416u);
            EXPECT_EQ(record_word(carrier + 0x180, 0x60), 0x0080);
            EXPECT_EQ(record_byte(carrier, 0x31), 1);
        }
    }
}

TEST_F(carriers_test, the_draw_order_comes_from_the_first_threshold_at_or_below_y_else_the_seventh_entry)
{
    struct order_case {
        int16_t y;
        uint8_t group;
    };
    // 200, 100 and -20 equal a threshold and take its entry; 199 falls through to 150, the second
    // entry, hence group 2.
    for (const order_case& c : {order_case{250, 1}, order_case{200, 1}, order_case{199, 2}, order_case{100, 4},
                                order_case{-20, 32}, order_case{-21, 64}}) {
        start(carriers[0], 100, c.y);
        run();
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x06), c.group) << c.y << " record " << k;
    }
}

TEST_F(carriers_test, the_lifetime_holds_while_the_stage_scrolls_back_but_the_blinking_counts_on)
{
    start(carriers[0]);
    run();
    put_record_word(carrier, 0x32, 2);
    // 0x80 makes the stage scroll back: the speed drops to 256 and five runs leave the lifetime at
    // 2. With 0x01 below, two runs use it up.
    write_work_byte(scroll_direction_104302, 0x80);
    for (uint32_t k = 0; k < 5; ++k)
        run();
    EXPECT_EQ(record_word(carrier, 0x78), 256);
    EXPECT_EQ(record_word(carrier, 0x32), 2);
    EXPECT_EQ(record_byte(carrier, 0x31), 1);
    write_work_byte(scroll_direction_104302, 0x01);
    run();
    run();
    EXPECT_EQ(record_byte(carrier, 0x31), 2);
    EXPECT_EQ(record_byte(load, 0x03) & 0x80, 0x80) << "the load blinks";
    EXPECT_EQ(record_word(carrier, 0x32), 60);

    write_work_byte(scroll_direction_104302, 0x80);
    // Planted so that the 256 expected below must have been written again during the blinking.
    put_record_word(carrier, 0x78, 896);
    // The blink counter goes from 60 to 1 in 59 runs even though the stage scrolls back; the 60th
    // run brings it to 0 and starts the walk.
    for (uint32_t k = 0; k < 59; ++k)
        run();
    EXPECT_EQ(record_word(carrier, 0x78), 256);
    EXPECT_EQ(record_byte(carrier, 0x31), 2);
    run();
    EXPECT_EQ(record_byte(carrier, 0x31), 4) << "the walk";
    EXPECT_EQ(record_word(carrier, 0x78), 256);
    EXPECT_EQ(record_byte(carrier, 0x13), 15);
    EXPECT_EQ(record_byte(carrier, 0x60), 0);

    start(carriers[1]);
    run();
    // The counter is lowered before it is tested, so 0 wraps to 0xFFFF instead of ending the
    // lifetime.
    put_record_word(carrier, 0x32, 0);
    run();
    EXPECT_EQ(record_word(carrier, 0x32), 0xFFFF) << "a lifetime found at 0 runs 65536 frames";
    EXPECT_EQ(record_byte(carrier, 0x31), 1);
}

TEST_F(carriers_test, past_the_right_edge_the_carrier_crosses_at_896)
{
    uint16_t right = 0;
#if !DUSTMOOR_ARCADE
    right = 20;
    // Unlike the right margin, so that using the wrong one would put the edge at 414 and fail the
    // check at 404.
    wide_left_margin = 30;
    wide_right_margin = right;
#endif
    const int16_t edge = int16_t(384 + right);
    for (int16_t x : {int16_t(edge - 1), edge}) {
        start(carriers[0], 100);
        run();
        // State 3 is entered by hand, and the offset 12 passed below is 4 * 3.
        put_record_byte(carrier, 0x31, 3);
        put_record_word(carrier, 0x50, uint16_t(x));
        put_record_word(carrier, 0x78, 1152);
        // Kept from the cull: the rectangle reaches past the edge.
        carriers[0].routine(12, carrier);
        EXPECT_EQ(record_word(carrier, 0x78), x == edge ? 896 : 1152) << x;
        // Scrolling back sets 256 on both sides of the edge, so it overrides the crossing speed.
        write_work_byte(scroll_direction_104302, 0x80);
        carriers[0].routine(12, carrier);
        EXPECT_EQ(record_word(carrier, 0x78), 256);
    }
#if !DUSTMOOR_ARCADE
    // The margins are globals that start() does not touch; left set, they would reach later tests.
    wide_left_margin = 0;
    wide_right_margin = 0;
#endif
}

TEST_F(carriers_test, a_kind_11_hit_takes_the_load_away_in_32_and_16_frames_then_the_walk)
{
    start(carriers[0]);
    run();
    // Longer than the 48 frames of the take-away, so the lifetime cannot run out during it.
    put_record_word(carrier, 0x32, 1000);
    put_record_byte(load, 0x03, 0x80);
    put_record_word(load, 0x08, 40);
    put_record_byte(carrier, 0x60, 0x81);
    put_record_byte(carrier, 0x6F, 0x0B);
    put_record_byte(carrier, 0x71, 2);
    wait_for_hit_023992(carrier, 0);
    EXPECT_EQ(record_byte(carrier, 0x13), 29);
    // A hit of kind 11 moves the program step on by two, from 2 to 4; the kind 10 hit at the end
    // moves it by one and leaves the state at 1.
    EXPECT_EQ(record_byte(carrier, 0x71), 4);
    EXPECT_EQ(record_byte(carrier, 0x31), 253);
    EXPECT_EQ(record_byte(carrier, 0x74), 32);
    EXPECT_EQ(record_byte(carrier, 0x16), 0);
    EXPECT_EQ(record_byte(carrier, 0x60), 0);
    EXPECT_EQ(record_byte(load, 0x0F), 8);
    EXPECT_EQ(record_byte(load, 0x6C), 63);
    EXPECT_EQ(record_byte(load, 0x06), 64);
    EXPECT_EQ(record_byte(load, 0x03) & 0x80, 0);

    // In these 32 frames +0x0F gains one a frame, from 8 to 40, and +0x08 gains 16. State -4 then
    // counts 16 more.
    for (uint32_t k = 0; k < 32; ++k)
        run();
    EXPECT_EQ(record_byte(load, 0x0F), 40);
    EXPECT_EQ(record_word(load, 0x08), 56) << "a pixel every second frame";
    EXPECT_EQ(record_byte(carrier, 0x31), 252);
    EXPECT_EQ(record_byte(carrier, 0x74), 16);
    for (uint32_t k = 0; k < 15; ++k)
        run();
    EXPECT_EQ(record_byte(carrier, 0x31), 252);
    run();
    EXPECT_EQ(record_byte(carrier, 0x31), 4) << "the walk";
    EXPECT_EQ(record_word(carrier, 0x78), 256);
    EXPECT_EQ(record_byte(carrier, 0x13), 15);
    EXPECT_NE(record_byte(load, 0x02), 0) << "the load stays on the carrier";
    EXPECT_EQ(record_byte(load, 0x6C), 63);

    start(carriers[1]);
    run();
    put_record_byte(carrier, 0x60, 0x81);
    put_record_byte(carrier, 0x6F, 0x0A);
    put_record_byte(carrier, 0x71, 2);
    wait_for_hit_023992(carrier, 0);
    EXPECT_EQ(record_byte(carrier, 0x31), 1);
    EXPECT_EQ(record_byte(carrier, 0x60), 0);
    EXPECT_EQ(record_byte(carrier, 0x71), 3);
}

TEST_F(carriers_test, every_state_puts_the_normal_priority_back_and_culls_by_the_carriers_rectangle)
{
    start(carriers[0]);
    run();
    put_record_byte(carrier, 0x31, 4);
    // Gives the load a priority other than the normal one, which the next run must replace with
    // 0x20 at +0x19.
    put_record_byte(load, 0x02, uint8_t(record_byte(load, 0x02) | 0x04));
    put_record_byte(load, 0x19, 0x40);
    run();
    EXPECT_EQ(record_byte(load, 0x19), 0x20);
    EXPECT_NE(record_byte(carrier, 0x02), 0);
    put_record_word(carrier, 0x50, 448);
    run();
    EXPECT_EQ(record_byte(carrier, 0x02), 0);
}

} // namespace
