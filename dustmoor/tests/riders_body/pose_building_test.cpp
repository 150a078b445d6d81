// Pose building and selection: poses written into the block's records, the
// script reader with its jumps, commands and hidden entries, the offsets kept
// up to date, the part count across a hidden pose, and the selection routines
// that choose what to build.
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/tests/riders_body/body_test_support.h"

namespace {

struct pose_test : body_test {
    uint32_t main = 0;
    void begin(uint8_t kind = 0)
    {
        start();
        main = put_rider_with_body(0, 3, 0, kind);
    }
    uint16_t code_of(uint32_t k) { return record_word(record_of(main, k), 0x04); }
};

TEST_F(pose_test, a_body_of_four_parts_and_an_upper_pose_of_two_fill_the_block)
{
    put_pose(program, 10, plain_parts(4, 0x200));
    put_pose(program, 20, plain_parts(2, 0x300));
    put_pose_script(program, 1, {{10, 0, 0}});
    put_pose_script(program, 2, {{20, 0, 0}});
    begin();
    put_record_byte(main, 0x03, 0x44);
    start_player_pose(main, 1);
    start_player_upper_pose(main, 2);
    EXPECT_EQ(record_byte(main, 0x21), 6);
    EXPECT_EQ(record_long(main + 0x80, 0x28), main + 0x300);
    for (uint32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE("record " + std::to_string(k));
        const uint32_t r = record_of(main, k);
        const bool upper = k >= 4;
        EXPECT_EQ(code_of(k), upper ? 0x300 + (k - 4) : 0x200 + k);
        EXPECT_EQ(record_byte(r, 0x74), upper ? 1 : 0);
        EXPECT_EQ(record_byte(r, 0x02) & 0x81, 0x81);
        EXPECT_EQ(record_byte(r, 0x03), 0x44);
        EXPECT_EQ(record_byte(r, 0x00), 0x05);
        EXPECT_EQ(record_byte(r, 0x19), 0x23) << "colour 3, priority from +0x38";
        EXPECT_EQ(record_word(r, 0x10), 64);
    }
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 10);
    EXPECT_EQ(record_word(main, 0x62), 20);
}

TEST_F(pose_test, a_pose_of_seven_parts_is_cut_at_the_sixth_record_and_the_next_block_is_untouched)
{
    put_pose(program, 30, plain_parts(7, 0x400));
    put_pose_script(program, 1, {{30, 0, 0}});
    begin();
    put_rider_with_body(1);
    put_record_word(block_1, 0x04, 0xBEEF);
    start_player_pose(main, 1);
    EXPECT_EQ(record_byte(main, 0x21), 6);
    EXPECT_EQ(record_long(main + 0x80, 0x28), block_1);
    EXPECT_EQ(code_of(5), 0x405);
    EXPECT_EQ(record_word(block_1, 0x04), 0xBEEF);
}

// quirk: the rider kind is added to the colour unmasked and carries into the
// priority bits.
TEST_F(pose_test, colour_by_kind_carries_into_the_priority_bits)
{
    put_pose(program, 11, {{0x40, 0x5E, 0x0123, 0, 0}});
    begin(3);
    reapply_player_pose_default(main, 11);
    EXPECT_EQ(record_byte(main, 0x72), 2);
    EXPECT_EQ(record_byte(main, 0x19), 0x61);
    EXPECT_EQ(record_word(main, 0x04), 0x0123);
}

TEST_F(pose_test, a_marking_upper_part_in_record_4_marks_the_records_before_it)
{
    put_pose(program, 10, plain_parts(4, 0x200));
    put_pose(program, 21, {{0x85, 0x01, 0x0301, 0, 0}});
    begin();
    put_record_byte(record_of(main, 5), 0x07, 0x33);
    reapply_player_pose_default(main, 10);
    reapply_saved_pose_plain(main, 21);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(record_of(main, k), 0x07), 1) << k;
    EXPECT_EQ(record_byte(record_of(main, 4), 0x07), 0xFC) << "-4 as a byte";
    EXPECT_EQ(record_byte(record_of(main, 5), 0x07), 0x33);
}

