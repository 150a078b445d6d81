#include "runtime/tests/host/campaign_late_bosses.h"

#include <stdexcept>
#include <vector>

#include "runtime/tests/host/campaign_bosses.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data.
constexpr uint32_t region_start = 0x09B000, region_end = 0x09D000;
constexpr uint32_t wave_scripts = region_start;            // 0x40 bytes a boss
constexpr uint32_t program_headers = region_start + 0x100; // 0x40 bytes a boss: header, then the base
constexpr uint32_t pose_lists = region_start + 0x200;      // 0x40 bytes a boss's records
constexpr uint32_t streams = region_start + 0x300;         // 0x20 bytes a stream
constexpr uint32_t attack_tables_at = region_start + 0x400; // 0x80 bytes an attack record's tables
constexpr uint32_t projectile_lists = region_start + 0x600; // 0x10 bytes a list
constexpr uint32_t frame_table = region_start + 0x700;      // four frames, all the tall body
constexpr uint32_t frame_description = region_start + 0x720;
constexpr int16_t first_wave_index = 16;                     // a boss's wave script index: 16 + its stage

constexpr uint8_t cover_slot_group = 3;

// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// Whether [from, to) of the program image is still unwritten.
void claim(const synthetic_program& program, uint32_t from, uint32_t to)
{
    for (uint32_t a = from; a < to; ++a)
        if (program.presence.at(a))
            throw std::logic_error("campaign late bosses: program data already written at " + std::to_string(a));
}

// The bosses' body: 320 pixels wide and 200 tall, so that the riders' shots
// from the floor strike them on the raised spots and on the floor, and from
// wherever the riders stand (x 240 while the map scrolls, x 368 at its end)
// on every spot of the fight.
void put_body_frames(synthetic_program& program)
{
    put_inline_frame(program, frame_description, 0, {{.code = 0x0120, .half_width = 100, .half_height = 100}});
    put_frame_table(program, frame_table, {frame_description, frame_description, frame_description, frame_description});
}

// The covers: type 0xEA on the set-up-only routine 0x020930, one record
// that cannot be struck, in every pose the body frame.
void put_covers(synthetic_program& program)
{
    claim(program, slot_groups_address + 8 * cover_slot_group, slot_groups_address + 8 * cover_slot_group + 8);
    put_slot_group(program, cover_slot_group, 0x180200, 0x180400);
    claim(program, 0x020940, 0x02096C);
    claim(program, 0x02B3C8, 0x02B3CC);
    put_type_entry(program, int8_t(campaign_cover_type), 0x020930);
    put_part_count(program, campaign_cover_type, 1);
    put_state_table(program, 0x020944, {{0, 0x02094C}, {1, no_target}, {-1, no_target}, {-2, no_target}});
    put_part_list(program, 0x020964, {{0x8000, 0x0000, 0xFFFF, 0x00, 0x00}});
    put_boss_streams(program, 0x02B3C8, pose_lists + 0x40, streams + 0x20, 1, frame_table);
}

void put_boss_027852(synthetic_program& program)
{
    constexpr uint8_t type = campaign_boss_027852_type;
    constexpr uint32_t stage = campaign_boss_027852_stage;
    claim(program, 0x027862, 0x0278C0);
    claim(program, 0x0152C4, 0x0152CC);
    put_type_entry(program, int8_t(type), 0x027852);
    put_part_count(program, type, 4);
    put_score_index(program, int8_t(type), stage_score_index);
    put_state_table(program, 0x027866, {{0, 0x02786E}, {1, 0x027914}, {-1, 0x0278C8}, {-2, no_target}});
    // The head can be struck once its entrance has ended and while the
    // command lets it, and is spared the kill of its own defeat; its three
    // parts cannot be struck.
    const part_item head = {0x8020, 0x0020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, 0x0278A0, {head, part, part, part}, {40, campaign_boss_027852_hit_points, 300, 340});
    put_boss_streams(program, 0x03BD4C, pose_lists, streams, 4, frame_table);
    const uint32_t header = program_headers;
    put_object_program(program, campaign_boss_027852_program, header, header + 0x20, {0x00});
    put_step_entry(program, header + 0x20, 0x02792E);
    // Series of two shots. The countdown pairs by rank (0x01593C) are
    // stage 0's boss's: the aim from 20, a pause of 12 after a shot.
    put_boss_series(program, 0x0152C8, attack_tables_at, projectile_lists, 2);
    // The wave: the four covers, two just right of where the riders stop
    // (x 240) and two near the picture's right edge, so that the boss's jumps
    // (about 112 pixels toward x 256) from them land right of the riders,
    // then the boss between them, up from the floor.
    // The covers take the records of slot group 3, the four before slot
    // group 0's, which the command's list scans whatever else the stage has
    // left in play.
    std::vector<wave_step> steps;
    for (int dx : {-168, -160, -52, -44})
        steps.push_back({wave_creation(0x50 | cover_slot_group, campaign_cover_type, 0, dx, 16), 0});
    steps.push_back({wave_creation(0x50, type, int16_t(campaign_boss_027852_program), -156, 100), 1});
    const int16_t index = int16_t(first_wave_index + stage);
    put_wave_script(program, index, wave_scripts, 0x14, 5, stage_wave_delay, steps);
    replace_campaign_wave_script(program, stage, stage_boss_wave_position, index);
}

} // namespace

void put_campaign_late_bosses(synthetic_program& program)
{
    claim(program, region_start, region_end);
    put_body_frames(program);
    put_covers(program);
    put_boss_027852(program);
}
