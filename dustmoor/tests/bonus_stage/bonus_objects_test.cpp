// The bonus stage's objects: the sight's aim, fire, wait, hit or miss and
// rest; the scenery objects and the introduction object.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/bonus_stage/bonus_test_support.h"

using namespace bonus_data;

namespace {

// Player 2's sight, ridden by rider 3 (players and riders index different tables).
constexpr uint32_t player = 2;
constexpr uint32_t rider = 3;
// A sight takes up two records 0x80 apart, so +0x82 in the checks below is the +0x02 byte of the
// second one.
constexpr uint32_t sight = sight_record(player);

// Each test calls start itself, and the loops call it again for each case, because a shot leaves
// its phase and counts behind. The rider's number is written before set_up_sights so that it is in
// place when the sights are set up.
struct sight_test : bonus_test {
    void start()
    {
        bonus_test::start();
        write_work_byte(rider_of_player + player, uint8_t(rider));
        set_up_sights();
    }
    // +0x40 holds this frame's inputs and +0x41 those of the frame before; a press, a hold and a
    // release are told apart by comparing the two.
    static void give(uint32_t record, uint8_t now, uint8_t before)
    {
        write_sprite_byte(record + 0x40, now);
        write_sprite_byte(record + 0x41, before);
    }
    static uint8_t phase_of(uint32_t record) { return read_sprite_byte(record + 0x31); }
    // One frame of the sight with these inputs, as the scene loop calls it.
    static void frame(uint32_t record, uint8_t now, uint8_t before)
    {
        give(record, now, before);
        // The phase is passed multiplied by 4, so phase 2 goes in as 8. The sight clears both
        // input bytes as it runs, which is why they have to be given anew before each frame.
        run_bonus_target(4u * phase_of(record), record);
        EXPECT_EQ(read_sprite_word(record + 0x40), 0) << "the inputs last one frame";
    }
};

} // namespace

TEST_F(sight_test, a_stick_at_rest_keeps_the_sight_hidden)
{
    start();
    // The 0x04 and the 5 are there to be cleared: the resting sight puts +0x16 and +0x26 back to 0
    // on each such frame.
    write_sprite_byte(sight + 0x16, 0x04);
    write_sprite_byte(sight + 0x26, 5);
    frame(sight, shoot, 0); // the button alone does nothing
    EXPECT_EQ(byte(sight + 0x26), 0);
    EXPECT_EQ(long_at(sight + 0x4C), sight_stream(player));
    EXPECT_EQ(byte(sight + 0x13), 3);
    EXPECT_EQ(byte(sight + 0x16), 0);
    EXPECT_EQ(phase_of(sight), 0);
    // Bit 7 of +0x02 shows a record: 0x41 is hidden and 0xC1 is the same byte shown. The position
    // stays 0 because nothing has been aimed.
    EXPECT_EQ(byte(sight + 0x02), 0x41) << "not shown";
    EXPECT_EQ(byte(sight + 0x82), 0x41);
    EXPECT_EQ(word(sight + 0x50), 0);
}

// The shot takes three frames here. Aiming stays in phase 0, the release moves to phase 1 with a
// wait of 1, and the frame that ends the wait turns the stick value into a place, queues the sound
// and moves to phase 2.
TEST_F(sight_test, a_pushed_stick_shows_the_sight_and_the_release_of_shoot_fires)
{
    start();
    frame(sight, stick_right | shoot, stick_right | shoot); // held: aim only
    for (uint32_t r : {sight, sight + 0x80}) {
        EXPECT_EQ(byte(r + 0x02), 0xC1);
        EXPECT_EQ(byte(r + 0x06), 64);
        EXPECT_EQ(byte(r + 0x0F), 32);
        EXPECT_EQ(byte(r + 0x6C), rider_display(rider));
    }
    // place_of_stick turns a stick value into one of the target places. The aim's position already
    // comes from the place, although +0x26 still holds the stick value.
    uint8_t place = place_of_stick[stick_right];
    EXPECT_EQ(word(sight + 0x50), aim_x(player, place));
    EXPECT_EQ(word(sight + 0x54), aim_y(player, place));
    EXPECT_EQ(long_at(sight + 0x4C), sight_stream(player));
    EXPECT_EQ(byte(sight + 0x13), 2);
    EXPECT_EQ(byte(sight + 0x26), stick_right) << "the stick value, not yet the place";
    EXPECT_EQ(phase_of(sight), 0);

    frame(sight, stick_right, stick_right | shoot); // let go
    EXPECT_EQ(phase_of(sight), 1);
    EXPECT_EQ(byte(sight + 0x30), 1);
    EXPECT_TRUE(queued_sounds().empty());

    frame(sight, stick_right, stick_right);
    EXPECT_EQ(byte(sight + 0x26), place);
    EXPECT_EQ(phase_of(sight), 2);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{shot_sound(rider)}) << "the rider's sound, low byte";
}

