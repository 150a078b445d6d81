#include "dustmoor/tests/riders_sequences/sequence_stand_ins.h"

#include "dustmoor/objects/object_maths.h"
#include "dustmoor/stages/terrain_probe.h"

sequence_stand_in_record sequence_stand_ins;

void PrintTo(const sequence_call& call, std::ostream* out)
{
    *out << call.name << "(0x" << std::hex << call.record << ", 0x" << call.argument << std::dec << ")";
}

void forget_sequence_calls()
{
    sequence_stand_ins.calls.clear();
    sequence_stand_ins.action = nullptr;
    sequence_stand_ins.angle = 0x37;
}

std::vector<sequence_call> sequence_calls_named(const std::string& name)
{
    std::vector<sequence_call> found;
    for (const sequence_call& call : sequence_stand_ins.calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::vector<std::string> sequence_call_names()
{
    std::vector<std::string> names;
    for (const sequence_call& call : sequence_stand_ins.calls)
        names.push_back(call.name);
    return names;
}

namespace {

void stand_in(const char* name, uint32_t record, uint32_t argument)
{
    sequence_stand_ins.calls.push_back({name, record, argument});
    if (sequence_stand_ins.action)
        sequence_stand_ins.action(name, record, argument);
}

} // namespace

extern "C" {
void __wrap__Z16queue_sound_codeh(uint8_t code) { stand_in("queue_sound_code", 0, code); }
void __wrap__Z20add_score_to_playersh(uint8_t job) { stand_in("add_score_to_players", 0, job); }
void __wrap__Z17set_hit_timer_180j(uint32_t m) { stand_in("set_hit_timer_180", m, 0); }
void __wrap__Z18pose_player_by_aimj(uint32_t m) { stand_in("pose_player_by_aim", m, 0); }
void __wrap__Z17start_player_posejt(uint32_t m, uint16_t s) { stand_in("start_player_pose", m, s); }
void __wrap__Z23start_player_upper_posejt(uint32_t m, uint16_t s) { stand_in("start_player_upper_pose", m, s); }
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t m) { stand_in("reapply_saved_pose_blink", m, 0); }
void __wrap__Z29reset_player_pose_with_heightj(uint32_t m) { stand_in("reset_player_pose_with_height", m, 0); }
void __wrap__Z19rebuild_player_posejth(uint32_t m, uint16_t pose, uint8_t hold)
{
    stand_in("rebuild_player_pose", m, uint32_t(pose) << 8 | hold);
}
void __wrap__Z20cancel_player_actionj(uint32_t m) { stand_in("cancel_player_action", m, 0); }
void __wrap__Z19set_player_state_28j(uint32_t m) { stand_in("set_player_state_28", m, 0); }
void __wrap__Z26start_player_auto_state_45j(uint32_t m) { stand_in("start_player_auto_state_45", m, 0); }
void __wrap__Z33pose_player_for_map_contact_entryj(uint32_t m) { stand_in("pose_player_for_map_contact_entry", m, 0); }
void __wrap__Z26apply_player_height_offsetj(uint32_t m) { stand_in("apply_player_height_offset", m, 0); }
void __wrap__Z25release_part_sprite_bytesj(uint32_t m) { stand_in("release_part_sprite_bytes", m, 0); }
void __wrap__Z17show_player_blockj(uint32_t m) { stand_in("show_player_block", m, 0); }
void __wrap__Z15set_camera_ratejj(uint32_t index, uint32_t flag) { stand_in("set_camera_rate", flag, index); }
void __wrap__Z19player_state_056b72j(uint32_t m) { stand_in("player_state_056b72", m, 0); }
void __wrap__Z19player_state_057240j(uint32_t m) { stand_in("player_state_057240", m, 0); }
void __wrap__Z19player_state_05799aj(uint32_t m) { stand_in("player_state_05799a", m, 0); }
uint8_t __wrap__Z17select_auto_statej(uint32_t m)
{
    stand_in("select_auto_state", m, 0);
    return 0;
}
void __wrap__Z19pose_by_rider_indexj(uint32_t m) { stand_in("pose_by_rider_index", m, 0); }
void __wrap__Z22reset_player_directionj(uint32_t m) { stand_in("reset_player_direction", m, 0); }
void __wrap__Z20place_at_pose_offsetjjjj(uint32_t, uint32_t, uint32_t source, uint32_t target)
{
    stand_in("place_at_pose_offset", source, target);
}
void __wrap__Z22start_player_side_jumpj(uint32_t m) { stand_in("start_player_side_jump", m, 0); }
void __wrap__Z22move_player_on_terrainj(uint32_t m) { stand_in("move_player_on_terrain", m, 0); }
void __wrap__Z25spawn_rider_effect_0678cej(uint32_t m) { stand_in("spawn_rider_effect_0678ce", m, 0); }
void __wrap__Z25spawn_rider_effect_0678e2j(uint32_t m) { stand_in("spawn_rider_effect_0678e2", m, 0); }
void __wrap__Z22end_rider_effect_partsj(uint32_t m) { stand_in("end_rider_effect_parts", m, 0); }
int32_t __wrap__Z23set_velocity_from_anglehsj(uint8_t angle, int16_t speed, uint32_t record)
{
    stand_in("set_velocity_from_angle", record, uint32_t(angle) << 16 | uint16_t(speed));
    return 0;
}
delta_angle __wrap__Z16angle_from_deltass(int16_t dx, int16_t dy)
{
    stand_in("angle_from_delta", uint16_t(dx), uint16_t(dy));
    return {sequence_stand_ins.angle, 0};
}
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    stand_in("probe_terrain_8", record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    return {};
}
}
