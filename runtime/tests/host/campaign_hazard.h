// The campaign with a rider's death in it, beside the campaign's own runs
// (which strike no rider): the campaign pack with the riders' control exits
// naming the knock-down routines and its jump-start tables the jump starts
// by direction, and in stage 0 a hazard that stands in the
// picture where the first rider comes in, striking whoever touches it. The
// first rider is struck, knocked back and thrown, leaves play and comes back
// again until its lives are spent; its continue countdown runs on its panel,
// and a coin and its button continue it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// The hazard's type, wave script and program numbers.
constexpr uint8_t campaign_hazard_type = 0x70;
constexpr int16_t campaign_hazard_wave_script = 144;
constexpr uint16_t campaign_hazard_program_index = 144;
// Its wave's map position in stage 0 (reached as the stage begins).
constexpr uint16_t campaign_hazard_wave_position = 16;
// The hit kind it strikes with, and the control exit that kind names.
constexpr uint8_t campaign_hazard_hit_kind = 1;
constexpr uint32_t campaign_hazard_exit = 0x050852;

// The riders' control exits of this pack, which any pack whose riders are
// struck needs: the hit kind picks one of the knock-down routines, on foot
// and riding alike (kind 1 knocks the rider back and throws it).
void put_campaign_rider_exits(synthetic_program& program);

// The exits, the jump-start tables and the hazard with its wave in stage 0,
// the hazard striking with `hit_kind`: campaign_hazard_program() is the
// campaign's program with these, the hazard of kind 1.
void put_campaign_hazard(synthetic_program& program, uint8_t hit_kind);

synthetic_program campaign_hazard_program();
// Writes the pack; returns the failure's text, or none.
const char* write_campaign_hazard_pack(const char* path);
// The players join as in the campaign and stand where they come in (the
// second jumps up once); the first rider, struck again and again, is out of lives by frame 1700; a
// coin and its button continue it while its countdown runs, then both walk
// right and shoot as in the campaign, through the stage's end to the next
// stage's walk-in, where the script ends.
constexpr int campaign_hazard_jump_frame = 800;
constexpr int campaign_hazard_continue_frame = 1900;
constexpr int campaign_hazard_walk_frame = 2000;
constexpr size_t campaign_hazard_frames = 3500;
std::string campaign_hazard_script();
