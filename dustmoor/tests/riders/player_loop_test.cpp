// The players' frame loops: the order of a frame, the scroll rules, the
// carriers, the scene synchronisation, blinking and the clearing of blocks.
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/tests/riders/rider_test_support.h"

namespace {

struct player_loop_test : rider_test {
    void SetUp() override
    {
        // Routine 0 of both tables: the ride-in stand-in.
        put_code_entry(program, rider_routine_table, 0, 0x04FF58);
        // Entry 2 of the play table serves a rider whose routine byte is 0x12: the upper digit
        // does not take part in the choice.
        put_code_entry(program, rider_routine_table, 2, 0x0501C4);
        // The frame after a stage dispatches through a table of its own, so entry 1 is planted
        // there and not in the play table.
        put_code_entry(program, rider_routine_table_after_stage, 1, 0x05016C);
    }
};

TEST_F(player_loop_test, a_play_frame_moves_carriers_runs_each_player_or_its_set_up_then_extents_and_shots)
{
    start();
    // With the real routine switched off, the extents step appears in the log and its place in the
    // frame can be checked.
    rider_stand_ins.real_extents = false;
    put_player_in_play(1, 0x12, 0); // routine 0x12 runs entry 2
    put_player_in_play(3, 0, 0);
    uint32_t work_at_routine = 0;
    // The work cell is sampled while the routine runs, because the steps after it are free to
    // change the cell before the frame returns.
    call_log.action = [&](const std::string& name, uint32_t, uint32_t) {
        if (name == "player_routine_0501c4")
            work_at_routine = *cell(cell_work);
    };
    *cell(cell_work) = 0x77660000;
    run_players();
    // Blocks are handled in order 0 to 3. Those out of play get the set-up call with their player
    // number, those in play their routine, and the two shared steps follow once after the last
    // block.
    const std::vector<logged_call> expected = {
        {"set_up_joining_player", block_0, 0},
        {"player_routine_0501c4", block_1, 0},
        {"set_up_joining_player", block_2, 2},
        {"player_routine_04ff58", block_3, 0},
        {"update_player_extents", 0, 0},
        {"run_player_shots", 0, 0},
    };
    EXPECT_EQ(call_log.calls, expected);
    // Routine 0x12 selects entry 2 and the table has four bytes an entry, so the low word ends as
    // 8. The high word 0x7766 must survive, which shows that the dispatch works on the low word
    // alone.
    EXPECT_EQ(work_at_routine, 0x77660008u) << "the routine byte goes into the low byte, the dispatch leaves 2 * 4";
}

TEST_F(player_loop_test, the_after_stage_frame_clears_blocks_out_of_play_and_skips_frozen_ones)
{
    start();
    put_player_in_play(0, 1, 0);
    put_player_in_play(1, 1, 0);
    // A frozen block is neither run nor set up, so block 1 is missing from the expected calls
    // altogether.
    put_record_byte(block_1, 0x03, 0x01); // frozen
    put_record_byte(block_2, 0x16, 3);    // out of play with shots in flight
    put_record_byte(block_2 + 0x80, 0x40, 0x5A);
    // 0x280 is 5 * 0x80, the last of the six records of the block, so the clearing has to reach
    // the end of it.
    put_record_byte(block_2, 0x02 + 0x280, 0x81);
    // Status bit 4 lets the scroll reach the record; without it neither delta would be applied.
    put_record_byte(block_0, 0x02, 0x11);
    put_record_word(block_0, 0x50, 200);
    write_work_word(scroll_delta_104110, 4);
    write_work_word(scroll_delta_104112, 2);
    run_players_after_stage();
    const std::vector<logged_call> expected = {
        {"player_routine_05016c", block_0, 0},
        {"set_up_joining_player_after_stage", block_2, 2},
        {"set_up_joining_player_after_stage", block_3, 3},
        {"run_player_shots", 0, 0},
    };
    EXPECT_EQ(call_log.calls, expected);
    // The horizontal delta is subtracted and the vertical one added: 200 - 4 = 196 and 100 + 2 =
    // 102.
    EXPECT_EQ(record_word(block_0, 0x50), 196);
    EXPECT_EQ(record_word(block_0, 0x54), 102);
    // The shots are still in flight, so their count must stay. A player leaving play through
    // clear_player_block_records loses both the count and the shots.
    EXPECT_EQ(record_byte(block_2, 0x16), 3) << "the shot count survives the clearing";
    EXPECT_EQ(record_byte(block_2 + 0x80, 0x40), 0);
    EXPECT_EQ(record_byte(block_2 + 0x280, 0x02), 0);
}

// One row of the scroll rules: the rider's state and the frame's scroll, and
// which of the two deltas reach it.
struct scroll_case {
    const char* what;
    uint32_t set_piece;
    int16_t x_speed;
    // -1 means scrolling back.
    int8_t scroll_direction;
    uint16_t status_word;
    // 0x11 has bit 4, which the scroll needs; 0x13 adds bit 1 for a record that moves with the
    // scenery.
    uint8_t object_status;
    // 0x8000 is the left edge and 0x4000 the right one.
    uint16_t edges;
    int16_t delta_x;
    bool moves_x;
    bool moves_y;
};

TEST_F(player_loop_test, the_frames_scroll_reaches_a_rider_by_the_first_rule_that_fits)
{
    // With a set piece its own rules come first, unless status bit 7 is set or the rider moves
    // while scrolling back. Those two rows are chosen so that the results differ: a set piece
    // would give both deltas for the first and neither for the second, while the general rules
    // give y only and both. Without a set piece the status checks come before the edges, so the
    // scenery row gets both deltas despite 0x8000.
    const scroll_case cases[] = {
        {"set piece, climbing and scrolling back: x only", 0x180800, 0, -1, 0x4000, 0x11, 0, 3, true, false},
        {"set piece, pushed by a zone: x only", 0x180800, 0, 0, 0x2000, 0x11, 0, 3, true, false},
        {"set piece, airborne: neither", 0x180800, 0, 0, 0x0002, 0x11, 0, 3, false, false},
        {"set piece, falling: neither", 0x180800, 0, 0, 0x0400, 0x11, 0, 3, false, false},
        {"set piece, standing: both", 0x180800, 0, 0, 0x0000, 0x11, 0, 3, true, true},
        {"set piece, bit 7: the general rules", 0x180800, 0, 0, 0x0080, 0x11, 0x8000, 3, false, true},
        {"set piece, moving while scrolling back: general", 0x180800, 0x100, -1, 0x0002, 0x11, 0, 3, true, true},
        {"on horseback: y only", 0, 0, 0, 0x0008, 0x11, 0, 3, false, true},
        {"moves with the scenery: both", 0, 0, 0, 0, 0x13, 0x8000, 3, true, true},
        {"negative delta, held at the left edge: y only", 0, 0, 0, 0, 0x11, 0x8000, -3, false, true},
        {"negative delta, free: both", 0, 0, 0, 0, 0x11, 0x4000, -3, true, true},
        {"held at the right edge: y only", 0, 0, 0, 0, 0x11, 0x4000, 3, false, true},
        {"scrolling back: both", 0, 0, -1, 0, 0x11, 0x8000, 3, true, true},
        {"forward, held at the left edge: y only", 0, 0, 0, 0, 0x11, 0x8000, 3, false, true},
        {"forward, free: both", 0, 0, 0, 0, 0x11, 0, 3, true, true},
    };
    start();
    for (const scroll_case& c : cases) {
        // The frame moves the rider, so every case starts again from 200 and 100.
        put_player_in_play(1, 0, 0, 200, 100);
        put_record_byte(block_1, 0x02, c.object_status);
        put_record_word(block_1, 0x22, c.status_word);
        put_record_word(block_1, 0x36, c.edges);
        put_record_word(block_1, 0x78, uint16_t(c.x_speed));
        write_work_long(set_piece_pointer_105852, c.set_piece);
        write_work_byte(scroll_direction_104302, uint8_t(c.scroll_direction));
        write_work_word(scroll_delta_104110, uint16_t(c.delta_x));
        // The vertical delta is the same throughout, so y ends at 105 or stays at 100.
        write_work_word(scroll_delta_104112, 5);
        run_player(block_1, 1);
        // A positive delta takes x down to 197 and a negative one takes it up to 203.
        EXPECT_EQ(int16_t(record_word(block_1, 0x50)), c.moves_x ? 200 - c.delta_x : 200) << c.what;
        EXPECT_EQ(int16_t(record_word(block_1, 0x54)), c.moves_y ? 105 : 100) << c.what;
    }
}

TEST_F(player_loop_test, a_block_whose_auxiliary_bit_0_is_set_takes_the_auxiliary_sprite_byte_each_frame)
{
    start();
    put_player_in_play(1, 0, 0);
    // Bit 0 of +0x03 in the second record asks for the copy, and bit 3 is there to be cleared.
    put_record_byte(block_1 + 0x80, 0x03, 0x09);
    put_record_byte(block_1 + 0x80, 0x06, 0x08);
    put_record_byte(block_1, 0x06, 0x20);
    // Bit 3 goes into all six records, while the second also keeps its bit 0. Records after the
    // main one must lose bit 3 and nothing else, so the second ends at 0x01 and the rest at 0.
    for (uint32_t k = 0; k < 6; ++k)
        put_record_byte(block_1 + 0x80 * k, 0x03, uint8_t(k == 1 ? 0x09 : 0x08));
    run_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x06), 0x08);
    EXPECT_EQ(record_byte(block_1, 0x03), 0x08) << "the main record keeps its bit 3";
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x03), 0x01);
    for (uint32_t k = 2; k < 6; ++k)
        EXPECT_EQ(record_byte(block_1 + 0x80 * k, 0x03), 0x00) << k;
}

