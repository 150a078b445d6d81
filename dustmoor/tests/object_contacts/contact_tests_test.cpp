// The solid and platform searches, the touch and distance tests, the pose-27
// steps and the small predicates.
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/tests/object_contacts/contact_test_support.h"

namespace {

// The object lies outside the searched slots, 0x180200 to 0x180B80, so a search made for it can't
// find its own record. Its part is the next record, 0x80 further on.
constexpr uint32_t object = 0x181000;
constexpr uint32_t part = object + 0x80;

struct contact_tests_test : contact_test {
    void SetUp() override
    {
        contact_test::SetUp();
        start();
    }
};

// A point (object at 200, 100 plus dx, dy) against the box centred at
// (210, 80) with half sizes 16 and 20: x 194..226, y 60..100.
struct point_case {
    const char* name;
    // Offsets are added to the object's position and y grows upwards, so dy 1 lies above the box's
    // top edge at 100 and dy -41 below its bottom edge at 60.
    int16_t dx, dy;
    bool found;
    // Depth is measured down from the top edge: dy -30 puts the point at y 70, and 100 - 70 = 30.
    uint16_t depth;
};

// All four edges belong to the box. Each edge has one point on it and one a pixel outside, so a
// strict comparison on any side would fail a case.
const point_case box_points[] = {
    {"on the top edge", 0, 0, true, 0},
    {"one pixel above the top edge", 0, 1, false, 0},
    {"below the centre", 0, -30, true, 30},
    {"on the bottom edge", 0, -40, true, 40},
    {"one pixel below the bottom edge", 0, -41, false, 0},
    {"on the left edge", -6, -10, true, 10},
    {"one pixel left of it", -7, -10, false, 0},
    {"on the right edge", 26, -10, true, 10},
    {"one pixel right of it", 27, -10, false, 0},
};

} // namespace

TEST_F(contact_tests_test, a_point_in_a_box_object_is_found_with_its_depth_to_the_top_edge)
{
    // Both searches have the same signature and geometry, so one table of points serves them. They
    // differ in the contact bit that the put function sets.
    struct search {
        const char* name;
        box_object_hit (*find)(int16_t, int16_t, uint32_t);
        void (*put)(uint32_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t);
    };
    const search searches[] = {
        {"solid", find_solid_object_at_point, put_solid_object},
        {"platform", find_platform_object_at_point, put_platform_object},
    };
    for (const search& s : searches)
        for (const point_case& c : box_points) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            start();
            put_position(object, 200, 100);
            s.put(0x180400, 7, 210, 80, 16, 20);
            box_object_hit hit = s.find(c.dx, c.dy, object);
            EXPECT_EQ(hit.found, c.found);
            // The probe's y is handed back on a miss as well, so it is checked outside the branch
            // below. The other fields are looked at only when something was found.
            EXPECT_EQ(hit.probe_y, uint16_t(100 + c.dy));
            if (c.found) {
                EXPECT_EQ(hit.depth, c.depth);
                EXPECT_EQ(hit.surface_kind, 7);
                EXPECT_EQ(hit.record, 0x180400u);
            }
        }
}

TEST_F(contact_tests_test, the_searches_take_their_own_bit_and_range_and_ignore_the_status)
{
    struct range_case {
        const char* name;
        uint32_t record;
        uint8_t contact;
        uint8_t status;
        bool solid_found, platform_found;
    };
    // The first and last slots of the range are both searched, and the records just outside it,
    // 0x180180 and 0x180C00, carry both bits and are still passed over. Contact 0xCF is every bit
    // except 0x10 and 0x20, so neither search may react to the rest of the byte.
    const range_case cases[] = {
        {"solid bit, first slot of the range", 0x180200, contact_solid, 1, true, false},
        {"solid bit, last slot of the range", 0x180B80, contact_solid, 1, true, false},
        {"solid bit, free record", 0x180600, contact_solid, 0, true, false},
        {"platform bit", 0x180600, contact_platform, 1, false, true},
        {"both bits", 0x180600, contact_solid | contact_platform, 1, true, true},
        {"other contact bits", 0x180600, 0xCF, 1, false, false},
        {"below the range", 0x180180, contact_solid | contact_platform, 1, false, false},
        {"past the range", 0x180C00, contact_solid | contact_platform, 1, false, false},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        put_position(object, 100, 50);
        put_box_record(c.record, c.contact, 100, 50, 4, 4);
        // Status 0 marks a free record, and the third case expects it to be found all the same:
        // these searches go by the contact bits alone.
        put_record_byte(c.record, 0x02, c.status);
        EXPECT_EQ(find_solid_object_at_point(0, 0, object).found, c.solid_found);
        EXPECT_EQ(find_platform_object_at_point(0, 0, object).found, c.platform_found);
    }
}

