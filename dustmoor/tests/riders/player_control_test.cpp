// The control routine and the player routines 4, 5 and 0x050C6C: the order of
// a control frame, requests and hits, the off-screen loss, releasing a held
// object, the screen-edge step, the parts following the body and the turn
// action on a mount.
#include "dustmoor/riders/player_control.h"
#include "dustmoor/tests/riders/rider_test_support.h"

namespace {

constexpr uint32_t held_object = 0x180900;
// This list runs parallel to exit_addresses: the same index must name the same routine in both, or
// the expected calls no longer match the table entries.
const char* const exits[5] = {"control_substate_050852", "control_substate_0508a2", "control_substate_0508ee",
                              "control_substate_050924", "control_substate_0509de"};
constexpr uint32_t exit_addresses[5] = {0x050852, 0x0508A2, 0x0508EE, 0x050924, 0x0509DE};

// The steps that follow the terrain step in an undisturbed frame. The order matters, as the tests
// compare it with the log as a whole.
const std::vector<std::string> control_steps = {
    "check_scene_walk_request", "check_player_scene_entry", "read_player_controls",
    "run_player_movement",      "start_jump_by_direction",  "run_player_actions_and_aim",
    "run_player_control_state", "run_player_part_routines", "add_shot_offsets"};

// Takes the list by value, so the insertion changes a copy and the shared control_steps stays as
// it is.
std::vector<std::string> with_terrain_first(std::vector<std::string> steps)
{
    steps.insert(steps.begin(), "move_player_on_terrain");
    return steps;
}

struct player_control_test : rider_test {
    // Fills both exit tables before start() loads the program. The riding table is shifted by one,
    // so reading the wrong table gives a different exit: code 4 leads to 0x0509DE on foot and to
    // 0x050852 when riding.
    void SetUp() override
    {
        for (uint32_t k = 0; k < 10; ++k) {
            put_code_entry(program, rider_exit_table, k, exit_addresses[k % 5]);
            put_code_entry(program, rider_exit_table_riding, k, exit_addresses[(k + 1) % 5]);
        }
    }
    // Gives the common starting point: player 0 in routine 3, state 0. The expected positions
    // further down count from x 200 and y 100. Tests that expect move_player_on_terrain in the log
    // turn real_terrain_step off, and do so again after forget_rider_stand_ins().
    void start_control()
    {
        start();
        rider_stand_ins.real_terrain_step = false;
        put_player_in_play(0, 3, 0);
    }
};

TEST_F(player_control_test, a_frame_without_a_request_runs_the_control_steps_in_order)
{
    start_control();
    // 0x2345 has bit 0x2000 set, so the check below proves that the frame clears it.
    put_record_word(block_0, 0x36, 0x2345);
    run_player_control(block_0);
    EXPECT_EQ(call_names(), with_terrain_first(control_steps));
    EXPECT_EQ(record_word(block_0, 0x36) & 0x2000, 0);
}

TEST_F(player_control_test, a_knock_down_by_the_terrain_or_a_sequence_by_the_scene_checks_ends_the_control_frame)
{
    start_control();
    // The action plays the part of the terrain step knocking the rider down: byte 0x31 goes from 3
    // to 4, and the control frame must notice this before its next step.
    call_log.action = [](const std::string& name, uint32_t record, uint32_t) {
        if (name == "move_player_on_terrain")
            put_record_byte(record, 0x31, 4);
    };
    run_player_control(block_0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"move_player_on_terrain"});

    forget_rider_stand_ins();
    rider_stand_ins.real_terrain_step = false;
    // The first half left byte 0x31 at 4; without 3 here the second half would not start from the
    // control routine's own state.
    put_record_byte(block_0, 0x31, 3);
    // This time the change to 5 comes two steps later. The control reading and movement steps drop
    // out, but the automatic state, the parts and the shot offsets still run in the same frame.
    call_log.action = [](const std::string& name, uint32_t record, uint32_t) {
        if (name == "check_player_scene_entry")
            put_record_byte(record, 0x31, 5);
    };
    run_player_control(block_0);
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"move_player_on_terrain", "check_scene_walk_request",
                                        "check_player_scene_entry", "run_player_auto_state",
                                        "run_player_part_routines", "add_shot_offsets"}));
}

