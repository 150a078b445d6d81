// The shooting, riding and dying handlers of engine 0x0459aa on the motion
// fixture, entered through the engine's command: the volleys of modes 10,
// 20, 21, 24-31 and 43, the mounted rider, the carried enemies, the hit and
// dying modes, the knock-downs and modes 19, 23 and 38. The terrain and the
// random numbers are scripted; the aiming routines and the score award are
// the stand-ins of motion_04b894_stand_ins.h; the attack runner's flags
// (+0x39) are set by each case between frames; the object script start is a
// stand-in that notes its call.
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/motion/point_in_rectangle.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/tests/motion/motion_04b894_stand_ins.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

// Calls the engine one frame at a time on records and work RAM written by hand, and checks the
// bytes, poses, speeds and sounds each frame leaves. A case sets mode, state, step and count
// directly, so it can enter a sequence in the middle instead of playing it from the start. The
// fixture lays out the program data before the start, and put() then resets the mover, its two
// further records and the carrier slot. Since put() also forgets scripted terrain and logged
// calls, a case scripts its ground after put(), while the aim script carries over from one put()
// to the next.
extern "C" object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    // The __wrap_ prefix on the mangled name is the linker's --wrap form, and C linkage keeps it
    // from being mangled a second time. The log entry lets a case read back which script address
    // the engine chose.
    log_call("start_object_script", record, script);
    return {0, 0, 0};
}

namespace {

// The engine's probe record: ground point (3, -5), look-ahead (24, 7).
constexpr int16_t gx = 3, gy = -5, ax = 24, ay = 7;
// One record serves in turn as solid object, moving carrier, mount and carrying object. put()
// zeroes its 0x80 bytes, so nothing set up for one row reaches the next.
constexpr uint32_t carrier_slot = 0x180400;
// The word expected at +0x7E during a fall; read as a signed word it is -64 a frame.
constexpr uint16_t gravity = 0xFFC0;
// One bit for each value of the blink-out's frame count, sixteen counts to a word. The words
// differ, so reading the wrong word or bit shows up in the test.
constexpr uint16_t blink_pattern[4] = {0x0001, 0x8421, 0x0000, 0xF00F};
// The two lists share no value, so a colour read from the wrong list cannot pass by chance. The
// index is the frame counter modulo 8.
constexpr uint8_t colours[8] = {11, 12, 13, 14, 15, 16, 17, 18};
constexpr uint8_t minus_one_colours[8] = {21, 22, 23, 24, 25, 26, 27, 28};
// Turns the throw index at +0x72 into a script number: index 6 gives 2, index 7 gives 6 and index
// 0 gives 3. The entries are out of order, so using the index directly as the script number would
// fail.
constexpr uint8_t script_order[8] = {3, 1, 4, 1, 5, 0, 2, 6};

// Program data: the rectangles (0x04720E: x 0..1000, y -1000..1000;
// 0x04721E: x 0..300, y 50..200; 0x047216: x 100..300, y -20..0xFFF0), the
// difficulty bytes of rank 0, the blink pattern, the mount tables, the
// spawn offset and colour lists of the carried enemies and their scripts.
void put_engine_0459aa_rest_data(synthetic_program& program)
{
    for (auto [address, word] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
             {0x04720E, 0}, {0x047210, 1000}, {0x047212, uint16_t(-1000)}, {0x047214, 1000},
             {0x047216, 100}, {0x047218, 300}, {0x04721A, uint16_t(-20)}, {0x04721C, 0xFFF0},
             {0x04721E, 0}, {0x047220, 300}, {0x047222, 50}, {0x047224, 200}})
        put_word(program, address, word);
    put_bytes(program, 0x01593C, {2, 3});  // volley delays: first, further
    put_bytes(program, 0x01595C, {3, 5});  // aim times: first, further
    put_bytes(program, 0x01597C, {2, 0});  // throw delay
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x0489B2 + 2 * k, blink_pattern[k]);
    // Entry n holds the seat offset (n + 5, -3) and the sort value 0x40 + n. Entry 15 has the
    // offset (-7, 9) instead, so that a direction wrapping round to entry 0 can be told from one
    // that stays at 15.
    for (uint8_t n = 0; n < 16; ++n) {
        put_bytes(program, 0x0483B4 + 2 * n, {uint8_t(n == 15 ? -7 : n + 5), uint8_t(n == 15 ? 9 : -3)});
        put_bytes(program, 0x0483D4 + n, {uint8_t(0x40 + n)});
    }
    // Offset of a carried enemy from its carrier: a carrier at (300, 50) puts the enemy at (310,
    // 30).
    put_word(program, 0x047E52, 10);
    put_word(program, 0x047E54, uint16_t(-20));
    // The table is indexed by a signed kind from 0x041752, four bytes an entry, so kind -1 reads
    // the long at 0x04174E. Treating the kind as unsigned would read far past the table.
    put_long(program, 0x04174E, 0x050100); // the long before the table: kind -1
    put_long(program, 0x041752, 0x050000); // kind 0
    put_bytes(program, 0x050000, std::vector<uint8_t>(colours, colours + 8));
    put_bytes(program, 0x050100, std::vector<uint8_t>(minus_one_colours, minus_one_colours + 8));
    put_bytes(program, 0x048F6A, std::vector<uint8_t>(script_order, script_order + 8));
    // Script k lies at 0x060000 + 0x10 * k, so the address in the log tells which table entry was
    // taken.
    for (uint32_t k = 0; k < 8; ++k)
        put_long(program, 0x048F72 + 4 * k, 0x060000 + 0x10 * k);
    put_long(program, 0x40, 0);
}

