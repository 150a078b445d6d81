// The behaviour handlers' mode setters, the ride on a carrier and the
// screen-edge and target tests, with the wide picture's margins where the
// edition has them.
#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/behaviours/screen_edge_tests.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/ram_access.h"

namespace {

// Every test starts from the base fixture's prepared memory. The checks go through record bytes
// and words, so a setter is judged only by what it leaves in memory.
struct behaviour_setter_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        start();
    }
    // A moving object in mode 9, state 5, with facing and direction.
    void put_moving(uint8_t facing, uint8_t angle)
    {
        // State 5 is nonzero on purpose: a setter that forgot to clear the state would leave 5 and
        // fail the stop check.
        put_mover(9, 5, angle);
        put_record_byte(mover, 0x2B, facing);
        // The four words get different nonzero values from their offsets, 0x78 giving 0x8888 and
        // 0x7E giving 0xEEEE, so a word left uncleared shows up.
        for (uint32_t word : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            put_record_word(mover, word, uint16_t(0x1111 * (word & 0x0F)));
    }
    // Stopped means the state byte at 0x73 and all four words from 0x78 to 0x7E are zero. Facing
    // and direction are not looked at here, so a caller that cares about them checks them itself.
    void expect_stopped_in(uint8_t mode)
    {
        EXPECT_EQ(record_byte(mover, 0x2A), mode);
        EXPECT_EQ(record_byte(mover, 0x73), 0);
        for (uint32_t word : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(mover, word), 0) << word;
    }
};

TEST_F(behaviour_setter_test, every_setter_writes_its_mode_and_stops_the_object)
{
    // In the rows whose mode depends on a side, facing and direction point opposite ways, so a
    // setter reading the wrong field picks the other mode. With facing 0 and angle 0xC0, "4 if
    // facing" must give 3. Any nonzero facing counts, hence 2 and 0xFF, while the angle turns at
    // bit 7, hence 0x7F against 0x80.
    struct {
        const char* name;
        void (*setter)(uint32_t);
        uint8_t facing, angle, mode;
    } cases[] = {
        {"1", set_mode_1_and_stop, 0, 0x40, 1},
        {"4", set_mode_4_and_stop, 0, 0x40, 4},
        {"7", set_mode_7_and_stop, 1, 0xC0, 7},
        {"38", set_mode_38_and_stop, 0, 0x40, 38},
        {"4 if facing", set_mode_4_if_facing_else_3, 0, 0xC0, 3},
        {"4 if facing", set_mode_4_if_facing_else_3, 2, 0x40, 4},
        {"3 if facing", set_mode_3_if_facing_else_4, 0, 0xC0, 4},
        {"3 if facing", set_mode_3_if_facing_else_4, 0xFF, 0x40, 3},
        {"2 or 3", set_behaviour_mode_2_or_3, 0, 0xC0, 3},
        {"2 or 3", set_behaviour_mode_2_or_3, 1, 0x40, 2},
        {"3 or 2", set_behaviour_mode_3_or_2, 0, 0xC0, 2},
        {"3 or 2", set_behaviour_mode_3_or_2, 1, 0x40, 3},
        {"3 or 2 by angle", set_behaviour_mode_3_or_2_by_angle, 1, 0x7F, 2},
        {"3 or 2 by angle", set_behaviour_mode_3_or_2_by_angle, 0, 0x80, 3},
        {"2 or 3 by angle", set_behaviour_mode_2_or_3_by_angle, 1, 0x40, 3},
        {"2 or 3 by angle", set_behaviour_mode_2_or_3_by_angle, 0, 0xC0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " facing " + std::to_string(c.facing) + " angle " + std::to_string(c.angle));
        put_moving(c.facing, c.angle);
        c.setter(mover);
        expect_stopped_in(c.mode);
        // Choosing a mode must not turn the object: both inputs of the choice survive it.
        EXPECT_EQ(record_byte(mover, 0x2B), c.facing);
        EXPECT_EQ(record_byte(mover, 0x26), c.angle);
    }
}

TEST_F(behaviour_setter_test, the_jump_mode_follows_the_marks_of_the_result_word)
{
    // Only bits 0x0200 and 0x0400 matter, and 0x0200 wins when both are set, so 0x0600 gives 8.
    // 0xF9FF has every bit except those two and still gives 5.
    struct { uint16_t result_word; uint8_t mode; } cases[] = {
        {0x0200, 8}, {0x0400, 9}, {0x0600, 8}, {0x0000, 5}, {0x0103, 5}, {0xF9FF, 5}, {0x0A03, 8}, {0x0C00, 9}};
    for (const auto& c : cases) {
        put_moving(0, 0x40);
        set_behaviour_jump_mode(mover, c.result_word);
        expect_stopped_in(c.mode);
    }
}

