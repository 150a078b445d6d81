// The thrown explosive and the thrown pieces: the throw's speeds by the
// distance to the target (with both sides of the division's overflow), the
// lob to the left without a live player, the flight that lands only while
// falling and the explosion with its flash and sway, the end after the
// animation; the pieces thrown to either side and their behaviour steps by
// +0x73; the bouncing piece that lands on the way up; the piece on the
// ground line y 64 that vanishes at the special object's signal, and the
// stop without a special object.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/enemy_stand_ins.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/child_process.h"
#include "tests/support/queue_readers.h"

namespace {

// The piece is an object of two records, so its second part is at 0x181080. Several tests mark
// that part live by hand to see whether the end of the piece reaches it.
constexpr uint32_t piece = 0x181000;
constexpr uint32_t special = 0x180800;
constexpr uint32_t player = 0x181C80;
constexpr int8_t piece_type = 0x10;

const part_item piece_part = {0x0000, 0x0080, 0xFFFF, 0x00, 0x00};

// Calls the type routines directly instead of running the object loop, so a position or speed
// changes between two calls only if the routine or the test changes it. Tests call start first and
// may call it again for a fresh piece.
struct thrown_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void start()
    {
        put_state_table(program, 0x024828, {{0, 0x024834}, {1, 0x024878}, {2, 0x0248E0}});
        put_state_table(program, 0x029038, {{0, 0x029058}, {1, 0x0290A4}});
        put_state_table(program, 0x029050, {{0, 0x029066}, {1, 0x0290A4}});
        for (uint32_t list : {0x024868u, 0x02909Cu, 0x02B376u, 0x02B1D0u})
            put_part_list(program, list, {piece_part, piece_part});
        start_type_frames(program);
        start_patch_stage();
        forget_calls();
        put_type_object(piece, piece_type, 2);
    }
    void run(void (*routine)(uint32_t, uint32_t))
    {
        // The routines take the state as a byte offset into a table of longs, so state 2 is passed
        // as 8 and state 3 as 12. The state is read from the record at each call, which lets
        // successive runs follow the piece through its states.
        routine(uint16_t(4 * int8_t(record_byte(piece, 0x31))), piece);
    }
    // The one live player, its 16.16 x a long.
    void put_player(uint32_t x)
    {
        // Two bytes with bit 7 set make the player count as live; without this call the throw
        // finds no target.
        put_record_byte(player, 0x02, 0x80);
        put_record_byte(player, 0x60, 0x80);
        put_record_long(player, 0x50, x);
    }
};

struct throw_case {
    uint32_t own_x, target_x;
    uint16_t x_speed, y_speed;
    uint8_t leftward;
};

TEST_F(thrown_test, the_throw_takes_its_speeds_from_the_distance_to_a_live_player)
{
    constexpr uint32_t base = 0x00400000;
    // The distance, a 16.16 long, is divided by 0x3300 and cut to a multiple of 64: 100 pixels
    // give 501 and then 448. Beyond 1536 the x speed stays at the limit, and bits 6 to 8 of the
    // excess are added to the y speed of 512. For 1600 the excess 64 gives 576; for 2048 the
    // excess 512 has none of these bits.
    const throw_case cases[] = {
        {base, base + 100 * 0x10000, 448, 512, 0},          // d / 0x3300 = 501
        {base + 100 * 0x10000, base, uint16_t(-448), 512, 1},
        {base, base + 1600 * 0x3300, 1536, 576, 0},         // s 1600: the excess raises y
        {base, base + 2048 * 0x3300, 1536, 512, 0},         // s 2048: bits 6-8 of the excess only
        {base, base + 0xFFFF * 0x3300, 1536, 960, 0},       // the quotient just fits: s 0xFFC0
        {base + 0x33000000, base, 0, 512, 1},               // 0x10000 does not: the low word 0 stands
        {0x7F0012B4, 0, uint16_t(-1536), 640, 1},           // the low word 0x12B4
    };
    // When the quotient does not fit a word, the 68000 division leaves the dividend as it was and
    // its low word is used. For 0x7F0012B4 that is 0x12B4, cut to 4736: x is held at 1536, and of
    // the excess 3200 only 128 counts, so y is 640.
    for (const throw_case& c : cases) {
        start();
        put_player(c.target_x);
        put_record_long(piece, 0x50, c.own_x);
        *cell(cell_work) = 0xABCD0000;
        run(object_type_024818);
        SCOPED_TRACE(testing::Message() << std::hex << c.own_x << " " << c.target_x);
        EXPECT_EQ(record_word(piece, 0x78), c.x_speed);
        EXPECT_EQ(record_word(piece, 0x7C), c.y_speed);
        EXPECT_EQ(record_word(piece, 0x7E), 0xFFC0);
        // Only the low word of the work register takes the speed; the upper half must keep the
        // 0xABCD put there before the call.
        EXPECT_EQ(*cell(cell_work), 0xABCD0000u | c.x_speed);
        EXPECT_EQ(record_long(piece, 0x40), player);
        EXPECT_EQ(record_byte(piece + 0x80, 0x40), c.leftward);
        EXPECT_EQ(record_long(piece, 0x4C), 0x03D4AAu);
        EXPECT_EQ(record_byte(piece, 0x13), 6);
        EXPECT_EQ(record_byte(piece, 0x06), 64);
        EXPECT_EQ(record_byte(piece + 0x80, 0x06), 64);
        EXPECT_EQ(record_word(piece + 0x80, 0x60), 0x0080);
        EXPECT_EQ(record_byte(piece, 0x31), 1);
    }
}

