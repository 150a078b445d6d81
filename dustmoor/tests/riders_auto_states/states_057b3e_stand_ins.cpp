/*
 * Takes the place of two terrain probes and four player routines through the linker's wrap names.
 * Each call leaves a log entry, and both probes return the shared probe_answer, which a test sets
 * before it runs a frame.
 */
#include "dustmoor/tests/riders_auto_states/states_057b3e_stand_ins.h"

#include "tests/support/call_log.h"

terrain_probe_result probe_answer{};

extern "C" {
// The name holds the mangled parameter list, jssh, so changing a parameter type of the probe means
// renaming its wrapper as well.
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t flags)
{
    log_call("probe_terrain_8", record, probe_argument(flags, dx, dy));
    return probe_answer;
}
terrain_probe_result __wrap__Z21probe_terrain_8_plainjssh(uint32_t record, int16_t dx, int16_t dy, uint8_t flags)
{
    log_call("probe_terrain_8_plain", record, probe_argument(flags, dx, dy));
    return probe_answer;
}
void __wrap__Z22move_player_on_terrainj(uint32_t main) { log_call("move_player_on_terrain", main, 0); }
void __wrap__Z20award_collected_itemjh(uint32_t main, uint8_t kind) { log_call("award_collected_item", main, kind); }
void __wrap__Z20launch_player_upwardj(uint32_t main) { log_call("launch_player_upward", main, 0); }
void __wrap__Z28react_to_ground_under_playerj(uint32_t main) { log_call("react_to_ground_under_player", main, 0); }
}
