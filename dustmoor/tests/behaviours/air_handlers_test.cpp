// The airborne and standing handlers of the behaviour tables frame by frame
// through synthetic entries of their tables: jumps, falls and landings,
// leaps, two-stage leaps, hops, stands, step-overs and vertical moves.
#include "dustmoor/tests/behaviours/walk_test_support.h"
#include "tests/support/queue_readers.h"

namespace {

using namespace walk_tests;

// As a signed word this is -64. Heights grow upwards in these tests, so a negative vertical speed
// is a fall.
constexpr uint16_t gravity = 0xFFC0;

// Keeps the walker chosen by the last put_in, which frame() and the checks of w->mode then use.
// The pointer starts null, so put_in has to come before the first frame().
struct air_test : walk_test {
    const walker* w = nullptr;
    // The mover in the handler's mode and a state, facing, at rest.
    void put_in(const std::string& name, uint8_t state = 0, uint8_t facing = 0)
    {
        w = &walker_named(name);
        put(*w, state, facing);
        put_record_word(mover, 0x78, 0);
        // Drains the queue, so that a later sound check sees only what this case queued.
        take_queued_sounds();
    }
    void frame() { walk_test::frame(*w); }
    // Word 0x7C is the vertical speed. Tests of airborne states set it below 0 to let the mover
    // land, or to 0x100 to keep it rising.
    void fall() { put_record_word(mover, 0x7C, uint16_t(-256)); }
    void end_animation(uint32_t record = mover)
    {
        // Sets only bit 2, the mark the handlers wait for at an animation's end, and keeps the
        // other bits of the byte. Other records carry their own mark at the same offset.
        put_record_byte(record, 0x16, uint8_t(record_byte(record, 0x16) | 0x04));
    }
    // Angles are bytes with 256 to a full turn and 0 straight up, so the mirror image of an angle
    // is 256 - angle. Beyond the velocity, a launch must leave word 0x7A at 0 and start gravity.
    void expect_launch(uint8_t angle, int16_t speed)
    {
        expect_velocity(angle, speed);
        EXPECT_EQ(record_word(mover, 0x7A), 0);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
    }
    // In state 1 the hop at 1600 waits for the animation's end.
    void expect_hop_1600_at_animation_end()
    {
        // This frame runs without the end mark, so a hop that does not wait for its animation
        // fails here. The caller must already have the mover in state 1.
        frame();
        EXPECT_EQ(state(), 1);
        end_animation();
        frame();
        EXPECT_EQ(state(), 2);
        expect_launch(0, 1600);
    }
};

// ---- Jumps ----

TEST_F(air_test, the_jump_launch_goes_far_only_in_stage_4_where_the_camera_allows_and_nothing_lies_below)
{
    struct scroll_case {
        uint16_t scroll;
        bool far_part;
    };
    // The values sit on both sides of the limits: the far launch is open from 1312 to 1471 and
    // again from 1664 up, while 1311, 1472 and 1663 lie just outside.
    for (const scroll_case& c : {scroll_case{1311, false}, {1312, true}, {1471, true}, {1472, false},
                                 {1663, false}, {1664, true}, {0xFFFF, true}}) {
        for (uint8_t stage : {4, 3}) {
            for (bool blocked : {false, true}) {
                for (uint8_t f : {0, 1}) {
                    SCOPED_TRACE("scroll " + std::to_string(c.scroll) + " stage " + std::to_string(stage) +
                                 (blocked ? " blocked" : " free") + " facing " + std::to_string(f));
                    put_in("jump_behaviour_01c210", 0, f);
                    write_work_byte(stage_number, stage);
                    write_work_word(map_scroll_x, c.scroll);
                    // Filled with ones so that the 0 expected below proves that the launch clears
                    // the byte.
                    put_record_byte(mover, 0x16, 0xFF);
                    // Result 0 is a floor and 2 is its depth; the mover starts at y 100 and is
                    // lifted by the depth, hence 102 below.
                    script_ground(gx, gy, ground(0, 2));
                    // Points ahead are mirrored for facing 1, so the x offset changes its sign.
                    int16_t ahead_x = f ? int16_t(-ax) : ax;
                    if (blocked)
                        script_ground(ahead_x, int16_t(ay - 32), ground(9));
                    frame();
                    // All three conditions must hold. Stage 4 at scroll 1312 with nothing scripted
                    // ahead launches at 32 with 1216; stage 3 at the same scroll falls back to 12
                    // with 896.
                    bool far = stage == 4 && c.far_part && !blocked;
                    uint8_t angle = far ? 32 : 12;
                    // Facing 1 mirrors the angle: 256 - 32 = 224 for the far launch and 256 - 12 =
                    // 244 for the near one.
                    expect_launch(f ? uint8_t(256 - angle) : angle, far ? 1216 : 896);
                    EXPECT_EQ(record_byte(mover, 0x16), 0);
                    EXPECT_EQ(record_byte(mover, 0x13), 4);
                    EXPECT_EQ(state(), 1);
                    EXPECT_EQ(y(), 102);
                }
            }
        }
    }
}

TEST_F(air_test, the_leaping_jumps_launch_at_angle_8_and_table_01cb3c_takes_result_5_for_no_floor)
{
    struct launch_case {
        const char* name;
        uint8_t pose;
        bool result_5_launches;
        uint8_t no_floor_mode;
    };
    // The first row differs from the others in two ways: it launches from result 5, and without a
    // floor it goes to mode 6 instead of 7.
    const launch_case cases[] = {{"jump_behaviour_01c140", 4, true, 6},
                                 {"jump_behaviour_01d4ae", 7, false, 7},
                                 {"jump_behaviour_01d63a", 15, false, 7}};
    for (const launch_case& c : cases) {
        for (uint8_t f : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " facing " + std::to_string(f));
            put_in(c.name, 0, f);
            script_ground(gx, gy, ground(0, 2));
            // A floor at this point ahead gives the faster launch of 1600. The result 5 case below
            // scripts no such point and gets 1344.
            script_ground(f ? int16_t(-ax) : ax, int16_t(ay + 40), ground(0));
            frame();
            expect_launch(f ? 248 : 8, 1600);
            EXPECT_EQ(record_byte(mover, 0x13), c.pose);

            put_in(c.name, 0, f);
            script_ground(gx, gy, ground(5, 2));
            frame();
            // Result 5 counts as floor for one of the three handlers only; the other two leave for
            // mode 7 without launching.
            if (c.result_5_launches) {
                EXPECT_EQ(state(), 1) << "quirk: result 5 is floor here";
                expect_launch(f ? 248 : 8, 1344);
            } else {
                expect_outcome(*this, "7", w->mode, f);
            }
            // The test relies on put_in dropping the ground points scripted before it: nothing is
            // scripted after this call, and the handler must find no floor.
            put_in(c.name, 0, f);
            frame();
            expect_outcome(*this, std::to_string(c.no_floor_mode), w->mode, f);
        }
    }
}

