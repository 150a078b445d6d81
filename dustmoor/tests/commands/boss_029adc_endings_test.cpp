// The knock-down of the first defeat (mode 13) and the final defeat that
// ends the stage (mode 12).
#include "dustmoor/tests/commands/boss_029adc_fixture.h"

#include "tests/support/bus_write_log.h"
#include "tests/support/child_process.h"

namespace {

using endings_029adc = boss_029adc_test;

// The flight is driven by hand. The boss starts in state 0 at y 16, and each landing is forced by
// writing a falling y speed at +0x7C before the next run. The states go 0, 1 (first flight), 2
// (bounce), 3 (lying until the head's animation ends), then back to mode 1.
TEST_F(endings_029adc, the_knock_down_lands_twice_and_gets_up_with_full_hit_points)
{
    start_029adc();
    // The fields are loaded with values the knock-down must change: bits 6 and 7 of +0x60 set, hit
    // points at +0x0A empty with 900 at +0x62 to refill from, and both work flags at 1. The long
    // in the first part's record has a zero low byte, so 0x11223300 turning into 0x11223301 also
    // shows that its upper three bytes survive.
    put_029adc(300, 16, 13, 0);
    put_record_byte(boss, 0x60, 0xC0);
    put_record_word(boss, 0x0A, 0);
    put_record_word(boss, 0x62, 900);
    put_record_long(boss + 0x80, 0x40, 0x11223300);
    write_work_byte(object_flag_104317, 1);
    write_work_byte(stage_flag_104308, 1);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(byte(0x60) & 0xC0, 0);
    EXPECT_EQ(byte(0x13), 14);
    EXPECT_EQ(byte(0x2B), 0);
    EXPECT_EQ(word(0x78), -384) << "toward the centre";
    EXPECT_EQ(word(0x7C), 0x0600);
    EXPECT_EQ(word(0x7E), -64);

    // The first landing takes the height step and bounces; raised floor is
    // fallen through, a step is not.
    put_record_word(boss, 0x7C, uint16_t(-300));
    // The last argument is the cell's height step. This cell carries the raised bit, so the
    // falling boss must stay in state 1 over it. The cells are then cleared so that the next
    // lookup can meet only the plain step.
    floor_cell(200, 400, -1, uint16_t(raised_bit | 1), 5);
    run();
    EXPECT_EQ(state(), 1);
    stand_ins.cells.clear();
    floor_cell(200, 400, 10, 0x0003, 5);
    run();
    EXPECT_EQ(state(), 2);
    // 16 from the start plus the cell's step of 5.
    EXPECT_EQ(word(0x54), 21);
    EXPECT_EQ(word(0x7C), 0x0300);
    EXPECT_EQ(word(0x78), -384) << "the bounce keeps the x speed";

    // The second takes the height step and 16 more, and stops the boss.
    run();
    EXPECT_EQ(state(), 2) << "rising";
    // The bounce left a rising speed of 0x0300, and a landing needs a falling one, so the speed is
    // turned negative by hand instead of running out the flight.
    put_record_word(boss, 0x7C, uint16_t(-300));
    run();
    EXPECT_EQ(state(), 3);
    // The same cell is still in place, so its step of 5 is added a second time: 21 + 5 + 16 = 42.
    EXPECT_EQ(word(0x54), 21 + 5 + 16);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(word(0x7C), 0);

    // State 3 has no time limit of its own here: three runs change nothing, and the boss gets up
    // only once the head's part is marked as ended.
    run(3);
    EXPECT_EQ(state(), 3);
    part_ended(0);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(byte(0x13), 3);
    EXPECT_EQ(byte(0x60) & 0xC0, 0x40) << "bit 7 stays clear";
    EXPECT_EQ(byte(0x31), 2);
    EXPECT_EQ(word(0x0A), 900);
    EXPECT_EQ(record_long(boss + 0x80, 0x40), 0x11223301u);
    EXPECT_EQ(read_work_byte(object_flag_104317), 0);
    EXPECT_EQ(read_work_byte(stage_flag_104308), 0);
}

// At the top of the knock-down's flight and of the drop (y speed exactly 0)
// the head and its first parts let their animations go on (parts 1-4 and
// 1-3); rising or falling clear nothing.
TEST_F(endings_029adc, the_top_of_the_knock_down_and_of_the_drop_lets_the_first_parts_animate)
{
    // Each pass places the boss afresh at y 100, so nothing from the former mode or speed carries
    // over. The speeds 1 and -1 sit directly on either side of 0 and show that the test is for
    // exactly 0, not for a small speed or a change of sign.
    start_029adc();
    const struct {
        uint8_t mode, state;
        // Counts the head as record 0: 5 means records 0 to 4, 4 means records 0 to 3.
        uint32_t resumed; // the head and the parts after it
    } flights[] = {{13, 1, 5}, {9, 2, 4}};
    for (const auto& f : flights) {
        for (int16_t y_speed : {0, 1, -1}) {
            SCOPED_TRACE("mode " + std::to_string(f.mode) + ", y speed " + std::to_string(y_speed));
            put_029adc(300, 100, f.mode, f.state);
            put_record_word(boss, 0x7C, uint16_t(y_speed));
            // All eight records are marked as ended, more than either flight resumes, so the ones
            // past the limit must still hold 0x04 in +0x16 afterwards.
            for (uint32_t k = 0; k < 8; ++k)
                part_ended(k);
            run();
            EXPECT_EQ(state(), f.state);
            for (uint32_t k = 0; k < 8; ++k)
                EXPECT_EQ(record_byte(boss + 0x80 * k, 0x16), y_speed == 0 && k < f.resumed ? 0 : 0x04) << "record " << k;
        }
    }
}

// The mirror of the first test: at x 300 the boss gets facing 0 and x speed -384, at x 200 facing
// 1 and +384, so both send it towards the middle.
TEST_F(endings_029adc, the_knock_down_from_the_left_half_faces_left_and_flies_right)
{
    start_029adc();
    put_029adc(200, 16, 13, 0);
    run();
    EXPECT_EQ(byte(0x2B), 1);
    EXPECT_EQ(word(0x78), 384);
}

// Places the boss in mode 12, state 0, with a live scene object and two riders, and records bus
// writes to the tile area and to four bytes at 0x5C0712. The tests step through states 0 to 8 from
// there. State 5 holds for as long as the scene object's +0x02 shows it live, so a test that wants
// to go further must zero that byte itself.
struct final_defeat : boss_029adc_test {
    void SetUp() override
    {
        boss_029adc_test::SetUp();
        start_029adc();
        put_029adc(300, 100, 12, 0);
        put_record_byte(boss, 0x60, 0xC0);
        put_record_byte(scene_object, 0x02, 0x80);
        write_work_long(script_pointer_106158, scene_object);
        // Riders 1 and 2 in play (kinds 6 and 1: spots 2 and 1), 3 and 4 free.
        put_rider(0, 6);
        put_rider(1, 1);
        write_work_byte(scroll_direction_106009, 0x01);
        // The low word 0x4567 is there to be lost: the camera jump must drop it from the live
        // position yet keep it in the saved one.
        write_work_long(layer_a_x, 0x01234567);
        write_work_long(layer_b_x, 0x00100000);
        write_work_byte(layer_mode_106008, 0xFF);
        write_work_byte(game_phase_step, 5);
        // Started last, so that writes made while setting up don't reach the log and the counts in
        // the tests cover the ending alone.
        start_bus_write_log({{0x601000, 0x603000}, {0x5C0712, 0x5C0716}});
    }
    void TearDown() override
    {
        // The log is stopped before the base fixture is taken down, the reverse of the order in
        // SetUp.
        stop_bus_write_log();
        boss_029adc_test::TearDown();
    }
    // Makes a live rider block of six records, 0x80 apart, with bit 7 of +0x02 set in each. The
    // other fields get values that differ from what the ending writes, so that a skipped write
    // shows up.
    void put_rider(uint32_t n, uint8_t kind)
    {
        uint32_t head = player_heads[n];
        for (uint32_t k = 0; k < 6; ++k)
            put_record_byte(head + 0x80 * k, 0x02, 0x81);
        put_record_byte(head, 0x20, kind);
        put_record_byte(head, 0x03, 0x20);
        put_record_word(head, 0x22, 0x00FF);
        put_record_byte(head, 0x31, 9);
        put_record_byte(head, 0x75, 9);
        put_record_word(head, 0x78, 300);
    }
    // Bit 7 of +0x02 is what counts as shown. One hidden record fails the whole block, and
    // all_hidden is just as strict the other way, so a half-hidden block satisfies neither.
    bool all_shown(uint32_t head, uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k)
            if ((record_byte(head + 0x80 * k, 0x02) & 0x80) == 0)
                return false;
        return true;
    }
    bool all_hidden(uint32_t head, uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k)
            if ((record_byte(head + 0x80 * k, 0x02) & 0x80) != 0)
                return false;
        return true;
    }
    // Returns how many runs it took. The state is checked after a run, so at least one run always
    // happens, even if the wanted state is already current. On reaching the limit it records a
    // failure and returns, and the test goes on.
    uint32_t run_until_state(uint8_t wanted, uint32_t limit = 400)
    {
        for (uint32_t k = 1; k <= limit; ++k) {
            run();
            if (state() == wanted)
                return k;
        }
        ADD_FAILURE() << "state " << int(wanted) << " not reached";
        return limit;
    }
};

