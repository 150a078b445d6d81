// The objects' terrain probe (the solid objects first, then the real core
// probe on the synthetic stage) and the ground steps around it.
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/tests/object_contacts/contact_test_support.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// The records of one object lie 0x80 bytes apart, so the parts' fields are reached with the same
// offsets as the head's. Byte +0x16 of part_1 is therefore at walker + 0x96.
constexpr uint32_t part_1 = walker + 0x80, part_2 = walker + 0x100;
constexpr uint32_t solid_slot = 0x180400, second_solid_slot = 0x180480;

// The walker stands at (200, 100); the floor cell under it spans y 96..103,
// so the core probe's height step at y 100 is 3.
constexpr int16_t walker_x = 200, walker_y = 100;

// SetUp runs the base set-up first, then start() and place_walker(). Tests with a table of cases
// repeat the last two for a fresh state, and in that order, because the walker is written into the
// state that start() prepares.
struct object_terrain_test : contact_test {
    void SetUp() override
    {
        contact_test::SetUp();
        start();
        place_walker();
    }
    // The motion words, +0x73 and the mode byte +0x2A get nonzero values that differ from what the
    // steps write. A cleared field then shows as 0 and one left alone shows its old value, which
    // expect_cleared and expect_untouched_motion rely on.
    void place_walker()
    {
        put_head(walker, 1, 3, 0);
        put_position(walker, walker_x, walker_y);
        put_record_word(walker, 0x78, 0x0123);
        put_record_word(walker, 0x7A, 0x0004);
        put_record_word(walker, 0x7C, 0xFF00);
        put_record_word(walker, 0x7E, 0xFFC0);
        put_record_byte(walker, 0x73, 6);
        put_record_byte(walker, 0x2A, 9);
    }
    // A solid object whose box holds the point (x, y) with its top edge
    // `depth` pixels above it.
    void put_solid_at(uint32_t slot, uint8_t kind, int16_t x, int16_t y, uint16_t depth)
    {
        put_solid_object(slot, kind, uint16_t(x), uint16_t(y), 4, depth);
    }
    void expect_speeds(uint16_t x_speed, uint16_t x_accel, uint16_t y_speed, uint16_t y_accel)
    {
        EXPECT_EQ(record_word(walker, 0x78), x_speed);
        EXPECT_EQ(record_word(walker, 0x7A), x_accel);
        EXPECT_EQ(record_word(walker, 0x7C), y_speed);
        EXPECT_EQ(record_word(walker, 0x7E), y_accel);
    }
    // The state byte +0x73 goes back to 0 together with both speeds and both accelerations, as the
    // steps that enter a new ground mode leave them.
    void expect_cleared()
    {
        EXPECT_EQ(record_byte(walker, 0x73), 0);
        expect_speeds(0, 0, 0, 0);
    }
    void expect_untouched_motion()
    {
        EXPECT_EQ(record_byte(walker, 0x73), 6);
        expect_speeds(0x0123, 0x0004, 0xFF00, 0xFFC0);
    }
};

// Builds a contact with a chosen surface word and height, for codes that a solid object's kind
// does not give. The remaining fields stay zero through the empty braces.
terrain_probe_result map_answer(uint16_t surface, int16_t height)
{
    terrain_probe_result answer{};
    answer.contact = true;
    answer.surface = surface;
    answer.height = height;
    return answer;
}

} // namespace

TEST_F(object_terrain_test, a_solid_object_over_solid_ground_answers_for_the_ground)
{
    // The floor under the box would answer with code 3 and height 3. Code 11 and depth 300 can
    // therefore only come from the solid object, which is asked first.
    put_floor(150, 250, walker_y, floor_code(3));
    // A tall box: its depth does not fit a byte.
    put_solid_at(solid_slot, 11, walker_x + 8, walker_y - 2, 300);
    object_probe_result probe = probe_object_terrain(walker, 8, -2);
    EXPECT_TRUE(probe.contact);
    EXPECT_EQ(probe.code, 11);
    EXPECT_EQ(probe.depth, 300);
    EXPECT_EQ(probe.carrier, solid_slot);
    // A solid object's answer gives 8 here. The formula of the map's answer would give 208 - 96 =
    // 112 for the same point.
    EXPECT_EQ(probe.x_offset_low, 8);
    EXPECT_TRUE(probe_offsets().empty()) << "the map is not read";
}