TEST_F(air_test, a_jump_in_the_air_takes_pose_27_once_over_a_player_in_its_box)
{
    struct box_case {
        int16_t dx, dy; // object less player
        bool touches;
    };
    // The box is half open in both directions: dx from -24 to 23 and dy from 0 to 95 touch. The
    // pairs 95 and 96, 23 and 24, -24 and -25, and 0 and -1 test its four edges.
    for (const box_case& c : {box_case{0, 95, true}, {0, 96, false}, {23, 0, true}, {24, 0, false},
                              {-24, 10, true}, {-25, 10, false}, {0, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        put_in("jump_behaviour_01d6e8", 2);
        // Rising keeps the jump in its airborne state, so only the touch can change the pose.
        put_record_word(mover, 0x7C, 0x100);
        put_record_byte(mover, 0x13, 8);
        // The mover stands at 200, 100 and the player is placed by the difference: dx 23 puts the
        // player at x 177, dy 95 at y 5.
        put_player(3, int16_t(200 - c.dx), int16_t(100 - c.dy));
        frame();
        EXPECT_EQ(record_byte(mover, 0x13), c.touches ? 27 : 8);
    }
    // Pose 27 is not started again while the player stays.
    put_in("jump_behaviour_01d4ae", 2);
    put_record_word(mover, 0x7C, 0x100);
    put_player(0, 200, 50);
    frame();
    EXPECT_EQ(record_byte(mover, 0x13), 27);
    // A value that a fresh start of the pose would replace; finding it unchanged after the frame
    // shows that pose 27 was not started a second time.
    put_record_byte(mover, 0x16, 0x05);
    frame();
    EXPECT_EQ(record_byte(mover, 0x16), 0x05) << "the running pose 27 keeps its stream";
}

TEST_F(air_test, the_jumps_run_their_states_to_the_landing_modes)
{
    // Table 0x01CB3C: the launch animation, the fall that marks the third
    // record, the landing into mode 14 or 15.
    put_in("jump_behaviour_01d4ae", 1);
    // The upward speed keeps the fall out of play, so the animation's end alone moves state 1 on.
    put_record_word(mover, 0x7C, 0x100);
    frame();
    EXPECT_EQ(state(), 1) << "waits for the launch animation";
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    fall();
    script_ground(gx, gy, ground(0, 2));
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(mover_part_2, 0x02), 0x40);
    // The landing state reads the ground anew, and result 4 sends it to mode 15. The floor of
    // result 0 from the frame before no longer counts.
    script_ground(gx, gy, ground(4, 0));
    frame();
    expect_outcome(*this, "15", w->mode, 0);

    // jump_behaviour_01d6e8 restarts gravity at rest.
    put_in("jump_behaviour_01d6e8", 2);
    frame();
    EXPECT_EQ(record_word(mover, 0x7E), gravity);

    // Table 0x01BDD8: one airborne state, then mode 7 of the table.
    put_in("jump_behaviour_01c140", 1);
    fall();
    // Result 3 is checked again 8 lower. With 3 there too it is the face of a step and the fall
    // goes on; with 0 there, as set below, the mover lands.
    script_ground(gx, gy, ground(3, 2));
    script_ground(gx, int16_t(gy - 8), ground(3));
    frame();
    EXPECT_EQ(state(), 1) << "a step's face keeps it falling";
    script_ground(gx, int16_t(gy - 8), ground(0));
    frame();
    EXPECT_EQ(state(), 2);
    frame();
    expect_outcome(*this, "7", w->mode, 0);
}

TEST_F(air_test, the_fall_from_rest_chooses_pose_27_or_9_and_a_touch_switches_it_later)
{
    put_in("fall_behaviour_01d816");
    // A leftover speed, set to show that the start of the fall zeroes it. With no player in the
    // box the pose is 9.
    put_record_word(mover, 0x7C, 0x300);
    frame();
    EXPECT_EQ(record_byte(mover, 0x13), 9);
    EXPECT_EQ(record_word(mover, 0x7C), 0);
    EXPECT_EQ(record_word(mover, 0x7E), gravity);
    EXPECT_EQ(state(), 1);
    // The player is 40 below the mover, inside the touch box, so the pose changes from 9 to 27
    // while the state stays 1.
    put_player(1, 200, 60);
    fall();
    frame();
    EXPECT_EQ(record_byte(mover, 0x13), 27);
    EXPECT_EQ(state(), 1);
    // Result 8 ends this fall as well, and the landing state then leaves for mode 38.
    script_ground(gx, gy, ground(8, 1));
    frame();
    EXPECT_EQ(state(), 2);
    frame();
    expect_outcome(*this, "38", w->mode, 0);

    put_in("fall_behaviour_01d816");
    // With the player there before the first frame, pose 27 is chosen at the start instead of by a
    // later switch.
    put_player(1, 200, 60);
    frame();
    EXPECT_EQ(record_byte(mover, 0x13), 27);
}

// ---- Falls and landings ----

TEST_F(air_test, each_landing_with_sound_queues_64_once)
{
    for (const char* name : {"land_behaviour_01df1a", "land_behaviour_01e04e"}) {
        SCOPED_TRACE(name);
        put_in(name);
        frame(); // no floor: mode 7, the speeds kept
        EXPECT_EQ(mode(), 7);
        EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
        put_in(name);
        // A speed that must survive: result 5 sends the mover to mode 7, where it goes on falling
        // at -300 instead of starting from rest.
        put_record_word(mover, 0x7C, uint16_t(-300));
        script_ground(gx, gy, ground(5));
        frame();
        EXPECT_EQ(mode(), 7);
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(-300));

        put_in(name);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x13), std::string(name) == "land_behaviour_01df1a" ? 18 : 17);
        frame();
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{64}) << "on the landing frame only";
        // Putting state 0 back makes the handler land again. Two such landings follow, so two
        // sounds are in the queue when it is next read.
        put_record_byte(mover, 0x73, 0);
        frame();
        put_record_byte(mover, 0x73, 0);
        frame();
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint8_t>{64, 64})) << "every landing";
        end_animation();
        // State 1 with the animation ended: on the floor of result 0 the landing now leaves for
        // mode 0.
        put_record_byte(mover, 0x73, 1);
        frame();
        expect_outcome(*this, "0", w->mode, 0);
    }
}

