// The handlers of engine 0x04af92 on the motion fixture, entered through the
// engine's command: the walking, running and climbing shooters with their
// volleys, the draw order by height and the chain priority, the split of a
// killed object, the split-off record's leap and the knock-back flight. The
// terrain and the random numbers are scripted; the aiming routines are the
// stand-ins of motion_04b894_stand_ins.h; the attack runner's flags (+0x39)
// are set by each case between frames.
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/motion/motion_04b894_stand_ins.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

// The engine's probe record: ground point (5, -7), look-ahead (28, 9).
constexpr int16_t gx = 5;
constexpr uint32_t carrier_slot = 0x180400;
constexpr uint16_t gravity = 0xFFC0;
// The six records of the chain lie 0x80 bytes apart, so these three follow the head and its two
// parts, and mover + 0x80 * r reaches any of them for r from 0 to 5.
constexpr uint32_t part_3 = mover + 0x180, part_4 = mover + 0x200, part_5 = mover + 0x280;
// Six heights for the first six rows of the draw order table; the sort values below have a seventh
// entry for anything lower than the last height.
constexpr int16_t thresholds[6] = {200, 150, 100, 50, 0, -50};
constexpr uint8_t sorts[7] = {1, 2, 4, 8, 16, 32, 64};

// Program data: the rectangle of 0x047216 (x 100..300, y -20..0xFFF0), the
// tracking times of rank 0 and the draw order by height.
void put_engine_04af92_data(synthetic_program& program)
{
    for (auto [address, word] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
             {0x047216, 100}, {0x047218, 300}, {0x04721A, uint16_t(-20)}, {0x04721C, 0xFFF0}})
        put_word(program, address, word);
    // Two tracking times for the walking volley. Its case expects 2 when the volley is first armed
    // and 1 when it is armed again after firing.
    put_bytes(program, 0x01599C, {2, 1});
    put_bytes(program, 0x0159BC, {1, 0});
    for (uint32_t k = 0; k < 7; ++k) {
        // Each row is four bytes: a filler byte, the sort value and a signed threshold word. The
        // filler 0xEE matches no sort value, so reading the wrong byte of a row would show up in
        // the expectations.
        put_bytes(program, 0x04B834 + 4 * k, {0xEE, sorts[k]});
        // The seventh row is the fallback. A y of -2000 lies below its -1000 and must still get
        // sort 64, so the last row applies without its threshold being met.
        put_word(program, 0x04B836 + 4 * k, k < 6 ? uint16_t(thresholds[k]) : uint16_t(-1000));
    }
}

// Each case sets a mode and state directly with put, adjusts record fields, runs single frames and
// reads the records back. Nothing has to be played through from the start to reach a late state.
struct engine_04af92_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        put_engine_04af92_data(program);
        start();
        // The tracking times in the program data are those of rank 0, so the counts the cases
        // expect hold for this rank alone.
        write_work_byte(difficulty_rank, 0);
        put(1, 1);
        // put leaves the aiming script as it is, so it starts from its defaults here, and a case
        // that changes it midway has to change it back itself.
        aim_script = {};
    }
    // Only the head is handed to the engine. The other records change because the head's handler
    // writes to them, and after a split part_3 is not run as an object of its own.
    void frame() { motion_engine_04af92(mover, 0); }
    void frames(int n)
    {
        for (int k = 0; k < n; ++k)
            frame();
    }
    // The mover as a chain of six records in a mode and state.
    void put(uint8_t mode, uint8_t state, uint8_t angle = 0x40, uint8_t status = 0x01)
    {
        // Everything scripted for a case has to come after this call: put clears the terrain, the
        // queues, the recorded calls, the carrier slot and the stage number. Several cases call it
        // once per row so that no row inherits anything from the one before.
        put_mover(mode, state, angle, status);
        for (uint32_t r : {mover_part_1, mover_part_2})
            put_record_byte(r, 0x26, angle);
        // Clears the last three records whole, 3 * 0x80 bytes from part_3 to the end of part_5, so
        // their status, animation flags and directions start at zero.
        for (uint32_t k = 0; k < 3 * 0x80; ++k)
            write_sprite_byte(part_3 + k, 0);
        // The number of records in the chain. The split later lowers it to 3 for the head and
        // gives part_3 a 3 of its own.
        put_record_byte(mover, 0x21, 6);
        // A carrier placed by one row would otherwise still be there to be touched in the next.
        for (uint32_t k = 0; k < 0x80; ++k)
            write_sprite_byte(carrier_slot + k, 0);
        write_work_byte(stage_number, 0);
        forget_handler_calls();
        forget_motion_terrain();
        clear_queues();
    }
    // Replaces the whole flag byte rather than adding bits, so a case that wants to keep 0x10 has
    // to pass it again, as in 0x11.
    void signal(uint8_t bits) { put_record_byte(mover, 0x39, bits); }
    uint8_t mode(uint32_t r = mover) { return record_byte(r, 0x2A); }
    uint8_t state(uint32_t r = mover) { return record_byte(r, 0x73); }
    uint8_t sub() { return record_byte(mover, 0x75); }
    uint8_t pose(uint32_t r = mover) { return record_byte(r, 0x13); }
    // Heights are signed: the draw order goes down to negative values.
    int16_t y(uint32_t r = mover) { return int16_t(record_word(r, 0x54)); }
    void expect_velocity(uint8_t angle, int16_t speed)
    {
        // The expectation uses the same conversion routine as its reference, so it checks which
        // angle and speed the handler chose, not the trigonometry.
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x));
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y));
    }
};

