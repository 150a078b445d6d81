// The nine-record set piece (its approach, spawns, speeds, blink and weak
// point, then its fall once shot down) and the angle, platform and wait
// commands.
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/set_piece_commands.h"
#include "dustmoor/tests/object_creation/creation_stand_ins.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// The set piece takes records 10 to 18. Its second record keeps the approach countdown, the
// seventh is the weak point, the eighth is hidden at the release and the ninth blinks.
constexpr uint32_t head = general_record(10);
constexpr uint32_t approach = head + 0x80, weak_point = head + 0x300, released = head + 0x380;
constexpr uint32_t blinking = head + 0x400;
// Records 0, 3, 4 and 5 of the set piece share the pattern offset in +0x5D. The weak point is not
// among them, as its own +0x5D serves for shaking.
constexpr uint32_t offset_records[] = {head, head + 0x180, head + 0x200, head + 0x280};
constexpr uint32_t patterns = 0x041800;
constexpr uint32_t spawn_script_0 = 0x0A8000, spawn_script_1 = 0x0A8010;
// The scripts search upward from record 30, so objects appear at 30, 31 and 32 in the order they
// are created.
constexpr uint32_t first_created = general_record(30);

// The high digit of a byte is its pattern and the low digit its place plus one, so a loaded value
// tells where it came from: 0x16 is byte 5 of pattern 1.
const std::vector<std::vector<uint8_t>> offset_patterns = {
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
    {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18},
    {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28},
};

struct set_piece_test : creation_test {
    void SetUp() override
    {
        put_slot_group(program, 0, general_record(30), general_record(40));
        put_slot_group(program, 1, general_record(40), general_record(40)); // one record
        put_part_count(program, 0x20, 1);
        put_part_count(program, 0x21, 1);
        put_part_count(program, 0x22, 1);
        // The list {0, 1, 255} holds indexes into the two spawn scripts and 255 ends it. Each
        // script creates a type of its own, which is how the tests tell which one ran.
        put_set_piece_tables(program, patterns, offset_patterns, {0, 1, 255}, {spawn_script_0, spawn_script_1});
        put_object_script(program, spawn_script_0, {{0x11, 1, 0x10, 0x20, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}});
        put_object_script(program, spawn_script_1, {{0x11, 1, 0x10, 0x21, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}});
        put_object_script(program, set_piece_weak_point_script_address,
                          {{0x11, 1, 0x00, 0x22, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}});
        put_object_script(program, set_piece_release_script_address,
                          {{0x11, 1, 0x00, 0x22, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}});
        // The first record has delay 1 and runs when the script starts; the second follows two
        // steps later.
        put_object_script(program, set_piece_fall_script_address,
                          {{0x11, 1, 0x00, 0x20, 0, 0, 0}, {0x12, 2, 0x00, 0x21, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}});
    }
    // The set piece's nine records at (x, y), in mode `mode`, state `state`,
    // the approach countdown at `countdown`.
    void start_set_piece(uint16_t x, int16_t y, uint8_t mode, uint8_t state, uint16_t countdown = 826)
    {
        start();
        // The head carries the chain length of 9; the other eight records only need a status. In
        // 0x83, bit 7 is the shown bit that the blink and the release clear.
        put_head(head, 0x83, 9, 0x50);
        for (uint32_t k = 1; k < 9; ++k)
            put_record_byte(head + 0x80 * k, 0x02, 0x83);
        put_record_word(head, 0x50, x);
        put_record_word(head, 0x54, uint16_t(y));
        put_record_byte(head, 0x2A, mode);
        put_record_byte(head, 0x73, state);
        // None of the steps sets the speed 0x0321, so finding it afterwards means that no step
        // wrote the speed.
        put_record_word(head, 0x78, 0x0321);
        put_record_word(approach, 0x30, countdown);
        write_work_word(vblank_count, 0x0105); // pattern byte 5
    }
    void run() { run_set_piece_0416a6(head, 0); }
    // Names the record of each logged hit call, leaving out other calls such as sounds. A hit
    // tested on the wrong record would appear as "other".
    std::vector<std::string> hits()
    {
        std::vector<std::string> names;
        for (const creation_call& call : creation_stand_ins.calls)
            if (call.name == "handle_object_hit")
                names.push_back(call.argument == weak_point ? "weak point" : "other");
        return names;
    }
};

