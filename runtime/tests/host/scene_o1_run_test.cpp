// The object program's commands and the stage's scroll events in play, on
// the variant of the campaign pack whose stage 0 brings the commands'
// object and names every scroll event: in this process under a frame probe
// as the host feeds the campaign script's first frames, the steps the
// object's program reaches in order, its part's stream operations and the
// scroll flags each event sets as the camera reaches it; and the real
// arcade program's run of the same pack and script, whose hash files are
// kept as digests. Then the story variant: each scene's set-up and the
// routine its record names, under a probe of its own, and its kept run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_o1.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_o1_run_frames);
// Slot group 0: records 8 to 31.
constexpr uint32_t first_slot = 8, slot_count = 24;

struct object_view {
    uint8_t status, type, step, type_state, pose, mode;
    int16_t x, y;
    uint8_t colour_of_part;
};
struct frame_view {
    object_view object; // the commands' object, when it is there
    uint16_t odometer;  // layer A's pixels
    uint8_t mode_118, mode_119, layer_mode, scene_flag, object_flag, hold, scroll_state, sound_24, sway;
};
struct scene_record {
    int frames;
    bool halted;
    frame_view frames_seen[max_frames + 1];
};
scene_record* scene = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    frame_view& v = scene->frames_seen[frame];
    v = {};
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = 0x180000 + 0x80 * (first_slot + k);
        if (read_sprite_byte(r + 0x02) == 0 || read_sprite_byte(r + 0x20) != scene_o1_type)
            continue;
        v.object = {read_sprite_byte(r + 0x02),        read_sprite_byte(r + 0x20), read_sprite_byte(r + 0x71),
                    read_sprite_byte(r + 0x31),        read_sprite_byte(r + 0x13), read_sprite_byte(r + 0x2A),
                    int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54)),
                    read_sprite_byte(r + 0x80 + 0x6C)};
        break;
    }
    v.odometer = read_work_word(0x106032);
    v.mode_118 = read_work_byte(0x106118);
    v.mode_119 = read_work_byte(0x106119);
    v.layer_mode = read_work_byte(0x106008);
    v.scene_flag = read_work_byte(0x10611E);
    v.object_flag = read_work_byte(0x104318);
    v.hold = read_work_byte(0x1060AD);
    v.scroll_state = read_work_byte(0x106104);
    v.sound_24 = read_work_byte(0x106120);
    v.sway = read_work_byte(0x10619D);
    scene->frames = frame;
    feed_script(script, board.frame_count);
}

struct scene_o1_run : campaign_probe_suite<scene_record, &scene> {
    static void SetUpTestSuite()
    {
        play_program("scene_o1_run", scene_o1_program, scene_o1_script(), max_frames, on_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(max_frames)); }
    // The program steps the object shows, each time it changes, with the frame.
    static std::vector<std::pair<int, uint8_t>> steps_seen()
    {
        std::vector<std::pair<int, uint8_t>> seen;
        for (int f = 0; f <= scene->frames; ++f) {
            const object_view& o = scene->frames_seen[f].object;
            if (o.status == 0)
                continue;
            if (seen.empty() || seen.back().second != o.step)
                seen.push_back({f, o.step});
        }
        return seen;
    }
};

std::string steps_text(const std::vector<std::pair<int, uint8_t>>& seen)
{
    std::string s;
    for (const auto& [f, step] : seen)
        s += std::to_string(f) + ":" + std::to_string(step) + " ";
    return s;
}

// The program's steps in the order the run reaches them: every command
// in turn, the skips past steps 16, 19, 25 and 27 (no player is the
// target yet, so step 22 comes after 21), the waits; after
// the hit reaction the program goes round again from step 8 and waits at
// step 41 for a camera hold once more, which the object flag keeps away.
TEST_F(scene_o1_run, the_program_reaches_its_commands_in_order)
{
    std::vector<uint8_t> expected;
    for (uint8_t k = 1; k < scene_o1_step_count; ++k)
        if (k != 16 && k != 19 && k != 25 && k != 27)
            expected.push_back(k);
    expected.push_back(scene_o1_hit_reaction_step);
    const auto seen = steps_seen();
    std::vector<uint8_t> steps;
    for (const auto& s : seen)
        steps.push_back(s.second);
    ASSERT_GE(steps.size(), expected.size()) << steps_text(seen);
    EXPECT_EQ(std::vector<uint8_t>(steps.begin(), steps.begin() + std::ptrdiff_t(expected.size())), expected)
        << steps_text(seen);
    EXPECT_EQ(steps.back(), 41) << steps_text(seen);
    // The hit falls set type state 253, which the hit wait and the hit
    // reaction each take back to 1.
    const object_view& last = scene->frames_seen[scene->frames].object;
    EXPECT_EQ(last.type_state, 3);
}

