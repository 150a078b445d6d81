// The small types: the scenery sprites and set-up-only types, the falling
// platform, the thrown, falling and homing types and the standing set pieces,
// called as the object loop calls them on the type fixture. The map probe is
// a double that answers by the probe's y offset, so that a step (code 3 at
// one height and not at the next) shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/object_types.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_types.h"

namespace {

// A record is 0x80 bytes long, so the head at 0x180400 has its first part at 0x180480, and the
// tests reach a part by adding 0x80 for each place in the chain.
constexpr uint32_t object = 0x180400;
constexpr uint32_t part_1 = object + 0x80;
// An argument is a state times four, cut to 16 bits. This mark is therefore also the argument of
// state -1: -1 * 4 = -4, which is 0xFFFC. Types whose table has an entry for -1 run that entry;
// others are checked to go on as if nothing special had come.
constexpr uint32_t kill_mark = 0xFFFC;
// Read as a signed word this is -64. Heights grow upwards here, so a negative y speed or
// acceleration means falling.
constexpr uint16_t gravity = 0xFFC0;

// The map under the probes: the answer for each y offset (none is no contact).
struct map_answer {
    int8_t height;
    uint16_t surface; // the code in the low byte, attribute bits 8-11
};
// Shared by the tests and the probe double, and emptied by start(). An answer must therefore be
// put in after start(), or after a helper that calls it, or the type under test sees an empty map.
std::map<int16_t, map_answer> map_by_dy;
std::vector<std::pair<int16_t, int16_t>> probes; // (dx, dy) of every probe

// The wide picture's left margin (the arcade edition has none).
void set_left_margin([[maybe_unused]] uint16_t margin)
{
#if !DUSTMOOR_ARCADE
    // Only the builds with a wide picture have this variable. The arcade build compiles the
    // function to nothing, which is why the parameter is marked as possibly unused and why callers
    // need no condition of their own.
    wide_left_margin = margin;
#endif
}

constexpr part_item plain_part = {0x8000, 0x0000, 0x0010, 0x00, 0x00};

// Part lists and state tables are usually put into the program once and start() is then called for
// each row, so the tests depend on start() leaving those lists and tables in place.
struct small_type_test : boss_frames {
    // Gives each row a fresh object: the map answers, the logged probes, the collected sounds and
    // the margin are all reset, so nothing set for one row reaches the next. The chain argument
    // counts the head too: the default 2 is the head and part_1.
    void start(uint8_t chain = 2, int16_t x = 100, int16_t y = 100)
    {
        start_type_frames(program);
        map_by_dy.clear();
        probes.clear();
        sounds.clear();
        set_left_margin(0);
        put_type_object(object, 0x20, chain, 0, x, y);
    }
    // Any count other than 1 or 2 gives three records. The count should match the chain length
    // passed to start(), as the tests do with parts(list, 1) and start(1).
    void parts(uint32_t list, uint32_t records = 2, std::initializer_list<uint16_t> hit_points = {})
    {
        // put_part_list takes an initializer list: up to three records here.
        if (records == 1)
            put_part_list(program, list, {plain_part}, hit_points);
        else if (records == 2)
            put_part_list(program, list, {plain_part, plain_part}, hit_points);
        else
            put_part_list(program, list, {plain_part, plain_part, plain_part}, hit_points);
    }
    // Moves the waiting sounds onto the end of the collected ones and returns the whole
    // collection. An expected list is thus everything since the last start() or sounds.clear(),
    // not just the sounds of the last call. To drop earlier sounds a test calls this first and
    // then clears the collection.
    std::vector<uint8_t> queued()
    {
        std::vector<uint8_t> taken = take_queued_sounds();
        sounds.insert(sounds.end(), taken.begin(), taken.end());
        return sounds;
    }
    void state(uint8_t value) { put_record_byte(object, 0x31, value); }
    // The type routines called here do not add the speed to the position. A y that changes is the
    // work of a ground step or a clamp, which is why a platform falling at -100 still stands at
    // exactly 100 when it finds no floor.
    int16_t y_word() { return int16_t(record_word(object, 0x54)); }
};

} // namespace

// The name follows the linker's --wrap convention: calls to the mangled probe_terrain_16(unsigned
// int, short, short, unsigned char) arrive here. It has C linkage so that the name is kept as
// spelt, and it stands outside the unnamed namespace so that the linker can see it. If the real
// signature changes, the letters jssh must change with it.
extern "C" terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t /*record*/, int16_t x_offset,
                                                               int16_t y_offset, uint8_t flags)
{
    // Logged before the lookup, so a probe that finds nothing is recorded as well, and the tests
    // can check both the order and the number of probes.
    probes.push_back({x_offset, y_offset});
    terrain_probe_result result{};
    // Only the y offset picks the answer. A probe ahead and a probe straight down at the same
    // height therefore get the same one, so an entry at -4 can act as a wall as well as a floor.
    auto found = map_by_dy.find(y_offset);
    if (found != map_by_dy.end()) {
        result.contact = true;
        result.height = found->second.height;
        result.surface = found->second.surface;
    }
    result.flags = flags;
    return result;
}

