// Command 0x021A72: the entry and its linked throw, the choice by the live
// riders, the walk that turns only at the screen's edges and throws in the
// middle band, the aimed fire and its attack reports, the jump that lands
// on y 64, the defeat checks, and the defeat run through the object loop on
// its type routine 0x02194A to the freed record.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/commands/boss_021a72.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/tests/commands/command_fixture.h"
#include "tests/support/object_data_types.h"

namespace {

// Steps the command's handler on a boss record that the tests put into a chosen mode and state,
// then checks the record, the thrown object, the sounds and the flow step. Mode 0 is the entry and
// leads to mode 1, which chooses the walk (2) when a player is live and the jump (4) when none is.
// The walk ends in the aimed fire (3), which returns to the choice, while the jump lands into mode
// 2 or 3. A kill mark leads to mode 5, the defeat, which the last test plays through the object
// loop.
constexpr uint32_t throw_script = 0x021B48;

struct boss_021a72_test : command_test {
    void SetUp() override
    {
        // The base set-up comes first, as the lines after it set the command and write into the
        // program it prepares.
        command_test::SetUp();
        command = enemy_mode_handler_021a72;
        put_spawn_group();
        put_throw(0x1F); // creates an object, result 15
        // Aim countdowns by rank: before the first shot and between shots.
        put_bytes(program, 0x0159FC, {3, 5, 4, 6});
    }
    // The control byte's low four bits are the result: 0x1F gives 15 and 0x13 gives 3. Bit 4
    // creates the object and bit 7 marks a stop record. A delay of 0 stands for a script that is
    // already over.
    void put_throw(uint8_t control, uint8_t delay = 1)
    {
        put_object_script(program, throw_script,
                          {{control, delay, 0x02, uint8_t(spawned_type), 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    }
    // Facing 1 is left and 0 is right. The walk takes its speed from the word at 0x76 and puts it
    // in 0x78 with the sign of the facing, so 0x0180 becomes -0x180 to the left.
    void put_walker(int16_t x, uint8_t mode_number, uint8_t state_number, uint8_t facing = 0)
    {
        put_boss(x, 64, mode_number, state_number);
        put_record_byte(boss, 0x2B, facing);
        put_record_word(boss, 0x76, 0x0180);
    }
};

TEST_F(boss_021a72_test, the_entry_walks_in_stops_throws_a_linked_object_and_chooses)
{
    start();
    put_walker(400, 0, 0);
    // Set beforehand so that the zero checked later proves the entry cleared it.
    write_work_byte(object_flag_104318, 1);
    run();
    run(127);
    EXPECT_EQ(state(), 1);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss, 0x13), 1);
    EXPECT_EQ(word(0x78), -0x180);
    run();
    EXPECT_EQ(state(), 2) << "right of 352";
    put_record_word(boss, 0x50, 352);
    run();
    EXPECT_EQ(state(), 3);
    // The word at 0x7A works against the speed in 0x78: -0x180 is -384, which 64 a step would
    // bring to 0 in six steps. The test writes that zero itself below.
    EXPECT_EQ(word(0x7A), 64);
    run();
    EXPECT_EQ(state(), 3) << "still moving left";
    put_record_word(boss, 0x78, 0);
    // A leftover vertical speed, to show that the stop clears 0x7C as well as 0x7A.
    put_record_word(boss, 0x7C, 5);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_byte(boss, 0x13), 4);
    EXPECT_EQ(word(0x7A), 0);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(record_byte(boss, 0x72), 190);
    uint32_t head = spawned();
    ASSERT_NE(head, 0u);
    EXPECT_EQ(record_long(head, 0x40), boss) << "linked";
    // This uses up the countdown of 190 just checked, so the state changes on its last frame.
    run(190);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(record_byte(boss, 0x13), 5);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    run(64);
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(record_byte(boss, 0x13), 11);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{19});
    // One frame short of the change: the 72nd frame is the one that enters mode 1.
    run(71);
    EXPECT_EQ(mode(), 0);
    run();
    EXPECT_EQ(mode(), 1);
}

