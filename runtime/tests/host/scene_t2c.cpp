#include "runtime/tests/host/scene_t2c.h"

#include <algorithm>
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

// This variant's own program data.
constexpr uint32_t region = 0x0AF000, region_size = 0x500;
constexpr uint32_t wave_script = region; // 0x80 bytes a wave, as many as eight
constexpr uint32_t pose_list = region + 0x400; // eight records, each the ending stream
constexpr uint32_t ending_stream = region + 0x440;
constexpr int16_t wave_script_index = 210;
constexpr uint8_t spawn_group = 0, object_slot_group = 2;
// The falling platform takes the enemies' slot group 0, within the records
// that the riders' terrain step searches for platforms.
constexpr uint8_t platform_slot_group = 0;
// The launched pieces, which stay as long as the special object, take eight
// records of the enemies' group of their own.
constexpr uint32_t launched_records = 0x180400, launched_records_end = 0x180800;
constexpr uint8_t wave_delay = 10, object_delay = 6;
constexpr const char* part_name = "scene t2c";

// The shot cycle's action table past its first seven entries: the stance
// start, its poses, the aim pair's end, the throw of a held object (10) and
// the stance's end.
constexpr uint32_t action_table = 0x053E76;
constexpr uint32_t further_actions[5] = {0x054436, 0x054458, 0x054468, 0x054496, 0x054568};

struct type_data {
    uint32_t routine;
    uint8_t records;
    uint32_t table; // 0: the routine chooses by the state itself
    std::vector<state_entry> states;
    uint32_t part_list;
    std::vector<part_item> parts; // none: plain records drawn with the map, when no other part put the list
    std::vector<uint32_t> animations;
    uint32_t rectangle;
};

const part_item plain_part = {0x9010, 0x0000, 0xFFFF, 0x00, 0x00};

