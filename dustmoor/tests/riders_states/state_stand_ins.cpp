// Stand-ins for the pose, part and movement routines that the jumps,
// landings and control states call and that other work builds; each notes
// its call in the shared call log (two small arguments packed high and low).
#include <cstdint>

#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/tests/riders/rider_stand_ins.h"
#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"

extern "C" {

void __wrap__Z19rebuild_player_posejth(uint32_t a0, uint16_t pose, uint8_t hold)
{
    log_call("rebuild_player_pose", a0, uint32_t(pose) << 16 | hold);
}
void __wrap__Z18reapply_saved_posejth(uint32_t a0, uint16_t pose, uint8_t /*hold*/)
{
    log_call("reapply_saved_pose", a0, pose);
}
void __wrap__Z20pose_player_by_anglejj(uint32_t a0, uint32_t pair) { log_call("pose_player_by_angle", a0, pair); }
void __wrap__Z21reapply_pose_for_kindj(uint32_t a0) { log_call("reapply_pose_for_kind", a0, 0); }
void __wrap__Z18pose_rider_for_aimj(uint32_t a0) { log_call("pose_rider_for_aim", a0, 0); }
void __wrap__Z22repeat_fire_while_heldj(uint32_t a0) { log_call("repeat_fire_while_held", a0, 0); }
void __wrap__Z22reset_player_body_posej(uint32_t a0) { log_call("reset_player_body_pose", a0, 0); }
void __wrap__Z24spawn_player_part_at_mapj(uint32_t a0) { log_call("spawn_player_part_at_map", a0, 0); }
void __wrap__Z24spawn_player_part_kind_2jts(uint32_t a0, uint16_t zoom, int16_t y_offset)
{
    log_call("spawn_player_part_kind_2", a0, uint32_t(uint8_t(zoom)) << 16 | uint8_t(y_offset));
}
void __wrap__Z24spawn_player_part_kind_8j(uint32_t a0) { log_call("spawn_player_part_kind_8", a0, 0); }
void __wrap__Z26release_player_part_kind_6j(uint32_t a0) { log_call("release_player_part_kind_6", a0, 0); }
bool __wrap__Z27remove_part5_at_stream_markj(uint32_t a0)
{
    log_call("remove_part5_at_stream_mark", a0, 0);
    return false;
}
void __wrap__Z17set_part_shape_60j(uint32_t a0) { log_call("set_part_shape_60", a0, 0); }
void __wrap__Z17set_part_shape_a0j(uint32_t a0) { log_call("set_part_shape_a0", a0, 0); }

void __wrap__Z20place_at_pose_offsetjjjj(uint32_t /*first*/, uint32_t /*second*/, uint32_t source, uint32_t target)
{
    log_call("place_at_pose_offset", source, target);
}
void __wrap__Z26pose_player_by_phase_anglej(uint32_t a0) { log_call("pose_player_by_phase_angle", a0, 0); }
void __wrap__Z26release_player_part_kind_8j(uint32_t a0) { log_call("release_player_part_kind_8", a0, 0); }
void __wrap__Z20place_rider_on_mountj(uint32_t a0) { log_call("place_rider_on_mount", a0, 0); }
void __wrap__Z29reset_player_pose_with_heightj(uint32_t a0) { log_call("reset_player_pose_with_height", a0, 0); }

void __wrap__Z24spawn_player_part_kind_1j(uint32_t a0) { log_call("spawn_player_part_kind_1", a0, 0); }
void __wrap__Z24spawn_player_part_kind_3jts(uint32_t a0, uint16_t zoom, int16_t y_offset)
{
    log_call("spawn_player_part_kind_3", a0, uint32_t(uint8_t(zoom)) << 16 | uint8_t(y_offset));
}

// The script step of a pose slot, noted with the script's address as the
// slot holds it.
void __wrap__Z27set_player_pose_from_scriptjRK9pose_slotj(uint32_t main, const pose_slot& slot, uint32_t /*first*/)
{
    log_call("set_player_pose_from_script", main, read_sprite_long(slot.script_position));
}

} // extern "C"
