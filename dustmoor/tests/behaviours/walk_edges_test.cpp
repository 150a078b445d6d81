// The walkers' set-ups (the picture's sides, the start's target countdown,
// the speeds and poses, the moving floor), their player touches and the
// random level jump of walk_behaviour_01cd82, through the tables' entries.
#include "dustmoor/tests/behaviours/walk_test_support.h"

namespace {

using namespace walk_tests;

// ---- The set-up at the picture's sides ----

// What the set-up leaves: 'L' facing left, 'R' facing right, 'c' the target
// countdown 1 (facing kept), 'k' both kept.
struct edge_row {
    // The mover's x for margins of 0. The test shifts it before use, so a new row goes in with the
    // unshifted value.
    int16_t x;
    // What is expected of the walkers of table 0x01CB3C; the next field holds the same for table
    // 0x01E9FA. The two differ only from 88 to 111, where the second table turns left up to 96
    // instead of 87.
    char table_01cb3c;
    char table_01e9fa;
};
// The rows stand in pairs at the bounds, the last x of one band and the first of the next. For
// table 0x01CB3C that makes left up to 87, countdown 88 to 111, both kept 112 to 399, countdown
// 400 to 447 and right from 448.
const edge_row edge_rows[] = {
    {-1, 'L', 'L'},  {87, 'L', 'L'},  {88, 'c', 'L'},  {96, 'c', 'L'},  {97, 'c', 'c'},  {111, 'c', 'c'},
    {112, 'k', 'k'}, {399, 'k', 'k'}, {400, 'c', 'c'}, {447, 'c', 'c'}, {448, 'R', 'R'},
};

// Runs one set-up frame (state 0) per facing and checks both results together. A stay of 0 writes
// 1, which is used up by the count at the entry, so the set-up already finds none left.
void expect_edge(walk_test& t, const walker& w, int16_t x, char expected, uint16_t stay = 100)
{
    // Both facings are needed: a walker that already faces left cannot show whether 'L' turned it
    // or just kept it.
    for (uint8_t before : {0, 1}) {
        SCOPED_TRACE(std::string(w.name) + " x " + std::to_string(x) + " facing " + std::to_string(before));
        t.put(w, 0, before);
        put_record_word(mover_part_1, 0x74, uint16_t(stay + 1)); // the entry counts it down first
        put_record_word(mover, 0x50, uint16_t(x));
        // Floor with result 0 lets the frame end in state 1; without floor the set-up would leave
        // for a falling mode and the checks below would fail.
        script_ground(gx, gy, ground(0));
        t.frame(w);
        EXPECT_EQ(t.state(), 1) << "the set-up goes on to its ground probe";
        EXPECT_EQ(t.facing(), expected == 'L' ? 1 : expected == 'R' ? 0 : before);
        // 9 is the countdown left untouched. It is expected for 'L' and 'R' too, so a set-up that
        // turns the walker must not also shorten its countdown.
        EXPECT_EQ(record_byte(mover, 0x72), expected == 'c' ? 1 : 9);
    }
}

// The walkers with the set-up: all but the two starts and the moving floor.
std::vector<walker> edge_walkers(const std::vector<walker>& table)
{
    std::vector<walker> walkers;
    // rfind from position 0 can match only at the beginning of the name, so this is a prefix test.
    // A walker newly added to a table is picked up here unless its name begins with "start".
    for (const walker& w : table)
        if (std::string(w.name).rfind("start", 0) != 0 && std::string(w.name) != "walk_behaviour_01e0d8")
            walkers.push_back(w);
    return walkers;
}

TEST_F(walk_test, the_set_up_turns_or_hurries_the_target_at_the_pictures_sides)
{
    for (uint16_t margin : {uint16_t(0), uint16_t(55)}) {
#if DUSTMOOR_ARCADE
        if (margin != 0)
            continue;
#endif
        set_margins(margin, margin);
        // With a margin of 55 the bound between 87 and 88 is tried at 32 and 33, and the one
        // between 447 and 448 at 502 and 503. The split at 256 only has to lie between the left
        // rows, up to 112, and the right rows, from 399.
        for (const edge_row& row : edge_rows) {
            // The left bounds move left by the left margin, the right ones
            // right by the right margin; a negative x stays negative.
            int16_t x = row.x < 0 ? row.x : row.x < 256 ? int16_t(row.x - margin) : int16_t(row.x + margin);
            for (const walker& w : edge_walkers(walkers_01cb3c))
                expect_edge(*this, w, x, row.table_01cb3c);
            for (const walker& w : edge_walkers(walkers_01e9fa))
                expect_edge(*this, w, x, row.table_01e9fa);
        }
    }
}

TEST_F(walk_test, without_a_stay_the_set_up_keeps_facing_and_countdown_and_scrolling_back_faces_left)
{
    for (const auto* table : {&walkers_01cb3c, &walkers_01e9fa}) {
        for (const walker& w : edge_walkers(*table)) {
            // One x from each band that would otherwise turn the walker or set its countdown: -1
            // and 60 left, 100 and 420 countdown, 460 right. With the stay used up, none of them
            // may have an effect.
            for (int16_t x : {-1, 60, 100, 420, 460})
                expect_edge(*this, w, x, 'k', 0);
            // At 200 the set-up would otherwise keep the facing and at 460 turn right, so 'L' at
            // both shows that the scroll direction outranks the position. The default stay of 100
            // applies here.
            write_work_byte(scroll_direction_104302, 0xFF);
            for (int16_t x : {200, 460})
                expect_edge(*this, w, x, 'L');
            // Back to 0 before the next walker, whose first loop expects the facing to be kept.
            write_work_byte(scroll_direction_104302, 0);
        }
    }
}

// ---- Set-ups ----

TEST_F(walk_test, the_starts_stand_in_pose_2_with_a_target_countdown_of_8_to_23)
{
    for (const walker& w : {walkers_01cb3c[0], walkers_01e9fa[0]}) {
        // The expected values fit 8 plus bits 4 to 7 of the second number: 0x00F0 gives 8 + 15 =
        // 23 and 0xFF7F gives 8 + 7 = 15. The high byte and the lowest four bits have no
        // influence.
        for (auto [number, countdown] : {std::pair{0x0000, 8}, {0x00F0, 23}, {0xFF7F, 15}}) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(number));
            put(w, 0, 0);
            // A marker that differs from 0, so that the 0 checked after the frame proves the pose
            // was started afresh.
            put_record_byte(mover, 0x16, 0xFF);
            *cell(cell_result) = 0x00ABCDEF;
            script_randoms({0x0030, uint16_t(number)});
            frame(w);
            EXPECT_EQ(state(), 1);
            EXPECT_EQ(record_byte(mover, 0x13), 2);
            EXPECT_EQ(record_byte(mover, 0x16), 0);
            EXPECT_EQ(record_byte(mover, 0x72), countdown) << "the first countdown is replaced";
            // The first draw, 0x0030, replaces only the low word of the cell. The second draw
            // therefore sees 0x00AB0030, with the upper half of 0x00ABCDEF still in place.
            EXPECT_EQ(motion_terrain.random_registers, (std::vector<uint32_t>{0x00ABCDEF, 0x00AB0030}))
                << "both draws take the result cell as it stands";
            EXPECT_EQ(record_word(mover, 0x78), 0x123) << "a start does not move";
        }
    }
    // Table 0x01BDD8's start: pose 2, no countdown, no probe.
    put(walkers_01bdd8[0], 0, 0);
    frame(walkers_01bdd8[0]);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(mover, 0x13), 2);
    EXPECT_EQ(record_byte(mover, 0x72), 9);
}

