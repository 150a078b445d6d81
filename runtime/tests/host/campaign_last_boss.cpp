#include "runtime/tests/host/campaign_last_boss.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_bosses.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_scenery.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data.
constexpr uint32_t region_start = 0x0A5000, region_end = 0x0A8000;
constexpr uint32_t wave_script = region_start;              // the boss wave
constexpr uint32_t program_header = region_start + 0x100;   // the boss's: header, then the base
constexpr uint32_t pose_lists = region_start + 0x200;       // the boss's eight records
constexpr uint32_t streams = region_start + 0x300;          // 0x20 bytes a stream
constexpr uint32_t attack_tables_at = region_start + 0x400; // 0x80 bytes an attack record's tables
constexpr uint32_t projectile_lists = region_start + 0x600; // 0x10 bytes a list
constexpr uint32_t frame_table = region_start + 0x700;      // four frames, all the tall body
constexpr uint32_t frame_description = region_start + 0x720;
constexpr uint32_t stage_record_copy = region_start + 0x800; // stage 7's scroll record
constexpr int16_t boss_wave_index = int16_t(16 + campaign_last_boss_stage); // the bosses' own: 16 + the stage
constexpr uint8_t boss_wave_delay = 1;

// The fixed program data the routines read.
constexpr uint32_t boss_state_table = 0x0299D6;
constexpr uint32_t boss_part_list = 0x029A18;
constexpr uint32_t boss_hit_point_words = boss_part_list + 8 * 8; // by player count, after the eight items
constexpr uint32_t boss_animation_set = 0x03F80A;
constexpr uint32_t entrance_script = 0x029C7C;
constexpr uint32_t landing_patch = 0x029DF2;
constexpr uint32_t volley_attack = 0x015300, aimed_attack = 0x01531C;
constexpr uint32_t volley_countdowns = 0x01540C; // by rank: after a volley, between shots
constexpr uint32_t defeat_palettes = 0x06F120, restored_palettes = 0x010D9E;
constexpr uint32_t defeat_scene_script = 0x02AE20;
constexpr uint32_t companion_part_list = 0x026D90;
constexpr uint32_t companion_animations = 0x038F64;
constexpr uint32_t barrier_state_table = 0x024D66, barrier_part_list = 0x024DC0;
constexpr uint32_t barrier_standing_block = 0x024ECA, barrier_open_block = 0x024ED4;
constexpr uint32_t stage_records = 0x06917A;      // a scroll record's address a stage
constexpr uint32_t stage_record_bytes = 114;
constexpr uint32_t stage_end_word = 8;             // the map's end, in pixels of layer A's odometer
constexpr uint16_t last_stage_end = 416;
constexpr uint32_t metatile_attributes = 0x05E1DA; // 16 bytes a set, 4 cell rows of 4 from the top
constexpr uint32_t attribute_words = 0x05E9DA;     // a word for every attribute byte
constexpr uint32_t attribute_sets = 128;
constexpr uint32_t auto_state_table = 0x0569FA; // the riders' automatic states' routines
constexpr uint32_t kind_state_table = 0x05846A; // and their kind states'
constexpr uint32_t picked_rider_act = 0x05873C;
constexpr uint32_t ranks = 64;

// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// The raised floor's attribute: solid (the probes' contact bit 4), result
// code 0, and the word's bit 9, which the probe reports as bit 11 of its
// result (the floor of the second level). No attribute set of the stage
// uses the byte; its word is the small stage's only one with that bit.
constexpr uint8_t raised_attribute = 0x7A;
constexpr uint16_t raised_word = 0x0238;
// The attribute sets of the landing's terrain: the small stage's free and
// solid ones, and one of its unused sets whose top cell row is raised floor.
constexpr uint8_t set_free = 0, set_solid = 1, set_raised_top = 0x78;

// The boss's eight records: slot group 5, the first eight records of the
// sprite RAM (stage 6's covers' four among them), which nothing else of
// stage 7 takes; slot group 0's are taken by the stage's walkers still in
// play when the boss wave comes. The companion and the barrier piece take
// the scenery's slot group 2.
constexpr uint8_t boss_slot_group = 5, object_slot_group = 2;

// Copies what `part` holds into `program`, which must not hold any of it
// yet.
void merge_fresh(synthetic_program& program, const synthetic_program& part)
{
    for (size_t a = 0; a < part.presence.size(); ++a) {
        if (!part.presence[a])
            continue;
        if (program.presence.at(a))
            throw std::logic_error("campaign last boss: program data already written at " + std::to_string(a));
        program.image[a] = part.image[a];
        program.presence[a] = 1;
    }
}

