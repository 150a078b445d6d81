// The carrier states 0x056B72-0x056E70: heading for the carrier, boarding it,
// waiting for it and taking its side, the pose scripts on it with their
// effects, and the drop with the award.
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/riders_auto_states/states_056b72_support.h"

namespace {

using namespace auto_056b72;
using carrier_states = states_056b72_test;

// The speed is always 512 along the angle to the carrier: from (200, 100), a carrier at (300, 100)
// gives (512, 0) and one at (200, 300) gives (0, 512). The flip byte becomes 0x10 only for the
// carrier on the left. The side marker follows bit 1 of byte +0x27 instead, so flags 0x02 give
// side 1 while 0x00 and 0x01 give side 0.
TEST_F(carrier_states, heading_for_the_carrier_sets_512_along_the_angle_and_marks_the_side)
{
    struct heading_case {
        int16_t carrier_x, carrier_y;
        uint8_t flags;
        int16_t x_speed, y_speed;
        uint8_t flip, side;
    };
    // y counts upward: a carrier above the rider gives a positive y speed.
    for (const heading_case& c : {heading_case{300, 100, 0x02, 512, 0, 0x00, 1},
                                  heading_case{100, 100, 0x00, -512, 0, 0x10, 0},
                                  heading_case{200, 300, 0x01, 0, 512, 0x00, 0}}) {
        begin(head_for_carrier, 200, 100, c.carrier_x, c.carrier_y);
        // Apart from the flags at +0x27, each seed on the rider differs from the value the step
        // must leave, so a dropped write shows. Carrier byte +0x40 works the other way round: its
        // 0x77 has to survive, which catches a write that strays from the marker at +0x43.
        set_byte(0x06, 0x20);
        set_byte(0x27, c.flags);
        set_byte(0x60, 0xC0);
        set_byte(0x6C, 1);
        set_byte(0x39, 9);
        set_word(0x36, 0xC0FF);
        set_word(0x7A, 0x0040);
        set_carrier_byte(0x40, 0x77);
        step();
        EXPECT_EQ(int16_t(word(0x78)), c.x_speed) << c.carrier_x << "," << c.carrier_y;
        EXPECT_EQ(int16_t(word(0x7C)), c.y_speed);
        EXPECT_EQ(word(0x7A), 0);
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(carrier_byte(0x43), c.side);
        EXPECT_EQ(carrier_byte(0x40), 0x77);
        EXPECT_EQ(state(), board_carrier);
        EXPECT_EQ(byte(0x38), 2);
        // The old sprite byte 0x20 is kept at +0x64 of the second body before +0x06 becomes 4. The
        // state back_to_control restores +0x06 from there at the end of the sequence.
        EXPECT_EQ(aux_byte(0x64), 0x20);
        EXPECT_EQ(byte(0x06), 4);
        EXPECT_EQ(byte(0x60), 0);
        EXPECT_EQ(byte(0x6C), 0);
        EXPECT_EQ(byte(0x39), 0) << "the block is shown";
        EXPECT_EQ(word(0x36), 0x00CF) << "edge bits and the dispatch's bits 4-5 cleared";
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{38});
        EXPECT_EQ(calls_named("reapply_saved_pose_blink").size(), 1u);
    }
}

TEST_F(carrier_states, a_diagonal_heading_keeps_the_speed_near_512)
{
    begin(steer_only, 200, 100, 300, 200);
    step();
    const int x_speed = int16_t(word(0x78)), y_speed = int16_t(word(0x7C));
    EXPECT_GT(x_speed, 300);
    EXPECT_EQ(x_speed, y_speed);
    // The squared length may miss 512 * 512 by 4096, about 4 units of speed. Equal speeds of 362
    // give 262088 against 262144 and pass, while 359 gives 257762 and fails.
    EXPECT_NEAR(x_speed * x_speed + y_speed * y_speed, 512 * 512, 2 * 512 * 4);
    EXPECT_EQ(state(), steer_only + 1);
}

