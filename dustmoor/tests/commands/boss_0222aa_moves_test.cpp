// The jump and the hop of command 0x0222AA (modes 6 and 7): the height by
// the ground above the point ahead, the flight against walls, the fall
// through steps and its cap, the landing's decision delay; and the defeat
// (mode 8) call by call, then run from the kill mark of its type routine
// 0x0221C2 through the object loop to the freed record.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/commands/boss_0222aa.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/tests/commands/command_fixture.h"
#include "tests/support/object_data_types.h"

namespace {

// The probe records: foot (0, 0), ahead (20, 10) for the jump; foot (0, 0),
// ahead (24, 12) for the defeat.
constexpr uint32_t jump_probe = 0x02279A, defeat_probe = 0x022A62;
// The entry for rank 0, not the start of the table: the rank is a signed index of four bytes an
// entry, so the pointer for rank -1 lies at 0x0228FC and the one for rank 1 at 0x022904.
constexpr uint32_t delay_tables = 0x022900;

struct boss_0222aa_test : command_test {
    void SetUp() override
    {
        command_test::SetUp();
        // Each record is four words in the order foot x, foot y, ahead x, ahead y, so the 10 of
        // the jump's point ahead lands at 0x02279A + 6 = 0x0227A0. The blocks of the tests below
        // are placed from these offsets.
        for (auto [at, words] : {std::pair<uint32_t, std::array<uint16_t, 4>>{jump_probe, {0, 0, 20, 10}},
                                 {defeat_probe, {0, 0, 24, 12}}})
            for (uint32_t k = 0; k < 4; ++k)
                put_word(program, at + 2 * k, words[k]);
        // The decision delays by rank (-1, 0, 1), each a byte by player count.
        put_longs(program, delay_tables - 4, {0x0B4000, 0x0B4010, 0x0B4020});
        // The nine delays all differ, so a wrong rank or a wrong player count shows as a wrong
        // number. Each list has entries for 0, 1 and 2 players only.
        put_bytes(program, 0x0B4000, {90, 91, 92});
        put_bytes(program, 0x0B4010, {10, 11, 12});
        put_bytes(program, 0x0B4020, {20, 21, 22});
        put_spawn_group();
        // The script whose address the defeat's first state leaves in long 0x44. Its one record is
        // a stop record, so it creates nothing in these tests.
        put_object_script(program, 0x022ACC, {{0x80, 0, 0, 0, 0, 0, 0}});
    }
};

// The block at y 182 sits exactly on the point tested: 100 for the boss, 10 for the point ahead,
// 72 above that. Across, the offset 20 is mirrored by the facing, giving 220 when it faces right
// (0) and 180 when it faces left (1).
TEST_F(boss_0222aa_test, the_jump_is_higher_with_ground_72_above_the_point_ahead_and_the_hop_is_1280)
{
    struct row {
        uint8_t mode, facing;
        int16_t block_x; // 0: none
        uint16_t y_speed;
    };
    // The third and fourth rows put the block behind the boss, where it must not count. The first
    // hop row has the block where a jump would see it and still expects 1280, so the hop ignores
    // the ground above.
    for (row r : {row{6, 0, 220, 2176}, {6, 1, 180, 2176}, {6, 0, 180, 1920}, {6, 1, 220, 1920}, {6, 0, 0, 1920},
                  {7, 0, 220, 1280}, {7, 1, 0, 1280}}) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " facing " + std::to_string(r.facing) + " block " +
                     std::to_string(r.block_x));
        // The rows rely on a fresh start. The row without a block faces right after one with a
        // block at 220, and would give 2176 instead of 1920 if that block were still there.
        start();
        put_boss(200, 100, r.mode, 0);
        put_record_byte(boss, 0x2B, r.facing);
        if (r.block_x != 0)
            put_block(0, r.block_x, 182, 2, 2);
        // The first call only sets pose 4 and moves on to state 1. The speeds are checked after
        // the crouch, in the call that sees the ended animation.
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(boss, 0x13), 4);
        run(2);
        EXPECT_EQ(state(), 1) << "crouches until part 6's animation ends";
        all_parts_ended();
        run();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(record_word(boss, 0x7C), r.y_speed);
        EXPECT_EQ(word(0x78), r.facing ? -512 : 512);
        EXPECT_EQ(word(0x7A), 0);
        EXPECT_EQ(word(0x7E), -80);
        // Record 10 (0x500 / 0x80) is the last of the boss. The record behind it keeps its ended
        // mark 0x04, which proves that the loop stops after eleven and leaves a neighbour's record
        // alone.
        EXPECT_EQ(record_byte(boss + 0x500, 0x16), 0) << "eleven records resumed";
        EXPECT_EQ(record_byte(boss + 0x580, 0x16), 0x04);
    }
}