// Runs codes 0 to 9 on foot and riding. The hit is set up in bytes 0x60 and 0x6F, and the frame
// must end in exactly one call, the exit looked up by the code. Codes 10 and up behave differently
// and have their own test.
TEST_F(player_control_test, a_hit_hands_the_rider_to_the_exit_of_its_code_riding_or_on_foot)
{
    start_control();
    for (const bool riding : {false, true}) {
        for (uint8_t code = 0; code < 10; ++code) {
            forget_rider_stand_ins();
            rider_stand_ins.real_terrain_step = false;
            put_player_in_play(0, 3, 0);
            // Bit 3 of the status word is what selects the riding table here.
            const uint16_t status = riding ? 0x0008 : 0x0000;
            put_record_word(block_0, 0x22, status);
            put_record_byte(block_0, 0x60, 0xC1);
            put_record_byte(block_0, 0x6C, 1);
            // The upper half 0xA0 is there to be masked off: with code 7 the byte is 0xA7, and the
            // exit must still see index 7.
            put_record_byte(block_0, 0x6F, uint8_t(0xA0 | code));
            put_record_word(block_0 + 0x80, 0x2E, 0xFFF3); // -13: on foot, put back at rest
            uint32_t work_at_exit = 0;
            // The work cell is read while the exit runs, when it holds the code times 4, for
            // example 28 for code 7.
            call_log.action = [&](const std::string&, uint32_t, uint32_t) { work_at_exit = *cell(cell_work); };
            run_player_control(block_0);
            const char* exit = riding ? exits[(code + 1) % 5] : exits[code % 5];
            const std::string what = std::string(riding ? "riding, code " : "on foot, code ") + std::to_string(code);
            EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{exit, block_0, 0}})) << what;
            EXPECT_EQ(work_at_exit & 0xFFFF, code * 4u) << what;
            EXPECT_EQ(record_byte(block_0, 0x31), 4) << what;
            EXPECT_EQ(record_word(block_0, 0x22), status | 0x8000) << what;
            EXPECT_EQ(record_byte(block_0, 0x60), 0) << what;
            EXPECT_EQ(record_byte(block_0, 0x6C), 0) << what;
            EXPECT_EQ(record_byte(block_0, 0x02), riding ? 0x11 : 0x13) << what;
            // The stats keep the status as it was before bit 15 was set, so the two checks
            // together fix the order: save first, then change.
            EXPECT_EQ(read_work_word(player_stats_of(0) + stats_saved_status), status) << what << ": the status word kept in the stats";
            // Undoing the on-foot body offset of -13 moves y from 100 to 120; a riding player
            // stays at 100.
            EXPECT_EQ(record_word(block_0, 0x54), riding ? 100 : 120) << what;
        }
    }
}

TEST_F(player_control_test, a_knock_down_request_queues_the_sound_and_moves_the_rider_once)
{
    start_control();
    // Request 1 in byte 0x0F is the knock-down. The whole call list is compared, so the absence of
    // the terrain and control steps is checked as well.
    put_record_byte(block_0, 0x0F, 1);
    put_record_word(block_0, 0x78, 0x0100);
    run_player_control(block_0);
    EXPECT_EQ(call_log.calls,
              (std::vector<logged_call>{{"queue_sound_code", 0, 7},
                                       {"start_player_knockdown", block_0, 0},
                                       {"run_player_part_routines", block_0, 0},
                                       {"add_shot_offsets", block_0, 0}}));
    EXPECT_EQ(record_byte(block_0, 0x31), 4);
    // Speeds are in 1/256 pixel: 0x0100 moves x from 200 to 201. A second move in the same frame
    // would give 202.
    EXPECT_EQ(record_word(block_0, 0x50), 201);
    // The second record's long at 0x38 must carry the new x, fraction included, and not the one
    // from before the move.
    EXPECT_EQ(record_long(block_0 + 0x80, 0x38), record_long(block_0, 0x50));
}

TEST_F(player_control_test, a_sequence_request_starts_state_0x38_of_the_automatic_routine_at_once)
{
    start_control();
    // Request 2 starts the sequence. The bytes set after it are leftovers that the start has to
    // clear or convert, so each begins with a value other than its expected result.
    put_record_byte(block_0, 0x0F, 2);
    put_record_byte(block_0, 0x0B, 0x10);
    put_record_byte(block_0, 0x75, 5);
    put_record_word(block_0, 0x7C, 0x0300);
    run_player_control(block_0);
    EXPECT_EQ(call_log.calls,
              (std::vector<logged_call>{{"start_player_pose", block_0, 10},
                                       {"start_player_upper_pose", block_0, 9},
                                       {"run_player_auto_state", block_0, 0},
                                       {"run_player_part_routines", block_0, 0},
                                       {"add_shot_offsets", block_0, 0}}));
    EXPECT_EQ(record_byte(block_0, 0x35), 0x38);
    EXPECT_EQ(record_byte(block_0, 0x31), 5);
    EXPECT_EQ(record_byte(block_0, 0x0F), 0);
    EXPECT_EQ(record_byte(block_0, 0x0B), 0);
    EXPECT_EQ(record_byte(block_0, 0x06), 0x40);
    EXPECT_EQ(record_byte(block_0, 0x75), 0);
    EXPECT_EQ(record_word(block_0, 0x22), 0x8000);
    // 0x600 is 6 pixels, so 206 shows that the automatic step moved the rider once in this very
    // frame. The y speed of 0x0300 would have given 103 had it not been cleared first.
    EXPECT_EQ(record_word(block_0, 0x50), 206) << "x speed 0x600 applied by the automatic step";
    EXPECT_EQ(record_word(block_0, 0x54), 100) << "y speed cleared";
}