namespace {

// ---- Scenery sprites and set-up-only types ----

struct scenery_row {
    // One scenery type: its routine, the address of its state table, the set-up entry that state 0
    // of the table names, and the pose and scale expected afterwards.
    void (*routine)(uint32_t, uint32_t);
    uint32_t table;
    uint32_t set_up;
    uint8_t pose;
    uint8_t scale;
};
const scenery_row scenery_rows[] = {
    {object_type_025bbc, 0x025BCC, 0x025C64, 1, 32}, {object_type_025bd4, 0x025BE4, 0x025C72, 2, 28},
    {object_type_025bec, 0x025BFC, 0x025C80, 3, 24}, {object_type_025c04, 0x025C14, 0x025C8E, 4, 20},
    {object_type_025c1c, 0x025C2C, 0x025C9C, 5, 16}, {object_type_025c34, 0x025C44, 0x025CAA, 6, 36},
    {object_type_025c4c, 0x025C5C, 0x025CB8, 7, 40},
};

TEST_F(small_type_test, scenery_is_set_up_at_its_scale_sorted_by_the_map_level_under_it)
{
    parts(0x025CFE);
    for (const scenery_row& row : scenery_rows)
        put_state_table(program, row.table, {{0, row.set_up}, {1, 0x025D06}});
    for (bool second_level : {false, true})
        for (const scenery_row& row : scenery_rows) {
            SCOPED_TRACE(std::to_string(row.table) + (second_level ? " second level" : " first level"));
            start();
            // Attribute bit 11 (0x0800) at the probe 36 pixels down is what changes byte +0x06
            // from 0x40 to 0x10. It is put in after start(), which has just emptied the map.
            if (second_level)
                map_by_dy[-36] = {0, 0x0800};
            row.routine(0, object);
            EXPECT_EQ(record_byte(object, 0x13), row.pose);
            EXPECT_EQ(record_byte(object, 0x0F), row.scale);
            EXPECT_EQ(record_byte(object, 0x31), 1);
            EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
            EXPECT_EQ(record_byte(object + 0x80, 0x02) & 0x80, 0x80) << "the part chain was laid out";
            EXPECT_EQ(record_byte(object, 0x06), second_level ? 0x10 : 0x40);
        }
}

TEST_F(small_type_test, scenery_is_freed_once_it_has_scrolled_out_at_the_left_edge_with_the_margin)
{
    parts(0x025CFE);
    // State 2 names the set-up entry again. The first part of the test uses states 0 and 1 only;
    // the last part needs state 2 to show that a set-up entry does not cull.
    put_state_table(program, 0x025BCC, {{0, 0x025C64}, {1, 0x025D06}, {2, 0x025C64}});
    struct edge_row {
        uint16_t margin;
        int16_t x;
        bool freed;
    };
#if DUSTMOOR_ARCADE
    // The arcade edition has no wide picture: the margin is never in force.
    const edge_row rows[] = {{0, -16, false}, {0, -17, true}, {112, -16, false}, {112, -17, true}, {0, 200, false}};
#else
    // The limit is -16 less the margin, and x on the limit still stays: with margin 112 the limit
    // is -128, so -128 is kept and -129 is freed.
    const edge_row rows[] = {{0, -16, false}, {0, -17, true}, {112, -128, false}, {112, -129, true}, {0, 200, false}};
#endif
    for (const edge_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.margin) + " " + std::to_string(row.x));
        start(2, row.x);
        object_type_025bbc(0, object);
        // Set only now because start() puts the margin back to 0. The call with argument 4 then
        // runs state 1, the entry that culls.
        set_left_margin(row.margin);
        object_type_025bbc(4, object);
        EXPECT_EQ(record_byte(object, 0x02) == 0, row.freed);
        EXPECT_EQ(record_byte(part_1, 0x02) == 0, row.freed) << "the whole chain";
    }
    // A set-up entry in a later state sets the sprite up again; none culls.
    start(2, -100);
    state(2);
    object_type_025bbc(8, object);
    // The set-up adds one to the state instead of storing 1, so 2 becomes 3. The sprite stays
    // although x -100 is far beyond the limit of -16.
    EXPECT_EQ(record_byte(object, 0x31), 3);
    EXPECT_NE(record_byte(object, 0x02), 0);
}

TEST_F(small_type_test, decorations_are_set_up_once_and_idle_under_the_kill_mark)
{
    parts(0x0264CA);
    struct decoration_row {
        void (*routine)(uint32_t, uint32_t);
        uint8_t group;
        uint8_t pose;
    };
    const decoration_row rows[] = {{object_type_0263a0, 4, 9}, {object_type_0263b4, 1, 9}, {object_type_0263f6, 2, 11}};
    for (const decoration_row& row : rows) {
        // Packs both numbers into one trace value: group 4 with pose 9 reads 409.
        SCOPED_TRACE(row.pose + 100 * row.group);
        start();
        row.routine(0, object);
        EXPECT_EQ(record_byte(object, 0x06), row.group);
        EXPECT_EQ(record_byte(object, 0x13), row.pose);
        EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_NE(record_byte(part_1, 0x02), 0);
        for (uint32_t argument : {4u, kill_mark}) {
            // The whole head record is compared, so a single changed byte in either idle call
            // fails the row, whichever field it belongs to.
            record_image before = record_bytes(object);
            row.routine(argument, object);
            EXPECT_EQ(record_bytes(object), before) << argument;
        }
    }
}

