// The pick-up items: the members' set-ups, the pulse and its wrap, the
// lifetime and the warning with their zero counts, the hit wait (take-away
// by kind 11, back to state 1 for any other), the take-away's 48 frames and
// its countdown found at 0, the floor members' fall and landing, and the
// snap of 0x0235D8 onto a solid object with its register offsets.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t item = 0x181000;
constexpr uint32_t solid = 0x180400;
constexpr int8_t item_type = 0x10;
// This fills the table entries of states -1 and -2. Where a test writes state 255 itself, it calls
// the hit wait directly and not the type routine.
constexpr uint32_t elsewhere = 0x4E754E75;

using type_routine = void (*)(uint32_t, uint32_t);

struct member_row {
    const char* name;
    type_routine routine;
    uint32_t table, set_up;
    uint8_t kind, colour;
    uint32_t animation_set, part_list;
    bool on_floor;
};

// The rows for 023728 and 0235D8 share state table, set-up, kind and colour. They differ only in
// the routine, which for 0235D8 adds the snap.
const member_row members[] = {
    {"023580", object_type_023580, 0x02359C, 0x023754, 14, 84, 0x037416, 0x023834, false},
    {"0235AC", object_type_0235ac, 0x0235C8, 0x02376A, 15, 85, 0x037416, 0x023834, false},
    {"023620", object_type_023620, 0x02363C, 0x02377E, 12, 82, 0x037416, 0x023834, false},
    {"02364C", object_type_02364c, 0x023668, 0x023792, 13, 84, 0x037416, 0x023834, false},
    {"023728", object_type_023728, 0x023744, 0x0237A6, 11, 84, 0x037416, 0x023834, false},
    {"0235D8", object_type_0235d8, 0x023744, 0x0237A6, 11, 84, 0x037416, 0x023834, false},
    {"023678", object_type_023678, 0x023694, 0x0237BA, 14, 82, 0x037416, 0x02383C, true},
    {"0236A4", object_type_0236a4, 0x0236C0, 0x0237CE, 15, 83, 0x037416, 0x02383C, true},
    {"0236D0", object_type_0236d0, 0x0236EC, 0x0237EA, 14, 82, 0x03F67C, 0x02383C, true},
    {"0236FC", object_type_0236fc, 0x023718, 0x0237FE, 15, 83, 0x03F67C, 0x02383C, true},
};

// The tests pick members by position, here 4 and 6 and in the snap test 5, so a new row must not
// shift these.
const member_row& floating = members[4];
const member_row& floor_member = members[6];

const part_item item_part = {0x0000, 0x0080, 0xFFFF, 0x00, 0x00};

// A solid object of the probe's scan range: its surface code, box (centre
// and half sizes), position words and motion words +0x40/+0x42.
struct solid_object {
    uint8_t code;
    uint16_t box_x, box_y, half_width, half_height;
    uint16_t x, y, motion_x, motion_y;
};
void put_solid(const solid_object& s)
{
    put_record_byte(solid, 0x02, 0x80);
    put_record_byte(solid, 0x60, 0x20);
    // The surface code belongs in the high nibble: code 10 is stored as 0xA0 and code 11 as 0xB0.
    put_record_byte(solid, 0x6E, uint8_t(s.code << 4));
    put_record_word(solid, 0x3C, s.box_x);
    put_record_word(solid, 0x3E, s.box_y);
    put_record_word(solid, 0x64, s.half_width);
    put_record_word(solid, 0x66, s.half_height);
    put_record_word(solid, 0x50, s.x);
    put_record_word(solid, 0x54, s.y);
    put_record_word(solid, 0x40, s.motion_x);
    put_record_word(solid, 0x42, s.motion_y);
}

struct pickups_test : ::testing::Test {
    synthetic_program program = object_program_data();
    const member_row* member = &floating;