TEST_F(thrown_test, without_a_live_player_the_explosive_is_lobbed_to_the_left)
{
    for (uint16_t frame = 0; frame < 16; ++frame) {
        start();
        // The count is different in every round, and because 37 is odd its low four bits take all
        // sixteen values. The test therefore checks ranges and step sizes, eight possible values
        // for each speed, and not fixed numbers.
        write_work_word(vblank_count, uint16_t(frame * 37));
        // A recognisable value in the target field shows that the lob leaves the field alone
        // instead of clearing it.
        put_record_long(piece, 0x40, 0x11223344);
        run(object_type_024818);
        int16_t x_speed = int16_t(record_word(piece, 0x78));
        uint16_t y_speed = record_word(piece, 0x7C);
        EXPECT_TRUE(x_speed <= -256 && x_speed >= -704 && x_speed % 64 == 0) << x_speed;
        EXPECT_TRUE(y_speed >= 128 && y_speed <= 1024 && y_speed % 128 == 0) << y_speed;
        EXPECT_EQ(record_long(piece, 0x40), 0x11223344u) << "no target";
    }
}

TEST_F(thrown_test, the_explosive_lands_only_while_falling_and_explodes_with_flash_and_sway)
{
    struct sway_case {
        uint8_t before, after, script;
    };
    // From 0 the explosion starts its own sway, state 48 with script 1. A state already at 0x90 is
    // kept together with its script 7, so a sway in progress is not replaced.
    for (const sway_case& c : {sway_case{0, 48, 1}, sway_case{0x90, 0x90, 7}}) {
        start();
        put_player(0x00C80000);
        run(object_type_024818);
        terrain_double.contact = true;
        terrain_double.height = 5;
        write_work_byte(sway_state_10619d, c.before);
        write_work_byte(sway_script_106184, 7);
        // Positive y speeds go up. Contact is already reported here, so only the direction of
        // flight can hold back the landing.
        put_record_word(piece, 0x7C, 0x0010);
        clear_queues();
        run(object_type_024818);
        EXPECT_EQ(record_byte(piece, 0x31), 1) << "rising: no landing";
        EXPECT_EQ(terrain_double.calls.size(), 1u) << "the priority probe only";
        put_record_word(piece, 0x7C, 0xFFF0);
        run(object_type_024818);
        // One probe from the rising frame and two from this one: the priority probe comes first
        // and the landing probe, 8 below the piece, last. The set-up call made none.
        ASSERT_EQ(terrain_double.calls.size(), 3u);
        EXPECT_EQ(terrain_double.calls[2].dx, 0);
        EXPECT_EQ(terrain_double.calls[2].dy, -8);
        EXPECT_EQ(record_byte(piece, 0x31), 2);
        // The piece stood at y 100: the contact height 5 lifts it to 105, and 8 off that leaves
        // 97.
        EXPECT_EQ(record_word(piece, 0x54), 97) << "the height step, then 8 lower";
        for (uint32_t field : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(piece, field), 0) << field;
        EXPECT_EQ(record_byte(piece, 0x03) & 0x30, 0x30);
        EXPECT_EQ(record_long(piece, 0x4C), 0x0305FAu);
        EXPECT_EQ(record_byte(piece, 0x13), 0);
        EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{3});
        EXPECT_EQ(read_work_byte(flash_counter), 32);
        EXPECT_EQ(read_work_byte(sway_state_10619d), c.after);
        EXPECT_EQ(read_work_byte(sway_script_106184), c.script);

        run(object_type_024818);
        EXPECT_NE(record_byte(piece, 0x02), 0) << "until the explosion has played";
        // Bit 2 of this byte reports the end of the animation. The second part is marked live
        // first, so that the check below can tell that the routine frees the head record only.
        put_record_byte(piece, 0x16, 0x04);
        put_record_byte(piece + 0x80, 0x02, 0x80);
        run(object_type_024818);
        EXPECT_EQ(record_byte(piece, 0x02), 0);
        EXPECT_EQ(record_word(piece, 0x22), 0);
        EXPECT_EQ(record_byte(piece + 0x80, 0x02), 0x80) << "the placement step clears the rest";
    }
}

