// The stage's scrolling in play on the variant of the campaign pack whose
// stage 0 has its own scroll record: in this process under a frame probe as
// the host feeds the campaign script's first frames, the flag bytes, speeds
// and palette that each scroll event of the layer scripts changes, in the
// scripts' order at their distances, the background records that the spawn
// lists start and the metatiles they draw, the rows of the tall map, the
// sway and the camera's short hold of the wave's commands, and the play
// screen's pictures. Then the story on the variant of the attract pack whose
// scenes name the scene routines: each scene's set-up in the story's order,
// a colour-base script and a picture of every run kind. And the real arcade
// program's runs of both, whose hash files are kept as digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_st1.h"

namespace {

constexpr int max_frames = int(scene_st1_run_frames);
// Each record takes 12 bytes and opens with its layer's byte, so the 46 records span 552 bytes,
// from 0x1061D8 up to 0x106400.
constexpr uint32_t background_records = 0x1061D8, background_record_count = 46;

// What one frame leaves behind, copied out of the machine while it runs. The tests judge these
// copies after the run has ended, so a new check needs a field here and a line in on_frame that
// fills it.
struct frame_state {
    uint8_t stage, mode;
    uint16_t odometer_a, odometer_b; // pixels
    uint8_t flags_a, flags_b;        // scroll_mode_106118, scroll_mode_106119
    uint8_t layer_mode, scroll_state, sound_24, scene_flag, object_flag, hold;
    int32_t speed_a_x, speed_b_x;
    uint16_t rate_target_b;
    uint16_t first_colour; // palette word 0x140C00
    uint8_t records_a, records_b;      // background records in use, by layer
    uint16_t cells_a[2], cells_b[2];   // tile cells of the background metatiles, by layer
    uint8_t sway, row_phase;             // sway_state_10619d, layer A's row streamer phase
    uint32_t row_source;                 // layer A's row streamer's map address
    uint16_t play_cells[2];              // cells of the play screen's metatiles: layer A's, layer B's
    uint8_t screen_cells;                // cells of the screen picture's row as it draws them
};
// The states are indexed by frame number itself, hence the one extra slot; the tests start at
// frame 1 and leave slot 0 alone. `frames` holds the last frame recorded and bounds the tests'
// loops.
struct run_record {
    int frames;
    bool halted;
    frame_state states[max_frames + 1];
};
// The suite takes this pointer's address as a template argument, so it has to stay a variable at
// namespace scope. SetUp fails a test while it is null.
run_record* record = nullptr;
input_script* script = nullptr;

// Counts the cells of a layer whose code byte matches, whatever their attribute. The layer's
// 0x1000 bytes hold 2048 two-byte cells, so a layer filled with one code gives 2048.
uint16_t cells_with(uint32_t layer, uint8_t code)
{
    uint16_t n = 0;
    // A cell is its attribute byte and then its code byte, so the scan starts one byte in and
    // steps by two.
    for (uint32_t a = layer + 1; a < layer + 0x1000; a += 2)
        n = uint16_t(n + (bus_read_byte(a) == code));
    return n;
}

// Takes the frame's snapshot first and feeds the input last, so that a state shows the machine
// before the input given in the same call.
void on_frame(int frame)
{
    // Returning here skips the input as well as the snapshot, and keeps `frame` from indexing
    // beyond the states.
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    const flow_bytes flow = read_flow_bytes();
    s.stage = flow.stage;
    s.mode = flow.mode;
    s.odometer_a = read_work_word(odometer_a);
    s.odometer_b = read_work_word(odometer_b);
    s.flags_a = read_work_byte(scroll_mode_106118);
    s.flags_b = read_work_byte(scroll_mode_106119);
    s.layer_mode = read_work_byte(layer_mode_106008);
    s.scroll_state = read_work_byte(scroll_state_106104);
    s.sound_24 = read_work_byte(scroll_sound_24_mode);
    s.scene_flag = read_work_byte(scene_flag_10611e);
    s.object_flag = read_work_byte(object_flag_104318);
    s.hold = read_work_byte(scroll_flag_1060ad);
    // The speeds are signed: a long of 0xFFFF8000 becomes -0x8000, the form in which effect_of
    // compares layer B's own movement to the left.
    s.speed_a_x = int32_t(read_work_long(speed_a_x));
    s.speed_b_x = int32_t(read_work_long(speed_b_x));
    s.rate_target_b = read_work_word(camera_rate_target_b);
    // The palette bytes lie high byte first, so 0x00 and 0x1F make the colour 0x001F.
    s.first_colour = uint16_t(board.palette_ram[0xC00] << 8 | board.palette_ram[0xC01]);
    s.records_a = s.records_b = 0;
    // Counts the records by their layer byte, 1 for layer A and 2 for layer B; other values are
    // left out. With both of layer A's groups running, records_a is 1 + 2 = 3.
    for (uint32_t k = 0; k < background_record_count; ++k) {
        const uint8_t layer = read_work_byte(background_records + 12 * k);
        s.records_a = uint8_t(s.records_a + (layer == 1));
        s.records_b = uint8_t(s.records_b + (layer == 2));
    }
    for (int m = 0; m < 2; ++m) {
        // Layer A's cells start at 0x601000 and layer B's at 0x602000. Both metatile numbers fit a
        // byte, so the casts lose nothing.
        s.cells_a[m] = cells_with(0x601000, uint8_t(scene_st1_background_metatiles[m]));
        s.cells_b[m] = cells_with(0x602000, uint8_t(scene_st1_background_metatiles[m]));
    }
    s.play_cells[0] = cells_with(0x601000, uint8_t(scene_st1_play_screen_metatiles[0]));
    s.play_cells[1] = cells_with(0x602000, uint8_t(scene_st1_play_screen_metatiles[1]));
    s.screen_cells = 0;
    // A cell counts only when its attribute and its code both match, so 8 means that the whole row
    // stands as put_play_screen_jobs wrote it.
    for (uint32_t k = 0; k < 8; ++k)
        s.screen_cells = uint8_t(s.screen_cells + (bus_read_byte(scene_st1_screen_destination + 2 * k) == scene_st1_screen_cell[0] &&
                                                   bus_read_byte(scene_st1_screen_destination + 2 * k + 1) == scene_st1_screen_cell[1]));
    s.sway = read_work_byte(sway_state_10619d);
    s.row_phase = read_work_byte(row_phase_a);
    s.row_source = read_work_long(0x106076);
    // Set once the fields above are filled, so that `frames` does not name a half-written state.
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    // The speeds print as unsigned hex, so -0x8000 shows as FFFF8000. The cells print as layer A's
    // two script steps, a slash, then layer B's two.
    std::printf("%5d st%d m%d od%d/%d fl%02X/%02X lm%02X ss%02X s24%d sc%02X of%d h%d sp%X/%X rt%04X c%04X "
                "rec%d/%d cells%d,%d/%d,%d sw%d rp%d rs%06X play%d/%d scr%d\n",
                f, s.stage, s.mode, s.odometer_a, s.odometer_b, s.flags_a, s.flags_b, s.layer_mode, s.scroll_state,
                s.sound_24, s.scene_flag, s.object_flag, s.hold, unsigned(s.speed_a_x), unsigned(s.speed_b_x),
                s.rate_target_b, s.first_colour, s.records_a, s.records_b, s.cells_a[0], s.cells_a[1], s.cells_b[0],
                s.cells_b[1], s.sway, s.row_phase, unsigned(s.row_source), s.play_cells[0], s.play_cells[1],
                s.screen_cells);
}

// The program is played once for the suite, and its tests only read the record, so they can run in
// any order or alone.
struct scene_st1_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_st1_run", scene_st1_program, scene_st1_script(), max_frames, on_frame, &script);
        // A run that leaves no record has nothing to trace; the failure is then reported by SetUp
        // for each test.
        if (record)
            print_traced_frames("DUSTMOOR_SCENE_ST1_TRACE", record->frames, print_frame);
    }
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        // A halted or short run stops the test here, before its body can draw conclusions from
        // missing frames.
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
};

