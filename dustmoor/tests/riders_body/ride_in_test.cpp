// The ride-in (0x04FF58), the ride under control (0x05016C), the walk-in's
// frame (0x0501C4), the hand-over to the automatic routine and the reading
// of the controls.
#include "dustmoor/riders/ride_in.h"
#include "dustmoor/tests/riders_body/body_test_support.h"

namespace {

// Holds the address of the rider under test. Tests call begin() themselves, so a test that loops
// can rebuild the rider for each row with other routine and state bytes.
struct ride_test : body_test {
    uint32_t main = 0;
    // The two arguments end up in the rider's bytes 0x31 (routine) and 0x35 (state), the pair the
    // tests read back to see a hand-over.
    void begin(uint8_t routine = 0, uint8_t state = 0)
    {
        start();
        // Every begin() sets stage 2 again, so a test that needs another stage has to write it
        // after this call.
        write_work_byte(stage_number, 2);
        main = put_rider_with_body(0, routine, state);
    }
};

// Names in call order. They are compared with the whole log, so an extra or a reordered call fails
// the test as much as a missing one.
const std::vector<std::string> frame_end = {"run_player_part_routines", "keep_player_inside_screen"};
const std::vector<std::string> move_and_frame_end = {"move_player_on_terrain", "run_player_part_routines",
                                                     "keep_player_inside_screen"};

TEST_F(ride_test, state_0_starts_the_scroll_and_hands_over_to_routine_1_at_once)
{
    begin();
    // The first field says whether the point lies in the stage 6 zone. False selects the ordinary
    // case here.
    body_stand_ins.stage6 = {false, 0x0000, 0, 0, 0};
    put_record_byte(main, 0x2D, 3);
    player_routine_04ff58(main);
    // A single call takes the rider from routine 0 to routine 1 with state 0; states 1 to 5 are
    // not passed through on this path.
    EXPECT_EQ(record_byte(main, 0x31), 1);
    EXPECT_EQ(record_byte(main, 0x35), 0);
    EXPECT_EQ(read_work_long(speed_a_x), 0x40000u);
    EXPECT_EQ(record_byte(main, 0x2C), 3);
    EXPECT_EQ(record_word(main + 0x80, 0x30), 24);
    EXPECT_EQ(record_word(main, 0x6A), 44);
    EXPECT_EQ(record_word(main + 0x80, 0x60), 100);
    EXPECT_EQ(record_word(main, 0x62), 257);
    EXPECT_EQ(record_byte(record_of(main, 5), 0x1A), 6) << "the ride's dust at the map";
    // The first area test is also logged when the rider has to wait, as the next test shows. The
    // second belongs to a ride that really starts.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"test_stage6_area", "test_stage6_area",
                                                           "move_player_on_terrain", "run_player_part_routines",
                                                           "keep_player_inside_screen"}));
}

TEST_F(ride_test, state_0_waits_while_another_ride_in_is_past_its_first_state)
{
    begin();
    // The other rider is in routine 0 with state 2, past state 0, and that alone holds the first
    // one back: its routine byte stays 0 and it neither moves nor runs the frame end.
    put_rider_with_body(2, 0, 2);
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x31), 0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"test_stage6_area"});
}

TEST_F(ride_test, states_1_to_3_stop_pose_show_the_rider_and_pose_again)
{
    put_pose_script(program, 93, {{93, 0, 0}});
    put_pose_script(program, 72, {{72, 0, 0}});
    begin(0, 1);
    put_record_word(main, 0x78, 0x400);
    // Bit 0x80 of byte 0x03 makes a record blink. It is set in six records so that showing the
    // rider has something to clear; the checks below read the first record.
    for (uint32_t k = 0; k < 6; ++k)
        put_record_byte(record_of(main, k), 0x03, 0x80);
    player_routine_04ff58(main);
    EXPECT_EQ(record_word(main, 0x78), 0);
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 202);
    // State 1 loads the timer and does not count it down in the same frame, so the 24 frames start
    // with the next call.
    EXPECT_EQ(record_byte(main, 0x34), 24);
    EXPECT_EQ(record_byte(main, 0x35), 2);
    EXPECT_EQ(call_names(), frame_end);
    // These 23 calls bring the timer from 24 to 1, which must leave the rider in state 2 and
    // blinking. The 24th call, after the checks, reaches 0 and moves on.
    for (int frame = 1; frame < 24; ++frame)
        player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 2);
    EXPECT_EQ(record_byte(main, 0x03) & 0x80, 0x80) << "still blinking";
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 3);
    EXPECT_EQ(record_byte(main, 0x03) & 0x80, 0) << "shown";
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 93);
    EXPECT_EQ(record_word(main, 0x62), 72);
    // Byte 0x0A is set by hand to keep the pose busy. State 3 waits for it to become 0, not for a
    // timer, and then loads the 24 frames that state 4 counts.
    put_record_byte(main, 0x0A, 2);
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 3) << "the body's pose still holds";
    put_record_byte(main, 0x0A, 0);
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 4);
    EXPECT_EQ(record_byte(main, 0x34), 24);
}

