/*
 * Runs the jumps of modes 5 and 22, the drop of mode 6 and the fall of mode 7. Each goes from a
 * start in state 0 to an airborne step in state 1 and a landing in state 2, where the terrain
 * result picks the next mode. Jumps and drops share one airborne step, which lets a rising object
 * pass through everything and probes once it falls. A launch that finds no floor gives way to a
 * fall.
 */
#include "dustmoor/motion/jumps_04b894.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_dying = 0x40;
constexpr uint8_t stage_with_floor = 4;
constexpr uint8_t stage_of_carrier = 5;

// Which airborne step: the jump's marks the third record when it lands, and
// its ground point inside a wall needs result 3 or 6 at the point 8 lower,
// the drop's result 3 there.
enum class airborne_kind { jump, drop };

// The airborne step of a jump or a drop.
void airborne_step(uint32_t record, const motion_probe_record& probe, airborne_kind kind)
{
    if (is_inside_rect_04720e(record) && object_byte(record, countdown_72) != 0)
        set_object_byte(record, countdown_72, uint8_t(object_byte(record, countdown_72) - 1));
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return; // rising: it passes through everything
    clear_animation_ended_of_two(record);

    // True means the slow ground has dealt with the object, so the wall and floor tests are
    // skipped this frame.
    if (take_slow_ground_at_low_point(record, probe))
        return;
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact && is_step(ahead))
        set_object_word(record, x_speed, 0); // a wall ahead: it falls straight down

    // The signed compare takes a wrapped 0xFFF8 as -8, still under 16. This comes before the
    // ground probe, which would simply return where no ground is found.
    if (read_work_byte(stage_number) == stage_with_floor && int16_t(object_word(record, y)) < 16) {
        switch_to_mode_32_on_ground(record);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5)
        return;
    // A wall result is probed again 8 lower to tell the wall's top from its inside. With result 6
    // at both points a jump falls on, while a drop lands.
    if (is_step(ground)) {
        object_probe_result lower =
            probe_object_terrain(record, probe.ground_x_offset, int16_t(probe.ground_y_offset - 8));
        bool inside_wall = lower.contact && (kind == airborne_kind::jump ? is_step(lower) : lower.code == 3);
        if (inside_wall)
            return;
    }
    raise_y(record, ground.depth);
    clear_speeds(record);
    set_object_byte(record, state, 2);
    if (kind == airborne_kind::jump) {
        uint32_t third = record + 2 * object_record_size;
        set_object_byte(third, status, uint8_t(object_byte(third, status) | status_dying));
    }
}

// The jump launches of modes 5 and 22: no floor, a fall; else state 1 and the
// pose, then under gravity at angle 8 (248 leftward).
bool launch_from_ground(uint32_t record, const motion_probe_record& probe, uint8_t pose)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    // The probe has already started the fall, so state and pose must stay untouched and the caller
    // must not launch.
    if (!ground.contact)
        return false;
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    set_object_pose(record, pose);
    return true;
}

} // namespace

void motion_04b894_mode_5_state_0(uint32_t record, motion_probe_record& probe)
{
    if (!launch_from_ground(record, probe, 5))
        return;
    // Contact ahead at the offset 40 asks for the stronger jump: it gives 1600, no contact 1344,
    // both at angle 8.
    object_probe_result raised = probe_ahead(record, probe, 40);
    launch_with_gravity(mirrored_if_leftward(record, 8), raised.contact ? 1600 : 1344, record);
}

void motion_04b894_mode_5_state_1(uint32_t record, motion_probe_record& probe)
{
    airborne_step(record, probe, airborne_kind::jump);
}

// The landing step: the mode by the result under the ground point.
void motion_04b894_mode_5_state_2(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    switch (ground.code) {
    case 4: switch_to_mode_15(record); break;
    case 5: switch_to_mode_7(record); break;
    case 8: switch_to_mode_38(record); break;
    case 10: ride_object_mode_11(record, ground.carrier); break;
    // Result 2 or 12 gives mode 14. Result 20 changes no mode, though the object has been raised
    // by the depth.
    default:
        if (ground.code <= 15)
            switch_to_mode_14(record);
        break; // above 15 it stays and probes again next frame
    }
}

void motion_04b894_mode_22_state_0(uint32_t record, motion_probe_record& probe)
{
    if (launch_from_ground(record, probe, 22))
        launch_with_gravity(mirrored_if_leftward(record, 8), 1600, record);
}

void motion_04b894_mode_22_state_1(uint32_t record, motion_probe_record& probe)
{
    // The rest is the mode 5 jump step, so a change to that step changes mode 22 as well.
    part2_follow_scroll(record);
    motion_04b894_mode_5_state_1(record, probe);
}

void motion_04b894_mode_6(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    switch (object_byte(record, state)) {
    case 0: motion_04b894_mode_6_state_0(record, probe); break;
    case 1: motion_04b894_mode_6_state_1(record, probe); break;
    case 2: motion_04b894_mode_5_state_2(record, probe); break;
    default: break;
    }
}

void motion_04b894_mode_6_state_0(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    set_object_byte(record, state, 1);
    raise_y(record, ground.depth);
    set_object_pose(record, 6);
    // Both conditions are needed. With them the drop starts at angle 16 with speed 1600, or 240
    // leftward; otherwise at 12 with 896, or 244 leftward.
    bool far = read_work_byte(stage_number) == stage_of_carrier && read_work_byte(carrier_boarded_105856) != 0;
    launch_with_gravity(mirrored_if_leftward(record, far ? 16 : 12), far ? 1600 : 896, record);
}

void motion_04b894_mode_6_state_1(uint32_t record, motion_probe_record& probe)
{
    airborne_step(record, probe, airborne_kind::drop);
}

void motion_04b894_mode_7(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    switch (object_byte(record, state)) {
    // Starts from rest with gravity alone, without probing; the first ground test comes with state
    // 1.
    case 0:
        set_object_byte(record, state, 1);
        set_object_pose(record, 7);
        set_object_word(record, x_accel, 0);
        set_object_word(record, x_speed, 0);
        set_object_word(record, y_speed, 0);
        set_object_word(record, y_accel, gravity);
        break;
    case 1: airborne_step_with_fall_cap(record, probe); break;
    case 2: motion_04b894_mode_5_state_2(record, probe); break;
    default: break;
    }
}

void airborne_step_with_fall_cap(uint32_t record, motion_probe_record& probe)
{
    // Has no test for rising, as mode 7 starts with no upward speed. It also skips the wall tests,
    // so contact with a result other than 5 lands it at once, and advancing from state 1 gives the
    // landing state 2.
    cap_fall_speed(record);
    if (take_slow_ground_at_low_point(record, probe))
        return;
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact || ground.code == 5)
        return;
    raise_y(record, ground.depth);
    clear_speeds(record);
    advance_state(record);
}
