// Joining and stage entry: the block filled from the player record, the
// entries S1-S4, R1-R4, T and W with their routine, state, place, facing and
// poses, the rules that keep a player waiting, and the after-stage set-up.
#include <functional>

#include "dustmoor/riders/player_entry.h"
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/tests/riders_body/body_test_support.h"

namespace {

constexpr uint32_t scene_record = 0x180400;

struct entry_test : body_test {
    void begin()
    {
        // Poses that show which entry built them.
        for (uint16_t pose : {1, 3, 33, 69, 339})
            put_pose(program, pose, plain_parts(1, uint16_t(0x1000 + pose)));
        start();
        write_work_byte(stage_number, 2);
    }
    void join(uint8_t mask) { write_work_byte(players_starting, mask); }
};

TEST_F(entry_test, the_block_is_filled_from_the_player_record)
{
    begin();
    put_record_byte(block_1, 0x16, 2);
    put_record_byte(block_1, 0x40, 0x77);
    write_work_byte(player_stats_of(1) + 0x11, 0x02);
    write_work_byte(player_stats_of(1) + 0x14, 9);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(read_work_byte(players_starting), 0);
    EXPECT_EQ(record_byte(block_1, 0x16), 2) << "the shot count survives the clearing";
    EXPECT_EQ(record_byte(block_1, 0x40), 0);
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x7F), 1);
    EXPECT_EQ(record_byte(block_1, 0x20), 1);
    EXPECT_EQ(read_work_byte(player_stats_of(1) + 0x14), 4) << "bit 7 of +0x10 was clear";
    EXPECT_EQ(read_work_byte(player_stats_of(1) + 0x10), 0x81);
    EXPECT_EQ(record_byte(block_1, 0x1B), 4);
    EXPECT_EQ(record_byte(block_1, 0x27), 2);
    EXPECT_EQ(record_long(block_1, 0x1C), 0x182C80u);
    EXPECT_EQ(record_long(block_1, 0x28), 0x104069u);
    EXPECT_EQ(record_long(block_1 + 0x80, 0x20), 0x10406Du);
    EXPECT_EQ(record_long(block_1 + 0x80, 0x66), player_stats_of(1));
    EXPECT_EQ(record_long(block_1, 0x4C), body_pose_table);
    EXPECT_EQ(record_long(block_1 + 0x80, 0x24), body_script_table);
    EXPECT_EQ(record_word(block_1, 0x10), 64);
    EXPECT_EQ(record_byte(block_1, 0x38), 1);
    EXPECT_EQ(record_byte(block_1, 0x02) & 0x11, 0x11);
    EXPECT_EQ(record_byte(block_1, 0x3B), 5);
    EXPECT_EQ(record_word(block_1 + 0x80, 0x2E), 0xFFDF);
    EXPECT_EQ(record_byte(block_1, 0x39), 180);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(record_byte(record_of(block_1, k), 0x03) & 0x80, 0x80) << "record " << k << " blinks";
    EXPECT_EQ(calls_named("spawn_rider_effect_from_table"),
              (std::vector<logged_call>{{"spawn_rider_effect_from_table", block_1, 0}}));

    // With bit 7 of +0x10 set the shot limit is kept.
    clear_player_block(1);
    write_work_byte(player_stats_of(1) + 0x14, 9);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x1B), 9);
}

struct entry_case {
    const char* name;
    std::function<void()> scene;
    uint8_t routine, state;
    uint16_t x, y;
    uint8_t flip;
    uint16_t body, upper; // 0xFFFF: upper hidden
    uint16_t status;
};

