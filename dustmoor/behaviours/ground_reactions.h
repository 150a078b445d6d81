// The walkers' reactions to the ground result under them, as tables of
// sixteen reactions, one for each result 0-15 (a result above 15 changes
// nothing), and the ground probe that they share.
#pragma once

#include <array>
#include <cstdint>

#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"

// A reaction takes the object, its probe record and the ground probe.
using ground_reaction = void (*)(uint32_t record, const motion_probe_record& probe,
                                 const object_probe_result& ground);
using ground_reactions = std::array<ground_reaction, 16>;

// A mode setter as a reaction.
template <void (*setter)(uint32_t)>
void react_with(uint32_t record, const motion_probe_record&, const object_probe_result&)
{
    setter(record);
}

// The walk goes on with its set-up speed.
inline void keep_walking(uint32_t, const motion_probe_record&, const object_probe_result&) {}

inline void react_to_ground(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground,
                            const ground_reactions& reactions)
{
    if (ground.code < reactions.size())
        reactions[ground.code](record, probe, ground);
}

// The ground point probed: without contact the object falls by `fall`
// (contact false); with it the carrier's motion where asked (results 11 and
// 12), then the height step added.
inline object_probe_result stand_on_ground(uint32_t record, const motion_probe_record& probe, bool ride,
                                           void (*fall)(uint32_t))
{
    object_probe_result ground = motion_04b894::probe_ground_or_fall(record, probe, fall);
    if (!ground.contact)
        return ground;
    if (ride)
        apply_carrier_motion(ground.code, record, ground.carrier);
    motion_04b894::raise_y(record, ground.depth);
    return ground;
}

// A slope walk whose slope no longer matches its angle: the other slope walk
// `mode_number` restarts while the facing byte says left (any value but 0)
// or right as asked; otherwise `otherwise` runs.
template <uint8_t mode_number, bool when_left, ground_reaction otherwise = keep_walking>
void restart_by_facing(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground)
{
    bool left = object_byte(record, object_field::facing) != 0;
    if (left == when_left)
        switch_mode_and_stop(record, mode_number);
    else
        otherwise(record, probe, ground);
}
