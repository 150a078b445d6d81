/*
 * Cuts the automatic states off from the pose, terrain, jump, effect and random routines, so a
 * test sees which of them a state calls, in what order and with what argument. The linker's --wrap
 * sends the calls here by mangled name, and each one is passed to log_call. Through the log's
 * action a test can also change the rider's record in the middle of a state, as the real routine
 * would. Two globals hold the answers for terrain probes and random draws.
 */
#include "dustmoor/tests/riders_auto_states/states_0572e8_stand_ins.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/stages/terrain_probe.h"
#include "tests/support/call_log.h"

// Unless a test changes it, a probe finds level ground: contact, height 0, surface 0.
probe_answer next_probe;
uint16_t next_random = 0;

// Restores level ground and a draw of 0. The call log is not touched here.
void reset_states_0572e8_stand_ins()
{
    next_probe = {};
    next_random = 0;
}

namespace {

// For routines that take the record alone; their logged argument is 0.
void logged(const char* name, uint32_t record) { log_call(name, record, 0); }

} // namespace

extern "C" {
void __wrap__Z17show_player_blockj(uint32_t m) { logged("show_player_block", m); }
void __wrap__Z17set_hit_timer_180j(uint32_t m) { logged("set_hit_timer_180", m); }
void __wrap__Z17start_player_posejt(uint32_t m, uint16_t s) { log_call("start_player_pose", m, s); }
void __wrap__Z23start_player_upper_posejt(uint32_t m, uint16_t s) { log_call("start_player_upper_pose", m, s); }
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t m) { logged("reapply_saved_pose_blink", m); }
void __wrap__Z24reapply_saved_pose_plainjt(uint32_t m, uint16_t p) { log_call("reapply_saved_pose_plain", m, p); }
void __wrap__Z27reapply_player_pose_defaultjt(uint32_t m, uint16_t p) { log_call("reapply_player_pose_default", m, p); }
void __wrap__Z25start_player_default_posej(uint32_t m) { logged("start_player_default_pose", m); }
void __wrap__Z29reset_player_pose_with_heightj(uint32_t m) { logged("reset_player_pose_with_height", m); }
void __wrap__Z21reapply_pose_for_kindj(uint32_t m) { logged("reapply_pose_for_kind", m); }
void __wrap__Z25update_player_stance_posej(uint32_t m) { logged("update_player_stance_pose", m); }
void __wrap__Z22set_pose_from_rom_listj(uint32_t m) { logged("set_pose_from_rom_list", m); }
void __wrap__Z31pose_player_for_stage_directionj(uint32_t m) { logged("pose_player_for_stage_direction", m); }
void __wrap__Z25run_player_action_routinej(uint32_t m) { logged("run_player_action_routine", m); }
void __wrap__Z26apply_player_height_offsetj(uint32_t m) { logged("apply_player_height_offset", m); }
void __wrap__Z22move_player_on_terrainj(uint32_t m) { logged("move_player_on_terrain", m); }
void __wrap__Z22start_player_side_jumpj(uint32_t m) { logged("start_player_side_jump", m); }
void __wrap__Z17start_stored_jumpjt(uint32_t m, uint16_t w) { log_call("start_stored_jump", m, w); }
void __wrap__Z16limit_fall_speedj(uint32_t m) { logged("limit_fall_speed", m); }
void __wrap__Z11add_y_deltaj(uint32_t m) { logged("add_y_delta", m); }
void __wrap__Z15stand_player_upj(uint32_t m) { logged("stand_player_up", m); }
void __wrap__Z19set_player_state_28j(uint32_t m) { logged("set_player_state_28", m); }
void __wrap__Z23start_climb_jump_05774cj(uint32_t m) { logged("start_climb_jump_05774c", m); }
void __wrap__Z16step_player_fallj(uint32_t m) { logged("step_player_fall", m); }
void __wrap__Z25spawn_rider_effect_0678cej(uint32_t m) { logged("spawn_rider_effect_0678ce", m); }
void __wrap__Z25spawn_rider_effect_0678d8j(uint32_t m) { logged("spawn_rider_effect_0678d8", m); }
void __wrap__Z25spawn_rider_effect_0678e2j(uint32_t m) { logged("spawn_rider_effect_0678e2", m); }
bool __wrap__Z27remove_part5_at_stream_markj(uint32_t m)
{
    // The answer is true whatever the record holds, so a caller sees one outcome.
    logged("remove_part5_at_stream_mark", m);
    return true;
}
uint16_t __wrap__Z18draw_random_numberPj(uint32_t* result)
{
    // Logged before the write, so the log keeps what the cell held on entry; the record field is 1
    // if the caller passed the shared result cell and 0 for another address. The draw then
    // replaces the low word alone: 0x12348000 with next_random 0x0020 becomes 0x12340020.
    log_call("draw_random_number", result == cell(cell_result) ? 1 : 0, *result);
    *result = (*result & 0xFFFF0000u) | next_random;
    return next_random;
}
// The offsets as (x << 16) | y.
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    // Going through uint16_t keeps the sign of dy out of the dx half: dx -8, dy -33 logs
    // 0xFFF8FFDF.
    log_call("probe_terrain_8", record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    terrain_probe_result r{};
    r.contact = next_probe.contact;
    r.height = next_probe.height;
    r.surface = next_probe.surface;
    return r;
}
}