using check = std::function<bool(const frame_state&)>;

// What each event of layer A's script leaves in the probed bytes, by its
// routine; the events of a routine repeated leave the same.
check effect_of(uint32_t routine)
{
    // Each case gives a condition on a single frame's state, not on a change. The events that set
    // and clear a bit are told apart because the test goes through them in script order.
    switch (routine) {
    case 0x04E30C: return [](const frame_state& s) { return s.sound_24 == 1; };
    case 0x04E25A: return [](const frame_state& s) { return s.scroll_state == 1 && s.speed_b_x == -0x8000; };
    case 0x04E278: return [](const frame_state& s) { return s.scroll_state == 0; };
    // The state is 129 (0x81) here, where the event that moves layer B by itself leaves 1 and the
    // one that stops the sound leaves 0.
    case 0x04E280: return [](const frame_state& s) { return s.scroll_state == 129 && (s.flags_b & 0x02); };
    case 0x04E2B4: return [](const frame_state& s) { return (s.flags_a & 0x01) != 0; };
    case 0x04E350: return [](const frame_state& s) { return (s.flags_a & 0x80) && (s.flags_b & 0x80); };
    // Layer B's flags keep bit 7 alone.
    case 0x04E362: return [](const frame_state& s) { return !(s.flags_a & 0x80) && s.flags_b == 0x80; };
    case 0x04E374: return [](const frame_state& s) { return (s.flags_a & 0x40) != 0; };
    case 0x04E3A0: return [](const frame_state& s) { return (s.flags_a & 0x08) != 0; };
    case 0x04E3AA: return [](const frame_state& s) { return !(s.flags_a & 0x08); };
    // Both bits of 0x11 have to be set, hence the comparison with the mask; a plain non-zero test
    // would pass with one of them.
    case 0x04E3B4: return [](const frame_state& s) { return (s.flags_b & 0x20) && (s.layer_mode & 0x11) == 0x11; };
    case 0x04E3C6: return [](const frame_state& s) { return !(s.flags_b & 0x20) && (s.layer_mode & 0x11) == 0; };
    // This differs from 0x04E3B4 in the layer mode alone: bit 5 of layer B's flags stays set while
    // both bits of 0x11 are clear.
    case 0x04E37E: return [](const frame_state& s) { return (s.flags_b & 0x20) && (s.layer_mode & 0x11) == 0; };
    case 0x04E3D8: return [](const frame_state& s) { return (s.flags_b & 0x10) != 0; };
    case 0x04E3E2: return [](const frame_state& s) { return !(s.flags_b & 0x10); };
    case 0x04E388: return [](const frame_state& s) { return s.first_colour == scene_st1_palette_colour; };
    case 0x04E346: return [](const frame_state& s) { return s.object_flag == 1; };
    case 0x04E33C: return [](const frame_state& s) { return (s.scene_flag & 0x80) != 0; };
    // Comparing the whole byte with 1 also requires that bit 7, which the event before this one
    // set, is gone.
    case 0x04E302: return [](const frame_state& s) { return s.scene_flag == 1; };
    // The script's hold leaves 1 and the wave's short hold 128, so the two cannot be mistaken for
    // each other.
    case 0x04E2F0: return [](const frame_state& s) { return s.hold == 1; };
    // The end of layer A's row scroll (0x04E316) is the one event of layer A's script that comes
    // here. The empty function tests as false, and the caller then checks only that the distance
    // was reached.
    default: return nullptr; // leaves nothing the probe reads
    }
}

