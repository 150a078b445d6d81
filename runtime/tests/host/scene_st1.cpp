#include "runtime/tests/host/scene_st1.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/boot_pack.h"

namespace {

// This file's own program data: the scroll record and its scripts, and the
// background lists and scripts, which lie within a word's offset of the
// tables they are named from.
constexpr uint32_t region_start = 0x077000, region_end = 0x077400;
constexpr uint32_t stage_record_copy = region_start;      // stage 0's scroll record
constexpr uint32_t layer_a_script = region_start + 0x100; // 14 bytes an entry
constexpr uint32_t layer_b_script = region_start + 0x300;
constexpr uint32_t spawn_list_a = region_start + 0x380;   // 8 bytes an entry
constexpr uint32_t spawn_list_b = region_start + 0x3C0;
constexpr uint32_t background_start = 0x076000, background_end = 0x076100;
constexpr uint32_t tall_map = scene_st1_tall_map, tall_map_bytes = scene_st1_tall_map_bytes;
constexpr uint32_t sway_wave = 0x076100;   // the sway's wave script
constexpr uint32_t background_streams = 0x076400; // the play screen's pictures: layer A's words, layer B's bytes
constexpr uint32_t group_one = background_start;          // one record
constexpr uint32_t group_two = background_start + 0x10;   // two records
constexpr uint32_t background_script = background_start + 0x40;

constexpr uint32_t stage_records = 0x06917A; // a scroll record's address a stage
constexpr uint32_t stage_record_bytes = 114;
constexpr uint32_t record_script_a = 10, record_script_b = 14;
constexpr uint32_t record_spawn_a = 90, record_spawn_b = 94;
constexpr uint32_t record_height_a = 1, record_map_start_a = 26, record_rows_a = 34, record_rows_b = 38;
constexpr uint32_t record_map_end_a = 42, record_map_data_a = 98;
constexpr uint32_t small_map_rows = 8;
constexpr uint32_t background_lists = 0x068996, background_scripts = 0x068BE4;
constexpr uint32_t wave_scripts_table = 0x015FEC;
constexpr int16_t sway_wave_script = 230;
constexpr uint32_t play_screen_jobs = 0x004FFE; // job words, 0xFFFF ends
constexpr uint32_t stage_map_pairs = 0x008DFE;  // two stream addresses a stage
constexpr uint32_t screen_palettes = 0x00E084, screen_picture = 0x0A60DA;

// The event table (a routine's address for each code from 1 to 23); codes
// 1-3 are the small stage's own.
constexpr uint32_t event_table = 0x04E1FA;
constexpr uint8_t first_free_code = 4;
// The palette change's record: its mask (bit 4: bank 0x140C00 filled) and
// the colour animation list it stops (none).
constexpr uint32_t palette_change_record = 0x0107B8;
constexpr uint32_t stopped_colour_animations = 0x011C56;

} // namespace

// In the order the camera meets them. Layer A's script runs its own flags
// and camera rate 0; layer B's, whose odometer runs at its own speed, starts
// camera rate 3 on layer B. Both layers move by themselves before the
// riders' scene flags (which hand the riders to their automatic state and
// so stop their push), so that the camera reaches the hold.
const scene_st1_event scene_st1_events[] = {
    {0, 30, 4, 0, 0x04E30C},  // the scrolling sound every 24 frames
    {0, 45, 5, 0, 0x04E25A},  // layer B moves left by itself, the sound plays
    {1, 40, 1, 0, 0x04E292},  // camera rate 3 on layer B
    {0, 60, 6, 0, 0x04E278},  // the sound stops
    {0, 75, 7, 0, 0x04E280},  // layer B takes layer A's speeds
    {0, 90, 6, 0, 0x04E278},
    {0, 105, 3, 0, 0x04E2B4}, // camera rate 0 on layer A
    {0, 120, 8, 0, 0x04E316}, // layer A's row scroll ends
    {0, 135, 9, 0, 0x04E350}, // bit 7 of both layers' flags
    {0, 150, 10, 0, 0x04E362},
    {0, 165, 11, 0, 0x04E374}, // layer A's special camera mode
    {0, 180, 12, 0, 0x04E3A0}, // bit 3 of layer A's flags, set and cleared
    {0, 195, 13, 0, 0x04E3AA},
    {0, 210, 14, 0, 0x04E3B4}, // both layers move by themselves
    {0, 225, 15, 0, 0x04E3C6}, // and back to the riders' push
    {0, 240, 14, 0, 0x04E3B4},
    {0, 255, 16, 0, 0x04E37E},
    {0, 270, 17, 0, 0x04E3D8}, // bit 4 of layer B's flags, set and cleared
    {0, 285, 18, 0, 0x04E3E2},
    {0, 300, 19, 0, 0x04E388}, // the palette change
    {0, 315, 20, 0, 0x04E346}, // the objects' flag
    {0, 330, 14, 0, 0x04E3B4}, // both layers move by themselves, to the end
    {0, 345, 21, 0, 0x04E33C}, // the riders' scene flags
    {0, 355, 22, 0, 0x04E302},
    {0, 365, 2, 0, 0x04E2F0},  // the camera holds
};
const size_t scene_st1_event_count = sizeof(scene_st1_events) / sizeof(scene_st1_events[0]);

