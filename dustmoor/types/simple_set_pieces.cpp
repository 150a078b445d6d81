// The simple set pieces: pieces that lay themselves out, take a priority, in
// some cases drift or animate, and are removed by a cull rectangle, a flag or
// the end of an animation; a hopping piece, a scripted piece with two sounds
// and a piece that swells, holds and shrinks away.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/set_pieces.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The pieces' own fields: a timer (the hop's, the swell's hold), and the
// scripted piece's sound timer and sound counter.
constexpr uint32_t piece_timer = 0x30, sound_timer = 0x32, sounds_played = 0x33;

constexpr uint32_t cull_01448e = 0x01448E, cull_014496 = 0x014496, cull_0144a6 = 0x0144A6;
constexpr uint32_t cull_0144ae = 0x0144AE, cull_0144b6 = 0x0144B6;

constexpr uint8_t stage_with_upper_layer = 4;
constexpr uint8_t sound_piece_set_up = 17, sound_jump = 19, sound_scripted = 12, sound_hum = 85;
constexpr int16_t floor_72 = 72;

// The three colour variants of the piece of set_up_piece_041024.
void run_coloured_piece(uint32_t state4, uint32_t record, uint32_t table, uint32_t set_up_target, uint8_t colour)
{
    // The test is on the address the state table yields, not on the state number, so the set-up
    // runs in whichever state has set_up_target as its entry. Any other entry goes straight to the
    // cull test.
    if (state_table_entry(table, state4) == set_up_target) {
        set_byte_of_records(record, 2, colour_override, colour);
        set_up_piece_041024(record);
    }
    // The cull also runs on the call that did the set-up, so a piece placed outside the rectangle
    // can be removed on its first call.
    remove_outside_rect(record, cull_01448e);
}

// On other stages the status byte is left as it is. The mask takes out bit 0x20 alone and keeps
// the other seven bits.
void clear_upper_layer_bit_on_stage_4(uint32_t record)
{
    if (read_work_byte(stage_number) == stage_with_upper_layer)
        set_object_byte(record, status, uint8_t(object_byte(record, status) & ~0x20));
}

// State 0 of the pieces that set a pose and a priority and then share
// set_up_piece_04237c.
void set_up_pose_piece(uint32_t record, uint8_t pose_number, uint32_t records, uint8_t group)
{
    set_object_byte(record, pose, pose_number);
    // set_up_piece_04237c passes a record count and group of 0, so the draw layer has to be chosen
    // here. `records` says how many consecutive records, starting with this one, take the group.
    set_byte_of_records(record, records, draw_layer, group);
    set_up_piece_04237c(record);
}

// The two pieces that slide left at six pixels a frame, of `records` records.
void run_sliding_piece(uint32_t state4, uint32_t record, uint32_t part_list, uint32_t records)
{
    if (int16_t(state4) == 0) {
        set_up_piece(record, part_list, 0x0434E4, records, 128);
        // Speeds are in 1/256 of a pixel per frame: -1536 / 256 = -6, and the negative sign means
        // left.
        set_object_word(record, x_speed, uint16_t(-1536));
    }
    remove_outside_rect(record, cull_0144a6);
}

} // namespace

// 0x040FE2
void object_type_040fe2(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x041002, state4) == 0x04100A)
        set_up_piece_041024(record);
    remove_outside_rect(record, cull_01448e);
}

// 0x041038
void object_type_041038(uint32_t state4, uint32_t record) { run_coloured_piece(state4, record, 0x041058, 0x041060, 0xA5); }

// 0x04106E
void object_type_04106e(uint32_t state4, uint32_t record) { run_coloured_piece(state4, record, 0x04108E, 0x041096, 0xA6); }

// 0x0410A6
void object_type_0410a6(uint32_t state4, uint32_t record) { run_coloured_piece(state4, record, 0x0410C6, 0x0410CE, 0xA7); }