TEST_F(set_piece_test, the_set_up_starts_the_approach_and_every_state_tests_the_weak_point_and_loads_the_offsets)
{
    // The countdown starts at 0 so that the 826 found below can only come from the set-up.
    start_set_piece(400, 100, 0, 0, 0);
    run();
    EXPECT_EQ(record_word(head, 0x78), 896);
    EXPECT_EQ(record_word(approach, 0x30), 826);
    EXPECT_EQ(record_byte(head + 0x200, 0x06), 8);
    EXPECT_EQ(record_byte(head, 0x73), 1);
    // The weak point is tested and the offsets are loaded in this same frame, although the state
    // has only just gone from 0 to 1.
    EXPECT_EQ(hits(), std::vector<std::string>{"weak point"});
    for (uint32_t record : offset_records)
        EXPECT_EQ(record_byte(record, 0x5D), 0x06) << "pattern 0, byte 5";
    EXPECT_EQ(record_byte(weak_point, 0x5D), 0) << "not struck";
    EXPECT_EQ(record_byte(head, 0x71), 0) << "the command stays on its step";
}

TEST_F(set_piece_test, the_approach_turns_at_x_352_and_its_countdown_leads_to_the_screen_speeds)
{
    struct approach_case {
        const char* name;
        uint16_t x;
        uint8_t state, countdown_72;
        uint8_t state_after;
        uint16_t speed_after;
    };
    // State 1 turns once x is 352 or less. The comparison is unsigned, so 0xFFF0 counts as 65520,
    // not -16, and the set piece keeps coming. In state 2 the byte +0x72 counts down: 2 becomes 1
    // and stays, 1 becomes 0 and leads to state 3.
    const approach_case cases[] = {
        {"x 353 keeps coming", 353, 1, 0, 1, 0x0321},
        {"x 352 turns", 352, 1, 0, 2, 1024},
        {"a negative x is a large one", 0xFFF0, 1, 0, 1, 0x0321},
        {"the turn's countdown runs", 300, 2, 2, 2, 0x0321},
        {"and ends", 300, 2, 1, 3, 0x0321},
    };
    for (const approach_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_set_piece(c.x, 100, 0, c.state);
        put_record_byte(head, 0x72, c.countdown_72);
        run();
        EXPECT_EQ(record_byte(head, 0x73), c.state_after);
        EXPECT_EQ(record_word(head, 0x78), c.speed_after);
        // Only the frame that turns loads the countdown of 16.
        if (c.state_after == 2 && c.state == 1) {
            EXPECT_EQ(record_byte(head, 0x72), 16);
        }
    }
}

TEST_F(set_piece_test, the_speed_step_slows_at_the_right_and_speeds_up_at_the_left_until_its_countdown_ends)
{
    struct speed_case {
        const char* name;
        uint16_t left, right;
        uint16_t x;
        uint16_t countdown;
        uint16_t speed;
    };
    // Below 360 the speed becomes 1072, above 424 it becomes 976, and between them it is kept. The
    // frame that ends the countdown sets 1152 even inside that band, and afterwards x no longer
    // matters. Margins of 55 move both bounds by 55, to 415 and 479. With them 0xFFF0 + 55 wraps
    // to 39, so a negative x falls on the left side instead of the right.
    const std::vector<speed_case> cases = {
        {"x 359", 0, 0, 359, 500, 1072},
        {"x 360 keeps", 0, 0, 360, 500, 0x0321},
        {"x 424 keeps", 0, 0, 424, 500, 0x0321},
        {"x 425", 0, 0, 425, 500, 976},
        {"the countdown's end", 0, 0, 380, 1, 1152},
        {"after the countdown", 0, 0, 359, 0, 0x0321},
        {"a negative x, unsigned", 0, 0, 0xFFF0, 500, 976},
#if !DUSTMOOR_ARCADE
        {"margins: x 414", 55, 55, 414, 500, 1072},
        {"margins: x 415 keeps", 55, 55, 415, 500, 0x0321},
        {"margins: x 479 keeps", 55, 55, 479, 500, 0x0321},
        {"margins: x 480", 55, 55, 480, 500, 976},
        {"margins: a negative x wraps in the 16-bit sum", 55, 55, 0xFFF0, 500, 1072},
#endif
    };
    for (const speed_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_set_piece(c.x, 100, 0, 3, c.countdown);
#if !DUSTMOOR_ARCADE
        wide_left_margin = c.left;
        wide_right_margin = c.right;
#endif
        run();
#if !DUSTMOOR_ARCADE
        // The margins are globals, so they go back to 0 right after the run and cannot reach
        // another test.
        wide_left_margin = 0;
        wide_right_margin = 0;
#endif
        EXPECT_EQ(record_word(head, 0x78), c.speed);
        // The countdown stops at 0; another decrement would wrap it to 65535 and start the speed
        // step again.
        EXPECT_EQ(record_word(approach, 0x30), c.countdown == 0 ? 0 : c.countdown - 1);
    }
}

