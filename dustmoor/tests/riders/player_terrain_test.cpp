// The terrain step on a terrain double: the frame's reset, the ground under
// the feet (snaps, steps, falls, the bottom of stage 4), the turn to the
// ground, the edges with their walls and grabs, the platform reactions and
// the horizontal speed steps.
#include <map>

#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/tests/riders/rider_test_support.h"

namespace {

// Negative y offsets point down, so the feet lie 33 pixels below the rider's y word: with y at 100
// they are at 67. As a 16-bit word this is 0xFFDF, the form in which the platform search logs it.
constexpr int16_t feet = -33;

struct player_terrain_test : rider_test {
    // Answers of the flagged probes under the rider by y offset; the plain
    // probes by x offset (the edges and the grab points by y offset + 1000).
    std::map<int16_t, terrain_probe_result> under;
    // Both maps are read at the moment of a probe, so a test may fill them before or after it
    // places the rider, as long as it does so before the step.
    std::map<int, terrain_probe_result> beside;
    // Leaves the maps empty, places a rider in play and installs the terrain double. Answers a
    // test adds must come after this call, because it clears them.
    void start_terrain()
    {
        start();
        under.clear();
        beside.clear();
        put_player_in_play(0, 3, 0);
        // The double ignores the record and captures the fixture itself, not copies of the maps.
        // Later changes to either map therefore reach the next probe without installing it again.
        rider_stand_ins.terrain = [this](bool plain, uint32_t, int16_t dx, int16_t dy) {
            if (!plain) {
                // Flagged probes are told apart by y offset alone; their x offset is dropped. An
                // offset without an entry gives a value-initialised result.
                auto found = under.find(dy);
                return found == under.end() ? terrain_probe_result{} : found->second;
            }
            // The comparison adds 1000 to the key when the probe is at y offset 15, that is -33 +
            // 48. The right grab point is thus key 1008 and the left one 992, well apart from the
            // edge keys 8 and -8.
            auto found = beside.find(dx + 1000 * (dy == feet + 48));
            return found == beside.end() ? terrain_probe_result{} : found->second;
        };
    }
};

// Every field the step must reset is first given a telling value, so a reset that did not happen
// would show. The old contact word has to be copied to offset 0x6A of the second record before the
// new one is built over it.
TEST_F(player_terrain_test, the_step_starts_from_the_screen_edge_bits_and_keeps_the_previous_contact_word)
{
    start_terrain();
    // All four top bits are set on purpose: 0xF000 goes in and only 0xC000 may remain, so bits
    // 0x2000 and 0x1000 have to go while the upper two are carried over.
    put_record_word(block_0, 0x36, 0xF0F3);
    put_record_word(block_0, 0x76, 0x1234);
    put_record_byte(block_0 + 0x80, 0x7E, 1);
    // Only bit 0x80 is cleared here; the low bits hold the grab mode and must come through, so
    // 0x83 turns into 0x03.
    put_record_byte(block_0 + 0x80, 0x40, 0x83);
    put_record_word(block_0, 0x22, 0x0400); // falling: no platform reaction while rising
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_word(block_0 + 0x80, 0x6A), 0xF0F3);
    EXPECT_EQ(record_word(block_0, 0x36) & 0xFF00, 0xC000);
    EXPECT_EQ(record_word(block_0, 0x76), 0);
    EXPECT_EQ(record_byte(block_0 + 0x80, 0x7E), 0);
    EXPECT_EQ(record_byte(block_0 + 0x80, 0x40), 0x03);
}

// A row of the ground step: what the feet find and what becomes of the rider.
struct ground_case {
    const char* what;
    uint16_t status;
    // Stored in the contact word at 0x36 before the step, which reads it as the result of the
    // frame before. It decides whether a miss is forgiven and whether 0x800 is carried over.
    uint16_t previous;
    // Keyed by y offset from the rider. Rows that depend on a second look, 8 pixels above or below
    // the feet, list two answers.
    std::vector<std::pair<int16_t, terrain_probe_result>> answers;
    uint8_t stage;
    uint8_t pose;
    int16_t y_after;
    uint16_t contact_after; // its low byte and bits 8-11
    // State 2 is the fall; rows that expect it also get the extra status and word 0x7E checks in
    // the loop.
    uint8_t state_after;
};