struct engine_0459aa_rest_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        // The data has to be in place before start(); restart_with_byte() likewise starts again
        // after it changes a byte.
        put_engine_0459aa_rest_data(program);
        start();
        write_work_byte(difficulty_rank, 0);
        put(1, 1);
        // put() leaves the aim script alone, so it is reset here. Within a test, a nearest_player
        // of 0 stays in force until the case sets it back.
        aim_script = {};
    }
    void frame() { motion_engine_0459aa(mover, 0); }
    void frames(int n)
    {
        for (int k = 0; k < n; ++k)
            frame();
    }
    // The mover in a mode and state, its chain facing the same way, the
    // carrier slot and the work-RAM flags cleared.
    void put(uint8_t mode, uint8_t state, uint8_t angle = 0x40, uint8_t status = 0x01)
    {
        put_mover(mode, state, angle, status);
        // All three records get the same direction, so expect_angles() can tell whether the engine
        // turned the whole chain or only its head.
        for (uint32_t r : {mover_part_1, mover_part_2})
            put_record_byte(r, 0x26, angle);
        for (uint32_t k = 0; k < 0x80; ++k)
            write_sprite_byte(carrier_slot + k, 0);
        // These flags steer the choice of attack record, the rectangle tests and the delays, so a
        // case sets them after put().
        for (uint32_t flag : {stage_number, round_flag_10430b, object_flag_104317, object_flag_104318})
            write_work_byte(flag, 0);
        write_work_word(map_scroll_x, 0);
        // Empties the call log and the scripted ground. With no ground scripted and no solid
        // object placed, the engine finds nothing underfoot, and several cases rely on that to
        // make the mover fall.
        forget_handler_calls();
        forget_motion_terrain();
        clear_queues();
    }
    // Sets the bit at +0x16 that reports a finished animation. The engine clears it when it acts
    // on it, so a case sets it again for each step that waits for a pose.
    void end_animation(uint32_t record = mover) { put_record_byte(record, 0x16, 0x04); }
    // Plays the attack runner's part: bit 0 reports a shot, 0x10 that the burst goes on, and bit 1
    // ends the volley. The byte is replaced, so a pending fire request is lost.
    void signal(uint8_t bits) { put_record_byte(mover, 0x39, bits); }
    uint8_t mode() { return record_byte(mover, 0x2A); }
    uint8_t state() { return record_byte(mover, 0x73); }
    // The step within a state. In a volley 1 is the delay, 2 the aim, 3 the wait for the pose, 4
    // the wait for the shot, 5 and 6 the end, and 7 and 8 the pause and aim before a further shot.
    uint8_t sub() { return record_byte(mover, 0x75); }
    uint8_t pose() { return record_byte(mover, 0x13); }
    // The blink-out uses +0x74 as a word, which takes in the step at +0x75 as well. Count and step
    // therefore cannot be read separately there.
    uint8_t count() { return record_byte(mover, 0x74); }
    int16_t x() { return int16_t(record_word(mover, 0x50)); }
    int16_t y() { return int16_t(record_word(mover, 0x54)); }
    void expect_three(uint32_t offset, uint8_t value, uint32_t head = mover)
    {
        // Relies on the three records lying 0x80 apart. Passing another head checks the chain of a
        // mount in the same way.
        for (uint32_t r : {head, head + 0x80, head + 0x100})
            EXPECT_EQ(record_byte(r, offset), value) << std::hex << r << " +" << offset;
    }
    void expect_angles(uint8_t angle) { expect_three(0x26, angle); }
    void expect_velocity(uint8_t angle, int16_t speed)
    {
        // The expected components come from the same angle routine the objects use, and are
        // compared as words so that negative speeds match their stored form.
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x));
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y));
    }
    // Counts the target searches since the last put(), which tells a frame that looked for a
    // player from one that only counted down.
    size_t targets() { return calls_named("target_nearest_player").size(); }
    // A difficulty byte of the program data changed: the board started again.
    void restart_with_byte(uint32_t address, uint8_t value)
    {
        // The rank is written again after the start, because it selects which difficulty byte is
        // read. Callers follow with put() to rebuild the mover.
        put_bytes(program, address, {value});
        start();
        write_work_byte(difficulty_rank, 0);
    }
};

// ---- Volleys ----

TEST_F(engine_0459aa_rest_test, mode_24_arms_aims_fires_a_burst_and_walks_off)
{
    put(24, 0);
    // With this flag clear, stage 0 would choose the attack record by the map scroll; the attack
    // record test further down covers that choice.
    write_work_byte(round_flag_10430b, 1);
    // Depth 2 moves the mover from y 100 to 102 as it settles on the ground.
    script_ground(gx, gy, ground(0, 2));
    aim_script.aim_angle = 80;
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 24);
    EXPECT_EQ(y(), 102);
    frame(); // arm
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(record_long(mover, 0x48), 0x0156CCu);
    // The first volley delay byte. The next frame takes the count to 1 and the one after to 0, and
    // only that last frame looks for a target.
    EXPECT_EQ(count(), 2);
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(targets(), 0u);
    frame(); // the delay ran out
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(targets(), 1u);
    // The middle record is left out on purpose: the check below asks for 0 on all three, whether
    // or not the bit was set.
    put_record_byte(mover, 0x16, 0x04);
    put_record_byte(mover_part_2, 0x16, 0x04);
    frame(); // the aim: no pose of its own, the ended bits cleared on the three
    EXPECT_EQ(sub(), 3);
    expect_angles(80);
    expect_three(0x16, 0);
    EXPECT_EQ(pose(), 24);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(record_byte(mover, 0x39), 0x10) << "the fire request";
    frame();
    EXPECT_EQ(sub(), 4) << "no shot yet";
    // A shot with 0x10 still set means the burst goes on, so the volley moves to its pause with
    // the further delay of 3 frames instead of ending.
    signal(0x11); // a shot, more to come
    frame();
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(record_byte(mover, 0x39), 0);
    frames(2);
    EXPECT_EQ(sub(), 7);
    aim_script.aim_angle = 96;
    frame();
    EXPECT_EQ(sub(), 8);
    // A further aim takes pose 25 and returns to step 3, where the first aim kept pose 24. From
    // there the wait for the pose and the fire request run again.
    frame(); // the further aim
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(pose(), 25);
    expect_angles(96);
    end_animation();
    frame();
    // Bit 0 without 0x10 marks the end of the burst, so step 5 follows instead of the pause at 7.
    signal(0x01); // the last shot of the burst
    frame();
    EXPECT_EQ(sub(), 5);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 6);
    EXPECT_EQ(pose(), 26);
    // The random byte 0x28 is 40, and 40 / 4 + 32 puts 42 in +0x72.
    script_randoms({0x28});
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    // The aim of 96 is levelled to 64, the horizontal direction on the same side.
    expect_angles(64);
    EXPECT_EQ(record_byte(mover, 0x72), 0x28 / 4 + 32);
    frame();
    EXPECT_EQ(mode(), 1) << "walks off by the ground";
}

TEST_F(engine_0459aa_rest_test, mode_24_walks_off_without_a_live_player_or_outside_the_rectangle)
{
    for (bool no_player : {true, false}) {
        SCOPED_TRACE(no_player ? "no live player" : "outside at the aim");
        put(24, 1, 0xC0);
        script_ground(gx, gy, ground(0));
        aim_script.nearest_player = no_player ? 0 : 1;
        // Enters at the step where each cause is noticed: the target search at step 1, which runs
        // on this frame because the count is 1, and the rectangle test at step 2.
        put_record_byte(mover, 0x75, no_player ? 1 : 2);
        put_record_byte(mover, 0x74, 1);
        if (!no_player)
            put_position(mover, 1200, 100);
        frame();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(sub(), 0);
        expect_angles(192);
    }
    // No ground is scripted after this put(), so the volley is dropped for mode 7. The player set
    // by the last pass is still there, so a missing target is not the cause.
    put(24, 1);
    frame();
    EXPECT_EQ(mode(), 7) << "no ground under the volley";
}