// The window is closed at both ends, so offsets -3 and 3 board while -4 and 4 do not. The offset
// -32768 has no positive counterpart in a signed word: negating it gives -32768 again, and a
// signed compare of that distance would pass for near. The case holds that such a carrier is still
// out of reach.
TEST_F(carrier_states, boarding_takes_the_carrier_within_3_pixels)
{
    struct board_case {
        int16_t dx;
        bool aboard;
    };
    for (const board_case& c : {board_case{-4, false}, board_case{-3, true}, board_case{3, true},
                                board_case{4, false}, board_case{-32768, false}}) {
        begin(board_carrier, 1000, 100, int16_t(1000 + c.dx), 120);
        // The words at +0x52 and +0x56 are the fractions of the position longs at +0x50 and +0x54.
        // They start nonzero so that the whole-long compares below prove them cleared on boarding:
        // for an offset of 3 the x long must be 1003 << 16, or 0x03EB0000.
        set_word(0x52, 0x8000);
        set_word(0x56, 0x4000);
        set_word(0x78, 0x0200);
        set_byte(0x06, 4);
        write_sprite_long(carrier + 0x40, 0x11223344);
        step();
        EXPECT_EQ(state(), c.aboard ? board_carrier + 1 : board_carrier) << c.dx;
        if (!c.aboard) {
            // A rider who is still too far away keeps flying at the speed set by the heading
            // state, and no pose routine may run yet.
            EXPECT_EQ(word(0x78), 0x0200);
            EXPECT_TRUE(call_names().empty());
            continue;
        }
        EXPECT_EQ(long_at(0x50), uint32_t(uint16_t(1000 + c.dx)) << 16);
        EXPECT_EQ(long_at(0x54), 120u << 16);
        EXPECT_EQ(word(0x78), 0);
        EXPECT_EQ(read_sprite_long(carrier + 0x40), 0x11220144u) << "only byte +0x42 is written";
        EXPECT_EQ(byte(0x06), 2);
        EXPECT_EQ(arguments_of("reapply_player_pose_default"), std::vector<uint32_t>{339});
        EXPECT_EQ(calls_named("reapply_saved_pose_blink").size(), 1u);
    }
}

TEST_F(carrier_states, boarding_removes_the_sixth_record_at_its_stream_mark)
{
    begin(board_carrier);
    // Records lie 0x80 apart, so main + 0x280 is the sixth one, counting the main record as the
    // first. With 5 at its +0x1A, the boarding step must bring its byte +0x02 from 1 to 0.
    write_sprite_byte(main + 0x280 + 0x02, 0x01);
    write_sprite_byte(main + 0x280 + 0x1A, 5);
    step();
    EXPECT_EQ(read_sprite_byte(main + 0x280 + 0x02), 0);
}