TEST_F(thrown_test, the_thrown_pieces_fly_to_their_side_and_run_the_behaviour_step_of_their_state)
{
    struct side_case {
        void (*routine)(uint32_t, uint32_t);
        uint16_t x_speed;
        uint8_t facing;
    };
    // The two routines mirror each other: 0xFD00 is -768, to the left with facing 1, and 0x0300 is
    // 768, to the right with facing 0. The remaining set-up is the same for both.
    for (const side_case& c : {side_case{object_type_029028, 0xFD00, 1}, side_case{object_type_029040, 0x0300, 0}}) {
        start();
        run(c.routine);
        EXPECT_EQ(record_word(piece, 0x78), c.x_speed);
        EXPECT_EQ(record_byte(piece, 0x2B), c.facing);
        EXPECT_EQ(record_word(piece, 0x7C), 0x0500);
        EXPECT_EQ(record_word(piece, 0x7E), 0xFFC0);
        EXPECT_EQ(record_byte(piece, 0x26), 0);
        EXPECT_EQ(record_byte(piece, 0x27), 64);
        EXPECT_EQ(record_byte(piece, 0x06), 64);
        EXPECT_EQ(record_long(piece, 0x4C), 0x03DCB0u);
        EXPECT_EQ(record_word(piece + 0x80, 0x60), 0x0080);
        EXPECT_EQ(record_byte(piece, 0x31), 1);

        const char* steps[] = {"land_when_falling_029028", "start_wait_180_029028", "count_down_then_next_029028",
                               "move_and_blink_away_with_part"};
        // Steps 0 to 3 must each make exactly one call with the piece, while 4 and 5 lie past the
        // list and make none. The logs are emptied in every round, so the single terrain probe is
        // shown to happen in each step, even those two.
        for (uint8_t step = 0; step < 6; ++step) {
            forget_calls();
            terrain_double.calls.clear();
            put_record_byte(piece, 0x73, step);
            run(c.routine);
            if (step < 4)
                EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{steps[step], piece, 0}})) << int(step);
            else
                EXPECT_TRUE(call_log.calls.empty()) << int(step);
            ASSERT_EQ(terrain_double.calls.size(), 1u);
            EXPECT_EQ(terrain_double.calls[0].dy, -33) << "the priority from the map";
        }
    }
}

TEST_F(thrown_test, the_bouncing_piece_lands_even_while_rising_and_then_falls_on_capped)
{
    start();
    run(object_type_02b332);
    EXPECT_EQ(record_long(piece, 0x4C), 0x03F80Au);
    EXPECT_EQ(record_byte(piece, 0x13), 15);
    EXPECT_EQ(record_byte(piece, 0x06), 64);
    EXPECT_EQ(record_word(piece, 0x7E), 0xFFC0);
    EXPECT_EQ(record_byte(piece, 0x31), 1);

    // The speed is upward and stays so for both calls; only the contact changes between them. This
    // piece lands while rising, where the explosive would fly on.
    put_record_word(piece, 0x7C, 0x0200);
    run(object_type_02b332);
    EXPECT_EQ(record_byte(piece, 0x31), 1) << "no floor";
    terrain_double.contact = true;
    terrain_double.height = 3;
    run(object_type_02b332);
    EXPECT_EQ(terrain_double.calls.back().dy, -9);
    EXPECT_EQ(record_byte(piece, 0x31), 2) << "on the way up";
    // The contact height 3 is added to y 100 with no further offset, unlike the explosive's
    // landing.
    EXPECT_EQ(record_word(piece, 0x54), 103);
    EXPECT_EQ(record_word(piece, 0x7C), 0x0300);
    EXPECT_EQ(record_word(piece, 0x78), 128);
    EXPECT_EQ(record_byte(piece, 0x13), 16);

    // 0xF000 is -4096, faster than the limit of -1792, which reads 0xF900. Reaching the limit also
    // clears the acceleration, so the fall stays at that speed. Contact is still reported, but
    // state 2 does not land again.
    put_record_word(piece, 0x7C, 0xF000);
    put_record_word(piece, 0x7E, 0xFFC0);
    run(object_type_02b332);
    EXPECT_EQ(record_word(piece, 0x7C), 0xF900);
    EXPECT_EQ(record_word(piece, 0x7E), 0);
    EXPECT_EQ(record_byte(piece, 0x31), 2);
}