TEST_F(small_type_test, program_driven_objects_take_their_variant_colour_pose_and_the_programs_countdown)
{
    parts(0x025A0E);
    parts(0x025A26);
    put_state_table(program, 0x025924, {{0, 0x025994}});
    put_state_table(program, 0x025970, {{0, 0x0259CE}});
    // State 1 has an entry here because the culling check at the end calls this type with argument
    // 4 straight after start(), with no set-up call before it.
    put_state_table(program, 0x025954, {{0, 0x02599C}, {1, 0x02599C}});
    put_state_table(program, 0x02598C, {{0, 0x0259E2}});
    // Both ranges run from 0 to 200. The rows stand at x 100 and so survive their set-up; the
    // later calls at x 250 lie outside.
    put_rectangle(program, 0x025944, 0, 200, 0, 200);
    struct program_row {
        void (*routine)(uint32_t, uint32_t);
        uint8_t variant; // 0xAA: left as it was
        uint8_t colour;
        uint8_t pose;
    };
    const program_row rows[] = {{object_type_025910, 1, 0x4D, 1},
                                {object_type_02595c, 3, 0x4D, 1},
                                {object_type_02592c, 2, 0x4D, 1},
                                {object_type_025978, 0xAA, 0x4C, 2}};
    for (const program_row& row : rows) {
        SCOPED_TRACE(row.variant);
        start();
        // Fills four neighbouring bytes, highest first: 0x11 at +0x40, 0x22 at +0x41, 0xAA at
        // +0x42 and 0x33 at +0x43. A set-up that wrote a word or long in place of single bytes
        // would spoil the first two, and the 0xAA shows whether the variant was written at all.
        put_record_long(object, 0x40, 0x1122AA33);
        row.routine(0, object);
        EXPECT_EQ(record_byte(object, 0x40), 0x11) << "the neighbouring bytes stay";
        EXPECT_EQ(record_byte(object, 0x41), 0x22);
        EXPECT_EQ(record_byte(object, 0x42), row.variant);
        EXPECT_EQ(record_byte(object, 0x43), row.colour);
        EXPECT_EQ(record_byte(object, 0x13), row.pose);
        EXPECT_EQ(record_long(object, 0x4C), 0x03AB8Au);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(record_word(part_1, 0x74), 900);
        EXPECT_NE(record_byte(object, 0x02), 0);
    }
    // Only 0x02592C culls itself, in every state.
    start(2, 250);
    object_type_02592c(4, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
    start(2, 250);
    object_type_025910(4, object);
    EXPECT_NE(record_byte(object, 0x02), 0);
}

// ---- The falling platform ----

struct platform_test : small_type_test {
    // Put once for each test, before any start(), because falling() may run several times within
    // one test.
    void SetUp() override { parts(0x020B20); }
    // A platform in its fall (state 1) at y 100 with these speeds and pose.
    void falling(int16_t y_speed, int16_t x_speed = 0, uint8_t pose = 0)
    {
        start();
        object_type_020abe(0, object);
        state(1);
        put_record_byte(object, 0x13, pose);
        put_record_word(object, 0x7C, uint16_t(y_speed));
        put_record_word(object, 0x78, uint16_t(x_speed));
    }
    // Reads the state anew before each call, so a state written by one call chooses the entry of
    // the next: state 5 gives argument 20. A change of state therefore shows its effect one run
    // later.
    void run(uint32_t n = 1)
    {
        for (uint32_t k = 0; k < n; ++k)
            object_type_020abe(4u * record_byte(object, 0x31), object);
    }
    // The entry at -4 also answers the probe 8 pixels ahead at that height. Only code 3 there is
    // tested as a wall, so the default surface of 0 is plain floor.
    void floor(int8_t height = 2, uint16_t surface = 0x0000) { map_by_dy[-4] = {height, surface}; }
};

TEST_F(platform_test, the_set_up_leaves_it_waiting_in_state_4_until_its_state_is_written)
{
    start();
    object_type_020abe(0, object);
    EXPECT_EQ(record_byte(object, 0x31), 4);
    EXPECT_EQ(record_word(object, 0x34), 160);
    EXPECT_EQ(record_long(object, 0x4C), 0x02F568u);
    EXPECT_EQ(record_byte(object, 0x06), 64);
    EXPECT_EQ(record_byte(part_1, 0x06), 64);
    record_image before = record_bytes(object);
    run(5);
    EXPECT_EQ(record_bytes(object), before);
    // With no probe logged, the waiting state is shown not to look at the map at all, which an
    // unchanged record alone would not prove.
    EXPECT_TRUE(probes.empty());
}

TEST_F(platform_test, a_landing_bounces_from_128_and_settles_below_quartering_the_x_speed)
{
    struct bounce_row {
        int16_t y_speed;
        int16_t x_speed;
        bool bounces;
        int16_t y_speed_after;
        int16_t x_speed_after;
    };
    // A bounce turns the y speed round and halves it, and takes a quarter of the x speed rounded
    // down: -128 gives 64 with 256 giving 64, and -1000 gives 500 with -3 giving -1, not 0. At
    // -127 the platform settles and both speeds become 0. -32768 is first cut to -1792 and so
    // gives 896, the same as the row before it.
    const bounce_row rows[] = {{-128, 256, true, 64, 64},   {-127, 256, false, 0, 0}, {-1000, -3, true, 500, -1},
                               {-1792, 400, true, 896, 100}, {-32768, 0, true, 896, 0}};
    // The fastest fall is capped at -1792 before the landing.
    for (const bounce_row& row : rows) {
        SCOPED_TRACE(row.y_speed);
        falling(row.y_speed, row.x_speed);
        floor(3);
        run();
        EXPECT_EQ(y_word(), 103) << "raised by the height step";
        EXPECT_EQ(int16_t(record_word(object, 0x7C)), row.y_speed_after);
        EXPECT_EQ(int16_t(record_word(object, 0x78)), row.x_speed_after);
        EXPECT_EQ(record_byte(object, 0x13), 1);
        if (row.bounces) {
            EXPECT_EQ(record_byte(object, 0x31), 1);
            EXPECT_EQ(record_word(object, 0x7E), gravity);
            EXPECT_EQ(record_byte(object, 0x60) & 0x10, 0);
        } else {
            EXPECT_EQ(record_byte(object, 0x31), 2);
            EXPECT_EQ(record_word(object, 0x7E), 0);
            EXPECT_EQ(record_byte(object, 0x60) & 0x10, 0x10) << "a platform";
            EXPECT_EQ(record_byte(part_1, 0x02) & 0x80, 0x80);
            EXPECT_EQ(record_byte(part_1, 0x19) & 0x60, 0x20) << "normal priority";
        }
    }
}

TEST_F(platform_test, the_landing_sound_plays_once_a_fall_and_a_settled_platform_takes_the_level_under_it)
{
    falling(-600, 512);
    floor(0, 0x0800);
    run();
    EXPECT_EQ(int16_t(record_word(object, 0x7C)), 300);
    // Up and down again to each next contact.
    for (int16_t down : {-300, -150, -75}) {
        // Stands in for the rise and fall between contacts by writing back the last rebound speed
        // turned round. 300 gives 150, 150 gives 75, and 75 is below the limit of 128, so the
        // third of these contacts settles. All four contacts together queue one sound.
        put_record_word(object, 0x7C, uint16_t(down));
        run();
    }
    EXPECT_EQ(record_byte(object, 0x31), 2) << "75 settles";
    EXPECT_EQ(queued(), std::vector<uint8_t>{26});
    EXPECT_EQ(record_word(object, 0x78), 0) << "cleared as it settles";
    EXPECT_EQ(record_byte(object, 0x06), 16) << "second level";
    EXPECT_EQ(record_byte(part_1, 0x06), 16);
}

TEST_F(platform_test, a_step_too_high_to_stand_on_lets_it_fall_and_a_low_one_is_landed_on)
{
    falling(-100);
    map_by_dy[-4] = {5, 3};
    // Code 3 at both -4 and -12, the second 8 pixels lower, makes the step too high to stand on,
    // so the contact is passed over and neither y nor pose changes.
    map_by_dy[-12] = {0, 3};
    run();
    EXPECT_EQ(record_byte(object, 0x31), 1);
    EXPECT_EQ(y_word(), 100) << "falls on";
    EXPECT_EQ(record_byte(object, 0x13), 0);

    falling(-100);
    map_by_dy[-4] = {5, 3};
    // With nothing at -12 the same code 3 at -4 counts as a low step, and its height of 5 raises y
    // from 100 to 105.
    run();
    EXPECT_EQ(record_byte(object, 0x31), 2);
    EXPECT_EQ(y_word(), 105) << "the first probe's height";
    // The order is ahead, straight down, then 8 pixels lower. The log holds the second fall only,
    // because falling() emptied it, and just the first three probes are compared, so later ones
    // are allowed.
    const std::vector<std::pair<int16_t, int16_t>> expected = {{8, -4}, {0, -4}, {0, -12}};
    ASSERT_GE(probes.size(), 3u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), probes.begin()));
}