TEST_F(player_loop_test, the_second_scroll_pair_serves_records_with_status_bit_5_and_none_without_bit_4)
{
    start();
    put_player_in_play(0, 0, 0, 200, 100);
    // 0x31 has bit 5 to choose the second pair and bit 4 to allow scrolling at all.
    put_record_byte(block_0, 0x02, 0x31);
    // Four different values make a mix-up of the pairs visible: the first pair would give -3 and
    // 5.
    write_work_word(scroll_delta_104110, 3);
    write_work_word(scroll_delta_104112, 5);
    write_work_word(scroll_delta_104114, 7);
    write_work_word(scroll_delta_104116, 0xFFFE);
    // The result is the signed change made to the record: -7 takes x from 200 to 193, and 0xFFFE
    // read as -2 takes y from 100 to 98.
    EXPECT_EQ(add_scroll_delta_x(block_0), -7);
    EXPECT_EQ(add_scroll_delta_y(block_0), -2);
    EXPECT_EQ(record_word(block_0, 0x50), 193);
    EXPECT_EQ(record_word(block_0, 0x54), 98);
    // With bit 4 clear the result is 0 and x is not touched, although the deltas are still set.
    put_record_byte(block_0, 0x02, 0x01);
    EXPECT_EQ(add_scroll_delta_x(block_0), 0);
    EXPECT_EQ(record_word(block_0, 0x50), 193);
}