TEST_F(engine_0459aa_rest_test, the_attack_record_of_each_member_by_stage_round_scroll_type_and_layer)
{
    struct row {
        uint8_t mode, stage, round;
        uint16_t scroll;
        int8_t type;
        bool layer;
        uint32_t record;
    };
    // Rows sit on both sides of each scroll edge. In stage 0, round 0, mode 24 takes 0x015704 at
    // 1536 for both types, and from 1537 the type decides. Mode 27 changes over after 2304. The
    // rows with another stage or round have scroll 0 and still take the records chosen without the
    // scroll, so those two are looked at first.
    for (const row& c : {row{24, 0, 0, 1536, 0, false, 0x015704}, row{24, 0, 0, 1536, 6, false, 0x015704},
                         row{24, 0, 0, 1537, 0, false, 0x0156CC}, row{24, 0, 0, 1537, 6, false, 0x015694},
                         row{24, 1, 0, 0, 0, false, 0x0156CC},    row{24, 0, 1, 0, 6, false, 0x015694},
                         row{27, 0, 0, 2304, 0, false, 0x015678}, row{27, 0, 0, 2305, 6, false, 0x015624},
                         row{27, 0, 0, 2305, 0, false, 0x015624}, row{27, 2, 0, 0, 0, false, 0x01565C},
                         row{27, 2, 0, 0, 6, false, 0x015624},    row{27, 2, 0, 0, 0, true, 0x015640},
                         row{29, 0, 0, 0, 0, true, 0x015640},     row{28, 0, 1, 0, 0, false, 0x01565C},
                         row{43, 0, 0, 0, 0, false, 0x015758},    row{43, 0, 0, 0, 6, false, 0x01573C},
                         row{43, 3, 0, 0, 6, false, 0x01573C}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " stage " + std::to_string(c.stage) + " scroll " +
                     std::to_string(c.scroll) + " type " + std::to_string(c.type) + (c.layer ? " layer" : ""));
        put(c.mode, 1);
        write_work_byte(stage_number, c.stage);
        write_work_byte(round_flag_10430b, c.round);
        write_work_word(map_scroll_x, c.scroll);
        put_record_byte(mover, 0x20, uint8_t(c.type));
        if (c.layer)
            put_record_byte(mover, 0x02, 0x21);
        script_ground(gx, gy, ground(0));
        // Mode 43 looks for its ground 37 up and the others at gy. Scripting both points lets one
        // loop serve all rows.
        script_ground(gx, 37, ground(0));
        frame();
        EXPECT_EQ(sub(), 1);
        EXPECT_EQ(record_long(mover, 0x48), c.record);
        // Mode 43 waits a single frame, while the others take the first volley delay of 2.
        EXPECT_EQ(count(), c.mode == 43 ? 1 : 2);
    }
}

TEST_F(engine_0459aa_rest_test, mode_10_stands_turns_level_aims_and_rests_between_volleys)
{
    put(10, 0, 0xD0);
    // The further records face the other side from the head, so levelling each record by itself
    // would leave them at 0x40. The check for 0xC0 on all three shows that the head's side is
    // used.
    for (uint32_t r : {mover_part_1, mover_part_2})
        put_record_byte(r, 0x26, 0x10);
    script_ground(gx, gy, ground(0, 4));
    aim_script.aim_angle = 200;
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 10);
    EXPECT_EQ(y(), 104);
    // Once it stands, mode 10 goes through its volley with no ground scripted, where mode 24 would
    // fall.
    forget_motion_terrain();
    frame(); // arm
    EXPECT_EQ(record_long(mover, 0x48), 0x0156CCu);
    EXPECT_EQ(count(), 3);
    frames(3);
    EXPECT_EQ(sub(), 2);
    expect_angles(0xC0); // level, the heading kept
    EXPECT_EQ(pose(), 25);
    EXPECT_EQ(count(), 16);
    // The count of 16 holds the level pose for 15 more frames, and the aim comes on the sixteenth.
    frames(15);
    EXPECT_EQ(sub(), 2);
    frame();
    EXPECT_EQ(sub(), 3);
    expect_angles(200);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 4);
    signal(0x11);
    frame();
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(count(), 5) << "the further aim time";
    frames(5);
    EXPECT_EQ(sub(), 8);
    aim_script.nearest_player = 0;
    // Puts the volley back to the last frame of the pause, so that the same target search runs
    // again, this time without a player.
    put_record_byte(mover, 0x75, 7);
    put_record_byte(mover, 0x74, 1);
    frame();
    EXPECT_EQ(sub(), 6) << "no live player at the further target";
    EXPECT_EQ(pose(), 10);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 0) << "the next volley";
}

TEST_F(engine_0459aa_rest_test, mode_10_rearms_with_no_player_or_outside_and_waits_256_frames_on_a_zero_byte)
{
    put(10, 1);
    put_record_byte(mover, 0x75, 1);
    put_record_byte(mover, 0x74, 1);
    aim_script.nearest_player = 0;
    frame();
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(pose(), 0) << "no turn without a target";
    aim_script.nearest_player = 1;
    put(10, 1, 0x40);
    put_record_byte(mover, 0x75, 2);
    put_record_byte(mover, 0x74, 1);
    // 1500 is outside the rectangle, so the direction must stay 0x40 and not become the scripted
    // aim of 100.
    put_position(mover, 1500, 100);
    aim_script.aim_angle = 100;
    frame();
    EXPECT_EQ(sub(), 0);
    expect_angles(0x40);

    // Aim time bytes: 0 waits 256 frames (the byte wraps), 1 a frame.
    for (auto [byte, wait] : {std::pair<uint8_t, int>{0, 256}, {1, 1}, {2, 2}, {3, 3}}) {
        SCOPED_TRACE(byte);
        restart_with_byte(0x01595C, byte);
        put(10, 1);
        frame();
        ASSERT_EQ(count(), byte);
        // The count is lowered before it is tested. From 3 it goes 2, 1, 0 and ends on the third
        // frame; from 0 it wraps to 255 and reaches 0 only on the 256th. Step 1 therefore has to
        // last through wait - 1 frames.
        frames(wait - 1);
        EXPECT_EQ(sub(), 1);
        frame();
        EXPECT_EQ(sub(), 2);
    }
}

TEST_F(engine_0459aa_rest_test, shot_flags_bit_1_wins_and_leaves_bit_0_set)
{
    struct row {
        uint8_t mode, flags, sub, flags_after, pose;
    };
    // Bit 1 is tested first and clears only itself: 0x03 leaves 0x01 and 0x13 leaves 0x11, both
    // going to step 6. Without it, bit 0 clears the whole byte and goes to 7 when 0x10 is set, or
    // to 5 when it is not. A pose of 0 means that the step set none.
    for (const row& c : {row{10, 0x03, 6, 0x01, 10}, row{10, 0x02, 6, 0x00, 10}, row{10, 0x11, 7, 0x00, 0},
                         row{10, 0x01, 5, 0x00, 0},  row{10, 0x00, 4, 0x00, 0}, row{24, 0x03, 6, 0x01, 26},
                         row{28, 0x13, 6, 0x11, 28}, row{43, 0x02, 6, 0x00, 0}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " flags " + std::to_string(c.flags));
        put(c.mode, 1);
        script_ground(gx, gy, ground(0));
        script_ground(gx, 37, ground(0));
        put_record_byte(mover, 0x75, 4);
        signal(c.flags);
        frame();
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(record_byte(mover, 0x39), c.flags_after);
        EXPECT_EQ(pose(), c.pose);
    }
}

