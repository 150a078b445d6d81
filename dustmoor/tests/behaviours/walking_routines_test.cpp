// The behaviour tables' shared walking routines: the speeds along an angle,
// the target countdown and choice with their level jumps, the step ahead
// and the landing of a falling object.
#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/tests/behaviours/walk_test_support.h"

namespace {

using namespace walk_tests;

// The checks share one start: the mover at x 200 in mode 26, state 1 and facing 0, with player 0
// live on its left at x 100, so that a turn toward the player shows as facing 1. put sets the
// mover up again for the next case of a loop but leaves the player alone, so what a case writes to
// the player's record lasts into the following ones.
struct walking_routine_test : walk_test {
    void SetUp() override
    {
        walk_test::SetUp();
        put(walkers_01cb3c[1], 1, 0);
        put_player(0, 100, 300);
    }
};

// A facing other than 0 mirrors the angle to 256 less itself, kept as a byte: 64 becomes 192, 200
// becomes 56 and 0 stays 0. Facings 2 and 0xFF show that the whole byte is tested for zero, not
// just bit 0.
TEST_F(walking_routine_test, the_speeds_follow_the_angle_mirrored_by_any_facing)
{
    struct speed_case {
        void (*set_speed)(uint32_t);
        uint8_t own_angle, facing, angle, pose;
    };
    // The routines for 32 and 96 take no notice of the angle at +0x26: with 64 stored there,
    // facing 0 still gives 32.
    const speed_case cases[] = {
        {set_speed_at_own_angle, 64, 1, 192, 7},         {set_speed_at_own_angle, 64, 0, 64, 7},
        {set_speed_at_own_angle, 0, 2, 0, 7},            {set_speed_at_own_angle, 200, 0xFF, 56, 7},
        {set_speed_at_angle_32_by_facing, 64, 0, 32, 7}, {set_speed_at_angle_32_by_facing, 64, 2, 224, 7},
        {set_speed_at_angle_96_by_facing, 0, 0, 96, 7},  {set_speed_at_angle_96_by_facing, 0, 1, 160, 7},
        {set_speed_at_own_angle_pose_3, 40, 1, 216, 3},  {set_slope_walk_32_pose_3, 0, 1, 224, 3},
        {set_slope_walk_96_pose_3, 0, 0, 96, 3},
    };
    for (const speed_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own_angle) + " facing " + std::to_string(c.facing));
        put_record_byte(mover, 0x26, c.own_angle);
        put_record_byte(mover, 0x2B, c.facing);
        // 7 and 0xFF are values to be found again: a routine without a pose leaves both, while the
        // pose 3 routines write +0x13 and clear +0x16.
        put_record_byte(mover, 0x13, 7);
        put_record_byte(mover, 0x16, 0xFF);
        put_record_word(mover, 0x76, 0x180);
        c.set_speed(mover);
        expect_velocity(c.angle, 0x180);
        EXPECT_EQ(record_byte(mover, 0x13), c.pose);
        EXPECT_EQ(record_byte(mover, 0x16), c.pose == 3 ? 0 : 0xFF);
    }
}

// The countdown is the number masked with 0x30, plus 16. 0xFFCF has all bits but those two set and
// still gives 16; 0x0020 gives 32 + 16 = 48.
TEST_F(walking_routine_test, the_random_countdown_takes_bits_4_and_5_of_the_number)
{
    for (auto [number, countdown] : {std::pair{0x0000, 16}, {0xFFCF, 16}, {0x0010, 32}, {0x0020, 48}, {0x0030, 64}}) {
        forget_motion_terrain();
        script_randoms({uint16_t(number)});
        *cell(cell_result) = 0x12345678;
        set_random_countdown_16_to_64(mover);
        EXPECT_EQ(record_byte(mover, 0x72), countdown) << number;
        EXPECT_EQ(motion_terrain.random_registers, std::vector<uint32_t>{0x12345678}) << "the result cell as it stands";
    }
}

// ---- The target choices ----

// The three routines that count the target countdown, and what each does
// when it acts on a picked target on the same level: faces it and restarts.
struct target_routine {
    const char* name;
    // The result word carries the level marks; with 0 in it neither choice can take a level jump.
    void (*run)(uint32_t record, uint16_t result_word);
};
// retarget_on_countdown takes no result word, so a lambda that drops it gives all three the same
// signature. It captures nothing, which is what lets it become a plain function pointer.
const target_routine target_routines[] = {
    {"choose_target_or_mode", choose_target_or_mode},
    {"choose_target_and_level_jump", choose_target_and_level_jump},
    {"retarget_on_countdown", [](uint32_t record, uint16_t) { retarget_on_countdown(record); }},
};