// The body: 500 pixels wide and 320 tall, so that the riders' shots strike
// it on the floor and on the raised floor wherever it stands: the riders
// fight it from the picture's right edge (x 368), where they stop once they
// have control again after its entrance, facing right.
void put_body_frames(synthetic_program& program)
{
    put_inline_frame(program, frame_description, 0, {{.code = 0x0120, .half_width = 250, .half_height = 160}});
    put_frame_table(program, frame_table, {frame_description, frame_description, frame_description, frame_description});
}

// Stage 7's own scroll record: the shared one's, with the map's end just
// past the boss wave, so that the camera holds (which the boss's entrance
// waits for) soon after the boss has come in. No wave of the stage lies
// beyond the boss wave.
void put_last_stage_end(synthetic_program& program)
{
    const uint32_t entry = stage_records + 4 * campaign_last_boss_stage;
    const uint32_t shared = image_long(program, entry);
    for (uint32_t k = 0; k < stage_record_bytes; ++k)
        put_bytes(program, stage_record_copy + k, {program.image.at(shared + k)});
    put_word(program, stage_record_copy + stage_end_word, last_stage_end);
    put_long(program, entry, stage_record_copy);
}

// The raised floor's attribute: its word in the small stage's table of
// attribute words (all of them the byte itself), and its set.
void put_raised_attribute(synthetic_program& program)
{
    if (program.image.at(attribute_words + 2 * raised_attribute) != 0 ||
        program.image.at(attribute_words + 2 * raised_attribute + 1) != raised_attribute)
        throw std::logic_error("campaign last boss: the raised floor's attribute word is taken");
    for (uint32_t a = metatile_attributes; a < metatile_attributes + 16 * attribute_sets; ++a)
        if (program.image.at(a) == raised_attribute)
            throw std::logic_error("campaign last boss: an attribute set uses the raised floor's attribute");
    for (uint32_t k = 0; k < 16; ++k)
        if (program.image.at(metatile_attributes + 16 * set_raised_top + k) != 0)
            throw std::logic_error("campaign last boss: the raised floor's attribute set is taken");
    put_word(program, attribute_words + 2 * raised_attribute, raised_word);
    for (uint32_t k = 0; k < 4; ++k)
        put_bytes(program, metatile_attributes + 16 * set_raised_top + k, {raised_attribute});
}

// The landing's patch: it rewrites the terrain under the whole 16 metatile
// columns of the window from the screen point (104, 32) on, its metatile
// rows from that point's (the floor's upper row) down and round to the top.
// The floor's two rows stay solid, and the fifth row after them has its top
// cell row raised all the way across: wherever the boss climbs, the raised
// floor is above it.
void put_landing_patch(synthetic_program& program)
{
    constexpr uint32_t columns = 16, rows = 8, raised_row = 5;
    put_bytes(program, landing_patch, {uint8_t(columns), uint8_t(rows)});
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            const uint8_t set = r < 2 ? set_solid : r == raised_row ? set_raised_top : set_free;
            put_word(program, landing_patch + 2 + 2 * (columns * r + c), uint16_t(set << 9));
        }
}

// A type that can be struck: its routine, its part count, the stage's
// score and its state table.
void put_struck_type(synthetic_program& program, uint8_t type, uint32_t routine, uint8_t parts, uint32_t table,
                     std::initializer_list<state_entry> states)
{
    put_type_entry(program, int8_t(type), routine);
    put_part_count(program, type, parts);
    put_score_index(program, int8_t(type), stage_score_index);
    put_state_table(program, table, states);
}