// Each row runs one whole step from y 100, or from 40 in stage 4. Bit 0x40 in the contact word
// means the rider counts as on the ground, and then the probe's correction is added to y. In the
// step-up row the second look wins: 100 + 8 + 1 gives 109, while class 3 from the first look stays
// in the word as 0x0043.
TEST_F(player_terrain_test, the_feet_hold_snap_step_up_or_let_the_rider_fall)
{
    const ground_case cases[] = {
        {"ground: the correction", 0, 0, {{feet, map_answer(true, 0x0100, 2)}}, 0, 0, 102, 0x0140, 0},
        {"a slope missed for a frame: still on the ground", 0, 0x0001, {{feet, map_answer(false, 0, 3)}}, 0, 0, 103,
         0x0040, 0},
        {"a jumping rider does not snap", 0x0002, 0x0001, {{feet, map_answer(false, 0, 3)}}, 0, 0, 100, 0x0000, 0},
        {"nothing under the feet: a fall", 0, 0, {{feet, map_answer(false, 0x0000, 3)}}, 0, 0, 100, 0x0000, 2},
        {"the miss keeps the previous frame's 0x800", 0x0002, 0x0800, {{feet, map_answer(false, 0x0004, 3)}}, 0, 0, 100,
         0x0804, 0},
        {"class 5: a fall", 0, 0, {{feet, map_answer(true, 0x0005, 2)}}, 0, 0, 100, 0x0005, 2},
        {"class 3 with ground 8 above: a step up", 0, 0,
         {{feet, map_answer(true, 0x0003, 2)}, {feet + 8, map_answer(true, 0x0001, 1)}}, 0, 0, 109, 0x0043, 0},
        {"class 3 with a wall above: a fall", 0, 0,
         {{feet, map_answer(true, 0x0003, 2)}, {feet + 8, map_answer(true, 0x0003, 1)}}, 0, 0, 100, 0x0003, 2},
        {"airborne onto flagged ground in stage 1: ground", 0x0002, 0, {{feet, map_answer(true, 0x0800, 4)}}, 1, 0, 100,
         0x0840, 0},
        {"airborne onto ground 0x400: nothing", 0x0002, 0, {{feet, map_answer(true, 0x0C00, 4)}}, 2, 0, 100, 0x0C00, 0},
        {"airborne onto flagged ground, ground 8 lower: ground", 0x0002, 0,
         {{feet, map_answer(true, 0x0800, 4)}, {feet - 8, map_answer(true, 0, 9)}}, 2, 0, 100, 0x0840, 0},
        {"airborne onto flagged ground, nothing lower: nothing", 0x0002, 0, {{feet, map_answer(true, 0x0800, 4)}}, 2, 0,
         100, 0x0800, 0},
        {"posed, ground 0x400: nothing", 0, 0, {{feet, map_answer(true, 0x0400, 4)}}, 2, 3, 100, 0x0400, 0},
        {"posed, plain ground: ground", 0, 0, {{feet, map_answer(true, 0x0000, 4)}}, 2, 3, 104, 0x0040, 0},
        {"stage 4, feet below 9: back at 8 and knocked down", 0, 0, {}, 4, 0, 41, 0x0040, 0},
    };
    for (const ground_case& c : cases) {
        // The setup is repeated for each row, since a step changes the y, state and contact words
        // that the next row relies on.
        start_terrain();
        under.clear();
        for (const auto& [dy, answer] : c.answers)
            under[dy] = answer;
        put_record_word(block_0, 0x22, c.status);
        put_record_word(block_0, 0x36, c.previous);
        put_record_byte(block_0, 0x13, c.pose);
        // 0xFF00 is -256 as a signed word, and a negative vertical speed means falling.
        put_record_word(block_0, 0x7C, 0xFF00); // falling slowly: the platforms are asked
        write_work_byte(stage_number, c.stage);
        // With y at 40 the feet are at 7, under the limit of 9. The step puts them back at 8,
        // which makes y 8 + 33 = 41.
        if (c.stage == 4)
            put_record_word(block_0, 0x54, 40);
        move_player_on_terrain(block_0);
        EXPECT_EQ(int16_t(record_word(block_0, 0x54)), c.y_after) << c.what;
        // The mask leaves out the top four bits, which belong to the screen edges and are covered
        // by the test above.
        EXPECT_EQ(record_word(block_0, 0x36) & 0x0FFF, c.contact_after) << c.what;
        EXPECT_EQ(record_byte(block_0, 0x35), c.state_after) << c.what;
        // Starting a fall replaces the whole status word with 0x0400, whatever it held, and sets
        // word 0x7E to 0xFF80, which is -128 when read as signed.
        if (c.state_after == 2) {
            EXPECT_EQ(record_word(block_0, 0x22), 0x0400) << c.what;
            EXPECT_EQ(record_word(block_0, 0x7E), 0xFF80) << c.what;
        }
    }
    // These three checks read what the last row left behind, so the stage 4 row has to stay at the
    // end of the table.
    EXPECT_EQ(record_byte(block_0, 0x0F), 1);
    EXPECT_EQ(record_byte(block_0, 0x02), 0x31);
    EXPECT_EQ(record_word(block_0, 0x76), 1);
}