TEST_F(behaviour_setter_test, a_ride_links_the_carrier_and_takes_its_fractions)
{
    constexpr uint32_t carrier = 0x180480;
    put_solid_object(carrier, 10, 200, 90, 16, 8);
    // Positions are longs with the pixel in the high word and the fraction in the low word: here
    // pixel 240, fraction 0xABCD.
    put_record_long(carrier, 0x50, 0x00F0ABCD);
    put_record_long(carrier, 0x54, 0x00401234);
    put_moving(0, 0x40);
    put_record_long(mover, 0x50, 0x00C80001);
    put_record_long(mover, 0x54, 0x00640002);
    // Filled with ones first, so the link seen afterwards must have been written by the ride.
    put_record_long(mover_part_1, 0x40, 0xFFFFFFFF);
    ride_object_mode_11(mover, carrier);
    expect_stopped_in(11);
    EXPECT_EQ(record_long(mover_part_1, 0x40), carrier);
    EXPECT_EQ(record_long(mover, 0x40), 0u) << "the link lies in the second record";
    EXPECT_EQ(record_long(mover, 0x50), 0x00C8ABCDu) << "the pixels stay, the fractions are the carrier's";
    EXPECT_EQ(record_long(mover, 0x54), 0x00641234u);
    // The fractions are copied one way: the carrier's own position must not move.
    EXPECT_EQ(record_long(carrier, 0x50), 0x00F0ABCDu);
}

// The screen-edge and target tests on an object with a stay countdown left.
struct screen_edge_test : behaviour_setter_test {
    // The margins are globals that outlive a test, so they are zeroed before each one and again in
    // TearDown; otherwise a test's 55 would shift the bounds of the next.
    void SetUp() override
    {
        behaviour_setter_test::SetUp();
        set_margins(0, 0);
    }
    void TearDown() override
    {
        set_margins(0, 0);
        behaviour_setter_test::TearDown();
    }
    // The arcade edition has no margins to set, so there the call does nothing. Tests that need
    // nonzero margins are compiled only for the other edition.
    void set_margins(uint16_t left, uint16_t right)
    {
#if DUSTMOOR_ARCADE
        (void)left;
        (void)right;
#else
        wide_left_margin = left;
        wide_right_margin = right;
#endif
    }
    // At x, facing 0 or 1, state 5, stay countdown `stay`, the second record's state 0.
    void put_at(int16_t x, uint8_t facing, uint16_t stay = 100)
    {
        put_mover(1, 5);
        put_record_word(mover, 0x50, uint16_t(x));
        put_record_byte(mover, 0x2B, facing);
        put_record_word(mover_part_1, 0x74, stay);
    }
    uint8_t facing() { return record_byte(mover, 0x2B); }
    uint8_t state() { return record_byte(mover, 0x73); }
    // Same offset as the state, but in the second record: 1 here marks an object on its way out,
    // whatever its own state byte says.
    uint8_t leaving() { return record_byte(mover_part_1, 0x73); }
};

// What face_inward_at_screen_edge leaves: 1 or 0 (the state cleared), or
// 'k' (facing and state kept).
struct edge_row {
    // Signed, as the inward test compares it: -1 lies left of the picture, not far to the right.
    int16_t x;
    char facing;
};

// Each row runs from both facings. A 'k' row must keep either one, and a '0' or '1' row must reach
// its value even from the opposite side, so a facing that was already right cannot hide a missing
// write.
void expect_inward_rows(screen_edge_test& t, const std::vector<edge_row>& rows)
{
    for (const edge_row& row : rows) {
        for (uint8_t before : {0, 1}) {
            t.put_at(row.x, before);
            face_inward_at_screen_edge(mover);
            SCOPED_TRACE("x " + std::to_string(row.x) + " facing " + std::to_string(before));
            if (row.facing == 'k') {
                EXPECT_EQ(t.facing(), before);
                EXPECT_EQ(t.state(), 5);
            } else {
                EXPECT_EQ(t.facing(), row.facing - '0');
                EXPECT_EQ(t.state(), 0);
            }
            // The default stay of 100 has not run out, so turning at an edge must not start the
            // leaving.
            EXPECT_EQ(t.leaving(), 0);
        }
    }
}

// Each bound is tested on both sides. The object turns inward only in the bands 88 to 111 and 400
// to 447; beyond them it faces outward, and from 112 to 399 it is left alone.
TEST_F(screen_edge_test, the_inward_turn_by_the_arcade_bounds)
{
    expect_inward_rows(*this, {{-1, '1'}, {-32768, '1'}, {0, '1'}, {87, '1'}, {88, '0'}, {111, '0'}, {112, 'k'},
                               {399, 'k'}, {400, '1'}, {447, '1'}, {448, '0'}, {32767, '0'}});
}