const std::vector<type_data>& types()
{
    static const std::vector<type_data> all = {
        // The simple set pieces.
        {0x041BF6, 3, 0, {}, 0x041C48, {}, {0x0434E4}, 0x0144A6},
        {0x041C62, 2, 0, {}, 0x041CAE, {}, {0x0434E4}, 0x0144A6},
        {0x041E1A, 1, 0, {}, 0x041E6A, {}, {0x0435A8}, 0},
        {0x04222E, 3, 0, {}, 0x04227A, {}, {0x04412A}, 0},
        {0x042294, 3, 0, {}, 0x04227A, {}, {0x04412A}, 0},
        {0x04233C, 1, 0, {}, 0x04237C, {}, {0x04423E}, 0x0144B6},
        {0x04238C, 1, 0, {}, 0x04237C, {}, {0x04423E}, 0x0144B6},
        {0x0423B0, 2, 0, {}, 0x04237C, {}, {0x04423E}, 0x0144B6},
        {0x042570, 1, 0, {}, 0x0425AE, {}, {0x044394}, 0x0144B6},
        // The standing two-colour pieces.
        {0x028F8C, 3, 0x028FA0, {{0, 0x028FA8}}, 0x028FDE, {}, {0x03DCB0}, 0},
        {0x028FF8, 3, 0x02900C, {{0, 0x029014}, {1, 0x028FF6}}, 0x028FDE, {}, {0x03DCB0}, 0},
        // An explosion and the block drawer of four blocks.
        {0x02583E, 2, 0, {}, 0x0258D2, {}, {0x0309CC}, 0},
        {0x025668, 2, 0, {}, 0x0256BE, {}, {0x038F64}, 0},
        // The special object and the scenery it signals.
        {0x026322, 2, 0, {}, 0x026378, {plain_part, plain_part}, {0x038F64}, 0x014496},
        {0x026430, 3, 0, {}, 0x0264CA, {plain_part, plain_part, plain_part}, {0x038F64}, 0},
        // The stage flash's launched pieces (the campaign's part list and
        // animation set).
        {0x0273B4, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x0273C8, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x0273DC, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x0273F0, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x027404, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x027418, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x02742C, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        {0x027440, 1, 0, {}, 0x027360, {}, {0x037416}, 0},
        // The caption walker (of the stage objects' part list of three
        // records) and the piece thrown to the ground line, which waits for
        // the special object's signal.
        {0x0265AE, 3, 0, {}, 0x0264CA, {}, {0x038F64}, 0},
        {0x02B17C, 1, 0, {}, 0x02B1D0, {}, {0x03F80A}, 0},
        // The thrown explosive, the thrown piece that lands, waits and
        // blinks away, and the piece that bounces once.
        {0x024818, 2, 0x024828, {{0, 0x024834}, {1, 0x024878}, {2, 0x0248E0}}, 0x024868, {}, {0x03D4AA, 0x0305FA}, 0},
        {0x029028, 2, 0x029038, {{0, 0x029058}, {1, 0x0290A4}}, 0x02909C, {}, {0x03DCB0}, 0},
        {0x02B332, 1, 0, {}, 0x02B376, {}, {0x03F80A}, 0},
        // The set-piece steppers: the zoom pulses of lists 1 and 2, the
        // strip that scrolls at half the rate and the wobble that lasts
        // while the camera holds.
        {0x0413A8, 1, 0, {}, 0x0412BE, {}, {0x042F2A}, 0},
        {0x0413C6, 1, 0, {}, 0x0412BE, {}, {0x042F2A}, 0},
        {0x041BB2, 4, 0, {}, 0x041B40, {}, {0x043688}, 0},
        {0x0414E8, 1, 0, {}, 0x041528, {}, {0x04302C}, 0},
        // The liftable angled piece and the boarding carrier (the
        // campaign's part list and set of the self-starting one), each set up
        // to wait: for a rider that takes it, for its map position.
        {0x04278C, 3, 0, {}, 0x0427EE, {}, {0x0445CE}, 0},
        {0x0425C4, 3, 0, {}, 0x042618, {}, {0x044470}, 0},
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

// The part list of as many records as the most that any type sharing it
// takes.
void put_parts(synthetic_program& program, const type_data& t)
{
    if (t.parts.empty() && present(program, t.part_list))
        return;
    uint32_t records = 0;
    for (const type_data& u : types())
        if (u.part_list == t.part_list)
            records = std::max<uint32_t>(records, u.records);
    claim(program, t.part_list, 8u * records, "a part list");
    for (uint32_t p = 0; p < records; ++p)
        put_part_list(program, t.part_list + 8 * p, {t.parts.empty() ? plain_part : t.parts[p]});
}

// An animation set that no other part has put: as put_scene_animation, but
// where the set's second frame-table word (set - 8, which only streams that
// set stream flag 4 read) is another set's last pose, only the first word
// and the poses.
void put_animation(synthetic_program& program, uint32_t set)
{
    if (present(program, set) || !present(program, set - 8)) {
        put_scene_animation(program, set, pose_list, part_name);
        return;
    }
    uint32_t poses = 0;
    while (poses < 26 && !present(program, set + 4 * poses) && !present(program, set + 4 * poses + 3))
        ++poses;
    claim(program, set - 4, 4 + 4 * poses, "an animation set");
    put_long(program, set - 4, stage_frame_tables);
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, set + 4 * p, pose_list);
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
        if (t.table != 0 && !present(program, t.table))
            put_scene_state_table(program, t.table, t.states, part_name);
        // Pieces that share a part list: the first puts it.
        bool shared = false;
        for (size_t j = 0; j < k; ++j)
            shared = shared || types()[j].part_list == t.part_list;
        if (!shared)
            put_parts(program, t);
        for (uint32_t set : t.animations)
            put_animation(program, set);
        if (t.rectangle != 0 && !present(program, t.rectangle))
            put_rectangle(program, t.rectangle, -64, 448, -64, 288);
    }
}

// The block drawer's four blocks (tiles without terrain, in the riders'
// rows) and the terrain block it writes high above them.
void put_drawer_blocks(synthetic_program& program)
{
    auto block = [&](uint32_t at, uint16_t word) {
        claim(program, at, 4, "a block");
        put_bytes(program, at, {1, 1});
        put_word(program, at + 2, word);
    };
    for (uint32_t at : {0x025804u, 0x02580Cu, 0x025814u, 0x025822u})
        block(at, campaign_air_block_word);
    block(0x025826, campaign_terrain_block_word);
}

// The campaign's riders leave these entries at the empty action; they are
// written over, as the riders' scene variants do.
// The poses that the objects show of sets that other parts have put with
// fewer poses: the last boss's set for the thrown and bouncing pieces, the
// stage objects' shared set for the caption walker, the thrown explosive's
// flight.
void put_further_poses(synthetic_program& program)
{
    struct pose_of {
        uint32_t set;
        uint32_t pose;
    };
    const pose_of poses[] = {{0x03F80A, 13}, {0x03F80A, 15}, {0x03F80A, 16}, {0x038F64, 19}, {0x038F64, 20},
                             {0x038F64, 21}, {0x038F64, 22}, {0x038F64, 23}, {0x03D4AA, 6}};
    for (const pose_of& p : poses) {
        const uint32_t at = p.set + 4 * p.pose;
        if (present(program, at))
            continue;
        claim(program, at, 4, "a pose of another part's animation set");
        put_long(program, at, pose_list);
    }
}

// The caption walker's variants: the frames it walks and its colour.
void put_walker_data(synthetic_program& program)
{
    claim(program, 0x026664, 6, "the caption walker's variants");
    put_bytes(program, 0x026664, {40, 0, 48, 0, 56, 0});
}

void put_actions(synthetic_program& program)
{
    for (uint32_t k = 0; k < 5; ++k)
        put_long(program, action_table + 4 * (7 + k), further_actions[k]);
}

void put_waves(synthetic_program& program)
{
    const size_t boss_wave = 3;
    const uint8_t launched_group = scene_free_slot_group(program, part_name);
    claim(program, slot_groups_address + 8 * launched_group, 8, "a slot group");
    put_slot_group(program, launched_group, launched_records, launched_records_end);
    std::vector<campaign_wave> waves;
    for (uint8_t w = 0; w < scene_t2c_wave_count; ++w) {
        std::vector<wave_step> steps;
        for (size_t k = 0; k < scene_t2c_object_count; ++k) {
            const scene_t2c_object& o = scene_t2c_objects[k];
            if (o.wave != w)
                continue;
            const bool launched = o.routine >= 0x0273B4 && o.routine <= 0x027440;
            const uint8_t slots = o.routine == 0x020ABE ? platform_slot_group
                                  : launched            ? launched_group
                                                        : object_slot_group;
            steps.push_back({wave_creation(uint8_t(spawn_group << 4 | slots), scene_t2c_type(o.routine), 0, o.dx, o.dy),
                             object_delay});
        }
        const int16_t index = int16_t(wave_script_index + w);
        claim(program, wave_scripts_address + 4 * uint32_t(index), 4, "a wave script's entry");
        put_wave_script(program, index, wave_script + 0x80 * w, 0x14, spawn_group, wave_delay, steps);
        if (w != boss_wave)
            waves.push_back({scene_t2c_positions[w], 6, index, 0});
    }
    replace_campaign_wave_script(program, 0, scene_t2c_positions[boss_wave], int16_t(wave_script_index + boss_wave));
    insert_campaign_waves(program, 0, waves);
}

} // namespace

