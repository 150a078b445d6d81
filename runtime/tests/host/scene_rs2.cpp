#include "runtime/tests/host/scene_rs2.h"

#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/scene_rs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This file's own program data.
constexpr uint32_t region_start = 0x0AE000, region_end = 0x0B0000;
constexpr uint32_t program_headers = region_start;          // 0x40 bytes a program
constexpr uint32_t wave_scripts = region_start + 0x400;     // 0x40 bytes a wave
constexpr uint32_t streams = region_start + 0x800;          // 0x20 bytes a stream
constexpr uint32_t pose_lists = region_start + 0x900;       // 0x20 bytes a list
constexpr uint32_t drop_scripts = region_start + 0xA00;     // 0x10 bytes a script
constexpr uint32_t pose_script_45 = region_start + 0xB00;
constexpr uint32_t rider_script_table = 0x0BFA00; // the attract pack's pose scripts by number

void put_words(synthetic_program& program, uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t word : words) {
        put_word(program, address, word);
        address += 2;
    }
}

std::string at(int frame) { return std::to_string(frame) + " "; }

} // namespace

std::string scene_rs2_script()
{
    std::string s = "# the players join with coins and their buttons\n";
    s += "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    const struct {
        int frame;
        const char* action;
    } events[] = {
        {520, "hold right1"},                        // rider 1 walks into the items and the object to lift
        {600, "hold right2"},                        // rider 2 follows
        {780, "press shoot1"},                       // rider 1 throws the lifted object
        {950, "release right1"}, {950, "hold up1"},  // rider 1 stands on the first carrier with up held
        {1040, "release right2"}, {1040, "hold up2"}, // rider 2 on the second
        {1100, "release up1"}, {1100, "release up2"},
        {1100, "hold right1"}, {1100, "hold right2"}, // on to the ground that pushes
        {1215, "press jump1"},                        // rider 1 jumps it
        {1250, "press jump2"},                        // rider 2, pushed back a while, then too
    };
    for (const auto& e : events)
        s += at(e.frame) + e.action + "\n";
    // Shots while the item carriers cross.
    for (int f = 1300; f < 1480; f += 8)
        s += at(f) + "press shoot1\n" + at(f + 4) + "press shoot2\n";
    s += std::to_string(int(scene_rs2_frames) - 1) + " end\n";
    return s;
}

