// Stand-ins for what the rider body and entry routines call outside their
// own code, linked in through --wrap: each notes its call (name, record,
// argument) in the shared call log; the part routines also run for real.
// The stage-6 zone and the object terrain probe answer as the test sets.
#pragma once

#include <cstdint>

#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/stages/terrain_probe.h"
#include "tests/support/call_log.h"

struct body_stand_in_record {
    stage6_area_result stage6{};
    object_probe_result probe{};
    // The record whose shot-state stand-in (0x058BEE) sets the done flag.
    uint32_t finishing_record = 0;
};
extern body_stand_in_record body_stand_ins;

// Empties the call log and puts the stage-6 zone, the probe's answer and the
// finishing record back as they start.
void forget_body_stand_ins();