TEST_F(walk_test, the_walkers_set_up_their_pose_and_speed_on_the_floor_and_fall_without_one)
{
    struct set_up_case {
        const char* name;
        uint8_t pose;         // the pose it walks in
        uint8_t right, left;  // its angle facing right and left (own angle 40)
        const char* no_floor; // the mode without floor or on result 5 ("6" or "7")
        bool floor_5_stands;  // result 5 counts as floor
    };
    // The left angle is 256 minus the right one: 40 gives 216, 32 gives 224 and 96 gives 160. The
    // level walks keep the angle 40 they are given, while the slope walks replace it with 32 or
    // 96.
    const set_up_case cases[] = {
        {"walk_behaviour_01bf10", 3, 40, 216, "6", true},
        {"slope_walk_behaviour_01bfc8", 3, 32, 224, "6", false},
        {"slope_walk_behaviour_01c084", 3, 96, 160, "6", false},
        {"walk_behaviour_01cd82", 3, 40, 216, "7", false},
        {"walk_behaviour_01cff2", 4, 40, 216, "7", false},
        {"slope_walk_behaviour_01d21c", 3, 32, 224, "7", false},
        {"slope_walk_behaviour_01d366", 3, 96, 160, "7", false},
        {"walk_behaviour_01ecee", 3, 40, 216, "7", false},
        {"walk_step_up_behaviour_01ee92", 4, 40, 216, "7", false},
        {"slope_walk_behaviour_01f070", 3, 32, 224, "7", false},
        {"slope_walk_behaviour_01f1b2", 3, 96, 160, "7", false},
    };
    for (const set_up_case& c : cases) {
        const walker& w = walker_named(c.name);
        // Pose 9 is none of the walking poses, so it forces a change; starting from the walker's
        // own pose shows whether the set-up leaves a running pose alone.
        for (uint8_t pose_before : {uint8_t(9), c.pose}) {
            for (uint8_t f : {0, 1}) {
                SCOPED_TRACE(std::string(c.name) + " pose " + std::to_string(pose_before) + " facing " +
                             std::to_string(f));
                put(w, 0, f, 40);
                put_record_byte(mover, 0x13, pose_before);
                put_record_byte(mover, 0x16, 0xFF);
                script_ground(gx, gy, ground(0, -2));
                frame(w);
                EXPECT_EQ(state(), 1);
                // The height 100 plus the floor's step of -2: the set-up already puts the walker
                // on the floor.
                EXPECT_EQ(y(), 98);
                EXPECT_EQ(record_byte(mover, 0x13), c.pose);
                // The pose starts afresh only when it changes, except for the
                // first table's walkers, which always start it.
                bool restarted = pose_before != c.pose || w.entry.table == behaviour_01bdd8.table;
                EXPECT_EQ(record_byte(mover, 0x16), restarted ? 0 : 0xFF);
                expect_velocity(f ? c.left : c.right, 0x180);
            }
        }
        for (scripted_ground floor : {no_ground(), ground(5)}) {
            put(w, 0, 0, 40);
            script_ground(gx, gy, floor);
            frame(w);
            // The contact test keeps the exemption to result 5. Without any floor even
            // walk_behaviour_01bf10 has to reach its falling mode.
            if (floor.contact && c.floor_5_stands) {
                EXPECT_EQ(state(), 1) << c.name;
                continue;
            }
            expect_outcome(*this, c.no_floor, w.mode, 0);
        }
    }
}