TEST_F(final_defeat, flashes_hides_the_scene_and_puts_the_riders_on_their_spots)
{
    // Rider 3's block is free. Its six records are copied here and compared at the end, so any
    // write to a free block fails the test.
    put_head(player_heads[2], 0, 1, 0);
    std::vector<record_image> free_block = records_of(player_heads[2], 6);
    // All four stats entries start at 9, the free riders' too, because the saved status is
    // expected to become 4 for every rider and not just the live ones.
    for (uint32_t n = 0; n < 4; ++n)
        write_work_byte(player_stats_of(n) + stats_saved_status, 9);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(read_work_byte(flash_off), 1);
    EXPECT_EQ(byte(0x60) & 0xC0, 0);
    EXPECT_EQ(byte(0x13), 10);
    EXPECT_EQ(word(0x7C), 0x0680);
    // The first and last words of the range 0x140C00 to 0x140FFF stand for the whole of it.
    EXPECT_EQ(bus_read_word(0x140C00, lane_both), 0x7FFF);
    EXPECT_EQ(bus_read_word(0x140FFE, lane_both), 0x7FFF);

    EXPECT_EQ(run_until_state(2), 12u);
    EXPECT_EQ(read_work_byte(join_hold_1061a2), 1);
    EXPECT_EQ(byte(0x43), 1);
    EXPECT_TRUE(all_hidden(boss, 8));
    EXPECT_TRUE(all_hidden(companion, 2));
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(read_work_byte(player_stats_of(n) + stats_pose_flags), 0);
        EXPECT_EQ(read_work_byte(player_stats_of(n) + stats_saved_status), 4);
    }
    // The spot follows the rider's kind and not its number: kind 6 goes to x 180 and kind 1 to x
    // 140, both at y 56.
    const struct {
        uint32_t n;
        uint16_t x;
    } riders[] = {{0, 180}, {1, 140}};
    for (const auto& r : riders) {
        uint32_t head = player_heads[r.n];
        EXPECT_TRUE(all_hidden(head, 6)) << r.n;
        EXPECT_EQ(record_word(head, 0x50), r.x) << r.n;
        EXPECT_EQ(record_word(head, 0x54), 56);
        EXPECT_EQ(record_word(head, 0x22), 0x8100) << "bit 7 of 0x8100's low byte is clear already";
        EXPECT_EQ(record_byte(head, 0x31), 3);
        EXPECT_EQ(record_byte(head, 0x75), 0);
        EXPECT_EQ(record_word(head, 0x78), 0);
        EXPECT_EQ(record_byte(head, 0x03) & 0x30, 0x10);
    }
    EXPECT_EQ(records_of(player_heads[2], 6), free_block);
    EXPECT_EQ(calls_named("reapply_player_pose_default"),
              (std::vector<logged_call>{{"reapply_player_pose_default", player_heads[0], 339},
                                        {"reapply_player_pose_default", player_heads[1], 339}}));
    EXPECT_EQ(calls_named("select_auto_state").size(), 2u);
    EXPECT_EQ(bus_writes_in(0x5C0712, 0x5C0716),
              (std::vector<bus_write>{{0x5C0712, 0x0404, 0x00FF}, {0x5C0714, 0x3F3F, 0x00FF}}));

    // State 2 blanks both layers with tile 0x31, byte by byte.
    run();
    EXPECT_EQ(state(), 3);
    // 0x2000 bytes logged as 8192 writes means one write per byte; word writes would give 4096.
    EXPECT_EQ(bus_writes_in(0x601000, 0x603000).size(), 8192u);
    for (uint32_t a = 0x601000; a < 0x603000; a += 2)
        ASSERT_EQ(bus_read_byte(a) << 8 | bus_read_byte(a + 1), 0x0031) << std::hex << a;
}