// A release means that shoot was set in the frame before and is clear now. The stick counts by
// this frame alone, so a push that starts with the release still fires, and the sight is shown in
// all five cases.
TEST_F(sight_test, only_a_release_of_shoot_fires)
{
    struct shoot_case {
        uint8_t now, before;
        bool fires;
    };
    const shoot_case cases[] = {
        {stick_up | shoot, stick_up | shoot, false}, // held
        {stick_up | shoot, stick_up, false},         // pressed this frame
        {stick_up, stick_up, false},                 // not pressed
        {stick_up, stick_up | shoot, true},          // let go
        {stick_up, shoot, true},                     // let go, stick pushed only now
    };
    for (const shoot_case& c : cases) {
        start();
        frame(sight, c.now, c.before);
        EXPECT_EQ(phase_of(sight), c.fires ? 1 : 0) << int(c.now) << " after " << int(c.before);
        EXPECT_EQ(byte(sight + 0x02), 0xC1);
    }
}

// The wait ANDs the two frames' inputs and takes the stick bits that remain: down and left now
// with left and shoot before leave just left. If nothing remains, as for left after 0, the aim
// stored at the release is kept.
TEST_F(sight_test, the_wait_takes_the_stick_held_in_both_frames_or_keeps_the_aim)
{
    struct wait_case {
        uint8_t now, before;
        uint8_t place;
    };
    const wait_case cases[] = {
        {0, 0, place_of_stick[stick_right]},                                    // let go: the aim stays
        {stick_left, 0, place_of_stick[stick_right]},                           // one frame only: the aim
        {stick_down, stick_down, place_of_stick[stick_down]},                   // held: taken
        {stick_down | stick_left, stick_left | shoot, place_of_stick[stick_left]}, // the common bits
    };
    for (const wait_case& c : cases) {
        start();
        // The release leaves a wait of 1, so the frame after it is also the last of the wait, and
        // phase 2 follows at once.
        frame(sight, stick_right, stick_right | shoot);
        ASSERT_EQ(phase_of(sight), 1);
        frame(sight, c.now, c.before);
        EXPECT_EQ(byte(sight + 0x26), c.place) << int(c.now) << " after " << int(c.before);
        EXPECT_EQ(phase_of(sight), 2);
    }
}

// The count at +0x30 goes from 3 to 2 to 1 and the third frame ends the wait. +0x26 keeps the raw
// stick value until then and is turned into a place just once, on that last frame.
TEST_F(sight_test, the_wait_counts_its_frames_down)
{
    start();
    write_sprite_byte(sight + 0x31, 1);
    write_sprite_byte(sight + 0x30, 3);
    write_sprite_byte(sight + 0x26, stick_up);
    frame(sight, 0, 0);
    frame(sight, 0, 0);
    EXPECT_EQ(phase_of(sight), 1);
    EXPECT_EQ(byte(sight + 0x30), 1);
    EXPECT_EQ(byte(sight + 0x26), stick_up);
    frame(sight, 0, 0);
    EXPECT_EQ(phase_of(sight), 2);
    EXPECT_EQ(byte(sight + 0x26), place_of_stick[stick_up]);
}

TEST_F(sight_test, with_the_shortcut_byte_a_pushed_stick_fires_four_frames_later_unseen)
{
    start();
    write_work_byte(sight_shortcut_10582c, 1);
    // With the byte set the push is enough, without shoot in either frame. The wait starts at 4
    // instead of 1, and the sight is neither shown nor given a position.
    frame(sight, stick_left, 0);
    EXPECT_EQ(phase_of(sight), 1);
    EXPECT_EQ(byte(sight + 0x30), 4);
    EXPECT_EQ(byte(sight + 0x02), 0x41) << "not shown";
    EXPECT_EQ(word(sight + 0x50), 0);
    for (int k = 0; k < 3; ++k)
        frame(sight, 0, 0);
    EXPECT_EQ(phase_of(sight), 1);
    frame(sight, 0, 0);
    EXPECT_EQ(phase_of(sight), 2);
    EXPECT_EQ(byte(sight + 0x26), place_of_stick[stick_left]);
}