TEST_F(contact_tests_test, of_two_boxes_the_solid_search_takes_the_lower_slot_and_the_platform_search_the_higher)
{
    put_position(object, 100, 50);
    for (uint32_t record : {0x180300u, 0x180900u}) {
        // The boxes are identical and carry both bits, so only the order of each search can decide
        // which one is returned.
        put_box_record(record, contact_solid | contact_platform, 100, 40, 8, 20);
        // The surface kind is the high nibble of +0x6E, so 0x30 is reported as 3 and 0x90 as 9.
        put_record_byte(record, 0x6E, record == 0x180300 ? 0x30 : 0x90);
    }
    box_object_hit solid = find_solid_object_at_point(0, 0, object);
    EXPECT_EQ(solid.record, 0x180300u);
    EXPECT_EQ(solid.surface_kind, 3);
    // The box's top edge is at 40 + 20 = 60 and the point at 50, which leaves a depth of 10.
    EXPECT_EQ(solid.depth, 10);
    box_object_hit platform = find_platform_object_at_point(0, 0, object);
    EXPECT_EQ(platform.record, 0x180900u);
    EXPECT_EQ(platform.surface_kind, 9);
}

TEST_F(contact_tests_test, box_distances_are_unsigned_words)
{
    // A point at x -5 is 0xFFFB, far from a box at x 10 however wide it is to
    // a signed eye; a box at 0xFFF8 holds it.
    put_position(object, -5, 50);
    // As signed numbers the centres would be 15 apart and inside the half width of 16. As words
    // the distance is 0xFFFB - 0x000A = 0xFFF1, far outside.
    put_solid_object(0x180400, 1, 10, 50, 16, 4);
    EXPECT_FALSE(find_solid_object_at_point(0, 0, object).found);
    // 0xFFFB - 0xFFF8 = 3, exactly the half width, so the point is on the edge and counts.
    put_solid_object(0x180400, 1, 0xFFF8, 50, 3, 4);
    EXPECT_TRUE(find_solid_object_at_point(0, 0, object).found);
}

TEST_F(contact_tests_test, touch_player_and_face_takes_dx_minus_36_to_35_and_dy_minus_24_to_23)
{
    struct touch_case {
        const char* name;
        int16_t dx, dy;
        uint8_t status, contact;
        bool touches;
        // The object turns to 1 when it is level with the player or to the right, and to 0 when it
        // is to the left. The starting value 5 is neither, so finding it afterwards shows that a
        // miss leaves the facing alone.
        uint8_t facing; // afterwards, from 5
    };
    // The window is half open on both axes, 72 wide and 48 high: -36 and -24 are in, 36 and 24 are
    // out. The last case has every contact bit except 0x80, which shows that this bit alone makes
    // the player touchable.
    const touch_case cases[] = {
        {"dx 35", 35, 0, 1, 0x80, true, 1},
        {"dx 36", 36, 0, 1, 0x80, false, 5},
        {"dx -36", -36, 0, 1, 0x80, true, 0},
        {"dx -37", -37, 0, 1, 0x80, false, 5},
        {"dx 0 turns left", 0, 0, 1, 0x80, true, 1},
        {"dx -1 turns right", -1, 0, 1, 0x80, true, 0},
        {"dy 23", 0, 23, 1, 0x80, true, 1},
        {"dy 24", 0, 24, 1, 0x80, false, 5},
        {"dy -24", 0, -24, 1, 0x80, true, 1},
        {"dy -25", 0, -25, 1, 0x80, false, 5},
        {"player not live", 0, 0, 0, 0x80, false, 5},
        {"player not touchable", 0, 0, 1, 0x7F, false, 5},
    };
    for (const touch_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        uint32_t player = player_heads[1];
        put_position(player, 1000, 30);
        put_record_byte(player, 0x02, c.status);
        put_record_byte(player, 0x60, c.contact);
        put_position(object, int16_t(1000 + c.dx), int16_t(30 + c.dy));
        put_record_byte(object, 0x2B, 5);
        contact_answer answer = touch_player_and_face(object, player);
        EXPECT_EQ(answer.contact, c.touches);
        EXPECT_EQ(record_byte(object, 0x2B), c.facing);
        // The value is dx + 36 even when the touch fails: dx 36 gives 72 and dx -37 wraps to
        // 0xFFFF. For a player that is not live or not touchable no value is expected, so none is
        // checked.
        if (c.status != 0 && c.contact == 0x80) {
            EXPECT_EQ(answer.value, uint16_t(c.dx + 36));
        }
    }
}