namespace {

void put_entry(synthetic_program& program, uint32_t at, const scene_st1_event& event)
{
    // The distance, the camera's x and y speeds (16.16: layer A's own speed
    // kept), the direction bits, the scroll direction, the argument and the
    // event.
    put_word(program, at, event.distance);
    put_long(program, at + 2, 0x10000);
    put_long(program, at + 6, 0);
    put_bytes(program, at + 10, {0x00, 0x00, event.argument, event.code});
}

void put_scroll_record(synthetic_program& program)
{
    const uint32_t shared = image_long(program, stage_records);
    for (uint32_t k = 0; k < stage_record_bytes; ++k)
        put_bytes(program, stage_record_copy + k, {program.image.at(shared + k)});
    put_long(program, stage_record_copy + record_script_a, layer_a_script);
    put_long(program, stage_record_copy + record_script_b, layer_b_script);
    put_long(program, stage_record_copy + record_spawn_a, spawn_list_a);
    put_long(program, stage_record_copy + record_spawn_b, spawn_list_b);
    put_long(program, stage_records, stage_record_copy);

    uint32_t a = layer_a_script, b = layer_b_script;
    for (const scene_st1_event& event : scene_st1_events) {
        uint32_t& at = event.layer ? b : a;
        put_entry(program, at, event);
        at += 14;
        const uint32_t slot = event_table + 4u * event.code;
        if (event.code >= first_free_code) {
            if (program.presence.at(slot) && image_long(program, slot) != event.routine)
                throw std::logic_error("scene st1: event code taken");
            put_long(program, slot, event.routine);
        } else if (image_long(program, slot) != event.routine) {
            throw std::logic_error("scene st1: the small stage's event code differs");
        }
    }
    put_word(program, a, 0xFFFF);
    put_word(program, b, 0xFFFF);
}

void put_background(synthetic_program& program)
{
    // A spawn entry: the odometer's distance, the group's x and y (screen
    // terms), the group's offset in the lists.
    auto spawn = [&](uint32_t at, uint16_t distance, uint16_t x, uint16_t y, uint32_t group) {
        put_word(program, at, distance);
        put_word(program, at + 2, x);
        put_word(program, at + 4, y);
        put_word(program, at + 6, uint16_t(group - background_lists));
    };
    spawn(spawn_list_a, scene_st1_background_a_distances[0], 420, 120, group_one);
    spawn(spawn_list_a + 8, scene_st1_background_a_distances[1], 420, 88, group_two);
    put_word(program, spawn_list_a + 16, 0xFFFF);
    spawn(spawn_list_b, scene_st1_background_b_distance, 440, 104, group_one);
    put_word(program, spawn_list_b + 8, 0xFFFF);
    // A group: its record count less one, then each record's offsets from
    // the group's point and its script's offset in the scripts.
    const uint16_t script = uint16_t(background_script - background_scripts);
    auto words = [&](uint32_t at, std::initializer_list<uint16_t> values) {
        for (uint16_t value : values) {
            put_word(program, at, value);
            at += 2;
        }
    };
    words(group_one, {0, 0, 0, script});
    words(group_two, {1, 0, 0, script, 32, 32, script});
    // The script: two steps of 12 frames (flags, frames, the metatile), then
    // a link back to the first.
    const uint16_t* m = scene_st1_background_metatiles;
    put_bytes(program, background_script, {0x00, 12});
    put_word(program, background_script + 2, m[0]);
    put_bytes(program, background_script + 4, {0x00, 12});
    put_word(program, background_script + 6, m[1]);
    put_bytes(program, background_script + 8, {0x40, 0x00});
    put_long(program, background_script + 10, background_script);
}

// Layer A's map twice as tall: the small stage's map under eight rows of
// its free top row, so that the stage's ground lies where it lay; the row
// streamers of both layers are on, and draw the top rows as the stage's map
// is built.
void put_tall_map(synthetic_program& program)
{
    const uint32_t small = image_long(program, stage_record_copy + record_map_start_a);
    for (uint32_t c = 0; c < 16; ++c)
        for (uint32_t r = 0; r < 2 * small_map_rows; ++r) {
            const uint32_t from = r < small_map_rows ? 0 : r - small_map_rows;
            const uint32_t old_entry = 64 * (c >> 3) + 8 * from + (c & 7);
            const uint32_t entry = 128 * (c >> 3) + 8 * r + (c & 7);
            put_bytes(program, tall_map + 2 * entry,
                      {program.image.at(small + 2 * old_entry), program.image.at(small + 2 * old_entry + 1)});
        }
    put_bytes(program, stage_record_copy + record_height_a, {2});
    put_long(program, stage_record_copy + record_map_start_a, tall_map);
    put_long(program, stage_record_copy + record_map_data_a, tall_map);
    put_long(program, stage_record_copy + record_map_end_a, tall_map + tall_map_bytes - 2);
    put_long(program, stage_record_copy + record_rows_a, 1);
    put_long(program, stage_record_copy + record_rows_b, 1);
}

// A wave of commands only: the screen sway starts and stops after its
// swings; then the camera holds (the scrolling sound's choice 94) and is
// let go again (choice 14) two frames later.
void put_sway_wave(synthetic_program& program)
{
    claim_campaign_bytes(program, wave_scripts_table + 4 * uint32_t(sway_wave_script), 4, "scene st1", "a wave script's entry");
    put_wave_script(program, sway_wave_script, sway_wave, 0x14, 0, 10,
                    {{wave_command(5), scene_st1_sway_frames}, {wave_command(6), 4}, {wave_command(0), 2}, {wave_command(1), 0}});
    insert_campaign_waves(program, 0, {{scene_st1_sway_position, 6, sway_wave_script, 0}});
}

// The play screen's jobs after the map's build: the stage's background
// pictures (job 7 with no bits: the stage's pair of 16 x 8 metatile
// streams, layer A's in words, layer B's in bytes), a step of the tile
// animations (job 8; none runs) and the screen at 0x0A60DA (job 24: its
// palettes, then its picture, one run of cells).
void put_play_screen_jobs(synthetic_program& program)
{
    expect_free_program_bytes(program, play_screen_jobs + 2, 6);
    put_word(program, play_screen_jobs, 0x0700);
    put_word(program, play_screen_jobs + 2, 0x0800);
    put_word(program, play_screen_jobs + 4, 0x1800);
    put_word(program, play_screen_jobs + 6, 0xFFFF);
    expect_free_program_bytes(program, stage_map_pairs, 8);
    put_long(program, stage_map_pairs, background_streams);
    put_long(program, stage_map_pairs + 4, background_streams + 2 * 128);
    for (uint32_t k = 0; k < 128; ++k) {
        put_word(program, background_streams + 2 * k, scene_st1_play_screen_metatiles[0]);
        put_bytes(program, background_streams + 2 * 128 + k, {uint8_t(scene_st1_play_screen_metatiles[1])});
    }
    expect_free_program_bytes(program, screen_palettes, 2);
    put_word(program, screen_palettes, 0);
    expect_free_program_bytes(program, screen_picture, 10);
    put_long(program, screen_picture, scene_st1_screen_destination);
    put_bytes(program, screen_picture + 4, {8, 1, 1, 8, scene_st1_screen_cell[0], scene_st1_screen_cell[1]});
}

void put_palette_change(synthetic_program& program)
{
    expect_free_program_bytes(program, palette_change_record, 2);
    put_word(program, palette_change_record, 0x0010);
    expect_free_program_bytes(program, stopped_colour_animations, 2);
    put_word(program, stopped_colour_animations, 0);
}

} // namespace