TEST_F(player_control_test, code_10_skips_the_frame_and_a_pickup_runs_the_terrain_step_once_and_goes_on)
{
    start_control();
    put_record_byte(block_0, 0x60, 0x41);
    // Only the low half of 0x3A counts, which is 10. The frame then makes no logged call, clears
    // the whole code byte and takes bit 0 off 0x41, leaving 0x40.
    put_record_byte(block_0, 0x6F, 0x3A);
    run_player_control(block_0);
    EXPECT_TRUE(call_log.calls.empty());
    EXPECT_EQ(record_byte(block_0, 0x6F), 0);
    EXPECT_EQ(record_byte(block_0, 0x60), 0x40);

    // The five pickup codes reach player_collect_item as 0 to 4, so code 13 passes 2. The pickup
    // comes before the terrain step, and the normal frame then follows in full with the rider
    // still in routine 3.
    for (uint8_t code = 11; code <= 15; ++code) {
        forget_rider_stand_ins();
        rider_stand_ins.real_terrain_step = false;
        put_record_byte(block_0, 0x60, 0x41);
        put_record_byte(block_0, 0x6F, code);
        run_player_control(block_0);
        std::vector<std::string> expected = with_terrain_first(control_steps);
        expected.insert(expected.begin(), "player_collect_item");
        EXPECT_EQ(call_names(), expected) << int(code);
        EXPECT_EQ(calls_named("player_collect_item")[0].argument, code - 11u);
        EXPECT_EQ(record_byte(block_0, 0x31), 3);
    }
}

// One position to try against the loss test. x is a long with 16 fraction bits, so a row can sit
// just below a limit, while y is a whole-pixel word.
struct loss_case {
    const char* what;
    uint8_t stage;
    int8_t scroll_direction;
    uint32_t x;
    uint16_t y;
    uint16_t margin; // both margins
    bool lost;
};

TEST_F(player_control_test, a_rider_outside_the_window_or_below_the_stage_is_lost)
{
    // The limits are 99 <= x < 408 and y < 288. A y of 0xFFFF, just above the top, is also lost.
    // With scroll direction -1 neither test applies, except in stage 5, where the y test still
    // does. Margins widen the window on both sides: 99 - 55 = 44 and 408 + 55 = 463.
    const loss_case cases[] = {
        {"inside", 0, 0, 200 << 16, 100, 0, false},
        {"y 287", 0, 0, 200 << 16, 287, 0, false},
        {"y 288", 0, 0, 200 << 16, 288, 0, true},
        {"y -1", 0, 0, 200 << 16, 0xFFFF, 0, true},
        {"x 99.0", 0, 0, 99 << 16, 100, 0, false},
        {"x 98.99", 0, 0, (99 << 16) - 1, 100, 0, true},
        {"x 407.99", 0, 0, (408 << 16) - 1, 100, 0, false},
        {"x 408.0", 0, 0, 408 << 16, 100, 0, true},
        {"scrolling back: no test", 0, -1, 20 << 16, 300, 0, false},
        {"stage 5 scrolling back: the y test", 5, -1, 200 << 16, 300, 0, true},
        {"stage 5 scrolling back: no x test", 5, -1, 20 << 16, 100, 0, false},
#if !DUSTMOOR_ARCADE
        {"margins 55: x 44", 0, 0, 44 << 16, 100, 55, false},
        {"margins 55: x 43.99", 0, 0, (44 << 16) - 1, 100, 55, true},
        {"margins 55: x 462.99", 0, 0, (463 << 16) - 1, 100, 55, false},
        {"margins 55: x 463", 0, 0, 463 << 16, 100, 55, true},
        {"margins 55: x 98", 0, 0, 98 << 16, 100, 55, false},
#endif
    };
    start_control();
    for (const loss_case& c : cases) {
        forget_rider_stand_ins();
        rider_stand_ins.real_terrain_step = false;
        // The rider is put back in play for each row, because a lost rider's record cannot be
        // relied on for the next one.
        put_player_in_play(0, 3, 0);
        put_record_long(block_0, 0x50, c.x);
        put_record_word(block_0, 0x54, c.y);
        write_work_byte(stage_number, c.stage);
        write_work_byte(scroll_direction_104302, uint8_t(c.scroll_direction));
#if !DUSTMOOR_ARCADE
        // Both margins are written for each row, zeros included, so no row inherits the width of
        // the one before it.
        wide_left_margin = c.margin;
        wide_right_margin = c.margin;
#endif
        run_player_control(block_0);
        // A lost rider's frame holds the loss call and nothing else. For the others only the
        // absence of that call is checked, since the steps that run are the business of other
        // tests.
        if (c.lost)
            EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{"lose_player_off_screen", block_0, 0}})) << c.what;
        else
            EXPECT_TRUE(calls_named("lose_player_off_screen").empty()) << c.what;
    }
}

