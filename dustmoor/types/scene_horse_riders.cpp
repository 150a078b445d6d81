// The horse riders of the between-stage scene: type 0 of the scene's object
// loop. A rider is set up from small tables by its index in the group and its
// colour index, rises for 16 frames, holds for the time its colour index
// gives, comes down with its animation running and hides until it is
// started again.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/small_type_fields.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t rider_state_table = 0x007A7C;
constexpr uint32_t idle_entry = 0x007A90;
constexpr uint32_t set_up_entry = 0x007A92;
constexpr uint32_t descent_entry = 0x007BD8;
constexpr uint32_t end_entry = 0x007C0E;
constexpr uint32_t footsteps_entry = 0x007C3C;
constexpr uint32_t rider_animations = 0x008148;
constexpr uint32_t part = object_record_size;
constexpr uint8_t phase_frames = 16;
// The flag +0x32 changes 4 frames before a phase ends.
constexpr uint8_t flag_frames = 4;
// The hold of every rider in the sequence's first step.
constexpr uint32_t first_step_timer = 3;
constexpr uint8_t footsteps_sound = 111;

uint32_t element(const program_table_record& table, uint32_t index) { return program_table_element(table, index); }

void set_both(uint32_t record, uint32_t field, uint8_t value) { set_byte_of_records(record, 2, field, value); }

void set_rider_drawn(uint32_t record, bool drawn)
{
    set_record_drawn(record, drawn);
    set_record_drawn(record + part, drawn);
}

uint16_t rising_speed(uint32_t record)
{
    return uint16_t(element(horse_rider_y_speed_by_angle, object_byte(record, horse_rider_index)));
}

void hide_rider(uint32_t record)
{
    set_rider_drawn(record, false);
    set_object_byte(record, type_state, 0);
    set_object_long(record, stream_table, 0);
}

void set_up_scene_horse_rider(uint32_t record)
{
    uint32_t i = object_byte(record, horse_rider_index);
    uint32_t c = object_byte(record, horse_rider_colour);
    set_object_long(record, stream_table, rider_animations);
    set_object_pose(record, 0);
    set_both(record, colour_override,
             uint8_t(element(horse_rider_colour_by_target_angle, c) | element(horse_rider_colour_bits_by_angle, i)));
    set_both(record, draw_layer, uint8_t(element(horse_rider_draw_order_by_angle, i)));
    uint32_t s = element(horse_rider_status_by_angle, i);
    set_object_word(record, horse_rider_status, uint16_t(s));
    set_both(record, zoom_index, uint8_t(element(horse_rider_scale_by_status, s)));
    set_object_word(record, y_speed, rising_speed(record));
    set_object_byte(record, horse_rider_countdown, phase_frames);
    // The places are (x, y) word pairs, one a rider: the two tables start a
    // word apart and are read at element 2 × i.
    set_object_word(record, x, uint16_t(element(horse_rider_x_by_angle, 2 * i)));
    set_object_word(record, y, uint16_t(element(horse_rider_start_y_by_angle, 2 * i)));
    set_rider_drawn(record, true);
    set_object_byte(record, horse_rider_flag, 0);
    add_to_type_state(record, 1);
}

// quirk: a phase time of 0 holds 256 frames, the countdown acting when it
// was 1.
void rise_horse_rider(uint32_t record)
{
    if (!count_down_byte(record, horse_rider_countdown)) {
        if (object_byte(record, horse_rider_countdown) == flag_frames)
            set_object_byte(record, horse_rider_flag, 1);
        return;
    }
    set_object_word(record, y_speed, 0);
    add_to_type_state(record, 1);
    uint32_t timer = read_work_byte(sequence_step) == 1 ? first_step_timer : object_byte(record, horse_rider_colour);
    set_object_byte(record, horse_rider_countdown, uint8_t(element(horse_rider_phase_timers_by_angle, timer)));
}

void start_horse_rider_descent(uint32_t record)
{
    if (!count_down_byte(record, horse_rider_countdown))
        return;
    add_to_type_state(record, 1);
    resume_records(record, 2);
    set_object_word(record, y_speed, uint16_t(-rising_speed(record)));
    set_object_byte(record, horse_rider_countdown, phase_frames);
}

void end_horse_rider_ride(uint32_t record)
{
    if (!count_down_byte(record, horse_rider_countdown)) {
        if (object_byte(record, horse_rider_countdown) == flag_frames)
            set_object_byte(record, horse_rider_flag, 0);
        return;
    }
    set_object_word(record, y_speed, 0);
    hide_rider(record);
}

// The entry that sends a rider back to the state before it, on foot.
void walk_horse_rider_back(uint32_t record)
{
    set_object_byte(record, pose, 1);
    set_object_byte(record, stream_flags, 0x40);
    set_object_word(record, y_speed, 0);
    add_to_type_state(record, -1);
    set_object_byte(record, horse_rider_countdown, phase_frames);
    set_object_byte(record, horse_rider_flag, 0);
    queue_sound_code(footsteps_sound);
}

} // namespace

// quirk: a rider started again while it is out is set up anew, back at its
// starting point.
void scene_horse_rider(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(rider_state_table, state4);
    switch (entry) {
    case idle_entry: return;
    case set_up_entry: set_up_scene_horse_rider(record); return;
    case descent_entry: start_horse_rider_descent(record); return;
    case end_entry: end_horse_rider_ride(record); return;
    case footsteps_entry: walk_horse_rider_back(record); return;
    case 0: return; // an entry that the assets lack
    default: break;
    }
    if (entry < descent_entry)
        rise_horse_rider(record);
    else if (count_down_byte(record, horse_rider_countdown))
        hide_rider(record); // the y speed stays
}
