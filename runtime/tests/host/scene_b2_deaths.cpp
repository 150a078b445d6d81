#include "runtime/tests/host/scene_b2_deaths.h"

#include <vector>

#include "dustmoor/objects/attack_records.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_modes.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

const char* const part_name = "scene b2 deaths";

// This pack's own program data.
constexpr uint32_t region = 0x0AC000, region_size = 0x700;
constexpr uint32_t wave_scripts = region;            // 0x20 bytes a wave
constexpr uint32_t programs = region + 0x100;        // 0x40 bytes a program
constexpr uint32_t death_pose_list = region + 0x500; // three records
constexpr uint32_t attack_tables_at = region + 0x600; // 0x80 bytes a record's
constexpr int16_t first_wave_script = 150;

// The shooters' animation set (the stage pack's): poses 0 to 15 are the
// stage's; the death poses above them (16, 20, 28) get a list of three
// records that all end.
constexpr uint32_t shooter_stream_table = 0x03820A;
constexpr uint32_t shooter_ending_stream = 0x0BC420;
constexpr uint32_t shooter_still_stream = 0x0BC440;
constexpr uint32_t shooter_pose_lists = 0x0BC300; // 0x10 bytes a pose: ending (0), living (1)
constexpr uint32_t first_death_pose = 16, death_poses = 16;
// Table 0x01C4D8: the handlers of the shooters' hit modes, in their order.
constexpr uint32_t death_handlers_01c4d8[] = {0x01C716, 0x01C8C8, 0x01C8F4, 0x01C96A, 0x01CA3C};
// The attack records the shooters' set-ups put on their guns, where the
// campaign has none: they never fire, but the records' kind tags are read.
constexpr uint32_t gun_attacks[] = {0x015338, 0x015354};
// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// Each shooter type routine's fixed data: its state table (set-up, hit,
// death's behaviour state) and its part list.
struct shooter_tables {
    uint32_t state_table, set_up, hit, behaviour, part_list;
};
constexpr shooter_tables shooter_data[scene_b2_shooter_count] = {
    {0x0243FA, 0x024422, 0x0244BA, 0x0244EE, 0x02444E}, {0x02450A, 0x024512, 0x02456E, 0x024594, 0x024554},
    {0x024000, 0x024024, 0x024098, 0x0240A4, 0x024076}, {0x02441A, 0x024466, 0x0244CC, 0x0244EE, 0x0244A0},
    {0x0245B0, 0x0245B8, 0x0245F2, 0x024614, 0x0245D8},
};

// Table 0x01CB3C: mode 32 (a shot walker's) the collapse in pose 21 with
// its part blinking, 33 the diagonal launch by the facing, 34 the collapse
// in pose 22, 16 the screen entry. Table 0x01E9FA: the start, the walks,
// the drop and the fall onto stage 0's floor and the landed modes back to
// the start, which walks on; 32 the knock-back that scores only a thrown
// hit, 33 the collapse in pose 21 on the ground it rides, 34 the diagonal
// launch that scores twice, 16 its screen entry.
struct handler_at {
    uint8_t mode;
    uint32_t handler;
};
const handler_at table_01cb3c_handlers[] = {
    {32, 0x01E582}, {33, 0x01E6B8}, {34, 0x01E668}, {scene_b2_screen_entry_mode, 0x01DF92}};
const handler_at table_01e9fa_handlers[] = {
    {0, 0x01EA96},  {1, 0x01ECEE},  {2, 0x01EE92},  {3, 0x01F070},  {4, 0x01F1B2},
    {6, 0x01F66E},  {7, 0x01F66E},  {14, 0x01EA96}, {15, 0x01EA96}, {32, 0x02003A},
    {33, 0x0203AA}, {34, 0x0204E4}, {scene_b2_screen_entry_mode, 0x01FED8}};
constexpr uint32_t table_room = 39;

// The screen-entry handlers' object scripts: 0x01DF92 picks 0x01E9A6 (stage
// 0, first scroll pair) or 0x01E99E (second), 0x01FED8 0x0205B6 facing right
// or 0x0205BE facing left. Each brings the companion walker of its table 16
// pixels behind, then ends.
constexpr uint32_t scripts_01df92[] = {0x01E99E, 0x01E9A6};
constexpr uint32_t scripts_01fed8[] = {0x0205B6, 0x0205BE};
constexpr uint32_t script_end_after_01df92 = 0x01E9AE, script_end_after_01fed8 = 0x0205C6;
constexpr uint32_t rectangle_04720e = 0x04720E;

