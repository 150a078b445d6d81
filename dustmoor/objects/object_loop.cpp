/*
 * Runs one frame of the live objects in the general slots: the wave lists and scripts go first,
 * then each chain's head passes through scrolling, damage, its type routine, its program, the part
 * streams and motion. A status byte of 0 marks a free record, and a step removes an object by
 * clearing the head's status. place_object_parts must come last, because it sees that 0, frees the
 * whole chain and lowers the spawn group's count. It also returns the record after the chain,
 * which keeps parts from being run as heads. The scene loop is a shorter pass over the same slots.
 */
#include "dustmoor/objects/object_loop.h"

#include "dustmoor/flow/bonus_stage.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_records.h"
#include "dustmoor/objects/hit_damage.h"
#include "dustmoor/objects/object_program.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/part_streams.h"
#include "dustmoor/objects/score_awards.h"
#include "dustmoor/objects/sprite_order.h"
#include "dustmoor/objects/type_dispatch.h"
#include "dustmoor/objects/waves.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

using namespace object_field;

// With records of 0x80 bytes the game loop covers 0x1C80 / 0x80 = 57 slots; the scene loop stops
// after the first 0x1300 / 0x80 = 38.
constexpr uint32_t general_slots = 0x180000, general_slots_end = 0x181C80;
constexpr uint32_t scene_slots_end = 0x181300;
constexpr uint32_t type_table = 0x014F98;
constexpr uint32_t cull_rectangle = 0x014486;
constexpr uint32_t calc_device_answer = 0x1C0800;
constexpr uint8_t list_tag_a = 0, list_tag_b = 64;

uint16_t pixel_word(uint32_t record, uint32_t field) { return object_word(record, field); }
void set_pixel_word(uint32_t record, uint32_t field, uint16_t value) { set_object_word(record, field, value); }

// The state argument of the type routines: 4 × the type state as a 16-bit
// word (0xFFFC for the kill mark 255).
uint32_t state_argument(uint32_t head) { return uint16_t(4 * int8_t(object_byte(head, type_state))); }

// The scroll position a wave list is compared with: 16 pixels past the
// layer's map position (and past the wide picture's right edge).
uint32_t wave_position(uint32_t layer_position)
{
    uint32_t margin = 16;
#if !DUSTMOOR_ARCADE
    margin += wide_right_margin;
#endif
    // Positions carry whole pixels in the high word, hence the shift: with a margin of 16,
    // 0x01000000 (pixel 256) becomes 0x01100000 (pixel 272).
    return layer_position + (margin << 16);
}

wave_walk walk_wave_list(uint8_t list_tag, uint8_t shift, uint32_t position, wave_walk walk)
{
#if DUSTMOOR_ARCADE
    return start_waves_at_scroll(list_tag, shift, position, walk);
#else
    return wave_appear_hook(list_tag, shift, position, walk);
#endif
}

void walk_wave_lists()
{
    // The counter starts one below the number of slots, so bit 15 is set once it has been counted
    // past 0, which is the sign that no slot is left.
    wave_walk walk = {wave_slots, uint16_t(wave_slot_total - 1), read_work_long(wave_list_a)};
    walk = walk_wave_list(list_tag_a, read_work_byte(wave_shift_a), wave_position(read_work_long(odometer_a)), walk);
    // Stored before the early return, so that list A keeps its progress on a frame when list B has
    // to wait.
    write_work_long(wave_list_a, walk.list_pointer);
    // quirk: when list A used up the last free slot, list B waits a frame.
    if (walk.slot_counter & 0x8000)
        return;
    // Only the list pointer is exchanged: the slot and the counter carry on from list A, so list B
    // does not take the slots that A has just filled.
    walk.list_pointer = read_work_long(wave_list_b);
    walk = walk_wave_list(list_tag_b, read_work_byte(wave_shift_b), wave_position(read_work_long(odometer_b)), walk);
    write_work_long(wave_list_b, walk.list_pointer);
}

void run_wave_scripts_step()
{
#if DUSTMOOR_ARCADE
    run_wave_scripts();
#else
    wave_scripts_hook();
#endif
}