// The same bottom limit gives three outcomes: an unposed rider asks for 1, as the table test
// shows, a posed one asks for 2 and loses its byte 0x24, and routine 5 asks for nothing and goes
// to state 2.
TEST_F(player_terrain_test, at_the_bottom_of_stage_4_a_posed_rider_asks_for_2_and_routine_5_simply_falls)
{
    start_terrain();
    write_work_byte(stage_number, 4);
    put_record_word(block_0, 0x54, 40);
    put_record_byte(block_0, 0x13, 3);
    put_record_byte(block_0, 0x24, 1);
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_byte(block_0, 0x0F), 2);
    EXPECT_EQ(record_byte(block_0, 0x24), 0);

    // The stage number is still 4 from the first half, so y 40 again puts the feet under the
    // limit; only the routine differs.
    put_player_in_play(0, 5, 7, 200, 40);
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_byte(block_0, 0x0F), 0);
    EXPECT_EQ(record_byte(block_0, 0x35), 2) << "land_player starts the fall";
}

// A posed rider over ground 0x400 normally gets no ground, as a row of the table test shows.
// Between the scroll positions tried here the bridge overrides that and the correction applies,
// 100 + 4 = 104. The upper end belongs to the bridge: 0x6B0 still counts and 0x6B1 does not.
TEST_F(player_terrain_test, stage_0s_bridge_puts_a_posed_rider_on_the_ground_whatever_the_ground_says)
{
    start_terrain();
    under[feet] = map_answer(true, 0x0400, 4);
    for (const uint16_t map_x : {0x5F8, 0x6B0, 0x6B1}) {
        // A fresh rider for each position, because a pass on the bridge has already raised y to
        // 104.
        put_player_in_play(0, 3, 0);
        put_record_byte(block_0, 0x13, 3);
        write_work_word(map_scroll_x, map_x);
        move_player_on_terrain(block_0);
        EXPECT_EQ(record_word(block_0, 0x54), map_x == 0x6B1 ? 100 : 104) << std::hex << map_x;
        EXPECT_EQ(record_byte(block_0, 0x32), map_x == 0x6B1 ? 6 : 0) << std::hex << map_x;
    }
}

// Three riders for whom the usual look at the feet is replaced: one on a platform probes deeper,
// one with status 0x0008 takes the stage 6 answer as its ground, and one with byte 0x2C set makes
// no flagged probe.
TEST_F(player_terrain_test, standing_on_a_platform_looks_84_pixels_down_and_moves_no_y_riders_ask_the_stage_6_zone)
{
    start_terrain();
    under[-84] = map_answer(false, 0x0002, 5);
    put_record_word(block_0, 0x22, 0x0040);
    put_record_word(block_0, 0x7C, 0xFF00);
    rider_stand_ins.platform = [](int16_t, int16_t, uint32_t) {
        return box_object_hit{true, 0x31, 0, 0x180A00, 0}; // kind 1: no reaction, stays on it
    };
    move_player_on_terrain(block_0);
    // Reading the first probe also fixes the order: the look at the ground comes before the edge
    // probes.
    EXPECT_EQ(rider_stand_ins.probes.front(), (probe_call{false, 0, -84}));
    // The deep look missed with attribute 2, and the platform supplies the ground bit, so the low
    // byte is 0x40 + 0x02.
    EXPECT_EQ(record_word(block_0, 0x36) & 0xFF, 0x42);
    EXPECT_EQ(*cell(cell_y_offset) & 0xFFFF, 0u);

    put_player_in_play(0, 3, 0);
    put_record_word(block_0, 0x22, 0x0008);
    // The whole result is taken into the contact word, without the ground bit added: 0x0104 in,
    // 0x0104 out.
    rider_stand_ins.stage6.result = 0x0104;
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_word(block_0, 0x36) & 0x0FFF, 0x0104);
    EXPECT_EQ(record_byte(block_0, 0x38), 2);

    put_player_in_play(0, 3, 0);
    put_record_byte(block_0, 0x2C, 4);
    // The earlier two steps logged flagged probes, which would fail the loop below if they stayed
    // in the list.
    rider_stand_ins.probes.clear();
    move_player_on_terrain(block_0);
    for (const probe_call& probe : rider_stand_ins.probes)
        EXPECT_TRUE(probe.plain) << "on a stage object only the edges are probed";
}