// ---- Walking and climbing shooters ----

TEST_F(engine_04af92_test, the_walk_and_the_run_set_their_velocity_and_a_run_past_351_walks_at_768)
{
    put(3, 0, 0x50);
    put_record_word(mover, 0x76, 1500);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 3);
    expect_velocity(0x50, 1500);
    // The run goes on at x 351 with its speed of 1500. At 352 it becomes the walk, mode 1 in state
    // 0, with the speed word set to 768.
    for (auto [px, next_mode] : {std::pair<int16_t, uint8_t>{351, 3}, {352, 1}}) {
        SCOPED_TRACE(px);
        put(3, 1);
        put_record_word(mover, 0x76, 1500);
        put_position(mover, px, 100);
        frame();
        EXPECT_EQ(mode(), next_mode);
        EXPECT_EQ(state(), next_mode == 1 ? 0 : 1);
        EXPECT_EQ(record_word(mover, 0x76), next_mode == 1 ? 768 : 1500);
    }
    // The speed picks the mode that follows mode 10: below 1024 the walk, from 1024 on the run.
    // The comparison is unsigned, since 0xFFFF must give the run although it is -1 as a signed
    // speed, and the velocity is still computed from that -1.
    for (auto [run_speed, next_mode] : {std::pair<uint16_t, uint8_t>{1023, 1}, {1024, 3}, {0xFFFF, 3}}) {
        SCOPED_TRACE(run_speed);
        put(10, 5, 0xC0);
        put_record_word(mover, 0x76, run_speed);
        frame();
        EXPECT_EQ(mode(), next_mode);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(pose(), 10);
        expect_velocity(0xC0, int16_t(run_speed));
    }
    // Status 0x09 has bit 0x08 set on top of 0x01, which sends the walker to mode 32. The status
    // byte is still 0x09 after this frame; the first frame of mode 32 clears the bit.
    put(1, 1, 0x40, 0x09);
    put_record_word(mover, 0x78, 77);
    frame();
    EXPECT_EQ(mode(), 32);
    EXPECT_EQ(record_word(mover, 0x78), 77) << "the speeds stay";
    EXPECT_EQ(record_byte(mover, 0x02), 0x09);
}

