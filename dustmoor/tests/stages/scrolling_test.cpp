// Camera amounts and steps, scroll scripts, the stage end, camera rates,
// scroll events, the sway, the row-scroll division and the stage map build.
#include <utility>
#include <vector>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/map_streaming.h"
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/stage_map.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "tests/support/queue_readers.h"

namespace {

// Drives the scroll code on a synthetic stage: speeds, pushes and script positions go into work
// RAM, one step or a whole frame runs, and the camera, layer and shadow values are read back. The
// camera step turns speed and push into a frame step and a travelled distance, which scroll
// scripts and the stage end are compared with; the layer steps then apply movement, rates and row
// scroll. Later tests cover the map rebuild and scene set-up, which save or replace the same layer
// positions. start_stage() sets the stage number before init_stage_scroll(), since the set-up
// depends on it.
struct scrolling_test : stage_test {
    void start_stage(uint8_t stage = 0)
    {
        start();
        write_work_byte(stage_number, stage);
        init_stage_scroll();
    }
    void set_speeds_a(int32_t x, int32_t y)
    {
        write_work_long(speed_a_x, uint32_t(x));
        write_work_long(speed_a_y, uint32_t(y));
    }
    void set_push(uint16_t x, uint16_t y)
    {
        write_work_word(push_x_106000, x);
        write_work_word(push_y_106002, y);
    }
};

// One row of the camera table. Speeds and amounts are 16.16 pixels, while pushes and frame steps
// are 8.8, so a push of 0x100 is a factor of 1 and a step of 0x100 is one pixel.
struct amount_case {
    const char* name;
    int32_t speed;
    uint16_t push;
    uint8_t layer_mode;
    bool held;
    int32_t amount;
    bool fixed;
    int16_t step; // frame step x after step_camera_a
};

} // namespace

TEST_F(scrolling_test, camera_amounts_pushed_fixed_and_held)
{
    const amount_case cases[] = {
        {"one pixel, full push", 0x10000, 0x100, 0x02, false, 0x10000, false, 0x100},
        {"one pixel, half push", 0x10000, 0x80, 0x02, false, 0x8000, false, 0x80},
        {"two pixels scale amount and step", 0x20000, 0x100, 0x02, false, 0x20000, false, 0x400},
        {"self-moving layer", 0x20000, 0x0, 0x03, false, 0x20000, true, 0x200},
        {"self-moving, leftward", -0x20000, 0x0, 0x03, false, -0x20000, true, -0x200},
        {"held camera", 0x20000, 0x100, 0x02, true, 0, false, 0},
    };
    for (const amount_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_stage();
        write_work_byte(layer_mode_106008, c.layer_mode);
        write_work_byte(scroll_flag_1060ad, c.held);
        set_speeds_a(c.speed, 0);
        set_push(c.push, 0x100);
        camera_amount a = camera_amount_a();
        EXPECT_EQ(a.x, c.amount);
        EXPECT_EQ(a.fixed, c.fixed);
        write_work_long(odometer_a, 0);
        step_camera_a();
        EXPECT_EQ(int16_t(read_work_word(frame_step_a_x)), c.step);
        // The distance grows by the size of the amount whatever its sign, so a leftward layer also
        // moves forward through its script.
        EXPECT_EQ(read_work_long(odometer_a), uint32_t(c.amount < 0 ? -c.amount : c.amount));
    }
}

