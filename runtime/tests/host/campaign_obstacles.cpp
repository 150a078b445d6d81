#include "runtime/tests/host/campaign_obstacles.h"

#include <stdexcept>
#include <vector>

#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data.
constexpr uint32_t region_start = 0x090000, region_end = 0x093000;
constexpr uint32_t wave_scripts = 0x090000; // 0x20 bytes a wave
constexpr uint32_t pose_list = 0x090080; // four records' streams, after the three wave scripts
constexpr uint32_t head_stream = 0x0900A0;
constexpr uint32_t part_stream = 0x0900C0;
constexpr uint32_t fragment_pose_list = 0x0900E0;
constexpr uint32_t fragment_stream = 0x0900F0;
constexpr int16_t wave_script_indices[3] = {64, 65, 66};
// Spawn group 0, which no wave waits on: the waves' groups (1 to 7) all
// belong to the stage's other waves.
constexpr uint8_t spawn_group = 0;
constexpr uint8_t debris_slot_group = 2;

// The animation sets the types name, and the most poses any of them shows
// (the fragments' 46 to 50).
constexpr uint32_t fragment_animations = 0x038F64;
constexpr uint32_t animation_sets[] = {0x038F64, 0x0309CC, 0x03AB8A, 0x02DDDE, 0x030CCE, 0x0303B6, 0x033ED8};
constexpr uint32_t poses = 51;
// The expiring object's set (0x033ED8) ends where the next set's header
// begins, 8 bytes before the set at 0x033F12 that a boss and three small
// types share: it has room for 12 poses.
constexpr uint32_t expiring_set = 0x033ED8, expiring_set_poses = 12;

// A fixed table that another part of the campaign may already have put is
// kept as it is: every part that shares it reads it the same way.
bool present(const synthetic_program& program, uint32_t address) { return program.presence.at(address) != 0; }

void check_region_free(const synthetic_program& program)
{
    for (uint32_t a = region_start; a < region_end; ++a)
        if (present(program, a))
            throw std::logic_error("campaign obstacles: their program data region is taken");
}

// Every pose of every set: the head shows the shooters' body frame, the
// other records their small frame, each for 12 frames and marking the
// animation's end (so the explosions and landing pieces end, and every
// record is drawn). The fragments' poses (46 to 50) show the small frame
// once for the whole flight, since every frame shown sets the scale byte
// that their flight grows.
void put_animations(synthetic_program& program)
{
    put_pose_list(program, pose_list, {head_stream, part_stream, part_stream, part_stream});
    put_ending_stream(program, head_stream, 0);
    put_ending_stream(program, part_stream, 2);
    put_pose_list(program, fragment_pose_list, {fragment_stream});
    put_bytes(program, fragment_stream,
              join({display_entry(255, 2), command_entry(0x40, {long_bytes(fragment_stream)})}));
    for (uint32_t set : animation_sets) {
        if (present(program, set))
            continue;
        put_stream_table(program, set, stage_frame_tables, stage_frame_tables, {});
        for (uint32_t p = 0; p < (set == expiring_set ? expiring_set_poses : poses); ++p)
            put_long(program, set + 4 * p, set == fragment_animations && p >= 46 ? fragment_pose_list : pose_list);
    }
}

// A block of one metatile.
void put_block(synthetic_program& program, uint32_t at, uint16_t map_word)
{
    put_bytes(program, at, {1, 1});
    put_word(program, at + 2, map_word);
}