// Walks the script with one frame cursor, `from`, that only moves forward. Each event is searched
// for from the frame where the one before it was seen, which is how the order is checked.
TEST_F(scene_st1_run, layer_a_script_runs_each_event_in_order_once_its_distance_is_passed)
{
    int from = 1;
    for (size_t k = 0; k < scene_st1_event_count; ++k) {
        const scene_st1_event& event = scene_st1_events[k];
        if (event.layer != 0)
            continue;
        // The first frame whose odometer is at or past the distance. The camera can step over the
        // exact pixel, so for distance 45 a reading of 46 will do.
        int reached = from;
        while (reached <= record->frames && record->states[reached].odometer_a < event.distance)
            ++reached;
        ASSERT_LE(reached, record->frames) << "event " << k << " (" << std::hex << event.routine << ") not reached";
        const check effect = effect_of(event.routine);
        if (!effect) {
            // With no effect to wait for, the cursor still moves up to the frame of this event's
            // distance, so the next search cannot start earlier.
            from = reached;
            continue;
        }
        // The effect may show up to two frames after the distance is reached: reached at frame
        // 300, it has to be seen by 302.
        int seen = reached;
        while (seen <= record->frames && !effect(record->states[seen]))
            ++seen;
        ASSERT_LE(seen, reached + 2) << "event " << k << " (" << std::hex << event.routine << ") left nothing";
        from = seen;
    }
    // The hold stops the camera for good.
    const frame_state& last = record->states[record->frames];
    EXPECT_EQ(last.hold, 1);
    // `from` is now the frame where the last event, the hold, was first seen, so equal odometers
    // mean that the camera has not moved since.
    EXPECT_EQ(last.odometer_a, record->states[from].odometer_a);
    EXPECT_EQ(last.stage, 0);
}