TEST_F(ride_test, riders_in_state_4_wait_for_each_other_until_every_timer_has_run_out)
{
    begin(0, 4);
    // Must come after begin(), which sets up the memory both riders live in.
    const uint32_t other = put_rider_with_body(1, 0, 4);
    put_record_byte(main, 0x34, 1);
    put_record_byte(other, 0x34, 1);
    // One frame: the first rider's timer runs out while the other's still
    // runs; the other's then runs out with the first already waiting.
    player_routine_04ff58(main);
    // The first rider's own timer is now 0, but the other's is still 1, so it stays in state 4. It
    // still moves and runs its part routines while waiting.
    EXPECT_EQ(record_byte(main, 0x35), 4);
    EXPECT_EQ(call_names(), move_and_frame_end);
    // Empties the log so that the checks below see the second rider's frame alone.
    forget_body_stand_ins();
    player_routine_04ff58(other);
    EXPECT_EQ(record_byte(other, 0x35), 5);
    EXPECT_EQ(record_byte(other, 0x34), 48);
    EXPECT_EQ(calls_named("set_hit_timer_180"), (std::vector<logged_call>{{"set_hit_timer_180", other, 0}}));
    // In stage 2 one scroll mode is set. The next test expects a second one in stage 6.
    EXPECT_EQ(calls_named("set_camera_rate"),
              (std::vector<logged_call>{{"set_camera_rate", scroll_mode_106118, 0}}));
    EXPECT_EQ(record_word(other + 0x80, 0x30), 24);
    // The next frame the first follows.
    player_routine_04ff58(main);
    // The other rider is already in state 5 and no longer blocks. The first rider's timer was 0
    // before this call; if it wrapped to 255 the rider would start a new wait instead of leaving.
    EXPECT_EQ(record_byte(main, 0x35), 5);
}

TEST_F(ride_test, a_rider_waiting_in_state_4_for_one_still_in_state_2_moves_and_ends_its_frame)
{
    write_work_byte(stage_number, 6);
    begin(0, 4);
    // begin() has put stage 2 back, so the 6 has to be written again before the routine runs.
    write_work_byte(stage_number, 6);
    const uint32_t other = put_rider_with_body(1, 0, 2);
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 4);
    EXPECT_EQ(call_names(), move_and_frame_end);
    // Moves the other rider past state 4 by hand. That is enough to release the waiting one in its
    // next frame.
    put_record_byte(other, 0x35, 5);
    forget_body_stand_ins();
    player_routine_04ff58(main);
    EXPECT_EQ(calls_named("set_camera_rate"),
              (std::vector<logged_call>{{"set_camera_rate", scroll_mode_106118, 0},
                                      {"set_camera_rate", scroll_mode_106119, 1}}));
}

TEST_F(ride_test, state_5_waits_its_timer_then_hands_over_to_routine_1_and_states_above_do_nothing)
{
    begin(0, 5);
    // The first call leaves 1 and the state unchanged; the second reaches 0 and hands over to
    // routine 1 with state 0.
    put_record_byte(main, 0x34, 2);
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 5);
    player_routine_04ff58(main);
    EXPECT_EQ(record_byte(main, 0x35), 0);
    EXPECT_EQ(record_byte(main, 0x31), 1);
    forget_body_stand_ins();
    put_record_byte(main, 0x31, 0);
    // State 6 is above the last handled state. The routine must return before the frame end, hence
    // the empty log and the unchanged state byte.
    put_record_byte(main, 0x35, 6);
    player_routine_04ff58(main);
    EXPECT_TRUE(call_log.calls.empty()) << "no part routines";
    EXPECT_EQ(record_byte(main, 0x35), 6);
}

TEST_F(ride_test, a_scene_flag_turns_the_rider_over_to_the_automatic_routine)
{
    // Both routines have to test the scene flag ahead of their normal work, so they share one set
    // of expectations.
    for (uint8_t routine : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE("routine " + std::to_string(routine));
        begin(routine, 3);
        write_work_byte(scene_flag_10611e, 0x01);
        put_record_word(main, 0x22, 0x0002);
        put_record_byte(main, 0x60, 0x80);
        if (routine == 0)
            player_routine_04ff58(main);
        else
            player_routine_05016c(main);
        EXPECT_EQ(record_byte(main, 0x31), 5);
        EXPECT_EQ(record_byte(main, 0x35), 13);
        EXPECT_EQ(record_byte(main, 0x60), 0);
        EXPECT_EQ(record_word(main + 0x80, 0x6C), 204) << "the y speed is 0";
        EXPECT_EQ(record_word(main, 0x62), 257);
        // The automatic routine already runs in the frame of the hand-over. Only the last name is
        // compared, so calls made before it are left open.
        EXPECT_EQ(call_names().back(), "player_routine_050dcc");
    }
}

