// Stand-ins for the routines that the object loop and the object program
// reach in other subsystems, linked in through --wrap: each notes its call
// (name, record, argument) in a log and runs the test's action, if any. The
// object program runs for real unless a test turns it off.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/waves.h"

struct object_call {
    std::string name;
    uint32_t record;
    uint32_t argument;
    bool operator==(const object_call&) const = default;
};
// For the test reports: name(record, argument) in hexadecimal.
void PrintTo(const object_call& call, std::ostream* out);

struct object_stand_in_record {
    std::vector<object_call> calls;
    // Run by every type, state and scene-type stand-in after its note.
    std::function<void(const char* name, uint32_t state4, uint32_t record)> type_action;
    // Run by the command stand-ins (set_signal_0458cc, skip_steps_0456f6).
    std::function<void(const char* name, uint32_t head, uint32_t operands)> command_action;
    // What the start_object_script stand-in gives back.
    object_script_result script_result{0, 0, 0};
    // What the wave-list stand-in gives back for each walk (the walk as
    // passed when unset).
    std::function<wave_walk(uint8_t list_tag, wave_walk walk)> wave_action;
    bool real_object_program = true;
    // The arguments of the last patch_map_tiles_at_object call.
    uint32_t patch_arguments[5] = {};
};
extern object_stand_in_record object_stand_ins;

void forget_object_calls();
// The calls of one name, in order.
std::vector<object_call> calls_named(const std::string& name);
// The names of all calls, in order.
std::vector<std::string> call_names();