// Byte +0x75 is the step of the volley: 1 tracking, 2 aiming, 3 firing, 4 waiting for the attack
// runner's flags, 6 finished and 0 not armed. The case walks through them in order and then forces
// single steps to reach the ways out.
TEST_F(engine_04af92_test, the_walking_volley_tracks_with_the_aiming_records_and_rearms)
{
    put(1, 1, 0x40);
    aim_script.aim_angle = 150;
    frame(); // arm: the tracking time 2
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(record_long(mover, 0x48), 0x015790u);
    EXPECT_EQ(record_byte(mover, 0x74), 2);
    frame(); // +0x74 2 -> 1, a target
    EXPECT_EQ(sub(), 2);
    frame(); // the aim: the count was 1, inside: fire
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(pose(), 12);
    // The aimed direction goes to the records at +0x180 and +0x200 alone, so the shooter can fire
    // at 150 while the first three records go on facing 0x40.
    EXPECT_EQ(record_byte(part_3, 0x26), 150);
    EXPECT_EQ(record_byte(part_4, 0x26), 150);
    for (uint32_t r : {mover, mover_part_1, mover_part_2})
        EXPECT_EQ(record_byte(r, 0x26), 0x40) << "the head keeps its direction";
    put_record_byte(mover, 0x16, 0x04);
    frame();
    EXPECT_EQ(sub(), 3) << "waits for the record +0x200's animation";
    put_record_byte(part_4, 0x16, 0x04);
    frame();
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(record_byte(mover, 0x39), 0x10);
    // Flag 0x01 beside the 0x10 set on entering step 4 sends the volley back to tracking, with a
    // delay of 16 in +0x72. The 15 frames that follow leave it in step 1 and the sixteenth finds
    // the target.
    signal(0x11);
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(record_byte(mover, 0x72), 16);
    EXPECT_EQ(record_byte(mover, 0x74), 1);
    EXPECT_EQ(record_byte(part_4, 0x16), 0);
    frames(15);
    EXPECT_EQ(sub(), 1);
    frame();
    EXPECT_EQ(sub(), 2);
    // Flag 0x02 in step 4 ends the volley instead: step 6 first, then one more frame to return to
    // step 0.
    put_record_byte(mover, 0x75, 4);
    signal(0x02);
    frame();
    EXPECT_EQ(sub(), 6);
    frame();
    EXPECT_EQ(state(), 1) << "back to 1 whatever the volley did";
    EXPECT_EQ(sub(), 0);
    // The rectangle starts at x 100, so 99 is the first column outside it.
    put_position(mover, 99, 100);
    frame();
    EXPECT_EQ(sub(), 0) << "outside the rectangle nothing is armed";

    // No live player ends the volley at once; outside at the last aim too.
    put(1, 1);
    put_record_byte(mover, 0x75, 1);
    aim_script.nearest_player = 0;
    frame();
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(state(), 1);
    aim_script.nearest_player = 1;
    put(1, 1);
    put_record_byte(mover, 0x75, 2);
    // x 400 lies beyond the right edge of 300, and leaving the rectangle while aiming cancels the
    // shot.
    put_position(mover, 400, 100);
    frame();
    EXPECT_EQ(sub(), 0);
}

TEST_F(engine_04af92_test, mode_12_rises_at_its_column_to_54_shoots_once_and_drops)
{
    put(12, 0, 0x40);
    put_record_word(mover, 0x76, 512);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 10);
    expect_velocity(0x40, 512);
    frame();
    EXPECT_EQ(pose(), 3);
    // 0x20 has only bit 5 set and 0xDF has every other bit of the byte set, so bit 5 alone decides
    // between column 128 and column 96.
    for (auto [random, column] : {std::pair<uint16_t, uint16_t>{0x20, 128}, {0xDF, 96}}) {
        put(12, 2);
        script_randoms({random});
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(pose(), 11);
        EXPECT_EQ(record_word(mover, 0x74), column);
    }
    put(12, 3);
    // The word at +0x74 holds the column while the climber waits and rises. It is cleared at the
    // top because the volley then keeps its tracking time in the byte at the same offset.
    put_record_word(mover, 0x74, 128);
    put_position(mover, 127, 20);
    frame();
    EXPECT_EQ(record_word(mover, 0x7C), 0) << "never rises before the column";
    // One column further right the climb starts at 384, and at y 53 it is still under way; y 54 is
    // the first height that stops it.
    put_position(mover, 128, 53);
    frame();
    EXPECT_EQ(record_word(mover, 0x7C), 384);
    EXPECT_EQ(state(), 3);
    put_position(mover, 130, 54);
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    EXPECT_EQ(record_word(mover, 0x74), 0);
    EXPECT_EQ(pose(), 13);
    frame();
    EXPECT_EQ(record_long(mover, 0x48), 0x0157ACu);
    EXPECT_EQ(record_byte(mover, 0x74), 1);
    // Skips the volley by forcing its finished step, which moves the climber to state 5. The next
    // frame starts the drop at -192. At y 54 the thresholds 200, 150 and 100 fail and 50 holds,
    // hence the fourth sort value.
    put_record_byte(mover, 0x75, 6);
    frame();
    EXPECT_EQ(state(), 5);
    frame();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(pose(), 11);
    EXPECT_EQ(record_word(mover, 0x7C), uint16_t(-192));
    EXPECT_EQ(record_word(mover, 0x7A), uint16_t(-11));
    EXPECT_EQ(record_byte(mover, 0x06), sorts[3]) << "the draw order every frame (y 54)";
}

