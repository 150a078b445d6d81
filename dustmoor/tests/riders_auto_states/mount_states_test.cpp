// The states 0x056ECA-0x057240: back to control on the ground, the mount
// landing and the ride to rest, the scene-flag holds, the stop past the right
// edge, the lying landing and the stand-up, and the main record handed back.
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/riders_auto_states/states_056b72_support.h"

namespace {

using namespace auto_056b72;
using mount_states = states_056b72_test;

// Without ground the state only probes, and speed, state and byte +0x31 stay as they are. The
// logged argument packs the two offsets as words: 0 across and 0xFFDF, or -33, which is below the
// rider because y counts upward.
TEST_F(mount_states, back_to_control_waits_for_ground_under_the_feet)
{
    begin(back_to_control);
    set_word(0x78, 0x0100);
    step();
    EXPECT_EQ(state(), back_to_control);
    EXPECT_EQ(byte(0x31), 5);
    EXPECT_EQ(word(0x78), 0x0100);
    EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{0x0000FFDF});
}

TEST_F(mount_states, back_to_control_stands_on_the_ground_and_restores_the_sprite_byte)
{
    begin(back_to_control);
    // The terrain double reports ground with a step of -3, so the rider settles from 100 to 97.
    // The fields set next hold leftovers of the automatic sequence, and each must be reset before
    // the player has control again. A status word of 0xFFFF, for instance, must come out as
    // 0x0100.
    doubles_056b72 = {true, -3, true};
    set_byte(0x06, 4);
    set_aux_byte(0x64, 0x20);
    set_aux_word(0x2E, 0xFFE8);
    set_word(0x22, 0xFFFF);
    set_word(0x7C, 0xFE00);
    set_byte(0x13, 7);
    set_byte(0x2C, 2);
    set_byte(0x12, 3);
    set_byte(0x0B, 0x10);
    step();
    EXPECT_EQ(word(0x54), 97);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(word(0x22), 0x0100);
    EXPECT_EQ(byte(0x13), 0);
    EXPECT_EQ(byte(0x2C), 0);
    EXPECT_EQ(byte(0x12), 0);
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(byte(0x39), 180) << "shown with the hit countdown";
    EXPECT_EQ(byte(0x06), 0x20);
    EXPECT_EQ(aux_word(0x2E), 0xFFDF);
    EXPECT_EQ(byte(0x26), 0x40) << "faces right whatever the flip";
    EXPECT_EQ(aux_byte(0x4C), 0x40);
    EXPECT_EQ(byte(0x25), 2);
    EXPECT_EQ(call_names(), (std::vector<std::string>{"probe_terrain_8", "reset_player_body_pose"}));
}

// The height only matters while the rider falls: a y speed of 0 poses him and stays in the state
// even though he is already at the height, and a rising rider is left alone. A falling rider lands
// at or below the height and is set exactly on it, so 90 becomes 100.
TEST_F(mount_states, the_mount_landing_holds_rises_and_lands_at_its_height)
{
    struct landing_case {
        const char* what;
        uint16_t y_speed, y, height;
        uint8_t flags;
        uint8_t next_state;
        uint16_t y_after, y_speed_after;
        std::vector<logged_call> calls;
    };
    const std::vector<landing_case> cases = {
        {"still", 0, 100, 100, 0x02, land_on_mount, 100, 0,
         {{"start_player_pose_saved_flag", main, 0x012E00CC}, {"reapply_pose_for_kind", main, 0}}},
        {"rising", 0x0100, 50, 100, 0, land_on_mount, 50, 0x0100, {}},
        {"falling above", 0xF900, 101, 100, 0, land_on_mount, 101, 0xFA00, {}},
        {"falling at equality", 0xFF00, 100, 100, 0, land_on_mount + 1, 100, 0,
         {{"start_player_pose_script", main, 0x513E}, {"reapply_pose_by_flag", main, 0x01120101}}},
        {"falling below", 0xFF00, 90, 100, 0, land_on_mount + 1, 100, 0,
         {{"start_player_pose_script", main, 0x513E}, {"reapply_pose_by_flag", main, 0x01120101}}},
        {"below zero counts as far above", 0xFF00, 0xFFF0, 100, 0, land_on_mount, 0xFFF0, 0xFF00, {}},
    };
    for (const landing_case& c : cases) {
        begin(land_on_mount);
        set_byte(0x27, c.flags);
        set_byte(0x20, 1);
        set_word(0x54, c.y);
        set_word(0x7C, c.y_speed);
        set_aux_word(0x60, c.height);
        set_byte(0x26, 0xC0);
        step();
        EXPECT_EQ(state(), c.next_state) << c.what;
        EXPECT_EQ(word(0x54), c.y_after) << c.what;
        EXPECT_EQ(word(0x7C), c.y_speed_after) << c.what;
        EXPECT_EQ(call_log.calls, c.calls) << c.what;
        // On landing, word +0x60 of the second body changes its meaning from a height to an x
        // position, which ride_to_rest then compares with the rider's x. Reading it as a height
        // after this point would be wrong.
        if (c.next_state == land_on_mount + 1) {
            EXPECT_EQ(aux_word(0x60), rest_x_of_kind(1)) << "the rest x replaces the height";
            EXPECT_EQ(word(0x78), 0x0200) << "toward the rest x";
            EXPECT_EQ(byte(0x26), 0x40);
        }
    }
}