TEST_F(player_control_test, the_side_test_waits_while_control_is_away_or_a_sequence_is_asked_for)
{
    start_control();
    struct skip_case {
        const char* what;
        uint16_t status;
        uint8_t routine;
        uint8_t request;
    };
    // Each row has just one reason to hold the test back, so a failing row names the condition
    // that broke.
    const skip_case cases[] = {{"status bit 15", 0x8000, 3, 0}, {"routine 5", 0, 5, 0}, {"a sequence asked for", 0, 3, 1}};
    for (const skip_case& c : cases) {
        forget_rider_stand_ins();
        rider_stand_ins.real_terrain_step = false;
        put_player_in_play(0, c.routine, 0);
        // x 20 lies well left of the limit of 99, so the rider would be lost if the side test ran.
        put_record_word(block_0, 0x50, 20);
        put_record_word(block_0, 0x22, c.status);
        put_record_byte(block_0 + 0x80, 0x7A, c.request);
        run_player_control(block_0);
        EXPECT_TRUE(calls_named("lose_player_off_screen").empty()) << c.what;
    }
    forget_rider_stand_ins();
    // The rider still stands at x 20 from the last row. With bit 7 of the scene flag set, the
    // frame makes a single call, which starts automatic state 13.
    write_work_byte(scene_flag_10611e, 0x80);
    run_player_control(block_0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"start_player_auto_state_13"});
}

TEST_F(player_control_test, a_held_object_past_its_held_state_is_let_go)
{
    start_control();
    // Builds a rider in state 7 whose object has already moved on to state 4. The other bytes are
    // non-zero so that clearing them can be seen. Only the status word and byte 0x60 differ
    // between the cases, and they decide which way the release goes.
    auto hold = [&](uint16_t status, uint8_t collision) {
        forget_rider_stand_ins();
        rider_stand_ins.real_terrain_step = false;
        put_player_in_play(0, 3, 7);
        put_record_byte(block_0, 0x2E, 1);
        put_record_long(block_0 + 0x80, 0x44, held_object);
        put_record_byte(held_object, 0x31, 4);
        put_record_word(block_0, 0x22, status);
        put_record_byte(block_0, 0x2C, 2);
        put_record_byte(block_0, 0x2D, 6);
        put_record_byte(block_0, 0x75, 3);
        put_record_byte(block_0, 0x13, 9);
        put_record_byte(block_0, 0x12, 4);
        put_record_byte(block_0, 0x6C, 1);
        put_record_byte(block_0, 0x60, collision);
        put_record_byte(block_0, 0x17, 0xFF);
        put_record_byte(block_0, 0x0A, 5);
        put_record_word(block_0, 0x78, 0x0123);
    };
    // Touchable and walked in: the frame ends there.
    hold(0x1301, 0x80);
    run_player_control(block_0);
    EXPECT_TRUE(call_log.calls.empty());
    EXPECT_EQ(record_long(block_0 + 0x80, 0x44), 0u);
    EXPECT_EQ(record_byte(block_0, 0x2E), 0);
    EXPECT_EQ(record_byte(block_0, 0x2C), 0);
    EXPECT_EQ(record_byte(block_0, 0x75), 0);
    EXPECT_EQ(record_byte(block_0, 0x13), 0);
    EXPECT_EQ(record_byte(block_0, 0x60), 0xC0);
    EXPECT_EQ(record_byte(block_0, 0x35), 0);
    EXPECT_EQ(record_word(block_0, 0x78), 0);
    EXPECT_EQ(record_word(block_0, 0x22), 0x8001);
    // 0xFF is left as it was, while byte 0x0A next to it in the setup is cleared.
    EXPECT_EQ(record_byte(block_0, 0x17), 0xFF);
    EXPECT_EQ(record_byte(block_0, 0x0A), 0);

    // Crouching: the crouch pose comes back and the frame goes on.
    hold(0x1301, 0x00);
    run_player_control(block_0);
    std::vector<std::string> expected = {"start_player_pose_6_parts", "reapply_pose_by_flag"};
    for (const std::string& step : with_terrain_first(control_steps))
        expected.push_back(step);
    EXPECT_EQ(call_names(), expected);
    // The argument packs two words into one long, 0x007D above 0x007A, so both are checked at
    // once.
    EXPECT_EQ(calls_named("reapply_pose_by_flag")[0].argument, 0x007D007Au);
    EXPECT_EQ(record_word(block_0, 0x22), 0x0001);
    // y goes from 100 to 92 and the body offset ends at -25. The two belong together: changing one
    // without the other would make the body jump on the screen.
    EXPECT_EQ(record_word(block_0, 0x54), 92);
    EXPECT_EQ(int16_t(record_word(block_0 + 0x80, 0x2E)), -25);
    // Byte 0x2C takes the value 6 that the setup put in 0x2D, where the path above cleared it.
    EXPECT_EQ(record_byte(block_0, 0x2C), 6);
    EXPECT_EQ(record_byte(block_0, 0x12), 0);

    // In the air: posed by direction. Out of control: nothing more.
    hold(0x0002, 0x00);
    run_player_control(block_0);
    EXPECT_EQ(call_names()[0], "pose_player_by_direction");
    EXPECT_EQ(record_byte(block_0, 0x12), 0);
    hold(0x8002, 0x00);
    run_player_control(block_0);
    EXPECT_EQ(call_names()[0], "move_player_on_terrain");
    EXPECT_EQ(record_byte(block_0, 0x12), 4);
}

