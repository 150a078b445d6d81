#include "runtime/tests/host/campaign_mode_bosses.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_bosses.h"
#include "runtime/tests/host/campaign_hazard.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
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
constexpr uint32_t byte_tables = region + 0x600;      // 0x10 bytes a table
constexpr uint32_t attack_tables = region + 0x800;    // 0x80 bytes a boss's
constexpr uint32_t projectile_lists = region + 0xC00; // 0x10 bytes a list
constexpr int16_t first_wave_index = 16;              // a boss's wave script index: 16 + its stage
constexpr uint8_t boss_spawn_group = 5;
// The slot groups whose records the bosses' chains take: group 0's (records 8
// to 31) and group 2's (32 to 55) are shared out among the stages' walkers,
// enemies and stage objects, and each boss takes the group that its stage
// leaves a long enough run of free records in when its wave comes.
constexpr uint8_t walkers_slot_group = 0, objects_slot_group = 2;
// A wave script's tag that holds each record's delay while the record's
// spawn group lives, and a wave command that does nothing.
constexpr uint8_t wait_for_group = 0x10, no_command = 0xFF;
// A wave script's flag that keeps a waiting wave's x in the picture, where
// it would otherwise keep its place on the map and scroll away.
constexpr uint8_t x_fixed = 0x40;
// The spawn groups of a stage's walkers' waves, in their order.
constexpr uint8_t walker_spawn_groups[2] = {6, 7};
constexpr uint32_t ranks = 8;

// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// The program data a boss writes must be unwritten before it (or hold the
// zeros that the boot pack writes as every named table's first element).
// An attack record's kind is the long before it, so its 0x1C bytes start 4
// before the record's address (the next record's kind follows its last).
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
// the picture's right edge and 64 up, into the bosses' spawn group and slot
// group `slots`, `delay` frames after the wave is reached, and only once the
// spawn groups `wait_for` have no live object (a record of no object a
// group, each waiting while its group lives; such a wave keeps its x in the
// picture); the stage's boss wave brings it in place of stage 0's boss. A boss whose records find no free run in the
// slot group is not created, and its stage never ends: the delay and the
// waits let the stage's last walkers, which reach the boss wave's place with
// the riders, be shot first.
void put_boss_wave_script(synthetic_program& program, uint32_t stage, uint8_t type, uint16_t object_program, int x,
                          uint8_t slots, uint8_t delay, std::initializer_list<uint8_t> wait_for = {})
{
    const int16_t index = int16_t(first_wave_index + stage);
    std::vector<wave_step> steps;
    for (uint8_t group : wait_for)
        steps.push_back({{uint8_t(group << 4), 0x00, no_command}, 1});
    steps.push_back({wave_creation(uint8_t(boss_spawn_group << 4 | slots), type, int16_t(object_program), x, 16), 1});
    const bool waits = wait_for.size() != 0;
    const uint8_t tags = uint8_t(boss_spawn_group | (waits ? wait_for_group : 0));
    put_wave_script(program, index, wave_scripts + 0x20 * (stage - 3), uint8_t(0x14 | (waits ? x_fixed : 0)), tags, delay,
                    steps);
    replace_campaign_wave_script(program, stage, stage_boss_wave_position, index);
}

// A boss's type: its type routine, part count and score; its object program
// (the k-th of this part's), of the command alone.
void put_boss_type(synthetic_program& program, uint8_t type, uint32_t routine, uint8_t parts, uint16_t object_program,
                   uint32_t k, uint32_t command)
{
    put_type_entry(program, int8_t(type), routine);
    put_part_count(program, type, parts);
    put_score_index(program, int8_t(type), stage_score_index);
    const uint32_t header = program_headers + 0x40 * k;
    put_object_program(program, object_program, header, header + 0x20, {0x00});
    put_step_entry(program, header + 0x20, command);
}