TEST_F(boss_0222aa_test, the_flight_stops_at_walls_and_screen_sides_and_falls_after_its_top)
{
    start();
    put_boss(200, 100, 6, 2);
    // The calls made here do not add the acceleration to the speed, so the test writes the
    // vertical speed itself: 300 stands for a boss still rising. The block at (220, 110) is the
    // point ahead of a boss at (200, 100).
    put_record_word(boss, 0x7C, 300);
    put_block(0, 220, 110, 2, 2);
    run();
    EXPECT_EQ(word(0x78), 0) << "a wall ahead";
    remove_block(0);
    run();
    EXPECT_EQ(word(0x78), 512) << "moves again without it";
    EXPECT_EQ(state(), 2);
    // -1 is the smallest falling speed, so the change to state 3 comes as soon as the signed word
    // is negative. The ended marks are set first so that their clearing shows the parts resumed in
    // the same call.
    put_record_word(boss, 0x7C, uint16_t(-1));
    all_parts_ended();
    run();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss + 0x500, 0x16), 0);

    // At the screen side it faces the object stops across but flies on.
    put_boss(143, 100, 6, 2);
    // Facing left from x 143 the point ahead is at 123, with no block near it, so the stop can
    // only come from the screen side. The speed 300 still rises, which keeps the state at 2.
    put_record_byte(boss, 0x2B, 1);
    put_record_word(boss, 0x7C, 300);
    run();
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(state(), 2);
}

// The blocks all have their top at 100, three above the boss at 97, so the foot is inside each of
// them. What differs is the kind and how far down the block reaches.
TEST_F(boss_0222aa_test, the_fall_lands_on_ground_but_falls_on_through_a_step_that_goes_on_8_lower)
{
    struct row {
        const char* name;
        int16_t block_y;
        uint16_t half_height;
        uint8_t kind;
        bool lands;
    };
    // Eight below the foot is y 89. The first step spans 80 to 100 and still holds that point, so
    // the boss falls on; the second spans 96 to 100 and does not, so it lands. The floor of kind
    // 0x10 is as deep as the first step but lands all the same.
    for (row r : {row{"a step that goes on", 90, 10, 0x30, false}, {"a step that ends", 98, 2, 0x30, true},
                  {"a floor", 90, 10, 0x10, true}}) {
        SCOPED_TRACE(r.name);
        start();
        put_boss(200, 97, 7, 3);
        put_record_word(boss, 0x7C, uint16_t(-1000));
        put_record_word(boss, 0x7E, uint16_t(-64));
        // The speeds start at values other than zero so that a landing has something to clear.
        // -1000 is also above the cap of -1792, which keeps the cap out of these rows.
        put_record_word(boss, 0x78, 512);
        put_block(0, 200, r.block_y, 10, r.half_height, r.kind);
        all_parts_ended();
        run();
        if (r.lands) {
            EXPECT_EQ(state(), 4);
            EXPECT_EQ(word(0x54), 100) << "raised by the depth";
            for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
                EXPECT_EQ(word(offset), 0) << "speed word " << offset;
            EXPECT_EQ(record_byte(boss + 0x500, 0x16), 0);
        } else {
            EXPECT_EQ(state(), 3);
            EXPECT_EQ(word(0x54), 97);
            EXPECT_EQ(word(0x7C), -1000);
            // The mark set by the test is still there: the parts are resumed by the landing and
            // not by a call that falls on.
            EXPECT_EQ(record_byte(boss + 0x500, 0x16), 0x04);
        }
    }

    // A fall below -1792 is held there without acceleration; a wall ahead
    // stops it across for good.
    start();
    // No ground lies under the boss here, only a wall at its point ahead (220, 107). One call
    // therefore shows the cap and the stop together, with -1793 as the first speed past the limit.
    put_boss(200, 97, 6, 3);
    put_record_word(boss, 0x7C, uint16_t(-1793));
    put_record_word(boss, 0x7E, uint16_t(-64));
    put_record_word(boss, 0x78, 512);
    put_block(0, 220, 107, 2, 2);
    run();
    EXPECT_EQ(word(0x7C), -1792);
    EXPECT_EQ(word(0x7E), 0);
    EXPECT_EQ(word(0x78), 0);
    remove_block(0);
    // Unlike the rising flight, which sets 512 again once the way is free, the fall never restores
    // the speed across, so the 0 from the wall stays.
    run();
    EXPECT_EQ(word(0x78), 0);
    put_record_word(boss, 0x7E, uint16_t(-64));
    run();
    EXPECT_EQ(word(0x7E), -64) << "-1792 itself is not capped";
    EXPECT_EQ(state(), 3);
}

