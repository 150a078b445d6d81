// The death handlers of the behaviour tables with their flight, bounce and
// landing steps and the blink-away, on the motion fixture's scripted terrain
// and random numbers; sounds, mode changes, script starts and score awards
// are read back.
#include "dustmoor/behaviours/blink_away_steps.h"
#include "dustmoor/behaviours/death_handlers.h"
#include "dustmoor/behaviours/death_steps.h"
#include "dustmoor/tests/behaviours/death_test_support.h"

namespace {

using namespace death_tests;

using handler = void (*)(uint32_t, motion_probe_record&);

// The same string picks the function and labels the failure trace, so a failing table row names
// its handler.
struct named_handler {
    const char* name;
    handler run;
};
// Fourteen handlers. A handler has to stand here before put_in can select it, and the spelling
// must match the case tables exactly.
const named_handler handlers[] = {
    {"01c500", death_behaviour_01c500}, {"01c574", death_behaviour_01c574}, {"01c716", death_behaviour_01c716},
    {"01c8c8", death_behaviour_01c8c8}, {"01c8f4", death_behaviour_01c8f4}, {"01c96a", death_behaviour_01c96a},
    {"01ca3c", death_behaviour_01ca3c}, {"01e1ce", death_behaviour_01e1ce}, {"01e582", death_behaviour_01e582},
    {"01e668", death_behaviour_01e668}, {"01e6b8", death_behaviour_01e6b8}, {"02003a", death_behaviour_02003a},
    {"0203aa", death_behaviour_0203aa}, {"0204e4", death_behaviour_0204e4}};

// Searches the table from the front by exact comparison. An unknown name ends in the throw, so a
// misspelt table row stops the test instead of calling through a null pointer.
handler handler_named(const std::string& name)
{
    for (const named_handler& h : handlers)
        if (name == h.name)
            return h.run;
    throw std::invalid_argument(name);
}

// Drives one handler frame by frame. h stays null until put_in has chosen a handler, so frame must
// not be called before it.
struct death_handler_test : death_test {
    handler h = nullptr;
    // Selects the handler and sets up a dying record in the given state. The hit byte carries the
    // kind in its low bits and the side of the shot in bit 7: 0x81 is kind 1 with the side bit
    // set, 0x03 is kind 3 without it.
    void put_in(const std::string& name, uint8_t state = 0, uint8_t hit = 0x81)
    {
        h = handler_named(name);
        put_dying(state, hit);
    }
    void frame()
    {
        // The handler takes its probe by reference and may write to it. A fresh copy for each call
        // keeps one frame's changes from reaching the next.
        motion_probe_record probe = death_probe;
        h(mover, probe);
    }
};

// ---- State 0: the hit reactions ----

// What state 0 leaves, as a table cell:
//   "K"   the knock-back: state 1, pose 19, sound 63, stopped, killed bit cleared;
//   "Sn"  mode n, state 0, sound 63;   "Mn" mode n, state 0, no sound;
//   "Pn"  state 1, pose n, no sound, stopped, killed bit cleared;
//   "G2"/"G1"  the fallers: state 2 on the floor, state 1 (gravity) without.
void expect_reaction(death_handler_test& t, const std::string& cell)
{
    SCOPED_TRACE("expected " + cell);
    // Fetched before the branches because each of them compares the sounds, including the cells
    // that expect none.
    std::vector<uint8_t> sounds = take_queued_sounds();
    char c = cell[0];
    // "K" has no number, and std::stoi would throw on the empty remainder, so it gets 0. "S34"
    // gives c 'S' and n 34.
    int n = cell.size() > 1 ? std::stoi(cell.substr(1)) : 0;
    if (c == 'S' || c == 'M') {
        EXPECT_EQ(t.mode(), n);
        EXPECT_EQ(t.state(), 0);
        // 0xEE is the filler the pose holds before the handler runs; finding it again shows that a
        // mode change starts no pose.
        EXPECT_EQ(t.pose(), 0xEE);
        EXPECT_EQ(sounds, c == 'S' ? std::vector<uint8_t>{63} : std::vector<uint8_t>{});
        return;
    }
    // The remaining cells are deaths that this handler plays itself, so the mode must not have
    // moved.
    EXPECT_EQ(t.mode(), dying_mode);
    if (c == 'G') {
        EXPECT_EQ(t.state(), n);
        // The y acceleration tells the two fallers apart: "G1" has begun to drop under gravity,
        // "G2" stands on a floor with none.
        EXPECT_EQ(record_word(mover, 0x7E), n == 1 ? gravity : 0);
        EXPECT_EQ(sounds, std::vector<uint8_t>{});
        EXPECT_EQ(record_byte(mover, 0x02) & 0x08, 0);
        return;
    }
    EXPECT_EQ(t.state(), 1);
    EXPECT_EQ(t.pose(), c == 'K' ? 19 : n);
    EXPECT_EQ(record_byte(mover, 0x16), 0);
    EXPECT_TRUE(t.stopped());
    EXPECT_EQ(record_byte(mover, 0x02) & 0x08, 0) << "killed bit";
    EXPECT_EQ(sounds, c == 'K' ? std::vector<uint8_t>{63} : std::vector<uint8_t>{});
}

// Runs each of the fourteen handlers through five hits, 70 first frames in all. Every column is
// set up again with put_in, so no reaction depends on the one before it.
TEST_F(death_handler_test, state_0_reacts_to_the_kind_of_hit)
{
    // Columns: kind 3, kind 4 on a floor (v not 0), kind 4 over nothing at a
    // map x whose low byte is 0 (v 0), kind 5, kind 1.
    struct reaction_case {
        const char* name;
        const char* cells[5];
        bool unhittable; // the can-be-hit bits cleared
        size_t scores;
    };
    const reaction_case cases[] = {
        {"01e1ce", {"S34", "S35", "K", "S36", "K"}, true, 0},
        {"02003a", {"M34", "K", "K", "K", "K"}, true, 0},
        {"0204e4", {"P23", "P23", "P23", "P23", "P23"}, false, 1},
        {"01e6b8", {"P23", "P23", "P23", "P23", "P23"}, false, 1},
        {"01c716", {"P20", "P20", "P20", "P20", "P20"}, false, 0},
        {"01ca3c", {"P20", "P20", "P20", "P20", "P20"}, false, 0},
        {"01c574", {"P6", "P6", "P6", "P6", "P6"}, false, 0},
        {"01c96a", {"P6", "P6", "P6", "P6", "P6"}, false, 0},
        {"01c500", {"P5", "P5", "P5", "P5", "P5"}, false, 0},
        {"01c8c8", {"P16", "P16", "P16", "P16", "P16"}, false, 0},
        {"01c8f4", {"P28", "P28", "P28", "P28", "P28"}, false, 0},
        {"0203aa", {"G2", "G2", "G1", "G2", "G2"}, false, 1},
        {"01e582", {"G2", "G2", "G1", "G2", "G2"}, false, 1},
        {"01e668", {"G2", "G2", "G1", "G2", "G2"}, false, 1},
    };
    // Kind 4 stands twice, for columns 1 and 2. The hit byte is the same in both, 0x84, and the
    // scripted ground alone makes the difference.
    const uint8_t kinds[5] = {3, 4, 4, 5, 1};
    for (const reaction_case& c : cases) {
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(std::string(c.name) + " column " + std::to_string(column));
            put_in(c.name, 0, uint8_t(0x80 | kinds[column]));
            // Column 2 has no contact and the value 0x100, whose low byte is 0. The other columns
            // stand on a floor 3 away, which is why the fallers show "G1" here and "G2" elsewhere.
            if (column == 2)
                script_ground(gx, gy, {false, 0, 0, int16_t(0x100)});
            else
                script_ground(gx, gy, ground(0, 3));
            // Some handlers draw a number when they stand on a floor. A scripted 0 lies below the
            // limit of 96, so the choice to pass marked floors is not taken.
            script_randoms({0});
            frame();
            expect_reaction(*this, c.cells[column]);
            EXPECT_EQ(record_byte(mover, 0x60), c.unhittable ? 0 : 0xC0);
            // The same count is expected in each column, so the awards must be counted afresh from
            // put_in and not summed over the row.
            EXPECT_EQ(scores(), c.scores);
        }
    }
}

