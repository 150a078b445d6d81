#include "dustmoor/objects/set_piece_commands.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/types/type_frame.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The set piece's own fields: on the head, the weak points destroyed
// (+0x30), the spawn index (+0x32) and the blink countdown (+0x34); on the
// head's first part, the approach countdown (word +0x30).
constexpr uint32_t weak_points_destroyed = 0x30, spawn_index = 0x32, blink_countdown = 0x34;
constexpr uint32_t approach_countdown = 0x30;
constexpr uint32_t sprite_y_offset = stream_offset_x + 1; // the low byte of stream_offset_x

// The set piece's records by distance from the head.
constexpr uint32_t approach_part = 0x80, layer_part = 0x200, weak_point = 0x300, released_part = 0x380;
constexpr uint32_t blinking_part = 0x400;
constexpr uint32_t offset_parts[] = {0x000, 0x180, 0x200, 0x280};

// Program data.
constexpr uint32_t offset_tables_041752 = 0x041752; // a long a pattern of 8 y-offset bytes
constexpr uint32_t spawn_list_041826 = 0x041826;    // indexes into the scripts below, 255 ending
constexpr uint32_t spawn_scripts_04182a = 0x04182A;
constexpr uint32_t fall_script_041966 = 0x041966;
constexpr uint32_t weak_point_script_0419e4 = 0x0419E4;
constexpr uint32_t release_script_0419ee = 0x0419EE;

constexpr uint16_t approach_frames = 826;
constexpr uint8_t sound_shot_down = 77;

// Starts a script on the head; the record it created, if it created one,
// gives back. A script step that creates nothing leaves no record to write.
uint32_t start_script_for_head(uint32_t head, uint32_t script)
{
    return start_object_script(head, script).new_head;
}

// load_set_piece_offset_bytes: an 8-frame pattern of sprite y offsets, the
// pattern chosen by the weak points destroyed.
void load_set_piece_offset_bytes(uint32_t head)
{
    int32_t pattern = int8_t(object_byte(head, weak_points_destroyed));
    uint32_t table = m68k_read_long(uint32_t(int32_t(offset_tables_041752) + 4 * pattern)) & 0xFFFFFF;
    uint8_t offset = *m68k_byte_pointer(table + (read_work_word(vblank_count) & 7));
    for (uint32_t part : offset_parts)
        set_object_byte(head + part, sprite_y_offset, offset);
}

// spawn_set_piece_part: the next script of the spawn list, while the approach
// runs and nothing of spawn group 1 is alive.
void spawn_set_piece_part(uint32_t head)
{
    if (object_word(head + approach_part, approach_countdown) == 0 || read_work_byte(spawn_group_counters + 1) != 0)
        return;
    int8_t index = int8_t(*m68k_byte_pointer(spawn_list_041826 + object_byte(head, spawn_index)));
    if (uint8_t(index) == 255)
        return;
    uint32_t spawned = start_script_for_head(head, m68k_read_long(uint32_t(int32_t(spawn_scripts_04182a) + 4 * index)));
    if (spawned != 0)
        set_object_long(spawned, type_data, head);
    set_object_byte(head, spawn_index, uint8_t(object_byte(head, spawn_index) + 1));
}

// set_piece_speed_by_screen_x: slower near the right edge, faster near the
// left, until the approach countdown ends.
void set_piece_speed_by_screen_x(uint32_t head)
{
    uint32_t countdown_part = head + approach_part;
    uint16_t count = object_word(countdown_part, approach_countdown);
    if (count == 0)
        return;
    count = uint16_t(count - 1);
    set_object_word(countdown_part, approach_countdown, count);
    if (count == 0) {
        set_object_word(head, x_speed, 1152);
        return;
    }
    uint16_t left = left_margin_in_force(), right = right_margin_in_force();
    uint16_t screen_x = uint16_t(left + object_word(head, x));
    if (screen_x < uint16_t(left + right + 360))
        set_object_word(head, x_speed, 1072);
    else if (screen_x >= uint16_t(left + right + 425))
        set_object_word(head, x_speed, 976);
}

// toggle_set_piece_record_8: the blinking record shows for 128 frames and
// hides for 240.
void toggle_set_piece_record_8(uint32_t head)
{
    uint16_t count = object_word(head, blink_countdown);
    set_object_word(head, blink_countdown, uint16_t(count - 1));
    if (count > 1)
        return;
    uint32_t part = head + blinking_part;
    uint8_t flags = uint8_t(object_byte(part, status) - 0x80);
    set_object_byte(part, status, flags);
    set_object_word(head, blink_countdown, (flags & 0x80) ? 128 : 240);
}

// test_set_piece_weak_point, then check_set_piece_weak_points.
void test_set_piece_weak_point(uint32_t head)
{
    uint32_t point = head + weak_point;
    set_object_byte(point, sprite_y_offset, 0);
    if (object_byte(point, contact) & 0x01)
        set_object_byte(point, sprite_y_offset, 0xFC);
    take_part_hit(point);
    if (object_byte(point, status) & 0x08) {
        set_object_byte(head, weak_points_destroyed, uint8_t(object_byte(head, weak_points_destroyed) + 1));
        set_object_byte(point, status, uint8_t(object_byte(point, status) & ~0x88));
        set_object_byte(point, sprite_y_offset, 0);
        uint32_t spawned = start_script_for_head(head, weak_point_script_0419e4);
        if (spawned != 0)
            set_object_word(spawned, x_speed, object_word(head, x_speed));
    }
    if (object_byte(head, weak_points_destroyed) == 1) {
        set_object_byte(head, mode, 1);
        set_state(head, 0);
    }
}

