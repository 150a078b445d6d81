// A log of the calls that a test's stand-ins receive (routines replaced
// through the linker's --wrap): each call's name, record and argument, in
// order, and an action the test may run on each call as it arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct logged_call {
    std::string name;
    uint32_t record;
    uint32_t argument;
    bool operator==(const logged_call&) const = default;
};
void PrintTo(const logged_call& call, std::ostream* out);

using call_action = std::function<void(const std::string& name, uint32_t record, uint32_t argument)>;

struct call_log_state {
    std::vector<logged_call> calls;
    call_action action;
};
extern call_log_state call_log;

// Notes a call and runs the test's action, if any.
void log_call(const char* name, uint32_t record, uint32_t argument);
// Empties the log and drops the action.
void forget_calls();
std::vector<logged_call> calls_named(const std::string& name);
std::vector<uint32_t> arguments_of(const std::string& name);
std::vector<std::string> call_names();

// A call's argument for the offsets (dx, dy) of a probe point: dx in the high
// word, dy in the low.
constexpr uint32_t offsets_argument(int16_t dx, int16_t dy) { return uint32_t(uint16_t(dx)) << 16 | uint16_t(dy); }