TEST_F(player_control_test, a_rider_struck_on_foot_throws_the_object_it_holds)
{
    start_control();
    // Bit 0 of byte 0x60 with code 2 makes this a hit on foot, as the status word is not set to
    // riding.
    put_record_byte(block_0, 0x60, 0x01);
    put_record_byte(block_0, 0x6F, 0x02);
    put_record_byte(block_0, 0x2E, 0x81);
    put_record_long(block_0 + 0x80, 0x44, held_object);
    // The object gets speeds in all three words so that the zeros below prove the throw stops its
    // old motion.
    put_record_word(held_object, 0x78, 0x0500);
    put_record_word(held_object, 0x7A, 0x0010);
    put_record_word(held_object, 0x7C, 0x0200);
    run_player_control(block_0);
    EXPECT_EQ(record_byte(held_object, 0x31), 3);
    EXPECT_EQ(record_word(held_object, 0x50), 200);
    // The object is placed at the rider's x and 16 pixels from its y, 100 + 16 = 116, before it is
    // let loose.
    EXPECT_EQ(record_word(held_object, 0x54), 116);
    EXPECT_EQ(record_byte(held_object, 0x26), 0x40);
    // As a signed word this is -64, a quarter pixel in the unit used for speeds.
    EXPECT_EQ(record_word(held_object, 0x7E), 0xFFC0);
    EXPECT_EQ(record_word(held_object, 0x78), 0);
    EXPECT_EQ(record_word(held_object, 0x7A), 0);
    EXPECT_EQ(record_word(held_object, 0x7C), 0);
    EXPECT_EQ(record_byte(block_0, 0x2E), 0);
}

TEST_F(player_control_test, a_rider_leaving_a_ride_on_a_stage_object_gets_its_sprite_byte_back)
{
    start_control();
    put_record_byte(block_0, 0x60, 0x01);
    // Byte 0x2C at 4 marks the ride on a stage object. While it lasts, the rider's own sprite byte
    // 0x08 waits at 0x64 of the second record.
    put_record_byte(block_0, 0x2C, 4);
    put_record_byte(block_0, 0x06, 0x20);
    put_record_byte(block_0 + 0x80, 0x64, 0x08);
    // All six records get the same 0x0C, so the checks can tell the main record, which keeps it,
    // from the five parts, which lose bit 3 and end at 0x04.
    for (uint32_t k = 0; k < 6; ++k)
        put_record_byte(block_0 + 0x80 * k, 0x03, 0x0C);
    run_player_control(block_0);
    EXPECT_EQ(record_byte(block_0, 0x06), 0x08);
    EXPECT_EQ(record_byte(block_0, 0x2C), 0);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x0C);
    for (uint32_t k = 1; k < 6; ++k)
        EXPECT_EQ(record_byte(block_0 + 0x80 * k, 0x03), 0x04) << k;
}

// Both routines make one pass for the main record and a second for the body at +0x100, as long as
// that body's byte 0x02 is set. The second pass works through the shared record cell, which is why
// the cell matters after the call.
TEST_F(player_control_test, routines_4_and_5_run_the_second_body_and_leave_the_record_cell_on_it)
{
    start();
    rider_stand_ins.real_terrain_step = false;
    put_player_in_play(1, 4, 3);
    put_record_byte(block_1, 0x3B, 1);
    put_record_byte(block_1 + 0x100, 0x02, 0x11);
    player_routine_050cfe(block_1);
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"move_player_on_terrain", "run_player_down_state", "run_player_part_routines",
                                        "add_shot_offsets", "move_player_on_terrain", "run_player_down_state",
                                        "run_player_part_routines", "add_shot_offsets"}));
    // The fifth call opens the second pass, so it must already carry the second body's record.
    EXPECT_EQ(call_log.calls[4].record, block_1 + 0x100);
    EXPECT_EQ(*cell(cell_object_address), block_1 + 0x100);

    forget_rider_stand_ins();
    // With byte 0x02 at 0 the second body is out of play and only one set of calls is left.
    put_record_byte(block_1 + 0x100, 0x02, 0);
    player_routine_050dcc(block_1);
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"run_player_auto_state", "run_player_part_routines", "add_shot_offsets"}));

    // A state of the second body moves the record cell back to the main record.
    forget_rider_stand_ins();
    put_record_byte(block_1 + 0x100, 0x02, 0x11);
    // The action changes the record cell in the middle of the second pass. The part routines must
    // then follow the cell back to block_1, which shows that the routine reads it again after the
    // state and does not keep its own copy.
    call_log.action = [](const std::string& name, uint32_t record, uint32_t) {
        if (name == "run_player_auto_state" && record == block_1 + 0x100)
            *cell(cell_object_address) = block_1;
    };
    player_routine_050dcc(block_1);
    const std::vector<logged_call> parts = calls_named("run_player_part_routines");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].record, block_1);
}