// A countdown of 0 is treated as run out, the same as 1, and does not wrap round to 255.
TEST_F(walking_routine_test, the_countdown_acts_at_0_and_1_and_only_counts_from_2)
{
    for (const target_routine& r : target_routines) {
        for (uint8_t countdown : {0, 1, 2}) {
            SCOPED_TRACE(std::string(r.name) + " countdown " + std::to_string(countdown));
            // State 5 is neither the 0 of a restart nor the usual 1, so a restart and an untouched
            // walk can be told apart.
            put(walkers_01cb3c[1], 5, 0);
            put_record_byte(mover, 0x72, countdown);
            // The first number picks the player and the second reloads the countdown, 0x10 + 16 =
            // 32; from a countdown of 2 the second is not drawn. The mover's x of 200 is 8 mod 32,
            // so no number for a random jump comes before these.
            script_randoms({0x00, 0x10});
            r.run(mover, 0);
            if (countdown == 2) {
                EXPECT_EQ(record_byte(mover, 0x72), 1);
                EXPECT_EQ(facing(), 0);
                EXPECT_EQ(state(), 5) << "on the screen the inward turn leaves the walk alone";
                EXPECT_EQ(motion_terrain.random_registers.size(), 1u) << "the player is drawn every time";
            } else {
                EXPECT_EQ(record_byte(mover, 0x72), 32);
                EXPECT_EQ(facing(), 1) << "toward the player on the left";
                EXPECT_EQ(state(), 0);
                EXPECT_EQ(mode(), walkers_01cb3c[1].mode);
            }
        }
    }
}

// Without a live player the countdown stays at 1, where a live target would have had it reloaded.
// The two choices still turn the mover inward, to state 0 and facing 0 at the left edge, while
// retarget_on_countdown leaves state 5 and facing 1 as they were.
TEST_F(walking_routine_test, with_no_live_player_the_choices_turn_inward_at_the_edge_and_the_retarget_waits)
{
    for (const target_routine& r : target_routines) {
        SCOPED_TRACE(r.name);
        put(walkers_01cb3c[1], 5, 1);
        put_record_word(mover, 0x50, 100); // just outside the picture on the left
        put_record_byte(mover, 0x72, 1);
        put_record_byte(player_heads[0], 0x02, 0);
        r.run(mover, 0);
        EXPECT_EQ(record_byte(mover, 0x72), 1) << "the countdown is not looked at";
        bool retarget = std::string(r.name) == "retarget_on_countdown";
        EXPECT_EQ(state(), retarget ? 5 : 0);
        EXPECT_EQ(facing(), retarget ? 1 : 0) << "the inward turn faces the picture";
    }
}

// The number drawn settles the direction before the marks are looked at: 0 to 31 asks for mode 9
// and needs mark_level_below, 32 to 63 asks for mode 23 and needs mark_level_above, and from 64 on
// there is no jump. So 31 with just the upper mark gives no jump at all, not mode 23.
TEST_F(walking_routine_test, the_random_jump_at_x_mod_32_of_30_and_31_by_the_draw_and_the_marks)
{
    struct jump_case {
        int16_t x;
        uint8_t r;
        uint16_t marks;
        uint8_t mode; // 0: no jump, the target choice goes on
    };
    // 94 is 2 * 32 + 30, and -2 is stored as 0xFFFE, whose low five bits are 30, so both positions
    // reach the jump.
    const jump_case cases[] = {
        {29, 0, 0x600, 0},           {30, 31, mark_level_below, 9}, {31, 31, mark_level_above, 0},
        {94, 32, mark_level_above, 23}, {62, 63, 0x600, 23},       {63, 64, 0x600, 0},
        {30, 32, mark_level_below, 0}, {30, 0, 0, 0},              {-2, 10, mark_level_below, 9},
    };
    for (const jump_case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " r " + std::to_string(c.r) + " marks " + std::to_string(c.marks));
        put(walkers_01cb3c[1], 5, 0);
        put_record_word(mover, 0x50, uint16_t(c.x));
        put_record_byte(mover, 0x72, 5);
        put_player(0, int16_t(c.x - 50), 300);
        // At 29 no jump number is drawn and the script holds just the player's pick; in the other
        // cases the jump number comes first. For -2 the C++ remainder is -2, which rightly takes
        // the second branch.
        if (c.x % 32 == 29)
            script_randoms({0x00});
        else
            script_randoms({c.r, 0x00});
        choose_target_or_mode(mover, c.marks);
        if (c.mode != 0) {
            EXPECT_EQ(mode(), c.mode);
            EXPECT_EQ(state(), 0);
            EXPECT_EQ(record_byte(mover, 0x72), 5) << "no target choice after the jump";
            EXPECT_EQ(motion_terrain.random_registers.size(), 1u);
        } else {
            EXPECT_EQ(mode(), walkers_01cb3c[1].mode);
            EXPECT_EQ(record_byte(mover, 0x72), 4) << "the target choice counts";
        }
    }
}