TEST_F(engine_0459aa_rest_test, modes_27_to_29_take_position_rest_and_follow_the_object_flags)
{
    put(27, 0);
    put_record_byte(mover_part_2, 0x19, 0x77);
    // The other bits of +0x03 survive, so 0x40 becomes 0x50.
    put_record_byte(mover, 0x03, 0x40); // the upper layer kept in +0x03
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 27);
    EXPECT_EQ(record_byte(mover, 0x03), 0x50);
    expect_three(0x19, 0x20);
    expect_three(0x06, 1);
    put(29, 0);
    write_work_byte(stage_number, 0);
    frame();
    EXPECT_EQ(record_byte(mover, 0x19), 0x40);
    EXPECT_EQ(record_byte(mover_part_1, 0x19), 0x40);
    EXPECT_EQ(record_byte(mover_part_2, 0x19), 0x20);
    EXPECT_EQ(record_byte(mover, 0x06), 0x77);
    EXPECT_TRUE(probed_points().empty()) << "no ground probe and no draw step";

    // Object flag 104318: every rectangle test fails, nothing is armed.
    put(27, 1);
    write_work_byte(object_flag_104318, 1);
    frame();
    EXPECT_EQ(sub(), 0);
    write_work_byte(object_flag_104318, 0);
    frame();
    EXPECT_EQ(sub(), 1);
    // Without a finished animation the frame leaves the delay at 2. These modes count pose cycles,
    // not frames.
    frame();
    EXPECT_EQ(count(), 2) << "waits for the pose first";
    end_animation();
    frame();
    EXPECT_EQ(count(), 1);
    write_work_byte(object_flag_104317, 1);
    end_animation();
    frame();
    EXPECT_EQ(sub(), 2) << "object flag 104317 skips the delay";
    EXPECT_EQ(count(), 1);

    // The rest after a volley, 96-239 frames, ended at once by the flag.
    put(27, 1);
    // Step 6 with its animation ended is the close of a volley, so this frame draws the length of
    // the rest.
    put_record_byte(mover, 0x75, 6);
    end_animation();
    script_randoms({0x0123});
    frame();
    EXPECT_EQ(state(), 2);
    uint8_t rest = count();
    EXPECT_GE(rest, 96);
    EXPECT_LT(rest, 240);
    frame();
    EXPECT_EQ(count(), rest - 1);
    write_work_byte(object_flag_104317, 1);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(sub(), 0);

    // Mode 28 arms inside the rectangle of 0x04721E only.
    put(28, 1);
    // y 40 is above the rectangle's start at 50, and 50 itself counts as inside.
    put_position(mover, 200, 40);
    frame();
    EXPECT_EQ(sub(), 0);
    put_position(mover, 200, 50);
    frame();
    EXPECT_EQ(sub(), 1);
}

TEST_F(engine_0459aa_rest_test, mode_43_probes_37_up_and_leaves_for_17_or_7)
{
    put(43, 0);
    script_ground(gx, 37, ground(0, 1));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 43);
    frame();
    EXPECT_EQ(count(), 1) << "the target comes the next frame";
    frame();
    EXPECT_EQ(sub(), 2);
    // Set on the second record only. Mode 24 clears this bit on all three when it aims, while mode
    // 43 must leave it here.
    put_record_byte(mover_part_1, 0x16, 0x04);
    frame();
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(pose(), 43);
    EXPECT_EQ(record_byte(mover_part_1, 0x16), 0x04) << "only the record's +0x16 cleared";
    for (auto point : probed_points())
        EXPECT_EQ(point.second, 37);
    // State 2 leaves by the ground code: 5 leads to mode 17, and 0 to mode 7.
    for (auto [code, next] : {std::pair<uint8_t, uint8_t>{5, 17}, {0, 7}}) {
        put(43, 2);
        script_ground(gx, 37, ground(code));
        frame();
        EXPECT_EQ(mode(), next);
    }
}

TEST_F(engine_0459aa_rest_test, the_two_further_rectangles)
{
    // Lower edges count as inside and upper edges as outside: x 300 fails both tests and x 299
    // passes both. The upper y word 0xFFF0 does not act as a signed -16, since y 49 and 50 are
    // inside 0x047216. The last point fails one rectangle by y 200 and the other by x 99.
    for (auto [px, py, in_1e, in_16] : {std::tuple<uint16_t, uint16_t, bool, bool>{299, 50, true, true},
                                        {300, 50, false, false}, {100, 49, false, true},
                                        {100, uint16_t(-20), false, true}, {100, uint16_t(-21), false, false},
                                        {99, 200, false, false}}) {
        SCOPED_TRACE(std::to_string(px) + "," + std::to_string(int16_t(py)));
        put_position(mover, int16_t(px), int16_t(py));
        EXPECT_EQ(is_inside_rect_04721e(mover), in_1e);
        EXPECT_EQ(is_inside_rect_047216(mover), in_16);
    }
}

// ---- Modes 20, 21, 30 ----

TEST_F(engine_0459aa_rest_test, modes_20_and_21_track_by_the_aim_time_before_they_fire)
{
    // The wait after arming comes out as an even number of frames: aim times 1 and 2 both take
    // two, 3 and 4 both take four. An odd time is rounded up.
    for (auto [aim_time, passes] : {std::pair<uint8_t, int>{1, 2}, {2, 2}, {3, 4}, {4, 4}}) {
        SCOPED_TRACE(aim_time);
        restart_with_byte(0x01595C, aim_time);
        put(20, 1);
        frame();
        ASSERT_EQ(sub(), 1);
        EXPECT_EQ(record_long(mover, 0x48), 0x0156E8u);
        frames(passes - 1);
        EXPECT_NE(sub(), 3);
        frame();
        EXPECT_EQ(sub(), 3);
        EXPECT_EQ(pose(), 25);
    }
    // A target that has died ends the volley at the next check; mode 20 at once re-arms.
    put(20, 1);
    put_record_byte(mover, 0x75, 1);
    aim_script.nearest_player = 0;
    frame();
    EXPECT_EQ(state(), 2);
    // One frame both leaves state 2 and arms again, so the step is already 1. The player is still
    // missing, which does not hold up the arming.
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(mode(), 20) << "no ground: it neither falls nor changes mode";
}

