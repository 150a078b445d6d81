#include "runtime/tests/host/scene_m1b_terrain.h"

#include <stdexcept>
#include <vector>

#include "dustmoor/objects/attack_records.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_pack.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/object_stage_pack.h"
#include "runtime/tests/host/scene_m2_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"

namespace {

// This variant's own program data.
constexpr uint32_t region = 0x0A8000, region_size = 0x800;
constexpr uint32_t wave_list = region;              // 0x20 bytes
constexpr uint32_t wave_script = region + 0x40;     // 0x40 bytes
constexpr uint32_t programs = region + 0x100;       // 0x40 bytes a program
constexpr uint32_t attack_tables = region + 0x400;  // 0x80 bytes an attack's tables
constexpr uint32_t projectile_list = region + 0x500; // no projectile
constexpr int16_t wave_script_index = 24;
constexpr uint32_t stage_count = 8;
constexpr uint8_t wave_shift = 5;
constexpr uint16_t wave_position = 24; // as the scene's first wave
constexpr uint8_t entry_y8 = 9;        // eights of pixels: 72, above the ground's 63
constexpr uint16_t walk_speed = 0x0100;
constexpr uint8_t leftward = 192;

// The slow ground: a set of the stage's attribute sets (free in the scene)
// whose two bottom cell rows are slow ground seen by the engines' probes
// alone (class 16, result 5), over the first stretch of ground of result 4
// (columns 8 and 9, metatile row 4: y 96 to 111, which a walker's point 37
// pixels above the ground's 63 meets).
constexpr uint8_t slow_ground = 0x15;
constexpr uint8_t set_slow_ground = 19;
// The rectangle of the countdowns to turn or shoot: the slow ground's
// columns at the height its walkers stand at (a probe point 37 pixels up at
// its top: y 74), above the ground of result 4 (63) and below the plateau
// (95), so that only they stop in it.
constexpr uint32_t rectangle_04720e = 0x04720E;
constexpr uint16_t rectangle[4] = {256, 320, 70, 80};
// The attack records of mode 43 (of type 6 and of the others) and the
// volleys' delays by difficulty.
constexpr uint32_t attacks_43[2] = {0x01573C, 0x015758};
constexpr uint32_t volley_delays = 0x01593C;

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, "scene m1b terrain", what);
}

void put_slow_ground(synthetic_program& program)
{
    constexpr uint8_t o = slow_ground;
    for (uint32_t k = 0; k < 16; ++k)
        if (program.image.at(0x05E1DA + 16u * set_slow_ground + k) != 0)
            throw std::logic_error("scene m1b terrain: the slow ground's attribute set is taken");
    put_attribute_set(program, set_slow_ground, {{0, 0, 0, 0}, {0, 0, 0, 0}, {o, o, o, o}, {o, o, o, o}});
    for (uint32_t column : {8u, 9u})
        put_map_set(program, column, 4, set_slow_ground);
}

void put_enemies(synthetic_program& program)
{
    // The ground point at the feet, the look-ahead point 8 pixels ahead and
    // 8 lower, as the scene's other engines.
    put_engine_probe(program, engine_0459aa, {0, 0, 8, -8});
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, rectangle_04720e + 2 * k, rectangle[k]);
    for (uint32_t k = 0; k < 2; ++k)
        put_attack_record(program, attacks_43[k], attack_tables + 0x80 * k,
                          same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, 0x0200, projectile_list));
    put_bytes(program, projectile_list, {0, 0, 0, 0, 0, 0xFF, 0});
    for (uint32_t rank = 0; rank < 16; ++rank)
        put_bytes(program, volley_delays + 2 * rank, {24, 12});

    std::vector<wave_step> steps;
    for (uint32_t k = 0; k < scene_m1b_terrain_enemy_count; ++k) {
        const scene_m1b_terrain_enemy& enemy = scene_m1b_terrain_enemies[k];
        const uint16_t index = uint16_t(scene_m1b_terrain_first_program + k);
        const uint32_t header = programs + 0x40 * k;
        if (enemy.mode == scene_m1b_terrain_walk)
            put_walking_enemy_program(program, index, header, leftward, walk_speed, 0x0459AA);
        else
            put_mode_start_enemy_program(program, index, header, enemy.mode, walk_speed, 0x0459AA);
        const uint8_t next = k + 1 < scene_m1b_terrain_enemy_count ? scene_m1b_terrain_enemies[k + 1].delay : 0;
        steps.push_back({wave_creation(0x00, object_stage_type, int16_t(index), enemy.x_offset, enemy.dy), next});
    }
    // The delays count every frame (0x04) and the slot holds its place in
    // the picture while the camera still moves (0x40, 0x80).
    put_wave_script(program, wave_script_index, wave_script, 0xC4, 0, scene_m1b_terrain_enemies[0].delay, steps);
    put_wave_list(program, wave_list, {{uint16_t(wave_position << wave_shift), entry_y8, wave_script_index, 0},
                                       unreached_wave});
    for (uint32_t stage = 0; stage < stage_count; ++stage)
        put_long(program, stage_wave_lists_address + 8 * stage, wave_list);
}

} // namespace

synthetic_program scene_m1b_terrain_program()
{
    synthetic_program program = scene_m2_program();
    claim(program, region, region_size, "its waves, programs and attacks");
    put_slow_ground(program);
    put_enemies(program);
    return program;
}

const char* write_scene_m1b_terrain_pack(const char* path)
{
    return write_program_pack(path, scene_m1b_terrain_program(), paint_attract_graphics);
}

const char scene_m1b_terrain_script[] = "# no coins: into the first demo's stage\n"
                                        "5999 end\n";
