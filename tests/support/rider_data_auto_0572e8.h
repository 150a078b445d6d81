// Test support: the program data of the automatic states 0x0572E8-0x057AA8
// over rider_sequence_program_data(): the two code tables lead through the
// states in address order (adding one to player_state, or to the kind-state
// index, hands over to the next routine), the start records of the scene
// entry and the horse goals of the stages.
#pragma once

#include <cstdint>

#include "tests/support/rider_data_sequences.h"

// The 28 state routines in address order, at player_state 100-127.
constexpr uint32_t auto_states_0572e8[] = {
    0x0572E8, 0x0573CA, 0x057482, 0x057504, 0x057558, 0x057564, 0x057576, 0x0575B2, 0x0575FE, 0x05762C,
    0x057654, 0x05768C, 0x0576DC, 0x0576F6, 0x0576FE, 0x057726, 0x057738, 0x05774C, 0x057762, 0x05777E,
    0x05779C, 0x057880, 0x05799A, 0x0579D6, 0x057A16, 0x057A70, 0x057A92, 0x057AA8};
constexpr uint8_t first_auto_state_0572e8 = 100;
// The same routines with the kind-state table's two empty ones (0x0574D4,
// 0x057574) in their places, at kind-state indexes 64-93.
constexpr uint8_t first_kind_state_0572e8 = 64;

// The player_state whose entry names `routine`, and its kind-state index.
uint8_t auto_state_for(uint32_t routine);
uint8_t kind_state_for(uint32_t routine);

// The start record of a rider kind: start x and y, goal x and y.
struct start_record {
    uint16_t x, y, goal_x, goal_y;
};
// Stage 6's records differ from the others'; every goal lies up and to the
// left of its start except kind 1's, which lies down and to the right.
start_record start_record_of(bool stage_6, uint32_t kind);
// The horse goal x of rider kind k in stage s.
constexpr uint16_t horse_goal_x_of(uint32_t stage, uint32_t kind) { return uint16_t(300 + 10 * kind + stage); }

// The scene object Q (script_pointer_10615c) in sprite RAM; the special
// object S is special_object.
constexpr uint32_t scene_object_q = 0x183D00;

synthetic_program auto_state_0572e8_program();
