#include "runtime/tests/host/scene_t2.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_obstacles.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This variant's own program data.
constexpr uint32_t region = 0x0AE000, region_size = 0x800;
constexpr uint32_t wave_scripts = region;        // 0x40 bytes a wave
constexpr uint32_t pose_list = region + 0x400;   // eight records, each the ending stream
constexpr uint32_t ending_stream = region + 0x440;
constexpr int16_t first_wave_script = 200;
constexpr uint8_t spawn_group = 0;
constexpr uint8_t slot_group = 2, enemy_slot_group = 0;
constexpr uint8_t wave_delay = 10, object_delay = 6;
constexpr const char* part_name = "scene t2";
constexpr uint32_t rest_target = 0x4E754E75;

// What the types read besides their routine: the state table (0 for the
// types that choose their code by the state itself) and its entries, the
// part list and its records, the animation set and the cull rectangle they
// name (0: none), and the head's contact word and hit points.
struct type_data {
    uint32_t routine;
    uint8_t records;
    uint32_t table;
    std::vector<state_entry> states;
    uint32_t part_list;
    uint32_t animation;
    uint32_t rectangle;
    uint16_t contact = 0;
    uint16_t hit_points = 0xFFFF;
};

// The death states of the barrier pieces: the first to die takes pose 37 and
// opens the terrain (which moves it on to 250); a piece that the controlling
// object's signal sends to 253 takes pose 39; both then fall, land and end.
const std::vector<state_entry> barrier_deaths = {{-1, 0x024E5A}, {-2, 0x024E7A}, {-3, 0x024EDA}, {-4, 0x024EFA},
                                                 {-5, 0x024F24}, {-6, 0x024EFA}, {-7, 0x024F24}, {-8, 0x024F72}};