// The target's +0x32 decides: nonzero is a hit, 0 a miss. A hit puts the sight at a point that
// depends on the place alone, while a miss uses a point for the player and the place together.
TEST_F(sight_test, a_hit_scores_and_a_miss_shows_the_shot_at_the_players_place)
{
    for (bool hit : {true, false}) {
        start();
        constexpr uint32_t place = 6;
        uint32_t target = bonus_target_record(place);
        write_sprite_byte(target + 0x31, 1);
        write_sprite_byte(target + 0x32, hit ? 1 : 0);
        write_sprite_byte(sight + 0x31, 2);
        write_sprite_byte(sight + 0x26, place);
        write_sprite_byte(sight + 0x16, 0x04);
        // The second record starts out shown, so that hiding it on a hit can be seen; a miss
        // leaves it shown.
        write_sprite_byte(sight + 0x82, 0xC1);
        frame(sight, 0, 0);
        SCOPED_TRACE(hit ? "hit" : "miss");
        EXPECT_EQ(phase_of(sight), 3);
        EXPECT_EQ(byte(sight + 0x02), 0xC1);
        EXPECT_EQ(byte(sight + 0x82), hit ? 0x41 : 0xC1);
        for (uint32_t r : {sight, sight + 0x80}) {
            EXPECT_EQ(byte(r + 0x06), hit ? 64 : 32);
            EXPECT_EQ(byte(r + 0x0F), shot_scale(place));
            EXPECT_EQ(byte(r + 0x6C), rider_display(rider));
        }
        EXPECT_EQ(word(sight + 0x50), hit ? hit_x(place) : miss_x(player, place));
        EXPECT_EQ(word(sight + 0x54), hit ? hit_y(place) : miss_y(player, place));
        EXPECT_EQ(long_at(sight + 0x4C), sight_stream(player));
        EXPECT_EQ(byte(sight + 0x13), hit ? 0 : 1);
        EXPECT_EQ(byte(sight + 0x16), 0);
        EXPECT_EQ(read_work_byte(bonus_hits + player), hit ? 1 : 0);
        // 3 is the rider's number, so the hit is counted under the player and not under the rider.
        EXPECT_EQ(read_work_byte(bonus_hits + 3), 0);
        EXPECT_EQ(phase_of(score_object_record(player)), hit ? 2 : 0) << "the score object is told";
        // A hit sends the target to phase 255 and clears its +0x32, so it cannot be hit a second
        // time; a miss leaves the target's phase at 1.
        EXPECT_EQ(phase_of(target), hit ? 255 : 1);
        EXPECT_EQ(byte(target + 0x32), 0);
    }
}

TEST_F(sight_test, two_sights_on_one_target_score_once_in_record_order)
{
    start();
    write_work_byte(rider_of_player + 1, 1);
    // start has already set up the sights, but before player 1 had a rider, so they are set up
    // again.
    set_up_sights();
    uint32_t first = sight_record(1), second = sight_record(player);
    constexpr uint32_t place = 3;
    write_sprite_byte(bonus_target_record(place) + 0x32, 1);
    write_sprite_byte(bonus_target_record(5) + 0x32, 1);
    for (uint32_t r : {first, second}) {
        write_sprite_byte(r + 0x31, 2);
        write_sprite_byte(r + 0x26, place);
    }
    // The order of these two calls decides who scores: the first sight clears the target's +0x32,
    // and the second then finds 0 there.
    frame(first, 0, 0);
    frame(second, 0, 0);
    EXPECT_EQ(byte(first + 0x13), 0) << "hit";
    EXPECT_EQ(byte(second + 0x13), 1) << "miss: the target's +0x32 is already 0";
    EXPECT_EQ(word(second + 0x50), miss_x(player, place));
    EXPECT_EQ(read_work_byte(bonus_hits + 1), 1);
    EXPECT_EQ(read_work_byte(bonus_hits + player), 0);

    // A second hit of player 2 on another target counts on.
    write_sprite_byte(first + 0x31, 2);
    write_sprite_byte(first + 0x26, 5);
    frame(first, 0, 0);
    // The first shot left this sight in phase 3. Putting it back to 2 skips the rest and a new
    // aim, and the hit on place 5 adds to the count of 1 already there.
    EXPECT_EQ(read_work_byte(bonus_hits + 1), 2);
}

