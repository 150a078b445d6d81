// Scenes of the states 0x056B72-0x057240 over many frames: the boarding of a
// carrier to the drop with its award, and the mount landing, the ride to rest,
// the split on the scene flag and the rider taking the main record back once
// its riderless horse has stopped. A frame is the automatic routine's: the
// dispatch on the main record and on its second body, each followed by the
// move by the speeds, with the record the state leaves in the object-address
// cell (the poses are stand-ins, so the part routines are left out).
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_control.h"
#include "dustmoor/tests/riders_auto_states/states_056b72_support.h"

namespace {

using namespace auto_056b72;

struct scenes_056b72 : states_056b72_test {
    void frame()
    {
        step_body(main);
        // The second body is looked for after the main record's step, so a
        // split runs the new body in the frame of the split.
        if (const uint32_t body = second_player_body(main))
            step_body(body);
    }
    void step_body(uint32_t body)
    {
        *cell(cell_object_address) = body;
        run_player_auto_state(body);
        move_player_by_speeds(*cell(cell_object_address));
    }
    // Frames until the main record's state is no longer `state` (at most
    // `limit`); gives the number run.
    int frames_in(uint8_t state, int limit)
    {
        int n = 0;
        while (this->state() == state && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    int16_t carrier_dx() { return int16_t(read_sprite_word(carrier + 0x50) - word(0x50)); }

    // From the start to the wait on the carrier's state: the heading at 512
    // along the angle, boarding in the first frame within 3 pixels, and the
    // wait while the carrier is not in state 5.
    void head_for_the_carrier_and_board(uint8_t pose_flags)
    {
        begin(head_for_carrier, 200, 100, 260, 160);
        set_byte(0x06, 0x20);
        set_byte(0x27, pose_flags);
        set_carrier_byte(0x31, 4);
        write_sprite_long(aux + 0x28, second);
        frame();
        const int16_t vx = int16_t(word(0x78)), vy = int16_t(word(0x7C));
        EXPECT_EQ(vx, vy) << "45 degrees up and right";
        EXPECT_NEAR(vx * vx + vy * vy, 512 * 512, 2 * 512 * 4);
        EXPECT_EQ(state(), board_carrier);
        EXPECT_EQ(carrier_byte(0x43), (pose_flags & 0x02) ? 1 : 0) << "the side marker by the pose flags";
        int frames = 0;
        while (state() == board_carrier && frames < 100) {
            const bool within = uint16_t(carrier_dx() + 3) < 7;
            frame();
            ++frames;
            EXPECT_EQ(state() == wait_for_carrier, within) << "frame " << frames << " dx " << carrier_dx();
        }
        ASSERT_EQ(state(), wait_for_carrier);
        EXPECT_GT(frames, 30);
        EXPECT_EQ(word(0x50), 260);
        EXPECT_EQ(word(0x54), 160);
        EXPECT_EQ(carrier_byte(0x42), 1);
        EXPECT_EQ(byte(0x06), 2);
        EXPECT_EQ(frames_in(wait_for_carrier, 20), 20) << "no time limit on the carrier";
        EXPECT_EQ(word(0x50), 260);
        EXPECT_EQ(word(0x54), 160);
        forget_calls();
        set_carrier_byte(0x31, 5);
    }

    // The drop: the rider falls at 512 until there is ground, then control.
    void drop_to_the_ground()
    {
        ASSERT_EQ(state(), back_to_control);
        EXPECT_EQ(word(0x7C), 0xFE00);
        EXPECT_EQ(frames_in(back_to_control, 3), 3);
        EXPECT_EQ(word(0x54), 160 - 2 * 4) << "two pixels a frame, from the frame of the drop";
        doubles_056b72.ground = true;
        frame();
        EXPECT_EQ(byte(0x31), 3);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(byte(0x06), 0x20) << "the sprite byte saved on the way to the carrier";
        EXPECT_EQ(word(0x54), 152);
    }
};

TEST_F(scenes_056b72, boarding_on_the_flagged_side_runs_pose_41_and_drops_with_repeat_fire)
{
    head_for_the_carrier_and_board(0x02);
    frame();
    EXPECT_EQ(state(), after_pose_41);
    EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{41});
    EXPECT_EQ(calls_named("spawn_rider_effect_0678ce").size(), 1u);
    EXPECT_EQ(carrier_byte(0x43), 1);

    set_byte(0x0A, 1);
    EXPECT_EQ(frames_in(after_pose_41, 5), 5) << "the body script is not at its held entry";
    set_byte(0x0A, 0);
    frame();
    ASSERT_EQ(state(), keep_body);
    forget_calls();
    EXPECT_EQ(frames_in(keep_body, 100), 44);
    EXPECT_EQ(calls_named("start_player_default_pose").size(), 43u);
    EXPECT_EQ(state(), script_45);
    frame();
    EXPECT_EQ(state(), part_at_pose_185);
    set_aux_word(0x6C, 185);
    set_byte(0x0A, 1);
    frame();
    EXPECT_EQ(state(), release);
    set_byte(0x0A, 0);
    forget_calls();
    frame();
    EXPECT_EQ(arguments_of("award_collected_item"), std::vector<uint32_t>{2});
    EXPECT_EQ(carrier_byte(0x42), 1);
    drop_to_the_ground();
}

TEST_F(scenes_056b72, boarding_on_the_free_side_drops_from_the_upper_pose_with_paired_shots)
{
    head_for_the_carrier_and_board(0x00);
    frame();
    EXPECT_EQ(state(), drop_from_upper);
    EXPECT_EQ(arguments_of("reapply_player_pose_default"), std::vector<uint32_t>{165});
    EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{40});
    EXPECT_EQ(calls_named("spawn_rider_effect_0678d8").size(), 1u);
    EXPECT_EQ(carrier_byte(0x43), 0);
    set_byte(0x17, 1);
    EXPECT_EQ(frames_in(drop_from_upper, 4), 4);
    set_byte(0x17, 0);
    forget_calls();
    frame();
    EXPECT_EQ(arguments_of("start_object_script"), std::vector<uint32_t>{0x0682CE});
    EXPECT_EQ(arguments_of("award_collected_item"), std::vector<uint32_t>{3});
    EXPECT_EQ(carrier_byte(0x42), 2);
    drop_to_the_ground();
}

TEST_F(scenes_056b72, the_rider_hands_the_horse_on_and_takes_the_main_record_back_when_it_stops)
{
    begin(land_on_mount, 200, 120);
    doubles_056b72.ground = true;
    set_aux_word(0x60, 100);
    set_aux_word(0x6C, 209);
    set_word(0x7C, 0xFE00);
    EXPECT_EQ(frames_in(land_on_mount, 20), 11) << "it lands in the frame that sees y 100";
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(aux_word(0x60), rest_x_of_kind(0));
    EXPECT_EQ(frames_in(ride_to_rest, 40), 24);
    EXPECT_EQ(word(0x50), 248);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(frames_in(hold_for_scene, 10), 10) << "held until the scene flag";

    write_work_byte(scene_flag_10611e, 0x80);
    frame();
    ASSERT_EQ(state(), stop_past_edge);
    ASSERT_EQ(byte(0x3B), 1);
    EXPECT_EQ(read_sprite_byte(second + 0x35), land_lying);
    EXPECT_EQ(read_sprite_word(second + 0x50), 248 + riding_offset_x(4) + 1) << "placed, then its first step";
    write_work_byte(scene_flag_10611e, 0);

    int frames = 0;
    bool rider_waited = false;
    while (byte(0x3B) == 1 && frames < 100) {
        if (read_sprite_byte(second + 0x35) == take_main_back && word(0x78) != 0)
            rider_waited = true;
        frame();
        ++frames;
    }
    EXPECT_TRUE(rider_waited) << "the rider stood and waited for the horse";
    EXPECT_EQ(state(), 45);
    EXPECT_EQ(byte(0x3B), 5);
    EXPECT_EQ(long_at(0x50), read_sprite_long(second + 0x50)) << "the main record took the rider's place";
    EXPECT_EQ(long_at(0x54), read_sprite_long(second + 0x54));
    EXPECT_EQ(aux_word(0x2E), 0xFFDF);
    EXPECT_EQ(register_file.cell[cell_object_address], main);
    const uint32_t x_then = long_at(0x50);
    frame();
    EXPECT_EQ(long_at(0x50), x_then) << "state 45 is nothing here and no second body runs";
}

TEST_F(scenes_056b72, the_horse_runs_past_the_right_edge_and_stops_there)
{
    begin(hold_for_scene, 248, 100);
    set_aux_word(0x6C, 205);
    write_work_byte(scene_flag_10611e, 0x80);
    frame();
    write_work_byte(scene_flag_10611e, 0);
    int frames = 0;
    while (word(0x78) != 0 && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(word(0x50), 476) << "at 6 pixels a frame from 254, stopped in the frame that saw 476";
    EXPECT_EQ(state(), stop_past_edge);
}

} // namespace