TEST_F(boss_0222aa_test, the_landing_waits_for_part_6_and_sets_the_delay_by_signed_rank_and_players)
{
    // Rank 0xFF is read as -1 and picks the list at 0x0B4000, whose entry for 0 players is 90.
    // Rank 1 with 2 players picks 0x0B4020 + 2, which holds 22.
    for (auto [rank, players, delay] : {std::tuple<uint8_t, uint8_t, uint8_t>{0, 1, 11}, {1, 2, 22}, {0xFF, 0, 90}}) {
        SCOPED_TRACE("rank " + std::to_string(rank) + " players " + std::to_string(players));
        start();
        write_work_byte(difficulty_rank, rank);
        write_work_byte(player_count, players);
        put_boss(200, 100, 6, 4);
        // A stance other than 0, so that the reset two calls after the landing can be seen.
        put_record_byte(boss, 0x30, 1);
        run();
        EXPECT_EQ(mode(), 6);
        // Only this one part is marked as ended, so the landing must not depend on the others.
        part_ended(6);
        run();
        EXPECT_EQ(mode(), 4);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(record_byte(boss, 0x32), delay);
        // Mode 4 is only a passage: two calls later the boss is in mode 1 with stance 0. The delay
        // must survive it, because it was written before the change of mode.
        run(2);
        EXPECT_EQ(record_byte(boss, 0x30), 0) << "stance 0";
        EXPECT_EQ(mode(), 1);
        EXPECT_EQ(record_byte(boss, 0x32), delay);
    }
}

