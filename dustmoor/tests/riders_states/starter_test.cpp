// The state starters that other routines share: states 4 and 27, the climb
// jump (8), state 28, the step 0x054CA0, the loss off the screen, the grab's
// release, the stored jump and the horseback jump's carried upper animation.
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/tests/riders_states/state_test_support.h"

namespace {

// Calls the shared state starters directly, with no control frame in between, so the state read
// back is the one the starter itself left. The status word at +0x22 picks the route in many of
// them: 0x0008 means riding and 0x0200 means an action is still under way, which sends the rider
// to a waiting state. Fields are often filled with a marker value first, so that a field cleared
// and a field left alone can be told apart. The auxiliary record, 0x80 after the main block, holds
// what a later state needs, such as parked speeds and the pose offset.
struct starter_test : state_test {};

TEST_F(starter_test, states_4_and_27_start_the_climb_up_on_foot_only)
{
    start_rider(0);
    write_sprite_word(main + 0x22, 0x0008);
    write_sprite_byte(main + 0x60, 0xC0);
    set_player_state_4_or_27(main);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(byte(0x60), 0xC0) << "riding: not even +0x60 changes";

    start_rider(0);
    // During an action the climb waits in state 27, yet +0x60 is cleared at once, unlike in the
    // riding case.
    write_sprite_word(main + 0x22, 0x0200);
    write_sprite_byte(main + 0x60, 0xC0);
    set_player_state_4_or_27(main);
    EXPECT_EQ(state(), 27);
    EXPECT_EQ(byte(0x60), 0);

    start_rider(0);
    write_sprite_word(main + 0x78, 0x100);
    write_sprite_byte(main + 0x6D, 3);
    set_player_state_4_or_27(main);
    // The same call passes through state 4 into 5, so a caller never finds the rider in 4 here.
    EXPECT_EQ(state(), 5) << "state 4, moved on by the climb's start";
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(byte(0x6D), 0);
    EXPECT_EQ(word(0x22) & 0x0802, 0x0802);
}

TEST_F(starter_test, the_drop_start_jumps_on_horseback_waits_for_an_action_or_starts_the_climb_jump)
{
    start_rider(0);
    write_sprite_word(main + 0x22, 0x0008);
    set_player_state_28(main);
    // State 22 is the horseback jump, the same state that start_player_jump_up gives a rider with
    // status 0x0008.
    EXPECT_EQ(state(), 22);

    start_rider(0);
    write_sprite_word(main + 0x22, 0x0200);
    set_player_state_28(main);
    EXPECT_EQ(state(), 28);

    start_rider(0, 200, 100);
    write_sprite_byte(main + 0x34, 2);
    start_player_state_8(main);
    // State 8 hands over to 9 within the call, as state 4 does to 5.
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(word(0x22) & 0x4002, 0x4002);
    EXPECT_EQ(word(0x7C), 0x300);
    EXPECT_EQ(read_sprite_word(aux + 0x2E), 0xFFD7);
    EXPECT_EQ(calls_named("rebuild_player_pose").at(0).argument, 63u << 16);
}

TEST_F(starter_test, the_step_054ca0_drops_at_a_level_below_or_hops)
{
    struct step_case {
        uint16_t status;
        uint16_t contact;
        uint8_t stage;
        uint8_t state_after;
        uint8_t direction;
    };
    // Contact 0x0400 starts the drop at stage 1, but 0x1000 does so at stage 3 and at stage 1
    // gives state 18, the state of a lost rider. The row with status 0x0200 waits in 29 and leaves
    // the direction at +0x26 unwritten.
    const step_case cases[] = {
        {0x0000, 0x0400, 1, 9, 0x80},  {0x0000, 0x1000, 3, 9, 0x80}, {0x0000, 0x1000, 1, 18, 0x80},
        {0x0200, 0x0000, 1, 29, 0x00}, {0x0008, 0x0000, 1, 22, 0x80},
    };
    for (const step_case& c : cases) {
        start_rider(0, 200, 100);
        write_work_byte(stage_number, c.stage);
        write_sprite_word(main + 0x22, c.status);
        write_sprite_word(main + 0x36, c.contact);
        write_sprite_byte(main + 0x34, 1);
        player_step_054ca0(main);
        EXPECT_EQ(state(), c.state_after) << std::hex << c.status << " " << c.contact << " stage " << int(c.stage);
        EXPECT_EQ(byte(0x26), c.direction);
    }
    // The hop: target y + 8, rise 0x280.
    start_rider(0, 200, 100);
    player_step_054ca0(main);
    EXPECT_EQ(read_sprite_word(aux + 0x2C), 108);
    // The fixture moves y by speed * 256 in a long with 16 fraction bits, so 0x280 is 2.5 pixels a
    // frame.
    EXPECT_EQ(word(0x7C), 0x280);
}

TEST_F(starter_test, a_rider_lost_off_the_screen_blinks_for_60_frames_and_a_second_loss_clears_the_block)
{
    start_rider(5, 200, 100);
    write_sprite_word(main + 0x78, 0x300);
    lose_player_off_screen(main);
    EXPECT_EQ(byte(0x31), 4);
    EXPECT_EQ(state(), 18);
    EXPECT_EQ(byte(0x34), 60);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{7});
    EXPECT_EQ(calls_named("reapply_player_pose_default").at(0).argument, 339u);
    // Emptying the log here lets the next check prove that a repeated loss in state 18 calls
    // nothing.
    forget_rider_stand_ins();
    lose_player_off_screen(main);
    EXPECT_TRUE(call_log.calls.empty()) << "already lost";
    EXPECT_EQ(byte(0x02), 0x11);
    // State 16 is not shielded as 18 is: a loss here zeroes +0x02, which held 0x11, and sets bit 0
    // of lost_life_players for block 0.
    write_sprite_byte(main + 0x35, 16);
    lose_player_off_screen(main);
    EXPECT_EQ(byte(0x02), 0);
    EXPECT_EQ(read_work_byte(lost_life_players) & 1, 1);
}

