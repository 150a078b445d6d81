// The story sequencer on a synthetic story: the first two scenes through
// their step kinds, the waits for the scene jobs, the attract sounds, the
// bounce of scene 8 and the gallop that ends the story.
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/story.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/tests/story/story_test_support.h"

namespace {

constexpr uint32_t bounce_list = 0x070C3C;
constexpr uint32_t bounce_script = 0x0B0480;

// Adds to the synthetic story the data needed by the later scenes: a list of two bouncing riders,
// a sprite script that repeats, two texts with their glyphs, and an empty fade. Tests either play
// from the beginning or set the step by hand.
struct story_sequence_test : story_test {
    void SetUp() override
    {
        story_test::SetUp();
        // The count word is one less than the number of entries: 1 stands for the two written
        // below, each 8 bytes long.
        put_word(program, bounce_list, 1);
        for (uint32_t k = 0; k < 2; ++k) {
            put_word(program, bounce_list + 2 + 8 * k, uint16_t(40 + k));
            put_word(program, bounce_list + 4 + 8 * k, 0);
            put_long(program, bounce_list + 6 + 8 * k, bounce_script);
        }
        put_bytes(program, bounce_script, {0x00, 30, 0x00, 0x00, 0x40, 0x00});
        // The script's last long points back to its own start, so it repeats for as long as the
        // scene lasts.
        put_long(program, bounce_script + 6, bounce_script);
        put_bytes(program, 0x07086E, {0x01, 0x20, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
        // The texts of scenes 9 and 12: "AB" in colour 2 on row 20 of the
        // fixed layer, in the tall font ('A' glyph tiles 0x51/0x52).
        for (uint32_t texts : {0x071072u, 0x07108Au}) {
            // A text is the address of its first cell, a colour byte and the characters up to '?'.
            put_long(program, texts, text_cell);
            put_bytes(program, texts + 4, {0x02, 'A', 'B', '?'});
        }
        // The glyph table has 4 bytes per character, counted from 0x30, so 'A' is at index 0x11
        // and 'B' follows directly.
        put_bytes(program, 0x0090EC + 4 * 0x11, {0x00, 0x51, 0x01, 0x52, 0x00, 0x61, 0x01, 0x62});
        put_word(program, 0x06EBBC, 0); // a fade of no palettes
        put_word(program, 0x06EBBE, 0);
    }
    // 128 bytes per row and 2 per cell: row 20, column 10 gives 0x600A14.
    static constexpr uint32_t text_cell = 0x600000 + 128 * 20 + 2 * 10;
    // Hands over the jobs recorded so far and empties the list, so each comparison covers just the
    // steps since the one before.
    std::vector<uint16_t> new_jobs()
    {
        std::vector<uint16_t> words = jobs;
        jobs.clear();
        return words;
    }
    // Speeds are signed 16.16 fixed-point numbers, so 0x10000 is one pixel a frame and a negative
    // value moves the other way.
    int32_t speed(uint32_t address) const { return int32_t(read_work_long(address)); }
};

} // namespace

TEST_F(story_sequence_test, the_first_two_scenes_play_through_their_steps)
{
    start();
    story_frame();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(read_work_long(script_pointer_10615c), 0x07086Eu) << "the scene sprites' frame table";
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x5C});

    // Clear, wait, palettes, picture: the scene's set-up job draws its piece.
    ASSERT_TRUE(story_until_step(5));
    // The low byte of 0x1501 is the scene number; scene 2 queues 0x1502 in the same place further
    // down.
    EXPECT_EQ(new_jobs(), (std::vector<uint16_t>{0x1600, 0x0006, 0x1501, 0x1601}));
    EXPECT_EQ(bus_read_word(0x140800, lane_both), story_colour(0, 0)) << "palette steps 0 and 1";
    // Colour 15 of palette 7 is 7 * 32 + 30 = 0xFE bytes into the second bank, so the two checks
    // take the first and the last colour loaded.
    EXPECT_EQ(bus_read_word(0x140AFE, lane_both), story_colour(7, 15));
    EXPECT_EQ(bus_read_byte(0x602001), story_piece_metatile(1, 0, 0));
    EXPECT_EQ(byte(screen_flag_1060ac), 0);

