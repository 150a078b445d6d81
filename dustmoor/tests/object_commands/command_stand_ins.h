// Stand-ins for the routines that the attack records and the program
// commands reach in later subsystems, linked in through --wrap: each notes
// its call and its arguments; the launcher answers from a list the test
// gives.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

struct command_call {
    std::string name;
    std::vector<uint32_t> arguments;
    bool operator==(const command_call&) const = default;
};
// For the test reports: name(arguments) in hexadecimal.
void PrintTo(const command_call& call, std::ostream* out);

struct command_stand_in_record {
    std::vector<command_call> calls;
    // The launcher's answers, one a call; 0 once they run out.
    std::deque<uint8_t> launch_results;
    // The head's program step seen by each behaviour-table call.
    std::vector<uint8_t> behaviour_steps;
};
extern command_stand_in_record command_stand_ins;

void forget_command_calls();
// The calls of one routine.
std::vector<command_call> calls_of(const std::string& name);