TEST_F(starter_test, the_grab_release_gives_3_whether_or_not_the_rider_hung)
{
    // Bit 0x20 marks a rider that hung. 0xA1 must come back as 0x01, so 0x80 and 0x20 both go
    // while the low bits stay.
    for (const uint8_t stance : {uint8_t(0xA1), uint8_t(0x01)}) {
        start_rider();
        write_sprite_byte(main + 0x23, stance);
        write_sprite_word(main + 0x7C, 0x200);
        *cell(cell_result) = 0x12340000;
        // The high word of the result cell has to survive the call, as after a 68000 move of less
        // than a long.
        release_player_grab(main);
        EXPECT_EQ(*cell(cell_result), 0x12340003u);
        EXPECT_EQ(byte(0x23), 0x01);
        EXPECT_EQ(word(0x7C), stance & 0x20 ? 0 : 0x200);
        EXPECT_EQ(calls_named("reset_player_pose_with_height").size(), stance & 0x20 ? 1u : 0u);
    }
}

TEST_F(starter_test, a_stored_jump_takes_its_speeds_from_the_auxiliary_record_and_keeps_the_state)
{
    start_rider(7);
    // aux +0x32 is also where a waiting slide parks its x speed. Here 0xFF00 is -0x100 across and
    // 0x0500 is the rise.
    write_sprite_word(aux + 0x32, 0xFF00);
    write_sprite_word(aux + 0x34, 0x0500);
    write_sprite_word(main + 0x22, 0x2000);
    start_stored_jump(main, 0);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(word(0x78), 0xFF00);
    EXPECT_EQ(word(0x7C), 0x0500);
    EXPECT_EQ(word(0x7E), 0xFFC0);
    EXPECT_EQ(word(0x22), 0);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{28});
}

TEST_F(starter_test, a_horseback_jump_carries_the_running_upper_animation_on_to_its_next_entry)
{
    struct carry_case {
        uint16_t upper_pose;
        uint8_t pose_flags;
        uint8_t upper_hold;
        uint32_t reapplied;
        uint32_t script; // 0: A +0x48 left as it was
    };
    // Rider kind 1: entry 1 of each table.
    const carry_case cases[] = {
        {236, 0x00, 2, 263, upper_script_base + 0x200 + 0x20 + 4},     // table 0x05506A, i 0 -> next 1
        {238, 0x02, 2, 284, upper_script_base + 0x500 + 0x20 + 0},     // table 0x05509A, i 2 -> next 0
        {381, 0x00, 2, 261, upper_script_base + 0x100 + 0x20 + 8},     // table 0x05505A
        {385, 0x02, 0, 241, 0},                                         // held for good: the script stays
        {300, 0x00, 2, 0, 0},                                           // not a carried animation
    };
    // A script address is the base plus the table's block, 0x20 for rider kind 1 and 4 for each
    // entry. For pose 236 that is 0x200 + 0x20 + 4, entry 1, while pose 238 was at entry 2 and
    // wraps to 0.
    for (const carry_case& c : cases) {
        start_rider(0, 200, 40);
        write_sprite_word(main + 0x22, 0x0009);
        write_sprite_byte(main + 0x20, 1);
        write_sprite_byte(main + 0x27, c.pose_flags);
        write_sprite_word(main + 0x62, c.upper_pose);
        write_sprite_byte(main + 0x17, c.upper_hold);
        start_player_jump_up(main);
        EXPECT_EQ(state(), 22);
        const std::vector<logged_call> reapplied = calls_named("reapply_saved_pose");
        // A hold of 0 still reapplies the pose, as 385 gives 241, but must not move the script on.
        // An expected 0 in reapplied means that neither pose routine may run.
        if (c.reapplied == 0) {
            EXPECT_TRUE(reapplied.empty());
            EXPECT_TRUE(calls_named("pose_rider_for_aim").empty());
        } else {
            ASSERT_EQ(reapplied.size(), 1u) << c.upper_pose;
            EXPECT_EQ(reapplied[0].argument, c.reapplied);
            EXPECT_EQ(calls_named("pose_rider_for_aim").size(), 1u);
        }
        // The 0 expected for an untouched script relies on start_rider clearing this long, since
        // earlier rows leave an address in it.
        EXPECT_EQ(read_sprite_long(aux + 0x48), c.script) << c.upper_pose;
    }
}

TEST_F(starter_test, standing_a_rider_up_crouches_it_and_leaves_the_state_to_the_caller)
{
    start_rider(12, 200, 100);
    write_sprite_byte(main + 0x0F, 1);
    write_sprite_word(main + 0x78, 0x300);
    // 0x0040 is the ground contact and 0x0001 a slope rising to the right. The whole word must be
    // copied to aux +0x36.
    write_sprite_word(main + 0x36, 0x0041);
    write_sprite_word(aux + 0x2E, 0xFFF3);
    stand_player_up(main);
    EXPECT_EQ(state(), 12);
    EXPECT_EQ(byte(0x34), 2);
    EXPECT_EQ(byte(0x0F), 0);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(word(0x22) & 0x2000, 0x2000);
    EXPECT_EQ(read_sprite_word(aux + 0x36), 0x0041);
    // The offset 0xFFF3 is -13, so the feet are at 100 - 13 = 87, and the standing offset of 33
    // above them gives 120.
    EXPECT_EQ(y_pixel(), 100 - 13 + 33) << "put back at the rest height";
    EXPECT_EQ(word(0x66), 11);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{16});
}

} // namespace