TEST_F(object_terrain_test, without_a_solid_object_the_core_probe_answers)
{
    // The code is the low part of the result word, while the flags for behind the map (0x0100) and
    // the raised level (0x0800) sit in the high byte and leave the code at 0. The depth is signed:
    // at y 100 a floor gives 103 - 100 = 3, and an empty cell gives 96 - 100 = -4 with no contact.
    struct map_case {
        const char* name;
        uint8_t attribute;
        int16_t dy;
        bool contact;
        uint8_t code;
        uint16_t result_word;
        int16_t depth;
    };
    const map_case cases[] = {
        {"a step", floor_code(3), 0, true, 3, 0x0003, 3},
        {"a floor of code 5", floor_code(5), -3, true, 5, 0x0005, 6},
        {"the top row of the cell", floor_code(0), 3, true, 0, 0x0000, 0},
        {"behind the map", floor_behind, 0, true, 0, 0x0100, 3},
        {"the raised level", floor_raised, 0, true, 0, 0x0800, 3},
        {"no floor, below the surface: a negative step", no_floor, 0, false, 0, 0x0000, -4},
    };
    for (const map_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        put_floor(150, 250, walker_y, c.attribute);
        // The vertical offset moves the point within the cell of y 96..103. An offset of -3 probes
        // y 97 and gives 6 pixels up to the top row, and an offset of 3 probes y 103 and gives 0.
        object_probe_result probe = probe_object_terrain(walker, -20, c.dy);
        EXPECT_EQ(probe.contact, c.contact);
        EXPECT_EQ(probe.code, c.code);
        EXPECT_EQ(probe.result_word, c.result_word);
        EXPECT_EQ(probe.depth, c.depth);
        EXPECT_EQ(probe.carrier, 0u);
        // For the map's answer this is the low byte of the probed x less 96, here 200 - 20 - 96 =
        // 84.
        EXPECT_EQ(probe.x_offset_low, uint8_t(walker_x - 20 - 96));
        // The list must hold exactly this case's one probe, so the log has to begin empty in each
        // round. The offsets are handed to the core probe as the caller gave them, relative to the
        // object.
        EXPECT_EQ(probe_offsets(), (std::vector<std::pair<int16_t, int16_t>>{{-20, c.dy}}));
    }
}

TEST_F(object_terrain_test, an_object_on_the_second_layer_probes_layer_b)
{
    // Layer B of stage 1 is solid everywhere without the map being read.
    write_work_byte(stage_number, 1);
    // The stage is already 1 here and the probe still finds nothing. It is the walker's own byte
    // +0x02, changed next, that switches the probe to layer B.
    EXPECT_FALSE(probe_object_terrain(walker, 0, 0).contact);
    put_record_byte(walker, 0x02, 0x21);
    object_probe_result probe = probe_object_terrain(walker, 0, 0);
    EXPECT_TRUE(probe.contact);
    EXPECT_EQ(probe.result_word, 0);
}

// The flags replace just the high byte of the caller's word: 0x12AB with the raised level's 0x0800
// becomes 0x08AB. The value returned is the map's height step of 3, not the solid object's depth
// of 10.
TEST_F(object_terrain_test, the_background_probe_keeps_the_callers_low_byte)
{
    put_floor(150, 250, walker_y, floor_raised);
    put_solid_at(solid_slot, 4, walker_x, walker_y, 10); // not looked at
    uint16_t word = 0x12AB;
    EXPECT_EQ(probe_background_terrain(walker, 0, 0, &word), 3);
    EXPECT_EQ(word, 0x08AB);
}

TEST_F(object_terrain_test, the_rectangle_test_asks_for_the_rectangle_at_0x04720e)
{
    EXPECT_FALSE(is_inside_rect_04720e(walker));
    contact_stand_ins.point_in_rectangle = 1;
    EXPECT_TRUE(is_inside_rect_04720e(walker));
    // Both calls are logged, the one answered with no as well as the one answered with yes, and
    // each passes the walker and the rectangle's address.
    EXPECT_EQ(calls_named("test_point_in_rectangle"),
              (std::vector<logged_call>{{"test_point_in_rectangle", walker, 0x04720E},
                                         {"test_point_in_rectangle", walker, 0x04720E}}));
}