TEST_F(scene_st1_run, layer_b_script_runs_camera_rate_3_down_to_its_target)
{
    // Zero stands for "not found yet", which works because the search starts at frame 1. The other
    // tests use the same convention.
    int started = 0, ended = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        // The flag bit and the target must be right in the same frame. The end is then the first
        // later frame with the bit clear.
        if (!started && (s.flags_b & 0x01) && s.rate_target_b == 0x0080)
            started = f;
        if (started && !ended && !(s.flags_b & 0x01))
            ended = f;
    }
    ASSERT_GT(started, 0) << "layer B's rate never started";
    ASSERT_GT(ended, started) << "layer B's rate never ended";
    // 40 is the distance of the only layer B entry in scene_st1_events; a change there has to be
    // made here too.
    EXPECT_GE(record->states[started].odometer_b, 40);
}

TEST_F(scene_st1_run, the_spawn_lists_start_background_records_that_draw_both_steps_of_their_script)
{
    // The first group has one record and the second two, so layer A is expected to show exactly 1
    // and later exactly 3. The first group must still be running when the second starts.
    int first_a = 0, both_a = 0, first_b = 0;
    bool steps_a[2] = {}, steps_b[2] = {};
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        if (!first_a && s.records_a == 1)
            first_a = f;
        if (!both_a && s.records_a == 3)
            both_a = f;
        if (!first_b && s.records_b == 1)
            first_b = f;
        // The two steps of the script take turns, so each is noted whenever it shows, in whatever
        // frame that is.
        for (int m = 0; m < 2; ++m) {
            steps_a[m] = steps_a[m] || s.cells_a[m] > 0;
            steps_b[m] = steps_b[m] || s.cells_b[m] > 0;
        }
    }
    ASSERT_GT(first_a, 0) << "no layer A record started";
    // This also catches a second group that was not found, as both_a is then 0.
    ASSERT_GT(both_a, first_a) << "layer A's second group never came";
    ASSERT_GT(first_b, 0) << "no layer B record started";
    EXPECT_GE(record->states[first_a].odometer_a, scene_st1_background_a_distances[0]);
    EXPECT_GE(record->states[both_a].odometer_a, scene_st1_background_a_distances[1]);
    EXPECT_GE(record->states[first_b].odometer_b, scene_st1_background_b_distance);
    EXPECT_TRUE(steps_a[0] && steps_a[1]) << "layer A's records drew " << steps_a[0] << steps_a[1];
    EXPECT_TRUE(steps_b[0] && steps_b[1]) << "layer B's records drew " << steps_b[0] << steps_b[1];
}

TEST_F(scene_st1_run, the_stage_build_streams_the_top_rows_of_the_tall_map)
{
    int built = 0;
    for (int f = 1; f <= record->frames && !built; ++f) {
        const frame_state& s = record->states[f];
        // The source address must be non-zero as well, so that a frame from before the streamer
        // was given its map is not taken for the build.
        if (s.mode == 2 && s.row_phase == 2 && s.row_source != 0)
            built = f;
    }
    ASSERT_GT(built, 0) << "layer A's rows were never streamed";
    const uint32_t source = record->states[built].row_source;
    // The tall map fills 0x076200 up to but not including 0x076400, 512 bytes; an address outside
    // it would mean that the rows came from another map.
    EXPECT_GE(source, scene_st1_tall_map);
    EXPECT_LT(source, scene_st1_tall_map + scene_st1_tall_map_bytes);
    // The stage plays on the same ground: the riders reach the camera's hold.
    EXPECT_EQ(record->states[record->frames].hold, 1);
}

