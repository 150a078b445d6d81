/*
 * Moves an object straight up or down at constant speed until a probe point meets terrain, then
 * passes it to another mode. Both handlers share one two-state routine and differ in the values
 * they give it: state 0 sets pose, angle and speed once, and state 1 probes each frame.
 */
#include "dustmoor/behaviours/vertical_move_handlers.h"

#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;

struct vertical_move {
    int16_t probe_y;
    uint8_t pose;
    uint8_t move_angle;
    uint8_t mode_on_contact;
    bool faces_by_middle;
};

// Straight along the angle at 320 without gravity until the probe point
// (the ground x, the move's own y) meets terrain, whatever its result.
void move_vertically(uint32_t record, motion_probe_record& probe, const vertical_move& move)
{
    if (enter_dying_if_killed(record))
        return;
    // Written into the caller's probe record, so the draw-bit lookup and the contact probe use the
    // same point, and the new offset remains there after the call.
    probe.ground_y_offset = move.probe_y;
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    switch (object_byte(record, state)) {
    case 0:
        advance_state(record);
        set_object_pose(record, move.pose);
        set_object_word(record, x_accel, 0);
        set_object_word(record, y_accel, 0);
        set_object_byte(record, facing, 0);
        set_object_byte(record, angle_2, move.move_angle);
        set_velocity_from_angle(move.move_angle, 320, record);
        break;
    case 1: {
        // quirk: without terrain on its way the move never ends.
        if (!probe_object_terrain(record, probe.ground_x_offset, probe.ground_y_offset).contact)
            break;
        // Faces by the half it is in: x 255 gives 0, x 256 gives 1.
        if (move.faces_by_middle)
            set_object_byte(record, facing, object_word(record, x) >= 256 ? 1 : 0);
        set_object_byte(record, mode, move.mode_on_contact);
        clear_state_and_speeds(record);
        break;
    }
    default: break;
    }
}

} // namespace

// 0x01FB10
void vertical_move_behaviour_01fb10(uint32_t record, motion_probe_record& probe)
{
    // Angle 0 is up, so the probe point lies 32 above.
    move_vertically(record, probe, {32, 27, 0, 16, false});
}

// 0x01FB54
void vertical_move_behaviour_01fb54(uint32_t record, motion_probe_record& probe)
{
    // Angle 128 is the opposite, down, with the probe point 112 below.
    move_vertically(record, probe, {-112, 28, 128, 6, true});
}