TEST_F(player_control_test, routine_0x050c6c_runs_the_states_without_the_controls_and_holds_x_at_the_edges)
{
    start();
    rider_stand_ins.real_terrain_step = false;
    put_player_in_play(2, 3, 0, 200, 100);
    // Bit 7 in 0x85 stops the whole frame; the rows below use 0x05, the same value without it.
    put_record_byte(block_2 + 0x80, 0x4D, 0x85);
    player_routine_050c6c(block_2);
    EXPECT_TRUE(call_log.calls.empty()) << "no kind state: nothing this frame";

    struct edge_row {
        const char* what;
        int16_t x;
        int16_t x_speed;
        uint16_t margin;
        uint32_t x_after;
        uint16_t edge_bits;
    };
    // Held means that x may not move further out: at 368 a step right is refused, yet from 370 a
    // step left gives 369. The edge bit is set in both cases, as it reports the position, not the
    // refusal. A margin of 55 puts the edges at 89 and 423, so both margin rows move freely.
    const edge_row rows[] = {
        {"inside", 200, 0x100, 0, 201 << 16, 0},
        {"past the right edge moving right: held", 368, 0x100, 0, 368 << 16, 0x4000},
        {"past the right edge moving left: moves", 370, -0x100, 0, 369 << 16, 0x4000},
        {"past the left edge moving left: held", 144, -0x100, 0, 144 << 16, 0x8000},
        {"past the left edge moving right: moves", 140, 0x100, 0, 141 << 16, 0x8000},
#if !DUSTMOOR_ARCADE
        {"the right margin moves the edge", 368, 0x100, 55, 369 << 16, 0},
        {"the left margin moves the edge", 144, -0x100, 55, 143 << 16, 0},
#endif
    };
    for (const edge_row& row : rows) {
        forget_rider_stand_ins();
        rider_stand_ins.real_terrain_step = false;
        put_player_in_play(2, 3, 0, row.x, 100);
        put_record_byte(block_2 + 0x80, 0x4D, 0x05);
        put_record_word(block_2, 0x78, uint16_t(row.x_speed));
        put_record_word(block_2, 0x7C, 0xFF00);
        // Both edge bits start set, so a row that expects 0 proves that stale bits are cleared.
        put_record_word(block_2, 0x36, 0xC000);
#if !DUSTMOOR_ARCADE
        wide_left_margin = row.margin;
        wide_right_margin = row.margin;
#endif
        player_routine_050c6c(block_2);
        EXPECT_EQ(call_names(),
                  (std::vector<std::string>{"move_player_on_terrain", "run_player_action", "run_player_control_state",
                                            "run_player_kind_state", "run_player_part_routines", "add_shot_offsets"}))
            << row.what;
        EXPECT_EQ(record_long(block_2, 0x50), row.x_after) << row.what;
        EXPECT_EQ(record_word(block_2, 0x36), row.edge_bits) << row.what;
        // 0xFF00 is -1 pixel, taking y from 100 to 99; the edges restrict x only.
        EXPECT_EQ(record_word(block_2, 0x54), 99) << row.what << ": y by the y speed";
        EXPECT_EQ(record_word(block_2, 0x22), 0x8000) << row.what;
        // The second record keeps the y from before the move, 100, as a long with a zero fraction.
        EXPECT_EQ(record_long(block_2 + 0x80, 0x50), 100u << 16) << row.what << ": y at the start of the step";
    }
}

TEST_F(player_control_test, in_stage_4_a_rider_low_on_the_screen_is_knocked_down_again)
{
    start();
    rider_stand_ins.real_terrain_step = false;
    struct low_case {
        uint8_t state;
        int16_t y;
        uint16_t body_pose;
        bool knocked;
    };
    // The limit is 42: y 41 is knocked down and 42 is not. States 1 and 16 are exempt, and so is
    // body pose 44, but not 46. The row with -100 needs a signed compare, since as an unsigned
    // word it would be 65436 and pass as a high value.
    const low_case cases[] = {{3, 41, 0, true}, {3, 42, 0, false}, {1, 30, 0, false}, {16, 30, 0, false},
                              {3, 30, 44, false}, {3, 30, 46, true}, {3, -100, 0, true}};
    // Written once after start(), the stage number holds for every row.
    write_work_byte(stage_number, 4);
    for (const low_case& c : cases) {
        forget_rider_stand_ins();
        rider_stand_ins.real_terrain_step = false;
        put_player_in_play(1, 4, c.state, 200, c.y);
        put_record_word(block_1 + 0x80, 0x6C, c.body_pose);
        player_routine_050cfe(block_1);
        EXPECT_EQ(calls_named("start_player_knockdown").size(), c.knocked ? 1u : 0u)
            << int(c.state) << " " << c.y << " " << c.body_pose;
    }
}

// A row of the screen-edge step: where the rider is going and what holds it.
struct edge_case {
    // x is in whole pixels and the speed in 1/256 pixel, but x_after is the full long with 16
    // fraction bits, so a stray fraction would fail the check.
    const char* what;
    int16_t x;
    int16_t x_speed;
    uint16_t status;
    int8_t scroll_direction;
    uint32_t x_after;
    uint16_t edge_bits;
};

