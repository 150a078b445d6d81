#include "runtime/tests/host/scene_rs3.h"

#include <stdexcept>
#include <string>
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

constexpr const char* part_name = "scene rs3";
// This file's own program data.
constexpr uint32_t region = 0x0AE000, region_size = 0x400;
constexpr uint32_t wave_script = region;         // the scene objects' wave
constexpr uint32_t pose_list = region + 0x100;   // eight records, each the ending stream
constexpr uint32_t ending_stream = region + 0x140;
constexpr int16_t wave_script_index = 210;
constexpr uint16_t wave_position = 32;
constexpr uint8_t spawn_group = 0, slot_group = 2;
constexpr uint32_t auto_state_table = 0x0569FA;

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, part_name, what);
}

bool present(const synthetic_program& program, uint32_t address) { return program.presence.at(address) != 0; }

// The first type number from 1 up whose type entry, part count and score
// index are still unwritten.
uint8_t free_type(const synthetic_program& program)
{
    for (int t = 1; t < 128; ++t) {
        const uint32_t entry = type_table_address + 4 * uint32_t(t);
        bool taken = present(program, part_counts_address + uint32_t(t)) ||
                     present(program, score_index_table_address + uint32_t(t));
        for (uint32_t b = 0; b < 4; ++b)
            taken = taken || present(program, entry + b);
        if (!taken)
            return uint8_t(t);
    }
    throw std::logic_error("scene rs3: no type number is left");
}

// The two scene objects: the routine, its part list and records, the
// animation set it plays, its cull rectangle (0: none), and where the wave
// creates it (from the picture's right edge, the wave's height).
struct scene_object {
    uint32_t routine, part_list;
    uint8_t records;
    uint32_t animation, rectangle;
    int16_t dx, dy;
};
const scene_object scene_objects[] = {
    {0x026322, 0x026378, 2, 0x038F64, 0x014496, -96, 8}, // the scene object: script_pointer_10615c
    {0x026430, 0x0264CA, 3, 0x038F64, 0, 0, 0},          // the hopping special object: script_pointer_106158
};

// The wave's commands come `command_delay` frames after its objects, a frame
// apart.
constexpr uint8_t command_delay = 160;
void put_scene_objects(synthetic_program& program, const std::vector<uint8_t>& commands)
{
    claim(program, region, region_size, "its region");
    put_pose_list(program, pose_list, {ending_stream, ending_stream, ending_stream, ending_stream, ending_stream,
                                       ending_stream, ending_stream, ending_stream});
    put_ending_stream(program, ending_stream, 2);
    std::vector<wave_step> steps;
    for (const scene_object& o : scene_objects) {
        const uint8_t type = free_type(program);
        put_type_entry(program, int8_t(type), o.routine);
        put_part_count(program, type, o.records);
        put_score_index(program, int8_t(type), stage_score_index);
        if (!present(program, o.part_list)) {
            claim(program, o.part_list, 8u * o.records, "a part list");
            for (uint32_t k = 0; k < o.records; ++k) {
                put_word(program, o.part_list + 8 * k, 0x9010);
                put_word(program, o.part_list + 8 * k + 2, 0);
                put_word(program, o.part_list + 8 * k + 4, 0xFFFF);
                put_bytes(program, o.part_list + 8 * k + 6, {0, 0});
            }
        }
        if (!present(program, o.animation)) {
            claim(program, o.animation - 8, 8 + 4 * 26, "an animation set");
            put_stream_table(program, o.animation, stage_frame_tables, stage_frame_tables, {});
            for (uint32_t p = 0; p < 26; ++p)
                put_long(program, o.animation + 4 * p, pose_list);
        }
        if (o.rectangle != 0 && !present(program, o.rectangle))
            put_rectangle(program, o.rectangle, -64, 448, -64, 288);
        steps.push_back({wave_creation(uint8_t(spawn_group << 4 | slot_group), type, 0, o.dx, o.dy), 6});
    }
    // The commands wait until the riders are in their sequence: the camera
    // held before the scroll turns back hands none over.
    steps.back().next_delay = command_delay;
    for (uint8_t command : commands)
        steps.push_back({wave_command(command), 1});
    claim(program, wave_scripts_address + 4 * uint32_t(wave_script_index), 4, "a wave script's entry");
    put_wave_script(program, wave_script_index, wave_script, 0x14, spawn_group, 10, steps);
    insert_campaign_waves(program, 0, {{wave_position, 6, wave_script_index, 0}});
}

