// The riders' part objects: the spawners and their records, the fixed
// records of kinds 6 and 8, the release routines, and the shared placing
// routines (pose offsets, the hit-box ring, the falling object's launch).
#include "dustmoor/sequences/rider_effects.h"
#include "dustmoor/tests/riders_body/body_test_support.h"

namespace {

// The rider stands at x 200, y 100, and the expected part positions below are offsets from that
// point. Tests call begin() for each row, which frees the records used by the row before.
struct effect_test : body_test {
    uint32_t main = 0;
    void begin()
    {
        start();
        main = put_rider_with_body(0, 3, 0, 0, 200, 100);
        // Some spawners give this byte to their part and others write 8. The value 0x20 differs
        // from 8, so the tests can tell the two apart.
        put_record_byte(main, 0x06, 0x20);
    }
    // Records 3 to 5 are the ones the spawners use for parts; k itself is not checked.
    uint32_t spare(uint32_t k) { return record_of(main, k); }
};

// The stream's sprite code in a part: 0x100 + its place in rider_part_streams.
uint16_t stream_code(uint32_t stream)
{
    // The place in the table decides the code: the third stream, index 2, gives 0x102.
    for (uint32_t i = 0; i < std::size(rider_part_streams); ++i)
        if (rider_part_streams[i] == stream)
            return uint16_t(0x100 + i);
    // Codes start at 0x100, so 0 cannot be mistaken for a stream in the table.
    return 0;
}

TEST_F(effect_test, free_standing_parts_take_the_first_free_spare_record_and_are_placed_toward_the_facing_side)
{
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They fill in
        // extra arguments or drop a return value.
        void (*spawn)(uint32_t);
        uint8_t kind;
        uint32_t stream;
        int16_t dx_right; // facing right
        // For kinds 2 and 3 the 5 passed to the spawner is added to a fixed -33, so the part's y
        // is 100 + 5 - 33 = 72.
        int16_t dy;
        uint8_t sprite_byte;
    } rows[] = {
        {"kind 1", spawn_player_part_kind_1, 1, 0x0674DA, -8, 0, 0x20},
        {"kind 2", [](uint32_t m) { spawn_player_part_kind_2(m, 48, 5); }, 2, 0x0674FC, -4, 5 - 33, 0x20},
        {"kind 3", [](uint32_t m) { spawn_player_part_kind_3(m, 48, 5); }, 3, 0x067546, -12, 5 - 33, 0x20},
        {"kind 4", spawn_player_part_by_flag, 4, 0x067568, -20, 23, 8},
        {"sound 59", [](uint32_t m) { spawn_player_part_sound_59(m); }, 4, 0x067878, 0, 24, 8},
        {"0x067796", [](uint32_t m) { spawn_rider_effect_067796(m); }, 7, 0x067796, -8, 14, 8},
        {"0x0678ce", spawn_rider_effect_0678ce, 9, 0x0678CE, 0, -22, 0x20},
        {"0x0678d8", spawn_rider_effect_0678d8, 9, 0x0678D8, 0, -22, 0x20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        begin();
        // A nonzero byte 0x02 marks the record as taken. The search runs from record 5 downwards,
        // so the part must land in 4.
        put_record_byte(spare(5), 0x02, 0x91);
        row.spawn(main);
        const uint32_t p = spare(4);
        EXPECT_EQ(record_byte(p, 0x1A), row.kind);
        EXPECT_EQ(record_byte(p, 0x02), 0x91);
        EXPECT_EQ(record_byte(p, 0x21), 1);
        EXPECT_EQ(record_byte(p, 0x06), row.sprite_byte);
        EXPECT_EQ(record_word(p, 0x04), stream_code(row.stream));
        EXPECT_EQ(int16_t(record_word(p, 0x50)), 200 + row.dx_right);
        EXPECT_EQ(int16_t(record_word(p, 0x54)), 100 + row.dy);
        // Record 3 was free too. It must stay empty, since one call takes one record.
        EXPECT_EQ(record_byte(spare(3), 0x02), 0);
    }
}

TEST_F(effect_test, a_rider_facing_left_throws_its_parts_the_other_way)
{
    begin();
    // Bit 0x10 of byte 0x0B turns the rider to the left. The x offset changes sign, -20 becoming
    // +20, and the part gets a stream of its own for this side.
    put_record_byte(main, 0x0B, 0x10);
    spawn_player_part_by_flag(main);
    const uint32_t p = spare(5);
    EXPECT_EQ(record_word(p, 0x04), stream_code(0x067598));
    EXPECT_EQ(record_word(p, 0x50), 220);
    // Read as signed words, the three values are -1024, 512 and -64.
    EXPECT_EQ(record_word(p, 0x78), 0xFC00);
    EXPECT_EQ(record_word(p, 0x7C), 0x0200);
    EXPECT_EQ(record_word(p, 0x7E), 0xFFC0);
    EXPECT_EQ(record_word(p, 0x62), 100 - 33);
    // The first part still holds record 5, so this one goes to record 4. Its offset of -12 is
    // mirrored as well: 200 + 12 = 212.
    spawn_player_part_kind_3(main, 80, 0);
    EXPECT_EQ(record_word(spare(4), 0x50), 212);
    EXPECT_EQ(record_word(spare(4), 0x10), 80);
}

TEST_F(effect_test, with_every_spare_record_taken_the_spawners_change_nothing_and_report_it)
{
    begin();
    for (uint32_t k = 3; k <= 5; ++k)
        put_record_byte(spare(k), 0x02, 0x81);
    // This spawner returns nothing, so its failure shows only in the kind bytes checked below. The
    // other two return 1 when no record is free.
    spawn_player_part_kind_2(main, 64, 0);
    EXPECT_EQ(spawn_player_part_sound_59(main), 1);
    EXPECT_EQ(spawn_rider_effect_067796(main), 1);
    for (uint32_t k = 3; k <= 5; ++k)
        EXPECT_EQ(record_byte(spare(k), 0x1A), 0);
    // The sound belongs to the part: it may be queued only after a record has been found.
    EXPECT_TRUE(calls_named("queue_sound_code").empty());
    // Frees the last record in the search order, which proves that the search gets that far before
    // it gives up.
    put_record_byte(spare(3), 0x02, 0);
    EXPECT_EQ(spawn_player_part_sound_59(main), 0);
    EXPECT_EQ(record_byte(spare(3), 0x31), 1);
    EXPECT_EQ(calls_named("queue_sound_code"), (std::vector<logged_call>{{"queue_sound_code", 0, 59}}));
}

TEST_F(effect_test, kinds_6_and_8_clear_their_fixed_record_and_stay_at_the_rider)
{
    const struct {
        const char* name;
        void (*spawn)(uint32_t);
        // These kinds do not search. Kind 6 uses record 5 and kind 8 uses record 3, even when that
        // record is already in use.
        uint32_t k;
        uint8_t kind;
        bool zone;
        uint16_t back_x, back_y, zoom;
        // The limit is the record's number plus one: a body of 6 parts fills records 0 to 5 and so
        // needs record 5 itself.
        uint8_t body_parts_limit;
    } rows[] = {
        {"kind 6 outside", spawn_player_part_at_map, 5, 6, false, 40, 24, 64, 6},
        {"kind 6 in the zone", spawn_player_part_at_map, 5, 6, true, 0, 24, 64, 6},
        {"kind 8 outside", spawn_player_part_kind_8, 3, 8, false, 4, 11, 64, 4},
        {"kind 8 in the zone", spawn_player_part_kind_8, 3, 8, true, 0, 11, 80, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        begin();
        body_stand_ins.stage6 = {row.zone, 0x0456, 0, 0, 0};
        const uint32_t p = spare(row.k);
        // Leaves an older part of kind 2 with a speed in the record. The spawner has to wipe it,
        // or the new part would start with the old values.
        put_record_byte(p, 0x02, 0x91);
        put_record_byte(p, 0x1A, 2);
        put_record_word(p, 0x78, 0x1234);
        // One part below the limit is the largest body that still leaves the record free.
        put_record_byte(main, 0x21, uint8_t(row.body_parts_limit - 1));
        row.spawn(main);
        EXPECT_EQ(record_byte(p, 0x1A), row.kind);
        EXPECT_EQ(record_byte(p, 0x02), 0x81);
        EXPECT_EQ(record_byte(p, 0x06), 0x20);
        EXPECT_EQ(record_word(p, 0x78), 0) << "the record was cleared";
        // The part keeps its distance to the rider in words 0x40 and 0x42 and the rider's address
        // in long 0x44. Kind 6 outside the zone stands at 200 - 40 = 160 and 100 - 24 = 76.
        EXPECT_EQ(record_word(p, 0x40), row.back_x);
        EXPECT_EQ(record_word(p, 0x42), row.back_y);
        EXPECT_EQ(record_word(p, 0x50), 200 - row.back_x);
        EXPECT_EQ(record_word(p, 0x54), 100 - row.back_y);
        EXPECT_EQ(record_word(p, 0x14), row.zoom);
        EXPECT_EQ(record_long(p, 0x44), main);
        EXPECT_EQ(record_word(p, 0x04), stream_code(row.zone ? 0x0678A8 : 0x0676CC));
        // The log holds the height as an unsigned word, so -33 is compared as 0xFFDF and -25 as
        // 0xFFE7.
        const int16_t point_y = row.kind == 6 ? -33 : -25;
        EXPECT_EQ(calls_named("test_stage6_area"),
                  (std::vector<logged_call>{{"test_stage6_area", main, uint16_t(point_y)}}));
        // In the zone kind 6 also passes on the contact word found there, to the rider's word 0x36
        // and to the part's word 0x6A.
        if (row.kind == 6 && row.zone) {
            EXPECT_EQ(record_word(main, 0x36), 0x0456);
            EXPECT_EQ(record_word(p, 0x6A), 0x0456);
        }
        // A body that uses the record gets no part.
        for (uint32_t a = p; a < p + 0x80; ++a)
            write_sprite_byte(a, 0);
        // The record has just been zeroed by hand, so a kind of 0 after the call proves that the
        // spawner wrote none.
        put_record_byte(main, 0x21, row.body_parts_limit);
        row.spawn(main);
        EXPECT_EQ(record_byte(p, 0x1A), 0);
    }
}

TEST_F(effect_test, the_release_routines_end_only_their_own_kind)
{
    begin();
    put_record_byte(spare(5), 0x1A, 6);
    put_record_byte(spare(5), 0x02, 0x81);
    put_record_byte(spare(5), 0x03, 0x80);
    // Puts a part of kind 6 where kind 8 normally lives. The release of kind 8 must compare the
    // kind as well as go to its record, or it would end this part.
    put_record_byte(spare(3), 0x1A, 6);
    put_record_byte(spare(3), 0x02, 0x81);
    release_player_part_kind_8(main);
    EXPECT_EQ(record_byte(spare(3), 0x02), 0x81);
    release_player_part_kind_6(main);
    // Releasing clears the kind, the in-use byte 0x02 and the blink byte 0x03, so the next owner
    // of the record inherits none of them.
    EXPECT_EQ(record_byte(spare(5), 0x1A), 0);
    EXPECT_EQ(record_byte(spare(5), 0x02), 0);
    EXPECT_EQ(record_byte(spare(5), 0x03), 0);
}

TEST_F(effect_test, end_rider_effect_parts_ends_the_first_effect_of_kind_9_or_10)
{
    begin();
    // Two effects are active, one of each kind, to show the search order and that one call ends
    // one effect.
    put_record_byte(spare(4), 0x1A, 9);
    put_record_byte(spare(4), 0x02, 0x91);
    put_record_byte(spare(3), 0x1A, 10);
    put_record_byte(spare(3), 0x02, 0x91);
    end_rider_effect_parts(main);
    EXPECT_EQ(record_byte(spare(4), 0x1A), 0);
    EXPECT_EQ(record_byte(spare(4), 0x02), 0);
    EXPECT_EQ(record_byte(spare(3), 0x35), 0);
    end_rider_effect_parts(main);
    // Kind 10 is not freed here. Its state byte becomes 1 and the record stays in use, while kind
    // 9 above was removed at once.
    EXPECT_EQ(record_byte(spare(3), 0x35), 1) << "kind 10 is asked to end";
    EXPECT_EQ(record_byte(spare(3), 0x02), 0x91);
}

TEST_F(effect_test, pose_offsets_by_the_target_body_pose)
{
    const struct {
        uint16_t pose;
        // Poses 202 to 212 map to entries 0 to 10, so 212 gives 10 and 213 lies just outside. The
        // rows from 288 to 351 show that other poses share entries 0 and 5.
        int entry; // -1: nothing written
    } rows[] = {{202, 0}, {212, 10}, {288, 5}, {305, 5}, {351, 0}, {350, 0}, {400, -1}, {213, -1}};
    begin();
    const uint32_t target = block_1;
    for (const auto& row : rows) {
        SCOPED_TRACE("pose " + std::to_string(row.pose));
        // The marker is written for each row because a matching pose overwrites it. If it
        // survives, nothing was placed.
        put_record_word(target, 0x50, 0x0999);
        put_record_word(target + 0x80, 0x6C, row.pose);
        // The position comes from the rider, the pose from the target. The first two arguments
        // supply the upper halves of the two longs checked below.
        place_at_pose_offset(0xAAAA0000, 0xBBBB0000, main, target);
        if (row.entry < 0) {
            EXPECT_EQ(record_word(target, 0x50), 0x0999);
            continue;
        }
        // Entry n moves the target by n + 1 to the right and n + 1 up. Pose 212 gives x 211 and y
        // 89; pose 202 gives 201 and 99, stored as 0xAAAA00C9 and 0xBBBB0063.
        const uint16_t x = uint16_t(200 + row.entry + 1), y = uint16_t(100 - (row.entry + 1));
        EXPECT_EQ(record_word(target, 0x50), x);
        EXPECT_EQ(record_word(target, 0x54), y);
        EXPECT_EQ(record_long(target, 0x5C), 0xAAAA0000u | x);
        EXPECT_EQ(record_long(target + 0x80, 0x50), 0xBBBB0000u | y);
    }
}

TEST_F(effect_test, the_hit_box_ring_gives_the_next_of_four_entries)
{
    begin();
    for (uint8_t i = 0; i < 4; ++i) {
        const uint32_t offset = set_part_hit_box(main, i, 0x065EE0);
        // The index passed in is that of the current entry, and the result is the byte offset of
        // the next one: 0 gives 4, 2 gives 12, 3 gives 0. Entries are 4 bytes long.
        EXPECT_EQ(offset, 4u * ((i + 1u) & 3u));
        EXPECT_EQ(record_long(main, 0x48), 0x065EE0 + offset);
    }
    EXPECT_EQ(record_long(main, 0x48), 0x065EE0u) << "index 3 wraps to the first entry";
    EXPECT_EQ(record_word(main, 0x64), 6);
    EXPECT_EQ(record_word(main, 0x66), 21);
}

TEST_F(effect_test, a_falling_object_jumps_off_ground_or_switches_to_the_falling_mode)
{
    begin();
    const uint32_t object = 0x180400;
    // Both cases use the same object, so every field the launch may change is written again at the
    // top of the loop.
    for (bool contact : {true, false}) {
        SCOPED_TRACE(contact ? "ground" : "no ground");
        forget_body_stand_ins();
        body_stand_ins.probe = {};
        body_stand_ins.probe.contact = contact;
        body_stand_ins.probe.depth = 3;
        put_record_word(object, 0x54, 50);
        put_record_byte(object, 0x73, 0);
        put_record_byte(object, 0x26, 0xC0);
        put_record_word(object, 0x78, 0x111);
        put_record_word(object, 0x7E, 0x222);
        launch_falling_object(2, -4, object);
        // The log packs the probe point into one long, x in the upper word and y in the lower: 2
        // and -4 become 0x0002FFFC.
        EXPECT_EQ(calls_named("probe_object_terrain")[0].argument, 0x0002FFFCu);
        if (contact) {
            EXPECT_EQ(record_byte(object, 0x73), 1);
            // The object is moved by the probed depth, 50 + 3 = 53, before it jumps.
            EXPECT_EQ(record_word(object, 0x54), 53);
            EXPECT_EQ(record_byte(object, 0x13), 5);
            EXPECT_EQ(record_word(object, 0x7E), 0xFFC0);
            EXPECT_EQ(calls_named("set_velocity_from_angle"),
                      (std::vector<logged_call>{{"set_velocity_from_angle", object, 248u << 16 | 0x640}}));
        } else {
            // Without ground the object goes to mode 7 and both speed words are cleared, so the
            // 0x111 and 0x222 from before do not carry into the fall.
            EXPECT_EQ(record_byte(object, 0x2A), 7);
            EXPECT_EQ(record_byte(object, 0x73), 0);
            EXPECT_EQ(record_word(object, 0x78), 0);
            EXPECT_EQ(record_word(object, 0x7E), 0);
            EXPECT_TRUE(calls_named("set_velocity_from_angle").empty());
        }
    }
}

} // namespace
