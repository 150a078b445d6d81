// Test support: recording stand-ins for every mode handler and state routine
// of the motion engines and for the behaviour tables' handlers, linked in
// through --wrap. Each notes its call in the shared call log (name, record,
// the ground point's offsets as offsets_argument) and in handler_calls with
// the whole probe record, then runs the test's action, which may change the
// probe record as a handler does.
//
// A test program wraps them with motion_stand_in_wraps (motion_stand_ins.cmake),
// leaving out the routines it tests for real. The lists below give each
// routine's name with its length, from which the linker names follow.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dustmoor/motion/motion_probe.h"
#include "tests/support/call_log.h"

// X(name length, name): the motion engines' handlers and state routines.
#define DUSTMOOR_MOTION_STAND_INS(X) \
    X(20, motion_0459aa_mode_0) \
    X(20, motion_0459aa_mode_1) \
    X(20, motion_0459aa_mode_2) \
    X(20, motion_0459aa_mode_3) \
    X(20, motion_0459aa_mode_4) \
    X(18, jump_airborne_step) \
    X(18, drop_airborne_step) \
    X(15, land_after_jump) \
    X(20, motion_0459aa_mode_6) \
    X(11, launch_drop) \
    X(20, motion_0459aa_mode_7) \
    X(20, motion_0459aa_mode_8) \
    X(16, stand_for_jump_8) \
    X(14, launch_up_1152) \
    X(25, land_with_part_or_mode_17) \
    X(22, land_by_terrain_result) \
    X(20, motion_0459aa_mode_9) \
    X(16, stand_for_jump_9) \
    X(13, launch_jump_9) \
    X(24, fall_below_launch_height) \
    X(29, motion_0459aa_mode_14_state_1) \
    X(21, motion_0459aa_mode_15) \
    X(21, motion_0459aa_mode_16) \
    X(31, land_or_fall_into_mode_14_15_38) \
    X(21, motion_0459aa_mode_17) \
    X(21, motion_0459aa_mode_10) \
    X(21, motion_0459aa_mode_24) \
    X(29, motion_0459aa_mode_24_state_1) \
    X(22, walk_by_terrain_result) \
    X(21, motion_0459aa_mode_27) \
    X(19, stand_for_volley_27) \
    X(19, wait_rest_countdown) \
    X(21, motion_0459aa_mode_28) \
    X(21, motion_0459aa_mode_43) \
    X(29, motion_0459aa_mode_43_state_1) \
    X(21, motion_0459aa_mode_20) \
    X(29, motion_0459aa_mode_20_state_0) \
    X(21, motion_0459aa_mode_21) \
    X(21, leave_volley_for_walk) \
    X(21, motion_0459aa_mode_30) \
    X(22, fixed_aim_volley_cycle) \
    X(21, motion_0459aa_mode_18) \
    X(29, motion_0459aa_mode_18_state_0) \
    X(21, motion_0459aa_mode_39) \
    X(29, motion_0459aa_mode_40_state_0) \
    X(29, motion_0459aa_mode_40_state_1) \
    X(29, motion_0459aa_mode_40_state_2) \
    X(21, motion_0459aa_mode_41) \
    X(29, motion_0459aa_mode_41_state_0) \
    X(29, motion_0459aa_mode_32_state_0) \
    X(29, motion_0459aa_mode_32_state_2) \
    X(27, motion_0459aa_dying_state_4) \
    X(29, motion_0459aa_mode_36_state_0) \
    X(29, motion_0459aa_mode_36_state_1) \
    X(29, motion_0459aa_mode_42_state_0) \
    X(29, motion_0459aa_mode_42_state_1) \
    X(29, motion_0459aa_mode_42_state_2) \
    X(29, motion_0459aa_mode_42_state_3) \
    X(21, motion_0459aa_mode_34) \
    X(29, motion_0459aa_mode_34_state_0) \
    X(21, motion_0459aa_mode_35) \
    X(21, motion_0459aa_mode_19) \
    X(21, motion_0459aa_mode_23) \
    X(17, stand_for_jump_23) \
    X(21, motion_0459aa_mode_38) \
    X(28, motion_04b894_mode_5_state_0) \
    X(28, motion_04b894_mode_5_state_1) \
    X(28, motion_04b894_mode_5_state_2) \
    X(29, motion_04b894_mode_22_state_0) \
    X(29, motion_04b894_mode_22_state_1) \
    X(20, motion_04b894_mode_6) \
    X(28, motion_04b894_mode_6_state_0) \
    X(28, motion_04b894_mode_6_state_1) \
    X(20, motion_04b894_mode_7) \
    X(27, airborne_step_with_fall_cap) \
    X(29, motion_04b894_mode_14_state_0) \
    X(29, motion_04b894_mode_14_state_1) \
    X(29, motion_04b894_mode_15_state_0) \
    X(29, motion_04b894_mode_15_state_1) \
    X(29, motion_04b894_mode_32_state_0) \
    X(29, motion_04b894_mode_32_state_1) \
    X(29, motion_04b894_mode_32_state_2) \
    X(29, motion_04b894_mode_32_state_3) \
    X(29, motion_04b894_mode_32_state_4) \
    X(26, knock_down_and_award_score) \
    X(29, motion_04b894_mode_36_state_2) \
    X(20, motion_04b894_mode_0) \
    X(20, motion_04b894_mode_1) \
    X(20, motion_04b894_mode_2) \
    X(20, motion_04b894_mode_3) \
    X(20, motion_04b894_mode_4) \
    X(21, motion_04b894_mode_12) \
    X(21, motion_04b894_mode_13) \
    X(21, motion_04b894_mode_10) \
    X(29, motion_04b894_mode_10_state_0) \
    X(29, motion_04b894_mode_11_state_0) \
    X(29, motion_04b894_mode_11_state_1) \
    X(17, ride_carrier_step) \
    X(23, leave_carrier_into_walk) \
    X(21, motion_04b894_mode_24) \
    X(29, motion_04b894_mode_24_state_0) \
    X(29, motion_04b894_mode_24_state_1) \
    X(29, motion_04b894_mode_24_state_2) \
    X(21, motion_04b894_mode_27) \
    X(29, motion_04b894_mode_27_state_0) \
    X(29, motion_04b894_mode_27_state_1) \
    X(29, motion_04b894_mode_27_state_2) \
    X(21, motion_04b894_mode_16) \
    X(29, motion_04b894_mode_16_state_0) \
    X(29, motion_04b894_mode_16_state_1) \
    X(29, motion_04b894_mode_16_state_2) \
    X(21, motion_04b894_mode_30) \
    X(21, motion_04b894_mode_34) \
    X(29, motion_04b894_mode_34_state_0) \
    X(29, motion_04b894_mode_34_state_1) \
    X(21, motion_0490e6_mode_16) \
    X(29, motion_0490e6_mode_19_state_0) \
    X(29, motion_0490e6_mode_19_state_1) \
    X(25, launch_up_after_animation) \
    X(29, motion_0490e6_mode_19_state_2) \
    X(28, motion_0490e6_mode_9_state_0) \
    X(28, motion_0490e6_mode_9_state_1) \
    X(28, motion_0490e6_mode_9_state_2) \
    X(26, land_into_mode_14_15_or_38) \
    X(21, motion_0490e6_mode_32) \
    X(29, motion_0490e6_mode_32_state_0) \
    X(17, launch_hit_flight) \
    X(22, hit_flight_and_landing) \
    X(29, blink_away_by_flicker_pattern) \
    X(21, motion_0490e6_mode_34) \
    X(29, motion_0490e6_mode_34_state_0) \
    X(21, knockdown_flight_step) \
    X(21, motion_0490e6_mode_35) \
    X(21, motion_0490e6_mode_36) \
    X(23, fall_and_land_with_pose) \
    X(31, move_parts_until_anim_end_entry) \
    X(26, move_parts_and_blink_entry) \
    X(20, motion_0490e6_mode_8) \
    X(28, motion_0490e6_mode_8_state_0) \
    X(21, motion_0490e6_mode_23) \
    X(18, start_mode_23_jump) \
    X(30, launch_up_1152_after_animation) \
    X(31, settle_and_next_state_with_part) \
    X(14, launch_up_1216) \
    X(24, land_then_walk_by_result) \
    X(20, motion_0490e6_mode_0) \
    X(20, motion_0490e6_mode_1) \
    X(20, motion_0490e6_mode_2) \
    X(20, motion_0490e6_mode_3) \
    X(20, motion_0490e6_mode_4) \
    X(21, motion_0490e6_mode_38) \
    X(20, motion_0490e6_mode_5) \
    X(28, motion_0490e6_mode_5_state_1) \
    X(14, land_from_jump) \
    X(21, motion_0490e6_mode_22) \
    X(29, motion_0490e6_mode_22_state_0) \
    X(29, motion_0490e6_mode_22_state_1) \
    X(20, motion_0490e6_mode_6) \
    X(28, motion_0490e6_mode_6_state_0) \
    X(28, motion_0490e6_mode_6_state_1) \
    X(20, motion_0490e6_mode_7) \
    X(28, motion_0490e6_mode_7_state_0) \
    X(28, motion_0490e6_mode_7_state_1) \
    X(29, motion_0490e6_mode_14_state_0) \
    X(29, motion_0490e6_mode_14_state_1) \
    X(29, motion_0490e6_mode_15_state_0) \
    X(29, motion_0490e6_mode_15_state_1) \
    X(21, motion_0490e6_mode_24) \
    X(15, run_throw_cycle) \
    X(21, motion_0490e6_mode_25) \
    X(29, land_and_take_platform_object) \
    X(20, motion_04af92_mode_1) \
    X(20, motion_04af92_mode_3) \
    X(21, motion_04af92_mode_10) \
    X(21, motion_04af92_mode_12) \
    X(29, motion_04af92_mode_32_state_1) \
    X(29, motion_04af92_mode_32_state_2) \
    X(21, motion_04af92_mode_34) \
    X(29, motion_04af92_mode_34_state_1) \
    X(29, motion_04af92_mode_34_state_2) \
    X(21, motion_04af92_mode_36) \
    X(29, motion_04af92_mode_36_state_0) \
    X(29, motion_04af92_mode_36_state_2)