// The stage data the walks read: the goal points of the scene entry (by
// kind, after the start points the campaign puts for stage 3's scene), on
// the floor below and right of the start; and stage 0's own goal x by kind,
// inside the picture (the campaign's goal list names one goal x for every
// stage, far right, for its stage ends).
constexpr uint32_t start_records = 0x0682DE; // 8 bytes a kind: start x, y, goal x, y
constexpr uint32_t horse_goal_tables = 0x067A16;
constexpr uint32_t goal_records = region + 0x200; // 4 bytes a kind

void put_walk_data(synthetic_program& program)
{
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t at = start_records + 8 * k;
        claim(program, at + 4, 4, "a scene entry's goal point");
        put_word(program, at + 4, uint16_t(image_word(program, at) + 24));
        put_word(program, at + 6, 96);
    }
    put_long(program, horse_goal_tables, goal_records);
    for (uint16_t k = 0; k < 4; ++k) {
        put_word(program, goal_records + 4 * k, uint16_t(300 + 12 * k));
        put_word(program, goal_records + 4 * k + 2, 0);
    }
}

// The sequence program with the scene objects' wave (and its commands) and
// the automatic states' table's entries of a chain.
synthetic_program chain_program(const std::vector<scene_rs3_state>& chain, const std::vector<uint8_t>& commands = {})
{
    synthetic_program program = scene_rs_sequence_program();
    put_scene_objects(program, commands);
    for (const scene_rs3_state& s : chain)
        put_long(program, auto_state_table + 4 * s.state, s.routine);
    return program;
}

// The act: from state 45 the rider stands (0x057564), walks to the special
// object (0x057576, 0x0575B2), acts beside it (0x0575FE, 0x05762C), waits
// for the object's state 5 and repeats the act (0x057654, 0x05768C),
// signals it once more (0x0576DC, into 27), walks to the scene object and
// takes it as its carrier (0x0576F6, 0x0576FE, into 37), waits for the
// carrier's state 1 (0x057726) and falls (0x057738, into 43), lands
// (0x057762, into 44) and at the end of a countdown is led (0x05777E, into
// 28) to the scene object again.
const std::vector<scene_rs3_state> act_chain = {
    {45, 0x057564}, {46, 0x057576}, {47, 0x0575B2}, {48, 0x0575FE}, {49, 0x05762C}, {50, 0x057654},
    {51, 0x05768C}, {52, 0x0576DC}, {27, 0x0576F6}, {28, 0x0576FE}, {37, 0x057726}, {38, 0x057738},
    {43, 0x057762}, {44, 0x05777E},
};

// The carrier: from state 45 the rider stands, walks to the scene object
// and takes it as its carrier (0x0576F6, 0x0576FE, into 37), waits for the
// carrier's state 1 (0x057726) and leaves it with its award (0x057B3E), back
// to control; and so round again.
const std::vector<scene_rs3_state> carrier_chain = {
    {45, 0x057564}, {46, 0x0576F6}, {47, 0x0576FE}, {37, 0x057726}, {38, 0x057B3E},
};