// 0x0410DE
void object_type_0410de(uint32_t state4, uint32_t record)
{
    // The set-up advances the state, and whichever state then yields 0x041124 keeps re-rolling the
    // animation delay. An address not listed here does nothing.
    switch (state_table_entry(0x0410F2, state4)) {
    case 0x0410FA: set_up_piece_04111c(record); return;
    case 0x041124: randomise_stream_delay(record); return;
    default: return;
    }
}

// 0x041144
void object_type_041144(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x041158, state4)) {
    case 0x041124: randomise_stream_delay(record); return;
    case 0x041142: return;
    // Here the default is the set-up, unlike in object_type_0410de. The idle entry 0x041142
    // therefore needs its own case, or the piece would be laid out and its sound queued again on
    // each call in that state.
    default:
        set_object_byte(record, colour_override, 59);
        set_up_piece_04111c(record);
        return;
    }
}

// 0x041168
void object_type_041168(uint32_t state4, uint32_t record)
{
    // After the set-up the piece loops through states 1, 2 and 3: wait for the scroll flag, hop
    // for 72 counts, rest for a random time, then wait again. Since state4 is four times
    // type_state, writing 2 to type_state selects case 8 on the next call.
    switch (int16_t(state4)) {
    case 0: set_up_piece(record, 0x0411A4, 0x042E3C, 1, 2); return;
    case 4:
        // The flag is looked at only here. A hop or rest already under way runs to its end even if
        // the flag goes back to 0.
        if (read_work_byte(scroll_flag_1060ad) == 0)
            return;
        set_object_byte(record, type_state, 2);
        set_object_byte(record, piece_timer, 72);
        set_object_pose(record, 1);
        queue_sound_code(sound_jump);
        return;
    case 8:
        if (!count_down_byte(record, piece_timer))
            return;
        set_object_byte(record, type_state, 3);
        // The OR with 64 after the mask gives a rest of 64 to 127 counts and never a zero timer. A
        // draw with low bits 37, for example, gives 37 | 64 = 101.
        set_object_byte(record, piece_timer, uint8_t((draw_random_number(cell(cell_result)) & 63) | 64));
        set_object_pose(record, 0);
        return;
    default:
        // The default also catches negative values and ones that are not multiples of four. The
        // test against 8 keeps those from touching the timer, while state 3 and anything above it
        // counts down and returns to state 1.
        if (int16_t(state4) > 8 && count_down_byte(record, piece_timer))
            set_object_byte(record, type_state, 1);
        return;
    }
}

// 0x04120A
void object_type_04120a(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0)
        set_up_piece(record, 0x041244, 0x042EB6, 2, 2);
}

// 0x041618
void object_type_041618(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x041638, state4) == 0x041640)
        set_up_piece(record, 0x04165A, 0x043070, 0, 0);
    remove_outside_rect(record, cull_014496);
}

// 0x041A5A
void object_type_041a5a(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_piece(record, 0x041A9E, 0x04347E, 1, 8);
        // 896 / 256 moves the piece 3.5 pixels right per frame. The acceleration of -32 adds an
        // eighth of a pixel per frame of downward speed each frame, as y grows upwards here.
        set_object_word(record, x_speed, 896);
        set_object_word(record, y_accel, uint16_t(-32));
        return;
    case 4: land_at_floor_72(record); return;
    default: return;
    }
}

// 0x041BF6
void object_type_041bf6(uint32_t state4, uint32_t record) { run_sliding_piece(state4, record, 0x041C48, 3); }

// 0x041C62
void object_type_041c62(uint32_t state4, uint32_t record) { run_sliding_piece(state4, record, 0x041CAE, 2); }

// 0x041CBE
void object_type_041cbe(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0)
        set_up_piece_041d4c(record);
    remove_outside_rect(record, cull_0144ae);
}