void put_boss(synthetic_program& program)
{
    put_struck_type(program, campaign_last_boss_type, 0x0299C2, 8, boss_state_table,
                    {{0, 0x0299E2}, {1, 0x029AB6}, {2, 0x029AD0}, {-1, 0x029A60}, {-2, no_target}});
    // The head can be struck once its entrance has ended and while the
    // command lets it; it starts on the ground layer. Its seven parts cannot
    // be struck.
    const part_item head = {0x8010, 0x0020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8010, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, boss_part_list, {head, part, part, part, part, part, part, part},
                  {campaign_last_boss_hit_points, campaign_last_boss_hit_points, campaign_last_boss_hit_points,
                   campaign_last_boss_hit_points});
    put_boss_streams(program, boss_animation_set, pose_lists, streams, 8, frame_table);
    // The program: facing the screen's centre, direction 64, sprite-order
    // group 8, mode 0 and the walking speed (1.5 pixels a frame); then the
    // command.
    const uint32_t base = program_header + 0x20;
    put_object_program(program, campaign_last_boss_program, program_header, base, {0x00, 0x10});
    put_step_entry(program, base, 0x029166, {0x00, 64, 8, 0, 0x01, 0x80});
    put_step_entry(program, base + 0x10, 0x029ADC);
    // The entrance's script ends at once.
    put_object_script(program, entrance_script, {{0x80, 0, 0, 0, 0, 0, 0}});
    // The volley's series and the aimed attack's two shots; the pauses by
    // rank: 40 frames after a volley, 6 between its shots.
    put_boss_series(program, volley_attack, attack_tables_at, projectile_lists, 9);
    put_boss_series(program, aimed_attack, attack_tables_at + 0x80, projectile_lists + 0x10, 2);
    for (uint32_t r = 0; r < ranks; ++r)
        put_bytes(program, volley_countdowns + 2 * r, {40, 6});
    // The defeat scene: its palette sets load no bank; its script brings the
    // stage's fuse (the scenery's), which takes the special object's place
    // and goes when it has burnt and exploded, so that the scene goes on.
    put_word(program, defeat_palettes, 0);
    put_word(program, restored_palettes, 0);
    put_object_script(program, defeat_scene_script,
                      {{0x01, 1, object_slot_group, campaign_fuse_type, campaign_scenery_object_program, 0, 0},
                       {0x80, 0, 0, 0, 0, 0, 0}});
}

// The companion: two records on the stage's animations (every pose an
// animation that ends, again after each resume); its first signal resumes
// them, its animation's end and the second signal resume them again.
void put_companion(synthetic_program& program)
{
    constexpr uint8_t type = campaign_last_boss_companion_type;
    put_type_entry(program, int8_t(type), 0x026D3E);
    put_part_count(program, type, 2);
    const part_item item = {0x8010, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, companion_part_list, {item, item});
}

// The barrier piece: three records, struck through its head; its fall opens
// nothing (its patches write the floor's and the free sets where they stand).
void put_barrier(synthetic_program& program)
{
    put_struck_type(program, campaign_last_boss_barrier_type, 0x024D42, 3, barrier_state_table,
                    {{0, 0x024D80}, {1, 0x024DEE}, {-1, 0x024E6A}, {-2, 0x024E7A}, {-3, 0x024EEA}, {-6, 0x024EFA},
                     {-7, 0x024F24}, {-8, 0x024F72}});
    const part_item head = {0x8010, 0x0000, 0x0000, 0x00, 0x00};
    const part_item part = {0x8010, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, barrier_part_list, {head, part, part}, {campaign_last_boss_barrier_hit_points});
    put_bytes(program, barrier_standing_block, {1, 1});
    put_word(program, barrier_standing_block + 2, uint16_t(set_solid << 9));
    put_bytes(program, barrier_open_block, {1, 1});
    put_word(program, barrier_open_block + 2, uint16_t(set_free << 9));
}

// The riders' automatic states of the boss's entrance: once the camera
// holds at the map's end while the boss is there, each rider is taken into
// state 45 wherever it stands; it walks right to x 320 and stands there
// (state 46), then waits for the entrance's landing (state 47) and takes
// control again. The rider pack leaves these states empty.
void put_entrance_auto_states(synthetic_program& program)
{
    constexpr uint32_t states[3][2] = {{45, 0x057C54}, {46, 0x057D3E}, {47, 0x057504}};
    for (const auto& [state, routine] : states) {
        const uint32_t entry = auto_state_table + 4 * state;
        if (!program.presence.at(entry) || image_long(program, entry) != 0)
            throw std::logic_error("campaign last boss: automatic state " + std::to_string(state) + " is taken");
        put_long(program, entry, routine);
    }
}

// The riders' kind state of the defeat scene's end: the scene puts every
// rider into kind state 5, which here plays the victory act of the stage
// pack's stage ends (the picked rider's act once the victory flag is set,
// then the end of the walk).
void put_victory_kind_state(synthetic_program& program)
{
    const uint32_t entry = kind_state_table + 4 * 5;
    if (!program.presence.at(entry) || image_long(program, entry) != 0)
        throw std::logic_error("campaign last boss: kind state 5 is taken");
    put_long(program, entry, picked_rider_act);
}

