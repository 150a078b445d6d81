// Stand-ins for the routines that the rider frame reaches in later rider
// and sequence work, and a terrain double for the probes, linked in through
// --wrap: each stand-in notes its call (name, record, argument) in the shared
// call log, which runs the test's action. The terrain step and the camera's
// extents run for real unless a test turns them into stand-ins too.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/stages/terrain_probe.h"
#include "tests/support/call_log.h"

// One probe of the terrain double: the record's offsets, plain or flagged.
struct probe_call {
    bool plain;
    int16_t dx;
    int16_t dy;
    bool operator==(const probe_call&) const = default;
};
void PrintTo(const probe_call& call, std::ostream* out);

struct rider_stand_in_record {
    std::vector<probe_call> probes;
    // The map under a probe point (no contact when unset).
    std::function<terrain_probe_result(bool plain, uint32_t record, int16_t dx, int16_t dy)> terrain;
    // The platform objects (none when unset).
    std::function<box_object_hit(int16_t dx, int16_t dy, uint32_t record)> platform;
    stage6_area_result stage6{};
    bool real_terrain_step = true;
    bool real_extents = true;
};
extern rider_stand_in_record rider_stand_ins;

// Empties the call log and puts the probes, the doubles' answers and the
// real-routine switches back as they start.
void forget_rider_stand_ins();
// What get_player_pose_pointer gives for a script number.
constexpr uint32_t stand_in_pose_pointer(uint16_t script) { return 0x070000 + 4u * script; }