TEST_F(platform_test, the_fall_keeps_on_through_codes_it_does_not_land_on_and_a_wall_ahead_stops_it)
{
    for (uint16_t code : {5, 8, 9, 10, 12, 15}) {
        SCOPED_TRACE(code);
        falling(-100);
        map_by_dy[-4] = {2, code};
        run();
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(y_word(), 100);
    }
    // Rising, it probes ahead only; facing left it looks 8 pixels to the left.
    falling(100, 300);
    // Angle 192 faces left and turns the probe ahead from +8 to -8. The exact comparison of the
    // log below also proves that a rising platform makes no downward probe.
    put_record_byte(object, 0x26, 192);
    map_by_dy[-4] = {0, 3};
    run();
    EXPECT_EQ(record_word(object, 0x78), 0) << "a wall ahead";
    EXPECT_EQ(probes, (std::vector<std::pair<int16_t, int16_t>>{{-8, -4}}));
    // A floor of bit 10 is landed on only from a fast fall or once landed.
    falling(-1279);
    floor(2, 0x0400);
    run();
    EXPECT_EQ(record_byte(object, 0x13), 0);
    falling(-1280);
    floor(2, 0x0400);
    run();
    EXPECT_EQ(record_byte(object, 0x13), 1);
}

TEST_F(platform_test, it_sinks_on_code_4_and_ends_with_the_parts_animation)
{
    falling(-500, 200);
    // A speed of -500 would bounce on ordinary floor. Code 4 comes before that: both speeds are
    // cleared, y takes the height step of -3 and no landing sound is queued.
    floor(-3, 4);
    run();
    EXPECT_EQ(record_byte(object, 0x31), 5);
    EXPECT_EQ(record_byte(object, 0x13), 2);
    EXPECT_EQ(y_word(), 97);
    EXPECT_EQ(record_word(object, 0x78), 0);
    EXPECT_EQ(record_word(object, 0x7C), 0);
    EXPECT_EQ(record_byte(part_1, 0x02) & 0x80, 0x80);
    EXPECT_TRUE(queued().empty());
    run(3);
    EXPECT_NE(record_byte(object, 0x02), 0);
    // State 5 watches the animation end bit in the part's record, not in the head's. The three
    // runs before show that it waits for as long as the bit is clear.
    put_record_byte(part_1, 0x16, 0x04);
    run();
    EXPECT_EQ(record_byte(object, 0x02), 0) << "the head freed";
}

