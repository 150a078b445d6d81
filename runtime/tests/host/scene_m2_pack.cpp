#include "runtime/tests/host/scene_m2_pack.h"

#include <vector>

#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/enemy_pack.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/object_stage_pack.h"
#include "dustmoor/objects/attack_records.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"

namespace {

// This pack's own program data, clear of the object-stage pack's.
constexpr uint32_t wave_list = 0x0BD000;
constexpr uint32_t wave_scripts = 0x0BD100; // 0x40 bytes a script
constexpr uint32_t programs = 0x0BD200;     // 0x40 bytes a program: header, then the steps
constexpr uint32_t pose_list = 0x0BD600;
constexpr uint32_t stream = 0x0BD640;
constexpr int16_t first_wave_script = 16;
constexpr uint32_t stage_count = 8;
constexpr uint8_t wave_shift = 5;
constexpr uint32_t poses = 48;
constexpr uint8_t camera_stop = 96;   // pixels of layer A's odometer
constexpr uint8_t entry_y8 = 9;       // eights of pixels: 72, above the ground's 63
constexpr uint16_t wave_positions[scene_m2_wave_count] = {24, 40, 56};
constexpr uint16_t walk_speed = 0x0100; // a pixel a frame
constexpr uint8_t leftward = 192;
constexpr uint32_t rider_dust_stream = 0x0674FC;
constexpr uint32_t attack_tables = 0x0BD800;   // 0x80 bytes an attack's tables
constexpr uint32_t projectile_list = 0x0BDA00; // no projectile
// The attacks the shooters arm: the standing shooter's of engine 0x04B894
// and the walking volley's of engine 0x04AF92.
constexpr uint32_t shooter_attacks[] = {0x015800, 0x015790};
// The shooters' tables of two bytes a difficulty rank: the stand's wait,
// the shots of a first volley and of a further one, the waits before the
// first aim and a further one, the walking volley's tracking times.
struct rank_pair {
    uint32_t address;
    uint8_t first, further;
};
constexpr rank_pair rank_pairs[] = {{0x01595C, 20, 12}, {0x015ABC, 3, 2}, {0x015A1C, 20, 12}, {0x01599C, 20, 12}};
constexpr uint32_t ranks = 16;
constexpr uint32_t draw_order_by_height = 0x04B834; // 7 entries: a byte, the sort byte, the lowest y

// Attribute bytes (their attribute words are the bytes themselves): the
// low three bits are the result, so 0x3B is a step's face, 0x3C ground of
// result 4, 0x39 and 0x3A the slopes rising right and rising left.
constexpr uint8_t s = solid, face = 0x3B, ground_4 = 0x3C, up_right = slope_right, up_left = slope_left;
constexpr uint8_t set_slope_up_left = 10, set_slope_up_right = 11, set_ground_4 = 12, set_face_right = 13,
                  set_face_left = 14, set_ledge = 15, set_high_ledge = 18, set_ground_face_right = 16, set_ground_face_left = 17;

// The map's metatile columns (32 pixels; once the camera stops, an object's
// x is its map x) from right to left as the enemies walk (the ground's top
// at 63, a metatile above it at 95): in column 13 level ground under a
// ledge three metatiles up (its top at 159, a step's face in its top row's
// first cell); in column 12 a slope up onto the plateau of column 11 (under
// a ledge 64 pixels above it, a step's face in its third cell) and in
// column 10 a slope down from it; ground of result 4 in columns 8 and 9; a
// block over columns 6 and 7 with a step face on either side; ground of
// result 4 in columns 4 and 5; in column 3, at the picture's left edge, a
// wall four metatiles high facing right.
void put_scene_map(synthetic_program& program)
{
    put_attribute_set(program, set_slope_up_left,
                      {{up_left, 0, 0, 0}, {s, up_left, 0, 0}, {s, s, up_left, 0}, {s, s, s, up_left}});
    put_attribute_set(program, set_slope_up_right,
                      {{0, 0, 0, up_right}, {0, 0, up_right, s}, {0, up_right, s, s}, {up_right, s, s, s}});
    put_attribute_set(program, set_ground_4,
                      {{ground_4, ground_4, ground_4, ground_4}, {s, s, s, s}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_face_right, {{s, s, s, face}, {s, s, s, face}, {s, s, s, face}, {s, s, s, face}});
    put_attribute_set(program, set_face_left, {{face, s, s, s}, {face, s, s, s}, {face, s, s, s}, {face, s, s, s}});
    // Under a face the ground's top three cell rows are face too: the
    // look-ahead point, 8 pixels below the feet, meets it there.
    put_attribute_set(program, set_ground_face_right,
                      {{s, s, s, face}, {s, s, s, face}, {s, s, s, face}, {s, s, s, s}});
    put_attribute_set(program, set_ground_face_left,
                      {{face, s, s, s}, {face, s, s, s}, {face, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_ledge, {{face, s, s, s}, {s, s, s, s}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_high_ledge, {{s, s, face, s}, {s, s, s, s}, {s, s, s, s}, {s, s, s, s}});
    put_map_set(program, 13, 3, set_ledge);
    put_map_set(program, 11, 2, set_high_ledge);
    put_map_set(program, 12, 5, set_slope_up_left);
    put_map_set(program, 11, 5, set_solid);
    put_map_set(program, 10, 5, set_slope_up_right);
    for (uint32_t column : {9u, 8u, 5u, 4u})
        put_map_set(program, column, 6, set_ground_4);
    put_map_set(program, 7, 5, set_face_right);
    put_map_set(program, 6, 5, set_face_left);
    put_map_set(program, 7, 6, set_ground_face_right);
    put_map_set(program, 6, 6, set_ground_face_left);
    for (uint32_t row = 2; row <= 5; ++row)
        put_map_set(program, 3, row, set_face_right);
    put_map_set(program, 3, 6, set_ground_face_right);
}

void put_enemy_program(synthetic_program& program, uint16_t index, const scene_m2_enemy& enemy)
{
    const uint32_t header = programs + 0x40u * (index - scene_m2_first_program);
    if (enemy.mode == scene_m2_walk)
        put_walking_enemy_program(program, index, header, leftward, walk_speed, enemy.engine);
    else
        put_mode_start_enemy_program(program, index, header, enemy.mode, walk_speed, enemy.engine);
}

void put_enemies(synthetic_program& program)
{
    put_scene_map(program);
    // The dust a demo rider raises where it lands on the scene's ground.
    put_ending_stream(program, rider_dust_stream, 2);
    // The camera stops once the waves have opened.
    put_bytes(program, test_script_a, {0x00, camera_stop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    // Three records a head, six for engine 0x04AF92's; none can be struck.
    put_type_entry(program, int8_t(scene_m2_six_record_type), object_stage_type_entry);
    put_part_count(program, object_stage_type, 3);
    put_part_count(program, scene_m2_six_record_type, 6);
    for (uint8_t type : {object_stage_type, scene_m2_six_record_type})
        put_score_index(program, int8_t(type), stage_score_index);
    for (uint32_t k = 0; k < 6; ++k)
        put_bytes(program, object_stage_part_list + 8 * k, {0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00});
    // Every pose of every record: two frames, then the animation's end, and
    // again; so each wait for an animation ends.
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, object_stage_stream_table + 4 * p, pose_list);
    put_pose_list(program, pose_list, {stream, stream, stream, stream, stream, stream});
    put_bytes(program, stream,
              join({display_entry(6, 3), display_entry(6, 5), command_entry(0x80), display_entry(6, 3),
                    command_entry(0x40, {long_bytes(stream)})}));
    // The rectangle of the countdowns to turn or shoot holds the ledge's
    // top, where the shooters stand, and no walker's way.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x04720E + 2 * k, std::vector<uint16_t>{400, 448, 150, 170}[k]);
    // What the shooters' aims read.
    put_aiming(program);
    // Engine 0x04AF92's sort byte is the same at every height.
    for (uint32_t k = 0; k < 7; ++k)
        put_bytes(program, draw_order_by_height + 4 * k, {0, 0x10, 0x80, 0x00});
    // The volley's rectangle holds the whole picture.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x047216 + 2 * k, std::vector<uint16_t>{96, 448, 0, 256}[k]);
    for (uint32_t k = 0; k < 2; ++k)
        put_attack_record(program, shooter_attacks[k], attack_tables + 0x80 * k,
                          same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, 0x0200, projectile_list));
    put_bytes(program, projectile_list, {0, 0, 0, 0, 0, 0xFF, 0});
    for (const rank_pair& table : rank_pairs)
        for (uint32_t rank = 0; rank < ranks; ++rank)
            put_bytes(program, table.address + 2 * rank, {table.first, table.further});
    // The ground point at the feet, the look-ahead point 8 pixels ahead and
    // 8 lower: on a slope down it still meets the ground.
    for (const motion_engine_data* engine : {&engine_04b894, &engine_0490e6})
        put_engine_probe(program, *engine, {0, 0, 8, -8});

    std::vector<wave_entry> entries;
    uint16_t index = scene_m2_first_program;
    for (uint32_t w = 0; w < scene_m2_wave_count; ++w) {
        const int16_t script = int16_t(first_wave_script + w);
        entries.push_back({uint16_t(wave_positions[w] << wave_shift), entry_y8, script, 0});
        std::vector<wave_step> steps;
        for (uint32_t k = 0; k < scene_m2_per_wave; ++k, ++index) {
            const scene_m2_enemy& enemy = scene_m2_enemies[w][k];
            put_enemy_program(program, index, enemy);
            const uint8_t type = enemy.engine == 0x04AF92 ? scene_m2_six_record_type : object_stage_type;
            const uint8_t next = k + 1 < scene_m2_per_wave ? scene_m2_enemies[w][k + 1].delay : 0;
            steps.push_back({wave_creation(0x00, type, int16_t(index), enemy.x_offset, enemy.dy), next});
        }
        // The delays count every frame (0x04) and the slot holds its place
        // in the picture while the camera still moves (0x40, 0x80).
        put_wave_script(program, script, wave_scripts + 0x40 * w, 0xC4, 0, scene_m2_enemies[w][0].delay, steps);
    }
    entries.push_back(unreached_wave);
    put_wave_list(program, wave_list, entries);
    for (uint32_t stage = 0; stage < stage_count; ++stage) {
        put_long(program, stage_wave_lists_address + 8 * stage, wave_list);
        put_bytes(program, stage_wave_shifts_address + 2 * stage, {wave_shift, 0});
    }
}

} // namespace

synthetic_program scene_m2_program()
{
    synthetic_program program = object_stage_program(false);
    put_enemies(program);
    return program;
}

const char* write_scene_m2_pack(const char* path)
{
    return write_program_pack(path, scene_m2_program(), paint_attract_graphics);
}

const char scene_m2_script[] = "# no coins: into the first demo's stage\n"
                               "5999 end\n";