// A rider is drawn from six records, 0x80 bytes apart, and the turn reaches all of them. The first
// record gets a different value from the other five, and its low bits are kept: 0x14 becomes 0x24,
// while 0x18 in the others becomes 0x10.
TEST_F(player_terrain_test, on_the_ground_the_sprite_turns_to_the_ground_unless_the_record_keeps_its_own)
{
    start_terrain();
    under[feet] = map_answer(true, 0x0800, 0);
    for (uint32_t k = 0; k < 6; ++k)
        put_record_byte(block_0 + 0x80 * k, 0x03, 0x18);
    put_record_byte(block_0, 0x03, 0x14);
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_byte(block_0, 0x06), 0x08);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x24);
    for (uint32_t k = 1; k < 6; ++k)
        EXPECT_EQ(record_byte(block_0 + 0x80 * k, 0x03), 0x10) << k;

    // Plain ground this time: byte 0x06 keeps the 1 it was given instead of taking a value from
    // the ground, and byte 0x03 goes from 0x08 to 0x18.
    put_record_byte(block_0, 0x03, 0x08);
    put_record_byte(block_0, 0x06, 0x01);
    under[feet] = map_answer(true, 0x0000, 0);
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_byte(block_0, 0x06), 0x01);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x18);

    put_record_byte(block_0, 0x03, 0x00);
    // The ground answer is the same as in the step before, so the unchanged zero comes from this
    // byte alone.
    put_record_byte(block_0, 0x24, 1); // a climb jump: no turn
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x00);
}

// A row of the edge tests: what the edge probe finds and how the rider meets it.
struct edge_case {
    const char* what;
    bool right;
    // The attribute found 8 pixels to the side. Class 6 can be grabbed, class 3 is a wall, and
    // 0x800 marks a flagged wall.
    uint16_t edge;
    uint8_t flip;
    uint16_t status;
    uint8_t grab_mode;
    // Zero counts as rising, so -1 is the smallest speed at which grab mode 1 allows a grab.
    int16_t y_speed;
    bool standing;
    // Attribute at the second probe, 48 pixels above the feet. A grab needs class 6 there as well
    // as at the edge.
    uint16_t grab_point;
    bool wall;
    // Bit 0x80 of byte 0x40 in the second record, which the step clears first; finding it set
    // means this step made the grab.
    bool grab_bit;
    const char* call;
};