    // The fade: four frames to white; then 56 frames.
    ASSERT_TRUE(story_until_step(7));
    EXPECT_EQ(bus_read_word(0x140A00, lane_both), fade_target_colour);
    // 0x140A1E is the sixteenth colour of palette 0, so the fade is checked at both ends of the
    // palette.
    EXPECT_EQ(bus_read_word(0x140A1E, lane_both), fade_target_colour);
    EXPECT_EQ(byte(sequence_timer), 56);
    ASSERT_TRUE(story_until_step(8, 56));
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x93});
    EXPECT_EQ(speed(speed_a_x), -0x33400);
    EXPECT_EQ(speed(speed_b_x), -0x33400);
    EXPECT_EQ(read_work_long(odometer_a), 0x07039Eu);
    EXPECT_EQ(read_work_long(odometer_b), 0x0703EAu);

    // 90 frames of scrolling; the layers stop with their fractions cleared.
    ASSERT_TRUE(story_until_step(9, 90));
    EXPECT_EQ(speed(speed_a_x), 0);
    EXPECT_EQ(speed(speed_b_x), 0);
    // 90 * 0x33400 is 0x1204800, and its negative is 0xFEDFB800. Stopping clears the low word,
    // which leaves 0xFEDF0000, or -289 pixels.
    EXPECT_EQ(read_work_long(layer_a_x), uint32_t(-0x33400 * 90) & 0xFFFF0000u);
    EXPECT_EQ(read_work_long(layer_b_x), uint32_t(-0x33400 * 90) & 0xFFFF0000u);

    // 30 frames, then the picture script: 4 + 3 + 2 frames of pictures.
    ASSERT_TRUE(story_until_step(10, 30));
    EXPECT_EQ(bus_read_byte(story_picture_cell(0) + 1), 0x40);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{story_script_sound});
    // The limit of 9 is the sum of the three picture delays, so the step must notice the script's
    // end without losing a frame.
    ASSERT_TRUE(story_until_step(11, 9));
    EXPECT_EQ(bus_read_byte(story_picture_cell(2) + 1), 0x42);
    EXPECT_EQ(byte(sequence_timer), 28);

    // next_scene: 28 frames, then scene 2 with its text area cleared.
    ASSERT_TRUE(story_until_step(12, 28));
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(new_jobs(), std::vector<uint16_t>{0x1600});
    ASSERT_TRUE(story_until_step(16));
    EXPECT_EQ(new_jobs(), (std::vector<uint16_t>{0x0006, 0x1502, 0x1601}));
    EXPECT_EQ(bus_read_byte(0x602001), story_piece_metatile(2, 0, 0)) << "scene 2's piece";
    // One more frame is needed here, as step 16 is reached before the scroll speeds are set.
    story_frame();
    EXPECT_EQ(speed(speed_a_y), 0x5C00);
    EXPECT_EQ(speed(speed_b_y), 0x5C00);
    ASSERT_TRUE(story_until_step(18, 90));
    EXPECT_EQ(speed(speed_a_y), 0);
    EXPECT_EQ(speed(speed_b_y), 0);
    ASSERT_TRUE(story_until_step(19, 60));
    EXPECT_EQ(scene(), 3);
}

// The sequencer goes on when the work is reported done, not after a fixed time. The test holds the
// jobs back and then releases them.
TEST_F(story_sequence_test, steps_wait_as_long_as_the_scene_jobs_take)
{
    start();
    ASSERT_TRUE(story_until_step(3));
    hold_jobs = true;
    while (step() == 3)
        story_frame();
    EXPECT_EQ(byte(screen_flag_1060ac), 1) << "the set-up job is queued";
    // 300 frames is more than a one-byte timer can count, so leaving step 4 by a timeout would
    // show.
    for (int f = 0; f < 300; ++f)
        story_frame();
    EXPECT_EQ(step(), 4);
    hold_jobs = false;
    run_jobs();
    story_frame();
    EXPECT_EQ(step(), 5);

    // The layer clearing waits for pending_jobs as well as for the flag.
    write_work_byte(sequence_step, 12);
    // No job stands behind this count, so running the queue cannot bring it down, and the step
    // must hold until the test clears it.
    write_work_byte(pending_jobs, 1);
    story_frame();
    EXPECT_EQ(step(), 12);
    write_work_byte(pending_jobs, 0);
    story_frame();
    EXPECT_EQ(step(), 13);
    EXPECT_EQ(byte(pending_jobs), 0) << "the clearing job ran and counted itself off";
}

