// Projectiles: the runner's steps and the touch mark, the cull with and
// without the wide margins, the motion in flight, the sprite position, the
// kinds' launch states, the resting kind, and each flight state's probes and
// landings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/projectiles.h"
#include "dustmoor/tests/object_damage/damage_stand_ins.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

constexpr uint32_t slot = projectile_slot(3);

// Kind indexes into projectile_kinds.
constexpr uint32_t kind_029948 = 0, kind_0449ec = 1, kind_044ab4 = 2, kind_044afc = 3, kind_044b6a = 4,
                   kind_044cd6 = 5;

struct projectile_test : damage_test {
    // The margins are globals and outlive a test. Left set, they would widen the cull for every
    // test that runs after this one.
    void TearDown() override
    {
#if !DUSTMOOR_ARCADE
        wide_left_margin = 0;
        wide_right_margin = 0;
#endif
        damage_test::TearDown();
    }
    // A live projectile of kind k in state s, pose p, at (x, y) in whole pixels.
    void put_projectile(uint32_t record, uint32_t k, int8_t s, uint8_t p, int16_t x, int16_t y)
    {
        put_record_byte(record, 0x02, 0x01);
        put_record_byte(record, 0x20, uint8_t(projectile_type(k)));
        put_record_byte(record, 0x21, 1);
        // The state is signed: the mark 255 reads as -1 and so selects the long in front of the
        // kind's state table.
        put_record_byte(record, 0x31, uint8_t(s));
        put_record_byte(record, 0x13, p);
        put_position(record, x, y);
    }
    // The positions at +0x50 and +0x54 are longs with the whole pixels in the upper word and the
    // fraction in the lower, so a word read at the start of the long gives pixels.
    uint16_t x_pixel(uint32_t record) { return record_word(record, 0x50); }
    uint16_t y_pixel(uint32_t record) { return record_word(record, 0x54); }
};

TEST_F(projectile_test, the_cull_frees_a_projectile_outside_the_board_bounds)
{
    struct cull_case {
        int16_t x;
        int16_t y;
        bool stays;
    };
    // Both bounds are inclusive: x from 96 to 415 and y from 0 to 255 stay, and the first pixel
    // beyond each edge is freed.
    const cull_case cases[] = {
        {95, 100, false}, {96, 100, true}, {415, 100, true}, {416, 100, false},
        {200, 255, true}, {200, 256, false}, {200, -1, false}, {200, 0, true}, {-10, 100, false},
    };
    for (const cull_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        start();
        put_projectile(slot, kind_029948, 1, 0, c.x, c.y);
        // These fields are filled with nonzero values so that the zeros expected after a cull can
        // only come from the cull itself.
        put_record_word(slot, 0x00, 0x8012);
        put_record_byte(slot, 0x03, 0x40);
        put_record_word(slot, 0x60, 0x8001);
        put_record_byte(slot, 0x06, 64);
        put_record_byte(slot, 0x07, 5);
        cull_offscreen_projectile(slot);
        EXPECT_EQ(record_byte(slot, 0x02), c.stays ? 0x01 : 0);
        if (!c.stays) {
            EXPECT_EQ(record_byte(slot, 0x03), 0);
            // The word covers +0x60 and +0x61 together, so the contact bits and the byte after
            // them are cleared at once.
            EXPECT_EQ(record_word(slot, 0x60), 0);
            EXPECT_EQ(record_word(slot, 0x00), 0);
            EXPECT_EQ(record_byte(slot, 0x06), 0);
            EXPECT_EQ(record_byte(slot, 0x07), 0);
            EXPECT_EQ(record_byte(slot, 0x20), uint8_t(projectile_type(kind_029948))) << "the rest stays";
        }
    }
}

