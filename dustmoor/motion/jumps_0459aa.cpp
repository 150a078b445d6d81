/*
 * Moves an object through a jump, a drop or a plain fall and picks what it does on landing.
 * run_airborne_mode first checks for a kill, then calls the launch, the airborne step or the
 * landing by the state byte, so modes 6 and 7 supply their own first two steps and share
 * land_after_jump. Jump and drop use one airborne step, and mode 7 borrows its step from engine
 * 0x04b894.
 */
#include "dustmoor/motion/jumps_0459aa.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/jumps_04b894.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_terrain.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

constexpr uint8_t stage_with_floor = 4;

// The airborne step of the jump (which marks its third record when it
// lands) and of the drop.
void airborne_step(uint32_t record, const motion_probe_record& probe, bool marks_third_record)
{
    uint8_t count = object_byte(record, countdown_72);
    // Counts down inside the rectangle and stops at 0, since a further step would wrap the byte to
    // 255.
    if (is_inside_rect_04720e(record) && count != 0)
        set_object_byte(record, countdown_72, uint8_t(count - 1));
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return; // rising
    if (take_slow_ground_at_low_point(record, probe))
        return;
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact && ahead.code == 3)
        set_object_word(record, x_speed, 0); // down along the wall
    // Tested before the ground probe, whose missing contact would otherwise let the object fall on
    // below y 16.
    if (read_work_byte(stage_number) == stage_with_floor && int16_t(object_word(record, y)) < 16) {
        switch_to_mode_32_on_ground(record);
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    // Result 5 does not stop the fall; the object goes on as if nothing had been met.
    if (ground.contact && ground.code != 5)
        land_unless_inside_wall(record, probe, ground, marks_third_record);
}

// False means the dying mode has taken the object over, so the caller must not run a state on it
// this frame.
bool check_and_prioritise(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    priority_step(record, probe);
    return true;
}

void start_fall(uint32_t record, motion_probe_record& /*probe*/) { start_fall_from_rest(record); }

void run_airborne_mode(uint32_t record, motion_probe_record& probe, void (*launch)(uint32_t, motion_probe_record&),
                       void (*airborne)(uint32_t, motion_probe_record&))
{
    if (!check_and_prioritise(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: launch(record, probe); break;
    case 1: airborne(record, probe); break;
    case 2: land_after_jump(record, probe); break;
    default: break;
    }
}

bool scroll_where_drops_reach_far(uint16_t scroll) { return scroll >= 1664 || (scroll >= 1312 && scroll <= 1471); }

} // namespace

void jump_airborne_step(uint32_t record, motion_probe_record& probe) { airborne_step(record, probe, true); }

void drop_airborne_step(uint32_t record, motion_probe_record& probe) { airborne_step(record, probe, false); }

void land_after_jump(uint32_t record, motion_probe_record& probe)
{
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact)
        return;
    raise_y(record, ground.depth);
    if (ground.code == 5)
        switch_to_mode_7(record);
    else
        land_by_result(record, ground.code);
}

void motion_0459aa_mode_6(uint32_t record, motion_probe_record& probe)
{
    run_airborne_mode(record, probe, launch_drop, drop_airborne_step);
}

void launch_drop(uint32_t record, motion_probe_record& probe)
{
    if (!land_and_pose(record, probe, 6))
        return;
    uint8_t drop_angle = 12;
    int16_t drop_speed = 896;
    // The long drop needs stage 4, a scroll in range and nothing met ahead at -32; the probe runs
    // last. Scroll 1400 qualifies, while 1500 falls in the gap from 1472 to 1663 and keeps angle
    // 12 and speed 896.
    if (read_work_byte(stage_number) == stage_with_floor && scroll_where_drops_reach_far(read_work_word(map_scroll_x)) &&
        !probe_ahead(record, probe, -32).contact) {
        drop_angle = 32;
        drop_speed = 1216;
    }
    launch_with_gravity(mirrored_if_leftward(record, drop_angle), drop_speed, record);
}

void motion_0459aa_mode_7(uint32_t record, motion_probe_record& probe)
{
    run_airborne_mode(record, probe, start_fall, airborne_step_with_fall_cap);
}