// The rider holds still until carrier byte +0x31 reads 5. Then a marker of 1 leads to state 4, or
// to state 3 in stage 2, and a marker of 0 leads to state 11 in either stage.
TEST_F(carrier_states, waiting_for_the_carrier_poses_the_rider_by_its_side_marker)
{
    struct wait_case {
        const char* what;
        uint8_t stage, carrier_state, side, flags;
        uint8_t next_state, side_after, hit_after, sprite_byte, countdown;
        uint16_t y_speed, y;
        std::vector<std::string> calls;
    };
    // The marker turns into 2 when the flags disagree with it: side 1 with bit 0 set, or side 0
    // with bit 1 set. Those rows also swap the effect for spawn_rider_effect_0678e2, and the later
    // award depends on the 2. In stage 2 the carrier's byte +0x42 becomes 1 and the sprite byte 4.
    // There side 1 starts a fall of 0xFF00 with a countdown of 16, whereas side 0 moves the rider
    // down 8 at once, from 100 to 92.
    const std::vector<wait_case> cases = {
        {"carrier not ready", 1, 4, 1, 0, wait_for_carrier, 1, 0, 2, 7, 0x0300, 100, {}},
        {"side 1 elsewhere", 1, 5, 1, 0, 4, 1, 0, 2, 7, 0x0300, 100,
         {"start_player_pose", "reapply_saved_pose_blink", "spawn_rider_effect_0678ce"}},
        {"side 1 elsewhere, flag bit 0", 3, 5, 1, 0x01, 4, 2, 0, 2, 7, 0x0300, 100,
         {"start_player_pose", "reapply_saved_pose_blink", "spawn_rider_effect_0678e2"}},
        {"side 1 in stage 2", 2, 5, 1, 0x02, 3, 1, 1, 4, 16, 0xFF00, 100, {"start_player_pose"}},
        {"side 0 elsewhere", 1, 5, 0, 0, 11, 0, 0, 2, 7, 0x0300, 100,
         {"reapply_player_pose_default", "start_player_upper_pose", "spawn_rider_effect_0678d8"}},
        {"side 0 elsewhere, flag bit 1", 1, 5, 0, 0x02, 11, 2, 0, 2, 7, 0x0300, 100,
         {"reapply_player_pose_default", "start_player_upper_pose", "spawn_rider_effect_0678e2"}},
        {"side 0 in stage 2", 2, 5, 0, 0, 11, 0, 1, 4, 7, 0x0300, 92,
         {"reapply_player_pose_default", "start_player_upper_pose", "spawn_rider_effect_0678d8"}},
    };
    for (const wait_case& c : cases) {
        begin(wait_for_carrier);
        write_work_byte(stage_number, c.stage);
        set_carrier_byte(0x31, c.carrier_state);
        set_carrier_byte(0x43, c.side);
        set_byte(0x27, c.flags);
        // The flip starts set in every row, so its check shows both outcomes: it stays 0x10 while
        // the carrier is in state 4 and is cleared as soon as state 5 lets the rider go on.
        set_byte(0x0B, 0x10);
        set_byte(0x06, 2);
        set_byte(0x34, 7);
        set_word(0x7C, 0x0300);
        step();
        EXPECT_EQ(state(), c.next_state) << c.what;
        EXPECT_EQ(carrier_byte(0x43), c.side_after) << c.what;
        EXPECT_EQ(carrier_byte(0x42), c.hit_after) << c.what;
        EXPECT_EQ(byte(0x06), c.sprite_byte) << c.what;
        EXPECT_EQ(byte(0x34), c.countdown) << c.what;
        EXPECT_EQ(word(0x7C), c.y_speed) << c.what;
        EXPECT_EQ(word(0x54), c.y) << c.what;
        EXPECT_EQ(byte(0x0B), c.carrier_state == 5 ? 0x00 : 0x10) << c.what;
        EXPECT_EQ(call_names(), c.calls) << c.what;
    }
}

TEST_F(carrier_states, the_scripts_after_boarding_choose_by_pose_and_script_number)
{
    begin(wait_for_carrier);
    set_carrier_byte(0x31, 5);
    set_carrier_byte(0x43, 1);
    step();
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{41});
    forget_calls();
    begin(wait_for_carrier);
    set_carrier_byte(0x31, 5);
    step();
    EXPECT_EQ(arguments_of("reapply_player_pose_default"), std::vector<uint32_t>{165});
    EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{40});
    forget_calls();
    begin(wait_for_carrier);
    write_work_byte(stage_number, 2);
    set_carrier_byte(0x31, 5);
    // A marker of 2 takes the same branch as 1 here, since only 0 leads to the upper pose. Stage 2
    // starts script 39 in place of 41.
    set_carrier_byte(0x43, 2);
    step();
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{39});
}

// The fall speed lasts until the countdown runs out, so a count of 2 gives one frame that only
// counts and a second that ends the drop. It ends in state 4 with pose 41, the point that a rider
// with side 1 reaches directly from the wait outside stage 2.
TEST_F(carrier_states, the_stage_2_drop_counts_down_to_pose_41)
{
    begin(stage_2_drop);
    set_byte(0x34, 2);
    set_word(0x7C, 0xFF00);
    step();
    EXPECT_EQ(state(), stage_2_drop);
    EXPECT_EQ(byte(0x34), 1);
    EXPECT_EQ(word(0x7C), 0xFF00);
    step();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{41});
}