TEST_F(pose_test, offsets_follow_the_flip_byte_and_upper_poses_176_to_178_keep_theirs)
{
    put_pose(program, 10, {{0x05, 0x01, 0x0200, 12, -3}});
    put_pose(program, 177, {{0x05, 0x01, 0x0201, 12, -3}});
    begin();
    const struct {
        uint8_t flip;
        int16_t x, y;
    } rows[] = {{0x00, 12, -3}, {0x10, -12, -3}, {0x20, 12, 3}, {0x30, -12, 3}};
    for (const auto& row : rows) {
        put_record_byte(main, 0x0B, row.flip);
        reapply_player_pose_default(main, 10);
        EXPECT_EQ(int16_t(record_word(main, 0x58)), row.x) << int(row.flip);
        EXPECT_EQ(int16_t(record_word(main, 0x5A)), row.y) << int(row.flip);
    }
    const uint32_t upper = record_of(main, 1);
    put_record_word(upper, 0x58, 0x1111);
    put_record_word(upper, 0x5A, 0x2222);
    reapply_saved_pose_plain(main, 177);
    EXPECT_EQ(record_word(upper, 0x04), 0x0201);
    EXPECT_EQ(record_word(upper, 0x58), 0x1111);
    EXPECT_EQ(record_word(upper, 0x5A), 0x2222);
}

TEST_F(pose_test, a_hidden_entry_clears_the_marks_changes_nothing_else_and_adds_the_kept_part_count)
{
    put_pose(program, 12, plain_parts(2, 0x200));
    put_pose_script(program, 1, {{12, 0, 0}});
    put_pose_script(program, 2, {{20, 0, 0x80}});
    begin();
    start_player_pose(main, 1);
    for (uint32_t k = 0; k < 6; ++k)
        put_record_byte(record_of(main, k), 0x07, 0x55);
    const uint16_t code_4 = code_of(4);
    start_player_upper_pose(main, 2);
    EXPECT_EQ(record_byte(main, 0x17), 0x80);
    EXPECT_EQ(record_word(main, 0x62), 20);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(record_byte(record_of(main, k), 0x07), 0) << k;
    EXPECT_EQ(code_of(4), code_4);
    EXPECT_EQ(record_byte(main, 0x21), 4) << "the body's two parts and the two the cell kept";
    EXPECT_EQ(record_long(main + 0x80, 0x28), record_of(main, 2));
    // From then on the frame step treats the upper pose as hidden.
    run_player_part_routines(main);
    EXPECT_EQ(record_byte(main, 0x21), 2);
    EXPECT_EQ(record_long(main + 0x80, 0x28), record_of(main, 2));
}

// A count word from edited data must not send the offset walk past the block.
TEST_F(pose_test, a_count_word_of_0x00ff_stops_the_offset_walk_at_the_sixth_record)
{
    put_pose(program, 40, plain_parts(6, 0x500), 0x00FF);
    begin();
    put_rider_with_body(1);
    put_record_word(block_1, 0x58, 0x7777);
    put_record_byte(main, 0x21, 0);
    put_record_word(main + 0x80, 0x6C, 40);
    add_player_parts_from_pose(main, main + 0xEC, main);
    EXPECT_EQ(record_byte(main, 0x21), 0) << "256 parts as a byte add 0";
    EXPECT_EQ(record_long(main + 0x80, 0x28), block_1);
    EXPECT_EQ(record_word(block_1, 0x58), 0x7777);
    EXPECT_EQ(int16_t(record_word(record_of(main, 5), 0x5A)), -5);
}