TEST_F(boss_0222aa_test, the_defeat_leaps_away_from_its_hit_side_and_lands_for_133_frames)
{
    // A hit mark of 0x80 makes the boss face right (0) and drift left, 0x01 makes it face left (1)
    // and drift right. The drift is thus opposite to the facing, while a jump moves along it.
    for (auto [struck, facing, drift] : {std::tuple<uint8_t, uint8_t, int16_t>{0x80, 0, -256}, {0x01, 1, 256}}) {
        SCOPED_TRACE("struck by " + std::to_string(struck));
        start();
        put_boss(200, 100, 8, 0);
        put_record_byte(boss, 0x6F, struck);
        put_record_word(boss, 0x78, 300);
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(boss, 0x2B), facing);
        EXPECT_EQ(record_byte(boss, 0x13), 5);
        EXPECT_EQ(word(0x78), 0);
        EXPECT_EQ(word(0x7C), 768);
        EXPECT_EQ(word(0x7E), -64);
        EXPECT_EQ(record_long(boss, 0x44), 0x022ACCu);
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{9, 254}));
        // The drift is set by the second call; the first one cleared the speed of 300 and gave
        // only the upward speed.
        run();
        EXPECT_EQ(word(0x78), drift) << "moves away from the side it faces";
        // A wall behind it (on the side it moves to) stops it.
        put_block(0, int16_t(facing ? 224 : 176), 112, 2, 2);
        // The probe's offset 24 is taken on the side behind the boss, so the block stands at 176
        // when it faces right and at 224 when it faces left, 12 above its foot.
        run();
        EXPECT_EQ(word(0x78), 0);
        EXPECT_EQ(state(), 1);
        put_record_word(boss, 0x7C, uint16_t(-1));
        run();
        EXPECT_EQ(state(), 2);
        put_block(1, 200, 90, 10, 10);
        all_parts_ended();
        run();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(word(0x54), 100);
        EXPECT_EQ(record_byte(boss, 0x72), 133);
        // The counter starts at 133 on landing and loses one a call. After 132 calls it is 1 and
        // the state holds; the next call uses it up and moves on.
        run(132);
        EXPECT_EQ(state(), 3);
        run();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(record_byte(boss, 0x13), 6);
    }
}

TEST_F(boss_0222aa_test, the_defeat_targets_the_highest_riding_touchable_player)
{
    struct rider {
        uint32_t n;
        // A player counts only with a riding value of 3 and bit 0x80 in the contact byte. 0xC0
        // passes, 0x40 and 0x00 do not, and a riding value of 2 fails even with the bit set.
        uint8_t riding, contact;
        int16_t x;
    };
    struct row {
        std::vector<rider> riders;
        uint8_t target, facing;
    };
    const row rows[] = {
        {{{1, 3, 0x80, 300}, {3, 3, 0x80, 100}}, 3, 1},
        {{{2, 3, 0x80, 300}, {4, 3, 0x40, 100}}, 2, 0},
        {{{4, 3, 0xC0, 200}}, 4, 0}, // level with it: faces right
        {{{1, 2, 0x80, 100}, {2, 3, 0x00, 100}}, 0, 7},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("target " + std::to_string(r.target));
        start();
        put_boss(200, 100, 8, 3);
        // One count is left, so the next call is the last of state 3, the one that chooses the
        // target. The facing 7 and target 9 are values no choice gives: without a candidate the
        // target becomes 0 but the facing keeps its 7.
        put_record_byte(boss, 0x72, 1);
        put_record_byte(boss, 0x2B, 7);
        put_record_byte(boss, 0x12, 9);
        for (const rider& p : r.riders) {
            put_player(p.n, p.x, 100, p.contact);
            // The bytes start with player 1, hence the - 1.
            write_work_byte(rider_of_player + p.n - 1, p.riding);
        }
        run();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(record_byte(boss, 0x12), r.target);
        EXPECT_EQ(record_byte(boss, 0x2B), r.facing);
    }
}