synthetic_program scene_st1_program()
{
    synthetic_program program = campaign_program();
    expect_free_program_bytes(program, region_start, region_end - region_start);
    expect_free_program_bytes(program, background_start, background_end - background_start);
    put_scroll_record(program);
    put_background(program);
    put_palette_change(program);
    expect_free_program_bytes(program, tall_map, tall_map_bytes);
    put_tall_map(program);
    expect_free_program_bytes(program, sway_wave, 0x40);
    put_sway_wave(program);
    expect_free_program_bytes(program, background_streams, 3 * 128);
    put_play_screen_jobs(program);
    return program;
}

const char* write_scene_st1_pack(const char* path)
{
    return write_program_pack(path, scene_st1_program(), paint_attract_graphics);
}

std::string scene_st1_script() { return campaign_script(scene_st1_run_frames); }

// The scene routines, a story scene each, in the story's order.
const scene_st1_story_scene scene_st1_story_scenes[] = {
    {1, 0x05A6C0, 0, 0},        {2, 0x05A6DC, 0, 0},        {3, 0x05A6F2, 0x06FCB6, 0},
    {4, 0x05A6FE, 0x06FCC0, 0}, {5, 0x05A70A, 0x06FCD2, 0}, {6, 0x05A71A, 0, 0x070BF0},
    {7, 0x05A726, 0, 0x070C12}, {8, 0x05A732, 0x06FD00, 0}, {9, 0x05A796, 0x06FD88, 0},
    {10, 0x05A7A2, 0, 0},       {11, 0x05A808, 0, 0x069BC2}, {12, 0x05A742, 0x06FD1C, 0x070C4E},
    {13, 0x05A76C, 0x06FD52, 0x070CC0},
};
const size_t scene_st1_story_scene_count = sizeof(scene_st1_story_scenes) / sizeof(scene_st1_story_scenes[0]);

