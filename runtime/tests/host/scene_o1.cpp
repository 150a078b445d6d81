#include "runtime/tests/host/scene_o1.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This variant's own program data.
constexpr uint32_t region = 0x0AE000, region_size = 0x1000;
constexpr uint32_t wave_script = region;
constexpr uint32_t ending_script = region + 0x40;      // an object script that ends at once, result 1
constexpr uint32_t frame_table = region + 0x80;
constexpr uint32_t frame_description = region + 0xA0;
constexpr uint32_t program_header = region + 0x100;
constexpr uint32_t program_base = region + 0x180;      // 0x10 bytes a step entry
constexpr uint32_t pose_list = region + 0x500;
constexpr uint32_t head_stream = region + 0x540;
constexpr uint32_t still_stream = region + 0x560;
constexpr uint32_t operations_stream = region + 0x580;
constexpr uint32_t resting_entry = region + 0x6A0;     // where the frame-following operation leaves the part
constexpr uint32_t tile_lists = region + 0x700;        // 16 longs, by +0x43
constexpr uint32_t patch_scripts = region + 0x740;     // 16 longs, by +0x35
constexpr uint32_t tile_patch = region + 0x780;
// The patch script's end step lies at +20, whose address's low byte (4)
// the map patch leaves in +0x43: the kind that selects the tiles when the
// hit reaction takes the program round again.
constexpr uint32_t patch_script = region + 0x7F0;
constexpr uint32_t rank_frames = region + 0x880;       // two bytes a difficulty rank
constexpr uint32_t stage_record_copy = region + 0x900;
constexpr uint32_t layer_a_script = region + 0xA00;
constexpr int16_t wave_script_index = 220;
constexpr uint16_t wave_position = 8; // opens as the stage starts

// The type routine that sets its chain up by its state table and does
// nothing in its later states, whatever they are.
constexpr uint32_t type_routine = 0x022F22, type_states = 0x022F36, type_set_up = 0x022F3E;
constexpr uint32_t part_list = 0x022F56, stream_table = 0x035284;
constexpr uint32_t stream_script_a = 0x024810, stream_script_b = 0x02B32A;
constexpr uint32_t x_bands = 0x0246C8;
constexpr uint32_t scroll_event_table = 0x04E1FA;
constexpr uint32_t stage_records = 0x06917A;
constexpr uint32_t stage_record_bytes = 114;
constexpr uint32_t layer_a_script_long = 10;

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, "scene o1", what);
}

std::vector<uint8_t> everywhere() { return join({word_bytes(0), word_bytes(0xFFFF), word_bytes(0), word_bytes(0xFFFF)}); }

struct step_data {
    uint32_t command;
    std::vector<uint8_t> operands;
};

// A step that only moves on (where a skip may land).
const step_data set_countdown_60 = {0x023AE4, {}};

