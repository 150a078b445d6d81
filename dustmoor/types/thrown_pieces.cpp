// Thrown objects: the explosive lobbed at a random live player that
// explodes where it lands, with a flash of the picture and a sway of the
// screen; the pieces thrown to either side that land, lie and blink away
// through the behaviour steps; a piece that bounces once and falls on; and
// one that bounces on the ground line y 64 and vanishes at the special
// object's signal.
#include "dustmoor/behaviours/type_state_steps.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/thrown_pieces.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint16_t gravity = 0xFFC0;
constexpr uint32_t explosive_state_table = 0x024828;
constexpr uint32_t explosive_flight_set = 0x03D4AA;
constexpr uint32_t explosion_set = 0x0305FA;
constexpr int16_t explosive_probe_dy = -8;
constexpr uint32_t throw_divisor = 0x3300;
constexpr uint16_t highest_throw_speed = 1536;
constexpr uint8_t explosion_sound = 3;
constexpr uint8_t flash_frames = 32;
constexpr uint8_t sway_frames = 48;
constexpr uint8_t standard_sway = 1;

constexpr uint32_t piece_animation_set = 0x03F80A;
constexpr uint16_t ground_line = 64;

uint32_t part_1(uint32_t record) { return record + object_record_size; }

void set_up_falling_piece(uint32_t record)
{
    set_object_word(record, y_speed, 0x0500);
    set_object_word(record, y_accel, gravity);
    set_object_byte(record, angle, 0);
    set_object_byte(record, angle_2, 64);
    set_object_byte(record, draw_layer, 64);
    set_object_long(record, stream_table, 0x03DCB0);
    add_to_type_state(record, 1);
    set_up_part_chain(record, 0x02909C);
}

void run_thrown_piece(uint32_t state4, uint32_t record, uint32_t table, uint32_t set_up, uint16_t x_speed_value,
                      bool leftward)
{
    uint32_t entry = state_table_entry(table, state4);
    if (entry == set_up) {
        set_object_word(record, x_speed, x_speed_value);
        if (leftward)
            set_object_byte(record, facing, 1);
        set_up_falling_piece(record);
    } else if (entry == 0x0290A4) {
        object_state_0290a4(record);
    }
}

bool falling_on(uint32_t record) { return int16_t(object_word(record, y_speed)) < 0; }

// Falling and at or below the ground line (the y word unsigned, so a
// negative y counts as far above it).
bool reached_ground_line(uint32_t record)
{
    if (!falling_on(record))
        return false;
    return object_word(record, y) < ground_line + 1;
}

void free_when_special_signal_43(uint32_t record)
{
    // Not tested for 0: without a special object the record access stops
    // the program with the sprite RAM's report.
    uint32_t special = read_work_long(script_pointer_106158);
    if (object_byte(special, kind_byte_43) != 0)
        free_multi_part_object(record);
}

void explode(uint32_t record, int16_t depth)
{
    set_object_word(record, y, uint16_t(object_word(record, y) + depth - 8));
    clear_speeds(record);
    set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) | 0x30));
    queue_sound_code(explosion_sound);
    set_object_long(record, stream_table, explosion_set);
    set_object_pose(record, 0);
    add_to_type_state(record, 1);
    write_work_byte(flash_counter, flash_frames);
    if (int8_t(read_work_byte(sway_state_10619d)) < 0)
        return;
    write_work_byte(sway_state_10619d, sway_frames);
    write_work_byte(sway_script_106184, standard_sway);
}

} // namespace

uint16_t aim_throw_at_random_player(uint32_t record, uint32_t* work)
{
    player_pick target = pick_random_live_player();
    uint16_t x_speed_value = 0;
    if (target.found) {
        set_object_long(record, throw_target, target.head);
        set_object_byte(part_1(record), throw_leftward, 0);
        uint32_t target_x = object_long(target.head, x), own_x = object_long(record, x);
        uint32_t d = target_x - own_x;
        if (target_x < own_x) {
            d = own_x - target_x;
            set_object_byte(part_1(record), throw_leftward, 1);
        }
        // A quotient that does not fit a word leaves the dividend's low word,
        // as the 68000's division does on overflow.
        uint32_t quotient = d / throw_divisor;
        uint16_t s = uint16_t(quotient > 0xFFFF ? d : quotient) & 0xFFC0;
        uint16_t y_speed_value = 512;
        if (s >= highest_throw_speed) {
            y_speed_value = uint16_t(512 + ((s - highest_throw_speed) & 0x1C0));
            s = highest_throw_speed;
        }
        set_object_word(record, y_speed, y_speed_value);
        set_object_word(record, y_accel, gravity);
        x_speed_value = object_byte(part_1(record), throw_leftward) == 1 ? uint16_t(-s) : s;
    } else {
        uint16_t r = draw_random_number(cell(cell_result));
        set_object_word(record, y_speed, uint16_t(((r & 7) + 1) * 128));
        set_object_word(record, y_accel, gravity);
        x_speed_value = uint16_t(-(256 + 64 * ((r >> 8) & 7)));
    }
    *work = (*work & 0xFFFF0000u) | x_speed_value;
    return x_speed_value;
}

