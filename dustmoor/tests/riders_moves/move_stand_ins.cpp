/*
 * Replaces the pose, sound, jump and terrain routines at link time with functions that append
 * their arguments to one shared log. A test clears the log, runs the routine under test and then
 * asks for calls by name, in the order they were made. Two of the pose builds also write the pose
 * number to memory, and the terrain probe returns whatever the test's function answers.
 */
#include "dustmoor/tests/riders_moves/move_stand_ins.h"

#include <algorithm>

#include "runtime/src/ram_access.h"
#include "tests/support/object_data.h"

move_stand_in_record move_stand_ins;

void PrintTo(const move_call& call, std::ostream* out)
{
    *out << call.name << std::hex << "(0x" << call.record << ", 0x" << call.first << ", 0x" << call.second << ")"
         << std::dec;
}

// Replaces the whole record, so the terrain function goes along with the calls. A test must
// install its terrain function after start(), which ends by calling this, and again after any
// later clearing.
void forget_move_calls() { move_stand_ins = move_stand_in_record{}; }

// Returns copies in call order, and an empty vector if there was no such call, so indexing [0] is
// valid only when the call was made.
std::vector<move_call> move_calls_named(const std::string& name)
{
    std::vector<move_call> found;
    for (const move_call& call : move_stand_ins.calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::vector<std::string> move_call_names()
{
    std::vector<std::string> names;
    for (const move_call& call : move_stand_ins.calls)
        names.push_back(call.name);
    return names;
}

bool was_called(const std::string& name)
{
    const auto names = move_call_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

namespace {

void note(const char* name, uint32_t record, uint32_t first = 0, uint32_t second = 0)
{
    move_stand_ins.calls.push_back({name, record, first, second});
}

// A body pose build leaves its pose number in auxiliary +0x6C.
void store_body_pose(uint32_t main, uint16_t pose) { put_record_word(main + 0x80, 0x6C, pose); }

} // namespace

extern "C" {

// The linker matches these by mangled name, in which 17 is the length of start_player_pose, j a
// uint32_t and t a uint16_t. A changed parameter list changes that name, so both the definition
// here and the --wrap option must follow it.
void __wrap__Z17start_player_posejt(uint32_t m, uint16_t s) { note("start_player_pose", m, s); }
void __wrap__Z23start_player_upper_posejt(uint32_t m, uint16_t s) { note("start_player_upper_pose", m, s); }
void __wrap__Z25start_player_pose_6_partsj(uint32_t m) { note("start_player_pose_6_parts", m); }
void __wrap__Z24pose_player_by_directionj(uint32_t m) { note("pose_player_by_direction", m); }
void __wrap__Z20reapply_pose_by_flagjj(uint32_t m, uint32_t pair) { note("reapply_pose_by_flag", m, pair); }
void __wrap__Z27reapply_player_pose_defaultjt(uint32_t m, uint16_t pose)
{
    note("reapply_player_pose_default", m, pose);
    store_body_pose(m, pose);
}
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t m) { note("reapply_saved_pose_blink", m); }
void __wrap__Z16set_part_hit_boxjhj(uint32_t m, uint8_t index, uint32_t table) { note("set_part_hit_box", m, index, table); }
void __wrap__Z19rebuild_player_posejth(uint32_t m, uint16_t pose, uint8_t hold)
{
    note("rebuild_player_pose", m, pose, hold);
    store_body_pose(m, pose);
}
void __wrap__Z22reset_player_body_posej(uint32_t m) { note("reset_player_body_pose", m); }
void __wrap__Z29reset_player_pose_with_heightj(uint32_t m) { note("reset_player_pose_with_height", m); }
void __wrap__Z23start_pose_with_flag_27jj(uint32_t m, uint32_t pair) { note("start_pose_with_flag_27", m, pair); }
void __wrap__Z17reapply_pose_bit1jt(uint32_t m, uint16_t s) { note("reapply_pose_bit1", m, s); }
void __wrap__Z18reapply_saved_posejth(uint32_t m, uint16_t pose, uint8_t hold) { note("reapply_saved_pose", m, pose, hold); }
void __wrap__Z24reapply_saved_pose_plainjt(uint32_t m, uint16_t pose) { note("reapply_saved_pose_plain", m, pose); }
void __wrap__Z19pose_by_rider_indexj(uint32_t m) { note("pose_by_rider_index", m); }
void __wrap__Z25update_player_stance_posej(uint32_t m) { note("update_player_stance_pose", m); }
void __wrap__Z25start_player_default_posej(uint32_t m) { note("start_player_default_pose", m); }
void __wrap__Z24spawn_player_part_kind_3jts(uint32_t m, uint16_t zoom, int16_t dy)
{
    // The cast keeps a negative dy to 16 bits: -4 is logged as 0xFFFC, not 0xFFFFFFFC.
    note("spawn_player_part_kind_3", m, zoom, uint16_t(dy));
}
void __wrap__Z19hold_player_in_posej(uint32_t m) { note("hold_player_in_pose", m); }
void __wrap__Z22start_player_high_jumpj(uint32_t m) { note("start_player_high_jump", m); }
void __wrap__Z27start_player_jump_from_stepjtth(uint32_t m, uint16_t vx, uint16_t vy, uint8_t kind)
{
    // Both speeds share one log field, vx in the upper half: 0x0180 and 0x0200 become 0x01800200.
    note("start_player_jump_from_step", m, uint32_t(vx) << 16 | vy, kind);
}
void __wrap__Z11land_playerj(uint32_t m) { note("land_player", m); }
terrain_probe_result __wrap__Z21probe_terrain_8_plainjssh(uint32_t m, int16_t dx, int16_t dy, uint8_t)
{
    note("probe_terrain_8_plain", m, uint16_t(dx), uint16_t(dy));
    // An empty std::function throws when called, so without a test's answer the probe returns a
    // value-initialised result.
    return move_stand_ins.terrain ? move_stand_ins.terrain(dx, dy) : terrain_probe_result{};
}
void __wrap__Z16queue_sound_codeh(uint8_t code) { note("queue_sound_code", 0, code); }
void __wrap__Z24select_rider_body_streamjjj(uint32_t head, uint32_t record, uint32_t second)
{
    note("select_rider_body_stream", head, record, second);
}
void __wrap__Z23control_substate_0509dej(uint32_t m) { note("control_substate_0509de", m); }

} // extern "C"