// 0x041D66
void object_type_041d66(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_piece(record, 0x041DB4, 0x043598, 1, 2);
        clear_upper_layer_bit_on_stage_4(record);
        start_object_script(record, 0x041DBC);
        return;
    case 4:
        // The counter is tested first, so once two sounds have played the timer is no longer
        // counted. The set-up above does not write the timer, so the wait before the first sound
        // depends on what the field already holds; the second follows after a count of 56.
        if (object_byte(record, sounds_played) < 2 && count_down_byte_to_0(record, sound_timer)) {
            set_object_byte(record, sounds_played, uint8_t(object_byte(record, sounds_played) + 1));
            set_object_byte(record, sound_timer, 56);
            queue_sound_code(sound_scripted);
        }
        step_object_script_entry(record);
        return;
    default: return;
    }
}

// 0x041E1A
void object_type_041e1a(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) != 0)
        return;
    set_up_piece(record, 0x041E6A, 0x0435A8, 1, 2);
    set_object_word(record, x_speed, uint16_t(-512));
    clear_upper_layer_bit_on_stage_4(record);
}

// 0x04222E
void object_type_04222e(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0)
        set_up_piece_04227a(record);
}

// 0x042294
void object_type_042294(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) != 0)
        return;
    // This pose is all that sets the piece apart from object_type_04222e; the layout, speed and
    // layers come from the shared set-up.
    set_object_byte(record, pose, 1);
    set_up_piece_04227a(record);
}

// 0x0422B0
void object_type_0422b0(uint32_t state4, uint32_t record)
{
    // The zoom index climbs from 8 to 32 in 24 calls, holds for a count of 40, then drops by one a
    // call. The piece is freed when the index reaches 7, on the 25th shrinking call. Each change
    // of zoom_index goes with bit 0 of stream_flags, so keep the two writes together.
    switch (int16_t(state4)) {
    case 0:
        set_up_piece(record, 0x0422F2, 0x0441D2, 1, 64);
        set_object_byte(record, zoom_index, 8);
        return;
    case 4: {
        uint8_t scale = uint8_t(object_byte(record, zoom_index) + 1);
        set_object_byte(record, zoom_index, scale);
        set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 0x01));
        // The test is for equality, so the swell relies on starting below 32. From a higher start
        // the byte would have to wrap through 0 before the hold began.
        if (scale == 32) {
            set_object_byte(record, type_state, 2);
            set_object_byte(record, piece_timer, 40);
        }
        return;
    }
    case 8:
        if (count_down_byte(record, piece_timer))
            set_object_byte(record, type_state, 3);
        return;
    default: {
        // Negative or odd state values stop here, so only state 3 and above shrink the piece.
        if (int16_t(state4) < 12)
            return;
        uint8_t scale = uint8_t(object_byte(record, zoom_index) - 1);
        set_object_byte(record, zoom_index, scale);
        set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 0x01));
        if (scale < 8)
            free_set_piece(record);
        return;
    }
    }
}

// 0x04233C
void object_type_04233c(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0) {
        set_object_byte(record, draw_layer, 128);
        set_up_piece_04237c(record);
    }
    remove_outside_rect(record, cull_0144b6);
}

// 0x04238C
void object_type_04238c(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0)
        set_up_pose_piece(record, 1, 1, 4);
    remove_outside_rect(record, cull_0144b6);
}

// 0x0423B0
void object_type_0423b0(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_pose_piece(record, 2, 2, 2);
        set_byte_of_records(record, 2, status_2, 0x80);
        break;
    case 4:
        // The low six bits are zero at counts 0, 64, 128 and 192, which spaces the hum 64 counts
        // apart. The counter is shared, not kept per record, so two such pieces would ask for the
        // sound at the same count.
        if ((read_work_byte(vblank_count_low) & 0x3F) == 0)
            queue_sound_code(sound_hum);
        break;
    default: break;
    }
    remove_outside_rect(record, cull_0144b6);
}

// 0x042570
void object_type_042570(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_piece(record, 0x0425AE, 0x044394, 1, 64); break;
    case 4:
        // quirk: any routine that sets the animation-ended bit ends the piece.
        if (object_byte(record, stream_flags) & stream_flag_animation_ended)
            free_set_piece(record);
        break;
    default: break;
    }
    remove_outside_rect(record, cull_0144b6);
}

