#include "runtime/tests/host/scene_t1.h"

#include <vector>

#include "dustmoor/objects/attack_records.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/scene_b2_deaths.h"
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

const char* const part_name = "scene t1";

// This pack's own program data.
constexpr uint32_t region = 0x0AC000, region_size = 0x2000;
constexpr uint32_t wave_scripts = region;             // 0x40 bytes a wave
constexpr uint32_t death_pose_list = region + 0x400;  // three records
constexpr uint32_t body_pose_list = region + 0x420;   // four records
constexpr uint32_t projectile_pose_list = region + 0x440;
constexpr uint32_t projectile_list = region + 0x450;  // five entries
constexpr uint32_t attack_tables_at = region + 0x500;
constexpr uint32_t programs = region + 0x800;         // 0x80 bytes an object of the scene's list: header, steps
constexpr int16_t first_wave_script = 150;

// The stage pack's shooters' streams: the body's ending one, the parts'.
constexpr uint32_t shooter_ending_stream = 0x0BC420;
constexpr uint32_t shooter_still_stream = 0x0BC440;
constexpr uint8_t mode_6 = 6;
constexpr uint32_t mode_6_handler = 0x01C8F4;
// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

bool present(const synthetic_program& program, uint32_t address) { return program.presence.at(address) != 0; }

// A record struck by one rider's shot (2 hit points), and records that take
// no hits; a solid one that takes them.
constexpr part_item struck = {0x8020, 0x4000, 0x0002, 0x00, 0x00};
constexpr part_item unhit = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
constexpr part_item solid_struck = {0x8020, 0x6000, 0x0002, 0x00, 0x00};

// Each type's fixed data: its state table (none: 0), its part list and the
// records of its chain.
struct type_data {
    uint32_t routine;
    std::vector<state_entry> states;
    uint32_t part_list; // 0: a list of the campaign's
    std::vector<part_item> parts;
    uint8_t records;
};

std::vector<type_data> types()
{
    const std::vector<state_entry> figure_deaths = {{-1, 0x024AE8}, {-2, 0x024B12}, {-3, 0x024B62}};
    auto figure = [&](uint32_t set_up, uint32_t living) {
        std::vector<state_entry> s = {{0, set_up}, {1, living}};
        s.insert(s.end(), figure_deaths.begin(), figure_deaths.end());
        return s;
    };
    return {
        // The shooters: set-up, the living state (the program's), hit, death.
        {0x023DDA, {{0, 0x023E7E}, {1, 0x023F6C}, {-1, 0x023F6E}, {-2, 0x023FC2}}, 0, {}, 3},
        {0x023E16, {{0, 0x023EAE}, {1, 0x023F6C}, {-1, 0x023F78}, {-2, 0x023FC2}}, 0, {}, 2},
        {0x023E32, {{0, 0x023EFE}, {1, 0x023F6C}, {-1, 0x023F78}, {-2, 0x023FC2}}, 0x023F54, {struck, unhit}, 2},
        {0x023E62, {{0, 0x023EC2}, {1, 0x023F6C}, {-1, 0x023F78}, {-2, 0x023FC2}}, 0, {}, 2},
        {0x024008, {{0, 0x024034}, {1, 0x024096}, {-1, 0x024098}, {-2, 0x0240A4}}, 0x024086, {struck, unhit}, 2},
        // The single-state figures.
        {0x0240AC, {}, 0x02411E, {unhit}, 1},
        {0x0240C0, {}, 0, {}, 1},
        {0x0240D4, {}, 0, {}, 1},
        {0x024150, {}, 0x0241B0, {unhit}, 1},
        {0x024164, {}, 0, {}, 1},
        // The falling figures (two share a list), the solid prop and the
        // props of one set-up.
        {0x0249EE, figure(0x024A4E, 0x024AE6), 0x024A9C, {struck}, 1},
        {0x024A0E, figure(0x024A62, 0x024AE6), 0, {}, 1},
        {0x024A2E, figure(0x024A76, 0x024AAC), 0x024AA4, {unhit}, 1},
        {0x024C44, {{0, 0x024C60}, {1, no_target}, {-1, 0x024C8E}, {-2, no_target}}, 0x024C86, {solid_struck}, 1},
        {0x02497E, {{0, 0x02499A}, {1, no_target}}, 0x0249B4, {unhit}, 1},
        {0x024B84, {{0, 0x024B9C}, {1, no_target}}, 0x024BC2, {unhit}, 1},
        {0x024BCC, {}, 0x024C22, {unhit, unhit, unhit, unhit}, 4},
        {0x024CA0, {{0, 0x024CB8}, {1, no_target}}, 0x024CD8, {unhit}, 1},
        // The killed enemy that hops, the drifting, bouncing and homing
        // objects.
        {0x02153E, {{0, 0x02155E}, {1, 0x021594}, {-1, 0x021596}, {-2, 0x0215C6}, {-3, 0x021636}}, 0x021584,
         {struck}, 1},
        {0x022D3E, {}, 0x022D8E, {unhit}, 1},
        {0x022DE0, {}, 0x022E24, {unhit}, 1},
        {0x022E88, {}, 0x022ECE, {unhit}, 1},
        // The burn-out throws: struck in flight or lying.
        {0x025E14, {{0, 0x025EA2}, {1, 0x025EEC}, {2, 0x025FFE}, {3, 0x026016}, {-1, 0x026028}}, 0x025EDA,
         {struck}, 1},
        {0x025E48, {{0, 0x025E6C}, {1, 0x025EFA}, {2, 0x025FFE}, {3, 0x026016}, {-1, 0x026028}}, 0x025E92,
         {unhit, unhit}, 2},
        {0x026062, {{0, 0x02608A}, {1, 0x025FFE}, {2, 0x026016}, {-1, 0x026028}}, 0x0260D4, {struck}, 1},
        // The firing shooter: its body takes two shots.
        {0x023FEC, {{0, 0x024024}, {1, 0x024096}, {-1, 0x024098}, {-2, 0x0240A4}}, 0x024076,
         {{0x8020, 0x4000, 0x0004, 0x00, 0x00}, unhit}, 2},
    };
}