TEST_F(air_test, the_falls_from_rest_start_gravity_and_land_into_their_tables_modes)
{
    struct fall_case {
        const char* name;
        uint8_t pose;
        const char* on_floor; // after the landing state, on result 0
        const char* no_floor;
    };
    for (const fall_case& c : {fall_case{"fall_behaviour_01c258", 5, "7", "6"}, {"behaviour_01f66e", 9, "14", "7"}}) {
        SCOPED_TRACE(c.name);
        put_in(c.name);
        // A sideways speed that the start of the fall must clear.
        put_record_word(mover, 0x78, 0x200);
        // The floor is there from the first frame, but that frame only starts the fall. The second
        // one lands and adds the depth of 2, and the third picks the next mode.
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 1) << "whatever lies under it";
        EXPECT_EQ(record_byte(mover, 0x13), c.pose);
        EXPECT_EQ(record_word(mover, 0x78), 0);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        frame();
        EXPECT_EQ(state(), 2) << "lands on the next frame";
        EXPECT_EQ(y(), 102);
        frame();
        expect_outcome(*this, c.on_floor, w->mode, 0);

        // Starts directly in the landing state with no ground scripted: if the floor is gone by
        // then, the mover falls again, in mode 6 or 7 depending on the handler.
        put_in(c.name, 2);
        frame();
        expect_outcome(*this, c.no_floor, w->mode, 0);
    }
}

TEST_F(air_test, the_landing_of_table_01bdd8_drops_on_result_5_and_rides_carriers)
{
    put_in("land_behaviour_01c28e");
    // Result 5 is no floor for this landing, although the jump at 01c140 launches from it.
    script_ground(gx, gy, ground(5, 2));
    frame();
    expect_outcome(*this, "6", w->mode, 0);

    for (uint8_t kind : {11, 12}) {
        SCOPED_TRACE(int(kind));
        put_in("land_behaviour_01c28e");
        put_floor_object(kind, 0);
        // Speeds have 8 fraction bits, so 256 moves the carrier by one a frame. The mover rides on
        // the landing frame itself, from 200 to 201, and again in state 1.
        put_carrier_motion(carrier_slot, 256, 0);
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x13), 5);
        EXPECT_EQ(record_word(mover, 0x50), 201);
        EXPECT_EQ(y(), 100);
        frame(); // state 1 rides along while the animation runs
        EXPECT_EQ(record_word(mover, 0x50), 202);
        EXPECT_EQ(state(), 1);
    }
}

// ---- Leaps ----

TEST_F(air_test, the_leap_of_table_01bdd8_faces_by_x_and_leaps_at_24_or_232)
{
    // The limit lies at 288. Facing 1 goes with 24 and facing 0 with 232, the reverse of the jumps
    // above, where facing 1 takes 256 - angle; this leap goes against its facing.
    for (auto [x, facing_after, angle] : {std::tuple{287, 1, 24}, {288, 0, 232}}) {
        // Starts with the opposite facing, so that the turn itself is tested.
        put_in("leap_behaviour_01c35a", 0, uint8_t(1 - facing_after));
        put_record_word(mover, 0x50, uint16_t(x));
        frame();
        EXPECT_EQ(facing(), facing_after);
        EXPECT_EQ(record_byte(mover, 0x13), 8);
        EXPECT_EQ(state(), 1);
        frame();
        EXPECT_EQ(state(), 1) << "waits for pose 8";
        end_animation();
        frame();
        EXPECT_EQ(state(), 2);
        expect_launch(uint8_t(angle), 1024);
    }
}