TEST_F(platform_test, a_settled_platform_shows_pose_3_at_80_and_explodes_80_frames_later)
{
    falling(-100);
    floor(0);
    run();
    ASSERT_EQ(record_byte(object, 0x31), 2);
    uint32_t pose_3_at = 0, explodes_at = 0;
    // Counts runs after the one that settled it. The count at +0x34 starts at 160 and is compared
    // before it is lowered: 80 runs bring it to 80, run 81 sees that and shows pose 3, and run 160
    // brings it to 0 and moves on to state 8. The bound of 200 ends the loop if that state is not
    // reached.
    for (uint32_t k = 1; k <= 200 && explodes_at == 0; ++k) {
        run();
        if (pose_3_at == 0 && record_byte(object, 0x13) == 3)
            pose_3_at = k;
        if (record_byte(object, 0x31) == 8)
            explodes_at = k;
    }
    EXPECT_EQ(pose_3_at, 81u) << "+0x34 at 80";
    EXPECT_EQ(explodes_at, 160u);
    EXPECT_EQ(record_byte(object, 0x60) & 0x10, 0) << "no longer a platform";
    // Starts the sway from 0, since a value already in force may be kept and the 48 expected below
    // would then not appear.
    write_work_byte(sway_state_10619d, 0);
    // Takes the landing sound out of the queue before the collection is cleared, so that the
    // explosion's own sound is the only one found afterwards.
    queued();
    sounds.clear();
    run();
    EXPECT_EQ(record_byte(object, 0x31), 9);
    EXPECT_EQ(record_long(object, 0x4C), 0x0309CCu);
    EXPECT_EQ(record_byte(object, 0x03) & 0x30, 0x30);
    EXPECT_EQ(read_work_byte(flash_counter), 32);
    EXPECT_EQ(read_work_byte(sway_state_10619d), 48);
    EXPECT_EQ(queued(), std::vector<uint8_t>{3});
    run();
    EXPECT_NE(record_byte(object, 0x02), 0);
    // The end bit is now looked for in the head. In the sinking state it was the part's bit that
    // counted.
    put_record_byte(object, 0x16, 0x04);
    run();
    EXPECT_EQ(record_byte(object, 0x02), 0);
}

TEST_F(platform_test, a_restart_falls_again_and_a_held_sway_is_left_alone)
{
    falling(-100);
    // The restart reverses what landing does to the chain: bit 7 of +0x02 is set in the head and
    // cleared in the part.
    state(3);
    run();
    EXPECT_EQ(record_byte(object, 0x31), 1);
    EXPECT_EQ(record_byte(object, 0x02) & 0x80, 0x80);
    EXPECT_EQ(record_byte(part_1, 0x02) & 0x80, 0);
    // States 6 and 7 each go on by one, as state 8 does in the test above.
    for (uint8_t explosion_state : {6, 7}) {
        falling(-100);
        state(explosion_state);
        // The counterpart of the start from 0: 0x90 must still be there afterwards, where 0 was
        // replaced by 48.
        write_work_byte(sway_state_10619d, 0x90);
        run();
        EXPECT_EQ(record_byte(object, 0x31), explosion_state + 1);
        EXPECT_EQ(read_work_byte(sway_state_10619d), 0x90);
    }
}

// ---- Thrown, falling and homing types ----

TEST_F(small_type_test, the_killed_enemy_turns_at_264_lands_hops_once_and_falls_away)
{
    parts(0x021584, 1, {40, 60, 80, 100});
    // The signed states -1 to -3 are stored as 255, 254 and 253, and their arguments are the state
    // times four in 16 bits: -2 gives 0xFFF8 and -3 gives 0xFFF4.
    put_state_table(program, 0x021556, {{0, 0x02155E}, {1, 0x021594}, {-1, 0x021596}, {-2, 0x0215C6}, {-3, 0x021636}});
    // Both sides of the turning point: at 263 the angle becomes 192, at 264 it becomes 64. The
    // steps after the loop go on with the object of the last pass, the one at 264.
    for (int16_t x : {263, 264}) {
        SCOPED_TRACE(x);
        start(1, x);
        object_type_02153e(0, object);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(record_long(object, 0x4C), 0x0302DEu);
        EXPECT_NE(record_word(object, 0x0A), 0) << "hit points by player count";
        record_image resting = record_bytes(object);
        object_type_02153e(4, object);
        EXPECT_EQ(record_bytes(object), resting);
        state(255);
        object_type_02153e(kill_mark, object);
        EXPECT_EQ(record_byte(object, 0x31), 254);
        EXPECT_EQ(record_byte(object, 0x26), x == 263 ? 192 : 64);
        EXPECT_EQ(record_byte(object, 0x60) & 0x80, 0x80);
        EXPECT_EQ(record_word(object, 0x7E), 0xFFD0);
        EXPECT_EQ(record_byte(object, 0x06), 64);
    }
    // Falling until the probe 16 pixels below finds the ground.
    put_record_word(object, 0x7C, uint16_t(-2000));
    object_type_02153e(uint32_t(-8) & 0xFFFF, object);
    EXPECT_EQ(int16_t(record_word(object, 0x7C)), -1792) << "the fall is capped";
    EXPECT_EQ(record_byte(object, 0x31), 254);
    // The call before this had an empty map and stayed in state 254. Now the ground is found: the
    // height of 4 lifts y from 100 to 104 and the state goes on to 253.
    map_by_dy[-16] = {4, 0};
    object_type_02153e(uint32_t(-8) & 0xFFFF, object);
    EXPECT_EQ(record_byte(object, 0x31), 253);
    EXPECT_EQ(y_word(), 104);
    EXPECT_EQ(record_byte(object, 0x6E), 4);
    EXPECT_EQ(queued(), (std::vector<uint8_t>{35, 36}));
    EXPECT_GT(int16_t(record_word(object, 0x7C)), 0) << "a hop up";
    EXPECT_GT(int16_t(record_word(object, 0x78)), 0) << "angle 16, to the right";
    EXPECT_EQ(record_word(object, 0x7E), gravity);
    // The last state only caps the fall, on the ground or not.
    put_record_word(object, 0x7C, uint16_t(-3000));
    object_type_02153e(uint32_t(-12) & 0xFFFF, object);
    EXPECT_EQ(record_byte(object, 0x31), 253);
    EXPECT_EQ(int16_t(record_word(object, 0x7C)), -1792);
    // The ground answer at -16 is still in the map, so the unchanged list shows that this state
    // does not land a second time.
    EXPECT_EQ(queued(), (std::vector<uint8_t>{35, 36}));
}