#if !DUSTMOOR_ARCADE
TEST_F(projectile_test, the_wide_margins_widen_the_cull_on_both_sides)
{
    struct margin_case {
        int16_t x;
        bool stays;
    };
    // L = 55, R = 35: x from 41 to 450.
    const margin_case cases[] = {{40, false}, {41, true}, {450, true}, {451, false}, {-56, false}};
    for (const margin_case& c : cases) {
        SCOPED_TRACE(c.x);
        start();
        wide_left_margin = 55;
        wide_right_margin = 35;
        put_projectile(slot, kind_029948, 1, 0, c.x, 100);
        cull_offscreen_projectile(slot);
        EXPECT_EQ(record_byte(slot, 0x02), c.stays ? 0x01 : 0);
    }
}
#endif

TEST_F(projectile_test, motion_is_integrated_in_flight_only_speeds_before_positions)
{
    // Poses 0 and 2 lie on either side of 1, which shows that flight is exactly pose 1 and not
    // some range of poses.
    for (uint8_t p : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(int(p));
        start();
        put_projectile(slot, kind_029948, 1, p, 200, 100);
        // +0x78 and +0x7C are the x and y speeds, +0x7A and +0x7E what is added to them each
        // frame. All are signed with 8 fraction bits: 0x0100 is one pixel, 0xFF80 minus half a
        // pixel.
        put_record_word(slot, 0x78, 0x0100);
        put_record_word(slot, 0x7A, 0xFF80);
        put_record_word(slot, 0x7C, 0xFF00);
        put_record_word(slot, 0x7E, 0xFFC0);
        integrate_projectile_motion(slot);
        if (p != 1) {
            EXPECT_EQ(record_long(slot, 0x50), 200u << 16);
            EXPECT_EQ(record_word(slot, 0x78), 0x0100);
            continue;
        }
        // The speed changes first: 0x0100 - 0x0080 = 0x0080, and the position then gains 0x0080 *
        // 256 = 0x8000, half a pixel. Moving first would have given a whole pixel.
        EXPECT_EQ(record_word(slot, 0x78), 0x0080);
        EXPECT_EQ(record_long(slot, 0x50), (200u << 16) + 0x8000);
        // -0x0100 - 0x0040 = -0x0140, stored as 0xFEC0. Times 256 that is -0x14000, one and a
        // quarter pixels.
        EXPECT_EQ(record_word(slot, 0x7C), 0xFEC0);
        EXPECT_EQ(record_long(slot, 0x54), (100u << 16) - 0x14000);
    }
}

TEST_F(projectile_test, the_sprite_and_box_follow_the_position_and_offsets)
{
    start();
    put_projectile(slot, kind_029948, 1, 0, 200, 100);
    // The offsets are signed: 200 - 8 = 192 and 100 + 12 = 112 for the sprite, 200 + 3 = 203 and
    // 100 - 2 = 98 for the box.
    put_record_word(slot, 0x58, 0xFFF8);
    put_record_word(slot, 0x5A, 12);
    put_record_word(slot, 0x68, 3);
    put_record_word(slot, 0x6A, 0xFFFE);
    *cell(cell_result) = 0xABCD0000;
    update_sprite_position(slot);
    EXPECT_EQ(record_word(slot, 0x0C), 192);
    EXPECT_EQ(record_word(slot, 0x08), 112);
    EXPECT_EQ(record_word(slot, 0x3C), 203);
    EXPECT_EQ(record_word(slot, 0x3E), 98);
    // Only the low word of the cell is written; the upper 0xABCD must survive.
    EXPECT_EQ(*cell(cell_result), 0xABCD0000u | 98) << "the box centre y in the result register";
}

