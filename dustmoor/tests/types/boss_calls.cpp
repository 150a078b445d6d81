/*
 * Notes the calls that the linker's --wrap sends here and, except for the map probe, runs the real
 * function through its __real_ name. The lists are globals that outlive a test, so
 * forget_boss_calls() has to come first or earlier calls are still in them.
 */
#include "dustmoor/tests/types/boss_calls.h"

#include "dustmoor/stages/terrain_probe.h"

namespace {

std::vector<boss_call> hit_point_calls;
std::vector<boss_call> hit_calls;
std::vector<uint32_t> map_probes;

} // namespace

void forget_boss_calls()
{
    hit_point_calls.clear();
    hit_calls.clear();
    map_probes.clear();
}

std::vector<uint32_t> boss_map_probes() { return map_probes; }

std::vector<boss_call> boss_hit_point_calls() { return hit_point_calls; }
std::vector<boss_call> boss_hit_calls() { return hit_calls; }

extern "C" {

// extern "C" keeps these names as spelled; the ending jssh encodes the parameter types, so a
// changed signature needs a changed name.
terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t /*record*/, int16_t dx, int16_t dy, uint8_t /*flags*/)
{
    // The inner casts stop a negative dy from spilling into dx: 1 and -2 give 0x0001FFFE.
    map_probes.push_back(uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    return {};
}

#if DUSTMOOR_ARCADE
void __real__Z30set_hit_points_by_player_countjj(uint32_t record, uint32_t table);
void __real__Z17handle_object_hitj(uint32_t record);

void __wrap__Z30set_hit_points_by_player_countjj(uint32_t record, uint32_t table)
{
    hit_point_calls.push_back({record, table});
    __real__Z30set_hit_points_by_player_countjj(record, table);
}

void __wrap__Z17handle_object_hitj(uint32_t record)
{
    hit_calls.push_back({record, 0});
    __real__Z17handle_object_hitj(record);
}
#else
void __real__Z15hit_points_hookjj(uint32_t record, uint32_t table);
void __real__Z15object_hit_hookj(uint32_t record);

void __wrap__Z15hit_points_hookjj(uint32_t record, uint32_t table)
{
    hit_point_calls.push_back({record, table});
    __real__Z15hit_points_hookjj(record, table);
}

void __wrap__Z15object_hit_hookj(uint32_t record)
{
    hit_calls.push_back({record, 0});
    __real__Z15object_hit_hookj(record);
}
#endif
}