TEST_F(thrown_test, the_ground_line_piece_bounces_on_y_64_stops_there_and_goes_at_the_signal)
{
    start();
    put_record_byte(special, 0x43, 0);
    write_work_long(script_pointer_106158, special);
    run(object_type_02b17c);
    EXPECT_EQ(record_long(piece, 0x4C), 0x03F80Au);
    EXPECT_EQ(record_byte(piece, 0x06), 2);
    EXPECT_EQ(record_byte(piece, 0x13), 13);
    EXPECT_EQ(record_word(piece, 0x78), 0x0180);
    EXPECT_EQ(record_word(piece, 0x7C), 0x0400);
    EXPECT_EQ(record_word(piece, 0x7E), 0xFFC0);
    EXPECT_EQ(record_byte(piece, 0x31), 1);

    struct line_case {
        uint16_t y;
        uint16_t y_speed;
        bool lands;
    };
    // Landing needs both a downward speed and y at 64 or below. 0x8000 counts as high above the
    // line, so the comparison is unsigned. The landing case must come last, since the lines below
    // go on from its state 2 and its bounce.
    for (const line_case& c : {line_case{64, 0x0010, false}, line_case{65, 0xFFF0, false},
                               line_case{0x8000, 0xFFF0, false}, line_case{64, 0xFFF0, true}}) {
        put_record_byte(piece, 0x31, 1);
        put_record_word(piece, 0x54, c.y);
        put_record_word(piece, 0x7C, c.y_speed);
        run(object_type_02b17c);
        EXPECT_EQ(record_byte(piece, 0x31), c.lands ? 2 : 1) << c.y;
    }
    EXPECT_EQ(record_word(piece, 0x7C), 256) << "a small bounce";
    run(object_type_02b17c);
    EXPECT_EQ(record_byte(piece, 0x31), 2) << "rising";
    // Falling again from the bounce, the piece is found below the line at 10, put back on it at 64
    // and stopped, with speeds and accelerations at 0.
    put_record_word(piece, 0x54, 10);
    put_record_word(piece, 0x7C, 0xFF00);
    run(object_type_02b17c);
    EXPECT_EQ(record_byte(piece, 0x31), 3);
    EXPECT_EQ(record_word(piece, 0x54), 64);
    for (uint32_t field : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
        EXPECT_EQ(record_word(piece, field), 0) << field;
    // Waits in state 3 for as long as the signal is 0; no time limit may end it in these frames.
    for (uint32_t k = 0; k < 5; ++k)
        run(object_type_02b17c);
    EXPECT_NE(record_byte(piece, 0x02), 0);
    // The second part is marked live so that its 0 below proves that the whole chain is freed,
    // where the explosive frees just its head.
    put_record_byte(piece + 0x80, 0x02, 0x80);
    put_record_byte(special, 0x43, 1);
    run(object_type_02b17c);
    EXPECT_EQ(record_byte(piece, 0x02), 0);
    EXPECT_EQ(record_byte(piece + 0x80, 0x02), 0) << "the whole chain";
    EXPECT_EQ(record_byte(special, 0x43), 1) << "the signal is not cleared";

    // A signal already given frees it in the first frame after its bounce.
    start();
    // The signal stands before the set-up. State 1 ignores it and still does the bounce; the next
    // call, in state 2, frees the piece, so it need not come to rest first.
    put_record_byte(special, 0x43, 1);
    write_work_long(script_pointer_106158, special);
    run(object_type_02b17c);
    put_record_word(piece, 0x54, 60);
    put_record_word(piece, 0x7C, 0xFF00);
    run(object_type_02b17c);
    EXPECT_NE(record_byte(piece, 0x02), 0) << "state 1 does not look";
    run(object_type_02b17c);
    EXPECT_EQ(record_byte(piece, 0x02), 0);
}

TEST_F(thrown_test, without_a_special_object_the_signal_test_stops_at_the_record_access)
{
    start();
    write_work_long(script_pointer_106158, 0);
    // State 3 is forced because it reads the special record, and 12 below is the matching table
    // offset, 4 * 3. The stop ends the process, hence the child.
    put_record_byte(piece, 0x31, 3);
    unsigned sr = register_file.sr;
    child_result result = run_in_child([] { object_type_02b17c(12, piece); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text,
              stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0));
}

} // namespace