TEST_F(engine_0459aa_rest_test, mode_20_rides_a_carrier_with_its_layer_and_mode_21_faces_the_middle_and_walks)
{
    // Each code sets its own level bits and sort value: 11 gives 0x20 and 8, 12 gives 0x10 and 32.
    // +0x03 starts with both level bits set, so the one that does not belong must be cleared.
    for (auto [code, levels, sort] : {std::tuple<uint8_t, uint8_t, uint8_t>{11, 0x20, 8}, {12, 0x10, 32}}) {
        put(20, 0);
        put_record_byte(mover, 0x03, 0x30);
        put_solid_object(carrier_slot, code, 200 + gx, 100 + gy, 4, 4);
        // Speeds are in 1/256 of a pixel: 512 moves the rider from x 200 to 202, and -256 from y
        // 100 to 99.
        put_carrier_motion(carrier_slot, 512, -256);
        frame();
        EXPECT_EQ(pose(), 24);
        expect_three(0x06, sort);
        EXPECT_EQ(record_byte(mover, 0x03) & 0x30, levels);
        EXPECT_EQ(x(), 202);
        EXPECT_EQ(y(), 99);
    }
    // The middle is x 256: a mover at 255 faces 64 and one at 256 faces 192.
    for (auto [px, facing] : {std::pair<int16_t, uint8_t>{255, 64}, {256, 192}}) {
        put(21, 1);
        put_position(mover, px, 100);
        write_work_byte(object_flag_104318, 1); // outside: faces without arming
        frame();
        expect_angles(facing);
        expect_three(0x16, 0x01);
        EXPECT_EQ(sub(), 0);
    }
    put(21, 2, 0xA0);
    // The word covers both count and step, so the change to mode 1 has to clear the two together.
    put_record_word(mover, 0x74, 0x1234);
    put_record_word(mover, 0x78, 300);
    script_randoms({0xFF});
    frame();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    expect_angles(0xC0);
    EXPECT_EQ(record_byte(mover, 0x72), 0x7F);
    EXPECT_EQ(record_word(mover, 0x74), 0);
    EXPECT_EQ(record_word(mover, 0x78), 300) << "the speeds stay";
}

TEST_F(engine_0459aa_rest_test, mode_30_fires_left_and_hands_over_to_mode_0)
{
    put(30, 0);
    script_ground(gx, gy, ground(0));
    // This aim points to the other side, so a volley that used it would end facing 64 and fail the
    // check for 192.
    aim_script.aim_angle = 64;
    frame();
    EXPECT_EQ(pose(), 30);
    frame();
    EXPECT_EQ(record_long(mover, 0x48), 0x015720u);
    frame();
    EXPECT_EQ(sub(), 2);
    frame();
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(record_byte(mover, 0x28), 192);
    expect_angles(192);
    end_animation();
    frame();
    signal(0x01);
    frame();
    EXPECT_EQ(sub(), 5);
    EXPECT_EQ(count(), 16);
    frames(3);
    EXPECT_EQ(count(), 16) << "counts only with the animation ended";
    // Each finished animation lowers the count by one, so sixteen of them are needed before step
    // 6.
    for (int k = 0; k < 16; ++k) {
        end_animation();
        frame();
    }
    EXPECT_EQ(sub(), 6);
    frame();
    EXPECT_EQ(state(), 2);
    frame();
    EXPECT_EQ(mode(), 0);
    // Mode 30 armed with its own record, and the change of mode puts 0x0156CC back in its place.
    EXPECT_EQ(record_long(mover, 0x48), 0x0156CCu);
    EXPECT_TRUE(calls_named("aim_angle_toward_object").empty()) << "a fixed angle";
}

// ---- The mounted rider ----

TEST_F(engine_0459aa_rest_test, mode_18_gets_on_a_kind_15_mount_or_walks_by_other_ground)
{
    put(18, 0, 0x40);
    put_solid_object(carrier_slot, 15, 200 + gx, 100 + gy, 4, 4);
    put_record_byte(carrier_slot, 0x26, 0x30);
    put_record_word(carrier_slot, 0x50, 150);
    put_record_word(carrier_slot, 0x54, 80);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 18);
    // Rider and mount point at each other through +0x40, so either can find the other from its own
    // record.
    EXPECT_EQ(record_long(mover, 0x40), carrier_slot);
    EXPECT_EQ(record_long(carrier_slot, 0x40), mover);
    EXPECT_EQ(record_byte(carrier_slot, 0x31), 2);
    EXPECT_EQ(record_byte(carrier_slot, 0x60) & 0x30, 0);
    expect_angles(0x30);
    EXPECT_EQ(x(), 150 + 3 + 5); // n = (0x30 + 8) >> 4 = 3
    EXPECT_EQ(y(), 80 - 3);
    EXPECT_EQ(record_byte(mover, 0x06), 0x43);

    // A code of -1 leaves the ground unscripted, which sends the rider to mode 7. Codes 6, 16 and
    // 255 keep mode 18 in state 0, so the same test is made again on the next frame.
    for (auto [code, next] :
         {std::pair<int, uint8_t>{-1, 7}, {0, 1}, {4, 2}, {6, 18}, {16, 18}, {7, 1}, {9, 1}, {14, 1}, {255, 18}}) {
        SCOPED_TRACE(code);
        put(18, 0);
        if (code >= 0)
            script_ground(gx, gy, ground(uint8_t(code)));
        frame();
        EXPECT_EQ(mode(), next);
        EXPECT_EQ(state(), 0);
    }
}