TEST_F(projectile_test, the_runner_runs_each_live_slot_and_clears_the_launch_byte_alone)
{
    start();
    put_projectile(projectile_slot(0), kind_0449ec, 0, 0, 200, 100);
    put_projectile(projectile_slot(13), kind_0449ec, 0, 0, 200, 100);
    // This record looks just as live as the other two, so only its address can keep the runner
    // from taking it.
    put_projectile(0x183F80, kind_0449ec, 0, 0, 200, 100); // not a projectile slot
    write_work_byte(burst_launched_105c10, 0xFF);
    write_work_byte(burst_launched_105c10 + 1, 0x5A);
    run_projectiles();
    // The calls are compared in order, so this also fixes that slot 0 runs before slot 13.
    EXPECT_EQ(damage_calls_named("run_part_streams"),
              (std::vector<damage_call>{{"run_part_streams", projectile_slot(0), 0},
                                        {"run_part_streams", projectile_slot(13), 0}}));
    EXPECT_EQ(record_byte(projectile_slot(0), 0x31), 1) << "the launch ran";
    EXPECT_EQ(read_work_byte(burst_launched_105c10), 0);
    EXPECT_EQ(read_work_byte(burst_launched_105c10 + 1), 0x5A) << "the byte after it is untouched";
}

TEST_F(projectile_test, the_runner_follows_the_scroll_before_the_kind)
{
    start();
    put_projectile(slot, kind_029948, 1, 0, 200, 30);
    // Bit 4 is set here on top of the live bit that put_projectile writes.
    put_record_byte(slot, 0x02, 0x11);
    // The two deltas act with opposite signs: x loses the first, 200 - 4 = 196, while y gains the
    // second, 30 + (-6) = 24.
    write_work_word(scroll_delta_104110, 4);
    write_work_word(scroll_delta_104112, 0xFFFA); // 6 down: y 24
    run_projectiles();
    EXPECT_EQ(x_pixel(slot), 196);
    // At y 30 the state would have kept pose 1. Pose 16 can only come out if the scroll was
    // applied before the state ran in this frame.
    EXPECT_EQ(record_byte(slot, 0x13), 16) << "the fall-to-rest state saw y 24";
}

TEST_F(projectile_test, a_touch_in_the_frame_of_the_cull_runs_the_state_before_the_table_then_culls)
{
    // The long before kind 0x0449EC's state table names 0x044AA2.
    put_projectile_state(program, projectile_kinds[kind_0449ec].state_table, -1, 0x044AA2);
    start();
    // x 416 is the first pixel past the right bound, so the cull is due in the same frame as the
    // touch.
    put_projectile(slot, kind_0449ec, 1, 1, 416, 100);
    // Bit 0 is the touch and bit 7 says that the projectile strikes. The runner answers the touch
    // by marking the state 255.
    put_record_byte(slot, 0x60, 0x81);
    put_record_word(slot, 0x58, 3);
    run_projectiles();
    EXPECT_EQ(record_byte(slot, 0x13), 4) << "0x044AA2 ran";
    // 416 + 3 = 419. The cull does not clear +0x0C, so the value can still be read from the freed
    // slot.
    EXPECT_EQ(record_word(slot, 0x0C), 419) << "the sprite is placed after the cull as well";
    // The state in front of the table has moved the mark on from 255 to 254, so it is not entered
    // as a fresh touch again.
    EXPECT_EQ(record_byte(slot, 0x31), 254);
    EXPECT_EQ(record_byte(slot, 0x02), 0) << "then the cull";
    EXPECT_EQ(damage_call_names(), std::vector<std::string>{"run_part_streams"}) << "no flight probe";
}

TEST_F(projectile_test, a_marked_projectile_whose_table_is_preceded_by_an_unknown_address_runs_nothing)
{
    start();
    put_projectile(slot, kind_0449ec, 1, 1, 200, 100);
    // No state is put in front of the table this time, so the long there names no known state.
    put_record_byte(slot, 0x60, 0x81);
    run_projectiles();
    EXPECT_EQ(record_byte(slot, 0x60), 0x00) << "bits 0 and 7 cleared";
    EXPECT_EQ(record_byte(slot, 0x31), 255);
    EXPECT_EQ(record_byte(slot, 0x13), 1);
    // State 1 would have probed for solids in pose 1. The mark replaces it, so an unknown address
    // must not fall back to the flight state.
    EXPECT_TRUE(damage_calls_named("find_solid_object_at_point").empty());
}

