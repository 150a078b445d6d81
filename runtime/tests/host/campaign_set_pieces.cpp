#include "runtime/tests/host/campaign_set_pieces.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/campaign_waves.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data.
constexpr uint32_t region_start = 0x096000, region_end = 0x099000;
constexpr uint32_t frame_table = 0x096000;       // 0x50 longs: every frame the one description
constexpr uint32_t frame_description = 0x096200; // one sub-frame
constexpr uint32_t pose_list = 0x096300;         // ten records, each the ending stream
constexpr uint32_t ending_stream = 0x096340;
constexpr uint32_t rising_pose_list = 0x096380; // the head's stream looping on the marked entry, the parts' ending
constexpr uint32_t marked_stream = 0x0963C0;
constexpr uint32_t swell_pose_list = 0x096400;
constexpr uint32_t swell_stream = 0x096404;
constexpr uint32_t zoom_lists = 0x096420; // three lists of 32 indexes
constexpr uint32_t wave_scripts = 0x096500; // 0x40 bytes a wave
constexpr uint32_t thrown_program = 0x096900;
constexpr int16_t first_wave_script = 96;
// The waves take no spawn group (0): none of them is dropped while another
// group lives, and none holds another wave back.
constexpr uint8_t spawn_group = 0;
constexpr uint8_t box_slot_group = 0; // the box objects' records, where the exploding piece finds the carrier
constexpr uint8_t slot_group = 2;
constexpr uint32_t frames = 0x50;
constexpr uint8_t marked_frame = 0x48; // the rising carrier's stream entry that lets it rise
constexpr uint8_t carrier_kind = 0xC0; // an object that carries
constexpr uint32_t explosion_animation = 0x0309CC;

// The fixed tables: each piece's part list, animation set and the contact
// word of its records.
struct piece_data {
    uint32_t part_list;
    uint32_t animation;
    uint16_t status_bits;
    uint16_t contact;
    uint8_t kind;
};
const std::map<uint32_t, piece_data>& piece_tables()
{
    // +0x02 bit 7 drawn, bit 4 moved with the map as the camera scrolls
    // (but for the strips, which scroll at their own rate, and the rising
    // carrier, which stays in the picture until it rises); bit 1 keeps the
    // object loop's own cull away from the pieces that must stay when they
    // are past the picture's edge.
    static const std::map<uint32_t, piece_data> tables = {
        {0x041256, {0x0412BE, 0x042F2A, 0x9000, 0, 0}},
        {0x04157E, {0x041528, 0x04304E, 0x9000, 0, 0}},
        {0x042400, {0x042474, 0x044348, 0x9000, 0x3000, 0}},
        {0x042A62, {0x042A94, 0x044812, 0x9200, 0, 0}},
        {0x0419F8, {0x041A38, 0x04342C, 0x9000, 0, 0}},
        {0x041AE2, {0x041B40, 0x043660, 0x8200, 0, 0}},
        {0x041A5A, {0x041A9E, 0x04347E, 0x9000, 0, 0}},
        {0x0422B0, {0x0422F2, 0x0441D2, 0x9000, 0, 0}},
        {0x041D66, {0x041DB4, 0x043598, 0xB000, 0, 0}}, // on the second layer pair, which stage 4 takes off it
        {0x042968, {0x0429AC, 0x0454EA, 0x9000, 0, 0}},
        {0x0426C8, {0x042618, 0x044470, 0x9200, 0x1000, 0}},
        {0x041E74, {0x041EE8, 0x0436C8, 0x8200, 0, 0}},
        {0x041FFA, {0x04207A, 0x043FAC, 0x9200, 0x3000, carrier_kind}},
        {0x042134, {0x042180, 0x0440D6, 0x9200, 0, 0}},
        {0x042AAA, {0x042B06, 0x04483E, 0x9200, 0x1000, 0}},
        {0x0413E4, {0x04144E, 0x042F9A, 0x9200, 0, 0}},
    };
    return tables;
}

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, "campaign set pieces", what);
}