namespace {

constexpr uint32_t no_target = 0x4E754E75;
constexpr uint8_t zone_group = 6;  // 0x180200-0x180B80: the zones' slots
constexpr uint8_t item_group = 7;  // the front slots 0x180000-0x180200
constexpr uint8_t wave_height = 6; // 48 pixels
constexpr int16_t first_wave_script = 104;

// The types: the zones, the item carriers and the pick-up items.
constexpr uint8_t lift_zone_type = 0x30; // the campaign's decor type, turned into a zone here
constexpr uint8_t carrier_zone_type = 0x52, platform_zone_type = 0x56, push_zone_type = 0x57;
constexpr uint8_t carrier_types[2] = {0x59, 0x5A};
struct item_member {
    uint8_t type;
    uint32_t routine, state_table, set_up;
    bool floor;
};
// The last three take the types of the campaign's scenery of stages 2 and
// 4 (a burning throw and the signalled pieces), which this scene, played in
// stage 0, does not reach.
constexpr item_member items[10] = {
    {0x5B, 0x023580, 0x02359C, 0x023754, false}, {0x5C, 0x0235AC, 0x0235C8, 0x02376A, false},
    {0x5D, 0x023620, 0x02363C, 0x02377E, false}, {0x5F, 0x02364C, 0x023668, 0x023792, false},
    {0x61, 0x023728, 0x023744, 0x0237A6, false}, {0x62, 0x0235D8, 0x023744, 0x0237A6, false},
    {0x63, 0x023678, 0x023694, 0x0237BA, true},  {0x36, 0x0236A4, 0x0236C0, 0x0237CE, true},
    {0x37, 0x0236D0, 0x0236EC, 0x0237EA, true},  {0x38, 0x0236FC, 0x023718, 0x0237FE, true},
};

// The object programs.
constexpr uint16_t zone_program = 200, item_program = 201, carrier_program = 202;

// Streams: frame 3 (a 24 x 48 box) and frame 2 (4 x 4), each for 12 frames
// and marking the end, again and again; a pose list of four records each.
constexpr uint32_t large_stream = streams, small_stream = streams + 0x20;
constexpr uint32_t large_list = pose_lists, small_list = pose_lists + 0x20;

void put_streams(synthetic_program& program)
{
    put_ending_stream(program, large_stream, 3);
    put_ending_stream(program, small_stream, 2);
    for (uint32_t r = 0; r < 4; ++r) {
        put_long(program, large_list + 4 * r, large_stream);
        put_long(program, small_list + 4 * r, small_stream);
    }
}

void put_zone_types(synthetic_program& program)
{
    // The decor object: a zone of code 9, which a rider walking into it lifts.
    put_part_list(program, 0x028666, {{0x9000, 0x1000, 0xFFFF, 0x90, 0x00}});
    // The carrier: the three-record piece set up again in each state up to
    // 5, where it rests; its head a zone of code 13.
    put_type_entry(program, int8_t(carrier_zone_type), 0x028FF8);
    put_part_count(program, carrier_zone_type, 3);
    put_part_list(program, 0x028FDE, {{0x9000, 0x1000, 0xFFFF, 0xD0, 0x00}, {0x9000, 0, 0xFFFF, 0, 0}, {0x9000, 0, 0xFFFF, 0, 0}});
    put_state_table(program, 0x02900C, {{0, 0x029014}, {1, 0x029014}, {2, 0x029014}, {3, 0x029014}, {4, 0x029014}, {5, 0x028FF6}});
    put_long(program, 0x03DCB0 + 4 * 1, large_list);
    // A platform (code 8) and a pushing ground (code 14).
    put_type_entry(program, int8_t(platform_zone_type), 0x0240AC);
    put_part_count(program, platform_zone_type, 1);
    put_part_list(program, 0x02411E, {{0x9000, 0x1000, 0xFFFF, 0x80, 0x00}});
    put_type_entry(program, int8_t(push_zone_type), 0x024150);
    put_part_count(program, push_zone_type, 1);
    put_part_list(program, 0x0241B0, {{0x9000, 0x1000, 0xFFFF, 0xE0, 0x00}});
}

void put_item_types(synthetic_program& program)
{
    for (const item_member& m : items) {
        put_type_entry(program, int8_t(m.type), m.routine);
        put_part_count(program, m.type, 1);
        put_score_index(program, int8_t(m.type), 0);
        const uint32_t lifetime = m.floor ? 0x023844 : 0x023856, warning = m.floor ? 0x02387C : 0x02388C;
        put_state_table(program, m.state_table,
                        {{0, m.set_up}, {1, 0x023874}, {2, lifetime}, {3, warning}, {-1, 0x023874}, {-3, 0x023926}, {-4, 0x023942}});
    }
    // One hit point: a rider's touch takes it, which the hit-wait command
    // sees as the kill mark.
    put_part_list(program, 0x023834, {{0x9000, 0x0000, 1, 0x00, 0x00}});
    put_part_list(program, 0x02383C, {{0x9000, 0x0000, 1, 0x00, 0x00}});
    // The pulse's sizes.
    for (uint32_t k = 0; k < 16; ++k)
        if (!program.presence.at(0x0238D2 + k))
            put_bytes(program, 0x0238D2 + k, {uint8_t(28 + (k < 8 ? k : 15 - k))});
    // In the set the items share with the carriers (and the campaign's
    // flash, whose poses are lists of one record): the items' and the
    // carriers' poses, lists of four records; the floor members' own set.
    for (uint32_t pose : {0u, 15u, 26u, 29u})
        put_long(program, 0x037416 + 4 * pose, large_list);
    put_stream_table(program, 0x03F67C, stage_frame_tables, stage_frame_tables, {});
    for (uint32_t pose = 0; pose < 32; ++pose)
        put_long(program, 0x03F67C + 4 * pose, small_list);
    // Item programs: armed with the kind, waiting for a touch; a rider that
    // takes the item frees it (a take-away skips that step).
    const uint32_t header = program_headers + 0x40;
    put_object_program(program, item_program, header, header + 0x10, {0x00, 0x08, 0x10, 0x8000});
    put_step_entry(program, header + 0x10, 0x023A72);
    put_step_entry(program, header + 0x18, 0x02394C);
    put_step_entry(program, header + 0x20, 0x0239FE);
}

// The item carriers: a head the riders' shots strike (no damage) and three
// parts; when shot the load falls off as a floor item of the carrier's kind
// and the carrier walks away.
void put_item_carriers(synthetic_program& program)
{
    const uint32_t tables[2] = {0x023B9E, 0x023BE0}, set_ups[2] = {0x023BF4, 0x023C08};
    for (uint32_t k = 0; k < 2; ++k) {
        put_type_entry(program, int8_t(carrier_types[k]), k == 0 ? 0x023B80 : 0x023BB2);
        put_part_count(program, carrier_types[k], 4);
        put_score_index(program, int8_t(carrier_types[k]), stage_score_index);
        put_state_table(program, tables[k], {{0, set_ups[k]}, {1, 0x023C72}, {2, 0x023CBE}, {3, 0x023C9C}, {4, 0x023C9C},
                                             {-1, 0x023C9C}, {-3, 0x023CF0}, {-4, 0x023D18}});
    }
    put_part_list(program, 0x023C52, {{0x8000, 0x4000, 1, 0x00, 0x00}, {0x8000, 0, 0xFFFF, 0, 0},
                                      {0x8000, 0, 0xFFFF, 0, 0}, {0x8000, 0, 0xFFFF, 0, 0}});
    for (uint32_t k = 0; k < 7; ++k)
        put_bytes(program, 0x023D94 + 4 * k, {0x00, uint8_t(1u << (k % 4)), uint8_t(uint16_t(200 - 32 * k) >> 8), uint8_t(200 - 32 * k)});
    put_rectangle(program, 0x01448E, -64, 448, -64, 288);
    // The drop: a floor item of kind 14 or 15 where the carrier's load was.
    for (uint32_t k = 0; k < 2; ++k)
        put_object_script(program, drop_scripts + 0x10 * k,
                          {{0x01, 1, item_group, items[6 + k].type, item_program, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t header = program_headers + 0x80 + 0x40 * k;
        put_object_program(program, uint16_t(carrier_program + k), header, header + 0x10, {0x00, 0x08, 0x10, 0x18, 0x8000});
        put_step_entry(program, header + 0x10, 0x023AE4);
        put_step_entry(program, header + 0x18, 0x023992);
        put_step_entry(program, header + 0x20, 0x024320);
        put_long(program, header + 0x24, drop_scripts + 0x10 * k);
        put_step_entry(program, header + 0x28, 0x023CD4);
    }
}

// The riders' automatic states of the carriers' sequences (states 0-12 in
// the order of their routines) and the object script the rider starts when
// it drops off from the upper pose.
void put_carrier_sequence(synthetic_program& program)
{
    constexpr uint32_t routines[13] = {0x056B72, 0x056C04, 0x056C72, 0x056D3A, 0x056D48, 0x056D6A, 0x056DBC,
                                       0x056DD8, 0x056E18, 0x056E30, 0x056E4C, 0x056E70, 0x056ECA};
    for (uint32_t s = 0; s < 13; ++s)
        put_long(program, 0x0569FA + 4 * s, routines[s]);
    put_bytes(program, 0x0682CE, {0, 0, 0, 0, 0, 0, 0, 0});
    // The streams of the effects the carriers' sequences raise (a frame
    // held for 60 frames, then the stream's end), where no other part of the
    // pack has one.
    for (uint32_t stream : {0x0678CEu, 0x0678D8u, 0x0678E2u, 0x067568u, 0x067598u, 0x067796u, 0x067878u})
        if (!program.presence.at(stream))
            put_bytes(program, stream, {0x00, 60, 0x05, 0x03, 0x01, 0x02, 0x00, 0x00, 0xFF, 0x00});
    // Body script 45, which the drop from the carrier waits on: pose 185
    // for 8 frames, then the rider's pose, held.
    put_long(program, rider_script_table + 4 * 45, pose_script_45);
    put_words(program, pose_script_45, {185, 0x0008, 1, 0x0000});
}

struct scene_object {
    uint8_t type;
    uint16_t program;
    int x, dy;
    uint8_t delay;
};
struct scene_wave {
    uint16_t position;
    uint8_t group;
    bool from_left;
    std::vector<scene_object> objects;
};

void put_waves(synthetic_program& program)
{
    const std::vector<scene_wave> waves = {
        {8, item_group, false, {{items[1].type, item_program, 40, 48, 10}, {items[0].type, item_program, 24, 48, 1}}},
        {100, item_group, false, {{items[2].type, item_program, 40, 48, 10}, {items[4].type, item_program, 24, 48, 1}}},
        {160, zone_group, false, {{lift_zone_type, zone_program, 40, 16, 10}}},
        {240, zone_group, false, {{platform_zone_type, zone_program, 40, -80, 10}}},
        {320, zone_group, false, {{carrier_zone_type, zone_program, 40, 0, 10}, {carrier_zone_type, zone_program, 8, 0, 1}}},
        // Out of the riders' reach, for its whole lifetime.
        {370, zone_group, false, {{items[0].type, item_program, 8, 120, 1}}},
        {420, zone_group, false, {{push_zone_type, zone_program, 40, -80, 10}}},
        {470, item_group, false,
         {{items[1].type, item_program, 40, 0, 10}, {items[3].type, item_program, 24, 0, 1},
          {items[5].type, item_program, 8, 120, 1}}},
        {520, item_group, false, {{items[6].type, item_program, 40, 100, 10}}},
        {560, zone_group, true, {{carrier_types[0], carrier_program, 16, 0, 10}}},
        {600, item_group, false, {{items[7].type, item_program, 40, 100, 10}}},
        {660, item_group, false, {{items[8].type, item_program, 40, 100, 10}}},
        {720, zone_group, true, {{carrier_types[1], uint16_t(carrier_program + 1), 16, 0, 10}}},
        {780, item_group, false, {{items[9].type, item_program, 40, 100, 10}}},
    };
    std::vector<campaign_wave> entries;
    for (size_t k = 0; k < waves.size(); ++k) {
        const scene_wave& w = waves[k];
        std::vector<wave_step> steps;
        for (size_t n = 0; n < w.objects.size(); ++n) {
            const scene_object& o = w.objects[n];
            const uint8_t next_delay = n + 1 < w.objects.size() ? w.objects[n + 1].delay : 0;
            steps.push_back({wave_creation(w.group, o.type, int16_t(o.program), w.from_left ? o.x : -o.x, o.dy), next_delay});
        }
        const uint8_t flags_a = uint8_t(0x14 | (w.from_left ? 0x48 : 0x00));
        const int16_t script = int16_t(first_wave_script + k);
        put_wave_script(program, script, wave_scripts + 0x40 * uint32_t(k), flags_a, 0, w.objects[0].delay, steps);
        entries.push_back({w.position, wave_height, script, 0});
    }
    insert_campaign_waves(program, 0, entries);
}

} // namespace

synthetic_program scene_rs2_program()
{
    synthetic_program program = scene_rs_program();
    expect_free_program_bytes(program, region_start, region_end - region_start);
    for (uint16_t index : {zone_program, item_program, carrier_program, uint16_t(carrier_program + 1)})
        expect_free_program_bytes(program, 0x01B826 + 4 * uint32_t(index), 4);
    put_slot_group(program, zone_group, 0x180200, 0x180B80);
    put_slot_group(program, item_group, 0x180000, 0x180200);
    put_object_program(program, zone_program, program_headers, program_headers + 0x10, {0x8000});
    put_streams(program);
    put_zone_types(program);
    put_item_types(program);
    put_item_carriers(program);
    put_carrier_sequence(program);
    put_waves(program);
    return program;
}

const char* write_scene_rs2_pack(const char* path)
{
    return write_program_pack(path, scene_rs2_program(), paint_attract_graphics);
}
