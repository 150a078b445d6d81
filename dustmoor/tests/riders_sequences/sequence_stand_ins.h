// Stand-ins for the routines the rider sequences call, linked in through
// --wrap: each notes its call (name, record, argument) and runs the test's
// action, if any.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct sequence_call {
    std::string name;
    uint32_t record;
    uint32_t argument;
    bool operator==(const sequence_call&) const = default;
};
void PrintTo(const sequence_call& call, std::ostream* out);

struct sequence_stand_in_record {
    std::vector<sequence_call> calls;
    std::function<void(const std::string& name, uint32_t record, uint32_t argument)> action;
    // What the angle stand-in gives.
    uint8_t angle = 0x37;
};
extern sequence_stand_in_record sequence_stand_ins;

void forget_sequence_calls();
std::vector<sequence_call> sequence_calls_named(const std::string& name);
std::vector<std::string> sequence_call_names();