// The carrier's speeds are signed words at +0x40 and +0x42 in 1/256 pixel, shifted up 8 bits
// before they are added to the 16.16 position. A speed of 2 adds 0x200 and -1 subtracts 0x100. The
// start values make the fraction carry into the whole pixel for x (0xC8 to 0xC9) and borrow from
// it for y (0x64 to 0x63). Codes 10 and 13 are the neighbours that must not move the object.
TEST_F(object_terrain_test, carriers_of_codes_11_and_12_move_the_object_in_16_16)
{
    struct carrier_case {
        uint8_t code;
        uint32_t x_after, y_after;
    };
    const carrier_case cases[] = {
        {10, 0x00C8FF80, 0x00640080},
        {11, 0x00C90180, 0x0063FF80},
        {12, 0x00C90180, 0x0063FF80},
        {13, 0x00C8FF80, 0x00640080},
    };
    for (const carrier_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code));
        // The carrier may lie anywhere: here in work RAM, read through the bus.
        constexpr uint32_t carrier = 0x105000;
        write_work_word(carrier + 0x40, 2);
        write_work_word(carrier + 0x42, 0xFFFF);
        put_record_long(walker, 0x50, 0x00C8FF80);
        put_record_long(walker, 0x54, 0x00640080);
        apply_carrier_motion(c.code, walker, carrier);
        EXPECT_EQ(record_long(walker, 0x50), c.x_after);
        EXPECT_EQ(record_long(walker, 0x54), c.y_after);
    }
}

TEST_F(object_terrain_test, riding_moves_with_the_carrier_found_only_on_contact)
{
    // The probe point is 17 pixels below the walker and the box's top edge 17 above that point, so
    // the walker stands exactly on the edge at y 100.
    put_solid_at(solid_slot, 12, walker_x, walker_y - 17, 17);
    put_carrier_motion(solid_slot, -0x180, 0x40);
    object_probe_result probe = probe_object_terrain_and_ride(walker, 0, -17);
    EXPECT_EQ(probe.carrier, solid_slot);
    // The x speed of -0x180 becomes -0x18000 in 16.16, one and a half pixels to the left. The y
    // speed of 0x40 becomes 0x4000, a quarter pixel up.
    EXPECT_EQ(record_long(walker, 0x50), uint32_t((walker_x << 16) - 0x18000));
    EXPECT_EQ(record_long(walker, 0x54), uint32_t((walker_y << 16) + 0x4000));

    // The first ride left a fraction in the position, so the walker is put back before the miss.
    // The probe 40 pixels above finds nothing, no carrier is applied and x must be exactly 200
    // again.
    put_position(walker, walker_x, walker_y);
    EXPECT_FALSE(probe_object_terrain_and_ride(walker, 0, 40).contact);
    EXPECT_EQ(record_long(walker, 0x50), uint32_t(walker_x << 16));
}

TEST_F(object_terrain_test, settle_on_landing_adds_the_depth_then_chooses_by_the_code)
{
    // Two kinds of outcome are told apart. Codes that settle write the new mode and clear the
    // motion themselves, with no logged step. The others hand over to a named step or, for code
    // 16, do nothing more, so the mode stays 9 and the motion stays as placed.
    struct landing_case {
        const char* name;
        int code; // a solid object's kind; -1 no contact; 16 from the map's word
        std::vector<std::string> calls;
        uint8_t mode;
        bool cleared;
    };
    const landing_case cases[] = {
        {"code 4", 4, {}, 15, true},
        {"code 5 falls", 5, {"set_mode_7_and_stop"}, 9, false},
        {"code 8", 8, {"set_mode_38_and_stop"}, 9, false},
        {"code 10 rides", 10, {"ride_object_mode_11"}, 9, false},
        {"code 3", 3, {}, 14, true},
        {"code 0", 0, {}, 14, true},
        {"code 15", 15, {}, 14, true},
        {"code 16", 16, {}, 9, false},
        {"no contact", -1, {"set_mode_7_and_stop"}, 9, false},
    };
    for (const landing_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        // Code 16 is answered through the probe's override with a height of 2. For the no-contact
        // case neither a solid object nor a floor is placed.
        if (c.code == 16)
            contact_stand_ins.probe_override = [](int16_t, int16_t) { return map_answer(0x0010, 2); };
        else if (c.code >= 0)
            put_solid_at(solid_slot, uint8_t(c.code), walker_x + 4, walker_y - 10, 12);
        // The depth goes onto the walker's own y, not onto the probed y. The probed point is at y
        // 90 and the box's top edge 12 above it at 102, so the walker moves to 112 and its point
        // 10 pixels below comes to rest on the edge.
        settle_on_landing(walker, 4, -10);
        EXPECT_EQ(step_call_names(), c.calls);
        EXPECT_EQ(record_byte(walker, 0x2A), c.mode);
        int16_t depth = c.code < 0 ? 0 : c.code == 16 ? 2 : 12;
        // The whole long is compared, so the depth must go into the pixel word and leave the
        // fraction at 0. Code 16 and the codes that hand over to another step get the depth as
        // well; without contact it is 0.
        EXPECT_EQ(record_long(walker, 0x54), uint32_t((walker_y + depth) << 16));
        if (c.cleared)
            expect_cleared();
        else
            expect_untouched_motion();
        if (c.code == 10) {
            // The ride step has to be given the carrier's slot, since it is the probe that found
            // out which object it is.
            EXPECT_EQ(calls_named("ride_object_mode_11")[0].argument, solid_slot);
        }
        if (c.code == 5) {
            EXPECT_EQ(calls_named("set_mode_7_and_stop")[0].argument, uint32_t(walker_y + 12))
                << "the depth is added before the fall starts";
        }
    }
}