TEST_F(boss_021a72_test, the_throw_links_only_a_created_object_of_result_15)
{
    struct row {
        const char* name;
        uint8_t control, delay;
        bool created, linked;
    };
    // The link needs both conditions. The second row creates an object with another result, and
    // the third has result 15 but no object to link.
    for (row r : {row{"created, result 15", 0x1F, 1, true, true}, {"created, result 3", 0x13, 1, true, false},
                  {"a stop record of result 15", 0x8F, 1, false, false}, {"the script over", 0x1F, 0, false, false}}) {
        SCOPED_TRACE(r.name);
        put_throw(r.control, r.delay);
        start();
        // x 200 is already inside the stopping band 192-319, so the throw comes in the very first
        // run.
        put_walker(200, 2, 6);
        auto group_before = records_of(spawn_group_start, 2);
        run();
        EXPECT_EQ(state(), 7);
        // The script pointer moves on by one 8-byte entry when an object is created; a stop record
        // or a finished script leaves it where it was.
        EXPECT_EQ(record_long(boss, 0x44), r.delay == 0 ? throw_script : throw_script + (r.created ? 8 : 0));
        uint32_t head = spawned();
        EXPECT_EQ(head != 0, r.created);
        if (head != 0)
            EXPECT_EQ(record_long(head, 0x40), r.linked ? boss : 0u);
        else
            EXPECT_EQ(records_of(spawn_group_start, 2), group_before);
    }
}

TEST_F(boss_021a72_test, mode_1_walks_while_a_player_is_live_else_jumps)
{
    struct row {
        uint32_t player;
        uint8_t contact, flags;
        uint8_t mode;
    };
    // A player is live with bit 6 set in the contact byte and bit 4 in the flags at 0x03. 0x40
    // with 0x10 passes, while 0x40 with 0x00 and 0x80 with 0x10 each lack one of the two.
    for (row r : {row{0, 0, 0, 4}, {3, 0x40, 0x10, 2}, {1, 0x40, 0x00, 4}, {2, 0x80, 0x10, 4}, {4, 0xC0, 0x30, 2}}) {
        SCOPED_TRACE("player " + std::to_string(r.player));
        start();
        put_walker(200, 1, 0);
        // A leftover countdown, which must not carry over into the chosen mode.
        put_record_byte(boss, 0x72, 9);
        if (r.player != 0) {
            put_player(r.player, 100, 64, r.contact);
            put_record_byte(player_heads[r.player - 1], 0x03, r.flags);
        }
        run();
        EXPECT_EQ(mode(), r.mode);
        EXPECT_EQ(record_byte(boss, 0x72), 0);
        EXPECT_EQ(live_player_mask(), r.mode == 2 ? 1u << (r.player - 1) : 0u);
    }
    // A kill mark turns into the defeat pose and mode 5.
    start();
    put_walker(200, 1, 0);
    // 255 is a fresh kill mark. Finishing it leaves 254, which later checks still take as
    // defeated.
    put_record_byte(boss, 0x31, 255);
    run();
    EXPECT_EQ(record_byte(boss, 0x31), 254);
    EXPECT_EQ(record_byte(boss, 0x13), 12);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(mode(), 5);
}