TEST_F(story_sequence_test, with_the_attract_sounds_off_nothing_is_queued)
{
    start();
    set(demo_sound_enabled, 0);
    // The same stretch queues 0x5C, 0x93 and the script's sound, or part of them, when the attract
    // sounds are on; step 9 lies beyond the first two.
    ASSERT_TRUE(story_until_step(9));
    EXPECT_TRUE(sounds().empty());
}

TEST_F(story_sequence_test, a_picture_script_ends_in_a_fade_and_the_fade_in_a_text)
{
    start();
    set(sequence_flag_106157, 9);
    set(sequence_step, 61);
    // A delay of 0 is how the picture-script player marks a finished script, and step 61 waits for
    // it.
    write_work_byte(picture_script_record + 1, 0); // the script has ended
    story_frame();
    ASSERT_EQ(step(), 62);
    for (int f = 0; f < 3; ++f)
        story_frame();
    EXPECT_EQ(step(), 62) << "four frames of fade";
    // 0x10 is the blank tile, so the text must not appear before the fade has ended.
    EXPECT_EQ(bus_read_byte(text_cell + 1), 0x10);
    story_frame();
    EXPECT_EQ(step(), 63);
    EXPECT_EQ(bus_read_word(0x140A00, lane_both), fade_target_colour) << "the fade through the offset banks";
    EXPECT_EQ(byte(sequence_timer), 180);
    EXPECT_EQ(bus_read_byte(text_cell), 0x40);
    EXPECT_EQ(bus_read_byte(text_cell + 1), 0x51);
    // One row down is 128 bytes, and 1 more reaches the code byte: the lower half of 'A'. Offset 3
    // below is the code byte of the next cell, the upper half of 'B'.
    EXPECT_EQ(bus_read_byte(text_cell + 129), 0x52) << "a tall glyph";
    EXPECT_EQ(bus_read_byte(text_cell + 3), 0x61);

    // Step 85 erases scene 12's text when its timer runs out.
    set(sequence_step, 85);
    set(sequence_timer, 2);
    story_frame();
    EXPECT_EQ(bus_read_byte(text_cell + 1), 0x51);
    story_frame();
    EXPECT_EQ(step(), 86);
    EXPECT_EQ(bus_read_byte(text_cell + 1), 0x10);
    EXPECT_EQ(bus_read_byte(text_cell + 129), 0x10);
    EXPECT_EQ(bus_read_byte(text_cell + 3), 0x10);
    EXPECT_EQ(byte(sequence_timer), 30);
}