// With the map as the source, code 7 settles into mode 14 like codes 0, 3 and 15, and y goes from
// 100 to 103, the top row of the cell.
TEST_F(object_terrain_test, settle_on_landing_on_the_map_takes_the_height_step)
{
    put_floor(150, 250, walker_y, floor_code(7));
    settle_on_landing(walker, 0, 0);
    EXPECT_EQ(record_byte(walker, 0x2A), 14);
    EXPECT_EQ(record_word(walker, 0x54), walker_y + 3);
    expect_cleared();
}

// Stopping here means that the x speed becomes 0. Code 2 is a contact and still does not stop the
// walker, nor does an empty cell.
TEST_F(object_terrain_test, stop_at_step_stops_only_at_code_3)
{
    for (uint8_t attribute : {floor_code(3), floor_code(2), no_floor}) {
        SCOPED_TRACE(int(attribute));
        start();
        place_walker();
        put_cell(walker_x + 8, walker_y - 4, attribute);
        stop_at_step(walker, 8, -4);
        EXPECT_EQ(record_word(walker, 0x78), attribute == floor_code(3) ? 0 : 0x0123);
    }
}

// The step adds 72 to the y offset of the first point. Codes 3 and 6 there block the way, and just
// then is the second point probed: ground there turns the walker about, while code 5 or nothing
// lets it fall.
TEST_F(object_terrain_test, turn_or_fall_at_step_ahead_by_the_two_points)
{
    struct step_case {
        const char* name;
        uint8_t ahead, below; // at (16, 4 + 72) and at (-8, -30)
        std::vector<std::pair<int16_t, int16_t>> probes;
        std::vector<std::string> calls;
        uint8_t mode;
        uint8_t facing;
    };
    // The probe list proves the order and the early exit. When the way ahead is free, the second
    // point must not be probed.
    const std::vector<std::pair<int16_t, int16_t>> first = {{16, 76}}, both = {{16, 76}, {-8, -30}};
    const step_case cases[] = {
        {"nothing ahead: walk on", no_floor, floor_code(0), first, {}, 5, 0},
        {"a floor ahead: walk on", floor_code(0), floor_code(0), first, {}, 5, 0},
        {"a step, then ground: turn", floor_code(3), floor_code(0), both, {"set_mode_1_and_stop"}, 9, 1},
        {"code 6, then ground: turn", floor_code(6), floor_code(4), both, {"set_mode_1_and_stop"}, 9, 1},
        {"a step, then code 5: fall", floor_code(3), floor_code(5), both, {"set_mode_7_and_stop"}, 9, 0},
        {"a step, then nothing: fall", floor_code(3), no_floor, both, {"set_mode_7_and_stop"}, 9, 0},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        put_cell(walker_x + 16, walker_y + 76, c.ahead);
        put_cell(walker_x - 8, walker_y - 30, c.below);
        turn_or_fall_at_step_ahead(walker, 16, 4, -8, -30);
        EXPECT_EQ(probe_offsets(), c.probes);
        EXPECT_EQ(step_call_names(), c.calls);
        EXPECT_EQ(record_byte(walker, 0x2A), c.mode);
        // The facing flips from 0 to 1 when the walker turns. A fall keeps the old facing.
        EXPECT_EQ(record_byte(walker, 0x2B), c.facing);
        if (c.mode == 5)
            expect_cleared();
    }
}

