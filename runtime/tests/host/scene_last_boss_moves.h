// The last boss's fight with a step in the floor: the kept run of its hop,
// of the raised floor's choice when a rider is near and of the aimed
// attack's second shot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// The longer fight's program (campaign_last_boss_fight_program) with one
// metatile column of the landing's floor a step: its top cell row has the
// step's result code (3), so that the boss's timed walks into it on the
// floor turn into hops.
synthetic_program last_boss_moves_program();
// The fight's script with the first rider crouching beside the boss for
// 240 frames from 15485: the boss's choices from there take it onto the
// step twice, onto the raised floor with a rider near it, and through the
// aimed attack's second shot at a rider level with it. The kept run ends 22
// frames after stage 7's end (frame 17978).
std::string last_boss_moves_script(size_t frames);
constexpr size_t last_boss_moves_run_frames = 18000;
// Writes the pack; returns the failure's text, or none.
const char* write_last_boss_moves_pack(const char* path);
