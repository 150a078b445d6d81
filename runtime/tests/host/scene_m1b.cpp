#include "runtime/tests/host/scene_m1b.h"

#include <stdexcept>
#include <vector>

#include "dustmoor/objects/attack_records.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/scene_m1.h"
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
constexpr uint32_t region = 0x0AA000, region_size = 0x2000;
constexpr uint32_t wave_scripts = region;             // 0x40 bytes a wave
constexpr uint32_t programs = region + 0x100;         // 0x40 bytes a program
constexpr uint32_t frame_table = region + 0x400;      // 4 longs
constexpr uint32_t frame_descriptions = region + 0x440; // 0x20 bytes a frame
constexpr uint32_t pose_lists = region + 0x500;       // the mount's, the set piece's
constexpr uint32_t streams = region + 0x580;          // 0x10 bytes a stream
constexpr uint32_t scripts = region + 0x600;          // 0x10 bytes an object script
constexpr uint32_t colour_patterns = region + 0x700;
constexpr uint32_t attack_tables_area = region + 0x800; // 0x80 bytes an attack record's tables
constexpr int16_t first_wave_script = 200;
constexpr uint16_t stage_0_boss_position = 384;

// The fixed tables of the two type routines: the mount's (a set-up by its
// state table, nothing in its later type states, which its rider moves on)
// and the set piece's (the same, with the play rectangle's cull).
constexpr uint32_t mount_routine = 0x022F22, mount_states = 0x022F36, mount_set_up = 0x022F3E;
constexpr uint32_t mount_part_list = 0x022F56, mount_streams = 0x035284;
constexpr uint32_t set_piece_routine = 0x021826, set_piece_states = 0x021846, set_piece_set_up = 0x02184E;
constexpr uint32_t set_piece_part_list = 0x021868, set_piece_streams = 0x0312D2;
constexpr uint32_t set_piece_command = 0x0416A6;
constexpr uint32_t play_rectangle = 0x01448E;
constexpr uint32_t set_piece_records = 9;
constexpr uint32_t set_piece_weak_point = 6; // the record at +0x300

constexpr uint32_t spawn_offsets = 0x047E52; // x word, y word from the carrier
constexpr uint32_t carried_script_order = 0x048F6A, carried_scripts = 0x048F72;

// Surface kinds in the high nibble of +0x6E: 15 a mount, 8 a moving floor.
constexpr uint8_t mount_kind = 0xF0, floor_kind = 0x80;
// +0x60: bit 5 a solid object the probes find, bit 6 struck by shots.
constexpr uint16_t solid = 0x2000, struck = 0x4000;
// The floor's box lies this far right of the object (the mount's is at it).
constexpr int8_t floor_box_dx = 96;
// The riders' shots fly at about y 12 (the height of the enemies' floor):
// the set piece that comes low has its carried enemies there, the one that
// comes high its weak point, its carried enemies out of the shots' way.
constexpr int16_t floor_dy = -36; // from the wave's height 48: y 12
constexpr int16_t shots_dy = 0;    // y 48
constexpr int16_t carried_dy = 32, low_set_piece_dy = shots_dy - carried_dy, high_set_piece_dy = shots_dy + 32;
constexpr int8_t weak_point_box_dy = -32;

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, "scene m1b", what);
}

uint32_t program_header(uint32_t k) { return programs + 0x40 * k; }

// A program that stands: a long wait, again and again.
void put_standing_program(synthetic_program& program, uint16_t index, uint32_t header)
{
    const uint32_t base = header + 0x10;
    put_object_program(program, index, header, base, {0x00, 0x08});
    put_step_entry(program, base + 0x00, 0x045920, {0x00, 255, 0x00, 255});
    put_step_entry(program, base + 0x08, 0x0456F6, {0x00, 0xFF}); // back 1 step
}

void put_frames(synthetic_program& program)
{
    claim(program, frame_table, 0x10, "its frame table");
    // Frame 0: the mount's box, 24 wide and 16 high about the object; frame
    // 1: the moving floor's, 40 wide, to the right; frame 2: the set piece's
    // records, a small sprite in a box; frame 3: its weak point's, below it;
    // frame 4: the heads' (the carried enemies'). The riders' shots fly at the set pieces'
    // own speed, so that they meet only boxes that reach back to the riders.
    const std::vector<std::vector<sub_frame>> frames = {
        {{.code = 0x0112, .half_width = 12, .half_height = 8}},
        {{.code = 0x0112, .half_width = 20, .half_height = 8, .box_dx = floor_box_dx}},
        {{.code = 0x0112, .half_width = 12, .half_height = 12}},
        {{.code = 0x0112, .half_width = 240, .half_height = 12, .box_dy = weak_point_box_dy}},
        {{.code = 0x0112, .half_width = 160, .half_height = 12}},
    };
    for (uint32_t f = 0; f < frames.size(); ++f) {
        put_long(program, frame_table + 4 * f, frame_descriptions + 0x20 * f);
        put_inline_frame(program, frame_descriptions + 0x20 * f, 0, frames[f]);
    }
    for (uint32_t f = 0; f < frames.size(); ++f)
        put_ending_stream(program, streams + 0x10 * f, uint8_t(f));
}