TEST_F(death_handler_test, the_knock_back_faces_away_from_the_shot_and_the_pose_20_deaths_turn_their_parts)
{
    // Bit 7 of the hit byte decides the facing: hit 0x81 leaves +0x2B at 0, hit 0x01 leaves it at
    // 1. The two parts get the same bit joined with 0x40, so 0xC0 or 0x40.
    for (uint8_t from_left : {0, 0x80}) {
        put_in("01e1ce", 0, uint8_t(from_left | 1));
        frame();
        EXPECT_EQ(record_byte(mover, 0x2B), from_left ? 0 : 1);
        put_in("01c716", 0, uint8_t(from_left | 1));
        // Facing 1 is planted first, so the 0 read after the frame proves that the handler wrote
        // it, whichever side the shot came from.
        put_record_byte(mover, 0x2B, 1);
        frame();
        EXPECT_EQ(record_byte(mover, 0x2B), 0);
        EXPECT_EQ(record_byte(mover_part_1, 0x26), from_left | 0x40);
        EXPECT_EQ(record_byte(mover_part_2, 0x26), from_left | 0x40);
    }
    // The part that follows the record takes the direction, and the pose
    // says which one it is.
    for (uint8_t follower : {0, 1}) {
        // Byte +0x40 selects the following part: 0 means part 2, 1 means part 1. The pose moves by
        // 6 with it, from 6 to 12 for 01c574 and from 5 to 11 for 01c500.
        for (const char* name : {"01c574", "01c500"}) {
            SCOPED_TRACE(std::string(name) + " follower " + std::to_string(follower));
            put_in(name, 0, 0x81);
            put_record_byte(mover, 0x40, follower);
            frame();
            bool d = std::string(name) == "01c574";
            EXPECT_EQ(pose(), follower ? (d ? 12 : 11) : (d ? 6 : 5));
            // For 01c574 the direction byte goes to the record and its follower, 0x80 from the hit
            // joined with 0x40. The part that does not follow must keep its 0.
            if (d) {
                EXPECT_EQ(record_byte(mover, 0x26), 0xC0);
                EXPECT_EQ(record_byte(follower ? mover_part_1 : mover_part_2, 0x26), 0xC0);
                EXPECT_EQ(record_byte(follower ? mover_part_2 : mover_part_1, 0x26), 0);
            }
        }
    }
}