uint32_t table_of(uint32_t routine)
{
    switch (routine) {
    case 0x023DDA: return 0x023DF2;
    case 0x023E16: return 0x023E2A;
    case 0x023E32: return 0x023E5A;
    case 0x023E62: return 0x023E76;
    case 0x024008: return 0x02401C;
    case 0x0249EE: return 0x024A06;
    case 0x024A0E: return 0x024A26;
    case 0x024A2E: return 0x024A46;
    case 0x024C44: return 0x024C58;
    case 0x02497E: return 0x0249A2;
    case 0x024B84: return 0x024B94;
    case 0x024CA0: return 0x024CB0;
    case 0x02153E: return 0x021556;
    case 0x025E14: return 0x025E38;
    case 0x025E48: return 0x025E58;
    case 0x026062: return 0x02607E;
    case 0x023FEC: return 0x024000;
    default: return 0;
    }
}

// An animation set every pose of which shows the stage's shooters' body
// frame on the head (a box the riders' shots strike) and their small frame
// on the parts, for 12 frames, ending; a set the campaign has is kept.
void put_animation_set(synthetic_program& program, uint32_t table, uint32_t poses)
{
    if (present(program, table))
        return;
    claim_campaign_bytes(program, table - 8, 8 + 4 * poses, part_name, "an animation set");
    put_stream_table(program, table, stage_frame_tables, stage_frame_tables, {});
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, table + 4 * p, body_pose_list);
}

void put_shooter_data(synthetic_program& program)
{
    put_shooter_death_poses(program, death_pose_list, part_name);
    claim_campaign_bytes(program, behaviour_01c4d8.table + 4 * mode_6, 4, part_name, "a hit mode's handler");
    put_handler_entry(program, behaviour_01c4d8.table, mode_6, mode_6_handler);
}