// Finds four moments in turn, each searched for only once the one before it is found: the sway
// starts, it stops, the camera holds, the camera is let go.
TEST_F(scene_st1_run, the_wave_commands_sway_the_screen_stop_it_before_its_end_and_hold_the_camera_briefly)
{
    int started = 0, stopped = 0, held = 0, let_go = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        if (!started && s.sway != 0)
            started = f;
        if (started && !stopped && s.sway == 0)
            stopped = f;
        // 128 is the wave's hold. Looking for any non-zero value could pick up the layer script's
        // hold, which is 1.
        if (stopped && !held && s.hold == 128)
            held = f;
        if (held && !let_go && s.hold == 0)
            let_go = f;
    }
    ASSERT_GT(started, 0) << "the sway never started";
    ASSERT_GT(stopped, 0) << "the sway never stopped";
    // The wave comes as the camera nears its position (the stage's wave
    // shift and the wave's first delay).
    EXPECT_GE(record->states[started].odometer_a, scene_st1_sway_position - 32);
    EXPECT_LE(record->states[started].odometer_a, scene_st1_sway_position + 16);
    // The wave's stop comes before the sway's own 128 frames are out.
    EXPECT_LE(stopped - started, scene_st1_sway_frames + 2);
    ASSERT_GT(held, 0) << "the camera never held";
    ASSERT_GT(let_go, 0) << "the camera was never let go";
    // The wave lets go two frames after the hold, and one more is allowed. The equal odometers
    // below show that the camera stood still meanwhile.
    EXPECT_LE(let_go - held, 3);
    EXPECT_EQ(record->states[let_go].odometer_a, record->states[held].odometer_a);
}

TEST_F(scene_st1_run, the_play_screen_jobs_draw_the_background_pictures_and_the_screen_picture)
{
    int pictures = 0, screen = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        // 16 x 8 metatiles of 16 cells each, on both layers.
        if (!pictures && s.mode == 2 && s.play_cells[0] >= 16 * 8 * 16 && s.play_cells[1] >= 16 * 8 * 16)
            pictures = f;
        if (!screen && s.mode == 2 && s.screen_cells == 8)
            screen = f;
    }
    EXPECT_GT(pictures, 0) << "the background pictures never showed whole";
    EXPECT_GT(screen, 0) << "the screen picture never showed";
}

// ---- The story's scenes set up by the scene routines ----

constexpr int story_frames = int(scene_st1_story_frames);

// The story's counterpart of frame_state, with the bytes that the scene routines and the picture
// of run kinds leave.
struct story_state {
    uint8_t mode, scene, step;
    uint32_t picture_cursor; // the picture script's next entry
    uint8_t sprite_status;
    uint16_t sprite_x;        // sprite record 0x180000
    uint16_t scene_colour;    // palette word 0x140E00
    uint8_t flags_a, flags_b; // scroll_mode_106118, scroll_mode_106119
    int32_t speed_a_x, speed_b_x;
    uint16_t rate_targets[2];
    uint8_t picture[24]; // the 12 cells from scene_st1_picture_destination, attribute and code
};
struct story_record {
    int frames;
    bool halted;
    story_state states[story_frames + 1];
};
story_record* story = nullptr;
input_script* story_script = nullptr;

