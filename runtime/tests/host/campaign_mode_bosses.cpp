#include "runtime/tests/host/campaign_mode_bosses.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/campaign_bosses.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data.
constexpr uint32_t region = 0x099000, region_end = 0x09B000;
constexpr uint32_t wave_scripts = region;             // 0x20 bytes a boss
constexpr uint32_t program_headers = region + 0x100;  // 0x40 bytes a boss: header, then the base
constexpr uint32_t pose_lists = region + 0x200;       // 0x40 bytes a boss
constexpr uint32_t streams = region + 0x400;          // 0x20 bytes a boss
constexpr uint32_t attack_tables = region + 0x800;    // 0x80 bytes a boss's
constexpr uint32_t projectile_lists = region + 0xC00; // 0x10 bytes a list
constexpr int16_t first_wave_index = 16;              // a boss's wave script index: 16 + its stage
constexpr uint8_t boss_spawn_group = 5;
// The bosses' chains are taken in slot group 0's records: group 2's are
// shared out among the stage objects, which leave no run of free records long
// enough for a boss when its wave comes.
constexpr uint8_t boss_slot_group = 0;
constexpr uint32_t ranks = 8;

// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// The program data a boss writes must be unwritten before it (or hold the
// zeros that the boot pack writes as every named table's first element).
struct data_range {
    uint32_t address, size;
};
void check_free(const synthetic_program& program, std::initializer_list<data_range> ranges)
{
    for (const data_range& range : ranges)
        for (uint32_t a = range.address; a < range.address + range.size; ++a)
            if (program.presence.at(a) != 0 && program.image.at(a) != 0)
                throw std::logic_error("campaign mode bosses: program data already written at " + std::to_string(a));
}

// The wave script of the boss of `stage`: the boss created `x` pixels from
// the picture's right edge and 64 up, into the bosses' spawn and slot groups,
// `delay` frames after the wave is reached; the stage's boss wave brings it
// in place of stage 0's boss. A boss whose records find no free run in the
// slot group is not created, and its stage never ends: the delay lets the
// stage's last walkers, which reach the boss wave's place with the riders
// and hold group 0's middle records, be shot first.
void put_boss_wave_script(synthetic_program& program, uint32_t stage, uint8_t type, uint16_t object_program, int x,
                          uint8_t delay)
{
    const int16_t index = int16_t(first_wave_index + stage);
    const uint8_t groups = uint8_t(boss_spawn_group << 4 | boss_slot_group);
    put_wave_script(program, index, wave_scripts + 0x20 * (stage - 3), 0x14, boss_spawn_group, delay,
                    {{wave_creation(groups, type, int16_t(object_program), x, 16), 1}});
    replace_campaign_wave_script(program, stage, stage_boss_wave_position, index);
}

void put_boss_02194a(synthetic_program& program)
{
    constexpr uint8_t type = campaign_boss_02194a_type;
    constexpr uint32_t records = 10;
    check_free(program, {{0x021956, 0x10}, {0x02198E, 0x58}, {0x0321FA - 8, 0x48}, {0x021B48, 8}, {0x0157E4, 0x1C},
                         {0x0159FC, 2 * ranks}});
    put_type_entry(program, int8_t(type), 0x02194A);
    put_part_count(program, type, records);
    put_score_index(program, int8_t(type), stage_score_index);
    // The program: facing left, on the boss's layer, in mode 0 with its
    // walking speed; then the command.
    const uint32_t header = program_headers + 0x40;
    put_mode_start_enemy_program(program, campaign_boss_02194a_program, header, 0, campaign_boss_02194a_speed,
                                 0x021A72);
    // Its kill mark is the command's: the state table has no kill entry.
    put_state_table(program, 0x02195E, {{0, 0x021966}, {1, 0x0219EE}, {-1, no_target}, {-2, no_target}});
    // The records stay when outside the culling rectangle (the boss walks to
    // the picture's edges and rides off past them). The head can be struck
    // by the riders' shots; its nine parts cannot.
    const part_item head = {0x8220, 0x4020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8220, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x02198E, {head, part, part, part, part, part, part, part, part, part},
                  {campaign_boss_02194a_lone_hit_points, campaign_boss_02194a_hit_points, 200, 240});
    put_boss_streams(program, 0x0321FA, pose_lists + 0x40, streams + 0x20, records, stage_frame_tables);
    // The throw's script ends at once.
    put_object_script(program, 0x021B48, {{0x80, 0, 0, 0, 0, 0, 0}});
    // Its aim: 8 frames of aiming (twice 4) before the first shot, 6 before
    // the next; series of two shots.
    for (uint32_t rank = 0; rank < ranks; ++rank)
        put_bytes(program, 0x0159FC + 2 * rank, {4, 6});
    put_boss_series(program, 0x0157E4, attack_tables, projectile_lists, 2);
    // It comes in from outside the picture, at the height its jumps land on.
    put_boss_wave_script(program, campaign_boss_02194a_stage, type, campaign_boss_02194a_program, 130, 80);
}

} // namespace

void put_campaign_mode_bosses(synthetic_program& program)
{
    check_free(program, {{region, region_end - region}});
    put_boss_02194a(program);
}
