// Stand-ins of the automatic states 0x057B3E-0x05818C's test program: the
// terrain probes answer what the test sets and log their offsets and flag
// byte; the terrain step, the award, the climb's take-off and the reaction to
// the ground below log their calls (a test's call action may act for them).
#pragma once

#include <cstdint>

#include "dustmoor/stages/terrain_probe.h"

// What both probes answer until a test changes it (no contact).
extern terrain_probe_result probe_answer;

// A probe's logged argument: flag byte in bits 24-31, the x offset's low byte
// in bits 16-23, the y offset in bits 0-15.
constexpr uint32_t probe_argument(uint8_t flags, int16_t dx, int16_t dy)
{
    return uint32_t(flags) << 24 | uint32_t(uint8_t(dx)) << 16 | uint16_t(dy);
}
