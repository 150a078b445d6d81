/*
 * Cuts the body routines off from the code they call, again through the linker's __wrap_ and
 * __real_ names. Each wrapper logs its call and most do nothing more; only
 * run_player_part_routines goes on to the real routine. Where a caller needs a result, it comes
 * from body_stand_ins, which a test fills beforehand, or is a fixed empty one.
 */
#include "dustmoor/tests/riders_body/body_stand_ins.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_scripts.h"

body_stand_in_record body_stand_ins;

// Clears the log and the prepared answers together, so neither leaks into the next test.
void forget_body_stand_ins()
{
    forget_calls();
    body_stand_ins = {};
}

namespace {

void note(const char* name, uint32_t record, uint32_t argument = 0) { log_call(name, record, argument); }

} // namespace

extern "C" {
void __real__Z24run_player_part_routinesj(uint32_t body);

void __wrap__Z24run_player_part_routinesj(uint32_t body)
{
    note("run_player_part_routines", body);
    __real__Z24run_player_part_routinesj(body);
}
void __wrap__Z25keep_player_inside_screenj(uint32_t main) { note("keep_player_inside_screen", main); }
void __wrap__Z16queue_sound_codeh(uint8_t code) { note("queue_sound_code", 0, code); }
void __wrap__Z22move_player_on_terrainj(uint32_t main) { note("move_player_on_terrain", main); }
void __wrap__Z24run_player_control_statej(uint32_t main) { note("run_player_control_state", main); }
void __wrap__Z21player_routine_050dccj(uint32_t main) { note("player_routine_050dcc", main); }
// dx is an unsigned byte here, so -8 is logged as 0x00F8 in the upper half, not as 0xFFF8.
stage6_area_result __wrap__Z16test_stage6_areajhs(uint32_t record, uint8_t dx, int16_t dy)
{
    note("test_stage6_area", record, uint32_t(dx) << 16 | uint16_t(dy));
    return body_stand_ins.stage6;
}
// There is no record to log: the flag byte takes that place and the index is the argument.
void __wrap__Z15set_camera_ratejj(uint32_t index, uint32_t flag_byte) { note("set_camera_rate", flag_byte, index); }
object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    note("start_object_script", record, script);
    return {};
}
void __wrap__Z17shot_state_058beej(uint32_t record)
{
    // Logs the work cell as it is at the time of the call.
    note("shot_state_058bee", record, *cell(cell_work));
    // Only the chosen record raises the done flag, which lets a test pick the call that finishes.
    if (record == body_stand_ins.finishing_record)
        *cell(cell_done_flag) = 1;
}
object_probe_result __wrap__Z20probe_object_terrainjss(uint32_t object, int16_t dx, int16_t dy)
{
    note("probe_object_terrain", object, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    return body_stand_ins.probe;
}
int32_t __wrap__Z23set_velocity_from_anglehsj(uint8_t angle, int16_t speed, uint32_t record)
{
    note("set_velocity_from_angle", record, uint32_t(angle) << 16 | uint16_t(speed));
    // No velocity is written, so the record keeps its speeds.
    return 0;
}
void __wrap__Z22react_to_ground_kind_4j(uint32_t main) { note("react_to_ground_kind_4", main); }
void __wrap__Z19set_player_state_28j(uint32_t main) { note("set_player_state_28", main); }
void __wrap__Z27pose_player_for_map_contactj(uint32_t main) { note("pose_player_for_map_contact", main); }
void __wrap__Z17set_hit_timer_180j(uint32_t main) { note("set_hit_timer_180", main); }
void __wrap__Z26apply_player_height_offsetj(uint32_t main) { note("apply_player_height_offset", main); }
void __wrap__Z29spawn_rider_effect_from_tablej(uint32_t main) { note("spawn_rider_effect_from_table", main); }
}