// The rows vary one condition at a time around a successful grab: mode, vertical speed, facing,
// status bits 0x4000 and 0x0004, and the grab point. When a grab is refused, the class 6 edge
// still blocks as a wall. Only a flagged wall in the air and other attributes leave the way open.
TEST_F(player_terrain_test, an_edge_is_grabbed_or_blocks_like_a_wall)
{
    const edge_case cases[] = {
        {"a wall", true, 0x0003, 0, 0x0002, 0, 0, false, 0, true, false, nullptr},
        {"an edge grabbed on the right", true, 0x0006, 0, 0x0002, 0, 0, false, 0x0006, true, true,
         "hold_pose_unless_blocked"},
        {"an edge grabbed on the left, facing left", false, 0x0006, 0x10, 0x0002, 0, 0, false, 0x0006, true, true,
         "hold_pose_unless_blocked"},
        {"grab mode 1 while falling", true, 0x0006, 0, 0x0002, 1, -1, false, 0x0006, true, true,
         "hold_pose_unless_blocked"},
        {"grab mode 1 while rising", true, 0x0006, 0, 0x0002, 1, 0, false, 0x0006, true, false, nullptr},
        {"grab mode 2", true, 0x0006, 0, 0x0002, 2, -1, false, 0x0006, true, false, nullptr},
        {"facing away", true, 0x0006, 0x10, 0x0002, 0, 0, false, 0x0006, true, false, nullptr},
        {"a climb jump", true, 0x0006, 0, 0x4002, 0, 0, false, 0x0006, true, false, nullptr},
        {"no grabbing", true, 0x0006, 0, 0x0006, 0, 0, false, 0x0006, true, false, nullptr},
        {"no grab point", true, 0x0006, 0, 0x0002, 0, 0, false, 0x0003, true, false, nullptr},
        {"standing: let go at once", true, 0x0006, 0, 0x0000, 0, 0, true, 0x0006, true, true, "release_player_grab"},
        {"airborne at a flagged wall: open", true, 0x0803, 0, 0x0002, 0, 0, false, 0, false, false, nullptr},
        {"standing at a flagged wall: a wall", true, 0x0803, 0, 0x0000, 0, 0, true, 0, true, false, nullptr},
        {"any other attribute: open", true, 0x0001, 0, 0x0000, 0, 0, true, 0, false, false, nullptr},
    };
    for (const edge_case& c : cases) {
        start_terrain();
        if (c.standing)
            under[feet] = map_answer(true, 0, 0);
        beside[c.right ? 8 : -8] = map_answer(true, c.edge, 0);
        // The grab point sits at the same x offset as the edge, so its key is 1008 on the right
        // and 992 on the left.
        beside[(c.right ? 8 : -8) + 1000] = map_answer(true, c.grab_point, 0);
        put_record_byte(block_0, 0x0B, c.flip);
        put_record_word(block_0, 0x22, c.status);
        put_record_word(block_0, 0x7C, uint16_t(c.y_speed));
        // Written into the byte that also holds the grab bit, so the mode goes in without 0x80.
        put_record_byte(block_0 + 0x80, 0x40, c.grab_mode);
        move_player_on_terrain(block_0);
        const uint16_t wall_bit = c.right ? 0x10 : 0x20;
        EXPECT_EQ(record_word(block_0, 0x36) & 0x30, c.wall ? wall_bit : 0) << c.what;
        EXPECT_EQ(record_byte(block_0 + 0x80, 0x40) & 0x80, c.grab_bit ? 0x80 : 0) << c.what;
        std::vector<std::string> calls;
        // The step logs other calls too, such as the platform search, so only the two names that
        // tell of a grab are kept.
        for (const std::string& name : call_names())
            if (name == "hold_pose_unless_blocked" || name == "release_player_grab")
                calls.push_back(name);
        EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.what;
        // Left out for the standing row, where the grab ends in the same step.
        if (c.grab_bit && !c.standing) {
            EXPECT_EQ(record_byte(block_0, 0x0B), c.right ? 0 : 0x10) << c.what;
        }
    }
}

// When the edge probe finds attribute 0 and the rider is airborne, a second plain probe looks for
// ground beside the body. If it finds none, the side blocks, but only when the horizontal speed
// points to that side.
TEST_F(player_terrain_test, an_open_edge_in_the_air_looks_beside_the_body_and_blocks_only_toward_the_move)
{
    struct open_case {
        const char* what;
        bool right;
        int16_t x_speed;
        bool ground_beside;
        bool wall;
    };
    const open_case cases[] = {
        {"right, moving right, nothing beside", true, 0x100, false, true},
        {"right, standing still", true, 0, false, false},
        {"right, ground beside", true, 0x100, true, false},
        {"left, moving left, nothing beside", false, -0x100, false, true},
        {"left, moving right", false, 0x100, false, false},
    };
    for (const open_case& c : cases) {
        start_terrain();
        // Attribute 0 by itself would leave the edge open, so a wall bit in these rows can only
        // come from the second look.
        beside[c.right ? 8 : -8] = map_answer(true, 0x0000, 0);
        // quirk: the left edge's second look is at +(half width) + 8.
        beside[c.right ? 0 : 16] = map_answer(c.ground_beside, 0, 0);
        put_record_word(block_0, 0x22, 0x0002);
        put_record_word(block_0, 0x78, uint16_t(c.x_speed));
        move_player_on_terrain(block_0);
        EXPECT_EQ(record_word(block_0, 0x36) & 0x30, c.wall ? (c.right ? 0x10 : 0x20) : 0) << c.what;
        // The second look is made at foot height and must take place in each row, also where the
        // speed alone rules out a wall.
        const probe_call second{true, int16_t(c.right ? 0 : 16), feet};
        EXPECT_NE(std::find(rider_stand_ins.probes.begin(), rider_stand_ins.probes.end(), second),
                  rider_stand_ins.probes.end())
            << c.what;
    }
}

