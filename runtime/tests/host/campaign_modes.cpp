#include "runtime/tests/host/campaign_modes.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "dustmoor/objects/attack_records.h"
#include "runtime/tests/host/behaviour_table_data.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"

namespace {

// This part's own program data.
constexpr uint32_t region_start = 0x09D000, region_end = 0x0A1000;
constexpr uint32_t wave_scripts = 0x09D000; // 0x20 bytes a wave
constexpr uint32_t programs = 0x09D200;     // 0x40 bytes a program, 0x80 a wave
constexpr uint32_t attack_table_area = 0x09D600; // 0x80 bytes an attack record's tables
// The attack records the engines' shooters arm, 0x1C bytes apart (a kind
// tag, then the record), the boss's among them.
constexpr uint32_t first_attack_record = 0x015624, attack_record_spacing = 0x1C, attack_record_count = 22;
struct rank_pair {
    uint32_t address;
    uint8_t first, further;
};
constexpr rank_pair rank_pairs[] = {{0x01595C, 20, 12}, {0x015ABC, 3, 2}, {0x015A1C, 20, 12}};
static_assert(attack_table_area + 0x80 * attack_record_count <= region_end);
static_assert(campaign_mode_wave_count <= 8, "the wave scripts and programs have room for 8 waves");
static_assert(programs + 0x80 * 8 <= region_end);
constexpr int16_t first_wave_script = 128;
// No spawn group: the wave scripts' groups are 3 bits, all but 1 and 2 the
// stages' other waves', and a group's live objects drop a later wave of it
// (the boss's among them).
constexpr uint8_t spawn_group = 0;
// Slot group 2 (records 32 to 55): the stages' waves fill group 0 with the
// shooters and the walkers when these come.
constexpr uint8_t slot_group = 2;
constexpr uint8_t leftward = 192;
constexpr uint8_t enemy_delays[2] = {10, 30}; // frames: the wave's opening to the first, the first to the second

// A behaviour table's handlers by mode: the start (0), the walks (1, 2),
// the slope walks (3, 4), the jumps, drops and falls the walks hand over to
// and the death of a killed walker (32).
const behaviour_table behaviour_tables[] = {
    behaviour_table_01bdd8(),
    {behaviour_01cb3c,
     {{0, 0x01CBD8}, {1, 0x01CD82}, {2, 0x01CFF2}, {3, 0x01D21C}, {4, 0x01D366}, {5, 0x01D4AE}, {6, 0x01D6E8},
      {7, 0x01D816}, {8, 0x01D894}, {9, 0x01D63A}, {14, 0x01DF1A}, {15, 0x01E04E}, {22, 0x01D4AE}, {23, 0x01DADE},
      {32, 0x01E1CE}}},
    behaviour_table_0205e0(),
};

bool region_free(const synthetic_program& program, uint32_t from, uint32_t to)
{
    for (uint32_t at = from; at < to; ++at)
        if (program.presence[at])
            return false;
    return true;
}

void put_waves(synthetic_program& program, uint8_t stage)
{
    std::vector<campaign_wave> waves;
    for (uint32_t w = 0; w < campaign_mode_wave_count; ++w) {
        const campaign_mode_wave& wave = campaign_mode_waves[w];
        if (wave.stage != stage)
            continue;
        const int16_t script = int16_t(first_wave_script + w);
        waves.push_back({wave.position, 6, script, 0});
        std::vector<wave_step> steps;
        for (uint32_t k = 0; k < 2; ++k)
            steps.push_back({wave_creation(uint8_t(spawn_group << 4 | slot_group), campaign_mode_type,
                                           int16_t(campaign_mode_first_program + 2 * w + k), -48,
                                           wave.enemies[k].dy),
                             k == 0 ? enemy_delays[1] : uint8_t(0)});
        put_wave_script(program, script, wave_scripts + 0x20 * w, 0x14, spawn_group, enemy_delays[0], steps);
    }
    if (!waves.empty())
        insert_campaign_waves(program, stage, waves);
}

} // namespace

void put_campaign_modes(synthetic_program& program)
{
    if (!region_free(program, region_start, region_end)) {
        std::fprintf(stderr, "the enemies' modes' program data is taken\n");
        std::abort();
    }
    // The type sets its objects up as the walkers' (their part list, poses
    // and streams).
    put_type_entry(program, int8_t(campaign_mode_type), 0x021704);
    put_part_count(program, campaign_mode_type, 3);
    put_score_index(program, int8_t(campaign_mode_type), stage_score_index);
    for (uint32_t w = 0; w < campaign_mode_wave_count; ++w)
        for (uint32_t k = 0; k < 2; ++k) {
            const campaign_mode_enemy& e = campaign_mode_waves[w].enemies[k];
            const uint16_t index = uint16_t(campaign_mode_first_program + 2 * w + k);
            const uint32_t header = programs + 0x80 * w + 0x40 * k;
            if (e.mode == campaign_walk_set_up)
                put_walking_enemy_program(program, index, header, leftward, e.speed, e.engine);
            else
                put_mode_start_enemy_program(program, index, header, e.mode, e.speed, e.engine);
        }
    // The behaviour tables: the probe records (the ground point at the
    // feet, the look-ahead point 8 pixels ahead) and the handlers by mode,
    // where no other part of the campaign has put them; a mode without a
    // handler does nothing.
    for (const behaviour_table& t : behaviour_tables) {
        if (region_free(program, t.entry.probe_record, t.entry.probe_record + 8))
            put_behaviour_probe(program, t.entry.probe_record, {0, 0, 8, 0});
        if (!region_free(program, t.entry.table, t.entry.table + 4 * 40))
            continue;
        for (uint32_t mode = 0; mode < 40; ++mode)
            put_handler_entry(program, t.entry.table, uint8_t(mode), 0);
        for (const auto& [mode, handler] : t.handlers)
            put_handler_entry(program, t.entry.table, mode, handler);
    }
    // The engines' shooters' attacks, where no other part of the campaign
    // has put them: the shooters' bursts along the aim.
    for (uint32_t k = 0; k < attack_record_count; ++k) {
        const uint32_t record = first_attack_record + attack_record_spacing * k;
        if (!region_free(program, record - 4, record + 24))
            continue;
        put_attack_record(program, record, attack_table_area + 0x80 * k,
                          same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, 0x0200, stage_projectile_list));
    }
    // The shooters' tables of two bytes a difficulty rank: the waits before
    // the first aim of a volley and before each further one, the shots of a
    // first volley and of a further one, the holds before the first aim and
    // a further volley.
    for (const rank_pair& table : rank_pairs)
        for (uint32_t rank = 0; rank < 16; ++rank)
            if (region_free(program, table.address + 2 * rank, table.address + 2 * rank + 2))
                put_bytes(program, table.address + 2 * rank, {table.first, table.further});
    for (uint8_t stage = 0; stage < 8; ++stage)
        put_waves(program, stage);
}
