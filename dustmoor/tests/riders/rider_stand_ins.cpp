/*
 * Link-time doubles for the functions around the code under test. With the GNU linker's --wrap
 * option, a call to a wrapped function lands in its __wrap_ twin here, which logs the call and
 * does none of the real work. Probes go to a list of their own, and the answers for probes,
 * platforms and the stage 6 zone come from one global record that the tests fill. Two functions
 * can be switched back to their real bodies through flags in that record. A test has to forget the
 * old state before it sets new answers, since forgetting wipes both.
 */
#include "dustmoor/tests/riders/rider_stand_ins.h"

#include <cstdint>

// Shared by the doubles below and by the tests, so whatever one case sets stays in force until it
// is overwritten or forgotten.
rider_stand_in_record rider_stand_ins;

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the call type. A failed comparison then prints plain(8, 11) instead of raw bytes.
void PrintTo(const probe_call& call, std::ostream* out)
{
    *out << (call.plain ? "plain(" : "flagged(") << call.dx << ", " << call.dy << ")";
}

// Clears the call log and the answers together. Assigning a fresh record also empties the probe
// list, removes the installed terrain and platform functions and returns the flags to their
// defaults.
void forget_rider_stand_ins()
{
    forget_calls();
    rider_stand_ins = rider_stand_in_record{};
}

namespace {

// Common path of both terrain probes. The call is noted before the answer is looked up, so it is
// listed even when no terrain function is installed. Probes do not enter the call log, which is
// why expected lists of call names never mention them.
terrain_probe_result probe(bool plain, uint32_t record, int16_t dx, int16_t dy)
{
    rider_stand_ins.probes.push_back({plain, dx, dy});
    // Calling an empty std::function would throw, so without one the answer is a value-initialised
    // result.
    return rider_stand_ins.terrain ? rider_stand_ins.terrain(plain, record, dx, dy) : terrain_probe_result{};
}

} // namespace