// The approach.
void set_piece_0416a6_mode_0(uint32_t head)
{
    switch (object_byte(head, state)) {
    case 0:
        set_object_word(head, x_speed, 896);
        set_object_word(head + approach_part, approach_countdown, approach_frames);
        set_object_byte(head + layer_part, draw_layer, 8);
        set_state(head, 1);
        break;
    case 1:
        if (object_word(head, x) <= 352) {
            set_state(head, 2);
            set_object_word(head, x_speed, 1024);
            set_object_byte(head, countdown_72, 16);
        }
        spawn_set_piece_part(head);
        break;
    case 2:
        if (count_down_72(head))
            set_state(head, 3);
        spawn_set_piece_part(head);
        break;
    case 3:
        set_piece_speed_by_screen_x(head);
        spawn_set_piece_part(head);
        toggle_set_piece_record_8(head);
        break;
    default: break;
    }
    test_set_piece_weak_point(head);
    load_set_piece_offset_bytes(head);
}

// drop_set_piece_part: the released record falls away with its own script.
void drop_set_piece_part(uint32_t head)
{
    if (!count_down_72(head))
        return;
    uint32_t part = head + released_part;
    set_object_byte(part, status, uint8_t(object_byte(part, status) & ~0x88));
    uint32_t spawned = start_script_for_head(head, release_script_0419ee);
    if (spawned != 0)
        set_object_word(spawned, x_speed, object_word(head, x_speed));
    set_object_byte(head, weak_points_destroyed, uint8_t(object_byte(head, weak_points_destroyed) + 1));
    set_object_byte(head, countdown_72, 32);
    set_state(head, 2);
}

// start_set_piece_fall: no longer a platform, it falls away forward.
void start_set_piece_fall(uint32_t head)
{
    if (!count_down_72(head))
        return;
    set_object_word(head, x_speed, 1088);
    set_object_word(head, x_accel, uint16_t(-5));
    set_object_word(head, y_speed, 0);
    set_object_word(head, y_accel, uint16_t(-8));
    set_object_pose(head, 1);
    set_object_byte(head, contact, uint8_t(object_byte(head, contact) & ~0x10));
    for (uint32_t k = 0; k < 8; ++k)
        set_object_byte(head + object_record_size * k, draw_layer, 16);
    set_state(head, 3);
}

// Shot down.
void set_piece_0416a6_mode_1(uint32_t head)
{
    switch (object_byte(head, state)) {
    case 0:
        set_object_byte(head, countdown_72, 96);
        set_state(head, 1);
        set_object_byte(head + blinking_part, status, uint8_t(object_byte(head + blinking_part, status) & ~0x80));
        queue_sound_code(sound_shot_down);
        break;
    case 1: drop_set_piece_part(head); break;
    case 2: start_set_piece_fall(head); break;
    case 3:
        if (int16_t(object_word(head, y)) < -47) {
            set_state(head, 4);
            set_object_word(head, y_accel, 0);
            start_object_script(head, fall_script_041966);
            if ((read_work_byte(sway_state_10619d) & 0x80) == 0) {
                write_work_byte(sway_state_10619d, 48);
                write_work_byte(sway_script_106184, 1);
            }
        }
        break;
    case 4: step_object_script_entry(head); break;
    default: break;
    }
    load_set_piece_offset_bytes(head);
}

} // namespace

// 0x0249D8
void become_platform_0249d8(uint32_t head, uint32_t /*operands*/)
{
    set_object_byte(head, contact, uint8_t(object_byte(head, contact) | 0x10));
    set_object_pose(head, 0);
    advance_program_step(head);
}

// 0x025DD8
void wait_for_type_state_3(uint32_t head, uint32_t /*operands*/)
{
    if (object_byte(head, type_state) == 3)
        advance_program_step(head);
}

// 0x025DE6
void wait_12_frames(uint32_t head, uint32_t /*operands*/)
{
    uint8_t count = object_byte(head, countdown_74);
    if (count == 0) {
        set_object_byte(head, countdown_74, 12);
        return;
    }
    set_object_byte(head, countdown_74, uint8_t(count - 1));
    if (count == 1)
        advance_program_step(head);
}

// 0x029166
void set_angle_mode_and_speed_029166(uint32_t head, uint32_t operands)
{
    uint8_t angle_byte = *m68k_byte_pointer(operands + 1);
    uint8_t layer = *m68k_byte_pointer(operands + 2);
    set_object_byte(head, facing, object_word(head, x) >= 256 ? 1 : 0);
    set_object_byte(head, mode, *m68k_byte_pointer(operands + 3));
    set_object_word(head, speed, m68k_read_word(operands + 4));
    // The chain count runs as a 16-bit count from +0x21 - 1 down to -1.
    uint32_t records = chain_records(head);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t record = head + object_record_size * k;
        set_object_byte(record, angle, angle_byte);
        set_object_byte(record, angle_2, angle_byte);
        set_object_byte(record, aim_angle, angle_byte);
        set_object_byte(record, draw_layer, layer);
    }
    advance_program_step(head);
    request_program_rerun();
}

// 0x0416A6
void run_set_piece_0416a6(uint32_t head, uint32_t /*operands*/)
{
    switch (object_byte(head, mode)) {
    case 0: set_piece_0416a6_mode_0(head); return;
    case 1: set_piece_0416a6_mode_1(head); return;
    default: return;
    }
}
