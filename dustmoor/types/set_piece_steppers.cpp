// The set pieces whose behaviour is the shared machinery: three pieces that
// pulse in size along a list of zoom steps, two that wobble in width, one
// that cycles its colour with the frame count and two strips that scroll at
// a rate of their own and wrap at the 9-bit sprite range.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/set_pieces.h"
#include "dustmoor/types/stage_object_steps.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The steppers' fields: the variant (or lifetime) byte, the lifetime word,
// the step countdown and the list index.
constexpr uint32_t variant = 0x30, lifetime_byte = 0x30, lifetime_word = 0x32;
constexpr uint32_t step_countdown = 0x34, list_index = 0x35;
constexpr uint32_t colour_byte = 0x5D;

constexpr uint16_t normal_zoom = 64;
constexpr uint16_t pulse_lifetime = 416;
constexpr int16_t wobble_left_bound = 128;

// The strips' records and their sprite x offsets.
constexpr uint32_t strip_records = 4;
// The offsets lie 128 apart, a quarter of the 512 positions that the mask 0x1FF leaves, so the
// four records stay evenly spread round the whole range wherever the strip has wrapped.
constexpr int16_t strip_offsets[strip_records] = {-192, -64, 64, 192};

// Runs both live states of a pulsing piece: 0 sets it up, 4 steps it. A negative variant_value
// leaves the variant byte as the record already holds it; that byte later picks the zoom list in
// step_zoom_pulse.
void set_up_zoom_pulse(uint32_t state4, uint32_t record, int variant_value)
{
    switch (int16_t(state4)) {
    case 0:
        if (variant_value >= 0)
            set_object_byte(record, variant, uint8_t(variant_value));
        set_up_zoom_piece_0412be(record);
        return;
    case 4: step_zoom_pulse(record); return;
    default: return;
    }
}

void set_up_zoom_wobble(uint32_t record, uint32_t animation_set)
{
    set_object_word(record, zoom_y, normal_zoom);
    set_object_word(record, zoom_x, normal_zoom);
    set_up_piece(record, 0x041528, animation_set, 1, 4);
}

// One wobble step every second frame: the width from the wobble list, the
// height at normal size.
void step_wobble(uint32_t record)
{
    // With the reload of 2 below, the next call finds 2 and only counts, and the one after finds 1
    // and acts. A countdown found at 0 acts at once.
    if (!count_down_byte_to_0(record, step_countdown))
        return;
    uint8_t i = object_byte(record, list_index);
    // Two lookups: the list entry is itself an index into the scale table, which holds the zoom.
    uint8_t index = uint8_t(program_table_element(scenery_zoom_wobble_indexes, i));
    set_object_word(record, zoom_x, uint16_t(program_table_element(scale_table, index)));
    set_object_word(record, zoom_y, normal_zoom);
    set_object_byte(record, list_index, uint8_t((i + 1) & 31));
    set_object_byte(record, step_countdown, 2);
}

void run_strip(uint32_t state4, uint32_t record, uint32_t animation_set, uint32_t dx_at, uint32_t dy_at,
               int32_t factor)
{
    switch (int16_t(state4)) {
    case 0:
        set_object_long(record, stream_table, animation_set);
        set_up_strip_041b40(record);
        return;
    case 4: {
        set_object_word(record, y, uint16_t(object_word(record, y) + read_work_word(dy_at)));
        int32_t dx = int16_t(read_work_word(dx_at));
        // The long at x holds whole pixels in its high word and a fraction in its low word, so
        // factor sets the strip's rate: with 1024 a delta of 64 gives 65536, one pixel, and with
        // 512 half a pixel. The strip moves against the sign of the delta.
        set_object_long(record, x, uint32_t(object_long(record, x) - uint32_t(dx * factor)));
        // Only the whole-pixel word is wrapped, so the fraction carries on to the next frame; a
        // step from 0 to -1 becomes 511.
        set_object_word(record, x, uint16_t(object_word(record, x) & 0x1FF));
        place_strip_parts(record);
        return;
    }
    default: return;
    }
}

} // namespace

// 0x041256
void object_type_041256(uint32_t state4, uint32_t record) { set_up_zoom_pulse(state4, record, -1); }

// 0x0413A8
void object_type_0413a8(uint32_t state4, uint32_t record) { set_up_zoom_pulse(state4, record, 1); }

// 0x0413C6
void object_type_0413c6(uint32_t state4, uint32_t record) { set_up_zoom_pulse(state4, record, 2); }

// 0x0412BE
void set_up_zoom_piece_0412be(uint32_t record)
{
    set_object_long(record, stream_table, 0x042F2A);
    set_up_part_chain(record, 0x0412BE);
    set_object_byte(record, draw_layer, 128);
    uint8_t direction = read_work_byte(scroll_direction_106009);
    if (direction & 0x01)
        set_object_byte(record, pose, 1);
    // A zero speed_a_x overrides the choice made from bit 0: the pose is then 0 with bit 1 set and
    // 2 without it. With a speed and bit 0 clear, no pose is written here.
    if (read_work_long(speed_a_x) == 0) {
        set_object_byte(record, pose, 2);
        if (direction & 0x02)
            set_object_byte(record, pose, 0);
    }
    add_to_type_state(record, 1);
    set_object_word(record, lifetime_word, pulse_lifetime);
}