TEST_F(contact_tests_test, touch_any_player_if_armed_needs_the_part_countdown_and_takes_the_first_player)
{
    // Two players share one spot, so the later check of the value shows that the search takes the
    // lower index.
    for (uint32_t n : {1u, 2u}) {
        put_position(player_heads[n], 300, 40);
        put_record_byte(player_heads[n], 0x02, 1);
        put_record_byte(player_heads[n], 0x60, 0x80);
    }
    put_position(object, 310, 40);
    put_record_byte(object, 0x2B, 0);

    // The players are 10 away and well within reach, so the zero countdown is the only thing that
    // holds the touch back. The facing must not change either.
    contact_answer unarmed = touch_any_player_if_armed(object);
    EXPECT_FALSE(unarmed.contact);
    EXPECT_EQ(record_byte(object, 0x2B), 0);

    // A word countdown: its low byte alone arms it.
    put_record_word(part, 0x74, 0x0001);
    contact_answer armed = touch_any_player_if_armed(object);
    EXPECT_TRUE(armed.contact);
    EXPECT_EQ(armed.value, player_heads[1]);
    // The object is to the right of the player, dx 10, so an armed touch also turns it to 1.
    EXPECT_EQ(record_byte(object, 0x2B), 1);
}

TEST_F(contact_tests_test, distance_to_player_box_takes_the_object_up_to_95_above_and_not_below)
{
    struct distance_case {
        const char* name;
        int16_t dx, dy;
        uint8_t status;
        bool contact;
    };
    // The height window is one-sided, dy 0 to 95, unlike the touch test's, which reaches below the
    // player too. Across it runs from -24 to 23, again with the upper end left out.
    const distance_case cases[] = {
        {"level", 0, 0, 1, true},
        {"95 above", 0, 95, 1, true},
        {"96 above", 0, 96, 1, false},
        {"1 below", 0, -1, 1, false},
        {"dx -24", -24, 10, 1, true},
        {"dx -25", -25, 10, 1, false},
        {"dx 23", 23, 10, 1, true},
        {"dx 24", 24, 10, 1, false},
        {"player not live", 0, 10, 0, false},
    };
    for (const distance_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        uint32_t player = player_heads[0];
        put_position(player, 500, 20);
        put_record_byte(player, 0x02, c.status);
        put_record_byte(player, 0x60, 0); // not looked at
        put_position(object, int16_t(500 + c.dx), int16_t(20 + c.dy));
        EXPECT_EQ(distance_to_player_box(object, player).contact, c.contact);
    }
}