TEST_F(engine_0459aa_rest_test, the_rider_turns_16_a_step_and_aims_while_its_mount_is_ridden)
{
    // Enters at the aim step on a live, linked mount and runs one frame, so the direction read
    // afterwards already includes the first turn.
    auto aim_from = [&](uint8_t from, uint8_t to, uint8_t mount_state) {
        put(18, 1, from);
        put_record_long(mover, 0x40, carrier_slot);
        put_record_byte(carrier_slot, 0x02, 0x01);
        // +0x31 is 2 for a ridden mount that has not been given its aim, and 3 once it has.
        put_record_byte(carrier_slot, 0x31, mount_state);
        put_record_byte(mover, 0x75, 2);
        aim_script.aim_angle = to;
        frame();
    };
    std::vector<uint8_t> steps;
    aim_from(0, 200, 3);
    steps.push_back(record_byte(mover, 0x26));
    for (int k = 0; k < 3; ++k) {
        // The step is set back to 2 each time, so each frame turns again without the wait between
        // turns.
        put_record_byte(mover, 0x75, 2);
        frame();
        steps.push_back(record_byte(mover, 0x26));
    }
    // From 0 to 200 the short way is -56, so the direction goes down by 16 to 240, 224 and 208.
    // Only 8 are left then, and the last turn stops exactly on 200.
    EXPECT_EQ(steps, (std::vector<uint8_t>{240, 224, 208, 200}));
    expect_angles(200);
    expect_three(0x26, 200, carrier_slot);
    EXPECT_EQ(record_byte(mover, 0x72), 8);
    EXPECT_EQ(sub(), 1);
    aim_from(0, 128, 3);
    EXPECT_EQ(record_byte(mover, 0x26), 240) << "d = -128 turns downward";
    aim_from(100, 128, 3);
    EXPECT_EQ(record_byte(mover, 0x26), 116);

    // After the first turn of 16, 24 are left, which is near enough to take the aiming pose and
    // hand the mount its aim. With a goal of 64, 48 are left and neither happens.
    aim_from(0, 40, 2);
    EXPECT_EQ(pose(), 19);
    EXPECT_EQ(record_byte(carrier_slot, 0x31), 3);
    aim_from(0, 40, 3);
    EXPECT_EQ(pose(), 18) << "the mount has its aim already";
    aim_from(0, 64, 2);
    EXPECT_EQ(pose(), 18) << "48 left to turn";
    EXPECT_EQ(record_byte(carrier_slot, 0x31), 2);

    // Waiting: no live player keeps the direction and checks every frame.
    aim_from(0x20, 0x20, 2);
    aim_script.nearest_player = 0;
    frames(8);
    EXPECT_EQ(targets(), 1u) << "the count of 8 ran out";
    frames(3);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(targets(), 4u) << "then every frame";
    expect_angles(0x20);
}

TEST_F(engine_0459aa_rest_test, sit_on_mount_rounds_the_direction_to_sixteenths)
{
    // The seat offset uses the direction rounded to the nearest sixteenth, the sort value uses it
    // cut down. For 0xF8, (0xF8 + 8) >> 4 wraps to entry 0 and gives (5, -3), while 0xF8 >> 4
    // stays at 15 and gives 0x4F. For 0xE8 the offset comes from entry 15 and the sort value from
    // 14.
    for (auto [direction, dx, dy, sort] : {std::tuple<uint8_t, int, int, uint8_t>{0x00, 5, -3, 0x40},
                                           {0xF8, 5, -3, 0x4F}, {0xF0, -7, 9, 0x4F}, {0xE8, -7, 9, 0x4E}}) {
        SCOPED_TRACE(direction);
        put(18, 1, direction);
        put_record_long(mover, 0x40, carrier_slot);
        put_record_byte(carrier_slot, 0x02, 0x01);
        put_record_word(carrier_slot, 0x50, 120);
        put_record_word(carrier_slot, 0x54, 60);
        // Makes the rectangle test fail, so no aim turns the pair away from the direction under
        // test.
        write_work_byte(object_flag_104318, 1);
        frame();
        EXPECT_EQ(x(), 120 + dx);
        EXPECT_EQ(y(), 60 + dy);
        EXPECT_EQ(record_byte(mover, 0x06), sort);
    }
}

// ---- Carried enemies ----

TEST_F(engine_0459aa_rest_test, a_carried_enemy_takes_the_colour_of_its_carrier_by_the_frame)
{
    for (int8_t kind : {int8_t(0), int8_t(-1)}) {
        SCOPED_TRACE(int(kind));
        put(39, 1);
        put_record_long(mover, 0x40, carrier_slot);
        put_record_byte(carrier_slot, 0x02, 0x01);
        put_record_byte(carrier_slot, 0x2A, 5);
        put_record_byte(carrier_slot, 0x30, uint8_t(kind));
        put_position(carrier_slot, 300, 50);
        // Frames 5 to 13 pass through all eight entries and over the wrap from 7 to 0. Frame 9,
        // for example, reads entry 1.
        for (uint16_t frame_count = 5; frame_count < 14; ++frame_count) {
            write_work_word(vblank_count, frame_count);
            frame();
            expect_three(0x5D, (kind == 0 ? colours : minus_one_colours)[frame_count & 7]);
        }
        EXPECT_EQ(x(), 310);
        EXPECT_EQ(y(), 30);
    }
}

TEST_F(engine_0459aa_rest_test, mode_41_throws_by_its_script_order_and_pauses_outside)
{
    put(41, 0);
    put_record_long(mover, 0x40, carrier_slot);
    put_record_byte(carrier_slot, 0x02, 0x01);
    put_position(carrier_slot, 190, 120);
    frame();
    EXPECT_EQ(pose(), 41);
    expect_three(0x19, 0x20);
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(count(), 2);
    write_work_byte(object_flag_104318, 1);
    frames(3);
    EXPECT_EQ(count(), 2) << "outside the rectangle the delay pauses";
    write_work_byte(object_flag_104318, 0);
    // The delay goes on from 2 where it stopped; it is not started again.
    frames(2);
    EXPECT_EQ(sub(), 2);
    std::vector<uint32_t> scripts;
    // Starting at 6 takes the three throws through entries 6, 7 and 0, which covers the wrap of
    // the index.
    put_record_byte(mover, 0x72, 6);
    for (int k = 0; k < 3; ++k) {
        put_record_byte(mover, 0x75, 2);
        end_animation();
        frame();
        EXPECT_EQ(sub(), 3);
    }
    // The order table turns the three indices into scripts 2, 6 and 3, at 0x060020, 0x060060 and
    // 0x060030.
    EXPECT_EQ(arguments_of("start_object_script"),
              (std::vector<uint32_t>{0x060000 + 0x10 * script_order[6], 0x060000 + 0x10 * script_order[7],
                                     0x060000 + 0x10 * script_order[0]}));
    EXPECT_EQ(record_byte(mover, 0x72), 1) << "7 wraps to 0";
}