// The mount and floor: two records, both solid, neither struck.
void put_mount(synthetic_program& program)
{
    put_type_entry(program, int8_t(scene_m1b_mount_type), mount_routine);
    put_part_count(program, scene_m1b_mount_type, 2);
    claim(program, mount_states, 16, "the mount's state table");
    put_state_table(program, mount_states, {{0, mount_set_up}, {1, 0}, {2, 0}, {3, 0}});
    claim(program, mount_part_list, 16, "the mount's part list");
    put_part_list(program, mount_part_list,
                  {{0x8000, solid, 0xFFFF, mount_kind, 0}, {0x8000, solid, 0xFFFF, floor_kind, 0}});
    claim(program, mount_streams - 8, 8 + 4 * 48, "the mount's animation");
    put_stream_table(program, mount_streams, frame_table, frame_table, {});
    for (uint32_t p = 0; p < 48; ++p)
        put_long(program, mount_streams + 4 * p, pose_lists);
    put_pose_list(program, pose_lists, {streams, streams + 0x10});
    put_standing_program(program, scene_m1b_mount_program, program_header(0));
}

// The set piece: nine records, the weak point struck; its spawns ride it.
void put_set_piece(synthetic_program& program)
{
    put_type_entry(program, int8_t(scene_m1b_set_piece_type), set_piece_routine);
    put_part_count(program, scene_m1b_set_piece_type, uint8_t(set_piece_records));
    put_score_index(program, int8_t(scene_m1b_set_piece_type), stage_score_index);
    claim(program, set_piece_states, 8, "the set piece's state table");
    put_state_table(program, set_piece_states, {{0, set_piece_set_up}, {1, 0}});
    claim(program, set_piece_part_list, 8 * set_piece_records + 4, "the set piece's part list");
    // Drawn, and kept from the object loop's own cull (+0x02 bit 1). The
    // carried enemies share the list: its head is theirs, struck.
    const part_item head = {0x8200, struck, 12, 0, 0};
    const part_item plain = {0x8200, 0, 0xFFFF, 0, 0};
    const part_item weak_point = {0x8200, struck, 8, 0, 0};
    put_part_list(program, set_piece_part_list,
                  {head, plain, plain, plain, plain, plain, weak_point, plain, plain});
    claim(program, set_piece_streams - 8, 8 + 4 * 48, "the set piece's animation");
    put_stream_table(program, set_piece_streams, frame_table, frame_table, {});
    const uint32_t list = pose_lists + 0x20;
    for (uint32_t p = 0; p < 48; ++p)
        put_long(program, set_piece_streams + 4 * p, list);
    const uint32_t plain_stream = streams + 0x20, weak_point_stream = streams + 0x30, head_stream = streams + 0x40;
    put_pose_list(program, list, {head_stream, plain_stream, plain_stream, plain_stream, plain_stream, plain_stream,
                                  weak_point_stream, plain_stream, plain_stream});
    // Its type's cull: the picture and a margin.
    claim(program, play_rectangle, 8, "the set piece's cull rectangle");
    put_rectangle(program, play_rectangle, -64, 512, -64, 400);
    const uint32_t header = program_header(1);
    put_object_program(program, scene_m1b_set_piece_program, header, header + 0x10, {0x00, 0x8000});
    put_long(program, header + 0x10, set_piece_command);

    // The offset patterns (and the carried enemies' colours) of 0 to 2
    // weak points destroyed (the shot-down piece counts its released part
    // too); the spawns: the shooter, then the thrower.
    claim(program, 0x041752, 12, "the set piece's offset patterns");
    claim(program, 0x041826, 4 + 8, "the set piece's spawn list and scripts");
    const uint32_t spawn_shooter = scripts, spawn_thrower = scripts + 0x10;
    put_set_piece_tables(program, colour_patterns, {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
                         {0, 1, 255},
                         {spawn_shooter, spawn_thrower});
    constexpr uint8_t slot_group = 2;
    put_object_script(program, spawn_shooter,
                      {{0x11, 1, slot_group, scene_m1b_enemy_type, scene_m1b_carried_shooter_program, 0, 0},
                       {0x80, 0, 0, 0, 0, 0, 0}});
    put_object_script(program, spawn_thrower,
                      {{0x11, 1, slot_group, scene_m1b_enemy_type, scene_m1b_carried_thrower_program, 0, 0},
                       {0x80, 0, 0, 0, 0, 0, 0}});
    // The scripts of its fall, its weak point and its release, and the
    // thrower's: each ends at once.
    const uint32_t ending_script = scripts + 0x20;
    put_object_script(program, ending_script, {{0x80, 1, 0, 0, 0, 0, 0}});
    for (uint32_t script : {set_piece_fall_script_address, set_piece_weak_point_script_address,
                            set_piece_release_script_address}) {
        claim(program, script, 8, "a set piece script");
        put_object_script(program, script, {{0x80, 1, 0, 0, 0, 0, 0}});
    }
    claim(program, carried_script_order, 8 + 4, "the thrower's scripts");
    put_bytes(program, carried_script_order, {0, 0, 0, 0, 0, 0, 0, 0});
    put_long(program, carried_scripts, ending_script);
    // The carried enemies stand above the carrier.
    claim(program, spawn_offsets, 4, "the spawn offsets");
    put_word(program, spawn_offsets, 0);
    put_word(program, spawn_offsets + 2, uint16_t(carried_dy));
}

void put_enemy_programs(synthetic_program& program)
{
    // The walkers: the campaign walkers' type routine and part list. The
    // carried enemies: the set piece's (their head struck, 12 hit points,
    // and in every pose the wide box).
    put_type_entry(program, int8_t(scene_m1b_enemy_type), set_piece_routine);
    put_type_entry(program, int8_t(scene_m1b_walker_type), 0x021704);
    for (uint8_t type : {scene_m1b_enemy_type, scene_m1b_walker_type}) {
        put_part_count(program, type, 3);
        put_score_index(program, int8_t(type), stage_score_index);
    }
    claim(program, program_table_address + 4 * scene_m1b_carried_shooter_program, 8, "programs 21 and 22");
    put_walking_enemy_program(program, scene_m1b_mounted_walker_program, program_header(2), 192, 0x0100, 0x0459AA);
    put_walking_enemy_program(program, scene_m1b_floor_walker_program, program_header(3), 192, 0x0100, 0x0459AA);
    put_mode_start_enemy_program(program, scene_m1b_carried_shooter_program, program_header(4), 39, 0x0100,
                                 0x0459AA);
    put_mode_start_enemy_program(program, scene_m1b_carried_thrower_program, program_header(5), 41, 0x0100,
                                 0x0459AA);
    // The attack records of the carried shooter and of the walkers' volleys.
    put_scene_shooting(program, attack_tables_area, region + region_size, "scene m1b");
}

// The mount and floor in the box objects' records (slot group 0); a walker
// that comes onto the mount from the right, one that starts on the floor
// (slot group 2). Returns the wave script's index.
int16_t put_mount_wave_script(synthetic_program& program)
{
    constexpr int mount_dx = -176;
    const int16_t mount_script = first_wave_script;
    put_wave_script(
        program, mount_script, wave_scripts, 0x14, 0, 10,
        {{wave_creation(0, scene_m1b_mount_type, int16_t(scene_m1b_mount_program), mount_dx, floor_dy), 0},
         {wave_creation(2, scene_m1b_walker_type, int16_t(scene_m1b_mounted_walker_program), mount_dx + 20, floor_dy), 0},
         {wave_creation(2, scene_m1b_walker_type, int16_t(scene_m1b_floor_walker_program), mount_dx + floor_box_dx,
                        floor_dy),
          0}});
    return mount_script;
}

void put_waves(synthetic_program& program)
{
    replace_campaign_wave_script(program, 0, stage_0_boss_position, put_mount_wave_script(program));
    // The two set pieces, low then high, in slot group 0 (their records
    // are no solid objects), which leaves slot group 2 room for their spawns.
    std::vector<campaign_wave> waves;
    const int16_t heights[2] = {low_set_piece_dy, high_set_piece_dy};
    for (uint32_t k = 0; k < 2; ++k) {
        const int16_t script = int16_t(first_wave_script + 1 + k);
        put_wave_script(program, script, wave_scripts + 0x40 * (1 + k), 0x14, 0, uint8_t(60 + 100 * k),
                        {{wave_creation(0, scene_m1b_set_piece_type, int16_t(scene_m1b_set_piece_program), -256,
                                        heights[k]),
                          0}});
        waves.push_back({uint16_t(392 + 8 * k), 6, script, 0});
    }
    insert_campaign_waves(program, 0, waves);
}


synthetic_program scene_with_objects()
{
    synthetic_program program = campaign_program();
    claim(program, region, region_size, "its programs, frames and waves");
    put_frames(program);
    put_mount(program);
    put_set_piece(program);
    put_enemy_programs(program);
    return program;
}

} // namespace

synthetic_program scene_m1b_program()
{
    synthetic_program program = scene_with_objects();
    put_waves(program);
    return program;
}

synthetic_program scene_m1b_stage_4_program()
{
    synthetic_program program = scene_with_objects();
    insert_campaign_waves(program, 4, {{scene_m1b_stage_4_position, 6, put_mount_wave_script(program), 0}});
    return program;
}

const char* write_scene_m1b_stage_4_pack(const char* path)
{
    return write_program_pack(path, scene_m1b_stage_4_program(), paint_attract_graphics);
}

std::string scene_m1b_stage_4_script() { return campaign_script(scene_m1b_stage_4_run_frames); }

const char* write_scene_m1b_pack(const char* path)
{
    return write_program_pack(path, scene_m1b_program(), paint_attract_graphics);
}

std::string scene_m1b_script() { return campaign_script(scene_m1b_run_frames); }