// The walks, with the camera held (wave command 0) and the objects' flag
// raised (command 2): from state 45 the rider is placed at its kind's start
// point and steered to its goal (0x057558, into 20 and on to 21), arrives at
// the goal's height (0x0573CA), which with the flag raised leads to 22; at
// the end of the countdown there (0x057A70, into 45 and on at once to 46)
// it walks toward stage 0's goal x (0x05779C's set-up) and on (0x057880),
// which the held camera sends into the walk of 47 (0x05799A); at the goal
// x it goes to 22 again. A ground edge ahead sends it into a jump (49,
// 0x057A16 lands it) and a gap into the side jump of 52 (0x057762 lands it,
// into 44, and 0x05777E leads on into 28: 0x05779C again).
const std::vector<scene_rs3_state> walk_chain = {
    {45, 0x057558}, {20, 0x0572E8}, {21, 0x0573CA}, {22, 0x057A70}, {46, 0x057880}, {47, 0x05799A},
    {49, 0x057A16}, {50, 0x057A92}, {52, 0x057762}, {44, 0x05777E}, {28, 0x05779C}, {29, 0x057880},
};

// The goal walks: from state 45 the rider walks right to x 320 and stands
// there (0x057C54, 0x057C88), waits (0x057CD0), walks to its kind's goal x
// and stands again (0x057CDC, 0x057D3E), and at the end of a countdown
// takes control again (0x057C04); and so round again.
const std::vector<scene_rs3_state> goal_chain = {
    {45, 0x057C54}, {46, 0x057C88}, {47, 0x057CD0}, {48, 0x057CDC}, {49, 0x057D3E}, {50, 0x057C04},
};

std::string at(int frame) { return std::to_string(frame) + " "; }

} // namespace

synthetic_program scene_rs3_chain_program(const std::vector<scene_rs3_state>& chain,
                                          const std::vector<uint8_t>& commands)
{
    return chain_program(chain, commands);
}

synthetic_program scene_rs3_act_program() { return chain_program(act_chain); }

const char* write_scene_rs3_act_pack(const char* path)
{
    return write_program_pack(path, scene_rs3_act_program(), paint_attract_graphics);
}

synthetic_program scene_rs3_carrier_program() { return chain_program(carrier_chain); }

const char* write_scene_rs3_carrier_pack(const char* path)
{
    return write_program_pack(path, scene_rs3_carrier_program(), paint_attract_graphics);
}

synthetic_program scene_rs3_walk_program()
{
    synthetic_program program = chain_program(walk_chain, {0, 2});
    put_walk_data(program);
    return program;
}

const char* write_scene_rs3_walk_pack(const char* path)
{
    return write_program_pack(path, scene_rs3_walk_program(), paint_attract_graphics);
}

// The goal walks' data: the object script the stand at x 320 starts on the
// rider (a stop, at once) and the goal x by kind.
constexpr uint32_t goal_pose_script = 0x057CC8;
constexpr uint32_t goal_x_by_kind = 0x057D6A; // a word a kind

synthetic_program scene_rs3_goal_program()
{
    synthetic_program program = chain_program(goal_chain);
    claim(program, goal_pose_script, 8, "the goal stand's object script");
    put_object_script(program, goal_pose_script, {{0x80, 0, 0, 0, 0, 0, 0}});
    claim(program, goal_x_by_kind, 8, "the goal x by kind");
    for (uint16_t k = 0; k < 4; ++k)
        put_word(program, goal_x_by_kind + 2 * k, uint16_t(200 + 16 * k));
    return program;
}

const char* write_scene_rs3_goal_pack(const char* path)
{
    return write_program_pack(path, scene_rs3_goal_program(), paint_attract_graphics);
}

std::string scene_rs3_script()
{
    std::string s = "# the players join with coins and their buttons\n";
    s += "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    s += "# they walk right into the stage, then stand\n";
    s += at(520) + "hold right1\n" + at(524) + "hold right2\n";
    s += at(760) + "release right1\n" + at(764) + "release right2\n";
    s += std::to_string(int(scene_rs3_frames) - 1) + " end\n";
    return s;
}