TEST_F(boss_021a72_test, the_walk_turns_only_at_the_screen_edges_in_state_4)
{
    struct row {
        uint16_t left, right;
        int16_t x;
        bool edge, edge_with_margins;
    };
    // Without margins x 8 to 503 is inside. Margins of 112 and 55 widen that to 8 - 112 = -104 and
    // 503 + 55 = 558, so 7 is an edge only when the margins do not count.
    const row rows[] = {
        {0, 0, 8, false, false},    {0, 0, 7, true, true},      {0, 0, 503, false, false},
        {0, 0, 504, true, true},    {0, 0, -1, true, true},     {112, 55, 7, true, false},
        {112, 55, -104, true, false}, {112, 55, -105, true, true}, {112, 55, 558, true, false},
        {112, 55, 559, true, true}, {112, 55, 300, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("margins " + std::to_string(r.left) + " x " + std::to_string(r.x));
        start();
        set_margins(r.left, r.right);
        // The boss faces left in every row, also at the right edge: the turn depends on x alone,
        // not on the direction of the walk.
        put_walker(r.x, 2, 4, 1);
        put_record_word(boss, 0x78, uint16_t(-0x180));
        put_record_word(boss, 0x7A, 3);
        run();
        bool edge = margins_count ? r.edge_with_margins : r.edge;
        EXPECT_EQ(state(), edge ? 5 : 4);
        EXPECT_EQ(record_byte(boss, 0x2B), edge ? 0 : 1);
        EXPECT_EQ(word(0x78), edge ? 0 : -0x180);
        EXPECT_EQ(word(0x7A), edge ? 0 : 3);
        if (edge) {
            EXPECT_EQ(record_byte(boss, 0x13), 1);
            // These 16 frames are the pause of state 5 before state 6 walks back.
            EXPECT_EQ(record_byte(boss, 0x72), 16);
        }
    }

    // State 6 walks on past the edge, and stops only inside 192-319.
    set_margins(0, 0);
    // State 6 must not test the edges, or a boss that has just turned at x 7 would turn again at
    // once.
    for (auto [x, stops] : {std::pair<int16_t, bool>{7, false}, {191, false}, {192, true}, {319, true}, {320, false}}) {
        SCOPED_TRACE("state 6 at x " + std::to_string(x));
        start();
        put_walker(x, 2, 6, 1);
        put_record_word(boss, 0x78, uint16_t(-0x180));
        run();
        EXPECT_EQ(state(), stops ? 7 : 6);
        EXPECT_EQ(record_byte(boss, 0x2B), 1);
        EXPECT_EQ(word(0x78), stops ? 0 : -0x180);
        EXPECT_EQ(spawned() != 0, stops);
        if (stops) {
            EXPECT_EQ(record_byte(boss, 0x13), 3);
            EXPECT_EQ(record_byte(boss, 0x72), 1);
        }
    }
}

TEST_F(boss_021a72_test, the_walk_goes_back_toward_its_facing_and_into_the_aim)
{
    start();
    put_walker(200, 2, 0, 1);
    run();
    EXPECT_EQ(state(), 1);
    run();
    EXPECT_EQ(record_byte(boss, 0x13), 5);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{19});
    run(56);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 11);
    put_record_byte(boss, 0x16, 0x04);
    run();
    EXPECT_EQ(state(), 3) << "waits while the animation-ended bit is set";
    put_record_byte(boss, 0x16, 0);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(word(0x78), -0x180) << "facing left";
    // 600 lies past the edge with or without the margins of the test above, so the turn does not
    // depend on them.
    put_record_word(boss, 0x50, 600);
    run();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(record_byte(boss, 0x2B), 0);
    run(16);
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(word(0x78), 0x180) << "back the other way";
    put_record_word(boss, 0x50, 250);
    run();
    EXPECT_EQ(state(), 7);
    run();
    EXPECT_EQ(mode(), 3);
}

TEST_F(boss_021a72_test, a_kill_mark_in_the_walk_shows_the_defeat_pose_and_mode_5_waits_for_the_full_check)
{
    start();
    put_walker(600, 2, 4, 0);
    put_record_byte(boss, 0x31, 255);
    run();
    EXPECT_EQ(record_byte(boss, 0x31), 254);
    EXPECT_EQ(state(), 5) << "turned at the edge";
    // The turn in the same frame sets pose 1, so the defeat pose has to be written after it.
    EXPECT_EQ(record_byte(boss, 0x13), 12);
    EXPECT_EQ(type_frames.stream_heads, std::vector<uint32_t>{boss}) << "one step of the streams";
    // quirk: states 5 and 6 only finish the kill mark.
    run(16);
    // 254 is already in the record, yet the pause runs its full 16 frames and the walk goes on: a
    // defeat found here waits for state 7.
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(state(), 6);
    put_record_word(boss, 0x50, 250);
    run();
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(record_byte(boss, 0x13), 12);
    EXPECT_EQ(spawned(), 0u) << "no throw once defeated";
    // One step came with the kill mark and one with the stop in the band; the 16 frames of the
    // pause added none.
    EXPECT_EQ(type_frames.stream_heads.size(), 2u);
    run();
    EXPECT_EQ(mode(), 5);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
}