TEST_F(engine_0459aa_rest_test, a_carrier_walking_on_sends_its_rider_to_mode_40_which_leaps_falls_to_64_and_slides)
{
    put(39, 1, 0x40, 0x09); // killed at that moment
    put_record_byte(mover, 0x60, 0xC5);
    put_record_long(mover, 0x40, carrier_slot);
    put_record_byte(carrier_slot, 0x02, 0x01);
    // A carrier in mode 1 no longer holds its rider. In the colour test the carrier is in mode 5
    // and the rider stays on.
    put_record_byte(carrier_slot, 0x2A, 1);
    put_position(carrier_slot, 300, 150);
    frame();
    EXPECT_EQ(mode(), 40);
    // The two top bits of +0x60 are dropped and the rest is kept: 0xC5 becomes 0x05.
    EXPECT_EQ(record_byte(mover, 0x60), 0x05);
    EXPECT_EQ(record_byte(mover, 0x02), 0x09) << "before the hit check";
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x02), 0x01) << "the kill is forgotten";
    EXPECT_EQ(pose(), 40);
    expect_angles(192);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{6}));
    EXPECT_EQ(x(), 310);
    end_animation();
    write_work_word(vblank_count, 2);
    frame();
    EXPECT_EQ(state(), 2);
    // The leap begins 16 to the left of the seat: 310 - 16 = 294.
    EXPECT_EQ(x(), 294);
    expect_three(0x5D, 0);
    expect_three(0x06, 16);
    expect_angles(64);
    EXPECT_EQ(record_word(mover, 0x78), 768);
    EXPECT_EQ(record_word(mover, 0x7C), 512);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
    // A falling speed is set by hand, so the landing test runs without playing the whole arc. A y
    // of 65 is still in the air, and 64 lands.
    put_record_word(mover, 0x7C, uint16_t(-100));
    put_position(mover, 294, 65);
    frame();
    EXPECT_EQ(state(), 2);
    put_position(mover, 294, 64);
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(y(), 64);
    EXPECT_EQ(record_word(mover, 0x7A), uint16_t(-32));
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    // A speed still above 0 lets the slide go on. Once the slowing of -32 has taken it below 0, as
    // with -31 next, speed and slowing are both set to 0, so the body does not slide back.
    put_record_word(mover, 0x78, 1);
    frame();
    EXPECT_EQ(record_word(mover, 0x78), 1);
    put_record_word(mover, 0x78, uint16_t(-31));
    frame();
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(record_word(mover, 0x7A), 0);
}

// ---- Hit and dying ----

TEST_F(engine_0459aa_rest_test, the_hit_reaction_by_program_index_layer_and_kind)
{
    struct row {
        const char* name;
        uint16_t index;
        uint8_t stage;
        bool layer;
        uint8_t kind;
        int contact; // -1 none; else the map's point x low byte with contact (-2: without)
        uint8_t mode;
        uint8_t state;
    };
    constexpr int none = -1;
    // The rows show which test comes first. Index 22 wins over kind 3, and the upper layer wins
    // over kind 3 except in stage 4, where the kind decides and gives mode 34. Kind 4 goes to mode
    // 35 on ground, but without ground the low byte decides: 0 and 1 stay in mode 32, 2 goes to
    // 35.
    for (const row& c : {row{"index 21 in stage 4 on the upper layer", 21, 4, true, 0, none, 40, 0},
                         row{"index 22", 22, 0, false, 3, none, 40, 0},
                         row{"upper layer outside stage 4", 5, 0, true, 3, none, 42, 0},
                         row{"upper layer in stage 4", 5, 4, true, 3, none, 34, 0},
                         row{"kind 3", 5, 0, false, 3, none, 34, 0},
                         row{"kind 5, silent", 5, 0, false, 5, none, 36, 0},
                         row{"kind 4 on ground", 5, 0, false, 4, 0, 35, 0},
                         row{"kind 4, no ground, low byte 0", 5, 0, false, 4, -100, 32, 1},
                         row{"kind 4, no ground, low byte 1", 5, 0, false, 4, -101, 32, 1},
                         row{"kind 4, no ground, low byte 2", 5, 0, false, 4, -102, 35, 0},
                         row{"kind 0", 5, 0, false, 0, 0, 32, 1}}) {
        SCOPED_TRACE(c.name);
        put(32, 0);
        put_record_word(mover, 0x22, c.index);
        write_work_byte(stage_number, c.stage);
        if (c.layer)
            put_record_byte(mover, 0x02, 0x21);
        put_record_byte(mover, 0x6F, c.kind);
        if (c.contact >= 0)
            script_ground(gx, gy, ground(0));
        else if (c.contact <= -100)
            script_ground(gx, gy, {false, 0, 0, int16_t(-c.contact - 100)});
        script_randoms({0});
        frame();
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), c.state);
        std::vector<uint8_t> sounds = take_queued_sounds();
        // Only a reaction that stays in mode 32 takes its pose and sound in this frame. One that
        // changes mode leaves both to the new mode's first frame.
        if (c.state == 1) {
            EXPECT_EQ(pose(), 32);
            EXPECT_EQ(sounds, (std::vector<uint8_t>{103}));
        } else {
            EXPECT_TRUE(sounds.empty());
        }
    }
    // Kind 4 under a solid object: its dx makes the test pass with contact.
    put(32, 0);
    put_record_byte(mover, 0x6F, 4);
    put_solid_object(carrier_slot, 0, 200 + gx, 100 + gy, 4, 4);
    frame();
    EXPECT_EQ(mode(), 35);
}

TEST_F(engine_0459aa_rest_test, the_blink_out_reads_the_pattern_for_64_frames_and_frees_the_record)
{
    put(32, 4);
    put_record_word(mover, 0x74, 63);
    script_ground(gx, -16, ground(0));
    for (int t = 63; t >= 0; --t) {
        frame();
        // The upper bits of the count choose the word and the low four the bit. At 63 that is word
        // 3, bit 15: set in 0xF00F, so bit 0x80 of the status is expected on.
        bool on = ((blink_pattern[t >> 4] >> (t & 15)) & 1) != 0;
        // At count 0 the record is freed and its status is 0, so there is no blink bit left to
        // compare.
        if (t > 0) {
            EXPECT_EQ((record_byte(mover, 0x02) & 0x80) != 0, on) << t;
            EXPECT_EQ((record_byte(mover_part_1, 0x02) & 0x80) != 0, on) << t;
        }
    }
    EXPECT_EQ(record_byte(mover, 0x02), 0) << "freed after count 0";
    for (auto point : probed_points())
        EXPECT_EQ(point, (std::pair<int16_t, int16_t>{gx, -16}));
}

TEST_F(engine_0459aa_rest_test, mode_36_sounds_and_scores_and_mode_42_falls_twice_to_120)
{
    put(36, 0);
    script_ground(gx, gy, ground(0));
    script_randoms({0});
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 36);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{6}));
    EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    expect_velocity(32, 1600); // away from a shot from the left

    put(42, 0, 0x40, 0x21);
    put_record_byte(mover, 0x6F, 0x80);
    // A leftover speed, to show that the first frame of mode 42 clears it.
    put_record_word(mover, 0x78, 99);
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 32);
    expect_angles(64);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{6}));
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    expect_three(0x06, 2);
    expect_velocity(240, 768);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
    // The first fall ends at 120, not at 121. The mover then drops to the lower layer and bounces
    // with an upward speed of 384.
    put_record_word(mover, 0x7C, uint16_t(-64));
    put_position(mover, 200, 121);
    frame();
    EXPECT_EQ(state(), 2);
    put_position(mover, 200, 120);
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(mover, 0x02) & 0x20, 0) << "the lower layer";
    EXPECT_EQ(record_word(mover, 0x7C), 384);
    // The mover is still at the landing height, but with an upward speed the landing test does not
    // apply. Without that condition the bounce would end as soon as it began.
    frame();
    EXPECT_EQ(state(), 3) << "rising";
    put_record_word(mover, 0x7C, uint16_t(-10));
    // 118 is already past the floor, so the landing must set y back to 120 and not keep the height
    // it finds.
    put_position(mover, 200, 118);
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(y(), 120);
    EXPECT_EQ(record_word(mover, 0x7E), 0);
    // 70 frames are more than the 64 of a blink-out, so a body that blinked out would be gone by
    // now.
    frames(70);
    EXPECT_EQ(record_byte(mover, 0x02), 0x01) << "lies there";
}