TEST_F(pose_test, the_offset_walk_over_six_records_processes_only_the_parts_that_fit)
{
    put_pose(program, 10, plain_parts(4, 0x200));
    put_pose(program, 20, plain_parts(3, 0x300));
    begin();
    reapply_player_pose_default(main, 10);
    reapply_saved_pose_plain(main, 20);
    put_record_word(record_of(main, 4), 0x58, 0x4444);
    put_record_word(record_of(main, 5), 0x58, 0x5555);
    put_record_byte(main, 0x21, 4);
    put_record_byte(main, 0x0B, 0x10);
    add_player_parts_from_pose(main, main + 0x62, record_of(main, 4));
    EXPECT_EQ(record_byte(main, 0x21), 6);
    EXPECT_EQ(int16_t(record_word(record_of(main, 4), 0x58)), 0);
    EXPECT_EQ(int16_t(record_word(record_of(main, 5), 0x58)), -1);
    EXPECT_EQ(record_long(main + 0x80, 0x28), main + 0x300);
}

TEST_F(pose_test, jump_entries_show_their_pose_for_five_frames_then_continue_at_their_target)
{
    for (uint8_t hold : {uint8_t(0x45), uint8_t(0xC5)}) {
        SCOPED_TRACE("hold " + std::to_string(hold));
        program = rider_body_program();
        put_pose(program, 10, plain_parts(1, 0x200));
        put_pose(program, 20, plain_parts(1, 0x300));
        put_pose_script(program, 9, {{20, 0, 0}});
        put_pose_script(program, 1, {{10, 0, hold, body_script_at(9)}});
        begin();
        put_record_byte(main, 0x17, 0xFF);
        start_player_pose(main, 1);
        EXPECT_EQ(record_byte(main, 0x0A), 5);
        EXPECT_EQ(record_long(main, 0x48), body_script_at(9));
        for (int frame = 1; frame <= 4; ++frame) {
            run_player_part_routines(main);
            EXPECT_EQ(code_of(0), 0x200) << "frame " << frame;
        }
        run_player_part_routines(main);
        EXPECT_EQ(code_of(0), 0x300);
        EXPECT_EQ(record_long(main, 0x48), body_script_at(9) + 4);
    }
}

TEST_F(pose_test, a_held_count_does_not_run_down_while_status_bit_5_is_set_without_bit_7)
{
    put_pose_script(program, 1, {{10, 0, 3}, {20, 0, 0}});
    begin();
    put_record_byte(main, 0x17, 0xFF);
    start_player_pose(main, 1);
    put_record_word(main, 0x22, 0x0020);
    run_player_part_routines(main);
    EXPECT_EQ(record_byte(main, 0x0A), 3);
    put_record_word(main, 0x22, 0x00A0);
    run_player_part_routines(main);
    EXPECT_EQ(record_byte(main, 0x0A), 2);
}

TEST_F(pose_test, pose_commands_set_the_flip_byte_or_queue_their_sounds)
{
    const struct {
        uint8_t command;
        uint8_t ground;
        int sound; // -1 none
        uint8_t flip;
    } rows[] = {{0, 0, -1, 0x10}, {1, 0, -1, 0x30}, {2, 0, -1, 0x00}, {3, 0, 15, 0x10},  {4, 0, 27, 0x10},
                {5, 4, 20, 0x10}, {5, 3, 31, 0x10}, {6, 0, 25, 0x10}, {7, 0, 19, 0x10},  {8, 0, 107, 0x10},
                {9, 0, 108, 0x10}, {10, 0, 23, 0x10}, {11, 0, -1, 0x10}};
    begin();
    for (const auto& row : rows) {
        SCOPED_TRACE("command " + std::to_string(row.command));
        forget_body_stand_ins();
        put_record_byte(main, 0x0B, 0x10);
        put_record_word(main, 0x36, row.ground);
        run_pose_command(row.command, main);
        EXPECT_EQ(record_byte(main, 0x0B), row.flip);
        const std::vector<logged_call> sounds = calls_named("queue_sound_code");
        if (row.sound < 0)
            EXPECT_TRUE(sounds.empty());
        else
            EXPECT_EQ(sounds, (std::vector<logged_call>{{"queue_sound_code", 0, uint32_t(row.sound)}}));
    }
}

