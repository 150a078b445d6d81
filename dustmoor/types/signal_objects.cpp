// The stage objects that answer signals: the signal waiters, which step
// through their animations on each signal in their byte +0x42 and end by
// starting an object script (or replay their animation for ever), and the
// signalled scenery: the exploder that signals its partner, the partner that
// opens and patches the map, the object of two signalled animations and the
// one that leaves with the scroll or the left edge.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/stages/scene_routines.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/lobbed_bombs.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t stage_animations = 0x038F64;
constexpr uint32_t waiter_rectangle = 0x014496;
constexpr uint32_t signal_42 = 0x42;
constexpr uint32_t signal_40 = 0x40;
constexpr uint32_t countdown_word_32 = countdown_32; // the waiters count it as a word
constexpr uint32_t fuse_word_72 = countdown_72;      // the exploder's fuse, a word
constexpr uint8_t death_sound = 60;

// The signal byte taken: true (and the byte back at 0) when it was set.
bool take_signal(uint32_t record, uint32_t field)
{
    if (object_byte(record, field) == 0)
        return false;
    set_object_byte(record, field, 0);
    return true;
}

void set_up_signal_object(uint32_t record)
{
    set_up_part_chain(record, 0x02616C);
    uint16_t drawn = draw_random_number(cell(cell_result));
    set_object_byte(record, kind_byte_43, uint8_t((drawn >> 3) & 1));
    set_object_long(record, stream_table, stage_animations);
    set_object_byte(record, draw_layer, 4);
    add_to_type_state(record, 1);
}

void wait_for_signal_42(uint32_t record)
{
    if (object_byte(record, signal_42) == 0)
        return;
    set_object_byte(record, contact, 0);
    set_object_byte(record, signal_42, 0);
    add_to_type_state(record, 1);
}

// A signal resumes the object and its next record with the death sound.
void sound_on_signal_42(uint32_t record)
{
    if (!take_signal(record, signal_42))
        return;
    resume_records(record, 2);
    queue_sound_code(death_sound);
    add_to_type_state(record, 1);
}

void start_countdown_after_animation(uint32_t record)
{
    if (!animation_ended(record))
        return;
    set_object_word(record, countdown_word_32, 20);
    add_to_type_state(record, 1);
}

// The animation goes on with a sound, and the state moves on by `step`.
void resume_with_sound(uint32_t record, uint8_t sound, int8_t step)
{
    clear_animation_ended(record);
    queue_sound_code(sound);
    add_to_type_state(record, step);
}

void advance_when_animation_ends(uint32_t record)
{
    if (animation_ended(record))
        add_to_type_state(record, 1);
}

void start_script_when_animation_ends(uint32_t record, uint32_t script)
{
    if (!animation_ended(record))
        return;
    start_object_script(record, script);
    add_to_type_state(record, 1);
}

void set_up_scenery(uint32_t record, uint32_t part_list, uint32_t records, uint8_t group, uint8_t pose_number)
{
    set_up_part_chain(record, part_list);
    set_object_long(record, stream_table, stage_animations);
    set_byte_of_records(record, records, draw_layer, group);
    set_object_byte(record, pose, pose_number);
    add_to_type_state(record, 1);
}

// The first signal of the object of two signalled animations.
void animate_on_signal_42(uint32_t record, uint8_t sound)
{
    if (!take_signal(record, signal_42))
        return;
    resume_records(record, 2);
    queue_sound_code(sound);
    add_to_type_state(record, 1);
}

} // namespace

// 0x0260E4
void object_type_0260e4(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_object_word(record, x, uint16_t(object_word(record, x) - 2));
        set_object_byte(record, pose, 10);
        set_up_signal_object(record);
        break;
    case 4: wait_for_signal_42(record); break;
    case 8:
        if (take_signal(record, signal_42))
            resume_with_sound(record, 5, 1);
        break;
    case 12: start_countdown_after_animation(record); break;
    case 16:
        if (count_down_word(record, countdown_word_32))
            resume_with_sound(record, 4, 1);
        break;
    case 20: advance_when_animation_ends(record); break;
    case 24: {
        uint8_t signal = object_byte(record, signal_42);
        if (signal == 1) {
            set_object_byte(record, signal_42, 0);
            resume_with_sound(record, 5, 2);
        } else if (signal != 0) {
            set_object_word(record, countdown_word_32, 180);
            set_object_byte(record, signal_42, 0);
            add_to_type_state(record, 1);
        }
        break;
    }
    case 28:
        if (count_down_word(record, countdown_word_32))
            resume_with_sound(record, 5, 1);
        break;
    case 32: start_script_when_animation_ends(record, 0x026260); break;
    default: break;
    }
    remove_outside_rect(record, waiter_rectangle);
}