// On a floor, state 0 draws a number and compares its low byte with 96. From 96 up it stores a
// height byte in +0x74, and if the floor is marked 0x400 it also sets sub-state 4 in +0x75. Below
// 96 the sub-state becomes 0 and the height byte is left alone.
TEST_F(death_handler_test, a_random_number_of_96_lets_the_flight_pass_marked_floors_down_to_the_height_byte)
{
    struct pass_case {
        uint16_t random;
        uint16_t marks;
        int16_t y;
        uint8_t sub_state;
        uint8_t height; // 0xAA: left as it was
    };
    // 0x1F5F has the low byte 0x5F, which is 95, so it counts as below the limit. The heights
    // agree with (y - 24) >> 4 with the sign kept: 100 gives 4, 20 gives -1 or 0xFF, 1100 gives 67
    // or 0x43, -100 gives -8 or 0xF8. The row without marks still stores the height but keeps
    // sub-state 0.
    const pass_case cases[] = {{95, 0x400, 100, 0, 0xAA}, {0x1F5F, 0x400, 100, 0, 0xAA}, {96, 0x400, 100, 4, 4},
                               {96, 0, 100, 0, 4},        {255, 0x400, 20, 4, 0xFF},     {96, 0x400, 1100, 4, 0x43},
                               {96, 0x400, -100, 4, 0xF8}};
    for (const char* name : {"01e1ce", "0204e4"}) {
        for (const pass_case& c : cases) {
            SCOPED_TRACE(std::string(name) + " random " + std::to_string(c.random) + " y " + std::to_string(c.y));
            put_in(name, 0, 0x81);
            // A 9 is neither of the expected results, so a sub-state that the handler failed to
            // write would show.
            put_record_byte(mover, 0x75, 9);
            put_position(mover, 200, c.y);
            script_ground(gx, gy, ground(0, 0, c.marks));
            script_randoms({c.random});
            frame();
            EXPECT_EQ(record_byte(mover, 0x75), c.sub_state);
            EXPECT_EQ(record_byte(mover, 0x74), c.height);
        }
        // Without a floor no number is drawn.
        put_in(name, 0, 0x81);
        // 200 would pass the limit if it were drawn. The sub-state must still be cleared and the
        // index of the next number must stay at 0.
        put_record_byte(mover, 0x75, 9);
        script_randoms({200});
        frame();
        EXPECT_EQ(record_byte(mover, 0x75), 0);
        EXPECT_EQ(motion_terrain.next_random, 0u);
    }
}

TEST_F(death_handler_test, a_chosen_object_script_starts_by_its_selector_the_stage_and_the_scroll_pair)
{
    struct script_case {
        uint8_t choice;
        uint8_t stage;
        uint8_t status_2;
        uint32_t script;
        uint8_t timer;
    };
    // The five scripts lie 8 bytes apart from 0x01E99E to 0x01E9BE, and their timers rise from
    // 0x21 to 0x25 in the same order. Choice 2 in stage 2 with status bit 0x20 set, for example,
    // starts 0x01E9AE with timer 0x23.
    const script_case cases[] = {{2, 2, 0x20, 0x01E9AE, 0x23}, {3, 2, 0, 0x01E9B6, 0x24},
                                 {1, 2, 0x20, 0x01E9BE, 0x25}, {0xFF, 3, 0x20, 0x01E99E, 0x21},
                                 {4, 1, 0x00, 0x01E9A6, 0x22}};
    for (const script_case& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice) + " stage " + std::to_string(c.stage));
        // Kind 3 sends this handler to mode 34, so the test also shows that the script start and
        // the mode change happen in the same frame.
        put_in("01e1ce", 0, 0x83);
        write_work_byte(stage_number, c.stage);
        put_record_byte(mover, 0x03, c.status_2);
        put_record_byte(mover, 0x42, c.choice);
        frame();
        EXPECT_EQ(script(), c.script);
        // The script is started and stepped within the same frame, so timer 0x23 is already read
        // back as 0x22.
        EXPECT_EQ(record_byte(mover, 0x3A), c.timer - 1) << "one script step ran";
        // The selector is used up by the start. A 0 here means no script, as the case at the end
        // shows.
        EXPECT_EQ(record_byte(mover, 0x42), 0);
        EXPECT_EQ(mode(), 34);
    }
    // No selector, no script.
    put_in("01e1ce", 0, 0x83);
    frame();
    EXPECT_EQ(script(), 0u);
}

// ---- State 1: the launches ----

TEST_F(death_handler_test, the_launch_waits_for_the_hit_pose_and_goes_by_the_facing)
{
    struct launch_case {
        const char* name;
        uint8_t kind;
        uint8_t angle; // facing right; mirrored facing left
        int16_t speed;
        size_t scores;
    };
    // Kind 5 always takes the diagonal launch here, angle 224 at speed 1600, and kind 1 the flat
    // one, 240 at 768, with the two handlers in the last rows going diagonally for kind 1 as well.
    const launch_case cases[] = {{"01e1ce", 1, 240, 768, 0}, {"01e1ce", 5, 224, 1600, 0},
                                 {"02003a", 1, 240, 768, 0}, {"02003a", 5, 224, 1600, 1},
                                 {"0204e4", 1, 224, 1600, 1}, {"01e6b8", 1, 224, 1600, 0}};
    for (const launch_case& c : cases) {
        for (uint8_t f : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind) + " facing " + std::to_string(f));
            put_in(c.name, 1, c.kind);
            put_record_byte(mover, 0x2B, f);
            put_record_byte(mover, 0x75, 4);
            // The first frame runs with the hit pose still playing, so the record has to stay
            // stopped in state 1.
            frame();
            EXPECT_EQ(state(), 1);
            EXPECT_TRUE(stopped());
            // All three records are marked as ended, though the launch restarts just the record
            // and part 1. The bit that stays set on part 2 proves that the launch leaves it alone.
            end_animation();
            end_animation(mover_part_1);
            end_animation(mover_part_2);
            frame();
            EXPECT_EQ(state(), 2);
            // Angles are bytes with 256 to the turn, so the mirror image is 256 minus the angle:
            // 240 becomes 16 and 224 becomes 32.
            expect_launch(f ? uint8_t(256 - c.angle) : c.angle, c.speed);
            EXPECT_FALSE(animation_ended(mover));
            EXPECT_FALSE(animation_ended(mover_part_1));
            EXPECT_TRUE(animation_ended(mover_part_2));
            // The diagonal launch drops sub-state 4, and with it the passing of marked floors
            // chosen in state 0. The flat launch carries the 4 into the flight.
            EXPECT_EQ(record_byte(mover, 0x75), c.speed == 1600 ? 0 : 4) << "the diagonal launch clears +0x75";
            EXPECT_EQ(scores(), c.scores);
        }
    }
}