TEST_F(entry_test, each_entry_sets_its_routine_state_place_facing_and_poses)
{
    // Player 1: kind 1, entry offset 16, entry height 8.
    const entry_case cases[] = {
        {"S1 stage 3 with the scene record at 4", [] {
             write_work_byte(sequence_flag_106157, 1);
             write_work_byte(stage_number, 3);
             write_work_long(script_pointer_106158, scene_record);
             put_record_byte(scene_record, 0x31, 4);
         }, 5, 27, mounted_x_of(1), mounted_y_of(1), 0, 69, 370, 0x8100},
        {"S2 stage 3", [] {
             write_work_byte(sequence_flag_106157, 1);
             write_work_byte(stage_number, 3);
         }, 5, 93, mounted_x_of(1), mounted_y_of(1), 0, 0, 0xFFFF, 0x8100},
        {"S3 stage 6", [] {
             write_work_byte(sequence_flag_106157, 1);
             write_work_byte(stage_number, 6);
         }, 5, 65, story_goal_x_of(1), uint16_t(horse_y_of(6, 1) - 20), 0, 33, 0xFFFF, 0x8100},
        {"S4 stage 2", [] { write_work_byte(sequence_flag_106157, 1); }, 5, 27, horse_x_of(2, 1), horse_y_of(2, 1),
         0, 1, 3, 0x8100},
        {"S4 late in the sequence", [] {
             write_work_byte(sequence_flag_106157, 1);
             write_work_byte(sequence_step, 6);
         }, 5, 35, horse_x_of(2, 1), horse_y_of(2, 1), 0, 1, 3, 0x8100},
        {"S4 stage 5 mirrored past 256", [] {
             write_work_byte(sequence_flag_106157, 1);
             write_work_byte(stage_number, 5);
             write_work_long(script_pointer_10615c, scene_record);
             put_record_word(scene_record, 0x50, 100);
         }, 5, 27, uint16_t(512 - horse_x_of(5, 1)), horse_y_of(5, 1), 0x10, 1, 3, 0x8100},
        {"R1 scene bit 0", [] { write_work_byte(scroll_flag_1060ad, 1); }, 5, 25, place_x_of(false, 1),
         place_y_of(false, 1), 0, 339, 0xFFFF, 0x8000},
        {"R2 scenery moving", [] { write_work_long(speed_a_x, 0x10000); }, 0, 0, 116 - 16, 8 + 88, 0, 0, 0,
         0x8008},
        {"R2 scenery standing", [] {}, 0, 1, 184 + 60 - 16, 8 + 88, 0, 0, 0, 0x8008},
        {"R3 scrolling back", [] { write_work_byte(scroll_direction_104302, 0x80); }, 5, 14, rest_x_of(1), 8 + 88,
         0, 0, 257, 0x8008},
        {"R4 scrolling back in the scene", [] {
             write_work_byte(scroll_direction_104302, 0x80);
             write_work_byte(scene_flag_10611e, 0x80);
         }, 5, 45, spawn_x_of(1), 56, 0, 1, 3, 0x8000},
        {"T stage 3", [] { write_work_byte(stage_number, 3); }, 5, 25, place_x_of(false, 1), place_y_of(false, 1), 0,
         339, 0xFFFF, 0x8000},
        {"W", [] {}, 2, 0, 16 + 152, 224, 0, 0, 0, 0},
        {"W facing left", [] { write_work_byte(scroll_direction_106009, 1); }, 2, 0, 352 - 16, 224, 0x10, 0, 0, 0},
        {"W on a set piece", [] {
             write_work_long(set_piece_pointer_105852, scene_record);
             put_record_word(scene_record, 0x50, 0x100);
             put_record_word(scene_record, 0x54, 0x10);
         }, 2, 0, uint16_t(0x100 + set_piece_offset_of(1)), 0x30, 0, 0, 0, 0},
        {"W on a set piece whose y + 32 is negative", [] {
             write_work_long(set_piece_pointer_105852, scene_record);
             put_record_word(scene_record, 0x54, 0x7FF0);
         }, 2, 0, uint16_t(set_piece_offset_of(1)), 224, 0, 0, 0, 0},
        {"W on a set piece whose y + 32 carries", [] {
             write_work_long(set_piece_pointer_105852, scene_record);
             put_record_word(scene_record, 0x54, 0xFFF0);
         }, 2, 0, uint16_t(set_piece_offset_of(1)), 224, 0, 0, 0, 0},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.name);
        program = rider_body_program();
        const bool riding = c.name[0] == 'R';
        put_stage_entry_word(program, 2, riding ? 0x0008 : 0);
        begin();
        c.scene();
        join(0x02);
        set_up_joining_player(block_1, 1);
        EXPECT_EQ(record_byte(block_1, 0x31), c.routine);
        EXPECT_EQ(record_byte(block_1, 0x35), c.state);
        EXPECT_EQ(record_word(block_1, 0x50), c.x);
        EXPECT_EQ(record_word(block_1, 0x54), c.y);
        EXPECT_EQ(record_byte(block_1, 0x0B), c.flip);
        EXPECT_EQ(record_word(block_1, 0x22), c.status);
        if (c.body != 0) {
            EXPECT_EQ(record_word(block_1 + 0x80, 0x6C), c.body);
        }
        if (c.upper == 0xFFFF) {
            EXPECT_EQ(record_byte(block_1, 0x17), 0xFF);
        } else if (c.upper != 0) {
            EXPECT_EQ(record_word(block_1, 0x62), c.upper);
        }
    }
}