TEST_F(boss_0222aa_test, the_defeats_script_aims_its_record_only_when_its_first_step_created_one)
{
    struct row {
        const char* name;
        script_record first;
        uint8_t facing;
        bool aimed;
    };
    // The low four bits of the control byte are the step's result: 0x11 gives 1, 0x10 gives 0 and
    // 0x8F gives 15. Aiming needs a result other than 0 and also a record made by that step, and
    // the last three rows each lack one of them.
    const script_record created = {0x11, 1, 0x02, uint8_t(spawned_type), 0, 0, 0};
    script_record created_0 = created;
    created_0.control = 0x10;
    const row rows[] = {
        {"created, facing left", created, 1, true},
        {"created, facing right", created, 0, true},
        {"created with result 0", created_0, 1, false},
        {"a stop record of result 15", {0x8F, 1, 0, 0, 0, 0, 0}, 1, false},
        {"the script over", {0x11, 0, 0x02, uint8_t(spawned_type), 0, 0, 0}, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        put_object_script(program, 0x022C4C, {r.first, {0x80, 0, 0, 0, 0, 0, 0}});
        start();
        put_boss(200, 100, 8, 4);
        put_record_byte(boss, 0x2B, r.facing);
        // The target is not 0, so a copy of it in the new record can be told from a field left
        // untouched.
        put_record_byte(boss, 0x12, 3);
        run();
        EXPECT_EQ(state(), 4) << "waits for part 6";
        all_parts_ended();
        // Taken just before the call that runs the script, so that a row which creates nothing can
        // prove the spawn group was not written at all.
        auto group_before = records_of(spawn_group_start, 2);
        run();
        EXPECT_EQ(state(), 5);
        EXPECT_EQ(record_byte(boss + 0x500, 0x16), 0);
        uint32_t head = spawned();
        if (r.aimed) {
            ASSERT_NE(head, 0u);
            EXPECT_EQ(record_byte(head, 0x12), 3);
            // The two angles are 128 apart, half of a byte's circle, so left and right are exact
            // opposites.
            EXPECT_EQ(record_byte(head, 0x26), r.facing ? 192 : 64);
        } else if (head != 0) {
            EXPECT_EQ(record_byte(head, 0x12), 0);
            EXPECT_EQ(record_byte(head, 0x26), 0);
        } else {
            EXPECT_EQ(records_of(spawn_group_start, 2), group_before);
        }
    }
}

TEST_F(boss_0222aa_test, the_defeat_bounces_once_at_y_16_and_settles_there)
{
    start();
    put_boss(200, 100, 8, 5);
    put_record_byte(boss, 0x02, 0x80);
    run();
    EXPECT_EQ(state(), 5) << "waits for part 6";
    all_parts_ended();
    run();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(word(0x7E), -64);
    for (uint32_t k = 0; k < boss_records; ++k)
        EXPECT_EQ(record_byte(boss + 0x80 * k, 0x06), 128) << "record " << k;
    EXPECT_EQ(record_byte(boss + 0x80 * boss_records, 0x06), 0);

    // -2000 is past the limit and y is exactly 16, so this call shows the cap at work and that the
    // bounce needs y below 16.
    put_record_word(boss, 0x7C, uint16_t(-2000));
    put_record_word(boss, 0x54, 16);
    run();
    EXPECT_EQ(state(), 6) << "y 16 is not below the level";
    EXPECT_EQ(word(0x7C), -1792);
    EXPECT_EQ(word(0x7E), 0);
    // At 15 the boss is put back on 16 and sent up at 640. Reading the sounds there also empties
    // the queue, which the last check of the test depends on.
    put_record_word(boss, 0x54, 15);
    all_parts_ended();
    run();
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(word(0x54), 16);
    EXPECT_EQ(word(0x7C), 640);
    EXPECT_EQ(word(0x7E), -64);
    EXPECT_EQ(record_byte(boss, 0x02), 0xA0) << "follows the second scroll pair";
    EXPECT_EQ(record_byte(boss + 0x500, 0x16), 0);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{78});

    put_record_word(boss, 0x54, 20);
    run();
    EXPECT_EQ(state(), 7);
    // The height is compared as a signed number: -3 is stored as 65533, which an unsigned
    // comparison would take for far above 16.
    put_record_word(boss, 0x54, uint16_t(-3));
    put_record_word(boss, 0x7C, uint16_t(-500));
    run();
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(word(0x54), 16);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(word(0x7E), 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{}) << "the second touch does not bounce";
}