void put_types(synthetic_program& program)
{
    // Every record is drawn and follows the scroll.
    const part_item shown = {0x9000, 0x0000, 0xFFFF, 0x00, 0x00};
    // The obstacle: the head marked for the boss's defeat (contact bit 6),
    // standing where it was made, not moved by the scroll, so that it is
    // still in the picture when the boss falls; the blinking record after
    // it.
    put_type_entry(program, int8_t(campaign_obstacle_type), 0x025248);
    put_part_count(program, campaign_obstacle_type, 2);
    put_score_index(program, int8_t(campaign_obstacle_type), stage_score_index);
    put_state_table(program, 0x025258, {{0, 0x02527E}, {1, 0x0252BA}, {-1, 0x0252EA}});
    put_part_list(program, 0x0252AA, {{0x8000, 0x4000, campaign_obstacle_hit_points, 0x00, 0x00}, shown});
    // Its debris: a script of one record each, spawning at once into the
    // projectiles' slot group: the five fragments, the explosion that takes
    // the breaker's number and the three landing pieces, around its place.
    const uint32_t debris_scripts[] = {0x0253DA, 0x0253E2, 0x0253EA, 0x0253FA, 0x025402,
                                       0x02540A, 0x025412, 0x0253F2, 0x02541A};
    const uint8_t debris_types[] = {campaign_fragment_types[0],       campaign_fragment_types[1],
                                    campaign_fragment_types[2],       campaign_fragment_types[3],
                                    campaign_fragment_types[4],       campaign_breaker_explosion_type,
                                    campaign_landing_piece_types[0],  campaign_landing_piece_types[1],
                                    campaign_landing_piece_types[2]};
    for (uint32_t k = 0; k < 9; ++k)
        put_object_script(program, debris_scripts[k],
                          {{0x01, 1, debris_slot_group, debris_types[k], 0, int8_t(-16 + 4 * int(k)), 8}});
    // The step after the last spawn reads the delay of the record after it.
    put_object_script(program, 0x025422, {{0x80, 0, 0, 0, 0, 0, 0}});
    // What the obstacle draws over its place when it dies.
    put_block(program, 0x02542A, campaign_terrain_block_word);
    put_block(program, 0x02543E, campaign_air_block_word);
    const uint32_t fragment_routines[5] = {0x025458, 0x0254D0, 0x025530, 0x025590, 0x0255F0};
    const uint32_t fragment_parts[5] = {0x0254B0, 0x025528, 0x025588, 0x0255E8, 0x025648};
    for (uint32_t k = 0; k < 5; ++k) {
        put_type_entry(program, int8_t(campaign_fragment_types[k]), fragment_routines[k]);
        put_part_count(program, campaign_fragment_types[k], 1);
        put_part_list(program, fragment_parts[k], {shown});
    }
    put_type_entry(program, int8_t(campaign_breaker_explosion_type), 0x02585E);
    put_part_count(program, campaign_breaker_explosion_type, 2);
    put_part_list(program, 0x0258E2, {shown, shown});
    // The explosions are removed outside the play area's rectangle.
    if (!present(program, 0x01449E))
        put_rectangle(program, 0x01449E, -64, 448, -64, 288);
    const uint32_t landing_routines[3] = {0x025A60, 0x025A7C, 0x025A98};
    for (uint32_t k = 0; k < 3; ++k) {
        put_type_entry(program, int8_t(campaign_landing_piece_types[k]), landing_routines[k]);
        put_part_count(program, campaign_landing_piece_types[k], 2);
    }
    put_part_list(program, 0x025B28, {shown, shown});
    put_part_list(program, 0x025B38, {shown, shown});

    // The block drawer: its three blocks and its terrain block.
    put_type_entry(program, int8_t(campaign_block_drawer_type), 0x025650);
    put_part_count(program, campaign_block_drawer_type, 2);
    put_part_list(program, 0x0256BE, {shown, shown});
    for (uint32_t at : {0x025746u, 0x02574Eu, 0x025762u})
        put_block(program, at, campaign_air_block_word);
    put_block(program, 0x025768, campaign_terrain_block_word);

    // The scenery sprite.
    put_type_entry(program, int8_t(campaign_scenery_type), 0x025BBC);
    put_part_count(program, campaign_scenery_type, 1);
    put_state_table(program, 0x025BCC, {{0, 0x025C64}, {1, 0x025D06}});
    put_part_list(program, 0x025CFE, {shown});

    // The spawner and the explosion its script makes.
    put_type_entry(program, int8_t(campaign_spawner_type), 0x020A12);
    put_part_count(program, campaign_spawner_type, 1);
    put_state_table(program, 0x020A26, {{0, 0x020A2E}, {1, 0x020AA2}});
    put_part_list(program, 0x020A80, {shown});
    put_object_script(program, 0x020A98,
                      {{0x01, 1, debris_slot_group, campaign_spawned_explosion_type, 0, 0, 0},
                       {0x80, 0, 0, 0, 0, 0, 0}});
    put_type_entry(program, int8_t(campaign_spawned_explosion_type), 0x021776);
    put_part_count(program, campaign_spawned_explosion_type, 2);
    put_part_list(program, 0x0217CC, {shown, shown});

    // The object that expires, and the bouncing one.
    put_type_entry(program, int8_t(campaign_expiring_type), 0x02215C);
    put_part_count(program, campaign_expiring_type, 1);
    put_part_list(program, 0x022196, {shown});
    put_type_entry(program, int8_t(campaign_bouncing_type), 0x02164A);
    put_part_count(program, campaign_bouncing_type, 1);
    put_part_list(program, 0x02168E, {shown});
}

void put_waves(synthetic_program& program)
{
    // The block drawer, the scenery sprite and the spawner come into the
    // picture one after the other; the obstacle, later, high above the
    // riders' line of fire: it stands until the boss's defeat breaks every
    // object marked for it.
    const std::vector<wave_step> objects = {
        {wave_creation(uint8_t(spawn_group << 4), campaign_block_drawer_type, 0, -160, 0), 4},
        {wave_creation(uint8_t(spawn_group << 4), campaign_scenery_type, 0, -96, 24), 4},
        {wave_creation(uint8_t(spawn_group << 4), campaign_spawner_type, 0, -128, 16), 0},
    };
    put_wave_script(program, wave_script_indices[0], wave_scripts, 0x14, spawn_group, stage_wave_delay, objects);
    // It takes its records in the debris' slot group: a chain standing in
    // slot group 0 would split that group's free records, and the boss's
    // eight-record chain, which comes while the stage's set pieces hold
    // the records after it, would find no room.
    const std::vector<wave_step> obstacle = {
        {wave_creation(uint8_t(spawn_group << 4 | debris_slot_group), campaign_obstacle_type, 0, -48, 88), 0}};
    put_wave_script(program, wave_script_indices[1], wave_scripts + 0x20, 0x14, spawn_group, stage_wave_delay,
                    obstacle);
    insert_campaign_waves(program, campaign_obstacles_stage,
                          {{campaign_obstacles_positions[0], 6, wave_script_indices[0], 0},
                           {campaign_obstacles_positions[1], 6, wave_script_indices[1], 0}});
    // Stage 2: the object that expires comes in high at the right, the
    // bouncing one low at the left of the riders.
    const std::vector<wave_step> throws = {
        {wave_creation(uint8_t(spawn_group << 4), campaign_expiring_type, 0, -48, 64), 4},
        {wave_creation(uint8_t(spawn_group << 4), campaign_bouncing_type, 0, -200, 40), 0},
    };
    put_wave_script(program, wave_script_indices[2], wave_scripts + 0x40, 0x14, spawn_group, stage_wave_delay, throws);
    insert_campaign_waves(program, campaign_throw_stage, {{campaign_throw_position, 6, wave_script_indices[2], 0}});
}

} // namespace

void put_campaign_obstacles(synthetic_program& program)
{
    check_region_free(program);
    put_animations(program);
    put_types(program);
    put_waves(program);
}