// X(name length, name, 68000 address): the behaviour tables' 68 handlers.
#define DUSTMOOR_BEHAVIOUR_STAND_INS(X) \
    X(22, start_behaviour_01bdfc, 0x01BDFC) \
    X(21, walk_behaviour_01bf10, 0x01BF10) \
    X(27, slope_walk_behaviour_01bfc8, 0x01BFC8) \
    X(27, slope_walk_behaviour_01c084, 0x01C084) \
    X(21, jump_behaviour_01c140, 0x01C140) \
    X(21, jump_behaviour_01c210, 0x01C210) \
    X(21, fall_behaviour_01c258, 0x01C258) \
    X(21, land_behaviour_01c28e, 0x01C28E) \
    X(21, leap_behaviour_01c35a, 0x01C35A) \
    X(22, death_behaviour_01c500, 0x01C500) \
    X(22, death_behaviour_01c574, 0x01C574) \
    X(22, death_behaviour_01c716, 0x01C716) \
    X(22, death_behaviour_01c8c8, 0x01C8C8) \
    X(22, death_behaviour_01c8f4, 0x01C8F4) \
    X(22, death_behaviour_01c96a, 0x01C96A) \
    X(22, death_behaviour_01ca3c, 0x01CA3C) \
    X(22, start_behaviour_01cbd8, 0x01CBD8) \
    X(21, walk_behaviour_01cd82, 0x01CD82) \
    X(21, walk_behaviour_01cff2, 0x01CFF2) \
    X(27, slope_walk_behaviour_01d21c, 0x01D21C) \
    X(27, slope_walk_behaviour_01d366, 0x01D366) \
    X(21, jump_behaviour_01d4ae, 0x01D4AE) \
    X(21, jump_behaviour_01d63a, 0x01D63A) \
    X(21, jump_behaviour_01d6e8, 0x01D6E8) \
    X(21, fall_behaviour_01d816, 0x01D816) \
    X(21, leap_behaviour_01d894, 0x01D894) \
    X(21, leap_behaviour_01dade, 0x01DADE) \
    X(24, contact_behaviour_01db96, 0x01DB96) \
    X(22, stand_behaviour_01dcca, 0x01DCCA) \
    X(22, stand_behaviour_01dda0, 0x01DDA0) \
    X(24, contact_behaviour_01de08, 0x01DE08) \
    X(21, land_behaviour_01df1a, 0x01DF1A) \
    X(16, behaviour_01df92, 0x01DF92) \
    X(21, land_behaviour_01e04e, 0x01E04E) \
    X(21, walk_behaviour_01e0d8, 0x01E0D8) \
    X(22, death_behaviour_01e1ce, 0x01E1CE) \
    X(22, death_behaviour_01e582, 0x01E582) \
    X(22, death_behaviour_01e668, 0x01E668) \
    X(22, death_behaviour_01e6b8, 0x01E6B8) \
    X(22, start_behaviour_01ea96, 0x01EA96) \
    X(21, walk_behaviour_01ecee, 0x01ECEE) \
    X(29, walk_step_up_behaviour_01ee92, 0x01EE92) \
    X(27, slope_walk_behaviour_01f070, 0x01F070) \
    X(27, slope_walk_behaviour_01f1b2, 0x01F1B2) \
    X(21, leap_behaviour_01f2f2, 0x01F2F2) \
    X(16, behaviour_01f4be, 0x01F4BE) \
    X(16, behaviour_01f55e, 0x01F55E) \
    X(16, behaviour_01f66e, 0x01F66E) \
    X(16, behaviour_01f6de, 0x01F6DE) \
    X(16, behaviour_01f930, 0x01F930) \
    X(16, behaviour_01f9e8, 0x01F9E8) \
    X(30, vertical_move_behaviour_01fb10, 0x01FB10) \
    X(30, vertical_move_behaviour_01fb54, 0x01FB54) \
    X(30, stand_pose_12_behaviour_01fbc0, 0x01FBC0) \
    X(30, stand_pose_13_behaviour_01fc92, 0x01FC92) \
    X(16, behaviour_01fcf6, 0x01FCF6) \
    X(16, behaviour_01fdde, 0x01FDDE) \
    X(16, behaviour_01fed8, 0x01FED8) \
    X(16, behaviour_01ff74, 0x01FF74) \
    X(16, behaviour_01ffce, 0x01FFCE) \
    X(22, death_behaviour_02003a, 0x02003A) \
    X(22, death_behaviour_0203aa, 0x0203AA) \
    X(22, death_behaviour_0204e4, 0x0204E4) \
    X(22, start_behaviour_0205f4, 0x0205F4) \
    X(21, walk_behaviour_0206a4, 0x0206A4) \
    X(27, slope_walk_behaviour_020738, 0x020738) \
    X(27, slope_walk_behaviour_0207e0, 0x0207E0) \
    X(21, fall_behaviour_020888, 0x020888)

struct handler_call {
    std::string name;
    // The handler's first argument as it came, an address in the 68000's memory and not a host
    // pointer. The object's bytes are not copied with it: reading the record through this address
    // after the run shows its state at that time, not at the call. A test that needs the mode or
    // state as the handler saw it has to read them in handler_action, which runs during the call.
    // With several objects live, this value tells whose call it was.
    uint32_t record;
    // The probe as the handler received it, copied before the action runs. If a call comes in with
    // ground_x_offset 8 and the action sets it to -8, this entry still has 8 while the caller goes
    // on with -8; a later handler given the same probe record is then noted with -8. To check what
    // an action left behind, look at the next call or at the caller's record, not at this entry.
    motion_probe_record probe;
};

struct motion_stand_in_record {
    std::vector<handler_call> handler_calls;
    // Run by every handler stand-in after its note.
    std::function<void(const std::string& name, uint32_t record, motion_probe_record& probe)> handler_action;
};
extern motion_stand_in_record motion_stand_ins;

// Empties the handler calls and the call log and drops the action.
void forget_handler_calls();
// The names of the handler calls, in order.
std::vector<std::string> handler_call_names();
