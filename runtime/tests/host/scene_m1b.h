// A variant of the campaign pack for engine 0x0459AA's carried and mounted
// enemies: stage 0, where the game starts, has no boss; in its place its
// last waves bring a solid object of two boxes (a mount of surface kind 15
// and a moving floor of kind 8) with walkers that step onto it, and the
// nine-record set piece whose spawns ride it (a volley shooter of mode 39
// and a thrower of mode 41, object programs 21 and 22, so that a kill hands
// them to the jump off the carrier), while the riders walk on and shoot.
// Every other stage is the campaign's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// The objects' programs.
constexpr uint16_t scene_m1b_mounted_walker_program = 200; // walks left onto the mount
constexpr uint16_t scene_m1b_floor_walker_program = 201;   // starts on the moving floor
constexpr uint16_t scene_m1b_mount_program = 202;          // the mount and floor object stands
constexpr uint16_t scene_m1b_set_piece_program = 203;
constexpr uint16_t scene_m1b_carried_shooter_program = 21; // mode 39
constexpr uint16_t scene_m1b_carried_thrower_program = 22; // mode 41
// The types: the carried enemies and the walkers (the campaign's walkers'
// part list; the carried ones in an animation of their own), the mount and
// floor object, the set piece.
constexpr uint8_t scene_m1b_enemy_type = 0x62;
constexpr uint8_t scene_m1b_walker_type = 0x65;
constexpr uint8_t scene_m1b_mount_type = 0x63;
constexpr uint8_t scene_m1b_set_piece_type = 0x64;

synthetic_program scene_m1b_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_m1b_pack(const char* path);
// The kept run: the campaign script's first frames.
constexpr size_t scene_m1b_run_frames = 1800;
std::string scene_m1b_script();

// The stage-4 variant: the mount, the floor and their walkers come in a wave
// of stage 4 at this map position (and stage 0 keeps its boss), so that the
// floor's walker drops off its edge on the one stage whose drops may reach
// far. Its kept run: the campaign script's first frames.
constexpr uint16_t scene_m1b_stage_4_position = 200;
synthetic_program scene_m1b_stage_4_program();
const char* write_scene_m1b_stage_4_pack(const char* path);
constexpr size_t scene_m1b_stage_4_run_frames = 8700;
std::string scene_m1b_stage_4_script();