TEST_F(walking_routine_test, the_level_jump_toward_the_target_needs_the_matching_mark)
{
    struct level_case {
        uint8_t ours, theirs;
        uint16_t marks;
        uint8_t or_mode, and_mode; // 0: faces the target instead
    };
    // A lower target leads both choices to mode 9, but a higher one leads choose_target_or_mode to
    // 23 and choose_target_and_level_jump to 8. The distance does not matter: 1 against 3 ends
    // like 1 against 2.
    const level_case cases[] = {
        {2, 1, mark_level_below, 9, 9},  {2, 1, mark_level_above, 0, 0}, {1, 2, mark_level_above, 23, 8},
        {1, 2, mark_level_below, 0, 0},  {1, 3, 0x600, 23, 8},         {3, 0, 0x600, 9, 9},
        {2, 2, 0x600, 0, 0},
    };
    for (const level_case& c : cases) {
        for (bool or_mode : {true, false}) {
            SCOPED_TRACE(std::to_string(c.ours) + " against " + std::to_string(c.theirs) + " marks " +
                         std::to_string(c.marks) + (or_mode ? " or mode" : " and level jump"));
            put(walkers_01cb3c[1], 5, 0);
            put_record_byte(mover, 0x72, 1);
            // The level sits in bits 4 and 5 of +0x03, and the bits around it are filled to show
            // that they are masked off. Level 1 is stored here as 0xD0 and the player's level 2 as
            // 0x2F, so comparing whole bytes would take the target to be lower.
            put_record_byte(mover, 0x03, uint8_t(0xC0 | c.ours << 4));
            put_record_byte(player_heads[0], 0x03, uint8_t(0x0F | c.theirs << 4));
            script_randoms({0x00, 0x20});
            (or_mode ? choose_target_or_mode : choose_target_and_level_jump)(mover, c.marks);
            uint8_t jump = or_mode ? c.or_mode : c.and_mode;
            EXPECT_EQ(record_byte(mover, 0x72), 48) << "the countdown is reloaded first";
            if (jump != 0) {
                EXPECT_EQ(mode(), jump);
                EXPECT_TRUE(stopped());
                EXPECT_EQ(facing(), 0);
            } else {
                EXPECT_EQ(mode(), walkers_01cb3c[1].mode);
                EXPECT_EQ(facing(), 1);
            }
            EXPECT_EQ(state(), 0);
        }
    }
}

// A scroll direction of 0x80 or a stay countdown of 0 is enough to block the choice. Levels 1 and
// 3 with both marks would otherwise give a level jump, so the kept mode shows the block. The
// countdown is still reloaded, to 0x30 + 16 = 64.
TEST_F(walking_routine_test, a_blocked_choice_has_no_target_no_level_jump_and_faces_without_one)
{
    struct blocked_case {
        const char* name;
        uint8_t scroll;
        uint16_t stay;
        int16_t x;
        uint8_t facing, leaving;
    };
    // Once the stay has run out the object turns to the nearer side: x 300 gives facing 0, to the
    // right, and x 200 gives 1, to the left. +0x73 of mover_part_1 is then 1, while scrolling back
    // leaves it 0.
    const blocked_case cases[] = {{"scrolling back", 0x80, 100, 300, 1, 0},
                                  {"stay run out, right half", 0, 0, 300, 0, 1},
                                  {"stay run out, left half", 0, 0, 200, 1, 1}};
    for (const blocked_case& c : cases) {
        for (const target_routine& r : target_routines) {
            SCOPED_TRACE(std::string(c.name) + " " + r.name);
            // Facing 7 is not among the expected results, so the check on the facing fails if none
            // is written.
            put(walkers_01cb3c[1], 5, 7);
            write_work_byte(scroll_direction_104302, c.scroll);
            put_record_word(mover_part_1, 0x74, c.stay);
            put_record_word(mover, 0x50, uint16_t(c.x));
            put_record_byte(mover, 0x72, 1);
            put_record_byte(mover, 0x03, 0x10);
            put_record_byte(player_heads[0], 0x03, 0x30); // a live player on another level
            register_file.cell[8] = 0;                    // the board's target register: nothing in it
            script_randoms({0x30});
            r.run(mover, 0x600);
            EXPECT_EQ(mode(), walkers_01cb3c[1].mode) << "no level jump";
            EXPECT_EQ(record_byte(mover, 0x72), 64);
            EXPECT_EQ(motion_terrain.random_registers.size(), 1u) << "only the countdown is drawn";
            EXPECT_EQ(facing(), c.facing);
            EXPECT_EQ(state(), 0);
            EXPECT_EQ(record_byte(mover_part_1, 0x73), c.leaving);
        }
        write_work_byte(scroll_direction_104302, 0);
    }
}