TEST_F(walk_test, the_moving_floor_walk_sets_up_against_its_carriers_speed)
{
    const walker& w = walkers_01cb3c[5];
    struct carrier_case {
        const char* name;
        bool carrier;
        uint16_t carrier_speed;
        int16_t speed;
    };
    // The expected speed is the carrier's minus 0x180: 0x280 leaves 0x100, an equal speed leaves
    // 0, and a carrier speed counted as 0 leaves -0x180.
    for (const carrier_case& c : {carrier_case{"a carrier of the same speed", true, 0x180, 0},
                                  {"a faster carrier", true, 0x280, 0x100},
                                  {"no solid object: the carrier's speed counts as 0", false, 0, -0x180}}) {
        SCOPED_TRACE(c.name);
        put(w, 0, 1, 0xC0);
        put_record_byte(mover, 0x03, 0x01);
        if (c.carrier) {
            put_floor_object(0, 2);
            put_record_word(carrier_slot, 0x76, c.carrier_speed);
        } else {
            script_ground(gx, gy, ground(0, 2));
        }
        frame(w);
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(y(), 102);
        EXPECT_EQ(record_byte(mover, 0x13), 3);
        // 0x01 before the frame and 0x31 after it: the set-up adds the bits 0x30 and must leave
        // the others as they were.
        EXPECT_EQ(record_byte(mover, 0x03), 0x31);
        for (uint32_t r : {mover, mover_part_1, mover_part_2}) {
            EXPECT_EQ(record_byte(r, 0x06), 32);
            EXPECT_EQ(record_byte(r, 0x26), 64);
        }
        // 192 is the 0xC0 given to put, so the walker's own angle stays and only the speed is
        // worked out anew.
        expect_velocity(192, c.speed);
        EXPECT_EQ(facing(), 1) << "the facing is not looked at";
    }
    put(w, 0, 0);
    script_ground(gx, gy, ground(5));
    frame(w);
    expect_outcome(*this, "7", w.mode, 0);
}