TEST_F(small_type_test, the_thrown_object_bounces_exactly_once)
{
    parts(0x02168E, 1);
    struct bounce_row {
        int16_t y_speed;
        int16_t after;
    };
    // The speed is turned round first and then quartered, rounding down: -400 gives 400 and then
    // 100, 3 gives -3 and then -1, and -3 gives 3 and then 0. Quartering first would turn 3 into
    // 0.
    for (const bounce_row row : {bounce_row{-400, 100}, bounce_row{3, -1}, bounce_row{-3, 0}}) {
        SCOPED_TRACE(row.y_speed);
        start(1);
        object_type_02164a(0, object);
        EXPECT_EQ(record_word(object, 0x78), 192);
        EXPECT_EQ(record_word(object, 0x7E), 0xFFD0);
        EXPECT_EQ(record_byte(object, 0x06), 16);
        object_type_02164a(4, object);
        EXPECT_EQ(record_word(object, 0x78), 192) << "in the air";
        // Each of the two contacts adds the height of 1, so y ends at 102. The x speed is cleared
        // at the first contact already.
        map_by_dy[-12] = {1, 0};
        put_record_word(object, 0x7C, uint16_t(row.y_speed));
        object_type_02164a(4, object);
        EXPECT_EQ(record_word(object, 0x78), 0);
        EXPECT_EQ(int16_t(record_word(object, 0x7C)), row.after);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        object_type_02164a(4, object);
        EXPECT_EQ(record_byte(object, 0x31), 2) << "the second contact settles it";
        EXPECT_EQ(record_word(object, 0x7C), 0);
        EXPECT_EQ(record_byte(object, 0x06), 4);
        EXPECT_EQ(y_word(), 102);
        object_type_02164a(8, object);
        // One sound for the whole course: the second contact and the call in the settled state add
        // none.
        EXPECT_EQ(queued(), std::vector<uint8_t>{65});
        sounds.clear();
    }
}

TEST_F(small_type_test, the_timed_object_expires_after_120_frames_or_with_the_game_phase_or_its_link)
{
    parts(0x022196, 1);
    constexpr uint32_t linked = 0x180800;
    struct expiry_row {
        bool link;
        uint8_t link_mode;
        uint8_t phase_step;
        uint32_t ends_in; // calls after the set-up
    };
    // A link mode up to 3 leaves the full 120 calls, while 4 or 200 ends the object at the next
    // call. A phase step other than 0 does the same, with or without a link.
    const expiry_row rows[] = {{false, 0, 0, 120}, {false, 0, 1, 1}, {true, 3, 0, 120},
                               {true, 4, 0, 1},    {true, 3, 2, 1},  {true, 200, 0, 1}};
    for (const expiry_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.link_mode) + " " + std::to_string(row.phase_step));
        start(1);
        object_type_02215c(0, object);
        EXPECT_EQ(record_word(object, 0x32), 120);
        EXPECT_EQ(record_long(object, 0x4C), 0x033ED8u);
        if (row.link) {
            put_record_long(object, 0x40, linked);
            put_record_byte(linked, 0x2A, row.link_mode);
        }
        write_work_byte(game_phase_step, row.phase_step);
        uint32_t calls = 0;
        // Alternates argument 4 with the kill mark, starting with 4, so the total of 120 also
        // proves that the mark neither ends the object early nor holds up its count. The limit of
        // 300 keeps a failing row from looping for ever.
        while (record_byte(object, 0x02) != 0 && calls < 300)
            object_type_02215c(calls++ % 2 ? kill_mark : 4, object);
        EXPECT_EQ(calls, row.ends_in);
        EXPECT_EQ(record_byte(object, 0x03), 0);
        EXPECT_EQ(record_long(object, 0x4C), 0x033ED8u) << "only +0x02 and +0x03 cleared";
    }
}

