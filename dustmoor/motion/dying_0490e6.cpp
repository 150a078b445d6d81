/*
 * Runs the hit and death of an object that may be carrying another. State 0 of mode 32 releases
 * the load, then sends the record to mode 34, 35 or 36 or sets up a knock-back; the later states
 * launch it, fly it to a floor and blink it out. The flight is shared through a flag that selects
 * the landing poses. Its sub_state and countdown_74 must be set before it runs, as they decide how
 * far it falls through floors.
 */
#include "dustmoor/motion/dying_0490e6.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/kind_4_contact.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr uint16_t mark_pass_through = 0x400;
constexpr uint8_t sound_rider_fall = 8;
constexpr int16_t wall_probe_y = -32;
// A carried object in type state 8 or more is not let go.
constexpr uint8_t type_state_held = 8;
constexpr uint8_t type_state_dropped = 3;

void enter_mode(uint32_t record, uint8_t new_mode)
{
    set_object_byte(record, mode, new_mode);
    set_object_byte(record, state, 0);
}

// The carried object falls under its own type routine; the carrier lets go.
void drop_carried_object(uint32_t record)
{
    uint32_t load = carried_object(record);
    if (load == 0)
        return;
    if (object_byte(load, type_state) < type_state_held) {
        set_object_byte(load, type_state, type_state_dropped);
        set_object_word(load, y_accel, gravity);
    }
    // The link is cleared even for a load whose state was left alone, so the carrier never drops
    // it twice.
    set_object_long(record, type_data, 0);
}

} // namespace

void motion_0490e6_mode_32(uint32_t record, motion_probe_record& probe)
{
    switch (object_byte(record, state)) {
    case 0: motion_0490e6_mode_32_state_0(record, probe); break;
    case 1: launch_hit_flight(record, probe); break;
    case 2: hit_flight_and_landing(record, probe); break;
    case 3: start_blink_after_animation(record, probe.ground_x_offset); break;
    case 4: blink_away_by_flicker_pattern(record, probe); break;
    default: break;
    }
}

void motion_0490e6_mode_32_state_0(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    // Comes before the choice of mode, because several branches return early and would otherwise
    // leave the load attached.
    drop_carried_object(record);
    object_probe_result ground = probe_ground(record, probe);
    switch (object_byte(record, struck_by) & 0x0F) {
    case 3: enter_mode(record, 34); return;
    case 4:
        if (kind_4_contact_byte(ground) != 0) {
            enter_mode(record, 35);
            return;
        }
        break;
    case 5:
        queue_sound_code(sound_rider_fall);
        enter_mode(record, 36);
        return;
    default: break;
    }
    knock_back_set_up(record, probe);
    queue_sound_code(sound_rider_fall);
    set_object_pose(record, 32);
}

// The launch of engine 0x04b894's hit flight: up and back, 224 at 1600 for a
// hit of kind 5, else 240 at 768 (mirrored leftward).
void launch_hit_flight(uint32_t record, motion_probe_record& probe) { motion_04b894_mode_32_state_1(record, probe); }

void hit_flight_and_landing(uint32_t record, motion_probe_record& probe)
{
    dying_flight_0490e6(record, probe, false);
}

void dying_flight_0490e6(uint32_t record, const motion_probe_record& probe, bool landing_poses)
{
    cap_fall_speed(record);
    int16_t x_offset = probe.ground_x_offset;
    // No landing is tried while the object rises, so it cannot catch on a floor from below.
    if (int16_t(object_word(record, y_speed)) >= 0) {
        set_parts_priority_entry(x_offset, flight_probe_y, record);
        return;
    }
    bool passes_through = object_byte(record, sub_state) != 0;
    // The mark is in units of 16. With a mark of 12, y 192 gives 12 and still passes through,
    // while y 191 gives 11 and goes on to the floor test.
    if (passes_through && uint8_t(object_word(record, y) >> 4) >= object_byte(record, countdown_74)) {
        set_parts_priority_normal(record); // above its height mark: through floors and walls
        return;
    }
    set_parts_priority_entry(x_offset, flight_probe_y, record);
    object_probe_result ground = probe_object_terrain(record, x_offset, flight_probe_y);
    if (!ground.contact || ground.code >= 8)
        return;
    uint8_t pose = 0; // 0 keeps the pose
    if (ground.code == 3) {
        set_object_word(record, x_speed, 0);
        // Code 3 is taken as a wall while the lower point gives it too. The sideways speed is
        // already 0, so the object slides straight down until that point is clear.
        object_probe_result lower = probe_object_terrain(record, x_offset, wall_probe_y);
        if (lower.contact && lower.code == 3)
            return; // still beside the wall
        if (landing_poses)
            pose = 37;
    } else {
        // Even below the height mark, a falling object that had been passing through ignores
        // surfaces carrying this bit.
        if (passes_through && (ground.result_word & mark_pass_through) != 0)
            return;
        if (ground.code == 4)
            pose = 33;
        else if (landing_poses)
            pose = 37;
    }
    if (pose != 0)
        set_object_pose(record, pose);
    raise_y(record, ground.depth);
    clear_speeds(record);
    // The old pose may still be showing here, and an ended bit left from it would let the next
    // state's animation wait finish at once.
    if (!landing_poses)
        clear_animation_ended_of_two(record);
    advance_state(record);
}

void blink_away_by_flicker_pattern(uint32_t record, motion_probe_record& probe)
{
    set_parts_draw_bits_entry(probe.ground_x_offset, flight_probe_y, record);
    blink_by_pattern(record, rider_flicker_bit_pattern);
}
