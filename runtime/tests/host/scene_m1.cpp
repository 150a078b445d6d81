/*
 * Builds the stage 0 variant on top of the campaign's program and writes it out as a pack. The
 * wave table drives it: each enemy gets an object program, each wave a script that creates its
 * enemies by program number, and each script a place in stage 0's waves. The shooting data
 * follows, filled in around the attack records already present, so the campaign's program has to
 * be built first. The two shooting helpers take their table addresses from the caller, so they
 * aren't tied to this variant's region.
 */
#include "runtime/tests/host/scene_m1.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "dustmoor/objects/attack_records.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"

namespace {

// This variant's own program data.
constexpr uint32_t region = 0x0A8000, region_size = 0x2000;
constexpr uint32_t wave_scripts = region;            // 0x20 bytes a wave
// Seven waves of four places take 0x700 bytes here, which ends well before the attack tables at
// 0x1000.
constexpr uint32_t programs = region + 0x200;        // 0x40 bytes a program
constexpr uint32_t attack_tables_area = region + 0x1000; // 0x80 bytes an attack record's tables
constexpr int16_t first_wave_script = 160;
constexpr uint8_t enemy_delay = 16; // frames between a wave's enemies
constexpr uint16_t stage_0_boss_position = 384;

constexpr uint32_t rectangle_04720e = 0x04720E, rectangle_04721e = 0x04721E;
constexpr uint32_t volley_delays = 0x01593C; // two bytes a difficulty rank
constexpr uint32_t throw_delays = 0x01597C;

// Numbers advance by four a wave even when the wave is shorter, so wave 4 starts at 176 although
// wave 3 leaves 175 unused.
uint16_t program_of(size_t wave, size_t k) { return uint16_t(scene_m1_first_program + 4 * wave + k); }

void put_enemies(synthetic_program& program)
{
    claim_campaign_bytes(program, region, region_size, "scene m1", "its programs and waves");
    put_type_entry(program, int8_t(scene_m1_type), 0x021704);
    put_part_count(program, scene_m1_type, 3);
    put_score_index(program, int8_t(scene_m1_type), stage_score_index);
    std::vector<campaign_wave> waves;
    for (size_t w = 0; w < scene_m1_wave_count; ++w) {
        const scene_m1_wave& wave = scene_m1_waves[w];
        std::vector<wave_step> steps;
        for (size_t k = 0; k < wave.count; ++k) {
            const scene_m1_enemy& e = wave.enemies[k];
            const uint16_t index = program_of(w, k);
            // Uses the same four-a-wave step as program_of, so number and address stay paired:
            // wave 1's enemy 2 is program 166 at region + 0x380.
            const uint32_t header = programs + 0x40 * uint32_t(4 * w + k);
            if (e.mode == scene_m1_walk)
                put_walking_enemy_program(program, index, header, 192, e.speed, 0x0459AA);
            else
                put_mode_start_enemy_program(program, index, header, e.mode, e.speed, 0x0459AA);
            // The delay separates an enemy from the next one, so the last step of a wave has none.
            steps.push_back({wave_creation(wave.slot_group, scene_m1_type, int16_t(index), e.x_offset, e.dy),
                             k + 1 < wave.count ? enemy_delay : uint8_t(0)});
        }
        const int16_t script = int16_t(first_wave_script + w);
        put_wave_script(program, script, wave_scripts + 0x20 * uint32_t(w), 0x14, 0, wave.delay, steps);
        // The wave at 384 takes over the script of a wave the campaign already has; the others are
        // new and are collected to be inserted together.
        if (wave.position == stage_0_boss_position)
            replace_campaign_wave_script(program, 0, stage_0_boss_position, script);
        else
            waves.push_back({wave.position, 6, script, 0});
    }
    insert_campaign_waves(program, 0, waves);
    put_scene_shooting(program, attack_tables_area, region + region_size, "scene m1");
}

} // namespace

void put_scene_shooting(synthetic_program& program, uint32_t tables, uint32_t tables_end, const char* part)
{
    // The shooters' rectangles hold the whole picture.
    for (uint32_t rectangle : {rectangle_04720e, rectangle_04721e}) {
        put_word(program, rectangle, 0);
        put_word(program, rectangle + 2, 0x0200);
        put_word(program, rectangle + 4, uint16_t(-0x100));
        put_word(program, rectangle + 6, 0x0200);
    }
    // The end is known only once the tables are written, so an overrun throws after the program
    // has been changed. This variant needs at most 23 * 0x80 = 0xB80 of its 0x1000 bytes.
    if (put_scene_attack_records(program, tables) > tables_end)
        throw std::logic_error(std::string(part) + ": the attack records' tables overrun its region");
    for (uint32_t rank = 0; rank < 16; ++rank) {
        put_bytes(program, volley_delays + 2 * rank, {24, 12});
        put_bytes(program, throw_delays + 2 * rank, {24, 0});
    }
}

uint32_t put_scene_attack_records(synthetic_program& program, uint32_t tables)
{
    // 0x1C bytes apart (a kind tag, then the record).
    constexpr uint32_t first_attack_record = 0x015624, attack_record_spacing = 0x1C, attack_record_count = 23;
    for (uint32_t k = 0; k < attack_record_count; ++k) {
        const uint32_t record = first_attack_record + attack_record_spacing * k;
        // The kind tag lies 4 bytes before the record; if it is present, the record is kept as it
        // is and uses up no table space.
        if (program.presence[record - 4])
            continue;
        put_attack_record(program, record, tables,
                          same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, 0x0200, stage_projectile_list));
        tables += 0x80;
    }
    return tables;
}

synthetic_program scene_m1_program()
{
    synthetic_program program = campaign_program();
    put_enemies(program);
    return program;
}

const char* write_scene_m1_pack(const char* path)
{
    return write_program_pack(path, scene_m1_program(), paint_attract_graphics);
}

std::string scene_m1_script() { return campaign_script(scene_m1_run_frames); }