TEST_F(projectile_test, an_unknown_kind_runs_no_state_but_the_rest_of_the_steps)
{
    // Entry 0 of the kind table gets an address that belongs to no kind; the type byte 0 below
    // makes the runner look it up.
    put_projectile_kind(program, 0, 0x012345);
    start();
    put_projectile(slot, kind_029948, 0, 1, 200, 100);
    put_record_byte(slot, 0x20, 0);
    put_record_word(slot, 0x7C, 0x0100);
    run_projectiles();
    // With no launch run, the state stays 0. The motion does not depend on the kind: pose 1 and
    // speed 0x0100 still move y by one pixel.
    EXPECT_EQ(record_byte(slot, 0x31), 0);
    EXPECT_EQ(y_pixel(slot), 101) << "moved";
    EXPECT_EQ(damage_call_names(), std::vector<std::string>{"run_part_streams"});
}

TEST_F(projectile_test, the_launch_states_load_their_kind_data_once)
{
    struct launch_case {
        uint32_t kind;
        uint32_t streams;
        uint8_t pose;
        launch_data data;
        bool with_kind_byte;
        uint8_t turn;
        std::vector<uint8_t> sounds;
    };
    // The launch of kind_029948 does not write +0x6E. The last two kinds also load 26 into +0x30
    // and queue sound 81.
    const launch_case cases[] = {
        {kind_029948, 0x03E9D6, 1, launch_a_data, false, 0, {}},
        {kind_0449ec, 0x044DF0, 0, launch_b_data, true, 0, {}},
        {kind_044ab4, 0x044DF0, 0, launch_c_data, true, 0, {}},
        {kind_044afc, 0x044DF0, 0, launch_b_data, true, 0, {}},
        {kind_044b6a, 0x045518, 1, launch_b_data, true, 26, {81}},
        {kind_044cd6, 0x04553C, 1, launch_044cf2_data, true, 26, {81}},
    };
    for (const launch_case& c : cases) {
        SCOPED_TRACE(c.kind);
        start();
        put_projectile(slot, c.kind, 0, 0, 200, 100);
        // A value to be overwritten: it must still be there after a launch that does not write the
        // kind byte.
        put_record_byte(slot, 0x6E, 0x77);
        // One pixel a frame in y makes the motion step visible. It runs after the state, so a
        // launch into pose 1 moves in its own frame.
        put_record_word(slot, 0x7C, 0x0100);
        run_projectiles();
        EXPECT_EQ(record_long(slot, 0x4C), c.streams);
        EXPECT_EQ(record_byte(slot, 0x13), c.pose);
        EXPECT_EQ(record_byte(slot, 0x06), 64);
        // The launch word is split over two bytes, its upper half to +0x02 and its lower half to
        // +0x03.
        EXPECT_EQ(record_byte(slot, 0x02), c.data.flags >> 8);
        EXPECT_EQ(record_byte(slot, 0x03), c.data.flags & 0xFF);
        EXPECT_EQ(record_word(slot, 0x60), c.data.contact);
        EXPECT_EQ(record_byte(slot, 0x6E), c.with_kind_byte ? c.data.kind : 0x77);
        EXPECT_EQ(record_byte(slot, 0x30), c.turn);
        EXPECT_EQ(record_byte(slot, 0x31), 1);
        EXPECT_EQ(queued_sounds(), c.sounds);
        // Motion starts in the same frame only where the launch set pose 1.
        EXPECT_EQ(y_pixel(slot), c.pose == 1 ? 101 : 100);
    }
}

TEST_F(projectile_test, state_044cf2_turns_at_once_for_type_4)
{
    for (uint8_t type : {uint8_t(4), uint8_t(6)}) {
        start();
        put_projectile(slot, kind_044cd6, 0, 0, 200, 100);
        put_record_byte(slot, 0x20, type);
        // The state is called directly, because the runner would choose the kind by the type byte
        // that was just replaced. Type 4 gets a count of 1 in +0x30 where type 6 gets 26.
        projectile_state_044cf2(slot);
        EXPECT_EQ(record_byte(slot, 0x30), type == 4 ? 1 : 26);
    }
}