void apply_damage_step(uint32_t head)
{
#if DUSTMOOR_ARCADE
    apply_hit_damage(head);
#else
    object_damage_hook(head);
#endif
}

void run_head_type(uint32_t head)
{
    *cell(cell_second_address) = head + object_record_size;
    // The type is signed: 2 reads the long at table + 8, while 255 reads the one 4 bytes before
    // the table.
    int32_t type_offset = 4 * int8_t(object_byte(head, type));
    uint32_t routine = m68k_read_long(uint32_t(int32_t(type_table) + type_offset)) & 0xFFFFFF;
    uint32_t state4 = state_argument(head);
    // The argument also stands in the result cell's low word, where some
    // type routines take it as the seed of a random draw.
    uint32_t* result = cell(cell_result);
    *result = (*result & 0xFFFF0000u) | state4;
    run_type_routine(routine, state4, head);
}

void run_scene_type(uint32_t head)
{
    *cell(cell_second_address) = head + object_record_size;
    uint32_t state4 = state_argument(head);
    // A type without a case has no routine of its own, but the scene loop still runs its part
    // streams, moves it and places it.
    switch (object_byte(head, type)) {
    case 0: scene_horse_rider(state4, head); return;
    case 1: run_score_display(state4, head); return;
    case 2: start_bonus_scene_object(state4, head); return;
    case 3: run_bonus_target(state4, head); return;
    case 4: run_bonus_scene_object_4(state4, head); return;
    default: return;
    }
}

// Takes a record out of the loops and the sprite list as
// free_record_and_sprite does, but clears only the high byte of sprite word 0
// (the draw order stays).
void clear_status_and_sprite_control(uint32_t record)
{
    set_object_byte(record, status, 0);
    set_object_byte(record, status_2, 0);
    set_object_word(record, contact, 0);
    set_object_byte(record, sprite_control, 0);
    set_object_byte(record, layout_byte_07, 0);
    set_object_byte(record, draw_layer, 0);
}

} // namespace

void run_object_loop()
{
    run_stall_timer();
    write_work_word(calc_device_argument, 0x075C);
    write_work_word(calc_device_command, 0x100B);
    // The answer is read after the argument and the command have been written. Any value but 100
    // leaves the wave lists unwalked for this frame; the wave scripts below run either way.
    if (bus_read_word(calc_device_answer, lane_both) == 100)
        walk_wave_lists();
    run_wave_scripts_step();
    uint32_t head = general_slots;
    while (head < general_slots_end) {
        if (object_byte(head, status) == 0) {
            head += object_record_size;
            continue;
        }
        // Every step runs even when an earlier one freed the head.
        follow_scroll(head);
        // Damage comes before the type routine, so that the routine sees this frame's hit or kill
        // marks.
        apply_damage_step(head);
        run_head_type(head);
        run_part_attack_records(head);
        run_object_program(head);
        run_part_streams(head);
        integrate_object_motion(head);
        // Status bit 1 exempts an object from the cull. The test follows the motion, so it judges
        // the position the object would be drawn at, and a culled head is freed with its chain by
        // the next call.
        if ((object_byte(head, status) & 0x02) == 0)
            remove_outside_rect_014486(head);
        head = place_object_parts(head);
    }
}

void run_scene_object_loop()
{
    uint32_t head = general_slots;
    while (head < scene_slots_end) {
        if (object_byte(head, status) == 0) {
            head += object_record_size;
            continue;
        }
        // Scene objects get no scrolling, damage, program or cull; their type routine has to do
        // whatever they need of these.
        run_scene_type(head);
        run_part_streams(head);
        integrate_object_motion(head);
        head = place_object_parts(head);
    }
    // Requested once, after the last chain has its sprite positions and control bytes for this
    // frame.
    trigger_sprite_priority_sort();
}

void follow_scroll(uint32_t record)
{
    uint8_t flags = object_byte(record, status);
    if ((flags & 0x10) == 0)
        return;
    // Bit 5 chooses the scroll pair, but has an effect only together with bit 4, tested above.
    bool second_pair = (flags & 0x20) != 0;
    uint16_t dx = read_work_word(second_pair ? scroll_delta_104114 : scroll_delta_104110);
    uint16_t dy = read_work_word(second_pair ? scroll_delta_104116 : scroll_delta_104112);
    // The two axes take opposite signs: deltas of 3 and 2 move a record from x 100, y 50 to x 97,
    // y 52.
    set_pixel_word(record, y, uint16_t(pixel_word(record, y) + dy));
    set_pixel_word(record, x, uint16_t(pixel_word(record, x) - dx));
}