TEST_F(pose_test, the_walking_upper_pose_follows_the_body_walk_pose)
{
    put_pose(program, 7, plain_parts(2, 0x200));
    put_word(program, 0x06837E + 2 * 2, 33);
    put_pose(program, 33, plain_parts(1, 0x330));
    begin();
    put_record_word(main + 0x80, 0x6C, 7);
    put_record_byte(main, 0x0A, 6);
    set_pose_from_rom_list(main);
    EXPECT_EQ(record_long(main + 0x80, 0x48), 0x065F80u + 4 * 3);
    EXPECT_EQ(record_word(main, 0x62), 33);
    EXPECT_EQ(record_byte(main, 0x17), 6);
    EXPECT_EQ(code_of(2), 0x330);
    put_record_byte(main, 0x75, 1);
    put_record_word(main, 0x62, 0);
    set_pose_from_rom_list(main);
    EXPECT_EQ(record_word(main, 0x62), 0) << "an action running: nothing";
}

// Selection.

TEST_F(pose_test, pose_pairs_choose_their_high_word_with_pose_flag_bit_1)
{
    put_pose(program, 110, plain_parts(1, 0x110));
    begin();
    for (uint8_t flags : {uint8_t(0), uint8_t(2)}) {
        put_record_byte(main, 0x27, flags);
        put_record_long(main + 0x80, 0x28, record_of(main, 1));
        reapply_pose_by_flag(main, 0x006E0000);
        EXPECT_EQ(record_word(main, 0x62), flags ? 110 : 0);
        EXPECT_EQ(code_of(1), flags ? 0x110 : default_pose_code);
    }
}

TEST_F(pose_test, a_hidden_body_lets_the_upper_pose_start_at_the_main_record)
{
    put_pose(program, 20, plain_parts(2, 0x300));
    begin();
    start_player_pose_6_parts(main);
    EXPECT_EQ(record_byte(main, 0x0A), 0xFF);
    EXPECT_EQ(record_long(main + 0x80, 0x28), main);
    reapply_saved_pose_plain(main, 20);
    EXPECT_EQ(code_of(0), 0x300);
}

TEST_F(pose_test, a_blinked_upper_pose_leaves_its_records_cleared_by_the_next_frame)
{
    put_pose(program, 10, plain_parts(2, 0x200));
    put_pose(program, 20, plain_parts(2, 0x300));
    begin();
    reapply_player_pose_default(main, 10);
    reapply_saved_pose_plain(main, 20);
    reapply_saved_pose_blink(main);
    run_player_part_routines(main);
    EXPECT_EQ(record_byte(record_of(main, 2), 0x02), 0);
    EXPECT_EQ(record_byte(record_of(main, 3), 0x02), 0);
    EXPECT_EQ(record_byte(main, 0x02) & 0x81, 0x81);
    EXPECT_EQ(code_of(1), 0x201);
}

TEST_F(pose_test, the_resting_upper_pose_goes_by_rider_kind_and_stance)
{
    const struct {
        uint8_t kind, flags, stance, stage, kind_state;
        uint16_t upper;
    } rows[] = {{0, 0, 0, 1, 0, 3},   {1, 0, 0, 1, 0, 3},   {2, 0, 0, 1, 0, 151}, {2, 2, 0, 1, 0, 137},
                {3, 0, 0, 1, 0, 151}, {3, 0, 0, 4, 5, 108}, {3, 0, 0, 4, 0, 151}, {0, 0, 1, 1, 0, 0},
                {0, 2, 1, 1, 0, 110}};
    begin();
    for (const auto& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " flags " + std::to_string(row.flags));
        put_record_byte(main, 0x20, row.kind);
        put_record_byte(main, 0x27, row.flags);
        put_record_byte(main, 0x2C, row.stance);
        put_record_byte(main + 0x80, 0x4D, row.kind_state);
        write_work_byte(stage_number, row.stage);
        put_record_word(main, 0x22, 0x0081);
        put_record_byte(main, 0x12, 3);
        reset_player_body_pose(main);
        EXPECT_EQ(record_word(main + 0x80, 0x6C), 1);
        EXPECT_EQ(record_word(main, 0x62), row.upper);
        EXPECT_EQ(record_word(main, 0x64), 6);
        EXPECT_EQ(record_word(main, 0x66), 21);
        EXPECT_EQ(record_word(main, 0x22), 0x0001);
        EXPECT_EQ(record_byte(main, 0x12), 0);
    }
}

