#include "runtime/tests/host/campaign_walkers.h"

#include "dustmoor/memory/work_ram.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data, clear of the campaign's.
constexpr uint32_t wave_scripts = 0x08C100;   // 0x20 bytes a group
constexpr uint32_t programs = 0x08C300;       // 0x40 bytes a program, 0x80 a group
constexpr uint32_t pose_list = 0x08C800;
constexpr uint32_t head_stream = 0x08C820;
constexpr uint32_t part_stream = 0x08C840;
static_assert(campaign_walker_group_count <= 10, "the wave scripts and programs have room for 10 groups");
constexpr int16_t first_wave_script = 24; // after the bosses' scripts (16 + their stage)
constexpr uint8_t first_spawn_group = 6;
constexpr uint8_t walker_delays[2] = {10, 50}; // frames: the wave's opening to the first, the first to the second
constexpr uint8_t leftward = 192;

// The fixed tables the type's set-up and the engine's dying read.
constexpr uint32_t type_stream_table = 0x0304E6;
constexpr uint32_t type_part_list = 0x021738;
constexpr uint32_t draw_order_by_height = 0x04B834; // 7 entries: a byte, the sort byte, the lowest y
constexpr uint8_t split_type = 15;
constexpr uint32_t blink_pattern = 0x0489B2; // a word a 16 frames of the blink-out
constexpr uint32_t poses = 48;

// A stage's waves: one for each of the stage's groups in the table's order,
// between the shooters' waves and the boss's.
void put_waves(synthetic_program& program, uint8_t stage)
{
    std::vector<campaign_wave> waves;
    for (uint32_t group = 0; group < campaign_walker_group_count; ++group) {
        const campaign_walker_group& g = campaign_walker_groups[group];
        if (g.stage != stage)
            continue;
        // Its own spawn group, the delays counted every frame and the
        // walkers created 48 pixels inside the picture's right edge, as the
        // shooters.
        const int16_t script = int16_t(first_wave_script + group);
        const uint8_t spawn_group = uint8_t(first_spawn_group + waves.size());
        const uint16_t position = uint16_t(campaign_walker_wave_position + campaign_walker_wave_spacing * waves.size());
        waves.push_back({position, 6, script, 0});
        std::vector<wave_step> steps;
        for (uint32_t k = 0; k < 2; ++k)
            steps.push_back({wave_creation(uint8_t(spawn_group << 4), g.type, int16_t(g.programs[k]), -48, g.dy),
                             k == 0 ? walker_delays[1] : uint8_t(0)});
        put_wave_script(program, script, wave_scripts + 0x20 * group, 0x14, spawn_group, walker_delays[0], steps);
    }
    if (!waves.empty())
        insert_campaign_waves(program, stage, waves);
}

void put_walkers(synthetic_program& program)
{
    // A head struck by the riders' shots (the twelfth kills it, so that it
    // walks a while under their fire) and its parts without boxes: two, or
    // five for engine 0x04AF92, which aims the fourth and fifth and splits
    // off the fourth when killed (into an object of type 15).
    put_type_entry(program, int8_t(campaign_walker_type), 0x021704);
    put_type_entry(program, int8_t(campaign_six_record_type), 0x021704);
    put_type_entry(program, int8_t(split_type), 0x02192E);
    put_part_count(program, campaign_walker_type, 3);
    put_part_count(program, campaign_six_record_type, 6);
    for (uint8_t type : {campaign_walker_type, campaign_six_record_type, split_type})
        put_score_index(program, int8_t(type), stage_score_index);
    const part_item head = {0x8000, 0x4000, 12, 0x00, 0x00};
    const part_item part = {0x8000, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, type_part_list, {head, part, part, part, part, part});
    // Every pose: the head shows the shooters' body frame, the parts their
    // small frame, each for 12 frames and marking the animation's end.
    put_stream_table(program, type_stream_table, stage_frame_tables, stage_frame_tables, {});
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, type_stream_table + 4 * p, pose_list);
    put_pose_list(program, pose_list, {head_stream, part_stream, part_stream, part_stream, part_stream, part_stream});
    put_ending_stream(program, head_stream, 0);
    put_ending_stream(program, part_stream, 2);
    for (uint32_t group = 0; group < campaign_walker_group_count; ++group) {
        const campaign_walker_group& g = campaign_walker_groups[group];
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t header = programs + 0x80 * group + 0x40 * k;
            if (g.start_mode == walk_set_up)
                put_walking_enemy_program(program, g.programs[k], header, leftward, g.speed, g.engine);
            else
                put_mode_start_enemy_program(program, g.programs[k], header, g.start_mode, g.speed, g.engine);
        }
    }
    // The ground point at the feet, the look-ahead point 8 pixels ahead.
    for (const motion_engine_data* engine : {&engine_0459aa, &engine_04b894, &engine_0490e6})
        put_engine_probe(program, *engine, {0, 0, 8, 0});
    // The rectangle of the walkers' countdowns holds no point: they never
    // stop to turn or shoot.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x04720E + 2 * k, 0);
    // Engine 0x04AF92's volleys' rectangle holds no point either, and its
    // sort byte is the same at every height.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x047216 + 2 * k, 0);
    for (uint32_t k = 0; k < 7; ++k)
        put_bytes(program, draw_order_by_height + 4 * k, {0, 0x10, 0x80, 0x00});
    // Engine 0x0459AA's blink-out shows the walker every other frame.
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, blink_pattern + 2 * k, 0x5555);
}

} // namespace

void put_campaign_walkers(synthetic_program& program)
{
    put_walkers(program);
    for (uint8_t stage = 0; stage < 8; ++stage)
        put_waves(program, stage);
}