// The first part's animation calls the stream operations in turn: its
// colour byte is raised twice, lowered, cleared and at last set from the
// head's colour with bit 5, in that order.
TEST_F(scene_o1_run, the_part_animation_runs_the_stream_operations_in_order)
{
    std::vector<uint8_t> colours;
    for (int f = 0; f <= scene->frames; ++f) {
        const object_view& o = scene->frames_seen[f].object;
        if (o.status != 0 && (colours.empty() || colours.back() != o.colour_of_part))
            colours.push_back(o.colour_of_part);
    }
    const std::vector<uint8_t> wanted = {2, 4, 2, 0, 0x20};
    size_t k = 0;
    for (uint8_t c : colours)
        if (k < wanted.size() && c == wanted[k])
            ++k;
    std::string text;
    for (uint8_t c : colours)
        text += std::to_string(c) + " ";
    EXPECT_EQ(k, wanted.size()) << text;
}

// The wave's screen sway first; then the scroll events, each at its
// distance: the flags they set appear in the script's order as the camera
// moves on, then the hold and, during it, the object flag and the second
// hold.
TEST_F(scene_o1_run, the_scroll_events_set_their_flags_in_the_scripts_order)
{
    struct mark {
        const char* what;
        bool (*holds)(const frame_view&);
    };
    const mark marks[] = {
        {"the wave's screen sway", [](const frame_view& v) { return v.sway != 0; }},
        {"24-frame sound", [](const frame_view& v) { return v.sound_24 != 0; }},
        {"layer B bit 7", [](const frame_view& v) { return (v.mode_119 & 0x80) != 0; }},
        {"layer A's special camera", [](const frame_view& v) { return (v.mode_118 & 0x40) != 0; }},
        {"layer A's camera rate", [](const frame_view& v) { return (v.mode_118 & 0x01) != 0; }},
        {"layer B takes A's speeds", [](const frame_view& v) { return (v.mode_119 & 0x02) != 0; }},
        {"both layers move by themselves", [](const frame_view& v) { return (v.layer_mode & 0x11) == 0x11; }},
        {"the scrolling sound", [](const frame_view& v) { return v.scroll_state == 1 && (v.layer_mode & 0x11); }},
        {"the riders' request", [](const frame_view& v) { return v.scene_flag == 1; }},
        {"the scene's release bit", [](const frame_view& v) { return v.scene_flag == 0x81; }},
        {"the hold", [](const frame_view& v) { return v.hold == 1; }},
        {"the object flag", [](const frame_view& v) { return v.object_flag == 1; }},
        {"the second hold", [](const frame_view& v) { return v.hold == 128; }},
    };
    int before = 0;
    for (const mark& m : marks) {
        int first = -1;
        for (int f = 0; f <= scene->frames && first < 0; ++f)
            if (m.holds(scene->frames_seen[f]))
                first = f;
        ASSERT_GE(first, before) << m.what << " at " << first;
        before = first;
    }
    // The camera holds at the hold's distance.
    const uint16_t hold_distance =
        uint16_t(scene_o1_first_event_distance + scene_o1_event_spacing * (scene_o1_scroll_event_count - 3));
    EXPECT_EQ(scene->frames_seen[scene->frames].odometer, hold_distance);
}

// The story variant under its own probe.
constexpr int story_frames = int(scene_o1_story_run_frames);
struct story_view {
    uint8_t scene, step, picture_delay, mode_118, mode_119;
    uint16_t countdown;
    uint32_t speed_b_x;
    uint8_t scene_sprites; // live records of the scene sprites' slots
};
struct story_record {
    int frames;
    bool halted;
    story_view frames_seen[story_frames + 1];
};
story_record* story = nullptr;

void on_story_frame(int frame)
{
    if (frame > story_frames) {
        boot_probe.done = true;
        return;
    }
    story_view& v = story->frames_seen[frame];
    v.scene = read_work_byte(0x106157);
    v.step = read_work_byte(0x10400B);
    v.picture_delay = read_work_byte(0x105901);
    v.mode_118 = read_work_byte(0x106118);
    v.mode_119 = read_work_byte(0x106119);
    v.countdown = read_work_word(0x10400C);
    v.speed_b_x = read_work_long(0x104100);
    v.scene_sprites = 0;
    for (uint32_t k = 0; k < 38; ++k)
        if (read_sprite_byte(0x180000 + 0x80 * k + 0x02) != 0)
            ++v.scene_sprites;
    story->frames = frame;
    feed_script(script, board.frame_count);
}