// The window is lopsided: with a rest x of 250, the rider arrives at 248 to 251 and rides on at
// 247 and 252. The scene flag is 0x7F, every bit but the top one, to show that the lower bits do
// not cause a split.
TEST_F(mount_states, the_ride_to_rest_arrives_within_minus_2_and_plus_1)
{
    struct rest_case {
        int16_t offset;
        bool arrives;
    };
    for (const rest_case& c : {rest_case{-3, false}, rest_case{-2, true}, rest_case{0, true}, rest_case{1, true},
                               rest_case{2, false}}) {
        begin(ride_to_rest, int16_t(250 + c.offset));
        set_aux_word(0x60, 250);
        set_word(0x78, 0xFE00);
        write_work_byte(scene_flag_10611e, 0x7F);
        step();
        EXPECT_EQ(state(), c.arrives ? ride_to_rest + 1 : ride_to_rest) << c.offset;
        EXPECT_EQ(word(0x78), c.arrives ? 0 : 0xFE00) << c.offset;
        EXPECT_EQ(byte(0x3B), 5) << "no split without bit 7";
    }
}

TEST_F(mount_states, the_scene_flag_splits_the_rider_from_its_horse)
{
    // Both states test the scene flag. The rest x of 100 is far from the rider's 250, so leaving
    // ride_to_rest here can only come from the flag and not from arriving.
    for (uint8_t s : {ride_to_rest, hold_for_scene}) {
        begin(s, 250);
        set_aux_word(0x60, 100);
        set_aux_word(0x6C, 209);
        set_word(0x78, 0xFE00);
        write_work_byte(scene_flag_10611e, 0x80);
        step();
        EXPECT_EQ(state(), 16) << int(s);
        // Byte +0x3B goes from 5 to 1 while the rider is apart from the main record, and
        // take_main_back sets it to 5 again. The main record keeps the horse in state 16, and the
        // second record takes the rider in state 17, placed at the horse's position plus the
        // riding offset with index 4 for body pose 209.
        EXPECT_EQ(byte(0x3B), 1);
        EXPECT_EQ(word(0x78), 0x0600) << "the horse runs off";
        EXPECT_EQ(read_sprite_byte(second + 0x35), 17);
        EXPECT_EQ(read_sprite_word(second + 0x50), 250 + riding_offset_x(4));
        EXPECT_EQ(read_sprite_word(second + 0x54), 100 + riding_offset_y(4));
    }
    begin(hold_for_scene);
    write_work_byte(scene_flag_10611e, 0x40);
    step();
    EXPECT_EQ(state(), hold_for_scene);
    EXPECT_EQ(byte(0x3B), 5);
    EXPECT_TRUE(call_names().empty());
}

