// Stand-ins for what the rider body and entry routines call outside their
// own code, linked in through --wrap: each notes its call (name, record,
// argument); the part routines also run for real.
// The stage-6 zone and the object terrain probe answer as the test sets.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/stages/terrain_probe.h"

struct body_call {
    std::string name;
    uint32_t record;
    uint32_t argument;
    bool operator==(const body_call&) const = default;
};
void PrintTo(const body_call& call, std::ostream* out);

struct body_stand_in_record {
    std::vector<body_call> calls;
    stage6_area_result stage6{};
    object_probe_result probe{};
    // The record whose shot-state stand-in (0x058BEE) sets the done flag.
    uint32_t finishing_record = 0;
};
extern body_stand_in_record body_stand_ins;

void forget_body_calls();
std::vector<std::string> body_call_names();
std::vector<body_call> body_calls_named(const std::string& name);