// The next probe lies 24 pixels on in the facing: from offset 10 that is 34 to the right and -14
// to the left. Code 1 rises to the right, so from y offset -10 it looks at 14 going right and -34
// going left, and code 2 is the mirror image. Other codes keep y at -10, except 6, which answers
// no without a probe.
TEST_F(object_terrain_test, probe_slope_continues_follows_the_slope_24_pixels_on)
{
    struct slope_case {
        const char* name;
        uint8_t facing, code;
        int16_t next_dx, next_dy; // the probe expected (none for code 6)
        uint8_t attribute;        // there
        int solid_kind;           // or a solid object of this kind there
        bool continues;
    };
    // A slope goes on only where the same code lies ahead. On a floor, codes 0 and 4 and the solid
    // kinds 8 and 15 let the walker go on, while 1, 3, 5 and 7 end the way, as does an empty cell.
    const slope_case cases[] = {
        {"code 1 right, rising on", 0, 1, 34, 14, floor_code(1), -1, true},
        {"code 1 left, rising on", 1, 1, -14, -34, floor_code(1), -1, true},
        {"code 1 right, flat ahead", 0, 1, 34, 14, floor_code(0), -1, false},
        {"code 2 right, falling on", 0, 2, 34, -34, floor_code(2), -1, true},
        {"code 2 left, code 1 ahead", 1, 2, -14, 14, floor_code(1), -1, false},
        {"code 6", 0, 6, 0, 0, floor_code(0), -1, false},
        {"floor, code 0 ahead", 0, 0, 34, -10, floor_code(0), -1, true},
        {"floor, code 4 ahead", 1, 3, -14, -10, floor_code(4), -1, true},
        {"floor, code 1 ahead", 0, 0, 34, -10, floor_code(1), -1, false},
        {"floor, code 3 ahead", 0, 0, 34, -10, floor_code(3), -1, false},
        {"floor, code 5 ahead", 0, 0, 34, -10, floor_code(5), -1, false},
        {"floor, code 7 ahead", 0, 7, 34, -10, floor_code(7), -1, false},
        {"floor, nothing ahead", 0, 0, 34, -10, no_floor, -1, false},
        {"floor, a solid of kind 8 ahead", 0, 0, 34, -10, no_floor, 8, true},
        {"floor, a solid of kind 15 ahead", 0, 0, 34, -10, no_floor, 15, true},
    };
    for (const slope_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        put_record_byte(walker, 0x2B, c.facing);
        put_cell(walker_x + c.next_dx, walker_y + c.next_dy, c.attribute);
        if (c.solid_kind >= 0)
            put_solid_at(solid_slot, uint8_t(c.solid_kind), walker_x + c.next_dx, walker_y + c.next_dy, 2);
        EXPECT_EQ(probe_slope_continues(walker, 10, -10, c.code), c.continues);
        std::vector<std::pair<int16_t, int16_t>> probes;
        // The list stays empty for a solid object too, because it answers before the core probe is
        // reached.
        if (c.code != 6 && c.solid_kind < 0)
            probes.emplace_back(c.next_dx, c.next_dy);
        EXPECT_EQ(probe_offsets(), probes);
    }
}

TEST_F(object_terrain_test, continue_slope_or_turn_climbs_on_or_turns_about)
{
    // The cell is 24 pixels right of and above the point (10, -10), where code 1 looks when facing
    // right. The slope goes on, so the walker enters mode 24 and keeps its facing.
    put_cell(walker_x + 34, walker_y + 14, floor_code(1));
    continue_slope_or_turn(walker, 10, -10, 1);
    EXPECT_EQ(record_byte(walker, 0x2A), 24);
    EXPECT_EQ(record_byte(walker, 0x2B), 0);
    expect_cleared();

    place_walker();
    // Code 2 facing right looks at (34, -34), where no cell was put. The slope ends, so the walker
    // enters mode 5 and its facing flips to 1.
    continue_slope_or_turn(walker, 10, -10, 2);
    EXPECT_EQ(record_byte(walker, 0x2A), 5);
    EXPECT_EQ(record_byte(walker, 0x2B), 1);
    expect_cleared();
}