// Works as on_frame does, on the story's own record and script: snapshot first, then the frame
// count, then the input.
void on_story_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    story_state& s = story->states[frame];
    s.mode = read_flow_bytes().mode;
    s.scene = read_work_byte(sequence_flag_106157);
    s.step = read_work_byte(sequence_step);
    s.picture_cursor = read_work_long(picture_script_record + 6);
    // The first sprite record keeps its status at +2 and its x at +0x0C.
    s.sprite_status = read_sprite_byte(0x180000 + 0x02);
    s.sprite_x = read_sprite_word(0x180000 + 0x0C);
    s.scene_colour = uint16_t(board.palette_ram[0xE00] << 8 | board.palette_ram[0xE01]);
    s.flags_a = read_work_byte(scroll_mode_106118);
    s.flags_b = read_work_byte(scroll_mode_106119);
    s.speed_a_x = int32_t(read_work_long(speed_a_x));
    s.speed_b_x = int32_t(read_work_long(speed_b_x));
    s.rate_targets[0] = read_work_word(camera_rate_target_a);
    s.rate_targets[1] = read_work_word(camera_rate_target_b);
    for (uint32_t k = 0; k < 24; ++k)
        s.picture[k] = bus_read_byte(scene_st1_picture_destination + k);
    story->frames = frame;
    feed_script(story_script, board.frame_count);
}

void print_story_frame(int f)
{
    const story_state& s = story->states[f];
    std::printf("%5d m%d sc%d st%d pc%06X sp%d/%d col%04X fl%02X/%02X sp%X/%X rt%X/%X pic", f, s.mode, s.scene,
                s.step, unsigned(s.picture_cursor), s.sprite_status, s.sprite_x, s.scene_colour, s.flags_a, s.flags_b,
                unsigned(s.speed_a_x), unsigned(s.speed_b_x), s.rate_targets[0], s.rate_targets[1]);
    for (uint8_t b : s.picture)
        std::printf(" %02X", b);
    std::printf("\n");
}

struct scene_st1_story_run : campaign_probe_suite<story_record, &story> {
    static void SetUpTestSuite()
    {
        play_program("scene_st1_story_run", scene_st1_story_program, scene_st1_story_script(), story_frames,
                     on_story_frame, &story_script);
        if (story)
            print_traced_frames("DUSTMOOR_SCENE_ST1_STORY_TRACE", story->frames, print_story_frame);
    }
    void SetUp() override
    {
        ASSERT_NE(story, nullptr);
        ASSERT_TRUE(ran_every_frame(result, story->halted, story->frames, story_frames));
    }
};

// What a scene's set-up leaves: the picture script's cursor past its first
// entry, the scene sprite laid out at its list's x, and each routine's own
// bytes.
bool set_up_shows(const scene_st1_story_scene& scene, size_t list, const story_state& s)
{
    // An entry is two words, frames and picture, so the cursor rests 4 bytes in once the first is
    // taken: 0x06FCBA for scene 3's script at 0x06FCB6. A script address of 0 means that there is
    // nothing to check.
    if (scene.picture_script && s.picture_cursor != scene.picture_script + 4)
        return false;
    // The x tells the lists apart, since they share one sprite script: list 0 lays its sprite out
    // at 40, list 1 at 48.
    if (scene.sprite_list && (s.sprite_status != 1 || s.sprite_x != scene_st1_sprite_x(list)))
        return false;
    switch (scene.routine) {
    case 0x05A6C0: return s.scene_colour == 0x001F; // its palette record fills bank 0x140C00
    case 0x05A6DC: return s.speed_b_x == 0x8000;
    case 0x05A70A:
    case 0x05A732:
    case 0x05A742:
    case 0x05A76C: return s.scene_colour == 0x7FFF; // the scene palettes
    case 0x05A7A2: return (s.flags_a & 0x04) && s.speed_a_x == 0x60000;
    case 0x05A808: return (s.flags_b & 0x04) && s.rate_targets[0] == 4 && s.rate_targets[1] == 4;
    // The routines that end here belong to scenes with a picture script or a sprite list, so the
    // checks above have already tested them.
    default: return true;
    }
}