TEST_F(air_test, the_leap_of_table_01bdd8_lands_on_its_raised_point_and_moves_the_program_on)
{
    // Facing right: the ground point moves to x + 1 and 16 higher.
    const int16_t lx = gx + 1, ly = gy + 16;
    struct land_case {
        int code;
        bool lands;
    };
    // Results 5, 8, 9, 10, 13, 15 and 255 do not stop this leap. Result 8 does end the fall at
    // 01d816, so the set of landing results belongs to the handler and can't be shared blindly.
    std::vector<land_case> cases = {{0, true}, {1, true}, {2, true}, {4, true}, {6, true}, {7, true},
                                    {11, true}, {12, true}, {5, false}, {8, false}, {9, false}, {10, false},
                                    {13, false}, {15, false}, {255, false}};
    for (const land_case& c : cases) {
        // Byte 0x43 changes only the landing pose: 10 for kind 14, 11 for kind 0. While nothing is
        // hit the pose is 9 for both.
        for (uint8_t kind : {0, 14}) {
            SCOPED_TRACE("result " + std::to_string(c.code) + " +0x43 " + std::to_string(kind));
            put_in("leap_behaviour_01c35a", 2);
            put_record_byte(mover, 0x43, kind);
            fall();
            // The depth of 3 lifts a landing mover from 100 to 103; one that does not land keeps
            // its height in this frame.
            script_ground(lx, ly, ground(uint8_t(c.code), 3));
            frame();
            EXPECT_EQ(record_byte(mover, 0x13), c.lands ? (kind == 14 ? 10 : 11) : 9);
            EXPECT_EQ(state(), c.lands ? 3 : 2);
            EXPECT_EQ(y(), c.lands ? 103 : 100);
        }
    }
    // State 3 waits for the animation's end, then adds one to byte 0x71 and clears 0x75. It
    // changes neither state nor mode.
    put_in("leap_behaviour_01c35a", 3);
    put_record_byte(mover, 0x71, 4);
    put_record_byte(mover, 0x75, 2);
    frame();
    EXPECT_EQ(record_byte(mover, 0x71), 4);
    end_animation();
    frame();
    EXPECT_EQ(record_byte(mover, 0x71), 5) << "the object program goes on";
    EXPECT_EQ(record_byte(mover, 0x75), 0);
    EXPECT_EQ(record_byte(mover, 0x06), 8);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(mode(), w->mode);
}

TEST_F(air_test, the_leaps_of_table_01e9fa_launch_by_their_constants)
{
    struct leap_case {
        const char* name;
        uint8_t stage, boarded;
        bool ahead_floor;
        uint8_t pose, angle;
        int16_t speed;
    };
    // The floor ahead decides between 1600 and 1344 for 01f2f2, while 01f4be reaches 1600 without
    // one. 01f55e needs both stage 5 and the boarded flag for 16 and 1600; the last two rows each
    // drop one of these and get 12 and 896.
    const leap_case cases[] = {
        {"leap_behaviour_01f2f2", 1, 0, true, 7, 8, 1600},  {"leap_behaviour_01f2f2", 1, 0, false, 7, 8, 1344},
        {"behaviour_01f4be", 1, 0, false, 15, 8, 1600},     {"behaviour_01f55e", 5, 1, false, 8, 16, 1600},
        {"behaviour_01f55e", 5, 0, false, 8, 12, 896},      {"behaviour_01f55e", 4, 1, false, 8, 12, 896},
    };
    for (const leap_case& c : cases) {
        for (uint8_t f : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " stage " + std::to_string(c.stage) + " facing " + std::to_string(f));
            put_in(c.name, 0, f);
            write_work_byte(stage_number, c.stage);
            write_work_byte(carrier_boarded_105856, c.boarded);
            script_ground(gx, gy, ground(0, 2));
            if (c.ahead_floor)
                script_ground(f ? int16_t(-ax) : ax, int16_t(ay + 40), ground(0));
            frame();
            EXPECT_EQ(state(), 1);
            EXPECT_EQ(record_byte(mover, 0x13), c.pose);
            expect_launch(f ? uint8_t(256 - c.angle) : c.angle, c.speed);
        }
        put_in(c.name);
        // Result 5 starts none of these leaps: the mover goes to mode 7 as if there were no floor.
        script_ground(gx, gy, ground(5));
        frame();
        expect_outcome(*this, "7", w->mode, 0);
    }
    // In the air: the fall step with the rechecks of 3 and 6, then the settling.
    put_in("behaviour_01f55e", 1);
    fall();
    // Result 6 is rechecked 8 lower, like 3 in the jumps: 6 there keeps it in the air, and 0 there
    // lets it land.
    script_ground(gx, gy, ground(6, 2));
    script_ground(gx, int16_t(gy - 8), ground(6));
    frame();
    EXPECT_EQ(state(), 1);
    script_ground(gx, int16_t(gy - 8), ground(0));
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(mover_part_2, 0x02), 0) << "this one marks nothing";
    script_ground(gx, gy, ground(4));
    frame();
    expect_outcome(*this, "15", w->mode, 0);
}

// ---- Two-stage leaps ----

const char* const two_stage_leaps[] = {"leap_behaviour_01d894", "leap_behaviour_01dade", "behaviour_01f6de",
                                       "behaviour_01f930"};