TEST_F(engine_04af92_test, the_draw_order_takes_the_first_threshold_at_or_below_y)
{
    // The heights sit on both sides of the thresholds: 199 misses 200 and takes the 150 row, sort
    // 2, while -49 misses 0 and takes the -50 row, sort 32. The result is written to all six
    // records.
    for (auto [height, sort] : {std::pair<int16_t, uint8_t>{300, 1}, {200, 1}, {199, 2}, {150, 2}, {100, 4},
                                {0, 16}, {-49, 32}, {-50, 32}, {-51, 64}, {-2000, 64}}) {
        SCOPED_TRACE(height);
        put(10, 0);
        put_position(mover, 200, height);
        frame();
        for (uint32_t r = 0; r < 6; ++r)
            EXPECT_EQ(record_byte(mover + 0x80 * r, 0x06), sort) << r;
    }
}

TEST_F(engine_04af92_test, the_chain_priority_in_stage_6_by_the_heads_height)
{
    // Only stage 6 with the head at 144 or higher gives 0x40. One unit lower, or the same height
    // in stage 0, gives 0x20.
    for (auto [stage, height, priority] : {std::tuple<uint8_t, int16_t, uint8_t>{6, 143, 0x20}, {6, 144, 0x40},
                                           {0, 144, 0x20}}) {
        SCOPED_TRACE(std::to_string(stage) + " " + std::to_string(height));
        put(12, 0);
        // The stage has to be written after put, which resets it to 0.
        write_work_byte(stage_number, stage);
        put_position(mover, 200, height);
        for (uint32_t r = 0; r < 6; ++r) {
            // The third record lacks status bit 0x04 and must keep its 0x7F. In the others the low
            // five bits survive and the priority is replaced, giving 0x3F or 0x5F.
            put_record_byte(mover + 0x80 * r, 0x02, r == 2 ? 0x01 : 0x05);
            put_record_byte(mover + 0x80 * r, 0x19, 0x7F);
        }
        frame();
        for (uint32_t r = 0; r < 6; ++r)
            EXPECT_EQ(record_byte(mover + 0x80 * r, 0x19), r == 2 ? 0x7F : uint8_t(0x1F | priority)) << r;
    }
}

// ---- Split, stop, leap and knock-back ----

