// The end of a player routine's frame: the walk over the records beyond the
// poses (clearing, part routines and their done flag), the sprite placing
// with the blink and a block out of play, and the held pose.
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/tests/riders_body/body_test_support.h"

namespace {

struct part_walk_test : body_test {
    uint32_t main = 0;
    void begin()
    {
        put_pose(program, 10, plain_parts(2, 0x200));
        put_pose(program, 20, plain_parts(1, 0x300));
        // Kinds 2 and 3 run the shot state 0x058BEE, the stand-in that may
        // finish its record.
        put_code_entry(program, rider_part_table, 2, 0x058BEE);
        put_code_entry(program, rider_part_table, 3, 0x058BEE);
        start();
        main = put_rider_with_body(0);
        reapply_player_pose_default(main, 10);
        reapply_saved_pose_plain(main, 20);
    }
    void put_part(uint32_t k, uint8_t kind)
    {
        const uint32_t r = record_of(main, k);
        put_record_byte(r, 0x02, 0x91);
        put_record_byte(r, 0x03, 0x80);
        put_record_word(r, 0x00, 0x8505);
        put_record_byte(r, 0x06, 8);
        put_record_byte(r, 0x07, 1);
        put_record_byte(r, 0x74, 1);
        put_record_byte(r, 0x1A, kind);
        put_record_word(r, 0x04, 0x0777);
    }
    bool cleared(uint32_t k)
    {
        const uint32_t r = record_of(main, k);
        return record_word(r, 0x00) == 0 && record_byte(r, 0x02) == 0 && record_byte(r, 0x03) == 0 &&
               record_byte(r, 0x06) == 0 && record_byte(r, 0x07) == 0 && record_byte(r, 0x74) == 0 &&
               record_byte(r, 0x1A) == 0 && record_word(r, 0x04) == 0x0777;
    }
};

TEST_F(part_walk_test, beyond_the_poses_kind_0_is_cleared_parts_run_and_kinds_11_up_are_left)
{
    begin();
    put_part(3, 0);
    put_part(4, 2);
    put_part(5, 11);
    *cell(cell_object_address) = 0x12345678;
    run_player_part_routines(main);
    EXPECT_TRUE(cleared(3));
    EXPECT_FALSE(cleared(4)) << "a part routine that leaves the done flag clear keeps its record";
    EXPECT_EQ(record_byte(record_of(main, 5), 0x1A), 11);
    EXPECT_EQ(record_byte(record_of(main, 5), 0x02), 0x91);
    EXPECT_EQ(calls_named("shot_state_058bee"),
              (std::vector<logged_call>{{"shot_state_058bee", record_of(main, 4), 2 * 4}}));
    EXPECT_EQ(*cell(cell_object_address), 0x12345678u);
}

TEST_F(part_walk_test, a_part_routine_that_sets_the_done_flag_has_its_record_cleared)
{
    begin();
    put_part(4, 3);
    body_stand_ins.finishing_record = record_of(main, 4);
    run_player_part_routines(main);
    EXPECT_TRUE(cleared(4));
}

TEST_F(part_walk_test, with_both_poses_hidden_the_walk_starts_at_the_main_record_and_covers_six_records)
{
    begin();
    start_player_pose_6_parts(main);
    reapply_saved_pose_blink(main);
    put_part(2, 2);
    run_player_part_routines(main);
    EXPECT_EQ(record_byte(main, 0x21), 0);
    EXPECT_EQ(record_long(main + 0x80, 0x28), main);
    EXPECT_EQ(record_byte(main, 0x02), 0) << "the main record itself is walked";
    EXPECT_EQ(record_byte(record_of(main, 1), 0x02), 0);
    EXPECT_EQ(calls_named("shot_state_058bee").size(), 1u);
    EXPECT_EQ(record_byte(record_of(main, 5), 0x02), 0);
}

TEST_F(part_walk_test, a_split_body_walks_only_up_to_its_last_record)
{
    begin();
    put_record_byte(main, 0x3B, 1);
    reapply_player_pose_default(main, 20);
    reapply_saved_pose_blink(main);
    put_part(1, 0);
    put_part(2, 0);
    run_player_part_routines(main);
    EXPECT_TRUE(cleared(1));
    EXPECT_FALSE(cleared(2));
}

struct placing_test : body_test {};

TEST_F(placing_test, a_blinking_record_is_drawn_on_six_frames_of_eight)
{
    start();
    const uint32_t main = put_rider_with_body(0);
    put_record_byte(main, 0x02, 0x91);
    put_record_byte(main, 0x03, 0x80);
    const uint32_t plain = record_of(main, 1);
    put_record_byte(plain, 0x02, 0x81);
    const uint32_t not_part = record_of(main, 2);
    put_record_byte(not_part, 0x02, 0x11);
    put_record_byte(not_part, 0x00, 0x80);
    for (uint8_t v = 0; v < 16; ++v) {
        write_work_byte(vblank_count_low, v);
        place_player_sprite_parts(3, 100, 50, main);
        EXPECT_EQ((record_byte(main, 0x00) & 0x80) != 0, (v & 7) <= 5) << int(v);
        EXPECT_EQ(record_byte(plain, 0x00) & 0x80, 0x80);
        EXPECT_EQ(record_byte(not_part, 0x00) & 0x80, 0) << "bit 7 of +0x02 clear: left undrawn";
    }
}

TEST_F(placing_test, sprite_words_are_the_base_plus_the_part_offsets_and_the_results_the_last_part)
{
    start();
    const uint32_t main = put_rider_with_body(0);
    put_record_byte(main, 0x02, 0x81);
    put_record_word(main, 0x58, 0xFFF0);
    put_record_word(main, 0x5A, 5);
    put_record_byte(record_of(main, 1), 0x02, 0x81);
    put_record_word(record_of(main, 1), 0x58, 3);
    put_record_word(record_of(main, 1), 0x5A, 0xFFFE);
    put_record_word(main, 0x0C + 0x100, 0x4242);
    const sprite_placing placed = place_player_sprite_parts(2, 0xFFF8, 10, main);
    EXPECT_EQ(record_word(main, 0x0C), uint16_t(0xFFF8 - 16));
    EXPECT_EQ(record_word(main, 0x08), 15);
    EXPECT_EQ(placed.x, 0xFFFB);
    EXPECT_EQ(placed.y, 8);
    EXPECT_EQ(placed.next_record, record_of(main, 2));
    EXPECT_EQ(record_word(record_of(main, 2), 0x0C), 0x4242);
}

TEST_F(placing_test, a_block_out_of_play_has_its_records_cleared_and_a_count_of_0_touches_nothing)
{
    start();
    const uint32_t main = put_rider_with_body(0);
    put_record_byte(main, 0x02, 0);
    for (uint32_t k = 0; k < 3; ++k) {
        put_record_word(record_of(main, k), 0x00, 0x8505);
        put_record_byte(record_of(main, k), 0x03, 0x80);
        put_record_word(record_of(main, k), 0x60, 0x1234);
        put_record_word(record_of(main, k), 0x0C, 0x0999);
    }
    place_player_sprite_parts(2, 100, 50, main);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(record_word(record_of(main, k), 0x00), 0);
        EXPECT_EQ(record_byte(record_of(main, k), 0x03), 0);
        EXPECT_EQ(record_word(record_of(main, k), 0x60), 0);
        EXPECT_EQ(record_word(record_of(main, k), 0x0C), 0x0999) << "not placed";
    }
    EXPECT_EQ(record_word(record_of(main, 2), 0x00), 0x8505);