// Runs all four handlers through states 0 to 7: pose, rise without gravity, slowing under gravity,
// fall onto the upper floor, second launch, second fall and landing. The steps depend on one
// another, because the state and scripted ground of one carry over into the next.
TEST_F(air_test, the_two_stage_leap_climbs_onto_the_floor_above)
{
    for (const char* name : two_stage_leaps) {
        SCOPED_TRACE(name);
        // The handlers form two pairs. The second members take pose 16 instead of 10, but their
        // states run alike in this test.
        bool second = std::string(name) == "leap_behaviour_01dade" || std::string(name) == "behaviour_01f930";
        put_in(name);
        script_ground(gx, gy, ground(0, 2));
        frame();
        EXPECT_EQ(record_byte(mover, 0x13), second ? 16 : 10);
        EXPECT_EQ(record_byte(mover, 0x06), 16);
        frame();
        EXPECT_EQ(state(), 1) << "waits for the pose";
        end_animation();
        // Both records get the end mark so that the checks below can see it cleared in both. A
        // mark left set would end the next wait too early.
        end_animation(mover_part_1);
        frame();
        EXPECT_EQ(state(), 2);
        expect_velocity(0, 1152);
        EXPECT_EQ(record_word(mover, 0x7E), 0) << "no gravity";
        EXPECT_EQ(record_byte(mover, 0x16) & 4, 0);
        EXPECT_EQ(record_byte(mover_part_1, 0x16) & 4, 0);

        // No floor above: it keeps rising.
        for (int k = 0; k < 3; ++k)
            frame();
        EXPECT_EQ(state(), 2);
        // Result 3 at 56 is passed over; 0 at 24 stops the climb.
        script_ground(gx, 56, ground(3));
        // The climb passes result 3 at 56 in the same frame in which the floor at 24 stops it, so
        // the two points are judged separately.
        script_ground(gx, 24, ground(0, 5));
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        frame();
        EXPECT_EQ(state(), 3) << "still rising";
        // State 3 lasts until the vertical speed is negative. Gravity would get there in time;
        // setting the speed saves the frames.
        fall();
        frame();
        EXPECT_EQ(state(), 4);
        // Result 5, which is no floor for most first frames above, does hold the mover here, and
        // the depth comes from the point at 24 rather than from the usual ground point.
        script_ground(gx, 24, ground(5, 5));
        int16_t before = y();
        frame();
        EXPECT_EQ(state(), 5) << "lands on result 5 too";
        EXPECT_EQ(y(), before + 5) << "by the 24-point's depth";
        end_animation();
        frame();
        EXPECT_EQ(state(), 6);
        expect_launch(0, 1216);
        // The second launch is a free flight under gravity, and this time the usual ground point
        // ends it.
        fall();
        script_ground(gx, gy, ground(0, 1));
        frame();
        EXPECT_EQ(state(), 7);
        EXPECT_EQ(record_byte(mover_part_2, 0x06), 8);
        frame();
        EXPECT_EQ(state(), 7) << "waits for the landing animation";
        end_animation();
        script_ground(gx, gy, ground(3, 0, mark_level_above));
        frame();
        // A step: a jump by the mark in table 0x01CB3C, mode 5 in 0x01E9FA.
        expect_outcome(*this, w->entry.table == behaviour_01cb3c.table ? "8" : "5", w->mode, 0);
    }
}

TEST_F(air_test, the_two_stage_leap_without_floor_in_state_1_marks_its_third_record_and_falls)
{
    for (const char* name : two_stage_leaps) {
        // Starts in state 1 with no ground scripted, so the wait for the pose is cut short by the
        // missing floor.
        put_in(name, 1);
        frame();
        expect_outcome(*this, "7", w->mode, 0);
        EXPECT_EQ(record_byte(mover_part_2, 0x02), 0x40) << name;
    }
}

TEST_F(air_test, only_the_second_members_move_the_third_record_with_the_scroll_in_states_1_to_5)
{
    // Two different amounts tell the directions apart: word 0x0C loses the first, 100 - 3 = 97,
    // and word 0x08 gains the second, 50 + 5 = 55.
    write_work_word(scroll_delta_104110, 3);
    write_work_word(scroll_delta_104112, 5);
    for (const char* name : two_stage_leaps) {
        bool second = std::string(name) == "leap_behaviour_01dade" || std::string(name) == "behaviour_01f930";
        // States 0, 6 and 7 must leave the record where it is, for the second members too.
        for (uint8_t s = 0; s <= 7; ++s) {
            SCOPED_TRACE(std::string(name) + " state " + std::to_string(s));
            put_in(name, s);
            put_record_word(mover, 0x7C, 0x100); // rising: the states wait
            put_record_word(mover_part_2, 0x0C, 100);
            put_record_word(mover_part_2, 0x08, 50);
            frame();
            bool moves = second && s >= 1 && s <= 5;
            EXPECT_EQ(record_word(mover_part_2, 0x0C), moves ? 97 : 100);
            EXPECT_EQ(record_word(mover_part_2, 0x08), moves ? 55 : 50);
        }
    }
}

TEST_F(air_test, a_kill_ends_every_state_of_the_leaps_hops_and_stands_first)
{
    const char* const killable[] = {"leap_behaviour_01d894", "leap_behaviour_01dade", "behaviour_01f6de",
                                    "behaviour_01f930", "contact_behaviour_01db96", "contact_behaviour_01de08",
                                    "behaviour_01f9e8", "behaviour_01fcf6", "jump_behaviour_01d4ae",
                                    "stand_behaviour_01dcca", "stand_pose_13_behaviour_01fc92", "behaviour_01ff74",
                                    "vertical_move_behaviour_01fb10", "leap_behaviour_01f2f2", "land_behaviour_01df1a"};
    for (const char* name : killable) {
        // Covers states 0 to 7 for each name, whether or not a handler uses them all, since the
        // kill is looked at before the state.
        for (uint8_t s = 0; s <= 7; ++s) {
            SCOPED_TRACE(std::string(name) + " state " + std::to_string(s));
            put_in(name, s);
            put_record_byte(mover, 0x02, 0x09);
            // A floor with depth 2 would lift the mover to 102. The y of 100 expected below shows
            // that the kill comes before any landing or ground step.
            script_ground(gx, gy, ground(0, 2));
            frame();
            EXPECT_EQ(mode(), 32);
            EXPECT_EQ(state(), 0);
            EXPECT_EQ(y(), 100);
        }
    }
}

// ---- Hops ----