// Status 0x0020 raises the edge probes from y offset -33 to 11. The second half has the set piece
// answer for the terrain: its surface kind 3 turns into 0x0803, which a standing rider meets as a
// wall.
TEST_F(player_terrain_test, a_hanging_rider_probes_44_higher_and_a_set_pieces_kind_3_counts_as_a_flagged_wall)
{
    start_terrain();
    put_record_word(block_0, 0x22, 0x0020);
    move_player_on_terrain(block_0);
    // The edges are probed last, right before left, so the final two entries are enough whatever
    // was probed earlier.
    const std::vector<probe_call> edges(rider_stand_ins.probes.end() - 2, rider_stand_ins.probes.end());
    EXPECT_EQ(edges, (std::vector<probe_call>{{true, 8, 11}, {true, -8, 11}}));

    put_player_in_play(0, 3, 0);
    write_work_long(set_piece_pointer_105852, 0x180800);
    rider_stand_ins.platform = [](int16_t dx, int16_t, uint32_t) {
        // The hit must carry the same address as the set piece pointer, and it answers only at x
        // offset 8, so the left edge stays free and just bit 0x10 is expected.
        return box_object_hit{dx == 8, 0x03, 0, 0x180800, 0};
    };
    rider_stand_ins.probes.clear();
    under[feet] = map_answer(true, 0, 0);
    const rider_probe edge = probe_player_edge(block_0, 8);
    EXPECT_TRUE(edge.hit);
    EXPECT_EQ(edge.result & 0x0FFF, 0x0803);
    // An empty list shows that the set piece is asked first and that its hit spares the terrain
    // probe.
    EXPECT_TRUE(rider_stand_ins.probes.empty());
    move_player_on_terrain(block_0);
    EXPECT_EQ(record_word(block_0, 0x36) & 0x30, 0x10);
}

// A row of the platform reactions: the surface kind found and the reaction run.
struct reaction_case {
    uint8_t kind;
    uint8_t stage;
    // Matters for kind 3 in stage 5 here: with -1 it runs the reaction of kind 10, with 0 none.
    int8_t scroll_direction;
    const char* reaction;
};

// Calls the contact step directly and picks the reaction out of the call log. Kind 6 has no row
// because its reaction is not replaced by a logging double; it runs for real in a test of its own.
TEST_F(player_terrain_test, the_platform_under_the_rider_reacts_by_its_surface_kind)
{
    const reaction_case cases[] = {
        {0, 0, 0, nullptr},
        {3, 0, 0, nullptr},
        {3, 5, -1, "react_to_map_code_10"},
        {3, 5, 0, nullptr},
        {7, 0, 0, nullptr},
        {8, 0, 0, "react_to_map_code_8"},
        {9, 0, 0, "react_to_map_code_9"},
        {10, 0, 0, "react_to_map_code_10"},
        {11, 0, 0, "react_to_map_code_11"},
        {12, 0, 0, "react_to_map_code_12"},
        {13, 0, 0, "react_to_map_code_13"},
        {14, 0, 0, "react_to_map_code_14"},
        {15, 0, 0, "react_to_map_code_15"},
    };
    constexpr uint32_t zone = 0x180A00;
    start_terrain();
    for (const reaction_case& c : cases) {
        // Also drops the terrain double and the previous row's platform, so the new platform has
        // to be installed after this.
        forget_rider_stand_ins();
        put_player_in_play(0, 3, 0);
        write_work_byte(stage_number, c.stage);
        write_work_byte(scroll_direction_104302, uint8_t(c.scroll_direction));
        rider_stand_ins.platform = [&](int16_t, int16_t, uint32_t) {
            // The high four bits are filled to show that only the low four select the reaction:
            // 0xF8 must act as kind 8.
            return box_object_hit{true, uint8_t(0xF0 | c.kind), 12, zone, 0};
        };
        react_to_map_contact(block_0);
        std::vector<logged_call> reactions;
        for (const logged_call& call : call_log.calls)
            if (call.name.rfind("react_to_map_code_", 0) == 0)
                reactions.push_back(call);
        if (c.reaction) {
            // A fatal check, since the lines after it read the first element.
            ASSERT_EQ(reactions.size(), 1u) << int(c.kind);
            EXPECT_EQ(reactions[0].name, c.reaction);
            EXPECT_EQ(reactions[0].record, block_0);
            // That reaction takes the rider alone, so its double logs 0 where the others log the
            // zone.
            if (c.kind != 14) {
                EXPECT_EQ(reactions[0].argument, zone);
            }
        } else {
            EXPECT_TRUE(reactions.empty()) << int(c.kind);
        }
    }
}