TEST_F(final_defeat, tolls_twice_jumps_the_camera_when_the_scene_object_is_free_and_ends_the_stage)
{
    run_until_state(3);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(calls_named("load_palettes"), (std::vector<logged_call>{{"load_palettes", 0, 0x06F120}}));
    EXPECT_EQ(calls_named("start_object_script"), (std::vector<logged_call>{{"start_object_script", boss, 0x02AE20}}));

    // 48 frames to sound 55, 52 more to sound 56.
    sounds.clear();
    // Frames are counted from the first run in state 4. The queue is emptied on every frame, so
    // each code is booked on the frame that queued it: 48, then 48 + 52 = 100. The limit of 400
    // keeps a stuck state from looping forever.
    uint32_t frame = 0;
    std::vector<uint32_t> toll_frames;
    while (state() == 4 && frame < 400) {
        run();
        ++frame;
        for (uint8_t code : take_queued_sounds())
            if (code == 55 || code == 56)
                toll_frames.push_back(frame);
    }
    EXPECT_EQ(toll_frames, (std::vector<uint32_t>{48, 100}));
    EXPECT_EQ(state(), 5);

    // Then it waits while the scene object is live; a boss falling below
    // y 56 comes to rest.
    run(300);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(calls_named("build_stage_map").size(), 0u);
    put_record_word(boss, 0x54, 50);
    put_record_word(boss, 0x7C, uint16_t(-100));
    run();
    EXPECT_EQ(word(0x7C), 0);
    put_record_byte(scene_object, 0x02, 0);
    // Runs inside the call to build_stage_map, so it sees the flags as they are while the map is
    // built. The scroll flag must still be 0 there and is 1 only after the run, an order that
    // checks made afterwards could not show.
    call_log.action = [](const std::string& name, uint32_t, uint32_t) {
        if (name != "build_stage_map")
            return;
        EXPECT_EQ(read_work_byte(scroll_flag_1060ad), 0);
        EXPECT_EQ(read_work_byte(screen_flag_1060ac), 1);
    };
    run();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(calls_named("build_stage_map").size(), 1u);
    // The high word holds whole pixels: 0x0123 is 291, plus 352 is 643, cut down to a multiple of
    // 32 is 640, or 0x0280. For layer B, 16 - 352 = -336 goes down to -352, which is 0xFEA0.
    EXPECT_EQ(read_work_long(layer_a_x), 0x02800000u) << "352 ahead, down to 32 pixels";
    EXPECT_EQ(read_work_long(layer_b_x), 0xFEA00000u) << "352 back, wrapped";
    // The speeds are -4 and +4 pixels, each pointing back against its layer's jump. 88 steps of 4
    // pixels make up the 352.
    EXPECT_EQ(read_work_long(speed_a_x), 0xFFFC0000u);
    EXPECT_EQ(read_work_long(speed_b_x), 0x00040000u);
    EXPECT_EQ(read_work_long(saved_layer_position_10609a), 0x01234567u);
    EXPECT_EQ(read_work_long(saved_layer_position_10609e), 0x00100000u);
    EXPECT_EQ(read_work_byte(saved_layer_modes_1060ab), 0xFF);
    EXPECT_EQ(read_work_byte(layer_mode_106008), 0x7F);
    EXPECT_EQ(read_work_byte(map_build_steps_1060aa), 88);
    EXPECT_EQ(read_work_byte(scroll_flag_1060ad), 1);
    EXPECT_EQ(read_work_byte(join_hold_1061a2), 1);

    // State 6 shows everything again and lets the players go.
    call_log.calls.clear();
    run();
    EXPECT_EQ(state(), 7);
    // The boss was left at y 50 above, so this shows that state 6 puts it back on 56.
    EXPECT_EQ(word(0x54), 56);
    EXPECT_EQ(byte(0x13), 11);
    EXPECT_TRUE(all_shown(boss, 8));
    EXPECT_TRUE(all_shown(companion, 2));
    EXPECT_TRUE(all_shown(player_heads[0], 6));
    EXPECT_EQ(calls_named("load_palettes"), (std::vector<logged_call>{{"load_palettes", 0, 0x010D9E}}));
    EXPECT_EQ(calls_named("show_player_block"),
              (std::vector<logged_call>{{"show_player_block", player_heads[0], 0},
                                        {"show_player_block", player_heads[1], 0}}));
    EXPECT_EQ(read_work_byte(join_hold_1061a2), 0);
    EXPECT_EQ(read_work_byte(flash_off), 0);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);

    // The phase step moves on the 24th run after state 7 is reached. The 50 further runs show that
    // it is raised once and not on every frame.
    run(23);
    EXPECT_EQ(read_work_byte(game_phase_step), 5);
    run();
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(read_work_byte(game_phase_step), 6);
    run(50);
    EXPECT_EQ(read_work_byte(game_phase_step), 6);
}

