#include "dustmoor/tests/riders_sequences/sequence_stand_ins.h"

#include "dustmoor/objects/object_maths.h"
#include "dustmoor/stages/terrain_probe.h"

sequence_stand_in_record sequence_stand_ins;

// Clears the log and puts the preset answers back to their defaults, so that nothing carries over
// from earlier calls.
void forget_sequence_stand_ins()
{
    forget_calls();
    sequence_stand_ins = {};
}

extern "C" {
// log_call takes a name, a record and one argument. Routines that work on no record log 0 in that
// place.
void __wrap__Z16queue_sound_codeh(uint8_t code) { log_call("queue_sound_code", 0, code); }
void __wrap__Z20add_score_to_playersh(uint8_t job) { log_call("add_score_to_players", 0, job); }
void __wrap__Z17set_hit_timer_180j(uint32_t m) { log_call("set_hit_timer_180", m, 0); }
void __wrap__Z18pose_player_by_aimj(uint32_t m) { log_call("pose_player_by_aim", m, 0); }
void __wrap__Z17start_player_posejt(uint32_t m, uint16_t s) { log_call("start_player_pose", m, s); }
void __wrap__Z23start_player_upper_posejt(uint32_t m, uint16_t s) { log_call("start_player_upper_pose", m, s); }
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t m) { log_call("reapply_saved_pose_blink", m, 0); }
void __wrap__Z29reset_player_pose_with_heightj(uint32_t m) { log_call("reset_player_pose_with_height", m, 0); }
void __wrap__Z19rebuild_player_posejth(uint32_t m, uint16_t pose, uint8_t hold)
{
    // Two values share the one argument: pose 315 with hold 0x21 is logged as 0x13B21.
    log_call("rebuild_player_pose", m, uint32_t(pose) << 8 | hold);
}
void __wrap__Z20cancel_player_actionj(uint32_t m) { log_call("cancel_player_action", m, 0); }
void __wrap__Z19set_player_state_28j(uint32_t m) { log_call("set_player_state_28", m, 0); }
void __wrap__Z26start_player_auto_state_45j(uint32_t m) { log_call("start_player_auto_state_45", m, 0); }
void __wrap__Z33pose_player_for_map_contact_entryj(uint32_t m) { log_call("pose_player_for_map_contact_entry", m, 0); }
void __wrap__Z26apply_player_height_offsetj(uint32_t m) { log_call("apply_player_height_offset", m, 0); }
void __wrap__Z25release_part_sprite_bytesj(uint32_t m) { log_call("release_part_sprite_bytes", m, 0); }
void __wrap__Z17show_player_blockj(uint32_t m) { log_call("show_player_block", m, 0); }
// The order is turned round: the flag's address takes the record place, so a hook receives it as
// its second parameter, and the index becomes the argument.
void __wrap__Z15set_camera_ratejj(uint32_t index, uint32_t flag) { log_call("set_camera_rate", flag, index); }
// A dispatch test recognises the chosen state by this name alone, as the routine's own effects do
// not happen.
void __wrap__Z19player_state_056b72j(uint32_t m) { log_call("player_state_056b72", m, 0); }
void __wrap__Z19player_state_057240j(uint32_t m) { log_call("player_state_057240", m, 0); }
void __wrap__Z19player_state_05799aj(uint32_t m) { log_call("player_state_05799a", m, 0); }
uint8_t __wrap__Z17select_auto_statej(uint32_t m)
{
    log_call("select_auto_state", m, 0);
    return 0;
}
void __wrap__Z19pose_by_rider_indexj(uint32_t m) { log_call("pose_by_rider_index", m, 0); }
void __wrap__Z22reset_player_directionj(uint32_t m) { log_call("reset_player_direction", m, 0); }
void __wrap__Z20place_at_pose_offsetjjjj(uint32_t, uint32_t, uint32_t source, uint32_t target)
{
    // Only the source and target are kept, with the source in the record place; the first two
    // parameters are not logged.
    log_call("place_at_pose_offset", source, target);
}
void __wrap__Z22start_player_side_jumpj(uint32_t m) { log_call("start_player_side_jump", m, 0); }
void __wrap__Z22move_player_on_terrainj(uint32_t m) { log_call("move_player_on_terrain", m, 0); }
void __wrap__Z25spawn_rider_effect_0678cej(uint32_t m) { log_call("spawn_rider_effect_0678ce", m, 0); }
void __wrap__Z25spawn_rider_effect_0678e2j(uint32_t m) { log_call("spawn_rider_effect_0678e2", m, 0); }
void __wrap__Z22end_rider_effect_partsj(uint32_t m) { log_call("end_rider_effect_parts", m, 0); }
int32_t __wrap__Z23set_velocity_from_anglehsj(uint8_t angle, int16_t speed, uint32_t record)
{
    // The cast to 16 bits keeps a negative speed out of the angle: -0x200 adds 0xFE00, where sign
    // extension would overwrite the bits above.
    log_call("set_velocity_from_angle", record, uint32_t(angle) << 16 | uint16_t(speed));
    return 0;
}
delta_angle __wrap__Z16angle_from_deltass(int16_t dx, int16_t dy)
{
    // There is no record here, so dx takes its place. Both deltas are logged as 16-bit words, so
    // -16 reads 0xFFF0.
    log_call("angle_from_delta", uint16_t(dx), uint16_t(dy));
    return {sequence_stand_ins.angle, 0};
}
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    // dx fills the high half and dy the low one, so 8 and -33 give 0x0008FFDF. The last parameter
    // is not logged.
    log_call("probe_terrain_8", record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    return {};
}
}