TEST_F(pose_test, on_foot_facing_up_the_rider_starts_its_turn_script_and_sets_status_bit_12)
{
    put_pose_script(program, 17, {{77, 0, 0}});
    begin();
    put_record_byte(main, 0x25, 0);
    pose_player_by_direction(main);
    EXPECT_EQ(record_word(main, 0x22), 0x1000);
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 20);
    EXPECT_EQ(record_word(main, 0x62), 77);
    EXPECT_EQ(record_byte(main, 0x75), 2);
    EXPECT_EQ(call_names(), (std::vector<std::string>{"react_to_ground_kind_4", "apply_player_height_offset"}));
}

// A rider aiming level whose shot has just left (status bit 9, action 2)
// and who falls or jumps in that frame: its aim ends, and the shot's bit goes
// with it, or the landing (state 31) and the climbs would wait for good for
// an action that no longer runs to clear it. The other status bits stay.
TEST_F(pose_test, on_foot_aiming_level_the_aim_ends_and_a_shots_bit_goes_with_it)
{
    for (uint8_t code : {2, 6}) {
        SCOPED_TRACE("direction code " + std::to_string(code));
        begin();
        put_record_byte(main, 0x25, code);
        put_record_byte(main, 0x75, 2);
        put_record_word(main, 0x22, 0x0600);
        pose_player_by_direction(main);
        EXPECT_EQ(record_byte(main, 0x75), 0);
        EXPECT_EQ(record_word(main, 0x22), 0x0400);
        EXPECT_EQ(record_word(main + 0x80, 0x6C), 20);
    }
}

TEST_F(pose_test, a_mounted_walking_pose_is_rebased_on_the_flag_and_its_script_wraps)
{
    begin();
    put_record_byte(main, 0x27, 2);
    put_record_word(main + 0x80, 0x6C, 212);
    put_record_byte(main, 0x35, 13);
    pose_player_by_sprite_code(main);
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 310);
    EXPECT_EQ(record_long(main, 0x48), 0x06631Cu);
    EXPECT_EQ(record_word(main, 0x62), 274);
    EXPECT_EQ(record_word(main + 0x80, 0x60), rest_x_of(0)) << "continues in the rest placing";
    EXPECT_EQ(record_byte(main, 0x35), 14);
}

TEST_F(pose_test, after_a_landing_a_light_rider_takes_action_5_and_upper_script_18)
{
    put_pose_script(program, 18, {{88, 0, 0}});
    put_pose_script(program, 19, {{99, 0, 0}});
    begin(1);
    put_record_byte(main, 0x75, 3);
    put_record_byte(main + 0x80, 0x4C, 0x40);
    put_record_word(main, 0x22, 0x1200);
    update_player_stance_pose(main);
    EXPECT_EQ(record_byte(main, 0x75), 5);
    EXPECT_EQ(record_word(main, 0x62), 88);
    EXPECT_EQ(record_word(main, 0x22), 0);
    put_record_byte(main, 0x20, 2);
    update_player_stance_pose(main);
    EXPECT_EQ(record_byte(main, 0x75), 6);
    EXPECT_EQ(record_word(main, 0x62), 99);
}

} // namespace
