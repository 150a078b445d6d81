// The explosions, fragments and landing pieces, the thrown objects that land
// and burn out, and the set-up-only types: their set-ups, the flash and the
// sway, the falls and landings against the terrain double and solid
// objects, the fuses with chosen random values, the rides on a carrier and
// their ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/explosion_fixture.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/burn_out_throws.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"

namespace {

// Records lie 0x80 bytes apart. The longest chain in these tests, five records, runs from 0x180400
// up to 0x180680, so neither carrier lies inside the object under test.
constexpr uint32_t object = 0x180400;
constexpr uint32_t carrier = 0x180800;
constexpr uint32_t old_carrier = 0x181000;
// The first argument of a type routine is four times the state: 0, 4, 8 and 12 for the states 0 to
// 3. State -1 gives -4, which is 0xFFFC as a word; in the record it stands in +0x31 as 255.
constexpr uint32_t kill_mark = 0xFFFC;
constexpr int8_t effect_type = 0x20;

using type_routine = void (*)(uint32_t, uint32_t);

// Parts whose +0x60/+0x61 show that the list was read.
constexpr part_item shown_part = {0x8000, 0x4012, 0x0005, 0x03, 0x00};
// Parts that stay live when they are hidden (+0x02 bit 0 set).
constexpr part_item taken_part = {0x8100, 0x4012, 0x0005, 0x03, 0x00};

// Part lists and state tables go into the program before start_with, record and work bytes after
// it. Then a test runs whole frames, or calls the routine by hand to see its effect without the
// loop's other steps.
struct explosion_test : effect_test {
    // The routine as the type of an object of `chain` records at (x, y),
    // the part lists given in the program.
    void start_with(uint32_t routine, uint8_t chain = 2, int16_t x = 100, int16_t y = 100)
    {
        put_type_entry(program, effect_type, routine);
        start();
        put_type_object(object, effect_type, chain, 0, x, y);
    }
};

// ---- Explosions ----

TEST_F(explosion_test, an_explosion_flashes_sounds_and_starts_or_restarts_the_sway_unless_it_is_held_off)
{
    struct sway_row {
        uint8_t before;
        uint8_t after;
        uint8_t script_after;
    };
    // The two values with bit 7 set hold the sway off: the byte stays and so does the script
    // number 7 written below. From 0 the sway starts and from 20 it starts over, both times at 48
    // and with script 1.
    const sway_row rows[] = {{0xFF, 0xFF, 7}, {0x80, 0x80, 7}, {0, 48, 1}, {20, 48, 1}};
    for (uint32_t routine : {0x02583Eu, 0x02585Eu})
        for (const sway_row& row : rows) {
            SCOPED_TRACE(std::to_string(routine) + " sway " + std::to_string(row.before));
            put_part_list(program, 0x0258D2, {shown_part, shown_part});
            put_part_list(program, 0x0258E2, {shown_part, shown_part});
            start_with(routine);
            write_work_byte(sway_state_10619d, row.before);
            write_work_byte(sway_script_106184, 7);
            // 0x21 shares no bit with the list's 0x12, so the OR shows as 0x33; the first kind
            // keeps 0x12.
            write_work_byte(breaker_player_1061aa, 0x21);
            frames(1);
            EXPECT_EQ(record_byte(object, 0x31), 1);
            EXPECT_EQ(record_long(object, 0x4C), 0x0309CCu);
            EXPECT_EQ(record_byte(object, 0x06), 0x40);
            EXPECT_EQ(record_byte(object + 0x80, 0x06), 0x40);
            EXPECT_EQ(read_work_byte(flash_counter), 32);
            EXPECT_EQ(sounds, std::vector<uint8_t>{3});
            EXPECT_EQ(read_work_byte(sway_state_10619d), row.after);
            EXPECT_EQ(read_work_byte(sway_script_106184), row.script_after);
            // The second kind ORs the whole breaker byte over the list's +0x61.
            EXPECT_EQ(record_byte(object, 0x61), routine == 0x02585E ? 0x33 : 0x12);
        }
}

TEST_F(explosion_test, an_explosion_frees_its_head_alone_when_the_animation_ends_and_the_placement_clears_the_rest)
{
    put_part_list(program, 0x0258D2, {shown_part, shown_part});
    start_with(0x02583E);
    frames(1);
    // The animation ends in frame 3, the second of the two run next. The routine sees the end only
    // at its following call, so the object is still live until the call made by hand.
    end_animation_at(object, 3);
    frames(2);
    EXPECT_NE(record_byte(object, 0x02), 0) << "it waits for the animation";
    // The routine itself frees the head only.
    object_type_02583e(4, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
    // Freeing a record zeroes +0x00, +0x02, +0x06 and +0x60 but leaves +0x4C and, as the culling
    // tests rely on, the state in +0x31.
    EXPECT_EQ(record_word(object, 0x00), 0);
    EXPECT_EQ(record_byte(object, 0x60), 0);
    EXPECT_EQ(record_byte(object, 0x06), 0);
    EXPECT_NE(record_byte(object + 0x80, 0x02), 0);
    EXPECT_EQ(record_long(object, 0x4C), 0x0309CCu) << "freed, not cleared";

    // Through the loop the placement step clears the part in the same frame.
    put_part_list(program, 0x0258D2, {shown_part, shown_part});
    start_with(0x02583E);
    frames(1);
    end_animation_at(object, 2);
    frames(2);
    EXPECT_EQ(record_byte(object, 0x02), 0);
    EXPECT_EQ(record_byte(object + 0x80, 0x02), 0);
}

TEST_F(explosion_test, an_explosion_is_culled_in_its_set_up_frame_and_under_the_kill_mark)
{
    for (uint32_t parts : {0x0258D2u, 0x0258E2u, 0x0217CCu})
        put_part_list(program, parts, {shown_part});
    for (uint32_t routine : {0x02583Eu, 0x02585Eu, 0x021776u, 0x0217FAu}) {
        SCOPED_TRACE(routine);
        // x 250 is outside the type's rectangle yet inside the object loop's, so only the
        // routine's own cull can free the object. The state is 1 by then: the set-up runs before
        // the cull.
        start_with(routine, 1, 250, 100);
        frames(1);
        EXPECT_EQ(record_byte(object, 0x31), 1) << "set up";
        EXPECT_EQ(record_byte(object, 0x02), 0) << "and culled";

        start_with(routine, 1, 150, 100);
        put_record_byte(object, 0x31, 255);
        record_image before = record_bytes(object);
        type_routine run = routine == 0x02583E   ? object_type_02583e
                           : routine == 0x02585E ? object_type_02585e
                           : routine == 0x021776 ? object_type_021776
                                                 : object_type_0217fa;
        run(kill_mark, object);
        EXPECT_EQ(record_bytes(object), before) << "no state code for the kill mark";
        put_record_word(object, 0x50, 201);
        run(kill_mark, object);
        EXPECT_EQ(record_byte(object, 0x02), 0);
    }
}

// ---- Fragments ----

TEST_F(explosion_test, each_fragment_is_launched_with_its_pose_parts_and_speeds)
{
    struct fragment_row {
        type_routine routine;
        uint8_t pose;
        uint32_t parts;
        uint16_t vx;
        uint16_t vy;
    };
    // The speeds are signed words and y counts upward: 0xFE00 is -512, toward lower x, and 0x0600
    // is 1536, up. The acceleration is 0xFFC0, or -64, for all five, so each one slows, turns and
    // falls.
    const fragment_row rows[] = {{object_type_025458, 46, 0x0254B0, 0xFE00, 0x0600},
                                 {object_type_0254d0, 47, 0x025528, 0x0200, 0x0500},
                                 {object_type_025530, 48, 0x025588, 0xFF00, 0x0600},
                                 {object_type_025590, 49, 0x0255E8, 0x0300, 0x0400},
                                 {object_type_0255f0, 50, 0x025648, 0xFD00, 0x0500}};
    for (const fragment_row& row : rows) {
        SCOPED_TRACE(row.pose);
        put_part_list(program, row.parts, {shown_part});
        start_with(0x025458, 1);
        row.routine(0, object);
        EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
        EXPECT_EQ(record_byte(object, 0x13), row.pose);
        EXPECT_EQ(record_byte(object, 0x06), 0x40);
        EXPECT_EQ(record_byte(object, 0x0F), 32);
        EXPECT_EQ(record_byte(object, 0x60), 0x40) << "its part list";
        EXPECT_EQ(record_word(object, 0x78), row.vx);
        EXPECT_EQ(record_word(object, 0x7C), row.vy);
        EXPECT_EQ(record_word(object, 0x7E), 0xFFC0);
        EXPECT_EQ(record_byte(object, 0x32), 2);
        EXPECT_EQ(record_byte(object, 0x31), 1);
    }
}

TEST_F(explosion_test, a_fragment_grows_every_second_frame_in_any_state_and_its_fall_is_capped)
{
    put_part_list(program, 0x0254B0, {shown_part});
    start_with(0x025458, 1, 100, 200);
    frames(1);
    std::vector<int> scales;
    for (uint32_t k = 0; k < 6; ++k) {
        frames(1);
        scales.push_back(record_byte(object, 0x0F));
    }
    // Every second call adds 1, so six frames end at 32 + 3 = 35. Of the two calls below, the
    // seventh leaves 35 and the eighth makes 36.
    EXPECT_EQ(scales, (std::vector<int>{32, 33, 33, 34, 34, 35}));
    put_record_byte(object, 0x31, 255);
    object_type_025458(kill_mark, object);
    object_type_025458(kill_mark, object);
    EXPECT_EQ(record_byte(object, 0x0F), 36) << "the kill mark grows it too";
    // 0xF800 is -2048, faster than the limit of 0xF900, -1792. The call sets the speed back to the
    // limit and zeroes the acceleration, so the fall goes on at an even speed.
    put_record_word(object, 0x7C, 0xF800);
    object_type_025458(kill_mark, object);
    EXPECT_EQ(record_word(object, 0x7C), 0xF900);
    EXPECT_EQ(record_word(object, 0x7E), 0);
}

// ---- Landing pieces ----

TEST_F(explosion_test, a_landing_piece_lands_only_on_a_floor_of_its_own_level)
{
    struct level_row {
        bool second_level;
        uint16_t surface;
        bool lands;
    };
    // A piece is of the second level when bit 0x20 of its +0x03 is set, a floor when bit 11
    // (0x0800) of the probe's result word is. The piece lands only when the two agree, and each
    // pairing has its row.
    const level_row rows[] = {{false, 0x0801, false}, {false, 0x0001, true}, {true, 0x0001, false}, {true, 0x0801, true}};
    for (const level_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.second_level) + " on " + std::to_string(row.surface));
        // The first word of a list entry fills +0x02 and +0x03: 0x8120 gives a shown, live record
        // with the second level's bit 0x20. Bit 0 of +0x02 keeps it live once bit 7 is cleared to
        // hide it.
        put_part_list(program, 0x025B28, {{uint16_t(0x8100 | (row.second_level ? 0x20 : 0)), 0, 0, 0, 0}, taken_part});
        start_with(0x025A60);
        frames(1);
        EXPECT_EQ(record_word(object, 0x78), 0xFF80);
        EXPECT_EQ(record_word(object, 0x7C), 0x0300 - 64) << "gravity since the set-up frame";
        // The y speed is still 704, upward, when the piece meets the floor: the landing goes by
        // the probe and the level, not by the direction of the movement. The height step is added
        // to y, 90 - 3 = 87.
        floor_of(-3, row.surface);
        put_record_word(object, 0x54, 90);
        object_type_025a60(4, object);
        EXPECT_EQ(terrain_double.calls.back().dy, -9);
        if (!row.lands) {
            EXPECT_EQ(record_byte(object, 0x31), 1);
            EXPECT_EQ(record_word(object, 0x54), 90);
            EXPECT_NE(record_word(object, 0x7C), 0);
            continue;
        }
        EXPECT_EQ(record_byte(object, 0x31), 2);
        EXPECT_EQ(record_word(object, 0x54), 87);
        EXPECT_EQ(record_word(object, 0x78), 0);
        EXPECT_EQ(record_word(object, 0x7C), 0);
        EXPECT_EQ(record_word(object, 0x7E), 0);
        EXPECT_EQ(record_byte(object, 0x02) & 0x80, 0) << "both hidden";
        EXPECT_EQ(record_byte(object + 0x80, 0x02) & 0x80, 0);
        EXPECT_EQ(all_sounds(), std::vector<uint8_t>{21});
    }
}

