// The first steps that most behaviour handlers share: the hit check and the
// priority or draw-bits step at the object's ground point.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/part_priority.h"

// The parts' priority from the map at the ground point.
inline void priority_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_priority_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
}

// The hit check, then the priority step; false on a kill.
inline bool check_and_prioritise(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    priority_step(record, probe);
    return true;
}

// The hit check, then the draw bits from the map at the ground point; false
// on a kill.
inline bool check_and_draw_from_map(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, probe.ground_y_offset);
    return true;
}

// The hit check, then the draw bits by the entry point; false on a kill.
inline bool check_and_draw_entry(uint32_t record, const motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return false;
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    return true;
}