TEST_F(entry_test, walk_ins_and_story_entries_set_their_own_fields)
{
    begin();
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x6C), 1);
    EXPECT_EQ(record_byte(block_1, 0x06), 0x10);
    EXPECT_EQ(record_byte(block_1, 0x13), 1);
    EXPECT_EQ(record_byte(block_1, 0x32), 40);
    EXPECT_EQ(record_byte(block_1, 0x24), 1);
    EXPECT_EQ(record_word(block_1 + 0x80, 0x56), 120);
    EXPECT_EQ(record_byte(block_1, 0x26), 0x40);

    clear_player_block(1);
    write_work_byte(scroll_direction_106009, 1);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x25), 6);
    EXPECT_EQ(record_byte(block_1, 0x26), 0xC0);
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x4C), 0xC0);
    EXPECT_EQ(record_byte(block_1, 0x12), 7);

    clear_player_block(1);
    write_work_byte(sequence_flag_106157, 1);
    write_work_byte(stage_number, 3);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x06), 0x20);
    EXPECT_EQ(calls_named("start_object_script"),
              (std::vector<logged_call>{{"start_object_script", block_1, 0x058418}}));
}

TEST_F(entry_test, two_joins_in_one_frame_are_set_up_in_player_order_but_a_bit_4_scene_makes_the_second_wait)
{
    begin();
    join(0x03);
    set_up_joining_player(block_0, 0);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(read_work_byte(players_starting), 0);
    EXPECT_NE(record_byte(block_0, 0x02), 0);
    EXPECT_NE(record_byte(block_1, 0x02), 0);

    clear_player_block(0);
    clear_player_block(1);
    write_work_byte(scroll_mode_106118, 0x10);
    write_work_long(script_pointer_10615c, scene_record);
    put_record_word(scene_record, 0x50, 0x100);
    put_record_word(scene_record, 0x54, 0x80);
    join(0x03);
    set_up_joining_player(block_0, 0);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(read_work_byte(players_starting), 0x02);
    EXPECT_EQ(record_byte(block_1, 0x02), 0);
    EXPECT_EQ(record_byte(block_0, 0x31), 5);
    EXPECT_EQ(record_byte(block_0, 0x35), 84);
    EXPECT_EQ(record_word(block_0, 0x50), 0x100 - 32);
    EXPECT_EQ(record_word(block_0, 0x54), 0x80 - 40);
    EXPECT_EQ(record_byte(block_0 + 0x80, 0x7A), 2);
}