std::vector<step_data> steps_data()
{
    return {
        {0x0243C2, {64, 2, 0x00, 0x00, 0x00, 0x80}},        // 0: angles of the head and its first part
        {0x023D20, word_bytes(1)},                        // 1: pose 1, or 2 by the kind
        {0x0458BA, word_bytes(2)},                        // 2: pose 2
        {0x0458AA, word_bytes(0)},                        // 3: the head's animation ends
        {0x04588C, {}},                                     // 4: the chain's ends cleared
        {0x0458BA, word_bytes(3)},                        // 5
        {0x02465C, word_bytes(0)},                        // 6: the end, and a timer
        {0x0458BA, word_bytes(4)},                        // 7
        {0x023B6C, {}},                                     // 8: the end, unless hit
        set_countdown_60,                                   // 9
        {0x023A72, {}},                                     // 10: re-armed: type state 2
        {0x023A72, {}},                                     // 11: and 3
        {0x025DD8, {}},                                     // 12: type state 3
        {0x025DE6, {}},                                     // 13: twelve frames
        {0x0249D8, {}},                                     // 14: a platform, pose 0
        {0x023A98, {}},                                     // 15: a player's flag clear: two steps on
        set_countdown_60,                                   // 16
        {0x0457E4, everywhere()},                           // 17: inside the rectangle
        {0x045808, everywhere()},                           // 18: inside: two steps on
        set_countdown_60,                                   // 19
        {0x045830, word_bytes(0)},                        // 20: the nearest player
        {0x045842, word_bytes(0)},                        // 21: a target: two steps on
        set_countdown_60,                                   // 22
        {0x0458CC, word_bytes(0)},                        // 23: the head's signal bit
        {0x045904, word_bytes(0)},                        // 24: signalled: one step on
        set_countdown_60,                                   // 25
        {0x024354, word_bytes(0)},                        // 26: signalled: two steps on, bit cleared
        set_countdown_60,                                   // 27
        {0x045958, long_bytes(rank_frames)},              // 28: the rank's frames
        {0x02436E, {}},                                     // 29: the rank's wait
        {0x045786, {0, 64, 16, 0, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}}, // 30: mode 0 at a random speed
        {0x0246E8, join({word_bytes(0x80), word_bytes(5), long_bytes(rank_frames)})}, // 31: aims its part
        {0x0241BA, {}},                                     // 32: a countdown of 4
        {0x0241C6, long_bytes(tile_lists)},               // 33: the tiles under it
        {0x0242B4, long_bytes(patch_scripts)},            // 34: the patch script's first patch
        {0x0242CA, {}},                                     // 35: its further patches
        {0x024320, long_bytes(ending_script)},            // 36: an object script, result 1
        {0x023DC0, {}},                                     // 37: a speed to the right
        {0x0246A0, {}},                                     // 38: a random x band
        {0x024676, {}},                                     // 39: until its x lies in the band
        {0x04599A, word_bytes(0)},                        // 40: stops
        {0x02430A, {}},                                     // 41: until the camera holds
        {0x023A2E, {}},                                     // 42: the hit fall, pose 27
        {0x0249C2, {}},                                     // 43: hit: type state 1
        {0x023A26, {}},                                     // 44: the hit fall, pose 28
        {0x023B32, word_bytes(0)},                        // 45: hit: the reaction, back to step 8
    };
}

// The first part's animation: an attribute block, then each stream
// operation in turn (among them the head and the part's sprite nudged and
// a sound), each followed by a frame shown for 2 frames; the operation
// that follows the first part's frame comes last and leaves the part
// resting.
std::vector<uint8_t> operations_bytes()
{
    struct op {
        uint32_t routine;
        std::vector<uint8_t> operands;
    };
    const std::vector<op> ops = {
        {0x01374A, word_bytes(0)}, {0x0137C4, word_bytes(0)}, {0x023D3C, word_bytes(0)},
        {0x023DB0, {}}, {0x023DB4, {}}, {0x023DBA, {}}, {0x0247FA, {}}, {0x025A44, {}}, {0x025A4C, {}},
        {0x025A5A, {}}, {0x0260DC, {}}, {0x026908, {}}, {0x028506, {}}, {0x028580, {}}, {0x02859A, {}},
        {0x028BD0, {}}, {0x028BD6, {}}, {0x02B314, {}}, {0x0136E2, {2, 0xFE}}, {0x0136F4, {0xFE, 2}},
        {0x013706, word_bytes(6)},
    };
    // First the attribute block: the part's status as the part list gives
    // it (drawn, kept), layer 16, zoom index 32.
    std::vector<uint8_t> bytes = join({{0x00, 0x10, 0x82, 0x00, 16, 0x00}, word_bytes(32), display_entry(2, 0)});
    for (const op& o : ops)
        bytes = join({bytes, {0x00, 0x20}, long_bytes(o.routine), o.operands, display_entry(2, 0)});
    // The frame-following operation reads entry (frame - 8) of its table:
    // frame 0, the entry 16 bytes below the table.
    return join({bytes, {0x00, 0x20}, long_bytes(0x01382E), long_bytes(resting_entry + 16)});
}

