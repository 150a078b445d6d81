// The split of state 4 into a pair of shots, the fallback state's divisions
// (and its zoom of 0), and the states run as the riders' part routines.
#include <string>
#include <vector>

#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/riders_shots/shot_test_support.h"
#include "tests/support/board_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/object_data.h"

namespace {

// The cases here call the state routines directly or through the part dispatch, not through
// run_player_shots, so the pool's own step adds nothing to the results.
struct shot_split_test : shot_test {};

// Differs from the 150, 70 that the upgraded case puts in the owner's second record, so a result
// shows which of the two points the split started from.
constexpr int16_t shot_x = 180, shot_y = 90;

// A shot in state 4 whose stream has ended: the next run splits it.
void put_splitting_shot(uint8_t angle, uint8_t variant)
{
    put_shot(first_shot, 4, owner_0, shot_x, shot_y);
    put_record_byte(first_shot, 0x60, 0x80);
    put_record_byte(first_shot, 0x1B, 0xFF);
    // The angle's top three bits give the sector, 0x50 >> 5 = 2, which picks the row of offsets.
    put_record_byte(first_shot, 0x26, angle);
    put_record_word(first_shot, 0x74, 0x200);
    put_record_byte(first_shot, 0x23, variant);
    put_record_word(first_shot, 0x04, 0x0ABC);
    put_record_byte(first_shot, 0x00, 0x0F);
    put_record_byte(first_shot, 0x22, 0);
    // The second slot starts with left-over bytes that the split has to replace: afterwards +0x00
    // must match the first shot's, +0x22 must be 0 and +0x21 must be 1.
    put_record_byte(second_shot, 0x00, 0xC5);
    put_record_byte(second_shot, 0x22, 7);
    put_record_byte(second_shot, 0x21, 9);
}

struct pair_position {
    int16_t sx, sy, tx, ty;
};

void expect_pair(const pair_position& p, const int16_t o[4], uint32_t stream)
{
    EXPECT_EQ(int16_t(record_word(first_shot, 0x50)), p.sx);
    EXPECT_EQ(int16_t(record_word(first_shot, 0x54)), p.sy);
    EXPECT_EQ(int16_t(record_word(second_shot, 0x50)), p.tx);
    EXPECT_EQ(int16_t(record_word(second_shot, 0x54)), p.ty);
    // An offset times 16 is a speed in 1/256 pixel a frame that covers the offset once more in 16
    // frames: 16 pixels become 0x100, one pixel a frame. The growing state applies it while the
    // size at +0x0F goes from 16 to 32.
    EXPECT_EQ(int16_t(record_word(first_shot, 0x3C)), o[0] * 16);
    EXPECT_EQ(int16_t(record_word(first_shot, 0x3E)), o[1] * 16);
    EXPECT_EQ(int16_t(record_word(second_shot, 0x3C)), o[2] * 16);
    EXPECT_EQ(int16_t(record_word(second_shot, 0x3E)), o[3] * 16);
    EXPECT_EQ(record_word(first_shot, 0x04), shot_stream_code(stream));
    EXPECT_EQ(record_word(second_shot, 0x04), shot_stream_code(stream)) << "T's stream, then S's code word";
}

TEST_F(shot_split_test, the_pair_takes_the_pose_record_offsets)
{
    start();
    const uint8_t angle = 0x50; // sector 2
    put_splitting_shot(angle, 0);
    shot_state_058bee(first_shot);

    const int16_t o[4] = {pose_offset(2, 0), pose_offset(2, 1), pose_offset(2, 2), pose_offset(2, 3)};
    expect_pair({int16_t(shot_x + o[0]), int16_t(shot_y + o[1]), int16_t(shot_x + o[2]), int16_t(shot_y + o[3])}, o,
                0x0677CA);
    EXPECT_EQ(record_word(owner_0 + 0x80, 0x76), shot_x) << "the owner's second record keeps the split point";
    EXPECT_EQ(record_word(owner_0 + 0x80, 0x78), shot_y);

    // The speed 0x200 is scaled by the direction, with 256 as a factor of 1, and the y part is
    // negated before the multiplication. The shift comes after the whole product and so rounds a
    // negative result downward.
    const int16_t vx = int16_t((0x200 * synthetic_velocity_x(angle)) >> 8);
    const int16_t vy = int16_t((0x200 * -synthetic_velocity_y(angle)) >> 8);
    // S: launched into state 5 like its partner.
    EXPECT_EQ(record_byte(first_shot, 0x31), 5);
    EXPECT_EQ(record_byte(first_shot, 0x30), 1);
    EXPECT_EQ(record_word(first_shot, 0x78), uint16_t(vx));
    EXPECT_EQ(record_word(first_shot, 0x7C), uint16_t(vy));
    EXPECT_EQ(record_word(first_shot, 0x64), 2);
    EXPECT_EQ(record_word(first_shot, 0x66), 2);
    EXPECT_EQ(record_byte(first_shot, 0x0F), 16);
    EXPECT_EQ(record_byte(first_shot, 0x21), 1);
    EXPECT_EQ(record_byte(first_shot, 0x00), 0x10) << "pose byte 0's size bits, kept by the stream";
    // T: the second shot of the pair.
    EXPECT_EQ(record_byte(second_shot, 0x31), 5);
    EXPECT_EQ(record_byte(second_shot, 0x30), 1);
    EXPECT_EQ(record_word(second_shot, 0x78), uint16_t(vx));
    EXPECT_EQ(record_word(second_shot, 0x7C), uint16_t(vy));
    EXPECT_EQ(record_word(second_shot, 0x64), 2);
    EXPECT_EQ(record_word(second_shot, 0x66), 2);
    EXPECT_EQ(record_byte(second_shot, 0x0F), 16);
    EXPECT_EQ(record_byte(second_shot, 0x02), 0x80) << "a free slot made live";
    EXPECT_EQ(record_byte(second_shot, 0x60), 0x80);
    EXPECT_EQ(record_byte(second_shot, 0x22), 0);
    EXPECT_EQ(record_byte(second_shot, 0x21), 1);
    EXPECT_EQ(record_byte(second_shot, 0x00), record_byte(first_shot, 0x00));
    EXPECT_EQ(record_byte(second_shot, 0x19), record_byte(first_shot, 0x19));
}

TEST_F(shot_split_test, the_upgraded_pair_starts_from_the_owners_second_record_with_the_spread_and_nudge)
{
    start();
    const uint8_t angle = 0x30; // sector 1, outside the mirrored sectors
    put_splitting_shot(angle, 2);
    put_record_byte(owner_0, 0x27, 0x03); // bit 0: the upgraded stream; bit 1: the nudge
    put_record_byte(owner_0, 0x0B, 0x10);
    put_record_word(owner_0 + 0x80, 0x76, 150);
    put_record_word(owner_0 + 0x80, 0x78, 70);
    shot_state_058bee(first_shot);

    // The spread table has four rows a sector: 4 * 1 + 2 = 6 for variant 2, and the second shot
    // takes the next row, 7.
    const uint32_t row = 4 * 1 + 2;
    const int16_t o[4] = {spread_word(row, 0), spread_word(row, 1), spread_word(row + 1, 0), spread_word(row + 1, 1)};
    // The start is 150, 70 plus sector 1's nudge, not the shot's own place. The flip bit 0x10 is
    // set, but sector 1 leaves the nudge unmirrored.
    const int16_t sx = int16_t(150 + nudge_word(1, 0)), sy = int16_t(70 + nudge_word(1, 1));
    expect_pair({int16_t(sx + o[0]), int16_t(sy + o[1]), int16_t(sx + o[2]), int16_t(sy + o[3])}, o, 0x067892);
    EXPECT_EQ(record_word(owner_0 + 0x80, 0x76), 150);
}

TEST_F(shot_split_test, the_nudge_is_mirrored_for_a_left_facing_owner_in_two_sectors)
{
    struct row {
        uint8_t angle;
        uint8_t flip;
        uint16_t status_word;
        bool nudged, mirrored;
    };
    // Sectors 0 and 4 mirror: angles 31 and 159 are the last of each, 32 and 160 the first of the
    // next. Without the flip bit nothing is mirrored. Status 0x0010 or 0x0009 turns the nudge off
    // while 0x0001 leaves it on, so in 0x0009 it is the added bit 3 that counts.
    const std::vector<row> rows = {
        {31, 0x10, 0, true, true},       {32, 0x10, 0, true, false},      {128, 0x10, 0, true, true},
        {159, 0x10, 0, true, true},      {160, 0x10, 0, true, false},     {31, 0x00, 0, true, false},
        {31, 0x10, 0x0010, false, false}, {31, 0x10, 0x0009, false, false}, {31, 0x10, 0x0001, true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "angle " << int(r.angle) << " flip " << int(r.flip) << " status "
                                        << r.status_word);
        start();
        put_splitting_shot(r.angle, 0);
        put_record_byte(owner_0, 0x27, 0x02);
        put_record_byte(owner_0, 0x0B, r.flip);
        put_record_word(owner_0, 0x22, r.status_word);
        shot_state_058bee(first_shot);
        const uint32_t sector = r.angle >> 5;
        int16_t ndx = r.nudged ? nudge_word(sector, 0) : 0;
        const int16_t ndy = r.nudged ? nudge_word(sector, 1) : 0;
        if (r.mirrored)
            ndx = int16_t(-ndx);
        // The spread goes with the nudge: when the nudge is off, the pose record's offsets are
        // used instead. Mirroring turns the nudge's x and leaves the spread as it is.
        const int16_t o0 = r.nudged ? spread_word(4 * sector, 0) : pose_offset(sector, 0);
        const int16_t o1 = r.nudged ? spread_word(4 * sector, 1) : pose_offset(sector, 1);
        EXPECT_EQ(int16_t(record_word(first_shot, 0x50)), shot_x + ndx + o0);
        EXPECT_EQ(int16_t(record_word(first_shot, 0x54)), shot_y + ndy + o1);
    }
}

TEST_F(shot_split_test, the_last_slots_partner_is_the_first_projectile_slot)
{
    start();
    // The partner is the record 0x80 after the splitting one: 0x183800 + 0x80 = 0x183880, one past
    // the pool's 32.
    const uint32_t last = 0x183800, beyond = 0x183880;
    put_shot(last, 4, owner_0, shot_x, shot_y);
    put_record_byte(last, 0x60, 0x80);
    put_record_byte(last, 0x1B, 0xFF);
    shot_state_058bee(last);
    EXPECT_EQ(record_byte(beyond, 0x31), 5);
    EXPECT_EQ(record_byte(beyond, 0x02), 0x80);
    EXPECT_EQ(record_word(beyond, 0x50), uint16_t(shot_x + pose_offset(0, 2)));
}

TEST_F(shot_split_test, the_fallback_scales_the_offsets_by_the_zoom_as_the_68000_divides)
{
    struct row {
        const char* name;
        int16_t offset_x, offset_y;
        uint16_t zoom_x, zoom_y;
        uint16_t out_x, out_y;
    };
    // The result is offset * 64 / zoom, cut toward zero: -7 * 64 / 128 = -3.5 gives -3, or 0xFFFD.
    // When the quotient does not fit a signed word the divide leaves its operand, so the product's
    // low word is stored: 0x7FFF * 64 = 0x1FFFC0 gives 0xFFC0. The limit itself still fits: -0x200
    // * 64 / 1 = -0x8000.
    const std::vector<row> rows = {
        {"normal size", 5, -3, 64, 64, 5, 0xFFFD},
        {"zoom 32 doubles, 128 halves toward zero", -7, -7, 32, 128, 0xFFF2, 0xFFFD},
        {"positive halves toward zero", 7, 9, 128, 128, 3, 4},
        {"a negative zoom", 3, -2, 0xFFC0, 0xFFE0, 0xFFFD, 4},
        {"a quotient past 16 bits leaves the dividend's low word", 0x7FFF, -0x8000, 1, 1, 0xFFC0, 0x0000},
        {"a quotient of exactly -32768 fits", -0x200, 0, 1, 64, 0x8000, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start();
        put_shot(first_shot, 0, owner_0, 200, 100);
        put_record_word(first_shot, 0x5C, uint16_t(r.offset_x));
        put_record_word(first_shot, 0x5E, uint16_t(r.offset_y));
        put_record_word(first_shot, 0x14, r.zoom_x);
        put_record_word(first_shot, 0x10, r.zoom_y);
        shot_state_fallback(first_shot);
        EXPECT_EQ(record_word(first_shot, 0x58), r.out_x);
        EXPECT_EQ(record_word(first_shot, 0x5A), r.out_y);
        EXPECT_EQ(calls_named("shot_screen_test").size(), 1u) << "then moved and placed";
    }
}

TEST_F(shot_split_test, the_fallback_leaves_an_ended_stream_alone)
{
    start();
    put_shot(first_shot, 0, owner_0, 200, 100);
    // The countdown runs out on this step, so the stream goes on to the entry that +0x1C points
    // at.
    put_record_byte(first_shot, 0x17, 1);
    put_record_long(first_shot, 0x1C, 0x0675AE + 8); // the stream's end entry
    // A 9 at +0x58 or an x of 201 would show that the fallback went on after the stream's end.
    put_record_word(first_shot, 0x5C, 9);
    put_record_word(first_shot, 0x78, 0x100);
    shot_state_fallback(first_shot);
    EXPECT_EQ(record_byte(first_shot, 0x1B), 0xFF);
    EXPECT_EQ(record_word(first_shot, 0x58), 0);
    EXPECT_EQ(record_word(first_shot, 0x50), 200) << "not moved";
    EXPECT_TRUE(call_log.calls.empty());
}

// The fallback on a shot whose horizontal zoom is 0, as the program's reset
// routine of a child process.
void fallback_with_zoom_0()
{
    // Lets the wrapped loop run for real, so that the child ends through the watchdog and not by
    // returning.
    shot_stand_ins.real_loop_forever = true;
    put_shot(first_shot, 0, owner_0, 200, 100);
    put_record_word(first_shot, 0x14, 0);
    put_record_word(first_shot, 0x5C, 4);
    shot_state_fallback(first_shot);
}

TEST_F(shot_split_test, a_zoom_of_0_traps_like_the_68000s_divide_and_the_watchdog_stops_the_program)
{
    start();
    put_shot(first_shot, 0, owner_0, 200, 100);
    put_record_word(first_shot, 0x14, 0);
    shot_state_fallback(first_shot);
    EXPECT_EQ(calls_named("loop_forever").size(), 1u);
    EXPECT_TRUE(calls_named("shot_screen_test").empty()) << "nothing after the trap";

    // The real loop does not return, so this half needs a process of its own; the exit status and
    // the message show how it was stopped.
    const child_result result = run_in_child([] { run_program(fallback_with_zoom_0, nullptr); });
    EXPECT_EQ(result.exit_status, 3) << result.error_text;
    EXPECT_NE(result.error_text.find("68000 stopped: no frame comes"), std::string::npos) << result.error_text;
}

TEST_F(shot_split_test, a_part_routine_of_the_fallback_reports_a_record_that_left_the_picture)
{
    // Kind 2 of the part-routine table names no routine of the player code:
    // the dispatch runs the fallback on the part record.
    const uint32_t part = owner_0 + 0x200;
    // With the left limit at 96, x 200 is still in the picture and x 90 has left it.
    for (const auto& [x, done] : std::vector<std::pair<int16_t, uint32_t>>{{200, 0}, {90, 1}}) {
        SCOPED_TRACE(x);
        program = shot_program_data();
        // Changed before start, which loads the program; a later change would need another load.
        put_code_entry(program, rider_part_table, 2, 0x012345);
        start();
        put_shot(part, 0, owner_0, x, 100);
        put_record_byte(part, 0x1A, 2);
        *cell(cell_object_address) = part;
        *cell(cell_work) = 2;
        *cell(cell_done_flag) = 5;
        jump_through_code_table(part_routine_table);
        // The flag held 5, so 0 and 1 both have to be written by the routine. A part that has left
        // is not placed, hence 1 - done calls.
        EXPECT_EQ(*cell(cell_done_flag), done);
        EXPECT_EQ(calls_named("shot_screen_test").size(), 1u - done);
    }
}

} // namespace