TEST_F(carrier_states, the_hold_byte_states_wait_for_their_pose)
{
    struct hold_case {
        const char* what;
        uint8_t state, kind, hold;
        uint16_t body_pose;
        uint8_t next_state, countdown;
        std::vector<std::string> calls;
    };
    // The hold byte +0x0A blocks while it is nonzero, as the rows with 1 and 2 show, except in
    // part_at_pose_185. That state needs a hold of 1 together with body pose 185, and either one
    // alone leaves it waiting. In release_or_45, kind 3 watches the hold byte and leaves the
    // countdown alone, while kind 0 counts down from 5 to 4 even though its hold is 0.
    const std::vector<hold_case> cases = {
        {"0x056D48 held", after_pose_41, 0, 1, 0, after_pose_41, 5, {}},
        {"0x056D48 free", after_pose_41, 0, 0, 0, keep_body, 44, {"start_player_pose", "start_player_upper_pose"}},
        {"0x056DBC held", script_45, 0, 2, 0, script_45, 5, {}},
        {"0x056DBC free", script_45, 0, 0, 0, part_at_pose_185, 5, {"start_player_pose", "reapply_saved_pose_blink"}},
        {"0x056E30 pose 185 hold 1", part_at_pose_185, 0, 1, 185, release, 5, {"spawn_player_part_by_flag"}},
        {"0x056E30 pose 185 hold 0", part_at_pose_185, 0, 0, 185, part_at_pose_185, 5, {}},
        {"0x056E30 pose 184 hold 1", part_at_pose_185, 0, 1, 184, part_at_pose_185, 5, {}},
        {"0x056E18 kind 3 held", release_or_45, 3, 1, 0, release_or_45, 5, {}},
        {"0x056E18 kind 0 counting", release_or_45, 0, 0, 0, release_or_45, 4, {}},
    };
    for (const hold_case& c : cases) {
        begin(c.state);
        set_byte(0x20, c.kind);
        set_byte(0x0A, c.hold);
        set_aux_word(0x6C, c.body_pose);
        // The starting 5 tells three outcomes apart: untouched stays 5, a counting frame gives 4,
        // and leaving after_pose_41 loads 44 for keep_body to count down.
        set_byte(0x34, 5);
        step();
        EXPECT_EQ(state(), c.next_state) << c.what;
        EXPECT_EQ(byte(0x34), c.countdown) << c.what;
        EXPECT_EQ(call_names(), c.calls) << c.what;
    }
    begin(after_pose_41);
    step();
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{42});
    EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{43});
    begin(script_45);
    step();
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{45});
}

TEST_F(carrier_states, keeping_the_body_counts_down_with_the_offsets_of_pose_174)
{
    struct keep_case {
        uint16_t body_pose;
        uint16_t y_offset;
    };
    for (const keep_case& c : {keep_case{174, 0x10}, keep_case{175, 0x11}}) {
        begin(keep_body);
        set_byte(0x34, 3);
        set_aux_word(0x6C, c.body_pose);
        // The state finds the record to adjust through the pointer at +0x28 of the second body.
        // The 0x5555 seeds prove that both offsets are written on a kept frame, including the x
        // offset of 0. Pose 174 gets a y offset of 0x10 and the other pose tried, 175, gets 0x11.
        write_sprite_long(aux + 0x28, second);
        write_sprite_word(second + 0x58, 0x5555);
        write_sprite_word(second + 0x5A, 0x5555);
        step();
        EXPECT_EQ(state(), keep_body);
        EXPECT_EQ(byte(0x34), 2);
        EXPECT_EQ(read_sprite_word(second + 0x58), 0);
        EXPECT_EQ(read_sprite_word(second + 0x5A), c.y_offset) << c.body_pose;
        EXPECT_EQ(call_names(), std::vector<std::string>{"start_player_default_pose"});
    }
}