void remove_outside_rect(uint32_t record, uint32_t rectangle)
{
    int16_t px = int16_t(pixel_word(record, x)), py = int16_t(pixel_word(record, y));
    int16_t x_from = int16_t(m68k_read_word(rectangle)), x_to = int16_t(m68k_read_word(rectangle + 2));
    int16_t y_from = int16_t(m68k_read_word(rectangle + 4)), y_to = int16_t(m68k_read_word(rectangle + 6));
    // The lower edges belong to the rectangle and the upper ones do not. The words are signed, so
    // 0xFFF8 is taken as 8 pixels left of 0.
    if (x_from <= px && px < x_to && y_from <= py && py < y_to)
        return;
    clear_status_and_sprite_control(record);
}

void remove_outside_rect_014486(uint32_t record) { remove_outside_rect(record, cull_rectangle); }

void integrate_object_motion(uint32_t record)
{
    // The speed takes its acceleration first, so a new acceleration already moves the object this
    // frame. The sum wraps at 16 bits.
    uint16_t vx = uint16_t(object_word(record, x_speed) + object_word(record, x_accel));
    set_object_word(record, x_speed, vx);
    // Speeds count 1/256 pixel and positions 1/65536, hence the factor 256: a speed of 0x0180 adds
    // 0x18000, one and a half pixels.
    set_object_long(record, x, object_long(record, x) + uint32_t(int32_t(int16_t(vx)) * 256));
    uint16_t vy = uint16_t(object_word(record, y_speed) + object_word(record, y_accel));
    set_object_word(record, y_speed, vy);
    set_object_long(record, y, object_long(record, y) + uint32_t(int32_t(int16_t(vy)) * 256));
}

uint32_t place_object_parts(uint32_t head)
{
    // Read before anything is freed, since both paths also need it for the address they return.
    uint32_t count = chain_records(head);
    if (object_byte(head, status) == 0) {
        uint8_t group = object_byte(head, spawn_group);
        // Groups 0-7 have a counter of live objects; a higher number belongs to no group. A
        // counter at 0 stays there instead of wrapping to 255.
        if (group <= 7) {
            uint8_t live = read_work_byte(spawn_group_counters + group);
            if (live != 0)
                write_work_byte(spawn_group_counters + group, uint8_t(live - 1));
        }
        for (uint32_t k = 0; k < count; ++k)
            free_record_and_sprite(head + object_record_size * k);
        return head + object_record_size * count;
    }
    bool blink_off = (read_work_word(vblank_count) & 1) != 0;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t part = head + object_record_size * k;
        uint16_t hx = pixel_word(head, x), hy = pixel_word(head, y);
        set_object_word(part, box_x, uint16_t(hx + object_word(part, box_offset_x)));
        set_object_word(part, box_y, uint16_t(hy + object_word(part, box_offset_y)));
        uint8_t flags = object_byte(part, status);
        // Without bit 6 the sprite position is left as it was, while the collision box above
        // follows the head in any case.
        if (flags & 0x40) {
            int8_t dx = int8_t(object_byte(part, stream_offset_x)), dy = int8_t(object_byte(part, stream_offset_x + 1));
            set_object_word(part, sprite_x, uint16_t(hx + object_word(part, sprite_offset_x) + dx));
            set_object_word(part, sprite_y, uint16_t(hy + object_word(part, sprite_offset_y) + dy));
        }
        uint8_t control = uint8_t(object_byte(part, sprite_control) & 0x7F);
        // Bit 7 of the control byte is worked out afresh each frame from status bit 7. When
        // status_2 bit 7 is also set, it is held back on odd vblank counts, which makes the part
        // blink.
        if ((flags & 0x80) && ((object_byte(part, status_2) & 0x80) == 0 || !blink_off))
            control |= 0x80;
        set_object_byte(part, sprite_control, control);
    }
    return head + object_record_size * count;
}
