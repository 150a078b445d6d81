// The shared sequence bodies and the mounting.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/sequences/auto_states.h"
#include "dustmoor/sequences/mounting.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/sequence_bodies.h"
#include "dustmoor/tests/riders_sequences/sequence_test_support.h"

namespace {

// Each test begins with the rider in routine 5 (+0x31), state 30 (+0x35). The expected offsets
// further down put it at x 200, y 100. use_carrier stores the carrier's address at aux+0x5C, where
// the code under test looks it up, so a carrier test must call it before the routine runs.
struct body_test : sequence_test {
    static constexpr uint32_t carrier = 0x183E00;
    void SetUp() override { start(5, 30); }
    void use_carrier() { write_sprite_long(aux + 0x5C, carrier); }
};

TEST_F(body_test, control_returns_with_routine_3_state_0_and_the_kept_status_bits)
{
    // All ones in the status word make the mask visible: bits 3 to 6 and bit 8 survive, which is
    // 0x0178, and the rest are dropped.
    set_word(0x22, 0xFFFF);
    set_byte(0x0B, 0x10);
    set_byte(0x12, 4);
    return_player_to_control(main);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(word(0x22), 0x0178 | 0x0100);
    EXPECT_EQ(byte(0x12), 0);
    EXPECT_EQ(byte(0x25), 6);
    EXPECT_EQ(byte(0x26), 0xC0);
    // The same 0xC0 has to land in two places, +0x26 of the rider and aux+0x4C.
    EXPECT_EQ(read_sprite_byte(aux + 0x4C), 0xC0);
    EXPECT_EQ(read_sprite_word(aux + 0x30), 8);
    EXPECT_EQ(calls_named("reset_player_pose_with_height").size(), 1u);
}

TEST_F(body_test, the_end_of_a_sequence_clears_its_marks_without_bit_8)
{
    // Every field is seeded with bits that must go and bits that must stay. The contact word loses
    // its top two bits, +0x02 loses bit 1 (0x13 to 0x11), and only the top byte of the long at
    // aux+0x40 changes, to 0x80.
    set_word(0x36, 0xFFFF);
    set_byte(0x02, 0x13);
    set_word(0x22, 0xFFFF);
    write_sprite_long(aux + 0x40, 0xFFFFFFFF);
    write_sprite_byte(aux + 0x7A, 2);
    write_sprite_word(aux + 0x30, 3);
    write_work_byte(object_flag_104318, 1);
    end_player_auto_sequence(main);
    EXPECT_EQ(word(0x36), 0x3FFF);
    EXPECT_EQ(byte(0x02), 0x11);
    EXPECT_EQ(word(0x22), 0x0178);
    EXPECT_EQ(read_sprite_long(aux + 0x40), 0x80FFFFFFu);
    EXPECT_EQ(read_sprite_byte(aux + 0x7A), 0);
    // The 3 survives here, while return_player_to_control writes 8 to the same word.
    EXPECT_EQ(read_sprite_word(aux + 0x30), 3);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(calls_named("show_player_block").size(), 1u);
}

TEST_F(body_test, walking_toward_an_object_compares_unsigned_x)
{
    struct toward_case {
        uint16_t object_x, rider_x, speed;
        uint8_t flip;
    };
    // Equal x counts as right, and one unit less turns left. The last two pairs separate unsigned
    // from signed order: 0x0010 is below 0xFFF0 unsigned, so the rider goes left, though as signed
    // numbers 16 lies to the right of -16.
    for (const toward_case& c : {toward_case{200, 200, 0x0180, 0x00}, toward_case{199, 200, 0xFE80, 0x10},
                                 toward_case{0x0010, 0xFFF0, 0xFE80, 0x10}, toward_case{0xFFF0, 0x0010, 0x0180, 0}}) {
        // The restart is needed in each pass: the state must step from 30 to 31 again, and the
        // pose lists below hold exactly one call.
        start(5, 30);
        write_sprite_word(body_test::carrier + 0x50, c.object_x);
        set_word(0x50, c.rider_x);
        start_walk_toward_object(main, body_test::carrier);
        EXPECT_EQ(word(0x78), c.speed) << c.object_x << " " << c.rider_x;
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(byte(0x35), 31);
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{97});
        EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{36});
    }
}