TEST_F(set_piece_test, the_spawn_step_runs_the_listed_scripts_while_the_approach_runs_and_group_1_is_empty)
{
    start_set_piece(300, 100, 0, 2);
    // State 2 with 50 frames left keeps the set piece in one state for all the runs that follow.
    put_record_byte(head, 0x72, 50);
    run();
    EXPECT_EQ(record_byte(first_created, 0x20), 0x20) << "the list's first script";
    EXPECT_EQ(record_long(first_created, 0x40), head) << "the created record knows the set piece";
    EXPECT_EQ(record_byte(head, 0x32), 1);
    EXPECT_EQ(read_work_byte(spawn_group_counters + 1), 1);
    // The spawn counter of group 1 is still 1 from the first script, so the list waits. Writing 0
    // to it below stands for that object being gone.
    run();
    EXPECT_EQ(record_byte(head, 0x32), 1) << "group 1 is alive";
    EXPECT_EQ(record_byte(first_created + 0x80, 0x02), 0);
    write_work_byte(spawn_group_counters + 1, 0);
    run();
    EXPECT_EQ(record_byte(first_created + 0x80, 0x20), 0x21);
    EXPECT_EQ(record_byte(head, 0x32), 2);
    write_work_byte(spawn_group_counters + 1, 0);
    run();
    // The index stays on the 255, so later frames find the end of the list again.
    EXPECT_EQ(record_byte(head, 0x32), 2) << "255 ends the list";
    EXPECT_EQ(record_byte(first_created + 0x100, 0x02), 0);

    // A list that begins with 255, and an approach that is over.
    put_set_piece_tables(program, patterns, offset_patterns, {255}, {spawn_script_0});
    start_set_piece(300, 100, 0, 2);
    put_record_byte(head, 0x72, 50);
    run();
    EXPECT_EQ(record_byte(head, 0x32), 0);
    EXPECT_EQ(record_byte(first_created, 0x02), 0);
    put_set_piece_tables(program, patterns, offset_patterns, {0}, {spawn_script_0});
    // The list has a script to run and the spawn counter is clear; only the approach countdown of
    // 0 holds the spawn back.
    start_set_piece(300, 100, 0, 2, 0);
    put_record_byte(head, 0x72, 50);
    run();
    EXPECT_EQ(record_byte(head, 0x32), 0);
}

TEST_F(set_piece_test, a_script_that_creates_nothing_gives_no_record_to_write)
{
    // Group 0 full: the spawn list's script and the weak point's create nothing.
    start_set_piece(300, 100, 0, 2);
    for (uint32_t k = 30; k < 40; ++k)
        put_record_byte(general_record(k), 0x02, 0x01);
    put_record_byte(head, 0x72, 50);
    // Bit 3 in 0x8B marks the weak point as destroyed, so its script is also tried in this frame
    // and also finds no free record.
    put_record_byte(weak_point, 0x02, 0x8B);
    run();
    // A failed spawn is not tried again; the list moves on as if it had worked.
    EXPECT_EQ(record_byte(head, 0x32), 1) << "the spawn index moves on";
    EXPECT_EQ(record_byte(head, 0x30), 1) << "the weak point counts";
    EXPECT_EQ(record_byte(head, 0x2A), 1);
    for (uint32_t k = 30; k < 40; ++k) {
        // After a successful script the new head gets the set piece's address in +0x40 or its
        // speed in +0x78. With no new head, neither may be written to the records that fill the
        // group.
        EXPECT_EQ(record_long(general_record(k), 0x40), 0u) << k;
        EXPECT_EQ(record_word(general_record(k), 0x78), 0u) << k;
    }
}