// Stage 0's waves, before its boss's (at 384), where the camera still
// moves: up to two enemies each (the walkers after the shooters in one
// index space). Slot groups: the shooters share group 0 (records 8 to 31) with the
// stage's; the walkers take group 2 (records 32 to 55).
constexpr uint8_t shooter_slot_group = 0, slot_group = 2;
constexpr uint8_t none = 0xFF;
struct wave {
    uint16_t position;
    uint8_t enemies[2]; // < scene_b2_shooter_count: a shooter; else a walker
};
constexpr uint8_t walker(uint8_t k) { return uint8_t(scene_b2_shooter_count + k); }
constexpr wave waves[] = {
    {40, {0, 1}}, {80, {walker(4), walker(5)}}, {120, {2, 3}}, {160, {4, walker(0)}},
    {200, {walker(1), walker(2)}}, {250, {walker(3), none}},
};
constexpr uint8_t enemy_delays[2] = {10, 30}; // frames: the wave's opening to the first, the first to the second
constexpr int shooter_x = -48; // pixels inside the picture's right edge
constexpr int8_t companion_dx = 16;

void put_shooters(synthetic_program& program)
{
    put_shooter_death_poses(program, death_pose_list, part_name);

    // The head struck by a rider's shot (2 hit points: one shot), two parts
    // without boxes.
    const part_item body = {0x8020, 0x4000, 0x0002, 0x00, 0x00};
    const part_item part = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
    for (uint32_t k = 0; k < scene_b2_shooter_count; ++k) {
        const scene_b2_shooter& s = scene_b2_shooters[k];
        const shooter_tables& t = shooter_data[k];
        claim_campaign_bytes(program, t.state_table - 8, 16, part_name, "a shooter's state table");
        claim_campaign_bytes(program, t.part_list, 24, part_name, "a shooter's part list");
        claim_campaign_bytes(program, type_table_address + 4 * s.type, 4, part_name, "a type's entry");
        claim_campaign_bytes(program, part_counts_address + s.type, 1, part_name, "a type's part count");
        claim_campaign_bytes(program, score_index_table_address + s.type, 1, part_name, "a type's score index");
        put_type_entry(program, int8_t(s.type), s.routine);
        put_part_count(program, s.type, 3);
        put_score_index(program, int8_t(s.type), stage_score_index);
        put_state_table(program, t.state_table, {{0, t.set_up}, {1, no_target}, {-1, t.hit}, {-2, t.behaviour}});
        put_part_list(program, t.part_list, {body, part, part});
        // Facing left in pose 1, then waiting for an animation end that the
        // living pose never has: it stands until it is shot.
        const uint32_t header = programs + 0x40 * k, base = header + 0x10;
        put_object_program(program, s.program, header, base, {0x00, 0x08, 0x8000});
        put_step_entry(program, base, 0x045702, {1, 192, 0x20, 1});
        put_step_entry(program, base + 0x08, 0x0458AA, {0x00, 0x00});
    }
    for (uint32_t k = 0; k < 2; ++k) {
        claim_campaign_bytes(program, gun_attacks[k] - 4, 0x1C, part_name, "a gun's attack record");
        put_attack_record(program, gun_attacks[k], attack_tables_at + 0x80 * k,
                          same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, 0x0200, stage_projectile_list));
    }
    for (uint32_t k = 0; k < scene_b2_shooter_count; ++k) {
        const uint8_t mode = scene_b2_shooters[k].hit_mode;
        claim_campaign_bytes(program, behaviour_01c4d8.table + 4 * mode, 4, part_name, "a hit mode's handler");
        put_handler_entry(program, behaviour_01c4d8.table, mode, death_handlers_01c4d8[k]);
    }
}

void put_companion_script(synthetic_program& program, uint32_t address, uint16_t companion)
{
    put_object_script(program, address,
                      {{0x00, 1, slot_group, campaign_mode_type, companion, int8_t(companion_dx), 0}});
}

