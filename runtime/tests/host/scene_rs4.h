// The riders struck by a hazard of each further hit kind: variants of the
// riders' scenes' program (scene_rs.h) with the hazard pack's control exits
// and its hazard in stage 0 (campaign_hazard.h), the hazard striking with
// another kind in each. Each kind names its own control exit and knock-down:
// kind 0 knocks the rider down where it stands, 2 throws it into the spin
// (or, airborne, into the fall to the spin), 3 takes it out of play (or,
// airborne, knocks it back as kind 1 does). And a variant whose jump-start
// tables name the riders' further jump starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

synthetic_program scene_rs4_program(uint8_t hit_kind);
const char* write_scene_rs4_kind_0_pack(const char* path);
const char* write_scene_rs4_kind_2_pack(const char* path);
const char* write_scene_rs4_kind_3_pack(const char* path);

// The players join as in the campaign; from frame 400 the first rider, which
// comes in beside the hazard, walks left and right past it again and again;
// the second stands, then from frame 700 walks left into it, jumping every
// 200 frames (struck on the ground and in the air); both shoot now and then.
constexpr int scene_rs4_sweep_frame = 400;
constexpr int scene_rs4_second_walk_frame = 700;
constexpr size_t scene_rs4_frames = 1400;
std::string scene_rs4_script();

// The riders' further jump starts on stage 0's flat floor: a variant of the
// riders' scenes' program whose jump-start tables name, by the joystick held
// with the jump press, the slides (down and a side), the jumps from a step
// (up and a side, up, and aimed ones for the held opposite directions), the
// drop (down) and, with no direction, the climb's start (on the floor a hop
// up); the slide's pose scripts and its dust.
synthetic_program scene_rs4_jump_starts_program();
const char* write_scene_rs4_jump_starts_pack(const char* path);
// The players join; from frame 500 each rider steps through the held
// directions of those entries (60 frames a step, each in an order of its
// own), a jump press in each step, every second step after a shot.
constexpr int scene_rs4_jump_starts_first = 500;
constexpr int scene_rs4_jump_starts_step = 60;
constexpr size_t scene_rs4_jump_starts_frames = 1400 + 14 * scene_rs4_jump_starts_step;
std::string scene_rs4_jump_starts_script();
