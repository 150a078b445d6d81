#include "runtime/tests/host/campaign_flash.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data.
constexpr uint32_t region_start = 0x095000, region_end = 0x096000;
constexpr uint32_t wave_scripts = 0x095000; // 0x40 bytes a wave
constexpr uint32_t stream = 0x095100;
constexpr uint32_t pose_list = 0x095120;
constexpr uint32_t fade_target = 0x095140; // 16 colours
constexpr int16_t first_wave_script = 84;
constexpr uint8_t slot_group = 2;
constexpr uint8_t spawn_group = 0; // dropped by no other wave, holding none back

// The fixed tables the types read.
constexpr uint32_t event_part_list = 0x026FDA;
constexpr uint32_t first_scripts = 0x026FE2, second_scripts = 0x02724C; // 15 and 19 records
constexpr uint32_t colour_entries = 0x02711C;
constexpr uint32_t piece_part_list = 0x027360;
constexpr uint32_t swinging_part_list = 0x0275F8;
constexpr uint32_t flash_animation = 0x037416; // poses 18 to 25
constexpr uint32_t shared_animation = 0x038F64; // the scenery's pose 43, the swinging objects' 51
constexpr uint32_t fades[2] = {0x06F1A6, 0x06F1C2};
constexpr uint32_t scenery_part_list = 0x026E46; // four records

uint8_t type_of(uint32_t routine)
{
    for (const campaign_flash_type& t : campaign_flash_types)
        if (t.routine == routine)
            return t.type;
    throw std::logic_error("campaign flash: no type for a routine");
}

void claim(const synthetic_program& program, uint32_t address, uint32_t size, const char* what)
{
    claim_campaign_bytes(program, address, size, "campaign flash", what);
}

void put_types(synthetic_program& program)
{
    // Drawn, and kept from the object loop's cull: the event drifts right
    // past the picture and the pieces left of it, each until the event ends.
    const part_item item = {0x8200, 0, 0xFFFF, 0, 0};
    for (const campaign_flash_type& t : campaign_flash_types) {
        put_type_entry(program, int8_t(t.type), t.routine);
        put_part_count(program, t.type, t.records);
    }
    for (uint32_t list : {event_part_list, piece_part_list, swinging_part_list}) {
        claim(program, list, 8, "a part list");
        put_part_list(program, list, {item});
    }
    // The scenery moves with the map as the camera scrolls; kept from the
    // cull, it leaves by its own test.
    const part_item scenery = {0x9200, 0, 0xFFFF, 0, 0};
    claim(program, scenery_part_list, 32, "the scenery's part list");
    put_part_list(program, scenery_part_list, {scenery, scenery, scenery, scenery});
}

// Every pose keeps the record's own scale byte (stream flag 6), which the
// event and the swinging objects step, then shows the stage pack's small
// frame for 12 frames and marks the animation's end, which the burst pieces
// wait for.
void put_animations(synthetic_program& program)
{
    put_bytes(program, stream, join({command_entry(0x20, {long_bytes(0x0136DA)}), display_entry(12, 2)}));
    put_ending_stream(program, stream + 8, 2);
    put_long(program, pose_list, stream);
    claim(program, flash_animation - 8, 8 + 4 * 26, "the flash's animation set");
    put_stream_table(program, flash_animation, stage_frame_tables, stage_frame_tables, {});
    for (uint32_t p = 0; p < 26; ++p)
        put_long(program, flash_animation + 4 * p, pose_list);
    // The swinging objects' and the scenery's set is the stage objects'
    // shared one; a pose is added only when no other part of the pack has it.
    if (!program.presence.at(shared_animation))
        throw std::logic_error("campaign flash: the stage objects' animation set is not there");
    for (uint32_t pose : {43u, 51u})
        if (!program.presence.at(shared_animation + 4 * pose))
            put_long(program, shared_animation + 4 * pose, pose_list);
}