const scene_t2c_object scene_t2c_objects[] = {
    {0x041BF6, 0, -40, 120, "sliding piece 0x041BF6"},
    {0x041C62, 0, -56, 120, "sliding piece 0x041C62"},
    {0x041E1A, 0, -72, 120, "drifting piece 0x041E1A"},
    {0x04222E, 0, -88, 120, "drifting piece 0x04222E"},
    {0x042294, 1, -40, 120, "drifting piece 0x042294"},
    {0x04233C, 1, -56, 120, "piece 0x04233C"},
    {0x04238C, 1, -72, 120, "piece 0x04238C"},
    {0x0423B0, 1, -88, 120, "humming piece"},
    {0x042570, 1, -104, 120, "piece ended by its animation"},
    {0x028F8C, 2, -40, 112, "standing piece 0x028F8C"},
    {0x028FF8, 2, -64, 112, "standing piece 0x028FF8"},
    {0x02583E, 2, -88, 96, "explosion 0x02583E"},
    {0x025668, 2, -112, 64, "block drawer 0x025668"},
    {0x026322, 3, -64, 8, "signalled scenery"},
    {0x026430, 3, 0, 0, "hopping special object"},
    {0x0273B4, 3, -40, 64, "launched piece 0x0273B4"},
    {0x0273C8, 3, -56, 64, "launched piece 0x0273C8"},
    {0x0273DC, 3, -72, 64, "launched piece 0x0273DC"},
    {0x0273F0, 3, -88, 64, "launched piece 0x0273F0"},
    {0x027404, 3, -104, 64, "launched piece 0x027404"},
    {0x027418, 3, -120, 64, "launched piece 0x027418"},
    {0x02742C, 3, -136, 64, "launched piece 0x02742C"},
    {0x027440, 3, -152, 64, "launched piece 0x027440"},
    {0x0265AE, 3, 0, 0, "caption walker"},
    {0x02B17C, 3, -160, 96, "piece thrown to the ground line"},
    {0x024818, 4, -40, 96, "thrown explosive"},
    {0x029028, 4, -56, 96, "thrown piece 0x029028"},
    {0x02B332, 4, -72, 96, "bouncing piece"},
    {0x0413A8, 4, -88, 96, "zoom pulse 1"},
    {0x0413C6, 4, -104, 96, "zoom pulse 2"},
    {0x041BB2, 4, -120, 184, "scrolling strip 0x041BB2"},
    {0x020ABE, 5, -40, -32, "falling platform"},
    {0x0414E8, 6, -40, 128, "wobble while the camera holds"},
    {0x04278C, 6, -64, 128, "liftable angled piece"},
    {0x0425C4, 6, -96, 160, "boarding carrier"},
};
const size_t scene_t2c_object_count = sizeof(scene_t2c_objects) / sizeof(scene_t2c_objects[0]);

synthetic_program scene_t2c_program()
{
    synthetic_program program = campaign_program();
    put_actions(program);
    put_types(program);
    put_drawer_blocks(program);
    put_walker_data(program);
    put_further_poses(program);
    put_waves(program);
    return program;
}

uint8_t scene_t2c_type(uint32_t routine)
{
    if (allocated_types().size() != types().size())
        scene_t2c_program();
    for (size_t k = 0; k < types().size(); ++k)
        if (types()[k].routine == routine)
            return allocated_types()[k];
    throw std::logic_error("scene t2c: no type of that routine");
}

const char* write_scene_t2c_pack(const char* path)
{
    return write_program_pack(path, scene_t2c_program(), paint_attract_graphics);
}

std::string scene_t2c_script() { return campaign_script(scene_t2c_run_frames); }