TEST_F(explosion_test, a_landing_piece_resumes_at_the_top_of_its_arc_and_rests_in_state_3_after_its_animation)
{
    put_part_list(program, 0x025B38, {taken_part, taken_part});
    start_with(0x025A98);
    frames(1);
    EXPECT_EQ(record_word(object, 0x78), 0xFF00);
    EXPECT_EQ(record_word(object, 0x7C), 0x0380 - 64);
    // Bit 0x04 of +0x16 stops the animation. While the y speed is above 0 the piece is rising and
    // the bit stays; at 0, the top of the arc, the routine clears it and the animation runs on.
    put_record_byte(object, 0x16, 0x04);
    put_record_word(object, 0x7C, 1);
    object_type_025a98(4, object);
    EXPECT_EQ(record_byte(object, 0x16), 0x04);
    put_record_word(object, 0x7C, 0);
    object_type_025a98(4, object);
    EXPECT_EQ(record_byte(object, 0x16), 0x00);

    floor_of(0, 0x0001);
    frames(1);
    ASSERT_EQ(record_byte(object, 0x31), 2);
    frames(3);
    EXPECT_EQ(record_byte(object, 0x31), 2) << "the animation plays";
    // The next frame ends the animation and the frame after it moves the piece to state 3, which
    // is why two frames are run.
    end_animation_at(object, type_frames.frame + 1);
    frames(2);
    EXPECT_EQ(record_byte(object, 0x31), 3);
    EXPECT_EQ(record_byte(object, 0x02), 0x01) << "live and hidden";
    record_image resting = record_bytes(object);
    object_type_025a98(12, object);
    EXPECT_EQ(record_bytes(object), resting);
}