TEST_F(air_test, the_column_hop_waits_for_its_random_column_then_for_the_animation)
{
    struct column_case {
        uint16_t number;
        uint8_t mark;
        int16_t first_x, last_x;
    };
    // A column is 16 wide and the mark is x >> 4: mark 8 covers 128 to 143 and mark 23 covers 368
    // to 383. Both marks fit bits 4 to 7 of the random word plus 8.
    for (const column_case& c : {column_case{0xFF0F, 8, 128, 143}, {0x00F0, 23, 368, 383}}) {
        SCOPED_TRACE(std::to_string(c.mark));
        put_in("contact_behaviour_01de08");
        script_randoms({c.number});
        frame();
        EXPECT_EQ(record_byte(mover, 0x74), c.mark);
        EXPECT_EQ(record_byte(mover, 0x13), 14);
        EXPECT_EQ(record_byte(mover, 0x06), 4);
        EXPECT_EQ(state(), 1);
        // One step outside the column on either side. The animation's end is set as well, to show
        // that it starts no hop while the column mark stands.
        for (int16_t x : {int16_t(c.first_x - 1), int16_t(c.last_x + 1)}) {
            put_record_word(mover, 0x50, uint16_t(x));
            end_animation();
            frame();
            EXPECT_EQ(record_byte(mover, 0x74), c.mark) << x;
            EXPECT_EQ(state(), 1);
        }
        // Inside the column the handler clears the column mark, turns by x and drops the end marks
        // of both records. The end that was set here is used up, so the hop needs another one.
        put_record_word(mover, 0x50, uint16_t(c.last_x));
        end_animation();
        end_animation(mover_part_1);
        frame();
        EXPECT_EQ(record_byte(mover, 0x74), 0);
        EXPECT_EQ(facing(), c.last_x >= 256 ? 1 : 0);
        EXPECT_EQ(record_byte(mover, 0x16) & 4, 0);
        EXPECT_EQ(record_byte(mover_part_1, 0x16) & 4, 0);
        EXPECT_EQ(state(), 1) << "the hop comes at the next animation end";
        expect_hop_1600_at_animation_end();
    }
}

TEST_F(air_test, the_facing_by_the_pictures_middle_turns_left_from_256)
{
    for (auto [x, facing_after] : {std::pair{255, 0}, {256, 1}}) {
        // Begins with the opposite facing, so a handler that leaves the facing alone fails.
        put_in("behaviour_01fcf6", 0, uint8_t(1 - facing_after));
        put_record_word(mover, 0x50, uint16_t(x));
        frame();
        EXPECT_EQ(facing(), facing_after);
        EXPECT_EQ(record_byte(mover, 0x13), 14);
        EXPECT_EQ(record_byte(mover, 0x06), 64);

        put_in("contact_behaviour_01de08", 1, uint8_t(1 - facing_after));
        put_record_word(mover, 0x50, uint16_t(x));
        // Sets the column mark to the mover's own column, 15 for 255 and 16 for 256, so that this
        // frame counts as arrival and sets the facing.
        put_record_byte(mover, 0x74, uint8_t(x >> 4));
        frame();
        EXPECT_EQ(facing(), facing_after);
    }
    // Its hop at 1600 after the animation.
    put_in("behaviour_01fcf6", 1);
    expect_hop_1600_at_animation_end();
}

TEST_F(air_test, the_hop_sets_its_height_mark_at_take_off_and_passes_through_floors_above_it)
{
    // The contact hop falls in state 3 (after its state-2 touch check), the
    // plain one in state 2.
    for (auto [name, fall_state] : {std::pair{"contact_behaviour_01db96", 3}, {"behaviour_01f9e8", 2}}) {
        SCOPED_TRACE(name);
        put_in(name);
        // Depth 0 keeps y at exactly 100, on which the height mark below depends.
        script_ground(gx, gy, ground(0, 0));
        frame();
        EXPECT_EQ(record_byte(mover, 0x13), 11);
        end_animation();
        frame();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(record_byte(mover, 0x74), 5) << "(100 >> 4) - 1";
        expect_launch(0, 1152);
        // Falling past floors until the y word is below 80.
        put_record_byte(mover, 0x73, uint8_t(fall_state));
        fall();
        // The floor scripted at the start is still there, yet it is ignored: 90 and 80 both give 5
        // when shifted right by 4, which is not below the mark of 5.
        for (int16_t at : {90, 80}) {
            put_record_word(mover, 0x54, uint16_t(at));
            frame();
            EXPECT_EQ(state(), fall_state) << at;
        }
        // 79 >> 4 is 4, below the mark, so floors count again; the depth of 1 then brings y to 80.
        put_record_word(mover, 0x54, 79);
        script_ground(gx, gy, ground(0, 1));
        frame();
        EXPECT_EQ(state(), fall_state + 1);
        EXPECT_EQ(y(), 80);
    }
    // Without a floor the hop falls, even while its pose runs.
    for (const char* name : {"contact_behaviour_01db96", "behaviour_01f9e8"}) {
        // No end mark is set, so the hop leaves for mode 7 because of the missing floor and not
        // because its pose is over.
        put_in(name, 1);
        frame();
        expect_outcome(*this, "7", w->mode, 0);
    }
}

TEST_F(air_test, the_contact_hops_land_into_mode_14_or_15_and_the_plain_ones_settle)
{
    put_in("contact_behaviour_01db96", 4);
    script_ground(gx, gy, ground(4));
    frame();
    expect_outcome(*this, "15", w->mode, 0);
    put_in("behaviour_01f9e8", 3);
    // An object of kind 10 as floor leads to mode 11 and leaves the carrier's address in the
    // second record, where a ride needs it.
    put_floor_object(10, 2);
    frame();
    EXPECT_EQ(mode(), 11);
    EXPECT_EQ(record_long(mover_part_1, 0x40), carrier_slot);
    // Result 4 would send a landing to mode 15; an unchanged mode shows that this state does not
    // look at the ground.
    put_in("behaviour_01fcf6", 4);
    script_ground(gx, gy, ground(4));
    frame();
    EXPECT_EQ(mode(), w->mode) << "state 4 does nothing";
}