// The count is lowered before it is tested, so a start value of 1 reaches 0 and ends the state in
// this same frame. Kinds 0 and 1 go on to the next state and kinds 2 and 3 jump to 7, though
// script 44 is started for all four.
TEST_F(carrier_states, keeping_the_body_ends_by_rider_kind_and_at_once_from_1)
{
    struct end_case {
        uint8_t kind, state_before, state_after;
    };
    for (const end_case& c : {end_case{0, keep_body, keep_body + 1}, end_case{1, keep_body, keep_body + 1},
                              end_case{2, keep_body, 7}, end_case{3, keep_body, 7}}) {
        begin(c.state_before);
        set_byte(0x20, c.kind);
        set_byte(0x34, 1);
        step();
        EXPECT_EQ(state(), c.state_after) << int(c.kind);
        EXPECT_EQ(byte(0x34), 0);
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{44});
        EXPECT_EQ(calls_named("reapply_saved_pose_blink").size(), 1u);
        EXPECT_TRUE(calls_named("start_player_default_pose").empty()) << "the body is never kept";
    }
    // Reached through the kind-state table the state is the kind-state index's
    // entry, but the routine still writes player_state.
    begin(0);
    // With state 0 in the record itself, the state number is supplied only through byte +0x4D of
    // the second body. A write to the wrong one of the two fields would either leave the record at
    // 0 or change this byte.
    write_sprite_byte(aux + 0x4D, keep_body);
    set_byte(0x20, 2);
    set_byte(0x34, 1);
    run_player_kind_state(main);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(aux_byte(0x4D), keep_body);
}

TEST_F(carrier_states, a_countdown_of_0_wraps_and_keeps_the_body_255_frames)
{
    begin(keep_body);
    // A wrapped count takes the path that keeps the body, which writes offsets through this
    // pointer, so the record has to be set up here. The test that starts from 1 ends without
    // keeping the body and needs no pointer.
    write_sprite_long(aux + 0x28, second);
    // Lowering a byte of 0 gives 255, which is not 0, so the state carries on instead of ending.
    set_byte(0x34, 0);
    step();
    EXPECT_EQ(byte(0x34), 255);
    EXPECT_EQ(state(), keep_body);
}

TEST_F(carrier_states, the_effect_at_a_pose_waits_for_a_free_record)
{
    struct effect_case {
        const char* what;
        uint8_t kind, hold;
        uint16_t body_pose;
        bool free;
        uint8_t next_state, countdown;
        std::vector<std::string> calls;
    };
    // Kind 3 waits for a hold of 1 at body pose 180, while kinds 0 and 2 wait for a hold of 0 and
    // pay no heed to the pose. When the spawn finds no free record the call is still logged, but
    // neither state nor countdown changes, so the next frame can try again. Success loads the
    // countdown with 44 for kind 0 only; kind 3 keeps its 5, as its release waits on the hold byte
    // instead.
    const std::vector<effect_case> cases = {
        {"kind 3 at pose 180", 3, 1, 180, true, release_or_45, 5, {"spawn_player_part_sound_59"}},
        {"kind 3 no record", 3, 1, 180, false, effect_at_pose, 5, {"spawn_player_part_sound_59"}},
        {"kind 3 hold 0", 3, 0, 180, true, effect_at_pose, 5, {}},
        {"kind 3 pose 181", 3, 1, 181, true, effect_at_pose, 5, {}},
        {"kind 0 hold 0", 0, 0, 0, true, release_or_45, 44, {"spawn_rider_effect_067796"}},
        {"kind 2 no record", 2, 0, 0, false, effect_at_pose, 5, {"spawn_rider_effect_067796"}},
        {"kind 0 held", 0, 1, 180, true, effect_at_pose, 5, {}},
    };
    for (const effect_case& c : cases) {
        begin(effect_at_pose);
        doubles_056b72.effect_record_free = c.free;
        set_byte(0x20, c.kind);
        set_byte(0x0A, c.hold);
        set_aux_word(0x6C, c.body_pose);
        set_byte(0x34, 5);
        step();
        EXPECT_EQ(state(), c.next_state) << c.what;
        EXPECT_EQ(byte(0x34), c.countdown) << c.what;
        EXPECT_EQ(call_names(), c.calls) << c.what;
    }
}