TEST_F(death_handler_test, handler_0204e4_awards_the_score_twice)
{
    put_in("0204e4", 0, 0x81);
    frame();
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(scores(), 2u) << "quirk: state 0 and the launch";
}

TEST_F(death_handler_test, the_pose_20_deaths_hop_once_the_first_part_has_ended_its_animation)
{
    for (const char* name : {"01c716", "01ca3c"}) {
        for (uint8_t own_angle : {0, 0x40}) {
            SCOPED_TRACE(std::string(name) + " angle " + std::to_string(own_angle));
            put_in(name, 1);
            // The direction byte picks the side of the hop: 0x40 launches at 240 and 0 at its
            // mirror image 16, both at speed 320.
            put_record_byte(mover, 0x26, own_angle);
            // Ending the record's own animation alone must not start the hop; this handler pair
            // waits for the parts.
            end_animation();
            frame();
            EXPECT_EQ(state(), 1) << "the record's own end does not count";
            end_animation(mover_part_1);
            end_animation(mover_part_2);
            frame();
            EXPECT_EQ(state(), 2);
            EXPECT_FALSE(animation_ended(mover_part_1));
            EXPECT_FALSE(animation_ended(mover_part_2));
            expect_launch(own_angle ? 240 : 16, 320);
        }
    }
}

TEST_F(death_handler_test, the_dropping_deaths_start_gravity_once_the_pose_ends)
{
    for (const char* name : {"01c574", "01c96a"}) {
        for (uint8_t follower : {0, 1}) {
            SCOPED_TRACE(std::string(name) + " follower " + std::to_string(follower));
            put_in(name, 1);
            put_record_byte(mover, 0x40, follower);
            frame();
            EXPECT_EQ(state(), 1);
            // With all three ended, the bits cleared by the drop show whom it restarts: the record
            // and the part named by +0x40. With follower 0 that is part 2, so part 1 remains
            // ended.
            for (uint32_t r : {mover, mover_part_1, mover_part_2})
                end_animation(r);
            frame();
            EXPECT_EQ(state(), 2);
            EXPECT_EQ(record_word(mover, 0x7E), gravity);
            EXPECT_FALSE(animation_ended(mover));
            EXPECT_EQ(animation_ended(mover_part_1), follower == 0);
            EXPECT_EQ(animation_ended(mover_part_2), follower != 0);
            bool layered = std::string(name) == "01c96a";
            // 01c96a moves the record and part 1 to sort byte 2 as the drop begins. For 01c574 the
            // bytes must still hold the values from the setup, 0x77 and 0.
            EXPECT_EQ(record_byte(mover, 0x06), layered ? 2 : 0x77);
            EXPECT_EQ(record_byte(mover_part_1, 0x06), layered ? 2 : 0);
        }
    }
}

TEST_F(death_handler_test, the_quick_deaths_vanish_in_the_frame_their_animation_ends)
{
    for (const char* name : {"01c8c8", "01c8f4"}) {
        SCOPED_TRACE(name);
        put_in(name, 0);
        // One frame goes to the reaction of state 0 and one to the wait. The record must survive
        // both, because the end of the animation is what frees it.
        frame();
        frame();
        EXPECT_FALSE(freed());
        end_animation();
        frame();
        EXPECT_TRUE(freed());
        EXPECT_EQ(record_byte(mover, 0x03), 0);
        EXPECT_EQ(record_byte(mover, 0x06), 0);
    }
    // 0x01C500 counts its blink from 63 once its pose has ended.
    put_in("01c500", 1);
    frame();
    EXPECT_EQ(state(), 1);
    end_animation();
    frame();
    EXPECT_EQ(state(), 2);
    // Word +0x74 is the blink countdown. It shares its two bytes with the height byte and
    // sub-state of the flights, so a value from one use does not survive the other.
    EXPECT_EQ(record_word(mover, 0x74), 63);
}

// ---- The fallers 0x0203AA, 0x01E582 and 0x01E668 ----

TEST_F(death_handler_test, a_faller_on_a_carrier_of_result_11_runs_state_0_again_and_scores_again)
{
    put_in("0203aa", 0);
    script_ground(gx, gy, ground(11, 2));
    frame();
    frame();
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(scores(), 2u) << "quirk";
    // Each of the two frames moves the record by the ground's distance of 2, so y goes from 100
    // over 102 to 104.
    EXPECT_EQ(y(), 104);
    script_ground(gx, gy, ground(12, 2));
    frame();
    EXPECT_EQ(state(), 2);
}

