// Stand-ins for the routines that the contact and ground steps reach in
// other subsystems, linked in through --wrap: each notes its call (name,
// record, argument). The core terrain probe runs for real and notes its
// offsets, unless a test overrides its answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dustmoor/stages/terrain_probe.h"

struct contact_call {
    std::string name;
    uint32_t record;
    // The carrier; angle << 16 | speed; the rectangle; the probe's dx << 16 |
    // dy; for the mode stops the record's y pixel at the call.
    uint32_t argument;
    bool operator==(const contact_call&) const = default;
};

struct contact_stand_in_record {
    std::vector<contact_call> calls;
    // When set and giving an answer, that answer stands in for the core probe's.
    std::function<std::optional<terrain_probe_result>(int16_t dx, int16_t dy)> probe_override;
    uint16_t point_in_rectangle = 0;
};
extern contact_stand_in_record contact_stand_ins;

void forget_contact_calls();
std::vector<contact_call> contact_calls_named(const std::string& name);
// The names of the calls other than the probes, in order.
std::vector<std::string> step_call_names();
// The offsets of the core probes, in order.
std::vector<std::pair<int16_t, int16_t>> probe_offsets();
// A call's argument for the probe at (dx, dy) and for a velocity launch.
constexpr uint32_t probe_argument(int16_t dx, int16_t dy) { return uint32_t(uint16_t(dx)) << 16 | uint16_t(dy); }
constexpr uint32_t launch_argument(uint8_t angle, int16_t speed) { return uint32_t(angle) << 16 | uint16_t(speed); }