void put_walkers(synthetic_program& program)
{
    for (uint32_t k = 0; k < scene_b2_walker_count; ++k) {
        const scene_b2_walker& w = scene_b2_walkers[k];
        const uint32_t header = programs + 0x40 * (scene_b2_shooter_count + k);
        if (w.mode == scene_b2_walk_set_up)
            put_walking_enemy_program(program, w.program, header, 192, 0x0100, w.command);
        else
            put_mode_start_enemy_program(program, w.program, header, w.mode, 0x0100, w.command);
    }
    // Table 0x01CB3C's other modes are the campaign's; table 0x01E9FA is
    // this pack's alone.
    for (const handler_at& h : table_01cb3c_handlers)
        put_handler_entry(program, behaviour_01cb3c.table, h.mode, h.handler);
    claim_campaign_bytes(program, behaviour_01e9fa.table, 4 * table_room, part_name, "table 0x01E9FA");
    claim_campaign_bytes(program, behaviour_01e9fa.probe_record, 8, part_name, "table 0x01E9FA's probe");
    put_behaviour_probe(program, behaviour_01e9fa.probe_record, {0, 0, 8, 0});
    for (uint32_t mode = 0; mode < table_room; ++mode)
        put_handler_entry(program, behaviour_01e9fa.table, uint8_t(mode), 0);
    for (const handler_at& h : table_01e9fa_handlers)
        put_handler_entry(program, behaviour_01e9fa.table, h.mode, h.handler);

    // The screen entries' scripts, each followed by a record that ends it.
    const uint16_t companion_01cb3c = scene_b2_walkers[6].program, companion_01e9fa = scene_b2_walkers[7].program;
    claim_campaign_bytes(program, scripts_01df92[0], 24, part_name, "the screen entry's scripts");
    claim_campaign_bytes(program, scripts_01fed8[0], 24, part_name, "the screen entry's scripts");
    for (uint32_t script : scripts_01df92)
        put_companion_script(program, script, companion_01cb3c);
    put_object_script(program, script_end_after_01df92, {{0x80, 0, 0, 0, 0, 0, 0}});
    for (uint32_t script : scripts_01fed8)
        put_companion_script(program, script, companion_01e9fa);
    put_object_script(program, script_end_after_01fed8, {{0x80, 0, 0, 0, 0, 0, 0}});
    // The rectangle of 0x01FED8's wait: the picture (the campaign's walkers
    // of later stages read it as their countdowns' and hold no point in it;
    // none comes in stage 0).
    put_rectangle(program, rectangle_04720e, 112, 400, 0, 240);
}

void put_waves(synthetic_program& program)
{
    std::vector<campaign_wave> entries;
    for (uint32_t w = 0; w < sizeof(waves) / sizeof(waves[0]); ++w) {
        const int16_t script = int16_t(first_wave_script + w);
        entries.push_back({waves[w].position, 6, script, 0});
        std::vector<wave_step> steps;
        for (uint32_t k = 0; k < 2; ++k) {
            const uint8_t e = waves[w].enemies[k];
            if (e == none)
                continue;
            uint8_t type = campaign_mode_type, group = slot_group;
            uint16_t index = 0;
            int x = shooter_x, dy = 0;
            if (e < scene_b2_shooter_count) {
                type = scene_b2_shooters[e].type;
                group = shooter_slot_group;
                index = scene_b2_shooters[e].program;
            } else {
                const scene_b2_walker& walker = scene_b2_walkers[e - scene_b2_shooter_count];
                index = walker.program;
                dy = walker.dy;
                x = walker.x;
            }
            steps.push_back({wave_creation(group, type, int16_t(index), x, dy), enemy_delays[1]});
        }
        claim_campaign_bytes(program, uint32_t(int32_t(wave_scripts_address) + 4 * script), 4, part_name,
                             "a wave script's entry");
        put_wave_script(program, script, wave_scripts + 0x20 * w, 0x14, 0, enemy_delays[0], steps);
    }
    insert_campaign_waves(program, 0, entries);
}

} // namespace

void put_shooter_death_poses(synthetic_program& program, uint32_t pose_list, const char* part)
{
    for (uint32_t pose = 0; pose < 2; ++pose)
        claim_campaign_bytes(program, shooter_pose_lists + 0x10 * pose + 8, 4, part, "the third record's stream");
    put_long(program, shooter_pose_lists + 8, shooter_still_stream);
    put_long(program, shooter_pose_lists + 0x18, shooter_still_stream);
    claim_campaign_bytes(program, shooter_stream_table + 4 * first_death_pose, 4 * death_poses, part,
                         "the death poses");
    put_pose_list(program, pose_list, {shooter_ending_stream, shooter_ending_stream, shooter_ending_stream});
    for (uint32_t p = first_death_pose; p < first_death_pose + death_poses; ++p)
        put_long(program, shooter_stream_table + 4 * p, pose_list);
}

synthetic_program scene_b2_deaths_program()
{
    synthetic_program program = campaign_program();
    claim_campaign_bytes(program, region, region_size, part_name, "its own data");
    for (const scene_b2_shooter& s : scene_b2_shooters)
        claim_campaign_bytes(program, program_table_address + 4 * s.program, 4, part_name, "a program's entry");
    for (const scene_b2_walker& w : scene_b2_walkers)
        claim_campaign_bytes(program, program_table_address + 4 * w.program, 4, part_name, "a program's entry");
    put_shooters(program);
    put_walkers(program);
    put_waves(program);
    return program;
}

const char* write_scene_b2_deaths_pack(const char* path)
{
    return write_program_pack(path, scene_b2_deaths_program(), paint_attract_graphics);
}