void step_zoom_pulse(uint32_t record)
{
    // Any one of these four bytes being nonzero ends the pulse early, before the lifetime is
    // counted.
    if (read_work_byte(game_phase_step) != 0 || read_work_byte(wave_flag_10432b) != 0 ||
        read_work_byte(scroll_flag_1060ad) != 0 || read_work_byte(object_flag_104318) != 0) {
        free_set_piece(record);
        return;
    }
    // quirk: both countdowns act on a value before of 0 as on 1.
    uint16_t life = object_word(record, lifetime_word);
    set_object_word(record, lifetime_word, uint16_t(life - 1));
    // Set up with 416, the piece is freed on its 416th step, the one that finds 1.
    if (life <= 1) {
        free_set_piece(record);
        return;
    }
    if (!count_down_byte_to_0(record, step_countdown))
        return;
    uint8_t i = object_byte(record, list_index);
    uint32_t list = program_table_element(scale_step_table_04133c, object_byte(record, variant));
    // The variant picks a list address and the list gives one byte per step. Since the index wraps
    // after 31, each list must supply 32 bytes; the mask keeps the address within 24 bits.
    uint8_t index = *m68k_byte_pointer((list + i) & 0xFFFFFF);
    uint16_t zoom = uint16_t(program_table_element(scale_table, index));
    set_object_word(record, zoom_y, zoom);
    set_object_word(record, zoom_x, zoom);
    set_object_byte(record, list_index, uint8_t((i + 1) & 31));
    // A reload of 1 makes the next call act again, so the zoom changes on each step, twice as
    // often as the wobble.
    set_object_byte(record, step_countdown, 1);
}

// 0x0414E8
void object_type_0414e8(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_zoom_wobble(record, 0x04302C); return;
    case 4: step_zoom_wobble_while_map_flag(record); return;
    default: return;
    }
}

// 0x04157E
void object_type_04157e(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_zoom_wobble(record, 0x04304E);
        // The byte at +0x30 is a lifetime here, while the pulsing pieces keep their variant in it.
        set_object_byte(record, lifetime_byte, 128);
        return;
    case 4: step_zoom_wobble_timed(record); return;
    default: return;
    }
}

void step_zoom_wobble_while_map_flag(uint32_t record)
{
    // The opposite test to the pulse: this piece lives only while the flag is set, whereas
    // step_zoom_pulse ends when it is.
    if (read_work_byte(scroll_flag_1060ad) == 0) {
        free_set_piece(record);
        return;
    }
    step_wobble(record);
}

void step_zoom_wobble_timed(uint32_t record)
{
    uint16_t shown_x = uint16_t(object_word(record, x) + left_margin_in_force());
    // The comparison is signed, so a position that has gone below 0 also frees the piece instead
    // of reading as a large one.
    if (int16_t(shown_x) < wobble_left_bound) {
        free_set_piece(record);
        return;
    }
    if (count_down_byte(record, lifetime_byte)) {
        free_set_piece(record);
        return;
    }
    step_wobble(record);
}

// 0x0419F8
void object_type_0419f8(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) != 0) {
        // The colour comes from the low three bits of the shared frame count and not from the
        // record, so objects of this type change in step through eight values.
        uint8_t frame = read_work_byte(vblank_count_low) & 7;
        set_object_byte(record, colour_byte, uint8_t(program_table_element(object_color_cycle_values, frame)));
        return;
    }
    set_up_piece(record, 0x041A38, 0x04342C, 1, 32);
    set_object_word(record, x_accel, uint16_t(-12));
    set_object_word(record, y_accel, uint16_t(-6));
}

// 0x041AE2
void object_type_041ae2(uint32_t state4, uint32_t record)
{
    run_strip(state4, record, 0x043660, scroll_delta_104110, scroll_delta_104112, 1024);
}

// 0x041BB2
void object_type_041bb2(uint32_t state4, uint32_t record)
{
    run_strip(state4, record, 0x043688, scroll_delta_104114, scroll_delta_104116, 512);
}

// 0x041B40
void set_up_strip_041b40(uint32_t record)
{
    set_up_part_chain(record, 0x041B40);
    set_byte_of_records(record, strip_records, draw_layer, 1);
    for (uint32_t k = 0; k < strip_records; ++k)
        set_object_word(record + object_record_size * k, sprite_offset_x, uint16_t(strip_offsets[k]));
    add_to_type_state(record, 1);
    // Placing the parts here gives them sprite positions in the set-up call itself, before the
    // first scroll step.
    place_strip_parts(record);
}

void place_strip_parts(uint32_t record)
{
    uint16_t hx = object_word(record, x), hy = object_word(record, y);
    uint32_t records = chain_records(record);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t part = record + object_record_size * k;
        // Each part wraps by itself: with the head at 400 the offsets give 208, 336, 464 and, from
        // 592, 80. The y below is not wrapped.
        set_object_word(part, sprite_x, uint16_t((hx + object_word(part, sprite_offset_x)) & 0x1FF));
        set_object_word(part, sprite_y, uint16_t(hy + object_word(part, sprite_offset_y)));
    }
}