// Follows one faller through its whole life: the start over nothing, the fall, the landing, the
// pose and the blink. The states must come in the order 1, 2, 3, 4, each after its own condition.
TEST_F(death_handler_test, a_faller_lands_poses_and_blinks_on_the_ground)
{
    struct faller_case {
        const char* name;
        uint8_t pose;
        std::vector<uint8_t> sounds;
        bool layer_2; // the sort byte 2 on the three records
    };
    for (const faller_case& c : {faller_case{"0203aa", 21, {32}, false}, {"01e582", 21, {32}, false},
                                 {"01e668", 22, {}, true}}) {
        SCOPED_TRACE(c.name);
        put_in(c.name, 0);
        // No ground is scripted yet, so state 0 takes the airborne branch and leaves state 1 with
        // gravity on.
        frame();
        EXPECT_EQ(state(), 1);
        frame();
        EXPECT_EQ(state(), 1) << "not falling yet";
        // State 1 looks for a floor while the record falls, so the fall has to be set up by hand;
        // the frame before showed that it waits otherwise.
        fall();
        frame();
        EXPECT_EQ(state(), 1) << "no floor";
        script_ground(gx, gy, ground(0, 5));
        frame();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(y(), 105);
        EXPECT_TRUE(stopped());
        // Empties the queue of whatever the landing frame left, so the comparison below sees the
        // sounds of the pose step alone.
        take_queued_sounds();
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(take_queued_sounds(), c.sounds);
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            EXPECT_EQ(record_byte(r, 0x06) == 2, c.layer_2);
        frame();
        EXPECT_EQ(state(), 3);
        end_animation();
        frame();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(record_word(mover, 0x74), 63);
        // The countdown runs from 63 to 0 inclusive, which is 64 frames. These 63 frames use the
        // values 63 to 1, and the one after them uses 0 and frees the record.
        for (int k = 0; k < 63; ++k)
            frame();
        EXPECT_FALSE(freed());
        frame();
        EXPECT_TRUE(freed());
    }
}

// ---- The flights ----

struct flight_test : death_handler_test {
    // The knock-back in its flight, falling.
    void put_flying(const std::string& name = "01e1ce", uint8_t mode_number = dying_mode)
    {
        put_in(name, 2);
        put_record_byte(mover, 0x2A, mode_number);
        put_record_word(mover, 0x78, 0x155);
        fall();
    }
    void expect_hop()
    {
        // Angle 0 lies midway between the mirrored launch angles 16 and 240, so the hop has no
        // facing. The components are compared as 16-bit words, since a record stores negative
        // speeds that way.
        velocity_components v = velocity_from_angle(0, 576);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x));
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y));
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
    }
};

TEST_F(flight_test, the_flight_lands_on_floors_and_carriers_and_falls_past_the_rest)
{
    struct result_case {
        uint8_t code;
        bool lands;
    };
    for (const result_case& c : {result_case{0, true}, {1, true}, {2, true}, {4, true}, {7, true}, {11, true},
                                 {12, true}, {5, false}, {8, false}, {9, false}, {10, false}, {13, false},
                                 {255, false}}) {
        SCOPED_TRACE("result " + std::to_string(c.code));
        put_flying();
        // The flight looks 16 below the record, not at the ground point. Both points get a floor,
        // so a flight that probed the wrong one would land on result 8 or 255 as well.
        script_ground(gx, -16, ground(c.code, 3));
        script_ground(gx, gy, ground(0, 3)); // the ground point is never probed here
        frame();
        EXPECT_EQ(state(), c.lands ? 3 : 2);
        EXPECT_EQ(y(), c.lands ? 103 : 100);
        if (c.lands) {
            // Result 4 has its own landing pose, 20; the other landing results share pose 24.
            EXPECT_EQ(pose(), c.code == 4 ? 20 : 24);
            expect_hop();
        } else {
            EXPECT_EQ(pose(), 0xEE);
        }
    }
    // Rising, the flight does not probe.
    put_flying();
    // A y speed of 0 does not count as falling, so even a floor directly at the probed point must
    // not end the flight.
    put_record_word(mover, 0x7C, 0);
    script_ground(gx, -16, ground(0));
    frame();
    EXPECT_EQ(state(), 2);
}

TEST_F(flight_test, in_mode_32_the_flight_keeps_its_pose_except_on_result_4)
{
    // In the dying mode result 0 would give pose 24. In mode 32 the record still lands, but the
    // pose is changed for result 4 alone.
    for (uint8_t code : {0, 4}) {
        put_flying("01e1ce", 32);
        script_ground(gx, -16, ground(code));
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(pose(), code == 4 ? 20 : 0xEE);
    }
}

// A landing takes a second probe at -24, 8 below the first. When both points report steps, 3 over
// 3, 6 over 3 or 3 over 6, the record is not stopped. A lower point without contact, or with
// result 0, lets it land.
TEST_F(flight_test, a_step_over_a_step_8_lower_lets_every_flight_fall_on)
{
    struct step_case {
        uint8_t upper, lower;
        bool lower_contact;
        bool lands;
    };
    const step_case cases[] = {{3, 3, true, false}, {6, 3, true, false}, {3, 6, true, false},
                               {3, 0, true, true},  {3, 3, false, true}};
    for (const step_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + " over " + std::to_string(c.lower));
        put_flying();
        script_ground(gx, -16, ground(c.upper, 2));
        script_ground(gx, -24, c.lower_contact ? ground(c.lower) : no_ground());
        frame();
        EXPECT_EQ(state(), c.lands ? 3 : 2);
        if (c.lands) {
            EXPECT_EQ(y(), 102);
        } else {
            // Falling on also drops the x speed of 0x155, so the record goes straight down past
            // the step.
            EXPECT_EQ(record_word(mover, 0x78), 0) << "x speed stopped";
        }
    }
    // The landing step and the handlers with parts: result 3 over 3 falls on.
    struct other_case {
        const char* name;
        uint8_t state;
    };
    for (const other_case& c : {other_case{"01e1ce", 3}, {"01c574", 2}, {"01c574", 3}, {"01c716", 2},
                                {"01c716", 3}}) {
        SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(c.state));
        put_in(c.name, c.state);
        fall();
        script_ground(gx, -16, ground(3, 2));
        script_ground(gx, -24, ground(3));
        frame();
        EXPECT_EQ(state(), c.state);
        // Just the lower point changes between the two frames, so the landing that follows is due
        // to the second probe. The record lands by the upper floor's distance of 2, from 100 to
        // 102.
        script_ground(gx, -24, ground(0));
        frame();
        EXPECT_EQ(state(), c.state + 1);
        EXPECT_EQ(y(), 102);
    }
}