    void start(const member_row& row)
    {
        member = &row;
        // The data is built anew because a test may start several members in turn, each with its
        // own table and routines.
        program = object_program_data();
        // Floor members have their own routines for the lifetime and the warning, while the states
        // from 3 on and the take-away are common to all.
        uint32_t lifetime = row.on_floor ? 0x023844 : 0x023856;
        uint32_t warning = row.on_floor ? 0x02387C : 0x02388C;
        put_state_table(program, row.table,
                        {{0, row.set_up}, {1, lifetime}, {2, warning}, {3, 0x023876}, {4, 0x023874}, {-1, elsewhere},
                         {-2, elsewhere}, {-3, 0x023926}, {-4, 0x023942}});
        put_part_list(program, row.part_list, {item_part});
        // Entry k of the scale table holds 20 + k, so the scale at +0x0F tells which of the 16
        // entries was used.
        for (uint32_t k = 0; k < 16; ++k)
            put_bytes(program, 0x0238D2 + k, {uint8_t(20 + k)});
        start_type_frames(program);
        start_patch_stage();
        put_type_object(item, item_type);
    }
    // The type routine is called without the object loop. It takes the state as an offset into a
    // table of longs, with the state byte read as signed: 1 gives 4, and 253 is -3 and gives -12 =
    // 0xFFF4.
    void run() { member->routine(uint16_t(4 * int8_t(record_byte(item, 0x31))), item); }
    void set_up(const member_row& row)
    {
        start(row);
        run();
    }
};

TEST_F(pickups_test, each_member_takes_its_kind_colour_and_animation_set)
{
    for (const member_row& row : members) {
        SCOPED_TRACE(row.name);
        start(row);
        run();
        EXPECT_EQ(record_byte(item, 0x43), row.kind);
        EXPECT_EQ(record_byte(item, 0x6C), row.colour);
        EXPECT_EQ(record_long(item, 0x4C), row.animation_set);
        EXPECT_EQ(record_word(item, 0x60), 0x0080);
        EXPECT_EQ(record_byte(item, 0x06), 0x20) << "8, then the map's first-level group";
        EXPECT_EQ(record_byte(item, 0x03) & 0x30, 0x10);
        EXPECT_EQ(record_byte(item, 0x31), 1);
        ASSERT_FALSE(terrain_double.calls.empty());
        EXPECT_EQ(terrain_double.calls[0].dx, 0);
        EXPECT_EQ(terrain_double.calls[0].dy, -17);
    }
}

TEST_F(pickups_test, the_size_pulses_in_a_32_frame_cycle_and_the_counter_wraps_without_a_jump)
{
    set_up(floating);
    // The lifetime is made long enough that the 34 frames do not run into the warning.
    put_record_word(item, 0x32, 1000);
    std::vector<int> scales;
    for (uint32_t frame = 0; frame < 34; ++frame) {
        // The byte is cleared before each call so that bit 0 shows whether this very frame asked
        // for the new size.
        put_record_byte(item, 0x16, 0);
        run();
        scales.push_back(record_byte(item, 0x0F));
        EXPECT_EQ(record_byte(item, 0x16) & 1, frame % 2 == 0 ? 1 : 0) << frame;
    }
    std::vector<int> expected;
    for (uint32_t frame = 0; frame < 34; ++frame)
        expected.push_back(20 + int((frame / 2 + 1) & 15));
    EXPECT_EQ(scales, expected);
    EXPECT_EQ(record_byte(item, 0x2A), 17);

    // A byte counter goes from 255 to 0. As 256 is a multiple of 16, the table index goes from 15
    // to 0 just as in any other cycle.
    put_record_byte(item, 0x2A, 255);
    // With 1 left in the two-frame count, the very next call moves the counter.
    put_record_byte(item, 0x72, 1);
    run();
    EXPECT_EQ(record_byte(item, 0x2A), 0);
    EXPECT_EQ(record_byte(item, 0x0F), 20);
}

TEST_F(pickups_test, the_lifetime_blinks_for_60_frames_and_zero_counts_end_at_once)
{
    for (const member_row* row : {&floating, &floor_member}) {
        SCOPED_TRACE(row->name);
        set_up(*row);
        // A floor under the item keeps the floor member standing, so both members are compared on
        // the lifetime alone.
        terrain_double.contact = true;
        // A count of 3 ends in the third call: the first two leave the item in state 1.
        put_record_word(item, 0x32, 3);
        run();
        run();
        EXPECT_EQ(record_byte(item, 0x31), 1);
        run();
        EXPECT_EQ(record_byte(item, 0x31), 2);
        EXPECT_EQ(record_byte(item, 0x03) & 0x80, 0x80) << "the warning blink";
        EXPECT_EQ(record_word(item, 0x32), 60);
        for (uint32_t k = 0; k < 59; ++k)
            run();
        EXPECT_NE(record_byte(item, 0x02), 0);
        run();
        EXPECT_EQ(record_byte(item, 0x02), 0) << "freed after 60 frames";

        set_up(*row);
        terrain_double.contact = true;
        // A count of 0 must be taken as run out and not wrap round to 65535 further frames.
        put_record_word(item, 0x32, 0);
        run();
        EXPECT_EQ(record_byte(item, 0x31), 2) << "a lifetime of 0 ends at once";
        put_record_word(item, 0x32, 0);
        run();
        EXPECT_EQ(record_byte(item, 0x02), 0) << "a warning of 0 frees at once";
    }
}