// ---- Knock-downs ----

TEST_F(engine_0459aa_rest_test, knocked_down_on_a_carrier_rides_it_and_mode_35_lies_higher)
{
    for (uint8_t code : {11, 12}) {
        SCOPED_TRACE(code);
        put(34, 0, 0x40, 0x09);
        put_solid_object(carrier_slot, code, 200 + gx, 100 + gy, 4, 4);
        put_carrier_motion(carrier_slot, 0, 256);
        // The depth is read before the frame, because the frame moves the mover and the probe
        // would then give another value.
        int16_t depth = probe_object_terrain(mover, gx, gy).depth;
        frame();
        EXPECT_EQ(state(), 2);
        // The carrier's 256 is one pixel, giving 101. On code 12 the depth is added as well, on
        // code 11 it is not.
        EXPECT_EQ(y(), 101 + (code == 12 ? depth : 0));
        EXPECT_EQ(record_byte(mover, 0x02), 0x01);
        EXPECT_EQ(calls_named("award_score_for_object").size(), 1u);
    }
    put(34, 0);
    frame();
    EXPECT_EQ(state(), 1) << "drops from the air";
    EXPECT_EQ(record_word(mover, 0x7E), gravity);

    put(34, 2);
    frame();
    EXPECT_EQ(pose(), 34);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{32}));
    put(35, 2);
    frame();
    EXPECT_EQ(pose(), 35);
    expect_three(0x06, 2);
    EXPECT_TRUE(take_queued_sounds().empty());
    end_animation();
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(mover, 0x74), 63);
    // The count runs from 63 down to 0, which makes 64 frames, and the record is freed on the
    // last.
    frames(64);
    EXPECT_EQ(record_byte(mover, 0x02), 0);
}

// ---- Modes 19, 23 and 38 ----

TEST_F(engine_0459aa_rest_test, mode_19_faces_the_middle_and_jumps_after_its_animation)
{
    for (auto [px, facing] : {std::pair<int16_t, uint8_t>{255, 64}, {256, 192}}) {
        SCOPED_TRACE(px);
        put(19, 0, 0x80);
        put_position(mover, px, 100);
        script_ground(gx, gy, ground(0));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(pose(), 16);
        // Two animations have to end: the first turns the mover to the middle, the second starts
        // the jump. The bit is set again because the turn used it up.
        end_animation();
        frame();
        expect_angles(facing);
        EXPECT_EQ(count(), 0);
        end_animation();
        frame();
        EXPECT_EQ(state(), 2);
    }
}

TEST_F(engine_0459aa_rest_test, mode_23_stands_in_its_pose_and_climbs_as_mode_8)
{
    put(23, 0);
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(pose(), 23);
    expect_three(0x06, 16);
    put(23, 4);
    // In state 4 the probe is 24 up, and code 5 there leads to mode 17.
    script_ground(gx, 24, ground(5));
    frame();
    EXPECT_EQ(mode(), 17) << "mode 8's landing on the upper level";
}

TEST_F(engine_0459aa_rest_test, mode_23s_third_record_follows_the_scroll_in_states_1_to_5_only)
{
    write_work_word(scroll_delta_104112, 5);
    // Mode 8 runs through the same states for comparison and must leave the third record at 50, so
    // the shift is shown to belong to mode 23.
    for (uint8_t climb : {8, 23}) {
        for (uint8_t s = 0; s <= 7; ++s) {
            SCOPED_TRACE(std::to_string(climb) + " state " + std::to_string(s));
            put(climb, s);
            put_record_word(mover_part_2, 0x08, 50);
            frame();
            // With a scroll delta of 5 the word goes from 50 to 55, and only in states 1 to 5;
            // states 0, 6 and 7 mark the edges.
            bool follows = climb == 23 && s >= 1 && s <= 5;
            EXPECT_EQ(record_word(mover_part_2, 0x08), follows ? 55 : 50);
        }
    }
}

TEST_F(engine_0459aa_rest_test, mode_38_walks_at_the_floor_speed_less_its_own)
{
    // The speed is the floor's +0x76 less the mover's own: 300 - 100 = 200, while 50 - 100 = -50
    // carries it the other way. Ground without an object record counts as floor speed 0, which
    // gives -100.
    for (auto [floor, own, expected, with_floor] : {std::tuple<uint16_t, uint16_t, int16_t, bool>{300, 100, 200, true},
                                                    {100, 100, 0, true}, {50, 100, -50, true}, {0, 100, -100, false}}) {
        SCOPED_TRACE(std::to_string(floor) + " " + std::to_string(with_floor));
        // Starts facing 0xC0, so the turn to 64 shows. The velocity is still measured along 192.
        put(38, 0, 0xC0);
        put_record_word(mover, 0x76, own);
        if (with_floor) {
            put_solid_object(carrier_slot, 8, 200 + gx, 100 + gy, 4, 4);
            put_record_word(carrier_slot, 0x76, floor);
        } else {
            script_ground(gx, gy, ground(8));
        }
        frame();
        EXPECT_EQ(state(), 1);
        expect_angles(64);
        expect_three(0x06, 32);
        EXPECT_EQ(record_byte(mover, 0x03) & 0x30, 0x30);
        expect_velocity(192, expected);
    }
    struct row {
        int ahead;
        int ground;
        uint16_t marks;
        uint8_t mode;
    };
    // The point ahead is looked at first: nothing there gives mode 6 and code 3 gives mode 5, even
    // with ground underfoot. With code 0 ahead the ground decides: none gives 7, and code 3 gives
    // 8 or 9 by its marks. Codes 6, 8 and 16 keep mode 38.
    for (const row& c : {row{-1, 0, 0, 6}, row{3, 0, 0, 5}, row{0, -1, 0, 7}, row{0, 8, 0, 38}, row{0, 6, 0, 38},
                         row{0, 3, 0x200, 8}, row{0, 3, 0x400, 9}, row{0, 5, 0, 17}, row{0, 9, 0, 1},
                         row{0, 16, 0, 38}}) {
        SCOPED_TRACE(std::to_string(c.ahead) + " " + std::to_string(c.ground));
        put(38, 1);
        if (c.ahead >= 0)
            script_ground(ax, ay, ground(uint8_t(c.ahead)));
        if (c.ground >= 0)
            script_ground(gx, gy, ground(uint8_t(c.ground), 0, c.marks));
        frame();
        EXPECT_EQ(mode(), c.mode);
    }
}

} // namespace