TEST_F(flight_test, with_sub_state_4_the_flight_passes_marked_floors_until_below_the_height_byte)
{
    struct pass_case {
        int16_t y;
        uint16_t marks;
        bool lands;
    };
    // The height byte 5 stands for 16-pixel rows, so its limit is y 80. At 80 and 95 the row is
    // still 5 and even an unmarked floor is passed. At 79 the row is 4 and an unmarked floor
    // catches the record, while a marked one is passed at any of the tried heights.
    for (const pass_case& c : {pass_case{80, 0, false}, {95, 0, false}, {79, 0, true}, {79, 0x400, false},
                               {40, 0x400, false}}) {
        SCOPED_TRACE("y " + std::to_string(c.y) + " marks " + std::to_string(c.marks));
        put_flying();
        put_record_byte(mover, 0x75, 4);
        put_record_byte(mover, 0x74, 5);
        put_position(mover, 200, c.y);
        script_ground(gx, -16, ground(0, 1, c.marks));
        frame();
        EXPECT_EQ(state(), c.lands ? 3 : 2);
    }
    // Without the sub-state the mark means nothing.
    put_flying();
    // Height byte 0 and a marked floor would matter with sub-state 4. Without it the flight lands
    // as on any other floor.
    put_record_byte(mover, 0x74, 0);
    script_ground(gx, -16, ground(0, 1, 0x400));
    frame();
    EXPECT_EQ(state(), 3);
}

TEST_F(flight_test, in_stage_4_nothing_falls_below_height_16)
{
    write_work_byte(stage_number, 4);
    put_flying();
    put_position(mover, 200, 15);
    // No ground is scripted, so the stop comes from the height alone: y 15 is below 16 and is
    // raised to 16.
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(y(), 16);
    EXPECT_EQ(pose(), 0xEE) << "no pose on the stage floor";
    expect_hop();

    put_flying();
    put_position(mover, 200, 16);
    frame();
    EXPECT_EQ(state(), 2) << "16 is not below";

    // The landing step of state 3 keeps the same limit, but it stops the record and starts the
    // blink instead of hopping again.
    put_in("01e1ce", 3);
    fall();
    put_position(mover, 200, 15);
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(y(), 16);
    EXPECT_EQ(record_word(mover, 0x74), 63);
    EXPECT_TRUE(stopped());
}

TEST_F(flight_test, the_landing_step_settles_and_counts_the_blink_from_63)
{
    put_in("02003a", 3);
    put_record_word(mover, 0x78, 0x155);
    frame();
    EXPECT_EQ(state(), 3) << "rising";
    fall();
    // Result 5 is not a landing surface, so the record keeps falling in state 3 until result 2 is
    // scripted.
    script_ground(gx, -16, ground(5));
    frame();
    EXPECT_EQ(state(), 3);
    // The distance is signed: -3 lowers the record from 100 to 97.
    script_ground(gx, -16, ground(2, -3));
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(y(), 97);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(record_word(mover, 0x74), 63);
}

TEST_F(flight_test, the_handlers_with_parts_bounce_then_settle_clearing_their_parts_ended_bits)
{
    struct parts_case {
        const char* name;
        uint32_t cleared; // the part whose ended bit the landing clears besides (or instead of) the record
        bool record_cleared;
    };
    for (const parts_case& c : {parts_case{"01c574", mover_part_2, true}, {"01c716", mover_part_1, false}}) {
        SCOPED_TRACE(c.name);
        put_in(c.name, 2);
        put_record_word(mover, 0x78, 0x155);
        fall();
        // All ended bits are set beforehand, so those found clear after the bounce were cleared by
        // it. 01c574 clears the record and part 2, 01c716 clears part 1 and leaves the record's
        // bit.
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            end_animation(r);
        script_ground(gx, -16, ground(8));
        frame();
        EXPECT_EQ(state(), 2) << "result 8";
        script_ground(gx, -16, ground(0, 2));
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(y(), 102);
        expect_hop();
        EXPECT_EQ(animation_ended(mover), !c.record_cleared);
        EXPECT_FALSE(animation_ended(c.cleared));
        // The hop has turned the speed upwards again, and the settling step waits for a fall, so
        // the fall must be set up a second time.
        fall();
        frame();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(record_word(mover, 0x74), 63);
    }
}