// A marker of 2 lowers the award argument from 2 to 1. Both ways of letting go, from release and
// from release_or_45 with kind 3, must end alike: state 12, pose 39 and a fall at 0xFE00, which is
// -512. The carrier's byte +0x42 becomes 1 while its marker stays as it was.
TEST_F(carrier_states, releasing_the_carrier_awards_by_its_side_marker)
{
    struct release_case {
        const char* what;
        uint8_t state, kind, side;
        uint32_t award;
    };
    for (const release_case& c : {release_case{"0x056E4C side 0", release, 0, 0, 2},
                                  release_case{"0x056E4C side 2", release, 0, 2, 1},
                                  release_case{"0x056E18 kind 3 side 1", release_or_45, 3, 1, 2}}) {
        begin(c.state);
        set_byte(0x20, c.kind);
        set_byte(0x34, 5);
        set_carrier_byte(0x43, c.side);
        step();
        EXPECT_EQ(state(), 12) << c.what;
        EXPECT_EQ(byte(0x34), 5) << c.what << ": kind 3 never counts";
        EXPECT_EQ(carrier_byte(0x42), 1) << c.what;
        EXPECT_EQ(carrier_byte(0x43), c.side) << c.what;
        EXPECT_EQ(arguments_of("award_collected_item"), std::vector<uint32_t>{c.award}) << c.what;
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{39});
        EXPECT_EQ(word(0x7C), 0xFE00);
        EXPECT_EQ(byte(0x06), 4);
    }
}

// The hold byte watched here is +0x17, the upper pose's own, and nothing happens until it is 0.
// The award argument is 3 for markers 0 and 1, against 2 in the other releases, and again 1 for
// marker 2. The carrier is signalled with 2 at +0x42 rather than 1.
TEST_F(carrier_states, the_drop_from_the_upper_pose_starts_its_script_and_signals_2)
{
    struct drop_case {
        uint8_t upper_hold, side;
        bool drops;
        uint32_t award;
    };
    for (const drop_case& c : {drop_case{1, 0, false, 0}, drop_case{0, 0, true, 3}, drop_case{0, 1, true, 3},
                               drop_case{0, 2, true, 1}}) {
        begin(drop_from_upper);
        set_byte(0x17, c.upper_hold);
        set_carrier_byte(0x43, c.side);
        // The 0x66 sits directly before the signal byte, so it shows a signal written too wide or
        // one byte too low.
        set_carrier_byte(0x41, 0x66);
        // All 32 bits start set, so the final 0 can only come from a full clear of the work cell
        // by the drop, not from a value left over or from a write of its low word alone.
        register_file.cell[cell_work] = 0xFFFFFFFF;
        step();
        if (!c.drops) {
            EXPECT_EQ(state(), drop_from_upper);
            EXPECT_TRUE(call_names().empty());
            continue;
        }
        EXPECT_EQ(state(), drop_from_upper + 1) << int(c.side);
        EXPECT_EQ(calls_named("start_object_script"),
                  (std::vector<logged_call>{{"start_object_script", main, 0x0682CE}}));
        EXPECT_EQ(carrier_byte(0x42), 2);
        EXPECT_EQ(carrier_byte(0x41), 0x66);
        EXPECT_EQ(carrier_byte(0x43), c.side);
        EXPECT_EQ(arguments_of("award_collected_item"), std::vector<uint32_t>{c.award}) << int(c.side);
        EXPECT_EQ(register_file.cell[cell_work], 0u);
        EXPECT_EQ(word(0x7C), 0xFE00);
    }
}

} // namespace