// 0x026268
void object_type_026268(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_object_byte(record + object_record_size, draw_layer, 4);
        set_object_byte(record, pose, 12);
        set_up_signal_object(record);
        break;
    case 4: wait_for_signal_42(record); break;
    case 8: sound_on_signal_42(record); break;
    case 12: start_countdown_after_animation(record); break;
    case 16:
        if (count_down_word(record, countdown_word_32))
            add_to_type_state(record, 1);
        break;
    case 20:
        // quirk: the signal is not taken back; it stays set.
        if (object_byte(record, signal_42) != 0) {
            resume_records(record, 2);
            set_byte_of_records(record, 2, draw_layer, 1);
            queue_sound_code(death_sound);
            add_to_type_state(record, 1);
        }
        break;
    case 24: start_script_when_animation_ends(record, 0x02631A); break;
    default: break;
    }
    remove_outside_rect(record, waiter_rectangle);
}

// 0x026322
void object_type_026322(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_object_long(record, stream_table, stage_animations);
        set_up_part_chain(record, 0x026378);
        set_byte_of_records(record, 2, draw_layer, 4);
        set_object_byte(record, pose, 15);
        // quirk: the pointer is never cleared; it outlives the object.
        write_work_long(script_pointer_10615c, record);
        add_to_type_state(record, 1);
        break;
    case 4: sound_on_signal_42(record); break;
    case 8:
        if (animation_ended(record)) {
            set_object_pose(record, 12);
            add_to_type_state(record, -1);
        }
        break;
    default: break;
    }
    remove_outside_rect(record, waiter_rectangle);
}

// 0x026C62
void object_type_026c62(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        // quirk: each set-up overwrites the pointer; the last one set up wins.
        write_work_long(script_pointer_106158, record);
        set_up_part_chain(record, 0x026CB6);
        set_object_long(record, stream_table, stage_animations);
        set_byte_of_records(record, 2, draw_layer, 4);
        set_object_byte(record, pose, 33);
        set_object_word(record, fuse_word_72, 240);
        add_to_type_state(record, 1);
        return;
    case 4:
        if (!count_down_word(record, fuse_word_72))
            return;
        queue_sound_code(3);
        set_object_long(record, stream_table, 0x030CCE);
        set_object_pose(record, 0);
        add_to_type_state(record, 1);
        write_work_byte(flash_counter, 32);
        set_object_byte(record, countdown_72, 8);
        start_object_script(record, 0x026D16);
        start_object_script(record, 0x026D1E);
        return;
    case 8:
        if (!count_down_byte(record, countdown_72))
            return;
        add_to_type_state(record, 1);
        // The partner is not tested for 0: a missing one stops the program
        // at the record access.
        set_object_byte(read_work_long(script_pointer_10615c), signal_40, 1);
        return;
    case 12: object_state_028d5e(record); return;
    default: return;
    }
}

// 0x026B46
void object_type_026b46(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        write_work_long(script_pointer_10615c, record);
        set_up_scenery(record, 0x026B9C, 4, 4, 31);
        return;
    case 4:
        // quirk: the signal is left set; nothing waits for it afterwards.
        if (object_byte(record, signal_40) == 0)
            return;
        resume_records(record, 4);
        set_byte_of_records(record, 4, draw_layer, 64);
        set_object_word(record, x, uint16_t(object_word(record, x) + 64));
        set_object_word(record, y, uint16_t(object_word(record, y) - 64));
        patch_map_tiles_at_object(32, record, uint16_t(-64), 1, 0x026C48);
        patch_map_tiles_at_object(uint8_t(-32), record, uint16_t(-32), 1, 0x026C56);
        patch_map_tiles_at_object(uint8_t(-32), record, uint16_t(-96), 0, 0x026C5C);
        add_to_type_state(record, 1);
        return;
    default: return;
    }
}

// 0x026D3E
void object_type_026d3e(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        write_work_long(script_pointer_10615c, record);
        set_up_scenery(record, 0x026D90, 2, 4, 34);
        return;
    case 4: animate_on_signal_42(record, 4); return;
    case 8: advance_when_animation_ends(record); return;
    case 12: animate_on_signal_42(record, 5); return;
    default: return;
    }
}

// 0x026DFA
void object_type_026dfa(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0) {
        set_up_scenery(record, 0x026E46, 4, 64, 43);
        return;
    }
    // quirk: a signed test, so x words from 0x7FD0 on count as left of the
    // picture.
    int16_t from_left = int16_t(object_word(record, x) + left_margin_in_force() + 48);
    if (read_work_byte(scroll_flag_1060ad) == 0 && from_left >= 0)
        return;
    free_multi_part_object(record);
}
