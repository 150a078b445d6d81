// A rider gets onto its horse, frame by frame through the real player
// routines and both dispatchers, with no stand-in for a rider or sequence
// routine (only the map's answer is the test's: flat ground everywhere).
//
// Under control with a kind state (routine 0x050C6C) it walks to the horse:
// 0x0585E4 starts the walk, 0x0586BC walks on until it stands at the horse's
// x and select_auto_state gives it kind state 5. The scene then hands it to
// its automatic sequence (routine 5), as the scene checks do, where it steers
// to the mount point of its rider kind (0x05839C), waits for the mount height
// (0x0583E0) and the scene object's state 4 (0x058420), and is handed back to
// control through 0x05823A (routine 3, state 0, status (S AND 0x0178) OR
// 0x0100).
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_control.h"
#include "dustmoor/tests/riders_auto_states/states_058206_fixture.h"

namespace {

constexpr uint8_t stage = 1;
constexpr uint16_t horse_x = 240;

struct mount_walk_run_test : states_058206_test {
    mount_walk_run_test()
    {
        // Rider kind 0's horse in stage 1 at x 240.
        put_word(program, horse_x_words + 0x10 * stage, horse_x);
    }
};

} // namespace

TEST_F(mount_walk_run_test, a_rider_walks_to_its_horse_steers_to_the_mount_point_and_is_handed_back)
{
    start(3, 0, 200, 100);
    write_work_byte(stage_number, stage);
    put_special_object(100, 0);
    set_aux_byte(0x4D, kind_index_of(0x0585E4));
    set_word(0x22, 0x0100);

    // The walk to the horse under the kind states, 2 pixels a frame.
    player_routine_050c6c(main);
    EXPECT_EQ(kind_state(), kind_index_of(0x0586BC));
    EXPECT_EQ(aux_word(0x2C), horse_x);
    EXPECT_EQ(word(0x78), 0x0200);
    EXPECT_EQ(word(0x50), 202);
    int frames = 1;
    while (kind_state() == kind_index_of(0x0586BC) && frames < 100) {
        const uint16_t before = word(0x50);
        player_routine_050c6c(main);
        ++frames;
        if (kind_state() == kind_index_of(0x0586BC)) {
            ASSERT_EQ(word(0x50), before + 2) << "frame " << frames;
        }
    }
    ASSERT_EQ(kind_state(), 5) << "select_auto_state's state at the horse";
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(word(0x50), 238) << "within -2 .. +1 of the horse";
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(byte(0x0B), 0) << "x below 288: facing right";
    EXPECT_EQ(byte(0x31), 3) << "still in the player's routine";

    // The scene's hand-over to the automatic sequence.
    set_byte(0x31, 5);
    set_byte(0x35, state_steer);

    // The steer to kind 0's mount point, at 512 along the line to it.
    const mount_point to = mount_point_of_kind[0];
    player_routine_050dcc(main);
    EXPECT_EQ(byte(0x35), state_mount_height);
    EXPECT_EQ(aux_word(0x2C), to.y);
    EXPECT_EQ(byte(0x0B), 0x10) << "the mount point lies to the left";
    const int16_t x_speed = int16_t(word(0x78)), y_speed = int16_t(word(0x7C));
    EXPECT_LT(x_speed, 0);
    EXPECT_GT(y_speed, 0);
    EXPECT_NEAR(x_speed * x_speed + y_speed * y_speed, 512 * 512, 2 * 512 * 4);

    // 0x0583E0 sees the y of the frame's start: it waits below the mount y.
    uint16_t y_seen = word(0x54);
    for (frames = 0; byte(0x35) == state_mount_height && frames < 200; ++frames) {
        y_seen = word(0x54);
        player_routine_050dcc(main);
        if (byte(0x35) == state_mount_height) {
            ASSERT_LT(y_seen, to.y);
        }
    }
    ASSERT_EQ(byte(0x35), state_scene_object);
    EXPECT_GE(y_seen, to.y);
    EXPECT_GT(frames, 20) << "about 60 pixels at 2 a frame";
    EXPECT_NEAR(int(word(0x50)), int(to.x), 8) << "the line ends at the mount point";
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(long_at(0x44), mount_wait_script);

    // The rider waits on its horse until the scene object reaches state 4.
    const uint16_t mounted_x = word(0x50), mounted_y = word(0x54);
    for (int n = 0; n < 5; ++n)
        player_routine_050dcc(main);
    EXPECT_EQ(byte(0x35), state_scene_object);
    EXPECT_EQ(word(0x50), mounted_x);
    EXPECT_EQ(word(0x54), mounted_y);
    write_sprite_byte(special_object + 0x31, 4);
    player_routine_050dcc(main);
    EXPECT_EQ(byte(0x35), state_hand_back);

    // With no scene walk going on the rider is handed back to control.
    write_work_byte(scroll_mode_106119, 0);
    const uint16_t status_before = word(0x22);
    player_routine_050dcc(main);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(word(0x22), uint16_t((status_before & 0x0178) | 0x0100));
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(aux_word(0x30), 8);
}
