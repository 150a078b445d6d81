// The fixture of the behaviour walkers' and landings' tests: the motion
// fixture with one probe record for every behaviour entry, the walkers in
// their tables at modes that no handler writes, a mover standing at
// (200, 100) with its stay countdown running, the players far away, and the
// scripted terrain and random numbers.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace walk_tests {

// The probe record of every entry: ground point (2, -16), look-ahead (20, 8),
// the look-ahead x mirrored to -20 for a left-facing object.
constexpr int16_t gx = 2, gy = -16, ax = 20, ay = 8;
constexpr motion_probe_record walk_probe{gx, gy, ax, ay};
constexpr uint32_t carrier_slot = 0x180400;

// A walker and the table that holds it, at the mode the tests run it in.
struct walker {
    const char* name;
    uint32_t address;
    behaviour_entry_data entry;
    uint8_t mode;
};
constexpr uint8_t first_walk_mode = 25;
inline const std::vector<walker> walkers_01bdd8 = {
    {"start_behaviour_01bdfc", 0x01BDFC, behaviour_01bdd8, 25},
    {"walk_behaviour_01bf10", 0x01BF10, behaviour_01bdd8, 26},
    {"slope_walk_behaviour_01bfc8", 0x01BFC8, behaviour_01bdd8, 27},
    {"slope_walk_behaviour_01c084", 0x01C084, behaviour_01bdd8, 28}};
inline const std::vector<walker> walkers_01cb3c = {
    {"start_behaviour_01cbd8", 0x01CBD8, behaviour_01cb3c, 25},
    {"walk_behaviour_01cd82", 0x01CD82, behaviour_01cb3c, 26},
    {"walk_behaviour_01cff2", 0x01CFF2, behaviour_01cb3c, 27},
    {"slope_walk_behaviour_01d21c", 0x01D21C, behaviour_01cb3c, 28},
    {"slope_walk_behaviour_01d366", 0x01D366, behaviour_01cb3c, 29},
    {"walk_behaviour_01e0d8", 0x01E0D8, behaviour_01cb3c, 30}};
inline const std::vector<walker> walkers_01e9fa = {
    {"start_behaviour_01ea96", 0x01EA96, behaviour_01e9fa, 25},
    {"walk_behaviour_01ecee", 0x01ECEE, behaviour_01e9fa, 26},
    {"walk_step_up_behaviour_01ee92", 0x01EE92, behaviour_01e9fa, 27},
    {"slope_walk_behaviour_01f070", 0x01F070, behaviour_01e9fa, 28},
    {"slope_walk_behaviour_01f1b2", 0x01F1B2, behaviour_01e9fa, 29}};
inline const std::vector<walker> walkers_0205e0 = {
    {"start_behaviour_0205f4", 0x0205F4, behaviour_0205e0, 0},
    {"walk_behaviour_0206a4", 0x0206A4, behaviour_0205e0, 1},
    {"slope_walk_behaviour_020738", 0x020738, behaviour_0205e0, 2},
    {"slope_walk_behaviour_0207e0", 0x0207E0, behaviour_0205e0, 3},
    {"fall_behaviour_020888", 0x020888, behaviour_0205e0, 4}};