TEST_F(small_type_test, the_drifting_object_shrinks_on_odd_frames_then_speeds_up_to_a_cap)
{
    parts(0x022D8E, 1);
    start(1);
    object_type_022d3e(0, object);
    EXPECT_EQ(record_byte(object, 0x0F), 48);
    EXPECT_EQ(record_byte(object, 0x13), 7);
    EXPECT_EQ(record_word(object, 0x78), 0xFF00);
    EXPECT_EQ(record_word(object, 0x7C), 224);
    uint32_t frames = 0;
    while (record_byte(object, 0x31) == 1 && frames < 100) {
        // Writes the old count and then raises it, so in the check below an odd value of frames
        // belongs to an even vblank count. The scale drops from 48 to 32 in 16 steps, one on each
        // odd vblank count, which takes 32 frames.
        write_work_word(vblank_count, uint16_t(frames++));
        // Cleared before each call so that a 1 found afterwards was written in this frame and is
        // not left from an earlier one.
        put_record_byte(object, 0x16, 0);
        object_type_022d3e(4, object);
        EXPECT_EQ(record_byte(object, 0x16), (frames % 2) ? 0 : 1) << frames;
    }
    EXPECT_EQ(frames, 32u);
    EXPECT_EQ(record_byte(object, 0x0F), 32);
    EXPECT_EQ(record_word(object, 0x7A), uint16_t(-8));
    EXPECT_EQ(record_word(object, 0x7C), 32);
    EXPECT_EQ(record_byte(object, 0x06), 8);
    // The cap acts only beyond -512: at exactly -512 the acceleration of -8 stays, while -513 is
    // put back to -512 and the acceleration is cleared.
    for (int16_t speed : {-512, -513}) {
        put_record_word(object, 0x78, uint16_t(speed));
        object_type_022d3e(8, object);
        EXPECT_EQ(int16_t(record_word(object, 0x78)), -512);
        EXPECT_EQ(record_word(object, 0x7A), speed == -512 ? uint16_t(-8) : 0);
    }
}

TEST_F(small_type_test, the_dropping_object_bounces_once_at_ground_level_and_ends_below_the_play_area)
{
    parts(0x022E24, 1);
    start(1, 100, 16);
    object_type_022de0(0, object);
    EXPECT_EQ(record_byte(object, 0x13), 8);
    EXPECT_EQ(record_word(object, 0x7E), gravity);
    object_type_022de0(4, object);
    EXPECT_EQ(record_byte(object, 0x31), 1) << "y 16 is not below ground level";
    put_record_word(object, 0x54, 15);
    // 0x300 is six records past the head, well outside this object's chain of one. Clearing its
    // +0x16 shows that the restart covers a fixed run of records and does not follow the chain.
    put_record_byte(object + 0x300, 0x16, 0x04);
    object_type_022de0(4, object);
    EXPECT_EQ(record_byte(object, 0x31), 2);
    EXPECT_EQ(y_word(), 16);
    EXPECT_EQ(record_word(object, 0x7C), 768);
    EXPECT_EQ(record_byte(object, 0x02) & 0x20, 0x20);
    EXPECT_EQ(record_byte(object + 0x300, 0x16), 0) << "the streams of 11 records resume";
    put_record_word(object, 0x54, 0);
    object_type_022de0(8, object);
    EXPECT_NE(record_byte(object, 0x02), 0);
    // The end is reached only below 0: y 0 was kept just above, and -1 frees the object even when
    // the call carries the kill mark.
    put_record_word(object, 0x54, uint16_t(-1));
    object_type_022de0(kill_mark, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
}

TEST_F(small_type_test, the_homing_object_marks_its_rider_inside_its_box_and_else_aims_at_it)
{
    parts(0x022ECE, 1);
    const uint32_t rider = player_heads[0];
    struct homing_row {
        int16_t dx;
        int16_t dy;
        bool marks;
    };
    // The half width is 10 and the half height 6: equal is inside.
    const homing_row rows[] = {{10, 6, true}, {-10, -6, true}, {11, 0, false}, {0, 7, false}, {-11, 0, false}};
    for (const homing_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.dx) + "," + std::to_string(row.dy));
        start(1);
        put_record_byte(object, 0x26, 64);
        object_type_022e88(0, object);
        EXPECT_EQ(record_word(object, 0x76), 640);
        EXPECT_GT(int16_t(record_word(object, 0x78)), 0) << "its own angle";
        // Byte +0x12 chooses the target rider: 1 stands for the first player head here, and 0,
        // used at the end of this test, means no target.
        put_record_byte(object, 0x12, 1);
        put_record_word(object, 0x64, 10);
        put_record_word(object, 0x66, 6);
        put_record_word(object, 0x3C, 100);
        put_record_word(object, 0x3E, 100);
        // Both centres start at 100, so the row's numbers are exactly the distances that are
        // compared with the half sizes 10 and 6.
        put_record_word(rider, 0x3C, uint16_t(100 + row.dx));
        put_record_word(rider, 0x3E, uint16_t(100 + row.dy));
        // The mark is the top byte of this long in the record after the rider's head. The other
        // three bytes are filled to show that they stay.
        put_record_long(rider + 0x80, 0x54, 0x00223344);
        object_type_022e88(4, object);
        if (row.marks) {
            EXPECT_EQ(record_long(rider + 0x80, 0x54), 0x01223344u);
            EXPECT_EQ(record_byte(object, 0x02), 0);
        } else {
            EXPECT_EQ(record_long(rider + 0x80, 0x54), 0x00223344u);
            EXPECT_NE(record_byte(object, 0x02), 0);
            EXPECT_EQ(record_byte(object, 0x26), record_byte(object, 0x27)) << "aimed";
        }
    }
    // The leftward aim turns its speed to the left.
    EXPECT_LT(int16_t(record_word(object, 0x78)), 0);
    // Without a target rider it keeps its speed.
    start(1);
    put_record_byte(object, 0x26, 64);
    object_type_022e88(0, object);
    put_record_byte(object, 0x12, 0);
    record_image before = record_bytes(object);
    object_type_022e88(4, object);
    EXPECT_EQ(record_bytes(object), before);
}

