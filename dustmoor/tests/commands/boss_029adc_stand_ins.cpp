// The last boss's stand-ins (--wrap): the map probe reads the test's cells,
// the draw gives the scripted numbers, and the stage services, the object
// script start and the riders' pose routines log their calls.
#include <cstdint>

#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/tests/commands/boss_029adc_fixture.h"
#include "dustmoor/tests/types/boss_calls.h"

boss_029adc_stand_ins stand_ins;

extern "C" {

terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t /*flags*/)
{
    int16_t px = int16_t(record_word(record, 0x50) + dx), py = int16_t(record_word(record, 0x54) + dy);
    for (const map_cell& c : stand_ins.cells)
        if (px >= c.x0 && px <= c.x1 && py >= c.y0 && py <= c.y1) {
            terrain_probe_result found{};
            found.contact = true;
            found.surface = c.surface;
            found.height = c.height;
            found.point_x = px;
            return found;
        }
    return {};
}

uint16_t __wrap__Z18draw_random_numberPj(uint32_t* result)
{
    stand_ins.draw_seeds.push_back(uint8_t(*result >> 8));
    uint16_t value = 0;
    if (!stand_ins.draws.empty()) {
        value = stand_ins.draws.front();
        stand_ins.draws.pop_front();
    }
    *result = (*result & 0xFFFF0000u) | value;
    return value;
}

void __wrap__Z22patch_terrain_at_pointthj(uint16_t x, uint8_t y, uint32_t stream)
{
    log_call("patch_terrain_at_point", uint32_t(x) << 16 | y, stream);
}

void __wrap__Z13load_palettesj(uint32_t record) { log_call("load_palettes", 0, record); }

void __wrap__Z15build_stage_maph(uint8_t parameter) { log_call("build_stage_map", 0, parameter); }

object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    log_call("start_object_script", record, script);
    return {};
}

void __wrap__Z29reset_player_pose_with_heightj(uint32_t main) { log_call("reset_player_pose_with_height", main, 0); }

uint8_t __wrap__Z17select_auto_statej(uint32_t main)
{
    log_call("select_auto_state", main, 0);
    return 0;
}

void __wrap__Z27reapply_player_pose_defaultjt(uint32_t main, uint16_t pose)
{
    log_call("reapply_player_pose_default", main, pose);
}

void __wrap__Z24reapply_saved_pose_blinkj(uint32_t main) { log_call("reapply_saved_pose_blink", main, 0); }

void __wrap__Z17show_player_blockj(uint32_t main) { log_call("show_player_block", main, 0); }
}

// The fixture's start forgets the other bosses' calls; this program keeps
// none of them (its map probe is the one above).
void forget_boss_calls() {}