TEST_F(body_test, a_walk_toward_the_object_at_0_reads_the_bus)
{
    // The record at 0 reads the program's first bytes: its x word is at 0x50.
    put_word(program, 0x50, 0x0010);
    // The x word goes into the program before this start, so the test relies on start leaving the
    // program bytes alone. With 0x0010 below the rider's 200 the walk goes left, at 0xFE80.
    start(5, 30);
    start_walk_toward_object(main, 0);
    EXPECT_EQ(word(0x78), 0xFE80);
    EXPECT_EQ(byte(0x35), 31);
}

TEST_F(body_test, finishing_a_walk_with_no_object_flag_returns_control)
{
    // A speed other than zero is set first so that the stop can be seen.
    set_word(0x78, 0x0200);
    finish_walk_to_target(main);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(calls_named("set_hit_timer_180").size(), 1u);
}

TEST_F(body_test, finishing_a_walk_under_the_object_flag_waits_and_turns_the_camera_in_stage_1)
{
    struct wait_case {
        uint8_t state;
        uint16_t distance;
        uint8_t countdown;
        bool camera;
    };
    // The camera case needs state 30 and a distance below 0x1480 together. At 0x147F the wait is
    // 48 and the camera starts; one unit further, or in state 44 at the same distance, the wait is
    // 1 and the camera is left alone.
    for (const wait_case& c : {wait_case{30, 0x147F, 48, true}, wait_case{30, 0x1480, 1, false},
                               wait_case{44, 0x147F, 1, false}}) {
        start(5, c.state);
        write_work_byte(object_flag_104318, 1);
        write_work_byte(stage_number, 1);
        write_work_word(odometer_b, c.distance);
        // Bit 1 is set beforehand, so the last check can tell the camera case, which clears it,
        // from the two that must not touch it.
        write_work_byte(scroll_mode_106119, 0x02);
        finish_walk_to_target(main);
        EXPECT_EQ(byte(0x31), 5);
        EXPECT_EQ(byte(0x35), 22);
        EXPECT_EQ(byte(0x34), c.countdown) << c.distance << " " << int(c.state);
        EXPECT_EQ(calls_named("set_camera_rate").size(), c.camera ? 1u : 0u);
        EXPECT_EQ(read_work_byte(scroll_mode_106119), c.camera ? 0x00 : 0x02);
        EXPECT_EQ(calls_named("cancel_player_action").size(), 1u);
    }
}

TEST_F(body_test, the_camera_rate_starts_once_while_the_flag_bit_is_set)
{
    call_log.action = [](const std::string& name, uint32_t flag, uint32_t) {
        if (name == "set_camera_rate")
            write_work_byte(flag, uint8_t(read_work_byte(flag) | 1));
    };
    set_camera_rate_3_once(scroll_mode_106119);
    set_camera_rate_3_once(scroll_mode_106119);
    EXPECT_EQ(calls_named("set_camera_rate"), (std::vector<logged_call>{{"set_camera_rate", scroll_mode_106119, 3}}));
    EXPECT_EQ(read_work_byte(scroll_direction_106009) & 0x04, 0x04);
    EXPECT_EQ(read_work_byte(pending_direction) & 0x04, 0x04);
    EXPECT_EQ(read_work_byte(scroll_state_106104), 1);
}

TEST_F(body_test, the_ground_probe_looks_ahead_by_facing)
{
    // 0xFFDF is -33 and comes back as the probe's y offset in the low half of the logged argument.
    // The x offset in the high half is 8 facing right and -8 (0xFFF8) facing left.
    write_sprite_word(aux + 0x2E, 0xFFDF);
    probe_ground_ahead(main);
    set_byte(0x0B, 0x10);
    EXPECT_FALSE(probe_ground_ahead(main).ground);
    EXPECT_EQ(arguments_of("probe_terrain_8"), (std::vector<uint32_t>{0x0008FFDF, 0xFFF8FFDF}));
}

TEST_F(body_test, a_jump_off_the_edge_ends_moving_right_whatever_the_facing)
{
    set_byte(0x0B, 0x10);
    // The rider starts out moving and facing left, so the final 0x0100 cannot be left over from
    // the start.
    set_word(0x78, 0xFF00);
    jump_off_ground_edge(main);
    // The whole call list is compared, so the order counts: the terrain move comes before the
    // jump, and nothing else is logged.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"move_player_on_terrain", "start_player_side_jump"}));
    EXPECT_EQ(word(0x78), 0x0100);
    EXPECT_EQ(byte(0x35), 49);
}