// The records stay when outside the culling rectangle (the boss walks to
// the picture's edges and rides off past them). The head, `head`, can be
// struck by the riders' shots, with `hit_points` when two players play;
// its nine parts cannot.
void put_boss_02194a_parts(synthetic_program& program, part_item head, uint16_t hit_points)
{
    const part_item part = {0x8220, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x02198E, {head, part, part, part, part, part, part, part, part, part},
                  {campaign_boss_02194a_lone_hit_points, hit_points, 200, 240});
}

void put_boss_02194a(synthetic_program& program)
{
    constexpr uint8_t type = campaign_boss_02194a_type;
    constexpr uint32_t records = 10;
    check_free(program, {{0x021956, 0x10}, {0x02198E, 0x58}, {0x0321FA - 8, 0x48}, {0x021B48, 8}, {0x0157E4 - 4, 0x1C},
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
    put_boss_02194a_parts(program, {0x8220, 0x4020, 0x0000, 0x00, 0x00}, campaign_boss_02194a_hit_points);
    put_boss_streams(program, 0x0321FA, pose_lists + 0x40, streams + 0x20, records, stage_frame_tables);
    // The throw's script ends at once.
    put_object_script(program, 0x021B48, {{0x80, 0, 0, 0, 0, 0, 0}});
    // Its aim: 8 frames of aiming (twice 4) before the first shot, 6 before
    // the next; series of two shots.
    for (uint32_t rank = 0; rank < ranks; ++rank)
        put_bytes(program, 0x0159FC + 2 * rank, {4, 6});
    put_boss_series(program, 0x0157E4, attack_tables, projectile_lists, 2);
    // It comes in from outside the picture, at the height its jumps land on.
    put_boss_wave_script(program, campaign_boss_02194a_stage, type, campaign_boss_02194a_program, 130, walkers_slot_group, 80);
}

} // namespace

void put_campaign_mode_bosses(synthetic_program& program)
{
    check_free(program, {{region, region_end - region}});
    put_boss_02194a(program);
}

void put_stage_3_boss_0221c2(synthetic_program& program)
{
    constexpr uint8_t type = campaign_boss_0221c2_type;
    constexpr uint32_t records = 11;
    // The fixed tables the type routine and the command read.
    check_free(program, {{0x0221CE, 0x10}, {0x022206, 0x60}, {0x0225A0, 0x10}, {0x02269E, ranks}, {0x02279A, 8},
                         {0x022900, 4 * ranks}, {0x022A62, 8}, {0x033F12 - 8, 0x48}, {0x02237E, 8}, {0x022ACC, 8},
                         {0x022C4C, 8}});
    put_boss_type(program, type, 0x0221C2, records, campaign_boss_0221c2_program, 0, 0x0222AA);
    put_state_table(program, 0x0221D6, {{0, 0x0221DE}, {1, 0x022266}, {-1, 0x02227A}, {-2, no_target}});
    // The records stay when outside the culling rectangle. The head can be
    // struck by the riders' shots and is spared the kill of its own defeat;
    // its ten parts cannot be struck.
    const part_item head = {0x8220, 0x4020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8220, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x022206, {head, part, part, part, part, part, part, part, part, part, part},
                  {40, campaign_boss_0221c2_hit_points, 200, 240});
    put_boss_streams(program, 0x033F12, pose_lists, streams, records, stage_frame_tables);
    // The search windows of the two stances: centred 24 pixels ahead of the
    // boss, 40 pixels across each way and 32 up and down.
    for (uint32_t stance = 0; stance < 2; ++stance)
        for (uint32_t w = 0; w < 4; ++w)
            put_word(program, 0x0225A0 + 8 * stance + 2 * w, std::vector<uint16_t>{uint16_t(-24), 0, 40, 32}[w]);
    // The decision delays: 24 frames after firing, 16 after a jump or hop.
    put_bytes(program, 0x02269E, std::vector<uint8_t>(ranks, 24));
    put_bytes(program, byte_tables, std::vector<uint8_t>(5, 16));
    for (uint32_t rank = 0; rank < ranks; ++rank)
        put_long(program, 0x022900 + 4 * rank, byte_tables);
    // The probes: the foot point at the boss's feet, the point ahead 16
    // pixels on and 8 up.
    for (uint32_t probe : {0x02279Au, 0x022A62u})
        put_bytes(program, probe, join({word_bytes(0), word_bytes(0), word_bytes(16), word_bytes(8)}));
    // The entrance's, the leap's and the spawn's scripts end at once.
    for (uint32_t script : {0x02237Eu, 0x022ACCu, 0x022C4Cu})
        put_object_script(program, script, {{0x80, 0, 0, 0, 0, 0, 0}});
    // It comes in once the stage's walkers are gone, when the riders stand
    // at the map's end: near the picture's right edge, 64 up.
    put_boss_wave_script(program, campaign_boss_0221c2_stage, type, campaign_boss_0221c2_program, 30,
                         walkers_slot_group, stage_wave_delay, {walker_spawn_groups[0], walker_spawn_groups[1]});
}

void put_stage_5_boss_0291b8(synthetic_program& program, uint16_t hit_points)
{
    constexpr uint8_t type = campaign_boss_0291b8_type;
    constexpr uint32_t records = 6;
    check_free(program, {{0x0291C4, 0x10}, {0x029214, 0x38}, {0x03E9D6 - 8, 0x48}, {0x0152E4 - 4, 0x1C}});
    put_boss_type(program, type, 0x0291B8, records, campaign_boss_0291b8_program, 2, 0x0292A6);
    put_state_table(program, 0x0291CC, {{0, 0x0291D4}, {1, 0x029288}, {-1, 0x02924C}, {-2, no_target}});
    // The records stay when outside the culling rectangle. The head can be
    // struck by the riders' shots from its entry on (the command clears that
    // at the top of its first leap); its guard, part 1, and its other parts
    // cannot be hurt.
    const part_item head = {0x8220, 0x4020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8220, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x029214, {head, part, part, part, part, part}, {40, hit_points, 200, 240});
    put_boss_streams(program, 0x03E9D6, pose_lists + 0x80, streams + 0x40, records, stage_frame_tables);
    // Its fan: a burst of one shot at each angle.
    put_boss_series(program, 0x0152E4, attack_tables + 0x80, projectile_lists + 0x10, 1);
    // It leaps in from the picture's right, once the stage's walkers are
    // gone, and lands at the height 56.
    put_boss_wave_script(program, campaign_boss_0291b8_stage, type, campaign_boss_0291b8_program, -140,
                         walkers_slot_group, stage_wave_delay, {walker_spawn_groups[0], walker_spawn_groups[1]});
}

synthetic_program stage_4_boss_02194a_striking_program()
{
    synthetic_program program = campaign_program();
    put_campaign_rider_exits(program);
    // The head strikes the riders it touches, on their collision level, with
    // the hit kind that knocks a rider back.
    put_boss_02194a_parts(program, {0x8230, 0xC020, 0x0000, campaign_hazard_hit_kind, 0x00},
                          campaign_boss_02194a_striking_hit_points);
    return program;
}

const char* write_stage_4_boss_02194a_striking_pack(const char* path)
{
    return write_program_pack(path, stage_4_boss_02194a_striking_program(), paint_attract_graphics);
}

const char* write_stage_3_boss_0221c2_pack(const char* path)
{
    synthetic_program program = campaign_program();
    put_stage_3_boss_0221c2(program);
    return write_program_pack(path, program, paint_attract_graphics);
}

namespace {

const char* write_stage_5_boss_pack(const char* path, uint16_t hit_points)
{
    synthetic_program program = campaign_program();
    put_stage_5_boss_0291b8(program, hit_points);
    return write_program_pack(path, program, paint_attract_graphics);
}

} // namespace

const char* write_stage_5_boss_0291b8_pack(const char* path)
{
    return write_stage_5_boss_pack(path, campaign_boss_0291b8_fight_hit_points);
}

const char* write_stage_5_boss_0291b8_beaten_pack(const char* path)
{
    return write_stage_5_boss_pack(path, campaign_boss_0291b8_entry_hit_points);
}
