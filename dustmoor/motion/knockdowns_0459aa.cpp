/*
 * Plays a knock-down as a chain of steps picked by the object's state byte: settle or drop, take
 * the pose, wait out its animation, blink away. Both modes run one shared routine, and a flag
 * selects their differences. State 0 decides by the ground probe whether the flight of state 1 is
 * needed or skipped. States 2 and 3 each advance the state byte, so the numbering of the cases is
 * the order of play.
 */
#include "dustmoor/motion/knockdowns_0459aa.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/dying_0459aa.h"
#include "dustmoor/motion/knockdowns_0490e6.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/score_awards.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t sound_rider_shot = 32;
constexpr uint16_t blink_frames = 63;
constexpr uint8_t carrier_without_height = 11;

void draw_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
}

// Modes 34 and 35: knocked down where the object stands (or once it has
// dropped onto the floor), then the blink-out. Mode 34 keeps its draw bits
// fresh and rides what it lies on; mode 35 lies higher in the sort.
void run_knock_down(uint32_t record, motion_probe_record& probe, bool mode_34)
{
    switch (object_byte(record, state)) {
    case 0: motion_0459aa_mode_34_state_0(record, probe); break;
    case 1: knockdown_flight_step(record, probe); break;
    case 2:
        draw_step(record, probe);
        set_object_pose(record, mode_34 ? 34 : 35);
        advance_state(record);
        if (mode_34) {
            queue_sound_code(sound_rider_shot);
            probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
        } else {
            set_byte_of_three(record, draw_layer, 2);
        }
        break;
    case 3:
        if (mode_34)
            draw_step(record, probe);
        // The count is loaded in the same frame that leaves state 3, so it is in place before the
        // blink of state 4 first runs.
        if (animation_ended(record)) {
            advance_state(record);
            set_object_word(record, countdown_74, blink_frames);
        }
        if (mode_34)
            probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
        break;
    case 4:
        if (mode_34)
            draw_step(record, probe);
        blink_away_on_ground_by_pattern(record, probe.ground_x_offset, probe.ground_y_offset);
        break;
    default: break;
    }
}

} // namespace

void motion_0459aa_mode_34(uint32_t record, motion_probe_record& probe) { run_knock_down(record, probe, true); }

void motion_0459aa_mode_34_state_0(uint32_t record, motion_probe_record& probe)
{
    set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    // Clears bit 3 alone: a status of 0x89 becomes 0x81.
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    object_probe_result ground = probe_ground(record, probe);
    if (ground.contact) {
        apply_carrier_motion(ground.code, record, ground.carrier);
        // The probe's depth lifts the object out of the floor, except on code 11, where only the
        // carrier's motion is applied.
        if (ground.code != carrier_without_height)
            raise_y(record, ground.depth);
        // State 0 becomes 2, which passes over the flight step.
        set_object_byte(record, state, uint8_t(object_byte(record, state) + 2)); // no drop
        clear_speeds(record);
    } else {
        advance_state(record);
        set_object_word(record, y_accel, gravity); // drops from where it was hit
    }
    // Both branches have left state 0 by here, so one pass through the mode scores once.
    award_score_for_object(record);
}

void motion_0459aa_mode_35(uint32_t record, motion_probe_record& probe) { run_knock_down(record, probe, false); }