TEST_F(body_test, the_carrier_side_byte_follows_the_pose_flags)
{
    struct side_case {
        uint8_t side, flags, after;
    };
    // With both pose flags set, side 0 becomes 1 and side 1 becomes 0. With flag 1 alone both
    // cases end at 0, and side 2 stays 2 under flag 2.
    for (const side_case& c : {side_case{0, 3, 1}, side_case{0, 1, 0}, side_case{1, 1, 0}, side_case{2, 2, 2},
                               side_case{1, 3, 0}}) {
        start(5, 30);
        use_carrier();
        // The side is the low byte of this long, the byte other tests address as carrier+0x43. The
        // pattern 0x112233 above it shows that the neighbouring bytes are kept.
        write_sprite_long(carrier + 0x40, 0x11223300u | c.side);
        set_byte(0x27, c.flags);
        update_carrier_side_byte(main);
        EXPECT_EQ(read_sprite_long(carrier + 0x40), 0x11223300u | c.after)
            << int(c.side) << " " << int(c.flags);
    }
}

TEST_F(body_test, the_carrier_offset_wraps_in_16_bits)
{
    use_carrier();
    write_sprite_word(carrier + 0x50, 0x0010);
    write_sprite_word(carrier + 0x54, 90);
    set_word(0x50, 0xFFF0);
    // The upper half is a marker: only the low 16 bits may change. 0x0010 - 0xFFF0 wraps to
    // 0x0020, so the cell must read 0x55550020.
    register_file.cell[cell_x_offset] = 0x55550000;
    measure_offset_to_carrier(main);
    EXPECT_EQ(register_file.cell[cell_second_address], carrier);
    EXPECT_EQ(register_file.cell[cell_x_offset], 0x55550020u);
    EXPECT_EQ(register_file.cell[cell_y_offset] & 0xFFFF, uint16_t(90 - 100));
}

TEST_F(body_test, releasing_the_carrier_awards_by_its_side_byte)
{
    // Side 2 leads to the score, and sides 0 and 1 both lead to the upgrade. All three step the
    // state from 11 to 12 and start pose 39.
    struct release_case {
        uint8_t side;
        uint32_t sound;
    };
    // Kind 1 scores (sound 93); kind 2 is the repeat-fire upgrade (sound 24).
    for (const release_case& c : {release_case{2, 93}, release_case{0, 24}, release_case{1, 24}}) {
        start(5, 11);
        use_carrier();
        write_sprite_byte(carrier + 0x43, c.side);
        // All 32 bits are set first because the whole work cell must end up zero, not just its low
        // half.
        register_file.cell[cell_work] = 0xFFFFFFFF;
        release_carrier_and_drop(main);
        EXPECT_EQ(byte(0x35), 12);
        EXPECT_EQ(read_sprite_byte(carrier + 0x42), 1);
        EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{c.sound}) << int(c.side);
        EXPECT_EQ(register_file.cell[cell_work], 0u);
        EXPECT_EQ(byte(0x06), 4);
        EXPECT_EQ(word(0x7C), 0xFE00);
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{39});
    }
}

TEST_F(body_test, the_carrier_pose_41_marks_both_sides_with_repeat_fire)
{
    use_carrier();
    // Bit 0 of +0x27 is the repeat-fire flag that player_collect_item sets in pickup_test. With it
    // the side byte becomes 2, the value for which release_carrier_and_drop scores.
    set_byte(0x27, 1);
    start_carrier_pose_41(main);
    EXPECT_EQ(read_sprite_byte(carrier + 0x43), 2);
    EXPECT_EQ(calls_named("spawn_rider_effect_0678e2").size(), 1u);
    EXPECT_EQ(byte(0x35), 4);
}

TEST_F(body_test, the_rider_sits_at_signed_offsets_from_the_carrier_sprite)
{
    use_carrier();
    write_sprite_word(carrier + 0x0C, 150);
    write_sprite_word(carrier + 0x08, 80);
    // The offset bytes are signed: 0xF0 is -16, so x is 150 - 16 = 134, while y is 80 + 5 = 85.
    // The y is also the return value.
    write_sprite_byte(aux + 0x42, 0xF0);
    write_sprite_byte(aux + 0x43, 0x05);
    EXPECT_EQ(place_player_at_carrier_offset(main), 85);
    EXPECT_EQ(word(0x50), 134);
    EXPECT_EQ(word(0x54), 85);
}