TEST_F(flight_test, the_fixed_floors_catch_a_falling_object)
{
    // 0x01CA3C: bounce at 152, then settle at 152.
    put_in("01ca3c", 2);
    put_position(mover, 200, 153);
    // This frame runs before fall(), while the y speed is 0. That is the moment when this flight
    // lets its parts animate again.
    for (uint32_t r : {mover_part_1, mover_part_2})
        end_animation(r);
    frame();
    EXPECT_FALSE(animation_ended(mover_part_1)) << "at rest the parts' ended bits clear";
    fall();
    frame();
    EXPECT_EQ(state(), 2) << "153 is above the floor";
    // A record already well below the floor is lifted to it: y 120 comes back as 152.
    put_position(mover, 200, 120);
    frame();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(y(), 152);
    expect_hop();
    fall();
    put_position(mover, 200, 152);
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(y(), 152);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(record_word(mover, 0x74), 63);

    // 0x01C96A: the floor at 24 (120 in stage 1) switches the scroll pair and
    // hops straight up; the landing after it rests unfreed.
    for (uint8_t stage : {3, 1}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        write_work_byte(stage_number, stage);
        int16_t floor = stage == 1 ? 120 : 24;
        put_in("01c96a", 2);
        put_record_word(mover, 0x78, 0x155);
        fall();
        // One pixel above the floor must not be caught; 30 below must be, and is set back to the
        // floor exactly.
        put_position(mover, 200, int16_t(floor + 1));
        frame();
        EXPECT_EQ(state(), 2);
        put_position(mover, 200, int16_t(floor - 30));
        frame();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(y(), floor);
        // The bounce flips bit 0x20, so the status goes from 0x09 to 0x29. It is a toggle, and a
        // second pass would put the old value back.
        EXPECT_EQ(record_byte(mover, 0x02), 0x09 ^ 0x20);
        EXPECT_EQ(record_word(mover, 0x78), 0);
        EXPECT_EQ(record_word(mover, 0x7C), 384);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
        fall();
        put_position(mover, 200, int16_t(floor - 2));
        frame();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(y(), floor);
        EXPECT_TRUE(stopped());
        // A blink from 63 would have freed the record after 64 frames, so 100 frames are enough to
        // show that none is running.
        for (int k = 0; k < 100; ++k)
            frame();
        EXPECT_EQ(state(), 4);
        EXPECT_FALSE(freed()) << "quirk: it rests";
    }
}

// The fixed floor at 152 of both steps: y 152 itself is caught and 153 is
// not; y - 16 is compared as a signed word, so a y below 16 is caught too,
// while 0x800F (whose y - 16 wraps to 0x7FFF) is not.
TEST_F(flight_test, the_floor_at_152_catches_y_152_and_below_with_y_minus_16_taken_as_a_signed_word)
{
    // The limit is 152 - 16 = 136. For 153 the difference is 137 and too high, for 15 it is -1 and
    // caught. 0x8010 gives 0x8000, the lowest signed word, and is caught; 0x7FFF gives 0x7FEF, a
    // large positive number, and is not.
    const struct {
        uint16_t y;
        bool caught;
    } rows[] = {{153, false}, {152, true}, {151, true}, {16, true}, {15, true},
                {0, true},    {0xFFF0, true}, {0x8010, true}, {0x800F, false}, {0x7FFF, false}};
    for (uint8_t step : {2, 3}) {
        for (const auto& r : rows) {
            SCOPED_TRACE((step == 2 ? "bounce at y " : "landing at y ") + std::to_string(r.y));
            put_in("01ca3c", step);
            fall();
            put_position(mover, 200, int16_t(r.y));
            frame();
            EXPECT_EQ(state(), r.caught ? step + 1 : step);
            // The y word is read raw, because rows such as 0xFFF0 are negative as int16_t and
            // would not equal the unsigned table value.
            EXPECT_EQ(record_word(mover, 0x54), r.caught ? 152 : r.y);
        }
    }
}

// The scroll-pair bounce's floor and the landing after it are y 24 (120 in
// stage 1) itself: an object there is caught, one a pixel above falls on,
// and the landing waits for the fall (a y speed of 0 is not yet falling).
TEST_F(flight_test, the_scroll_pair_bounce_catches_its_floor_itself)
{
    for (uint8_t step : {2, 3}) {
        for (uint8_t stage : {3, 1}) {
            int16_t floor = stage == 1 ? 120 : 24;
            // dy is the distance above the floor: 1 must fall on unchanged, 0 and -1 must end on
            // the floor and go to the next state.
            for (int16_t dy : {1, 0, -1}) {
                SCOPED_TRACE("state " + std::to_string(step) + ", stage " + std::to_string(stage) + ", " +
                             std::to_string(dy) + " above the floor");
                write_work_byte(stage_number, stage);
                put_in("01c96a", step);
                fall();
                put_position(mover, 200, int16_t(floor + dy));
                frame();
                EXPECT_EQ(state(), dy > 0 ? step : step + 1);
                EXPECT_EQ(y(), dy > 0 ? floor + dy : floor);
            }
            SCOPED_TRACE("state " + std::to_string(step) + ", at the top of the arc");
            put_in("01c96a", step);
            put_record_word(mover, 0x7C, 0);
            // The acceleration is cleared too, so the y speed stays exactly 0 through the frame
            // and cannot turn into a fall on the floor's own height.
            put_record_word(mover, 0x7E, 0);
            put_position(mover, 200, floor);
            frame();
            EXPECT_EQ(state(), step);
        }
    }
}

// 0x01C716's flight lets the two parts animate again at the top of its arc
// (y speed exactly 0), not while rising or falling, and not the record itself.
TEST_F(flight_test, the_01c716_flight_resumes_its_two_parts_at_the_top_of_its_arc_only)
{
    // 1 is the slowest rise and -1, stored as 0xFFFF, the slowest fall. Together with 0 they show
    // that the speed is compared for equality.
    for (int16_t y_speed : {0, 1, -1}) {
        SCOPED_TRACE("y speed " + std::to_string(y_speed));
        put_in("01c716", 2);
        put_position(mover, 200, 150);
        put_record_word(mover, 0x7C, uint16_t(y_speed));
        for (uint32_t r : {mover, mover_part_1, mover_part_2})
            end_animation(r);
        frame();
        EXPECT_EQ(state(), 2);
        EXPECT_TRUE(animation_ended(mover));
        EXPECT_EQ(animation_ended(mover_part_1), y_speed != 0);
        EXPECT_EQ(animation_ended(mover_part_2), y_speed != 0);
    }
}