// The programs. A shooter's: facing left in pose 1, the countdown +0x32
// set, then waiting for an animation end that the living pose never has: it
// stands until it is shot. The homing object's: it takes the nearest rider
// as its target, then waits. The firing shooter's: facing left, a wait of
// 4-8 frames, the aim of its gun at the nearest rider, a burst, and the wait
// for the gun's signal (given up or finished), then again from the wait.
void put_programs(synthetic_program& program)
{
    static_assert(programs + 0x80 * scene_t1_object_count <= region + region_size);
    for (uint32_t k = 0; k < scene_t1_object_count; ++k) {
        const scene_t1_object& o = scene_t1_objects[k];
        if (o.program == 0)
            continue;
        claim_campaign_bytes(program, program_table_address + 4 * o.program, 4, part_name, "a program's entry");
        const uint32_t header = programs + 0x80 * k, b = header + 0x18;
        if (o.routine == 0x022E88) {
            put_object_program(program, o.program, header, b, {0x00, 0x08, 0x8000});
            put_step_entry(program, b, 0x045830, {0x00, 0x00});
            put_step_entry(program, b + 0x08, 0x0458AA, {0x00, 0x00});
        } else if (o.routine == 0x023FEC) {
            put_object_program(program, o.program, header, b, {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38});
            put_step_entry(program, b + 0x00, 0x045702, {1, 192, 0x20, 1});
            put_step_entry(program, b + 0x08, 0x045920, {0x00, 4, 0x00, 8});
            put_step_entry(program, b + 0x10, 0x045830, {0x00, 0x80});
            put_step_entry(program, b + 0x18, 0x045858, {0x00, 0x80, 0x00, 0x01});
            put_step_entry(program, b + 0x20, 0x0458CC, {0x00, 0x80});
            put_step_entry(program, b + 0x28, 0x024398, {0x00, 0x80});
            put_step_entry(program, b + 0x30, 0x0456F6, {0x00, 0xFB}); // given up: back 5 steps
            put_step_entry(program, b + 0x38, 0x0456F6, {0x00, 0xFA}); // finished: back 6 steps
        } else {
            put_object_program(program, o.program, header, b, {0x00, 0x08, 0x10, 0x8000});
            put_step_entry(program, b, 0x045702, {1, 192, 0x20, 1});
            put_step_entry(program, b + 0x08, 0x0241BA);
            put_step_entry(program, b + 0x10, 0x0458AA, {0x00, 0x00});
        }
    }
}

// The firing shooter's attack (0x015338): bursts of three 8 frames apart,
// each the five projectiles fanned 8 angle steps apart about the aim. The
// projectiles strike no rider (no strike bit); each kind's animations show
// the small frame on every pose.
void put_projectiles(synthetic_program& program)
{
    claim_campaign_bytes(program, 0x015338 - 4, 0x1C, part_name, "the firing shooter's attack record");
    std::vector<uint8_t> list = {uint8_t(sizeof scene_t1_projectile_types)};
    for (uint32_t k = 0; k < sizeof scene_t1_projectile_types; ++k)
        list.insert(list.end(), {scene_t1_projectile_types[k], 0, 0, 0, 0xFF, uint8_t(8 * k - 16)});
    put_bytes(program, projectile_list, list);
    put_attack_record(program, 0x015338, attack_tables_at,
                      same_attack_at_every_rank(attack_kind_013882, 8, 0x0408, 3, 0x0200, projectile_list));
    const uint32_t kinds[] = {0, 2, 3, 4, 5}; // projectile_kinds[]: all but the campaign's 0x0449EC
    for (uint32_t k = 0; k < sizeof scene_t1_projectile_types; ++k) {
        const int8_t type = int8_t(scene_t1_projectile_types[k]);
        const projectile_kind_data& kind = projectile_kinds[kinds[k]];
        claim_campaign_bytes(program, uint32_t(int32_t(projectile_kinds_address) + 4 * type), 4, part_name,
                             "a projectile type's kind");
        put_projectile_kind(program, type, kind.routine);
        if (present(program, kind.state_table))
            continue; // 0x044A34 and 0x044AA2's table is the campaign's
        claim_campaign_bytes(program, kind.state_table - 4, 4 * (kind.state_count + 1), part_name,
                             "a projectile kind's states");
        for (uint32_t s = 0; s < kind.state_count; ++s)
            put_projectile_state(program, kind.state_table, int8_t(s), kind.states[s]);
        put_projectile_state(program, kind.state_table, -1, 0);
    }
    // The launch words the kinds' launches read (0x044A2E is the campaign's):
    // the slot stays taken (+0x02 bit 0) while the projectile lives, and it
    // strikes nothing (+0x60 0).
    for (uint32_t at : {0x029990u, 0x044AF6u, 0x044D3Au}) {
        claim_campaign_bytes(program, at, 5, part_name, "a projectile kind's launch words");
        put_bytes(program, at, {0x81, 0x20, 0x00, 0x00, 0x00});
    }
    // Kind 0x044CD6's landing script: a record that ends it at once, in the
    // four bytes before the kinds' stream table 0x044DF0.
    claim_campaign_bytes(program, 0x044DE4, 4, part_name, "a landing script");
    put_bytes(program, 0x044DE4, {0x80, 0, 0, 0});
    put_pose_list(program, projectile_pose_list, {shooter_still_stream});
    const struct {
        uint32_t table, poses;
    } sets[] = {{0x03E9D6, 18}, {0x045518, 7}, {0x04553C, 8}};
    for (const auto& set : sets) {
        claim_campaign_bytes(program, set.table - 8, 8 + 4 * set.poses, part_name, "a projectile kind's animations");
        put_stream_table(program, set.table, stage_frame_tables, stage_frame_tables, {});
        for (uint32_t p = 0; p < set.poses; ++p)
            put_long(program, set.table + 4 * p, projectile_pose_list);
    }
}