// Four cases in order of precedence seen from the log: rising makes no call at all, bit 0x2000
// brings the search back at the same speed, status 0x0008 moves the searched point, and a held
// zone replaces the search.
TEST_F(player_terrain_test, a_rising_rider_meets_no_platform_and_a_held_zone_reacts_instead_of_the_search)
{
    start_terrain();
    put_record_word(block_0, 0x22, 0x0842);
    put_record_word(block_0, 0x7C, 0);
    react_to_map_contact(block_0);
    EXPECT_TRUE(call_log.calls.empty());
    // Bit 0x0040, standing on a platform, is dropped even though nothing was searched; the other
    // bits stay.
    EXPECT_EQ(record_word(block_0, 0x22), 0x0802);

    put_record_word(block_0, 0x22, 0x2042); // pushed by a zone: the search runs
    react_to_map_contact(block_0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"find_platform_object_at_point"});
    EXPECT_EQ(record_word(block_0, 0x22), 0x2002) << "nothing found: off the platform";

    forget_rider_stand_ins();
    put_record_word(block_0, 0x22, 0x0008);
    react_to_map_contact(block_0);
    // The double packs x offset and y offset into one word: 28 in the upper half, -33 as 0xFFDF in
    // the lower.
    EXPECT_EQ(call_log.calls[0].argument, (28u << 16) | 0xFFDF) << "riding: 28 pixels ahead";

    forget_rider_stand_ins();
    put_record_byte(block_0, 0x6D, 1);
    react_to_map_contact(block_0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"react_to_map_while_held"});
}

// The first row meets each condition and the later ones break one at a time. When the rider is not
// stopped, it loses platform bit 0x0040 and keeps its pose; when it is, the bit stays and the
// ground bit is set.
TEST_F(player_terrain_test, a_kind_6_zone_stops_a_rider_that_faces_it_and_stops_being_a_zone)
{
    constexpr uint32_t zone = 0x180A00;
    struct code_6_case {
        const char* what;
        uint8_t routine;
        uint8_t collision;
        uint8_t enable;
        uint8_t flip;
        uint8_t zone_type;
        bool stops;
        // Independent of the stop: a zone of type 0xC0 stops the rider and still keeps its bytes.
        bool zone_ends;
    };
    const code_6_case cases[] = {
        {"facing it", 3, 0x80, 0x40, 0, 0x10, true, true},
        {"a type 0xC0 zone stays", 3, 0x80, 0x40, 0, 0xC0, true, false},
        {"facing away", 3, 0x80, 0x40, 0x10, 0x10, false, false},
        {"knocked down", 4, 0x80, 0x40, 0, 0x10, false, false},
        {"not touchable", 3, 0x00, 0x40, 0, 0x10, false, false},
        {"not enabled", 3, 0x80, 0x00, 0, 0x10, false, false},
    };
    start_terrain();
    for (const code_6_case& c : cases) {
        forget_rider_stand_ins();
        put_player_in_play(0, c.routine, 0);
        put_record_word(block_0, 0x22, 0x0040);
        put_record_byte(block_0, 0x13, 5);
        put_record_byte(block_0, 0x60, c.collision);
        put_record_byte(block_0, 0x0B, c.flip);
        put_record_byte(block_0 + 0x80, 0x6B, c.enable);
        put_record_byte(zone, 0x20, c.zone_type);
        put_record_byte(zone, 0x60, 0x30);
        put_record_byte(zone, 0x31, 1);
        react_to_map_code_6(block_0, zone);
        EXPECT_EQ(calls_named("stop_player_in_state_13").size(), c.stops ? 1u : 0u) << c.what;
        EXPECT_EQ(calls_named("queue_sound_code").size(), c.stops ? 1u : 0u) << c.what;
        EXPECT_EQ(record_byte(block_0, 0x13), c.stops ? 0 : 5) << c.what;
        EXPECT_EQ(record_word(block_0, 0x36) & 0x40, c.stops ? 0x40 : 0) << c.what;
        EXPECT_EQ(record_word(block_0, 0x22), c.stops ? 0x0040 : 0x0000) << c.what;
        // Only bit 0x10 is taken from the zone's byte, 0x30 to 0x20, so the rest of it survives.
        EXPECT_EQ(record_byte(zone, 0x60), c.zone_ends ? 0x20 : 0x30) << c.what;
        EXPECT_EQ(record_byte(zone, 0x31), c.zone_ends ? 0xFF : 1) << c.what;
    }
    // The log is emptied at the top of each pass, so this sees just the last row.
    EXPECT_EQ(calls_named("queue_sound_code").size(), 0u);
}