// ---- The blink-away ----

// The bit of the countdown value in the pattern words.
bool pattern_bit(const uint16_t* words, uint16_t count) { return ((words[count >> 4] >> (count & 15)) & 1) != 0; }

TEST_F(death_handler_test, the_blink_hides_and_shows_its_records_by_the_pattern_and_frees_the_record_after_64_frames)
{
    struct blink_case {
        const char* name;
        uint8_t follower; // +0x40
        uint8_t chain;    // +0x21
        const uint16_t* words;
        bool record, part_1, part_2; // which records blink
    };
    // For 01c574 and 01c500 the part that blinks along follows +0x40: 1 gives part 1, 0 gives part
    // 2. 01e6b8 and 01e668, with +0x21 at 1, blink the record alone, while 0203aa takes part 1
    // along with the same value. 01c716 and 01ca3c blink their two parts and leave the record
    // shown.
    const blink_case cases[] = {
        {"01c574", 1, 3, bit_mask_words, true, true, false},   {"01c500", 0, 3, bit_mask_words, true, false, true},
        {"02003a", 0, 3, visibility_words, true, true, false}, {"0204e4", 1, 3, visibility_words, true, true, false},
        {"01e1ce", 0, 3, bit_mask_words, true, true, false},   {"01e6b8", 0, 1, bit_mask_words, true, false, false},
        {"01e582", 0, 3, bit_mask_words, true, true, false},   {"01e668", 0, 1, bit_mask_words, true, false, false},
        {"0203aa", 0, 1, visibility_words, true, true, false}, {"01c716", 1, 3, bit_mask_words, false, true, true},
        {"01ca3c", 0, 3, bit_mask_words, false, true, true}};
    for (const blink_case& c : cases) {
        SCOPED_TRACE(c.name);
        // 01c500 has no flight or landing, so its blink is state 2; the other handlers of the
        // table reach it as state 4.
        uint8_t last = std::string(c.name) == "01c500" ? 2 : 4;
        put_in(c.name, last);
        put_record_byte(mover, 0x40, c.follower);
        put_record_byte(mover, 0x21, c.chain);
        put_record_word(mover, 0x74, 63);
        // The loop has no end condition because count is unsigned and could not go below 0; the
        // break after the frame for 0 ends it. That makes 64 frames.
        for (uint16_t count = 63;; --count) {
            frame();
            SCOPED_TRACE("count " + std::to_string(count));
            bool bit = pattern_bit(c.words, count);
            // In the frame for 0 the record is freed, so its hidden bit is no longer compared. The
            // parts are not freed and are still checked.
            if (count != 0) {
                ASSERT_EQ(hidden(mover), c.record && bit);
            }
            ASSERT_EQ(hidden(mover_part_1), c.part_1 && bit);
            ASSERT_EQ(hidden(mover_part_2), c.part_2 && bit);
            ASSERT_EQ(freed(), count == 0);
            EXPECT_EQ(state(), last);
            if (count == 0)
                break;
        }
        // The bit is tested and the end recognised with the old value, then the word is counted
        // down, so 0 wraps to 0xFFFF.
        EXPECT_EQ(record_word(mover, 0x74), 0xFFFF);
        EXPECT_EQ(record_byte(mover_part_1, 0x02) & 0x7F, 1) << "only the record is freed";
    }
}

TEST_F(death_handler_test, a_blink_from_0_frees_at_once_after_testing_bit_0_of_word_0)
{
    put_in("01ca3c", 4);
    put_record_word(mover, 0x74, 0);
    frame();
    EXPECT_TRUE(freed());
    EXPECT_TRUE(hidden(mover_part_1)) << "bit 0 of word 0 is set";
    EXPECT_TRUE(hidden(mover_part_2));
}

TEST_F(death_handler_test, the_ground_blinks_ride_a_carrier)
{
    // Places a small solid object at the record's ground point. Its word 0x0300 at +0x40 stands
    // for 3 whole pixels with 8 fraction bits, so one blinking frame takes x from 200 to 203.
    put_solid_object(0x180400, 11, uint16_t(200 + gx), uint16_t(100 + gy - 4), 4, 4);
    put_record_word(0x180400, 0x40, 0x0300);
    put_record_word(0x180400, 0x42, 0x0000);
    for (const char* name : {"0203aa", "01e582"}) {
        SCOPED_TRACE(name);
        put_in(name, 4);
        put_record_word(mover, 0x74, 63);
        frame();
        EXPECT_EQ(int16_t(record_word(mover, 0x50)), 203);
    }
}

TEST_F(death_handler_test, the_type_states_blink_away_with_their_first_part_from_the_point_16_below)
{
    // No handler is selected here, because the test calls the blink step directly; frame must not
    // be used in it.
    put_dying(3);
    put_record_word(mover, 0x74, 33); // word 2, bit 1: hidden
    move_and_blink_away_with_part(mover, 7);
    EXPECT_TRUE(hidden(mover));
    EXPECT_TRUE(hidden(mover_part_1));
    EXPECT_FALSE(hidden(mover_part_2));
    // 33 was tested and then counted down to 32, in the same order as in the handlers' blinks.
    EXPECT_EQ(record_word(mover, 0x74), 32);
    // The priority step and the ground probe both look at (7, -16).
    std::vector<std::pair<int16_t, int16_t>> points = probed_points();
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(points.empty());
    for (const auto& point : points)
        EXPECT_EQ(point, (std::pair<int16_t, int16_t>{7, -16}));
}

} // namespace