TEST_F(boss_021a72_test, the_aim_is_held_within_96_of_up_in_the_head_and_parts_7_to_9)
{
    struct row {
        uint8_t raw, held;
    };
    // The aim has 256 steps to the circle with 0 as up, so 96 to the other side is 256 - 96 = 160.
    // From 97 to 127 it is held at 96 and from 128 to 159 at 160, which puts straight down, 128,
    // on the 160 side.
    for (row r : {row{0, 0}, {96, 96}, {97, 96}, {127, 96}, {128, 160}, {159, 160}, {160, 160}, {255, 255}}) {
        SCOPED_TRACE("aim " + std::to_string(r.raw));
        start();
        put_walker(200, 3, 7);
        put_player(1, 100, 64);
        put_record_byte(boss, 0x12, 1);
        // The fixture's fixed aim replaces the one worked out from the positions, so each row
        // tests the limit alone.
        aim_fixed = true;
        fixed_aim = r.raw;
        run();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(record_byte(boss, 0x13), 7);
        EXPECT_EQ(record_byte(boss, 0x39), 0x10);
        EXPECT_EQ(record_byte(boss, 0x28), r.held);
        for (uint32_t k : {0u, 7u, 8u, 9u})
            EXPECT_EQ(record_byte(boss + 0x80 * k, 0x26), r.held) << "record " << k;
        // Records 1, 6 and 10 border on the ones that take the aim and show that the write does
        // not spill over.
        for (uint32_t k : {1u, 6u, 10u})
            EXPECT_EQ(record_byte(boss + 0x80 * k, 0x26), 0) << "record " << k;
    }
}

TEST_F(boss_021a72_test, the_aim_alternates_with_the_search_for_twice_its_countdown_and_fires)
{
    start();
    write_work_byte(difficulty_rank, 1);
    put_walker(200, 3, 0);
    put_player(2, 100, 64);
    run();
    EXPECT_EQ(record_long(boss, 0x48), 0x0157E4u);
    // The table holds two bytes a rank, first shot then between shots: 3 and 5 for rank 0, 4 and 6
    // for rank 1.
    EXPECT_EQ(record_byte(boss, 0x72), 4) << "the first countdown of rank 1";
    uint32_t frames = 0;
    // Only every second frame lowers the countdown, the other being the search, so 4 takes 8
    // frames. The limit of 20 keeps a failure from hanging the test.
    while (state() != 3 && frames < 20) {
        run();
        ++frames;
    }
    EXPECT_EQ(frames, 8u);
    EXPECT_EQ(record_byte(boss, 0x12), 2);
    EXPECT_EQ(record_byte(boss, 0x13), 7);
    EXPECT_EQ(record_byte(boss, 0x39), 0x10);

    // The attack reports: nothing yet; a shot with more to come; a shot
    // that ended the series; a series broken off.
    struct row {
        uint8_t marks;
        uint8_t state, countdown;
        bool sound;
    };
    // In the marks at 0x39 bit 4 means the series is still running, bit 0 that a shot was fired
    // and bit 1 that it was broken off. So 0x11 waits the 6 frames of rank 1 for the next shot,
    // and 0x01 has no more to come.
    for (row r : {row{0x10, 3, 0, false}, {0x11, 6, 6, true}, {0x01, 4, 0, true}, {0x12, 5, 0, false}}) {
        SCOPED_TRACE("marks " + std::to_string(r.marks));
        put_record_byte(boss, 0x73, 3);
        put_record_byte(boss, 0x72, 0);
        put_record_byte(boss, 0x39, r.marks);
        // With the ended bit set in the parts beforehand, the checks below can tell which records
        // the shot resumes: the head and parts 7 to 9.
        all_parts_ended();
        run();
        EXPECT_EQ(state(), r.state);
        EXPECT_EQ(record_byte(boss, 0x72), r.countdown);
        EXPECT_EQ(take_queued_sounds(), r.sound ? std::vector<uint8_t>{10} : std::vector<uint8_t>{});
        for (uint32_t k : {0u, 7u, 8u, 9u})
            EXPECT_EQ(record_byte(boss + 0x80 * k, 0x16), r.sound ? 0 : 0x04) << "record " << k;
        EXPECT_EQ(record_byte(boss + 0x80, 0x16), 0x04);
    }

    // Between shots: the countdown, the search, the aim again.
    put_record_byte(boss, 0x73, 6);
    put_record_byte(boss, 0x72, 2);
    // The countdown goes from 2 to 1 and the state stays; the next run brings it to 0 and
    // searches, and the third aims.
    run();
    EXPECT_EQ(state(), 6);
    run();
    EXPECT_EQ(state(), 7);
    run();
    EXPECT_EQ(state(), 3);
    // Without a target the wait for the animation, then the choice.
    put_record_byte(boss, 0x73, 6);
    put_record_byte(boss, 0x72, 1);
    // Clearing the contact byte of player 2 takes away the only target.
    put_record_byte(player_heads[1], 0x60, 0);
    run();
    EXPECT_EQ(state(), 5);
    // Here the ended bit lets the boss go on, whereas state 3 of the walk waits for it to clear.
    put_record_byte(boss, 0x16, 0x04);
    put_record_byte(boss, 0x72, 9);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(record_byte(boss, 0x72), 0);
}