// ---- Thrown objects that land and burn out ----

struct burn_out_test : explosion_test {
    void SetUp() override
    {
        explosion_test::SetUp();
        // Each entry is a state and its target: 0 sets up, 1 falls, 2 lies while the fuse runs, 3
        // burns out, and -1 is the one the kill mark leads to.
        put_state_table(program, 0x025E58, {{0, 0x025E6C}, {1, 0x025EFA}, {2, 0x025FFE}, {3, 0x026016}, {-1, 0x026028}});
        put_part_list(program, 0x025E92, {shown_part, shown_part});
    }
    // A falling object of type 0x025E48 in state 1 at y 100.
    void start_falling()
    {
        start_with(0x025E48);
        object_type_025e48(0, object);
        put_record_word(object, 0x7C, 0xFF00);
    }
    // The next random_in_range gives lo + offset.
    void choose_fuse(uint16_t offset) { chosen_randoms.range_offsets = {offset}; }
};

TEST_F(burn_out_test, the_landing_table_of_carrier_and_ground)
{
    // result_11 is a solid object under the falling one, bit_11 a map floor whose result word has
    // bit 11 set, and plain a map floor without that bit. The carrier kind is read from +0x03 of
    // the record that +0x40 links to.
    enum ground { result_11, bit_11, plain };
    enum carrier_kind { none, first_level, second_level };
    struct landing_row {
        carrier_kind last;
        ground under;
        bool lands;
    };
    // Plain ground takes the object in every case. On the other two grounds it lands only if its
    // last carrier was of the second level; without a carrier, or with a first-level one, it falls
    // on.
    const landing_row rows[] = {
        {none, result_11, false},         {none, bit_11, false},         {none, plain, true},
        {first_level, result_11, false},  {first_level, bit_11, false},  {first_level, plain, true},
        {second_level, result_11, true},  {second_level, bit_11, true},  {second_level, plain, true},
    };
    for (const landing_row& row : rows) {
        SCOPED_TRACE("carrier " + std::to_string(row.last) + " ground " + std::to_string(row.under));
        start_falling();
        if (row.last != none) {
            put_record_byte(old_carrier, 0x03, row.last == second_level ? 0x20 : 0x10);
            put_record_long(object, 0x40, old_carrier);
        }
        // The probe point is 9 below the object: 100 - 9 = 91, and a floor at 95 is 4 above that,
        // the same step that floor_of(4) reports for the map.
        if (row.under == result_11)
            put_floor(carrier, 95, 0xB0); // 4 pixels above the probe point
        else
            floor_of(4, row.under == bit_11 ? 0x0801 : 0x0001);
        choose_fuse(7);
        object_type_025e48(4, object);
        if (!row.lands) {
            EXPECT_EQ(record_byte(object, 0x31), 1) << "falls on";
            EXPECT_EQ(record_word(object, 0x54), 100);
            continue;
        }
        EXPECT_EQ(record_byte(object, 0x31), 2);
        // In these rows a landing on a solid object needs a second-level carrier, and the link in
        // +0x40 then moves to the new object. On a map floor a first-level link is kept, while a
        // second-level link is dropped to 0.
        bool new_carrier = row.last == second_level && row.under == result_11;
        // On the map y becomes 100 + 4 + 24 = 128, the probe's step and a rise of 24. On the solid
        // object the step of 4 is not in it: 100 + 24 = 124.
        EXPECT_EQ(record_word(object, 0x54), new_carrier ? 124 : 128);
        EXPECT_EQ(record_long(object, 0x40), new_carrier ? carrier : row.last == first_level ? old_carrier : 0u);
        if (new_carrier) {
            EXPECT_EQ(record_byte(object, 0x03) & 0x30, 0x20) << "its level is the second";
            EXPECT_EQ(record_byte(object, 0x06), 8) << "no draw level from the map";
        } else {
            EXPECT_EQ(record_byte(object, 0x06), row.under == bit_11 ? 0x10 : 0x40);
        }
        EXPECT_EQ(record_byte(object, 0x02) & 0x04, 0x04);
        EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
        EXPECT_EQ(record_byte(object, 0x13), 16);
        EXPECT_EQ(record_byte(object, 0x60) & 0x80, 0x80);
        EXPECT_EQ(record_byte(object, 0x6E), 3);
        EXPECT_EQ(record_word(object, 0x0A), 0xFFFF);
        EXPECT_EQ(record_word(object, 0x62), 0xFFFF);
        EXPECT_EQ(record_byte(object, 0x03) & 0x80, 0x80);
        EXPECT_EQ(record_word(object, 0x7C), 0);
        EXPECT_EQ(record_byte(object, 0x34), 63);
        EXPECT_EQ(all_sounds(), std::vector<uint8_t>{21});
    }
}