// The riders' own calls, in order, from the ending's two rider routines.
std::vector<logged_call> rider_calls()
{
    // calls_named looks at one name at a time and loses the order between names. This keeps the
    // five rider calls in one list, so the tests can check that one rider is finished before the
    // next begins.
    std::vector<logged_call> calls;
    for (const logged_call& call : call_log.calls)
        if (call.name == "reset_player_pose_with_height" || call.name == "select_auto_state" ||
            call.name == "reapply_player_pose_default" || call.name == "reapply_saved_pose_blink" ||
            call.name == "show_player_block")
            calls.push_back(call);
    return calls;
}

TEST_F(final_defeat, each_live_rider_is_stopped_and_reposed_when_hidden_and_stopped_again_when_shown)
{
    // Both riders come in mid-move: stance, state and speeds all set.
    for (uint32_t n : {0u, 1u}) {
        uint32_t head = player_heads[n];
        put_record_byte(head, 0x2C, 5);
        put_record_byte(head, 0x35, 7);
        put_record_word(head, 0x7C, 0x0123);
    }
    run_until_state(2);
    for (uint32_t n : {0u, 1u}) {
        uint32_t head = player_heads[n];
        EXPECT_EQ(record_byte(head, 0x2C), 0) << n;
        EXPECT_EQ(record_byte(head, 0x35), 0) << n;
        EXPECT_EQ(record_byte(head, 0x31), 3) << n;
        EXPECT_EQ(record_byte(head, 0x75), 0) << n;
        EXPECT_EQ(record_word(head, 0x7C), 0) << n;
    }
    uint32_t p0 = player_heads[0], p1 = player_heads[1];
    EXPECT_EQ(rider_calls(), (std::vector<logged_call>{{"reset_player_pose_with_height", p0, 0},
                                                       {"select_auto_state", p0, 0},
                                                       {"reapply_player_pose_default", p0, 339},
                                                       {"reapply_saved_pose_blink", p0, 0},
                                                       {"reset_player_pose_with_height", p1, 0},
                                                       {"select_auto_state", p1, 0},
                                                       {"reapply_player_pose_default", p1, 339},
                                                       {"reapply_saved_pose_blink", p1, 0}}));

    // Before the scene ends the riders are set moving again; showing them
    // stops them (speeds and bit 7 of +0x22 cleared) and picks their state
    // anew before the block is shown.
    run_until_state(5);
    // Frees the scene object, without which state 5 would never end.
    put_record_byte(scene_object, 0x02, 0);
    run_until_state(6);
    for (uint32_t n : {0u, 1u}) {
        // Only bit 7 of the low byte may go: 0x81FF becomes 0x817F, with the high byte and the
        // other low bits kept.
        put_record_word(player_heads[n], 0x22, 0x81FF);
        put_record_word(player_heads[n], 0x78, 0x0200);
    }
    // Drops the calls from hiding the riders, so that the list below holds only what state 6 does.
    call_log.calls.clear();
    run();
    ASSERT_EQ(state(), 7);
    for (uint32_t n : {0u, 1u}) {
        EXPECT_EQ(record_word(player_heads[n], 0x22), 0x817F) << n;
        EXPECT_EQ(record_word(player_heads[n], 0x78), 0) << n;
    }
    EXPECT_EQ(rider_calls(), (std::vector<logged_call>{{"reset_player_pose_with_height", p0, 0},
                                                       {"select_auto_state", p0, 0},
                                                       {"show_player_block", p0, 0},
                                                       {"reset_player_pose_with_height", p1, 0},
                                                       {"select_auto_state", p1, 0},
                                                       {"show_player_block", p1, 0}}));
}