TEST_F(player_control_test, the_screen_edge_step_holds_the_rider_between_144_and_368)
{
    // At 144 or 368 a step outwards is refused, while a step back in is taken even if it ends
    // outside, as from 100 to 101. With scroll direction -1 the rider is not held, so 100 becomes
    // 99, but the left bit is still reported.
    const edge_case cases[] = {
        {"free", 200, 0x100, 0, 0, 201 << 16, 0},
        {"past the right edge", 368, 0x100, 0x0002, 0, 368 << 16, 0x4000},
        {"past the right edge moving left: the candidate", 370, -0x100, 0x0002, 0, 369 << 16, 0x4000},
        {"past the left edge moving left", 144, -0x100, 0x0002, 0, 144 << 16, 0x8000},
        {"inside the left edge, moving left, old x below it", 140, -0x100, 0x0002, 0, 140 << 16, 0x8000},
        {"past the left edge moving right", 100, 0x100, 0x0002, 0, 101 << 16, 0x8000},
        {"scrolling back: free, the left bit", 100, -0x100, 0, -1, 99 << 16, 0x8000},
    };
    start();
    for (const edge_case& c : cases) {
        put_player_in_play(0, 3, 0, c.x, 100);
        put_record_word(block_0, 0x78, uint16_t(c.x_speed));
        put_record_word(block_0, 0x22, c.status);
        // Both bits are set beforehand, so each row also checks that the bit of the other edge is
        // cleared.
        put_record_word(block_0, 0x36, 0xC000);
        write_work_byte(scroll_direction_104302, uint8_t(c.scroll_direction));
        keep_player_inside_screen(block_0);
        EXPECT_EQ(record_long(block_0, 0x50), c.x_after) << c.what;
        EXPECT_EQ(record_word(block_0, 0x36), c.edge_bits) << c.what;
        // The new x goes to 0x38 of the second record and the old x stays in 0x5C of the main one.
        // Mixing up the two would pass in the held rows, where they are equal, but fail in the
        // free ones.
        EXPECT_EQ(record_long(block_0 + 0x80, 0x38), c.x_after) << c.what;
        EXPECT_EQ(record_long(block_0, 0x5C), uint32_t(c.x) << 16) << c.what;
    }
}

TEST_F(player_control_test, a_grounded_rider_stopped_by_the_ceiling_keeps_its_x_and_a_platform_moves_it_freely)
{
    start();
    // The scroll mode together with y 200 brings about the stop. Both moves are refused, so x
    // stays 200 instead of 201, y does not become 202, and the y speed is cleared.
    write_work_byte(scroll_mode_106118, 0x08);
    put_player_in_play(0, 3, 0, 200, 0xC8);
    put_record_word(block_0, 0x78, 0x0100);
    put_record_word(block_0, 0x7C, 0x0200);
    keep_player_inside_screen(block_0);
    EXPECT_EQ(record_word(block_0, 0x50), 200);
    EXPECT_EQ(record_word(block_0, 0x54), 0xC8);
    EXPECT_EQ(record_word(block_0, 0x7C), 0);

    // On a moving platform object with a speed of 0 or less: x by the platform, y kept.
    constexpr uint32_t platform = 0x180A00;
    put_player_in_play(0, 3, 0, 200, 100);
    // Bit 6 of the status marks the rider as standing on the platform linked at 0x5C of the second
    // record. The platform's speed of 0x0300 carries x from 200 to 203, and the rider's own y
    // speed has no effect.
    put_record_word(block_0, 0x22, 0x0040);
    put_record_word(block_0, 0x7C, 0x0200);
    put_record_long(block_0 + 0x80, 0x5C, platform);
    put_record_word(platform, 0x78, 0x0300);
    keep_player_inside_screen(block_0);
    EXPECT_EQ(record_word(block_0, 0x50), 203);
    EXPECT_EQ(record_word(block_0, 0x54), 100);
}

