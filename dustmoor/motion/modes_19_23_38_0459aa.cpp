/*
 * Runs a turn followed by a leap (mode 19), a jump to the level above with the third record
 * following the scroll (mode 23) and a stay on a moving floor (mode 38). Modes 19 and 23 mostly
 * choose between routines shared with other modes, while mode 38 sets itself up once and then
 * probes ahead and below on later frames. In mode 19 the byte countdown_74 passes from state 0 to
 * state 1 and decides between turning and leaping.
 */
#include "dustmoor/motion/modes_19_23_38_0459aa.h"

#include "dustmoor/motion/landed_modes_0459aa.h"
#include "dustmoor/motion/ledge_climbs_0490e6.h"
#include "dustmoor/motion/level_jumps_0459aa.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/motion/vertical_jumps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_2_levels = 0x30;

} // namespace

void motion_0459aa_mode_19(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, countdown_74, 1); // the first frame of state 1 turns to the middle
        motion_0490e6_mode_19_state_0(record, probe);
        break;
    case 1:
        // Engine 0x0490e6's own state 1 uses set_parts_priority_entry at this place; the choice
        // that follows is the same in both.
        set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
        if (object_byte(record, countdown_74) != 0)
            motion_0490e6_mode_19_state_1(record, probe);
        else
            launch_up_after_animation(record, probe);
        break;
    case 2: motion_0490e6_mode_19_state_2(record, probe); break;
    case 3: land_or_fall_into_mode_14_15_38(record, probe); break;
    default: break;
    }
}

void motion_0459aa_mode_23(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    uint8_t current = object_byte(record, state);
    // State 0 is kept away from mode 8's dispatcher, which would crouch with pose 8 where this
    // mode needs pose 23.
    if (current == 0) {
        stand_for_jump_23(record, probe);
        return;
    }
    // The third record follows the scroll from the take-off to the second hop.
    if (current <= 5)
        part2_follow_scroll(record);
    motion_0459aa_mode_8(record, probe); // mode 8's states; its hit check finds nothing now
}

void stand_for_jump_23(uint32_t record, motion_probe_record& probe) { start_mode_23_jump(record, probe); }

void motion_0459aa_mode_38(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    if (object_byte(record, state) == 0) {
        object_probe_result ground = probe_ground_or_fall(record, probe);
        if (!ground.contact)
            return;
        set_object_byte(record, state, 1);
        raise_y(record, ground.depth);
        set_object_pose(record, 1);
        set_byte_of_three(record, draw_layer, 32);
        set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) | status_2_levels));
        // 64 has bit 7 clear, so the engine does not mirror the look-ahead on the next frame.
        set_byte_of_three(record, angle, 64);
        // The floor's speed less the object's own, once; no floor object counts 0.
        uint16_t floor_speed = ground.carrier != 0 ? object_word(ground.carrier, speed) : 0;
        // The difference wraps in 16 bits and is then read as signed: a floor speed of 256 less an
        // own speed of 384 gives 0xFF80, that is -128 along angle 192.
        set_velocity_from_angle(192, int16_t(uint16_t(floor_speed - object_word(record, speed))), record);
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    if (!ahead.contact) {
        switch_to_mode_6(record);
        return;
    }
    if (ahead.code == 3) {
        // The raise comes first because the step check probes again, 72 above the look-ahead
        // point, from the object's new height.
        raise_y(record, ahead.depth);
        check_step_ahead_with_jump_flags(record, probe);
        return;
    }
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: set_motion_jump_mode(ground.result_word, record); break;
    case 4: switch_to_mode_2(record); break;
    case 5: switch_to_mode_17(record); break;
    case 6: case 8: break; // stays on the moving floor
    default:
        // Codes 0, 7 and 9 to 15 go back to the walk; a code above 15 leaves the mode as it is.
        if (ground.code <= 15)
            switch_to_mode_1(record);
        break;
    }
}