void put_types(synthetic_program& program)
{
    put_pose_list(program, body_pose_list, {shooter_ending_stream, shooter_still_stream, shooter_still_stream,
                                            shooter_still_stream});
    put_animation_set(program, 0x0302DE, 16);
    put_animation_set(program, 0x033F12, 16);
    put_animation_set(program, 0x038F64, 51);
    put_animation_set(program, 0x03AB8A, 32);
    const std::vector<type_data> data = types();
    for (uint32_t k = 0; k < scene_t1_object_count; ++k) {
        const scene_t1_object& o = scene_t1_objects[k];
        const type_data& t = data[k];
        // Type numbers are signed: 0xCE's entries lie below the tables.
        const int32_t n = int8_t(o.type);
        claim_campaign_bytes(program, uint32_t(int32_t(type_table_address) + 4 * n), 4, part_name, "a type's entry");
        claim_campaign_bytes(program, uint32_t(int32_t(part_counts_address) + n), 1, part_name, "a type's part count");
        claim_campaign_bytes(program, uint32_t(int32_t(score_index_table_address) + n), 1, part_name,
                             "a type's score index");
        put_type_entry(program, int8_t(o.type), o.routine);
        put_part_count(program, o.type, t.records);
        put_score_index(program, int8_t(o.type), stage_score_index);
        if (!t.states.empty()) {
            int low = 0, high = 0;
            for (const state_entry& s : t.states) {
                low = s.state < low ? s.state : low;
                high = s.state > high ? s.state : high;
            }
            const uint32_t table = table_of(o.routine);
            claim_campaign_bytes(program, uint32_t(int32_t(table) + 4 * low), uint32_t(4 * (high - low + 1)),
                                 part_name, "a state table");
            for (const state_entry& s : t.states)
                put_long(program, uint32_t(int32_t(table) + 4 * s.state), s.target);
        }
        if (t.part_list != 0) {
            claim_campaign_bytes(program, t.part_list, uint32_t(8 * t.parts.size()), part_name, "a part list");
            uint32_t at = t.part_list;
            for (const part_item& item : t.parts) {
                put_part_list(program, at, {item});
                at += 8;
            }
        }
    }
    // The third record of the stage's shooters' list (theirs have two), for
    // the shooter whose gun is its third.
    claim_campaign_bytes(program, 0x023F4C, 8, part_name, "a part list's third record");
    put_part_list(program, 0x023F4C, {unhit});
    // The killed enemy's hit points by player count.
    claim_campaign_bytes(program, 0x02158C, 8, part_name, "hit points");
    for (uint32_t n = 0; n < 4; ++n)
        put_word(program, 0x02158C + 2 * n, 2);
    // The rectangles outside which the thrown and the lying objects are
    // removed: the play area and its margins.
    for (uint32_t rect : {0x025E2Cu, 0x025944u})
        if (!present(program, rect)) {
            claim_campaign_bytes(program, rect, 8, part_name, "a rectangle");
            put_rectangle(program, rect, -64, 448, -64, 288);
        }
}