TEST_F(player_control_test, the_parts_take_the_bodys_sprite_byte_flip_and_priority_and_the_held_object_follows)
{
    start();
    put_player_in_play(0, 3, 0, 200, 100);
    // A count of 2 covers the parts at +0x80 and +0x100. The one at +0x180 is set up like them
    // only to show that it is not touched.
    put_record_byte(block_0, 0x3B, 2);
    put_record_byte(block_0, 0x06, 0x20);
    put_record_byte(block_0, 0x0B, 0x10);
    // This 2 lands in the top three bits of byte 0x19: 2 << 5 = 0x40 with the low bits 0x1F kept
    // gives 0x5F. The part at +0x100 gets 0x40 the same way, while the part at +0x80 has its own 1
    // in byte 0x72 and ends at 0x20.
    put_record_byte(block_0, 0x38, 2);
    put_record_byte(block_0, 0x19, 0xFF);
    put_record_byte(block_0, 0x00, 0xB0);
    put_record_byte(block_0 + 0x80, 0x02, 0x81);
    put_record_byte(block_0 + 0x80, 0x03, 0x08); // keeps its own sprite byte
    put_record_byte(block_0 + 0x80, 0x06, 0x08);
    put_record_byte(block_0 + 0x80, 0x0E, 0x20);
    put_record_byte(block_0 + 0x80, 0x72, 1);
    put_record_byte(block_0 + 0x100, 0x02, 0x81);
    // With a part routine set, the part keeps its sprite byte 0x01 and does not take the body's
    // 0x20.
    put_record_byte(block_0 + 0x100, 0x1A, 3); // a part routine
    put_record_byte(block_0 + 0x100, 0x06, 0x01);
    put_record_byte(block_0 + 0x180, 0x02, 0x81);
    put_record_byte(block_0 + 0x180, 0x06, 0x01);
    put_record_byte(block_0, 0x2E, 1);
    put_record_long(block_0 + 0x80, 0x44, held_object);
    update_player_parts(block_0);
    EXPECT_EQ(record_byte(block_0, 0x00), 0x90);
    EXPECT_EQ(record_byte(block_0, 0x19), 0x5F);
    EXPECT_EQ(record_byte(block_0 + 0x80, 0x06), 0x08);
    EXPECT_EQ(record_byte(block_0 + 0x80, 0x00), 0x30);
    EXPECT_EQ(record_byte(block_0 + 0x80, 0x19), 0x20);
    EXPECT_EQ(record_byte(block_0 + 0x100, 0x06), 0x01);
    EXPECT_EQ(record_byte(block_0 + 0x100, 0x19), 0x40);
    EXPECT_EQ(record_byte(block_0 + 0x180, 0x06), 0x01) << "past +0x3B";
    EXPECT_EQ(record_word(held_object, 0x50), 200);
    // The held object sits 32 pixels from the body's y: 100 - 32 = 68.
    EXPECT_EQ(record_word(held_object, 0x54), 68);

    put_record_byte(block_0, 0x2E, 0x81);
    // Moving the body to 250 makes the difference visible: an object that still followed would be
    // at 250 too.
    put_record_word(block_0, 0x50, 250);
    update_player_parts(block_0);
    EXPECT_EQ(record_word(held_object, 0x50), 200) << "bit 7 leaves the object where it is";
}

TEST_F(player_control_test, the_turn_on_a_mount_steps_both_angles_and_the_mounts_records)
{
    constexpr uint32_t mount = 0x180800;
    start();
    put_player_in_play(3, 3, 0);
    put_record_long(block_3 + 0x80, 0x5C, mount);
    put_record_byte(mount, 0x31, 2);
    put_record_byte(mount, 0x13, 4);
    put_record_byte(mount, 0x16, 4);
    put_record_byte(block_3, 0x26, 0x40);
    put_record_byte(block_3 + 0x80, 0x4C, 0x40);
    // The step 0xF0 is -16 in a byte, so 0x40 + 0xF0 wraps to 0x30. That equals the value put in
    // byte 0x73 on the next line, and the step byte ends at 0.
    put_record_byte(block_3 + 0x80, 0x75, 0xF0);
    put_record_byte(block_3 + 0x80, 0x73, 0x30);
    put_record_word(block_3, 0x22, 0x0201);
    // A timer of 1 runs out in this call, which is what takes byte 0x75 from 6 to 5 and bit 0x0200
    // off the status.
    put_record_byte(block_3, 0x34, 1);
    put_record_byte(block_3, 0x75, 6);
    player_action_054692(block_3);
    EXPECT_EQ(record_byte(block_3, 0x26), 0x30);
    EXPECT_EQ(record_byte(block_3 + 0x80, 0x4C), 0x30);
    EXPECT_EQ(record_byte(block_3 + 0x80, 0x75), 0);
    // The mount is made of three records 0x80 apart, and all of them must take the rider's new
    // angle or the mount would come apart.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(record_byte(mount + 0x80 * k, 0x26), 0x30) << k;
    EXPECT_EQ(record_byte(mount, 0x13), 0);
    EXPECT_EQ(record_byte(mount, 0x16), 0);
    EXPECT_EQ(record_byte(mount, 0x34), 8);
    EXPECT_EQ(record_word(block_3, 0x22), 0x0001);
    EXPECT_EQ(record_byte(block_3, 0x34), 0);
    EXPECT_EQ(record_byte(block_3, 0x75), 5);

    // The timer is now 0 and wraps to 0xFF. Byte 0x75 stays at 5, so it counts down when the timer
    // reaches 0, not on each call.
    player_action_054692(block_3);
    EXPECT_EQ(record_byte(block_3, 0x34), 0xFF) << "the timer wraps";
    EXPECT_EQ(record_byte(block_3, 0x75), 5);

    put_record_byte(mount, 0x31, 3);
    // The timer is set to 1 again, so a step that went on would leave 0 here; an unchanged 1 shows
    // that the mount's state is checked before the timer is touched.
    put_record_byte(block_3, 0x34, 1);
    player_action_054692(block_3);
    EXPECT_EQ(record_byte(block_3, 0x34), 1) << "a mount not in state 2 ends the step";
}

} // namespace
