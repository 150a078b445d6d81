// Enemy projectiles that strike the riders: the firing-shooter scene of the
// campaign's first stage (scene_t1.h) with launch words that make each of
// the five projectile kinds strike a rider it touches, with the hit kind
// that knocks a rider back, the riders' knock-down exits, the kill state
// each kind runs once it has struck, and streams that free a projectile
// that has landed or struck. The shooter fires faster projectiles in a
// narrower fan and takes more shots, each tallied for the rider who shot,
// and a second one comes in a wave after it, so that the riders are struck
// twice each, by four of the kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The hit kind the striking projectiles carry (kind 0x029948's launch
// loads none: its hits carry the kind byte 0 its creation leaves).
constexpr uint8_t scene_pj_hit_kind = 1;

synthetic_program scene_pj_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_pj_pack(const char* path);
// The campaign script's first frames: through two rounds of strikes, to the
// riders' getting up from the second.
constexpr size_t scene_pj_run_frames = 1240;