// The airborne and standing handlers, from mode 40 on in their tables.
inline const std::vector<walker> air_handlers = {
    {"jump_behaviour_01c140", 0x01C140, behaviour_01bdd8, 40},
    {"jump_behaviour_01c210", 0x01C210, behaviour_01bdd8, 41},
    {"fall_behaviour_01c258", 0x01C258, behaviour_01bdd8, 42},
    {"land_behaviour_01c28e", 0x01C28E, behaviour_01bdd8, 43},
    {"leap_behaviour_01c35a", 0x01C35A, behaviour_01bdd8, 44},
    {"jump_behaviour_01d4ae", 0x01D4AE, behaviour_01cb3c, 40},
    {"jump_behaviour_01d63a", 0x01D63A, behaviour_01cb3c, 41},
    {"jump_behaviour_01d6e8", 0x01D6E8, behaviour_01cb3c, 42},
    {"fall_behaviour_01d816", 0x01D816, behaviour_01cb3c, 43},
    {"leap_behaviour_01d894", 0x01D894, behaviour_01cb3c, 44},
    {"leap_behaviour_01dade", 0x01DADE, behaviour_01cb3c, 45},
    {"contact_behaviour_01db96", 0x01DB96, behaviour_01cb3c, 46},
    {"stand_behaviour_01dcca", 0x01DCCA, behaviour_01cb3c, 47},
    {"stand_behaviour_01dda0", 0x01DDA0, behaviour_01cb3c, 48},
    {"contact_behaviour_01de08", 0x01DE08, behaviour_01cb3c, 49},
    {"land_behaviour_01df1a", 0x01DF1A, behaviour_01cb3c, 50},
    {"land_behaviour_01e04e", 0x01E04E, behaviour_01cb3c, 51},
    {"leap_behaviour_01f2f2", 0x01F2F2, behaviour_01e9fa, 40},
    {"behaviour_01f4be", 0x01F4BE, behaviour_01e9fa, 41},
    {"behaviour_01f55e", 0x01F55E, behaviour_01e9fa, 42},
    {"behaviour_01f66e", 0x01F66E, behaviour_01e9fa, 43},
    {"behaviour_01f6de", 0x01F6DE, behaviour_01e9fa, 44},
    {"behaviour_01f930", 0x01F930, behaviour_01e9fa, 45},
    {"behaviour_01f9e8", 0x01F9E8, behaviour_01e9fa, 46},
    {"vertical_move_behaviour_01fb10", 0x01FB10, behaviour_01e9fa, 47},
    {"vertical_move_behaviour_01fb54", 0x01FB54, behaviour_01e9fa, 48},
    {"stand_pose_12_behaviour_01fbc0", 0x01FBC0, behaviour_01e9fa, 49},
    {"stand_pose_13_behaviour_01fc92", 0x01FC92, behaviour_01e9fa, 50},
    {"behaviour_01fcf6", 0x01FCF6, behaviour_01e9fa, 51},
    {"behaviour_01fdde", 0x01FDDE, behaviour_01e9fa, 52},
    {"behaviour_01ff74", 0x01FF74, behaviour_01e9fa, 53},
    {"behaviour_01ffce", 0x01FFCE, behaviour_01e9fa, 54},
    // The riding mode 11 of table 0x01E9FA steps over as well.
    {"behaviour_01fdde in mode 11", 0x01FDDE, behaviour_01e9fa, 11}};

inline const walker& walker_named(const std::string& name)
{
    for (const auto* list : {&walkers_01bdd8, &walkers_01cb3c, &walkers_01e9fa, &walkers_0205e0, &air_handlers})
        for (const walker& w : *list)
            if (name == w.name)
                return w;
    throw std::invalid_argument(name);
}