TEST_F(burn_out_test, a_lying_object_rides_its_carrier_through_its_fuse_and_burn_out)
{
    start_falling();
    // In the carrier +0x40 and +0x42 are its steps, 2 in x and -1 in y, in 256ths of a pixel; in
    // the rider +0x40 is the link. The rider's position is a long with whole pixels in the high
    // word, 0x00648000 being 100.5, so each call adds 2 × 0x100 = 0x200 to x and takes 0x100 from
    // y.
    put_record_word(carrier, 0x40, 2);
    put_record_word(carrier, 0x42, 0xFFFF);
    put_record_long(object, 0x40, carrier);
    put_record_long(object, 0x50, 0x00648000);
    put_record_long(object, 0x54, 0x00508000);
    put_record_byte(object, 0x31, 2);
    put_record_byte(object, 0x34, 3);
    for (uint32_t k = 1; k <= 3; ++k) {
        object_type_025e48(8, object);
        EXPECT_EQ(record_long(object, 0x50), 0x00648000u + 0x200u * k);
        EXPECT_EQ(record_long(object, 0x54), 0x00508000u - 0x100u * k);
    }
    EXPECT_EQ(record_byte(object, 0x31), 3) << "the fuse of 3 ends in the third call";
    EXPECT_EQ(record_byte(object, 0x13), 17);
    object_type_025e48(12, object);
    EXPECT_EQ(record_long(object, 0x50), 0x00648000u + 0x800u) << "it rides while it burns";
    EXPECT_NE(record_byte(object, 0x02), 0);
    put_record_byte(object, 0x16, 0x04);
    object_type_025e48(12, object);
    EXPECT_EQ(record_byte(object, 0x02), 0) << "freed at the animation's end";
    EXPECT_NE(record_byte(object + 0x80, 0x02), 0) << "the head alone";
}

