/*
 * Carries an object to the level above in eight states (mode 8) or to the one below in four (mode
 * 9), one state per frame. The stands and launches are borrowed from engine 0x0490e6's routines.
 * Particular to this engine are the touch-down, which can leave for mode 17, and a landing that
 * hands the whole probe result on to choose the next walk. Mode 23 of the same engine also runs
 * mode 8's later states, so their numbering serves both.
 */
#include "dustmoor/motion/level_jumps_0459aa.h"

#include "dustmoor/motion/jumps_0459aa.h"
#include "dustmoor/motion/landed_modes_0459aa.h"
#include "dustmoor/motion/ledge_climbs_0490e6.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/motion/vertical_jumps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_terrain.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

// The touch-down on the upper level: the point this far above the object.
constexpr int16_t upper_level_probe_y = 24;

} // namespace

void motion_0459aa_mode_8(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: stand_for_jump_8(record, probe); break;
    case 1: launch_up_1152(record, probe); break;
    case 2: move_until_floor_within_56(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 3: next_state_when_falling(record); break;
    case 4: land_with_part_or_mode_17(record, probe); break;
    case 5: launch_up_1216(record, probe); break;
    case 6: fall_with_parts_and_land(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 7: land_by_terrain_result(record, probe); break;
    default: break;
    }
}

// The stand and the steady rise are the ledge climb's of engine 0x0490e6.
void stand_for_jump_8(uint32_t record, motion_probe_record& probe) { motion_0490e6_mode_8_state_0(record, probe); }

// The launch comes only once the animation has ended; if the ground is lost during the wait, the
// called routine switches to mode 7 instead.
void launch_up_1152(uint32_t record, motion_probe_record& probe) { launch_up_1152_after_animation(record, probe); }

void land_with_part_or_mode_17(uint32_t record, motion_probe_record& probe)
{
    object_probe_result upper = probe_object_terrain(record, probe.ground_x_offset, upper_level_probe_y);
    if (!upper.contact)
        return;
    // Applied before the code is tested, so the height is corrected whichever way the object
    // leaves this state.
    raise_y(record, upper.depth);
    // Ground code 5 ends the jump here: states 5 to 7, with the second hop, are skipped.
    if (upper.code == 5) {
        switch_to_mode_17(record);
        return;
    }
    advance_state(record);
    clear_speeds(record);
    // State 5 launches as soon as animation_ended is true, so a bit left over from the rise would
    // cut the stand short.
    clear_animation_ended_of_two(record);
}

void land_by_terrain_result(uint32_t record, motion_probe_record& probe)
{
    priority_step(record, probe);
    object_probe_result ground = probe_ground_or_fall(record, probe);
    if (!ground.contact || !animation_ended(record))
        return;
    raise_y(record, ground.depth);
    walk_on_by_result_0459aa(record, probe, ground, set_motion_jump_mode_at_step);
}

void motion_0459aa_mode_9(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: stand_for_jump_9(record, probe); break;
    case 1: launch_jump_9(record, probe); break;
    case 2: fall_below_launch_height(record, probe); break;
    case 3: land_or_fall_into_mode_14_15_38(record, probe); break;
    default: break;
    }
}

// The stand and the hop are mode 9's of engine 0x0490e6.
void stand_for_jump_9(uint32_t record, motion_probe_record& probe) { motion_0490e6_mode_9_state_0(record, probe); }

// Engine 0x0490e6 lists the same routine as state 1 of its own mode 9, so a change to it moves
// both engines.
void launch_jump_9(uint32_t record, motion_probe_record& probe) { motion_0490e6_mode_9_state_1(record, probe); }

void fall_below_launch_height(uint32_t record, motion_probe_record& probe)
{
    fall_below_level_mark(record, probe, false);
}