TEST_F(engine_04af92_test, a_killed_object_splits_into_a_sliding_head_and_a_leaping_type_15)
{
    put(32, 0, 0x40, 0x09);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x02), 0x01);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{6}));

    // Each field gets a recognisable value, so the checks below can tell what the split copies to
    // part_3, what it clears in the head and what it computes anew.
    put_position(mover, 180, 90);
    put_record_word(mover, 0x7C, 100);
    put_record_word(mover, 0x7E, gravity);
    put_record_long(mover, 0x4C, 0x070000);
    put_record_word(mover, 0x22, 0x0123);
    put_record_byte(mover, 0x71, 7);
    put_record_word(mover, 0x76, 600);
    for (uint32_t r = 0; r < 6; ++r) {
        put_record_byte(mover + 0x80 * r, 0x6C, uint8_t(0xA0 + r));
        put_record_word(mover + 0x80 * r, 0x5C, 0x1111);
    }
    put_record_byte(part_3, 0x2A, 5);
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(mover, 0x21), 3);
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    EXPECT_EQ(record_word(mover, 0x7E), 0);
    EXPECT_EQ(record_word(mover, 0x7A), uint16_t(-32));
    EXPECT_EQ(pose(), 32);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{19}));
    for (uint32_t r = 0; r < 6; ++r)
        EXPECT_EQ(record_word(mover + 0x80 * r, 0x5C), 0) << r;

    EXPECT_EQ(int8_t(record_byte(part_3, 0x20)), 15);
    EXPECT_EQ(record_byte(part_3, 0x21), 3);
    EXPECT_EQ(record_long(part_3, 0x4C), 0x070000u);
    EXPECT_EQ(mode(part_3), 34);
    EXPECT_EQ(record_word(part_3, 0x22), 0x0123);
    EXPECT_EQ(record_byte(part_3, 0x71), 7);
    EXPECT_EQ(record_word(part_3, 0x76), 600);
    EXPECT_EQ(record_word(part_3, 0x50), 180);
    // The new object starts 24 above the head, 90 + 24 = 114, and keeps 90 - 32 = 58 in +0x74 as
    // the base for its landing height.
    EXPECT_EQ(y(part_3), 114);
    EXPECT_EQ(record_word(part_3, 0x74), 58);
    // The colour bytes handed over: head <- +0x80, +0x280 <- +0x180,
    // +0x180 and +0x200 <- +0x100, +0x100 cleared.
    std::vector<uint8_t> colours;
    // The order of the copies matters: +0x280 needs the old byte of +0x180 before that is
    // overwritten, and +0x180 and +0x200 need the byte of +0x100 before it is cleared.
    for (uint32_t r = 0; r < 6; ++r)
        colours.push_back(record_byte(mover + 0x80 * r, 0x6C));
    EXPECT_EQ(colours, (std::vector<uint8_t>{0xA1, 0xA1, 0, 0xA2, 0xA2, 0xA3}));
}

TEST_F(engine_04af92_test, the_split_head_stops_below_32_and_a_leftward_slide_never_ends)
{
    // The comparison with 32 is unsigned, so -5 counts as 65531 and does not stop. The speeds that
    // go on are unchanged despite the -32 in +0x7A, so this handler does not apply that change
    // itself.
    for (auto [x_speed, stops] : {std::pair<uint16_t, bool>{31, true}, {32, false}, {uint16_t(-5), false}}) {
        SCOPED_TRACE(int16_t(x_speed));
        put(32, 2);
        put_record_word(mover, 0x78, x_speed);
        put_record_word(mover, 0x7A, uint16_t(-32));
        // Bit 0x80 in the third record's status is cleared on the frame the slide stops, and not
        // before.
        put_record_byte(mover_part_2, 0x02, 0x81);
        frame();
        EXPECT_EQ(record_word(mover, 0x78), stops ? 0 : x_speed);
        EXPECT_EQ(record_byte(mover_part_2, 0x02), stops ? 0x01 : 0x81);
        EXPECT_EQ(state(), 2);
    }
}

TEST_F(engine_04af92_test, the_split_off_record_leaps_lands_at_the_old_height_and_trots_to_a_stop)
{
    put(34, 0);
    put_record_word(mover, 0x76, 500);
    frame();
    EXPECT_EQ(pose(), 34);
    EXPECT_EQ(record_word(mover, 0x78), 500);
    EXPECT_EQ(record_word(mover, 0x7C), 768);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
    put_record_word(mover, 0x74, 68); // hit at y 100
    put_record_byte(mover_part_1, 0x6C, 0x11);
    put_record_byte(mover_part_2, 0x6C, 0x22);
    put_record_byte(mover, 0x6C, 0x33);
    // -3000 is faster than the cap of 0xF900, which is -1792. At y 101 the record is still above
    // its landing height of 68 + 32 = 100, so it stays in the leap.
    put_record_word(mover, 0x7C, uint16_t(-3000));
    put_position(mover, 200, 101);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900) << "the fall cap";
    // Below the landing height the record is set back up to exactly 100 and its vertical speed
    // cleared. The animation flags set here must be gone from all three records afterwards.
    put_position(mover, 200, 93);
    for (uint32_t r : {mover, mover_part_1, mover_part_2})
        put_record_byte(r, 0x16, 0x04);
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(y(), 100);
    EXPECT_EQ(record_word(mover, 0x7A), uint16_t(-16));
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    for (uint32_t r : {mover, mover_part_1, mover_part_2})
        EXPECT_EQ(record_byte(r, 0x16), 0);
    EXPECT_EQ(record_byte(mover_part_1, 0x6C), 0x22);
    put_record_word(mover, 0x78, 16);
    frame();
    EXPECT_EQ(state(), 2);
    // 16 keeps trotting and 15 stops. By then the colour bytes have moved round: the third record
    // has the head's 0x33, and the head has 0x22, which the second record took over on landing.
    put_record_word(mover, 0x78, 15);
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(pose(), 38);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(record_byte(mover_part_2, 0x6C), 0x33);
    EXPECT_EQ(record_byte(mover, 0x6C), 0x22);
}