std::vector<state_entry> with(std::vector<state_entry> a, const std::vector<state_entry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const type_data& data_of(uint32_t routine)
{
    static const std::vector<type_data> types = {
        // The scripted moment.
        {0x026322, 2, 0, {}, 0x026378, 0x038F64, 0x014496},
        {0x026430, 3, 0, {}, 0x0264CA, 0x038F64, 0},
        {0x0260E4, 2, 0, {}, 0x02616C, 0x038F64, 0x014496},
        {0x026268, 2, 0, {}, 0x02616C, 0x038F64, 0x014496},
        {0x0267A2, 2, 0x0267C2,
         {{0, 0x0267CA}, {1, 0x026830}, {-1, 0x02684E}, {-2, 0x026876}, {-3, 0x026894}, {-4, 0x0268BC}},
         0x026820, 0x038F64, 0},
        {0x024CEA, 3, 0x024D0E, with({{0, 0x024D6E}, {1, 0x024DD8}}, barrier_deaths), 0x024DC0, 0x038F64, 0},
        {0x024D16, 3, 0x024D3A, with({{0, 0x024D7A}, {1, 0x024DD8}}, barrier_deaths), 0x024DC0, 0x038F64, 0},
        {0x0269BE, 4, 0, {}, 0x026A3A, 0x03E9D6, 0},
        // The wrecks, struck by the riders' shots.
        {0x024F80, 3, 0x024F94, {{0, 0x024F9C}, {1, 0x024FE6}, {-1, 0x024FF8}, {-2, 0x025056}}, 0x024FCE, 0x038F64,
         0, 0x4000, 4},
        {0x0250D6, 4, 0x0250EE,
         {{0, 0x0250F6}, {1, 0x025164}, {-1, 0x02516C}, {-2, 0x0251B4}, {-3, 0x025230}}, 0x025144, 0x038F64, 0,
         0x4000, 4},
        {0x020ABE, 2, 0, {}, 0x020B20, 0x02F568, 0},
        // The set-up-only types.
        {0x02097E, 3, 0x020992, {{0, 0x02094C}, {1, 0x02097C}}, 0x020964, 0x02B3C8, 0},
        {0x0209AE, 3, 0x0209C2, {{0, 0x02094C}, {1, 0x02097C}}, 0x020964, 0x02B3C8, 0},
        {0x0209E0, 3, 0x0209F4, {{0, 0x02094C}, {1, 0x02097C}}, 0x020964, 0x02B3C8, 0},
        {0x022F22, 1, 0x022F36, {{0, 0x022F3E}}, 0x022F56, 0x035284, 0},
        {0x022F78, 3, 0x022F8C, {{0, 0x022F3E}, {1, 0x022F76}}, 0x022F56, 0x035284, 0},
        {0x021742, 6, 0, {}, 0x021738, 0x030570, 0}, // the walkers' part list
        {0x021826, 5, 0x021846, {{0, 0x02184E}}, 0x021868, 0x0312D2, 0x01448E},
        {0x02189A, 5, 0x0218BA, {{0, 0x0218C2}, {1, 0x021898}}, 0x021868, 0x0312D2, 0x01448E},
        {0x0218E4, 5, 0x021904, {{0, 0x02190C}, {1, 0x021898}}, 0x021868, 0x0312D2, 0x01448E},
        {0x0217FA, 2, 0, {}, 0x0217CC, 0x030FD0, 0x01449E},
        // The scenery sprites at their scales, the decorations and the
        // program-driven objects.
        {0x025BD4, 1, 0x025BE4, {{0, 0x025C72}, {1, 0x025D06}}, 0x025CFE, 0x038F64, 0},
        {0x025BEC, 1, 0x025BFC, {{0, 0x025C80}, {1, 0x025D06}}, 0x025CFE, 0x038F64, 0},
        {0x025C04, 1, 0x025C14, {{0, 0x025C8E}, {1, 0x025D06}}, 0x025CFE, 0x038F64, 0},
        {0x025C1C, 1, 0x025C2C, {{0, 0x025C9C}, {1, 0x025D06}}, 0x025CFE, 0x038F64, 0},
        {0x025C34, 1, 0x025C44, {{0, 0x025CAA}, {1, 0x025D06}}, 0x025CFE, 0x038F64, 0},
        {0x025C4C, 1, 0x025C5C, {{0, 0x025CB8}, {1, 0x025D06}}, 0x025CFE, 0x038F64, 0},
        {0x0263B4, 3, 0, {}, 0x0264CA, 0x038F64, 0},
        {0x0263F6, 3, 0, {}, 0x0264CA, 0x038F64, 0},
        {0x025910, 2, 0x025924, {{0, 0x025994}}, 0x025A0E, 0x03AB8A, 0},
        {0x02592C, 2, 0x025954, {{0, 0x02599C}}, 0x025A26, 0x03AB8A, 0x025944},
        {0x02595C, 2, 0x025970, {{0, 0x0259CE}}, 0x025A0E, 0x03AB8A, 0},
        {0x025978, 2, 0x02598C, {{0, 0x0259E2}}, 0x025A0E, 0x03AB8A, 0},
        // The simple set pieces.
        {0x040FE2, 1, 0x041002, {{0, 0x04100A}}, 0x041024, 0x042C02, 0x01448E},
        {0x041038, 2, 0x041058, {{0, 0x041060}}, 0x041024, 0x042C02, 0x01448E},
        {0x04106E, 2, 0x04108E, {{0, 0x041096}}, 0x041024, 0x042C02, 0x01448E},
        {0x0410A6, 2, 0x0410C6, {{0, 0x0410CE}}, 0x041024, 0x042C02, 0x01448E},
        {0x0410DE, 1, 0x0410F2, {{0, 0x0410FA}, {1, 0x041124}}, 0x04111C, 0x042D66, 0},
        {0x041144, 1, 0x041158, {{0, 0x0410FA}, {1, 0x041124}}, 0x04111C, 0x042D66, 0},
        {0x041168, 1, 0, {}, 0x0411A4, 0x042E3C, 0},
        {0x04120A, 2, 0, {}, 0x041244, 0x042EB6, 0},
        {0x041618, 1, 0x041638, {{0, 0x041640}}, 0x04165A, 0x043070, 0x014496},
        {0x041BF6, 3, 0, {}, 0x041C48, 0x0434E4, 0x0144A6},
        {0x041C62, 2, 0, {}, 0x041CAE, 0x0434E4, 0x0144A6},
        {0x041CBE, 3, 0, {}, 0x041D4C, 0x04353E, 0x0144AE},
        {0x041E1A, 1, 0, {}, 0x041E6A, 0x0435A8, 0},
        {0x04222E, 3, 0, {}, 0x04227A, 0x04412A, 0},
        {0x042294, 3, 0, {}, 0x04227A, 0x04412A, 0},
        {0x04233C, 1, 0, {}, 0x04237C, 0x04423E, 0x0144B6},
        {0x04238C, 1, 0, {}, 0x04237C, 0x04423E, 0x0144B6},
        {0x0423B0, 2, 0, {}, 0x04237C, 0x04423E, 0x0144B6},
        {0x042570, 1, 0, {}, 0x0425AE, 0x044394, 0x0144B6},
    };
    for (const type_data& t : types)
        if (t.routine == routine)
            return t;
    throw std::logic_error("scene t2: no data for a type routine");
}

} // namespace