    put_record_byte(main, 0x02, 0x81);
    put_record_byte(main, 0x21, 0);
    put_record_word(main + 0x80, 0x38, 100);
    put_record_word(main + 0x80, 0x3C, 50);
    put_record_word(main, 0x68, 2);
    put_record_word(main, 0x6A, 0xFFFF);
    add_shot_offsets(main);
    EXPECT_EQ(record_word(main, 0x3C), 102);
    EXPECT_EQ(record_word(main, 0x3E), 49);
    EXPECT_EQ(record_word(main, 0x0C), 0x0999) << "both poses hidden: no record is placed";
    EXPECT_EQ(record_byte(main, 0x00), 0);
}

TEST_F(placing_test, a_shot_is_placed_alone_at_its_own_position)
{
    start();
    const uint32_t shot = 0x182880;
    put_record_byte(shot, 0x02, 0x81);
    put_record_word(shot, 0x50, 0x0200);
    put_record_word(shot, 0x54, 0x0010);
    put_record_word(shot + 0x80, 0x0C, 0x0123);
    EXPECT_EQ(shot_screen_test(shot), 0x0010);
    EXPECT_EQ(record_word(shot, 0x0C), 0x0200);
    EXPECT_EQ(record_word(shot, 0x08), 0x0010);
    EXPECT_EQ(record_byte(shot, 0x00) & 0x80, 0x80);
    EXPECT_EQ(record_word(shot + 0x80, 0x0C), 0x0123);
}

TEST_F(placing_test, the_held_pose_freezes_pose_59_and_is_not_taken_twice)
{
    put_pose(program, 59, plain_parts(2, 0x590));
    put_pose_script(program, 29, {{29, 0, 4}});
    start();
    const uint32_t main = put_rider_with_body(0);
    put_record_word(main, 0x22, 0x5FC2);
    put_record_word(main, 0x78, 0x100);
    put_record_byte(main, 0x13, 3);
    put_record_byte(main, 0x75, 4);
    hold_player_in_pose(main);
    EXPECT_EQ(record_word(main, 0x22), 0x0020 | (0x5FC2 & 0xA23D & 0xEDFF));
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 59);
    EXPECT_EQ(record_byte(main, 0x0A), 8);
    EXPECT_EQ(record_long(main, 0x48), body_script_at(29) + 4);
    EXPECT_EQ(record_byte(main, 0x17), 0xFF);
    EXPECT_EQ(record_long(main + 0x80, 0x28), record_of(main, 2));
    EXPECT_EQ(record_word(main, 0x78), 0);
    EXPECT_EQ(record_byte(main, 0x13), 0);
    EXPECT_EQ(record_byte(main, 0x75), 0);
    EXPECT_EQ(record_word(main, 0x66), 0x15);
    run_player_part_routines(main);
    EXPECT_EQ(record_byte(main, 0x0A), 8) << "frozen";

    put_record_word(main + 0x80, 0x6C, 5);
    hold_pose_unless_blocked(main);
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 5) << "bit 5 of +0x23 already set";
}

} // namespace
