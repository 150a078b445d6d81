// Stand-ins for the routines that the contact and ground steps reach in
// other subsystems, linked in through --wrap: each notes its call (name,
// record, argument) in the shared call log. The argument is the carrier of a
// ride, angle << 16 | speed of a launch, the rectangle of a point test, the
// probe's dx << 16 | dy, and for the mode stops the record's y pixel at the
// call. The core terrain probe runs for real and notes its offsets, unless a
// test overrides its answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dustmoor/stages/terrain_probe.h"
#include "tests/support/call_log.h"

struct contact_stand_in_record {
    // When set and giving an answer, that answer stands in for the core probe's.
    std::function<std::optional<terrain_probe_result>(int16_t dx, int16_t dy)> probe_override;
    uint16_t point_in_rectangle = 0;
};
extern contact_stand_in_record contact_stand_ins;

// Empties the call log and drops the probe override and the rectangle answer.
void forget_contact_stand_ins();
// The names of the calls other than the probes, in order.
std::vector<std::string> step_call_names();
// The offsets of the core probes, in order.
std::vector<std::pair<int16_t, int16_t>> probe_offsets();
// A call's argument for a velocity launch (a probe's is offsets_argument,
// tests/support/call_log.h).
constexpr uint32_t launch_argument(uint8_t angle, int16_t speed) { return uint32_t(angle) << 16 | uint16_t(speed); }
