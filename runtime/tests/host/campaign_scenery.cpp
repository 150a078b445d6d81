#include "runtime/tests/host/campaign_scenery.h"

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

// This part's own program data, clear of the campaign's.
constexpr uint32_t region_start = 0x093000, region_end = 0x096000;
constexpr uint32_t wave_scripts = 0x093000; // 0x40 bytes a wave
constexpr uint32_t program_header = 0x093400;
constexpr uint32_t streams = 0x093500;    // 0x20 bytes a stream
constexpr uint32_t pose_lists = 0x093600; // 0x20 bytes a list
constexpr int16_t first_wave_script = 80;
constexpr uint8_t wave_height = 6; // 48 pixels
constexpr uint8_t slot_group = 2;

// What a state table holds for a state with no routine of its own.
constexpr uint32_t no_target = 0x4E754E75;

// The streams: a small frame (the stage pack's frame 2) or a large one (its
// frame 3), each for 12 frames and marking the animation's end, again and
// again; and a pose list of four records of each.
enum stream_kind : uint32_t { small_stream, large_stream };
constexpr uint32_t stream_at(stream_kind kind) { return streams + 0x20 * kind; }
constexpr uint32_t pose_list_at(stream_kind kind) { return pose_lists + 0x20 * kind; }

void check_free(const synthetic_program& program, uint32_t from, uint32_t to)
{
    for (uint32_t a = from; a < to; ++a)
        if (program.presence.at(a))
            throw std::logic_error("campaign scenery: program data already written at " + std::to_string(a));
}

void put_streams(synthetic_program& program)
{
    put_ending_stream(program, stream_at(small_stream), 2);
    put_ending_stream(program, stream_at(large_stream), 3);
    for (stream_kind kind : {small_stream, large_stream})
        for (uint32_t r = 0; r < 4; ++r)
            put_long(program, pose_list_at(kind) + 4 * r, stream_at(kind));
}

// An animation set at its fixed address: every pose up to `poses` shows
// `kind` on every record. A set another part of the campaign has written
// already (the brothers' 0x03D4AA, the obstacles' fragments' 0x038F64) is
// kept: each of its poses shows its records something that ends; only the
// poses past the ones it has are added.
void put_animation_set(synthetic_program& program, uint32_t table, uint32_t poses, stream_kind kind)
{
    if (program.presence.at(table)) {
        for (uint32_t p = 0; p < poses; ++p)
            if (!program.presence.at(table + 4 * p))
                put_long(program, table + 4 * p, pose_list_at(kind));
        return;
    }
    check_free(program, table - 8, table + 4 * poses);
    put_stream_table(program, table, stage_frame_tables, stage_frame_tables, {});
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, table + 4 * p, pose_list_at(kind));
}

// A type's entry, record count and parts: a head that the riders' shots
// strike (with its hit points) or not, and parts that are never struck.
void put_type(synthetic_program& program, uint8_t type, uint32_t routine, uint8_t records, uint32_t part_list,
              uint16_t hit_points = 0xFFFF)
{
    put_type_entry(program, int8_t(type), routine);
    put_part_count(program, type, records);
    const bool struck = hit_points != 0xFFFF;
    if (struck)
        put_score_index(program, int8_t(type), stage_score_index);
    const part_item head = {0x8000, uint16_t(struck ? 0x4000 : 0x0000), hit_points, 0x00, 0x00};
    const part_item part = {0x8000, 0x0000, 0xFFFF, 0x00, 0x00};
    check_free(program, part_list, part_list + 8 * records);
    switch (records) {
    case 1: put_part_list(program, part_list, {head}); break;
    case 2: put_part_list(program, part_list, {head, part}); break;
    case 3: put_part_list(program, part_list, {head, part, part}); break;
    default: put_part_list(program, part_list, {head, part, part, part}); break;
    }
}

void put_standing_set_pieces(synthetic_program& program)
{
    put_type(program, campaign_decor_type, 0x028624, 1, 0x028666);
    put_state_table(program, 0x028638, {{0, 0x028640}, {1, 0x02866E}});
    put_animation_set(program, 0x03BD4C, 16, large_stream);
    // Each kill of the restoring piece leads to its counter's step, the
    // third to the fall; it then goes when its animation has ended.
    put_type(program, campaign_restoring_type, 0x028EE4, 2, 0x028F2C, campaign_restoring_hit_points);
    put_state_table(program, 0x028EF8, {{0, 0x028F00}, {1, 0x028F7A}, {-1, 0x028F3C}, {-2, no_target}});
    put_animation_set(program, 0x03DCB0, 32, small_stream);
}