// ---- Standing set pieces ----

TEST_F(small_type_test, the_restorer_restores_its_hit_points_twice_then_falls)
{
    parts(0x028F2C, 2);
    put_state_table(program, 0x028EF8, {{0, 0x028F00}, {1, 0x028F3C}, {2, 0x028F7A}, {3, 0x028F80}});
    start();
    object_type_028ee4(0, object);
    EXPECT_EQ(record_byte(object, 0x34), 3);
    EXPECT_EQ(record_byte(object, 0x13), 10);
    EXPECT_EQ(record_long(object, 0x4C), 0x03D4AAu);
    for (int restore = 1; restore <= 2; ++restore) {
        SCOPED_TRACE(restore);
        // On the second pass the hit points are already full, yet the step is still taken, so it
        // does not depend on their having dropped.
        put_record_word(object, 0x0A, restore == 1 ? 3 : record_word(object, 0x62));
        put_record_byte(object, 0x60, 0);
        put_record_byte(object, 0x16, 0x04);
        put_record_byte(part_1, 0x16, 0x04);
        object_type_028ee4(4, object);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(record_word(object, 0x0A), record_word(object, 0x62));
        EXPECT_EQ(record_byte(object, 0x60) & 0x40, 0x40);
        EXPECT_EQ(record_byte(object, 0x16), 0);
        EXPECT_EQ(record_byte(part_1, 0x16), 0);
        EXPECT_EQ(record_word(object, 0x7E), 0);
    }
    // The count at +0x34 started at 3, and this is the third step. The hit points stay at 1
    // because this step restores nothing.
    put_record_word(object, 0x0A, 1);
    object_type_028ee4(4, object);
    EXPECT_EQ(record_byte(object, 0x31), 0);
    EXPECT_EQ(record_word(object, 0x7E), gravity) << "the third step falls";
    EXPECT_EQ(record_word(object, 0x0A), 1);
    // 0x028F7A waits; any other entry frees it once its animation has ended.
    state(2);
    record_image waiting = record_bytes(object);
    object_type_028ee4(8, object);
    EXPECT_EQ(record_bytes(object), waiting);
    state(3);
    object_type_028ee4(12, object);
    EXPECT_NE(record_byte(object, 0x02), 0);
    // The end bit in the head is enough: the part's record is freed together with it.
    put_record_byte(object, 0x16, 0x04);
    object_type_028ee4(12, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
    EXPECT_EQ(record_byte(part_1, 0x02), 0);
}

TEST_F(small_type_test, the_decor_piece_and_the_two_colour_piece_set_up_by_their_entries)
{
    parts(0x028666, 1);
    put_state_table(program, 0x028638, {{0, 0x028640}, {2, 0x02866E}});
    start(1);
    object_type_028624(0, object);
    EXPECT_EQ(record_long(object, 0x4C), 0x03BD4Cu);
    EXPECT_EQ(record_byte(object, 0x06), 16);
    EXPECT_EQ(record_byte(object, 0x13), 10);
    EXPECT_EQ(record_byte(object, 0x31), 1);
    state(2);
    object_type_028624(8, object);
    // This set-up stores 1 whatever the state was: 2 becomes 1, where the scenery set-up would
    // have gone on to 3.
    EXPECT_EQ(record_byte(object, 0x31), 1);

    parts(0x028FDE, 3);
    put_state_table(program, 0x028FA0, {{0, 0x028FA8}, {1, 0x028FF6}});
    // State 2 holds an address that is no known entry. The second type sets up on it, as it does
    // for the kill mark, and holds back only for the entry of state 1. The first type sets up only
    // for the entry of state 0.
    put_state_table(program, 0x02900C, {{0, 0x028FA8}, {1, 0x028FF6}, {2, 0x012345}});
    struct colour_row {
        void (*routine)(uint32_t, uint32_t);
        uint8_t colour;
        uint32_t argument;
        bool sets_up;
    };
    const colour_row rows[] = {{object_type_028f8c, 10, 0, true},     {object_type_028f8c, 10, 4, false},
                               {object_type_028f8c, 10, 8, false},    {object_type_028ff8, 11, 0, true},
                               {object_type_028ff8, 11, 4, false},    {object_type_028ff8, 11, 8, true},
                               {object_type_028ff8, 11, kill_mark, true}};
    for (const colour_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.colour) + " " + std::to_string(row.argument));
        start(3);
        // The argument alone picks the entry: start() leaves the state byte at 0 in every row, yet
        // argument 4 does not set the piece up.
        row.routine(row.argument, object);
        EXPECT_EQ(record_byte(object, 0x31), row.sets_up ? 1 : 0);
        // The colour goes to every record of the chain, the head included, so all three are
        // checked.
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(object + 0x80 * k, 0x6C), row.sets_up ? row.colour : 0) << k;
        EXPECT_EQ(record_word(part_1, 0x74), row.sets_up ? 900 : 0);
        EXPECT_EQ(record_byte(object, 0x13), row.sets_up ? 1 : 0);
        EXPECT_EQ(record_long(object, 0x4C), row.sets_up ? 0x03DCB0u : 0u);
    }
}

} // namespace
