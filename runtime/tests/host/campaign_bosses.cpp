#include "runtime/tests/host/campaign_bosses.h"

#include <initializer_list>
#include <vector>

#include "dustmoor/objects/attack_records.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// The bosses' own program data, clear of the stage pack's and the
// campaign's.
constexpr uint32_t boss_data = 0x089000;
constexpr uint32_t wave_lists = boss_data;                 // 0x40 bytes a stage
constexpr uint32_t wave_scripts = boss_data + 0x200;       // 0x20 bytes a boss
constexpr uint32_t program_headers = boss_data + 0x300;    // 0x40 bytes a boss: header, then the base
constexpr uint32_t pose_lists = boss_data + 0x400;         // 0x20 bytes a list of eight records
constexpr uint32_t streams = boss_data + 0x500;            // 0x20 bytes a stream
constexpr uint32_t attack_tables_at = boss_data + 0x600;   // 0x80 bytes a record's tables
constexpr uint32_t projectile_lists = boss_data + 0x900;   // 0x10 bytes a list
constexpr uint32_t aim_tables = boss_data + 0xA00;         // the aiming bosses' patterns and frame lists
constexpr int16_t first_wave_index = 16;                   // a boss's wave script index: 16 + its stage
constexpr uint32_t ranks = 8;

// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// Stage `stage` plays stage 0's waves, its boss wave bringing the wave
// script of the stage's own boss.
struct wave_boss {
    uint8_t type;
    uint16_t object_program;
    int x;
};
void put_stage_boss_wave(synthetic_program& program, uint32_t stage, std::initializer_list<wave_boss> bosses)
{
    constexpr uint8_t wave_shift = 5;
    auto at = [](uint32_t position) { return uint16_t(position << wave_shift); };
    const int16_t index = int16_t(first_wave_index + stage);
    std::vector<wave_entry> entries;
    for (size_t k = 0; k < stage_shooter_wave_count; ++k)
        entries.push_back({at(stage_shooter_wave_positions[k]), 6, int16_t(12 + k), 0});
    entries.push_back({at(stage_boss_wave_position), 6, index, 0});
    entries.push_back(unreached_wave);
    const uint32_t list = wave_lists + 0x40 * stage;
    put_wave_list(program, list, entries);
    put_long(program, stage_wave_lists_address + 8 * stage, list);
    put_bytes(program, stage_wave_shifts_address + 2 * stage, {wave_shift, 0});
    std::vector<wave_step> steps;
    for (const wave_boss& boss : bosses)
        steps.push_back({wave_creation(0x50, boss.type, int16_t(boss.object_program), boss.x, 16), 1});
    put_wave_script(program, index, wave_scripts + 0x20 * stage, 0x14, 5, stage_wave_delay, steps);
}

void put_boss_022fa8(synthetic_program& program)
{
    constexpr uint8_t type = campaign_boss_022fa8_type;
    constexpr uint32_t stage = campaign_boss_022fa8_stage;
    put_type_entry(program, int8_t(type), 0x022FA8);
    put_part_count(program, type, 8);
    put_score_index(program, int8_t(type), stage_score_index);
    put_state_table(program, 0x022FBC, {{0, 0x022FC4}, {1, 0x023034}, {-1, 0x02303E}, {-2, no_target}});
    // The head can be struck by the riders' shots and is spared the kill of
    // its own defeat; its seven parts cannot be struck.
    const part_item head = {0x8020, 0x4020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x022FEC, {head, part, part, part, part, part, part, part},
                  {40, campaign_boss_022fa8_hit_points, 200, 240});
    put_boss_streams(program, 0x036948, pose_lists, streams, 8, stage_frame_tables);
    const uint32_t header = program_headers;
    put_object_program(program, campaign_boss_022fa8_program, header, header + 0x20, {0x00});
    put_step_entry(program, header + 0x20, 0x02306C);
    // The aim: angle index i aims at 0x90 + 2i, a fan to the riders' side;
    // the dying boss's eight angles sweep the other way. A shot 8 frames
    // after the first aim of every eight.
    put_pattern_aim_tables(program, aim_tables, aim_tables + 0x20, 0x90, 2);
    put_bytes(program, 0x0234EE, {0xE0, 0xD8, 0xD0, 0xC8, 0xC0, 0xB8, 0xB0, 0xA8});
    put_rank_byte_table(program, 0x015A9C, std::vector<uint8_t>(ranks, 8));
    // Its attack: series of two shots; its death: one series of eight, a
    // shot each angle.
    put_boss_series(program, 0x0158A8, attack_tables_at, projectile_lists, 2);
    put_boss_series(program, 0x0158C4, attack_tables_at + 0x80, projectile_lists + 0x10, 8);
    put_stage_boss_wave(program, stage, {{type, campaign_boss_022fa8_program, -140}});
}

