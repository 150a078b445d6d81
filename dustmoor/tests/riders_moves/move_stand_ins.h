// Stand-ins for what the movement, the actions and the aiming reach outside
// themselves, linked in through --wrap. Each notes its call with its record
// and arguments; the body pose builds store the pose number where a build
// leaves it (auxiliary +0x6C), and the terrain probe answers from a double.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dustmoor/stages/terrain_probe.h"

struct move_call {
    std::string name;
    uint32_t record;
    uint32_t first;
    uint32_t second;
    bool operator==(const move_call&) const = default;
};
void PrintTo(const move_call& call, std::ostream* out);

struct move_stand_in_record {
    std::vector<move_call> calls;
    std::function<terrain_probe_result(int16_t dx, int16_t dy)> terrain;
};
extern move_stand_in_record move_stand_ins;

void forget_move_calls();
std::vector<move_call> move_calls_named(const std::string& name);
std::vector<std::string> move_call_names();
bool was_called(const std::string& name);