TEST_F(pickups_test, a_kind_11_hit_takes_the_item_away_and_frees_it_48_frames_later)
{
    set_up(floating);
    put_record_word(item, 0x32, 1000);
    // The fields from here on are given values other than those the take-away leaves, so each
    // expectation below proves a write.
    put_record_byte(item, 0x03, 0x80);
    put_record_word(item, 0x7E, 0);
    put_record_byte(item, 0x60, 0x81);
    // Bit 7 is the side of the hit and is ignored here; the low nibble 11 is the kind that takes
    // the item away.
    put_record_byte(item, 0x6F, 0x8B);
    put_record_byte(item, 0x71, 4);
    put_record_byte(item, 0x2B, 1);
    put_record_long(item, 0x4C, 0x03F67C);
    wait_for_hit_02394c(item, 0);
    EXPECT_EQ(record_byte(item, 0x31), 253);
    EXPECT_EQ(record_byte(item, 0x71), 6) << "the next command is skipped";
    EXPECT_EQ(record_long(item, 0x4C), 0x037416u);
    EXPECT_EQ(record_byte(item, 0x13), 26);
    EXPECT_EQ(record_byte(item, 0x16), 0);
    EXPECT_EQ(record_byte(item, 0x2B), 0);
    EXPECT_EQ(record_byte(item, 0x03) & 0x80, 0);
    EXPECT_EQ(record_byte(item, 0x0F), 8);
    EXPECT_EQ(record_word(item, 0x7C), 128);
    // The 48 frames come in two parts: 32 with the size growing by one a frame, from 8 to 40, and
    // then 16 more in state 252.
    EXPECT_EQ(record_byte(item, 0x74), 32);
    EXPECT_EQ(record_byte(item, 0x60), 0);
    EXPECT_EQ(record_byte(item, 0x6C), 63);
    EXPECT_EQ(record_byte(item, 0x06), 64);

    for (uint32_t k = 0; k < 32; ++k)
        run();
    EXPECT_EQ(record_byte(item, 0x0F), 40) << "one scale step a frame";
    EXPECT_EQ(record_byte(item, 0x31), 252);
    EXPECT_EQ(record_byte(item, 0x74), 16);
    for (uint32_t k = 0; k < 15; ++k)
        run();
    EXPECT_NE(record_byte(item, 0x02), 0);
    run();
    EXPECT_EQ(record_byte(item, 0x02), 0) << "freed 48 frames after the hit";
}

TEST_F(pickups_test, the_hit_wait_returns_any_other_hit_or_a_kill_mark_to_state_1)
{
    struct wait_case {
        uint8_t state, contact, struck_by;
        bool reacts;
    };
    // 0x8C has kind 12, right next to 11, and the last row has no hit bit but the kill mark 255.
    // Both must go back to state 1 and move the command position from 4 to 5.
    const wait_case cases[] = {
        {1, 0x80, 0x0B, false}, // no hit this frame: the kind alone does nothing
        {1, 0x81, 0x83, true},  {1, 0x81, 0x8C, true}, {255, 0x80, 0x05, true},
    };
    for (const wait_case& c : cases) {
        set_up(floating);
        put_record_byte(item, 0x31, c.state);
        put_record_byte(item, 0x60, c.contact);
        put_record_byte(item, 0x6F, c.struck_by);
        put_record_byte(item, 0x71, 4);
        wait_for_hit_02394c(item, 0);
        EXPECT_EQ(record_byte(item, 0x31), c.reacts ? 1 : c.state) << int(c.struck_by);
        EXPECT_EQ(record_byte(item, 0x60), c.reacts ? 0 : c.contact);
        EXPECT_EQ(record_byte(item, 0x71), c.reacts ? 5 : 4);
    }
    set_up(floating);
    put_record_byte(item, 0x31, 255);
    // The hit bit is not set here, so it is state 255 alone that makes the wait look at the kind.
    put_record_byte(item, 0x6F, 0x0B);
    wait_for_hit_02394c(item, 0);
    EXPECT_EQ(record_byte(item, 0x31), 253) << "a kill mark by kind 11 is taken away too";
}