// In stage 5 the flip says which side the object must be on. With flip 0x10 the rider's x must be
// at least the object's, so against 150 the value 150 passes and 149 fails; with flip 0 the 149
// passes.
TEST_F(player_terrain_test, in_stage_5_facing_an_object_compares_the_x_words_unsigned)
{
    constexpr uint32_t object = 0x180A00;
    start_terrain();
    put_record_word(object, 0x50, 150);
    put_record_byte(block_0, 0x0B, 0x10);
    EXPECT_FALSE(is_player_facing_object(block_0, object)) << "outside stage 5 only the flip counts";
    write_work_byte(stage_number, 5);
    EXPECT_TRUE(is_player_facing_object(block_0, object));
    put_record_word(block_0, 0x50, 150);
    EXPECT_TRUE(is_player_facing_object(block_0, object));
    put_record_word(block_0, 0x50, 149);
    EXPECT_FALSE(is_player_facing_object(block_0, object));
    put_record_byte(block_0, 0x0B, 0);
    EXPECT_TRUE(is_player_facing_object(block_0, object));
    // As a signed word this is -16, left of the object; compared unsigned it is 65520 and lies far
    // to the right of it.
    put_record_word(block_0, 0x50, 0xFFF0);
    EXPECT_FALSE(is_player_facing_object(block_0, object)) << "a negative x is a large word";
}

// The limit is applied after the step: 480 + 96 = 576 is cut to 512, and the left side mirrors it.
// State 31 skips the step: 300 turns to -300 on the left and stays 300 on the right.
TEST_F(player_terrain_test, the_horizontal_speed_steps_add_96_up_to_512_and_state_31_only_negates)
{
    struct speed_case {
        bool right;
        uint8_t state;
        int16_t before;
        int16_t after;
        // Checked for the left step only. It is false when the speed has not yet turned negative,
        // as with 96 - 96 = 0.
        bool result;
    };
    const speed_case cases[] = {
        {true, 0, 480, 512, true},   {true, 0, 512, 512, true},   {true, 0, 0, 96, true},
        {true, 0, -200, -104, true}, {false, 0, -480, -512, true}, {false, 0, 0, -96, true},
        {false, 0, 96, 0, false},    {false, 31, 300, -300, true}, {true, 31, 300, 300, true},
    };
    start_terrain();
    for (const speed_case& c : cases) {
        put_record_byte(block_0, 0x35, c.state);
        put_record_word(block_0, 0x78, uint16_t(c.before));
        if (c.right)
            accelerate_player_right(block_0);
        else
            EXPECT_EQ(accelerate_player_left(block_0), c.result) << c.before;
        EXPECT_EQ(int16_t(record_word(block_0, 0x78)), c.after) << (c.right ? "right " : "left ") << c.before;
    }
}

} // namespace