// While the scene plays, a falling boss comes to rest only below y 56 (y
// taken unsigned); one at 56, one rising and one standing keep their speeds.
TEST_F(final_defeat, the_defeated_boss_is_stopped_only_falling_below_y_56)
{
    run_until_state(5);
    // 55 and 56 are the two sides of the limit. 0xFFF0 would be -16 if signed and so below 56, but
    // unsigned it is 65520 and the boss keeps falling.
    const struct {
        uint16_t y;
        int16_t y_speed;
        bool stopped;
    } rows[] = {{55, -100, true}, {56, -100, false}, {0, -1, true}, {50, 0, false}, {50, 100, false},
                {0xFFF0, -100, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE("y " + std::to_string(r.y) + ", y speed " + std::to_string(r.y_speed));
        put_record_word(boss, 0x54, r.y);
        put_record_word(boss, 0x7C, uint16_t(r.y_speed));
        // Written again for each row, since a row that stops the boss also clears this word.
        put_record_word(boss, 0x7E, uint16_t(-64));
        run();
        ASSERT_EQ(state(), 5);
        EXPECT_EQ(word(0x7C), r.stopped ? 0 : r.y_speed);
        EXPECT_EQ(word(0x7E), r.stopped ? 0 : -64);
    }
}

TEST_F(final_defeat, a_companion_pointer_of_0_stops_at_the_record_access)
{
    // State 1 is the one that hides the companion's records on its way to state 2, so the bad
    // pointer is put in place just before that.
    run_until_state(1);
    set(0x32, 2);
    write_work_long(script_pointer_10615c, 0);
    // Read before the child starts, because the expected message contains the status register.
    unsigned sr = register_file.sr;
    // The handler ends the process with status 3 when it meets the address, so it runs in a child
    // and the test compares the exit status and the error text.
    child_result result = run_in_child([] { object_mode_handler_029adc(boss, 0); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text,
              stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0));
}

} // namespace
