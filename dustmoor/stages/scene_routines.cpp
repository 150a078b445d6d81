// Scene routines: the last step of a scene's set-up (palettes, a picture
// script, scene sprites or speeds). The stage-end sequence of stage 2 walks a
// table of step routines; each step advances sequence_step itself or waits,
// and the sequence ends when a step clears sequence_flag_106157.
#include "dustmoor/stages/scene_routines.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"

#include <cstdint>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/stages/tile_animations.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t stage_end_step_table = 0x05B03E; // eight longs, by sequence_step
constexpr uint32_t stage_end_object_script = 0x05B0CA;
constexpr uint8_t sound_stage_end = 0x8D;

// The main records of players 1-4.
constexpr uint32_t player_records[4] = {0x181C80, 0x181F80, 0x182280, 0x182580};
// The order in which the sequence picks the one player whose state it steps.
constexpr uint32_t pick_order[4] = {0x181F80, 0x181C80, 0x182280, 0x182580};

// Main-record fields.
constexpr uint32_t status = 0x02;
constexpr uint32_t player_routine = 0x31;
constexpr uint32_t player_state = 0x35;
constexpr uint32_t player_flags = 0x36; // a word
constexpr uint32_t in_play = 0x80 + 0x41; // in the auxiliary record
constexpr uint16_t flag_0800 = 0x0800;
// The phase byte of the object record that script_pointer_106158 names.
constexpr uint32_t object_phase = 0x31;

constexpr uint8_t routine_automatic = 5;
constexpr uint8_t state_auto_26 = 26;
constexpr uint8_t state_35 = 35;
constexpr uint8_t state_40 = 40;

constexpr uint8_t whole_text_area = 0x81; // the text window's 28 rows

void next_step() { set_byte(sequence_step, uint8_t(byte_at(sequence_step) + 1)); }
void end_sequence() { set_byte(sequence_flag_106157, 0); }
bool is_active(uint32_t record) { return read_sprite_byte(record + status) != 0; }

uint8_t phase_of_object_106158() { return read_sprite_byte(read_work_long(script_pointer_106158) + object_phase); }

// 0x05B05E: the players go to their automatic sequences, with the stage-end tune.
void stage_end_step_05b05e()
{
    set_byte(sequence_flag_106157, 1);
    for (uint32_t record : player_records)
        start_player_auto_26(record);
    next_step();
    queue_sound_code(sound_stage_end);
}

// The stage's object named in script_pointer_10615c starts its script;
// without one the sequence ends here.
// 0x05B0AA
void stage_end_step_05b0aa()
{
    uint32_t record = read_work_long(script_pointer_10615c);
    if (record == 0) {
        end_sequence();
        return;
    }
    start_object_script(record, stage_end_object_script);
    next_step();
}

// 0x05B0D2
void stage_end_step_05b0d2() { next_step(); }

// 0x05B0DA
void stage_end_step_05b0da()
{
    if (phase_of_object_106158() == 3)
        next_step();
}

// 0x05B0F0: one player in play (2, 1, 3, 4 in that order) steps its state.
void stage_end_step_05b0f0()
{
    for (uint32_t record : pick_order) {
        if (record_pair_is_free_05b0f0(record))
            continue;
        if (read_sprite_word(record + player_flags) & flag_0800)
            write_sprite_byte(record + player_state, state_40);
        write_sprite_byte(record + player_state, uint8_t(read_sprite_byte(record + player_state) + 1));
        next_step();
        return;
    }
    end_sequence();
}

// 0x05B146
void stage_end_step_05b146()
{
    if (phase_of_object_106158() == 7)
        next_step();
}

// 0x05B15C
void stage_end_step_05b15c()
{
    for (uint32_t record : player_records)
        set_player_state_35(record);
    next_step();
}

// 0x05B192: waits until no active player's state is below 40.
void stage_end_step_05b192()
{
    for (uint32_t record : player_records)
        if (player_state_below_40(record))
            return;
    end_sequence();
}

} // namespace