// ---- Player touches ----

TEST_F(walk_test, a_touched_player_sends_table_01cb3c_walkers_into_mode_10_or_24_by_its_stance)
{
    // Each walker's touch comes after its ground probe but for the two
    // walks that touch on the look ahead; walk_behaviour_01e0d8 never touches.
    struct touch_case {
        const char* name;
        bool touches;
    };
    const touch_case cases[] = {{"start_behaviour_01cbd8", true},      {"walk_behaviour_01cd82", true},
                                {"walk_behaviour_01cff2", true},       {"slope_walk_behaviour_01d21c", true},
                                {"slope_walk_behaviour_01d366", true}, {"walk_behaviour_01e0d8", false}};
    for (const touch_case& c : cases) {
        const walker& w = walker_named(c.name);
        // The two stances are complements: 0x01 has only bit 0 set and 0xFE all the others. Bit 0
        // alone thus picks mode 10 over mode 24.
        for (uint8_t stance : {0x01, 0xFE}) {
            SCOPED_TRACE(std::string(c.name) + " stance " + std::to_string(stance));
            put(w, 1, 0);
            put_player(2, 165, 120, stance); // dx 35, dy -20: within reach, on the left
            script_ground(ax, ay, ground(0));
            script_ground(gx, gy, ground(6)); // 6: the walk would go on
            frame(w);
            if (!c.touches) {
                expect_outcome(*this, "k", w.mode, 0);
                continue;
            }
            expect_outcome(*this, stance & 1 ? "10" : "24", w.mode, 1);
        }
    }
}

TEST_F(walk_test, no_player_is_touched_without_a_stay_or_in_stage_0_before_1536)
{
    const walker& w = walkers_01cb3c[1];
    struct no_touch_case {
        const char* name;
        uint16_t stay;
        uint8_t stage, round_flag;
        uint16_t scroll;
        bool touches;
    };
    const no_touch_case cases[] = {
        {"stay run out", 0, 1, 0, 0, false},         {"stage 0 at 1535", 100, 0, 0, 1535, false},
        {"stage 0 at 1536", 100, 0, 0, 1536, true}, {"stage 0 in a later round", 100, 0, 1, 0, true},
        {"stage 1", 100, 1, 0, 0, true},
    };
    for (const no_touch_case& c : cases) {
        SCOPED_TRACE(c.name);
        put(w, 1, 0);
        // A stay of 0 is written as it is, so the count has already run out before the frame; the
        // others get one more to make up for the count at the entry.
        put_record_word(mover_part_1, 0x74, uint16_t(c.stay == 0 ? 0 : c.stay + 1));
        write_work_byte(stage_number, c.stage);
        write_work_byte(round_flag_10430b, c.round_flag);
        write_work_word(map_scroll_x, c.scroll);
        // The player stands right on the walker, so distance cannot be why a touch fails to come.
        // With dx 0 a touch turns the walker left.
        put_player(0, 200, 100);
        script_ground(ax, ay, ground(0));
        script_ground(gx, gy, ground(6));
        frame(w);
        expect_outcome(*this, c.touches ? "24" : "k", w.mode, c.touches ? 1 : 0); // turned toward the player
    }
}