TEST_F(entry_test, a_waiting_player_stays_waiting)
{
    const struct {
        const char* name;
        uint8_t stage, hold, flag_1060ad, direction, scene;
    } rows[] = {
        {"join hold", 2, 1, 0, 0, 0},
        {"stage 1 scrolling back in the scene", 1, 0, 0, 0x80, 0x80},
        {"stage 6 scrolling back in the scene", 6, 0, 0, 0x80, 0x80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        begin();
        write_work_byte(stage_number, row.stage);
        write_work_byte(join_hold_1061a2, row.hold);
        write_work_byte(scroll_flag_1060ad, row.flag_1060ad);
        write_work_byte(scroll_direction_104302, row.direction);
        write_work_byte(scene_flag_10611e, row.scene);
        join(0x01);
        set_up_joining_player(block_0, 0);
        EXPECT_EQ(record_byte(block_0, 0x02), 0);
        EXPECT_EQ(read_work_byte(players_starting), 0x01);
    }
    begin();
    set_up_joining_player(block_0, 0);
    EXPECT_EQ(record_byte(block_0, 0x02), 0) << "no join bit";
}

TEST_F(entry_test, a_late_rider_in_a_platform_scene_takes_over_the_first_scene_block)
{
    begin();
    write_work_byte(scroll_mode_106118, 0x20);
    write_work_word(map_scroll_x, 0x100);
    // Nobody in the scene yet: the rider waits at the scene's start.
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x31), 2);
    EXPECT_EQ(record_word(block_1, 0x50), uint16_t(16 * 119 - 0x100));
    EXPECT_EQ(record_word(block_1, 0x54), 88);
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x7A), 1);

    // Block 2 in state 69: the same state, at the scene's far end.
    clear_player_block(1);
    put_rider_with_body(2, 5, 69, 2);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x31), 5);
    EXPECT_EQ(record_byte(block_1, 0x35), 69);
    EXPECT_EQ(record_word(block_1, 0x50), uint16_t(16 - 0x100 + 2056));
    EXPECT_EQ(record_byte(block_1, 0x02) & 0x02, 0x02);

    // Block 2 in state 72 on its carrier.
    clear_player_block(1);
    put_record_byte(block_2, 0x35, 72);
    put_record_long(block_2 + 0x80, 0x5C, scene_record);
    put_record_word(scene_record, 0x0C, 0x140);
    put_record_word(scene_record, 0x08, 0x60);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_byte(block_1, 0x35), 73);
    EXPECT_EQ(record_word(block_1, 0x54), 0x60 + 33);
    EXPECT_EQ(record_word(block_1, 0x50), 0x140);
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x42), 0);
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x43), 0x21);
    EXPECT_EQ(record_long(block_1 + 0x80, 0x5C), scene_record);

    // Block 2 in state 70: beside it by the kinds' difference.
    clear_player_block(1);
    put_record_byte(block_2, 0x35, 70);
    put_record_word(block_2, 0x50, 0x150);
    put_record_word(block_2, 0x54, 0x70);
    join(0x02);
    set_up_joining_player(block_1, 1);
    EXPECT_EQ(record_word(block_1, 0x50), 0x150 - 16);
    EXPECT_EQ(record_word(block_1, 0x54), 0x70);
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x42), uint8_t(0x150 - 16 - 0x140));
    EXPECT_EQ(record_byte(block_1 + 0x80, 0x43), uint8_t(0x70 - 0x60));
    EXPECT_EQ(record_byte(block_1, 0x35), 73);
}