// ---- Stands ----

TEST_F(air_test, the_stands_stand_up_wait_for_their_animation_and_react_to_the_terrain)
{
    // own_animation tells whose end mark the stand waits for: the mover's for pose 12, the third
    // record's for pose 13. untouchable tells whether the stand clears the top bit of byte 0x60.
    struct stand_case {
        const char* name;
        uint8_t pose;
        bool own_animation;
        bool untouchable;
    };
    const stand_case cases[] = {{"stand_behaviour_01dcca", 12, true, true},
                                {"stand_behaviour_01dda0", 13, false, true},
                                {"stand_pose_12_behaviour_01fbc0", 12, true, false},
                                {"stand_pose_13_behaviour_01fc92", 13, false, false}};
    for (const stand_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_in(c.name);
        put_record_word(mover, 0x7C, 0x300);
        // Both upper bits are set, so clearing the top one shows as 0x40 and the neighbouring bit
        // is seen to stay.
        put_record_byte(mover, 0x60, 0xC0);
        script_ground(gx, gy, ground(5));
        frame();
        expect_outcome(*this, "7", w->mode, 0);

        put_in(c.name);
        put_record_byte(mover, 0x60, 0xC0);
        // Result 6 is enough to stand on, unlike 5 above, and its depth lifts the mover to 101.
        script_ground(gx, gy, ground(6, 1));
        frame();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(mover, 0x13), c.pose);
        EXPECT_EQ(record_byte(mover, 0x60), c.untouchable ? 0x40 : 0xC0);
        // The other record's animation does not count.
        end_animation(c.own_animation ? mover_part_2 : mover);
        // A reaction to the ground would add the depth of 1 in a frame, so y staying at 101 proves
        // that the stand ignores the wrong record's end mark.
        for (int k = 0; k < 3; ++k)
            frame();
        EXPECT_EQ(y(), 101) << "no reaction yet";
        end_animation(c.own_animation ? mover : mover_part_2);
        // Two results with two frames each add 1 four times, which takes y from 101 to 105, and
        // neither makes the mover leave the stand.
        for (uint8_t code : {6, 16}) {
            script_ground(gx, gy, ground(code, 1));
            for (int k = 0; k < 2; ++k)
                frame();
            EXPECT_EQ(state(), 1) << "result " << int(code) << " repeats";
        }
        EXPECT_EQ(y(), 105);
        script_ground(gx, gy, ground(4, 0));
        frame();
        expect_outcome(*this, "2", w->mode, 0);
    }
}

TEST_F(air_test, the_pose_12_stands_ride_their_carrier_while_they_stand)
{
    for (const char* name : {"stand_behaviour_01dcca", "stand_pose_12_behaviour_01fbc0"}) {
        put_in(name);
        put_floor_object(11, 0);
        // One unit a frame: the mover is carried on the frame it stands up and on the next, while
        // the animation still runs.
        put_carrier_motion(carrier_slot, 256, 0);
        frame();
        EXPECT_EQ(record_word(mover, 0x50), 201) << name;
        frame();
        EXPECT_EQ(record_word(mover, 0x50), 202) << name;
    }
    // Starts in state 1 on the same moving carrier, and x has to stay at 200.
    put_in("stand_behaviour_01dda0", 1);
    put_floor_object(11, 0);
    put_carrier_motion(carrier_slot, 256, 0);
    frame();
    EXPECT_EQ(record_word(mover, 0x50), 200) << "the pose-13 stand does not ride";
}

// ---- Step-overs and ride-alongs ----

TEST_F(air_test, the_step_over_moves_24_on_and_up_or_down_by_the_kept_result)
{
    struct step_case {
        uint8_t result;
        uint8_t facing;
        int16_t x, y;
    };
    // The step goes 24 along the facing, and result 1 or 2 adds 24 up or down. Turning round swaps
    // the two: result 1 gives 124 for facing 0 but 76 for facing 1. Result 0 keeps the height.
    const step_case cases[] = {{1, 0, 224, 124}, {2, 0, 224, 76}, {0, 0, 224, 100},
                               {1, 1, 176, 76},  {2, 1, 176, 124}, {0, 1, 176, 100}};
    for (const char* name : {"behaviour_01fdde", "behaviour_01ffce"}) {
        for (const step_case& c : cases) {
            SCOPED_TRACE(std::string(name) + " result " + std::to_string(c.result) + " facing " +
                         std::to_string(c.facing));
            put_in(name, 0, c.facing);
            // The low three bytes are a pattern that must survive when the result goes into the
            // top byte: result 2 makes it 0x02ABCDEF.
            put_record_long(mover_part_1, 0x40, 0x00ABCDEF);
            // A leftover step count; the start must reset it to 0, or the move of 24 would be
            // taken for done.
            put_record_byte(mover, 0x75, 3);
            script_ground(gx, gy, ground(c.result, 0));
            frame();
            EXPECT_EQ(state(), 1);
            EXPECT_EQ(record_byte(mover, 0x13), std::string(name) == "behaviour_01fdde" ? 18 : 17);
            EXPECT_EQ(record_long(mover_part_1, 0x40), uint32_t(c.result) << 24 | 0xABCDEF)
                << "the result in the link's top byte";
            EXPECT_EQ(record_byte(mover, 0x75), 0);
            frame();
            EXPECT_EQ(record_word(mover, 0x50), 200) << "waits for the animation";
            end_animation();
            // The third record's end mark is set too, to see the step clear it along with its
            // move.
            end_animation(mover_part_2);
            frame();
            EXPECT_EQ(record_word(mover, 0x50), uint16_t(c.x));
            EXPECT_EQ(y(), c.y);
            EXPECT_EQ(record_byte(mover, 0x75), 1);
            EXPECT_EQ(record_byte(mover_part_2, 0x16) & 4, 0);
            // Byte 0x75 is 1 now, so the move is not repeated. The handler waits for a second
            // animation end before it leaves for mode 0.
            frame();
            EXPECT_EQ(state(), 1);
            end_animation();
            frame();
            expect_outcome(*this, "0", w->mode, c.facing);
        }
    }
}