void put_animation_set(synthetic_program& program, uint32_t table, uint32_t poses, uint32_t list, const char* what)
{
    claim(program, table - 8, 8 + 4 * poses, what);
    put_long(program, table - 4, frame_table);
    put_long(program, table - 8, frame_table);
    for (uint32_t p = 0; p < poses; ++p)
        put_long(program, table + 4 * p, list);
}

void put_frames(synthetic_program& program)
{
    for (uint32_t f = 0; f < frames; ++f)
        put_long(program, frame_table + 4 * f, frame_description);
    // The shooters' small sprite, in a box that the exploding piece's probe
    // finds above the drifting carrier's middle.
    put_inline_frame(program, frame_description, 0, {{.code = 0x0112, .half_width = 32, .half_height = 24}});
    // Every record shows the frame for 12 frames and marks its animation's
    // end; the rising carrier's head shows the marked entry.
    for (uint32_t r = 0; r < 10; ++r)
        put_long(program, pose_list + 4 * r, ending_stream);
    put_ending_stream(program, ending_stream, 0);
    put_long(program, rising_pose_list, marked_stream);
    for (uint32_t r = 1; r < 8; ++r)
        put_long(program, rising_pose_list + 4 * r, ending_stream);
    put_bytes(program, marked_stream,
              join({display_entry(8, marked_frame), command_entry(0x40, {long_bytes(marked_stream)})}));
    // The swelling piece's stream first keeps the record's own scale byte
    // from the frame's (stream flag 6), then shows the frame as the others.
    put_long(program, swell_pose_list, swell_stream);
    const uint32_t ending = swell_stream + 8;
    put_bytes(program, swell_stream, join({command_entry(0x20, {long_bytes(0x0136DA)}), display_entry(12, 0)}));
    put_ending_stream(program, ending, 0);
}

void put_piece_tables(synthetic_program& program)
{
    for (const campaign_set_piece& p : campaign_set_pieces) {
        const piece_data& d = piece_tables().at(p.routine);
        put_type_entry(program, int8_t(p.type), p.routine);
        put_part_count(program, p.type, p.records);
        claim(program, d.part_list, 8 * p.records, p.name);
        for (uint32_t k = 0; k < p.records; ++k) {
            // The contact and kind on the head alone (the wheel's on its
            // two platforms, the parts +0x200 and +0x280).
            const bool wheel_platform = p.routine == 0x042AAA && k >= 4;
            const bool head = k == 0 && p.routine != 0x042AAA;
            const uint16_t contact = head || wheel_platform ? d.contact : 0;
            put_part_list(program, d.part_list + 8 * k, {{d.status_bits, contact, 0xFFFF, head ? d.kind : uint8_t(0), 0}});
        }
        put_animation_set(program, d.animation, 3, p.routine == 0x0422B0 ? swell_pose_list : pose_list, p.name);
        // The rising carrier animates on the marked entry until it rises
        // with pose 2, whose animation ends.
        if (p.routine == 0x041E74)
            put_long(program, d.animation, rising_pose_list);
    }
    // The exploding piece's explosion.
    put_animation_set(program, explosion_animation, 1, pose_list, "the explosion's animation");
}