// The wave: the companion at the picture's right edge, the boss left of it,
// up from the floor, and the barrier piece just right of where the riders
// stop at the map's end, in the way of their shots. It waits a single frame
// before its first record: a wave's place follows the camera while it
// waits, and BOSS RUSH's quicker run-up would otherwise bring the boss out
// further left, where the stage's own floor (under the boss's entrance,
// before its landing patch) stands higher and its climb finds no raised
// floor above it.
std::vector<wave_step> wave_steps()
{
    return {{wave_creation(0x50 | object_slot_group, campaign_last_boss_companion_type, 0, -42, 16), 2},
            {wave_creation(0x50 | boss_slot_group, campaign_last_boss_type, int16_t(campaign_last_boss_program), -82, 16),
             1},
            {wave_creation(0x50 | object_slot_group, campaign_last_boss_barrier_type, 0, -54, 16), 0}};
}

// The fight's script: the campaign's lines up to the boss's landing
// (15441), then the riders' own. Both shoot every 12 frames to the end; the
// first rider, standing on the floor beside the boss, crouches for 120
// frames from 15489, so that the boss's first volley on that floor turns
// into the aimed attack at it, and the boss's choices from there (the
// draws of the object program's random numbers) take it up onto the raised
// floor twice, the second time once it has dropped from there, and through
// the raised floor's choices with the riders' shots near it.
constexpr size_t fight_lines_from = 15440;
constexpr int fight_first_shot = 15452, fight_crouch_from = 15489, fight_crouch_frames = 120;
std::string fight_lines(size_t frames, int crouch_from, int crouch_frames)
{
    std::string s = "# the last boss's fight: the riders shoot; the first crouches beside it\n";
    for (int f = fight_first_shot; f <= int(frames) - 2; f += 12) {
        if (f > crouch_from && f - 12 <= crouch_from)
            s += std::to_string(crouch_from) + " hold down1\n";
        if (f > crouch_from + crouch_frames && f - 12 <= crouch_from + crouch_frames)
            s += std::to_string(crouch_from + crouch_frames) + " release down1\n";
        s += std::to_string(f) + " press shoot1\n" + std::to_string(f) + " press shoot2\n";
    }
    return s;
}

} // namespace

bool campaign_last_boss_rewrites(uint32_t address)
{
    const uint32_t entry = stage_records + 4 * campaign_last_boss_stage;
    const uint32_t word = attribute_words + 2 * raised_attribute;
    return (address >= entry && address < entry + 4) || (address >= word && address < word + 2);
}

void put_campaign_last_boss(synthetic_program& program)
{
    if (!program.presence.at(companion_animations))
        throw std::logic_error("campaign last boss: the stage's animations are missing");
    synthetic_program part = empty_program();
    put_slot_group(part, boss_slot_group, 0x180000, 0x180400);
    put_body_frames(part);
    put_landing_patch(part);
    put_boss(part);
    put_companion(part);
    put_barrier(part);
    put_wave_script(part, boss_wave_index, wave_script, 0x14, 5, boss_wave_delay, wave_steps());
    merge_fresh(program, part);
    put_last_stage_end(program);
    put_raised_attribute(program);
    put_entrance_auto_states(program);
    put_victory_kind_state(program);
    replace_campaign_wave_script(program, campaign_last_boss_stage, stage_boss_wave_position, boss_wave_index);
}

synthetic_program campaign_last_boss_fight_program()
{
    synthetic_program program = campaign_program();
    for (uint32_t players = 0; players < 4; ++players)
        put_word(program, boss_hit_point_words + 2 * players, campaign_last_boss_fight_hit_points);
    return program;
}

const char* write_campaign_last_boss_fight_pack(const char* path)
{
    return write_program_pack(path, campaign_last_boss_fight_program(), paint_attract_graphics);
}

std::string campaign_last_boss_fight_script(size_t frames)
{
    return campaign_last_boss_fight_script(frames, fight_crouch_from, fight_crouch_frames);
}

std::string campaign_last_boss_fight_script(size_t frames, int crouch_from, int crouch_frames)
{
    std::string s = campaign_script(fight_lines_from);
    // The campaign's lines without their end.
    s.erase(s.rfind(std::to_string(fight_lines_from - 1) + " end\n"));
    s += fight_lines(frames, crouch_from, crouch_frames);
    return s + std::to_string(frames - 1) + " end\n";
}