namespace {

bool present(const synthetic_program& program, uint32_t address) { return program.presence.at(address) != 0; }

} // namespace

// Every pose of a set the campaign has not put: every record shows the
// stage's frame for 12 frames and marks its animation's end.
void put_scene_animation(synthetic_program& program, uint32_t set, uint32_t pose_list, const char* part)
{
    if (program.presence.at(set) != 0)
        return;
    // As many poses as the objects show (26), or as the room before the
    // next table that another part has put.
    uint32_t poses = 0;
    while (poses < 26 && program.presence.at(set + 4 * poses) == 0 && program.presence.at(set + 4 * poses + 3) == 0)
        ++poses;
    claim_campaign_bytes(program, set - 8, 8 + 4 * poses, part, "an animation set");
    put_stream_table(program, set, stage_frame_tables, stage_frame_tables, {});
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, set + 4 * p, pose_list);
}

void put_scene_state_table(synthetic_program& program, uint32_t table, const std::vector<state_entry>& states,
                           const char* part)
{
    std::vector<state_entry> entries = states;
    if (std::none_of(entries.begin(), entries.end(), [](const state_entry& e) { return e.state == 1; }))
        entries.push_back({1, rest_target});
    int low = 0, high = 0;
    for (const state_entry& e : entries) {
        low = std::min(low, e.state);
        high = std::max(high, e.state);
    }
    claim_campaign_bytes(program, uint32_t(int32_t(table) + 4 * low), uint32_t(4 * (high - low + 1)), part,
                         "a state table");
    for (const state_entry& e : entries)
        put_state_table(program, table, {e});
}

uint8_t scene_free_slot_group(const synthetic_program& program, const char* part)
{
    for (uint8_t g = 1; g < 16; ++g)
        if (program.presence.at(slot_groups_address + 8 * g) == 0)
            return g;
    throw std::logic_error(std::string(part) + ": no slot group is free");
}

// The first type number, from 1 up and then the negative ones, whose type
// entry, part count and score index are all still unwritten (the creators
// index the two byte tables signed, so a negative type's bytes lie among
// other types' entries).
uint8_t scene_t2_free_type(const synthetic_program& program, size_t k)
{
    for (int t = 1; t < 256; ++t) {
        const int8_t signed_type = int8_t(t);
        const uint32_t entry = uint32_t(int32_t(type_table_address) + 4 * signed_type);
        const uint32_t count = uint32_t(int32_t(part_counts_address) + signed_type);
        const uint32_t score = uint32_t(int32_t(score_index_table_address) + signed_type);
        bool taken = present(program, count) || present(program, score);
        for (uint32_t b = 0; b < 4; ++b)
            taken = taken || present(program, entry + b);
        if (!taken)
            return uint8_t(t);
    }
    throw std::logic_error("scene: no type number is left for object " + std::to_string(k));
}

uint8_t put_scene_t2_type(synthetic_program& program, size_t k, uint32_t routine, uint8_t records)
{
    const uint8_t type = scene_t2_free_type(program, k);
    put_type_entry(program, int8_t(type), routine);
    put_part_count(program, type, records);
    put_score_index(program, int8_t(type), stage_score_index);
    return type;
}

void put_scene_t2_poses(synthetic_program& program, uint32_t pose_list, uint32_t ending_stream)
{
    put_pose_list(program, pose_list, {ending_stream, ending_stream, ending_stream, ending_stream, ending_stream,
                                       ending_stream, ending_stream, ending_stream});
    put_ending_stream(program, ending_stream, 2);
}