TEST_F(sight_test, after_the_shot_the_sight_hides_rests_a_frame_and_aims_again)
{
    start();
    frame(sight, stick_right, stick_right | shoot);
    frame(sight, stick_right, stick_right);
    frame(sight, 0, 0); // phase 2: a miss
    ASSERT_EQ(phase_of(sight), 3);
    frame(sight, stick_up, stick_up);
    EXPECT_EQ(phase_of(sight), 3) << "the shot's animation runs";
    EXPECT_EQ(byte(sight + 0x02), 0xC1);
    // Bit 0x04 of +0x16 marks the end of the animation. Phase 3 lasts until it is set, then hides
    // both records and clears the animation pointer at +0x4C.
    write_sprite_byte(sight + 0x16, 0x04);
    frame(sight, stick_up, stick_up);
    EXPECT_EQ(phase_of(sight), 4);
    EXPECT_EQ(byte(sight + 0x02), 0x41);
    EXPECT_EQ(byte(sight + 0x82), 0x41);
    EXPECT_EQ(long_at(sight + 0x4C), 0u);
    // Phase 4 does nothing but go back to phase 0. The stick held throughout therefore shows the
    // sight again one frame later, from phase 0.
    frame(sight, stick_up, stick_up);
    EXPECT_EQ(phase_of(sight), 0);
    EXPECT_EQ(byte(sight + 0x02), 0x41) << "the rest frame does not aim";
    frame(sight, stick_up, stick_up);
    EXPECT_EQ(byte(sight + 0x02), 0xC1);
    EXPECT_EQ(word(sight + 0x50), aim_x(player, place_of_stick[stick_up]));
}

// The two records lie 0x80 apart and their expected values differ by k, or by 0x100 * k for the
// pointer, so a record filled from the other's data would be noticed.
TEST_F(bonus_test, the_scenery_objects_take_their_records_once)
{
    start();
    set_up_bonus_objects();
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t r = scenery_record_0 + 0x80 * k;
        start_bonus_scene_object(0, r);
        EXPECT_EQ(byte(r + 0x21), 1);
        EXPECT_EQ(byte(r + 0x06), 0x30 + k) << "the word's low byte";
        EXPECT_EQ(word(r + 0x50), 0x0120 + k);
        EXPECT_EQ(word(r + 0x54), 0x0058 + k);
        EXPECT_EQ(long_at(r + 0x4C), 0x0B4000u + 0x100 * k);
        EXPECT_EQ(byte(r + 0x31), 1);
        // The 7 replaces the x written in phase 0; if phase 1, passed as 4, copied the data again,
        // 0x0120 + k would come back.
        write_sprite_word(r + 0x50, 7);
        start_bonus_scene_object(4, r);
        EXPECT_EQ(word(r + 0x50), 7) << "later phases do nothing";
        EXPECT_EQ(byte(r + 0x31), 1);
    }
}

// The release shows both records before the object has run at all; phase 0 then fills in the
// position and the animation. Phase 1 changes nothing by itself, and it takes advance_bonus_object
// to move on to phase 2.
TEST_F(bonus_test, the_introduction_object_shows_then_goes_when_advanced)
{
    start();
    release_bonus_object();
    EXPECT_EQ(byte(intro_object_record + 0x20), 4);
    EXPECT_EQ(byte(intro_object_record + 0x21), 2);
    EXPECT_EQ(byte(intro_object_record + 0x02), 0xC1);
    EXPECT_EQ(byte(intro_object_record + 0x82), 0xC1);
    run_bonus_scene_object_4(0, intro_object_record);
    EXPECT_EQ(byte(intro_object_record + 0x06), 64);
    EXPECT_EQ(byte(intro_object_record + 0x86), 64);
    EXPECT_EQ(word(intro_object_record + 0x50), 256);
    EXPECT_EQ(word(intro_object_record + 0x54), 104);
    EXPECT_EQ(long_at(intro_object_record + 0x4C), 0x8020u);
    EXPECT_EQ(byte(intro_object_record + 0x18), 1);
    EXPECT_EQ(byte(intro_object_record + 0x31), 1);
    run_bonus_scene_object_4(4, intro_object_record);
    EXPECT_EQ(byte(intro_object_record + 0x02), 0xC1) << "phase 1 waits for the sequence";
    advance_bonus_object();
    EXPECT_EQ(byte(intro_object_record + 0x31), 2);
    run_bonus_scene_object_4(8, intro_object_record);
    // Phase 2 clears the whole byte, unlike a hidden sight, which keeps 0x41 and can be shown
    // again.
    EXPECT_EQ(byte(intro_object_record + 0x02), 0);
    EXPECT_EQ(byte(intro_object_record + 0x03), 0);
}