TEST_F(pickups_test, a_take_away_countdown_found_at_0_runs_256_frames)
{
    set_up(floating);
    put_record_byte(item, 0x31, 253);
    // The byte is counted down before it is compared. From 0 it goes to 255 first, so 0 is reached
    // again only in the 256th call.
    put_record_byte(item, 0x74, 0);
    for (uint32_t k = 0; k < 255; ++k)
        run();
    EXPECT_EQ(record_byte(item, 0x31), 253);
    run();
    EXPECT_EQ(record_byte(item, 0x31), 252);
}

TEST_F(pickups_test, a_floor_member_falls_without_floor_and_stops_dead_on_contact)
{
    set_up(floor_member);
    put_record_word(item, 0x32, 1000);
    // The set-up frame has probed already, and its calls must not count among those of the falling
    // frame.
    terrain_double.calls.clear();
    run();
    EXPECT_EQ(record_word(item, 0x7E), 0xFFC0);
    EXPECT_EQ(record_byte(item, 0x75), 1);
    for (const terrain_probe_call& call : terrain_double.calls) {
        EXPECT_EQ(call.dx, 0);
        EXPECT_EQ(call.dy, -17);
    }
    // 0xF000 is 16 pixels down a frame, beyond the limit of 0xF900, which is 7. The speed is set
    // to the limit and the pull at +0x7E cleared.
    put_record_word(item, 0x7C, 0xF000);
    run();
    EXPECT_EQ(record_word(item, 0x7C), 0xF900) << "the fall is capped";
    EXPECT_EQ(record_word(item, 0x7E), 0);
    put_record_word(item, 0x7E, 0xFFC0);
    terrain_double.contact = true;
    // The height is not 0, so a landing that moved the item onto the surface, as the barrier piece
    // does, would change its y of 100.
    terrain_double.height = 5;
    run();
    EXPECT_EQ(record_word(item, 0x7C), 0);
    EXPECT_EQ(record_word(item, 0x7E), 0);
    EXPECT_EQ(record_byte(item, 0x75), 0);
    EXPECT_EQ(record_word(item, 0x54), 100) << "no height correction";

    // State 3 clears speed and pull whatever they were, so both get odd values first.
    put_record_byte(item, 0x31, 3);
    put_record_word(item, 0x7C, 0x0123);
    put_record_word(item, 0x7E, 0x0045);
    run();
    EXPECT_EQ(record_word(item, 0x7C), 0);
    EXPECT_EQ(record_word(item, 0x7E), 0);
}

TEST_F(pickups_test, a_floor_member_rides_a_carrier_it_stands_on)
{
    set_up(floor_member);
    put_record_word(item, 0x32, 1000);
    // The probe 17 below the item's y of 100 lies at 83, inside the carrier's box, which reaches
    // from 72 to 88.
    put_solid({11, 100, 80, 20, 8, 0, 0, 2, 0xFFFF}); // a carrier
    run();
    // Positions are 16.16 longs, so a motion of 2/256 pixel adds 0x200 to 100 = 0x0064. The y
    // motion 0xFFFF is -1/256 and leads to 0x0063FF00.
    EXPECT_EQ(record_long(item, 0x50), 0x00640200u) << "the carrier's words in 1/256 pixel";
    EXPECT_EQ(record_long(item, 0x54), 0x0063FF00u);
    EXPECT_EQ(record_byte(item, 0x75), 0) << "standing";
}