// 0x024878
void object_state_024878(uint32_t record)
{
    set_parts_priority_from_map(record, 0, explosive_probe_dy);
    cap_fall_speed(record);
    // Rising, it never lands.
    if (!falling_on(record))
        return;
    object_probe_result probe = probe_object_terrain(record, 0, explosive_probe_dy);
    if (probe.contact)
        explode(record, probe.depth);
}

// 0x024818
void object_type_024818(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(explosive_state_table, state4);
    if (entry == 0x024834) {
        set_object_long(record, stream_table, explosive_flight_set);
        set_up_part_chain(record, 0x024868);
        set_object_word(record, x_speed, aim_throw_at_random_player(record, cell(cell_work)));
        set_object_byte(record, pose, 6);
        set_byte_of_records(record, 2, draw_layer, 64);
        add_to_type_state(record, 1);
    } else if (entry == 0x024878) {
        object_state_024878(record);
    } else if (entry == 0x0248E0) {
        // The head alone: the placement step clears the rest of the object.
        if (object_byte(record, stream_flags) & stream_flag_animation_ended)
            free_record(record);
    }
}

// 0x029028
void object_type_029028(uint32_t state4, uint32_t record)
{
    run_thrown_piece(state4, record, 0x029038, 0x029058, 0xFD00, true);
}

// 0x029040
void object_type_029040(uint32_t state4, uint32_t record)
{
    run_thrown_piece(state4, record, 0x029050, 0x029066, 0x0300, false);
}

// 0x0290A4
void object_state_0290a4(uint32_t record)
{
    set_parts_priority_from_map(record, 0, -33);
    switch (object_byte(record, state)) {
    case 0: land_when_falling_029028(record); return;
    case 1: start_wait_180_029028(record); return;
    case 2: count_down_then_next_029028(record); return;
    case 3: move_and_blink_away_with_part(record, 0); return;
    default: return;
    }
}

// 0x02B332
void object_type_02b332(uint32_t state4, uint32_t record)
{
    switch (state4) {
    case 0:
        set_object_long(record, stream_table, piece_animation_set);
        set_up_part_chain(record, 0x02B376);
        set_object_pose(record, 15);
        set_object_byte(record, draw_layer, 64);
        set_object_word(record, y_accel, gravity);
        add_to_type_state(record, 1);
        return;
    case 4: {
        cap_fall_speed(record);
        // The probe runs rising too, so the piece may bounce on the way up.
        object_probe_result probe = probe_object_terrain(record, 0, -9);
        if (!probe.contact)
            return;
        set_object_word(record, y, uint16_t(object_word(record, y) + probe.depth));
        set_object_byte(record, draw_layer, 64);
        set_object_word(record, y_speed, 0x0300);
        set_object_word(record, x_speed, 128);
        set_object_pose(record, 16);
        add_to_type_state(record, 1);
        return;
    }
    case 8:
        if (falling_on(record))
            cap_fall_speed(record);
        return;
    default: return;
    }
}

// 0x02B17C
void object_type_02b17c(uint32_t state4, uint32_t record)
{
    switch (state4) {
    case 0:
        set_object_long(record, stream_table, piece_animation_set);
        set_object_byte(record, draw_layer, 2);
        set_object_pose(record, 13);
        add_to_type_state(record, 1);
        set_object_word(record, x_speed, 0x0180);
        set_object_word(record, y_speed, 0x0400);
        set_object_word(record, y_accel, gravity);
        set_up_part_chain(record, 0x02B1D0);
        return;
    case 4:
        if (falling_on(record))
            cap_fall_speed(record);
        if (!reached_ground_line(record))
            return;
        set_object_word(record, y, ground_line);
        set_object_word(record, y_speed, 256);
        add_to_type_state(record, 1);
        return;
    case 8:
        if (reached_ground_line(record)) {
            set_object_word(record, y, ground_line);
            clear_speeds(record);
            add_to_type_state(record, 1);
        }
        // From here on a signal already given frees the piece at once.
        free_when_special_signal_43(record);
        return;
    default:
        if (int16_t(state4) >= 12)
            free_when_special_signal_43(record);
        return;
    }
}
