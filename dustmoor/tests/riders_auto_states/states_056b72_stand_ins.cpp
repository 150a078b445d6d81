/*
 * Takes the place of the pose, effect, award, script and terrain routines at link time: each
 * definition joins the linker's __wrap_ prefix to a mangled C++ name, so with --wrap a caller's
 * reference lands here. A call goes into the shared log as a name, a record and one 32-bit
 * argument, and moves or poses nothing. Effect spawns and terrain probes take their answers from
 * doubles_056b72, which a test changes between frames.
 */
#include "dustmoor/tests/riders_auto_states/states_056b72_stand_ins.h"

#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/stages/terrain_probe.h"
#include "tests/support/call_log.h"

// The fixture's begin() resets this, so a test sets its ground or spawn answer after begin().
states_056b72_doubles doubles_056b72;

namespace {

// Gives 0 when an effect record is free and 1 when none is. The call is logged first, so a refused
// spawn counts as a call too.
uint8_t spawn_answer(const char* name, uint32_t m)
{
    log_call(name, m, 0);
    return doubles_056b72.effect_record_free ? 0 : 1;
}

} // namespace

extern "C" {
// The letters after the name encode the parameters (j uint32_t, t uint16_t, h uint8_t, s int16_t);
// if they differ from the real signature, the call is not redirected.
void __wrap__Z17start_player_posejt(uint32_t m, uint16_t s) { log_call("start_player_pose", m, s); }
void __wrap__Z23start_player_upper_posejt(uint32_t m, uint16_t s) { log_call("start_player_upper_pose", m, s); }
void __wrap__Z27reapply_player_pose_defaultjt(uint32_t m, uint16_t p) { log_call("reapply_player_pose_default", m, p); }
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t m) { log_call("reapply_saved_pose_blink", m, 0); }
void __wrap__Z28start_player_pose_saved_flagjj(uint32_t m, uint32_t pair) { log_call("start_player_pose_saved_flag", m, pair); }
void __wrap__Z24start_player_pose_scriptjj(uint32_t m, uint32_t pair) { log_call("start_player_pose_script", m, pair); }
void __wrap__Z20reapply_pose_by_flagjj(uint32_t m, uint32_t pair) { log_call("reapply_pose_by_flag", m, pair); }
void __wrap__Z21reapply_pose_for_kindj(uint32_t m) { log_call("reapply_pose_for_kind", m, 0); }
void __wrap__Z22reset_player_body_posej(uint32_t m) { log_call("reset_player_body_pose", m, 0); }
void __wrap__Z19rebuild_player_posejth(uint32_t m, uint16_t pose, uint8_t hold)
{
    // The pose sits above the hold byte: pose 41 with hold 1 logs 0x2901.
    log_call("rebuild_player_pose", m, uint32_t(pose) << 8 | hold);
}
void __wrap__Z19pose_by_rider_indexj(uint32_t m) { log_call("pose_by_rider_index", m, 0); }
void __wrap__Z25start_player_default_posej(uint32_t m) { log_call("start_player_default_pose", m, 0); }
void __wrap__Z22build_player_down_posej(uint32_t m) { log_call("build_player_down_pose", m, 0); }
void __wrap__Z20award_collected_itemjh(uint32_t m, uint8_t kind) { log_call("award_collected_item", m, kind); }
object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    log_call("start_object_script", record, script);
    return {};
}
uint8_t __wrap__Z26spawn_player_part_sound_59j(uint32_t m) { return spawn_answer("spawn_player_part_sound_59", m); }
uint8_t __wrap__Z25spawn_rider_effect_067796j(uint32_t m) { return spawn_answer("spawn_rider_effect_067796", m); }
void __wrap__Z25spawn_rider_effect_0678d8j(uint32_t m) { log_call("spawn_rider_effect_0678d8", m, 0); }
void __wrap__Z25spawn_rider_effect_0678e2j(uint32_t m) { log_call("spawn_rider_effect_0678e2", m, 0); }
void __wrap__Z25spawn_rider_effect_0678cej(uint32_t m) { log_call("spawn_rider_effect_0678ce", m, 0); }
void __wrap__Z25spawn_player_part_by_flagj(uint32_t m) { log_call("spawn_player_part_by_flag", m, 0); }
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    // The casts to uint16_t keep a negative dy out of the upper half: dx 8, dy -33 logs
    // 0x0008FFDF.
    log_call("probe_terrain_8", record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    terrain_probe_result answer{};
    answer.contact = doubles_056b72.ground;
    answer.height = doubles_056b72.ground_step;
    return answer;
}
}