TEST_F(burn_out_test, the_fuse_lasts_56_to_79_frames_after_a_landing_and_up_to_155_when_placed_lying)
{
    // The upper bound of the range, 80, is itself not drawn, so the offsets 0 and 23 are its two
    // ends: 56 and 56 + 23 = 79.
    for (uint16_t offset : {0, 23}) {
        start_falling();
        floor_of(0, 0x0001);
        choose_fuse(offset);
        object_type_025e48(4, object);
        EXPECT_EQ(chosen_randoms.ranges, (std::vector<std::pair<uint16_t, uint16_t>>{{56, 80}}));
        EXPECT_EQ(record_byte(object, 0x34), 56 + offset);
    }
    // This type starts on the ground, so its table has no falling state: the lying step 0x025FFE
    // is state 1 here and the burning step 0x026016 state 2, one lower each than in the table at
    // 0x025E58.
    put_state_table(program, 0x02607E, {{0, 0x02608A}, {1, 0x025FFE}, {2, 0x026016}, {-1, 0x026028}});
    put_part_list(program, 0x0260D4, {shown_part, shown_part});
    start_with(0x026062);
    write_work_byte(difficulty_rank, 0x1F);
    // 64 + 31 = 95 is the longest draw; the other 60 of the 155 frames come on top with the rank
    // at 0x1F.
    chosen_randoms.range_offsets = {31};
    frames(1);
    EXPECT_EQ(chosen_randoms.ranges, (std::vector<std::pair<uint16_t, uint16_t>>{{64, 96}}));
    EXPECT_EQ(record_byte(object, 0x34), 155);
    EXPECT_EQ(record_byte(object, 0x13), 16);
    EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
    EXPECT_EQ(record_byte(object, 0x06), 0x40);
    EXPECT_EQ(terrain_double.calls.back().dy, -36);
    // The set-up frame leaves the fuse at its full 155. After 154 more frames it is at 1, and the
    // next one ends it.
    frames(154);
    EXPECT_EQ(record_byte(object, 0x31), 1);
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 2);
    EXPECT_EQ(record_byte(object, 0x13), 17);
}

