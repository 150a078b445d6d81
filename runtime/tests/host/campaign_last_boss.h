// The campaign's last boss, in stage 7's boss wave: its type, program and
// data, its companion, the barrier piece whose fall sends it down from the
// raised floor, and the raised floor its landing lays over the stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// The boss of type routine 0x0299C2 and command 0x029ADC: eight records
// that come in beside their companion (type routine 0x026D3E), land, and
// then volley, aim, walk, jump, leap and climb between the floor and the
// raised floor; knocked down once, they get up with their hit points again,
// and their second defeat plays the stage's end.
constexpr uint8_t campaign_last_boss_type = 0x53;
constexpr uint8_t campaign_last_boss_companion_type = 0x54;
// The barrier piece (type routine 0x024D42): the first of its kind to fall
// signals the stage's controlling object (the boss) to leave the raised
// floor.
constexpr uint8_t campaign_last_boss_barrier_type = 0x55;
constexpr uint16_t campaign_last_boss_program = 160;
constexpr uint32_t campaign_last_boss_stage = 7;
// The boss's hit points for each of its two lives (a rider shot takes 2;
// the same value for every player count), and the barrier piece's.
constexpr uint16_t campaign_last_boss_hit_points = 40;
constexpr uint16_t campaign_last_boss_barrier_hit_points = 12;

// The boss, its companion and the barrier piece in stage 7's boss wave.
void put_campaign_last_boss(synthetic_program& program);
// Whether the byte at `address` is one of the stage pack's that the last
// boss rewrites: stage 7's scroll record entry (its own copy of the record,
// with a shorter map) and the raised floor's attribute word.
bool campaign_last_boss_rewrites(uint32_t address);

// A longer fight of the last boss, kept as an end-to-end run: the campaign's
// program with the boss's hit points raised for each life, played by the
// two-player campaign script up to the boss's landing and from there by the
// fight's own lines for the riders (campaign_last_boss_fight_script's first
// `frames` frames): the aimed attack, the walk to the centre, a second climb
// onto the raised floor after the drop and the raised floor's choices. The
// kept run ends 34 frames after stage 7's end (frame 17966).
constexpr uint16_t campaign_last_boss_fight_hit_points = 120;
synthetic_program campaign_last_boss_fight_program();
std::string campaign_last_boss_fight_script(size_t frames);
// The same with the first rider crouching for `crouch_frames` frames from
// frame `crouch_from` (from 15452 on, after the riders' first shots).
std::string campaign_last_boss_fight_script(size_t frames, int crouch_from, int crouch_frames);
constexpr size_t campaign_last_boss_fight_run_frames = 18000;
// Writes the fight's pack; returns the failure's text, or none.
const char* write_campaign_last_boss_fight_pack(const char* path);