TEST_F(body_test, the_split_gives_the_horse_its_pose_and_script_entry)
{
    struct split_case {
        uint16_t riding, horse;
        uint32_t script;
    };
    // The horse pose is no fixed distance from the riding pose: 209 and 290 both give 315, 303
    // gives 311, and 318 gives 326. The script entry goes with the horse pose, so both 315 cases
    // share one address.
    for (const split_case& c : {split_case{209, 315, 0x066354}, split_case{290, 315, 0x066354},
                                split_case{303, 311, 0x066344}, split_case{318, 326, 0x066340},
                                split_case{212, 318, 0x066340}}) {
        start(5, 30);
        write_sprite_word(aux + 0x6C, c.riding);
        set_byte(0x0A, 0x21);
        set_word(0x22, 0xFFFF);
        split_rider_from_horse(main);
        // Only the first rebuild call is compared. Its argument packs the pose above the low byte,
        // which carries the 0x21 set at +0x0A.
        EXPECT_EQ(calls_named("rebuild_player_pose").front(),
                  (logged_call{"rebuild_player_pose", main, uint32_t(c.horse) << 8 | 0x21}))
            << c.riding;
        EXPECT_EQ(long_at(0x48), c.script);
        EXPECT_EQ(byte(0x35), 16);
        EXPECT_EQ(byte(0x3B), 1);
        // From all ones, 0xB3F5 shows bits 1, 3, 10, 11 and 14 cleared. The horse's record at
        // main+0x100 must carry the same word.
        EXPECT_EQ(word(0x22), 0xB3F5);
        EXPECT_EQ(word(0x100 + 0x22), 0xB3F5);
        // The two bodies go on in neighbouring states, the rider in 16 and the horse in 17.
        // dispatch_test sets +0x3B to 1, as found here, before it expects the second record to
        // run.
        EXPECT_EQ(byte(0x100 + 0x35), 17);
        EXPECT_EQ(byte(0x100 + 0x3B), 3);
        EXPECT_EQ(byte(0x100 + 0x06), 0x20);
        EXPECT_EQ(word(0x180 + 0x6C), c.riding);
        EXPECT_EQ(word(0x100 + 0x7C), 0x0400);
        EXPECT_EQ(word(0x100 + 0x7E), 0xFFC0);
    }
}

TEST_F(body_test, a_walk_to_a_target_x_goes_left_only_from_a_positive_x)
{
    struct walk_case {
        uint16_t x, target, speed;
        uint8_t flip;
    };
    // The last two cases start from an x that is negative as a signed word. An unsigned compare
    // would send 0xFFF0 left to 0x0010. From 0x8000 to 0 the 16-bit difference is 0x8000, so its
    // sign alone would also say left; both must go right.
    for (const walk_case& c : {walk_case{200, 200, 0x0200, 0}, walk_case{200, 199, 0xFE00, 0x10},
                               walk_case{0xFFF0, 0x0010, 0x0200, 0}, walk_case{0x8000, 0x0000, 0x0200, 0}}) {
        start(5, 30);
        set_word(0x50, c.x);
        start_walk_to_target_x(main, c.target);
        EXPECT_EQ(word(0x78), c.speed) << c.x << " " << c.target;
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(read_sprite_word(aux + 0x2C), c.target);
        EXPECT_EQ(byte(0x35), 20);
    }
}

TEST_F(body_test, rider_kind_3_in_stage_4_walks_with_upper_script_119_under_a_kind_state)
{
    // Only aux+0x4D differs between the passes: index 0 gives the usual upper script 9 and index 1
    // gives 119.
    for (uint8_t index : {uint8_t(0), uint8_t(1)}) {
        start(5, 30);
        set_byte(0x20, 3);
        write_work_byte(stage_number, 4);
        write_sprite_byte(aux + 0x4D, index);
        start_walk_to_target_x(main, 100);
        EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{index ? 119u : 9u});
    }
}

TEST_F(body_test, the_walk_to_the_horse_keeps_the_state_and_steps_the_kind_state)
{
    write_work_byte(stage_number, 2);
    set_byte(0x20, 1);
    // 0xFF makes the step visible as a wrap to 0x00. The state at +0x35 stays 30, unlike in
    // start_walk_to_target_x, which sets it to 20.
    write_sprite_byte(aux + 0x4D, 0xFF);
    start_walk_to_horse(main);
    EXPECT_EQ(read_sprite_word(aux + 0x2C), sequence_horse_x_of(2, 1));
    EXPECT_EQ(byte(0x35), 30);
    EXPECT_EQ(read_sprite_byte(aux + 0x4D), 0x00);
    EXPECT_EQ(word(0x78), 0xFE00);
    EXPECT_TRUE(calls_named("select_auto_state").empty());
}