TEST_F(boss_0222aa_test, the_defeat_ends_left_of_72_less_the_left_margin)
{
    struct row {
        uint16_t left;
        int16_t x;
        bool freed;
    };
    // With a counted margin of 112 the limit is 72 - 112 = -40, so 71 and -40 stay and only -41 is
    // freed. Where margins do not count the limit stays 72 and all three are freed.
    for (row r : {row{0, 72, false}, {0, 71, true}, {112, 71, !margins_count}, {112, -40, !margins_count},
                  {112, -41, true}}) {
        SCOPED_TRACE("margin " + std::to_string(r.left) + " x " + std::to_string(r.x));
        start();
        // The second margin must play no part. Subtracted by mistake, 55 would give a limit of 17
        // and keep the boss at 71 in the second row.
        set_margins(r.left, 55);
        put_boss(r.x, 16, 8, 8);
        put_record_byte(boss, 0x03, 0x10);
        run();
        EXPECT_EQ(record_byte(boss, 0x02), r.freed ? 0 : 0x80);
        EXPECT_EQ(record_byte(boss, 0x03), r.freed ? 0 : 0x10);
        EXPECT_EQ(read_work_byte(game_phase_step), r.freed ? 1 : 0);
    }
}

// The boss of type routine 0x0221C2 on its command in the object loop: the
// kill mark hands it to mode 8, which plays to the freed record.
TEST_F(boss_0222aa_test, the_kill_mark_plays_the_defeat_to_the_freed_record_with_two_flow_steps)
{
    constexpr int8_t boss_type = 0x36;
    constexpr uint16_t boss_program = 7;
    put_type_with_command(program, boss_type, 0x0221C2, boss_program, 0x0222AA);
    put_state_table(program, 0x0221D6, {{0, 0x0221DE}, {1, 0x022266}, {-1, 0x02227A}, {-2, code_bytes}});
    // Parts open to the riders' shots, spared the kill of their own defeat.
    const part_item item = {0x0000, 0x4020, 0x0010, 0x20, 0x00};
    // One item for each of the eleven records the boss is created with below.
    put_part_list(program, 0x022206,
                  {item, item, item, item, item, item, item, item, item, item, item}, {100, 200, 300, 400});
    put_object_script(program, 0x022C4C, {{0x80, 0, 0, 0, 0, 0, 0}});
    start();
    // x 60 is already left of 72 and the drift after a hit of 0x80 goes further left, so the last
    // state need not wait for the boss to leave.
    put_type_object(boss, boss_type, 11, boss_program, 60, 40);
    // In the target search with a long delay, standing on a floor.
    put_record_byte(boss, 0x2A, 1);
    put_record_byte(boss, 0x32, 200);
    put_floor(0x180800, 40, 0x10);
    // The set-up must run before the kill mark is written: it leaves 1 in byte 0x31 and would
    // overwrite the 255.
    frames(2);
    EXPECT_EQ(record_byte(boss, 0x31), 1) << "the type's set-up ran";
    EXPECT_EQ(mode(), 1);

    put_record_byte(boss, 0x31, 255);
    put_record_byte(boss, 0x6F, 0x80);
    frames(1);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    EXPECT_EQ(mode(), 8);
    EXPECT_EQ(state(), 1) << "the leap began in the same frame";
    EXPECT_EQ(record_byte(boss, 0x2B), 0);
    frames_until([&] { return state() == 2; }, 40);
    frames_until([&] { return state() == 3; }, 60);
    EXPECT_EQ(word(0x54), 40) << "landed on the floor";
    EXPECT_EQ(frames_until([&] { return state() == 4; }, 200), 133u);
    // Record 6 (0x300 / 0x80), the part whose animation states 4 and 5 wait for.
    animation_ends(boss + 0x300);
    EXPECT_EQ(state(), 5);
    animation_ends(boss + 0x300);
    EXPECT_EQ(state(), 6);
    frames_until([&] { return state() == 7; }, 60);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    // Freeing clears the record, so state 8 may no longer be readable after the frame in which it
    // frees; either sign ends the wait.
    frames_until([&] { return state() == 8 || record_byte(boss, 0x02) == 0; }, 100);
    frames(2);
    EXPECT_EQ(record_byte(boss, 0x02), 0) << "freed";
    EXPECT_EQ(read_work_byte(game_phase_step), 2);
    // The kill mark gave the first flow step and the freeing the second. More frames must not add
    // a third.
    frames(5);
    EXPECT_EQ(read_work_byte(game_phase_step), 2) << "one flow step";
}

} // namespace
