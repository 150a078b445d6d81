#include "runtime/tests/host/scene_t2b.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_obstacles.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/scene_t2.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

constexpr uint32_t region = 0x0AE000, region_size = 0x400;
constexpr uint32_t wave_script = region;
constexpr uint32_t pose_list = region + 0x200; // eight records, each the ending stream
constexpr uint32_t ending_stream = region + 0x240;
constexpr int16_t wave_script_index = 200;
constexpr uint16_t boss_wave_position = 384;
constexpr uint8_t spawn_group = 0, object_slot_group = 2;
// The falling platform takes the enemies' slot group 0 (records from
// 0x180400 on), within the records 0x180200-0x180B80 that the riders' terrain
// step searches for platforms.
constexpr uint8_t platform_slot_group = 0;
constexpr uint8_t wave_delay = 10, object_delay = 6;
constexpr const char* part_name = "scene t2b";
// The barrier pieces' records: the six strikers of the wrecks' test.
constexpr uint32_t striker_records = 0x180900, striker_records_end = 0x180C00;

struct type_data {
    uint32_t routine;
    uint8_t records;
    uint32_t table;
    std::vector<state_entry> states;
    uint32_t part_list;
    std::vector<part_item> parts; // none: the campaign's own part list
    std::vector<uint32_t> animations;
    uint32_t rectangle;
};

const part_item plain_part = {0x9010, 0x0000, 0xFFFF, 0x00, 0x00};

// The death states of the barrier pieces: the first to die takes pose 37
// and opens the terrain (which moves it on to 250); the other, sent to 253
// by the controlling object's signal, takes pose 39; both then fall, land
// and end.
const std::vector<state_entry> barrier_deaths = {{-1, 0x024E5A}, {-2, 0x024E7A}, {-3, 0x024EDA}, {-4, 0x024EFA},
                                                 {-5, 0x024F24}, {-6, 0x024EFA}, {-7, 0x024F24}, {-8, 0x024F72}};

std::vector<state_entry> with(std::vector<state_entry> a, const std::vector<state_entry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<type_data>& types()
{
    static const std::vector<type_data> all = {
        {0x026322, 2, 0, {}, 0x026378, {plain_part, plain_part}, {0x038F64}, 0x014496},
        {0x026430, 3, 0, {}, 0x0264CA, {plain_part, plain_part, plain_part}, {0x038F64}, 0},
        // The barrier pieces: the campaign's part list (its head struck,
        // with the hit points of stage 7's piece).
        {0x024CEA, 3, 0x024D0E, with({{0, 0x024D6E}, {1, 0x024DD8}}, barrier_deaths), 0x024DC0, {}, {0x038F64}, 0},
        {0x024D16, 3, 0x024D3A, with({{0, 0x024D7A}, {1, 0x024DD8}}, barrier_deaths), 0x024DC0, {}, {0x038F64}, 0},
        // The wreck: struck only by the strikers' test (its head is no
        // target of the riders' shots), one hit takes its hit points.
        {0x024F80, 3, 0x024F94, {{0, 0x024F9C}, {1, 0x024FE6}, {-1, 0x024FF8}, {-2, 0x025056}}, 0x024FCE,
         {{0x9010, 0x0000, 2, 0x00, 0x00}, plain_part, plain_part}, {0x038F64}, 0},
        // The falling platform: a platform of surface kind 9, which a rider
        // on foot that walks into it lifts.
        {0x020ABE, 2, 0, {}, 0x020B20, {{0x9010, 0x1000, 0xFFFF, 0x90, 0x00}, plain_part}, {0x02F568, 0x0309CC}, 0},
    };
    return all;
}

bool present(const synthetic_program& program, uint32_t address) { return program.presence.at(address) != 0; }

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, part_name, what);
}

std::vector<uint8_t>& allocated_types()
{
    static std::vector<uint8_t> types;
    return types;
}

void put_types(synthetic_program& program)
{
    claim(program, region, region_size, "its region");
    put_scene_t2_poses(program, pose_list, ending_stream);
    std::vector<uint8_t>& allocated = allocated_types();
    allocated.clear();
    for (size_t k = 0; k < types().size(); ++k) {
        const type_data& t = types()[k];
        allocated.push_back(put_scene_t2_type(program, k, t.routine, t.records));
        if (t.table != 0)
            put_scene_state_table(program, t.table, t.states, part_name);
        if (!t.parts.empty()) {
            claim(program, t.part_list, 8u * t.records, "a part list");
            for (size_t p = 0; p < t.parts.size(); ++p)
                put_part_list(program, t.part_list + 8 * uint32_t(p), {t.parts[p]});
        } else if (!present(program, t.part_list)) {
            throw std::logic_error("scene t2b: the campaign's part list is missing");
        }
        for (uint32_t set : t.animations)
            put_scene_animation(program, set, pose_list, part_name);
        if (t.rectangle != 0 && !present(program, t.rectangle))
            put_rectangle(program, t.rectangle, -64, 448, -64, 288);
    }
}