// Stage 0's waves, before its boss's (at 384), where the camera still
// moves. Slot groups: the objects share group 0 (records 8 to 31) with the
// stage's own; the solid prop and its figure lie in the box objects' records
// (up to 23).
constexpr uint8_t slot_group = 0, far_slot_group = 2;
struct placed {
    uint32_t routine;
    int16_t x; // pixels from the spawn point: inside the picture's right edge
    int16_t dy; // pixels from the wave's height (48)
    uint8_t group;
    uint8_t next_delay = 10; // frames to the wave's next object
};
struct wave {
    uint16_t position;
    std::vector<placed> objects;
};
std::vector<wave> waves()
{
    return {
        // 0x023E32 comes in 132 pixels below the others: its set-up lifts it
        // by 135.
        {30, {{0x023DDA, -48, 0, slot_group}, {0x023E16, -96, 0, slot_group}}},
        {70, {{0x023E32, -48, -132, slot_group}, {0x023E62, -96, 0, slot_group}}},
        {110,
         {{0x024008, -48, 0, slot_group},
          {0x0240AC, -120, 24, far_slot_group},
          {0x0240C0, -140, 24, far_slot_group},
          {0x0240D4, -160, 24, far_slot_group}}},
        {150,
         {{0x024150, -120, 24, far_slot_group},
          {0x024164, -140, 24, far_slot_group},
          {0x02497E, -160, 40, far_slot_group},
          {0x024B84, -180, 40, far_slot_group},
          {0x024CA0, -200, 40, far_slot_group}}},
        {180, {{0x0249EE, -48, 0, slot_group}, {0x024A0E, -96, 0, slot_group}}},
        // The solid prop and, in the same frame, the figure 16 pixels above
        // it, its point 17 below inside the prop's box.
        {220,
         {{0x024C44, -48, 0, slot_group, 0},
          {0x024A2E, -48, 16, slot_group},
          {0x024BCC, -160, 40, far_slot_group}}},
        // The drifter and the bouncer high up; the dropped throw just above
        // the floor, which its probe (9 below) reaches at once.
        {260,
         {{0x02153E, -48, 0, slot_group},
          {0x022D3E, -20, 80, far_slot_group},
          {0x022DE0, -100, 100, far_slot_group}}},
        {300,
         {{0x025E14, -20, 40, slot_group},
          {0x025E48, -60, -28, far_slot_group},
          {0x026062, -48, 0, slot_group}}},
        {340, {{0x022E88, -20, 60, far_slot_group}, {0x023FEC, -48, 0, slot_group}}},
    };
}
constexpr uint8_t first_delay = 10;

void put_waves(synthetic_program& program)
{
    std::vector<campaign_wave> entries;
    const std::vector<wave> list = waves();
    for (uint32_t w = 0; w < list.size(); ++w) {
        const int16_t script = int16_t(first_wave_script + w);
        entries.push_back({list[w].position, 6, script, 0});
        std::vector<wave_step> steps;
        for (const placed& p : list[w].objects) {
            const scene_t1_object& o = scene_t1_objects[scene_t1_index(p.routine)];
            steps.push_back({wave_creation(p.group, o.type, int16_t(o.program), p.x, p.dy), p.next_delay});
        }
        claim_campaign_bytes(program, uint32_t(int32_t(wave_scripts_address) + 4 * script), 4, part_name,
                             "a wave script's entry");
        put_wave_script(program, script, wave_scripts + 0x40 * w, 0x14, 0, first_delay, steps);
    }
    insert_campaign_waves(program, 0, entries);
}

} // namespace

synthetic_program scene_t1_program()
{
    synthetic_program program = campaign_program();
    claim_campaign_bytes(program, region, region_size, part_name, "its own data");
    put_shooter_data(program);
    put_programs(program);
    put_types(program);
    put_projectiles(program);
    put_waves(program);
    return program;
}

const char* write_scene_t1_pack(const char* path)
{
    return write_program_pack(path, scene_t1_program(), paint_attract_graphics);
}