TEST_F(boss_021a72_test, the_jump_lands_on_y_64_and_chooses_by_the_middle_band)
{
    start();
    put_walker(200, 4, 0, 1);
    run(2);
    EXPECT_EQ(record_byte(boss, 0x13), 6);
    // The upward speed loses 64 a step, so the rise is over after 1280 / 64 = 20 steps.
    EXPECT_EQ(word(0x7C), 1280);
    EXPECT_EQ(word(0x7E), -64);
    EXPECT_EQ(word(0x78), -512);
    EXPECT_EQ(record_byte(boss, 0x72), 96);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{19});
    all_parts_ended();
    // Ended animations alone do not start the fall; the speed must be negative too, and -1 is
    // enough.
    run();
    EXPECT_EQ(state(), 2) << "still rising";
    put_record_word(boss, 0x7C, uint16_t(-1));
    run();
    EXPECT_EQ(state(), 3);
    // Record 6, at 6 * 0x80 = 0x300, is the last one resumed; record 7 at 0x380 keeps its ended
    // bit.
    EXPECT_EQ(record_byte(boss + 0x300, 0x16), 0) << "seven records resumed";
    EXPECT_EQ(record_byte(boss + 0x380, 0x16), 0x04);

    // A fall that reaches -2048 goes on at that speed.
    put_record_word(boss, 0x54, 65);
    // The limit tests for -2048 itself, which a jump meets exactly: from 1280 in steps of 64 it
    // takes 3328 / 64 = 52 steps. One short of it, the pull stays on.
    put_record_word(boss, 0x7C, uint16_t(-2047));
    run();
    EXPECT_EQ(word(0x7E), -64);
    put_record_word(boss, 0x7C, uint16_t(-2048));
    run();
    EXPECT_EQ(word(0x7E), 0);
    EXPECT_EQ(word(0x7C), -2048);
    EXPECT_EQ(mode(), 4) << "above 64";

    // The level is tested unsigned: a y below 0 is far above it.
    put_record_word(boss, 0x54, uint16_t(-20));
    // -20 reads as 65516 here, so the boss has not landed although it is below the level.
    run();
    EXPECT_EQ(mode(), 4);
    // This band is 176-335, wider by 16 on each side than the one that stops the walk. Inside it
    // the boss fires at once; outside it walks first.
    for (auto [x, next] : {std::pair<int16_t, uint8_t>{175, 2}, {176, 3}, {335, 3}, {336, 2}, {-1, 2}}) {
        SCOPED_TRACE("landing at x " + std::to_string(x));
        put_walker(x, 4, 3);
        put_record_word(boss, 0x54, 64);
        put_record_word(boss, 0x7C, uint16_t(-900));
        put_record_word(boss, 0x78, uint16_t(-512));
        put_record_byte(boss, 0x72, 9);
        run();
        EXPECT_EQ(mode(), next);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(record_byte(boss, 0x72), 0);
        EXPECT_EQ(record_byte(boss, 0x13), 3);
        EXPECT_EQ(word(0x54), 64);
        EXPECT_EQ(word(0x78), 0);
        EXPECT_EQ(word(0x7C), 0);
    }
}

