#include "runtime/tests/host/scene_pj.h"

#include <stdexcept>

#include "dustmoor/objects/attack_records.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_hazard.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/scene_t1.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// The launch words (+0x02/+0x03, +0x60, then the kind byte) of the kinds
// the firing shooter launches: the slot stays taken while the projectile
// lives (the campaign's own words at 0x044A2E, of kinds 0x044AFC and
// 0x044B6A, leave it free) and it strikes the riders (+0x60 bit 7).
struct launch_words {
    uint32_t address;
    uint8_t status;
};
constexpr launch_words launches[] = {{0x029990, 0x81}, {0x044A2E, 0x81}, {0x044AF6, 0x81}, {0x044D3A, 0x81}};

// A struck projectile takes the kill mark (state -1): the kinds with the hit
// state run it there (pose 4, then state -2), and state -2 runs the state
// that does nothing. Kind 0x029948 has no such state: struck, it flies on
// until it leaves the picture.
constexpr uint32_t hit_state = 0x044AA2, idle_state = 0x044AB2;
constexpr uint32_t hit_kinds[] = {2, 3, 4, 5}; // projectile_kinds[]
// The campaign's kind 0x0449EC (whose launch words this pack makes strike
// too) has the hit state at -1 but no state -2: its long there names
// nothing, so that one struck idles in its hit pose.
constexpr uint32_t campaign_kind = 1; // projectile_kinds[]

// The firing shooter's attack record and its tables, as the scene lays
// them, with a launch parameter of its own: faster projectiles, which reach
// the riders before they come down.
constexpr uint32_t attack_record = 0x015338, attack_tables_at = 0x0AC500, projectile_list = 0x0AC450;
constexpr uint16_t launch_parameter = 0x0800;
// The firing shooter's part list: its body takes more shots than the
// scene's, so that it fires on after the riders get up again; each hit
// takes the damage by the number of players (12 for two) and is tallied
// for the rider who shot (+0x61 bits 6 and 7).
constexpr uint32_t shooter_part_list = 0x024076;
constexpr uint16_t shooter_hit_points = 0x0C00;
constexpr part_item shooter_body = {0x8020, 0x40C0, shooter_hit_points, 0x00, 0x00};
// The tally's player for a striker's player bit: 1 the first rider, 2 the
// second.
constexpr uint8_t tally_players[][2] = {{1, 0}, {2, 1}};
constexpr part_item shooter_gun = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};

// The list's angle offsets about the aim, one a kind in the list's order: a
// narrower fan than the scene's, most of it on the riders.
constexpr uint8_t fan[] = {0, 4, 8, 12, 16};

// A projectile that has landed or struck shows its frame a while, then its
// stream frees it: the slots come free for the later bursts.
constexpr uint32_t region = 0x0AE000, region_size = 0x80;
constexpr uint32_t spent_stream = region, spent_pose_list = region + 0x20;
// Kind 0x029948 comes to rest in pose 16, then lies turning between poses
// 17 and 16, each turn starting its stream again: pose 17's stream frees it
// at once, as it first turns.
constexpr uint32_t vanish_stream = region + 0x28, vanish_pose_list = region + 0x38;
constexpr uint8_t lying_pose = 17;
constexpr uint8_t spent_frames = 24, projectile_frame = 2;
constexpr uint32_t free_head_operation = 0x013652;
constexpr uint8_t spent_poses[] = {2, 3, 4, 5};
// The kinds' stream tables: 0x044DF0 (launches B and C), 0x03E9D6 (launch
// A), 0x045518 (launch D) and 0x04553C (0x044CF2).
constexpr uint32_t stream_tables[] = {0x044DF0, 0x03E9D6, 0x045518, 0x04553C};

void put_spent_streams(synthetic_program& program)
{
    claim_campaign_bytes(program, region, region_size, "scene pj", "its own data");
    put_bytes(program, spent_stream,
              join({display_entry(spent_frames, projectile_frame),
                    command_entry(0x20, {long_bytes(free_head_operation)}), display_entry(1, projectile_frame)}));
    put_pose_list(program, spent_pose_list, {spent_stream});
    put_bytes(program, vanish_stream,
              join({command_entry(0x20, {long_bytes(free_head_operation)}), display_entry(1, projectile_frame)}));
    put_pose_list(program, vanish_pose_list, {vanish_stream});
    put_long(program, stream_tables[1] + 4 * lying_pose, vanish_pose_list);
    for (uint32_t table : stream_tables)
        for (uint8_t pose : spent_poses)
            put_long(program, table + 4 * pose, spent_pose_list);
}

// A second firing shooter, in a wave of its own after the scene's.
constexpr uint32_t second_shooter_script = region + 0x40;
constexpr int16_t second_shooter_script_index = 170;
constexpr uint16_t second_shooter_position = 375;
constexpr uint8_t shooter_group = 0;

void put_second_shooter(synthetic_program& program)
{
    const scene_t1_object& shooter = scene_t1_objects[scene_t1_index(0x023FEC)];
    claim_campaign_bytes(program, uint32_t(int32_t(wave_scripts_address) + 4 * second_shooter_script_index), 4,
                         "scene pj", "a wave script's entry");
    put_wave_script(program, second_shooter_script_index, second_shooter_script, 0x14, 0, 10,
                    {{wave_creation(shooter_group, shooter.type, int16_t(shooter.program), -48, 0), 0}});
    insert_campaign_waves(program, 0, {{second_shooter_position, 6, second_shooter_script_index, 0}});
}

} // namespace

synthetic_program scene_pj_program()
{
    synthetic_program program = scene_t1_program();
    put_campaign_rider_exits(program);
    put_attack_record(program, attack_record, attack_tables_at,
                      same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, launch_parameter, projectile_list));
    put_spent_streams(program);
    put_second_shooter(program);
    put_part_list(program, shooter_part_list, {shooter_body});
    for (const auto& t : tally_players) {
        claim_campaign_bytes(program, damage_player_table_address + t[0], 1, "scene pj", "the tally's player");
        put_damage_player(program, t[0], t[1]);
    }
    put_part_list(program, shooter_part_list + 8, {shooter_gun});
    for (uint32_t k = 0; k < sizeof fan; ++k)
        put_bytes(program, projectile_list + 1 + 6 * k + 5, {fan[k]});
    for (const launch_words& l : launches)
        put_bytes(program, l.address, {l.status, 0x20, 0x80, 0x00, scene_pj_hit_kind});
    for (uint32_t k : hit_kinds) {
        const uint32_t table = projectile_kinds[k].state_table;
        if (program.presence.at(table - 8) != 0)
            throw std::logic_error("scene pj: a projectile kind's state -2 overlaps the pack's data");
        put_projectile_state(program, table, -1, hit_state);
        put_projectile_state(program, table, -2, idle_state);
    }
    const uint32_t campaign_table = projectile_kinds[campaign_kind].state_table;
    if (program.presence.at(campaign_table - 8) != 0)
        throw std::logic_error("scene pj: the campaign kind's state -2 overlaps the pack's data");
    put_projectile_state(program, campaign_table, -2, 0);
    return program;
}

const char* write_scene_pj_pack(const char* path)
{
    return write_program_pack(path, scene_pj_program(), paint_attract_graphics);
}
