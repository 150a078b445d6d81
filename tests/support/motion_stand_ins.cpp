#include "tests/support/motion_stand_ins.h"

motion_stand_in_record motion_stand_ins;

void forget_handler_calls()
{
    forget_calls();
    motion_stand_ins = motion_stand_in_record{};
}

std::vector<std::string> handler_call_names()
{
    std::vector<std::string> names;
    for (const handler_call& call : motion_stand_ins.handler_calls)
        names.push_back(call.name);
    return names;
}

namespace {

void note_handler(const char* name, uint32_t record, motion_probe_record& probe)
{
    log_call(name, record, offsets_argument(probe.ground_x_offset, probe.ground_y_offset));
    // Stores a copy of the probe before the action can change it.
    motion_stand_ins.handler_calls.push_back({name, record, probe});
    if (motion_stand_ins.handler_action)
        motion_stand_ins.handler_action(name, record, probe);
}

} // namespace

// The linker's name of void name(uint32_t, motion_probe_record&) is
// _Z<length><name>jR19motion_probe_record; the length must match the name.
#define DUSTMOOR_DEFINE_STAND_IN(length, name, ...)                                                     \
    static_assert(sizeof(#name) - 1 == length, "the stand-in list gives " #name " a wrong length");   \
    extern "C" void __wrap__Z##length##name##jR19motion_probe_record(uint32_t record,                    \
                                                                      motion_probe_record& probe)       \
    {                                                                                                    \
        note_handler(#name, record, probe);                                                             \
    }
// The entry (18, jump_airborne_step) defines __wrap__Z18jump_airborne_stepjR19motion_probe_record,
// which the linker uses only where that routine is wrapped; otherwise calls reach the real one.
// The variadic part of the macro takes up the address that the second list adds.
DUSTMOOR_MOTION_STAND_INS(DUSTMOOR_DEFINE_STAND_IN)
DUSTMOOR_BEHAVIOUR_STAND_INS(DUSTMOOR_DEFINE_STAND_IN)
#undef DUSTMOOR_DEFINE_STAND_IN