// The ground is looked for 40 pixels above the given point, so -10 becomes 30. The x offset of 12
// is used as given for both facings. Ground raises the launch speed from 1344 to 1600, and the
// angles 8 and 248 mirror each other around 0 in a circle of 256.
TEST_F(object_terrain_test, launch_leap_is_higher_with_ground_40_above_the_point)
{
    struct leap_case {
        const char* name;
        uint8_t facing;
        bool ground;
        uint8_t angle;
        int16_t speed;
    };
    const leap_case cases[] = {
        {"facing left without ground", 1, false, 248, 1344},
        {"facing left with ground", 1, true, 248, 1600},
        {"facing right without ground", 0, false, 8, 1344},
        {"facing right with ground", 0, true, 8, 1600},
    };
    for (const leap_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        put_record_byte(walker, 0x2B, c.facing);
        put_record_byte(walker, 0x16, 0x0F);
        if (c.ground)
            put_cell(walker_x + 12, walker_y + 30, floor_code(0));
        launch_leap(walker, 12, -10);
        EXPECT_EQ(probe_offsets(), (std::vector<std::pair<int16_t, int16_t>>{{12, 30}}));
        EXPECT_EQ(record_byte(walker, 0x16), 0);
        EXPECT_EQ(calls_named("set_velocity_from_angle"),
                  (std::vector<logged_call>{{"set_velocity_from_angle", walker, launch_argument(c.angle, c.speed)}}));
        EXPECT_EQ(record_word(walker, 0x7A), 0);
        EXPECT_EQ(record_word(walker, 0x7E), 0xFFC0);
    }
}

// The speed is compared as a signed word. 0xF8FF is -0x701, so it is set to -0x700 and its
// acceleration cleared, or the next step would exceed the limit again. Exactly -0x700 is still
// left alone, and 0x7FFF is a large rise, not a fall.
TEST_F(object_terrain_test, cap_fall_speed_holds_falls_below_minus_0x700)
{
    struct cap_case {
        uint16_t speed, speed_after, accel_after;
    };
    const cap_case cases[] = {
        {0xF900, 0xF900, 0xFFC0}, // -0x700 itself
        {0xF8FF, 0xF900, 0},      // -0x701
        {0x8000, 0xF900, 0},
        {0x7FFF, 0x7FFF, 0xFFC0},
        {0x0000, 0x0000, 0xFFC0},
    };
    for (const cap_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.speed);
        put_record_word(walker, 0x7C, c.speed);
        put_record_word(walker, 0x7E, 0xFFC0);
        cap_fall_speed(walker);
        EXPECT_EQ(record_word(walker, 0x7C), c.speed_after);
        EXPECT_EQ(record_word(walker, 0x7E), c.accel_after);
    }
}

TEST_F(object_terrain_test, fall_with_parts_and_land)
{
    // Parts that take the map priority: the head and both parts.
    auto place_parts = [&] {
        for (uint32_t record : {walker, part_1, part_2}) {
            put_record_byte(record, 0x02, uint8_t(record == walker ? 0x05 : 0x04));
            put_record_byte(record, 0x19, 0x7F);
            put_record_byte(record, 0x16, 0x0C);
            put_record_byte(record, 0x06, 0x20);
        }
    };
    struct fall_case {
        const char* name;
        uint16_t y_speed;
        bool floor;
        uint8_t priority; // +0x19 of the parts afterwards
        uint8_t layer;    // +0x06 afterwards
        bool lands;
    };
    // The map's priority counts only while falling: with y speed 0 the floor behind the map is
    // there, yet the parts get the normal 0x3F and no landing follows. A negative speed also
    // changes +0x06 from 0x20 to 8 on the head and both parts.
    const fall_case cases[] = {
        {"rising: normal priority", 0x0000, true, 0x3F, 0x20, false},
        {"falling, in the air", 0xFE00, false, 0x3F, 8, false},
        {"falling onto a floor behind the map", 0xFE00, true, 0x5F, 8, true},
        {"falling fast: capped, then lands", 0x8000, true, 0x5F, 8, true},
    };
    for (const fall_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        place_parts();
        put_record_word(walker, 0x7C, c.y_speed);
        if (c.floor)
            put_floor(150, 250, walker_y, floor_behind);
        fall_with_parts_and_land(walker, 0, 0);
        for (uint32_t record : {walker, part_1, part_2}) {
            EXPECT_EQ(record_byte(record, 0x19), c.priority);
            EXPECT_EQ(record_byte(record, 0x06), c.layer);
        }
        if (c.lands) {
            EXPECT_EQ(record_word(walker, 0x54), walker_y + 3);
            expect_speeds(0, 0, 0, 0);
            EXPECT_EQ(record_byte(walker, 0x73), 7);
            // Landing clears bit 0x04 of +0x16 in the head and the first part, 0x0C becoming 0x08.
            // The second part keeps its 0x0C.
            EXPECT_EQ(record_byte(walker, 0x16), 0x08);
            EXPECT_EQ(record_byte(part_1, 0x16), 0x08);
            EXPECT_EQ(record_byte(part_2, 0x16), 0x0C);
        } else {
            EXPECT_EQ(record_word(walker, 0x54), walker_y);
            EXPECT_EQ(record_byte(walker, 0x73), 6);
            EXPECT_EQ(record_byte(walker, 0x16), 0x0C);
        }
    }
}

