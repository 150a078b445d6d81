// The picked rider's scene with two riders in play, frame by frame through the
// kind-state dispatch: the scene event, the pick, the countdown before the
// special object's script, the object's answer and the two timed poses. Every
// rider passes the same states; only the picked one gets the sounds, action 12,
// the upper scripts 107/117 and the object's script.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/tests/riders_auto_states/states_058206_fixture.h"

namespace {

struct picked_rider_scene_test : states_058206_test {
    // Player 1 in block 0 and player 2 in block 1, both under control with the
    // kind state of the scene's first step; bounty_winner forces player 2.
    uint32_t other = head(0), picked = head(1);
    void start_scene()
    {
        start(3, 0, 180, 100);
        put_rider_in_play(1, 3, 0, 220, 100);
        write_work_byte(bounty_winner, 0x02);
        put_special_object(200, 0);
        for (const uint32_t rider : {other, picked})
            set_aux_byte(0x4D, kind_index_of(0x05873C), rider);
        forget_calls();
    }
    // One frame: each rider's kind state in block order.
    void frame()
    {
        run_player_kind_state(other);
        run_player_kind_state(picked);
    }
    int frames_until(uint8_t index, uint32_t rider, int limit)
    {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (kind_state(rider) == index)
                return n;
        }
        return -1;
    }
    std::vector<uint32_t> pose_calls_of(uint32_t rider, const char* name)
    {
        std::vector<uint32_t> found;
        for (const logged_call& call : calls_named(name))
            if (call.record == rider)
                found.push_back(call.argument);
        return found;
    }
};

} // namespace

TEST_F(picked_rider_scene_test, only_the_picked_rider_acts_while_both_advance)
{
    start_scene();
    frame();
    EXPECT_EQ(kind_state(other), 5) << "no scene event yet";
    EXPECT_EQ(kind_state(picked), 5);

    write_work_byte(scene_event_105830, 1);
    frame(); // 0x05873C
    EXPECT_EQ(aux_byte(0x41, picked), 1);
    EXPECT_EQ(aux_byte(0x41, other), 0);
    EXPECT_EQ(read_sprite_byte(picked + 0x75), 12);
    EXPECT_EQ(read_sprite_byte(other + 0x75), 0);
    EXPECT_EQ(read_work_byte(scene_event_105830), 3) << "the picked rider alone adds 2";
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{132});
    EXPECT_EQ(kind_state(other), 6);
    EXPECT_EQ(kind_state(picked), 6);

    frame(); // 0x0588F4: the countdown before the object's script
    EXPECT_EQ(read_sprite_byte(picked + 0x34), 64);
    EXPECT_EQ(read_sprite_byte(other + 0x34), 0);

    frame(); // 0x05890A: the other rider passes at once
    EXPECT_EQ(kind_state(other), 8);
    EXPECT_EQ(kind_state(picked), 7);
    EXPECT_EQ(frames_until(8, picked, 100), 63) << "64 frames in all";
    EXPECT_EQ(read_sprite_long(special_object + 0x44), special_object_script);

    EXPECT_EQ(frames_until(9, picked, 10), -1) << "0x058936 waits for the object's state 4";
    write_sprite_byte(special_object + 0x31, 4);
    frame();
    EXPECT_EQ(kind_state(other), 9);
    EXPECT_EQ(kind_state(picked), 9);
    EXPECT_EQ(read_sprite_byte(other + 0x34), 66) << "every rider takes the countdown";
    EXPECT_EQ(read_sprite_byte(picked + 0x34), 66);

    EXPECT_EQ(frames_until(10, picked, 100), 66); // 0x058958
    EXPECT_EQ(kind_state(other), 10);
    EXPECT_EQ(read_sprite_byte(picked + 0x34), 72);

    EXPECT_EQ(arguments_of("queue_sound_code"), (std::vector<uint32_t>{132, 68, 70}));
    EXPECT_EQ(pose_calls_of(picked, "start_pose_with_flag_27"), (std::vector<uint32_t>{0x756B, 0x756B}));
    EXPECT_TRUE(pose_calls_of(other, "start_pose_with_flag_27").empty());
    EXPECT_TRUE(pose_calls_of(other, "start_player_default_pose").empty());
}

TEST_F(picked_rider_scene_test, the_last_step_signals_the_event_from_the_picked_rider_only)
{
    start_scene();
    for (const uint32_t rider : {other, picked})
        mark_picked_player(rider);
    write_work_byte(scene_event_105830, 1);
    for (const uint32_t rider : {other, picked}) {
        set_aux_byte(0x4D, kind_index_of(0x058A02), rider);
        write_sprite_byte(rider + 0x2C, 1);
    }
    write_sprite_byte(picked + 0x17, 1);
    frame();
    EXPECT_EQ(kind_state(other), 6);
    EXPECT_EQ(kind_state(picked), kind_index_of(0x058A02)) << "its upper pose is held";
    EXPECT_TRUE(calls_named("queue_sound_code").empty());

    write_sprite_byte(picked + 0x17, 0);
    frame();
    EXPECT_EQ(kind_state(picked), 6);
    EXPECT_EQ(read_sprite_byte(picked + 0x2C), 0);
    EXPECT_EQ(read_sprite_byte(picked + 0x75), 12);
    EXPECT_EQ(read_sprite_byte(other + 0x75), 0);
    EXPECT_EQ(read_work_byte(scene_event_105830), 3);
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{132});
}

TEST_F(picked_rider_scene_test, the_object_script_is_skipped_without_an_object)
{
    start_scene();
    mark_picked_player(picked);
    write_work_long(script_pointer_10615c, 0);
    set_aux_byte(0x4D, kind_index_of(0x05890A), picked);
    write_sprite_byte(picked + 0x34, 1);
    run_player_kind_state(picked);
    EXPECT_EQ(kind_state(picked), kind_index_of(0x05890A) + 1);
    EXPECT_EQ(read_sprite_long(special_object + 0x44), 0u);
}
