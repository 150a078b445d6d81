// The lobbed bombs: the choice of target (a rider on the second level, a
// random live rider, none), the lob's speeds by distance and their caps, the
// flight aimed low and high against the terrain double and solid objects,
// the explosion and its end, the bombs freed above the picture, and the
// throw to the left that lands and burns out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/explosion_fixture.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/lobbed_bombs.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"

namespace {

// Checks bombs from the choice of a target to the explosion, through two aiming functions and
// three type routines. SetUp() lays the state and part tables into the program, and start_with()
// picks the routine, starts the frames and places a bomb of two records. Some tests let frames()
// run the object loop; others call a routine directly with four times the state as its offset, so
// no motion step shifts the position under test. Players, floors and random draws are set in
// between, and results are read from the bomb's record and the work bytes for flash and sway.
constexpr uint32_t bomb = 0x180400;
constexpr uint32_t solid = 0x180800;
constexpr int8_t bomb_type = 0x20;
constexpr part_item bomb_part = {0x8100, 0x8000, 0xFFFF, 0x00, 0x00};

// Adds the bombs' tables and starting positions to the shared effect fixture, which supplies the
// program, the terrain double, the chosen randoms and the sound record.
struct lobbed_bomb_test : effect_test {
    void SetUp() override
    {
        // The base set-up comes first, because the tables below are added to its program.
        effect_test::SetUp();
        // State 7 points at filler code in both tables; the test of the upper limit uses it to see
        // the limit apart from any state's work.
        put_state_table(program, 0x028C50, {{0, 0x028C5C}, {1, 0x028CBC}, {2, 0x028D5E}, {7, code_bytes}});
        put_state_table(program, 0x028D96,
                        {{0, 0x028DA6}, {1, 0x028DDC}, {2, 0x025FFE}, {3, 0x026016}, {7, code_bytes}, {-1, 0x026028}});
        put_part_list(program, 0x028CAC, {bomb_part, bomb_part});
        put_part_list(program, 0x028DD4, {bomb_part, bomb_part});
    }
    void start_with(uint32_t routine, int16_t x = 100, int16_t y = 100)
    {
        // The type entry has to be in the program before start() runs.
        put_type_entry(program, bomb_type, routine);
        start();
        put_type_object(bomb, bomb_type, 2, 0, x, y);
    }
    // Player n (1-4) live and open to objects at pixel x, on the second
    // level or not.
    void put_player(uint32_t n, int16_t x_pixels, bool second_level)
    {
        // Players count from 1, the heads from 0.
        uint32_t head = player_heads[n - 1];
        put_record_byte(head, 0x02, 0x80);
        put_record_byte(head, 0x60, 0x80);
        // Bit 0x20 puts the rider on the second level, 0x10 on the lower one; the aim follows from
        // it.
        put_record_byte(head, 0x03, second_level ? 0x20 : 0x10);
        // The position is a long with the pixel in its high word: pixel 200 is 0x00C80000.
        put_record_long(head, 0x50, uint32_t(x_pixels) << 16);
    }
    // A bomb falling at (100, 100), aimed at the second level or low.
    void start_falling(bool high)
    {
        // Enters the flight in state 1 without the set-up, so the aim and speed are planted here.
        // A y speed of 0xFF00 is -256, one pixel a frame downwards, since y grows upwards.
        start_with(0x028C3C);
        put_record_byte(bomb, 0x31, 1);
        put_record_byte(bomb, 0x40, high ? 32 : 16);
        put_record_word(bomb, 0x7C, 0xFF00);
    }
};

TEST_F(lobbed_bomb_test, the_target_is_a_second_level_rider_first_then_a_random_live_one_else_a_random_lob)
{
    struct target_row {
        const char* name;
        bool players[4];
        bool second_level[4];
        int16_t x;
        std::vector<uint16_t> draws;
        uint32_t target; // 0: the random lob
        uint16_t speed;  // 100 pixels, lengthened to the second level; 448 for the random lob
    };
    // The draw 0x40 chooses player 3 in both random rows. In the third row player 3 is not in
    // play, so player 2, the first live one, is taken. Second-level riders need no draw. In the
    // last row the rider at 60 is left of the bomb at 100, and the one draw goes to the random
    // lob.
    const target_row rows[] = {
        {"second level first, in player order", {true, true, true, false}, {false, true, true, false}, 200, {}, player_heads[1], 704},
        {"a random live rider", {true, false, true, false}, {false, false, false, false}, 200, {0x40}, player_heads[2], 448},
        {"a random live rider, the first live one for a player not in play", {false, true, false, true}, {false, false, false, false}, 200, {0x40}, player_heads[1], 448},
        {"nobody", {false, false, false, false}, {false, false, false, false}, 200, {0x40, 0x0305}, 0, 448},
        {"on the wrong side", {false, true, false, false}, {false, true, false, false}, 60, {0x0305}, 0, 448},
    };
    for (const target_row& row : rows) {
        SCOPED_TRACE(row.name);
        start_with(0x028C3C);
        for (uint32_t n = 0; n < 4; ++n)
            if (row.players[n])
                put_player(n + 1, row.x, row.second_level[n]);
        chosen_randoms.draws = row.draws;
        EXPECT_EQ(aim_lob_at_player_right(bomb), row.speed);
        if (row.target == 0) {
            // The draw's low bits give the 5, so the y speed is 768.
            EXPECT_EQ(record_word(bomb, 0x7C), 128 + 128 * 5) << "from the draw 0x0305";
        }
        EXPECT_EQ(record_word(bomb, 0x7E), 0xFFC0);
        // A rider on the wrong side is still stored at +0x40 although the lob becomes random; with
        // nobody in play the field stays 0.
        bool targeted = row.target != 0 || std::string(row.name) == "on the wrong side";
        EXPECT_EQ(record_long(bomb, 0x40), row.target ? row.target : targeted ? player_heads[1] : 0u);
    }
}

TEST_F(lobbed_bomb_test, the_lob_speeds_by_distance_are_capped_and_lengthened_for_the_second_level)
{
    struct distance_row {
        const char* name;
        uint32_t distance;
        bool second_level;
        uint16_t x_speed;
        uint16_t y_speed;
    };
    // The second level adds 256 to the x speed, 448 to 704, and 192 to the y speed, 512 to 704.
    // The x speed is capped at 1536. In the last row the 68000's divide leaves its register
    // unchanged on overflow, so 0x0FC5 is read as the quotient.
    const distance_row rows[] = {
        {"100 pixels", 100u << 16, false, 448, 512},
        {"1600 pixels", 1600u << 16, false, 1536, 832},
        {"100 pixels to the second level", 100u << 16, true, 704, 704},
        // The quotient 82241 does not fit a word: the dividend's low word
        // 0x0FC5 goes on.
        {"an overflowing quotient", 0x40000FC5, false, 1536, 960},
    };
    for (const distance_row& row : rows) {
        SCOPED_TRACE(row.name);
        start_with(0x028C3C);
        // The distance is passed in, so the player's x plays no part; his level bit does.
        put_player(1, 0, row.second_level);
        // The x speed is returned, while the y speed and its change of -64 a frame are stored in
        // the bomb.
        EXPECT_EQ(lob_speeds_for_distance(bomb, player_heads[0], row.distance), row.x_speed);
        EXPECT_EQ(record_word(bomb, 0x7C), row.y_speed);
        EXPECT_EQ(record_word(bomb, 0x7E), 0xFFC0);
    }
}

TEST_F(lobbed_bomb_test, the_bomb_is_thrown_right_with_its_aim_level_and_the_leftward_throw_is_negated)
{
    for (bool high : {false, true}) {
        SCOPED_TRACE(high);
        start_with(0x028C3C);
        put_player(1, 200, high);
        frames(1);
        EXPECT_EQ(record_long(bomb, 0x4C), 0x03D4AAu);
        EXPECT_EQ(record_word(bomb, 0x78), high ? 704 : 448);
        // The aim level replaces the top byte of the target address held at +0x40, which is why
        // the low word at +0x42 survives.
        EXPECT_EQ(record_byte(bomb, 0x40), high ? 32 : 16);
        EXPECT_EQ(record_word(bomb, 0x42), uint16_t(player_heads[0])) << "the target's low word stays";
        EXPECT_EQ(record_byte(bomb, 0x13), 6);
        EXPECT_EQ(record_byte(bomb, 0x06), 64);
        EXPECT_EQ(record_byte(bomb + 0x80, 0x06), 64);
        EXPECT_EQ(record_byte(bomb, 0x31), 1);
    }
    start_with(0x028C3C);
    chosen_randoms.draws = {0x40, 0x0305};
    frames(1);
    EXPECT_EQ(record_byte(bomb, 0x40), 16) << "no target at all";
    EXPECT_EQ(record_word(bomb, 0x78), 448) << "a random lob to the right";

    // The mirrored case: the player is again 100 pixels away, now to the left, so the same 448
    // comes out negated.
    start_with(0x028D7C, 300);
    put_player(1, 200, false);
    frames(1);
    EXPECT_EQ(record_word(bomb, 0x78), uint16_t(-448));
    EXPECT_EQ(record_long(bomb, 0x4C), 0x03AB8Au);
    EXPECT_EQ(record_byte(bomb, 0x13), 29);
    EXPECT_EQ(record_byte(bomb, 0x06), 64);
}

TEST_F(lobbed_bomb_test, aimed_low_the_bomb_falls_through_objects_and_second_level_floors)
{
    // Neither an object's floor nor a floor with bit 0x0800 stops a low bomb. The same height step
    // without that bit lands it below.
    for (bool on_object : {true, false}) {
        start_falling(false);
        if (on_object)
            put_floor(solid, 95, 0xB0);
        else
            floor_of(3, 0x0801);
        object_type_028c3c(4, bomb);
        EXPECT_EQ(record_byte(bomb, 0x31), 1);
        EXPECT_EQ(record_word(bomb, 0x54), 100);
    }
    start_falling(false);
    floor_of(3, 0x0001);
    write_work_byte(sway_state_10619d, 5);
    object_type_028c3c(4, bomb);
    // 100 + 3 - 8 = 95.
    EXPECT_EQ(record_word(bomb, 0x54), 95) << "the height step less 8";
    EXPECT_EQ(record_word(bomb, 0x78), 0);
    EXPECT_EQ(record_word(bomb, 0x7C), 0);
    EXPECT_EQ(record_word(bomb, 0x7E), 0);
    // Both level bits are set, so the explosion belongs to both levels.
    EXPECT_EQ(record_byte(bomb, 0x03) & 0x30, 0x30);
    EXPECT_EQ(all_sounds(), std::vector<uint8_t>{3});
    EXPECT_EQ(record_long(bomb, 0x4C), 0x038014u);
    EXPECT_EQ(record_byte(bomb, 0x13), 0);
    EXPECT_EQ(record_byte(bomb, 0x31), 2);
    EXPECT_EQ(read_work_byte(flash_counter), 32);
    // The 5 planted above is replaced; the next test shows that 0xFF is left alone.
    EXPECT_EQ(read_work_byte(sway_state_10619d), 48);
    EXPECT_EQ(read_work_byte(sway_script_106184), 1);
    EXPECT_NE(record_byte(bomb, 0x02), 0) << "live until its animation ends";
}

TEST_F(lobbed_bomb_test, aimed_high_the_bomb_takes_the_map_priority_and_lands_on_objects_4_pixels_lower)
{
    start_falling(true);
    put_floor(solid, 95, 0xB0); // 3 pixels above the probe point
    write_work_byte(sway_state_10619d, 0xFF);
    object_type_028c3c(4, bomb);
    EXPECT_EQ(record_byte(bomb, 0x02) & 0x04, 0x04);
    EXPECT_EQ(terrain_double.calls.front().dy, -8) << "the map priority's probe";
    // An object is probed 4 pixels lower than the terrain: 100 - 4 + 3 - 8 = 91. The terrain floor
    // below gives 100 + 2 - 8 = 94.
    EXPECT_EQ(record_word(bomb, 0x54), 100 - 4 + 3 - 8);
    EXPECT_EQ(record_byte(bomb, 0x31), 2);
    EXPECT_EQ(read_work_byte(sway_state_10619d), 0xFF) << "the sway held off";

    start_falling(true);
    floor_of(2, 0x0801);
    object_type_028c3c(4, bomb);
    EXPECT_EQ(record_word(bomb, 0x54), 94);
    EXPECT_EQ(record_byte(bomb, 0x31), 2);

    // While it rises it does not land.
    start_falling(true);
    floor_of(2, 0x0001);
    // A y speed of exactly 0 does not count as falling yet, so the floor within reach is ignored.
    put_record_word(bomb, 0x7C, 0);
    object_type_028c3c(4, bomb);
    EXPECT_EQ(record_byte(bomb, 0x31), 1);
}

TEST_F(lobbed_bomb_test, a_bomb_is_freed_from_y_512_read_unsigned)
{
    // 511 is the last height kept. 0xFFF0 would be -16 if read signed, but as 65520 it is past the
    // limit, so a bomb below the picture's zero line is freed too.
    for (uint16_t y : {uint16_t(511), uint16_t(512), uint16_t(0xFFF0)}) {
        SCOPED_TRACE(y);
        for (uint32_t routine : {0x028C3Cu, 0x028D7Cu}) {
            start_with(routine);
            put_record_byte(bomb + 0x80, 0x02, 0x80);
            put_record_byte(bomb, 0x31, 7); // a state without code
            put_record_word(bomb, 0x54, y);
            (routine == 0x028C3C ? object_type_028c3c : object_type_028d7c)(28, bomb);
            EXPECT_EQ(record_byte(bomb, 0x02) != 0, y == 511);
            EXPECT_NE(record_byte(bomb + 0x80, 0x02), 0) << "the head alone";
        }
    }
}

TEST_F(lobbed_bomb_test, the_set_up_explosion_explodes_in_its_first_frame_and_ends_with_its_animation)
{
    start_with(0x028C0C);
    frames(1);
    EXPECT_EQ(record_long(bomb, 0x4C), 0x038014u);
    EXPECT_EQ(record_byte(bomb, 0x06), 32);
    EXPECT_EQ(record_byte(bomb + 0x80, 0x06), 32);
    EXPECT_EQ(record_byte(bomb, 0x31), 1);
    EXPECT_EQ(read_work_byte(flash_counter), 32);
    EXPECT_EQ(read_work_byte(sway_state_10619d), 48);
    EXPECT_EQ(sounds, std::vector<uint8_t>{}) << "no sound of its own";
    end_animation_at(bomb, 3);
    frames(2);
    // Still live after its third frame; the direct call that follows finds the end mark and frees
    // the head.
    EXPECT_NE(record_byte(bomb, 0x02), 0);
    object_type_028c0c(4, bomb);
    EXPECT_EQ(record_byte(bomb, 0x02), 0);
    EXPECT_NE(record_byte(bomb + 0x80, 0x02), 0) << "the head alone";
}

TEST_F(lobbed_bomb_test, the_leftward_throw_resumes_at_the_top_of_its_arc_lands_and_burns_out)
{
    start_with(0x028D7C);
    put_record_byte(bomb, 0x31, 1);
    // The animation's end mark, which the routine clears at the top of the arc so that the
    // animation goes on.
    put_record_byte(bomb, 0x16, 0x04);
    object_type_028d7c(4, bomb);
    EXPECT_EQ(record_byte(bomb, 0x16), 0) << "a y speed of 0";
    // Now falling, the bomb may land on the floor set next, at its own height.
    put_record_word(bomb, 0x7C, 0xFF00);
    floor_of(0, 0x0001);
    // With a random offset of 0 the burning time at +0x34 is its base value, 56.
    chosen_randoms.range_offsets = {0};
    object_type_028d7c(4, bomb);
    EXPECT_EQ(record_byte(bomb, 0x31), 2);
    EXPECT_EQ(record_byte(bomb, 0x34), 56);
    EXPECT_EQ(record_byte(bomb, 0x13), 16);
    EXPECT_EQ(all_sounds(), std::vector<uint8_t>{21});
}

} // namespace
