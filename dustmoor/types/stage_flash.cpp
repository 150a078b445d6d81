// The stage flash event and its pieces. The event makes itself the stage's
// special object; its pieces drift and animate until it is gone (or, for the
// pieces of object_type_02730a, until its flash begins).
#include "dustmoor/types/stage_flash.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t flash_animation_set = 0x037416;
constexpr uint32_t piece_part_list = 0x027360;
constexpr uint8_t piece_group = 64;
constexpr uint8_t full_scale = 32;
constexpr uint8_t scale_step_frames = 2;
constexpr uint8_t flash_colour_frames = 2;
constexpr uint8_t flash_colours = 4;
// The priority chip's colour-base registers 9 and 10.
constexpr uint32_t colour_base_register_9 = 0x5C0712;
constexpr uint32_t colour_base_register_10 = 0x5C0714;
constexpr uint32_t first_wave_scripts = 0x026FE2;
constexpr uint32_t second_wave_scripts = 0x02724C;
constexpr uint32_t script_record_size = 8;

void write_colour_bases(uint8_t base_9, uint8_t base_10)
{
    bus_write_word(colour_base_register_9, base_9, lane_low);
    bus_write_word(colour_base_register_10, base_10, lane_low);
}

void start_script_records(uint32_t record, uint32_t first, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
        start_object_script(record, first + script_record_size * k);
}

// The special object that the pieces watch.
// quirk: whatever record script_pointer_106158 holds now, even one that
// registered itself after the event.
uint32_t special_object() { return read_work_long(script_pointer_106158); }

// State 1: shrinking while the first fade runs.
void shrink_while_fading(uint32_t record)
{
    shrink_scale_toward_32(record);
    // quirk: the word counts on below 0 when the fade outlasts it, and the
    // flash then waits until it comes round to 0 again.
    count_down_word(record, countdown_32);
    if (step_palette_fade())
        add_to_type_state(record, 1);
}

// State 2: shrinking until the countdown runs out, then the flash begins.
void shrink_until_flash(uint32_t record)
{
    shrink_scale_toward_32(record);
    if (!count_down_word(record, countdown_32))
        return;
    set_object_byte(record, type_data, 1);
    set_object_byte(record, flash_index, 0);
    add_to_type_state(record, 1);
    write_colour_bases(0x3C, 0x36);
    flash_stage_colours(record);
}

// State 4: the wait before the second fade.
void wait_for_second_fade(uint32_t record)
{
    if (!count_down_word(record, countdown_32))
        return;
    start_palette_fade_offset(0x06F1C2);
    add_to_type_state(record, 1);
}

// State 5: the second fade, then the event is freed.
void fade_out_event(uint32_t record)
{
    if (step_palette_fade())
        free_multi_part_object(record);
}

// A launched piece: its scale, then its set-up; in every later state it
// waits for the special object to be gone.
void run_launched_piece(uint32_t state4, uint32_t record, uint8_t scale, uint8_t pose, uint16_t y_speed)
{
    if (int16_t(state4) != 0) {
        free_when_special_object_gone(record);
        return;
    }
    set_object_byte(record, zoom_index, scale);
    set_up_flash_piece(record, pose, 0xFF80, y_speed);
}

// States 1 and 2 of the pieces that animate in bursts: a random wait, then
// the burst once; false for any other state.
bool run_burst(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 4:
        if (count_down_byte(record, countdown_74)) {
            clear_animation_ended(record);
            add_to_type_state(record, 1);
        }
        return true;
    case 8:
        if (object_byte(record, stream_flags) & stream_flag_animation_ended) {
            add_to_type_state(record, -1);
            set_random_piece_countdown(record);
        }
        return true;
    default: return false;
    }
}

} // namespace

// 0x026E82
void object_type_026e82(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_flash_event(record); return;
    case 4: shrink_while_fading(record); return;
    case 8: shrink_until_flash(record); return;
    case 12: flash_then_spawn_pieces(record); return;
    case 16: wait_for_second_fade(record); return;
    case 20: fade_out_event(record); return;
    default: return;
    }
}