const scene_t2_object scene_t2_objects[] = {
    // Wave 0: the scene object and the hopping special object (which
    // signals it), the two waiters and the jumper.
    {0x026322, 0, -64, 8, "signalled scenery"},
    {0x026430, 0, 0, 0, "hopping special object"},
    {0x0260E4, 0, -112, 8, "waiter 0x0260E4"},
    {0x026268, 0, -144, 8, "waiter 0x026268"},
    {0x0267A2, 0, -176, 8, "jumper"},
    // Wave 1: the approacher; the set-up-only types.
    {0x0269BE, 1, 0, 0, "approacher"},
    {0x02097E, 1, -40, 96, "colour variant 9"},
    {0x0209AE, 1, -56, 96, "colour variant 10"},
    {0x0209E0, 1, -72, 96, "colour variant 6"},
    {0x022F22, 1, -88, 96, "plain 0x022F22"},
    {0x022F78, 1, -104, 96, "colour variant 0x022F78"},
    {0x021742, 1, -120, 96, "shown 0x021742"},
    // Wave 2: the culled types and the falling platform.
    {0x021826, 2, -40, 112, "culled 0x021826"},
    {0x02189A, 2, -56, 112, "culled 0x02189A"},
    {0x0218E4, 2, -72, 112, "culled 0x0218E4"},
    {0x0217FA, 2, -88, 112, "explosion 0x0217FA"},
    {0x020ABE, 2, -104, 112, "falling platform"},
    // Wave 3: the scenery sprites, the decorations and the program-driven
    // objects.
    {0x025BD4, 6, -40, 104, "scenery at 28"},
    {0x025BEC, 6, -56, 104, "scenery at 24"},
    {0x025C04, 6, -72, 104, "scenery at 20"},
    {0x025C1C, 6, -88, 104, "scenery at 16"},
    {0x025C34, 6, -104, 104, "scenery at 36"},
    {0x025C4C, 6, -120, 104, "scenery at 40"},
    {0x0263B4, 6, -136, 104, "decoration 0x0263B4"},
    {0x0263F6, 6, -152, 104, "decoration 0x0263F6"},
    {0x025910, 6, -168, 104, "program object 0x025910"},
    {0x02592C, 6, -184, 104, "culled program object"},
    {0x02595C, 6, -200, 104, "program object 0x02595C"},
    {0x025978, 6, -216, 104, "program object 0x025978"},
    // Wave 4: the simple set pieces.
    {0x040FE2, 4, -40, 120, "piece 0x040FE2"},
    {0x041038, 4, -56, 120, "coloured piece 0xA5"},
    {0x04106E, 4, -72, 120, "coloured piece 0xA6"},
    {0x0410A6, 4, -88, 120, "coloured piece 0xA7"},
    {0x0410DE, 4, -104, 120, "piece 0x0410DE"},
    {0x041144, 4, -120, 120, "piece 0x041144"},
    {0x041168, 4, -136, 120, "hopping piece"},
    {0x04120A, 4, -152, 120, "piece 0x04120A"},
    {0x041618, 4, -168, 120, "piece 0x041618"},
    // Wave 5: one more simple set piece. (The type table has room for no
    // more: the sliding, drifting, humming and animation-ended pieces stay
    // out.)
    {0x041CBE, 5, -72, 128, "piece 0x041CBE"},
    // Wave 6: the barrier pieces, standing in the riders' line of fire when
    // the camera holds, and the wrecks whose calls on the riders ends the
    // scene (they walk on in the wreck's sequence and the camera moves no
    // more).
    {0x024CEA, 3, -96, 16, "barrier piece 0x024CEA"},
    {0x024D16, 3, -160, 16, "barrier piece 0x024D16"},
    {0x0250D6, 3, -32, 16, "wreck 0x0250D6"},
    {0x024F80, 3, -64, 16, "wreck 0x024F80"},
};
const size_t scene_t2_object_count = sizeof(scene_t2_objects) / sizeof(scene_t2_objects[0]);

namespace {

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, part_name, what);
}

std::vector<uint8_t>& allocated_types()
{
    static std::vector<uint8_t> types;
    return types;
}

void put_animation(synthetic_program& program, uint32_t set)
{
    put_scene_animation(program, set, pose_list, part_name);
}

// The part list, when no other part of the campaign has put it: the records
// drawn and moved with the map, the head with the type's contact word and
// hit points.
void put_parts(synthetic_program& program, const type_data& t)
{
    if (present(program, t.part_list))
        return;
    claim(program, t.part_list, 8u * t.records, "a part list");
    for (uint32_t k = 0; k < t.records; ++k) {
        const uint32_t at = t.part_list + 8 * k;
        put_word(program, at, 0x9010);
        put_word(program, at + 2, k == 0 ? t.contact : 0);
        put_word(program, at + 4, k == 0 ? t.hit_points : 0xFFFF);
        put_bytes(program, at + 6, {0, 0});
    }
}

// The records of a type: its own, or as many as the items of a part list
// that another part of the campaign has put.
uint8_t records_of(const synthetic_program& program, const type_data& t)
{
    if (!present(program, t.part_list))
        return t.records;
    uint8_t n = 0;
    while (n < t.records && present(program, t.part_list + 8 * n))
        ++n;
    return n;
}