TEST_F(walk_test, a_touched_player_keeps_a_table_01e9fa_walker_on_its_slope_or_turns_it_into_a_jump)
{
    struct touch_case {
        const char* name;
        bool on_look_ahead; // the slope walk at angle 32 touches on the look ahead only
        uint8_t code;       // the last probe's result
        scripted_ground beyond;
        uint8_t mode;
        uint8_t facing;     // after the touch turned it left toward the player
    };
    // The last probe's result and the floor beyond both count. Result 0 with floor 4 beyond stays
    // (mode 24) but with floor 5 jumps (mode 5); result 6 jumps even with floor 0 beyond. A jump
    // ends facing right, away from the player.
    const touch_case cases[] = {
        {"walk_behaviour_01ecee", false, 0, ground(4), 24, 1},
        {"walk_behaviour_01ecee", false, 0, ground(5), 5, 0},
        {"start_behaviour_01ea96", false, 6, ground(0), 5, 0},
        {"walk_step_up_behaviour_01ee92", false, 8, ground(20), 24, 1},
        {"slope_walk_behaviour_01f1b2", false, 7, ground(7), 5, 0},
        {"slope_walk_behaviour_01f070", true, 0, ground(0), 24, 1},
        {"slope_walk_behaviour_01f070", true, 2, no_ground(), 5, 0},
    };
    for (const touch_case& c : cases) {
        const walker& w = walker_named(c.name);
        SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(c.code));
        put(w, 1, 0);
        put_player(1, 180, 90); // dx 20: on the left
        // The player turns the object left first: the look ahead is the
        // mirrored one of this frame's dispatch (facing right), the slope
        // probe 24 further left of the ground point.
        script_ground(ax, ay, ground(c.on_look_ahead ? c.code : 0));
        script_ground(gx, gy, ground(c.on_look_ahead ? 0 : c.code));
        // y grows upward, so on result 2, which rises to the left, the floor beyond is looked for
        // 24 higher as well as 24 further left.
        int16_t beyond_y = c.code == 1 ? int16_t(gy - 24) : c.code == 2 ? int16_t(gy + 24) : gy;
        script_ground(int16_t(gx - 24), beyond_y, c.beyond);
        frame(w);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(state(), 0);
        EXPECT_TRUE(stopped());
        EXPECT_EQ(facing(), c.facing);
    }
}

TEST_F(walk_test, the_slope_walks_of_table_01e9fa_touch_on_their_own_probe_only)
{
    // Angle 32: on look-ahead contact, before the ground; angle 96: only on
    // ground contact, after it.
    for (const walker& w : {walkers_01e9fa[3], walkers_01e9fa[4]}) {
        bool look_ahead = w.address == 0x01F070;
        for (bool ahead_contact : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (ahead_contact ? " floor ahead" : " nothing ahead"));
            put(w, 1, 0);
            put_player(1, 180, 90);
            if (ahead_contact)
                script_ground(ax, ay, ground(0));
            script_ground(gx, gy, ground(6));
            frame(w);
            // There is floor under the walker in both passes, so the walk that touches after its
            // ground probe must touch each time, whatever lies ahead.
            bool touched = look_ahead ? ahead_contact : true;
            EXPECT_EQ(mode() == 24 || mode() == 5, touched);
        }
        put(w, 1, 0);
        put_player(1, 180, 90);
        script_ground(ax, ay, ground(0));
        frame(w); // no floor under it
        // The order shows here: the angle 32 walk touches before it looks for ground and jumps,
        // while the other finds no floor first and falls in mode 7 without touching.
        EXPECT_EQ(mode(), look_ahead ? 5 : 7) << w.name;
    }
}

// ---- The random level jump ----