TEST_F(burn_out_test, a_shot_object_falls_on_in_flight_and_burns_out_when_lying)
{
    start_falling();
    put_record_byte(object, 0x60, 0xC0);
    put_record_byte(object, 0x31, 255);
    // The expected record is a copy from before the call with just the changing bytes overwritten.
    // Words are stored high byte first, so 0xFFC0 is 0xFF at 0x7E and 0xC0 at 0x7F. +0x60 loses
    // 0x40, the bit that lets it be struck. Speed and position stay: the call does not move the
    // object itself.
    record_image flying = record_bytes(object);
    object_type_025e48(kill_mark, object);
    flying[0x7E] = 0xFF; // the y acceleration -64
    flying[0x7F] = 0xC0;
    flying[0x60] = 0x80;
    flying[0x31] = 2;
    EXPECT_EQ(record_bytes(object), flying) << "state 2 with gravity, not freed";

    // Lying: the fuse goes on; at its end pose 17 with the state kept.
    start_falling();
    floor_of(0, 0x0001);
    object_type_025e48(4, object);
    // From here the state stays 255 and the pose tells the steps apart. With pose 16 the fuse
    // counts 2, 1, 0; at 0 pose 17 begins, the fuse is left alone, and the object waits for the
    // animation's end bit before it is freed.
    put_record_byte(object, 0x31, 255);
    put_record_byte(object, 0x34, 2);
    object_type_025e48(kill_mark, object);
    EXPECT_EQ(record_byte(object, 0x13), 16);
    object_type_025e48(kill_mark, object);
    EXPECT_EQ(record_byte(object, 0x13), 17);
    EXPECT_EQ(record_byte(object, 0x31), 255);
    object_type_025e48(kill_mark, object);
    EXPECT_NE(record_byte(object, 0x02), 0);
    EXPECT_EQ(record_byte(object, 0x34), 0) << "pose 17 no longer counts the fuse";
    put_record_byte(object, 0x16, 0x04);
    object_type_025e48(kill_mark, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
}

TEST_F(burn_out_test, the_thrown_type_is_launched_takes_its_level_and_resumes_at_the_top_of_its_arc)
{
    put_state_table(program, 0x025E38, {{0, 0x025EA2}, {1, 0x025EEC}, {2, 0x025FFE}});
    put_part_list(program, 0x025EDA, {shown_part, shown_part});
    start_with(0x025E14);
    // The floor is there before the set-up call, because the set-up probes the map to choose the
    // draw level: bit 11 of the result, 0x0800, gives 0x10 in +0x06.
    floor_of(0, 0x0800);
    object_type_025e14(0, object);
    EXPECT_EQ(record_long(object, 0x4C), 0x03AB8Au);
    EXPECT_EQ(record_word(object, 0x78), 0xFE80);
    EXPECT_EQ(record_word(object, 0x7C), 0x0480);
    EXPECT_EQ(record_word(object, 0x7E), 0xFFC0);
    EXPECT_EQ(record_byte(object, 0x31), 1);
    EXPECT_EQ(terrain_double.calls.back().dy, -9);
    EXPECT_EQ(record_byte(object, 0x06), 0x10) << "the second level under it";
    terrain_double.contact = false;
    put_record_byte(object, 0x16, 0x04);
    put_record_word(object, 0x7C, 0);
    object_type_025e14(4, object);
    EXPECT_EQ(record_byte(object, 0x16) & 0x04, 0);
    EXPECT_EQ(record_byte(object, 0x31), 1);
    // Outside its rectangle it is removed in any state.
    put_record_word(object, 0x50, 201);
    object_type_025e14(8, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
}

// ---- Set-up-only types ----

struct set_up_row {
    const char* name;
    type_routine routine;
    uint32_t table; // 0: a fixed list
    uint32_t set_up_target;
    uint32_t rest_target; // the entry of state 1 (0: code bytes)
    uint32_t animations;
    uint32_t parts;
    uint8_t records;
    std::vector<uint8_t> groups;  // +0x06 of the records, in order
    // Empty means that 0 is expected in each record. A list of exactly three also marks the types
    // that set themselves up again under the kill mark.
    std::vector<uint8_t> colours; // +0x6C of the records, in order
};

const set_up_row set_up_rows[] = {
    {"020930", object_type_020930, 0x020944, 0x02094C, 0, 0x02B3C8, 0x020964, 3, {}, {}},
    {"02097e", object_type_02097e, 0x020992, 0x0209A0, 0x02097C, 0x02B3C8, 0x020964, 3, {}, {9, 9, 9}},
    {"0209ae", object_type_0209ae, 0x0209C2, 0x0209A0, 0x02097C, 0x02B3C8, 0x020964, 3, {}, {10, 10, 10}},
    {"0209e0", object_type_0209e0, 0x0209F4, 0x0209A0, 0x02097C, 0x02B3C8, 0x020964, 3, {}, {6, 6, 6}},
    {"022f22", object_type_022f22, 0x022F36, 0x022F3E, 0, 0x035284, 0x022F56, 3, {}, {}},
    {"022f78", object_type_022f78, 0x022F8C, 0x022F90, 0x022F76, 0x035284, 0x022F56, 3, {}, {9, 9, 9}},
    {"021704", object_type_021704, 0, 0, 0, 0x0304E6, 0x021738, 2, {128, 0}, {}},
    {"021742", object_type_021742, 0, 0, 0, 0x030570, 0x021738, 2, {2, 0}, {}},
    {"021826", object_type_021826, 0x021846, 0x02184E, 0, 0x0312D2, 0x021868, 5, {}, {}},
    {"02189a", object_type_02189a, 0x0218BA, 0x0218C2, 0x021898, 0x0312D2, 0x021868, 5, {}, {41, 49, 44, 41, 41}},
    {"0218e4", object_type_0218e4, 0x021904, 0x02190C, 0x021898, 0x0312D2, 0x021868, 5, {}, {42, 49, 44, 42, 42}},
    {"021776", object_type_021776, 0, 0, 0, 0x030CCE, 0x0217CC, 2, {128, 128}, {}},
    {"0217fa", object_type_0217fa, 0, 0, 0, 0x030FD0, 0x0217CC, 2, {128, 128}, {}},
};

struct set_up_type_test : explosion_test {
    void put_row(const set_up_row& row)
    {
        for (uint32_t k = 0; k < row.records; ++k)
            for (uint32_t b = 0; b < 8; ++b)
                put_bytes(program, row.parts + 8 * k + b,
                          {uint8_t(b == 2 ? 0x40 : b == 3 ? 0x12 : b == 0 ? 0x80 : 0)});
        // A routine with table 0 gets no state table. Elsewhere -1 leads to code_bytes, which for
        // the colour variants is not their resting target; the kill mark check depends on that
        // difference.
        if (row.table != 0)
            put_state_table(program, row.table,
                            {{0, row.set_up_target}, {1, row.rest_target ? row.rest_target : code_bytes}, {-1, code_bytes}});
    }
};

TEST_F(set_up_type_test, each_type_sets_up_its_animations_parts_groups_and_colours_and_then_rests)
{
    for (const set_up_row& row : set_up_rows) {
        SCOPED_TRACE(row.name);
        put_row(row);
        start_with(0x0B0F00, row.records);
        row.routine(0, object);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(record_long(object, 0x4C), row.animations);
        for (uint32_t k = 0; k < row.records; ++k) {
            uint32_t part = object + 0x80 * k;
            EXPECT_EQ(record_byte(part, 0x60), 0x40) << "part " << k;
            EXPECT_EQ(record_byte(part, 0x61), 0x12) << "part " << k;
            if (!row.groups.empty()) {
                EXPECT_EQ(record_byte(part, 0x06), row.groups[k]) << "part " << k;
            }
            EXPECT_EQ(record_byte(part, 0x6C), row.colours.empty() ? 0 : row.colours[k]) << "part " << k;
        }
        bool explosion = row.parts == 0x0217CC;
        EXPECT_EQ(read_work_byte(flash_counter), explosion ? 32 : 0);
        EXPECT_EQ(all_sounds(), explosion ? std::vector<uint8_t>{3} : std::vector<uint8_t>{});
        sounds.clear();

        record_image resting = record_bytes(object);
        row.routine(4, object);
        EXPECT_EQ(record_bytes(object), resting) << "state 1 does nothing";
        // quirk: a colour variant sets itself up again for any entry but its
        // resting one, the kill mark's too.
        put_record_byte(object, 0x31, 255);
        row.routine(kill_mark, object);
        // The set-up adds 1 to the state byte, and 255 + 1 wraps to 0. The types that do not set
        // themselves up again leave it at 255.
        bool again = !row.colours.empty() && row.colours.size() == 3;
        EXPECT_EQ(record_byte(object, 0x31), again ? 0 : 255);
    }
}

TEST_F(set_up_type_test, the_plain_one_record_type_only_counts_its_state_and_the_set_up_explosion_ends_with_its_animation)
{
    start_with(0x02192E, 1);
    record_image before = record_bytes(object);
    object_type_02192e(0, object);
    before[0x31] = 1;
    EXPECT_EQ(record_bytes(object), before);
    object_type_02192e(4, object);
    EXPECT_EQ(record_bytes(object), before);

    put_part_list(program, 0x0217CC, {shown_part, shown_part});
    start_with(0x021776);
    frames(1);
    end_animation_at(object, 2);
    frames(1);
    EXPECT_NE(record_byte(object, 0x02), 0);
    object_type_021776(4, object);
    EXPECT_EQ(record_byte(object, 0x02), 0);
    EXPECT_NE(record_byte(object + 0x80, 0x02), 0) << "the head alone";
}

TEST_F(set_up_type_test, the_culled_types_are_freed_in_their_set_up_frame_outside_their_rectangle)
{
    for (const set_up_row& row : set_up_rows) {
        if (std::string(row.name) != "021826" && std::string(row.name) != "02189a" && std::string(row.name) != "021776")
            continue;
        SCOPED_TRACE(row.name);
        put_row(row);
        start_with(0x0B0F00, row.records, 100, 201);
        row.routine(0, object);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(record_byte(object, 0x02), 0);
    }
}

// ---- The spawner ----

struct spawner_test : explosion_test {
    void SetUp() override
    {
        explosion_test::SetUp();
        put_spawn_area(program);
        put_state_table(program, 0x020A26, {{0, 0x020A2E}, {1, 0x020AA2}});
        put_part_list(program, 0x020A80, {shown_part});
    }
};

TEST_F(spawner_test, the_spawner_links_its_object_and_gives_it_and_its_next_record_its_direction)
{
    // 0x11 is a spawn whose result is 1; its count of 1 runs out at the first step, and 0x50 is
    // the type it spawns. The record 0x80 ends the script.
    put_object_script(program, 0x020A98, {{0x11, 1, spawn_group, 0x50, 0, 8, 4}, {0x80, 0, 0, 0, 0, 0, 0}});
    start_with(0x020A12, 1);
    put_record_byte(object, 0x26, 0xC0);
    object_type_020a12(0, object);
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{0x50});
    uint32_t spawned = spawn_area_start;
    EXPECT_EQ(record_long(object, 0x40), spawned);
    EXPECT_EQ(record_byte(spawned, 0x26), 0xC0);
    EXPECT_EQ(record_byte(spawned + 0x80, 0x26), 0xC0);
    EXPECT_EQ(record_long(object, 0x4C), 0x02DDDEu);
    // A script record is 8 bytes long: 0x020A98 + 8 = 0x020AA0.
    EXPECT_EQ(record_long(object, 0x44), 0x020AA0u) << "its script went on a record";
    EXPECT_EQ(record_byte(object, 0x31), 1);
    EXPECT_NE(record_byte(object, 0x02), 0);
    record_image resting = record_bytes(object);
    object_type_020a12(4, object);
    EXPECT_EQ(record_bytes(object), resting);
}

TEST_F(spawner_test, a_first_step_without_a_spawn_of_result_1_frees_the_spawner_and_links_nothing)
{
    struct script_row {
        const char* name;
        script_record first;
    };
    // The set-up needs both a spawn and the result 1. With a count of 5 the first step spawns
    // nothing yet; a stop record gives the 1 without a spawn; 0x12 spawns but gives 2. In each
    // case the spawner is freed.
    const script_row rows[] = {
        {"still counting", {0x11, 5, spawn_group, 0x50, 0, 0, 0}},
        {"a stop record of result 1", {0x81, 1, 0, 0, 0, 0, 0}},
        {"a spawn of result 2", {0x12, 1, spawn_group, 0x50, 0, 0, 0}},
    };
    for (const script_row& row : rows) {
        SCOPED_TRACE(row.name);
        put_object_script(program, 0x020A98, {row.first, {0x80, 0, 0, 0, 0, 0, 0}});
        start_with(0x020A12, 1);
        put_record_byte(object, 0x26, 0xC0);
        object_type_020a12(0, object);
        EXPECT_EQ(record_byte(object, 0x02), 0);
        EXPECT_EQ(record_long(object, 0x40), 0u);
        EXPECT_EQ(record_byte(spawn_area_start, 0x26), 0);
    }
}

} // namespace