extern "C" {

// After the __wrap_ prefix comes the mangled C++ name: a length, the name, then one letter for
// each parameter, here j, s, s, h for uint32_t, two int16_t and uint8_t. Inside extern "C" the
// linker no longer checks types, so this signature must be kept equal to the real one by hand. A
// changed parameter in the real function changes the symbol, and the double must be renamed with
// it.
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    return probe(false, record, dx, dy);
}
// Differs from the one above in the flag alone, which lets a test give the two kinds of probe
// different answers and tell them apart in the list.
terrain_probe_result __wrap__Z21probe_terrain_8_plainjssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    return probe(true, record, dx, dy);
}
// The answer is the same for any position, so a test that cares where the zone was asked has to
// read the logged x offset; the third parameter is not logged.
stage6_area_result __wrap__Z16test_stage6_areajhs(uint32_t record, uint8_t dx, int16_t)
{
    log_call("test_stage6_area", record, dx);
    return rider_stand_ins.stage6;
}
box_object_hit __wrap__Z29find_platform_object_at_pointssj(int16_t dx, int16_t dy, uint32_t record)
{
    // Both offsets share one argument. The casts to uint16_t stop sign extension: -33 must become
    // 0xFFDF, or its upper ones would overwrite the x half. With x offset 28 the argument is
    // 0x001CFFDF.
    log_call("find_platform_object_at_point", record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    // No installed function means a value-initialised hit, which callers take as no platform
    // found.
    return rider_stand_ins.platform ? rider_stand_ins.platform(dx, dy, record) : box_object_hit{};
}
void __wrap__Z16queue_sound_codeh(uint8_t code) { log_call("queue_sound_code", 0, code); }
// This double returns, so a test gets control back and can look for the call in the log.
void __wrap__Z12loop_foreverv() { log_call("loop_forever", 0, 0); }
// With --wrap the linker resolves the __real_ name to the original function. It is only declared
// here.
void __real__Z22move_player_on_terrainj(uint32_t main);
void __wrap__Z22move_player_on_terrainj(uint32_t main)
{
    // The real step leaves no entry of its own in the log, but the doubles it calls still do.
    // Tests of the step need the flag set, tests of its callers can leave it clear and look for
    // the name.
    if (rider_stand_ins.real_terrain_step)
        __real__Z22move_player_on_terrainj(main);
    else
        log_call("move_player_on_terrain", main, 0);
}
void __real__Z21update_player_extentsv();
void __wrap__Z21update_player_extentsv()
{
    // Same switch as for the terrain step, with a flag of its own, so either can run for real
    // while the other is only logged.
    if (rider_stand_ins.real_extents)
        __real__Z21update_player_extentsv();
    else
        log_call("update_player_extents", 0, 0);
}
// The caller needs a usable value back, so the pointer is worked out from the script number. The
// return type is not part of the mangled name, so a mismatch with the real function would not show
// at link time.
uint32_t __wrap__Z23get_player_pose_pointerjt(uint32_t main, uint16_t script)
{
    log_call("get_player_pose_pointer", main, script);
    return stand_in_pose_pointer(script);
}
// From here on the doubles log their name, the record and at most one argument, and change no
// memory. What a test then finds changed in a record was done by the code under test.
void __wrap__Z14move_player_upj(uint32_t a0) { log_call("move_player_up", a0, 0); }
void __wrap__Z16add_shot_offsetsj(uint32_t a0) { log_call("add_shot_offsets", a0, 0); }
void __wrap__Z16run_player_shotsv() { log_call("run_player_shots", 0, 0); }
void __wrap__Z17run_player_actionj(uint32_t a0) { log_call("run_player_action", a0, 0); }
void __wrap__Z17shot_state_058beej(uint32_t a0) { log_call("shot_state_058bee", a0, 0); }
void __wrap__Z17shot_state_05908aj(uint32_t a0) { log_call("shot_state_05908a", a0, 0); }
void __wrap__Z17shot_state_0590fcj(uint32_t a0) { log_call("shot_state_0590fc", a0, 0); }
void __wrap__Z17shot_state_059108j(uint32_t a0) { log_call("shot_state_059108", a0, 0); }
void __wrap__Z17shot_state_059142j(uint32_t a0) { log_call("shot_state_059142", a0, 0); }
void __wrap__Z17shot_state_059712j(uint32_t a0) { log_call("shot_state_059712", a0, 0); }
void __wrap__Z17shot_state_05973cj(uint32_t a0) { log_call("shot_state_05973c", a0, 0); }
void __wrap__Z17shot_state_059764j(uint32_t a0) { log_call("shot_state_059764", a0, 0); }
void __wrap__Z17shot_state_05978ej(uint32_t a0) { log_call("shot_state_05978e", a0, 0); }
void __wrap__Z17shot_state_0597b4j(uint32_t a0) { log_call("shot_state_0597b4", a0, 0); }
void __wrap__Z17shot_state_05982aj(uint32_t a0) { log_call("shot_state_05982a", a0, 0); }
// Where the real function takes a second value, it is logged as the argument; doubles with the
// record alone log 0.
void __wrap__Z18player_step_054c94jh(uint32_t a0, uint8_t a1) { log_call("player_step_054c94", a0, a1); }
void __wrap__Z18player_step_054ca0j(uint32_t a0) { log_call("player_step_054ca0", a0, 0); }
void __wrap__Z18player_step_054d2aj(uint32_t a0) { log_call("player_step_054d2a", a0, 0); }
void __wrap__Z18player_step_054d80j(uint32_t a0) { log_call("player_step_054d80", a0, 0); }
void __wrap__Z18player_step_054dc0j(uint32_t a0) { log_call("player_step_054dc0", a0, 0); }
void __wrap__Z18player_step_054dc8j(uint32_t a0) { log_call("player_step_054dc8", a0, 0); }
void __wrap__Z18player_step_054e36j(uint32_t a0) { log_call("player_step_054e36", a0, 0); }
void __wrap__Z18player_step_054e3ej(uint32_t a0) { log_call("player_step_054e3e", a0, 0); }
void __wrap__Z18player_step_0550e8j(uint32_t a0) { log_call("player_step_0550e8", a0, 0); }
void __wrap__Z18player_step_055116j(uint32_t a0) { log_call("player_step_055116", a0, 0); }
void __wrap__Z18player_step_055128j(uint32_t a0) { log_call("player_step_055128", a0, 0); }
void __wrap__Z18player_step_0551dej(uint32_t a0) { log_call("player_step_0551de", a0, 0); }
void __wrap__Z19hold_player_in_posej(uint32_t a0) { log_call("hold_player_in_pose", a0, 0); }
void __wrap__Z19move_player_neutralj(uint32_t a0) { log_call("move_player_neutral", a0, 0); }
void __wrap__Z19player_collect_itemjh(uint32_t a0, uint8_t a1) { log_call("player_collect_item", a0, a1); }
// The third parameter is accepted to match the symbol but left out of the log, so a test can check
// the rider and the zone, not that value.
void __wrap__Z19react_to_map_code_8jjt(uint32_t a0, uint32_t a1, uint16_t) { log_call("react_to_map_code_8", a0, a1); }
void __wrap__Z19react_to_map_code_9jj(uint32_t a0, uint32_t a1) { log_call("react_to_map_code_9", a0, a1); }
// The grab bit is not cleared here. That is why the standing row of the edge test sees both the
// bit and this call.
void __wrap__Z19release_player_grabj(uint32_t a0) { log_call("release_player_grab", a0, 0); }
void __wrap__Z19run_player_movementj(uint32_t a0) { log_call("run_player_movement", a0, 0); }
void __wrap__Z19shot_state_fallbackj(uint32_t a0) { log_call("shot_state_fallback", a0, 0); }
void __wrap__Z20player_action_053f14j(uint32_t a0) { log_call("player_action_053f14", a0, 0); }
void __wrap__Z20player_action_05424ej(uint32_t a0) { log_call("player_action_05424e", a0, 0); }
void __wrap__Z20player_action_05428ej(uint32_t a0) { log_call("player_action_05428e", a0, 0); }
void __wrap__Z20player_action_054306j(uint32_t a0) { log_call("player_action_054306", a0, 0); }
void __wrap__Z20player_action_0543f8j(uint32_t a0) { log_call("player_action_0543f8", a0, 0); }
void __wrap__Z20player_action_054410j(uint32_t a0) { log_call("player_action_054410", a0, 0); }
void __wrap__Z20player_action_054436j(uint32_t a0) { log_call("player_action_054436", a0, 0); }
void __wrap__Z20player_action_054458j(uint32_t a0) { log_call("player_action_054458", a0, 0); }
void __wrap__Z20player_action_054468j(uint32_t a0) { log_call("player_action_054468", a0, 0); }
void __wrap__Z20player_action_054496j(uint32_t a0) { log_call("player_action_054496", a0, 0); }
void __wrap__Z20player_action_054568j(uint32_t a0) { log_call("player_action_054568", a0, 0); }
void __wrap__Z20player_action_0545ecj(uint32_t a0) { log_call("player_action_0545ec", a0, 0); }
// Reached by surface kind 10 and, in stage 5 with scroll direction -1, by kind 3 too.
void __wrap__Z20react_to_map_code_10jjt(uint32_t a0, uint32_t a1, uint16_t) { log_call("react_to_map_code_10", a0, a1); }
void __wrap__Z20react_to_map_code_11jjt(uint32_t a0, uint32_t a1, uint16_t) { log_call("react_to_map_code_11", a0, a1); }
void __wrap__Z20react_to_map_code_12jjt(uint32_t a0, uint32_t a1, uint16_t) { log_call("react_to_map_code_12", a0, a1); }
void __wrap__Z20react_to_map_code_13jj(uint32_t a0, uint32_t a1) { log_call("react_to_map_code_13", a0, a1); }
// The one reaction in this group without a zone parameter, so its logged argument is 0.
void __wrap__Z20react_to_map_code_14j(uint32_t a0) { log_call("react_to_map_code_14", a0, 0); }
void __wrap__Z20react_to_map_code_15jj(uint32_t a0, uint32_t a1) { log_call("react_to_map_code_15", a0, a1); }
void __wrap__Z20read_player_controlsj(uint32_t a0) { log_call("read_player_controls", a0, 0); }
void __wrap__Z20start_player_jump_upj(uint32_t a0) { log_call("start_player_jump_up", a0, 0); }
void __wrap__Z21player_routine_04ff58j(uint32_t a0) { log_call("player_routine_04ff58", a0, 0); }
void __wrap__Z21player_routine_05016cj(uint32_t a0) { log_call("player_routine_05016c", a0, 0); }
void __wrap__Z21player_routine_0501c4j(uint32_t a0) { log_call("player_routine_0501c4", a0, 0); }
void __wrap__Z21run_player_down_statej(uint32_t a0) { log_call("run_player_down_state", a0, 0); }
void __wrap__Z21set_up_joining_playerjh(uint32_t a0, uint8_t a1) { log_call("set_up_joining_player", a0, a1); }
void __wrap__Z22lose_player_off_screenj(uint32_t a0) { log_call("lose_player_off_screen", a0, 0); }
void __wrap__Z22start_player_jump_leftj(uint32_t a0) { log_call("start_player_jump_left", a0, 0); }
void __wrap__Z22start_player_knockdownj(uint32_t a0) { log_call("start_player_knockdown", a0, 0); }
void __wrap__Z23control_substate_050852j(uint32_t a0) { log_call("control_substate_050852", a0, 0); }
void __wrap__Z23control_substate_0508a2j(uint32_t a0) { log_call("control_substate_0508a2", a0, 0); }
void __wrap__Z23control_substate_0508eej(uint32_t a0) { log_call("control_substate_0508ee", a0, 0); }
void __wrap__Z23control_substate_050924j(uint32_t a0) { log_call("control_substate_050924", a0, 0); }
void __wrap__Z23control_substate_0509dej(uint32_t a0) { log_call("control_substate_0509de", a0, 0); }
void __wrap__Z16move_player_downj(uint32_t a0) { log_call("move_player_down", a0, 0); }
void __wrap__Z17move_player_rightj(uint32_t a0) { log_call("move_player_right", a0, 0); }
void __wrap__Z16move_player_leftj(uint32_t a0) { log_call("move_player_left", a0, 0); }
void __wrap__Z19move_player_up_leftj(uint32_t a0) { log_call("move_player_up_left", a0, 0); }
void __wrap__Z20move_player_up_rightj(uint32_t a0) { log_call("move_player_up_right", a0, 0); }
void __wrap__Z21move_player_down_leftj(uint32_t a0) { log_call("move_player_down_left", a0, 0); }
void __wrap__Z22move_player_down_rightj(uint32_t a0) { log_call("move_player_down_right", a0, 0); }
// Stands in for the whole reaction to a held zone. Its name lacks the react_to_map_code_ prefix,
// so the filter in the reaction test passes over it.
void __wrap__Z23react_to_map_while_heldj(uint32_t a0) { log_call("react_to_map_while_held", a0, 0); }
void __wrap__Z23start_jump_by_directionj(uint32_t a0) { log_call("start_jump_by_direction", a0, 0); }
void __wrap__Z23start_player_jump_rightj(uint32_t a0) { log_call("start_player_jump_right", a0, 0); }
// Leaves pose, status and contact words alone, so the values the kind 6 test reads were written by
// the reaction itself.
void __wrap__Z23stop_player_in_state_13j(uint32_t a0) { log_call("stop_player_in_state_13", a0, 0); }
void __wrap__Z24check_player_scene_entryj(uint32_t a0) { log_call("check_player_scene_entry", a0, 0); }
void __wrap__Z24check_scene_walk_requestj(uint32_t a0) { log_call("check_scene_walk_request", a0, 0); }
// Logs only, so a grab test learns from the name that the pose was asked for.
void __wrap__Z24hold_pose_unless_blockedj(uint32_t a0) { log_call("hold_pose_unless_blocked", a0, 0); }
void __wrap__Z24run_player_control_statej(uint32_t a0) { log_call("run_player_control_state", a0, 0); }
void __wrap__Z24run_player_part_routinesj(uint32_t a0) { log_call("run_player_part_routines", a0, 0); }
void __wrap__Z24set_player_state_4_or_27j(uint32_t a0) { log_call("set_player_state_4_or_27", a0, 0); }
void __wrap__Z26run_player_actions_and_aimj(uint32_t a0) { log_call("run_player_actions_and_aim", a0, 0); }
void __wrap__Z26start_player_auto_state_13j(uint32_t a0) { log_call("start_player_auto_state_13", a0, 0); }
void __wrap__Z33set_up_joining_player_after_stagejh(uint32_t a0, uint8_t a1) { log_call("set_up_joining_player_after_stage", a0, a1); }
// The last parameter is dropped from the log; just the 8-bit value can be checked.
void __wrap__Z16set_part_hit_boxjhj(uint32_t a0, uint8_t a1, uint32_t) { log_call("set_part_hit_box", a0, a1); }
// The second parameter is a 16-bit script number, unlike the 32-bit value in
// set_player_pose_from_script, and the letter t or j in the symbol has to agree with it.
void __wrap__Z17start_player_posejt(uint32_t a0, uint16_t a1) { log_call("start_player_pose", a0, a1); }
void __wrap__Z20reapply_pose_by_flagjj(uint32_t a0, uint32_t a1) { log_call("reapply_pose_by_flag", a0, a1); }
void __wrap__Z21run_player_auto_statej(uint32_t a0) { log_call("run_player_auto_state", a0, 0); }
void __wrap__Z21run_player_kind_statej(uint32_t a0) { log_call("run_player_kind_state", a0, 0); }
void __wrap__Z23start_player_upper_posejt(uint32_t a0, uint16_t a1) { log_call("start_player_upper_pose", a0, a1); }
void __wrap__Z24pose_player_by_directionj(uint32_t a0) { log_call("pose_player_by_direction", a0, 0); }
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t a0) { log_call("reapply_saved_pose_blink", a0, 0); }
void __wrap__Z25start_player_pose_6_partsj(uint32_t a0) { log_call("start_player_pose_6_parts", a0, 0); }
void __wrap__Z27reapply_player_pose_defaultjt(uint32_t a0, uint16_t a1) { log_call("reapply_player_pose_default", a0, a1); }
void __wrap__Z27set_player_pose_from_scriptjj(uint32_t a0, uint32_t a1) { log_call("set_player_pose_from_script", a0, a1); }
} // extern "C"
