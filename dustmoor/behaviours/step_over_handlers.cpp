#include "dustmoor/behaviours/step_over_handlers.h"

#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/stages/terrain_probe.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;
using motion_04b894::probe_ground;
using motion_04b894::raise_y;

constexpr int16_t step_length = 24;
constexpr uint32_t link_address_bits = 0x00FFFFFF;
constexpr uint8_t riding_mode = 11;

// Byte +0x40 of the second record: the top byte of its carrier link, where
// the landing keeps its terrain result.
constexpr uint32_t kept_result = type_data;

uint32_t second(uint32_t record) { return record + object_record_size; }

// On a floor (not result 5): the result kept, the sub-state 0, the
// carrier's motion and the height step; true then. Else mode 7 and state 0
// with the speeds kept.
bool land_keeping_result(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5) {
        // quirk: the speeds stay, result 5 included.
        set_object_byte(record, mode, 7);
        set_object_byte(record, state, 0);
        return false;
    }
    set_object_byte(second(record), kept_result, ground.code);
    set_object_byte(record, sub_state, 0);
    apply_carrier_motion(ground.code, record, ground.carrier);
    raise_y(record, ground.depth);
    return true;
}

void move_word(uint32_t record, uint32_t field, int16_t by)
{
    set_object_word(record, field, uint16_t(object_word(record, field) + by));
}

} // namespace

void land_pose_18_keep_result(uint32_t record, const motion_probe_record& probe)
{
    if (!land_keeping_result(record, probe))
        return;
    advance_state(record);
    set_object_pose(record, 18);
}

void land_pose_17_keep_result(uint32_t record, const motion_probe_record& probe)
{
    if (land_keeping_result(record, probe))
        next_state_pose_17(record);
}

void next_state_pose_17(uint32_t record)
{
    advance_state(record);
    set_object_pose(record, 17);
}

void step_over_after_animation(uint32_t record)
{
    if (!animation_ended(record))
        return;
    int16_t ahead = object_byte(record, facing) == 0 ? step_length : int16_t(-step_length);
    move_word(record, x, ahead);
    set_object_byte(record, sub_state, uint8_t(object_byte(record, sub_state) + 1));
    for (uint32_t k = 0; k < 3; ++k)
        clear_animation_ended(record + k * object_record_size);
    switch (object_byte(second(record), kept_result)) {
    case 1: move_word(record, y, ahead); break;               // up a rising slope
    case 2: move_word(record, y, int16_t(0 - ahead)); break; // down a falling one
    default: break;
    }
}

void wait_animation_then_mode_0(uint32_t record, const motion_probe_record& probe)
{
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    switch (object_byte(record, sub_state)) {
    case 0: step_over_after_animation(record); break;
    case 1:
        if (!animation_ended(record))
            break;
        if (object_byte(record, mode) == riding_mode) {
            set_object_byte(record, state, 0); // the ride starts over
        } else {
            set_object_byte(record, mode, 0);
            clear_state_and_speeds(record);
        }
        break;
    default: break;
    }
}

void wait_animation_then_mode_0_entry(uint32_t record, const motion_probe_record& probe)
{
    wait_animation_then_mode_0(record, probe);
}

void follow_linked_carrier(uint32_t record)
{
    // A link of 0 names no carrier: nothing moves. Any other address is
    // read as a record, through the checked accessors.
    uint32_t carrier = object_long(second(record), type_data) & link_address_bits;
    if (carrier == 0)
        return;
    int32_t move_x = int16_t(object_word(carrier, carrier_motion_x));
    int32_t move_y = int16_t(object_word(carrier, carrier_motion_y));
    set_object_long(record, x, uint32_t(object_long(record, x) + uint32_t(move_x * 256)));
    set_object_long(record, y, uint32_t(object_long(record, y) + uint32_t(move_y * 256)));
}

// 0x01FDDE
void behaviour_01fdde(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_prioritise(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: land_pose_18_keep_result(record, probe); break;
    case 1: wait_animation_then_mode_0(record, probe); break;
    default: break;
    }
}

// 0x01FF74
void behaviour_01ff74(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_prioritise(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: {
        // The background's result under the ground point, as the priority
        // step's map lookup finds it.
        terrain_probe_result map =
            probe_terrain_16(record, probe.ground_x_offset, probe.ground_y_offset, layer_flag(record));
        if (!probe_slope_continues(record, probe.ground_x_offset, probe.ground_y_offset, uint8_t(map.surface)))
            set_object_byte(record, facing, uint8_t(object_byte(record, facing) ^ 1));
        next_state_pose_17(record);
        break;
    }
    case 1: wait_animation_then_mode_0(record, probe); break;
    default: return; // no carrier follow either
    }
    follow_linked_carrier(record);
}

// 0x01FFCE
void behaviour_01ffce(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_prioritise(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: land_pose_17_keep_result(record, probe); break;
    case 1: wait_animation_then_mode_0_entry(record, probe); break;
    default: break;
    }
}