// 0x05A6C0
void scene_routine_05a6c0()
{
    load_palettes(0x06D82C);
    clear_text_area_job(whole_text_area);
    set_byte(scene_byte_1061ab, 0);
}

// 0x05A6DC
void scene_routine_05a6dc()
{
    write_work_long(speed_b_x, 0x8000);
    write_work_long(speed_b_y, 0x8000);
}

// 0x05A6F2
void scene_routine_05a6f2() { step_picture_script(0x06FCB6); }

// 0x05A6FE
void scene_routine_05a6fe() { step_picture_script(0x06FCC0); }

// 0x05A70A
void scene_routine_05a70a()
{
    clear_palette_bank_140c00();
    step_picture_script(0x06FCD2);
}

// 0x05A71A
void scene_routine_05a71a() { lay_out_scene_sprites(0x070BF0); }

// 0x05A726
void scene_routine_05a726() { lay_out_scene_sprites(0x070C12); }

// 0x05A732
void scene_routine_05a732()
{
    clear_palette_bank_140c00();
    step_picture_script(0x06FD00);
}

// 0x05A742
void scene_routine_05a742()
{
    clear_palette_bank_140c00();
    write_work_word(flow_countdown, 0x0400);
    step_picture_script(0x06FD1C);
    lay_out_scene_sprites(0x070C4E);
}

// 0x05A76C
void scene_routine_05a76c()
{
    clear_palette_bank_140c00();
    write_work_word(flow_countdown, 0x1E00);
    step_picture_script(0x06FD52);
    lay_out_scene_sprites(0x070CC0);
}

// 0x05A796
void scene_routine_05a796() { step_picture_script(0x06FD88); }

void clear_tilemap_columns_600004()
{
    for (uint32_t row = 0; row < 32; ++row) {
        uint32_t line = 0x600000 + 0x80 * row;
        for (uint32_t column = 0; column < 64; ++column) {
            if (column >= 14 && column < 50)
                continue;
            bus_write_word(line + 2 * column, 0x0000, lane_high);
            bus_write_word(line + 2 * column, 0x0090, lane_low);
        }
    }
}

void run_stage_end_steps()
{
    switch (m68k_read_long(stage_end_step_table + 4u * byte_at(sequence_step))) {
    case 0x05B05E: stage_end_step_05b05e(); break;
    case 0x05B0AA: stage_end_step_05b0aa(); break;
    case 0x05B0D2: stage_end_step_05b0d2(); break;
    case 0x05B0DA: stage_end_step_05b0da(); break;
    case 0x05B0F0: stage_end_step_05b0f0(); break;
    case 0x05B146: stage_end_step_05b146(); break;
    case 0x05B15C: stage_end_step_05b15c(); break;
    case 0x05B192: stage_end_step_05b192(); break;
    default: break; // the sequence stalls
    }
}

// 0x05B0F0
bool record_pair_is_free_05b0f0(uint32_t record)
{
    return !is_active(record) || read_sprite_byte(record + in_play) == 0;
}

bool player_state_below_40(uint32_t record)
{
    return is_active(record) && read_sprite_byte(record + player_state) < state_40;
}

void set_player_state_35(uint32_t record)
{
    if (is_active(record))
        write_sprite_byte(record + player_state, state_35);
}

void start_player_auto_26(uint32_t record)
{
    if (!is_active(record))
        return;
    write_sprite_byte(record + player_routine, routine_automatic);
    write_sprite_byte(record + player_state, state_auto_26);
}

uint32_t patch_map_tiles_at_object(uint8_t y_offset, uint32_t record, uint16_t x_offset, uint8_t layer_bit,
                                   uint32_t stream)
{
    uint16_t x = uint16_t(x_offset + read_sprite_word(record + object_field::x));
    uint8_t y = uint8_t(y_offset + read_sprite_byte(record + 0x55));
    return patch_map_tiles_at_point(layer_bit, x, y, stream);
}