TEST_F(boss_021a72_test, a_jump_ending_defeated_shows_the_defeat_pose_and_enters_mode_5)
{
    start();
    put_walker(250, 4, 3);
    put_record_word(boss, 0x54, 10);
    // At x 250 a landing would choose mode 3 and pose 3; the kill mark has to win over both.
    put_record_byte(boss, 0x31, 255);
    put_record_word(boss, 0x7C, uint16_t(-900));
    run();
    EXPECT_EQ(record_byte(boss, 0x31), 254);
    EXPECT_EQ(mode(), 5);
    EXPECT_EQ(record_byte(boss, 0x13), 12);
    // y was 10, below the level, and the landing still sets it to exactly 64.
    EXPECT_EQ(word(0x54), 64);
    EXPECT_EQ(type_frames.stream_heads, std::vector<uint32_t>{boss});
}

// The boss of type routine 0x02194A on its command in the object loop: a
// kill mark in the walk hands it to mode 5, which walks it off the picture.
TEST_F(boss_021a72_test, the_defeat_walks_off_and_frees_the_record_with_two_flow_steps)
{
    constexpr int8_t boss_type = 0x37;
    constexpr uint16_t boss_program = 8;
    put_type_with_command(program, boss_type, 0x02194A, boss_program, 0x021A72);
    put_state_table(program, 0x02195E, {{0, 0x021966}, {1, 0x0219EE}, {-1, code_bytes}, {-2, code_bytes}});
    const part_item item = {0x0000, 0x4020, 0x0010, 0x20, 0x00};
    put_part_list(program, 0x02198E, {item, item, item, item, item, item, item, item, item, item},
                  {100, 200, 300, 400});
    start();
    put_type_object(boss, boss_type, 10, boss_program, 300, 64);
    put_record_word(boss, 0x02, 0x8200); // kept when it leaves the cull rectangle
    put_record_byte(boss, 0x2A, 2);
    put_record_byte(boss, 0x73, 7);
    // A long countdown holds the boss in its state while the type's set-up runs.
    put_record_byte(boss, 0x72, 50);
    frames(2);
    EXPECT_EQ(record_byte(boss, 0x31), 1) << "the type's set-up ran";
    // The mark has to come after the set-up, which writes 1 to the same byte and would wipe it
    // out.
    put_record_byte(boss, 0x31, 255);
    frames(1);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(mode(), 5);
    frames(1);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 8);
    // The limit of 300 only ends a failing run; the wait itself is exactly 200 frames.
    EXPECT_EQ(frames_until([&] { return state() == 2; }, 300), 200u);
    animation_ends(boss);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 10);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    EXPECT_EQ(word(0x78), 512);
    // The byte at 0x02 becomes 0 when the record is freed, and x keeps its last value, so the
    // place where the boss left can still be read.
    frames_until([&] { return record_byte(boss, 0x02) == 0; }, 200);
    EXPECT_GE(word(0x50), 504);
    EXPECT_EQ(read_work_byte(game_phase_step), 2);
    EXPECT_EQ(record_byte(boss, 0x03), 0);
    EXPECT_EQ(record_byte(boss, 0x60), 0);
    // More frames after the freeing show that the second flow step is not given again.
    frames(5);
    EXPECT_EQ(read_work_byte(game_phase_step), 2) << "one flow step";
}

} // namespace