TEST_F(scene_st1_story_run, each_story_scene_runs_its_scene_routine_in_the_story_order)
{
    int from = 1;
    // Counts the scenes that have a sprite list, not all scenes, in step with `lists` in
    // scene_st1_story_program. Scene 6 gets list 0, scene 7 list 1 and scene 11, after three
    // scenes without a list, list 2.
    size_t list = 0;
    for (size_t k = 0; k < scene_st1_story_scene_count; ++k) {
        const scene_st1_story_scene& scene = scene_st1_story_scenes[k];
        int f = from;
        while (f <= story->frames && story->states[f].scene != scene.scene)
            ++f;
        ASSERT_LE(f, story->frames) << "scene " << int(scene.scene) << " never came";
        // The set-up may take some frames to show, but the wait ends with the scene, so an effect
        // that appears in a later scene is not credited to this one.
        while (f <= story->frames && story->states[f].scene == scene.scene &&
               !set_up_shows(scene, list, story->states[f]))
            ++f;
        // The loop can also stop because the scene changed or the run ended; only a stop inside
        // the scene means that its set-up was seen.
        ASSERT_TRUE(f <= story->frames && story->states[f].scene == scene.scene)
            << "scene " << int(scene.scene) << " (routine " << std::hex << scene.routine << ") left nothing";
        list += scene.sprite_list != 0;
        from = f;
    }
}

// Keeps a colour only when it differs from the last one kept, so the list gives the order of the
// changes and not their length in frames.
TEST_F(scene_st1_story_run, scene_12s_colour_base_script_blacks_out_and_whites_out_the_layers)
{
    std::vector<uint16_t> colours;
    for (int f = 1; f <= story->frames; ++f) {
        const story_state& s = story->states[f];
        if (s.scene == 12 && (colours.empty() || colours.back() != s.scene_colour))
            colours.push_back(s.scene_colour);
    }
    // The first value is the scene palettes' colour, then come the black and the white. The
    // script's last two steps, the bases 0x3F and 0x36, must add no further colour to this palette
    // word.
    EXPECT_EQ(colours, (std::vector<uint16_t>{0x7FFF, 0x0000, 0x7FFF}));
}

TEST_F(scene_st1_story_run, scene_1_draws_its_picture_of_every_run_kind)
{
    // Attribute and code for the 12 cells: three codes under attribute 3, two pairs with their own
    // attribute 5, the sequence C1 to C3 under 3 again, and D1 four times with attribute 2. That
    // is 3 + 2 + 3 + 4 cells.
    const uint8_t expected[24] = {0x03, 0xA1, 0x03, 0xA2, 0x03, 0xA3, 0x05, 0xB1, 0x05, 0xB2, 0x03, 0xC1,
                                  0x03, 0xC2, 0x03, 0xC3, 0x02, 0xD1, 0x02, 0xD1, 0x02, 0xD1, 0x02, 0xD1};
    int drawn = 0;
    // Any one frame with all 24 bytes right is enough, as later scenes may draw over the picture.
    for (int f = 1; f <= story->frames && !drawn; ++f)
        if (std::equal(expected, expected + 24, story->states[f].picture))
            drawn = f;
    ASSERT_GT(drawn, 0) << "the picture never showed";
    EXPECT_EQ(story->states[drawn].scene, 1);
}

// The kept run: the arcade program on the same pack and script.
struct scene_st1_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        // The pack and the input script are written out as files once, under the names that
        // hashed_run is given.
        write_run_files("scene_st1_program_runs", "scene_st1.assets", write_scene_st1_pack,
                        {{"scene_st1.script", scene_st1_script()}});
    }
};

TEST_F(scene_st1_program_runs, the_arcade_edition_keeps_the_digests_of_the_scrolling_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_st1.script", scene_st1_run_frames);
    // These digests belong to this pack, script and frame count together. A change to the data
    // that scene_st1_program writes can alter them even when the probe tests above still pass.
    expect_kept_digests(hashes, 0x4C99650E0862FD20, 0xC65C5D5C264A1180, 0xCB728F73161FA5E8);
}

struct scene_st1_story_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_st1_story_program_runs", "scene_st1_story.assets", write_scene_st1_story_pack,
                        {{"scene_st1_story.script", scene_st1_story_script()}});
    }
};

TEST_F(scene_st1_story_program_runs, the_arcade_edition_keeps_the_digests_of_the_story_scenes)
{
    // The story script is the single line "2699 end", one less than the 2700 frames asked for
    // here; both come from scene_st1_story_frames.
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_st1_story.script", scene_st1_story_frames);
    expect_kept_digests(hashes, 0xD111FE88153BB02A, 0xEC2BEF689D75BB2A, 0x793CB40B044DD30F);
}

} // namespace