struct scene_o1_story_run : campaign_probe_suite<story_record, &story> {
    static void SetUpTestSuite()
    {
        play_program("scene_o1_story_run", scene_o1_story_program, scene_o1_story_script(), story_frames,
                     on_story_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(story_frames)); }
};

// Each scene's set-up runs the routine its record names: the frames of
// the scene show the routine's mark, which the scene before it does not.
TEST_F(scene_o1_story_run, each_scene_set_up_runs_its_routine)
{
    struct mark {
        uint8_t scene;
        const char* what;
        bool (*holds)(const story_view&);
    };
    const mark marks[] = {
        {3, "layer B's speeds (0x05A6DC)", [](const story_view& v) { return v.speed_b_x == 0x8000; }},
        {9, "row scroll on layer A (0x05A7A2)", [](const story_view& v) { return (v.mode_118 & 0x04) != 0; }},
        {10, "the countdown of 0x05A742", [](const story_view& v) { return v.countdown == 0x0400; }},
        {11, "row scroll on layer B (0x05A808)", [](const story_view& v) { return (v.mode_119 & 0x04) != 0; }},
        {12, "the countdown of 0x05A76C", [](const story_view& v) { return v.countdown == 0x1E00; }},
    };
    for (const mark& m : marks) {
        bool before = false, during = false;
        for (int f = 0; f <= story->frames; ++f) {
            const story_view& v = story->frames_seen[f];
            if (v.scene == m.scene - 1)
                before = before || m.holds(v);
            if (v.scene == m.scene)
                during = during || m.holds(v);
        }
        EXPECT_FALSE(before) << m.what;
        EXPECT_TRUE(during) << m.what;
    }
}

// The set-ups that start a picture script (0x05A6F2, 0x05A70A, 0x05A732,
// 0x05A742, 0x05A76C, 0x05A796) give it its first entry's delay within
// their scene, and those that lay out scene sprites (0x05A71A, 0x05A726,
// 0x05A742) bring sprites where the scene had none.
TEST_F(scene_o1_story_run, the_set_ups_start_picture_scripts_and_lay_out_sprites)
{
    auto starts_in_scene = [](uint8_t scene, bool (*on)(const story_view&)) {
        bool off_seen = false;
        for (int f = 0; f <= story->frames; ++f) {
            const story_view& v = story->frames_seen[f];
            if (v.scene != scene)
                continue;
            if (!on(v))
                off_seen = true;
            else if (off_seen)
                return true;
        }
        return false;
    };
    for (uint8_t scene : {2, 6, 8, 10, 12, 13})
        EXPECT_TRUE(starts_in_scene(scene, [](const story_view& v) { return v.picture_delay == 4; }))
            << "scene " << int(scene);
    for (uint8_t scene : {5, 7, 10})
        EXPECT_TRUE(starts_in_scene(scene, [](const story_view& v) { return v.scene_sprites != 0; }))
            << "scene " << int(scene);
}

// The kept run of the story: the arcade program on the same pack and script.
struct scene_o1_story_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_o1_story_program_runs", "scene_o1_story.assets", write_scene_o1_story_pack,
                        {{"scene_o1_story.script", scene_o1_story_script()}});
    }
};

TEST_F(scene_o1_story_program_runs, the_arcade_edition_keeps_the_digests_of_the_story)
{
    const program_hashes hashes =
        hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_o1_story.script", scene_o1_story_run_frames);
    expect_kept_digests(hashes, 0x60D7CB138CCDF8AF, 0x1146C6F5AA0D3889, 0x9CF8A3836FBD6BC1);
}

// The kept run: the arcade program on the same pack and script.
struct scene_o1_commands_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_o1_commands_program_runs", "scene_o1.assets", write_scene_o1_pack,
                        {{"scene_o1.script", scene_o1_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_o1_commands_program_runs, the_arcade_edition_keeps_the_digests_of_the_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_o1.script", scene_o1_run_frames);
    expect_kept_digests(hashes, 0xC35962EBF5C5BB1F, 0x34179558D108EE04, 0x4D388F6AEFEE6932);
}

} // namespace