TEST_F(entry_test, the_after_stage_set_up_places_the_rider_at_its_horse_and_shows_it)
{
    const struct {
        uint8_t stage;
        uint8_t kind_state;
        uint8_t flip;
    } rows[] = {{2, 5, 0}, {5, 13, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE("stage " + std::to_string(row.stage));
        begin();
        write_work_byte(stage_number, row.stage);
        write_work_long(script_pointer_10615c, scene_record);
        put_record_word(scene_record, 0x50, 0x100);
        join(0x02);
        set_up_joining_player_after_stage(block_1, 1);
        EXPECT_EQ(read_work_byte(players_starting), 0);
        EXPECT_EQ(read_work_byte(slot_record_of(1) + 0x10), 0x81);
        EXPECT_EQ(read_work_byte(slot_record_of(1) + 0x14), 4);
        EXPECT_EQ(record_byte(block_1, 0x31), 3);
        EXPECT_EQ(record_byte(block_1 + 0x80, 0x4D), row.kind_state);
        EXPECT_EQ(record_byte(block_1, 0x0B), row.flip);
        EXPECT_EQ(record_word(block_1, 0x22), 0x8100);
        EXPECT_EQ(record_byte(block_1, 0x06), 0x20);
        EXPECT_EQ(record_word(block_1, 0x54), horse_y_of(row.stage, 1));
        for (uint32_t k = 0; k < 6; ++k)
            EXPECT_EQ(record_byte(record_of(block_1, k), 0x03) & 0x80, 0) << "shown at once";
    }
}

TEST_F(entry_test, select_auto_state_faces_the_rider_left_from_x_288)
{
    begin();
    for (uint16_t x : {uint16_t(287), uint16_t(288)}) {
        put_record_word(block_0, 0x50, x);
        EXPECT_EQ(select_auto_state(block_0), x >= 288 ? 0x10 : 0);
        EXPECT_EQ(record_byte(block_0, 0x0B), x >= 288 ? 0x10 : 0);
        EXPECT_EQ(record_byte(block_0 + 0x80, 0x4D), 5);
    }
}

TEST_F(entry_test, the_automatic_state_45_gives_way_to_a_held_object_or_a_pushed_rider)
{
    const struct {
        const char* name;
        uint8_t held;
        uint16_t contact;
        uint8_t flags_03;
        const char* handed_to; // none: routine 5, state 45
    } rows[] = {
        {"plain", 0, 0, 0, nullptr},
        {"holding an object", 1, 0x0400, 0x20, "pose_player_for_map_contact"},
        {"pushed at a level", 0, 0x0400, 0x20, "set_player_state_28"},
        {"contact bit 10 alone", 0, 0x0400, 0x10, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        begin();
        const uint32_t main = put_rider_with_body(0, 2, 0);
        put_record_byte(main, 0x13, 1);
        put_record_byte(main, 0x6C, 1);
        put_record_byte(main, 0x2E, row.held);
        put_record_word(main, 0x36, row.contact);
        put_record_byte(main, 0x03, row.flags_03);
        start_player_auto_state_45(main);
        EXPECT_EQ(record_byte(main, 0x13), 0);
        EXPECT_EQ(record_word(main, 0x22), 0x8000);
        if (row.handed_to) {
            EXPECT_EQ(call_names(), std::vector<std::string>{row.handed_to});
            EXPECT_EQ(record_byte(main, 0x31), 2);
        } else {
            EXPECT_TRUE(call_log.calls.empty());
            EXPECT_EQ(record_byte(main, 0x31), 5);
            EXPECT_EQ(record_byte(main, 0x35), 45);
            EXPECT_EQ(record_byte(main, 0x6C), 0);
        }
    }
}

TEST_F(entry_test, the_placing_routines)
{
    begin();
    const uint32_t main = put_rider_with_body(0, 5, 45, 2, 260);
    // The stage's direction record.
    pose_player_for_stage_direction(main);
    EXPECT_EQ(record_byte(main, 0x26), direction_angle_of(2));
    EXPECT_EQ(record_byte(main + 0x80, 0x4C), direction_angle_of(2));
    EXPECT_EQ(record_byte(main, 0x25), direction_angle_of(2) >> 5);
    EXPECT_EQ(record_byte(main, 0x0B), 0x10);
    EXPECT_EQ(record_word(main + 0x80, 0x6C), 42);
    EXPECT_EQ(record_word(main, 0x62), 62);
    put_record_byte(main, 0x27, 2);
    pose_player_for_stage_direction(main);
    EXPECT_EQ(record_word(main, 0x62), 82);
    // The rest place of a mounted rider: toward it from the right.
    put_record_word(main, 0x22, 0xFFFF);
    put_record_word(main, 0x7C, 5);
    place_mounted_player_at_rest(main);
    EXPECT_EQ(record_word(main + 0x80, 0x60), rest_x_of(2));
    EXPECT_EQ(record_word(main, 0x78), 0xFE00);
    EXPECT_EQ(record_word(main, 0x7C), 0);
    EXPECT_EQ(record_byte(main, 0x35), 46);
    EXPECT_EQ(record_word(main, 0x22), 0xB3FD);
    // The stage's goal data and places.
    const stage_data data = load_player_stage_data(main);
    EXPECT_EQ(data.kind_offset, 8);
    EXPECT_EQ(data.x, horse_goal_of(2, 2));
    write_work_byte(stage_number, 6);
    const stage_place place = place_player_for_stage(main);
    EXPECT_EQ(place.x, place_x_of(true, 2));
    EXPECT_EQ(record_word(main, 0x54), place_y_of(true, 2));
    EXPECT_EQ(place.next, 0x0682FEu + 16 + 4);
    // The stage-5 mirror is 16-bit and looks at the scene record's x.
    write_work_byte(stage_number, 5);
    write_work_long(script_pointer_10615c, scene_record);
    put_record_word(scene_record, 0x50, 255);
    EXPECT_EQ(mirror_x_for_stage_5(600), uint16_t(512 - 600));
    put_record_word(scene_record, 0x50, 256);
    EXPECT_EQ(mirror_x_for_stage_5(600), 600);
}

} // namespace