// 0x042A62
void object_type_042a62(uint32_t state4, uint32_t record)
{
    // The flag is not read on the set-up call, so a piece created while it is already set is still
    // laid out and is freed on its next call.
    if (int16_t(state4) != 0) {
        if (read_work_byte(object_flag_104317) != 0)
            free_set_piece(record);
        return;
    }
    set_up_piece(record, 0x042A94, 0x044812, 1, 4);
}

// 0x041024
void set_up_piece_041024(uint32_t record) { set_up_piece(record, 0x041024, 0x042C02, 0, 0); }

// 0x04111C
void set_up_piece_04111c(uint32_t record)
{
    set_up_piece(record, 0x04111C, 0x042D66, 0, 0);
    queue_sound_code(sound_piece_set_up);
}

// 0x041D4C
void set_up_piece_041d4c(uint32_t record)
{
    set_object_long(record, stream_table, 0x04353E);
    set_object_byte(record, sprite_attributes, 1);
    set_up_part_chain(record, 0x041D4C);
    set_byte_of_records(record, 3, draw_layer, 2);
    // The word is compared unsigned, so a y below 0 reads as a large number and keeps layer 2. At
    // y = 145 the layer is also 2; at y = 144 it is 32, or 64 with status bit 0x20 cleared on
    // stage 4.
    if (object_word(record, y) <= 144) {
        set_byte_of_records(record, 3, draw_layer, 32);
        if (read_work_byte(stage_number) == stage_with_upper_layer) {
            set_byte_of_records(record, 3, draw_layer, 64);
            set_object_byte(record, status, uint8_t(object_byte(record, status) & ~0x20));
        }
    }
    add_to_type_state(record, 1);
}

// 0x04227A
void set_up_piece_04227a(uint32_t record)
{
    set_up_part_chain(record, 0x04227A);
    set_object_long(record, stream_table, 0x04412A);
    set_byte_of_records(record, 2, draw_layer, 128);
    // The line before gives layer 128 to the first two records; the third is addressed directly
    // because it needs a different layer, 2.
    set_object_byte(record + 2 * object_record_size, draw_layer, 2);
    set_object_byte(record, sprite_attributes, 2);
    set_object_word(record, x_speed, uint16_t(-512));
    add_to_type_state(record, 1);
}

// 0x04237C
void set_up_piece_04237c(uint32_t record) { set_up_piece(record, 0x04237C, 0x04423E, 0, 0); }

// The common state 0. It moves type_state on by one, relative to its present value, so it must run
// once per piece: a second run would skip a state. Callers write poses and colours before it, and
// speeds, timers and scripts after it.
void set_up_piece(uint32_t record, uint32_t part_list, uint32_t animation_set, uint32_t records, uint8_t group)
{
    set_up_part_chain(record, part_list);
    set_object_long(record, stream_table, animation_set);
    set_byte_of_records(record, records, draw_layer, group);
    add_to_type_state(record, 1);
}

// A non-zero stream_control is used up by one call, so the delay is drawn once per request rather
// than on every frame. The mask and the added 1 give a delay of 1 to 4, never 0; a draw ending in
// binary 10 gives 3.
void randomise_stream_delay(uint32_t record)
{
    if (object_byte(record, stream_control) == 0)
        return;
    set_object_byte(record, stream_control, 0);
    set_object_byte(record, stream_countdown, uint8_t((draw_random_number(cell(cell_result)) & 3) + 1));
}

// Call this once a frame while the piece falls. The height is compared as signed, so a y that has
// gone below 0 still counts as under the floor. At exactly 72 the piece is still falling; at 71 it
// is put back to 72 and stopped.
void land_at_floor_72(uint32_t record)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y)) >= floor_72)
        return;
    set_object_word(record, y, uint16_t(floor_72));
    clear_speeds(record);
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | 0x10));
    // This sets the same bit that marks a finished animation, whether or not the animation had run
    // out. The state then moves on, so the landing is handled once.
    set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | stream_flag_animation_ended));
    add_to_type_state(record, 1);
}