void put_types(synthetic_program& program)
{
    claim(program, region, region_size, "its region");
    put_scene_t2_poses(program, pose_list, ending_stream);
    std::vector<uint8_t>& types = allocated_types();
    types.clear();
    for (size_t k = 0; k < scene_t2_object_count; ++k) {
        const scene_t2_object& o = scene_t2_objects[k];
        const type_data& t = data_of(o.routine);
        types.push_back(put_scene_t2_type(program, k, o.routine, records_of(program, t)));
        if (t.table != 0 && !present(program, t.table)) {
            put_scene_state_table(program, t.table, t.states, part_name);
        }
        put_parts(program, t);
        put_animation(program, t.animation);
        if (t.rectangle != 0 && !present(program, t.rectangle))
            put_rectangle(program, t.rectangle, -64, 448, -64, 288);
    }
}

// The data the objects' steps read: the wrecks' debris scripts (each an
// explosion), the blocks their deaths and the barrier's opening write, the
// approacher's four sounds, the waiters' scripts and the spawner's.
void put_object_data(synthetic_program& program)
{
    // The wrecks' debris: an explosion each, in the projectiles' slot group.
    for (uint32_t script : {0x02503Eu, 0x025046u, 0x02504Eu, 0x0251A4u, 0x0251ACu}) {
        claim(program, script, 8, "a debris script");
        put_object_script(program, script, {{0x01, 1, slot_group, campaign_spawned_explosion_type, 0, 0, 8}});
    }
    // The steps after the last spawns read the delay of the record after
    // them.
    for (uint32_t stop : {0x025056u, 0x0251B4u}) {
        claim(program, stop, 8, "a debris script's end");
        put_object_script(program, stop, {{0x80, 0, 0, 0, 0, 0, 0}});
    }
    // What the wrecks write into the map: solid terrain under 0x024F80, a
    // block of tiles beside it; and free terrain where 0x0250D6 stood.
    auto block = [&](uint32_t at, uint16_t word) {
        claim(program, at, 4, "a block");
        put_bytes(program, at, {1, 1});
        put_word(program, at + 2, word);
    };
    block(0x0250C2, campaign_terrain_block_word);
    block(0x0250D0, campaign_air_block_word);
    block(0x02520A, campaign_terrain_block_word);
    block(0x025216, campaign_terrain_block_word);
    // The approacher's sound records: the delay, then the sound's code.
    claim(program, 0x026B17, 48, "the approacher's sounds");
    for (uint32_t k = 0; k < 4; ++k)
        put_bytes(program, 0x026B17 + 12 * k, {uint8_t(20 + 10 * k), 0, uint8_t(12 + k)});
}

void put_waves(synthetic_program& program)
{
    std::vector<campaign_wave> waves;
    for (size_t w = 0; w < scene_t2_wave_count; ++w) {
        std::vector<wave_step> steps;
        for (size_t k = 0; k < scene_t2_object_count; ++k) {
            const scene_t2_object& o = scene_t2_objects[k];
            if (o.wave != w)
                continue;
            // The set-up-only types, which stay, take the enemies' records
            // so that the later waves find room in their own group.
            const uint8_t slots = w == 1 || w == 2 ? enemy_slot_group : slot_group;
            steps.push_back({wave_creation(uint8_t(spawn_group << 4 | slots), allocated_types()[k], 0, o.dx, o.dy),
                             object_delay});
        }
        const int16_t script = int16_t(first_wave_script + w);
        const uint32_t address = wave_scripts + 0x80 * uint32_t(w);
        claim(program, wave_scripts_address + 4 * uint32_t(script), 4, "a wave script's entry");
        put_wave_script(program, script, address, 0x14, spawn_group, wave_delay, steps);
        waves.push_back({scene_t2_positions[w], 6, script, 0});
    }
    insert_campaign_waves(program, 0, waves);
}

} // namespace

synthetic_program scene_t2_program()
{
    synthetic_program program = campaign_program();
    put_types(program);
    put_object_data(program);
    put_waves(program);
    return program;
}

uint8_t scene_t2_type(uint32_t routine)
{
    if (allocated_types().size() != scene_t2_object_count)
        scene_t2_program();
    for (size_t k = 0; k < scene_t2_object_count; ++k)
        if (scene_t2_objects[k].routine == routine)
            return allocated_types()[k];
    throw std::logic_error("scene t2: no object of that routine");
}

const char* write_scene_t2_pack(const char* path)
{
    return write_program_pack(path, scene_t2_program(), paint_attract_graphics);
}

std::string scene_t2_script() { return campaign_script(scene_t2_run_frames); }