void set_up_flash_event(uint32_t record)
{
    write_work_long(script_pointer_106158, record);
    set_object_byte(record, zoom_index, 40);
    set_object_byte(record, countdown_72, scale_step_frames);
    set_up_part_chain(record, 0x026FDA);
    set_object_long(record, stream_table, flash_animation_set);
    set_object_byte(record, draw_layer, piece_group);
    set_object_pose(record, 18);
    set_object_word(record, x, 176);
    set_object_word(record, y, 96);
    set_object_word(record, x_speed, 106);
    set_object_word(record, y_speed, 45);
    set_object_word(record, countdown_32, 270);
    start_palette_fade_offset(0x06F1A6);
    start_script_records(record, first_wave_scripts, 15);
    add_to_type_state(record, 1);
}

bool flash_stage_colours(uint32_t record)
{
    uint8_t index = object_byte(record, flash_index);
    fill_palette_bank_140c00(program_table_element(palette_flash_colour_entries, index));
    index = uint8_t(index + 1);
    set_object_byte(record, flash_index, index);
    if (index == flash_colours) {
        write_colour_bases(0x04, 0x3F);
        return true;
    }
    set_object_byte(record, countdown_32, flash_colour_frames);
    return false;
}

void flash_then_spawn_pieces(uint32_t record)
{
    if (!count_down_byte(record, countdown_32) || !flash_stage_colours(record))
        return;
    clear_animation_ended(record);
    start_script_records(record, second_wave_scripts, 19);
    set_object_word(record, countdown_32, 144);
    add_to_type_state(record, 1);
}

void set_up_flash_piece(uint32_t record, uint8_t pose, uint16_t x_speed, uint16_t y_speed)
{
    set_up_part_chain(record, piece_part_list);
    set_object_long(record, stream_table, flash_animation_set);
    set_object_byte(record, draw_layer, piece_group);
    set_object_pose(record, pose);
    set_object_word(record, object_field::x_speed, x_speed);
    set_object_word(record, object_field::y_speed, y_speed);
    add_to_type_state(record, 1);
}

void free_when_special_object_gone(uint32_t record)
{
    if (object_byte(special_object(), status) == 0)
        free_multi_part_object(record);
}

void set_random_piece_countdown(uint32_t record)
{
    set_object_byte(record, countdown_74, uint8_t(random_in_range(48, 88)));
}

void shrink_scale_toward_32(uint32_t record)
{
    uint8_t scale = object_byte(record, zoom_index);
    if (scale == full_scale || !count_down_byte(record, countdown_72))
        return;
    set_object_byte(record, zoom_index, uint8_t(scale - 1));
    set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 0x01));
    set_object_byte(record, countdown_72, scale_step_frames);
}

// 0x0273B4
void object_type_0273b4(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 32, 20, 32); }
// 0x0273C8
void object_type_0273c8(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 32, 21, 0xFFD0); }
// 0x0273DC
void object_type_0273dc(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 32, 22, 0); }
// 0x0273F0
void object_type_0273f0(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 32, 23, 0xFF80); }
// 0x027404
void object_type_027404(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 32, 24, 128); }
// 0x027418
void object_type_027418(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 40, 21, 0); }
// 0x02742C
void object_type_02742c(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 16, 23, 32); }
// 0x027440
void object_type_027440(uint32_t state4, uint32_t record) { run_launched_piece(state4, record, 24, 20, 0); }

// 0x02739C
void object_type_02739c(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0) {
        set_random_piece_countdown(record);
        set_up_flash_piece(record, 25, 0xFFC0, 0);
        return;
    }
    if (run_burst(state4, record))
        free_when_special_object_gone(record);
}

// 0x02730A
void object_type_02730a(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0) {
        set_up_part_chain(record, piece_part_list);
        set_object_long(record, stream_table, flash_animation_set);
        set_object_byte(record, draw_layer, piece_group);
        set_object_pose(record, 19);
        set_object_word(record, x_speed, 0xFFC0);
        add_to_type_state(record, 1);
        set_random_piece_countdown(record);
        return;
    }
    if (run_burst(state4, record) && object_byte(special_object(), type_data) != 0)
        free_multi_part_object(record);
}