struct walk_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        for (const behaviour_entry_data& entry : behaviour_entries)
            put_behaviour_probe(program, entry.probe_record, walk_probe);
        for (const auto* list : {&walkers_01bdd8, &walkers_01cb3c, &walkers_01e9fa, &walkers_0205e0, &air_handlers})
            for (const walker& w : *list)
                put_handler_entry(program, w.entry.table, w.mode, w.address);
        put_long(program, 0x40, 0); // the carrier motion read from a carrier of 0
        start();
        set_margins(0, 0);
        // Past the first round's start, so that players can be touched.
        write_work_byte(stage_number, 1);
        for (uint32_t head : player_heads)
            for (uint32_t k = 0; k < 0x80; ++k)
                write_sprite_byte(head + k, 0);
    }
    void TearDown() override
    {
        set_margins(0, 0);
        motion_test::TearDown();
    }
    static void set_margins(uint16_t left, uint16_t right)
    {
#if DUSTMOOR_ARCADE
        (void)left;
        (void)right;
#else
        wide_left_margin = left;
        wide_right_margin = right;
#endif
    }
    // The mover in the walker's mode and a state, facing, with its stay
    // countdown running, the target countdown 9 and an x speed to keep.
    void put(const walker& w, uint8_t state = 1, uint8_t facing = 0, uint8_t angle = 0x40)
    {
        put_mover(w.mode, state, angle);
        put_record_byte(mover, 0x2B, facing);
        put_record_word(mover_part_1, 0x74, 100);
        put_record_byte(mover, 0x72, 9);
        put_record_word(mover, 0x76, 0x180);
        put_record_word(mover, 0x78, 0x123);
        for (uint32_t k = 0; k < 0x80; ++k)
            write_sprite_byte(carrier_slot + k, 0);
        forget_handler_calls();
        forget_motion_terrain();
    }
    // One frame through the walker's table entry.
    void frame(const walker& w) { run_behaviour_entry(w.entry, mover); }
    // Player p (0-3) live and touchable at (x, y); +0x23 = stance.
    void put_player(uint32_t p, int16_t x, int16_t y, uint8_t stance = 0)
    {
        put_record_byte(player_heads[p], 0x02, 1);
        put_record_byte(player_heads[p], 0x60, 0x80);
        put_record_byte(player_heads[p], 0x23, stance);
        put_position(player_heads[p], x, y);
    }
    // A solid object of `kind` whose top lies `depth` above the ground point.
    void put_floor_object(uint8_t kind, int16_t depth)
    {
        put_solid_object(carrier_slot, kind, uint16_t(200 + gx), uint16_t(100 + gy + depth - 4), 4, 4);
    }
    uint8_t mode() { return record_byte(mover, 0x2A); }
    uint8_t state() { return record_byte(mover, 0x73); }
    uint8_t facing() { return record_byte(mover, 0x2B); }
    int16_t y() { return int16_t(record_word(mover, 0x54)); }
    bool stopped()
    {
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            if (record_word(mover, offset) != 0)
                return false;
        return true;
    }
    void expect_velocity(uint8_t angle, int16_t speed)
    {
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x)) << "angle " << int(angle);
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y)) << "angle " << int(angle);
    }
};

// What a walking frame leaves, written as a table cell:
//   "n"  a mode n set (state 0, the object stopped);
//   "k"  the walk goes on (mode and state kept, the speed kept);
//   "T"  turned about (facing XOR 1) into mode 1;
//   "C"  re-aimed at the target (mode kept, state 0, the target countdown
//        reloaded, facing toward the target on the left).
inline void expect_outcome(walk_test& t, const std::string& cell, uint8_t mode_before, uint8_t facing_before)
{
    SCOPED_TRACE("expected " + cell);
    if (cell == "k") {
        EXPECT_EQ(t.mode(), mode_before);
        EXPECT_EQ(t.state(), 1);
        EXPECT_EQ(record_word(mover, 0x78), 0x123);
        EXPECT_EQ(t.facing(), facing_before);
    } else if (cell == "T") {
        EXPECT_EQ(t.mode(), 1);
        EXPECT_EQ(t.state(), 0);
        EXPECT_TRUE(t.stopped());
        EXPECT_EQ(t.facing(), facing_before ^ 1);
    } else if (cell == "C") {
        EXPECT_EQ(t.mode(), mode_before);
        EXPECT_EQ(t.state(), 0);
        EXPECT_EQ(record_byte(mover, 0x72), 0x30 + 16) << "reloaded from the drawn 0x30";
        EXPECT_EQ(t.facing(), 1);
    } else {
        EXPECT_EQ(t.mode(), std::stoi(cell));
        EXPECT_EQ(t.state(), 0);
        EXPECT_TRUE(t.stopped());
        EXPECT_EQ(t.facing(), facing_before);
    }
}

} // namespace walk_tests
