/*
 * Takes the place of the burst steps, the behaviour entry and the sound queue at link time, so
 * that a test sees which of them were called and with what. The wrappers note their calls, in
 * order, in the one global command_stand_ins, and the launcher takes its results from a queue
 * there that the test fills beforehand. Calls pile up over several runs until forget_command_calls
 * empties the record.
 */
#include "dustmoor/tests/object_commands/command_stand_ins.h"

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/ram_access.h"

command_stand_in_record command_stand_ins;

void PrintTo(const command_call& call, std::ostream* out)
{
    *out << call.name << std::hex << "(";
    for (size_t k = 0; k < call.arguments.size(); ++k)
        *out << (k ? ", 0x" : "0x") << call.arguments[k];
    *out << ")" << std::dec;
}

// The launch byte in work RAM is not touched, so a test that needs it clear must write it.
void forget_command_calls()
{
    command_stand_ins.calls.clear();
    command_stand_ins.launch_results.clear();
    command_stand_ins.behaviour_steps.clear();
}

std::vector<command_call> calls_of(const std::string& name)
{
    std::vector<command_call> found;
    for (const command_call& c : command_stand_ins.calls)
        if (c.name == name)
            found.push_back(c);
    return found;
}

namespace {

void note(const char* name, std::vector<uint32_t> arguments)
{
    command_stand_ins.calls.push_back({name, std::move(arguments)});
}

} // namespace

extern "C" {

// The linker's wrap option redirects calls by mangled name: 23 is the name's length, and h, t and
// j are the parameter types, so a changed signature needs a changed symbol here.
uint8_t __wrap__Z23launch_projectile_bursthtttjj(uint8_t aim_angle, uint16_t parameter, uint16_t x, uint16_t y,
                                                 uint32_t part, uint32_t list)
{
    note("launch_projectile_burst", {aim_angle, parameter, x, y, part, list});
    // As the launcher does: a launch made this frame.
    write_work_byte(burst_launched_105c10, uint8_t(read_work_byte(burst_launched_105c10) | 1));
    // With nothing queued the launch reports 0, which leads on to count_shot_of_burst.
    uint8_t result = 0;
    if (!command_stand_ins.launch_results.empty()) {
        result = command_stand_ins.launch_results.front();
        command_stand_ins.launch_results.pop_front();
    }
    return result;
}
void __wrap__Z13give_up_burstj(uint32_t part) { note("give_up_burst", {part}); }
void __wrap__Z21retry_shot_next_framej(uint32_t part)
{
    note("retry_shot_next_frame", {part});
    // As the burst step does: the countdown runs out again next frame.
    write_sprite_byte(part + 0x37, 1);
}
uint32_t __wrap__Z19count_shot_of_burstjj(uint32_t part, uint32_t attack_record)
{
    note("count_shot_of_burst", {part, attack_record});
    return attack_record;
}
void __wrap__Z22arm_part_attack_recordjj(uint32_t part, uint32_t attack_record)
{
    note("arm_part_attack_record", {part, attack_record});
}
void __wrap__Z28enter_behaviour_table_01bdd8jj(uint32_t head, uint32_t operands)
{
    note("enter_behaviour_table_01bdd8", {head, operands});
    // The byte is copied at the moment of the call, so later writes to the record do not alter it.
    command_stand_ins.behaviour_steps.push_back(read_sprite_byte(head + 0x71));
}
void __wrap__Z16queue_sound_codeh(uint8_t code) { note("queue_sound_code", {code}); }

} // extern "C"