// The offset -40 serves just the priority step's probe. The two floor probes use fixed heights of
// 56 and 24 above the walker's own position and take over only the x offset of 6.
TEST_F(object_terrain_test, move_until_floor_within_56_looks_56_then_24_above_and_passes_steps)
{
    struct floor_case {
        const char* name;
        uint8_t at_56, at_24;
        bool advances;
    };
    const floor_case cases[] = {
        {"a floor 56 above", floor_code(0), no_floor, true},
        {"a step 56 above, a floor 24 above", floor_code(3), floor_code(4), true},
        {"nothing 56 above, a floor 24 above", no_floor, floor_code(0), true},
        {"a step 56 above, a step 24 above", floor_code(3), floor_code(3), false},
        {"nothing at all", no_floor, no_floor, false},
    };
    for (const floor_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        place_walker();
        // The acceleration is cleared first so that the 0xFFC0 written on advancing can be told
        // from the value place_walker puts there.
        put_record_word(walker, 0x7E, 0);
        put_cell(walker_x + 6, walker_y + 56, c.at_56);
        put_cell(walker_x + 6, walker_y + 24, c.at_24);
        move_until_floor_within_56(walker, 6, -40);
        std::vector<std::pair<int16_t, int16_t>> probes = {{6, -40}, {6, 56}};
        // A floor at 56 settles the question at once. A step or an empty cell there leads to the
        // second look at 24, where code 4 counts as a floor too.
        if (c.at_56 != floor_code(0))
            probes.emplace_back(6, 24);
        EXPECT_EQ(probe_offsets(), probes) << "the priority step's probe, then the floors'";
        EXPECT_EQ(record_byte(walker, 0x73), c.advances ? 7 : 6);
        EXPECT_EQ(record_word(walker, 0x7E), c.advances ? 0xFFC0 : 0);
    }
}

TEST_F(object_terrain_test, launch_when_part_anim_ends_leaps_away_from_its_direction)
{
    put_record_byte(walker, 0x02, 0x05);
    put_record_byte(walker, 0x19, 0x00);
    put_floor(150, 250, walker_y, floor_behind);
    // Bit 0x04 of +0x16 marks the end of the animation. In 0x0B it is clear, so the call updates
    // the priority but does not launch or leave state 6.
    put_record_byte(walker, 0x16, 0x0B);
    launch_when_part_anim_ends(walker, 0, 0);
    EXPECT_EQ(record_byte(walker, 0x19), 0x40) << "the priority step runs first";
    EXPECT_EQ(record_byte(walker, 0x73), 6);
    EXPECT_TRUE(calls_named("set_velocity_from_angle").empty());

    // The direction byte picks the side: 0xC0 launches at angle 32 and 0x40 at its mirror image,
    // 256 - 32 = 224, both at speed 1600.
    for (uint8_t direction : {0x40, 0xC0}) {
        SCOPED_TRACE(int(direction));
        start();
        place_walker();
        put_record_byte(walker, 0x26, direction);
        put_record_byte(walker, 0x16, 0x0F);
        put_record_byte(part_1, 0x16, 0x04);
        put_record_byte(walker, 0x75, 3);
        put_record_word(walker, 0x7E, 0);
        launch_when_part_anim_ends(walker, 0, 0);
        EXPECT_EQ(record_byte(walker, 0x73), 7);
        // The launch takes back just the end mark, 0x0F becoming 0x0B, and does the same for the
        // first part, where 0x04 becomes 0.
        EXPECT_EQ(record_byte(walker, 0x16), 0x0B);
        EXPECT_EQ(record_byte(part_1, 0x16), 0x00);
        EXPECT_EQ(record_byte(walker, 0x75), 0);
        EXPECT_EQ(record_word(walker, 0x7A), 0);
        EXPECT_EQ(record_word(walker, 0x7E), 0xFFC0);
        EXPECT_EQ(calls_named("set_velocity_from_angle")[0].argument,
                  launch_argument(direction == 0xC0 ? 32 : 224, 1600));
    }
}