TEST_F(set_piece_test, a_struck_weak_point_shakes_and_a_destroyed_one_sends_the_set_piece_to_mode_1_at_once)
{
    start_set_piece(300, 100, 0, 2);
    put_record_byte(head, 0x72, 50);
    put_record_byte(weak_point, 0x60, 0x41);
    run();
    EXPECT_EQ(record_byte(weak_point, 0x5D), 0xFC);
    EXPECT_EQ(record_byte(head, 0x2A), 0);

    start_set_piece(300, 100, 0, 2);
    put_record_byte(head, 0x72, 50);
    put_record_byte(weak_point, 0x60, 0x41);
    creation_stand_ins.hit_action = [](uint32_t record) {
        put_record_byte(record, 0x02, uint8_t(record_byte(record, 0x02) | 0x08));
    };
    run();
    EXPECT_EQ(hits(), std::vector<std::string>{"weak point"});
    EXPECT_EQ(record_byte(head, 0x30), 1);
    // The status goes from 0x83 to 0x8B in the hit step, then loses bits 7 and 3 and ends as 0x03.
    EXPECT_EQ(record_byte(weak_point, 0x02), 0x03) << "killed and shown bits cleared";
    EXPECT_EQ(record_byte(weak_point, 0x5D), 0);
    // The spawn list's script runs earlier in the frame and takes record 30, which leaves 31 for
    // the weak point's script.
    uint32_t created = first_created + 0x80; // after the spawn list's
    EXPECT_EQ(record_byte(created, 0x20), 0x22) << "the weak point's script";
    EXPECT_EQ(record_word(created, 0x78), 0x0321) << "it takes the set piece's speed";
    EXPECT_EQ(record_byte(head, 0x2A), 1);
    EXPECT_EQ(record_byte(head, 0x73), 0);
    // The offsets are loaded after the weak point's test, so the new count of 1 in +0x30 already
    // selects pattern 1.
    EXPECT_EQ(record_byte(head, 0x5D), 0x16) << "the offsets of pattern 1 in the same frame";
}