namespace {

constexpr uint32_t scene_records = 0x05A938; // 24 bytes a scene
constexpr uint32_t scene_routine_long = 20, scene_first_map = 12;
constexpr uint32_t story_picture_script = 0x06FC9C; // the story's own: its pictures' base before it
constexpr uint32_t story_sprite_list = 0x070C3C;    // the story's own: its sprite's script at +6
constexpr uint32_t picture_kinds = 0x00C532;        // a run routine's address a kind
constexpr uint32_t every_kind_picture = region_start;
constexpr uint32_t scene_palette_record = 0x06D82C;
constexpr uint32_t colour_base_script = 0x05C1E4; // 6 bytes an entry: frames, routine

void put_every_kind_picture(synthetic_program& program)
{
    constexpr uint32_t routines[4] = {0x00C57C, 0x00C5AC, 0x00C5DC, 0x00C5E2}; // kinds 2-5
    for (uint32_t k = 0; k < 4; ++k) {
        expect_free_program_bytes(program, picture_kinds + 4 * (2 + k), 4);
        put_long(program, picture_kinds + 4 * (2 + k), routines[k]);
    }
    // Twelve cells in a row: the attribute 3, three codes, two pairs, a
    // sequence of three and a repeat of four, whose last cell ends it.
    put_long(program, every_kind_picture, scene_st1_picture_destination);
    put_bytes(program, every_kind_picture + 4, {12, 1,    4, 0x03, 2, 3, 0xA1, 0xA2, 0xA3, 3, 2, 0x05, 0xB1, 0x05,
                                                0xB2, 5,  0xC1, 3, 1, 4, 0x02, 0xD1});
}

} // namespace

synthetic_program scene_st1_story_program()
{
    synthetic_program program = attract_program();
    expect_free_program_bytes(program, region_start, region_end - region_start);
    const uint32_t pictures = image_long(program, story_picture_script - 4);
    const uint32_t sprite_script = image_long(program, story_sprite_list + 6);
    size_t lists = 0;
    for (const scene_st1_story_scene& s : scene_st1_story_scenes) {
        put_long(program, scene_records + 24 * s.scene + scene_routine_long, s.routine);
        if (s.picture_script) {
            // The story's first picture for 6 frames, then the script's end.
            expect_free_program_bytes(program, s.picture_script - 4, 10);
            put_long(program, s.picture_script - 4, pictures);
            put_word(program, s.picture_script, 0x0006);
            put_word(program, s.picture_script + 2, 0x0000);
            put_word(program, s.picture_script + 4, 0x8000);
        }
        if (s.sprite_list) {
            expect_free_program_bytes(program, s.sprite_list, 8);
            put_word(program, s.sprite_list, 0);
            put_word(program, s.sprite_list + 2, scene_st1_sprite_x(lists++));
            put_word(program, s.sprite_list + 4, 120);
            put_long(program, s.sprite_list + 6, sprite_script);
        }
    }
    put_every_kind_picture(program);
    put_long(program, scene_records + 24 * 1 + scene_first_map, every_kind_picture);
    // The colour-base script of scene 12's fade: the layers blacked out,
    // whited out, then the bases 0x3F and 0x36, a frame apart.
    expect_free_program_bytes(program, colour_base_script + 8, 4 * 6 + 2 - 8);
    constexpr uint32_t routines[4] = {0x05C21C, 0x05C248, 0x05C262, 0x05C236};
    for (uint32_t k = 0; k < 4; ++k) {
        put_word(program, colour_base_script + 6 * k, 1);
        put_long(program, colour_base_script + 6 * k + 2, routines[k]);
    }
    put_word(program, colour_base_script + 6 * 4, 0xFFFF);
    // Scene 1's palette record: bank 0x140C00 filled.
    expect_free_program_bytes(program, scene_palette_record, 2);
    put_word(program, scene_palette_record, 0x0010);
    return program;
}

const char* write_scene_st1_story_pack(const char* path)
{
    return write_program_pack(path, scene_st1_story_program(), paint_attract_graphics);
}

std::string scene_st1_story_script() { return std::to_string(scene_st1_story_frames - 1) + " end\n"; }