TEST_F(scrolling_test, a_script_entry_clamps_the_distance_unless_the_speeds_match)
{
    start_stage();
    set_speeds_a(0x10000, 0);
    set_push(0x100, 0x100);
    write_work_long(odometer_a, 0xFF8000); // 255.5 pixels, the entry at 256
    step_camera_a();
    EXPECT_EQ(read_work_long(odometer_a), 0x1000000u);
    // A whole pixel would end at 256.5. The distance stops at 256 instead, and the step shrinks
    // with it to 0.5 pixel, or 0x80.
    EXPECT_EQ(read_work_word(frame_step_a_x), 0x80) << "only the half pixel up to the entry";
    EXPECT_EQ(read_work_long(pending_a_x), 0x20000u);
    EXPECT_EQ(read_work_long(scroll_script_a), test_script_a + 14);

    start_stage();
    // This speed equals the 0x20000 that the entry brings, so there is no change to line up with
    // the entry and the full 2 pixels count: 255.5 + 2 = 257.5, or 0x1018000.
    set_speeds_a(0x20000, 0);
    set_push(0x100, 0x100);
    write_work_long(odometer_a, 0xFF8000);
    step_camera_a();
    EXPECT_EQ(read_work_long(odometer_a), 0x1018000u) << "the same speeds: no clamp";
    EXPECT_EQ(read_work_word(frame_step_a_x), 0x400);
    EXPECT_EQ(read_work_long(scroll_script_a), test_script_a + 14);
}

TEST_F(scrolling_test, the_stage_end_holds_the_camera_from_the_next_frame)
{
    start_stage();
    // A script without entries leaves the stage end as the one thing that can cut this frame's
    // distance.
    write_work_long(scroll_script_a, test_script_b); // no entries
    set_speeds_a(0x10000, 0);
    write_work_long(pending_a_x, 0x10000);
    set_push(0x100, 0x100);
    // 1023.5 pixels, half a pixel before the end at 1024. The frame still moves by that half and
    // then raises the hold flag, so layer A is first held in the frame after.
    write_work_long(odometer_a, 0x3FF8000);
    update_scroll_frame();
    EXPECT_EQ(read_work_long(odometer_a), 0x4000000u);
    EXPECT_EQ(read_work_word(frame_step_a_x), 0x80);
    EXPECT_EQ(read_work_byte(scroll_flag_1060ad), 1);
    uint32_t x = read_work_long(layer_a_x);
    uint32_t shadow = read_work_long(scroll_register_shadow);
    update_scroll_frame();
    EXPECT_EQ(read_work_long(layer_a_x), x) << "held";
    EXPECT_EQ(read_work_long(scroll_register_shadow), shadow);
}