void put_brothers(synthetic_program& program)
{
    const uint32_t routines[2] = {0x028676, 0x028692};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint8_t type = campaign_brother_types[k];
        put_type_entry(program, int8_t(type), routines[k]);
        put_part_count(program, type, 4);
        put_score_index(program, int8_t(type), stage_score_index);
        // The program: facing the riders, on the boss's layer, the leading
        // brother (the first kind) in mode 1, the other waiting in mode 0;
        // then the command.
        const uint32_t header = program_headers + 0x40 * (1 + k);
        put_object_program(program, campaign_brother_programs[k], header, header + 0x20, {0x00, 0x10});
        put_step_entry(program, header + 0x20, 0x029166, {0x00, 64, 2, uint8_t(k == 0 ? 1 : 0), 0x00, 0x00});
        put_step_entry(program, header + 0x30, 0x028788);
    }
    put_state_table(program, 0x02868A, {{0, 0x0286AE}, {1, 0x028756}, {-1, 0x028758}, {-2, no_target}});
    put_state_table(program, 0x0286A6, {{0, 0x0286D2}, {1, 0x028756}, {-1, 0x028758}, {-2, no_target}});
    // The head can be struck once the command opens it, and is spared the
    // kill of its own defeat; its three parts cannot be struck.
    const part_item head = {0x8020, 0x0020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x02872E, {head, part, part, part}, {40, campaign_brother_hit_points, 120, 140});
    put_boss_streams(program, 0x03D4AA, pose_lists + 0x20, streams + 0x20, 4, stage_frame_tables);
    // No shortening of the delays; each brother's script brings one shooter
    // behind it, at the picture's right edge, away from the riders: the
    // brothers take the riders' shots, so the fight lasts as long whatever
    // delays the random numbers give (the editions' runs draw others). Into
    // spawn group 1 or 2; the ending script ends at once.
    put_object_script(program, 0x028BC0,
                      {{0x01, 1, 0x12, stage_shooter_type, stage_shooter_program, 127, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    put_object_script(program, 0x028BC8,
                      {{0x01, 1, 0x22, stage_shooter_type, stage_shooter_program, 127, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    put_object_script(program, 0x028B66, {{0x80, 0, 0, 0, 0, 0, 0}});
    put_stage_boss_wave(program, campaign_brothers_stage,
                        {{campaign_brother_types[0], campaign_brother_programs[0], -172},
                         {campaign_brother_types[1], campaign_brother_programs[1], -108}});
}

} // namespace

// The body frame for 3 frames (a hurt boss's pose requests restart it every
// frame), then the head's control bit 0 and the end mark with the frame
// held; resumed, the same again 12 frames later.
void put_boss_streams(synthetic_program& program, uint32_t table, uint32_t list, uint32_t stream, uint32_t records,
                      uint32_t frames)
{
    put_bytes(program, stream,
              join({display_entry(3, 3), command_entry(0x81), display_entry(12, 3),
                    command_entry(0x40, {long_bytes(stream + 2)})}));
    for (uint32_t r = 0; r < records; ++r)
        put_long(program, list + 4 * r, stream);
    put_stream_table(program, table, frames, frames, {});
    for (uint32_t pose = 0; pose < 16; ++pose)
        put_long(program, table + 4 * pose, list);
}

// The first shot 2 frames after firing is allowed, each next one 3 frames
// later.
void put_boss_series(synthetic_program& program, uint32_t record, uint32_t tables, uint32_t list, uint8_t shots)
{
    put_bytes(program, list, {1, stage_projectile_kind, 0, 0, 0, 0xFF, 0});
    put_attack_record(program, record, tables, same_attack_at_every_rank(attack_kind_0139b8, ranks, 0x0203, shots, 0x0200, list));
}

void put_campaign_bosses(synthetic_program& program)
{
    put_boss_022fa8(program);
    put_brothers(program);
}
