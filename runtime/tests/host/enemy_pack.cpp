#include "runtime/tests/host/enemy_pack.h"

#include <vector>

#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/object_stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"

namespace {

// This pack's own program data, clear of the object-stage pack's.
constexpr uint32_t wave_list = 0x0BD000;
constexpr uint32_t wave_scripts = 0x0BD100; // 0x20 bytes a script
constexpr uint32_t programs = 0x0BD200;     // 0x40 bytes a program: header, then the steps
constexpr uint32_t pose_list = 0x0BD400;
constexpr uint32_t stream = 0x0BD420;
constexpr int16_t first_wave_script = 16;
constexpr uint32_t stage_count = 8;
constexpr uint8_t wave_shift = 5;
constexpr uint32_t poses = 48;
constexpr uint8_t camera_stop = 96; // pixels of layer A's odometer
constexpr uint8_t enemy_entry_y8 = 9; // eights of pixels: 72, above the ground's 63

uint16_t at(uint32_t position) { return uint16_t(position << wave_shift); }

void put_enemy_program(synthetic_program& program, const enemy_kind& kind)
{
    const uint32_t header = programs + 0x40u * (kind.program_index - enemy_kinds[0].program_index);
    put_walking_enemy_program(program, kind.program_index, header, kind.angle, enemy_walk_speed, kind.command);
}

// Attribute bytes of the stage's features: their attribute words are the
// bytes themselves (stage_test_support.h), so 0x3B is solid with result 3
// (a step's face), 0x3D solid with result 5 (ground to fall through) and
// 0xB8 solid with the mark 0x200 (a level to jump up from).
constexpr uint8_t face = 0x3B;
constexpr uint8_t fall_through = 0x3D;
constexpr uint8_t marked = 0xB8;
constexpr uint8_t set_step = 5, set_floor_at_step = 6, set_marked = 7, set_gap = 8;

// The map's metatile columns (32 pixels; once the camera stops, an object's
// x is its map x) from right to left as the enemies walk: level ground from
// column 12 on; a step up at the right of column 11 onto a block of two
// columns, whose left side is an edge down to level ground; in column 6 a
// gap whose top row is ground to fall through, onto ground 8 pixels lower;
// a second step at the right of column 5 (its face two rows deep, so that it
// stops those from the gap too) onto a block of two columns with an edge at
// its left; in columns 2 and 3 a level whose top two rows are marked for a
// jump up, under an overhang three metatiles up and before a wall four
// metatiles high in column 1; then the map's left end.
void put_stage_features(synthetic_program& program)
{
    constexpr uint8_t s = solid;
    put_attribute_set(program, set_step, {{s, s, s, face}, {s, s, s, face}, {s, s, s, face}, {s, s, s, face}});
    put_attribute_set(program, set_floor_at_step, {{s, s, s, face}, {s, s, s, face}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_marked,
                      {{marked, marked, marked, marked}, {marked, marked, marked, marked}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_gap, {{fall_through, fall_through, fall_through, fall_through}, {s, s, s, s},
                                         {s, s, s, s}, {s, s, s, s}});
    for (uint32_t step : {11u, 5u}) {
        put_map_set(program, step, 5, set_step);
        put_map_set(program, step, 6, set_floor_at_step);
        put_map_set(program, step - 1, 5, set_solid);
    }
    put_map_set(program, 6, 6, set_gap);
    for (uint32_t column : {2u, 3u}) {
        put_map_set(program, column, 6, set_marked);
        put_map_set(program, column, 3, set_solid);
    }
    for (uint32_t row = 2; row <= 5; ++row)
        put_map_set(program, 1, row, set_step);
    put_map_set(program, 1, 6, set_floor_at_step);
}

// The camera stops once the waves have opened, so that the enemies walk the
// map at their own speed.
void stop_camera(synthetic_program& program)
{
    put_bytes(program, test_script_a, {0x00, camera_stop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
}

void put_enemies(synthetic_program& program)
{
    put_stage_features(program);
    put_walking_enemy_objects(program);
    for (const enemy_kind& kind : enemy_kinds)
        put_enemy_program(program, kind);
    // The ground point at the feet, the look-ahead point 8 pixels ahead at
    // the same height: level ground holds both, a step's face meets the
    // look-ahead first and an edge leaves it without ground.
    const motion_probe_record probe{0, 0, 8, 0};
    for (const motion_engine_data* engine : {&engine_04b894, &engine_0490e6, &engine_0459aa})
        put_engine_probe(program, *engine, probe);
    put_behaviour_probe(program, behaviour_01cb3c.probe_record, probe);
    // The behaviour table by mode: start, the two walks, the jump (5), the
    // jump off an edge (6), the fall (7), the leap up (8), the jump down (9),
    // the two landings (14, 15), the step-up jump (22) and the second leap
    // (23). The other modes have no handler: they do nothing.
    put_handler_table(program, behaviour_01cb3c.table,
                      {0x01CBD8, 0x01CD82, 0x01CFF2, 0, 0, 0x01D4AE, 0x01D6E8, 0x01D816, 0x01D894, 0x01D63A});
    put_handler_entry(program, behaviour_01cb3c.table, 14, 0x01DF1A);
    put_handler_entry(program, behaviour_01cb3c.table, 15, 0x01E04E);
    put_handler_entry(program, behaviour_01cb3c.table, 22, 0x01D4AE);
    put_handler_entry(program, behaviour_01cb3c.table, 23, 0x01DADE);

    std::vector<wave_entry> entries;
    for (size_t k = 0; k < enemy_count; ++k) {
        int16_t script = int16_t(first_wave_script + k);
        entries.push_back({at(enemy_wave_positions[k]), enemy_entry_y8, script, 0});
        // The delay counts every frame (0x04), and the slot holds its place
        // in the picture while the camera still moves (0x40, 0x80), so that
        // every enemy comes in where the camera has stopped.
        const enemy_kind& kind = enemy_kinds[k];
        put_wave_script(program, script, wave_scripts + 0x20 * uint32_t(k), 0xC4, 0, kind.delay,
                        {{wave_creation(0x00, object_stage_type, int16_t(kind.program_index), kind.x_offset, 0), 0}});
    }
    entries.push_back(unreached_wave);
    put_wave_list(program, wave_list, entries);
    for (uint32_t s = 0; s < stage_count; ++s) {
        put_long(program, stage_wave_lists_address + 8 * s, wave_list);
        put_bytes(program, stage_wave_shifts_address + 2 * s, {wave_shift, 0});
    }
}

} // namespace

void put_attribute_set(synthetic_program& program, uint8_t set, const uint8_t (&rows)[4][4])
{
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            put_bytes(program, metatile_attributes + 16u * set + 4 * r + c, {rows[r][c]});
}

void put_map_set(synthetic_program& program, uint32_t column, uint32_t row, uint8_t set)
{
    uint32_t entry = 64 * (column >> 3) + 8 * row + (column & 7);
    put_word(program, test_map_a + 2 * entry, uint16_t((set << 9) | (8 * column + row + 1)));
}

void put_walking_enemy_objects(synthetic_program& program)
{
    stop_camera(program);
    // Three records a head: the engines turn, mark and wait on all three.
    put_part_count(program, object_stage_type, 3);
    for (uint32_t k = 0; k < 3; ++k)
        put_bytes(program, object_stage_part_list + 8 * k, {0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00});
    // Every pose of every record: two frames, then the animation's end, and
    // again; so each landing's wait ends.
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, object_stage_stream_table + 4 * p, pose_list);
    put_pose_list(program, pose_list, {stream, stream, stream});
    put_bytes(program, stream,
              join({display_entry(6, 3), display_entry(6, 5), command_entry(0x80), display_entry(6, 3),
                    command_entry(0x40, {long_bytes(stream)})}));

    // The rectangle of the walkers' countdowns holds no point: they never
    // stop to turn or shoot.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x04720E + 2 * k, 0);
}

synthetic_program enemy_program()
{
    synthetic_program program = object_stage_program(false);
    put_enemies(program);
    return program;
}

const char* write_enemy_pack(const char* path)
{
    return write_program_pack(path, enemy_program(), paint_attract_graphics);
}

const char enemy_script[] = "# no coins: into the first demo's stage\n"
                            "5999 end\n";