TEST_F(story_sequence_test, two_riders_rise_slowly_then_bounce_on_line_112)
{
    start();
    write_work_long(script_pointer_10615c, 0x07086E);
    set(sequence_step, 53);
    set(sequence_flag_106157, 8);
    story_frame();
    ASSERT_EQ(step(), 54);
    for (uint32_t record : {0x180180u, 0x180200u}) {
        EXPECT_EQ(read_sprite_word(record + 0x78), 384);
        // 0xFFC0 is -64 as a signed word.
        EXPECT_EQ(read_sprite_word(record + 0x7E), 0xFFC0);
        EXPECT_EQ(read_sprite_byte(record + 0x2A), 1);
        EXPECT_EQ(read_sprite_byte(record + 0x32), 10);
    }
    EXPECT_EQ(byte(sequence_timer), 180);
    for (int f = 0; f < 119; ++f)
        story_frame();
    EXPECT_EQ(read_sprite_byte(0x180180 + 0x2A), 1);
    story_frame();
    EXPECT_EQ(read_sprite_byte(0x180180 + 0x2A), 0) << "120 frames slow";
    // flow_countdown_low serves here as the stage of the bounce: 1 after the slow part, 2 at the
    // first touch of the line and 3 when the riders have come to rest.
    EXPECT_EQ(byte(flow_countdown_low), 1);

    // Heights count upwards, so 113 is one line short of the bounce and 112 sets it off. They are
    // written by hand so that the test need not wait for the movement.
    write_sprite_word(0x180180 + 0x54, 113);
    story_frame();
    EXPECT_EQ(byte(flow_countdown_low), 1) << "still above the line";
    // Only the first rider gets this x. Finding it in both records shows that the second is placed
    // by the first.
    write_sprite_long(0x180180 + 0x50, 0x00570000);
    write_sprite_word(0x180180 + 0x54, 112);
    story_frame();
    EXPECT_EQ(byte(flow_countdown_low), 2);
    for (uint32_t record : {0x180180u, 0x180200u}) {
        EXPECT_EQ(read_sprite_word(record + 0x50), 0x57) << "the first rider's x for both";
        EXPECT_EQ(read_sprite_word(record + 0x78), 0);
        EXPECT_EQ(read_sprite_word(record + 0x7E), 0xFFC0);
        EXPECT_GE(int16_t(read_sprite_word(record + 0x54)), 112);
        EXPECT_EQ(read_sprite_byte(record + 0x02), 1) << "laid out anew";
    }
    EXPECT_EQ(read_sprite_byte(0x180180 + 0x01), 4) << "numbered from 4";

    // Below the line, the riders are put back on 112, and the long at +0x7C, which takes in the
    // word at +0x7E, becomes 0.
    write_sprite_word(0x180180 + 0x54, 100);
    story_frame();
    EXPECT_EQ(byte(flow_countdown_low), 3);
    for (uint32_t record : {0x180180u, 0x180200u}) {
        EXPECT_EQ(read_sprite_word(record + 0x54), 112);
        EXPECT_EQ(read_sprite_long(record + 0x7C), 0u);
    }

    // next_scene ran all along: 180 frames from step 53.
    ASSERT_TRUE(story_until_step(55, 60));
    EXPECT_EQ(scene(), 9);
}

TEST_F(story_sequence_test, the_last_scene_gallops_and_ends_the_story)
{
    start();
    set(sequence_step, 104);
    set(sequence_flag_106157, 15);
    ASSERT_TRUE(story_until_step(108));
    // Drops the sounds of the steps before the gallop, so that the count at the end holds hoof
    // beats of the gallop alone.
    sounds();
    story_frame();
    ASSERT_EQ(step(), 109);
    EXPECT_EQ(speed(speed_a_x), -0x49250);
    EXPECT_EQ(speed(speed_a_y), 0x4925);
    EXPECT_EQ(read_work_long(odometer_a), 0x070436u);

    struct {
        uint8_t next_step;
        int32_t first, second;
        uint8_t frames;
    } stages[] = {{110, -0x4EC50, 0x4EC5, 56},
                  {111, -0x55558, 0x5558, 52},
                  {112, -0x5D178, 0x5D18, 48},
                  {113, -0x66668, 0x6668, 44}};
    // Each stage is faster and shorter than the one before, and the y speed is about a sixteenth
    // of the x speed. Not every pair is an exact sixteenth, as with 0x55558 and 0x5558, so both
    // speeds are listed.
    for (const auto& s : stages) {
        ASSERT_TRUE(story_until_step(s.next_step, s.frames)) << int(s.next_step);
        EXPECT_EQ(speed(speed_a_x), s.first);
        EXPECT_EQ(speed(speed_a_y), s.second);
    }
    // The last stage lasts 40 frames, which with 56 + 52 + 48 + 44 makes 240. The scene must still
    // be 15 one frame before the end.
    for (int f = 0; f < 39; ++f)
        story_frame();
    EXPECT_EQ(scene(), 15);
    story_frame();
    EXPECT_EQ(scene(), 0) << "the story has ended";
    EXPECT_EQ(step(), 113) << "the last step does not advance";
    // A hoof beat on the first gallop frame and every 36 frames of the 240.
    EXPECT_EQ(count_of(sounds(), uint8_t(0x69)), 7);
}