TEST_F(scrolling_test, camera_rates_end_at_their_targets)
{
    start_stage();
    set_speeds_a(0x10000, 0);
    // Rates work on the speed in 8.8: 0x10000 is 0x100, and four steps of 0x40 reach 0x200. Bit 0
    // of the mode byte is set while a rate runs.
    set_camera_rate(0, scroll_mode_106118); // +0x40 a frame up to 0x200
    EXPECT_EQ(read_work_word(camera_rate_step_a), 0x40);
    int frames = 0;
    // The limit of 10 turns a rate that does not end into a failed count instead of an endless
    // loop.
    while ((read_work_byte(scroll_mode_106118) & 1) && frames < 10) {
        step_layer_a();
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(read_work_long(speed_a_x), 0x20000u);
    EXPECT_EQ(read_work_long(pending_a_x), 0x20000u);
    EXPECT_EQ(read_work_word(camera_rate_step_a), 0);

    // Downwards from 0x100, two steps of -0x40 reach 0x80. Layer A's step word is cleared at the
    // end of a rate but layer B's is not, so that word cannot tell whether a rate runs on B; the
    // mode bit can.
    set_camera_rate(3, scroll_mode_106119); // layer B: -0x40 a frame down to 0x80
    write_work_long(speed_b_x, 0x10000);
    frames = 0;
    while ((read_work_byte(scroll_mode_106119) & 1) && frames < 10) {
        step_layer_b();
        ++frames;
    }
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(read_work_long(speed_b_x), 0x8000u);
    EXPECT_EQ(read_work_word(camera_rate_step_b), 0xFFC0) << "layer B keeps its step";
}

TEST_F(scrolling_test, camera_rates_compare_speeds_at_0x8000_and_above)
{
    // Layer A compares its speed word with the target unsigned; layer B does
    // so for a rising rate and signed for a falling one.
    struct rate_case {
        const char* name;
        bool layer_b;
        int32_t speed;
        int16_t step;
        uint16_t target;
        // 0 stands for a rate still running when the loop gives up after 8 frames; final_speed is
        // not checked for such a row.
        int frames; // until the rate is done
        int32_t final_speed;
    };
    const rate_case cases[] = {
        {"A falling from 0x9000 to 0x0100: unsigned, goes on", false, 0x900000, -0x40, 0x0100, 0, 0},
        {"B falling from 0x9000 to 0x0100: signed, done", true, 0x900000, -0x40, 0x0100, 1, 0x10000},
        {"A falling to 0x9000: unsigned, done at once", false, 0x10000, -0x40, 0x9000, 1, -0x700000},
        {"B falling to 0x9000: signed, until the speed turns negative", true, 0x10000, -0x40, 0x9000, 5, -0x700000},
        {"A rising past 0x8000: unsigned", false, 0x7FC000, 0x40, 0x7FF0, 1, 0x7FF000},
        {"B rising past 0x8000: unsigned too", true, 0x7FC000, 0x40, 0x7FF0, 1, 0x7FF000},
    };
    for (const rate_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_stage();
        uint32_t mode = c.layer_b ? scroll_mode_106119 : scroll_mode_106118;
        write_work_long(c.layer_b ? speed_b_x : speed_a_x, uint32_t(c.speed));
        // Step and target are written directly instead of through set_camera_rate(), because these
        // values are chosen for the comparison and do not come from the stage's rate records.
        write_work_word(c.layer_b ? camera_rate_step_b : camera_rate_step_a, uint16_t(c.step));
        write_work_word(c.layer_b ? camera_rate_target_b : camera_rate_target_a, c.target);
        write_work_byte(mode, 0x01);
        int frames = 0;
        while ((read_work_byte(mode) & 1) && frames < 8) {
            c.layer_b ? step_layer_b() : step_layer_a();
            ++frames;
        }
        if (c.frames == 0) {
            EXPECT_EQ(read_work_byte(mode) & 1, 1) << "still running after 8 frames";
            continue;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(int32_t(read_work_long(c.layer_b ? speed_b_x : speed_a_x)), c.final_speed);
    }
}

TEST_F(scrolling_test, scroll_events)
{
    start_stage();
    run_scroll_event(24, scroll_mode_106118, 0);
    run_scroll_event(0, scroll_mode_106118, 0);
    EXPECT_EQ(read_work_byte(scroll_flag_1060ad), 0) << "codes outside 1-23 do nothing";
    run_scroll_event(2, scroll_mode_106118, 0);
    EXPECT_EQ(read_work_byte(scroll_flag_1060ad), 1);

    // Bit 0 says a rate is running, and event 1 must then leave the state alone. Clearing the bit
    // lets the same event through.
    write_work_byte(scroll_mode_106118, 0x01);
    run_scroll_event(1, scroll_mode_106118, 0);
    EXPECT_EQ(read_work_byte(scroll_state_106104), 0) << "a running rate is left alone";
    write_work_byte(scroll_mode_106118, 0);
    run_scroll_event(1, scroll_mode_106118, 0);
    EXPECT_EQ(read_work_byte(scroll_state_106104), 1);
    EXPECT_EQ(read_work_byte(scroll_direction_106009) & 0x04, 0x04);
    EXPECT_EQ(read_work_word(camera_rate_step_b), 0xFFC0) << "rate 3: layer B's record 1";

    // Through the frame: the script's event byte runs once and is cleared.
    write_work_byte(scroll_event_a, 3);
    write_work_byte(scroll_event_argument_a, 0);
    write_work_byte(scroll_mode_106118, 0);
    // The event byte is cleared by the frame that runs it; otherwise the rate would be started
    // again on the next frame.
    update_scroll_frame();
    EXPECT_EQ(read_work_byte(scroll_event_a), 0);
    EXPECT_EQ(read_work_byte(scroll_mode_106118) & 1, 1);
}

TEST_F(scrolling_test, the_sway_swings_two_pixels_for_128_frames)
{
    start_stage();
    start_screen_sway();
    int low = 0, high = 0;
    // The sway lasts 128 frames. The loop stops one short so that the last step, which clears the
    // state, can be checked by itself.
    for (int frame = 0; frame < 127; ++frame) {
        step_screen_sway();
        int offset = int16_t(read_work_word(sway_offset_a));
        low = std::min(low, offset);
        high = std::max(high, offset);
        // The offset is in whole pixels and the position in 16.16, hence the shift. The swayed y
        // is a separate long, and layer_a_y itself stays the base that the offset is added to.
        EXPECT_EQ(int32_t(read_work_long(layer_a_y_sway)), int32_t(read_work_long(layer_a_y)) + (offset << 16));
    }
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 2);
    step_screen_sway(); // the 128th frame ends it
    EXPECT_EQ(read_work_byte(sway_state_10619d), 0);
    EXPECT_EQ(read_work_byte(sway_script_106184), 0);
    step_screen_sway(); // index 0 rests
    EXPECT_EQ(read_work_long(sway_offset_a), 0u);
    // The shadow holds the negated position less 8 pixels (0x80000), and with the sway at rest no
    // offset remains in it.
    EXPECT_EQ(read_work_long(scroll_register_shadow_a_y), uint32_t(-int32_t(read_work_long(layer_a_y)) - 0x80000));
}

TEST_F(scrolling_test, stages_1_and_4_start_row_scroll_in_the_upper_lane)
{
    // The renderer reads both layers' modes from the upper lane's scroll-mode
    // byte: bits 0-2 layer A, bits 3-5 layer B. The lower lane is left alone.
    struct row_case {
        uint8_t stage;
        uint8_t mode_bits;
        uint32_t flag_byte;
        uint32_t channel_1, channel_2, divisor_1, divisor_2;
        uint8_t band_1;
    };
    const row_case cases[] = {
        {1, 0x02, scroll_mode_106118, row_scroll_channel_a_1, row_scroll_channel_a_2, row_scroll_divisor_a_1, row_scroll_divisor_a_2, 9},
        {4, 0x10, scroll_mode_106119, row_scroll_channel_b_1, row_scroll_channel_b_2, row_scroll_divisor_b_1, row_scroll_divisor_b_2, 13},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(int(c.stage));
        start();
        write_work_byte(stage_number, c.stage);
        // Filled between start() and init_stage_scroll(), which is why start_stage() is not used
        // here. A full-word write by the set-up would destroy these ones.
        bus_write_word(0x603900, 0xFFFF, lane_low);
        init_stage_scroll();
        EXPECT_EQ(bus_read_word(0x603900, lane_high) >> 8, c.mode_bits);
        EXPECT_EQ(bus_read_word(0x603900, lane_low) & 0xFF, 0xFF) << "the lower lane is not written";
        EXPECT_EQ(read_work_byte(c.flag_byte) & 0x04, 0x04);
        uint32_t x = read_work_long(c.stage == 1 ? layer_a_x : layer_b_x);
        EXPECT_EQ(read_work_long(c.channel_1), x);
        EXPECT_EQ(read_work_long(c.channel_2), x);
        EXPECT_EQ(read_work_word(c.divisor_1), 16);
        EXPECT_EQ(read_work_word(c.divisor_2), 8);
        EXPECT_EQ(read_work_byte(row_scroll_band_1), c.band_1);
        EXPECT_EQ(read_work_byte(row_scroll_band_2), 2);
    }
}

TEST_F(scrolling_test, the_scrolling_sound_plays_its_codes_on_its_beat)
{
    struct sound_case {
        const char* name;
        uint8_t state;   // scroll_state_106104
        uint8_t mode_24; // scroll_sound_24_mode
        uint8_t held;    // the pending hold, committed each frame
        std::vector<std::pair<int, uint8_t>> sounds; // (frame, code) in 80 frames
    };
    const sound_case cases[] = {
        {"every 16 frames", 1, 0, 0, {{0, 13}, {16, 13}, {32, 13}, {48, 13}, {64, 13}}},
        {"ticks 1 and 3 of three, 24 frames apart", 1, 1, 0, {{0, 14}, {48, 14}, {72, 14}}},
        {"the held camera's code", 127, 1, 1, {{0, 94}, {48, 94}, {72, 94}}},
        {"quiet", 0, 0, 0, {}},
        {"layer B follows layer A: no sound", 129, 0, 0, {}},
    };
    for (const sound_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_stage();
        write_work_byte(game_in_progress, 1); // a game in progress: every code is queued
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_byte(scroll_state_106104, c.state);
        write_work_byte(scroll_sound_24_mode, c.mode_24);
        write_work_byte(pending_hold, c.held);
        std::vector<std::pair<int, uint8_t>> sounds;
        // The queue is read inside the loop so that a code can be paired with the frame that
        // queued it; reading it once at the end would lose the beat.
        for (int frame = 0; frame < 80; ++frame) {
            update_scroll_frame();
            for (uint8_t code : take_queued_sounds())
                sounds.emplace_back(frame, code);
        }
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST_F(scrolling_test, scroll_deltas_are_the_new_shadows_minus_the_applied_ones)
{
    start_stage();
    // (new, applied) integer words of the six shadows; fractions are ignored.
    const uint16_t shadows[6][2] = {{0x0010, 0x000C}, {0x000C, 0x0010}, {0x0000, 0xFFFF},
                                    {0x8000, 0x7FFE}, {0x1234, 0x1234}, {0xFFF0, 0x0010}};
    const uint16_t deltas[6] = {4, 0xFFFC, 1, 2, 0, 0xFFE0};
    for (uint32_t k = 0; k < 6; ++k) {
        // With fractions of 0 and 0xFFFF, subtracting whole longs would borrow: 0x00100000 -
        // 0x000CFFFF has the integer word 3. The expected 4 shows that just the integer words are
        // subtracted.
        write_work_long(scroll_register_shadow + 4 * k, uint32_t(shadows[k][0]) << 16 | 0x0000);
        write_work_long(applied_scroll_shadows + 4 * k, uint32_t(shadows[k][1]) << 16 | 0xFFFF);
    }
    compute_scroll_deltas();
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(read_work_word(scroll_delta_104110 + 2 * k), deltas[k]) << k;
}

TEST_F(scrolling_test, row_scroll_channels_divide_like_the_68000)
{
    start_stage(1); // row scroll on layer A, divisors 16 and 8
    write_work_long(row_scroll_channel_a_1, 0);
    write_work_long(row_scroll_channel_a_2, 0);
    set_speeds_a(0x10000, 0);
    step_layer_a();
    // The layer's speed is divided by the channel's divisor and added to the channel: 0x10000 / 16
    // = 0x1000, and 0x10000 / 8 = 0x2000.
    EXPECT_EQ(read_work_long(row_scroll_channel_a_1), 0x1000u);
    EXPECT_EQ(read_work_long(row_scroll_channel_a_2), 0x2000u);
    // A 68000 word division puts the quotient in the low word and the remainder in the high word,
    // and leaves the operand unchanged on overflow. 0x10000 / 1 does not fit, so the speed itself
    // is added; 0x10000 / 3 is 0x5555 with remainder 1, and the whole long 0x15555 is added.
    write_work_word(row_scroll_divisor_a_1, 1); // the quotient overflows a word: the speed as it is
    write_work_word(row_scroll_divisor_a_2, 3); // remainder in the high word
    write_work_long(row_scroll_channel_a_1, 0);
    write_work_long(row_scroll_channel_a_2, 0);
    step_layer_a();
    EXPECT_EQ(read_work_long(row_scroll_channel_a_1), 0x10000u);
    EXPECT_EQ(read_work_long(row_scroll_channel_a_2), (1u << 16) | 0x5555u);
}

TEST_F(scrolling_test, job_19_builds_the_map_around_the_camera)
{
    start_stage();
    write_work_word(layer_a_x, 416);
    write_work_word(layer_b_x, 416);
    fill_layer(0x601000, 0x55, 0x55);
    fill_layer(0x602000, 0x55, 0x55);
    // Equal read and write pointers mean an empty queue, so the job lands in the first entry,
    // where its number 19 (0x13) is the high byte.
    write_work_long(job_queue_write, job_queue_start); // an empty job queue
    write_work_long(job_queue_read, job_queue_start);
    start_map_redraw();
    EXPECT_EQ(read_work_word(job_queue_start), 0x1300) << "job 19 queued";
    EXPECT_EQ(read_work_byte(redraw_pending_106043), 1);
    EXPECT_EQ(read_work_word(layer_a_x), 64) << "a screen back, aligned to 32 pixels";
    EXPECT_EQ(read_work_byte(layer_mode_106008), 0x13);
    // Run directly in place of the queued job. It must follow start_map_redraw(), which moved the
    // layers back and changed the layer mode; the build puts both back as it ends.
    build_stage_map(0);
    EXPECT_EQ(read_work_long(layer_a_x), 416u << 16);
    EXPECT_EQ(read_work_long(layer_b_x), 416u << 16);
    EXPECT_EQ(read_work_byte(layer_mode_106008), 0x02) << "the layer mode comes back";
    EXPECT_EQ(read_work_byte(screen_flag_1060ac), 0);
    // Map columns 3-12 stand in their tile columns ((32 c + 96) / 8) & 0x3C from tile row 2.
    for (uint32_t c = 3; c <= 12; ++c) {
        // A map column is 32 pixels wide, which is 4 tiles, and the mask keeps the result a
        // multiple of 4 within the 64 tile columns. Map column 3 gives 192 / 8 = 24 and column 12
        // gives 480 / 8 = 60.
        uint32_t column = ((32 * c + 96) >> 3) & 0x3C;
        EXPECT_EQ(code_at(0x601000 + 128 * 2 + 2 * column), 8 * c + 1) << c;
        EXPECT_EQ(code_at(0x602000 + 128 * 2 + 2 * column), test_map_b_byte(c)) << c;
        EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 26 + column), solid) << c;
    }
    // The same function both begins and ends a redraw: called again after the build, it clears the
    // pending byte.
    start_map_redraw();
    EXPECT_EQ(read_work_byte(redraw_pending_106043), 0) << "the redraw is over";
}

namespace {

// Scene record i at 0x05A938 + 24 i.
void put_scene(synthetic_program& program, uint32_t i, uint16_t ax, uint8_t form_1, uint32_t map_1, uint32_t routine)
{
    uint32_t at = 0x05A938 + 24 * i;
    put_word(program, at, ax);
    put_word(program, at + 2, 0x20);
    put_word(program, at + 4, 0);
    put_word(program, at + 6, 0);
    put_bytes(program, at + 8, {form_1, 0x2C, 0x10, 0x32});
    put_long(program, at + 12, map_1);
    // The second map address is 0xFFFFFFFF, which stands for no map, so the scenes built here draw
    // at most the first one.
    put_long(program, at + 16, 0xFFFFFFFF);
    put_long(program, at + 20, routine);
}

} // namespace

TEST_F(scrolling_test, job_21_sets_up_a_scene)
{
    put_scene(program, 19, 0x100, 0x34, 0xFFFFFFFF, 0x05A7A2);
    // Scene 3: a map piece of 2 x 1 metatiles (5, 6) at layer A's top left.
    put_scene(program, 3, 0, 0xB4, 0x0B7000, 0);
    // The same piece layout as in the layer map scripts but without the trigger: two layer
    // addresses, the metatile base, the size, the bytes skipped after a row, and the stream
    // address.
    put_long(program, 0x0B7000, 0x601000);
    put_long(program, 0x0B7004, 0x602000);
    put_long(program, 0x0B7008, test_base_a);
    put_bytes(program, 0x0B700C, {2, 1, 0, 0});
    put_long(program, 0x0B7010, 0x0B7020);
    put_bytes(program, 0x0B7020, {5, 6});
    start_stage();
    // A mark in sprite RAM that tells whether a set-up cleared the sprites: scene 19 must keep it
    // and scene 3 must remove it.
    write_sprite_byte(0x180002, 0x80);
    set_up_scene(19);
    EXPECT_EQ(read_sprite_byte(0x180002), 0x80) << "parameter 19 keeps the sprites";
    EXPECT_EQ(read_work_word(layer_a_x), 0x100);
    EXPECT_EQ(read_work_word(row_scroll_divisor_a_2), 0x0300) << "the scene's row-scroll routine ran";
    EXPECT_EQ(read_work_long(speed_a_x), 0x60000u);
    EXPECT_EQ(code_at(0x601000), 0) << "no map";

    set_up_scene(3);
    EXPECT_EQ(read_sprite_byte(0x180002), 0) << "the sprites are cleared";
    EXPECT_EQ(code_at(0x601000), 5);
    EXPECT_EQ(code_at(0x601008), 6);
    // Scene 3 has routine 0, so nothing sets a speed, and the 0x60000 left by scene 19 must not
    // carry over.
    EXPECT_EQ(read_work_long(speed_a_x), 0u);
    EXPECT_EQ(read_work_byte(screen_flag_1060ac), 0);
}

TEST_F(scrolling_test, a_stage_4_redraw_starts_layer_b_at_0_and_brings_it_back)
{
    start_stage(4);
    write_work_word(layer_a_x, 416);
    // 700 is not a multiple of 32, so getting exactly 700 back shows that the position was saved
    // and not worked out again from an aligned start.
    write_work_word(layer_b_x, 700);
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(job_queue_read, job_queue_start);
    start_map_redraw();
    EXPECT_EQ(read_work_long(layer_b_x), 0u);
    build_stage_map(0);
    EXPECT_EQ(read_work_long(layer_b_x), 700u << 16);
    EXPECT_EQ(read_work_long(previous_b_x), 700u << 16);
    // The channels hold positions of their own, so restoring layer_b_x alone would leave the
    // row-scrolled bands at a different place from the layer.
    EXPECT_EQ(read_work_long(row_scroll_channel_b_1), 700u << 16) << "its row-scroll channels too";
}

TEST_F(scrolling_test, a_held_camera_keeps_layer_a_but_stage_4_moves_layer_b)
{
    start_stage(4);
    write_work_byte(scroll_flag_1060ad, 1);
    // A frame step of one pixel waits for layer A, so an unchanged x below is due to the hold and
    // not to a lack of movement.
    write_work_word(frame_step_a_x, 0x100);
    write_work_long(speed_b_x, 0x10000);
    uint32_t a = read_work_long(layer_a_x);
    uint32_t b = read_work_long(layer_b_x);
    write_work_long(layer_a_y, 0x00100000);
    step_layer_a();
    step_layer_b();
    EXPECT_EQ(read_work_long(layer_a_x), a);
    // The hold stops the movement but not the shadow: y 16 gives -16 - 8 = -24 pixels.
    EXPECT_EQ(read_work_long(scroll_register_shadow_a_y), uint32_t(-0x00100000 - 0x80000)) << "the y shadow still updates";
    EXPECT_EQ(read_work_long(layer_b_x), b + 0x10000);
}