void put_flash_data(synthetic_program& program)
{
    // Fades of 16 frames, each of the last palette of the bank the flash
    // fills (bank 0's palette 63) to a grey.
    for (uint32_t k = 0; k < 16; ++k)
        put_word(program, fade_target + 2 * k, 0x4210);
    for (uint32_t fade : fades) {
        claim(program, fade, 10, "a fade record");
        put_word(program, fade, 1);
        put_word(program, fade + 2, 4);
        put_word(program, fade + 4, 0x003F);
        put_long(program, fade + 6, fade_target);
    }
    claim(program, colour_entries, 16, "the flash colours");
    for (uint32_t k = 0; k < 4; ++k)
        put_long(program, colour_entries + 4 * k, campaign_flash_colours[k]);
    // The first wave: the signal pieces and the burst pieces left of the
    // event, above and below it; the second: burst pieces left of where the
    // event has drifted. The other records stop at once.
    const script_record stop = {0x80, 1, 0, 0, 0, 0, 0};
    auto spawn = [](uint8_t type, int8_t dx, int8_t dy) {
        return script_record{0x11, 1, uint8_t(spawn_group << 4 | slot_group), type, 0, dx, dy};
    };
    claim(program, first_scripts, 8 * 16, "the first wave's scripts");
    for (uint32_t k = 0; k < 16; ++k) {
        const int8_t dx = int8_t(-24 - 12 * int(k));
        const int8_t dy = int8_t(k % 2 == 0 ? 16 : -16);
        script_record r = stop;
        if (k < campaign_flash_signal_pieces)
            r = spawn(type_of(0x02730A), dx, dy);
        else if (k < campaign_flash_signal_pieces + campaign_flash_burst_pieces)
            r = spawn(type_of(0x02739C), dx, dy);
        put_object_script(program, first_scripts + 8 * k, {r});
    }
    claim(program, second_scripts, 8 * 20, "the second wave's scripts");
    for (uint32_t k = 0; k < 20; ++k) {
        script_record r = stop;
        if (k < campaign_flash_second_bursts)
            r = spawn(type_of(0x02739C), int8_t(-64 - 16 * int(k)), int8_t(-32 + 16 * int(k)));
        put_object_script(program, second_scripts + 8 * k, {r});
    }
}

// The event's wave, then the swinging objects' (the standing one right of
// the picture's middle, above the floor); in its own stage, the scenery in
// the picture's left half.
void put_waves(synthetic_program& program)
{
    const uint8_t groups = uint8_t(spawn_group << 4 | slot_group);
    struct wave {
        uint8_t stage;
        uint16_t position;
        std::vector<wave_step> steps;
    };
    const std::vector<wave> waves = {
        {campaign_flash_stage, campaign_flash_position, {{wave_creation(groups, campaign_flash_event_type, 0, -64, 96), 0}}},
        {campaign_flash_stage,
         campaign_swinging_position,
         {{wave_creation(groups, type_of(0x02756C), 0, -32, 112), 2},
          {wave_creation(groups, type_of(0x027584), 0, -32, 112), 2},
          {wave_creation(groups, type_of(0x0277E2), 0, -96, 144), 0}}},
        {campaign_scroll_scenery_stage,
         campaign_scroll_scenery_position,
         {{wave_creation(groups, campaign_scroll_scenery_type, 0, -256, 16), 0}}},
    };
    for (uint32_t n = 0; n < waves.size(); ++n) {
        const int16_t script = int16_t(first_wave_script + n);
        const uint32_t address = wave_scripts + 0x40 * n;
        claim(program, address, 0x40, "a wave script");
        claim(program, uint32_t(int32_t(wave_scripts_address) + 4 * script), 4, "a wave script's entry");
        put_wave_script(program, script, address, 0x14, spawn_group, 10, waves[n].steps);
        insert_campaign_waves(program, waves[n].stage, {{waves[n].position, 6, script, 0}});
    }
}

} // namespace

void put_campaign_flash(synthetic_program& program)
{
    claim(program, region_start, region_end - region_start, "its region");
    for (const campaign_flash_type& t : campaign_flash_types)
        claim(program, uint32_t(int32_t(type_table_address) + 4 * int8_t(t.type)), 4, "a type entry");
    put_types(program);
    put_animations(program);
    put_flash_data(program);
    put_waves(program);
}