TEST_F(mount_states, past_the_right_edge_the_rider_stops_and_poses_every_frame)
{
    struct edge_case {
        uint16_t left, right, x;
        bool stops;
    };
    // The last x that does not stop is 475. A right margin of 55 moves it to 530, so 531 is the
    // first that does.
    std::vector<edge_case> cases = {{0, 0, 475, false}, {0, 0, 476, true}};
#if !DUSTMOOR_ARCADE
    // The margins widen the bound by the right margin; the sums are words, so
    // a rider at a negative x (off the left) never counts as past the right.
    cases.insert(cases.end(), {{55, 55, 530, false}, {55, 55, 531, true}, {112, 112, 0xFFF0, false}});
#endif
    for (const edge_case& c : cases) {
        begin(stop_past_edge, int16_t(c.x));
        set_margins(c.left, c.right);
        set_word(0x78, 0x0600);
        write_sprite_byte(main + 0x280 + 0x02, 0x01);
        write_sprite_byte(main + 0x280 + 0x1A, 6);
        // The speed is put back after each frame, so a stop that worked only once would be caught
        // by the second pose call. That also hides the cleared speed, which is why one more step
        // follows after the loop, once the pose calls have been compared.
        for (int frame = 0; frame < 2; ++frame) {
            step();
            set_word(0x78, 0x0600);
        }
        EXPECT_EQ(state(), stop_past_edge) << c.x;
        EXPECT_EQ(arguments_of("reapply_player_pose_default"),
                  c.stops ? (std::vector<uint32_t>{339, 339}) : std::vector<uint32_t>{})
            << c.left << " " << c.right << " " << c.x;
        EXPECT_EQ(read_sprite_byte(main + 0x280 + 0x1A), c.stops ? 0 : 6) << c.x;
        set_word(0x78, 0x0600);
        step();
        EXPECT_EQ(word(0x78), c.stops ? 0 : 0x0600) << c.x;
    }
}

// The ground is probed only while falling, so the first step, at speed 0, just moves x with the
// scroll from 200 to 197. The second limits -2048 to -1536 and probes at the offset kept in +0x2E
// of the second body, but without ground the state stays.
TEST_F(mount_states, a_lying_rider_falls_until_it_meets_the_ground)
{
    begin(land_lying);
    write_work_word(scroll_delta_104110, 3);
    set_word(0x7C, 0);
    step();
    EXPECT_EQ(word(0x50), 197) << "it follows the scroll";
    EXPECT_TRUE(calls_named("probe_terrain_8").empty());
    set_word(0x7C, 0xF800);
    set_aux_word(0x2E, 0xFFF0);
    step();
    EXPECT_EQ(word(0x7C), 0xFA00) << "the fall is limited";
    EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{0x0000FFF0});
    EXPECT_EQ(state(), land_lying);

    // Now the probe finds ground with a step of 4, and y goes from 100 to 104. The landing loads a
    // countdown of 2 for stand_up, copies word +0x36 to the second body and sets bit 13 of the
    // status: 0x0008 becomes 0x2008.
    doubles_056b72.ground = true;
    doubles_056b72.ground_step = 4;
    set_byte(0x2C, 2);
    set_word(0x36, 0x0041);
    set_word(0x22, 0x0008);
    set_aux_word(0x54, 0x1234);
    set_aux_byte(0x65, 1);
    step();
    EXPECT_EQ(state(), land_lying + 1);
    EXPECT_EQ(word(0x54), 104);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(byte(0x2C), 0);
    EXPECT_EQ(byte(0x34), 2);
    EXPECT_EQ(aux_word(0x54), 0);
    EXPECT_EQ(aux_byte(0x65), 0);
    EXPECT_EQ(aux_word(0x36), 0x0041);
    EXPECT_EQ(word(0x22), 0x2008);
    EXPECT_EQ(calls_named("build_player_down_pose").size(), 1u);
}

