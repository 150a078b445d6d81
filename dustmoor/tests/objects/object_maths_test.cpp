// The object system's shared arithmetic: the angle of a distance vector, the
// speed components along an angle, the nearest and the targeted player, the
// random pick of a live player, the step toward an angle, and the two
// random-number generators with the draw in a range.
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/tests/objects/object_test_support.h"

namespace {

constexpr uint32_t slot(uint32_t k) { return 0x180000 + 0x80 * k; }

struct maths_test : object_test {
    // An angle table whose entry is its own index, so that the index the
    // lookup takes shows in the angle.
    void use_index_angle_table()
    {
        for (uint32_t i = 0; i < 256; ++i)
            put_bytes(program, angle_table_address + i, {uint8_t(i)});
    }
    static void put_box(uint32_t record, uint16_t x, uint16_t y)
    {
        put_record_word(record, 0x3C, x);
        put_record_word(record, 0x3E, y);
    }
    static void put_player(uint32_t index, uint8_t status, uint8_t contact, uint16_t x = 0, uint16_t y = 0)
    {
        put_record_byte(player_heads[index], 0x02, status);
        put_record_byte(player_heads[index], 0x60, contact);
        put_box(player_heads[index], x, y);
    }
    static void in_game(uint16_t seed, uint8_t mix = 0, uint16_t frames = 0)
    {
        write_work_byte(game_in_progress, 1);
        write_work_word(game_random_seed, seed);
        write_work_byte(input_mix, mix);
        write_work_word(vblank_count, frames);
    }
};

// ---- angle_from_delta and aim_angle_toward_object ----

struct delta_case {
    int16_t dx, dy;
    uint8_t angle;
    int scaled_x; // 16 × the scaled x magnitude; -1 where not looked at
};

TEST_F(maths_test, the_angle_of_a_delta_halves_scales_looks_up_and_folds_into_its_quadrant)
{
    use_index_angle_table();
    start();
    // With entry i = i, the angle shows the index 16 × ax + ay that was read.
    const delta_case cases[] = {
        {0, 10, 5, 0},           // up: entry 0 × 16 + 5
        {10, 0, 80, 80},         // right: entry 5 × 16 + 0
        {-10, 0, 176, 80},       // left: 256 - entry 80
        {0, -10, 123, 0},        // down: 128 - entry 5
        {20, 6, 163, 160},       // entry 10 × 16 + 3 in each quadrant
        {20, -6, 221, 160},      // 128 - 163
        {-20, 6, 93, 160},       // -163
        {-20, -6, 35, 160},      // 163 + 128
        {-1, 10, 235, 16},       // -1 halves to -1: leftward, magnitude 1
        {1, 10, 5, 0},           // 1 halves to 0
        {-1, -1, 145, 16},       // (1, 1) + 128
        {62, 2, 240, 240},       // 31 has bit 4: one shift, (15, 0)
        {64, 2, 128, 128},       // 32 has bit 5: two shifts, (8, 0)
        {544, 64, 72, 0x440},    // (272, 32): bits 4-7 of 0x130 give two shifts, (68, 8), and the index wraps
        {300, 300, 153, 144},    // 150 has bit 7: four shifts, (9, 9)
        {-300, 40, 111, 144},    // (150, 20) by four shifts is (9, 1): -145
        {1024, 20, 10, 0x2000},  // 512 has no bit of 4-7: no shift, 16 × 512 + 10 wraps to 10
        {-32768, -32768, 128, -1},
    };
    for (const delta_case& c : cases) {
        delta_angle got = angle_from_delta(c.dx, c.dy);
        EXPECT_EQ(got.angle, c.angle) << c.dx << ", " << c.dy;
        if (c.scaled_x >= 0) {
            EXPECT_EQ(got.scaled_x, c.scaled_x) << c.dx << ", " << c.dy;
        }
    }
}

TEST_F(maths_test, the_generated_angle_table_gives_the_compass_directions)
{
    start();
    const delta_case cases[] = {
        {0, 100, 0, -1},    {100, 100, 32, -1},  {100, 0, 64, -1},   {100, -100, 96, -1},
        {0, -100, 128, -1}, {-100, -100, 160, -1}, {-100, 0, 192, -1}, {-100, 100, 224, -1},
    };
    for (const delta_case& c : cases)
        EXPECT_EQ(angle_from_delta(c.dx, c.dy).angle, c.angle) << c.dx << ", " << c.dy;
}

TEST_F(maths_test, the_aim_angle_goes_from_a_box_centre_to_another_into_the_aiming_record)
{
    use_index_angle_table();
    start();
    put_box(slot(0), 100, 50);
    put_box(player_heads[1], 120, 30);
    put_record_byte(slot(0), 0x28, 0x11);
    put_record_byte(slot(1), 0x27, 0xAA);
    put_record_byte(slot(1), 0x29, 0xBB);

    // (20, -20) halves to (10, -10): 128 - entry 170.
    delta_angle aim = aim_angle_toward_object(slot(0), slot(1), player_heads[1]);
    EXPECT_EQ(aim.angle, 214);
    EXPECT_EQ(aim.scaled_x, 160);
    EXPECT_EQ(record_byte(slot(1), 0x28), 214);
    EXPECT_EQ(record_byte(slot(1), 0x27), 0xAA) << "only the byte +0x28 is written";
    EXPECT_EQ(record_byte(slot(1), 0x29), 0xBB);
    EXPECT_EQ(record_byte(slot(0), 0x28), 0x11) << "the measuring record keeps its own";
}

// ---- velocity_from_angle and its setters ----

struct velocity_case {
    uint8_t angle;
    int16_t speed;
    int32_t x, y;
};

TEST_F(maths_test, the_speed_components_are_signed_products_shifted_down_by_8)
{
    // Angle 200 holds the extreme table words: -(-32768) stays -32768.
    put_velocity_entry(program, 200, -32768, -32768);
    start();
    const velocity_case cases[] = {
        {0, 256, 0, 256},       // up is +y
        {64, 512, 512, 0},      // right
        {128, 256, 0, -256},    // down
        {192, 100, -100, 0},    // left
        {32, 1, 0, 0},          // 181 >> 8
        {32, -1, -1, -1},       // -181 >> 8 is -1 (an arithmetic shift, not a division)
        {64, -32768, -32768, 0},
        {200, 1, -128, -128},    // a 32-bit negation would give +128 for y
        {200, -32768, 0x400000, 0x400000},
    };
    for (const velocity_case& c : cases) {
        velocity_components v = velocity_from_angle(c.angle, c.speed);
        EXPECT_EQ(v.x, c.x) << int(c.angle) << " " << c.speed;
        EXPECT_EQ(v.y, c.y) << int(c.angle) << " " << c.speed;
    }
}

TEST_F(maths_test, the_velocity_setters_store_the_low_words_and_leave_the_neighbours)
{
    put_velocity_entry(program, 200, -32768, -32768);
    start();
    uint32_t r = slot(3);
    put_record_word(r, 0x76, 0x4321);
    put_record_word(r, 0x7A, 0x1234);
    put_record_word(r, 0x7E, 0x5678);

    // -32767 × -32768 >> 8 = 0x3FFF80: the words keep 0xFF80.
    EXPECT_EQ(set_velocity_from_angle(200, -32767, r), 0x3FFF80);
    EXPECT_EQ(record_word(r, 0x78), 0xFF80);
    EXPECT_EQ(record_word(r, 0x7C), 0xFF80);
    EXPECT_EQ(record_word(r, 0x76), 0x4321) << "the speed word is the caller's, not the record's";
    EXPECT_EQ(record_word(r, 0x7A), 0x1234);
    EXPECT_EQ(record_word(r, 0x7E), 0x5678);

    put_record_byte(r, 0x26, 192);
    put_record_word(r, 0x76, uint16_t(-256));
    EXPECT_EQ(set_velocity_from_own_angle(r), -256);
    EXPECT_EQ(record_word(r, 0x78), 256) << "-256 leftward is +256";
    EXPECT_EQ(record_word(r, 0x7C), 0);
    put_record_byte(r, 0x26, 0);
    put_record_word(r, 0x76, 0x0180);
    set_velocity_from_own_angle(r);
    EXPECT_EQ(record_word(r, 0x78), 0);
    EXPECT_EQ(record_word(r, 0x7C), 0x0180);
    EXPECT_EQ(record_word(r, 0x7A), 0x1234);
    EXPECT_EQ(record_word(r, 0x7E), 0x5678);
}

// ---- the nearest player ----

struct player_setup {
    uint8_t contact;
    uint16_t x, y;
};

struct nearest_case {
    const char* what;
    uint16_t object_x, object_y;
    player_setup players[4];
    nearest_player expected;
};

TEST_F(maths_test, the_nearest_player_is_the_available_one_with_the_smallest_distance_sum)
{
    start();
    const nearest_case cases[] = {
        {"on equal sums the later player wins; bit 6 alone makes a player available",
         100,
         100,
         {{0x80, 200, 200}, {0xC0, 130, 80}, {0x40, 90, 140}, {0x3F, 101, 100}},
         {3, 50, 10, 40}},
        {"no player has bit 6 or 7", 100, 100, {{0x3F, 1, 1}, {0, 2, 2}, {0x20, 3, 3}, {0x01, 4, 4}}, {0, 0xFFFF, 0, 0}},
        {"a nearer earlier player keeps its place and its distances",
         100,
         100,
         {{0x80, 103, 96}, {0x80, 110, 110}, {0x80, 0, 0}, {0, 0, 0}},
         {1, 7, 3, 4}},
        // quirk: the words are compared unsigned, so x -10 lies 0xFFEC from x 10.
        {"a box left of 0 is far from one right of it",
         10,
         100,
         {{0x80, 0xFFF6, 100}, {0x80, 200, 100}, {0, 0, 0}, {0, 0, 0}},
         {2, 190, 190, 0}},
        // quirk: the sum wraps in 16 bits.
        {"a sum of 0x10000 counts as 0",
         0,
         0,
         {{0x80, 0x8000, 0x8000}, {0x80, 5, 0}, {0, 0, 0}, {0, 0, 0}},
         {1, 0, 0x8000, 0x8000}},
    };
    for (const nearest_case& c : cases) {
        put_box(slot(0), c.object_x, c.object_y);
        for (uint32_t p = 0; p < 4; ++p)
            put_player(p, p == 1 ? 0 : 1, c.players[p].contact, c.players[p].x, c.players[p].y);
        nearest_player got = find_nearest_player(slot(0));
        EXPECT_EQ(got.number, c.expected.number) << c.what;
        EXPECT_EQ(got.distance, c.expected.distance) << c.what;
        EXPECT_EQ(got.dx, c.expected.dx) << c.what;
        EXPECT_EQ(got.dy, c.expected.dy) << c.what;
    }
}

TEST_F(maths_test, an_unavailable_player_gives_the_flag_and_no_distances)
{
    start();
    put_box(slot(0), 10, 10);
    put_player(0, 1, 0x3F, 50, 90);
    player_distance d = player_distance_sum(slot(0), player_heads[0]);
    EXPECT_TRUE(d.unavailable);
    EXPECT_EQ(d.dx, 0);
    EXPECT_EQ(d.dy, 0);
    EXPECT_EQ(d.sum, 0);
    put_player(0, 0, 0x80, 50, 90);
    d = player_distance_sum(slot(0), player_heads[0]);
    EXPECT_FALSE(d.unavailable) << "the status is not looked at";
    EXPECT_EQ(d.sum, 120);
}

TEST_F(maths_test, targeting_writes_the_number_and_the_distance_into_the_receiving_record)
{
    start();
    put_box(slot(0), 100, 100);
    put_box(slot(1), 500, 500);
    put_player(0, 1, 0x80, 90, 120);
    for (uint32_t r : {slot(0), slot(1)}) {
        put_record_byte(r, 0x12, 0x77);
        put_record_byte(r, 0x13, 0x66);
        put_record_word(r, 0x5E, 0x5555);
    }

    nearest_player got = target_nearest_player_for(slot(0), slot(1));
    EXPECT_EQ(got.number, 1);
    EXPECT_EQ(record_byte(slot(1), 0x12), 1);
    EXPECT_EQ(record_word(slot(1), 0x5E), 30) << "measured from the first record";
    EXPECT_EQ(record_byte(slot(1), 0x13), 0x66);
    EXPECT_EQ(record_byte(slot(0), 0x12), 0x77) << "the measuring record is left alone";
    EXPECT_EQ(record_word(slot(0), 0x5E), 0x5555);

    target_nearest_player(slot(0));
    EXPECT_EQ(record_byte(slot(0), 0x12), 1);
    EXPECT_EQ(record_word(slot(0), 0x5E), 30);

    put_player(0, 1, 0x00);
    target_nearest_player(slot(0));
    EXPECT_EQ(record_byte(slot(0), 0x12), 0);
    EXPECT_EQ(record_word(slot(0), 0x5E), 0xFFFF);
    EXPECT_EQ(record_byte(slot(0), 0x13), 0x66);
}

TEST_F(maths_test, the_target_player_object_is_read_from_the_table_by_the_signed_number)
{
    put_long(program, player_objects_address - 4, 0x181000);
    start();
    const struct {
        uint8_t number;
        player_pick expected;
    } cases[] = {
        {0, {false, 0}},
        {1, {true, player_heads[0]}},
        {4, {true, player_heads[3]}},
        {0xFF, {true, 0x181000}}, // -1 reads the long below the table
    };
    for (const auto& c : cases) {
        put_record_byte(slot(2), 0x12, c.number);
        player_pick got = get_target_player_object(slot(2));
        EXPECT_EQ(got.found, c.expected.found) << int(c.number);
        EXPECT_EQ(got.head, c.expected.head) << int(c.number);
    }
}

// ---- mark_live_player and pick_random_live_player ----

TEST_F(maths_test, a_live_touchable_head_ors_its_bit_into_the_low_byte_of_the_mask)
{
    start();
    const struct {
        uint8_t status, contact, bit;
        uint32_t before, after;
    } cases[] = {
        {0x01, 0x80, 4, 0x12340001, 0x12340005},
        {0x80, 0xC0, 8, 0, 8},
        {0x01, 0x80, 1, 1, 1},
        {0x00, 0x80, 4, 1, 1}, // free record
        {0x01, 0x7F, 4, 1, 1}, // cannot be touched
        {0x01, 0x40, 2, 0, 0}, // bit 6 alone is not enough here
    };
    for (const auto& c : cases) {
        put_player(2, c.status, c.contact);
        uint32_t mask = c.before;
        mark_live_player(c.bit, player_heads[2], &mask);
        EXPECT_EQ(mask, c.after) << int(c.status) << " " << int(c.contact) << " " << int(c.bit);
    }
}

struct pick_case {
    uint8_t live;   // bit p: player p + 1 is live
    uint16_t seed;  // the game seed, so that the draw's bits 5-6 are known
    uint8_t player; // 0 none
};

// Seeds whose low 6 bits are 16 or 48 draw themselves unrotated: bits 5-6 = k.
constexpr uint16_t drawing(uint16_t k) { return uint16_t(0x10 | k << 5); }

TEST_F(maths_test, a_random_player_is_picked_from_the_live_ones_or_else_the_lowest_live_one)
{
    // The head comes from the slot table, not from the player's number.
    for (uint32_t p = 0; p < 4; ++p)
        put_long(program, player_slots_address + 4 * p, 0x180400 + 0x80 * p);
    start();
    const pick_case cases[] = {
        {0x8, drawing(0), 4}, {0x8, drawing(1), 4}, {0x8, drawing(2), 4}, {0x8, drawing(3), 4},
        {0xF, drawing(2), 3}, {0x5, drawing(1), 1}, {0xA, drawing(2), 2}, // the lowest, not the next
        {0xA, drawing(3), 4}, {0x0, drawing(1), 0},
        // 3 rotates by 3 to 0x6000 with a register of 8; the caller's 0x0100
        // would have given 0x6020, player 2.
        {0xF, 0x0003, 1},
    };
    for (const pick_case& c : cases) {
        for (uint32_t p = 0; p < 4; ++p) {
            bool live = c.live & (1u << p);
            // Not live: free with both contact bits, or taken with bit 6 only.
            put_player(p, live || p % 2 ? 1 : 0, live ? 0x80 : p % 2 ? 0x40 : 0xC0);
        }
        in_game(c.seed);
        *cell(cell_result) = 0x0100;
        player_pick got = pick_random_live_player();
        EXPECT_EQ(got.found, c.player != 0) << int(c.live) << " " << c.seed;
        if (c.player != 0) {
            EXPECT_EQ(got.head, 0x180400 + 0x80 * uint32_t(c.player - 1)) << int(c.live) << " " << c.seed;
        }
    }
}

TEST_F(maths_test, the_pick_draws_even_when_no_player_is_live)
{
    start();
    for (uint32_t p = 0; p < 4; ++p)
        put_player(p, 0, 0);
    in_game(0x0003);
    player_pick got = pick_random_live_player();
    EXPECT_FALSE(got.found);
    EXPECT_EQ(read_work_word(game_random_seed), 0x6000);
    EXPECT_EQ(*cell(cell_result), 0x6000u) << "the drawn number stays in the result register";
}

// ---- step_angle_toward ----

TEST_F(maths_test, an_angle_steps_toward_its_target_the_shorter_way_by_at_most_the_step)
{
    const struct {
        uint8_t angle, target, step;
        angle_step expected;
    } cases[] = {
        {250, 4, 16, {4, 10}},   // up through 0, the step cut to the difference
        {4, 250, 3, {1, 3}},     // down through 0
        {0, 128, 10, {246, 10}}, // half a turn goes down
        {0, 127, 10, {10, 10}},
        {255, 0, 1, {0, 1}},
        {0, 200, 255, {200, 56}},
        {10, 10, 5, {10, 5}},    // equal angles: the angle back, the step as given
        {10, 11, 0, {10, 0}},
    };
    for (const auto& c : cases) {
        angle_step got = step_angle_toward(c.angle, c.target, c.step);
        EXPECT_EQ(got.angle, c.expected.angle) << int(c.angle) << " -> " << int(c.target);
        EXPECT_EQ(got.step, c.expected.step) << int(c.angle) << " -> " << int(c.target);
    }
}

// ---- the random numbers ----

TEST_F(maths_test, a_game_draw_mixes_the_register_the_input_mix_the_seed_and_the_frame_count)
{
    start();
    in_game(0x0100, 0x34, 0x0001);
    write_work_word(random_seed, 0x2222);
    uint32_t reg = 0xABCD1200;
    // 0x1200 with low byte 0x34, + 0x0100 + 0x0001 = 0x1335, rotated right by 53 & 15 = 5.
    EXPECT_EQ(draw_random_number(&reg), 0xA899);
    EXPECT_EQ(reg, 0xABCDA899u) << "the high word stays";
    EXPECT_EQ(read_work_word(game_random_seed), 0xA899);
    EXPECT_EQ(read_work_word(random_seed), 0x2222) << "the attract seed is not the game's";
}

TEST_F(maths_test, a_game_draw_rotates_by_the_low_6_bits_modulo_16)
{
    start();
    const struct {
        uint16_t seed, drawn;
    } cases[] = {
        {0xC00F, 0x801F}, // 15: one to the left
        {0x8010, 0x8010}, // 16: back to itself
        {0x4011, 0xA008}, // 17: one to the right
        {0x803F, 0x007F}, // 63: one to the left
        {0x0022, 0x8008}, // 34: two to the right
    };
    for (const auto& c : cases) {
        in_game(c.seed);
        uint32_t reg = 0;
        EXPECT_EQ(draw_random_number(&reg), c.drawn) << c.seed;
    }
}

TEST_F(maths_test, bits_8_to_15_of_the_register_change_a_game_draw_and_the_others_do_not)
{
    start();
    const struct {
        uint32_t reg;
        uint8_t mix;
        uint16_t frames;
        uint32_t after;
    } cases[] = {
        {0x00000000, 0, 0, 0x00000010},
        {0x00000100, 0, 0, 0x00000110}, // bits 8-15 are in the sum
        {0x000000FF, 0, 0, 0x00000010}, // the low byte gives way to the input mix
        {0xFFFF0000, 0, 0, 0xFFFF0010},
        {0x00000000, 0x12, 0, 0x00008008}, // 0x22 by 2
        {0x00000000, 0, 0x0300, 0x00000310},
    };
    for (const auto& c : cases) {
        in_game(0x0010, c.mix, c.frames);
        uint32_t reg = c.reg;
        EXPECT_EQ(draw_random_number(&reg), uint16_t(c.after)) << std::hex << c.reg;
        EXPECT_EQ(reg, c.after) << std::hex << c.reg;
    }
}

TEST_F(maths_test, the_attract_generator_ignores_the_inputs_and_sets_the_whole_register)
{
    start();
    write_work_byte(game_in_progress, 0);
    write_work_word(random_seed, 0);
    write_work_word(game_random_seed, 0x1357);
    const uint16_t drawn[] = {0xAAAA, 0xABFE, 0x5955};
    const uint16_t seeds[] = {0xAAAA, 0x0154, 0x5801};
    for (int k = 0; k < 3; ++k) {
        write_work_byte(input_mix, uint8_t(0x31 * k + 7));
        write_work_word(vblank_count, uint16_t(0x1111 * k + 3));
        uint32_t reg = 0xFFFF1234;
        EXPECT_EQ(draw_random_number(&reg), drawn[k]) << k;
        EXPECT_EQ(reg, drawn[k]) << "the high word is 0";
        EXPECT_EQ(read_work_word(random_seed), seeds[k]) << k;
    }
    EXPECT_EQ(read_work_word(game_random_seed), 0x1357);
}

TEST_F(maths_test, the_attract_sequence_repeats_from_a_cleared_seed)
{
    start();
    write_work_byte(game_in_progress, 0);
    auto sequence = [](uint16_t noise) {
        std::vector<uint16_t> numbers;
        write_work_word(random_seed, 0); // as every demo's start does
        for (uint16_t k = 0; k < 40; ++k) {
            write_work_byte(input_mix, uint8_t(noise * k));
            write_work_word(vblank_count, uint16_t(noise + k));
            uint32_t reg = uint32_t(noise) << 8 | k;
            numbers.push_back(draw_random_number(&reg));
        }
        return numbers;
    };
    std::vector<uint16_t> first = sequence(0x0101), second = sequence(0x7E39);
    EXPECT_EQ(first, second);
    EXPECT_NE(first[0], first[1]);
}

TEST_F(maths_test, a_number_in_a_range_scales_a_draw_made_with_the_span)
{
    start();
    const struct {
        bool game;
        uint16_t lo, hi;
        uint32_t result;
    } cases[] = {
        // Attract, seed 0, draws 0xAAAA: 0xAAAA × 100 = 0x42AA68.
        {false, 100, 200, 0xAA6800A6},
        // The span 0x20 wraps through 0: 0xAAAA × 32 = 0x155540, 0xFFF0 + 0x15.
        {false, 0xFFF0, 0x0010, 0x55400005},
        {false, 10, 10, 10},
        // In a game the span 0x0100 is the draw's register: 0x0100 drawn, × 0x100.
        {true, 0x10, 0x110, 0x00000011},
    };
    for (const auto& c : cases) {
        write_work_word(random_seed, 0);
        in_game(0);
        write_work_byte(game_in_progress, c.game);
        *cell(cell_result) = 0xFFFFFFFF;
        EXPECT_EQ(random_in_range(c.lo, c.hi), c.result) << c.lo << " " << c.hi;
        EXPECT_EQ(*cell(cell_result), c.result) << "left in the result register";
    }
}

TEST_F(maths_test, a_range_of_one_always_gives_its_low_end)
{
    start();
    for (uint16_t frame = 0; frame < 64; ++frame) {
        in_game(uint16_t(0x9E37 * frame), uint8_t(frame * 5), frame);
        EXPECT_EQ(uint16_t(random_in_range(0, 1)), 0) << frame;
        EXPECT_EQ(uint16_t(random_in_range(500, 501)), 500) << frame;
    }
}

} // namespace