TEST_F(contact_tests_test, pose_27_steps_start_the_touch_pose_over_a_player)
{
    struct pose_case {
        const char* name;
        bool after_animation;
        uint8_t pose, stream_flags;
        bool player_under;
        // The part's flags and the object's state are checked beside the pose because the two
        // steps differ there: only the step after the animation moves the state on.
        uint8_t pose_after, flags_after, part_flags_after, state_after;
    };
    // The part's +0x16 starts at 0x0C, the object's state at 4.
    const pose_case cases[] = {
        {"touching: a player under the object", false, 3, 0x0D, true, 27, 0, 0x0C, 4},
        {"touching: no player", false, 3, 0x0D, false, 3, 0x0D, 0x0C, 4},
        {"touching: already pose 27", false, 27, 0x0D, true, 27, 0x0D, 0x0C, 4},
        {"after the animation: not ended", true, 3, 0x09, true, 3, 0x09, 0x0C, 4},
        {"after the animation: a player under it", true, 3, 0x0D, true, 27, 0, 0x0C, 5},
        {"after the animation: no player", true, 3, 0x0D, false, 3, 0x09, 0x08, 5},
    };
    for (const pose_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // The fourth player is the only one set live, so the step has to look past the first three
        // to find it.
        put_record_byte(player_heads[3], 0x02, 1);
        put_position(player_heads[3], 700, 10);
        // At 705 the object is 5 across and 50 above the player, inside the -24 to 23 by 0 to 95
        // window. At 800 it is 100 across and out of it.
        put_position(object, c.player_under ? 705 : 800, 60);
        put_record_byte(object, 0x13, c.pose);
        put_record_byte(object, 0x16, c.stream_flags);
        put_record_byte(object, 0x73, 4);
        put_record_byte(part, 0x16, 0x0C);
        if (c.after_animation)
            pose_27_on_touch_after_anim(object);
        else
            pose_27_on_touching_player(object);
        EXPECT_EQ(record_byte(object, 0x13), c.pose_after);
        EXPECT_EQ(record_byte(object, 0x16), c.flags_after);
        EXPECT_EQ(record_byte(part, 0x16), c.part_flags_after);
        EXPECT_EQ(record_byte(object, 0x73), c.state_after);
    }
}

TEST_F(contact_tests_test, within_40_accepts_40_between_records_and_39_from_a_shot_to_a_box)
{
    struct within_case {
        int16_t dx, dy;
        // The two tests treat the upper limit differently: between records -40 to 40 is accepted,
        // from a shot to a box -40 to 39. Each row therefore carries two answers, and 40 on either
        // axis is where they part.
        bool records_within, shot_within;
    };
    const within_case cases[] = {
        {40, 40, true, false}, {39, 39, true, true},   {-40, -40, true, true}, {-41, 0, false, false},
        {0, -41, false, false}, {41, 0, false, false}, {0, 41, false, false}, {39, 40, true, false},
        {40, 0, true, false},   {0, 40, true, false},  {-40, 0, true, true},  {0, -40, true, true},
    };
    for (const within_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", dy " << c.dy);
        start();
        put_position(object, 400, 100);
        put_position(0x181400, int16_t(400 + c.dx), int16_t(100 + c.dy));
        EXPECT_EQ(is_object_within_40(0x181400, object).contact, c.records_within);
        // The shot test measures from the box centre and not from the record's position, so the
        // box is put at the same point to let one pair of offsets serve both tests.
        put_box(object, 400, 100, 0, 0);
        put_player_shot(player_shot(3, 5), 0, int16_t(400 + c.dx), int16_t(100 + c.dy), 0, 0);
        contact_answer shot = is_shot_within_40_of_box(object);
        EXPECT_EQ(shot.contact, c.shot_within);
        // The shot's address is checked only on a hit, as the value has no expected meaning here
        // after a miss.
        if (c.shot_within) {
            EXPECT_EQ(shot.value, player_shot(3, 5));
        }
    }
}

TEST_F(contact_tests_test, is_object_within_40_tests_y_first_and_hands_back_the_last_difference)
{
    put_position(object, 400, 100);
    put_position(0x181400, 500, 200);
    // The value is the difference with 40 added, so that one unsigned comparison can cover both
    // sides of the window.
    EXPECT_EQ(is_object_within_40(0x181400, object).value, 140u); // y: 100 + 40
    // y gives 90 - 100 + 40 = 30 and passes. x then gives 350 - 400 + 40 = -10, which as a word is
    // 0xFFF6 and fails, and that is the value handed back.
    put_position(0x181400, 350, 90);
    EXPECT_EQ(is_object_within_40(0x181400, object).value, uint16_t(-50 + 40)); // x, after y passed
}