// ---- Steps ahead and landing ----

TEST_F(walking_routine_test, a_step_ahead_is_jumped_low_and_high_gives_a_level_jump_a_turn_or_a_fall)
{
    struct step_case {
        const char* name;
        scripted_ground above, under;
        uint8_t mode;
        bool turned;
    };
    // The ground at the upper point comes first: result 3 there makes the step high, anything else
    // low. For a high step the ground under the object decides. No floor or result 5 gives mode 7
    // whatever the marks; otherwise mark_level_above gives 8, and wins when both are set,
    // mark_level_below gives 9, and no mark turns the object about into mode 1.
    const step_case cases[] = {
        {"low: nothing above", no_ground(), ground(0), 5, false},
        {"low: another result above", ground(6), ground(0), 5, false},
        {"high: mark 0x200", ground(3), ground(0, 0, mark_level_above), 8, false},
        {"high: mark 0x400", ground(3), ground(0, 0, mark_level_below), 9, false},
        {"high: both marks", ground(3), ground(2, 0, 0x600), 8, false},
        {"high: neither", ground(3), ground(4), 1, true},
        {"high: no floor", ground(3), no_ground(), 7, false},
        {"high: no floor with a mark", ground(3), {false, 0x600, 0, std::nullopt}, 7, false},
        {"high: result 5 with a mark", ground(3), ground(5, 0, 0x600), 7, false},
    };
    for (const step_case& c : cases) {
        for (uint8_t f : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + " facing " + std::to_string(f));
            put(walkers_01cb3c[1], 1, f);
            script_ground(ax, int16_t(ay + 72), c.above);
            script_ground(gx, gy, c.under);
            handle_step_ahead(mover, walk_probe);
            EXPECT_EQ(mode(), c.mode);
            EXPECT_EQ(state(), 0);
            EXPECT_TRUE(stopped());
            // A turn flips bit 0 alone, so facing 2 becomes 3 and not 0.
            EXPECT_EQ(facing(), c.turned ? f ^ 1 : f);
        }
    }
}

TEST_F(walking_routine_test, a_step_going_on_above_turns_about_and_anything_else_gives_mode_4)
{
    // The last case carries result 3 in its word but finds no ground. The turn needs both, so it
    // ends in mode 4 like the empty ones.
    for (auto [above, mode_after, turned] :
         {std::tuple{ground(3), 1, true}, {ground(6), 4, false}, {no_ground(), 4, false},
          {scripted_ground{false, 3, 0, std::nullopt}, 4, false}}) {
        for (uint8_t f : {0, 1, 2}) {
            put(walkers_01cb3c[1], 1, f);
            script_ground(ax, int16_t(ay + 72), above);
            turn_at_step_ahead(mover, ax, ay);
            EXPECT_EQ(mode(), mode_after);
            EXPECT_TRUE(stopped());
            EXPECT_EQ(facing(), turned ? f ^ 1 : f) << int(f);
        }
    }
}

// A landing adds the floor's height to y, so -4 gives 96 and 2 gives 102, then stops the object
// and moves state 1 on to 2. Without one the routine leaves y, the x speed and the state alone and
// just limits the fall.
TEST_F(walking_routine_test, a_landing_caps_the_fall_and_stands_on_any_floor_but_result_5)
{
    struct land_case {
        scripted_ground floor;
        bool lands;
    };
    for (const land_case& c : {land_case{ground(0, -4), true}, {ground(20, 2), true}, {ground(5, 2), false},
                               {no_ground(), false}}) {
        put(walkers_01cb3c[1], 1, 0);
        // -2000 falls faster than the limit of 0xF900, which is -1792. Capping also clears the low
        // word at +0x7E, so the speed is exactly the limit.
        put_record_word(mover, 0x7C, uint16_t(-2000));
        put_record_word(mover, 0x7E, 0xFFC0);
        script_ground(gx, gy, c.floor);
        land_and_next_state(mover, gx, gy);
        if (c.lands) {
            EXPECT_EQ(y(), 100 + c.floor.height);
            EXPECT_TRUE(stopped());
            EXPECT_EQ(state(), 2);
        } else {
            EXPECT_EQ(y(), 100);
            EXPECT_EQ(record_word(mover, 0x7C), 0xF900) << "capped";
            EXPECT_EQ(record_word(mover, 0x7E), 0);
            EXPECT_EQ(record_word(mover, 0x78), 0x123);
            EXPECT_EQ(state(), 1);
        }
    }
}

} // namespace