void put_piece_data(synthetic_program& program)
{
    // The pulse's three lists of scale-table indexes and the wobble's list.
    claim(program, 0x04133C, 12 + 32, "the zoom lists");
    for (uint32_t v = 0; v < 3; ++v) {
        put_long(program, 0x04133C + 4 * v, zoom_lists + 32 * v);
        for (uint32_t i = 0; i < 32; ++i)
            put_bytes(program, zoom_lists + 32 * v + i, {uint8_t(24 + (i < 16 ? i : 31 - i) * (v + 1))});
    }
    for (uint32_t i = 0; i < 32; ++i)
        put_bytes(program, 0x041348 + i, {uint8_t(28 + (i < 16 ? i : 31 - i) / 2)});
    // The colour cycle's eight colour bytes.
    claim(program, 0x04175E, 8, "the colour cycle's values");
    for (uint32_t k = 0; k < 8; ++k)
        put_bytes(program, 0x04175E + k, {uint8_t(0x30 + k)});
    // The scripted piece's script and the drifting carrier's: each spawns a
    // colour-cycling piece into the set pieces' slots, then stops.
    const uint8_t spawned = 0x42;
    for (uint32_t script : {0x041DBCu, 0x0420F4u}) {
        claim(program, script, 16, "an object script");
        put_object_script(program, script, {{0x11, 1, slot_group, spawned, 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    }
    // The thrown piece's state table, and its program: pose 1 and its
    // direction, which launch it, then nothing more.
    claim(program, 0x042978, 16, "the thrown piece's state table");
    put_state_table(program, 0x042978, {{0, 0x042984}, {1, 0x0429B4}, {2, 0x0429E4}, {3, 0x042A5C}});
    put_object_program(program, campaign_thrown_piece_program, thrown_program, thrown_program + 0x10, {0x00, 0x8000});
    put_long(program, thrown_program + 0x10, 0x045702);
    put_bytes(program, thrown_program + 0x14, {0, campaign_thrown_piece_angle, 0x20, 1});
    // The collapsing row's copies: their y offsets and release delays.
    claim(program, 0x04246C, campaign_collapsing_copies, "the collapsing row's offsets");
    claim(program, 0x0424B6, campaign_collapsing_copies, "the collapsing row's delays");
    for (uint32_t n = 0; n < campaign_collapsing_copies; ++n) {
        put_bytes(program, 0x04246C + n, {uint8_t(campaign_collapsing_offsets[n])});
        put_bytes(program, 0x0424B6 + n, {uint8_t(8 + 8 * n)});
    }
    // The cull rectangles of the collapsing row, the boarding carrier and
    // the wheel: the picture and a margin.
    for (uint32_t rectangle : {0x0144BEu, 0x0144C6u, 0x0144CEu}) {
        claim(program, rectangle, 8, "a cull rectangle");
        put_rectangle(program, rectangle, -64, 448, -64, 400);
    }
}

// One wave for each stage and position, its pieces created in the table's
// order.
void put_waves(synthetic_program& program)
{
    std::map<std::pair<uint8_t, uint16_t>, std::vector<const campaign_set_piece*>> waves;
    for (const campaign_set_piece& p : campaign_set_pieces)
        waves[{p.stage, p.position}].push_back(&p);
    std::map<uint8_t, std::vector<campaign_wave>> by_stage;
    uint32_t n = 0;
    for (const auto& [key, pieces] : waves) {
        const int16_t script = int16_t(first_wave_script + n);
        std::vector<wave_step> steps;
        for (const campaign_set_piece* p : pieces) {
            const uint8_t slots = p->routine == 0x041FFA ? box_slot_group : slot_group;
            const int16_t program_index = p->routine == 0x042968 ? int16_t(campaign_thrown_piece_program) : 0;
            // The collapsing row's copies side by side, 32 pixels apart.
            const uint32_t copies = p->routine == 0x042400 ? campaign_collapsing_copies : 1;
            for (uint32_t c = 0; c < copies; ++c)
                steps.push_back({wave_creation(uint8_t(spawn_group << 4 | slots), p->type, program_index,
                                               p->dx + 32 * int(c), p->dy),
                                 0});
        }
        const uint8_t delay = 10;
        const uint32_t address = wave_scripts + 0x40 * n;
        claim(program, address, 0x40, "a wave script");
        put_wave_script(program, script, address, 0x14, spawn_group, delay, steps);
        by_stage[key.first].push_back({key.second, 6, script, 0});
        ++n;
    }
    for (const auto& [stage, list] : by_stage)
        insert_campaign_waves(program, stage, list);
}

} // namespace

void put_campaign_set_pieces(synthetic_program& program)
{
    claim(program, region_start, region_end - region_start, "its region");
    put_frames(program);
    put_piece_tables(program);
    put_piece_data(program);
    put_waves(program);
}