TEST_F(object_terrain_test, start_blink_after_animation_sets_the_word_countdown_63)
{
    // Both bytes are filled so that the countdown shows as one big-endian word. Were just the low
    // byte written later, 0xAA would stay on top and the count would start at 0xAA3F instead of
    // 63.
    put_record_byte(walker, 0x74, 0xAA);
    put_record_byte(walker, 0x75, 0xBB);
    start_blink_after_animation(walker, 5);
    EXPECT_EQ(probe_offsets(), (std::vector<std::pair<int16_t, int16_t>>{{5, -24}}));
    EXPECT_EQ(record_byte(walker, 0x06), 0x20) << "the draw bits from the map";
    EXPECT_EQ(record_byte(walker, 0x73), 6);
    EXPECT_EQ(record_word(walker, 0x74), 0xAABB);

    // With the end mark set, the same call moves on to state 7 and writes the whole word, high
    // byte 0 and low byte 63.
    put_record_byte(walker, 0x16, 0x04);
    start_blink_after_animation(walker, 5);
    EXPECT_EQ(record_byte(walker, 0x73), 7);
    EXPECT_EQ(record_byte(walker, 0x74), 0);
    EXPECT_EQ(record_byte(walker, 0x75), 63);
}

// Just the edge on the side the walker faces can stop it. Facing left it stops below x 144, facing
// right from x 368 on. A margin moves its own edge outward: 144 - 55 = 89 on the left, 368 + 55 =
// 423 on the right. The case at -16 shows that x is compared as a signed word.
TEST_F(object_terrain_test, stop_at_screen_edge_by_the_facing_and_the_picture_bounds)
{
    struct edge_case {
        const char* name;
        uint16_t left_margin, right_margin; // the extended edition's
        uint8_t facing;
        int16_t x;
        bool stops;
    };
    const edge_case cases[] = {
        {"left at 143", 0, 0, 1, 143, true},
        {"left at 144", 0, 0, 1, 144, false},
        {"left at 0", 0, 0, 1, 0, true},
        {"left at 143 facing right", 0, 0, 0, 143, false},
        {"right at 368", 0, 0, 0, 368, true},
        {"right at 367", 0, 0, 0, 367, false},
        {"right at 368 facing left", 0, 0, 1, 368, false},
#if !DUSTMOOR_ARCADE
        {"left margin 55, at 88", 55, 0, 1, 88, true},
        {"left margin 55, at 89", 55, 0, 1, 89, false},
        {"left margin 55, at -16", 55, 0, 1, -16, true},
        {"margins 55, right at 422", 55, 55, 0, 422, false},
        {"margins 55, right at 423", 55, 55, 0, 423, true},
        {"right margin 35, at 403", 0, 35, 0, 403, true},
        {"right margin 35, at 402", 0, 35, 0, 402, false},
#endif
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.name);
#if !DUSTMOOR_ARCADE
        wide_left_margin = c.left_margin;
        wide_right_margin = c.right_margin;
#endif
        put_position(walker, c.x, walker_y);
        put_record_byte(walker, 0x2B, c.facing);
        // The speed is written anew for each case, since this loop does not call start() and an
        // earlier stop would leave it at 0.
        put_record_word(walker, 0x78, 0x0200);
        stop_at_screen_edge(walker);
        EXPECT_EQ(record_word(walker, 0x78), c.stops ? 0 : 0x0200);
    }
#if !DUSTMOOR_ARCADE
    // The margins are globals outside the work RAM, so they are set back to 0 by hand; otherwise
    // the last case's right margin of 35 would carry over into later tests.
    wide_left_margin = 0;
    wide_right_margin = 0;
#endif
}