TEST_F(set_piece_test, shot_down_it_drops_a_part_then_falls_and_sways_the_screen_below_minus_47)
{
    // Mode 1, state 0 is where a destroyed weak point leaves the set piece. This test walks
    // through states 0 to 4, shortening the countdowns by hand.
    start_set_piece(300, 100, 1, 0);
    put_record_byte(blinking, 0x02, 0x83);
    run();
    EXPECT_EQ(record_byte(head, 0x72), 96);
    EXPECT_EQ(record_byte(head, 0x73), 1);
    EXPECT_EQ(record_byte(blinking, 0x02), 0x03);
    EXPECT_EQ(creation_stand_ins.calls, (std::vector<creation_call>{{"queue_sound_code", 77}}));
    EXPECT_TRUE(hits().empty()) << "no weak point in mode 1";

    // From 2 the first run only counts to 1; the second reaches 0 and releases the part.
    put_record_byte(head, 0x72, 2);
    run();
    EXPECT_EQ(record_byte(head, 0x73), 1);
    // This is the count the weak point's destruction would have left. The release raises it to 2,
    // and that selects pattern 2 for the offsets.
    put_record_byte(head, 0x30, 1);
    run();
    EXPECT_EQ(record_byte(released, 0x02), 0x03);
    EXPECT_EQ(record_byte(first_created, 0x20), 0x22) << "the release script";
    EXPECT_EQ(record_word(first_created, 0x78), 0x0321);
    EXPECT_EQ(record_byte(head, 0x30), 2);
    EXPECT_EQ(record_byte(head, 0x72), 32);
    EXPECT_EQ(record_byte(head, 0x73), 2);
    EXPECT_EQ(record_byte(head, 0x5D), 0x26) << "pattern 2";

    // The last frame of the 32 starts the fall: it sets the speeds, ends the platform by clearing
    // bit 4 of +0x60 (0x51 to 0x41) and resets +0x16.
    put_record_byte(head, 0x72, 1);
    put_record_byte(head, 0x60, 0x51);
    put_record_byte(head, 0x16, 0x0C);
    run();
    EXPECT_EQ(record_word(head, 0x78), 1088);
    // As signed words, +0x7A is -5 and +0x7E is -8. The latter is set back to 0 when the fall is
    // over.
    EXPECT_EQ(record_word(head, 0x7A), 0xFFFB);
    EXPECT_EQ(record_word(head, 0x7C), 0);
    EXPECT_EQ(record_word(head, 0x7E), 0xFFF8);
    EXPECT_EQ(record_byte(head, 0x13), 1);
    EXPECT_EQ(record_byte(head, 0x16), 0);
    EXPECT_EQ(record_byte(head, 0x60), 0x41) << "no longer a platform";
    // The first eight records change to 16; the blinking ninth, hidden since state 0, is left out.
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(record_byte(head + 0x80 * k, 0x06), 16) << k;
    EXPECT_EQ(record_byte(blinking, 0x06), 0);
    EXPECT_EQ(record_byte(head, 0x73), 3);

    // The limit is tested from both sides: at -47 the fall goes on, at -48 it ends and the sway
    // and the fall script start.
    put_record_word(head, 0x54, uint16_t(-47));
    run();
    EXPECT_EQ(record_byte(head, 0x73), 3);
    put_record_word(head, 0x54, uint16_t(-48));
    run();
    EXPECT_EQ(record_byte(head, 0x73), 4);
    EXPECT_EQ(record_word(head, 0x7E), 0);
    EXPECT_EQ(read_work_byte(sway_state_10619d), 48);
    EXPECT_EQ(read_work_byte(sway_script_106184), 1);
    EXPECT_EQ(record_byte(first_created + 0x80, 0x20), 0x20) << "the fall script's first record";
    // The second script record has a delay of 2, so this run only counts and the next one creates
    // the object in record 32.
    run();
    EXPECT_EQ(record_byte(first_created + 0x100, 0x02), 0);
    run();
    EXPECT_EQ(record_byte(first_created + 0x100, 0x20), 0x21) << "the script runs on in state 4";
}

TEST_F(set_piece_test, a_sway_already_running_is_left_alone_and_other_modes_do_nothing)
{
    // State 3 at y -48 ends the fall on the first run, so only the sway's own state differs from
    // the test above.
    start_set_piece(300, -48, 1, 3);
    write_work_byte(sway_state_10619d, 0x85);
    write_work_byte(sway_script_106184, 7);
    run();
    // The set piece goes on to state 4 even though it did not start the sway.
    EXPECT_EQ(record_byte(head, 0x73), 4);
    EXPECT_EQ(read_work_byte(sway_state_10619d), 0x85);
    EXPECT_EQ(read_work_byte(sway_script_106184), 7);

    // Mode 2 is neither the approach nor the fall; the speed, the call log and the offsets show
    // that the frame changed none of them.
    start_set_piece(300, 100, 2, 0);
    run();
    EXPECT_EQ(record_word(head, 0x78), 0x0321);
    EXPECT_TRUE(creation_stand_ins.calls.empty());
    EXPECT_EQ(record_byte(head, 0x5D), 0) << "not even the offsets";
}

TEST_F(set_piece_test, the_blink_step_toggles_the_ninth_record_for_128_frames_shown_and_240_hidden)
{
    struct blink_case {
        uint16_t countdown;
        uint8_t status, status_after;
        uint16_t countdown_after;
    };
    // Bit 7 of the ninth record's status is toggled when the countdown in +0x34 runs out. From 1
    // it reaches 0, the record is hidden and 240 is loaded. A countdown already at 0 also toggles
    // at once instead of wrapping, here showing the record for 128 frames.
    const blink_case cases[] = {{2, 0x83, 0x83, 1}, {1, 0x83, 0x03, 240}, {0, 0x03, 0x83, 128}};
    for (const blink_case& c : cases) {
        SCOPED_TRACE(c.countdown);
        // State 3 with x 380 lies in the band where the speed is kept.
        start_set_piece(380, 100, 0, 3);
        put_record_word(head, 0x34, c.countdown);
        put_record_byte(blinking, 0x02, c.status);
        run();
        EXPECT_EQ(record_byte(blinking, 0x02), c.status_after);
        EXPECT_EQ(record_word(head, 0x34), c.countdown_after);
    }
}