TEST_F(walk_test, the_walk_jumps_levels_at_random_at_x_mod_32_of_30_and_31)
{
    const walker& w = walkers_01cb3c[1];
    struct jump_case {
        const char* name;
        int16_t x;
        uint8_t r;
        uint16_t marks;
        uint8_t stage, wave_flag;
        uint8_t mode; // 0: the target choice instead (countdown 9 counted to 8)
    };
    // 94 and 95 are 2 * 32 + 30 and + 31, while 96 leaves 0. A draw of 10 needs the mark for the
    // level below and 40 the one above; with the wave flag in stage 2, 10 goes with the mark above
    // instead.
    const jump_case cases[] = {
        {"94 down", 94, 10, mark_level_below, 0, 0, 9},
        {"95 up", 95, 40, mark_level_above, 1, 0, 8},
        {"96 does not qualify", 96, 10, mark_level_below, 1, 0, 0},
        {"the draw for the other mark", 94, 40, mark_level_below, 1, 0, 0},
        {"stage 2 without the wave flag", 94, 10, mark_level_below, 2, 0, 9},
        {"stage 2 with the wave flag: up", 94, 10, mark_level_above, 2, 1, 8},
        {"stage 2 with the wave flag: no jump down", 94, 10, mark_level_below, 2, 1, 0},
        {"r 64", 94, 64, 0x600, 1, 0, 0},
    };
    for (const jump_case& c : cases) {
        // Results 0, 11 and 12 are the ones on which this walk otherwise chooses its target, and
        // the jump has to come before that choice on each of them.
        for (uint8_t code : {0, 11, 12}) {
            SCOPED_TRACE(std::string(c.name) + " result " + std::to_string(code));
            put(w, 1, 0);
            // At height 300 against the walker's 100 the player is out of reach, so no touch can
            // change the mode first.
            put_player(0, 100, 300);
            put_record_word(mover, 0x50, uint16_t(c.x));
            write_work_byte(stage_number, c.stage);
            write_work_byte(wave_flag_10432b, c.wave_flag);
            script_ground(ax, ay, ground(0));
            script_ground(gx, gy, ground(code, 0, c.marks));
            script_randoms({c.r, 0x00});
            frame(w);
            if (c.mode != 0) {
                expect_outcome(*this, std::to_string(c.mode), w.mode, 0);
            } else {
                EXPECT_EQ(mode(), w.mode);
                EXPECT_EQ(record_byte(mover, 0x72), 8);
            }
        }
    }
}

// ---- The fall of table 0x0205E0 ----

TEST_F(walk_test, the_fall_of_table_0205e0_starts_gravity_lands_and_hands_back_to_mode_0)
{
    const walker& w = walkers_0205e0[4];
    put(w, 0, 0);
    // A leftover speed, there to show that the set-up clears it rather than falling on with it.
    put_record_word(mover, 0x7C, 0x0555);
    frame(w);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_word(mover, 0x78), 0);
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    EXPECT_EQ(record_word(mover, 0x7E), 0xFFC0);

    // State 1: no floor keeps it falling (capped); a floor lands it.
    put_record_word(mover, 0x7C, uint16_t(-1800));
    frame(w);
    EXPECT_EQ(state(), 1);
    // 0xF900 is -1792. From -1800 another step of -64 (0xFFC0) would give -1864, so the fall speed
    // is held at the cap.
    EXPECT_EQ(record_word(mover, 0x7C), 0xF900);
    script_ground(gx, gy, ground(5, 2));
    frame(w);
    EXPECT_EQ(state(), 1) << "not on result 5";
    script_ground(gx, gy, ground(0, 2));
    frame(w);
    EXPECT_EQ(state(), 2);
    // 100 plus one step of 2: the frame on result 5 before it must not have added its own step.
    EXPECT_EQ(y(), 102);
    EXPECT_TRUE(stopped());

    // State 2: result 5 stays put frame after frame; another floor mode 0.
    script_ground(gx, gy, ground(5, 2));
    // Several frames, because a step of 2 added by mistake would pile up and show in y.
    for (int k = 0; k < 3; ++k)
        frame(w);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(y(), 102);
    script_ground(gx, gy, ground(20, 1));
    frame(w);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(y(), 103) << "a result above 15 only adds its step";
    script_ground(gx, gy, ground(9, 1));
    frame(w);
    expect_outcome(*this, "0", w.mode, 0);

    // A new start in state 2 without floor: a landed object whose floor is gone goes to mode 4,
    // not back to state 1.
    put(w, 2, 0);
    frame(w); // no floor
    expect_outcome(*this, "4", w.mode, 0);
    put(w, 3, 0);
    script_ground(gx, gy, ground(0, 1));
    frame(w);
    EXPECT_EQ(state(), 3) << "states past 2 do nothing";
    EXPECT_EQ(y(), 100);
}

} // namespace
