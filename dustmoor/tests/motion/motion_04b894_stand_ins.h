// Stand-ins for the tests of engine 0x04b894's handlers, linked in through
// --wrap: the aiming routines answer what a test scripts (the nearest
// player's number, the aim angle, player 1's head as the target) and the
// score award notes its call in the shared call log
// ("target_nearest_player", "aim_angle_toward_object",
// "award_score_for_object", each with the record). The attack runner of the
// object loop fires a shot in every frame in which a head's fire request
// (+0x39 bit 4) is set: +0x39 bit 0 set, and bit 4 cleared with the last of
// the shots scripted.
#pragma once

#include <cstdint>

struct aim_script_record {
    uint8_t nearest_player = 1; // written into +0x12
    uint8_t aim_angle = 64;     // written into +0x28
};
extern aim_script_record aim_script;

struct attack_runner_record {
    uint32_t shots_left = 0; // shots the runner still fires
    uint32_t shots = 0;      // shots fired
};
extern attack_runner_record attack_runner;