TEST_F(player_loop_test, a_rider_on_a_carrier_moves_by_its_motion_unless_held_at_that_edge)
{
    constexpr uint32_t carrier = 0x180600;
    start();
    // Speeds are in 1/256 pixel: 0xFE80 is -384, which becomes -0x18000 in 16.16, and 0x0040 is a
    // quarter pixel, 0x4000.
    put_record_word(carrier, 0x40, 0xFE80); // -1.5 pixels a frame
    put_record_word(carrier, 0x42, 0x0040);
    struct carrier_case {
        const char* what;
        uint16_t edges;
        uint32_t set_piece;
        uint32_t x_after;
    };
    // Bit 0x1000 marks a rider on a carrier. The carrier moves left, so the left edge bit 0x8000
    // stops it across and the right one 0x4000 does not. A set piece replaces the carrier's
    // horizontal motion by the scroll delta, here added, 2 pixels to the right.
    const carrier_case cases[] = {
        {"free", 0x1000, 0, 0x00C8'0000 - 0x18000},
        {"held at the left edge", 0x9000, 0, 0x00C8'0000},
        {"held at the right edge only", 0x5000, 0, 0x00C8'0000 - 0x18000},
        {"with a set piece: the scroll delta", 0x1000, 0x180800, 0x00C8'0000 + 0x20000},
    };
    write_work_word(scroll_delta_104110, 2);
    for (const carrier_case& c : cases) {
        put_player_in_play(2, 3, 0, 200, 100);
        put_record_word(block_2, 0x36, c.edges);
        // The second record holds the carrier's address, which is also what the call returns.
        put_record_long(block_2 + 0x80, 0x5C, carrier);
        write_work_long(set_piece_pointer_105852, c.set_piece);
        EXPECT_EQ(apply_scroll_to_player_blocks(block_2), carrier) << c.what;
        EXPECT_EQ(record_long(block_2, 0x50), c.x_after) << c.what;
        // The vertical motion is applied in all four cases, also when an edge or a set piece
        // changes the horizontal one.
        EXPECT_EQ(record_long(block_2, 0x54), 0x0064'4000u) << c.what;
        // The carrier bit is used up by the call while the edge bits stay, so it has to be set
        // anew for each frame of riding.
        EXPECT_EQ(record_word(block_2, 0x36), c.edges & ~0x1000) << c.what;
    }
    // The last call cleared the carrier bit and it is not set again, so the rider counts as
    // standing on nothing.
    put_player_in_play(2, 3, 0, 200, 100);
    EXPECT_EQ(apply_scroll_to_player_blocks(block_2), 0u) << "not on a carrier";
    // In stage 3 status bit 4 stands in for the missing carrier bit; the carrier's address is
    // still needed.
    write_work_byte(stage_number, 3);
    put_record_word(block_2, 0x22, 0x0010);
    put_record_long(block_2 + 0x80, 0x5C, carrier);
    write_work_long(set_piece_pointer_105852, 0);
    EXPECT_EQ(apply_scroll_to_player_blocks(block_2), carrier) << "stage 3's riders with status bit 4 ride";
}

TEST_F(player_loop_test, on_the_platform_scene_all_four_states_advance_once_every_rider_in_play_is_on_it)
{
    constexpr uint32_t platform = 0x180A00;
    start();
    put_record_word(platform, 0x0C, 301);
    write_work_byte(scroll_mode_106118, 0x20);
    put_player_in_play(0, 5, 0x44);
    put_player_in_play(2, 5, 0x44);
    put_record_byte(block_1, 0x35, 9); // out of play
    uint8_t kind = 10;
    // Finds the platform for any rider and checks the probe offset: 16 pixels to the left and 8 up
    // from the rider.
    rider_stand_ins.platform = [&](int16_t dx, int16_t dy, uint32_t) {
        EXPECT_EQ(dx, -16);
        EXPECT_EQ(dy, 8);
        return box_object_hit{true, uint8_t(0x30 | kind), 0, platform, 0};
    };
    run_player_scene_steps();
    EXPECT_EQ(record_byte(block_0, 0x35), 0x45);
    EXPECT_EQ(record_byte(block_2, 0x35), 0x45);
    EXPECT_EQ(record_byte(block_1, 0x35), 10) << "quirk: a block out of play advances too";
    // Finding the platform also makes it the rider's carrier, through the same long that
    // apply_scroll_to_player_blocks reads.
    EXPECT_EQ(record_long(block_2 + 0x80, 0x5C), platform);

    // Object kind 9 is not the platform, so no rider counts as being on it.
    kind = 9;
    put_record_byte(block_0, 0x35, 0x44);
    put_record_byte(block_2, 0x35, 0x44);
    run_player_scene_steps();
    EXPECT_EQ(record_byte(block_0, 0x35), 0x44);
    // The states advance together or not at all: block 1 stays at 10 when the riders in play do
    // not qualify.
    EXPECT_EQ(record_byte(block_1, 0x35), 10);
}

TEST_F(player_loop_test, the_walk_off_scene_starts_every_rider_in_state_84_with_the_scroll_at_one_pixel)
{
    start();
    write_work_byte(scroll_mode_106118, 0x10);
    // 0x54 is state 84, in which a rider waits. The scene starts when both riders in play have
    // reached it and moves them on to 0x55.
    put_player_in_play(1, 5, 0x54);
    put_player_in_play(3, 5, 0x54);
    put_record_byte(block_1, 0x0B, 0x10);
    put_record_byte(block_1, 0x21, 4);
    put_record_long(block_1 + 0x80, 0x28, block_1 + 0x180);
    // One below 0xC20, the map position from which the scene no longer starts.
    write_work_word(map_scroll_x, 0xC1F);
    run_player_scene_steps();
    EXPECT_EQ(record_byte(block_1, 0x35), 0x55);
    EXPECT_EQ(record_byte(block_3, 0x35), 0x55);
    // The start overwrites the flip byte 0x10 and the 4 in +0x21 with zero, and sets the rider
    // walking right at two pixels a frame.
    EXPECT_EQ(record_byte(block_1, 0x0B), 0);
    EXPECT_EQ(record_word(block_1, 0x78), 0x200);
    EXPECT_EQ(record_byte(block_1, 0x21), 0);
    EXPECT_EQ(calls_named("start_player_pose"),
              (std::vector<logged_call>{{"start_player_pose", block_1, 10}, {"start_player_pose", block_3, 10}}));
    EXPECT_EQ(calls_named("start_player_upper_pose"),
              (std::vector<logged_call>{{"start_player_upper_pose", block_1, 9}, {"start_player_upper_pose", block_3, 9}}));
    // Both vertical scroll speeds are left pending at one pixel a frame in 16.16.
    EXPECT_EQ(read_work_long(pending_a_y), 0x10000u);
    EXPECT_EQ(read_work_long(pending_b_y), 0x10000u);

    forget_rider_stand_ins();
    write_work_word(map_scroll_x, 0xC20);
    run_player_scene_steps();
    EXPECT_TRUE(call_log.calls.empty()) << "past the scene's map position nobody waits";
    put_record_byte(block_3, 0x35, 0x53);
    // The map position is back below the limit, so it no longer accounts for an empty log; rider 3
    // is still one state short of waiting.
    write_work_word(map_scroll_x, 0x100);
    run_player_scene_steps();
    EXPECT_TRUE(call_log.calls.empty()) << "one rider not yet waiting";
}

TEST_F(player_loop_test, the_blink_ends_when_the_show_countdown_runs_out_or_at_once_outside_routine_4)
{
    start();
    put_player_in_play(0, 3, 0);
    // A nonzero +0x6C marks the walk-in and decides whether the contact bits return when the block
    // is shown.
    put_record_byte(block_0, 0x6C, 1);
    put_record_byte(block_0, 0x60, 0x55);
    // Hiding sets bit 7 of +0x03 in all six records and clears the contact byte, so a hidden rider
    // touches nothing.
    hide_player_block(block_0);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(record_byte(block_0 + 0x80 * k, 0x03) & 0x80, 0x80) << k;
    EXPECT_EQ(record_byte(block_0, 0x60), 0);

    // The countdown is lowered first and tested for zero afterwards: from 2, the first call leaves
    // the block hidden and the second shows it.
    put_record_byte(block_0, 0x39, 2);
    show_player_block_if_due(block_0);
    EXPECT_EQ(record_byte(block_0, 0x39), 1);
    EXPECT_EQ(record_byte(block_0 + 0x100, 0x03), 0x80);
    show_player_block_if_due(block_0);
    EXPECT_EQ(record_byte(block_0, 0x39), 0);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(record_byte(block_0 + 0x80 * k, 0x03), 0) << k;
    // With the walk-in set, showing turns on contact bits 7 and 6. The old 0x55 is not brought
    // back.
    EXPECT_EQ(record_byte(block_0, 0x60), 0xC0);

    hide_player_block(block_0);
    // The countdown is already 0 here. Routine 4 then leaves the block hidden, while routine 3
    // below shows it at once.
    put_record_byte(block_0, 0x31, 4);
    show_player_block_if_due(block_0);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x80) << "a knocked-down rider keeps blinking";
    put_record_byte(block_0, 0x31, 3);
    put_record_byte(block_0, 0x6C, 0);
    show_player_block_if_due(block_0);
    EXPECT_EQ(record_byte(block_0, 0x03), 0);
    EXPECT_EQ(record_byte(block_0, 0x60), 0) << "no walk-in: the contact bits stay off";
}

TEST_F(player_loop_test, a_player_leaving_play_is_cleared_its_stats_marked_and_its_shots_cleared_through_the_bus)
{
    start();
    put_player_in_play(2, 3, 5);
    const uint32_t stats = player_stats_of(2);
    // Only bit 7 of this byte is to be cleared, so the 1 in the low bit must remain.
    write_work_byte(stats + 0x10, 0x81);
    write_work_byte(stats + 0x11, 0x03);
    write_work_byte(stats + 0x14, 7);
    write_work_byte(stats + 0x15, 0x99);
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t record = block_2 + 0x80 * k;
        // Fields that must be cleared are filled in each of the six records, and +0x05 gets 0x33
        // to show that the rest of a record is left as it was.
        put_record_word(record, 0x00, 0xFFFF);
        put_record_byte(record, 0x02, 0x81);
        put_record_byte(record, 0x03, 0x80);
        put_record_byte(record, 0x06, 0x20);
        put_record_byte(record, 0x07, 0x01);
        put_record_byte(record, 0x74, 0x02);
        put_record_byte(record, 0x05, 0x33);
    }
    put_record_word(block_2, 0x60, 0xC0C0);
    put_record_byte(block_2, 0x16, 2);
    put_record_byte(block_2 + 0x80, 0x65, 1);
    // Each player owns eight shots of 0x80 bytes, 0x400 in all, so the shots of player 2 start at
    // 2 * 0x400 = 0x800.
    const uint32_t shots = 0x182880 + 0x800;
    for (uint32_t k = 0; k < 8; ++k) {
        put_record_word(shots + 0x80 * k, 0x00, 0x8000);
        put_record_word(shots + 0x80 * k, 0x02, 0x8100);
        put_record_word(shots + 0x80 * k, 0x06, 0x2000);
        put_record_word(shots + 0x80 * k, 0x60, 0x4000);
        // Both bytes are set to 5. A word has its high byte first, so clearing the byte at +0x22
        // leaves 0x0005.
        put_record_word(shots + 0x80 * k, 0x22, 0x0505);
    }
    // Player 0 is already marked, and the bit of player 2 must be added to it: 0x01 | 0x04 = 0x05.
    write_work_byte(lost_life_players, 0x01);
    clear_player_block_records(block_2);
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t record = block_2 + 0x80 * k;
        EXPECT_EQ(record_word(record, 0x00), 0) << k;
        EXPECT_EQ(record_byte(record, 0x02), 0) << k;
        EXPECT_EQ(record_byte(record, 0x03), 0) << k;
        EXPECT_EQ(record_byte(record, 0x06), 0) << k;
        EXPECT_EQ(record_byte(record, 0x07), 0) << k;
        EXPECT_EQ(record_byte(record, 0x74), 0) << k;
        EXPECT_EQ(record_byte(record, 0x05), 0x33) << k;
    }
    EXPECT_EQ(record_word(block_2, 0x60), 0);
    // Here the shots are cleared with the block, so their count goes to zero too.
    EXPECT_EQ(record_byte(block_2, 0x16), 0);
    EXPECT_EQ(record_byte(block_2 + 0x80, 0x65), 0);
    EXPECT_EQ(read_work_byte(stats + 0x10), 0x01);
    EXPECT_EQ(read_work_byte(stats + 0x11), 0);
    EXPECT_EQ(read_work_byte(stats + 0x14), 4);
    EXPECT_EQ(read_work_byte(stats + 0x15), 0x99) << "the neighbour of +0x14 is untouched";
    EXPECT_EQ(read_work_byte(lost_life_players), 0x05);
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t shot = shots + 0x80 * k;
        EXPECT_EQ(record_word(shot, 0x00), 0) << k;
        EXPECT_EQ(record_word(shot, 0x02), 0) << k;
        EXPECT_EQ(record_word(shot, 0x06), 0) << k;
        EXPECT_EQ(record_word(shot, 0x60), 0) << k;
        EXPECT_EQ(record_word(shot, 0x22), 0x0005) << k << ": only the byte +0x22";
    }
}

TEST_F(player_loop_test, a_record_past_the_left_edge_takes_its_block_out_of_play)
{
    start();
    struct edge_case {
        const char* what;
        uint32_t record;
        int16_t x;
        // Added to x before the comparison, in builds that have the wide margin.
        uint16_t margin;
        bool removed;
    };
    // x is compared as an unsigned word with 112, so -5 is 0xFFFB and counts as far to the right.
    // With a margin of 55, x = 60 becomes 115 and stays, while -5 wraps round to 50 and is
    // removed.
    const edge_case cases[] = {
        {"the main record at 111", block_1, 111, 0, true},
        {"the main record at 112", block_1, 112, 0, false},
        {"the second body at 50, removed through its block", block_1 + 0x100, 50, 0, true},
        {"x gone negative counts as large", block_1, -5, 0, false},
#if !DUSTMOOR_ARCADE
        {"the margin moves the edge", block_1, 60, 55, false},
        {"the margin wraps a negative x below 112", block_1, -5, 55, true},
#endif
    };
    for (const edge_case& c : cases) {
        // A removed player is out of play, so each case puts it back first.
        put_player_in_play(1, 4, 0);
        put_record_byte(block_1 + 0x100, 0x02, 0x01);
        put_record_word(c.record, 0x50, uint16_t(c.x));
#if !DUSTMOOR_ARCADE
        wide_left_margin = c.margin;
#endif
        write_work_byte(lost_life_players, 0);
        remove_player_past_left_edge(c.record);
        // Player 1 is bit 1 of the mask, hence 0x02.
        EXPECT_EQ(read_work_byte(lost_life_players), c.removed ? 0x02 : 0x00) << c.what;
        // The block's main record is checked even when the second body was passed in, since
        // removal takes out the whole block.
        EXPECT_EQ(record_byte(block_1, 0x02), c.removed ? 0 : 0x11) << c.what;
    }
}

} // namespace