TEST_F(mount_states, standing_up_counts_down_and_takes_the_standing_height)
{
    struct stand_case {
        uint16_t status, status_after;
    };
    // Bit 8 is set and bits 14, 13, 11, 10 and 1 are cleared, the rest being kept, so 0xFFFF gives
    // 0x93FD. Bit 13 is the one that land_lying sets.
    for (const stand_case& c : {stand_case{0x0000, 0x0100}, stand_case{0xFFFF, 0x93FD}}) {
        begin(stand_up);
        write_work_word(scroll_delta_104110, 2);
        set_byte(0x34, 2);
        set_byte(0x12, 4);
        set_word(0x22, c.status);
        set_aux_word(0x2E, 0xFFF0);
        // The first frame only counts and follows the scroll; the height, the status and the pose
        // change together in the second, when the count reaches 0.
        step();
        EXPECT_EQ(state(), stand_up);
        EXPECT_EQ(word(0x50), 198);
        EXPECT_TRUE(call_names().empty());
        step();
        EXPECT_EQ(state(), stand_up + 1);
        EXPECT_EQ(word(0x50), 196);
        EXPECT_EQ(aux_word(0x2E), 0xFFDF);
        EXPECT_EQ(byte(0x12), 0);
        EXPECT_EQ(word(0x22), c.status_after);
        EXPECT_EQ(call_names(), std::vector<std::string>{"reset_player_body_pose"});
    }
}

// The horse's record at (300, 60) must take over the rider's place, fractions included, but not
// before its x speed is 0. Until then the rider's record just follows the scroll.
TEST_F(mount_states, the_rider_takes_the_main_record_back_once_the_horse_has_stopped)
{
    begin(0, 300, 60);
    set_byte(0x3B, 1);
    set_word(0x78, 0x0080);
    set_byte(0x02, 0x11);
    set_word(0x22, 0xFFFF);
    set_word(0x36, 0xFFFF);
    set_word(0x68, 0x1111);
    set_word(0x6A, 0x2222);
    set_aux_word(0x2E, 0xFFF0);
    write_sprite_byte(second + 0x02, 0x11);
    write_sprite_byte(second + 0x35, take_main_back);
    write_sprite_long(second + 0x50, 0x00D28000);
    write_sprite_long(second + 0x54, 0x00284000);
    write_work_word(scroll_delta_104110, 1);
    // The object address cell names the record being run. It has to switch to the main record at
    // the handover, and the pose reset is logged with the main record as well.
    register_file.cell[cell_object_address] = second;

    run_player_auto_state(second);
    EXPECT_EQ(register_file.cell[cell_object_address], second) << "waits while the horse moves";
    EXPECT_EQ(read_sprite_long(second + 0x50), 0x00D18000u) << "the rider follows the scroll";
    EXPECT_EQ(state(), 0);

    set_word(0x78, 0);
    run_player_auto_state(second);
    EXPECT_EQ(register_file.cell[cell_object_address], main);
    EXPECT_EQ(state(), 45);
    EXPECT_EQ(read_sprite_byte(second + 0x35), take_main_back) << "the rider's own state stays";
    EXPECT_EQ(byte(0x02), 0x91);
    // The handover clears bits 10, 9, 7, 3, 1 and 0 of the status, 0x068B in all, and the top two
    // bits of word +0x36.
    EXPECT_EQ(word(0x22), 0xF974);
    EXPECT_EQ(word(0x36), 0x3FFF);
    EXPECT_EQ(byte(0x06), 0x20);
    EXPECT_EQ(byte(0x3B), 5);
    EXPECT_EQ(word(0x68), 0);
    EXPECT_EQ(word(0x6A), 0);
    // The x has followed the scroll twice, from 0xD2 to 0xD0, and its fraction of 0x8000 is
    // unchanged; y does not scroll.
    EXPECT_EQ(long_at(0x50), 0x00D08000u);
    EXPECT_EQ(long_at(0x54), 0x00284000u);
    EXPECT_EQ(aux_word(0x2E), 0xFFDF);
    EXPECT_EQ(calls_named("reset_player_body_pose"), (std::vector<logged_call>{{"reset_player_body_pose", main, 0}}));
}

} // namespace
