/*
 * Keeps one shared record of the calls made by the code under test and of the answers a test has
 * chosen. A redirected call lands in a __wrap_ function, which appends to the record in call
 * order; the probes then return the chosen answers from it. Tests read the calls back through the
 * two list functions. Since start() resets the whole record, answers have to be set after it.
 */
#include "dustmoor/tests/object_damage/damage_stand_ins.h"

damage_stand_in_record damage_stand_ins;

void forget_damage_calls() { damage_stand_ins = damage_stand_in_record{}; }

std::vector<damage_call> damage_calls_named(const std::string& name)
{
    std::vector<damage_call> found;
    for (const damage_call& call : damage_stand_ins.calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::vector<std::string> damage_call_names()
{
    std::vector<std::string> names;
    for (const damage_call& call : damage_stand_ins.calls)
        names.push_back(call.name);
    return names;
}

namespace {

void note(const char* name, uint32_t record, uint32_t argument = 0, uint32_t flags = 0)
{
    damage_stand_ins.calls.push_back({name, record, argument, flags});
}

terrain_probe_result map_answer()
{
    terrain_probe_result answer = {};
    answer.contact = damage_stand_ins.map_contact;
    answer.surface = damage_stand_ins.map_code;
    return answer;
}

} // namespace

#include "dustmoor/objects/object_scripts.h"

extern "C" {

// The linker's --wrap option sends calls for a symbol to __wrap_ plus that symbol. The symbol is
// the mangled C++ name, so it must match the real signature, and extern "C" keeps it from being
// mangled again.
void __wrap__Z16run_part_streamsj(uint32_t head) { note("run_part_streams", head); }

box_object_hit __wrap__Z26find_solid_object_at_pointssj(int16_t dx, int16_t dy, uint32_t record)
{
    note("find_solid_object_at_point", record, offsets_argument(dx, dy));
    return damage_stand_ins.solid;
}

terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t flags)
{
    note("probe_terrain_16", record, offsets_argument(dx, dy), flags);
    return map_answer();
}

terrain_probe_result __wrap__Z22probe_terrain_32_plainjssh(uint32_t record, int16_t dx, int16_t dy, uint8_t flags)
{
    note("probe_terrain_32_plain", record, offsets_argument(dx, dy), flags);
    return map_answer();
}

object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    note("start_object_script", record, script);
    // The caller gets an empty result, and no script runs.
    return {};
}

void __wrap__Z22print_two_digit_numberhtj(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    // Prints go to their own list, so checks on the whole call list are not disturbed by them.
    damage_stand_ins.prints.push_back({colour, value, tile_address});
}

void __wrap__Z28bend_flight_angle_toward_128j(uint32_t record) { note("bend_flight_angle_toward_128", record); }

void __wrap__Z29set_random_countdown_16_to_64j(uint32_t record) { note("set_random_countdown_16_to_64", record); }

void __wrap__Z28set_direction_of_eight_partshj(uint8_t direction, uint32_t leader)
{
    note("set_direction_of_eight_parts", leader, direction);
}

void __wrap__Z30face_eight_parts_toward_targetj(uint32_t leader) { note("face_eight_parts_toward_target", leader); }

} // extern "C"