// The wreck's debris scripts (an explosion each), the end its steps read,
// and the blocks its death writes into the map.
void put_wreck_data(synthetic_program& program)
{
    for (uint32_t script : {0x02503Eu, 0x025046u, 0x02504Eu}) {
        claim(program, script, 8, "a debris script");
        put_object_script(program, script,
                          {{0x01, 1, object_slot_group, campaign_spawned_explosion_type, 0, 0, 8}});
    }
    claim(program, 0x025056, 8, "a debris script's end");
    put_object_script(program, 0x025056, {{0x80, 0, 0, 0, 0, 0, 0}});
    auto block = [&](uint32_t at, uint16_t word) {
        claim(program, at, 4, "a block");
        put_bytes(program, at, {1, 1});
        put_word(program, at + 2, word);
    };
    block(0x0250C2, campaign_terrain_block_word);
    block(0x0250D0, campaign_air_block_word);
}

void put_waves(synthetic_program& program)
{
    const uint8_t striker_group = scene_free_slot_group(program, part_name);
    claim(program, slot_groups_address + 8 * striker_group, 8, "a slot group");
    put_slot_group(program, striker_group, striker_records, striker_records_end);
    for (uint8_t w = 0; w < scene_t2b_wave_count; ++w) {
        std::vector<wave_step> steps;
        for (size_t k = 0; k < scene_t2b_object_count; ++k) {
            const scene_t2b_object& o = scene_t2b_objects[k];
            if (o.wave != w)
                continue;
            const bool barrier = o.routine == 0x024CEA || o.routine == 0x024D16;
            const uint8_t slots = barrier                 ? striker_group
                                  : o.routine == 0x020ABE ? platform_slot_group
                                                          : object_slot_group;
            steps.push_back({wave_creation(uint8_t(spawn_group << 4 | slots), scene_t2b_type(o.routine), 0, o.dx, o.dy),
                             object_delay});
        }
        const int16_t index = int16_t(wave_script_index + w);
        claim(program, wave_scripts_address + 4 * uint32_t(index), 4, "a wave script's entry");
        put_wave_script(program, index, wave_script + 0x80 * w, 0x14, spawn_group, wave_delay, steps);
    }
    replace_campaign_wave_script(program, 0, scene_t2b_positions[0], wave_script_index);
    std::vector<campaign_wave> waves;
    for (uint8_t w = 1; w < scene_t2b_wave_count; ++w)
        waves.push_back({scene_t2b_positions[w], 6, int16_t(wave_script_index + w), 0});
    insert_campaign_waves(program, 0, waves);
}

} // namespace

const scene_t2b_object scene_t2b_objects[] = {
    {0x026322, 0, -64, 8, "signalled scenery"},
    {0x026430, 0, 0, 0, "hopping special object"},
    {0x020ABE, 1, -40, -32, "falling platform"},
    {0x024CEA, 2, -96, 16, "barrier piece 0x024CEA"},
    {0x024D16, 2, -56, 16, "barrier piece 0x024D16"},
    {0x024F80, 2, -48, 0, "wreck 0x024F80"},
};
const size_t scene_t2b_object_count = sizeof(scene_t2b_objects) / sizeof(scene_t2b_objects[0]);

synthetic_program scene_t2b_program()
{
    synthetic_program program = campaign_program();
    put_types(program);
    put_wreck_data(program);
    put_waves(program);
    return program;
}

uint8_t scene_t2b_type(uint32_t routine)
{
    if (allocated_types().size() != types().size())
        scene_t2b_program();
    for (size_t k = 0; k < types().size(); ++k)
        if (types()[k].routine == routine)
            return allocated_types()[k];
    throw std::logic_error("scene t2b: no type of that routine");
}

const char* write_scene_t2b_pack(const char* path)
{
    return write_program_pack(path, scene_t2b_program(), paint_attract_graphics);
}

std::string scene_t2b_script() { return campaign_script(scene_t2b_run_frames); }
