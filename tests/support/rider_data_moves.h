// Test support: the movement, action and aiming data over rider_program_data():
// the movement table by joystick value, the action table of the shot cycle,
// the three aim tables, the joystick aim records, the pose pair tables, the
// mount points, the phase-angle and first-group poses and a rider sound.
#pragma once

#include <cstdint>

#include "tests/support/rider_data.h"

// The aim tables and the entries they name by aim direction d (angle >> 5).
constexpr uint32_t code_table_053f5a = 0x053F5A;
constexpr uint32_t code_table_053f7a = 0x053F7A;
constexpr uint32_t aim_table_special = 0x053F9A;
// On foot: 0 0x053FBA, 1 and 7 0x054014, 2 and 6 0x053FF4, 3 and 5 0x054020,
// 4 0x053FC8. Riding: 0 0x05408E, 1 0x0540D6, 2 0x0540BE, 3 0x0540E2,
// 4 0x05409C, 5 0x0540CA, 6 0x0540EE, 7 0x05410E. Special ground: 0 0x054192,
// 1 and 7 0x0541B6, 2 and 6 0x0541AA, 3 and 5 0x0541C2, 4 0x05419E.
uint32_t aim_entry_on_foot(uint32_t d);

// The shot cycle's action table: 0 and 7-15 the empty routine 0x054176,
// 1 0x053F14, 2 0x05424E, 3 0x05428E, 4 0x054306, 5 0x0543F8, 6 0x054410.
constexpr uint32_t empty_action = 0x054176;

// animation_pairs_055b30 entry i: poses 100 + i (low word), 200 + i (high).
// player_rider_direction_sprites entry i: 300 + i and 400 + i.
constexpr uint16_t foot_pair_low(uint32_t i) { return uint16_t(100 + i); }
constexpr uint16_t foot_pair_high(uint32_t i) { return uint16_t(200 + i); }
constexpr uint16_t riding_pair_low(uint32_t i) { return uint16_t(300 + i); }
// Mount point k (aim >> 4): x offset 3k - 20, y offset k - 8.
constexpr int16_t mount_dx(uint32_t k) { return int16_t(3 * int(k) - 20); }
constexpr int16_t mount_dy(uint32_t k) { return int16_t(int(k) - 8); }
// Phase-angle and first-group pose k: flip word 0x0000 for k < 8, else
// 0x8010; pose 500 + k (phase) and 600 + k (first group).
constexpr uint8_t rider_0_shot_sound = 0x33;

// The joystick aim records: direction bits j give angle, aim, flip (0x80 =
// keep) and code: left 0xC0/0x10/6, right 0x40/0/2, up 0/0x80/0, down
// 0x80/0x80/4, up-left 0xE0/0x10/7, up-right 0x20/0/1, down-left 0xA0/0x10/5,
// down-right 0x60/0/3; the opposite pairs hold 0.
synthetic_program moves_program_data();