struct command_test : creation_test {
    static constexpr uint32_t object = general_record(5);
    void start_object(uint8_t chain = 1)
    {
        start();
        put_head(object, 0x81, chain, 0x10);
    }
};

TEST_F(command_test, the_angle_command_sets_the_chain_mode_and_speed_and_runs_the_next_step_at_once)
{
    constexpr uint32_t operands = 0x0A9000;
    // The second byte is the angle, the third goes to +0x06, the fourth to the mode +0x2A, and the
    // last two form the speed word 0x0280. The 0x99 in front should appear in none of the fields
    // checked.
    put_bytes(program, operands, {0x99, 0x40, 0x04, 0x0C, 0x02, 0x80});
    // The two values stand on either side of the limit: from x 256 on, +0x2B becomes 1.
    for (uint16_t x : {uint16_t(255), uint16_t(256)}) {
        SCOPED_TRACE(x);
        start_object(3);
        put_record_word(object, 0x50, x);
        put_record_byte(object, 0x71, 6);
        // Bit 7 is set beforehand to show that the command ORs in bit 0, giving 0x81, rather than
        // storing a plain 1.
        write_work_byte(program_rerun_flag, 0x80);
        set_angle_mode_and_speed_029166(object, operands);
        EXPECT_EQ(record_byte(object, 0x2B), x >= 256 ? 1 : 0);
        EXPECT_EQ(record_byte(object, 0x2A), 0x0C);
        EXPECT_EQ(record_word(object, 0x76), 0x0280);
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t field : {0x26u, 0x27u, 0x28u})
                EXPECT_EQ(record_byte(object + 0x80 * k, field), 0x40) << k;
            EXPECT_EQ(record_byte(object + 0x80 * k, 0x06), 0x04) << k;
        }
        EXPECT_EQ(record_byte(object + 0x180, 0x26), 0) << "the chain has 3 records";
        EXPECT_EQ(record_byte(object, 0x71), 7);
        EXPECT_EQ(read_work_byte(program_rerun_flag), 0x81);
    }
}

TEST_F(command_test, become_platform_and_the_two_waits)
{
    start_object();
    put_record_byte(object, 0x60, 0x41);
    put_record_byte(object, 0x13, 5);
    put_record_byte(object, 0x16, 0x0C);
    become_platform_0249d8(object, 0);
    // Bit 4 of +0x60 makes the object a platform and is ORed in, so the contact bits of 0x41
    // remain. This is the bit that the set piece clears when it falls.
    EXPECT_EQ(record_byte(object, 0x60), 0x51);
    EXPECT_EQ(record_byte(object, 0x13), 0);
    EXPECT_EQ(record_byte(object, 0x16), 0);
    EXPECT_EQ(record_byte(object, 0x71), 1);

    // The wait tests for exactly 3; a value already past it, such as 4, does not let the program
    // go on.
    for (uint8_t state : {uint8_t(2), uint8_t(3), uint8_t(4)}) {
        start_object();
        put_record_byte(object, 0x31, state);
        wait_for_type_state_3(object, 0);
        EXPECT_EQ(record_byte(object, 0x71), state == 3 ? 1 : 0) << int(state);
    }

    struct wait_case {
        const char* name;
        uint8_t left_over;
        int calls_to_advance;
    };
    // From 0, the first call only loads 12 and the next twelve count it down, 13 calls in all. A
    // remainder of 3 is taken as a wait in progress and lasts just 3 calls.
    const wait_case waits[] = {{"from 0: a frame to load 12, then 12", 0, 13}, {"3 left over", 3, 3}};
    for (const wait_case& w : waits) {
        SCOPED_TRACE(w.name);
        start_object();
        put_record_byte(object, 0x74, w.left_over);
        int calls = 0;
        // The limit of 100 calls makes a wait that does not end fail the test instead of hanging
        // it.
        while (record_byte(object, 0x71) == 0 && calls < 100) {
            wait_12_frames(object, 0);
            ++calls;
        }
        EXPECT_EQ(calls, w.calls_to_advance);
        // The count is back at 0, so the next wait on this object starts with a full 12.
        EXPECT_EQ(record_byte(object, 0x74), 0);
    }
}

} // namespace