TEST_F(pickups_test, through_the_object_loop_a_kill_by_kind_11_ends_in_the_take_away_and_the_item_is_freed)
{
    program = object_program_data();
    put_state_table(program, floating.table,
                    {{0, floating.set_up}, {1, 0x023856}, {2, 0x02388C}, {-1, elsewhere}, {-3, 0x023926},
                     {-4, 0x023942}});
    // One hit point makes the first hit a kill, so the loop itself has to set the kill mark that
    // the wait then finds.
    put_part_list(program, floating.part_list, {{0x0000, 0x00C0, 0x0001, 0x00, 0x00}});
    put_type_entry(program, item_type, 0x023728);
    // One wait command, then two stop words: the take-away skips one.
    constexpr uint32_t header = 0x0B8100, entry = 0x0B8140;
    put_object_program(program, 1, header, entry, {0x0000, 0x8000, 0x8000});
    put_step_entry(program, entry, 0x02394C);
    put_bytes(program, 0x015228 + uint8_t(item_type), {1}); // the kill's score
    start_type_frames(program);
    start_patch_stage();
    put_type_object(item, item_type, 1, 1);
    run_type_frames(1);
    ASSERT_EQ(record_byte(item, 0x31), 1);
    put_record_word(item, 0x32, 1000);
    // The hit bit is added to the byte, so the other contact bits from the part list stay as they
    // are.
    put_record_byte(item, 0x60, uint8_t(record_byte(item, 0x60) | 0x01));
    put_record_byte(item, 0x6F, 0x0B);
    run_type_frames(1);
    EXPECT_EQ(record_byte(item, 0x31), 253) << "the kill mark seen by the wait";
    EXPECT_EQ(record_byte(item, 0x71), 2);
    EXPECT_EQ(record_byte(item, 0x6C), 63);
    run_type_frames(47);
    EXPECT_NE(record_byte(item, 0x02), 0);
    // Here the object loop applies the upward speed of the take-away, which the direct calls in
    // the other tests leave out.
    EXPECT_GT(record_word(item, 0x54), 100) << "it rose";
    run_type_frames(1);
    EXPECT_EQ(record_byte(item, 0x02), 0);
}

struct snap_case {
    uint16_t motion_x, motion_y;
    uint16_t x, y;
};

TEST_F(pickups_test, object_type_0235d8_probes_at_its_register_offsets_and_snaps_onto_a_solid_object)
{
    start(members[5]);
    *cell(cell_work) = 0x12340005;
    run();
    // The set-up frame probes twice: the first call belongs to the common set-up, the second to
    // the snap.
    ASSERT_EQ(terrain_double.calls.size(), 2u);
    EXPECT_EQ(terrain_double.calls[1].dx, -1) << "what the draw bits left";
    EXPECT_EQ(terrain_double.calls[1].dy, -17);
    put_record_word(item, 0x32, 1000);
    run();
    ASSERT_EQ(terrain_double.calls.size(), 3u);
    // Only the low word of 0x12340005 counts as the offset, which is 5.
    EXPECT_EQ(terrain_double.calls[2].dx, 5) << "the work register";
    // run() passes four times the state, so in state 1 the offset is 4.
    EXPECT_EQ(terrain_double.calls[2].dy, 4) << "the state argument";

    // Without motion the item lands 24 right of and 16 below the solid object: 124 and 64. A
    // motion word counts as 256 whole pixels here, so 1 gives 124 + 256 = 380 and -1 gives 64 -
    // 256 = 0xFF40.
    for (const snap_case& c : {snap_case{0, 0, 124, 64}, snap_case{1, 0xFFFF, 380, 0xFF40}}) {
        start(members[5]);
        put_solid({10, 100, 83, 40, 40, 100, 80, c.motion_x, c.motion_y});
        run();
        EXPECT_EQ(record_word(item, 0x50), c.x);
        EXPECT_EQ(record_word(item, 0x54), c.y);
    }

    // quirk: the snap runs in the frame in which the warning freed the item.
    start(members[5]);
    run();
    put_record_byte(item, 0x31, 2);
    put_record_word(item, 0x32, 0);
    // The object is placed only after the set-up frame, so the snap seen below belongs to the
    // frame that frees the item.
    put_solid({10, 100, 100, 60, 60, 10, 20, 0, 0});
    *cell(cell_work) = 0;
    run();
    EXPECT_EQ(record_byte(item, 0x02), 0);
    // The position is still written although the record is free: 10 + 24 = 34 across and 20 - 16 =
    // 4 up.
    EXPECT_EQ(record_word(item, 0x50), 34);
    EXPECT_EQ(record_word(item, 0x54), 4);
}

} // namespace