void put_lobbed_bombs(synthetic_program& program)
{
    put_type(program, campaign_bomb_type, 0x028C3C, 2, 0x028CAC);
    put_state_table(program, 0x028C50, {{0, 0x028C5C}, {1, 0x028CBC}, {2, 0x028D5E}});
    put_type_entry(program, int8_t(campaign_explosion_type), 0x028C0C);
    put_part_count(program, campaign_explosion_type, 2);
    put_animation_set(program, 0x038014, 4, large_stream);
    // The throw to the left: set-up, flight, then the burn-out's fuse and
    // burning; a shot one falls on.
    put_type(program, campaign_burning_throw_type, 0x028D7C, 1, 0x028DD4);
    put_state_table(program, 0x028D96,
                    {{0, 0x028DA6}, {1, 0x028DDC}, {2, 0x025FFE}, {3, 0x026016}, {-1, 0x026028}});
    put_animation_set(program, 0x03AB8A, 32, small_stream);
    put_animation_set(program, 0x038F64, 64, small_stream);
    // The piece thrown right: set-up, then its behaviour steps (fall and
    // land, lie, blink away by the blink masks, with its part).
    put_type(program, campaign_thrown_piece_type, 0x029040, 2, 0x02909C);
    put_state_table(program, 0x029050, {{0, 0x029066}, {1, 0x0290A4}});
    if (!program.presence.at(0x01E57A))
        for (uint32_t k = 0; k < 4; ++k)
            put_word(program, 0x01E57A + 2 * k, 0x5555);
}

// The map blocks of the signalled piece: two rows of three metatiles, one of
// two and a column of two, all the small stage's metatile 0x41.
void put_map_blocks(synthetic_program& program)
{
    constexpr uint16_t metatile = 0x0041;
    put_bytes(program, 0x026C48, {3, 2});
    for (uint32_t k = 0; k < 6; ++k)
        put_word(program, 0x026C4A + 2 * k, metatile);
    put_bytes(program, 0x026C56, {2, 1});
    put_word(program, 0x026C58, metatile);
    put_word(program, 0x026C5A, metatile);
    put_bytes(program, 0x026C5C, {1, 2});
    put_word(program, 0x026C5E, metatile);
    put_word(program, 0x026C60, metatile);
}

void put_signalled_scenery(synthetic_program& program)
{
    if (!program.presence.at(0x00C3AA))
        throw std::logic_error("campaign scenery: the map patches' layer records are missing");
    put_type(program, campaign_map_patcher_type, 0x026B46, 4, 0x026B9C);
    put_map_blocks(program);
    put_type(program, campaign_fuse_type, 0x026C62, 2, 0x026CB6);
    put_animation_set(program, 0x030CCE, 4, large_stream);
    // The explosion's two scripts: an explosion of its own on each side (the
    // second script's end follows them).
    put_object_script(program, 0x026D16,
                      {{0x01, 1, slot_group, campaign_explosion_type, campaign_scenery_object_program, -24, 0}});
    put_object_script(program, 0x026D1E,
                      {{0x01, 1, slot_group, campaign_explosion_type, campaign_scenery_object_program, 24, 0},
                       {0x80, 0, 0, 0, 0, 0, 0}});
}

void put_waves(synthetic_program& program)
{
    for (size_t k = 0; k < campaign_scenery_object_wave_count; ++k) {
        const campaign_scenery_object_wave& w = campaign_scenery_object_waves[k];
        std::vector<wave_step> steps;
        for (size_t n = 0; n < w.count; ++n) {
            const campaign_scenery_object& o = w.objects[n];
            const uint8_t next_delay = n + 1 < w.count ? w.objects[n + 1].delay : 0;
            steps.push_back({wave_creation(slot_group, o.type, int16_t(campaign_scenery_object_program), w.from_left ? o.x : -o.x,
                                           o.dy),
                             next_delay});
        }
        // Spawn group 0: no wave waits for these objects, and they for none;
        // slot group 2, clear of the walkers' and the bosses' records.
        // The delays count every frame; from the left, the objects come right
        // of the picture's left edge, wherever the scroll has taken it.
        const uint8_t flags_a = uint8_t(0x14 | (w.from_left ? 0x48 : 0x00));
        const int16_t script = int16_t(first_wave_script + k);
        put_wave_script(program, script, wave_scripts + 0x40 * uint32_t(k), flags_a, 0, w.objects[0].delay, steps);
        insert_campaign_waves(program, w.stage, {{w.position, wave_height, script, 0}});
    }
}

} // namespace

void put_campaign_scenery(synthetic_program& program)
{
    check_free(program, region_start, region_end);
    static_assert(campaign_scenery_object_wave_count * 0x40 <= program_header - wave_scripts, "room for the waves");
    put_object_program(program, campaign_scenery_object_program, program_header, program_header + 0x10, {0x8000});
    put_streams(program);
    put_standing_set_pieces(program);
    put_lobbed_bombs(program);
    put_signalled_scenery(program);
    put_waves(program);
}