void put_object(synthetic_program& program)
{
    put_type_entry(program, int8_t(scene_o1_type), type_routine);
    put_part_count(program, scene_o1_type, uint8_t(scene_o1_records));
    put_score_index(program, int8_t(scene_o1_type), stage_score_index);
    claim(program, type_states, 20, "the type's state table");
    put_state_table(program, type_states, {{0, type_set_up}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    claim(program, part_list, 8 * scene_o1_records + 4, "the part list");
    // Drawn, kept from the object loop's cull, struck by nothing.
    static_assert(scene_o1_records == 10);
    const part_item item = {0x8200, 0, 0xFFFF, 0, 0};
    put_part_list(program, part_list, {item, item, item, item, item, item, item, item, item, item});

    // One frame, a small box; every pose the same list of streams.
    put_long(program, frame_table, frame_description);
    put_inline_frame(program, frame_description, 0, {{.code = 0x0112, .half_width = 8, .half_height = 8}});
    claim(program, stream_table - 8, 8 + 4 * 48, "the type's animation");
    put_stream_table(program, stream_table, frame_table, frame_table, {});
    for (uint32_t p = 0; p < 48; ++p)
        put_long(program, stream_table + 4 * p, pose_list);
    put_ending_stream(program, head_stream, 0);
    put_bytes(program, still_stream, join({display_entry(255, 0), command_entry(0x40, {long_bytes(still_stream)})}));
    put_bytes(program, operations_stream, operations_bytes());
    put_bytes(program, resting_entry, display_entry(60, 0));
    // The offset words the first three operations set, entry 0 of each table.
    claim(program, 0x013792, 4, "the part offset pair");
    put_word_pair(program, 0, 0x0004, 0xFFFC);
    claim(program, 0x023D54, 2, "the part offset word");
    put_word_023d54(program, 0, 0x0002);
    put_long(program, pose_list, head_stream);
    put_long(program, pose_list + 4, operations_stream);
    for (uint32_t r = 2; r < scene_o1_records; ++r)
        put_long(program, pose_list + 4 * r, still_stream);

    // The object scripts: the stream operations' two, and the program's.
    for (uint32_t script : {stream_script_a, stream_script_b, ending_script}) {
        if (script != ending_script)
            claim(program, script, 8, "a stream operation's object script");
        put_object_script(program, script, {{0x81, 1, 0, 0, 0, 0, 0}});
    }
}

void put_object_program_steps(synthetic_program& program)
{
    const std::vector<step_data> data = steps_data();
    if (data.size() != scene_o1_step_count)
        throw std::logic_error("scene o1: the step table and its names differ");
    put_long(program, program_table_address + 4 * scene_o1_program_index, program_header);
    put_long(program, program_header, program_base);
    for (uint32_t k = 0; k < data.size(); ++k) {
        put_word(program, program_header + 4 + 2 * k, uint16_t(0x10 * k));
        put_long(program, program_base + 0x10 * k, data[k].command);
        put_bytes(program, program_base + 0x10 * k + 4, data[k].operands);
    }
    put_word(program, program_header + 4 + 2 * uint32_t(data.size()), 0x8000);

    // The rank waits: 20 frames at every rank (the wait of step 29 takes the
    // campaign's volley delays).
    put_rank_byte_table(program, rank_frames, std::vector<uint8_t>(16, 20));
    // The x bands: eight of 64 pixels side by side, ahead of the object
    // on its way right.
    claim(program, x_bands, 18, "the x bands");
    put_x_bands(program, {512, 576, 640, 704, 768, 832, 896, 960, 1024});
    // The tiles under the object: two metatiles side by side; the patch
    // script: two patches 8 frames apart, then its end.
    put_bytes(program, tile_patch, {2, 1, 0x00, 0x01, 0x00, 0x02});
    for (uint32_t k = 0; k < 16; ++k) {
        put_long(program, tile_lists + 4 * k, tile_patch);
        put_long(program, patch_scripts + 4 * k, patch_script);
    }
    put_map_patch_script(program, patch_script,
                         {{8, 0, -32, 16, 0, {1, 1, 0x00, 0x03}}, {8, 0, 32, 16, 0, {1, 1, 0x00, 0x04}},
                          {0, 255, 0, 0, 0, {}}});
}

void put_wave(synthetic_program& program)
{
    // The object, then the wave's commands: the screen sway, and the
    // camera's hold taken back (it holds nothing yet).
    put_wave_script(program, wave_script_index, wave_script, 0x14, 0, 10,
                    {{wave_creation(0, scene_o1_type, int16_t(scene_o1_program_index), -160, 40), 30},
                     {wave_command(5), 30},
                     {wave_command(1), 0}});
    insert_campaign_waves(program, 0, {{wave_position, 6, wave_script_index, 0}});
}

// Stage 0's own scroll record, whose layer A script names the events.
void put_scroll_events(synthetic_program& program)
{
    // The event codes: the campaign's table's where it names the routine,
    // else a code it leaves free.
    std::vector<uint8_t> codes;
    for (uint32_t k = 0; k < scene_o1_scroll_event_count; ++k) {
        uint8_t code = 0;
        for (uint8_t c = 1; c <= 23 && code == 0; ++c)
            if (image_long(program, scroll_event_table + 4 * c) == scene_o1_scroll_events[k])
                code = c;
        for (uint8_t c = 1; c <= 23 && code == 0; ++c)
            if (!program.presence.at(scroll_event_table + 4 * c)) {
                put_long(program, scroll_event_table + 4 * c, scene_o1_scroll_events[k]);
                code = c;
            }
        if (code == 0)
            throw std::logic_error("scene o1: no scroll event code is left for an event");
        codes.push_back(code);
    }
    const uint32_t shared = image_long(program, stage_records);
    for (uint32_t k = 0; k < stage_record_bytes; ++k)
        put_bytes(program, stage_record_copy + k, {program.image.at(shared + k)});
    put_long(program, stage_record_copy + layer_a_script_long, layer_a_script);
    put_long(program, stage_records, stage_record_copy);
    // The speeds the record starts layer A with, kept by every entry.
    const uint32_t speed_x = image_long(program, shared + 58), speed_y = image_long(program, shared + 62);
    uint32_t at = layer_a_script;
    auto entry = [&](uint16_t distance, uint8_t event) {
        put_word(program, at, distance);
        put_long(program, at + 2, speed_x);
        put_long(program, at + 6, speed_y);
        put_bytes(program, at + 10, {0x00, 0x00, 2, event});
        at += 14;
    };
    uint16_t distance = scene_o1_first_event_distance;
    const size_t hold = scene_o1_scroll_event_count - 3;
    for (uint32_t k = 0; k < scene_o1_scroll_event_count; ++k) {
        if (k == hold + 1)
            // Entries of no event at the hold's distance, one a frame: the
            // hold lasts that long before the object flag comes.
            for (int n = 0; n < 30; ++n)
                entry(distance, 0);
        entry(distance, codes[k]);
        if (k < hold)
            distance = uint16_t(distance + scene_o1_event_spacing);
    }
    put_word(program, at, 0xFFFF);
    // Every entry's argument, 2, names camera rate record 1 (the
    // campaign's: a step down to 1.0, layer A's speed), so that the rate
    // events leave layer A's speed as it is.
    // The palette change's lists: no colour animation to stop, no bank to load.
    claim(program, 0x011C56, 2, "the palette change's colour animations");
    put_word(program, 0x011C56, 0);
    claim(program, 0x0107B8, 2, "the palette change's palettes");
    put_word(program, 0x0107B8, 0);
    if (at + 2 > region + region_size)
        throw std::logic_error("scene o1: the scroll script overruns its region");
}

} // namespace

const scene_o1_step scene_o1_steps[] = {
    {0x0243C2, "angles of records"},   {0x023D20, "pose by kind"},         {0x0458BA, "pose"},
    {0x0458AA, "animation end"},        {0x04588C, "clear chain ends"},     {0x0458BA, "pose"},
    {0x02465C, "end and timer"},        {0x0458BA, "pose"},                 {0x023B6C, "end unless killed"},
    {0x023AE4, "countdown 60"},         {0x023A72, "re-arm"},               {0x023A72, "re-arm"},
    {0x025DD8, "type state 3"},         {0x025DE6, "12 frames"},            {0x0249D8, "platform"},
    {0x023A98, "player flag skip"},     {0x023AE4, "countdown 60"},         {0x0457E4, "inside rectangle"},
    {0x045808, "inside skip"},          {0x023AE4, "countdown 60"},         {0x045830, "nearest player"},
    {0x045842, "target skip"},          {0x023AE4, "countdown 60"},         {0x0458CC, "signal"},
    {0x045904, "signal skip"},          {0x023AE4, "countdown 60"},         {0x024354, "signal skip, cleared"},
    {0x023AE4, "countdown 60"},         {0x045958, "rank frames"},          {0x02436E, "rank wait"},
    {0x045786, "mode, random speed"},   {0x0246E8, "aim for rank frames"},  {0x0241BA, "countdown 4"},
    {0x0241C6, "tiles after countdown"}, {0x0242B4, "patch script"},        {0x0242CA, "patch steps"},
    {0x024320, "object script"},        {0x023DC0, "speed"},                {0x0246A0, "x band"},
    {0x024676, "x in band"},            {0x04599A, "stop"},                 {0x02430A, "camera hold"},
    {0x023A2E, "hit fall 27"},          {0x0249C2, "hit wait"},             {0x023A26, "hit fall 28"},
    {0x023B32, "hit reaction"},
};
const size_t scene_o1_step_count = sizeof(scene_o1_steps) / sizeof(scene_o1_steps[0]);

// Every event before the camera hold, which comes last but for the object
// flag and the second hold that follow it. Both layers move by themselves
// before the riders' automatic request, so that the camera reaches the
// hold without them.
const uint32_t scene_o1_scroll_events[] = {
    0x04E30C, 0x04E316, 0x04E350, 0x04E362, 0x04E374, 0x04E37E, 0x04E388, 0x04E3A0, 0x04E3AA,
    0x04E3D8, 0x04E3E2, 0x04E2B4, 0x04E292, 0x04E280, 0x04E278, 0x04E3C6, 0x04E3B4, 0x04E25A,
    0x04E302, 0x04E33C, 0x04E2F0, 0x04E346, 0x04F5AE,
};
const size_t scene_o1_scroll_event_count = sizeof(scene_o1_scroll_events) / sizeof(scene_o1_scroll_events[0]);

synthetic_program scene_o1_program()
{
    synthetic_program program = campaign_program();
    claim(program, region, region_size, "its program, animation, patches and scroll script");
    put_object(program);
    put_object_program_steps(program);
    put_wave(program);
    put_scroll_events(program);
    return program;
}

const char* write_scene_o1_pack(const char* path)
{
    return write_program_pack(path, scene_o1_program(), paint_attract_graphics);
}

std::string scene_o1_script() { return campaign_script(scene_o1_run_frames); }

namespace {

// The story variant's own data, within a word's reach of the attract
// pack's picture base.
constexpr uint32_t story_region = 0x0BD800, story_region_size = 0x200;
constexpr uint32_t picture_base = 0x0BE200;        // the attract pack's pictures
constexpr uint32_t scene_sprite_script = 0x0BE400; // the attract pack's: frame 0, held
constexpr uint32_t first_script_entries = story_region;
constexpr uint32_t second_script_entries = story_region + 0x40;
// The colour-base routines the picture entries name.
constexpr uint32_t colour_bases_normal = 0x05C20A, colour_bases_black = 0x05C21C, colour_bases_36 = 0x05C236,
                   colour_bases_white = 0x05C248, colour_bases_3f = 0x05C262;

uint16_t picture_offset(uint32_t address) { return uint16_t(address - picture_base); }

// A picture script's entries: the first (the one its start shows), then
// one a colour-base routine, each 4 frames; the black-out and white-out
// end the script where they stand (their fill loses the script's record).
void put_picture_entries(synthetic_program& program, uint32_t at, std::initializer_list<uint32_t> routines)
{
    put_word(program, at, 0x0004);
    put_word(program, at + 2, 0);
    at += 4;
    for (uint32_t routine : routines) {
        put_word(program, at, 0x1004);
        put_long(program, at + 2, routine);
        put_word(program, at + 6, 0);
        at += 8;
    }
    put_word(program, at, 0x8000);
}

} // namespace

const scene_o1_scene_routine scene_o1_scene_routines[] = {
    {1, 0x05A6C0}, {2, 0x05A6F2}, {3, 0x05A6DC}, {4, 0x05A6FE}, {5, 0x05A71A}, {6, 0x05A70A}, {7, 0x05A726},
    {8, 0x05A732}, {9, 0x05A7A2}, {10, 0x05A742}, {11, 0x05A808}, {12, 0x05A76C}, {13, 0x05A796},
};
const size_t scene_o1_scene_routine_count = sizeof(scene_o1_scene_routines) / sizeof(scene_o1_scene_routines[0]);

synthetic_program scene_o1_story_program()
{
    synthetic_program program = attract_program();
    expect_free_program_bytes(program, story_region, story_region_size);
    for (const scene_o1_scene_routine& s : scene_o1_scene_routines)
        put_long(program, 0x05A938 + 24 * s.scene + 20, s.routine);
    // The palettes of 0x05A6C0: no bank.
    expect_free_program_bytes(program, 0x06D82C, 2);
    put_word(program, 0x06D82C, 0);
    // The picture scripts the routines start: each a link to one of two
    // runs of entries.
    put_picture_entries(program, first_script_entries, {colour_bases_36, colour_bases_normal, colour_bases_black});
    put_picture_entries(program, second_script_entries, {colour_bases_3f, colour_bases_white});
    const uint32_t scripts[] = {0x06FCB6, 0x06FCC0, 0x06FCD2, 0x06FD00, 0x06FD1C, 0x06FD52, 0x06FD88};
    for (uint32_t k = 0; k < 7; ++k) {
        expect_free_program_bytes(program, scripts[k] - 4, 8);
        put_long(program, scripts[k] - 4, picture_base);
        put_word(program, scripts[k], 0x8000);
        put_word(program, scripts[k] + 2, picture_offset(k % 2 ? second_script_entries : first_script_entries));
    }
    // The scene sprites of the lists the routines lay out: one sprite each.
    for (uint32_t list : {0x070BF0u, 0x070C12u, 0x070C4Eu, 0x070CC0u, 0x069BC2u}) {
        expect_free_program_bytes(program, list, 10);
        put_word(program, list, 0);
        put_word(program, list + 2, 160);
        put_word(program, list + 4, 100);
        put_long(program, list + 6, scene_sprite_script);
    }
    return program;
}

const char* write_scene_o1_story_pack(const char* path)
{
    return write_program_pack(path, scene_o1_story_program(), paint_attract_graphics);
}

std::string scene_o1_story_script()
{
    return "# the attract with no coin: the story\n" + std::to_string(scene_o1_story_run_frames - 1) + " end\n";
}