TEST_F(projectile_test, a_launch_b_projectile_created_in_pose_0_waits_for_its_stream_to_fly)
{
    start();
    put_projectile(slot, kind_0449ec, 0, 0, 200, 100);
    put_record_word(slot, 0x78, 0x0200);
    for (int frame = 0; frame < 3; ++frame)
        run_projectiles();
    EXPECT_EQ(x_pixel(slot), 200);
    put_record_byte(slot, 0x13, 1); // what the stream does
    run_projectiles();
    EXPECT_EQ(x_pixel(slot), 202);
}

TEST_F(projectile_test, the_resting_kind_falls_to_24_then_alternates_poses_16_and_17)
{
    start();
    put_projectile(slot, kind_029948, 1, 1, 200, 25);
    // The fraction makes the start 25.5. The rest test looks at the whole pixels alone, and 25 is
    // still above 24.
    put_record_word(slot, 0x56, 0x8000);
    put_record_byte(slot, 0x16, 0x04);
    run_projectiles();
    EXPECT_EQ(record_byte(slot, 0x13), 1) << "y 25 keeps falling";
    EXPECT_EQ(record_byte(slot, 0x31), 1);
    // Four pixels too low: the state must set y to 24 and not merely stop where it is. The long
    // then reads 24.5, since the fraction is left alone.
    put_record_word(slot, 0x54, 20);
    run_projectiles();
    EXPECT_EQ(y_pixel(slot), 24) << "rests at exactly 24";
    EXPECT_EQ(record_word(slot, 0x56), 0x8000) << "the fraction stays";
    EXPECT_EQ(record_byte(slot, 0x16), 0);
    std::vector<uint8_t> poses;
    for (int frame = 0; frame < 4; ++frame) {
        // The pose is noted before the step, so the first entry is the 16 that the landing above
        // set.
        poses.push_back(record_byte(slot, 0x13));
        put_record_byte(slot, 0x16, 0x04);
        run_projectiles();
        EXPECT_EQ(record_byte(slot, 0x16), 0);
    }
    EXPECT_EQ(poses, (std::vector<uint8_t>{16, 17, 16, 17}));
    EXPECT_EQ(y_pixel(slot), 24);
    // Back in the falling state with y exactly on the limit, which shows that the compare includes
    // 24.
    put_record_word(slot, 0x54, 24);
    put_record_byte(slot, 0x31, 1);
    put_record_byte(slot, 0x13, 1);
    run_projectiles();
    EXPECT_EQ(record_byte(slot, 0x13), 16) << "24 itself rests";
}

// ---- Flight states ----

struct flight_case {
    const char* name;
    bool solid;
    uint8_t solid_kind;
    bool map;
    uint8_t map_code;
    int pose; // the landing pose, or -1 for none
};

struct flight_test : projectile_test {
    // A projectile in flight on the second layer, striking, with box offsets.
    void put_flyer(uint8_t direction, int16_t y)
    {
        put_projectile(slot, kind_0449ec, 1, 1, 200, y);
        // Bit 5 of +0x02 selects the second layer, so the map probes are expected with
        // probe_layer_b.
        put_record_byte(slot, 0x02, 0x21);
        put_record_byte(slot, 0x60, 0x80);
        put_record_byte(slot, 0x26, direction);
        // Box offsets 5 and -7: from (200, 100) the box point is (205, 93). The states that probe
        // at the plain position must ignore them.
        put_record_word(slot, 0x68, 5);
        put_record_word(slot, 0x6A, 0xFFF9);
    }
    void answer(const flight_case& c)
    {
        damage_stand_ins.solid = {c.solid, c.solid_kind, 0, c.solid ? 0x180400u : 0u, 0};
        damage_stand_ins.map_contact = c.map;
        damage_stand_ins.map_code = c.map_code;
    }
    void expect_landing(const flight_case& c)
    {
        // Without a landing the flyer keeps pose 1 and its striking bit. A landing sets the pose
        // and clears +0x60 together.
        EXPECT_EQ(record_byte(slot, 0x13), c.pose < 0 ? 1 : c.pose);
        EXPECT_EQ(record_byte(slot, 0x60), c.pose < 0 ? 0x80 : 0x00) << "a landed projectile hits nobody";
    }
};

