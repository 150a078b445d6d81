// Stand-ins for the routines the rider sequences call, linked in through
// --wrap: each notes its call (name, record, argument) in the shared call
// log and runs the test's action, if any.
#pragma once

#include <cstdint>

#include "tests/support/call_log.h"

struct sequence_stand_in_record {
    // What the angle stand-in gives.
    uint8_t angle = 0x37;
};
extern sequence_stand_in_record sequence_stand_ins;

// Empties the call log and puts the angle stand-in's answer back.
void forget_sequence_stand_ins();