TEST_F(air_test, riding_in_mode_11_the_step_over_starts_over_and_result_5_keeps_the_speeds)
{
    put_in("behaviour_01fdde in mode 11", 1);
    // Marks the move as done, so the animation's end set below finishes the step-over. In mode 11
    // that leads back to state 0 instead of out to mode 0.
    put_record_byte(mover, 0x75, 1);
    // Set after put_in, which zeroes this word; it must come through the restart unchanged.
    put_record_word(mover, 0x78, 0x77);
    end_animation();
    frame();
    EXPECT_EQ(mode(), 11);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(record_word(mover, 0x78), 0x77);

    put_in("behaviour_01fdde");
    put_record_word(mover, 0x7C, uint16_t(-300));
    script_ground(gx, gy, ground(5));
    frame();
    EXPECT_EQ(mode(), 7);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(record_word(mover, 0x7C), uint16_t(-300));
}

TEST_F(air_test, the_ride_along_turns_at_an_edge_and_follows_its_linked_carrier)
{
    // A flat floor that goes on ahead keeps the facing; an edge turns it.
    for (bool edge : {false, true}) {
        put_in("behaviour_01ff74");
        // Only the point under the mover is scripted. Without the second one, 24 further on, the
        // handler takes it for an edge.
        script_ground(gx, gy, ground(0));
        if (!edge)
            script_ground(int16_t(gx + 24), gy, ground(0));
        frame();
        EXPECT_EQ(facing(), edge ? 1 : 0);
        EXPECT_EQ(record_byte(mover, 0x13), 17);
        EXPECT_EQ(state(), 1);
    }
    // A link of 0: nothing moves and nothing stops.
    put_in("behaviour_01ff74", 1);
    // The top byte holds a kept result of 2 while the address below it is 0. The test for no
    // carrier must therefore ignore the top byte.
    put_record_long(mover_part_1, 0x40, 0x02000000);
    frame();
    EXPECT_EQ(record_word(mover, 0x50), 200);
    EXPECT_EQ(y(), 100);
    // A link with the kept result in its top byte to a moving carrier.
    put_in("behaviour_01ff74", 1);
    put_solid_object(carrier_slot, 0, 0, 0, 0, 0);
    // 512 and -256 are two units to the side and one down in a frame, so 200 becomes 202 and 100
    // becomes 99.
    put_carrier_motion(carrier_slot, 512, -256);
    // The top byte has to be masked off before the link is used as an address.
    put_record_long(mover_part_1, 0x40, 0x01000000 | carrier_slot);
    frame();
    EXPECT_EQ(record_word(mover, 0x50), 202);
    EXPECT_EQ(y(), 99);
    // The carrier still moves, but only state 1 follows it, so x stays at 202.
    put_record_byte(mover, 0x73, 2);
    frame();
    EXPECT_EQ(record_word(mover, 0x50), 202) << "other states follow nothing";
}

// ---- Vertical moves ----

TEST_F(air_test, the_vertical_moves_run_until_any_terrain_and_set_the_facing_by_x)
{
    struct move_case {
        const char* name;
        int16_t probe_y;
        uint8_t pose, angle, mode;
    };
    // One handler looks 32 above and moves up at angle 0, the other looks 112 below and moves down
    // at 128. They end in modes 16 and 6.
    for (const move_case& c : {move_case{"vertical_move_behaviour_01fb10", 32, 27, 0, 16},
                               {"vertical_move_behaviour_01fb54", -112, 28, 128, 6}}) {
        for (auto [x, facing_after] : {std::pair{255, 0}, {256, 1}}) {
            SCOPED_TRACE(std::string(c.name) + " x " + std::to_string(x));
            // Starts with facing 1, so that the 0 expected after the first frame shows that the
            // start resets it whatever x is.
            put_in(c.name, 0, 1);
            put_record_word(mover, 0x50, uint16_t(x));
            // Gravity is left on from before; the start must clear it, or the speed of 320 would
            // not stay constant.
            put_record_word(mover, 0x7E, gravity);
            frame();
            EXPECT_EQ(state(), 1);
            EXPECT_EQ(facing(), 0);
            EXPECT_EQ(record_byte(mover, 0x13), c.pose);
            EXPECT_EQ(record_byte(mover, 0x27), c.angle);
            expect_velocity(c.angle, 320);
            EXPECT_EQ(record_word(mover, 0x7E), 0);
            script_ground(gx, gy, ground(0)); // the probe record's own point is not used
            for (int k = 0; k < 3; ++k)
                frame();
            EXPECT_EQ(state(), 1) << "nothing on its way";
            // Result 5 ends the move too, although other handlers here fall through it.
            script_ground(gx, c.probe_y, ground(5));
            frame();
            // Only the downward move sets the facing by x when it ends, 0 at 255 and 1 at 256; the
            // upward one keeps 0 for both.
            expect_outcome(*this, std::to_string(c.mode), w->mode,
                           c.mode == 6 ? uint8_t(facing_after) : uint8_t(0));
        }
    }
}

} // namespace