TEST_F(contact_tests_test, is_any_player_within_40_takes_heads_in_order_live_or_not)
{
    put_position(object, 400, 100);
    put_position(player_heads[0], 0, 0);
    put_position(player_heads[1], 420, 90);
    // The third player stands exactly on the object, yet the second, 20 across and 10 below, is
    // returned: the first head within reach wins, not the nearest.
    put_position(player_heads[2], 400, 100);
    // Status 0 does not rule the head out, unlike in the touch tests above.
    put_record_byte(player_heads[1], 0x02, 0);
    contact_answer answer = is_any_player_within_40(object);
    EXPECT_TRUE(answer.contact);
    EXPECT_EQ(answer.value, player_heads[1]);
}

TEST_F(contact_tests_test, is_shot_within_40_of_box_skips_free_shots_and_waits_for_the_part_state)
{
    put_box(object, 400, 100, 0, 0);
    put_player_shot(player_shot(1, 2), 0, 400, 100, 0, 0);
    // This shot lies right on the box, so it would be returned first if free records were not
    // skipped.
    put_record_byte(player_shot(1, 2), 0x02, 0);
    // A live shot that is out of reach must not end the search, which has to go on to the fourth
    // player's last shot.
    put_player_shot(player_shot(2, 0), 0, 0, 0, 0, 0);
    put_player_shot(player_shot(4, 7), 0, 410, 110, 0, 0);
    contact_answer answer = is_shot_within_40_of_box(object);
    EXPECT_TRUE(answer.contact);
    EXPECT_EQ(answer.value, player_shot(4, 7));
    // The shot is still in reach and nothing else has changed, so a nonzero state in the part is
    // enough to hold the answer back.
    put_record_byte(part, 0x73, 1);
    EXPECT_FALSE(is_shot_within_40_of_box(object).contact);
}

TEST_F(contact_tests_test, predicates_on_the_object_and_the_stage)
{
    struct hit_points_case {
        uint8_t sub_state;
        uint16_t hit_points;
        bool low;
    };
    // The limit depends on the sub-state: below 256 counts as low in sub-state 0, below 80 in
    // sub-state 1. The comparison is unsigned, as 0xFFFF is not low in either, where a signed one
    // would take it for -1.
    const hit_points_case hit_points[] = {
        {0, 200, true}, {1, 200, false}, {1, 79, true},      {1, 80, false},
        {0, 255, true}, {0, 256, false}, {0, 0xFFFF, false}, {1, 0xFFFF, false},
    };
    for (const hit_points_case& c : hit_points) {
        SCOPED_TRACE(testing::Message() << "sub-state " << int(c.sub_state) << ", hit points " << c.hit_points);
        put_record_byte(object, 0x75, c.sub_state);
        put_record_word(object, 0x0A, c.hit_points);
        EXPECT_EQ(is_hit_points_low(object), c.low);
    }

    // Status 0x40 shows that any nonzero +0x02 counts as live. For contact only bit 0x80 counts,
    // so 0x7F fails.
    put_record_byte(object, 0x02, 0x40);
    put_record_byte(object, 0x60, 0x80);
    EXPECT_TRUE(check_object_live_and_contact(object));
    put_record_byte(object, 0x60, 0x7F);
    EXPECT_FALSE(check_object_live_and_contact(object));
    put_record_byte(object, 0x60, 0x80);
    put_record_byte(object, 0x02, 0);
    EXPECT_FALSE(check_object_live_and_contact(object));

    struct scroll_case {
        uint8_t round, stage;
        uint32_t odometer;
        bool below;
    };
    // Whole pixels are in the odometer's high word, and 0x0600 is 1536. 0x05FFFFFF is the last
    // value below the limit, and 0xFFFF0000 is taken as a large distance and not a negative one. A
    // nonzero round or stage gives false at a distance that would otherwise pass.
    const scroll_case scrolls[] = {
        {0, 0, 0x05FFFFFF, true}, {0, 0, 0x06000000, false}, {0, 1, 0x00100000, false},
        {1, 0, 0x00100000, false}, {0, 0, 0xFFFF0000, false},
    };
    for (const scroll_case& c : scrolls) {
        SCOPED_TRACE(testing::Message() << "odometer " << std::hex << c.odometer);
        write_work_byte(round_flag_10430b, c.round);
        write_work_byte(stage_number, c.stage);
        write_work_long(odometer_a, c.odometer);
        EXPECT_EQ(scroll_below_1536_in_stage_0(), c.below);
    }
}