TEST_F(body_test, a_rider_at_the_horse_stops_at_once)
{
    write_work_byte(stage_number, 2);
    // The rider stands one unit beside the horse's x, so this pins that a near miss counts as
    // arrived and no walk starts.
    start(5, 30, int16_t(sequence_horse_x_of(2, 0) + 1));
    write_work_byte(stage_number, 2);
    // Bit 7 must be cleared on arrival and bit 0 must be kept, so 0x0081 becomes 0x0001.
    set_word(0x22, 0x0081);
    start_walk_to_horse(main);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(word(0x22), 0x0001);
    EXPECT_EQ(read_sprite_byte(aux + 0x4D), 1);
    EXPECT_EQ(calls_named("select_auto_state").size(), 1u);
}

TEST_F(body_test, stage_5_mirrors_the_horse_x_by_the_scene_object)
{
    struct mirror_case {
        uint16_t object_x, target;
    };
    // With the scene object at 200 the target is mirrored to 512 minus the horse's x; with the
    // object at 300 it is the plain x.
    for (const mirror_case& c : {mirror_case{200, uint16_t(512 - sequence_horse_x_of(5, 0))}, mirror_case{300, sequence_horse_x_of(5, 0)}}) {
        start(5, 30, 50);
        write_work_byte(stage_number, 5);
        write_work_long(script_pointer_10615c, special_object);
        write_sprite_word(special_object + 0x50, c.object_x);
        start_walk_to_horse(main);
        EXPECT_EQ(read_sprite_word(aux + 0x2C), c.target) << c.object_x;
    }
}

TEST_F(body_test, the_resumed_walk_runs_its_walk_state_at_once)
{
    // The target 120 lies left of the rider's 200, hence the speed 0xFE00. The last logged call
    // shows that the walk state runs within the same call, not a frame later.
    write_sprite_word(aux + 0x2C, 120);
    resume_walk_to_target(main);
    EXPECT_EQ(byte(0x35), 47);
    EXPECT_EQ(word(0x78), 0xFE00);
    EXPECT_EQ(call_names().back(), "player_state_05799a");
}

TEST_F(body_test, the_mount_state_steers_to_the_kinds_mount_point)
{
    set_byte(0x20, 2);
    player_state_05839c(main);
    const mount_point point = mount_point_of_kind[2];
    EXPECT_EQ(read_sprite_word(aux + 0x2C), point.y);
    EXPECT_EQ(arguments_of("angle_from_delta").front(), uint16_t(point.y - 100));
    EXPECT_EQ(calls_named("angle_from_delta").front().record, uint16_t(point.x - 200));
    EXPECT_EQ(arguments_of("set_velocity_from_angle"), std::vector<uint32_t>{0x370200});
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{38});
    EXPECT_EQ(calls_named("reapply_saved_pose_blink").size(), 1u);
    EXPECT_EQ(byte(0x35), 31);
}

TEST_F(body_test, rider_kind_1_mounts_along_a_fixed_line)
{
    // Kind 1 takes fixed speeds instead of an angle, so no velocity call may appear. The state
    // still steps from 30 to 31.
    set_byte(0x20, 1);
    player_state_05839c(main);
    EXPECT_EQ(word(0x78), 0xFF00);
    EXPECT_EQ(word(0x7C), 0x0020);
    EXPECT_EQ(byte(0x0B), 0x10);
    EXPECT_TRUE(calls_named("set_velocity_from_angle").empty());
    EXPECT_EQ(byte(0x35), 31);
}

TEST_F(body_test, the_mount_state_runs_through_either_table)
{
    // Both tables point to the same routine, and each run steps +0x35 by one: the automatic state
    // takes it from 30 to 31, then the kind state from 31 to 32.
    put_long(program, auto_state_table + 4 * 30, 0x05839C);
    put_long(program, kind_state_table + 4 * 3, 0x05839C);
    start(5, 30);
    run_player_auto_state(main);
    EXPECT_EQ(byte(0x35), 31);
    write_sprite_byte(aux + 0x4D, 3);
    run_player_kind_state(main);
    EXPECT_EQ(byte(0x35), 32);
}

TEST_F(body_test, steering_with_no_x_speed_faces_right)
{
    // The rider faces left with x speed zero, so a cleared flip shows that zero counts as moving
    // right.
    set_byte(0x0B, 0x10);
    pose_player_for_steering(main);
    EXPECT_EQ(byte(0x0B), 0x00);
    EXPECT_EQ(byte(0x35), 31);
}

} // namespace