TEST_F(flight_test, states_044a34_and_044b2a_land_on_solids_and_the_map_at_the_position)
{
    // This state passes over solids of kinds 11 and 15 and goes on to the map, where code 3 lands
    // in pose 5, code 4 in pose 3 and code 1 in pose 2. The next state lands on kind 15 and flies
    // on through map code 3.
    const flight_case cases_044a34[] = {
        {"a solid", true, 2, false, 0, 2},
        {"kind 11 is passed over", true, 11, false, 0, -1},
        {"kind 15 too", true, 15, true, 4, 3},
        {"map code 3", false, 0, true, 3, 5},
        {"map code 1", false, 0, true, 1, 2},
        {"nothing", false, 0, false, 0, -1},
    };
    const flight_case cases_044b2a[] = {
        {"kind 15 lands", true, 15, false, 0, 2},
        {"kind 11 is passed over", true, 11, true, 6, 2},
        {"map code 3 flies on", false, 0, true, 3, -1},
        {"map code 4", false, 0, true, 4, 3},
    };
    auto run = [&](const flight_case& c, void (*state)(uint32_t)) {
        SCOPED_TRACE(c.name);
        start();
        put_flyer(128, 100);
        answer(c);
        state(slot);
        expect_landing(c);
        EXPECT_EQ(damage_calls_named("find_solid_object_at_point"),
                  (std::vector<damage_call>{{"find_solid_object_at_point", slot, 0}}));
        // A solid that is landed on ends the step, so the map is probed only when there was no
        // solid or its kind is passed over. Kind 15 is passed over by 0x044A34 alone.
        bool probed_map = !c.solid || c.solid_kind == 11 || (state == projectile_state_044a34 && c.solid_kind == 15);
        EXPECT_EQ(damage_calls_named("probe_terrain_32_plain"),
                  probed_map ? (std::vector<damage_call>{{"probe_terrain_32_plain", slot, 0, probe_layer_b}})
                             : std::vector<damage_call>{});
        EXPECT_EQ(x_pixel(slot), 200) << "no move onto a probe point";
    };
    for (const flight_case& c : cases_044a34)
        run(c, projectile_state_044a34);
    for (const flight_case& c : cases_044b2a)
        run(c, projectile_state_044b2a);
}

TEST_F(flight_test, states_044bc0_and_044d40_land_at_the_box_point_and_bend_otherwise)
{
    struct box_case {
        flight_case flight;
        bool script; // 0x044D40 only
    };
    const flight_case cases_044bc0[] = {
        {"a solid", true, 1, false, 0, 2},
        {"kind 10 is passed over", true, 10, true, 4, 3},
        {"kind 3 too", true, 3, true, 3, 5},
        {"map code 2", false, 0, true, 2, 2},
        {"nothing bends", false, 0, false, 0, -1},
    };
    // Unlike 0x044BC0, this state lands on map code 3 with pose 2. Every landing shown starts the
    // script, except the one on code 4.
    const box_case cases_044d40[] = {
        {{"a solid", true, 1, false, 0, 2}, true},
        {{"map code 3 lands with pose 2", false, 0, true, 3, 2}, true},
        {{"map code 4 starts no script", false, 0, true, 4, 3}, false},
        {{"map code 6", false, 0, true, 6, 2}, true},
        {{"nothing bends", false, 0, false, 0, -1}, false},
    };
    auto run = [&](const flight_case& c, void (*state)(uint32_t), bool script) {
        SCOPED_TRACE(c.name);
        start();
        // Direction 128 at y 100 lies inside the range where both states probe, so a bend seen
        // here comes from an empty probe and not from a skipped one.
        put_flyer(128, 100);
        answer(c);
        state(slot);
        expect_landing(c);
        EXPECT_EQ(damage_calls_named("find_solid_object_at_point").at(0).argument, offsets_argument(5, -7));
        if (!c.solid || c.solid_kind == 10 || c.solid_kind == 3) {
            EXPECT_EQ(damage_calls_named("probe_terrain_16"),
                      (std::vector<damage_call>{{"probe_terrain_16", slot, offsets_argument(5, -7), probe_layer_b}}));
        }
        // A landing moves the projectile onto the probed point: 200 + 5 = 205 and 100 - 7 = 93.
        // Without one the position is untouched.
        EXPECT_EQ(x_pixel(slot), c.pose < 0 ? 200 : 205);
        EXPECT_EQ(y_pixel(slot), c.pose < 0 ? 100 : 93);
        // Each step either lands or bends, never both.
        EXPECT_EQ(damage_calls_named("bend_flight_angle_toward_128").size(), c.pose < 0 ? 1u : 0u);
        EXPECT_EQ(damage_calls_named("start_object_script"),
                  script ? (std::vector<damage_call>{{"start_object_script", slot, 0x044DE4}})
                         : std::vector<damage_call>{});
    };
    for (const flight_case& c : cases_044bc0)
        run(c, projectile_state_044bc0, false);
    for (const box_case& c : cases_044d40)
        run(c.flight, projectile_state_044d40, c.script);
}

