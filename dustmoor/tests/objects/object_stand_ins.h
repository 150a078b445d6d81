// Stand-ins for the routines that the object loop and the object program
// reach in other subsystems, linked in through --wrap: each notes its call
// (name, record, argument) in the shared call log; the type, state and
// command stand-ins also run the test's action of their kind, if any. The
// object program runs for real unless a test turns it off.
#pragma once

#include <cstdint>
#include <functional>

#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/waves.h"
#include "tests/support/call_log.h"

struct object_stand_in_record {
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

// Empties the call log and puts the actions, the answers and the switches
// back as they start.
void forget_object_stand_ins();