#if !DUSTMOOR_ARCADE
// Margins of 55 move the left bounds down and the right ones up: 88 becomes 33, 112 becomes 57,
// 400 becomes 455 and 448 becomes 503.
TEST_F(screen_edge_test, the_inward_turn_by_the_wide_pictures_bounds)
{
    set_margins(55, 55);
    expect_inward_rows(*this, {{-1, '1'}, {32, '1'}, {33, '0'}, {56, '0'}, {57, 'k'}, {454, 'k'}, {455, '1'},
                               {502, '1'}, {503, '0'}, {32767, '0'}});
}
#endif

TEST_F(screen_edge_test, the_nearer_edge_by_the_screen_half_marks_the_object_leaving)
{
    struct { int16_t x; uint8_t facing; } arcade[] = {{255, 1}, {256, 0}, {448, 0}, {80, 1}, {-5, 1}, {447, 0}, {0, 1}};
    for (const auto& c : arcade) {
        // Starting from the opposite facing makes each row prove a write.
        put_at(c.x, 1 - c.facing);
        face_toward_nearer_edge(mover);
        EXPECT_EQ(facing(), c.facing) << c.x;
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(leaving(), 1);
    }
#if !DUSTMOOR_ARCADE
    // The dividing line stays between 255 and 256 with equal margins on both sides.
    set_margins(55, 55);
    struct { int16_t x; uint8_t facing; } wide[] = {{32, 1}, {33, 1}, {255, 1}, {256, 0}, {502, 0}, {503, 0}};
    for (const auto& c : wide) {
        put_at(c.x, 1 - c.facing);
        face_toward_nearer_edge(mover);
        EXPECT_EQ(facing(), c.facing) << c.x;
    }
#endif
}

TEST_F(screen_edge_test, a_run_out_stay_leaves_by_the_nearer_edge_and_a_leaving_object_only_restarts)
{
    constexpr uint32_t target = 0x181C80;
    put_mover(0);
    put_record_word(target, 0x50, 300);

    // The stay has run out: both tests start the leaving.
    put_at(200, 0, 0);
    // With stay left, x 200 would keep its facing; at 0 the nearer-edge choice takes over and
    // turns it left, since 200 is below 256.
    face_inward_at_screen_edge(mover);
    EXPECT_EQ(leaving(), 1);
    EXPECT_EQ(facing(), 1);
    put_at(300, 1, 0);
    face_toward_target(mover, target);
    EXPECT_EQ(leaving(), 1);
    EXPECT_EQ(facing(), 0);

    // Already leaving: the target test keeps the facing and clears the state.
    put_at(300, 1, 100);
    // Set after put_at, which leaves this byte 0. Own x and target x are both 300, which would
    // normally face right, so the kept 1 shows that the target is not consulted.
    put_record_byte(mover_part_1, 0x73, 1);
    face_toward_target(mover, target);
    EXPECT_EQ(facing(), 1);
    EXPECT_EQ(state(), 0);

    // Toward the target, compared unsigned; the same x faces right.
    struct { int16_t own, target_x; uint8_t facing; } cases[] = {
        {200, 300, 0}, {300, 300, 0}, {301, 300, 1}, {-1, 300, 1}, {300, -1, 0}};
    // Unsigned comparison makes -1 count as 0xFFFF: an object there lies right of target 300 and
    // faces left, unlike in the signed edge tests.
    for (const auto& c : cases) {
        put_at(c.own, 1 - c.facing);
        put_record_word(target, 0x50, uint16_t(c.target_x));
        face_toward_target(mover, target);
        EXPECT_EQ(facing(), c.facing) << c.own << " " << c.target_x;
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(leaving(), 0);
    }
}

TEST_F(screen_edge_test, while_the_scroll_runs_back_every_test_faces_left)
{
    constexpr uint32_t target = 0x181C80;
    // The byte is read as signed, so 0x80 is negative and means the scroll runs back.
    write_work_byte(scroll_direction_104302, 0x80);
    put_at(200, 0);
    face_inward_at_screen_edge(mover);
    EXPECT_EQ(facing(), 1);
    EXPECT_EQ(state(), 0) << "cleared also on the picture";
    EXPECT_EQ(leaving(), 0);

    // Target 500 lies to the right and would give facing 0, so the 1 can only come from the
    // scroll.
    put_at(400, 0);
    put_record_word(target, 0x50, 500);
    face_toward_target(mover, target);
    EXPECT_EQ(facing(), 1);
    EXPECT_EQ(state(), 0);

    // x 400 is in the right half and would leave rightward; the scroll overrides the side, yet the
    // object is still marked leaving.
    put_at(400, 0);
    face_toward_nearer_edge(mover);
    EXPECT_EQ(facing(), 1);
    EXPECT_EQ(leaving(), 1);

    // 0x7F is the largest positive signed byte. At x 200 the ordinary bounds apply again and the
    // state is kept.
    write_work_byte(scroll_direction_104302, 0x7F);
    put_at(200, 0);
    face_inward_at_screen_edge(mover);
    EXPECT_EQ(state(), 5) << "a positive direction counts as forward";
}

} // namespace