TEST_F(flight_test, a_falling_flight_probes_only_pointing_downward_below_128)
{
    struct direction_case {
        uint8_t direction;
        int16_t y;
        bool probes;
    };
    // The probing directions run from 72 to 183, and y has to lie from 0 to 127. Each limit is
    // tried with the values on both of its sides, and y -1 must not pass as small.
    const direction_case cases[] = {{0, 100, false},   {71, 100, false}, {72, 100, true},  {183, 100, true},
                                    {184, 100, false}, {255, 100, false}, {128, 127, true}, {128, 128, false},
                                    {128, -1, false}};
    for (void (*state)(uint32_t) : {projectile_state_044bc0, projectile_state_044d40})
        for (const direction_case& c : cases) {
            SCOPED_TRACE(std::to_string(c.direction) + " at " + std::to_string(c.y));
            start();
            put_flyer(c.direction, c.y);
            // The map is ready to answer with code 2, so any probe lands at once in pose 2. A
            // missed or needless probe therefore shows in the pose as well as in the calls.
            damage_stand_ins.map_contact = true;
            damage_stand_ins.map_code = 2;
            state(slot);
            EXPECT_EQ(damage_calls_named("find_solid_object_at_point").size(), c.probes ? 1u : 0u);
            EXPECT_EQ(damage_calls_named("bend_flight_angle_toward_128").size(), c.probes ? 0u : 1u);
            EXPECT_EQ(record_byte(slot, 0x13), c.probes ? 2 : 1);
        }
}

TEST_F(flight_test, flight_states_do_nothing_out_of_pose_1_and_probe_layer_a_by_the_status)
{
    for (void (*state)(uint32_t) :
         {projectile_state_044a34, projectile_state_044b2a, projectile_state_044bc0, projectile_state_044d40}) {
        start();
        put_flyer(128, 100);
        put_record_byte(slot, 0x13, 2);
        damage_stand_ins.map_contact = true;
        state(slot);
        // Out of pose 1 not even the bend is called. The empty list also means that the calls
        // gathered below come from the second run alone.
        EXPECT_TRUE(damage_stand_ins.calls.empty());
        put_record_byte(slot, 0x13, 1);
        put_record_byte(slot, 0x02, 0x01);
        state(slot);
        // Two of the states use probe_terrain_32_plain and the other two probe_terrain_16, so the
        // probes are picked out by the start of their name.
        std::vector<damage_call> probes;
        for (const damage_call& call : damage_stand_ins.calls)
            if (call.name.rfind("probe_terrain", 0) == 0)
                probes.push_back(call);
        // This has to stop the test when it fails, because the next line reads the first element.
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].flags, 0u) << probes[0].name;
    }
}

} // namespace