TEST_F(engine_04af92_test, the_knock_back_lands_on_5_and_6_but_never_on_a_carrier)
{
    put(36, 0);
    put_record_byte(mover, 0x6F, 0x80);
    script_randoms({0});
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 36);
    EXPECT_TRUE(take_queued_sounds().empty());
    EXPECT_TRUE(calls_named("award_score_for_object").empty());
    // The flight waits for animation flag 0x04; only then does the head leave at angle 224 and
    // speed 1600.
    put_record_byte(mover, 0x16, 0x04);
    frame();
    EXPECT_EQ(state(), 2);
    expect_velocity(224, 1600);

    struct row {
        int code;       // -1 no contact; 11 as a carrier object
        int lower;      // the point 8 lower, for a step
        bool lands;
        uint8_t pose;
    };
    // Contact code 4 lands in pose 33 and the other landing codes in pose 37, while 8, 11 and 12
    // do not land. Code 3 depends on the point below: with 3 there too it is a step that blocks
    // the flight, with 0 or no contact it is ground.
    for (const row& c : {row{0, -1, true, 37}, row{4, -1, true, 33}, row{5, -1, true, 37}, row{6, -1, true, 37},
                         row{7, -1, true, 37}, row{8, -1, false, 0}, row{11, -1, false, 0}, row{12, -1, false, 0},
                         row{-1, -1, false, 0}, row{3, 3, false, 0}, row{3, 0, true, 37}, row{3, -1, true, 37}}) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.lower));
        put(36, 2);
        // Falling at -100 with a sideways speed of 200, so both a landing and a blocked step leave
        // a visible change.
        put_record_word(mover, 0x7C, uint16_t(-100));
        put_record_word(mover, 0x78, 200);
        if (c.code == 11 || c.code == 12)
            put_solid_object(carrier_slot, uint8_t(c.code), 200 + gx, 100 - 16, 4, 4);
        else if (c.code >= 0)
            script_ground(gx, -16, ground(uint8_t(c.code), 3));
        if (c.lower >= 0)
            script_ground(gx, -24, ground(uint8_t(c.lower)));
        frame();
        EXPECT_EQ(state(), c.lands ? 3 : 2);
        if (c.lands) {
            EXPECT_EQ(pose(), c.pose);
            // The ground is scripted with a height of 3, which lifts the head from 100 to 103. It
            // then hops on at angle 0 and speed 576 with gravity set.
            EXPECT_EQ(y(), 103);
            EXPECT_EQ(record_word(mover, 0x7E), gravity);
            expect_velocity(0, 576);
        }
        if (c.code == 3) {
            // A blocked step clears the sideways speed and leaves the flight in state 2, so the
            // head falls on beside the step.
            EXPECT_EQ(record_word(mover, 0x78), uint16_t(c.lands ? velocity_from_angle(0, 576).x : 0));
        }
    }
    // After the hop: only a new kill moves it on, into the split.
    put(36, 3);
    frames(5);
    EXPECT_EQ(state(), 3);
    put(36, 4, 0x40, 0x09);
    frame();
    EXPECT_EQ(mode(), 32);
    EXPECT_EQ(state(), 0);
}

} // namespace