TEST_F(ride_test, under_control_the_rider_reaches_its_entry_point_unless_its_x_is_negative)
{
    // With 44 in the body's word 0x70 the limit lies between 227 and 228. Contact bit 0x2000 makes
    // the rider arrive even at x 100, but not at -4.
    const struct {
        int16_t x;
        uint16_t contact;
        bool arrives;
    } rows[] = {{227, 0, false}, {228, 0, true}, {100, 0x2000, true}, {-4, 0x2000, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE("x " + std::to_string(row.x));
        begin(1, 0);
        // -4 is stored as 0xFFFC. Compared as unsigned that is 65532, far beyond 228, so the
        // position has to be treated as signed.
        put_record_word(main, 0x50, uint16_t(row.x));
        put_record_word(main + 0x80, 0x70, 44);
        put_record_word(main, 0x36, row.contact);
        put_record_word(main, 0x22, 0x8008);
        put_record_word(main, 0x78, 0x400);
        player_routine_05016c(main);
        EXPECT_EQ(call_names(), (std::vector<std::string>{"move_player_on_terrain", "run_player_control_state",
                                                               "run_player_part_routines",
                                                               "keep_player_inside_screen"}));
        EXPECT_EQ(record_byte(main, 0x31), row.arrives ? 3 : 1);
        // Arrival clears bit 0x8000 and leaves the rest: 0x8008 becomes 0x0008. The speed word
        // 0x78 is set to 0 in the same step.
        EXPECT_EQ(record_word(main, 0x22), row.arrives ? 0x0008 : 0x8008);
        EXPECT_EQ(record_word(main, 0x78), row.arrives ? 0 : 0x400);
        EXPECT_EQ(record_byte(main, 0x6C), row.arrives ? 1 : 0);
        if (row.arrives) {
            EXPECT_EQ(record_word(main, 0x36) & 0x2000, 0);
        }
    }
}

TEST_F(ride_test, the_walk_in_spends_one_frame_without_part_routines)
{
    // Contact bit 0x0040 decides whether bytes 0x13 and 0x24 are cleared. Routine 3, the 8 in word
    // 0x30 and the 1 in word 0x6C do not depend on it.
    for (uint16_t contact : {uint16_t(0), uint16_t(0x0040)}) {
        begin(2, 0);
        put_record_byte(main, 0x13, 1);
        put_record_byte(main, 0x24, 1);
        put_record_word(main + 0x80, 0x30, 3);
        put_record_word(main, 0x36, contact);
        player_routine_0501c4(main);
        EXPECT_EQ(record_byte(main, 0x31), 3);
        EXPECT_EQ(record_word(main + 0x80, 0x30), 8);
        EXPECT_EQ(record_word(main + 0x80, 0x6C), 1);
        EXPECT_EQ(record_byte(main, 0x13), contact ? 0 : 1);
        EXPECT_EQ(record_byte(main, 0x24), contact ? 0 : 1);
        EXPECT_EQ(call_names(), std::vector<std::string>{"move_player_on_terrain"});
    }
}

// quirk: down held alone acts only in the fifth frame it is held.
TEST_F(ride_test, down_held_alone_takes_effect_in_its_fifth_frame)
{
    begin(3, 0);
    // The rider holds the addresses of its two input bytes, so the reading goes through these
    // longs and not to fixed locations.
    put_record_long(main, 0x28, latched_inputs);
    put_record_long(main + 0x80, 0x20, previous_inputs);
    write_work_byte(latched_inputs, 0x02); // right
    write_work_byte(previous_inputs, 0x00);
    EXPECT_EQ(read_player_controls(main), 0x02);
    EXPECT_EQ(record_byte(main, 0x70), 0x02);
    write_work_byte(previous_inputs, 0x02);
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const uint8_t input = frame == 2 ? 0x18 : 0x08; // a shot pressed in frame 2
        write_work_byte(latched_inputs, input);
        // Has to be read before the call, which rewrites byte 0x70.
        const uint8_t held_before = record_byte(main, 0x70);
        const uint8_t pressed = read_player_controls(main);
        if (frame < 5) {
            // The previous held bits stay, the button bits of this frame join them.
            EXPECT_EQ(record_byte(main, 0x70), (input & 0xF0) | held_before);
            EXPECT_EQ(record_byte(main, 0x70) & 0x0F, 0x02);
        } else {
            EXPECT_EQ(record_byte(main, 0x70), 0x08);
        }
        // Pressed means held now and not in the previous input. In frame 5 both are 0x08, so down
        // becomes held without being reported as pressed.
        EXPECT_EQ(pressed, uint8_t((record_byte(main, 0x70) ^ read_work_byte(previous_inputs)) & record_byte(main, 0x70)));
        EXPECT_EQ(record_byte(main, 0x71), pressed);
        write_work_byte(previous_inputs, input);
    }
    // Any direction other than down alone acts at once. It also sets the counter in byte 0x7B back
    // to 0, so a later hold of down starts a new count.
    write_work_byte(latched_inputs, 0x01);
    read_player_controls(main);
    EXPECT_EQ(record_byte(main + 0x80, 0x7B), 0);
    EXPECT_EQ(record_byte(main, 0x70), 0x01);
}

} // namespace
